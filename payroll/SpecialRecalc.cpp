/*
 * Recalculates the current payroll row in two special ways: with a twelve-month average typed by
 * the user, or with the second part computed without own sources. Both commands first pass a guard
 * that refuses a locked row, then set flags on the shared data module, and finally go through one
 * common edit and post. That post repeats the guard while writing. The flags are shared state that
 * other payroll work also sees, so each command clears them in a local destructor, whichever way
 * it ends.
 */
#include "payroll/SpecialRecalc.h"

#include "payroll/PayrollDM.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace payroll {

namespace {

const QString kFirstPartRefusal = QStringLiteral(
    "Nije dozvoljeno editovanje I dela obra\u010duna plate, ukoliko je obra\u010dunat II deo.\r\nOperacija otkazana.");

// Which refusal applies to the current row as the file holds it now.
enum class Refusal { None, FirstPart, PaymentOrders };

// Tests the first-part rule before the payment orders, so a row that breaks both reports
// FirstPart. It shows nothing; callers decide whether the answer becomes a message, a text or an
// exception.
Refusal refusalOf(TPayrollDM& dm)
{
    db::Dataset& r = *dm.ObracStal;
    db::Database& firma = *dm.podaci().Firma;
    // The count is not narrowed to an employee: a Deo 1 row of 2024/5 is refused as soon as any
    // Deo 2 row exists for 2024/5. Rows of other parts skip the query.
    if (r.fieldByName(QStringLiteral("Deo")).asInteger() == 1 &&
        firma
                .scalar(QStringLiteral("select count(*) from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and "
                                       "\"Deo\" = 2"),
                        {{QStringLiteral("g"), r.fieldByName(QStringLiteral("Godina")).value()},
                         {QStringLiteral("m"), r.fieldByName(QStringLiteral("Mesec")).value()}})
                .toLongLong() > 0)
        return Refusal::FirstPart;
    // The flag is read from the table by Record because the dataset's copy may be out of date. A
    // row with a null Record cannot be looked up, so its own field is used.
    const QVariant record = r.fieldByName(QStringLiteral("Record")).value();
    const QVariant orders =
        record.isNull()
            ? r.fieldByName(QStringLiteral("virmani")).value()
            : firma.scalar(QStringLiteral("select \"virmani\" from ObraunStal where \"Record\" = :r"),
                           {{QStringLiteral("r"), record}});
    if (orders.toBool())
        return Refusal::PaymentOrders;
    return Refusal::None;
}

// The guard, told to the user; true when the command goes on.
bool guard(TPayrollDM& dm)
{
    // With no current row the command stops silently, and refusalOf is not asked to read fields.
    if (!dm.ObracStal->active() || dm.ObracStal->isEmpty())
        return false;
    switch (refusalOf(dm)) {
    case Refusal::FirstPart: ui::interaction().information(kFirstPartRefusal); return false;
    case Refusal::PaymentOrders: shell::ShowNumberedMessage(2066, QStringLiteral("Greska"), 1); return false;
    case Refusal::None: break;
    }
    return true;
}

// Recalculates the current row with the guard made again inside the post's
// transaction (another workstation may have made the second part or the
// payment orders since), the flags set by the caller; a failure cancels the edit.
bool recalculate(TPayrollDM& dm, bool withTwin)
{
    db::Table& r = *dm.ObracStal;
    // The handler already installed is kept and called after the guard passes, so its own checks
    // still run within this post.
    auto check = r.whileWriting;
    r.whileWriting = [&dm, check](db::Dataset& ds) {
        switch (refusalOf(dm)) {
        case Refusal::FirstPart: throw db::Refused(kFirstPartRefusal);
        case Refusal::PaymentOrders: throw db::Refused(shell::NumberedMessageText(2066));
        case Refusal::None: break;
        }
        if (check)
            check(ds);
    };
    // Puts the earlier handler back on return and on exception alike. Left in place, the guard
    // would also refuse later ordinary posts of this dataset.
    struct Restore {
        db::Table& r;
        db::Dataset::Event check;
        ~Restore() { r.whileWriting = check; }
    } restore{r, check};
    try {
        // This flag and RefreshPayrollInputs are only set here; the callers' Flags destructors
        // clear them, also when edit() does not open the row.
        dm.RebuildPayrollDeductions = true;
        r.edit();
        if (!r.isEditing())
            return false;   // the row's month has a payroll voucher draft (message 2064)
        dm.RefreshPayrollInputs = true;
        dm.PostPayroll(withTwin);
        return true;
    } catch (...) {
        // The post may already have ended the edit, so the state is checked before cancelling. The
        // exception then goes on to the caller.
        if (r.isEditing())
            r.cancel();
        throw;
    }
}

} // namespace

// Gives the guard's answer as text, without a dialog. An empty string also comes back for a closed
// or empty dataset, so it does not prove that there is a row to recalculate.
QString SpecialRecalcRefusal(TPayrollDM& dm)
{
    if (!dm.ObracStal->active() || dm.ObracStal->isEmpty())
        return {};
    switch (refusalOf(dm)) {
    case Refusal::FirstPart: return kFirstPartRefusal;
    case Refusal::PaymentOrders: return shell::NumberedMessageText(2066);
    case Refusal::None: break;
    }
    return {};
}

bool RecalculateWithManualAverage(TPayrollDM& dm, const std::function<void(int month)>& chooseMonth)
{
    TPodaciF& podaci = dm.podaci();
    dm.PayrollCorrection = false;
    podaci.PayrollCorrection = false;
    dm.UseManualTwelveMonthAverage = true;
    // Runs on each exit from here on, including a refused guard or a badly typed number, so
    // neither the manual average nor the changed reference date reaches a later calculation.
    struct Flags {
        TPayrollDM& dm;
        TPodaciF& podaci;
        ~Flags()
        {
            dm.UseManualTwelveMonthAverage = false;
            dm.PayrollRunActive = false;
            dm.RefreshPayrollInputs = false;
            dm.RebuildPayrollDeductions = false;
            dm.DialogOwnAmount = 0;
            podaci.ReferenceDate = QDate::currentDate();
            ui::resetCursor();
        }
    } flags{dm, podaci};
    if (!guard(dm))
        return false;
    db::Table& r = *dm.ObracStal;
    const double current = r.fieldByName(QStringLiteral("Prosek3Mes")).asFloat();
    const QString shown = core::formatNumber(QStringLiteral("0.00"), current);
    // The box shows two decimals, so the typed text is compared with the shown one: an average of
    // 512.3456 left untouched stays 512.3456 instead of becoming the rounded figure.
    const QString typed = ui::interaction().inputBox(QStringLiteral("Unesite dvanaestomesecni prosek"),
                                                     QStringLiteral("Unesite dvanaestomesecni prosek"), shown);
    // a cancelled box gives the shown value: the row's own average, unrounded
    const std::optional<double> average = typed == shown ? std::optional<double>(current) : core::parseNumber(typed);
    if (!average) {
        ui::interaction().information(QStringLiteral("Nije dobar format dvanaestomesecnog proseka."));
        return false;
    }
    dm.ManualTwelveMonthAverage = *average;
    ui::setBusyCursor();
    if (chooseMonth)
        chooseMonth(int(r.fieldByName(QStringLiteral("Mesec")).asInteger()));
    dm.PayrollRunActive = true;
    const QVariant g = r.fieldByName(QStringLiteral("G")).value();
    if (!g.isNull() && g.toInt() > 0) {
        const QDate d(g.toInt(), r.fieldByName(QStringLiteral("M")).value().toInt(),
                      r.fieldByName(QStringLiteral("D")).value().toInt());
        // A null or non-positive year, or parts that form no real date such as 30 February, leave
        // ReferenceDate as it was.
        if (d.isValid())
            podaci.ReferenceDate = d;
    }
    // the register's calculated fields as of the reference date (the employee
    // read again), the payroll row found again by its Record
    if (db::Dataset* stal = podaci.DataSet(QStringLiteral("ZaposleniStal")); stal && stal->active() && !stal->isEmpty()) {
        // Record is remembered before the refresh, which can move the payroll dataset to another
        // row. If the row cannot be found again, the command stops rather than recalculate a
        // different one.
        const QVariant record = r.fieldByName(QStringLiteral("Record")).value();
        stal->refresh();
        if (r.fieldByName(QStringLiteral("Record")).value() != record && !r.locate(QStringLiteral("Record"), record))
            return false;
    }
    return recalculate(dm, true);
}

bool RecalculateSecondPartWithoutOwnSources(TPayrollDM& dm, const std::function<void(int month)>& chooseMonth)
{
    if (!guard(dm))
        return false;
    // Any answer but 6 ends the command before a flag is set or chooseMonth is called.
    if (shell::ShowNumberedMessage(1022, QStringLiteral("Upozorenje"), 2) != 6)
        return false;
    ui::BusyCursor busy;
    if (chooseMonth)
        chooseMonth(int(dm.ObracStal->fieldByName(QStringLiteral("Mesec")).asInteger()));
    dm.SecondPartWithoutOwnSources = true;
    dm.PayrollCorrection = false;
    dm.podaci().PayrollCorrection = false;
    // Declared before recalculate, so the flags are cleared only after the post has finished or
    // thrown.
    struct Flags {
        TPayrollDM& dm;
        ~Flags()
        {
            dm.SecondPartWithoutOwnSources = false;
            dm.DialogOwnAmount = 0;
            dm.RefreshPayrollInputs = false;
            dm.RebuildPayrollDeductions = false;
        }
    } flags{dm};
    return recalculate(dm, false);
}

} // namespace payroll

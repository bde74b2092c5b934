/*
 * Copies work place coefficients into the employee register, or rewrites the coefficients of
 * payroll rows around a change date. AutomaticCoefficientTransfer asks for the operation and, for
 * the payroll ones, the date, then hands both to TransferCoefficients. That walks the register's
 * dataset from first to last, looking the coefficients up by work place or taking them from the
 * employee's own row.
 */
#include "hr/windows/CoefficientTransfer.h"

#include "shell/windows/HelperUnosF.h"
#include "hr/HrData.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IzborComboF.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace hr {

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The order must follow CoefficientOperation, because the position of the chosen text is cast to
// that enum.
const QStringList& operations()
{
    static const QStringList ops = {
        u("Prenos koeficijenata iz popisa radnih mesta u popis stalno zaposlenih"),
        u("Azuriranje koeficijenata pre i posle promene u obracunima, iz popisa radnih mesta"),
        u("Azuriranje koeficijenata pre i posle promene u obracunima, iz popisa stalno zaposlenih")};
    return ops;
}

// The work place's current and old coefficient (0 and 0 without a row).
std::pair<double, double> workPlace(db::Database& firma, const QVariant& code)
{
    const QList<db::Row> r = firma.select(
        QStringLiteral("select \"Koeficijent r.m.\", \"UkKoefStari\" from Sifrarnici where \"Sifrarnik\" = 'Radna mesta' "
                       "and \"Sifra\" = :s limit 1"),
        {{QStringLiteral("s"), code}});
    if (r.isEmpty())
        return {0, 0};
    return {r.first().value(0).toDouble(), r.first().value(1).toDouble()};
}

} // namespace

// Returns false when the data modules are absent or the register is not open. changeDate is read
// by the two payroll operations alone.
bool TransferCoefficients(CoefficientOperation op, const QDate& changeDate)
{
    TPodaciF* p = PodaciF();
    TZaposleniDM* dm = ZaposleniDM();
    if (!p || !dm || !dm->ZaposleniStal->active())
        return false;
    db::Dataset& z = *dm->ZaposleniStal;
    db::Database& firma = *p->Firma;
    ui::BusyCursor busy;
    ui::Progress progress(z.recordCount(), *ui::PrenosAnim(), u("Prenos koeficijenata ..."));
    z.disableControls();
    // Turns the controls on again at each way out, the early return and an exception included.
    struct Enable {
        db::Dataset& d;
        ~Enable() { d.enableControls(); }
    } enable{z};
    if (op == CoefficientOperation::WorkPlaceToEmployees) {
        for (z.first(); !z.eof(); z.next()) {
            // An employee whose work place has no row gets 0 as coefficient.
            const double k = workPlace(firma, z[QStringLiteral("Sifra radno mesto")].value()).first;
            z.edit();
            z[QStringLiteral("OsnKoef_flt")].setValue(k);
            if (!shell::SafePost(z)) {   // the register's refusal was shown; the rest keep theirs
                // A refused post can leave the row in edit, so the change is given up. The
                // employees before it keep their new coefficient.
                if (z.isEditing())
                    z.cancel();
                return false;
            }
            progress.step();
        }
        return true;
    }
    db::inTransaction(firma, [&] {
        for (z.first(); !z.eof(); z.next()) {
            double now = 0;
            double old = 0;
            if (op == CoefficientOperation::PayrollFromWorkPlaces) {
                // workPlace returns the current coefficient first and the old one second, so the
                // tie must keep this order.
                std::tie(now, old) = workPlace(firma, z[QStringLiteral("Sifra radno mesto")].value());
            } else {
                now = z[QStringLiteral("UkKoef")].asFloat();
                old = z[QStringLiteral("UkKoefStari")].asFloat();
            }
            const db::Params before{{QStringLiteral("k"), old}, {QStringLiteral("d"), changeDate},
                                    {QStringLiteral("s"), z[QStringLiteral("Sifra")].value()}};
            // The two updates split an employee's rows at the change date without overlap. With
            // old 1.2, current 1.5 and a change on 1 July, a row whose "Do" is 30 June gets 1.2
            // and one with 1 July gets 1.5.
            firma.exec(QStringLiteral("update ObraunStal set \"UkKoef\" = :k where \"Do\" < :d and \"Sif zaposlenog\" = :s"),
                       before);
            db::Params after = before;
            after.insert(QStringLiteral("k"), now);
            firma.exec(QStringLiteral("update ObraunStal set \"UkKoef\" = :k where \"Do\" >= :d and \"Sif zaposlenog\" = :s"),
                       after);
            progress.step();
        }
    });
    return true;
}

void AutomaticCoefficientTransfer(TGlavnaF& main)
{
    TIzborComboF* chooser = main.comboChooser();
    chooser->setWidths(650, 540);
    chooser->setChoices(u("Operacija:"), operations(), 0);
    const std::optional<TIzborComboF::Choice> choice = chooser->Execute();
    if (!choice)
        return;
    const int op = operations().indexOf(choice->text);
    if (op < 0)
        return;
    QDate date;
    // The first operation does not use a date, so it is passed an invalid one.
    if (op > 0) {
        TfrmHelperUnos* d = frmHelperUnos();
        d->ShowDateOnly(u("Popunjavanje koeficijenata"), u("Datum promene:"), QDate::currentDate());
        if (!d->Execute())
            return;
        date = d->DateTimePicker1->date();
    }
    TransferCoefficients(static_cast<CoefficientOperation>(op), date);
}

} // namespace hr

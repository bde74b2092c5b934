/*
 * Runs the PPP-PD menu commands from question to workbook. A command reshapes the one shared entry
 * dialog, turns its controls into a period and reads the receipt-kind elements from the row a
 * constants dataset stands on. It then hands a fill closure and a layout to fillAndLayOut, which
 * fills the work table and writes the workbook from the rows that fill returned. Salaries and
 * benefits share askFill and runSalaryFill, while contracts ask and build their layout on their
 * own. Since the dialog outlives each command, its mode string and the boxes a command showed are
 * put back before the answer is used.
 */
#include "returns/windows/PppPdCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "payroll/PayrollDM.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Address.h"
#include "returns/PppPdContracts.h"
#include "returns/PppPdSalaries.h"
#include "returns/PppPdTable.h"
#include "returns/PppPdWorkbook.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/HelperUnosF.h"
#include "shell/windows/MenuTree.h"

namespace returns {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const char* const kFailed = "Doslo je do greske. Kontaktirajte podrsku.";

// tableKept belongs to a failure of the fill itself. Once the fill has succeeded the table holds
// new rows, so a workbook failure must pass false or the message would promise the old data.
QString failure(const QString& why, bool tableKept)
{
    QString text = u(kFailed) + u'\n' + why;
    if (tableKept)
        text += QStringLiteral("\nPodaci za PPP-PD su ostali kakvi su bili pre popunjavanja.");
    return text;
}

// The month and part, the payment date and, for the salaries, "ukljuci naknade".
struct SalaryAnswer {
    PppPdPeriod period;
    // -1 is the combo box index when nothing is selected; askFill refuses it.
    int part = -1;        // 0 "Prvi deo", 1 "Drugi deo", 2 "Oba dela ili plata iz jednog dela"
    bool benefits = false;
};

// The shared dialog as a PPP-PD period dialog: the month (today's) and part,
// the payment date (today), no boxes, no number or signatory, the mode string
// empty. Returns the mode string to give back afterwards.
QString presetPeriodDialog(TfrmHelperUnos& d, const QString& title)
{
    const QString mode = d.Mode;
    d.setWindowTitle(title);
    // Shown explicitly because the dialog is shared and an earlier use may have left these
    // controls hidden.
    for (QWidget* w : {static_cast<QWidget*>(d.Panel3), static_cast<QWidget*>(d.Label2), static_cast<QWidget*>(d.ComboBox1),
                       static_cast<QWidget*>(d.Label3), static_cast<QWidget*>(d.ComboBox2), static_cast<QWidget*>(d.Panel1)})
        w->setVisible(true);
    for (QWidget* w : {static_cast<QWidget*>(d.CheckBox1), static_cast<QWidget*>(d.CheckBox2),
                       static_cast<QWidget*>(d.CheckBox3), static_cast<QWidget*>(d.Label4), static_cast<QWidget*>(d.Edit1),
                       static_cast<QWidget*>(d.Label5), static_cast<QWidget*>(d.Edit2)})
        w->setVisible(false);
    // The list counts from 0 and month() from 1, so March selects index 2.
    d.ComboBox1->setCurrentIndex(QDate::currentDate().month() - 1);
    d.DateTimePicker1->setValue(QDate::currentDate());
    d.Label1->setText(u("Datum placanja:"));
    // Cleared after the copy above was taken. The caller must write the returned string back once
    // Execute is done, accepted or not.
    d.Mode.clear();
    return mode;
}

int activeYear() { return PodaciF() ? PodaciF()->ActivatedYear() : QDate::currentDate().year(); }

std::optional<SalaryAnswer> askPeriod(bool salaries)
{
    TfrmHelperUnos& d = *frmHelperUnos();
    // The caption is kept because CheckBox1 is borrowed here under another text and gets its own
    // back below.
    const QString box = d.CheckBox1->text();
    const QString mode = presetPeriodDialog(d, salaries ? u("PPP PD Plate") : u("PPP PD"));
    d.CheckBox1->setText(u("ukljuci naknade"));
    d.CheckBox1->setChecked(salaries);
    d.CheckBox1->setVisible(salaries);
    const bool accepted = d.Execute();
    SalaryAnswer a;
    // Must be read before the box is reset on the next lines. For a benefit fill the box was
    // unchecked and hidden, so this gives false.
    a.benefits = d.CheckBox1->isChecked();
    d.CheckBox1->setVisible(false);
    d.CheckBox1->setChecked(false);
    d.CheckBox1->setText(box);
    d.Mode = mode;
    // The cancel is handled after the dialog is restored, so both outcomes leave it in the same
    // state. The month, date and part controls are not touched by the restore and can still be
    // read below.
    if (!accepted)
        return std::nullopt;
    const int month = d.ComboBox1->currentIndex();
    // Index 12, the entry after the twelve months, means December of the previous year: it gives
    // month 12 with previousDecember set. Index 11 gives the same month 12 without the flag, and
    // index 2 gives month 3.
    a.period.month = month >= 12 ? 12 : month + 1;
    a.period.previousDecember = month >= 12;
    a.period.paymentDate = d.DateTimePicker1->date();
    a.period.year = activeYear();
    a.part = d.ComboBox2->currentIndex();
    return a;
}

// A registered dataset that is open, or none.
db::Dataset* openDataset(const char* name)
{
    TPodaciF* p = PodaciF();
    db::Dataset* ds = p ? p->DataSet(QString::fromLatin1(name)) : nullptr;
    return ds && ds->active() ? ds : nullptr;
}

// A text of the row a dataset stands on (empty on an empty dataset).
QString currentText(const db::Dataset& ds, const char* field)
{
    // A field the dataset does not have reads as empty text, the same as an empty dataset, and is
    // not an error.
    const db::Field* f = ds.isEmpty() ? nullptr : ds.findField(QString::fromLatin1(field));
    return f ? QString(f->asString()).trimmed() : QString();
}

// The payroll constants stand on the row of the period (when there is one);
// their receipt-kind elements are read from the row they stand on.
PayrollElements payrollElements(const PppPdPeriod& period)
{
    db::Dataset* konst = openDataset("Konst");
    if (!konst)
        return {};
    // Without a payroll module, or without a record number above zero for the month, the dataset
    // is not moved and the elements come from the row it already stands on. When locate does move
    // it, nothing here moves it back.
    if (payroll::TPayrollDM* dm = payroll::PayrollDM())
        if (const qint64 rec = dm->MonthKonstRecord(period.payrollMonth(), period.year); rec > 0)
            konst->locate(QStringLiteral("Record"), rec);
    return {currentText(*konst, "StrOVPZarada"), currentText(*konst, "StrOVPPor"), currentText(*konst, "StrOVPBolPeko30")};
}

// The fill, then its workbook of the rows the fill wrote (read in the fill's
// own write, so another workstation's fill of the set cannot mix in); every
// failure told, the template checked first.
void fillAndLayOut(const std::function<void()>& fill, const PppPdLayout& layout,
                   const std::function<void(const PppPdPlaces&)>& after = {})
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const PppPdPlaces places = DefaultPppPdPlaces();
    // Checked ahead of the fill, so a missing template refuses the command while the work table is
    // still untouched.
    if (const QString missing = PppPdTemplateMissing(places); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    // Lives to the end of the function and so spans both the fill and the workbook.
    ui::BusyCursor busy;
    PppPdSetRows rows;
    try {
        rows = FillPppPdAndRead(*p, layout.set, fill);
    } catch (const db::Error& e) {
        ui::interaction().error(failure(db::userMessage(e), true));
        return;
    }
    // A separate try, because the fill has succeeded by now and these messages must not say that
    // the old data was kept. The extra step in after runs when the workbook was written without an
    // exception, and its errors are told in the same way.
    try {
        ExportPppPdWorkbook(*p, layout, places, rows);
        if (after)
            after(places);
    } catch (const db::Error& e) {
        ui::interaction().error(failure(db::userMessage(e), false));
    } catch (const workbook::Error& e) {
        ui::interaction().error(failure(e.message(), false));
    }
}

void runSalaryFill(const SalaryAnswer& a, SalaryFill fill, const PayrollElements& elements)
{
    PppPdLayout layout;
    layout.month = a.period.month;
    // periodYear() is used here and not the year field, which askPeriod sets to the active year
    // whichever month was chosen.
    layout.year = a.period.periodYear();
    layout.paymentDate = a.period.paymentDate;
    layout.set = kSetPayroll;
    layout.finalPayment = FinalPayment(fill);
    // The closure captures by reference, so the answer and the elements must stay alive until
    // fillAndLayOut returns.
    fillAndLayOut([&] { FillPppPdSalaries(*PodaciF(), a.period, fill, a.benefits, elements); }, layout);
}

const char* const kNoPart = "Morate izabrati deo za koji je obracunata plata";

// The dialog's answer, the constants positioned on its period and their
// elements read; none when cancelled or when no part was chosen (told).
std::optional<std::pair<SalaryAnswer, PayrollElements>> askFill(bool salaries)
{
    const std::optional<SalaryAnswer> a = askPeriod(salaries);
    if (!a)
        return std::nullopt;
    // Read before the part is checked, so even a refused answer can leave the constants on the row
    // of the chosen period.
    const PayrollElements elements = payrollElements(a->period);
    if (a->part < 0) {
        ui::interaction().information(u(kNoPart));
        return std::nullopt;
    }
    return std::pair{*a, elements};
}

void askBenefitFill(SalaryFill fill)
{
    // Index 2 is the whole month. A missing part was already told by askFill, while index 0 or 1
    // ends here without a message.
    if (const auto a = askFill(false); a && a->first.part == 2)   // the parts alone run nothing
        runSalaryFill(a->first, fill, a->second);
}

std::optional<ContractPeriod> askContractPeriod()
{
    TfrmHelperUnos& d = *frmHelperUnos();
    // The preset shows the month and part controls, which the loop below hides again, so the order
    // of the two matters.
    const QString mode = presetPeriodDialog(d, u("PPP PD Ugovori"));
    // no part; "mesecni" shows the month list
    for (QWidget* w : {static_cast<QWidget*>(d.Label3), static_cast<QWidget*>(d.ComboBox2), static_cast<QWidget*>(d.Label2),
                       static_cast<QWidget*>(d.ComboBox1), static_cast<QWidget*>(d.Panel3)})
        w->setVisible(false);
    // Starts unchecked, so the payment date is the default choice and the month list stays hidden
    // until the box is ticked.
    d.CheckBox2->setChecked(false);
    d.CheckBox2->setVisible(true);
    const bool accepted = d.Execute();
    // Restored before the cancel is looked at. The controls hidden above are shown again, or the
    // next user of the shared dialog could find it without its month and part.
    d.Mode = mode;
    d.CheckBox1->setVisible(false);
    d.CheckBox2->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(d.Panel3), static_cast<QWidget*>(d.Label3), static_cast<QWidget*>(d.ComboBox2),
                       static_cast<QWidget*>(d.ComboBox1), static_cast<QWidget*>(d.Label2)})
        w->setVisible(true);
    if (!accepted)
        return std::nullopt;
    ContractPeriod p;
    // Filled in either case: without the tick it is just the preset or last selected month, and
    // byMonth tells the two kinds of period apart.
    p.month = d.ComboBox1->currentIndex() + 1;
    p.byMonth = d.CheckBox2->isChecked();
    p.paymentDate = d.DateTimePicker1->date();
    p.year = activeYear();
    return p;
}

} // namespace

// Unlike payrollElements this does not look for a period's row first. A dataset that is absent or
// closed gives three empty elements. The PPP-PO fill uses it too.
ContractElements CurrentContractElements()
{
    db::Dataset* k = openDataset("KonstAutori");
    if (!k)
        return {};
    return {currentText(*k, "StrOVPAutor"), currentText(*k, "StrOVPDelo"), currentText(*k, "StrOVPAngazovanje")};
}

void AskPppPdContractFill()
{
    const std::optional<ContractPeriod> period = askContractPeriod();
    if (!period)
        return;
    const ContractElements elements = CurrentContractElements();
    PppPdLayout layout;
    layout.month = period->month;
    layout.year = period->year;
    layout.byMonth = period->byMonth;
    layout.paymentDate = period->paymentDate;
    layout.set = kSetContracts;
    // Contracts are asked for no part, so there is no fill kind to derive this from as
    // runSalaryFill does.
    layout.finalPayment = false;
    fillAndLayOut([&] { FillPppPdContracts(*PodaciF(), *period, elements); }, layout,
                  [&](const PppPdPlaces& places) {
                      // Runs after the main workbook. The folder is that of today's date, not of
                      // the payment date.
                      ExportContractsForPayment(*PodaciF(), *period, PppPdDayFolder(places, QDate::currentDate()));
                  });
}

void AskPppPdSalaryFill()
{
    const auto a = askFill(true);
    if (!a)
        return;
    const int part = a->first.part;
    // Index 0 is the first part and 1 the second; what remains is both parts, since askFill has
    // already turned away a negative index.
    runSalaryFill(a->first, part == 0 ? SalaryFill::Part1 : part == 1 ? SalaryFill::Part2 : SalaryFill::BothParts, a->second);
}

void AskPppPdMaternityFill() { askBenefitFill(SalaryFill::Maternity); }

void AskPppPdSickLeaveFill() { askBenefitFill(SalaryFill::SickLeave); }

// The names are component names and must match the menu definitions letter for letter, for example
// PPPPDPlate2 in the ObrazacPPP tree. Items in one list share a command.
// ReturnsSubsystem::installMenus builds its own trees before calling this.
void InstallPppPdCommands(TGlavnaF& main)
{
    shell::SetCommands(main, {"PPPPDPlate1", "PPPPDPlate2"}, [] { AskPppPdSalaryFill(); });
    shell::SetCommands(main, {"PPPPDPorodiljskoodsustvo2", "PPPPDPorodiljskoodsustvo3"}, [] { AskPppPdMaternityFill(); });
    shell::SetCommands(main, {"PPPPDBolovanjepreko30dana2", "PPPPDBolovanjepreko30dana3"}, [] { AskPppPdSickLeaveFill(); });
    shell::SetCommands(main, {"PPPPDUgovori2", "PPPPDUgovori3", "PPPPDUgovori4", "PPPPDUgovori5"},
                       [] { AskPppPdContractFill(); });
}

} // namespace returns

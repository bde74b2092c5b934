/*
 * Builds pages 45, 46 and 47 of the report window and a page 30 variant, and prints the payment
 * recapitulations from them. A menu command opens the window with a caption, page and source,
 * builds the pages once and rereads the run list; the window's `FromBudget` then carries the
 * source until "Ispis" is pressed. A print takes the run from the current row of the run list,
 * asks for the payer's accounts, computes a form, lays it out and previews it. Unpaid leave shares
 * page 47 with the tax recapitulation but asks for no accounts. Shared datasets are found by name,
 * so their current rows are the user's choice.
 */
#include "payroll_reports/windows/PaymentRecapPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/windows/Izvestaji1F.h"
#include "payments/windows/BiranjeF.h"
#include "payroll_reports/PaymentRecaps.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "payroll_reports/Recap.h"
#include "payroll_reports/windows/OzPage.h"
#include "payroll_reports/windows/RunList.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kNetCaption = "Rekapitulacija zarada po nacinu isplate";
const char* const kTaxCaption = "Rekapitulacija poreza za uplatu";
// Opens page 47 like `kTaxCaption` does; `PrintTaxRecap` compares the window title with this
// constant to tell the two reports apart.
const char* const kUnpaidCaption = "Rekapitulacija neplacenog odsustva sa zdravsvenim osiguranjem";

// Finds by object name and type together: a widget of that name but another type gives null, as
// does a page that has not been built.
template <class T>
T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

QString textOf(TIzvestaji1F& w, const char* edit)
{
    auto* e = child<QLineEdit>(w, edit);
    return e ? e->text() : QString();
}

QString sourcesSuffix(bool budget) { return budget ? u(" (iz budzetskih izvora)") : u(" (iz sopstvenih izvora)"); }

// The closure keeps the two bare pointers, so both arguments must outlive it, as string literals
// do. The dataset is found anew at each call, and a closed or absent one gives an empty name
// instead of stopping the report.
CodeLookup lookup(const char* dataset, const char* field)
{
    return [dataset, field](const QString& code) {
        db::Dataset* ds = TIzvestaji1F::Shared(QString::fromLatin1(dataset));
        return ds && ds->active() ? ds->lookup(QStringLiteral("Sifra"), code, QString::fromLatin1(field)).toString()
                                  : QString();
    };
}

// Filled by position, so the order must follow the fields of `PaymentLookups`. The third lookup is
// left empty.
PaymentLookups lookups()
{
    return {lookup("Banke", "KomNaz"), lookup("Banke", "Racun1"), {}, lookup("Opstina", "Naziv"),
            lookup("Opstina", "Racun1"), lookup("ZaposleniStal", "KomNaz1")};
}

// Takes the run from the list and adds the source, which is not a property of the run: the same
// run can be printed once for the budget and once for own sources.
PaymentRun paymentRun(const Run& r, bool budget)
{
    PaymentRun p;
    p.year = r.year;
    p.month = r.month;
    p.part = r.part;
    p.st = r.st;
    p.monthName = r.monthName;
    p.budget = budget;
    return p;
}

// The payer's accounts asked in the dialog; none when cancelled.
std::optional<TBiranjeF::RecapAccounts> askAccounts() { return MainWindowDialog<TBiranjeF>().AskRecapAccounts(); }

QLabel* heading(QWidget* p, const char* name, const char* text)
{
    auto* l = new QLabel(u(text), p);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A page of a run list, a title, an optional chooser and "Ispis".
struct PageParts {
    const char* page;
    const char* heading;
    const char* headingName;
    const char* runGrid;
    const char* titleEdit;
    const char* title;
    const char* combo;                // none on page 46
    QStringList items;
    // Also the mark that the page is already built: `buildPage` looks for a button of this name
    // before it adds anything.
    const char* button;
};

// Lays out the parts common to the three pages. Null means that the page does not exist or was
// built at an earlier opening, so a caller that wants to add widgets must stop there. Row 3 is
// left free for the bank grid of page 46, and row 5 stays empty when there is no chooser.
QGridLayout* buildPage(TIzvestaji1F& w, const PageParts& parts, const std::function<void()>& print)
{
    QWidget* p = w.Page(QString::fromLatin1(parts.page));
    if (!p || p->findChild<QPushButton*>(QString::fromLatin1(parts.button)))
        return nullptr;
    auto* grid = new QGridLayout(p);
    grid->addWidget(heading(p, parts.headingName, parts.heading), 0, 0, 1, 3);
    grid->addWidget(new QLabel(u("Plata za..."), p), 1, 0, 1, 3);
    grid->addWidget(RunGrid(p, parts.runGrid), 2, 0, 1, 3);
    grid->addWidget(new QLabel(u("Naslov:"), p), 4, 0);
    auto* title = new QLineEdit(u(parts.title), p);
    title->setObjectName(QString::fromLatin1(parts.titleEdit));
    grid->addWidget(title, 4, 1, 1, 2);
    if (parts.combo) {
        auto* combo = new QComboBox(p);
        combo->setObjectName(QString::fromLatin1(parts.combo));
        combo->addItems(parts.items);
        grid->addWidget(combo, 5, 1, 1, 2);
    }
    auto* button = new QPushButton(u("Ispis"), p);
    button->setObjectName(QString::fromLatin1(parts.button));
    button->setDefault(true);
    grid->addWidget(button, 6, 2);
    grid->setRowStretch(2, 1);
    // `print` is copied into the handler because the parameter is gone by the time of the click.
    // The window is the context object, so the connection ends with it, and `ui::guarded` wraps
    // the whole print.
    QObject::connect(button, &QPushButton::clicked, &w, [print] { ui::guarded(print); });
    return grid;
}

// The order of the chooser's items matters: `groupingOf` turns the index straight into a
// `PaymentGrouping`, so items may be reworded but not reordered alone. The same holds for page 47.
void build45(TIzvestaji1F& w)
{
    buildPage(w,
              {"45", "Izveštaj: Rekapitulacija zarada po nacinu isplate", "Label170", "DBGrid33", "Edit55",
               "Rekapitulacija zarada po nacinu isplate", "ComboBox18",
               {u("bez radnih jedinica"), u("po bankama i rad.jed."), u("po rad.jed.")}, "BitBtn48"},
              [&w] { PrintNetRecapByPaymentMethod(w); });
}

void build46(TIzvestaji1F& w)
{
    QGridLayout* grid = buildPage(w,
                                  {"46", "Izveštaj: Specifikacija isplate NETO zarada", "Label171", "DBGrid34", "Edit56",
                                   "Specifikacija isplate NETO zarada", nullptr, {}, "BitBtn49"},
                                  [&w] { PrintNetSpecification(w); });
    // Null at a second opening too; without this return a second bank grid would be laid over the
    // first.
    if (!grid)
        return;
    QWidget* p = w.Page(QStringLiteral("46"));
    grid->addWidget(new QLabel(u("Isplata preko:"), p), 3, 0);
    auto* banks = new ui::DBGrid(p);
    banks->setObjectName(QStringLiteral("DBGrid35"));
    banks->setReadOnly(true);
    if (db::Dataset* ds = TIzvestaji1F::Shared(QStringLiteral("novrekap2p"))) {
        banks->setDataSource(new db::DataSource(ds, banks));
        banks->setColumns({{QStringLiteral("KomNaz"), u("Isplata preko:"), 260}});
    }
    grid->addWidget(banks, 3, 1, 1, 2);
    grid->setRowStretch(3, 1);
}

void build47(TIzvestaji1F& w)
{
    buildPage(w,
              {"47", "Izveštaj: Rekapitulacija poreza za uplatu", "Label172", "DBGrid36", "Edit57",
               "Rekapitulacija poreza za uplatu", "ComboBox19",
               {u("bez radnih jedinica"), u("po opstinama i rad.jed."), u("po rad.jed.")}, "BitBtn50"},
              [&w] { PrintTaxRecap(w); });
}

// Converts the index to the enum without a table. The clamp turns -1, which Qt gives for no
// selection, into 0, and keeps the result within 0 to 2; a missing chooser also counts as 0.
PaymentGrouping groupingOf(TIzvestaji1F& w, const char* combo)
{
    auto* c = child<QComboBox>(w, combo);
    return PaymentGrouping(c ? std::clamp(c->currentIndex(), 0, 2) : 0);
}

// Closing first makes the open read the rows again; the current row may therefore change, and with
// it the run or bank that a print would use.
void reopen(const char* dataset)
{
    if (db::Dataset* ds = TIzvestaji1F::Shared(QString::fromLatin1(dataset))) {
        ds->close();
        ds->open();
    }
}

// Builds all three pages whichever one was asked for; at later openings the builders find their
// buttons and do nothing. The source is set at each opening, since the same pages serve both the
// budget and the own-sources commands.
TIzvestaji1F* open(TGlavnaF& main, const char* caption, const char* page, int help, bool budget)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(caption), QString::fromLatin1(page), help);
    if (!w)
        return nullptr;
    build45(*w);
    build46(*w);
    build47(*w);
    // Built pages keep their widgets, so the choosers are put back to the first item rather than
    // keeping an earlier choice.
    for (const char* c : {"ComboBox18", "ComboBox19"})
        if (auto* combo = child<QComboBox>(*w, c))
            combo->setCurrentIndex(0);
    w->FromBudget = budget;
    reopen("OD");
    return w;
}

void openSpecification(TGlavnaF& main, bool budget)
{
    // The bank list is reread only if the window did open.
    if (open(main, kNetCaption, "46", 112, budget))
        reopen("novrekap2p");
}

// The current work unit of page 30 restricts the banks and modes offered.
void unitChanged(TIzvestaji1F& w)
{
    db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed"));
    TPayrollReportsDM* dm = PayrollReportsDM();
    // The handlers stay connected after page 30 has been turned to another report, so the variant
    // is checked at each call. Without an active list of units there is no code to restrict by.
    if (w.ReportVariant != u(kNetSpecificationByUnit) || !dm || !radJed || !radJed->active())
        return;
    dm->RestrictBankModes(QString(radJed->fieldByName(QStringLiteral("Sifra")).asString()));
    // The rows already read belong to the previous unit; the list is closed and opened after the
    // restriction is set so that it is read under the new one.
    dm->novrekap2p->close();
    dm->novrekap2p->open();
}

// Page 30 by work units: the units and the banks and modes of the chosen one.
void openSpecificationByUnit(TGlavnaF& main, bool budget)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kNetCaption), QStringLiteral("30"), 112);
    if (!w)
        return;
    BuildOzPage(*w);
    // These marks must be set before `unitChanged` is called below, which returns at once unless
    // `ReportVariant` names this report.
    w->FromBudget = budget;
    w->ByWorkUnits = true;
    w->ReportVariant = u(kNetSpecificationByUnit);
    if (auto* l = child<QLabel>(*w, "Label125"))
        l->setText(u("Izveštaj: Specifikacija isplate NETO zarada"));
    if (auto* e = child<QLineEdit>(*w, "Edit35"))
        e->setText(u("Specifikacija isplate NETO zarada"));
    QWidget* page = w->Page(QStringLiteral("30"));
    auto* banks = page->findChild<ui::DBGrid*>(QStringLiteral("DBGrid62"));
    // The bank grid and the two connections are made together, only when the grid is not there
    // yet; connecting at each opening would run `unitChanged` several times for one move in the
    // list.
    if (!banks) {
        banks = new ui::DBGrid(page);
        banks->setObjectName(QStringLiteral("DBGrid62"));
        banks->setReadOnly(true);
        if (db::Dataset* ds = TIzvestaji1F::Shared(QStringLiteral("novrekap2p"))) {
            banks->setDataSource(new db::DataSource(ds, banks));
            banks->setColumns({{QStringLiteral("KomNaz"), u("Isplata preko:"), 260}});
        }
        if (auto* grid = qobject_cast<QGridLayout*>(page->layout()))
            grid->addWidget(banks, 4, 0, 2, 3);
        if (auto* units = page->findChild<ui::DBGrid*>(QStringLiteral("DBGrid45")); units && units->dataSource()) {
            // Both signals are needed: one tells that the rows changed, the other that the current
            // row moved. Either can put another unit under the cursor.
            QObject::connect(units->dataSource(), &db::DataSource::dataChanged, w, [w] { unitChanged(*w); });
            QObject::connect(units->dataSource(), &db::DataSource::scrolled, w, [w] { unitChanged(*w); });
        }
    }
    // the unit and the bank are chosen here; the employee grids do not apply
    for (const char* name : {"Label211", "DBGrid45", "DBGrid62"})
        if (QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name)))
            c->show();
    for (const char* name : {"Label152", "DBGrid20", "DBGrid21", "CheckBox13", "BitBtn37"})
        if (QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name)))
            c->hide();
    // Restricts the banks to the current unit at once, without waiting for the user to move. It
    // does nothing when the units are not active, so `novrekap2p` is opened once more below in
    // either case.
    unitChanged(*w);
    reopen("OD");
    reopen("novrekap2p");
}

void showReport(TIzvestaji1F& w, report::Report& r)
{
    // The callback only borrows the report, which stays with the caller, so it must not be kept
    // beyond this call.
    w.ShowPreview([&r] { report::preview(r); });
}

// The chosen bank and mode of `novrekap2p`; none without a row.
std::optional<BankMode> chosenBankMode()
{
    db::Dataset* ds = TIzvestaji1F::Shared(QStringLiteral("novrekap2p"));
    // A closed list and an empty one both count as no choice; `printSpecification` then ends
    // without asking for accounts.
    if (!ds || !ds->active() || ds->isEmpty())
        return std::nullopt;
    return BankMode{QString(ds->fieldByName(QStringLiteral("Sifra banke")).asString()),
                    QString(ds->fieldByName(QStringLiteral("Nacin isplate")).asString())};
}

// The payer's accounts asked (none: nothing printed), the form computed with
// the page's title and the account of its sources, laid out and shown.
void printPaymentForm(TIzvestaji1F& w, const char* titleEdit, const std::function<PaymentForm()>& compute,
                      std::unique_ptr<PaymentReport> (*layout)(const PaymentForm&, const FirmHeader&))
{
    // Asked before the busy cursor is set and before anything is computed, so cancelling costs no
    // query and the dialog keeps the normal cursor.
    const std::optional<TBiranjeF::RecapAccounts> acc = askAccounts();
    if (!acc)
        return;
    std::unique_ptr<PaymentReport> rep;
    {
        // Limited to computing and layout: the block ends before the preview, which would
        // otherwise open under the busy cursor.
        ui::BusyCursor busy;
        PaymentForm f = compute();
        // Title and account are written after `compute`, so they replace whatever it put there.
        // With `FromBudget` set, "Rekapitulacija poreza za uplatu" becomes "Rekapitulacija poreza
        // za uplatu (iz budzetskih izvora)".
        f.title = textOf(w, titleEdit) + sourcesSuffix(w.FromBudget);
        f.account = w.FromBudget ? acc->budget : acc->own;
        rep = layout(f, ProgramFirmHeader());
    }
    showReport(w, *rep->report);
}

bool storedWithoutSplit(db::Database& firma, const Run& run)
{
    // A run counts as stored without the budget/own split when the split amounts for its year,
    // month and part add up to zero; the callers then ask for the legacy computation.
    return BudgetSplitSum(firma, run.year, run.month, run.part).isZero();
}

// Common to pages 46 and 30. `unit` holds the code and the name of a work unit: the code narrows
// the computation, the name appears only in the heading. Without it the whole institution is
// printed.
void printSpecification(TIzvestaji1F& w, const std::optional<std::pair<QString, QString>>& unit)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    const std::optional<BankMode> bank = chosenBankMode();
    // Must come before the split is checked, which uses both the database and the run.
    if (!p || !run || !bank)
        return;
    // there is no legacy form of the variant by work unit
    const bool legacy = !unit && storedWithoutSplit(*p->Firma, *run);
    printPaymentForm(
        w, unit ? "Edit35" : "Edit56",
        [&] {
            // Captures by reference, which holds because `printPaymentForm` calls it before it
            // returns.
            PaymentForm f = NetSpecification(*p->Firma, paymentRun(*run, w.FromBudget), bank->bank, bank->mode,
                                             unit ? std::optional<QString>(unit->first) : std::nullopt, legacy,
                                             lookups());
            if (unit)   // "... 2024 godine,       SEKTOR: <unit>"
                f.period += u(",       SEKTOR: ") + unit->second;
            return f;
        },
        &NetSpecificationLayout);
}

} // namespace

QString LastPayerAccount(bool budget)
{
    TBiranjeF& d = MainWindowDialog<TBiranjeF>();
    // The accounts are copied before `PutBackSingleAccount`, so the result does not depend on what
    // that call does to the dialog.
    const TBiranjeF::RecapAccounts acc = d.LastRecapAccounts();
    d.PutBackSingleAccount();
    return budget ? acc.budget : acc.own;
}

void PrintNetRecapByPaymentMethod(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    // Settled before the accounts are asked and handed to the computation, which reads other
    // stored figures or the split ones accordingly.
    const bool legacy = storedWithoutSplit(*p->Firma, *run);
    printPaymentForm(
        w, "Edit55",
        [&] {
            return NetByPaymentMethod(*p->Firma, paymentRun(*run, w.FromBudget), groupingOf(w, "ComboBox18"), legacy,
                                      lookups());
        },
        &NetRecapLayout);
}

void PrintNetSpecification(TIzvestaji1F& w) { printSpecification(w, std::nullopt); }

void PrintNetSpecificationBySector(TIzvestaji1F& w)
{
    db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed"));
    // The unit comes from the current row of `RadJed`, the same row that `unitChanged` used to
    // restrict the banks, so unit and bank belong together.
    if (!radJed || !radJed->active() || radJed->isEmpty())
        return;
    printSpecification(w, std::pair{QString(radJed->fieldByName(QStringLiteral("Sifra")).asString()),
                                    QString(radJed->fieldByName(QStringLiteral("Naziv")).asString())});
}

void PrintTaxRecap(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    std::unique_ptr<PaymentReport> rep;
    if (w.windowTitle() == u(kUnpaidCaption)) {   // no payer's account asked
        {
            ui::BusyCursor busy;
            // The source is passed as budget whatever `FromBudget` says, and neither the chooser
            // of page 47 nor its title field is read for this report.
            rep = UnpaidLeaveLayout(ComputeUnpaidLeave(*p->Firma, paymentRun(*run, true)), ProgramFirmHeader());
        }
        showReport(w, *rep->report);
        return;
    }
    const bool legacy = storedWithoutSplit(*p->Firma, *run);
    printPaymentForm(
        w, "Edit57",
        [&] {
            return TaxByMunicipality(*p->Firma, paymentRun(*run, w.FromBudget), groupingOf(w, "ComboBox19"), legacy,
                                     lookups());
        },
        &TaxRecapLayout);
}

void InstallPaymentRecapCommands(TGlavnaF& main)
{
    // The handlers run long after this function has ended, so they copy the pointer instead of
    // referring to a local; the main window must outlive its commands. The last argument of each
    // opener is the source: true for budget, false for own sources.
    TGlavnaF* m = &main;
    const auto set = [m](const char* item, std::function<void()> f) { m->SetCommand(QString::fromLatin1(item), f); };
    set("Rekapitulacijazaradaponacinuisplate1", [m] { open(*m, kNetCaption, "45", 111, true); });
    set("Rekapitulacijazaradaponacinuisplatesopstveniizvori1", [m] { open(*m, kNetCaption, "45", 111, false); });
    set("SpecifikacijaisplateNETOzarada1", [m] { openSpecification(*m, true); });
    set("SpecifikacijaisplateNETOzaradasopstveniizvori1", [m] { openSpecification(*m, false); });
    set("SpecifikacijaisplateNETOzarada2", [m] { openSpecificationByUnit(*m, true); });
    set("SpecifikacijaisplateNETOzaradabudzet1", [m] { openSpecificationByUnit(*m, false); });
    set("Rekapitulacijaporezazauplatu1", [m] { open(*m, kTaxCaption, "47", 113, true); });
    set("Rekapitulacijaporezazauplatusopstveniizvori1", [m] { open(*m, kTaxCaption, "47", 113, false); });
    set("Rekapitulacijaneplacenogodsustvasazdravsvenimosiguranjem1",
        [m] { open(*m, kUnpaidCaption, "47", 113, true); });
}

} // namespace payroll_reports

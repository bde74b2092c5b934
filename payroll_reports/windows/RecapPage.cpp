/*
 * Prints three recapitulations from the single page 39: salaries, contributions for payment, and
 * benefits. The openers set the window's caption, adapt the heading, title and check boxes, and
 * `PrintPage39` later reads the caption to choose the report. Each print takes the current run of
 * the shared list, computes the figures, lays them out and shows a preview. For salaries and
 * contributions, a run stored without the budget/own split goes through a separate legacy
 * computation. Salaries of one work unit enter by `PrintRecapOfUnit` and use the same printing
 * step.
 */
#include "payroll_reports/windows/RecapPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/BenefitRecap.h"
#include "payroll_reports/Recap.h"
#include "payroll_reports/windows/PaymentRecapPages.h"
#include "payroll_reports/windows/RunList.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/Grid.h"
#include "shell/Messages.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// These captions are also keys: the openers give them to the window and `PrintPage39` compares the
// title with them.
const char* const kSalaries = "Rekapitulacija zarada";
const char* const kContributions = "Rekapitulacija doprinosa za uplatu";
const char* const kBenefits = "Rekapitulacija naknada";

template <class T>
T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Reads the box even when it is hidden; a box that does not exist counts as not ticked.
bool ticked(TIzvestaji1F& w, const char* name)
{
    auto* b = child<QCheckBox>(w, name);
    return b && b->isChecked();
}

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("39"));
    // The print button marks a built page, so a second opening adds nothing and keeps the widgets
    // with their texts and ticks.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn42")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: Rekapitulacija zarada"), p);
    heading->setObjectName(QStringLiteral("Label160"));
    auto* runs = new QLabel(u("Plata za..."), p);
    runs->setObjectName(QStringLiteral("Label161"));
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    titleLabel->setObjectName(QStringLiteral("Label162"));
    auto* title = new QLineEdit(u(kSalaries), p);
    title->setObjectName(QStringLiteral("Edit47"));
    auto* byUnits = new QCheckBox(u("izvestaj po organizacionim jedinicama"), p);
    byUnits->setObjectName(QStringLiteral("CheckBox10"));
    auto* both = new QCheckBox(u("za oba dela"), p);
    both->setObjectName(QStringLiteral("CheckBox16"));
    auto* oldRules = new QCheckBox(u("bez umanjenja"), p);
    oldRules->setObjectName(QStringLiteral("CheckBox18"));
    // Hidden from the start because they apply to salaries only; `openSalaries` shows them.
    both->hide();
    oldRules->hide();
    auto* note = new QLabel(u("Napomena: Ispis ovog izveštaja može da potraje 2-3 min u zavisnosti od jacine "
                              "konfiguracije i kolicine unetih podataka."), p);
    note->setObjectName(QStringLiteral("Label163"));
    note->setWordWrap(true);
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn42"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(runs, 1, 0, 1, 3);
    grid->addWidget(RunGrid(p, "DBGrid30"), 2, 0, 1, 3);
    grid->addWidget(titleLabel, 3, 0);
    grid->addWidget(title, 3, 1, 1, 2);
    grid->addWidget(byUnits, 4, 0, 1, 3);
    grid->addWidget(both, 5, 0, 1, 3);
    grid->addWidget(oldRules, 6, 0, 1, 3);
    grid->addWidget(note, 7, 0, 1, 3);
    grid->addWidget(print, 8, 2);
    grid->setRowStretch(2, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintPage39(w); }); });
}

// The run list stands on an advance.
bool runIsAdvance()
{
    // Reads the current row without testing for one: it is reached only after `CurrentRun` has
    // found an active list with rows.
    db::Dataset* od = TIzvestaji1F::Shared(QStringLiteral("OD"));
    return od && QString(od->fieldByName(QStringLiteral("strVrsta")).asString()) == u("Akontacija");
}

QString titleOf(TIzvestaji1F& w)
{
    auto* e = child<QLineEdit>(w, "Edit47");
    // The salaries title stands in only for a missing field; a title the user has cleared stays
    // empty.
    return e ? e->text() : u(kSalaries);
}

// `legacy`: a run stored without the budget/own split.
void printSalaries(TIzvestaji1F& w, const Run& run, bool oldRules, const std::optional<QString>& unit,
                   const QString& unitName, bool legacy = false)
{
    // Not tested here: both callers have already checked that `PodaciF()` and the run exist.
    TPodaciF* p = PodaciF();
    std::unique_ptr<RecapReport> rep;
    {
        ui::BusyCursor busy;
        RecapRun r;
        r.year = run.year;
        r.month = run.month;
        r.part = run.part;
        r.st = run.st;
        r.monthName = run.monthName;
        r.bothParts = ticked(w, "CheckBox16");
        r.oldRules = oldRules;
        r.unit = unit;
        r.unitName = unitName;
        r.title = titleOf(w);
        // Only the legacy computation has to be told whether the run is an advance. `legacy` and
        // `oldRules` do not come together: the old-rules branch of `PrintPage39` leaves `legacy`
        // at false.
        rep = RecapLayout(legacy ? ComputeLegacyRecap(*p->Firma, r, runIsAdvance()) : ComputeRecap(*p->Firma, r),
                          ProgramFirmHeader());
    }
    // The preview uses the report by reference while `rep` keeps it alive, and opens after the
    // busy cursor's block has ended.
    w.ShowPreview([&] { report::preview(*rep->report); });
}

void printContributions(TIzvestaji1F& w, const Run& run, bool legacy)
{
    TPodaciF* p = PodaciF();
    std::unique_ptr<RecapReport> rep;
    {
        ui::BusyCursor busy;
        ContributionRun r;
        r.year = run.year;
        r.month = run.month;
        r.part = run.part;
        r.monthName = run.monthName;
        r.budget = w.FromBudget;
        r.byUnits = ticked(w, "CheckBox10");   // kept while hidden under the own-sources opener
        r.title = titleOf(w);
        r.account = LastPayerAccount(r.budget);   // as last entered in the payer-account dialog
        db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed"));
        // Gives an empty unit name when the list of units is absent or closed, so the
        // recapitulation can still be computed by code.
        const auto name = [radJed](const QString& code) {
            return radJed && radJed->active()
                       ? radJed->lookup(QStringLiteral("Sifra"), code, QStringLiteral("Naziv")).toString()
                       : QString();
        };
        rep = ContributionLayout(legacy ? ComputeLegacyContributions(*p->Firma, r, name)
                                        : ComputeContributions(*p->Firma, r, name),
                                 ProgramFirmHeader(), ContributionAccounts());
    }
    w.ShowPreview([&] { report::preview(*rep->report); });
}

void printBenefits(TIzvestaji1F& w, const Run& run)
{
    TPodaciF* p = PodaciF();
    // Fetched before the busy cursor is set, so that the message for a month without rates appears
    // under the normal cursor and nothing is computed.
    const QHash<QString, QVariant> k = MonthConstants(*p->Firma, run.month, run.year);
    if (k.isEmpty()) {
        shell::ShowNumberedMessage(2062, QStringLiteral("Greska"), 1);   // the month has no rates
        return;
    }
    std::unique_ptr<BenefitRecapReport> rep;
    {
        ui::BusyCursor busy;
        rep = BenefitRecapLayout(ComputeBenefitRecap(*p->Firma, run.year, run.month, run.part, k), ProgramFirmHeader(),
                                 titleOf(w), RecapPeriod(run.monthName, run.year, run.part, false));
    }
    w.ShowPreview([&] { report::preview(*rep->report); });
}

TIzvestaji1F* open(TGlavnaF& main, const char* caption, int help)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(caption), QStringLiteral("39"), help);
    if (!w)
        return nullptr;
    buildPage(*w);
    // Rereads the runs at each opening. The current row, which decides what is printed, is the one
    // the list stands on after this.
    if (db::Dataset* od = TIzvestaji1F::Shared(QStringLiteral("OD"))) {
        od->close();
        od->open();
    }
    return w;
}

void openSalaries(TGlavnaF& main)
{
    TIzvestaji1F* w = open(main, kSalaries, 110);
    if (!w)
        return;
    // Looked up as a plain `QWidget`, since the name alone identifies the box; the names must
    // match those given in `buildPage`.
    child<QWidget>(*w, "CheckBox10")->hide();
    for (const char* c : {"CheckBox16", "CheckBox18"})
        child<QWidget>(*w, c)->show();
}

void openBenefits(TGlavnaF& main)
{
    TIzvestaji1F* w = open(main, kBenefits, 110);
    if (!w)
        return;
    child<QLabel>(*w, "Label160")->setText(u("Izveštaj: Rekapitulacija naknada"));
    child<QLineEdit>(*w, "Edit47")->setText(u(kBenefits));
    child<QWidget>(*w, "CheckBox10")->hide();
}

void openContributions(TGlavnaF& main, bool budget)
{
    TIzvestaji1F* w = open(main, kContributions, 114);
    if (!w)
        return;
    child<QLabel>(*w, "Label160")->setText(u("Izveštaj: Rekapitulacija doprinosa za uplatu"));
    child<QLineEdit>(*w, "Edit47")->setText(u(kContributions));
    // The division by work units is offered for the budget only. Hiding does not clear the tick.
    child<QWidget>(*w, "CheckBox10")->setVisible(budget);
    // Remembered in the window because the print comes later; it decides both the source of the
    // figures and which payer's account is printed.
    w->FromBudget = budget;
}

} // namespace

// The order of the tests matters. Old-rules salaries and benefits are printed before the split is
// looked up, as neither depends on it; only then does a zero split sum choose the legacy
// computation. A title that is neither salaries nor benefits ends up at contributions.
void PrintPage39(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    const QString c = w.windowTitle();
    if (c == u(kSalaries) && ticked(w, "CheckBox18")) {
        if (p && run)
            printSalaries(w, *run, true, std::nullopt, {});
        return;
    }
    if (!p || !run)
        return;
    if (c == u(kBenefits)) {   // stored split or not
        printBenefits(w, *run);
        return;
    }
    const bool legacy = BudgetSplitSum(*p->Firma, run->year, run->month, run->part).isZero();
    if (c == u(kSalaries))
        printSalaries(w, *run, false, std::nullopt, {}, legacy);
    else
        printContributions(w, *run, legacy);
}

void PrintRecapOfUnit(TIzvestaji1F& w, const QString& unit, const QString& unitName)
{
    const std::optional<Run> run = CurrentRun();
    // Takes the old rules from `CheckBox19`, not from page 39's `CheckBox18`, and leaves `legacy`
    // at its default, so one unit is always computed by `ComputeRecap`.
    if (PodaciF() && run)
        printSalaries(w, *run, ticked(w, "CheckBox19"), unit, unitName);
}

void InstallRecapCommands(TGlavnaF& main)
{
    // The handlers refer to `main` itself, so the main window must outlive them.
    main.SetCommand(QStringLiteral("Rekapitulacijazarada1"), [&main] { openSalaries(main); });
    main.SetCommand(QStringLiteral("rekapitulacijanaknade1"), [&main] { openBenefits(main); });
    main.SetCommand(QStringLiteral("Rekapitulacijadoprinosazauplatu1"), [&main] { openContributions(main, true); });
    main.SetCommand(QStringLiteral("Rekapitulacijadoprinosazauplatusopstveniizvori1"),
                    [&main] { openContributions(main, false); });
}

} // namespace payroll_reports

/*
 * Prints bank loan instalments from one page that serves two menu commands, one for a payroll run
 * and one for an employee. Each command opens page 55 under its own caption and then shows the
 * grid that fits. PrintLoans reads that caption back from the window to decide whether the current
 * run or the current employee is meant, then reads the lines, lays them out and previews them. The
 * commands must therefore open the window with the same constants the print compares with.
 */
#include "payroll_reports/windows/LoansPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/Loans.h"
#include "payroll_reports/windows/RunList.h"
#include "platform/core/Locale.h"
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
const char* const kRuns = "Pregled kredita";
const char* const kEmployees = "Pregled kredita po zaposlenima";

db::Dataset* staff() { return TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal")); }

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("55"));
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn59")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: Pregled kredita"), p);
    heading->setObjectName(QStringLiteral("Label230"));
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    auto* title = new QLineEdit(u(kRuns), p);
    title->setObjectName(QStringLiteral("Edit72"));
    auto* runs = new QLabel(u("Plata za ..."), p);
    runs->setObjectName(QStringLiteral("Label231"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn59"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(titleLabel, 1, 0);
    grid->addWidget(title, 1, 1, 1, 2);
    grid->addWidget(runs, 2, 0, 1, 3);
    grid->addWidget(RunGrid(p, "DBGrid53"), 3, 0, 1, 3);
    // Both grids lie in the same cell of the layout, row 3, so showGrid has to hide one whenever
    // it shows the other.
    auto* employees = EmployeeGrid(p, "DBGrid53Zap");
    grid->addWidget(employees, 3, 0, 1, 3);
    grid->addWidget(print, 4, 2);
    grid->setRowStretch(3, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintLoans(w); }); });
}

// The runs' grid or the permanent employees' grid.
void showGrid(TIzvestaji1F& w, bool employees)
{
    w.findChild<QWidget*>(QStringLiteral("DBGrid53"))->setVisible(!employees);
    w.findChild<QWidget*>(QStringLiteral("DBGrid53Zap"))->setVisible(employees);
    w.findChild<QWidget*>(QStringLiteral("Label231"))->setVisible(!employees);
    // The dataset behind the visible grid is opened on demand, as the grid has no rows to choose
    // from until then.
    db::Dataset* ds = employees ? staff() : TIzvestaji1F::Shared(QStringLiteral("OD"));
    if (ds && !ds->active())
        ds->open();
}

// Returns a function that turns a code into a name. The dataset is found once, here, but whether
// it is open is asked at each call; a closed or missing one gives an empty name instead of
// stopping the report.
CodeName lookup(const char* dataset, const char* field)
{
    db::Dataset* ds = TIzvestaji1F::Shared(QString::fromLatin1(dataset));
    return [ds, field](const QString& code) {
        return ds && ds->active() ? ds->lookup(QStringLiteral("Sifra"), code, QString::fromLatin1(field)).toString()
                                  : QString();
    };
}

TIzvestaji1F* open(TGlavnaF& main, const char* caption)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(caption), QStringLiteral("55"));
    if (!w)
        return nullptr;
    buildPage(*w);
    // The page is kept between openings, so the title is set back each time and a title typed
    // earlier does not carry over to the other command.
    w->findChild<QLineEdit*>(QStringLiteral("Edit72"))->setText(u(kRuns));
    return w;
}

} // namespace

void PrintLoans(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QString title = w.findChild<QLineEdit*>(QStringLiteral("Edit72"))->text();
    std::unique_ptr<LoansReport> rep;
    // The caption, not the visible grid, decides the branch; showGrid is always called with the
    // matching choice.
    if (w.windowTitle() == u(kEmployees)) {
        const auto who = CurrentEmployee();
        if (!who)
            return;
        ui::BusyCursor busy;
        rep = EmployeeLoansLayout(EmployeeLoans(*p->Firma, who->first, lookup("Banke", "Naziv")), ProgramFirmHeader(),
                                  title, who->second);
    } else {
        const std::optional<Run> run = CurrentRun();
        // The payment date below is read from this dataset's current row, so it is needed besides
        // the run itself.
        db::Dataset* od = TIzvestaji1F::Shared(QStringLiteral("OD"));
        if (!run || !od)
            return;
        ui::BusyCursor busy;
        // For monthName "mart", year 2024 and part 1 this reads "za isplatu licnih dohodaka za
        // mesec mart 2024 (1. deo)".
        const QString period = u("za isplatu licnih dohodaka za mesec ") + run->monthName + u(" ")
                               + QString::number(run->year) + u(" (") + QString::number(run->part) + u(". deo)");
        const QString paid =
            u("datum isplate: ") + core::formatDate(od->fieldByName(QStringLiteral("datum isplate")).asDate());
        // The reader gets two lookups, one for the names of banks and one for those of employees.
        rep = RunLoansLayout(RunLoans(*p->Firma, run->year, run->month, run->part, lookup("Banke", "Naziv"),
                                      lookup("ZaposleniStal", "KomNaz1")),
                             ProgramFirmHeader(), title, period, paid);
    }
    // Either branch has filled rep by now, since the cases with nothing chosen have returned. The
    // busy cursor ended with its branch.
    w.ShowPreview([&] { report::preview(*rep->report); });
}

void InstallLoansCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Pregledkredita1"), [&main] {
        // The grids exist once open has built the page, so showGrid may come only after it and
        // only when a window was returned.
        if (TIzvestaji1F* w = open(main, kRuns))
            showGrid(*w, false);
    });
    main.SetCommand(QStringLiteral("Pregledkreditapozaposlenima1"), [&main] {
        if (TIzvestaji1F* w = open(main, kEmployees))
            showGrid(*w, true);
    });
}

} // namespace payroll_reports

/*
 * Ties four kinds of travel cost to three reports each, through one shared window page.
 * InstallTravelCostCommands registers the commands; each one calls open, which builds the widgets
 * on first use, marks the window with the kind and attaches that kind's runs to the grid. The
 * print button later calls PrintTravelCosts, which gets no arguments beyond the window: it reads
 * the kind from the window's property, the report from its title and the run from the grid's
 * current row. So open has to finish before printing can work, and the caption constants serve as
 * keys as well as visible text.
 */
#include "payroll_reports/windows/TravelCostPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "payroll_reports/TravelCosts.h"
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
const char* const kPpp1 = "Specifikacija uz obrazac PPP-1";
const char* const kOpj1 = "Obrazac PP OPJ-1";
// Dynamic property that carries the kind from open to PrintTravelCosts. If it was never set it
// reads as an empty string, which kindOf does not find.
const char* const kKindProperty = "travelKind";

struct Kind {
    const char* name;      // the menu's name
    const char* runs;      // the shared dataset of its runs
    const char* caption;   // its recapitulation command
    int number;            // of its component names
};
// `name` and `runs` are lookup keys and `number` becomes the suffix of the command names, so a
// changed value here also changes what gets found or installed.
const Kind kKinds[] = {
    {"posao", "NakanadaGlPosao", "Rekapitulacija troskova prevoza", 1},
    {"ishrana", "NakanadeGlIshrana", "Rekapitulacija troskova ishrane na sluzbenom putu", 2},
    {"smestaj", "NakanadeGlSmestaj", "Rekapitulacija troskova smestaja na sluzbenom putu", 3},
    {"automobil", "NakanadeGlAutomobil", "Rekapitulacija troskova upotrebe sopstvenog automobila", 4},
};

// Returns a pointer into the static table, so it stays valid for the whole run of the program;
// null for an unknown name.
const Kind* kindOf(const QString& name)
{
    for (const Kind& k : kKinds)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// findChild gives null for a missing name or a different type. The callers use the result
// directly, so buildPage must have run and the object names must match.
template <typename T> T* child(TIzvestaji1F& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("51"));
    // The print button marks a page that is already built. Without this test each further command
    // would add a second set of widgets and a second click handler, and one click would print
    // twice.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn55")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(p);
    heading->setObjectName(QStringLiteral("Label226"));
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    titleLabel->setObjectName(QStringLiteral("Label227"));
    auto* title = new QLineEdit(p);
    title->setObjectName(QStringLiteral("Edit71"));
    auto* months = new QComboBox(p);
    months->setObjectName(QStringLiteral("ComboBox24"));
    for (int m = 1; m <= 12; ++m)
        months->addItem(MonthName(m));
    months->hide();
    auto* runs = new ui::DBGrid(p);
    runs->setObjectName(QStringLiteral("DBGrid47"));
    runs->setReadOnly(true);
    // The source starts without a dataset because the grid serves all four kinds; open attaches
    // the right one each time.
    auto* nak = new db::DataSource(nullptr, runs);
    nak->setObjectName(QStringLiteral("nak"));
    runs->setDataSource(nak);
    runs->setColumns({{QStringLiteral("BrojObracuna"), u("Broj obracuna"), 90},
                      {QStringLiteral("Datum"), u("Datum"), 90},
                      {QStringLiteral("Mesec"), u("Mesec"), 50}});
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn55"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(titleLabel, 1, 0);
    grid->addWidget(title, 1, 1, 1, 2);
    grid->addWidget(months, 2, 0);
    grid->addWidget(runs, 3, 0, 1, 3);
    grid->addWidget(print, 4, 2);
    grid->setRowStretch(3, 1);
    // The window is the context object, so Qt drops the connection when it is destroyed and the
    // captured reference is not used afterwards.
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintTravelCosts(w); }); });
}

// Opens the page under `caption` for the kind; the runs of the kind in the grid.
TIzvestaji1F* open(TGlavnaF& main, const QString& caption, const Kind& kind, const QString& report)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("51"));
    if (!w)
        return nullptr;
    buildPage(*w);
    // Set on every opening, not just when the page is built, since the same page may have served
    // another kind before.
    w->setProperty(kKindProperty, QString::fromLatin1(kind.name));
    child<QLabel>(*w, "Label226")->setText(u("Izveštaj: ") + report);
    db::Dataset* runs = TIzvestaji1F::Shared(QString::fromLatin1(kind.runs));
    // An active dataset is left as it is, on the row where it stands. A null one is still attached
    // below, and currentRun then reports no run.
    if (runs && !runs->active())
        runs->open();
    child<ui::DBGrid>(*w, "DBGrid47")->dataSource()->setDataset(runs);
    // PPP-1 is made without a chosen run, so it hides the grid as well as the title. OPJ-1 needs a
    // run but composes its own heading text, so only the title goes. The recapitulation shows
    // both.
    const bool ppp1 = caption == u(kPpp1);
    for (const char* c : {"Edit71", "Label227"})
        child<QWidget>(*w, c)->setVisible(!ppp1 && caption != u(kOpj1));
    child<QWidget>(*w, "DBGrid47")->setVisible(!ppp1);
    child<QWidget>(*w, "ComboBox24")->hide();
    return w;
}

std::optional<TravelRun> currentRun(TIzvestaji1F& w, const QString& kind)
{
    db::Dataset* ds = child<ui::DBGrid>(w, "DBGrid47")->dataSource()->dataset();
    // No dataset, a closed one and an empty one all count as no chosen run; the fields are read
    // only once a current row exists.
    if (!ds || !ds->active() || ds->isEmpty())
        return std::nullopt;
    return TravelRun{kind, int(ds->fieldByName(QStringLiteral("BrojObracuna")).asInteger()),
                     ds->fieldByName(QStringLiteral("Datum")).asDate(),
                     int(ds->fieldByName(QStringLiteral("Mesec")).asInteger())};
}

} // namespace

TravelCommands TravelCostCommands(const QString& kind)
{
    // The suffix follows the full name: "posao" gives "Rekapitulacijatroskova1",
    // "SpecifikacijauzobrazacPPP11" and "ObrazacPPOPJ11". An unknown kind gets suffix 0, which no
    // table row has.
    const Kind* k = kindOf(kind);
    const QString n = QString::number(k ? k->number : 0);
    return {QStringLiteral("Rekapitulacijatroskova") + n, QStringLiteral("SpecifikacijauzobrazacPPP1") + n,
            QStringLiteral("ObrazacPPOPJ1") + n};
}

void PrintTravelCosts(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    const QString kind = w.property(kKindProperty).toString();
    if (!p || !kindOf(kind))
        return;
    const QString caption = w.windowTitle();
    const int year = ActiveYear();
    std::unique_ptr<TravelReport> rep;
    // Handled first because it needs no run: it must work even when the grid has no row. The other
    // two reports return quietly in that case.
    if (caption == u(kPpp1)) {
        ui::BusyCursor busy;
        rep = TravelPppLayout(ReadTravelPpp(*p), ProgramFirmHeader(), year, ReadTravelConstants(*p).taxRate);
    } else {
        const std::optional<TravelRun> run = currentRun(w, kind);
        if (!run)
            return;
        ui::BusyCursor busy;
        if (caption == u(kOpj1)) {
            const std::optional<TravelOpjGroup> g = ReadTravelOpj(*p, *run);
            // Stays empty when nothing was read for the run; the layout is still built and
            // receives the empty value.
            std::optional<TravelOpjRow> row;
            if (g)
                row = ComputeTravelOpj(kind, *g, ReadTravelConstants(*p));
            rep = TravelOpjLayout(ProgramFirmHeader(), row,
                                  u("Za obracun br: ") + QString::number(run->number) + u(" datum: ") + QString::number(year));
        } else {
            QString title = child<QLineEdit>(w, "Edit71")->text();
            // These two kinds are titled by month, the other two by the run's date. Month 3 with
            // active year 2024 appends " za mesec: ", the name of month 3 and " 2024"; the year
            // comes from ActiveYear, not from the run.
            if (kind == u("posao") || kind == u("automobil"))
                title += u(" za mesec: ") + MonthName(run->month) + u' ' + QString::number(year);
            else
                title += u("na dan: ") + core::formatDate(run->date);
            rep = TravelRecapLayout(ReadTravelRecap(*p, *run), ProgramFirmHeader(), title, *run);
        }
    }
    // The lambda borrows the local `rep`, so it may be called only while this function runs. The
    // busy cursors above have already gone out of scope here.
    w.ShowPreview([&] { report::preview(*rep->report); });
}

void InstallTravelCostCommands(TGlavnaF& main)
{
    for (const Kind& k : kKinds) {
        const QString kind = QString::fromLatin1(k.name);
        const TravelCommands c = TravelCostCommands(kind);
        // Points into the static table, so the stored commands can use it long after the loop
        // ends. `main` is held by reference and must outlive them.
        const Kind* kp = &k;
        main.SetCommand(c.recap, [&main, kp] {
            // Only "posao" has its title preset; for the other kinds the edit keeps whatever text
            // it already holds.
            if (TIzvestaji1F* w = open(main, u(kp->caption), *kp, u(kp->caption)); w && kp->number == 1)
                child<QLineEdit>(*w, "Edit71")->setText(u(kp->caption));
        });
        main.SetCommand(c.ppp1, [&main, kp] { open(main, u(kPpp1), *kp, u(kPpp1)); });
        main.SetCommand(c.opj1, [&main, kp] { open(main, u(kOpj1), *kp, u(kOpj1)); });
    }
}

} // namespace payroll_reports

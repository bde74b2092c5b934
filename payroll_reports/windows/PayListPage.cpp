/*
 * Builds pages 31 and 50 of the report window and prints several payroll reports from them, page
 * 31 without a unit filter and page 50 for one work unit. A menu command opens the window with a
 * caption and usually writes a report label; when "Ispis" is clicked, those two texts are read
 * back to choose the report. They are therefore control state as well as display text. The chosen
 * print function takes the current run, computes the report under a busy cursor and previews it
 * after that scope has ended. The pages also share controls: the title field of page 31 is read
 * for page 50 too.
 */
#include "payroll_reports/windows/PayListPage.h"

#include <array>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "payroll_reports/OD1.h"
#include "payroll_reports/PPOD.h"
#include "payroll_reports/PPOPJ.h"
#include "payroll_reports/PlatSpisak.h"
#include "payroll_reports/windows/RecapPage.h"
#include "payroll_reports/windows/RunList.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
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

// Needed for texts with letters such as "š", which are UTF-8 in the source; the control names are
// plain ASCII and go through fromLatin1 instead.
QString u(const char* s) { return QString::fromUtf8(s); }

// These texts are compared as well as shown: an opener writes one into the label and PrintPage31
// tests for the same one. Captions written as literals, such as "Platni spisak", occur both in the
// openers and in PrintPage50 and have to be changed together.
const char* const kPpOd = "Izveštaj: Obrazac PP OD";
const char* const kPayList = "Izveštaj: Platni spisak";
const char* const kPayList2 = "Izveštaj: Platni spisak (var. 2)";
const char* const kBelowCaption = "Spisak lica sa platama ispod propisane stope";
const char* const kBelow = "Izveštaj: Spisak lica sa platama ispod propisane stope";

template <class T>
T* child(TIzvestaji1F& w, const char* name)
{
    // Searches the whole window, not one page, and gives null if there is no such control or it
    // has another type.
    return w.findChild<T*>(QString::fromLatin1(name));
}

// The parts pages 31 and 50 share: the report label, the run list under its
// caption, the note on the printing time (row 5) and "Ispis" (row 6).
QGridLayout* runPage(QWidget* p, const char* heading, const char* runsName, const char* runsText, const char* gridName,
                     const char* noteName, const char* buttonName, TIzvestaji1F& w, void (*print)(TIzvestaji1F&))
{
    auto* grid = new QGridLayout(p);
    // This starting text equals kPpOd. The ObrazacOD1 command writes no label of its own and
    // depends on it to reach printPpOd.
    auto* label = new QLabel(u("Izveštaj: Obrazac PP OD"), p);
    label->setObjectName(QString::fromLatin1(heading));
    auto* runs = new QLabel(u(runsText), p);
    runs->setObjectName(QString::fromLatin1(runsName));
    auto* note = new QLabel(u("Napomena: Ispis ovog izveštaja može da potraje 2-3 min u zavisnosti od jačine "
                              "konfiguracije i količine unetih podataka."), p);
    note->setObjectName(QString::fromLatin1(noteName));
    note->setWordWrap(true);
    auto* button = new QPushButton(u("Ispis"), p);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setDefault(true);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(runs, 1, 0, 1, 3);
    // Rows 3 and 4 stay free for the controls that each page adds itself.
    grid->addWidget(RunGrid(p, gridName), 2, 0, 1, 3);
    grid->addWidget(note, 5, 0, 1, 3);
    grid->addWidget(button, 6, 2);
    grid->setRowStretch(2, 1);
    // The print pointer is captured by value because the parameter is gone by the time the button
    // is clicked.
    QObject::connect(button, &QPushButton::clicked, &w, [&w, print] { ui::guarded([&w, print] { print(w); }); });
    return grid;
}

// Prepares both pages whichever one is being opened, since printing from page 50 reads the title
// field that lives on page 31. On each page the presence of its print button shows that the work
// is already done, so repeated calls add nothing.
void buildPages(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("31"));
    if (p && !p->findChild<QPushButton*>(QStringLiteral("BitBtn32"))) {
        QGridLayout* grid = runPage(p, "Label129", "Label185", "Plata za...", "DBGrid22", "Label122", "BitBtn32", w,
                                    &PrintPage31);
        auto* titleLabel = new QLabel(u("Naslov:"), p);
        titleLabel->setObjectName(QStringLiteral("Label137"));
        auto* title = new QLineEdit(u("Platni spisak"), p);
        title->setObjectName(QStringLiteral("Edit41"));
        auto* both = new QCheckBox(u("za oba dela"), p);
        both->setObjectName(QStringLiteral("CheckBox17"));
        // Hidden by default because most reports of this page do not use them; the openers show
        // the ones they need.
        for (QWidget* hidden : std::initializer_list<QWidget*>{titleLabel, title, both})
            hidden->hide();
        grid->addWidget(titleLabel, 3, 0);
        grid->addWidget(title, 3, 1, 1, 2);
        grid->addWidget(both, 4, 0, 1, 3);
    }
    p = w.Page(QStringLiteral("50"));
    if (p && !p->findChild<QPushButton*>(QStringLiteral("BitBtn54"))) {
        QGridLayout* grid = runPage(p, "Label206", "Label207", "Plata za ...", "DBGrid43", "Label208", "BitBtn54", w,
                                    &PrintPage50);
        auto* unitLabel = new QLabel(u("za radnu jedinicu:"), p);
        unitLabel->setObjectName(QStringLiteral("Label209"));
        auto* units = new ui::DBGrid(p);
        units->setObjectName(QStringLiteral("DBGrid44"));
        units->setReadOnly(true);
        // Without the shared dataset the grid stays empty. With it, the grid's current row is the
        // unit to print, as PrintPage50 reads the dataset's current record.
        if (db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed"))) {
            units->setDataSource(new db::DataSource(radJed, units));
            units->setColumns({{QStringLiteral("Sifra"), u("Šifra"), 50}, {QStringLiteral("Naziv"), u("Naziv"), 200}});
        }
        auto* oldRules = new QCheckBox(u("Bez unanjenja"), p);
        oldRules->setObjectName(QStringLiteral("CheckBox19"));
        oldRules->hide();
        grid->addWidget(unitLabel, 3, 0, 1, 3);
        grid->addWidget(units, 4, 0, 1, 3);
        // Shares row 6 with the print button, which sits in column 2. Only the recapitulation
        // command makes it visible.
        grid->addWidget(oldRules, 6, 0, 1, 2);
        // Lets the unit grid grow along with the run grid, whose row got the same stretch in
        // runPage.
        grid->setRowStretch(4, 1);
    }
}

// The service years of the list run to the run's date while it is read.
struct ServiceDate {
    // The date has to be set before the refresh, so that the rows are read again under the new
    // date. A dataset that is missing or closed is skipped, not opened.
    ServiceDate(TPodaciF& p, const QDate& d) : podaci(p)
    {
        podaci.ReferenceDate = d;
        if (db::Dataset* stal = TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal")); stal && stal->active())
            stal->refresh();
    }
    // Runs on every way out of the scope, exceptions included. It sets today's date, not the value
    // found by the constructor, so two of these must not be nested: the inner one would end the
    // outer one's date early.
    ~ServiceDate() { podaci.ReferenceDate = QDate::currentDate(); }
    TPodaciF& podaci;
};

// Reads the dataset as it stands; a caller that needs service years up to a certain date must have
// a ServiceDate alive first. A missing dataset gives an empty table.
QHash<QString, EmployeeFields> employees()
{
    db::Dataset* stal = TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal"));
    return stal ? ReadEmployees(*stal) : QHash<QString, EmployeeFields>{};
}

// The month's constants, or message 2062 and none.
std::optional<MonthRates> rates(TPodaciF& p, const Run& run)
{
    const QHash<QString, QVariant> k = MonthConstants(*p.Firma, run.month, run.year);
    if (k.isEmpty()) {
        shell::ShowNumberedMessage(2062, QStringLiteral("Greska"), 1);
        return std::nullopt;
    }
    return RatesOf(k);
}

// An empty unit means no unit filter. The unit name only decorates the printed period; the
// filtering is done by the unit code.
void printPayList(TIzvestaji1F& w, const std::optional<QString>& unit, const QString& unitName)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    std::unique_ptr<PayListReport> pl;
    {
        ui::BusyCursor busy;
        // Fetched before the reference date is touched, so a month without constants ends the
        // print with nothing to restore.
        const std::optional<MonthRates> r = rates(*p, *run);
        if (!r)
            return;
        // Must be a named object created before employees() is called: it refreshes the list for
        // the run's date and keeps that date until the block ends.
        ServiceDate at(*p, ServiceLengthDate(run->year, run->month, run->part));
        const QHash<QString, EmployeeFields> staff = employees();
        auto* both = child<QCheckBox>(w, "CheckBox17");
        // The visibility test matters because the box exists for every report of page 31, but
        // counts only where an opener has shown it. Printing by unit always covers the run's own
        // part.
        const bool bothParts = !unit && both && both->isVisible() && both->isChecked();
        // Variant 2 is recognised by its label alone and exists only without a unit; a unit print
        // always takes the first layout.
        const bool second = !unit && child<QLabel>(w, "Label129")->text() == u(kPayList2);
        PayListOptions o;
        o.title = child<QLineEdit>(w, "Edit41")->text();
        o.cenaRada = r->cenaRada;
        o.period = PeriodLabel(run->monthName, ActiveYear(), run->part, bothParts);
        // For example, a unit named "Magacin" adds "   (Magacin)" after the period.
        if (unit)
            o.period += QStringLiteral("   (") + unitName + QLatin1Char(')');
        // The call for both parts takes just the year and month, as the selected run's part no
        // longer limits the list.
        const QList<PayLine> lines = bothParts ? PayListBothParts(*p->Firma, run->year, run->month, *r, staff)
                                               : PayList(*p->Firma, {run->year, run->month, run->part, unit}, *r, staff);
        // The second layout receives the period but not the options, so an edited title shows only
        // in the first one.
        pl = second ? PlatSpisak1Report(lines, staff, ProgramFirmHeader(), o.period)
                    : PlatSpisakReport(lines, ProgramFirmHeader(), o);
    }
    w.ShowPreview([&] { report::preview(*pl->report); });
}

// Needs neither the month's constants nor a ServiceDate, so it has no message for missing
// constants and takes the employee list as last read. It covers the selected run's part only,
// hence the fixed false in the period label.
void printBelowMinimum(TIzvestaji1F& w, const std::optional<QString>& unit, const QString& unitName)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    std::unique_ptr<PayListReport> pl;
    {
        ui::BusyCursor busy;
        PayListOptions o;
        o.title = child<QLineEdit>(w, "Edit41")->text();
        o.period = PeriodLabel(run->monthName, ActiveYear(), run->part, false);
        if (unit)
            o.period += QStringLiteral("   (") + unitName + QLatin1Char(')');
        const QList<BelowMinimum> lines =
            BelowMinimumList(*p->Firma, {run->year, run->month, run->part, unit}, employees());
        pl = IspMinReport(lines, ProgramFirmHeader(), o);
    }
    w.ShowPreview([&] { report::preview(*pl->report); });
}

void printPpOd(TIzvestaji1F& w, const std::optional<QString>& unit, const QString& unitName)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    std::unique_ptr<OdReport> od;
    {
        ui::BusyCursor busy;
        // Here the unit name goes into the computation instead of being appended to a period text;
        // it is empty when no unit is chosen.
        const OdForm form = ComputePpOd(*p->Firma, {run->year, run->month, run->part, run->st, unit}, run->monthName,
                                        ActiveYear(), unitName, ContributionAccounts());
        od = PpOdReport(form, ProgramFirmHeader());
    }
    w.ShowPreview([&] { report::preview(od->all(), u("Obrazac PP OD")); });
}

// The variant comes from the caller, which derives it from the window caption. Otherwise the steps
// match printPpOd, except that no contribution accounts are passed.
void printOd1(TIzvestaji1F& w, const Od1Variant& v, const std::optional<QString>& unit, const QString& unitName)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    std::unique_ptr<Od1Report> od;
    {
        ui::BusyCursor busy;
        const Od1Form form = ComputeOd1(*p->Firma, {run->year, run->month, run->part, run->st, unit}, v,
                                        run->monthName, ActiveYear(), unitName);
        od = Od1Layout(form, ProgramFirmHeader());
    }
    w.ShowPreview([&] { report::preview(*od->report); });
}

void printPpOpj(TIzvestaji1F& w, OpjVariant v, const std::optional<QString>& unit, const QString& unitName)
{
    TPodaciF* p = PodaciF();
    const std::optional<Run> run = CurrentRun();
    if (!p || !run)
        return;
    std::unique_ptr<OpjReport> opj;
    {
        ui::BusyCursor busy;
        auto* both = child<QCheckBox>(w, "CheckBox17");
        // Both parts are taken only without a unit and with the box shown and ticked, the same
        // rule as in printPayList.
        OpjRun r{run->year, run->month, run->part, !unit && both && both->isVisible() && both->isChecked(), unit};
        db::Dataset* opstine = TIzvestaji1F::Shared(QStringLiteral("Opstina"));
        // Turns a municipality code into its name during the computation; with the dataset missing
        // or closed it returns an empty name, so the form can still be computed.
        const auto name = [opstine](const QString& code) {
            return opstine && opstine->active()
                       ? opstine->lookup(QStringLiteral("Sifra"), code, QStringLiteral("Naziv")).toString()
                       : QString();
        };
        const OpjForm form = ComputePpOpj(*p->Firma, r, v, run->monthName, ActiveYear(), unitName, name);
        const FirmHeader firm = ProgramFirmHeader();
        opj = PpOpjReport(form, firm, firm.mesto);
    }
    w.ShowPreview([&] { report::preview(opj->all(), u("Obrazac PP OPJ")); });
}

// The common start of the commands here. The controls are built before it returns, so callers may
// set labels and show fields at once; null means the window did not open and the caller must stop.
TIzvestaji1F* open(TGlavnaF& main, const QString& caption, const QString& page, int help)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, page, help);
    if (!w)
        return nullptr;
    buildPages(*w);
    // Closing and reopening fetches the rows anew, so runs changed since the last opening are
    // seen.
    if (db::Dataset* od = TIzvestaji1F::Shared(QStringLiteral("OD"))) {
        od->close();
        od->open();
    }
    return w;
}

// The label is the only difference between the two variants of the pay list, and printPayList
// tests it later to pick the layout.
void openPayList(TGlavnaF& main, const char* label)
{
    TIzvestaji1F* w = open(main, u("Platni spisak"), QStringLiteral("31"), 109);
    if (!w)
        return;
    child<QLabel>(*w, "Label129")->setText(u(label));
    for (const char* c : {"Label137", "Edit41", "CheckBox17"})
        child<QWidget>(*w, c)->show();
    // The note about a long printing time is not shown for the pay list.
    child<QWidget>(*w, "Label122")->hide();
}

void openBelowMinimum(TGlavnaF& main)
{
    TIzvestaji1F* w = open(main, u(kBelowCaption), QStringLiteral("31"), 120);
    if (!w)
        return;
    child<QLabel>(*w, "Label129")->setText(u(kBelow));
    // The box for both parts is left out on purpose of this list, as printBelowMinimum handles a
    // single part.
    for (const char* c : {"Label137", "Edit41"})
        child<QWidget>(*w, c)->show();
    // The field was built with the pay list's title, which would otherwise be printed on this
    // report.
    child<QLineEdit>(*w, "Edit41")->setText(u(kBelowCaption));
}

// The page-50 commands; they keep the help topic of their page-31 twins.
TIzvestaji1F* openByUnits(TGlavnaF& main, const char* caption, const char* label, int help)
{
    TIzvestaji1F* w = open(main, u(caption), QStringLiteral("50"), help);
    if (!w)
        return nullptr;
    w->ByWorkUnits = true;
    child<QLabel>(*w, "Label206")->setText(u(label));
    // The title field belongs to page 31 and is not seen from page 50, but printBelowMinimum still
    // takes its title from there.
    if (u(caption) == u(kBelowCaption))
        child<QLineEdit>(*w, "Edit41")->setText(u(kBelowCaption));
    return w;
}

} // namespace

// Most reports are told apart by the label, but OD-1 needs the window caption: its openers all
// write the label "Izveštaj: Obrazac OD-1", while the captions differ, as in "Obrazac OD-1 por"
// and "Obrazac OD-1 bol". If nothing matches, nothing is printed.
void PrintPage31(TIzvestaji1F& w)
{
    const QString label = child<QLabel>(w, "Label129")->text();
    if (label == u(kPpOd))
        printPpOd(w, std::nullopt, {});
    else if (const std::optional<OpjVariant> v = OpjVariantOf(label))
        printPpOpj(w, *v, std::nullopt, {});
    else if (label == u(kBelow))
        printBelowMinimum(w, std::nullopt, {});
    else if (label == u(kPayList) || label == u(kPayList2))
        printPayList(w, std::nullopt, {});
    else if (const std::optional<Od1Variant> v = Od1VariantOf(w.windowTitle()))
        printOd1(w, *v, std::nullopt, {});
}

void PrintPage50(TIzvestaji1F& w)
{
    db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed"));
    // Without a current unit there is nothing to filter by, so the click has no effect.
    if (!radJed || !radJed->active() || radJed->isEmpty())
        return;
    const QString unit = QString(radJed->fieldByName(QStringLiteral("Sifra")).asString());
    // The printed name comes from KomNaz, although the grid shows Naziv.
    const QString name = QString(radJed->fieldByName(QStringLiteral("KomNaz")).asString());
    // An exact comparison, so "Obrazac OD-1" does not match here and goes on to the OD-1 test.
    // Only the OPJ variants are recognised by the page's label; the other branches go by the
    // caption.
    if (w.windowTitle() == u("Obrazac OD"))
        printPpOd(w, unit, name);
    else if (const std::optional<Od1Variant> v = Od1VariantOf(w.windowTitle()))
        printOd1(w, *v, unit, name);
    else if (const std::optional<OpjVariant> v = OpjVariantOf(child<QLabel>(w, "Label206")->text()))
        printPpOpj(w, *v, unit, name);
    else if (w.windowTitle() == u("Platni spisak"))
        printPayList(w, unit, name);
    else if (w.windowTitle() == u(kBelowCaption))
        printBelowMinimum(w, unit, name);
    else if (w.windowTitle() == u("Rekapitulacija zarada"))
        PrintRecapOfUnit(w, unit, name);
}

void InstallPayListCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("ObrazacOD1"), [&main] { open(main, u("Obrazac OD"), QStringLiteral("31"), 117); });
    // Opens the same form as the first entry of the table below, but also offers the box for both
    // parts.
    main.SetCommand(QStringLiteral("ObrazacPPOPJsaspecifikacijom4"), [&main] {
        if (TIzvestaji1F* w = open(main, u("Obrazac OPJ"), QStringLiteral("31"), 119)) {
            child<QLabel>(*w, "Label129")->setText(u("Izveštaj: Obrazac PP OPJ"));
            child<QWidget>(*w, "CheckBox17")->show();
        }
    });
    // The variants' items, hidden in the menu: window caption, report label,
    // help, page 50 (by work unit) or 31.
    struct Opener { const char* item; const char* caption; const char* label; int help; bool byUnits; };
    // Static because the commands keep references to these entries and run long after this
    // function has returned. The second entry from the end of the OD-1 unit group shows the path:
    // caption "Obrazac OD-1 bol" with byUnits true opens page 50, and PrintPage50 then derives the
    // OD-1 variant from that caption.
    static const Opener kOpeners[] = {
        {"ObrazacPPOPJsaspecifikacijom3", "Obrazac OPJ", "Izveštaj: Obrazac PP OPJ", 119, false},
        {"ObrazacPPOPJzaporodiljskabolovanja1", "Obrazac OPJ Por", "Izveštaj: Obrazac PP OPJ Por", 119, false},
        {"ObrazacPPOPJzabolovanjapreko30dana1", "Obrazac OPJ Bol", "Izveštaj: Obrazac PP OPJ Bol", 119, false},
        {"ObrazacPPOPJzabolovanjapreko30dana100naknada1", "Obrazac OPJ 30Bol100", "Izveštaj: Obrazac PP OPJ 30Bol100", 119, false},
        {"ObrazacPPOD1zaporodiljskabolovanja1", "Obrazac OD-1 por", "Izveštaj: Obrazac OD-1", 118, false},
        {"ObrazacPPOD1zabolovanjapreko30dana1", "Obrazac OD-1 bol", "Izveštaj: Obrazac OD-1", 118, false},
        {"ObrazacPPOD1zabolovanjapreko30dana100naknada1", "Obrazac OD-1 30bol100", "Izveštaj: Obrazac OD-1", 118, false},
        {"ObrazacPPODporadnimjedinicama1", "Obrazac OD", kPpOd, 117, true},
        {"ObrazacPPOD1poradnimjedinicama1", "Obrazac OD-1", "Izveštaj: Obrazac OD-1", 118, true},
        {"ObrazacPPOD1poradnimjedinicama2", "Obrazac OD-1 por", "Izveštaj: Obrazac OD-1", 118, true},
        {"ObrazacPPOD1poradnimjedinicama3", "Obrazac OD-1 bol", "Izveštaj: Obrazac OD-1", 118, true},
        {"ObrazacPPOD1poradnimjedinicama4", "Obrazac OD-1 30bol100", "Izveštaj: Obrazac OD-1", 118, true},
        {"ObrazacPPOPJporadnimjedinicama1", "Obrazac OPJ", "Izveštaj: Obrazac PP OPJ", 119, true},
        {"ObrazacPPOPJporadnimjedinicama2", "Obrazac OPJ Por", "Izveštaj: Obrazac PP OPJ Por", 119, true},
        {"ObrazacPPOPJporadnimjedinicama3", "Obrazac OPJ Bol", "Izveštaj: Obrazac PP OPJ Bol", 119, true},
        {"ObrazacPPOPJporadnimjedinicama4", "Obrazac OPJ 30Bol100", "Izveštaj: Obrazac PP OPJ 30Bol100", 119, true},
    };
    // Capturing the entry by reference is valid only because it refers to the static table itself,
    // not to a copy made for the loop.
    for (const Opener& o : kOpeners)
        main.SetCommand(QString::fromLatin1(o.item), [&main, &o] {
            if (o.byUnits)
                openByUnits(main, o.caption, o.label, o.help);
            else if (TIzvestaji1F* w = open(main, u(o.caption), QStringLiteral("31"), o.help))
                child<QLabel>(*w, "Label129")->setText(u(o.label));
        });
    main.SetCommand(QStringLiteral("Platnispisak1"), [&main] { openPayList(main, kPayList); });
    main.SetCommand(QStringLiteral("Platnispisakvar21"), [&main] { openPayList(main, kPayList2); });
    main.SetCommand(QStringLiteral("Spisaklicasaplatamaispodpropisanestope1"), [&main] { openBelowMinimum(main); });
    main.SetCommand(QStringLiteral("Platnispisakporadnimjedinicama1"),
                    [&main] { openByUnits(main, "Platni spisak", kPayList, 109); });
    main.SetCommand(QStringLiteral("Spisaklicasaplatamaispodpropisanestopeporadnimjedinicama1"),
                    [&main] { openByUnits(main, kBelowCaption, kBelow, 120); });
    // The caption is what leads PrintPage50 to PrintRecapOfUnit; the label is for display only.
    // The extra box is shown after openByUnits has made sure the page is built.
    main.SetCommand(QStringLiteral("Rekapitulacijazaradaporadnimjedinicama1"), [&main] {
        if (TIzvestaji1F* w = openByUnits(main, "Rekapitulacija zarada", "Izveštaj: Rekapitulacija zarada", 110))
            child<QWidget>(*w, "CheckBox19")->show();
    });
}

} // namespace payroll_reports

/*
 * Runs page 30, where one set of widgets serves several forms for one employee or for the whole
 * staff. Two values steer it: the window title picks the form, and ReportVariant tells whether the
 * page works by units or belongs to another report; openOz sets both before a button can be
 * pressed. A print takes the current rows of the shared datasets ObracStal and ZaposleniStal,
 * moves the program's reference date, refreshes the register so that service fields follow that
 * date, reads the sheets and lays them out. The date is back at today before the preview. Guard
 * objects restore the date and the register's filter on early returns too.
 */
#include "payroll_reports/windows/OzPage.h"

#include <optional>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "hr/HrData.h"
#include "ledger/windows/Izvestaji1F.h"
#include "payroll/PayrollDM.h"
#include "payroll_reports/ObrOZ2Dela.h"
#include "payroll_reports/ObrOZCustom.h"
#include "payroll_reports/PlatniList.h"
#include "payroll_reports/windows/PaymentRecapPages.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kPage = "30";
// These captions open the window and are compared with its title when printing, so both places
// must use the same constant, spelling included.
const char* const kNeto = "Obrazac OZ (sa neto vrednoctima)";
const char* const kNaknade = "Obrazac - naknade";
const char* const kSumiran = "Obrazac OZ (sumiran)";

// The employee's service fields follow the program's reference date while a
// form is laid out; afterwards it is today again.
struct ReferenceDate {
    explicit ReferenceDate(TPodaciF& p, const QDate& d) : podaci(p) { podaci.ReferenceDate = d; }
    ~ReferenceDate() { podaci.ReferenceDate = QDate::currentDate(); }
    TPodaciF& podaci;
};

// The grid passed as owner deletes the source with itself. A missing dataset gives null, and the
// grid then stays without columns while the page is still built.
db::DataSource* sourceOf(db::Dataset* ds, QObject* owner) { return ds ? new db::DataSource(ds, owner) : nullptr; }

} // namespace

void BuildOzPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QString::fromLatin1(kPage));
    // The page is built once and shared by the commands; what differs between them is set
    // afterwards in openOz.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn31")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: Obrazac OZ"), p);
    heading->setObjectName(QStringLiteral("Label125"));
    auto* who = new QLabel(u("Za zaposlenog:"), p);
    who->setObjectName(QStringLiteral("Label152"));
    auto* employees = new ui::DBGrid(p);
    employees->setObjectName(QStringLiteral("DBGrid20"));
    employees->setReadOnly(true);
    if (db::DataSource* s = sourceOf(TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal")), employees)) {
        employees->setDataSource(s);
        employees->setColumns({{QStringLiteral("Sifra"), u("Šifra"), 50},
                               {QStringLiteral("KomNaz1"), u("Ime (ime oca) prezime"), 220}});
    }
    auto* rows = new ui::DBGrid(p);
    rows->setObjectName(QStringLiteral("DBGrid21"));
    rows->setReadOnly(true);
    if (db::DataSource* s = sourceOf(TIzvestaji1F::Shared(QStringLiteral("ObracStal")), rows)) {
        rows->setDataSource(s);
        rows->setColumns({{QStringLiteral("komnaz"), u("Plata za..."), 240},
                          {QStringLiteral("Deo"), u("Deo"), 30},
                          {QStringLiteral("StrVrsta"), u("Vrsta obracuna"), 110}});
    }
    auto* unitLabel = new QLabel(u("Radna jedinica:"), p);
    unitLabel->setObjectName(QStringLiteral("Label211"));
    // Hidden until openOz decides, at each opening, whether the page works by units.
    unitLabel->hide();
    auto* units = new ui::DBGrid(p);
    units->setObjectName(QStringLiteral("DBGrid45"));
    units->setReadOnly(true);
    units->hide();
    if (db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed"))) {
        auto* s = new db::DataSource(radJed, units);
        units->setDataSource(s);
        units->setColumns({{QStringLiteral("Sifra"), u("Šifra"), 50}, {QStringLiteral("Naziv"), u("Naziv"), 200}});
        // By work units the employees are those of the chosen unit (when the
        // unit's row changes or another row becomes current).
        const auto unitChanged = [&w, radJed] {
            // The signals of RadJed keep coming after the page has been reopened for another form,
            // so the variant is asked each time. Without this test a move among the units would
            // narrow the register for forms that do not go by units.
            if (w.ReportVariant != u("Obrazac OZ RJ") || !radJed->active())
                return;
            db::Dataset* stal = TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal"));
            if (!stal)
                return;
            // With unit code 3 current, the register shows the employees whose status is "stalno
            // zaposlen" and whose unit is 3. Both values are bound, so a code needs no quoting.
            stal->setFilter(QStringLiteral("([Status]=:st) and ([Sifra radne jedinice]=:rj)"),
                            {{QStringLiteral("st"), u("stalno zaposlen")},
                             {QStringLiteral("rj"), radJed->fieldByName(QStringLiteral("Sifra")).value()}});
            stal->setFiltered(true);
        };
        QObject::connect(s, &db::DataSource::dataChanged, &w, unitChanged);
        QObject::connect(s, &db::DataSource::scrolled, &w, unitChanged);
    }
    auto* title = new QLineEdit(u("Obracun sredstava za isplatu zarada i drugih primanja zaposlenih"), p);
    title->setObjectName(QStringLiteral("Edit35"));
    auto* own = new QCheckBox(u("sa sopstvenim izvorima"), p);
    own->setObjectName(QStringLiteral("CheckBox13"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn31"));
    print->setDefault(true);
    auto* all = new QPushButton(u("Ispis za sve zaposlene"), p);
    all->setObjectName(QStringLiteral("BitBtn37"));
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(unitLabel, 1, 0, 1, 3);
    grid->addWidget(units, 2, 0, 1, 3);
    grid->addWidget(who, 3, 0, 1, 3);
    grid->addWidget(employees, 4, 0, 1, 3);
    grid->addWidget(rows, 5, 0, 1, 3);
    grid->addWidget(new QLabel(u("Naslov:"), p), 6, 0);
    grid->addWidget(title, 6, 1, 1, 2);
    grid->addWidget(own, 7, 0, 1, 3);
    grid->addWidget(all, 8, 1);
    grid->addWidget(print, 8, 2);
    // The employees' grid gets twice the stretch of the payroll rows below it.
    grid->setRowStretch(4, 2);
    grid->setRowStretch(5, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintOzPage(w); }); });
    QObject::connect(all, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintOzForAll(w); }); });
}

namespace {

// The date the payroll row was calculated for: its "G", "M", "D", else its period end.
QDate rowDate(db::Dataset& row)
{
    const db::Field& g = row.fieldByName(QStringLiteral("G"));
    // For example G 2023, M 5 and D 31 give 31 May 2023; with G null the date comes from "Do".
    if (!g.isNull())
        return QDate(int(g.asInteger()), int(row.fieldByName(QStringLiteral("M")).asInteger()),
                     int(row.fieldByName(QStringLiteral("D")).asInteger()));
    return row.fieldByName(QStringLiteral("Do")).asDate();
}

// The program, the chosen payroll row and the register the prints read; none
// without a row (or, with `employee`, without a current employee).
struct Chosen {
    // These point to objects owned elsewhere; Chosen frees nothing and is meant for the length of
    // one print.
    TPodaciF* podaci;
    db::Dataset* row;
    db::Dataset* stal;
};
std::optional<Chosen> chosen(bool employee)
{
    TPodaciF* p = PodaciF();
    db::Dataset* row = TIzvestaji1F::Shared(QStringLiteral("ObracStal"));
    db::Dataset* stal = TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal"));
    // printAll asks without an employee, because the filter of a unit may leave the register empty
    // while the whole staff can still be read under another filter.
    if (!p || !row || !stal || !row->active() || row->isEmpty() || !stal->active() || (employee && stal->isEmpty()))
        return std::nullopt;
    return Chosen{p, row, stal};
}

// The layouts of page 30's print button.
enum class Layout { Oz, Neto, Naknade };

// Prints the chosen payroll row for the current employee. The three layouts share the reading and
// differ in the reference date and in the final call.
void printSingle(TIzvestaji1F& w, Layout layout)
{
    const std::optional<Chosen> c = chosen(true);
    if (!c)
        return;
    TPodaciF* p = c->podaci;
    db::Dataset* row = c->row;
    db::Dataset* stal = c->stal;
    // Declared outside the block so that the report survives it, while the busy cursor and the
    // changed date end there.
    std::unique_ptr<OzReport> oz;
    {
        ui::BusyCursor busy;
        OzOptions o;
        if (auto* title = w.findChild<QLineEdit*>(QStringLiteral("Edit35")))
            o.title = title->text();
        // A title "Obracun" and a unit shown as "Kuhinja" give "Obracun   (Kuhinja)". The addition
        // goes to the copy in the options, so the field on the page is unchanged and repeated
        // prints do not pile up units.
        if (w.ReportVariant == u("Obrazac OZ RJ"))
            if (db::Dataset* radJed = TIzvestaji1F::Shared(QStringLiteral("RadJed")); radJed && radJed->active())
                o.title += QStringLiteral("   (") + QString(radJed->fieldByName(QStringLiteral("KomNaz")).asString())
                           + QLatin1Char(')');
        auto* own = w.findChild<QCheckBox*>(QStringLiteral("CheckBox13"));
        o.showOwnSources = own && own->isChecked();
        o.advance = QString(row->fieldByName(QStringLiteral("StrVrsta")).asString()) == u("Akontacija");
        // Taken before the register is refreshed below, since the register is the master of the
        // payroll rows and may move them.
        const qint64 record = row->fieldByName(QStringLiteral("Record")).asInteger();
        // Without constants for the row's month the print stops with a message, before the
        // reference date has been touched.
        if (MonthConstants(*p->Firma, int(row->fieldByName(QStringLiteral("Mesec")).asInteger()),
                           int(row->fieldByName(QStringLiteral("Godina")).asInteger()))
                .isEmpty()) {
            shell::ShowNumberedMessage(2062, QStringLiteral("Greska"), 1);
            return;
        }
        // the custom variants count the service years to the row's period end
        ReferenceDate at(*p, layout == Layout::Oz ? rowDate(*row) : row->fieldByName(QStringLiteral("Do")).asDate());
        stal->refresh();   // the service fields as of that date
        // Must follow the refresh: the fields are copied here, and a copy made earlier would hold
        // the service as of another date.
        const EmployeeFields e = CurrentEmployee(*stal);
        // One record goes in with a map of one entry, the employee's fields under his code.
        QList<Sheet> sheets = ReadSheets(*p->Firma, {record}, {{e.value(QStringLiteral("Sifra")).toString(), e}});
        // Leaving here still puts the date back, as the guard is destroyed on the way out.
        if (sheets.isEmpty())
            return;
        // Each case fills oz. A new value of Layout needs its own case, because oz is dereferenced
        // after the block.
        switch (layout) {
        case Layout::Oz: oz = ObrOzBsReport(std::move(sheets), ProgramFirmHeader(), o); break;
        case Layout::Neto: oz = ObrOzNetoReport(std::move(sheets), ProgramFirmHeader(), o.title); break;
        case Layout::Naknade: oz = ObrOzNaknadeReport(std::move(sheets), ProgramFirmHeader()); break;
        }
    }
    // The preview runs with today as the reference date, whatever date the form was laid out for.
    ReferenceDate at(*p, QDate::currentDate());
    w.ShowPreview([&] { report::preview(*oz->report); });
}

QString titleOf(TIzvestaji1F& w)
{
    auto* title = w.findChild<QLineEdit*>(QStringLiteral("Edit35"));
    return title ? title->text() : QString();
}

// The summed form of the chosen employee's month.
void printSummed(TIzvestaji1F& w)
{
    const std::optional<Chosen> c = chosen(true);
    if (!c)
        return;
    TPodaciF* p = c->podaci;
    db::Dataset* row = c->row;
    db::Dataset* stal = c->stal;
    std::unique_ptr<OzReport> oz;
    {
        ui::BusyCursor busy;
        // Month and year are read before the refresh of the register can move the payroll row.
        const int month = int(row->fieldByName(QStringLiteral("Mesec")).asInteger());
        const int year = int(row->fieldByName(QStringLiteral("Godina")).asInteger());
        OzOptions o;
        o.title = titleOf(w);
        // The service is counted to a date derived from the month, not from the chosen row, since
        // the form covers the month as a whole.
        ReferenceDate at(*p, SummedServiceDate(year, month));
        stal->refresh();
        // The sheets are sought by year and month, without the row's record number, so the choice
        // of row matters only for its month.
        QList<Sheet> sheets = ReadSummedSheets(*p->Firma, {CurrentEmployee(*stal)}, year, month);
        oz = ObrOz2DelaReport(std::move(sheets), ProgramFirmHeader(), o);
    }
    ReferenceDate at(*p, QDate::currentDate());
    w.ShowPreview([&] { report::preview(*oz->report); });
}

// The register's filter as it was, back when the print ends.
struct KeptFilter {
    // Copies the expression, its bound values and the switch; all three are needed, as the
    // expression names parameters whose values are kept apart from it.
    explicit KeptFilter(db::Dataset& d) : ds(d), text(d.filter()), values(d.filterValues()), on(d.filtered()) {}
    ~KeptFilter()
    {
        // The expression goes back before the switch, so a register that was filtered by unit
        // shows that unit's employees again.
        ds.setFilter(text, values);
        ds.setFiltered(on);
    }
    db::Dataset& ds;
    QString text;
    db::Params values;
    bool on;
};

// Every active permanent employee, whatever the page's choice of unit; with
// `inactive`, those marked inactive too.
QList<EmployeeFields> permanentStaff(db::Dataset& stal, bool inactive)
{
    // Destroyed after the returned list has been built, so the walk below still sees the wider
    // filter and the page gets its own back afterwards, even if the reading throws.
    KeptFilter kept(stal);
    stal.setFilter(QStringLiteral("[Status]=:st"), {{QStringLiteral("st"), u("stalno zaposlen")}});
    stal.setFiltered(true);
    stal.refresh();   // the service fields as of the reference date
    return ReadEmployeeList(stal, [inactive](const db::Dataset& ds) {
        const db::Field* f = ds.findField(QStringLiteral("blnNijeAktivan"));
        // A register without this column, like an unticked mark, counts the employee as active.
        // With `inactive` set the mark is not looked at.
        return inactive || !f || !f->asBoolean();
    });
}

enum class AllForms { Oz, Benefits, Summed };

// The forms of all employees for the chosen row's month and part of the active
// year: form OZ (or the advance statement, or the compact pay sheets when the
// month's constants ask for them) for every active permanent employee, the
// benefits form for every employee the register shows, or the summed form of
// the row's month for every active permanent employee.
void printAll(TIzvestaji1F& w, AllForms kind)
{
    // No current employee is required here, just a payroll row and an open register.
    const std::optional<Chosen> c = chosen(false);
    if (!c)
        return;
    TPodaciF* p = c->podaci;
    db::Dataset* row = c->row;
    db::Dataset* stal = c->stal;
    const int month = int(row->fieldByName(QStringLiteral("Mesec")).asInteger());
    const int part = int(row->fieldByName(QStringLiteral("Deo")).asInteger());
    const int year = kind == AllForms::Summed ? int(row->fieldByName(QStringLiteral("Godina")).asInteger())
                                              : p->Option(QStringLiteral("Tren akt god")).toInt();
    // the row's values before the walk of the register moves it (its master)
    const QDate end = row->fieldByName(QStringLiteral("Do")).asDate();
    const bool advance = QString(row->fieldByName(QStringLiteral("StrVrsta")).asString()) == u("Akontacija");
    const QHash<QString, QVariant> konst = MonthConstants(*p->Firma, month, year);
    // The summed form goes on without constants, because in this function they serve only to
    // choose the compact sheets, which it never uses.
    if (konst.isEmpty() && kind != AllForms::Summed) {
        shell::ShowNumberedMessage(2062, QStringLiteral("Greska"), 1);
        return;
    }
    auto* ownBox = w.findChild<QCheckBox*>(QStringLiteral("CheckBox13"));
    const bool own = ownBox && ownBox->isChecked();
    // With BlnOZJednostavan set and the box for own sources unticked, the compact sheets are
    // printed; ticking the box brings form OZ back. A missing constant reads as false.
    const bool compact = kind == AllForms::Oz && !own && konst.value(QStringLiteral("BlnOZJednostavan")).toBool();
    // One of these two is filled, by the kind and by `compact`; the other stays null, and the end
    // of the function relies on that.
    std::unique_ptr<OzReport> oz;
    std::unique_ptr<PaySheetReport> sheetsReport;
    {
        // Stands around both the reading of the staff and the layout, so the service fields in the
        // list and the form are as of one date.
        ReferenceDate at(*p, kind == AllForms::Summed ? SummedServiceDate(year, month) : end);
        QList<EmployeeFields> staff;
        {
            // The busy cursor covers the reading of the list; after that the progress window shows
            // the work.
            ui::BusyCursor busy;
            if (kind == AllForms::Benefits) {
                // The register's present filter is kept here, so the benefits form follows what
                // the page shows, while the other kinds replace the filter.
                stal->refresh();
                staff = ReadEmployeeList(*stal);
            } else {
                // the compact pay sheets go to everyone with a row, inactive or not
                staff = permanentStaff(*stal, compact);
            }
        }
        // The bar's length is the number of employees read, so it can be made only after the list
        // is complete.
        ui::Progress progress(int(staff.size()), nullptr,
                              kind == AllForms::Benefits ? u("Obrazac - naknade za sve zaposlene")
                                                         : u("Obrazac OZ za sve zaposlene"));
        // Handed to the readers as a callback, which lets them move the bar without knowing of any
        // window.
        const auto step = [&progress] { progress.step(); };
        OzOptions o;
        o.title = titleOf(w);
        // Set for the prints of the whole staff; printSingle and printSummed leave this option at
        // its default.
        o.olderServiceCount = false;
        switch (kind) {
        case AllForms::Benefits:
            oz = ObrOzNaknadeReport(ReadMonthSheets(*p->Firma, staff, year, month, part, step), ProgramFirmHeader());
            break;
        case AllForms::Summed:
            oz = ObrOz2DelaReport(ReadSummedSheets(*p->Firma, staff, year, month, step), ProgramFirmHeader(), o);
            break;
        case AllForms::Oz:
            if (compact) {
                // The pay sheets have a report type of their own, so this path fills sheetsReport
                // and leaves the switch with oz still null.
                sheetsReport = PlatniListReport(ReadPaySheets(*p->Firma, staff, year, month, part, step),
                                                ProgramFirmHeader());
                break;
            }
            o.showOwnSources = own;
            o.advance = advance;
            oz = ObrOzBsReport(ReadMonthSheets(*p->Firma, staff, year, month, part, step), ProgramFirmHeader(), o);
            break;
        }
    }
    ReferenceDate at(*p, QDate::currentDate());
    // Takes whichever report was made. The reference points into a local owner, so the preview has
    // to run before this function returns.
    report::Report& r = oz ? *oz->report : *sheetsReport->report;
    w.ShowPreview([&] { report::preview(r); });
}

// Opens the page for one command. The caption becomes the window title and so decides the form,
// while the variant carries the work by units; hence net values by units need both, kNeto as
// caption and "Obrazac OZ RJ" as variant.
TIzvestaji1F* openOz(TGlavnaF& main, const QString& variant, bool byUnits, const char* caption = "Obrazac OZ")
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(caption), QString::fromLatin1(kPage), 116);
    if (!w)
        return nullptr;
    BuildOzPage(*w);
    w->ReportVariant = variant;
    // Set at each opening, not just when the page is built, since the command before may have left
    // the units visible.
    for (const char* name : {"Label211", "DBGrid45"})
        if (QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name)))
            c->setVisible(byUnits);
    // For active year 2024 the rows are filtered by "([godina]=2024)", and for the summed form by
    // "(deo=2) and ([godina]=2024)". By units the filter is set for the net form; the plain form
    // by units leaves it as it finds it.
    if (!byUnits || u(caption) == u(kNeto))
        if (db::Dataset* rows = TIzvestaji1F::Shared(QStringLiteral("ObracStal"))) {
            const QVariant year = PodaciF()->Option(QStringLiteral("Tren akt god"));
            // the summed form offers the second parts, whose month has both
            rows->setFilter(QString::fromLatin1(u(caption) == u(kSumiran) ? "(deo=2) and ([godina]=%1)" : "([godina]=%1)")
                                .arg(year.toInt()));
            rows->setFiltered(true);
        }
    return w;
}

} // namespace

void PrintOzPage(TIzvestaji1F& w)
{
    // The variant comes before the title, because the net specification borrows this page and its
    // button and has a print of its own.
    if (w.ReportVariant == u(kNetSpecificationByUnit))
        return PrintNetSpecificationBySector(w);
    // The titles are compared as whole strings, and a title that matches none of them prints
    // nothing.
    const QString c = w.windowTitle();
    if (c == u("Obrazac OZ"))
        printSingle(w, Layout::Oz);
    else if (c == u(kSumiran))
        printSummed(w);
    else if (c == u(kNeto))
        printSingle(w, Layout::Neto);
    else if (c == u(kNaknade))
        printSingle(w, Layout::Naknade);
}

void PrintOzForAll(TIzvestaji1F& w)
{
    // The summed and the benefits forms are named here; other titles, the one with net values
    // included, go to form OZ.
    const QString c = w.windowTitle();
    if (c == u(kSumiran))
        printAll(w, AllForms::Summed);
    else if (c == u(kNaknade))
        printAll(w, AllForms::Benefits);
    else
        printAll(w, AllForms::Oz);
}

// Each command differs just in variant, units and caption. Where no caption is given, the default
// "Obrazac OZ" makes the print button choose the plain form.
void InstallOzCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("ObrazacOZ1"), [&main] { openOz(main, u("Obrazac OZ"), false); });
    main.SetCommand(QStringLiteral("ObrazacOZporadnimjedinicama1"),
                    [&main] { openOz(main, u("Obrazac OZ RJ"), true); });
    main.SetCommand(QStringLiteral("ObrazacOZsanetovrednostima1"),
                    [&main] { openOz(main, u("Obrazac OZ"), false, kNeto); });
    main.SetCommand(QStringLiteral("ObrazacOZporadnimjedinicama2"),
                    [&main] { openOz(main, u("Obrazac OZ RJ"), true, kNeto); });
    main.SetCommand(QStringLiteral("ObrazacOZsumiran1"),
                    [&main] { openOz(main, u(kSumiran), false, kSumiran); });
    main.SetCommand(QStringLiteral("Obrazacnaknade1"), [&main] { openOz(main, u(kNaknade), false, kNaknade); });
}

} // namespace payroll_reports

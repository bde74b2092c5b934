// The payroll reports over a year of 10,000 permanent employees x 12 months of
// payroll rows (RULENDO_BENCH_SIZE gives the employees; bench/Pairs.h): the
// statements of the pay list of a run, of both parts of a month and of the
// persons below the minimum, and the reads of form OZ for 2,000 employees,
// each against its bare twin in the same run (the same statements read with the
// SQLite C API, SQLite's own sum() in place of the exact money_sum); and form
// OZ of those 2,000 employees laid out and written as PDF against the same
// texts drawn straight onto a QPdfWriter page by page.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <QTemporaryDir>
#include <QApplication>
#include "platform/ui/ApplicationInteraction.h"
#include "Pairs.h"
#include "PayrollProgram.h"
#include "PdfFloor.h"
#include "payroll_reports/ObrOZ.h"
#include "payroll_reports/PayLists.h"
#include "platform/report/Render.h"

namespace {

using namespace payroll_reports;

// The shared size of 100000 stands for 10,000 employees here, and a different value is used as
// given. Below 2,000 the forms shrink with it, since formStaff is filled from the same people.
const int Employees = benchpairs::Size() == 100000 ? 10000 : int(benchpairs::Size());
constexpr int Forms = 2000;

// Besides the database, Year keeps in memory what the report functions take as arguments: the
// employees' fields and the month's rates. The benchmarks so measure the payroll reads without
// first collecting the staff.
struct Year {
    bench::PayrollProgram program;
    db::Database& firma() { return *program.podaci->Firma; }
    // Holds all the employees by code; the key must be spelled exactly as "Sif zaposlenog" is
    // stored.
    QHash<QString, EmployeeFields> staff;
    // The first Forms employees in code order, for form OZ.
    QList<EmployeeFields> formStaff;
    MonthRates rates;
    Year()
    {
        db::Database& f = firma();
        db::inTransaction(f, [&] {
            // The account and unit derive from the number: employee 4711 gets code 04711, unit 012
            // and account 160-4711.
            f.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :e) "
                "insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"Sifra radne jedinice\", "
                "\"Tekuci racun\", \"Nacin isplate\") select 'stalno zaposlen', printf('%05d', i), 'Ime' || i, "
                "'Prezime' || i, printf('%03d', 1 + i % 20), '160-' || i, 'preko tekuceg racuna' from n"),
                {{QStringLiteral("e"), Employees}});
            // One row of constants per month, coded 101 to 112. The rates agree with the amounts
            // in the payroll rows: 29060.2 at 14, 5.15 and 0.75 percent rounds to 4068.43, 1496.60
            // and 217.95, together the stored 5782.98, and 14060.2 at 10 percent is 1406.02. A
            // changed rate needs the matching amounts changed as well.
            for (int m = 1; m <= 12; ++m)
                f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Mesec\", \"Godina\", "
                                      "\"Cena rada za nejjedn rad\", \"Porez na dohodak\", \"PIO\", \"Zdravstvo\", "
                                      "\"Zaposljavanje\", \"Sindikat\") values ('Konstante', :s, :m, :g, 3000, 10, 14, "
                                      "5.15, 0.75, 1)"),
                       {{QStringLiteral("s"), QString::number(100 + m)}, {QStringLiteral("m"), m},
                        {QStringLiteral("g"), bench::kPayrollYear}});
            // Every employee's month, in two parts in every third month.
            f.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :e), "
                "m(k) as (select 1 union all select k + 1 from m where k < 12), "
                "p(d) as (select 1 union all select 2) "
                "insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", \"StrVrsta\", "
                "\"Od\", \"Do\", \"1s\", \"11s\", \"4s\", \"5\", \"8\", \"8a\", \"12\", \"22\", \"MinRad22\", \"23\", "
                "\"24\", \"25\", \"27\", \"261\", \"Sin\", \"Samodoprinos\", \"OsnovicaDoprinosi\", \"OsnovicaPorez\", "
                "\"Najniza osnovica\", \"Poro Naknada\", \"Poro PIO\", \"UkKoef\", \"Koef\", \"PIO\", \"Zdrav\", \"Zapo\") "
                "select printf('%05d', i), :g, k, d, case when k % 3 = 0 then '2' else '1' end, 'Obracun zarada', "
                "printf('%04d-%02d-01', :g, k), printf('%04d-%02d-01', :g, k), 176, 176, 176, 30000 + i % 900, "
                "30000 + i % 900, 30000 + i % 900, 1200.5, 30000 + i % 900, 31200.25 + i % 900, 1406.02, 5782.98, "
                "24011.25, 21871.2 + i % 7, 100, 250.5, 0, 29060.2, 14060.2, case when i % 10 = 0 then 40000 else 25000 end, "
                "case when i % 50 = 0 then 1000 else 0 end, case when i % 50 = 0 then 199 else 0 end, 10, 0, 4068.43, "
                "1496.6, 217.95 from n, m, p where d = 1 or k % 3 = 0"),
                {{QStringLiteral("e"), Employees}, {QStringLiteral("g"), bench::kPayrollYear}});
        });
        // Repeats in memory the employees inserted above. The padding to five digits must match
        // printf('%05d') in the SQL, or looking a payroll row's code up in staff would find
        // nothing.
        for (int i = 1; i <= Employees; ++i) {
            const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            EmployeeFields e{{QStringLiteral("Sifra"), code},
                             {QStringLiteral("KomNaz1"), QStringLiteral("Ime%1 Prezime%1").arg(i)},
                             {QStringLiteral("Tekuci racun"), QStringLiteral("160-%1").arg(i)},
                             {QStringLiteral("radgod"), 10}, {QStringLiteral("radmes"), 2}, {QStringLiteral("raddan"), 5}};
            staff.insert(code, e);
            // With fewer than Forms employees the list simply ends at the last of them.
            if (i <= Forms)
                formStaff.append(e);
        }
        // Must come after the constants are inserted, as it reads them back. The month 6 has to
        // agree with June below, whose pay list is calculated with these rates.
        rates = RatesOf(MonthConstants(f, 6, bench::kPayrollYear));
    }
};

// The first call, from main, fills the database; the benchmarks then share it and must leave it
// unchanged.
Year& year()
{
    static Year y;
    return y;
}

// Part 1 of a month that has two: a condition on this part finds one row per employee, while
// PayListOfBothParts finds two.
const RunChoice June{bench::kPayrollYear, 6, 1, std::nullopt};

void PayListOfARun(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(PayList(year().firma(), June, year().rates, year().staff));
}
// Reads the columns and drops them, with no names or rates applied, so the pair's difference
// includes the program's work on the rows. Ordering by Record as well fixes the order if an
// employee had several rows in the part.
void BarePayListOfARun(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select s.\"Sif zaposlenog\", s.\"UkKoef\", s.\"27\", s.\"23\", s.\"24\", s.\"261\", s.\"Sin\", "
            "s.\"Samodoprinos\", s.\"Poro Naknada\", s.\"Bol30 Naknada\", s.\"Bol30_100 Naknada\", s.\"Koef\", "
            "s.\"OsnovicaDoprinosi\", s.\"Bol30_100 PIO\", s.\"Bol30_100 Zdrav\", s.\"Bol30_100 Zapo\", s.\"Bol30 PIO\", "
            "s.\"Bol30 Zdr\", s.\"Bol30 Zapo\", s.\"Poro PIO\", s.\"Poro Zdrav\", s.\"Poro Zapo\" from ObraunStal s "
            "where s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" = :d order by s.\"Sif zaposlenog\", s.\"Record\""),
            {{"g", June.year}, {"m", June.month}, {"d", June.part}}));
}
void PayListOfBothParts(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(PayListBothParts(year().firma(), June.year, June.month, year().rates, year().staff));
}
// Adds the two parts per employee: for 4711, "27" gives 21871.2 twice, 43742.4. The coalesce calls
// matter because a null in an addition makes the whole result null, and sum() would then skip that
// row's other amounts too.
void BarePayListOfBothParts(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select s.\"Sif zaposlenog\", sum(s.\"Samodoprinos\"), sum(s.\"27\"), sum(s.\"23\"), sum(s.\"24\"), "
            "sum(s.\"261\"), sum(s.\"Sin\"), sum(coalesce(s.\"Poro Naknada\", 0) + coalesce(s.\"Bol30 Naknada\", 0) + "
            "coalesce(s.\"Bol30_100 Naknada\", 0)), sum(s.\"OsnovicaDoprinosi\") from ObraunStal s where "
            "s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" <= 2 group by s.\"Sif zaposlenog\" "
            "order by s.\"Sif zaposlenog\""),
            {{"g", June.year}, {"m", June.month}}));
}
void BelowTheMinimum(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(BelowMinimumList(year().firma(), June, year().staff));
}
// Every tenth employee has a "Najniza osnovica" of 40000, the others 25000. Employee 4710 has a
// "MinRad22" of 31200.25 + 210 = 31410.25, less than 40000, and is listed; 4711 with 25000 is not.
// That makes 1,000 persons of 10,000. The nested sums run for the groups being tested and are part
// of what is measured.
void BareBelowTheMinimum(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select s.\"Sif zaposlenog\", sum(s.\"MinRad22\"), s.\"Najniza osnovica\" from ObraunStal s where "
            "s.\"Deo\" <= :d and s.\"Mesec\" = :m and s.\"Godina\" = :g group by s.\"Sif zaposlenog\", "
            "s.\"Najniza osnovica\" having s.\"Najniza osnovica\" > sum(s.\"MinRad22\") and "
            "(select sum(x.\"22\") from ObraunStal x where x.\"Sif zaposlenog\" = s.\"Sif zaposlenog\" and "
            " x.\"Najniza osnovica\" >= (select sum(y.\"22\") from ObraunStal y where "
            " y.\"Sif zaposlenog\" = s.\"Sif zaposlenog\" and y.\"Godina\" = :g and y.\"Mesec\" = :m and "
            " y.\"Deo\" <= :d)) > 0 order by s.\"Sif zaposlenog\""),
            {{"g", June.year}, {"m", June.month}, {"d", June.part}}));
}
void FormOzReads(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ReadMonthSheets(year().firma(), year().formStaff, June.year, June.month, June.part));
}
// One statement first maps the employees to their rows; then three small statements run per
// person, about 6,000 for 2,000 forms. Preparing them falls inside the timed loop, once per
// iteration.
void BareFormOzReads(benchmark::State& st)
{
    db::Database& f = year().firma();
    for (auto _ : st) {
        QHash<QString, qint64> records;
        // Where an employee has several rows in the part, min() settles on the one with the lowest
        // Record.
        bare::Statement map(bare::handleOf(f), QStringLiteral(
            "select \"Sif zaposlenog\", min(\"Record\") from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and "
            "\"Deo\" = :d group by \"Sif zaposlenog\""));
        map.bindNamed({{"g", June.year}, {"m", June.month}, {"d", June.part}});
        // SQLite's text pointer is valid only until the next step, so the code is copied into a
        // QString before the loop goes on.
        while (map.next())
            records.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(map.get(), 0))),
                           sqlite3_column_int64(map.get(), 1));
        // each statement prepared once, as the program's connection keeps its statements
        bare::Statement row(bare::handleOf(f), QStringLiteral("select * from ObraunStal where \"Record\" = :r"));
        // For part 1 there is no earlier part. The sum still returns one row, holding null, so the
        // query is paid for in full.
        bare::Statement earlier(bare::handleOf(f), QStringLiteral(
            "select sum(\"27\") from ObraunStal where \"Sif zaposlenog\" = :s and \"Godina\" = :g and "
            "\"Mesec\" = :m and \"Deo\" < :d"));
        bare::Statement deductions(bare::handleOf(f), QStringLiteral(
            "select \"Opis\", \"Iznos\" from ObraunStalOdb where \"RecGla\" = :r order by \"Record\""));
        qint64 n = 0;
        // Visits the columns of the result rows without converting them. Adding the types to n,
        // which goes to DoNotOptimize, keeps the compiler from dropping the reads. It steps the
        // statement to its end, so the statement is finished before it is bound for the next
        // person.
        const auto drain = [&n](bare::Statement& st) {
            const int cols = sqlite3_column_count(st.get());
            while (st.next())
                for (int c = 0; c < cols; ++c)
                    n += sqlite3_column_type(st.get(), c);
        };
        for (const EmployeeFields& e : year().formStaff) {
            const QString code = e.value(QStringLiteral("Sifra")).toString();
            // A code missing from the map would give 0 here. That does not arise with this data,
            // since each employee has a row for part 1 of June.
            const qint64 r = records.value(code);
            row.bindNamed({{"r", r}});
            drain(row);
            earlier.bindNamed({{"s", code}, {"g", June.year}, {"m", June.month}, {"d", June.part}});
            drain(earlier);
            deductions.bindNamed({{"r", r}});
            drain(deductions);
        }
        benchmark::DoNotOptimize(n);
    }
}

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}
// The sheets are read once and reused, so FormOzToPdf measures building, layout and writing; the
// reads have their own benchmark in FormOzReads.
QList<Sheet>& sheets()
{
    static QList<Sheet> s = ReadMonthSheets(year().firma(), year().formStaff, June.year, June.month, June.part);
    return s;
}
report::Document& document()
{
    static report::Document d = [] {
        // oz owns the report that layOut works on and must outlive that call. The document is kept
        // after oz is gone.
        auto oz = ObrOzBsReport(sheets(), {}, {});
        return report::layOut(*oz->report);
    }();
    return d;
}

// Builds the report and lays it out anew in each iteration, from sheets already read. The pages
// counter shows how much the time covers.
void FormOzToPdf(benchmark::State& st)
{
    for (auto _ : st) {
        auto oz = ObrOzBsReport(sheets(), {}, {});
        const report::Document d = report::layOut(*oz->report);
        report::writePdf(d, dir().filePath(QStringLiteral("oz.pdf")));
        st.counters["pages"] = d.pageCount();
    }
}
// The floor: the same texts at the same places, drawn straight onto the PDF.
void FloorFormOzPdf(benchmark::State& st)
{
    for (auto _ : st)
        bench::DrawTextsToPdf(document(), dir().filePath(QStringLiteral("floor.pdf")));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt reads it; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    // year() fills the database and document() reads the sheets and lays them out, both ahead of
    // the timing. Without these calls the first pair to use them would be charged for the setup.
    year();
    document();
    // A pair names the program's function first and its twin second. This list alone decides what
    // runs, since no benchmark is registered by macro here.
    benchpairs::Run({{"PayListOfARun", PayListOfARun, "BarePayListOfARun", BarePayListOfARun, 1.5},
                     {"PayListOfBothParts", PayListOfBothParts, "BarePayListOfBothParts", BarePayListOfBothParts, 1.5},
                     {"BelowTheMinimum", BelowTheMinimum, "BareBelowTheMinimum", BareBelowTheMinimum, 1.5},
                     {"FormOzReads", FormOzReads, "BareFormOzReads", BareFormOzReads, 1.5},
                     {"FormOzToPdf", FormOzToPdf, "FloorFormOzPdf", FloorFormOzPdf, 3.0}});
    benchmark::Shutdown();
    return 0;
}

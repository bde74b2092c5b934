// The recapitulations and the pay card over a year of 10,000 permanent
// employees in 20 work units x 12 months of payroll rows (RULENDO_BENCH_SIZE
// gives the employees; bench/Pairs.h), every third month paid in two parts:
// the salary recapitulation of a one-run month and of a second part (the
// salary, weighted and earlier-part statements), the contributions for payment
// by work units, the net pay by payment method of a second part per bank and
// work unit and the tax for payment per municipality, each against the same
// sums read with the SQLite C API
// (SQLite's own sum() in place of the exact money_sum); one employee's pay card
// read and laid out (a limit of 50 ms); the pay cards of 1,000 employees laid
// out and written as PDF against the same texts drawn straight onto a
// QPdfWriter.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <QTemporaryDir>
#include <QApplication>
#include "platform/ui/ApplicationInteraction.h"
#include "Pairs.h"
#include "PayrollProgram.h"
#include "PdfFloor.h"
#include "payroll_reports/PayCard.h"
#include "payroll_reports/PaymentRecaps.h"
#include "payroll_reports/Recap.h"
#include "platform/report/Render.h"

namespace {

using namespace payroll_reports;

// A shared size of exactly 100000 is taken as 10000 here; another value passes through unchanged.
// OnePayCard reads employee 04711 and cards() reads codes up to 01000, so a smaller size leaves
// some of those codes without payroll rows and their cards cost less.
const int Employees = benchpairs::Size() == 100000 ? 10000 : int(benchpairs::Size());
constexpr int Cards = 1000;

// The payroll rows are the cross product of employees, months and parts, with part 2 kept where
// the month divides by 3. An employee so gets 12 + 4 = 16 rows, 160,000 for 10,000 employees. The
// two parts of such a month carry the same amounts; apart from Deo they differ in StrVrsta and in
// Int1DeoAkontacija, which is 0 for the first part and 1 for the second. The weighted sums below
// depend on that flag.
struct Year {
    bench::PayrollProgram program;
    db::Database& firma() { return *program.podaci->Firma; }
    // The member program is constructed before this body runs, so firma() can already be used
    // here.
    Year()
    {
        db::Database& f = firma();
        db::inTransaction(f, [&] {
            // The recursive n counts from 1 to :e, and the code and unit follow from the number:
            // employee 4711 gets code 04711 and unit 1 + 4711 % 20 = 12, stored as 012. The
            // five-digit padding must stay the same as in the payroll rows and in the card reads,
            // as the joins and lookups compare codes as text.
            f.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :e) "
                "insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"Sifra radne jedinice\") "
                "select 'stalno zaposlen', printf('%05d', i), 'Ime' || i, 'Prezime' || i, printf('%03d', 1 + i % 20) "
                "from n"),
                {{QStringLiteral("e"), Employees}});
            // Every employee's month, in two parts in every third month: the
            // first part an advance (to the middle of the month), the second
            // calculated to the month end.
            f.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :e), "
                "m(k) as (select 1 union all select k + 1 from m where k < 12), "
                "p(d) as (select 1 union all select 2) "
                "insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", \"StrVrsta\", "
                "\"Int1DeoAkontacija\", \"1s\", \"11s\", \"8\", \"8B\", \"8SO\", \"ZarKorB\", \"ZarKorSO\", \"12\", "
                "\"12B\", \"12SO\", \"19\", \"19B\", \"18a\", \"MinRad22\", \"OsnovicaDoprinosi\", "
                "\"OsnovicaDoprinosiB\", \"OsnovicaDoprinosiSO\", \"OsnovicaPorez\", \"OsnovicaPorezB\", "
                "\"OsnovicaPorezSO\", \"KorOsn\", \"KorOsnB\", \"Osn\", \"23\", \"Budzet_Porez_cur\", "
                "\"Sopst_Porez_cur\", \"PIO\", \"PIO_B\", \"PIO_SO\", \"Zdrav\", \"Zdrav_B\", \"Zdrav_SO\", \"Zapo\", "
                "\"Zapo_B\", \"Zapo_SO\", \"DblPIO_BPosl\", \"DblPIO_SPosl\", \"DblZapo_BPosl\", \"DblZapo_SPosl\", "
                "\"DblPIOPosl\", \"25\", \"27\", \"261\", \"Sin\", \"Samodoprinos\", \"7a\") "
                "select printf('%05d', i), :g, k, d, case when k % 3 = 0 then '2' else '1' end, "
                "case when k % 3 = 0 and d = 1 then 'Akontacija' else 'Obracun zarada' end, "
                "case when k % 3 = 0 and d = 1 then 0 else 1 end, 176, 168, 30000 + i % 900, 27000 + i % 900, 3000, "
                "27000 + i % 900, 3000, 1200.5, 1080.45, 120.05, 800, 800, 0, 31200.25 + i % 900, 31200.25 + i % 900, "
                "28080.2 + i % 900, 3120.05, 29060.2, 26154.18, 2906.02, 0, 0, 31200.25, 1406.02, 1265.42, 140.6, "
                "4068.43, 3661.59, 406.84, 1496.6, 1346.94, 149.66, 217.95, 196.16, 21.79, 2906.02, 290.6, 0, 0, "
                "3196.62, 24011.25, 21871.2 + i % 7, 100, 250.5, 0, 10 from n, m, p where d = 1 or k % 3 = 0"),
                {{QStringLiteral("e"), Employees}, {QStringLiteral("g"), bench::kPayrollYear}});
        });
        // five banks, thirty municipalities; the stored nets of both sources
        f.exec(QStringLiteral("update Zaposleni set \"Sifra banke\" = printf('%03d', 1 + cast(\"Sifra\" as integer) % 5), "
                              "\"Nacin isplate\" = 'preko tekuceg racuna', "
                              "\"Sifra opstine\" = printf('%03d', 1 + cast(\"Sifra\" as integer) % 30)"));
        // The two nets must add up to "27", so a fixed 2100 goes to one and the rest to the other.
        // For employee 4711, 4711 % 7 is 0, "27" is 21871.2 and the nets are 19771.2 and 2100. It
        // has to follow the insert, since it reads the stored "27".
        f.exec(QStringLiteral("update ObraunStal set \"Budzet_Neto_cur\" = \"27\" - 2100, \"Sopst_Neto_cur\" = 2100"));
        // Gathers the statistics SQLite's planner uses to choose indexes and join order. It comes
        // after the last change of the rows so that it describes the data the benchmarks read;
        // both sides of a pair query this same database.
        f.exec(QStringLiteral("analyze"));
    }
};

// Built at the first call, which main makes once QApplication and the widget services exist and
// before a benchmark is timed. Later calls return the same database, so the benchmarks must only
// read it: a change made by one would alter the rows the others measure.
Year& year()
{
    static Year y;
    return y;
}

// The st given has to agree with the St stored for the month: 2 where the month divides by 3,
// otherwise 1. Hence runOf(5, 1, 1) for May and runOf(6, 2, 2) for the second part of June.
RecapRun runOf(int month, int part, int st)
{
    RecapRun r;
    r.year = bench::kPayrollYear;
    r.month = month;
    r.part = part;
    r.st = st;
    r.monthName = QStringLiteral("jun");
    r.title = QStringLiteral("Rekapitulacija zarada");
    return r;
}

// The bare sums of a recapitulation: the same columns, summed with SQLite's sum().
QString bareSums(bool weighted)
{
    // The weight turns the flag into a sign: 1 gives 2 * 1 - 1 = 1 and 0 gives -1, so a month's
    // advance is subtracted from its second part. In June an employee's 8SO of 3000 stands in both
    // parts and comes to 3000 - 3000 = 0. A zero weighted sum is therefore the expected result on
    // this data.
    const QString w = weighted ? QStringLiteral(" * (2 * \"Int1DeoAkontacija\" - 1)") : QString();
    QStringList sums;
    // Appends three sums for a pair of amounts: both together, the first alone, the second alone.
    // The inner parentheses are needed because an argument may itself be a chain of additions, as
    // for the "9" columns, and the weight must multiply the whole chain and not its last term.
    const auto both = [&](const QString& so, const QString& b, bool weigh = true) {
        const QString f = weigh ? w : QString();
        sums << QStringLiteral("sum((%1 + %2)%3)").arg(so, b, f) << QStringLiteral("sum((%1)%2)").arg(so, f)
             << QStringLiteral("sum((%1)%2)").arg(b, f);
    };
    // The double quotes make SQLite read the text as a column name; a bare 27 or 25 would be the
    // number itself.
    const auto q = [](const char* c) { return QStringLiteral("\"%1\"").arg(QString::fromLatin1(c)); };
    both(q("8SO"), q("8B"));
    both(q("ZarKorSO"), q("ZarKorB"));
    both(QStringLiteral("\"9SO\"+\"9aSO\"+\"9bSO\"+\"9cSO\""), QStringLiteral("\"9B\"+\"9aB\"+\"9bB\"+\"9cB\""));
    // A stem stands for two columns, so 10 gives "10SO" and "10B" and adds three sums.
    for (const char* x : {"10", "10a", "Staresinstvo", "PrekoNorme", "11", "12", "14", "152", "17", "GOKor", "18",
                          "DrzVerKor", "19", "Bol30Kor", "20", "POKor"})
        both(QStringLiteral("\"%1SO\"").arg(QString::fromLatin1(x)), QStringLiteral("\"%1B\"").arg(QString::fromLatin1(x)));
    both(q("15SO"), q("15B"));
    both(q("Sopst_Porez_cur"), q("Budzet_Porez_cur"));
    both(q("PIO_SO"), q("PIO_B"));
    // These sums and the DblZapo ones are left out of the weighted statement. The plain statement
    // has 26 such triples and 19 single sums, 97 in all; the weighted one has 24 triples and 91
    // sums.
    if (!weighted)
        both(q("DblPIO_SPosl"), q("DblPIO_BPosl"), false);
    both(q("Zapo_SO"), q("Zapo_B"));
    if (!weighted)
        both(q("DblZapo_SPosl"), q("DblZapo_BPosl"), false);
    both(q("Zdrav_SO"), q("Zdrav_B"));
    for (const char* c : {"OsnovicaPorez", "OsnovicaDoprinosi", "KorOsn", "OsnovicaPorezSO", "OsnovicaPorezB",
                          "OsnovicaDoprinosiSO", "OsnovicaDoprinosiB", "KorOsnSO", "KorOsnB", "Osn"})
        sums << QStringLiteral("sum(%1%2)").arg(q(c), w);
    // These stay unweighted in both statements. Over June without a part condition they add the
    // two parts: for employee 4711, "27" comes to 21871.2 + 21871.2 = 43742.4.
    for (const char* c : {"Sin", "261", "Samodoprinos", "131_Zdrav", "MinRad22", "25", "27"})
        sums << QStringLiteral("sum(%1)").arg(q(c));
    // Splits Samodoprinos into the share contained in it at "7a" percent and the remainder. The
    // cast cuts the fraction off row by row, before summing: 115.5 at 10 percent gives 1155 / 110
    // = 10.5, cut to 10, and leaves 105.5. Taking the second as the difference keeps the two equal
    // to the column's total.
    sums << QStringLiteral("sum(cast(\"Samodoprinos\" * \"7a\" / (100 + \"7a\") as integer))")
         << QStringLiteral("sum(\"Samodoprinos\" - cast(\"Samodoprinos\" * \"7a\" / (100 + \"7a\") as integer))");
    // The text ends in a space so that a caller can append its where clause directly.
    return QStringLiteral("select ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" from ObraunStal ");
}

// May has a single part, so this run covers one row per employee.
void RecapOfAMonth(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ComputeRecap(year().firma(), runOf(5, 1, 1)));
}
void BareRecapOfAMonth(benchmark::State& st)
{
    // The statement text is put together before the loop, which keeps the string work out of the
    // measured time.
    const QString plain = bareSums(false) + QStringLiteral("where \"Mesec\" = :m and \"Godina\" = :g and \"Deo\" = :d");
    for (auto _ : st) {
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), plain, {{"m", 5}, {"g", bench::kPayrollYear}, {"d", 1}}));
        // Counts the rows of earlier parts. Part 1 has none, so the answer is 0, but the query
        // still belongs to the twin's cost.
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select count(*) from ObraunStal where \"Mesec\" = :m and \"Godina\" = :g and \"Deo\" < :d"),
            {{"m", 5}, {"g", bench::kPayrollYear}, {"d", 1}}));
    }
}
// June is paid in two parts, and the run is for the second, with an earlier part to take into
// account.
void RecapOfASecondPart(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ComputeRecap(year().firma(), runOf(6, 2, 2)));
}
void BareRecapOfASecondPart(benchmark::State& st)
{
    const QString plain = bareSums(false) + QStringLiteral("where \"Mesec\" = :m and \"Godina\" = :g and \"Deo\" = :d");
    // Without a condition on Deo this reads both parts of the month, and the weight subtracts the
    // advance. Adding the part here would leave nothing to subtract.
    const QString weighted = bareSums(true) + QStringLiteral("where \"Mesec\" = :m and \"Godina\" = :g");
    for (auto _ : st) {
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), plain, {{"m", 6}, {"g", bench::kPayrollYear}, {"d", 2}}));
        // Here the count finds the advance, one row per employee.
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select count(*) from ObraunStal where \"Mesec\" = :m and \"Godina\" = :g and \"Deo\" < :d"),
            {{"m", 6}, {"g", bench::kPayrollYear}, {"d", 2}}));
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), weighted, {{"m", 6}, {"g", bench::kPayrollYear}}));
    }
}
void ContributionsByUnits(benchmark::State& st)
{
    ContributionRun r;
    r.year = bench::kPayrollYear;
    r.month = 6;
    r.part = 2;
    r.byUnits = true;
    for (auto _ : st)
        benchmark::DoNotOptimize(ComputeContributions(year().firma(), r, {}));
}
// The left join would keep a payroll row whose employee is missing, under a null unit. In this
// data codes match throughout, and the result is 20 groups, units 001 to 020.
void BareContributionsByUnits(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select z.\"Sifra radne jedinice\", sum(s.\"PIO_B\"), sum(s.\"Zdrav_B\"), sum(s.\"Zapo_B\"), "
            "sum(s.\"DblPIO_BPosl\"), sum(s.\"DblZapo_BPosl\") from ObraunStal s left join Zaposleni z on "
            "s.\"Sif zaposlenog\" = z.\"Sifra\" where s.\"Mesec\" = :m and s.\"Godina\" = :g and s.\"Deo\" = :d "
            "group by z.\"Sifra radne jedinice\" order by z.\"Sifra radne jedinice\""),
            {{"m", 6}, {"g", bench::kPayrollYear}, {"d", 2}}));
}

PaymentRun paymentRun(int month, int part, int st)
{
    PaymentRun r;
    r.year = bench::kPayrollYear;
    r.month = month;
    r.part = part;
    r.st = st;
    return r;
}
void NetByBankAndUnit(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(
            NetByPaymentMethod(year().firma(), paymentRun(6, 2, 2), PaymentGrouping::BankAndUnit, false, {}));
}
void BareNetByBankAndUnit(benchmark::State& st)
{
    for (auto _ : st) {
        // Asks whether the run has a nonzero "7a" total. The coalesce makes a run without rows
        // answer 0 instead of null; with the stored 10 the answer is 1.
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select coalesce(sum(\"7a\"), 0) <> 0 from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and \"Deo\" = :d"),
            {{"m", 6}, {"g", bench::kPayrollYear}, {"d", 2}}));
        // Reads both parts of June, the flag giving the sign as in bareSums. Bank and unit both
        // derive from the employee number, and 5 divides 20, so a unit falls wholly in one bank:
        // there are 20 groups, not 100. Unit 012, for one, is always paid through bank 002.
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select z.\"Sifra radne jedinice\", r.\"Naziv\", z.\"Sifra banke\", z.\"Nacin isplate\", "
            "sum(s.\"Budzet_Neto_cur\" * ((2 * s.\"Int1DeoAkontacija\") - 1)) from ObraunStal s join Zaposleni z on "
            "s.\"Sif zaposlenog\" = z.\"Sifra\" left join RadJed r on r.\"Sifra\" = z.\"Sifra radne jedinice\" "
            "where z.\"Status\" = 'stalno zaposlen' and s.\"Mesec\" = :m and s.\"Godina\" = :g "
            "group by 1, 2, 3, 4 order by 1, 4, 3"),
            {{"m", 6}, {"g", bench::kPayrollYear}}));
    }
}
void TaxByMunicipalities(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(TaxByMunicipality(year().firma(), paymentRun(5, 1, 1), PaymentGrouping::Whole, false, {}));
}
// May has no advance, so the sum needs no weight and the part is given in the condition. The codes
// 1 + number % 30 make thirty groups; employee 4711 falls in 002.
void BareTaxByMunicipalities(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().firma(), QStringLiteral(
            "select z.\"Sifra opstine\", sum(s.\"Budzet_Porez_cur\") from ObraunStal s join Zaposleni z on "
            "s.\"Sif zaposlenog\" = z.\"Sifra\" left join RadJed r on r.\"Sifra\" = z.\"Sifra radne jedinice\" "
            "where z.\"Status\" = 'stalno zaposlen' and s.\"Mesec\" = :m and s.\"Godina\" = :g and s.\"Deo\" = :d "
            "group by 1 order by 1"),
            {{"m", 5}, {"g", bench::kPayrollYear}, {"d", 1}}));
}

// One card: the employee's rows read, the five reports laid out.
void OnePayCard(benchmark::State& st)
{
    for (auto _ : st) {
        // The card is held in a variable because all() hands out plain pointers to its reports,
        // which must stay alive until layOut has finished. Its code has five digits, as stored.
        const auto card = PayCardLayout(ReadPayCard(year().firma(), bench::kPayrollYear, QStringLiteral("04711")), {},
                                        QStringLiteral("Novcani karton radnika"), QStringLiteral("Ime4711 Prezime4711"));
        benchmark::DoNotOptimize(report::layOut(card->all()));
    }
}

// One temporary directory serves both PDF benchmarks and is removed with its files at exit. Their
// file names differ, and repeated iterations write the same file again.
QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}
// Reads the cards once and keeps them, so that PayCardsToPdf measures layout and writing but not
// the database reads. main reaches this through document() before the timing starts.
std::vector<std::vector<PayCardLine>>& cards()
{
    static std::vector<std::vector<PayCardLine>> c = [] {
        std::vector<std::vector<PayCardLine>> all;
        for (int i = 1; i <= Cards; ++i)
            all.push_back(ReadPayCard(year().firma(), bench::kPayrollYear, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))));
        return all;
    }();
    return c;
}
report::Document layOutCards()
{
    // reports owns the cards while all holds pointers to the reports inside them, so reports must
    // live until layOut returns. Growth of the vector moves the owning pointers, not the cards,
    // and leaves the collected pointers valid.
    std::vector<std::unique_ptr<PayCardReport>> reports;
    std::vector<report::Report*> all;
    for (const auto& c : cards()) {
        reports.push_back(PayCardLayout(c, {}, QStringLiteral("Novcani karton radnika"), QStringLiteral("Ime Prezime")));
        for (report::Report* r : reports.back()->all())
            all.push_back(r);
    }
    // The cards go into a single document. It is used after the reports above are destroyed, so it
    // must not refer back to them.
    return report::layOut(all);
}
// Laid out once for the floor, which is then charged for drawing alone, while PayCardsToPdf
// repeats the layout in its iterations.
report::Document& document()
{
    static report::Document d = layOutCards();
    return d;
}
void PayCardsToPdf(benchmark::State& st)
{
    for (auto _ : st) {
        const report::Document d = layOutCards();
        report::writePdf(d, dir().filePath(QStringLiteral("cards.pdf")));
        st.counters["pages"] = d.pageCount();
    }
}
void FloorPayCardsPdf(benchmark::State& st)
{
    for (auto _ : st)
        bench::DrawTextsToPdf(document(), dir().filePath(QStringLiteral("floor.pdf")));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first.
    // With offscreen the program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();
    benchmark::Initialize(&argc, argv);
    // Both calls are for their side effect: they fill the database, read the cards and lay them
    // out now. Otherwise the first benchmark to need them would carry that cost in its time.
    year();
    document();
    // Nothing is registered with the BENCHMARK macro here, so a new benchmark has to be added to
    // these lists to run. OnePayCard has no twin and stands in the second list, its 0.05 being the
    // 50 ms limit in seconds.
    benchpairs::Run({{"RecapOfAMonth", RecapOfAMonth, "BareRecapOfAMonth", BareRecapOfAMonth, 1.5},
                     {"RecapOfASecondPart", RecapOfASecondPart, "BareRecapOfASecondPart", BareRecapOfASecondPart, 1.5},
                     {"ContributionsByUnits", ContributionsByUnits, "BareContributionsByUnits", BareContributionsByUnits, 1.5},
                     {"NetByBankAndUnit", NetByBankAndUnit, "BareNetByBankAndUnit", BareNetByBankAndUnit, 1.5},
                     {"TaxByMunicipalities", TaxByMunicipalities, "BareTaxByMunicipalities", BareTaxByMunicipalities, 1.5},
                     {"PayCardsToPdf", PayCardsToPdf, "FloorPayCardsPdf", FloorPayCardsPdf, 3.0}},
                    {{"OnePayCard", OnePayCard, 0.05, 1, benchmark::kMillisecond, 0}});
    benchmark::Shutdown();
    return 0;
}

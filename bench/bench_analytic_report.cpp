// The analytic report over a year of 1,000,000 journal lines, 200,000 of them
// on 500 projects of one kind: the sums per analytic and account and per
// account, each against the bare SQL aggregate in the same run, and the line
// report of the kind (200,000 lines) laid out and written to a workbook, and
// the line report of one project laid out.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "LedgerProgram.h"
#include "LedgerYear.h"
#include "OffscreenMain.h"
#include "ledger/AnalyticReport.h"
#include "platform/workbook/Workbook.h"

namespace {

// With 200,000 lines on 500 projects, a project has 400 lines on average, which is about what the
// report of one project has to lay out.
constexpr int Lines = 1000000;
constexpr int Headers = 20000;
constexpr int Projects = 500;

struct Year {
    LedgerProgram program;
    Year()
    {
        // Every fifth line on a project of kind 012X3.
        benchyear::ProjectYear(program.godina(), *program.podaci->Firma, Lines, Headers, Projects, QStringLiteral("%03d"),
                               5, benchyear::anyAccount(), QStringLiteral("Finansijska"));
    }
};

// The year is filled on the first call and then shared, so the benchmarks here only read it; one
// that changed a row would change what the later ones measure.
Year& year()
{
    static Year y;
    return y;
}

// Only the mode and zbirno differ between the benchmarks. The kind and the period stand again as
// literals in the bare statements, there as Datum >= '2024-01-01' and Datum < '2025-01-01', so a
// change here has to be made there too or the pairs stop reading the same lines.
ledger::AnalyticReportParams params(ledger::AnalyticMode mode, bool zbirno)
{
    ledger::AnalyticReportParams p;
    p.kind = {QStringLiteral("012X3"), QStringLiteral("Projekti"), {}, {}};
    p.mode = mode;
    p.zbirno = zbirno;
    // Three digits, because Year writes its project codes with "%03d"; a code such as "0007" would
    // match no project of this year.
    p.analytic = QStringLiteral("007");
    p.from = QDate(2024, 1, 1);
    p.to = QDate(2025, 1, 1);
    return p;
}

QList<ledger::AnalIzvRow> run(const ledger::AnalyticReportParams& p)
{
    LedgerProgram& pr = year().program;
    return ledger::AnalIzvAutori(pr.godina(), pr.podaci->Firma, pr.podaci->Stalni, p);
}

void PerAnalytic(benchmark::State& st)
{
    const auto p = params(ledger::AnalyticMode::All, true);
    for (auto _ : st)
        st.counters["rows"] = double(run(p).size());
}
void BarePerAnalytic(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().program.godina(), QStringLiteral(
            "select s.SifProj, s.\"Sifra konta\", sum(s.Dug), sum(s.Potrazivanje) from finstavke s "
            "join finglava g on g.Record = s.RecGla where g.Datum >= '2024-01-01' and g.Datum < '2025-01-01' "
            "and s.SifVrstaAnalitike = '012X3' group by 1, 2")));
}
void PerAccount(benchmark::State& st)
{
    const auto p = params(ledger::AnalyticMode::PerAccount, true);
    for (auto _ : st)
        st.counters["rows"] = double(run(p).size());
}
void BarePerAccount(benchmark::State& st)
{
    // The unary plus before the column in the group by leaves its value alone but keeps SQLite
    // from using an index on it for the grouping.
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().program.godina(), QStringLiteral(
            "select s.\"Sifra konta\", sum(s.Dug), sum(s.Potrazivanje) from finstavke s "
            "join finglava g on g.Record = s.RecGla where g.Datum >= '2024-01-01' and g.Datum < '2025-01-01' "
            "and s.SifVrstaAnalitike = '012X3' group by +s.\"Sifra konta\"")));   // its best plan, as the report's
}
void AllLinesOfTheKind(benchmark::State& st)
{
    const auto p = params(ledger::AnalyticMode::All, false);
    for (auto _ : st)
        st.counters["rows"] = double(run(p).size());
}
void AllLinesOfTheKindLaidOut(benchmark::State& st)
{
    const auto p = params(ledger::AnalyticMode::All, false);
    // The rows are read again inside the loop, so the time covers the query, the building of the
    // report and its layout, not the layout alone.
    for (auto _ : st) {
        ledger::LedgerReport lr = ledger::AnalIzvReport(run(p), ledger::AnalyticLayout::Lines, {}, {});
        st.counters["pages"] = lr.layOut().pageCount();
    }
}
void AllLinesOfTheKindToWorkbook(benchmark::State& st)
{
    QTemporaryDir out;
    // Read once before the loop, unlike in the laid-out reports, so only filling and saving the
    // workbook is timed.
    const auto rows = run(params(ledger::AnalyticMode::All, false));
    for (auto _ : st) {
        workbook::Workbook wb;
        ledger::FillAnalyticWorkbook(wb, rows, ledger::AnalyticLayout::Lines, {}, {});
        wb.save(out.filePath(QStringLiteral("analiticki.xlsx")));
    }
}
void OneProjectLaidOut(benchmark::State& st)
{
    const auto p = params(ledger::AnalyticMode::One, false);
    for (auto _ : st) {
        ledger::LedgerReport lr = ledger::AnalIzvReport(run(p), ledger::AnalyticLayout::Lines, {}, {});
        st.counters["pages"] = lr.layOut().pageCount();
    }
}

} // namespace

BENCHMARK(PerAnalytic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BarePerAnalytic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PerAccount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BarePerAccount)->Unit(benchmark::kMillisecond)->Iterations(3);
// The three benchmarks over all 200,000 lines of the kind run once, the others three times; a
// fixed count also stops the library from repeating a run until its minimum time is reached.
BENCHMARK(AllLinesOfTheKind)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AllLinesOfTheKindLaidOut)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AllLinesOfTheKindToWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OneProjectLaidOut)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] { year(); });
}

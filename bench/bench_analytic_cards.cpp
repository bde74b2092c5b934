// The ledger cards with analytics over a year of 1,000,000 journal lines: the
// busiest account 241111 has 100,000 lines on 2,000 projects of one kind. The
// account list read again (as its opener does) against the bare aggregate, the
// analytics of the busiest account listed with their names, copied for the
// search by name, a move onto it by code and by name, the card of one project and the card summed per project
// laid out, the sums against the bare aggregate.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <QApplication>
#include "LedgerProgram.h"
#include "LedgerYear.h"
#include "OffscreenMain.h"
#include "ledger/Analytics.h"
#include "ledger/BalanceQueries.h"
#include "ledger/CardDatasets.h"
#include "ledger/IzvFinF.h"
#include "platform/db/Dataset.h"

namespace {

constexpr int Lines = 1000000;
constexpr int Headers = 20000;
constexpr int Projects = 2000;

struct Year {
    LedgerProgram program;
    Year()
    {
        // Every tenth line on 241111, each on a project of kind 012X3.
        benchyear::ProjectYear(program.godina(), *program.podaci->Firma, Lines, Headers, Projects, QStringLiteral("%04d"),
                               10, benchyear::busiestEveryTenth(), QStringLiteral("Ostale analitike"));
    }
};

Year& year()
{
    static Year y;
    return y;
}

ledger::TKarticeDM& dm() { return *ledger::KarticeDM(); }

void toBusiest()
{
    year();
    dm().IzvKarGlKnji->locate(QStringLiteral("Konto"), QStringLiteral("241111"));
    QApplication::processEvents();
}

void AccountList(benchmark::State& st)
{
    year();
    for (auto _ : st) {
        dm().IzvKarGlKnji->close();
        dm().IzvKarGlKnji->open();
        st.counters["accounts"] = dm().IzvKarGlKnji->recordCount();
    }
}
void BareAccountList(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().program.godina(), QStringLiteral(
            "select \"Sifra konta\" from finstavke where Dug <> 0 or Potrazivanje <> 0 group by 1")));
}
// The analytics of the busiest account with their names, as its grid reads them.
void AnalyticsOfTheBusiestAccount(benchmark::State& st)
{
    toBusiest();
    db::Dataset& k = *dm().KarAna;
    const int f = k.fieldByName(QStringLiteral("opis1")).index();
    for (auto _ : st) {
        k.close();
        k.open();
        for (int r = 0; r < k.recordCount(); ++r)
            benchmark::DoNotOptimize(k.rowValue(r, f));
        st.counters["analytics"] = k.recordCount();
    }
}
void BareAnalyticsOfTheBusiestAccount(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().program.godina(), QStringLiteral(
            "select SifProj, SifVrstaAnalitike from finstavke where \"Sifra konta\" = '241111' "
            "and SifProj is not null group by 1, 2")));
}
void CopyForTheSearchByName(benchmark::State& st)
{
    toBusiest();
    for (auto _ : st) {
        dm().FillKarAnaMem();
        st.counters["rows"] = dm().KarAnaMem->recordCount();
    }
}
// A move of the account list onto the busiest account, by code and by name.
void MoveToTheBusiestAccount(benchmark::State& st)
{
    year();
    dm().KarAnaMem->setTag(int(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        dm().IzvKarGlKnji->first();
        QApplication::processEvents();
        st.ResumeTiming();
        toBusiest();
        st.counters["copied"] = dm().KarAnaMem->recordCount();
    }
    dm().KarAnaMem->setTag(0);
}
void CardOfOneProjectLaidOut(benchmark::State& st)
{
    year();
    for (auto _ : st) {
        const ledger::Card card{QStringLiteral("241111"), QStringLiteral("241111 Konto"),
                                ledger::KarGlKnjiAnalytic(year().program.godina(), QStringLiteral("241111"),
                                                          QStringLiteral("0007"), QStringLiteral("012X3"),
                                                          QDate(2024, 1, 1), QDate(2024, 12, 31))};
        ledger::LedgerReport lr = ledger::KarGlKnjigeReport({card}, {}, {});
        st.counters["lines"] = card.lines.size();
        st.counters["pages"] = lr.layOut().pageCount();
    }
}
void SummedCardLaidOut(benchmark::State& st)
{
    year();
    for (auto _ : st) {
        const auto rows = ledger::KarGlKnjiSum(year().program.godina(), QStringLiteral("241111"), QDate(2024, 1, 1),
                                               QDate(2024, 12, 31), [](ledger::AnalyticSum& a) {
                                                   a.nazivAnalitike = ledger::LookupAnalyticName({}, {}, true, a.sifProj);
                                               });
        ledger::LedgerReport lr = ledger::KarGlKnjigeSumReport(QStringLiteral("241111 Konto"), rows, {}, {});
        st.counters["rows"] = rows.size();
        st.counters["pages"] = lr.layOut().pageCount();
    }
}
void Sums(benchmark::State& st)
{
    year();
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::KarGlKnjiSum(year().program.godina(), QStringLiteral("241111"),
                                                      QDate(2024, 1, 1), QDate(2024, 12, 31)));
}
void BareSums(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().program.godina(), QStringLiteral(
            "select s.SifVrstaAnalitike, s.SifProj, sum(s.Dug), sum(s.Potrazivanje) from finstavke s "
            "join finglava d on d.Record = s.RecGla where s.\"Sifra konta\" = '241111' and s.SifProj is not null "
            "and d.Datum >= '2024-01-01' and d.Datum <= '2024-12-31' group by 1, 2")));
}

} // namespace

BENCHMARK(AccountList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareAccountList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AnalyticsOfTheBusiestAccount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareAnalyticsOfTheBusiestAccount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MoveToTheBusiestAccount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyForTheSearchByName)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CardOfOneProjectLaidOut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SummedCardLaidOut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sums)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSums)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] { year(); });
}

// The journal window's data over a year of RULENDO_BENCH_SIZE journal lines
// (100k, 1m or 3m; bench/Pairs.h) in entries of 20 lines: opening the entries at
// the last one, moving to the first, filtering to one entry number and to one
// account, the totals of an entry and the list of unbalanced entries. Each action
// is held to its limit in elapsed time (0.1 s up to 1m lines, 0.3 s at 3m), as
// the accountant waits for it; the totals and the list stand beside their bare
// twins, the same statement over the kept sums run bare (the floor: one read of
// what the window shows).
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "bench/LedgerProgram.h"
#include "bench/Pairs.h"
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QTemporaryDir>
#include "ledger/FinDM.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {

constexpr int LinesPerEntry = 20;
const int Entries = int(qMax(1LL, benchpairs::Size() / LinesPerEntry));

struct Program : LedgerProgram {
    Program()
    {
        db::Database& g = *podaci->Godina;
        db::inTransaction(g, [&] {
            g.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :e) "
                                  "INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                                  "SELECT i, date('2024-01-01', '+' || (i % 360) || ' days'), i, i, '001' FROM n"),
                   {{QStringLiteral("e"), Entries}});
            // Every entry balanced but one in a hundred, which is off by 0,01.
            g.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :l - 1) "
                                  "INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\") "
                                  "SELECT i / :per + 1, '4111' || (i % 50), "
                                  "CASE WHEN i % 2 = 0 THEN (i % 997) + 0.25 ELSE 0 END, "
                                  "CASE WHEN i % 2 = 1 THEN ((i - 1) % 997) + 0.25 + "
                                  "CASE WHEN (i / :per) % 100 = 0 AND i % :per = 1 THEN 0.01 ELSE 0 END ELSE 0 END, 1 FROM n"),
                   {{QStringLiteral("l"), Entries * LinesPerEntry}, {QStringLiteral("per"), LinesPerEntry}});
        });
        ledger::FinDM()->FinDokum->close();
        ledger::FinDM()->FinDokum->open();
    }
};

std::unique_ptr<Program> g_program;
Program& program()
{
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}
ledger::TFinDM& dm()
{
    program();
    return *ledger::FinDM();
}

void BM_OpenAtLastEntry(benchmark::State& state)
{
    db::Query& h = *dm().FinDokum;
    for (auto _ : state) {
        h.close();
        dm().invalidateTotals();
        h.open();
        h.last();
        benchmark::DoNotOptimize(h[QStringLiteral("Razlika")].asCurrency());
        benchmark::DoNotOptimize(dm().FinStavke->recordCount());
    }
}

void BM_LastToFirst(benchmark::State& state)
{
    db::Query& h = *dm().FinDokum;
    for (auto _ : state) {
        h.last();
        h.first();
        benchmark::DoNotOptimize(h[QStringLiteral("Razlika")].asCurrency());
    }
}

void BM_FilterToOneEntryNumber(benchmark::State& state)
{
    db::Query& h = *dm().FinDokum;
    int n = 1;
    for (auto _ : state) {
        h.setFilter(QStringLiteral("[Broj knjizenja]=:n"), {{QStringLiteral("n"), (n++ * 7919) % Entries + 1}});
        h.setFiltered(true);
        benchmark::DoNotOptimize(h[QStringLiteral("Razlika")].asCurrency());
    }
    h.setFilter(QString());
    h.setFiltered(false);
}

void BM_FilterLinesToOneAccount(benchmark::State& state)
{
    db::Table& s = *dm().FinStavke;
    dm().FinDokum->first();
    for (auto _ : state) {
        s.setFilter(QStringLiteral("[Sifra konta]=:k"), {{QStringLiteral("k"), QStringLiteral("41117")}});
        s.setFiltered(true);
        benchmark::DoNotOptimize(s.recordCount());
        s.setFilter(QString());
        s.setFiltered(false);
    }
}

void BM_EntryTotals(benchmark::State& state)
{
    qint64 r = 1;
    for (auto _ : state) {
        dm().invalidateTotals(r);
        benchmark::DoNotOptimize(dm().totals(r).dug);
        r = r % Entries + 1;
    }
}

void BM_EntryTotalsBare(benchmark::State& state)
{
    db::Database& g = *program().podaci->Godina;
    qint64 r = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare::selectAll(g, QStringLiteral("SELECT sum(\"Dug\" * \"Kurs\"), sum(\"Potrazivanje\" * \"Kurs\") "
                                                         "FROM finstavke WHERE \"RecGla\" = :r"),
                                          {{QStringLiteral("r"), r}}));
        r = r % Entries + 1;
    }
}

// The journal window's list: the sums each entry keeps of its lines.
const char kUnbalanced[] =
    "where cast(coalesce(fg.\"SumDug4\", 0) - coalesce(fg.\"SumPot4\", 0) as integer) / 100 <> 0";

void BM_UnbalancedEntries(benchmark::State& state)
{
    db::Query& h = *dm().FinDokum;
    for (auto _ : state) {
        h.setSqlLine(1, QString::fromLatin1(kUnbalanced));
        h.open();
        benchmark::DoNotOptimize(h.recordCount());
    }
    h.setSqlLine(1, QString());
    h.open();
}

// The bare floor: the same kept sums counted by one statement.
void BM_UnbalancedEntriesBare(benchmark::State& state)
{
    db::Database& g = *program().podaci->Godina;
    for (auto _ : state)
        benchmark::DoNotOptimize(bare::selectAll(g, QStringLiteral("select count(*) from FinGlava fg ") +
                                          QString::fromLatin1(kUnbalanced)));
}

// What the list cost when it grouped every line of the year at each opening.
void BM_UnbalancedEntriesByGroupingTheLines(benchmark::State& state)
{
    db::Database& g = *program().podaci->Godina;
    for (auto _ : state)
        benchmark::DoNotOptimize(bare::selectAll(g, QStringLiteral(
            "select count(*) from FinGlava fg where fg.\"Record\" in (select s.\"RecGla\" from finstavke s group by "
            "s.\"RecGla\" having cast(round((money_sum(s.\"Dug\") - money_sum(s.\"Potrazivanje\")) * 10000) as integer) "
            "/ 100 <> 0)")));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    program();
    const double limit = benchpairs::Size() >= 3000000 ? 0.3 : 0.1;
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    benchpairs::Run({{"BM_EntryTotals", BM_EntryTotals, "BM_EntryTotalsBare", BM_EntryTotalsBare, 0, 200, kMicrosecond},
                     {"BM_UnbalancedEntries", BM_UnbalancedEntries, "BM_UnbalancedEntriesBare", BM_UnbalancedEntriesBare, 0}},
                    {{"BM_OpenAtLastEntry", BM_OpenAtLastEntry, limit},
                     {"BM_LastToFirst", BM_LastToFirst, limit},
                     {"BM_FilterToOneEntryNumber", BM_FilterToOneEntryNumber, limit},
                     {"BM_FilterLinesToOneAccount", BM_FilterLinesToOneAccount, limit},
                     {"BM_UnbalancedEntries", BM_UnbalancedEntries, limit, 1, kMillisecond, -1},
                     {"BM_UnbalancedEntriesByGroupingTheLines", BM_UnbalancedEntriesByGroupingTheLines, 0, 1, kMillisecond, 1}});
    g_program.reset();
    benchmark::Shutdown();
    return 0;
}

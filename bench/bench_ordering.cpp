// Name order by the Serbian alphabet against character-code order, and the exact
// money sum against SQLite's sum(), on the same data in the same run.
#include <benchmark/benchmark.h>
#include <random>
#include <QTemporaryDir>
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"

namespace {

// Read once at start-up. An unset variable gives 100,000; one set to text that is not a number
// gives 0, which leaves Imena empty. The same figure is the insert count and the item count of the
// reports.
const int Rows = qEnvironmentVariableIsSet("RULENDO_BENCH_ROWS") ? qEnvironmentVariableIntValue("RULENDO_BENCH_ROWS") : 100000;
constexpr int SumRows = 1000000;

// Naziv and Kod have the same type and length and one index each, so the Serbian collation on the
// first index is what sets the two walks apart. The indexes carry their columns' names, which
// walk() passes to setIndexName().
db::TableDef namesDef()
{
    return db::TableDef::named(QStringLiteral("Imena"))
        .autoInc()
        .alpha(QStringLiteral("Naziv"), 60)
        .alpha(QStringLiteral("Kod"), 60)
        .money(QStringLiteral("Iznos"))
        .index(QStringLiteral("Naziv"), {QStringLiteral("Naziv")}).collate(db::Collation::Serbian)
        .index(QStringLiteral("Kod"), {QStringLiteral("Kod")});
}

// Members are destroyed in reverse order: the database goes before the session it points to, and
// both before the folder that holds its file.
struct Env {
    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    db::Database database{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};

    Env()
    {
        database.setFolder(dir.path());
        database.open(db::OpenMode::Create);
        database.ensureTable(namesDef());
        const char* first[] = {"Čedomir", "Ćirilo", "Đorđe", "Šćepan", "Živko", "Ana", "Zoran", "Ljubiša", "Njegoš", "Dragan"};
        const char* last[] = {"Petrović", "Đukić", "Šarić", "Živković", "Čolić", "Ćosić", "Lukić", "Babić", "Zec", "Džajić"};
        // The fixed seed repeats the same names and amounts on each run of one build.
        std::mt19937 rng(7);
        db::Transaction tx(database);
        for (int i = 0; i < Rows; ++i) {
            const QString name = QString::fromUtf8(last[rng() % 10]) + QLatin1Char(' ') + QString::fromUtf8(first[rng() % 10]) +
                                 QLatin1Char(' ') + QString::number(rng() % 100000);
            // Binding :n twice puts the same text in Naziv and Kod. Amounts run from 0 to
            // 9999.9999, with four decimals.
            database.exec(QStringLiteral("INSERT INTO Imena (Naziv, Kod, Iznos) VALUES (:n, :n, :i)"),
                          {{QStringLiteral("n"), name}, {QStringLiteral("i"), double(rng() % 100000000) / 10000.0}});
        }
        database.exec(QStringLiteral("CREATE TABLE Stavke (Dug CURRENCY)"));
        // Row 1 gives 7919 / 10000 = 0.7919. The product passes the modulus at i = 631393, where
        // 5000001167 wraps to 1166, or 0.1166, so amounts stay between 0 and 500000.
        database.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Stavke SELECT ((i * 7919) % 5000000001) / 10000.0 FROM n").arg(SumRows));
        tx.commit();
    }
};

// Built on the first call and shared afterwards. Callers fetch it before their timed loop, which
// keeps the filling out of the figures.
Env& env()
{
    static Env e;
    return e;
}

// Both orders read Naziv, so the total length n is the same and the index is the difference.
// Opening and closing the table is part of the timed work.
void walk(benchmark::State& state, const QString& index)
{
    Env& e = env();
    db::Table t(&e.database, QStringLiteral("Imena"));
    t.setIndexName(index);
    for (auto _ : state) {
        t.open();
        qint64 n = 0;
        for (t.first(); !t.eof(); t.next())
            n += t[QStringLiteral("Naziv")].asString().size();
        benchmark::DoNotOptimize(n);
        t.close();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_WalkByName_Serbian(benchmark::State& state) { walk(state, QStringLiteral("Naziv")); }
void BM_WalkByCode_Binary(benchmark::State& state) { walk(state, QStringLiteral("Kod")); }

// The collate text follows the column name directly, hence its leading space. An empty one leaves
// the index on the column's own collation.
void buildIndex(benchmark::State& state, const char* collate)
{
    Env& e = env();
    for (auto _ : state) {
        e.database.exec(QStringLiteral("CREATE INDEX tmp_ix ON Imena (Naziv%1)").arg(QString::fromLatin1(collate)));
        // The index must go before the next iteration, or CREATE INDEX would fail on the existing
        // name; the pause keeps the drop untimed.
        state.PauseTiming();
        e.database.exec(QStringLiteral("DROP INDEX tmp_ix"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_BuildIndex_Serbian(benchmark::State& state) { buildIndex(state, " COLLATE serbian"); }
void BM_BuildIndex_Binary(benchmark::State& state) { buildIndex(state, ""); }

void sum(benchmark::State& state, const char* fn)
{
    Env& e = env();
    const QString sql = QStringLiteral("SELECT %1(Dug) FROM Stavke").arg(QString::fromLatin1(fn));
    for (auto _ : state)
        benchmark::DoNotOptimize(e.database.scalar(sql));
    state.SetItemsProcessed(state.iterations() * SumRows);
}

void BM_Sum_MoneySum(benchmark::State& state) { sum(state, "money_sum"); }
void BM_Sum_Plain(benchmark::State& state) { sum(state, "sum"); }

} // namespace

BENCHMARK(BM_WalkByName_Serbian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkByCode_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex_Serbian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum_MoneySum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Data layer against the SQLite C API on the same data, in the same run.
// A table of 1,000,000 rows with indexes; each dataset figure has a raw twin
// (suffix _Raw) doing the same work directly, and the run ends with a table of
// the ratios against those twins (on a busy machine run it with
// --benchmark_repetitions=5: the ratios then compare medians).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <set>
#include <random>
#include <sqlite3.h>
#include <QTemporaryDir>
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"

namespace {

// RULENDO_BENCH_ROWS makes the table smaller for profiling one benchmark.
const int Rows = qEnvironmentVariableIsSet("RULENDO_BENCH_ROWS") ? qEnvironmentVariableIntValue("RULENDO_BENCH_ROWS") : 1000000;
constexpr int Groups = 100;   // a filter on one group keeps 1%

db::TableDef bigDef()
{
    return db::TableDef::named(QStringLiteral("Big"))
        .autoInc()
        .integer(QStringLiteral("Code"))
        .integer(QStringLiteral("Grp"))
        .integer(QStringLiteral("K"))
        .alpha(QStringLiteral("Naziv"), 30)
        .money(QStringLiteral("Iznos"))
        .index(QStringLiteral("CODE"), {QStringLiteral("Code")}, true)
        .index(QStringLiteral("GRP"), {QStringLiteral("Grp")})
        .index(QStringLiteral("K"), {QStringLiteral("K")});
}

db::TableDef insDef()
{
    return db::TableDef::named(QStringLiteral("Ins"))
        .autoInc()
        .integer(QStringLiteral("Code"))
        .alpha(QStringLiteral("Naziv"), 30)
        .money(QStringLiteral("Iznos"));
}

struct Env {
    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    db::Database database{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};
    sqlite3* raw = nullptr;

    Env()
    {
        db::registerTable(db::DatabaseKind::Godina, bigDef());
        db::registerTable(db::DatabaseKind::Godina, insDef());
        database.setFolder(dir.path());
        database.open(db::OpenMode::Create);
        // fill with the C API: the data is the same for both sides
        const QByteArray path = database.filePath().toUtf8();
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw, 10000);
        sqlite3* h = raw;
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO Big (Code, Grp, K, Naziv, Iznos) VALUES (?,?,?,?,?)", -1, &st, nullptr);
        std::mt19937 rng(42);
        std::vector<int> perm(Rows);
        for (int i = 0; i < Rows; ++i) perm[size_t(i)] = i;
        std::shuffle(perm.begin(), perm.end(), rng);
        for (int i = 0; i < Rows; ++i) {
            sqlite3_bind_int(st, 1, i + 1);
            sqlite3_bind_int(st, 2, i % Groups);
            sqlite3_bind_int(st, 3, perm[size_t(i)]);
            const std::string name = "Naziv " + std::to_string(i);
            sqlite3_bind_text(st, 4, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 5, (i % 10000) / 100.0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        // the same page cache as the layer's connections
        sqlite3_exec(raw, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    }
    ~Env() { sqlite3_close_v2(raw); }
};

Env& env()
{
    static Env e;
    return e;
}

void readRawRow(sqlite3_stmt* st, benchmark::State&)
{
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 2));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 3));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
    benchmark::DoNotOptimize(sqlite3_column_double(st, 5));
}

// ---- open and walk to the end, in index order ----

void BM_Walk_Dataset(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        db::Table t(&e.database, QStringLiteral("Big"));
        t.setIndexName(QStringLiteral("K"));
        t.open();
        db::Field& code = t[QStringLiteral("Code")];
        db::Field& naziv = t[QStringLiteral("Naziv")];
        qint64 sum = 0;
        for (t.first(); !t.eof(); t.next()) {
            sum += code.asInteger();
            benchmark::DoNotOptimize(naziv.value());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Walk_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Walk_Raw(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big ORDER BY K", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_Walk_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same walk with the C API, converting each row to Qt values as a program
// must before it uses them (for reference; the ratio is quoted against BM_Walk_Raw).
void BM_Walk_RawToValues(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big ORDER BY K", -1, &st, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList v;
            v.reserve(6);
            for (int c = 0; c < 4; ++c)
                v << QVariant::fromValue<qint64>(sqlite3_column_int64(st, c));
            v << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), sqlite3_column_bytes(st, 4));
            v << sqlite3_column_double(st, 5);
            sum += v.at(1).toLongLong();
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_Walk_RawToValues)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the same walk backwards (last, then prior to the start) ----

void BM_WalkBack_Dataset(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        db::Table t(&e.database, QStringLiteral("Big"));
        t.setIndexName(QStringLiteral("K"));
        t.open();
        db::Field& code = t[QStringLiteral("Code")];
        db::Field& naziv = t[QStringLiteral("Naziv")];
        qint64 sum = 0;
        for (t.last(); !t.bof(); t.prior()) {
            sum += code.asInteger();
            benchmark::DoNotOptimize(naziv.value());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkBack_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkBack_Raw(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big ORDER BY K DESC", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_WalkBack_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- random jumps in index order (setRecNo), reading the row ----

void BM_Jumps_Dataset(benchmark::State& state)
{
    Env& e = env();
    db::Table t(&e.database, QStringLiteral("Big"));
    t.setIndexName(QStringLiteral("K"));
    t.open();
    db::Field& code = t[QStringLiteral("Code")];
    db::Field& naziv = t[QStringLiteral("Naziv")];
    std::mt19937 rng(3);
    for (auto _ : state) {
        t.setRecNo(int(rng() % Rows) + 1);
        benchmark::DoNotOptimize(code.asInteger());
        benchmark::DoNotOptimize(naziv.value());
    }
}
BENCHMARK(BM_Jumps_Dataset)->Unit(benchmark::kMicrosecond);

// K is a permutation of 0..Rows-1: the row at position p of the K order has K = p.
void BM_Jumps_Raw(benchmark::State& state)
{
    Env& e = env();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE K = ?", -1, &st, nullptr);
    std::mt19937 rng(3);
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, int(rng() % Rows));
        if (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_Jumps_Raw)->Unit(benchmark::kMicrosecond);

// ---- open with a filter that keeps 1% and read those rows ----

void BM_FilteredOpen_Dataset(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        db::Table t(&e.database, QStringLiteral("Big"));
        t.setFilter(QStringLiteral("[Grp]=7"));
        t.setFiltered(true);
        t.open();
        db::Field& code = t[QStringLiteral("Code")];
        qint64 sum = 0;
        for (t.first(); !t.eof(); t.next())
            sum += code.asInteger();
        benchmark::DoNotOptimize(sum);
        if (t.recordCount() != Rows / Groups)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_FilteredOpen_Dataset)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FilteredOpen_Raw(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE Grp = ? ORDER BY Record", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, 7);
        while (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_FilteredOpen_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- Locate a row by an indexed field ----

void BM_Locate_Dataset(benchmark::State& state)
{
    Env& e = env();
    db::Table t(&e.database, QStringLiteral("Big"));
    t.open();
    t.locate(QStringLiteral("Code"), 1);   // first search builds the position map
    std::mt19937 rng(7);
    for (auto _ : state) {
        const int code = int(rng() % Rows) + 1;
        if (!t.locate(QStringLiteral("Code"), code))
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_Locate_Dataset)->Unit(benchmark::kMicrosecond);

void BM_Locate_Raw(benchmark::State& state)
{
    Env& e = env();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE Code = ?", -1, &st, nullptr);
    std::mt19937 rng(7);
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, int(rng() % Rows) + 1);
        if (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_Locate_Raw)->Unit(benchmark::kMicrosecond);

// ---- Locate in an index order (not the row order) ----

void BM_LocateInOrder_Dataset(benchmark::State& state)
{
    Env& e = env();
    db::Table t(&e.database, QStringLiteral("Big"));
    t.setIndexName(QStringLiteral("K"));
    t.open();
    t.locate(QStringLiteral("Code"), 1);   // first search builds the position map
    std::mt19937 rng(7);
    for (auto _ : state) {
        const int code = int(rng() % Rows) + 1;
        if (!t.locate(QStringLiteral("Code"), code))
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_LocateInOrder_Dataset)->Unit(benchmark::kMicrosecond);

// ---- NextKey ----

void BM_NextKey_Dataset(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.database.nextKey(QStringLiteral("Big"), QStringLiteral("Code")));
}
BENCHMARK(BM_NextKey_Dataset)->Unit(benchmark::kMicrosecond);

void BM_NextKey_Raw(benchmark::State& state)
{
    Env& e = env();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e.raw, "SELECT MAX(T.\"Code\")+1 FROM \"Big\" T", -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_NextKey_Raw)->Unit(benchmark::kMicrosecond);

// ---- insert 100,000 rows in one transaction ----

constexpr int Inserts = 100000;

void BM_Insert_Dataset(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        state.PauseTiming();
        e.database.exec(QStringLiteral("DELETE FROM Ins"));
        db::Table t(&e.database, QStringLiteral("Ins"));
        t.open();
        db::Field& code = t[QStringLiteral("Code")];
        db::Field& naziv = t[QStringLiteral("Naziv")];
        db::Field& iznos = t[QStringLiteral("Iznos")];
        state.ResumeTiming();
        db::Transaction tx(e.database);
        for (int i = 0; i < Inserts; ++i) {
            t.append();
            code.setValue(i);
            naziv.setValue(QStringLiteral("Naziv %1").arg(i));
            iznos.setValue(i / 100.0);
            t.post();
        }
        tx.commit();
    }
}
BENCHMARK(BM_Insert_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Insert_Raw(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(e.raw, "DELETE FROM Ins", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(e.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "INSERT INTO Ins (Code, Naziv, Iznos) VALUES (?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < Inserts; ++i) {
            sqlite3_bind_int(st, 1, i);
            const QByteArray name = QStringLiteral("Naziv %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, i / 100.0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(e.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_Insert_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace



namespace {
// Parts of the walk, to see where its time goes.
void BM_WalkParts_OpenOnly(benchmark::State& state)
{
    Env& e = env();
    for (auto _ : state) {
        db::Table t(&e.database, QStringLiteral("Big"));
        t.setIndexName(QStringLiteral("K"));
        t.open();
        benchmark::DoNotOptimize(t.recordCount());
    }
}
BENCHMARK(BM_WalkParts_OpenOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
namespace {
// Prints, after the usual table, each dataset figure against its C API twin
// measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // with --benchmark_repetitions the median of the repetitions counts
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0)
                continue;
            const std::string& name = r.run_name.function_name;
            const Times t{r.real_accumulated_time / double(r.iterations), r.cpu_accumulated_time / double(r.iterations)};
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_times[name] = t;
                m_median.insert(name);
            } else if (r.run_type == Run::RT_Iteration && !m_median.count(name)) {
                m_times[name] = t;
            }
        }
    }
    // Both ratios: of the elapsed time, and of the processor time, which a busy
    // machine disturbs less.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        struct Pair { const char* name; const char* raw; double goal; };
        const Pair pairs[] = {
            {"BM_Walk_Dataset", "BM_Walk_Raw", 1.5},
            {"BM_WalkBack_Dataset", "BM_WalkBack_Raw", 1.5},
            {"BM_Jumps_Dataset", "BM_Jumps_Raw", 0},
            {"BM_FilteredOpen_Dataset", "BM_FilteredOpen_Raw", 1.2},
            {"BM_Locate_Dataset", "BM_Locate_Raw", 1.2},
            {"BM_LocateInOrder_Dataset", "BM_Locate_Raw", 1.2},
            {"BM_NextKey_Dataset", "BM_NextKey_Raw", 0},
            {"BM_Insert_Dataset", "BM_Insert_Raw", 1.5},
        };
        std::printf("\n%-26s %12s %12s %7s %7s %6s\n", "against the C API", "layer", "C API", "ratio", "cpu", "goal");
        for (const Pair& p : pairs) {
            const auto a = m_times.find(p.name), b = m_times.find(p.raw);
            if (a == m_times.end() || b == m_times.end() || b->second.real <= 0 || b->second.cpu <= 0)
                continue;
            const double ratio = a->second.real / b->second.real;
            const double cpu = a->second.cpu / b->second.cpu;
            std::printf("%-26s %9.3f ms %9.3f ms %7.2f %7.2f %6s%s\n", p.name, a->second.real * 1e3, b->second.real * 1e3,
                        ratio, cpu, p.goal > 0 ? QByteArray::number(p.goal, 'f', 1).constData() : "-",
                        p.goal > 0 && ratio > p.goal && cpu > p.goal ? "  over" : "");
        }
        std::fflush(stdout);
    }
private:
    struct Times { double real = 0, cpu = 0; };
    std::map<std::string, Times> m_times;
    std::set<std::string> m_median;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Data layer against the SQLite C API on the same data, in the same run.
// A table of RULENDO_BENCH_SIZE rows (100k, 1m or 3m; bench/Pairs.h) with three
// indexes; each dataset figure has a raw twin (suffix _Raw) doing the same work
// directly: the same statement shape over the same index, every column of each
// row read out of SQLite (the dataset reads them all too), nothing converted.
// That is the fair floor: no program reads SQLite with less work than the C API,
// and the twin does not do less than the layer is asked for. The dataset side
// consumes the values it reads (sums, DoNotOptimize) as the twin does.
// A Locate's figure (a seek in an open dataset) stands beside the figure of
// opening the dataset and its first Locate, against preparing the statement and
// its first step.
// bench/callgrind-db counts instructions instead, which load cannot change.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <sqlite3.h>
#include "bench/Counted.h"
#include <QTemporaryDir>
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "Pairs.h"

namespace {

const int Rows = int(benchpairs::Size());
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
        // fill with the C API: the data is the same for both sides. The twin's
        // connection is opened as the layer's is, without the per-call mutex
        // (a serialized connection pays a lock and an unlock on every step and
        // column read, which the layer does not).
        const QByteArray path = database.filePath().toUtf8();
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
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
        sqlite3_exec(raw, ("PRAGMA cache_size=-" + std::to_string(db::Database::pageCacheKiB)).c_str(), nullptr, nullptr, nullptr);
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
    Counted counted(state, "BM_Walk_Dataset");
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

void BM_Walk_Raw(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_Walk_Raw");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big ORDER BY K", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}

// The same walk with the C API, converting each row to Qt values as a program
// must before it uses them (for reference; the ratio is quoted against BM_Walk_Raw).
void BM_Walk_RawToValues(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_Walk_RawToValues");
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

// Opening alone, to see which part of the walk is the reading of the row ids.
void BM_WalkOpenOnly_Dataset(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_WalkOpenOnly_Dataset");
    for (auto _ : state) {
        db::Table t(&e.database, QStringLiteral("Big"));
        t.setIndexName(QStringLiteral("K"));
        t.open();
        benchmark::DoNotOptimize(t.recordCount());
    }
}

// ---- the same walk backwards (last, then prior to the start) ----

void BM_WalkBack_Dataset(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_WalkBack_Dataset");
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

void BM_WalkBack_Raw(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_WalkBack_Raw");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big ORDER BY K DESC", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}

// ---- random jumps in index order (setRecNo), reading the row ----

// The seek benchmarks keep their datasets and random sequences from one run to
// the next: a run is short, so that many pairs interleave finely, and a later
// run does not seek the rows an earlier one did.
struct Seeker {
    std::unique_ptr<db::Table> table;
    std::mt19937 rng;
};

// settled: the order of the rows read (as a grid or a move reads it) before
// the timed seeks; else the table stays as it opened, its rows found by key.
Seeker& seeker(const std::string& name, const QString& order, unsigned seed, bool settled)
{
    static std::map<std::string, Seeker> seekers;
    Seeker& s = seekers[name];
    if (!s.table) {
        s.table = std::make_unique<db::Table>(&env().database, QStringLiteral("Big"));
        s.table->setIndexName(order);
        s.table->open();
        s.table->locate(QStringLiteral("Code"), 1);   // the first search prepares its statement
        if (settled)
            benchmark::DoNotOptimize(s.table->recordCount());
        s.rng.seed(seed);
    }
    return s;
}

std::mt19937& rawSequence(const std::string& name, unsigned seed)
{
    static std::map<std::string, std::mt19937> sequences;
    const auto it = sequences.find(name);
    return it != sequences.end() ? it->second : sequences.emplace(name, std::mt19937(seed)).first->second;
}

void BM_Jumps_Dataset(benchmark::State& state)
{
    Seeker& s = seeker("BM_Jumps_Dataset", QStringLiteral("K"), 3, true);
    db::Table& t = *s.table;
    db::Field& code = t[QStringLiteral("Code")];
    db::Field& naziv = t[QStringLiteral("Naziv")];
    Counted counted(state, "BM_Jumps_Dataset");
    for (auto _ : state) {
        t.setRecNo(int(s.rng() % Rows) + 1);
        benchmark::DoNotOptimize(code.asInteger());
        benchmark::DoNotOptimize(naziv.value());
    }
}

// K is a permutation of 0..Rows-1: the row at position p of the K order has K = p.
void BM_Jumps_Raw(benchmark::State& state)
{
    Env& e = env();
    std::mt19937& rng = rawSequence("BM_Jumps_Raw", 3);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE K = ?", -1, &st, nullptr);
    {
        Counted counted(state, "BM_Jumps_Raw");
        for (auto _ : state) {
            sqlite3_bind_int(st, 1, int(rng() % Rows));
            if (sqlite3_step(st) == SQLITE_ROW)
                readRawRow(st, state);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

// ---- open with a filter that keeps 1% and read those rows ----

void BM_FilteredOpen_Dataset(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_FilteredOpen_Dataset");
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

void BM_FilteredOpen_Raw(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_FilteredOpen_Raw");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE Grp = ? ORDER BY Record", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, 7);
        while (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}

// ---- Locate a row by an indexed field ----

void locateDataset(benchmark::State& state, const char* name, const QString& order, bool settled)
{
    Seeker& s = seeker(name, order, 7, settled);
    Counted counted(state, name);
    for (auto _ : state) {
        const int code = int(s.rng() % Rows) + 1;
        if (!s.table->locate(QStringLiteral("Code"), code))
            state.SkipWithError("not found");
    }
}

// a table searched by its key, as data modules search code lists (its order never read)
void BM_Locate_Dataset(benchmark::State& state) { locateDataset(state, "BM_Locate_Dataset", {}, false); }

// in an index order (not the row order), the order read as a grid reads it:
// each row found is placed among the positions
void BM_LocateInOrder_Dataset(benchmark::State& state)
{
    locateDataset(state, "BM_LocateInOrder_Dataset", QStringLiteral("K"), true);
}

void locateRaw(benchmark::State& state, const char* name)
{
    Env& e = env();
    std::mt19937& rng = rawSequence(name, 7);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE Code = ?", -1, &st, nullptr);
    {
        Counted counted(state, name);
        for (auto _ : state) {
            sqlite3_bind_int(st, 1, int(rng() % Rows) + 1);
            if (sqlite3_step(st) == SQLITE_ROW)
                readRawRow(st, state);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

void BM_Locate_Raw(benchmark::State& state) { locateRaw(state, "BM_Locate_Raw"); }
// the same seeks: the twin of the Locate in index order, run next to it
void BM_LocateInOrder_Raw(benchmark::State& state) { locateRaw(state, "BM_LocateInOrder_Raw"); }

// ---- NextKey ----

void BM_NextKey_Dataset(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_NextKey_Dataset");
    for (auto _ : state)
        benchmark::DoNotOptimize(e.database.nextKey(QStringLiteral("Big"), QStringLiteral("Code")));
}

void BM_NextKey_Raw(benchmark::State& state)
{
    Env& e = env();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e.raw, "SELECT MAX(T.\"Code\")+1 FROM \"Big\" T", -1, &st, nullptr);
    {
        Counted counted(state, "BM_NextKey_Raw");
        for (auto _ : state) {
            sqlite3_step(st);
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

// ---- insert 100,000 rows in one transaction (fewer in a smaller table) ----

const int Inserts = qMin(100000, Rows);

void BM_Insert_Dataset(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_Insert_Dataset");
    for (auto _ : state) {
        counted.pause();
        e.database.exec(QStringLiteral("DELETE FROM Ins"));
        db::Table t(&e.database, QStringLiteral("Ins"));
        t.open();
        db::Field& code = t[QStringLiteral("Code")];
        db::Field& naziv = t[QStringLiteral("Naziv")];
        db::Field& iznos = t[QStringLiteral("Iznos")];
        counted.resume();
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

// The twin binds its text as a careful C API program given a QString does: its
// UTF-8, which lives until the step, bound without a copy (SQLITE_STATIC), as
// the layer binds the bytes of the row it keeps. The work is the same on both
// sides: one conversion of each text and no copy by the engine.
void BM_Insert_Raw(benchmark::State& state)
{
    Env& e = env();
    Counted counted(state, "BM_Insert_Raw");
    for (auto _ : state) {
        counted.pause();
        sqlite3_exec(e.raw, "DELETE FROM Ins", nullptr, nullptr, nullptr);
        counted.resume();
        sqlite3_exec(e.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "INSERT INTO Ins (Code, Naziv, Iznos) VALUES (?,?,?)", -1, &st, nullptr);
        for (int i = 0; i < Inserts; ++i) {
            sqlite3_bind_int(st, 1, i);
            const QByteArray name = QStringLiteral("Naziv %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 3, i / 100.0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(e.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// ---- open the dataset and Locate one row (the first Locate of a fresh dataset) ----

void BM_OpenAndLocate_Dataset(benchmark::State& state)
{
    Env& e = env();
    std::mt19937& rng = rawSequence("BM_OpenAndLocate_Dataset", 11);
    Counted counted(state, "BM_OpenAndLocate_Dataset");
    for (auto _ : state) {
        db::Table t(&e.database, QStringLiteral("Big"));
        t.open();
        if (!t.locate(QStringLiteral("Code"), int(rng() % Rows) + 1))
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(t[QStringLiteral("Naziv")].value());
    }
}

// The C API opens nothing but the statement: prepare, one step, the row read.
void BM_OpenAndLocate_Raw(benchmark::State& state)
{
    Env& e = env();
    std::mt19937& rng = rawSequence("BM_OpenAndLocate_Raw", 11);
    Counted counted(state, "BM_OpenAndLocate_Raw");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.raw, "SELECT Record, Code, Grp, K, Naziv, Iznos FROM Big WHERE Code = ?", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, int(rng() % Rows) + 1);
        if (sqlite3_step(st) == SQLITE_ROW)
            readRawRow(st, state);
        sqlite3_finalize(st);
    }
}

// ---- the pairs ----

// Seeks per run: a fixed count makes the instruction counts of two runs equal.
constexpr int Seeks = 4000;

std::vector<benchpairs::Pair> pairs()
{
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    return {
        {"BM_Walk_Dataset", BM_Walk_Dataset, "BM_Walk_Raw", BM_Walk_Raw, 1.3, 1, kMillisecond, 1},
        {"BM_WalkBack_Dataset", BM_WalkBack_Dataset, "BM_WalkBack_Raw", BM_WalkBack_Raw, 1.3, 1, kMillisecond, 1},
        {"BM_Jumps_Dataset", BM_Jumps_Dataset, "BM_Jumps_Raw", BM_Jumps_Raw, 0, Seeks, kMicrosecond, 5},
        {"BM_FilteredOpen_Dataset", BM_FilteredOpen_Dataset, "BM_FilteredOpen_Raw", BM_FilteredOpen_Raw, 1.15, 4, kMillisecond, 3},
        {"BM_Locate_Dataset", BM_Locate_Dataset, "BM_Locate_Raw", BM_Locate_Raw, 1.15, Seeks, kMicrosecond, 5},
        {"BM_LocateInOrder_Dataset", BM_LocateInOrder_Dataset, "BM_LocateInOrder_Raw", BM_LocateInOrder_Raw, 1.15, Seeks, kMicrosecond, 5},
        {"BM_OpenAndLocate_Dataset", BM_OpenAndLocate_Dataset, "BM_OpenAndLocate_Raw", BM_OpenAndLocate_Raw, 0, 20, kMillisecond, 3},
        {"BM_NextKey_Dataset", BM_NextKey_Dataset, "BM_NextKey_Raw", BM_NextKey_Raw, 0, Seeks, kMicrosecond, 5},
        {"BM_Insert_Dataset", BM_Insert_Dataset, "BM_Insert_Raw", BM_Insert_Raw, 1.3, 1, kMillisecond, 3},
    };
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // under callgrind the count does not vary: one pair is enough
    benchpairs::Run(pairs(),
                    {{"BM_Walk_RawToValues", BM_Walk_RawToValues, 0, 1, benchmark::kMillisecond, 1},
                     {"BM_WalkOpenOnly_Dataset", BM_WalkOpenOnly_Dataset, 0, 1, benchmark::kMillisecond, 1}},
                    RUNNING_ON_VALGRIND ? 1 : benchpairs::PairsWanted());
    benchmark::Shutdown();
    return 0;
}

// The payroll engine over a fresh data root: a month's run of 10,000 employees
// (each row calculated, its deductions rebuilt, posted twice, its old-rules twin
// calculated and posted, all in one transaction) against storing the same
// computed rows with the SQLite C API in one transaction; and one post of a row with its twin
// and deduction rebuild, by the regular and by the correction calculation, the
// regular one in pairs with the same writes and commit by the SQLite C API.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "bench/Counted.h"
#include <chrono>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QTemporaryDir>
#include "bench/Pairs.h"
#include "bench/PayrollProgram.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {

constexpr int kYear = bench::kPayrollYear;

struct PayrollProgram : bench::PayrollProgram {
    payroll::TPayrollDM* dm = nullptr;

    explicit PayrollProgram(int employees)
    {
        dm = payroll::PayrollDM();
        dm->employeeOverride = [](const QString& code, payroll::Values& e) {
            e.set(QStringLiteral("radgod"), code.toInt() % 35);
        };
        addStaffForApril(employees);
    }
    db::Table& stal() { return *qobject_cast<db::Table*>(podaci->DataSet(QStringLiteral("ZaposleniStal"))); }

    // The month's run: one row and its twin for every employee, in one transaction.
    void run()
    {
        db::Table& r = *dm->ObracStal;
        dm->PayrollRunActive = true;
        dm->RunKonstRecord = dm->DuplicateKonst(dm->MonthKonstRecord(4, kYear));
        payroll::YearAttached year(*podaci);
        db::inTransaction(*podaci->Firma, [&] {
            db::Table& s = stal();
            for (s.first(); !s.eof(); s.next()) {
                r.append();
                r[QStringLiteral("Mesec")].setAsInteger(4);
                r[QStringLiteral("Od")].setAsDate(QDate(kYear, 4, 1));
                r[QStringLiteral("Do")].setAsDate(QDate(kYear, 5, 1));
                r[QStringLiteral("Deo")].setAsInteger(1);
                r[QStringLiteral("St")].setValue(QStringLiteral("1"));
                r[QStringLiteral("StrVrsta")].setValue(QStringLiteral("Obracun zarada"));
                r[QStringLiteral("Int1DeoAkontacija")].setAsInteger(1);
                dm->PostPayroll();
            }
        });
        dm->PayrollRunActive = false;
    }
};

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The run against storing the rows it computed with the SQLite C API, in one
// transaction.
void runOfEmployees(benchmark::State& state, bool correction)
{
    const int n = int(state.range(0));
    double ratio = 0, runTime = 0, bareTime = 0;
    for (auto _ : state) {
        PayrollProgram p(n);
        p.dm->PayrollCorrection = correction;
        runTime = seconds([&] { p.run(); });
        p.dm->PayrollCorrection = false;
        db::Database& f = *p.podaci->Firma;
        // the computed rows, read back, stored again with the C API into tables
        // of the same columns and indexes, in one transaction
        bare::File twin;
        std::vector<std::pair<QString, bare::Rows>> copies;
        for (const char* table : {"ObraunStal", "ObraunStalPoStarom"}) {
            twin.cloneTable(bare::handleOf(f), QString::fromLatin1(table));
            copies.emplace_back(QString::fromLatin1(table), bare::readRows(bare::handleOf(f), QString::fromLatin1(table)));
        }
        bareTime = seconds([&] {
            bare::exec(twin.handle(), "BEGIN IMMEDIATE");
            for (const auto& [table, rows] : copies)
                twin.insertInTransaction(table, rows);
            bare::exec(twin.handle(), "COMMIT");
        });
        ratio = runTime / bareTime;
        benchmark::DoNotOptimize(ratio);
    }
    state.counters["run_s"] = runTime;
    state.counters["bare_s"] = bareTime;
    state.counters["ratio"] = ratio;
    state.counters["ms_per_employee"] = runTime * 1000 / n;
}
void BM_RunOfEmployees(benchmark::State& state) { runOfEmployees(state, false); }
// The same run with the correction calculation (the new-payroll dialog's "korekcija").
void BM_RunOfEmployeesAsACorrection(benchmark::State& state) { runOfEmployees(state, true); }
// RULENDO_PAYROLL_EMPLOYEES sets another size (for a profile of a shorter run)
BENCHMARK(BM_RunOfEmployees)
    ->Arg(qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES") > 0
              ? qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES")
              : 10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_RunOfEmployeesAsACorrection)
    ->Arg(qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES") > 0
              ? qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES")
              : 10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// One post of a stored row: its calculation, deduction rebuild, second post and twin.
void BM_OnePostOfARow(benchmark::State& state)
{
    PayrollProgram p(20);
    p.run();
    db::Table& r = *p.dm->ObracStal;
    p.stal().first();
    bare::CommitCounter commits(*p.podaci->Firma);
    Counted counted(state, "BM_OnePostOfARow");
    for (auto _ : state) {
        r.edit();
        p.dm->RebuildPayrollDeductions = true;
        p.dm->PostPayroll();
    }
    state.counters["commits_per_post"] = double(commits.commits()) / double(state.iterations());
}

// Its twin: the write statements of such a post (recorded from one, each with
// its values) run with the SQLite C API on copies of their tables, each
// prepared once, in one transaction: what the post's writes and commit cost
// without the program.
void BM_OnePostOfARowBare(benchmark::State& state)
{
    PayrollProgram p(20);
    p.run();
    db::Table& r = *p.dm->ObracStal;
    p.stal().first();
    const auto post = [&] {
        r.edit();
        p.dm->RebuildPayrollDeductions = true;
        p.dm->PostPayroll();
    };
    const auto recorded = [&] {
        bare::WriteRecorder recorder(bare::handleOf(*p.podaci->Firma));
        post();
        return recorder.statements();
    };
    post();   // as every later post finds the row
    // the tables as the recorded post found them, then its writes
    bare::Replay twin(bare::handleOf(*p.podaci->Firma), bare::Replay::tablesOf(recorded()));
    twin.prepare(recorded());
    Counted counted(state, "BM_OnePostOfARowBare");
    for (auto _ : state) {
        twin.run();
        counted.pause();
        twin.undoInserts();   // the constants copy
        counted.resume();
    }
    state.counters["statements"] = double(twin.size());
}

// The same post with the correction calculation.
void BM_OnePostOfARowAsACorrection(benchmark::State& state)
{
    PayrollProgram p(20);
    p.run();
    db::Table& r = *p.dm->ObracStal;
    p.stal().first();
    p.dm->PayrollCorrection = true;
    bare::CommitCounter commits(*p.podaci->Firma);
    Counted counted(state, "BM_OnePostOfARowAsACorrection");
    for (auto _ : state) {
        r.edit();
        p.dm->RebuildPayrollDeductions = true;
        p.dm->PostPayroll();
    }
    p.dm->PayrollCorrection = false;
    state.counters["commits_per_post"] = double(commits.commits()) / double(state.iterations());
}
BENCHMARK(BM_OnePostOfARowAsACorrection)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A bare post of a stored row (as a grid posts it): new inputs and a constants
// copy, the deduction rebuild and the second post, all in one transaction.
void BM_OneBarePostOfARow(benchmark::State& state)
{
    PayrollProgram p(20);
    p.run();
    db::Table& r = *p.dm->ObracStal;
    p.stal().first();
    bare::CommitCounter commits(*p.podaci->Firma);
    Counted counted(state, "BM_OneBarePostOfARow");
    for (auto _ : state) {
        r.edit();
        p.dm->RefreshPayrollInputs = true;
        p.dm->RebuildPayrollDeductions = true;
        r.post();
    }
    state.counters["commits_per_post"] = double(commits.commits()) / double(state.iterations());
}
BENCHMARK(BM_OneBarePostOfARow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For scale: one update of the row with the C API in its own transaction (the commit's
// writes to disk are most of a post's elapsed time).
void BM_BareCommitOfARow(benchmark::State& state)
{
    PayrollProgram p(20);
    p.run();
    db::Database& f = *p.podaci->Firma;
    const qint64 rec = f.scalar(QStringLiteral("select min(\"Record\") from ObraunStal")).toLongLong();
    double v = 0;
    sqlite3* h = bare::handleOf(f);
    bare::Statement up(h, QStringLiteral("update ObraunStal set \"27\" = ? where \"Record\" = ?"));
    Counted counted(state, "BM_BareCommitOfARow");
    for (auto _ : state) {
        bare::exec(h, "BEGIN IMMEDIATE");
        up.bindDouble(1, v += 1);
        up.bindInt(2, rec);
        up.run();
        bare::exec(h, "COMMIT");
    }
}
BENCHMARK(BM_BareCommitOfARow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    // the post against its twin, interleaved (bench/Pairs.h); the others as registered above
    benchpairs::Run({{"BM_OnePostOfARow", BM_OnePostOfARow, "BM_OnePostOfARowBare", BM_OnePostOfARowBare, 0, 300}});
    benchmark::Shutdown();
    return 0;
}

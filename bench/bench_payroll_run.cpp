// The monthly payroll run as the payroll window starts it (one transaction:
// rows, deductions, twins, the constants copy and the two requests of the
// register) against storing the same rows bare in one transaction, and the
// delete of that run against deleting the same rows bare.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include "bench/OffscreenMain.h"
#include "bench/PayrollProgram.h"
#include "budget_export/IsibRegister.h"
#include "hr/HrData.h"
#include "hr/HrSubsystem.h"
#include "payroll/windows/NovObraF.h"
#include "payroll/windows/ObracunF.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollRun.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace {

constexpr int kYear = bench::kPayrollYear;

struct RunProgram : bench::PayrollProgram {
    explicit RunProgram(int employees) : bench::PayrollProgram(budget_export::RegisterIsibTables)
    {
        addStaffForApril(employees);
    }
};

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

payroll::RunParams aprilWhole()
{
    const payroll::PeriodProposal pr = payroll::ProposePeriod(4, kYear);
    payroll::RunParams r;
    r.month = 4;
    r.paymentDate = QDate(kYear, 5, 5);
    r.start = pr.start;
    r.ends = pr.ends;
    r.chosenEnd = pr.ends.value(2);
    return r;
}

const char* const kTables[] = {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"};

// The rows the run stored, copied bare into tables Bare<name> in one transaction each.
double storeBare(db::Database& f)
{
    double t = 0;
    for (const char* table : kTables) {
        const QString name = QString::fromLatin1(table);
        const db::TableDef* def = db::declaredTable(db::DatabaseKind::Firma, name);
        QStringList cols, marks;
        for (const db::FieldDef& c : def->fields) {
            cols << QLatin1Char('"') + c.name + QLatin1Char('"');
            marks << QStringLiteral(":c%1").arg(marks.size());
        }
        const QList<db::Row> rows = f.select(QStringLiteral("select %1 from %2").arg(cols.join(QLatin1Char(',')), name));
        f.exec(QStringLiteral("create table Bare%1 as select * from %1 where 0").arg(name));
        const QString insert =
            QStringLiteral("insert into Bare%1 (%2) values (%3)").arg(name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        t += seconds([&] {
            db::inTransaction(f, [&] {
                for (const db::Row& r : rows) {
                    db::Params ps;
                    for (int i = 0; i < r.size(); ++i)
                        ps.insert(QStringLiteral("c%1").arg(i), r.at(i));
                    f.exec(insert, ps);
                }
            });
        });
    }
    return t;
}

void BM_MonthlyRunAndItsDelete(benchmark::State& state)
{
    const int n = int(state.range(0));
    double runTime = 0, bareTime = 0, delTime = 0, bareDelTime = 0;
    for (auto _ : state) {
        RunProgram p(n);
        db::Database& f = *p.podaci->Firma;
        runTime = seconds([&] { payroll::RunMonthlyPayroll(aprilWhole()); });
        bareTime = storeBare(f);
        // the bare deletes: each row, its deductions and its twin by key, in one transaction
        const QList<db::Row> keys = f.select(QStringLiteral("select \"Record\", \"Sif zaposlenog\" from BareObraunStal"));
        bareDelTime = seconds([&] {
            db::inTransaction(f, [&] {
                for (const db::Row& k : keys) {
                    f.exec(QStringLiteral("delete from BareObraunStalOdb where \"RecGla\" = :r"), {{QStringLiteral("r"), k.at(0)}});
                    f.exec(QStringLiteral("delete from BareObraunStalPoStarom where \"Sif zaposlenog\" = :c and \"Mesec\" = 4"),
                           {{QStringLiteral("c"), k.at(1)}});
                    f.exec(QStringLiteral("delete from BareObraunStal where \"Record\" = :r"), {{QStringLiteral("r"), k.at(0)}});
                }
            });
        });
        delTime = seconds([&] { payroll::DeletePayrollRun(*payroll::LatestRun()); });
    }
    state.counters["run_s"] = runTime;
    state.counters["bare_store_s"] = bareTime;
    state.counters["run_ratio"] = runTime / bareTime;
    state.counters["delete_s"] = delTime;
    state.counters["bare_delete_s"] = bareDelTime;
    state.counters["delete_ratio"] = delTime / bareDelTime;
}
BENCHMARK(BM_MonthlyRunAndItsDelete)
    ->Arg(qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES") > 0
              ? qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES")
              : 10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// "Novi" of the payroll window, shown, with its progress: against the run alone.
void BM_RunFromTheWindow(benchmark::State& state)
{
    const int n = int(state.range(0));
    double windowTime = 0, runTime = 0;
    for (auto _ : state) {
        RunProgram p(n);
        {
            payroll::TObracunF w;
            w.resize(667, 720);
            w.show();
            QTimer answer;   // the dialog: April, the whole month
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto* d = qobject_cast<TNovObraF*>(QApplication::activeModalWidget())) {
                    answer.stop();
                    d->ComboBox1->setCurrentIndex(4);
                    d->ComboBox1Change();
                    d->ComboBox2->setCurrentIndex(2);
                    d->BitBtn1->click();
                }
            });
            answer.start();
            windowTime = seconds([&] { w.BitBtn1Click(); });
        }
        payroll::DeletePayrollRun(*payroll::LatestRun());
        runTime = seconds([&] { payroll::RunMonthlyPayroll(aprilWhole()); });
    }
    state.counters["window_s"] = windowTime;
    state.counters["run_s"] = runTime;
    state.counters["window_ratio"] = windowTime / runTime;
}
BENCHMARK(BM_RunFromTheWindow)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// The run and its delete with a loan for every employee while the loan
// window's list is open: the list is read again once per write, not once
// per instalment stored or given back.
void BM_RunWithALoanEachAndTheLoanListOpen(benchmark::State& state)
{
    const int n = int(state.range(0));
    double runTime = 0, delTime = 0;
    int reads = 0;
    for (auto _ : state) {
        RunProgram p(n);
        db::Database& f = *p.podaci->Firma;
        db::inTransaction(f, [&] {
            for (int i = 1; i <= n; ++i)
                f.exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                      "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", "
                                      "\"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", "
                                      "\"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values (:c, 'B1', 'K', 1200, "
                                      "1200, 1, 12, 12, 'oba dela', '2024-01-01', 'Neto zarada')"),
                       {{QStringLiteral("c"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))}});
        });
        db::Table& loans = *hr::ZaposleniDM()->Kadr_Zapo_Kred;
        if (!loans.active())
            loans.open();
        loans.afterRefresh = [&reads](db::Dataset&) { ++reads; };
        runTime = seconds([&] { payroll::RunMonthlyPayroll(aprilWhole()); });
        delTime = seconds([&] { payroll::DeletePayrollRun(*payroll::LatestRun()); });
        loans.afterRefresh = nullptr;
    }
    state.counters["run_s"] = runTime;
    state.counters["delete_s"] = delTime;
    state.counters["loan_list_reads"] = reads;
}
BENCHMARK(BM_RunWithALoanEachAndTheLoanListOpen)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] {});
}

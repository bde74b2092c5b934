// Benefit runs: a run of sick leave over 30 days for 1,000 employees (each line
// calculated in its posts, two union dues and a loan instalment each, the
// constants copy and the two requests, one transaction) against storing the
// same header, lines, deductions and requests with the SQLite C API in one
// transaction, into tables of the same columns and indexes; and the
// average of earlier pay of every one of 10,000 employees over a year of
// their payroll rows against the bare grouped statement of the same rows.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <memory>
#include <QTemporaryDir>
#include "bench/OffscreenMain.h"
#include "bench/PayrollProgram.h"
#include "shell/IsibRegister.h"
#include "hr/BenefitDM.h"
#include "hr/BenefitRunCache.h"
#include "hr/HrSubsystem.h"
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

QString code(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

struct Program : bench::PayrollProgram {
    explicit Program(int employees) : bench::PayrollProgram(shell::RegisterIsibTables)
    {
        db::Database& f = *podaci->Firma;
        db::Database& g = *podaci->Godina;
        db::inTransaction(f, [&] {
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
                                  "\"Cet\", \"Pet\", \"Sub\", \"Ned\") values ('Radna mesta', '001', 'Referent', 8, 8, 8, 8, 8, 0, 0)"));
            f.exec(QStringLiteral(
                "insert into Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"Cena rada za nejjedn rad\", "
                "\"Bolovanje preko 30 dana\", \"Porodiljsko\", \"Dod minuli\", \"Porez na dohodak\", \"PIO\", \"Zdravstvo\", "
                "\"Zaposljavanje\", \"HR_NeoporeziviIznos\", \"Bol30 PIO\", \"PIO_Bol30Posl\", \"Bol30 Zdr\", \"Bol30 Zapos\") "
                "values ('Konstante', 3, 2024, 3000, 65, 100, 0.4, 10, 14, 5.15, 0.75, 19300, 14, 10, 5.15, 0.75)"));
            for (int i = 1; i <= employees; ++i) {
                const db::Params c{{QStringLiteral("s"), code(i)}, {QStringLiteral("k"), 8 + (i % 97) * 0.13}};
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"Sifra radno mesto\", "
                                      "\"Pocetak radnog odnosa\", \"OsnKoef_flt\", \"UkDod_flt\") values ('stalno zaposlen', :s, "
                                      "'Ime', 'Prezime', '001', '2005-01-01', :k, 0)"),
                       c);
                f.exec(QStringLiteral("insert into Sifrarnici (\"Sifra_zaposlenog\", \"Sifra_sindikata\") values (:s, '001'), (:s, '002')"),
                       c);
                f.exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", \"Uplatni_racun_kred_str\", "
                                      "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", "
                                      "\"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") "
                                      "values (:s, '001', '160-5', 'K', 24000, 20000, 0, 24, 20, 'oba dela', '2024-01-01', "
                                      "'Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)')"),
                       c);
            }
        });
        podaci->Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Procenat\") values "
                                            "('Sindikati', '001', 'Prvi sindikat', '840-1', 1), "
                                            "('Sindikati', '002', 'Drugi sindikat', '840-2', 0.5), "
                                            "('Banke', '001', 'Prva banka', '160-1', NULL)"));
        db::inTransaction(g, [&] {
            for (int i = 1; i <= employees; ++i)
                g.exec(QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
                                      "\"Broj radnih sati U\", \"Broj radnih dana U\") values (:s, 3, 'Bolovanje preko 30 dana', "
                                      "'2024-03-04', '2024-03-14', 80, 10)"),
                       {{QStringLiteral("s"), code(i)}});
        });
        refresh({"RadMesta", "ZaposleniStal", "Konst", "Sindi", "Banke"});
    }
};

// Processor time of this thread (what other work on the machine disturbs least).
double seconds(const std::function<void()>& f)
{
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int kPairs = 5;

void BM_BenefitRun(benchmark::State& state)
{
    const int n = int(state.range(0));
    double runTime = 0, bareTime = 0;
    std::vector<double> ratios;
    int lines = 0;
    for (auto _ : state)
      for (int pair = 0; pair < 3; ++pair) {
        Program p(n);
        db::Database& f = *p.podaci->Firma;
        const hr::BenefitRunParams prm{hr::BenefitKindText(hr::BenefitKind::SickOver30), 3, QDate(2024, 3, 1),
                                       QDate(2024, 4, 1), QDate(2024, 4, 10)};
        runTime = seconds([&] { lines = hr::RunBenefit(prm).lines; });
        // the stored rows, copied with the C API into tables of the same columns and indexes
        bare::File twin;
        std::vector<std::pair<QString, bare::Rows>> copies;
        for (const char* t : {"ObracunPrimanjaNaknadeGlavna", "ObracunPrimanjaNaknadeStavke", "ObracunPrimanjaNaknadeOdbitci"}) {
            twin.cloneTable(bare::handleOf(f), QString::fromLatin1(t));
            copies.emplace_back(QString::fromLatin1(t), bare::readRows(bare::handleOf(f), QString::fromLatin1(t)));
        }
        twin.cloneTable(bare::handleOf(*p.podaci->Godina), QStringLiteral("XmlExportIsib"));
        copies.emplace_back(QStringLiteral("XmlExportIsib"), bare::readRows(bare::handleOf(*p.podaci->Godina), QStringLiteral("XmlExportIsib")));
        bareTime = seconds([&] {
            bare::exec(twin.handle(), "BEGIN IMMEDIATE");
            for (const auto& [table, rows] : copies)
                twin.insertInTransaction(table, rows);
            bare::exec(twin.handle(), "COMMIT");
        });
        ratios.push_back(runTime / bareTime);
      }
    state.counters["lines"] = lines;
    state.counters["run_ratio_median"] = median(ratios);
    state.counters["run_s"] = runTime;
    state.counters["bare_store_s"] = bareTime;

}
BENCHMARK(BM_BenefitRun)->Arg(qEnvironmentVariableIntValue("RULENDO_BENEFIT_LINES") > 0 ? qEnvironmentVariableIntValue("RULENDO_BENEFIT_LINES") : 1000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EarlierPayAverage(benchmark::State& state)
{
    const int n = int(state.range(0));
    double ours = 0, bareTime = 0;
    double checksum = 0, bareChecksum = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        Program p(0);
        db::Database& f = *p.podaci->Firma;
        // a year of payroll rows: twelve months (and the two halves of every third month) of every employee
        db::inTransaction(f, [&] {
            for (int i = 1; i <= n; ++i)
                for (int m = 1; m <= 12; ++m)
                    for (int part = 1; part <= (m % 3 == 0 ? 2 : 1); ++part)
                        f.exec(QStringLiteral("insert into ObraunStal (\"Godina\", \"Mesec\", \"Deo\", \"Sif zaposlenog\", \"8\", "
                                              "\"16\", \"7a\", \"11s\", \"Int1DeoAkontacija\") values (2023, :m, :d, :s, :a, :b, 5, 84, 1)"),
                               {{QStringLiteral("m"), m},
                                {QStringLiteral("d"), part},
                                {QStringLiteral("s"), code(i)},
                                {QStringLiteral("a"), 50000 + (i % 89) * 17.31},
                                {QStringLiteral("b"), 1200 + m}});
        });
        // the same months grouped by the statement alone with the C API, read as they come
        const QString sql = QStringLiteral(
            "select \"godina\", \"mesec\", sum(\"8\" * (100.0 / (100 + \"7a\")) + \"16\" * (100.0 / (100 + \"7a\"))), sum(\"11s\") "
            "from ObraunStal where \"Sif zaposlenog\" = :c and \"godina\" <= 2024 and not (\"godina\" = 2024 and \"mesec\" = 3) "
            "and \"Int1DeoAkontacija\" <> 0 and (\"8\" * (100.0 / (100 + \"7a\")) + \"16\" * (100.0 / (100 + \"7a\"))) > 0 "
            "group by \"godina\", \"mesec\" order by \"godina\" desc, \"mesec\" desc");
        const auto oursSide = [&] {
            checksum = 0;
            ours = seconds([&] {
                for (int i = 1; i <= n; ++i)
                    checksum += hr::BenefitRunCache::earlierPay(f, code(i), 2024, 3, hr::BenefitKind::SickOver30).amount.toDouble();
            });
        };
        const auto bareSide = [&] {
            bareChecksum = 0;
            bareTime = seconds([&] {
                bare::Statement st(bare::handleOf(f), sql);
                for (int i = 1; i <= n; ++i) {
                    int counted = 0;
                    st.bindText(1, code(i));
                    while (st.next()) {
                        const double amount = sqlite3_column_double(st.get(), 2), hours = sqlite3_column_double(st.get(), 3);
                        if (counted < 12 && amount > 0 && hours > 0) {
                            bareChecksum += std::round(amount * 100) / 100;
                            ++counted;
                        }
                    }
                }
            });
        };
        for (int pair = 0; pair < kPairs; ++pair) {
            if (pair % 2) {
                bareSide();
                oursSide();
            } else {
                oursSide();
                bareSide();
            }
            ratios.push_back(ours / bareTime);
        }
    }
    state.counters["employees"] = n;
    state.counters["average_s"] = ours;
    state.counters["bare_aggregate_s"] = bareTime;
    state.counters["average_ratio_median"] = median(ratios);
    state.counters["checksum_diff"] = checksum - bareChecksum;
}
BENCHMARK(BM_EarlierPayAverage)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] {});
}

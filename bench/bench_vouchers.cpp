// The payroll voucher drafts of a run of 10,000 employees (RULENDO_VOUCHER_EMPLOYEES
// to change it): the accrual and the payment draft, each one write transaction
// (the due check, the recapitulation of the run's permanent staff, the header
// and its lines), against the same grouped statement and inserts on the SQLite
// C API, each draft in one transaction, into tables with the program's columns
// and the firm's file attached alike (the twin sums with sum(), the program
// with its exact money_sum).
// Goal: within 2x of the twin (processor time of the thread).
#include <benchmark/benchmark.h>
#include <memory>
#include "bench/Bare.h"
#include "bench/OffscreenMain.h"
#include "bench/Pairs.h"
#include "bench/PayrollProgram.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "vouchers/PayrollDrafts.h"

namespace {

ledger::LedgerSubsystem g_ledger;
std::unique_ptr<bench::PayrollProgram> g_program;
std::vector<std::unique_ptr<QObject>> g_ledgerModules;
std::unique_ptr<bare::File> g_twin;

int employees()
{
    const int n = qEnvironmentVariableIntValue("RULENDO_VOUCHER_EMPLOYEES");
    return n > 0 ? n : 10000;
}

const vouchers::PayrollRunKey kRun{3, 1, bench::kPayrollYear, QStringLiteral("1")};

void prepare()
{
    g_program = std::make_unique<bench::PayrollProgram>([] { g_ledger.declareTables(); });
    TPodaciF& p = *g_program->podaci;
    g_ledgerModules = shell::CreateDataModules(p, {&g_ledger});
    db::Database& f = *p.Firma;
    for (int n = 1; n <= 45; ++n)   // analytic accounts of the chart, as the options record accepts them
        p.Godina->exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, 'Konto', 'analiticki')"),
                       {{QStringLiteral("k"), QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0'))}});
    for (int n = 1; n <= 45; ++n)
        p.SetOption(QStringLiteral("Konto%1").arg(n), QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0')));
    const int n = employees();
    {
        db::Transaction t(f);
        for (int e = 1; e <= n; ++e) {
            f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\") VALUES (:s, 'stalno zaposlen')"),
                   {{QStringLiteral("s"), QString::number(e)}});
            f.exec(QStringLiteral(
                       "INSERT INTO ObraunStal (\"Sif zaposlenog\", \"Mesec\", \"Godina\", \"Deo\", \"St\", \"Int1DeoAkontacija\", "
                       "\"ZarKorB\", \"ZarKorSO\", \"9B\", \"9aB\", \"9bB\", \"9cB\", \"9SO\", \"9aSO\", \"9bSO\", \"9cSO\", \"10B\", "
                       "\"10SO\", \"11B\", \"11SO\", \"12B\", \"12SO\", \"14B\", \"14SO\", \"151\", \"152\", \"7a\", \"GOKorB\", "
                       "\"GOKorSO\", \"DrzVerKorB\", \"DrzVerKorSO\", \"Bol30KorB\", \"Bol30KorSO\", \"POKorB\", \"POKorSO\", "
                       "\"StaresinstvoB\", \"StaresinstvoSO\", \"PrekoNormeB\", \"PrekoNormeSO\", \"Budzet_Porez_cur\", "
                       "\"Sopst_Porez_cur\", \"PIO_B\", \"PIO_SO\", \"Zdrav_B\", \"Zdrav_SO\", \"Zapo_B\", \"Zapo_SO\", "
                       "\"DblPIO_BPosl\", \"DblPIO_SPosl\", \"DblZapo_BPosl\", \"DblZapo_SPosl\", \"131_Zdrav\", \"261\", \"Sin\", "
                       "\"Samodoprinos\") VALUES (:s, 3, 2024, 1, '1', 0, :z, 8000.25, 700, 0, 0, 0, 100, 0, 0, 0, 300, 50, "
                       "200, 20, 1500, 300, 0, 0, 1200, 100, 20, 2000, 400, 0, 0, 900, 100, 0, 0, 0, 0, 0, 0, 4000, 800, "
                       "5600, 1100, 2060, 410, 300, 60, 4000, 800, 0, 0, 10, 250, 150, 30)"),
                   {{QStringLiteral("s"), QString::number(e)}, {QStringLiteral("z"), 50000.0 + e * 0.37}});
        }
        t.commit();
    }
    // the twin's tables: the program's columns and indexes, empty
    db::Database& g = *p.Godina;
    g_twin = std::make_unique<bare::File>();
    for (const char* t : {"temglava", "temstavke"})
        g_twin->cloneTable(bare::handleOf(g), QString::fromLatin1(t));
    bare::Statement a(g_twin->handle(), QStringLiteral("ATTACH ? AS vfirma"));
    a.bindText(1, f.filePath());
    a.run();
}

void clearDrafts(db::Database& g)
{
    g.exec(QStringLiteral("DELETE FROM temstavke"));
    g.exec(QStringLiteral("DELETE FROM temglava"));
}

void BM_PayrollDrafts(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    for (auto _ : state) {
        for (const QString& kind : {vouchers::kPayrollAccrual, vouchers::kPayrollPayment})
            if (vouchers::StorePayrollDraft(p, kRun, kind, QStringLiteral("01")).outcome != vouchers::DraftOutcome::Made)
                state.SkipWithError("not made");
        state.PauseTiming();
        clearDrafts(*p.Godina);
        state.ResumeTiming();
    }
}

QString twinRecap()
{
    QStringList sums;
    const auto add = [&sums](const QString& e) { sums << QStringLiteral("sum(%1)").arg(e); };
    for (const char* c : {"ZarKor", "10", "11", "12", "14", "GOKor", "DrzVerKor", "Bol30Kor", "POKor", "Staresinstvo", "PrekoNorme"}) {
        add(QStringLiteral("s.\"%1B\"").arg(QLatin1String(c)));
        add(QStringLiteral("s.\"%1SO\"").arg(QLatin1String(c)));
    }
    add(QStringLiteral("s.\"9B\"+s.\"9aB\"+s.\"9bB\"+s.\"9cB\""));
    add(QStringLiteral("s.\"9SO\"+s.\"9aSO\"+s.\"9bSO\"+s.\"9cSO\""));
    add(QStringLiteral("(s.\"151\"+s.\"152\") * 100 / (100 + s.\"7a\")"));
    add(QStringLiteral("(s.\"151\"+s.\"152\") * s.\"7a\" / (100 + s.\"7a\")"));
    for (const char* c : {"Budzet_Porez_cur", "Sopst_Porez_cur", "PIO_B", "PIO_SO", "Zdrav_B", "Zdrav_SO", "Zapo_B", "Zapo_SO",
                          "DblPIO_BPosl", "DblPIO_SPosl", "DblZapo_BPosl", "DblZapo_SPosl", "131_Zdrav", "261", "Sin", "Samodoprinos"})
        add(QStringLiteral("s.\"%1\"").arg(QLatin1String(c)));
    return QStringLiteral("SELECT %1 FROM vfirma.ObraunStal s JOIN vfirma.Zaposleni z ON z.\"Sifra\" = s.\"Sif zaposlenog\" AND "
                          "z.\"Status\" = 'stalno zaposlen' WHERE s.\"Mesec\" = 3 AND s.\"Godina\" = 2024 AND s.\"Deo\" = 1")
        .arg(sums.join(QStringLiteral(", ")));
}

// The same due check, grouped statement, header and lines with the C API alone.
void BM_PayrollDraftsBare(benchmark::State& state)
{
    sqlite3* h = g_twin->handle();
    const QString recap = twinRecap();
    for (auto _ : state) {
        for (const int lines : {24, 34}) {
            bare::exec(h, "BEGIN IMMEDIATE");
            {
                bare::Statement due(h, QStringLiteral("SELECT count(\"Record\") FROM temglava WHERE \"Vrsta\" = ? AND \"Mesec\" = 3 "
                                                      "AND \"Deo\" = 1 AND \"Godina\" = 2024"));
                due.bindText(1, lines == 24 ? vouchers::kPayrollAccrual : vouchers::kPayrollPayment);
                due.next();
                benchmark::DoNotOptimize(sqlite3_column_int64(due.get(), 0));
                bare::Statement q(h, recap);
                q.next();
                std::vector<double> v;
                for (int c = 0; c < sqlite3_column_count(q.get()); ++c)
                    v.push_back(sqlite3_column_double(q.get(), c));
                bare::Statement head(h, QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\", \"Sifra dokumenta\", "
                                                       "\"Deo\", \"Mesec\", \"Godina\") VALUES ((SELECT coalesce(max(\"Broj\"), 0) + 1 "
                                                       "FROM temglava), ?, 'Knjizenje zarada za mesec mart (1. deo)', '000A', 1, 3, 2024)"));
                head.bindText(1, lines == 24 ? vouchers::kPayrollAccrual : vouchers::kPayrollPayment);
                head.run();
                const qint64 rec = sqlite3_last_insert_rowid(h);
                bare::Statement line(h, QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                                                       "\"Kurs\", \"Sifra_izvora_finan\", \"Sifra_podizvora_finan\") VALUES (?, ?, ?, ?, 1, '01', '01')"));
                for (int i = 0; i < lines; ++i) {
                    line.bindInt(1, rec);
                    line.bindText(2, QStringLiteral("9%1").arg(i + 1, 5, 10, QLatin1Char('0')));
                    line.bindDouble(3, i % 2 ? 0.0 : v[size_t(i) % v.size()]);
                    line.bindDouble(4, i % 2 ? v[size_t(i) % v.size()] : 0.0);
                    line.run();
                }
            }
            bare::exec(h, "COMMIT");
        }
        state.PauseTiming();
        bare::exec(h, "DELETE FROM temstavke");
        bare::exec(h, "DELETE FROM temglava");
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchpairs::Run({{"BM_PayrollDrafts", BM_PayrollDrafts, "BM_PayrollDraftsBare", BM_PayrollDraftsBare, 2, 5}});
    benchmark::Shutdown();
    g_twin.reset();
    g_ledgerModules.clear();
    g_program.reset();
    return 0;
}

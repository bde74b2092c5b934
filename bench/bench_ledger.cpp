// Posting a voucher draft of 10,000 lines and closing classes 4 and 7 over a
// year that already holds RULENDO_BENCH_SIZE journal lines (100k, 1m or 3m;
// bench/Pairs.h) in entries of 20 lines, with the journal's entries open at the
// last one as the journal window holds them. Each against a twin through the
// program's statement layer (named so: *StatementLayer), not the bare C API:
// the same statements in one transaction, with no datasets, no rules and no
// re-checks, what the database must do for the same rows plus the layer's
// binding. Pairs interleaved, processor time.
#include <benchmark/benchmark.h>
#include "bench/LedgerProgram.h"
#include "bench/Pairs.h"
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QTemporaryDir>
#include "ledger/FinDM.h"
#include "ledger/LedgerSubsystem.h"
#include "ledger/VoucherDrafts.h"
#include "ledger/YearEnd.h"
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

constexpr int DraftLines = 10000;
const int JournalLines = int(benchpairs::Size());
const int JournalEntries = qMax(1, JournalLines / 20);
void bigYear();

using Program = LedgerProgram;

std::unique_ptr<Program> g_program;

// Made on first use, destroyed before the application object.
Program& program()
{
    if (!g_program) {
        g_program = std::make_unique<Program>();
        // The chart holds every account the drafts post to.
        g_program->godina().exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                           "INSERT OR IGNORE INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") "
                           "SELECT '4111' || i, 'Konto', 'analiticki' FROM n"));
        g_program->godina().exec(QStringLiteral("INSERT OR IGNORE INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") "
                                                "VALUES ('321111', 'Rezultat', 'analiticki')"));
    }
    return *g_program;
}

// One unposted draft of DraftLines lines, the journal the year's alone.
qint64 freshDraft()
{
    bigYear();
    db::Database& g = program().godina();
    g.exec(QStringLiteral("DELETE FROM finstavke WHERE \"RecGla\" > :e"), {{QStringLiteral("e"), JournalEntries}});
    g.exec(QStringLiteral("DELETE FROM finglava WHERE \"Record\" > :e"), {{QStringLiteral("e"), JournalEntries}});
    g.exec(QStringLiteral("DELETE FROM temstavke"));
    g.exec(QStringLiteral("DELETE FROM temglava"));
    g.exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\", \"Sifra dokumenta\") VALUES "
                          "(1, 'Obracun zarada', 'Obracun zarada', '001')"));
    const qint64 k = g.scalar(QStringLiteral("SELECT max(\"Record\") FROM temglava")).toLongLong();
    g.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :n) "
                          "INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\", \"Opis\", "
                          "\"SifProj\") SELECT :k, '4111' || (i % 90 + 10), (i % 97) * 1.25, 0, 1, 'stavka ' || i, 'P' || (i % 13) FROM n"),
           {{QStringLiteral("n"), DraftLines}, {QStringLiteral("k"), k}});
    ledger::TemDM()->TemG->refresh();
    ledger::TemDM()->TemG->last();
    return k;
}

const QString kCopy = QStringLiteral(
    "INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Sifra partnera\", \"Vrsta stavke\", \"Potrazivanje\", \"Dug\", "
    "\"Opis\", \"Kurs\", \"SifProj\", \"SifVrstaAnalitike\", \"Tabela\", \"Filteri\", \"VezniDokument\", "
    "\"Sifra_izvora_finan\", \"Sifra_podizvora_finan\", \"Sifra_podekonomske_klas\", \"Datum_Stari\", \"Konto_Stari\") "
    "SELECT :e, \"Sifra konta\", \"Sifra partnera\", \"Vrsta stavke\", \"Potrazivanje\", \"Dug\", \"Opis\", \"Kurs\", "
    "\"SifProj\", \"SifVrstaAnalitike\", \"Tabela\", \"Filteri\", \"VezniDokument\", \"Sifra_izvora_finan\", "
    "\"Sifra_podizvora_finan\", \"Sifra_podekonomske_klas\", \"Datum_Stari\", \"Konto_Stari\" FROM temstavke "
    "WHERE \"RecGla\" = :d ORDER BY \"Record\"");

void BM_PostDraft(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshDraft();
        state.ResumeTiming();
        ledger::TemDM()->PostCurrentDraft(QDate(2024, 12, 31));
    }
}

void BM_PostDraftStatementLayer(benchmark::State& state)
{
    db::Database& g = program().godina();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 k = freshDraft();
        state.ResumeTiming();
        db::Transaction tx(g);
        const qint64 broj = g.scalar(QStringLiteral("SELECT coalesce(max(\"Broj knjizenja\"), 0) + 1 FROM finglava")).toLongLong();
        g.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Sifra dokumenta\", \"Broj knjizenja\", \"Broj\") "
                              "VALUES ('2024-12-31', '001', :b, 1)"),
               {{QStringLiteral("b"), broj}});
        const qint64 e = g.scalar(QStringLiteral("SELECT max(\"Record\") FROM finglava")).toLongLong();
        g.exec(QStringLiteral("UPDATE temglava SET \"RecFin\" = :e, \"DatumKnj\" = '2024-12-31', \"FinKnj\" = :b "
                              "WHERE \"Record\" = :k"),
               {{QStringLiteral("e"), e}, {QStringLiteral("b"), broj}, {QStringLiteral("k"), k}});
        g.exec(kCopy, {{QStringLiteral("e"), e}, {QStringLiteral("d"), k}});
        tx.commit();
    }
}

// What posting asks again inside its transaction, alone: the draft's posted
// mark, the year lock read from the file, the unlocked entries (under the
// storno option), the numbers of the new entry; the link is the conditional update that posting runs in place of a
// plain one. Its share of BM_PostDraft is the cost of the re-checks.
void BM_PostingRechecks(benchmark::State& state)
{
    db::Database& g = program().godina();
    ledger::TTemDM& tem = *ledger::TemDM();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 k = freshDraft();
        state.ResumeTiming();
        db::Transaction tx(g);
        benchmark::DoNotOptimize(tem.DraftPostingRefusal(k));
        tem.ForgetYearLock();
        benchmark::DoNotOptimize(tem.YearLockedNow());
        benchmark::DoNotOptimize(g.scalar(QStringLiteral("SELECT COUNT(*) FROM finglava WHERE \"BlnZavrsen\" IS NOT TRUE")));
        for (const char* sql : {"SELECT 1 FROM finglava WHERE \"Broj knjizenja\" = 1 LIMIT 1",
                                "SELECT 1 FROM finglava WHERE \"Broj\" = 1 AND \"Sifra dokumenta\" = '001' LIMIT 1",
                                "SELECT coalesce(\"BlnZavrsen\", 0) FROM finglava WHERE \"Record\" = 1"})
            benchmark::DoNotOptimize(g.scalar(QString::fromLatin1(sql)));
        benchmark::DoNotOptimize(g.exec(QStringLiteral("UPDATE temglava SET \"FinKnj\" = NULL WHERE \"Record\" = :k AND "
                                                       "coalesce(\"RecFin\", 0) <= 0"),
                                        {{QStringLiteral("k"), k}}));
        tx.commit();   // it changed nothing; a rollback would re-read every dataset
    }
}

// The check that every line's account is in the chart, alone (a join over
// the draft's lines, made before the password and again inside the posting).
void BM_PostingAccountCheck(benchmark::State& state)
{
    ledger::TTemDM& tem = *ledger::TemDM();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 k = freshDraft();
        state.ResumeTiming();
        benchmark::DoNotOptimize(tem.AccountsMissingFromChart(k));
    }
}

// A year of JournalLines lines in entries of 20 on 2,000 accounts of classes 1
// to 9 with analytics and budget classification, the journal's entries open at
// the last one.
void bigYear()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    db::Database& g = program().godina();
    db::inTransaction(g, [&] {
        g.exec(QStringLiteral("DELETE FROM finstavke"));
        g.exec(QStringLiteral("DELETE FROM finglava"));
        g.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :e) "
                              "INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                              "SELECT i, date('2024-01-01', '+' || (i % 360) || ' days'), i, i, '002' FROM n"),
               {{QStringLiteral("e"), JournalEntries}});
        g.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :n - 1) "
                              "INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"SifProj\", "
                              "\"Sifra_izvora_finan\", \"Kurs\") SELECT 1 + i / 20, (i % 9 + 1) || (100000 + i % 2000), "
                              "CASE WHEN i % 3 = 0 THEN (i % 101) * 1.5 ELSE 0 END, "
                              "CASE WHEN i % 3 = 0 THEN 0 ELSE (i % 89) * 0.75 END, 'P' || (i % 5), '0' || (i % 4), 1 FROM n"),
               {{QStringLiteral("n"), JournalLines}});
    });
    ledger::FinDM()->FinDokum->close();
    ledger::FinDM()->FinDokum->open();
    ledger::FinDM()->FinDokum->last();
}

void clearDrafts()
{
    db::Database& g = program().godina();
    g.exec(QStringLiteral("DELETE FROM temstavke"));
    g.exec(QStringLiteral("DELETE FROM temglava"));
    ledger::TemDM()->TemG->refresh();
}

void BM_Close47(benchmark::State& state)
{
    bigYear();
    for (auto _ : state) {
        state.PauseTiming();
        clearDrafts();
        state.ResumeTiming();
        ledger::MakeClosingDraft(*program().podaci, ledger::ClosingKind::Classes47);
    }
}

// The same grouped queries and line inserts, with the header by a statement.
void BM_Close47StatementLayer(benchmark::State& state)
{
    bigYear();
    db::Database& g = program().godina();
    for (auto _ : state) {
        state.PauseTiming();
        clearDrafts();
        state.ResumeTiming();
        db::Transaction tx(g);
        g.exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\", \"Sifra dokumenta\") VALUES "
                              "(1, 'Zatvarnja klase 4 i 7', 'Zatvarnja klase 4 i 7', '011X3')"));
        const qint64 h = g.scalar(QStringLiteral("SELECT max(\"Record\") FROM temglava")).toLongLong();
        for (const char* lohi : {"45", "78"}) {
            const QList<db::Row> rows = g.select(
                QStringLiteral("SELECT s.\"Sifra konta\", s.\"SifVrstaAnalitike\", s.\"SifProj\", s.\"VezniDokument\", "
                               "s.\"Sifra_izvora_finan\", s.\"Sifra_podizvora_finan\", s.\"Sifra_podekonomske_klas\", "
                               "coalesce(money_sum(s.\"Dug\"), 0), coalesce(money_sum(s.\"Potrazivanje\"), 0) FROM finstavke s "
                               "WHERE s.\"Sifra konta\" >= :lo AND s.\"Sifra konta\" < :hi GROUP BY 1, 2, 3, 4, 5, 6, 7 "
                               "HAVING coalesce(money_sum(s.\"Dug\"), 0) <> coalesce(money_sum(s.\"Potrazivanje\"), 0)"),
                {{QStringLiteral("lo"), QString(QLatin1Char(lohi[0]))}, {QStringLiteral("hi"), QString(QLatin1Char(lohi[1]))}});
            double r = 0;
            for (const db::Row& row : rows) {
                const double d = row.value(7).toDouble() - row.value(8).toDouble();
                g.exec(QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                                      "\"Kurs\", \"SifProj\", \"SifVrstaAnalitike\", \"VezniDokument\", \"Sifra_izvora_finan\", "
                                      "\"Sifra_podizvora_finan\", \"Sifra_podekonomske_klas\") VALUES "
                                      "(:g, :k, :d, :p, 1, :pr, :v, :vez, :i, :pi, :pe)"),
                       {{QStringLiteral("g"), h}, {QStringLiteral("k"), row.value(0)},
                        {QStringLiteral("d"), d < 0 ? -d : 0.0}, {QStringLiteral("p"), d > 0 ? d : 0.0},
                        {QStringLiteral("pr"), row.value(2)}, {QStringLiteral("v"), row.value(1)},
                        {QStringLiteral("vez"), row.value(3)}, {QStringLiteral("i"), row.value(4)},
                        {QStringLiteral("pi"), row.value(5)}, {QStringLiteral("pe"), row.value(6)}});
                r += d;
            }
            if (r != 0)
                g.exec(QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\") "
                                      "VALUES (:g, '321111', :d, :p, 1)"),
                       {{QStringLiteral("g"), h}, {QStringLiteral("d"), r > 0 ? r : 0.0}, {QStringLiteral("p"), r < 0 ? -r : 0.0}});
        }
        tx.commit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    bigYear();
    benchpairs::Run({{"BM_PostDraft", BM_PostDraft, "BM_PostDraftStatementLayer", BM_PostDraftStatementLayer, 1.5},
                     {"BM_Close47", BM_Close47, "BM_Close47StatementLayer", BM_Close47StatementLayer, 0}},
                    {{"BM_PostingRechecks", BM_PostingRechecks, 0, 1, benchmark::kMillisecond, 0},
                     {"BM_PostingAccountCheck", BM_PostingAccountCheck, 0, 1, benchmark::kMillisecond, 0}});
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}

// Importing journal lines from a file of the journal-voucher export (format A)
// into one entry, through the journal-line rules in one write transaction,
// against inserting the same rows bare (one prepared statement per row, no
// datasets, no rules) in one transaction, at 2,000, 6,000 and 20,000 lines.
// Also the re-checks of posting a draft: posting 10,000 lines with and
// without the checks made inside its transaction (bench_ledger has the rest).
#include <benchmark/benchmark.h>
#include "bench/LedgerProgram.h"
#include <QApplication>
#include <QDate>
#include "ledger/FinDM.h"
#include "ledger/JournalImport.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {

std::unique_ptr<LedgerProgram> g_program;

LedgerProgram& program()
{
    if (!g_program) {
        g_program = std::make_unique<LedgerProgram>();
        db::Database& g = g_program->godina();
        for (const char* k : {"0", "01", "012", "2", "24", "241"})
            g.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, 'Grupa', 'sinteticki')"),
                   {{QStringLiteral("k"), QString::fromLatin1(k)}});
        for (const char* k : {"012111", "241111"})
            g.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, 'Konto', 'analiticki')"),
                   {{QStringLiteral("k"), QString::fromLatin1(k)}});
        g_program->podaci->Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") "
                                                      "VALUES ('Dokument glavna knjige', '001', 'Izvodi')"));
        g.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                              "VALUES ('2024-03-01', 1, 1, '001')"));
        ledger::FinDM()->Konta->refresh();
    }
    return *g_program;
}

// n lines of the export's layout, half debits, half credits, with analytics and an old date.
QStringList fileLines(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << (i % 2 ? QStringLiteral("241111~~Finansijska~%1,25~0,00~Placanje %2~~~1~P%3~~~~~IZ-%2~~~~05.01.2024~241100")
                      : QStringLiteral("012111~~Finansijska~0,00~%1,25~Oprema %2~~~1~P%3~~~~~IZ-%2~~~~05.01.2024~012100"))
                   .arg(i % 997)
                   .arg(i)
                   .arg(i % 13);
    return out;
}

void emptyEntry()
{
    program().godina().exec(QStringLiteral("DELETE FROM finstavke"));
    ledger::TFinDM& m = *ledger::FinDM();
    m.FinDokum->refresh();
    m.FinDokum->first();
}

// The measured work of each side, by name, so that callgrind can count it
// alone (bench/callgrind-db: --toggle-collect='*importThroughRules*').
[[gnu::noinline]] QString importThroughRules(const QStringList& lines)
{
    return ledger::ImportLines(ledger::ImportFormat::A, lines);
}

[[gnu::noinline]] void insertBare(db::Database& g, const QStringList& lines)
{
    db::Transaction tx(g);
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('~'));
        g.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Vrsta stavke\", \"Potrazivanje\", "
                              "\"Dug\", \"Opis\", \"Kurs\", \"SifProj\", \"VezniDokument\", \"Datum_Stari\", "
                              "\"Konto_Stari\") VALUES (1, :k, :v, :p, :d, :o, :ku, :pr, :vez, :ds, :ks)"),
               {{QStringLiteral("k"), f[0]}, {QStringLiteral("v"), f[2]},
                {QStringLiteral("p"), QString(f[3]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()},
                {QStringLiteral("d"), QString(f[4]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()},
                {QStringLiteral("o"), f[5]}, {QStringLiteral("ku"), f[8].toDouble()}, {QStringLiteral("pr"), f[9]},
                {QStringLiteral("vez"), f[13]}, {QStringLiteral("ds"), QDate::fromString(f[17], QStringLiteral("dd.MM.yyyy"))},
                {QStringLiteral("ks"), f[18]}});
    }
    tx.commit();
}

void BM_Import(benchmark::State& state)
{
    const QStringList lines = fileLines(int(state.range(0)));
    program();
    for (auto _ : state) {
        state.PauseTiming();
        emptyEntry();
        state.ResumeTiming();
        const QString r = importThroughRules(lines);
        if (!r.startsWith(QStringLiteral("Uneseno")))
            state.SkipWithError(qPrintable(r));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same rows, their fields already converted, inserted by one kept statement.
void BM_ImportBare(benchmark::State& state)
{
    const QStringList lines = fileLines(int(state.range(0)));
    db::Database& g = program().godina();
    for (auto _ : state) {
        state.PauseTiming();
        emptyEntry();
        state.ResumeTiming();
        insertBare(g, lines);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Import)->Arg(2000)->Arg(6000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBare)->Arg(2000)->Arg(6000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}

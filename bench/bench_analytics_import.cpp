// Importing persons from a "~" file of another program ("Uvoz lica") into the
// firm's analytics, through the import (the existing codes read inside its
// write, a cursor of its own with the table's rules, one write transaction),
// against its bare twin: the same lines split and inserted with the SQLite C
// API (one prepared statement, bound values, one transaction) into a table with
// the columns and indexes of proj, at 2,000 and 20,000 persons; pairs
// interleaved, processor time (bench/Pairs.h), goal 3.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "bench/Pairs.h"
#include "bench/LedgerProgram.h"
#include <QApplication>
#include "exchange/AnalyticsImport.h"
#include "platform/db/Database.h"
#include "platform/ui/ApplicationInteraction.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace {

std::unique_ptr<LedgerProgram> g_program;

LedgerProgram& program()
{
    if (!g_program) {
        g_program = std::make_unique<LedgerProgram>();
        g_program->podaci->Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra Suf\", "
                                                      "\"Sifra\", \"Naziv\") VALUES ('Vrste analitika', 7, 'F', '007F', 'Firma')"));
    }
    return *g_program;
}

// n persons of firm 7, each code its own: three digits and a suffix.
QString fileText(int n)
{
    QString out;
    out.reserve(n * 40);
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("X%1~Prezime %1~%2%3~7~Ime %1~\r\n").arg(i).arg(i % 1000, 3, 10, QLatin1Char('0')).arg(i / 1000);
    return out;
}

// The measured work of each side, by name (bench/callgrind-db).
[[gnu::noinline]] exchange::ImportOutcome importThroughRules(const QString& text)
{
    return exchange::ImportAnalytics(exchange::AnalyticsFile::Persons, text, QStringLiteral("lica.csv"));
}

bare::File& twin()
{
    static std::unique_ptr<bare::File> f;
    if (!f) {
        f = std::make_unique<bare::File>();
        f->cloneTable(bare::handleOf(*program().podaci->Firma), QStringLiteral("proj"));
    }
    return *f;
}

[[gnu::noinline]] void insertBare(const QString& text)
{
    sqlite3* h = twin().handle();
    bare::exec(h, "BEGIN IMMEDIATE");
    {
        bare::Statement ins(h, QStringLiteral("INSERT INTO proj (\"Sifra Gla\", \"Sifra Suf\", \"Sifra\", \"Naziv projekta\", "
                                              "\"Sif zapos.\") VALUES (?, ?, ?, ?, ?)"));
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList f = line.mid(1, line.size() - 2).split(QLatin1Char('~'));
            const QString code = f[2];
            ins.bindInt(1, code.left(3).toInt());
            ins.bindText(2, code.mid(3));
            ins.bindText(3, code);
            ins.bindText(4, f[4] + QLatin1Char(' ') + f[1]);
            ins.bindText(5, exchange::FirmKindCode(f[3]));
            ins.run();
        }
    }
    bare::exec(h, "COMMIT");
}

void import(benchmark::State& state, int n)
{
    const QString text = fileText(n);
    program();
    for (auto _ : state) {
        state.PauseTiming();
        program().podaci->Firma->exec(QStringLiteral("DELETE FROM proj"));
        state.ResumeTiming();
        const exchange::ImportOutcome o = importThroughRules(text);
        if (o.added != n)
            state.SkipWithError(qPrintable(o.message));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void importBare(benchmark::State& state, int n)
{
    const QString text = fileText(n);
    twin();
    for (auto _ : state) {
        state.PauseTiming();
        twin().empty(QStringLiteral("proj"));
        state.ResumeTiming();
        insertBare(text);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real progress window
    benchmark::Initialize(&argc, argv);
    std::vector<benchpairs::Pair> pairs;
    for (int n : {2000, 20000})
        pairs.push_back({"BM_ImportPersons/" + std::to_string(n), [n](benchmark::State& s) { import(s, n); },
                         "BM_ImportPersonsBare/" + std::to_string(n), [n](benchmark::State& s) { importBare(s, n); }, 3.0, 3});
    benchpairs::Run(pairs);
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}

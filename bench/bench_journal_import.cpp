// Importing journal lines from a file of the journal-voucher export (format A)
// into one entry, through the journal-line rules in one write transaction,
// against its bare twin: the same lines parsed and inserted with the SQLite C
// API (one prepared statement, bound values, one transaction) into a table
// with the columns and indexes of finstavke, at 2,000, 6,000 and 20,000
// lines; pairs interleaved, processor time (bench/Pairs.h), goal 3. Before
// the pairs run, both sides import one small file and must store the same rows.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "bench/Pairs.h"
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
        // the entries and lines open with the journal window that imports
        ledger::FinDM()->OpenJournal();
    }
    return *g_program;
}

// n lines of the export's layout (19 fields), half debits, half credits, with
// analytics, a linked document, an old date and an old account.
QStringList fileLines(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << (i % 2 ? QStringLiteral("241111~~Finansijska~%1,25~0,00~Placanje %2~~~1~P%3~~~~IZ-%2~~~~05.01.2024~241100")
                      : QStringLiteral("012111~~Finansijska~0,00~%1,25~Oprema %2~~~1~P%3~~~~IZ-%2~~~~05.01.2024~012100"))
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

// The twin's file, with a table of the columns and indexes of finstavke.
bare::File& twin()
{
    static std::unique_ptr<bare::File> f;
    if (!f) {
        f = std::make_unique<bare::File>();
        f->cloneTable(bare::handleOf(program().godina()), QStringLiteral("finstavke"));
    }
    return *f;
}

double number(const QString& s)
{
    return QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// A date of the file (dd.MM.yyyy) read by hand; any other text is no date.
QDate dateOf(const QString& s)
{
    if (s.size() != 10 || s[2] != QLatin1Char('.') || s[5] != QLatin1Char('.'))
        return {};
    int v[8];
    int k = 0;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!s[i].isDigit())
            return {};
        v[k++] = s[i].unicode() - '0';
    }
    return QDate(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
}

[[gnu::noinline]] void insertBare(const QStringList& lines)
{
    sqlite3* h = twin().handle();
    bare::exec(h, "BEGIN IMMEDIATE");
    {
        bare::Statement ins(h, QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Vrsta stavke\", "
                                              "\"Potrazivanje\", \"Dug\", \"Opis\", \"Kurs\", \"SifProj\", \"VezniDokument\", "
                                              "\"Datum_Stari\", \"Konto_Stari\") VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('~'));
            ins.bindText(1, f[0]);
            ins.bindText(2, f[2]);
            ins.bindDouble(3, number(f[3]));
            ins.bindDouble(4, number(f[4]));
            ins.bindText(5, f[5]);
            ins.bindDouble(6, f[8].toDouble());
            ins.bindText(7, f[9]);
            ins.bindText(8, f[13]);
            ins.bindDate(9, dateOf(f[17]));
            ins.bindText(10, f[18]);
            ins.run();
        }
    }
    bare::exec(h, "COMMIT");
}

// Every stored line's values, in the columns the import fills, as one text.
QString storedLines(sqlite3* h)
{
    bare::Statement st(h, QStringLiteral("SELECT group_concat(\"RecGla\" || '|' || \"Sifra konta\" || '|' || \"Vrsta stavke\" || '|' || "
                                         "\"Potrazivanje\" || '|' || \"Dug\" || '|' || \"Opis\" || '|' || \"Kurs\" || '|' || "
                                         "\"SifProj\" || '|' || \"VezniDokument\" || '|' || \"Datum_Stari\" || '|' || "
                                         "\"Konto_Stari\" || '|' || (coalesce(\"Sifra partnera\", \"Vrsta dokumenta za zatv.\", "
                                         "\"Rec zatv trans\", \"SifVrstaAnalitike\", \"Tabela\", \"Filteri\", \"Sifra_izvora_finan\", "
                                         "\"Sifra_podizvora_finan\", \"Sifra_podekonomske_klas\") IS NULL), '\n') "
                                         "FROM (SELECT * FROM finstavke ORDER BY \"Record\")"));
    return st.next() ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))) : QString();
}

// The twin is held to the program: both store the same rows of the same file.
void checkTwinStoresTheSameRows()
{
    const QStringList lines = fileLines(200);
    emptyEntry();
    const QString r = importThroughRules(lines);
    twin().empty(QStringLiteral("finstavke"));
    insertBare(lines);
    const QString ours = storedLines(bare::handleOf(program().godina()));
    if (!r.startsWith(QStringLiteral("Uneseno")) || ours.isEmpty() || ours != storedLines(twin().handle())) {
        std::fprintf(stderr, "the twin stores other rows than the import (%s)\n", qPrintable(r));
        std::exit(1);
    }
}

void import(benchmark::State& state, int n)
{
    const QStringList lines = fileLines(n);
    program();
    for (auto _ : state) {
        state.PauseTiming();
        emptyEntry();
        state.ResumeTiming();
        const QString r = importThroughRules(lines);
        if (!r.startsWith(QStringLiteral("Uneseno")))
            state.SkipWithError(qPrintable(r));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The same lines parsed and inserted by one kept statement of the C API.
void importBare(benchmark::State& state, int n)
{
    const QStringList lines = fileLines(n);
    twin();
    for (auto _ : state) {
        state.PauseTiming();
        twin().empty(QStringLiteral("finstavke"));
        state.ResumeTiming();
        insertBare(lines);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    checkTwinStoresTheSameRows();
    std::vector<benchpairs::Pair> pairs;
    for (int n : {2000, 6000, 20000})
        pairs.push_back({"BM_Import/" + std::to_string(n), [n](benchmark::State& s) { import(s, n); },
                         "BM_ImportBare/" + std::to_string(n), [n](benchmark::State& s) { importBare(s, n); }, 3.0, 3});
    benchpairs::Run(pairs);
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}

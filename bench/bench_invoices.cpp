// Outgoing invoices against their bare twins on the SQLite C API, in one run:
// - an invoice of 100 lines posted through the invoices' data module (header
//   and each line with its rules, as a dispatch's lines are taken over: one
//   transaction) and its totals read; the twin inserts the same rows in one
//   transaction and sums them. Goal: at most 30 ms of processor time (the
//   column "ours" of the table; its elapsed time waits on the disk's sync).
// - the invoice register file of 5,000 invoices (20 lines each): the headers
//   read again inside the write, the JSON built, written under a temporary
//   name and renamed, the headers marked; the twin reads the same figures with
//   one prepared statement, writes the same bytes the same way and marks the
//   same headers. Goal: within 2x of the twin.
#include <cstdio>
#include <benchmark/benchmark.h>
#include "Bare.h"
#include "Pairs.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "codelists/CodeListTables.h"
#include "codelists/DorvDataModule.h"
#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsData.h"
#include "commerce/InvoiceRegister.h"
#include "commerce/Invoices.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ApplicationInteraction.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

namespace {

// Builds a new string from UTF-8 on each call, so inside a timed loop its cost belongs to the
// measurement.
QString s(const char* text) { return QString::fromUtf8(text); }

// Sets up a data root with a demo firm in a temporary folder and the modules on top of it. Members
// are destroyed in reverse order of declaration, so dir comes first: its folder is removed only
// after the databases and the ledger are gone.
struct Program {
    QTemporaryDir dir;
    ledger::LedgerSubsystem ledger;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<codelists::TSifrarniciDM> lists;
    std::vector<std::unique_ptr<QObject>> modules;
    std::unique_ptr<commerce::TMatRobDM> articles;
    std::unique_ptr<commerce::TGoodsDM> goods;
    std::unique_ptr<commerce::TRacuniDM> invoices;
    Program()
    {
        // The tables are declared before TPodaciF is created and OpenRootTables is called; keep
        // new declarations in this group.
        codelists::DeclareCodeListTables();
        ledger.declareTables();
        commerce::RegisterDocumentLinkTables();
        commerce::RegisterArticleTables();
        const QString program = dir.filePath(s("prog")), root = dir.filePath(s("data"));
        core::setProgramFolder(program);
        QString error;
        // The steps build on each other, and the first failure skips the rest. MakeDemoFirm must
        // return 1, because the program folder and ActivateFirmYear below name firm 1 and year
        // 2024. A failure is printed and construction goes on.
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        podaci = std::make_unique<TPodaciF>();
        podaci->OpenRootTables();
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        lists = std::make_unique<codelists::TSifrarniciDM>(*podaci);
        modules = shell::CreateDataModules(*podaci, {&ledger});
        articles = std::make_unique<commerce::TMatRobDM>(*podaci);
        goods = std::make_unique<commerce::TGoodsDM>(*podaci);
        invoices = std::make_unique<commerce::TRacuniDM>(*podaci);
        // Activation comes last, when the data modules above have been created on podaci.
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
    }
    ~Program()
    {
        // Released in reverse order of creation. The modules were built on *podaci, so it has to
        // outlive them.
        invoices.reset();
        goods.reset();
        articles.reset();
        modules.clear();
        lists.reset();
        dorv.reset();
        podaci.reset();
    }
    db::Database& godina() { return *podaci->Godina; }
};
std::unique_ptr<Program> g_program;
// A database file of its own for the bare invoice of 100 lines. The bare register benchmark works
// on the program's database instead, since it has to read the same invoices.
std::unique_ptr<bare::File> g_twin;
// Record numbers in the order of insertion. Both register benchmarks walk this one list, which
// gives their files the same order of entries.
QList<qint64> g_exported;
QString g_folder;
constexpr int kLines = 100, kInvoices = 5000, kInvoiceLines = 20;

void prepare()
{
    g_program = std::make_unique<Program>();
    TPodaciF& p = *g_program->podaci;
    p.Stalni->exec(s("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\", \"Tip\", \"IsPublicSector\", "
                     "\"PublicSectorCode\") VALUES ('P1', 'Dom zdravlja', 'Srbija', 'domaca', 1, 'JS-001')"));
    // Tax rate, class and article form a chain: article U20 belongs to class K1, which points to
    // rate T20 of 20 percent. The invoice lines of both sides use this one article.
    p.Stalni->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                     "('Porezi', 'T20', 'PDV 20', 20), ('Podekonomska klasifikacija', '91', 'Prihodi', NULL)"));
    p.Firma->exec(s("INSERT INTO KlasGlava (\"Sifra\", \"Naziv\", \"Vrsta\", \"Akcizni proizvod\", \"Sifra_poreza\") "
                    "VALUES ('K1', 'Usluge', 'Usluge', 0, 'T20')"));
    p.Firma->exec(s("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra klase\") VALUES "
                    "('U20', 'Servis', 'usluga', 'K1')"));
    // The rows above went in by plain SQL, so datasets already open are read again and the others
    // opened. A name that DataSet does not know is passed over.
    for (const char* n : {"ImeFirme", "Porezi", "MatRobUsl", "TdmDorvDataModule.PodEkoKlas"})
        if (db::Dataset* ds = p.DataSet(s(n)))
            ds->active() ? ds->refresh() : ds->open();
    // A year of invoices to public-sector buyers for the register.
    db::Database& g = g_program->godina();
    {
        db::Transaction tx(g);
        for (int i = 0; i < kInvoices; ++i) {
            // The offset stays below 360, so the dates run from 2024-01-01 to 2024-12-25, within
            // the active year; only due dates can reach January 2025.
            const QDate day = QDate(2024, 1, 1).addDays(i % 360);
            // Every tenth invoice, starting with the first, is an advance, which takes the other
            // branch of the amount and adds a Lifetime. Every third has a remark with quotation
            // marks, so the JSON escaping is exercised; the others pass a null string.
            g.exec(s("INSERT INTO RacGlava (\"Vrsta_racuna\", \"Broj\", \"Datum\", \"Datum_dospeca\", \"Sifra partnera\", "
                     "\"Opis\") VALUES (:v, :b, :d, :due, 'P1', :o)"),
                   {{s("v"), i % 10 == 0 ? commerce::kAdvance : commerce::kInvoice}, {s("b"), i + 1}, {s("d"), day},
                    {s("due"), day.addDays(15)}, {s("o"), i % 3 == 0 ? s("Isporuka \"po ugovoru\" br. %1").arg(i) : QString()}});
            // The highest record is the one just inserted, as long as nothing else writes within
            // this transaction.
            const qint64 rec = g.scalar(s("SELECT max(\"Record\") FROM RacGlava")).toLongLong();
            g_exported << rec;
            // Each invoice gets the same 20 lines, with quantities 1 to 4 in turn and prices from
            // 10.00 to 33.75. They sum to 1125 without tax and 1350 with it.
            for (int l = 0; l < kInvoiceLines; ++l)
                g.exec(s("INSERT INTO RacStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\", "
                         "\"Prodajna_cena_sa_PDV\", \"PDV_stopa\") VALUES (:r, 'U20', :k, :c, :c2, 20)"),
                       {{s("r"), rec}, {s("k"), 1 + l % 4}, {s("c"), 10.0 + l * 1.25}, {s("c2"), (10.0 + l * 1.25) * 1.2}});
        }
        tx.commit();
    }
    commerce::TRacuniDM& d = *commerce::RacuniDM();
    // Only after the commit are the header, line and advance datasets read, so that they include
    // the new invoices.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(d.RacD),
                            static_cast<db::Dataset*>(d.RacS), static_cast<db::Dataset*>(d.RacAvans)})
        ds->active() ? ds->refresh() : ds->open();
    g_folder = commerce::EnsureRegisterFolder(QDate::currentDate());

    g_twin = std::make_unique<bare::File>();
    for (const char* t : {"RacGlava", "RacStavke"})
        g_twin->cloneTable(bare::handleOf(g), s(t));
    // SQLite knows added functions per connection, so the twin's own handle needs money_sum before
    // a statement that uses it is prepared.
    bare::addMoneySum(g_twin->handle());
}

// ---- an invoice of 100 lines

void InvoiceOf100Lines(benchmark::State& state)
{
    commerce::TRacuniDM& d = *commerce::RacuniDM();
    db::Table& r = *d.RacD;
    for (auto _ : state) {
        // Header, lines and the refresh share this one transaction. The header has to be stored
        // first, because the lines belong to it.
        db::Transaction tx(g_program->godina());
        r.append();
        r[s("Sifra partnera")] = s("P1");
        d.Store(r);
        QList<commerce::TRacuniDM::NewLine> lines;
        for (int i = 0; i < kLines; ++i)
            lines.append({s("U20"), double(1 + i % 4), core::Currency::fromDouble(10.0 + i * 1.25)});
        d.AddLines(lines);
        // The header is read again after the lines were added, because the amount to pay taken
        // below depends on them.
        r.refreshRecord(false);
        tx.commit();
        benchmark::DoNotOptimize(r[s("Za uplatu")].asCurrency());
        state.PauseTiming();
        // Removed outside the timing, so each pass starts from the same number of invoices.
        d.DeleteCurrent(r);
        state.ResumeTiming();
    }
}

void InvoiceOf100LinesBare(benchmark::State& state)
{
    sqlite3* h = g_twin->handle();
    // The three statements are prepared once, outside the loop. The number is the highest so far
    // plus one; coalesce makes it 1 in an empty table, as after the clearing at the end of each
    // pass.
    bare::Statement head(h, s("INSERT INTO RacGlava (\"Vrsta_racuna\", \"Broj\", \"Datum\", \"Datum_dospeca\", "
                              "\"Sifra partnera\", \"Kurs\", \"Sifra_podekonomske_klas\") VALUES ('racun', "
                              "(SELECT coalesce(max(\"Broj\"), 0) + 1 FROM RacGlava), ?, ?, 'P1', 1, '91')"));
    bare::Statement line(h, s("INSERT INTO RacStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\", "
                              "\"Prodajna_cena_sa_PDV\", \"PDV_stopa\", \"Clan25\") VALUES (?, 'U20', ?, ?, ?, 20, 0)"));
    bare::Statement totals(h, s("SELECT money_sum(\"Kolicina\" * \"Prodajna cena\"), money_sum(\"Kolicina\" * "
                                "\"Prodajna_cena_sa_PDV\") FROM RacStavke WHERE \"RecGla\" = ?"));
    for (auto _ : state) {
        bare::exec(h, "BEGIN IMMEDIATE");
        head.bindDate(1, QDate::currentDate());
        head.bindDate(2, QDate::currentDate());
        head.run();
        // Must be read before the first line is inserted, since each insert on this connection
        // replaces the value.
        const qint64 rec = sqlite3_last_insert_rowid(h);
        for (int i = 0; i < kLines; ++i) {
            const double price = 10.0 + i * 1.25;
            line.bindInt(1, rec);
            line.bindInt(2, 1 + i % 4);
            line.bindDouble(3, price);
            // The price with 20 percent tax, rounded to two decimals: 11.25 becomes 1350 and then
            // 13.5.
            line.bindDouble(4, std::round(price * 120) / 100);
            line.run();
        }
        bare::exec(h, "COMMIT");
        totals.bindInt(1, rec);
        while (totals.next())
            benchmark::DoNotOptimize(sqlite3_column_double(totals.get(), 0));
        state.PauseTiming();
        // Empties both tables while the clock stands still, so the inserts and the max() lookup do
        // not slow down from pass to pass.
        g_twin->empty(s("RacStavke"));
        g_twin->empty(s("RacGlava"));
        state.ResumeTiming();
    }
}

// ---- the register file of 5,000 invoices

void unmark()
{
    // Clears the mark on all headers, so each pass finds them unmarked and has the same updates to
    // do.
    g_program->godina().exec(s("UPDATE RacGlava SET \"CRF\" = 0"));
}

void RegisterOf5000(benchmark::State& state)
{
    // The name is fixed and the file stays behind after the loop: the byte counter and the
    // comparison in main read it.
    const QString path = g_folder + s("/OI_CRF_bench.json");
    for (auto _ : state) {
        commerce::WriteRegisterFile(*g_program->podaci, g_exported, path);
        state.PauseTiming();
        unmark();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// Quotes a text for JSON by putting a backslash before each quotation mark and backslash. Other
// characters pass unchanged, which is enough for the remarks that prepare writes.
QString jsonText(const char* utf8)
{
    QString out = s("\"");
    for (const QChar c : QString::fromUtf8(utf8)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

void RegisterOf5000Bare(benchmark::State& state)
{
    db::Database& g = g_program->godina();
    sqlite3* h = bare::handleOf(g);
    const QString path = g_folder + s("/OI_CRF_bare.json");
    // The temporary file lies in the same folder as the final one, so the rename stays within one
    // file system and replaces the old file in a single step.
    const QByteArray tmp = (g_folder + s("/.OI_CRF_bare.json.tmp")).toLocal8Bit();
    // All invoices name buyer P1, so the twin reads the code once per pass and not per invoice.
    bare::Statement code(bare::handleOf(*g_program->podaci->Stalni),
                         s("SELECT \"PublicSectorCode\", \"Tip\" FROM ImenikFirme WHERE \"Sifra\" = 'P1' AND "
                           "\"IsPublicSector\" = 1"));
    // The loop reads these columns by position: 6 is the net sum, 7 the sum with tax, 8 the tax
    // and 9 the sum from RacAvans. A change to the list has to be carried over to the numbers
    // below.
    bare::Statement read(h, s("SELECT g.\"Broj\", g.\"Datum\", g.\"Opis\", g.\"Vrsta_racuna\", g.\"Datum_dospeca\", "
                              "g.\"CRF\", (SELECT money_sum(\"Kolicina\" * \"Prodajna cena\") FROM RacStavke WHERE "
                              "\"RecGla\" = g.\"Record\"), (SELECT money_sum(\"Kolicina\" * \"Prodajna_cena_sa_PDV\") "
                              "FROM RacStavke WHERE \"RecGla\" = g.\"Record\"), (SELECT money_sum(\"Kolicina\" * "
                              "\"Prodajna cena\" * \"PDV_stopa\" / 100) FROM RacStavke WHERE \"RecGla\" = g.\"Record\"), "
                              "(SELECT money_sum(\"Ukupna_naknada\") FROM RacAvans WHERE \"RecGla\" = g.\"Record\") "
                              "FROM RacGlava g WHERE g.\"Record\" = ?"));
    bare::Statement mark(h, s("UPDATE RacGlava SET \"CRF\" = 1 WHERE \"Record\" = ?"));
    for (auto _ : state) {
        // Takes the write lock before the first read, so no other connection can change the
        // headers between reading and marking them.
        bare::exec(h, "BEGIN IMMEDIATE");
        QString company;
        while (code.next())
            company = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(code.get(), 0)));
        QString text = s("[\r\n");
        bool first = true;
        for (const qint64 rec : g_exported) {
            read.bindInt(1, rec);
            while (read.next()) {
                // The pointer belongs to SQLite and holds only until the statement moves on, so
                // each text is copied into a QString within the same pass.
                const auto col = [&](int c) { return reinterpret_cast<const char*>(sqlite3_column_text(read.get(), c)); };
                const bool advance = std::strcmp(col(3), "avans") == 0;
                // An advance is net plus tax, any other invoice the sum with tax less its RacAvans
                // rows. For the prepared lines both give 1350: 1125 + 225, and 1350 - 0. A NULL
                // sum reads as 0.0, so a missing advance subtracts nothing.
                const double amount = advance ? sqlite3_column_double(read.get(), 6) + sqlite3_column_double(read.get(), 8)
                                              : sqlite3_column_double(read.get(), 7) - sqlite3_column_double(read.get(), 9);
                // The comma is written before each entry but the first, so none is left over after
                // the last.
                text += first ? s("  {\r\n") : s(",\r\n  {\r\n");
                first = false;
                text += s("    \"DebtorCompanyNumber\": \"") + company + s("\",\r\n");
                text += s("    \"InvoiceNumber\": \"Racun ") + QString::fromUtf8(col(0)) + s("/2024\",\r\n");
                text += s("    \"IssueDate\": \"") + QString::fromUtf8(col(1)) + s("\",\r\n");
                text += s("    \"Amount\": ") + QString::number(core::Currency::fromDouble(amount).toDouble(), 'g', 15);
                // The key is left out for a NULL or empty remark.
                if (sqlite3_column_type(read.get(), 2) != SQLITE_NULL && *col(2))
                    text += s(",\r\n    \"Comments\": ") + jsonText(col(2));
                // Days from issue to due date, for advances only; with the dates from prepare it
                // is 15.
                if (advance)
                    text += s(",\r\n    \"Lifetime\": ") +
                            QString::number(QDate::fromString(QString::fromUtf8(col(1)), Qt::ISODate)
                                                .daysTo(QDate::fromString(QString::fromUtf8(col(4)), Qt::ISODate)));
                text += s("\r\n  }");
            }
        }
        text += s("\r\n]\r\n");
        const QByteArray bytes = core::toCp1250(text);
        FILE* out = std::fopen(tmp.constData(), "wb");
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        // The order matters: fflush hands the C library's buffer to the system, fsync waits until
        // it is on disk, and only then does the rename give the file its final name. A crash
        // before that leaves the earlier file in place.
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        std::rename(tmp.constData(), path.toLocal8Bit().constData());
        // The headers are marked after the file has its final name, still inside the transaction
        // opened at the top of the pass.
        for (const qint64 rec : g_exported) {
            mark.bindInt(1, rec);
            mark.run();
        }
        bare::exec(h, "COMMIT");
        state.PauseTiming();
        unmark();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the QApplication is constructed, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();
    benchmark::Initialize(&argc, argv);
    prepare();
    // The register's 2 is the goal of staying within twice the bare time. The invoice pair has 0
    // there, as its goal is a time in milliseconds and not a ratio.
    benchpairs::Run({{"InvoiceOf100Lines", InvoiceOf100Lines, "InvoiceOf100LinesBare", InvoiceOf100LinesBare, 0, 3},
                     {"RegisterOf5000", RegisterOf5000, "RegisterOf5000Bare", RegisterOf5000Bare, 2, 1}},
                    {});
    // The two files are the same bytes.
    const QByteArray ours = [] {
        // Read after both benchmarks have run. A file that cannot be opened counts as empty, so if
        // neither was written the comparison finds no difference.
        QFile f(g_folder + s("/OI_CRF_bench.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QFile twin(g_folder + s("/OI_CRF_bare.json"));
    const QByteArray theirs = twin.open(QIODevice::ReadOnly) ? twin.readAll() : QByteArray();
    if (theirs != ours) {
        // Walks to the first differing byte. If one file is the beginning of the other, it stops
        // at the length of the shorter.
        qsizetype at = 0;
        while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
            ++at;
        // Prints up to 80 bytes from each file, starting 40 before the difference; qMax keeps the
        // start from going below zero near the beginning. The exit code stays 0.
        std::fprintf(stderr, "the register files differ at byte %lld: ours \"%s\", bare \"%s\"\n", (long long)at,
                     ours.mid(qMax<qsizetype>(0, at - 40), 80).constData(),
                     theirs.mid(qMax<qsizetype>(0, at - 40), 80).constData());
    }
    benchmark::Shutdown();
    // Both globals are released here, while app still exists; static destruction would come only
    // after it.
    g_twin.reset();
    g_program.reset();
    return 0;
}

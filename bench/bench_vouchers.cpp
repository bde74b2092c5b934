// The payroll voucher drafts of a run of 10,000 employees (RULENDO_VOUCHER_EMPLOYEES
// to change it): the accrual and the payment draft, each one write transaction
// (the due check, the recapitulation of the run's permanent staff, the header
// and its lines), against the same grouped statement and inserts on the SQLite
// C API, each draft in one transaction, into tables with the program's columns
// and the firm's file attached alike (the twin sums with sum(), the program
// with its exact money_sum).
// The goods drafts of a month of 20,000 document lines (1,000 documents of 20
// lines: input calculations, delivery notes, requisitions without VAT and
// inter-warehouse orders), each one write with its document's link, against
// the same statements on the C API (the document read before and inside the
// write, the grouped sums, the unit look-ups in the firm's file, the numbered
// header and its lines in a savepoint, the link), one transaction per document.
// Goal: within 2x of the twin (processor time of the thread).
#include <benchmark/benchmark.h>
#include <array>
#include <memory>
#include "bench/Bare.h"
#include "bench/OffscreenMain.h"
#include "bench/Pairs.h"
#include "bench/PayrollProgram.h"
#include "commerce/CommerceSubsystem.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "vouchers/GoodsDrafts.h"
#include "vouchers/PayrollDrafts.h"

namespace {

// Builds one set of data, then times the program's draft calls and a plain SQLite twin over it.
// prepare() fills the program's two databases, copies the goods documents into the twin and
// attaches the firm's file there, so both sides read equal rows. The four benchmark functions
// share these globals, and each iteration empties the draft tables again with the clock stopped.
// The goods twin takes the attachment away for its own run and puts it back at the end. main()
// calls prepare() before the pairs run and tears the globals down in a fixed order.
ledger::LedgerSubsystem g_ledger;
std::unique_ptr<bench::PayrollProgram> g_program;
// These objects are created against the program's data object, so they have to be cleared before
// g_program is reset.
std::vector<std::unique_ptr<QObject>> g_ledgerModules;
std::unique_ptr<bare::File> g_twin;

int employees()
{
    // The Qt call gives 0 when the variable is unset or is not a number, so that case and a
    // negative value both fall back to 10000.
    const int n = qEnvironmentVariableIntValue("RULENDO_VOUCHER_EMPLOYEES");
    return n > 0 ? n : 10000;
}

// The document kind is picked by d % 4, so 1000 documents give 250 of each of the four kinds.
constexpr int kGoodsDocuments = 1000, kLinesPerDocument = 20;

// The SQL below spells the same run out as literals: Mesec 3, Godina 2024, Deo 1, St '1'. Change
// the key and those literals together, or the two sides no longer work on the same rows.
const vouchers::PayrollRunKey kRun{3, 1, bench::kPayrollYear, QStringLiteral("1")};

void prepare()
{
    // The table declarations are handed to the constructor as a callback because the inserts below
    // already need those tables. g_ledger is a global, so the lambda reaches it without a capture.
    g_program = std::make_unique<bench::PayrollProgram>([] {
        g_ledger.declareTables();
        commerce::RegisterDocumentLinkTables();
    });
    TPodaciF& p = *g_program->podaci;
    g_ledgerModules = shell::CreateDataModules(p, {&g_ledger});
    db::Database& f = *p.Firma;
    for (int n = 1; n <= 45; ++n)   // analytic accounts of the chart, as the options record accepts them
        p.Godina->exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, 'Konto', 'analiticki')"),
                       {{QStringLiteral("k"), QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0'))}});
    // Option Konto7 gets the account 900007, the code the loop above put into the chart for n = 7.
    // Both loops have to cover the same range, otherwise an option would name an account that does
    // not exist.
    for (int n = 1; n <= 45; ++n)
        p.SetOption(QStringLiteral("Konto%1").arg(n), QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0')));
    const int n = employees();
    {
        // One transaction around all the employees: outside one, SQLite would commit each of the
        // 20,000 inserts of a default run on its own.
        db::Transaction t(f);
        for (int e = 1; e <= n; ++e) {
            // The status text has to stay exactly this one, since the twin's join keeps only
            // employees with it and would otherwise add up nothing.
            f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\") VALUES (:s, 'stalno zaposlen')"),
                   {{QStringLiteral("s"), QString::number(e)}});
            // Only the employee's code and ZarKorB differ from row to row. ZarKorB is 50000 + e *
            // 0.37, so employee 1 has 50000.37 and employee 10000 has 53700; the other amounts are
            // the same for everyone.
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
    // a month of goods documents on two warehouses and their kinds
    db::Database& g = *p.Godina;
    // The two units take the two branches of the twin's account choice. Unit 02 is a material
    // warehouse of kind 001X3 and books stock on Konto0ispr1 (122119), while unit 01 books it on
    // konto0 (131111).
    f.exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\", "
                          "\"Konto0ispr1\") VALUES ('01', 'Roba', 'magacin gotovih proizvoda (magacin robe)', '003X3', '131111', "
                          "'131119'), ('02', 'Materijal', 'magacin repro-materijala', '001X3', '122111', '122119')"));
    // SifraVrsteMagacina of a unit leads to one of these rows, whose Racun1 is the account on the
    // other side of the booking: 931111 for unit 01 and 932111 for unit 02.
    f.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") VALUES "
                          "('Vrste magacina', '003X3', 'Roba', '931111'), ('Vrste magacina', '001X3', 'Materijal', '932111')"));
    {
        db::Transaction t(g);
        const char* kinds[] = {"Kalkulacija ulaza", "Otpremnica kupcu", "Trebovanje", "Medjumagacinski nalog"};
        for (int d = 0; d < kGoodsDocuments; ++d) {
            // Kind and warehouse move together: an even d gives input calculations and
            // requisitions in unit 02, an odd d gives delivery notes and inter-warehouse orders in
            // unit 01. The partner is '01' throughout, which the twin looks up as a unit for the
            // inter-warehouse orders.
            g.exec(QStringLiteral("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Datum\", \"Sifra magacina\", "
                                  "\"Sifra partnera\", \"Vrsta veznog dokumenta\") VALUES (:v, :b, '2024-03-15', :m, '01', 'bez PDV')"),
                   {{QStringLiteral("v"), QString::fromLatin1(kinds[d % 4])}, {QStringLiteral("b"), d + 1},
                    {QStringLiteral("m"), d % 2 ? QStringLiteral("01") : QStringLiteral("02")}});
            // Taken before the lines go in, because each line's insert replaces the connection's
            // last row id.
            const qint64 h = g.lastInsertRowId();
            // Quantities run from 1.5 to 20.5 and add up to 220 per document. At the first
            // document's price of 10.37 its purchase value is therefore 2281.40, the amount its
            // draft carries.
            for (int l = 0; l < kLinesPerDocument; ++l)
                g.exec(QStringLiteral("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                                      "\"Prodajna cena\") VALUES (:r, :a, :k, :n, :n * 1.2)"),
                       {{QStringLiteral("r"), h}, {QStringLiteral("a"), QString::number(l)}, {QStringLiteral("k"), 1.5 + l},
                        {QStringLiteral("n"), 10.37 + d * 0.01}});
        }
        // The twin copies these rows through a connection of its own, which sees only what has
        // been committed.
        t.commit();
    }
    // the twin's tables: the program's columns and indexes, the goods documents copied
    g_twin = std::make_unique<bare::File>();
    for (const char* t : {"temglava", "temstavke", "MatRobGlava", "MatRobStavke"})
        g_twin->cloneTable(bare::handleOf(g), QString::fromLatin1(t));
    // The function is registered on this one connection. The goods twin's grouped statement calls
    // money_sum, and SQLite refuses to prepare a statement that names an unknown function.
    bare::addMoneySum(g_twin->handle());
    {
        bare::Statement y(g_twin->handle(), QStringLiteral("ATTACH ? AS vgodina"));
        // The path is bound as a value, so a quote character in it needs no escaping.
        y.bindText(1, g.filePath());
        y.run();
    }
    // SELECT * relies on the cloned table having its columns in the same order. It copies Record
    // as well, so the RecGla of the copied lines still points at the right document.
    bare::exec(g_twin->handle(), "INSERT INTO MatRobGlava SELECT * FROM vgodina.MatRobGlava");
    bare::exec(g_twin->handle(), "INSERT INTO MatRobStavke SELECT * FROM vgodina.MatRobStavke");
    bare::exec(g_twin->handle(), "DETACH vgodina");
    // This attachment stays in place, because the recapitulation statement reads vfirma.ObraunStal
    // and vfirma.Zaposleni through it.
    bare::Statement a(g_twin->handle(), QStringLiteral("ATTACH ? AS vfirma"));
    a.bindText(1, f.filePath());
    a.run();
}

void clearDrafts(db::Database& g)
{
    // Lines go before headers, so no line is left pointing at a header that is gone.
    g.exec(QStringLiteral("DELETE FROM temstavke"));
    g.exec(QStringLiteral("DELETE FROM temglava"));
}

void BM_PayrollDrafts(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    for (auto _ : state) {
        // Two drafts per iteration, accrual and then payment, matching the two passes of the
        // twin's inner loop. Any outcome other than Made fails the benchmark, so a refused draft
        // cannot pass for a fast one.
        for (const QString& kind : {vouchers::kPayrollAccrual, vouchers::kPayrollPayment})
            if (vouchers::StorePayrollDraft(p, kRun, kind, QStringLiteral("01")).outcome != vouchers::DraftOutcome::Made)
                state.SkipWithError("not made");
        // Emptying the tables is not part of the measured work, yet it has to happen each time so
        // that every iteration starts without drafts.
        state.PauseTiming();
        clearDrafts(*p.Godina);
        state.ResumeTiming();
    }
}

// Builds the twin's grouped statement as text: 11 names with a B and an SO column give 22 sums,
// then come 4 computed ones and 16 single columns, 42 in all. The result is read by position, so
// the order here decides which amount lands on which draft line.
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
    // The two expressions split 151 + 152 into a base and the 7a percent contained in it. With the
    // rows above, 1300 and 20 percent give 1300 * 100 / 120, about 1083, and 1300 * 20 / 120,
    // about 217, which together make up the 1300 again.
    add(QStringLiteral("(s.\"151\"+s.\"152\") * 100 / (100 + s.\"7a\")"));
    add(QStringLiteral("(s.\"151\"+s.\"152\") * s.\"7a\" / (100 + s.\"7a\")"));
    for (const char* c : {"Budzet_Porez_cur", "Sopst_Porez_cur", "PIO_B", "PIO_SO", "Zdrav_B", "Zdrav_SO", "Zapo_B", "Zapo_SO",
                          "DblPIO_BPosl", "DblPIO_SPosl", "DblZapo_BPosl", "DblZapo_SPosl", "131_Zdrav", "261", "Sin", "Samodoprinos"})
        add(QStringLiteral("s.\"%1\"").arg(QLatin1String(c)));
    // There is no GROUP BY, so the whole run comes back as a single row, even when no employee
    // matches.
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
        // The line count also stands for the kind: 24 means the accrual and 34 the payment, as the
        // two conditional binds below read it. A changed count has to be changed there too.
        for (const int lines : {24, 34}) {
            // IMMEDIATE takes the write lock at the start, so the due check and the insert that
            // follows it see the same state of the drafts.
            bare::exec(h, "BEGIN IMMEDIATE");
            {
                // The block ends the life of these statements before COMMIT. due and q are both
                // stepped only to their first row, and a statement left there would still be
                // reading.
                bare::Statement due(h, QStringLiteral("SELECT count(\"Record\") FROM temglava WHERE \"Vrsta\" = ? AND \"Mesec\" = 3 "
                                                      "AND \"Deo\" = 1 AND \"Godina\" = 2024"));
                due.bindText(1, lines == 24 ? vouchers::kPayrollAccrual : vouchers::kPayrollPayment);
                due.next();
                // The count decides nothing here; the call only keeps the compiler from dropping
                // the read.
                benchmark::DoNotOptimize(sqlite3_column_int64(due.get(), 0));
                bare::Statement q(h, recap);
                q.next();
                std::vector<double> v;
                for (int c = 0; c < sqlite3_column_count(q.get()); ++c)
                    v.push_back(sqlite3_column_double(q.get(), c));
                // The number is worked out inside the insert. coalesce turns the NULL of an empty
                // table into 0, so the accrual becomes number 1 and the payment number 2.
                bare::Statement head(h, QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\", \"Sifra dokumenta\", "
                                                       "\"Deo\", \"Mesec\", \"Godina\") VALUES ((SELECT coalesce(max(\"Broj\"), 0) + 1 "
                                                       "FROM temglava), ?, 'Knjizenje zarada za mesec mart (1. deo)', '000A', 1, 3, 2024)"));
                head.bindText(1, lines == 24 ? vouchers::kPayrollAccrual : vouchers::kPayrollPayment);
                head.run();
                // Has to be read before the first line is inserted, since that insert changes the
                // last row id and the later lines would get a wrong RecGla.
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

void BM_GoodsDrafts(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    // Answers the program's question at once with fixed codes, so nothing waits for a user. 04 and
    // 00 are also the codes the twin writes into its lines.
    const auto ask = [](const QString&, bool) {
        return std::optional<vouchers::RequisitionChoice>(vouchers::RequisitionChoice{{}, QStringLiteral("04"), QStringLiteral("00")});
    };
    // Read once before the timing starts, in Record order, which is the order the twin uses too.
    const QList<db::Row> documents = p.Godina->select(QStringLiteral("SELECT \"Record\" FROM MatRobGlava ORDER BY \"Record\""));
    for (auto _ : state) {
        for (const db::Row& d : documents)
            if (vouchers::MakeGoodsDraft(p, d.value(0).toLongLong(), ask).outcome != vouchers::DraftOutcome::Made)
                state.SkipWithError("not made");
        state.PauseTiming();
        clearDrafts(*p.Godina);
        // Besides the drafts, the link on each document has to go, so that the next iteration
        // finds the documents not yet booked.
        p.Godina->exec(QStringLiteral("UPDATE MatRobGlava SET \"RecFin\" = NULL"));
        state.ResumeTiming();
    }
}

// Per document, the statements the program runs: the document read, then in
// one write transaction the document read again, its four sums in one
// grouped statement, each unit and its kind looked up in the firm's own file
// (a connection of its own, as the program's firm database is), the header
// numbered and inserted and its lines inserted in a savepoint (the draft
// store's own transaction), and the link set.
void BM_GoodsDraftsBare(benchmark::State& state)
{
    sqlite3* h = g_twin->handle();
    // the firm is read through a connection of its own here, not the payroll twin's attachment
    bare::exec(h, "DETACH vfirma");
    // A separate connection, so BEGIN IMMEDIATE on h leaves the firm's file out of the write.
    sqlite3* firm = nullptr;
    if (sqlite3_open_v2(g_program->podaci->Firma->filePath().toUtf8().constData(), &firm,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        bare::fail(firm, "open the firm");
    std::vector<qint64> documents;
    {
        // All ids are collected first, so no cursor is open on MatRobGlava while the loop below
        // updates it.
        bare::Statement q(h, QStringLiteral("SELECT \"Record\" FROM MatRobGlava ORDER BY \"Record\""));
        while (q.next())
            documents.push_back(sqlite3_column_int64(q.get(), 0));
    }
    // The draft uses only columns 1 to 4 (number, kind, warehouse, partner); the others are
    // fetched so that the read is as wide as the one it stands against.
    bare::Statement doc(h, QStringLiteral("SELECT \"Record\", \"Broj\", \"Vrsta dokumenta\", \"Sifra magacina\", "
                                          "\"Sifra partnera\", \"Vrsta veznog dokumenta\", coalesce(\"RecFin\", 0), "
                                          "coalesce(\"RecGla\", 0), coalesce(\"Broj dokumenta\", 0) FROM MatRobGlava "
                                          "WHERE \"Record\" = ?"));
    bare::Statement sum(h, QStringLiteral("SELECT money_sum(\"Nabavna cena\" * \"Kolicina\"), "
                                          "money_sum(\"Prodajna cena\" * \"Kolicina\"), "
                                          "money_sum(\"Prodajna_cena_sa_PDV\" * \"Kolicina\"), money_sum(\"fNabCen_RNMat\") "
                                          "FROM MatRobStavke WHERE \"RecGla\" = ?"));
    bare::Statement unit(firm, QStringLiteral("SELECT \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\", "
                                              "\"Konto0ispr1\", \"Konto0ispr2\" FROM RadJed WHERE \"Sifra\" = ? LIMIT 1"));
    bare::Statement kind(firm, QStringLiteral("SELECT \"Racun1\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste magacina' "
                                              "AND \"Sifra\" = ? LIMIT 1"));
    bare::Statement next(h, QStringLiteral("SELECT coalesce(max(\"Broj\"), 0) + 1 FROM temglava"));
    bare::Statement head(h, QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\", \"Sifra dokumenta\") "
                                           "VALUES (?, ?, ?, ?)"));
    // Parameter numbers do not follow column positions, because fixed values sit in between: 1
    // RecGla, 2 account, 3 debit, 4 credit, 5 description, 6 SifProj, 7 SifVrstaAnalitike.
    bare::Statement line(h, QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Vrsta stavke\", \"Dug\", "
                                           "\"Potrazivanje\", \"Opis\", \"Kurs\", \"SifProj\", \"SifVrstaAnalitike\", "
                                           "\"Tabela\", \"Filteri\", \"Sifra_izvora_finan\", \"Sifra_podizvora_finan\", "
                                           "\"Sifra_podekonomske_klas\", \"VezniDokument\") "
                                           "VALUES (?, ?, NULL, ?, ?, ?, 1, ?, ?, NULL, NULL, '04', '00', NULL, NULL)"));
    // The condition lets the link be set only on a document that has none, so an existing link is
    // never overwritten.
    bare::Statement link(h, QStringLiteral("UPDATE MatRobGlava SET \"RecFin\" = ? WHERE \"Record\" = ? AND coalesce(\"RecFin\", 0) < 1"));
    // Copies the text into a QString, because SQLite's pointer is valid only until the statement
    // is stepped or reset. A NULL column becomes an empty string.
    const auto text = [](sqlite3_stmt* st, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    };
    const auto readDocument = [&](qint64 d) {
        // SQLite rejects a bind on a statement that has been stepped and not reset, so the reset
        // comes first. The statement is left on its row, from which the caller reads the columns.
        sqlite3_reset(doc.get());
        doc.bindInt(1, d);
        doc.next();
    };
    // the unit's accounts: konto0, the stock account, the kind account
    const auto accounts = [&](const QString& code) {
        sqlite3_reset(unit.get());
        unit.bindText(1, code);
        unit.next();
        const QString vrsta = text(unit.get(), 0), konto0 = text(unit.get(), 2), ispr1 = text(unit.get(), 3);
        const QString kindCode = text(unit.get(), 1);
        sqlite3_reset(kind.get());
        kind.bindText(1, kindCode);
        kind.next();
        // Gives {122111, 122119, 932111} for unit 02 and {131111, 131111, 931111} for unit 01,
        // where the first two are the same because it is not a material warehouse.
        const bool corrected = vrsta == QLatin1String("magacin repro-materijala") &&
                               (kindCode == QLatin1String("001X3") || kindCode == QLatin1String("002X3"));
        const std::array<QString, 3> found{konto0, corrected ? ispr1 : konto0, text(kind.get(), 0)};
        // the firm's file is let go at once, as the program's statements are
        sqlite3_reset(unit.get());
        sqlite3_reset(kind.get());
        return found;
    };
    for (auto _ : state) {
        for (const qint64 d : documents) {
            readDocument(d);
            bare::exec(h, "BEGIN IMMEDIATE");
            readDocument(d);
            const QString opis = QStringLiteral("Knjizenje br. ") + QString::number(sqlite3_column_int(doc.get(), 1));
            const QString vrsta = text(doc.get(), 2);
            const QString warehouse = text(doc.get(), 3);
            const QString partner = text(doc.get(), 4);
            sqlite3_reset(sum.get());
            sum.bindInt(1, d);
            sum.next();
            // Only the first sum, purchase price times quantity, is booked; the other three are
            // computed just as part of the work.
            const double n = sqlite3_column_double(sum.get(), 0);
            const auto w = accounts(warehouse);
            // The savepoint sits inside the open transaction. RELEASE only folds it into that
            // transaction, and the later COMMIT is what makes header, lines and link permanent
            // together.
            bare::exec(h, "SAVEPOINT draft");
            sqlite3_reset(next.get());
            next.next();
            const qint64 broj = sqlite3_column_int64(next.get(), 0);
            sqlite3_reset(head.get());
            head.bindInt(1, broj);
            head.bindText(2, vrsta);
            head.bindText(3, opis);
            head.bindText(4, QStringLiteral("015X3"));
            head.run();
            const qint64 rec = sqlite3_last_insert_rowid(h);
            // Writes one line with the document's amount on one side and 0 on the other. An empty
            // proj leaves both analytic columns NULL; otherwise the warehouse code goes in
            // together with its kind code 005X3.
            const auto add = [&](const QString& konto, bool debit, const QString& proj) {
                sqlite3_reset(line.get());
                line.bindInt(1, rec);
                line.bindText(2, konto);
                line.bindDouble(3, debit ? n : 0.0);
                line.bindDouble(4, debit ? 0.0 : n);
                line.bindText(5, opis);
                if (proj.isEmpty()) {
                    line.bindNull(6);
                    line.bindNull(7);
                } else {
                    line.bindText(6, proj);
                    line.bindText(7, QStringLiteral("005X3"));
                }
                line.run();
            };
            // Only an input calculation debits the warehouse, on konto0, and credits the kind
            // account. The first document debits 122111 and credits 932111 with 2281.40; the other
            // kinds credit the stock account and debit the kind account.
            const bool receipt = vrsta == QLatin1String("Kalkulacija ulaza");
            add(receipt ? w[0] : w[1], receipt, warehouse);
            add(w[2], !receipt, {});
            // An inter-warehouse order adds the receiving side, so it has four lines instead of
            // two. The fourth document, at 10.40 * 220 = 2288, credits 931111 and debits 131111
            // for its partner.
            if (vrsta == QLatin1String("Medjumagacinski nalog")) {
                const auto t = accounts(partner);
                add(t[2], false, {});
                add(t[0], true, partner);
            }
            bare::exec(h, "RELEASE draft");
            sqlite3_reset(link.get());
            link.bindInt(1, rec);
            link.bindInt(2, d);
            link.run();
            bare::exec(h, "COMMIT");
        }
        state.PauseTiming();
        bare::exec(h, "DELETE FROM temstavke");
        bare::exec(h, "DELETE FROM temglava");
        bare::exec(h, "UPDATE MatRobGlava SET \"RecFin\" = NULL");
        state.ResumeTiming();
    }
    // unit and kind are still prepared on this connection until the function returns. close_v2
    // accepts that and frees the connection after the last of them is gone, where plain
    // sqlite3_close would refuse.
    sqlite3_close_v2(firm);
    // Puts back what the detach at the top took away, so the payroll twin can run again after this
    // function.
    bare::Statement again(h, QStringLiteral("ATTACH ? AS vfirma"));
    again.bindText(1, g_program->podaci->Firma->filePath());
    again.run();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, because that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchpairs::Run({{"BM_PayrollDrafts", BM_PayrollDrafts, "BM_PayrollDraftsBare", BM_PayrollDraftsBare, 2, 5},
                     {"BM_GoodsDrafts", BM_GoodsDrafts, "BM_GoodsDraftsBare", BM_GoodsDraftsBare, 2, 5}});
    benchmark::Shutdown();
    // The twin goes first because it still has the firm's file attached, then the modules that use
    // the program's data, then the program. Doing it here also means they are gone before app is
    // destroyed, which globals left to themselves would outlive.
    g_twin.reset();
    g_ledgerModules.clear();
    g_program.reset();
    return 0;
}

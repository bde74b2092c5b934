// Payment orders over a payroll run of 10,000 employees (RULENDO_PAYMENT_EMPLOYEES
// to change it) and the bank's file pair of 10,000 orders, each against its
// bare twin on the SQLite C API in the same run:
// - the run's orders (kinds A to J: one grouped statement each, the batches
//   and orders inserted, the run marked, one transaction) against the same
//   grouped statements and inserts bare in one transaction into tables with
//   the program's columns, the firm's and permanent files attached alike;
// - the EXTDAT pair (the orders read, stamped and both files written under
//   temporary names and renamed, one transaction) against reading the same
//   rows with the program's own statement, stamping them and writing the same
//   bytes bare.
// Goal: each within 2x of its twin (processor time of the thread).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <QDir>
#include <QFile>
#include "bench/Bare.h"
#include "bench/OffscreenMain.h"
#include "bench/Pairs.h"
#include "bench/PayrollProgram.h"
#include "ledger/LedgerTables.h"
#include "payments/ElectronicPayment.h"
#include "payments/OrderWriter.h"
#include "payments/PaymentOrders.h"
#include "payments/PayrollOrders.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace {

// The bare twin's file names contain this day as 20240305, so the two must change together.
const QDate kFileDay(2024, 3, 5);
const QString kPayer = QStringLiteral("840-111-11");

// The twin keeps this program's firm and permanent files attached, so main() releases the twin
// first.
std::unique_ptr<bench::PayrollProgram> g_program;
std::unique_ptr<bare::File> g_twin;
// Record numbers of the day's orders, filled by prepare(). Both file benchmarks stamp these rows
// and clear them again after each iteration.
QList<qint64> g_fileOrders;
QByteArray g_txt, g_json;   // the bytes our pair holds, for the twin to write

// A missing, unreadable, zero or negative value falls back to 10,000.
int employees()
{
    const int n = qEnvironmentVariableIntValue("RULENDO_PAYMENT_EMPLOYEES");
    return n > 0 ? n : 10000;
}

// Must match the month, year, part and empty St of the rows prepare() inserts, and the 3, 2024 and
// 1 written into the bare twin's SQL.
const payments::PayrollRunKey kRun{3, 2024, 1, QString()};

// The order of steps matters: the data goes in first, then the file orders are listed, the twin's
// tables cloned and its databases attached, and last a real file pair is written to capture its
// bytes. That trial pair is deleted and its stamps cleared, so the first timed iteration finds the
// orders unsent.
void prepare()
{
    g_program = std::make_unique<bench::PayrollProgram>([] {
        payments::RegisterPaymentOrderTables();
        ledger::RegisterLedgerTables();   // the posting accounts of the options record
    });
    TPodaciF& p = *g_program->podaci;
    db::Database& f = *p.Firma;
    db::Database& s = *p.Stalni;
    db::Database& g = *p.Godina;
    // The name, place and account return as fixed text in the twin's batches. 12345 and 912, with
    // the 411111 of Konto1, return in its debit reference '12-12345-411111-00-01-912'.
    s.exec(QStringLiteral("UPDATE Firme SET \"Naziv firme\" = 'OS Vuk', \"Mesto sedista\" = 'Beograd', \"Ziro racun\" = :z, "
                          "\"Racun_za_sopst_sred\" = '840-222-22', \"Sifra_org_klas\" = '12345', \"Sifra_funkc_klas\" = '912'"),
           {{QStringLiteral("z"), kPayer}});
    p.SetOption(QStringLiteral("Konto1"), QStringLiteral("411111"));
    p.SetOption(QStringLiteral("Konto19"), QStringLiteral("412111"));
    p.SetOption(QStringLiteral("Konto21"), QStringLiteral("412211"));
    // The twin uses this account for its tax and contribution orders, so the two values must stay
    // equal.
    f.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"Racun1\") VALUES ('Konstante', 3, 2024, '840-4444-44')"));
    {
        db::Transaction t(s);
        // Codes run from 100 to 119; b = 3 gives code 103, 'Banka 3' and account 103-3007-11.
        // Employees choose their bank as 100 + e % 20, so each choice has its entry here.
        for (int b = 0; b < 20; ++b)
            s.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") VALUES ('Banke', :s, :n, :r)"),
                   {{QStringLiteral("s"), QString::number(100 + b)}, {QStringLiteral("n"), QStringLiteral("Banka %1").arg(b)},
                    {QStringLiteral("r"), QStringLiteral("%1-%2-11").arg(100 + b).arg(b * 1000 + 7)}});
        // One statement adds a union and a local community under the same code, S0 to S2. These
        // are the codes e % 3 yields for employees and their union deductions.
        for (int u = 0; u < 3; ++u)
            s.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\") VALUES "
                                  "('Sindikati', :s, 'Sindikat', '840-5-55', '97-11'), ('Mesne zajednice', :s, 'MZ', '840-7-77', 'mz')"),
                   {{QStringLiteral("s"), QStringLiteral("S%1").arg(u)}});
        t.commit();
    }
    const int n = employees();
    {
        db::Transaction t(f);
        // Deductions depend on the number: even ones pay the union, multiples of 3 a credit,
        // multiples of 10 a measure. Employee 30 has all three, employee 7 none. With 10,000
        // employees that makes 5,000, 3,333 and 1,000 rows.
        for (int e = 1; e <= n; ++e) {
            f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\", \"Sifra banke\", \"Sifra mesne zajednice\") VALUES "
                                  "(:s, 'stalno zaposlen', :b, :m)"),
                   {{QStringLiteral("s"), QString::number(e)}, {QStringLiteral("b"), QString::number(100 + e % 20)},
                    {QStringLiteral("m"), QStringLiteral("S%1").arg(e % 3)}});
            // Record is set to e explicitly, so the deductions below can use e as RecGla without
            // reading it back. Int1DeoAkontacija is 0, which makes the (value + 1) factor in the
            // net pay sums 1.
            f.exec(QStringLiteral("INSERT INTO ObraunStal (\"Record\", \"Sif zaposlenog\", \"Mesec\", \"Godina\", \"Deo\", \"St\", "
                                  "\"Int1DeoAkontacija\", \"Budzet_Neto_cur\", \"Sopst_Neto_cur\", \"Budzet_Porez_cur\", "
                                  "\"Sopst_Porez_cur\", \"PIO_B\", \"PIO_SO\", \"Zapo_B\", \"Zapo_SO\", \"Zdrav_B\", \"Zdrav_SO\", "
                                  "\"DblPIO_BPosl\", \"DblPIO_SPosl\", \"Samodoprinos\", \"7a\") VALUES (:r, :s, 3, 2024, 1, '', 0, "
                                  ":n, 500, 100, 20, 140, 30, 7.5, 1.5, 51.5, 10, 110, 22, 30, 25)"),
                   {{QStringLiteral("r"), e}, {QStringLiteral("s"), QString::number(e)}, {QStringLiteral("n"), 60000.0 + e}});
            if (e % 2 == 0)
                f.exec(QStringLiteral("INSERT INTO ObraunStalOdb (\"RecGla\", \"Opis\", \"Iznos\", \"Sindikat\", "
                                      "\"Banka_Uplatni_Racun_str\", \"Sindikat_Sifra_str\") VALUES (:r, 'Sindikat', 600, 1, '840-5-55', :u)"),
                       {{QStringLiteral("r"), e}, {QStringLiteral("u"), QStringLiteral("S%1").arg(e % 3)}});
            // The credit number differs for each employee, so grouping cannot merge credits and
            // each becomes an order of its own. This kind supplies most of the orders.
            if (e % 3 == 0)
                f.exec(QStringLiteral("INSERT INTO ObraunStalOdb (\"RecGla\", \"Opis\", \"Iznos\", \"Banka_Sifra_str\", "
                                      "\"Banka_Uplatni_Racun_str\", \"Banka_Broj_kredita\") VALUES (:r, 'Kredit', 5000, :b, '160-5-55', :k)"),
                       {{QStringLiteral("r"), e}, {QStringLiteral("b"), QString::number(100 + e % 20)},
                        {QStringLiteral("k"), QStringLiteral("K-%1").arg(e)}});
            // No bank code is stored and the account and reference are the same throughout, so all
            // these rows fall into one group.
            if (e % 10 == 0)
                f.exec(QStringLiteral("INSERT INTO ObraunStalOdb (\"RecGla\", \"Opis\", \"Iznos\", \"BlnMereVlade\", "
                                      "\"Banka_Uplatni_Racun_str\", \"Banka_Broj_kredita\") VALUES (:r, 'Mera', 1000, 1, '840-6-66', '97-1')"),
                       {{QStringLiteral("r"), e}});
        }
        t.commit();
    }
    // the file's orders: one batch of the day with 10,000 orders
    {
        db::Transaction t(g);
        g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Datum\", \"Racun_Duznik\") VALUES ('stalno zaposleni', :d, :a)"),
               {{QStringLiteral("d"), kFileDay}, {QStringLiteral("a"), kPayer}});
        // Has to be read before the orders are inserted, because each insert moves the last row
        // id.
        const qint64 batch = g.lastInsertRowId();
        // All the orders share one batch, day and payer account, the values both file benchmarks
        // select by. Amounts rise from 1000.37 to 4700.
        for (int i = 1; i <= 10000; ++i)
            g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Datum\", \"Svrha\", \"Iznos\", \"strPrimalacNaziv\", "
                                  "\"strPrimalacMesto\", \"Racun\", \"Svrha placanja\", \"BrojModelaZad\", \"Poziv na broj zaduz\", "
                                  "\"BrojModela\", \"Poziv na broj odobr\") VALUES (:b, :d, 'Uplata plata po bankama za period: 3, "
                                  "2024, deo: 1.', :i, :n, 'Beograd', :r, '240', '97', '12-12345-411111-00-01-912', '97', :o)"),
                   {{QStringLiteral("b"), batch}, {QStringLiteral("d"), kFileDay}, {QStringLiteral("i"), 1000.0 + i * 0.37},
                    {QStringLiteral("n"), QString::fromUtf8("Primalac Šćepanović %1").arg(i)},
                    {QStringLiteral("r"), QStringLiteral("160-%1-22").arg(i)}, {QStringLiteral("o"), QStringLiteral("CR-%1").arg(i)}});
        t.commit();
    }
    for (const payments::PaymentFileOrder& o : payments::PaymentFileOrders(g, kFileDay, kPayer))
        g_fileOrders << o.record;
    // the twin's tables: the program's columns and indexes, empty
    g_twin = std::make_unique<bare::File>();
    for (const char* t : {"virmaniGl", "virmaniStavke"})
        g_twin->cloneTable(bare::handleOf(g), QString::fromLatin1(t));
    // The twin inserts orders into its own tables, but vfirma is the program's real firm file.
    // Marking the run there changes rows the other benchmark also uses, hence the reset at the end
    // of each bare iteration.
    bare::Statement a(g_twin->handle(), QStringLiteral("ATTACH ? AS vfirma"));
    a.bindText(1, f.filePath());
    a.run();
    bare::Statement b(g_twin->handle(), QStringLiteral("ATTACH ? AS vstalni"));
    b.bindText(1, s.filePath());
    b.run();
    // the bytes of our pair, for the twin
    const payments::PaymentFilePair pair = payments::WritePaymentFiles(g, kFileDay, kPayer, QStringLiteral("1"), {}, g_fileOrders);
    // Each path is paired with the buffer that receives its content. The files are removed once
    // read, so none is left for the timed runs.
    for (auto [path, bytes] : {std::pair{pair.txt, &g_txt}, {pair.json, &g_json}}) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        *bytes = file.readAll();
        QFile::remove(path);
    }
    // Without this the orders would stay stamped with day number 1 and no longer count as unsent.
    payments::ClearDayNumber(g, 1, g_fileOrders);
}

// The choices are prepared once, outside the timing. Each iteration generates the run's orders and
// then deletes them with the clock stopped, so the next one starts from an unmarked run. Any
// outcome but Made reports an error in place of a time.
void BM_PayrollOrders(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    payments::PayrollOrderChoice choice = payments::PayrollOrderDefaults(p);
    // The same reference the bare twin binds to its orders.
    choice.creditReference = QStringLiteral("CR");
    for (auto _ : state) {
        if (payments::GeneratePayrollPaymentOrders(p, kRun, choice) != payments::OrdersOutcome::Made)
            state.SkipWithError("not made");
        state.PauseTiming();
        payments::DeletePayrollPaymentOrders(p, kRun);
        state.ResumeTiming();
    }
}

// The same grouped statements, batches and orders with the C API alone.
void BM_PayrollOrdersBare(benchmark::State& state)
{
    sqlite3* h = g_twin->handle();
    // Template for two result columns, the name and the account of a register entry: %1 is the
    // register, %2 the expression holding the code. As scalar subqueries they give null for an
    // unknown code and keep the row. They must stay the last two columns, since the insert loop
    // finds them by counting from the end.
    const QString bank = QStringLiteral("(SELECT c.\"Naziv\" FROM vstalni.\"Sifrarnici\" c WHERE c.\"Sifrarnik\" = '%1' AND "
                                        "c.\"Sifra\" = %2 LIMIT 1), (SELECT c.\"Racun1\" FROM vstalni.\"Sifrarnici\" c WHERE "
                                        "c.\"Sifrarnik\" = '%1' AND c.\"Sifra\" = %2 LIMIT 1)");
    const QString run = QStringLiteral("s.\"Mesec\" = 3 AND s.\"Godina\" = 2024 AND s.\"Deo\" = 1");
    // The deduction queries call ObraunStal g, not s. A plain text replacement works because "s."
    // occurs in this condition as the alias alone.
    const QString runG = QString(run).replace(QStringLiteral("s."), QStringLiteral("g."));
    QStringList groups;
    // One statement for each source of net pay, one row for each bank. With 10,000 employees a
    // bank has 500 of them, so its Sopst_Neto_cur order is 500 * 500 = 250,000.
    for (const char* col : {"Budzet_Neto_cur", "Sopst_Neto_cur"})
        groups << QStringLiteral("SELECT t.i, t.b, %1 FROM (SELECT sum(s.\"%2\" * (s.\"Int1DeoAkontacija\" + 1)) AS i, z.\"Sifra banke\" "
                                 "AS b FROM vfirma.\"ObraunStal\" s, vfirma.\"Zaposleni\" z WHERE s.\"Sif zaposlenog\" = z.\"Sifra\" "
                                 "AND z.\"Status\" = 'stalno zaposlen' AND %3 GROUP BY z.\"Sifra banke\") t ORDER BY t.b")
                      .arg(bank.arg(QStringLiteral("Banke"), QStringLiteral("t.b")), QLatin1String(col), run);
    for (const char* cols : {"\"Budzet_Porez_cur\", \"PIO_B\", \"Zapo_B\", \"Zdrav_B\", \"DblPIO_BPosl\", \"Zdrav_B\"",
                             "\"Sopst_Porez_cur\", \"PIO_SO\", \"Zapo_SO\", \"Zdrav_SO\", \"DblPIO_SPosl\", \"Zdrav_SO\""}) {
        // Turns the column list into sums: with the sum(s. and the closing bracket of the
        // statement below, "A", "B" becomes sum(s."A"), sum(s."B"). The result is one row of six
        // amounts, and that width is how the insert loop recognises these two statements.
        QString sums = QString::fromLatin1(cols);
        sums.replace(QStringLiteral(", "), QStringLiteral("), sum(s."));
        groups << QStringLiteral("SELECT sum(s.%1) FROM vfirma.\"ObraunStal\" s WHERE %2").arg(sums, run);
    }
    // Splits each deduction in two by the 7a percentage. For 600 and 25 the second part is 600 *
    // 25 / 125 = 120 and the first 480. The cast cuts fractions and the first part takes what is
    // left, so the two add up to the whole amount.
    for (const char* amount : {"s.\"Iznos\" - CAST(s.\"Iznos\" * g.\"7a\" / (100 + g.\"7a\") AS INTEGER)",
                               "CAST(s.\"Iznos\" * g.\"7a\" / (100 + g.\"7a\") AS INTEGER)"})
        groups << QStringLiteral("SELECT t.i, t.o, t.r, %1 FROM (SELECT sum(%2) AS i, s.\"Opis\" AS o, s.\"Banka_Uplatni_Racun_str\" AS r, "
                                 "s.\"Sindikat_Sifra_str\" AS u FROM vfirma.\"ObraunStalOdb\" s, vfirma.\"ObraunStal\" g WHERE "
                                 "s.\"Sindikat\" = 1 AND s.\"RecGla\" = g.\"Record\" AND %3 GROUP BY 2, 3, 4) t ORDER BY 2, 3, 4")
                      .arg(bank.arg(QStringLiteral("Sindikati"), QStringLiteral("t.u")), QLatin1String(amount), runG);
    // The same split for the local community: 30 gives 24 and 6, summed for each of the three
    // codes.
    for (const char* amount : {"s.\"Samodoprinos\" - CAST(s.\"Samodoprinos\" * s.\"7a\" / (100 + s.\"7a\") AS INTEGER)",
                               "CAST(s.\"Samodoprinos\" * s.\"7a\" / (100 + s.\"7a\") AS INTEGER)"})
        groups << QStringLiteral("SELECT t.i, %1 FROM (SELECT sum(%2) AS i, z.\"Sifra mesne zajednice\" AS m FROM vfirma.\"ObraunStal\" s, "
                                 "vfirma.\"Zaposleni\" z WHERE s.\"Sif zaposlenog\" = z.\"Sifra\" AND z.\"Status\" = 'stalno zaposlen' "
                                 "AND %3 GROUP BY 2) t ORDER BY 2")
                      .arg(bank.arg(QStringLiteral("Mesne zajednice"), QStringLiteral("t.m")), QLatin1String(amount), run);
    // Credits leave both flags null, and IS NOT TRUE accepts null where a comparison with 0 would
    // drop the row. These two bring the list to ten statements, one for each kind.
    for (const char* which : {"s.\"Sindikat\" IS NOT TRUE AND s.\"BlnMereVlade\" IS NOT TRUE", "s.\"BlnMereVlade\" = 1"})
        groups << QStringLiteral("SELECT t.i, t.r, t.k, %1 FROM (SELECT sum(s.\"Iznos\") AS i, s.\"Banka_Sifra_str\" AS b, "
                                 "s.\"Banka_Uplatni_Racun_str\" AS r, s.\"Banka_Broj_kredita\" AS k FROM vfirma.\"ObraunStalOdb\" s "
                                 "WHERE %2 AND s.\"RecGla\" IN (SELECT g.\"Record\" FROM vfirma.\"ObraunStal\" g WHERE %3) "
                                 "GROUP BY 2, 3, 4) t ORDER BY 2, 3, 4")
                      .arg(bank.arg(QStringLiteral("Banke"), QStringLiteral("t.b")), QLatin1String(which), runG);
    for (auto _ : state) {
        // Takes the write lock at once. Marking, batches, orders and clean-up then share a single
        // commit, and preparing the statements counts in the time.
        bare::exec(h, "BEGIN IMMEDIATE");
        bare::exec(h, "UPDATE vfirma.\"ObraunStal\" SET \"virmani\" = 1 WHERE \"Mesec\" = 3 AND \"Godina\" = 2024 AND \"Deo\" = 1");
        bare::Statement batch(h, QStringLiteral("INSERT INTO virmaniGl (\"Gen\", \"Period\", \"Datum\", \"Podvrsta\", \"Vrsta\", "
                                                "\"Duznik\", \"Racun_Duznik\", \"Mesto\") VALUES (1, '3/2024/1', '2024-04-05', ?, "
                                                "'stalno zaposleni', 'OS Vuk', ?, 'Beograd, 05.04.2024')"));
        // The six parameters are the batch, amount, recipient in two columns, account and credit
        // reference; the rest is fixed text.
        bare::Statement order(h, QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Datum\", \"Svrha\", \"Iznos\", \"Primalac\", "
                                                "\"strPrimalacNaziv\", \"strPrimalacMesto\", \"Racun\", \"Svrha placanja\", \"Valuta\", "
                                                "\"BrojModelaZad\", \"Poziv na broj zaduz\", \"BrojModela\", \"Poziv na broj odobr\") "
                                                "VALUES (?, '2024-04-05', 'Uplata', ?, ?, ?, 'Beograd', ?, '240', 'Din', '97', "
                                                "'12-12345-411111-00-01-912', '97', ?)"));
        // Each statement gets one batch, then one order for each amount it returns. With 10,000
        // employees that is 40 for net pay, 12 for tax and contributions, 6 for unions, 6 for
        // communities, 3,333 for credits and 1 for measures: 3,398 in ten batches.
        for (const QString& sql : groups) {
            batch.bindText(1, QStringLiteral("kind"));
            batch.bindText(2, kPayer);
            batch.run();
            // Kept in a variable because every order inserted below changes the connection's last
            // row id.
            const qint64 rec = sqlite3_last_insert_rowid(h);
            bare::Statement q(h, sql);
            const int cols = sqlite3_column_count(q.get());
            while (q.next())
                for (int c = 0; c < (cols == 6 ? 6 : 1); ++c) {
                    order.bindInt(1, rec);
                    order.bindDouble(2, sqlite3_column_double(q.get(), c));
                    // A null name, as for the measures that have no bank, becomes an empty
                    // QString.
                    const QString name = cols == 6 ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), cols - 2)));
                    order.bindText(3, name);
                    order.bindText(4, name);
                    order.bindText(5, cols == 6 ? QStringLiteral("840-4444-44")
                                                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), cols - 1))));
                    order.bindText(6, QStringLiteral("CR"));
                    order.run();
                }
        }
        // No sum is zero with the data of prepare(), so this removes nothing here, but its search
        // is part of the timed work. A null sum would not match.
        bare::exec(h, "DELETE FROM virmaniStavke WHERE \"Iznos\" = 0 AND \"RecGla\" IN (SELECT \"Record\" FROM virmaniGl)");
        bare::exec(h, "COMMIT");
        state.PauseTiming();
        // Empties the twin's tables and unmarks the run while the clock is stopped, so each
        // iteration inserts into empty tables.
        bare::exec(h, "DELETE FROM virmaniStavke");
        bare::exec(h, "DELETE FROM virmaniGl");
        bare::exec(h, "UPDATE vfirma.\"ObraunStal\" SET \"virmani\" = 0");
        state.ResumeTiming();
    }
}

// Each iteration writes the pair under day number 1. With the clock stopped it checks that every
// prepared order went in, deletes both files and clears the stamps, so the next one meets the same
// unsent orders.
void BM_PaymentFiles(benchmark::State& state)
{
    db::Database& g = *g_program->podaci->Godina;
    payments::PaymentFileHeader header{kPayer, QStringLiteral("OS Vuk"), QStringLiteral("Beograd"), kPayer,
                                       QStringLiteral("OS Vuk"), QStringLiteral("Beograd")};
    for (auto _ : state) {
        const payments::PaymentFilePair pair = payments::WritePaymentFiles(g, kFileDay, kPayer, QStringLiteral("1"), header, g_fileOrders);
        state.PauseTiming();
        if (pair.count != g_fileOrders.size())
            state.SkipWithError("orders missing");
        QFile::remove(pair.txt);
        QFile::remove(pair.json);
        payments::ClearDayNumber(g, 1, g_fileOrders);
        state.ResumeTiming();
    }
}

// The same orders read and stamped with the C API, the same bytes written.
void BM_PaymentFilesBare(benchmark::State& state)
{
    db::Database& g = *g_program->podaci->Godina;
    // This benchmark works on the program's own connection to the year's database, not on g_twin,
    // because the orders are stored there. The raw transaction must therefore end before
    // ClearDayNumber() uses the same connection.
    sqlite3* h = bare::handleOf(g);
    const QString folder = payments::PaymentFileFolder(kFileDay);
    // fopen() creates no folders, so this one must exist before the first iteration.
    QDir().mkpath(folder);
    for (auto _ : state) {
        bare::exec(h, "BEGIN IMMEDIATE");
        {
            // the program's own statement of the day's unsent orders, every
            // column taken as it is stored
            bare::Statement read(h, payments::PaymentFileOrdersStatement(false));
            read.bindNamed({{QStringLiteral("d"), kFileDay}, {QStringLiteral("a"), kPayer}});
            qint64 rows = 0;
            // Asking for the size of every column makes SQLite deliver each value, and
            // DoNotOptimize below keeps the total from being discarded.
            while (read.next()) {
                for (int c = 0; c < sqlite3_column_count(read.get()); ++c)
                    rows += sqlite3_column_bytes(read.get(), c);
            }
            // The null test lets a row be stamped once. Were the numbers not cleared between
            // iterations, later ones would change no rows and time less work.
            bare::Statement stamp(h, QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = 1 WHERE \"Record\" = ? AND \"intRB_Dan\" IS NULL"));
            for (qint64 r : g_fileOrders) {
                stamp.bindInt(1, r);
                stamp.run();
            }
            benchmark::DoNotOptimize(rows);
        }
        for (auto [name, bytes] : {std::pair{"EXTDAT_20240305_01.txt", &g_txt}, {"EXTDAT_20240305_01.json", &g_json}}) {
            // Both files use the same temporary name in turn, which works because the first is
            // renamed before the second is opened. Staying in one folder makes the rename a change
            // of name, not a copy.
            const QByteArray tmp = (folder + QStringLiteral("/.tmp")).toLocal8Bit();
            FILE* out = std::fopen(tmp.constData(), "wb");
            std::fwrite(bytes->constData(), 1, size_t(bytes->size()), out);
            std::fflush(out);
            std::fclose(out);
            std::rename(tmp.constData(), (folder + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit().constData());
        }
        // Comes after both renames, so the stamps are committed when the file work is over, and
        // the commit counts in the time.
        bare::exec(h, "COMMIT");
        state.PauseTiming();
        // Removes the folder with all it holds and makes it again, since the next fopen() needs
        // it.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        payments::ClearDayNumber(g, 1, g_fileOrders);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, because the constructor picks the platform
    // plugin. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    // Each entry sets a benchmark beside its bare twin; the 2 is the ratio named as the goal at
    // the top.
    benchpairs::Run({{"BM_PayrollOrders", BM_PayrollOrders, "BM_PayrollOrdersBare", BM_PayrollOrdersBare, 2, 5},
                     {"BM_PaymentFiles", BM_PaymentFiles, "BM_PaymentFilesBare", BM_PaymentFilesBare, 2, 5}});
    benchmark::Shutdown();
    // The twin is closed first because it has the program's databases attached. Both go while the
    // QApplication still exists, which would not hold if they were left to static destruction.
    g_twin.reset();
    g_program.reset();
    return 0;
}

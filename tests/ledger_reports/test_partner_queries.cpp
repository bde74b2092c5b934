// The partner cards and balances, the open items, the turnover of marked
// accounts and the balances and collections over the open-item transactions,
// against hand figures on a small fixture year.
//
// Directory: K1, K2 (domestic customers), D1, D2 (domestic suppliers), S1
// (foreign); K9 is not in the directory.
// Outgoing invoices:
//   #1 K1 01.02. 2 x 50,00 less 10 % = 90,00 + 20 % tax = 108,00;
//                1 x 12,00 + 20 % tax half exempt = 13,20         -> 121,20
//   #2 K1 20.03. 3 x 10,00, no tax row                             ->  30,00
//   #3 K2 15.02. 1 x 100,00 + 20 %                                 -> 120,00
//   #4 S1 20.02. 1 x 500,00;  #5 K9 21.02. 1 x 60,00
// Old incoming invoices: D1 03.02. "F-100" 4 x 50,00 + 1 x 25,25 = 225,25;
//   D2 01.03. "F-200" 2 x 37,75 = 75,50.
// Journal lines on the partner directory (account 241111, not marked):
//   10.02. K1 credit 120,00 006X3 "1"; K1 credit 50,00 008X3 "7"
//   05.03. K2 credit 30,00 006X3 ""; K1 debit 10,00 006X3 (no payment);
//          S1 credit 40,00; K9 credit 15,00; D1 debit 200,00 007X3 "F-100";
//          D2 debit 75,50 009X3 "F-200"; D1 credit 300,00 007X3 (no payment)
//   01.04. K1 credit 5,00 006X3 "2"
#include "Fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include "commerce/CommerceSubsystem.h"
#include "ledger/LedgerTables.h"
#include "ledger/PartnerQueries.h"
#include "ledger/RowValues.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/Tables.h"
#include "tests/workbook/Support.h"   // PrintTo for QString

using namespace ledger;
using core::Currency;
using ledgertest::m;

namespace {

// Literals in the tests hold letters such as ž and Č, so they are read as UTF-8. An empty literal
// gives an empty but not null QString, which the comparison of null with empty further down relies
// on.
QString u(const char* s) { return QString::fromUtf8(s); }

// Gives every test two new databases in temporary folders, one for the year's documents and one
// for the partner directory, filled with the figures listed at the top. The helpers insert rows
// directly, so a test can add transactions, closings, marked accounts or saved query files without
// changing the sums another test expects.
class Partners : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::ensureApplication();
        // The table definitions are registered before either database is created, since the
        // inserts that follow need the tables to be there.
        shell::RegisterShellTables();
        ledger::RegisterLedgerTables();
        commerce::RegisterInvoiceTables();
        // A fatal failure in SetUp keeps the test body from running, so no query is tried on a
        // half-made year.
        ASSERT_TRUE(yearDir.isValid() && stalniDir.isValid());
        godina = std::make_unique<db::Database>(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        godina->setFolder(yearDir.path());
        ASSERT_TRUE(godina->connect(db::OpenMode::Create)) << godina->lastError().toStdString();
        stalni = std::make_unique<db::Database>(QStringLiteral("Stalni"), db::DatabaseKind::Stalni, &session);
        stalni->setFolder(stalniDir.path());
        ASSERT_TRUE(stalni->connect(db::OpenMode::Create)) << stalni->lastError().toStdString();

        // K9 gets invoices and payments below but no entry here, which lets the tests tell queries
        // that need the directory from those that do not. Only K1 has a town, and the open items
        // append it to the name.
        partner("K1", "Kupac Jedan", "domaca", "Beograd");
        partner("K2", "Kupac Dva", "domaca");
        partner("D1", "Dobavljac Jedan", "domaca");
        partner("D2", "Dobavljac Dva", "domaca");
        partner("S1", "Strani Kupac", "strana");

        const qint64 r1 = invoice(1, "K1", "2024-02-01", "001");
        // Discount and tax are percentages, but the exemption is a fraction of the tax: 12,00 at
        // 20 % carries 2,40, of which 0.5 exempts half, leaving 1,20.
        const qint64 a = invoiceLine(r1, 2, 50.00, 10);
        tax(r1, a, 20, 0);
        const qint64 b = invoiceLine(r1, 1, 12.00, 0);
        tax(r1, b, 20, 0.5);
        invoiceLine(invoice(2, "K1", "2024-03-20", "002"), 3, 10.00, 0);
        const qint64 r3 = invoice(3, "K2", "2024-02-15", "001");
        tax(r3, invoiceLine(r3, 1, 100.00, 0), 20, 0);
        invoiceLine(invoice(4, "S1", "2024-02-20", "001"), 1, 500.00, 0);
        invoiceLine(invoice(5, "K9", "2024-02-21", "001"), 1, 60.00, 0);
        rec1 = r1;
        // The record of invoice 2 was not kept. This relies on it following r1 directly, which
        // holds while invoice 2 is the next header inserted.
        rec2 = r1 + 1;
        rec3 = r3;

        const qint64 f1 = incoming("F-100", "D1", "2024-02-03");
        incomingLine(f1, 4, 50.00);
        incomingLine(f1, 1, 25.25);
        incomingLine(incoming("F-200", "D2", "2024-03-01"), 2, 37.75);

        // The entries have fixed record numbers 1 to 3. Lines refer to them by number, and the
        // turnover test books further lines on 1 and 3 to get their dates.
        header(1, "2024-02-10");
        pay(1, "K1", "006X3", 0, 120.00, "1");
        pay(1, "K1", "008X3", 0, 50.00, "7");
        header(2, "2024-03-05");
        pay(2, "K2", "006X3", 0, 30.00, "");
        pay(2, "K1", "006X3", 10.00, 0, "");
        pay(2, "S1", "006X3", 0, 40.00, "");
        pay(2, "K9", "006X3", 0, 15.00, "");
        pay(2, "D1", "007X3", 200.00, 0, "F-100");
        pay(2, "D2", "009X3", 75.50, 0, "F-200");
        pay(2, "D1", "007X3", 0, 300.00, "");
        header(3, "2024-04-01");
        pay(3, "K1", "006X3", 0, 5.00, "2");
    }

    // An empty town is stored as NULL. The bank account is the same for every partner and comes
    // back as ziroRacun in the saved open items.
    void partner(const char* sifra, const char* naziv, const char* tip, const char* grad = "")
    {
        stalni->exec(QStringLiteral("insert into ImenikFirme (Sifra, Naziv, Tip, \"Kon Grad\", \"Kon Adresa\", "
                                    "\"Ziro racun\") values (:s, :n, :t, :g, :a, :z)"),
                     {{"s", u(sifra)}, {"n", u(naziv)}, {"t", u(tip)},
                      {"g", *grad ? QVariant(u(grad)) : QVariant()},
                      {"a", QStringLiteral("Ulica 1")}, {"z", QStringLiteral("840-1-11")}});
    }
    // Returns the record number the database assigned, read back as the highest in the table. That
    // is the new row because the tests insert one row at a time. The helpers for invoice lines,
    // incoming invoices and transactions work the same way.
    qint64 invoice(int broj, const char* partner, const char* datum, const char* komercijalista)
    {
        godina->exec(QStringLiteral("insert into RacGlava (Vrsta_racuna, Broj, Datum, \"Sifra partnera\", "
                                    "\"Sifra komercijaliste\") values ('racun', :b, :d, :p, :k)"),
                     {{"b", broj}, {"d", u(datum)}, {"p", u(partner)}, {"k", u(komercijalista)}});
        return godina->scalar(QStringLiteral("select max(Record) from RacGlava")).toLongLong();
    }
    qint64 invoiceLine(qint64 recGla, double kolicina, double cena, double rabat)
    {
        godina->exec(QStringLiteral("insert into RacStavke (RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", "
                                    "Rabat) values (:g, 'A1', :k, :c, :r)"),
                     {{"g", recGla}, {"k", kolicina}, {"c", cena}, {"r", rabat}});
        return godina->scalar(QStringLiteral("select max(Record) from RacStavke")).toLongLong();
    }
    // Ties a rate to one invoice line through both the header's and the line's record. A line
    // without such a row counts without tax, as on invoice 2.
    void tax(qint64 recGla, qint64 recSta, double procenat, double oslobodjenje)
    {
        godina->exec(QStringLiteral("insert into racporezi (RecGla, RecSta, Procenat, Oslobodjenje) "
                                    "values (:g, :s, :p, :o)"),
                     {{"g", recGla}, {"s", recSta}, {"p", procenat}, {"o", oslobodjenje}});
    }
    qint64 incoming(const char* broj, const char* partner, const char* datum)
    {
        godina->exec(QStringLiteral("insert into ufkglava (BrFaktDob, Datum, \"Sifra partnera\") values (:b, :d, :p)"),
                     {{"b", u(broj)}, {"d", u(datum)}, {"p", u(partner)}});
        return godina->scalar(QStringLiteral("select max(Record) from ufkglava")).toLongLong();
    }
    void incomingLine(qint64 recGla, double kolicina, double cena)
    {
        godina->exec(QStringLiteral("insert into ufkstavke (RecGla, Kolicina, \"Fakturisana cena dev\") "
                                    "values (:g, :k, :c)"),
                     {{"g", recGla}, {"k", kolicina}, {"c", cena}});
    }
    // The caller chooses the record number, and the same bound value also fills both number
    // columns of the entry.
    void header(int record, const char* datum)
    {
        godina->exec(QStringLiteral("insert into finglava (Record, Datum, \"Broj knjizenja\", Broj, "
                                    "\"Sifra dokumenta\", Godina, Pocetno_stanje) values (:r, :d, :r, :r, 'NAL', 2024, 0)"),
                     {{"r", record}, {"d", u(datum)}});
    }
    // Inserts one journal line with the columns common to all of them plus those named in extra.
    // Column names cannot be bound, so the keys become quoted identifiers in the statement and
    // must be real column names; the values are bound.
    void line(int recGla, const char* konto, double dug, double pot, const QVariantMap& extra = {})
    {
        QStringList cols{QStringLiteral("RecGla"), QStringLiteral("\"Sifra konta\""), QStringLiteral("Dug"),
                         QStringLiteral("Potrazivanje")};
        QStringList vals{QStringLiteral(":g"), QStringLiteral(":k"), QStringLiteral(":d"), QStringLiteral(":p")};
        db::Params p{{"g", recGla}, {"k", u(konto)}, {"d", dug}, {"p", pot}};
        int i = 0;
        // Columns, placeholders and parameters grow together under the index i, so the first extra
        // key becomes :x0 and its value x0. A step that added to one list but not the others would
        // shift the values against their columns.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it, ++i) {
            cols << QStringLiteral("\"%1\"").arg(it.key());
            vals << QStringLiteral(":x%1").arg(i);
            p.insert(QStringLiteral("x%1").arg(i), it.value());
        }
        godina->exec(QStringLiteral("insert into finstavke (%1) values (%2)").arg(cols.join(u','), vals.join(u',')), p);
    }
    // Books a line against a partner of the directory. Suppliers get the same "Vrsta stavke" as
    // customers, so what tells their payments apart in these tests is the kind in
    // SifVrstaAnalitike together with the side, debit or credit. An empty linking document is
    // stored as NULL.
    void pay(int recGla, const char* partner, const char* kind, double dug, double pot, const char* vezni)
    {
        line(recGla, "241111", dug, pot,
             {{QStringLiteral("Tabela"), QStringLiteral("ImenikFirme")},
              {QStringLiteral("SifVrstaAnalitike"), u(kind)},
              {QStringLiteral("SifProj"), u(partner)},
              {QStringLiteral("Vrsta stavke"), QStringLiteral("Knjiženje kupaca")},
              {QStringLiteral("VezniDokument"), *vezni ? QVariant(u(vezni)) : QVariant()}});
    }
    // A transaction for an invoice carries that invoice's record in RecRac; 0 stands for none and
    // is stored as NULL. The collections by sales representative need this link to get from a
    // closing to the invoice.
    qint64 transaction(const char* datum, const char* partner, const char* vrsta, double iznos, qint64 recRac = 0)
    {
        godina->exec(QStringLiteral("insert into trans (Datum, \"Sif partner\", \"Vrsta dokumenta\", Iznos, RecRac) "
                                    "values (:d, :p, :v, :i, :r)"),
                     {{"d", u(datum)}, {"p", u(partner)}, {"v", u(vrsta)}, {"i", iznos},
                      {"r", recRac ? QVariant(recRac) : QVariant()}});
        return godina->scalar(QStringLiteral("select max(Record) from trans")).toLongLong();
    }
    // Closes part or all of the debt transaction dug with the payment transaction upl. Unlike
    // RecRac above, a 0 for upl is stored as 0 and not as NULL.
    void closing(const char* datum, qint64 dug, qint64 upl, double iznos)
    {
        godina->exec(QStringLiteral("insert into zatvaranja (Datum, \"Rec trans dug\", \"Rec trans upl\", Iznos) "
                                    "values (:d, :a, :b, :i)"),
                     {{"d", u(datum)}, {"a", dug}, {"b", upl}, {"i", iznos}});
    }
    // Writes a query file into the year folder, where the saved reports look for it. Opening for
    // writing empties an existing file, so a second call with the same name replaces the query.
    // The file is closed when the helper returns, before any report reads it.
    void savedQuery(const char* name, const char* text)
    {
        QFile f(yearDir.filePath(u(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Members are destroyed in reverse order: the databases go first, then the session they point
    // to, and the folders holding their files last. Moving the declarations would change that.
    QTemporaryDir yearDir, stalniDir;
    db::Session session{QStringLiteral("Radna")};
    std::unique_ptr<db::Database> godina, stalni;
    qint64 rec1 = 0, rec2 = 0, rec3 = 0;
};

struct CardWant {
    const char* datum;
    const char* upl;
    const char* opis;
    const char* levo;
    const char* desno;
};

// Compares a card row by row, so the order of the rows is checked along with their content. The
// size is asserted first because the loop indexes rows by the length of want; the assertion leaves
// only this helper, not the calling test. The number in a failure message counts from 1, as i has
// already moved on.
void expectCard(const QList<PartnerCardRow>& rows, std::initializer_list<CardWant> want)
{
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    int i = 0;
    for (const CardWant& w : want) {
        const PartnerCardRow& r = rows[i++];
        EXPECT_EQ(r.datum, QDate::fromString(u(w.datum), Qt::ISODate)) << i;
        EXPECT_EQ(r.upl, u(w.upl)) << i;
        EXPECT_EQ(r.opis, u(w.opis)) << i;
        EXPECT_EQ(r.levo, m(w.levo)) << i;
        EXPECT_EQ(r.desno, m(w.desno)) << i;
    }
}

} // namespace

// KarKup puts invoices and payments into one list by date, an invoice's amount in levo and a
// payment's in desno. Only credits count as payments, so K1's debit of 10,00 on 05.03. does not
// appear. With both ends open K1 has five rows: two invoices and the payments of 120, 50 and 5.
TEST_F(Partners, CustomerCardOwesOnTheLeftAndPaysOnTheRight)
{
    // The end is excluded: the payment of 01.04. is not on the card to 01.04.
    const auto rows = KarKup(*godina, QStringLiteral("K1"), QDate(2024, 1, 1), QDate(2024, 4, 1));
    expectCard(rows, {{"2024-02-01", "dug", "Dug po racunu br. 1", "121,20", "0"},
                      {"2024-02-10", "upl", "Uplata po racunu br. 1", "0", "120"},
                      {"2024-02-10", "upl", "Uplata po racunu br. 7", "0", "50"},   // 008X3 is on the card
                      {"2024-03-20", "dug", "Dug po racunu br. 2", "30", "0"}});
    EXPECT_EQ(rows[0].iznos, m("121,20"));
    EXPECT_EQ(rows[0].record, QStringLiteral("1"));
    EXPECT_EQ(rows[1].record, QStringLiteral("1"));   // the journal entry
    // The start is included and the end is not, so these two days find just the payment of 01.04.
    // that the period above left out. Adjoining periods therefore share no row.
    EXPECT_EQ(KarKup(*godina, QStringLiteral("K1"), QDate(2024, 4, 1), QDate(2024, 4, 2)).size(), 1);
    // Open ends; a code with an apostrophe is a value like any other.
    EXPECT_EQ(KarKup(*godina, QStringLiteral("K1"), {}, {}).size(), 5);
    EXPECT_TRUE(KarKup(*godina, QStringLiteral("K1' or '1'='1"), {}, {}).isEmpty());
    // A partner missing from the directory still has its card.
    expectCard(KarKup(*godina, QStringLiteral("K9"), {}, {}),
               {{"2024-02-21", "dug", "Dug po racunu br. 5", "60", "0"},
                {"2024-03-05", "upl", "Uplata po racunu br. ", "0", "15"}});
}

// The sides are swapped against the customer card: the incoming invoice stands in desno and the
// payment, a debit, in levo. Both supplier kinds count, 007X3 for D1 and 009X3 for D2.
TEST_F(Partners, SupplierCardPaysOnTheLeftAndOwesOnTheRight)
{
    const auto rows = KarDob(*godina, QStringLiteral("D1"), QDate(2024, 1, 1), QDate(2025, 1, 1));
    // The credit of 300,00 on the supplier is no payment.
    expectCard(rows, {{"2024-02-03", "dug", "Dug po racunu br. F-100", "0", "225,25"},
                      {"2024-03-05", "upl", "Uplata po racunu br. F-100", "200", "0"}});
    expectCard(KarDob(*godina, QStringLiteral("D2"), {}, {}),
               {{"2024-03-01", "dug", "Dug po racunu br. F-200", "0", "75,50"},
                {"2024-03-05", "upl", "Uplata po racunu br. F-200", "75,50", "0"}});
    // The customer kinds are no supplier payments, and outgoing invoices no supplier debts.
    EXPECT_TRUE(KarDob(*godina, QStringLiteral("K1"), {}, {}).isEmpty());
}

// Gives up to two rows per partner, the invoices' sum and then the payments' sum, over the whole
// year. K1 owes 121,20 + 30,00 = 151,20 and has paid 120,00 + 5,00 = 125,00; the 50,00 under 008X3
// is on its card but not in this balance.
TEST_F(Partners, BalancesOfDomesticPartnersOnly)
{
    const auto kup = saldoKup(*godina, *stalni);
    // S1 is foreign and K9 not in the directory; 008X3 and debits are no payments.
    ASSERT_EQ(kup.size(), 4);
    // placeholder says whether sifproj holds the fixed filler text in place of a partner code. It
    // does on the invoice rows, which have no journal line to take a code from.
    struct W { const char* partner; const char* upl; const char* levo; const char* desno; const char* komNaz; bool placeholder; };
    const W want[] = {{"K1", "dug", "151,20", "0", "K1 Kupac Jedan", true},
                      {"K1", "upl", "0", "125", "K1 Kupac Jedan", false},
                      {"K2", "dug", "120", "0", "K2 Kupac Dva", true},
                      {"K2", "upl", "0", "30", "K2 Kupac Dva", false}};
    for (int i = 0; i < 4; ++i) {
        // partner() has to give the code on both sorts of row, although sifproj holds the filler
        // on the invoice rows.
        EXPECT_EQ(kup[i].partner(), u(want[i].partner)) << i;
        EXPECT_EQ(kup[i].upl, u(want[i].upl)) << i;
        EXPECT_EQ(kup[i].levo, m(want[i].levo)) << i;
        EXPECT_EQ(kup[i].desno, m(want[i].desno)) << i;
        EXPECT_EQ(kup[i].komNaz, u(want[i].komNaz)) << i;
        EXPECT_EQ(kup[i].sifproj == kSaldoPlaceholder, want[i].placeholder) << i;
    }
    EXPECT_EQ(kSaldoPlaceholder.size(), 25);
    EXPECT_EQ(kup[0].sifraPartnera, QStringLiteral("K1"));

    // Rows still come invoice first, even though the marks are the other way round from the
    // customers', so the order does not follow the text in upl. D1's credit of 300,00 is left out
    // of its 200,00 paid.
    const auto dob = saldoDob(*godina, *stalni);
    ASSERT_EQ(dob.size(), 4);
    // Suppliers: the invoice marked "upl" on the right, the payment marked "dug" on the left.
    EXPECT_EQ(dob[0].partner(), QStringLiteral("D1"));
    EXPECT_EQ(dob[0].upl, QStringLiteral("upl"));
    EXPECT_EQ(dob[0].desno, m("225,25"));
    EXPECT_EQ(dob[0].levo, Currency());
    EXPECT_EQ(dob[1].upl, QStringLiteral("dug"));
    EXPECT_EQ(dob[1].levo, m("200"));
    EXPECT_EQ(dob[3].partner(), QStringLiteral("D2"));
    EXPECT_EQ(dob[3].levo, m("75,50"));
    EXPECT_EQ(dob[3].komNaz, QStringLiteral("D2 Dobavljac Dva"));

    // A partner that is not found leaves KomNaz empty.
    PartnerBalanceRow missing;
    // Computes the derived fields of a row made by hand with no partner found. The amount still
    // goes to its side by the mark in upl; only the name stays empty.
    missing.sifproj = QStringLiteral("K9");
    missing.upl = QStringLiteral("upl");
    missing.iznos = m("15");
    PartnerBalanceCalcFields(missing, {}, false);
    EXPECT_EQ(missing.komNaz, QString());
    EXPECT_EQ(missing.desno, m("15"));
}

// Each invoice of a partner is listed beside each of its payments, so K1's two invoices and two
// payments make four rows and K2 adds one. pisi is true where the payment's linking document is
// the invoice number. K2's payment names no invoice and stays unmarked.
TEST_F(Partners, OpenItemsOfDomesticCustomersMarkThePaymentThatNamesTheInvoice)
{
    const auto rows = OtvStavkeKup(*godina, *stalni);
    // K1: two invoices beside two payments each; K2: one invoice beside an unlinked payment.
    ASSERT_EQ(rows.size(), 5);
    // The amounts repeat by design of the pairing: 121,20 stands in two rows. Adding up iznosIF
    // over the rows would count an invoice once for every payment.
    struct W { const char* partner; qint64 brIF; const char* iznosIF; const char* brKnj; const char* iznosKnj; bool pisi; };
    const W want[] = {{"K1", 1, "121,20", "1", "120", true}, {"K1", 1, "121,20", "2", "5", false},
                      {"K1", 2, "30", "1", "120", false},    {"K1", 2, "30", "2", "5", true},
                      {"K2", 3, "120", "", "30", false}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].sifraPartnera, u(want[i].partner)) << i;
        EXPECT_EQ(rows[i].brIF, want[i].brIF) << i;
        EXPECT_EQ(rows[i].iznosIF, m(want[i].iznosIF)) << i;
        EXPECT_EQ(rows[i].brKnj, u(want[i].brKnj)) << i;
        EXPECT_EQ(rows[i].iznosKnj, m(want[i].iznosKnj)) << i;
        EXPECT_EQ(rows[i].pisi, want[i].pisi) << i;
    }
    EXPECT_EQ(rows[0].datumKnj, QDate(2024, 2, 10));
    EXPECT_EQ(rows[0].komNaz, QStringLiteral("K1 Kupac Jedan, Beograd"));
}

// Here the rows come from two query files in the year folder, one for invoices and one for
// payments, joined by partner. The files decide who is listed: these do not filter by directory,
// so the foreign S1 and the unlisted K9 appear too. That makes four rows for K1 and one each for
// K2, K9 and S1.
TEST_F(Partners, SavedOpenItemsShowBesideAnInvoiceOnlyThePaymentBookedWithItsNumber)
{
    savedQuery("dugKupDom.sql",
               "select g.\"Sifra partnera\", g.Broj as brIF, g.Datum as datumIF,\n"
               "  money_sum(s.Kolicina * s.\"Prodajna cena\") as iznosIF\n"
               "from RacGlava g join RacStavke s on s.RecGla = g.Record\n"
               "group by g.Record;\n");
    // The invoice file ends in a semicolon and this one in a line comment without a line break.
    // Both must still work once the two texts are joined into one statement.
    savedQuery("uplKupDom.sql",
               "select s.SifProj as sifproj, s.VezniDokument as brKnj, g.Datum as datumKnj,\n"
               "  s.Potrazivanje as iznosKnj\n"
               "from finstavke s join finglava g on g.Record = s.RecGla\n"
               "where s.SifVrstaAnalitike = '006X3' and s.Potrazivanje <> 0 -- payments of customers");
    // The day is handed in, so the expected dates do not depend on the clock. It is the date given
    // to rows whose payment is blanked.
    const QDate today(2024, 12, 1);
    auto rows = otvStavkeKup2(*godina, *stalni, SavedOpenItems::DomesticCustomers, today);
    ASSERT_EQ(rows.size(), 7);
    // Sorts by partner, invoice and linking document, so the table below does not depend on the
    // order of payments within an invoice.
    std::stable_sort(rows.begin(), rows.end(), [](const OpenItemRow& a, const OpenItemRow& b) {
        return std::tie(a.sifraPartnera, a.brIF, a.brKnj) < std::tie(b.sifraPartnera, b.brIF, b.brKnj);
    });
    struct W { const char* partner; qint64 brIF; const char* brKnj; bool blanked; const char* datumKnj2; };
    const W want[] = {
        {"K1", 1, "1", false, "2024-02-10"},   // booked with this invoice's number
        {"K1", 1, "2", true, "2024-12-01"},    // another invoice's payment: blank, dated today
        {"K1", 2, "1", true, "2024-12-01"},
        {"K1", 2, "2", false, "2024-04-01"},
        {"K2", 3, "", false, "2024-03-05"},    // no linking document: shown as it is
        {"K9", 5, "", false, "2024-03-05"},
        {"S1", 4, "", false, "2024-03-05"}};
    for (int i = 0; i < 7; ++i) {
        const OpenItemRow& r = rows[i];
        // Unlike in OtvStavkeKup, pisi is true on every row. What separates the payments here is
        // the second set of fields, those ending in 2, which are blanked for another invoice's
        // payment while the first set keeps what was read.
        EXPECT_TRUE(r.pisi) << i;
        EXPECT_EQ(r.sifraPartnera, u(want[i].partner)) << i;
        EXPECT_EQ(r.brIF, want[i].brIF) << i;
        EXPECT_EQ(r.brKnj, u(want[i].brKnj)) << i;
        EXPECT_EQ(r.datumKnj2, QDate::fromString(u(want[i].datumKnj2), Qt::ISODate)) << i;
        EXPECT_EQ(r.brKnj2, want[i].blanked ? QString() : r.brKnj) << i;
        EXPECT_EQ(r.sifproj2, want[i].blanked ? QString() : r.sifraPartnera) << i;
        EXPECT_EQ(r.iznosKnj2, want[i].blanked ? Currency() : r.iznosKnj) << i;
    }
    EXPECT_EQ(rows[0].iznosKnj2, m("120"));
    EXPECT_EQ(rows[3].iznosKnj2, m("5"));
    // The saved query multiplies quantity by price and knows no discount or tax: 2 x 50,00 + 12,00
    // = 112,00, where the built-in query gives 121,20.
    EXPECT_EQ(rows[0].iznosIF, m("112"));
    EXPECT_EQ(rows[5].komNaz, QString());                         // K9 is not in the directory
    EXPECT_EQ(rows[6].komNaz, QStringLiteral("S1 Strani Kupac"));
    EXPECT_EQ(rows[6].ziroRacun, QStringLiteral("840-1-11"));

    // Another kind reads its own pair; a missing file is an error naming it.
    try {
        // No file of this kind has been written yet, so the call has to fail on the invoices'
        // file, and the message has to name it.
        otvStavkeKup2(*godina, *stalni, SavedOpenItems::ForeignCustomers, today);
        ADD_FAILURE() << "no error";
    } catch (const db::EngineError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("dugKupStr.sql"))) << e.what();
    }
    // A file that is not one select cannot write through the report.
    savedQuery("dugKupStr.sql", "delete from RacGlava");
    savedQuery("uplKupStr.sql", "select 1 as sifproj");
    // The payments' file is a plain select, so the refusal can come only from the other one. The
    // count after it shows that the five invoices are still there.
    EXPECT_THROW(otvStavkeKup2(*godina, *stalni, SavedOpenItems::ForeignCustomers, today), db::EngineError);
    EXPECT_EQ(godina->scalar(QStringLiteral("select count(*) from RacGlava")).toInt(), 5);
    // A file whose query never ends is stopped by the user's Cancel, with a message naming the files.
    savedQuery("dugKupStr.sql",
               "with recursive r(x) as (select 1 union all select x + 1 from r)\n"
               "select 'K1' as \"Sifra partnera\", x as brIF, null as datumIF, 0 as iznosIF from r");
    savedQuery("uplKupStr.sql", "select 'K1' as sifproj, '' as brKnj, null as datumKnj, 0 as iznosKnj");
    try {
        // The callback asks to stop at its first call. The recursive select has no limit, so the
        // test ends only if the callback is consulted while the query is running.
        otvStavkeKup2(*godina, *stalni, SavedOpenItems::ForeignCustomers, today, [] { return true; });
        ADD_FAILURE() << "no error";
    } catch (const db::QueryRefused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("dugKupStr.sql"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("prekinut"))) << e.what();
    }
}

// The open items' saved files are read only as the year folder's own plain
// files of a statement's size: a link out of the folder, a named pipe (which a
// plain open would wait on for ever), a folder and a huge file are refused
// unread, naming the file; a link within the folder is the folder's own file.
TEST_F(Partners, SavedOpenItemsReadOnlyTheYearFoldersOwnFiles)
{
    const QDate today(2024, 6, 30);
    savedQuery("uplKupStr.sql", "select 'K1' as sifproj, '' as brKnj, null as datumKnj, 0 as iznosKnj");
    const QString invoices = yearDir.filePath(QStringLiteral("dugKupStr.sql"));
    // The same valid query goes into the outside file and the huge one, so neither can be refused
    // for its text. The payments' file is valid throughout, which leaves the invoices' file as the
    // cause of every error here.
    const QByteArray query = "select 'K1' as \"Sifra partnera\", '1' as brIF, null as datumIF, 7 as iznosIF";
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("x.sql")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(query);
    secret.close();
    // A case is a way of putting something at the invoices' path, and the part of the message that
    // must explain the refusal. make returns false if the set-up itself failed, which stops the
    // test instead of passing for a refusal.
    struct Case {
        const char* what;
        std::function<bool()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"link out", [&] { return QFile::link(secret.fileName(), invoices); }, "leads out of its folder"},
        {"pipe", [&] { return mkfifo(QFile::encodeName(invoices).constData(), 0600) == 0; }, "is not a file"},
        {"folder", [&] { return QDir().mkdir(invoices); }, "is not a file"},
        {"huge", [&] {
             QFile f(invoices);
             // The size is 2 x 2^30 bytes, one more than a 32-bit int can hold, hence the qint64.
             // Resizing extends the file without writing the data out.
             return f.open(QIODevice::WriteOnly) && f.write(query) > 0 && f.resize(qint64(2) << 30);   // sparse
         }, "too large"},
        {"empty", [&] { QFile f(invoices); return f.open(QIODevice::WriteOnly); }, "holds no statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        try {
            otvStavkeKup2(*godina, *stalni, SavedOpenItems::ForeignCustomers, today);
            ADD_FAILURE() << "no error";
        } catch (const db::EngineError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("dugKupStr.sql"))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.reason))) << e.what();
        }
        // Frees the name for the next case, which creates its own entry there. Removing a link
        // removes the link and not the file it points to; a folder needs rmdir.
        ASSERT_TRUE(QFileInfo(invoices).isDir() ? QDir().rmdir(invoices) : QFile::remove(invoices));
    }
    // A link to another file of the year folder is read as that file.
    savedQuery("isti.sql", query.constData());
    // The link's target lies in the year folder itself, so the query is read. Its one invoice
    // meets the one payment of K1, and the 7 shows which text was used.
    ASSERT_TRUE(QFile::link(yearDir.filePath(QStringLiteral("isti.sql")), invoices));
    const QList<OpenItemRow> rows = otvStavkeKup2(*godina, *stalni, SavedOpenItems::ForeignCustomers, today);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].iznosIF, m("7"));
}

// Checks the saved open items against the same join read generically, value by value, and then a
// few rows by hand. The generic read is the reference for conversions: if the report reads a null,
// a number or an odd date differently, the row number shows where.
TEST_F(Partners, SavedOpenItemsReadEveryColumnAsThePlainReadOfTheSameRows)
{
    // Codes, numbers and dates in the forms a saved file can give them: nulls
    // beside empty texts, a number as text or with decimals, a negative one, a
    // date with its time, a date as a number, no such day, a code outside
    // ASCII, an invoice number twice, and a partner with more payments than
    // are kept from one invoice for the next.
    const char* invoices =
        "select 'K1' as \"Sifra partnera\", 1 as brIF, '2024-02-01' as datumIF, 121.2 as iznosIF\n"
        "union all select 'K1', 2, '2024-03-20 10:30:00', 30 union all select 'K1', 2, '2024-03-21', 31\n"
        "union all select 'K2', '3', 20240215, 120 union all select 'K2', 7.6, null, null\n"
        "union all select 'K2', -5, '2024-02-16', 8 union all select null, 8, '2024-01-01', 1\n"
        "union all select '', 9, 'nije datum', 2 union all select 'Č1', 10, '2024-02-30', 3\n"
        "union all select 'K3', 11, '2024-05-05', 4 union all select 'K3', 12, '2024-05-05', 5";
    const char* payments =
        "select 'K1' as sifproj, '1' as brKnj, '2024-02-10' as datumKnj, 120 as iznosKnj\n"
        "union all select 'K1', '2', '2024-04-01', 5 union all select 'K1', null, '2024-04-01', 6\n"
        "union all select 'K1', '', '2024-04-02 08:00:00', 7 union all select 'K2', '3', 20240217, 120\n"
        "union all select 'K2', '-5', null, 1 union all select 'K2', '8', '2024-02-17', 1.23456\n"
        "union all select '', '9', '2024-01-02', 2 union all select 'Č1', '10', '2024-02-11', 3\n"
        "union all select * from (with recursive r(x) as (select 1 union all select x + 1 from r where x < 1100)\n"
        "  select 'K3', cast(x % 13 as text), date('2024-01-01', '+' || (x % 40) || ' days'), x from r)";
    const QDate today(2024, 12, 1);
    // Only a text can become a date. The number 20240215 looks like a day but gives no date, just
    // as a null does.
    const auto date = [](const QVariant& v) { return v.typeId() == QMetaType::QString ? dateOf(v) : QDate(); };
    // QString's == treats null and empty as equal, so nullness is compared separately. K1 has one
    // payment with a null linking document and one with an empty text, and the two must stay
    // distinct.
    const auto sameText = [](const QString& a, const QString& b) { return a == b && a.isNull() == b.isNull(); };
    // Writes the pair of files under the names belonging to the kind, runs the report, and
    // compares it with the plain read. Both results are walked by index, so they must agree in
    // order as well as in content. The rows are returned for the checks by hand.
    const auto read = [&](SavedOpenItems kind, const char* invoices, const char* payments, qsizetype count) {
        const SavedQueryPair files = SavedOpenItemFiles(kind);
        savedQuery(files.invoices.toUtf8().constData(), invoices);
        savedQuery(files.payments.toUtf8().constData(), payments);
        const QList<OpenItemRow> rows = otvStavkeKup2(*godina, *stalni, kind, today);
        // the same statement read row by row as values, each converted as its field reads it
        const QList<db::Row> plain = godina->select(
            QStringLiteral("with d as (\n") + u(invoices) + QStringLiteral("\n), u as (\n") + u(payments) +
            QStringLiteral("\n) select d.\"Sifra partnera\", d.brIF, d.datumIF, d.iznosIF, u.sifproj, u.brKnj, "
                           "u.datumKnj, u.iznosKnj from d left join u on d.\"Sifra partnera\" = u.sifproj "
                           "order by d.\"Sifra partnera\", d.brIF"));
        EXPECT_EQ(rows.size(), count);
        // Indexing plain below needs equal sizes. The lambda returns a value, so it cannot use
        // ASSERT; it records the failure and leaves.
        if (rows.size() != plain.size()) {
            ADD_FAILURE() << rows.size() << " rows, the plain read " << plain.size();
            return rows;
        }
        for (int i = 0; i < rows.size(); ++i) {
            const OpenItemRow& r = rows[i];
            const db::Row& p = plain[i];
            EXPECT_TRUE(sameText(r.sifraPartnera, str(p.value(0)))) << i << " " << r.sifraPartnera.toStdString();
            EXPECT_EQ(r.brIF, p.value(1).toLongLong()) << i;
            EXPECT_EQ(r.datumIF, date(p.value(2))) << i;
            EXPECT_EQ(r.iznosIF, money(p.value(3))) << i;
            EXPECT_TRUE(sameText(r.sifproj, str(p.value(4)))) << i;
            EXPECT_TRUE(sameText(r.brKnj, str(p.value(5)))) << i << " " << r.brKnj.toStdString();
            EXPECT_EQ(r.datumKnj, date(p.value(6))) << i;
            EXPECT_EQ(r.iznosKnj, money(p.value(7))) << i;
            // The rule for the second set of fields: a payment is shown if its linking document is
            // null or empty, or is exactly the decimal text of the invoice number. Otherwise the
            // texts are empty, the amount is zero and the date is today. The comparison is
            // textual, so "-5" matches the invoice -5.
            const bool shown = r.brKnj.isEmpty() || r.brKnj == QString::number(r.brIF);
            EXPECT_EQ(r.brKnj2, shown ? r.brKnj : QString()) << i;
            EXPECT_EQ(r.sifproj2, shown ? r.sifproj : QString()) << i;
            EXPECT_EQ(r.datumKnj2, shown ? r.datumKnj : today) << i;
            EXPECT_EQ(r.iznosKnj2, shown ? r.iznosKnj : Currency()) << i;
        }
        return rows;
    };
    // The expected count is built partner by partner: K1 has 3 invoices and 4 payments, K2 has 3
    // and 3. The null partner matches no payment but keeps its row, the empty code and Č1 add one
    // each, and K3 has 2 invoices with 1100 payments. Together that is 12 + 9 + 3 + 2200 = 2224.
    const QList<OpenItemRow> rows = read(SavedOpenItems::DomesticCustomers, invoices, payments,
                                         3 * 4 + 3 * 3 + 1 + 1 + 1 + 2 * 1100);
    // The partner 5 as a number and as a text: one after the other, each with its own payments.
    const QList<OpenItemRow> five =
        read(SavedOpenItems::ForeignCustomers,
             "select 5 as \"Sifra partnera\", 1 as brIF, '2024-06-01' as datumIF, 9 as iznosIF\n"
             "union all select '5', 2, '2024-06-01', 9",
             "select 5 as sifproj, '1' as brKnj, '2024-06-03' as datumKnj, 1 as iznosKnj\n"
             "union all select 5, 'x', '2024-06-04', 2 union all select '5', '2', '2024-06-05', 3\n"
             "union all select '5', 'y', '2024-06-06', 4",
             4);
    // The database does not take the number 5 and the text '5' as equal, so each invoice meets two
    // payments. Matching by the converted text, which is "5" for both, would pair each invoice
    // with all four and give eight rows.
    ASSERT_EQ(five.size(), 4);
    // The number sorts before the text, so the first two rows belong to it. Sets are compared
    // because the order of the payments within an invoice is not part of the check.
    EXPECT_EQ(QSet<QString>({five[0].brKnj, five[1].brKnj}), QSet<QString>({u("1"), u("x")}));
    EXPECT_EQ(QSet<QString>({five[2].brKnj, five[3].brKnj}), QSet<QString>({u("2"), u("y")}));

    // a few by hand: the date of a date and time, a number, no such day; the invoice -5 names its payment
    const auto at = [&rows, &sameText](const char* partner, qint64 brIF, const char* brKnj) {
        for (const OpenItemRow& r : rows)
            if (r.sifraPartnera == u(partner) && r.brIF == brIF && sameText(r.brKnj, u(brKnj)))
                return r;
        ADD_FAILURE() << partner << " " << brIF << " " << brKnj;
        return OpenItemRow();
    };
    EXPECT_EQ(at("K1", 2, "").datumKnj, QDate(2024, 4, 2));
    // Two K1 invoices have the number 2. The lookup takes the first, dated 20.03. with a time of
    // day, of which only the day is kept.
    EXPECT_EQ(at("K1", 2, "2").datumIF, QDate(2024, 3, 20));
    EXPECT_FALSE(at("K2", 3, "3").datumIF.isValid());
    EXPECT_EQ(at("K2", 3, "3").brKnj2, QStringLiteral("3"));
    EXPECT_EQ(at("K2", -5, "-5").brKnj2, QStringLiteral("-5"));
    EXPECT_EQ(at("K2", -5, "8").brKnj2, QString());
    EXPECT_FALSE(at("Č1", 10, "10").datumIF.isValid());
    // K3's payments carry the numbers 0 to 12 in turn, so invoice 12 meets both foreign ones, like
    // 5, and its own. It is the second K3 invoice, so this also checks the payments when they are
    // needed again.
    EXPECT_EQ(at("K3", 12, "5").brKnj2, QString());
    EXPECT_EQ(at("K3", 12, "12").brKnj2, QStringLiteral("12"));
}

// Works like the saved open items but with one sum per partner in each file, so no payment is set
// against an invoice. The row keeps the partner's code from both files, and konNaz1 holds the bare
// name, without the code in front that komNaz has.
TEST_F(Partners, SavedBalancesJoinTheInvoicedAndPaidSumsByPartner)
{
    savedQuery("saldodugkupdom.sql",
               "select g.\"Sifra partnera\", money_sum(s.Kolicina * s.\"Prodajna cena\") as iznosIF\n"
               "from RacGlava g join RacStavke s on s.RecGla = g.Record group by g.\"Sifra partnera\"");
    savedQuery("saldouplkupdom.sql",
               "select s.SifProj as sifproj, money_sum(s.Potrazivanje) as iznosKnj from finstavke s\n"
               "where s.SifVrstaAnalitike = '006X3' group by s.SifProj");
    const QList<SavedBalanceRow> rows = SaldoKup2(*godina, *stalni, SavedOpenItems::DomesticCustomers);
    ASSERT_EQ(rows.size(), 4);
    struct W { const char* partner; const char* invoiced; const char* sifproj; const char* paid; const char* name; };
    const W want[] = {{"K1", "142", "K1", "125", "Kupac Jedan"},   // 112 + 30 invoiced; 120 + 5 paid
                      {"K2", "100", "K2", "30", "Kupac Dva"},
                      {"K9", "60", "K9", "15", ""},                  // not in the directory
                      {"S1", "500", "S1", "40", "Strani Kupac"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].sifraPartnera, u(want[i].partner)) << i;
        EXPECT_EQ(rows[i].iznosIF, m(want[i].invoiced)) << i;
        EXPECT_EQ(rows[i].sifproj, u(want[i].sifproj)) << i;
        EXPECT_EQ(rows[i].iznosKnj, m(want[i].paid)) << i;
        EXPECT_EQ(rows[i].konNaz1, u(want[i].name)) << i;
    }
    // The suppliers' pair is its own: missing, an error naming it.
    try {
        // The customers' files written above do not serve the suppliers: the kind chooses the
        // names of both files.
        SaldoKup2(*godina, *stalni, SavedOpenItems::DomesticSuppliers);
        ADD_FAILURE() << "no error";
    } catch (const db::EngineError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("saldodugDobdom.sql"))) << e.what();
    }
    // A link out of the year folder is not followed, and a file too large for a query is not read.
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("x.sql")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("select 'K1' as \"Sifra partnera\", 1 as iznosIF");
    secret.close();
    // The linked file holds a valid query, and the payments' file is written next, so the place
    // the link leads to is the one reason left to refuse.
    ASSERT_TRUE(QFile::link(secret.fileName(), yearDir.filePath(QStringLiteral("saldodugDobdom.sql"))));
    savedQuery("saldouplDobdom.sql", "select 'K1' as sifproj, 1 as iznosKnj");
    try {
        SaldoKup2(*godina, *stalni, SavedOpenItems::DomesticSuppliers);
        ADD_FAILURE() << "no error";
    } catch (const db::EngineError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("leads out"))) << e.what();
    }
    // 2 x 2^20 blanks and a short select make 2.097.160 bytes. Blanks do not change what a
    // statement means, so it is the length that is refused.
    savedQuery("saldodugDobStr.sql", QByteArray(2 << 20, ' ').append("select 1").constData());
    savedQuery("saldouplDobStr.sql", "select 'K1' as sifproj, 1 as iznosKnj");
    EXPECT_THROW(SaldoKup2(*godina, *stalni, SavedOpenItems::ForeignSuppliers), db::EngineError);
}

// Follows the open-item transactions through three reports: a partner's card, the balances by
// partner and the collections by sales representative. They are added step by step, and the
// closings come last because only the collections read them.
TEST_F(Partners, TransactionCardAndBalances)
{
    // The records are kept for the closings below. rec1, rec2 and rec3 link the three debts to
    // their invoices, through which the sales representative is found.
    const qint64 t1 = transaction("2024-02-01", "K1", "Dugovanja partnera", 121.20, rec1);
    const qint64 t2 = transaction("2024-02-10", "K1", "Uplate dužnika", 120.00);
    transaction("2024-02-11", "K1", "Potrazivanja", 5.00);
    const qint64 t4 = transaction("2024-02-12", "K2", "Dugovanja partnera", 120.00, rec3);
    const qint64 t5 = transaction("2024-05-01", "K1", "Dugovanja partnera", 30.00, rec2);
    transaction("2024-02-03", "D1", "Potrazivanja", 225.25);
    transaction("2024-03-05", "D1", "Isplate poveriocima", 200.00);

    const auto card = KarKupDob(*godina, QStringLiteral("K1"), QDate(2024, 1, 1), QDate(2024, 5, 1));
    ASSERT_EQ(card.size(), 2);   // "Potrazivanja" is not on the card; 01.05. is past the end
    EXPECT_EQ(card[0].record, t1);
    EXPECT_EQ(card[0].levo, m("121,20"));
    EXPECT_EQ(card[0].desno, Currency());
    EXPECT_EQ(card[1].record, t2);
    EXPECT_EQ(card[1].desno, m("120"));
    EXPECT_EQ(card[1].levo, Currency());
    // The side follows from the document type alone: customer payments and suppliers' claims go
    // right, customer debts and payouts left. "Potrazivanja" is tested here by itself because
    // KarKupDob leaves it off the card.
    for (const auto& [vrsta, right] : {std::pair{"Uplate dužnika", true}, std::pair{"Potrazivanja", true},
                                       std::pair{"Dugovanja partnera", false}, std::pair{"Isplate poveriocima", false}}) {
        TransCardRow r;
        r.vrstaDokumenta = u(vrsta);
        r.iznos = m("7");
        TransCardCalcFields(r);
        EXPECT_EQ(r.desno, right ? m("7") : Currency()) << vrsta;
        EXPECT_EQ(r.levo, right ? Currency() : m("7")) << vrsta;
    }

    // Customers: debts in iznos1, payments in iznos2; an empty sum is 0.
    auto s = Salda(*godina, SaldaKind::Customers, QDate(2024, 1, 1), QDate(2025, 1, 1));
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].sifPartner, QStringLiteral("K1"));
    EXPECT_EQ(s[0].iznos1, m("151,20"));
    EXPECT_EQ(s[0].iznos2, m("120"));
    EXPECT_EQ(s[0].iznosRaz, m("-31,20"));
    EXPECT_EQ(s[1].sifPartner, QStringLiteral("K2"));
    EXPECT_EQ(s[1].iznos2, Currency());
    EXPECT_EQ(s[1].iznosRaz, m("-120"));
    // The end is excluded, so K1's debt of 01.05. drops out and leaves 120,00 - 121,20 = -1,20.
    s = Salda(*godina, SaldaKind::Customers, QDate(2024, 1, 1), QDate(2024, 5, 1));
    EXPECT_EQ(s[0].iznosRaz, m("-1,20"));
    // Suppliers: payouts in iznos1, claims in iznos2.
    s = Salda(*godina, SaldaKind::Suppliers, {}, {});
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].sifPartner, QStringLiteral("D1"));
    EXPECT_EQ(s[0].iznos1, m("200"));
    EXPECT_EQ(s[0].iznos2, m("225,25"));
    EXPECT_EQ(s[0].iznosRaz, m("25,25"));
    // K1 appears here as well because of its one "Potrazivanja" of 5,00. The document type decides
    // who is listed, so a partner can be in both balances.
    EXPECT_EQ(s[1].sifPartner, QStringLiteral("K1"));
    EXPECT_EQ(s[1].iznosRaz, m("5"));

    // Collections per sales representative: the closings of the period.
    closing("2024-02-10", t1, t2, 120.00);
    // Invoice 3 is closed in two parts, and the second falls in June. No payment transaction is
    // named, which must not drop the closing from the report.
    closing("2024-03-01", t4, 0, 100.00);
    closing("2024-06-01", t4, 0, 20.00);
    closing("2024-03-25", t5, 0, 30.00);
    // Lists the invoices of one representative that have a closing in the period. Invoices 4 and 5
    // also belong to 001, but no transaction refers to them, so they do not appear.
    const auto c = PregUplPoKom(*godina, *stalni, QDate(2024, 1, 1), QDate(2024, 4, 1), QStringLiteral("001"));
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].broj, 1);
    EXPECT_EQ(c[0].komNaz, QStringLiteral("K1 Kupac Jedan"));
    // ukupno is the value before discount, 2 x 50,00 + 12,00 = 112,00. The 10 % applies to the
    // first line only, so 10,00 goes off and 102,00 is left. These fields leave out tax, which is
    // why the 120,00 collected can be more than saRabatom.
    EXPECT_EQ(c[0].ukupno, m("112"));
    EXPECT_EQ(c[0].ukRabat, m("-10"));
    EXPECT_EQ(c[0].rabat, m("10"));
    EXPECT_EQ(c[0].saRabatom, m("102"));
    EXPECT_EQ(c[0].realizovano, m("120"));
    EXPECT_EQ(c[1].broj, 3);
    EXPECT_EQ(c[1].realizovano, m("100"));   // the closing of 01.06. is past the end
    EXPECT_EQ(c[1].saRabatom, m("100"));
    // The period applies to the date of the closing. The debt t5 is dated 01.05., after the end,
    // but was closed on 25.03., so invoice 2 is listed with its 30,00.
    const auto c2 = PregUplPoKom(*godina, *stalni, QDate(2024, 1, 1), QDate(2024, 4, 1), QStringLiteral("002"));
    ASSERT_EQ(c2.size(), 1);
    EXPECT_EQ(c2[0].broj, 2);
    EXPECT_EQ(c2[0].realizovano, m("30"));
    EXPECT_TRUE(PregUplPoKom(*godina, *stalni, {}, {}, QStringLiteral("0'1")).isEmpty());
}

// PDVIzv sums credit minus debit per account, over accounts whose EvidentiranjePrometa is true,
// with an optional classification as a filter.
TEST_F(Partners, TurnoverOfMarkedAccountsBySubEconomicClassification)
{
    // Covers the three states of the mark: true, false and NULL. 241111 already has the payments
    // booked by the fixture, so it would show up if NULL were taken as marked.
    for (const auto& [konto, naziv, mark] :
         {std::tuple{"741111", "Prihodi od prodaje", QVariant(true)}, std::tuple{"742111", "Takse", QVariant(true)},
          std::tuple{"743111", "Novcane kazne", QVariant(false)}, std::tuple{"241111", "Kupci", QVariant()}})
        godina->exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\", EvidentiranjePrometa) "
                                    "values (:k, :n, 'analiticki', :e)"),
                     {{"k", u(konto)}, {"n", u(naziv)}, {"e", mark}});
    const auto klas = [](const char* k) { return QVariantMap{{QStringLiteral("Sifra_podekonomske_klas"), u(k)}}; };
    // Entry 1 is dated 10.02. and entry 3 01.04., so the line on entry 3 counts only when the
    // period reaches April. The two classifications on 741111 have opposite sides: together 1000 -
    // 100 = 900, apart 1000 and -100.
    line(1, "741111", 0, 1000.00, klas("91"));
    line(1, "741111", 100.00, 0, klas("92"));
    line(1, "742111", 0, 250.00, klas("91"));
    line(1, "743111", 0, 70.00, klas("91"));   // not marked: never listed
    line(3, "741111", 0, 50.00, klas("91"));

    struct W { const char* konto; const char* saldo; };
    // Checks the accounts, their order and their balances. The size assertion comes first because
    // the loop indexes rows by the number of expected ones.
    const auto expectRows = [](const QList<TurnoverRow>& rows, std::initializer_list<W> want) {
        ASSERT_EQ(rows.size(), qsizetype(want.size()));
        int i = 0;
        for (const W& w : want) {
            EXPECT_EQ(rows[i].konto, u(w.konto));
            EXPECT_EQ(rows[i].potrSaldo, m(w.saldo)) << w.konto;
            ++i;
        }
    };
    // An empty classification covers them all; 241111 has lines but no mark.
    const auto all = PDVIzv(*godina, QDate(2024, 2, 1), QDate(2024, 3, 31));
    // The period ends on 31.03., before the 50,00 of entry 3. Below, the same account gives 900 +
    // 50 = 950 when 01.04. is the last day; the partner cards would leave that day out.
    expectRows(all, {{"741111", "900"}, {"742111", "250"}});
    EXPECT_EQ(all[0].komNaz, QStringLiteral("741111 Prihodi od prodaje"));
    EXPECT_EQ(all[1].naziv, QStringLiteral("Takse"));
    // Both ends included.
    expectRows(PDVIzv(*godina, QDate(2024, 2, 10), QDate(2024, 4, 1)), {{"741111", "950"}, {"742111", "250"}});
    expectRows(PDVIzv(*godina, QDate(2024, 2, 1), QDate(2024, 3, 31), QStringLiteral("91")),
               {{"741111", "1000"}, {"742111", "250"}});
    // A balance may be negative: under 92 there is only the debit of 100,00. 742111 has no line
    // with this classification and is left out instead of being listed with 0.
    expectRows(PDVIzv(*godina, QDate(2024, 2, 1), QDate(2024, 3, 31), QStringLiteral("92")), {{"741111", "-100"}});
    expectRows(PDVIzv(*godina, QDate(2024, 2, 1), QDate(2024, 3, 31), QStringLiteral("93")), {});
    expectRows(PDVIzv(*godina, QDate(2024, 2, 1), QDate(2024, 3, 31), QStringLiteral("9' or '1'='1")), {});
}

// A date read from the text a statement gives: the ISO day in front of it, or
// no date; a text read in place gives what the ISO parse gives.
TEST(RowValues, DatesComeFromTheIsoDayInFrontOfTheText)
{
    // The expected value is computed with Qt's own parse of the first ten characters, so the list
    // needs no results written out. It mixes real days, days that do not exist such as 29.02.2023,
    // wrong lengths and separators, and text after the tenth character, which must not matter.
    for (const char* text : {"2024-02-29", "2024-03-05 10:15:00", "2024-03-05T10:15", "2023-02-29", "2024-13-01",
                             "2024-00-10", "0000-01-01", "2024-1-05", "2024/03/05", "20240305", "2024-03-0x", "", "x",
                             "9999-12-31", "2024-03-05-01"}) {
        const QString s = QString::fromLatin1(text);
        EXPECT_EQ(ledger::dateOf(QVariant(s)), QDate::fromString(s.left(10), Qt::ISODate)) << text;
    }
    // A value that is already a date passes through unchanged, and a null value gives an invalid
    // date.
    EXPECT_EQ(ledger::dateOf(QVariant(QDate(2024, 6, 1))), QDate(2024, 6, 1));
    EXPECT_FALSE(ledger::dateOf(QVariant()).isValid());
}

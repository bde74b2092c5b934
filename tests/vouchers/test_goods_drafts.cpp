// The goods-document drafts: hand figures of each kind on a goods and a
// materials warehouse, a requisition without and with VAT on goods of three
// rates, the retail charges and discharge of an outlet, the refusals that
// write nothing, two workstations, a failure half-way, the ledger's release
// and the trial balance.
#include <gtest/gtest.h>
#include "codelists/CodeListTables.h"
#include "commerce/CommerceSubsystem.h"
#include "commerce/WorkOrders.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/GoodsDrafts.h"
#include "vouchers/OutgoingInvoiceDrafts.h"

using namespace vouchers;

namespace {
// Decodes a literal as UTF-8, so the SQL, the bound values and the expected texts below are all
// built in the same way.
QString s(const char* t) { return QString::fromUtf8(t); }
}

// Base fixture for the goods, invoice and payment drafts. It lays down the warehouses, tax rates,
// articles and accounts, and the helpers write source documents straight into the tables, so a
// test controls each figure the draft is computed from. The fixtures derived from it reuse the
// set-up and helpers; googletest does not run this fixture's tests again for them.
class GoodsDrafts : public VoucherTest {
protected:
    // Works in a fixed order: the tables are declared first, then the base set-up runs, and only
    // then are rows inserted into the three databases. firma() takes warehouses, classes and
    // articles, podaci().Stalni the tax rates, and godina() the chart of accounts and the
    // documents.
    void SetUp() override
    {
        codelists::DeclareCodeListTables();
        commerce::RegisterArticleTables();
        commerce::RegisterDocumentLinkTables();
        commerce::RegisterWorkOrderTables();
        commerce::RegisterInvoiceTables();
        VoucherTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so it has to be
        // checked here. Without the check the inserts below would run on a set-up that had already
        // failed.
        if (HasFatalFailure())
            return;
        // a goods warehouse, a materials warehouse of kind 001X3 (stock on Konto0ispr1), one of an unknown kind
        firma().exec(s("insert into RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\", "
                       "\"Konto0ispr1\") values ('01', 'Roba', 'magacin gotovih proizvoda (magacin robe)', '003X3', '131111', "
                       "'131119'), ('02', 'Materijal', 'magacin repro-materijala', '001X3', '122111', '122119'), "
                       "('03', 'Ostalo', 'magacin gotovih proizvoda (magacin robe)', '999X3', '133111', null)"));
        // Racun1 of a warehouse's kind is the counter-account of its stock: a receipt into 02
        // debits 122111 and credits 932111. The kind 999X3 gets no row here, and the refusal test
        // relies on that gap for warehouse 03.
        firma().exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") values "
                       "('Vrste magacina', '003X3', 'Roba', '931111'), ('Vrste magacina', '001X3', 'Materijal', '932111')"));
        // rates 10 and 20 with their accounts, a rate 0 with one too; articles of a class of each
        podaci().Stalni->exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\", \"Racun7\") values "
                                "('Porezi', 'P20', 'PDV 20', 20, '470120'), ('Porezi', 'P10', 'PDV 10', 10, '470110'), "
                                "('Porezi', 'P00', 'PDV 0', 0, '470100')"));
        // The VAT rate of an article is reached in steps: A10 belongs to class K10, K10 names the
        // tax P10, and P10 holds the rate 10 and the account 470110. One article for each class
        // lets a test choose a rate simply by choosing the article.
        firma().exec(s("insert into KlasGlava (\"Sifra\", \"Naziv\", \"Vrsta\", \"Sifra_poreza\") values "
                       "('K20', 'Opsta', 'Artikli', 'P20'), ('K10', 'Posebna', 'Artikli', 'P10'), ('K00', 'Nulta', 'Artikli', 'P00')"));
        firma().exec(s("insert into MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra klase\") values "
                       "('A20', 'A', 'roba', 'K20'), ('A10', 'B', 'roba', 'K10'), ('A00', 'C', 'roba', 'K00')"));
        // The chart holds the accounts that the goods and requisition tests book on. The account
        // of rate 0, 470100, is left out because no expected line uses it. Tests that need more
        // accounts add them themselves, so a new account in an expectation that is also posted
        // belongs here or in that test.
        for (const char* k : {"131111", "131119", "122111", "122119", "931111", "932111", "470120", "470110", "511111", "611111"})
            godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"), {{s("k"), s(k)}});
    }
    // The retail outlet 04 with its corrections and kind.
    void addOutlet()
    {
        firma().exec(s("insert into RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\", "
                       "\"Konto0ispr1\", \"Konto0ispr2\") values ('04', 'Prodavnica', 'maloprodaja', 'MP3', '134111', '134911', "
                       "'134921')"));
        // Racun1 of kind MP3 plays the same part for the outlet as for a warehouse: 934111 is the
        // counter-account of the outlet's stock at purchase value.
        firma().exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") values "
                       "('Vrste magacina', 'MP3', 'Maloprodaja', '934111')"));
        // 134911 takes the margin and 134921 the VAT contained in the retail price, while 245247
        // is used only by the discharge of a daily report.
        for (const char* k : {"134111", "134911", "134921", "934111", "245247"})
            godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"), {{s("k"), s(k)}});
    }
    // Stores a document head without lines and returns its record number, which is what the draft
    // functions take. The meaning of partner depends on the kind: a customer on a delivery note,
    // the target warehouse on an inter-warehouse order, the outlet on a retail issue or receipt.
    // The linked text selects the variant, such as "sa PDV" against "bez PDV" on a requisition.
    qint64 document(const char* kind, int broj, const char* warehouse, const char* partner = "", const char* linked = "")
    {
        godina().exec(s("insert into MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Datum\", \"Sifra magacina\", \"Sifra partnera\", "
                        "\"Vrsta veznog dokumenta\") values (:v, :b, '2024-04-02', :m, :p, :l)"),
                      {{s("v"), s(kind)}, {s("b"), broj}, {s("m"), s(warehouse)}, {s("p"), s(partner)}, {s("l"), s(linked)}});
        // Read directly after the insert, since the next insert on this connection would replace
        // it.
        return godina().lastInsertRowId();
    }
    // Adds one line to a document. Cost, price and withVat are for one unit and are multiplied by
    // qty in the draft, but material is an amount for the whole line: 2 pieces with material 50
    // book 50.00, not 100.00.
    void line(qint64 doc, const char* article, double qty, double cost, double price = 0, double withVat = 0, double material = 0)
    {
        godina().exec(s("insert into MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", \"Prodajna cena\", "
                        "\"Prodajna_cena_sa_PDV\", \"fNabCen_RNMat\") values (:r, :a, :k, :n, :p, :s, :m)"),
                      {{s("r"), doc}, {s("a"), s(article)}, {s("k"), qty}, {s("n"), cost}, {s("p"), price}, {s("s"), withVat},
                       {s("m"), material}});
    }
    // The stored draft's lines as "konto dug pot kind code izvor/podizvor" (four decimals).
    QStringList linesOf(qint64 header)
    {
        QStringList out;
        // Ordering by Record gives the lines in the order they were written, so the expectations
        // check the sequence as well as the amounts. A line without analytics leaves two empty
        // fields, and simplified() closes the gap: "932111 0.0000 331.5150 04/00". A line without
        // a source ends in a bare "/".
        for (const db::Row& r : godina().select(
                 s("select coalesce(\"Sifra konta\", ''), \"Dug\", \"Potrazivanje\", coalesce(\"SifVrstaAnalitike\", ''), "
                   "coalesce(\"SifProj\", ''), \"Sifra_izvora_finan\", \"Sifra_podizvora_finan\" from temstavke "
                   "where \"RecGla\" = :g order by \"Record\""),
                 {{s("g"), header}}))
            out << s("%1 %2 %3 %4 %5 %6/%7")
                       .arg(r.value(0).toString(), QString::number(r.value(1).toDouble(), 'f', 4),
                            QString::number(r.value(2).toDouble(), 'f', 4), r.value(3).toString(), r.value(4).toString(),
                            r.value(5).toString(), r.value(6).toString())
                       .simplified();
        return out;
    }
    // The document's link to its draft, with 0 standing for no link. A draft that was refused,
    // rolled back or deleted must leave 0 here, otherwise the document could not be drafted again.
    qint64 recFin(qint64 doc)
    {
        return godina().scalar(s("select coalesce(\"RecFin\", 0) from MatRobGlava where \"Record\" = :r"), {{s("r"), doc}}).toLongLong();
    }
    // Builds the answer a user would give in the requisition dialog: cost account 511111 with
    // analytics 007X3 MT1, income account 611111 and source 01/02. The optional pointers report
    // how often the question came and which VAT variant it was asked for.
    static AskRequisition chosen(int* asked = nullptr, bool* withoutVat = nullptr)
    {
        // The pointers are captured by value and written when the draft code calls back, so the
        // variables behind them must outlive the call to MakeGoodsDraft.
        return [asked, withoutVat](const QString& warehouse, bool noVat) {
            // Checks that the dialog is told the requisition's own warehouse. As a non-fatal
            // expectation it lets the answer still be returned, so it can be used only with
            // documents on warehouse 02.
            EXPECT_EQ(warehouse, s("02"));
            if (asked)
                ++*asked;
            if (withoutVat)
                *withoutVat = noVat;
            // The four values in the inner braces matter only to a requisition with VAT; one
            // without VAT takes just the source 01 and 02 from this answer.
            return std::optional<RequisitionChoice>(RequisitionChoice{{s("511111"), s("007X3"), s("MT1"), s("611111")}, s("01"), s("02")});
        };
    }
};

// N = 3 x 100.50 + 1.5 x 20.01 = 331.515 on every kind; the materials
// warehouse 02 books its stock on Konto0ispr1 when it is issued, on konto0
// when it receives; the target of an order always on konto0.
TEST_F(GoodsDrafts, EachKindBooksThePurchaseValueOnItsWarehouseAccounts)
{
    // One row for each document kind and warehouse, holding the head to store and the complete
    // draft expected from it, header fields included.
    struct Case {
        const char *kind, *warehouse, *partner, *vrsta, *code, *opis;
        QStringList lines;
    };
    // The two delivery notes differ only in their warehouse, which shows that the stock account
    // comes from the warehouse and not from the kind: 122119 for 02, 131111 for 01. The
    // inter-warehouse order writes two balanced pairs, first out of 02 and then into 01, and each
    // stock line carries the code of its own warehouse.
    const Case cases[] = {
        {"Kalkulacija ulaza", "02", "", "Kalkulacija ulaza", "015X3", "Knjizenje kalkulacije ulaza br. 5",
         {s("122111 331.5150 0.0000 005X3 02 04/00"), s("932111 0.0000 331.5150 04/00")}},
        {"Otpremnica kupcu", "02", "P1", "Otpremnica kupcu", "016X3", "Knjizenje otpremnice kupcu br. 5",
         {s("122119 0.0000 331.5150 005X3 02 04/00"), s("932111 331.5150 0.0000 04/00")}},
        {"Otpremnica kupcu", "01", "P1", "Otpremnica kupcu", "016X3", "Knjizenje otpremnice kupcu br. 5",
         {s("131111 0.0000 331.5150 005X3 01 04/00"), s("931111 331.5150 0.0000 04/00")}},
        {"Medjumagacinski nalog", "02", "01", "Medjumagacinski nalog", "020X3", "Knjizenje medjumagacinskog naloga br. 5",
         {s("122119 0.0000 331.5150 005X3 02 04/00"), s("932111 331.5150 0.0000 04/00"), s("931111 0.0000 331.5150 04/00"),
          s("131111 331.5150 0.0000 005X3 01 04/00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.warehouse);
        // All four documents have the number 5, two of them even the same kind, so a draft linked
        // by number instead of by record would show up as a wrong link or as NothingDue.
        const qint64 doc = document(c.kind, 5, c.warehouse, c.partner);
        line(doc, "A20", 3, 100.50);
        line(doc, "A10", 1.5, 20.01);
        // These kinds put no question to the user, so an empty callback is enough.
        const DraftResult made = MakeGoodsDraft(podaci(), doc, {});
        ASSERT_EQ(made.outcome, DraftOutcome::Made);
        EXPECT_EQ(header(made.record, "Vrsta").toString(), s(c.vrsta));
        EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s(c.code));
        EXPECT_EQ(header(made.record, "Opis").toString(), s(c.opis));
        // The amounts stay at 331.5150, unrounded: 3 x 100.50 is 301.50, 1.5 x 20.01 is 30.015.
        // Rounding to the para belongs to the requisition with VAT, not to these kinds.
        EXPECT_EQ(linesOf(made.record), c.lines);
        EXPECT_EQ(recFin(doc), made.record);
        // Counting the lines that carry the header's description and comparing with the expected
        // number proves that every line of the draft has it.
        EXPECT_EQ(godina().scalar(s("select count(*) from temstavke where \"RecGla\" = :g and \"Opis\" = :o"),
                                  {{s("g"), made.record}, {s("o"), s(c.opis)}}).toInt(), c.lines.size());
        // a document with its draft is passed over
        EXPECT_EQ(MakeGoodsDraft(podaci(), doc, {}).outcome, DraftOutcome::NothingDue);
    }
    // One draft for each case; the repeated calls in the loop have added none.
    EXPECT_EQ(count(s("select count(*) from temglava")), 4);
}

// Covers the order of the steps around the dialog: the link is checked first, then the user is
// asked, and only an answer leads to a write. A requisition "bez PDV" books just the purchase
// value, 2 x 50 = 100, and takes nothing but the source from the dialog.
TEST_F(GoodsDrafts, ARequisitionWithoutVatTakesTheDialogsFinancing)
{
    const qint64 doc = document("Trebovanje", 9, "02", "", "bez PDV");
    line(doc, "A20", 2, 50);
    // cancelled: nothing written, no link
    EXPECT_EQ(MakeGoodsDraft(podaci(), doc, [](const QString&, bool) { return std::optional<RequisitionChoice>(); }).outcome,
              DraftOutcome::Declined);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    int asked = 0;
    bool withoutVat = false;
    // The same document is used after the cancelled attempt, which shows that declining leaves it
    // free to be drafted.
    const DraftResult made = MakeGoodsDraft(podaci(), doc, chosen(&asked, &withoutVat));
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(withoutVat);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Trebovanja"));
    EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("017X3"));
    // The chosen accounts 511111 and 611111 do not appear, although the answer contains them,
    // because without VAT only stock and its counter-account are booked.
    EXPECT_EQ(linesOf(made.record), (QStringList{s("122119 0.0000 100.0000 005X3 02 01/02"), s("932111 100.0000 0.0000 01/02")}));
    // passed over before the dialog once it has its draft
    EXPECT_EQ(MakeGoodsDraft(podaci(), doc, chosen(&asked)).outcome, DraftOutcome::NothingDue);
    // The count is still 1, so the second call ended before it reached the callback.
    EXPECT_EQ(asked, 1);
}

// Goods of rates 20, 10 and 0: S 281.033 and P 238.03 taken to the para, the
// VAT 40 and 3.003 (3.00) in the list's order (P10 before P20), no line of
// the rate 0; then posted and found on the trial balance.
TEST_F(GoodsDrafts, ARequisitionWithVatSplitsItsVatByRate)
{
    // The lines give S = 2 x 120 + 3 x 11.011 + 8 = 281.033 with VAT and P = 2 x 100 + 3 x 10.01 +
    // 8 = 238.03 without. The purchase value is 100 + 30 + 5 = 135.
    const qint64 doc = document("Trebovanje", 10, "02", "", "sa PDV");
    line(doc, "A20", 2, 50, 100, 120);
    line(doc, "A10", 3, 10, 10.01, 11.011);
    line(doc, "A00", 1, 5, 8, 8);
    // Starts as true so that the later check proves the callback was given false, and not merely
    // that the variable was left alone.
    bool withoutVat = true;
    const DraftResult made = MakeGoodsDraft(podaci(), doc, chosen(nullptr, &withoutVat));
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_FALSE(withoutVat);
    // After rounding, the first four lines must balance by themselves: 281.03 = 3.00 + 40.00 +
    // 238.03. The last two move the purchase value of 135 between stock and its counter-account,
    // as without VAT. All six carry the source 01/02 chosen in the dialog.
    EXPECT_EQ(linesOf(made.record),
              (QStringList{s("511111 281.0300 0.0000 007X3 MT1 01/02"), s("470110 0.0000 3.0000 01/02"),
                           s("470120 0.0000 40.0000 01/02"), s("611111 0.0000 238.0300 01/02"),
                           s("122119 0.0000 135.0000 005X3 02 01/02"), s("932111 135.0000 0.0000 01/02")}));
    EXPECT_GT(post(made.record), 0);
    EXPECT_EQ(trialBalance({s("122119"), s("470110"), s("470120"), s("511111"), s("611111"), s("932111")}),
              (QStringList{s("122119 0.00 135.00"), s("470110 0.00 3.00"), s("470120 0.00 40.00"), s("511111 281.03 0.00"),
                           s("611111 0.00 238.03"), s("932111 135.00 0.00")}));
    // Posting keeps the document's link, so a posted requisition cannot be drafted a second time.
    EXPECT_EQ(recFin(doc), made.record);
}

// Runs several refusals on one database and counts the rows once at the end, so a partial write by
// any of them would be caught. Two ways of stopping are covered: db::Refused for a document that
// cannot be booked, and the outcome Declined for one that is booked elsewhere.
TEST_F(GoodsDrafts, WhatCannotBeBookedWritesNothing)
{
    // VAT of 0.004 under each rate rounds to no line, while S - P is 0.008: a para apart
    const qint64 req = document("Trebovanje", 11, "02", "", "sa PDV");
    line(req, "A20", 1, 50, 100, 100.004);
    line(req, "A10", 1, 5, 10, 10.004);
    // A try block is used instead of EXPECT_THROW because the message is checked too. S is
    // 110.008, taken to 110.01, and P is 110.00; each VAT of 0.004 becomes 0.00, so the two sides
    // differ by the 0,01 named in the message, written with a decimal comma.
    try {
        MakeGoodsDraft(podaci(), req, chosen());
        ADD_FAILURE() << "an unbalanced requisition was stored";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(s("razlika 0,01"))) << qPrintable(e.message());
    }
    // an empty document; a warehouse whose kind is not in its list; an unknown target warehouse
    const qint64 empty = document("Kalkulacija ulaza", 12, "01");
    // A document without lines is refused and does not produce an empty draft.
    EXPECT_THROW(MakeGoodsDraft(podaci(), empty, {}), db::Refused);
    // Warehouse 03 exists and has a stock account, but its kind 999X3 has no row among the kinds,
    // so there is no counter-account to book on.
    const qint64 unknownKind = document("Kalkulacija ulaza", 13, "03");
    line(unknownKind, "A20", 1, 10);
    EXPECT_THROW(MakeGoodsDraft(podaci(), unknownKind, {}), db::Refused);
    // The source warehouse 01 is complete, which leaves the target 77 as the only reason for the
    // refusal. Nothing of the issuing side may be kept when the receiving side cannot be resolved.
    const qint64 order = document("Medjumagacinski nalog", 14, "01", "77");
    line(order, "A20", 1, 10);
    EXPECT_THROW(MakeGoodsDraft(podaci(), order, {}), db::Refused);
    // an order made from a warehouse issue is the issue's to book
    const qint64 fromIssue = document("Medjumagacinski nalog", 15, "01", "02");
    line(fromIssue, "A20", 1, 10);
    // Apart from this RecGla the order from 01 to 02 could be booked, so the filled field alone
    // decides the outcome.
    godina().exec(s("update MatRobGlava set \"RecGla\" = 3 where \"Record\" = :r"), {{s("r"), fromIssue}});
    // The scripted answer has to be in place before the call, because the message appears while
    // MakeGoodsDraft is running.
    ask().button(1);
    EXPECT_EQ(MakeGoodsDraft(podaci(), fromIssue, {}).outcome, DraftOutcome::Declined);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(count(s("select count(*) from temstavke")), 0);
    // Covers every document of this test in one count: none may be linked to a draft that was not
    // stored.
    EXPECT_EQ(count(s("select count(*) from MatRobGlava where \"RecFin\" is not null")), 0);
}

// Takes one delivery note through its possible fates in turn: a failed write, a clash with another
// workstation, a draft deleted in the ledger, and a posted one. Each step depends on the link left
// by the step before, so their order matters.
TEST_F(GoodsDrafts, OneDraftOfTwoWorkstationsAndNoneOfAFailedWrite)
{
    const qint64 doc = document("Otpremnica kupcu", 20, "01", "P1");
    line(doc, "A20", 4, 25);
    // a failure after the first line: no draft, no link
    DraftHooks hooks;
    // The hook receives the zero-based index of the line just written. Throwing at 0 stops after
    // the first of the two lines, when the transaction already holds a header and an unbalanced
    // line.
    hooks.afterLine = [](int i) {
        if (i == 0)
            throw db::EngineError(s("disk I/O error"));
    };
    // The engine's error has to reach the caller unchanged, unlike a refusal, and header, line and
    // link must all be rolled back before it does.
    EXPECT_THROW(MakeGoodsDraft(podaci(), doc, {}, hooks), db::EngineError);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(count(s("select count(*) from temstavke")), 0);
    EXPECT_EQ(recFin(doc), 0);
    // another workstation drafts it the moment this one writes: one draft, one refusal
    db::testing::OtherWorkstation other(godina());
    // The lambda runs on the other workstation's connection at this one's next write, which is
    // after the document has been read as free. This is the gap in which only a second check of
    // the link, made while writing, can notice the rival.
    other.atNextWriteOf(godina(), [doc](db::Database& g) {
        g.exec(s("update MatRobGlava set \"RecFin\" = 55 where \"Record\" = :r"), {{s("r"), doc}});
    });
    ask().button(1);
    EXPECT_EQ(MakeGoodsDraft(podaci(), doc, {}).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    // The other workstation's link must survive: 55 is still there, neither overwritten by this
    // draft nor cleared when it was abandoned.
    EXPECT_EQ(recFin(doc), 55);
    // freed again, drafted, posted, found on the trial balance; its deletion frees it
    godina().exec(s("update MatRobGlava set \"RecFin\" = null"));
    const DraftResult made = MakeGoodsDraft(podaci(), doc, {});
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    // The drafts are written by SQL, so the ledger's dataset is refreshed before the new one can
    // be located. DeleteCurrentDraft works on the current row, which makes the locate a
    // precondition of the deletion.
    tem->TemG->refresh();
    ASSERT_TRUE(tem->TemG->locate(s("Record"), made.record));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(recFin(doc), 0);
    // Drafting succeeds again only because the deletion cleared the document's link; with the old
    // link in place the outcome would be NothingDue.
    const DraftResult again = MakeGoodsDraft(podaci(), doc, {});
    ASSERT_EQ(again.outcome, DraftOutcome::Made);
    EXPECT_GT(post(again.record), 0);
    EXPECT_EQ(trialBalance({s("131111"), s("931111")}), (QStringList{s("131111 0.00 100.00"), s("931111 100.00 0.00")}));
}

// An outlet charged by an internal issue from warehouse 01 and by a receipt
// back into it: C 100, B 120, A 144 (margin 20, VAT 24); the receipt's outlet
// lines negative, both balanced; a production issue is not drafted here.
TEST_F(GoodsDrafts, RetailChargesByInternalIssueAndReceipt)
{
    addOutlet();
    // The partner field holds the outlet 04 that is charged, and the linked text "maloprodaja" is
    // what sets this issue apart from a production issue.
    const qint64 issue = document("Interna otpremnica", 30, "01", "04", "maloprodaja");
    line(issue, "A20", 2, 50, 60, 72);
    const DraftResult made = MakeGoodsDraft(podaci(), issue, {});
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Maloprodaja - knjizenje zaduzenja"));
    EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("025X3"));
    EXPECT_EQ(header(made.record, "Opis").toString(), s("Po internoj otpremnici br. 30"));
    // Warehouse 01 is relieved of 2 x 50 = 100. The outlet is charged 2 x 72 = 144 at retail, made
    // up of the margin 120 - 100 = 20, the VAT 144 - 120 = 24 and the purchase value 100. Both
    // sides of the draft come to 244.
    EXPECT_EQ(linesOf(made.record),
              (QStringList{s("131111 0.0000 100.0000 005X3 01 04/00"), s("931111 100.0000 0.0000 04/00"),
                           s("134111 144.0000 0.0000 005X3 04 04/00"), s("134911 0.0000 20.0000 005X3 04 04/00"),
                           s("134921 0.0000 24.0000 005X3 04 04/00"), s("934111 0.0000 100.0000 04/00")}));
    EXPECT_EQ(recFin(issue), made.record);
    EXPECT_GT(post(made.record), 0);
    EXPECT_EQ(trialBalance({s("134111"), s("134911"), s("134921")}),
              (QStringList{s("134111 144.00 0.00"), s("134911 0.00 20.00"), s("134921 0.00 24.00")}));

    const qint64 receipt = document("Interna prijemnica", 31, "01", "04", "maloprodaja");
    line(receipt, "A20", 2, 50, 60, 72);
    const DraftResult back = MakeGoodsDraft(podaci(), receipt, {});
    ASSERT_EQ(back.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(back.record, "Opis").toString(), s("Po internoj prijemnici br. 31"));
    // The two halves are reversed in different ways. The warehouse's amounts change sides and stay
    // positive, while the outlet's stay on their sides and become negative, so its turnover is
    // reduced and not inflated. Each side comes to -44: 100 - 144, and 100 - 20 - 24 - 100.
    EXPECT_EQ(linesOf(back.record),
              (QStringList{s("131111 100.0000 0.0000 005X3 01 04/00"), s("931111 0.0000 100.0000 04/00"),
                           s("134111 -144.0000 0.0000 005X3 04 04/00"), s("134911 0.0000 -20.0000 005X3 04 04/00"),
                           s("134921 0.0000 -24.0000 005X3 04 04/00"), s("934111 0.0000 -100.0000 04/00")}));

    // With neither "maloprodaja" nor a work order linked, the issue matches no retail or
    // production case and is refused, although it names an outlet and has a line.
    const qint64 production = document("Interna otpremnica", 32, "01", "04", "");
    line(production, "A20", 1, 10);
    EXPECT_THROW(MakeGoodsDraft(podaci(), production, {}), db::Refused);
    EXPECT_EQ(recFin(production), 0);
    // Two drafts remain, the issue's and the receipt's; posting the first one did not remove its
    // header from temglava.
    EXPECT_EQ(count(s("select count(*) from temglava")), 2);
}

// Production: the issue of 4 x 12.50 from the materials warehouse 02 to the
// work order's unit 05 (booked on 02's konto0, whatever its kind), the
// receipt of 2 x 40.00 into 01 carrying the work order's materials of 50.00
// back from the unit; a receipt without that cost writes two lines.
TEST_F(GoodsDrafts, ProductionIssueAndReceiptBookOnTheWorkOrdersUnit)
{
    // The production unit is a row of RadJed like the warehouses, with its own stock account and,
    // through its kind PR3, its own counter-account. It has no correction accounts.
    firma().exec(s("insert into RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\") "
                   "values ('05', 'Pekara', 'proizvodna jedinica', 'PR3', '135111')"));
    firma().exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") values "
                   "('Vrste magacina', 'PR3', 'Proizvodnja', '935111')"));
    for (const char* k : {"135111", "935111"})
        godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"), {{s("k"), s(k)}});
    // The order names the unit 05, the materials warehouse 02 and the finished goods warehouse 01.
    // The documents below name only a warehouse, so the unit and its accounts can be found only
    // through this row.
    godina().exec(s("insert into RadNalGlava (\"Sifra proizvodne jedinice\", \"Datum\", \"Broj\", \"Magacin materijala\", "
                    "\"Magacin gotovih proizvoda\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\") "
                    "values ('05', '2024-04-01', 7, '02', '01', 'A20', 2, 0)"));
    const qint64 order = godina().lastInsertRowId();
    // Ties a document to the work order in one of two forms. The number 7 is always set; RecGla
    // holds the order's record in the newer form and stays null in the older one, where the number
    // and the warehouse must be enough to find the order.
    const auto linked = [&](qint64 doc, bool byRecord) {
        godina().exec(s("update MatRobGlava set \"Broj dokumenta\" = 7, \"RecGla\" = :w where \"Record\" = :r"),
                      {{s("w"), byRecord ? QVariant(order) : QVariant()}, {s("r"), doc}});
    };
    const qint64 issue = document("Interna otpremnica", 40, "02", "", "radni nalog");
    linked(issue, true);
    line(issue, "A20", 4, 12.5);
    const DraftResult made = MakeGoodsDraft(podaci(), issue, {});
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Interna otpremnica"));
    EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("018X3"));
    EXPECT_EQ(header(made.record, "Opis").toString(), s("Knjizenje interne otpremnice br. 40"));
    // 4 x 12.50 = 50.00 leaves 02 and enters the unit. The stock line uses 122111, whereas a
    // delivery note from the same warehouse uses 122119. The unit's line carries the code 02, the
    // document's warehouse, and not the unit's own 05.
    EXPECT_EQ(linesOf(made.record),
              (QStringList{s("122111 0.0000 50.0000 005X3 02 04/00"), s("932111 50.0000 0.0000 04/00"),
                           s("135111 50.0000 0.0000 005X3 02 04/00"), s("935111 0.0000 50.0000 04/00")}));
    EXPECT_EQ(recFin(issue), made.record);

    const qint64 receipt = document("Interna prijemnica", 41, "01", "", "radni nalog");
    linked(receipt, false);   // written before the link: found by number and warehouse
    line(receipt, "A20", 2, 40, 0, 0, 50);
    const DraftResult in = MakeGoodsDraft(podaci(), receipt, {});
    ASSERT_EQ(in.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(in.record, "Sifra dokumenta").toString(), s("019X3"));
    EXPECT_EQ(header(in.record, "Opis").toString(), s("Knjizenje interne prijemnice br. 41"));
    // The products enter at 2 x 40 = 80.00, while the unit is relieved of the 50.00 of materials
    // only. Each pair balances by itself, so the two values need not be equal.
    EXPECT_EQ(linesOf(in.record),
              (QStringList{s("131111 80.0000 0.0000 005X3 01 04/00"), s("931111 0.0000 80.0000 04/00"),
                           s("135111 0.0000 50.0000 005X3 01 04/00"), s("935111 50.0000 0.0000 04/00")}));
    EXPECT_GT(post(in.record), 0);

    // Has no material cost on its line, so the unit's pair is left out altogether and not written
    // with zero amounts.
    const qint64 plain = document("Interna prijemnica", 42, "01", "", "radni nalog");
    linked(plain, true);
    line(plain, "A20", 1, 40);
    const DraftResult two = MakeGoodsDraft(podaci(), plain, {});
    ASSERT_EQ(two.outcome, DraftOutcome::Made);
    EXPECT_EQ(linesOf(two.record).size(), 2);
}

// A daily report of 1200 with 200 of VAT: six lines, balanced; a second press
// is passed over, the dialog cancelled writes nothing, a failure half-way
// leaves neither draft nor link.
TEST_F(GoodsDrafts, RetailDischargeOnceAReport)
{
    addOutlet();
    // The sale of 1200 is at retail price. The purchase value of 800 is stored as well but enters
    // none of the expected lines.
    godina().exec(s("insert into MpRac (\"Datum\", \"Broj_dnevnog_isecka\", \"Broj_kase\", \"Sifra_maloprodajnog_obj\", "
                    "\"Iznos_maloprodajna_cena\", \"Iznos_nabavna_cena\") values ('2024-04-03', 7, 'K1', '04', 1200, 800)"));
    const qint64 report = godina().lastInsertRowId();
    // The report's VAT is kept by rate, 150 and 50, but the draft books one sum of 200 for both
    // rates.
    godina().exec(s("insert into MpPor (\"RecGla\", \"Sifra_poreza\", \"Iznos\", \"PDV_Stopa\") values (:r, 'P20', 150, 20), "
                    "(:r, 'P10', 50, 10)"),
                  {{s("r"), report}});
    // Stands for the income account dialog; the account and its analytics appear on the last line
    // of the draft.
    const AskAccount income = [] { return std::optional<AccountChoice>(AccountChoice{s("611111"), s("007X3"), s("MT1")}); };
    EXPECT_EQ(MakeRetailDischargeDraft(podaci(), report, [] { return std::optional<AccountChoice>(); }).outcome,
              DraftOutcome::Declined);
    DraftHooks hooks;
    // Throws after the third of six lines, so the rollback has to undo several lines and not just
    // the header.
    hooks.afterLine = [](int i) {
        if (i == 2)
            throw db::EngineError(s("disk I/O error"));
    };
    EXPECT_THROW(MakeRetailDischargeDraft(podaci(), report, income, hooks), db::EngineError);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(count(s("select count(*) from MpRac where \"RecFin\" is not null")), 0);

    const DraftResult made = MakeRetailDischargeDraft(podaci(), report, income);
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Maloprodaja - knjizenje razduzenja"));
    EXPECT_EQ(header(made.record, "Opis").toString(), s("Po dnevnom izvestaju br. 7"));
    // Debits come to 1200 + 200 - 200 = 1200 and credits to the same. The negative pair takes the
    // VAT of 200 back out of 934111 and the income account. The outlet's lines carry no analytics
    // here, unlike those written when it is charged.
    EXPECT_EQ(linesOf(made.record),
              (QStringList{s("134111 0.0000 1200.0000 04/00"), s("934111 1200.0000 0.0000 04/00"),
                           s("245247 0.0000 200.0000 04/00"), s("134921 200.0000 0.0000 04/00"),
                           s("934111 -200.0000 0.0000 04/00"), s("611111 0.0000 -200.0000 007X3 MT1 04/00")}));
    EXPECT_EQ(godina().scalar(s("select \"RecFin\" from MpRac")).toLongLong(), made.record);
    int asked = 0;
    // The callback counts its calls and would decline. NothingDue with a count of 0 therefore
    // shows that the link was checked before any question.
    EXPECT_EQ(MakeRetailDischargeDraft(podaci(), report, [&] { ++asked; return std::optional<AccountChoice>(); }).outcome,
              DraftOutcome::NothingDue);
    EXPECT_EQ(asked, 0);

    // another workstation's discharge meanwhile: one draft, one refusal
    tem->TemG->refresh();
    // Deleting the draft in the ledger also frees a daily report, just as it frees a goods
    // document; the clash below needs the report unlinked at the start.
    ASSERT_TRUE(tem->TemG->locate(s("Record"), made.record));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(godina().scalar(s("select coalesce(\"RecFin\", 0) from MpRac")).toLongLong(), 0);
    db::testing::OtherWorkstation other(godina());
    // The update needs no condition because the test has a single report. The link 56 set there
    // must make the attempt below end without a draft.
    other.atNextWriteOf(godina(), [](db::Database& g) { g.exec(s("update MpRac set \"RecFin\" = 56")); });
    ask().button(1);
    EXPECT_EQ(MakeRetailDischargeDraft(podaci(), report, income).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
}

// Adds what invoices need on top of the goods set-up: VAT accounts for invoices and advances, a
// domestic and a foreign customer, and one row of the posting scheme. The goods set-up stays
// necessary because an invoice can take its delivery note into the same draft.
class OutgoingInvoiceDrafts : public GoodsDrafts {
protected:
    void SetUp() override
    {
        GoodsDrafts::SetUp();
        if (HasFatalFailure())
            return;
        // Builds the accounts from the rate: 20 gives 470205 for an ordinary invoice in Racun5 and
        // 470206 for an advance in Racun6, and 10 gives 470105 and 470106. Different accounts let
        // a test see which column was used.
        podaci().Stalni->exec(s("update Sifrarnici set \"Racun5\" = '470' || cast(\"Procenat\" as integer) || '5', "
                                "\"Racun6\" = '470' || cast(\"Procenat\" as integer) || '6' where \"Sifrarnik\" = 'Porezi'"));
        // The customer's Tip decides how the invoice is booked: K1 as "domaci" with VAT on 204111,
        // K2 as "strana" without VAT on 122121.
        podaci().Stalni->exec(s("insert into ImenikFirme (\"Sifra\", \"Naziv\", \"Tip\") values ('K1', 'Kupac', 'domaci'), "
                                "('K2', 'Inostrani', 'strana')"));
        // the scheme's customer account; its other rows keep their defaults
        podaci().Stalni->exec(s("insert into knjizenja (\"Sif vrste knji\", \"Broj\", \"Konto\") values ('018X3', 1, '204111')"));
        for (const char* k : {"204111", "251111", "291312", "122121", "470105", "470205", "470206"})
            godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"),
                          {{s("k"), s(k)}});
    }
    // Stores an invoice with its lines, each given as article, quantity, net price and gross price
    // for one unit. A dispatch number ties it to the delivery note of that number in warehouse 01;
    // the default 0 stores null for both number and warehouse, meaning no delivery note.
    qint64 invoice(const char* vrsta, int broj, const char* partner, const QList<std::tuple<const char*, double, double, double>>& lines,
                   int dispatch = 0)
    {
        godina().exec(s("insert into RacGlava (\"Vrsta_racuna\", \"Broj\", \"Datum\", \"Sifra partnera\", \"Otpremnica_broj\", "
                        "\"Optremnica_magacin\", \"Sifra_podekonomske_klas\") values (:v, :b, '2024-04-02', :p, :o, :m, '91')"),
                      {{s("v"), s(vrsta)}, {s("b"), broj}, {s("p"), s(partner)}, {s("o"), dispatch ? QVariant(dispatch) : QVariant()},
                       {s("m"), dispatch ? QVariant(s("01")) : QVariant()}});
        // Taken before the loop, because the inserts of the lines would replace the last row id
        // and later lines would be attached to the wrong record.
        const qint64 r = godina().lastInsertRowId();
        for (const auto& [a, q, net, gross] : lines)
            godina().exec(s("insert into RacStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\", "
                            "\"Prodajna_cena_sa_PDV\") values (:r, :a, :q, :n, :g)"),
                          {{s("r"), r}, {s("a"), s(a)}, {s("q"), q}, {s("n"), net}, {s("g"), gross}});
        return r;
    }
    // The invoice's own link to its draft, 0 when there is none. It is separate from the link of
    // the delivery note and from those of the payments.
    qint64 invoiceLink(qint64 r)
    {
        return godina().scalar(s("select coalesce(\"RecFin\", 0) from RacGlava where \"Record\" = :r"), {{s("r"), r}}).toLongLong();
    }
};

// 2 x 100.00 at 20 % and 1 x 50.00 at 10 %: the customer 295.00 on the
// scheme's row 1, the income 250.00 on row 4's default, the VAT 5.00 and
// 40.00 on each rate's Racun5; the delivery note taken in books its purchase
// value 160.00 and is linked to the same draft.
TEST_F(OutgoingInvoiceDrafts, AnInvoiceBooksCustomerIncomeAndVatByRateWithItsDeliveryNote)
{
    // Number 5 and warehouse 01 must match what invoice() stores with the dispatch number,
    // otherwise the note would not be found. Its cost of 2 x 80 is independent of the invoice's
    // prices.
    const qint64 dispatch = document("Otpremnica kupcu", 5, "01", "K1");
    line(dispatch, "A20", 2, 80);
    const qint64 r = invoice("racun", 12, "K1", {{"A20", 2, 100, 120}, {"A10", 1, 50, 55}}, 5);
    int asked = 0;
    // The callback counts and always agrees, since the incremented count is above 0. It is the
    // question whether to take the delivery note into the draft.
    const DraftResult made = MakeOutgoingInvoiceDraft(podaci(), r, [&] { return ++asked > 0; });
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Izlazni racun - otpremnica"));
    EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("008X3"));
    EXPECT_EQ(header(made.record, "Opis").toString(), s("Izlazni racun br. 12"));
    // The invoice part balances as 295 = 250 + 5 + 40 and the delivery note's part as 160 on each
    // side. Invoice lines have no source and end in "/", while the note's lines keep 04/00, as in
    // a draft of their own.
    EXPECT_EQ(linesOf(made.record),
              (QStringList{s("204111 295.0000 0.0000 006X3 K1 /"), s("291312 0.0000 250.0000 /"), s("470105 0.0000 5.0000 /"),
                           s("470205 0.0000 40.0000 /"), s("131111 0.0000 160.0000 005X3 01 04/00"),
                           s("931111 160.0000 0.0000 04/00")}));
    EXPECT_EQ(invoiceLink(r), made.record);
    // Both documents point to one draft, so the delivery note can no longer be drafted separately
    // and its purchase value cannot be booked twice.
    EXPECT_EQ(recFin(dispatch), made.record);
    // a second press makes nothing
    EXPECT_EQ(MakeOutgoingInvoiceDraft(podaci(), r, {}).outcome, DraftOutcome::NothingDue);
}

// The advance 1 x 100.00 (+ 20 %) on row 2 and Racun6; the final invoice
// deducting it books 120.00, 100.00 and the VAT 40.00 - 20.00.
TEST_F(OutgoingInvoiceDrafts, AnAdvanceAndTheFinalInvoiceDeductingIt)
{
    // An advance takes other accounts than an ordinary invoice: 251111 instead of 291312 for the
    // net amount, and 470206 instead of 470205 for the VAT.
    const qint64 adv = invoice("avans", 7, "K1", {{"A20", 1, 100, 120}});
    const DraftResult a = MakeOutgoingInvoiceDraft(podaci(), adv, {});
    ASSERT_EQ(a.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(a.record, "Vrsta").toString(), s("Izlazni racun (avans)"));
    EXPECT_EQ(header(a.record, "Opis").toString(), s("Izlazni racun br. 7 (avans)"));
    EXPECT_EQ(linesOf(a.record), (QStringList{s("204111 120.0000 0.0000 006X3 K1 /"), s("251111 0.0000 100.0000 /"),
                                              s("470206 0.0000 20.0000 /")}));
    const qint64 fin = invoice("racun", 8, "K1", {{"A20", 2, 100, 120}});
    // The deduction refers to the advance by its number 7 and carries its own amounts. The final
    // invoice of 240 gross, 200 net and 40 VAT is reduced by 120, 100 and 20, so each account
    // receives only the remainder.
    godina().exec(s("insert into RacAvans (\"RecGla\", \"Broj_avansnog_racun\", \"Avans_bez_PDV\", \"PDV\", \"Ukupna_naknada\") "
                    "values (:r, 7, 100, 20, 120)"),
                  {{s("r"), fin}});
    const DraftResult f = MakeOutgoingInvoiceDraft(podaci(), fin, {});
    ASSERT_EQ(f.outcome, DraftOutcome::Made);
    EXPECT_EQ(linesOf(f.record), (QStringList{s("204111 120.0000 0.0000 006X3 K1 /"), s("291312 0.0000 100.0000 /"),
                                              s("470205 0.0000 20.0000 /")}));
    EXPECT_GT(post(f.record), 0);
}

// A foreign customer: its own account, no VAT, the net amount.
TEST_F(OutgoingInvoiceDrafts, AForeignCustomerIsDebitedTheNetAmountWithoutVat)
{
    // The line still holds the gross price 120, which must be ignored: the customer is debited 2 x
    // 100 = 200 and not 240.
    const qint64 r = invoice("racun", 3, "K2", {{"A20", 2, 100, 120}});
    const DraftResult made = MakeOutgoingInvoiceDraft(podaci(), r, {});
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(linesOf(made.record), (QStringList{s("122121 200.0000 0.0000 006X3 K2 /"), s("291312 0.0000 200.0000 /")}));
}

// Another workstation drafts the invoice meanwhile: one draft; a failure
// between lines: no draft and no link.
TEST_F(OutgoingInvoiceDrafts, TwoWorkstationsAndAFailureHalfWayLeaveOneDraftOrNone)
{
    const qint64 r = invoice("racun", 4, "K1", {{"A20", 1, 100, 120}});
    DraftHooks failing;
    // This invoice gives three lines, 120, 100 and 20, so throwing at index 1 stops after the
    // second one, with the VAT not yet written.
    failing.afterLine = [](int i) {
        if (i == 1)
            throw db::EngineError(s("disk full"));
    };
    EXPECT_THROW(MakeOutgoingInvoiceDraft(podaci(), r, {}, failing), db::EngineError);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(invoiceLink(r), 0);
    db::testing::OtherWorkstation other(godina());
    // Runs once the invoice has already been read as not drafted, so the clash can be seen only
    // when this workstation comes to write its own link.
    other.atNextWriteOf(godina(), [r](db::Database& there) {
        there.exec(s("update RacGlava set \"RecFin\" = 99 where \"Record\" = :r"), {{s("r"), r}});
    });
    ask().button(1);
    EXPECT_EQ(MakeOutgoingInvoiceDraft(podaci(), r, {}).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
}

// A payment is drafted separately from its invoice and has its own link. This fixture adds only
// the helpers for that; the customers, accounts and invoices come from the fixtures below it.
class InvoicePaymentDrafts : public OutgoingInvoiceDrafts {
protected:
    // Stores a payment for the invoice record and returns the payment's own record, which is what
    // MakeInvoicePaymentDraft takes. An invoice may have several.
    qint64 payment(qint64 invoice, double amount)
    {
        godina().exec(s("insert into RacPlacanja (\"RecRac\", \"Datum\", \"Iznos\") values (:r, '2024-04-20', :i)"),
                      {{s("r"), invoice}, {s("i"), amount}});
        return godina().lastInsertRowId();
    }
    // The link column is called FinRec here, while documents, invoices and reports use RecFin. It
    // reads as 0 when the payment has no draft.
    qint64 paymentLink(qint64 u)
    {
        return godina().scalar(s("select coalesce(\"FinRec\", 0) from RacPlacanja where \"Record\" = :r"), {{s("r"), u}}).toLongLong();
    }
};

// 120.00 paid: an advance invoice's payment moves the advance to the deferral
// first (four lines), a final invoice's two; without a delivery note the
// income is asked with row 5 offered, and only another account takes source 04.
TEST_F(InvoicePaymentDrafts, EachKindOfInvoiceAndIncomeAccount)
{
    const qint64 dispatch = document("Otpremnica kupcu", 5, "01", "K1");
    line(dispatch, "A20", 1, 80);
    // Each case sets the kind of invoice, whether a delivery note is attached, and the answer of
    // the income dialog. Without a note the deferral is 291311 and the user is asked; with one it
    // is 291312 and the income goes to 311412 unasked. Choosing 611111 in place of the offered
    // account brings in the analytics and source 04.
    const struct {
        const char* vrsta;
        int dispatch;
        std::optional<AccountChoice> chosen;   // the dialog's answer; none: not asked
        QStringList lines;
    } cases[] = {
        {"avans", 0, AccountChoice{s("311412"), {}, {}},
         {s("251111 120.0000 0.0000 006X3 K1 /"), s("291311 0.0000 120.0000 /"), s("291311 120.0000 0.0000 /"),
          s("311412 0.0000 120.0000 /")}},
        {"racun", 0, AccountChoice{s("611111"), s("007X3"), s("MT1")},
         {s("291311 120.0000 0.0000 /"), s("611111 0.0000 120.0000 007X3 MT1 04/")}},
        {"racun", 5, std::nullopt, {s("291312 120.0000 0.0000 /"), s("311412 0.0000 120.0000 /")}},
    };
    // Raised before use, so the invoices are numbered 21, 22 and 23, and the description checked
    // below uses the number of the current case.
    int broj = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.last().toStdString());
        const qint64 inv = invoice(c.vrsta, ++broj, "K1", {{"A20", 1, 100, 120}}, c.dispatch);
        const qint64 u = payment(inv, 120);
        // Collects the account offered at each question, so one list shows both how often the user
        // was asked and what was proposed.
        QStringList offered;
        const DraftResult made = MakeInvoicePaymentDraft(podaci(), u, [&](const QString& o) {
            offered << o;
            return c.chosen;
        });
        ASSERT_EQ(made.outcome, DraftOutcome::Made);
        // Either exactly one question offering 311412, or none where the case has no answer to
        // give.
        EXPECT_EQ(offered, c.chosen ? QStringList{s("311412")} : QStringList());
        EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Izlazni racun - knjizenje placanja"));
        EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("008X3"));
        EXPECT_EQ(header(made.record, "Opis").toString(), s("Izlazni racun br. %1 - knjizenje placanja").arg(broj));
        EXPECT_EQ(linesOf(made.record), c.lines);
        EXPECT_EQ(paymentLink(u), made.record);
        EXPECT_EQ(invoiceLink(inv), 0);   // the invoice's own draft is another
        // a second press makes nothing and asks nothing
        EXPECT_EQ(MakeInvoicePaymentDraft(podaci(), u, [&](const QString& o) { offered << o; return c.chosen; }).outcome,
                  DraftOutcome::NothingDue);
        // The list has not grown, so the repeated call stopped at the payment's link before it
        // asked.
        EXPECT_EQ(offered.size(), c.chosen ? 1 : 0);
    }
    EXPECT_EQ(count(s("select count(*) from temglava")), 3);
}

// "Odustani" writes nothing; the draft deleted in the ledger frees the
// payment; another workstation's draft meanwhile and a failure between lines
// leave no second draft and no link.
TEST_F(InvoicePaymentDrafts, DeclinedDeletedMeanwhileAndFailedHalfWay)
{
    // The last draft of this test is posted, so the two accounts it books on are entered in the
    // chart: 291311 on the debit and 311412 on the credit side.
    for (const char* k : {"291311", "311412"})
        godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"), {{s("k"), s(k)}});
    const qint64 inv = invoice("racun", 30, "K1", {{"A20", 1, 100, 120}});
    const qint64 u = payment(inv, 50);
    // Accepts whatever account is offered, as a user does who confirms the dialog unchanged. No
    // analytics are given, so the income line has none.
    const auto income = [](const QString& o) { return std::optional<AccountChoice>(AccountChoice{o, {}, {}}); };
    EXPECT_EQ(MakeInvoicePaymentDraft(podaci(), u, [](const QString&) { return std::optional<AccountChoice>(); }).outcome,
              DraftOutcome::Declined);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);

    DraftHooks failing;
    // The payment of an ordinary invoice has two lines, so index 1 is reached after the last of
    // them. The draft is complete and balanced by then, and must still disappear because the
    // operation as a whole did not finish.
    failing.afterLine = [](int i) {
        if (i == 1)
            throw db::EngineError(s("disk full"));
    };
    EXPECT_THROW(MakeInvoicePaymentDraft(podaci(), u, income, failing), db::EngineError);
    // Neither count can be negative, so a sum of 0 means that no header and no line was left
    // behind.
    EXPECT_EQ(count(s("select count(*) from temglava")) + count(s("select count(*) from temstavke")), 0);
    EXPECT_EQ(paymentLink(u), 0);

    const DraftResult made = MakeInvoicePaymentDraft(podaci(), u, income);
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    tem->TemG->refresh();
    ASSERT_TRUE(tem->TemG->locate(s("Record"), made.record));
    // The deletion must also clear FinRec in the payments table, whose name differs from the link
    // column of the other documents.
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(paymentLink(u), 0);

    db::testing::OtherWorkstation other(godina());
    // Acts as the other workstation, giving the payment a link between this one's reading and its
    // writing.
    other.atNextWriteOf(godina(), [u](db::Database& there) {
        there.exec(s("update RacPlacanja set \"FinRec\" = 77 where \"Record\" = :r"), {{s("r"), u}});
    });
    ask().button(1);
    EXPECT_EQ(MakeInvoicePaymentDraft(podaci(), u, income).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    // The rival's link 77 is kept, so the payment stays marked as drafted there.
    EXPECT_EQ(paymentLink(u), 77);

    // the payment's draft posts and balances
    const qint64 other2 = payment(inv, 70);
    const DraftResult second = MakeInvoicePaymentDraft(podaci(), other2, income);
    ASSERT_EQ(second.outcome, DraftOutcome::Made);
    EXPECT_GT(post(second.record), 0);
}

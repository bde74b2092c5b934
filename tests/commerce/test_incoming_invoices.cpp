// Incoming invoices: numbering and defaults, the request rows, the VAT-book
// markers, the totals net of settled advances, the advance number check, the
// delete cascade, booked invoices, the payment date and the payment order.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/commerce/InvoicingTest.h"

using commerce::InvoiceSums;
using commerce::SumsOf;

namespace {

// Drives the invoice tables of d directly, with no window, and checks the outcome both in those
// tables and by SQL on godina(). The fixture's line and settle take no invoice id: they work on
// the invoice that is current, which after invoice() is the one just entered, so the order of the
// calls decides what belongs to what. OtherWorkstation plays a second user whose change lands
// either at once or at the moment of this side's next write, which is how the checks made inside a
// write are reached. The local s reads a field as text for the comparisons.
QString s(const db::Dataset& ds, const char* f) { return QString(ds[QString::fromLatin1(f)].asString()); }

} // namespace

TEST_F(InvoicingTest, NewInvoicesAreNumberedOverBothKindsAndGetTwoRequestsOnce)
{
    // The advance takes number 1, so the final invoice begun next must get 2: both kinds draw from
    // one series.
    invoice(true, QStringLiteral("D1"), 500, QStringLiteral("A-1"));
    db::Table& h = *d->UlazRacGla;
    h.append();
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 2);
    EXPECT_EQ(h[QStringLiteral("Datum_racuna")].asDate(), QDate::currentDate());
    EXPECT_EQ(h[QStringLiteral("Datum_dospeca")].asDate(), QDate::currentDate());
    EXPECT_EQ(s(h, "Vrsta_prometa"), "promet dobara");
    EXPECT_EQ(s(h, "Podvrsta_promata"), "domaci oporezivi promet");
    EXPECT_EQ(s(h, "Sifra_namene_fakture"), "001");
    EXPECT_EQ(s(h, "Vrsta"), "konacan");
    h.cancel();   // a cancelled insert leaves no request
    // The two rows belong to the advance, whose requests were written when it was stored; the
    // append alone added nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM XmlExportIsib")), 2);

    const qint64 rec = invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-7"));
    const QList<db::Row> rows = godina().select(
        QStringLiteral("SELECT \"Id\", \"DocType\", \"ModuleType\", \"Description\", \"ComId\" FROM XmlExportIsib WHERE "
                       "\"RefId\" = :r AND \"ModuleType\" = 10 ORDER BY \"DocType\""),
        {{QStringLiteral("r"), rec}});
    // Ordering by DocType makes the row positions predictable. The second request points to the
    // first through ComId, while the first has none, so the pair has to be written in that order
    // for the Id to be known.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(1).toInt(), 1);
    EXPECT_EQ(rows[0].value(3).toString(), "Ulazni racun broj: F-7");
    EXPECT_TRUE(rows[0].value(4).isNull());
    EXPECT_EQ(rows[1].value(1).toInt(), 2);
    EXPECT_EQ(rows[1].value(4).toLongLong(), rows[0].value(0).toLongLong());
    // An advance gets the same pair under its own ModuleType and with its own wording, so a query
    // for one kind must filter on ModuleType as well as on RefId.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM XmlExportIsib WHERE \"ModuleType\" = 11 AND \"Description\" = "
                                   "'Avansni racun broj: A-1'")),
              2);

    // Editing again writes none, and the due date follows a new invoice date.
    h.edit();
    h[QStringLiteral("Datum_racuna")].setValue(QDate(kYear, 4, 5));
    EXPECT_EQ(h[QStringLiteral("Datum_dospeca")].asDate(), QDate(kYear, 4, 5));
    // The number is part of the request's Description, so this is the edit most likely to write
    // requests again if posting did not tell an insert from an edit.
    h[QStringLiteral("Broj_ulaznog_racuna")] = QStringLiteral("F-8");
    h.post();
    // Two invoices with two requests each make 4.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM XmlExportIsib")), 4);
}

// The number shown after append is provisional. The other side stores number 1 while this side is
// posting, so the post has to draw again rather than keep what append gave.
TEST_F(InvoicingTest, TwoWorkstationsInsertingAtOnceDrawDifferentNumbers)
{
    db::testing::OtherWorkstation other(godina());
    db::Table& h = *d->UlazRacGla;
    h.append();
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 1);
    // This only arms the insert. It runs during the post below, after this side has already been
    // shown number 1.
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO UlazRacGla (\"Broj\", \"Vrsta\", \"Broj_ulaznog_racuna\") VALUES (1, 'konacan', 'X')"));
    });
    h[QStringLiteral("Broj_ulaznog_racuna")] = QStringLiteral("F-1");
    h[QStringLiteral("Sifra_dobavljaca")] = QStringLiteral("D1");
    h[QStringLiteral("Sifra_izvora_finansiranja")] = QStringLiteral("01");
    h[QStringLiteral("Sifra_podizvora_finan")] = QStringLiteral("01");
    h.post();
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 2);
}

TEST_F(InvoicingTest, CodesMissingFromTheirListsAreClearedAndRefused)
{
    db::Table& h = *d->UlazRacGla;
    h.append();
    h[QStringLiteral("Sifra_dobavljaca")] = QStringLiteral("NEMA");
    // An unknown code empties the field at the moment it is assigned, with no exception; the
    // caller sees the null.
    EXPECT_TRUE(h[QStringLiteral("Sifra_dobavljaca")].isNull());
    h.cancel();
    invoice(false, QStringLiteral("D1"), 100, QStringLiteral("F-1"));
    db::Table& l = *d->UlazRacPor;
    l.append();
    l[QStringLiteral("Sifra_poreza")] = QStringLiteral("NEMA");
    EXPECT_TRUE(l[QStringLiteral("Sifra_poreza")].isNull());
    // A tax without a rate is refused rather than counted at some rate.
    l[QStringLiteral("Sifra_poreza")] = QStringLiteral("PX");
    l[QStringLiteral("Iznos")].setValue(5.0);
    l[QStringLiteral("Sifra_ekonomske_klas")] = QStringLiteral("91");
    // Here the code is in the list, so the assignment stands and the refusal comes only at post.
    EXPECT_THROW(l.post(), db::Refused);
    // A refused post leaves the row in Insert with its values, so it can be corrected or must be
    // cancelled before the table is used for something else.
    EXPECT_EQ(l.state(), db::DataSetState::Insert);
    l.cancel();
}

TEST_F(InvoicingTest, VatLinesCarryTheirRateAndMarkers)
{
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    db::Table& l = *d->UlazRacPor;
    l.append();
    // A new line starts as deductible, which is why the tests that type no flag get deductible
    // VAT.
    EXPECT_TRUE(l[QStringLiteral("Moze_se_odbiti")].asBoolean());
    l[QStringLiteral("Sifra_poreza")] = QStringLiteral("P18");
    // Choosing the tax copies its rate into the line at once, before the post.
    EXPECT_EQ(l[QStringLiteral("PDV_Stopa")].asFloat(), 18.0);
    l[QStringLiteral("Sifra_ekonomske_klas")] = QStringLiteral("92");
    // The flag and the class are tied together. Switching deduction off overwrites 92 with 00, and
    // switching it on again clears the class instead of bringing 92 back, so the user has to
    // choose anew.
    l[QStringLiteral("Moze_se_odbiti")].setAsBoolean(false);
    EXPECT_EQ(s(l, "Sifra_ekonomske_klas"), "00");
    l[QStringLiteral("Moze_se_odbiti")].setAsBoolean(true);
    EXPECT_TRUE(l[QStringLiteral("Sifra_ekonomske_klas")].isNull());
    l.cancel();

    // The seven markers stand in the order of the columns selected below; a new marker has to be
    // added in the struct, the SELECT, the expected array and the loop bound together.
    struct Case {
        const char* tax;
        bool deductible;
        const char* klas;
        int opsta, posebna, poljop, cl29, sa, bez, saIBez;
    };
    // The first three markers follow the rate: 18 and 20 set opsta, 10 and 8 posebna, 5 poljop,
    // and 0 sets none of them. The other four follow the class: 00 sets cl29, 91 sa, 92 bez and 93
    // saIBez, with exactly one set in each case. So P10 with 93 gives posebna and saIBez.
    const Case cases[] = {
        {"P18", false, "00", 1, 0, 0, 1, 0, 0, 0}, {"P18", true, "92", 1, 0, 0, 0, 0, 1, 0},
        {"P20", true, "91", 1, 0, 0, 0, 1, 0, 0},  {"P10", true, "93", 0, 1, 0, 0, 0, 0, 1},
        {"P8", true, "91", 0, 1, 0, 0, 1, 0, 0},   {"P5", false, "00", 0, 0, 1, 1, 0, 0, 0},
        {"P0", true, "91", 0, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        line(false, QString::fromLatin1(c.tax), 10, c.deductible, QString::fromLatin1(c.klas));
        // Read back by the key of the line just stored, so the markers compared are those in the
        // database and not values the table shows.
        const QList<db::Row> row = godina().select(
            QStringLiteral("SELECT \"PorOpsta\", \"PorPosebna\", \"PorPoljop\", \"PorCl29\", \"PorCl30Sa\", \"PorCl30Bez\", "
                           "\"PorCl30SaIBez\", \"Sifra_ekonomske_klas\" FROM UlazRacPor WHERE \"Record\" = :r"),
            {{QStringLiteral("r"), l[QStringLiteral("Record")].value()}});
        ASSERT_EQ(row.size(), 1);
        const int expected[] = {c.opsta, c.posebna, c.poljop, c.cl29, c.sa, c.bez, c.saIBez};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(row[0].value(i).toInt(), expected[i]) << c.tax << " " << c.klas << " marker " << i;
    }
    // The stored rate stays when the tax list changes.
    p().Stalni->exec(QStringLiteral("UPDATE Sifrarnici SET \"Procenat\" = 19 WHERE \"Sifrarnik\" = 'Porezi' AND \"Sifra\" = 'P18'"));
    // Two of the cases use P18, and both lines keep 18 although the list now says 19.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM UlazRacPor WHERE \"PDV_Stopa\" = 18")), 2);
}

TEST_F(InvoicingTest, TotalsAreNetOfTheSettledAdvancesOfTheSameSupplier)
{
    invoice(true, QStringLiteral("D1"), 500, QStringLiteral("AV-1"));
    line(true, QStringLiteral("P18"), 90);
    // The same number of another supplier's advance counts for nothing here.
    invoice(true, QStringLiteral("D2"), 300, QStringLiteral("AV-1"));
    line(true, QStringLiteral("P18"), 54);
    const qint64 fin = invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    line(false, QStringLiteral("P18"), 180);
    line(false, QStringLiteral("P18"), 20, false);
    settle(QStringLiteral("AV-1"));
    // A number that fails its check is cleared without an exception, so this makes sure the
    // advance was really taken before the sums are judged.
    ASSERT_FALSE((*d->UlazRacAvs)[QStringLiteral("Broj_avansnog_racuna")].isNull());

    const InvoiceSums sums = SumsOf(godina(), fin);
    // 180 deductible on the invoice less the 90 on the settled advance. The 54 of the D2 advance
    // with the same number stays out.
    EXPECT_EQ(sums.deductible(), money(90));
    EXPECT_EQ(sums.nonDeductible(), money(20));
    // 1000 + 180 + 20 is 1200, and the advance takes off 500 + 90, which leaves 610.
    EXPECT_EQ(sums.total(), money(610));
    // This equals the total of 610 without its deductible 90, or 500 of remaining base plus the 20
    // that cannot be deducted.
    EXPECT_EQ(sums.netDifference(), money(520));
    db::Table& h = *d->UlazRacGla;
    EXPECT_EQ(h[QStringLiteral("moze se odbiti")].asCurrency(), money(90));
    EXPECT_EQ(h[QStringLiteral("nemoze se odbiti")].asCurrency(), money(20));
    EXPECT_EQ(h[QStringLiteral("Svega")].asCurrency(), money(610));
    EXPECT_EQ(s(h, "KnjiRac"), "Ne");
    // A dash, not Ne, as long as no payment date is recorded: there is no payment yet that could
    // be booked.
    EXPECT_EQ(s(h, "KnjiPla"), "-");
    EXPECT_EQ((*d->UlazRacAvs)[QStringLiteral("Iznos_bez_PDV")].asCurrency(), money(500));

    // Deleting the final invoice takes its lines, links and requests with it.
    d->KnjiUlazRac->refresh();
    ASSERT_TRUE(d->KnjiUlazRac->locate(QStringLiteral("Record"), fin));
    // The advance with its VAT, 500 + 90.
    EXPECT_EQ((*d->KnjiUlazRac)[QStringLiteral("UkupnoAvansiSaPor")].asCurrency(), money(590));
    // Hangs a row on each of the invoice's requests, so the delete has to reach one level further
    // down than the requests themselves.
    godina().exec(QStringLiteral("INSERT INTO XmlExportIsibExternalIds (\"XmlExportIsibId\") SELECT \"Id\" FROM XmlExportIsib "
                                 "WHERE \"RefId\" = :r AND \"ModuleType\" = 10"),
                  {{QStringLiteral("r"), fin}});
    h.deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM UlazRacPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), fin}}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM UlazRacAvs")), 0);
    // The filter leaves out the requests of the two advances, which are not part of this delete.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM XmlExportIsib WHERE \"ModuleType\" = 10")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM XmlExportIsibExternalIds")), 0);
    // So the advance may be settled by another final invoice.
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-2"));
    settle(QStringLiteral("AV-1"));
    EXPECT_EQ(s(*d->UlazRacAvs, "Broj_avansnog_racuna"), "AV-1");
}

TEST_F(InvoicingTest, AnAdvanceIsSettledOnceAndOnlyByItsSupplier)
{
    invoice(true, QStringLiteral("D2"), 300, QStringLiteral("AV-2"));
    invoice(true, QStringLiteral("D1"), 300, QStringLiteral("AV-1"));
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    db::Table& a = *d->UlazRacAvs;
    a.append();
    a[QStringLiteral("Broj_avansnog_racuna")] = QStringLiteral("AV-2");   // another supplier's
    EXPECT_TRUE(a[QStringLiteral("Broj_avansnog_racuna")].isNull());
    // The cleared number counts as missing, so the post fails on the required field and not on a
    // second supplier check.
    EXPECT_THROW(a.post(), db::RequiredFieldMissing);
    a.cancel();
    settle(QStringLiteral("AV-1"));
    invoice(false, QStringLiteral("D1"), 800, QStringLiteral("F-2"));
    a.append();
    a[QStringLiteral("Broj_avansnog_racuna")] = QStringLiteral("AV-1");   // settled by F-1
    EXPECT_TRUE(a[QStringLiteral("Broj_avansnog_racuna")].isNull());
    a.cancel();

    // Settled on another workstation between the check and the write: refused inside it.
    invoice(true, QStringLiteral("D1"), 100, QStringLiteral("AV-3"));
    // A settlement hangs on the current final invoice, so F-2 is made current before the advance
    // is entered.
    ASSERT_TRUE(d->UlazRacGla->locate(QStringLiteral("Broj_ulaznog_racuna"), QStringLiteral("F-2")));
    db::testing::OtherWorkstation other(godina());
    a.append();
    a[QStringLiteral("Broj_avansnog_racuna")] = QStringLiteral("AV-3");
    // The check at typing passes, since nobody has settled AV-3 yet. It proves that the refusal
    // below comes from the write.
    ASSERT_FALSE(a[QStringLiteral("Broj_avansnog_racuna")].isNull());
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO UlazRacAvs (\"RecGla\", \"Broj_avansnog_racuna\") VALUES (999, 'AV-3')"));
    });
    // Refused, not RequiredFieldMissing: the number is still in the field, and the write itself
    // finds the other settlement.
    EXPECT_THROW(a.post(), db::Refused);
    a.cancel();
}

TEST_F(InvoicingTest, ABookedInvoiceIsRefusedInsideTheWriteButItsPaymentMayBeRecorded)
{
    const qint64 rec = invoice(false, QStringLiteral("D1"), 100, QStringLiteral("F-1"));
    line(false, QStringLiteral("P20"), 20);
    db::Table& h = *d->UlazRacGla;
    db::testing::OtherWorkstation other(godina());
    // This side is not refreshed, so h goes on showing the invoice as unbooked. The refusals that
    // follow can therefore only come from reading the stored row again.
    other.changeRowOf(h, {{QStringLiteral("RecFin_rac"), 7}});   // booked there
    EXPECT_THROW(h.deleteRecord(), db::Refused);
    // The VAT line is still there, so a refused delete leaves no half-finished cascade behind.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM UlazRacPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}}), 1);
    // Opening the edit succeeds on the stale row; the booking is noticed at post.
    h.edit();
    h[QStringLiteral("Opis")] = QStringLiteral("izmena");
    EXPECT_THROW(h.post(), db::Refused);
    h.cancel();
    d->UlazRacPor->edit();
    (*d->UlazRacPor)[QStringLiteral("Iznos")].setValue(30.0);
    // A line carries no booking of its own here and is refused because of its header's.
    EXPECT_THROW(d->UlazRacPor->post(), db::Refused);
    d->UlazRacPor->cancel();

    // Now this side knows of the booking, and the payment is still accepted: the booking of the
    // invoice does not lock its payment date.
    h.refresh();
    d->RecordPayment(h, QDate(kYear, 3, 10));
    EXPECT_EQ(s(h, "KnjiRac"), "Da");
    EXPECT_EQ(s(h, "KnjiPla"), "Ne");
    other.changeRowOf(h, {{QStringLiteral("RecFin_pla"), 8}});
    // The payment has a booking of its own in RecFin_pla, and that one does lock the date.
    EXPECT_THROW(d->ClearPayment(h), db::Refused);
    h.cancel();
    // Read by SQL, past whatever h holds, to show that the stored date survived the refusal.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Datum_placanja\" FROM UlazRacGla WHERE \"Record\" = :r"),
                              {{QStringLiteral("r"), rec}})
                  .toDate(),
              QDate(kYear, 3, 10));
}

TEST_F(InvoicingTest, TheImpliedBaseCutsEachLineAndCountsNoRateAsZero)
{
    const qint64 rec = invoice(false, QStringLiteral("D1"), 100, QStringLiteral("F-1"));
    line(false, QStringLiteral("P18"), 10);
    // 10 / 0.18 is 55.5555..., which is cut to 55.55; rounding would give 55.56.
    EXPECT_EQ(commerce::ImpliedBase(godina(), rec), money(55.55));
    line(false, QStringLiteral("P0"), 0);
    line(false, QStringLiteral("P18"), 18);
    // 55.55 + 0 + 100.00. The zero-rate line adds nothing instead of causing a division by zero.
    EXPECT_EQ(commerce::ImpliedBase(godina(), rec), money(155.55));
}

TEST_F(InvoicingTest, ThePaymentOrderIsOneBatchWithOneOrderWhateverTheListShows)
{
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    const qint64 broj = (*d->UlazRacGla)[QStringLiteral("Broj")].asInteger();
    line(false, QStringLiteral("P20"), 200);
    db::Dataset* batches = p().DataSet(QStringLiteral("VirmaniGl"));
    ASSERT_NE(batches, nullptr);
    // Narrows the batch list to another kind, so a search through the visible rows alone would
    // miss the batch made below and create a second one on the second call.
    batches->setFilter(QStringLiteral("Vrsta='stalno zaposleni'"));
    batches->setFiltered(true);
    const qint64 b1 = d->MakePaymentOrder(*d->UlazRacGla, QStringLiteral("840-1"));
    // Raises the total from 1200 to 1220, so the second call has something to update in the order
    // it finds.
    line(false, QStringLiteral("P20"), 20);
    const qint64 b2 = d->MakePaymentOrder(*d->UlazRacGla, QStringLiteral("840-2"));
    EXPECT_EQ(b1, b2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM virmaniGl")), 1);
    const QList<db::Row> o = godina().select(QStringLiteral(
        "SELECT s.\"Iznos\", s.\"Primalac\", s.\"Racun\", s.\"Svrha\", s.\"Datum\", g.\"Racun_Duznik\", g.\"Podvrsta\", "
        "g.\"Gen\", g.\"Datum\" FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\""));
    // The join gives one row per order, so a size of 1 rules out a second order inside the same
    // batch.
    ASSERT_EQ(o.size(), 1);
    EXPECT_DOUBLE_EQ(o[0].value(0).toDouble(), 1220.0);
    EXPECT_EQ(o[0].value(1).toString(), "Dobavljac Jedan\r\nUlica 1, Beograd");
    EXPECT_EQ(o[0].value(2).toString(), "160-111-11");
    EXPECT_EQ(o[0].value(3).toString(), "Placanje roba i usluga");
    EXPECT_EQ(o[0].value(4).toDate(), QDate::currentDate());
    // The account passed to the second call replaces the first.
    EXPECT_EQ(o[0].value(5).toString(), "840-2");
    // The batch carries the invoice number as text in Podvrsta, which ties it to its invoice.
    EXPECT_EQ(o[0].value(6).toString(), QString::number(broj));
    EXPECT_TRUE(o[0].value(7).isNull());
    // The batch itself stays undated, although its order bears today's date.
    EXPECT_TRUE(o[0].value(8).isNull());
}

// VAT lines each within the money range whose invoice total is not: the line
// that would pass it is refused inside its write, naming the field by its
// caption, and the invoice stays readable.
TEST_F(InvoicingTest, AVatLineTakingTheInvoicesTotalPastTheMoneyRangeIsRefused)
{
    // The figures are chosen around the limit of 549,755,813,887.9999: 500 + 40 billion fits, and
    // so does a further 5 billion, but not two of them.
    const qint64 rec = invoice(false, QStringLiteral("D1"), 500000000000.0, QStringLiteral("F-1"));
    line(false, QStringLiteral("P18"), 40000000000.0);
    db::testing::OtherWorkstation other(godina());
    // With this line stored during the post, the total would reach 550 billion. This side alone
    // would count 545 and let its line pass, so the sum has to be taken inside the write.
    other.atNextWriteOf(godina(), [rec](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO UlazRacPor (\"RecGla\", \"Sifra_poreza\", \"Iznos\", \"PDV_Stopa\", "
                              "\"Moze_se_odbiti\") VALUES (:r, 'P18', 5000000000, 18, 1)"),
               {{QStringLiteral("r"), rec}});
    });
    db::Table& l = *d->Lines(false);
    l.append();
    l[QStringLiteral("Sifra_poreza")] = QStringLiteral("P18");
    l[QStringLiteral("Iznos")].setValue(5000000000.0);
    l[QStringLiteral("Sifra_ekonomske_klas")] = QStringLiteral("91");
    // Caught by hand rather than with EXPECT_THROW because the message has to be looked at too.
    try {
        l.post();
        ADD_FAILURE() << "a VAT line past the invoice's money range was stored";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Iznos\""))) << e.message().toStdString();
    }
    l.cancel();
    // The first line and the other workstation's; the refused one left nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM UlazRacPor")), 2);
    d->UlazRacGla->refresh();
    // 500 + 40 + 5 billion, so the total can still be computed and shown after the refusal.
    EXPECT_EQ(d->UlazRacGla->fieldByName(QStringLiteral("Svega")).asCurrency(),
              core::Currency::fromUnits(545000000000));
}

// Inter-warehouse orders and their incoming halves; reversing documents and
// deleting reversals; the "Obrisi" command.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

// Checks that paired and reversing goods documents move stock once and that a refused step leaves
// stock, marks and rows as they were. SetUp books 10 pieces of 001 into M1; tests add documents
// through the datasets of each kind, then run ReverseCurrent, DeleteOrReverse or a dataset's own
// deletion. Those act on a kind's current row, so a test first places the warehouse list and then
// the headers. Answers to dialogs are queued before the call that raises them. Results are read
// back with book(), stockOf() and SQL on the year's tables.
class GoodsPairsTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // An ASSERT failing in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it builds on a half-made fixture.
        if (HasFatalFailure())
            return;
        stores();
        receipt = document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
        // line() takes no header, so the line lands under the kind's current document, here the
        // receipt just made. Stock of 001 in M1 starts at 10, the number the later sums go back
        // to.
        receiptLine = line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 80, 95);
    }
    QVariant stored(qint64 header, const char* column)
    {
        // A column name cannot be a bound parameter, so it is spliced in as a quoted identifier.
        // Reading the table shows what was written, even while an open dataset still holds an
        // older row.
        return godina().scalar(u("SELECT \"%1\" FROM MatRobGlava WHERE \"Record\" = :r").arg(QString::fromUtf8(column)),
                               {{u("r"), header}});
    }
    // An order of `qty` of 001 from M1 to M2, dated 10 March.
    qint64 order(double qty)
    {
        const qint64 out = document(GoodsKind::MedjumagacinskiNalog, u("M1"), day(3, 10), u("M2"));
        line(GoodsKind::MedjumagacinskiNalog, u("001"), qty, 80);
        return out;
    }
    // Counts over the whole year and both warehouses, so a reversed order adds 2, one for each
    // half.
    qint64 reversals() { return count(godina(), u("SELECT count(*) FROM MatRobGlava WHERE \"Vrsta dokumenta\" = 'Storno dokument'")); }
    qint64 receipt = 0;
    qint64 receiptLine = 0;
};

TEST_F(GoodsPairsTest, AnOrderMakesAndKeepsItsIncomingHalfInStep)
{
    const qint64 out = order(5);
    const std::optional<GoodsHeader> in = book().IncomingHalf(out);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->warehouse, u("M2"));
    EXPECT_EQ(in->partner, u("M1"));
    EXPECT_EQ(in->date, day(3, 10));
    EXPECT_EQ(in->number, 1);
    EXPECT_TRUE(in->automatic);
    EXPECT_EQ(in->direction, u("Ulaz"));
    EXPECT_EQ(in->stockBooking, in->booking);
    // The text cites the order by its own number, 1, and its booking number, 2: the receipt
    // entered before it in M1 shares the count of bookings but not that of document numbers.
    EXPECT_EQ(in->description, u("Po medjumagacinskom nalogu broj: 1; br.knji: 2"));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 5);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 5);
    EXPECT_DOUBLE_EQ(card(u("M2"), u("001")).averagePurchase, 80);
    // The incoming half and its line show under the order.
    EXPECT_EQ(g->MND1->recordCount(), 1);
    EXPECT_EQ(g->MNS1->recordCount(), 1);
    // A changed quantity and date follow into the incoming half.
    db::Table& mns = *sets(GoodsKind::MedjumagacinskiNalog).lines;
    mns.edit();
    mns[u("Kolicina")].setValue(7);
    mns.post();
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 3);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 7);
    db::Table& mnd = *sets(GoodsKind::MedjumagacinskiNalog).headers;
    ASSERT_TRUE(mnd.locate(u("Record"), out));
    mnd.edit();
    mnd[u("Datum")].setValue(day(3, 12));
    mnd.post();
    EXPECT_EQ(book().IncomingHalf(out)->date, day(3, 12));
    // The receiving warehouse is another store.
    mnd.edit();
    // The order already leaves from M1, so the field drops the value and becomes null; the cancel
    // below then gives the row its stored partner back.
    mnd[u("Sifra partnera")].setValue(u("M1"));
    EXPECT_TRUE(mnd[u("Sifra partnera")].isNull());
    mnd.cancel();
    // A line deleted takes its incoming line with it.
    mns.deleteRecord();
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 0);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke WHERE \"MnRecGla\" IS NOT NULL")), 0);
}

TEST_F(GoodsPairsTest, AnOrderWhoseGoodsLeftTheReceivingStoreStaysWhole)
{
    const qint64 out = order(5);
    document(GoodsKind::OtpremnicaKupcu, u("M2"), day(3, 11));
    // Of the 5 that arrived in M2, 4 leave again. Deleting the order would have to take 5 back
    // where 1 remains.
    line(GoodsKind::OtpremnicaKupcu, u("001"), 4, 80);
    ASSERT_TRUE(sets(GoodsKind::MedjumagacinskiNalog).warehouses->locate(u("Sifra"), u("M1")));
    db::Table& mnd = *sets(GoodsKind::MedjumagacinskiNalog).headers;
    ASSERT_TRUE(mnd.locate(u("Record"), out));
    ask().button(1).button(1);
    EXPECT_THROW(mnd.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2027)"));
    EXPECT_TRUE(book().IncomingHalf(out));
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 1);
    // With the dispatch gone both halves go together.
    sets(GoodsKind::OtpremnicaKupcu).headers->deleteRecord();
    // Deleting the dispatch, still the current row of its own headers, gave M2 its 4 back; with 5
    // there again the order can go.
    ASSERT_TRUE(mnd.locate(u("Record"), out));
    mnd.deleteRecord();
    EXPECT_FALSE(book().IncomingHalf(out));
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobGlava")), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 0);
}

TEST_F(GoodsPairsTest, AReversalTakesTheDocumentBackUnderItsBookingNumber)
{
    ASSERT_TRUE(ReverseCurrent(*g, GoodsKind::KalkulacijaUlaza));
    const std::optional<GoodsHeader> r = book().ReversalOf(receipt);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->date, day(3, 1));
    EXPECT_EQ(r->direction, u("Ulaz"));
    EXPECT_EQ(r->s, u("s"));
    EXPECT_EQ(r->stockBooking, stored(receipt, "Broj kjnizenja").toLongLong());
    EXPECT_EQ(r->description, u("Storno - Kalkulacija ulaza 1"));
    EXPECT_EQ(stored(receipt, "Stornirano").toString(), u("Da"));
    const QList<GoodsLine> lines = book().Lines(r->record);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].quantity, -10);
    EXPECT_DOUBLE_EQ(lines[0].purchase, 80);
    EXPECT_DOUBLE_EQ(lines[0].selling, 95);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 0);
    // Its movement row mirrors the receipt's own row, whatever was written in between.
    const QList<db::Row> rows = godina().select(
        u("SELECT \"Kolicina\", \"Stara cena\", \"Nova cena\" FROM NivStavke WHERE \"RecRob\" IN (:a, :b) "
          "ORDER BY \"Record\""),
        {{u("a"), receiptLine}, {u("b"), lines[0].record}});
    ASSERT_EQ(rows.size(), 2);
    // Quantity is the same in both rows while the old and new prices change places, so quantity
    // times price change has the opposite sign and the two rows cancel out. Sorting by Record puts
    // the receipt's row, written first, at index 0.
    EXPECT_EQ(rows[1].at(0).toDouble(), rows[0].at(0).toDouble());
    EXPECT_EQ(rows[1].at(1).toDouble(), rows[0].at(2).toDouble());
    EXPECT_EQ(rows[1].at(2).toDouble(), rows[0].at(1).toDouble());
    // The reversal shows the reversed document.
    ASSERT_TRUE(sets(GoodsKind::StornoDokument).warehouses->locate(u("Sifra"), u("M1")));
    ASSERT_TRUE(sets(GoodsKind::StornoDokument).headers->locate(u("Record"), r->record));
    EXPECT_EQ(g->STD1->fieldByName(u("Record")).asInteger(), receipt);
    // Deleting the reversal restores the document and its stock.
    ask().button(6);
    // The callback answers Cancel and the deletion still succeeds, so deleting a reversal does not
    // hang on that choice; what lets it through is the queued 6.
    ASSERT_TRUE(DeleteOrReverse(*g, GoodsKind::StornoDokument, [] { return DeleteChoice::Cancel; }));
    EXPECT_EQ(reversals(), 0);
    EXPECT_EQ(stored(receipt, "Stornirano").toString(), u("Ne"));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
}

TEST_F(GoodsPairsTest, AReversalThatCannotTakeEveryLineBackLeavesNothing)
{
    db::Table& kus = *sets(GoodsKind::KalkulacijaUlaza).lines;
    ASSERT_TRUE(sets(GoodsKind::KalkulacijaUlaza).headers->locate(u("Record"), receipt));
    line(GoodsKind::KalkulacijaUlaza, u("002"), 3, 10);
    (void)kus;
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
    // Leaves 1 of 002 where the reversal needs 3, while all 10 of 001 could still be taken back.
    // The failure is thus a partial one, and the line that would have worked must not stay
    // reversed.
    line(GoodsKind::OtpremnicaKupcu, u("002"), 2, 10);
    ASSERT_TRUE(sets(GoodsKind::KalkulacijaUlaza).headers->locate(u("Record"), receipt));
    ask().button(1).button(1);
    EXPECT_FALSE(ReverseCurrent(*g, GoodsKind::KalkulacijaUlaza));
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2027)"));
    EXPECT_EQ(reversals(), 0);
    EXPECT_EQ(stored(receipt, "Stornirano").toString(), u("Ne"));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("002")), 1);
}

TEST_F(GoodsPairsTest, ReversingAnOrderReversesBothHalvesAndDeletingItRestoresBoth)
{
    const qint64 out = order(5);
    ASSERT_TRUE(ReverseCurrent(*g, GoodsKind::MedjumagacinskiNalog));
    const qint64 in = book().IncomingHalf(out)->record;
    EXPECT_EQ(reversals(), 2);
    EXPECT_EQ(stored(out, "Stornirano").toString(), u("Da"));
    EXPECT_EQ(stored(in, "Stornirano").toString(), u("Da"));
    EXPECT_TRUE(book().ReversalOf(in)->automatic);
    EXPECT_FALSE(book().ReversalOf(out)->automatic);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 0);
    // The incoming half's reversal is not deleted on its own.
    db::Table& std = *sets(GoodsKind::StornoDokument).headers;
    ASSERT_TRUE(sets(GoodsKind::StornoDokument).warehouses->locate(u("Sifra"), u("M2")));
    ASSERT_EQ(std.recordCount(), 1);
    ask().button(1);
    EXPECT_FALSE(DeleteOrReverse(*g, GoodsKind::StornoDokument, [] { return DeleteChoice::Cancel; }));
    EXPECT_EQ(ask().asked().last().text, u("ne moze brisanje, jer je preneto pocetno stanje"));
    // The order's reversal goes with the other.
    ASSERT_TRUE(sets(GoodsKind::StornoDokument).warehouses->locate(u("Sifra"), u("M1")));
    ASSERT_TRUE(std.locate(u("RecGla"), out));
    // Deleted straight through the dataset, without DeleteOrReverse and its question. The reversal
    // in M2 must go in the same step, or M1 would fall to 5 with M2 still at 0.
    std.deleteRecord();
    EXPECT_EQ(reversals(), 0);
    EXPECT_EQ(stored(out, "Stornirano").toString(), u("Ne"));
    EXPECT_EQ(stored(in, "Stornirano").toString(), u("Ne"));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 5);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 5);
}

TEST_F(GoodsPairsTest, AnOrderWhoseIncomingGoodsAreGoneIsNotReversedAtAll)
{
    const qint64 out = order(5);
    document(GoodsKind::OtpremnicaKupcu, u("M2"), day(3, 11));
    line(GoodsKind::OtpremnicaKupcu, u("001"), 5, 80);
    ASSERT_TRUE(sets(GoodsKind::MedjumagacinskiNalog).warehouses->locate(u("Sifra"), u("M1")));
    ASSERT_TRUE(sets(GoodsKind::MedjumagacinskiNalog).headers->locate(u("Record"), out));
    ask().button(1).button(1);
    EXPECT_FALSE(ReverseCurrent(*g, GoodsKind::MedjumagacinskiNalog));
    EXPECT_EQ(reversals(), 0);
    EXPECT_EQ(stored(out, "Stornirano").toString(), u("Ne"));
    // M1 could have taken its 5 back without trouble; 10 here would mean that one half had been
    // reversed without the other.
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 5);
}

TEST_F(GoodsPairsTest, TheReversalOfADispatchWhoseGoodsLeftAgainStays)
{
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 2));
    line(GoodsKind::OtpremnicaKupcu, u("001"), 10, 80);
    ASSERT_TRUE(ReverseCurrent(*g, GoodsKind::OtpremnicaKupcu)) << "reversing an issue needs no stock";
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 3));
    // The reversal brought M1 back to 10, and this issue leaves 2. Deleting the reversal would put
    // the first issue of 10 in force again.
    line(GoodsKind::OtpremnicaKupcu, u("001"), 8, 80);
    ASSERT_TRUE(sets(GoodsKind::StornoDokument).warehouses->locate(u("Sifra"), u("M1")));
    ask().button(6).button(1).button(1);
    // Unlike a refused reversal, which returns false, this refusal passes through DeleteOrReverse
    // as db::Abort.
    EXPECT_THROW(DeleteOrReverse(*g, GoodsKind::StornoDokument, [] { return DeleteChoice::Cancel; }), db::Abort);
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2027)"));
    EXPECT_EQ(reversals(), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 2);
}

TEST_F(GoodsPairsTest, DeleteCommandChecksTheDocumentBeforeItsChoice)
{
    // A reversed document of the third group is neither deleted nor reversed again.
    ASSERT_TRUE(ReverseCurrent(*g, GoodsKind::KalkulacijaUlaza));
    ASSERT_TRUE(sets(GoodsKind::KalkulacijaUlaza).headers->locate(u("Record"), receipt));
    ask().button(1);
    bool asked = false;
    EXPECT_FALSE(DeleteOrReverse(*g, GoodsKind::KalkulacijaUlaza, [&] { asked = true; return DeleteChoice::Delete; }));
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2036)"));
    EXPECT_FALSE(asked);
    // One made into a voucher draft neither.
    const qint64 other = document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 4));
    // The value goes in by SQL, past the open dataset, so the refresh after it is needed for the
    // row shown here to carry RecFin.
    godina().exec(u("UPDATE MatRobGlava SET \"RecFin\" = 7 WHERE \"Record\" = :r"), {{u("r"), other}});
    sets(GoodsKind::OtpremnicaKupcu).headers->refresh();
    ask().button(1);
    EXPECT_FALSE(DeleteOrReverse(*g, GoodsKind::OtpremnicaKupcu, [&] { asked = true; return DeleteChoice::Delete; }));
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2064)"));
    // An opening balance is offered the choice; "Odustajanje" leaves it, "Brisanje" asks first.
    document(GoodsKind::PocetnoStanje, u("M1"), day(1, 1));
    line(GoodsKind::PocetnoStanje, u("002"), 3, 1);
    EXPECT_FALSE(DeleteOrReverse(*g, GoodsKind::PocetnoStanje, [&] { asked = true; return DeleteChoice::Cancel; }));
    EXPECT_TRUE(asked);
    // Choosing Delete is not enough: 7 declines the warning and the document stays for the next
    // call, where 6 accepts it.
    ask().button(7);
    EXPECT_FALSE(DeleteOrReverse(*g, GoodsKind::PocetnoStanje, [] { return DeleteChoice::Delete; }));
    EXPECT_EQ(ask().asked().last().title, u("Upozorenje (kod: 1006)"));
    ask().button(6);
    EXPECT_TRUE(DeleteOrReverse(*g, GoodsKind::PocetnoStanje, [] { return DeleteChoice::Delete; }));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("002")), 0);
}

// A document reversed or booked on another workstation while this one still
// shows it open is neither reversed again nor deleted: the goods would come
// back twice, or a booked document would go.
TEST_F(GoodsPairsTest, ADocumentReversedOrBookedElsewhereIsNotReversedOrDeletedHere)
{
    const qint64 dispatch = document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
    line(GoodsKind::OtpremnicaKupcu, u("001"), 4, 80);
    db::testing::OtherWorkstation other(godina());
    // A false result means that nothing was refused: the other workstation has reversed the
    // dispatch, and M1 goes from 6 back to 10.
    ASSERT_FALSE(GoodsBook(other.db()).Reverse(dispatch, u("drugi")));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    ask().button(1);
    // The dataset here has not been refreshed and still shows the dispatch open, so the refusal
    // has to come from the stored row. A second reversal would lift M1 to 14.
    EXPECT_FALSE(ReverseCurrent(*g, GoodsKind::OtpremnicaKupcu));
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2036)"));
    EXPECT_EQ(reversals(), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);

    // A receipt booked there: not reversed, not deleted.
    const qint64 booked = document(GoodsKind::KalkulacijaUlaza, u("M2"), day(3, 6));
    line(GoodsKind::KalkulacijaUlaza, u("002"), 3, 10);
    db::Table& kum = *sets(GoodsKind::KalkulacijaUlaza).headers;
    other.changeRowOf(kum, {{u("RecFin"), 7}});
    ask().clear();
    ask().button(1);
    EXPECT_FALSE(ReverseCurrent(*g, GoodsKind::KalkulacijaUlaza));
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2064)"));
    EXPECT_EQ(reversals(), 1);
    ASSERT_TRUE(kum.locate(u("Record"), booked));
    // A row changed elsewhere ends in db::Refused, not in the db::Abort of a failed stock check.
    EXPECT_THROW(kum.deleteRecord(), db::Refused);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke WHERE \"RecGla\" = :r"), {{u("r"), booked}}), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("002")), 3);
}

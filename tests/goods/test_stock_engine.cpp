// The stock engine bound to the year's tables through the lines' writes.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

// Gives each test a goods year with warehouses and articles set up, drives it through the lines
// datasets as a user would, then reads cards and log back from the tables. Nothing here calls the
// engine directly except the callback that plays the other workstation.
class StockEngineTest : public GoodsTest {
protected:
    // A failed ASSERT in the base SetUp only returns from that function, so the fatal state has to
    // be asked for here before stores() uses the year.
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (HasFatalFailure())
            return;
        stores();
    }
    // The tests address these columns by position: 0 is the type, 1 the quantity, 2 and 3 the old
    // and new price, 4 the booking number, 5 the record in RecRob. Adding a column in the middle
    // shifts them all. Ordering by Record gives the rows in the order they were written.
    QList<db::Row> log(const QString& mag, const QString& article)
    {
        return godina().select(u("SELECT \"Tip\", \"Kolicina\", \"Stara cena\", \"Nova cena\", \"BrKnji\", \"RecRob\" "
                                 "FROM NivStavke WHERE \"Sifra magacina\" = :m AND \"Sif artikla\" = :a "
                                 "ORDER BY \"Record\""),
                               {{u("m"), mag}, {u("a"), article}});
    }
};

// Follows one card through two receipts, an issue, two edits and a deletion. Each step starts from
// the balance the last one left: 20, 15, 13, 15, 22.
TEST_F(StockEngineTest, LinesPostRepostAndReverseTheCardAndTheLog)
{
    const qint64 ku = document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 80);
    const qint64 second = line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 100);
    stock::Card c = card(u("M1"), u("001"));
    EXPECT_DOUBLE_EQ(c.quantity, 20);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 90);
    const qint64 booking = godina().scalar(u("SELECT \"BrKnjiS\" FROM MatRobGlava WHERE \"Record\" = :r"),
                                           {{u("r"), ku}}).toLongLong();
    EXPECT_EQ(booking, 1);
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 2));
    const qint64 issue = line(GoodsKind::OtpremnicaKupcu, u("001"), 5, 90, 120);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 15);
    QList<db::Row> rows = log(u("M1"), u("001"));
    ASSERT_EQ(rows.size(), 3);
    // On a receipt row the quantity is what was on hand before it, 0 here and 10 on the next row,
    // while an issue row holds the quantity issued. RecRob is compared with itself, so its value
    // is left open.
    EXPECT_EQ(rows[0], (db::Row{u("Ulaz"), 0.0, 0.0, 80.0, 1, rows[0].at(5)}));
    EXPECT_EQ(rows[1].mid(0, 4), (db::Row{u("Ulaz"), 10.0, 80.0, 100.0}));
    EXPECT_EQ(rows[2].mid(0, 5), (db::Row{u("Izlaz"), 5.0, 90.0, 120.0, 2}));

    // The issue raised to 7: its row and the card follow.
    db::Table& ots = *sets(GoodsKind::OtpremnicaKupcu).lines;
    // The dataset still stands on the issue line just posted, so no locate is needed. The edit
    // takes 5 back and issues 7: 15 + 5 - 7 = 13.
    ots.edit();
    ots[u("Kolicina")].setValue(7);
    ots.post();
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 13);
    EXPECT_DOUBLE_EQ(log(u("M1"), u("001"))[2].at(1).toDouble(), 7);
    // The receipt's quantity lowered: the later receipt rows see it (none here) and the card does.
    db::Table& kus = *sets(GoodsKind::KalkulacijaUlaza).lines;
    // The edit works on the current row, so the cursor must be on the second receipt line, the one
    // posted at 100.
    ASSERT_TRUE(kus.locate(u("Record"), second));
    kus.edit();
    kus[u("Kolicina")].setValue(12);
    kus.post();
    c = card(u("M1"), u("001"));
    EXPECT_DOUBLE_EQ(c.quantity, 15);
    // The old 10 leave at their own price of 100 and the new 12 enter at it, starting from the 13
    // on the card at 90. Averaging the two receipts afresh would give (800 + 1200) / 22 = 90.91
    // instead.
    EXPECT_DOUBLE_EQ(c.averagePurchase, 91.33);   // (13 * 90 + 12 * 100 - 10 * 100) / 15 to the cent
    EXPECT_DOUBLE_EQ(c.actualSelling, 100) << "the latest receipt's selling price";
    // The issue deleted: its row goes, the goods come back.
    ASSERT_TRUE(ots.locate(u("Record"), issue));
    // The issue had been raised to 7, so 15 + 7 = 22, which is the two receipts of 10 and 12.
    ots.deleteRecord();
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 22);
    EXPECT_EQ(log(u("M1"), u("001")).size(), 2);
}

TEST_F(StockEngineTest, AnIssueBeyondTheStockIsRefusedWithTheDetailAndWritesNothing)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 4, 10);
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 2));
    // Two answers are queued because a shortage shows two messages, first the detail and then the
    // numbered error.
    ask().button(1).button(1);
    EXPECT_THROW(line(GoodsKind::OtpremnicaKupcu, u("001"), 5, 10), db::Abort);
    ASSERT_EQ(ask().asked().size(), 2);
    EXPECT_EQ(ask().asked()[0].text,
              u("Sifra magacina:M1\n\rSifra atrikla: 001\n\rTrazena kolicina:5\n\rKolicina u magacinu: 4"));
    EXPECT_EQ(ask().asked()[1].title, u("Greska (kod: 2027)"));
    EXPECT_TRUE(sets(GoodsKind::OtpremnicaKupcu).lines->isEditing()) << "the line keeps the user's values";
    // The refused line is still being entered, so it has to be dropped before another document is
    // started.
    sets(GoodsKind::OtpremnicaKupcu).lines->cancel();
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 4);
    // An issue dated before a later issue fails when the later balance would go below zero.
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
    line(GoodsKind::OtpremnicaKupcu, u("001"), 3, 10);
    // On 3 March the 4 received would cover an issue of 2, but with the 3 issued on 5 March the
    // balance would end at 4 - 2 - 3 = -1.
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 3));
    ask().clear();
    ask().button(1).button(1);
    EXPECT_THROW(line(GoodsKind::OtpremnicaKupcu, u("001"), 2, 10), db::Abort);
    sets(GoodsKind::OtpremnicaKupcu).lines->cancel();
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 1);
}

// A failure is forced at a late step of a post and of a deletion, to show that the line, its log
// row and its card are kept or given up together.
TEST_F(StockEngineTest, ALinesPostAndItsStockAreOneWrite)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 4, 10);
    // The log refuses its row half-way: neither the line nor the card change.
    godina().exec(u("CREATE TRIGGER refuse_log BEFORE INSERT ON NivStavke BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    EXPECT_THROW(line(GoodsKind::KalkulacijaUlaza, u("001"), 6, 20), db::Error);
    sets(GoodsKind::KalkulacijaUlaza).lines->cancel();
    godina().exec(u("DROP TRIGGER refuse_log"));
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 1);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM NivStavke")), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 4);
    EXPECT_DOUBLE_EQ(card(u("M1"), u("001")).averagePurchase, 10);
    // The same for a deletion: the line stays with its stock.
    godina().exec(u("CREATE TRIGGER refuse_card BEFORE UPDATE ON MatRobStanje BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    EXPECT_THROW(sets(GoodsKind::KalkulacijaUlaza).lines->deleteRecord(), db::Error);
    godina().exec(u("DROP TRIGGER refuse_card"));
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 1);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM NivStavke")), 1);
}

TEST_F(StockEngineTest, TwoWorkstationsIssuingTheLastUnitGetOneSuccessAndOneRefusal)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 1, 10);
    // The header is posted before the hook is set. In the other order the header's own write would
    // set off the other workstation.
    const qint64 here = document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 2));
    // The other workstation issues the last unit, on a dispatch of its own,
    // once this one has checked and is about to write.
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(godina(), [](db::Database& there) {
        GoodsBook b(there);
        GoodsHeader h;
        h.kind = u("Otpremnica kupcu");
        h.warehouse = u("M1");
        h.date = QDate(2024, 3, 2);
        h.direction = u("Izlaz");
        // InsertHeader returns the header with its record filled in, which the line needs as its
        // link. The line likewise starts with record 0 and gets its own from InsertLine before it
        // is booked.
        h = b.InsertHeader(h);
        GoodsLine l{0, h.record, u("001"), 1, 10, 10, 0};
        l.record = b.InsertLine(l);
        b.BookLine(h, l);
    });
    // This is Refused and not Abort: the stock was still 1 when the line was checked, so no
    // shortage message is queued or expected, and the refusal comes from the write itself.
    EXPECT_THROW(line(GoodsKind::OtpremnicaKupcu, u("001"), 1, 10), db::Refused);
    sets(GoodsKind::OtpremnicaKupcu).lines->cancel();
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke WHERE \"RecGla\" = :r"), {{u("r"), here}}), 0);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 0);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM NivStavke WHERE \"Tip\" = 'Izlaz'")), 1);
}

TEST_F(StockEngineTest, ALineOfADocumentDeletedElsewhereIsRefused)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    db::testing::OtherWorkstation other(godina());
    // The row goes from the table while this workstation's headers dataset still stands on it, so
    // only the write can find out that the document is gone.
    other.deleteRowOf(*sets(GoodsKind::KalkulacijaUlaza).headers);
    EXPECT_THROW(line(GoodsKind::KalkulacijaUlaza, u("001"), 3, 10), db::Refused);
    sets(GoodsKind::KalkulacijaUlaza).lines->cancel();
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 0);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStanje")), 0);
}

// The edit must take the 5 off the old article and put them on the new one, and leave no log row
// behind under the old code.
TEST_F(StockEngineTest, AnEditedLineWhoseArticleChangedMovesItsStockToTheNewArticle)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 5, 10);
    db::Table& kus = *sets(GoodsKind::KalkulacijaUlaza).lines;
    kus.edit();
    kus[u("Sifra artikla")].setValue(u("002"));
    kus.post();
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 0);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("002")), 5);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM NivStavke WHERE \"Sif artikla\" = '001'")), 0);
}

// A line whose value at either price no amount holds is refused where it is
// keyed, naming the fields: stored, it would stop every value of its warehouse.
TEST_F(StockEngineTest, ALineWhoseValueNoAmountHoldsIsRefusedNamingItsFields)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 4, 10);
    const struct {
        double qty, purchase, selling;
        // Each price is checked on its own. The first case comes to 1e18 at the purchase price.
        // The second is only 2 at the purchase price but 6e11 at the selling price, so the message
        // has to name the selling field.
        const char* price;
    } cases[] = {{1e12, 1e6, 1, "Nabavna cena"}, {2, 1, 3e11, "Prodajna cena"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        ask().clear();
        ask().button(1);
        EXPECT_THROW(line(GoodsKind::KalkulacijaUlaza, u("002"), c.qty, c.purchase, c.selling), db::Abort);
        ASSERT_EQ(ask().asked().size(), 1);
        const QString text = ask().asked().last().text;
        EXPECT_TRUE(text.contains(u("\"Kolicina\"")) && text.contains(u("\"%1\"").arg(QString::fromUtf8(c.price))))
            << text.toStdString();
        // Without the cancel the next case would start while this refused line is still open.
        sets(GoodsKind::KalkulacijaUlaza).lines->cancel();
    }
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 1);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("002")), 0);
}

// What the faster reads must not change: the row a refresh keeps, walks in
// growing blocks across another workstation's writes, text read into reused
// storage, keys that are or are not the row id, and datasets whose signals go
// unsent until something connects.
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

class SpeedReviewTest : public DbTest {
protected:
    void fill(int rows)
    {
        db::inTransaction(*db, [&] {
            for (int i = 1; i <= rows; ++i)
                addRow(sifra(i), QStringLiteral("P%1").arg(i), {}, 2000 + i);
        });
    }
    static QString sifra(int i) { return QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')); }
};

TEST_F(SpeedReviewTest, ARefreshStaysOnTheRowItWasOnHoweverItWasReached)
{
    fill(300);
    struct Case {
        const char* how;
        std::function<void(Table&)> reach;   // stands on S0150
    };
    const Case cases[] = {
        {"walked to", [](Table& t) { t.first(); t.moveBy(149); }},
        {"located", [](Table& t) { ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(150))); }},
        {"located, then counted", [](Table& t) { ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(150))); t.recordCount(); }},
        {"set by number", [](Table& t) { t.setRecNo(150); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        c.reach(t);
        ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(150));
        for (int k = 0; k < 2; ++k) {
            t.refresh();
            EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(150));
            EXPECT_EQ(t.recNo(), 150);
            EXPECT_EQ(t.recordCount(), 300);
        }
        // an edit after the refresh writes the row shown
        t.edit();
        t[QStringLiteral("Prezime")] = QStringLiteral("Izmenjen");
        t.post();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT Sifra FROM Zaposleni WHERE Prezime = 'Izmenjen'")).toString(), sifra(150));
        db->exec(QStringLiteral("UPDATE Zaposleni SET Prezime = 'P150' WHERE Sifra = :s"), {{"s", sifra(150)}});
    }
}

TEST_F(SpeedReviewTest, HandlersThatCountRowsDoNotMoveASearchOrAnEditToAnotherRow)
{
    fill(300);
    // handlers of the windows read the count or the number as the row changes
    // or is written
    Table t(db.get(), QStringLiteral("Zaposleni"));
    int counted = 0;
    t.open();
    t.beforeScroll = [&](Dataset& ds) { counted = ds.recordCount(); };
    ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(150)));
    EXPECT_EQ(counted, 300);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(150));
    EXPECT_EQ(t.recNo(), 150);
    t.refresh();
    const Bookmark b = t.bookmark();
    t.refresh();
    t.gotoBookmark(b);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(150));
    EXPECT_EQ(t.recNo(), 150);

    Table e(db.get(), QStringLiteral("Zaposleni"));
    e.whileWriting = [&](Dataset& ds) { counted = ds.recNo(); };
    e.open();
    ASSERT_TRUE(e.locate(QStringLiteral("Sifra"), sifra(200)));
    e.edit();
    e[QStringLiteral("Prezime")] = QStringLiteral("Izmenjen");
    e.post();
    EXPECT_EQ(counted, 200);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Sifra FROM Zaposleni WHERE Prezime = 'Izmenjen'")).toString(), sifra(200));
    EXPECT_EQ(e[QStringLiteral("Sifra")].asString(), sifra(200));
    EXPECT_EQ(e[QStringLiteral("Prezime")].asString(), QStringLiteral("Izmenjen"));
    EXPECT_EQ(e.recNo(), 200);

    // a check before the delete reads the table again: the row shown goes
    Table x(db.get(), QStringLiteral("Zaposleni"));
    x.open();
    x.beforeDelete = [](Dataset& ds) { ds.refresh(); };
    ASSERT_TRUE(x.locate(QStringLiteral("Sifra"), sifra(250)));
    x.recNo();
    x.deleteRecord();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE Sifra = :s"), {{"s", sifra(250)}}).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 299);
    EXPECT_EQ(x[QStringLiteral("Sifra")].asString(), sifra(251));
}

} // namespace

// A whole table opens without reading the order of its rows: rows found by a
// unique key are numbered provisionally until a move, a count or a write needs
// positions. These tests change the file from another workstation between the
// search and the move, and search more rows than are numbered at once.
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

class FoundRowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        fillNumbered(Rows);
    }
    static constexpr int Rows = 600;
};

TEST_F(FoundRowsTest, MovesAfterASearchStartFromTheFoundRowWhateverAnotherWorkstationChanged)
{
    struct Case {
        const char* what;
        const char* other;    // the other workstation's statement, after the search
        int recNo;            // of the found row S0300 once positions are read
        const char* next;     // the row after it
        const char* prior;
        int count;
    };
    const Case cases[] = {
        {"nothing", nullptr, 300, "S0301", "S0299", Rows},
        {"a row before it deleted", "DELETE FROM Zaposleni WHERE Sifra = 'S0010'", 299, "S0301", "S0299", Rows - 1},
        {"a row after it deleted", "DELETE FROM Zaposleni WHERE Sifra = 'S0301'", 300, "S0302", "S0299", Rows - 1},
        {"a row added", "INSERT INTO Zaposleni (Sifra) VALUES ('NEW')", 300, "S0301", "S0299", Rows + 1},
        // the found row itself: it stays, read as nulls, until the next refresh
        {"the found row deleted", "DELETE FROM Zaposleni WHERE Sifra = 'S0300'", 300, "S0301", "S0299", Rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(300)));
        EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 2300);
        const Bookmark found = t.bookmark();
        db::testing::OtherWorkstation other(*db);
        if (c.other)
            other.exec(QString::fromLatin1(c.other));
        EXPECT_EQ(t.recNo(), c.recNo);
        EXPECT_EQ(t.recordCount(), c.count);
        t.next();
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QString::fromLatin1(c.next));
        t.gotoBookmark(found);
        t.prior();
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QString::fromLatin1(c.prior));
        // a refresh shows the file as it is
        t.refresh();
        EXPECT_EQ(t.recordCount(), int(other.scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toLongLong()));
        // undo the other workstation's change for the next case
        if (c.other) {
            other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Sifra = 'NEW'"));
            for (int i : {10, 300, 301})
                if (other.scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE Sifra = :s"), {{"s", sifra(i)}}).toInt() == 0)
                    other.exec(QStringLiteral("INSERT INTO Zaposleni (Record, Sifra, Prezime, godina) VALUES (:r, :s, :p, :g)"),
                               {{"r", i}, {"s", sifra(i)}, {"p", QStringLiteral("P%1").arg(i)}, {"g", 2000 + i}});
        }
    }
}

TEST_F(FoundRowsTest, ManySearchesEditsAndLookupsKeepEveryFoundRowItsValues)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    // more rows found than are numbered at once, the current one edited in between
    for (int i = 1; i <= Rows; ++i) {
        const int k = (i * 7) % Rows + 1;
        ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(k)));
        ASSERT_EQ(t[QStringLiteral("godina")].asInteger(), 2000 + k) << k;
        if (i % 50 == 0) {
            t.edit();
            t[QStringLiteral("Iznos")] = double(k);
            t.post();
        }
        const int back = (k * 13) % Rows + 1;
        ASSERT_EQ(t.lookup(QStringLiteral("Sifra"), sifra(back), QStringLiteral("godina")).toInt(), 2000 + back);
        ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(k));   // a lookup does not move
    }
    const int last = (Rows * 7) % Rows + 1;
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(last));
    EXPECT_EQ(t.recNo(), last);
    EXPECT_EQ(t.recordCount(), Rows);
    double sum = 0;
    for (t.first(); !t.eof(); t.next())
        sum += t[QStringLiteral("Iznos")].asFloat();
    double want = 0;
    for (int i = 50; i <= Rows; i += 50)
        want += (i * 7) % Rows + 1;
    EXPECT_EQ(sum, want);
    // a search that is not by a unique key finds the first match in the order
    t.refresh();
    EXPECT_TRUE(t.locate(QStringLiteral("Prezime"), QStringLiteral("P7")));
    EXPECT_EQ(t.recNo(), 7);
}

TEST_F(FoundRowsTest, AnInsertOrADeleteAfterASearchLandsInItsPlace)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(400)));
    t.deleteRecord();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(401));
    EXPECT_EQ(t.recNo(), 400);
    t.refresh();
    ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(200)));
    t.insert();
    t[QStringLiteral("Sifra")] = QStringLiteral("NOVI");
    t.post();
    EXPECT_EQ(t.recordCount(), Rows);
    t.prior();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(199));
    // a rollback reads the rows again: the insert is gone
    {
        Transaction tx(*db);
        ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(10)));
        t.edit();
        t[QStringLiteral("Prezime")] = QStringLiteral("X");
        t.post();
    }
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P10"));
    EXPECT_EQ(t.recNo(), 10);
}

} // namespace

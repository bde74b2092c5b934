// What the faster reads must not change: the row a refresh keeps, walks in
// growing blocks across another workstation's writes, text read into reused
// storage, keys that are or are not the row id, and datasets whose signals go
// unsent until something connects.
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

// Walks, searches, edits and refreshes a Table over numbered rows, then checks what it shows
// against what the file holds. Codes and row ids run together, so row 150 carries sifra(150) and a
// wrong position shows up as a wrong code. The field values, recNo and recordCount are compared
// with the expected row, and plain SQL on the same connection confirms which row a write really
// reached. Handlers, a second workstation and a late DataSource are brought in while the dataset
// is in the middle of its work.
class SpeedReviewTest : public DbTest {};

TEST_F(SpeedReviewTest, ARefreshStaysOnTheRowItWasOnHoweverItWasReached)
{
    fillNumbered(300);
    struct Case {
        const char* how;
        std::function<void(Table&)> reach;   // stands on S0150
    };
    // Each way leaves the table knowing its position differently: by steps (row 1 plus 149 is row
    // 150), by a key search, by a search followed by a count, or by the number itself.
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
        // The second refresh starts from what the first one left behind, no longer from the way
        // the row was reached.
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
        // Puts the name back; otherwise the next case's lookup of 'Izmenjen' could find this row
        // even if its own edit had gone elsewhere.
        db->exec(QStringLiteral("UPDATE Zaposleni SET Prezime = 'P150' WHERE Sifra = :s"), {{"s", sifra(150)}});
    }
}

TEST_F(SpeedReviewTest, HandlersThatCountRowsDoNotMoveASearchOrAnEditToAnotherRow)
{
    fillNumbered(300);
    // handlers of the windows read the count or the number as the row changes
    // or is written
    Table t(db.get(), QStringLiteral("Zaposleni"));
    int counted = 0;
    t.open();
    // The handler runs inside locate, so the count is asked while the search is still moving the
    // row.
    t.beforeScroll = [&](Dataset& ds) { counted = ds.recordCount(); };
    ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(150)));
    EXPECT_EQ(counted, 300);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(150));
    EXPECT_EQ(t.recNo(), 150);
    t.refresh();
    // The bookmark is taken between two refreshes, so it has to outlive the second one.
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
    // The earlier handler left 300 here, so 200 shows that this one ran during the post and saw
    // the number of the row being written.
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
    // The result is dropped; the call only makes the table work out its position before the
    // delete.
    x.recNo();
    x.deleteRecord();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE Sifra = :s"), {{"s", sifra(250)}}).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 299);
    // After the delete the cursor stands on the row that followed, 251.
    EXPECT_EQ(x[QStringLiteral("Sifra")].asString(), sifra(251));
}

TEST_F(SpeedReviewTest, WalksInGrowingBlocksGiveEveryRowItsOwnValuesAcrossAnotherWorkstationsWrites)
{
    fillNumbered(2000);
    // Texts the reads write into storage used before: plain ASCII, Serbian
    // Latin and Cyrillic letters, an empty text and none at all.
    const QString texts[] = {QStringLiteral("Petrovic"), QStringLiteral("Čačak ćšžđ ČĆŠŽĐ"), QStringLiteral("Ђорђе Јовановић"),
                             QString(""), QString(), QStringLiteral("x")};
    // Runs once in the table's own order and once by code; the zero-padded codes sort as the row
    // ids do.
    for (const char* index : {"", "SifraIdx"}) {
        SCOPED_TRACE(index);
        // The remainder of Record by 6 is the index into texts, which is how check finds the
        // expected value: 3 is the empty text, 4 null, 5 'x'.
        db->exec(QStringLiteral("UPDATE Zaposleni SET Vrsta = CASE Record % 6 WHEN 0 THEN :a WHEN 1 THEN :b WHEN 2 THEN :c "
                                "WHEN 3 THEN '' WHEN 4 THEN NULL ELSE 'x' END"),
                 {{"a", texts[0]}, {"b", texts[1]}, {"c", texts[2]}});
        Table t(db.get(), QStringLiteral("Zaposleni"));
        if (*index)
            t.setIndexName(QString::fromLatin1(index));
        t.open();
        t.first();
        // Taken from row 1, so it holds texts[1]; it is compared again after all passes, when the
        // storage behind it has been reused many times.
        const QVariant held = t[QStringLiteral("Vrsta")].value();   // a value a caller keeps
        db::testing::OtherWorkstation other(*db);
        int seen = 0;
        auto check = [&](int pass) {
            const QVariant rec = t[QStringLiteral("Record")].value();
            if (rec.isNull())   // deleted there after the order was read
                return;
            const int r = rec.toInt();
            // A failed ASSERT leaves only this lambda, so the walk goes on and the row is not
            // counted in seen.
            ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(r)) << pass;
            const QVariant v = t[QStringLiteral("Vrsta")].value();
            const QString& want = texts[r % 6];
            const bool changed = v.toString() == QStringLiteral("Izmenjeno ž");
            // Nullness is compared apart from the text, because toString gives an equal empty
            // string for both '' and NULL.
            ASSERT_TRUE(changed || (v.isNull() == want.isNull() && v.toString() == want)) << pass << " " << r;
            ++seen;
        };
        for (int pass = 0; pass < 3; ++pass) {
            // Passes 0 and 2 go forwards, pass 1 backwards; the other workstation writes once, at
            // row 700 of pass 0, ahead of the walk.
            if (pass % 2 == 0) {
                for (t.first(); !t.eof(); t.next()) {
                    check(pass);
                    if (t.recNo() == 700 && pass == 0) {
                        other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Record BETWEEN 900 AND 960"));
                        other.exec(QStringLiteral("UPDATE Zaposleni SET Vrsta = 'Izmenjeno ž' WHERE Record BETWEEN 1000 AND 1100"));
                        other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES ('S0000')"));
                    }
                }
            } else {
                for (t.last(); !t.bof(); t.prior())
                    check(pass);
            }
        }
        // Records 900 to 960 are 61 rows, so each pass should check about 1939; the bound is 3 *
        // 1939 - 10 = 5807.
        EXPECT_GT(seen, 3 * (2000 - 61) - 10);
        EXPECT_EQ(held.toString(), texts[1]);
        t.refresh();
        // Only the refresh has to show the inserted S0000: 2000 - 61 + 1 = 1940.
        EXPECT_EQ(t.recordCount(), 2000 - 61 + 1);
        other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Sifra = 'S0000'"));
        // Restores the deleted rows under their old ids, so the second order starts again from
        // records 1 to 2000 with matching codes.
        db->exec(QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 900 UNION ALL SELECT v + 1 FROM n WHERE v < 960) "
                                "INSERT INTO Zaposleni (Record, Sifra) SELECT v, printf('S%04d', v) FROM n"));
    }
}

TEST_F(SpeedReviewTest, ASourceConnectedToADatasetThatSentNothingYetHearsEveryChangeFromThen)
{
    fillNumbered(10);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(5)));
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("Novo");
    // a window binds it now, in the middle of the edit
    DataSource src(&t);
    int states = 0, data = 0, scrolls = 0, updates = 0;
    QObject::connect(&src, &DataSource::stateChanged, [&] { ++states; });
    QObject::connect(&src, &DataSource::dataChanged, [&] { ++data; });
    QObject::connect(&src, &DataSource::scrolled, [&] { ++scrolls; });
    src.onUpdateData = [&](DataSource&, Field*) { ++updates; };
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("Novo"));
    t.post();
    // The edit began before the connection, so these signals can only come from the post.
    EXPECT_GE(states, 1);
    EXPECT_GE(data, 1);
    EXPECT_EQ(updates, 1);   // editors write their text before the post
    t.next();
    // Exactly one: the locate came before the connection, and the post must not count as a scroll.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(6));
}

} // namespace

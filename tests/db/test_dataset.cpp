/*
 * Checks what a dataset's cursor and fields return while rows are walked, added, edited and
 * cancelled. Each test opens its own Table on Zaposleni over the fixture's connection, so values
 * pass from the record being edited through post into the database and back to the same cursor.
 * The tests compare values read directly after a post with those read on a later walk.
 */
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

TEST_F(DbTest, WalksRowsInIndexOrderAndReadsFieldsWithoutRegardToCase)
{
    addRow(QStringLiteral("E3"), QStringLiteral("Cvetic"), {}, 2024, {}, 0, QStringLiteral("c"));
    addRow(QStringLiteral("E1"), QStringLiteral("Antic"), {}, 2024, {}, 0, QStringLiteral("a"));
    addRow(QStringLiteral("E2"), QStringLiteral("Bozic"), {}, 2024, {}, 0, QStringLiteral("b"));
    Table t(db.get(), QStringLiteral("zaposleni"));
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    // With no index chosen the rows come as they were inserted, E3 first.
    EXPECT_EQ(column(t, QStringLiteral("SIFRA")), (QStringList{"E3", "E1", "E2"}));
    t.setIndexName(QStringLiteral("SZ"));
    EXPECT_EQ(column(t, QStringLiteral("prezime")), (QStringList{"Antic", "Bozic", "Cvetic"}));
    EXPECT_TRUE(t.eof());
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);
    // moveBy returns the steps really taken: from row 1 of 3 only two are possible, and the cursor
    // stops on the last row.
    EXPECT_EQ(t.moveBy(5), 2);
    EXPECT_EQ(t.recNo(), 3);
    t.prior();
    EXPECT_EQ(t[QStringLiteral("Sif zapos.")].asString(), QStringLiteral("b"));
    // a grid reads any row without moving the cursor
    const int f = t.fieldByName(QStringLiteral("Prezime")).index();
    // Rows count from 0 here, while recNo counts from 1.
    EXPECT_EQ(t.rowValue(0, f).toString(), QStringLiteral("Antic"));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_THROW(t.fieldByName(QStringLiteral("Nema")), EngineError);
}

TEST_F(DbTest, AutoIncrementRecordIsReadableRightAfterPost)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("E1");
    // The number doesn't exist until the row is stored; post must then bring it back without a
    // refresh.
    EXPECT_TRUE(t[QStringLiteral("Record")].isNull());
    t.post();
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), 1);
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("E2");
    t.post();
    EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), 2);
    EXPECT_EQ(t.recNo(), 2);
}

// New records one after another (past the rows a table keeps in memory), some
// cancelled, some edited after their post: each starts blank and each reads
// back its own values, then and when walked again.
TEST_F(DbTest, EveryNewRecordStartsBlankAndEveryPostedOneKeepsItsValues)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    QStringList names;
    for (int i = 0; i < 700; ++i) {
        t.append();
        for (const Field* f : t.fields())
            ASSERT_TRUE(f->isNull()) << i << " " << f->fieldName().toStdString();
        t[QStringLiteral("Sifra")] = QStringLiteral("S%1").arg(i);
        t[QStringLiteral("Prezime")] = QStringLiteral("P%1").arg(i);
        t[QStringLiteral("Iznos")] = i * 0.25;
        // Cancelling comes before the edit branch, so i = 10, a multiple of 5 with remainder 3 by
        // 7, is dropped and never edited. 100 of the 700 records go this way and 600 stay.
        if (i % 7 == 3) {
            t.cancel();
            continue;
        }
        t.post();
        ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("S%1").arg(i));
        // Quarters are exact in binary, so comparing for equality is sound.
        ASSERT_EQ(t[QStringLiteral("Iznos")].asFloat(), i * 0.25);
        if (i % 5 == 0) {
            t.edit();
            t[QStringLiteral("Prezime")] = QStringLiteral("E%1").arg(i);
            t.post();
        }
        ASSERT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("%1%2").arg(i % 5 == 0 ? "E" : "P").arg(i));
        names << t[QStringLiteral("Prezime")].asString();
    }
    EXPECT_EQ(column(t, QStringLiteral("Prezime")), names);
    // The second comparison runs on rows read anew.
    t.refresh();
    EXPECT_EQ(column(t, QStringLiteral("Prezime")), names);
}

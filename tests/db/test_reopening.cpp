// A dataset opened again takes what its table is read with and its compiled
// filter from what the connection kept, and its reads in one read transaction:
// these tests change the file from another workstation between two openings
// (columns, widths, views, types, attached folders) and make openings fail.
#include <QDir>
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

class ReopenTest : public DbTest {
protected:
    bool kept(const QString& sql) const { return db->keepsStatement(sql); }
    // n statements not run before, each given back to the connection's cache
    void runOthers(const QString& tag, int n)
    {
        for (int i = 0; i < n; ++i)
            db->scalar(QStringLiteral("SELECT %1 + count(*) FROM Zaposleni -- %2").arg(i).arg(tag));
    }
};

// The connection keeps the statements given back last, the one given back
// longest ago let go first; kept or prepared again, a statement reads the file
// as it is now (columns added elsewhere, the folder attached now).
TEST_F(ReopenTest, TheStatementsGivenBackLastAreKeptAndReadTheFileAsItIsNow)
{
    const int limit = Database::kKeptStatements;
    const QString all = QStringLiteral("SELECT * FROM Zaposleni");
    const QString first = QStringLiteral("SELECT 0 + count(*) FROM Zaposleni -- a");
    addRow(QStringLiteral("S1"), QStringLiteral("Petrović"));
    const int columns = int(db->select(all).value(0).size());
    runOthers(QStringLiteral("a"), limit);   // `all` the oldest, let go
    EXPECT_EQ(db->keptStatements().count, limit);
    EXPECT_GT(db->keptStatements().bytes, limit * 1000);
    EXPECT_FALSE(kept(all));
    EXPECT_TRUE(kept(first));
    db->scalar(first);   // used again: now the newest
    runOthers(QStringLiteral("b"), 1);
    EXPECT_TRUE(kept(first));
    EXPECT_FALSE(kept(QStringLiteral("SELECT 1 + count(*) FROM Zaposleni -- a")));
    EXPECT_EQ(db->keptStatements().count, limit);

    db::testing::OtherWorkstation other(*db);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        db->select(all);
        ASSERT_TRUE(kept(all));
        other.exec(QStringLiteral("ALTER TABLE Zaposleni ADD COLUMN Novo%1 INTEGER DEFAULT %1").arg(round));
        if (round == 2)
            runOthers(QStringLiteral("c"), limit);   // let go before it runs again
        EXPECT_EQ(kept(all), round == 1);
        const Row row = db->select(all).value(0);
        ASSERT_EQ(row.size(), columns + round);
        EXPECT_EQ(row.last().toInt(), round);
    }

    // a folder attached under a name its statement was kept with, another one after it
    QTemporaryDir prev[2];
    for (int i = 0; i < 2; ++i) {
        Session s(QStringLiteral("Prethodna"));
        Database p(QStringLiteral("Godina"), DatabaseKind::Godina, &s);
        p.setFolder(prev[i].path());
        p.setApplySchemaOnConnect(false);
        ASSERT_TRUE(p.connect(OpenMode::Create));
        p.exec(QStringLiteral("CREATE TABLE Konta (Konto VARCHAR(10))"));
        for (int n = 0; n <= i; ++n)
            p.exec(QStringLiteral("INSERT INTO Konta VALUES ('0101')"));
    }
    const QString count = QStringLiteral("SELECT count(*) FROM prev.Konta");
    for (int i : {0, 1, 0}) {
        db->attach(QStringLiteral("prev"), prev[i].path());
        EXPECT_EQ(db->scalar(count).toInt(), i + 1);
        runOthers(QStringLiteral("d%1").arg(i), limit / 2);   // kept while attached
        EXPECT_TRUE(kept(count));
        EXPECT_EQ(db->scalar(count).toInt(), i + 1);
        db->detach(QStringLiteral("prev"));
        EXPECT_FALSE(kept(count));
    }
}

// While StatementsNotKept lives, what is given back is let go and what was
// kept before stays; once the last (they nest) is gone, statements are kept again.
TEST_F(ReopenTest, StatementsGivenBackWhileTheyAreNotKeptAreLetGo)
{
    const QString before = QStringLiteral("SELECT 1 FROM Zaposleni");
    db->scalar(before);
    const Database::KeptStatements was = db->keptStatements();
    ASSERT_TRUE(kept(before));
    {
        const StatementsNotKept outer{db.get(), nullptr};
        {
            const StatementsNotKept inner{db.get()};
            runOthers(QStringLiteral("a"), 3);
        }
        runOthers(QStringLiteral("b"), 3);
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        t.close();
        EXPECT_EQ(db->keptStatements().count, was.count);
        EXPECT_EQ(db->keptStatements().bytes, was.bytes);
        EXPECT_TRUE(kept(before));
        db->scalar(before);   // taken and given back: let go
        EXPECT_FALSE(kept(before));
        EXPECT_EQ(db->keptStatements().count, was.count - 1);
    }
    runOthers(QStringLiteral("c"), 3);
    db->scalar(before);
    for (const QString& sql : {before, QStringLiteral("SELECT 2 + count(*) FROM Zaposleni -- c")})
        EXPECT_TRUE(kept(sql)) << sql.toStdString();
    EXPECT_FALSE(kept(QStringLiteral("SELECT 2 + count(*) FROM Zaposleni -- b")));
}

TEST_F(ReopenTest, ATableOpenedAgainSeesTheColumnsWidthsAndViewsAnotherWorkstationChanged)
{
    addRow(QStringLiteral("S1"), QStringLiteral("Petrović"));
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    EXPECT_EQ(t[QStringLiteral("Prezime")].size(), 30);
    EXPECT_EQ(t.findField(QStringLiteral("Novo")), nullptr);
    t.close();

    db::testing::OtherWorkstation other(*db);
    other.exec(QStringLiteral("ALTER TABLE Zaposleni ADD COLUMN Novo INTEGER"));
    other.exec(QStringLiteral("UPDATE Zaposleni SET Novo = 7"));
    // the width of a text column widened there in place
    TableDef wider = dbtest::zaposleniDef();
    for (FieldDef& f : wider.fields)
        if (f.name == QLatin1String("Prezime"))
            f.size = 60;
    other.db().ensureTable(wider);
    t.open();
    ASSERT_NE(t.findField(QStringLiteral("Novo")), nullptr);
    EXPECT_EQ(t[QStringLiteral("Novo")].asInteger(), 7);
    EXPECT_EQ(t[QStringLiteral("Prezime")].size(), 60);
    const QString longName = QStringLiteral("Petrović-Njegoš Živojinović od pedeset znakova");
    t.edit();
    t[QStringLiteral("Prezime")] = longName;
    t.post();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Prezime FROM Zaposleni")).toString(), longName);
    t.close();

    // a name that was no table or view, then a view made there
    Table v(db.get(), QStringLiteral("Pogled"));
    EXPECT_THROW(v.open(), EngineError);
    other.exec(QStringLiteral("CREATE VIEW Pogled AS SELECT Sifra, Novo * 2 AS Dvaput FROM Zaposleni"));
    v.open();
    EXPECT_EQ(v[QStringLiteral("Dvaput")].asInteger(), 14);
    EXPECT_THROW(v.edit(), EngineError);   // a view reads, never writes
    v.close();
    other.exec(QStringLiteral("DROP VIEW Pogled"));
    EXPECT_THROW(v.open(), EngineError);
}

TEST_F(ReopenTest, ATableOfAFolderAttachedAgainUnderTheSameNameHasThatFoldersColumns)
{
    QTemporaryDir prev1, prev2;
    // two files made the same way, so that their schema versions are the same
    for (const auto& [folder, extra] : {std::pair{&prev1, "Prvi"}, std::pair{&prev2, "Drugi"}}) {
        Session s(QStringLiteral("Prethodna"));
        Database p(QStringLiteral("Godina"), DatabaseKind::Godina, &s);
        p.setFolder(folder->path());
        p.setApplySchemaOnConnect(false);
        ASSERT_TRUE(p.connect(OpenMode::Create));
        p.exec(QStringLiteral("CREATE TABLE Konta (Konto VARCHAR(10), %1 INTEGER)").arg(QLatin1String(extra)));
        p.exec(QStringLiteral("INSERT INTO Konta VALUES ('0101', 1)"));
    }
    for (int round = 0; round < 2; ++round) {
        for (const auto& [folder, extra] : {std::pair{&prev1, "Prvi"}, std::pair{&prev2, "Drugi"}}) {
            SCOPED_TRACE(extra);
            db->attach(QStringLiteral("prev"), folder->path());
            Table k(db.get(), QStringLiteral("prev.Konta"));
            k.open();
            EXPECT_NE(k.findField(QString::fromLatin1(extra)), nullptr);
            EXPECT_EQ(k.fieldCount(), 2);
            k.close();
            db->detach(QStringLiteral("prev"));
        }
    }
}

TEST_F(ReopenTest, AFilterOpenedAgainWithOtherValuesOrOverOtherColumnsSelectsItsOwnRows)
{
    for (int i = 1; i <= 6; ++i)
        addRow(QStringLiteral("S%1").arg(i), QStringLiteral("P%1").arg(i), {}, i % 3 == 0 ? 2000 : 2001, {}, 0,
               i % 2 ? QStringLiteral("012") : QStringLiteral("12"));
    auto count = [&](Dataset& ds) {
        ds.open();
        const int n = ds.recordCount();
        ds.close();
        return n;
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setFilter(QStringLiteral("[godina] = :g"), {{"g", 2001}});
    t.setFiltered(true);
    EXPECT_EQ(count(t), 4);
    t.setFilter(QStringLiteral("[godina] = :g"), {{"g", 2000}});
    EXPECT_EQ(count(t), 2);
    t.setFilter(QStringLiteral("[godina] = :g"), {{"g", QStringLiteral("2.001")}});   // the locale's text of 2001
    EXPECT_EQ(count(t), 4);
    t.setFilter(QStringLiteral("[godina] = :g"), {{"g", QStringLiteral("2.000")}});
    EXPECT_EQ(count(t), 2);
    t.setFilter(QStringLiteral("[godina] = :g"), {{"g", QVariant()}});   // no value: as ''
    EXPECT_EQ(count(t), 0);
    t.setFilterOptions(FilterOption::CaseInsensitive);
    t.setFilter(QStringLiteral("[Prezime] = 'p1'"));
    EXPECT_EQ(count(t), 1);
    t.setFilterOptions({});
    EXPECT_EQ(count(t), 0);

    // one filter text over a text column and over a number: each compares as its column does
    db->exec(QStringLiteral("CREATE TABLE Drugi (\"Sif zapos.\" INTEGER)"));
    db->exec(QStringLiteral("INSERT INTO Drugi VALUES (12), (12), (13)"));
    Table u(db.get(), QStringLiteral("Drugi"));
    for (Table* ds : {&t, &u}) {
        ds->setFilter(QStringLiteral("[Sif zapos.] = '012'"));
        ds->setFiltered(true);
    }
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(count(t), 3);   // the text '012' only
        EXPECT_EQ(count(u), 2);   // the number 12
    }
    // the column made a number by another workstation: compiled again for it
    db::testing::OtherWorkstation other(*db);
    other.exec(QStringLiteral("ALTER TABLE Zaposleni RENAME COLUMN \"Sif zapos.\" TO Staro"));
    other.exec(QStringLiteral("ALTER TABLE Zaposleni ADD COLUMN \"Sif zapos.\" INTEGER"));
    other.exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = CAST(Staro AS INTEGER)"));
    EXPECT_EQ(count(t), 6);
    t.setFilter(QStringLiteral("[Sif zapos.] = '12.0'"));   // no integer: refused for a number column
    EXPECT_THROW(t.open(), EngineError);
    t.setFiltered(false);
    t.open();
    EXPECT_EQ(t[QStringLiteral("Sif zapos.")].dataType(), FieldType::Long);
    EXPECT_EQ(t[QStringLiteral("Sif zapos.")].value(), QVariant(qlonglong(12)));
}

TEST_F(ReopenTest, AnOpeningThatFailsLeavesTheFileFreeAndOneInsideATransactionReadsItsRows)
{
    addRow(QStringLiteral("S1"), QStringLiteral("P1"));
    Database::setBusyTimeoutMsForTests(300);
    db::testing::OtherWorkstation other(*db);
    Database::setBusyTimeoutMsForTests(0);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    for (const char* bad : {"[Nema] = 1", "[godina] = ", "[godina] = :g"}) {
        SCOPED_TRACE(bad);
        t.setFilter(QString::fromLatin1(bad));
        t.setFiltered(true);
        EXPECT_THROW(t.open(), EngineError);
        EXPECT_FALSE(t.active());
        // no read of the failed opening holds the file: the other workstation writes at once
        EXPECT_EQ(other.exec(QStringLiteral("UPDATE Zaposleni SET godina = godina + 1")), 1);
    }
    Table missing(db.get(), QStringLiteral("Nema"));
    EXPECT_THROW(missing.open(), EngineError);
    EXPECT_EQ(other.exec(QStringLiteral("UPDATE Zaposleni SET godina = godina + 1")), 1);

    // inside a transaction of the program the opening reads what the transaction wrote
    t.setFilter(QStringLiteral("[Sifra] = 'S2'"));
    {
        Transaction tx(*db);
        addRow(QStringLiteral("S2"), QStringLiteral("P2"));
        t.open();
        EXPECT_EQ(t.recordCount(), 1);
        t.close();
    }
    t.open();
    EXPECT_EQ(t.recordCount(), 0);   // rolled back
    EXPECT_EQ(other.exec(QStringLiteral("UPDATE Zaposleni SET godina = godina + 1")), 1);
}

} // namespace

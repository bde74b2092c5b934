// Checks made inside a write's own transaction, with another workstation on
// the same folder writing at the moment this one takes its write lock, or
// holding the lock longer than the busy time.
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace dbtest;

namespace {

class InWrite : public DbTest {
protected:
    // Refuses a row whose Sifra another row already holds, read inside the write.
    void uniqueSifraRule(db::Table& t)
    {
        t.whileWriting = [this](db::Dataset& ds) {
            ++checks;
            if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni WHERE Sifra = :s AND Record IS NOT :r"),
                           {{QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()},
                            {QStringLiteral("r"), ds[QStringLiteral("Record")].value()}})
                    .toInt() > 0)
                throw db::Refused(QStringLiteral("Sifra je u medjuvremenu upisana."));
        };
    }
    int count() { return db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(); }
    int checks = 0;
};

} // namespace

TEST_F(InWrite, TheCheckSeesWhatTheOtherWorkstationStoredAfterTheRecordWasKeyed)
{
    db::testing::OtherWorkstation other(*db);
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    uniqueSifraRule(t);
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("A1");
    t[QStringLiteral("Prezime")] = QStringLiteral("Ovde");
    // The other one stores the same code after every check made before the write.
    other.atNextWriteOf(*db, [](db::Database& o) {
        o.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('B1', 'Tamo')"));
    });
    t.post();   // another code: stored
    EXPECT_EQ(count(), 2);
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("C1");
    other.atNextWriteOf(*db, [](db::Database& o) {
        o.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('C1', 'Tamo')"));
    });
    EXPECT_THROW(t.post(), db::Refused);
    EXPECT_EQ(t.state(), db::DataSetState::Insert);   // the user's values stay
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("C1"));
    EXPECT_EQ(count(), 3);
    t.cancel();

    // An edit and a delete run the check inside their transaction as well.
    t.first();
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("Izmena");
    t.post();
    const int before = checks;
    t.whileWriting = [](db::Dataset&) { throw db::Refused(QStringLiteral("Ne")); };
    EXPECT_THROW(t.deleteRecord(), db::Refused);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(before, 3);
}

TEST_F(InWrite, ARefusalInsideACallersTransactionLeavesItsOtherRowsToTheCaller)
{
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    uniqueSifraRule(t);
    t.open();
    addRow(QStringLiteral("A1"), QStringLiteral("Prvi"));
    t.refresh();
    {
        db::Transaction tx(*db);
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("B1");
        t.post();
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("A1");
        EXPECT_THROW(t.post(), db::Refused);
        t.cancel();
        EXPECT_TRUE(db->inTransaction());
    }   // not committed: nothing of it stays
    EXPECT_EQ(count(), 1);
}

TEST_F(InWrite, AWriteThatMeetsAHeldLockWaitsTheBusyTimeAndSaysSoInSerbian)
{
    dbtest::Workstation s2(QStringLiteral("Treca"), dir.path(), 300);
    db::Database& here = s2.database;
    db::testing::OtherWorkstation other(here);
    other.holdWriteLock();
    db::Table t(&here, QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("A1");
    try {
        db::inTransaction(here, [&] { t.post(); });
        ADD_FAILURE() << "stored under another's lock";
    } catch (const db::EngineError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Podatke upravo upisuje drugi korisnik"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nista od njega nije sacuvano")));
    }
    // A single statement outside a transaction says the same.
    EXPECT_THROW(here.exec(QStringLiteral("DELETE FROM Zaposleni")), db::EngineError);
    other.releaseWriteLock();
    t.post();
    EXPECT_EQ(count(), 1);
}

TEST_F(InWrite, TheChangeStampMovesOnlyWhenSomethingWasCommitted)
{
    db::testing::OtherWorkstation other(*db);
    const auto first = db->changeStamp();
    EXPECT_EQ(db->changeStamp(), first);
    other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES ('X')"));
    const auto second = db->changeStamp();
    EXPECT_NE(second, first);
    addRow(QStringLiteral("Y"), QStringLiteral("Ovde"));
    const auto third = db->changeStamp();
    EXPECT_NE(third, second);
    db->select(QStringLiteral("SELECT * FROM Zaposleni"));
    EXPECT_EQ(db->changeStamp(), third);
}

// A row changed by a write (here or on another workstation) is read again alone:
// its new values show, the other rows stay as they were read; a row that is
// gone makes it a refresh. Tables and live queries alike; a detail follows.
TEST_F(InWrite, RefreshingTheCurrentRecordReadsThatRowAloneAndItsDetail)
{
    addRow(QStringLiteral("A1"), QStringLiteral("Prvi"));
    addRow(QStringLiteral("A2"), QStringLiteral("Drugi"));
    addRow(QStringLiteral("A3"), QStringLiteral("Treci"));
    db::testing::OtherWorkstation other(*db);
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    db::Query q(db.get());
    q.setSql({QStringLiteral("select * from Zaposleni z")});
    q.setRequestLive(true);
    q.setUpdateTable(QStringLiteral("Zaposleni"));
    db::DataSource qs(&q);
    db::Table detail(db.get(), QStringLiteral("Zaposleni"));
    detail.setMasterSource(&qs);
    detail.setMasterFields(QStringLiteral("Sifra"));
    detail.setIndexFieldNames(QStringLiteral("Sifra"));
    for (db::Dataset* ds : {static_cast<db::Dataset*>(&t), static_cast<db::Dataset*>(&q)}) {
        ds->open();
        ds->last();
        ds->refreshRecord();   // nothing changed: the same row
        EXPECT_EQ((*ds)[QStringLiteral("Prezime")].asString(), QStringLiteral("Treci"));
    }
    detail.open();
    EXPECT_EQ(detail[QStringLiteral("Prezime")].asString(), QStringLiteral("Treci"));
    other.exec(QStringLiteral("UPDATE Zaposleni SET Prezime = 'Izmenjen' WHERE Sifra IN ('A1', 'A3')"));
    other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('A4', 'Cetvrti')"));
    for (db::Dataset* ds : {static_cast<db::Dataset*>(&t), static_cast<db::Dataset*>(&q)}) {
        ds->refreshRecord();
        EXPECT_EQ((*ds)[QStringLiteral("Prezime")].asString(), QStringLiteral("Izmenjen"));
        EXPECT_EQ(ds->recordCount(), 3);   // the rows are not read again: A4 is not among them
    }
    EXPECT_EQ(detail[QStringLiteral("Prezime")].asString(), QStringLiteral("Izmenjen"));
    // the current row deleted elsewhere: every row is read again
    other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Sifra = 'A3'"));
    for (db::Dataset* ds : {static_cast<db::Dataset*>(&t), static_cast<db::Dataset*>(&q)}) {
        ds->refreshRecord();
        EXPECT_EQ(ds->recordCount(), 3);
        EXPECT_EQ(column(*ds, QStringLiteral("Sifra")),
                  (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A4")}));
    }
}

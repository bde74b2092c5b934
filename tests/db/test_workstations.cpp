// Checks made inside a write's own transaction, with another workstation on
// the same folder writing at the moment this one takes its write lock, or
// holding the lock longer than the busy time.
#include <optional>
#include <QFile>
#include "DbFixture.h"
#include "platform/db/Field.h"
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

// Rows that belong with a posted row (its entries in another table) go in
// inside the row's own write, with its new id: a failure of theirs leaves
// neither, also inside a caller's transaction.
TEST_F(InWrite, RowsWrittenWithARowAreStoredWithItOrNotAtAll)
{
    db->exec(QStringLiteral("CREATE TABLE Zapisi (RefId INTEGER, Tekst TEXT)"));
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.afterWriting = [this](db::Dataset& ds, qint64 id) {
        db->exec(QStringLiteral("INSERT INTO Zapisi VALUES (:r, :t)"),
                 {{QStringLiteral("r"), id}, {QStringLiteral("t"), ds[QStringLiteral("Sifra")].value()}});
    };
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("A1");
    t.post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT RefId FROM Zapisi WHERE Tekst = 'A1'")).toLongLong(),
              t[QStringLiteral("Record")].asInteger());
    db->exec(QStringLiteral("CREATE TRIGGER pukao BEFORE INSERT ON Zapisi BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    for (bool outer : {false, true}) {
        std::optional<db::Transaction> tx;
        if (outer)
            tx.emplace(*db);
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("B1");
        EXPECT_THROW(t.post(), db::EngineError);
        EXPECT_EQ(t.state(), db::DataSetState::Insert);
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("B1"));
        if (tx)
            tx->commit();   // the caller carries on: the refused row is not in it
        EXPECT_EQ(count(), 1) << outer;
        t.cancel();
        EXPECT_EQ(t.recordCount(), 1);
    }
}

// A re-check inside a write is one line to test: the other workstation
// changes or deletes the stored row that the dataset shows.
TEST_F(InWrite, TheOtherWorkstationChangesTheRowADatasetShows)
{
    addRow(QStringLiteral("A1"), QStringLiteral("Prvi"));
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.whileWriting = [this](db::Dataset& ds) {
        if (db->scalar(QStringLiteral("SELECT Vrsta FROM Zaposleni WHERE Record = :r"),
                       {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}}).toString() == QLatin1String("zatvoren"))
            throw db::Refused(QStringLiteral("Zatvoren u medjuvremenu."));
    };
    t.open();
    db::testing::OtherWorkstation other(*db);
    other.changeRowOf(t, {{QStringLiteral("Vrsta"), QStringLiteral("zatvoren")}, {QStringLiteral("Iznos"), 5}});
    EXPECT_TRUE(t[QStringLiteral("Vrsta")].isNull());   // the dataset shows what it read
    EXPECT_THROW(t.deleteRecord(), db::Refused);
    EXPECT_EQ(count(), 1);
    other.deleteRowOf(t);
    EXPECT_EQ(count(), 0);
    EXPECT_THROW(other.changeRowOf(t, {{QStringLiteral("Iznos"), 1}}), db::EngineError);   // no longer stored
}

// An amount a statement writes is checked as a money field checks a keyed one.
TEST(MoneyToStore, RefusesAmountsBeyondTheMoneyRangeNamingTheCaption)
{
    using core::Currency;
    EXPECT_EQ(db::moneyToStore(Currency::fromDouble(549755813887.99), QStringLiteral("Ukupno")), 549755813887.99);
    EXPECT_EQ(db::moneyToStore(Currency::fromDouble(-549755813887.99), QStringLiteral("Ukupno")), -549755813887.99);
    for (double v : {549755813888.0, -549755813888.0, 1099511627775.0}) {
        try {
            db::moneyToStore(Currency::fromDouble(v), QStringLiteral("Ukupno Bruto"));
            ADD_FAILURE() << v;
        } catch (const db::Refused& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("izvan opsega polja \"Ukupno Bruto\""))) << e.what();
        }
    }
}

// A folder read for a write keeps its file as read until the write ends: no
// other workstation commits to it in between.
TEST_F(InWrite, AFolderReadForAWriteTakesNoCommitUntilTheWriteEnds)
{
    QTemporaryDir second;
    {
        db::Database d(QStringLiteral("Druga"), db::DatabaseKind::Godina);
        d.setFolder(second.path());
        ASSERT_TRUE(d.connect(db::OpenMode::Create));
        d.ensureTable(zaposleniDef());
    }
    EXPECT_THROW(db->readHeldUntilTransactionEnds(second.path()), db::EngineError);   // no write to hold it for
    dbtest::Workstation elsewhere(QStringLiteral("Druga"), second.path(), 200);
    {
        db::Transaction tx(*db);
        db::Database* held = db->readHeldUntilTransactionEnds(second.path());
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 0);
        EXPECT_THROW(elsewhere.database.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES ('X')")), db::EngineError);
        EXPECT_EQ(db->readHeldUntilTransactionEnds(dir.path() + QStringLiteral("/nema")), nullptr);
        tx.commit();
    }
    EXPECT_EQ(elsewhere.database.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES ('X')")), 1);
}

TEST_F(InWrite, AReleasedAttachmentIsTakenAgainAndLocksNoOtherWrite)
{
    QTemporaryDir second, third;
    QString file, replacement;
    for (const auto& [path, rows] : {std::pair{second.path(), 1}, std::pair{third.path(), 3}}) {
        db::Database d(QStringLiteral("Druga"), db::DatabaseKind::Godina);
        d.setFolder(path);
        ASSERT_TRUE(d.connect(db::OpenMode::Create));
        d.ensureTable(zaposleniDef());
        for (int i = 0; i < rows; ++i)
            d.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES (:s)"), {{QStringLiteral("s"), QString::number(i)}});
        (path == second.path() ? file : replacement) = d.filePath();
    }
    const auto attached = [&] {
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'god'")).toInt();
    };
    int next = 0;
    const auto insert = [&](db::Database& into) {
        return into.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES (:s)"),
                         {{QStringLiteral("s"), QStringLiteral("X%1").arg(++next)}});
    };
    {
        dbtest::Workstation elsewhere(QStringLiteral("Druga"), second.path(), 200);
        db->attach(QStringLiteral("god"), second.path());
        {
            db::Transaction tx(*db);   // a write with it attached locks it too
            EXPECT_THROW(insert(elsewhere.database), db::EngineError);
            tx.commit();
        }
        db->release(QStringLiteral("god"));
        EXPECT_TRUE(db->attachedAliases().isEmpty());
        EXPECT_EQ(attached(), 1);
        EXPECT_EQ(insert(elsewhere.database), 1);   // no lock while this one writes nothing
        // taken again as it is, the other workstation's row read
        db->attach(QStringLiteral("god"), second.path());
        EXPECT_EQ(db->attachedAliases(), QStringList{QStringLiteral("god")});
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM god.Zaposleni")).toInt(), 2);
        db->release(QStringLiteral("god"));
        {
            db::Transaction tx(*db);   // another write detaches it before it locks anything
            insert(*db);
            EXPECT_EQ(insert(elsewhere.database), 1);
            tx.commit();
        }
        EXPECT_EQ(attached(), 0);
    }
    // a file put in its place since the release is attached anew
    db->attach(QStringLiteral("god"), second.path());
    db->release(QStringLiteral("god"));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(replacement, file));
    db->attach(QStringLiteral("god"), second.path());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM god.Zaposleni")).toInt(), 3);
    db->release(QStringLiteral("god"));
    db->detachReleased();
    EXPECT_EQ(attached(), 0);
}

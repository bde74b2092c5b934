// After a rollback every dataset of the database shows what the file holds.
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

namespace {

class RollbackTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addRow("E1", "Prvi");
        addRow("E2", "Drugi");
        addRow("E3", "Treci");
        for (Dataset* ds : std::initializer_list<Dataset*>{&t, &other, &q})
            ds->setDatabase(db.get());
        t.open();
        other.open();
        q.setSqlText(QStringLiteral("select Sifra, Prezime from Zaposleni order by Sifra"));
        q.open();
    }
    QStringList fileRows()
    {
        QStringList out;
        for (const Row& r : db->select(QStringLiteral("SELECT Sifra, Prezime FROM Zaposleni ORDER BY Sifra")))
            out << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString();
        return out;
    }
    // The rows a dataset shows, read without moving its cursor.
    static QStringList shown(const Dataset& ds)
    {
        QStringList out;
        const int s = ds.fieldByName(QStringLiteral("Sifra")).index();
        const int p = ds.fieldByName(QStringLiteral("Prezime")).index();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.rowValue(r, s).toString() + QLatin1Char('/') + ds.rowValue(r, p).toString();
        out.sort();
        return out;
    }
    // Every dataset, or only t (other datasets are not told of rows posted and kept).
    // A record in edit shows the user's values: t is compared after its post.
    void expectAllShowTheFile(bool onlyT = false)
    {
        const std::string file = fileRows().join(QStringLiteral(", ")).toStdString();
        if (t.state() != DataSetState::Edit) {
            EXPECT_EQ(shown(t).join(QStringLiteral(", ")).toStdString(), file);
        }
        if (onlyT)
            return;
        EXPECT_EQ(shown(other).join(QStringLiteral(", ")).toStdString(), file);
        EXPECT_EQ(shown(q).join(QStringLiteral(", ")).toStdString(), file);
    }
    Table t{nullptr, QStringLiteral("Zaposleni")};
    Table other{nullptr, QStringLiteral("Zaposleni")};
    Query q;
};

TEST_F(RollbackTest, AFailedPostInInsertOrEditLeavesNoGhostRows)
{
    // insert state: two rows posted, the third refused
    EXPECT_THROW(inTransaction(*db, [&] {
        for (const char* s : {"N1", "N2", "E1"}) {
            t.append();
            t[QStringLiteral("Sifra")] = QString::fromLatin1(s);
            t[QStringLiteral("Prezime")] = QStringLiteral("novi");
            t.post();
        }
    }), KeyViolation);
    EXPECT_EQ(t.state(), DataSetState::Insert);   // the refused record is kept for the user
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E1"));
    EXPECT_EQ(t.recordCount(), 3);
    expectAllShowTheFile();
    t[QStringLiteral("Sifra")] = QStringLiteral("E4");
    t.post();
    expectAllShowTheFile(true);
    other.refresh();
    q.refresh();
    EXPECT_EQ(fileRows().size(), 4);

    // edit state: a row changed and posted, then the same row refused on a second change
    ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), QStringLiteral("E2")));
    EXPECT_THROW(inTransaction(*db, [&] {
        t.edit();
        t[QStringLiteral("Prezime")] = QStringLiteral("izmenjen");
        t.post();
        t.edit();
        t[QStringLiteral("Sifra")] = QStringLiteral("E3");
        t.post();
    }), KeyViolation);
    EXPECT_EQ(t.state(), DataSetState::Edit);
    expectAllShowTheFile();
    // what the record shows as stored is what the file holds; posting writes all the user sees
    EXPECT_EQ(t[QStringLiteral("Prezime")].oldValue().toString().toStdString(), "Drugi");
    t[QStringLiteral("Sifra")] = QStringLiteral("E5");
    t.post();
    EXPECT_TRUE(fileRows().contains(QStringLiteral("E5/izmenjen")));
    expectAllShowTheFile(true);
    other.refresh();
    q.refresh();

    // the edited row itself was inserted inside the rolled-back transaction: the edit ends
    EXPECT_THROW(inTransaction(*db, [&] {
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("N7");
        t.post();
        t.edit();
        t[QStringLiteral("Prezime")] = QStringLiteral("x");
        throw EngineError(QStringLiteral("stop"));
    }), EngineError);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    expectAllShowTheFile();
}

// A walk reading its order as it goes meets a row inserted inside a
// transaction; after the rollback it walks the file's rows again, either way.
TEST_F(RollbackTest, AWalkReadingItsOrderAsItGoesShowsTheFileAgainAfterARollback)
{
    db->exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x + 1 < 300) "
                            "INSERT INTO Zaposleni (Sifra, Prezime) SELECT printf('F%03d', x), 'Šetnja' FROM c"));
    t.refresh();   // the order not read: it is read as the walk goes
    const Field& sifra = t[QStringLiteral("Sifra")];
    auto walk = [&](bool back) {
        QStringList out;
        for (back ? t.last() : t.first(); !(back ? t.bof() : t.eof()); back ? t.prior() : t.next())
            out << sifra.asString();
        return out;
    };
    QStringList file;
    for (const QString& r : fileRows())
        file << r.section(QLatin1Char('/'), 0, 0);
    t.first();
    for (int i = 0; i < 20; ++i)
        t.next();
    EXPECT_THROW(inTransaction(*db, [&] {
        other.append();
        other[QStringLiteral("Sifra")] = QStringLiteral("G1");
        other.post();
        QStringList rest;
        for (; !t.eof(); t.next())
            rest << sifra.asString();
        EXPECT_TRUE(rest.contains(QStringLiteral("G1")));
        EXPECT_EQ(rest.size(), file.size() - 20 + 1);
        throw EngineError(QStringLiteral("stop"));
    }), EngineError);
    for (const bool back : {false, true}) {
        QStringList walked = walk(back);
        walked.sort();
        EXPECT_EQ(walked, file) << (back ? "backwards" : "forwards");
    }
}

TEST_F(RollbackTest, ARolledBackSavepointRefreshesEveryDataset)
{
    Transaction outer(*db);
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("N1");
    t.post();
    {
        Transaction inner(*db);
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("N2");
        t.post();
        other.refresh();
        q.refresh();
        EXPECT_EQ(other.recordCount(), 5);
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("N3");
    }   // rolled back alone, while t inserts
    EXPECT_EQ(t.state(), DataSetState::Insert);
    expectAllShowTheFile();
    EXPECT_EQ(other.recordCount(), 4);
    t.cancel();
    outer.commit();
    expectAllShowTheFile();
    EXPECT_EQ(fileRows().size(), 4);
}

TEST_F(RollbackTest, WorkAfterATransactionRunsOnceWhenTheOutermostEndsCommittedOrNot)
{
    QStringList ran;
    const auto task = [&](const char* name) { return [&ran, name] { ran << QString::fromLatin1(name); }; };
    db->whenTransactionEnds(task("outside"));   // no transaction: at once
    EXPECT_EQ(ran, QStringList{QStringLiteral("outside")});
    ran.clear();
    {
        Transaction outer(*db);
        db->whenTransactionEnds(task("a"));
        {
            Transaction inner(*db);
            db->whenTransactionEnds([] { throw EngineError(QStringLiteral("refresh failed")); });
            db->whenTransactionEnds(task("b"));
            inner.commit();   // a savepoint released: not yet
        }
        {
            Transaction inner(*db);
            db->exec(QStringLiteral("UPDATE Zaposleni SET Prezime = 'X'"));
        }   // a savepoint rolled back: not yet
        EXPECT_TRUE(ran.isEmpty());
        // what the tasks see is the committed file: a task that throws takes nothing from the commit
        db->whenTransactionEnds([&] { ran << QString::number(db->inTransaction()); });
        EXPECT_NO_THROW(outer.commit());
    }
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("0")}));
    ran.clear();
    {
        Transaction tx(*db);
        db->whenTransactionEnds(task("rolled back"));
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
    }
    EXPECT_EQ(ran, QStringList{QStringLiteral("rolled back")});
    EXPECT_EQ(fileRows().size(), 3);
    ran.clear();
    // a connection closed inside a transaction drops them
    db->beginTransaction();
    db->whenTransactionEnds(task("dropped"));
    db->disconnect();
    ASSERT_TRUE(db->connect());
    db->beginTransaction();
    db->commit();
    EXPECT_TRUE(ran.isEmpty());
}

// A bulk writer holds the file's triggers inside its write: they do not fire
// for its statements until it lets go or the write ends, committed or not;
// a trigger of the file that the table does not declare keeps them firing.
TEST_F(RollbackTest, TriggersHeldForABulkWriteFireAgainWhenItEnds)
{
    db->ensureTable(TableDef::named(QStringLiteral("Brojac")).integer(QStringLiteral("n")));
    db->exec(QStringLiteral("INSERT INTO Brojac (n) VALUES (0)"));
    const TableDef def = dbtest::zaposleniDef().trigger(
        QStringLiteral("zap_broji"), QStringLiteral("CREATE TRIGGER zap_broji AFTER INSERT ON Zaposleni BEGIN UPDATE Brojac SET n = n + 1; END"));
    db->ensureTable(def);
    db->ensureTriggers(def);
    const auto fired = [this] { return db->scalar(QStringLiteral("SELECT n FROM Brojac")).toInt(); };
    const auto post = [this](const char* sifra) {
        t.append();
        t[QStringLiteral("Sifra")] = QString::fromLatin1(sifra);
        t.post();
    };
    EXPECT_THROW(db->holdTriggersOf(QStringLiteral("Zaposleni")), EngineError);   // only inside a write
    {
        Transaction tx(*db);
        {
            TriggersHeld held(*db, QStringLiteral("Zaposleni"));
            ASSERT_TRUE(held.held());
            post("H1");
            {
                TriggersHeld inner(*db, QStringLiteral("Zaposleni"));
                addRow(QStringLiteral("H2"), QStringLiteral("Drugi"));
            }
            addRow(QStringLiteral("H3"), QStringLiteral("Treci"));   // the outer hold stands
            EXPECT_EQ(fired(), 0);
        }
        post("F1");
        EXPECT_EQ(fired(), 1);
        tx.commit();
    }
    EXPECT_EQ(fileRows().size(), 7);
    // a hold not let go of ends with its write, committed or rolled back
    for (const bool commit : {true, false}) {
        db->beginTransaction();
        EXPECT_TRUE(db->holdTriggersOf(QStringLiteral("Zaposleni")));
        addRow(commit ? QStringLiteral("C1") : QStringLiteral("R1"), QStringLiteral("Drzi"));
        commit ? db->commit() : db->rollback();
        EXPECT_FALSE(db->triggersHeld());
        post(commit ? "C2" : "R2");
        EXPECT_EQ(fired(), commit ? 2 : 3);
    }
    // a trigger on another table, or one the table does not declare: nothing is held
    Transaction tx(*db);
    EXPECT_FALSE(db->holdTriggersOf(QStringLiteral("Brojac")));
    db->exec(QStringLiteral("CREATE TRIGGER zap_tudji AFTER DELETE ON Zaposleni BEGIN UPDATE Brojac SET n = n + 100; END"));
    EXPECT_FALSE(db->holdTriggersOf(QStringLiteral("Zaposleni")));
    EXPECT_FALSE(db->triggersHeld());
    post("N1");
    EXPECT_EQ(fired(), 4);
}

} // namespace

namespace {

// The engine rolls a transaction back by itself when the disk is full: the layer
// notices, refuses every later write of that transaction and never lets one
// commit on its own.
class EngineRollbackTest : public RollbackTest {
protected:
    void fillTheDisk()
    {
        const int pages = db->scalar(QStringLiteral("PRAGMA page_count")).toInt();
        db->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    }
    void addBigRows()
    {
        for (int i = 0; i < 50; ++i)
            db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, \"Opis (sastav)\") VALUES (:s, :o)"),
                     {{QStringLiteral("s"), QStringLiteral("B%1").arg(i)}, {QStringLiteral("o"), QString(4000, QLatin1Char('x'))}});
    }
    void freeTheDisk() { db->exec(QStringLiteral("PRAGMA max_page_count = 1000000")); }
};

TEST_F(EngineRollbackTest, AWriteAfterTheEnginesRollbackIsRefusedAndNothingIsKept)
{
    const QStringList before = fileRows();
    fillTheDisk();
    // a caller that swallows the error and goes on writing
    EXPECT_THROW(inTransaction(*db, [&] {
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("N1");
        t.post();
        try { addBigRows(); } catch (const EngineError&) {}
        addRow("N2", "after the failure");
    }), EngineError);
    EXPECT_FALSE(db->inTransaction());
    freeTheDisk();
    EXPECT_EQ(fileRows().join(QLatin1Char(',')).toStdString(), before.join(QLatin1Char(',')).toStdString());
    expectAllShowTheFile();

    // commit of a transaction the engine rolled back fails, nested or not
    fillTheDisk();
    {
        Transaction outer(*db);
        addRow("N3", "x");
        {
            Transaction inner(*db);
            t.append();
            t[QStringLiteral("Sifra")] = QStringLiteral("N4");
            t.post();
            EXPECT_THROW(addBigRows(), EngineError);
            EXPECT_THROW(t.deleteRecord(), EngineError);
            EXPECT_THROW(inner.commit(), EngineError);
        }
        EXPECT_THROW(addRow("N5", "x"), EngineError);
        EXPECT_THROW(outer.commit(), EngineError);
    }
    EXPECT_FALSE(db->inTransaction());
    freeTheDisk();
    EXPECT_EQ(fileRows().join(QLatin1Char(',')).toStdString(), before.join(QLatin1Char(',')).toStdString());
    expectAllShowTheFile();

    // the database works normally again
    inTransaction(*db, [&] { addRow("N6", "x"); });
    EXPECT_EQ(fileRows().size(), before.size() + 1);
}

// A full disk and a duplicate key reach the user in Serbian, naming what was
// not stored, without the engine's text and statement.
TEST_F(EngineRollbackTest, FullDiskAndDuplicateKeySayWhatWasNotStored)
{
    fillTheDisk();
    try {
        addBigRows();
        ADD_FAILURE() << "the disk took every row";
    } catch (const EngineError& e) {
        const QString text = userMessage(e);
        EXPECT_TRUE(text.contains(QStringLiteral("tabelu \"Zaposleni\""))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("disk je pun"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("database or disk"))) << text.toStdString();
    }
    freeTheDisk();
    addRow("D1", "prvi");
    t.refresh();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("D1");
    try {
        t.post();
        ADD_FAILURE() << "a second D1 was stored";
    } catch (const KeyViolation& e) {
        const QString text = userMessage(e);
        EXPECT_EQ(text, QStringLiteral("Zapis nije upisan u tabelu \"Zaposleni\": već postoji zapis sa istom vrednošću polja \"Sifra\"."));
    }
    t.cancel();
    // other errors keep their own text
    EXPECT_EQ(userMessage(EngineError(QStringLiteral("no such table: X"), 1)), QStringLiteral("no such table: X"));
}

} // namespace

// One statement inside a write, and a nested level, that change many megabytes
// of rows stored before (their undo pages kept for the statement) are stored.
TEST_F(RollbackTest, AStatementChangingMegabytesOfStoredRowsInsideAWriteIsStored)
{
    db->exec(QStringLiteral("CREATE TABLE Velika (Record INTEGER PRIMARY KEY, Opis VARCHAR(120), Broj INTEGER)"));
    db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                            "INSERT INTO Velika (Opis) SELECT printf('%0100d', i) FROM n"));
    db::inTransaction(*db, [&] {
        db->exec(QStringLiteral("UPDATE Velika SET Opis = printf('%0101d', Record)"));
        db::inTransaction(*db, [&] { db->exec(QStringLiteral("UPDATE Velika SET Broj = Record")); });
    });
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Velika WHERE length(Opis) = 101 AND Broj = Record")).toInt(),
              60000);
}

// What a table opened again takes from the connection (its columns, its
// compiled filter), the read transaction of an opening, and the row an insert
// keeps instead of reading it back: each must stay what the file holds when
// another workstation changes the schema, a filter differs only in its values
// or options, the open fails, or the file makes something else of the row.
#include "DbFixture.h"
#include "platform/core/Currency.h"
#include "platform/db/testing/Workstations.h"

using namespace dbtest;

namespace {

class CacheReview : public DbTest {
protected:
    // No transaction is left open on the connection: one of the program's begins.
    bool autocommit()
    {
        try {
            db::Transaction tx(*db);
            tx.commit();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // The row of `record` as a fresh dataset reads it from the file.
    QVariant stored(const QString& field, qint64 record)
    {
        db::Table fresh(db.get(), QStringLiteral("Zaposleni"));
        fresh.setFilter(QStringLiteral("Record = %1").arg(record));
        fresh.setFiltered(true);
        fresh.open();
        return fresh.isEmpty() ? QVariant(QStringLiteral("<no row>")) : fresh[field].value();
    }
};

} // namespace

TEST_F(CacheReview, AnOpeningAgainSeesTheColumnsAnotherWorkstationChanged)
{
    addRow(QStringLiteral("A1"), QStringLiteral("Prvi"));
    db::testing::OtherWorkstation other(*db);
    {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        EXPECT_EQ(t.findField(QStringLiteral("Novo")), nullptr);
    }
    other.exec(QStringLiteral("ALTER TABLE Zaposleni ADD COLUMN Novo VARCHAR(10)"));
    other.exec(QStringLiteral("UPDATE Zaposleni SET Novo = 'tamo'"));
    {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        ASSERT_NE(t.findField(QStringLiteral("Novo")), nullptr);
        EXPECT_EQ(t[QStringLiteral("Novo")].asString(), QStringLiteral("tamo"));
    }
    // dropped again, and a column that was text becomes a number
    other.exec(QStringLiteral("ALTER TABLE Zaposleni DROP COLUMN Novo"));
    other.exec(QStringLiteral("CREATE TABLE z2 AS SELECT Record, Sifra, CAST(1.5 AS REAL) AS Vrsta FROM Zaposleni"));
    other.exec(QStringLiteral("DROP TABLE Zaposleni"));
    other.exec(QStringLiteral("CREATE TABLE Zaposleni (Record INTEGER PRIMARY KEY AUTOINCREMENT, Sifra VARCHAR(10), Vrsta DOUBLE)"));
    other.exec(QStringLiteral("INSERT INTO Zaposleni SELECT * FROM z2"));
    {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        EXPECT_EQ(t.findField(QStringLiteral("Novo")), nullptr);
        EXPECT_EQ(t.findField(QStringLiteral("Prezime")), nullptr);
        EXPECT_EQ(t[QStringLiteral("Vrsta")].dataType(), db::FieldType::Number);
        EXPECT_DOUBLE_EQ(t[QStringLiteral("Vrsta")].asFloat(), 1.5);
        // its filter is compiled for the new columns
        t.setFilter(QStringLiteral("Vrsta > 1"));
        t.setFiltered(true);
        EXPECT_EQ(t.recordCount(), 1);
    }
    // the table becomes a view: read-only rows of the view
    other.exec(QStringLiteral("DROP TABLE Zaposleni"));
    other.exec(QStringLiteral("CREATE VIEW Zaposleni AS SELECT Record, Sifra FROM z2"));
    {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.findField(QStringLiteral("Vrsta")), nullptr);
    }
}

TEST_F(CacheReview, ATableOfTheSameNameInAnAttachedFolderHasItsOwnColumnsAndFilter)
{
    addRow(QStringLiteral("A1"), QStringLiteral("Ovde"), {}, 2024, QStringLiteral("x"));
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    {
        db::Database prior(QStringLiteral("Prior"), db::DatabaseKind::Godina, &session);
        prior.setFolder(other.path());
        ASSERT_TRUE(prior.connect(db::OpenMode::Create));
        prior.exec(QStringLiteral("CREATE TABLE Zaposleni (Record INTEGER PRIMARY KEY AUTOINCREMENT, Sifra VARCHAR(10))"));
        prior.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra) VALUES ('P1'), ('P2')"));
    }
    db->attach(QStringLiteral("G2023"), other.path());
    const QString filter = QStringLiteral("Vrsta = 'x'");
    db::Table here(db.get(), QStringLiteral("Zaposleni"));
    here.setFilter(filter);
    here.setFiltered(true);
    here.open();
    EXPECT_EQ(here.recordCount(), 1);
    db::Table there(db.get(), QStringLiteral("G2023.Zaposleni"));
    there.open();
    EXPECT_EQ(there.recordCount(), 2);
    EXPECT_EQ(there.findField(QStringLiteral("Vrsta")), nullptr);
    there.close();
    // the same filter text names a field the other table lacks
    there.setFilter(filter);
    there.setFiltered(true);
    EXPECT_ANY_THROW(there.open());
    there.close();
    there.setFilter(QStringLiteral("Sifra = 'P2'"));
    there.open();
    EXPECT_EQ(there.recordCount(), 1);
    EXPECT_EQ(there[QStringLiteral("Sifra")].asString(), QStringLiteral("P2"));
}

TEST_F(CacheReview, AKeptFilterIsTakenOnlyForTheSameValuesAndOptions)
{
    addRow(QStringLiteral("A1"), QStringLiteral("Petrovic"));
    addRow(QStringLiteral("A2"), QStringLiteral("petar"));
    addRow(QStringLiteral("A3"), QStringLiteral("Markovic"));
    const QString filter = QStringLiteral("Prezime = :p*");
    struct Case {
        QString value;
        db::FilterOptions options;
        int rows;
    } cases[] = {
        {QStringLiteral("Pet"), {}, 1},
        {QStringLiteral("Pet"), db::FilterOption::CaseInsensitive, 2},
        {QStringLiteral("Pet"), {}, 1},
        {QStringLiteral("pet"), {}, 1},
        {QStringLiteral("Mar"), db::FilterOption::CaseInsensitive, 1},
        {QStringLiteral("Petar"), db::FilterOption::CaseInsensitive, 1},
    };
    for (const Case& c : cases) {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setFilter(filter, {{QStringLiteral("p"), c.value}});
        t.setFilterOptions(c.options);
        t.setFiltered(true);
        t.open();
        EXPECT_EQ(t.recordCount(), c.rows) << c.value.toStdString() << " options " << int(c.options);
    }
    // a number and its text are other values
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setFilter(QStringLiteral("godina = :g"), {{QStringLiteral("g"), 2024}});
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    t.setFilter(QStringLiteral("godina = :g"), {{QStringLiteral("g"), 2025}});
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(CacheReview, AnOpeningEndsItsReadTransactionHoweverItEnds)
{
    addRow(QStringLiteral("A1"), QStringLiteral("Prvi"));
    db::testing::OtherWorkstation other(*db);
    // inside the program's own write: the open reads inside it, the rollback undoes the write
    {
        db::Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('B1', 'Drugi')"));
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        EXPECT_EQ(t.recordCount(), 2);
    }
    EXPECT_TRUE(autocommit());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 1);
    // another workstation holds the write lock: the open reads, and leaves no lock behind
    other.holdWriteLock();
    {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.open();
        EXPECT_EQ(t.recordCount(), 1);
    }
    other.releaseWriteLock();
    EXPECT_TRUE(autocommit());
    // an open that fails half-way (a filter naming no field, a table that is not there)
    for (const QString& bad : {QStringLiteral("Nema = 1"), QStringLiteral("Sifra = ")}) {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setFilter(bad);
        t.setFiltered(true);
        EXPECT_ANY_THROW(t.open()) << bad.toStdString();
        EXPECT_TRUE(autocommit()) << bad.toStdString();
    }
    {
        db::Table t(db.get(), QStringLiteral("NemaTabele"));
        EXPECT_ANY_THROW(t.open());
        EXPECT_TRUE(autocommit());
    }
    // the other workstation writes at once (no read lock of this one is left)
    EXPECT_EQ(other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('C1', 'Treci')")), 1);
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(CacheReview, AfterAnInsertTheRecordHoldsWhatTheFileMadeOfTheRow)
{
    // A trigger of the file completes the new row (whoever writes it).
    db->exec(QStringLiteral("CREATE TRIGGER zap_vrsta AFTER INSERT ON Zaposleni WHEN NEW.Vrsta IS NULL BEGIN "
                            "UPDATE Zaposleni SET Vrsta = upper(NEW.Prezime), Iznos = 12.5 WHERE Record = NEW.Record; END"));
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("A1");
    t[QStringLiteral("Prezime")] = QStringLiteral("jovic");
    t.post();
    const qint64 rec = t[QStringLiteral("Record")].asInteger();
    EXPECT_EQ(stored(QStringLiteral("Vrsta"), rec).toString(), QStringLiteral("JOVIC"));
    EXPECT_EQ(t[QStringLiteral("Vrsta")].asString(), QStringLiteral("JOVIC"));
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromDouble(12.5));
    t.first();
    EXPECT_EQ(t[QStringLiteral("Vrsta")].asString(), QStringLiteral("JOVIC"));
}

TEST_F(CacheReview, TheKeptRowOfAnInsertIsTheFilesRowForEveryKindOfValue)
{
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("ABCDEFGHIJKLMNOP");   // beyond the width of 10
    t[QStringLiteral("Prezime")] = QStringLiteral("Đorđević ž");
    t[QStringLiteral("godina")] = QStringLiteral("2025");               // a text into a number
    t[QStringLiteral("Vrsta")] = 42;                                     // a number into a text
    t[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromDouble(1234567.8912));
    t[QStringLiteral("Koef")] = 0.1 + 0.2;
    t[QStringLiteral("Datum")].setAsDate(QDate(2025, 2, 28));
    t[QStringLiteral("sindikat")].setAsBoolean(true);
    t[QStringLiteral("Opis (sastav)")] = QString(70000, QLatin1Char('m'));
    t.post();
    const qint64 rec = t[QStringLiteral("Record")].asInteger();
    for (const db::Field* f : t.fields()) {
        const QVariant file = stored(f->fieldName(), rec);
        EXPECT_EQ(f->value(), file) << f->fieldName().toStdString() << ": kept " << f->value().toString().toStdString()
                                    << ", file " << file.toString().toStdString();
    }
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency().raw(), core::Currency::fromDouble(1234567.8912).raw());
}

TEST_F(CacheReview, AnInsertTheFileRefusesLeavesNoBytesForTheNextInsert)
{
    db->exec(QStringLiteral("CREATE TRIGGER zap_ne BEFORE INSERT ON Zaposleni WHEN NEW.Prezime = 'zabranjeno' BEGIN "
                            "SELECT RAISE(ABORT, 'odbijeno'); END"));
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("X1");
    t[QStringLiteral("Prezime")] = QStringLiteral("zabranjeno");
    t[QStringLiteral("Vrsta")] = QString(5000, QLatin1Char('v'));
    EXPECT_ANY_THROW(t.post());
    EXPECT_EQ(t.state(), db::DataSetState::Insert);
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("zabranjeno"));
    // the next insert: shorter texts, one left null, where the refused one had a long one
    t[QStringLiteral("Prezime")] = QStringLiteral("dozvoljeno");
    t[QStringLiteral("Vrsta")].clear();
    t.post();
    const qint64 rec = t[QStringLiteral("Record")].asInteger();
    EXPECT_EQ(stored(QStringLiteral("Prezime"), rec).toString(), QStringLiteral("dozvoljeno"));
    EXPECT_FALSE(stored(QStringLiteral("Vrsta"), rec).isValid());
    EXPECT_EQ(stored(QStringLiteral("Sifra"), rec).toString(), QStringLiteral("X1"));
    // many inserts, each a text of its own length, read back as written
    for (int i = 0; i < 50; ++i) {
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("K%1").arg(i);
        t[QStringLiteral("Prezime")] = QString(i * 7 % 29 + 1, QChar(u'a' + i % 26));
        t.post();
    }
    db::Table check(db.get(), QStringLiteral("Zaposleni"));
    check.open();
    int seen = 0;
    for (check.first(); !check.eof(); check.next()) {
        const QString s = check[QStringLiteral("Sifra")].asString();
        if (!s.startsWith(QLatin1Char('K')))
            continue;
        const int i = s.mid(1).toInt();
        EXPECT_EQ(check[QStringLiteral("Prezime")].asString(), QString(i * 7 % 29 + 1, QChar(u'a' + i % 26))) << i;
        ++seen;
    }
    EXPECT_EQ(seen, 50);
}

#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
#include <malloc.h>

// Bytes the program holds from the allocator (small blocks and mapped ones).
static size_t heldBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST_F(CacheReview, ASmallReadAfterALargeOneOfTheSameStatementHoldsOnlyWhatItRead)
{
    // one year's restricted read brings 24 MB of memos; the others a row each
    const QString memo(120000, QLatin1Char('m'));
    {
        db::Transaction tx(*db);
        for (int i = 0; i < 200; ++i)
            db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, godina, \"Opis (sastav)\") VALUES (:s, 1, :m)"),
                     {{QStringLiteral("s"), QStringLiteral("V%1").arg(i)}, {QStringLiteral("m"), memo}});
        for (int g = 2; g < 10; ++g)
            db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, godina) VALUES (:s, :g)"),
                     {{QStringLiteral("s"), QStringLiteral("M%1").arg(g)}, {QStringLiteral("g"), g}});
        tx.commit();
    }
    auto open = [this](int g) {
        auto t = std::make_unique<db::Table>(db.get(), QStringLiteral("Zaposleni"));
        t->setFilter(QStringLiteral("godina = :g"), {{QStringLiteral("g"), g}});
        t->setFiltered(true);
        t->open();
        return t;
    };
    {
        auto big = open(1);
        EXPECT_EQ(big->recordCount(), 200);
    }
    const size_t before = heldBytes();
    std::vector<std::unique_ptr<db::Table>> small;
    for (int g = 2; g < 10; ++g) {
        small.push_back(open(g));
        EXPECT_EQ(small.back()->recordCount(), 1);
    }
    const size_t grown = heldBytes() - std::min(before, heldBytes());
    EXPECT_LT(grown, size_t(8) << 20) << "eight one-row datasets hold " << grown / 1024 << " KB";
    // a dataset of its own read large and then small (a detail of another master)
    const size_t start = heldBytes();
    auto detail = open(1);
    EXPECT_EQ(detail->recordCount(), 200);
    detail->setFilter(QStringLiteral("godina = :g"), {{QStringLiteral("g"), 3}});
    EXPECT_EQ(detail->recordCount(), 1);
    const size_t kept = heldBytes() - std::min(start, heldBytes());
    EXPECT_LT(kept, size_t(8) << 20) << "a one-row detail holds " << kept / 1024 << " KB";
}
#endif

TEST_F(CacheReview, ASearchAfterAnotherWorkstationDroppedAUniqueIndexFindsTheFirstMatchInOrder)
{
    addRow(QStringLiteral("S1"), QStringLiteral("Kasniji"), {}, 2024, {}, 0, QStringLiteral("b"));
    addRow(QStringLiteral("S2"), QStringLiteral("Drugi"), {}, 2024, {}, 0, QStringLiteral("c"));
    auto locateS1 = [this] {
        db::Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setIndexName(QStringLiteral("SZ"));
        t.open();
        EXPECT_TRUE(t.locate(QStringLiteral("Sifra"), QStringLiteral("S1")));
        return t[QStringLiteral("Prezime")].asString();
    };
    EXPECT_EQ(locateS1(), QStringLiteral("Kasniji"));   // the code is unique: its one match ends the search
    db::testing::OtherWorkstation other(*db);
    other.exec(QStringLiteral("DROP INDEX \"Zaposleni$SifraIdx\""));
    other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\") VALUES ('S1', 'Raniji', 'a')"));
    EXPECT_EQ(locateS1(), QStringLiteral("Raniji"));     // now two rows hold it: the first in the order
}

TEST_F(CacheReview, ATimeAndAMomentInsertedAreKeptAsTheFileHoldsThem)
{
    db->ensureTable(db::TableDef::named(QStringLiteral("Dogadjaj"))
                        .autoInc()
                        .time(QStringLiteral("Vreme"))
                        .dateTime(QStringLiteral("Trenutak"))
                        .primaryKey({QStringLiteral("Record")}));
    db::Table t(db.get(), QStringLiteral("Dogadjaj"));
    t.open();
    t.append();
    t[QStringLiteral("Vreme")] = QTime(10, 20, 30, 456);
    t[QStringLiteral("Trenutak")] = QDateTime(QDate(2025, 3, 1), QTime(8, 0, 0, 250));
    t.post();
    db::Table fresh(db.get(), QStringLiteral("Dogadjaj"));
    fresh.open();
    for (const char* f : {"Vreme", "Trenutak"}) {
        const QString name = QString::fromLatin1(f);
        EXPECT_EQ(t[name].value(), fresh[name].value())
            << f << ": kept " << t[name].asString().toStdString() << ", file " << fresh[name].asString().toStdString();
    }
}

TEST_F(CacheReview, AfterAnEditTheRecordHoldsWhatATriggerOfTheFileMadeOfTheRow)
{
    addRow(QStringLiteral("A1"), QStringLiteral("prvi"));
    db->exec(QStringLiteral("CREATE TRIGGER zap_upd AFTER UPDATE OF Prezime ON Zaposleni BEGIN "
                            "UPDATE Zaposleni SET Vrsta = upper(NEW.Prezime) WHERE Record = NEW.Record; END"));
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("drugi");
    t.post();
    EXPECT_EQ(t[QStringLiteral("Vrsta")].asString(), QStringLiteral("DRUGI"));
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("drugi"));
    // an edit no trigger completes keeps its values as written
    t.edit();
    t[QStringLiteral("Sifra")] = QStringLiteral("B2");
    t.post();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("B2"));
    EXPECT_EQ(t[QStringLiteral("Vrsta")].asString(), QStringLiteral("DRUGI"));
}

TEST_F(CacheReview, AnInsertATriggerOfTheFileIgnoresIsNotReportedAsStored)
{
    addRow(QStringLiteral("A1"), QStringLiteral("prvi"));
    db->exec(QStringLiteral("CREATE TRIGGER zap_tiho BEFORE INSERT ON Zaposleni WHEN NEW.Prezime = 'tiho' BEGIN "
                            "SELECT RAISE(IGNORE); END"));
    db::Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("B1");
    t[QStringLiteral("Prezime")] = QStringLiteral("tiho");
    EXPECT_ANY_THROW(t.post());
    EXPECT_EQ(t.state(), db::DataSetState::Insert);   // the user's values stay
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("B1"));
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("A1"));
    // the next one is stored with a number of its own
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("C1");
    t[QStringLiteral("Prezime")] = QStringLiteral("glasno");
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("C1"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 2);
}

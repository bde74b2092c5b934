// Opening a folder's database: only an explicit create makes a file; read-only
// connections to other folders.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

using namespace db;

namespace {

QString dbFile(const QTemporaryDir& dir) { return dir.filePath(Database::fileName()); }

// ASSERT needs a function returning void, and a failure leaves this helper, not the calling test.
// The file is flushed and closed when f goes out of scope; empty bytes give a file of length 0.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Tries each bad file with connect and with open. Both must refuse it: connect returns false and
// leaves the reason in lastError, open throws.
TEST(Opening, MissingOrEmptyFileIsAnErrorNamingItUnlessCreating)
{
    struct Case {
        const char* name;
        bool exists;
        QByteArray bytes;
        const char* reason;
    };
    // The 4096 bytes of 'x' lack the header SQLite expects at the start of a database file, so
    // this case fails on content and not on length.
    const QList<Case> cases = {
        {"missing", false, {}, "does not exist"},
        {"empty", true, {}, "is empty"},
        {"garbage", true, QByteArray(4096, 'x'), "not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file is carried over from the one before.
        QTemporaryDir dir;
        if (c.exists)
            writeFile(dbFile(dir), c.bytes);
        Database d(QStringLiteral("Godina"), DatabaseKind::Godina);
        d.setFolder(dir.path());
        EXPECT_FALSE(d.connect());
        EXPECT_TRUE(d.lastError().contains(dbFile(dir))) << d.lastError().toStdString();
        EXPECT_TRUE(d.lastError().contains(QLatin1String(c.reason))) << d.lastError().toStdString();
        EXPECT_THROW(d.open(), EngineError);
        EXPECT_THROW(d.open(OpenMode::ReadOnly), EngineError);
        // nothing was made or changed by trying
        EXPECT_EQ(QFileInfo::exists(dbFile(dir)), c.exists);
        // QFileInfo gives size 0 for a file that does not exist, so this holds for the missing
        // case too.
        EXPECT_EQ(QFileInfo(dbFile(dir)).size(), c.bytes.size());
    }
}

// Create has to work from no file and from an empty one, and must leave a filled database as it
// is.
TEST(Opening, CreateMakesMissingAndEmptyFilesAndOpensExistingOnes)
{
    for (bool empty : {false, true}) {
        QTemporaryDir dir;
        if (empty)
            writeFile(dbFile(dir), {});
        {
            // The block ends this connection before the next one opens, so the 7 read below comes
            // from the file.
            Database d(QStringLiteral("Godina"), DatabaseKind::Godina);
            d.setFolder(dir.path());
            ASSERT_TRUE(d.connect(OpenMode::Create)) << d.lastError().toStdString();
            d.ensureTable(TableDef::named(QStringLiteral("T")).integer(QStringLiteral("A")));
            d.exec(QStringLiteral("INSERT INTO T (A) VALUES (7)"));
        }
        Database again(QStringLiteral("Godina"), DatabaseKind::Godina);
        again.setFolder(dir.path());
        ASSERT_TRUE(again.connect()) << again.lastError().toStdString();
        EXPECT_EQ(again.scalar(QStringLiteral("SELECT A FROM T")).toInt(), 7);
        again.disconnect();
        ASSERT_TRUE(again.connect(OpenMode::Create));   // an existing file is kept
        EXPECT_EQ(again.scalar(QStringLiteral("SELECT A FROM T")).toInt(), 7);
    }
}

// Goes through the two states in turn: first the other folder has no file, then an empty one.
TEST(Opening, AttachingOrCopyingFromAFolderWithoutADatabaseCreatesNothing)
{
    QTemporaryDir dir, other;
    Database d(QStringLiteral("Godina"), DatabaseKind::Godina);
    d.setFolder(dir.path());
    ASSERT_TRUE(d.connect(OpenMode::Create));
    // attach takes a folder, not a file. SQLite's own ATTACH can create a missing file, so the
    // absence has to be noticed before it gets that far.
    EXPECT_THROW(d.attach(QStringLiteral("prev"), other.path()), EngineError);
    EXPECT_THROW(d.copyTableFrom(other.path(), QStringLiteral("T")), EngineError);
    // SQLite accepts a file of length 0 as a new, empty database, so this case needs a refusal of
    // its own.
    writeFile(dbFile(other), {});
    EXPECT_THROW(d.attach(QStringLiteral("prev"), other.path()), EngineError);
    // Still 0 bytes, so the refused attach wrote no header into the file.
    EXPECT_EQ(QFileInfo(dbFile(other)).size(), 0);
}

// Takes the bytes of the file before and after a read-only session and expects them to be equal,
// while queries, table checks and an open Table work in between.
TEST(Opening, ReadOnlyConnectionReadsAnotherFolderAndChangesNothing)
{
    QTemporaryDir dir;
    {
        Database d(QStringLiteral("Godina"), DatabaseKind::Godina);
        d.setFolder(dir.path());
        ASSERT_TRUE(d.connect(OpenMode::Create));
        d.ensureTable(TableDef::named(QStringLiteral("Partneri")).alpha(QStringLiteral("Sifra"), 10));
        // The repeated P1 gives the count of 2 for the query with a parameter and 3 rows for the
        // Table.
        d.exec(QStringLiteral("INSERT INTO Partneri (Sifra) VALUES ('P1'), ('P1'), ('P2')"));
    }
    // a declaration the file lacks: a read-only connection must not add it
    const TableDef extra = TableDef::named(QStringLiteral("OpeningReadOnlyExtra")).integer(QStringLiteral("A"));
    // Registered for Firma, the kind the read-only connection uses; the file itself was made
    // through a connection of kind Godina.
    registerTable(DatabaseKind::Firma, extra);
    // Read after the writing connection is gone, so nothing of its work can still reach the file
    // and upset the comparison.
    const QByteArray before = [&] { QFile f(dbFile(dir)); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    Database check(QStringLiteral("Provera"), DatabaseKind::Firma);
    check.setFolder(dir.path());
    ASSERT_TRUE(check.connect(OpenMode::ReadOnly)) << check.lastError().toStdString();
    EXPECT_TRUE(check.isReadOnly());
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM Partneri WHERE Sifra = :s"), {{QStringLiteral("s"), QStringLiteral("P1")}})
                  .toInt(),
              2);
    EXPECT_FALSE(check.tableExists(QStringLiteral("OpeningReadOnlyExtra")));
    EXPECT_TRUE(check.columnNames(QStringLiteral("Partneri")).contains(QStringLiteral("Sifra")));
    EXPECT_THROW(check.exec(QStringLiteral("DELETE FROM Partneri")), EngineError);
    // A dataset, too, has to open and count its rows without writing to the database.
    Table t(&check, QStringLiteral("Partneri"));
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    t.close();
    // Disconnects before the second reading, so that anything written on closing would show as
    // well.
    check.disconnect();
    const QByteArray after = [&] { QFile f(dbFile(dir)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(before, after);
    // SQLite keeps its rollback journal under this name during a write; one left here would mean
    // that a write had begun.
    EXPECT_FALSE(QFileInfo::exists(dbFile(dir) + QStringLiteral("-journal")));
}

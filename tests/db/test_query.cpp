/*
 * Drives the db layer against SQLite: statements go in through Query, Table or Database calls, and
 * results are read back through the dataset or by a separate scalar select, so what a cursor shows
 * and what the table holds are checked apart. DbTest cases work on the fixture's db and its
 * Zaposleni table, while FolderTest cases build folders under a temporary root and open their own
 * Databases there. In the folder cases order matters: a folder is set before connect, and a
 * registered table declaration reaches existing data at the next connect that applies the schema.
 * No case takes a registration back, so each one registers a table name of its own.
 */
#include "DbFixture.h"
#include "platform/db/HeldFile.h"
#include "platform/db/PageCache.h"
#include "platform/db/SavedQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace db;
using dbtest::DbTest;

TEST_F(DbTest, QueryLinesAreReplacedAndARepeatedParameterIsOneValue)
{
    addRow("E1", "Antic", {}, 2023);
    addRow("E2", "Bozic", {}, 2024);
    addRow("E3", "Cvetic", {}, 2025);
    Query q(db.get());
    q.setSql({QStringLiteral("select Sifra, godina from Zaposleni s"),
              QString(),   // line 1: replaced by the handler
              QStringLiteral("order by Sifra")});
    q.setSqlLine(1, QStringLiteral("where s.godina between :Godina - 1 and :godina"));
    q.setParam(QStringLiteral("Godina"), 2024);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E1", "E2"}));
    EXPECT_EQ(q.sqlLine(1), QStringLiteral("where s.godina between :Godina - 1 and :godina"));
    q.setSqlLine(1, QStringLiteral("where s.godina = :Godina"));   // closes the open query
    EXPECT_FALSE(q.active());
    // A leading colon and another letter case still name the same parameter. The 2024 set above is
    // replaced, so the reopened query finds E3 alone.
    q.setParam(QStringLiteral(":godina"), 2025);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E3"}));
    q.close();
    q.clearParams();
    EXPECT_THROW(q.open(), EngineError);   // no value for :Godina
    // An open that throws must leave the query closed, not half open.
    EXPECT_FALSE(q.active());
    // a read-only query refuses edits
    q.setParam(QStringLiteral("Godina"), 2025);
    q.open();
    // Nothing called setRequestLive on this query, which is what makes it read-only.
    EXPECT_THROW(q.edit(), EngineError);
}

TEST_F(DbTest, AggregatesCarryTheNamesReadersUse)
{
    addRow("E1", "Antic", {}, 2024, {}, 10.25);
    addRow("E2", "Bozic", {}, 2024, {}, 5.5);
    Query q(db.get());
    // The text is given as one string with a line break in it, and the first alias holds spaces,
    // so it has to be quoted in the SQL.
    q.setSqlText(QStringLiteral("select sum(s.Iznos) as \"SUM OF Iznos\", count(*) as Broj\nfrom Zaposleni s"));
    q.open();
    // The field is found although its case differs from the alias. Currency's raw value counts
    // ten-thousandths: 10.25 + 5.5 = 15.75, which is 157500 raw.
    EXPECT_EQ(q[QStringLiteral("sum of iznos")].asCurrency(), core::Currency::fromRaw(157500));
    EXPECT_EQ(q[QStringLiteral("Broj")].asInteger(), 2);
}

TEST_F(DbTest, LiveQueryWritesRowsBackToItsTable)
{
    addRow("E1", "Antic", {}, 2024);
    addRow("E2", "Bozic", {}, 2023);
    Query q(db.get());
    // Asking for a live result has to come before open; without it edit() throws, as the first
    // test shows.
    q.setRequestLive(true);
    q.setSql({QStringLiteral("select * from Zaposleni fg"), QStringLiteral("where fg.godina = :g")});
    q.setParam(QStringLiteral("g"), 2024);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // Whatever the live query uses to find its row again must not appear among the fields a reader
    // sees.
    EXPECT_EQ(q.findField(QStringLiteral("__rowid")), nullptr);
    q.edit();
    q[QStringLiteral("Prezime")] = QStringLiteral("Antić");
    q.post();
    // Read through the database and not through q, so this proves that the post reached the table
    // and not just the row buffer.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Prezime FROM Zaposleni WHERE Sifra='E1'")).toString(), QStringLiteral("Antić"));
    q.append();
    q[QStringLiteral("Sifra")] = QStringLiteral("E3");
    // The new row is given the year the query filters on, so that it belongs to the result as well
    // as to the table.
    q[QStringLiteral("godina")] = 2024;
    q.post();
    // E1 and the new E3 are shown; E2 of 2023 is in the table but outside the filter.
    EXPECT_EQ(q.recordCount(), 2);
    // Record was not assigned. The table numbers its rows itself, E1 and E2 took 1 and 2, and the
    // number given to the new row is visible straight after the post.
    EXPECT_EQ(q[QStringLiteral("Record")].asInteger(), 3);
    q.first();
    q.deleteRecord();
    // The first row of the result is E1. Deleting it leaves E2, which the query never showed, and
    // E3.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 2);
}

TEST_F(DbTest, QueryParametersFromAMasterSource)
{
    addRow("E1", "Antic", {}, 2024);
    addRow("E2", "Bozic", {}, 2023);
    Table master(db.get(), QStringLiteral("Zaposleni"));
    DataSource ms(&master);
    Query q(db.get());
    q.setSqlText(QStringLiteral("select Prezime from Zaposleni where Sifra = :Sifra"));
    // No setParam is called here: :Sifra takes its value from the field of the same name in the
    // master's current row.
    q.setDataSource(&ms);
    master.open();
    q.open();
    EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("Antic"));
    // Moving the master is enough to make the query show the row for E2; the query is not reopened
    // or refreshed by hand.
    master.next();
    EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("Bozic"));
}

TEST_F(DbTest, HelperFunctionsFoldSerbianLettersAndReadDateParts)
{
    // SQLite's built-in lower() folds ASCII letters only by default, so the Serbian letters need a
    // function of their own.
    EXPECT_EQ(db->scalar(QStringLiteral("select sr_lower('ČĆŠŽĐ Abc')")).toString(), QStringLiteral("čćšžđ abc"));
    // ASCII alone (the letters' neighbours kept), a number, an empty text
    EXPECT_EQ(db->scalar(QStringLiteral("select sr_lower('Stalno ZAPOSLEN @[`{ 09')")).toString(), QStringLiteral("stalno zaposlen @[`{ 09"));
    // A number is turned into its text, and an empty text stays empty instead of becoming null. A
    // null on either side of || would make the whole result null and lose the '12.5|'.
    EXPECT_EQ(db->scalar(QStringLiteral("select sr_lower(12.5) || '|' || sr_lower('')")).toString(), QStringLiteral("12.5|"));
    EXPECT_EQ(db->scalar(QStringLiteral("select sr_upper('čćšžđ')")).toString(), QStringLiteral("ČĆŠŽĐ"));
    // The three parts are packed into one number so that a mix-up of any two shows: 2024 * 10000 +
    // 3 * 100 + 5 = 20240305.
    EXPECT_EQ(db->scalar(QStringLiteral("select year('2024-03-05') * 10000 + month('2024-03-05') * 100 + day('2024-03-05')")).toInt(), 20240305);
    // Null goes in and null comes out, not year 0.
    EXPECT_TRUE(db->scalar(QStringLiteral("select year(null)")).isNull());
    // LIKE compares letter case, as the original engine did; division by zero is null
    EXPECT_EQ(db->scalar(QStringLiteral("select 'Xab' like 'X%'")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select 'xab' like 'X%'")).toInt(), 0);
    EXPECT_TRUE(db->scalar(QStringLiteral("select 5 / 0")).isNull());
    // a prefix pattern whose %, _ and \ are letters
    const auto begins = [this](const char* text, const char* prefix) {
        // likePrefix escapes with a backslash, so the statement must name the same character in
        // its escape clause; the doubled backslash in the C++ literal is a single one in the SQL.
        return db->scalar(QStringLiteral("select :t like :p escape '\\'"),
                          {{QStringLiteral("t"), QString::fromUtf8(text)}, {QStringLiteral("p"), likePrefix(QString::fromUtf8(prefix))}})
            .toInt();
    };
    EXPECT_EQ(begins("50% popusta", "50%"), 1);
    // Were % still a wildcard, the pattern would match everything beginning with 50, and 500
    // dinara would count as a hit.
    EXPECT_EQ(begins("500 dinara", "50%"), 0);
    EXPECT_EQ(begins("A_B", "A_"), 1);
    // An unescaped _ would stand for any one character and let the x through.
    EXPECT_EQ(begins("AxB", "A_"), 0);
    EXPECT_EQ(begins("C:\\x", "C:\\"), 1);
    // An empty prefix matches every text, so a search box left blank filters nothing out.
    EXPECT_EQ(begins("Ana", ""), 1);
}

TEST_F(DbTest, NextKeyIsMaxPlusOne)
{
    // The maximum over an empty table is null, and the key then starts at 1.
    EXPECT_EQ(db->nextKey(QStringLiteral("Zaposleni"), QStringLiteral("godina")), 1);
    addRow("E1", "A", {}, 41);
    addRow("E2", "B", {}, 7);
    // The highest value counts, not the last one added: max(41, 7) + 1 = 42.
    EXPECT_EQ(db->nextKey(QStringLiteral("Zaposleni"), QStringLiteral("godina")), 42);
    // The extra clause refers to the table by the alias T. It narrows the rows before the maximum
    // is taken, so E2 alone gives 7 + 1 = 8.
    EXPECT_EQ(db->nextKey(QStringLiteral("Zaposleni"), QStringLiteral("godina"), QStringLiteral("where T.Sifra = :s"),
                          {{QStringLiteral("s"), QStringLiteral("E2")}}), 8);
    // A clause that matches no row behaves like an empty table and gives 1.
    EXPECT_EQ(db->nextKey(QStringLiteral("Zaposleni"), QStringLiteral("godina"), QStringLiteral("where T.Sifra = :s"),
                          {{QStringLiteral("s"), QStringLiteral("none")}}), 1);
    EXPECT_THROW(db->nextKey(QStringLiteral("Nema"), QStringLiteral("x")), EngineError);
}

TEST_F(DbTest, TransactionsRollBackOnFailure)
{
    // The exception has to leave the lambda for the rollback to happen, and inTransaction passes
    // it on to the caller with its type kept.
    EXPECT_THROW(inTransaction(*db, [&] {
        addRow("E1", "A");
        addRow("E2", "B");
        addRow("E1", "duplicate");   // key violation
    }), KeyViolation);
    // E1 and E2 were inserted without error before the violation, so a count of 0 shows that the
    // whole block was undone and not just the failing statement.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 0);
    EXPECT_FALSE(db->inTransaction());
    {
        // A Transaction that reaches the end of its scope without commit() rolls back. The inner
        // one does so here, while the outer one commits.
        Transaction outer(*db);
        addRow("E1", "A");
        {
            Transaction inner(*db);   // a savepoint
            addRow("E2", "B");
        }                             // rolled back alone
        outer.commit();
    }
    // E1 from the outer level survives and E2 from the savepoint does not.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 1);
    // a dataset that posted inside a rolled-back transaction shows the true rows again
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    {
        // There is no commit() in this block on purpose: the rollback at its closing brace is what
        // the check after it relies on.
        Transaction tx(*db);
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("E9");
        t.post();
        // Inside the transaction the dataset shows E1 and its own new E9.
        EXPECT_EQ(t.recordCount(), 2);
    }
    // The table was not refreshed by hand, so it is the rollback that makes the open dataset drop
    // E9.
    EXPECT_EQ(t.recordCount(), 1);
}

// Gives each test a temporary folder of its own and one Session for the Databases it opens.
// Members are destroyed in reverse order, and the Databases are locals of the test body, so
// connections go first, then the session, and the folder is removed last.
class FolderTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    Session session{QStringLiteral("Radna")};
};

TEST_F(FolderTest, DatabasesByFolderReconnectAndUpgradeTheirSchema)
{
    const QString f1 = root.filePath(QStringLiteral("Firma1")), f2 = root.filePath(QStringLiteral("Firma2"));
    QDir().mkpath(f1);
    QDir().mkpath(f2);
    // the layout an older build made; the registry gets the newer one below
    const TableDef older = TableDef::named(QStringLiteral("Firmica")).autoInc().alpha(QStringLiteral("Naziv"), 20);
    Database firma(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
    firma.setFolder(root.filePath(QStringLiteral("Firma3")));
    // Create makes the database file but not the folder around it: a wrong path is reported by a
    // false return and lastError(), not by an exception, and no stray folder appears.
    EXPECT_FALSE(firma.connect(OpenMode::Create));   // no such folder
    EXPECT_FALSE(firma.lastError().isEmpty());
    firma.setFolder(f1);
    ASSERT_TRUE(firma.connect(OpenMode::Create));
    EXPECT_TRUE(QFile::exists(f1 + QStringLiteral("/") + Database::fileName()));
    firma.ensureTable(older);
    // The row goes in before the newer layout is declared, so the upgrade below has existing data
    // to keep.
    firma.exec(QStringLiteral("INSERT INTO Firmica (Naziv) VALUES ('prva')"));
    Table t(&firma, QStringLiteral("firmica"));
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    // reconnecting to another folder closes the datasets; they reopen on the new data
    firma.setFolder(f2);
    // Already setFolder closes the datasets, before the next connect. A dataset left open would go
    // on showing rows of the folder just left.
    EXPECT_FALSE(t.active());
    ASSERT_TRUE(firma.connect(OpenMode::Create));
    firma.ensureTable(older);
    t.open();
    // Each folder holds its own file, so the same Table object now finds the empty Firmica of the
    // second folder.
    EXPECT_EQ(t.recordCount(), 0);
    t.close();
    firma.disconnect();
    // a newer declaration adds its column and index to existing data
    registerTable(DatabaseKind::Firma, TableDef::named(QStringLiteral("Firmica")).autoInc().alpha(QStringLiteral("Naziv"), 20)
                                           .integer(QStringLiteral("Broj")).index(QStringLiteral("BR"), {QStringLiteral("Broj")}));
    // The registration above has to come before this connect, because connecting is when declared
    // tables are compared with the file.
    firma.setFolder(f1);
    // Called without Create, since this folder's file was made earlier in the test.
    ASSERT_TRUE(firma.connect());
    EXPECT_TRUE(firma.columnNames(QStringLiteral("Firmica")).contains(QStringLiteral("Broj")));
    // The index is named as in its declaration. The table name that is prefixed to it in the file
    // is not part of it.
    t.setIndexName(QStringLiteral("BR"));
    t.open();
    EXPECT_EQ(t[QStringLiteral("Naziv")].asString(), QStringLiteral("prva"));
    // The old row receives the added column without a value, so it reads as null and not as 0.
    EXPECT_TRUE(t[QStringLiteral("Broj")].isNull());
}

// A file made by an older build: its text column is narrower than the
// declaration, and its rows break a unique index declared since.
TEST_F(FolderTest, AnUpgradeWidensColumnsAndOpensOverRowsThatBreakANewUniqueIndex)
{
    const QString firm = root.filePath(QStringLiteral("Firma1"));
    QDir().mkpath(firm);
    // The width is a parameter so that the old, the new and the later narrow declaration differ in
    // nothing else.
    const auto layout = [](int nazivWidth) {
        return TableDef::named(QStringLiteral("Nadogradnja"))
            .autoInc()
            .alpha(QStringLiteral("Naziv"), nazivWidth)
            .alpha(QStringLiteral("Sifra"), 5)
            .alpha(QStringLiteral("Grupa"), 5)
            .primaryKey({QStringLiteral("Record")})
            .index(QStringLiteral("NZ"), {QStringLiteral("Naziv")});
    };
    {
        Database old(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
        old.setFolder(firm);
        // With the schema left out of connect, the file holds just what the statements below put
        // into it, and it can pass for an older one.
        old.setApplySchemaOnConnect(false);
        ASSERT_TRUE(old.connect(OpenMode::Create));
        old.ensureTable(layout(10));
        old.exec(QStringLiteral("CREATE INDEX \"own index\" ON Nadogradnja (Grupa)"));   // the file's own
        // The codes are picked for the unique index declared later: A and a collide only when case
        // is ignored, B occurs three times, C once. The two null codes do not collide, since
        // SQLite treats nulls in a unique index as distinct.
        const char* rows[][3] = {{"Prvi", "A", "g1"}, {"Drugi", "a", "g1"}, {"Treci", "B", "g2"},
                                 {"Cetvrti", "B", "g2"}, {"Peti", "B", "g2"}, {"Sesti", nullptr, "g3"},
                                 {"Sedmi", nullptr, "g3"}, {"Osmi", "C", nullptr}, {"Deveti", "D", nullptr}};
        // A null pointer in the table becomes an empty QVariant, which is bound as SQL null and
        // not as an empty text.
        for (const auto& r : rows)
            old.exec(QStringLiteral("INSERT INTO Nadogradnja (Naziv, Sifra, Grupa) VALUES (:n, :s, :g)"),
                     {{QStringLiteral("n"), QString::fromLatin1(r[0])},
                      {QStringLiteral("s"), r[1] ? QVariant(QString::fromLatin1(r[1])) : QVariant()},
                      {QStringLiteral("g"), r[2] ? QVariant(QString::fromLatin1(r[2])) : QVariant()}});
        old.exec(QStringLiteral("DELETE FROM Nadogradnja WHERE Naziv = 'Deveti'"));   // its number stays taken
    }
    // the new declaration: Naziv widened, a unique code (case-insensitive) and
    // a unique pair that the rows keep
    registerTable(DatabaseKind::Firma, TableDef(layout(40))
                                           .index(QStringLiteral("SIF"), {QStringLiteral("Sifra")}, true)
                                           .collate(Collation::NoCase)
                                           .index(QStringLiteral("NG"), {QStringLiteral("Naziv"), QStringLiteral("Grupa")}, true));
    Database peer(QStringLiteral("Firma"), DatabaseKind::Firma, &session);   // another workstation, already in
    peer.setFolder(firm);
    // The peer must not upgrade the file itself; it stands for a connection that is open while
    // another one does.
    peer.setApplySchemaOnConnect(false);
    ASSERT_TRUE(peer.connect());
    // This read makes the peer load the table's old layout before the upgrade, so that the check
    // on its column width below means something.
    ASSERT_EQ(peer.scalar(QStringLiteral("SELECT count(*) FROM Nadogradnja")).toInt(), 8);
    Database f(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
    f.setFolder(firm);
    ASSERT_TRUE(f.connect()) << f.lastError().toStdString();
    // Widening changes a table that already has rows and indexes, so the whole file is checked for
    // damage afterwards.
    EXPECT_EQ(f.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Both connections have to see the new width. The peer read the old layout earlier and has to
    // notice by itself that it changed.
    for (Database* d : {&f, &peer})
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT type FROM pragma_table_info('Nadogradnja') WHERE name = 'Naziv'"))
                      .toString(),
                  QStringLiteral("VARCHAR(40)"));
    // One warning means that only SIF failed. NG could be made, because all the Naziv values
    // differ and so every pair does too. Duplicates do not stop the connect.
    ASSERT_EQ(f.schemaWarnings().size(), 1) << f.schemaWarnings().join(QLatin1Char('\n')).toStdString();
    const QString warning = f.schemaWarnings().first();
    // The warning names the index, the table and each repeated value with its row count: A and a
    // count together as 2 rows, B as 3.
    for (const char* part : {"SIF", "Nadogradnja", "'A' (2 rows)", "'B' (3 rows)"})
        EXPECT_TRUE(warning.contains(QLatin1String(part))) << part << ": " << warning.toStdString();
    // C occurs once, so it is not a reason for the failure and must not be listed as one.
    EXPECT_FALSE(warning.contains(QLatin1String("'C'"))) << warning.toStdString();
    const auto indexes = [&f] {
        QStringList out;
        for (const Row& r : f.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                    "AND tbl_name = 'Nadogradnja' ORDER BY name")))
            out << r.value(0).toString();
        return out;
    };
    // Declared indexes are stored as table name, dollar sign, index name. SIF is absent because
    // its rows break it, and the index that no declaration knows outlived the upgrade.
    EXPECT_EQ(indexes(), (QStringList{QStringLiteral("Nadogradnja$NG"), QStringLiteral("Nadogradnja$NZ"),
                                      QStringLiteral("own index")}));

    // the rows, their numbers and the next number are those of the file
    Table t(&f, QStringLiteral("Nadogradnja"));
    t.open();
    EXPECT_EQ(t.recordCount(), 8);
    t.last();
    // Eight rows remain and the last is number 8, so the rows kept their numbers through the
    // upgrade.
    EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), 8);
    EXPECT_EQ(t[QStringLiteral("Naziv")].asString(), QStringLiteral("Osmi"));
    // 31 characters long: too long for the old width of 10, within the new width of 40.
    const QString longName = QStringLiteral("Naziv od tridesetak znakova ČĆŽ");
    t.append();
    t[QStringLiteral("Naziv")] = longName;
    t[QStringLiteral("Sifra")] = QStringLiteral("E");
    t.post();
    // The number is 10 and not 9: the deleted Deveti had taken 9, and a number once given is not
    // used again. This holds only if the upgrade carries the table's counter over along with its
    // rows.
    EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), 10);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT Naziv FROM Nadogradnja WHERE Record = 10")).toString(), longName);
    t.close();

    // an older build's narrower declaration leaves the width as it is
    f.ensureTable(layout(10));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT type FROM pragma_table_info('Nadogradnja') WHERE name = 'Naziv'")).toString(),
              QStringLiteral("VARCHAR(40)"));
    // the index is tried on every connect; once the rows keep it, it is made
    f.exec(QStringLiteral("UPDATE Nadogradnja SET Sifra = Naziv WHERE Sifra IN ('a', 'B')"));
    f.disconnect();
    ASSERT_TRUE(f.connect());
    // The warnings belong to the latest connect, so the one about SIF is gone once the index can
    // be made.
    EXPECT_TRUE(f.schemaWarnings().isEmpty()) << f.schemaWarnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(indexes().contains(QStringLiteral("Nadogradnja$SIF")));
    // The code E was posted above, and the index ignores case, so e is a duplicate of it.
    EXPECT_THROW(f.exec(QStringLiteral("INSERT INTO Nadogradnja (Sifra) VALUES ('e')")), KeyViolation);
}

TEST_F(FolderTest, ProtectedSessionNeedsItsPassword)
{
    Session sifrirana(QStringLiteral("Sifrirana"));
    Database rootDb(QStringLiteral("Root"), DatabaseKind::Root, &sifrirana);
    // With this set, connect refuses as long as the session has no password, even when it would
    // create a new file.
    rootDb.setRequirePassword(true);
    rootDb.setFolder(root.path());
    EXPECT_FALSE(rootDb.connect(OpenMode::Create));
    EXPECT_FALSE(rootDb.lastError().contains(QLatin1String("secret")));
    // The password is given to the session, not to the Database, so the same rootDb object can
    // simply try again.
    sifrirana.setPassword(QStringLiteral("secret"));
    EXPECT_TRUE(rootDb.connect(OpenMode::Create));
}

TEST_F(FolderTest, AttachesAnotherFolderByAPathWrittenInOtherCase)
{
    const QString year = root.filePath(QStringLiteral("Firma1/godina2023NK"));
    const QString firm = root.filePath(QStringLiteral("Firma1"));
    QDir().mkpath(year);
    Database prev(QStringLiteral("Prethodna"), DatabaseKind::Godina, &session);
    prev.setFolder(year);
    ASSERT_TRUE(prev.connect(OpenMode::Create));
    // Made by plain SQL without any declaration: attaching and the datasets below have to work
    // from what the file itself holds.
    prev.exec(QStringLiteral("CREATE TABLE temglava (Record INTEGER PRIMARY KEY, Vrsta VARCHAR(50))"));
    prev.exec(QStringLiteral("INSERT INTO temglava (Vrsta) VALUES ('pocetno')"));
    prev.disconnect();
    Database firma(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
    firma.setFolder(firm);
    ASSERT_TRUE(firma.connect(OpenMode::Create));
    // The path uses backslashes and other letter case than the folders on disk. Both have to be
    // resolved, because file names on Linux are case-sensitive.
    firma.attach(QStringLiteral("prev"), root.path() + QStringLiteral("\\FIRMA1\\Godina2023nk"));
    EXPECT_EQ(firma.scalar(QStringLiteral("select p.Vrsta from prev.temglava p")).toString(), QStringLiteral("pocetno"));
    // The name may carry the alias, and the table part is compared without case.
    EXPECT_TRUE(firma.tableExists(QStringLiteral("prev.TEMGLAVA")));
    Query q(&firma);
    q.setSqlText(QStringLiteral("select * from prev.temglava"));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.close();
    // Editing through the alias must write to the attached file and not look for a temglava in the
    // firm's own one.
    Table prevHeads(&firma, QStringLiteral("PREV.temglava"));   // a table dataset on the attached folder
    prevHeads.open();
    prevHeads.edit();
    prevHeads[QStringLiteral("Vrsta")] = QStringLiteral("izmenjeno");
    prevHeads.post();
    EXPECT_EQ(firma.scalar(QStringLiteral("select Vrsta from prev.temglava")).toString(), QStringLiteral("izmenjeno"));
    // Closed before the detach, so that no dataset still refers to the alias.
    prevHeads.close();
    firma.detach(QStringLiteral("prev"));
    EXPECT_THROW(firma.scalar(QStringLiteral("select count(*) from prev.temglava")), EngineError);
    // Attaching a folder that does not exist is an error. SQLite by itself would try to create an
    // empty database at an unknown path.
    EXPECT_THROW(firma.attach(QStringLiteral("x"), root.filePath(QStringLiteral("nema"))), EngineError);
}

TEST_F(FolderTest, SavedQueriesOfTheYearFolderBecomeViews)
{
    Database godina(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
    godina.setFolder(root.path());
    ASSERT_TRUE(godina.connect(OpenMode::Create));
    godina.exec(QStringLiteral("CREATE TABLE stavke (Konto VARCHAR(10), Dug CURRENCY)"));
    godina.exec(QStringLiteral("INSERT INTO stavke VALUES ('2020', 5), ('2020', 7), ('4350', 1)"));
    QFile f(root.filePath(QStringLiteral("otvStavkeKup2.sql")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file spans several lines and ends in a semicolon, both of which have to be accepted when
    // the text becomes the body of a view.
    f.write("select Konto, sum(Dug) as Dug\nfrom stavke\ngroup by Konto;\n");
    f.close();
    // The view takes the file's name without its extension.
    EXPECT_EQ(godina.createViewsFromFolder(), QStringList{QStringLiteral("otvStavkeKup2")});
    Table v(&godina, QStringLiteral("OTVSTAVKEKUP2"));
    v.open();
    // Three rows with two different Konto values give two groups. The first, 2020, adds up to 5 +
    // 7 = 12.
    EXPECT_EQ(v.recordCount(), 2);
    EXPECT_DOUBLE_EQ(v[QStringLiteral("Dug")].asFloat(), 12.0);

    // A link out of the folder, a pipe and a huge file (sparse) are refused unread.
    QTemporaryDir elsewhere;
    QFile out(elsewhere.filePath(QStringLiteral("tudji.sql")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("select Konto from stavke\n");
    out.close();
    ASSERT_TRUE(QFile::link(out.fileName(), root.filePath(QStringLiteral("veza.sql"))));
    // Opening a pipe that has no writer blocks, so a check made only after opening would hang the
    // test here instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(root.filePath(QStringLiteral("cev.sql"))).constData(), 0600), 0);
    QFile huge(root.filePath(QStringLiteral("veliki.sql")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("select 1 ");
    // The size is written as qint64 because 2 << 30 does not fit an int. Resizing reserves 2 GiB
    // in name only, so the disk is not filled.
    ASSERT_TRUE(huge.resize(qint64(2) << 30));
    huge.close();
    for (const char* name : {"veza.sql", "cev.sql", "veliki.sql"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(godina.createViewFromFile(root.filePath(QString::fromLatin1(name))), EngineError);
        // The part before the dot is the name the view would have had; a refused file must not
        // leave one behind.
        EXPECT_FALSE(godina.tableExists(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    // a link within the folder is the folder's own query
    ASSERT_TRUE(QFile::link(f.fileName(), root.filePath(QStringLiteral("isto.sql"))));
    // What counts is where the link leads, not that it is a link. The view still takes the link's
    // name and not that of its target.
    EXPECT_EQ(godina.createViewFromFile(root.filePath(QStringLiteral("isto.sql"))), QStringLiteral("isto"));
}

// A link put in the place of a saved file between its check and its opening
// is not followed: while the folder's file and a link out of the folder take
// its place in turn, a read gives the folder's file or a refusal, never the
// file outside.
TEST(SavedQueryFile, ALinkSwappedInWhileTheFileIsReadIsNotFollowed)
{
    QTemporaryDir inside, outside;
    // ASSERT_TRUE can be used here because the lambda returns nothing; a failure ends the lambda
    // and is recorded for the test.
    const auto write = [](const QString& path, const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The two texts differ so that the reader can tell by content which file it was given.
    write(outside.filePath(QStringLiteral("tudji.sql")), "select 2");
    write(inside.filePath(QStringLiteral("pravi")), "select 1");
    const QString saved = inside.filePath(QStringLiteral("upit.sql"));
    write(saved, "select 1");
    // Atomic because the main thread sets it while the swapper reads it.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const QByteArray in = QFile::encodeName(inside.path()), name = QFile::encodeName(saved),
                         target = QFile::encodeName(outside.filePath(QStringLiteral("tudji.sql")));
        const QByteArray link = in + "/veza", copy = in + "/kopija", file = in + "/pravi";
        // rename replaces its target in one step, so the saved name is always present, as a
        // symbolic link out of the folder or as a hard link to the folder's file. Each link is
        // first made under another name, because neither symlink nor link replaces an existing
        // file.
        while (!stop) {
            ::symlink(target.constData(), link.constData());
            ::rename(link.constData(), name.constData());
            ::link(file.constData(), copy.constData());
            ::rename(copy.constData(), name.constData());
        }
    });
    // Any text other than the folder's own counts as read from outside, so a mixed or cut-off read
    // would fail the test too. Refusals are counted in neither.
    int outsideRead = 0, read = 0;
    for (int i = 0; i < 5000; ++i) {
        try {
            const QString text = db::readSavedQuery(saved, saved);
            (text == QLatin1String("select 1") ? read : outsideRead) += 1;
        } catch (const EngineError&) {
        }
    }
    // Has to be set before join, which would otherwise wait forever.
    stop = true;
    swapper.join();
    EXPECT_EQ(outsideRead, 0);
    // Without this, a reader that refused every time would pass.
    EXPECT_GT(read, 0);
}

TEST_F(DbTest, LookupFieldsIntoAGroupedQuery)
{
    db->ensureTable(TableDef::named(QStringLiteral("finstavke")).autoInc().integer(QStringLiteral("RecGla"))
                        .money(QStringLiteral("Dug")).index(QStringLiteral("RG"), {QStringLiteral("RecGla")}));
    // RecGla 1 has two amounts that must be added, RecGla 2 has one, and 3 has none: the three
    // cases checked at the end.
    db->exec(QStringLiteral("INSERT INTO finstavke (RecGla, Dug) VALUES (1, 10.5), (1, 2.25), (2, 7)"));
    addRow("E1", "A");
    addRow("E2", "B");
    addRow("E3", "C");
    Query finSql(db.get());
    finSql.setSqlText(QStringLiteral("select s.RecGla, sum(s.Dug) as Dug from finstavke s group by s.RecGla"));
    // The source of the lookup is opened before the table that looks into it.
    finSql.open();
    Table t(db.get(), QStringLiteral("Zaposleni"));
    // For each row of t, its Record is looked up in the query's RecGla and the Dug found there
    // becomes PromDug. The grouped query holds one row for each RecGla, so the match is
    // unambiguous.
    t.addLookup(QStringLiteral("PromDug"), FieldType::Money, 0, &finSql, QStringLiteral("Record"),
                QStringLiteral("RecGla"), QStringLiteral("Dug"));
    t.open();
    const int f = t[QStringLiteral("PromDug")].index();
    // 10.5 + 2.25 = 12.75, which is 127500 raw.
    EXPECT_EQ(t[QStringLiteral("PromDug")].asCurrency(), core::Currency::fromRaw(127500));
    // rowValue counts rows from 0 and reads them without moving the cursor: row 1 is E2 with
    // Record 2.
    EXPECT_DOUBLE_EQ(t.rowValue(1, f).toDouble(), 7.0);
    // No match gives null, so a row without entries can be told from one whose entries add up to
    // 0.
    EXPECT_TRUE(t.rowValue(2, f).isNull());
}

TEST_F(DbTest, RefreshRunsTheQueryWithItsCurrentParametersAndOneStatementRunsAtATime)
{
    addRow("E1", "Antic", {}, 2023);
    addRow("E2", "Bozic", {}, 2024);
    Query q(db.get());
    q.setSqlText(QStringLiteral("select Sifra from Zaposleni where godina = :g"));
    q.setParam(QStringLiteral("g"), 2023);
    q.open();
    EXPECT_EQ(q[QStringLiteral("Sifra")].asString(), QStringLiteral("E1"));
    q.setParam(QStringLiteral("g"), 2024);
    // The refresh has to run the statement again with the new value; repeating it with the value
    // used at open would still show E1.
    q.refresh();
    EXPECT_EQ(q[QStringLiteral("Sifra")].asString(), QStringLiteral("E2"));
    // The whole text is refused, not just its second half: the count below still finds both rows,
    // so the first delete did not run either.
    EXPECT_THROW(db->exec(QStringLiteral("delete from Zaposleni; delete from Staz")), EngineError);
    // A single statement with a closing semicolon is still one statement.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Zaposleni;")).toInt(), 2);
}

TEST_F(FolderTest, TablesCopyBetweenFoldersAndACopyOfTheFileIsConsistent)
{
    const QString tpl = root.filePath(QStringLiteral("PraznaFirma/Konta/budzet")), firm = root.filePath(QStringLiteral("Firma1"));
    QDir().mkpath(tpl);
    QDir().mkpath(firm);
    {
        // The block ends the template's connection before the firm copies from its folder.
        Database t(QStringLiteral("Sablon"), DatabaseKind::Firma, &session);
        t.setFolder(tpl);
        ASSERT_TRUE(t.connect(OpenMode::Create));
        t.ensureTable(TableDef::named(QStringLiteral("Konta")).autoInc().alpha(QStringLiteral("Konto"), 10)
                          .index(QStringLiteral("K"), {QStringLiteral("Konto")}, true));
        t.exec(QStringLiteral("INSERT INTO Konta (Konto) VALUES ('4111'), ('4112')"));
    }
    Database f(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
    f.setFolder(firm);
    ASSERT_TRUE(f.connect(OpenMode::Create));
    // The firm already has a konta with another layout and a row of its own. The copy has to
    // replace it whole, not add to it.
    f.exec(QStringLiteral("CREATE TABLE konta (Konto TEXT)"));
    f.exec(QStringLiteral("INSERT INTO konta VALUES ('stari')"));
    // The folder is found whatever the case of its path, and the table name may carry a .DB
    // ending, which is not part of the name in the file.
    f.copyTableFrom(root.path() + QStringLiteral("/praznafirma/KONTA/Budzet"), QStringLiteral("Konta.DB"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT group_concat(Konto) FROM Konta")).toString(), QStringLiteral("4111,4112"));
    EXPECT_THROW(f.exec(QStringLiteral("INSERT INTO Konta (Konto) VALUES ('4111')")), KeyViolation);   // its index came along
    // The other folder is reachable only while the copy runs; no alias may remain on the
    // connection.
    EXPECT_TRUE(f.attachedAliases().isEmpty());
    EXPECT_THROW(f.copyTableFrom(tpl, QStringLiteral("Nema")), EngineError);

    const QString copy = root.filePath(QStringLiteral("copy.sqlite"));
    f.saveCopyTo(copy);
    EXPECT_TRUE(QFile::exists(copy));
    // An existing file is not overwritten, not even by the same database.
    EXPECT_THROW(f.saveCopyTo(copy), EngineError);
}

TEST_F(FolderTest, ACopyOfADatabaseFileTakesOnlyCommittedRowsAndLeavesTheFileAlone)
{
    const QString firm = root.filePath(QStringLiteral("Firma1"));
    QDir().mkpath(firm);
    Database f(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
    f.setFolder(firm);
    ASSERT_TRUE(f.connect(OpenMode::Create));
    f.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    f.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    // The file's bytes are taken after the last commit and before the open transaction, as the
    // state that copying must leave unchanged.
    const QByteArray before = [&] { QFile in(f.filePath()); in.open(QIODevice::ReadOnly); return in.readAll(); }();

    // Another writer's open transaction is not in the copy; the copy waits for nothing.
    f.beginTransaction();
    // Left uncommitted while the copy is made. A copy that included this row, or that waited for
    // the writer in this same thread, would fail here.
    f.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    const QString copy = root.filePath(QStringLiteral("copy.sqlite"));
    // Works from paths alone and needs no connected Database, which is why it can meet a file that
    // someone else is writing to.
    Database::saveCopyOfFile(f.filePath(), copy);
    f.rollback();
    {
        QFile in(f.filePath());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before);
    }
    QDir().mkpath(root.filePath(QStringLiteral("c")));
    // A Database is opened by folder and expects its file under a fixed name, so the copy is moved
    // into a folder under that name before it is read.
    QFile::rename(copy, root.filePath(QStringLiteral("c/rulendo.sqlite")));
    Database c(QStringLiteral("Copy"), DatabaseKind::Firma, &session);
    c.setFolder(root.filePath(QStringLiteral("c")));
    ASSERT_TRUE(c.connect(OpenMode::Create));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT group_concat(x) FROM t")).toString(), QStringLiteral("1"));

    EXPECT_THROW(Database::saveCopyOfFile(root.filePath(QStringLiteral("nema/rulendo.sqlite")), copy), EngineError);
    // The copy was moved away above, so this shows that the failed call left no empty target
    // behind.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_THROW(Database::saveCopyOfFile(f.filePath(), c.filePath()), EngineError);   // never over a file

    // A symbolic link put in a database's place is neither copied nor held,
    // wherever it points.
    const QString link = root.filePath(QStringLiteral("link.sqlite"));
    ASSERT_TRUE(QFile::link(f.filePath(), link));
    EXPECT_THROW(Database::saveCopyOfFile(link, copy), EngineError);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_THROW(HeldFile{link}, EngineError);
    // The same file under its own name can be held, even while f is connected to it.
    EXPECT_NO_THROW(HeldFile{f.filePath()});
}

TEST_F(FolderTest, ADatabaseConnectedWithoutItsSchemaKeepsTheFileAsItIs)
{
    const QString firm = root.filePath(QStringLiteral("Firma1"));
    QDir().mkpath(firm);
    // Registered for the kind of both Databases below, so only the schema setting decides whether
    // the table is made.
    registerTable(DatabaseKind::Firma, TableDef::named(QStringLiteral("DeclaredForFirms")).alpha(QStringLiteral("a"), 5));
    {
        Database plain(QStringLiteral("DirektBaza"), DatabaseKind::Firma, &session);
        plain.setFolder(firm);
        plain.setApplySchemaOnConnect(false);
        ASSERT_TRUE(plain.connect(OpenMode::Create));
        plain.exec(QStringLiteral("CREATE TABLE own (x INTEGER)"));
        // Just the table made by hand is there; with the setting off, connect adds none of the
        // declared ones.
        EXPECT_EQ(plain.tableNames(), QStringList{QStringLiteral("own")});
    }
    Database f(QStringLiteral("Firma"), DatabaseKind::Firma, &session);
    f.setFolder(firm);
    ASSERT_TRUE(f.connect(OpenMode::Create));
    // The same file opened with the default setting does receive the declared table.
    EXPECT_TRUE(f.tableExists(QStringLiteral("DeclaredForFirms")));
}

TEST_F(DbTest, AnExpressionColumnKeepsTheTypeItsFieldDeclares)
{
    // The column of an expression has no declared type: a field declared as money shows
    // money, right-aligned with two decimals in a grid (not a number read from the values).
    addRow("E1", "Antic", {}, 2024, {}, 10);
    addRow("E2", "Bozic", {}, 2024, {}, -20);
    Query q(db.get());
    q.setSqlText(QStringLiteral("select s.godina, money_sum(s.Iznos) as sumDug, count(*) as Broj, max(s.Sifra) as Zadnja\n"
                                "from Zaposleni s group by s.godina"));
    // Fields added before open fix their types; columns without a given type are settled when the
    // query opens.
    q.addField(QStringLiteral("godina"), FieldType::Long);
    q.addField(QStringLiteral("sumDug"), FieldType::Money);
    q.addField(QStringLiteral("Broj"));   // no type given: settled from the values, as before
    q.open();
    EXPECT_EQ(q[QStringLiteral("sumDug")].dataType(), FieldType::Money);
    // 10 - 20 = -10, which is -100000 raw.
    EXPECT_EQ(q[QStringLiteral("sumDug")].asCurrency(), core::Currency::fromRaw(-100000));
    EXPECT_EQ(q[QStringLiteral("Broj")].dataType(), FieldType::Long);
    // No field was added for Zadnja. It gets one all the same, typed by the text it holds.
    EXPECT_EQ(q[QStringLiteral("Zadnja")].dataType(), FieldType::Alpha);
    // Reopened with no rows at all, the declared type still holds.
    q.close();
    // The condition 0 holds for no row, so there is no group and no value to read a type from. The
    // added fields outlive both the close and the new text.
    q.setSqlText(QStringLiteral("select s.godina, money_sum(s.Iznos) as sumDug, count(*) as Broj from Zaposleni s "
                                "where 0 group by s.godina"));
    q.open();
    EXPECT_EQ(q[QStringLiteral("sumDug")].dataType(), FieldType::Money);
}

// A statement from a file runs only if it reads; one that never ends is stopped.
TEST_F(FolderTest, StatementsFromFilesOnlyReadAndAreStopped)
{
    Database godina(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
    godina.setFolder(root.path());
    ASSERT_TRUE(godina.connect(OpenMode::Create));
    godina.exec(QStringLiteral("CREATE TABLE stavke (Konto VARCHAR(10), Dug CURRENCY)"));
    godina.exec(QStringLiteral("INSERT INTO stavke VALUES ('2020', 5), ('4350', 1)"));
    QueryLimits limits;
    // The source is the name that refusals quote, so that a user can tell which file to look at.
    limits.source = QStringLiteral("upit.sql");
    EXPECT_EQ(godina.selectUntrusted(QStringLiteral("select count(*) from stavke where Konto = :k"),
                                     {{QStringLiteral("k"), QStringLiteral("2020")}}, limits).value(0).value(0).toInt(), 1);
    struct Case { const char* sql; const char* says; };
    // Each statement comes with a part of the message expected for it. The delete behind a with
    // clause shows that looking at the first word is not enough, and the select followed by a
    // delete that text after the first statement matters.
    const Case refused[] = {
        {"delete from stavke", "upis ili promenu"},
        {"with d as (select 1) delete from stavke", "upis ili promenu"},
        {"update stavke set Dug = 0", "upis ili promenu"},
        {"insert into stavke select * from stavke", "upis ili promenu"},
        {"attach database 'x.sqlite' as x", "ATTACH"},
        {"pragma writable_schema = 1", "PRAGMA"},
        {"create table t (a)", "upis ili promenu"},
        {"begin immediate", "transakcij"},
        {"select 1; delete from stavke", "nije ispravan"},
    };
    for (const Case& c : refused) {
        try {
            godina.selectUntrusted(QString::fromUtf8(c.sql), {}, limits);
            // Reached only when the statement was let through.
            ADD_FAILURE() << c.sql;
        } catch (const QueryRefused& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("upit.sql"))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.sql << ": " << e.what();
        }
    }
    EXPECT_EQ(godina.scalar(QStringLiteral("select count(*) from stavke")).toInt(), 2);
    // The refused begin must not have left a transaction open, nor the refused attach an alias.
    EXPECT_FALSE(godina.inTransaction());
    EXPECT_EQ(godina.attachedAliases(), QStringList());

    // A recursive query that never ends: stopped by the time limit, then by the user's Cancel.
    const QString runaway = QStringLiteral(
        "with recursive r(x) as (select 1 union all select x + 1 from r) select count(*) from r");
    limits.timeLimitMs = 300;
    try {
        godina.selectUntrusted(runaway, {}, limits);
        ADD_FAILURE() << "ran to its end";
    } catch (const QueryRefused& e) {
        // The limit is 300 ms, yet the message speaks of 1 s: a part of a second is not shown as
        // 0.
        EXPECT_TRUE(e.message().contains(QStringLiteral("duže od 1 s"))) << e.what();
    }
    int polls = 0;
    // Raised to a minute, so that the cancel comes first and the refusal can be told apart from
    // the one above.
    limits.timeLimitMs = 60000;
    // Answers false twice and true on the third call.
    limits.cancelled = [&polls] { return ++polls == 3; };
    try {
        godina.selectUntrusted(runaway, {}, limits);
        ADD_FAILURE() << "ran to its end";
    } catch (const QueryRefused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("na vaš zahtev"))) << e.what();
    }
    // Once the callback has said yes, it is not asked again.
    EXPECT_EQ(polls, 3);
    // One that returns rows without end is refused at its row limit, before memory runs out.
    limits.cancelled = {};
    limits.rowLimit = 1000;
    try {
        godina.selectUntrusted(QStringLiteral("with recursive r(x) as (select 1 union all select x + 1 from r) "
                                              "select x from r"),
                               {}, limits);
        ADD_FAILURE() << "ran to its end";
    } catch (const QueryRefused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("više od 1000 redova"))) << e.what();
    }
    // Exactly as many rows as the limit are allowed; only the row after it leads to a refusal.
    EXPECT_EQ(godina.selectUntrusted(QStringLiteral("with recursive r(x) as (select 1 union all select x + 1 from r "
                                                    "where x < 1000) select x from r"),
                                     {}, limits).size(), 1000);
    // The connection is itself again: ordinary statements write and run long.
    godina.exec(QStringLiteral("INSERT INTO stavke VALUES ('5000', 2)"));
    EXPECT_EQ(godina.scalar(QStringLiteral("with recursive r(x) as (select 1 union all select x + 1 from r "
                                           "where x < 200000) select count(*) from r")).toInt(), 200000);

    // A saved query file that writes becomes no view.
    QFile f(root.filePath(QStringLiteral("brisi.sql")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("delete from stavke;\n");
    f.close();
    EXPECT_THROW(godina.createViewFromFile(f.fileName()), QueryRefused);
    EXPECT_FALSE(godina.tableExists(QStringLiteral("brisi")));
    // Two rows from the start and the one inserted after the refusals; the delete from the file
    // took none.
    EXPECT_EQ(godina.scalar(QStringLiteral("select count(*) from stavke")).toInt(), 3);
}

// The same read row by row: the rows handed over one at a time count against
// the row limit, and a handler that fails leaves the connection unwatched.
TEST_F(FolderTest, StatementsFromFilesAreReadRowByRowWithinTheirLimits)
{
    Database godina(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
    godina.setFolder(root.path());
    ASSERT_TRUE(godina.connect(OpenMode::Create));
    QueryLimits limits;
    limits.source = QStringLiteral("upit.sql");
    limits.rowLimit = 100;
    // Gives the numbers 1 to n, one to a row, each with a text built from it, so the handler can
    // check that both values belong to the same row.
    const QString upTo = QStringLiteral("with recursive r(x) as (select 1 union all select x + 1 from r where x < :n) "
                                        "select x, 'red ' || x from r");
    qint64 sum = 0, seen = 0;
    godina.forEachUntrusted(upTo, {{QStringLiteral("n"), 100}}, limits, [&](const Row& r) {
        sum += r.at(0).toLongLong();
        ++seen;
        EXPECT_EQ(r.at(1).toString(), QStringLiteral("red %1").arg(r.at(0).toLongLong()));
    });
    EXPECT_EQ(seen, 100);
    // 1 + 2 + ... + 100 = 100 * 101 / 2 = 5050, so every row came once.
    EXPECT_EQ(sum, 5050);
    seen = 0;
    try {
        godina.forEachUntrusted(upTo, {{QStringLiteral("n"), 101}}, limits, [&](const Row&) { ++seen; });
        ADD_FAILURE() << "ran past its row limit";
    } catch (const QueryRefused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("više od 100 redova"))) << e.what();
    }
    // The handler had already seen 100 rows when the 101st was refused. A caller therefore has to
    // expect a partial walk and undo or drop what it gathered.
    EXPECT_EQ(seen, 100);
    EXPECT_THROW(godina.forEachUntrusted(QStringLiteral("delete from sqlite_master"), {}, limits, [](const Row&) {}),
                 QueryRefused);
    // A handler that throws: the error is the handler's, and the time limit
    // does not outlive the read (a long ordinary statement runs to its end).
    limits.timeLimitMs = 1;
    EXPECT_THROW(godina.forEachUntrusted(upTo, {{QStringLiteral("n"), 5}}, limits,
                                         [](const Row&) { throw std::runtime_error("handler"); }),
                 std::runtime_error);
    EXPECT_EQ(godina.scalar(QStringLiteral("with recursive r(x) as (select 1 union all select x + 1 from r "
                                           "where x < 300000) select count(*) from r")).toInt(), 300000);
}

// A live query of one table keeps only the row ids of a large year: its rows are
// read on demand, walking either way, seeking, searching and writing, and each
// row shows its own values however many the walk let go of. A statement that
// names its order keeps it.
TEST_F(DbTest, ALargeLiveQueryReadsItsRowsOnDemandWithTheirOwnValues)
{
    constexpr int n = 10000;
    db::inTransaction(*db, [&] {
        db->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < :n) "
                                "INSERT INTO Zaposleni (Sifra, Prezime, godina, Iznos) "
                                "SELECT 'S' || i, 'P' || i, 2000 + i % 7, i * 0.25 FROM k"),
                 {{QStringLiteral("n"), n}});
    });
    for (const bool ordered : {false, true}) {
        SCOPED_TRACE(ordered ? "ordered by godina desc" : "row order");
        Query q(db.get());
        q.setRequestLive(true);
        // Record settles the order among rows of the same year, which godina alone would leave
        // open and the expected positions need.
        q.setSql({QStringLiteral("select * from Zaposleni z"),
                  ordered ? QStringLiteral("order by z.godina desc, z.Record") : QString()});
        q.open();
        ASSERT_EQ(q.recordCount(), n);
        // Works the order out by arithmetic, without asking the database. In the ordered case it
        // passes over the years from 2006 down until it finds the group that holds the position.
        const auto expected = [&](int pos) {   // the Record at a 0-based position
            if (!ordered)
                return pos + 1;
            // godina 2006 first: Records r with r % 7 == 6, then 5, ...
            int before = 0;
            for (int g = 6; g >= 0; --g) {
                // 10000 = 7 * 1428 + 4, so remainders 1 to 4 have 1429 rows each, and 0, 5 and 6
                // have 1428.
                const int count = n / 7 + (g >= 1 && g <= n % 7 ? 1 : 0);
                if (pos < before + count)
                    return (g == 0 ? 7 : g) + 7 * (pos - before);
                before += count;
            }
            return -1;
        };
        long long sum = 0;
        int pos = 0;
        for (q.first(); !q.eof(); q.next(), ++pos) {
            const int r = int(q[QStringLiteral("Record")].asInteger());
            ASSERT_EQ(r, expected(pos)) << pos;
            ASSERT_EQ(q[QStringLiteral("Sifra")].asString(), QStringLiteral("S%1").arg(r));
            sum += r;
        }
        // The sum of 1 to n, 50005000, shows that the walk met each row once, with none skipped or
        // repeated.
        EXPECT_EQ(sum, 1LL * n * (n + 1) / 2);
        pos = n - 1;
        // Backwards, over rows that the forward walk may already have let go of and that have to
        // be read again.
        for (q.last(); !q.bof(); q.prior(), --pos)
            ASSERT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("P%1").arg(expected(pos))) << pos;
        // Record positions are counted from 1, so 5001 is the 0-based position 5000.
        q.setRecNo(5001);
        EXPECT_EQ(q[QStringLiteral("Record")].asInteger(), expected(5000));
        ASSERT_TRUE(q.locate(QStringLiteral("Sifra"), QStringLiteral("S777")));
        EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("P777"));
        // 777 * 0.25 = 194.25, which is 1942500 raw, the same as 7770000 / 4.
        EXPECT_EQ(q[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(7770000 / 4));
        EXPECT_FALSE(q.locate(QStringLiteral("Sifra"), QStringLiteral("S0")));
        EXPECT_TRUE(q.locate(QStringLiteral("sifra"), QStringLiteral("s4242"), db::LocateOption::CaseInsensitive));
        EXPECT_EQ(q[QStringLiteral("Record")].asInteger(), 4242);
        q.edit();
        q[QStringLiteral("Prezime")] = QStringLiteral("Izmenjen");
        q.post();
        q.append();
        q[QStringLiteral("Sifra")] = QStringLiteral("NOVI") + QString::number(ordered);
        q.post();
        EXPECT_EQ(q.recordCount(), n + 1);
        // The append moved the cursor to the new row, so the edited one is searched for again. By
        // now it is read back from the table or from the kept rows, and either must show the edit.
        ASSERT_TRUE(q.locate(QStringLiteral("Record"), 4242));
        EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("Izmenjen"));
        q.deleteRecord();
        EXPECT_EQ(q.recordCount(), n);
        if (!ordered) {
            // the rows after the one deleted moved up one place, each with its own values
            q.setRecNo(4242);
            // Position 4242 held Record 4242 before it was deleted; now its successor stands
            // there.
            EXPECT_EQ(q[QStringLiteral("Record")].asInteger(), 4243);
            q.prior();
            EXPECT_EQ(q[QStringLiteral("Sifra")].asString(), QStringLiteral("S4241"));
            q.setRecNo(n);
            // One row was added and one deleted, so the last position is n again and holds the
            // appended row.
            EXPECT_EQ(q[QStringLiteral("Sifra")].asString(), QStringLiteral("NOVI0"));
        }
        // Puts back the deleted row and its first values, and below takes out the appended one,
        // because the second pass expects the same n rows.
        db->exec(QStringLiteral("INSERT INTO Zaposleni (Record, Sifra, Prezime, godina, Iznos) "
                                "VALUES (4242, 'S4242', 'P4242', 2000 + 4242 % 7, 4242 * 0.25)"));
        db->exec(QStringLiteral("DELETE FROM Zaposleni WHERE Sifra LIKE 'NOVI%'"));
    }
}

// A large live query reads every row id at its opening, each page once: the
// pages pass through a small cache, and the connection keeps its own setting
// for what follows; inside a write the cache stays as it is.
TEST_F(DbTest, ALargeLiveQueryOpensThroughASmallPageCache)
{
    constexpr int n = 150000;
    db::inTransaction(*db, [&] {
        db->exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < :n) "
                                "INSERT INTO Zaposleni (Sifra, Prezime) SELECT 'Sifra broj ' || i, 'P' || i FROM k"),
                 {{QStringLiteral("n"), n}});
    });
    const QVariant setting = db->scalar(QStringLiteral("PRAGMA cache_size"));
    // the rows' pages read as a whole fill the cache
    db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE Prezime <> ''"));
    // Shows first that an ordinary read does fill the cache beyond 1 MiB; without that, the small
    // figure after the open would prove nothing.
    ASSERT_GT(db::cachedPageBytes(*db), 1024 * 1024);
    // Emptied, so that the next measurement counts only what opening the query leaves behind.
    db->releaseCachedPages();
    Query q(db.get());
    q.setRequestLive(true);
    q.setSql({QStringLiteral("select * from Zaposleni z")});
    q.open();
    ASSERT_EQ(q.recordCount(), n);
    EXPECT_LT(db::cachedPageBytes(*db), 400 * 1024);
    // The small cache serves the opening only. The connection must have its own setting back
    // afterwards.
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA cache_size")), setting);
    q.last();
    EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("P%1").arg(n));
    q.close();
    db::inTransaction(*db, [&] {
        // Changes every row, so the transaction holds many changed pages when the query opens.
        db->exec(QStringLiteral("UPDATE Zaposleni SET Prezime = Prezime || 'x'"));
        q.open();
        // Shrinking the cache now would push those changed pages out in the middle of the write,
        // so opening leaves it alone.
        EXPECT_GT(db::cachedPageBytes(*db), 1024 * 1024) << "the write's pages stay cached";
    });
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA cache_size")), setting);
}

TEST_F(DbTest, RowsOneAtATimeAreTheRowsOfTheSelect)
{
    addRow("E1", "Antic", {}, 2023);
    addRow("E2", "Bozic", {}, 2024);
    addRow("E3", "Cvetic", {}, 2025);
    // The third column is a plain null, to check that it arrives as null in both ways of reading.
    const QString sql = QStringLiteral("select Sifra, godina, null from Zaposleni where godina >= :g order by Sifra");
    QList<Row> walked;
    db->forEachRow(sql, {{QStringLiteral("g"), 2024}}, [&walked](const Row& r) { walked.append(r); });
    // The rows must outlive the walk: they were stored in the handler and are compared after it
    // ended.
    EXPECT_EQ(walked, db->select(sql, {{QStringLiteral("g"), 2024}}));
    ASSERT_EQ(walked.size(), 2);
    EXPECT_TRUE(walked[1].at(2).isNull());
    // an error in a row's handler ends the walk and leaves the connection usable
    int seen = 0;
    EXPECT_THROW(db->forEachRow(sql, {{QStringLiteral("g"), 2000}},
                                [&seen](const Row&) {
                                    if (++seen == 2)
                                        throw EngineError(QStringLiteral("stop"));
                                }),
                 EngineError);
    // The handler threw at the second of three rows, and the third was not handed over.
    EXPECT_EQ(seen, 2);
    // The statement cut short was closed properly, since the same one now gives all its rows.
    EXPECT_EQ(db->select(sql, {{QStringLiteral("g"), 2000}}).size(), 3);
}


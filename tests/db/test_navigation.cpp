/*
 * Checks how datasets find, order and re-read their rows: searches, lookups, bookmarks, ranges,
 * filters, deletes in a loop, master and detail tables, and tables too large for one read. Tests
 * on NavTest start from four known rows of Zaposleni, while those on DbTest fill their tables
 * themselves. A test steers a Table through its cursor and compares the row it lands on with
 * literal values or with plain SQL on the same db. Within a test the steps build on each other, so
 * a row deleted early is missing from later expectations.
 */
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

// Two rows share Perić but differ in godina, so a search on Prezime alone and one on both fields
// give different answers. The last argument (A to D) becomes the key "Sif zapos." that index SZ
// sorts by, and the sixth (1 to 4) is read back as Iznos.
class NavTest : public DbTest {
protected:
    void SetUp() override
    {
        // The rows get Record 1 to 4 in this order; the master-detail tests rely on it when they
        // insert lines with RecGla 1 to 4.
        DbTest::SetUp();
        addRow("E1", "Petrović", true, 2024, "budzet", 1, "A");
        addRow("E2", "Perić", {}, 2024, "budzet", 2, "B");
        addRow("E3", "Šarić", false, 2023, "privreda", 3, "C");
        addRow("E4", "Perić", {}, 2023, "budzet", 4, "D");
    }
};

// Runs a table of searches, then repeats two under a filter. A hit is checked by the row it lands
// on, a miss by the cursor staying where it was.
TEST_F(NavTest, LocateOnOneOrSeveralFieldsExactCaseInsensitiveOrPrefix)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    // Several fields are joined with a semicolon and take a list of values in the same order. A
    // null found means the search has to fail.
    struct Case { const char* fields; QVariant values; LocateOptions opts; const char* found; };
    // "Pe" fits E1, E2 and E4, and the first in order wins. "ŠARIĆ" needs case folding beyond
    // ASCII, which SQLite's built-in lower() and NOCASE do not do. The year given as the text
    // "2023" still has to match the number: E3 has that year but another Vrsta, so E4 is found.
    const Case cases[] = {
        {"Sifra", QStringLiteral("E3"), {}, "E3"},
        {"Prezime", QStringLiteral("Perić"), {}, "E2"},                         // first in order
        {"Prezime;godina", QVariantList{QStringLiteral("Perić"), 2023}, {}, "E4"},
        {"prezime", QStringLiteral("ŠARIĆ"), LocateOption::CaseInsensitive, "E3"},
        {"Prezime", QStringLiteral("ŠARIĆ"), {}, nullptr},
        {"Prezime", QStringLiteral("Pe"), LocateOption::PartialKey, "E1"},
        {"Prezime", QStringLiteral("pet"), LocateOption::PartialKey | LocateOption::CaseInsensitive, "E1"},
        {"godina;Vrsta", QVariantList{QStringLiteral("2023"), QStringLiteral("budzet")}, {}, "E4"},
        {"Sifra", QStringLiteral("E9"), {}, nullptr},
    };
    for (const Case& c : cases) {
        // Without this a miss would leave the cursor on the row of the previous case, and the
        // check for E1 below would fail.
        t.first();
        const bool ok = t.locate(QString::fromLatin1(c.fields), c.values, c.opts);
        EXPECT_EQ(ok, c.found != nullptr) << c.fields;
        if (c.found)
            EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QString::fromLatin1(c.found)) << c.fields;
        else
            EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E1")) << c.fields;   // did not move
    }
    // locate stays within the filter
    t.setFilter(QStringLiteral("[godina]=2023"));
    // The filter leaves E3 and E4, so the search for Perić now skips E2, and E1 exists in the file
    // but cannot be reached.
    t.setFiltered(true);
    EXPECT_TRUE(t.locate(QStringLiteral("Prezime"), QStringLiteral("Perić")));
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E4"));
    EXPECT_FALSE(t.locate(QStringLiteral("Sifra"), QStringLiteral("E1")));
}

// Uses one Table object for two tables in turn. Whatever a search keeps about its key fields must
// not outlive the field list it was worked out from, or it would read a wrong column or miss that
// the field is gone.
TEST_F(NavTest, RepeatedSearchesFollowTheFieldsOfTheOpenTable)
{
    // This table has Prezime as its first column and no Vrsta, so the same key names either
    // resolve differently or not at all.
    db->exec(QStringLiteral("CREATE TABLE Druga (Prezime VARCHAR(30), Sifra VARCHAR(10))"));
    db->exec(QStringLiteral("INSERT INTO Druga VALUES ('Jović', 'D1'), ('Perić', 'D2')"));
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    // On the second pass the cursor already stands on E3, so the search has to take in the current
    // row and not just those after it.
    for (int i = 0; i < 2; ++i) {   // the second search repeats the key fields
        EXPECT_TRUE(t.locate(QStringLiteral("Vrsta"), QStringLiteral("privreda")));
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E3"));
    }
    // A mismatch between fields and values is an error in the call, so it throws instead of
    // returning false as a search without a match does.
    EXPECT_THROW(t.locate(QStringLiteral("Vrsta;godina"), QStringLiteral("privreda")), EngineError);   // one value for two fields
    t.close();
    t.setTableName(QStringLiteral("Druga"));
    t.open();
    // the same key on a table without that field, and one it has at another place
    EXPECT_THROW(t.locate(QStringLiteral("Vrsta"), QStringLiteral("privreda")), EngineError);
    EXPECT_TRUE(t.locate(QStringLiteral("Prezime"), QStringLiteral("Perić")));
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("D2"));
    // The field list grows while the table is open, between two searches on the same key. The
    // second must still compare Prezime, and it has to find D1, which lies before the cursor.
    t.addCalculated(QStringLiteral("Prezime2"), FieldType::Alpha, 30);
    EXPECT_TRUE(t.locate(QStringLiteral("Prezime"), QStringLiteral("Jović")));
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("D1"));
}

// A search over the columns of a unique index stops at its one match; a unique
// index that is only declared (the rows break it, the file lacks it) does not.
TEST_F(DbTest, LocateByAUniqueKeyFindsTheFirstRowInTheOrder)
{
    // Builds the same table with or without the unique index on Code. The rows go in under the
    // version without it, since the index would refuse the duplicates.
    const auto def = [](bool unique) {
        TableDef t = TableDef::named(QStringLiteral("Kljuc")).autoInc()
            .integer(QStringLiteral("Code")).integer(QStringLiteral("K")).alpha(QStringLiteral("Naziv"), 10)
            .index(QStringLiteral("K"), {QStringLiteral("K")});
        return unique ? t.index(QStringLiteral("CODE"), {QStringLiteral("Code")}, true) : t;
    };
    for (const bool duplicates : {false, true}) {
        db->exec(QStringLiteral("DROP TABLE IF EXISTS Kljuc"));
        db->ensureTable(def(false));
        // With duplicates, Code runs from 1 to 25 twice: i = 3 gives Code 3, K 97, N3, and i = 28
        // gives Code 3, K 72, N28. K order puts N28 first, so that is the row a search for 3 has
        // to return.
        for (int i = 1; i <= 50; ++i)
            db->exec(QStringLiteral("INSERT INTO Kljuc (Code, K, Naziv) VALUES (:c, :k, :n)"),
                     {{QStringLiteral("c"), duplicates && i > 25 ? i - 25 : i}, {QStringLiteral("k"), 100 - i},
                      {QStringLiteral("n"), QStringLiteral("N%1").arg(i)}});
        // Declares the unique index over rows already there. With duplicates it cannot be built,
        // and the call must get by without throwing; the count of 0 below confirms that the file
        // lacks it.
        db->ensureTable(def(true));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list('Kljuc') WHERE \"unique\" = 1")).toInt(),
                  duplicates ? 0 : 1);
        Table t(db.get(), QStringLiteral("Kljuc"));
        t.setIndexName(QStringLiteral("K"));   // descending row order
        t.open();
        // In K order the rows for 3, 20 and 25 stand ever nearer the start, so the second and
        // third searches must look behind the cursor and the repeated 3 goes forward again.
        for (int code : {3, 20, 25, 3}) {
            ASSERT_TRUE(t.locate(QStringLiteral("Code"), code)) << code;
            // with duplicates the later row (code + 25) comes first in K order
            EXPECT_EQ(t[QStringLiteral("Naziv")].asString(), QStringLiteral("N%1").arg(duplicates ? code + 25 : code))
                << code << " duplicates " << duplicates;
            // lookup has to choose the same row as locate, which matters when two rows share the
            // code.
            EXPECT_EQ(t.lookup(QStringLiteral("Code"), code, QStringLiteral("Naziv")).toString(), t[QStringLiteral("Naziv")].asString());
        }
        // 99 occurs as a K (for i = 1) but not as a Code, so a search that compared the wrong
        // column would find a row here.
        EXPECT_FALSE(t.locate(QStringLiteral("Code"), 99));
    }
}

TEST_F(NavTest, LookupReturnsValuesWithoutMoving)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    EXPECT_EQ(t.lookup(QStringLiteral("Sifra"), QStringLiteral("E3"), QStringLiteral("Prezime")).toString(), QStringLiteral("Šarić"));
    // One result field gives a plain value, several give a list in the order they were named. The
    // pair Perić and 2023 fits E4 alone, whose Iznos is 4.
    const QVariantList two = t.lookup(QStringLiteral("Prezime;godina"), QVariantList{QStringLiteral("Perić"), 2023},
                                      QStringLiteral("Sifra;Iznos")).toList();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(0).toString(), QStringLiteral("E4"));
    EXPECT_DOUBLE_EQ(two.at(1).toDouble(), 4.0);
    // No match gives a null value and no exception.
    EXPECT_TRUE(t.lookup(QStringLiteral("Sifra"), QStringLiteral("X"), QStringLiteral("Prezime")).isNull());
    // The lookups above matched the third and fourth rows, yet the cursor is still on the first;
    // recNo counts from 1.
    EXPECT_EQ(t.recNo(), 1);
}

// One table goes through all the stages, so E3, deleted in the bookmark part, is missing from the
// range and from the count of 3 after it.
TEST_F(NavTest, BookmarksRangesAndEmptyTable)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.setRecNo(3);
    const Bookmark b = t.bookmark();
    t.first();
    t.gotoBookmark(b);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E3"));
    t.deleteRecord();
    // A bookmark to a deleted row turns invalid, and going to it throws instead of landing on a
    // neighbour.
    EXPECT_FALSE(t.bookmarkValid(b));
    EXPECT_THROW(t.gotoBookmark(b), EngineError);

    t.setIndexName(QStringLiteral("SZ"));
    // Both ends belong to the range: B is E2 and D is E4. The C between them was E3, already
    // deleted.
    t.setRange({QStringLiteral("B")}, {QStringLiteral("D")});
    EXPECT_EQ(column(t, QStringLiteral("Sifra")), (QStringList{"E2", "E4"}));
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 3);
    t.setTag(7);
    EXPECT_EQ(t.tag(), 7);
    // Removes the rows from the file too, as the SQL count at the end confirms. On an empty table
    // bof and eof are true together.
    t.emptyTable();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 0);
}

// Relies on deleteRecord leaving the cursor on the row that followed, so the loop calls next()
// just for rows it keeps; doing so after a delete would skip one. Here E1 and E2 go, E3 is stepped
// over, and deleting E4, the last row, has to give eof.
TEST_F(NavTest, DeletingInALoopEndsAtEof)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    int steps = 0;
    t.first();
    // The limit turns a loop that would not end into a failed check; four rows need four passes.
    while (!t.eof() && ++steps < 20) {
        if (t[QStringLiteral("Vrsta")].asString() == QLatin1String("budzet"))
            t.deleteRecord();
        else
            t.next();
    }
    EXPECT_LT(steps, 20);
    EXPECT_EQ(column(t, QStringLiteral("Sifra")), QStringList{"E3"});
}

// The detail shows the lines whose RecGla equals the master's Record, follows as the master moves,
// and puts that value into new lines.
TEST_F(NavTest, MasterDetailFollowsTheMasterAndFillsTheLink)
{
    db->ensureTable(TableDef::named(QStringLiteral("Staz")).autoInc().integer(QStringLiteral("RecGla"))
                        .alpha(QStringLiteral("Opis"), 20).index(QStringLiteral("RG"), {QStringLiteral("RecGla")}));
    // Record 4 gets no line, so the last master row starts with an empty detail.
    db->exec(QStringLiteral("INSERT INTO Staz (RecGla, Opis) VALUES (1,'a'),(1,'b'),(2,'c'),(3,'d')"));
    Table master(db.get(), QStringLiteral("Zaposleni"));
    DataSource ms(&master);
    Table detail(db.get(), QStringLiteral("Staz"));
    // The link pairs the column of this index, RecGla, with the field named in setMasterFields,
    // Record; RecGla is not named anywhere else in the link.
    detail.setIndexName(QStringLiteral("RG"));
    detail.setMasterSource(&ms);
    detail.setMasterFields(QStringLiteral("Record"));
    master.open();
    detail.open();
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"a", "b"}));
    master.next();
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"c"}));
    master.last();
    EXPECT_EQ(detail.recordCount(), 0);
    detail.append();
    // The link field is filled by append itself, before post, with the Record of the master's
    // current row.
    EXPECT_EQ(detail[QStringLiteral("RecGla")].asInteger(), 4);
    detail[QStringLiteral("Opis")] = QStringLiteral("new");
    detail.post();
    EXPECT_EQ(detail.recordCount(), 1);
    // with the master's controls disabled the detail does not follow
    master.disableControls();
    master.first();
    // The master is back on Record 1, but the detail still shows the line of Record 4.
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"new"}));
    // Enabling the controls brings the detail up to date by itself, without another move of the
    // master.
    master.enableControls();
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"a", "b"}));
    // An open detail whose master is closed shows no rows, not the whole of Staz.
    master.close();
    EXPECT_EQ(detail.recordCount(), 0);
}

// The master's row read again for its own values (a total stored with a
// line): its details keep their rows and their place; read again with its
// details, they read theirs.
TEST_F(NavTest, AMasterRowReadAgainForItsOwnValuesLeavesItsDetailsRows)
{
    db->ensureTable(TableDef::named(QStringLiteral("Staz")).autoInc().integer(QStringLiteral("RecGla"))
                        .alpha(QStringLiteral("Opis"), 20).index(QStringLiteral("RG"), {QStringLiteral("RecGla")}));
    db->exec(QStringLiteral("INSERT INTO Staz (RecGla, Opis) VALUES (1,'a'),(1,'b'),(2,'c')"));
    Table master(db.get(), QStringLiteral("Zaposleni"));
    DataSource ms(&master);
    Table detail(db.get(), QStringLiteral("Staz"));
    detail.setIndexName(QStringLiteral("RG"));
    detail.setMasterSource(&ms);
    detail.setMasterFields(QStringLiteral("Record"));
    master.open();
    detail.open();
    // Puts the detail on 'b', away from its first row, so that losing its place would show.
    detail.last();
    // Both statements go past the open datasets, which keep showing their old rows until they read
    // again.
    db->exec(QStringLiteral("INSERT INTO Staz (RecGla, Opis) VALUES (1, 'x')"));
    db->exec(QStringLiteral("UPDATE Zaposleni SET Prezime = 'Novo' WHERE Record = :r"),
             {{QStringLiteral("r"), master[QStringLiteral("Record")].value()}});
    master.refreshRecord(false);
    EXPECT_EQ(master[QStringLiteral("Prezime")].asString(), QStringLiteral("Novo"));
    EXPECT_EQ(detail[QStringLiteral("Opis")].asString(), QStringLiteral("b"));
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"a", "b"}));
    // Without the argument the details are read again as well, and 'x' appears.
    master.refreshRecord();
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"a", "b", "x"}));
    // on another master row the details follow it as ever
    master.next();
    // Leaving the details alone must not undo the move just made: they have to show the line of
    // Record 2, not those of Record 1.
    master.refreshRecord(false);
    EXPECT_EQ(column(detail, QStringLiteral("Opis")), (QStringList{"c"}));
}

TEST_F(NavTest, MemTableHoldsRowsInMemory)
{
    MemTable m;
    m.setObjectName(QStringLiteral("KarAnaMem"));
    m.addField(QStringLiteral("Konto"), FieldType::Alpha, 10);
    m.addField(QStringLiteral("Dug"), FieldType::Money);
    m.addField(QStringLiteral("ReferenceDate"), FieldType::DateTime);
    // The rows are appended out of order, and after refresh they have to stand in the order of
    // this field.
    m.setIndexFieldNames(QStringLiteral("Konto"));
    m.open();
    for (const char* k : {"4111", "1201", "4112"}) {
        m.append();
        m[QStringLiteral("Konto")] = QString::fromLatin1(k);
        m[QStringLiteral("Dug")] = 1.5;
        m.post();
    }
    m.refresh();
    EXPECT_EQ(column(m, QStringLiteral("Konto")), (QStringList{"1201", "4111", "4112"}));
    // The star at the end matches by prefix, so 4111 and 4112 stay and 1201 drops out.
    m.setFilter(QStringLiteral("[Konto]='41*'"));
    m.setFiltered(true);
    EXPECT_EQ(m.recordCount(), 2);
    EXPECT_TRUE(m.locate(QStringLiteral("Konto"), QStringLiteral("4112")));
    m.emptyTable();
    EXPECT_EQ(m.recordCount(), 0);
}

TEST_F(DbTest, RowsReadOnDemandStayRightAcrossWritesAndJumps)
{
    // more rows than one block, in an order unlike the row ids
    inTransaction(*db, [&] {
        // 37 and 700 have no common factor, so the keys 0 to 699 come up once each, in scattered
        // order: i = 1 gives 0037, i = 19 gives 0003. Padding to four digits makes text order
        // equal number order.
        for (int i = 0; i < 700; ++i)
            addRow(QStringLiteral("S%1").arg(i), QStringLiteral("P%1").arg(i), {}, 2024, {}, i,
                   QStringLiteral("%1").arg((i * 37) % 700, 4, 10, QLatin1Char('0')));
    });
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setIndexName(QStringLiteral("SZ"));
    t.open();
    // Compares the table with the file position by position; rowid settles equal keys. An ASSERT
    // that fails in here leaves the lambda, not the test.
    auto expectRowsMatchTheFile = [&] {
        const QList<Row> rows = db->select(QStringLiteral("SELECT Sifra FROM Zaposleni ORDER BY \"Sif zapos.\", rowid"));
        ASSERT_EQ(t.recordCount(), rows.size());
        const int f = t[QStringLiteral("Sifra")].index();
        for (int r = 0; r < rows.size(); ++r)
            ASSERT_EQ(t.rowValue(r, f).toString(), rows.at(r).value(0).toString()) << r;
    };
    expectRowsMatchTheFile();
    t.setRecNo(650);   // a jump, then a walk back to the start and on
    t.first();
    int n = 0;
    for (; !t.eof(); t.next())
        ++n;
    EXPECT_EQ(n, 700);
    // deletes in the middle and an edit, then read everything again
    t.setRecNo(100);
    t.deleteRecord();
    // Positions close up after a delete, so this record was number 401 before.
    t.setRecNo(400);
    t.deleteRecord();
    t.setRecNo(10);
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("izmenjen");
    t.post();
    // rowValue counts rows from 0 and recNo from 1, so row 9 is record 10.
    EXPECT_EQ(t.rowValue(9, t[QStringLiteral("Prezime")].index()).toString(), QStringLiteral("izmenjen"));
    expectRowsMatchTheFile();
    // a row inserted in the middle shows where it was inserted until refresh
    t.setRecNo(300);
    const QString before = t[QStringLiteral("Sifra")].asString();
    t.insert();
    t[QStringLiteral("Sifra")] = QStringLiteral("NEW");
    // Ties with the key of S0, whose rowid is lower, so in sorted order the new row belongs
    // second.
    t[QStringLiteral("Sif zapos.")] = QStringLiteral("0000");
    t.post();
    EXPECT_EQ(t.recNo(), 300);
    // The new row took place 300 and pushed the old one down to 301, which is row 300 counted from
    // 0.
    EXPECT_EQ(t.rowValue(300, t[QStringLiteral("Sifra")].index()).toString(), before);
    // The new row moves to its sorted place, and the cursor goes with it.
    t.refresh();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("NEW"));
    expectRowsMatchTheFile();
}

TEST_F(DbTest, LargeRestrictedDatasetsReadTheirRowIdsAfterTheFirstRows)
{
    // more rows than are read with their values at open
    db->exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                            "INSERT INTO Zaposleni (Sifra, godina, deo) SELECT 'S' || x, 2024, x % 3 FROM c"));
    Table t(db.get(), QStringLiteral("Zaposleni"));
    // Set before open, so the restriction already holds for the first read. Of 20000 rows, 6667
    // have deo = 1 and 13333 remain.
    t.setFilter(QStringLiteral("[deo]<>1"));
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(t.recordCount(), db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE deo <> 1")).toInt());
    qint64 sum = 0;
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
        // The sum catches a row read twice in place of a skipped one, which the count alone would
        // miss.
        sum += t[QStringLiteral("Record")].asInteger();
        ++n;
        ASSERT_NE(t[QStringLiteral("deo")].asInteger(), 1);
    }
    EXPECT_EQ(n, t.recordCount());
    EXPECT_EQ(sum, db->scalar(QStringLiteral("SELECT sum(Record) FROM Zaposleni WHERE deo <> 1")).toLongLong());
}

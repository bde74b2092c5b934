// A row id another workstation freed and this one's insert is given again.
// Without an auto-increment key the engine gives a new row the largest row id
// plus one, so the id of a last row deleted elsewhere comes back for the next
// insert here, while the dataset still lists the deleted row under that id.
// The dataset then lists the new row once, and the deleted row does not come
// back. With an auto-increment key ids never come back: the deleted row stays
// in the dataset as nulls until the next refresh, as it always did.
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace dbtest;

namespace {

// A table with no auto-increment key (Bez) and its twin with one (Sa); the
// index on Naziv orders C first: C (row 3) a, A (1) b, B (2) c.
db::TableDef reuseDef(const QString& name, bool autoInc)
{
    db::TableDef def = db::TableDef::named(name);
    if (autoInc)
        def.autoInc();
    def.alpha(QStringLiteral("Sifra"), 10).alpha(QStringLiteral("Naziv"), 30).integer(QStringLiteral("Broj"));
    if (autoInc)
        def.primaryKey({QStringLiteral("Record")});
    def.index(QStringLiteral("Naz"), {QStringLiteral("Naziv")});
    def.index(QStringLiteral("Sif"), {QStringLiteral("Sifra")}, true);
    return def;
}

struct Case {
    const char* table;
    bool autoInc;
    const char* index;   // empty: row order
    const char* filter;  // empty: the whole table
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.table << ' ' << c.index << ' ' << c.filter; }
};

class ReusedIds : public DbTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const Case c = GetParam();
        name = QString::fromLatin1(c.table);
        db->ensureTable(reuseDef(name, c.autoInc));
        for (const auto& [s, n] : {std::pair{"A", "b"}, std::pair{"B", "c"}, std::pair{"C", "a"}})
            db->exec(QStringLiteral("INSERT INTO %1 (Sifra, Naziv, Broj) VALUES (:s, :n, 1)").arg(name),
                     {{QStringLiteral("s"), QString::fromLatin1(s)}, {QStringLiteral("n"), QString::fromLatin1(n)}});
        t = std::make_unique<db::Table>(db.get(), name);
        if (*c.index)
            t->setIndexName(QString::fromLatin1(c.index));
        if (*c.filter) {
            t->setFilter(QString::fromLatin1(c.filter));
            t->setFiltered(true);
        }
        t->open();
    }
    // The rows the dataset lists, forwards, backwards (reversed again) and as
    // a grid reads them; a row the file no longer holds shows as "-".
    QStringList forwards()
    {
        QStringList out;
        for (t->first(); !t->eof(); t->next())
            out << shown((*t)[QStringLiteral("Sifra")].asString());
        return out;
    }
    QStringList backwards()
    {
        QStringList out;
        for (t->last(); !t->bof(); t->prior())
            out.prepend(shown((*t)[QStringLiteral("Sifra")].asString()));
        return out;
    }
    QStringList grid()
    {
        QStringList out;
        const int f = t->fieldByName(QStringLiteral("Sifra")).index();
        for (int r = 0; r < t->recordCount(); ++r)
            out << shown(t->rowValue(r, f).toString());
        return out;
    }
    // (the deleted row of an auto-increment table shows as it was read, or as nulls)
    QString shown(const QString& s) const
    {
        return s.isEmpty() || (GetParam().autoInc && s == QStringLiteral("C")) ? QStringLiteral("-") : s;
    }
    // What every way of reading the dataset lists, and its count.
    void expectRows(const QStringList& rows, int line)
    {
        SCOPED_TRACE(line);
        const std::string want = rows.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(grid().join(QLatin1Char(' ')).toStdString(), want);
        EXPECT_EQ(t->recordCount(), rows.size());
        EXPECT_EQ(forwards().join(QLatin1Char(' ')).toStdString(), want);
        EXPECT_EQ(backwards().join(QLatin1Char(' ')).toStdString(), want);
    }
    qint64 id(const QString& sifra)
    {
        return db->scalar(QStringLiteral("SELECT rowid FROM %1 WHERE Sifra = :s").arg(name), {{QStringLiteral("s"), sifra}})
            .toLongLong();
    }
    // The rows listed with the deleted row C where it stood (an auto-increment
    // table keeps it as nulls until a refresh) or without it.
    QStringList withStale(QStringList rows, int at) const
    {
        if (GetParam().autoInc)
            rows.insert(at, QStringLiteral("-"));
        return rows;
    }
    // Where C stood among A, B: first in Naziv order, last in row order.
    int cPlace() const { return *GetParam().index ? 0 : 2; }
    void appendN(const QString& sifra = QStringLiteral("N"))
    {
        t->append();
        (*t)[QStringLiteral("Sifra")] = sifra;
        (*t)[QStringLiteral("Naziv")] = QStringLiteral("z");
        (*t)[QStringLiteral("Broj")] = 1;
        t->post();
    }

    void insertBefore(bool onFirst)
    {
        db::testing::OtherWorkstation other(*db);
        onFirst ? t->first() : t->last();
        const int at = t->recNo();
        QStringList rows = grid();
        other.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(name));
        if (!onFirst)   // a handler: the record is written as values, not as its cells
            t->beforePost = [](db::Dataset&) {};
        t->insert();
        (*t)[QStringLiteral("Sifra")] = QStringLiteral("N");
        t->post();
        EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
        // the rows as listed before, N before the row the dataset stood on, C
        // as nulls or gone
        rows.insert(at - 1, QStringLiteral("N"));
        const int c = int(rows.indexOf(GetParam().autoInc ? QStringLiteral("-") : QStringLiteral("C")));
        ASSERT_GE(c, 0);
        if (!GetParam().autoInc)
            rows.removeAt(c);
        EXPECT_EQ(t->recNo(), int(rows.indexOf(QStringLiteral("N"))) + 1);
        expectRows(rows, __LINE__);
    }

    QString name;
    std::unique_ptr<db::Table> t;
};

} // namespace

// The other workstation deletes the last row (C, row id 3) while this one
// lists it; this one appends N, which a table without an auto-increment key
// stores under row id 3.
TEST_P(ReusedIds, AnAppendListsItsRowOnceAndTheDeletedRowStaysGone)
{
    db::testing::OtherWorkstation other(*db);
    EXPECT_EQ(t->recordCount(), 3);   // the order read, C among the ids
    other.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(name));
    appendN();
    const qint64 n = id(QStringLiteral("N"));
    EXPECT_EQ(n, GetParam().autoInc ? 4 : 3);
    // the record after the post is the new row, where it was appended
    EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
    EXPECT_EQ(t->recNo(), t->recordCount());
    const db::Bookmark atN = t->bookmark();
    expectRows(withStale({"A", "B", "N"}, cPlace()), __LINE__);
    // a search and a bookmark find the new row; the deleted row is not found
    EXPECT_TRUE(t->locate(QStringLiteral("Sifra"), QStringLiteral("N")));
    EXPECT_EQ(t->recNo(), t->recordCount());
    EXPECT_EQ((*t)[QStringLiteral("Naziv")].asString(), QStringLiteral("z"));
    EXPECT_FALSE(t->locate(QStringLiteral("Sifra"), QStringLiteral("C")));
    t->first();
    t->gotoBookmark(atN);
    EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
    EXPECT_EQ(t->recNo(), t->recordCount());
    // an edit of the new row writes it, and it is still listed once
    t->edit();
    (*t)[QStringLiteral("Naziv")] = QStringLiteral("y");
    t->post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Naziv FROM %1 WHERE rowid = :r").arg(name), {{QStringLiteral("r"), n}}).toString(),
              QStringLiteral("y"));
    expectRows(withStale({"A", "B", "N"}, cPlace()), __LINE__);
    t->gotoBookmark(atN);
    t->refresh();
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
}

// The dataset stands on C when the other workstation deletes it: an edit of
// C is refused, then an append. (In a whole table, found alone, C was kept
// where its row id puts it when the order was read: after A and B.)
TEST_P(ReusedIds, AnAppendAfterStandingOnTheDeletedRow)
{
    db::testing::OtherWorkstation other(*db);
    ASSERT_TRUE(t->locate(QStringLiteral("Sifra"), QStringLiteral("C")));
    other.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(name));
    EXPECT_THROW(t->edit(), db::EngineError);   // "Record/Key deleted."
    appendN();
    EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
    EXPECT_EQ(t->recNo(), t->recordCount());
    expectRows(withStale({"A", "B", "N"}, *GetParam().filter ? cPlace() : 2), __LINE__);
}

// The other workstation deletes C at the very moment this one takes its
// write lock for the append (after the dataset read its order).
TEST_P(ReusedIds, TheLastRowDeletedAtTheMomentOfTheWrite)
{
    db::testing::OtherWorkstation other(*db);
    t->last();
    t->append();
    (*t)[QStringLiteral("Sifra")] = QStringLiteral("N");
    (*t)[QStringLiteral("Naziv")] = QStringLiteral("z");
    const QString table = name;
    other.atNextWriteOf(*db, [table](db::Database& o) {
        o.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(table));
    });
    db::inTransaction(*db, [&] { t->post(); });
    EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
    expectRows(withStale({"A", "B", "N"}, cPlace()), __LINE__);
}

// An insert before the current row (the navigator's Insert), on the first
// row and on the last: the new row stands where it was inserted.
TEST_P(ReusedIds, AnInsertBeforeTheFirstRow) { insertBefore(true); }
TEST_P(ReusedIds, AnInsertBeforeTheLastRow) { insertBefore(false); }

// Inside the program's own transaction, rolled back: the new row goes, and
// the deleted row does not come back.
TEST_P(ReusedIds, AnAppendInsideATransactionRolledBack)
{
    db::testing::OtherWorkstation other(*db);
    EXPECT_EQ(t->recordCount(), 3);
    other.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(name));
    {
        db::Transaction tx(*db);
        appendN();
        expectRows(withStale({"A", "B", "N"}, cPlace()), __LINE__);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)).toInt(), 2);
    expectRows({"A", "B"}, __LINE__);
    // and again, committed this time
    appendN(QStringLiteral("M"));
    expectRows({"A", "B", "M"}, __LINE__);
}

// A row id given with the row (an auto-increment table takes it as given):
// the id of the deleted row, held by the dataset, given to the new row.
class GivenIds : public ReusedIds {};

TEST_P(GivenIds, AnAppendGivenTheDeletedRowsIdExplicitly)
{
    db::testing::OtherWorkstation other(*db);
    EXPECT_EQ(t->recordCount(), 3);
    other.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(name));
    t->append();
    (*t)[QStringLiteral("Record")] = 3;
    (*t)[QStringLiteral("Sifra")] = QStringLiteral("N");
    (*t)[QStringLiteral("Naziv")] = QStringLiteral("z");
    t->post();
    EXPECT_EQ(id(QStringLiteral("N")), 3);
    EXPECT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
    EXPECT_EQ(t->recNo(), t->recordCount());
    expectRows({"A", "B", "N"}, __LINE__);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.autoInc ? "AutoInc" : "NoAutoInc") + (*info.param.index ? "ByName" : "ByRow") +
           (*info.param.filter ? "Filtered" : "Whole");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReusedIds,
    ::testing::Values(Case{"Bez", false, "", ""}, Case{"Bez", false, "Naz", ""}, Case{"Bez", false, "", "Broj = 1"},
                      Case{"Bez", false, "Naz", "Broj = 1"}, Case{"Sa", true, "", ""}, Case{"Sa", true, "Naz", ""},
                      Case{"Sa", true, "Naz", "Broj = 1"}),
    caseName);
INSTANTIATE_TEST_SUITE_P(Tables, GivenIds,
                         ::testing::Values(Case{"Sa", true, "", ""}, Case{"Sa", true, "Naz", ""}, Case{"Sa", true, "Naz", "Broj = 1"}),
                         caseName);

// A live query over the table without an auto-increment key, in row order and
// in Naziv order (C first): an append and an insert before the first row.
TEST_F(DbTest, ALiveQueryListsARowGivenAFreedIdOnce)
{
    db->ensureTable(reuseDef(QStringLiteral("Bez"), false));
    for (const char* order : {"", " order by Naziv"}) {
        for (const bool append : {true, false}) {
            SCOPED_TRACE(std::string(order) + (append ? " append" : " insert"));
            db->exec(QStringLiteral("DELETE FROM Bez"));
            for (const auto& [s, n] : {std::pair{"A", "b"}, std::pair{"B", "c"}, std::pair{"C", "a"}})
                db->exec(QStringLiteral("INSERT INTO Bez (Sifra, Naziv, Broj) VALUES (:s, :n, 1)"),
                         {{QStringLiteral("s"), QString::fromLatin1(s)}, {QStringLiteral("n"), QString::fromLatin1(n)}});
            db::Query q(db.get());
            q.setSql({QStringLiteral("select * from Bez b") + QString::fromLatin1(order)});
            q.setRequestLive(true);
            q.setUpdateTable(QStringLiteral("Bez"));
            q.open();
            q.last();
            db::testing::OtherWorkstation other(*db);
            other.exec(QStringLiteral("DELETE FROM Bez WHERE Sifra = 'C'"));
            if (append) {
                q.append();
            } else {
                q.first();
                q.insert();
            }
            q[QStringLiteral("Sifra")] = QStringLiteral("N");
            q[QStringLiteral("Naziv")] = QStringLiteral("z");
            q.post();
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT rowid FROM Bez WHERE Sifra = 'N'")).toInt(), 3);
            EXPECT_EQ(q[QStringLiteral("Sifra")].asString(), QStringLiteral("N"));
            const QStringList rows = append ? QStringList{"A", "B", "N"} : QStringList{"N", "A", "B"};
            EXPECT_EQ(q.recNo(), int(rows.indexOf(QStringLiteral("N"))) + 1);
            EXPECT_EQ(q.recordCount(), 3);
            EXPECT_EQ(column(q, QStringLiteral("Sifra")).join(QLatin1Char(' ')).toStdString(),
                      rows.join(QLatin1Char(' ')).toStdString());
        }
    }
}

// Rows deleted at the end by a statement of this workstation and written again
// through a dataset opened before (an import of the month again): every row
// the file gives a freed id is listed once, in either order.
TEST_F(DbTest, RowsWrittenAgainAfterAStatementDeletedTheLastOnes)
{
    const int rows = 2000, again = 500;
    db->ensureTable(reuseDef(QStringLiteral("Bez"), false));
    db::inTransaction(*db, [&] {
        for (int i = 1; i <= rows; ++i)
            db->exec(QStringLiteral("INSERT INTO Bez (Sifra, Naziv, Broj) VALUES (:s, :n, :b)"),
                     {{QStringLiteral("s"), sifra(i)}, {QStringLiteral("n"), QStringLiteral("N%1").arg(rows - i, 5, 10, QLatin1Char('0'))},
                      {QStringLiteral("b"), i}});
    });
    for (const char* index : {"", "Naz"}) {
        SCOPED_TRACE(index);
        db::Table t(db.get(), QStringLiteral("Bez"));
        t.setIndexName(QString::fromLatin1(index));
        t.open();
        ASSERT_EQ(t.recordCount(), rows);
        db->exec(QStringLiteral("DELETE FROM Bez WHERE Broj > :b"), {{QStringLiteral("b"), rows - again}});
        db::inTransaction(*db, [&] {
            for (int i = rows - again + 1; i <= rows; ++i) {
                t.append();
                t[QStringLiteral("Sifra")] = sifra(i);
                t[QStringLiteral("Naziv")] = QStringLiteral("M%1").arg(i);
                t[QStringLiteral("Broj")] = i;
                t.post();
            }
        });
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT MAX(rowid) FROM Bez")).toInt(), rows);   // the ids came back
        EXPECT_EQ(t.recordCount(), rows);
        QSet<QString> seen;
        int n = 0;
        for (t.first(); !t.eof(); t.next(), ++n)
            seen.insert(t[QStringLiteral("Sifra")].asString());
        EXPECT_EQ(n, rows);
        EXPECT_EQ(seen.size(), rows);
        EXPECT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(rows)));
        EXPECT_EQ(t[QStringLiteral("Naziv")].asString(), QStringLiteral("M%1").arg(rows));
    }
}

// A delete or an edit of a row that another workstation deleted and whose id
// the file gave that workstation's next row (D). With a declared key that is
// not the row id (a code; a code and a number), the write names the key as
// held: it is refused and D stays as written. With an auto-increment key D is
// given a new id: the delete lets the deleted row go, as it always did.
TEST_F(DbTest, AWriteOfARowDeletedElsewhereLeavesTheRowGivenItsId)
{
    struct Table {
        const char* name;
        QStringList key;   // empty: auto-increment
    };
    const Table tables[] = {{"Kod", {QStringLiteral("Sifra")}},
                            {"Dva", {QStringLiteral("Broj"), QStringLiteral("Sifra")}},
                            {"Sa", {}}};
    enum Step { Delete, Edit, PostAfter, DeleteGone, DeleteHeld, EditHeld };
    for (const Table& tb : tables) {
        for (const Step step : {Delete, Edit, PostAfter, DeleteGone, DeleteHeld, EditHeld}) {
            const QString name = QString::fromLatin1(tb.name);
            SCOPED_TRACE(std::string(tb.name) + ' ' + std::to_string(int(step)));
            db::TableDef def = db::TableDef::named(name);
            if (tb.key.isEmpty())
                def.autoInc();
            def.alpha(QStringLiteral("Sifra"), 10).alpha(QStringLiteral("Naziv"), 30).integer(QStringLiteral("Broj"));
            def.primaryKey(tb.key.isEmpty() ? QStringList{QStringLiteral("Record")} : tb.key);
            db->ensureTable(def);
            db->exec(QStringLiteral("DELETE FROM %1").arg(name));
            db->exec(QStringLiteral("INSERT INTO %1 (Sifra, Naziv, Broj) VALUES ('A', 'a', 1), ('B', 'b', 1), ('C', 'c', 1)").arg(name));
            const QString dump = QStringLiteral("SELECT group_concat(rowid || Sifra || Naziv, ' ') FROM (SELECT rowid, * FROM %1 ORDER BY rowid)").arg(name);
            const qint64 base = db->scalar(QStringLiteral("SELECT MIN(rowid) FROM %1").arg(name)).toLongLong();
            auto row = [&](int k, const char* rest) { return QString::number(base + k) + QString::fromLatin1(rest); };
            db::Table t(db.get(), name);
            t.open();
            ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), QStringLiteral("C")));
            if (step == PostAfter) {
                t.edit();
                t[QStringLiteral("Naziv")] = QStringLiteral("x");
            }
            db::testing::OtherWorkstation other(*db);
            if (step != DeleteHeld && step != EditHeld)
                other.exec(QStringLiteral("DELETE FROM %1 WHERE Sifra = 'C'").arg(name));
            if (step != DeleteGone && step != DeleteHeld && step != EditHeld)
                other.exec(QStringLiteral("INSERT INTO %1 (Sifra, Naziv, Broj) VALUES ('D', 'd', 1)").arg(name));
            const QString withD = QStringList{row(0, "Aa"), row(1, "Bb"), tb.key.isEmpty() ? row(3, "Dd") : row(2, "Dd")}.join(QLatin1Char(' '));
            switch (step) {
            case Delete:
                if (tb.key.isEmpty())
                    EXPECT_NO_THROW(t.deleteRecord());
                else
                    EXPECT_THROW(t.deleteRecord(), db::EngineError);   // "Record/Key deleted."
                EXPECT_EQ(db->scalar(dump).toString().toStdString(), withD.toStdString());
                break;
            case Edit:
                EXPECT_THROW(t.edit(), db::EngineError);
                EXPECT_FALSE(t.isEditing());
                EXPECT_EQ(db->scalar(dump).toString().toStdString(), withD.toStdString());
                break;
            case PostAfter:
                EXPECT_THROW(t.post(), db::EngineError);
                EXPECT_EQ(db->scalar(dump).toString().toStdString(), withD.toStdString());
                t.cancel();
                break;
            case DeleteGone:   // deleted elsewhere, the id not given again: it goes
                EXPECT_NO_THROW(t.deleteRecord());
                EXPECT_EQ(t.recordCount(), 2);
                EXPECT_EQ(db->scalar(dump).toString().toStdString(), (row(0, "Aa") + QLatin1Char(' ') + row(1, "Bb")).toStdString());
                break;
            case DeleteHeld:
                t.deleteRecord();
                EXPECT_EQ(t.recordCount(), 2);
                EXPECT_EQ(db->scalar(dump).toString().toStdString(), (row(0, "Aa") + QLatin1Char(' ') + row(1, "Bb")).toStdString());
                break;
            case EditHeld:   // the key itself changed too
                t.edit();
                t[QStringLiteral("Sifra")] = QStringLiteral("E");
                t[QStringLiteral("Naziv")] = QStringLiteral("e");
                t.post();
                t.edit();
                t[QStringLiteral("Naziv")] = QStringLiteral("f");
                t.post();
                EXPECT_EQ(db->scalar(dump).toString().toStdString(),
                          QStringList({row(0, "Aa"), row(1, "Bb"), row(2, "Ef")}).join(QLatin1Char(' ')).toStdString());
                break;
            }
        }
    }
    // a key held as null: the row is found by it, and not taken for D
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused);
        db->exec(QStringLiteral("DELETE FROM Kod"));
        db->exec(QStringLiteral("INSERT INTO Kod (Sifra, Naziv, Broj) VALUES ('A', 'a', 1), (NULL, 'n', 1)"));
        db::Table t(db.get(), QStringLiteral("Kod"));
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("Naziv"), QStringLiteral("n")));
        db::testing::OtherWorkstation other(*db);
        if (reused) {
            other.exec(QStringLiteral("DELETE FROM Kod WHERE Sifra IS NULL"));
            other.exec(QStringLiteral("INSERT INTO Kod (Sifra, Naziv, Broj) VALUES ('D', 'd', 1)"));
            EXPECT_THROW(t.deleteRecord(), db::EngineError);
        } else {
            t.deleteRecord();
        }
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(Sifra, ' ') FROM Kod")).toString(),
                  reused ? QStringLiteral("A D") : QStringLiteral("A"));
    }
}

// The same through a live query over the table with a code key.
TEST_F(DbTest, ALiveQuerysWriteOfARowDeletedElsewhereLeavesTheRowGivenItsId)
{
    db->ensureTable(db::TableDef::named(QStringLiteral("Kod"))
                        .alpha(QStringLiteral("Sifra"), 10)
                        .alpha(QStringLiteral("Naziv"), 30)
                        .integer(QStringLiteral("Broj"))
                        .primaryKey({QStringLiteral("Sifra")}));
    for (const int step : {0, 1, 2, 3}) {   // delete, edit, post after, delete of the row as held
        SCOPED_TRACE(step);
        db->exec(QStringLiteral("DELETE FROM Kod"));
        db->exec(QStringLiteral("INSERT INTO Kod (Sifra, Naziv, Broj) VALUES ('A', 'a', 1), ('C', 'c', 1)"));
        db::Query q(db.get());
        q.setSql({QStringLiteral("select * from Kod")});
        q.setRequestLive(true);
        q.setUpdateTable(QStringLiteral("Kod"));
        q.open();
        q.last();
        if (step == 2) {
            q.edit();
            q[QStringLiteral("Naziv")] = QStringLiteral("x");
        }
        db::testing::OtherWorkstation other(*db);
        if (step != 3) {
            other.exec(QStringLiteral("DELETE FROM Kod WHERE Sifra = 'C'"));
            other.exec(QStringLiteral("INSERT INTO Kod (Sifra, Naziv, Broj) VALUES ('D', 'd', 1)"));
            ASSERT_EQ(db->scalar(QStringLiteral("SELECT rowid FROM Kod WHERE Sifra = 'D'")).toInt(), 2);
        }
        const QString dump = QStringLiteral("SELECT group_concat(Sifra || Naziv, ' ') FROM (SELECT * FROM Kod ORDER BY rowid)");
        if (step == 0)
            EXPECT_THROW(q.deleteRecord(), db::EngineError);
        else if (step == 1)
            EXPECT_THROW(q.edit(), db::EngineError);
        else if (step == 2)
            EXPECT_THROW(q.post(), db::EngineError);
        else
            q.deleteRecord();
        EXPECT_EQ(db->scalar(dump).toString(), step == 3 ? QStringLiteral("Aa") : QStringLiteral("Aa Dd"));
        if (q.isEditing())
            q.cancel();
    }
}

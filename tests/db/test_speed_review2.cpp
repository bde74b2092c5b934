// Walks that read the order as they go, seen from the user's side: every row
// met once and where the walk met it, whatever the walk's own edits, another
// workstation's writes or a count asked in the middle do to the order.
#include <functional>
#include <QSet>
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

class WalkReviewTest : public DbTest {};

// Walks of a whole table meet its rows in the order the file gives them, at
// sizes around the blocks a walk reads, in the orders the layer reads on by
// key: the row id, a unique code, a code with nulls (first in the order) and
// two fields, the second null in some rows of every value of the first.
TEST_F(WalkReviewTest, WalksMeetEveryRowInTheFilesOrderAtEverySizeAroundTheBlocks)
{
    struct Order {
        const char* name;   // an index name, fields, or none
        const char* sql;
    };
    const Order orders[] = {
        {"", "Record"},
        {"SifraIdx", "Sifra, Record"},
        {"SZ", "\"Sif zapos.\", Record"},
        {"godina;Sif zapos.", "godina, \"Sif zapos.\", Record"},
    };
    for (const int rows : {0, 1, 2, 63, 64, 65, 191, 192, 193, 449}) {
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
        db->exec(QStringLiteral("DELETE FROM sqlite_sequence"));
        fillNumbered(rows);
        // codes in another order than the row ids; every seventh code null
        db->exec(QStringLiteral("UPDATE Zaposleni SET Sifra = printf('C%04d', (Record * 37) % 1009), "
                                "\"Sif zapos.\" = CASE WHEN Record % 7 <> 0 THEN printf('%05d', (Record * 13) % 101) END, "
                                "godina = Record % 3"));
        for (const Order& o : orders) {
            for (const bool backwards : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 rows, %2, %3").arg(rows).arg(QString::fromLatin1(o.name), backwards ? "back" : "on").toStdString());
                QString sql = QStringLiteral("SELECT Record FROM Zaposleni ORDER BY ") + QString::fromLatin1(o.sql);
                if (backwards)
                    sql.replace(QStringLiteral(", "), QStringLiteral(" DESC, ")).append(QStringLiteral(" DESC"));
                QList<qint64> want;
                for (const Row& r : db->select(sql))
                    want << r.value(0).toLongLong();
                Table t(db.get(), QStringLiteral("Zaposleni"));
                const QString name = QString::fromLatin1(o.name);
                if (name.contains(QLatin1Char(';')))
                    t.setIndexFieldNames(name);
                else if (!name.isEmpty())
                    t.setIndexName(name);
                t.open();
                QList<qint64> got;
                for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                    got << t[QStringLiteral("Record")].value().toLongLong();
                    ASSERT_LE(got.size(), rows);
                }
                EXPECT_EQ(got, want);
                // at the end of the walk its numbers are the true ones
                EXPECT_EQ(t.recordCount(), rows);
                EXPECT_EQ(t.recNo(), rows == 0 ? 0 : backwards ? 1 : rows);
            }
        }
    }
}

// A walk that renames the order field of every row it passes (a renumbering)
// meets every row once: a row posted stays where the walk met it, and the walk
// reads on from where it was, not from the row's new place.
TEST_F(WalkReviewTest, AWalkThatChangesTheOrderFieldOfEachRowMeetsEveryRowOnce)
{
    struct Case {
        const char* how;
        bool backwards;
        const char* prefix;   // put before each code: up (X) or down (A) the order
        int countAt;          // the count asked at this row of the walk (0: never)
    };
    const Case cases[] = {
        {"forwards, up", false, "X", 0},    {"forwards, down", false, "A", 0},
        {"backwards, up", true, "X", 0},    {"backwards, down", true, "A", 0},
        {"forwards, up, counted", false, "X", 100}, {"backwards, down, counted", true, "A", 100},
        {"forwards, up, counted at a block's end", false, "X", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
        db->exec(QStringLiteral("DELETE FROM sqlite_sequence"));
        fillNumbered(300);
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setIndexName(QStringLiteral("SifraIdx"));
        t.open();
        QSet<qint64> met;
        int n = 0;
        db::Transaction tx(*db);   // a renumbering writes its rows in one transaction
        for (c.backwards ? t.last() : t.first(); !(c.backwards ? t.bof() : t.eof()); c.backwards ? t.prior() : t.next()) {
            ++n;
            const qint64 rec = t[QStringLiteral("Record")].value().toLongLong();
            ASSERT_FALSE(met.contains(rec)) << "met twice: " << rec;
            met.insert(rec);
            ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(int(rec)));
            t.edit();
            t[QStringLiteral("Sifra")] = QString::fromLatin1(c.prefix) + sifra(int(rec));
            t.post();
            if (n == c.countAt) {
                EXPECT_EQ(t.recordCount(), 300);
            }
            ASSERT_LE(n, 300);
        }
        EXPECT_EQ(n, 300);
        EXPECT_EQ(t.recordCount(), 300);
        tx.commit();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE Sifra LIKE :p"),
                             {{"p", QString::fromLatin1(c.prefix) + QStringLiteral("S%")}}).toInt(), 300);
    }
}

// The same over a code that is null in some rows (first in the order, or
// first among the rows of one year): a count asked on such a row keeps the
// rows the walk renamed.
TEST_F(WalkReviewTest, ARenumberingWalkCountedOnARowWithANullCodeKeepsEveryRow)
{
    fillNumbered(300);
    db->exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = CASE WHEN Record > 10 THEN printf('%05d', Record) END, "
                            "godina = Record % 3"));
    for (const char* order : {"SZ", "godina;Sif zapos."}) {
        for (const int countAt : {2, 5, 10, 11, 102, 150}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(order)).arg(countAt).toStdString());
            Table t(db.get(), QStringLiteral("Zaposleni"));
            if (QString::fromLatin1(order).contains(QLatin1Char(';')))
                t.setIndexFieldNames(QString::fromLatin1(order));
            else
                t.setIndexName(QString::fromLatin1(order));
            t.open();
            db::Transaction tx(*db);
            QSet<qint64> met;
            for (t.first(); !t.eof(); t.next()) {
                const qint64 rec = t[QStringLiteral("Record")].asInteger();
                ASSERT_FALSE(met.contains(rec)) << "met twice: " << rec;
                met.insert(rec);
                t.edit();
                t[QStringLiteral("Sif zapos.")] = QStringLiteral("Z%1").arg(rec % 10000, 4, 10, QLatin1Char('0'));
                t.post();
                if (met.size() == countAt) {
                    EXPECT_EQ(t.recordCount(), 300);
                    EXPECT_EQ(t.recNo(), countAt);
                }
                ASSERT_LE(met.size(), 300);
            }
            EXPECT_EQ(met.size(), 300);
            EXPECT_EQ(t.recordCount(), 300);
        }   // rolled back: the codes as they were for the next case
    }
}

// Order values stored otherwise than their column says (a logical stored as -1
// or 2, an integer as a fraction or a text, as an import may leave them): the
// walk reads on from the value the file holds, not from the field's reading of
// it, and meets every row once in the file's order.
TEST_F(WalkReviewTest, AWalkOverOrderValuesStoredOtherwiseMeetsEveryRow)
{
    fillNumbered(300);
    struct Case {
        const char* order;
        const char* set;
    };
    const Case cases[] = {
        {"sindikat", "sindikat = CASE WHEN Record <= 100 THEN -1 WHEN Record <= 200 THEN 0 WHEN Record <= 250 THEN 1 ELSE 2 END"},
        {"godina", "godina = CASE WHEN Record % 3 = 0 THEN Record + 0.5 WHEN Record % 3 = 1 THEN Record ELSE 'x' || Record END"},
        {"deo", "deo = CASE WHEN Record % 2 = 0 THEN Record / 7.0 ELSE Record / 7 END"},
    };
    for (const Case& c : cases) {
        db->exec(QStringLiteral("UPDATE Zaposleni SET ") + QString::fromLatin1(c.set));
        QList<qint64> want;
        for (const Row& r : db->select(QStringLiteral("SELECT Record FROM Zaposleni ORDER BY \"%1\", Record").arg(QString::fromLatin1(c.order))))
            want << r.value(0).toLongLong();
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.order), backwards ? "back" : "on").toStdString());
            Table t(db.get(), QStringLiteral("Zaposleni"));
            t.setIndexFieldNames(QString::fromLatin1(c.order));
            t.open();
            for (const int countAt : {0, 70, 150}) {   // the order read in the middle too
                SCOPED_TRACE(countAt);
                t.refresh();
                QList<qint64> got;
                for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                    got.insert(backwards ? 0 : got.size(), t[QStringLiteral("Record")].asInteger());
                    if (got.size() == countAt) {
                        EXPECT_EQ(t.recordCount(), 300);
                    }
                    ASSERT_LE(got.size(), 300);
                }
                EXPECT_EQ(got, want);
            }
        }
    }
}

// Another workstation moves the row the walk stands on (its code changes);
// something then needs the positions (the number of the row, a count): the
// walk goes on from where it met the row. Orders with nulls (first in the
// order) and of two fields keep every row too.
TEST_F(WalkReviewTest, ARowMovedElsewhereUnderTheWalkKeepsItsPlaceWhenTheOrderIsRead)
{
    fillNumbered(300);
    // "Sif zapos.": null for the first ten rows; godina: three values
    db->exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = CASE WHEN Record > 10 THEN printf('%05d', Record) END, "
                            "godina = Record % 3"));
    db::testing::OtherWorkstation other(*db);
    struct Case {
        const char* order;   // an index name, or fields
        const char* column;  // what the other workstation changes
        QVariant to[2];      // to the end of the order, to its start
    };
    const Case cases[] = {
        {"SifraIdx", "Sifra", {QStringLiteral("S9999"), QStringLiteral("S0000")}},
        {"SZ", "Sif zapos.", {QStringLiteral("99999"), QStringLiteral("00000")}},
        {"godina;Sif zapos.", "godina", {9, -1}},
    };
    for (const Case& c : cases)
        for (const bool backwards : {false, true})
            for (const QVariant& to : c.to) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.order), backwards ? "backwards" : "forwards", to.toString()).toStdString());
                Table t(db.get(), QStringLiteral("Zaposleni"));
                if (QString::fromLatin1(c.order).contains(QLatin1Char(';')))
                    t.setIndexFieldNames(QString::fromLatin1(c.order));
                else
                    t.setIndexName(QString::fromLatin1(c.order));
                t.open();
                QList<qint64> met;
                qint64 moved = -1;
                QVariant was;
                for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                    met << t[QStringLiteral("Record")].value().toLongLong();
                    if (met.size() == 100) {
                        moved = met.last();
                        was = t[QString::fromLatin1(c.column)].value();
                        other.exec(QStringLiteral("UPDATE Zaposleni SET \"%1\" = :v WHERE Record = :r").arg(QString::fromLatin1(c.column)),
                                   {{"v", to}, {"r", moved}});
                        EXPECT_EQ(t.recNo(), backwards ? 201 : 100);
                    }
                    ASSERT_LE(met.size(), 300);
                }
                EXPECT_EQ(met.size(), 300);
                EXPECT_EQ(QSet<qint64>(met.begin(), met.end()).size(), 300);
                EXPECT_EQ(t.recordCount(), 300);
                other.exec(QStringLiteral("UPDATE Zaposleni SET \"%1\" = :v WHERE Record = :r").arg(QString::fromLatin1(c.column)),
                           {{"v", was}, {"r", moved}});
            }
}

// Handlers and details that read positions while a walk goes (a count in
// beforeScroll, the record number in afterScroll, calculated fields, a detail
// read by each master row) leave the walk whole: every row once, in order,
// each with its own values and its own details.
TEST_F(WalkReviewTest, HandlersAndDetailsReadingPositionsDuringAWalkLeaveItWhole)
{
    fillNumbered(300);
    db->ensureTable(TableDef::named(QStringLiteral("Stavke"))
                        .autoInc()
                        .integer(QStringLiteral("Rec Zap"))
                        .money(QStringLiteral("Iznos"))
                        .primaryKey({QStringLiteral("Record")})
                        .index(QStringLiteral("RZ"), {QStringLiteral("Rec Zap")}));
    db->exec(QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 300) "
                            "INSERT INTO Stavke (\"Rec Zap\", Iznos) SELECT v, v / 100.0 FROM n WHERE v % 3 > 0 "
                            "UNION ALL SELECT v, v / 50.0 FROM n WHERE v % 3 > 1"));
    QList<qint64> want[2];
    for (const Row& r : db->select(QStringLiteral("SELECT Record FROM Zaposleni ORDER BY Sifra")))
        want[0] << r.value(0).toLongLong();
    want[1] = want[0];
    std::reverse(want[1].begin(), want[1].end());
    enum How { CountBefore, NumberAfter, Calculated, Detail };
    for (const How how : {CountBefore, NumberAfter, Calculated, Detail}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(how)).arg(backwards ? "back" : "on").toStdString());
            Table t(db.get(), QStringLiteral("Zaposleni"));
            t.setIndexName(QStringLiteral("SifraIdx"));
            int seen = 0;
            if (how == CountBefore)
                t.beforeScroll = [&](Dataset& ds) { seen = ds.recordCount(); };
            if (how == NumberAfter)
                t.afterScroll = [&](Dataset& ds) { seen = ds.recNo(); };
            if (how == Calculated) {
                t.addCalculated(QStringLiteral("Opis"), FieldType::Alpha, 40);
                t.onCalcFields = [&](Dataset& ds) {
                    ds[QStringLiteral("Opis")] = ds[QStringLiteral("Sifra")].asString() + QStringLiteral("/") +
                                                  QString::number(ds.recordCount());
                };
            }
            DataSource src(&t);
            Table detail(db.get(), QStringLiteral("Stavke"));
            detail.setIndexName(QStringLiteral("RZ"));
            if (how == Detail) {
                detail.setMasterSource(&src);
                detail.setMasterFields(QStringLiteral("Record"));
                detail.open();
            }
            t.open();
            QList<qint64> got;
            for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                const qint64 rec = t[QStringLiteral("Record")].value().toLongLong();
                got << rec;
                ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), sifra(int(rec)));
                ASSERT_EQ(t[QStringLiteral("godina")].asInteger(), 2000 + rec);
                if (how == Calculated) {
                    ASSERT_EQ(QString(t[QStringLiteral("Opis")].asString()), sifra(int(rec)) + QStringLiteral("/300"));
                }
                if (how == NumberAfter) {
                    ASSERT_EQ(seen, backwards ? 300 - got.size() + 1 : got.size());
                }
                if (how == Detail) {
                    ASSERT_EQ(detail.recordCount(), int(rec % 3));
                    for (detail.first(); !detail.eof(); detail.next())
                        ASSERT_EQ(detail[QStringLiteral("Rec Zap")].asInteger(), rec);
                }
                ASSERT_LE(got.size(), 300);
            }
            EXPECT_EQ(got, want[backwards ? 1 : 0]);
            if (how == CountBefore) {
                EXPECT_EQ(seen, 300);
            }
        }
    }
}

// Writes and searches in the middle of a walk: the walk goes on from the row
// they leave it on, meeting each row left once.
TEST_F(WalkReviewTest, DeletesInsertsSearchesAndBookmarksInTheMiddleOfAWalk)
{
    fillNumbered(300);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setIndexName(QStringLiteral("SifraIdx"));
    t.open();
    QStringList got;
    t.first();
    while (!t.eof()) {
        const QString s = t[QStringLiteral("Sifra")].asString();
        got << s;
        const int n = s.mid(1).toInt();
        if (n >= 40 && n < 80 && n % 2 == 0) {   // deleted as met: the next row comes up
            t.deleteRecord();
            continue;
        }
        if (n == 100) {
            ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(200)));   // skips ahead
        }
        if (n == 30 || n == 220)
            t.refresh();   // opens the table anew: the walk goes on from its row
        if (n == 250) {
            const Bookmark b = t.bookmark();
            t.prior();
            t.prior();
            t.gotoBookmark(b);
        }
        if (n == 280) {
            t.append();
            t[QStringLiteral("Sifra")] = QStringLiteral("S0150a");
            t.post();   // stays at the end until a refresh
            ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), sifra(280)));
        }
        t.next();
        ASSERT_LE(got.size(), 400);
    }
    QStringList want;
    for (int i = 1; i <= 100; ++i)
        want << sifra(i);
    for (int i = 201; i <= 300; ++i)   // the walk goes on after the row found
        want << sifra(i);
    want << QStringLiteral("S0150a");
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), want.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(t.recordCount(), 300 - 20 + 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 281);
    t.refresh();
    EXPECT_EQ(column(t, QStringLiteral("Sifra")).size(), 281);
}

// Another workstation empties the table while a walk is between blocks, or
// before a walk back begins: the walk ends, nothing crashes, a refresh shows
// the empty table.
TEST_F(WalkReviewTest, ATableEmptiedElsewhereEndsTheWalkCleanly)
{
    db::testing::OtherWorkstation other(*db);
    for (const int at : {0, 1, 63, 64, 150}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(at).arg(backwards ? "back" : "on").toStdString());
            db->exec(QStringLiteral("DELETE FROM Zaposleni"));
            fillNumbered(200);
            Table t(db.get(), QStringLiteral("Zaposleni"));
            t.setIndexName(QStringLiteral("SifraIdx"));
            t.open();
            if (at == 0)
                other.exec(QStringLiteral("DELETE FROM Zaposleni"));
            int n = 0;
            for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                if (++n == at)
                    other.exec(QStringLiteral("DELETE FROM Zaposleni"));
                ASSERT_LE(n, 200);
            }
            EXPECT_LE(n, 200);
            if (at == 0) {
                EXPECT_EQ(n, 0);
            }
            t.refresh();
            EXPECT_EQ(t.recordCount(), 0);
            EXPECT_TRUE(t.eof() && t.bof());
            EXPECT_TRUE(t[QStringLiteral("Sifra")].isNull());
        }
    }
}

// The typed reads a record answers from its row's cells before a field's
// value is made (isNull, asInteger, asFloat) give what the made value gives,
// for every column type and for values stored otherwise than the column says;
// a calculated field reading them so sees its own row.
TEST_F(WalkReviewTest, TypedReadsBeforeAFieldsValueIsMadeGiveWhatTheValueGives)
{
    db->ensureTable(TableDef::named(QStringLiteral("Tipovi"))
                        .autoInc()
                        .alpha(QStringLiteral("Naziv"), 40)
                        .integer(QStringLiteral("Broj"))
                        .shortInt(QStringLiteral("Deo"))
                        .number(QStringLiteral("Koef"))
                        .money(QStringLiteral("Iznos"))
                        .date(QStringLiteral("Datum"))
                        .logical(QStringLiteral("Da"))
                        .memo(QStringLiteral("Opis"))
                        .blob(QStringLiteral("Podaci"))
                        .primaryKey({QStringLiteral("Record")}));
    const QVariantList rows[] = {
        {},
        {QString(""), 0, 0, 0.0, 0.0, QString(""), 0, QString(""), QByteArray("")},
        {QStringLiteral("Ђурђевић čćž"), -7, -3, -1.25, 123.4567, QStringLiteral("2024-03-05"), 1, QStringLiteral("12"), QByteArray("\x00\xff", 2)},
        {42, 2.7, 9.9, QStringLiteral("1.5"), 7, 20240305, 2, QStringLiteral("x"), QStringLiteral("tekst")},
        {QStringLiteral("7"), -1, 1, 2.5, 0.30000000000000004, 45000.5, -1, QStringLiteral("-3"), 5},
        {QStringLiteral("y"), QStringLiteral("abc"), QStringLiteral("12,5"), QStringLiteral("x"), QStringLiteral("1e3"), QString(), 0.5, QString(), QString()},
    };
    db::Transaction tx(*db);
    for (int i = 0; i < 70; ++i) {   // more than a block, the rows in turn
        const QVariantList& v = rows[i % std::size(rows)];
        db->exec(QStringLiteral("INSERT INTO Tipovi (Naziv, Broj, Deo, Koef, Iznos, Datum, Da, Opis, Podaci) "
                                "VALUES (:a, :b, :c, :d, :e, :f, :g, :h, :i)"),
                 {{"a", v.value(0)}, {"b", v.value(1)}, {"c", v.value(2)}, {"d", v.value(3)}, {"e", v.value(4)},
                  {"f", v.value(5)}, {"g", v.value(6)}, {"h", v.value(7)}, {"i", v.value(8)}});
    }
    tx.commit();
    // typed reads first, the value after
    auto reading = [](const Field& f) {
        QString out = QString::number(f.isNull());
        for (auto read : {+[](const Field& x) { return QString::number(x.asInteger()); },
                          +[](const Field& x) { return QString::number(x.asFloat(), 'g', 17); }}) {
            try {
                out += QStringLiteral("|") + read(f);
            } catch (const Error&) {
                out += QStringLiteral("|refused");
            }
        }
        const QVariant v = f.value();
        return out + QStringLiteral("|%1|%2").arg(v.typeName() ? v.typeName() : "-", QString(f.asString()));
    };
    Query q(db.get());
    q.setSql({QStringLiteral("select * from Tipovi order by Record")});
    q.open();
    QList<QStringList> want;
    for (q.first(); !q.eof(); q.next()) {
        QStringList r;
        for (const Field* f : q.fields())
            r << reading(*f);
        want << r;
    }
    ASSERT_EQ(want.size(), 70);
    Table t(db.get(), QStringLiteral("Tipovi"));
    t.addCalculated(QStringLiteral("Zbir"), FieldType::Number);
    t.onCalcFields = [](Dataset& ds) {
        ds[QStringLiteral("Zbir")] = double(ds[QStringLiteral("Broj")].asInteger()) + ds[QStringLiteral("Koef")].asFloat() +
                                     (ds[QStringLiteral("Datum")].isNull() ? 1000 : 0);
    };
    t.open();
    const int n = t.fields().size() - 1;   // the data fields (the calculated one is first)
    for (const bool backwards : {false, true}) {
        int k = 0;
        for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next(), ++k) {
            const int r = int(t[QStringLiteral("Record")].asInteger()) - 1;
            ASSERT_GE(r, 0);
            ASSERT_LT(r, 70);
            // fields read in another order on every row, some not at all
            for (int j = 0; j < n; ++j) {
                const int c = (j * 7 + k) % n;
                if ((c + k) % 5 == 0)
                    continue;
                const Field& f = t[q.fields().at(c)->fieldName()];
                ASSERT_EQ(reading(f), want.at(r).at(c)) << r << " " << f.fieldName().toStdString();
            }
            const Field& b = t[QStringLiteral("Broj")];
            const Field& kf = t[QStringLiteral("Koef")];
            double zbir = 0;
            try {
                zbir = double(b.asInteger()) + kf.asFloat() + (t[QStringLiteral("Datum")].isNull() ? 1000 : 0);
            } catch (const Error&) {
                continue;   // the handler was refused too: the field reads null
            }
            ASSERT_EQ(t[QStringLiteral("Zbir")].asFloat(), zbir) << r;
        }
    }
}

// A record whose values are made as fields read them, through an edit that is
// cancelled, a post inside the caller's transaction that is rolled back and a
// walk on: each field reads its row as the file holds it, a value a caller
// kept stays as it was taken, and fields never read before come right.
TEST_F(WalkReviewTest, FieldsReadAfterCancelPostAndRollbackShowTheFile)
{
    fillNumbered(150);
    db->exec(QStringLiteral("UPDATE Zaposleni SET Iznos = Record * 1.0001, Datum = date('2024-01-01', '+' || Record || ' days'), "
                            "sindikat = Record % 2, \"Opis (sastav)\" = 'Опис ' || Record"));
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.first();
    t.moveBy(99);   // Record 100
    ASSERT_EQ(t[QStringLiteral("Record")].asInteger(), 100);
    const QVariant kept = t[QStringLiteral("Prezime")].value();
    // an edit cancelled: the stored values, also of fields not read before
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("Izmena");
    t[QStringLiteral("Iznos")] = 5.5;
    t.cancel();
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P100"));
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(1000100));
    EXPECT_EQ(t[QStringLiteral("Datum")].asDate(), QDate(2024, 4, 10));
    EXPECT_TRUE(t[QStringLiteral("sindikat")].asBoolean() == false);
    // a post rolled back with the caller's transaction
    {
        db::Transaction tx(*db);
        t.edit();
        t[QStringLiteral("Prezime")] = QStringLiteral("Izmena");
        t[QStringLiteral("Datum")] = QDate(2030, 1, 1);
        t.post();
        EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("Izmena"));
        t.next();
        EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P101"));
        t.prior();
        EXPECT_EQ(t[QStringLiteral("Datum")].asDate(), QDate(2030, 1, 1));
    }   // rolled back
    EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), 100);
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P100"));
    EXPECT_EQ(t[QStringLiteral("Datum")].asDate(), QDate(2024, 4, 10));
    EXPECT_EQ(QString(t[QStringLiteral("Opis (sastav)")].asString()), QStringLiteral("Опис 100"));
    EXPECT_EQ(kept, QVariant(QStringLiteral("P100")));
    // the walk on from there, every field of every row
    int n = 100;
    for (; !t.eof(); t.next(), ++n) {
        ASSERT_EQ(t[QStringLiteral("Record")].asInteger(), n);
        ASSERT_EQ(t[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(qint64(n) * 10001));
        ASSERT_EQ(t[QStringLiteral("sindikat")].asInteger(), n % 2);
        ASSERT_EQ(t[QStringLiteral("Datum")].asDate(), QDate(2024, 1, 1).addDays(n));
        ASSERT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P%1").arg(n));
    }
    EXPECT_EQ(n, 151);
}

// Inserts that fail (a code already taken) keep the record and its values for
// the user to mend; texts of every size and script go in as typed, after a
// long memo too, and read back so.
TEST_F(WalkReviewTest, AFailedInsertKeepsTheRecordAndEveryInsertStoresItsTexts)
{
    fillNumbered(3);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    const QString memo = QString(300000, QChar(0x0416)) + QStringLiteral("kraj");   // about 900 KB of UTF-8, then more
    const QString texts[][3] = {
        {QStringLiteral("S0002"), QStringLiteral("Đorđević"), QStringLiteral("Опис")},   // taken: refused
        {QStringLiteral("N1"), QStringLiteral("Đorđević"), QStringLiteral("Опис")},
        {QStringLiteral("N2"), QStringLiteral("x"), memo + memo},
        {QStringLiteral("N3"), QString(), QStringLiteral("𝄞 ž")},
        {QStringLiteral("N4"), QStringLiteral("Љубица Ђурић"), QString()},
    };
    for (const auto& r : texts) {
        t.append();
        t[QStringLiteral("Sifra")] = r[0];
        t[QStringLiteral("Prezime")] = r[1];
        t[QStringLiteral("Opis (sastav)")] = r[2];
        t[QStringLiteral("Iznos")] = 12.3456;
        if (r[0] == QStringLiteral("S0002")) {
            EXPECT_THROW(t.post(), KeyViolation);
            EXPECT_EQ(t.state(), DataSetState::Insert);
            EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), r[1]);
            EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(123456));
            t.cancel();
            continue;
        }
        t.post();
        EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), db->scalar(QStringLiteral("SELECT max(Record) FROM Zaposleni")).toLongLong());
    }
    t.refresh();
    EXPECT_EQ(t.recordCount(), 7);
    for (const auto& r : texts) {
        if (r[0] == QStringLiteral("S0002"))
            continue;
        SCOPED_TRACE(r[0].toStdString());
        ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), r[0]));
        EXPECT_EQ(t[QStringLiteral("Prezime")].value(), r[1].isEmpty() ? QVariant() : QVariant(r[1]));
        EXPECT_EQ(QString(t[QStringLiteral("Opis (sastav)")].asString()), r[2]);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT \"Opis (sastav)\" FROM Zaposleni WHERE Sifra = :s"), {{"s", r[0]}}).toString(), r[2]);
    }
}

// A memory table in the order of a field and a table whose key is a text (its
// row id apart) walk the same way: a renumbering walk with a count in the
// middle meets every row once and leaves every row in place.
TEST_F(WalkReviewTest, MemoryTablesAndTablesKeyedByTextWalkTheSameWay)
{
    db->ensureTable(TableDef::named(QStringLiteral("Sifarnik"))
                        .alpha(QStringLiteral("Sifra"), 10, true)
                        .alpha(QStringLiteral("Naziv"), 30)
                        .primaryKey({QStringLiteral("Sifra")}));
    MemTable mem;
    mem.addField(QStringLiteral("Sifra"), FieldType::Alpha, 10);
    mem.addField(QStringLiteral("Naziv"), FieldType::Alpha, 30);
    mem.setIndexFieldNames(QStringLiteral("Sifra"));
    mem.open();
    Table keyed(db.get(), QStringLiteral("Sifarnik"));
    keyed.open();
    db::Transaction tx(*db);   // the rows of the file's table written at once
    for (Dataset* ds : {static_cast<Dataset*>(&mem), static_cast<Dataset*>(&keyed)}) {
        for (int i = 200; i >= 1; --i) {   // row ids against the order
            ds->append();
            (*ds)[QStringLiteral("Sifra")] = sifra(i);
            (*ds)[QStringLiteral("Naziv")] = QStringLiteral("N%1").arg(i);
            ds->post();
        }
        ds->refresh();
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(ds == &mem ? "memory" : "keyed", backwards ? "back" : "on").toStdString());
            ds->close();
            ds->open();
            QStringList met;
            for (backwards ? ds->last() : ds->first(); !(backwards ? ds->bof() : ds->eof()); backwards ? ds->prior() : ds->next()) {
                const QString s = (*ds)[QStringLiteral("Sifra")].asString();
                met << s;
                ASSERT_EQ((*ds)[QStringLiteral("Naziv")].asString(), QStringLiteral("N%1").arg(s.mid(2).toInt()));
                ds->edit();
                (*ds)[QStringLiteral("Sifra")] = (backwards ? QStringLiteral("A") : QStringLiteral("Z")) + s.right(4);
                ds->post();
                if (met.size() == 100) {
                    EXPECT_EQ(ds->recordCount(), 200);
                }
                ASSERT_LE(met.size(), 200);
            }
            EXPECT_EQ(met.size(), 200);
            EXPECT_EQ(QSet<QString>(met.begin(), met.end()).size(), 200);
            EXPECT_EQ(ds->recordCount(), 200);
        }
    }
    tx.commit();
}

} // namespace

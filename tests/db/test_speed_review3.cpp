// Walks, reads and inserts of the data layer against the file's own answers:
// order values of every stored form (empty texts, texts that are no valid
// UTF-8, blobs, numbers at the ends of the integers) in runs longer than a
// block, the rows' values by typed reads, and posts refused half-way.
#include <random>
#include <QSet>
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

class ReviewTest : public DbTest {
protected:
    // The seeds of random runs (RULENDO_REVIEW_SEEDS=n runs n of them, to search wider).
    static QList<unsigned> seeds() { return dbtest::reviewSeeds(); }
    // The ids met equal those wanted; else where they part, and with what.
    ::testing::AssertionResult sameRows(const QList<qint64>& got, const QList<qint64>& want)
    {
        if (got == want)
            return ::testing::AssertionSuccess();
        qsizetype i = 0;
        while (i < got.size() && i < want.size() && got.at(i) == want.at(i))
            ++i;
        auto at = [&](const QList<qint64>& l) {
            if (i >= l.size())
                return QStringLiteral("(end)");
            return QStringLiteral("%1 (%2)").arg(l.at(i)).arg(
                db->scalar(QStringLiteral("SELECT quote(\"Sif zapos.\") || ' ' || quote(godina) || ' ' || typeof(godina) FROM Zaposleni WHERE Record = :r"),
                           {{QStringLiteral("r"), l.at(i)}}).toString());
        };
        return ::testing::AssertionFailure() << got.size() << " rows met of " << want.size() << "; at " << i << " met "
                                             << at(got).toStdString() << " instead of " << at(want).toStdString();
    }
    // The row ids in the file's order of `orderSql` (", rowid" added), or its reverse.
    // Zaposleni anew: rows whose column holds one of the given SQL values (row
    // i the value pick(i) names), every third of kind B, the others of kind A.
    template <class Pick>
    void fillValues(const QString& col, const QStringList& values, int rows, Pick pick)
    {
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
        db::inTransaction(*db, [&] {
            for (int i = 0; i < rows; ++i)
                db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, %1) VALUES (:s, %2)").arg(quoteIdent(col), values.at(pick(i))),
                         {{QStringLiteral("s"), sifra(i)}});
        });
        db->exec(QStringLiteral("UPDATE Zaposleni SET Vrsta = CASE WHEN Record % 3 = 0 THEN 'B' ELSE 'A' END"));
    }
    QList<qint64> fileOrder(const QString& orderSql, bool backwards, const QString& where = {})
    {
        QStringList by = orderSql.split(QStringLiteral(", "));
        by << QStringLiteral("rowid");
        if (backwards)
            for (QString& b : by)
                b += QStringLiteral(" DESC");
        QList<qint64> out;
        const QString cond = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
        for (const Row& r : db->select(QStringLiteral("SELECT Record FROM Zaposleni%1 ORDER BY ").arg(cond) + by.join(QStringLiteral(", "))))
            out << r.value(0).toLongLong();
        return out;
    }
    // The row ids a walk of t meets, either way; the order read (a count
    // asked) when the walk has met `countAt` rows.
    static QList<qint64> walk(Table& t, bool backwards, int countAt = 0, int limit = 100000)
    {
        QList<qint64> got;
        for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
            got << t[QStringLiteral("Record")].asInteger();
            if (got.size() == countAt)
                t.recordCount();
            if (got.size() > limit)
                break;
        }
        return got;
    }
};

// Order columns holding what other programs store there, each value held by
// more rows than a block reads, and nulls (alone and after a first order
// field): in a text column empty texts,
// texts that are no valid UTF-8 (bytes above and below the replacement
// character's), a text with a zero inside, blobs (an empty one too); in an
// integer column the ends of the integers, doubles beyond them and between
// them, a negative zero, texts and blobs. A walk either way meets every row
// once in the file's order, also when the order is read in the middle (a
// count asked on a row of each value).
TEST_F(ReviewTest, AWalkOverOrderValuesOfEveryStoredFormMeetsEveryRowOnce)
{
    struct Case {
        const char* column;
        QStringList values;
        bool afterAKind = false;   // ordered by a kind of two values first ("Vrsta;<column>")
    };
    const QStringList texts{QStringLiteral("NULL"), QStringLiteral("''"), QStringLiteral("CAST(x'80' AS TEXT)"),
                            QStringLiteral("CAST(x'61ff' AS TEXT)"), QStringLiteral("CAST(x'c3' AS TEXT)"),
                            QStringLiteral("'a' || char(0) || 'b'"), QStringLiteral("'b'"), QStringLiteral("x''"),
                            QStringLiteral("x'00'"), QStringLiteral("x'ff'"), QStringLiteral("'Ž'")};
    const Case cases[] = {
        {"Sif zapos.", texts},
        {"Sif zapos.", texts, true},
        {"godina",
         {QStringLiteral("NULL"), QStringLiteral("-9223372036854775808"), QStringLiteral("-1e300"), QStringLiteral("-0.0"),
          QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("9007199254740993"), QStringLiteral("9007199254740992.0"),
          QStringLiteral("9223372036854775807"), QStringLiteral("1e300"), QStringLiteral("''"), QStringLiteral("'x'"),
          QStringLiteral("CAST(x'80' AS TEXT)"), QStringLiteral("x''"), QStringLiteral("x'01'")}},
    };
    constexpr int Each = 150;   // rows of each value
    for (const Case& c : cases) {
        const QString col = QString::fromLatin1(c.column);
        const int rows = Each * int(c.values.size());
        fillValues(col, c.values, rows, [&](int i) { return (i * 7) % c.values.size(); });
        const QString fields = c.afterAKind ? QStringLiteral("Vrsta;") + col : col;
        const QString orderSql = c.afterAKind ? QStringLiteral("Vrsta, ") + quoteIdent(col) : quoteIdent(col);
        for (const bool backwards : {false, true}) {
            const QList<qint64> want = fileOrder(orderSql, backwards);
            ASSERT_EQ(want.size(), rows);
            for (int countAt = 0; countAt < rows; countAt += countAt == 0 ? 10 : Each) {
                SCOPED_TRACE(QStringLiteral("%1 %2, count at %3").arg(fields, backwards ? "back" : "on").arg(countAt).toStdString());
                Table t(db.get(), QStringLiteral("Zaposleni"));
                t.setIndexFieldNames(fields);
                t.open();
                EXPECT_TRUE(sameRows(walk(t, backwards, countAt, rows), want));
            }
        }
    }
}

} // namespace

namespace {

// Every field of the current record, as the field reads it.
QStringList recordOf(const Dataset& ds)
{
    QStringList out;
    for (const Field* f : ds.fields())
        out << f->fieldName() + QLatin1Char('=') + QString::fromLatin1(f->value().typeName() ? f->value().typeName() : "-") +
                   QLatin1Char(':') + f->value().toString();
    return out;
}

// Gives a new record values of other types than its columns' (a number to a
// text, a double to an integer, a currency to money, texts to numbers and
// dates) and of their own, as code without handlers does.
void giveValues(Dataset& t, const QString& sifra)
{
    t[QStringLiteral("Sifra")] = sifra;
    t[QStringLiteral("Prezime")] = qint64(42);
    t[QStringLiteral("Sif zapos.")] = QStringLiteral("Ђурђевић");   // cut to 5 characters
    t[QStringLiteral("godina")] = 2.7;
    t[QStringLiteral("deo")] = QStringLiteral(" 12 ");
    t[QStringLiteral("Iznos")] = QVariant::fromValue(core::Currency::fromRaw(1234567));
    t[QStringLiteral("Koef")] = QStringLiteral("1,25");
    t[QStringLiteral("Datum")] = QStringLiteral("05.03.2024");
    t[QStringLiteral("sindikat")] = false;
    t[QStringLiteral("Opis (sastav)")] = QString(5000, QChar(0x0416));
}

} // namespace

// A new record refused by the file half-way (a trigger's RAISE, a taken code,
// another workstation's write lock, a check inside the write) stays as it was
// given, in insert; posted again once the cause is gone, unchanged or mended,
// it is stored once, and reads after the post as the file holds it.
TEST_F(ReviewTest, ARefusedInsertStaysAsGivenAndIsStoredOnceWhenPostedAgain)
{
    fillNumbered(3);
    db->exec(QStringLiteral("CREATE TRIGGER zap_ne BEFORE INSERT ON Zaposleni WHEN NEW.Vrsta = 'ne' BEGIN "
                            "SELECT RAISE(ABORT, 'odbijeno'); END"));
    Database::setBusyTimeoutMsForTests(200);
    Database here(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
    here.setFolder(dir.path());
    ASSERT_TRUE(here.connect());
    Database::setBusyTimeoutMsForTests(0);
    db::testing::OtherWorkstation other(here);
    enum How { Trigger, TakenCode, Busy, InWrite };
    for (const How how : {Trigger, TakenCode, Busy, InWrite}) {
        SCOPED_TRACE(int(how));
        Table t(&here, QStringLiteral("Zaposleni"));
        bool refuse = how == InWrite;
        t.whileWriting = [&](Dataset&) {
            if (refuse)
                throw Refused(QStringLiteral("odbijeno u upisu"));
        };
        t.open();
        const int rows = t.recordCount();
        t.last();
        t.append();
        giveValues(t, how == TakenCode ? QStringLiteral("S0002") : QStringLiteral("N%1").arg(int(how)));
        if (how == Trigger)
            t[QStringLiteral("Vrsta")] = QStringLiteral("ne");
        if (how == Busy)
            other.holdWriteLock();
        const QStringList given = recordOf(t);
        EXPECT_ANY_THROW(t.post());
        EXPECT_EQ(t.state(), DataSetState::Insert);
        EXPECT_EQ(recordOf(t), given);
        EXPECT_EQ(t.recordCount(), rows);
        EXPECT_EQ(here.scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), rows);
        // the cause gone: posted as it stands, or mended
        switch (how) {
        case Trigger: t[QStringLiteral("Vrsta")] = QStringLiteral("da"); break;
        case TakenCode: t[QStringLiteral("Sifra")] = QStringLiteral("N1"); break;
        case Busy: other.releaseWriteLock(); break;
        case InWrite: refuse = false; break;
        }
        const QStringList mended = recordOf(t);
        t.post();
        EXPECT_EQ(t.state(), DataSetState::Browse);
        EXPECT_EQ(t.recordCount(), rows + 1);
        const qint64 rec = t[QStringLiteral("Record")].asInteger();
        EXPECT_EQ(rec, here.scalar(QStringLiteral("SELECT max(Record) FROM Zaposleni")).toLongLong());
        QStringList posted = recordOf(t);
        EXPECT_EQ(posted.mid(1), mended.mid(1));
        // as the file holds it, read again
        t.refresh();
        ASSERT_TRUE(t.locate(QStringLiteral("Record"), rec));
        EXPECT_EQ(recordOf(t), posted);
        EXPECT_EQ(t[QStringLiteral("Sif zapos.")].asString(), QStringLiteral("Ђурђе"));
        EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 3);
        EXPECT_EQ(t[QStringLiteral("deo")].asInteger(), 12);
        EXPECT_EQ(t[QStringLiteral("Datum")].asDate(), QDate(2024, 3, 5));
        EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency().raw(), 1234567);
    }
    EXPECT_EQ(here.scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 7);
}

// Rows inserted before the current one (the navigator's Insert) and appended,
// many in one transaction: every bookmark finds its own row, record numbers
// follow the rows' places, a walk meets them where they were put; a rollback
// takes every one of them away and the rows before it keep their bookmarks.
TEST_F(ReviewTest, InsertsBeforeAndAppendsKeepBookmarksAndNumbersAndARollbackTakesThemAll)
{
    fillNumbered(40);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.setRecNo(20);
    const Bookmark before = t.bookmark();
    const QString code = t[QStringLiteral("Sifra")].asString();
    QList<QString> expected = column(t, QStringLiteral("Sifra"));   // the rows' places
    QList<std::pair<Bookmark, QString>> marks;
    {
        db::Transaction tx(*db);
        for (int i = 0; i < 600; ++i) {
            const QString s = QStringLiteral("N%1").arg(i);
            int at;   // the place the new row takes
            if (i % 3 == 0) {
                t.append();
                at = int(expected.size());
            } else {
                t.setRecNo(1 + (i * 37) % t.recordCount());
                at = t.recNo() - 1;
                t.insert();
            }
            t[QStringLiteral("Sifra")] = s;
            t[QStringLiteral("Prezime")] = QStringLiteral("P ") + s;
            t.post();
            expected.insert(at, s);
            ASSERT_EQ(t.recNo(), at + 1) << i;
            ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), s);
            marks.append({t.bookmark(), s});
        }
        EXPECT_EQ(t.recordCount(), 640);
        EXPECT_EQ(column(t, QStringLiteral("Sifra")), expected);
        for (const auto& [mark, s] : std::as_const(marks)) {
            t.gotoBookmark(mark);
            ASSERT_EQ(t[QStringLiteral("Sifra")].asString(), s);
            ASSERT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P ") + s);
            ASSERT_EQ(expected.at(t.recNo() - 1), s);
        }
        t.gotoBookmark(before);
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), code);
    }   // rolled back
    EXPECT_EQ(t.recordCount(), 40);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 40);
    QStringList left = column(t, QStringLiteral("Sifra"));
    EXPECT_EQ(left.size(), 40);
    EXPECT_FALSE(left.contains(QStringLiteral("N1")));
    t.gotoBookmark(before);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), code);
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P%1").arg(code.mid(1).toInt()));
}

// Another workstation gives a row ahead of a walk the order value the walk
// stands at, between the statements that read the walk's next block (the
// ties of that value, then the rows beyond it). The block is one read of the
// file: the row is met once, where the file had it.
TEST_F(ReviewTest, ARowAnotherWorkstationMovesWhileABlockIsReadIsMetOnce)
{
    db::inTransaction(*db, [&] {
        for (int i = 1; i <= 101; ++i)
            addRow(sifra(i), QStringLiteral("P"), {}, 2024, {}, 0, i <= 70 ? QStringLiteral("A") : QStringLiteral("C"));
    });
    Database::setBusyTimeoutMsForTests(100);
    db::testing::OtherWorkstation other(*db);
    Database::setBusyTimeoutMsForTests(0);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setIndexName(QStringLiteral("SZ"));
    t.open();
    QList<qint64> met;
    for (t.first(); !t.eof(); t.next()) {
        met << t[QStringLiteral("Record")].asInteger();
        if (met.size() == 64)   // the last row of the first block: the next block is read next
            other.afterNextReadOf(*db, [](Database& o) {
                o.exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = 'A' WHERE Record = 101"));
            });
        ASSERT_LE(met.size(), 102);
    }
    EXPECT_EQ(met.size(), 101);
    // the write waited for the read (here refused after its short wait): the row is where the walk met it
    EXPECT_FALSE(other.takeError().isEmpty());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT \"Sif zapos.\" FROM Zaposleni WHERE Record = 101")).toString(), QStringLiteral("C"));
    std::sort(met.begin(), met.end());
    QList<qint64> all;
    for (qint64 i = 1; i <= 101; ++i)
        all << i;
    EXPECT_EQ(met, all);
}

// Random runs of what users and other workstations do to one table in the
// order of a code of few values (runs longer than a block, nulls among
// them): walks either way from anywhere, jumps, searches, bookmarks, appends
// and inserts, edits of the code, deletes, another workstation's inserts,
// deletes and new codes. The current record always shows its own row as the
// file holds it, and after a refresh a walk either way meets the file's order.
TEST_F(ReviewTest, RandomRunsOfMovesWritesAndOtherWorkstationsKeepEveryRowItsOwnValues)
{
    const QStringList codes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString(), QStringLiteral("D")};
    db::inTransaction(*db, [&] {
        for (int i = 1; i <= 400; ++i)
            addRow(sifra(i), QStringLiteral("P%1").arg(i), {}, 2000 + i, {}, i / 4.0, codes.at(i * 7 % codes.size()));
    });
    db::testing::OtherWorkstation other(*db);
    int added = 0, addedElsewhere = 0;   // numbers of new codes
    const QStringList cols{QStringLiteral("Sifra"), QStringLiteral("Prezime"), QStringLiteral("Sif zapos."),
                           QStringLiteral("godina"), QStringLiteral("Iznos")};
    auto fileRow = [&](Database& d, qint64 id) {
        QStringList out;
        const QList<Row> rows = d.select(QStringLiteral("SELECT Sifra, Prezime, \"Sif zapos.\", godina, Iznos FROM Zaposleni WHERE Record = :r"),
                                         {{QStringLiteral("r"), id}});
        if (rows.isEmpty())
            return out;
        for (int k = 0; k < cols.size(); ++k)
            out << rows.first().value(k).toString();
        return out;
    };
    struct Order {
        const char* fields;   // setIndexFieldNames
        const char* sql;
        const char* filter;   // and its condition in SQL
        const char* where;
    };
    for (const Order order : {Order{"Sif zapos.", "\"Sif zapos.\"", "", ""},
                              Order{"Sif zapos.;godina", "\"Sif zapos.\", godina", "", ""},
                              Order{"Sif zapos.", "\"Sif zapos.\"", "[godina] < 2300", "godina < 2300"}})
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE(QStringLiteral("%1, seed %2").arg(QString::fromLatin1(order.fields)).arg(seed).toStdString());
        const QString orderSql = QString::fromLatin1(order.sql);
        std::mt19937 rnd(seed);
        auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
        const QString where = QString::fromLatin1(order.where);
        auto opened = [&](Table& x) {
            x.setIndexFieldNames(QString::fromLatin1(order.fields));
            if (!where.isEmpty()) {
                x.setFilter(QString::fromLatin1(order.filter));
                x.setFiltered(true);
                x.setRowsReadWithValues(40);   // the rest read as they are needed
            }
            x.open();
        };
        Table t(db.get(), QStringLiteral("Zaposleni"));
        opened(t);
        QList<Bookmark> marks;
        bool changedElsewhere = false;   // rows held may show values changed since (seen at the next refresh)
        for (int step = 0; step < 300; ++step) {
            const int op = pick(15);
            SCOPED_TRACE(QStringLiteral("step %1 op %2").arg(step).arg(op).toStdString());
            switch (op) {
            case 0: t.first(); break;
            case 1: t.last(); break;
            case 2: case 3: for (int k = pick(150); k > 0 && !t.eof(); --k) t.next(); break;
            case 4: for (int k = pick(150); k > 0 && !t.bof(); --k) t.prior(); break;
            case 5: if (t.recordCount() > 0) t.setRecNo(1 + pick(t.recordCount())); break;
            case 6: t.locate(QStringLiteral("Sifra"), sifra(1 + pick(400))); break;
            case 7:
                if (!t.isEmpty())
                    marks << t.bookmark();
                if (!marks.isEmpty()) {
                    const Bookmark& b = marks.at(pick(int(marks.size())));
                    if (t.bookmarkValid(b))
                        t.gotoBookmark(b);
                }
                break;
            case 8: {
                pick(2) ? t.append() : t.insert();
                ++added;
                t[QStringLiteral("Sifra")] = QStringLiteral("N%1").arg(added);
                t[QStringLiteral("Prezime")] = QStringLiteral("Nov %1").arg(added);
                const QString c = codes.at(pick(int(codes.size())));
                if (!c.isEmpty())
                    t[QStringLiteral("Sif zapos.")] = c;
                t[QStringLiteral("godina")] = qint64(added);
                t.post();
                break;
            }
            case 9:
                if (!t.isEmpty()) {
                    const qint64 id = t[QStringLiteral("Record")].asInteger();
                    try {
                        t.edit();
                        t[QStringLiteral("Sif zapos.")] = codes.at(pick(int(codes.size())));
                        t.post();
                    } catch (const EngineError&) {   // deleted elsewhere: said so, nothing changed
                        ASSERT_TRUE(fileRow(*db, id).isEmpty());
                        ASSERT_EQ(t.state(), DataSetState::Browse);
                    }
                }
                break;
            case 10:
                if (!t.isEmpty() && t.recordCount() > 50)
                    t.deleteRecord();
                break;
            case 11: {
                const int what = pick(4);
                if (what == 0) {
                    other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\") VALUES (:s, 'Drugi', :z)"),
                               {{QStringLiteral("s"), QStringLiteral("O%1").arg(++addedElsewhere)},
                                {QStringLiteral("z"), codes.at(pick(int(codes.size())))}});
                } else if (what == 1) {
                    other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Record = (SELECT Record FROM Zaposleni ORDER BY Record LIMIT 1 OFFSET :o)"),
                               {{QStringLiteral("o"), pick(200)}});
                } else if (what == 2) {   // codes another program stores: no UTF-8, a blob, empty
                    changedElsewhere = true;
                    const char* odd[] = {"CAST(x'80' AS TEXT)", "x'ff'", "''"};
                    other.exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = %1 WHERE Record % 29 = :m").arg(QString::fromLatin1(odd[pick(3)])),
                               {{QStringLiteral("m"), pick(29)}});
                } else {
                    changedElsewhere = true;
                    other.exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = :z, Prezime = Prezime || '+' "
                                              "WHERE Record % 23 = :m"),
                               {{QStringLiteral("z"), codes.at(pick(int(codes.size())))}, {QStringLiteral("m"), pick(23)}});
                }
                break;
            }
            case 12: t.refresh(); changedElsewhere = false; break;
            case 14: {
                // writes of a transaction rolled back: none of them stays, in the file or the dataset
                const int before = db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt();
                {
                    db::Transaction tx(*db);
                    for (int k = pick(5); k >= 0; --k) {
                        t.append();
                        t[QStringLiteral("Sifra")] = QStringLiteral("R%1").arg(++added);
                        t[QStringLiteral("Sif zapos.")] = codes.at(pick(int(codes.size())));
                        t.post();
                        if (pick(2) && t.recordCount() > 1) {
                            t.prior();
                            try {
                                t.edit();
                                t[QStringLiteral("Prezime")] = QStringLiteral("vraceno");
                                t.post();
                            } catch (const EngineError&) {   // deleted elsewhere
                            }
                        }
                    }
                }
                ASSERT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), before);
                ASSERT_EQ(t.recordCount(), db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni%1")
                                                          .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)).toInt());
                break;
            }
            case 13: {
                // a whole walk of a table opened again meets the file's order
                const bool back = pick(2);
                Table w(db.get(), QStringLiteral("Zaposleni"));
                opened(w);
                EXPECT_TRUE(sameRows(walk(w, back), fileOrder(orderSql, back, where)));
                break;
            }
            }
            if (t.isEmpty() || t.eof() || t.bof())
                continue;
            const qint64 id = t[QStringLiteral("Record")].asInteger();
            QStringList shown;
            for (const QString& c : cols)
                shown << t[c].value().toString();
            const QStringList file = fileRow(*db, id);
            if (!file.isEmpty() && !changedElsewhere) {
                ASSERT_EQ(shown, file) << "row " << id;
            }
        }
        t.refresh();
        EXPECT_TRUE(sameRows(walk(t, false), fileOrder(orderSql, false, where)));
    }
}

// Triggers of the file on an insert: one that completes the row (and writes a
// log elsewhere), one that ignores the row. The record after the post shows
// the row as the file made it, and a row ignored is said so and stays in
// insert; rows appended after them read their own values.
TEST_F(ReviewTest, TriggersOfTheFileOnAnInsertShowInTheRecordAfterThePost)
{
    db->exec(QStringLiteral("CREATE TABLE dnevnik (x TEXT)"));
    db->exec(QStringLiteral("CREATE TRIGGER zap_dopuna AFTER INSERT ON Zaposleni WHEN NEW.Vrsta = 'dopuni' BEGIN "
                            "UPDATE Zaposleni SET Prezime = 'dopunjeno ' || NEW.Sifra, godina = 77 WHERE rowid = NEW.rowid; "
                            "INSERT INTO dnevnik VALUES (NEW.Sifra); END"));
    db->exec(QStringLiteral("CREATE TRIGGER zap_ignor BEFORE INSERT ON Zaposleni WHEN NEW.Vrsta = 'ignorisi' BEGIN "
                            "SELECT RAISE(IGNORE); END"));
    fillNumbered(70);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.last();
    for (int i = 0; i < 130; ++i) {
        const QString s = QStringLiteral("T%1").arg(i);
        t.append();
        t[QStringLiteral("Sifra")] = s;
        t[QStringLiteral("Prezime")] = QStringLiteral("dato ") + s;
        t[QStringLiteral("godina")] = i;
        const int kind = i % 5;   // 0: completed by the trigger, 1: ignored, else plain
        if (kind < 2)
            t[QStringLiteral("Vrsta")] = kind == 0 ? QStringLiteral("dopuni") : QStringLiteral("ignorisi");
        if (kind == 1) {
            EXPECT_THROW(t.post(), EngineError);
            ASSERT_EQ(t.state(), DataSetState::Insert);
            EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("dato ") + s);
            t.cancel();
            continue;
        }
        t.post();
        const qint64 rec = t[QStringLiteral("Record")].asInteger();
        ASSERT_EQ(rec, db->scalar(QStringLiteral("SELECT Record FROM Zaposleni WHERE Sifra = :s"), {{QStringLiteral("s"), s}}).toLongLong());
        EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), kind == 0 ? QStringLiteral("dopunjeno ") + s : QStringLiteral("dato ") + s);
        EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), kind == 0 ? 77 : i);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM dnevnik")).toInt(), 26);
    // every row, read by a walk back through the rows kept, as the file holds it
    int rows = 0;
    for (t.last(); !t.bof(); t.prior(), ++rows) {
        const QString s = t[QStringLiteral("Sifra")].asString();
        ASSERT_EQ(t[QStringLiteral("Prezime")].asString(),
                  db->scalar(QStringLiteral("SELECT Prezime FROM Zaposleni WHERE Sifra = :s"), {{QStringLiteral("s"), s}}).toString()) << s.toStdString();
    }
    EXPECT_EQ(rows, 70 + 104);
}

// Two workstations append to one table, each new record numbered in its
// after-insert handler, its other fields given straight: another
// workstation's row taking the number at the moment of the write makes the
// post take the next, and the record keeps everything else it was given.
TEST_F(ReviewTest, NextNumbersOfNewRecordsAreTakenAgainInsideTheWriteOnTwoWorkstations)
{
    db::testing::OtherWorkstation other(*db);
    Table here(db.get(), QStringLiteral("Zaposleni"));
    Table there(&other.db(), QStringLiteral("Zaposleni"));
    for (Table* t : {&here, &there}) {
        t->afterInsert = [](Dataset& ds) { ds[QStringLiteral("godina")].assignNextKey(); };
        t->open();
    }
    for (int i = 0; i < 60; ++i) {
        Table& t = i % 2 ? there : here;
        t.append();
        const qint64 shown = t[QStringLiteral("godina")].asInteger();
        t[QStringLiteral("Sifra")] = QStringLiteral("W%1").arg(i);
        t[QStringLiteral("Prezime")] = QStringLiteral("Prezime %1").arg(i);
        t[QStringLiteral("Iznos")] = 1.5 * i;
        if (i % 6 == 0)   // the other side writes the number shown here first
            other.atNextWriteOf(*db, [shown, i](Database& o) {
                o.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, godina) VALUES (:s, :g)"),
                       {{QStringLiteral("s"), QStringLiteral("X%1").arg(i)}, {QStringLiteral("g"), shown}});
            });
        t.post();
        SCOPED_TRACE(i);
        EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), shown + (i % 6 == 0 ? 1 : 0));
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("W%1").arg(i));
        EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("Prezime %1").arg(i));
        EXPECT_EQ(t[QStringLiteral("Iznos")].asFloat(), 1.5 * i);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 70);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(DISTINCT godina) FROM Zaposleni")).toInt(), 70);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT max(godina) FROM Zaposleni")).toInt(), 70);
}

// A walk that edits the rows it passes (another field than the order's) over
// order values stored otherwise than their column says (texts that are no
// valid UTF-8, blobs in a text column, logicals of -1 and 2, fractions and
// texts in an integer column), the order read on an edited row of each
// value: the rest of the order is the file's rows beyond where the walk met it.
TEST_F(ReviewTest, AWalkEditingRowsOfOddOrderValuesKeepsEveryRowWhenTheOrderIsRead)
{
    struct Case {
        const char* column;
        QStringList values;   // in the order's sense
        bool afterAKind = false;   // ordered by a kind of two values first ("Vrsta;<column>")
    };
    const QStringList texts{QStringLiteral("'a'"), QStringLiteral("CAST(x'80' AS TEXT)"), QStringLiteral("CAST(x'c3' AS TEXT)"),
                            QStringLiteral("'Ž'"), QStringLiteral("x'00'"), QStringLiteral("x'ff'")};
    const Case cases[] = {
        {"Sif zapos.", texts},
        {"Sif zapos.", texts, true},
        {"sindikat", {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}},
        {"godina", {QStringLiteral("2"), QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("'x5'")}},
    };
    constexpr int Each = 100;
    for (const Case& c : cases) {
        const QString col = QString::fromLatin1(c.column);
        const int rows = Each * int(c.values.size());
        fillValues(col, c.values, rows, [](int i) { return i / Each; });
        const QString fields = c.afterAKind ? QStringLiteral("Vrsta;") + col : col;
        for (const bool backwards : {false, true}) {
            const QList<qint64> want = fileOrder(c.afterAKind ? QStringLiteral("Vrsta, ") + quoteIdent(col) : quoteIdent(col), backwards);
            for (int countAt = 10; countAt < rows; countAt += Each) {   // a row of each value
                SCOPED_TRACE(QStringLiteral("%1 %2, count at %3").arg(fields, backwards ? "back" : "on").arg(countAt).toStdString());
                Table t(db.get(), QStringLiteral("Zaposleni"));
                t.setIndexFieldNames(fields);
                t.open();
                db::Transaction tx(*db);   // (the edits written at once, none kept)
                QList<qint64> got;
                for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                    got << t[QStringLiteral("Record")].asInteger();
                    t.edit();
                    t[QStringLiteral("Prezime")] = QStringLiteral("prošao %1").arg(got.size());
                    t.post();
                    if (got.size() == countAt)
                        t.recordCount();
                    ASSERT_LE(got.size(), rows);
                }
                EXPECT_TRUE(sameRows(got, want));
            }
        }
    }
}

// The same values given to a new record kept as cells (no handler, nothing
// calculated) and to one kept as values (a calculated field makes every
// assignment take the checked way), once or after another value: each value
// refused or stored alike, the records alike while inserted and after the
// post, the file's rows alike.
TEST_F(ReviewTest, ANewRecordKeptAsCellsStoresWhatOneKeptAsValuesStores)
{
    db->ensureTable(dbtest::everyTypeDef(6));
    const QVariantList values{
        QVariant(), QString(), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("  7 "), QStringLiteral("1.234,5"),
        QStringLiteral("05.03.2024"), QStringLiteral("2024-03-05"), QStringLiteral("08:30:15"), QStringLiteral("Ђурђевић𝄞"),
        QStringLiteral("x"), QString(QChar(0xD800)) + QStringLiteral("a"), 0, -7, 70000, qint64(1) << 40, 2.5, -0.0, 1e300,
        std::nan(""), 549755813888.0, QVariant::fromValue(core::Currency::fromRaw(-12345678)), true, false,
        QDate(2025, 12, 31), QTime(7, 5, 3, 250), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 600)), QByteArray(),
        QByteArray(""), QByteArray("\x00\xff", 2),
    };
    Table cells(db.get(), QStringLiteral("Svi")), valued(db.get(), QStringLiteral("Svi"));
    valued.addCalculated(QStringLiteral("Zbir"), FieldType::Number);
    valued.onCalcFields = [](Dataset& ds) { ds[QStringLiteral("Zbir")] = ds[QStringLiteral("Koef")].asFloat() + 1; };
    cells.open();
    valued.open();
    const QStringList columns{QStringLiteral("Naziv"), QStringLiteral("Broj"), QStringLiteral("Deo"), QStringLiteral("Koef"),
                              QStringLiteral("Iznos"), QStringLiteral("Datum"), QStringLiteral("Vreme"), QStringLiteral("Trenutak"),
                              QStringLiteral("Da"), QStringLiteral("Opis"), QStringLiteral("Podaci")};
    auto shown = [&](Dataset& ds) {
        QStringList out;
        for (const QString& c : columns)
            out << c + QLatin1Char('=') + QString::fromLatin1(ds[c].value().typeName() ? ds[c].value().typeName() : "-") +
                       QLatin1Char(':') + ds[c].value().toString() + QLatin1Char('|') + QString::number(ds[c].isNull());
        return out;
    };
    for (const bool twice : {false, true})   // each column given a text or a number first
    for (const QVariant& v : values) {
        SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(QString::fromLatin1(v.typeName() ? v.typeName() : "-"), v.toString(),
                                                   twice ? QStringLiteral(", given twice") : QString()).toStdString());
        QList<qint64> ids;
        QList<QStringList> records;
        for (Table* t : {&cells, &valued}) {
            t->append();
            QString refused;
            for (const QString& c : columns) {
                try {
                    if (twice)
                        (*t)[c] = c.size() % 2 ? QVariant(QStringLiteral("9")) : QVariant(9);
                    (*t)[c] = v;
                } catch (const Error&) {
                    refused += c + QLatin1Char(' ');
                }
            }
            const QStringList given = shown(*t);
            t->post();
            records << (QStringList(given) << refused) + shown(*t);
            ids << (*t)[QStringLiteral("Record")].asInteger();
        }
        EXPECT_EQ(records.at(0), records.at(1));
        const QString row = QStringLiteral("SELECT quote(Naziv), quote(Broj), quote(Deo), quote(Koef), quote(Iznos), quote(Datum), "
                                           "quote(Vreme), quote(Trenutak), quote(Da), quote(Opis), quote(Podaci) FROM Svi WHERE Record = :r");
        const QList<Row> a = db->select(row, {{QStringLiteral("r"), ids.at(0)}}), b = db->select(row, {{QStringLiteral("r"), ids.at(1)}});
        ASSERT_EQ(a.size(), 1);
        ASSERT_EQ(b.size(), 1);
        for (int k = 0; k < columns.size(); ++k)
            EXPECT_EQ(a.first().value(k).toString(), b.first().value(k).toString()) << columns.at(k).toStdString();
    }
}

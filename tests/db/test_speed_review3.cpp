// Walks, reads and inserts of the data layer against the file's own answers:
// order values of every stored form (empty texts, texts that are no valid
// UTF-8, blobs, numbers at the ends of the integers) in runs longer than a
// block, the rows' values by typed reads, and posts refused half-way.
#include <QSet>
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

class ReviewTest : public DbTest {
protected:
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
    QList<qint64> fileOrder(const QString& orderSql, bool backwards)
    {
        QString sql = QStringLiteral("SELECT Record FROM Zaposleni ORDER BY %1 %2, rowid %2")
                          .arg(orderSql, backwards ? QStringLiteral("DESC") : QString());
        QList<qint64> out;
        for (const Row& r : db->select(sql))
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
// more rows than a block reads, and nulls: in a text column empty texts,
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
    };
    const Case cases[] = {
        {"Sif zapos.",
         {QStringLiteral("NULL"), QStringLiteral("''"), QStringLiteral("CAST(x'80' AS TEXT)"),
          QStringLiteral("CAST(x'61ff' AS TEXT)"), QStringLiteral("CAST(x'c3' AS TEXT)"), QStringLiteral("'a' || char(0) || 'b'"),
          QStringLiteral("'b'"), QStringLiteral("x''"), QStringLiteral("x'00'"), QStringLiteral("x'ff'"), QStringLiteral("'Ž'")}},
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
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
        db::inTransaction(*db, [&] {
            for (int i = 0; i < rows; ++i)
                db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, %1) VALUES (:s, %2)")
                             .arg(quoteIdent(col), c.values.at((i * 7) % c.values.size())),
                         {{QStringLiteral("s"), sifra(i)}});
        });
        for (const bool backwards : {false, true}) {
            const QList<qint64> want = fileOrder(quoteIdent(col), backwards);
            ASSERT_EQ(want.size(), rows);
            for (int countAt = 0; countAt < rows; countAt += countAt == 0 ? 10 : Each) {
                SCOPED_TRACE(QStringLiteral("%1 %2, count at %3").arg(col, backwards ? "back" : "on").arg(countAt).toStdString());
                Table t(db.get(), QStringLiteral("Zaposleni"));
                t.setIndexFieldNames(col);
                t.open();
                EXPECT_TRUE(sameRows(walk(t, backwards, countAt, rows), want));
            }
        }
    }
}

} // namespace

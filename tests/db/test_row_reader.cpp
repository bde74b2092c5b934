// The typed row reader: each column as asked for, the same values select gives.
#include "DbFixture.h"
#include "platform/db/RowReader.h"

using namespace db;
using core::Currency;
using dbtest::DbTest;

TEST_F(DbTest, RowReaderGivesEachColumnAsSelectDoes)
{
    db->exec(QStringLiteral("CREATE TABLE T (k INTEGER, t TEXT, m CURRENCY, d DATE, x)"));
    // a text outside ASCII and the basic plane, amounts with four decimals and
    // an integer amount, a date, nulls, and a column of mixed storage classes
    db->exec(QStringLiteral("INSERT INTO T VALUES (1, 'Šćepanović 😀', 1234.5678, '2024-03-05', 7), "
                            "(2, '', -0.0001, 'nije datum', 2.5), (3, NULL, 12, NULL, 'tekst'), "
                            "(NULL, 'a', NULL, '2024-02-30', NULL), (5, 'b', 549755813887.9999, '2024-12-31', x'00ff')"));
    const QString sql = QStringLiteral("SELECT k, t, m, d, x FROM T WHERE k IS NULL OR k >= :from ORDER BY rowid");
    const Params from{{QStringLiteral("from"), 1}};
    const QList<Row> rows = db->select(sql, from);
    RowReader r(*db, sql, from);
    ASSERT_EQ(r.columnCount(), 5);
    int n = 0;
    while (r.next()) {
        ASSERT_LT(n, rows.size());
        const Row& want = rows.at(n++);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(r.isInteger(c), want.at(c).typeId() == QMetaType::LongLong) << n << "/" << c;
            EXPECT_EQ(r.isText(c), want.at(c).typeId() == QMetaType::QString) << n << "/" << c;
            EXPECT_EQ(r.isNull(c), want.at(c).isNull()) << n << "/" << c;
            EXPECT_EQ(r.value(c), want.at(c)) << n << "/" << c;
            // the number or none: null alone is none, anything else as number() reads it
            const std::optional<double> x = r.optionalNumber(c);
            EXPECT_EQ(x.has_value(), !want.at(c).isNull()) << n << "/" << c;
            if (x) {
                EXPECT_EQ(*x, r.number(c)) << n << "/" << c;
            }
        }
        EXPECT_EQ(r.integer(0), want.at(0).toLongLong());
        EXPECT_EQ(r.text(1), want.at(1).toString());
        EXPECT_EQ(r.utf8(1), want.at(1).toString().toUtf8());
        EXPECT_EQ(r.money(2), want.at(2).isNull() ? Currency() : Currency::fromDouble(want.at(2).toDouble()));
        EXPECT_EQ(r.date(3), want.at(3).toDate()) << n;
    }
    EXPECT_EQ(n, rows.size());
    EXPECT_FALSE(r.next()) << "a reader at its end stays there";
}

TEST_F(DbTest, RowReaderReadsMoneyToTheFourthDecimal)
{
    db->exec(QStringLiteral("CREATE TABLE T (m)"));
    struct Case {
        QVariant stored;
        Currency read;
    };
    const Case cases[] = {
        {0.1, Currency::fromRaw(1000)},
        {1234.5678, Currency::fromRaw(12345678)},
        {-0.0001, Currency::fromRaw(-1)},
        {qlonglong(42), Currency::fromRaw(420000)},               // an integer is that many units
        {549755813887.9999, Currency::fromRaw(5497558138879999)}, // the money field's largest amount
        {QVariant(), Currency()},
    };
    for (const Case& c : cases) {
        db->exec(QStringLiteral("DELETE FROM T"));
        db->exec(QStringLiteral("INSERT INTO T VALUES (:m)"), {{QStringLiteral("m"), c.stored}});
        RowReader r(*db, QStringLiteral("SELECT m, money_sum(m) FROM T"));
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.money(0), c.read) << c.stored.toString().toStdString();
        EXPECT_EQ(r.money(1), c.read) << "the exact sum reads back as the amount";
    }
}

TEST_F(DbTest, RowReaderRefusesWhatSelectRefuses)
{
    EXPECT_THROW(RowReader(*db, QStringLiteral("SELECT * FROM Nema")), EngineError);
    EXPECT_THROW(RowReader(*db, QStringLiteral("SELECT :x")), EngineError) << "a parameter without a value";
    // an error met while stepping throws from next(), as select's does
    {
        RowReader r(*db, QStringLiteral("SELECT money_sum(x) FROM (SELECT 1e300 AS x)"));
        EXPECT_THROW(r.next(), EngineError);
    }
    db->disconnect();
    EXPECT_THROW(RowReader(*db, QStringLiteral("SELECT 1")), EngineError);
}

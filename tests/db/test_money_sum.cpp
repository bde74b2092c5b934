// The exact money sum of SQL statements: money_sum(x).
#include <cstdint>
#include <limits>
#include "DbFixture.h"
#include "platform/core/Currency.h"

using namespace db;
using core::Currency;
using dbtest::DbTest;

namespace {

// Deterministic amounts with four decimals, up to four million; the total stays
// below 2^39, where a double result keeps the fourth decimal.
std::int64_t amountRaw(std::int64_t i)
{
    std::uint64_t x = std::uint64_t(i) * 6364136223846793005ULL + 1442695040888963407ULL;
    x ^= x >> 29;
    return std::int64_t(x % 40000000000ULL) - (i % 7 == 0 ? 30000000000LL : 0);
}

} // namespace

TEST_F(DbTest, MoneySumIsExactWherePlainSumDrifts)
{
    db->exec(QStringLiteral("CREATE TABLE Stavke (Dug CURRENCY)"));
    const int n = 200000;
    Currency exact;
    {
        Transaction tx(*db);
        for (int i = 0; i < n; ++i) {
            const Currency c = Currency::fromRaw(amountRaw(i));
            exact += c;
            db->exec(QStringLiteral("INSERT INTO Stavke VALUES (:d)"), {{QStringLiteral("d"), QVariant::fromValue(c)}});
        }
        tx.commit();
    }
    const double plain = db->scalar(QStringLiteral("SELECT sum(Dug) FROM Stavke")).toDouble();
    const QVariant sum = db->scalar(QStringLiteral("SELECT money_sum(Dug) FROM Stavke"));
    EXPECT_NE(Currency::fromDouble(plain), exact) << "plain SUM no longer drifts on this data";
    ASSERT_EQ(sum.typeId(), QMetaType::Double);
    EXPECT_EQ(Currency::fromDouble(sum.toDouble()), exact)
        << Currency::fromDouble(sum.toDouble()).toPlainString().toStdString() << " vs " << exact.toPlainString().toStdString();
    // per group, as the ledger's card and trial balance read it
    const QList<Row> groups = db->select(QStringLiteral(
        "SELECT rowid % 3, money_sum(Dug) FROM Stavke GROUP BY rowid % 3 ORDER BY 1"));
    Currency bySum;
    for (const Row& r : groups)
        bySum += Currency::fromDouble(r.value(1).toDouble());
    EXPECT_EQ(bySum, exact);
}

TEST_F(DbTest, MoneySumOfAMillionLinesIsExactToTheFourthDecimal)
{
    db->exec(QStringLiteral("CREATE TABLE Stavke (Dug CURRENCY, Pot CURRENCY)"));
    // a year of a million lines: amounts up to 500.000,0000 with every fourth decimal
    db->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO Stavke SELECT ((i * 7919) % 5000000001) / 10000.0, -((i * 104729) % 99991) / 10000.0 FROM n"));
    std::int64_t dug = 0, pot = 0;
    for (std::int64_t i = 1; i <= 1000000; ++i) {
        dug += (i * 7919) % 5000000001;
        pot -= (i * 104729) % 99991;
    }
    const Row r = db->select(QStringLiteral("SELECT money_sum(Dug), money_sum(Pot), money_sum(Dug + Pot) FROM Stavke")).value(0);
    EXPECT_EQ(Currency::fromDouble(r.value(0).toDouble()).raw(), dug);
    EXPECT_EQ(Currency::fromDouble(r.value(1).toDouble()).raw(), pot);
    EXPECT_EQ(Currency::fromDouble(r.value(2).toDouble()).raw(), dug + pot);
}

TEST_F(DbTest, MoneySumTakesEachValueAtItsFourDecimalValue)
{
    db->exec(QStringLiteral("CREATE TABLE Stavke (Dug CURRENCY, g INTEGER)"));
    db->exec(QStringLiteral("INSERT INTO Stavke VALUES (0.1, 1), (0.2, 1), (NULL, 1), (5, 1), (-0.3, 1), "
                            "(0.00005, 2), (0.00015, 2), (1.23456, 3), ('12.5', 3), (NULL, 4), "
                            "(549755813887.9999, 5), (-549755813887.9998, 5)"));
    const QList<Row> rows = db->select(QStringLiteral("SELECT g, money_sum(Dug) FROM Stavke GROUP BY g ORDER BY g"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(Currency::fromDouble(rows[0].value(1).toDouble()), Currency::fromUnits(5));   // 0.1+0.2-0.3 is 0
    EXPECT_EQ(Currency::fromDouble(rows[1].value(1).toDouble()).raw(), 2);                 // 0 + 2, ties to even
    EXPECT_EQ(Currency::fromDouble(rows[2].value(1).toDouble()).raw(), 137346);            // 1.2346 + 12.5
    EXPECT_TRUE(rows[3].value(1).isNull());                                                // like sum(): null without values
    EXPECT_EQ(Currency::fromDouble(rows[4].value(1).toDouble()).raw(), 1);
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT money_sum(Dug) FROM Stavke WHERE 0")).isNull());
    // values no field holds add without overflow, but a total beyond what a money
    // value holds is refused rather than read back clamped; infinity is refused
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT money_sum(x) FROM (SELECT 9000000000000000000 AS x "
                                           "UNION ALL SELECT 9000000000000000000 UNION ALL SELECT 1e20)")), EngineError);
    EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("SELECT money_sum(x) FROM (SELECT 9000000000000000000 AS x "
                                               "UNION ALL SELECT -9000000000000000000 UNION ALL SELECT 1e14)")).toDouble(), 1e14);
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT money_sum(x) FROM (SELECT 1e308 * 10 AS x)")), EngineError);
    // a running balance (window) as a ledger card shows it
    const QList<Row> run = db->select(QStringLiteral(
        "SELECT money_sum(Dug) OVER (ORDER BY rowid ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM Stavke WHERE g = 1"));
    ASSERT_EQ(run.size(), 5);
    EXPECT_DOUBLE_EQ(run[1].value(0).toDouble(), 0.3);
    EXPECT_TRUE(run[1].value(0).toDouble() == 0.3);
    EXPECT_DOUBLE_EQ(run[4].value(0).toDouble(), 4.7);
}

// A total beyond what a money value holds is refused with a message, never
// read back clamped; an amount keyed or imported beyond its field's range is
// refused at input, naming the field.
TEST_F(DbTest, MoneyBeyondItsRangeIsRefusedWithAMessage)
{
    db->exec(QStringLiteral("CREATE TABLE velika (Iznos CURRENCY)"));
    db->exec(QStringLiteral("INSERT INTO velika VALUES (5e14), (5e14), (-1)"));
    try {
        db->scalar(QStringLiteral("SELECT money_sum(Iznos) FROM velika"));
        ADD_FAILURE() << "a total beyond range was read";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zbir iznosa je izvan opsega"))) << e.what();
    }
    EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("SELECT money_sum(Iznos) FROM velika WHERE Iznos < 0")).toDouble(), -1);

    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.insert();
    struct Case { const char* field; QVariant value; };
    const Case refused[] = {
        {"Iznos", QStringLiteral("600.000.000.000,00")},
        {"Iznos", QStringLiteral("99999999999999999999999")},
        {"Iznos", 6e11},
        {"Iznos", QVariant::fromValue(Currency::fromUnits(600000000000LL))},
        {"Koef", QStringLiteral("1.000.000.000.000.000")},
        {"Koef", 1e300},
        {"Koef", std::numeric_limits<double>::infinity()},
        {"godina", QStringLiteral("3.000.000.000")},
        {"deo", QStringLiteral("40.000")},
    };
    for (const Case& c : refused) {
        const QString field = QString::fromLatin1(c.field);
        t[field].setValue(7);
        try {
            t[field].setValue(c.value);
            ADD_FAILURE() << c.field << " took " << c.value.toString().toStdString();
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("izvan opsega polja \"%1\"").arg(field))) << e.what();
        }
        EXPECT_EQ(t[field].asInteger(), 7) << c.field;   // the field keeps its value
    }
    t[QStringLiteral("Iznos")].setAsString(QStringLiteral("549.755.813.887,9999"));
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), Currency::fromRaw(5497558138879999));
    t.cancel();
}

// Currency arithmetic and the rounding rules, on the values the accounting rules quote.
#include <gtest/gtest.h>
#include "platform/core/Currency.h"
#include "platform/core/Rounding.h"
#include <functional>
#include <random>
#include "platform/core/Decimal.h"

using core::Currency;

// Checks exact decimal money and the rounding helpers against literal cases. Amounts are compared
// either as Currency values or as raw integers counting ten-thousandths, so 1 is raw 10000. Most
// amounts are written as text and pass through the parser first, so a parsing error shows up in
// the arithmetic and rounding tests too. The limits are built from raw integers instead, and one
// seeded random run compares the conversion from double with a slower route through decimal text.
static Currency C(const char* s)
{
    Currency c;
    // A failure here is recorded but does not stop the test; the caller still gets c back.
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(s), c)) << s;
    return c;
}

TEST(Currency, ParsesPlainAndLocaleForms)
{
    // When both separators occur, the last one marks the decimals, while a repeated dot only
    // groups thousands. Digits past the fourth are rounded: "0.00015" is 1.5 raw units and goes to
    // the even 2.
    struct { const char* text; std::int64_t raw; } cases[] = {
        {"1234.5678", 12345678}, {"-0.5", -5000}, {"1.234,56", 12345600}, {"1234,56", 12345600},
        {"0", 0}, {"+7", 70000}, {"0.00005", 0 /* tie to even */}, {"0.00015", 2}, {"1.234.567", 12345670000},
    };
    for (auto& c : cases) EXPECT_EQ(C(c.text).raw(), c.raw) << c.text;
    Currency untouched = Currency::fromUnits(9);
    // The last text is raw -9223372036854775809, one below the 64-bit minimum. The target starts
    // at 9 so that a refused text that still wrote to it would be noticed.
    for (const char* bad : {"", "abc", "1.2.3,4,5", "1-2", ".", "99999999999999999999", "-922337203685477.5809"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad), untouched)) << bad;
    EXPECT_EQ(untouched, Currency::fromUnits(9));
}

TEST(Currency, ArithmeticIsExact)
{
    // Ten cents added a million times is exactly 100000.
    Currency sum;
    // Each step adds raw 1000, giving 1000000000 in the end; a binary double would drift, having
    // no exact 0.1.
    for (int i = 0; i < 1000000; ++i) sum += C("0.1");
    EXPECT_EQ(sum, Currency::fromUnits(100000));
    EXPECT_EQ(C("0.1") + C("0.2"), C("0.3"));
    EXPECT_EQ(C("10") - C("10.0001"), C("-0.0001"));
    EXPECT_EQ(C("14060.25") * C("0.1"), C("1406.025"));
    // The tie is settled while parsing: raw 10000.5 becomes the even 10000 before the
    // multiplication.
    EXPECT_EQ(C("1.00005") * C("1"), C("1.0000") + C("0.0000"));    // product rounded ties to even
    EXPECT_EQ(C("0.0001") * C("0.5"), C("0"));                       // 0.00005 -> even 0
    EXPECT_EQ(C("0.0003") * C("0.5"), C("0.0002"));                  // 0.00015 -> even 2
    EXPECT_EQ(C("10") / C("3"), C("3.3333"));
    // The quotient is -33333.33 raw, so rounding toward minus infinity would wrongly give -3.3334.
    EXPECT_EQ(C("-10") / C("3"), C("-3.3333"));
    EXPECT_EQ(C("5") / C("0"), Currency());                          // never inf
    EXPECT_EQ(C("1") / 0, Currency());
    EXPECT_LT(C("-1"), C("0.0001"));
    EXPECT_EQ(C("-12.34").toPlainString(), QStringLiteral("-12.3400"));
}

// Sums, differences, products and quotients beyond what a Currency holds are
// refused with a message, never wrapped.
TEST(Currency, OverflowIsRefusedNeverWrapped)
{
    // min is the exact negative of max. One raw step below it still fits in 64 bits, which is why
    // the "min - 1" case subtracts 2.
    const Currency max = Currency::fromRaw(INT64_MAX), min = Currency::fromRaw(INT64_MIN + 1);
    // big is raw 9e18, just under the limit of about 9.22e18, so doubling it already overflows.
    const Currency one = Currency::fromUnits(1), big = Currency::fromUnits(900000000000000LL);
    struct Case { const char* what; std::function<Currency()> op; };
    const Case refused[] = {
        {"max + 1", [&] { return max + Currency::fromRaw(1); }},
        {"min - 1", [&] { return min - Currency::fromRaw(2); }},
        {"-(lowest)", [&] { return -Currency::fromRaw(INT64_MIN); }},
        {"+=", [&] { Currency c = big; c += big; return c; }},
        {"-=", [&] { Currency c = -big; c -= big; return c; }},
        {"* k", [&] { return big * 11; }},
        {"* amount", [&] { return big * Currency::fromUnits(11); }},
        {"/ small", [&] { return big / Currency::fromRaw(1); }},
        {"units", [&] { return Currency::fromUnits(INT64_MAX / 1000); }},
    };
    for (const Case& c : refused) {
        try {
            c.op();
            ADD_FAILURE() << c.what << " gave a value";
        } catch (const core::MoneyOverflow& e) {
            // Only the start of the message is compared. An exception of another type is not
            // caught here and fails the test.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Iznos je izvan opsega"))) << c.what;
        }
    }
    // up to the limits every operation is exact
    EXPECT_EQ((max - one) + one, max);
    EXPECT_EQ(min + one - one, min);
    const Currency large = Currency::fromUnits(90000000000000LL);
    // The product is raw 9e18 and fits, but multiplying the raw values first gives 9e22, so the
    // intermediate needs more than 64 bits.
    EXPECT_EQ(large * Currency::fromUnits(10) / Currency::fromUnits(10), large);
    // INT64_MAX is odd, so halving drops one and doubling gives INT64_MAX - 1.
    EXPECT_EQ(Currency::fromRaw(INT64_MAX / 2) * 2, Currency::fromRaw(INT64_MAX - 1));
}

TEST(Currency, ConvertsFromAndToBinary)
{
    struct { double v; std::int64_t raw; } cases[] = {
        {0.1, 1000}, {2.675, 26750}, {1234.56785, 12345678 /* tie -> even 8 */}, {-0.00015, -2},
        {1e-9, 0}, {123456789.1234, 1234567891234},
    };
    for (auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.v).raw(), c.raw) << c.v;
    EXPECT_EQ(Currency::fromLongDouble(2.675L).raw(), 26750);
    EXPECT_DOUBLE_EQ(C("1406.025").toDouble(), 1406.025);
    // Infinity becomes the zero amount, as division by zero does.
    EXPECT_EQ(Currency::fromDouble(1.0 / 0.0), Currency());
}

TEST(Currency, FromBinaryAgreesWithTheShortestDecimalForm)
{
    // amounts of four decimals (the usual input), halves between them and
    // arbitrary doubles, small and near the limits of the quick conversion
    std::mt19937_64 rng(17);
    // Below 2^52 a double still holds r + 0.5 exactly, so the halves built from r are true ties
    // before the division.
    std::uniform_int_distribution<std::int64_t> raw(-(std::int64_t(1) << 52), std::int64_t(1) << 52);
    std::uniform_real_distribution<double> any(-2e11, 2e11);
    for (int i = 0; i < 200000; ++i) {
        // The shift runs from 0 to 39 bits, spreading the amounts from a few raw units to the full
        // range.
        const std::int64_t r = raw(rng) >> (i % 40);
        for (const double v : {double(r) / 10000, (double(r) + 0.5) / 10000, any(rng), any(rng) / 1e6,
                               std::nextafter(double(r) / 10000, 1e300)}) {
            // The reference result goes through the shortest decimal text of v, so ties are judged
            // on the digits a person would read.
            const std::int64_t slow = core::detail::toScaledInt(core::detail::shortestDecimal(v), 4);
            ASSERT_EQ(Currency::fromDouble(v).raw(), slow) << v;
        }
    }
}

TEST(Rounding, RoundToIsTiesToEvenOnTheDecimalValue)
{
    // digits is a power of ten: -2 keeps hundredths, 2 keeps hundreds, so 1250 is 12.5 hundreds
    // and goes to 1200. The double nearest 2.675 lies slightly below it, so rounding the binary
    // value would give 2.67 instead of 2.68.
    struct { double x; int digits; double expected; } cases[] = {
        {2.675, -2, 2.68}, {1.005, -2, 1.00}, {1234.565, -2, 1234.56}, {1234.575, -2, 1234.58},
        {1406.025, -2, 1406.02}, {-2.675, -2, -2.68}, {-1.005, -2, -1.00}, {0.125, -2, 0.12},
        {0.135, -2, 0.14}, {2.5, 0, 2}, {3.5, 0, 4}, {1250, 2, 1200}, {1350, 2, 1400},
        {2.6749999, -2, 2.67}, {99.995, -2, 100.00}, {1e20, -2, 1e20}, {0, -2, 0},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(core::RoundTo(c.x, c.digits), c.expected) << c.x << " " << c.digits;
    EXPECT_EQ(core::RoundTo(2.675L, -2), 2.68L);
    EXPECT_EQ(core::RoundTo(C("1406.025"), -2), C("1406.02"));
    EXPECT_EQ(core::RoundTo(C("1406.035"), -2), C("1406.04"));
    EXPECT_EQ(core::RoundTo(C("-0.005"), -2), C("0"));
    EXPECT_EQ(core::RoundBankers(2.5), 2);
    EXPECT_EQ(core::RoundBankers(-3.5), -4);
}

// A value already at the digits asked for comes back as it is, by every rule;
// one with more digits is still rounded on its decimal value, however close
// to the digits it lies.
TEST(Rounding, AValueAlreadyAtItsDigitsIsItself)
{
    for (const double x : {0.1, 0.29, 1.15, -2.67, 123456.78, 1e-2, 9007199254740.99, 1e15, -0.01, 70368744177664.5})
        for (const int digits : {-2, -3, -4}) {
            // Equality is exact here, without the few-ulp tolerance of EXPECT_DOUBLE_EQ. Plain
            // scaling would break it: 0.29 * 100 is just under 29 in binary and would truncate to
            // 0.28.
            EXPECT_EQ(core::RoundTo(x, digits), x) << x << " " << digits;
            EXPECT_EQ(core::RoundHalfUp(x, digits), x) << x << " " << digits;
            EXPECT_EQ(core::Truncate(x, digits), x) << x << " " << digits;
        }
    struct { double x; int digits; double even, up, trunc; } cases[] = {
        {0.125, -2, 0.12, 0.13, 0.12},        {-0.125, -2, -0.12, -0.13, -0.12},
        {1.00000001, -2, 1.00, 1.00, 1.00},   {0.99999999, -2, 1.00, 1.00, 0.99},
        {0.00005, -4, 0.0000, 0.0001, 0.0000}, {12.34565, -4, 12.3456, 12.3457, 12.3456},
        {1234567.895, -2, 1234567.90, 1234567.90, 1234567.89},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(core::RoundTo(c.x, c.digits), c.even) << c.x;
        EXPECT_DOUBLE_EQ(core::RoundHalfUp(c.x, c.digits), c.up) << c.x;
        EXPECT_DOUBLE_EQ(core::Truncate(c.x, c.digits), c.trunc) << c.x;
    }
}

TEST(Rounding, HalfUpAndTruncation)
{
    // Halves go away from zero and truncation goes toward it, so -1.005 gives -1.01 and -1.00.
    struct { double x; int digits; double up; double trunc; } cases[] = {
        {2.675, -2, 2.68, 2.67}, {1.005, -2, 1.01, 1.00}, {1406.025, -2, 1406.03, 1406.02},
        {-1.005, -2, -1.01, -1.00}, {2.5, 0, 3, 2}, {0.994, -2, 0.99, 0.99},
    };
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(core::RoundHalfUp(c.x, c.digits), c.up) << c.x;
        EXPECT_DOUBLE_EQ(core::Truncate(c.x, c.digits), c.trunc) << c.x;
    }
    EXPECT_EQ(core::RoundHalfUp(C("1406.025"), -2), C("1406.03"));
    EXPECT_EQ(core::RoundHalfUp(C("-1406.025"), -2), C("-1406.03"));
    // Ties to even would give 12 here.
    EXPECT_EQ(core::RoundHalfUp(C("12.5"), 0), C("13"));
}

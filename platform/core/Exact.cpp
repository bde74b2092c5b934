/*
 * Calculates with exact fractions and rounds only when a value leaves as money or as a double.
 * Each Num is kept in lowest terms with a positive denominator, zero as 0/1; the comparison and
 * the conversions depend on that form. The fraction function establishes it, and the product keeps
 * it by cancelling beforehand. Integer steps that could outgrow the type go through checked
 * helpers, so overflow, like division by zero, ends in an ArithmeticError instead of a wrong
 * amount.
 */
#include "platform/core/Exact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include "platform/core/Decimal.h"

namespace core {

namespace {

using Int = Num::Int;

Int absInt(Int v) { return v < 0 ? -v : v; }

// Euclid's method on magnitudes. With a zero numerator the result is the denominator itself, which
// is how zero reduces to 0/1.
Int gcdInt(Int a, Int b)
{
    a = absInt(a);
    b = absInt(b);
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

[[noreturn]] void overflow()
{
    throw ArithmeticError(QStringLiteral("Prekoracenje opsega u obracunu zarade."));
}

Int mul(Int a, Int b)
{
    Int r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

Int add(Int a, Int b)
{
    Int r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

// The exponent must not be negative: the loop would not run and the result would be 1.
Int pow10(int e)
{
    Int r = 1;
    for (int i = 0; i < e; ++i)
        r = mul(r, 10);
    return r;
}

std::string intText(Int v)
{
    if (v == 0)
        return "0";
    const bool neg = v < 0;
    std::string s;
    // the most negative value never arises: every result passes the overflow checks
    Int a = absInt(v);
    while (a > 0) {
        s.insert(s.begin(), char('0' + int(a % 10)));
        a /= 10;
    }
    return neg ? "-" + s : s;
}

} // namespace

Num Num::fraction(Int n, Int d)
{
    if (d == 0)
        throw ArithmeticError(QStringLiteral("Deljenje nulom u obracunu zarade."));
    // The sign moves to the numerator, then both parts are reduced: 6/-8 becomes -3/4.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Int g = gcdInt(n, d);
    Num r;
    r.m_n = g > 1 ? n / g : n;
    r.m_d = g > 1 ? d / g : d;
    return r;
}

Num Num::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw ArithmeticError(QStringLiteral("Neispravan broj u obracunu zarade."));
    if (v == 0)
        return Num();
    // Goes through the shortest decimal form, so 0.1 becomes exactly 1/10 and not the binary
    // fraction nearest to it.
    core::detail::Dec d = core::detail::shortestDecimal(v);
    // Limits the denominator to 10^30; anything finer is rounded off, and a value below half of
    // that last place becomes zero.
    if (d.exponent < -30)
        d = core::detail::roundDec(d, -30, core::detail::TieRule::ToEven);
    Int n = 0;
    for (char c : d.digits)
        n = add(mul(n, 10), Int(c - '0'));
    if (d.negative)
        n = -n;
    if (d.exponent >= 0)
        return fraction(mul(n, pow10(d.exponent)), 1);
    return fraction(n, pow10(-d.exponent));
}

Num Num::roundScaled(Int scale) const
{
    // value * scale = q + r / d with 0 <= r < d
    const Int scaled = mul(m_n, scale);
    Int q = scaled / m_d;
    Int r = scaled % m_d;
    // C++ division truncates toward zero, so a negative remainder is turned into a floor quotient
    // first. -0.00025 at scale 10000 is -2.5: q goes from -2 to -3 with half left over, and the
    // odd q then moves up to the even -2.
    if (r < 0) {
        q -= 1;
        r += m_d;
    }
    const Int twice = mul(r, 2);
    if (twice > m_d || (twice == m_d && (q % 2) != 0))
        q += 1;
    return fraction(q, scale);
}

core::Currency Num::toCurrency() const
{
    const Num r = roundScaled(core::Currency::Scale);
    // After rounding, the reduced denominator divides Scale, so this division is exact: 1.5 is
    // 3/2, giving 3 * 5000 = 15000.
    const Int raw = r.m_n * (core::Currency::Scale / r.m_d);
    // The limits are symmetric, leaving out the most negative 64-bit value, so the amount can be
    // negated.
    if (raw > Int(INT64_MAX) || raw < -Int(INT64_MAX))
        overflow();
    return core::Currency::fromRaw(static_cast<std::int64_t>(raw));
}

QString Num::toString() const
{
    // a terminating decimal is written as one
    Int d = m_d;
    // A fraction in lowest terms terminates only if its denominator has no prime factors besides 2
    // and 5. Any other value is written as a fraction, such as 1/3.
    int twos = 0, fives = 0;
    while (d % 2 == 0) { d /= 2; ++twos; }
    while (d % 5 == 0) { d /= 5; ++fives; }
    if (d != 1)
        return QString::fromStdString(intText(m_n) + "/" + intText(m_d));
    // The larger count is the number of decimals needed: 1/8 has three twos, so 1000 / 8 gives
    // 125, padded to 0125 and written 0.125.
    const int places = std::max(twos, fives);
    const Int scaled = mul(m_n, pow10(places) / m_d);
    std::string s = intText(absInt(scaled));
    if (places > 0) {
        while (int(s.size()) <= places)
            s.insert(s.begin(), '0');
        s.insert(s.end() - places, '.');
    }
    return QString::fromStdString((scaled < 0 ? "-" : "") + s);
}

double Num::toDouble() const
{
    // A value whose decimals end within the places kept below, of a numerator
    // and denominator a double holds exactly: their quotient is correctly
    // rounded, so it is the double the conversion of the text gives.
    constexpr Int kExact = Int(1) << 53;
    if (m_n > -kExact && m_n < kExact && m_d < kExact) {
        const auto n = static_cast<long long>(m_n);
        auto d = static_cast<unsigned long long>(m_d);
        if (d == 1)
            return double(n);
        int twos = 0, fives = 0;
        for (; d % 2 == 0; d /= 2)
            ++twos;
        for (; d % 5 == 0; d /= 5)
            ++fives;
        int digits = 0;
        for (unsigned long long a = static_cast<unsigned long long>(n < 0 ? -n : n) / static_cast<unsigned long long>(m_d);
             a > 0; a /= 10)
            ++digits;
        // The shortcut is taken only when the text path below would not have to round, so both
        // give the same double.
        if (d == 1 && std::max(twos, fives) <= 18 - digits)
            return double(n) / double(static_cast<long long>(m_d));
    }
    // 18 significant decimals, then the correctly rounded conversion of the text
    const Int whole = m_n / m_d;
    int digits = 0;
    for (Int a = absInt(whole); a > 0; a /= 10)
        ++digits;
    // Digits of the whole part use up the 18; a value below 1 has none and keeps 18 places. 2/3
    // becomes 666666666666666667e-18.
    const int places = std::max(0, 18 - digits);
    const Num r = roundScaled(pow10(places));
    const Int scaled = r.m_n * (pow10(places) / r.m_d);
    const std::string text = intText(scaled) + "e-" + std::to_string(places);
    return std::strtod(text.c_str(), nullptr);
}

Num Num::operator-() const
{
    Num r = *this;
    r.m_n = -r.m_n;
    return r;
}

Num operator+(const Num& a, const Num& b)
{
    if (a.m_d == b.m_d)
        return Num::fraction(add(a.m_n, b.m_n), a.m_d);
    // Uses the least common denominator to keep the products small: 1/6 + 1/4 has g = 2 and gives
    // (2 + 3) / 12.
    const Int g = gcdInt(a.m_d, b.m_d);
    const Int da = a.m_d / g;
    const Int db = b.m_d / g;
    return Num::fraction(add(mul(a.m_n, db), mul(b.m_n, da)), mul(a.m_d, db));
}

Num operator-(const Num& a, const Num& b) { return a + (-b); }

Num operator*(const Num& a, const Num& b)
{
    // Cancels across the two fractions before multiplying, which avoids needless overflow and
    // leaves the product already reduced. 2/3 * 3/4 becomes 1/1 * 1/2.
    const Int g1 = gcdInt(a.m_n, b.m_d);
    const Int g2 = gcdInt(b.m_n, a.m_d);
    const Int an = g1 > 1 ? a.m_n / g1 : a.m_n, bd = g1 > 1 ? b.m_d / g1 : b.m_d;
    const Int bn = g2 > 1 ? b.m_n / g2 : b.m_n, ad = g2 > 1 ? a.m_d / g2 : a.m_d;
    Num r;
    r.m_n = mul(an, bn);
    r.m_d = mul(ad, bd);
    return r;
}

Num operator/(const Num& a, const Num& b)
{
    if (b.m_n == 0)
        throw ArithmeticError(QStringLiteral("Deljenje nulom u obracunu zarade."));
    Num inv;
    // The inverse takes the sign into its numerator, so -3/4 becomes -4/3 and the denominator
    // stays positive.
    inv.m_n = b.m_n < 0 ? -b.m_d : b.m_d;
    inv.m_d = absInt(b.m_n);
    return a * inv;
}

bool operator<(const Num& a, const Num& b)
{
    if (a.m_d == b.m_d)
        return a.m_n < b.m_n;
    // Cross-multiplying keeps the order because both denominators are positive. The products are
    // checked, so even a comparison can throw on overflow.
    return mul(a.m_n, b.m_d) < mul(b.m_n, a.m_d);
}

Num divide(const Num& a, const Num& b, const char* what)
{
    // Tested before the operator does it, so that the message can name the quantity in `what`.
    if (b.isZero())
        throw ArithmeticError(QStringLiteral("Deljenje nulom u obracunu zarade: %1.").arg(QString::fromUtf8(what)));
    return a / b;
}

} // namespace core

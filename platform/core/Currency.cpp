#include "platform/core/Currency.h"
#include "platform/core/Decimal.h"
#include <cmath>

namespace core {

namespace {

// q = n / d rounded to nearest, ties to even (d != 0); MoneyOverflow when q
// is beyond a Currency.
std::int64_t divRoundEven(__int128 n, __int128 d)
{
    if (d < 0) { n = -n; d = -d; }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) r = -r;
    const __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    if (q > INT64_MAX || q < INT64_MIN) throw MoneyOverflow();
    return std::int64_t(q);
}

} // namespace

MoneyOverflow::MoneyOverflow()
    : std::overflow_error("Iznos je izvan opsega koji program može da računa (najviše "
                          "±922.337.203.685.477,5807). Operacija nije izvršena.")
{
}

void Currency::overflow() { throw MoneyOverflow(); }

Currency Currency::fromDouble(double v)
{
    // The usual case, without forming the decimal: a double that is exactly the
    // double of some count of ten-thousandths is that count. Below 1e11 two such
    // counts never share a double, so the shortest decimal form rounds to it too.
    if (std::fabs(v) < 1e11) {
        const double r = std::nearbyint(v * double(Scale));
        if (r / double(Scale) == v)
            return fromRaw(std::int64_t(r));
    }
    return fromRaw(detail::toScaledInt(detail::shortestDecimal(v), 4));
}

Currency Currency::fromLongDouble(long double v)
{
    return fromRaw(detail::toScaledInt(detail::shortestDecimal(v), 4));
}

bool Currency::parse(const QString& text, Currency& out)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    if (s.isEmpty()) return false;
    if (s.contains(QLatin1Char(','))) {   // locale form: dots group thousands
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (s.count(QLatin1Char('.')) > 1) {
        s.remove(QLatin1Char('.'));
    }
    bool neg = false;
    int i = 0;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) { neg = s[0] == QLatin1Char('-'); i = 1; }
    detail::Dec d;
    d.negative = neg;
    bool dot = false, any = false;
    int frac = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) { if (dot) return false; dot = true; continue; }
        if (!c.isDigit() || c.unicode() > '9') return false;
        d.digits += char(c.unicode());
        any = true;
        if (dot) ++frac;
    }
    if (!any) return false;
    d.exponent = -frac;
    while (d.digits.size() > 1 && d.digits[0] == '0') d.digits.erase(0, 1);
    std::int64_t raw = 0;
    if (!detail::toScaledIntChecked(d, 4, raw)) return false;   // too large: refused, never clamped
    out = fromRaw(raw);
    return true;
}

QString Currency::toPlainString() const
{
    const std::int64_t a = m_raw < 0 ? -m_raw : m_raw;
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(divRoundEven(__int128(a.raw()) * b.raw(), Currency::Scale));
}

Currency operator/(Currency a, Currency b)
{
    if (b.raw() == 0) return Currency();
    return Currency::fromRaw(divRoundEven(__int128(a.raw()) * Currency::Scale, b.raw()));
}

Currency operator/(Currency a, std::int64_t k)
{
    if (k == 0) return Currency();
    return Currency::fromRaw(divRoundEven(a.raw(), k));
}

} // namespace core

#include "platform/core/Rounding.h"
#include "platform/core/Decimal.h"
#include <cmath>

namespace core {

using detail::TieRule;

namespace {

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

Currency roundCurrency(Currency x, int digits, TieRule rule)
{
    // Currency holds 10^-4 steps: rounding to 10^digits is rounding raw to 10^(4+digits).
    if (digits <= -4) return x;
    const std::int64_t unit = pow10(4 + digits);
    const std::int64_t raw = x.raw();
    std::int64_t q = raw / unit;
    std::int64_t r = raw % unit;
    if (r < 0) r = -r;
    const bool neg = raw < 0;
    bool up = false;
    if (rule != TieRule::TowardZero) {
        if (2 * r > unit) up = true;
        else if (2 * r == unit) up = rule == TieRule::AwayFromZero || (q % 2 != 0);
    }
    if (up) q += neg ? -1 : 1;
    return Currency::fromRaw(q * unit);
}

// True when x is the double of a decimal with no more than -digits decimals
// (a price already to the cent): its shortest decimal then has no more either,
// so rounding it to those digits by any rule gives x back, and the exact
// decimal path can be skipped. k = x * 10^n rounded to an integer, k / 10^n
// correctly rounded: equal to x only when x is the double nearest k * 10^-n.
bool alreadyAt(double x, int digits)
{
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (digits > 0 || digits < -8 || x == 0)
        return false;
    const double s = kScale[-digits];
    const double q = x * s;
    if (!(std::fabs(q) < 9007199254740992.0))   // 2^53: past it (or NaN) k is not exact
        return false;
    return std::nearbyint(q) / s == x;
}

} // namespace

double RoundTo(double x, int digits)
{
    if (!std::isfinite(x)) return 0;
    if (alreadyAt(x, digits)) return x;
    return detail::toDouble(detail::roundDec(detail::shortestDecimal(x), digits, TieRule::ToEven));
}

long double RoundTo(long double x, int digits)
{
    if (!std::isfinite(x)) return 0;
    return detail::toLongDouble(detail::roundDec(detail::shortestDecimal(x), digits, TieRule::ToEven));
}

Currency RoundTo(Currency x, int digits) { return roundCurrency(x, digits, TieRule::ToEven); }

double RoundHalfUp(double x, int digits)
{
    if (!std::isfinite(x)) return 0;
    if (alreadyAt(x, digits)) return x;
    return detail::toDouble(detail::roundDec(detail::shortestDecimal(x), digits, TieRule::AwayFromZero));
}

Currency RoundHalfUp(Currency x, int digits) { return roundCurrency(x, digits, TieRule::AwayFromZero); }

std::int64_t RoundBankers(double x)
{
    if (!std::isfinite(x)) return 0;
    return detail::toScaledInt(detail::shortestDecimal(x), 0);
}

double Truncate(double x, int digits)
{
    if (!std::isfinite(x)) return 0;
    if (alreadyAt(x, digits)) return x;
    return detail::toDouble(detail::roundDec(detail::shortestDecimal(x), digits, TieRule::TowardZero));
}

} // namespace core

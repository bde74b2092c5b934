/*
 * Turns binary floating-point values into decimal digits with an exponent, rounds those digits as
 * text, and turns them back into doubles or 64-bit integers. shortestDecimal produces the Dec,
 * roundDec shortens it, and the scaled conversions round first and then build the integer under a
 * range check. No step between reading the double and the result uses floating-point arithmetic,
 * so no new binary error enters.
 */
#include "platform/core/Decimal.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace core::detail {

namespace {

template <typename F>
Dec shortestImpl(F v)
{
    Dec d;
    // NaN and the infinities come out as plain zero here, so a caller that must refuse them has to
    // test before the call.
    if (!std::isfinite(v) || v == 0) {
        d.digits.push_back('0');
        return d;
    }
    char buf[128];
    // Without a precision argument to_chars writes the fewest digits that read back as the same
    // value.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    std::size_t i = 0;
    if (s[i] == '-') { d.negative = true; ++i; }
    const std::size_t e = s.find('e');
    std::string mant = s.substr(i, e - i);
    const int exp10 = std::atoi(s.c_str() + e + 1);
    std::string digits;
    int fracDigits = 0;
    bool afterDot = false;
    for (char c : mant) {
        if (c == '.') { afterDot = true; continue; }
        digits += c;
        if (afterDot) ++fracDigits;
    }
    while (digits.size() > 1 && digits.back() == '0') { digits.pop_back(); --fracDigits; }
    d.digits = digits;
    // 2.675 is written 2.675e+00: digits 2675, three after the point, exponent -3. 1500 is written
    // 1.5e+03: digits 15, exponent 2.
    d.exponent = exp10 - fracDigits;
    return d;
}

void stripLeadingZeros(std::string& s)
{
    std::size_t n = 0;
    while (n + 1 < s.size() && s[n] == '0') ++n;
    s.erase(0, n);
}

} // namespace

Dec shortestDecimal(double v) { return shortestImpl(v); }
Dec shortestDecimal(long double v) { return shortestImpl(v); }

Dec roundDec(const Dec& d, int position, TieRule rule)
{
    if (d.exponent >= position) return d;
    const int drop = position - d.exponent;               // digits to remove
    const int len = int(d.digits.size());
    // When every digit falls below the position, "0" is kept and the dropped part is padded in
    // front, so its first digit is the one just below the position. 0.0004 rounded to hundredths
    // drops "04" and stays zero.
    std::string kept = drop >= len ? std::string("0") : d.digits.substr(0, len - drop);
    std::string dropped = drop >= len ? std::string(drop - len, '0') + d.digits
                                      : d.digits.substr(len - drop);
    bool up = false;
    if (rule != TieRule::TowardZero) {
        const char first = dropped[0];
        const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
        // More than half goes up; an exact half follows the rule. To hundredths with ToEven, 2.675
        // keeps 267, which is odd, and becomes 268, while 2.665 keeps 266.
        if (first > '5' || (first == '5' && restNonZero)) up = true;
        else if (first == '5') up = rule == TieRule::AwayFromZero || ((kept.back() - '0') % 2 == 1);
    }
    if (up) {
        int i = int(kept.size()) - 1;
        // Carries through trailing nines; 999 turns into 000 and gets a leading 1.
        while (i >= 0 && kept[i] == '9') { kept[i] = '0'; --i; }
        if (i < 0) kept.insert(kept.begin(), '1');
        else ++kept[i];
    }
    stripLeadingZeros(kept);
    Dec r;
    r.digits = kept;
    r.exponent = position;
    // A negative value that rounds to nothing loses its sign, so there is no negative zero.
    r.negative = d.negative && kept != "0";
    return r;
}

double toDouble(const Dec& d)
{
    // Written as whole digits with an exponent, such as 2675e-3, so the locale's decimal mark
    // plays no part in the parsing.
    std::string s = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
    return std::strtod(s.c_str(), nullptr);
}

long double toLongDouble(const Dec& d)
{
    std::string s = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
    return std::strtold(s.c_str(), nullptr);
}

bool toScaledIntChecked(const Dec& in, int scale, std::int64_t& out)
{
    // After this the exponent is at least -scale, so the shift is never negative. 1.5 at scale 4
    // is 15 with shift 3, giving 15000.
    const Dec d = roundDec(in, -scale, TieRule::ToEven);
    // value = digits * 10^(exponent + scale)
    const int shift = d.exponent + scale;
    // the magnitude may reach 2^63 for a negative value
    const __int128 limit = __int128(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0);
    __int128 v = 0;
    for (char c : d.digits) {
        v = v * 10 + (c - '0');
        // Tested after each digit, so v stays far inside 128 bits however long the number is.
        if (v > limit) return false;
    }
    for (int i = 0; i < shift; ++i) {
        v *= 10;
        if (v > limit) return false;
    }
    out = std::int64_t(d.negative ? -v : v);
    return true;
}

std::int64_t toScaledInt(const Dec& in, int scale)
{
    std::int64_t v = 0;
    if (toScaledIntChecked(in, scale, v))
        return v;
    // The lower bound is one above the minimum, so a saturated result can still be negated.
    return in.negative ? std::numeric_limits<std::int64_t>::min() + 1 : std::numeric_limits<std::int64_t>::max();
}

} // namespace core::detail

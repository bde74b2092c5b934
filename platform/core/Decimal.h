#pragma once
// Exact decimal helpers behind the rounding rules: a binary double is read as its
// shortest round-trip decimal form ("2.675"), and every tie is decided on that.
#include <cstdint>
#include <string>

namespace core::detail {

struct Dec {
    bool negative = false;
    std::string digits;   // no leading zeros except for zero itself ("0")
    int exponent = 0;     // value = digits * 10^exponent
};

enum class TieRule { ToEven, AwayFromZero, TowardZero /* truncate */ };

Dec shortestDecimal(double v);
Dec shortestDecimal(long double v);
// Rounds to a multiple of 10^position; a value already that coarse is returned as is.
Dec roundDec(const Dec& d, int position, TieRule rule);
double toDouble(const Dec& d);
long double toLongDouble(const Dec& d);
// Integer value of d * 10^scale (after rounding to 10^-scale); saturates on overflow.
std::int64_t toScaledInt(const Dec& d, int scale);
// The same, false (out untouched) when the value does not fit in 64 bits.
bool toScaledIntChecked(const Dec& d, int scale, std::int64_t& out);

} // namespace core::detail

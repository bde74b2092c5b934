#pragma once
// Rounding as the accounting rules need it. A tie is decided on the exact decimal
// value of the number as written (2.675 -> 2.68), never on its binary neighbour.
#include "platform/core/Currency.h"
#include <QString>

namespace core {

// RoundTo(x, -2): round to 10^digits (digits <= 0), ties to even, on the shortest
// decimal form of x. RoundTo(2.675,-2)=2.68, RoundTo(1.005,-2)=1.00,
// RoundTo(1234.565,-2)=1234.56, RoundTo(1234.575,-2)=1234.58.
double RoundTo(double x, int digits);
long double RoundTo(long double x, int digits);
Currency RoundTo(Currency x, int digits);

// Half away from zero at 10^digits (the rules' "round half up" forms).
double RoundHalfUp(double x, int digits);
Currency RoundHalfUp(Currency x, int digits);

// Whole-number rounding of the original's Round(): ties to even.
std::int64_t RoundBankers(double x);
// Truncation toward zero at 10^digits.
double Truncate(double x, int digits);

} // namespace core

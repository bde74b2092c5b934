#pragma once
// Exact arithmetic of the calculation rules (payroll, benefits): a rational number with 128-bit
// numerator and denominator. Money, hours, rates and shares enter at their exact
// decimal value (a stored double is read as its shortest decimal form, a
// Currency as its ten-thousandths), every step is exact, and the only rounding is
// the one a rule names: RoundTo(x, -2) or a whole number, ties to the even
// neighbour on the exact value. A division by zero or an overflow throws
// core::ArithmeticError, so no calculation ever stores inf or NaN.
#include <stdexcept>
#include <QString>
#include "platform/core/Currency.h"

namespace core {

class ArithmeticError : public std::runtime_error {
public:
    explicit ArithmeticError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

class Num {
public:
    using Int = __int128;

    constexpr Num() = default;
    Num(int v) : m_n(v) {}   // NOLINT: whole numbers read naturally in formulas
    Num(long v) : m_n(v) {}  // NOLINT
    Num(long long v) : m_n(v) {}  // NOLINT
    static Num fraction(Int n, Int d);
    // The shortest decimal form of v (0.1 is 1/10, 2.675 is 2675/1000).
    static Num fromDouble(double v);
    static Num fromCurrency(Currency c) { return fraction(c.raw(), Currency::Scale); }

    Int numerator() const { return m_n; }
    Int denominator() const { return m_d; }
    bool isZero() const { return m_n == 0; }

    // RoundTo(x, -2) and the whole-number rounding, ties to even.
    Num round2() const { return roundScaled(100); }
    Num roundWhole() const { return roundScaled(1); }
    Num roundScaled(Int scale) const;

    // Four decimals, ties to even (the storage of a money column).
    Currency toCurrency() const;
    // Nearest double of the value rounded to 18 significant decimals; exact for
    // every value the rules round to two decimals.
    double toDouble() const;
    QString toString() const;   // "1406.02", "-1/3"

    Num operator-() const;
    friend Num operator+(const Num& a, const Num& b);
    friend Num operator-(const Num& a, const Num& b);
    friend Num operator*(const Num& a, const Num& b);
    friend Num operator/(const Num& a, const Num& b);
    Num& operator+=(const Num& o) { return *this = *this + o; }
    Num& operator-=(const Num& o) { return *this = *this - o; }
    Num& operator*=(const Num& o) { return *this = *this * o; }

    friend bool operator==(const Num& a, const Num& b) { return a.m_n == b.m_n && a.m_d == b.m_d; }
    friend bool operator<(const Num& a, const Num& b);
    friend bool operator>(const Num& a, const Num& b) { return b < a; }
    friend bool operator<=(const Num& a, const Num& b) { return !(b < a); }
    friend bool operator>=(const Num& a, const Num& b) { return !(a < b); }

private:
    Int m_n = 0;
    Int m_d = 1;   // always > 0, gcd(n, d) = 1
};

// a / b, refusing a zero divisor with a message naming what was divided.
Num divide(const Num& a, const Num& b, const char* what);

} // namespace core

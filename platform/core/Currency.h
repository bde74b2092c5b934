#pragma once
// Fixed-point money: a 64-bit count of ten-thousandths, as money fields store it.
#include <cstdint>
#include <compare>
#include <stdexcept>
#include <QString>

namespace core {

// A sum, difference, product or quotient of amounts beyond what a Currency
// holds (about ±922 thousand billion): refused with this message, never wrapped.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow();
};

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units (123 -> 123.0000).
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(checkedMul(units, Scale)); }
    // Raw ten-thousandths (12345 -> 1.2345).
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    // Nearest representable value; ties to even, as the original's float-to-currency conversion.
    static Currency fromDouble(double v);
    static Currency fromLongDouble(long double v);
    // Parses "1234.5678", "-0.5", "1.234,56" (locale form with thousands dots) or "1234,56".
    // Returns false and leaves out untouched when the text is not a number or
    // beyond what a Currency holds.
    static bool parse(const QString& text, Currency& out);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    long double toLongDouble() const { return static_cast<long double>(m_raw) / Scale; }
    // Plain decimal text with a point and exactly four decimals ("-12.3400").
    QString toPlainString() const;
    bool isZero() const { return m_raw == 0; }

    // Every operation checks for overflow and throws MoneyOverflow.
    constexpr Currency operator-() const { return fromRaw(checkedSub(0, m_raw)); }
    constexpr Currency& operator+=(Currency o) { m_raw = checkedAdd(m_raw, o.m_raw); return *this; }
    constexpr Currency& operator-=(Currency o) { m_raw = checkedSub(m_raw, o.m_raw); return *this; }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(checkedAdd(a.m_raw, b.m_raw)); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(checkedSub(a.m_raw, b.m_raw)); }
    friend constexpr Currency operator*(Currency a, std::int64_t k) { return fromRaw(checkedMul(a.m_raw, k)); }
    // Product rounded to four decimals, ties to even (exact 128-bit intermediate).
    friend Currency operator*(Currency a, Currency b);
    // Quotient rounded to four decimals, ties to even; division by zero gives zero
    // (no money field ever stores inf or NaN).
    friend Currency operator/(Currency a, Currency b);
    friend Currency operator/(Currency a, std::int64_t k);

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    [[noreturn]] static void overflow();
    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r)) overflow();
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r)) overflow();
        return r;
    }
    static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r)) overflow();
        return r;
    }
    std::int64_t m_raw = 0;
};

} // namespace core

#include "contracts/LineCalc.h"
#include <algorithm>
#include "payroll/PayrollCalc.h"
#include "platform/core/Rounding.h"

namespace contracts {

using core::Currency;

namespace {

using i128 = __int128;

// num / den rounded to an integer, ties to even.
i128 roundDiv(i128 num, i128 den)
{
    if (den == 0)
        throw DivisionByZero();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool neg = num < 0;
    if (neg)
        num = -num;
    i128 q = num / den;
    const i128 r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return neg ? -q : q;
}

// A count of hundredths as a currency amount.
Currency cents(i128 c) { return Currency::fromRaw(static_cast<std::int64_t>(c * 100)); }

} // namespace

Kind kindOf(const QString& text)
{
    if (text == QLatin1String(kKindAuthor))
        return Kind::Author;
    if (text == QLatin1String(kKindService))
        return Kind::Service;
    if (text == QLatin1String(kKindEngagement))
        return Kind::Engagement;
    return Kind::Other;
}

Currency R(Currency x) { return cents(roundDiv(x.raw(), 100)); }

Currency percentOf(Currency a, Currency p)
{
    // a.raw * p.raw is in 1e-8; / 100 percent; to hundredths: / 1e8.
    return cents(roundDiv(i128(a.raw()) * p.raw(), i128(100) * 1000000));
}

LineResult calculateLine(const LineInput& in)
{
    LineResult r;
    r.net = in.storedNet;
    r.reduction = in.storedReduction;
    if (in.kind == Kind::Other)
        return r;
    const bool gross = in.mode == QLatin1String(kModeGross);
    const bool netWithout = in.mode == QLatin1String(kModeNetWithoutPio);
    const bool netWith = in.mode == QLatin1String(kModeNetWithPio);
    if (!gross && !netWithout && !netWith)
        return r;
    const bool normalized = in.method == QLatin1String(kMethodNormalized);
    if (in.kind == Kind::Engagement && !normalized)
        return r;

    const Currency I = in.amount, T = in.costs, X = I + T;
    const Currency n = Currency::fromUnits(in.costPercent);

    // 1. Gross.
    Currency G;
    if (gross) {
        G = R(I);
    } else {
        Currency s = in.taxRate;
        if (netWithout)
            s += in.pioRate;
        if (in.health)
            s += in.healthRate;
        const i128 S = s.raw();   // rate sum in 1e-4 percent
        if (normalized) {
            // G = I / ((1 - s/100) + n*s/10000)
            const i128 den = i128(100000000) - (i128(100) - in.costPercent) * S;
            G = cents(roundDiv(i128(I.raw()) * 100000000, den * 100));
        } else {
            // G = X * (X - s*T/100) / (X - s*X/100) = (100X - sT) / (100 - s), X not 0
            if (X.raw() == 0)
                throw DivisionByZero();
            const i128 num = i128(1000000) * X.raw() - S * T.raw();
            G = cents(roundDiv(num, i128(100) * (i128(1000000) - S)));
        }
    }
    r.calculated = true;
    r.gross = G;
    r.serviceGross = in.kind == Kind::Service;
    // Author fees and engagement contracts read the amount entered in the gross mode.
    const Currency base = (gross && in.kind != Kind::Service) ? I : G;

    // 2.-6.
    r.costsNormalized = normalized ? percentOf(base, n) : Currency();
    // actual costs above the amount leave no taxable income, never a negative one
    r.taxable = normalized ? R(base - r.costsNormalized) : std::max(R(base - T), Currency());
    r.tax = percentOf(r.taxable, in.taxRate);
    r.health = in.health ? percentOf(r.taxable, in.healthRate) : Currency();
    r.pio = in.pioFund ? percentOf(r.taxable, in.pioRate) : Currency();

    // 7. Net.
    if (netWithout) {
        const Currency Y = normalized ? I : X;
        r.net = in.pioFund ? R(Y) : R(Y) + percentOf(r.taxable, in.pioRate);
        const Currency delta = R(r.net - R(G - r.tax - r.pio - r.health));
        r.tax -= delta;
    } else {
        r.net = R(base - r.tax - r.pio - r.health);
    }

    // 8. Government measures, always from the net just computed.
    r.reduction = Currency();
    if (in.measures && !in.exempt) {
        r.reduction = payroll::MeasuresReduction(core::Num::fromCurrency(r.net)).toCurrency();
        r.net -= r.reduction;
    }
    return r;
}

} // namespace contracts

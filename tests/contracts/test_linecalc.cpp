// The contract-line calculation on typed values: the worked lines in both
// directions, the rounding, the reductions of the government measures.
#include <gtest/gtest.h>
#include "contracts/LineCalc.h"
#include "payroll/PayrollCalc.h"

namespace core {
// Amounts as numbers in the messages of failed checks.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toDouble(); }
} // namespace core

using contracts::Kind;
using contracts::LineInput;
using contracts::LineResult;
using core::Currency;

namespace {

Currency c(double v) { return Currency::fromDouble(v); }

// Builds a line at rates of 20 % tax, 10 % PIO and 10.3 % health. Costs, the health and measures
// flags, the exemption and the stored net and reduction stay at the defaults of LineInput, so a
// test that needs them sets them on the returned value.
LineInput base(Kind kind, const char* method, const char* mode, int n, double amount, bool pioFund)
{
    LineInput in;
    in.kind = kind;
    in.method = QString::fromUtf8(method);
    in.mode = QString::fromUtf8(mode);
    in.costPercent = n;
    in.amount = c(amount);
    in.pioFund = pioFund;
    in.taxRate = c(20);
    in.pioRate = c(10);
    in.healthRate = c(10.3);
    return in;
}

const char* kN = contracts::kMethodNormalized;
const char* kA = "stvarni";
const char* kG = contracts::kModeGross;
const char* kNo = contracts::kModeNetWithoutPio;
const char* kW = contracts::kModeNetWithPio;

} // namespace

TEST(ContractLineCalc, WorkedLines)
{
    // The fields n to pioFund go in and those from bruto on are expected. costsNorm holds
    // normalized costs only; actual costs go in through costs and show up in taxable and net.
    struct Case {
        const char* name;
        Kind kind;
        const char* method;
        const char* mode;
        int n;
        double amount, costs;
        bool pioFund;
        double bruto, costsNorm, taxable, tax, pio, net;
    };
    // With 20 % costs, 80 % of the gross is taxable. Net without PIO: 7600 / (1 - 0.8 x 0.30) =
    // 10000. The fund flag does not change that gross; without it the 800 stays with the person
    // and the net is 8400. Net with PIO divides by the tax alone: 7600 / (1 - 0.8 x 0.20) =
    // 9047.62. Actual costs are added after the division: 8000 / 0.7 + 2000 = 13428.57.
    const Case cases[] = {
        {"author normalized gross n=0", Kind::Author, kN, kG, 0, 10000, 0, false, 10000, 0, 10000, 2000, 0, 8000},
        {"service normalized gross", Kind::Service, kN, kG, 20, 10000, 0, true, 10000, 2000, 8000, 1600, 800, 7600},
        {"author net without PIO", Kind::Author, kN, kNo, 20, 7600, 0, true, 10000, 2000, 8000, 1600, 800, 7600},
        {"author net without PIO, no fund", Kind::Author, kN, kNo, 20, 7600, 0, false, 10000, 2000, 8000, 1600, 0,
         8400},
        {"author net with PIO", Kind::Author, kN, kW, 20, 7600, 0, true, 9047.62, 1809.52, 7238.10, 1447.62, 723.81,
         6876.19},
        {"author actual gross", Kind::Author, kA, kG, 0, 10000, 2000, false, 10000, 0, 8000, 1600, 0, 8400},
        {"author actual net without PIO", Kind::Author, kA, kNo, 0, 8000, 2000, true, 13428.57, 0, 11428.57, 2285.71,
         1142.86, 10000},
        {"engagement normalized gross", Kind::Engagement, kN, kG, 20, 10000, 0, true, 10000, 2000, 8000, 1600, 800,
         7600},
        {"engagement net without PIO", Kind::Engagement, kN, kNo, 20, 7600, 0, true, 10000, 2000, 8000, 1600, 800,
         7600},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LineInput in = base(k.kind, k.method, k.mode, k.n, k.amount, k.pioFund);
        in.costs = c(k.costs);
        const LineResult r = contracts::calculateLine(in);
        // An ASSERT leaves the whole test, so a line that is not calculated also stops the cases
        // after it.
        ASSERT_TRUE(r.calculated);
        EXPECT_EQ(r.gross, c(k.bruto));
        EXPECT_EQ(r.serviceGross, k.kind == Kind::Service);
        EXPECT_EQ(r.costsNormalized, c(k.costsNorm));
        EXPECT_EQ(r.taxable, c(k.taxable));
        EXPECT_EQ(r.tax, c(k.tax));
        EXPECT_EQ(r.pio, c(k.pio));
        // The rate of 10.3 is set in every case; nothing is withheld because the health flag is
        // off.
        EXPECT_EQ(r.health, Currency());
        EXPECT_EQ(r.net, c(k.net));
        EXPECT_EQ(r.reduction, Currency());
    }
}

// Gross to net and back: the net of a gross line entered as the net without
// PIO gives the same gross, tax and contributions, with health withheld too.
TEST(ContractLineCalc, GrossToNetAndBack)
{
    // 24 combinations, with 99.99 and 12345.67 among the amounts so that the tax and contributions
    // do not come out in whole cents before rounding.
    for (Kind kind : {Kind::Author, Kind::Service, Kind::Engagement})
        for (bool health : {false, true})
            for (double amount : {10000.0, 12345.67, 99.99, 250000.0}) {
                SCOPED_TRACE(testing::Message() << int(kind) << ' ' << health << ' ' << amount);
                LineInput g = base(kind, kN, kG, 20, amount, true);
                g.health = health;
                const LineResult toNet = contracts::calculateLine(g);
                // The copy keeps the rates, the costs and the health flag; only the mode and the
                // amount differ between the two directions. With health, a gross of 10000 gives
                // 6776, and 6776 / (1 - 0.8 x 0.403) is 10000 again.
                LineInput n = g;
                n.mode = QString::fromUtf8(kNo);
                n.amount = toNet.net;
                const LineResult back = contracts::calculateLine(n);
                EXPECT_EQ(back.net, toNet.net);   // forced to the amount entered
                // The rounded parts must still add up to the net exactly, whatever cent the forced
                // net has moved.
                EXPECT_EQ(back.gross - back.tax - back.pio - back.health, back.net);
                // The gross comes back to within the rounding of the net.
                EXPECT_LE((back.gross - toNet.gross).raw() < 0 ? (toNet.gross - back.gross).raw()
                                                               : (back.gross - toNet.gross).raw(),
                          200);
            }
    // Actual costs: the costs come back in the net.
    LineInput g = base(Kind::Author, kA, kG, 0, 13428.57, true);
    g.costs = c(2000);
    const LineResult toNet = contracts::calculateLine(g);
    EXPECT_EQ(toNet.net, c(10000));   // 13428.57 - 2285.71 - 1142.86
    // The amount entered here is the net before the costs are added back: 8000 entered and 2000 of
    // costs make the net of 10000 seen above.
    LineInput n = base(Kind::Author, kA, kNo, 0, 8000, true);
    n.costs = c(2000);
    EXPECT_EQ(contracts::calculateLine(n).gross, c(13428.57));
}

TEST(ContractLineCalc, WithPioTheContributionComesOutOfTheNet)
{
    // The 7600 entered still contains the contribution: 723.81 comes off and 6876.19 is left to
    // pay.
    const LineResult r = contracts::calculateLine(base(Kind::Service, kN, kW, 20, 7600, true));
    EXPECT_EQ(r.net, c(7600) - r.pio);
    EXPECT_EQ(r.gross, c(9047.62));
}

TEST(ContractLineCalc, HealthRateOfTheKind)
{
    // Health is charged on the taxable 8000, not on the gross of 10000, and is taken off the net
    // beside tax and PIO.
    LineInput in = base(Kind::Author, kN, kG, 20, 10000, true);
    in.health = true;
    const LineResult r = contracts::calculateLine(in);
    EXPECT_EQ(r.health, c(824));   // 8000 x 10.3 %
    EXPECT_EQ(r.net, c(10000 - 1600 - 800 - 824));
}

TEST(ContractLineCalc, RoundingTiesToEvenOnTheExactValue)
{
    // A tie goes to the even cent: 0.125 down to 0.12, 0.135 up to 0.14, and a negative amount
    // mirrors the positive one. A value just over the tie, such as 0.1251, goes up.
    EXPECT_EQ(contracts::R(c(0.125)), c(0.12));
    EXPECT_EQ(contracts::R(c(0.135)), c(0.14));
    EXPECT_EQ(contracts::R(c(-0.125)), c(-0.12));
    EXPECT_EQ(contracts::R(c(0.1251)), c(0.13));
    // 10.05 x 10 % = 1.005 exactly: a tie, to 1.00 (a binary double would say 1.0049...).
    EXPECT_EQ(contracts::percentOf(c(10.05), c(10)), c(1.00));
    // 1.015 is a tie as well, and here the even cent is the upper one.
    EXPECT_EQ(contracts::percentOf(c(10.15), c(10)), c(1.02));
    // 0.00505 is above the tie: rounded once, never twice.
    EXPECT_EQ(contracts::percentOf(c(0.0505), c(10)), c(0.01));
}

TEST(ContractLineCalc, GovernmentMeasures)
{
    // Nothing is taken up to 60000, 20 % of the part from there to 100000, and 25 % of the part
    // above. So 150000 gives 40000 x 0.20 + 50000 x 0.25 = 20500. One hundredth over a limit adds
    // less than half a cent and rounds away.
    const struct { double net, reduction; } cases[] = {
        {60000, 0}, {60000.01, 0}, {80000, 4000}, {100000, 8000}, {100000.01, 8000}, {150000, 20500}, {0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.net);
        EXPECT_EQ(payroll::MeasuresReduction(core::Num::fromCurrency(c(k.net))).toCurrency(), c(k.reduction));
        // Without costs and without the fund only the 20 % tax is withheld, so dividing by 0.8
        // gives a gross whose net is the value of the case.
        LineInput in = base(Kind::Author, kN, kG, 0, k.net / 0.8, false);   // net = 80 % of the gross
        in.measures = true;
        const LineResult r = contracts::calculateLine(in);
        EXPECT_EQ(r.reduction, c(k.reduction));
        EXPECT_EQ(r.net, c(k.net) - c(k.reduction));
        // The exemption wins over the measures flag, which is still set: the net stays whole.
        in.exempt = true;
        const LineResult e = contracts::calculateLine(in);
        EXPECT_EQ(e.reduction, Currency());
        EXPECT_EQ(e.net, c(k.net));
    }
}

// A net that was reduced is never reduced again: posting the same line twice
// gives the same amounts, and a line the rules do not calculate keeps its net
// and reduction as they are stored.
TEST(ContractLineCalc, ReductionNeverAppliedTwice)
{
    LineInput in = base(Kind::Author, kN, kNo, 20, 150000, true);
    in.measures = true;
    const LineResult first = contracts::calculateLine(in);
    EXPECT_EQ(first.reduction, c(20500));
    // The stored values go back in as they would on a second posting. Reducing the stored 129500
    // again would take another 15375, so the calculation has to start from the amount entered.
    in.storedNet = first.net;
    in.storedReduction = first.reduction;
    const LineResult second = contracts::calculateLine(in);
    EXPECT_EQ(second.net, first.net);
    EXPECT_EQ(second.reduction, first.reduction);

    // Three ways out of the rules: an unknown mode, actual costs for an engagement, and the kind
    // Other. The first entry spells out std::tuple, which gives the braced ones after it their
    // type.
    for (const auto& [kind, method, mode] : {std::tuple{Kind::Author, kN, "nepoznat nacin"},
                                             {Kind::Engagement, kA, kG}, {Kind::Other, kN, kG}}) {
        LineInput x = base(kind, method, mode, 20, 150000, true);
        x.measures = true;
        // 129500 is 150000 less 20500. With the measures flag on, these two must still come back
        // untouched.
        x.storedNet = c(129500);
        x.storedReduction = c(20500);
        const LineResult r = contracts::calculateLine(x);
        EXPECT_FALSE(r.calculated);
        EXPECT_EQ(r.net, c(129500));
        EXPECT_EQ(r.reduction, c(20500));
    }
}

TEST(ContractLineCalc, CostsAboveTheAmountLeaveNoTaxableIncome)
{
    for (const Kind kind : {Kind::Author, Kind::Service}) {
        LineInput in = base(kind, kA, kG, 0, 1000, true);
        // Costs of 1500 against 1000 would make the base -500. It is held at zero, so no negative
        // tax or contribution arises and the net is the full gross.
        in.costs = c(1500);
        const LineResult r = contracts::calculateLine(in);
        EXPECT_EQ(r.taxable, Currency());
        EXPECT_EQ(r.tax, Currency());
        EXPECT_EQ(r.pio, Currency());
        EXPECT_EQ(r.net, c(1000));
    }
}

TEST(ContractLineCalc, ZeroDivisorIsRefused)
{
    // With no normalized costs the whole gross is taxable, so the divisor is 1 - (0.90 + 0.10) =
    // 0.
    LineInput in = base(Kind::Author, kN, kNo, 0, 1000, true);
    in.taxRate = c(90);   // 90 + 10 = 100 % without normalized costs
    EXPECT_THROW(contracts::calculateLine(in), contracts::DivisionByZero);
    // A zero amount with actual costs, entered as the net with PIO, raises the same exception at
    // the ordinary rates, so a caller has to expect it on an empty line too.
    LineInput a = base(Kind::Author, kA, kW, 0, 0, true);
    EXPECT_THROW(contracts::calculateLine(a), contracts::DivisionByZero);
}

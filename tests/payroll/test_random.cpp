// Random one-part months of full-time employees against an independent
// calculation in whole paras (integer arithmetic, ties to even).
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

// num / den rounded to a whole number, ties to even (den > 0).
long long rhe(long long num, long long den)
{
    // Integer division truncates toward zero, so a negative num leaves a negative remainder; the
    // step below turns q into the floor and r into 0..den-1. For -7 / 2, q goes from -3 to -4 and
    // r from -1 to 1.
    long long q = num / den, r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    // Doubling r tests for the half without leaving integers: 5 / 2 stays at 2, 7 / 2 goes from 3
    // to 4.
    if (2 * r > den || (2 * r == den && q % 2 != 0))
        ++q;
    return q;
}

std::string paras(long long p)
{
    return Num::fraction(p, 100).toString().toStdString();
}

} // namespace

TEST(PayrollCalc, RandomRowsAgreeWithAnIndependentCalculationInParas)
{
    std::mt19937 gen(20240401);
    std::uniform_int_distribution<int> coefficient(300, 9000);   // 3.00 .. 90.00
    std::uniform_int_distribution<int> years(0, 40), leaveDays(0, 6), sickDays(0, 4);
    for (int i = 0; i < 300; ++i) {
        // At most 48 hours of leave and 32 of sickness, so at least 96 of the 176 hours remain
        // worked.
        const int kc = coefficient(gen), y = years(gen), g = 8 * leaveDays(gen), b = 8 * sickDays(gen);
        Values row = OnePartRow();
        row.set(QStringLiteral("124s"), g);
        row.set(QStringLiteral("122s"), b);
        CalcInput in = WorkedExampleInput();
        in.employee.set(QStringLiteral("UkKoef"), Num::fraction(kc, 100));
        in.employee.set(QStringLiteral("radgod"), y);
        ASSERT_TRUE(Calculate(row, in).calculated);

        // April 2024: 176 hours; gross price 3000; sick leave at 65 %; past work 0.4 % a year
        const long long p5 = 3000LL * kc;
        const long long p51 = rhe(p5, 176);
        // Rounded once from the full month price, not from the rounded hour price p51: at kc 1000
        // with no absence this gives 3000000, while 176 * 17045 would give 2999920.
        const long long p8 = rhe((176LL - g - b) * p5, 176);
        const long long p17 = g * p51;
        const long long p19 = rhe(65LL * b * p51, 100);
        const long long p22 = p8 + p17 + p19;
        const long long p12 = rhe(4LL * p22 * y, 1000);
        const long long minRad = p22 + p12;
        const long long relief = 213980;   // 10 % of 15000 / (1 - 0.299)
        const long long D = minRad - relief;
        const long long T = std::max(D - 1500000, 0LL);   // below the non-taxable amount: no tax
        const long long tax = rhe(T, 10);
        // The contribution base is held between 25000.00 and 200000.00, while the tax above uses D
        // without these limits.
        const long long base = D <= 2500000 ? 2500000 : (D > 20000000 ? 20000000 : D);
        const long long p24 = rhe(199LL * base, 1000);
        // Both shares are taken from the already rounded p24 and Zapo is what remains, so the
        // three add up to p24: 497500 splits into 350000, 128750 and 18750.
        const long long pio = rhe(p24 * 140, 199), zdrav = rhe(p24 * 515, 1990);
        const long long net = D - p24 - tax;
        const std::string at = "row " + std::to_string(i) + " k " + std::to_string(kc) + " y " + std::to_string(y);
        EXPECT_EQ(Text(row, "5"), paras(p5)) << at;
        EXPECT_EQ(Text(row, "8"), paras(p8)) << at;
        EXPECT_EQ(Text(row, "17"), paras(p17)) << at;
        EXPECT_EQ(Text(row, "19"), paras(p19)) << at;
        EXPECT_EQ(Text(row, "12"), paras(p12)) << at;
        EXPECT_EQ(Text(row, "MinRad22"), paras(minRad)) << at;
        EXPECT_EQ(Text(row, "23"), paras(tax)) << at;
        EXPECT_EQ(Text(row, "24"), paras(p24)) << at;
        EXPECT_EQ(Text(row, "PIO"), paras(pio)) << at;
        EXPECT_EQ(Text(row, "Zdrav"), paras(zdrav)) << at;
        EXPECT_EQ(Text(row, "Zapo"), paras(p24 - pio - zdrav)) << at;
        EXPECT_EQ(Text(row, "27"), paras(net)) << at;
        EXPECT_EQ(Text(row, "Budzet_Neto_cur"), paras(net)) << at;
    }
}

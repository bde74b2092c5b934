// The stages of the correction calculation one by one on the worked month
// (April 2024, 176 hours, coefficient 10, price 3000, 10 years of service).
#include <gtest/gtest.h>
#include "payroll/CorrectionStages.h"
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::correction;
using namespace payroll::testing;

namespace {

std::string S(const Num& v) { return v.round2().toString().toStdString(); }
std::string Exact(const Num& v) { return v.toString().toStdString(); }

CorrectionInput Input() { return WorkedCorrectionInput(); }

Values aprilAs(int deo, const char* st)
{
    Values r = OnePartRow();
    r.set(QStringLiteral("Deo"), deo);
    r.setText(QStringLiteral("St"), QString::fromLatin1(st));
    if (deo == 2)
        r.setDate(QStringLiteral("Od"), QDate(2024, 4, 16));
    return r;
}

// The stages of a row run up to the one a test looks at.
struct Staged {
    Values row;
    CorrectionInput in;
    CorrectionWork w;
    std::optional<int> code;

    explicit Staged(Values r, CorrectionInput input = Input()) : row(std::move(r)), in(std::move(input))
    {
        EXPECT_TRUE(HoursAndAmount(row, in, w));
        AverageAndBenefitFactor(row, in, w);
    }
    Staged& gross()
    {
        GrossItems(row, in, w);
        return *this;
    }
    Staged& bases()
    {
        gross();
        code = Bases(row, in, w);
        return *this;
    }
    Staged& net()
    {
        bases();
        NetPay(row, in, w);
        return *this;
    }
};

} // namespace

TEST(CorrectionStages, HoursSharesAndTheHourlyAmountByTheKindOfRow)
{
    struct Case {
        const char* name;
        Values row;
        QDate end;
        const char* s1, *K, *Kr, *Kb, *L, *v5;
    };
    for (const Case& c : {Case{"whole month", aprilAs(1, "1"), {}, "176", "1", "1", "1", "25000", "30000"},
                          Case{"first part", aprilAs(1, "2"), {}, "88", "0.5", "0.5", "1", "25000", "15000"},
                          Case{"second part", aprilAs(2, "2"), {}, "176", "1", "1", "1", "25000", "30000"},
                          // ends on the 10th, early: the first half's fund
                          Case{"ends on the 10th", aprilAs(1, "1"), QDate(2024, 4, 10), "56", "7/22", "0", "7/22",
                               "7954.55", "9545.45"}}) {
        CorrectionInput in = Input();
        in.employee.setDate(QStringLiteral("Kraj radnog odnosa"), c.end);
        Values row = c.row;
        CorrectionWork w;
        ASSERT_TRUE(HoursAndAmount(row, in, w)) << c.name;
        EXPECT_EQ(Text(row, "1s"), c.s1) << c.name;
        EXPECT_EQ(Exact(w.K), c.K) << c.name;
        EXPECT_EQ(Exact(w.Kr), c.Kr) << c.name;
        EXPECT_EQ(Exact(w.Kb), c.Kb) << c.name;
        EXPECT_EQ(S(w.L), c.L) << c.name;
        EXPECT_EQ(Text(row, "5"), c.v5) << c.name;
    }
    // an advance: "5" is its share of the salary, R the hourly amount of the whole
    Values adv = aprilAs(1, "2");
    adv.setText(QStringLiteral("StrVrsta"), QStringLiteral("Akontacija"));
    CorrectionWork w;
    ASSERT_TRUE(HoursAndAmount(adv, Input(), w));
    EXPECT_EQ(Text(adv, "1s"), "176");
    EXPECT_EQ(Text(adv, "5"), "15000");
    EXPECT_EQ(Exact(w.R), Exact(Num(30000) / 176));
    // no employment in the month: nothing to calculate
    CorrectionInput ended = Input();
    ended.employee.setDate(QStringLiteral("Kraj radnog odnosa"), QDate(2024, 3, 20));
    Values none = OnePartRow();
    CorrectionWork nw;
    EXPECT_FALSE(HoursAndAmount(none, ended, nw));
}

TEST(CorrectionStages, TheBenefitFactorAveragesThePrecedingMonthsPastWork)
{
    CorrectionInput in = Input();
    in.pastWorkRates = {{{3, 2024}, N("0.4")}, {{2, 2024}, N("0.5")}, {{1, 2024}, N("0.6")}};
    in.runActive = true;
    in.history = {{Num(33000), Num(176)}, {Num(30000), Num(160)}};   // fewer than three months
    Staged s(OnePartRow(), in);
    // service from 1 March 2010 to the period's end (1 May 2024 less a month): 13.33 years
    EXPECT_EQ(Exact(s.w.PW), Exact(Num::fraction(5, 1000) * Num::fraction(1333, 100) + 1));
    EXPECT_EQ(Exact(s.row.num(QStringLiteral("Prosek3Mes"))), Exact(Num(30000) / 176));
    EXPECT_TRUE(s.row.flag(QStringLiteral("Prosek3MesOK")));
}

TEST(CorrectionStages, GrossItemsOfTheWorkedMonth)
{
    Staged s(OnePartRow());
    s.gross();
    EXPECT_EQ(Text(s.row, "8"), "30000");
    EXPECT_EQ(Text(s.row, "22"), "30000");
    EXPECT_EQ(Text(s.row, "12"), "1200");
    EXPECT_EQ(Text(s.row, "MinRad22"), "31200");
    EXPECT_EQ(S(s.w.SumB), "31200");
    EXPECT_EQ(Exact(s.w.Bp), "1");
    // an own-source share of 10 %: items raised by it, their budget part the plain amount
    Values row = OnePartRow();
    row.set(QStringLiteral("7a"), 10);
    row.set(QStringLiteral("2s"), 8);
    CorrectionInput in = Input();
    in.konst.set(QStringLiteral("Rad duzi od rv"), 26);
    in.konst.setFlag(QStringLiteral("PR_bln"), true);
    Staged own(row, in);
    own.gross();
    EXPECT_EQ(Text(own.row, "9"), "1889.95");    // 1.26 x 8 x 170.45 x 1.1
    EXPECT_EQ(Text(own.row, "9B"), "1718.14");
    EXPECT_EQ(Exact(own.w.Bp), Exact(Num(100) / 110));
}

TEST(CorrectionStages, BasesTaxAndContributionsOfAWholeMonthAndAFirstPart)
{
    Staged whole(OnePartRow());
    whole.bases();
    EXPECT_EQ(S(whole.w.KR), "2139.8");
    EXPECT_EQ(S(whole.w.CB), "29060.2");
    EXPECT_EQ(S(whole.w.TB), "14060.2");
    EXPECT_EQ(Text(whole.row, "23"), "1406.02");
    EXPECT_EQ(Text(whole.row, "24"), "5782.98");
    EXPECT_EQ(Text(whole.row, "PIO"), "4068.43");
    EXPECT_EQ(whole.code, std::optional<int>(1));
    // a first part takes the relief of its share times the advance percentage and marks nothing
    Staged first(aprilAs(1, "2"));
    first.bases();
    EXPECT_EQ(S(first.w.KR), "534.95");   // 10 % x 15000 x 0.5 x 0.5 / 0.701
    EXPECT_EQ(first.code, std::nullopt);
    EXPECT_EQ(Text(first.row, "Osn1"), Text(first.row, "Osn2"));
}

TEST(CorrectionStages, NetPayAndTheBudgetAndOwnNets)
{
    CorrectionInput in = Input();
    in.deductions = 1000;
    in.unionDues = 200;
    Staged s(OnePartRow(), in);
    s.net();
    EXPECT_EQ(Text(s.row, "25"), "21871.2");
    EXPECT_EQ(Text(s.row, "27"), "20671.2");
    BudgetOwnSplit(s.row, s.in, s.w);
    EXPECT_EQ(Text(s.row, "Budzet_Neto_cur"), "20671.2");
    EXPECT_EQ(Text(s.row, "OsnovicaDoprinosi"), "29060.2");
    // with an own-source share the nets add up to the amount to pay
    Values row = OnePartRow();
    row.set(QStringLiteral("6a"), 3000);
    row.set(QStringLiteral("7a"), 10);
    Staged own(row);
    own.net();
    BudgetOwnSplit(own.row, own.in, own.w);
    EXPECT_NE(Text(own.row, "Sopst_Neto_cur"), "0");
    EXPECT_EQ(S(own.row.num(QStringLiteral("Budzet_Neto_cur")) + own.row.num(QStringLiteral("Sopst_Neto_cur"))),
              Text(own.row, "27"));
}

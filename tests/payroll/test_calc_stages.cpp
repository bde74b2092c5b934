// The stages of the regular calculation one by one on the worked month
// (April 2024, 176 hours, coefficient 10, price 3000, 10 years of service):
// each stage's figures from the inputs the earlier stages give it.
#include <gtest/gtest.h>
#include "payroll/PayrollStages.h"
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::stages;
using namespace payroll::testing;

namespace {

std::string S(const Num& v) { return v.round2().toString().toStdString(); }
std::string Exact(const Num& v) { return v.toString().toStdString(); }

// April of the worked example as the given part of the month.
Values aprilAs(int deo, const char* st, const QDate& od = QDate(2024, 4, 1), const QDate& doo = QDate(2024, 5, 1))
{
    Values r = OnePartRow();
    r.set(QStringLiteral("Deo"), deo);
    r.setText(QStringLiteral("St"), QString::fromLatin1(st));
    r.setDate(QStringLiteral("Od"), od);
    r.setDate(QStringLiteral("Do"), doo);
    r.set(QStringLiteral("Int1DeoAkontacija"), doo.day() == 1 ? 1 : 0);
    return r;
}
Values firstHalf() { return aprilAs(1, "2", QDate(2024, 4, 1), QDate(2024, 4, 16)); }
Values secondHalf() { return aprilAs(2, "2", QDate(2024, 4, 16)); }

// The stages of a row run up to the one a test looks at.
struct Staged {
    Values row;
    CalcInput in;
    RowKind kind;
    Rates rates;
    Hours hours;
    Gross gross;
    Settlement settled;

    explicit Staged(Values r, CalcInput input = WorkedExampleInput()) : row(std::move(r)), in(std::move(input))
    {
        kind = KindOf(row);
        rates = RatesOf(in);
        hours = HoursAndShares(row, in, kind).value();
    }
    Staged& grossItems()
    {
        gross = GrossItems(row, in, kind, rates, hours);
        return *this;
    }
    Staged& settle()
    {
        grossItems();
        settled = Bases(row, in, kind, rates, hours, gross, LowestBase(in, kind, rates, hours));
        return *this;
    }
};

} // namespace

TEST(PayrollStages, HoursAndSharesByTheKindOfRowAndTheEmployment)
{
    struct Case {
        const char* name;
        Values row;
        QDate start, end;
        const char* full;   // F
        const char* scheduled, *firstHalf, *ms, *es, *ps, *s1;
    };
    const QDate always(2010, 3, 1);
    for (const Case& c : {
             Case{"one part", OnePartRow(), always, {}, "176", "176", "88", "1", "1", "1", "176"},
             Case{"first half", firstHalf(), always, {}, "176", "176", "88", "0.5", "1", "0.5", "88"},
             Case{"second half", secondHalf(), always, {}, "176", "176", "88", "1", "1", "1", "176"},
             // from Saturday the 20th: 7 weekdays
             Case{"starts on the 20th", OnePartRow(), QDate(2024, 4, 20), {}, "176", "56", "0", "7/22", "7/22", "1",
                  "56"},
             Case{"ends on the 10th", OnePartRow(), always, QDate(2024, 4, 10), "176", "56", "56", "7/22", "7/22", "1",
                  "56"},
         }) {
        Values row = c.row;
        CalcInput in = WorkedExampleInput();
        in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), c.start);
        in.employee.setDate(QStringLiteral("Kraj radnog odnosa"), c.end);
        const Hours h = HoursAndShares(row, in, KindOf(row)).value();
        EXPECT_EQ(Exact(h.funds.full), c.full) << c.name;
        EXPECT_EQ(Exact(h.funds.scheduled), c.scheduled) << c.name;
        EXPECT_EQ(Exact(h.funds.scheduledFirstHalf), c.firstHalf) << c.name;
        EXPECT_EQ(Exact(h.ms), c.ms) << c.name;
        EXPECT_EQ(Exact(h.es), c.es) << c.name;
        EXPECT_EQ(Exact(h.ps), c.ps) << c.name;
        EXPECT_EQ(Exact(row.num(QStringLiteral("1s"))), c.s1) << c.name;
    }
    // absences: "11s" is the hours less every absence, the non-absence share counts the absences proper
    Values row = OnePartRow();
    row.set(QStringLiteral("124s"), 16);    // annual leave: paid, not an absence
    row.set(QStringLiteral("131as"), 8);    // unpaid leave with health insurance
    const Hours h = HoursAndShares(row, WorkedExampleInput(), KindOf(row)).value();
    EXPECT_EQ(Exact(h.v11s), "152");
    EXPECT_EQ(Exact(h.absence), "8");
    EXPECT_EQ(Exact(h.q), "21/22");
    EXPECT_EQ(Exact(h.rs), "19/22");
    // an employment starting after the month has no hours: nothing is calculated
    CalcInput later = WorkedExampleInput();
    later.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), QDate(2024, 5, 6));
    Values none = OnePartRow();
    EXPECT_FALSE(HoursAndShares(none, later, KindOf(none)).has_value());
}

TEST(PayrollStages, AWeekUnderFortyHoursTakesItsShareOfTheEmploymentFund)
{
    CalcInput in = WorkedExampleInput();
    in.employee.set(QStringLiteral("Pet"), 4);
    in.employee.set(QStringLiteral("ProcNepRV"), 90);
    const MonthFunds m = FundsOf(OnePartRow(), in.employee, 2024);
    EXPECT_EQ(Exact(m.weekly), "36");
    EXPECT_EQ(Exact(m.scheduled), "160");      // 18 days of 8 and 4 Fridays of 4
    EXPECT_EQ(Exact(m.employment1), "79.2");   // 11 weekdays x 8 x 90 %
    EXPECT_EQ(Exact(m.employment2), "79.2");
}

TEST(PayrollStages, GrossItemsOfTheWorkedMonth)
{
    Staged run(OnePartRow());
    const Gross& g = run.grossItems().gross;
    EXPECT_EQ(S(g.price), "3000");
    EXPECT_EQ(S(g.v5), "30000");
    EXPECT_EQ(S(g.v51), "170.45");
    EXPECT_EQ(S(g.v8), "30000");
    EXPECT_EQ(S(g.v22), "30000");
    EXPECT_EQ(S(g.v12), "1200");   // 0.4 % x 10 years
    EXPECT_EQ(Exact(g.budgetShare), "1");
    EXPECT_EQ(S(g.budget), "31200");
    // an own-source share of 10 %: "6a" of "8a", the budget share of "22" and an annual leave paid by the hour
    Values row = OnePartRow();
    row.set(QStringLiteral("7a"), 10);
    row.set(QStringLiteral("124s"), 16);
    CalcInput in = WorkedExampleInput();
    in.konst.setFlag(QStringLiteral("GO_bln"), true);
    Staged own(row, in);
    const Gross& o = own.grossItems().gross;
    EXPECT_EQ(S(o.v8), "27272.73");                                // 160 hours at 170.4545...
    EXPECT_EQ(S(o.v6a), "2727.27");
    EXPECT_EQ(Text(own.row, "17"), "2999.92");                     // 16 x 170.45 x 1.1
    EXPECT_EQ(Text(own.row, "17B"), "2727.2");
    EXPECT_EQ(Exact(o.budgetShare), Exact((Num::fromDouble(27272.73) + Num::fromDouble(2727.2)) / o.v22));
}

TEST(PayrollStages, TheLowestBaseIsHeldAgainstTheRowsShareOfTheMonth)
{
    struct Case { const char* name; Values row; QDate start; const char* lowest; };
    for (const Case& c : {Case{"one part", OnePartRow(), QDate(2010, 3, 1), "25000"},
                          Case{"first half", firstHalf(), QDate(2010, 3, 1), "12500"},
                          Case{"second half", secondHalf(), QDate(2010, 3, 1), "25000"},
                          Case{"starts on the 20th", OnePartRow(), QDate(2024, 4, 20), "7954.55"}}) {
        CalcInput in = WorkedExampleInput();
        in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), c.start);
        Staged run(c.row, in);
        EXPECT_EQ(S(LowestBase(run.in, run.kind, run.rates, run.hours)), c.lowest) << c.name;
    }
}

TEST(PayrollStages, ReliefBasesAndTaxOfAWholeMonthAndOfItsHalves)
{
    Staged whole(OnePartRow());
    whole.grossItems();
    Taxes t = TaxesOf(whole.row, whole.in, whole.kind, whole.rates, whole.hours, whole.gross, Num(31200));
    EXPECT_EQ(S(t.R), "2139.8");   // 10 % of 15000 / (1 - 29.9 %)
    EXPECT_EQ(S(t.D), "29060.2");
    EXPECT_EQ(S(t.T), "14060.2");
    EXPECT_EQ(S(t.X), "1406.02");
    // the first half: half the non-taxable amount and its relief
    Staged first(firstHalf());
    first.grossItems();
    t = TaxesOf(first.row, first.in, first.kind, first.rates, first.hours, first.gross, Num(15600));
    EXPECT_EQ(S(t.R), "1069.9");
    EXPECT_EQ(S(t.T), "7030.1");
    // the second half takes the month's relief and tax less the first half's
    CalcInput in = WorkedExampleInput();
    in.firstPart.relief = Num::fromDouble(1069.9);
    in.firstPart.contributionBase = Num::fromDouble(14530.1);
    in.firstPart.taxBase = Num::fromDouble(7030.1);
    in.firstPart.tax = Num::fromDouble(703.01);
    Staged second(secondHalf(), in);
    second.grossItems();
    t = TaxesOf(second.row, second.in, second.kind, second.rates, second.hours, second.gross, Num(15600));
    EXPECT_EQ(S(t.R), "1069.9");
    EXPECT_EQ(S(t.D), "14530.1");
    EXPECT_EQ(S(t.T), "7030.1");
    EXPECT_EQ(S(t.X), "703.01");   // 1406.02 of the month less 703.01
}

TEST(PayrollStages, ContributionsByTheRatesAndASecondPartLessTheFirst)
{
    Staged run(OnePartRow());
    Contributions cn = ContributionsOf(Num::fromDouble(5782.98), run.in, run.kind, run.rates, Num(1));
    EXPECT_EQ(S(cn.pio), "4068.43");
    EXPECT_EQ(S(cn.zdrav), "1496.6");
    EXPECT_EQ(S(cn.zapo), "217.95");
    EXPECT_EQ(S(cn.pioP), "2906.02");
    EXPECT_EQ(S(cn.sumB()), "5782.98");
    EXPECT_EQ(S(cn.sumSO()), "0");
    // a budget share of 90 %: the own parts are the rest of each
    cn = ContributionsOf(Num::fromDouble(5782.98), run.in, run.kind, run.rates, Num::fraction(9, 10));
    EXPECT_EQ(S(cn.pioB), "3661.59");
    EXPECT_EQ(S(cn.pioSO), "406.84");
    EXPECT_EQ(S(cn.sumB() + cn.sumSO()), "5782.98");
    // the second half's "24" is the month's less the first half's: the month's split less the first half's parts
    CalcInput in = WorkedExampleInput();
    in.firstPart.contributions = Num::fromDouble(2891.49);
    in.firstPart.pio = Num::fromDouble(2034.21);
    in.firstPart.zdrav = Num::fromDouble(748.3);
    in.firstPart.zapo = Num::fromDouble(108.98);
    in.firstPart.pioEmployer = Num::fromDouble(1453.01);
    Staged second(secondHalf(), in);
    cn = ContributionsOf(Num::fromDouble(2891.49), second.in, second.kind, second.rates, Num(1));
    EXPECT_EQ(S(cn.pio), "2034.22");   // 4068.43 - 2034.21
    EXPECT_EQ(S(cn.zdrav), "748.3");
    EXPECT_EQ(S(cn.zapo), "108.97");
    EXPECT_EQ(S(cn.pioP), "1453.01");
}

TEST(PayrollStages, BasesHoldTheMonthBetweenTheLowestAndTheHighest)
{
    struct Case { const char* name; int coefficient; const char* kf; const char* v24, *osn, *osn2, *v151; };
    for (const Case& c : {Case{"own base", 10, "0", "5782.98", "29060.2", "1", "0"},
                          Case{"lowest base", 5, "0", "4975", "25000", "0", "0"},
                          // 19.9 % x (25000 - 13460.20) / 0.7
                          Case{"lowest base with the corrective factor", 5, "0.7", "4975", "25000", "0", "3280.6"},
                          Case{"highest base", 100, "0", "39800", "200000", "2", "0"}}) {
        CalcInput in = WorkedExampleInput();
        in.employee.set(QStringLiteral("UkKoef"), c.coefficient);
        in.konst.set(QStringLiteral("Korektivni faktor"), N(c.kf));
        Staged run(OnePartRow(), in);
        const Settlement& s = run.settle().settled;
        EXPECT_EQ(S(s.v24), c.v24) << c.name;
        EXPECT_EQ(Text(run.row, "Osn"), c.osn) << c.name;
        EXPECT_EQ(Text(run.row, "Osn2"), c.osn2) << c.name;
        ASSERT_TRUE(s.firstPartOsn2.has_value());
        EXPECT_EQ(Text(run.row, "151"), c.v151) << c.name;
    }
    // a first half is held against its own half and marks no first part
    Staged first(firstHalf());
    const Settlement& s = first.settle().settled;
    EXPECT_EQ(S(s.v24), "2891.49");
    EXPECT_FALSE(s.firstPartOsn2.has_value());
}

TEST(PayrollStages, NetPayLessDeductionsUnionDuesAndSelfContribution)
{
    CalcInput in = WorkedExampleInput();
    in.deductions = 1000;
    in.unionDues = Num::fromDouble(218.71);
    in.employee.setFlag(QStringLiteral("Samodorpinos"), true);
    in.employee.set(QStringLiteral("Samodoprinos Procenat"), 2);
    Staged run(OnePartRow(), in);
    run.settle();
    const Num self = NetPay(run.row, run.in, run.kind, run.rates, run.hours, run.gross, run.settled);
    EXPECT_EQ(Text(run.row, "25"), "21871.2");
    EXPECT_EQ(S(self), "437.42");
    EXPECT_EQ(Text(run.row, "27"), "20215.07");   // 21871.20 - 1000 - 218.71 - 437.42
    EXPECT_EQ(Text(run.row, "Najniza osnovica"), "25000");
}

TEST(PayrollStages, TheBudgetAndOwnNetsAddUpToTheNet)
{
    // an own-source share of 10 % of regular work, "6a" as the first pass left it
    Values row = OnePartRow();
    row.set(QStringLiteral("6a"), 3000);
    row.set(QStringLiteral("7a"), 10);
    Staged run(row);
    run.settle();
    const Num self = NetPay(run.row, run.in, run.kind, run.rates, run.hours, run.gross, run.settled);
    BudgetOwnSplit(run.row, run.in, run.kind, run.rates, run.hours, run.gross, run.settled, self);
    const Num budget = run.row.num(QStringLiteral("Budzet_Neto_cur")), own = run.row.num(QStringLiteral("Sopst_Neto_cur"));
    EXPECT_EQ(S(budget), "21871.2");   // the worked month's net: the budget pays the 30,000
    EXPECT_EQ(S(own), "2187.12");      // one eleventh of the net of 33,000
    EXPECT_EQ(S(budget + own), Text(run.row, "27"));
    EXPECT_EQ(S(run.row.num(QStringLiteral("Budzet_Porez_cur")) + run.row.num(QStringLiteral("Sopst_Porez_cur"))),
              Text(run.row, "23"));
    EXPECT_EQ(S(run.row.num(QStringLiteral("Budzet_Dopr_cur")) + run.row.num(QStringLiteral("Sopst_Dopr_cur"))),
              Text(run.row, "24"));
    // a second part without own sources keeps the first part's own net and pays the rest from the budget
    CalcInput in = WorkedExampleInput();
    in.secondPartWithoutOwnSources = true;
    in.firstPart.ownNet = 1000;
    Values second = secondHalf();
    second.set(QStringLiteral("6a"), 3000);
    second.set(QStringLiteral("7a"), 10);
    Staged noOwn(second, in);
    noOwn.settle();
    const Num self2 = NetPay(noOwn.row, noOwn.in, noOwn.kind, noOwn.rates, noOwn.hours, noOwn.gross, noOwn.settled);
    BudgetOwnSplit(noOwn.row, noOwn.in, noOwn.kind, noOwn.rates, noOwn.hours, noOwn.gross, noOwn.settled, self2);
    EXPECT_EQ(Text(noOwn.row, "Sopst_Neto_cur"), "1000");
    EXPECT_EQ(Text(noOwn.row, "Sopst_Porez_cur"), "0");
    EXPECT_EQ(Text(noOwn.row, "Sopst_Dopr_cur"), "0");
}

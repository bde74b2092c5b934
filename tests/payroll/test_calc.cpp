// The regular calculation on its inputs, without datasets: the worked month,
// the edge figures of gross pay, tax and contributions, and the mended rules.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <gtest/gtest.h>
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::testing;

TEST(PayrollCalc, WorkedExampleOfAOnePartMonthToTheCent)
{
    Values row = OnePartRow();
    const CalcInput in = WorkedExampleInput();
    ASSERT_TRUE(Calculate(row, in).calculated);
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"5", "30000"}, {"51", "170.45"}, {"11s", "176"}, {"1s", "176"}, {"8", "30000"},
                          {"22", "30000"}, {"12", "1200"}, {"MinRad22", "31200"}, {"KorOsn", "2139.8"},
                          {"OsnovicaDoprinosi", "29060.2"}, {"OsnovicaPorez", "14060.2"}, {"23", "1406.02"},
                          {"24", "5782.98"}, {"Osn2", "1"}, {"PIO", "4068.43"}, {"Zdrav", "1496.6"},
                          {"Zapo", "217.95"}, {"DblPIOPosl", "2906.02"}, {"25", "21871.2"}, {"27", "21871.2"},
                          {"Budzet_Neto_cur", "21871.2"}, {"Sopst_Neto_cur", "0"}})
        EXPECT_EQ(Text(row, c.column), c.value) << c.column;
}

namespace {

// April 2024 for an employee of the worked example with inputs changed by f.
template <typename F>
Values april(F&& f)
{
    Values row = OnePartRow();
    CalcInput in = WorkedExampleInput();
    f(row, in);
    Calculate(row, in);
    return row;
}

} // namespace

TEST(PayrollCalc, EmploymentWindowsOfTheMonth)
{
    struct Case {
        QDate start, end;
        const char* hours;     // "1s"
        const char* base;      // "5"
    };
    // April 2024: 22 working days from Monday the 1st; a day of the employment end is not counted
    for (const Case& c : {Case{QDate(2010, 3, 1), QDate(2024, 5, 15), "176", "30000"},   // ends next month
                          Case{QDate(2010, 3, 1), QDate(2024, 5, 1), "176", "30000"},    // ends on the 1st after
                          Case{QDate(2010, 3, 1), QDate(2024, 4, 10), "56", "9545.45"},  // ends on the 10th
                          Case{QDate(2024, 4, 20), QDate(), "56", "9545.45"},            // starts on Saturday the 20th
                          Case{QDate(2024, 5, 6), QDate(), "0", "0"}}) {                 // starts later
        const Values row = april([&](Values&, CalcInput& in) {
            in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), c.start);
            in.employee.setDate(QStringLiteral("Kraj radnog odnosa"), c.end);
        });
        EXPECT_EQ(Text(row, "1s"), c.hours) << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
        EXPECT_EQ(Text(row, "5"), c.base) << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
    }
}

// The month's 16 holiday hours (2 days) on every row: an employee whose own
// period holds fewer keeps only what it leaves after the other absences, so
// the hours at work are never negative; the holiday pay "18" follows the hours.
TEST(PayrollCalc, HolidayHoursNeverExceedTheEmployeesOwnPeriod)
{
    struct Case {
        QDate start;
        double sick;            // "141s"
        const char *hours, *holiday, *days, *atWork, *pay;   // "1s", "121s", "121d", "11s", "18"
    };
    // "18" is the holiday hours at the hourly price "51": 30000 / 176 = 170.45; from the
    // 30th "5" is 1363.64 for 8 hours, 170.455 to the para, halves to even: 170.46
    for (const Case& c : {Case{QDate(2010, 3, 1), 0, "176", "16", "2", "160", "2727.2"},
                          Case{QDate(2024, 4, 29), 0, "16", "16", "2", "0", "2727.2"},   // two days: room for both
                          Case{QDate(2024, 4, 30), 0, "8", "8", "1", "0", "1363.68"},    // one day: one of them
                          Case{QDate(2024, 4, 29), 12, "16", "4", "0", "0", "681.8"}}) { // sick 12 of its 16
        const Values row = april([&](Values& r, CalcInput& in) {
            in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), c.start);
            r.set(QStringLiteral("121s"), 16);
            r.set(QStringLiteral("121d"), 2);
            r.set(QStringLiteral("141s"), Num::fromDouble(c.sick));
        });
        const std::string at = c.start.toString(Qt::ISODate).toStdString() + " sick " + std::to_string(c.sick);
        EXPECT_EQ(Text(row, "1s"), c.hours) << at;
        EXPECT_EQ(Text(row, "121s"), c.holiday) << at;
        EXPECT_EQ(Text(row, "121d"), c.days) << at;
        EXPECT_EQ(Text(row, "11s"), c.atWork) << at;
        EXPECT_EQ(Text(row, "18"), c.pay) << at;
    }
}

TEST(PayrollCalc, PartTimeShareReductionRuleAndMinimumPrice)
{
    // weekly hours of 36 with ProcNepRV 90: the employment share uses 90 % of 8 hours a day
    Values row = april([](Values& r, CalcInput& in) {
        in.employee.set(QStringLiteral("Pet"), 4);
        in.employee.set(QStringLiteral("ProcNepRV"), 90);
        in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), QDate(2024, 4, 15));
        (void)r;
    });
    // from the 15th: 12 working days, 10 of 8 hours and 2 Fridays of 4; full time 176
    EXPECT_EQ(Text(row, "1s"), "88");
    EXPECT_EQ(Text(row, "Najniza osnovica"), Num::fraction(25000LL * 96 * 9, 176 * 10).round2().toString().toStdString());
    // net prices: N_old 27,000, N_new 24,300 and the limit 25,000 raise the net salary to the limit
    row = april([](Values&, CalcInput& in) {
        in.konst.set(QStringLiteral("DblNetoStari"), 2700);
        in.konst.set(QStringLiteral("NetoCenaRada"), 2430);
        in.konst.set(QStringLiteral("DblNetoGranica"), 25000);
    });
    EXPECT_EQ(Text(row, "DblNetoCenaCasaNova"), "2500");
    EXPECT_EQ(Text(row, "DblBrutoCenaCasaNova"), "3566.33");   // 25000 / 0.701 = 35663.34 a month, / 10
    row = april([](Values&, CalcInput& in) {
        in.konst.set(QStringLiteral("DblNetoStari"), 2400);
        in.konst.set(QStringLiteral("NetoCenaRada"), 2430);
        in.konst.set(QStringLiteral("DblNetoGranica"), 25000);
        in.konst.set(QStringLiteral("DblBrutoStari"), 3400);
    });
    EXPECT_EQ(Text(row, "DblBrutoCenaCasaNova"), "3400");
    EXPECT_EQ(Text(row, "5"), "34000");
    // a minimum net hourly price replaces "5", also for a contracted salary
    row = april([](Values&, CalcInput& in) {
        in.konst.set(QStringLiteral("DblMinNetoCas"), 200);
        in.employee.set(QStringLiteral("Ugovorena plata"), 50000);
    });
    EXPECT_EQ(Text(row, "5"), "50213.98");   // 176 x 200 / 0.701
}

TEST(PayrollCalc, AdvanceHoursAndAdvanceShare)
{
    // ProcAkontacije 0: half the scheduled hours, rounded to even; "5" is 0
    for (auto [less, hours] : {std::pair{7, "84"}, {5, "86"}}) {   // 169 and 171 scheduled hours
        const Values row = april([less = less](Values& r, CalcInput& in) {
            in.konst.set(QStringLiteral("ProcAkontacije"), 0);
            in.employee.set(QStringLiteral("Pon"), Num(8) - Num::fraction(less, 5));   // five Mondays
            r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Akontacija"));
            r.setText(QStringLiteral("St"), QStringLiteral("2"));
            r.setDate(QStringLiteral("Do"), QDate(2024, 4, 16));
            r.set(QStringLiteral("Int1DeoAkontacija"), 0);
        });
        EXPECT_EQ(Text(row, "1s"), hours);
        EXPECT_EQ(Text(row, "5"), "0");
    }
    // ProcAkontacije 50: the whole month's hours, half its salary
    const Values row = april([](Values& r, CalcInput&) {
        r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Akontacija"));
        r.setText(QStringLiteral("St"), QStringLiteral("2"));
        r.setDate(QStringLiteral("Do"), QDate(2024, 4, 16));
        r.set(QStringLiteral("Int1DeoAkontacija"), 0);
    });
    EXPECT_EQ(Text(row, "1s"), "176");
    EXPECT_EQ(Text(row, "5"), "15000");
    EXPECT_EQ(Text(row, "8"), "15000");
    EXPECT_EQ(Text(row, "51"), Num::fraction(30000, 176).round2().toString().toStdString() == "170.45" ? "170.45" : "");
}

TEST(PayrollCalc, BasesAndTheirClasses)
{
    // earnings below the lowest base without a corrective coefficient: "24" on the lowest base
    Values row = april([](Values&, CalcInput& in) { in.employee.set(QStringLiteral("UkKoef"), 5); });
    EXPECT_EQ(Text(row, "24"), "4975");   // 19.9 % of 25000
    EXPECT_EQ(Text(row, "Osn2"), "0");
    EXPECT_EQ(row.num(QStringLiteral("25")), row.num(QStringLiteral("OsnovicaDoprinosi")) - Num(4975) -
                                                 row.num(QStringLiteral("23")));
    // above the highest base
    row = april([](Values&, CalcInput& in) { in.employee.set(QStringLiteral("UkKoef"), 100); });
    EXPECT_EQ(Text(row, "Osn"), "200000");
    EXPECT_EQ(Text(row, "Osn2"), "2");
    EXPECT_EQ(Text(row, "Najniza osnovica"), "200000");
    EXPECT_EQ(Text(row, "24"), "39800");
    // a corrective coefficient lifts a one-part month to the lowest base
    row = april([](Values&, CalcInput& in) {
        in.employee.set(QStringLiteral("UkKoef"), 5);
        in.konst.set(QStringLiteral("Korektivni faktor"), N("0.7"));
    });
    EXPECT_EQ(row.text(QStringLiteral("151t")), QStringLiteral("Korektivni faktor"));
    // D 13460.20 before; 19.9 % x (25000 - 13460.20) / 0.7 = 3280.5974
    EXPECT_EQ(Text(row, "151"), "3280.6");
    EXPECT_EQ(Text(row, "OsnovicaDoprinosi"), "16872.02");   // (18280.60 + its past work 731.22) - 2139.80
    EXPECT_EQ(Text(row, "Osn2"), "0");
    // beneficial service of degree 6 takes "Bene PIO 6"
    row = april([](Values&, CalcInput& in) {
        in.employee.set(QStringLiteral("Beneficirani staz"), 6);
        for (int d : {2, 3, 4, 6})
            in.konst.set(QStringLiteral("Bene PIO %1").arg(d), d);
    });
    EXPECT_EQ(Text(row, "BenPio"), Num(Num::fromDouble(5782.98) * 6 / Num::fromDouble(19.9)).round2().toString().toStdString());
    // without blnKorBrutoNeto the relief is 0 and the tax base D less the non-taxable amount
    row = april([](Values&, CalcInput& in) { in.options.setFlag(QStringLiteral("blnKorBrutoNeto"), false); });
    EXPECT_EQ(Text(row, "KorOsn"), "0");
    EXPECT_EQ(Text(row, "OsnovicaPorez"), "16200");
}

TEST(PayrollCalc, MendedRulesGiveTheirFigures)
{
    // the employer's unemployment rate column holds the employer's rate
    Values row = april([](Values&, CalcInput& in) { in.konst.set(QStringLiteral("Zaposljavanje_Posl"), N("0.5")); });
    EXPECT_EQ(Text(row, "DblZapoProcP"), "0.5");
    EXPECT_EQ(Text(row, "DblZapoProcZ"), "0.75");
    EXPECT_EQ(Text(row, "DblZapoPosl"), "145.3");   // 0.5 x 217.95 / 0.75
    // "13" is paid from the budget: the budget and own-source nets add up to "27"
    row = april([](Values& r, CalcInput&) {
        r.set(QStringLiteral("13"), 1000);
        r.set(QStringLiteral("6a"), 3000);
        r.set(QStringLiteral("7a"), 10);
    });
    EXPECT_EQ(Text(row, "16"), "1000");
    EXPECT_EQ((row.num(QStringLiteral("Budzet_Neto_cur")) + row.num(QStringLiteral("Sopst_Neto_cur"))).toString(),
              row.num(QStringLiteral("27")).toString());
    EXPECT_NE(Text(row, "Sopst_Neto_cur"), "0");
    // a first half of an employee who starts on the 16th has "1s" 0: no unpaid-leave base, no division by it
    row = april([](Values& r, CalcInput& in) {
        in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), QDate(2024, 4, 16));
        r.setText(QStringLiteral("St"), QStringLiteral("2"));
        r.setDate(QStringLiteral("Do"), QDate(2024, 4, 16));
        r.set(QStringLiteral("131as"), 8);
    });
    EXPECT_EQ(Text(row, "1s"), "0");
    EXPECT_EQ(Text(row, "131_Osnovica"), "0");
    EXPECT_EQ(Text(row, "131_MinMedMaxOsnovica"), "0");
}

TEST(PayrollCalc, DivisionsTheRulesLeaveOpenRefuseWithAMessage)
{
    // a schedule with hours only on Saturday and Sunday has no full-time hours
    Values row = OnePartRow();
    CalcInput in = WorkedExampleInput();
    for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet"})
        in.employee.set(QString::fromLatin1(d), 0);
    in.employee.set(QStringLiteral("Sub"), 8);
    EXPECT_THROW(Calculate(row, in), ArithmeticError);
    // contribution rates of 0
    row = OnePartRow();
    in = WorkedExampleInput();
    for (const char* r : {"PIO", "Zdravstvo", "Zaposljavanje"})
        in.konst.set(QString::fromLatin1(r), 0);
    try {
        Calculate(row, in);
        ADD_FAILURE() << "no refusal";
    } catch (const ArithmeticError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Deljenje nulom")));
    }
}

TEST(PayrollCalc, TiesRoundToEvenOnTheExactValue)
{
    EXPECT_EQ(N("1406.025").round2().toString(), QStringLiteral("1406.02"));
    EXPECT_EQ(N("1406.035").round2().toString(), QStringLiteral("1406.04"));
    EXPECT_EQ(N("2.675").round2().toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Num::fraction(-5, 1000).round2().toString(), QStringLiteral("0"));
    EXPECT_EQ(Num::fraction(-15, 1000).round2().toString(), QStringLiteral("-0.02"));
    EXPECT_EQ((Num(1) / 3 * 3).toString(), QStringLiteral("1"));
    // 10 % of a tax base of 14060.25 is exactly 1406.025: the tie goes to 1406.02
    EXPECT_EQ((Num(10) * N("14060.25") / 100).round2().toString(), QStringLiteral("1406.02"));
    EXPECT_EQ(N("0.1").toDouble(), 0.1);
    EXPECT_EQ(N("1406.02").toCurrency().raw(), 14060200);
}

// The double of a value is the correctly rounded one of its exact decimals,
// whether it comes by the quotient of a small fraction or by the text.
TEST(PayrollCalc, DoubleOfAValueIsTheNearestOfItsDecimals)
{
    const auto viaText = [](const Num& v) { return std::strtod(v.toString().toUtf8().constData(), nullptr); };
    for (const char* t : {"0", "1", "-1", "0.1", "0.3", "-2.675", "1406.025", "9007199254740991", "9007199254740993",
                          "123456789012.3456", "0.000000000000000001", "99999999999999.99", "-0.0001"})
        EXPECT_EQ(N(t).toDouble(), viaText(N(t))) << t;
    EXPECT_EQ((Num(1) / 3).toDouble(), 1.0 / 3.0);
    EXPECT_EQ((Num(-2) / 3).toDouble(), -2.0 / 3.0);
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> amounts(-1e12, 1e12);
    std::uniform_int_distribution<long long> raw(-(1LL << 53) + 1, (1LL << 53) - 1);
    for (int i = 0; i < 100000; ++i) {
        const double x = amounts(gen) / double(1LL << (i % 40));
        if (std::abs(x) >= 1) {   // 17 digits, at most 16 of them decimals
            ASSERT_EQ(Num::fromDouble(x).toDouble(), x) << x;   // the shortest decimals read back as the double
        }
        const Num money = Num::fraction(raw(gen) % 10000000000000000LL, 10000);
        ASSERT_EQ(money.toDouble(), viaText(money)) << money.toString().toStdString();
    }
}

// Values over a record's layout read and write as values by name do: a slot
// never set is absent, null reads as 0, names outside the layout keep their
// own place, and changes are listed once each in the order first set.
TEST(PayrollCalc, ValuesOverALayoutActAsValuesByName)
{
    const auto layout = std::make_shared<const ValueLayout>(QStringList{QStringLiteral("Od"), QStringLiteral("27"),
                                                                        QStringLiteral("St")});
    for (const bool withLayout : {false, true}) {
        Values v = withLayout ? Values(layout) : Values();
        v.setLoading(true);
        v.set(QStringLiteral("27"), N("1406.02"));
        v.setLoading(false);
        EXPECT_TRUE(v.has(QStringLiteral("27")));
        EXPECT_FALSE(v.has(QStringLiteral("od")));
        EXPECT_TRUE(v.changed().isEmpty());
        v.setDate(QStringLiteral("od"), QDate(2024, 4, 1));
        v.set(QStringLiteral("UkKoef"), 12);
        v.set(QStringLiteral("27"), 5);
        v.setText(QStringLiteral("St"), QString());
        v.set(QStringLiteral("od"), 0);   // set again: listed once
        EXPECT_EQ(v.changed(), (QStringList{QStringLiteral("od"), QStringLiteral("UkKoef"), QStringLiteral("27"),
                                            QStringLiteral("St")}));
        EXPECT_TRUE(v.has(QStringLiteral("ST")));
        EXPECT_TRUE(v.isNull(QStringLiteral("St")));
        EXPECT_EQ(v.num(QStringLiteral("27")), Num(5));
        EXPECT_EQ(v.num(QStringLiteral("ukkoef")), Num(12));
        v.setNull(QStringLiteral("27"));
        EXPECT_TRUE(v.has(QStringLiteral("27")));
        EXPECT_EQ(v.numIfSet(QStringLiteral("27")), nullptr);
        EXPECT_EQ(v.num(QStringLiteral("27")), Num());
        v.clearChanged();
        EXPECT_TRUE(v.changed().isEmpty());
        v.set(QStringLiteral("27"), 1);
        EXPECT_EQ(v.changed(), QStringList{QStringLiteral("27")});
        const Values copy = v;
        v.set(QStringLiteral("27"), 2);
        EXPECT_EQ(copy.num(QStringLiteral("27")), Num(1));
    }
    Values strict = Values(true);
    EXPECT_THROW(strict.num(QStringLiteral("27")), ArithmeticError);
}

TEST(PayrollCalc, TwelveMonthAverageAndCompensationsByIt)
{
    // fewer than 12 months: the current hourly price with past work at the current years
    Values row = april([](Values& r, CalcInput& in) {
        in.newPayrollRun = true;
        in.history.assign(11, MonthEarnings{Num(30000), Num(176), Num()});
        r.set(QStringLiteral("124s"), 16);
        in.options.setFlag(QStringLiteral("Naknade_prosek"), true);
    });
    EXPECT_EQ(Text(row, "Prosek3Mes"), Num(Num::fraction(104, 100) * Num(30000) / 176).round2().toString().toStdString());
    EXPECT_TRUE(row.flag(QStringLiteral("Prosek3MesOK")));
    EXPECT_EQ(Text(row, "17"), (Num(16) * row.num(QStringLiteral("Prosek3Mes"))).round2().toString().toStdString());
    // twelve months or more: the twelve newest only
    row = april([](Values&, CalcInput& in) {
        in.newPayrollRun = true;
        in.history.assign(12, MonthEarnings{Num(35200), Num(176), Num()});
        in.history.push_back(MonthEarnings{Num(1000000), Num(1), Num()});
    });
    EXPECT_EQ(Text(row, "Prosek3Mes"), "200");
    EXPECT_FALSE(row.flag(QStringLiteral("Prosek3MesOK")));
    // a typed average replaces it; outside a run the stored one stays
    row = april([](Values& r, CalcInput& in) {
        in.manualAverageSet = true;
        in.manualAverage = N("187.5");
        r.set(QStringLiteral("Prosek3Mes"), 150);
    });
    EXPECT_EQ(Text(row, "Prosek3Mes"), "187.5");
    row = april([](Values& r, CalcInput&) { r.set(QStringLiteral("Prosek3Mes"), 150); });
    EXPECT_EQ(Text(row, "Prosek3Mes"), "150");
}

TEST(PayrollCalc, OldRulesTwinPricesByTheOldGrossPrice)
{
    Values twin = april([](Values&, CalcInput& in) {
        in.oldRules = true;
        in.konst.set(QStringLiteral("DblBrutoStari"), 3300);
    });
    EXPECT_EQ(Text(twin, "5"), "33000");      // 10 % higher, as the old price
    EXPECT_EQ(Text(twin, "CenaRada"), "3000");   // the month's gross price all the same
    EXPECT_TRUE(twin.isNull(QStringLiteral("DblZapoPosl")));
    EXPECT_FALSE(twin.has(QStringLiteral("DblCenaRadaDodaci")));
    // with the old price equal to the month's the twin is the regular row
    const Values same = april([](Values&, CalcInput& in) { in.oldRules = true; });
    EXPECT_EQ(Text(same, "27"), "21871.2");
}

TEST(PayrollCalc, EarningsBelowTheNonTaxableAmountHaveNoTaxBaseAndNoTax)
{
    // coefficient 2: a gross of 6,000 and past work of 240 against a non-taxable amount of 15,000
    struct Case { const char* name; int deo; const char* st; QDate od, doo; };
    for (const Case& c : {Case{"one part", 1, "1", QDate(2024, 4, 1), QDate(2024, 5, 1)},
                          Case{"first half", 1, "2", QDate(2024, 4, 1), QDate(2024, 4, 16)},
                          Case{"second half", 2, "2", QDate(2024, 4, 16), QDate(2024, 5, 1)}}) {
        const Values row = april([&](Values& r, CalcInput& in) {
            in.employee.set(QStringLiteral("UkKoef"), 2);
            r.set(QStringLiteral("Deo"), c.deo);
            r.setText(QStringLiteral("St"), QString::fromLatin1(c.st));
            r.setDate(QStringLiteral("Od"), c.od);
            r.setDate(QStringLiteral("Do"), c.doo);
        });
        EXPECT_EQ(Text(row, "OsnovicaPorez"), "0") << c.name;
        EXPECT_EQ(Text(row, "OsnovicaPorezB"), "0") << c.name;
        EXPECT_EQ(Text(row, "23"), "0") << c.name;
        EXPECT_EQ(row.num(QStringLiteral("25")),
                  row.num(QStringLiteral("OsnovicaDoprinosi")) - row.num(QStringLiteral("24")))
            << c.name;
    }
    // a first half that paid tax in a month that falls below: the closing row gives it back, the month's base is 0
    const Values second = april([](Values& r, CalcInput& in) {
        in.employee.set(QStringLiteral("UkKoef"), 2);
        r.set(QStringLiteral("Deo"), 2);
        r.setText(QStringLiteral("St"), QStringLiteral("2"));
        r.setDate(QStringLiteral("Od"), QDate(2024, 4, 16));
        in.firstPart.contributionBase = 9000;
        in.firstPart.taxBase = 1500;
        in.firstPart.tax = 150;
    });
    EXPECT_EQ(Text(second, "OsnovicaPorez"), "-1500");
    EXPECT_EQ(Text(second, "23"), "-150");
}

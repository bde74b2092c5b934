// The correction calculation on its inputs, without datasets: hours and shares
// by row kind, the service years and past-work percentage of the benefit
// items, the items and their splits, the corrective factor, the settlement of
// a second part against its first part, and the divisions it refuses.
#include <gtest/gtest.h>
#include "payroll/Correction.h"
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

CorrectionInput Input() { return WorkedCorrectionInput(); }

template <typename F>
Values Correct(F&& f, Values row = OnePartRow())
{
    CorrectionInput in = Input();
    f(row, in);
    CalculateCorrection(row, in);
    return row;
}

Values Correct() { return Correct([](Values&, CorrectionInput&) {}); }

// April 2024 as the second part (from the 16th) of a month in two parts.
Values SecondPartRow()
{
    Values r = OnePartRow();
    r.setDate(QStringLiteral("Od"), QDate(2024, 4, 16));
    r.set(QStringLiteral("Deo"), 2);
    r.setText(QStringLiteral("St"), QStringLiteral("2"));
    return r;
}

} // namespace

TEST(PayrollCorrection, WorkedExampleOfAOnePartMonthToTheCent)
{
    Values row = OnePartRow();
    const CorrectionResult r = CalculateCorrection(row, Input());
    ASSERT_TRUE(r.calculated);
    ASSERT_TRUE(r.firstPartOsn2.has_value());
    EXPECT_EQ(*r.firstPartOsn2, 1);
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"1s", "176"}, {"5", "30000"}, {"51", "170.45"}, {"11s", "176"}, {"11d", "22"},
                          {"4s", "176"}, {"8", "30000"}, {"8B", "30000"}, {"22", "30000"}, {"12", "1200"},
                          {"12B", "1200"}, {"MinRad22", "31200"}, {"CurMinRad22CeoMesec", "31200"},
                          {"KorOsn", "2139.8"}, {"OsnovicaDoprinosi", "29060.2"}, {"OsnovicaPorez", "14060.2"},
                          {"23", "1406.02"}, {"Proc_porez", "10"}, {"24", "5782.98"}, {"Osn", "29060.2"},
                          {"Osn2", "1"}, {"PIO", "4068.43"}, {"Zdrav", "1496.6"}, {"Zapo", "217.95"},
                          {"25", "21871.2"}, {"27", "21871.2"}, {"Budzet_Neto_cur", "21871.2"},
                          {"Sopst_Neto_cur", "0"}, {"Budzet_Dopr_cur", "5782.98"}, {"Budzet_Porez_cur", "1406.02"},
                          {"Koef", "1"}, {"KoefPor", "0"}, {"Najniza osnovica", "25000"}, {"UkKoef", "10"},
                          {"CenaRada", "3000"}, {"18a", "0"}, {"BenPio", "0"}, {"131_Osnovica", "0"}})
        EXPECT_EQ(Text(row, c.column), c.value) << c.column;
    EXPECT_EQ(row.text(QStringLiteral("151t")), QString());
}

TEST(PayrollCorrection, HoursAndSharesByTheKindOfRowAndTheEmploymentInTheMonth)
{
    // April 2024: 22 weekdays from Monday the 1st (176 hours), 11 of them (88 hours) before the 16th
    struct Case {
        const char* name;
        int deo;
        const char* st;
        bool advance;
        int procAk;
        QDate start, end;
        const char* hours;    // "1s"
        const char* basic;    // "5" = 30000 x K (an advance: its percentage of it)
        const char* lowest;   // "Najniza osnovica" of a row held at the lowest base, L
    };
    const QDate always(2010, 3, 1);
    for (const Case& c : {
             Case{"first part", 1, "2", false, 50, always, {}, "88", "15000", "25000"},
             Case{"second part", 2, "2", false, 50, always, {}, "176", "30000", "25000"},
             Case{"whole month", 1, "1", false, 50, always, {}, "176", "30000", "25000"},
             Case{"ends on the 1st after", 1, "1", false, 50, always, QDate(2024, 5, 1), "176", "30000", "25000"},
             Case{"ends on the 10th", 1, "1", false, 50, always, QDate(2024, 4, 10), "56", "9545.45", "7954.55"},
             Case{"ends on the 15th", 1, "1", false, 50, always, QDate(2024, 4, 15), "80", "13636.36", "11363.64"},
             Case{"ends on the 16th", 1, "1", false, 50, always, QDate(2024, 4, 16), "88", "15000", "12500"},
             Case{"ended before", 1, "1", false, 50, always, QDate(2024, 3, 20), "0", "0", "0"},
             Case{"starts on the 10th", 1, "1", false, 50, QDate(2024, 4, 10), {}, "120", "20454.55", "17045.45"},
             Case{"starts on the 20th", 1, "1", false, 50, QDate(2024, 4, 20), {}, "56", "9545.45", "7954.55"},
             Case{"first part, starts on the 20th", 1, "2", false, 50, QDate(2024, 4, 20), {}, "0", "0", "7954.55"},
             Case{"advance of 50%", 1, "2", true, 50, always, {}, "176", "15000", "25000"},
             Case{"advance of 100%", 1, "2", true, 100, always, {}, "88", "15000", "25000"},
             Case{"advance of 0%", 1, "2", true, 0, always, {}, "88", "0", "25000"},
         }) {
        Values row = OnePartRow();
        row.set(QStringLiteral("Deo"), c.deo);
        row.setText(QStringLiteral("St"), QString::fromLatin1(c.st));
        if (c.advance)
            row.setText(QStringLiteral("StrVrsta"), QStringLiteral("Akontacija"));
        CorrectionInput in = Input();
        in.konst.set(QStringLiteral("ProcAkontacije"), c.procAk);
        in.employee.setDate(QStringLiteral("Pocetak radnog odnosa"), c.start);
        in.employee.setDate(QStringLiteral("Kraj radnog odnosa"), c.end);
        in.options.set(QStringLiteral("NajnizaOsnovica"), 25000);
        const CorrectionResult r = CalculateCorrection(row, in);
        if (std::string(c.hours) == "0" && std::string(c.name) == "ended before") {
            EXPECT_FALSE(r.calculated) << c.name;   // no employment hours: the row keeps what it holds
            continue;
        }
        EXPECT_EQ(Text(row, "1s"), c.hours) << c.name;
        EXPECT_EQ(Text(row, "5"), c.basic) << c.name;
        // a row held at the lowest base shows it; the others their own base is above it
        if (row.num(QStringLiteral("Osn2")).isZero()) {
            EXPECT_EQ(Text(row, "Najniza osnovica"), c.lowest) << c.name;
        }
    }
}

TEST(PayrollCorrection, KindsTheTableLeavesOpenAndTheAdvancesHourlyAmount)
{
    // P = 2 with St "1" matches no line: "1s" stays, K = 0, so "5" = 0
    Values other = OnePartRow();
    other.set(QStringLiteral("Deo"), 2);
    other.set(QStringLiteral("1s"), 50);
    CalculateCorrection(other, Input());
    EXPECT_EQ(Text(other, "1s"), "50");
    EXPECT_EQ(Text(other, "5"), "0");
    // an advance ends with the full, unrounded hourly amount of the month
    const Values adv = Correct([](Values& r, CorrectionInput&) {
        r.set(QStringLiteral("Deo"), 1);
        r.setText(QStringLiteral("St"), QStringLiteral("2"));
        r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Akontacija"));
    });
    EXPECT_EQ(adv.num(QStringLiteral("51")), Num(30000) / 176);
    EXPECT_EQ(Text(adv, "8"), "15000");   // 176 hours at the hourly amount, times the advance percentage
    // absences above the fund leave "11s" negative
    const Values over = Correct([](Values& r, CorrectionInput&) { r.set(QStringLiteral("124s"), 200); });
    EXPECT_EQ(Text(over, "11s"), "-24");
}

TEST(PayrollCorrection, ServiceYearsForTheBenefitItems)
{
    struct Case {
        QDate start, end, periodEnd;
        int deo;
        const char* st;
        const char* years;
    };
    const QDate today(2030, 1, 1);
    for (const Case& c : {
             Case{QDate(2010, 3, 15), QDate(2024, 5, 10), QDate(2024, 6, 1), 2, "2", "13"},   // days -5 -> 25, months 0
             Case{QDate(2010, 3, 1), {}, QDate(2024, 5, 1), 1, "1", "13.33"},                 // today is after Do
             Case{QDate(2010, 2, 1), {}, QDate(2024, 5, 1), 1, "1", "13.66"},
             Case{QDate(2010, 1, 1), {}, QDate(2024, 5, 1), 1, "1", "14"},
             Case{QDate(2010, 3, 1), {}, QDate(2024, 5, 1), 1, "2", "13.33"},                 // a first part: d1 - 15
             Case{QDate(2010, 3, 1), {}, QDate(2003, 5, 1), 1, "1", "19"},                    // Do before 2004: today
         })
        EXPECT_EQ(CorrectionServiceYears(c.start, c.end, c.periodEnd, c.deo, QString::fromLatin1(c.st), today)
                      .toString()
                      .toStdString(),
                  c.years)
            << c.start.toString().toStdString();
}

TEST(PayrollCorrection, PastWorkPercentageOfTheBenefitItemsIsAveragedOverThePrecedingMonths)
{
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(CorrectionPastWorkMonths(5, 2024), (Pairs{{4, 2024}, {3, 2024}, {2, 2024}}));
    EXPECT_EQ(CorrectionPastWorkMonths(2, 2024), (Pairs{{1, 2024}, {0, 2024}, {12, 2023}}));
    EXPECT_EQ(CorrectionPastWorkMonths(1, 2024), (Pairs{{1, 2024}, {12, 2023}, {11, 2023}}));
    EXPECT_TRUE(CorrectionPastWorkMonths(3, 2024).empty());
    EXPECT_TRUE(CorrectionPastWorkMonths(0, 2024).empty());
    // 16 hours of annual leave priced at the average of 200, times (Dod3 / 100 x 13.33 + 1)
    struct Case {
        int month;
        double rate;   // "Dod minuli" of each preceding month found
        const char* leave;
    };
    for (const Case& c : {Case{4, 0.6, "3455.94"},    // Dod3 0.6: PW 1.07998
                          Case{4, 0, "3370.62"},      // none found: the month's 0.4, PW 1.05332
                          Case{3, 0.6, "3370.62"}}) { // March adds no month
        const Values row = Correct([&](Values& r, CorrectionInput& in) {
            r.set(QStringLiteral("Mesec"), c.month);
            r.setDate(QStringLiteral("Od"), QDate(2024, c.month, 1));
            r.setDate(QStringLiteral("Do"), QDate(2024, 5, 1));
            r.set(QStringLiteral("124s"), 16);
            r.set(QStringLiteral("Prosek3Mes"), 200);
            in.options.setFlag(QStringLiteral("Naknade_prosek"), true);
            if (c.rate > 0)
                for (const auto& key : CorrectionPastWorkMonths(c.month, 2024))
                    in.pastWorkRates[key] = Num::fromDouble(c.rate);
        });
        EXPECT_EQ(Text(row, "17"), c.leave) << c.month << " " << c.rate;
        EXPECT_EQ(Text(row, "17B"), c.leave);
    }
}

TEST(PayrollCorrection, ItemsAndCompensationsSplitIntoBudgetAndOwnSources)
{
    // "7" = 10 and "7a" = 5: an item whose switch is on is 1.15 x its base, its budget part the base
    const Values row = Correct([](Values& r, CorrectionInput& in) {
        r.set(QStringLiteral("7"), 10);
        r.set(QStringLiteral("7a"), 5);
        r.set(QStringLiteral("2s"), 10);
        r.set(QStringLiteral("124s"), 8);
        r.set(QStringLiteral("121s"), 8);
        r.set(QStringLiteral("112s"), 10);
        in.konst.set(QStringLiteral("Rad duzi od rv"), 26);
        in.konst.set(QStringLiteral("Rad za praz"), 110);
        in.konst.setFlag(QStringLiteral("PR_bln"), true);
        in.konst.setFlag(QStringLiteral("GO_bln"), true);
    });
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"8a", "27272.73"},   // 160 hours of work at 30000 / 176
                          {"6a", "1363.64"},        // the pair rule: 5% of "8a"
                          {"8SO", "0"},             // "8" and "8SO" keep the "6a" stored before
                          {"9", "2469.82"}, {"9B", "2147.67"}, {"9SO", "322.15"},   // 126% of 10 h x 170.45
                          {"10", "1874.95"}, {"10B", "1874.95"}, {"10SO", "0"},     // switch off: no increase
                          {"17", "1568.14"}, {"17B", "1363.6"}, {"17SO", "204.54"},
                          {"18", "-340.9"}, {"18B", "-340.9"},                      // fewer holiday hours than worked
                          {"21", "1227.24"}})
        EXPECT_EQ(Text(row, c.column), c.value) << c.column;
    // the dialog's own-source amount sets "7a" from "8a"
    const Values own = Correct([](Values&, CorrectionInput& in) { in.dialogOwnAmount = 3000; });
    EXPECT_EQ(Text(own, "7a"), "10");
    EXPECT_EQ(Text(own, "6a"), "3000");
    EXPECT_EQ(Text(own, "8"), "30000");
    // seniority allowance: 16 hours of unpaid leave out of 176 count once in its share
    const Values senior = Correct([](Values& r, CorrectionInput& in) {
        r.set(QStringLiteral("131s"), 16);
        in.employee.set(QStringLiteral("Staresinstvo_flt"), 1);
    });
    EXPECT_EQ(Text(senior, "Staresinstvo"), "2727.27");   // 3000 x 160 / 176
    EXPECT_EQ(Text(Correct(), "FltProcNaknadaProsek"), "0");
}

TEST(PayrollCorrection, TheCorrectiveFactorLiftsABaseBelowTheLowest)
{
    const Values row = Correct([](Values&, CorrectionInput& in) {
        in.options.set(QStringLiteral("NajnizaOsnovica"), 40000);
        in.konst.set(QStringLiteral("Korektivni faktor"), Num::fraction(1, 2));
    });
    EXPECT_EQ(row.text(QStringLiteral("151t")), QStringLiteral("Korektivni faktor"));
    struct Case { const char* column; const char* value; };
    // 151 = round2(19.9% x (40000 - 29060.20) / 0.5)
    for (const Case& c : {Case{"151", "4354.04"}, {"15B", "4354.04"}, {"16", "4354.04"}, {"22", "34354.04"},
                          {"12", "1374.16"}, {"MinRad22", "35728.2"}, {"OsnovicaDoprinosi", "33588.4"},
                          {"24", "7960"}, {"Osn", "40000"}, {"Osn2", "0"}, {"Najniza osnovica", "40000"}})
        EXPECT_EQ(Text(row, c.column), c.value) << c.column;
}

TEST(PayrollCorrection, EarningsBelowTheNonTaxableAmountHaveNoTaxBaseAndNoTax)
{
    // coefficient 2: a gross of 6,000 and past work of 240 against a non-taxable amount of 15,000
    for (const char* st : {"1", "2"}) {
        const Values row = Correct([st](Values& r, CorrectionInput& in) {
            in.employee.set(QStringLiteral("UkKoef"), 2);
            r.setText(QStringLiteral("St"), QString::fromLatin1(st));
        });
        EXPECT_EQ(Text(row, "OsnovicaPorez"), "0") << st;
        EXPECT_EQ(Text(row, "23"), "0") << st;
        EXPECT_EQ(Text(row, "Budzet_Porez_cur"), "0") << st;
    }
}

// A second part settles the month against what its first part holds: "24" of
// the month on the month's base, the first part's contributions taken off
// once, and the row keeping its own share.
TEST(PayrollCorrection, ASecondPartTakesTheFirstPartsContributionsOffOnce)
{
    struct Case {
        const char* name;
        int lowest, highest;
        CorrectionFirstPart fp;
        int code;
        const char* v24;
        const char* pio;
        const char* zdrav;
        const char* zapo;
        const char* osn;
        const char* lowestAfter;
    };
    auto fp = [](const char* c1, const char* pio, const char* zdr, const char* zap, const char* osn) {
        CorrectionFirstPart f;
        f.contributions = N(c1);
        f.pio = N(pio);
        f.zdrav = N(zdr);
        f.zapo = N(zap);
        f.base = N(osn);
        f.contributionBase = N("14530.1");
        f.taxBase = N("7030.1");
        f.tax = N("703.01");
        f.hours = 88;
        return f;
    };
    for (const Case& c : {
             // month's base 29060.20 between the bases: "24" of the month 5782.98, less C1 2891.49
             Case{"own base", 25000, 200000, fp("2891.49", "2034.21", "748.3", "108.98", "14530.1"), 1, "2891.49",
                  "2034.22", "748.3", "108.97", "14530.1", "25000"},
             // below the lowest base of 40000: the month's "24" is 7960, the first part paid 3980
             Case{"lowest base", 40000, 200000, fp("3980", "2800", "1030", "150", "20000"), 0, "3980", "2800", "1030",
                  "150", "20000", "40000"},
             // above the highest base of 20000: the month's "24" is 3980, the first part paid 1990
             Case{"highest base", 15000, 20000, fp("1990", "1400", "515", "75", "10000"), 2, "1990", "1400", "515",
                  "75", "10000", "20000"},
         }) {
        Values row = SecondPartRow();
        CorrectionInput in = Input();
        in.options.set(QStringLiteral("NajnizaOsnovica"), c.lowest);
        in.options.set(QStringLiteral("NajvisaOsnovica"), c.highest);
        in.firstPart = c.fp;
        in.earlierGross = 15600;
        const CorrectionResult r = CalculateCorrection(row, in);
        ASSERT_TRUE(r.firstPartOsn2.has_value());
        EXPECT_EQ(*r.firstPartOsn2, c.code) << c.name;
        EXPECT_EQ(Text(row, "Osn2"), std::to_string(c.code)) << c.name;
        EXPECT_EQ(Text(row, "24"), c.v24) << c.name;
        EXPECT_EQ(Text(row, "PIO"), c.pio) << c.name;
        EXPECT_EQ(Text(row, "Zdrav"), c.zdrav) << c.name;
        EXPECT_EQ(Text(row, "Zapo"), c.zapo) << c.name;
        EXPECT_EQ(row.num(QStringLiteral("PIO")) + row.num(QStringLiteral("Zdrav")) + row.num(QStringLiteral("Zapo")),
                  row.num(QStringLiteral("24")))
            << c.name;
        EXPECT_EQ(Text(row, "Osn"), c.osn) << c.name;
        EXPECT_EQ(Text(row, "Najniza osnovica"), c.lowestAfter) << c.name;
        // the month's gross and tax less the first part's
        EXPECT_EQ(Text(row, "CurRanijeIsplacenBruto"), "15600") << c.name;
        EXPECT_EQ(Text(row, "MinRad22"), "15600") << c.name;
        EXPECT_EQ(Text(row, "23"), "703.01") << c.name;
        EXPECT_EQ(Text(row, "OsnovicaDoprinosi"), "14530.1") << c.name;
        EXPECT_EQ(Text(row, "OsnovicaPorez"), "7030.1") << c.name;
        EXPECT_EQ(row.num(QStringLiteral("25")),
                  N("29060.2") - 15600 - row.num(QStringLiteral("24")) - row.num(QStringLiteral("23")))
            << c.name;
    }
}

TEST(PayrollCorrection, FirstPartAbsencesDeductionsAndTheRatiosOfASecondPart)
{
    CorrectionFirstPart f;
    f.hours = 88;
    f.abs141 = 8;
    f.abs132 = 8;
    f.deductions = 1000;
    f.unionDues = 100;
    f.selfContribution = 0;
    f.budgetTax = 700;
    f.budgetContributions = 2800;
    const Values row = Correct(
        [&](Values& r, CorrectionInput& in) {
            r.set(QStringLiteral("141s"), 8);
            in.firstPart = f;
        },
        SecondPartRow());
    // Kw = (176 - 8 + 88 - 8) / 176, KBol = (8 + 8) / 176
    EXPECT_EQ(Text(row, "Koef"), "1.41");
    EXPECT_EQ(row.num(QStringLiteral("KoefBol30")), Num(16) / 176);
    // the lowest base less the month's absences, each once, "132s" of the first part included: 25000 x 152 / 176
    EXPECT_EQ(Text(row, "Najniza osnovica"), "21590.91");
    // the budget net takes the first part's deductions and taxes; a whole-month row does not
    auto budgetNet = [&](bool withDeductions, Values r) {
        CorrectionFirstPart g = f;
        if (!withDeductions)
            g.deductions = g.unionDues = g.budgetTax = g.budgetContributions = Num();
        return Correct([&](Values& x, CorrectionInput& in) {
                   x.set(QStringLiteral("141s"), 8);
                   in.firstPart = g;
               },
                       r)
            .num(QStringLiteral("Budzet_Neto_cur"));
    };
    EXPECT_EQ(budgetNet(false, SecondPartRow()) - budgetNet(true, SecondPartRow()), Num(4600));
    EXPECT_EQ(budgetNet(false, OnePartRow()), budgetNet(true, OnePartRow()));
}

TEST(PayrollCorrection, SmallOwnContributionPartsMoveIntoTheBudgetParts)
{
    const Values row = Correct([](Values& r, CorrectionInput&) { r.set(QStringLiteral("7a"), N("0.001")); });
    for (const char* so : {"PIO_SO", "Zdrav_SO", "Zapo_SO"})
        EXPECT_EQ(Text(row, so), "0") << so;
    EXPECT_EQ(Text(row, "PIO_B"), Text(row, "PIO"));
    EXPECT_EQ(Text(row, "Zdrav_B"), Text(row, "Zdrav"));
    EXPECT_EQ(Text(row, "Zapo_B"), Text(row, "Zapo"));
}

TEST(PayrollCorrection, EarningsAverageOfTheLastThreeMonthsDuringARun)
{
    struct Case {
        std::vector<CorrectionMonth> months;
        const char* average;
        bool ok;
    };
    for (const Case& c : {Case{{{30000, 176}, {31000, 168}}, "170.45", true},            // two months: R
                          Case{{{30000, 176}, {31000, 168}, {29000, 160}, {99999, 1}}, "178.57", false},
                          Case{{{30000, 0}, {31000, 0}, {29000, 0}}, "0", false}}) {
        const Values row = Correct([&](Values&, CorrectionInput& in) {
            in.runActive = true;
            in.history = c.months;
        });
        EXPECT_EQ(Text(row, "Prosek3Mes"), c.average);
        EXPECT_EQ(row.flag(QStringLiteral("Prosek3MesOK")), c.ok);
    }
    // outside a run the stored average stays
    const Values kept = Correct([](Values& r, CorrectionInput&) { r.set(QStringLiteral("Prosek3Mes"), 123); });
    EXPECT_EQ(Text(kept, "Prosek3Mes"), "123");
}

TEST(PayrollCorrection, BenefitColumnsUnpaidLeaveBaseSelfContributionAndAcceleratedService)
{
    const Values row = Correct([](Values& r, CorrectionInput& in) {
        r.set(QStringLiteral("141s"), 16);
        r.set(QStringLiteral("131as"), 16);
        in.konst.set(QStringLiteral("Bolovanje preko 30 dana"), 65);
        in.konst.set(QStringLiteral("Bene PIO 3"), 4);
        in.employee.set(QStringLiteral("Beneficirani staz"), 3);
        in.employee.setFlag(QStringLiteral("Samodorpinos"), true);
        in.employee.set(QStringLiteral("Samodoprinos Procenat"), 2);
    });
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"MinRadNakn", "70.91"},                     // 0.4% x 10 x (65% x 170.45 x 16)
                          {"131_Osnovica", "2727.27"},                     // 16 x 3000 x 10 / 176
                          {"131_MinMedMaxOsnovica", "0"}, {"131_Zdrav", "280.91"},
                          {"Poro Naknada", "0"}, {"Bol30 PIO", "0"}, {"Bol30_100 Zdrav", "0"}})
        EXPECT_EQ(Text(row, c.column), c.value) << c.column;
    EXPECT_EQ(row.num(QStringLiteral("BenPio")), (row.num(QStringLiteral("24")) * 4 / N("19.9")).round2());
    EXPECT_EQ(row.num(QStringLiteral("Samodoprinos")), (row.num(QStringLiteral("25")) * 2 / 100).round2());
    EXPECT_EQ(row.num(QStringLiteral("27")), row.num(QStringLiteral("25")) - row.num(QStringLiteral("Samodoprinos")));
    // the unpaid-leave base is held between the lowest and the highest base
    const Values low = Correct([](Values& r, CorrectionInput& in) {
        r.set(QStringLiteral("131as"), 16);
        in.employee.set(QStringLiteral("UkKoef"), 1);
    });
    EXPECT_EQ(Text(low, "131_Osnovica"), "2272.73");   // 16 x 25000 / 176
    EXPECT_EQ(Text(low, "131_MinMedMaxOsnovica"), "-1");
}

TEST(PayrollCorrection, DivisionsTheRulesLeaveOpenAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(Values&, CorrectionInput&)> f;
    };
    for (const Case& c : {
             Case{"hours only on the weekend (F = 0)",
                  [](Values&, CorrectionInput& in) {
                      for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet"})
                          in.employee.set(QString::fromLatin1(d), 0);
                      in.employee.set(QStringLiteral("Sub"), 8);
                      in.employee.set(QStringLiteral("Ned"), 8);
                  }},
             Case{"tax and contribution rates adding up to 100 (Den = 0)",
                  [](Values&, CorrectionInput& in) { in.konst.set(QStringLiteral("PIO"), N("84.1")); }},
             Case{"no contribution rates",
                  [](Values&, CorrectionInput& in) {
                      for (const char* r : {"PIO", "Zdravstvo", "Zaposljavanje"})
                          in.konst.set(QString::fromLatin1(r), 0);
                  }},
             Case{"unpaid leave on a row without hours",
                  [](Values& r, CorrectionInput&) {
                      r.set(QStringLiteral("Deo"), 2);
                      r.set(QStringLiteral("1s"), 0);
                      r.set(QStringLiteral("131as"), 8);
                  }},
             Case{"an own-source percentage of -100",
                  [](Values& r, CorrectionInput&) { r.set(QStringLiteral("7a"), -100); }},
             Case{"accelerated service without its rate column",
                  [](Values&, CorrectionInput& in) { in.employee.set(QStringLiteral("Beneficirani staz"), 5); }},
             Case{"accelerated service of 1.5",
                  [](Values&, CorrectionInput& in) { in.employee.set(QStringLiteral("Beneficirani staz"), N("1.5")); }},
         }) {
        Values row = OnePartRow();
        CorrectionInput in = Input();
        in.konst.set(QStringLiteral("Bene PIO 2"), 3);
        c.f(row, in);
        EXPECT_THROW(CalculateCorrection(row, in), ArithmeticError) << c.name;
    }
}

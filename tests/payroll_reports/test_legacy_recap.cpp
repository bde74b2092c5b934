// The recapitulations of a run stored without the budget/own split: the own
// share from the rows' own-sources percentage, a row without a salary with
// years of service keeping its tax whole, the contributions by work unit
// adding up to the whole, whole-dinar lines with totals as printed, the page.
#include "payroll_reports/Recap.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Num;

QString u(const char* s) { return QString::fromUtf8(s); }
QString money(double v) { return core::formatMoney(core::Currency::fromDouble(v)); }

class LegacyRecap : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        firma().exec(QStringLiteral("update ObraunStal set \"8B\" = 0, \"7a\" = 0, \"FltProcNaknadaProsek\" = 0 "
                                    "where \"Mesec\" = 4"));
    }
    double sum(const char* expr) const
    {
        return const_cast<LegacyRecap*>(this)->firma()
            .scalar(QStringLiteral("select money_sum(%1) from ObraunStal where \"Mesec\" = 4").arg(QString::fromLatin1(expr)))
            .toDouble();
    }
    RecapValues statement() { return LegacyRecapStatement(firma(), {false, kYear, 4, 1, std::nullopt}, 0); }
};

} // namespace

TEST_F(LegacyRecap, WithoutAnOwnShareEverythingIsBudget)
{
    EXPECT_TRUE(BudgetSplitSum(firma(), kYear, 4, 1).isZero());
    EXPECT_FALSE(OwnSourcesPresent(firma(), kYear, 4, 1));
    const RecapValues v = statement();
    EXPECT_EQ(v.num(u("U8")), Num::fromDouble(sum("\"8\"")));
    EXPECT_EQ(v.num(u("B23")), Num::fromDouble(sum("\"23\"")));
    EXPECT_EQ(v.num(u("S23")), Num());
    EXPECT_EQ(v.num(u("BZarad")), Num::fromDouble(sum("\"MinRad22\"")));
    EXPECT_EQ(v.num(u("BNeto")), v.num(u("BZarad")) - v.num(u("B23")) - v.num(u("BPIO")) - v.num(u("BZdrav"))
                                     - v.num(u("BZapo")));
}

TEST_F(LegacyRecap, TheOwnShareFollowsThePercentageAndARowWithoutSalaryKeepsItsTaxWhole)
{
    // a quarter on top of the budget part: the own share is a fifth, whole dinars per row
    firma().exec(QStringLiteral("update ObraunStal set \"7a\" = 25 where \"Mesec\" = 4 and \"Sif zaposlenog\" = '001'"));
    firma().exec(QStringLiteral("update ObraunStal set \"MinRad22\" = 0 where \"Mesec\" = 4 and \"Sif zaposlenog\" = '003'"));
    const RecapValues v = statement();
    const double r1 = firma().scalar(QStringLiteral(
        "select cast(\"23\" * ((\"22\" + \"12\") / \"MinRad22\") * 0.2 as integer) from ObraunStal where \"Mesec\" = 4 "
        "and \"Sif zaposlenog\" = '001'")).toDouble();
    EXPECT_EQ(v.num(u("S23")), Num::fromDouble(r1));
    EXPECT_EQ(v.num(u("B23")) + v.num(u("S23")), Num::fromDouble(sum("\"23\"")));   // 003's tax is not lost
    EXPECT_EQ(v.num(u("S9")), Num());
    EXPECT_TRUE(OwnSourcesPresent(firma(), kYear, 4, 1));
    // the contributions by work unit add up to the whole; lines in whole dinars, totals as printed
    for (const bool budget : {true, false}) {
        ContributionRun run{kYear, 4, 1, MonthName(4), budget, false, u("Rekapitulacija doprinosa za uplatu"), {}};
        const ContributionForm whole = ComputeLegacyContributions(firma(), run, {});
        run.byUnits = true;
        const ContributionForm units = ComputeLegacyContributions(firma(), run, {});
        ASSERT_EQ(whole.sections.size(), 1u);
        ASSERT_EQ(units.sections.size(), 2u);
        EXPECT_TRUE(whole.wholeDinars);
        EXPECT_EQ(units.sections[0].total() + units.sections[1].total(), whole.sections[0].total());
        const ContributionSection& s = whole.sections[0];
        EXPECT_EQ(s.pioPosl, s.pio);
        const auto rep = ContributionLayout(whole, FirmHeader{}, {});
        const QString t = report::layOut(*rep->report).text();
        const auto dinars = [](const Num& n) { return qint64(core::RoundHalfUp(n.toDouble(), 0)); };
        const qint64 employee = dinars(s.pio) + dinars(s.zdrav) + dinars(s.zapo);
        EXPECT_TRUE(t.contains(u("Ukupno doprinosi iz zarada: |  | ") + money(double(employee)))) << t.toStdString();
        EXPECT_TRUE(t.contains(u("Sveukupno doprinosi za uplatu: |  | ") + money(double(2 * employee))));
        EXPECT_TRUE(t.contains(u("Doprinosi za PIO |  | ") + core::formatNumber(u("#,##0"), double(dinars(s.pio))) + u(",00")));
    }
}

TEST_F(LegacyRecap, PageThirtyNinePrintsTheLegacyRecapitulation)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("Rekapitulacijazarada1", 4, 1);
    ASSERT_NE(w, nullptr);
    const QString t = printed(w, "BitBtn42");
    EXPECT_TRUE(t.contains(u("Bruto zarada |  | ") + money(sum("\"MinRad22\"")))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Porez |  | ") + money(sum("\"23\""))));
}

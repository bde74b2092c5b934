// The recapitulation of benefits paid on behalf of other payers: its sums over
// the run's permanent staff, the tax and net at the month's rates, the refund,
// and page 39 that prints it under its caption.
#include <QLineEdit>
#include "payroll_reports/BenefitRecap.h"
#include "platform/core/Locale.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Num;

QString u(const char* s) { return QString::fromUtf8(s); }

class BenefitRecaps : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        firma().exec(QStringLiteral("update ObraunStal set \"Poro Naknada\" = 1000.5, \"Bol30 Naknada\" = 300, "
                                    "\"Poro PIO\" = 140.07, \"Poro Zdrav\" = 51.53, \"Poro Zapo\" = 7.5, "
                                    "\"Bol30 PIO\" = 42, \"Bol30 Zdr\" = 15.45, \"Bol30 Zapo\" = 2.25 "
                                    "where \"Sif zaposlenog\" = '003' and \"Mesec\" = 4"));
        // benefits of an employee who is no longer permanent staff stay out
        firma().exec(QStringLiteral("update ObraunStal set \"Bol30_100 Naknada\" = 777 where \"Sif zaposlenog\" = '002' "
                                    "and \"Mesec\" = 4"));
        firma().exec(QStringLiteral("update Zaposleni set \"Status\" = 'otisao' where \"Sifra\" = '002'"));
    }
};

} // namespace

TEST_F(BenefitRecaps, TheNetAndTaxFollowTheMonthsRatesAndTheRefundAddsTheContributions)
{
    const BenefitRecap b = ComputeBenefitRecap(firma(), kYear, 4, 1, MonthConstants(firma(), 4, kYear));
    EXPECT_EQ(b.poro, Num::fromDouble(1000.5));
    EXPECT_EQ(b.bol100, Num());
    // 1,300.50 at 10 % tax, 14 % PIO, 5.15 % health, 0.75 % unemployment, each to the hundredth
    EXPECT_EQ(b.tax, Num::fromDouble(130.05));
    EXPECT_EQ(b.net, Num::fromDouble(911.65));   // 1,300.50 - 182.07 - 66.98 - 9.75 - 130.05
    EXPECT_EQ(b.refund, b.net + Num::fromDouble(258.8) + b.tax);   // the six contributions
    const auto rep = BenefitRecapLayout(b, FirmHeader{}, u("Rekapitulacija naknada"), u("za mesec april (deo 1.) 2024 godine"));
    const QString t = report::layOut(*rep->report).text();
    EXPECT_TRUE(t.contains(u("NETO iznos naknade zarade | ") + core::formatMoney(b.net.toCurrency()))) << t.toStdString();
    // the payer's contributions are those withheld: each group twice
    EXPECT_EQ(t.count(u("Za PIO | 140,07")), 2);
    EXPECT_TRUE(t.contains(u("Ukupan iznos naknade zarade za refundaciju | ") + core::formatMoney(b.refund.toCurrency())));
}

TEST_F(BenefitRecaps, PageThirtyNinePrintsItUnderItsCaption)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("rekapitulacijanaknade1", 4, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Rekapitulacija naknada"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Edit47"))->text(), u("Rekapitulacija naknada"));
    const QString t = printed(w, "BitBtn42");
    EXPECT_TRUE(t.contains(u("Iznos naknade za porodiljsko odsustvo | 1.000,50"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("za mesec april (deo 1.) 2024 godine")));
}

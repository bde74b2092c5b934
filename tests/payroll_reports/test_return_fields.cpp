// The figures of the annual tax certificate and the PPP list: the year rule of
// December, hand-entered M4 rows left out, the three sources added before the
// truncation to whole dinars, and the other payments' two bases.
#include "payroll_reports/ReturnFields.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Currency;

class ReturnFields : public PayrollReportsTest {
protected:
    // A bare payroll row of employee 009 carrying only the certificate's amounts.
    void salary(int year, int month, double osnovica, double porez = 0)
    {
        firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", "
                                    "\"OsnovicaPorez\", \"23\", \"PIO\", \"Zdrav\", \"Zapo\") "
                                    "values ('009', :g, :m, 1, :o, :p, 1, 2, 3)"),
                     {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}, {QStringLiteral("o"), osnovica},
                      {QStringLiteral("p"), porez}});
    }
    void other(const QDate& paid, double prihod, double troskovi, double base)
    {
        firma().exec(QStringLiteral("insert into OstalaPrimanjaStalnoZaposlenih (\"IntGodina\", \"StrSifra_Zaposlenog\", "
                                    "\"DatDatum_isplate\", \"CurBruto_prihod\", \"CurPriznati_troskovi\", \"CurBruto\", "
                                    "\"CurPorez\", \"CurPIO\", \"CurZdr\", \"CurZapo\") "
                                    "values (:y, '009', :d, :b, :t, :o, 10, 0, 0, 0)"),
                     {{QStringLiteral("y"), paid.year()}, {QStringLiteral("d"), paid}, {QStringLiteral("b"), prihod},
                      {QStringLiteral("t"), troskovi}, {QStringLiteral("o"), base}});
    }
    void benefit(int year, int month, double osnovica)
    {
        firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"IntGodina\", \"IntMesec\", \"IntDeo\") "
                                    "values (:g, :m, 1)"),
                     {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}});
        const QVariant h = firma().scalar(QStringLiteral("select max(\"Record\") from ObracunPrimanjaNaknadeGlavna"));
        firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", "
                                    "\"StrSifra_Zaposlenog\", \"OsnovicaPorez\", \"Porez\") values (:h, '009', :o, 0.5)"),
                     {{QStringLiteral("h"), h}, {QStringLiteral("o"), osnovica}});
    }
    TaxCertificateFigures figures() { return ReadTaxCertificateFigures(firma(), kYear, QStringLiteral("009")); }
};

TEST_F(ReturnFields, TotalsTruncateTheSumOfTheSourcesNotEachSource)
{
    salary(kYear, 3, 1234.99);
    EXPECT_EQ(figures().ostvareniPrihodi, 1234);
    other(QDate(kYear, 6, 1), 0.50, 0, 0.50);
    const TaxCertificateFigures f = figures();
    EXPECT_EQ(f.ostvareniPrihodi, 1235);
    EXPECT_EQ(f.osnovica, 1235);
    EXPECT_EQ(f.porez, 10);
    EXPECT_EQ(WholeDinars(Currency::fromDouble(-7.9)), -7);   // towards zero
}

TEST_F(ReturnFields, DecemberCountsInTheFollowingYearAndM4RowsNowhere)
{
    salary(kYear - 1, 12, 100);   // December before: counts
    salary(kYear, 12, 1000);      // this December: next year's
    salary(kYear, 0, 10);         // month 0 of this year: paid this year
    salary(kYear, -1, 50000);     // hand-entered M4 row
    salary(kYear, 5, 1);
    benefit(kYear - 1, 12, 20);
    benefit(kYear, 12, 300);
    benefit(kYear, 2, 4);
    const TaxCertificateFigures f = figures();
    EXPECT_EQ(f.salary.bruto, Currency::fromUnits(111));
    EXPECT_EQ(f.benefits.bruto, Currency::fromUnits(24));
    EXPECT_EQ(f.porez, 1);   // two benefit lines of 0.50
    EXPECT_EQ(f.ostvareniPrihodi, 135);
    EXPECT_EQ(f.salary.pio, Currency::fromUnits(3));   // three rows of 1
    EXPECT_EQ(ReadTaxCertificateFigures(firma(), kYear + 1, QStringLiteral("009")).salary.bruto,
              Currency::fromUnits(1000));
}

TEST_F(ReturnFields, OtherPaymentsOfTheYearByPaymentDateCertificateGrossPppBase)
{
    other(QDate(kYear, 1, 1), 1000, 200, 800);
    other(QDate(kYear, 12, 31), 100, 0, 100);
    other(QDate(kYear + 1, 1, 1), 5000, 0, 5000);   // next year
    other(QDate(kYear - 1, 12, 31), 7000, 0, 7000);   // year before
    const TaxCertificateFigures f = figures();
    EXPECT_EQ(f.other.bruto, Currency::fromUnits(1100));   // gross income
    EXPECT_EQ(f.otherCosts, Currency::fromUnits(200));
    EXPECT_EQ(f.ostvareniPrihodi, 1100);
    EXPECT_EQ(f.priznatiTroskovi, 200);
    EXPECT_EQ(f.osnovica, 900);
    const ReturnSums ppp = ReadPppOtherPayments(firma(), kYear, QStringLiteral("009"));
    EXPECT_EQ(ppp.bruto, Currency::fromUnits(900));   // the taxable base
    EXPECT_EQ(ppp.porez, Currency::fromUnits(20));
    // a quote in the code is a value, not SQL
    EXPECT_EQ(ReadPppOtherPayments(firma(), kYear, QStringLiteral("009' or '1'='1")).bruto, Currency());
}

TEST_F(ReturnFields, AnEmployeeWithNothingGetsZeros)
{
    const TaxCertificateFigures f = ReadTaxCertificateFigures(firma(), kYear, QStringLiteral("none"));
    EXPECT_EQ(f.ostvareniPrihodi, 0);
    EXPECT_EQ(f.zapo, 0);
    EXPECT_EQ(f.benefits.bruto, Currency());
}

} // namespace

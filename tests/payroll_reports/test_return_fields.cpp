// The figures of the annual tax certificate and the PPP list: the year rule of
// December, hand-entered M4 rows left out, the three sources added before the
// truncation to whole dinars, and the other payments' two bases.
#include <algorithm>
#include "payroll_reports/ReturnFields.h"
#include "payroll_reports/ReturnQueries.h"
#include "platform/db/Dataset.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Currency;

// Checks the yearly figures of the tax certificate and the PPP list by inserting a few bare rows
// for employee 009 and reading the totals back. Three sources feed them: salaries, other payments
// and benefits. Salaries and benefits of the certificate follow a year that runs from December to
// November, while other payments go by their payment date. Amounts are chosen so that a row
// counted in the wrong place shows in the digits of the sum.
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
    // The taxable base is passed separately and nothing here derives it, so the caller keeps it
    // equal to income less costs. Tax is 10 for each payment, and the year column is taken from
    // the payment date.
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
        // The line needs the key of its header. The highest Record is the one just inserted, as
        // long as nothing else inserts between the two statements.
        const QVariant h = firma().scalar(QStringLiteral("select max(\"Record\") from ObracunPrimanjaNaknadeGlavna"));
        firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", "
                                    "\"StrSifra_Zaposlenog\", \"OsnovicaPorez\", \"Porez\") values (:h, '009', :o, 0.5)"),
                     {{QStringLiteral("h"), h}, {QStringLiteral("o"), osnovica}});
    }
    // Reads the database anew on each call, so a test can insert more rows and ask again.
    TaxCertificateFigures figures() { return ReadTaxCertificateFigures(firma(), kYear, QStringLiteral("009")); }
};

TEST_F(ReturnFields, TotalsTruncateTheSumOfTheSourcesNotEachSource)
{
    salary(kYear, 3, 1234.99);
    EXPECT_EQ(figures().ostvareniPrihodi, 1234);
    other(QDate(kYear, 6, 1), 0.50, 0, 0.50);
    const TaxCertificateFigures f = figures();
    // 1234.99 + 0.50 = 1235.49, cut to 1235. Cutting each source first would give 1234 + 0 = 1234.
    EXPECT_EQ(f.ostvareniPrihodi, 1235);
    EXPECT_EQ(f.osnovica, 1235);
    EXPECT_EQ(f.porez, 10);
    // Rounding down would give -8 here.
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
    // 100 + 10 + 1 = 111: last December, month 0 and May. This December's 1000 and the 50000 of
    // month -1 would each be plain to see in the sum.
    EXPECT_EQ(f.salary.bruto, Currency::fromUnits(111));
    // 20 + 4 = 24; the 300 of this December is left for next year.
    EXPECT_EQ(f.benefits.bruto, Currency::fromUnits(24));
    EXPECT_EQ(f.porez, 1);   // two benefit lines of 0.50
    // 111 of salaries + 24 of benefits.
    EXPECT_EQ(f.ostvareniPrihodi, 135);
    EXPECT_EQ(f.salary.pio, Currency::fromUnits(3));   // three rows of 1
    // The row left out above must turn up in the following year, and nothing else with it.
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
    // 1000 + 100: both the first and the last day of the year count, and the days just outside it
    // do not.
    EXPECT_EQ(f.other.bruto, Currency::fromUnits(1100));   // gross income
    EXPECT_EQ(f.otherCosts, Currency::fromUnits(200));
    EXPECT_EQ(f.ostvareniPrihodi, 1100);
    EXPECT_EQ(f.priznatiTroskovi, 200);
    // 1100 of income less 200 of recognised costs. The PPP list below arrives at the same 900 by
    // adding the stored bases 800 + 100.
    EXPECT_EQ(f.osnovica, 900);
    const ReturnSums ppp = ReadPppOtherPayments(firma(), kYear, QStringLiteral("009"));
    EXPECT_EQ(ppp.bruto, Currency::fromUnits(900));   // the taxable base
    EXPECT_EQ(ppp.porez, Currency::fromUnits(20));
    // a quote in the code is a value, not SQL
    EXPECT_EQ(ReadPppOtherPayments(firma(), kYear, QStringLiteral("009' or '1'='1")).bruto, Currency());
}

TEST_F(ReturnFields, AnEmployeeWithNothingGetsZeros)
{
    // No row matches this code, so sums over nothing must come back as zeros.
    const TaxCertificateFigures f = ReadTaxCertificateFigures(firma(), kYear, QStringLiteral("none"));
    EXPECT_EQ(f.ostvareniPrihodi, 0);
    EXPECT_EQ(f.zapo, 0);
    EXPECT_EQ(f.benefits.bruto, Currency());
}

} // namespace

namespace {

using namespace payroll_reports;
using core::Currency;

// Repeats the year and source rules against the queries of the data module. It derives from the
// fixture above to reuse its inserts.
class ReturnQueries : public ReturnFields {
protected:
    void SetUp() override
    {
        ReturnFields::SetUp();
        // The tests above needed only payroll rows, but these queries also return the person, so
        // 009 needs a staff record with a name.
        addEmployee("009", "Nada", "Nadic", "001", "001", 10, false);
        dm = ReturnQueriesDM();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use dm
        // without checking it.
        ASSERT_NE(dm, nullptr);
    }
    TReturnQueriesDM* dm = nullptr;
};

TEST_F(ReturnQueries, TheCertificateQueryAddsTheSourcesOfItsYearInItsCalculatedFields)
{
    salary(kYear, 3, 1234.99, 100);
    salary(kYear, 12, 5000);   // next year's
    salary(kYear, -1, 7000);   // hand-entered M4 row
    other(QDate(kYear, 6, 1), 0.50, 0, 0.50);
    benefit(kYear, 2, 4);
    benefit(kYear, 12, 300);   // next year's
    db::Query& q = *dm->PoreskaPotvrda;
    // The query is closed before its parameters change; the values take effect when it is opened
    // again.
    q.close();
    q.setParam(QStringLiteral("Godina"), kYear);
    q.setParam(QStringLiteral("SifraZaposlenog"), QStringLiteral("009"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), QStringLiteral("Nadic"));
    EXPECT_EQ(q[QStringLiteral("BrutoZar")].asCurrency(), Currency::fromDouble(1234.99));
    EXPECT_EQ(q[QStringLiteral("BrutoOst")].asCurrency(), Currency::fromDouble(0.50));
    EXPECT_EQ(q[QStringLiteral("BrutoNak")].asFloat(), 4.0);
    // 1234.99 + 0.50 + 4 = 1239.49. The sources keep their decimals in their own fields and only
    // the total is cut.
    EXPECT_EQ(q[QStringLiteral("OstvareniPrihodi")].asInteger(), 1239);   // 1239.49 truncated
    EXPECT_EQ(q[QStringLiteral("Porez")].asInteger(), 110);                // 100 + 0.50 + 10
    // the year line replaced: the benefits still follow the first Godina
    q.setSqlLine(14, QStringLiteral("and o.\"Godina\" = :Godina"));
    q.open();
    // With a plain year condition December and the M4 row count as well: 1234.99 + 5000 + 7000 =
    // 13234.99.
    EXPECT_EQ(q[QStringLiteral("BrutoZar")].asCurrency(), Currency::fromDouble(1234.99 + 5000 + 7000));
    EXPECT_EQ(q[QStringLiteral("BrutoNak")].asFloat(), 4.0);
    q.close();
    q.setParam(QStringLiteral("SifraZaposlenog"), QStringLiteral("009' or '1'='1"));
    q.open();
    // The whole text is compared as one code, so no employee matches it.
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(ReturnQueries, ThePppListPaysTheYearByPaymentDateWithoutTheM4Rows)
{
    salary(kYear, 3, 1000);
    salary(kYear, -1, 7000);
    // Both salary rows get a payment date in the year, the M4 row included, so a missing date
    // cannot be what keeps that row out.
    firma().exec(QStringLiteral("update ObraunStal set \"Datum isplate\" = :d where \"Sif zaposlenog\" = '009'"),
                 {{QStringLiteral("d"), QDate(kYear, 4, 5)}});
    other(QDate(kYear, 6, 1), 100, 20, 80);
    const QList<PppStaffRow> rows = PppStaffList(data(), kYear, Residents::All);
    // The list holds the other staff too, so the employee is looked up by code and not by
    // position.
    const auto it = std::find_if(rows.cbegin(), rows.cend(), [](const PppStaffRow& r) { return r.code == u"009"; });
    ASSERT_NE(it, rows.cend());
    EXPECT_EQ(it->grossPay, Currency::fromUnits(1000));
    EXPECT_EQ(it->grossOther, Currency::fromUnits(80));   // the taxable base
    EXPECT_EQ(it->surname, QStringLiteral("Nadic"));
    // the next year's payments are not this year's
    const QList<PppStaffRow> next = PppStaffList(data(), kYear + 1, Residents::All);
    const auto n = std::find_if(next.cbegin(), next.cend(), [](const PppStaffRow& r) { return r.code == u"009"; });
    // An employee without payments in the year is still listed, with a gross of zero.
    ASSERT_NE(n, next.cend());
    EXPECT_EQ(n->grossPay, Currency());
    // a work unit bound, not spliced
    const QString unit = QStringLiteral("001' or '1'='1");
    EXPECT_TRUE(PppStaffList(data(), kYear, Residents::All, &unit).isEmpty());
}

} // namespace

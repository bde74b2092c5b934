// The certificate of average net pay: the latest closed month, the walk back
// over the months, the sum and average of the net pay in its text with the
// months in words, and page 38 that prints it.
#include <QLineEdit>
#include <QSpinBox>
#include "payroll_reports/Certificate.h"
#include "platform/core/Locale.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Currency;

// The expected texts hold letters such as š and č, so the literals are decoded as UTF-8;
// fromLatin1 would turn each of those letters into two characters.
QString u(const char* s) { return QString::fromUtf8(s); }

class Certificates : public PayrollReportsTest {
protected:
    // Asks for a certificate for the given employee code over the given number of months; name,
    // post, firm and purpose are fixed so the tests can compare whole sentences. The result is
    // empty when months is 0, so callers check it before reading it.
    std::optional<Certificate> certificate(const char* code, int months)
    {
        CertificateInput in;
        in.employee = QString::fromLatin1(code);
        in.employeeName = u("Ana Anic");
        in.workPlace = u("Referent");
        in.firmName = u("Skola");
        in.monthsTyped = QString::number(months);
        in.months = months;
        in.purpose = u("podizanje kredita");
        return ComputeCertificate(firma(), in);
    }
};

} // namespace

// The walk yields one (month, year) pair per step, newest first, and month 0 takes the step
// between January and the year before. From 3/2014 six steps give 3, 2, 1 and 0 of 2014, then 11
// and 10 of 2013.
TEST(CertificateMonths, TheWalkGoesBackThroughMonthZeroIntoTheYearBefore)
{
    using M = std::vector<std::pair<int, int>>;
    EXPECT_EQ(CertificateMonths({3, 2014}, 6), (M{{3, 2014}, {2, 2014}, {1, 2014}, {0, 2014}, {11, 2013}, {10, 2013}}));
    // A walk that starts in month 12 keeps it and ends at month 1 after twelve steps, so month 0
    // is not reached.
    const M twelve = CertificateMonths({12, 2013}, 12);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve.front(), (std::pair{12, 2013}));
    EXPECT_EQ(twelve.back(), (std::pair{1, 2013}));
    // Crosses two year ends: 1 and 0 of 2014 are two steps, 11 down to 0 of 2013 twelve more, and
    // the fifteenth lands on 11/2012.
    EXPECT_EQ(CertificateMonths({1, 2014}, 15).back(), (std::pair{11, 2012}));
    EXPECT_TRUE(CertificateMonths({5, 2024}, 0).empty());
}

// Works on a period of six months ending in May and then changes the stored rows, so the order of
// the steps matters: the total is checked before May's second part is deleted.
TEST_F(Certificates, TheLatestClosedMonthSumsEveryPartOfTheMonthsAndDividesByAllOfThem)
{
    // May's second part closes May; an M4 row of a later year counts for nothing
    firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", \"25\") "
                                "values ('001', :g, -1, 1, '1', 99999)"),
                 {{QStringLiteral("g"), kYear + 1}});
    EXPECT_EQ(LatestClosedMonth(firma(), u("001")).month, 5);
    EXPECT_EQ(LatestClosedMonth(firma(), u("001")).year, kYear);
    // An employee without a closed month gets month 0, which tells the caller that there is no
    // period to start from.
    EXPECT_EQ(LatestClosedMonth(firma(), u("009")).month, 0);
    // The expected sum is read from the stored rows: one part for April and both parts for May.
    // The other months of the six add nothing.
    const double sum = column("001", 4, 1, "25") + column("001", 5, 1, "25") + column("001", 5, 2, "25");
    const std::optional<Certificate> c = certificate("001", 6);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->total, Currency::fromDouble(sum));
    // The divisor is the six months asked for, not the months that have pay, and the amount
    // becomes currency only after the division.
    EXPECT_EQ(c->average, (core::Num::fromDouble(sum) / 6).toCurrency());
    EXPECT_TRUE(c->text.startsWith(u("Na zahtev, koji je podneo Ana Anic, potvrdjujemo da je isti u proteklih 6 (šest) "
                                     "mesec(a/i) bio zaposlen u firmi \"Skola\" na radnom mestu \"Referent\", i da je")))
        << c->text.toStdString();
    // The closing sentence gives the average first and the total for the whole period second.
    EXPECT_TRUE(c->text.endsWith(u("dohodak od ") + core::formatMoney(c->average) + u(", odnosno ")
                                 + core::formatMoney(c->total) + u(" za ceo period.")));
    EXPECT_EQ(c->purpose, u("Potvrda se izdaje na lični zahtev imenovanom, a radi ostaviranja prava na podizanje "
                            "kredita i u druge svrhe se ne može koristiti."));
    // a month whose second part is not calculated yet is not closed: April ends the period
    firma().exec(QStringLiteral("delete from ObraunStal where \"Mesec\" = 5 and \"Deo\" = 2"));
    EXPECT_EQ(LatestClosedMonth(firma(), u("001")).month, 4);
    // With April as the latest closed month and a period of one month, the total is April's single
    // part; what remains of May is left out.
    EXPECT_EQ(certificate("001", 1)->total, Currency::fromDouble(column("001", 4, 1, "25")));
    // no months: no certificate; no closed month: zeros
    EXPECT_FALSE(certificate("001", 0));
    // No closed month still gives a certificate, with a zero total, whereas zero months give none
    // at all.
    EXPECT_EQ(certificate("009", 3)->total, Currency());
    EXPECT_TRUE(certificate("001", 21)->text.contains(u("21 (dvadeset jedan)"))) << certificate("001", 21)->text.toStdString();
}

TEST_F(Certificates, PageThirtyEightPrintsTheCertificateOfTheChosenEmployee)
{
    main().resize(1200, 800);
    main().show();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem("Platnispisak2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("38"));
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // The number of previews so far; the click with 0 months must leave it unchanged, which shows
    // that nothing was printed.
    const int before = int(ask().asked().size());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn41")));
    EXPECT_EQ(int(ask().asked().size()), before);   // 0 months: nothing
    w->findChild<QSpinBox*>(QStringLiteral("Edit45"))->setValue(2);
    const QString t = printed(w, "BitBtn41");
    for (const char* s : {"Potvrda o prosečnoj NETO plati", "Na zahtev, koji je podneo Bora Boric",
                          "proteklih 2 (dva) mesec(a/i)", "podizanje kedita", "Odgovorno lice", "Podnozje izvestaja"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    // The expected amount comes from the employee's April row, so it follows the fixture's data
    // instead of repeating a figure here.
    EXPECT_TRUE(t.contains(core::formatMoney(Currency::fromDouble(column("002", 4, 1, "25")))));
    EXPECT_FALSE(t.contains(u("Web strana:")));
}

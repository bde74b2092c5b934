// The loans overview: the instalments of a run by bank, each bank with its own
// total, deductions without a bank left out, the instalments of one employee
// newest first, and page 55 that prints them.
#include <QLineEdit>
#include "payroll_reports/Loans.h"
#include "platform/core/Locale.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Currency;

QString u(const char* s) { return QString::fromUtf8(s); }

// Fills the instalment table for two runs and supplies the name lookups, so that the same rows
// serve the per-bank list, the per-employee list and the printed page.
class Loans : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        // April: two banks; union dues paid to no bank; May: a second instalment of 001
        instalment("001", 4, 1, "Kredit A", 1000, "B1", "205-111");
        instalment("002", 4, 1, "Kredit B", 500.25, "B2", "160-222");
        // Shares bank B1 with employee 001, so that bank's total has to add up over two employees:
        // 1000 + 300 = 1300.
        instalment("003", 4, 1, "Kredit C", 300, "B1", "205-111");
        // Empty bank fields mark a deduction that is not owed to a bank; both lists must leave out
        // this 99.
        instalment("001", 4, 1, "Sindikat", 99, "", "");
        instalment("001", 5, 2, "Kredit A", 1000, "B1", "205-111");
    }
    // Adds one deduction to the payroll row of the employee, month and part. That row must already
    // exist, since record() supplies the key that ties the two tables together.
    void instalment(const char* code, int month, int deo, const char* opis, double iznos, const char* bank,
                    const char* account)
    {
        firma().exec(QStringLiteral("insert into ObraunStalOdb (\"RecGla\", \"Opis\", \"Iznos\", \"Banka_Sifra_str\", "
                                    "\"Banka_Uplatni_Racun_str\") values (:r, :o, :i, :b, :a)"),
                     {{QStringLiteral("r"), record(code, month, deo)}, {QStringLiteral("o"), u(opis)},
                      {QStringLiteral("i"), iznos}, {QStringLiteral("b"), u(bank)}, {QStringLiteral("a"), u(account)}});
    }
    // The two lookups are handed to the computing functions as callbacks, so these tests choose
    // the printed names without filling code lists. Each code other than B1 gives the second bank.
    static QString bank(const QString& code) { return code == u("B1") ? u("Banka Jedan") : u("Banka Dva"); }
    static QString person(const QString& code) { return u("Radnik ") + code; }
};

} // namespace

// Follows the April rows from the table through the grouping by bank to the laid-out pages. May's
// instalment must not show up, as it belongs to another run.
TEST_F(Loans, ARunListsItsInstalmentsPerBankEachWithItsOwnTotal)
{
    const std::vector<LoanBank> banks = RunLoans(firma(), kYear, 4, 1, bank, person);
    ASSERT_EQ(banks.size(), 2u);
    // Name and account are joined so that one comparison covers both.
    EXPECT_EQ(banks[0].name + banks[0].account, u("Banka Jedan205-111"));
    ASSERT_EQ(banks[0].lines.size(), 2u);
    EXPECT_EQ(banks[0].lines[1].name + u(" ") + banks[0].lines[1].opis, u("Radnik 003 Kredit C"));
    EXPECT_EQ(banks[0].total(), Currency::fromDouble(1300));
    EXPECT_EQ(banks[1].total(), Currency::fromDouble(500.25));
    const auto rep = RunLoansLayout(banks, FirmHeader{}, u("Pregled kredita"),
                                    u("za isplatu licnih dohodaka za mesec april 2024 (1. deo)"),
                                    u("datum isplate: 01.05.2024"));
    const report::Document d = report::layOut(*rep->report);
    // Each bank starts a page of its own, so the two groups can be read separately below, and a
    // line under the wrong bank would be noticed.
    ASSERT_EQ(d.pageCount(), 2);   // a letterhead for each bank
    const QString first = d.pageLines(0).join(QLatin1Char('\n')), second = d.pageLines(1).join(QLatin1Char('\n'));
    EXPECT_TRUE(first.contains(u("Banka Jedan | Uplatni racun: | 205-111"))) << first.toStdString();
    EXPECT_TRUE(first.contains(u("Radnik 001 | Kredit A | 1.000,00")));
    EXPECT_TRUE(first.contains(u("Ukupno: | 1.300,00")));
    EXPECT_FALSE(first.contains(u("Sindikat")));
    EXPECT_TRUE(second.contains(u("Ukupno: | 500,25"))) << second.toStdString();
    // a run without instalments to banks: the total 0,00
    const auto none = RunLoansLayout({}, FirmHeader{}, u("Pregled kredita"), {}, {});
    // An empty list still lays out a total line, so a run without bank instalments prints a page
    // with zero and not a blank one.
    EXPECT_TRUE(report::layOut(*none->report).text().contains(u("Ukupno: | 0,00")));
}

// Collects one employee's instalments over all runs: May's second part comes before April's first,
// and the two of 1000 add up to 2.000,00.
TEST_F(Loans, AnEmployeesInstalmentsRunNewestFirstAndAddUp)
{
    const std::vector<EmployeeLoan> lines = EmployeeLoans(firma(), u("001"), bank);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].period, u("maj (2. deo) 2024"));
    EXPECT_EQ(lines[1].period, u("april (1. deo) 2024"));
    // This list shows the bank's code in brackets after its name, unlike the list by bank, which
    // has the account.
    EXPECT_EQ(lines[0].bank, u("Banka Jedan (B1)"));
    const auto rep = EmployeeLoansLayout(lines, FirmHeader{}, u("Pregled kredita"), u("Ana Anic"));
    const QString t = report::layOut(*rep->report).text();
    EXPECT_TRUE(t.contains(u("1 | Kredit A | Banka Jedan (B1) | maj (2. deo) 2024 | 1.000,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("2 | Kredit A")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 2.000,00")));
    // The code is compared as a plain value: a text with quotes and an "or" in it equals no
    // employee's code, so the list is empty.
    EXPECT_TRUE(EmployeeLoans(firma(), u("0' or '1'='1"), bank).empty());
}

// The same page and button serve two menu items; what is printed depends on the item that opened
// the window, a run's banks or the instalments of the current employee.
TEST_F(Loans, PageFiftyFivePrintsARunsBanksOrAnEmployeesInstalments)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("Pregledkredita1", 4, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("55"));
    const QString t = printed(w, "BitBtn59");
    EXPECT_TRUE(t.contains(u("za isplatu licnih dohodaka za mesec april 2024 (1. deo)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("datum isplate: 01.05.2024")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 1.300,00")));
    auto* e = qobject_cast<ledger::TIzvestaji1F*>(openItem("Pregledkreditapozaposlenima1"));
    ASSERT_NE(e, nullptr);
    // Asks for visibility relative to the window, so the answer is about the grid itself and not
    // about whether the window is on screen.
    EXPECT_TRUE(e->findChild<QWidget*>(QStringLiteral("DBGrid53Zap"))->isVisibleTo(e));
    // The employee is chosen by moving the shared staff dataset; 002 has the single instalment of
    // 500.25, which is therefore also the total.
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    const QString z = printed(e, "BitBtn59");
    EXPECT_TRUE(z.contains(u("Ime i prezime zaposlenog: | Bora Boric"))) << z.toStdString();
    EXPECT_TRUE(z.contains(u("Ukupno: | 500,25")));
}

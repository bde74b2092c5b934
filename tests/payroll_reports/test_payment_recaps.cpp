// The recapitulations that go with the payments of a run: net pay by payment
// method, the net-pay specification, the tax for payment by municipality and
// unpaid leave; the part rule of a month paid in two parts, runs stored
// without the budget/own split, and the pages with the payer-account dialog.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include "payments/windows/BiranjeF.h"
#include "payroll_reports/PaymentRecaps.h"
#include "payroll_reports/Recap.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/ui/Grid.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Currency;

QString u(const char* s) { return QString::fromUtf8(s); }
QString money(Currency c) { return core::formatMoney(c); }
// Currency carries four decimals while the payment lines are held to two, so expected values are
// rounded the same way before an exact comparison. The -2 means two places after the decimal
// point.
Currency cents(double v) { return core::RoundTo(Currency::fromDouble(v), -2); }

// Three employees of April on two banks and the cash desk, in two
// municipalities and two work units: 001 Ana (unit 001, Prva banka, Sever),
// 002 Bora (unit 002, Druga banka with a "Partija", Jug), 003 Vesna (unit 002,
// cash, Jug); May in two parts for 001.
class PaymentRecaps : public PayrollReportsTest {
protected:
    // The base class sets up the data first; the statements here then change its rows. The
    // datasets that were already open are refreshed at the end, or the pages would go on showing
    // the earlier values.
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        data().Stalni->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Racun1\") VALUES "
            "('Banke', 2, '002', 'Druga banka', '205-2-22'), ('Opstine', 2, '002', 'Jug', '840-711')"));
        data().Stalni->exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun1\" = '840-700' WHERE \"Sifrarnik\" = 'Opstine' "
                                           "AND \"Sifra\" = '001'"));
        firma().exec(QStringLiteral("UPDATE Zaposleni SET \"Sifra opstine\" = '001' WHERE \"Sifra\" = '001'"));
        firma().exec(QStringLiteral("UPDATE Zaposleni SET \"Sifra opstine\" = '002', \"Sifra banke\" = '002', "
                                    "\"Partija\" = 'P-22' WHERE \"Sifra\" = '002'"));
        // Employee 003 gets no bank at all, which is what makes the cash line. The payment way is
        // bound as a parameter, while the other values stand in the statement itself.
        firma().exec(QStringLiteral("UPDATE Zaposleni SET \"Sifra opstine\" = '002', \"Sifra banke\" = NULL, "
                                    "\"Nacin isplate\" = :n WHERE \"Sifra\" = '003'"),
                     {{QStringLiteral("n"), u("keš na ruke")}});
        for (const char* n : {"Opstina", "Banke"})
            ds(n).refresh();
        // The employees were changed by SQL behind this dataset, so it is read again just like the
        // two lookup lists above.
        stal().refresh();
    }
    // Here st is the number of parts the month is paid in, not the part itself: April is run(4, 1,
    // 1) and the closing part of May is run(5, 2, 2). The budget flag picks between budget and own
    // sources.
    PaymentRun run(int month, int part, int st, bool budget = true)
    {
        PaymentRun r;
        r.year = kYear;
        r.month = month;
        r.part = part;
        r.st = st;
        r.monthName = MonthName(month);
        r.budget = budget;
        return r;
    }
    // The lookups are fixed tables that repeat the names and accounts of the test data, so the
    // computations can be tested without the datasets of the pages.
    static PaymentLookups look()
    {
        const auto named = [](std::initializer_list<std::pair<const char*, const char*>> m) {
            QHash<QString, QString> h;
            for (const auto& [k, v] : m)
                h.insert(u(k), u(v));
            // The table is captured by value, because h ends with this call while the returned
            // function lives on. An unknown code, the empty one included, gives an empty string.
            return [h](const QString& c) { return h.value(c); };
        };
        // The members are filled by position: bank name, bank account, one left empty,
        // municipality name, municipality account and employee name. A change of their order in
        // PaymentLookups would mix them up here without a compile error.
        return {named({{"001", "001 Prva banka"}, {"002", "002 Druga banka"}}),
                named({{"001", "160-1-11"}, {"002", "205-2-22"}}),
                {},
                named({{"001", "Sever"}, {"002", "Jug"}}),
                named({{"001", "840-700"}, {"002", "840-711"}}),
                named({{"001", "Ana Anic"}, {"002", "Bora Boric"}, {"003", "Vesna Vesic"}})};
    }
    // The sum of a column expression over rows.
    double sum(const QString& expr, const QString& where)
    {
        // Both texts go into the statement as they are. The two-argument arg() replaces them in
        // one pass, so a percent sign followed by a digit inside the expression isn't taken for a
        // place marker.
        return firma().scalar(QStringLiteral("select money_sum(%1) from ObraunStal where %2").arg(expr, where)).toDouble();
    }
    // Lines with the same key are added together, and a line without a name is filed under its
    // work unit. This lets one helper serve the forms by bank and by unit.
    static std::map<QString, Currency> byName(const PaymentForm& f)
    {
        std::map<QString, Currency> m;
        for (const PaymentLine& l : f.lines)
            m[l.name.isEmpty() ? l.unitName : l.name] += l.amount;
        return m;
    }
    // "Ispis" of a page with the dialog answered with the two accounts (or cancelled).
    QString printWithAccounts(ledger::TIzvestaji1F* w, const char* button, bool accept = true)
    {
        // The printed text arrives as a recorded question, so the count before the click tells
        // later whether a report came out at all.
        const int before = int(ask().asked().size());
        // The click blocks while the dialog is open, so the answer is given by the second
        // function, which runs on the open dialog. An ASSERT in there leaves just that function,
        // not the test.
        EXPECT_TRUE(ui::testing::runModal([&] { ui::testing::click(w, QString::fromLatin1(button)); },
                                          [&](QWidget* m) {
                                              auto* d = qobject_cast<TBiranjeF*>(m);
                                              ASSERT_NE(d, nullptr);
                                              // For these payments the dialog is rearranged: the
                                              // first field takes the budget account, the second
                                              // field appears for own sources, and the control
                                              // number is not demanded.
                                              EXPECT_EQ(d->Label1->text(), u("Budzet:"));
                                              EXPECT_TRUE(d->Edit10->isVisible());
                                              EXPECT_FALSE(d->GroupBox1->isVisible());
                                              EXPECT_FALSE(d->RequireControlNumber);
                                              // The two accounts differ in their last letter, so
                                              // the printed text shows which source the report
                                              // took its account from.
                                              d->Edit1->setText(u("840-B"));
                                              d->Edit10->setText(u("840-S"));
                                              (accept ? d->BitBtn1 : d->BitBtn2)->click();
                                          }));
        // The main window keeps one dialog for its users, so the changed label, the second field
        // and the control number rule must be back after closing, whether it was accepted or
        // cancelled.
        TBiranjeF& d = MainWindowDialog<TBiranjeF>(main());
        EXPECT_EQ(d.Label1->text(), u("Žiro racun isplatioca:"));
        // isHidden is used because the dialog is closed by now: isVisible would be false for the
        // field even if it had been left switched on.
        EXPECT_TRUE(d.Edit10->isHidden());
        EXPECT_TRUE(d.RequireControlNumber);
        // Exactly one new question means that the report was printed. After a cancel the count
        // stays the same and the result is empty.
        return int(ask().asked().size()) == before + 1 ? ask().asked().last().text : QString();
    }
};

} // namespace

TEST_F(PaymentRecaps, NetPayByPaymentMethodSumsEachBankAndModeAndTheGroupingsAgree)
{
    for (bool budget : {true, false}) {
        const char* x = budget ? "\"Budzet_Neto_cur\"" : "\"Sopst_Neto_cur\"";
        // The expected net is the source's column times "Int1DeoAkontacija", summed over the
        // employee's April row and rounded to two decimals.
        const auto net = [&](const char* code) {
            return cents(sum(QStringLiteral("%1 * \"Int1DeoAkontacija\"").arg(u(x)),
                             QStringLiteral("\"Mesec\" = 4 and \"Sif zaposlenog\" = '%1'").arg(u(code))));
        };
        const PaymentForm whole = NetByPaymentMethod(firma(), run(4, 1, 1, budget), PaymentGrouping::Whole, false, look());
        ASSERT_EQ(whole.lines.size(), 3u) << budget;
        const auto m = byName(whole);
        // The row without a bank comes out under the cash desk's name instead of an empty one.
        EXPECT_EQ(m.at(u("Blagajna")), net("003"));
        EXPECT_EQ(m.at(u("001 Prva banka")), net("001"));
        EXPECT_EQ(m.at(u("002 Druga banka")), net("002"));
        EXPECT_EQ(whole.total(), net("001") + net("002") + net("003"));
        // Whole dinars belong to runs stored without the split; here the amounts keep their two
        // decimals.
        EXPECT_FALSE(whole.wholeDinars);
        // per bank and unit, and per unit: the same money
        const PaymentForm units = NetByPaymentMethod(firma(), run(4, 1, 1, budget), PaymentGrouping::Unit, false, look());
        // Employees 002 and 003 share unit 002, so three payments become two lines and the second
        // holds the sum of both.
        ASSERT_EQ(units.lines.size(), 2u);
        EXPECT_EQ(byName(units).at(u("Skola")), net("002") + net("003"));
        EXPECT_EQ(units.total(), whole.total());
        const PaymentForm both =
            NetByPaymentMethod(firma(), run(4, 1, 1, budget), PaymentGrouping::BankAndUnit, false, look());
        // Those two are paid in different ways, so grouping by bank and unit keeps them apart and
        // gives three lines again.
        ASSERT_EQ(both.lines.size(), 3u);
        // The lines go by unit first: ordered by bank, the cash line of Skola would stand at the
        // top.
        EXPECT_EQ(both.lines[0].unitName, u("Uprava"));
        EXPECT_EQ(both.total(), whole.total());
    }
    // The comparisons above would also hold if everything were zero, so one total has to be
    // positive.
    EXPECT_GT(NetByPaymentMethod(firma(), run(4, 1, 1), PaymentGrouping::Whole, false, look()).total(), Currency());
}

TEST_F(PaymentRecaps, APartOfASplitMonthPaysWhatRemainsAndTheTaxIsThePartsOwn)
{
    const Currency advance = cents(column("001", 5, 1, "Budzet_Neto_cur"));
    // The closing row carries the net of the whole month, the advance included, which is why the
    // second part pays the difference.
    const Currency closing = cents(column("001", 5, 2, "Budzet_Neto_cur"));
    // With a zero advance, the results with and without the subtraction would be the same and the
    // test would prove nothing.
    ASSERT_GT(advance, Currency());
    // part 1: the advance row once; part 2: the closing row's month less the advance
    EXPECT_EQ(NetByPaymentMethod(firma(), run(5, 1, 2), PaymentGrouping::Whole, false, look()).total(), advance);
    const PaymentForm second = NetByPaymentMethod(firma(), run(5, 2, 2), PaymentGrouping::Whole, false, look());
    // Both May rows belong to one employee at one bank, so they must end in a single line.
    ASSERT_EQ(second.lines.size(), 1u);
    EXPECT_EQ(second.total(), closing - advance);
    // the specification lists the employee once with the rest
    const PaymentForm spec = NetSpecification(firma(), run(5, 2, 2), u("001"), u("preko tekuceg racuna"), std::nullopt,
                                              false, look());
    ASSERT_EQ(spec.lines.size(), 1u);
    EXPECT_EQ(spec.lines[0].name, u("Ana Anic"));
    EXPECT_EQ(spec.lines[0].account, u("160-0000000001"));
    EXPECT_EQ(spec.lines[0].amount, closing - advance);
    // an employee with only the first part's row is owed back its advance
    firma().exec(QStringLiteral("DELETE FROM ObraunStal WHERE \"Mesec\" = 5 AND \"Deo\" = 2"));
    // With no closing row the month counts as zero, so 0 less the advance gives a negative amount
    // instead of dropping the employee.
    EXPECT_EQ(NetSpecification(firma(), run(5, 2, 2), u("001"), u("preko tekuceg racuna"), std::nullopt, false, look())
                  .total(),
              Currency() - advance);
    // the tax of part 1 is the part's own, never less the other part
    const PaymentForm tax = TaxByMunicipality(firma(), run(5, 1, 2), PaymentGrouping::Whole, false, look());
    ASSERT_EQ(tax.lines.size(), 1u);
    EXPECT_EQ(tax.lines[0].name, u("Sever"));
    EXPECT_EQ(tax.lines[0].account, u("840-700"));
    // The tax comes straight from the part's own column; the subtraction used for net pay has no
    // place here.
    EXPECT_EQ(tax.total(), cents(column("001", 5, 1, "Budzet_Porez_cur")));
}

TEST_F(PaymentRecaps, TheSpecificationListsTheBanksEmployeesWithTheirPartijaOrAccount)
{
    // A missing unit means the whole firm: two banks and the cash desk give three pairs of bank
    // and payment way.
    const std::vector<BankMode> pairs = BankModes(firma(), std::nullopt);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].bank, QString());   // cash has no bank
    // Unit 002 has one employee paid through a bank and one in cash, so two pairs remain.
    EXPECT_EQ(BankModes(firma(), u("002")).size(), 2u);
    const PaymentForm bora = NetSpecification(firma(), run(4, 1, 1, false), u("002"), u("preko tekuceg racuna"),
                                              std::nullopt, false, look());
    ASSERT_EQ(bora.lines.size(), 1u);
    EXPECT_EQ(bora.bankName, u("002 Druga banka"));
    EXPECT_EQ(bora.bankAccount, u("205-2-22"));
    // A recorded "Partija" takes the place of the current account; employee 001 has none and was
    // listed with the account in the test before.
    EXPECT_EQ(bora.lines[0].account, u("P-22"));
    EXPECT_EQ(bora.lines[0].amount, cents(column("002", 4, 1, "Sopst_Neto_cur")));
    // Cash is asked for with an empty bank code and its payment way, here narrowed to unit 002.
    const PaymentForm cash = NetSpecification(firma(), run(4, 1, 1), QString(), u("keš na ruke"), u("002"), false, look());
    EXPECT_EQ(cash.bankName, u("Blagajna"));
    ASSERT_EQ(cash.lines.size(), 1u);
    EXPECT_EQ(cash.lines[0].name, u("Vesna Vesic"));
    EXPECT_TRUE(NetSpecification(firma(), run(4, 1, 1), QString(), u("keš na ruke"), u("001"), false, look()).lines.empty());
}

TEST_F(PaymentRecaps, RunsWithoutTheSplitTakeTheOwnShareFromThePercentageAndLoseNoRow)
{
    // A zero sum of "8B" marks a run as stored without the split. The next line makes sure that
    // the April rows really read that way before the older calculation is tested.
    firma().exec(QStringLiteral("UPDATE ObraunStal SET \"8B\" = 0 WHERE \"Mesec\" = 4"));
    ASSERT_TRUE(BudgetSplitSum(firma(), kYear, 4, 1).isZero());
    // Without stored shares the expected pay is column 25 less column 261 and "Sin", which the two
    // sources then have to divide between them.
    const auto paid = [&](const char* code) {
        return cents(sum(u("\"25\" - \"261\" - \"Sin\""), QStringLiteral("\"Mesec\" = 4 and \"Sif zaposlenog\" = '%1'")
                                                             .arg(u(code))));
    };
    // no percentage: all from the budget, two decimals
    PaymentForm f = NetByPaymentMethod(firma(), run(4, 1, 1), PaymentGrouping::Whole, true, look());
    EXPECT_FALSE(f.wholeDinars);
    EXPECT_EQ(byName(f).at(u("001 Prva banka")), paid("001"));
    // With no percentage the budget pays everything, so own sources must come to exactly zero.
    EXPECT_TRUE(NetByPaymentMethod(firma(), run(4, 1, 1, false), PaymentGrouping::Whole, true, look()).total().isZero());
    // a row without a salary with years of service keeps its amount
    firma().exec(QStringLiteral("UPDATE ObraunStal SET \"MinRad22\" = 0, \"7a\" = 25 WHERE \"Mesec\" = 4 AND "
                                "\"Sif zaposlenog\" = '002'"));
    // April now has the percentage on all its rows, while 002 keeps the zero in "MinRad22" from
    // the statement before.
    firma().exec(QStringLiteral("UPDATE ObraunStal SET \"7a\" = 25 WHERE \"Mesec\" = 4"));
    f = NetByPaymentMethod(firma(), run(4, 1, 1), PaymentGrouping::Whole, true, look());
    const PaymentForm own = NetByPaymentMethod(firma(), run(4, 1, 1, false), PaymentGrouping::Whole, true, look());
    EXPECT_TRUE(f.wholeDinars);
    ASSERT_EQ(f.lines.size(), 3u);
    ASSERT_EQ(own.lines.size(), 3u);
    // each bank's budget and own parts make its pay to the dinar (each printed whole)
    const char* const codes[] = {"003", "001", "002"};   // Blagajna, Prva banka, Druga banka
    for (std::size_t i = 0; i < 3; ++i) {
        // An amount equal to its own rounding to zero decimals is a whole number of dinars.
        EXPECT_EQ(f.lines[i].amount, core::RoundHalfUp(f.lines[i].amount, 0));
        // The two shares are rounded separately, each by up to half a dinar, so together they may
        // miss the exact pay by up to 1.
        EXPECT_NEAR((f.lines[i].amount + own.lines[i].amount - paid(codes[i])).toDouble(), 0, 1.0) << i;
    }
    // This is the line of 002, the row with a zero "MinRad22": its own share must not vanish.
    EXPECT_NE(own.lines[2].amount, Currency());
    // the layout prints whole amounts with ",00" and the total of the lines as printed
    const QString text = report::layOut(*NetRecapLayout(f, {})->report).text();
    // The total is formatted without decimals and ",00" is added as text, so the check fails if
    // the layout prints any fractions.
    EXPECT_TRUE(text.contains(core::formatNumber(u("#,##0"), f.total()) + u(",00"))) << text.toStdString();
    // legacy tax: the budget and own shares add up to the tax of the rows
    const PaymentForm taxB = TaxByMunicipality(firma(), run(4, 1, 1), PaymentGrouping::Whole, true, look());
    const PaymentForm taxS = TaxByMunicipality(firma(), run(4, 1, 1, false), PaymentGrouping::Whole, true, look());
    EXPECT_TRUE(taxB.wholeDinars);
    // Two municipalities in two sources make four rounded amounts. At half a dinar each they can
    // drift from the exact tax by 2 at most.
    EXPECT_NEAR((taxB.total() + taxS.total()).toDouble(), sum(u("\"23\""), u("\"Mesec\" = 4")), 2.0);
}

TEST_F(PaymentRecaps, UnpaidLeaveCoversTheMonthOfOneRunAndThePartOfASplitMonth)
{
    // The statement has no condition, so the rows of April and of both parts of May get the same
    // figures, and the sums below simply count the rows.
    firma().exec(QStringLiteral("UPDATE ObraunStal SET \"131_Zdrav\" = 103, \"131_Osnovica\" = 1000"));
    const UnpaidLeaveRecap april = ComputeUnpaidLeave(firma(), run(4, 1, 1));
    // April has three rows: 3 x 103 = 309 for the contribution and 3 x 1000 = 3000 for the base.
    EXPECT_EQ(april.contribution, Currency::fromDouble(309));
    EXPECT_EQ(april.base, Currency::fromDouble(3000));
    // May has two such rows, but part 2 takes its own alone: 103 and not 206.
    EXPECT_EQ(ComputeUnpaidLeave(firma(), run(5, 2, 2)).contribution, Currency::fromDouble(103));
    const QString text = report::layOut(*UnpaidLeaveLayout(april, {})->report).text();
    for (const char* s : {"Rekapitulacija neplaćenog odsustva sa zdravstvenim osiguranjem",
                          "za mesec april (deo 1.) 2024 godine", "Osnovica:", "3.000,00", "309,00"})
        EXPECT_TRUE(text.contains(u(s))) << s << "\n" << text.toStdString();
}

TEST_F(PaymentRecaps, ThePagesAskThePayersAccountsAndPutTheDialogBack)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("Rekapitulacijazaradaponacinuisplate1", 4, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Rekapitulacija zarada po nacinu isplate"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("45"));
    // The cancelled round comes first, so it also shows that the dialog can be opened again
    // afterwards with its settings in order.
    EXPECT_TRUE(printWithAccounts(w, "BitBtn48", false).isEmpty());   // cancelled: no report
    const QString t = printWithAccounts(w, "BitBtn48");
    // The form is computed directly with the same run, so the printed total is compared with the
    // calculation and not with a fixed number.
    const PaymentForm f = NetByPaymentMethod(firma(), run(4, 1, 1), PaymentGrouping::Whole, false, look());
    for (const QString& s : {u("Rekapitulacija zarada po nacinu isplate (iz budzetskih izvora)"), u("Racun: 840-B"),
                             u("za mesec april (deo 1.) 2024 godine"), u("Nacin isplate: | Broj racuna: | Isnos:"),
                             u("Blagajna"), u("001 Prva banka | 160-1-11"), u("Ukupno: | ") + money(f.total()),
                             u("Podnozje izvestaja")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    // by work units, own sources
    openRun("Rekapitulacijazaradaponacinuisplatesopstveniizvori1", 4, 1);
    // Index 2 of the box groups by work unit, which is why a unit name is looked for in the text
    // below.
    w->findChild<QComboBox*>(QStringLiteral("ComboBox18"))->setCurrentIndex(2);
    const QString units = printWithAccounts(w, "BitBtn48");
    EXPECT_TRUE(units.contains(u("(iz sopstvenih izvora)")) && units.contains(u("Racun: 840-S")));
    EXPECT_TRUE(units.contains(u("Skola"))) << units.toStdString();

    // page 46: the chosen bank's employees
    auto* s = openRun("SpecifikacijaisplateNETOzarada1", 4, 1);
    ASSERT_EQ(s, w);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("46"));
    const QList<QStringList> banks = ui::testing::gridRows(w, QStringLiteral("DBGrid35"));
    EXPECT_TRUE(banks.contains(QStringList{u("Blagajna")})) << banks.size();
    // The specification is printed for the bank the chooser stands on, so the record has to be
    // found before the click.
    ASSERT_TRUE(ds("novrekap2p").locate(QStringLiteral("Sifra banke"), QStringLiteral("002")));
    const QString spec = printWithAccounts(w, "BitBtn49");
    for (const char* x : {"Specifikacija isplate NETO zarada (iz budzetskih izvora)", "za banku: 002 Druga banka",
                          "broj žiro-racuna: 205-2-22", "1 | Bora Boric | P-22", "Ovlašceno lice"})
        EXPECT_TRUE(spec.contains(u(x))) << x << "\n" << spec.toStdString();
    EXPECT_FALSE(spec.contains(u("Ana Anic")));

    // page 30, by work units: the unit's banks only, "SEKTOR:" in the period
    auto* byUnit = qobject_cast<ledger::TIzvestaji1F*>(openItem("SpecifikacijaisplateNETOzarada2"));
    ASSERT_EQ(byUnit, w);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("30"));
    // Moving to another unit narrows the chooser of banks at once: unit 001 has one pair and unit
    // 002 has two.
    ASSERT_TRUE(ds("RadJed").locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    EXPECT_EQ(ds("novrekap2p").recordCount(), 1);
    ASSERT_TRUE(ds("RadJed").locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    EXPECT_EQ(ds("novrekap2p").recordCount(), 2);
    ASSERT_TRUE(ds("novrekap2p").locate(QStringLiteral("Sifra banke"), QStringLiteral("002")));
    const QString sector = printWithAccounts(w, "BitBtn31");
    EXPECT_TRUE(sector.contains(u("za mesec april (deo 1.) 2024 godine,       SEKTOR: Skola"))) << sector.toStdString();
    EXPECT_TRUE(sector.contains(u("Bora Boric")));
    w->close();   // the report window puts back the unrestricted chooser
    // Pending events are handled first, so that the closing is finished before the records are
    // counted. The count of 3 is again that of the whole firm.
    ui::testing::processEvents();
    EXPECT_EQ(ds("novrekap2p").recordCount(), 3);

    // page 47: tax by municipality; unpaid leave without the dialog
    auto* tax = openRun("Rekapitulacijaporezazauplatu1", 4, 1);
    ASSERT_NE(tax, nullptr);
    const QString taxText = printWithAccounts(tax, "BitBtn50");
    for (const char* x : {"Rekapitulacija poreza za uplatu (iz budzetskih izvora)", "Porez na dohodak gradjana:",
                          "Sever | 840-700", "Jug | 840-711"})
        EXPECT_TRUE(taxText.contains(u(x))) << x << "\n" << taxText.toStdString();
    auto* unpaid = openRun("Rekapitulacijaneplacenogodsustvasazdravsvenimosiguranjem1", 4, 1);
    ASSERT_NE(unpaid, nullptr);
    // This report shares its button with the tax page but asks for no accounts, so the plain
    // printed() is enough.
    EXPECT_TRUE(printed(unpaid, "BitBtn50").contains(u("Doprinosi na teret zaposlenih:")));

    // the contributions for payment print the account last entered
    auto* c = openRun("Rekapitulacijadoprinosazauplatusopstveniizvori1", 4, 1);
    ASSERT_NE(c, nullptr);
    // The account 840-S was typed in the dialog during the earlier prints and is kept, so this
    // check depends on those steps having run first.
    EXPECT_TRUE(printed(c, "BitBtn42").contains(u("Racun: 840-S")));
}

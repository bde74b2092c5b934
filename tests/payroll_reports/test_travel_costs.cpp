// The travel-cost recapitulations: a run's own lines with totals of the
// amounts as printed, the year's PPP-1 schedule, the PP OPJ-1 row of each
// kind, and page 51 opened by the commands of the travel-cost menus.
#include <QLineEdit>
#include "payroll_reports/TravelCosts.h"
#include "payroll_reports/windows/TravelCostPage.h"
#include "platform/report/Report.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Currency;

// Decodes the literal as UTF-8, so that letters such as the š in "Troškovi" compare equal to what
// the reports print.
QString u(const char* s) { return QString::fromUtf8(s); }

class TravelCosts : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the inserts below write through data() and firma().
        // The data sets are refreshed last, once all the rows are in.
        PayrollReportsTest::SetUp();
        run("posao", 1, QDate(kYear, 4, 10), 4);
        run("posao", 2, QDate(kYear, 5, 10), 5);
        run("ishrana", 1, QDate(kYear, 4, 12), 4);
        // run 1 of commuting: 001 and 002 with the same days and amounts, 003 in run 2 only
        line("001", "posao", 1, 3300, 330, 2970, 3500, 500);
        // The third decimal makes a sum of raw amounts differ from a sum of printed ones. The last
        // two values give this employee's income in the schedule: 1200 - 100.5 = 1.099,50.
        line("002", "posao", 1, 1000.005, 330, 2970, 1200, 100.5);
        // Employee 003 is paid in run 2 only, so run 1 must list two lines while the schedule of
        // the year lists three.
        line("003", "posao", 2, 700, 70, 630, 700, 0);
        line("001", "ishrana", 1, 400, 40, 360, 400, 0);
        // The tests meet these constants again: 3000 is the commuting limit, 1500 the lodging rate
        // for a day, 20 the car rate for a kilometre, and 10 the tax rate that turns 3.400,00 into
        // 340,00.
        firma().exec(QStringLiteral(
            "insert into Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Sifra Gla\", \"Zaposljavanje\", \"Bene PIO 2\", "
            "\"Bene PIO 3\", \"PIO\") values ('Konstante', 'Troskovi', 900, 10, 3000, 1500, 20)"));
        // A data set that is already open is read again to take in the rows inserted above; a
        // closed one is left closed.
        for (const char* n : {"KonstTroskovi", "NakanadaGlPosao", "NakanadeGlIshrana"})
            if (ds(n).active())
                ds(n).refresh();
    }
    // Inserts the head of a run. Kind and number identify it together: commuting 1 and meals 1 are
    // two runs with their own dates.
    void run(const char* kind, int number, const QDate& date, int month)
    {
        data().Godina->exec(QStringLiteral("insert into NakandeGl (\"VrstaNaknade\", \"BrojObracuna\", \"Datum\", \"Mesec\") "
                                           "values (:k, :n, :d, :m)"),
                            {{QStringLiteral("k"), u(kind)}, {QStringLiteral("n"), number}, {QStringLiteral("d"), date},
                             {QStringLiteral("m"), month}});
    }
    // Inserts one employee's line of a run; kind and number must be those of a run inserted above.
    // Days, kilometres and the 150 of "Pretispl" are the same on every line, so the expected rows
    // of the return can be worked out from 20, 300 and 150.
    void line(const char* code, const char* kind, int number, double gross, double tax, double net, double untaxed,
              double free)
    {
        data().Godina->exec(
            QStringLiteral("insert into NaknadeStavke (\"Sifrazaposlenog\", \"VrstaNaknade\", \"BrojObracuna\", \"Iznsaporez\", "
                           "\"Obrporez\", \"Iznnak\", \"Ukneopizn\", \"Iznbezporez\", \"Brdana\", \"Brkm\", \"Pretispl\") "
                           "values (:s, :k, :n, :g, :t, :net, :uk, :free, 20, 300, 150)"),
            {{QStringLiteral("s"), u(code)}, {QStringLiteral("k"), u(kind)}, {QStringLiteral("n"), number},
             {QStringLiteral("g"), gross}, {QStringLiteral("t"), tax}, {QStringLiteral("net"), net},
             {QStringLiteral("uk"), untaxed}, {QStringLiteral("free"), free}});
    }
    // The date and month are those of run 1 whatever number is passed, so another number gives a
    // run whose date does not match its row in the table.
    static TravelRun commuting(int number) { return {u("posao"), number, QDate(kYear, 4, 10), 4}; }
};

} // namespace

TEST_F(TravelCosts, ARunsRecapitulationListsItsOwnLinesAndTotalsThemAsPrinted)
{
    const std::vector<TravelRecapLine> lines = ReadTravelRecap(data(), commuting(1));
    ASSERT_EQ(lines.size(), 2u);   // not 003 of run 2
    EXPECT_EQ(lines[0].name, u("Anic Ana"));
    EXPECT_EQ(lines[1].jmbg, u("0101990710002"));
    const auto rep = TravelRecapLayout(lines, FirmHeader{}, u("Rekapitulacija"), commuting(1));
    const QString t = report::layOut(*rep->report).text();
    EXPECT_TRUE(t.contains(u("2. | Boric Bora | 0101990710002 | 1.000,00 | 330,00 | 2.970,00"))) << t.toStdString();
    // 3.300,00 + 1.000,00 as the lines print, not 4.300,01
    EXPECT_TRUE(t.contains(u("Ukupno: | 4.300,00 | 660,00 | 5.940,00"))) << t.toStdString();
    // The number comes from the run passed to the layout, not from the lines.
    EXPECT_TRUE(t.contains(u("Redni broj isplate za mesec: | 1")));
    // a kind or run bound, not spliced
    EXPECT_TRUE(ReadTravelRecap(data(), {u("posao' or '1'='1"), 1, {}, 4}).empty());
}

TEST_F(TravelCosts, TheScheduleSumsTheTaxableIncomeOfEveryRunOfTheYear)
{
    const std::vector<TravelPppLine> lines = ReadTravelPpp(data());
    ASSERT_EQ(lines.size(), 3u);
    // The schedule puts the given name first, the recapitulation above the surname.
    EXPECT_EQ(lines[0].name, u("Ana Anic"));
    // Income is the untaxed amount less the tax-free part, added up over the employee's runs: 3500
    // - 500 for commuting and 400 - 0 for meals.
    EXPECT_EQ(lines[0].income, Currency::fromUnits(3000 + 400));   // both kinds
    EXPECT_EQ(lines[1].income, Currency::fromDouble(1099.5));
    // The layout works out the tax from the rate it is given: 10 percent of 3.400,00 is 340,00,
    // and of 1.099,50 it is 109,95.
    const auto rep = TravelPppLayout(lines, FirmHeader{}, kYear, ReadTravelConstants(data()).taxRate);
    const QString t = report::layOut(*rep->report).text();
    EXPECT_TRUE(t.contains(u("fizickim licima za    2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("1. | Ana Anic | 0101990710001 | Glavna 1 | 3.400,00 | 340,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("| 1.099,50 | 109,95")));
}

TEST_F(TravelCosts, EachKindFillsItsRowOfTheReturnBelowOrAboveTheLimit)
{
    const TravelConstants k = ReadTravelConstants(data());
    EXPECT_EQ(k.commuteLimit, 3000);
    const std::optional<TravelOpjGroup> g = ReadTravelOpj(data(), commuting(1));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->employees, 2);   // both lines pay the same
    // The amount of one line, not the 5.940,00 that the two lines add up to.
    EXPECT_EQ(g->paid, Currency::fromUnits(2970));
    struct Case { const char* kind; double paid; int row; const char* cols[8]; };
    const Case cases[] = {
        // commuting below the limit of 3,000: nothing above it
        {"posao", 2970, 1, {"2", "3000,00", "150,00", "2.970,00", "3.120,00", "0,00", "0,00", "330,00"}},
        {"posao", 3500, 1, {"2", "3000,00", "150,00", "3.500,00", "3.650,00", "500,00", "830,00", "330,00"}},
        // lodging: 20 days x 1,500; the car: 300 km x 20
        {"smestaj", 31000, 3, {"0", "30000,00", "0,00", "31.000,00", "31.150,00", "1.000,00", "31.330,00", "330,00"}},
        {"automobil", 5000, 7, {"0", "6000,00", "0,00", "5.000,00", "5.150,00", "0,00", "0,00", "330,00"}},
    };
    for (const Case& c : cases) {
        // Only the amount paid and the tax are replaced. The copy keeps the 2 employees, 20 days,
        // 300 kilometres and the 150 of the seeded run; the count of 2 is shown in the commuting
        // row alone.
        TravelOpjGroup x = *g;
        x.paid = Currency::fromDouble(c.paid);
        x.tax = Currency::fromUnits(330);
        const std::optional<TravelOpjRow> r = ComputeTravelOpj(u(c.kind), x, k);
        ASSERT_TRUE(r) << c.kind;
        EXPECT_EQ(r->row, c.row) << c.kind;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(r->columns[i], u(c.cols[i])) << c.kind << " " << c.paid << " column " << i + 3;
    }
    // Meals have no row on this return, so the result is empty rather than a row of zeros.
    EXPECT_FALSE(ComputeTravelOpj(u("ishrana"), *g, k));
    const auto rep = TravelOpjLayout(FirmHeader{}, ComputeTravelOpj(u("posao"), *g, k), u("Za obracun br: 1 datum: 2024"));
    const QString t = report::layOut(*rep->report).text();
    EXPECT_TRUE(t.contains(u("1. | Troškovi prevoza za dolazak i odlazak sa rada | 2 | 3000,00 | 150,00 | 2.970,00 | 3.120,00 | 0,00 | 0,00 | 330,00")))
        << t.toStdString();
    // A row that the computed kind does not fill is still printed, with zeros.
    EXPECT_TRUE(t.contains(u("7. | Ostala primanja | 0 | 0,00")));
}

TEST_F(TravelCosts, TheMenusCommandsOpenPageFiftyOneAndPrintForTheirKind)
{
    main().resize(1200, 800);
    main().show();
    const TravelCommands posao = TravelCostCommands(u("posao"));
    ASSERT_TRUE(main().RunCommand(posao.recap));
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("51"));
    EXPECT_EQ(w->windowTitle(), u("Rekapitulacija troskova prevoza"));
    // The heading field starts with the window's caption, and its text becomes the heading of the
    // print.
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Edit71"))->text(), u("Rekapitulacija troskova prevoza"));
    QString t = printed(w, "BitBtn55");
    EXPECT_TRUE(t.contains(u("Rekapitulacija troskova prevoza za mesec: april 2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Ukupno: | 4.300,00")));

    ASSERT_TRUE(main().RunCommand(TravelCostCommands(u("ishrana")).recap));
    auto* m = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(m, nullptr);
    // The edited text must reach the print. Meals are headed by the day of the run, commuting
    // above by its month.
    m->findChild<QLineEdit*>(QStringLiteral("Edit71"))->setText(u("Ishrana "));
    t = printed(m, "BitBtn55");
    EXPECT_TRUE(t.contains(u("Ishrana na dan: 12.04.2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Ukupno: | 400,00")));

    ASSERT_TRUE(main().RunCommand(posao.ppp1));
    auto* s = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(s, nullptr);
    // The schedule covers the whole year, so there is no run to choose and no heading to edit:
    // both controls are hidden.
    EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("DBGrid47"))->isVisibleTo(s));
    EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("Edit71"))->isVisibleTo(s));
    t = printed(s, "BitBtn55");
    EXPECT_TRUE(t.contains(u("| 3.400,00 | 340,00"))) << t.toStdString();

    ASSERT_TRUE(main().RunCommand(TravelCostCommands(u("automobil")).opj1));
    auto* o = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->findChild<QWidget*>(QStringLiteral("DBGrid47"))->isVisibleTo(o));
    EXPECT_TRUE(printed(o, "BitBtn55").isEmpty());   // no car runs: nothing to print
    ASSERT_TRUE(main().RunCommand(posao.opj1));
    // The open window is taken over for another kind, so it has to drop the car's empty selection;
    // the print below must show commuting.
    EXPECT_EQ(main().ActiveChild(), o);   // one window of the caption
    t = printed(o, "BitBtn55");
    EXPECT_TRUE(t.contains(u("Za obracun br: 1 datum: 2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("| 2 | 3000,00 | 150,00 | 2.970,00")));
}

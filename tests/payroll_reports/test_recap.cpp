// The recapitulation of salaries and of contributions for payment: the
// statements against the rows the OZ sheets print, the part rules of a month
// paid in two parts, work units, and the pages that print them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include "payroll_reports/ObrOZ.h"
#include "payroll_reports/Recap.h"
#include "platform/core/Locale.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;
using core::Num;

// Tests two reports built from the same payroll rows: the recapitulation of salaries and the
// contributions for payment. Expected amounts come either from the sheets of form OZ or from
// direct sums over ObraunStal, formatted the same way as the printed cells. Much of the work is in
// which rows a line takes: a second part subtracts the advance from earnings but not from taxes,
// and a work unit leaves out people who are no longer permanent staff. The last test opens the
// pages one after another, so choices made on one print can carry over to the next.
QString u(const char* s) { return QString::fromUtf8(s); }
// Going through Currency gives a sum the same rounding and text as a printed cell, so the
// comparisons can be made on strings.
QString money(double v) { return core::formatMoney(core::Currency::fromDouble(v)); }

class Recap : public PayrollReportsTest {
protected:
    // st is 1 for a month paid in one run and 2 for a month in two parts, as in the calls for
    // April and May.
    RecapForm recap(int month, int part, int st, bool both = false, std::optional<QString> unit = std::nullopt)
    {
        RecapRun r;
        r.year = kYear;
        r.month = month;
        r.part = part;
        r.st = st;
        r.monthName = MonthName(month);
        r.bothParts = both;
        r.unit = std::move(unit);
        // The name is filled in only with a unit; without one the form prints its own label for
        // the whole institution.
        r.unitName = r.unit ? u("Skola") : QString();
        r.title = u("Rekapitulacija zarada");
        return ComputeRecap(firma(), r);
    }
    // The line with the caption (the n-th of that caption).
    static const RecapLine& lineOf(const RecapForm& f, const char* caption, int n = 0)
    {
        for (const RecapLine& l : f.lines)
            if (l.caption == u(caption) && n-- == 0)
                return l;
        static const RecapLine none;
        ADD_FAILURE() << "no line " << caption;
        return none;
    }
    // Cell 4 is the total column; cells 1 and 3 hold the budget and own-source parts that add up
    // to it.
    static QString total(const RecapForm& f, const char* caption, int n = 0) { return lineOf(f, caption, n).cells[4]; }
    // The sum over the rows where `where` holds of a column expression.
    double sum(const char* expr, const char* where)
    {
        // The expression is spliced in as it stands, so column names need their quotes, and sums
        // or differences of columns can be passed.
        return firma()
            .scalar(QStringLiteral("select money_sum(%1) from ObraunStal where %2")
                        .arg(QString::fromLatin1(expr), QString::fromLatin1(where)))
            .toDouble();
    }
    ContributionForm contributions(int month, int part, bool budget, bool byUnits)
    {
        ContributionRun r;
        r.year = kYear;
        r.month = month;
        r.part = part;
        r.monthName = MonthName(month);
        r.budget = budget;
        r.byUnits = byUnits;
        r.title = u("Rekapitulacija doprinosa za uplatu");
        // Unit 002 gets a name and any other code is returned unchanged as its own name.
        return ComputeContributions(firma(), r, [](const QString& c) { return c == u("002") ? u("Skola") : c; });
    }
};

} // namespace

TEST_F(Recap, AMonthInOneRunAddsUpTheOzSheetsOfTheMonth)
{
    // what form OZ prints for each employee of April, summed
    const QList<EmployeeFields> staff = ReadEmployeeList(stal());
    const QList<Sheet> sheets = ReadMonthSheets(firma(), staff, kYear, 4, 1);
    ASSERT_EQ(sheets.size(), 3);
    // Adds the given columns over the three sheets as Currency and formats once at the end, so no
    // rounding of printed figures enters the expected value.
    const auto oz = [&sheets](std::initializer_list<const char*> cols) {
        core::Currency t;
        for (const Sheet& s : sheets)
            for (const char* c : cols)
                t += s.money(QString::fromLatin1(c));
        return core::formatMoney(t);
    };
    const RecapForm f = recap(4, 1, 1);
    EXPECT_EQ(f.period, u("za mesec april (deo 1.) 2024 godine"));
    EXPECT_EQ(f.unitLabel, u("za sve radne jedinice"));
    const struct {
        const char* caption;
        int n;
        std::initializer_list<const char*> cols;
    } cases[] = {
        {"Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada", 0, {"8B", "8SO"}},
        {"Dodatak za vreme provedeno na radu - \"minuli rad\" ", 0, {"12B", "12SO"}},
        {"Bruto zarada", 0, {"OsnovicaDoprinosi"}},
        {"Osnovica na koju je placen porez", 0, {"OsnovicaPorez"}},
        {"Porez", 0, {"23"}},
        {"Za PIO", 0, {"PIO"}},
        {"Za zdravstvo", 0, {"Zdrav"}},
        {"Za zapošljavanje", 0, {"Zapo"}},
        {"Sindikat", 0, {"Sin"}},
        {"Za isplatu:", 0, {"27"}},
        {"Za PIO", 1, {"DblPIO_BPosl", "DblPIO_SPosl"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(total(f, c.caption, c.n), oz(c.cols)) << c.caption;
    // each line's total is its budget and own parts
    for (const RecapLine& l : f.lines) {
        // A line with one blank part has nothing to add up and is skipped. The rest are read back
        // from their printed text.
        if (l.cells[1].isEmpty() || l.cells[3].isEmpty())
            continue;
        const auto n = [](const QString& s) { return core::parseNumber(s).value_or(0); };
        EXPECT_EQ(money(n(l.cells[1]) + n(l.cells[3])), l.cells[4]) << l.caption.toStdString();
    }
    // one run: nothing earlier in the month, the part-tagged lines from the same rows
    EXPECT_EQ(total(f, "Obracunska bruto zarada"), oz({"8B", "8SO", "9B", "9SO", "10B", "10SO", "11B", "11SO", "12B",
                                                        "12SO", "14B", "14SO", "15B", "15SO", "17B", "17SO", "18B",
                                                        "18SO", "19B", "19SO", "20B", "20SO", "10aB", "10aSO",
                                                        "StaresinstvoB", "StaresinstvoSO", "PrekoNormeB",
                                                        "PrekoNormeSO", "152B", "152SO"}));
}

TEST_F(Recap, PartTwoTakesTheEarningsOfTheMonthLessTheAdvanceAndItsOwnTaxes)
{
    const char* const adv = "\"Mesec\" = 5 and \"Deo\" = 1";
    const char* const second = "\"Mesec\" = 5 and \"Deo\" = 2";
    const RecapForm p2 = recap(5, 2, 2);
    const char* const basic = "Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada";
    // The part-2 rows carry the earnings of the whole month, so the line is those rows less the
    // advance. The taxes below are taken from the part-2 rows with nothing subtracted.
    EXPECT_EQ(total(p2, basic), money(sum("\"8B\" + \"8SO\"", second) - sum("\"8B\" + \"8SO\"", adv)));
    EXPECT_EQ(total(p2, "Porez"), money(sum("\"23\"", second)));
    EXPECT_EQ(total(p2, "Bruto zarada"), money(sum("\"OsnovicaDoprinosi\"", second)));
    // the net of part 2 is its own base less its own taxes and contributions
    EXPECT_EQ(total(p2, "Zarada umanjena za porez i doprinose:"),
              money(sum("\"OsnovicaDoprinosi\" - \"23\" - \"PIO\" - \"Zdrav\" - \"Zapo\"", second)));
    // the advance alone: its own rows, nothing earlier switches
    const RecapForm p1 = recap(5, 1, 2);
    // This and the part-2 figure above add up to the month: advance + (second - advance) = second,
    // which is what the run over both parts must show.
    EXPECT_EQ(total(p1, basic), money(sum("\"8B\" + \"8SO\"", adv)));
    EXPECT_EQ(total(p1, "Porez"), money(sum("\"23\"", adv)));
    // both parts: taxes of both, earnings of the part-2 rows
    const RecapForm both = recap(5, 2, 2, true);
    // With both parts chosen the part number goes and a dot follows the month name.
    EXPECT_EQ(both.period, u("za mesec maj. 2024 godine"));
    EXPECT_EQ(total(both, "Porez"), money(sum("\"23\"", "\"Mesec\" = 5")));
    // Adding the advance rows here would count them twice, since the part-2 rows already include
    // those earnings.
    EXPECT_EQ(total(both, basic), money(sum("\"8B\" + \"8SO\"", second)));
    // both parts of a month paid in one run: the correction line prints nothing
    const RecapForm april = recap(4, 1, 1, true);
    // The five cells must be blank, not 0,00, so the whole array is compared with an empty one.
    EXPECT_EQ(lineOf(april, "Korektivni faktor").cells, (std::array<QString, 5>{}));
    EXPECT_EQ(total(april, basic), money(sum("\"8B\" + \"8SO\"", "\"Mesec\" = 4")));
}

TEST_F(Recap, AWorkUnitHoldsItsPermanentStaffAndTheWholeHoldsEveryRow)
{
    // Employee 003 leaves the permanent staff but keeps the April rows. Those rows must drop out
    // of unit 002 and stay in the total of the institution.
    firma().exec(QStringLiteral("update Zaposleni set \"Status\" = 'otisao' where \"Sifra\" = '003'"));
    const RecapForm unit = recap(4, 1, 1, false, u("002"));
    EXPECT_EQ(unit.unitLabel, u("Skola"));
    // Of the two employees of the unit only 002 is left, so the unit's tax is that one person's
    // column.
    EXPECT_EQ(total(unit, "Porez"), money(column("002", 4, 1, "23")));
    const RecapForm all = recap(4, 1, 1);
    EXPECT_EQ(total(all, "Porez"), money(sum("\"23\"", "\"Mesec\" = 4")));
    // a month without rows: empty sums, the calculated lines 0,00
    const RecapForm none = recap(7, 1, 1);
    EXPECT_EQ(total(none, "Porez"), QString());
    EXPECT_EQ(total(none, "Obracunska bruto zarada"), u("0,00"));
    EXPECT_EQ(total(none, "Za isplatu:"), u("0,00"));
}

TEST_F(Recap, ContributionsByWorkUnitAddUpToTheWholeInstitution)
{
    // Unlike the recapitulation, the contributions must still count the rows of 003 by unit, or
    // the sections would fall short of the whole.
    firma().exec(QStringLiteral("update Zaposleni set \"Status\" = 'otisao' where \"Sifra\" = '003'"));
    for (const bool budget : {true, false}) {
        for (const auto& [month, part] : {std::pair{4, 1}, std::pair{5, 1}, std::pair{5, 2}}) {
            const ContributionForm whole = contributions(month, part, budget, false);
            const ContributionForm units = contributions(month, part, budget, true);
            ASSERT_EQ(whole.sections.size(), 1u);
            Num t;
            // Section totals are added as unrounded Num values, so the comparison is exact and no
            // rounding per unit can hide a missing row.
            for (const ContributionSection& s : units.sections)
                t += s.total();
            EXPECT_EQ(t, whole.sections[0].total()) << month << "/" << part;
        }
    }
    const ContributionForm april = contributions(4, 1, true, false);
    EXPECT_EQ(april.title, u("Rekapitulacija doprinosa za uplatu (iz budzetskih izvora)"));
    const ContributionSection& s = april.sections[0];
    EXPECT_EQ(s.pio.toCurrency(), core::Currency::fromDouble(sum("\"PIO_B\"", "\"Mesec\" = 4")));
    EXPECT_EQ(s.pioPosl.toCurrency(), core::Currency::fromDouble(sum("\"DblPIO_BPosl\"", "\"Mesec\" = 4")));
    // The health amount enters twice, once for the employee and once for the employer, whereas PIO
    // and unemployment have an amount of their own for each side.
    EXPECT_EQ(s.total(), s.pio + s.pioPosl + s.zdrav + s.zdrav + s.zapo + s.zapoPosl);
    EXPECT_EQ(contributions(4, 1, true, true).sections.size(), 2u);
    // the layout: the employer's health line prints the employee's amount; totals as printed
    const auto rep = ContributionLayout(april, FirmHeader{}, {u("R3"), u("R4"), u("R5"), u("R6"), u("R7"), u("R8")});
    const QString t = report::layOut(*rep->report).text();
    const QString zdr = core::formatMoney(s.zdrav.toCurrency());
    EXPECT_TRUE(t.contains(u("Doprinosi za zdravstvo | R4 | ") + zdr)) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Doprinosi za zdravstvo | R7 | ") + zdr));
    EXPECT_TRUE(t.contains(u("Sveukupno doprinosi za uplatu: |  | ") + core::formatMoney(s.total().toCurrency())));
}

TEST_F(Recap, PageThirtyNinePrintsTheRecapitulationsAndPageFiftyAWorkUnit)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("Rekapitulacijazarada1", 5, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Rekapitulacija zarada"));
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("CheckBox16"))->isVisibleTo(w));
    // CheckBox10 belongs to the contributions opened from the budget item and must stay hidden for
    // the salaries.
    EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("CheckBox10"))->isVisibleTo(w));
    const QString t = printed(w, "BitBtn42");
    for (const char* s : {"Rekapitulacija zarada", "za mesec maj (deo 2.) 2024 godine", "za sve radne jedinice",
                          "Iz budžeta: | Iz sopst. prihoda: | Ukupno:", "Obracunska bruto zarada",
                          "Ovlašceno lice", "Podnozje izvestaja"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    // The cell after the caption is blank and the budget amount comes next. Employee 001 alone
    // accounts for it in this run.
    EXPECT_TRUE(t.contains(u("Porez |  | ") + money(column("001", 5, 2, "Budzet_Porez_cur"))));
    // the old-rules table: its own rows under the title "(bez umanjenja)"
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox18"))->setChecked(true);
    const QString old = printed(w, "BitBtn42");
    EXPECT_TRUE(old.contains(u("Rekapitulacija zarada (bez umanjenja)"))) << old.toStdString();
    const double oldTax = firma().scalar(QStringLiteral("select money_sum(\"Budzet_Porez_cur\") from ObraunStalPoStarom "
                                                        "where \"Mesec\" = 5 and \"Deo\" = 2")).toDouble();
    // A zero sum prints as a blank cell. The closing separator matters then: without it the
    // expected text would end before the cell and match any amount.
    EXPECT_TRUE(old.contains(u("Porez |  | ") + (oldTax ? money(oldTax) : QString()) + u(" | "))) << oldTax;
    // A tick can outlast the next opener, as CheckBox10 shows further down, so it is removed
    // before the other reports are printed.
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox18"))->setChecked(false);
    // contributions, own sources: the work-unit choice made under the budget opener is kept
    auto* c = openRun("Rekapitulacijadoprinosazauplatu1", 4, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), u("Rekapitulacija doprinosa za uplatu"));
    c->findChild<QCheckBox*>(QStringLiteral("CheckBox10"))->setChecked(true);
    // The result is not kept because the same window is reused: c goes on serving the own-sources
    // report.
    openRun("Rekapitulacijadoprinosazauplatusopstveniizvori1", 4, 1);
    // The box is hidden now but its tick still counts, which the unit heading in the print
    // confirms.
    EXPECT_FALSE(c->findChild<QCheckBox*>(QStringLiteral("CheckBox10"))->isVisibleTo(c));
    const QString own = printed(c, "BitBtn42");
    EXPECT_TRUE(own.contains(u("Rekapitulacija doprinosa za uplatu (iz sopstvenih izvora)"))) << own.toStdString();
    EXPECT_TRUE(own.contains(u("Radna jedinica: Skola")));
    // page 50: the chosen unit's staff
    auto* p50 = openRun("Rekapitulacijazaradaporadnimjedinicama1", 4, 1);
    ASSERT_NE(p50, nullptr);
    EXPECT_EQ(p50->ActivePage(), QStringLiteral("50"));
    // The page takes its unit from the current row of RadJed, so the row must be found before the
    // print button is clicked.
    ASSERT_TRUE(ds("RadJed").locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    const QString unit = printed(p50, "BitBtn54");
    // Unit 002 prints the tax of both its employees, 002 and 003, added together.
    EXPECT_TRUE(unit.contains(u("Porez |  | ") + money(column("002", 4, 1, "Budzet_Porez_cur")
                                                     + column("003", 4, 1, "Budzet_Porez_cur"))))
        << unit.toStdString();
}

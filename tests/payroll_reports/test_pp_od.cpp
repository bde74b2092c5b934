// Form PP OD of a run: its sections, counts and totals, by work unit, and the
// page that prints it.
#include <cmath>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PPOD.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;

// Checks the OD form by computing it for chosen payroll runs and comparing its cells with sums
// read straight from ObraunStal, so the expected figures reach the test by another route than the
// form's own. Cells are found by their AOP code across three pages and compared as text where
// blank or zero matters, and as integers where rows must add up. The runs are April in one part
// and May in two, since the second part has to subtract what the first one paid. The last test
// goes through the window instead and searches the printed text.
QString u(const char* s) { return QString::fromUtf8(s); }

class PpOd : public PayrollReportsTest {
protected:
    OdForm form(int month, int part, int st, std::optional<QString> unit = std::nullopt)
    {
        // The unit name goes in with each call, but the caption shows it only when a unit is set:
        // the whole-firm caption in the first test ends at GODINE.
        return ComputePpOd(firma(), {kYear, month, part, st, std::move(unit)}, MonthName(month), kYear,
                           QStringLiteral("002 Skola"), {});
    }
    // The reference points into the form passed in, so that form must outlive its use. Pages are
    // searched in order and the first match wins.
    static const OdRow& rowOf(const OdForm& f, const char* aop)
    {
        for (const auto* page : {&f.page1, &f.page2, &f.page3})
            for (const OdRow& r : *page)
                if (r.aop == QString::fromLatin1(aop))
                    return r;
        // Static because the function returns a reference. The caller then reads blank cells and
        // the test runs on after the recorded failure.
        static const OdRow none;
        ADD_FAILURE() << "no row " << aop;
        return none;
    }
    // A blank cell converts to 0 here, so this cannot tell blank from a printed zero; compare the
    // text of the row where that matters.
    static qint64 total(const OdForm& f, const char* aop) { return rowOf(f, aop).total.toLongLong(); }
    // The column name gets its quotes here, while the condition is spliced in as written and must
    // bring its own.
    double sumOf(const char* column, const char* where)
    {
        return firma()
            .scalar(QStringLiteral("select money_sum(\"%1\") from ObraunStal where %2")
                        .arg(QString::fromLatin1(column), QString::fromLatin1(where)))
            .toDouble();
    }
};

} // namespace

TEST_F(PpOd, AOnePartMonthCountsEveryoneAndLeavesTheInvalidOutOfTheAmounts)
{
    const OdForm f = form(4, 1, 1);
    EXPECT_EQ(f.caption, u("ZA MESEC april (konačna isplata/deo* 1.) 2024 GODINE"));
    EXPECT_TRUE(f.underline);
    EXPECT_EQ(rowOf(f, "02").total, QStringLiteral("3"));    // the invalid employee counts here
    EXPECT_EQ(rowOf(f, "03").total, QStringLiteral("1"));    // the part-time work place
    // the amounts are those of the two employees who are not invalid
    EXPECT_EQ(rowOf(f, "01").total,
              QString::number(qint64(std::lround(sumOf("OsnovicaDoprinosi", "\"Mesec\" = 4 and \"Sif zaposlenog\" <> '002'")))));
    EXPECT_EQ(rowOf(f, "10").total,
              QString::number(qint64(std::lround(sumOf("Osn", "\"Mesec\" = 4 and \"Sif zaposlenog\" <> '002'")))));
    // every total under its lines is their sum
    EXPECT_EQ(total(f, "12"), total(f, "13") + total(f, "14") + total(f, "15"));
    EXPECT_EQ(total(f, "16"), total(f, "17") + total(f, "18") + total(f, "19"));
    EXPECT_EQ(total(f, "11"), total(f, "12") + total(f, "16"));
    // Without this the three sums above would also hold on a form whose rows are all blank.
    EXPECT_GT(total(f, "13"), 0);
    // no earlier part: section II is zero and section III repeats section I
    EXPECT_EQ(rowOf(f, "22").total, QString());
    EXPECT_EQ(total(f, "23"), 0);
    // Each due row lies 23 above its computed row (11 + 23 = 34, 19 + 23 = 42); with nothing paid
    // earlier the two must be equal.
    for (const auto& [due, computed] : {std::pair{"34", "11"}, {"35", "12"}, {"36", "13"}, {"40", "17"}, {"42", "19"}})
        EXPECT_EQ(total(f, due), total(f, computed)) << due;
    EXPECT_EQ(rowOf(f, "53").total, rowOf(f, "34").total);
    EXPECT_EQ(rowOf(f, "53").lowest, QStringLiteral("0"));   // row 14 prints its zeros
    // Row 44 leaves its zero blank, in contrast to the printed 0 of row 53.
    EXPECT_EQ(rowOf(f, "44").total, QString());
}

TEST_F(PpOd, ByWorkUnitBothCountsAreThoseOfTheUnit)
{
    // Unit 002 holds two of the three employees, 002 who is invalid and 003 who works part time;
    // unit 001 holds the remaining one.
    const OdForm school = form(4, 1, 1, QStringLiteral("002"));
    EXPECT_TRUE(school.caption.endsWith(u(" GODINE   (002 Skola)")));
    EXPECT_EQ(rowOf(school, "02").total, QStringLiteral("2"));
    EXPECT_EQ(rowOf(school, "03").total, QStringLiteral("1"));
    // the office has no part-time employee: row 2.1 never exceeds row 2
    const OdForm office = form(4, 1, 1, QStringLiteral("001"));
    EXPECT_EQ(rowOf(office, "02").total, QStringLiteral("1"));
    // A count of none prints blank, not 0.
    EXPECT_EQ(rowOf(office, "03").total, QString());
    // the amounts of the school are the part-timer's (the invalid employee is left out)
    EXPECT_EQ(rowOf(school, "10").total,
              QString::number(qint64(std::lround(sumOf("Osn", "\"Mesec\" = 4 and \"Sif zaposlenog\" = '003'")))));
}

TEST_F(PpOd, AMonthInTwoPartsUnderlinesTheFinalPartAndSubtractsTheEarlierOne)
{
    const OdForm first = form(5, 1, 2);
    EXPECT_FALSE(first.underline);
    const OdForm second = form(5, 2, 2);
    EXPECT_TRUE(second.underline);
    // section II: the advance's contributions, paid already
    EXPECT_EQ(rowOf(second, "22").total,
              QString::number(qint64(std::lround(sumOf("Osn", "\"Mesec\" = 5 and \"Deo\" = 1")))));
    EXPECT_EQ(total(second, "34"), total(second, "11") - total(second, "23"));
    EXPECT_EQ(total(second, "36"), total(second, "13") - total(second, "25"));
    EXPECT_EQ(total(second, "11"), total(second, "12") + total(second, "16"));
    EXPECT_EQ(total(second, "23"), total(second, "24") + total(second, "28"));
}

TEST(PpOdCells, WholeNumbersHalfAwayFromZeroAndZeroLeftBlank)
{
    using core::Num;
    EXPECT_EQ(WholeCell(Num::fraction(21, 2)), QStringLiteral("11"));
    EXPECT_EQ(WholeCell(Num::fraction(-21, 2)), QStringLiteral("-11"));
    EXPECT_EQ(WholeCell(Num()), QString());
    // 0.4 rounds to 0 and then prints blank, so the zero test has to come after the rounding. The
    // halves above are 10.5 and -10.5.
    EXPECT_EQ(WholeCell(Num::fraction(2, 5)), QString());
}

TEST_F(PpOd, PageThirtyOnePrintsTheThreePages)
{
    main().resize(1200, 800);
    main().show();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem("ObrazacOD1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Obrazac OD"));
    db::Dataset* od = ledger::TIzvestaji1F::Shared(QStringLiteral("OD"));
    ASSERT_TRUE(od && od->active());
    // The current row of the shared dataset selects the run to print, so it must be set before the
    // click; the caption expected below depends on it.
    od->first();   // April
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn32")));
    ASSERT_FALSE(ask().asked().isEmpty());
    const QString t = ask().asked().last().text;
    for (const char* s : {"--- Strana 3 ---", "PP OD", "ZA MESEC april (konačna isplata/deo* 1.) 2024 GODINE",
                          "1. | Obracunate zarade/naknade | 01", "2.1. | Zaposleni sa nepunim radnim vremenom",
                          "IZNOS DOPRINOSA ZA UPLATU PO UMANJENJU ZA VIŠE PLACENE DOPRINOSE", "ODGOVORNO LICE ISPLATIOCA",
                          "Podnozje izvestaja"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("--- Strana 4 ---")));
}

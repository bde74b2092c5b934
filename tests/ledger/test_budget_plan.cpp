// The budget plan per account: the accounts of a level, plans per source and
// sub-source, and the comparison with what the journal realised.
#include <gtest/gtest.h>
#include <QDate>
#include "ledger/windows/KontoPlanF.h"
#include "platform/ui/Lists.h"
#include "platform/workbook/Workbook.h"
#include "tests/ledger/LedgerTest.h"

namespace {

using C = core::Currency;

// Starts each test with fourteen accounts in classes 4, 6 and 7 and adds no journal lines; a test
// adds those through line(). The plan goes in through ledger::SavePlan or raw SQL, so stored plan,
// window grid and comparison can be checked against the same small chart.
class BudgetPlan : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // Level 4 means four digits here: 4111, 4112, 7111 and 6111. 41111 lies one level below
        // 4111 to show that its turnover counts upwards, and class 6 is there to be left out of
        // the plan.
        for (const char* k : {"4", "41", "411", "4111", "41111", "4112", "7", "71", "711", "7111", "6", "61", "611", "6111"})
            godina().exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, 'K', 'sinteticki')"),
                          {{QStringLiteral("k"), QString::fromLatin1(k)}});
    }
    // Posts one line under a header of its own, with dug as debit and pot as credit. Without izvor
    // the source is stored as NULL, not as an empty text.
    void line(const char* konto, double dug, double pot, const QDate& d, const char* izvor = nullptr)
    {
        // max() without GROUP BY gives one row even on an empty table, so the first header gets
        // number 1 and the next one 2.
        godina().exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj\", \"Sifra dokumenta\") "
                                     "SELECT :d, coalesce(max(\"Broj\"), 0) + 1, '001' FROM finglava"),
                      {{QStringLiteral("d"), d}});
        // last_insert_rowid() is the header stored just above on the same connection; another
        // insert between the two statements would tie the line to the wrong row.
        godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                                     "\"Sifra_izvora_finan\") VALUES (last_insert_rowid(), :k, :d, :p, :i)"),
                      {{QStringLiteral("k"), QString::fromLatin1(konto)}, {QStringLiteral("d"), dug},
                       {QStringLiteral("p"), pot}, {QStringLiteral("i"), izvor ? QVariant(QString::fromLatin1(izvor)) : QVariant()}});
    }
};

} // namespace

TEST_F(BudgetPlan, AccountsOfTheLevelAndPlansPerSource)
{
    // 411 is too short, 41111 too long, and 6111 is missing although it has four digits, because
    // its class is not planned.
    EXPECT_EQ(ledger::PlanAccounts(4), (QStringList{QStringLiteral("4111"), QStringLiteral("4112"), QStringLiteral("7111")}));
    EXPECT_TRUE(ledger::PlanAccounts(9).isEmpty());
    ledger::SavePlan({}, {}, {{QStringLiteral("4111"), C::fromUnits(250)}, {QStringLiteral("7111"), C::fromUnits(900)}});
    // The same account under source 01 is a second plan beside the first: 4111 holds 250 without a
    // source and 5 with it.
    ledger::SavePlan(QStringLiteral("01"), {}, {{QStringLiteral("4111"), C::fromUnits(5)}});
    // A plan stored with empty texts is the plan without a source too.
    godina().exec(QStringLiteral("INSERT INTO finplan (\"Konto\", \"IzF\", \"PIF\", \"Iznos\") VALUES ('4112', '', '', 7)"));
    EXPECT_EQ(ledger::PlannedAmount(QStringLiteral("4111"), {}, {}).toDouble(), 250);
    EXPECT_EQ(ledger::PlannedAmount(QStringLiteral("4112"), {}, {}).toDouble(), 7);
    EXPECT_EQ(ledger::PlannedAmount(QStringLiteral("4111"), QStringLiteral("01"), {}).toDouble(), 5);
    // Saving without 4112's amount removes it from this plan only.
    ledger::SavePlan({}, {}, {{QStringLiteral("4111"), C::fromUnits(250)}, {QStringLiteral("7111"), C::fromUnits(900)}});
    // Null means that no plan is stored, which a plain zero could not tell apart.
    EXPECT_TRUE(ledger::PlannedAmount(QStringLiteral("4112"), {}, {}).isNull());
    EXPECT_EQ(ledger::PlannedAmount(QStringLiteral("4111"), QStringLiteral("01"), {}).toDouble(), 5);

    TfrmFin_KontoPlan w;
    w.ResetDate();
    // The rows follow the order of PlanAccounts(4), so row 1 is 4112. It has no plan any more but
    // keeps its row, with an empty amount in column 3.
    EXPECT_EQ(w.StringGrid1->cell(0, 0), QStringLiteral("4111"));
    EXPECT_EQ(w.StringGrid1->cell(0, 3), QStringLiteral("250"));
    EXPECT_EQ(w.StringGrid1->cell(1, 3), QString());
    EXPECT_EQ(w.StringGrid1->cell(2, 3), QStringLiteral("900"));
    // The cell holds text with a decimal comma; it has to come back from the table as 12.5.
    w.StringGrid1->setCell(1, 3, QStringLiteral("12,5"));
    // The answer is queued first, since the message comes up inside SavePlan.
    ask().button(1);
    w.SavePlan();
    EXPECT_EQ(ledger::PlannedAmount(QStringLiteral("4112"), {}, {}).toDouble(), 12.5);
}

TEST_F(BudgetPlan, TheComparisonWithTheJournal)
{
    // The amounts are given out of account order on purpose; the rows of the comparison still come
    // sorted by account.
    ledger::SavePlan({}, {}, {{QStringLiteral("4111"), C::fromUnits(250)}, {QStringLiteral("7111"), C::fromUnits(900)},
                              {QStringLiteral("4112"), C::fromUnits(40)}});
    // Posted one level below the plan: the 300 must show up under 4111.
    line("41111", 300, 0, QDate(2024, 3, 1));
    // Class 7 is counted as credit less debit, 500 - 20 = 480, while class 4 above is debit less
    // credit.
    line("7111", 20, 500, QDate(2024, 3, 1));
    line("7111", 0, 1000, QDate(2024, 5, 1));     // after the date
    line("6111", 100, 0, QDate(2024, 3, 1));      // not planned classes
    // With 1 April as the date the March lines count and the May line does not.
    const QList<ledger::PlanRow> rows = ledger::PlanComparison(4, QDate(2024, 4, 1), {}, {}, true);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].konto, QStringLiteral("4111"));
    EXPECT_EQ(rows[0].saldo, C::fromUnits(300));
    // 250 planned less 300 spent: an overrun stays negative and is not cut to zero.
    EXPECT_EQ(rows[0].preostalo, C::fromUnits(-50));
    EXPECT_EQ(rows[1].konto, QStringLiteral("4112"));   // a plan without lines
    EXPECT_EQ(rows[1].saldo, C());
    EXPECT_EQ(rows[1].preostalo, C::fromUnits(40));
    // With the May line this would be 1480. What remains of the plan is 900 - 480 = 420.
    EXPECT_EQ(rows[2].saldo, C::fromUnits(480));
    EXPECT_EQ(rows[2].preostalo, C::fromUnits(420));
    // Only the accounts with a plan; a source restricts the lines.
    ledger::SavePlan({}, {}, {{QStringLiteral("7111"), C::fromUnits(900)}});
    EXPECT_EQ(ledger::PlanComparison(4, QDate(2024, 4, 1), {}, {}, true).size(), 1);
    // False lists all three accounts of the level, even 4112, which now has neither plan nor
    // lines.
    EXPECT_EQ(ledger::PlanComparison(4, QDate(2024, 4, 1), {}, {}, false).size(), 3);
    // Row 2 is 7111 again. No line carries source 01, so the 480 seen without a source drops to
    // zero.
    EXPECT_EQ(ledger::PlanComparison(4, QDate(2024, 4, 1), QStringLiteral("01"), {}, false).value(2).saldo, C());
    workbook::Workbook wb;
    // The rows are the three computed before the plan was cut down; the sheet shows what it is
    // handed and does not compute them again.
    ledger::FillPlanWorkbook(wb, 4, QDate(2024, 4, 1), QStringLiteral("01"), {}, rows);
    EXPECT_EQ(wb.sheet(1).displayText(1, 1), QStringLiteral("Nivo: 4"));
    EXPECT_EQ(wb.sheet(1).displayText(2, 1), QStringLiteral("Datum: 01.04.2024"));
    EXPECT_EQ(wb.sheet(1).displayText(7, 4), QStringLiteral("Preostalo"));
    // The headings stand in row 7 and the third account in row 11, so the accounts begin in row 9.
    EXPECT_EQ(wb.sheet(1).displayText(11, 1), QStringLiteral("7111"));
    EXPECT_EQ(wb.sheet(1).displayText(11, 4), QStringLiteral("420,00"));
}

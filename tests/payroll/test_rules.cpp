// The payroll rows as datasets: the post cycle of a new row, its twin, its
// deductions, the constants of the month and the failures that leave nothing.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "tests/payroll/PayrollTest.h"

using payroll::Num;

TEST_F(PayrollTest, NewRowThroughItsWholePostCycleGivesTheWorkedFigures)
{
    aprilRow();
    db::Table& r = *dm->ObracStal;
    EXPECT_EQ(r.state(), db::DataSetState::Browse);
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"5", "30000"}, {"51", "170.45"}, {"11s", "176"}, {"1s", "176"}, {"1d", "22"},
                          {"8", "30000"}, {"22", "30000"}, {"12", "1200"}, {"MinRad22", "31200"},
                          {"KorOsn", "2139.8"}, {"OsnovicaDoprinosi", "29060.2"}, {"OsnovicaPorez", "14060.2"},
                          {"23", "1406.02"}, {"24", "5782.98"}, {"Osn2", "1"}, {"PIO", "4068.43"},
                          {"Zdrav", "1496.6"}, {"Zapo", "217.95"}, {"DblPIOPosl", "2906.02"}, {"25", "21871.2"},
                          {"27", "21871.2"}, {"Budzet_Neto_cur", "21871.2"}, {"Sopst_Neto_cur", "0"}})
        EXPECT_EQ(col(c.column), c.value) << c.column;
    // the twin beside it, by the old prices (here the same)
    ASSERT_EQ(count(QStringLiteral("select count(*) from ObraunStalPoStarom")), 1);
    ASSERT_TRUE(dm->tblObracStalPoStarom->locate(QStringLiteral("Mesec"), 4));
    EXPECT_EQ(twinCol("27"), "21871.2");
    EXPECT_TRUE(dm->tblObracStalPoStarom->fieldByName(QStringLiteral("DblZapoPosl")).isNull());
    EXPECT_FALSE(dm->RebuildPayrollDeductions);
}

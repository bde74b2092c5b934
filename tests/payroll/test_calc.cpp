// The regular calculation on its inputs, without datasets: the worked month,
// the edge figures of gross pay, tax and contributions, and the mended rules.
#include <gtest/gtest.h>
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::testing;

TEST(PayrollCalc, WorkedExampleOfAOnePartMonthToTheCent)
{
    Values row = OnePartRow();
    const CalcInput in = WorkedExampleInput();
    ASSERT_TRUE(Calculate(row, in).calculated);
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"5", "30000"}, {"51", "170.45"}, {"11s", "176"}, {"1s", "176"}, {"8", "30000"},
                          {"22", "30000"}, {"12", "1200"}, {"MinRad22", "31200"}, {"KorOsn", "2139.8"},
                          {"OsnovicaDoprinosi", "29060.2"}, {"OsnovicaPorez", "14060.2"}, {"23", "1406.02"},
                          {"24", "5782.98"}, {"Osn2", "1"}, {"PIO", "4068.43"}, {"Zdrav", "1496.6"},
                          {"Zapo", "217.95"}, {"DblPIOPosl", "2906.02"}, {"25", "21871.2"}, {"27", "21871.2"},
                          {"Budzet_Neto_cur", "21871.2"}, {"Sopst_Neto_cur", "0"}})
        EXPECT_EQ(Text(row, c.column), c.value) << c.column;
}

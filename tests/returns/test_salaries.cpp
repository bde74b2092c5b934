// The PPP-PD fills of the permanent staff against a month of payroll rows,
// attendance and benefit lines with figures worked out by hand.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "returns/PppPdSalaries.h"
#include "tests/returns/ReturnsTest.h"

using returns::PppPdPeriod;
using returns::SalaryFill;

namespace {

// Each element comes back as the middle three digits of a code below: 101 in 101101000, 111 in
// 101111000 and 112 in 101112000.
const returns::PayrollElements kElements{QStringLiteral("101"), QStringLiteral("111"), QStringLiteral("112")};
const char* const kSalary = "101101000";
const char* const kMaternity = "101111000";
const char* const kSick = "101112000";

using Figures = std::initializer_list<std::pair<const char*, QVariant>>;

// Text and null expectations are compared as strings, the rest as doubles. A column that is null
// or absent reads as empty text or 0, so an expected 0 does not prove that a zero was stored. The
// who text only labels the failure message.
void expectRow(const QVariantMap& row, const char* who, Figures figures)
{
    for (const auto& [column, value] : figures) {
        const QVariant got = row.value(QString::fromLatin1(column));
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Nullptr)
            EXPECT_EQ(got.toString(), value.toString()) << who << ' ' << column;
        else
            EXPECT_DOUBLE_EQ(got.toDouble(), value.toDouble()) << who << ' ' << column;
    }
}

} // namespace

// April of the active year (30 days):
//  001 a month in one part with maternity leave (5 days, 40 hours) and its benefit line;
//  002 a month in two parts with sick leave of both kinds (12 days, 96 hours) and two
//      sick-leave lines (the first one counts), amounts with fractions;
//  003 a maternity line but no payroll row: no row at all;
//  004 only the first part of a month in two parts, not in the register, no employer's
//      contributions: no hours row;
//  005 no gross, attendance and lines of both benefit kinds.
class SalaryFills : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The identifier kinds differ on purpose: 0 is expected to come out as 1, while the 2 of
        // 002 is kept. The apostrophe in O'Nil checks that a name reaches the table intact.
        person("001", "0101990715011", "Ana", "Anić", {{"IntVrstaIdentifikatora", 0}});
        person("002", "0202985710022", "Petar", "O'Nil", {{"IntVrstaIdentifikatora", 2}, {"Sifra opstine", "070106"}});
        person("003", "0303980715033", "Jovana", "Jovanović");
        person("005", "0505995715055", "Mila", "Milić");
        // If staff were looked up by code alone, 001 could get this name or be doubled. The tests
        // expect Anić and a single salary row.
        person("001", "9999999999999", "Autor", "Isti", {}, "autor");   // the same code under contract
        // The arguments after the code are the month, the part and the number of parts in the
        // month. No employer's unemployment is given, so the employee's 750 counts twice and
        // DblZapo becomes 1500. An Osn1 of 1 gives IntNajnizaOsnovica 0, and an Osn1 of 0 gives 1.
        pay("001", 4, 1, "1",
            {{"1s", 176}, {"Osn1", 1}, {"MinRad22", 100000}, {"KorOsn", 0}, {"OsnovicaPorez", 75000}, {"23", 7500},
             {"Osn", 100000}, {"PIO", 14000}, {"DblPIOPosl", 10000}, {"Zdrav", 5150}, {"Zapo", 750}});
        pay("002", 4, 1, "2",
            {{"1s", 88}, {"Osn1", 0}, {"MinRad22", 40000}, {"KorOsn", 0}, {"OsnovicaPorez", 30000}, {"23", 3000},
             {"Osn", 40000}, {"PIO", 5600}, {"DblPIOPosl", 4000}, {"Zdrav", 2060}, {"Zapo", 300}});
        // The explicit zero for the employer's unemployment matters. With both parts together it
        // is the only value present, so nothing is taken over from the employee and DblZapo is 300
        // + 450 = 750. Part one alone has no such value and gives 300 + 300 = 600.
        pay("002", 4, 2, "2",
            {{"1s", 176}, {"Osn1", 1}, {"MinRad22", 60000.125}, {"KorOsn", 100}, {"OsnovicaPorez", 45000}, {"23", 4500},
             {"Osn", 60000.125}, {"PIO", 8400.005}, {"DblPIOPosl", 6000}, {"Zdrav", 3090}, {"Zapo", 450},
             {"DblZapoPosl", 0}});
        // With no employer's PIO given, the employee's 4200 stands in for it and DblPIO becomes
        // 8400.
        pay("004", 4, 1, "2",
            {{"1s", 88}, {"MinRad22", 30000}, {"KorOsn", 0}, {"OsnovicaPorez", 25000}, {"23", 2500}, {"Osn", 30000},
             {"PIO", 4200}, {"Zdrav", 1545}, {"Zapo", 225}});
        // The gross of 0 keeps 005 from a salary row, but the payroll row still supplies the 176
        // hours of the month and puts 005 among the persons whose benefits are written. 003 lacks
        // such a row and gets nothing.
        pay("005", 4, 1, "1", {{"1s", 176}, {"Osn1", 1}, {"MinRad22", 0}, {"KorOsn", 0}});
        pay("001", 3, 1, "1", {{"1s", 168}, {"MinRad22", 5}});   // another month
        attendance("001", 4, "Porodiljsko odsustvo", 5, 40);
        attendance("002", 4, "Bolovanje preko 30 dana", 10, 80);
        // Both kinds of sick leave add up for 002: 10 + 2 = 12 days and 80 + 16 = 96 hours.
        attendance("002", 4, "Bolovanje preko 30 dana (100% naknada)", 2, 16);
        attendance("002", 4, "Godisnji odmor", 3, 24);   // not a benefit kind
        attendance("005", 4, "Porodiljsko odsustvo", 20, 120);
        attendance("005", 4, "Bolovanje preko 30 dana", 10, 56);
        attendance("001", 3, "Porodiljsko odsustvo", 30, 168);   // another month
        const qint64 maternity = benefitRun("Porodiljsko bolovanja", 4);
        // The contribution base of 20000 lies under the lowest base of 25000, so the row is marked
        // with IntNajnizaOsnovica 1. For 005 below, 30000 is above it and the mark is 0.
        benefitLine(maternity, "001",
                    {{"Bruto", 20000}, {"KorOsn", 0}, {"OsnovicaPorez", 20000}, {"Porez", 2000}, {"OsnovicaDoprinosi", 20000},
                     {"PIO", 2800}, {"PIOPoslo", 2000}, {"Zdrav", 1030}, {"Zapo", 150}, {"ZapoPoslo", 0},
                     {"FltSati_Porodiljsko", 40}, {"CurNajniza_osnovica", 25000}});
        benefitLine(maternity, "003", {{"Bruto", 7000}, {"KorOsn", 0}});
        benefitLine(maternity, "005",
                    {{"Bruto", 30000}, {"KorOsn", 500}, {"OsnovicaPorez", 29500}, {"Porez", 2950}, {"OsnovicaDoprinosi", 30000},
                     {"PIO", 4200}, {"PIOPoslo", 3000}, {"Zdrav", 1545}, {"Zapo", 225}, {"ZapoPoslo", 0},
                     {"FltSati_Porodiljsko", 120.5}, {"CurNajniza_osnovica", 25000}});
        const qint64 sickFull = benefitRun("Bolovanja preko 30 dana sa 100% naknade", 4);
        const qint64 sick = benefitRun("Bolovanja preko 30 dana", 4);
        // This line must go in before the one of 999 below. Both kinds of run lead to the same
        // sick-leave code, and the first line found for the person supplies the amounts.
        benefitLine(sickFull, "002",
                    {{"Bruto", 15000}, {"KorOsn", 0}, {"OsnovicaPorez", 15000}, {"Porez", 1500}, {"OsnovicaDoprinosi", 30000},
                     {"PIO", 2100}, {"PIOPoslo", 1500}, {"Zdrav", 772.5}, {"Zapo", 112.5}, {"ZapoPoslo", 0},
                     {"FltSati_Bolovanje_65", 80}, {"FltSati_Bolovanje_100", 16}, {"CurNajniza_osnovica", 25000}});
        benefitLine(sick, "002", {{"Bruto", 999}, {"KorOsn", 0}});   // a later line of the kind
        benefitLine(sick, "005",
                    {{"Bruto", 10000}, {"KorOsn", 0}, {"OsnovicaPorez", 10000}, {"Porez", 1000}, {"OsnovicaDoprinosi", 10000},
                     {"PIO", 1400}, {"PIOPoslo", 1000}, {"Zdrav", 515}, {"Zapo", 75}, {"FltSati_Bolovanje_65", 56}});
        benefitLine(benefitRun("Porodiljsko bolovanja", 3), "001", {{"Bruto", 1}});   // another month
    }
    // Runs one fill with a fixed payment date of 10 May, whatever the month. With previousDecember
    // set, the month passed is 12 but the rows read are those stored under month 0.
    int fill(SalaryFill f, bool benefits = true, int month = 4, bool previousDecember = false)
    {
        PppPdPeriod p;
        p.month = month;
        p.previousDecember = previousDecember;
        p.paymentDate = QDate(kYear, 5, 10);
        p.year = kYear;
        return returns::FillPppPdSalaries(data(), p, f, benefits, kElements);
    }
};

TEST_F(SalaryFills, BothPartsWithBenefitsWriteASalaryRowPerEmployeeAndTheBenefitRowsBesideIt)
{
    // Three salary rows (001, 002, 004) and four benefit rows (001, 002 and two for 005) make 7.
    // They come back in the order of the JMBG, so 004, which has none, is first.
    EXPECT_EQ(fill(SalaryFill::BothParts), 7);
    const QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 7);
    // 004: not in the register, no hours row: zero hours and no lowest-base mark
    expectRow(rows[0], "004",
              {{"StrIdentifikacijaLica", QString()}, {"StrPrezime", QString()}, {"IntVrstaIdentifikatora", 1},
               {"StrSifraVrstaPrimanja", kSalary}, {"IntBrojDana", 30}, {"IntBrojSati", 0}, {"IntFondSati", 0},
               {"DblBruto", 30000}, {"DblOsnPorez", 25000}, {"DblPorez", 2500}, {"DblOsnDopr", 30000},
               {"DblPIO", 8400}, {"DblZdr", 3090}, {"DblZapo", 450}, {"Mfp10", 0}, {"IntNajnizaOsnovica", 0}});
    // 001: 5 days and 40 hours of maternity leave; salary and maternity both count
    expectRow(rows[1], "001 salary",
              {{"StrPrezime", "Anić"}, {"StrIme", "Ana"}, {"StrPrebivaliste", "70106"}, {"IntVrstaIdentifikatora", 1},
               {"StrSifraVrstaPrimanja", kSalary}, {"IntBrojDana", 25}, {"IntBrojSati", 136}, {"IntFondSati", 176},
               {"DblBruto", 100000}, {"DblOsnPorez", 75000}, {"DblPorez", 7500}, {"DblOsnDopr", 100000},
               {"DblPIO", 24000}, {"DblZdr", 10300}, {"DblZapo", 1500}, {"DblPIOBenef", 0}, {"Mfp01", 0},
               {"Mfp10", 1}, {"IntNajnizaOsnovica", 0}});
    // PIO joins both shares, 2800 + 2000 = 4800, and health doubles the employee's 1030.
    // Unemployment stays at 150 because the line states an employer's share of 0.
    expectRow(rows[2], "001 maternity",
              {{"StrSifraVrstaPrimanja", kMaternity}, {"IntBrojDana", 5}, {"IntBrojSati", 40}, {"IntFondSati", 176},
               {"DblBruto", 20000}, {"DblOsnPorez", 20000}, {"DblPorez", 2000}, {"DblOsnDopr", 20000},
               {"DblPIO", 4800}, {"DblZdr", 2060}, {"DblZapo", 150}, {"Mfp10", 1}, {"IntNajnizaOsnovica", 1}});
    // 002: both parts summed; the hours from the second part; 12 days of sick leave
    expectRow(rows[3], "002 salary",
              {{"StrPrezime", "O'Nil"}, {"StrPrebivaliste", "070106"}, {"IntVrstaIdentifikatora", 2},
               {"StrSifraVrstaPrimanja", kSalary}, {"IntBrojDana", 18}, {"IntBrojSati", 80}, {"IntFondSati", 176},
               {"DblBruto", 99900.125}, {"DblOsnPorez", 75000}, {"DblPorez", 7500}, {"DblOsnDopr", 100000.125},
               {"DblPIO", 24000.005}, {"DblZdr", 10300}, {"DblZapo", 750}, {"Mfp10", 1}, {"IntNajnizaOsnovica", 0}});
    // The amounts are those of the 15000 line; the later 999 line leaves no trace. The hours are
    // the 96 of the attendance.
    expectRow(rows[4], "002 sick leave",
              {{"StrSifraVrstaPrimanja", kSick}, {"IntBrojDana", 12}, {"IntBrojSati", 96}, {"IntFondSati", 176},
               {"DblBruto", 15000}, {"DblOsnDopr", 30000}, {"DblPIO", 3600}, {"DblZdr", 1545}, {"DblZapo", 112.5},
               {"Mfp10", 1}, {"IntNajnizaOsnovica", 0}});
    // 005: no gross, so no salary row; attendance of both kinds marks both benefit rows
    expectRow(rows[5], "005 maternity",
              {{"StrSifraVrstaPrimanja", kMaternity}, {"IntBrojDana", 20}, {"IntBrojSati", 120}, {"IntFondSati", 176},
               {"DblBruto", 29500}, {"Mfp10", 1}, {"IntNajnizaOsnovica", 0}});
    // The line gives no employer's unemployment, and unlike in the payroll rows the employee's 75
    // is not counted a second time.
    expectRow(rows[6], "005 sick leave",
              {{"StrSifraVrstaPrimanja", kSick}, {"IntBrojDana", 10}, {"IntBrojSati", 56}, {"DblBruto", 10000},
               {"DblZapo", 75}, {"Mfp10", 1}, {"IntNajnizaOsnovica", 1}});
}

TEST_F(SalaryFills, WithoutBenefitsTheDaysStillLeaveTheBenefitAttendanceOut)
{
    // Only the salary rows of 004, 001 and 002 are left. Days and hours are still reduced, 30 - 5
    // = 25 and 176 - 40 = 136, but Mfp10 falls to 0 because no benefit row stands beside the
    // salary.
    EXPECT_EQ(fill(SalaryFill::BothParts, false), 3);
    const QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 3);
    expectRow(rows[1], "001", {{"StrSifraVrstaPrimanja", kSalary}, {"IntBrojDana", 25}, {"IntBrojSati", 136}, {"Mfp10", 0}});
    expectRow(rows[2], "002", {{"IntBrojDana", 18}, {"IntBrojSati", 80}, {"Mfp10", 0}});
}

TEST_F(SalaryFills, PartOneTakesEachFirstPartOfAMonthInTwoPartsWithoutHoursOrBenefits)
{
    // 001 and 005 have a month in one part and are left out. Benefits are switched on in this
    // call, yet no benefit row appears and Mfp10 stays 0.
    EXPECT_EQ(fill(SalaryFill::Part1), 2);
    const QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 2);
    expectRow(rows[0], "004", {{"DblBruto", 30000}, {"IntNajnizaOsnovica", 0}, {"DblPIO", 8400}});
    expectRow(rows[1], "002",
              {{"StrSifraVrstaPrimanja", kSalary}, {"IntBrojDana", 0}, {"IntBrojSati", 0}, {"IntFondSati", 0},
               {"DblBruto", 40000}, {"DblOsnPorez", 30000}, {"DblPorez", 3000}, {"DblOsnDopr", 40000},
               {"DblPIO", 9600}, {"DblZdr", 4120}, {"DblZapo", 600}, {"Mfp10", 0}, {"IntNajnizaOsnovica", 1}});
}

TEST_F(SalaryFills, PartTwoRoundsItsBasesAndCarriesThePartOneElements)
{
    // 004 has no second part, so both rows belong to 002: the salary and the sick leave.
    EXPECT_EQ(fill(SalaryFill::Part2), 2);
    const QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 2);
    // These come from the first part's payroll row; Mfp01 equals its gross of 40000 less its tax
    // base of 30000. The benefit row carries the same six values as the salary row.
    const Figures part1{{"Mfp01", 10000}, {"Mfp02", 40000}, {"Mfp03", 0}, {"Mfp04", 40000}, {"Mfp11", 10000}, {"Mfp12", 40000}};
    // The contribution base 60000.125 is rounded to two decimals with the half going to the even
    // digit, giving 60000.12. The gross, 60000.125 less the correction of 100, keeps its third
    // decimal.
    expectRow(rows[0], "002 salary",
              {{"IntBrojDana", 18}, {"IntBrojSati", 80}, {"IntFondSati", 176}, {"DblBruto", 59900.125},
               {"DblOsnPorez", 45000}, {"DblPorez", 4500}, {"DblOsnDopr", 60000.12}, {"DblPIO", 14400},
               {"DblZdr", 6180}, {"DblZapo", 450}, {"Mfp10", 1}, {"IntNajnizaOsnovica", 0}});
    expectRow(rows[0], "002 salary", part1);
    // Here health is the line's 772.5 taken once, while the fill of both parts gives 1545 for the
    // same line.
    expectRow(rows[1], "002 sick leave", {{"StrSifraVrstaPrimanja", kSick}, {"DblZdr", 772.5}, {"Mfp10", 1}});
    expectRow(rows[1], "002 sick leave", part1);
}

TEST_F(SalaryFills, TheBenefitFillsWriteOneKindForThePersonsOfThePayroll)
{
    // The salary fill runs first so that the next call has rows of the same set to replace.
    EXPECT_EQ(fill(SalaryFill::BothParts), 7);
    EXPECT_EQ(fill(SalaryFill::Maternity), 2);   // replaces the salary rows
    QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 2);
    expectRow(rows[0], "001", {{"StrSifraVrstaPrimanja", kMaternity}, {"IntBrojDana", 5}, {"IntFondSati", 176}, {"Mfp10", 1}});
    // 005 has no salary beside the benefit, so Mfp10 is 0 here. In the fill of both parts the same
    // person's two benefit rows were marked 1.
    expectRow(rows[1], "005", {{"StrSifraVrstaPrimanja", kMaternity}, {"Mfp10", 0}, {"DblZdr", 3090}});
    EXPECT_EQ(fill(SalaryFill::SickLeave), 2);
    rows = pppPd(1);
    ASSERT_EQ(rows.size(), 2);
    expectRow(rows[0], "002", {{"StrSifraVrstaPrimanja", kSick}, {"DblBruto", 15000}, {"Mfp10", 1}});
    expectRow(rows[1], "005", {{"StrSifraVrstaPrimanja", kSick}, {"Mfp10", 0}});
}

TEST_F(SalaryFills, DecemberOfThePreviousYearReadsMonthZeroAndLeapFebruaryHas29Days)
{
    // Month 0 holds the December before the active year. The row under month 12 is there to be
    // passed over: a gross of 7000 would show that the wrong December was read.
    pay("001", 0, 1, "1", {{"1s", 160}, {"Osn1", 0}, {"MinRad22", 9000}, {"OsnovicaPorez", 7000}, {"23", 700}, {"Osn", 9000}});
    pay("001", 12, 1, "1", {{"1s", 184}, {"MinRad22", 7000}});   // December of the active year
    attendance("001", 0, "Bolovanje preko 30 dana", 3, 24);
    // The result is one row, since the sick leave has attendance but no benefit line. It still
    // shortens the salary: 31 - 3 = 28 days and 160 - 24 = 136 hours.
    EXPECT_EQ(fill(SalaryFill::BothParts, true, 12, true), 1);
    QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 1);
    expectRow(rows[0], "001", {{"DblBruto", 9000}, {"IntBrojDana", 28}, {"IntBrojSati", 136}, {"IntNajnizaOsnovica", 1}});
    pay("001", 2, 1, "1", {{"1s", 168}, {"MinRad22", 8000}, {"OsnovicaPorez", 6000}, {"23", 600}, {"Osn", 8000}});
    // No attendance is entered for February, so all 29 days remain. The figure depends on kYear
    // being a leap year.
    EXPECT_EQ(fill(SalaryFill::BothParts, true, 2), 1);
    rows = pppPd(1);
    ASSERT_EQ(rows.size(), 1);
    expectRow(rows[0], "001", {{"DblBruto", 8000}, {"IntBrojDana", 29}});
}

TEST_F(SalaryFills, AFillThatFailsHalfWayLeavesThePreviousSetAndTheOtherSets)
{
    EXPECT_EQ(fill(SalaryFill::BothParts), 7);
    godina().exec(QStringLiteral("insert into PPP_PD (\"StrIdentifikacijaLica\", \"IntVrsta\") values ('PO', 7), ('UG', 2)"));
    // The trigger lets the rows of 001 through and aborts at the first row of 002, so the fill
    // breaks off with part of its work done.
    godina().exec(QStringLiteral("create trigger refuse before insert on PPP_PD when new.\"StrIdentifikacijaLica\" = "
                                 "'0202985710022' begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(fill(SalaryFill::BothParts), db::Error);   // 001's rows are written before 002's fails
    EXPECT_EQ(pppPd(1).size(), 7);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" in (2, 7)")), 2);
    // The trigger has to go before the next fill, which writes a sick-leave row for 002 and would
    // be refused as well.
    godina().exec(QStringLiteral("drop trigger refuse"));
    EXPECT_EQ(fill(SalaryFill::SickLeave), 2);   // a salary-set fill keeps the other sets
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" in (2, 7)")), 2);
    // a value the row copies as it stands, missing from its source, stops the fill naming it
    firma().exec(QStringLiteral("update ObraunStal set \"23\" = null where \"Sif zaposlenog\" = '002'"));
    try {
        fill(SalaryFill::BothParts);
        ADD_FAILURE() << "filled without the tax";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Obračun zarada zaposlenog \"002\" nema vrednost polja \"Porez\" (23). "
                                              "PPP-PD nije popunjen."));
    }
    // The two rows of the sick-leave fill are still there, so the refusal also left the earlier
    // set in place.
    EXPECT_EQ(pppPd(1).size(), 2);
}

TEST_F(SalaryFills, AnotherWorkstationsFillCommittedMeanwhileLeavesOneWholeSet)
{
    db::testing::OtherWorkstation other(godina());
    // the other workstation's fill of the same year commits the moment this one takes its lock
    other.atNextWriteOf(firma(), [](db::Database& g) {
        g.exec(QStringLiteral("delete from PPP_PD"));
        g.exec(QStringLiteral("insert into PPP_PD (\"StrIdentifikacijaLica\", \"IntVrsta\") values ('X', 1), ('Y', 2)"));
    });
    EXPECT_EQ(fill(SalaryFill::BothParts), 7);
    EXPECT_EQ(pppPd(1).size(), 7);   // none of the other's rows of set 1 is left among these
    // Row Y belongs to another set and has to survive, as the fill clears set 1 only.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" = 2")), 1);
}

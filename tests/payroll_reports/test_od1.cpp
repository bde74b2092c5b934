// Form OD-1 of a run: the compensations paid for other payers, the counts,
// the variants, and the rounded contribution totals of the benefit forms.
#include "payroll_reports/OD1.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;

QString u(const char* s) { return QString::fromUtf8(s); }

// Gives each kind of compensation amounts of its own, so a figure in the wrong column or variant
// shows up as a different number.
class Od1 : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        // maternity pay for the part-timer, sick pay over 30 days (and at 100 %) for Ana
        firma().exec(QStringLiteral("update ObraunStal set \"Poro Naknada\" = 20000, \"Poro PIO\" = 2800, "
                                    "\"Poro Zdrav\" = 1030.5, \"Poro Zapo\" = 150 where \"Sif zaposlenog\" = '003' and "
                                    "\"Mesec\" = 4"));
        firma().exec(QStringLiteral("update ObraunStal set \"Bol30 Naknada\" = 10000, \"Bol30 PIO\" = 1400, "
                                    "\"Bol30 Zdr\" = 515, \"Bol30 Zapo\" = 75, \"Bol30_100 Naknada\" = 5000, "
                                    "\"Bol30_100 PIO\" = 700 where \"Sif zaposlenog\" = '001' and \"Mesec\" = 4"));
    }
    // Computes April's form for the variant named by the caption, for one work unit or, without a
    // unit, for the whole firm. The caption must be a known one, because the optional variant is
    // dereferenced unchecked. The unit text "002 Skola" is fixed, whichever unit is passed.
    Od1Form form(const char* caption, std::optional<QString> unit = std::nullopt)
    {
        return ComputeOd1(firma(), {kYear, 4, 1, 1, std::move(unit)}, *Od1VariantOf(u(caption)), MonthName(4), kYear,
                          QStringLiteral("002 Skola"));
    }
    // Finds a row by its printed number. The reference points into the form, so the form must
    // outlive it. A missing number records a failure and gives an empty row, which lets the
    // remaining checks run.
    static const Od1Row& rowOf(const Od1Form& f, const char* no)
    {
        for (const Od1Row& r : f.rows)
            if (r.no == QString::fromLatin1(no))
                return r;
        static const Od1Row none;
        ADD_FAILURE() << "no row " << no;
        return none;
    }
};

} // namespace

// Sums are taken from rounded lines: 2800 + 1031 + 150 = 3981 for each share, and row 3 holds
// both, 7962. For sick leave 1400 + 515 + 75 = 1990, doubled to 3980.
TEST_F(Od1, TheFormPrintsTheCompensationsAndTotalsEqualTheirLines)
{
    const Od1Form f = form("Obrazac OD-1");
    EXPECT_TRUE(f.underline);
    const Od1Row& count = rowOf(f, "1.");
    EXPECT_EQ(count.maternity + QLatin1Char('/') + count.sickLeave + QLatin1Char('/') + count.invalid, u("1/1/1"));
    EXPECT_EQ(rowOf(f, "2.").maternity, QStringLiteral("20000"));
    EXPECT_EQ(rowOf(f, "2.").sickLeave, QStringLiteral("10000"));
    // 1030.5 prints 1031; the share is the sum of its printed lines, row 3 both shares
    EXPECT_EQ(rowOf(f, "3.1.2.").maternity, QStringLiteral("1031"));
    EXPECT_EQ(rowOf(f, "3.1.").maternity, QStringLiteral("3981"));
    EXPECT_EQ(rowOf(f, "3.2.").maternity, QStringLiteral("3981"));
    EXPECT_EQ(rowOf(f, "3.").maternity, QStringLiteral("7962"));
    EXPECT_EQ(rowOf(f, "3.").sickLeave, QStringLiteral("3980"));
}

// A column outside the variant is an empty text, not a zero. In the 100 % variant the 5000
// replaces the 10000, and row 3 is twice the only contribution stored for it, 2 x 700 = 1400.
TEST_F(Od1, TheVariantsBlankTheirOtherColumnAndTheHundredPercentFieldsReplaceSickPay)
{
    const Od1Form por = form("Obrazac OD-1 por");
    EXPECT_EQ(rowOf(por, "2.").sickLeave, QString());
    EXPECT_EQ(rowOf(por, "1.").sickLeave, QString());
    EXPECT_EQ(rowOf(por, "2.").maternity, QStringLiteral("20000"));
    const Od1Form full = form("Obrazac OD-1 30bol100");
    EXPECT_EQ(rowOf(full, "2.").maternity, QString());
    EXPECT_EQ(rowOf(full, "2.").sickLeave, QStringLiteral("5000"));
    EXPECT_EQ(rowOf(full, "3.").sickLeave, QStringLiteral("1400"));
    EXPECT_EQ(rowOf(full, "1.").invalid, QStringLiteral("1"));   // column 5 counts in every variant
    // An unknown caption gives no variant, even though it is the beginning of the valid ones.
    EXPECT_FALSE(Od1VariantOf(u("Obrazac OD")).has_value());
}

// Unit 001 has Ana's sick leave but not the maternity pay of 003, so that count is blank and not
// 0. The invalid column still shows 1, for an employee of another unit.
TEST_F(Od1, ByWorkUnitTheCompensationColumnsCountTheUnitButInvalidsCountEverywhere)
{
    const Od1Form office = form("Obrazac OD-1", QStringLiteral("001"));
    // The name in brackets is the text passed by form(), so it reads 002 although the figures are
    // those of unit 001.
    EXPECT_TRUE(office.caption.endsWith(u("GODINE   (002 Skola)")));
    EXPECT_EQ(rowOf(office, "1.").maternity, QString());
    EXPECT_EQ(rowOf(office, "1.").sickLeave, QStringLiteral("1"));
    EXPECT_EQ(rowOf(office, "1.").invalid, QStringLiteral("1"));   // Bora works in the school
    EXPECT_EQ(rowOf(office, "2.").maternity, QString());
}

// Halves go to the even neighbour here: 10.5, 2.5 and 1.5 become 10, 2 and 2, which makes 14, and
// 11.5, 2.5 and 1.5 become 12, 2 and 2, which makes 16. The form's own lines round a half up, as
// 1030.5 printing as 1031 shows, so the two roundings are not interchangeable.
TEST(Od1BenefitTotals, EachContributionIsRoundedToWholeDinarsBeforeTheyAreAdded)
{
    using core::Num;
    EXPECT_EQ(DoprinosiZaokr(Num::fraction(21, 2), Num::fraction(5, 2), Num::fraction(3, 2)), Num(14));
    EXPECT_EQ(DoprinosiPosl(Num::fraction(23, 2), Num::fraction(5, 2), Num::fraction(3, 2)), Num(16));
}

// Form PP OPJ of a run with its list by municipality: the ordinary
// form, a compensation variant, both parts, and the page that prints it.
#include <QCheckBox>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PPOD.h"
#include "payroll_reports/PPOPJ.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;

// Checks the OPJ form and the tax list by municipality that goes with it, which must agree with
// each other and with ObraunStal. The setup spreads the staff over two municipalities, so the list
// has something to split. The form is then computed for ordinary pay, for one compensation variant
// and for a month in two parts, where the choice of both parts must reach the form and the list
// alike. The last test prints from the window and searches the text.
QString u(const char* s) { return QString::fromUtf8(s); }

class PpOpj : public PayrollReportsTest {
protected:
    // The base setup has to run first, because the update changes employees it created. Employee
    // 003 goes to municipality 002 and the others to 001, which gives the list two lines.
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        firma().exec(QStringLiteral("update Zaposleni set \"Sifra opstine\" = case when \"Sifra\" = '003' then '002' "
                                    "else '001' end"));
    }
    OpjForm form(OpjVariant v, int month, int part, bool both = false)
    {
        // The lookup knows a name for 001 alone; 002 gets an empty name.
        return ComputePpOpj(firma(), {kYear, month, part, both, std::nullopt}, v, MonthName(month), kYear, {},
                            [](const QString& code) { return code == QLatin1String("001") ? u("Sever") : QString(); });
    }
    // Rows are matched on their printed number, final dot included, so "2.1." is found and "2.1"
    // is not. The reference points into the form, which must outlive it.
    static const OpjRow& rowOf(const OpjForm& f, const char* no)
    {
        for (const OpjRow& r : f.rows)
            if (r.no == QString::fromLatin1(no))
                return r;
        static const OpjRow none;
        ADD_FAILURE() << "no row " << no;
        return none;
    }
    // The expression is spliced in unquoted, so a caller can pass a difference of columns but must
    // quote each name. The result goes through WholeCell, which gives it the form's own rounding
    // and blank zero.
    QString whole(const char* expr, const char* where)
    {
        return WholeCell(core::Num::fromDouble(
            firma()
                .scalar(QStringLiteral("select money_sum(%1) from ObraunStal where %2")
                            .arg(QString::fromLatin1(expr), QString::fromLatin1(where)))
                .toDouble()));
    }
};

} // namespace

TEST_F(PpOpj, TheOrdinaryFormAndItsMunicipalityListAddUp)
{
    const OpjForm f = form(OpjVariant::Ordinary, 4, 1);
    EXPECT_EQ(f.caption, u("za mesec april (deo 1.) 2024 godine"));
    for (const char* no : {"1.", "3.", "5.", "8.", "15."})
        EXPECT_EQ(rowOf(f, no).count, QStringLiteral("3")) << no;
    EXPECT_EQ(rowOf(f, "1.").amount, whole("\"OsnovicaDoprinosi\"", "\"Mesec\" = 4"));
    EXPECT_EQ(rowOf(f, "3.").amount, whole("\"OsnovicaPorez\"", "\"Mesec\" = 4"));
    // The difference is taken on the unrounded amounts and rounded once. Subtracting the printed
    // rows 1. and 3. could be one dinar off: 10.5 - 0.4 is 10.1 and prints 10, while 11 - 0 gives
    // 11.
    EXPECT_EQ(rowOf(f, "2.1.").amount, whole("\"OsnovicaDoprinosi\" - \"OsnovicaPorez\"", "\"Mesec\" = 4"));
    EXPECT_EQ(rowOf(f, "15.").amount, whole("\"23\"", "\"Mesec\" = 4"));
    EXPECT_EQ(rowOf(f, "9.").amount, QString());
    ASSERT_EQ(f.municipalities.size(), 2u);
    // Joining number, code and name checks three cells at once: "1." and "001" and "Sever".
    EXPECT_EQ(f.municipalities[0].number + f.municipalities[0].sifra + f.municipalities[0].naziv, u("1.001Sever"));
    EXPECT_EQ(f.municipalities[1].number, u("2."));
    // every employee is permanent staff: the rows add up to the form's tax
    EXPECT_EQ(f.municipalityTotal, DinarsCell(core::Num(rowOf(f, "15.").amount.toLongLong())));
    // Dinars here are whole numbers printed with two decimals, unlike the cells of the form, which
    // carry none.
    EXPECT_EQ(DinarsCell(core::Num(1234567)), u("1.234.567,00"));
}

TEST_F(PpOpj, ACompensationVariantCountsAndTaxesItsCompensationRowByRow)
{
    // 1,000.50 of maternity pay at 10 %: a tax of 100 (the row's whole number)
    firma().exec(QStringLiteral("update ObraunStal set \"Poro Naknada\" = 1000.5, \"Proc_porez\" = 10 where "
                                "\"Sif zaposlenog\" = '003' and \"Mesec\" = 4"));
    const OpjForm f = form(OpjVariant::Maternity, 4, 1);
    EXPECT_EQ(rowOf(f, "1.").count, QStringLiteral("1"));
    // The amount rounds half up to 1001, but the tax comes from the unrounded pay: 1000.50 at 10 %
    // is 100.05, printed as 100.
    EXPECT_EQ(rowOf(f, "1.").amount, QStringLiteral("1001"));
    EXPECT_EQ(rowOf(f, "5.").amount, QStringLiteral("100"));
    // the municipality list holds the one municipality with a tax above zero, numbered from 1
    ASSERT_EQ(f.municipalities.size(), 1u);
    // Municipality 001 has no tax in this variant and is left out before numbering, so 002 gets
    // number 1.
    EXPECT_EQ(f.municipalities[0].number + f.municipalities[0].sifra, u("1.002"));
    EXPECT_EQ(f.municipalityTotal, u("100,00"));
    // The variant is recognised from the report's caption; a caption of another report gives no
    // value rather than the ordinary form.
    EXPECT_EQ(OpjVariantOf(u("Izveštaj: Obrazac PP OPJ 30Bol100")), OpjVariant::SickLeave100);
    EXPECT_FALSE(OpjVariantOf(u("Izveštaj: Platni spisak")).has_value());
}

TEST_F(PpOpj, WithBothPartsTheMunicipalityListCoversWhatTheFormSums)
{
    // The last argument asks for both parts. The caption then drops the part number, and the sums
    // run over the whole month although part 2 is passed.
    const OpjForm f = form(OpjVariant::Ordinary, 5, 2, true);
    EXPECT_EQ(f.caption, u("za mesec maj 2024 godine"));
    const QString tax = whole("\"23\"", "\"Mesec\" = 5");
    EXPECT_EQ(rowOf(f, "15.").amount, tax);
    EXPECT_EQ(f.municipalityTotal, DinarsCell(core::Num(tax.toLongLong())));
    // part 2 alone: the amounts of part 2, the count of the employees of both parts
    const OpjForm second = form(OpjVariant::Ordinary, 5, 2);
    EXPECT_EQ(rowOf(second, "15.").amount, whole("\"23\"", "\"Mesec\" = 5 and \"Deo\" = 2"));
    EXPECT_EQ(rowOf(second, "1.").count, QStringLiteral("1"));
}

TEST_F(PpOpj, PageThirtyOnePrintsTheFormAndItsMunicipalityList)
{
    main().resize(1200, 800);
    main().show();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem("ObrazacPPOPJsaspecifikacijom4"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Obrazac OPJ"));
    // The check is made relative to the window, so it asks whether the page shows the box and not
    // whether the window itself is on screen.
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("CheckBox17"))->isVisibleTo(w));
    db::Dataset* od = ledger::TIzvestaji1F::Shared(QStringLiteral("OD"));
    ASSERT_TRUE(od && od->active());
    // The first row is April part 1, the run named in the text expected below; the page takes its
    // run from this cursor.
    od->first();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn32")));
    ASSERT_FALSE(ask().asked().isEmpty());
    const QString t = ask().asked().last().text;
    // Cells of a printed row are joined by " | ", so the string for row 15. also checks its count
    // of 3.
    for (const char* s : {"PP OPJ", "PORESKA PRIJAVA O OBRAČUNATOM I PLAĆENOM POREZU NA ZARADE",
                          "za mesec april (deo 1.) 2024 godine", "15. | Ukupno plaćeni porez na zarade (8 + 10 + 14) | 3",
                          "Specifikacija uz poresku prijavu", "1. | 001 | Sever", "Ukupno:", "Podnozje izvestaja"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
}

// The VAT-book workbooks filled from our templates: the cells of each book
// and overview, the totals row of formulas under the rows, the variant and
// period headings; LibreOffice opens them and computes the totals.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "commerce_reports/VatBookWorkbooks.h"
#include "platform/workbook/Workbook.h"
#include "tests/commerce_reports/VatBooksTest.h"
#include "tests/workbook/Support.h"

using namespace commerce_reports;
using workbook::CellKind;

namespace {

// The path climbs two folders from the fixtures to data/Obrasci, so the tests fill the templates
// kept there, and a heading or first row moved in a template shows up here as a changed cell.
const QString kTemplates = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci");

class VatWorkbooks : public VatBooksTest {
protected:
    // The request covers 1 to 31 March of kYear, and the tests date their documents to match.
    // entry becomes the period heading, Mart giving "za mart 2024. godine". The saved file is
    // opened again, so the checks see what reached the disk. m_last keeps the row count and path
    // of the latest call; a second fill replaces them.
    workbook::Workbook fill(VatWorkbook kind, const QString& mode = {}, const QString& entry = QStringLiteral("Mart"))
    {
        const VatWorkbookRequest r{kind, mode, {QDate(kYear, 3, 1), QDate(kYear, 3, 31)}, entry, kYear};
        m_last = FillVatWorkbook(godina(), *p().Stalni, r, kTemplates, m_dir.path());
        return workbook::Workbook::open(m_last.path);
    }
    static QString text(const workbook::Sheet& s, const char* a1)
    {
        const workbook::Range r = workbook::Range::parse(QString::fromLatin1(a1));
        return s.cell(r.top, r.left).text;
    }
    // Reads the cell through its number format, so "100,00" checks the value, the decimals and the
    // separator at once.
    static QString shown(const workbook::Sheet& s, const char* a1)
    {
        const workbook::Range r = workbook::Range::parse(QString::fromLatin1(a1));
        return s.displayText(r.top, r.left);
    }
    // The sheet as LibreOffice computes it, as CSV rows; empty when it is missing.
    QList<QStringList> asLibreOffice(const QString& path)
    {
        // An empty result means there is no LibreOffice to ask; the callers turn it into a skip
        // after their direct cell checks have run.
        if (wbtest::soffice().isEmpty())
            return {};
        QString error;
        const QString out = m_dir.filePath(QStringLiteral("csv"));
        EXPECT_TRUE(wbtest::convert({path}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"), out, m_dir.filePath(QStringLiteral("lo")), &error))
            << error.toStdString();
        // One file per sheet, "<workbook>-<sheet>.csv": the first sheet's.
        const QStringList sheets = QDir(out).entryList({QFileInfo(path).completeBaseName() + QStringLiteral("-*.csv")},
                                                       QDir::Files, QDir::Time | QDir::Reversed);
        EXPECT_FALSE(sheets.isEmpty());
        // QDir::Time lists the newest file first and Reversed turns that round, so first() is the
        // sheet written earliest. The base name in the filter keeps out the sheets of other
        // workbooks converted into the same folder.
        return sheets.isEmpty() ? QList<QStringList>() : wbtest::parseCsv(wbtest::readAll(out + QLatin1Char('/') + sheets.first()));
    }
    QTemporaryDir m_dir;
    VatWorkbookResult m_last;
};

} // namespace

// Rows start at 10, so invoice i stands in row 9 + i and the retail report, the fiftieth, in row
// 59. Row 60 stays blank and the totals go to row 61.
TEST_F(VatWorkbooks, IssuedInvoicesFiftyRowsWithTheirTotalsRowReadBackByLibreOffice)
{
    for (int i = 1; i <= 49; ++i)
        outgoingInvoice(i, "racun", "domaca", QDate(kYear, 3, 10), {{1, 100, 20, 0}, {1, 10, 10, 0}});
    // The report's 120 includes its VAT of 20, which leaves the base of 100 expected in M59.
    report(50, 120, {{QStringLiteral("P20"), 20}});
    workbook::Workbook wb = fill(VatWorkbook::Kif);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(m_last.rows, 50);
    EXPECT_EQ(s.cell(10, 1).kind, CellKind::Number);
    EXPECT_EQ(text(s, "C10"), QStringLiteral("1"));
    EXPECT_EQ(s.cell(10, 3).kind, CellKind::Text);
    EXPECT_EQ(text(s, "D10"), QStringLiteral("10.03.2024"));
    EXPECT_EQ(text(s, "E10"), QStringLiteral("Dobavljac Jedan, Beograd"));
    EXPECT_EQ(text(s, "F10"), QStringLiteral("100000001"));
    EXPECT_EQ(shown(s, "J59"), QStringLiteral("50"));
    EXPECT_TRUE(s.cell(59, 5).isEmpty());   // the retail report names no buyer
    EXPECT_EQ(shown(s, "M59"), QStringLiteral("100,00"));
    EXPECT_TRUE(s.cell(60, 7).isEmpty());
    // With 50 rows the range ends at 10 + 50 - 1 = 59, so it follows the row count and leaves the
    // blank row out.
    EXPECT_EQ(s.cell(61, 7).formula, QStringLiteral("=SUM(G10:G59)"));
    EXPECT_TRUE(s.cell(61, 10).isEmpty());   // no total of the ordinals
    EXPECT_TRUE(s.style(61, 1).font.bold);
    EXPECT_TRUE(s.style(61, 18).font.bold);
    EXPECT_EQ(text(s, "E3"), QStringLiteral("(za domaci oporezivi promet)"));
    EXPECT_EQ(text(s, "M4"), QStringLiteral("za mart 2024. godine"));

    // The checks above see just the text of the formulas; LibreOffice computes them from the saved
    // file.
    const QList<QStringList> lo = asLibreOffice(m_last.path);
    if (lo.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // 49 x (120 + 11) + 120; bases 49 x 100 + 100 at the general rate, 49 x 10 at the special.
    EXPECT_EQ(wbtest::csvCell(lo, 61, 7).remove(QLatin1Char('.')), QStringLiteral("6539"));
    EXPECT_EQ(wbtest::csvCell(lo, 61, 13).remove(QLatin1Char('.')), QStringLiteral("5000"));
    EXPECT_EQ(wbtest::csvCell(lo, 61, 15), QStringLiteral("490"));
    EXPECT_EQ(wbtest::csvCell(lo, 59, 1), QStringLiteral("50"));
    EXPECT_EQ(wbtest::csvCell(lo, 1, 1), QString::fromUtf8("KNJIGA IZDATIH RAČUNA"));
}

TEST_F(VatWorkbooks, TheVariantsOfTheIssuedAndReceivedBooks)
{
    // The two lines differ in the rate and in the last value, and they land in different columns
    // of row 10: 300 in K, 40 in L.
    outgoingInvoice(1, "racun", "strana", QDate(kYear, 3, 6), {{1, 300, 20, 0}, {1, 40, 0, 1}}, "D4");
    workbook::Workbook wb = fill(VatWorkbook::Kif, QString::fromLatin1(kIssuedExport));
    EXPECT_EQ(text(wb.sheet(1), "E3"), QStringLiteral("(za izvoz dobara)"));
    EXPECT_EQ(shown(wb.sheet(1), "K10"), QStringLiteral("300,00"));
    EXPECT_EQ(shown(wb.sheet(1), "L10"), QStringLiteral("40,00"));
    EXPECT_TRUE(wb.sheet(1).cell(11, 1).isEmpty());
    EXPECT_EQ(wb.sheet(1).cell(12, 7).formula, QStringLiteral("=SUM(G10:G10)"));

    // This final invoice carries 200 and 30 of deductible VAT and 40 that is not deductible,
    // marked by the last argument. H10 then holds 1000 + 200 + 30 + 40 = 1270, M10 the whole VAT
    // of 270, N10 the deductible 230 and O10 the other 40.
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"), QDate(kYear, 3, 2));
    line(false, QStringLiteral("P20"), 200);
    line(false, QStringLiteral("P10"), 30);
    line(false, QStringLiteral("P20"), 40, false);
    invoice(true, QStringLiteral("D2"), 300, QStringLiteral("A-1"), QDate(kYear, 3, 4));
    line(true, QStringLiteral("P20"), 60);
    wb = fill(VatWorkbook::Kuf);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(text(s, "D10"), QStringLiteral("F-1"));
    EXPECT_EQ(shown(s, "H10"), QStringLiteral("1.270,00"));
    EXPECT_EQ(shown(s, "M10"), QStringLiteral("270,00"));
    EXPECT_EQ(shown(s, "N10"), QStringLiteral("230,00"));
    EXPECT_EQ(shown(s, "O10"), QStringLiteral("40,00"));
    EXPECT_EQ(shown(s, "T10"), QStringLiteral("1"));
    // The base for each rate is worked back from its VAT: 200 / 0.20 = 1000, 30 / 0.10 = 300 and,
    // for the part not deductible, 40 / 0.20 = 200. They need not add up to the 1000 entered on
    // the invoice.
    EXPECT_EQ(shown(s, "U10"), QStringLiteral("1.000,00"));
    EXPECT_EQ(shown(s, "V10"), QStringLiteral("200,00"));
    EXPECT_EQ(shown(s, "W10"), QStringLiteral("300,00"));
    EXPECT_EQ(shown(s, "X10"), QStringLiteral("30,00"));
    EXPECT_EQ(shown(s, "Y10"), QStringLiteral("200,00"));
    EXPECT_EQ(shown(s, "Z10"), QStringLiteral("40,00"));
    // The range ends at row 10, so the advance A-1 entered above did not reach the book of final
    // invoices.
    EXPECT_EQ(s.cell(12, 28).formula, QStringLiteral("=SUM(AB10:AB10)"));
    EXPECT_TRUE(s.cell(3, 5).isEmpty());   // final invoices: no variant heading
    EXPECT_EQ(text(s, "N4"), QStringLiteral("za mart 2024. godine"));

    // The same data in the advances variant must list A-1 alone. The sheet is fetched again
    // because s belonged to the workbook that is replaced here.
    wb = fill(VatWorkbook::Kuf, QString::fromLatin1(kReceivedAdvances));
    EXPECT_EQ(text(wb.sheet(1), "E3"), QStringLiteral("(za date avanse)"));
    EXPECT_EQ(text(wb.sheet(1), "N3"), QStringLiteral("(za date avanse)"));
    EXPECT_EQ(text(wb.sheet(1), "D10"), QStringLiteral("A-1"));
    EXPECT_TRUE(wb.sheet(1).cell(11, 4).isEmpty());
}

TEST_F(VatWorkbooks, TheClauseSplitPutsADomesticSupplierApartFromAForeignOne)
{
    // D1 domestic, D3 without a country type (foreign); both clause 29 (not deductible).
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"), QDate(kYear, 3, 2));
    line(false, QStringLiteral("P18"), 180, false);
    line(false, QStringLiteral("P8"), 8, false);
    invoice(false, QStringLiteral("D3"), 1000, QStringLiteral("F-2"), QDate(kYear, 3, 3));
    line(false, QStringLiteral("P18"), 180, false);
    line(false, QStringLiteral("P8"), 8, false);
    invoice(false, QStringLiteral("D2"), 10, QStringLiteral("F-3"), QDate(kYear, 3, 4));
    line(false, QStringLiteral("P18"), 0.01, false);
    invoice(false, QStringLiteral("D2"), 10, QStringLiteral("F-4"), QDate(kYear, 3, 5));   // deductible: not in 29
    line(false, QStringLiteral("P20"), 2);

    workbook::Workbook wb = fill(VatWorkbook::Cl29);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(text(s, "B11"), QStringLiteral("F-1"));
    EXPECT_EQ(s.cell(11, 6).kind, CellKind::Number);
    EXPECT_EQ(shown(s, "F11"), QStringLiteral("1100"));
    EXPECT_EQ(shown(s, "G11"), QStringLiteral("188,00"));
    EXPECT_EQ(shown(s, "H11"), QStringLiteral("1"));
    EXPECT_EQ(shown(s, "I11"), QStringLiteral("1000"));
    EXPECT_EQ(shown(s, "J11"), QStringLiteral("180,00"));
    EXPECT_EQ(shown(s, "K11"), QStringLiteral("100"));
    EXPECT_EQ(shown(s, "L11"), QStringLiteral("8,00"));
    // Each invoice must leave the columns of the other supplier group at zero. Dropping ",00" lets
    // one expected text serve columns shown with and without decimals.
    for (const char* c : {"M11", "N11", "O11", "P11", "I12", "J12", "K12", "L12"})
        EXPECT_EQ(shown(s, c).remove(QStringLiteral(",00")), QStringLiteral("0")) << c;
    EXPECT_EQ(shown(s, "M12"), QStringLiteral("1000"));
    EXPECT_EQ(shown(s, "N12"), QStringLiteral("180,00"));
    EXPECT_EQ(shown(s, "O12"), QStringLiteral("100"));
    EXPECT_EQ(shown(s, "P12"), QStringLiteral("8,00"));
    EXPECT_EQ(shown(s, "I13"), QStringLiteral("0,06"));   // 0.01 / 0.18 to the cent
    EXPECT_TRUE(s.cell(14, 2).isEmpty());                // the deductible invoice is not listed
    EXPECT_EQ(s.cell(15, 6).formula, QStringLiteral("=SUM(F11:F13)"));
    EXPECT_TRUE(s.cell(4, 4).isEmpty());
    EXPECT_EQ(text(s, "K5"), QStringLiteral("za mart 2024. godine"));

    // This book lists all four invoices in rows 11 to 14, F-4 included. H11 adds the entered base
    // and the VAT, 1000 + 188, while M11 holds the worked-back bases, 1000 + 100.
    wb = fill(VatWorkbook::Kuf350);
    const workbook::Sheet& k = wb.sheet(1);
    EXPECT_EQ(shown(k, "H11"), QStringLiteral("1.188,00"));
    EXPECT_EQ(shown(k, "M11"), QStringLiteral("1.100,00"));
    EXPECT_EQ(shown(k, "N11"), QStringLiteral("0,00"));
    EXPECT_EQ(shown(k, "P11"), QStringLiteral("188,00"));
    EXPECT_EQ(shown(k, "N12"), QStringLiteral("1.100,00"));
    EXPECT_EQ(shown(k, "Q12"), QStringLiteral("188,00"));
    EXPECT_TRUE(k.cell(11, 25).isEmpty());   // Y is not written
    EXPECT_EQ(k.cell(16, 37).formula, QStringLiteral("=SUM(AK11:AK14)"));

    const QList<QStringList> lo = asLibreOffice(m_last.path);
    if (lo.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // F-1 gives 188 and F-3 gives 0.01. The 188 of F-2 goes to column Q and F-4 is deductible, so
    // neither adds to P.
    EXPECT_EQ(wbtest::csvCell(lo, 16, 16).remove(QLatin1Char('.')), QStringLiteral("188,01"));   // P: VAT of article 29, domestic
}

TEST_F(VatWorkbooks, TheClause30OverviewOfAdvancesWithTheFarmersCompensation)
{
    // Classification 91 marks clause 30 with the right of deduction.
    invoice(true, QStringLiteral("D1"), 1000, QStringLiteral("A-1"), QDate(kYear, 3, 2));
    // 180 / 0.18 and 50 / 0.05 both give a base of 1000, so F11 shows 2000 although the document's
    // own base is 1000.
    line(true, QStringLiteral("P18"), 180, true, QStringLiteral("91"));
    line(true, QStringLiteral("P5"), 50, true, QStringLiteral("91"));
    workbook::Workbook wb = fill(VatWorkbook::Cl30Sa, QString::fromLatin1(kReceivedAdvances));
    const workbook::Sheet& s = wb.sheet(1);
    ASSERT_EQ(text(s, "B11"), QStringLiteral("A-1")) << m_last.path.toStdString();
    EXPECT_EQ(shown(s, "F11"), QStringLiteral("2.000,00"));   // 1000 of the farmer + 1000 at the general rate
    EXPECT_EQ(shown(s, "G11"), QStringLiteral("230,00"));
    EXPECT_EQ(shown(s, "H11"), QStringLiteral("1000"));
    EXPECT_EQ(shown(s, "L11"), QStringLiteral("1"));
    EXPECT_EQ(shown(s, "Q11"), QStringLiteral("1.000,00"));
    EXPECT_EQ(shown(s, "R11"), QStringLiteral("50,00"));
    EXPECT_EQ(text(s, "D4"), QStringLiteral("(za date avanse)"));
    EXPECT_EQ(text(s, "O4"), QStringLiteral("(za date avanse)"));
    // Column L holds the ordinal, 1 in L11, so it gets no sum.
    EXPECT_TRUE(s.cell(13, 12).isEmpty());
    EXPECT_EQ(s.cell(13, 18).formula, QStringLiteral("=SUM(R11:R11)"));
    // The overview of final invoices lists none of them.
    wb = fill(VatWorkbook::Cl30Sa);
    EXPECT_TRUE(wb.sheet(1).cell(11, 2).isEmpty());
    EXPECT_TRUE(wb.sheet(1).cell(4, 4).isEmpty());
}

TEST_F(VatWorkbooks, AMissingTemplateIsNamedAndNothingIsWritten)
{
    QTemporaryDir empty;
    const VatWorkbookRequest r{VatWorkbook::Kuf350, {}, {QDate(kYear, 3, 1), QDate(kYear, 3, 31)}, QStringLiteral("Mart"), kYear};
    EXPECT_TRUE(VatTemplateMissing(empty.path(), VatWorkbook::Kuf350).contains(QStringLiteral("KUF (3.50).xlsx")));
    // The output folder does not exist yet, so the check that follows can tell that a missing
    // template stops the work without leaving even the folder behind.
    EXPECT_THROW(FillVatWorkbook(godina(), *p().Stalni, r, empty.path(), m_dir.filePath(QStringLiteral("out"))),
                 workbook::Error);
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("out"))).exists());
    // An empty answer means the template is there, so the loop shows that each of the seven kinds
    // listed has its file.
    for (VatWorkbook k : {VatWorkbook::Kif, VatWorkbook::Kuf, VatWorkbook::Kuf350, VatWorkbook::Cl29,
                          VatWorkbook::Cl30Sa, VatWorkbook::Cl30Bez, VatWorkbook::Cl30SaIBez})
        EXPECT_TRUE(VatTemplateMissing(kTemplates, k).isEmpty()) << TemplateName(k).toStdString();
}

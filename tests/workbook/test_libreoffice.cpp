// Our workbooks opened by a real client: LibreOffice headless converts every file the
// tests produce (to CSV as shown, and back to xlsx) in one call per conversion, and the
// cells, formats and formula results must be what we wrote.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "platform/core/Locale.h"
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace workbook;

namespace {

// text points at a string literal, so an entry stays valid after fillTable's local table is gone.
// Rows and columns count from 1.
struct Shown { int row, col; const char* text; };

// Cells of every kind in every format the forms use, and what a spreadsheet shows.
void fillTable(Sheet& s, std::vector<Shown>& expected)
{
    struct Kind { const char* format; double value; const char* shown; };
    // The values sit where formatting easily goes wrong. 2.675 is held in binary slightly below
    // that decimal, yet must show as 2,68. 45366 is the day number of 15.03.2024, and the fraction
    // is the time of day: .5 is noon, .75 is 18:00. A zero under a third section of "" shows
    // nothing.
    const Kind kinds[] = {
        {"General", 1234.5, "1234,5"},
        {"General", -7, "-7"},
        {"General", 1.0 / 3, "0,333333333333333"},
        {"General", 123456789012.0, "123456789012"},
        {"0", 2.5, "3"},
        {"0.00", 2.675, "2,68"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0", 999.5, "1.000"},
        {"0.00%", 0.12345, "12,35%"},
        {"0.0#", 1.5, "1,5"},
        {"#,##0.00;-#,##0.00;\"\"", 0, ""},
        {"dd.mm.yyyy", 45366, "15.03.2024"},
        {"dd.mm.yyyy hh:mm", 45366.5, "15.03.2024 12:00"},
        {"hh:mm:ss", 0.75, "18:00:00"},
        {"\"Iznos: \"0.00", 7, "Iznos: 7,00"},
    };
    // The kinds fill rows 1 to 16, and each block after them takes the next row. r must move
    // exactly once per row, or the expected positions no longer match the cells.
    int r = 1;
    for (const Kind& k : kinds) {
        s.setText(r, 1, QString::fromLatin1(k.format));
        s.setNumber(r, 2, k.value);
        s.format(Range::cell(r, 2)).numberFormat(QString::fromLatin1(k.format));
        expected.push_back({r, 2, k.shown});
        ++r;
    }
    // The quotes and the comma would split or damage a CSV field that is not quoted properly, so
    // this row also tests the CSV reading.
    s.setText(r, 2, QStringLiteral("Šđčćž ŠĐČĆŽ \"navodnici\", zarez"));
    expected.push_back({r++, 2, "Šđčćž ŠĐČĆŽ \"navodnici\", zarez"});
    // A raw currency unit is a ten-thousandth: -123456789 is -12345.6789, shown rounded to two
    // decimals. No number format is set here.
    s.setCurrency(r, 2, core::Currency::fromRaw(-123456789));
    expected.push_back({r++, 2, "-12.345,68"});
    s.setDate(r, 2, QDate(2024, 2, 29));
    expected.push_back({r++, 2, "29.02.2024"});
    // The column format has to come before the entry: enter looks at it to decide that 007 stays
    // text. In a General column the same typing gives the number 7.
    s.setColumnNumberFormat(3, QStringLiteral("@"));
    s.enter(r, 3, QStringLiteral("007"));
    expected.push_back({r++, 3, "007"});
    s.setNumber(r, 1, 10);
    s.setNumber(r, 2, 32.5);
    // With 10 in A and 32.5 in B, C is 42.5. RC[-1]-RC[-2] seen from D is C minus B, so D is 10.
    // TEXT rounds 42.5 to 43 in E.
    s.setFormula(r, 3, QStringLiteral("=SUM(A%1:B%1)").arg(r));
    s.setFormulaR1C1(r, 4, QStringLiteral("=IF(RC[-1]-RC[-2]>0,RC[-1]-RC[-2],0)"));
    s.setFormula(r, 5, QStringLiteral("=\"Ukupno: \"&TEXT(C%1,\"0\")").arg(r));
    expected.push_back({r, 3, "42,5"});
    expected.push_back({r, 4, "10"});
    expected.push_back({r, 5, "Ukupno: 43"});
    ++r;
    s.setBool(r, 2, false);
    expected.push_back({r++, 2, "NETAČNO"});
    s.format(u"A1:B3").bold().fontName(QStringLiteral("Verdana")).fill(0xFFFF00).border(Edge::Each);
    // F1:H2 lies outside the five columns compared cell by cell later; the comparison of merges
    // covers it.
    s.merge(Range::parse(u"F1:H2"));
    s.setText(1, 6, QStringLiteral("spojeno"));
    s.setColumnWidth(1, 30);
    s.setColumnWidth(2, 15);
    s.setRowHeight(2, 30);
}

// An export workbook as the export by area writes it: titles in row 1, widths and text
// columns set first, then typed values, one row per record.
void fillExport(Workbook& wb)
{
    Sheet& s = wb.sheet(1);
    s.setName(QStringLiteral("Radne (organizacione) jedinice"));
    s.setColumnWidth(2, 50);
    s.setColumnWidth(3, 30);
    // Columns 1 and 5 become text before any value is written. Column 8 is left General on purpose
    // of contrast: 002 survives in column 1, while 007 typed into column 8 turns into 7.
    s.setColumnNumberFormat(1, QStringLiteral("@"));
    s.setColumnNumberFormat(5, QStringLiteral("@"));
    const QStringList titles{QStringLiteral("Šifra"), QStringLiteral("Naziv"), QStringLiteral("Mesto"), QStringLiteral("Broj"),
                             QStringLiteral("Račun"), QStringLiteral("Koeficijent"), QStringLiteral("Iznos"), QStringLiteral("Kod"), QStringLiteral("Datum")};
    for (int c = 1; c <= titles.size(); ++c) s.setText(1, c, titles[c - 1]);
    // Three records under the title row, so the converted sheet must have four lines.
    for (int r = 2; r <= 4; ++r) {
        s.setText(r, 1, QStringLiteral("00%1").arg(r));
        s.setText(r, 2, QStringLiteral("Škola \"Đorđe Čađević\" – žđšćč %1").arg(r));
        s.setText(r, 3, QStringLiteral("Užice"));
        // Close to the lower end of a 32-bit integer: row 2 holds -2147483645.
        s.setInteger(r, 4, -2147483647 + r);
        s.setText(r, 5, QStringLiteral("160-0000000012345-67"));
        s.setNumber(r, 6, 1.2345678901 * r);
        // Row 2 holds raw 246913578, that is 24691.3578. The CSV shows 24.691,36, while the xlsx
        // must still carry all four decimals.
        s.setCurrency(r, 7, core::Currency::fromRaw(123456789 * r));
        s.enter(r, 8, QStringLiteral("007"));
        // Read as a date by the locale in force, so the caller must set the locale before calling
        // fillExport.
        s.enter(r, 9, QStringLiteral("15.03.2024"));
    }
    // Left without cells, to see that an empty sheet converts to an empty CSV.
    Sheet& e = wb.addSheet(QStringLiteral("Obustave"));
    (void)e;
    // 16384 rows is as many as an Excel 5.0/95 sheet can have. Each cell's value follows from its
    // place, so a misplaced one shows: row 16384, column 40 holds 16384000 + 40 + 0.5.
    Sheet& big = wb.addSheet(QStringLiteral("Veliki"));
    for (int r = 1; r <= 16384; ++r)
        for (int c = 1; c <= 40; ++c) big.setNumber(r, c, r * 1000.0 + c + 0.5);
}

} // namespace

// Three workbooks are built and saved first, then converted together, and only then compared. The
// objects in kinds stay in memory, because the same sheet is the reference for the CSV and for the
// xlsx that comes back.
TEST(WorkbookLibreOffice, OpensEveryWorkbookWeWrite)
{
    if (wbtest::soffice().isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    // Must stay in force to the end of the test: enter reads typed dates by it, and displayText
    // writes commas, dots and truth values by it.
    core::ScopedLocale sr(core::LocaleSettings{});
    // Inputs, LibreOffice profile and converted files live here and are removed when the test
    // ends, on an early ASSERT too.
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QStringList files;

    // 1. Cells of every kind and format, on a new workbook.
    Workbook kinds;
    std::vector<Shown> shown;
    fillTable(kinds.sheet(1), shown);
    kinds.sheet(1).setName(QStringLiteral("Vrste"));
    Sheet& second = kinds.addSheet(QStringLiteral("Drugi"));
    second.setText(1, 1, QStringLiteral("drugi list"));
    files << dir.filePath(QStringLiteral("vrste.xlsx"));
    kinds.save(files.last());

    // 2. The template, filled, with a copied sheet.
    Workbook tpl = Workbook::openTemplate(wbtest::fixture(QStringLiteral("obrazac.xlsx")));
    // Replacing and filling come before copySheet, so the copy carries the results; the checks
    // below read them from Kopija.
    tpl.replaceText(QStringLiteral("#firma#"), QStringLiteral("Škola"));
    // C5 to C10 add up to (5+6+7+8+9+10) * 1000.5 = 45022.5.
    for (int r = 5; r <= 10; ++r) tpl.sheet(1).setNumber(r, 3, r * 1000.5);
    // Position 0 puts the copy after the last sheet, as the order of sheet names below shows.
    tpl.copySheet(1, 0, QStringLiteral("Kopija"));
    files << dir.filePath(QStringLiteral("obrazac-popunjen.xlsx"));
    tpl.save(files.last());

    // 3. An Excel 5.0/95 export, with a sheet that needs more than 109 allocation sectors.
    Workbook exp;
    fillExport(exp);
    files << dir.filePath(QStringLiteral("izvoz.xls"));
    // Stops the test when the save is not complete, since the izvoz checks below depend on this
    // file.
    ASSERT_TRUE(exp.saveBiff5(files.last()).complete());

    // The second reader opens every xlsx we wrote, where it is installed.
    if (!wbtest::python().isEmpty()) {
        QStringList xlsx = files.filter(QStringLiteral(".xlsx"));
        QString perr;
        // Prints one line per workbook with its sheet names joined by a bar, in the order of
        // files.
        const QString names = wbtest::run(wbtest::python(), QStringList{QStringLiteral("-c"),
            QStringLiteral("import sys, openpyxl\nfor f in sys.argv[1:]: print('|'.join(openpyxl.load_workbook(f).sheetnames))")} + xlsx, &perr);
        // A Python without openpyxl skips this check and does not fail it. Other text on the error
        // stream does fail it.
        if (!perr.contains(QStringLiteral("No module named"))) {
            EXPECT_TRUE(perr.isEmpty()) << perr.toStdString();
            EXPECT_EQ(names, "Vrste|Drugi\nObrazac|Napomene|Kopija\n");
        }
    }

    // Separate folders are needed: the xlsx conversion keeps the base names, so in the input
    // folder it would meet our own vrste.xlsx.
    const QString csvDir = dir.filePath(QStringLiteral("csv")), xlsxDir = dir.filePath(QStringLiteral("xlsx"));
    QString err;
    // The conversion leaves one CSV per sheet, named after the file and the sheet, such as
    // vrste-Drugi.csv. The reads below build their paths from that.
    ASSERT_TRUE(wbtest::convert(files, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"), csvDir, profile, &err)) << err.toStdString();
    ASSERT_TRUE(wbtest::convert(files, QStringLiteral("xlsx"), xlsxDir, profile, &err)) << err.toStdString();

    // What LibreOffice shows is what we show.
    const auto vrste = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/vrste-Vrste.csv")));
    ASSERT_FALSE(vrste.isEmpty()) << "LibreOffice could not open vrste.xlsx";
    for (const Shown& e : shown) {
        EXPECT_EQ(wbtest::csvCell(vrste, e.row, e.col), QString::fromUtf8(e.text)) << toA1(e.row, e.col).toStdString();
        // Formula results are compared only with what LibreOffice calculated; other cells must
        // also show the same text in our own displayText.
        if (kinds.sheet(1).kind(e.row, e.col) != CellKind::Formula) {
            EXPECT_EQ(kinds.sheet(1).displayText(e.row, e.col), QString::fromUtf8(e.text)) << toA1(e.row, e.col).toStdString();
        }
    }
    EXPECT_EQ(wbtest::csvCell(wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/vrste-Drugi.csv"))), 1, 1), "drugi list");
    const auto filled = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/obrazac-popunjen-Kopija.csv")));
    EXPECT_EQ(wbtest::csvCell(filled, 1, 1), "Pregled za Škola");
    EXPECT_EQ(wbtest::csvCell(filled, 11, 3), "45.022,50");      // the template's =SUM(C5:C10)
    EXPECT_EQ(wbtest::csvCell(wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/obrazac-popunjen-Napomene.csv"))), 2, 2), "20%");

    // The Excel 5.0/95 file: texts with their Serbian letters, numbers, kinds and formats.
    const auto jed = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/izvoz-Radne (organizacione) jedinice.csv")));
    // An ASSERT, because the rows are indexed right after it.
    ASSERT_EQ(jed.size(), 4) << "LibreOffice could not open izvoz.xls";
    EXPECT_EQ(jed[0].join(u'|'), "Šifra|Naziv|Mesto|Broj|Račun|Koeficijent|Iznos|Kod|Datum");
    EXPECT_EQ(jed[1].join(u'|'), "002|Škola \"Đorđe Čađević\" – žđšćč 2|Užice|-2147483645|160-0000000012345-67|2,4691357802|24.691,36|7|15.03.2024");
    EXPECT_TRUE(wbtest::readAll(csvDir + QStringLiteral("/izvoz-Obustave.csv")).trimmed().isEmpty());
    const auto veliki = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/izvoz-Veliki.csv")));
    ASSERT_EQ(veliki.size(), 16384);
    // Indexes count from 0 here, so this is row 16384, column 40.
    EXPECT_EQ(veliki[16383][39], "16384040,5");
    {
        // The replace applies to the literal alone, since the call binds before the +; the
        // folder's path is not touched. The block keeps x and s local, and x is used again in the
        // loop below.
        Workbook x = Workbook::open(xlsxDir + QStringLiteral("/izvoz.xls").replace(QStringLiteral(".xls"), QStringLiteral(".xlsx")));
        ASSERT_EQ(x.sheetCount(), 3);
        const Sheet& s = x.sheet(1);
        EXPECT_EQ(s.name(), "Radne (organizacione) jedinice");
        // Widths may shift a little when LibreOffice converts them to its own units, hence the
        // tolerance.
        EXPECT_NEAR(s.columnWidth(2), 50, 0.3);
        EXPECT_NEAR(s.columnWidth(3), 30, 0.3);
        EXPECT_EQ(s.columnStyle(1).numberFormat, "@");
        EXPECT_EQ(s.columnStyle(5).numberFormat, "@");
        EXPECT_EQ(s.cell(2, 1).kind, CellKind::Text);
        EXPECT_EQ(s.cell(2, 4).number, -2147483645);
        EXPECT_DOUBLE_EQ(s.cell(2, 6).number, 1.2345678901 * 2);
        EXPECT_DOUBLE_EQ(s.cell(2, 7).number, 24691.3578);
        EXPECT_EQ(s.cell(2, 8).kind, CellKind::Number);
        // The file stores a date as a plain number, so this kind shows that the date format came
        // through as well.
        EXPECT_EQ(s.cell(2, 9).kind, CellKind::Date);
        EXPECT_EQ(s.cell(2, 9).date(), QDate(2024, 3, 15));
        EXPECT_EQ(s.lastRow(), 4);
    }

    // LibreOffice's own xlsx of our file holds the same cells, formats, widths and merges.
    Workbook back = Workbook::open(xlsxDir + QStringLiteral("/vrste.xlsx"));
    const Sheet& a = kinds.sheet(1);
    const Sheet& b = back.sheet(1);
    for (int r = 1; r <= a.lastRow(); ++r)
        for (int c = 1; c <= 5; ++c) {
            SCOPED_TRACE(toA1(r, c).toStdString());
            // Taken as values, x from the workbook in memory and y from LibreOffice's file. A
            // currency is compared by its amount below, because it may come back as an ordinary
            // number.
            const CellValue x = a.cell(r, c), y = b.cell(r, c);
            // LibreOffice keeps a truth value as the formula =TRUE() or =FALSE().
            if (x.kind != CellKind::Bool) {
                EXPECT_EQ(y.formula, x.formula);
            }
            if (x.kind != CellKind::Formula) {
                EXPECT_EQ(y.text, x.text);
                // LibreOffice writes numbers with fifteen significant digits.
                const double want = x.kind == CellKind::Currency ? x.currency.toDouble() : x.number;
                // The tolerance scales with the value: for 123456789012 it is about 0.001, and for
                // 0 it is none, so a zero must come back exactly.
                EXPECT_NEAR(y.number, want, std::abs(want) * 1e-14);
                EXPECT_EQ(b.displayText(r, c), a.displayText(r, c)) << b.style(r, c).numberFormat.toStdString();
            }
            EXPECT_EQ(b.style(r, c).font.bold, a.style(r, c).font.bold);
            EXPECT_EQ(b.style(r, c).border.top.style, a.style(r, c).border.top.style);
        }
    EXPECT_NEAR(b.columnWidth(1), 30, 0.3);
    EXPECT_NEAR(b.columnWidth(2), 15, 0.3);
    EXPECT_NEAR(b.rowHeight(2), 30, 0.1);
    EXPECT_EQ(b.merges(), a.merges());
    // B1 lies in the A1:B3 block that fillTable formatted.
    EXPECT_EQ(b.style(1, 2).font.name, "Verdana");
    EXPECT_EQ(b.style(1, 2).fill.pattern, "solid");
}

// The writer of the export workbooks: sheets in the order begun, each from row 1,
// titles, widths and text columns, values of their own kind; the file saved into
// "Izvoz podataka" and read back by LibreOffice.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include "exchange/ExcelExport.h"
#include "platform/core/Paths.h"
#include "tests/workbook/Support.h"

using namespace exchange;
using workbook::CellKind;

namespace {

// The true marks a text column, which gets the number format "@" and keeps 007 as typed. A width
// of 0 leaves the column's width unset.
const ExportColumn kCodeName[] = {{"Šifra", 0, true}, {"Naziv", 50}};
// No column here is a text column, so a string is read as if typed into a General cell and may
// become a number or a date.
const ExportColumn kMixed[] = {{"Tekst"}, {"Broj"}, {"Realan", 30}, {"Iznos"}};

// A file that cannot be opened gives an empty array, so a check for content also catches a missing
// file.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points the program folder at a fresh temporary folder for each test, so "Izvoz podataka" is made
// inside it and disappears with it.
struct ExportTest : ::testing::Test {
    QTemporaryDir dir;
    // Read while the fixture is being constructed, before SetUp changes the folder; TearDown needs
    // it to put the shared setting back for later tests.
    QString before = core::programFolder();
    void SetUp() override { core::setProgramFolder(dir.path()); }
    void TearDown() override { core::setProgramFolder(before); }
    QString saved(const QString& name) const { return dir.filePath(QStringLiteral("Izvoz podataka/") + name); }

    // Two sheets of hand values, the second begun after the first has rows.
    ExcelExport twoSheets()
    {
        ExcelExport x;
        x.startWorkbook(QStringLiteral("Radne (organizacione) jedinice"));
        x.writeHeader(kCodeName);
        x.writeRow({QStringLiteral("007"), QStringLiteral("Računovodstvo, Čačak")});
        // The null string must leave an empty cell, not an empty text.
        x.writeRow({QStringLiteral("010"), QString()});
        x.addSheet(QStringLiteral("Razno"));
        x.writeHeader(kMixed);
        // The raw value counts ten-thousandths, so 123456789 is 12345.6789.
        x.writeRow({QStringLiteral("007"), qint32(-12), 2.5, core::Currency::fromRaw(123456789)});
        // A string beginning with an equals sign, to show that it stays text and is not taken for
        // a formula.
        x.writeRow({QStringLiteral("=1+1"), qint32(0), 1.0 / 3, core::Currency()});
        x.writeRow({QStringLiteral("15.03.2024"), qint32(7), 0.0, core::Currency::fromUnits(-5)});
        // Gets titles and no rows, and stays the current sheet when the function returns.
        x.addSheet(QStringLiteral("Prazan"));
        x.writeHeader(kCodeName);
        return x;
    }
};

} // namespace

TEST_F(ExportTest, SheetsRowsAndKindsOfValues)
{
    ExcelExport x = twoSheets();
    EXPECT_EQ(x.sheetCount(), 3);
    // currentRow is the next row to be written on the current sheet, here the one after the
    // titles.
    EXPECT_EQ(x.currentRow(), 2);   // the empty sheet: its title row only
    // A reference into x, which must therefore stay alive while wb and its sheets are read.
    const workbook::Workbook& wb = x.workbook();
    ASSERT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheet(1).name(), "Radne (organizacione) jedinice");
    EXPECT_EQ(wb.sheet(2).name(), "Razno");
    EXPECT_EQ(wb.sheet(3).name(), "Prazan");

    const workbook::Sheet& codes = wb.sheet(1);
    // Cells are addressed by row, then column, both from 1.
    EXPECT_EQ(codes.cell(1, 1).text, "Šifra");
    EXPECT_EQ(codes.cell(2, 1).text, "007");
    EXPECT_EQ(codes.kind(2, 1), CellKind::Text);
    EXPECT_EQ(codes.kind(3, 2), CellKind::Empty);
    EXPECT_EQ(codes.columnWidth(2), 50);
    EXPECT_EQ(codes.columnWidth(1), 0);
    EXPECT_EQ(codes.columnStyle(1).numberFormat, "@");
    EXPECT_EQ(codes.columnStyle(2).numberFormat, "General");

    const workbook::Sheet& mixed = wb.sheet(2);
    EXPECT_EQ(mixed.cell(1, 1).text, "Tekst");           // each sheet starts at row 1
    // The same string stayed text in the first sheet, where its column is marked as text; the
    // column decides, not the value.
    EXPECT_EQ(mixed.kind(2, 1), CellKind::Number);        // "007" typed into General
    EXPECT_EQ(mixed.cell(2, 1).number, 7);
    EXPECT_EQ(mixed.kind(2, 2), CellKind::Number);
    EXPECT_EQ(mixed.kind(2, 4), CellKind::Currency);
    EXPECT_EQ(mixed.kind(3, 1), CellKind::Text);          // data never becomes a formula
    EXPECT_EQ(mixed.cell(3, 1).text, "=1+1");
    EXPECT_EQ(mixed.kind(4, 1), CellKind::Date);
    EXPECT_EQ(wb.sheet(3).kind(2, 1), CellKind::Empty);
}

TEST_F(ExportTest, SavesIntoTheExportFolderAndReplacesTheEarlierFile)
{
    // Shows that saveAndClose makes the folder itself.
    ASSERT_FALSE(QDir(dir.filePath(QStringLiteral("Izvoz podataka"))).exists());
    ExcelExport x = twoSheets();
    EXPECT_TRUE(x.saveAndClose(QStringLiteral("sifarnici.xls")).complete());
    const QString path = saved(QStringLiteral("sifarnici.xls"));
    const QByteArray first = bytes(path);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_THROW(x.writeRow({QStringLiteral("x")}), workbook::Error);   // closed

    // A second export under the same name, with other content, must replace the first file and
    // leave nothing else beside it.
    ExcelExport y;
    y.startWorkbook(QStringLiteral("Jedan"));
    y.writeHeader(kCodeName);
    y.saveAndClose(QStringLiteral("sifarnici.xls"));
    EXPECT_NE(bytes(path), first);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Izvoz podataka"))).entryList(QDir::Files), QStringList{"sifarnici.xls"});
}

TEST_F(ExportTest, RefusesWhatAFileOrSheetCannotBe)
{
    ExcelExport x;
    EXPECT_THROW(x.writeHeader(kCodeName), workbook::Error);              // not started
    // 32 characters, one more than a sheet name may have.
    EXPECT_THROW(x.startWorkbook(QString(32, u'a')), workbook::Error);    // over 31 characters
    x.startWorkbook(QStringLiteral("Banke"));
    EXPECT_THROW(x.startWorkbook(QStringLiteral("Druga")), workbook::Error);
    // Names are compared without regard to case, so "banke" collides with "Banke". The refused
    // sheet is not added, as the count below shows.
    EXPECT_THROW(x.addSheet(QStringLiteral("banke")), workbook::Error);   // the same name
    EXPECT_EQ(x.sheetCount(), 1);
    // Only a plain file name is accepted: an empty name, the parent folder and either kind of
    // slash are refused. The workbook stays open after each refusal, so every name is tried on the
    // same one.
    for (const char* bad : {"", "..", "../x.xls", "a/b.xls", "a\\b.xls"})
        EXPECT_THROW(x.saveAndClose(QString::fromUtf8(bad)), workbook::Error) << bad;
    // "../x.xls" taken from the export folder would have landed here.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.xls"))));
}

TEST_F(ExportTest, LibreOfficeReadsTheValuesBack)
{
    if (wbtest::soffice().isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    ExcelExport x = twoSheets();
    x.saveAndClose(QStringLiteral("probni.xls"));
    const QString file = saved(QStringLiteral("probni.xls"));
    const QString csvDir = dir.filePath(QStringLiteral("csv")), xlsxDir = dir.filePath(QStringLiteral("xlsx"));
    const QString profile = dir.filePath(QStringLiteral("profil"));
    QString err;
    // Here the filter saves cell contents as shown, so the numbers below have a decimal comma and
    // points between thousands.
    ASSERT_TRUE(wbtest::convert({file}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                csvDir, profile, &err)) << err.toStdString();
    ASSERT_TRUE(wbtest::convert({file}, QStringLiteral("xlsx"), xlsxDir, profile, &err)) << err.toStdString();

    const auto codes = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/probni-Radne (organizacione) jedinice.csv")));
    const QList<QStringList> codesWant{{"Šifra", "Naziv"}, {"007", "Računovodstvo, Čačak"}, {"010", ""}};
    EXPECT_EQ(codes, codesWant);
    const auto mixed = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/probni-Razno.csv")));
    ASSERT_EQ(mixed.size(), 4);
    EXPECT_EQ(mixed[1][0], "7");
    EXPECT_EQ(mixed[1][1], "-12");
    EXPECT_EQ(mixed[1][2], "2,5");
    // 12345.6789 as the currency format shows it, rounded to two decimals; the cell's own value
    // has four.
    EXPECT_EQ(mixed[1][3], "12.345,68");
    EXPECT_EQ(mixed[2][0], "=1+1");
    EXPECT_EQ(mixed[3][0], "15.03.2024");
    const auto empty = wbtest::parseCsv(wbtest::readAll(csvDir + QStringLiteral("/probni-Prazan.csv")));
    // Only the title row.
    EXPECT_EQ(empty.size(), 1);

    // Kinds, widths and text columns as LibreOffice keeps them.
    const workbook::Workbook back = workbook::Workbook::open(xlsxDir + QStringLiteral("/probni.xlsx"));
    ASSERT_EQ(back.sheetCount(), 3);
    EXPECT_EQ(back.sheet(1).kind(2, 1), CellKind::Text);
    EXPECT_EQ(back.sheet(1).columnStyle(1).numberFormat, "@");
    // The width may shift slightly in the conversion, so a difference of up to 1 is allowed.
    EXPECT_NEAR(back.sheet(1).columnWidth(2), 50, 1);
    EXPECT_NEAR(back.sheet(2).columnWidth(3), 30, 1);
    EXPECT_EQ(back.sheet(2).kind(2, 1), CellKind::Number);
    EXPECT_EQ(back.sheet(2).kind(3, 1), CellKind::Text);
}

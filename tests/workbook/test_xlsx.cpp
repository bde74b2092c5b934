// xlsx files: what we write reads back the same, a template keeps what we do not touch,
// and a second reader (openpyxl) reads our files.
#include <gtest/gtest.h>
#include <zip.h>
#include <QTemporaryDir>
#include "platform/core/Locale.h"
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace workbook;

namespace {

// Reads one entry of the saved package as UTF-8 text, so the tests can check the raw XML. An
// archive that cannot be opened and an entry that is not there both give an empty string, which is
// why a non-empty result serves as proof that a part exists.
QString zipPart(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QString out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        // The buffer takes the uncompressed size from the entry's record, so a single read fills
        // it.
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out = QString::fromUtf8(data);
    }
    // Closes the archive without writing anything back, as it was opened just to be read.
    zip_discard(z);
    return out;
}

// A workbook with every kind of cell and the styles the forms use.
void fillKinds(Workbook& wb)
{
    // Sheets, rows and columns count from 1, and a new workbook already has its first sheet.
    Sheet& s = wb.sheet(1);
    s.setName(QStringLiteral("Vrste ćelija"));
    // The letters outside ASCII test the encoding; the angle brackets, ampersand and quotes test
    // the XML escaping.
    s.setText(1, 1, QStringLiteral("Šđčćž ŠĐČĆŽ <&> \"navodnici\""));
    // Leading and trailing spaces and the line break are easily lost in XML, so this text must
    // come back character for character.
    s.setText(1, 2, QStringLiteral("  razmaci i\nnovi red  "));
    s.setNumber(2, 1, 1234.5);
    s.setNumber(2, 2, -0.000123);
    s.setInteger(2, 3, 2147483647);
    // The raw value counts ten-thousandths: -123456789 is -12345.6789, which shows as -12.345,68
    // and reaches the second reader with its four decimals.
    s.setCurrency(3, 1, core::Currency::fromRaw(-123456789));
    s.setDate(4, 1, QDate(2024, 3, 15));
    s.setDateTime(4, 2, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    s.setBool(5, 1, true);
    s.setFormula(6, 1, QStringLiteral("=SUM(A2:C2)"));
    // The reference is relative to the cell that holds it: from B6, the same row and one column to
    // the left is A6, so the stored formula becomes =A6*2.
    s.setFormulaR1C1(6, 2, QStringLiteral("=RC[-1]*2"));
    s.setFormula(6, 3, QStringLiteral("=\"Ukupno: \"&TEXT(A2,\"0\")"));
    // The text format is on column D before 007 is entered in D7, and the tests expect the text
    // 007 back, not the number 7.
    s.setColumnNumberFormat(4, QStringLiteral("@"));
    s.enter(7, 4, QStringLiteral("007"));
    s.setNumber(8, 1, 0.2);
    s.format(u"A8").numberFormat(QStringLiteral("0.00%"));
    s.setNumber(8, 2, 1234567.891);
    s.format(u"B8").numberFormat(QStringLiteral("#,##0.00"));
    s.setNumber(8, 3, 5);
    // The format is given with local separators, dot for thousands and comma for decimals, and is
    // converted before it is set. The value 5 then shows as 5,000, meaning five with three
    // decimals.
    s.format(u"C8").numberFormat(fromLocalFormat(QStringLiteral("#.##0,000")));
    s.format(u"A1:C1").fontName(QStringLiteral("Verdana")).fontSize(14).bold().italic().fontColor(0xC00000).fill(0xDDEEFF);
    // The order matters: the double line is laid over the edges already drawn, so A12 ends with a
    // double bottom while A11 keeps its thin left edge.
    s.format(u"A10:D12").border(Edge::Each).border(Edge::Bottom, LineStyle::Double);
    s.format(u"B1").wrap().horizontal(HAlign::Center).vertical(VAlign::Top);
    s.merge(Range::parse(u"A13:D14"));
    s.setText(13, 1, QStringLiteral("Spojeno"));
    s.setColumnWidth(1, 30);
    s.setColumnWidth(2, 3, 12.5);
    s.setRowHeight(13, 33);
    // Column 6 and row 15 lie outside the filled cells, so their hidden state has to survive
    // without a cell to carry it.
    s.setColumnHidden(6, true);
    s.setRowHidden(15, true);
    Sheet& t = wb.addSheet(QStringLiteral("Drugi list"));
    t.setText(1, 1, QStringLiteral("drugi"));
    // A lone cell far from the others: the second reader must report this sheet as 100000 rows by
    // 30 columns.
    t.setNumber(100000, 30, 42);
    t.setText(2, 1, QString(40000, u'ž'));                 // longer than a cell holds
    // Makes the second sheet active, so a reader that simply falls back to the first one is
    // noticed.
    wb.setActiveSheet(2);
}

} // namespace

// Writes the sheets of fillKinds, reads them back and compares with the workbook still in memory.
// The file is then saved again from what was read, and the sheet and style parts of both files
// must be identical.
TEST(WorkbookXlsx, EveryKindReadsBackAsWritten)
{
    // The displayed texts expected below use the dot and comma of these settings, so they must not
    // depend on the machine's own locale.
    core::ScopedLocale sr(core::LocaleSettings{});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vrste.xlsx"));
    Workbook wb;
    fillKinds(wb);
    wb.save(path);

    Workbook back = Workbook::open(path);
    ASSERT_EQ(back.sheetCount(), 2);
    EXPECT_EQ(back.activeSheet(), 2);
    const Sheet& s = back.sheet(1);
    const Sheet& w = wb.sheet(1);
    EXPECT_EQ(s.name(), "Vrste ćelija");
    // Fifteen rows by four columns take in the filled cells of the first sheet and its hidden row
    // 15.
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 4; ++c) {
            SCOPED_TRACE(toA1(r, c).toStdString());
            const CellValue a = w.cell(r, c), b = s.cell(r, c);
            EXPECT_EQ(b.text, a.text);
            EXPECT_EQ(b.formula, a.formula);
            // A currency cell is read back as a plain number, so its amount is compared as a
            // double; for other kinds the number itself is compared.
            EXPECT_DOUBLE_EQ(b.number, a.kind == CellKind::Currency ? a.currency.toDouble() : a.number);
            EXPECT_EQ(s.displayText(r, c), w.displayText(r, c));
            EXPECT_EQ(s.style(r, c), w.style(r, c));
        }
    // The loop above compares contents, display and style but not the kind, so the kinds that must
    // be recognised on reading are checked here.
    EXPECT_EQ(s.cell(4, 1).kind, CellKind::Date);
    EXPECT_EQ(s.cell(5, 1).kind, CellKind::Bool);
    EXPECT_EQ(s.cell(7, 4).kind, CellKind::Text);
    EXPECT_EQ(s.cell(6, 2).formula, "=A6*2");
    EXPECT_EQ(s.displayText(3, 1), "-12.345,68");
    EXPECT_EQ(s.displayText(8, 3), "5,000");
    EXPECT_EQ(s.columnWidth(1), 30);
    EXPECT_EQ(s.columnWidth(3), 12.5);
    EXPECT_TRUE(s.columnHidden(6));
    EXPECT_EQ(s.rowHeight(13), 33);
    EXPECT_TRUE(s.rowHidden(15));
    EXPECT_EQ(s.columnStyle(4).numberFormat, "@");
    EXPECT_EQ(s.merges(), w.merges());
    EXPECT_EQ(back.sheet(2).cell(100000, 30).number, 42);
    // A cell holds at most 32767 characters, so the 40000 written by fillKinds come back cut to
    // that length.
    EXPECT_EQ(back.sheet(2).cell(2, 1).text, QString(32767, u'ž'));

    // Saving again keeps it the same; a second save of a read workbook changes nothing.
    const QString again = dir.filePath(QStringLiteral("opet.xlsx"));
    back.save(again);
    // Compared as text, byte for byte, so a change in the order of elements or attributes would
    // fail here too.
    EXPECT_EQ(zipPart(again, "xl/worksheets/sheet1.xml").toStdString(), zipPart(path, "xl/worksheets/sheet1.xml").toStdString());
    EXPECT_EQ(zipPart(again, "xl/styles.xml"), zipPart(path, "xl/styles.xml"));
}

// Fills in a form opened as a template, copies its first sheet and saves under a new name. The
// values must be replaced, the formatting and print settings kept, and the template file itself
// left as it was.
TEST(WorkbookXlsx, TemplateKeepsWhatWasNotTouched)
{
    core::ScopedLocale sr(core::LocaleSettings{});
    QTemporaryDir dir;
    const QString tpl = dir.filePath(QStringLiteral("obrazac.xlsx"));
    ASSERT_TRUE(QFile::copy(wbtest::fixture(QStringLiteral("obrazac.xlsx")), tpl));
    // The template's bytes are kept now and compared after the save, which shows that neither
    // opening, filling nor saving wrote to it.
    const QByteArray original = [&] { QFile f(tpl); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    Workbook wb = Workbook::openTemplate(tpl);
    ASSERT_EQ(wb.sheetCount(), 2);
    Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.cell(1, 1).text, "Pregled za #firma#");
    // The two replacements are in the first cell of each sheet, so the workbook's method has to
    // reach beyond the first sheet. It runs before the copy is made, so the copy carries the new
    // text as well.
    EXPECT_EQ(wb.replaceText(QStringLiteral("#firma#"), QStringLiteral("OŠ \"Vuk Karadžić\"")), 2);
    s.replaceText(QStringLiteral("#datum#"), QStringLiteral("15.03.2024"));
    // Rows 5 to 10 are those the template's total =SUM(C5:C10) adds up. Row 7 gets 7 * 1000.5 =
    // 7003.5, which the template's number format shows as 7.003,50.
    for (int r = 5; r <= 10; ++r) {
        s.setText(r, 1, QStringLiteral("41%1").arg(r));
        s.setNumber(r, 3, r * 1000.5);
    }
    // Adds bold to cells the template has already formatted; C10 must still have its number format
    // afterwards.
    s.format(u"A10:D10").bold();
    // Position 0 puts the copy at the end, so it is sheet 3 and Napomene stays sheet 2.
    wb.copySheet(1, 0, QStringLiteral("Kopija"));
    // A workbook opened as a template refuses to be saved over the file it came from.
    EXPECT_THROW(wb.save(tpl), Error);
    const QString out = dir.filePath(QStringLiteral("popunjen.xlsx"));
    wb.save(out);
    EXPECT_EQ([&] { QFile f(tpl); f.open(QIODevice::ReadOnly); return f.readAll(); }(), original);

    Workbook back = Workbook::open(out);
    ASSERT_EQ(back.sheetCount(), 3);
    // The first sheet and its copy must pass the same checks, so a style, merge or size lost in
    // copying shows up under i = 3.
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        const Sheet& b = back.sheet(i);
        EXPECT_EQ(b.cell(1, 1).text, "Pregled za OŠ \"Vuk Karadžić\"");
        // Font, fill and alignment of the title come from the template; the test sets none of
        // them.
        const Style title = b.style(1, 1);
        EXPECT_EQ(title.font.name, "Verdana");
        EXPECT_EQ(title.font.size, 14);
        EXPECT_TRUE(title.font.bold);
        EXPECT_EQ(title.fill.pattern, "solid");
        EXPECT_EQ(title.alignment.horizontal, HAlign::Center);
        EXPECT_EQ(b.merges(), std::vector<Range>{Range::parse(u"A1:D1")});
        EXPECT_EQ(b.style(4, 2).border.bottom.style, LineStyle::Medium);
        EXPECT_EQ(b.style(4, 2).border.left.style, LineStyle::Thin);
        EXPECT_EQ(b.columnWidth(2), 40);
        EXPECT_EQ(b.rowHeight(4), 30);
        EXPECT_EQ(b.displayText(7, 3), "7.003,50");
        EXPECT_EQ(b.cell(11, 3).formula, "=SUM(C5:C10)");
        EXPECT_TRUE(b.style(10, 4).font.bold);
        EXPECT_EQ(b.style(10, 3).numberFormat, "#,##0.00");
        EXPECT_TRUE(b.style(5, 4).alignment.wrap);
    }
    EXPECT_EQ(back.sheet(2).name(), "Napomene");
    EXPECT_EQ(back.sheet(2).cell(1, 1).text, "Obrazac firme OŠ \"Vuk Karadžić\"");
    EXPECT_EQ(back.sheet(2).displayText(2, 2), "20%");

    // The parts the model does not hold are still there.
    const QString book = zipPart(out, "xl/workbook.xml");
    EXPECT_TRUE(book.contains(QStringLiteral("<definedName name=\"Stopa\">Napomene!$B$2</definedName>"))) << book.toStdString();
    // localSheetId counts from 0, so the copy, third in the workbook, has 2. Names that belong to
    // the copied sheet are doubled, and the sheet name inside them is changed to Kopija.
    EXPECT_TRUE(book.contains(QStringLiteral("localSheetId=\"0\">'Obrazac'!4:4")));
    EXPECT_TRUE(book.contains(QStringLiteral("localSheetId=\"2\">'Kopija'!4:4")));
    EXPECT_TRUE(book.contains(QStringLiteral("localSheetId=\"2\">'Kopija'!$A$1:$D$11")));
    const QString sheet1 = zipPart(out, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet1.contains(QStringLiteral("orientation=\"landscape\""))) << sheet1.toStdString();
    // The text in the sheet is Strana &P; its ampersand has to be escaped in the XML.
    EXPECT_TRUE(sheet1.contains(QStringLiteral("Strana &amp;P")));
    EXPECT_TRUE(sheet1.contains(QStringLiteral("state=\"frozen\"")));
    EXPECT_FALSE(zipPart(out, "xl/theme/theme1.xml").isEmpty());
    // The copy keeps its link, through a relationship of its own.
    const QString copyRels = zipPart(out, "xl/worksheets/_rels/sheet3.xml.rels");
    EXPECT_TRUE(copyRels.contains(QStringLiteral("https://example.org/uputstvo"))) << copyRels.toStdString();
    EXPECT_TRUE(zipPart(out, "xl/worksheets/sheet3.xml").contains(QStringLiteral("<hyperlink ")));
    EXPECT_FALSE(zipPart(out, "docProps/core.xml").isEmpty());
}

// Three kinds of unreadable file are opened: one that does not exist, one that is not a zip, and a
// zip without a workbook in it. The error must name the file's path, so the user can tell which
// one it was.
TEST(WorkbookXlsx, BadFilesGiveAClearError)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("tekst.xlsx"));
    { QFile f(text); f.open(QIODevice::WriteOnly); f.write("nije radna sveska"); }
    const QString empty = dir.filePath(QStringLiteral("prazan.xlsx"));
    {
        int err = 0;
        // A real archive with one unrelated entry: it opens as a zip, so the refusal has to come
        // from looking for the workbook inside.
        zip_t* z = zip_open(QFile::encodeName(empty).constData(), ZIP_CREATE, &err);
        // libzip does not copy the buffer and reads it when the archive is closed, so the data
        // must live until then. The last argument of 0 leaves its ownership here.
        static const char data[] = "x";
        zip_file_add(z, "a.txt", zip_source_buffer(z, data, 1, 0), 0);
        zip_close(z);
    }
    for (const QString& p : {dir.filePath(QStringLiteral("nema.xlsx")), text, empty}) {
        try {
            Workbook::open(p);
            // Reached when the open did not throw. It records a failure and lets the loop go on to
            // the remaining files.
            ADD_FAILURE() << p.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
        }
    }
    Workbook wb;
    // The target lies below tekst.xlsx, which is a file and not a directory, so it cannot be
    // created and the save has to report it.
    EXPECT_THROW(wb.save(dir.filePath(QStringLiteral("tekst.xlsx/u/fajlu.xlsx"))), Error);
}

// Checks our output with a reader that shares no code with ours, so an error made the same way in
// writing and reading would still be seen. The test is skipped where Python or openpyxl is not
// installed.
TEST(WorkbookXlsx, SecondReaderReadsOurFiles)
{
    if (wbtest::python().isEmpty()) GTEST_SKIP() << "python3 is missing";
    QString err;
    // A trial import: anything reported in err counts as the module being absent.
    wbtest::run(wbtest::python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &err);
    if (!err.isEmpty()) GTEST_SKIP() << "python3-openpyxl is missing";
    core::ScopedLocale sr(core::LocaleSettings{});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vrste.xlsx"));
    Workbook wb;
    fillKinds(wb);
    wb.save(path);
    // The script prints a line for each checked property. Values go through repr, so the type, the
    // outer spaces and the line break become visible; the break appears as a backslash and an n,
    // which the expected text repeats.
    const QString script = QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("SHEET", ws.title, ws.max_row, ws.max_column)
ws = wb.worksheets[0]
for ref in ["A1", "B1", "A2", "B2", "C2", "A3", "A4", "A5", "A6", "B6", "D7", "A8", "B8", "A13"]:
    c = ws[ref]
    print(ref, type(c.value).__name__, repr(c.value), c.number_format)
print("font", ws["A1"].font.name, ws["A1"].font.sz, ws["A1"].font.b, ws["A1"].font.i)
print("border", ws["A12"].border.bottom.style, ws["A11"].border.left.style)
print("merged", [str(r) for r in ws.merged_cells.ranges])
print("width", ws.column_dimensions["A"].width)
)");
    const QString out = wbtest::run(wbtest::python(), {QStringLiteral("-c"), script, path}, &err);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    // The first sheet ends at row 14 because of the merge A13:D14; the hidden row 15 does not
    // count. The width of 30 is stored with the cell padding: (30 * 7 + 5) / 7 cut down to a whole
    // 256th is 30.7109375.
    for (const char* expected : {
             "SHEET Vrste ćelija 14 4", "SHEET Drugi list 100000 30",
             "A1 str 'Šđčćž ŠĐČĆŽ <&> \"navodnici\"' General",
             "B1 str '  razmaci i\\nnovi red  ' General",
             "A2 float 1234.5 General", "B2 float -0.000123 General", "C2 int 2147483647 General",
             "A3 float -12345.6789 #,##0.00",
             "A4 datetime datetime.datetime(2024, 3, 15, 0, 0) dd.mm.yyyy",
             "A5 bool True General",
             "A6 str '=SUM(A2:C2)' General", "B6 str '=A6*2' General",
             "D7 str '007' @", "A8 float 0.2 0.00%", "B8 float 1234567.891 #,##0.00",
             "font Verdana 14.0 True True", "border double thin", "merged ['A13:D14']", "width 30.7109375"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
}

// Copies, inserts and removes sheets, then checks that the defined names and the active sheet
// still point at the right ones. The order goes from Obrazac, Napomene to Obrazac, Obrazac (2),
// Napomene, then Umetnut comes in second, and removing the first leaves Umetnut, Obrazac (2),
// Napomene.
TEST(WorkbookXlsx, SheetNamesFollowTheirSheets)
{
    QTemporaryDir dir;
    Workbook wb = Workbook::openTemplate(wbtest::fixture(QStringLiteral("obrazac.xlsx")));
    wb.copySheet(1, 1);                                    // between Obrazac and Napomene
    wb.setActiveSheet(3);
    wb.addSheet(QStringLiteral("Umetnut"), 1);
    ASSERT_EQ(wb.sheet(3).name(), "Obrazac (2)");
    // Napomene was active as sheet 3; the sheet inserted before it moves it to 4.
    EXPECT_EQ(wb.activeSheet(), 4);
    wb.removeSheet(1);
    const QString out = dir.filePath(QStringLiteral("a.xlsx"));
    wb.save(out);
    const QString book = zipPart(out, "xl/workbook.xml");
    // Names that referred to the removed sheet must go with it, while those of its copy stay.
    EXPECT_FALSE(book.contains(QStringLiteral("'Obrazac'!"))) << book.toStdString();
    EXPECT_TRUE(book.contains(QStringLiteral("localSheetId=\"1\">'Obrazac (2)'!4:4"))) << book.toStdString();
    // The file counts tabs from 0: after the removal Napomene is sheet 3, written as 2.
    EXPECT_TRUE(book.contains(QStringLiteral("activeTab=\"2\"")));
    Workbook back = Workbook::open(out);
    EXPECT_EQ(back.sheet(2).name(), "Obrazac (2)");
    EXPECT_EQ(back.activeSheet(), 3);
}

// Whole amounts lose their decimals in the file, never their digits.
TEST(WorkbookXlsx, WholeCurrencyAmountsReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("iznosi.xlsx"));
    // Amounts ending in zeros matter most here: dropping the zeros of the decimals must not go on
    // into 10, 100 or 1200. The last amount does not fit in 32 bits.
    const std::int64_t units[] = {0, 1, 10, 100, 1200, -50, 100000, 90000000000LL};
    Workbook wb;
    for (int i = 0; i < int(std::size(units)); ++i) {
        wb.sheet(1).setCurrency(i + 1, 1, core::Currency::fromUnits(units[i]));
        // Raw amounts are ten-thousandths, so 5000 adds a half: for -50 this is -500000 + 5000 =
        // -495000, or -49.5.
        wb.sheet(1).setCurrency(i + 1, 2, core::Currency::fromRaw(units[i] * 10000 + 5000));   // and a half beside it
    }
    wb.save(path);
    const Workbook back = Workbook::open(path);
    for (int i = 0; i < int(std::size(units)); ++i) {
        // Exact comparison is right here, since these whole amounts and their halves have exact
        // values as doubles.
        EXPECT_EQ(back.sheet(1).cell(i + 1, 1).number, double(units[i])) << units[i];
        EXPECT_EQ(back.sheet(1).cell(i + 1, 2).number, double(units[i]) + 0.5) << units[i];
    }
}

// Manual page breaks are written in their place among the sheet's parts, read
// back, move with deleted rows and go with a copied sheet.
TEST(WorkbookXlsx, RowBreaksReadBackMoveWithTheirRowsAndGoWithACopy)
{
    QTemporaryDir dir;
    Workbook wb = Workbook::openTemplate(wbtest::fixture(QStringLiteral("obrazac.xlsx")));
    Sheet& s = wb.sheet(1);
    // Puts content at row 300, so the breaks set next lie within the used rows.
    s.setText(300, 1, QStringLiteral("kraj"));
    // Out of order, with a duplicate and a zero: the list must come back sorted, with 100 once and
    // without the 0.
    s.setRowBreaks({200, 100, 100, 0, 250});
    EXPECT_EQ(s.rowBreaks(), (QList<int>{100, 200, 250}));
    s.deleteRows(150, 60);   // 200 goes with its row, 250 moves up
    // Rows 150 to 209 were deleted, so 250 becomes 250 - 60 = 190, while 100 lies above them and
    // stays.
    EXPECT_EQ(s.rowBreaks(), (QList<int>{100, 190}));
    wb.copySheet(1);
    const QString out = dir.filePath(QStringLiteral("b.xlsx"));
    wb.save(out);
    const QString sheet = zipPart(out, "xl/worksheets/sheet1.xml");
    // The limit 16383 is the last column of an xlsx sheet counted from 0, so the break runs across
    // the full width.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"100\" max=\"16383\" man=\"1\"/>")))
        << sheet.toStdString();
    // after the page setup, before anything later in the schema's order
    EXPECT_LT(sheet.indexOf(QStringLiteral("<pageMargins")), sheet.indexOf(QStringLiteral("<rowBreaks")));
    Workbook back = Workbook::open(out);
    EXPECT_EQ(back.sheet(1).rowBreaks(), (QList<int>{100, 190}));
    // The copy was made without a position and is the last sheet, hence the sheet count as its
    // index.
    EXPECT_EQ(back.sheet(wb.sheetCount()).rowBreaks(), (QList<int>{100, 190}));
    back.sheet(1).setRowBreaks({});
    // A workbook opened normally may be saved over its own file, unlike one opened as a template.
    // With no breaks left the element must be absent altogether, not written empty.
    back.save(out);
    EXPECT_FALSE(zipPart(out, "xl/worksheets/sheet1.xml").contains(QStringLiteral("rowBreaks")));
}

// Every part is deflated beforehand and stored as it stands: a second zip reader checks the CRC
// and size of each entry, the small ones and one past the fast level's threshold alike.
TEST(WorkbookXlsx, PackagePartsCarryTheirCrcAndSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paket.xlsx"));
    Workbook wb;
    Sheet& s = wb.sheet(1);
    // Five thousand different texts make at least one part reach 64 KB; the check after the loop
    // confirms it, so the large case is really covered.
    for (int r = 1; r <= 5000; ++r) {
        s.setText(r, 1, QStringLiteral("Primalac %1 – Đorđević").arg(r));
        s.setNumber(r, 2, r * 0.25);
    }
    wb.save(path);

    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(z);
    bool large = false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, zip_uint64_t(i), 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        // Deflating must have made the part smaller, even the smallest ones in the package.
        EXPECT_LT(st.comp_size, st.size) << st.name;
        large = large || st.size >= 64 * 1024;
    }
    zip_discard(z);
    EXPECT_TRUE(large);
    EXPECT_TRUE(zipPart(path, "xl/sharedStrings.xml").contains(QStringLiteral("Primalac 5000 – Đorđević")));
    // 5000 * 0.25 is a whole 1250, shown without decimals or a thousands separator because the
    // cell has no number format.
    EXPECT_EQ(Workbook::open(path).sheet(1).displayText(5000, 2), QStringLiteral("1250"));

    // The checks above have already run by now; without Python just the second reader's part is
    // skipped.
    if (wbtest::python().isEmpty()) GTEST_SKIP() << "python3 is missing";
    QString err;
    const QString out = wbtest::run(wbtest::python(),
                                    {QStringLiteral("-c"),
                                     QStringLiteral("import sys, zipfile\n"
                                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                                    "print('bad', z.testzip())\n"
                                                    "print('entries', len(z.infolist()))\n"),
                                     path},
                                    &err);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    // testzip reads the entries through and returns the name of the first bad one, or None if the
    // checksums agree.
    EXPECT_TRUE(out.contains(QStringLiteral("bad None"))) << out.toStdString();
    // The exact number of parts in a one-sheet workbook; a part added to the package changes it.
    EXPECT_TRUE(out.contains(QStringLiteral("entries 9"))) << out.toStdString();
}

// A part whose bytes do not match the checksum the package records is a damaged
// workbook, not one whose cells are read as they happen to be.
TEST(WorkbookXlsx, APartWhoseChecksumDoesNotMatchIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ostecena.xlsx"));
    Workbook wb;
    wb.sheet(1).setText(1, 1, QStringLiteral("Stanje"));
    wb.sheet(1).setNumber(1, 2, 125.5);
    wb.save(path);
    // The file must read well before it is damaged, so the refusal below can come from nothing but
    // the changed checksum.
    ASSERT_EQ(Workbook::open(path).sheet(1).displayText(1, 2), QStringLiteral("125,5"));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // the sheet's checksum, in its local header (offset 14) and its central directory entry (offset 16)
    const QByteArray name("xl/worksheets/sheet1.xml");
    int changed = 0;
    // In both kinds of zip header the entry's name follows directly after the constant part, 30
    // bytes in the local header and 46 in the central directory. Stepping back by that much and
    // testing the signature tells them apart; other occurrences of the name are passed over.
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        if (at >= 30 && bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4)) {
            // XOR with a nonzero value is sure to change the byte. The same change is made in both
            // headers, so they still agree with each other and just the data contradicts them.
            bytes[at - 30 + 14] = char(bytes[at - 30 + 14] ^ 0x5a);
            ++changed;
        } else if (at >= 46 && bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4)) {
            bytes[at - 46 + 16] = char(bytes[at - 46 + 16] ^ 0x5a);
            ++changed;
        }
    }
    // One local header and one directory entry must have been changed; another count means the
    // package is not laid out as this test assumes.
    ASSERT_EQ(changed, 2);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    try {
        Workbook::open(path);
        FAIL() << "a damaged part was read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("oštećena"))) << e.message().toStdString();
    }
}

// The in-memory workbook: addresses, formulas, displayed text, typing, sheets, styles,
// merges and the bulk operations the forms use.
#include <gtest/gtest.h>
#include "platform/core/Locale.h"
#include "platform/workbook/Workbook.h"

using namespace workbook;

// Letters count in base 26 without a zero digit: AZ is 1*26 + 26 = 52, and ZZ is 26*26 + 26 = 702,
// so 703 starts the three-letter names. Bad input is reported in three ways: columnIndex gives 0,
// parseA1 gives an empty result, and Range::parse throws.
TEST(WorkbookAddress, A1FormsAndRanges)
{
    EXPECT_EQ(columnIndex(u"A"), 1);
    EXPECT_EQ(columnIndex(u"az"), 52);
    // 24*676 + 6*26 + 4 = 16384, the last column. The next name, XFE, is already refused.
    EXPECT_EQ(columnIndex(u"XFD"), MaxCols);
    EXPECT_EQ(columnIndex(u"XFE"), 0);
    EXPECT_EQ(columnIndex(u"A1"), 0);
    EXPECT_EQ(columnName(28), "AB");
    EXPECT_EQ(columnName(702), "ZZ");
    EXPECT_EQ(columnName(703), "AAA");
    EXPECT_EQ(toA1(7, 2), "B7");
    // Row comes first in CellRef, unlike in the address. DG is 4*26 + 7 = 111, and the dollar
    // signs do not matter.
    EXPECT_EQ(parseA1(u"$DG$115"), (CellRef{115, 111}));
    // Row 0, one row past the last, a missing part and trailing text are refused; the address must
    // fill the whole string.
    for (const char* bad : {"", "7B", "B0", "B", "B1048577", "B7 x", "$"}) EXPECT_FALSE(parseA1(QString::fromLatin1(bad))) << bad;

    // The order is top, left, bottom, right. Corners given the other way round are sorted, so code
    // that loops from first to last works for both.
    EXPECT_EQ(Range::parse(u"A1:D7"), (Range{1, 1, 7, 4}));
    EXPECT_EQ(Range::parse(u"D7:A1"), (Range{1, 1, 7, 4}));
    EXPECT_EQ(Range::parse(u"B3"), Range::cell(3, 2));
    // Whole columns and whole rows stretch to the sheet's limits, so such a range is far larger
    // than its used cells.
    EXPECT_EQ(Range::parse(u"A:C"), (Range{1, 1, MaxRows, 3}));
    EXPECT_EQ(Range::parse(u"3:5"), (Range{3, 1, 5, MaxCols}));
    EXPECT_EQ(Range::parse(u"$A$1:$AZ$1000").toA1(), "A1:AZ1000");
    for (const char* bad : {"A1:", ":B2", "A1:B", "foo", "A1-B2"}) EXPECT_THROW(Range::parse(QString::fromLatin1(bad)), Error) << bad;
}

// R1C1 offsets are resolved against the cell that holds the formula; the other two functions move
// references already in A1 form. In each of them, text in quotes must stay as it is.
TEST(WorkbookAddress, FormulasInR1C1AndMoved)
{
    // row and col are the place of the formula. From row 8, column 8, RC[-1] is G8 and RC[-2] is
    // F8. From row 10, column 3, R[-5]C is C5.
    struct Case { const char* r1c1; int row, col; const char* a1; };
    for (const Case& c : std::initializer_list<Case>{
             {"=IF(RC[-1]-RC[-2]>0,RC[-1]-RC[-2],0)", 8, 8, "=IF(G8-F8>0,G8-F8,0)"},
             {"=(RC[-1]/RC[-7])*RC[-5]", 8, 10, "=(I8/C8)*E8"},
             {"=SUM(R[-5]C:R[-1]C)", 10, 3, "=SUM(C5:C9)"},
             {"=R1C1+R2C[1]", 5, 5, "=$A$1+F$2"},
             {"=\"RC[-1]\"&RC[-1]", 2, 2, "=\"RC[-1]\"&A2"},
             {"=ROUND(RC[-1],2)", 1, 3, "=ROUND(B1,2)"},
         })
        EXPECT_EQ(r1c1ToA1(QString::fromLatin1(c.r1c1), c.row, c.col), QString::fromLatin1(c.a1)) << c.r1c1;
    // Column 2 minus 3 falls left of the sheet. This conversion throws, while shiftFormula below
    // writes #REF! instead.
    EXPECT_THROW(r1c1ToA1(u"=RC[-3]", 1, 2), Error);

    // Five rows down and one column right: C10 becomes D15, B$3 becomes C$3 and $C4 becomes $C9. A
    // part with a dollar sign stays.
    EXPECT_EQ(shiftFormula(u"SUM(C10:C23)*$B$2+B$3+$C4", 5, 1), "SUM(D15:D28)*$B$2+C$3+$C9");
    // LOG10 looks like an address but is a function name and must not move. A reference to another
    // sheet does move.
    EXPECT_EQ(shiftFormula(u"LOG10(A1)&\"A1\"&Sheet2!B2", 1, 0), "LOG10(A2)&\"A1\"&Sheet2!B3");
    // A1 moved up would be in row 0, so only that reference is lost and the rest of the formula
    // remains.
    EXPECT_EQ(shiftFormula(u"A2-A1", -1, 0), "A1-#REF!");

    // Rows 5..9 deleted.
    struct Del { const char* before; const char* after; };
    // References below the gap move up by five, absolute ones too. A range keeps what is left of
    // it: C7:C12 loses rows 7 to 9, and rows 10 to 12 become 5 to 7. One wholly inside the gap
    // turns into #REF!. Drugi!A10 points at a sheet that lost no rows, so it stays.
    for (const Del& d : std::initializer_list<Del>{
             {"A1+A4", "A1+A4"}, {"A10+$B$12", "A5+$B$7"}, {"A7*2", "#REF!*2"}, {"SUM(A1:A20)", "SUM(A1:A15)"},
             {"SUM(A6:A8)", "SUM(#REF!)"}, {"SUM(C7:C12)", "SUM(C5:C7)"}, {"SUM(C2:C7)", "SUM(C2:C4)"},
             {"Drugi!A10+A10", "Drugi!A10+A5"}, {"\"A10\"&A10", "\"A10\"&A5"}})
        EXPECT_EQ(formulaAfterRowsDeleted(QString::fromLatin1(d.before), 5, 5), QString::fromLatin1(d.after)) << d.before;
}

// One cell is written again for each case, value first and then its format, so a case does not
// depend on the one before it.
TEST(WorkbookDisplay, NumberFormatsWithTheLocale)
{
    // Formats are written with a dot for decimals and a comma for thousands; the locale swaps them
    // on display. The expected texts hold only under these settings.
    core::ScopedLocale sr(core::LocaleSettings{});
    Workbook wb;
    Sheet& s = wb.sheet(1);
    struct Case { const char* format; double value; const char* shown; };
    // In "0,00" the comma groups thousands, so 1234.5 gives 1.235. -0.001 rounds to zero and loses
    // its minus. A second section formats negatives and brings its own sign, so -5 shows as
    // (5,00). mm means minutes next to hours or seconds and months elsewhere: two and a half
    // minutes under mm:ss is 02:30. The slash in a date becomes the locale's dot.
    const Case cases[] = {
        {"General", 1234.5, "1234,5"},
        {"General", -0.1, "-0,1"},
        {"General", 1.0 / 3, "0,333333333333333"},
        {"General", 123456789012.0, "123456789012"},
        {"General", 0.000012345, "0,000012345"},
        {"General", 1e20, "1E+20"},
        {"0", 2.5, "3"},
        {"0.00", 2.675, "2,68"},
        {"0.00", -1.005, "-1,01"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -0.001, "0,00"},
        {"#,##0", 999.5, "1.000"},
        {"0,00", 1234.5, "1.235"},
        {"0.0#", 1.5, "1,5"},
        {"0.0#", 1.257, "1,26"},
        {"0%", 0.2, "20%"},
        {"0.00%", 0.12345, "12,35%"},
        {"#,##0.00;-#,##0.00;\"\"", 0, ""},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"\"Iznos: \"0.00\" din\"", 7, "Iznos: 7,00 din"},
        {"dd.mm.yyyy", 45366, "15.03.2024"},
        {"d.m.yy", 45366, "15.3.24"},
        {"dd/mm/yyyy", 45366, "15.03.2024"},
        {"dd.mm.yyyy hh:mm", 45366.5, "15.03.2024 12:00"},
        {"hh:mm:ss", 0.75, "18:00:00"},
        {"mm:ss", 1.0 / 1440 * 2.5, "02:30"},
        {"@", 12, "12"},
    };
    for (const Case& c : cases) {
        s.setNumber(1, 1, c.value);
        s.format(Range::cell(1, 1)).numberFormat(QString::fromLatin1(c.format));
        EXPECT_EQ(s.displayText(1, 1), QString::fromUtf8(c.shown)) << c.format << " " << c.value;
    }
    // Texts are shown as they are; a leading apostrophe typed by the user is not part of them.
    s.enter(2, 1, QStringLiteral("'0101"));
    EXPECT_EQ(s.displayText(u"A2"), "0101");
    // The apostrophe is remembered in the style, not in the text.
    EXPECT_TRUE(s.style(2, 1).quotePrefix);
    s.setCurrency(3, 1, core::Currency::fromRaw(123456789));   // 12345.6789
    EXPECT_EQ(s.displayText(3, 1), "12.345,68");
    s.setDate(4, 1, QDate(2024, 2, 29));
    EXPECT_EQ(s.displayText(4, 1), "29.02.2024");
    EXPECT_EQ(s.cell(4, 1).date(), QDate(2024, 2, 29));
    s.setBool(5, 1, true);
    EXPECT_EQ(s.displayText(5, 1), "TAČNO");
    // Asking for a cell far outside the used area gives an empty text and no error.
    EXPECT_EQ(s.displayText(99, 99), "");
}

// The 1900 system counts a 29 February 1900 that never existed. Serial 60 belongs to it, which is
// why 28 February is 59 and 1 March is 61.
TEST(WorkbookDisplay, SerialDatesOfThe1900System)
{
    EXPECT_EQ(toSerial(QDate(1900, 1, 1)), 1);
    EXPECT_EQ(toSerial(QDate(1900, 2, 28)), 59);
    EXPECT_EQ(toSerial(QDate(1900, 3, 1)), 61);
    EXPECT_EQ(toSerial(QDate(2024, 3, 15)), 45366);
    // The dates lie on both sides of the gap at 60, so a correction made in one direction alone
    // would show.
    for (QDate d : {QDate(1900, 1, 1), QDate(1900, 3, 1), QDate(1999, 12, 31), QDate(2024, 2, 29)})
        EXPECT_EQ(fromSerial(toSerial(d)), d);
}

// The same typing goes into a text column and a General one. The column's format decides first;
// only in General is the text read as a number, date or formula.
TEST(WorkbookCells, TypedAsTheUserWouldType)
{
    core::ScopedLocale sr(core::LocaleSettings{});
    Workbook wb;
    Sheet& s = wb.sheet(1);
    s.setColumnNumberFormat(1, QStringLiteral("@"));
    // number is compared only for the Number and Date kinds; the 0 of the others is a filler.
    struct Case { const char* typed; CellKind inGeneral; double number; };
    // 12,5% and True are not converted and stay texts. The account number has digits and dashes
    // but is not a number either.
    const Case cases[] = {
        {"007", CellKind::Number, 7},
        {"1.234,56", CellKind::Number, 1234.56},
        {"-5", CellKind::Number, -5},
        {"15.03.2024", CellKind::Date, 45366},
        {"12,5%", CellKind::Text, 0},
        {"True", CellKind::Text, 0},
        {"160-0000000012345-67", CellKind::Text, 0},
        {"=1+2", CellKind::Formula, 0},
    };
    int row = 1;
    for (const Case& c : cases) {
        s.enter(row, 1, QString::fromUtf8(c.typed));
        s.enter(row, 2, QString::fromUtf8(c.typed));
        // A text column keeps even =1+2 as typed, not as a formula.
        EXPECT_EQ(s.cell(row, 1).kind, CellKind::Text) << c.typed;
        EXPECT_EQ(s.cell(row, 1).text, QString::fromUtf8(c.typed));
        EXPECT_EQ(s.cell(row, 2).kind, c.inGeneral) << c.typed;
        if (c.inGeneral == CellKind::Number || c.inGeneral == CellKind::Date) {
            EXPECT_DOUBLE_EQ(s.cell(row, 2).number, c.number) << c.typed;
        }
        ++row;
    }
    EXPECT_EQ(s.displayText(4, 2), "15.03.2024");
    // Entering an empty text clears the 7 that was in the cell.
    s.enter(1, 2, QString());
    EXPECT_TRUE(s.cell(1, 2).isEmpty());
}

// Sheet numbers are positions and change when sheets are added, copied or removed. The references
// a and b are used after such calls, so a sheet must keep its address while the list grows.
TEST(WorkbookSheets, AddRenameCopyRemove)
{
    Workbook wb;
    EXPECT_EQ(wb.sheetCount(), 1);
    EXPECT_EQ(wb.sheet(1).name(), "Sheet1");
    Sheet& a = wb.sheet(1);
    a.setName(QStringLiteral("Radne (organizacione) jedinice"));
    a.setText(1, 1, QStringLiteral("Šifra"));
    a.setColumnWidth(1, 30);
    a.setRowHeight(1, 25);
    a.merge(Range::parse(u"A3:C3"));
    a.format(u"A1").bold();

    Sheet& b = wb.addSheet(QStringLiteral("Banke"));
    EXPECT_EQ(b.index(), 2);
    // The default name follows the sheet's number: this is the third one.
    EXPECT_EQ(wb.addSheet().name(), "Sheet3");
    // Copies sheet 1 to the place right after it, so Banke moves from 2 to 3.
    Sheet& c = wb.copySheet(1, 1);
    EXPECT_EQ(c.index(), 2);
    // The original name has 30 characters and Excel allows 31, so there is no room for " (2)" and
    // the name is shortened before it is added.
    EXPECT_EQ(c.name(), "Radne (organizacione) je (2)");
    EXPECT_EQ(c.cell(1, 1).text, "Šifra");
    EXPECT_EQ(c.columnWidth(1), 30);
    EXPECT_EQ(c.rowHeight(1), 25);
    EXPECT_EQ(c.merges().size(), 1u);
    EXPECT_TRUE(c.style(1, 1).font.bold);
    // The copy is independent of its original.
    c.setText(1, 1, QStringLiteral("druga"));
    EXPECT_EQ(a.cell(1, 1).text, "Šifra");

    // The cases are an empty name, forbidden characters, a name already taken when letter case is
    // ignored, 32 characters, and a leading apostrophe.
    for (const char* bad : {"", "a:b", "x/y", "[1]", "sheet3", "12345678901234567890123456789012", "'x"})
        EXPECT_THROW(b.setName(QString::fromUtf8(bad)), Error) << bad;
    // Each forbidden character becomes one underscore, so the length stays the same: "[a]*?" gives
    // "_a___".
    EXPECT_EQ(validSheetName(QStringLiteral("Kasa: 1/2 [a]*?"), 30), "Kasa_ 1_2 _a___");
    EXPECT_EQ(wb.sheet(QStringLiteral("BANKE")), &b);
    // An unknown name gives a null pointer that callers must test, whereas a number out of range
    // throws.
    EXPECT_EQ(wb.sheet(QStringLiteral("nema")), nullptr);
    EXPECT_THROW(wb.sheet(9), Error);

    // The copy at 2 moves up to 1.
    wb.removeSheet(1);
    EXPECT_EQ(wb.sheet(1).name(), "Radne (organizacione) je (2)");
    while (wb.sheetCount() > 1) wb.removeSheet(wb.sheetCount());
    // A workbook keeps at least one sheet.
    EXPECT_THROW(wb.removeSheet(1), Error);
}

// Each formatting call changes just the attributes it names, so calls on overlapping ranges add
// up. The later blocks use rows and columns away from the earlier ones, except H5 at the end.
TEST(WorkbookStyles, RangeFormatsAndBorderEdges)
{
    Workbook wb;
    Sheet& s = wb.sheet(1);
    s.format(u"A1:AZ1000").fontSize(7);
    s.format(u"A1:C3").fontName(QStringLiteral("Verdana")).bold().fill(0xFFFF00).wrap().vertical(VAlign::Center);
    EXPECT_EQ(s.style(1000, 52).font.size, 7);
    EXPECT_EQ(s.style(2, 2).font.name, "Verdana");
    // Verdana came with the second call, and the size 7 from the larger range is still there.
    EXPECT_EQ(s.style(2, 2).font.size, 7);
    EXPECT_TRUE(s.style(3, 3).alignment.wrap);
    EXPECT_FALSE(s.style(4, 1).font.bold);

    // Bottom and Left touch the outer edge of the block alone: row 4 and column B. The inside line
    // between rows 3 and 4 is stored on both cells, as bottom of one and top of the other. Without
    // a style the line is thin.
    s.format(u"B2:D4").border(Edge::Bottom, LineStyle::Medium).border(Edge::Left).border(Edge::InsideHorizontal, LineStyle::Dotted);
    EXPECT_EQ(s.style(4, 3).border.bottom.style, LineStyle::Medium);
    EXPECT_EQ(s.style(3, 3).border.bottom.style, LineStyle::Dotted);
    EXPECT_EQ(s.style(4, 3).border.top.style, LineStyle::Dotted);
    EXPECT_EQ(s.style(2, 2).border.top.style, LineStyle::None);
    EXPECT_EQ(s.style(3, 2).border.left.style, LineStyle::Thin);
    EXPECT_EQ(s.style(3, 3).border.left.style, LineStyle::None);
    // Each draws the four sides of every cell, not the outline of the block.
    s.format(u"F1:G2").border(Edge::Each);
    for (auto [r, c] : {std::pair{1, 6}, {2, 7}}) {
        const Border b = s.style(r, c).border;
        EXPECT_TRUE(b.left.style == LineStyle::Thin && b.right.style == LineStyle::Thin && b.top.style == LineStyle::Thin && b.bottom.style == LineStyle::Thin);
    }
    // Widths fitted to the texts as shown: longer and bolder texts, wider columns.
    s.setText(1020, 10, QStringLiteral("kratko"));
    s.setText(1021, 10, QStringLiteral("mnogo duži tekst"));
    s.setText(1020, 11, QStringLiteral("mnogo duži tekst"));
    s.format(u"K1020").bold().fontSize(14);
    s.setNumber(1020, 12, 1234567.5);
    s.format(u"L1020").numberFormat(QStringLiteral("#,##0.00"));
    s.setColumnWidth(13, 5);
    // The width is the longest shown text plus one: 16 characters give 17 in column 10, and
    // "1.234.567,50" has 12 and gives 13. Column 13 has no cells and keeps the width it was given.
    s.autoFitColumns(10, 13);
    EXPECT_NEAR(s.columnWidth(10), 17, 0.01);
    EXPECT_GT(s.columnWidth(11), s.columnWidth(10) * 1.4);
    EXPECT_NEAR(s.columnWidth(12), 13, 0.01);                  // "1.234.567,50"
    EXPECT_EQ(s.columnWidth(13), 5);
    // A text counts its longest line as shown, in UTF-16 units (a letter past
    // ASCII one, a character past the basic plane two); under a text section
    // with the section's own characters.
    s.setText(1030, 14, QString::fromUtf8("Šđ\n\U0001F600ab\nx"));
    s.setText(1030, 15, QStringLiteral("ab"));
    s.format(u"O1030").numberFormat(QStringLiteral("\"Br. \"@"));
    s.autoFitColumns(14, 15);
    // The second line is the longest: the emoji counts two and ab two, so 4 plus 1.
    EXPECT_NEAR(s.columnWidth(14), 5, 0.01);
    EXPECT_NEAR(s.columnWidth(15), 7, 0.01);                   // "Br. ab"
    // Cells written later into a formatted column take its format.
    s.setColumnNumberFormat(8, QStringLiteral("@"));
    // H5 was already styled as part of A1:AZ1000, and the column's format reaches it all the same.
    s.enter(5, 8, QStringLiteral("007"));
    EXPECT_EQ(s.cell(5, 8).kind, CellKind::Text);
}

// Covers the operations that change many cells at once, and what they must carry along: styles,
// merges, row heights and references in formulas.
TEST(WorkbookCells, PlaceholdersMergesCopiesAndDeletedRows)
{
    Workbook wb;
    Sheet& s = wb.sheet(1);
    Sheet& t = wb.addSheet(QStringLiteral("Drugi"));
    s.setText(1, 1, QStringLiteral("Firma: #firma#, #FIRMA#"));
    s.setText(2, 1, QStringLiteral("#datum#"));
    t.setText(5, 5, QStringLiteral("za #firma#"));
    t.setNumber(6, 5, 1);
    // The search ignores letter case and covers every sheet. The result counts cells, not
    // occurrences: A1 has two placeholders and E5 one, which makes 2.
    EXPECT_EQ(wb.replaceText(QStringLiteral("#firma#"), QStringLiteral("Škola \"Đura\"")), 2);
    EXPECT_EQ(s.cell(1, 1).text, "Firma: Škola \"Đura\", Škola \"Đura\"");
    EXPECT_EQ(t.cell(5, 5).text, "za Škola \"Đura\"");
    EXPECT_EQ(wb.replaceText(QStringLiteral("#datum#"), QString()), 1);
    // A text replaced by nothing leaves an empty cell.
    EXPECT_TRUE(s.cell(2, 1).isEmpty());

    s.merge(Range::parse(u"B2:C3"));
    s.merge(Range::parse(u"C3:D4"));                   // overlaps: the old merge goes
    ASSERT_EQ(s.merges().size(), 1u);
    // Any cell of a merge finds it, not just its top left one.
    EXPECT_EQ(s.mergeAt(4, 4), Range::parse(u"C3:D4"));
    EXPECT_FALSE(s.mergeAt(2, 2));

    // A block copied below itself with values, styles, merges, heights and moved formulas.
    Sheet& f = wb.addSheet(QStringLiteral("Blok"));
    f.setText(1, 1, QStringLiteral("Naslov"));
    f.format(u"A1").bold();
    f.merge(Range::parse(u"A1:C1"));
    f.setRowHeight(1, 30);
    f.setNumber(2, 1, 5);
    f.setFormula(2, 2, QStringLiteral("=A2*2+$A$2"));
    // The block lands ten rows lower, so A2 in the formula becomes A12 while $A$2 still points at
    // the original.
    f.copyRange(Range::parse(u"A1:C2"), f, 11, 1);
    EXPECT_EQ(f.cell(11, 1).text, "Naslov");
    EXPECT_TRUE(f.style(11, 1).font.bold);
    EXPECT_EQ(f.rowHeight(11), 30);
    EXPECT_EQ(f.cell(12, 2).formula, "=A12*2+$A$2");
    EXPECT_TRUE(f.mergeAt(11, 3));
    // Removes the original block and moves the copy from rows 11 and 12 to 1 and 2. A12 becomes A2
    // again, and the original's merge goes with its rows.
    f.deleteRows(1, 10);
    EXPECT_EQ(f.cell(2, 2).formula, "=A2*2+#REF!");           // $A$2 was in the deleted rows
    EXPECT_EQ(f.cell(1, 1).text, "Naslov");
    EXPECT_EQ(f.rowHeight(1), 30);
    ASSERT_EQ(f.merges().size(), 1u);
    EXPECT_EQ(f.merges()[0], Range::parse(u"A1:C1"));
    EXPECT_EQ(f.lastRow(), 2);
}

// A form's boxes, one character per cell: texts from the left, amounts from the right.
TEST(WorkbookCells, BoxesTakeOneCharacterEachAndDropWhatDoesNotFit)
{
    Workbook wb;
    Sheet& s = wb.sheet(1);
    // Reads the boxes back as one string with _ for an empty one, so padding and position can be
    // seen.
    const auto run = [&s](int row, int count) {
        QString out;
        for (int c = 1; c <= count; ++c)
            out += s.cell(row, c).isEmpty() ? QStringLiteral("_") : s.cell(row, c).text;
        return out;
    };
    struct Case { const char* text; int count; BoxAlign align; const char* cells; };
    // What does not fit is dropped at the far end: from the left, Šćepanović in four boxes keeps
    // Šćep; from the right, 1234567890 keeps 7890. The minus takes a box like any digit.
    for (const Case& c : {Case{"0101990", 9, BoxAlign::Left, "0101990__"}, Case{"Šćepanović", 4, BoxAlign::Left, "Šćep"},
                          Case{"123456", 9, BoxAlign::Right, "___123456"}, Case{"1234567890", 4, BoxAlign::Right, "7890"},
                          Case{"-1250", 6, BoxAlign::Right, "_-1250"}, Case{"", 3, BoxAlign::Right, "___"}}) {
        // Ten boxes are filled first and no case uses more than nine, so there is always an X
        // after the run to show that it was not touched.
        s.setBoxes(1, 1, 10, QStringLiteral("XXXXXXXXXX"), BoxAlign::Left);   // what was there before goes
        s.setBoxes(1, 1, c.count, QString::fromUtf8(c.text), c.align);
        EXPECT_EQ(run(1, c.count), QString::fromUtf8(c.cells)) << c.text;
        EXPECT_EQ(s.cell(1, c.count + 1).text, QStringLiteral("X")) << "the run ends at its last cell";
    }
}

// A page of boxes copied many times down one sheet (a form of many pages): each
// copy keeps its own merges, and a copy over merged cells replaces those it overlaps.
TEST(WorkbookCells, PagesOfMergedBoxesCopiedDownTheSheetKeepTheirMerges)
{
    Workbook wb;
    Sheet& s = wb.sheet(1);
    constexpr int kRows = 50, kPages = 100;
    // Each merge takes two rows, so a page has 25 * 40 = 1000 of them.
    for (int r = 1; r < kRows; r += 2)
        for (int c = 1; c <= 40; ++c)
            s.merge({r, c, r + 1, c});
    s.setRowHeight(3, 20);
    // Rows 120 to 130 belong to the copy at p = 2, which starts at row 101.
    s.merge(Range::parse(u"A120:B130"));   // in the way of the second page
    s.merge(Range::parse(u"AZ101:BA102")); // beside it: stays
    // The source is always the first page, and copy p starts at row p * 50 + 1, so source and
    // target never overlap.
    for (int p = 1; p < kPages; ++p)
        s.copyRange({1, 1, kRows, 40}, s, p * kRows + 1, 1);
    // 100 pages of 1000 merges and the one beside them: 100001. A120:B130 must be gone.
    EXPECT_EQ(s.merges().size(), std::size_t(kPages * 25 * 40 + 1));
    EXPECT_EQ(s.mergeAt(kRows * (kPages - 1) + 2, 40), (Range{kRows * (kPages - 1) + 1, 40, kRows * (kPages - 1) + 2, 40}));
    EXPECT_EQ(s.mergeAt(121, 1), (Range{121, 1, 122, 1}));
    EXPECT_TRUE(s.mergeAt(101, 52));
    // Row 353 is the third row of the eighth page.
    EXPECT_EQ(s.rowHeight(kRows * 7 + 3), 20);
}

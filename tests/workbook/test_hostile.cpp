// Files from elsewhere: the forms a sheet's cells take in other programs' files, and broken
// or cut files, which give an Error and never a crash.
#include <gtest/gtest.h>
#include <zip.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace workbook;

namespace {

// Builds xlsx packages by hand with libzip and gives them to Workbook::open, to pin down what is
// read, what is refused and at what cost. The constants are the fixed parts of a package; sheet()
// wraps a fragment as a worksheet, and package() or packageOf() zips it together with them. The
// tests go from unusual but readable cell forms, through broken and cut XML, to oversized parts
// and addresses. An Error is the one accepted way to refuse, and refusal() turns it into its
// message so that the file name can be looked for.
const char* const Types = R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
const char* const RootRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const char* const Book = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// rId1 is the id that Book's only sheet refers to, and rId2 leads to the shared strings; the
// targets are relative to xl/, so they must match the part names used in package().
const char* const BookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
// Two strings: index 0 is "prvi", index 1 joins its two runs into "bogat ", keeping the last
// blank. The phonetic text in rPh is not part of the value.
const char* const Strings = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>prvi</t></si><si><r><t>bo</t></r><r><rPr><b/></rPr><t xml:space="preserve">gat </t></r><rPh><t>x</t></rPh></si></sst>)";

// Writes a one-sheet workbook and returns its path. ZIP_TRUNCATE empties an existing file of that
// name, so loops can use one name again and again.
QString package(const QString& dir, const QString& name, const std::string& sheet)
{
    const QString path = dir + u'/' + name;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // libzip does not copy the buffers and reads them only in zip_close, so keep must own the
    // bytes until then.
    std::vector<std::string> keep;
    auto add = [&](const char* n, std::string data) {
        keep.push_back(std::move(data));
        zip_file_add(z, n, zip_source_buffer(z, keep.back().data(), keep.back().size(), 0), 0);
    };
    // The room must be there before the first add: growing the vector would move the strings, and
    // a short string's bytes move with it, leaving libzip a stale pointer. Six parts fit in eight
    // places.
    keep.reserve(8);
    add("[Content_Types].xml", Types);
    add("_rels/.rels", RootRels);
    add("xl/workbook.xml", Book);
    add("xl/_rels/workbook.xml.rels", BookRels);
    add("xl/sharedStrings.xml", Strings);
    add("xl/worksheets/sheet1.xml", sheet);
    zip_close(z);
    return path;
}

// The fragment goes in unchecked and unescaped, so broken XML reaches the reader as written, and
// callers can add elements after sheetData, such as mergeCells.
std::string sheet(const std::string& data)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + data + "</worksheet>";
}

} // namespace

TEST(WorkbookForeignFiles, CellFormsOfOtherPrograms)
{
    QTemporaryDir dir;
    // The cell without r follows C1 and so is D1, and the row without r follows row 1 and so is
    // row 2. Rows 4 to 6 share one formula, whose text stands only in A4.
    const QString path = package(dir.path(), QStringLiteral("a.xlsx"), sheet(R"(<sheetData>
      <row r="1" spans="1:4"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>
        <c r="C1" t="inlineStr"><is><r><t>Š&amp;</t></r><r><t>đ&#x17E;&#269;</t></r></is></c><c t="str"><v>bez adrese</v></c></row>
      <row><c r="A2"><v> 1.5E3</v></c><c r="B2" t="b"><v>1</v></c><c r="C2" t="e"><v>#DIV/0!</v></c><c r="D2" t="d"><v>2024-03-15T00:00:00</v></c></row>
      <row r="4"><c r="A4"><f t="shared" ref="A4:A6" si="0">B4*2+$C$1</f><v>3</v></c></row>
      <row r="5"><c r="A5"><f t="shared" si="0"/><v>5</v></c></row>
      <row r="6"><c r="A6"><f t="shared" si="0"/></c><c r="B6" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>
      <row r="7"><c r="A7" s="99"><v>1</v></c><c r="B7"/><c r="C7"><v></v></c></row>
      </sheetData><mergeCells count="2"><mergeCell ref="A9:B9"/><mergeCell ref="nonsense"/></mergeCells>)"));
    Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.cell(1, 1).text, "prvi");
    EXPECT_EQ(s.cell(1, 2).text, "bogat ");
    // Two runs are joined, and the named, hexadecimal and decimal character references are all
    // decoded.
    EXPECT_EQ(s.cell(1, 3).text, "Š&đžč");
    EXPECT_EQ(s.cell(1, 4).text, "bez adrese");
    // The blank before the number is skipped and the exponent is read: 1.5E3 is 1500.
    EXPECT_EQ(s.cell(2, 1).number, 1500);
    EXPECT_EQ(s.cell(2, 2).kind, CellKind::Bool);
    EXPECT_EQ(s.cell(2, 3).text, "#DIV/0!");
    EXPECT_EQ(s.cell(2, 4).date(), QDate(2024, 3, 15));
    EXPECT_EQ(s.cell(4, 1).formula, "=B4*2+$C$1");
    // One row below the formula's home cell, the relative B4 becomes B5 while the absolute $C$1
    // stays.
    EXPECT_EQ(s.cell(5, 1).formula, "=B5*2+$C$1");
    // A6 has no stored value, yet it still gets its formula.
    EXPECT_EQ(s.cell(6, 1).formula, "=B6*2+$C$1");
    // The stored value is what shows, not the formula.
    EXPECT_EQ(s.displayText(5, 1), "5");
    EXPECT_EQ(s.displayText(6, 2), "ab");
    EXPECT_EQ(s.style(7, 1), Style{});                     // an unknown style is the default
    EXPECT_TRUE(s.cell(7, 3).isEmpty());
    // The unreadable merge is passed over without refusing the file, although the count says 2.
    EXPECT_EQ(s.merges(), std::vector<Range>{Range::parse(u"A9:B9")});
    // And it saves as a valid file of ours.
    wb.save(dir.filePath(QStringLiteral("b.xlsx")));
    // A6 had no formula text of its own in the source, so this shows that the worked-out formula
    // is what gets saved.
    EXPECT_EQ(Workbook::open(dir.filePath(QStringLiteral("b.xlsx"))).sheet(1).cell(6, 1).formula, "=B6*2+$C$1");
}

TEST(WorkbookForeignFiles, BrokenAndCutFilesGiveAnError)
{
    QTemporaryDir dir;
    // In turn: a row 0; column XFE, which is 16385 and one past the last; shared string 7 where
    // there are only two; an attribute without quotes; XML that ends inside a tag after the cells;
    // and a worksheet with a namespace prefix, well-formed but refused too.
    for (const std::string& bad : {
             sheet(R"(<sheetData><row r="0"><c r="A1"><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="1"><c r="A1" t="s"><v>7</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="1"><c r=A1><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><cols><col)"),
             std::string(R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData/></x:worksheet>)"),
         }) {
        const QString p = package(dir.path(), QStringLiteral("bad.xlsx"), bad);
        EXPECT_THROW(Workbook::open(p), Error) << bad;
    }
    // Every cut of a good file is read or refused, never more.
    Workbook good;
    // The & in each formula has to be escaped in the sheet's XML, so the text being cut holds
    // entities as well as tags.
    for (int r = 1; r <= 20; ++r) { good.sheet(1).setText(r, 1, QStringLiteral("t&<%1>").arg(r)); good.sheet(1).setFormula(r, 2, QStringLiteral("=A%1&\"x\"").arg(r)); }
    const QString goodPath = dir.filePath(QStringLiteral("good.xlsx"));
    good.save(goodPath);
    std::string xml;
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(goodPath).constData(), ZIP_RDONLY, &err);
        zip_stat_t st;
        zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st);
        // st.size is the size after inflating, so the one zip_fread below can fill the string with
        // the whole part.
        xml.resize(st.size);
        zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
        zip_fread(f, xml.data(), st.size);
        zip_fclose(f);
        // Closes the archive without writing anything back.
        zip_discard(z);
    }
    int refused = 0;
    // Cuts at 0, 7, 14 and so on, so the first package has an empty sheet part.
    for (std::size_t cut = 0; cut < xml.size(); cut += 7) {
        const QString p = package(dir.path(), QStringLiteral("cut.xlsx"), xml.substr(0, cut));
        // Only Error is caught; an exception of another type leaves the loop and fails the test. A
        // cut that still opens is accepted.
        try { Workbook::open(p); } catch (const Error&) { ++refused; }
    }
    // Guards against a loop that proves nothing because each cut was read.
    EXPECT_GT(refused, 0);
}

namespace {

// A package of `sheets` sheets, each the given XML, and optional shared strings.
QString packageOf(const QString& path, const std::vector<std::string>& sheets, const std::string& strings = Strings)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::vector<std::string> keep;
    // As in package(), the strings must not move before zip_close. Five fixed parts and one for
    // each sheet are added, so 2n + 8 places are enough for n sheets.
    keep.reserve(sheets.size() * 2 + 8);
    auto add = [&](const std::string& n, std::string data) {
        keep.push_back(std::move(data));
        zip_file_add(z, n.c_str(), zip_source_buffer(z, keep.back().data(), keep.back().size(), 0), 0);
    };
    // Both texts stay open while the loop adds to them; the closing tags are put on when the parts
    // are added.
    std::string book = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    std::string rels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    for (std::size_t i = 1; i <= sheets.size(); ++i) {
        const std::string n = std::to_string(i);
        // The number ties three things together: sheet L2 has r:id r2, which the relationship r2
        // leads to worksheets/sheet2.xml. The strings' id rS cannot clash with these.
        book += "<sheet name=\"L" + n + "\" sheetId=\"" + n + "\" r:id=\"r" + n + "\"/>";
        rels += "<Relationship Id=\"r" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    // Types declares only sheet1.xml as a worksheet; later sheets fall under the default type for
    // xml and are found through their relationships.
    add("[Content_Types].xml", Types);
    add("_rels/.rels", RootRels);
    add("xl/workbook.xml", book + "</sheets></workbook>");
    add("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    add("xl/sharedStrings.xml", strings);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheets[i]);
    zip_close(z);
    return path;
}

// The message of the refusal to read `path` (empty when it was read).
QString refusal(const QString& path)
{
    // Only Error becomes a message; other exceptions go on to the test and fail it. An empty
    // result holds no file name, so the callers' contains() checks fail as well when a file was
    // read.
    try {
        Workbook::open(path);
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

} // namespace

// A small file never makes the reader take gigabytes or minutes: parts that
// inflate far beyond the file, declared dimensions, cells and shared strings
// beyond what the file's size can hold are refused, naming the file.
TEST(WorkbookForeignFiles, HostileWorkbooksAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    // A part that inflates to 40 MB from a file of a few kilobytes.
    {
        // 40u << 20 is 41,943,040 blanks. White space after sheetData is well-formed, so the size
        // is the only ground for refusing.
        const QString p = packageOf(dir.filePath(QStringLiteral("bomba.xlsx")),
                                    {sheet("<sheetData/>" + std::string(40u << 20, ' '))});
        // Makes sure the case is what it claims: the packed file stays under 1 MB (1,048,576
        // bytes).
        EXPECT_LT(QFileInfo(p).size(), 1 << 20);
        const QString why = refusal(p);
        EXPECT_TRUE(why.contains(QStringLiteral("bomba.xlsx"))) << why.toStdString();
    }
    // Sheets that each declare the last row of a sheet: each costs a million rows.
    {
        // XFD1048576 is the last cell a sheet can have, so the address is valid and the refusal
        // has to come from the extent it declares.
        std::vector<std::string> sheets(2, sheet(R"(<sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData>)"));
        const QString why = refusal(packageOf(dir.filePath(QStringLiteral("redovi.xlsx")), sheets));
        EXPECT_TRUE(why.contains(QStringLiteral("redovi.xlsx"))) << why.toStdString();
    }
    // Cells by the million from a repeated row.
    {
        // 1300 rows of 1000 cells make 1,300,000 cells. They carry no addresses, so each takes its
        // place from the order.
        std::string rows;
        std::string row = "<row>";
        for (int c = 0; c < 1000; ++c) row += "<c><v>1</v></c>";
        row += "</row>";
        for (int r = 0; r < 1300; ++r) rows += row;
        const QString why = refusal(packageOf(dir.filePath(QStringLiteral("celije.xlsx")), {sheet("<sheetData>" + rows + "</sheetData>")}));
        EXPECT_TRUE(why.contains(QStringLiteral("celije.xlsx"))) << why.toStdString();
    }
    // Shared strings by the million.
    {
        std::string sst = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
        // 600,000 empty strings that no cell uses, so the refusal cannot depend on a cell asking
        // for one.
        for (int i = 0; i < 600000; ++i) sst += "<si/>";
        sst += "</sst>";
        const QString why = refusal(packageOf(dir.filePath(QStringLiteral("tekstovi.xlsx")), {sheet("<sheetData/>")}, sst));
        EXPECT_TRUE(why.contains(QStringLiteral("tekstovi.xlsx"))) << why.toStdString();
    }
    // Column letters and row numbers beyond the sheet, however long.
    for (const std::string& bad : {
             // In turn: a column name far too long, a row number too big for 64 bits, the row just
             // past 1048576, the same kind of overflow on the row element, and digits followed by
             // a letter. An overflow that wrapped round could pass for a valid row, so it has to
             // be noticed while the digits are read.
             sheet(R"(<sheetData><row r="1"><c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1"><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="1"><c r="A99999999999999999999"><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="1"><c r="A1048577"><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="99999999999999999999"><c><v>1</v></c></row></sheetData>)"),
             sheet(R"(<sheetData><row r="12x"><c><v>1</v></c></row></sheetData>)"),
         }) {
        const QString why = refusal(packageOf(dir.filePath(QStringLiteral("adresa.xlsx")), {bad}));
        EXPECT_TRUE(why.contains(QStringLiteral("adresa.xlsx"))) << bad << ": " << why.toStdString();
    }
    // Cells in reverse column order are read in their order, as fast as in order.
    {
        // One place more than there are columns, so that the index is the column number; place 0
        // stays empty.
        std::vector<std::string> names(16385);
        for (int c = 1; c <= 16384; ++c) names[std::size_t(c)] = columnName(c).toStdString();
        // Eight full rows, 131,072 cells, each holding its own column number, so a misplaced cell
        // shows in its value.
        auto rowsOf = [&names](bool reverse) {
            std::string rows;
            for (int r = 1; r <= 8; ++r) {
                const std::string n = std::to_string(r);
                rows += "<row r=\"" + n + "\">";
                for (int i = 1; i <= 16384; ++i) {
                    // Reversed, i = 1 gives column 16384 and i = 16384 gives column 1.
                    const int c = reverse ? 16385 - i : i;
                    rows += "<c r=\"" + names[std::size_t(c)] + n + "\"><v>" + std::to_string(c) + "</v></c>";
                }
                // A second B cell ends each row in both files, so even the file in order has one
                // cell that steps back and repeats an address.
                rows += "<c r=\"B" + n + "\"><v>-2</v></c></row>";
            }
            return sheet("<sheetData>" + rows + "</sheetData>");
        };
        // The two files hold the same cells and differ only in their order, so a difference in
        // time comes from the order.
        const QString inOrder = packageOf(dir.filePath(QStringLiteral("redom.xlsx")), {rowsOf(false)});
        const QString reversed = packageOf(dir.filePath(QStringLiteral("obrnuto.xlsx")), {rowsOf(true)});
        // The fastest of three opens of each: a moment of machine load slows one
        // open, a reading that grows with the square of the row slows all three.
        auto fastestOpen = [](const QString& path) {
            // -1 means nothing measured yet; 0 would not do, as an open may take 0 ms.
            qint64 best = -1;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                Workbook::open(path);
                const qint64 ms = t.elapsed();
                if (best < 0 || ms < best) best = ms;
            }
            return best;
        };
        const qint64 forward = fastestOpen(inOrder);
        const qint64 backward = fastestOpen(reversed);
        Workbook wb = Workbook::open(reversed);
        // With 100 ms in order, the reversed file must open in under 350 ms. The fixed 50 ms keeps
        // the limit usable when the times are close to zero.
        EXPECT_LT(backward, 3 * forward + 50) << forward << " ms in order, " << backward << " ms reversed";
        const Sheet& s = wb.sheet(1);
        EXPECT_EQ(s.cell(1, 1).number, 1);
        EXPECT_EQ(s.cell(1, 2).number, -2);   // the later of two cells of one address
        EXPECT_EQ(s.cell(8, 16384).number, 16384);
        EXPECT_EQ(s.cell(8, 3).number, 3);
        // The B cell at the end of the row must not pull the last column back.
        EXPECT_EQ(s.lastColumn(), 16384);
    }
}

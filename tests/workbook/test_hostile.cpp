// Files from elsewhere: the forms a sheet's cells take in other programs' files, and broken
// or cut files, which give an Error and never a crash.
#include <gtest/gtest.h>
#include <zip.h>
#include <QTemporaryDir>
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace workbook;

namespace {

const char* const Types = R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
const char* const RootRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const char* const Book = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const char* const BookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
const char* const Strings = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>prvi</t></si><si><r><t>bo</t></r><r><rPr><b/></rPr><t xml:space="preserve">gat </t></r><rPh><t>x</t></rPh></si></sst>)";

QString package(const QString& dir, const QString& name, const std::string& sheet)
{
    const QString path = dir + u'/' + name;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::vector<std::string> keep;
    auto add = [&](const char* n, std::string data) {
        keep.push_back(std::move(data));
        zip_file_add(z, n, zip_source_buffer(z, keep.back().data(), keep.back().size(), 0), 0);
    };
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

std::string sheet(const std::string& data)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + data + "</worksheet>";
}

} // namespace

TEST(WorkbookForeignFiles, CellFormsOfOtherPrograms)
{
    QTemporaryDir dir;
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
    EXPECT_EQ(s.cell(1, 3).text, "Š&đžč");
    EXPECT_EQ(s.cell(1, 4).text, "bez adrese");
    EXPECT_EQ(s.cell(2, 1).number, 1500);
    EXPECT_EQ(s.cell(2, 2).kind, CellKind::Bool);
    EXPECT_EQ(s.cell(2, 3).text, "#DIV/0!");
    EXPECT_EQ(s.cell(2, 4).date(), QDate(2024, 3, 15));
    EXPECT_EQ(s.cell(4, 1).formula, "=B4*2+$C$1");
    EXPECT_EQ(s.cell(5, 1).formula, "=B5*2+$C$1");
    EXPECT_EQ(s.cell(6, 1).formula, "=B6*2+$C$1");
    EXPECT_EQ(s.displayText(5, 1), "5");
    EXPECT_EQ(s.displayText(6, 2), "ab");
    EXPECT_EQ(s.style(7, 1), Style{});                     // an unknown style is the default
    EXPECT_TRUE(s.cell(7, 3).isEmpty());
    EXPECT_EQ(s.merges(), std::vector<Range>{Range::parse(u"A9:B9")});
    // And it saves as a valid file of ours.
    wb.save(dir.filePath(QStringLiteral("b.xlsx")));
    EXPECT_EQ(Workbook::open(dir.filePath(QStringLiteral("b.xlsx"))).sheet(1).cell(6, 1).formula, "=B6*2+$C$1");
}

TEST(WorkbookForeignFiles, BrokenAndCutFilesGiveAnError)
{
    QTemporaryDir dir;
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
    for (int r = 1; r <= 20; ++r) { good.sheet(1).setText(r, 1, QStringLiteral("t&<%1>").arg(r)); good.sheet(1).setFormula(r, 2, QStringLiteral("=A%1&\"x\"").arg(r)); }
    const QString goodPath = dir.filePath(QStringLiteral("good.xlsx"));
    good.save(goodPath);
    std::string xml;
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(goodPath).constData(), ZIP_RDONLY, &err);
        zip_stat_t st;
        zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st);
        xml.resize(st.size);
        zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
        zip_fread(f, xml.data(), st.size);
        zip_fclose(f);
        zip_discard(z);
    }
    int refused = 0;
    for (std::size_t cut = 0; cut < xml.size(); cut += 7) {
        const QString p = package(dir.path(), QStringLiteral("cut.xlsx"), xml.substr(0, cut));
        try { Workbook::open(p); } catch (const Error&) { ++refused; }
    }
    EXPECT_GT(refused, 0);
}

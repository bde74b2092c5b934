// Laying out banded reports: band order, groups, page bands, totals, stretching rows,
// colours, keep-together, columns and composites, read back from the page model.
#include <gtest/gtest.h>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "platform/core/Locale.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/windows/Print.h"
#include "platform/ui/testing/TestSupport.h"

using namespace report;

namespace {

// Rows of (Grupa, Naziv, Iznos).
TableSource rows(int n, int perGroup = 3)
{
    TableSource t({QStringLiteral("Grupa"), QStringLiteral("Naziv"), QStringLiteral("Iznos")});
    // Integer division makes consecutive groups: with three to a group, rows 1 to 3 are G1 and row
    // 4 opens G2. The amounts add up to 1.5 * n * (n + 1) / 2, which is 22,50 for 5 rows and
    // 10.890,00 for 120.
    for (int i = 0; i < n; ++i)
        t.addRow({QStringLiteral("G%1").arg(i / perGroup + 1), QStringLiteral("Red %1").arg(i + 1), 1.5 * (i + 1)});
    return t;
}

// A list with a title, page header, column header, one group with its footer, detail,
// summary and page footer.
void listLayout(Report& r, double detailHeight = 16)
{
    r.add(band(BandKind::Title, "Title", 20).add(label("Naslov izveštaja").at(0, 0, 300, 16).named("Naslov")));
    r.add(band(BandKind::PageHeader, "PageHeader", 16).add(label("Zaglavlje strane").at(0, 0, 300, 14)));
    r.add(band(BandKind::ColumnHeader, "Columns", 16).add(label("Naziv:").at(0, 0, 100, 14)).add(label("Iznos:").at(200, 0, 100, 14)));
    Band g = band(BandKind::GroupHeader, "Grupa", 16);
    g.groupField = "Grupa";
    // The header finds its footer by this name, so it must equal the name of the GroupFooter band
    // added below.
    g.footer = "GrupaKraj";
    g.add(field("Grupa").at(0, 0, 100, 14));
    r.add(std::move(g));
    r.add(band(BandKind::Detail, "Detail", detailHeight)
              .add(field("Naziv").at(0, 0, 150, 14).named("Naziv"))
              .add(field("Iznos", "#,##0.00").at(200, 0, 100, 14).right()));
    // The footer is printed when the next group's first row has already been met, yet
    // c.text("Grupa") must still give the group that is closing: "Ukupno G1: 9,00" comes before
    // "G2".
    r.add(band(BandKind::GroupFooter, "GrupaKraj", 16)
              .add(expr([](const Context& c) { return "Ukupno " + c.text("Grupa") + ": " + core::formatMoney(c.total("grupa")); })
                       .at(0, 0, 300, 14)));
    r.add(band(BandKind::Summary, "Summary", 16)
              .add(expr([](const Context& c) { return "Svega: " + core::formatMoney(c.total("sve")); }).at(0, 0, 300, 14)));
    r.add(band(BandKind::PageFooter, "PageFooter", 16)
              .add(label("Podnožje").at(0, 0, 200, 14).named("Footer"))
              .add(sys(SystemData::PageOfCount, "Strana %1 od %2").at(400, 0, 200, 14)));
    // The last argument names the group header band at which the sum starts again. Without it, as
    // in the next line, the sum runs to the end: 9,00 and 13,50 for the groups, 22,50 for the
    // whole.
    r.addSum("grupa", "Detail", "Iznos", "Grupa");
    r.addSum("sve", "Detail", "Iznos");
}

class ReportTest : public ::testing::Test {
protected:
    // Laying out measures text, and Qt's fonts need an application object to exist first.
    void SetUp() override { ui::testing::ensureApplication(); }
};

} // namespace

TEST_F(ReportTest, BandsFollowInOrderAndGroupsBreakOnTheirField)
{
    TableSource t = rows(5, 3);
    Report r;
    r.data = &t;
    listLayout(r);
    const Document d = layOut(r);
    ASSERT_EQ(d.pageCount(), 1);
    // The page header stands above the title although the title band was added first, and the page
    // footer already knows the final number of pages.
    EXPECT_EQ(d.pageLines(0), (QStringList{
        "Zaglavlje strane", "Naslov izveštaja", "Naziv: | Iznos:",
        "G1", "Red 1 | 1,50", "Red 2 | 3,00", "Red 3 | 4,50", "Ukupno G1: 9,00",
        "G2", "Red 4 | 6,00", "Red 5 | 7,50", "Ukupno G2: 13,50",
        "Svega: 22,50", "Podnožje | Strana 1 od 1"}));
}

TEST_F(ReportTest, NestedGroupsCloseInnermostFirstAndGroupsByExpression)
{
    TableSource t({"A", "B"});
    // The last row changes A while B stays "y". The inner group must break all the same, because
    // its outer group did: "[By" is expected a second time, under "[A2".
    for (auto [a, b] : {std::pair{"1", "x"}, {"1", "x"}, {"1", "y"}, {"2", "y"}})
        t.addRow({QString::fromLatin1(a), QString::fromLatin1(b)});
    Report r;
    r.data = &t;
    Band ga = band(BandKind::GroupHeader, "GA", 10);
    // This group breaks on a computed text instead of a field's value.
    ga.groupExpression = [](const Context& c) { return "A" + c.text("A"); };
    ga.footer = "FA";
    ga.add(expr([](const Context& c) { return "[A" + c.text("A"); }).at(0, 0, 50, 10));
    Band gb = band(BandKind::GroupHeader, "GB", 10);
    gb.groupField = "B";
    gb.footer = "FB";
    gb.add(expr([](const Context& c) { return "[B" + c.text("B"); }).at(0, 0, 50, 10));
    // GA is added before GB and is the outer group: headers open from GA to GB, footers close from
    // FB to FA.
    r.add(std::move(ga));
    r.add(std::move(gb));
    r.add(band(BandKind::Detail, "D", 10).add(field("B").at(0, 0, 50, 10)));
    r.add(band(BandKind::GroupFooter, "FB", 10).add(expr([](const Context& c) { return "B]" + QString::number(c.count("nb")); }).at(0, 0, 50, 10)));
    r.add(band(BandKind::GroupFooter, "FA", 10).add(expr([](const Context& c) { return "A]" + QString::number(c.count("na")); }).at(0, 0, 50, 10)));
    // Each counter starts again at the band named last: "nb" gives 2, 1 and 1 for the inner
    // groups, "na" gives 3 and 1 for the outer ones.
    r.addCounter("nb", "D", "GB");
    r.addCounter("na", "D", "GA");
    EXPECT_EQ(layOut(r).pageLines(0), (QStringList{"[A1", "[Bx", "x", "x", "B]2", "[By", "y", "B]1", "A]3",
                                                   "[A2", "[By", "y", "B]1", "A]1"}));
}

TEST_F(ReportTest, PageHeaderSkipsPageOneAndPageTotalsRestartOnEveryPage)
{
    // With 1000 rows to a group all 120 rows fall into G1, so no group footer comes between the
    // rows.
    TableSource t = rows(120, 1000);
    Report r;
    r.data = &t;
    listLayout(r);
    r.band("PageHeader")->notOnFirstPage = true;
    // "@page" stands in place of a band name and starts the sum again on every page.
    r.addSum("strana", "Detail", "Iznos", "@page");
    // Placed between the label on the left and the page number at 400, at the same height, so that
    // the three texts read back as one line with the page number last.
    r.band("PageFooter")->add(expr([](const Context& c) { return "Prenos: " + core::formatMoney(c.total("strana")); }).at(200, 0, 190, 14));
    const Document d = layOut(r);
    ASSERT_GE(d.pageCount(), 2);
    const QStringList p1 = d.pageLines(0), p2 = d.pageLines(1);
    EXPECT_EQ(p1.first(), "Naslov izveštaja");
    EXPECT_EQ(p2.first(), "Zaglavlje strane");
    EXPECT_EQ(p2.at(1), "Naziv: | Iznos:");      // the column header on every page
    EXPECT_FALSE(p2.join("\n").contains("Naslov"));
    // The page totals add up to the grand total; each footer shows its page's rows only.
    core::Currency sum;
    int rowsSeen = 0;
    for (int p = 0; p < d.pageCount(); ++p) {
        core::Currency page;
        for (const QString& l : d.pageLines(p)) {
            if (l.startsWith("Red ")) {
                ++rowsSeen;
                core::Currency v;
                // A row reads back as "Red 5 | 7,50": the part after the first separator is the
                // amount. Thousands points are taken out before parsing.
                ASSERT_TRUE(core::Currency::parse(l.section(" | ", 1).remove('.'), v));
                page += v;
            }
        }
        // The page footer is the last line of a page, also on the last page, where the summary
        // comes before it.
        const QString footer = d.pageLines(p).last();
        EXPECT_TRUE(footer.contains("Prenos: " + core::formatMoney(page))) << footer.toStdString();
        // Pages are indexed from 0 and printed from 1.
        EXPECT_TRUE(footer.endsWith(QStringLiteral("Strana %1 od %2").arg(p + 1).arg(d.pageCount())));
        sum += page;
    }
    EXPECT_EQ(rowsSeen, 120) << d.text().toStdString();
    EXPECT_EQ(core::formatMoney(sum), "10.890,00");
    EXPECT_TRUE(d.pageLines(d.pageCount() - 1).contains("Svega: 10.890,00"));
}

TEST_F(ReportTest, WrappedTextStretchesItsBandAndMovesTheBandsBelow)
{
    TableSource t({"Naziv"});
    t.addRow({"Kratko"});
    t.addRow({"Jedan vrlo dugačak naziv koji se prelama u više redova u uskoj koloni izveštaja"});
    t.addRow({"Posle"});
    Report r;
    r.data = &t;
    // The text starts 1 unit below the top of its band and is only 90 units wide, so the second
    // row has to wrap while the other two fit on one line.
    r.add(band(BandKind::Detail, "D", 16).add(field("Naziv").at(10, 1, 90, 14).wrap()));
    const Document d = layOut(r);
    const auto& items = d.pages[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FLOAT_EQ(items[1].y - items[0].y, 16);
    EXPECT_GT(items[1].h, 40);                           // several lines
    // Each text sits 1 unit below its band's top, so the distance between two texts is the height
    // of the stretched band: that offset plus the height of the text.
    EXPECT_NEAR(items[2].y - items[1].y, items[1].h + 1, 0.01);  // the next row starts below the text
}

TEST_F(ReportTest, HandlersColourRowsHideBandsAndMoveElements)
{
    TableSource t = rows(4);
    Report r;
    r.data = &t;
    int n = 0;
    // Laying out calls this before the first row. Without it the second pass would count on from
    // 4, Red 4 would be number 8, and it would not be moved to 50.
    r.onStart = [&](Report&) { n = 0; };
    Band det = band(BandKind::Detail, "D", 16);
    det.add(field("Naziv").at(0, 0, 100, 14).named("Naziv"));
    det.beforePrint = [&](Context& c) {
        // Counted before the test for Red 3, so the hidden row takes number 3 and Red 4 is number
        // 4: grey and moved.
        ++n;
        if (c.text("Naziv") == "Red 3")
            return false;                                // hidden: no space taken
        Element& e = *c.band()->element("Naziv");
        // The element belongs to the band and keeps what a row sets on it, so every row sets both
        // the colour and the position, also when they are the plain ones.
        e.color(n % 2 ? 0x000000 : 0x5A5A5A);
        e.rect.moveLeft(n == 4 ? 50 : 0);
        return true;
    };
    r.add(std::move(det));
    for (int pass = 0; pass < 2; ++pass) {                // a second laying out starts afresh
        const Document d = layOut(r);
        const auto& it = d.pages[0].items;
        ASSERT_EQ(it.size(), 3u);
        EXPECT_EQ(d.itemText(it[2]), "Red 4");
        // Two bands of 16 lie between Red 1 and Red 4, those of Red 1 and Red 2; Red 3 adds
        // nothing.
        EXPECT_EQ(it[0].y + 32, it[2].y);
        // The page model stores the colour with full opacity in the top byte.
        EXPECT_EQ(d.style(it[0]).color, 0xFF000000u);
        EXPECT_EQ(d.style(it[1]).color, 0xFF5A5A5Au);
        EXPECT_FLOAT_EQ(it[2].x - it[0].x, 50);
    }
}

TEST_F(ReportTest, KeepTogetherAndForcedBreaksChooseTheNextPage)
{
    // Rows of 100 units on A4 (about 1123 units high, 10 mm margins): a header that would be
    // left alone at the foot of a page moves with its first row.
    TableSource t = rows(40, 9);
    Report r;
    r.data = &t;
    Band g = band(BandKind::GroupHeader, "G", 60);
    g.groupField = "Grupa";
    g.keepTogether = true;
    g.add(field("Grupa").at(0, 0, 50, 14));
    r.add(std::move(g));
    r.add(band(BandKind::Detail, "D", 100).add(field("Naziv").at(0, 0, 100, 14)));
    const Document d = layOut(r);
    for (int p = 0; p < d.pageCount(); ++p)
        EXPECT_FALSE(d.pageLines(p).last().startsWith("G")) << "page " << p + 1 << " ends with a header";
    // forceNewPage: every group on a page of its own
    r.band("G")->keepTogether = false;
    r.band("G")->forceNewPage = true;
    // A group now takes at most 60 + 9 * 16 = 204 units and would share its page with others, so
    // the breaks can come from forceNewPage alone.
    r.band("D")->height = 16;
    const Document e = layOut(r);
    // 40 rows by 9 make four full groups and one of 4. Five pages also means that the first group
    // does not leave an empty page before itself.
    ASSERT_EQ(e.pageCount(), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(e.pageLines(p).first(), QStringLiteral("G%1").arg(p + 1));
}

TEST_F(ReportTest, ColumnsChildBandsSubDetailsAndCompositesShareOneDocument)
{
    TableSource master({"Broj"});
    master.addRow({1});
    master.addRow({2});
    TableSource detail({"Stavka"});
    detail.addRow({"a"});
    detail.addRow({"b"});
    Report r;
    r.data = &master;
    r.page.orientation = QPageLayout::Landscape;
    r.page.size = QPageSize::A3;
    r.add(band(BandKind::Detail, "M", 14).add(field("Broj").at(0, 0, 50, 12)));
    r.add(band(BandKind::Child, "MC", 14).add(label("ispod").at(0, 0, 50, 12)));
    // The parent is set on the band just added, so this line must directly follow its add().
    r.bands.back().parent = "M";
    Band sd = band(BandKind::SubDetail, "S", 14);
    sd.data = &detail;
    int prepared = 0;
    // Runs once for each master row, with that row's fields in reach: 1 + 2 gives the 3 expected
    // below.
    sd.prepare = [&](Context& c) { prepared += c.value("Broj").toInt(); };
    sd.add(field("Stavka").at(20, 0, 50, 12));
    r.add(std::move(sd));
    Report two;
    two.page.columns = 2;
    two.page.columnSpace = 10;
    TableSource many = rows(150, 1000);
    two.data = &many;
    two.add(band(BandKind::Detail, "D", 16).add(field("Naziv").at(0, 0, 100, 14)));
    // Each report keeps its own page set-up and starts on a new page: the first takes page 1,
    // landscape A3, and the second follows in two columns.
    const Document d = layOut({&r, &two});
    EXPECT_EQ(prepared, 3);
    EXPECT_EQ(d.pageLines(0), (QStringList{"1", "ispod", "a", "b", "2", "ispod", "a", "b"}));
    EXPECT_EQ(d.pages[0].orientation, QPageLayout::Landscape);
    ASSERT_EQ(d.pageCount(), 3);                         // 150 rows in two columns of about 67
    const auto& p2 = d.pages[1].items;
    EXPECT_EQ(d.itemText(p2.front()), "Red 1");
    // Texts of the first column start at the left margin, so the first item beyond 300 belongs to
    // the second column.
    const auto second = std::find_if(p2.begin(), p2.end(), [](const Item& i) { return i.x > 300; });
    ASSERT_NE(second, p2.end());
    EXPECT_EQ(second->y, p2.front().y);                  // the second column starts at the top
}

TEST_F(ReportTest, PdfKeepsEverySerbianLetterAsText)
{
    // The check reads the text back with an outside program; where that is missing the test is
    // skipped, not failed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TableSource t({"Naziv"});
    t.addRow({"ČĆŽŠĐ čćžšđ Љ"});
    t.addRow({"Đorđe Šćepanović, Žabalj"});
    t.addRow({"Nefinansijska imovina, izvor finansiranja, fluktuacija"});   // no "fi" or "fl" ligature
    Report r;
    r.data = &t;
    // The source has no Grupa and no Iznos, although the layout uses both. Missing fields must not
    // stop the rows from being laid out.
    listLayout(r);
    const Document d = layOut(r);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("izvestaj.pdf");
    writePdf(d, pdf);
    // QFile::copy does not overwrite, so an earlier file of that name stays as it was.
    if (qEnvironmentVariableIsSet("KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("KEEP_PDF"));
    QProcess p;
    // The final "-" sends the text to standard output, where it is read below.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("ČĆŽŠĐ čćžšđ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Đorđe Šćepanović, Žabalj"));
    EXPECT_TRUE(text.contains("Nefinansijska imovina, izvor finansiranja, fluktuacija")) << text.toStdString();
    EXPECT_TRUE(text.contains("Naslov izveštaja"));
    EXPECT_TRUE(text.contains("Strana 1 od 1"));
    // The folder does not exist: a file that cannot be written ends in an exception.
    EXPECT_THROW(writePdf(d, dir.filePath("nema/takve/fascikle/x.pdf")), std::runtime_error);
}

TEST_F(ReportTest, APrinterGetsTheChosenPages)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TableSource t = rows(150, 1000);
    Report r;
    r.data = &t;
    listLayout(r);
    const Document d = layOut(r);
    ASSERT_GE(d.pageCount(), 3);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);          // a printer that writes a file
    printer.setOutputFileName(dir.filePath("stampa.pdf"));
    // The range counts pages from 1 and includes both ends, so this prints two pages.
    print(d, printer, 2, 3);
    QProcess p;
    p.start("pdftotext", {dir.filePath("stampa.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_FALSE(text.contains("Naslov izveštaja"));       // page 1 was not printed
    // The printed pages keep their numbers in the whole document and its full page count; they are
    // not numbered anew.
    EXPECT_TRUE(text.contains(QStringLiteral("Strana 2 od %1").arg(d.pageCount())));
    EXPECT_TRUE(text.contains(QStringLiteral("Strana 3 od %1").arg(d.pageCount())));
    // pdftotext ends each page with a form feed.
    EXPECT_EQ(text.count(QChar('\f')), 2);                 // two pages
}

namespace {

// Rows whose columns the source knows by place: every value "column:row",
// and how often it was asked by name, for a column and by place.
class ColumnSource : public DataSource {
public:
    ColumnSource(QStringList columns, int rows) : m_columns(std::move(columns)), m_rows(rows) {}
    int count() const override { return m_rows; }
    // Gives a null value for an unknown field or a negative row; the call is counted either way.
    QVariant value(int row, const QString& field) const override
    {
        ++byName;
        return m_columns.contains(field) && row >= 0 ? field + ':' + QString::number(row) : QVariant();
    }
    // Gives -1 for a field the source does not have, as indexOf does.
    int column(const QString& field) const override
    {
        ++columnsFound;
        return int(m_columns.indexOf(field));
    }
    // Only the row is checked against its range. The column must be a place that column() found,
    // never its -1.
    QVariant valueAt(int row, int column) const override
    {
        ++byPlace;
        return row >= 0 && row < m_rows ? m_columns.at(column) + ':' + QString::number(row) : QVariant();
    }
    // Mutable, because the counting happens inside const methods.
    mutable int byName = 0, columnsFound = 0, byPlace = 0;

private:
    QStringList m_columns;
    int m_rows;
};

} // namespace

TEST_F(ReportTest, AFieldsColumnIsFoundOncePerLayingOutAndSourceAndFollowsARetextedField)
{
    ColumnSource rows({"A", "B", "C"}, 40);
    Report r;
    r.data = &rows;
    // A reference to a field that the rule below captures by value. Its column can be remembered
    // between rows, unlike the text name in the rule after it.
    const FieldRef b("B");
    Band d = band(BandKind::Detail, "Detail", 16);
    d.add(field("A").at(0, 0, 80, 14).named("Prvo"));
    d.add(field("B").at(100, 0, 80, 14));
    d.add(expr([b](const Context& c) { return c.value(b).toString(); }).at(200, 0, 80, 14));
    d.add(expr([](const Context& c) { return c.text("C"); }).at(300, 0, 80, 14));   // by name, row after row
    d.beforePrint = [](Context& c) {
        if (c.row() == 30)
            c.band()->element("Prvo")->text = "C";   // from here on the first cell shows C
        return true;
    };
    r.add(std::move(d));
    Document doc = layOut(r);
    QStringList lines;
    for (int p = 0; p < doc.pageCount(); ++p)
        lines << doc.pageLines(p);
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.at(0), "A:0 | B:0 | B:0 | C:0");
    EXPECT_EQ(lines.at(29), "A:29 | B:29 | B:29 | C:29");
    EXPECT_EQ(lines.at(30), "C:30 | B:30 | B:30 | C:30");
    EXPECT_EQ(lines.at(39), "C:39 | B:39 | B:39 | C:39");
    // Three lookups come at the first row and one more at row 30, where the remembered column no
    // longer fits the cell's text. A lookup for every row would give far more than 4.
    EXPECT_EQ(rows.columnsFound, 4) << "A, B, the rule's B, and C once the cell was retexted";
    // Two fields and the rule with the FieldRef read by place in each of the 40 rows.
    EXPECT_EQ(rows.byPlace, 3 * 40);
    EXPECT_EQ(rows.byName, 40) << "only the rule that names its field by text";

    // Laid out again: found again (the source might have changed since); over
    // another source with its columns in another order, by its own.
    rows.columnsFound = 0;
    // The last laying out left "C" in the element, so the text is put back before each new one.
    r.band("Detail")->element("Prvo")->text = "A";
    doc = layOut(r);
    EXPECT_EQ(doc.pageLines(0).at(1), "A:1 | B:1 | B:1 | C:1");
    EXPECT_EQ(rows.columnsFound, 4);
    // The columns are in reverse order: a place remembered from the first source would show C
    // where A is expected. With two rows, the change at row 30 is never reached.
    ColumnSource other({"C", "B", "A"}, 2);
    r.band("Detail")->element("Prvo")->text = "A";
    r.data = &other;
    doc = layOut(r);
    EXPECT_EQ(doc.pageLines(0), (QStringList{"A:0 | B:0 | B:0 | C:0", "A:1 | B:1 | B:1 | C:1"}));
}

TEST_F(ReportTest, ASubDetailThatChangesItsSourceReadsEachByItsOwnColumns)
{
    TableSource master({"M"});
    for (int i = 0; i < 4; ++i)
        master.addRow({i});
    // The same fields in opposite order, so that a column remembered from one source would read
    // the wrong field in the other.
    ColumnSource first({"X", "Y"}, 1), second({"Y", "X"}, 1);
    Report r;
    r.data = &master;
    r.add(band(BandKind::Detail, "Detail", 16).add(field("M").at(0, 0, 80, 14)));
    Band sd = band(BandKind::SubDetail, "Stavke", 16);
    sd.add(field("X").at(100, 0, 80, 14));
    sd.add(field("Y").at(200, 0, 80, 14));
    // Called for each master row before the sub-detail's own rows are read. Even rows take the
    // first source and odd rows the second, so the source changes at every master row and each one
    // is returned to.
    sd.prepare = [&first, &second](Context& c) {
        c.report().band("Stavke")->data = c.value("M").toInt() % 2 ? &second : &first;
    };
    r.add(std::move(sd));
    const Document doc = layOut(r);
    EXPECT_EQ(doc.pageLines(0), (QStringList{"0", "X:0 | Y:0", "1", "X:0 | Y:0", "2", "X:0 | Y:0", "3", "X:0 | Y:0"}));
    // Right texts alone are not enough: they must have been read by place, not by falling back to
    // the names.
    EXPECT_EQ(first.byName + second.byName, 0);
}

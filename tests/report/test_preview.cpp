// The preview window and the exports: paging, zoom, going to a page, searching; PDF, xlsx
// (opened by LibreOffice) and RTF written from the preview's buttons.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include "platform/core/Locale.h"
#include "platform/report/Export.h"
#include "platform/report/windows/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace report;

namespace {

// 200 rows of a code, a name and an amount with a total: several pages.
struct Sample {
    // Declared before the report that points to it, so it is built first and destroyed last.
    TableSource t{{"Sifra", "Naziv", "Iznos"}};
    Report r{"Sample"};
    Sample(int n = 200)
    {
        // Codes are padded to three digits, as in "001". The amounts are multiples of 1234.5, so
        // the total is 1234.5 * n * (n + 1) / 2: 7.407,00 for 3 rows.
        for (int i = 0; i < n; ++i)
            t.addRow({QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), QStringLiteral("Član %1 Đurđevdan").arg(i + 1),
                      1234.5 * (i + 1)});
        r.title = "Spisak članova";
        // The report keeps the address of this object's own table. A copied Sample would hold a
        // report still pointing to the table of the first, so pass it by reference.
        r.data = &t;
        r.add(band(BandKind::Title, "T", 24).add(label("Spisak članova").at(0, 0, 300, 20).font(12, true)));
        r.add(band(BandKind::ColumnHeader, "CH", 16).add(label("Šifra:").at(0, 0, 60, 14).font(8, true))
                  .add(label("Naziv:").at(80, 0, 200, 14).font(8, true)).add(label("Iznos:").at(400, 0, 120, 14).right()));
        r.add(band(BandKind::Detail, "D", 16).add(field("Sifra").at(0, 0, 60, 14)).add(field("Naziv").at(80, 0, 300, 14))
                  .add(field("Iznos", "#,##0.00").at(400, 0, 120, 14).right()));
        r.add(band(BandKind::Summary, "S", 16).add(label("Ukupno:").at(80, 0, 200, 14))
                  .add(expr([](const Context& c) { return core::formatMoney(c.total("s")); }).at(400, 0, 120, 14).right()));
        r.add(band(BandKind::PageFooter, "PF", 16).add(sys(SystemData::PageOfCount, "Strana %1 od %2").at(0, 0, 200, 14)));
        // The name "s" ties this sum to the total read in the summary band; the two must stay the
        // same.
        r.addSum("s", "D", "Iznos");
    }
};

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::ensureApplication();
        // The script of answers and the list of questions are shared by the tests, so what one
        // test leaves behind must not answer or be counted in the next.
        ui::testing::scripted().clear();
    }
};

} // namespace

TEST_F(PreviewTest, ThroughTheServiceTheReportIsReadAsText)
{
    Sample s(3);
    // Under the test support no window waits for the user: the preview is recorded as a question
    // whose text is the laid-out report.
    const Document d = preview(s.r);
    ASSERT_EQ(ui::testing::scripted().asked().size(), 1);
    const auto& q = ui::testing::scripted().asked().first();
    EXPECT_EQ(q.kind, ui::AskKind::Preview);
    EXPECT_EQ(q.title, "Spisak članova");
    EXPECT_EQ(q.text, "--- Strana 1 ---\nSpisak članova\nŠifra: | Naziv: | Iznos:\n001 | Član 1 Đurđevdan | 1.234,50\n"
                      "002 | Član 2 Đurđevdan | 2.469,00\n003 | Član 3 Đurđevdan | 3.703,50\nUkupno: | 7.407,00\nStrana 1 od 1\n");
    EXPECT_TRUE(d.complete);
}

TEST_F(PreviewTest, PagesThroughZoomsGoesToAPageAndFindsTexts)
{
    Sample s;
    const Document d = layOut(s.r);
    ASSERT_GE(d.pageCount(), 3);
    PreviewDialog dlg(d);
    EXPECT_EQ(dlg.page(), 0);
    ASSERT_TRUE(ui::testing::click(&dlg, "Sledeca"));
    EXPECT_EQ(dlg.page(), 1);
    ASSERT_TRUE(ui::testing::click(&dlg, "Poslednja"));
    EXPECT_EQ(dlg.page(), d.pageCount() - 1);
    // Clicking on past the last page, or back before the first as below, leaves the page
    // unchanged.
    ASSERT_TRUE(ui::testing::click(&dlg, "Sledeca"));                     // stays on the last
    EXPECT_EQ(dlg.page(), d.pageCount() - 1);
    ASSERT_TRUE(ui::testing::click(&dlg, "Prva"));
    ASSERT_TRUE(ui::testing::click(&dlg, "Prethodna"));
    EXPECT_EQ(dlg.page(), 0);
    // The box counts pages from 1, page() from 0: typing 2 gives page 1.
    ASSERT_TRUE(ui::testing::type(&dlg, "BrojStrane", "2"));
    EXPECT_EQ(dlg.page(), 1);
    const int w = dlg.findChild<QWidget*>("Strana")->width();
    auto* zoom = dlg.findChild<QComboBox*>("Uvecanje");
    zoom->setCurrentIndex(6);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test sends it itself.
    emit zoom->activated(6);
    EXPECT_DOUBLE_EQ(dlg.zoom(), 2.0);
    // Twice the first width, so the window opened at a zoom of 1; the 2 units allow for rounding.
    EXPECT_NEAR(dlg.findChild<QWidget*>("Strana")->width(), 2 * w, 2);
    // Search: the next occurrence from the mark on, across pages, then from the top again.
    ASSERT_TRUE(ui::testing::click(&dlg, "Prva"));
    ASSERT_TRUE(dlg.findNext("član 150 đ"));                             // letter case ignored
    const int page150 = dlg.page();
    EXPECT_GT(page150, 0);
    // highlighted() is the place of the found text among the items of the current page, so it has
    // a meaning only together with page().
    EXPECT_EQ(d.itemText(d.pages[std::size_t(page150)].items[std::size_t(dlg.highlighted())]), "Član 150 Đurđevdan");
    ASSERT_TRUE(dlg.findNext("Član 15"));                                // 15, 150..159: the next after 150
    EXPECT_EQ(d.itemText(d.pages[std::size_t(dlg.page())].items[std::size_t(dlg.highlighted())]), "Član 151 Đurđevdan");
    EXPECT_FALSE(dlg.findNext("nema ga"));
    ui::testing::type(&dlg, "TrazeniTekst", "nema ga");
    // The answer to the message has to be waiting before the click, because the message is asked
    // while the click is being handled.
    ui::testing::scripted().button(1);
    ASSERT_TRUE(ui::testing::click(&dlg, "Trazi"));
    EXPECT_TRUE(ui::testing::scripted().asked().last().text.contains("nije pronađen"));
}

TEST_F(PreviewTest, ExportsToPdfWorkbookAndRtfFromThePreview)
{
    Sample s(60);
    const Document d = layOut(s.r);
    QTemporaryDir dir;
    PreviewDialog dlg(d);
    // Answers are used up in the order of the clicks below: three file names, then a cancel for
    // the second click on Pdf.
    ui::testing::scripted().text(dir.filePath("a.pdf")).text(dir.filePath("a.xlsx")).text(dir.filePath("a.rtf")).cancel();
    QStringList status;
    ui::setStatusHandler([&](const QString& t) { status << t; });
    for (const char* b : {"Pdf", "Excel", "Rtf", "Pdf"})
        ASSERT_TRUE(ui::testing::click(&dlg, b));
    // The handler writes to a local list, so it is taken off before that list goes out of scope.
    ui::setStatusHandler({});
    EXPECT_GT(QFileInfo(dir.filePath("a.pdf")).size(), 1000);
    // Each file saved is named in the status line with its size; the cancelled one is not.
    ASSERT_EQ(status.size(), 3);
    EXPECT_EQ(status[0], QStringLiteral("Snimljeno: ") + QDir::toNativeSeparators(dir.filePath("a.pdf")) +
                             QStringLiteral(" (") + ui::sizeText(QFileInfo(dir.filePath("a.pdf")).size()) + QLatin1Char(')'));
    EXPECT_TRUE(status[2].startsWith(QStringLiteral("Snimljeno: ") + QDir::toNativeSeparators(dir.filePath("a.rtf"))));
    // The workbook: one row per line, amounts as numbers, the page footer once.
    workbook::Workbook wb = workbook::Workbook::open(dir.filePath("a.xlsx"));
    const workbook::Sheet& sh = wb.sheet(1);
    EXPECT_EQ(sh.displayText(1, 1), "Spisak članova");
    EXPECT_EQ(sh.displayText(2, 2), "Naziv:");
    EXPECT_EQ(sh.displayText(3, 1), "001");
    // Row 3 is the first detail row, after the title and the column headers. The amount must be a
    // number that a sheet can add up, shown in the report's format.
    EXPECT_EQ(sh.cell(3, 3).kind, workbook::CellKind::Number);
    EXPECT_DOUBLE_EQ(sh.cell(3, 3).number, 1234.5);
    EXPECT_EQ(sh.displayText(3, 3), "1.234,50");
    int footers = 0;
    // Each comparison adds 1 or 0, so this counts the rows that start with the footer's text.
    for (int r = 1; r <= sh.lastRow(); ++r)
        footers += sh.displayText(r, 1).startsWith("Strana");
    EXPECT_EQ(footers, 1);
    // RTF: Serbian letters as Unicode escapes, a page break between pages.
    QFile rtf(dir.filePath("a.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray r = rtf.readAll();
    EXPECT_TRUE(r.startsWith("{\\rtf1"));
    EXPECT_TRUE(r.contains("\\u268?lan 1 \\u272?ur\\u273?evdan"));      // Član 1 Đurđevdan
    // Breaks stand between pages only: one fewer than there are pages.
    EXPECT_EQ(r.count("\\page\n"), d.pageCount() - 1);
    // A file that cannot be written is reported, not lost silently.
    ui::testing::scripted().text(dir.filePath("nema/fascikle/b.rtf")).button(1);
    ASSERT_TRUE(ui::testing::click(&dlg, "Rtf"));
    // The last thing asked must be the message about the failure, not the question for the file
    // name that came before it.
    EXPECT_EQ(ui::testing::scripted().asked().last().kind, ui::AskKind::Message);
}

TEST_F(PreviewTest, TheWorkbookExportOpensInLibreOffice)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Sample s(40);
    QTemporaryDir dir(QDir::tempPath() + "/rulendo-report-XXXXXX");   // LibreOffice's profile URL takes no blanks
    writeXlsx(layOut(s.r), dir.filePath("izvoz.xlsx"));
    QString error;
    ASSERT_TRUE(wbtest::convert({dir.filePath("izvoz.xlsx")}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1", dir.path(), dir.filePath("profile"), &error))
        << error.toStdString();
    // The converted file carries the sheet's name after that of the workbook.
    const QList<QStringList> rows = wbtest::parseCsv(wbtest::readAll(dir.filePath("izvoz-Sheet1.csv")));
    // One title, one row of headers, 40 rows and the total make 43, so the total is at index 42.
    ASSERT_GE(rows.size(), 43);
    EXPECT_EQ(rows[0].value(0), "Spisak članova");
    EXPECT_EQ(rows[2].value(1), "Član 1 Đurđevdan");
    EXPECT_EQ(rows[2].value(2), "1.234,50");
    // 1234.5 * 40 * 41 / 2 = 1.012.290,00.
    EXPECT_EQ(rows[42].value(2), QStringLiteral("1.012.290,00"));          // the total, as a number
}

TEST_F(PreviewTest, TheWindowPaintsItsPagesWithTheFoundTextMarked)
{
    Sample s(80);
    const Document d = layOut(s.r);
    PreviewDialog dlg(d);
    dlg.resize(900, 700);
    dlg.show();
    // The blank after the 7 keeps Član 70 to 79 from matching.
    ASSERT_TRUE(dlg.findNext("Član 7 "));
    // Lets the pending show and resize events be handled before the picture is taken.
    ui::testing::processEvents();
    const QImage shot = dlg.grab().toImage();
    // Ink on the page and the yellow mark of the found text.
    int dark = 0, yellow = 0;
    // Looks at every second pixel in both directions, a quarter of the picture. The limits below
    // are lower bounds on these samples, not exact counts, as fonts draw differently from one
    // system to another.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            dark += c.lightness() < 80;
            yellow += c.red() > 240 && c.green() > 200 && c.blue() < 60;
        }
    EXPECT_GT(dark, 200);
    EXPECT_GT(yellow, 20);
    // Pictures are saved only when the variable names a folder; the checks above do not depend on
    // it.
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOTS")) {
        shot.save(qEnvironmentVariable("RULENDO_SCREENSHOTS") + "/preview-list.png");
        auto* zoom = dlg.findChild<QComboBox*>("Uvecanje");
        zoom->setCurrentIndex(0);
        emit zoom->activated(0);
        ASSERT_TRUE(ui::testing::click(&dlg, "Poslednja"));
        ui::testing::processEvents();
        dlg.grab().save(qEnvironmentVariable("RULENDO_SCREENSHOTS") + "/preview-last-page.png");
    }
}

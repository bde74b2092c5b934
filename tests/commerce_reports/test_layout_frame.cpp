// The frame of the commercial layouts: the title block with the firm, the stamp,
// the title and the parameter lines (left out lines compacted), captions on
// every page, rows alternating black and grey from black, the footer with the
// page number on the last page too; a print twice alike, an empty one whole.
#include <gtest/gtest.h>
#include "commerce_reports/LayoutFrame.h"
#include "platform/report/Report.h"
#include "platform/ui/testing/TestSupport.h"

using namespace commerce_reports;
using namespace report;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// With web false the web address and e-mail stay empty strings while the rest is filled, which is
// the case the hiding of empty web captions is tested with.
PrintHeading firm(bool web)
{
    PrintHeading h;
    h.firm = u("Škola Đura Jakšić");
    h.address = u("Glavna 1");
    h.place = u("11000 Beograd");
    h.phones = u("011/123-456");
    if (web) {
        h.web = u("www.skola.rs");
        h.email = u("skola@skola.rs");
    }
    h.footer = u("Podnožje izveštaja");
    return h;
}

// A layout of `n` rows "Artikl i" with a total under them.
struct Sample : GoodsLayout {
    Sample(int n, bool web, bool hideEmptyWeb) : GoodsLayout(u("Probni"), QPageLayout::Portrait, firm(web))
    {
        // The first entry of each line is the name it is later found by, in hideLine and in
        // element; the order here is the order down the page.
        addTitle({{u("QRLabelOd"), u("od:"), u("01.01.2024")},
                  {u("QRLabelMagacin"), u("za magacin:"), u("Magacin 1")},
                  {u("QRLabelDo"), u("do:"), u("31.01.2024")}},
                 web, hideEmptyWeb);
        // Starts the sum afresh with each print. Without it a second print of the same 120 rows
        // would end at 360,00 instead of 180,00.
        onTitle = [this] { total = 0; };
        addCaptions({{u("Artikl:"), 0, 300}, {u("Iznos:"), 400, 100, true}});
        // The layout takes over the table and hands back a reference, so report.data can point to
        // it for as long as the layout lives.
        auto& rows = own(std::make_unique<TableSource>(QStringList{u("Naziv"), u("Iznos")}));
        for (int i = 0; i < n; ++i)
            rows.addRow({u("Artikl %1").arg(i), 1.5});
        Band d = band(BandKind::Detail, u("DetailBand1"), 16);
        d.add(field(u("Naziv")).at(0, 1, 300, 14).named(u("QRDBTextNaziv")));
        d.add(field(u("Iznos"), u("#,##0.00")).at(400, 1, 100, 14).right());
        // Runs once for each row before it prints: the row gets its colour and its amount goes
        // into the sum. The lambda holds this, so a Sample must stay where it was built.
        d.beforePrint = [this](Context& c) {
            paintRow(*c.band());
            total += c.value(u("Iznos")).toDouble();
            return true;
        };
        report.add(std::move(d));
        Band s = band(BandKind::Summary, u("SummaryBand1"), 20);
        s.add(label(u("Ukupno:")).at(0, 2, 100, 14));
        // Worked out when the summary band prints, not here: at construction total is still 0, so
        // the lambda reads the member instead of a copied value.
        s.add(expr([this](const Context&) { return Money(total); }).at(400, 2, 100, 14).right());
        report.add(std::move(s));
        addFooter();
        report.data = &rows;
        setTitle(u("Lager lista"));
    }
    double total = 0;
};

QString lines(const Document& d, int page) { return d.pageLines(page).join(QLatin1Char('\n')); }

// Colours of the data rows in print order, across all pages. The prefix "Artikl " ends in a space,
// so the caption "Artikl:" is not taken for a row; the mask drops the alpha byte, so black
// compares equal to 0.
std::vector<QRgb> rowColours(const Document& d)
{
    std::vector<QRgb> out;
    for (const Page& p : d.pages)
        for (const Item& i : p.items)
            if (i.kind == ItemKind::Text && i.text.startsWith(u("Artikl ")))
                out.push_back(d.styles.at(i.style).color & 0xFFFFFF);
    return out;
}

class LayoutFrame : public ::testing::Test {
protected:
    void SetUp() override { ui::testing::ensureApplication(); }
};

} // namespace

TEST_F(LayoutFrame, TitleBlockParameterLinesCaptionsOnEveryPageAndTheFooterOnTheLast)
{
    // 120 rows of height 16 need 1920 in all, more than a page holds, and their sum is 120 x 1,5 =
    // 180,00.
    Sample s(120, true, false);
    const Document d = layOut(s.report);
    // Must stop here on failure: with a single page the first and last page would be the same, and
    // the check of repeated captions would mean nothing.
    ASSERT_GE(d.pageCount(), 2);
    const QString one = lines(d, 0);
    EXPECT_TRUE(one.contains(u("Škola Đura Jakšić"))) << one.toStdString();
    EXPECT_TRUE(one.contains(u("Adresa: | Glavna 1")));
    EXPECT_TRUE(one.contains(u("Telefoni: | 011/123-456")));
    EXPECT_TRUE(one.contains(u("Web strana: | www.skola.rs | e-mail: | skola@skola.rs")));
    // Only the caption of the stamp is compared, since the time after it differs from run to run.
    EXPECT_TRUE(one.contains(u("Datum (vreme) štampanja: ")));
    EXPECT_TRUE(one.contains(u("Lager lista")));
    EXPECT_TRUE(one.contains(u("od: | 01.01.2024\nza magacin: | Magacin 1\ndo: | 31.01.2024")));
    const QString last = lines(d, d.pageCount() - 1);
    // startsWith also shows that the title block is not repeated: nothing stands above the
    // captions on a later page.
    EXPECT_TRUE(last.startsWith(u("Artikl: | Iznos:"))) << "captions atop a later page";
    EXPECT_TRUE(last.contains(u("Ukupno: | 180,00")));
    EXPECT_TRUE(last.endsWith(u("Podnožje izveštaja | Strana %1").arg(d.pageCount())));
    EXPECT_TRUE(one.endsWith(u("Podnožje izveštaja | Strana 1")));

    // Rows alternate from black; a second print restarts the counter.
    const std::vector<QRgb> colours = rowColours(d);
    // The size is asserted first so that a missing row stops the test before colours are compared
    // by index.
    ASSERT_EQ(colours.size(), 120u);
    // The index runs on over page breaks, so the first row of a page takes the colour that follows
    // the last row of the page before.
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i], i % 2 ? kGrey : 0u) << i;
    // The same report object is laid out again, so whatever the first print left in its counters
    // would show here.
    const Document again = layOut(s.report);
    // the two may be laid out a second apart: all but the print stamp alike
    const auto unstamped = [](const Document& x) {
        QStringList kept;
        for (const QString& l : x.text().split(QLatin1Char('\n')))
            if (!l.contains(u("štampanja:")))
                kept << l;
        return kept;
    };
    EXPECT_EQ(unstamped(again), unstamped(d)) << "every counter and sum restarts";
    EXPECT_EQ(rowColours(again), colours);
}

TEST_F(LayoutFrame, ALeftOutLineMovesTheLinesBelowUpAndShortensTheBand)
{
    // One row and no web line, so the only change in height comes from the line hidden below.
    Sample s(1, false, false);
    const double before = s.report.band(u("TitleBand1"))->height;
    const double doY = s.report.element(u("QRLabelDo")).rect.y();
    s.hideLine(u("QRLabelMagacin"));
    s.hideLine(u("QRLabelMagacin"));   // twice is once
    // One step less, not two, although hideLine was called twice; the line under the hidden one
    // moves up by the same step.
    EXPECT_DOUBLE_EQ(s.report.band(u("TitleBand1"))->height, before - kLineStep);
    EXPECT_DOUBLE_EQ(s.report.element(u("QRLabelDo")).rect.y(), doY - kLineStep);
    const QString one = lines(layOut(s.report), 0);
    EXPECT_TRUE(one.contains(u("od: | 01.01.2024\ndo: | 31.01.2024"))) << one.toStdString();
    EXPECT_FALSE(one.contains(u("za magacin:")));
    EXPECT_FALSE(one.contains(u("Web strana:"))) << "a layout without the web line";
}

TEST_F(LayoutFrame, EmptyWebCaptionsHiddenOnlyWhereTheLayoutSaysSoAndAnEmptyPrintIsWhole)
{
    // No rows at all, but a firm with a web address; printed at the end to see the summary of an
    // empty table.
    Sample bare(0, true, false);
    PrintHeading empty = firm(false);
    // Asks for the web line while the firm has no web address, so the hide flag alone decides
    // whether its captions print.
    struct Empty : GoodsLayout {
        Empty(const PrintHeading& h, bool hide) : GoodsLayout(u("Prazan"), QPageLayout::Landscape, h)
        {
            addTitle({}, true, hide);
            addCaptions({{u("Datum:"), 0, 80}});
            addFooter();
        }
    };
    Empty hiding(empty, true), bare2(empty, false);
    const QString hidden = lines(layOut(hiding.report), 0);
    const QString shown = lines(layOut(bare2.report), 0);
    EXPECT_FALSE(hidden.contains(u("Web strana:"))) << hidden.toStdString();
    EXPECT_FALSE(hidden.contains(u("e-mail:")));
    EXPECT_TRUE(shown.contains(u("Web strana:")) && shown.contains(u("e-mail:"))) << shown.toStdString();
    // Empty: the title block, the captions and the footer still print.
    EXPECT_TRUE(shown.contains(u("Datum (vreme) štampanja: ")));
    EXPECT_TRUE(shown.contains(u("Datum:")));
    EXPECT_TRUE(shown.endsWith(u("Strana 1")));
    // onTitle sets the sum to 0 and no row adds to it, yet the summary band prints all the same.
    const QString emptySample = lines(layOut(bare.report), 0);
    EXPECT_TRUE(emptySample.contains(u("Ukupno: | 0,00"))) << "zero totals";
}

TEST_F(LayoutFrame, QuantitiesInTheGeneralFormatAndAmountsToTwoDecimals)
{
    EXPECT_EQ(Quantity(6), u("6"));
    EXPECT_EQ(Quantity(2.5), u("2,5"));
    EXPECT_EQ(Quantity(-0.125), u("-0,125"));
    // The sum in binary is slightly more than 0.3; the general format must not show that tail.
    EXPECT_EQ(Quantity(0.1 + 0.2), u("0,3"));
    // 0.005 has no exact binary form, so this pins down that a half cent still rounds up, along
    // with the dots between thousands.
    EXPECT_EQ(Money(1234567.005), u("1.234.567,01"));
    EXPECT_EQ(Money(-2.5), u("-2,50"));
}

// The ledger's report layouts over the fixture year, read back as text and
// compared with the hand figures.
#include "Fixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "ledger/IzvFinF.h"
#include "platform/report/Render.h"

using namespace ledger;
using ledgertest::allLines;
using ledgertest::lineStarting;

namespace {

// Heading data that the report tests hand to the print functions. The footer text matters beyond
// looks: the trial balance test searches for it joined to the page number, so a change here must
// be made there too.
FirmBlock firm()
{
    FirmBlock f;
    f.naziv = QStringLiteral("Dom zdravlja Sever");
    f.adresa = QStringLiteral("Glavna 1");
    f.mesto = QStringLiteral("11000 Beograd");
    f.telefoni = QStringLiteral("011/123-456");
    f.footer = QStringLiteral("Podnožje izveštaja");
    return f;
}


} // namespace

using ledgertest::Year;

TEST_F(Year, TrialBalancePrintsRowsSubtotalsPerGroupAndTheClassTotals)
{
    // The default options, with no split balance, give a single signed column, so a credit balance
    // comes out negative.
    BalanceParams p;
    p.to = QDate(2024, 6, 30);
    TrialBalanceOptions o;
    o.period = QStringLiteral("30.06.2024");
    // Rows are grouped by the first character of their code, so 241111 and 241112 both fall under
    // "2".
    o.subtotalLength = 1;
    const report::Document doc = PrintTrialBalance(*godina, p, firm(), o);
    const QStringList lines = allLines(doc);
    // opening D | P, turnover D | P, total D | P, balance (one signed column)
    EXPECT_EQ(lineStarting(lines, "121111"),
              QStringLiteral("121111 Materijal | 1.000,00 | 0,00 | 0,00 | 0,00 | 1.000,00 | 0,00 | 1.000,00"));
    // Total is opening plus turnover on each side: 500,25 + 300,00 = 800,25 debit and 0,00 +
    // 250,15 = 250,15 credit, which leaves 550,10.
    EXPECT_EQ(lineStarting(lines, "241111"),
              QStringLiteral("241111 Dobavljaci u zemlji | 500,25 | 0,00 | 300,00 | 250,15 | 800,25 | 250,15 | 550,10"));
    // No subtotal above the first row; the class subtotal above the first row of the next class.
    EXPECT_EQ(lineStarting(lines, "1  "),
              QStringLiteral("1  Nefinansijska imovina | 1.000,00 | 0,00 | 0,00 | 0,00 | 1.000,00 | 0,00 | 1.000,00"));
    // Account 241112 adds its opening credit of 1.500,25 to the row of 241111, so the credit total
    // is 1.750,40 and the balance 800,25 - 1.750,40 = -950,15.
    EXPECT_EQ(lineStarting(lines, "2  "),
              QStringLiteral("2  Obaveze | 500,25 | 1.500,25 | 300,00 | 250,15 | 800,25 | 1.750,40 | -950,15"));
    EXPECT_EQ(lineStarting(lines, "4  "),
              QStringLiteral("4  Rashodi | 0,00 | 0,00 | 250,15 | 0,00 | 250,15 | 0,00 | 250,15"));
    // The last group's subtotal is in the summary, then the grand total.
    EXPECT_EQ(lineStarting(lines, "7  "),
              QStringLiteral("7  Prihodi | 0,00 | 0,00 | 0,00 | 300,00 | 0,00 | 300,00 | -300,00"));
    // The subtotals must add up to this line without being counted as rows: debit 1.000,00 +
    // 800,25 + 250,15 + 0,00 = 2.050,40, and the same in credit from 1.750,40 + 300,00.
    EXPECT_EQ(lineStarting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 1.500,25 | 1.500,25 | 550,15 | 550,15 | 2.050,40 | 2.050,40 | 0,00"));
    EXPECT_TRUE(lineStarting(lines, "Duguje:").contains(QStringLiteral("Duguje - Potražuje:")));
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Podnožje izveštaja | Strana 1")));
    // Laid out again (a second print from the preview) it starts from zero.
    report::Document again = PrintTrialBalance(*godina, p, firm(), o);
    // Sums carried over from the first print would double the figures, 4.100,80 in place of
    // 2.050,40, so equal total lines prove the reset.
    EXPECT_EQ(allLines(again).filter(QStringLiteral("Ukupno:")), lines.filter(QStringLiteral("Ukupno:")));
}

TEST_F(Year, TrialBalanceSplitBalanceAndSubtotalsLongerThanTheCode)
{
    BalanceParams p;
    p.to = QDate(2024, 6, 30);
    // Three-digit codes merge 241111 and 241112 into one row 241, which therefore shows the
    // figures class 2 had in the test above.
    p.length = 3;
    TrialBalanceOptions o;
    o.splitBalance = true;
    // The group key is cut from the row's text, code and name together: nine characters of "121
    // Zalihe materijala" give "121 Zalih". The pattern below looks for just that, three digits, a
    // space and five letters with no name after them.
    o.subtotalLength = 9;   // longer than any account text's code: each account its own group
    const QStringList lines = allLines(PrintTrialBalance(*godina, p, firm(), o));
    // Two balance columns; a zero balance prints empty.
    EXPECT_EQ(lineStarting(lines, "241 Obaveze prema"),
              QStringLiteral("241 Obaveze prema dobavljacima | 500,25 | 1.500,25 | 300,00 | 250,15 | 800,25 | 1.750,40 |  | 950,15"));
    EXPECT_EQ(lineStarting(lines, "121 Zalihe"),
              QStringLiteral("121 Zalihe materijala | 1.000,00 | 0,00 | 0,00 | 0,00 | 1.000,00 | 0,00 | 1.000,00 | "));
    // Four rows, four one-row groups: three subtotal lines above rows and one in the summary.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\d{3} \\w{5}   \\|"))).size(), 4);
    // The split columns add up each row's own side and are not netted again: 1.000,00 + 250,15 in
    // debit and 950,15 + 300,00 in credit, 1.250,15 each.
    EXPECT_EQ(lineStarting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 1.500,25 | 1.500,25 | 550,15 | 550,15 | 2.050,40 | 2.050,40 | 1.250,15 | 1.250,15"));
}

TEST_F(Year, AllLevelsReportTotalsTheLevelOneRows)
{
    TrialBalanceOptions o;
    o.title = QStringLiteral("Bruto bilans na svim nivoima");
    o.period = QStringLiteral("30.06.2024");
    // The same posting is contained in a row at each level above it, so the total may take only
    // the level 1 rows; adding all the levels would count it repeatedly.
    auto lr = BrutBilDrelkSumReport(AllLevels(*godina, QDate(2024, 6, 30), 6), firm(), o);
    const report::Document doc = lr.layOut();
    const QStringList lines = allLines(doc);
    EXPECT_EQ(lineStarting(lines, "200000  Obaveze"),
              QStringLiteral("200000  Obaveze | 500,25 | 1.500,25 | 300,00 | 250,15 | 800,25 | 1.750,40 | -950,15"));
    EXPECT_EQ(lineStarting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 1.500,25 | 1.500,25 | 550,15 | 550,15 | 2.050,40 | 2.050,40 | 0,00"));
    // A class prints bold at level 1, a posting account unbold and indented at level 6.
    int page = 0, item = 0;
    // find() hands back the position through page and item, which index the document next, so a
    // miss has to end the test here.
    ASSERT_TRUE(doc.find(QStringLiteral("100000  Nefinansijska"), page, item));
    const auto& cls = doc.pages[page].items[item];
    EXPECT_TRUE(doc.styles[cls.style].font.bold);
    ASSERT_TRUE(doc.find(QStringLiteral("121111  Materijal"), page, item));
    const auto& acc = doc.pages[page].items[item];
    EXPECT_FALSE(doc.styles[acc.style].font.bold);
    // The indent is measured against the class row rather than the page edge, so a change of
    // margin doesn't break it. The tolerance is there because the positions are floating point.
    EXPECT_NEAR(acc.x - cls.x, 50, 0.01);
}

TEST_F(Year, SeventhLevelReport)
{
    auto lr = SedmiNivoReport(SeventhLevel(*godina, QDate(2024, 6, 30), 6), firm());
    const QStringList lines = allLines(lr.layOut());
    // The separator belongs to the searched prefix, so that a longer code starting with 1 can't
    // match.
    EXPECT_EQ(lineStarting(lines, "1 |"), QStringLiteral("1 | 50,05 | 0,00"));
    EXPECT_EQ(lineStarting(lines, "            4111111 Plate"),
              QStringLiteral("            4111111 Plate - izvor 04 | 50,05 | 0,00"));   // indented as the chart shows it
    // A zero and a blank mean different things: row 2 has lines, but dated after 30 June, and
    // prints 0,00, while row 3 has none at all and stays blank.
    EXPECT_EQ(lineStarting(lines, "2 |"), QStringLiteral("2 | 0,00 | 0,00"));   // its lines are later
    EXPECT_EQ(lineStarting(lines, "3"), QStringLiteral("3 |  | "));   // no lines: empty sums
}

TEST_F(Year, CardsPrintRunningBalanceAndTotalsOfTheirLinesAndMakeAPdf)
{
    // Both ends of the range are included, which gives one card for 241111 and one for 241112.
    const report::Document doc = PrintLedgerCards(*godina, QDate(2024, 1, 1), QDate(2024, 6, 30),
                                                  {AccountRange{"241111", "241112"}, {}, {}}, firm());
    ASSERT_EQ(doc.pageCount(), 2);   // each card on its own page
    const QStringList first = doc.pageLines(0);
    EXPECT_TRUE(lineStarting(first, "za konto:").contains(QStringLiteral("241111 Dobavljaci u zemlji")));
    EXPECT_EQ(lineStarting(first, "01.01.2024"), QStringLiteral("01.01.2024 | 1 | NAL | Nalog 1 | 500,25 | 0,00 | 500,25 | "));
    // The balance runs from line to line: 500,25 less the 250,15 credit is 250,10, and this debit
    // of 300,00 brings it to 550,10, equal to the card's total balance.
    EXPECT_EQ(lineStarting(first, "30.06.2024", 1),
              QStringLiteral("30.06.2024 | 4 | NAL | Nalog 4 | 300,00 | 0,00 | 550,10 | "));
    EXPECT_EQ(lineStarting(first, "Ukupno:"), QStringLiteral("Ukupno: | 800,25 | 250,15 | 550,10"));
    // The sums restart with each card; otherwise the 800,25 debit of the first card would show up
    // here.
    EXPECT_EQ(lineStarting(doc.pageLines(1), "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 1.500,25 | -1.500,25"));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The layout checks above have already run by now, so a machine without the tool skips only
    // the PDF part.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = dir.filePath(QStringLiteral("kartica.pdf"));
    report::writePdf(doc, pdf);
    QProcess proc;
    // "-layout" keeps the columns in place and the last "-" sends the text to standard output, so
    // there is no second file to read.
    proc.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    // The letter ž survives only if the PDF maps its glyphs back to Unicode, so this checks more
    // than the drawing of the text.
    EXPECT_TRUE(text.contains(QStringLiteral("Potražuje:")));
    EXPECT_TRUE(text.contains(QStringLiteral("550,10")));
    EXPECT_TRUE(text.contains(QStringLiteral("-1.500,25")));
}

TEST_F(Year, ALongCardRepeatsItsHeadingsOnEveryPageButNotAboveTheNextCard)
{
    // Eighty debits of 1 raise 121111 from 1.000,00 to 1.080,00 and make its card run over more
    // than one page.
    for (int i = 0; i < 80; ++i)
        line(2, "121111", 1, 0);
    const report::Document doc = PrintLedgerCards(*godina, QDate(2024, 1, 1), QDate(2024, 6, 30),
                                                  {AccountRange{"121111", "241111"}, {}, {}}, firm());
    ASSERT_GE(doc.pageCount(), 3);
    int cardPages = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList lines = doc.pageLines(p);
        // Exactly one column heading per page covers both errors: none on a continued page, or a
        // repeated one above the card that starts there.
        EXPECT_EQ(lines.filter(QStringLiteral("Datum: | Broj:")).size(), 1) << p;
        // The account heading stands only where a card begins, so two cards give a count of 2 even
        // though there are three pages or more.
        if (!lineStarting(lines, "za konto:").isEmpty())
            ++cardPages;
    }
    EXPECT_EQ(cardPages, 2);
    EXPECT_EQ(lineStarting(allLines(doc), "Ukupno:"), QStringLiteral("Ukupno: | 1.080,00 | 0,00 | 1.080,00"));
}

TEST_F(Year, ThePreviewShowsTheReportUnderItsTitle)
{
    // The scripted answers are shared state, so earlier entries must go before the size and index
    // 0 can refer to this preview.
    ui::testing::scripted().clear();
    BalanceParams p;
    p.to = QDate(2024, 6, 30);
    // Default options are passed on purpose: the title checked below then comes from the options'
    // own default.
    const report::Document doc = PreviewTrialBalance(*godina, p, firm(), TrialBalanceOptions{});
    ASSERT_EQ(ui::testing::scripted().asked().size(), 1u);
    EXPECT_EQ(ui::testing::scripted().asked()[0].title, QStringLiteral("Bruto bilans"));
    EXPECT_TRUE(ui::testing::scripted().asked()[0].text.contains(QStringLiteral("Ukupno:")));
    EXPECT_EQ(doc.pageCount(), 1);
    ui::testing::scripted().clear();
    PreviewLedgerCards(*godina, QDate(2024, 1, 1), QDate(2024, 6, 30), {AccountRange{"241111", "241111"}, {}, {}},
                       firm());
    ASSERT_EQ(ui::testing::scripted().asked().size(), 1u);
    EXPECT_TRUE(ui::testing::scripted().asked()[0].text.contains(QStringLiteral("550,10")));
}

// The VAT books as printed: the period of a month or quarter, the book of
// issued invoices with the retail reports in the domestic book only, its
// other variants, the book of received invoices, row numbers from 1 in each
// part and the column numbers repeated on every further page; the PDF keeps
// the Serbian letters.
#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "commerce_reports/VatBooks.h"
#include "platform/report/Render.h"
#include "tests/commerce_reports/VatBooksTest.h"

using namespace commerce_reports;

namespace {

// Runs a book from query to laid-out pages without any window, so the tests can read the printed
// lines page by page.
class VatBookPrints : public VatBooksTest {
protected:
    // An empty mode means the domestic book, and the period is March unless given. The mode goes
    // both to the query and to the layout, so the rows and the sub-title always belong to the same
    // variant.
    report::Document issued(const QString& mode, const VatPeriod& period = {QDate(kYear, 3, 1), QDate(kYear, 3, 31)})
    {
        // The print is held in the fixture, so it outlives this call and stays until the next book
        // replaces it or the test ends.
        m_print = IssuedBookLayout(commerce::IssuedInvoicesBook(godina(), *p().Stalni, IssuedQuery(mode, period)), mode);
        return report::layOut(m_print->parts());
    }
    // Unlike the issued books this one has a fixed period, March, so test documents must be dated
    // in it to appear.
    report::Document received(const QString& mode)
    {
        m_print = ReceivedBookLayout(commerce::ReceivedInvoicesBook(godina(), *p().Stalni, QDate(kYear, 3, 1),
                                                                    QDate(kYear, 3, 31), ReceivedKind(mode)),
                                     mode);
        return report::layOut(m_print->parts());
    }
    std::unique_ptr<VatBookPrint> m_print;
};

} // namespace

// Needs no database, so it stands outside the fixture. Both ends of a period belong to it.
TEST(VatPeriodRule, MonthsAndQuartersOfTheYear)
{
    struct Case {
        int year;
        bool quarters;
        int index;
        QDate from, to;
    };
    // The index counts from 0 for months and quarters alike. Month 1 is February, with 29 days in
    // 2024 and 28 in 2023; month 11 must end within the same year; quarter 3 starts in month 3 x 3
    // + 1 = 10.
    for (const Case& c : {Case{2024, false, 1, QDate(2024, 2, 1), QDate(2024, 2, 29)},
                          Case{2023, false, 1, QDate(2023, 2, 1), QDate(2023, 2, 28)},
                          Case{2024, false, 11, QDate(2024, 12, 1), QDate(2024, 12, 31)},
                          Case{2024, true, 0, QDate(2024, 1, 1), QDate(2024, 3, 31)},
                          Case{2024, true, 3, QDate(2024, 10, 1), QDate(2024, 12, 31)}}) {
        const VatPeriod p = PeriodOf(c.year, c.quarters, c.index);
        EXPECT_EQ(p.from, c.from) << c.year << c.quarters << c.index;
        EXPECT_EQ(p.to, c.to) << c.year << c.quarters << c.index;
    }
    // The period name comes as the chooser shows it, with a capital, and is put in lower case
    // inside the heading.
    EXPECT_EQ(PeriodHeading(QStringLiteral("Februar"), 2009), QStringLiteral("za februar 2009. godine"));
    EXPECT_EQ(PeriodHeading(QStringLiteral("Drugi kvartal"), 2009), QStringLiteral("za drugi kvartal 2009. godine"));
}

TEST_F(VatBookPrints, TheDomesticBookListsRetailReportsAndTheOtherBooksLeaveThemOut)
{
    // The third figure of a line is the VAT rate. The fourth, when 1, moves an exempt amount from
    // article 24 to article 25, as the 30 and the 20 show.
    outgoingInvoice(3, "racun", "domaca", QDate(kYear, 3, 5), {{2, 50, 18, 0}, {1, 100, 8, 0}, {1, 30, 0, 0}, {1, 20, 0, 1}});
    outgoingInvoice(1, "racun", "strana", QDate(kYear, 3, 6), {{1, 300, 20, 0}, {1, 40, 0, 1}}, "D4");
    outgoingInvoice(2, "racun", "Kosovo i M", QDate(kYear, 3, 7), {{1, 70, 20, 0}});
    outgoingInvoice(4, "avans", "", QDate(kYear, 3, 8), {{1, 1000, 20, 0}});
    outgoingInvoice(5, "racun", "domaca", QDate(kYear, 4, 1), {{1, 999, 20, 0}});   // April: not in March
    // Only the VAT per rate is given. The book works the bases out from it: 36 / 0,18 = 200 and 8
    // / 0,08 = 100.
    report(7, 244, {{QStringLiteral("P18"), 36}, {QStringLiteral("P8"), 8}});

    report::Document d = issued(QString());
    ASSERT_EQ(d.pageCount(), 2);   // each part starts a page
    QString one = d.pageLines(0).join('\n'), two = d.pageLines(1).join('\n');
    EXPECT_TRUE(one.contains(u("Knjiga izdatih racuna | Obrazac KIR"))) << one.toStdString();
    EXPECT_FALSE(one.contains(u("za izvoz dobara")));
    // Hand figures: 100 at 18 %, 100 at 8 %, 30 exempt (article 24), 20 exempt (article 25).
    EXPECT_TRUE(one.contains(u("1 | 3 | 05.03.2024 | Dobavljac Jedan, Beograd | 100000001 | 276,00 | 30,00 | 20,00")))
        << one.toStdString();
    // The report is dated 2 March, before the invoice of 5 March, yet it is row 2: retail reports
    // follow the invoices instead of being sorted in by date.
    EXPECT_TRUE(one.contains(u("2 | 7 | 02.03.2024 | Maloprodaja (dnevni izvestaj) |  | 244,00"))) << one.toStdString();
    EXPECT_FALSE(one.contains(u("999,00")));
    EXPECT_TRUE(two.contains(u("Knjiga izdatih racuna | (2. strana) | Obrazac KIR"))) << two.toStdString();
    // 250 is the whole turnover without VAT, 100 + 100 + 30 + 20. The last figure leaves out the
    // 20 of article 25, which gives 230. For the retail row the two are equal, as it has nothing
    // exempt.
    EXPECT_TRUE(two.contains(u("1 | 100,00 | 18,00 | 100,00 | 8,00 | 250,00 | 230,00"))) << two.toStdString();
    EXPECT_TRUE(two.contains(u("2 | 200,00 | 36,00 | 100,00 | 8,00 | 300,00 | 300,00"))) << two.toStdString();
    // The second part repeats column 1, the row number, and then goes on from 12, since the first
    // part ends at 11.
    EXPECT_TRUE(two.contains(u("1 | 12 | 13 | 14 | 15 | 16 | 17")));

    // Export: its sub-mode line; the base in 10, the exempt part with article 25 in 11; no retail row.
    d = issued(QString::fromLatin1(kIssuedExport));
    one = d.pageLines(0).join('\n');
    EXPECT_TRUE(one.contains(u("za izvoz dobara"))) << one.toStdString();
    // The total still includes the VAT entered on the invoice: 300 + 60 + 40 = 400.
    EXPECT_TRUE(one.contains(u("1 | 1 | 06.03.2024 | Inostrani Partner, Austrija | 999 | 400,00 |  |  | 300,00 | 40,00")))
        << one.toStdString();
    EXPECT_FALSE(one.contains(u("Maloprodaja")));
    EXPECT_FALSE(one.contains(u("05.03.2024")));
    one = issued(QString::fromLatin1(kIssuedKosovo)).pageLines(0).join('\n');
    EXPECT_TRUE(one.contains(u("1 | 2 | 07.03.2024"))) << one.toStdString();
    // One date in March means one row, so no other kind of invoice got into this book.
    EXPECT_EQ(one.count(u("03.2024")), 1);
    one = issued(QString::fromLatin1(kIssuedAdvances)).pageLines(0).join('\n');
    EXPECT_TRUE(one.contains(u("1 | 4 | 08.03.2024"))) << one.toStdString();
    EXPECT_FALSE(one.contains(u("Maloprodaja")));
    // After the other books the domestic one lists the retail report again.
    EXPECT_TRUE(issued(QString()).text().contains(u("Maloprodaja (dnevni izvestaj)")));

    // The first quarter holds March; an empty quarter gives the headings and no rows.
    EXPECT_TRUE(issued(QString(), PeriodOf(kYear, true, 0)).text().contains(u("1 | 3 | 05.03.2024")));
    d = issued(QString(), PeriodOf(kYear, true, 3));
    // An empty book keeps both parts with their headings and column numbers.
    EXPECT_EQ(d.pageCount(), 2);
    EXPECT_FALSE(d.text().contains(u("03.2024")));
    EXPECT_TRUE(d.pageLines(0).join('\n').contains(u("1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11")));
}

TEST_F(VatBookPrints, TheReceivedBookAndItsAdvanceVariant)
{
    // Each line belongs to the invoice entered just before it, so the order of these calls
    // matters. The first argument tells an advance (true) from an ordinary invoice (false).
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"), QDate(kYear, 3, 2));
    line(false, QStringLiteral("P20"), 200);
    // The last argument keeps this 10 apart from the 200: the second part shows 210 in all, split
    // into 200 and 10.
    line(false, QStringLiteral("P10"), 10, false);
    invoice(false, QStringLiteral("D3"), 500, QStringLiteral("F-2"), QDate(kYear, 3, 3));   // not a VAT payer
    line(false, QStringLiteral("P0"), 0);
    invoice(true, QStringLiteral("D2"), 300, QStringLiteral("A-1"), QDate(kYear, 3, 4));
    line(true, QStringLiteral("P20"), 60);

    report::Document d = received(QString());
    ASSERT_EQ(d.pageCount(), 2);
    const QString one = d.pageLines(0).join('\n'), two = d.pageLines(1).join('\n');
    EXPECT_TRUE(one.contains(u("Knjiga ulaznih faktura | Obrazac KUF"))) << one.toStdString();
    // 1000 + 200 + 10 = 1210, so both VAT amounts count in the total.
    EXPECT_TRUE(one.contains(u("1 | F-1 | 02.03.2024 | Dobavljac Jedan, Beograd | 100000001 | 1.210,00"))) << one.toStdString();
    EXPECT_TRUE(one.contains(u("2 | F-2 | 03.03.2024 | Zanatlija, Uzice | 100000003 | 500,00 |  | 500,00"))) << one.toStdString();
    EXPECT_FALSE(one.contains(u("A-1")));
    EXPECT_TRUE(two.contains(u("Knjiga ulaznih faktura | (2. strana) | Obrazac KPR"))) << two.toStdString();
    EXPECT_TRUE(two.contains(u("1 | 210,00 | 200,00 | 10,00"))) << two.toStdString();
    EXPECT_TRUE(two.contains(u("2 | 0,00 | 0,00 | 0,00"))) << two.toStdString();
    EXPECT_TRUE(two.contains(u("1 | 12 | 13 | 14 | 15 | 16 | 17 | 18")));

    const QString adv = received(QString::fromLatin1(kReceivedAdvances)).text();
    EXPECT_TRUE(adv.contains(u("za date avanse")));
    EXPECT_TRUE(adv.contains(u("1 | A-1 | 04.03.2024"))) << adv.toStdString();
    EXPECT_FALSE(adv.contains(u("F-1")));
    // None of the invoices above was entered as an import, so this variant must come out without
    // rows.
    EXPECT_FALSE(received(QString::fromLatin1(kReceivedImport)).text().contains(u("03.2024")));
}

TEST_F(VatBookPrints, EachPartNumbersItsRowsAndRepeatsItsColumnNumbersOnFurtherPages)
{
    // Invoice i has number i and base i, so row number, invoice number and base agree in every row
    // and a shifted row shows at once.
    for (int i = 1; i <= 70; ++i)
        outgoingInvoice(i, "racun", "domaca", QDate(kYear, 3, 10), {{1, double(i), 20, 0}});
    const report::Document d = issued(QString());
    // Each of the two parts has to run over at least two pages for the checks on further pages to
    // mean anything.
    ASSERT_GE(d.pageCount(), 4);
    const QString numbers1 = u("1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11");
    const QString numbers2 = u("1 | 12 | 13 | 14 | 15 | 16 | 17");
    // Stays -1 through the first part and from then on holds the page where the second part
    // starts, which also decides the column numbers expected on each page.
    int part2 = -1;
    for (int page = 0; page < d.pageCount(); ++page) {
        const QStringList lines = d.pageLines(page);
        if (lines.join('\n').contains(u("(2. strana)")))
            part2 = page;
        const QString numbers = part2 >= 0 ? numbers2 : numbers1;
        // Counts whole lines equal to the numbers, so a page that lacks them or prints them twice
        // fails.
        EXPECT_EQ(lines.count(numbers), 1) << "page " << page + 1;
        // The first page of each part has its headings above the numbers. On the other pages the
        // numbers must be the very first line.
        if (page != 0 && page != part2) {
            EXPECT_EQ(lines.value(0), numbers) << "page " << page + 1;   // at the top of a further page
        }
    }
    // Above 1 means that the first part took pages 0 and 1 at least, so its further page was
    // really checked. It also fails when the second part was never found.
    ASSERT_GT(part2, 1);
    // The leading line break ties the match to the start of a line, so the 1 is the whole row
    // number and not the end of 11 or 21.
    EXPECT_TRUE(d.pageLines(0).join('\n').contains(u("\n1 | 1 | 10.03.2024 | Dobavljac Jedan, Beograd | 100000001 | 1,20")));
    EXPECT_TRUE(d.pageLines(part2).join('\n').contains(u("\n1 | 1,00 | 0,20 |")));
    // Numbering runs on over the page breaks: the last row is 70 in both parts, with VAT of 70 x
    // 0,20 = 14.
    EXPECT_TRUE(d.text().contains(u("70 | 70 | 10.03.2024")));
    EXPECT_TRUE(d.text().contains(u("70 | 70,00 | 14,00 |")));
}

TEST_F(VatBookPrints, ThePdfKeepsTheSerbianLetters)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text can be read back only with this outside tool, so the test is skipped, not failed,
    // where it is not installed.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Most of these accented letters lie outside Latin-1, so a single-byte step on the way to the
    // PDF would lose them. The name must be changed before the book is made.
    p().Stalni->exec(QStringLiteral("UPDATE ImenikFirme SET \"Naziv\" = 'Đorđe Žužić i Šćekić' WHERE \"Sifra\" = 'D1'"));
    outgoingInvoice(1, "racun", "domaca", QDate(kYear, 3, 5), {{1, 100, 20, 0}});
    const report::Document d = issued(QString());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kir.pdf"));
    report::writePdf(d, pdf);
    // From here on p is the process and hides the fixture's p(), so any database work has to come
    // before this line.
    QProcess p;
    // The final "-" sends the text to standard output, so there is no second file to read.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // False when the tool could not be started or took more than 20 seconds.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u("Đorđe Žužić i Šćekić"))) << text.toStdString();
    // This word comes from the printed headings, not from the database, so both sources of text
    // are checked.
    EXPECT_TRUE(text.contains(u("knjiženja")));
    EXPECT_TRUE(text.contains(u("Obrazac KIR")));
}

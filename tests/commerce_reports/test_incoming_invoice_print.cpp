// The print of one incoming invoice (Ufk): the header, its VAT lines, the
// advances it settles and the totals; an advance invoice without its payment
// date and advance section.
#include <gtest/gtest.h>
#include "commerce_reports/IncomingInvoicePrint.h"
#include "platform/report/Report.h"
#include "tests/commerce/InvoicingTest.h"

using namespace commerce_reports;

namespace {

// Books incoming invoices with their VAT lines, prints one of them and compares the report's text
// line by line. The path is that of the real print: the invoice is made current in the dataset,
// its data are collected, laid out under a firm heading and turned into text. A VAT line belongs
// to the invoice booked just before it, so the order of the booking calls matters.
class UfkTest : public InvoicingTest {
protected:
    QStringList print(qint64 record, const QString& title = QStringLiteral("Ulazni racun broj: F-1"))
    {
        // The dataset is reloaded first so that invoices booked since its last load can be found;
        // IncomingInvoiceOf() is then handed the dataset standing on that row.
        d->KnjiUlazRac->refresh();
        EXPECT_TRUE(d->KnjiUlazRac->locate(QStringLiteral("Record"), record));
        const IncomingInvoiceData data = IncomingInvoiceOf(*d->KnjiUlazRac, godina(), *p().Stalni);
        codelists::PrintHeading firm;
        firm.firm = QStringLiteral("Dom zdravlja Čačak");
        firm.address = QStringLiteral("Ulica 5");
        const auto rep = UfkLayout(data, firm, title);
        // Split into lines, so contains() on the result demands a whole line to be equal, while
        // filter() finds a text anywhere in a line.
        return report::layOut(*rep->report).text().split(QLatin1Char('\n'));
    }
};

} // namespace

TEST_F(UfkTest, FinalInvoiceWithItsLinesAndTheAdvancesItSettles)
{
    invoice(true, QStringLiteral("D1"), 500, QStringLiteral("A-7"));
    line(true, QStringLiteral("P20"), 100);
    // Another supplier's advance of the same number is not the one settled.
    invoice(true, QStringLiteral("D2"), 900, QStringLiteral("A-7"));
    line(true, QStringLiteral("P20"), 180);
    const qint64 f = invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    line(false, QStringLiteral("P20"), 200);
    // The last argument sets this line apart from the one before, yet its 50 counts in the
    // invoiced sum and in the amount to pay.
    line(false, QStringLiteral("P10"), 50, false);
    // The advance is named by number alone, and both D1 and D2 have an A-7. The supplier of the
    // invoice has to decide: D2's would deduct 900 + 180 and leave 170,00 to pay instead of
    // 650,00.
    settle(QStringLiteral("A-7"));

    const QStringList t = print(f);
    // Matched by its beginning because the time of printing follows. value() gives an empty string
    // for a missing line, so a short print fails the check rather than the program.
    EXPECT_TRUE(t.value(1).startsWith(QString::fromUtf8("Dom zdravlja Čačak | Datum (vreme) štampanja: ")))
        << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Ulazni racun broj: F-1"))) << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Datum racuna: | 01.03.2024")));
    EXPECT_TRUE(t.filter(QStringLiteral("Datum placanja:")).size() == 1);
    EXPECT_TRUE(t.contains(QStringLiteral("Broj racuna: | F-1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Vrsta ulaznog prometa: | promet dobara")));
    EXPECT_TRUE(t.contains(QStringLiteral("domaci oporezivi promet")));
    EXPECT_TRUE(t.contains(QStringLiteral("Partner: | D1 Dobavljac Jedan, Beograd"))) << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Fakturisani iznos (bez PDV): | 1.000,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("PDV opsta | 20 | 200,00"))) << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("PDV posebna | 10 | 50,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Avansni racuni:")));
    // The advance of its own supplier: 500 base, 100 deductible, 600 in all.
    EXPECT_TRUE(t.contains(QStringLiteral("A-7 | 500,00 | 0,00 | 100,00 | 600,00"))) << t.join('\n').toStdString();
    // Invoiced 1000 + 200 + 50; to pay 1000 + 250 - 500 - 100.
    EXPECT_TRUE(t.contains(QStringLiteral("Ukupno fakturisani iznos: | 1.250,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Svega za uplatu po fakturi: | 650,00"))) << t.join('\n').toStdString();
}

TEST_F(UfkTest, AdvanceInvoiceAndFinalInvoiceWithoutAdvancesLeaveTheSectionOut)
{
    const qint64 a = invoice(true, QStringLiteral("D1"), 500, QStringLiteral("A-1"));
    line(true, QStringLiteral("P20"), 100);
    QStringList t = print(a, QStringLiteral("Avansni racun"));
    // Searched with filter(), since a caption followed by its value would never equal the bare
    // caption and contains() would miss it.
    EXPECT_TRUE(t.filter(QStringLiteral("Datum placanja")).isEmpty()) << t.join('\n').toStdString();
    EXPECT_TRUE(t.filter(QStringLiteral("Avansni racuni")).isEmpty());
    EXPECT_TRUE(t.contains(QStringLiteral("PDV opsta | 20 | 100,00")));

    // Without VAT lines or a settled advance the amount to pay is the base itself, 10,00.
    const qint64 f = invoice(false, QStringLiteral("D2"), 10, QStringLiteral("F-2"));
    t = print(f);
    EXPECT_TRUE(t.filter(QStringLiteral("Avansni racuni")).isEmpty()) << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Svega za uplatu po fakturi: | 10,00")));
}

// The cash-desk printouts: the amount in words and the amount boxes, each
// layout's figures and captions, each one printed to PDF and read back, and
// the report-window pages that preview them.
#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>
#include "ledger/windows/Izvestaji1F.h"
#include "payments/CashDeskReports.h"
#include "platform/report/Render.h"
#include "platform/ui/DataAware.h"
#include "tests/payments/CashDeskTest.h"

using core::Currency;
using payments::kPayout;
using payments::kReceipt;

namespace {

// Each test builds a small cash desk through the CashDeskTest fixture, asks the payments functions
// for a report and looks for expected rows in its text. The order reports take only a title, so
// the current row of BlagStavke decides what they print and a test has to stand on the right item
// first. Journals and cheque lists are steered by their options or arguments instead. Some layouts
// also go through pdfText, which writes a real PDF and reads its words back. The last two tests
// reach the same printouts through the report window, where previews are picked out of the
// recorded prompts and the window filters are judged by row counts.
class Printouts : public CashDeskTest {
protected:
    // The text of the document as PDF, read back by pdftotext.
    QString pdfText(const report::Document& doc)
    {
        // One file name serves every call, so the text has to be read out before the next document
        // is written.
        const QString pdf = m_tmp.filePath(QStringLiteral("r.pdf"));
        report::writePdf(doc, pdf);
        if (qEnvironmentVariableIsSet("RULENDO_PDF_DIR"))   // for a look at the pages
            QFile::copy(pdf, qEnvironmentVariable("RULENDO_PDF_DIR") + QStringLiteral("/%1.pdf").arg(++m_saved));
        QProcess p;
        // The "-" sends the text to standard output, where it is read below; -layout keeps the
        // cells of a row on one line.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // An EXPECT, because the fatal ASSERT macros work only in functions returning void. If the
        // tool does not run, the test is marked failed and goes on with whatever text was read.
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Adds one cheque. No field set here names the receipt, so the caller creates that item first.
    // The bank is given by its code, while the printouts show its name.
    void cheque(double amount, const char* bank, QDate date, const char* sbc)
    {
        db::Table& c = *d->Cekuplata;
        c.append();
        c[QStringLiteral("Iznos")].setValue(amount);
        c[QStringLiteral("Banka")] = QString::fromLatin1(bank);
        c[QStringLiteral("Datum")].setValue(date);
        c[QStringLiteral("SBC")] = QString::fromLatin1(sbc);
        c.post();
    }
    QString previewText()
    {
        // Searches from the newest prompt back, so that after several previews in one test the
        // latest is returned. With no preview the result is empty and the caller's search for a
        // caption fails.
        for (auto it = ask().asked().rbegin(); it != ask().asked().rend(); ++it)
            if (it->kind == ui::AskKind::Preview)
                return it->text;
        return {};
    }
    QTemporaryDir m_tmp;
    int m_saved = 0;
};

} // namespace

TEST_F(Printouts, AmountsInWordsAndInBoxes)
{
    // The raw values count ten-thousandths of a unit: 12340500 is 1234,05 and 5000 is 0,50. The
    // last two cases lie exactly between two paras, 56,5 and 57,5, to pin down the rounding.
    struct Case {
        qint64 raw;
        const char* text;
    } cases[] = {
        {10000000, "jedna hiljada EUR"},                                      // no para part
        {5000, "nula i 50/100 EUR"},                                          // 0,50
        {12340500, "jedna hiljada dvesto trideset četiri i 5/100 EUR"},       // para without a leading zero
        {12345650, "jedna hiljada dvesto trideset četiri i 56/100 EUR"},      // 0,5650: 56 (the half goes to even)
        {12345750, "jedna hiljada dvesto trideset četiri i 58/100 EUR"},      // 0,5750: 58
    };
    for (const Case& c : cases)
        EXPECT_EQ(payments::AmountInWords(Currency::fromRaw(c.raw), QStringLiteral("EUR")), QString::fromUtf8(c.text))
            << c.raw;
    // The boxes take the digits without a decimal sign, set to the right: 1234,56 becomes 123456
    // after two blanks.
    EXPECT_EQ(payments::AmountBoxes(1234.56, 8), QStringLiteral("  123456"));
    // A missing amount leaves the boxes blank instead of printing zeros.
    EXPECT_EQ(payments::AmountBoxes(QVariant(), 8), QString(8, QLatin1Char(' ')));
    // The largest amount for 8 boxes. One para more needs nine digits and gives stars, never a
    // cut-off number; 11 boxes hold it with two blanks in front.
    EXPECT_EQ(payments::AmountBoxes(999999.99, 8), QStringLiteral("99999999"));
    EXPECT_EQ(payments::AmountBoxes(1000000.0, 8), QString(8, QLatin1Char('*')));
    EXPECT_EQ(payments::AmountBoxes(1000000.0, 11), QStringLiteral("  100000000"));
}

TEST_F(Printouts, CashOrderAndJournalWithTheirFiguresAndCaptions)
{
    sheet(QStringLiteral("B01"), day(1, 10));
    item(kReceipt, 1234.56, QStringLiteral("001"), day(1, 3), QString::fromUtf8("Uplata pazara — čokolade"));
    item(kPayout, 234.56, QStringLiteral("002"), day(1, 4), QStringLiteral("Kancelarijski materijal"));
    // The payout was keyed last, so the receipt has to be found again before its order is printed.
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Vrsta dokumenta"), kReceipt));

    payments::CashReport order = payments::CashOrderReport(QStringLiteral("Nalog za uplatu broj: 1"));
    const QString text = order.layOut().text();
    // The layout's text separates cells with " | ", so a caption is checked together with the
    // figure beside it.
    EXPECT_TRUE(text.contains(QStringLiteral("Slovima: | jedna hiljada dvesto trideset četiri i 56/100"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Iznos: | 1.234,56")));
    EXPECT_TRUE(text.contains(QStringLiteral("Blagajna: | Glavna blagajna")));
    const QString pdf = pdfText(order.layOut());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Nalog za uplatu broj: 1")));
    // Letters such as č are looked for in the PDF as well, since they can be lost in the fonts on
    // the way there.
    EXPECT_TRUE(pdf.contains(QString::fromUtf8("četiri i 56/100")));
    EXPECT_TRUE(pdf.contains(QString::fromUtf8("čokolade")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("1.234,56")));

    // The journal of sheet 1: rows by date, totals and the balance.
    payments::JournalOptions o;
    o.title = QStringLiteral("Dnevnik blagajne");
    // This journal is bound to its sheet by record; the cashier's report further down leaves the
    // sheet unset and gives a period.
    o.sheet = d->SheetRecord();
    o.sifDokumenta = QStringLiteral("B01");
    o.blagajna = QStringLiteral("Glavna blagajna");
    o.brojDnevnika = 1;
    // Both items are dated after this day, so nothing is carried in: 0,00 + 1.234,56 - 234,56
    // closes at 1.000,00.
    o.openingBefore = day(1, 1);
    o.closingCaption = QStringLiteral("Saldo na dan 10.01.2024:");
    o.showDates = false;
    payments::CashReport journal = payments::JournalReport(o);
    const QString jt = journal.layOut().text();
    EXPECT_TRUE(jt.contains(QStringLiteral("Broj dnevnika: 1")));
    EXPECT_TRUE(jt.contains(QStringLiteral("Promet blagajne: | 1.234,56 | 234,56")));
    EXPECT_TRUE(jt.contains(QStringLiteral("Prethodni saldo: | 0,00")));
    EXPECT_TRUE(jt.contains(QStringLiteral("Saldo na dan 10.01.2024: | 1.000,00")));
    const QString jpdf = pdfText(journal.layOut());
    EXPECT_TRUE(jpdf.contains(QString::fromUtf8("Uplata pazara — čokolade")));
    EXPECT_TRUE(jpdf.contains(QStringLiteral("1.000,00")));

    // Sheet 7 names the balance of sheet 6.
    o.brojDnevnika = 7;
    EXPECT_TRUE(payments::JournalReport(o).layOut().text().contains(
        QStringLiteral("Saldo za blagajnicki dnevnik br.6: | 0,00")));
}

// The cashier's report of 1-31 March (end 1 April excluded), with January's
// balance carried in.
TEST_F(Printouts, CashierReportOfAPeriod)
{
    sheet(QStringLiteral("B01"), day(1, 31));
    item(kReceipt, 500, QStringLiteral("001"), day(1, 20));
    // The sheet's period is widened directly in the database to take in the March and April items,
    // so the table is refreshed before they are added.
    godina().exec(QStringLiteral("UPDATE blagglava SET \"Od\" = :od, \"Do\" = :do"),
                  {{QStringLiteral("od"), day(1, 1)}, {QStringLiteral("do"), day(4, 30)}});
    d->BlagGlava->refresh();
    // The two items lie on either side of the period's end: the receipt of 31 March counts and the
    // payout of 1 April does not. The closing balance is 500 + 100 = 600; with the payout it would
    // be 560.
    item(kReceipt, 100, QStringLiteral("001"), day(3, 31));
    item(kPayout, 40, QStringLiteral("002"), day(4, 1));
    payments::JournalOptions o;
    o.title = QStringLiteral("Blagajnicki izvestaj");
    o.sifDokumenta = QStringLiteral("B01");
    o.blagajna = QStringLiteral("Glavna blagajna");
    o.from = day(3, 1);
    o.end = day(4, 1);
    o.openingBefore = o.from;
    o.brojDnevnika = 1;
    o.closingCaption = QStringLiteral("Saldo na dan 31.03.2024:");
    const QString t = payments::JournalReport(o).layOut().text();
    EXPECT_TRUE(t.contains(QStringLiteral("31.03.2024 | Uplata pazara"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("01.04.2024 | Isplata")));
    EXPECT_TRUE(t.contains(QStringLiteral("Prethodni saldo: | 500,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Saldo na dan 31.03.2024: | 600,00")));
    // A cash desk whose first item lies inside the period opens at 0.
    o.from = day(1, 1);
    o.openingBefore = o.from;
    EXPECT_TRUE(payments::JournalReport(o).layOut().text().contains(QStringLiteral("Prethodni saldo: | 0,00")));
}

TEST_F(Printouts, ChequeOrderAndBankForms)
{
    // The kind is set before the sheet is created, so that the sheet belongs to the cheque desk.
    d->SetKind(payments::kChequeDesk);
    sheet(QStringLiteral("B01"), day(1, 20));
    const qint64 receipt = item(kReceipt, 0, QStringLiteral("001"));
    cheque(1000, "160", day(1, 1), "S-1");
    cheque(250.50, "205", day(1, 1), "S-2");
    cheque(0.50, "160", day(1, 1), "S-3");
    cheque(70, "205", day(1, 9), "S-4");   // after the day of the unpaid list
    // ChequeOrderReport gets only a title, so the receipt must be the current item.
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Record"), receipt));
    const QString order = payments::ChequeOrderReport(QStringLiteral("Nalog za uplatu broj: 1")).layOut().text();
    EXPECT_TRUE(order.contains(QStringLiteral("01.01.2024 | Banka Intesa | S-1"))) << order.toStdString();
    EXPECT_TRUE(order.contains(QStringLiteral("Komercijalna banka | S-2")));

    // Unpaid up to 5 January: two banks, the total in boxes.
    payments::CashReport summary = payments::ChequeSummaryReport(0, day(1, 5));
    ASSERT_EQ(summary.data->count(), 2);
    const QString st = summary.layOut().text();
    EXPECT_TRUE(st.contains(QStringLiteral("SPECIFIKACIJA CEKOVA U BLAGAJNI NA DAN 05.01.2024")));
    EXPECT_TRUE(st.contains(QStringLiteral("UKUPNO |   |   |   |   |   | 1 | 2 | 5 | 1 | 0 | 0")));   // 1.251,00 in 11 boxes
    const QString chequeList = payments::ChequeSpecificationReport(0, day(1, 5), QStringLiteral("205")).layOut().text();
    EXPECT_TRUE(chequeList.contains(QStringLiteral("1 | S-2 | 01.01.2024"))) << chequeList.toStdString();
    // S-4 is of the chosen bank too, so only its date of 9 January can keep it off the list.
    EXPECT_FALSE(chequeList.contains(QStringLiteral("S-4")));
    const QString chequePdf = pdfText(payments::ChequeSpecificationReport(0, day(1, 5), QStringLiteral("205")).layOut());
    EXPECT_TRUE(chequePdf.contains(QStringLiteral("Komercijalna banka")));
    EXPECT_TRUE(chequePdf.contains(QStringLiteral("nenaplacenih cekova po tekucim racunima")));

    // A payout hands over cheques of two banks: two rows and the sum of both.
    const qint64 payout = item(kPayout, 0, QStringLiteral("002"));
    d->Neplacenicek->refresh();
    // Records 1 and 2 are the first two cheques entered, S-1 and S-2, of different banks: 1.000 +
    // 250,50 gives the 1.250,50 expected below. CollectUnpaidCheque takes no argument and works on
    // the cheque just located.
    for (qint64 rec : {qint64(1), qint64(2)}) {
        ASSERT_TRUE(d->Neplacenicek->locate(QStringLiteral("Record"), rec));
        ASSERT_TRUE(d->CollectUnpaidCheque());
    }
    // Given the payout's record, the summary lists the cheques handed over by it, and no date is
    // needed.
    payments::CashReport ps = payments::ChequeSummaryReport(payout, {});
    ASSERT_EQ(ps.data->count(), 2);
    const QString pt = pdfText(ps.layOut());
    EXPECT_TRUE(pt.contains(QStringLiteral("PODNOSILAC CEKOVA")));
    EXPECT_TRUE(ps.layOut().text().contains(QStringLiteral("UKUPNO |   |   |   |   |   | 1 | 2 | 5 | 0 | 5 | 0")));   // 1.250,50
}

// Each page of the report window previews its printout.
TEST_F(Printouts, TheReportWindowPagesPreviewTheirPrintouts)
{
    sheet(QStringLiteral("B01"), day(1, 2));
    item(kReceipt, 10, QStringLiteral("001"), {}, QStringLiteral("Prva"));
    main->SwitchModule(nullptr, QStringLiteral("Blaga"));
    struct Page {
        const char* item;
        const char* button;
        const char* expected;
    } pages[] = {{"Uplatniisplatninalog1", "BitBtn34", "Slovima: | deset"},
                 {"Dnevnikblagajne2", "BitBtn35", "Broj dnevnika: 1"},
                 {"Dnevnikblagajne1", "BitBtn30", "za blagajnu: | Glavna blagajna"}};
    for (const Page& pg : pages) {
        SCOPED_TRACE(pg.item);
        ledger::TIzvestaji1F* w = open(pg.item);
        ASSERT_NE(w, nullptr);
        // Only this page is given a period before printing; the other two are previewed as they
        // open.
        if (QString::fromLatin1(pg.item) == QLatin1String("Dnevnikblagajne1")) {
            w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker35"))->setValue(day(1, 1));
            w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker36"))->setValue(day(1, 3));
        }
        ASSERT_TRUE(ui::testing::click(w, pg.button));
        EXPECT_TRUE(previewText().contains(QString::fromUtf8(pg.expected))) << previewText().toStdString();
    }
}

// The per-bank cheque list holds to the payouts only while its window is
// active; the search of the cash orders waits aside while its window is not.
TEST_F(Printouts, ReportWindowFiltersHoldOnlyWhileTheirWindowIsActive)
{
    sheet(QStringLiteral("B01"), day(1, 2));
    item(kReceipt, 10, QStringLiteral("001"));
    item(kPayout, 5, QStringLiteral("002"));
    main->SwitchModule(nullptr, QStringLiteral("cekovi"));
    ASSERT_NE(open("Zbirnaspecifikacijacekovanaloga1"), nullptr);
    d->SetKind(QString());
    // Two items were stored, so a count of one means the filter is on; running the journal command
    // activates another window and brings both back.
    EXPECT_EQ(d->BlagStavke->recordCount(), 1);
    ASSERT_TRUE(run("Blagajnickidnevnikuplatniceiisplatnice1"));
    EXPECT_EQ(d->BlagStavke->recordCount(), 2);

    ledger::TIzvestaji1F* w = open("Uplatniisplatninalog1");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui::testing::type(w, "Edit38", "1"));
    EXPECT_EQ(d->BlagStavke->recordCount(), 1);
    ASSERT_TRUE(run("Blagajnickidnevnikuplatniceiisplatnice1"));
    EXPECT_EQ(d->BlagStavke->recordCount(), 2);
    // Nothing is typed this time: the search text stayed in the window and narrows the items again
    // once the window is active.
    ASSERT_NE(open("Uplatniisplatninalog1"), nullptr);
    EXPECT_EQ(d->BlagStavke->recordCount(), 1);
}

// The prints of an outgoing invoice and an advance invoice, read back from the
// preview: the title that follows the current invoice, the customer and firm
// blocks, the lines, deducted advances and VAT per rate, totals that are the
// sums of the lines as printed, the amount in words and a foreign buyer's
// invoice without VAT; opened from the menu and by F10 of the invoice windows.
#include <QKeyEvent>
#include <QLineEdit>
#include "commerce/windows/RacuniF.h"
#include "commerce_reports/InvoicePrints.h"
#include "commerce_reports/windows/InvoicePages.h"
#include "platform/core/Locale.h"
#include "platform/ui/Grid.h"
#include "tests/commerce_reports/ReportTest.h"

namespace {

using core::Currency;
using ledger::TIzvestaji1F;

// Books invoices and advances, opens their print pages and reads the preview back as text. The
// page prints the current row of the invoice dataset, so a test moves that row and then checks the
// title and the sums. Advances and invoices draw on one series of numbers here: after advance 1
// the first invoice is 2. Lines and deductions go to the document booked last, which fixes the
// order of the set-up calls.
class InvoicePrints : public ReportTest {
protected:
    QString title(TIzvestaji1F* w, const char* edit) { return w->findChild<QLineEdit*>(QString::fromLatin1(edit))->text(); }
    // Checks that the texts occur in this order, with anything between them. An assertion that
    // fails here ends the helper but not the test that called it.
    static void expectLines(const QString& t, const QStringList& want)
    {
        qsizetype at = 0;
        for (const QString& line : want) {
            const qsizetype found = t.indexOf(line, at);
            ASSERT_GE(found, 0) << line.toStdString() << "\n" << t.toStdString();
            // The search goes on after the match, so a text listed twice must be printed twice, as
            // the two equal "U0 Obuka" lines require.
            at = found + line.size();
        }
    }
};

} // namespace

TEST(InvoiceTitles, NumbersArePaddedToFourDigitsAndTheWordsTakeTheFractionAsHundredths)
{
    using namespace commerce_reports;
    EXPECT_EQ(InvoiceTitle(7, false), QString::fromUtf8("Račun broj: 0007"));
    // Four digits are a minimum width; a longer number isn't cut.
    EXPECT_EQ(InvoiceTitle(12345, false), QString::fromUtf8("Račun broj: 12345"));
    EXPECT_EQ(InvoiceTitle(7, true), QString::fromUtf8("Konacni račun broj: 0007"));
    EXPECT_EQ(AdvanceInvoiceTitle(31), QString::fromUtf8("Avansni račun broj: 0031"));
    EXPECT_EQ(IncomingInvoiceTitle(QStringLiteral("F-7")), QStringLiteral("Ulazni racun broj: F-7"));
    // The wording for the whole amount is taken from the function itself and serves as the base
    // for the next checks, which then concern the fraction alone.
    const QString whole = AmountInWords(Currency::fromUnits(1234));
    EXPECT_TRUE(whole.startsWith(QStringLiteral("Slovima: "))) << whole.toStdString();
    EXPECT_FALSE(whole.contains(QStringLiteral("/100"))) << whole.toStdString();
    EXPECT_EQ(AmountInWords(Currency::fromDouble(1234.50)), whole + QStringLiteral(" i 50/100"));
    // The suffix depends on the fraction before rounding: 0,005 isn't zero, so "0/100" is printed,
    // whereas a whole amount gets no suffix. Halves go to the even neighbour, 0,5 to 0 and 1,5 to
    // 2.
    EXPECT_EQ(AmountInWords(Currency::fromDouble(1234.005)), whole + QStringLiteral(" i 0/100"));   // half a para: even 0
    EXPECT_EQ(AmountInWords(Currency::fromDouble(1234.015)), whole + QStringLiteral(" i 2/100"));
}

TEST_F(InvoicePrints, AFinalInvoicePrintsItsLinesAdvancesVatPerRateAndThePayableInWords)
{
    // Advance #1 of P1: 1 x 100,00 at 20 % = 120,00. Invoice #2: 2 x 1.000,00 at 20 %,
    // 1,5 x 0,33 and 1,5 x 0,33 at 0 % (0,495 each: printed 0,50), the advance deducted.
    advance(QStringLiteral("P1"), day(1, 5));
    line(*d->ProfS, QStringLiteral("U20"), 1, 100);
    invoice(QStringLiteral("P1"), day(2, 1), QStringLiteral("Po ugovoru 5"));
    line(*d->RacS, QStringLiteral("U20"), 2, 1000);
    // Two equal lines whose rounding adds up: 0,495 + 0,495 = 0,99, but as printed 0,50 + 0,50 =
    // 1,00. The base total must therefore be 2.001,00 and not 2.000,99.
    line(*d->RacS, QStringLiteral("U0"), 1.5, 0.33);
    line(*d->RacS, QStringLiteral("U0"), 1.5, 0.33);
    // Deducts advance 1 from the invoice just booked. This is also what turns the title into
    // "Konacni račun".
    deduct(1);
    godina().exec(QStringLiteral("update RacGlava set \"Tekst pre stavki\" = 'Na osnovu narudzbenice', "
                                 "\"Tekst posle stavki\" = 'Rok placanja 15 dana' where Broj = 2"));
    // The firm gets a PIB and an empty web address, so one print shows both a caption with its
    // value and a caption left out.
    p().AktFirma->edit();
    (*p().AktFirma)[QStringLiteral("PIB")] = QStringLiteral("100200300");
    (*p().AktFirma)[QStringLiteral("Web strana")] = QString();
    p().AktFirma->post();

    TIzvestaji1F* w = open("Lagerlista2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Racun"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("2"));
    // Moved after the window is open, to show that the title in Edit2 follows the current invoice.
    ASSERT_TRUE(d->RacD->locate(QStringLiteral("Broj"), 2));
    EXPECT_EQ(title(w, "Edit2"), u("Konacni račun broj: 0002"));
    const QString t = print(w, "BitBtn2");
    expectLines(t, {u("Na osnovu narudzbenice"),
                    u("Konacni račun broj: 0002"),
                    u("Dom zdravlja"),
                    u("Glavna 1"),
                    u("11000 Beograd"),
                    u("Datum prometa dobara: | 01.02.2024"),
                    u("Otpremnica broj: | Po ugovoru 5"),
                    u("PIB: 100200300"),
                    u("Artikl | Kol. | Cena po jed. mere | Poreska osnovica | Stopa PDV | PDV | Ukupna naknada"),
                    u("U20 Servis | 2 | 1.000,00 | 2.000,00 | 20 | 400,00 | 2.400,00"),
                    u("U0 Obuka | 1,5 | 0,33 | 0,50 | 0 | 0,00 | 0,50"),
                    u("U0 Obuka | 1,5 | 0,33 | 0,50 | 0 | 0,00 | 0,50"),
                    u("Avansni racun broj: 1 [05.01.2024] | 100,00 | 20,00 | 120,00"),
                    u("Ukupna poreska osnovica: | 2.001,00"),
                    u("Porez na dodatu vrednost po stopi od 0%: | 0,00"),
                    u("Porez na dodatu vrednost po stopi od 20%: | 400,00"),
                    u("Rok placanja 15 dana"),
                    u("Ukupno PDV: | 400,00"),
                    u("Svega za uplatu: | 2.281,00"),   // 2.001,00 + 400,00 - 120,00
                    u("Ranije placeno: | 120,00"),
                    u("Slovima: "),
                    u("Odgovorno lice | Obracunao")});
    EXPECT_FALSE(t.contains(u("Web strana:"))) << t.toStdString();   // empty: no dangling caption
    // 2.281,00 is a whole amount, so the words carry no fraction.
    EXPECT_FALSE(t.contains(u("/100"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("--- Strana 2 ---"))) << t.toStdString();

    // An invoice of its own with a date of supply and a dispatch number shows them; no advances.
    invoice(QStringLiteral("P2"), day(3, 1));
    // 10,25 plus 20 % (2,05) is 12,30, which gives "30/100" in the words.
    line(*d->RacS, QStringLiteral("U20"), 1, 10.25);
    // The window from above stays open and has to change to invoice 3, whose title loses "Konacni"
    // because no advance is deducted.
    ASSERT_TRUE(d->RacD->locate(QStringLiteral("Broj"), 3));
    EXPECT_EQ(title(w, "Edit2"), u("Račun broj: 0003"));
    const QString s = print(w, "BitBtn2");
    EXPECT_TRUE(s.contains(u("Svega za uplatu: | 12,30"))) << s.toStdString();
    EXPECT_TRUE(s.contains(u(" i 30/100"))) << s.toStdString();
    EXPECT_FALSE(s.contains(u("Ranije placeno"))) << s.toStdString();
    EXPECT_FALSE(s.contains(u("Avansni racun broj"))) << s.toStdString();
}

// For the foreign buyer P3 the table shrinks from seven columns to four and the VAT rows of the
// totals go. The amount to pay is then the plain sum of the lines, 3 x 200 = 600,00.
TEST_F(InvoicePrints, AForeignBuyersInvoiceHasNoVatColumnRateRowOrVatTotal)
{
    invoice(QStringLiteral("P3"), day(4, 2));
    line(*d->RacS, QStringLiteral("U0"), 3, 200);
    // Opened by the function itself instead of the menu, on the invoice that was just booked.
    TIzvestaji1F* w = commerce_reports::OpenInvoicePrint(*main, QStringLiteral("Racun"));
    ASSERT_NE(w, nullptr);
    const QString t = print(w, "BitBtn2");
    // An empty text would satisfy the checks for missing captions below, so it is ruled out first.
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.contains(u("Artikl | Kol. | Cena po jed. mere | Ukupna naknada"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("U0 Obuka | 3 | 200,00 | 600,00"))) << t.toStdString();
    for (const char* vat : {"Poreska osnovica", "Stopa PDV", "Ukupno PDV", "po stopi od", "Ukupna poreska osnovica"})
        EXPECT_FALSE(t.contains(u(vat))) << vat << "\n" << t.toStdString();
    EXPECT_TRUE(t.contains(u("Svega za uplatu: | 600,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Datum prometa dobara: | 02.04.2024"))) << t.toStdString();
}

TEST_F(InvoicePrints, AnAdvanceInvoicePrintsItsTotalWithVatAndF10OfTheWindowsOpensThePages)
{
    advance(QStringLiteral("P2"), day(1, 20));
    line(*d->ProfS, QStringLiteral("U20"), 4, 25);   // 100,00 + 20,00
    TIzvestaji1F* w = open("Predracun1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Avansni racuni"));
    // Advance invoices have a page of their own, 26, with its own title field and print button;
    // invoices use page 2.
    EXPECT_EQ(w->ActivePage(), QStringLiteral("26"));
    EXPECT_EQ(title(w, "Edit26"), u("Avansni račun broj: 0001"));
    const QString t = print(w, "BitBtn26");
    expectLines(t, {u("Avansni račun broj: 0001"), u("Preduzece doo"),
                    u("U20 Servis | 4 | 25,00 | 100,00 | 20 | 20,00 | 120,00"),
                    u("Ukupna poreska osnovica: | 100,00"),
                    u("Porez na dodatu vrednost po stopi od 20%: | 20,00"), u("Ukupno PDV: | 20,00"),
                    u("Ukupna naknada: | 120,00"), u("Slovima: ")});
    // These two captions belong to the invoice print, where the first test expects them; the
    // advance print has neither.
    EXPECT_FALSE(t.contains(u("Datum prometa dobara"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Otpremnica broj"))) << t.toStdString();
    // The advance page is closed so that the report examined after F10 is the one the key opened.
    w->close();

    // F10 of the invoice window: page 2 on its current invoice.
    invoice(QStringLiteral("P1"), day(2, 3));
    line(*d->RacS, QStringLiteral("U20"), 1, 50);
    invoice(QStringLiteral("P2"), day(2, 4));
    line(*d->RacS, QStringLiteral("U20"), 1, 70);
    ASSERT_TRUE(run("Popisra1"));
    // The cast gives null if the active child is another kind of window, so the assertion also
    // proves that the menu item opened the invoice list.
    auto* list = qobject_cast<commerce::TRacuniF*>(main->ActiveChild());
    ASSERT_NE(list, nullptr);
    // Invoice 2 is P1's and not the one booked last. A page that went to the newest invoice would
    // show number 3 and 70 + 14 = 84,00 instead of 60,00.
    ASSERT_TRUE(d->RacD->locate(QStringLiteral("Broj"), 2));
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // sendEvent() delivers the key before it returns and leaves the event to the caller, so it can
    // live on the stack and the report can be looked up right after.
    QApplication::sendEvent(list->DBGrid1, &f10);
    TIzvestaji1F* r = reportWindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Racun"));
    // Opening the print must leave the list on its row, since that row decides what is printed.
    EXPECT_EQ((*d->RacD)[QStringLiteral("Broj")].asInteger(), 2);
    EXPECT_EQ(title(r, "Edit2"), u("Račun broj: 0002"));
    EXPECT_TRUE(print(r, "BitBtn2").contains(u("Svega za uplatu: | 60,00")));
}

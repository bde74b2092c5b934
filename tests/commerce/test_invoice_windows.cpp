// The incoming-invoice window and the daily retail reports window, opened
// from the invoicing menu and worked as a user works them.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "commerce/windows/PDVFaktF.h"
#include "commerce/windows/ZIzvestajF.h"
#include "payments/windows/DorvVirmaniF.h"
#include "platform/db/testing/Workstations.h"
#include "tests/commerce/InvoicingTest.h"

namespace {

// Opens the windows through the menu of the main window and works them by control name, while the
// fixture's tables give a second view of the same data: a row stored or moved there shows in the
// window, and what is keyed in the window can be read there. Rows are often prepared with the
// fixture before the window opens. Message boxes are answered through ask(), whose answer has to
// be queued before the click that raises the question. Dialogs go through runModal, which takes
// one function to open the dialog and one to work it. Header and line keying is shared by two
// helpers, lines coming after an accepted header.
class InvoiceWindows : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the next line would run on a fixture that is only half set up.
        if (HasFatalFailure())
            return;
        main->SwitchModule(nullptr, QStringLiteral("Fakturisanje"));
    }
    // Gives null when the menu entry does not run or the active child is another window, so
    // callers assert on the result before using it.
    TPDVFaktF* invoices()
    {
        if (!run("Popisulaznihavansnihracuna2"))
            return nullptr;
        return qobject_cast<TPDVFaktF*>(main->ActiveChild());
    }
    // A new header keyed through the window and accepted.
    void keyHeader(TPDVFaktF* w, const QString& supplier, const QString& number, const QString& base)
    {
        // ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling
        // test runs on, and its own checks must catch the missing header.
        ASSERT_TRUE(ui::testing::click(w, "BitBtn1"));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit3", number));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit6", supplier));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit15", QStringLiteral("01")));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit17", QStringLiteral("01")));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit19", base));
        ASSERT_TRUE(ui::testing::click(w, "BitBtn5"));
    }
    // Works only while the lines are open, that is after a header was accepted and before the
    // return to the list.
    void keyLine(TPDVFaktF* w, const QString& tax, const QString& amount)
    {
        ASSERT_TRUE(ui::testing::click(w, "BitBtn7"));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit22", tax));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit24", amount));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit25", QStringLiteral("91")));
        ASSERT_TRUE(ui::testing::click(w, "BitBtn9"));
    }
};

} // namespace

TEST_F(InvoiceWindows, AnInvoiceIsKeyedWithItsLinesAndTheBaseIsChecked)
{
    TPDVFaktF* w = invoices();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Ulazne fakture");
    // A supplier not registered for VAT: back to the list at once.
    keyHeader(w, QStringLiteral("D3"), QStringLiteral("Z-1"), QStringLiteral("50"));
    // The list button being on and the line button off is how these tests tell that the window is
    // back at the list; the two states exclude each other here.
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->LineNovi->isEnabled());

    // One cent below what the VAT will imply, to bring up the question later. The decimal comma is
    // part of what the user types.
    keyHeader(w, QStringLiteral("D1"), QStringLiteral("F-1"), QStringLiteral("99,99"));
    ASSERT_TRUE(w->LineNovi->isEnabled());
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    keyLine(w, QStringLiteral("P18"), QStringLiteral("18"));
    EXPECT_EQ(QString(w->EditKomNaz->text()), "PDV opsta stara (18 %)");
    // Closing is refused while the lines are open, and the way out turns red.
    w->close();
    // The close request came while the lines were open, so the window has to survive it.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtnPovratakLines));
    // 18 of VAT at 18 % implies a base of 100.00.
    ask().button(ui::No);   // 100.00 implied > 99.99: stay
    ASSERT_TRUE(ui::testing::click(w, "BitBtn15"));
    EXPECT_EQ(ask().asked().at(0).title, "Greska (kod: 1017)");
    EXPECT_TRUE(w->LineNovi->isEnabled());
    // click reports false for a button that is disabled, which is the expected result here.
    ASSERT_TRUE(ui::testing::click(w, "BitBtn2") == false);   // the top buttons are off meanwhile
    // The base is corrected through the table, since the window's own edit button is off while the
    // lines are open.
    d->UlazRacGla->edit();
    (*d->UlazRacGla)[QStringLiteral("Iznos_za_uplatu")].setValue(100.0);
    d->UlazRacGla->post();
    ASSERT_TRUE(ui::testing::click(w, "BitBtn15"));   // no question now
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(ui::isCaptionRed(w->BitBtnPovratakLines));
    const auto rows = ui::testing::gridRows(w, "DBGrid1");
    // The invoice of D3 was stored as well, although its lines were never opened.
    ASSERT_EQ(rows.size(), 2);
    // 100 of base plus 18 of VAT; the total in the list follows the line and the corrected base.
    EXPECT_TRUE(rows[1].contains(QStringLiteral("118,00"))) << rows[1].join('|').toStdString();
}

TEST_F(InvoiceWindows, BookedInvoicesAndRecordedPaymentsSwitchTheButtons)
{
    const qint64 rec = invoice(false, QStringLiteral("D1"), 100, QStringLiteral("F-1"));
    TPDVFaktF* w = invoices();
    ASSERT_NE(w, nullptr);
    // The buttons follow the current row of this table, so the row is set before they are looked
    // at.
    ASSERT_TRUE(d->UlazRacGla->locate(QStringLiteral("Record"), rec));
    EXPECT_EQ(w->BitBtnPlacanje->text(), "Evidentiranje placanja");
    // The click does not return until the dialog closes, so the dialog has to be worked from the
    // second function.
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtnPlacanje->click(); },
                                      [](QWidget* m) {
                                          auto* dialog = qobject_cast<TfrmEvidPlac*>(m);
                                          ASSERT_NE(dialog, nullptr);
                                          dialog->DateTimePicker1->setValue(QDate(kYear, 3, 9));
                                          dialog->BitBtn1->click();
                                      }));
    EXPECT_EQ((*d->UlazRacGla)[QStringLiteral("Datum_placanja")].asDate(), QDate(kYear, 3, 9));
    EXPECT_EQ(w->BitBtnPlacanje->text(), "Brisanje placanja");
    // A payment that is recorded but not booked leaves the invoice open to editing.
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    // No WHERE is needed, as this test has a single invoice. The window learns of the change only
    // through the refresh that follows.
    godina().exec(QStringLiteral("UPDATE UlazRacGla SET \"RecFin_pla\" = 3"));
    d->UlazRacGla->refresh();
    // A booked payment locks the invoice too: the payment button goes off together with BitBtn2
    // and BitBtn3.
    EXPECT_FALSE(w->BitBtnPlacanje->isEnabled());
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_FALSE(w->BitBtn3->isEnabled());
    godina().exec(QStringLiteral("UPDATE UlazRacGla SET \"RecFin_pla\" = NULL"));
    d->UlazRacGla->refresh();
    // Not wrapped in runModal, because clearing a payment opens no dialog, unlike recording one.
    ASSERT_TRUE(ui::testing::click(w, "BitBtn16"));   // clears the date at once
    EXPECT_TRUE((*d->UlazRacGla)[QStringLiteral("Datum_placanja")].isNull());
}

TEST_F(InvoiceWindows, TheSearchListsByNumberOrByADateOfTenCharacters)
{
    // One invoice on the first of February and two on the second, so the counts below tell which
    // rows a search has found.
    invoice(false, QStringLiteral("D1"), 100, QStringLiteral("F-10"), QDate(kYear, 2, 1));
    invoice(false, QStringLiteral("D1"), 100, QStringLiteral("F-20"), QDate(kYear, 2, 2));
    invoice(false, QStringLiteral("D2"), 100, QStringLiteral("G'1*"), QDate(kYear, 2, 2));
    TPDVFaktF* w = invoices();
    ASSERT_NE(w, nullptr);
    w->EditSearch->setText(QStringLiteral("F-1"));
    // F-10 alone: a part of the number is enough, and F-20 does not match.
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid1").size(), 1);
    w->EditSearch->setText(QStringLiteral("G'1*"));   // quotes and stars are the text's own
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid1").size(), 1);
    // Switches the search from the number to the date.
    w->ComboSearch->setCurrentIndex(2);
    w->EditSearch->setText(QStringLiteral("02.02.%1").arg(kYear));
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid1").size(), 2);
    // Read as a date this would find the one invoice of the first of February. The count staying
    // at 2 shows that the text was not applied at all.
    w->EditSearch->setText(QStringLiteral("1.2.%1").arg(kYear));   // eight characters: as it was
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid1").size(), 2);
    ask().button(1);
    // Ten characters long, so it is tried as a date, and there is no day 45 or month 13. The
    // answer to the message was queued just before.
    w->EditSearch->setText(QStringLiteral("45.13.%1").arg(kYear));
    EXPECT_EQ(ask().asked().at(0).text, "Niste dobro ukucali datum");
    w->EditSearch->clear();
    // An empty search lifts the condition and shows the three invoices again.
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid1").size(), 3);
}

TEST_F(InvoiceWindows, ThePaymentOrderOpensTheOrderListOnItsBatch)
{
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    line(false, QStringLiteral("P20"), 200);
    TPDVFaktF* w = invoices();
    ASSERT_NE(w, nullptr);
    // Ordered twice on purpose: the second round has to find the batch of the first and open it,
    // not add to it.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtnVirman->click(); },
                                          [](QWidget* m) {
                                              auto* dialog = qobject_cast<TfrmIzborRacuna*>(m);
                                              ASSERT_NE(dialog, nullptr);
                                              // The account is typed into the dialog's combo box
                                              // as text, so it need not be one of its entries.
                                              dialog->ComboBox1->setCurrentText(QStringLiteral("840-9"));
                                              dialog->BitBtn1->click();
                                          }));
    // After the order is made the payment window is the active child, in place of the invoice
    // window.
    auto* list = qobject_cast<TfrmDorvVirmani*>(main->ActiveChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Ispis virmana");
    // Still one order after two rounds.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM virmaniStavke")), 1);
    const auto rows = ui::testing::gridRows(list, "DBGrid1");
    ASSERT_EQ(rows.size(), 1);
}

TEST_F(InvoiceWindows, AnAdvanceIsPickedFromItsList)
{
    invoice(true, QStringLiteral("D1"), 500, QStringLiteral("AV-1"));
    // Entered last, so F-1 is the current invoice when the window opens, and the picked advance
    // goes to it.
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    TPDVFaktF* w = invoices();
    ASSERT_NE(w, nullptr);
    // Brings up the second tab, where the advances are settled.
    w->PageControl2->setCurrentIndex(1);
    ASSERT_TRUE(ui::testing::runModal([&] { w->SpeedAvans->click(); },
                                      [](QWidget* m) {
                                          // The picker is the same window class placed inside the
                                          // dialog, so it is looked up among the dialog's children
                                          // instead of casting the dialog itself.
                                          auto* picker = m->findChild<TPDVFaktF*>();
                                          ASSERT_NE(picker, nullptr);
                                          // In this use the window shows its transfer button,
                                          // which hands the chosen row back to the caller.
                                          EXPECT_TRUE(picker->BitBtnPrenos->isVisible());
                                          picker->BitBtnPrenos->click();
                                      }));
    EXPECT_EQ(QString((*d->UlazRacAvs)[QStringLiteral("Broj_avansnog_racuna")].asString()), "AV-1");
    // Browsing in the picker must not move the invoice being worked on; otherwise the advance
    // would be settled on the wrong one.
    EXPECT_EQ(QString((*d->UlazRacGla)[QStringLiteral("Broj_ulaznog_racuna")].asString()), "F-1");
    ASSERT_TRUE(ui::testing::click(w, "BitBtn13"));
    // 1000 less the advance of 500; neither invoice has VAT lines here.
    EXPECT_EQ((*d->UlazRacGla)[QStringLiteral("Svega")].asCurrency(), money(500));
}

TEST_F(InvoiceWindows, TheWindowLooksRight)
{
    // The variable is both the switch and the beginning of the picture names, so an ordinary run
    // skips this test and writes no files.
    if (qEnvironmentVariableIsEmpty("RULENDO_SHOT"))
        GTEST_SKIP();
    invoice(true, QStringLiteral("D1"), 500, QStringLiteral("AV-1"));
    line(true, QStringLiteral("P20"), 100);
    for (int i = 1; i <= 6; ++i) {
        invoice(false, i % 2 ? QStringLiteral("D1") : QStringLiteral("D2"), 1000 * i, QStringLiteral("F-%1").arg(i));
        line(false, QStringLiteral("P20"), 200 * i);
        line(false, QStringLiteral("P10"), 10 * i, false);
        // AV-1 belongs to D1, which gets the odd numbers, so the settlement has to come on an odd
        // invoice; on an even one it would not be accepted.
        if (i == 5)
            settle(QStringLiteral("AV-1"));
    }
    TPDVFaktF* w = invoices();
    ASSERT_NE(w, nullptr);
    w->resize(1100, 600);
    // Lets the resize and the layout take effect before the picture is taken; the same is done
    // after the change of tab.
    ui::testing::processEvents();
    w->grab().save(qEnvironmentVariable("RULENDO_SHOT") + QStringLiteral("-list.png"));
    w->PageControl1->setCurrentIndex(1);
    ui::testing::processEvents();
    w->grab().save(qEnvironmentVariable("RULENDO_SHOT") + QStringLiteral("-detail.png"));
    // Gives the daily reports window a row to show before it is opened.
    report(1, 1200, {{QStringLiteral("P20"), 200}});
    ASSERT_TRUE(run("EvidenijadnevnihizvestajamaloprodajeZizvestaja1"));
    QWidget* z = main->ActiveChild();
    ASSERT_NE(z, nullptr);
    z->resize(900, 500);
    ui::testing::processEvents();
    z->grab().save(qEnvironmentVariable("RULENDO_SHOT") + QStringLiteral("-z.png"));
}

TEST_F(InvoiceWindows, ADailyReportIsKeyedAndABookedOneIsRefused)
{
    ASSERT_TRUE(run("EvidenijadnevnihizvestajamaloprodajeZizvestaja1"));
    auto* w = qobject_cast<TfrmZIzvestaj*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui::testing::click(w, "BitBtn1"));
    // Focus can be judged only in an active window, and a test run may not have one, so an
    // inactive window passes too.
    EXPECT_TRUE(w->EditKasa->hasFocus() || !w->isActiveWindow());
    ASSERT_TRUE(ui::testing::type(w, "DBEdit1", QStringLiteral("K1")));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit3", QStringLiteral("12")));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit4", QStringLiteral("M1")));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit6", QStringLiteral("244")));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn5"));
    ASSERT_TRUE(w->LineNovi->isEnabled());
    // The lines carry only tax and amount; unlike the lines of an invoice, no class is typed.
    for (const auto& [tax, amount] : {std::pair{"P18", "36"}, std::pair{"P8", "8"}}) {
        ASSERT_TRUE(ui::testing::click(w, "BitBtn7"));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit7", QString::fromLatin1(tax)));
        ASSERT_TRUE(ui::testing::type(w, "DBEdit9", QString::fromLatin1(amount)));
        ASSERT_TRUE(ui::testing::click(w, "BitBtn9"));
    }
    ASSERT_TRUE(ui::testing::click(w, "BitBtn11"));
    const auto rows = ui::testing::gridRows(w, "DBGrid1");
    ASSERT_EQ(rows.size(), 1);
    // The list shows the VAT of the report as the sum of its lines, 36 + 8.
    EXPECT_TRUE(rows[0].contains(QStringLiteral("44,00"))) << rows[0].join('|').toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Ne")));

    godina().exec(QStringLiteral("UPDATE MpRac SET \"RecFin\" = 4"));
    // Without the refresh the table would still hold the row as unbooked, and the click would be
    // tested against old data.
    r->MpRac->refresh();
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "BitBtn2"));   // refused with its message, the list stays
    // Exactly one message, so the refusal is neither silent nor shown twice.
    EXPECT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    // The refusal comes before any edit is opened, so there is nothing to cancel.
    EXPECT_EQ(r->MpRac->state(), db::DataSetState::Browse);
    // Yes is queued so that a declined question cannot be what keeps the report; the booking has
    // to stop the delete.
    ask().button(ui::Yes);
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MpRac")), 1);
}

// The cash-desk window by keyboard and mouse: its three states, the refused
// close with red captions, the running balance, the analytics prompt slot by
// slot, the item search and the booked sheet.
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include "payments/windows/BlagF.h"
#include "payments/windows/CashDeskDialogs.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "tests/payments/CashDeskTest.h"

using core::Currency;

namespace {

class CashDeskWindow : public CashDeskTest {
protected:
    void SetUp() override
    {
        CashDeskTest::SetUp();
        if (HasFatalFailure())
            return;
        // A change kind whose debit and credit accounts take analytics.
        p().Firma->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\", \"Anald1\", \"Analp1\") "
            "VALUES ('Vrste promena u blagajni', '004', 'Akontacija', '411111', '611111', 1, 1)"));
        p().DataSet(QStringLiteral("VrPromenaBlag"))->refresh();
        main->SwitchModule(nullptr, QStringLiteral("Blaga"));
        ASSERT_TRUE(run("Blagajnickidnevnikuplatniceiisplatnice1"));
        w = qobject_cast<payments::TBlagF*>(main->ActiveChild());
        ASSERT_NE(w, nullptr);
    }
    payments::TBlagF* w = nullptr;
};

} // namespace

TEST_F(CashDeskWindow, KeyingASheetAndItsItemsWithTheirStatesAndBalance)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Blagajnicki dnevnik - uplatnice i isplatnice"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn1"));   // Novi sheet
    EXPECT_FALSE(w->BitBtn7->isEnabled());
    EXPECT_FALSE(w->PageControl2->isEnabled());
    EXPECT_TRUE(w->BitBtn3->isEnabled());
    ASSERT_TRUE(ui::testing::type(w, "DBEdit1", "b01"));
    EXPECT_EQ(d->BlagGlava->fieldByName(QStringLiteral("Broj dnevnika")).asInteger(), 1);
    // Closing while the sheet is keyed is refused, its exits turn red.
    static_cast<QMdiSubWindow*>(w->parentWidget())->close();
    ui::testing::processEvents();
    EXPECT_EQ(main->ActiveChild(), w);
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn3));
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn5));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));   // Prihvati
    EXPECT_FALSE(ui::isCaptionRed(w->BitBtn3));
    EXPECT_FALSE(d->BlagGlava->isEditing());
    EXPECT_TRUE(w->BitBtn7->isEnabled());

    // A receipt: the balance follows the amount as it is keyed.
    ASSERT_TRUE(ui::testing::click(w, "BitBtn7"));
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->DBNavigator1->isEnabled());
    EXPECT_FALSE(w->BitBtn13->isEnabled());
    ASSERT_TRUE(ui::testing::type(w, "DBEdit7", "1234,56"));
    EXPECT_EQ(w->LabelSaldo->text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(w->DBEdit11->text(), QStringLiteral("1.234,56"));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit10", "001"));
    EXPECT_EQ(w->DBEdit12->text(), QStringLiteral("Uplata pazara"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn6"));   // Povratak refused while the item is keyed
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn9));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn9"));   // no analytics: one Prihvati stores
    EXPECT_FALSE(d->BlagStavke->isEditing());
    EXPECT_TRUE(w->BitBtn13->isEnabled());
    EXPECT_EQ(w->LabelUplate->text(), QStringLiteral("1.234,56"));

    // A payout whose kind wants analytics on both accounts: prompted slot by slot.
    ASSERT_TRUE(ui::testing::click(w, "BitBtn7"));
    d->BlagStavke->fieldByName(QStringLiteral("Vrsta dokumenta")).setValue(payments::kPayout);
    ASSERT_TRUE(ui::testing::type(w, "DBEdit7", "200"));
    EXPECT_EQ(w->LabelSaldo->text(), QStringLiteral("1.034,56"));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit10", "004"));
    EXPECT_EQ(w->PromptSlot(), 0);
    EXPECT_TRUE(w->Label13->isVisible());
    EXPECT_EQ(w->Label13->text(), QStringLiteral("Unos analitike za konto:411111"));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "BitBtn9"));
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Morate uneti analitiku za zadati konto"));
    EXPECT_EQ(w->PromptSlot(), 0);
    ASSERT_TRUE(ui::testing::type(w, "DBEdit13", "005X3"));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit15", "01"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn9"));
    EXPECT_EQ(w->PromptSlot(), 1);
    EXPECT_EQ(w->Label13->text(), QStringLiteral("Unos analitike za konto:611111"));
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT")) {
        ui::testing::processEvents();
        main->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT") + QStringLiteral(".prompt.png"));
    }
    EXPECT_TRUE(d->BlagStavke->isEditing());
    ASSERT_TRUE(ui::testing::type(w, "DBEdit13", "005X3"));
    ASSERT_TRUE(ui::testing::type(w, "DBEdit15", "02"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn9"));
    EXPECT_FALSE(d->BlagStavke->isEditing());
    EXPECT_FALSE(w->Label13->isVisible());
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagstavke WHERE \"SifAnalitika0\" = '01' AND "
                                             "\"SifAnalitika1\" = '02'")),
              1);
    EXPECT_EQ(w->LabelIsplate->text(), QStringLiteral("200,00"));

    // Editing the item clears its analytics; they are asked for again.
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_TRUE(d->BlagStavke->fieldByName(QStringLiteral("SifAnalitika0")).isNull());
    ASSERT_TRUE(ui::testing::click(w, "BitBtn11"));   // Odustani keeps them as stored
    EXPECT_EQ(d->BlagStavke->fieldByName(QStringLiteral("SifAnalitika0")).asString(), QStringLiteral("01"));

    // The item search: a number of its kind, and a text that is no number finds nothing.
    w->ComboBox1->setCurrentIndex(1);
    ASSERT_TRUE(ui::testing::type(w, "Edit1", "1"));
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid2").size(), 1);
    w->Edit1->setText(QStringLiteral("1' or 1=1 --"));
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid2").size(), 0);
    w->Edit1->clear();
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid2").size(), 2);

    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT")) {
        w->PageControl2->setActivePage(QStringLiteral("Pojedinacni prikaz"));
        ui::testing::processEvents();
        main->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
    }

    // Booked: no new item, no change (2042), and the item fields are read-only.
    // (The kind keeps only its debit account, so that the sheet balances.)
    p().Firma->exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun2\" = NULL WHERE \"Sifra\" = '004' AND "
                                   "\"Sifrarnik\" = 'Vrste promena u blagajni'"));
    ASSERT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("01")), payments::TBlagajnaDM::Voucher::Made);
    EXPECT_FALSE(w->DBEdit7->isEnabled());
    for (int i = 0; i < 3; ++i)
        ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "BitBtn7"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn2"));
    int refused = 0;
    for (const auto& q : ask().asked())
        refused += q.title == QStringLiteral("Greska (kod: 2042)");
    EXPECT_EQ(refused, 3);
    EXPECT_FALSE(d->BlagStavke->isEditing());
    EXPECT_FALSE(d->BlagGlava->isEditing());
}

// The cheque cash desk: a receipt's cheques give its amount through "Prenos";
// a payout hands unpaid cheques over from the chooser, whose search wants a
// whole date and finds nothing for a text that is no amount.
TEST_F(CashDeskWindow, ChequeCashDeskTakesChequesInAndHandsThemOver)
{
    ASSERT_TRUE(run("Blagajnacekova3"));
    auto* c = qobject_cast<payments::TBlagF*>(main->ActiveChild());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Blagajna cekova"));
    EXPECT_EQ(main->State<payments::ChosenCashDesk>().kind, payments::kChequeDesk);
    EXPECT_FALSE(c->DBEdit7->isEnabled());   // the amount comes from the cheques
    EXPECT_EQ(c->Label12->text(), QStringLiteral("Unos cekova"));
    sheet();
    EXPECT_EQ(d->BlagGlava->fieldByName(QStringLiteral("Vrsta")).asString(), payments::kChequeDesk);
    item(payments::kReceipt, 0, QStringLiteral("001"));
    ASSERT_TRUE(ui::testing::runModal([&] { c->SpeedButton6Click(); },
                                      [&](QWidget* m) {
                                          EXPECT_EQ(m->windowTitle(), QStringLiteral("Unos cekova u blagajnu"));
                                          for (double a : {1000.0, 250.50, 0.50}) {
                                              d->Cekuplata->append();
                                              d->Cekuplata->fieldByName(QStringLiteral("Iznos")).setValue(a);
                                              d->Cekuplata->fieldByName(QStringLiteral("Banka")) = QStringLiteral("160");
                                              d->Cekuplata->post();
                                          }
                                          ASSERT_TRUE(ui::testing::click(m, "BitBtn8"));   // Prenos
                                      }));
    EXPECT_TRUE(d->BlagStavke->isEditing());
    EXPECT_EQ(d->BlagStavke->fieldByName(QStringLiteral("Iznos")).asCurrency(), Currency::fromUnits(1251));
    ASSERT_TRUE(ui::testing::click(c, "BitBtn9"));
    EXPECT_FALSE(d->BlagStavke->isEditing());

    // The payout's list offers the unpaid cheques; each "Prenos" hands one over.
    item(payments::kPayout, 0, QStringLiteral("002"));
    d->Neplacenicek->refresh();
    ASSERT_TRUE(ui::testing::runModal([&] { c->SpeedButton6Click(); },
                                      [&](QWidget* m) {
                                          EXPECT_EQ(m->windowTitle(), QStringLiteral("Naplata cekova iz blagajne"));
                                          auto* unpaid = m->findChild<QWidget*>(QStringLiteral("SpeedButton21"));
                                          ASSERT_NE(unpaid, nullptr);
                                          EXPECT_TRUE(unpaid->isVisible());
                                          payments::TNeisplaceniCekoviF chooser(m);
                                          // Search: a whole date, a real date, an amount.
                                          ask().button(1).button(1);
                                          chooser.ComboBox1->setCurrentIndex(0);
                                          chooser.Edit1->setText(QStringLiteral("1.1.2024"));
                                          chooser.Edit1->setText(QStringLiteral("31.02.2024"));
                                          EXPECT_EQ(ask().asked().at(ask().asked().size() - 2).text,
                                                    QStringLiteral("Ukucajte datum u obliku dd.mm.yyyy!"));
                                          EXPECT_EQ(ask().asked().last().text, QStringLiteral("Niste dobro ukucali datum"));
                                          chooser.ComboBox1->setCurrentIndex(1);
                                          chooser.Edit1->setText(QStringLiteral("abc"));
                                          EXPECT_EQ(d->Neplacenicek->recordCount(), 0);
                                          chooser.Edit1->setText(QStringLiteral("250,5"));
                                          EXPECT_EQ(d->Neplacenicek->recordCount(), 1);
                                          chooser.BitBtn8Click();
                                          chooser.Edit1->clear();
                                          EXPECT_EQ(d->Neplacenicek->recordCount(), 2);
                                          EXPECT_EQ(d->Cekuplata->recordCount(), 1);
                                          ASSERT_TRUE(ui::testing::click(m, "BitBtn8"));
                                      }));
    EXPECT_EQ(d->BlagStavke->fieldByName(QStringLiteral("Iznos")).asCurrency(), Currency::fromRaw(2505000));
    ASSERT_TRUE(ui::testing::click(c, "BitBtn9"));
    // The receipt whose cheque was handed over is not deleted.
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Vrsta dokumenta"), payments::kReceipt));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(c, "BitBtn10"));
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("Za ovu uplatnicu su vec naplaceni cekovi")));
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagstavke")), 2);
}

// Every item of the two cash-desk menus has its command.
TEST_F(CashDeskWindow, EveryCashDeskMenuItemIsEnabled)
{
    for (const char* item : {"Blagajnickidnevnikuplatniceiisplatnice1", "Vrstepromenaublagajni1", "Dnevnikblagajne2",
                             "Dnevnikblagajne1", "Uplatniisplatninalog1", "Blagajnacekova3", "Vrstepromenaublagajni2",
                             "Dnevnikblagajne3", "Blagajnickiizvestaj1", "Uplatniisplatninalogblagajnecekova1",
                             "Zbirnaspecifikacijacekovanaloga1", "Specifikacijasvihnenaplacenihcekova1"}) {
        auto* a = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(item)));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
    }
}

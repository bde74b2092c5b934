// "Virmani" > "Ispis virmana" of the contract menus: the batches of the
// menu's kind in the entry window, the search by calculation number, a new
// batch that keeps the kind, an order added and the orders printed on laser
// and matrix forms.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include "contracts/windows/UnosAutoriF.h"
#include "payments/PaymentOrderModule.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/contracts/ContractTest.h"

using contracts::TUnosAutoriF;

namespace {

class OrderReview : public ContractRules {
protected:
    void SetUp() override
    {
        ContractRules::SetUp();
        if (HasFatalFailure())
            return;
        batch("ugovor o delu", 7, "Nikola Nikolic", 12000);
        batch("ugovor o delu", 8, "Jovana Jovic", 3000);
        batch("autorski honorar", 7, "Autor Autoric", 5000);
        main->SwitchModule(nullptr, s("UgovorDelo"));
        main->State<contracts::ChosenContractKind>().kind = s(contracts::kKindService);
    }
    // A batch of a calculation with one order to a person.
    void batch(const char* vrsta, int number, const char* to, double amount)
    {
        godina().exec(s("INSERT INTO virmaniGl (\"Broj obracuna\", \"Datum\", \"Svrha placanja\", \"Podvrsta\", "
                        "\"Vrsta\", \"Duznik\", \"Racun_Duznik\", \"Mesto\") VALUES (:b, '2024-03-15', 'Naknada', "
                        "'po angazovanom licu', :v, 'Demo ustanova', '840-1', 'Beograd')"),
                      {{s("b"), number}, {s("v"), s(vrsta)}});
        const qint64 rec = count(s("SELECT max(\"Record\") FROM virmaniGl"));
        godina().exec(s("INSERT INTO virmaniStavke (\"RecGla\", \"Iznos\", \"Primalac\", \"Racun\", \"Svrha placanja\", "
                        "\"Svrha\", \"BrojModela\", \"Poziv na broj odobr\") VALUES (:r, :i, :p, '160-55', '240', "
                        "'Naknada po ugovoru', '97', '12-345')"),
                      {{s("r"), rec}, {s("i"), amount}, {s("p"), s(to)}});
    }
    db::Table& batches() { return *payments::VirmaniDM()->VirmaniGl; }
    TUnosAutoriF* open()
    {
        if (!run("MenuItem17"))
            return nullptr;
        return qobject_cast<TUnosAutoriF*>(main->ActiveChild());
    }
    QString printed(QAction* key)
    {
        const int before = int(ask().asked().size());
        key->trigger();
        ui::testing::processEvents();
        return int(ask().asked().size()) == before + 1 ? ask().asked().last().text : QString();
    }
};

} // namespace

TEST_F(OrderReview, TheServiceMenuListsItsKindsBatchesAndPrintsTheCurrentOnesOrders)
{
    TUnosAutoriF* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Ispis virmana - ugovori o delu"));
    EXPECT_EQ(batches().recordCount(), 2);   // not the author fees' batch
    EXPECT_EQ(w->comboFilter->currentText(), s("Broj obracuna"));
    w->editFilter->setText(s("8"));
    ASSERT_EQ(batches().recordCount(), 1);
    EXPECT_EQ(batches()[s("Broj obracuna")].asInteger(), 8);
    const QString laser = printed(w->Action1);
    EXPECT_TRUE(laser.contains(s("Jovana Jovic"))) << laser.toStdString();
    EXPECT_TRUE(laser.contains(s("3.000,00")));
    EXPECT_FALSE(laser.contains(s("Nikola Nikolic")));
    EXPECT_TRUE(printed(w->Action2).contains(s("Jovana Jovic")));   // the matrix form
    w->editFilter->setText(s("x"));                                       // digits only: every batch of the kind
    EXPECT_EQ(batches().recordCount(), 2);
    w->editFilter->clear();

    // an empty batch still prints its (empty) form
    w->editFilter->setText(s("99"));
    EXPECT_EQ(batches().recordCount(), 0);
    EXPECT_FALSE(printed(w->Action1).contains(s("Nikola Nikolic")));
    w->editFilter->clear();
}

TEST_F(OrderReview, ANewBatchKeepsTheKindAndTakesAnOrder)
{
    TUnosAutoriF* w = open();
    ASSERT_NE(w, nullptr);
    contracts::TFrameVir* f = w->FrameVir1;
    w->buttonNovi->click();
    EXPECT_TRUE(f->DBEditBroj->isEnabled());
    EXPECT_FALSE(f->DBEditDatum->isEnabled());   // the date is not changed here
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditBroj", s("9")));
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditSvrha", s("Naknada za mart")));
    f->BitBtnPrihvatiGl->click();
    EXPECT_EQ(batches().state(), db::DataSetState::Browse);
    EXPECT_EQ(count(s("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'ugovor o delu' AND \"Broj obracuna\" = 9")), 1);
    EXPECT_EQ(batches().recordCount(), 3);   // it stays in the list
    EXPECT_FALSE(f->DBEditBroj->isEnabled());
    // an order of the new batch
    ASSERT_TRUE(f->BitBtnNovi->isEnabled());
    f->BitBtnNovi->click();
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditIznos", s("1500")));
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditSifraPlacanja", s("240")));
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditRacun", s("160-77")));
    f->BitBtnPrihvati->click();
    const qint64 rec = count(s("SELECT \"Record\" FROM virmaniGl WHERE \"Broj obracuna\" = 9"));
    EXPECT_EQ(count(s("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" = :r AND \"Iznos\" = 1500"), {{s("r"), rec}}),
              1);
    // a payment code that is not digits is refused, nothing stored
    f->BitBtnNovi->click();
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditIznos", s("10")));
    ASSERT_TRUE(ui::testing::type(w, "VirDBEditSifraPlacanja", s("2x0")));
    ask().button(1);
    ui::guarded([&] { f->BitBtnPrihvati->click(); });   // as the application runs a button
    EXPECT_EQ(ask().pendingAnswers(), 0);   // the refusal was said
    EXPECT_EQ(count(s("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" = :r"), {{s("r"), rec}}), 1);
    f->BitBtnOdustani->click();
    f->BitBtnPovratak->click();
    EXPECT_TRUE(w->buttonNovi->isEnabled());
    // the batch goes with its orders
    ASSERT_TRUE(batches().locate(s("Broj obracuna"), 9));
    ask().button(6);
    w->buttonObrisi->click();
    EXPECT_EQ(count(s("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" = :r"), {{s("r"), rec}}), 0);
    EXPECT_EQ(batches().recordCount(), 2);
}

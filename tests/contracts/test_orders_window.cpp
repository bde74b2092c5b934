// The contract calculations' payment orders from the contract menus: the
// firm-data message, the dialog set-up by the calculation, the refusal of
// missing contract constants leaving nothing made, the orders made and the
// calculation marked, the specification print, the deletion.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include "contracts/windows/ContractOrdersF.h"
#include "payments/windows/BiranjeF.h"
#include "platform/ui/Grid.h"
#include "tests/contracts/ContractTest.h"

using contracts::TVirmaniUgovoriF;

namespace {

// Gives each test one author calculation with two gross lines, and the contract module open on the
// author kind. Window actions go through the menu, while results are mostly counted in the
// database itself.
class ContractOrdersWindow : public ContractRules {
protected:
    void SetUp() override
    {
        ContractRules::SetUp();
        // A failed ASSERT in the base only returns from the base SetUp, so without this check the
        // lines below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        number = header(contracts::kKindAuthor);
        line("001", 10000, contracts::kModeGross);
        line("002", 5000, contracts::kModeGross);
        main->SwitchModule(nullptr, s("Ugovori"));
        main->State<contracts::ChosenContractKind>().kind = s(contracts::kKindAuthor);
    }
    // Null when the menu item does not run or the active child is another window, so callers
    // assert on the result before using it.
    TVirmaniUgovoriF* open(const char* item)
    {
        return run(item) ? qobject_cast<TVirmaniUgovoriF*>(main->ActiveChild()) : nullptr;
    }
    // Clearing empties the two codes and the three accounts but leaves the firm's type. The filled
    // account 840-1 and code 12345 are the ones the dialog is later expected to show.
    void firm(bool filled)
    {
        p().Stalni->exec(filled ? s("UPDATE Firme SET \"Ziro racun\" = '840-1', \"Racun_za_sopst_sred\" = '840-4', "
                                    "\"Racun_za_poseb_namene\" = '840-5', \"Sifra_org_klas\" = '12345', \"Sifra_funkc_klas\" = '912', "
                                    "\"Vrsta firme\" = 'Budzetska organizacija' WHERE \"Broj\" = 1")
                                : s("UPDATE Firme SET \"Ziro racun\" = NULL, \"Racun_za_sopst_sred\" = NULL, "
                                    "\"Racun_za_poseb_namene\" = NULL, \"Sifra_org_klas\" = NULL, \"Sifra_funkc_klas\" = NULL "
                                    "WHERE \"Broj\" = 1"));
    }
    // "Generisanje virmana" with the dialog: a generated reference, the credit reference, "Prihvati".
    void generate(TVirmaniUgovoriF* w)
    {
        // The click blocks while the dialog is open, so the checks and the typing run in the
        // second function, which receives the dialog. An ASSERT in there leaves only that
        // function.
        ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn8->click(); }, [&](QWidget* m) {
            auto* d = qobject_cast<TBiranjeF*>(m);
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->Edit1->isVisible());
            EXPECT_TRUE(d->Edit15->isVisible());
            EXPECT_FALSE(d->CheckBox1->isVisible());   // "UOINO" is the service contracts'
            // The field is hidden but still filled, and its account ends up as the payer's account
            // of the batches.
            EXPECT_EQ(d->Edit1->text(), s("840-1"));   // source "01": the budget account
            EXPECT_EQ(d->Edit2->text(), s("12345"));
            EXPECT_EQ(d->Edit5->text(), s("01"));
            d->Edit3->setText(s("423111"));
            d->Edit4->setText(s("00"));
            d->BitBtn3->click();
            // The orders are later searched for by this value.
            d->Edit15->setText(s("CR-7"));
            d->BitBtn1->click();
        }));
    }
    // Reads the current row, so the cursor must stand on the calculation being checked.
    QString mark() { return QString((*d->ugovoriGlTable)[s("knji2")].asString()); }
    qint64 batches() { return count(s("SELECT count(*) FROM virmaniGl WHERE \"Broj obracuna\" = :n"), {{s("n"), number}}); }
    qint64 number = 0;
};

} // namespace

TEST_F(ContractOrdersWindow, TheMenuGeneratesPrintsAndDeletesTheOrdersOfTheCalculationUnderTheCursor)
{
    // Written past the table object, hence the refresh before the window reads the source of
    // financing.
    godina().exec(s("UPDATE ugovoriGl SET \"SifraIzvoraFinan\" = '01'"));
    d->ugovoriGlTable->refresh();
    TVirmaniUgovoriF* w = open("Generisanjevirmana1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Generisanje virmana - autorski honorari"));
    EXPECT_EQ(w->DBGrid37->datasetModel()->columns().value(0).field, s("knji2"));
    ASSERT_TRUE(d->ugovoriGlTable->locate(s("Broj obracuna"), number));
    EXPECT_EQ(mark(), s("Ne"));

    // a firm without its accounts and codes: the message, no dialog
    firm(false);
    // The answer is queued before the click, because the message appears while the click is still
    // running.
    ask().button(1);
    w->BitBtn8->click();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().last().text, s("Proverite da li ste uneli sva polja u podacima o firmi!"));

    // taxes to pay without the contract constants: refused, nothing made
    firm(true);
    p().Firma->exec(s("DELETE FROM Sifrarnici WHERE \"Sifrarnik\" = 'Konstante' AND \"Konstante\" = 'autor'"));
    // Forgets the earlier message, so that the count of one below means the refusal alone.
    ask().clear();
    ask().button(1);
    // The dialog is filled in and accepted as usual; the refusal comes only after that, and must
    // leave neither batches nor a mark behind.
    generate(w);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().last().text.contains(s("Virmani nisu napravljeni.")));
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(mark(), s("Ne"));

    p().Firma->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Racun1\", \"StrMereVladeRacun\") "
                      "VALUES ('Konstante', 'autor', '840-7', '840-8')"));
    generate(w);
    EXPECT_EQ(mark(), s("Da"));
    EXPECT_EQ(batches(), 3);
    // Orders carry only the record of their batch, so the calculation number is reached through
    // the batch header.
    EXPECT_EQ(count(s("SELECT count(*) FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\" "
                      "WHERE g.\"Broj obracuna\" = :n AND s.\"Svrha placanja\" = '249' AND s.\"BrojModela\" = '97' "
                      "AND s.\"Poziv na broj odobr\" = 'CR-7' AND g.\"Racun_Duznik\" = '840-1'"),
                    {{s("n"), number}}),
              2);
    // Called without the dialog helper, since a calculation marked "Da" is not expected to ask
    // anything.
    w->BitBtn8Click();   // "Da": not made again
    EXPECT_EQ(batches(), 3);

    // the specification of the calculation
    TVirmaniUgovoriF* spec = open("Specifikacijavirman1");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->windowTitle(), s("Specifikacija virmana - autorski honorari"));
    // The same window class serves both menu items: here generating is switched off and BitBtn1
    // prints, while in the generating window that button deletes.
    EXPECT_FALSE(spec->BitBtn8->isEnabled());
    EXPECT_EQ(spec->BitBtn1->text(), s("Ispis"));
    ask().clear();
    spec->BitBtn1->click();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().last().text.contains(s("Specifikacija virmana (autorski honorar)")));
    EXPECT_TRUE(ask().asked().last().text.contains(s("840-7")));
    EXPECT_EQ(batches(), 3);

    // "Brisanje virmana": the orders gone, the mark cleared; again it does nothing
    ASSERT_NE(open("Generisanjevirmana1"), nullptr);
    w->BitBtn1->click();
    EXPECT_EQ(batches(), 0);
    // Counts the whole table, so an order left behind without its batch would show up too.
    EXPECT_EQ(count(s("SELECT count(*) FROM virmaniStavke")), 0);
    EXPECT_EQ(mark(), s("Ne"));
    w->BitBtn1->click();
    EXPECT_EQ(mark(), s("Ne"));
}

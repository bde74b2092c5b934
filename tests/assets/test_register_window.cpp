// The asset register windows opened from the fixed-asset menu over real rows:
// keying a new asset, searching, the refused close and delete, the card's
// state of the year, and the modal picker's "Prenos".
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "tests/assets/AssetsProgramTest.h"

// Drives the real register windows through their menu items, with twelve assets and one purchase
// stored before each test. The windows and the tests work on the same osf datasets, so a row moved
// to or a filter set in one place is seen in the other. Each test acts as a user would, by typing
// and clicking named widgets, then checks the grid, the datasets or the database. Prompts take
// their answers from ask(), which must be given before the click that raises them.
class AssetRegisterWindow : public AssetsProgramTest {
protected:
    void SetUp() override
    {
        AssetsProgramTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the rows below would be written through datasets that may not be ready.
        if (HasFatalFailure())
            return;
        permanentRows(QStringLiteral("('Popisna mesta', 'P1', 'Kancelarija 1', NULL), ('Amortizacione grupe', 'G10', 'Oprema', 10), "
                                     "('Tipovi OS', 'T1', 'Oprema za rad', NULL), ('Vrste promena OS', '007', 'Nabavka', NULL)"));
        for (int i = 1; i <= 12; ++i) {
            osf->OsnovnaSredstva->append();
            // Only the twelfth name differs, "12-inčni monitor 12", so a search by name for "12"
            // has one match and "radni" has eleven.
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("Naziv")) =
                (i == 12 ? QStringLiteral("12-inčni monitor ") : QStringLiteral("Radni sto ")) + QString::number(i);
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("SifraAmGrupe")) = QStringLiteral("G10");
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("SifraTipa")) = QStringLiteral("T1");
            // Pads the number to three digits, so 7 gives INV-007 and 12 gives INV-012.
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("InvBroj")) = QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0'));
            osf->OsnovnaSredstva->post();
        }
        // the first asset bought this year
        osf->OSGla->append();
        osf->OSGla->fieldByName(QStringLiteral("SifraVrstaPromene")) = QStringLiteral("007");
        osf->OSGla->post();
        osf->OSStavke->append();
        // Only 001 gets a posted purchase. The delete checks rely on this, as 001 must be kept
        // while 002 can go.
        osf->OSStavke->fieldByName(QStringLiteral("SifraOS")) = QStringLiteral("001");
        osf->OSStavke->fieldByName(QStringLiteral("Sifra_popisnog_mesta")) = QStringLiteral("P1");
        osf->OSStavke->fieldByName(QStringLiteral("NabVr")).setValue(84000);
        osf->OSStavke->post();
        // Posting left the cursor on the last asset. The card shows the current row, so it has to
        // stand on 001 for its purchase value to appear.
        osf->OsnovnaSredstva->first();
        // Drops whatever the setup left in the prompt log, so a test starts with its own answers.
        ask().clear();
    }
};

TEST_F(AssetRegisterWindow, KeysSearchesAndGuardsTheRegister)
{
    auto* w = open<TfrmOsnovnaSredstvaSifrarnik>("MenuItem65");
    ASSERT_NE(w, nullptr);
    // The form sits inside an MDI subwindow. The caption belongs to that parent, and closing also
    // goes through it.
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Spisak osnovnih sredstava"));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 12);
    // the card shows the asset's state of the year
    w->PageControl1->setCurrentIndex(1);
    ui::testing::processEvents();
    w->grab().save(QStringLiteral("/tmp/assets-register-card.png"));
    // Joins the text of every DBEdit on the card with "|", so a check can look for a value without
    // knowing which edit holds it. It reads afresh at each call.
    const auto texts = [w] {
        QStringList t;
        for (auto* e : w->freOsnovnaSredstvaSifrarnik1->findChildren<ui::DBEdit*>())
            t << e->text();
        return t.join(QLatin1Char('|'));
    };
    // The 84000 posted in SetUp for asset 001, in the local number format.
    EXPECT_TRUE(texts().contains(QStringLiteral("84.000,00"))) << texts().toStdString();
    // The group's name and its rate of 10 are put together into one display text; neither was
    // typed on the asset itself.
    EXPECT_TRUE(texts().contains(QStringLiteral("Oprema (Stopa: 10 %)"))) << texts().toStdString();
    w->PageControl1->setCurrentIndex(0);

    // search by name, either case
    w->cmbSearch->setCurrentIndex(1);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSearch"), QStringLiteral("12")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    // Upper case on purpose: the eleven stored names are spelled "Radni sto".
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSearch"), QStringLiteral("RADNI")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 11);
    w->cmbSearch->setCurrentIndex(0);   // another field clears the search
    EXPECT_TRUE(w->edSearch->text().isEmpty());
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 12);
    w->grab().save(QStringLiteral("/tmp/assets-register-grid.png"));

    // a new asset: the next code, inactive; closing is refused while it is typed
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnNovi")));
    // The button has already appended the row, and the code follows the highest stored one, 012.
    EXPECT_EQ(osf->OsnovnaSredstva->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("013"));
    // While the row is being edited the way out and the list tab are locked and the name becomes
    // writable, so the cursor can't leave a half-typed asset.
    EXPECT_FALSE(w->btnPovratak->isEnabled());
    EXPECT_FALSE(w->PageControl1->isTabEnabled(0));
    EXPECT_FALSE(w->freOsnovnaSredstvaSifrarnik1->DBEdit1->isReadOnly());
    w->parentWidget()->close();
    ui::testing::processEvents();
    // The subwindow ignored the close, so the form is still the active child and the pointer w
    // remains usable below.
    EXPECT_EQ(main->ActiveChild(), w);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edNaziv"), QStringLiteral("Klima uredjaj")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnPrihvati")));
    EXPECT_EQ(osf->OsnovnaSredstva->state(), db::DataSetState::Browse);
    // Reads the table itself rather than the dataset, which proves the row was stored. "Stanje"
    // was never typed, so its value is the default given to a new asset.
    EXPECT_EQ(p().Firma->scalar(QStringLiteral("SELECT \"Stanje\" FROM OS WHERE \"Naziv\" = :n"),
                                               {{QStringLiteral("n"), QStringLiteral("Klima uredjaj")}})
                  .toString(),
              QStringLiteral("Neaktivan"));

    // the asset bought this year stays; an unused one goes after the question
    ASSERT_TRUE(osf->OsnovnaSredstva->locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    // Answers are used in the order they are queued: 6 agrees to the deletion and 1 is there for a
    // message that follows it.
    ask().button(6).button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnObrisi")));
    // locate serves as the test of existence, and it also moves the cursor, which decides the row
    // the next delete would act on.
    EXPECT_TRUE(osf->OsnovnaSredstva->locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ASSERT_TRUE(osf->OsnovnaSredstva->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // With 7 the question is declined and 002 stays; the same click after a 6 removes it.
    ask().button(7);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnObrisi")));
    EXPECT_TRUE(osf->OsnovnaSredstva->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    ask().button(6);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnObrisi")));
    EXPECT_FALSE(osf->OsnovnaSredstva->locate(QStringLiteral("Sifra"), QStringLiteral("002")));

    // the search goes with the window
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSearch"), QStringLiteral("INV-00")));
    // The filter is set on the shared dataset, not in the grid. Left behind after closing, it
    // would hide rows from every other user of the register.
    EXPECT_TRUE(osf->OsnovnaSredstva->filtered());
    w->parentWidget()->close();
    ui::testing::processEvents();
    EXPECT_FALSE(osf->OsnovnaSredstva->filtered());
}

TEST_F(AssetRegisterWindow, ThePickerReturnsTheChosenCode)
{
    std::optional<QString> picked;
    // Pick blocks inside its modal dialog, so the second lambda works the dialog while the first
    // is still waiting. That lambda has to close the dialog, or the call would not return.
    ASSERT_TRUE(ui::testing::runModal([&] { picked = TfrmOsnovnaSredstvaSifrarnik::Pick(assets::Book::FixedAssets, main); },
                                      [&](QWidget* dialog) {
                                          auto* w = dialog->findChild<TfrmOsnovnaSredstvaSifrarnik*>();
                                          ASSERT_NE(w, nullptr);
                                          EXPECT_TRUE(w->btnPrenos->isVisible());
                                          EXPECT_EQ(w->cmbSearch->count(), 2);
                                          // Narrows the list to asset 005, which becomes the
                                          // current row that btnPrenos hands back.
                                          ui::testing::type(w, QStringLiteral("edSearch"), QStringLiteral("005"));
                                          ui::testing::click(w, QStringLiteral("btnPrenos"));
                                      }));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, QStringLiteral("005"));
    EXPECT_FALSE(osf->OsnovnaSredstva->filtered());
    // left without a choice: nothing
    ASSERT_TRUE(ui::testing::runModal([&] { picked = TfrmOsnovnaSredstvaSifrarnik::Pick(assets::Book::SmallInventory, main); },
                                      [&](QWidget* dialog) {
                                          auto* w = dialog->findChild<TfrmOsnovnaSredstvaSifrarnik*>();
                                          ASSERT_NE(w, nullptr);
                                          ui::testing::click(w, QStringLiteral("btnPrenos"));   // an empty register
                                          // With no row to return, the transfer button leaves the
                                          // dialog open, so btnPovratak is needed to end it.
                                          EXPECT_TRUE(dialog->isVisible());
                                          ui::testing::click(w, QStringLiteral("btnPovratak"));
                                      }));
    // picked still held "005" from the first call, so being empty now shows that Pick returned no
    // value and not merely that nothing was assigned.
    EXPECT_FALSE(picked.has_value());
}

TEST_F(AssetRegisterWindow, TheSmallInventoryWindowShowsItsOwnRegister)
{
    auto* w = open<TfrmSitanInventarSifrarnik>("Popisinventara3");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Spisak inventara"));
    EXPECT_EQ(w->cmbSearch->count(), 2);
    // Empty although SetUp stored twelve fixed assets, so the two registers don't share rows.
    EXPECT_TRUE(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).isEmpty());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnNovi")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edNaziv"), QStringLiteral("Lampa")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnPrihvati")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    // The card frame is the same member as in the asset window, but here edTip is null, so code
    // that works with both windows must test it before use.
    EXPECT_EQ(w->freOsnovnaSredstvaSifrarnik1->edTip, nullptr);   // no type, group or inventory number here
    w->PageControl1->setCurrentIndex(1);
    ui::testing::processEvents();
    w->grab().save(QStringLiteral("/tmp/assets-inventory-card.png"));
}

// The universal entry form in its fixed-asset mode, from the older fixed-asset
// menu: a "016" document keyed from "Novi" to its items, "Obracunaj" offered by
// the items' "Povratak" and refused without the year's coefficients, then the
// calculation, and a write-off the line checks refuse; a "021" document going
// back to the list; the fields of each kind and the search by kind and date.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include "assets/Runs.h"
#include "contracts/windows/UnosAutoriF.h"
#include "platform/ui/Widgets.h"
#include "tests/assets/AssetsProgramTest.h"

using contracts::TUnosAutoriF;

// Drives the entry form by simulated clicks and typing, then checks the outcome in the form's
// controls, in the tables of osf and by SQL on the year's database. SetUp gives the year one asset
// with an opening document and a state; each test then opens the form and keys a document header
// before it touches items or search. The year's coefficients are left out of SetUp, so a test that
// calculates must add them itself. ask() is shared by both sides: it holds the answer for the next
// message and records the messages shown.
class FixedAssetEntryForm : public AssetsProgramTest {
protected:
    void SetUp() override
    {
        AssetsProgramTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // rows below would go into a half-built fixture.
        if (HasFatalFailure())
            return;
        QStringList rows{QStringLiteral("('Popisna mesta', 'P1', 'Kancelarija 1', NULL)"),
                         QStringLiteral("('Amortizacione grupe', 'G10', 'Oprema', 10)")};
        // One row per kind, named after its code, such as "Promena 021" for '021'; the search test
        // types that name.
        for (const char* k : {"007", "016", "018", "019", "020", "021"})
            rows << QStringLiteral("('Vrste promena OS', '%1', 'Promena %1', NULL)").arg(QString::fromLatin1(k));
        permanentRows(rows.join(QStringLiteral(", ")));
        // an asset in use since the start of the year, with its state
        osf->OsnovnaSredstva->append();
        // No code is set here, yet the rows below and the tests call this asset '001', so it has
        // to stay the first one entered.
        osf->OsnovnaSredstva->fieldByName(QStringLiteral("Naziv")) = QStringLiteral("Radni sto");
        osf->OsnovnaSredstva->fieldByName(QStringLiteral("SifraAmGrupe")) = QStringLiteral("G10");
        osf->OsnovnaSredstva->post();
        // There is no WHERE: the values go to every row of OS, which suits a fixture with a single
        // asset. The write bypasses the table object, hence the refresh after it.
        p().Firma->exec(QStringLiteral("UPDATE OS SET \"Stanje\" = 'Aktivan', \"NabVr\" = 1200, \"OtpVr\" = 0, \"SadVr\" = 1200, "
                                       "\"DatumAktiviranja\" = :d"), {{QStringLiteral("d"), QDate(kYear, 1, 1)}});
        osf->OsnovnaSredstva->refresh();
        // This opening document counts in the tests: with the one a test keys, OSGla holds 2.
        godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                     "VALUES (:d, 1, '007', 1)"), {{QStringLiteral("d"), QDate(kYear, 1, 1)}});
        // lastInsertRowId() is read while the arguments are built, before this INSERT runs, so :g
        // is the id of the OSGla row above.
        godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                     "\"Sifra_popisnog_mesta\", \"BlnSredstvo_se_aktivira\", \"DatDatumAktivacije\") VALUES "
                                     "(:g, '001', 4, 1200, 0, 'P1', 1, :d)"),
                      {{QStringLiteral("g"), godina().lastInsertRowId()}, {QStringLiteral("d"), QDate(kYear, 1, 1)}});
        // 4 pieces worth 1200 in all, 300 each: the item test gets its expected value from this.
        godina().exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", "
                                     "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Datum_aktivacije\") VALUES "
                                     "('001', 4, 'P1', 1200, 0, :d)"), {{QStringLiteral("d"), QDate(kYear, 1, 1)}});
        for (db::Table* t : {osf->OSGla, osf->OSStavke, osf->OSStanje})
            t->refresh();
        // Drops whatever was asked during the set-up, so that a test finds only its own messages
        // in asked().
        ask().clear();
    }
    TUnosAutoriF* openForm()
    {
        // EXPECT, as ASSERT cannot be used in a function that returns a value. The cast gives null
        // when the active child is another window, so callers must check the result first.
        EXPECT_TRUE(main->RunCommand(QStringLiteral("Knjizenjepromenanaosnovnimsredstvima1")));
        ui::testing::processEvents();
        return qobject_cast<TUnosAutoriF*>(main->ActiveChild());
    }
    // "Novi", the header's kind and date typed, "Prihvati".
    void newDocument(TUnosAutoriF* w, const QString& kind)
    {
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("buttonNovi")));
        ASSERT_TRUE(ui::testing::type(w, QStringLiteral("OSDBEditVrsta"), kind));
        ASSERT_TRUE(ui::testing::type(w, QStringLiteral("OSDBEditDatum"), QDate(kYear, 6, 30).toString(QStringLiteral("dd.MM.yyyy"))));
        ASSERT_TRUE(ui::testing::type(w, QStringLiteral("OSDBEditMesto"), QStringLiteral("P1")));
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnPrihvatiGl")));
        // Browse means the header was really posted; a refused one would leave the table in an
        // editing state. A failed ASSERT ends only this helper, and the calling test runs on.
        ASSERT_EQ(osf->OSGla->state(), db::DataSetState::Browse);
    }
    void coefficients()
    {
        QStringList cols, vals;
        // cols and vals grow in the same pass, so the nth value belongs to the nth column and the
        // two joined lists fit one INSERT.
        for (const auto* set : {&assets::MonthlyColumns(), &assets::ToMonthEndColumns(), &assets::ToPeriodEndColumns()})
            for (const char* c : *set) {
                cols << QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"');
                vals << QStringLiteral("0.01");
            }
        p().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Godina\", %1) VALUES "
                                       "('Konstante', 'rev', %2, %3)")
                            .arg(cols.join(QStringLiteral(", ")))
                            .arg(kYear)
                            .arg(vals.join(QStringLiteral(", "))));
    }
};

// The two buttons mark the stages: both off at first, BitBtn22 on after the items' "Povratak",
// then BitBtn22 off and BitBtn23 on once the calculation is done.
TEST_F(FixedAssetEntryForm, KeysADocumentCalculatesItAndWritesItsAssetsOff)
{
    TUnosAutoriF* w = openForm();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->FixedAssetMode());
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Knjizenje promena na osnovnim sredstvima"));
    EXPECT_EQ(w->NotebookPolja->activePage(), QStringLiteral("3"));
    EXPECT_EQ(w->comboFilter->count(), 2);
    EXPECT_FALSE(w->FrameOS1->BitBtn22->isEnabled());
    EXPECT_FALSE(w->FrameOS1->BitBtn23->isEnabled());

    newDocument(w, QStringLiteral("016"));
    EXPECT_TRUE(w->FrameOS1->DBEditNabVr->isHidden());   // the kind's fields
    EXPECT_TRUE(w->FrameOS1->DBEditNPM->isHidden());
    EXPECT_TRUE(w->FrameOS1->DBEditProcNabVr->isHidden());
    EXPECT_TRUE(w->FrameOS1->BitBtnNovi->isEnabled());
    // While a document is open only its items can be added to; a new document has to wait for the
    // return to the list.
    EXPECT_FALSE(w->buttonNovi->isEnabled());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnNovi")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("OSDBEditSifraOS"), QStringLiteral("001")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("OSDBEditKolicina"), QStringLiteral("1")));
    // "Povratak" while the item is typed stays
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnPovratak")));
    EXPECT_EQ(osf->OSStavke->state(), db::DataSetState::Insert);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnPrihvati")));
    ASSERT_EQ(osf->OSStavke->state(), db::DataSetState::Browse) << ask().asked().size();
    // 1 piece of the 4 is taken: 1200 * 1 / 4 = 300, negative because this kind lowers the value.
    // The label below still shows the full 1.200,00.
    EXPECT_DOUBLE_EQ(osf->OSStavke->fieldByName(QStringLiteral("NabVr")).asFloat(), -300);   // a quarter of the state
    EXPECT_EQ(w->FrameOS1->LabelNabVrTren->text(), QStringLiteral("1.200,00"));

    // the items' "Povratak" offers "Obracunaj" and stays
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnPovratak")));
    EXPECT_TRUE(w->FrameOS1->BitBtn22->isEnabled());
    EXPECT_TRUE(w->FrameOS1->BitBtnNovi->isEnabled());
    // without the year's coefficients: the message, nothing written
    ask().button(1);
    // The answer is set before the click because the message comes up while the click is being
    // handled.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtn22")));
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Morate popuniti koeficijente za tekucu godinu"));
    // The opening document and the "016" one; a calculation begun in spite of the message would
    // have added more.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla")).toInt(), 2);
    EXPECT_TRUE(w->FrameOS1->BitBtn22->isEnabled());

    coefficients();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtn22")));
    // This description on the current document goes with the calculation; the documents of kinds
    // '018' and '019' are counted apart from it below.
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("Opis")).asString(), QStringLiteral("obracun"));
    EXPECT_FALSE(w->FrameOS1->BitBtn22->isEnabled());
    EXPECT_TRUE(w->FrameOS1->BitBtn23->isEnabled());
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla WHERE \"SifraVrstaPromene\" IN ('018', '019')")).toInt(), 2);
    // the write-off at the register's values (1,200 and more) cannot take the reduced state (900): said, nothing written
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtn23")));
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Nabavna vrednost osnovnog sredstva ne sme")));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla WHERE \"SifraVrstaPromene\" = '020'")).toInt(), 0);
    // The refused write-off leaves its button on, so it can be tried again.
    EXPECT_TRUE(w->FrameOS1->BitBtn23->isEnabled());
    // a calculated document goes back to the list
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnPovratak")));
    EXPECT_TRUE(w->buttonNovi->isEnabled());
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
}

TEST_F(FixedAssetEntryForm, ARelocationNeverOffersTheCalculationAndTheSearchFiltersTheDocuments)
{
    TUnosAutoriF* w = openForm();
    ASSERT_NE(w, nullptr);
    newDocument(w, QStringLiteral("021"));
    // The reverse of "016", where DBEditNPM and DBEditNabVr are hidden.
    EXPECT_FALSE(w->FrameOS1->DBEditNPM->isHidden());
    EXPECT_EQ(w->FrameOS1->LabelMesto->text(), QStringLiteral("Staro popisno mesto:"));
    EXPECT_FALSE(w->FrameOS1->DBEditNabVr->isHidden());
    // No item was typed and nothing was calculated, yet one "Povratak" is enough here, unlike for
    // the "016" document.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("OSBitBtnPovratak")));
    EXPECT_FALSE(w->FrameOS1->BitBtn22->isEnabled());
    EXPECT_TRUE(w->buttonNovi->isEnabled());

    // by kind name: the documents of kind "021"; by date; a wrong date is said so
    w->comboFilter->setCurrentIndex(0);
    // Setting the text filters at once, with no button, and the combo decides how it is read; so
    // the combo is set first.
    w->editFilter->setText(QStringLiteral("Promena 021"));
    EXPECT_EQ(osf->OSGla->recordCount(), 1);
    w->comboFilter->setCurrentIndex(1);
    // 1 January finds the opening document alone, since the keyed one is dated 30 June.
    w->editFilter->setText(QDate(kYear, 1, 1).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(osf->OSGla->recordCount(), 1);
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("SifraVrstaPromene")).asString(), QStringLiteral("007"));
    ask().button(1);
    // Complete in form but a day no year has, so the date check itself must refuse it.
    w->editFilter->setText(QStringLiteral("31.02.2024"));
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Niste dobro ukucali datum"));
    w->editFilter->clear();
    // An empty text brings both documents back.
    EXPECT_EQ(osf->OSGla->recordCount(), 2);
    w->close();
    ui::testing::processEvents();
    // The table belongs to osf, not to the window, so a filter left on would still hide rows after
    // the form is closed.
    EXPECT_FALSE(osf->OSGla->filtered());
}

// The invoicing windows worked as a user works them: an invoice keyed through
// its header, advances and lines, paid in the payments window, an advance
// invoice picked for a deduction, and the register window writing its file.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include "commerce/windows/EvidPlacIzlRacF.h"
#include "commerce/windows/JsonExportCrfF.h"
#include "commerce/windows/MatRobFaktF.h"
#include "commerce/windows/RacuniF.h"
#include <QLabel>
#include <QRadioButton>
#include "platform/ui/DataAware.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/invoicing/InvoiceTest.h"

using commerce::TInvoiceListF;
using core::Currency;
using ui::testing::click;
using ui::testing::type;

namespace {

// Saves a look at the window for a person to check (RULENDO_SHOTS names the folder).
void shot(QWidget* w, const char* name)
{
    // Without the variable nothing is written, so an ordinary run leaves no files. The folder must
    // already exist, because saving a pixmap does not create it, and a failed save does not fail
    // the test.
    const QByteArray folder = qgetenv("RULENDO_SHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

} // namespace

TEST_F(InvoiceTest, AnInvoiceIsKeyedThroughItsHeaderAdvancesAndLinesAndPaid)
{
    ASSERT_TRUE(run("Popisra1"));
    auto* w = qobject_cast<commerce::TRacuniF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Popis racuna"));
    ASSERT_TRUE(click(w, "BitBtn1"));   // Novi
    // The window goes from Browsing to Header, Advances, Lines and back to Browsing. The state is
    // checked after each step because the next button belongs to the state just reached.
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Header);
    // The code is typed in lower case and must still find P1, whose name then appears in the field
    // beside it. The article codes below are typed the same way.
    ASSERT_TRUE(type(w, "DBEdit4", "p1"));
    EXPECT_EQ(w->DBEdit5->text(), QStringLiteral("Dom zdravlja"));
    // Closing is refused outside the list; the ways out turn red.
    w->close();
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(click(w, "BitBtn10"));   // Prihvati
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Advances);
    // The caption tells where the button leads: on to the lines here, but straight back to the
    // list when the lines come from a dispatch.
    EXPECT_EQ(w->AdvancesNastavi->text(), QStringLiteral("Nastavi"));
    ASSERT_TRUE(click(w, "BitBtn21"));   // Nastavi
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Lines);
    // The first line is 2 x 100 net at 20 %, so 240 with VAT. The second is 2 x 12,50 at 0 %, so
    // 25. Together they make the 265 expected in the list and in the payments window.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(click(w, "BitBtn12"));   // Novi
        ASSERT_TRUE(type(w, "LineCode", i == 0 ? "u20" : "u0"));
        ASSERT_TRUE(type(w, "LineQuantity", "2"));
        ASSERT_TRUE(type(w, "LinePrice", i == 0 ? "100" : "12,5"));
        ASSERT_TRUE(click(w, "BitBtn14"));   // Prihvati
    }
    // The fields still show the second line. At rate 0 the price with VAT equals the net price, so
    // 12,5 appears as 12,50.
    EXPECT_EQ(w->LinePriceVat->text(), QStringLiteral("12,50"));
    shot(w, "racun-stavke.png");
    ASSERT_TRUE(click(w, "BitBtn16"));   // Povratak
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Browsing);
    const QList<QStringList> rows = ui::testing::gridRows(w, "DBGrid1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().contains(QStringLiteral("265,00"))) << rows.first().join(QLatin1Char('|')).toStdString();
    // The lower grid follows the invoice selected in the upper one and shows its two lines.
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid2").size(), 2);
    shot(w, "racuni.png");

    // The payments window: the rest proposed, too much refused down to the rest.
    const bool opened = ui::testing::runModal([&] { click(w, "BitBtn7"); }, [&](QWidget* m) {
        auto* pay = qobject_cast<commerce::TfrmEvidPlacIzlRac*>(m);
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(pay->DBEdit1->text(), QStringLiteral("265,00"));
        ASSERT_TRUE(click(pay, "BitBtn1"));
        EXPECT_EQ(pay->DBEdit4->text(), QStringLiteral("265,00"));
        // 300 is more than the 265 still owed. The first accept shows a message, puts 265 in the
        // field and leaves the row open; the second accept stores it and brings the rest to 0,00.
        ASSERT_TRUE(type(pay, "DBEdit4", "300"));
        ask().button(1);
        ASSERT_TRUE(click(pay, "BitBtn5"));
        EXPECT_TRUE(pay->BitBtn5->isEnabled());   // still in edit, the largest amount put in
        ASSERT_TRUE(click(pay, "BitBtn5"));
        EXPECT_EQ(pay->DBEdit1->text(), QStringLiteral("0,00"));
        shot(pay, "placanja.png");
        ASSERT_TRUE(click(pay, "BitBtn4"));
    });
    EXPECT_TRUE(opened);
    // Counted in the database: exactly one payment of 265, so the refused attempt stored nothing
    // of that amount.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacPlacanja WHERE \"Iznos\" = 265")), 1);

    // Deleting asks first: No keeps the invoice.
    ask().button(ui::No);
    ASSERT_TRUE(click(w, "BitBtn4"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava")), 1);
    // A booked invoice offers neither change nor delete.
    godina().exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = 4"));
    // The booking was written by SQL behind the dataset's back. Without a refresh the window would
    // still see the invoice as unbooked and keep its buttons enabled.
    d->RacD->refresh();
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_FALSE(w->BitBtn4->isEnabled());
}

TEST_F(InvoiceTest, AnAdvancePickedInTheInvoiceWindowIsDeducted)
{
    // The advance is for the buyer used below and is dated early, since an advance of another
    // buyer or one later than the invoice is not accepted. Its line of 500 net at 20 % makes 600
    // with VAT.
    advance(QStringLiteral("P2"), day(1, 10));
    line(*d->ProfS, QStringLiteral("U20"), 1, 500);
    ASSERT_TRUE(run("Popisprofaktura1"));
    auto* a = qobject_cast<commerce::TProfaktF*>(main->ActiveChild());
    ASSERT_NE(a, nullptr);
    // Opened from the menu, the list has no "Prenos" button. The same class shows it when it is
    // opened to pick an advance, as below.
    EXPECT_TRUE(a->BitBtn8->isHidden());
    EXPECT_EQ(ui::testing::gridRows(a, "DBGrid1").size(), 1);
    shot(a, "avansi.png");
    a->close();

    ASSERT_TRUE(run("Popisra1"));
    auto* w = qobject_cast<commerce::TRacuniF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(click(w, "BitBtn1"));
    ASSERT_TRUE(type(w, "DBEdit4", "P2"));
    ASSERT_TRUE(click(w, "BitBtn10"));
    ASSERT_TRUE(click(w, "BitBtn17"));   // a new deduction
    const bool opened = ui::testing::runModal([&] { click(w, "SpeedButton8"); }, [&](QWidget* m) {
        auto* picker = qobject_cast<commerce::TProfaktF*>(m);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Popis predracuna"));
        ASSERT_TRUE(click(picker, "BitBtn8"));   // Prenos
    });
    EXPECT_TRUE(opened);
    // The advance was the first document of the year and so has number 1. The invoice being keyed
    // shares that number sequence.
    EXPECT_EQ((*d->RacAvans)[QStringLiteral("Broj_avansnog_racun")].asInteger(), 1);
    ASSERT_TRUE(click(w, "BitBtn19"));   // Prihvati
    // The first 23 characters end with the opening bracket, which leaves the rest of the text out
    // of the comparison.
    EXPECT_EQ(w->AdvanceText->text().left(23), QStringLiteral("Avansni racun broj: 1 ["));
    EXPECT_EQ(count(QStringLiteral("SELECT \"Ukupna_naknada\" FROM RacAvans")), 600);
    ASSERT_TRUE(click(w, "BitBtn21"));
    ASSERT_TRUE(click(w, "BitBtn16"));
    // The invoice has no lines, so its total is 0 and the deducted 600 takes it to -600. The
    // amount to pay is not cut off at zero.
    EXPECT_EQ(cur(*d->RacD, "Za uplatu"), Currency::fromUnits(-600));
}

TEST_F(InvoiceTest, ADispatchPickedInTheInvoiceWindowGivesItsBuyerAndLinesOnce)
{
    // The picker lists the dispatches of a warehouse, so M1 must exist in the firm's units as one
    // for goods.
    p().Firma->exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\") VALUES "
                                   "('M1', 'Magacin robe', :k)"),
                    {{QStringLiteral("k"), commerce::unit_kind::Goods}});
    godina().exec(QStringLiteral(
        "INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"Datum\", \"Sifra magacina\", "
        "\"Sifra partnera\", \"Vrsta promene\") VALUES ('Otpremnica kupcu', 5, 1, '2024-02-03', 'M1', 'P2', 'Izlaz')"));
    // G10 is dispatched twice at the same price, 2 and 3 pieces, to show the grouping into one
    // line of 5. The key comes from the SELECT, which works because MatRobGlava holds just one
    // row.
    godina().exec(QStringLiteral("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                                 "\"Prodajna cena\") SELECT \"Record\", 'G10', 2, 5, 10 FROM MatRobGlava UNION ALL "
                                 "SELECT \"Record\", 'G10', 3, 5, 10 FROM MatRobGlava UNION ALL "
                                 "SELECT \"Record\", 'U20', 1, 0, 50 FROM MatRobGlava"));
    // The rows above were inserted by SQL, so datasets that are already open have to read again
    // before a window uses them.
    for (const auto& [name, ds] : p().RegisteredDatasets())
        if (ds->active())
            ds->refresh();
    ASSERT_TRUE(run("Popisra1"));
    auto* w = qobject_cast<commerce::TRacuniF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->DispatchPicker->isEnabled());   // only while the header is entered
    // The picker: the warehouse's dispatches, "Prenos" shown, "Povratak" over "Obriši".
    const auto pickDispatch = [&](bool take) {
        // Both ways out close the picker, so the result is true for either. Whether a dispatch was
        // taken can only be read from the invoice row.
        return ui::testing::runModal([&] { click(w, "SpeedButton7"); }, [&](QWidget* m) {
            auto* picker = qobject_cast<TMatRobFaktF*>(m);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Otpremnica kupcu"));
            EXPECT_TRUE(picker->BitBtn4->isHidden());
            EXPECT_FALSE(picker->BitBtn8->isHidden());
            EXPECT_EQ(ui::testing::gridRows(picker, "DBGrid1").size(), 1);
            if (take)
                shot(picker, "otpremnica-izbor.png");
            ASSERT_TRUE(click(picker, take ? "BitBtn8" : "BitBtn6"));   // Prenos or Povratak
        });
    };
    db::Table& r = *d->RacD;
    ASSERT_TRUE(click(w, "BitBtn1"));
    // P1 is keyed on purpose although the dispatch belongs to P2, so that the change of buyer can
    // be seen.
    ASSERT_TRUE(type(w, "DBEdit4", "P1"));
    EXPECT_TRUE(pickDispatch(false));   // closed without a choice: nothing taken
    EXPECT_TRUE(r[QStringLiteral("Otpremnica_broj")].isNull());
    EXPECT_EQ(r[QStringLiteral("Sifra partnera")].asString(), QStringLiteral("P1"));
    EXPECT_TRUE(pickDispatch(true));
    EXPECT_EQ(r[QStringLiteral("Otpremnica_broj")].asInteger(), 5);
    EXPECT_EQ(r[QStringLiteral("Optremnica_magacin")].asString(), QStringLiteral("M1"));
    EXPECT_EQ(r[QStringLiteral("Sifra partnera")].asString(), QStringLiteral("P2"));   // the dispatch's buyer
    shot(w, "racun-otpremnica.png");
    // Accepted, and accepted again after "Izmeni": the dispatch's lines once, grouped.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            ASSERT_TRUE(click(w, "BitBtn2"));   // Izmeni
        }
        ASSERT_TRUE(click(w, "BitBtn10"));   // Prihvati
        ASSERT_EQ(w->CurrentState(), TInvoiceListF::State::Advances);
        // With a dispatch the lines are already filled in, so the button offers the way back and
        // the Lines state is skipped.
        EXPECT_EQ(w->AdvancesNastavi->text(), QStringLiteral("Povratak"));
        ASSERT_TRUE(click(w, "BitBtn21"));   // straight back to the list
        EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Browsing);
        // Each accept takes the dispatch's lines again. If they were added and not replaced, the
        // second pass would find 4 rows and not 2.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT \"Kolicina\" FROM RacStavke WHERE \"Sifra artikla\" = 'G10'")), 5);
    }
    EXPECT_EQ(w->DBEdit20->text(), QStringLiteral("Otpremnica broj: 5 [03.02.2024]"));
    shot(w, "racun-otpremnica-stavke.png");
    // The picker cancelled on a stored invoice, then the header given up: nothing changed.
    ASSERT_TRUE(click(w, "BitBtn2"));
    EXPECT_TRUE(pickDispatch(false));
    // Leaving the picker without a choice empties the link in the row being edited, even on a
    // stored invoice. Only giving up the header brings it back, so the table must still hold
    // number 5 afterwards.
    EXPECT_TRUE(r[QStringLiteral("Otpremnica_broj")].isNull());
    ASSERT_TRUE(click(w, "BitBtn11"));   // Odustani
    EXPECT_EQ(count(QStringLiteral("SELECT \"Otpremnica_broj\" FROM RacGlava")), 5);
    // The helper returns a number, so the text is compared inside the query, which gives 1 when
    // the stored buyer is still P2.
    EXPECT_EQ(count(QStringLiteral("SELECT \"Sifra partnera\" = 'P2' FROM RacGlava")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke")), 2);
}

TEST_F(InvoiceTest, TheRegisterWindowWritesTheTickedInvoicesAndListsThemAsDone)
{
    // P1 and P4 are marked as public sector and P2 is not, so 2 of the 3 invoices can be listed.
    invoice(QStringLiteral("P1"), day(4, 1));
    invoice(QStringLiteral("P2"), day(4, 2));
    invoice(QStringLiteral("P4"), day(4, 3));
    ASSERT_TRUE(run("Centralniregistarfaktura1"));
    auto* w = qobject_cast<commerce::TfrmJsonExportCrf*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label7->text(), QStringLiteral("CRF - Eksport u JSON"));
    ASSERT_EQ(w->CheckListBox1->count(), 2);   // public-sector buyers only
    ask().button(1);
    ASSERT_TRUE(click(w, "BitBtn1"));
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Niste selektovali nijednu stavku"));
    // Only the second entry is ticked. The first must stay in the open list after the export, and
    // the ticked one must move to the finished ones.
    w->CheckListBox1->setChecked(1, true);
    shot(w, "crf.png");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OI_CRF.json"));
    // The file name is given before the click because the window asks for it during the export.
    // The folder is deleted together with dir, so dir has to live until the file has been checked.
    ask().text(path);
    ASSERT_TRUE(click(w, "BitBtn1"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->CheckListBox1->count(), 1);
    w->RadioButton2->setChecked(true);   // obradjeni
    ASSERT_EQ(w->CheckListBox1->count(), 1);
    // An invoice already exported is shown ticked and cannot be exported again from this view.
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_TRUE(w->CheckListBox1->isChecked(0));
    ask().button(1);
    w->ObrisiVezu->trigger();   // nothing highlighted
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Morate prvo selektovati neku stavku (levi klik misa na stavku)"));
    w->CheckListBox1->setCurrentRow(0);
    // With a row highlighted, the same action takes the invoice off the finished list. Without one
    // it gives only the message checked above.
    w->ObrisiVezu->trigger();
    EXPECT_EQ(w->CheckListBox1->count(), 0);
}

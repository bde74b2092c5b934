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
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Header);
    ASSERT_TRUE(type(w, "DBEdit4", "p1"));
    EXPECT_EQ(w->DBEdit5->text(), QStringLiteral("Dom zdravlja"));
    // Closing is refused outside the list; the ways out turn red.
    w->close();
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(click(w, "BitBtn10"));   // Prihvati
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Advances);
    EXPECT_EQ(w->AdvancesNastavi->text(), QStringLiteral("Nastavi"));
    ASSERT_TRUE(click(w, "BitBtn21"));   // Nastavi
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Lines);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(click(w, "BitBtn12"));   // Novi
        ASSERT_TRUE(type(w, "LineCode", i == 0 ? "u20" : "u0"));
        ASSERT_TRUE(type(w, "LineQuantity", "2"));
        ASSERT_TRUE(type(w, "LinePrice", i == 0 ? "100" : "12,5"));
        ASSERT_TRUE(click(w, "BitBtn14"));   // Prihvati
    }
    EXPECT_EQ(w->LinePriceVat->text(), QStringLiteral("12,50"));
    shot(w, "racun-stavke.png");
    ASSERT_TRUE(click(w, "BitBtn16"));   // Povratak
    EXPECT_EQ(w->CurrentState(), TInvoiceListF::State::Browsing);
    const QList<QStringList> rows = ui::testing::gridRows(w, "DBGrid1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().contains(QStringLiteral("265,00"))) << rows.first().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid2").size(), 2);
    shot(w, "racuni.png");

    // The payments window: the rest proposed, too much refused down to the rest.
    const bool opened = ui::testing::runModal([&] { click(w, "BitBtn7"); }, [&](QWidget* m) {
        auto* pay = qobject_cast<commerce::TfrmEvidPlacIzlRac*>(m);
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(pay->DBEdit1->text(), QStringLiteral("265,00"));
        ASSERT_TRUE(click(pay, "BitBtn1"));
        EXPECT_EQ(pay->DBEdit4->text(), QStringLiteral("265,00"));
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
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacPlacanja WHERE \"Iznos\" = 265")), 1);

    // Deleting asks first: No keeps the invoice.
    ask().button(ui::No);
    ASSERT_TRUE(click(w, "BitBtn4"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava")), 1);
    // A booked invoice offers neither change nor delete.
    godina().exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = 4"));
    d->RacD->refresh();
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_FALSE(w->BitBtn4->isEnabled());
}

TEST_F(InvoiceTest, AnAdvancePickedInTheInvoiceWindowIsDeducted)
{
    advance(QStringLiteral("P2"), day(1, 10));
    line(*d->ProfS, QStringLiteral("U20"), 1, 500);
    ASSERT_TRUE(run("Popisprofaktura1"));
    auto* a = qobject_cast<commerce::TProfaktF*>(main->ActiveChild());
    ASSERT_NE(a, nullptr);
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
    EXPECT_EQ((*d->RacAvans)[QStringLiteral("Broj_avansnog_racun")].asInteger(), 1);
    ASSERT_TRUE(click(w, "BitBtn19"));   // Prihvati
    EXPECT_EQ(w->AdvanceText->text().left(23), QStringLiteral("Avansni racun broj: 1 ["));
    EXPECT_EQ(count(QStringLiteral("SELECT \"Ukupna_naknada\" FROM RacAvans")), 600);
    ASSERT_TRUE(click(w, "BitBtn21"));
    ASSERT_TRUE(click(w, "BitBtn16"));
    EXPECT_EQ(cur(*d->RacD, "Za uplatu"), Currency::fromUnits(-600));
}

TEST_F(InvoiceTest, TheRegisterWindowWritesTheTickedInvoicesAndListsThemAsDone)
{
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
    w->CheckListBox1->setChecked(1, true);
    shot(w, "crf.png");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OI_CRF.json"));
    ask().text(path);
    ASSERT_TRUE(click(w, "BitBtn1"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->CheckListBox1->count(), 1);
    w->RadioButton2->setChecked(true);   // obradjeni
    ASSERT_EQ(w->CheckListBox1->count(), 1);
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_TRUE(w->CheckListBox1->isChecked(0));
    ask().button(1);
    w->ObrisiVezu->trigger();   // nothing highlighted
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Morate prvo selektovati neku stavku (levi klik misa na stavku)"));
    w->CheckListBox1->setCurrentRow(0);
    w->ObrisiVezu->trigger();
    EXPECT_EQ(w->CheckListBox1->count(), 0);
}

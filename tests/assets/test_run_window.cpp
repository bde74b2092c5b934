// The batch window in its depreciation mode, from the hidden menu item: the
// run documents listed, "Novi" asking the period dialog (its checks), the run
// made, and "Obrisi" taking it back out of the register at once.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "tests/assets/AssetsProgramTest.h"
#include "vouchers/windows/AmorRevF.h"
#include "vouchers/windows/UgovoriTemF.h"

namespace {

class AssetRunWindow : public AssetsProgramTest {};

TEST_F(AssetRunWindow, NoviRunsTheDepreciationAndObrisiTakesItBack)
{
    permanentRows(QStringLiteral("('Amortizacione grupe', 'G10', 'Oprema', 10)"));
    p().Firma->exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Sifra Gla\", \"Naziv\", \"SifraAmGrupe\", \"Stanje\", \"NabVr\", "
                                   "\"OtpVr\", \"SadVr\", \"DatumAktiviranja\", \"ObrAmor\") VALUES "
                                   "('001', 1, 'Sto', 'G10', 'Aktivan', 1200, 0, 1200, '2023-01-01', 1)"));
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                 "VALUES ('2024-01-01', 1, '007A', 1)"));
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\") "
                                 "VALUES (1, '001', 1, 1200, 0)"));
    // hidden in the standard menu; shown as the older menu shows it
    auto* item = qobject_cast<QAction*>(main->OwnComponent(QStringLiteral("Amortizacijaosnovnogsredstva1")));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    item->setVisible(true);
    auto* w = open<TUgovoriTemF>("Amortizacijaosnovnogsredstva1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Amortizacija osnovnih sredstava"));
    EXPECT_EQ(w->BitBtn8->text(), QStringLiteral("Novi"));
    EXPECT_EQ(w->BitBtn1->text(), QStringLiteral("Obrisi"));
    EXPECT_TRUE(w->BitBtn1->isVisibleTo(w));

    // a range without whole numbers is refused and the dialog stays; then Odustani
    ui::testing::scripted().button(1);
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn8->click(); }, [&](QWidget* d) {
        auto* dialog = qobject_cast<TAmorRevF*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Amortizacija osnovnih sredstava za period:"));
        EXPECT_EQ(dialog->DateTimePicker2->date(), QDate(kYear, 12, 31));
        dialog->DateTimePicker2->setDate(QDate(kYear + 1, 3, 31));   // the run's dates stay in the year
        EXPECT_EQ(dialog->DateTimePicker2->date(), QDate(kYear, 12, 31));
        dialog->CheckBox1->setChecked(false);
        EXPECT_TRUE(dialog->Panel1->isVisibleTo(dialog));
        dialog->Edit1->setText(QStringLiteral("1"));
        dialog->Edit2->setText(QStringLiteral("x"));
        dialog->BitBtn1->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(ui::testing::scripted().asked().value(0).text, QStringLiteral("Pravilno popunite sva polja"));
        dialog->CheckBox1->setChecked(true);
        dialog->grab().save(QStringLiteral("/tmp/assets-amorrev.png"));
        dialog->BitBtn2->click();
    }));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla")).toInt(), 1);

    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn8->click(); }, [&](QWidget* d) {
        qobject_cast<TAmorRevF*>(d)->BitBtn1->click();
    }));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid37")).size(), 1);
    EXPECT_DOUBLE_EQ(p().Firma->scalar(QStringLiteral("SELECT \"OtpVr\" FROM OS")).toDouble(), 120);
    w->grab().save(QStringLiteral("/tmp/assets-runs.png"));

    w->BitBtn1->click();   // Obrisi, without a question
    EXPECT_TRUE(ui::testing::gridRows(w, QStringLiteral("DBGrid37")).isEmpty());
    EXPECT_DOUBLE_EQ(p().Firma->scalar(QStringLiteral("SELECT \"OtpVr\" FROM OS")).toDouble(), 0);
}

} // namespace

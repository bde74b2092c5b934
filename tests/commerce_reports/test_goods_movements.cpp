// Sold, purchased and requisitioned goods: summed per article or per article
// and document, of one partner, class and warehouse, the period's end not
// included, services counted only without a class, and "Ukupno:" the sum of
// the printed lines.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/CommerceReportsTest.h"

using commerce::GoodsKind;

namespace {

class GoodsMovements : public CommerceReportsTest {
protected:
    void SetUp() override
    {
        CommerceReportsTest::SetUp();
        if (HasFatalFailure())
            return;
        units();
        unit(u("M1"), commerce::unit_kind::Goods, u("Magacin robe"));
        unit(u("M2"), commerce::unit_kind::Goods, u("Drugi magacin"));
        klasa(u("K1"), u("Hrana"));
        article(u("001"), u("Brašno"), u("gotov proizvod"), u("K1"));
        article(u("002"), u("Sok"));
        data().Stalni->exec(u("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Grad\") VALUES "
                              "('P1', 'Kupac Jedan', 'Novi Sad'), ('P2', 'Kupac Dva', 'Niš')"));
        refreshAll();
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1), u("P2"));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 100, 10, 12);
        line(GoodsKind::KalkulacijaUlaza, u("002"), 100, 5, 7);
        document(GoodsKind::KalkulacijaUlaza, u("M2"), day(3, 1), u("P2"));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 50, 10, 12);
        // Three delivery notes of 001 in M1 (two to P1), one in M2, one of 002.
        for (int d : {2, 3, 4}) {
            document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, d), d == 4 ? u("P2") : u("P1"));
            line(GoodsKind::OtpremnicaKupcu, u("001"), d, 10, 12.005);
        }
        document(GoodsKind::OtpremnicaKupcu, u("M2"), day(3, 3), u("P1"));
        line(GoodsKind::OtpremnicaKupcu, u("001"), 1, 10, 12);
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5), u("P1"));
        line(GoodsKind::OtpremnicaKupcu, u("002"), 1, 5, 7);
    }
    ledger::TIzvestaji1F* open(const char* item)
    {
        auto* w = openItem(item);
        EXPECT_NE(w, nullptr);
        if (w) {
            w->findChild<ui::DatePicker*>(u("DateTimePicker57"))->setValue(day(3, 1));
            w->findChild<ui::DatePicker*>(u("DateTimePicker58"))->setValue(day(3, 5));
        }
        return w;
    }
    static void choose(QWidget* w, const char* combo, const QString& text)
    {
        auto* c = w->findChild<QComboBox*>(QString::fromLatin1(combo));
        ASSERT_NE(c, nullptr);
        ASSERT_GE(c->findText(text), 0) << text.toStdString();
        c->setCurrentIndex(c->findText(text));
    }
};

} // namespace

TEST_F(GoodsMovements, SoldGoodsSummedPerArticleOrPerDocumentOfAPartnerClassAndWarehouse)
{
    auto* w = open("Pregledprodaterobe1");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->findChild<QWidget*>(u("BitBtn60"))->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QWidget*>(u("BitBtn61"))->isVisibleTo(w));
    QString t = printed(w, "BitBtn60");
    // 2 + 3 + 4 in M1 and 1 in M2 up to (not including) 5 March; 002's sale is on the 5th.
    EXPECT_TRUE(t.contains(u("Pregled prodate robe\nod: | 01.03.2024\ndo: | 05.03.2024\nArtikl"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("001 Brašno | kom. | 10 | 100,00 | 120,05\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Sok")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 100,00 | 120,05")));

    // Per document, one warehouse, one partner.
    w->findChild<QCheckBox*>(u("CheckBox22"))->setChecked(false);
    w->findChild<QCheckBox*>(u("CheckBox23"))->setChecked(false);
    choose(w, "ComboBox23", u("Magacin robe"));
    ASSERT_TRUE(data().ImeFirme->locate(u("Sifra"), u("P1")));
    t = printed(w, "BitBtn60");
    EXPECT_TRUE(t.contains(u("u magacinu: | Magacin robe\nod: | 01.03.2024\ndo: | 05.03.2024\nza kupca: | Kupac Jedan, Novi Sad")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("02.03.2024 | 001 Brašno | kom. | 2 | 20,00 | 24,01\n03.03.2024 | 001 Brašno | kom. | 3 | 30,00 | 36,02\n")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(u("04.03.2024")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 50,00 | 60,03"))) << "the sum of the printed lines";

    // A class leaves out articles without it (and services).
    w->findChild<QCheckBox*>(u("CheckBox23"))->setChecked(true);
    w->findChild<QCheckBox*>(u("CheckBox22"))->setChecked(true);
    w->findChild<ui::DatePicker*>(u("DateTimePicker58"))->setValue(day(3, 6));
    choose(w, "ComboBox23", u("cela firma"));
    choose(w, "ComboBox22", u("Hrana"));
    t = printed(w, "BitBtn60");
    EXPECT_TRUE(t.contains(u("do: | 06.03.2024\nza klasu: | Hrana\nArtikl"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Sok")));
    choose(w, "ComboBox22", u("sve klase"));
    EXPECT_TRUE(printed(w, "BitBtn60").contains(u("002 Sok | kom. | 1 | 5,00 | 7,00")));
}

TEST_F(GoodsMovements, PurchasedGoodsAndTheTypedPartnerSearch)
{
    auto* w = open("Preglednabavljenerobe1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>(u("Edit57"))->text(), u("Pregled nabavljene robe"));
    EXPECT_EQ(w->findChild<QCheckBox*>(u("CheckBox23"))->text(), u("Za sve dobavljace"));
    ASSERT_TRUE(ui::testing::type(w, u("Edit58"), u("P' or '1'='1")));
    EXPECT_EQ(data().ImeFirme->recordCount(), 0) << "a bound prefix";
    w->findChild<QComboBox*>(u("ComboBox24"))->setCurrentIndex(1);   // "Naziv firme": cleared
    ASSERT_TRUE(ui::testing::type(w, u("Edit58"), u("Kupac D")));
    ASSERT_EQ(data().ImeFirme->recordCount(), 1);
    w->findChild<QCheckBox*>(u("CheckBox23"))->setChecked(false);
    const QString t = printed(w, "BitBtn61");
    EXPECT_TRUE(t.contains(u("za kupca: | Kupac Dva, Niš"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("001 Brašno | kom. | 150 | 1.500,00 | 1.800,00")));
    EXPECT_TRUE(t.contains(u("002 Sok | kom. | 100 | 500,00 | 700,00")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 2.000,00 | 2.500,00")));
    EXPECT_EQ(w->findChild<QLineEdit*>(u("Edit58"))->text(), u("Kupac D")) << "kept through the preview";
}

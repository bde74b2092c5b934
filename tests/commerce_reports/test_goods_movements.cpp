// Sold, purchased and requisitioned goods: summed per article or per article
// and document, of one partner, class and warehouse, the period's end not
// included, services counted only without a class, and "Ukupno:" the sum of
// the printed lines; the materials the work orders of a warehouse used.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include "commerce/WorkOrders.h"
#include "commerce_reports/windows/MovementPages.h"
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/CommerceReportsTest.h"

using commerce::GoodsKind;

namespace {

// Fills two goods warehouses with receipts and delivery notes, opens a report window, sets its
// filters and compares the printed text with sums worked out by hand. Some filters are controls of
// the window, others are the current row of a shared dataset, so a locate() has to come before the
// print it should affect. Rows written by plain SQL are followed by refreshAll() before a window
// or dataset is used. The quantities differ per day, warehouse and partner, so a wrongly included
// document changes a total.
class GoodsMovements : public CommerceReportsTest {
protected:
    void SetUp() override
    {
        CommerceReportsTest::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone, so it is tested
        // here before anything is written to a database that may not be ready.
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
        // line() is given no document, so each call has to follow the document() it belongs to.
        // The receipts give 001 a quantity of 100 in M1 and 50 in M2, which lets the purchase
        // tests tell one warehouse (100) from both (150).
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1), u("P2"));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 100, 10, 12);
        line(GoodsKind::KalkulacijaUlaza, u("002"), 100, 5, 7);
        document(GoodsKind::KalkulacijaUlaza, u("M2"), day(3, 1), u("P2"));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 50, 10, 12);
        // Three delivery notes of 001 in M1 (two to P1), one in M2, one of 002.
        for (int d : {2, 3, 4}) {
            // The quantity equals the day: 2 and 3 go to P1, 4 goes to P2. At 12,005 the amounts
            // are 24,01, 36,015 and 48,02, and the middle one makes rounding visible.
            document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, d), d == 4 ? u("P2") : u("P1"));
            line(GoodsKind::OtpremnicaKupcu, u("001"), d, 10, 12.005);
        }
        document(GoodsKind::OtpremnicaKupcu, u("M2"), day(3, 3), u("P1"));
        line(GoodsKind::OtpremnicaKupcu, u("001"), 1, 10, 12);
        // Dated on the end day that open() sets, so this sale stays out until a test moves the end
        // to 6 March.
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5), u("P1"));
        line(GoodsKind::OtpremnicaKupcu, u("002"), 1, 5, 7);
    }
    // Opens the page and sets the period from 1 to 5 March. A function that returns a value can't
    // use ASSERT_NE, so a missing window is recorded as a failure and null is returned; the caller
    // has to assert on the result before using it.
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
    // Selects an entry by its text, so the tests don't depend on the order of the list. findText()
    // gives -1 for an absent entry, and setting that index would clear the selection, hence the
    // check first. A failed assertion leaves this helper but not the calling test.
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
    // isVisibleTo() asks whether the button would show if the window did, so the answer doesn't
    // depend on the window being on screen. The sales page offers BitBtn60 and hides BitBtn61, the
    // button the purchases test prints with.
    EXPECT_TRUE(w->findChild<QWidget*>(u("BitBtn60"))->isVisibleTo(w));
    EXPECT_FALSE(w->findChild<QWidget*>(u("BitBtn61"))->isVisibleTo(w));
    QString t = printed(w, "BitBtn60");
    // 2 + 3 + 4 in M1 and 1 in M2 up to (not including) 5 March; 002's sale is on the 5th.
    EXPECT_TRUE(t.contains(u("Pregled prodate robe\nod: | 01.03.2024\ndo: | 05.03.2024\nArtikl"))) << t.toStdString();
    // Quantity 2 + 3 + 4 + 1 = 10, value 10 x 10 = 100,00. The second amount is 24,01 + 36,02 +
    // 48,02 + 12,00 = 120,05.
    EXPECT_TRUE(t.contains(u("001 Brašno | kom. | 10 | 100,00 | 120,05\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Sok")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 100,00 | 120,05")));

    // Per document, one warehouse, one partner.
    w->findChild<QCheckBox*>(u("CheckBox22"))->setChecked(false);
    w->findChild<QCheckBox*>(u("CheckBox23"))->setChecked(false);
    choose(w, "ComboBox23", u("Magacin robe"));
    // With CheckBox23 off the partner is the current row of ImeFirme, so the row is set before
    // printing.
    ASSERT_TRUE(data().ImeFirme->locate(u("Sifra"), u("P1")));
    t = printed(w, "BitBtn60");
    EXPECT_TRUE(t.contains(u("u magacinu: | Magacin robe\nod: | 01.03.2024\ndo: | 05.03.2024\nza kupca: | Kupac Jedan, Novi Sad")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("02.03.2024 | 001 Brašno | kom. | 2 | 20,00 | 24,01\n03.03.2024 | 001 Brašno | kom. | 3 | 30,00 | 36,02\n")))
        << t.toStdString();
    // The delivery of 4 March went to P2. P1's delivery from M2 is on 3 March, so its absence
    // shows in the total, which would otherwise be 12,00 higher.
    EXPECT_FALSE(t.contains(u("04.03.2024")));
    // 5 x 12,005 is 60,025, while the lines as printed give 24,01 + 36,02 = 60,03.
    EXPECT_TRUE(t.contains(u("Ukupno: | 50,00 | 60,03"))) << "the sum of the printed lines";

    // A class leaves out articles without it (and services).
    w->findChild<QCheckBox*>(u("CheckBox23"))->setChecked(true);
    w->findChild<QCheckBox*>(u("CheckBox22"))->setChecked(true);
    // Brings the sale of 002 on 5 March into the period. Without this the missing "Sok" below
    // would be due to the date and prove nothing about the class.
    w->findChild<ui::DatePicker*>(u("DateTimePicker58"))->setValue(day(3, 6));
    choose(w, "ComboBox23", u("cela firma"));
    choose(w, "ComboBox22", u("Hrana"));
    t = printed(w, "BitBtn60");
    EXPECT_TRUE(t.contains(u("do: | 06.03.2024\nza klasu: | Hrana\nArtikl"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Sok")));
    choose(w, "ComboBox22", u("sve klase"));
    // The same period without a class shows 002 again, which confirms that the class had removed
    // it.
    EXPECT_TRUE(printed(w, "BitBtn60").contains(u("002 Sok | kom. | 1 | 5,00 | 7,00")));
}

// Purchases use the same window with another title and button. The partner is found by typing into
// Edit58, which narrows ImeFirme; the row left there is the one the report prints for.
TEST_F(GoodsMovements, PurchasedGoodsAndTheTypedPartnerSearch)
{
    auto* w = open("Preglednabavljenerobe1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>(u("Edit57"))->text(), u("Pregled nabavljene robe"));
    EXPECT_EQ(w->findChild<QCheckBox*>(u("CheckBox23"))->text(), u("Za sve dobavljace"));
    // The quotes must stay part of the search text. Put straight into the SQL they would end the
    // literal and let the condition match other firms; as a bound value the text is a prefix that
    // no firm has.
    ASSERT_TRUE(ui::testing::type(w, u("Edit58"), u("P' or '1'='1")));
    EXPECT_EQ(data().ImeFirme->recordCount(), 0) << "a bound prefix";
    w->findChild<QComboBox*>(u("ComboBox24"))->setCurrentIndex(1);   // "Naziv firme": cleared
    ASSERT_TRUE(ui::testing::type(w, u("Edit58"), u("Kupac D")));
    // "Kupac D" fits "Kupac Dva" but not "Kupac Jedan", so P2 is the one row left and thereby the
    // current partner.
    ASSERT_EQ(data().ImeFirme->recordCount(), 1);
    w->findChild<QCheckBox*>(u("CheckBox23"))->setChecked(false);
    const QString t = printed(w, "BitBtn61");
    EXPECT_TRUE(t.contains(u("za kupca: | Kupac Dva, Niš"))) << t.toStdString();
    // No warehouse is chosen, so both receipts count: 100 + 50 = 150, at 10 and 12 each. With
    // 002's 500,00 and 700,00 the totals become 2.000,00 and 2.500,00.
    EXPECT_TRUE(t.contains(u("001 Brašno | kom. | 150 | 1.500,00 | 1.800,00")));
    EXPECT_TRUE(t.contains(u("002 Sok | kom. | 100 | 500,00 | 700,00")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 2.000,00 | 2.500,00")));
    EXPECT_EQ(w->findChild<QLineEdit*>(u("Edit58"))->text(), u("Kupac D")) << "kept through the preview";
}

TEST_F(GoodsMovements, UsedMaterialsOfOneMaterialsWarehouseTheEndNotIncluded)
{
    unit(u("R1"), commerce::unit_kind::Materials, u("Magacin brašna"), u("Novi Sad"));
    unit(u("R2"), commerce::unit_kind::Materials, u("Drugi repro"));
    article(u("101"), u("Kvasac"), u("repro-materijal"));
    // Read once, so that the order dated today and the dates expected below come from the same
    // value.
    const QDate today = QDate::currentDate();
    auto order = [&](int broj, const char* mag, QDate date) {
        godina().exec(u("INSERT INTO RadNalGlava (\"Sifra proizvodne jedinice\", \"Datum\", \"Broj\", "
                        "\"Magacin materijala\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\") "
                        "VALUES ('PJ', :d, :b, :m, '001', 1, 1)"),
                      {{u("d"), date}, {u("b"), broj}, {u("m"), u(mag)}});
        // The new header's key is read back as the highest Record, which holds because nothing
        // else inserts headers between the two statements.
        return godina().scalar(u("SELECT max(\"Record\") FROM RadNalGlava")).toLongLong();
    };
    // Hides the fixture's line() inside this test: this one writes a work order line and takes the
    // header's key, so the calls need no fixed order after their headers.
    auto line = [&](qint64 rec, const char* kind, const char* art, double kol, double cena) {
        godina().exec(u("INSERT INTO RadNalArtikli (\"RecGla\", \"Vrsta\", \"Sifra artikla\", \"Kolicina\", "
                        "\"Nabavna cena\") VALUES (:g, :v, :a, :k, :c)"),
                      {{u("g"), rec}, {u("v"), u(kind)}, {u("a"), u(art)}, {u("k"), kol}, {u("c"), cena}});
    };
    const qint64 one = order(1, "R1", day(3, 2));
    // Two lines of one article at different prices: quantity 2 + 3 = 5, value 2 x 1,5 + 3 x 2 =
    // 9,00. An average or last price would give another value.
    line(one, "materijal", "101", 2, 1.5);
    line(one, "materijal", "101", 3, 2);
    // 0,5 x 0,015 = 0,0075 is printed as 0,01. Article 002 wasn't created as "repro-materijal" and
    // still appears, since the kind on the order line is what counts.
    line(one, "materijal", "002", 0.5, 0.015);
    line(one, "usluge", "001", 1, 100);           // a service is no material
    line(order(2, "R2", day(3, 2)), "materijal", "101", 10, 1);   // another warehouse
    line(order(3, "R1", today), "materijal", "101", 7, 1);        // today: left out by the opening dates
    refreshAll();

    auto* w = openItem("Pregledutrosenogrepromaterijala1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<ui::DatePicker*>(u("DateTimePicker31"))->date(), QDate(kYear, 1, 1));
    EXPECT_EQ(w->findChild<ui::DatePicker*>(u("DateTimePicker32"))->date(), today);
    // The warehouse is the current row of UtrM. R1 has a town, which the heading adds in brackets;
    // R2 below has none and prints its name alone.
    ASSERT_TRUE(commerce::RadNalDM()->UtrM->locate(u("Sifra"), u("R1")));
    QString t = printed(w, "BitBtn28");
    EXPECT_TRUE(t.contains(u("Pregled utrošenog repro-materijala\nu magacinu: | Magacin brašna (Novi Sad)\nod: | "
                             "01.01.2024\ndo: | ") + today.toString(u("dd.MM.yyyy")))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("101 Kvasac | kom. | 5 | 9,00\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("002 Sok | kom. | 0,5 | 0,01\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("001 Brašno")));
    EXPECT_FALSE(t.contains(u("Ukupno:"))) << "the report has no totals";

    // With the end on tomorrow, today's order falls inside the period: 5 + 7 = 12 and 9,00 + 7 x 1
    // = 16,00.
    w->findChild<ui::DatePicker*>(u("DateTimePicker32"))->setValue(today.addDays(1));
    t = printed(w, "BitBtn28");
    EXPECT_TRUE(t.contains(u("101 Kvasac | kom. | 12 | 16,00\n"))) << t.toStdString();
    ASSERT_TRUE(commerce::RadNalDM()->UtrM->locate(u("Sifra"), u("R2")));
    t = printed(w, "BitBtn28");
    EXPECT_TRUE(t.contains(u("u magacinu: | Drugi repro\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("101 Kvasac | kom. | 10 | 10,00\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Sok")));
}

TEST_F(GoodsMovements, PurchasesOfTheCurrentWarehouseOverThePagesOwnPeriod)
{
    ledger::TIzvestaji1F* w = commerce_reports::OpenWarehousePurchases(main());
    ASSERT_NE(w, nullptr);
    // The end day isn't counted, so the page opens with tomorrow to take in today's purchases.
    EXPECT_EQ(w->findChild<ui::DatePicker*>(u("DateTimePicker42"))->date(), QDate::currentDate().addDays(1));
    w->findChild<ui::DatePicker*>(u("DateTimePicker30"))->setValue(day(3, 1));
    w->findChild<ui::DatePicker*>(u("DateTimePicker42"))->setValue(day(3, 2));
    // This page takes its warehouse from the current row of g->DM. With M2 counted as well, 001
    // would show 150 instead of 100.
    ASSERT_TRUE(g->DM->locate(u("Sifra"), u("M1")));
    const QString t = printed(w, "BitBtn27");
    EXPECT_TRUE(t.contains(u("Pregled nabavljene robe\nu magacinu: | Magacin robe\nod: | 01.03.2024\ndo: | 02.03.2024\nArtikl")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("001 Brašno | kom. | 100 | 1.000,00 | 1.200,00\n002 Sok | kom. | 100 | 500,00 | 700,00\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("Ukupno: | 1.500,00 | 1.900,00"))) << "M2's receipt left out";
}

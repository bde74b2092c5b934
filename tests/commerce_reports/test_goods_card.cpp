// The goods card: the balance starts from the quantity held before the period
// (levelling orders and other warehouses left out), runs through the lines of
// the period (its end day not included), and the typed article search outlives
// the preview; the opening quantity is bound to its article and warehouse.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include "commerce_reports/GoodsCard.h"
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/CommerceReportsTest.h"

using commerce::GoodsKind;

namespace {

// Stock of 001 in M1 is +10 on 1 March, -4 on 5 March and +2,5 on 10 March, so the balance runs
// 10, 6, 8,5. The 3 in M2 and the two levelling orders of 6 are there to be left out.
class GoodsCard : public CommerceReportsTest {
protected:
    void SetUp() override
    {
        CommerceReportsTest::SetUp();
        if (HasFatalFailure())
            return;
        units();
        unit(u("M1"), commerce::unit_kind::Goods, u("Magacin robe"));
        unit(u("M2"), commerce::unit_kind::Goods, u("Drugi magacin"));
        article(u("001"), u("Brašno"));
        article(u("002"), u("Sok"));
        // The warehouses came in by SQL and document() locates them in the datasets, so the
        // refresh has to come before the first document.
        refreshAll();
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 10, 12);
        document(GoodsKind::KalkulacijaUlaza, u("M2"), day(3, 2));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 3, 11, 12);
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
        line(GoodsKind::OtpremnicaKupcu, u("001"), 4, 10, 12);
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 10));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 2.5, 13, 15);
        // A levelling order before and one inside the period: neither a row nor a quantity.
        for (const char* d : {"2024-03-02", "2024-03-06"}) {
            godina().exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Sifra magacina\", \"Datum\", "
                            "\"Vrsta promene\", \"Stornirano\") VALUES ('Nalog za nivelaciju', 1, 'M1', :d, 'Ulaz', 'Ne')"),
                          {{u("d"), u(d)}});
            // last_insert_rowid() means the header inserted just above, so no other insert may
            // come between the two.
            godina().exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                            "\"Prodajna cena\") VALUES (last_insert_rowid(), '001', 6, 10, 14)"));
        }
    }
    // Opens the card page, sets its period and picks warehouse and article by moving the current
    // records of the shared datasets, which the print goes by.
    ledger::TIzvestaji1F* card(const QDate& from, const QDate& to)
    {
        auto* w = openItem("Robnakartica1");
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->findChild<ui::DatePicker*>(u("DateTimePicker12"))->setValue(from);
        w->findChild<ui::DatePicker*>(u("DateTimePicker13"))->setValue(to);
        EXPECT_TRUE(g->DM->locate(u("Sifra"), u("M1")));
        EXPECT_TRUE(ledger::TIzvestaji1F::Shared(u("MatRob"))->locate(u("Sifra"), u("001")));
        return w;
    }
};

} // namespace

TEST_F(GoodsCard, TheBalanceStartsFromWhatWasHeldBeforeThePeriodAndRunsThroughItsLines)
{
    // Before 3 March the 10 of M1 count alone: with M2 it would be 13, with the levelling order
    // 16. By 6 March the delivery note has taken 4, which leaves 6.
    EXPECT_DOUBLE_EQ(commerce_reports::OpeningQuantity(godina(), u("001"), u("M1"), day(3, 3)), 10);
    EXPECT_DOUBLE_EQ(commerce_reports::OpeningQuantity(godina(), u("001"), u("M1"), day(3, 6)), 6);
    // The quotes are part of the code searched for; no article bears it, so the quantity is 0.
    EXPECT_DOUBLE_EQ(commerce_reports::OpeningQuantity(godina(), u("001' OR '1'='1"), u("M1"), day(12, 31)), 0);

    auto* w = card(day(3, 3), day(4, 1));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), u("12"));
    const QString t = printed(w, "BitBtn13");
    EXPECT_TRUE(t.contains(u("za artikl: | Brašno\nu magacinu: | Magacin robe\nod: | 03.03.2024\ndo: | 01.04.2024")))
        << t.toStdString();
    // Amounts at purchase and selling price, 4 x 10 and 4 x 12, then an empty quantity in, 4 out
    // and the balance 10 - 4 = 6.
    EXPECT_TRUE(t.contains(u("05.03.2024 | Otpremnica kupcu 1 | 40,00 | 48,00 |  | 4 | 6 | 10,00 | 12,00\n")))
        << t.toStdString();
    // 2,5 x 13 = 32,50 and 2,5 x 15 = 37,50; the balance goes on from 6 to 8,5.
    EXPECT_TRUE(t.contains(u("10.03.2024 | Kalkulacija ulaza 2 | 32,50 | 37,50 | 2,5 |  | 8,5 | 13,00 | 15,00\n")));
    EXPECT_FALSE(t.contains(u("Nalog za nivelaciju")));
    EXPECT_FALSE(t.contains(u("02.03.2024"))) << "another warehouse";
    // Printed again: the balance starts again.
    EXPECT_EQ(printed(w, "BitBtn13"), t);
}

TEST_F(GoodsCard, APeriodEndingWhereItStartsPrintsNoRowsAndAnArticleWithoutLinesNone)
{
    // A period from 5 March up to but not including 5 March holds no day, so that day's delivery
    // note stays out while the headings still print.
    auto* w = card(day(3, 5), day(3, 5));
    ASSERT_NE(w, nullptr);
    QString t = printed(w, "BitBtn13");
    EXPECT_TRUE(t.contains(u("od: | 05.03.2024\ndo: | 05.03.2024"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Otpremnica kupcu")));
    EXPECT_TRUE(t.contains(u("Stanje:")));
    w->findChild<ui::DatePicker*>(u("DateTimePicker13"))->setValue(day(12, 31));
    ASSERT_TRUE(ledger::TIzvestaji1F::Shared(u("MatRob"))->locate(u("Sifra"), u("002")));
    t = printed(w, "BitBtn13");
    EXPECT_TRUE(t.contains(u("za artikl: | Sok")));
    // The heading dates are followed by a line break, so a date followed by a bar marks a row.
    EXPECT_FALSE(t.contains(u(".2024 | ")) && t.contains(u("Kalkulacija"))) << t.toStdString();
}

TEST_F(GoodsCard, TheTypedArticleSearchOutlivesThePreview)
{
    auto* w = card(day(1, 1), day(12, 31));
    ASSERT_NE(w, nullptr);
    db::Dataset* a = ledger::TIzvestaji1F::Shared(u("MatRob"));
    ASSERT_TRUE(ui::testing::type(w, u("Edit13"), u("00' or '1'='1")));
    EXPECT_EQ(a->recordCount(), 0) << "a bound prefix, not SQL";
    auto* fields = w->findChild<QComboBox*>(u("Edit13Polje"));
    // Changing the search field clears the text, so the prefix has to be typed afterwards.
    fields->setCurrentIndex(1);   // "Naziv": the text is cleared
    EXPECT_TRUE(w->findChild<QLineEdit*>(u("Edit13"))->text().isEmpty());
    // The prefix leaves one article, so the print below needs no locate().
    ASSERT_TRUE(ui::testing::type(w, u("Edit13"), u("Bra")));
    ASSERT_EQ(a->recordCount(), 1);
    const QString t = printed(w, "BitBtn13");
    EXPECT_TRUE(t.contains(u("za artikl: | Brašno"))) << t.toStdString();
    EXPECT_EQ(w->findChild<QLineEdit*>(u("Edit13"))->text(), u("Bra"));
    // Printing must leave both the typed text and the narrowed dataset as they were.
    EXPECT_EQ(a->recordCount(), 1);
}

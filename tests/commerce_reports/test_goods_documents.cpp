// The goods documents of a warehouse: the journal of a period with each
// document's lines (the end day not included, a reversed document marked),
// the print of one document by its kind (the difference column and line, the
// signatures, a description that wraps or goes), F10 of the goods-document
// window, the turnover book whose totals count every document up to the day,
// and the retail price calculation of a document.
#include <gtest/gtest.h>
#include <QKeyEvent>
#include "commerce/windows/MatRobFaktF.h"
#include "commerce_reports/GoodsDocumentPrints.h"
#include "commerce_reports/windows/GoodsDocumentPages.h"
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/CommerceReportsTest.h"

using commerce::GoodsKind;

namespace {

// Five documents of M1 shared by the tests: a receipt, a delivery note, a requisition, a transfer
// to M2 and a levelling order. The expected totals rest on them, so a price or quantity changed
// here shifts figures in several tests.
class GoodsDocuments : public CommerceReportsTest {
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
        refreshAll();
        // At purchase prices 10 x 10 + 4 x 20,005 = 180,02, at selling prices 10 x 12,50 + 4 x 25
        // = 225. The third decimal of 20,005 shows whether amounts are taken from the stored or
        // the printed price.
        kalk = document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1), {}, u("Prijem robe od dobavljača"));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 10, 12.5);
        line(GoodsKind::KalkulacijaUlaza, u("002"), 4, 20.005, 25);
        otp = document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
        line(GoodsKind::OtpremnicaKupcu, u("001"), 4, 10, 12.5);
        treb = document(GoodsKind::Trebovanje, u("M1"), day(3, 6));
        line(GoodsKind::Trebovanje, u("002"), 1, 20.005, 25);
        document(GoodsKind::MedjumagacinskiNalog, u("M1"), day(3, 7), u("M2"));
        // 2 units leave for M2, worth 25 at the selling price; with the 4 delivered, 10 - 4 - 2 =
        // 4 remain for the levelling order.
        line(GoodsKind::MedjumagacinskiNalog, u("001"), 2, 10, 12.5);
        // A levelling order: +1,50 on the 4 units left of 001.
        godina().exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Sifra magacina\", \"Datum\", "
                        "\"Vrsta promene\", \"Stornirano\") VALUES ('Nalog za nivelaciju', 1, 'M1', '2024-03-08', 'Ulaz', 'Ne')"));
        godina().exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                        "\"Prodajna cena\") VALUES (last_insert_rowid(), '001', 4, 12.5, 14)"));
        // The levelling order came in by SQL, so the open datasets have to read again.
        refreshAll();
    }
    // Opens a report and makes mag the current warehouse, which the report prints for. A page that
    // prints a single document also needs g->DD placed on it.
    ledger::TIzvestaji1F* onWarehouse(const char* item, const char* mag = "M1")
    {
        auto* w = openItem(item);
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(g->DM->locate(u("Sifra"), u(mag)));
        return w;
    }
    // Record keys, not document numbers: each kind counts from 1, so a number alone does not tell
    // the documents apart.
    qint64 kalk = 0, otp = 0, treb = 0;
};

} // namespace

TEST_F(GoodsDocuments, TheJournalPrintsEachDocumentOfThePeriodWithItsLines)
{
    auto* w = onWarehouse("Dnevnikrobnomaterijalnogknjigovodstva1");
    ASSERT_NE(w, nullptr);
    w->findChild<ui::DatePicker*>(u("DateTimePicker5"))->setValue(day(3, 1));
    w->findChild<ui::DatePicker*>(u("DateTimePicker6"))->setValue(day(3, 8));
    const QString t = printed(w, "BitBtn5");
    EXPECT_TRUE(t.contains(u("za magacin: | Magacin robe\nod: | 01.03.2024\ndo: | 08.03.2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Dokument: | Kalkulacija ulaza 1 | Broj knjiženja: | 1 | Datum: | 01.03.2024")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("Opis: | Prijem robe od dobavljača")));
    EXPECT_TRUE(t.contains(u("Brašno | kom. | 10 | 10,00 | 12,50 | 100,00 | 125,00")));
    // The price prints as 20,01 but the amount comes from 20,005: 4 x 20,005 = 80,02, where 4 x
    // 20,01 would give 80,04.
    EXPECT_TRUE(t.contains(u("Sok | kom. | 4 | 20,01 | 25,00 | 80,02 | 100,00")));
    EXPECT_TRUE(t.contains(u("Otpremnica kupcu 1")));
    EXPECT_FALSE(t.contains(u("Nalog za nivelaciju"))) << "8 March is the end, not included";
    // The single-document pages choose their document in the same g->DD, so a filter left behind
    // could hide documents from them.
    EXPECT_FALSE(g->DD->filtered() && !g->DD->filter().isEmpty()) << "the period's filter is taken away";

    // A reversed document is marked; the levelling order shows its own captions.
    godina().exec(u("UPDATE MatRobGlava SET \"Stornirano\" = 'Da' WHERE \"Record\" = :r"), {{u("r"), otp}});
    // One day more takes in the levelling order of 8 March. The test makes no refresh after the
    // update, so the print itself has to pick up the reversal.
    w->findChild<ui::DatePicker*>(u("DateTimePicker6"))->setValue(day(3, 9));
    const QString again = printed(w, "BitBtn5");
    EXPECT_TRUE(again.contains(u("Otpremnica kupcu 1 (STORNIRANO!)"))) << again.toStdString();
    EXPECT_TRUE(again.contains(u("Stara cena"))) << again.toStdString();
}

TEST_F(GoodsDocuments, ADocumentPrintsByItsKindWithTotalsOfItsPrintedLines)
{
    auto* w = onWarehouse("Otpremnica1");
    ASSERT_NE(w, nullptr);
    // The current record of g->DD decides which document prints and, through its kind, which
    // layout is used.
    ASSERT_TRUE(g->DD->locate(u("Record"), kalk));
    auto* title = w->findChild<QLineEdit*>(u("Edit8"));
    EXPECT_EQ(title->text(), u("Kalkulacija ulaza")) << "the title follows the document";
    QString t = printed(w, "BitBtn8");
    EXPECT_TRUE(t.contains(u("Opis: | Prijem robe od dobavljača"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Razlika u ceni:")));
    // Purchase and selling price, quantity, both amounts and their difference, 125 - 100 = 25.
    EXPECT_TRUE(t.contains(u("Brašno | kom. | 10,00 | 12,50 | 10 | 100,00 | 125,00 | 25,00")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 180,02 | 225,00"))) << "the sum of the printed lines";
    // 225 - 180,02, the same as 25 + 19,98 over the two lines.
    EXPECT_TRUE(t.contains(u("Razlika: | 44,98")));
    EXPECT_TRUE(t.contains(u("Odgovorno lice")));

    ASSERT_TRUE(g->DD->locate(u("Record"), treb));
    t = printed(w, "BitBtn8");
    // The check covers the column and the closing line at once, since both captions begin with
    // this word.
    EXPECT_FALSE(t.contains(u("Razlika"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Opis:"))) << "no description, no caption";
    EXPECT_TRUE(t.contains(u("Primio")) && t.contains(u("Odgovorno lice")));

    // The delivery note: the customer's and the firm's blocks, the selling side only.
    ASSERT_TRUE(g->DD->locate(u("Record"), otp));
    t = printed(w, "BitBtn8");
    EXPECT_TRUE(t.contains(u("Broj: | 1"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Radna jedinica: | Magacin robe")));
    EXPECT_TRUE(t.contains(u("Brašno | kom. | 12,50 | 4 | 50,00")));
    EXPECT_TRUE(t.contains(u("Robu primio")) && t.contains(u("Robu izdao")));
}

TEST_F(GoodsDocuments, F10OfTheGoodsWindowPrintsItsCurrentDocument)
{
    ASSERT_TRUE(ui::findComponent<QAction>(&main(), u("N2Kalkulacijaulaza1")));
    ui::findComponent<QAction>(&main(), u("N2Kalkulacijaulaza1"))->trigger();
    ui::testing::processEvents();
    auto* goodsWindow = qobject_cast<TMatRobFaktF*>(main().ActiveChild());
    ASSERT_NE(goodsWindow, nullptr);
    commerce::GoodsKindSets& s = sets(GoodsKind::KalkulacijaUlaza);
    // The goods window works on the datasets of its kind, not on g->DD, so F10 has to carry the
    // document over to the report page; the test never places g->DD itself.
    ASSERT_TRUE(s.warehouses->locate(u("Sifra"), u("M1")));
    ASSERT_TRUE(s.headers->locate(u("Record"), kalk));
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // Sent straight to the window, so the test does not depend on which control has the focus.
    QApplication::sendEvent(goodsWindow, &f10);
    ui::testing::processEvents();
    // Asked for again because the active child has changed: the report window is now in front of
    // the goods window.
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Dokumenti robno-materijalnog knjigovodstva"));
    EXPECT_EQ(w->ActivePage(), u("8"));
    const QString t = printed(w, "BitBtn8");
    EXPECT_TRUE(t.contains(u("Kalkulacija ulaza")) && t.contains(u("Razlika u ceni:"))) << t.toStdString();
}

TEST_F(GoodsDocuments, TheTurnoverBookCountsEveryDocumentUpToTheDay)
{
    // The transfer to M2 lowers the debit side instead of raising the credit: 225 - 25 + 6 = 206,
    // where the levelling is 4 x (14 - 12,50) = 6. The credit is 50 + 20,01, the requisition's
    // 20,005 after rounding.
    const commerce_reports::TurnoverTotals all = commerce_reports::TurnoverBookTotals(godina(), u("M1"), day(3, 31));
    // in 225,00 - the order 25,00 + the levelling 6,00; out 50,00 + the requisition 20,01 (at its purchase price)
    EXPECT_EQ(all.debit, core::Currency::fromDouble(206));
    EXPECT_EQ(all.credit, core::Currency::fromDouble(70.01));
    auto* w = onWarehouse("Knjigaevidencijeprometa1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("KEP"));
    w->findChild<ui::DatePicker*>(u("DateTimePicker16"))->setValue(day(3, 31));
    const QString t = printed(w, "BitBtn16");
    EXPECT_TRUE(t.contains(u("za radnu jedinicu: | Magacin robe\nna dan: | 31.03.2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("1 | 01.03 | Kalkulacija ulaza 1 | 225,00")));
    EXPECT_TRUE(t.contains(u("2 | 05.03 | Otpremnica kupcu 1 |  | 50,00")));
    EXPECT_TRUE(t.contains(u("Medjumagacinski nalog 1 | -25,00")));
    EXPECT_TRUE(t.contains(u("Nalog za nivelaciju 1 | 6,00")));
    // The balance is debit less credit, 206 - 70,01 = 135,99.
    EXPECT_TRUE(t.contains(u("Ukupno: | 206,00 | 70,01\nSaldo: | 135,99"))) << t.toStdString();
    // Up to 5 March: the rows and the totals stop there.
    w->findChild<ui::DatePicker*>(u("DateTimePicker16"))->setValue(day(3, 5));
    // Here the chosen day itself counts, unlike the end day of the journal: the delivery note of 5
    // March is in, which gives 225 - 50 = 175.
    const QString five = printed(w, "BitBtn16");
    EXPECT_FALSE(five.contains(u("Trebovanje")));
    EXPECT_TRUE(five.contains(u("Ukupno: | 225,00 | 50,00\nSaldo: | 175,00"))) << five.toStdString();
}

TEST_F(GoodsDocuments, TheRetailPriceCalculationOfADocumentAddsUpItsPrintedLines)
{
    // 001 at 20 % without a price with VAT; 002 with one of its own.
    godina().exec(u("UPDATE MatRobStavke SET \"PDV_stopa\" = 20 WHERE \"RecGla\" = :r AND \"Sifra artikla\" = '001'"),
                  {{u("r"), kalk}});
    godina().exec(u("UPDATE MatRobStavke SET \"PDV_stopa\" = 10, \"Prodajna_cena_sa_PDV\" = 27.6 WHERE \"RecGla\" = :r "
                    "AND \"Sifra artikla\" = '002'"),
                  {{u("r"), kalk}});
    // Opened by a direct call, not from the menu; warehouse and document are still chosen through
    // the current records below.
    ledger::TIzvestaji1F* w = commerce_reports::OpenMarketCalculation(main());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Market"));
    ASSERT_TRUE(g->DM->locate(u("Sifra"), u("M1")));
    ASSERT_TRUE(g->DD->locate(u("Record"), kalk));
    auto* title = w->findChild<QLineEdit*>(u("Edit8"));
    // On this page the title is fixed, while on the plain document page the same field follows the
    // current document.
    EXPECT_EQ(title->text(), commerce_reports::kMarketTitle) << "not the document's kind";
    const QString t = printed(w, "BitBtn8");
    EXPECT_TRUE(t.contains(commerce_reports::kMarketTitle + u("\nDokument: | Kalkulacija ulaza 1\n"))) << t.toStdString();
    // After the quantity come the purchase price and amount 10 x 10 = 100, the difference 25, the
    // selling amount 125, the rate, VAT of 125 x 20 % = 25, the price with VAT 150 / 10 = 15 and
    // the total 150. With no stored price with VAT, it is worked out from the rate.
    EXPECT_TRUE(t.contains(u("Brašno | kom. | 10 | 10,00 | 100,00 | 25,00 | 125,00 | 20 % | 25,00 | 15,00 | 150,00\n")))
        << t.toStdString();
    // The stored price of 27,60 goes before the rate: 4 x 27,60 = 110,40, so the VAT is 110,40 -
    // 100 = 10,40, where 10 % of 100 would give 10,00.
    EXPECT_TRUE(t.contains(u("Sok | kom. | 4 | 20,01 | 80,02 | 19,98 | 100,00 | 10 % | 10,40 | 27,60 | 110,40\n")));
    // 100 + 80,02, then 25 + 19,98, then 25 + 10,40, then 150 + 110,40.
    EXPECT_TRUE(t.contains(u("Ukupno: | 180,02 | 44,98 | 35,40 | 260,40"))) << "the sums of the printed lines";
    EXPECT_TRUE(t.contains(u("Odgovorno lice")));
}

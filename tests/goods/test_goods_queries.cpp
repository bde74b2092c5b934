// The values the goods reports' queries compute.
#include <gtest/gtest.h>
#include "commerce/GoodsQueries.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

// Checks the sums of the goods reports' queries and views against one small stock history. SetUp
// enters it through documents, plus one levelling row by SQL, so the expected values can be worked
// out by hand. The queries have replaceable SQL lines: a test puts its condition on a numbered
// line, sets the parameters and then opens the query. The line numbers belong to each query's own
// text, so a query whose lines move needs its callers changed too.
class GoodsQueriesTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (HasFatalFailure())
            return;
        stores();
        // The queries object is a child of the goods data module, so q is borrowed and must not be
        // deleted here.
        q = g->findChild<TGoodsQueries*>();
        ASSERT_NE(q, nullptr);
        // M1: 10 of 001 in at 10.00, 4 out; then a levelling of the rest, +1.00 on 5 units.
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 10);
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 2));
        line(GoodsKind::OtpremnicaKupcu, u("001"), 4, 10);
        // RecRob 0 ties the levelling to no stored line. It is worth 5 x (11 - 10) = 5.00; it
        // covers 5 of the 6 pieces left, and a change on all of them would give 6.00.
        godina().exec(u("INSERT INTO NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", "
                        "\"Kolicina\", \"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\") "
                        "VALUES (0, 99, 'M1', '001', 5, 10, 11, NULL, '2024-03-03')"));
        // 002 in and out again in full.
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 4));
        line(GoodsKind::KalkulacijaUlaza, u("002"), 3, 7);
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
        line(GoodsKind::OtpremnicaKupcu, u("002"), 3, 7);
    }
    TGoodsQueries* q = nullptr;
};

TEST_F(GoodsQueriesTest, TheValueOfAWarehouseAndOfItsArticles)
{
    q->VredMag->setSqlLine(6, u("  AND g.\"Datum\" <= :do"));
    q->VredMag->setParam(u("do"), day(12, 31));
    q->VredMag->open();
    ASSERT_TRUE(q->VredMag->locate(u("sifra magacina"), u("M1")));
    // 10 x 10 in less 4 x 10 out gives 60, while 002 adds 21 and takes 21 away. The levelling's 5
    // goes to the selling value alone, hence 65 there.
    EXPECT_DOUBLE_EQ(q->VredMag->fieldByName(u("ukunab")).asFloat(), 60);
    EXPECT_DOUBLE_EQ(q->VredMag->fieldByName(u("ukuprod")).asFloat(), 65) << "the levelling raises the selling value";
    EXPECT_EQ(q->VredMag->fieldByName(u("KomNaz")).asString(), u("M1 Magacin M1"));
    // Up to the day of the issue the levelling is not yet counted.
    q->VredMag->close();
    // The new bound takes effect when the query runs again, hence the close and open around it. It
    // is inclusive: without the issue of 2 March itself the value would be 100, not 60.
    q->VredMag->setParam(u("do"), day(3, 2));
    q->VredMag->open();
    ASSERT_TRUE(q->VredMag->locate(u("sifra magacina"), u("M1")));
    EXPECT_DOUBLE_EQ(q->VredMag->fieldByName(u("ukuprod")).asFloat(), 60);

    q->VredMag1->setSqlLine(7, u("  AND g.\"Sifra magacina\" = :mag"));
    q->VredMag1->setSqlLine(9, u("  AND g.\"Datum\" <= :do"));
    q->VredMag1->setParam(u("mag"), u("M1"));
    q->VredMag1->setParam(u("do"), day(12, 31));
    q->VredMag1->open();
    ASSERT_TRUE(q->VredMag1->locate(u("sifra artikla"), u("001")));
    EXPECT_DOUBLE_EQ(q->VredMag1->fieldByName(u("ukukol")).asFloat(), 6);
    EXPECT_DOUBLE_EQ(q->VredMag1->fieldByName(u("Nabavna cena")).asFloat(), 10);
    // An average over the 6 pieces left, 10.8333..., which has no exact decimal form, so it is
    // compared with a tolerance.
    EXPECT_NEAR(q->VredMag1->fieldByName(u("Prodajna cena")).asFloat(), 65.0 / 6, 1e-4);
    EXPECT_EQ(q->VredMag1->fieldByName(u("KomNaz")).asString(), u("001 Brasno"));
    ASSERT_TRUE(q->VredMag1->locate(u("sifra artikla"), u("002")));
    EXPECT_DOUBLE_EQ(q->VredMag1->fieldByName(u("ukukol")).asFloat(), 0);
    EXPECT_DOUBLE_EQ(q->VredMag1->fieldByName(u("Nabavna cena")).asFloat(), 0) << "nets to 0: no division";

    q->qVredMag1->setSqlLine(6, u("  AND g.\"Sifra magacina\" = :mag"));
    q->qVredMag1->setParam(u("mag"), u("M1"));
    q->qVredMag1->open();
    ASSERT_TRUE(q->qVredMag1->locate(u("sifraArtikla"), u("001")));
    EXPECT_DOUBLE_EQ(q->qVredMag1->fieldByName(u("ukNab")).asFloat(), 60);
}

TEST_F(GoodsQueriesTest, AGoodsCardLineNamesItsDocumentAndTakesItsIssuePriceFromThisWarehouse)
{
    // In M2 the same article has another average.
    document(GoodsKind::KalkulacijaUlaza, u("M2"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 30);
    document(GoodsKind::MedjumagacinskiNalog, u("M1"), day(3, 6), u("M2"));
    line(GoodsKind::MedjumagacinskiNalog, u("001"), 1, 10);
    q->RobKar->setSqlLine(2, u("AND s.\"Sifra artikla\" = :art"));
    q->RobKar->setSqlLine(4, u("AND g.\"Sifra magacina\" = :mag"));
    q->RobKar->setParam(u("art"), u("001"));
    q->RobKar->setParam(u("mag"), u("M1"));
    q->RobKar->open();
    // The receipt, the issue and the order out of M1. The M2 receipt and the order's incoming half
    // belong to the other warehouse, and the levelling is no document line.
    ASSERT_EQ(q->RobKar->recordCount(), 3);
    q->RobKar->first();
    EXPECT_EQ(q->RobKar->fieldByName(u("KomNaz2")).asString(), u("Kalkulacija ulaza 1"));
    EXPECT_DOUBLE_EQ(q->RobKar->fieldByName(u("Ulaz")).asFloat(), 10);
    EXPECT_DOUBLE_EQ(q->RobKar->fieldByName(u("cena")).asFloat(), 10);
    q->RobKar->next();
    EXPECT_TRUE(q->RobKar->fieldByName(u("Ulaz")).isNull());
    EXPECT_DOUBLE_EQ(q->RobKar->fieldByName(u("Izlaz")).asFloat(), 4);
    EXPECT_DOUBLE_EQ(q->RobKar->fieldByName(u("cena")).asFloat(), 10) << "the card of M1, not of M2";
    EXPECT_DOUBLE_EQ(q->RobKar->fieldByName(u("Nabavnavrednost")).asFloat(), 40);
    q->RobKar->next();
    EXPECT_EQ(q->RobKar->fieldByName(u("KomNaz2")).asString(), u("Medjumagacinski nalog 1 (M2 Magacin M2)"));
}

TEST_F(GoodsQueriesTest, TheReportViewsShowValuesTurnoverAndTheReversedMark)
{
    ASSERT_TRUE(g->DM->locate(u("Sifra"), u("M1")));
    EXPECT_EQ(g->DM->fieldByName(u("KomNaz")).asString(), u("Magacin M1"));
    struct Case {
        const char* kind;
        // A null stands for a column that must itself be null. The receipt is worth 10 x 10 = 100
        // coming in, the dispatch 4 x 10 = 40 going out.
        QVariant in, out;
    } cases[] = {{"Kalkulacija ulaza", 100.0, QVariant()}, {"Otpremnica kupcu", QVariant(), 40.0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(g->DD->locate(u("Vrsta dokumenta;Broj"), QVariantList{QString::fromUtf8(c.kind), 1}));
        EXPECT_EQ(g->DD->fieldByName(u("novul")).value().isNull(), c.in.isNull()) << c.kind;
        EXPECT_EQ(g->DD->fieldByName(u("novil")).value().isNull(), c.out.isNull()) << c.kind;
        if (!c.in.isNull()) {
            EXPECT_DOUBLE_EQ(g->DD->fieldByName(u("novul")).asFloat(), c.in.toDouble());
        }
        if (!c.out.isNull()) {
            EXPECT_DOUBLE_EQ(g->DD->fieldByName(u("novil")).asFloat(), c.out.toDouble());
        }
        EXPECT_DOUBLE_EQ(g->DD->fieldByName(u("UkuRaz")).asFloat(), 0);
    }
    ASSERT_TRUE(g->DS->locate(u("Sifra artikla"), u("001")));
    // DS shows the lines of the document current in DD, which the loop left on the dispatch: 4 x
    // 10. With the cases in another order the receipt's 100 would stand here.
    EXPECT_DOUBLE_EQ(g->DS->fieldByName(u("IznosNab")).asFloat(), 40);
    ASSERT_TRUE(sets(GoodsKind::OtpremnicaKupcu).warehouses->locate(u("Sifra"), u("M1")));
    // SetUp ended on the dispatch of 002, so number 1 has to be made current before it can be
    // reversed.
    ASSERT_TRUE(sets(GoodsKind::OtpremnicaKupcu).headers->locate(u("Broj"), 1));
    ASSERT_TRUE(ReverseCurrent(*g, GoodsKind::OtpremnicaKupcu));
    g->DD->refresh();
    ASSERT_TRUE(g->DD->locate(u("Vrsta dokumenta;Broj"), QVariantList{u("Otpremnica kupcu"), 1}));
    EXPECT_EQ(g->DD->fieldByName(u("KomNaz")).asString(), u("Otpremnica kupcu 1 (STORNIRANO!)"));
}

// The review queries over a small year: the state by account, the asset
// card's running balances, a depreciation review and the inventory list on
// the day of a disposal.
#include <gtest/gtest.h>
#include "assets/InventoryWorkbook.h"
#include "platform/db/Dataset.h"
#include "tests/assets/AssetsTest.h"

// Books a small year through the program's own posting calls and then reads it back through the
// named review queries. The setup leaves two purchases of 1000 and 3000, a mid-year depreciation
// of 50 and 300, and a disposal of the second asset, in that order, since the later steps work on
// what the earlier ones booked. Each test opens a review with a date parameter, so the same
// bookings give different balances before and after the depreciation and the disposal.
class AssetReviews : public AssetsTest {
protected:
    // a and b bought on 1 January (in use since 2020), depreciated on 30 June, b disposed of on 30 September
    void SetUp() override
    {
        AssetsTest::SetUp();
        if (HasFatalFailure())
            return;
        stalni().exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun3\" = '019111' WHERE \"Sifrarnik\" = 'Tipovi OS'"));
        a = asset(QStringLiteral("Sto"));
        b = asset(QStringLiteral("Racunar"), QStringLiteral("G20"));
        const qint64 buy = header(QStringLiteral("007"), day(1, 1));
        // Both purchases go on one document, each as its own posting. The activation date lies
        // years back, so the depreciation below counts the full six months.
        for (const auto& [code, nab] : {std::pair{a, 1000.0}, {b, 3000.0}}) {
            assets::BookedLine l;
            l.code = code;
            l.change = {1, money(nab), {}};
            l.place = QStringLiteral("P1");
            l.activates = true;
            l.activationDate = QDate(2020, 1, 1);
            ASSERT_TRUE(osf->PostLines(assets::Book::FixedAssets, buy, {l}).ok());
        }
        dep = header(QStringLiteral("018"), day(6, 30));
        // Half a year at 10 % of 1000 gives 50, and at 20 % of 3000 gives 300.
        ASSERT_TRUE(osf->DepreciateAll(dep).ok());   // a 50, b 300
        // The document has to exist before its line, as line() is not told which one to use.
        // Without given values the line takes b out completely: its card ends at 0.
        header(QStringLiteral("012"), day(9, 30));
        ASSERT_TRUE(line(b));
    }
    db::Query& open(const char* name, const db::Params& params)
    {
        // Closing first lets a review be opened again with other parameters, as the tests do with
        // several dates.
        db::Query& q = *osf->Review(QString::fromLatin1(name));
        q.close();
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q;
    }
    QString a, b;
    qint64 dep = 0;
};

TEST_F(AssetReviews, StateByAccountAndTheCard)
{
    // On 1 July both assets are in use and depreciated: 1000 + 3000 = 4000 and 50 + 300 = 350, in
    // one row because they share an account.
    db::Query& g = open("PregledOSGlava", {{QStringLiteral("Datum"), day(7, 1)}});
    ASSERT_EQ(g.recordCount(), 1);
    EXPECT_EQ(g[QStringLiteral("Konto")].asString(), QStringLiteral("012111"));
    EXPECT_DOUBLE_EQ(g[QStringLiteral("SaldoNabVr")].asFloat(), 4000);
    EXPECT_DOUBLE_EQ(g[QStringLiteral("SaldoOtpVr")].asFloat(), 350);
    // after b's disposal only a is in use
    db::Query& late = open("PregledOSGlava", {{QStringLiteral("Datum"), day(12, 31)}});
    EXPECT_DOUBLE_EQ(late[QStringLiteral("SaldoNabVr")].asFloat(), 1000);

    // Three rows for b: purchase, depreciation, disposal. The last one brings both balances to 0;
    // the one before still shows the 300 written off.
    db::Query& card = open("KarticaOsnovnihSredstava", {{QStringLiteral("Sifra_OS"), b}, {QStringLiteral("Datum"), day(12, 31)}});
    ASSERT_EQ(card.recordCount(), 3);
    card.last();
    EXPECT_DOUBLE_EQ(card[QStringLiteral("SaldoNabVr")].asFloat(), 0);
    EXPECT_DOUBLE_EQ(card[QStringLiteral("SaldoOtpVr")].asFloat(), 0);
    card.prior();
    EXPECT_DOUBLE_EQ(card[QStringLiteral("SaldoOtpVr")].asFloat(), 300);
    EXPECT_TRUE(card[QStringLiteral("KomNaz Promena")].asString().startsWith(QStringLiteral("018 ")));
}

TEST_F(AssetReviews, ADepreciationReviewGivesTheBalanceBeforeAndTheDocument)
{
    // The review wants the booking number, while the setup kept the record number, so it is looked
    // up.
    const db::Params p{{QStringLiteral("Datum"), day(6, 30)},
                       {QStringLiteral("BrojKnj"), godina().scalar(QStringLiteral("SELECT \"BrojKnjizenja\" FROM OSGla WHERE "
                                                                                  "\"Record\" = :r"),
                                                                   {{QStringLiteral("r"), dep}})}};
    db::Query& g = open("AmortPoKontimaGlava", p);
    ASSERT_EQ(g.recordCount(), 1);
    // The balance before leaves out the document itself: 0 written off before, 350 by the
    // document, 350 after.
    EXPECT_DOUBLE_EQ(g[QStringLiteral("PreSaldoNabVr")].asFloat(), 4000);
    EXPECT_DOUBLE_EQ(g[QStringLiteral("PreSaldoOtpVr")].asFloat(), 0);
    EXPECT_DOUBLE_EQ(g[QStringLiteral("OtpVr")].asFloat(), 350);
    EXPECT_DOUBLE_EQ(g[QStringLiteral("SaldoOtpVr")].asFloat(), 350);
    db::Query& byAsset = open("PregledAmortizacije", p);
    ASSERT_EQ(byAsset.recordCount(), 2);
    EXPECT_EQ(byAsset[QStringLiteral("Naziv")].asString(), QStringLiteral("Sto"));
    db::Query& adj = open("AmortPoKontima", p);
    // This review shows the correction account, Racun3 from the setup, instead of the purchase
    // account.
    EXPECT_EQ(adj[QStringLiteral("Konto")].asString(), QStringLiteral("019111"));
    EXPECT_DOUBLE_EQ(adj[QStringLiteral("OtpVr")].asFloat(), 350);
}

TEST_F(AssetReviews, TheInventoryListOnTheDayOfADisposal)
{
    // The day of the disposal already counts as disposed: two assets on 29 September, one on the
    // 30th.
    EXPECT_EQ(open("PopisnaLis", {{QStringLiteral("Datum"), day(9, 29)}}).recordCount(), 2);
    EXPECT_EQ(open("PopisnaLis", {{QStringLiteral("Datum"), day(9, 30)}}).recordCount(), 1);
    db::Query& l = open("PopisnaLis", {{QStringLiteral("Datum"), day(12, 31)}});
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(l[QStringLiteral("Naziv_osnovnog_sredstva")].asString(), QStringLiteral("Sto"));
    // an asset with no state row has empty state columns in the workbook's query
    const QString c = asset(QStringLiteral("Polica"));
    header(QStringLiteral("011"), day(10, 1));
    ASSERT_TRUE(line(c, V().nab(10)));
    // Only the state row goes; the purchase line stays. The scratch data is refreshed afterwards
    // so that the workbook's query works on the changed state.
    godina().exec(QStringLiteral("DELETE FROM OSStanje WHERE \"Sifra_osnovnog_sredstva\" = :s"), {{QStringLiteral("s"), c}});
    assets::RefreshInventoryScratch(godina(), firma().folder());
    db::Query& x = open("PopisOSExcel", {{QStringLiteral("datum"), day(12, 31)}});
    ASSERT_TRUE(x.locate(QStringLiteral("sifraOS"), c));
    // The quantity comes out null, not 0, while the purchase value of 10 is still found without a
    // state row.
    EXPECT_TRUE(x[QStringLiteral("kolicina")].isNull());
    EXPECT_DOUBLE_EQ(x[QStringLiteral("nabavna_vrednost")].asFloat(), 10);
}

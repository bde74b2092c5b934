// The goods' rules on the code lists their documents name, and the price list's fields.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

class GoodsArticlesTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The warehouses and articles come first because 301 is added to them. The units of
        // measure follow by plain SQL, which is why the datasets are refreshed once more at the
        // end.
        stores();
        podaci().Stalni->exec(u("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Srk naziv\") VALUES "
                                "('Jedinice mera', 'kom', 'komad', 'kom.'), ('Jedinice mera', 'kg', 'kilogram', NULL), "
                                "('Jedinice mera', 'h', 'sat', 'h')"));
        article(u("301"), u("Prevoz"), u("usluga"));
        // article() always writes 'kom', so the unit is changed here. That leaves 'h' named by the
        // service 301 alone and 'kg' by nothing.
        firma().exec(u("UPDATE MatRob SET \"Sifra jed mere\" = 'h' WHERE \"Sifra\" = '301'"));
        refreshAll();
    }
    // The name must be that of a registered dataset, since the pointer is dereferenced unchecked.
    db::Dataset& ds(const char* n) { return *podaci().DataSet(QString::fromLatin1(n)); }
};

TEST_F(GoodsArticlesTest, ACodeStillNamedIsNotDeleted)
{
    // This document and its line are what tie down M1 and 001; S1 and 101 appear in no document
    // and can go.
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 1, 1);
    // Inserted by SQL without an invoice header, since the reference to 002 is all this case
    // needs.
    godina().exec(u("INSERT INTO RacStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\") "
                    "VALUES (1, '002', 1, 1)"));
    struct Case {
        const char* dataset;
        const char* code;
        int message;   // 0: deleted
    } cases[] = {
        {"MatRob", "001", 2028},   // on a goods line
        {"MatRob", "002", 2057},   // on an invoice line only
        {"JedMere", "h", 2023},    // used by a service only
        {"JedMere", "kg", 0},
        {"RadJed", "M1", 2031},
        {"RadJed", "S1", 0},
        {"MatRob", "101", 0},
    };
    for (const Case& c : cases) {
        db::Dataset& d = ds(c.dataset);
        ASSERT_TRUE(d.locate(u("Sifra"), QString::fromLatin1(c.code))) << c.dataset << " " << c.code;
        // Emptied for each case, so that last() below can only be a message raised by this
        // deletion.
        ask().clear();
        if (c.message) {
            // The answer is queued beforehand, because the message is shown while deleteRecord()
            // is still running.
            ask().button(1);
            EXPECT_THROW(d.deleteRecord(), db::Abort) << c.code;
            EXPECT_EQ(ask().asked().last().title, u("Greska (kod: %1)").arg(c.message)) << c.code;
            EXPECT_TRUE(d.locate(u("Sifra"), QString::fromLatin1(c.code)));
        } else {
            d.deleteRecord();
            EXPECT_FALSE(d.locate(u("Sifra"), QString::fromLatin1(c.code))) << c.code;
        }
    }
}

TEST_F(GoodsArticlesTest, AnArticleNamedElsewhereMeanwhileStays)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    db::Dataset& articles = ds("MatRob");
    ASSERT_TRUE(articles.locate(u("Sifra"), u("002")));
    db::testing::OtherWorkstation other(godina());
    // The callback runs at the firm database's next write, which is the deletion itself. The
    // reference to 002 therefore appears after any check made earlier, and only a check made
    // together with the write can notice it.
    other.atNextWriteOf(firma(), [](db::Database& year) {
        year.exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                    "\"Prodajna cena\") VALUES (1, '002', 1, 1, 1)"));
    });
    // Refused, not Abort as in the table of cases above: the late conflict is reported by another
    // exception type.
    EXPECT_THROW(articles.deleteRecord(), db::Refused);
    // Counted in the database, so the result does not depend on what the dataset still shows.
    EXPECT_EQ(count(firma(), u("SELECT count(*) FROM MatRob WHERE \"Sifra\" = '002'")), 1);
}

TEST_F(GoodsArticlesTest, NamesAndReferencesOfTheLists)
{
    db::Dataset& articles = ds("MatRob");
    ASSERT_TRUE(articles.locate(u("Sifra"), u("001")));
    EXPECT_EQ(articles[u("KomNaz")].asString(), u("001 Brasno"));
    EXPECT_EQ(articles[u("Skr naz jed mere")].asString(), u("kom."));
    articles.edit();
    // The lookup is checked as soon as the value is set, without waiting for post(). The cancel()
    // below then drops both trial changes.
    articles[u("Sifra jed mere")].setValue(u("xx"));
    EXPECT_TRUE(articles[u("Sifra jed mere")].isNull()) << "a unit that names nothing is cleared";
    articles[u("Sifra uvozinka")].setValue(u("nema"));
    EXPECT_TRUE(articles[u("Sifra uvozinka")].isNull());
    articles.cancel();
    db::Dataset& units = ds("JedMere");
    ASSERT_TRUE(units.locate(u("Sifra"), u("kom")));
    // The short name is added in brackets only where there is one: 'kom' has "kom.", while 'kg'
    // was inserted with NULL and shows just code and name.
    EXPECT_EQ(units[u("KomNaz")].asString(), u("kom komad (kom.)"));
    ASSERT_TRUE(units.locate(u("Sifra"), u("kg")));
    EXPECT_EQ(units[u("KomNaz")].asString(), u("kg kilogram"));
}

TEST_F(GoodsArticlesTest, ANewWarehouseIsOfferedAtOnceInEveryGoodsWindow)
{
    db::Dataset& units = ds("RadJed");
    units.append();
    units[u("Naziv")].setValue(u("Novi magacin"));
    units.post();
    // The test gives no code, so it is read after post(), when the dataset has assigned one.
    const QString code = units[u("Sifra")].asString();
    // refreshAll() is deliberately not called: each kind has a warehouse dataset of its own, and
    // posting alone must bring the new unit into them.
    for (GoodsKind k : {GoodsKind::OtpremnicaKupcu, GoodsKind::MedjumagacinskiNalog, GoodsKind::PocetnoStanje})
        EXPECT_TRUE(sets(k).warehouses->locate(u("Sifra"), code)) << KindInfo(k).text.toStdString();
    EXPECT_TRUE(g->DM->locate(u("Sifra"), code));
}

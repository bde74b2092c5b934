// The goods opening balance from the previous year's cards and the price reset.
#include <QDir>
#include "commerce/StockMaintenance.h"
#include "platform/core/Paths.h"
#include "platform/db/testing/Workstations.h"
#include "tests/goods/PriceListTest.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

// Sets up a previous year on disk beside the current one and runs the opening from its menu item.
// The year from the base fixture already has one card, 120 in M01 with 10 at 80, and the expected
// figures build on it.
class GoodsOpeningTest : public PriceListTest {
protected:
    // The previous year's folder (with the suffix) and its cards.
    std::unique_ptr<db::Database> previousYear(const QString& suffix = {})
    {
        const QString folder = core::joinPath(root(), core::firmFolderName(1), core::yearFolderName(kYear - 1, suffix));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(QDir().mkpath(folder));
        auto prev = std::make_unique<db::Database>(u("Prethodna"), db::DatabaseKind::Godina);
        prev->setFolder(folder);
        prev->open(db::OpenMode::Create);
        return prev;
    }
    // Writes one price into all four price columns. It hides the base fixture's card(), which is
    // why the price reset test calls that one by its qualified name.
    static void card(db::Database& prev, const char* m, const char* a, double qty, double avg)
    {
        prev.exec(u("insert into MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                    "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Planirana prodajna cena\", "
                    "\"Stvarna prodajna cena\") values (:m, :a, :q, :p, :p, :p, :p)"),
                  {{u("m"), u(m)}, {u("a"), u(a)}, {u("q"), qty}, {u("p"), avg}});
    }
    // Queues the answers before the command runs. Yes leads to a second message that needs an Ok,
    // whether it reports success or a refusal, while No ends after the question.
    void open(int yes = ui::Yes)
    {
        ask().button(yes);
        if (yes == ui::Yes)
            ask().button(ui::Ok);
        ASSERT_TRUE(run("Otvaranjepocetnogstanjazarobnomaterijalno1"));
    }
};

TEST_F(GoodsOpeningTest, EachWarehouseWithStockGetsADocumentItsLinesAndCards)
{
    {
        auto prev = previousYear();
        // M02 is inserted before M01 on purpose: the documents are expected in that order and not
        // sorted by code.
        card(*prev, "M02", "130", 40, 12.5);
        card(*prev, "M01", "121", 3, 55);
        card(*prev, "M01", "120", 7, 81.25);
        card(*prev, "R01", "120", 0, 90);     // nothing left: no document for R01
        card(*prev, "M01", "1200", 0, 10);    // not carried
    }
    open();
    EXPECT_EQ(ask().asked().at(1).text, u("Pocetno stanje uspesno otvoreno"));
    const QList<db::Row> headers = godina().select(
        u("select \"Sifra magacina\", \"Broj kjnizenja\", \"BrKnjiS\", \"Broj\", \"Datum\", \"Opis\", \"Vrsta promene\", "
          "\"Stornirano\", \"Auto\" from MatRobGlava order by \"Record\""));
    ASSERT_EQ(headers.size(), 2);
    // The booking number runs on across warehouses, 1 and then 2, while the document number is 1
    // in both.
    EXPECT_EQ(headers[0], (db::Row{u("M02"), 1, 1, 1, u("2024-01-01"), u("Pocetno stanje"), u("Ulaz"), u("Ne"), 0}));
    EXPECT_EQ(headers[1], (db::Row{u("M01"), 2, 2, 1, u("2024-01-01"), u("Pocetno stanje"), u("Ulaz"), u("Ne"), 0}));
    EXPECT_EQ(count(u("MatRobStavke")), 3);
    EXPECT_EQ(count(u("MatRobStavke"), u("\"Sifra artikla\" = '120' and \"Kolicina\" = 7 and \"Nabavna cena\" = 81.25 "
                                         "and \"Prodajna cena\" = 81.25")), 1);
    // The card of 120 in M01 existed (10 at 80): the quantity adds, the prices are last year's.
    EXPECT_EQ(godina().select(u("select \"Kolicina\", \"Prosecna nabavna cena\", \"Planirana prodajna cena\", "
                                "\"Stvarna prodajna cena\" from MatRobStanje where \"Sifra magacina\" = 'M01' and "
                                "\"Sifra artikla\" = '120'")),
              (QList<db::Row>{{17.0, 81.25, 81.25, 81.25}}));
    // There was no card for 130 in M02, so this one is created, with the quantity warning off and
    // a minimum of 0.
    EXPECT_EQ(godina().select(u("select \"Kolicina\", \"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\" from "
                                "MatRobStanje where \"Sifra magacina\" = 'M02' and \"Sifra artikla\" = '130'")),
              (QList<db::Row>{{40.0, u("Ne"), 0.0}}));

    // A second run finds it opened.
    ask().clear();
    open();
    EXPECT_EQ(ask().asked().at(1).text, u("Pocetno stanje za ovu godinu je vec otvoreno"));
    EXPECT_EQ(count(u("MatRobGlava")), 2);
}

TEST_F(GoodsOpeningTest, TheClosedYearsFolderComesFirstAndNoFolderWritesNothing)
{
    open(ui::No);   // asks first; No does nothing
    EXPECT_EQ(count(u("MatRobGlava")), 0);
    ask().clear();
    ask().button(ui::Yes).button(ui::Ok);
    ASSERT_TRUE(run("Otvaranjepocetnogstanjazarobnomaterijalno1"));   // no previous year: an error, nothing written
    EXPECT_TRUE(ask().asked().at(1).text.startsWith(u("Nema podataka prethodne godine"))) << ask().asked().at(1).text.toStdString();
    EXPECT_EQ(count(u("MatRobGlava")), 0);
    card(*previousYear(), "M01", "120", 5, 1);
    // Both folders of the previous year now exist with different articles, so the article that
    // arrives tells which folder was read: 121 from the one with the suffix.
    card(*previousYear(u("NK")), "M01", "121", 2, 3);
    ask().clear();
    open();
    EXPECT_EQ(count(u("MatRobStavke"), u("\"Sifra artikla\" = '121'")), 1);
    EXPECT_EQ(count(u("MatRobStavke"), u("\"Sifra artikla\" = '120'")), 0);
}

// No opening exists when the question is answered. It appears just before this workstation's first
// write, so the check has to hold at the write as well.
TEST_F(GoodsOpeningTest, AnOpeningMadeElsewhereMeanwhileStopsThisOne)
{
    card(*previousYear(), "M01", "120", 5, 1);
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(godina(), [](db::Database& there) {
        // The other opening is for R01, a warehouse this run has no card for. One opening document
        // in the year is enough to stop the whole run.
        there.exec(u("insert into MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"Datum\", "
                     "\"Sifra magacina\") values ('Pocetno stanje', 1, 1, '2024-01-01', 'R01')"));
    });
    open();
    EXPECT_EQ(ask().asked().at(1).text, u("Pocetno stanje za ovu godinu je vec otvoreno"));
    // The one header is the other workstation's, and no line of this run was kept.
    EXPECT_EQ(count(u("MatRobGlava")), 1);
    EXPECT_EQ(count(u("MatRobStavke")), 0);
}

TEST_F(GoodsOpeningTest, PriceResetSetsEveryPriceToTheRoundedAverage)
{
    PriceListTest::card(u("M02"), u("130"), 3, 12.345, 20);
    // Puts a value ending in exactly half a cent on the card, so that the result shows how a tie
    // is rounded.
    godina().exec(u("update MatRobStanje set \"Prosecna nabavna cena\" = 12.345 where \"Sifra artikla\" = '130'"));
    ask().button(ui::Yes).button(ui::Ok);
    main->RunShortcut(u("FunkcOv"));
    EXPECT_EQ(ask().asked().at(1).text, u("Operacija uspesno okoncana"));
    // 12.345 becomes 12.34, as a half goes to the even cent, where rounding up would give 12.35.
    // The average itself is rounded too, and the selling price of 20 given to the card is gone.
    EXPECT_EQ(godina().select(u("select \"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                                "\"Planirana prodajna cena\" from MatRobStanje order by \"Record\"")),
              (QList<db::Row>{{80.0, 80.0, 80.0, 80.0}, {12.34, 12.34, 12.34, 12.34}}));
}

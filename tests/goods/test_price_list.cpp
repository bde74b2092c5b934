// The price list and the article picker.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include "commerce/PriceList.h"
#include "commerce/windows/CeneF.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/db/Field.h"
#include "tests/goods/PriceListTest.h"

using commerce::PriceFiguresOf;
using core::Currency;

namespace {
// Checks the price arithmetic and the price list window, which serves both as an ordinary MDI
// child and as a modal article picker. The first two tests call plain functions with literal
// figures. The others open TCeneF from the menu or through PickArticle, then compare the grid, the
// calculated fields, the stored cards or the returned pick. The window works on the data module's
// current warehouse and article rows, so tests locate those before they press a button that
// depends on them.
QString u(const char* t) { return QString::fromUtf8(t); }
// Gives the article codes in grid order. The first column's text is cut at its first space, so
// whatever follows the code there is ignored.
QStringList codes(TCeneF* w)
{
    QStringList c;
    for (const QStringList& row : ui::testing::gridRows(w, u("DBGrid1")))
        c << row.value(0).section(QLatin1Char(' '), 0, 0);
    return c;
}
} // namespace

TEST(PriceFigures, TaxIsTheRoundedRateOfThePlannedPriceAndNeverNegative)
{
    // The tax is planned times rate over 100, the margin is planned less average, and withVat is
    // planned plus tax. For the first case 123.45 at 18 gives 22.221, stored as 22.22, a margin of
    // 23.45 and a total of 145.67. The margin may go negative, as 50 - 60 = -10 shows; the tax may
    // not.
    struct Case {
        double planned, rate, average, tax, margin, withVat;
    } cases[] = {
        {123.45, 18, 100, 22.22, 23.45, 145.67},   // 2222.1 hundredths
        {0.25, 10, 0, 0.02, 0.25, 0.27},           // 2.5 -> 2 (ties to even)
        {0.35, 10, 0, 0.04, 0.35, 0.39},           // 3.5 -> 4
        {-10, 20, 0, 0, -10, -10},                 // a negative tax is 0
        {50, 0, 60, 0, -10, 50},
    };
    for (const Case& c : cases) {
        // Both sides are turned into Currency, so the comparison is not upset by binary fractions
        // such as 0.35.
        const auto f = PriceFiguresOf(Currency::fromDouble(c.planned), c.rate, Currency::fromDouble(c.average));
        EXPECT_EQ(f.tax, Currency::fromDouble(c.tax)) << c.planned << " at " << c.rate;
        EXPECT_EQ(f.margin, Currency::fromDouble(c.margin)) << c.planned;
        EXPECT_EQ(f.withVat, Currency::fromDouble(c.withVat)) << c.planned;
    }
}

TEST(PriceFigures, ModesHandBackTheirPrice)
{
    using commerce::PickedPrice;
    EXPECT_EQ(commerce::PriceOfMode(u("art u matrob")), PickedPrice::AveragePurchase);
    EXPECT_EQ(commerce::PriceOfMode(u("art u radnal")), PickedPrice::AveragePurchase);
    EXPECT_EQ(commerce::PriceOfMode(u("art u racun")), PickedPrice::AveragePurchase);
    EXPECT_EQ(commerce::PriceOfMode(u("art u fakt")), PickedPrice::PlannedSelling);
    // An empty mode, as when the list is not opened as a picker, selects no price.
    EXPECT_EQ(commerce::PriceOfMode(QString()), PickedPrice::None);
}

TEST_F(PriceListTest, MenuAndF3OpenOneListOfTheKindClassAndPrefix)
{
    ASSERT_TRUE(run("Cenovnikartikalaiusluga1"));
    auto* w = qobject_cast<TCeneF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Cenovnik artikala i usluga"));
    main->RunShortcut(u("Cenovnik"));
    EXPECT_EQ(main->ActiveChild(), w);   // the same window comes to the front

    // Finished products of every class; only classes with such articles are offered.
    EXPECT_EQ(codes(w), (QStringList{u("120"), u("121"), u("1200")}));
    QStringList classes;
    for (int i = 0; i < w->ComboBox3->count(); ++i)
        classes << w->ComboBox3->itemText(i);
    // The entry for all classes comes first, then the classes found among the listed articles.
    EXPECT_EQ(classes, (QStringList{u("sve klase"), u("Hrana")}));

    struct Search {
        const char* field;
        const char* text;
        QStringList found;
    } searches[] = {
        {"Sifra", "12", {u("120"), u("121"), u("1200")}},
        {"Sifra", "120", {u("120"), u("1200")}},
        {"Naziv", "mle", {u("121")}},                 // letter case aside
        {"Kataloski broj", "kat-55", {u("120")}},
        {"EAN13 kod", "86", {u("120")}},
        {"Sifra", "13", {}},                          // a material is not a finished product
        {"Naziv", "x' or '1'='1", {}},                // a quote is a character
        {"Sifra", "*", {}},                           // and so is a star
    };
    for (const Search& s : searches) {
        // The field is chosen before the text, so the list is read with both in place. No search
        // button is pressed: setting the text is enough to filter.
        w->ComboBox1->setCurrentText(u(s.field));
        w->Edit1->setText(u(s.text));
        EXPECT_EQ(codes(w), s.found) << s.field << " " << s.text;
    }
    // The last search text, a star, matches nothing and would keep the kind lists below empty.
    w->Edit1->clear();
    // The kind list: materials, then services.
    w->ComboBox2->addItem(u("repro-materijal"));
    // A combo box that is not editable accepts just the texts it contains, hence the item added
    // above. The handler is then called directly instead of relying on a signal from the
    // selection.
    w->ComboBox2->setCurrentText(u("repro-materijal"));
    w->ComboBox2Change();
    EXPECT_EQ(codes(w), QStringList{u("130")});
    EXPECT_FALSE(w->BitBtn1->isEnabled());   // materials get no planned price
    w->ComboBox2->setCurrentText(u("usluga"));
    w->ComboBox2Change();
    EXPECT_EQ(codes(w), QStringList{u("200")});
    EXPECT_TRUE(w->BitBtn1->isEnabled());
}

TEST_F(PriceListTest, TheListShowsTheWarehousesCardAndItsTaxAndEditsThePlannedPrice)
{
    ASSERT_TRUE(run("Cenovnikartikalaiusluga1"));
    auto* w = qobject_cast<TCeneF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    commerce::TCeneDM* d = commerce::CeneDM();
    // The warehouse comes first because quantity and prices in the article rows belong to its
    // card.
    ASSERT_TRUE(d->CenS->locate(u("Sifra"), u("M01")));
    ASSERT_TRUE(d->CenMatRobusl->locate(u("Sifra"), u("120")));
    EXPECT_EQ(d->CenMatRobusl->fieldByName(u("Kolicina")).asFloat(), 10);
    // The planned price of 123.45 at 20 percent gives 24.69 tax, and together they make the 148.14
    // checked below.
    EXPECT_EQ(d->CenMatRobusl->fieldByName(u("Porez")).asCurrency(), Currency::fromDouble(24.69));
    EXPECT_EQ(d->CenMatRobusl->fieldByName(u("Prodajana cena sa PDV")).asCurrency(), Currency::fromDouble(148.14));
    w->grab().save(u("/tmp/goodswin-cenovnik.png"));

    // A planned price for an article without a card in the warehouse writes one.
    ASSERT_TRUE(d->CenMatRobusl->locate(u("Sifra"), u("121")));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));   // Izmeni
    ASSERT_TRUE(d->CenD->isEditing());
    // The warehouse grid is locked during the edit, so the price cannot end up on another
    // warehouse's card.
    EXPECT_FALSE(w->DBGrid2->isEnabled());
    // Closes the MDI frame around the form, as a user would. The events are processed before
    // checking that the window is still there.
    static_cast<QMdiSubWindow*>(w->parentWidget())->close();   // refused while editing
    ui::testing::processEvents();
    ASSERT_EQ(main->ActiveChild(), w);
    // The refused close points to the way out by turning the caption of the accept button red; the
    // edit stays open.
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn2));
    ASSERT_TRUE(d->CenD->isEditing());
    // Typed with a decimal comma; the stored value read back below is 99.5.
    ASSERT_TRUE(ui::testing::type(w, u("DBEdit6"), u("99,50")));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn2")));   // Prihvati
    EXPECT_FALSE(d->CenD->isEditing());
    // Read from the table and not from the dataset, to prove that the card was really written.
    EXPECT_EQ(one(u("select \"Planirana prodajna cena\" from MatRobStanje where \"Sifra magacina\" = 'M01' and "
                    "\"Sifra artikla\" = '121'")).toDouble(),
              99.5);
    EXPECT_EQ(one(u("select \"Upozorenje na kolicinu\" from MatRobStanje where \"Sifra artikla\" = '121'")).toString(),
              u("Ne"));
    ASSERT_TRUE(d->CenMatRobusl->locate(u("Sifra"), u("121")));
    EXPECT_EQ(d->CenMatRobusl->fieldByName(u("Planirana prodajna cena")).asCurrency(), Currency::fromDouble(99.5));
}

TEST_F(PriceListTest, ThePickerHandsBackTheCodeAndTheModesPriceOfItsWarehouse)
{
    struct Case {
        const char* mode;
        const char* warehouse;
        const char* article;
        double price;
    } cases[] = {
        {"art u matrob", "M01", "120", 80},        // average purchase price
        {"art u fakt", "M01", "120", 123.45},      // planned selling price
        {"art u matrob", "M01", "121", 0},         // no card in the warehouse
        {"art u matrob", "R01", "120", 0},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a pick from the previous case cannot pass for this one.
        std::optional<commerce::ArticlePick> picked;
        // PickArticle blocks until its window closes, so the second lambda has to choose the
        // article and press the button meanwhile.
        ASSERT_TRUE(ui::testing::runModal(
            [&] {
                picked = commerce::PickArticle({u("Popis repro-materijala, gotovih proizvoda i usluga"), u(c.mode),
                                                {u("gotovih proizvod")}, 0, u(c.warehouse)});
            },
            [&](QWidget* m) {
                auto* w = qobject_cast<TCeneF*>(m);
                ASSERT_NE(w, nullptr);
                EXPECT_FALSE(w->DBGrid2->isEnabled());   // the warehouse is the document's
                EXPECT_TRUE(w->BitBtn8->isVisible());
                // The result of locate is not checked here; a miss would show up as a wrong code
                // after the transfer.
                commerce::CeneDM()->CenMatRobusl->locate(u("Sifra"), u(c.article));
                w->BitBtn8->click();                      // Prenos
            }));
        // Must hold before picked is dereferenced. An article without a card still yields a pick,
        // with price 0, and not an empty result.
        ASSERT_TRUE(picked.has_value()) << c.mode;
        EXPECT_EQ(picked->code, u(c.article));
        EXPECT_EQ(picked->price, Currency::fromDouble(c.price)) << c.mode << " " << c.warehouse;
    }
    // "Povratak" hands back nothing.
    std::optional<commerce::ArticlePick> none = commerce::ArticlePick{};
    // The variable starts out holding a pick, so it can end up empty only if PickArticle returned
    // nothing.
    ASSERT_TRUE(ui::testing::runModal(
        [&] { none = commerce::PickArticle({u("Popis"), u("art u matrob"), {u("gotovih proizvod")}, 0, {}}); },
        [&](QWidget* m) { qobject_cast<TCeneF*>(m)->BitBtn6->click(); }));
    EXPECT_FALSE(none.has_value());
}

// The rules of the goods document kinds on a small fixture.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

class GoodsKindsTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (HasFatalFailure())
            return;
        stores();
    }
    // 20 units of 001 and of 101 received in every store, dated 1 January.
    void receiveEverywhere()
    {
        for (const char* m : {"M1", "M2", "R1", "S1"}) {
            document(GoodsKind::PocetnoStanje, QString::fromLatin1(m), day(1, 1));
            line(GoodsKind::PocetnoStanje, u("001"), 20, 10);
            line(GoodsKind::PocetnoStanje, u("101"), 20, 5);
        }
    }
    QVariant stored(qint64 header, const char* column)
    {
        // A column name cannot be a bound parameter, so it is put into the text, while the record
        // number is bound.
        return godina().scalar(u("SELECT \"%1\" FROM MatRobGlava WHERE \"Record\" = :r").arg(QString::fromUtf8(column)),
                               {{u("r"), header}});
    }
};

TEST_F(GoodsKindsTest, EveryKindBooksADocumentEndToEnd)
{
    // Six of the kinds below issue goods, so the stores need stock before the first case runs.
    receiveEverywhere();
    struct Case {
        GoodsKind kind;
        const char* store;
        const char* partner;
        double change;   // of 001 in the store, for a line of 3
        // The kind of linked document expected on a new header; the test does not set it, so this
        // is the default of each kind.
        const char* link;
    } cases[] = {
        {GoodsKind::Trebovanje, "M1", "", -3, "bez PDV"},
        {GoodsKind::PocetnoStanje, "M1", "", 3, ""},
        {GoodsKind::KalkulacijaUlaza, "M1", "", 3, "rucno unosenje"},
        {GoodsKind::InventurniVisak, "M1", "", 3, ""},
        {GoodsKind::PovratnicaKupca, "M1", "", 3, ""},
        {GoodsKind::InternaPrijemnica, "M1", "", 3, "radni nalog"},
        {GoodsKind::OtpremnicaKupcu, "M1", "", -3, "rucno unosenje"},
        {GoodsKind::InventurniManjak, "M1", "", -3, ""},
        {GoodsKind::PovratnicaDobavljacu, "M1", "", -3, ""},
        {GoodsKind::InternaOtpremnica, "M1", "", -3, "radni nalog"},
        {GoodsKind::MedjumagacinskiNalog, "M1", "M2", -3, ""},
    };
    // Four opening documents have been booked by now, so this starts at 4 and the first case
    // expects 5.
    qint64 booking = count(godina(), u("SELECT max(\"Broj kjnizenja\") FROM MatRobGlava"));
    for (const Case& c : cases) {
        const GoodsKindInfo& k = KindInfo(c.kind);
        const QString store = QString::fromLatin1(c.store);
        // Taken anew for each case, since all of them work on the same card: M1 goes from 20 to 17
        // with the first, back to 20 with the second, and ends at 17.
        const double before = stockOf(store, u("001"));
        const qint64 doc = document(c.kind, store, day(2, 1), QString::fromLatin1(c.partner));
        EXPECT_EQ(stored(doc, "Vrsta dokumenta").toString(), k.text);
        EXPECT_EQ(stored(doc, "Vrsta promene").toString(), k.direction) << k.text.toStdString();
        EXPECT_EQ(stored(doc, "Stornirano").toString(), u("Ne"));
        EXPECT_EQ(stored(doc, "Vrsta veznog dokumenta").toString(), QString::fromLatin1(c.link)) << k.text.toStdString();
        // The increment happens inside this check, so the line below compares with the number
        // already raised. Moving or repeating it would shift all later cases.
        EXPECT_EQ(stored(doc, "Broj kjnizenja").toLongLong(), ++booking) << k.text.toStdString();
        EXPECT_EQ(stored(doc, "BrKnjiS").toLongLong(), booking);
        // receiveEverywhere() already used number 1 for opening stock in M1, so the next document
        // of that kind is 2. The other kinds start there at 1.
        const qint64 firstOfKind = c.kind == GoodsKind::PocetnoStanje ? 2 : 1;
        EXPECT_EQ(stored(doc, "Broj").toLongLong(), firstOfKind) << k.text.toStdString();
        // Stock moves when the line is posted, so the change is checked after this and not after
        // the header.
        line(c.kind, u("001"), 3, 10);
        EXPECT_DOUBLE_EQ(stockOf(store, u("001")), before + c.change) << k.text.toStdString();
        // A transfer order books two documents. It stands last in the table, so the correction
        // matters only to cases added after it.
        if (c.kind == GoodsKind::MedjumagacinskiNalog)
            ++booking;   // the incoming half took the next one
    }
    // M2 started with 20 and gained the 3 that left M1, though no document was keyed in M2 itself.
    EXPECT_DOUBLE_EQ(stockOf(u("M2"), u("001")), 23) << "the order's incoming half received them";
    // The reversal: of the last receipt calculation.
    ASSERT_TRUE(sets(GoodsKind::KalkulacijaUlaza).warehouses->locate(u("Sifra"), u("M1")));
    const double before = stockOf(u("M1"), u("001"));
    // Works on the current header of the kind, which is why the warehouse is located first. That
    // receipt brought 3, so M1 falls from 17 to 14.
    ASSERT_TRUE(ReverseCurrent(*g, GoodsKind::KalkulacijaUlaza));
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), before - 3);
}

TEST_F(GoodsKindsTest, DocumentsAreNumberedPerKindAndWarehouseAndBookedOverTheYear)
{
    // The order of these four matters: number 1 is given in M1, again in M2, then 2 in M1, and 1
    // once more for the other kind. The booking number ignores kind and warehouse and has reached
    // 4.
    const qint64 a = document(GoodsKind::KalkulacijaUlaza, u("M1"));
    const qint64 b = document(GoodsKind::KalkulacijaUlaza, u("M2"));
    const qint64 c = document(GoodsKind::KalkulacijaUlaza, u("M1"));
    const qint64 d = document(GoodsKind::InventurniVisak, u("M1"));
    EXPECT_EQ(stored(a, "Broj").toInt(), 1);
    EXPECT_EQ(stored(b, "Broj").toInt(), 1);
    EXPECT_EQ(stored(c, "Broj").toInt(), 2);
    EXPECT_EQ(stored(d, "Broj").toInt(), 1);
    EXPECT_EQ(stored(d, "Broj kjnizenja").toInt(), 4);
    // No date was passed to document(), so the header keeps its default, today.
    EXPECT_EQ(stored(d, "Datum").toDate(), QDate::currentDate());
}

TEST_F(GoodsKindsTest, DeletingADocumentTakesItsLinesAndStockOrIsRefusedWhole)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 10);
    line(GoodsKind::KalkulacijaUlaza, u("002"), 4, 10);
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 2));
    line(GoodsKind::OtpremnicaKupcu, u("001"), 6, 10);
    // The receipt whose goods were partly issued since stays, all of it.
    ask().button(1).button(1);
    // Of the 10 received 6 are gone, so taking the receipt back would leave 4 - 10 = -6 of article
    // 001.
    EXPECT_THROW(sets(GoodsKind::KalkulacijaUlaza).headers->deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2027)"));
    // Two receipt lines and one dispatch line are still there.
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 3);
    // Article 002 could have been taken back on its own, from 4 to 0. That it still stands at 4
    // shows the refusal undid the whole deletion, not just the failing line.
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("002")), 4);
    // A dispatch always goes, and brings its goods back.
    sets(GoodsKind::OtpremnicaKupcu).headers->deleteRecord();
    // The 4 left and the 6 returned make 10 again, which is what lets the receipt go next.
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 10);
    // Now the receipt goes with its lines and stock.
    sets(GoodsKind::KalkulacijaUlaza).headers->deleteRecord();
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke")), 0);
    // The movement rows behind the stock cards must disappear with the lines, not only the lines
    // themselves.
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM NivStavke")), 0);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 0);
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("002")), 0);
}

TEST_F(GoodsKindsTest, ArticlesAndPricesFollowTheStoreAndTheCard)
{
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
    // The purchase and selling price differ on purpose: the cases below expect 12.5 for both
    // defaults, so the 15 keyed here must not come back as a selling price.
    line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 12.5, 15);
    document(GoodsKind::KalkulacijaUlaza, u("R1"), day(3, 1));
    line(GoodsKind::KalkulacijaUlaza, u("101"), 10, 4, 9);   // a material is valued at its purchase price
    EXPECT_DOUBLE_EQ(card(u("R1"), u("101")).averagePurchase, 4);
    // Names only the article, which works because a single line of 101 has been posted so far.
    EXPECT_EQ(godina().scalar(u("SELECT \"Prodajna cena\" FROM MatRobStavke WHERE \"Sifra artikla\" = '101'")).toDouble(),
              4.0);
    struct Case {
        GoodsKind kind;
        const char* store;
        const char* article;
        bool kept;
        double purchase, selling;   // defaults from the card
    } cases[] = {
        {GoodsKind::OtpremnicaKupcu, "M1", "101", false, 0, 0},   // a material from a goods store
        {GoodsKind::OtpremnicaKupcu, "R1", "001", false, 0, 0},   // a product from a material store
        {GoodsKind::OtpremnicaKupcu, "M1", "001", true, 12.5, 12.5},
        {GoodsKind::OtpremnicaKupcu, "R1", "101", true, 4, 4},
        {GoodsKind::InventurniManjak, "R1", "101", true, 4, 4},
        {GoodsKind::KalkulacijaUlaza, "M1", "001", true, 0, 0},   // no defaults on a receipt calculation
        {GoodsKind::KalkulacijaUlaza, "M1", "999", false, 0, 0},  // no such article
    };
    for (const Case& c : cases) {
        // A line needs a header in the store of its own case, so each case posts a new one.
        document(c.kind, QString::fromLatin1(c.store), day(3, 2));
        db::Table& l = *sets(c.kind).lines;
        l.append();
        // Setting the code does the work under test: the article is checked against the kind of
        // store and the prices are filled in, all before post().
        l[u("Sifra artikla")].setValue(QString::fromLatin1(c.article));
        // An unsuitable code raises no exception; the field is simply emptied again.
        EXPECT_EQ(!l[u("Sifra artikla")].isNull(), c.kept) << c.store << " " << c.article;
        EXPECT_DOUBLE_EQ(l[u("Nabavna cena")].asFloat(), c.purchase) << c.store << " " << c.article;
        EXPECT_DOUBLE_EQ(l[u("Prodajna cena")].asFloat(), c.selling) << c.store << " " << c.article;
        // Nothing is posted, so the cards keep their quantities and averages for the following
        // cases.
        l.cancel();
    }
    // A new shortage line starts with 1.
    document(GoodsKind::InventurniManjak, u("M1"), day(3, 3));
    sets(GoodsKind::InventurniManjak).lines->append();
    // Read straight after append(), before an article is chosen, so the 1 does not depend on the
    // card.
    EXPECT_EQ(sets(GoodsKind::InventurniManjak).lines->fieldByName(u("Kolicina")).asFloat(), 1);
    sets(GoodsKind::InventurniManjak).lines->cancel();
}

TEST_F(GoodsKindsTest, AnInternalIssuesPricesWithAndWithoutVatFollowEachOther)
{
    document(GoodsKind::InternaOtpremnica, u("M1"), day(3, 2));
    db::Table& l = *sets(GoodsKind::InternaOtpremnica).lines;
    l.append();
    // The rate comes first because the price without VAT is worked out when the other price is
    // set: 120 / 1.20 = 100.
    l[u("PDV_stopa")].setValue(20);
    l[u("Prodajna_cena_sa_PDV")].setValue(120);
    EXPECT_DOUBLE_EQ(l[u("Prodajna cena")].asFloat(), 100);
    l[u("PDV_stopa")].clear();
    l[u("Prodajna cena")].setValue(100);
    EXPECT_DOUBLE_EQ(l[u("Prodajna_cena_sa_PDV")].asFloat(), 118);
    l.cancel();
}

TEST_F(GoodsKindsTest, AnInternalReceiptForRetailNamingNoOutletSaysWhyItIsNotStored)
{
    ASSERT_TRUE(sets(GoodsKind::InternaPrijemnica).warehouses->locate(u("Sifra"), u("M1")));
    db::Table& h = *sets(GoodsKind::InternaPrijemnica).headers;
    h.append();
    h[u("Vrsta veznog dokumenta")].setValue(u("maloprodaja"));
    // M2 is an existing warehouse but of the goods kind, so existing is not enough: with
    // "maloprodaja" as the linked kind the partner must be a retail unit.
    h[u("Sifra partnera")].setValue(u("M2"));
    EXPECT_TRUE(h[u("Sifra partnera")].isNull()) << "a partner that is no retail outlet is cleared";
    ask().button(1);
    // The failed post leaves the header open for editing, so the partner can be corrected below
    // and the same record posted again.
    EXPECT_THROW(h.post(), db::Abort);
    EXPECT_TRUE(ask().asked().last().text.contains(u("Sifra partnera")));
    h[u("Sifra partnera")].setValue(u("S1"));
    h.post();
    // Exactly one header is stored, so the refused attempt left nothing behind.
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobGlava")), 1);
}

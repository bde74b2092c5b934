// Levelling orders: what an order collects, its goods document, deleting it.
#include "commerce/Levelling.h"
#include "commerce/windows/NivelF.h"
#include "platform/db/Field.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "tests/goods/PriceListTest.h"

namespace {
// Posts levelling orders through the data module and reads the tables back with SQL to see what
// the post wrote. Posting an NID record inserts a nivglava order, stamps its Record into RecGla of
// the NivStavke rows it takes, and writes a goods document in MatRobGlava and MatRobStavke that
// the order points to through RecRob. The fixture seeds dated price changes in two warehouses, and
// the closing date and warehouse of an order decide which of them it takes. The window tests drive
// the same data module through TNivelF and its dialog.
QString u(const char* t) { return QString::fromUtf8(t); }
}

class LevellingTest : public PriceListTest {
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the seeding would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        d = commerce::NivelDM();
        ASSERT_NE(d, nullptr);
        // 120 in M01: receipts that changed the price on 1 and 20 March, one that
        // did not on 10 March, an issue (no levelling row of its own) and M02's.
        movement(u("M01"), u("120"), day(3, 1), 10, 80, 90);
        movement(u("M01"), u("120"), day(3, 10), 5, 90, 90);
        movement(u("M01"), u("121"), day(3, 15), 0, 50, 60);
        movement(u("M01"), u("120"), day(3, 20), 12, 90, 100);
        movement(u("M02"), u("130"), day(3, 5), 4, 10, 12);
        // The casts give the braced list a single element type. Both datasets are reread once the
        // movements are in, before a test locates a warehouse or posts an order.
        for (db::Dataset* ds : {static_cast<db::Dataset*>(d->NIM), static_cast<db::Dataset*>(d->NIS)})
            ds->refresh();
    }
    // A new order of the warehouse, posted through the data module.
    qint64 order(const QString& warehouse, QDate closing, const QString& opis = u("Nivelacija"))
    {
        // The order gets its warehouse from the NIM row made current here; no NID field is set to
        // it. This is an EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(d->NIM->locate(u("Sifra"), warehouse));
        d->NID->append();
        d->NID->fieldByName(u("Zakljucno sa")).setValue(closing);
        d->NID->fieldByName(u("Opis")).setValue(opis);
        d->NID->post();
        // Read after the post, when the record has the key that NivStavke.RecGla refers to.
        return d->NID->fieldByName(u("Record")).asInteger();
    }
    qint64 documentOf(qint64 order) { return one(u("select \"RecRob\" from nivglava where \"Record\" = :r"), {{u("r"), order}}).toLongLong(); }
    commerce::TNivelDM* d = nullptr;
};

TEST_F(LevellingTest, AnOrderCollectsTheFreeDifferencesUpToItsDateIntoAGoodsDocument)
{
    // Before every receipt: nothing collected, still a document without lines.
    const qint64 first = order(u("M01"), day(2, 28));
    const qint64 empty = documentOf(first);
    ASSERT_GT(empty, 0);
    EXPECT_EQ(count(u("MatRobStavke"), u("\"RecGla\" = :d"), {{u("d"), empty}}), 0);
    // RecGla 0 marks a row that no order has taken.
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" <> 0")), 0);

    // Up to 15 March: the price change of 1 March; not the unchanged price or the
    // quantity 0, not M02's.
    const qint64 second = order(u("M01"), day(3, 15));
    const qint64 doc = documentOf(second);
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" = :r"), {{u("r"), second}}), 1);
    const QList<db::Row> lines = godina().select(
        u("select \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", \"Prodajna cena\" from MatRobStavke where "
          "\"RecGla\" = :d"), {{u("d"), doc}});
    ASSERT_EQ(lines.size(), 1);
    // The 1 March movement: quantity 10, its old price 80 as the purchase price and its new price
    // 90 as the selling price.
    EXPECT_EQ(lines[0], (db::Row{u("120"), 10.0, 80.0, 90.0}));
    const QList<db::Row> header = godina().select(
        u("select \"Vrsta dokumenta\", \"Vrsta promene\", \"Stornirano\", \"Auto\", \"Datum\", \"Sifra magacina\", "
          "\"Opis\", \"Broj\", \"Broj kjnizenja\" = \"BrKnjiS\" from MatRobGlava where \"Record\" = :d"), {{u("d"), doc}});
    ASSERT_EQ(header.size(), 1);
    // Broj is 2 because the empty order's document already took number 1 in M01. The final 1 is
    // SQL's true for the two booking columns being equal.
    EXPECT_EQ(header[0], (db::Row{u("Nalog za nivelaciju"), u("Ulaz"), u("Ne"), 0, u("2024-03-15"), u("M01"),
                                  u("Nivelacija"), 2, 1}));

    // The next order takes what is still free up to its date; M02 counts its own.
    const qint64 third = order(u("M01"), day(12, 31));
    // The 1 March row already carries the second order's Record, which leaves the 20 March change
    // from 90 to 100.
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" = :r"), {{u("r"), third}}), 1);
    const qint64 other = order(u("M02"), day(12, 31));
    // Order numbers run across warehouses: three orders of M01 came first, so this one is 4. Goods
    // documents are numbered per warehouse, hence 1 below, while their booking number runs across
    // warehouses and reaches 4.
    EXPECT_EQ(one(u("select \"Broj\" from nivglava where \"Record\" = :r"), {{u("r"), other}}).toInt(), 4);
    EXPECT_EQ(one(u("select \"Broj\" from MatRobGlava where \"Record\" = :d"), {{u("d"), documentOf(other)}}).toInt(), 1);
    EXPECT_EQ(one(u("select max(\"Broj kjnizenja\") from MatRobGlava")).toInt(), 4);
}

TEST_F(LevellingTest, DeletingAnOrderFreesItsRowsAndDeletesItsDocument)
{
    ASSERT_TRUE(run("CNalozizanivelaciju1"));
    auto* w = qobject_cast<TNivelF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    const qint64 o = order(u("M01"), day(12, 31));
    const qint64 doc = documentOf(o);
    EXPECT_EQ(ui::testing::gridRows(w, u("DBGrid3")).size(), 2);
    w->grab().save(u("/tmp/goodswin-nivelacija.png"));
    // The answer has to be in place before the click that raises the question. No must leave the
    // order standing.
    ask().button(ui::No);
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn2")));
    EXPECT_EQ(count(u("nivglava")), 1);
    ask().button(ui::Yes);
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn2")));
    EXPECT_EQ(count(u("nivglava")), 0);
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" <> 0")), 0);
    EXPECT_EQ(count(u("MatRobGlava"), u("\"Record\" = :d"), {{u("d"), doc}}), 0);
    EXPECT_EQ(count(u("MatRobStavke"), u("\"RecGla\" = :d"), {{u("d"), doc}}), 0);
    // A new order of the same date collects them again under the next number.
    const qint64 again = order(u("M01"), day(12, 31));
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" = :r"), {{u("r"), again}}), 2);
    // The deletion left nivglava empty, so numbering starts at 1 again and the deleted order's
    // number is reused.
    EXPECT_EQ(one(u("select \"Broj\" from nivglava where \"Record\" = :r"), {{u("r"), again}}).toInt(), 1);
}

TEST_F(LevellingTest, NewOrderDialogPostsWhatWasTypedOrNothing)
{
    ASSERT_TRUE(run("CNalozizanivelaciju1"));
    auto* w = qobject_cast<TNivelF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(d->NIM->locate(u("Sifra"), u("M01")));
    // The first lambda opens the dialog and the second works it while it is modal. An ASSERT that
    // fails in there leaves the lambda, not the test.
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn1->click(); }, [&](QWidget* m) {
        auto* dialog = qobject_cast<TNivelNovF*>(m);
        ASSERT_NE(dialog, nullptr);
        dialog->grab().save(u("/tmp/goodswin-nivelacija-novi.png"));
        ASSERT_TRUE(ui::testing::type(dialog, u("DBEdit2"), u("Mart")));
        dialog->DBEdit1->setValue(day(3, 31));
        dialog->BitBtn2->click();   // Odustani
    }));
    EXPECT_EQ(count(u("nivglava")), 0);
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn1->click(); }, [&](QWidget* m) {
        auto* dialog = qobject_cast<TNivelNovF*>(m);
        ASSERT_TRUE(ui::testing::type(dialog, u("DBEdit2"), u("Mart")));
        dialog->DBEdit1->setValue(day(3, 31));
        dialog->BitBtn1->click();   // Prihvati
    }));
    EXPECT_EQ(count(u("nivglava"), u("\"Opis\" = 'Mart' and \"Zakljucno sa\" = '2024-03-31'")), 1);
    // The closing date of 31 March takes in M01's price changes of 1 and 20 March.
    EXPECT_EQ(ui::testing::gridRows(w, u("DBGrid3")).size(), 2);
}

TEST_F(LevellingTest, AnOrderWhoseDocumentFailsLeavesNothingWritten)
{
    // Makes the database refuse a document line. The late closing date below matters: an order
    // that takes no rows writes no lines and would not set the trigger off.
    godina().exec(u("create trigger fail_lines before insert on MatRobStavke begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(order(u("M01"), day(12, 31)), db::Error);
    d->NID->cancel();
    godina().exec(u("drop trigger fail_lines"));
    // The failure comes at the lines, yet the order, the document header and the marks on the
    // taken rows must all be undone with them.
    EXPECT_EQ(count(u("nivglava")), 0);
    EXPECT_EQ(count(u("MatRobGlava")), 0);
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" <> 0")), 0);
}

TEST_F(LevellingTest, TwoWorkstationsNumberTheirOrdersAndDocumentsApart)
{
    db::testing::OtherWorkstation other(godina());
    // The callback runs at this side's next write, which falls inside order() below. The other
    // workstation thus takes number 1 in both tables while this order is being posted, and a
    // number settled before that would be a duplicate.
    other.atNextWriteOf(godina(), [](db::Database& there) {
        there.exec(u("insert into nivglava (\"Broj\", \"Sifra magacina\", \"Zakljucno sa\") values (1, 'M01', '2024-01-31')"));
        there.exec(u("insert into MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"Datum\", "
                     "\"Sifra magacina\") values ('Nalog za nivelaciju', 1, 1, '2024-01-31', 'M01')"));
    });
    const qint64 o = order(u("M01"), day(12, 31));
    EXPECT_EQ(one(u("select \"Broj\" from nivglava where \"Record\" = :r"), {{u("r"), o}}).toInt(), 2);
    // Joins document and booking number so that one comparison shows both moved past the other
    // workstation's 1.
    EXPECT_EQ(one(u("select \"Broj\" || '/' || \"Broj kjnizenja\" from MatRobGlava where \"Record\" = :d"),
                  {{u("d"), documentOf(o)}}).toString(),
              u("2/2"));
}

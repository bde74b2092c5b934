// Work orders, their lines and costs, their internal documents, and recipes.
#include <gtest/gtest.h>
#include "commerce/WorkOrders.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

// Exercises work orders through the data module w and the goods documents of GoodsTest, against a
// stock of 10 pieces of article 101 at 12.50 in warehouse R1. order() posts a header for the unit
// it makes current, lineOf() adds materials, services or costs to the order that is then current,
// and issue() or receipt() makes the internal document that names the order by number. These
// helpers share the current rows of w's tables, so a test has to create the order before its lines
// and its lines before the documents. Stored results are read back with SQL where the open tables
// could hold older values.
class WorkOrderTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be tested here before its data is used.
        if (HasFatalFailure())
            return;
        stores();
        unit(u("P1"), unit_kind::Production, u("Pekara"));
        unit(u("P2"), unit_kind::Production, u("Poslasticarnica"));
        // The three kinds matter to the tests: 201 is accepted on a service line, 301 drops the
        // finished-goods warehouse, and 102 never gets a stock card, so its price is 0.
        article(u("201"), u("Rad pekara"), u("usluga"));
        article(u("301"), u("Testo"), u("poluproizvod"));
        article(u("102"), u("So"), u("repro-materijal"));
        refreshAll();
        w = RadNalDM();
        ASSERT_NE(w, nullptr);
        // 10 of the material 101 at 12.50 in the materials warehouse.
        document(GoodsKind::KalkulacijaUlaza, u("R1"), day(2, 1));
        line(GoodsKind::KalkulacijaUlaza, u("101"), 10, 12.5);
    }
    db::Table& d() { return *w->RadNalD; }
    // A work order of the unit for qty of the product, posted; its Record.
    qint64 order(const QString& unit, double qty, const QString& product = u("001"))
    {
        // The new row is not given a unit; it takes the one current in RadNalM, so this locate
        // decides whose number sequence the order joins.
        EXPECT_TRUE(w->RadNalM->locate(u("Sifra"), unit));
        d().append();
        d()[u("Magacin materijala")].setValue(u("R1"));
        d()[u("Magacin gotovih proizvoda")].setValue(u("M1"));
        // Set after both warehouses, so that a product such as 301 can clear the finished-goods
        // warehouse filled in just above.
        d()[u("Sifra artikla")].setValue(product);
        d()[u("Kolicina")].setValue(qty);
        d().post();
        // Read after the post, when the row is stored. The order stays current in d(), and the
        // tests go on reading fields and adding lines there.
        return d()[u("Record")].asInteger();
    }
    // A negative price means "leave the field alone", which keeps the price proposed from the
    // article's card, while 0 is written as a real price. An empty article suits cost lines, which
    // carry a description instead. When the post throws, the row stays open and the caller has to
    // cancel it.
    void lineOf(db::Table& t, const QString& article, double qty, double price = -1, const QString& opis = {})
    {
        t.append();
        if (!article.isEmpty())
            t[u("Sifra artikla")].setValue(article);
        t[u("Kolicina")].setValue(qty);
        if (price >= 0)
            t[u("Nabavna cena")].setValue(price);
        if (!opis.isEmpty())
            t[u("Opis")].setValue(opis);
        t.post();
    }
    // An internal issue of R1 naming the work order numbered n, with its lines loaded.
    qint64 issue(qint64 n)
    {
        const qint64 r = document(GoodsKind::InternaOtpremnica, u("R1"), day(3, 1));
        db::Table& h = *sets(GoodsKind::InternaOtpremnica).headers;
        // The header is not posted here: LoadDocumentLines is called with the edit still open,
        // after the typed number has tied the document to its work order.
        h.edit();
        h[u("Broj dokumenta")].setValue(n);
        EXPECT_TRUE(w->LoadDocumentLines(*g, GoodsKind::InternaOtpremnica));
        return r;
    }
    qint64 receipt(qint64 n)
    {
        // Dated a day after the issue and made in M1, the warehouse that order() names for
        // finished goods.
        const qint64 r = document(GoodsKind::InternaPrijemnica, u("M1"), day(3, 2));
        db::Table& h = *sets(GoodsKind::InternaPrijemnica).headers;
        h.edit();
        h[u("Broj dokumenta")].setValue(n);
        EXPECT_TRUE(w->LoadDocumentLines(*g, GoodsKind::InternaPrijemnica));
        return r;
    }
    // Counts stored lines of whatever kind, since materials, services and costs are not told apart
    // in the condition.
    qint64 lines(qint64 order) { return count(godina(), u("SELECT count(*) FROM RadNalArtikli WHERE \"RecGla\" = :r"), {{u("r"), order}}); }
    // Set in SetUp from RadNalDM() and not deleted by the fixture.
    TRadNalDM* w = nullptr;
};

TEST_F(WorkOrderTest, NumbersCountWithinTheUnitAndAUnitChangeRenumbers)
{
    order(u("P1"), 1);
    const qint64 second = order(u("P1"), 1);
    EXPECT_EQ(d()[u("Broj")].asInteger(), 2);
    order(u("P2"), 1);
    EXPECT_EQ(d()[u("Broj")].asInteger(), 1);
    // The order for P2 moved the master to that unit, so P1 has to be current again before its
    // second order can be found in d().
    ASSERT_TRUE(w->RadNalM->locate(u("Sifra"), u("P1")));
    ASSERT_TRUE(d().locate(u("Record"), second));
    d().edit();
    d()[u("Sifra proizvodne jedinice")].setValue(u("P2"));
    d().post();
    // P2 already holds number 1, so the moved order must be stored as 2. It is read by SQL because
    // the order no longer belongs to the unit that is current.
    EXPECT_EQ(count(godina(), u("SELECT \"Broj\" FROM RadNalGlava WHERE \"Record\" = :r"), {{u("r"), second}}), 2);
    // A unit of another kind is not taken.
    d().append();
    d()[u("Sifra proizvodne jedinice")].setValue(u("R1"));
    EXPECT_TRUE(d()[u("Sifra proizvodne jedinice")].isNull());
    d().cancel();
}

TEST_F(WorkOrderTest, TwoWorkstationsNumberingOneUnitGetTwoNumbers)
{
    db::testing::OtherWorkstation other(godina());
    // The hook stores number 1 for P1 from a second connection just as this workstation writes its
    // own order. A number worked out before the write would be 1 as well, so the expected 2 shows
    // that it is settled within the write.
    other.atNextWriteOf(godina(), [](db::Database& there) {
        there.exec(u("INSERT INTO RadNalGlava (\"Sifra proizvodne jedinice\", \"Datum\", \"Broj\", \"Magacin materijala\", "
                     "\"Sifra artikla\", \"Kolicina\", \"Prodajna cena\") VALUES ('P1', '2024-03-01', 1, 'R1', '001', 1, 0)"));
    });
    order(u("P1"), 1);
    EXPECT_EQ(d()[u("Broj")].asInteger(), 2);
    EXPECT_EQ(count(godina(), u("SELECT count(DISTINCT \"Broj\") FROM RadNalGlava WHERE \"Sifra proizvodne jedinice\" = 'P1'")), 2);
}

TEST_F(WorkOrderTest, CostsOfMaterialsServicesAndCostsOnHandFigures)
{
    order(u("P1"), 3);
    EXPECT_DOUBLE_EQ(d()[u("Nabavna cena")].asFloat(), 0);
    EXPECT_DOUBLE_EQ(d()[u("Ukupan iznos")].asFloat(), 0);
    // The material's price comes from its card in the materials warehouse.
    w->RadNalMat->append();
    // A fresh line starts with quantity 1, so the 4 set below must replace it before the amount is
    // worked out.
    EXPECT_DOUBLE_EQ(w->RadNalMat->fieldByName(u("Kolicina")).asFloat(), 1);
    w->RadNalMat->fieldByName(u("Sifra artikla")).setValue(u("101"));
    EXPECT_DOUBLE_EQ(w->RadNalMat->fieldByName(u("Nabavna cena")).asFloat(), 12.5);
    w->RadNalMat->fieldByName(u("Kolicina")).setValue(4);
    w->RadNalMat->post();
    EXPECT_DOUBLE_EQ(w->RadNalMat->fieldByName(u("Iznos")).asFloat(), 50);
    lineOf(*w->RadNalMat, u("102"), 2);   // no card: price 0
    EXPECT_DOUBLE_EQ(w->RadNalMat->fieldByName(u("Nabavna cena")).asFloat(), 0);
    lineOf(*w->RadNalUsl, u("201"), 2, 15);
    EXPECT_DOUBLE_EQ(w->RadNalUsl->fieldByName(u("Iznos")).asFloat(), 30);
    w->RadNalUsl->append();
    w->RadNalUsl->fieldByName(u("Sifra artikla")).setValue(u("101"));   // a material is no service
    EXPECT_TRUE(w->RadNalUsl->fieldByName(u("Sifra artikla")).isNull());
    w->RadNalUsl->cancel();
    w->RadNalTros->append();
    EXPECT_DOUBLE_EQ(w->RadNalTros->fieldByName(u("Procenat")).asFloat(), 100);
    w->RadNalTros->fieldByName(u("Nabavna cena")).setValue(20);
    // The answer is queued before the call because the message appears, and is answered, during
    // the post itself.
    ask().button(1);   // a cost without a description: 2015
    EXPECT_THROW(w->RadNalTros->post(), db::Abort);
    // The aborted post left the line open with its price, so filling in the description is enough
    // to post the same row.
    w->RadNalTros->fieldByName(u("Opis")).setValue(u("Struja"));
    w->RadNalTros->post();
    // The lines changed the order's totals, so its row is read again: 4 x 12.50 + 2 x 0 + 2 x 15 +
    // 1 x 20 = 100, and 100 / 3 rounds to 33.33.
    d().refreshRecord();
    EXPECT_DOUBLE_EQ(d()[u("Ukupan iznos")].asFloat(), 100);
    EXPECT_DOUBLE_EQ(d()[u("Nabavna cena")].asFloat(), 33.33);
    d().edit();   // a selling price of 0 takes the unit cost
    EXPECT_DOUBLE_EQ(d()[u("Prodajna cena")].asFloat(), 33.33);
    d().post();
}

TEST_F(WorkOrderTest, ProductWarehousesAndQuantityAreChecked)
{
    order(u("P1"), 2, u("301"));   // a semi-product keeps no finished-goods warehouse
    // order() did set M1; choosing the semi-product afterwards emptied the field.
    EXPECT_TRUE(d()[u("Magacin gotovih proizvoda")].isNull());
    d().append();
    d()[u("Magacin materijala")].setValue(u("M1"));   // not a materials warehouse
    EXPECT_TRUE(d()[u("Magacin materijala")].isNull());
    d()[u("Magacin materijala")].setValue(u("R1"));
    d()[u("Sifra artikla")].setValue(u("001"));
    d()[u("Kolicina")].setValue(1);
    ask().button(1);   // a finished product needs its warehouse: 2015
    EXPECT_THROW(d().post(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2015)"));
    // The refused row is still open, and the next order() needs the table free to append.
    d().cancel();
    // Quantity 0 gives no unit cost once there are lines.
    order(u("P1"), 1);
    lineOf(*w->RadNalMat, u("101"), 1);
    d().edit();
    d()[u("Kolicina")].setValue(0);
    ask().button(1);
    EXPECT_THROW(d().post(), db::Abort);
    d().cancel();
    // The count helper serves here to read a single stored value: the refused 0 must not have
    // replaced the quantity 1.
    EXPECT_DOUBLE_EQ(count(godina(), u("SELECT \"Kolicina\" FROM RadNalGlava WHERE \"Record\" = :r"),
                           {{u("r"), d()[u("Record")].value()}}), 1);
}

TEST_F(WorkOrderTest, InternalDocumentsLoadTheirLinesAndLockTheWorkOrder)
{
    const qint64 o = order(u("P1"), 2);
    lineOf(*w->RadNalMat, u("101"), 4);   // 4 x 12.50
    lineOf(*w->RadNalUsl, u("201"), 1, 25);
    // The order is the first of P1, so its number is 1. Its 4 pieces leave R1 with 10 - 4 = 6.
    const qint64 io = issue(1);
    EXPECT_DOUBLE_EQ(stockOf(u("R1"), u("101")), 6);
    EXPECT_EQ(count(godina(), u("SELECT \"RecGla\" FROM MatRobGlava WHERE \"Record\" = :r"), {{u("r"), io}}), o);
    EXPECT_TRUE(FlagsOf(godina(), o).issued);
    EXPECT_EQ(d()[u("Zad.")].asString(), u("Da"));
    // Materials are locked now, services and costs are not; the work order stays.
    ask().button(1);
    EXPECT_THROW(lineOf(*w->RadNalMat, u("101"), 1), db::Abort);
    w->RadNalMat->cancel();
    // This cost is posted after the issue on purpose: it shows that costs stay open, and its 5
    // enters the unit cost of the receipt below.
    lineOf(*w->RadNalTros, QString(), 1, 5, u("Struja"));
    ask().button(1);
    EXPECT_THROW(d().deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2039)"));
    // The receipt brings the product in at the unit cost: (50 + 25 + 5) / 2.
    receipt(1);
    // The receipt brings in the quantity of the order, 2, at 80 / 2 = 40 each.
    EXPECT_DOUBLE_EQ(stockOf(u("M1"), u("001")), 2);
    EXPECT_DOUBLE_EQ(card(u("M1"), u("001")).averagePurchase, 40);
    EXPECT_TRUE(FlagsOf(godina(), o).received);
    EXPECT_EQ(d()[u("Raz.")].asString(), u("Da"));
    // Once the product is received, costs are locked too; the same kind of line was accepted when
    // there was just the issue.
    ask().button(1);
    EXPECT_THROW(lineOf(*w->RadNalTros, QString(), 1, 5, u("Voda")), db::Abort);
    w->RadNalTros->cancel();
    // The issue cannot go while the product is received (2040).
    db::Table& ioh = *sets(GoodsKind::InternaOtpremnica).headers;
    ASSERT_TRUE(ioh.locate(u("Record"), io));
    ask().button(1);
    EXPECT_THROW(ioh.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2040)"));
}

TEST_F(WorkOrderTest, AReversedIssueDoesNotLockAndAnIssueIsRefusedWithoutStock)
{
    const qint64 o = order(u("P1"), 1);
    lineOf(*w->RadNalMat, u("101"), 11);   // more than the 10 on hand
    // Built by hand instead of through issue(), which expects the loading to succeed.
    const qint64 io = document(GoodsKind::InternaOtpremnica, u("R1"), day(3, 1));
    db::Table& h = *sets(GoodsKind::InternaOtpremnica).headers;
    h.edit();
    h[u("Broj dokumenta")].setValue(1);
    ask().button(1).button(1);   // the shortfall's detail, then 2027
    EXPECT_FALSE(w->LoadDocumentLines(*g, GoodsKind::InternaOtpremnica));
    EXPECT_EQ(ask().asked().last().title, u("Greska (kod: 2027)"));
    // Loading is all or nothing: the shortfall leaves no line behind and the stock untouched, yet
    // the header itself stays and keeps the order marked as issued.
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobStavke WHERE \"RecGla\" = :r"), {{u("r"), io}}), 0);
    EXPECT_DOUBLE_EQ(stockOf(u("R1"), u("101")), 10);
    EXPECT_TRUE(FlagsOf(godina(), o).issued);   // the document names it
    // An issue marked reversed does not lock its work order.
    godina().exec(u("UPDATE MatRobGlava SET \"Stornirano\" = 'Da' WHERE \"Record\" = :r"), {{u("r"), io}});
    EXPECT_FALSE(FlagsOf(godina(), o).issued);
}

TEST_F(WorkOrderTest, TheLocksAreCheckedAgainInsideTheWrite)
{
    const qint64 o = order(u("P1"), 1);
    db::testing::OtherWorkstation other(godina());
    // Stores an internal issue that names the order, as another workstation would. The order's
    // Record is captured by value, and the same function is armed three times below.
    const auto internalIssue = [o](db::Database& there) {
        there.exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"Datum\", \"Sifra magacina\", "
                     "\"Stornirano\", \"Broj dokumenta\", \"RecGla\", \"Vrsta veznog dokumenta\") "
                     "VALUES ('Interna otpremnica', 1, 90, '2024-03-01', 'R1', 'Ne', 1, :w, 'radni nalog')"),
                   {{u("w"), o}});
    };
    other.atNextWriteOf(godina(), internalIssue);
    // When the line is begun no issue exists, so an early check finds nothing to object to; the
    // issue appears with the write and must be noticed there. The result is Refused, not the Abort
    // that follows a message in the tests above.
    EXPECT_THROW(lineOf(*w->RadNalMat, u("101"), 1), db::Refused);
    w->RadNalMat->cancel();
    EXPECT_EQ(lines(o), 0);
    // Deleting: an issue made elsewhere meanwhile keeps the work order.
    godina().exec(u("DELETE FROM MatRobGlava WHERE \"Vrsta dokumenta\" = 'Interna otpremnica'"));
    other.atNextWriteOf(godina(), internalIssue);
    EXPECT_THROW(d().deleteRecord(), db::Refused);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM RadNalGlava")), 1);
    // A second internal issue of the work order is refused when it is written.
    db::Table& h = *sets(GoodsKind::InternaOtpremnica).headers;
    godina().exec(u("DELETE FROM MatRobGlava WHERE \"Vrsta dokumenta\" = 'Interna otpremnica'"));
    ASSERT_TRUE(sets(GoodsKind::InternaOtpremnica).warehouses->locate(u("Sifra"), u("R1")));
    h.append();
    h[u("Broj dokumenta")].setValue(1);
    // The typed number was resolved to the order while no other issue existed, so the conflict can
    // arise no earlier than the post.
    EXPECT_EQ(h[u("RecGla")].asInteger(), o);
    other.atNextWriteOf(godina(), internalIssue);
    EXPECT_THROW(h.post(), db::Refused);
    h.cancel();
    // The one left is the issue made by the other workstation.
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM MatRobGlava WHERE \"Vrsta dokumenta\" = 'Interna otpremnica'")), 1);
}

TEST_F(WorkOrderTest, ATypedNumberNamesOnlyAnAdmissibleWorkOrder)
{
    order(u("P1"), 1);
    order(u("P2"), 1);   // both number 1, both from R1
    db::Table& h = *sets(GoodsKind::InternaOtpremnica).headers;
    ASSERT_TRUE(sets(GoodsKind::InternaOtpremnica).warehouses->locate(u("Sifra"), u("R1")));
    h.append();
    // Numbers run per unit, so number 1 fits both orders. The field is emptied and the user told
    // to pick from the list, rather than one of them being chosen.
    ask().button(1);
    h[u("Broj dokumenta")].setValue(1);
    EXPECT_TRUE(h[u("Broj dokumenta")].isNull());
    EXPECT_EQ(ask().asked().last().text, u("Vise radnih naloga ima broj 1; izaberite radni nalog iz popisa."));
    // order() left the P2 order current, so this is the second of the two.
    const qint64 second = d()[u("Record")].asInteger();
    // With the Record set first, the ambiguous number 1 is accepted, because it agrees with the
    // order already chosen.
    h[u("RecGla")].setValue(second);   // as the picker sets it
    h[u("Broj dokumenta")].setValue(1);
    EXPECT_EQ(h[u("RecGla")].asInteger(), second);
    h[u("Broj dokumenta")].setValue(7);   // no such work order
    EXPECT_TRUE(h[u("Broj dokumenta")].isNull());
    h.cancel();
}

TEST_F(WorkOrderTest, TheSearchTakesAWholeNumberAndListsNothingForOtherText)
{
    order(u("P1"), 1);
    order(u("P1"), 1);
    w->Search(u("2"));
    EXPECT_EQ(d().recordCount(), 1);
    // The text begins with a digit but is not a whole number as it stands, so it matches nothing
    // instead of being cut to 2 or reaching the query.
    w->Search(u("2' or 1=1"));
    EXPECT_EQ(d().recordCount(), 0);
    // An empty search drops the condition on the number but still applies RadNalFilter; no order
    // draws on R9, so the list is empty until the filter is cleared and the search repeated.
    w->RadNalFilter = u("([Magacin materijala]='R9')");
    w->Search(QString());
    EXPECT_EQ(d().recordCount(), 0);
    w->RadNalFilter.clear();
    w->Search(QString());
    EXPECT_EQ(d().recordCount(), 2);
}

// Adds recipes for product 001 to the work-order fixture. recipe() stores a header and then its
// material lines, with quantities per single unit of the product, and fromRecipe() turns the
// recipe into an order of P1 that draws on R1 and delivers to M1.
class RecipeTest : public WorkOrderTest {
protected:
    qint64 recipe(const QList<std::pair<QString, double>>& materials)
    {
        w->RecG->append();
        w->RecG->fieldByName(u("Sifra artikla")).setValue(u("001"));
        // The header is posted before the first line, so that the lines have a stored recipe to
        // belong to.
        w->RecG->post();
        for (const auto& [a, q] : materials) {
            w->RecS->append();
            w->RecS->fieldByName(u("Sifra artikla")).setValue(a);
            w->RecS->fieldByName(u("Kolicina")).setValue(q);
            w->RecS->post();
        }
        return w->RecG->fieldByName(u("Record")).asInteger();
    }
    // The dialog's "Prihvati": the work order of qty posted, then its lines.
    bool fromRecipe(qint64 r, double qty)
    {
        EXPECT_TRUE(w->RadNalM->locate(u("Sifra"), u("P1")));
        // Opens a new order with the product already filled in; warehouses and quantity are still
        // missing, so they are set before the post.
        EXPECT_TRUE(w->InsertFromRecipe());
        EXPECT_EQ(d()[u("Sifra artikla")].asString(), u("001"));
        d()[u("Magacin materijala")].setValue(u("R1"));
        d()[u("Magacin gotovih proizvoda")].setValue(u("M1"));
        d()[u("Kolicina")].setValue(qty);
        d().post();
        // The lines come last because they need the stored order and its quantity, by which the
        // recipe's quantities are multiplied.
        return w->AddRecipeLines(r);
    }
};

TEST_F(RecipeTest, AWorkOrderFromARecipeScalesItsQuantities)
{
    const qint64 r = recipe({{u("101"), 0.5}, {u("102"), 2}});
    EXPECT_DOUBLE_EQ(w->RecS->fieldByName(u("ProsNabCena")).asFloat(), 0);
    // The line of 102 was posted last and is therefore current. Its price is null, which reads as
    // 0 through asFloat, so both checks hold.
    EXPECT_TRUE(w->RecS->fieldByName(u("ProsNabCena")).isNull());   // 102 has no card
    ASSERT_TRUE(fromRecipe(r, 10));
    // Ordering by Record returns the lines as they were added: 101 with 0.5 x 10 = 5 at 12.50,
    // then 102 with 2 x 10 = 20 at 0, together 62.50.
    const QList<db::Row> got = godina().select(
        u("SELECT \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", \"Vrsta\" FROM RadNalArtikli ORDER BY \"Record\""));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got.at(0).at(0).toString(), u("101"));
    EXPECT_DOUBLE_EQ(got.at(0).at(1).toDouble(), 5);
    EXPECT_DOUBLE_EQ(got.at(0).at(2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(got.at(1).at(1).toDouble(), 20);
    EXPECT_DOUBLE_EQ(got.at(1).at(2).toDouble(), 0);
    EXPECT_EQ(got.at(1).at(3).toString(), kLineMaterial);
    d().refreshRecord();
    EXPECT_DOUBLE_EQ(d()[u("Ukupan iznos")].asFloat(), 62.5);
    // A recipe without lines gives a work order without lines; deleting a recipe takes its lines.
    const qint64 empty = recipe({});
    ASSERT_TRUE(fromRecipe(empty, 3));
    EXPECT_EQ(lines(d()[u("Record")].asInteger()), 0);
    // The empty recipe was added last and is current, so the one with lines has to be found again
    // before it is deleted.
    ASSERT_TRUE(w->RecG->locate(u("Record"), r));
    w->RecG->deleteRecord();
    EXPECT_EQ(count(firma(), u("SELECT count(*) FROM ReceptStavke")), 0);
}

TEST_F(RecipeTest, ALineRefusedHalfWayLeavesTheWorkOrderWithoutLines)
{
    // The second line's amount passes the money range: neither line is stored.
    const qint64 r = recipe({{u("101"), 1}, {u("101"), 5e13}});
    EXPECT_THROW(fromRecipe(r, 10), db::Refused);
    EXPECT_EQ(count(godina(), u("SELECT count(*) FROM RadNalArtikli")), 0);
}

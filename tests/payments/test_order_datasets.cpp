// The payment-order datasets: the display kind and total of a batch, the
// orders of the current batch only, the name an order shows, a batch deleted
// with its orders in one write, and a hand order's defaults and completion.
#include "payments/PaymentOrderModule.h"
#include "payments/PaymentReference.h"
#include "platform/db/Dataset.h"
#include "tests/payments/PaymentOrdersTest.h"

// Checks what the payment-order datasets add to the stored rows: a batch's display text and total,
// the orders that follow the current batch, and the values a hand order gets on append and on
// post. The display text is a plain function of kind and period, so it is tested from a table
// without a database. The other tests share a fixture that writes its rows by SQL first and opens
// the datasets afterwards, then compare what the datasets show with what the tables hold.
TEST(PaymentOrderBatches, TheDisplayKindFollowsTheKindAndThePeriod)
{
    struct Case {
        const char* vrsta;
        const char* period;
        const char* shown;
    };
    for (const Case& c : {
             // The period is split at its slashes, so "3/2024/1" gives month 3, year 2024 and part
             // 1.
             Case{"stalno zaposleni", "3/2024/1", "Obracun plata -  mesec: 3,  godina: 2024,  deo: 1"},
             Case{"stalno zaposleni", "bez", "Obracun plata -  mesec: bez,  godina: bez,  deo: bez"},
             Case{"Naknade (bol. preko 30 dana (s", "12/2023/2", "Naknada zarada na racun drugi isplatioca -  mesec: 12,  godina: 2023,  deo: 2"},
             Case{"Naknade (porodiljsko bol.)", "1/2024/1", "Naknada zarada na racun drugi isplatioca -  mesec: 1,  godina: 2024,  deo: 1"},
             Case{"Ulazne fakture", "", "Ulazne fakture"},
             Case{"ugovor o delu", "3/2024/1", ""},
             Case{"Stalno zaposleni", "3/2024/1", ""},   // the comparison is exact
         })
        EXPECT_EQ(payments::BatchKindDisplay(QString::fromLatin1(c.vrsta), QString::fromLatin1(c.period)), QString::fromLatin1(c.shown))
            << c.vrsta;
}

// Two batches and three orders: "banks" owns 10.25 and 5.5, "empty" owns none, and the hand order
// of 99 has no batch.
class OrderDatasetsTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        if (HasFatalFailure())
            return;
        dm = std::make_unique<payments::TVirmaniDM>(*p);
        db::Database& g = *p->Godina;
        g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Podvrsta\", \"Period\") VALUES ('stalno zaposleni', 'po bankama', '3/2024/1')"));
        // The row id is read before the next insert, which would replace it.
        banks = g.lastInsertRowId();
        g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Podvrsta\") VALUES ('ugovor o delu', 'po angazovanom licu')"));
        empty = g.lastInsertRowId();
        // "Tabela" and "Filter" say where the partner code is looked up: 160 among the 'Banke'
        // entries of sifrarnici gives the name Banka A that KomNaz must show.
        g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Iznos\", \"Sif partnera\", \"Tabela\", \"Filter\") VALUES "
                              "(:b, 10.25, '160', 'sifrarnici', 'Banke'), (:b, 5.5, '205', 'sifrarnici', 'Banke')"),
               {{QStringLiteral("b"), banks}});
        g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"Vrsta\", \"Iznos\") VALUES ('razno', 99)"));
        p->Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Grad\", \"Ziro racun\") VALUES "
                                       "('77', 'Dobavljac doo', 'Novi Sad', '205-777-77')"));
        p->ImeFirme->refresh();
        // Opened after all the inserts, so the first read already holds the rows.
        for (db::Table* t : {dm->VirmaniGl, dm->Virmani, dm->VirmaniRazno})
            t->open();
    }
    void TearDown() override
    {
        dm.reset();
        PaymentOrdersFixture::TearDown();
    }
    std::unique_ptr<payments::TVirmaniDM> dm;
    qint64 banks = 0, empty = 0;
};

TEST_F(OrderDatasetsTest, ABatchShowsItsKindTotalAndOnlyItsOrdersWithTheirNames)
{
    db::Table& gl = *dm->VirmaniGl;
    // Moving to a batch also moves Virmani to that batch's orders; the test refreshes nothing in
    // between.
    ASSERT_TRUE(gl.locate(QStringLiteral("Record"), banks));
    EXPECT_EQ(QString(gl[QStringLiteral("VrstaPrikaz")].asString()), QStringLiteral("Obracun plata -  mesec: 3,  godina: 2024,  deo: 1"));
    // 10.25 + 5.5 = 15.75; the hand order's 99 must stay out of it.
    EXPECT_DOUBLE_EQ(gl[QStringLiteral("Ukupan iznos")].asFloat(), 15.75);
    db::Table& orders = *dm->Virmani;
    ASSERT_EQ(orders.recordCount(), 2);
    orders.first();
    EXPECT_EQ(QString(orders[QStringLiteral("KomNaz")].asString()), QStringLiteral("Banka A"));
    ASSERT_TRUE(gl.locate(QStringLiteral("Record"), empty));
    // The total of a batch without orders reads as 0.
    EXPECT_DOUBLE_EQ(gl[QStringLiteral("Ukupan iznos")].asFloat(), 0);
    EXPECT_EQ(orders.recordCount(), 0);   // the hand order has no batch
    // a new order of the batch starts at 0 and belongs to it
    orders.append();
    EXPECT_DOUBLE_EQ(orders[QStringLiteral("Iznos")].asFloat(), 0);
    orders.post();
    // "RecGla" was not set by the test, so finding the order under this batch proves that the
    // dataset filled in the link.
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" = :b"), {{QStringLiteral("b"), empty}}), 1);
}

TEST_F(OrderDatasetsTest, DeletingABatchDeletesItsOrdersEvenWithTheOrderListClosed)
{
    // With the order list closed, the delete cannot rely on walking the open dataset's rows; the
    // orders must go by their batch key in the table.
    dm->Virmani->close();
    ASSERT_TRUE(dm->VirmaniGl->locate(QStringLiteral("Record"), banks));
    dm->VirmaniGl->deleteRecord();
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" IS NOT NULL")), 0);
    // The one order left is the hand order, and the one batch left is the empty one.
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke")), 1);
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl")), 1);
}

TEST_F(OrderDatasetsTest, AHandOrderTakesItsDefaultsAndIsCompletedWhenPosted)
{
    db::Table& r = *dm->VirmaniRazno;
    // Of the three orders in the table, this dataset shows the one of kind 'razno'.
    EXPECT_EQ(r.recordCount(), 1);
    const QString ref = payments::MakeReferenceNumber(QStringLiteral("12345"), QStringLiteral("411111"), QStringLiteral("00"),
                                                      QStringLiteral("01"), QStringLiteral("912"));
    r.append();
    EXPECT_EQ(QString(r[QStringLiteral("Vrsta")].asString()), QStringLiteral("razno"));
    EXPECT_EQ(r[QStringLiteral("Datum")].asDate(), QDate::currentDate());
    EXPECT_EQ(QString(r[QStringLiteral("Valuta")].asString()), QStringLiteral("Din"));
    // In a hand order "Filter" holds an account, whereas the batch orders of the fixture hold
    // 'Banke' there.
    EXPECT_EQ(QString(r[QStringLiteral("Filter")].asString()), QStringLiteral("840-111-11"));
    r[QStringLiteral("Sif partnera")].setValue(QStringLiteral("77"));
    r[QStringLiteral("Poziv na broj zaduz")].setValue(ref);                    // 25: model 97
    r[QStringLiteral("BrojModela")].setValue(QStringLiteral("11"));
    // Dropping the last character takes the 25-character reference to 24, so model 97 is not set
    // and the typed 11 survives the post.
    r[QStringLiteral("Poziv na broj odobr")].setValue(ref.left(24));           // 24: the model stays as typed
    r[QStringLiteral("Iznos")].setValue(12.5);
    r.post();
    // The new order is found by its amount, since the fixture's hand order has 99.
    const QList<db::Row> rows = p->Godina->select(QStringLiteral(
        "SELECT \"Primalac\", \"BrojModelaZad\", \"BrojModela\", \"strPrimalacNaziv\", \"strPrimalacMesto\" FROM virmaniStavke "
        "WHERE \"Iznos\" = 12.5"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Dobavljac doo"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("97"));
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("11"));
    // Put together on post from the partner's code, name and town: 77, Dobavljac doo and Novi Sad.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("77 Dobavljac doo, Novi Sad"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("Novi Sad"));
}

// Payment orders entered by hand: the window keeps an order being entered,
// completes it from the partner and refuses a payment code or model that is
// not digits by its field's caption; "Brisanje svih" on nothing shows 2011;
// the forms print every hand order.
#include <QLineEdit>
#include "payments/PaymentOrderModule.h"
#include "payments/PaymentOrderPrints.h"
#include "payments/windows/VirmanF.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/Widgets.h"
#include "tests/payments/PaymentOrdersTest.h"

namespace {

// Runs hand-entered payment orders through the entry window and checks what reaches virmaniStavke
// and the printed forms. The fixture adds partner 77 and opens VirmaniRazno; the tests edit that
// dataset directly while the window's click handlers work on the same rows, so what one side does
// is visible to the other. One test follows an order from insert through a refused post to print,
// and the other shows that deleting all orders either removes them together or leaves them all.
// Answers to message boxes are set through ask() before the click that raises them.
class HandOrdersTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the module would be built on a p that may not be set.
        if (HasFatalFailure())
            return;
        dm = std::make_unique<payments::TVirmaniDM>(*p);
        p->Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Grad\", \"Ziro racun\") VALUES "
                                       "('77', 'Dobavljac doo', 'Novi Sad', '205-777-77')"));
        // The partner was inserted by plain SQL, past the dataset, so ImeFirme has to read its
        // rows again.
        p->ImeFirme->refresh();
        dm->VirmaniRazno->open();
    }
    void TearDown() override
    {
        // The module was built on *p, so it goes before the base fixture is torn down.
        dm.reset();
        PaymentOrdersFixture::TearDown();
    }
    std::unique_ptr<payments::TVirmaniDM> dm;
};

} // namespace

TEST_F(HandOrdersTest, AnOrderIsKeptWhileEnteredAndItsCodesMustBeDigits)
{
    TVirmanF w;
    w.show();
    ask().button(1);
    w.ObrisiClick(true);   // nothing to delete: 2011
    // ASSERT rather than EXPECT, because last() on the next line needs a list that is not empty.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2011")));
    w.NoviClick();
    EXPECT_FALSE(w.close());   // an insert keeps the window open, its buttons red
    db::Table& r = *dm->VirmaniRazno;
    r[QStringLiteral("Sif partnera")].setValue(QStringLiteral("77"));
    r[QStringLiteral("Racun")].setValue(QStringLiteral("205-777-77"));
    r[QStringLiteral("Iznos")].setValue(250.5);
    r[QStringLiteral("Svrha placanja")].setValue(QStringLiteral("2x1"));
    EXPECT_THROW(r.post(), db::Refused);
    // The refused post leaves the record in edit with its values, so the same post can be repeated
    // here to read the message. It names the field by its caption, not by the column name "Svrha
    // placanja".
    try {
        r.post();
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("\"Šifra plaćanja\""))) << e.message().toStdString();
    }
    EXPECT_TRUE(r.isEditing());
    r[QStringLiteral("Svrha placanja")].setValue(QStringLiteral("221"));
    w.PrihvatiClick();
    EXPECT_FALSE(r.isEditing());
    EXPECT_TRUE(w.close());
    // The test never sets "Primalac"; the name was filled in from partner code 77.
    EXPECT_EQ(p->Godina->scalar(QStringLiteral("SELECT \"Primalac\" FROM virmaniStavke WHERE \"Vrsta\" = 'razno'")).toString(),
              QStringLiteral("Dobavljac doo"));
    const QList<payments::OrderFormRow> rows = payments::HandOrderRows(*p->Godina, QStringLiteral("OS Vuk"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].racunDuznik, QStringLiteral("840-111-11"));
    payments::OrderPrint forms = payments::PaymentOrderForms(rows, false);
    const QString text = forms.layOut().text();
    EXPECT_TRUE(text.contains(QStringLiteral("Dobavljac doo"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("250,50"))) << text.toStdString();
}

TEST_F(HandOrdersTest, DeletingAllOrdersIsOneWriteThatAFailureLeavesWhole)
{
    db::Database& g = *p->Godina;
    for (int i = 1; i <= 3; ++i)
        g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"Vrsta\", \"Datum\", \"Filter\", \"Racun\", \"Iznos\") VALUES "
                              "('razno', '2024-03-01', '840-111-11', '205-777-77', :i)"),
               {{QStringLiteral("i"), i * 100}});
    dm->VirmaniRazno->refresh();
    // the last order cannot go: the first two must stay with it
    g.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON virmaniStavke WHEN old.\"Iznos\" = 300 "
                          "BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    TVirmanF w;
    w.show();
    ask().button(6);
    // The trigger aborts the delete of the 300 order. In SQLite that undoes just the failing
    // statement, so orders 100 and 200 deleted by earlier statements would stay deleted unless one
    // transaction held them all.
    EXPECT_THROW(w.ObrisiClick(true), db::Error);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"Vrsta\" = 'razno'")), 3);
    // The open dataset must agree with the table after the failure and still show all three.
    EXPECT_EQ(dm->VirmaniRazno->recordCount(), 3);
    g.exec(QStringLiteral("DROP TRIGGER refuse"));
    ask().button(6);
    w.ObrisiClick(true);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"Vrsta\" = 'razno'")), 0);
    EXPECT_TRUE(dm->VirmaniRazno->isEmpty());
}

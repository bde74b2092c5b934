// The cash desk's writes checked again inside themselves, and the currency an
// item is kept in: an item of a sheet deleted on another workstation, a cheque
// of last year's payout when this year's item of the same number goes, a
// voucher's cash line beyond the money range, and the currency's short name
// beside the amount and on the cash order.
#include <gtest/gtest.h>
#include "payments/CashDeskReports.h"
#include "platform/db/testing/Workstations.h"
#include "tests/payments/CashDeskTest.h"

using core::Currency;

using payments::kPayout;
using payments::kReceipt;

TEST_F(CashDeskTest, AnItemOfASheetDeletedOnAnotherWorkstationIsRefused)
{
    const qint64 rec = sheet();
    db::testing::OtherWorkstation other(godina());
    db::Table& s = *d->BlagStavke;
    s.append();
    s[QStringLiteral("Iznos")].setValue(10);
    s[QStringLiteral("SifraPromene")] = QStringLiteral("001");
    other.atNextWriteOf(godina(), [rec](db::Database& g) {
        g.exec(QStringLiteral("DELETE FROM blagglava WHERE \"Record\" = :r"), {{QStringLiteral("r"), rec}});
    });
    try {
        d->Store(s);
        ADD_FAILURE() << "stored an item of a deleted sheet";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("u medjuvremenu obrisan"))) << e.message().toStdString();
    }
    EXPECT_TRUE(s.isEditing());
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagstavke")), 0);
    s.cancel();
}

TEST_F(CashDeskTest, AChequeOfLastYearsPayoutStaysWhenThisYearsItemOfItsNumberGoes)
{
    d->SetKind(payments::kChequeDesk);
    sheet();
    item(kReceipt, 0, QStringLiteral("001"));
    db::Table& c = *d->Cekuplata;
    c.append();
    c[QStringLiteral("Iznos")].setValue(400);
    c[QStringLiteral("Banka")] = QStringLiteral("160");
    c.post();
    const qint64 payout = item(kPayout, 0, QStringLiteral("002"));
    d->Svicekovi->refresh();
    ASSERT_TRUE(d->Svicekovi->locate(QStringLiteral("Iznos"), 400));
    // handed over there by last year's payout that has this item's number
    db::testing::OtherWorkstation other(*p().Firma);
    other.changeRowOf(*d->Svicekovi, {{QStringLiteral("RecBla"), payout}, {QStringLiteral("GodinaBla"), QString::number(kYear - 1)}});
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Record"), payout));
    ASSERT_TRUE(d->DeleteCurrentItem());
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"RecBla\" = :p AND \"GodinaBla\" = :g"),
                    {{QStringLiteral("p"), payout}, {QStringLiteral("g"), QString::number(kYear - 1)}}),
              1);
}

TEST_F(CashDeskTest, TheItemNamesItsCurrencyByItsShortName)
{
    p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Srk naziv\") VALUES "
                                    "('Valute', '978', 'Evro', 'EUR')"));
    godina().exec(QStringLiteral("UPDATE Konta SET \"Sifra valute\" = '978', \"Kurs valute\" = 117.5 WHERE \"Konto\" = '243111'"));
    p().DataSet(QStringLiteral("Konta"))->refresh();
    sheet();
    item(kReceipt, 12.5, QStringLiteral("001"));
    EXPECT_EQ(QString((*d->BlagStavke)[QStringLiteral("Srk naziv")].asString()), QStringLiteral("EUR"));
    const payments::CashReport order = payments::CashOrderReport(QStringLiteral("Uplatnica"));
    ASSERT_EQ(order.data->count(), 1);
    const QString words = order.data->value(0, QStringLiteral("Slovima")).toString();
    EXPECT_TRUE(words.endsWith(QStringLiteral(" EUR"))) << words.toStdString();
}

TEST_F(CashDeskTest, AVoucherWhoseCashLineIsBeyondTheMoneyRangeIsRefused)
{
    sheet();
    // two receipts within the range of an amount, whose total is not
    item(kReceipt, 300000000000.0, QStringLiteral("001"));
    item(kReceipt, 300000000000.0, QStringLiteral("001"));
    try {
        d->MakeVoucher(QStringLiteral("01"), QStringLiteral("00"));
        ADD_FAILURE() << "a cash line beyond the money range was stored";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Duguje\""))) << e.message().toStdString();
    }
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM temglava")), 0);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM temstavke")), 0);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagglava WHERE \"FinRec\" IS NOT NULL")), 0);
}

TEST_F(CashDeskTest, AChequeOfAnItemDeletedOnAnotherWorkstationIsRefused)
{
    d->SetKind(payments::kChequeDesk);
    sheet();
    const qint64 receipt = item(kReceipt, 0, QStringLiteral("001"));
    db::Table& c = *d->Cekuplata;
    c.append();
    c[QStringLiteral("Iznos")].setValue(400);
    c[QStringLiteral("Banka")] = QStringLiteral("160");
    db::testing::OtherWorkstation firm(*p().Firma);
    db::testing::OtherWorkstation year(godina());
    firm.atNextWriteOf(*p().Firma, [&year, receipt](db::Database&) {
        year.exec(QStringLiteral("DELETE FROM blagstavke WHERE \"Record\" = :r"), {{QStringLiteral("r"), receipt}});
    });
    EXPECT_THROW(c.post(), db::Refused);
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek")), 0);
    c.cancel();
}

// An item another workstation adds to the sheet while its voucher is being made
// is booked by that voucher, not left outside a sheet that no longer takes items.
TEST_F(CashDeskTest, AnItemAddedElsewhereWhileTheVoucherIsMadeIsInTheVoucher)
{
    const qint64 rec = sheet();
    item(kReceipt, 5000, QStringLiteral("001"));
    item(kPayout, 1200, QStringLiteral("002"));
    db::testing::OtherWorkstation other(godina());
    const QDate first = day(1, 1);
    other.atNextWriteOf(godina(), [rec, first](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO blagstavke (\"RecG\", \"Vrsta dokumenta\", \"Broj\", \"Iznos\", \"Kurs\", "
                              "\"Sifra konta\", \"SifraPromene\", \"Datum\", \"Godina\") VALUES (:r, 'Uplatnica', 2, 100, "
                              "1, '243111', '001', :d, :y)"),
               {{QStringLiteral("r"), rec}, {QStringLiteral("d"), first}, {QStringLiteral("y"), QString::number(kYear)}});
    });
    qint64 draft = 0;
    ASSERT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("01"), &draft), payments::TBlagajnaDM::Voucher::Made);
    const QList<db::Row> sums = godina().select(
        QStringLiteral("SELECT money_sum(\"Dug\"), money_sum(\"Potrazivanje\") FROM temstavke WHERE \"RecGla\" = :g"),
        {{QStringLiteral("g"), draft}});
    // 5 100,00 into the cash account and 1 200,00 of expenses, each side
    EXPECT_EQ(Currency::fromDouble(sums[0].value(0).toDouble()), Currency::fromUnits(6300));
    EXPECT_EQ(Currency::fromDouble(sums[0].value(1).toDouble()), Currency::fromUnits(6300));
}

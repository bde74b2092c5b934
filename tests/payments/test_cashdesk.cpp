// The cash desk's rules: a day of receipts and payouts with their numbers and
// balances, the sheet's voucher line by line, the booked sheet, cheques across
// two years, and two workstations numbering on one data root.
#include <gtest/gtest.h>
#include "ledger/VoucherDrafts.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "tests/payments/CashDeskTest.h"

using core::Currency;
using payments::kPayout;
using payments::kReceipt;

namespace {

Currency money(const QVariant& v) { return Currency::fromDouble(v.toDouble()); }

} // namespace

TEST_F(CashDeskTest, ADayOfReceiptsAndPayoutsNumbersItemsAndCarriesTheBalance)
{
    const qint64 first = sheet();
    db::Table& g = *d->BlagGlava;
    EXPECT_EQ(g[QStringLiteral("Broj dnevnika")].asInteger(), 1);
    EXPECT_EQ(g[QStringLiteral("Od")].asDate(), day(1, 1));
    EXPECT_EQ(g[QStringLiteral("Do")].asDate(), day(1, 2));
    EXPECT_EQ(g[QStringLiteral("Raz")].asString(), QStringLiteral("Ne"));
    item(kReceipt, 5000, QStringLiteral("001"));
    item(kReceipt, 1234.56, QStringLiteral("001"), day(1, 2));
    item(kPayout, 1200, QStringLiteral("002"));
    const qint64 third = item(kReceipt, 0.45, QStringLiteral("001"));
    // Receipts and payouts are numbered apart, from 1 on every sheet.
    const QList<db::Row> numbers = godina().select(
        QStringLiteral("SELECT \"Vrsta dokumenta\", \"Broj\", \"Kurs\", \"Godina\" FROM blagstavke ORDER BY \"Record\""));
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_EQ(numbers[1].value(1).toInt(), 2);
    EXPECT_EQ(numbers[2].value(1).toInt(), 1);
    EXPECT_EQ(numbers[3].value(1).toInt(), 3);
    EXPECT_EQ(numbers[0].value(2).toDouble(), 1.0);   // no rate on the account
    EXPECT_EQ(numbers[0].value(3).toString(), QString::number(kYear));
    // A receipt changed into a payout is renumbered within the payouts.
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Record"), third));
    d->BlagStavke->edit();
    (*d->BlagStavke)[QStringLiteral("Vrsta dokumenta")] = kPayout;
    EXPECT_EQ((*d->BlagStavke)[QStringLiteral("Broj")].asInteger(), 2);
    d->BlagStavke->cancel();

    // Hand figures: 5 000,00 + 1 234,56 + 0,45 in, 1 200,00 out.
    payments::TBlagajnaDM::SheetTotals t = d->CurrentSheetTotals();
    EXPECT_EQ(t.opening, Currency());
    EXPECT_EQ(t.receipts, Currency::fromRaw(62350100));
    EXPECT_EQ(t.payouts, Currency::fromUnits(1200));
    EXPECT_EQ(t.closing(), Currency::fromRaw(50350100));

    // The next sheet starts the day after and carries the balance over.
    sheet();
    EXPECT_EQ(g[QStringLiteral("Broj dnevnika")].asInteger(), 2);
    EXPECT_EQ(g[QStringLiteral("Od")].asDate(), day(1, 3));
    EXPECT_EQ(g[QStringLiteral("Do")].asDate(), day(1, 4));
    item(kPayout, 35.01, QStringLiteral("002"), day(1, 4));
    t = d->CurrentSheetTotals();
    EXPECT_EQ(t.opening, Currency::fromRaw(50350100));
    EXPECT_EQ(t.closing(), Currency::fromRaw(50000000));
    EXPECT_EQ(d->OpeningBalance(QStringLiteral("B01"), day(1, 2)), Currency::fromRaw(38004500));

    // An item outside its sheet is refused and stays in edit.
    db::Table& s = *d->BlagStavke;
    s.append();
    s[QStringLiteral("Iznos")].setValue(1);
    s[QStringLiteral("SifraPromene")] = QStringLiteral("001");
    s[QStringLiteral("Datum")].setValue(day(1, 5));
    ask().button(1);
    EXPECT_FALSE(d->Store(s));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2059)"));
    EXPECT_TRUE(s.isEditing());
    s.cancel();
    // A sheet end before its last item: the plain message; Do left before Od: mended silently.
    ASSERT_TRUE(g.locate(QStringLiteral("Record"), first));
    g.edit();
    g[QStringLiteral("Do")].setValue(day(1, 1));
    ask().button(1);
    EXPECT_FALSE(d->Store(g));
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("Neispravan unos krajnjeg datuma")));
    g[QStringLiteral("Do")].setValue(QDate(kYear - 1, 12, 1));
    EXPECT_TRUE(d->Store(g));
    EXPECT_EQ(g[QStringLiteral("Do")].asDate(), day(1, 2));

    // Two cash desks are numbered apart; a kind without an account is cleared.
    g.append();
    g[QStringLiteral("Sif dokumenta")] = QStringLiteral("B02");
    EXPECT_EQ(g[QStringLiteral("Broj dnevnika")].asInteger(), 1);
    EXPECT_EQ(g[QStringLiteral("Od")].asDate(), day(1, 1));
    g[QStringLiteral("Sif dokumenta")] = QStringLiteral("X");
    EXPECT_TRUE(g[QStringLiteral("Sif dokumenta")].isNull());
    g.cancel();

    // Deleting sheet 2 puts the cursor on sheet 1 of the same cash desk; its items go with it.
    ASSERT_TRUE(g.locate(QStringLiteral("Broj dnevnika"), 2));
    ASSERT_TRUE(d->DeleteCurrentSheet());
    EXPECT_EQ(g[QStringLiteral("Record")].asInteger(), first);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagstavke")), 4);
}

// The example of the voucher: four lines in this order, balanced.
TEST_F(CashDeskTest, TheVoucherOfASheetLineByLineAndItsLink)
{
    const qint64 rec = sheet(QStringLiteral("B01"), day(1, 12));
    item(kReceipt, 5000, QStringLiteral("001"), {}, QStringLiteral("Pazar"));
    item(kPayout, 1200, QStringLiteral("002"), {}, QStringLiteral("Materijal"));
    // A search of the window shows one item; the voucher books both.
    d->BlagStavke->setFilter(QStringLiteral("[Broj]=:n and [Vrsta dokumenta]=:v"),
                             {{QStringLiteral("n"), 1}, {QStringLiteral("v"), kPayout}});
    d->BlagStavke->setFiltered(true);
    ASSERT_EQ(d->BlagStavke->recordCount(), 1);
    qint64 draft = 0;
    ASSERT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("0101"), &draft), payments::TBlagajnaDM::Voucher::Made);
    d->BlagStavke->setFiltered(false);
    const QList<db::Row> lines = godina().select(
        QStringLiteral("SELECT \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Opis\", \"Vrsta stavke\", \"Sifra_izvora_finan\", "
                       "\"Sifra_podizvora_finan\", \"Kurs\" FROM temstavke WHERE \"RecGla\" = :g ORDER BY \"Record\""),
        {{QStringLiteral("g"), draft}});
    struct Expect {
        const char* konto;
        double dug, pot;
        const char* opis;
    } expected[] = {{"611111", 0, 5000, "Pazar"},
                    {"411111", 1200, 0, "Materijal"},
                    {"243111", 0, 1200, "Promet blagajne"},
                    {"243111", 5000, 0, "Promet blagajne"}};
    ASSERT_EQ(lines.size(), 4);
    Currency dug, pot;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].value(0).toString(), QString::fromLatin1(expected[i].konto));
        EXPECT_EQ(money(lines[i].value(1)), Currency::fromDouble(expected[i].dug));
        EXPECT_EQ(money(lines[i].value(2)), Currency::fromDouble(expected[i].pot));
        EXPECT_EQ(lines[i].value(3).toString(), QString::fromLatin1(expected[i].opis));
        EXPECT_EQ(lines[i].value(4).toString(), QStringLiteral("Finansijska"));
        EXPECT_EQ(lines[i].value(5).toString(), QStringLiteral("01"));
        EXPECT_EQ(lines[i].value(6).toString(), QStringLiteral("0101"));
        EXPECT_EQ(lines[i].value(7).toDouble(), 1.0);
        dug += money(lines[i].value(1));
        pot += money(lines[i].value(2));
    }
    EXPECT_EQ(dug, pot);
    const QList<db::Row> head = godina().select(
        QStringLiteral("SELECT \"Vrsta\", \"Opis\", \"Sifra dokumenta\", \"DatumKnj\", \"Broj\" FROM temglava WHERE "
                       "\"Record\" = :g"),
        {{QStringLiteral("g"), draft}});
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0].value(0).toString(), QStringLiteral("Knjizenje blagajnickog poslovanja"));
    EXPECT_EQ(head[0].value(1).toString(), QStringLiteral("Knjizenje blagajnickog poslovanja blg. dnev. br1"));
    EXPECT_EQ(head[0].value(2).toString(), QStringLiteral("B01"));
    EXPECT_EQ(head[0].value(3).toDate(), day(1, 12));
    EXPECT_EQ(head[0].value(4).toInt(), 1);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT \"FinRec\" FROM blagglava WHERE \"Record\" = :r"),
                    {{QStringLiteral("r"), rec}}),
              draft);
    EXPECT_EQ((*d->BlagGlava)[QStringLiteral("Raz")].asString(), QStringLiteral("Tem."));
    // A second voucher of the sheet is not made.
    EXPECT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("0101")), payments::TBlagajnaDM::Voucher::AlreadyMade);

    // The booked sheet refuses edit and delete (2042), so do its items.
    for (int i = 0; i < 3; ++i)
        ask().button(1);
    EXPECT_THROW(d->BlagGlava->edit(), db::Abort);
    EXPECT_FALSE(d->DeleteCurrentSheet());
    EXPECT_FALSE(d->DeleteCurrentItem());
    for (const auto& q : ask().asked())
        EXPECT_EQ(q.title, QStringLiteral("Greska (kod: 2042)"));
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagstavke")), 2);

    // Deleting the draft frees the sheet again.
    ASSERT_TRUE(ledger::TemDM()->TemG->locate(QStringLiteral("Record"), draft));
    ASSERT_TRUE(ledger::TemDM()->DeleteCurrentDraft());
    d->BlagGlava->refresh();
    EXPECT_EQ((*d->BlagGlava)[QStringLiteral("Raz")].asString(), QStringLiteral("Ne"));
}

// Four-decimal comparison: 0,10 + 0,10 + 0,10 + 2,20 balances, although the
// same sums in binary floating point differ in the last bit.
TEST_F(CashDeskTest, TheVoucherComparesInFixedPointAndIsOneTransaction)
{
    sheet();
    item(kReceipt, 0.10, QStringLiteral("003"));
    item(kReceipt, 0.10, QStringLiteral("001"));
    item(kPayout, 2.20, QStringLiteral("002"));
    // The literal rule in doubles: D = 0,1 + 2,2 + R, C = 0,1 + 0,1 + 0,1 + P.
    double D = 0, C = 0, R = 0, P = 0;
    C += 0.1, D += 0.1, C += 0.1, R += 0.1;
    C += 0.1, R += 0.1;
    D += 2.2, P += 2.2;
    D += R, C += P;
    EXPECT_NE(D, C);

    // A failure before the commit leaves no draft, no line and no link.
    d->beforeVoucherCommit = [] { throw std::runtime_error("disk"); };
    EXPECT_THROW(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("01")), std::runtime_error);
    d->beforeVoucherCommit = nullptr;
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM temglava")), 0);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM temstavke")), 0);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagglava WHERE \"FinRec\" IS NOT NULL")), 0);

    qint64 draft = 0;
    ASSERT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("01"), &draft), payments::TBlagajnaDM::Voucher::Made);
    // 3 counter-entries of the three-account kind, 1 + 1, and the two cash lines.
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM temstavke WHERE \"RecGla\" = :g"),
                    {{QStringLiteral("g"), draft}}),
              7);
    const QList<db::Row> sums = godina().select(
        QStringLiteral("SELECT money_sum(\"Dug\"), money_sum(\"Potrazivanje\") FROM temstavke WHERE \"RecGla\" = :g"),
        {{QStringLiteral("g"), draft}});
    EXPECT_EQ(money(sums[0].value(0)), Currency::fromRaw(25000));
    EXPECT_EQ(money(sums[0].value(1)), Currency::fromRaw(25000));
}

TEST_F(CashDeskTest, AnUnbalancedOrEmptySheetMakesNoVoucher)
{
    sheet();
    EXPECT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("01")), payments::TBlagajnaDM::Voucher::Unbalanced);
    item(kReceipt, 10, QStringLiteral("001"));
    // The last item's change kind is gone: refused by its empty name alone.
    item(kReceipt, 20, QStringLiteral("001"));
    p().Firma->exec(QStringLiteral("UPDATE Sifrarnici SET \"Sifra\" = 'old' WHERE \"Sifrarnik\" = 'Vrste promena u "
                                   "blagajni' AND \"Sifra\" = '001'"));
    EXPECT_EQ(d->MakeVoucher(QStringLiteral("01"), QStringLiteral("01")), payments::TBlagajnaDM::Voucher::Unbalanced);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM temglava")), 0);
}

// Cheques: a receipt's amount is the sum of its cheques; a cheque taken in last
// year and handed over this year returns when the payout is deleted; a copy is
// never taken for a cheque handed over.
TEST_F(CashDeskTest, ChequesAcrossTwoYearsReturnByTheirPayout)
{
    const QString year = QString::number(kYear), last = QString::number(kYear - 1);
    d->SetKind(payments::kChequeDesk);
    sheet();
    const qint64 receipt = item(kReceipt, 0, QStringLiteral("001"));
    for (double a : {1000.0, 250.50, 0.50}) {
        db::Table& c = *d->Cekuplata;
        c.append();
        c[QStringLiteral("Iznos")].setValue(a);
        c[QStringLiteral("Banka")] = QStringLiteral("160");
        c.post();
    }
    EXPECT_EQ(d->ChequeSum(receipt), Currency::fromUnits(1251));
    // A cheque without a bank: 2015.
    d->Cekuplata->append();
    ask().button(1);
    EXPECT_THROW(d->Cekuplata->post(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2015)"));
    d->Cekuplata->cancel();
    // Last year's cheque, still unpaid, whose Record is the number of this receipt.
    p().Firma->exec(QStringLiteral("INSERT INTO blagcek (\"RecS\", \"Godina\", \"Datum\", \"Iznos\", \"Banka\", \"SBC\") "
                                   "VALUES (7, :g, :d, 400, '205', 'A-1')"),
                    {{QStringLiteral("g"), last}, {QStringLiteral("d"), QDate(kYear - 1, 12, 20)}});
    const qint64 old = count(*p().Firma, QStringLiteral("SELECT \"Record\" FROM blagcek WHERE \"SBC\" = 'A-1'"));
    d->Neplacenicek->refresh();
    ASSERT_EQ(d->Neplacenicek->recordCount(), 4);

    const qint64 payout = item(kPayout, 0, QStringLiteral("002"));
    ASSERT_TRUE(d->Neplacenicek->locate(QStringLiteral("Record"), old));
    ASSERT_TRUE(d->CollectUnpaidCheque());
    ASSERT_TRUE(d->Neplacenicek->locate(QStringLiteral("Record"), old - 1));   // 0,50 of this year
    ASSERT_TRUE(d->CollectUnpaidCheque());
    EXPECT_EQ(d->Neplacenicek->recordCount(), 2);
    EXPECT_EQ(d->Cekuplata->recordCount(), 2);
    EXPECT_EQ(d->ChequeSum(payout), Currency::fromRaw(4005000));
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT \"RecBla\" FROM blagcek WHERE \"Record\" = :r"),
                    {{QStringLiteral("r"), old}}),
              payout);
    // The receipt's cheques were handed over: it may not be deleted.
    EXPECT_TRUE(d->ReceiptHasHandedOverCheques(receipt));

    // The literal rule (RecBla = the payout and Godina = the active year) misses
    // last year's cheque; the payout's stored year returns it.
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"RecBla\" = :p AND \"Godina\" = :g"),
                    {{QStringLiteral("p"), payout}, {QStringLiteral("g"), year}}),
              1);   // only this year's 0,50 cheque
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Record"), payout));
    ASSERT_TRUE(d->DeleteCurrentItem());
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"RecBla\" IS NULL")), 4);
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"Kopija\" IS 1")), 0);
    EXPECT_FALSE(d->ReceiptHasHandedOverCheques(receipt));

    // A copy whose RecBla holds the number of a receipt being deleted is left alone.
    const qint64 payout2 = item(kPayout, 0, QStringLiteral("002"));
    ASSERT_TRUE(d->Neplacenicek->locate(QStringLiteral("Record"), old));
    ASSERT_TRUE(d->CollectUnpaidCheque());
    p().Firma->exec(QStringLiteral("UPDATE blagcek SET \"RecBla\" = :r WHERE \"Kopija\" IS 1"),
                    {{QStringLiteral("r"), receipt}});
    ASSERT_TRUE(d->BlagStavke->locate(QStringLiteral("Record"), receipt));
    ASSERT_TRUE(d->DeleteCurrentItem());
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"Kopija\" IS 1 AND \"RecBla\" = :r"),
                    {{QStringLiteral("r"), receipt}}),
              1);
    EXPECT_EQ(count(*p().Firma, QStringLiteral("SELECT COUNT(*) FROM blagcek WHERE \"RecS\" = :r AND \"Godina\" = :g"),
                    {{QStringLiteral("r"), receipt}, {QStringLiteral("g"), year}}),
              0);
    (void)payout2;
}

// Two workstations key a sheet and an item at the same moment: each stores a
// number of its own.
TEST_F(CashDeskTest, TwoWorkstationsNeverStoreOneNumberTwice)
{
    db::Database other(QStringLiteral("Godina"), godina().kind(), godina().session());
    other.setFolder(godina().folder());
    ASSERT_TRUE(other.connect());
    db::Table& g = *d->BlagGlava;
    g.append();
    g[QStringLiteral("Sif dokumenta")] = QStringLiteral("B01");
    EXPECT_EQ(g[QStringLiteral("Broj dnevnika")].asInteger(), 1);
    other.exec(QStringLiteral("INSERT INTO blagglava (\"Sif dokumenta\", \"Broj dnevnika\", \"Od\", \"Do\") VALUES "
                              "('B01', 1, :d, :d)"),
               {{QStringLiteral("d"), day(1, 1)}});
    ASSERT_TRUE(d->Store(g));
    EXPECT_EQ(g[QStringLiteral("Broj dnevnika")].asInteger(), 2);
    const qint64 rec = g[QStringLiteral("Record")].asInteger();
    db::Table& s = *d->BlagStavke;
    s.append();
    s[QStringLiteral("Iznos")].setValue(10);
    s[QStringLiteral("SifraPromene")] = QStringLiteral("001");
    EXPECT_EQ(s[QStringLiteral("Broj")].asInteger(), 1);
    other.exec(QStringLiteral("INSERT INTO blagstavke (\"RecG\", \"Vrsta dokumenta\", \"Broj\", \"Datum\", \"Iznos\") "
                              "VALUES (:g, 'Uplatnica', 1, :d, 5)"),
               {{QStringLiteral("g"), rec}, {QStringLiteral("d"), day(1, 1)}});
    ASSERT_TRUE(d->Store(s));
    EXPECT_EQ(s[QStringLiteral("Broj")].asInteger(), 2);
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(DISTINCT \"Broj\") FROM blagstavke WHERE \"RecG\" = :g"),
                    {{QStringLiteral("g"), rec}}),
              2);
    // The other workstation books the sheet: an item keyed here meanwhile is refused.
    s.append();
    s[QStringLiteral("Iznos")].setValue(1);
    other.exec(QStringLiteral("UPDATE blagglava SET \"FinRec\" = 99 WHERE \"Record\" = :r"), {{QStringLiteral("r"), rec}});
    ask().button(1);
    EXPECT_FALSE(d->Store(s));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2042)"));
    s.cancel();
    EXPECT_EQ(count(godina(), QStringLiteral("SELECT COUNT(*) FROM blagstavke")), 2);
}

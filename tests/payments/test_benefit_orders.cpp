// The payment orders of a benefit calculation against hand figures: net per
// bank of the permanent employees only, the six tax orders (code 254), loans,
// union dues and government measures (253) one per deduction; the cut kind of
// the 100% benefit; the dates kept when left blank; the mark checked again
// inside the write; the deletion of one calculation's orders.
#include "payments/BenefitOrders.h"
#include "payments/OrderWriter.h"
#include "payments/PaymentReference.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/payments/PaymentOrdersTest.h"

namespace {

using payments::BenefitCalculation;
using payments::OrdersOutcome;

// Stores one March calculation with four employees and three deductions, and the choices a user
// would make for its orders. Tests change choice or add calculations of their own, then compare
// what the generator wrote, mostly through orders(). The fixture is built anew for each test, so
// such changes don't carry over.
class BenefitOrdersTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        if (HasFatalFailure())
            return;
        // 414111 is the economic code that the reference numbers of the first benefit kind are
        // checked for.
        p->SetOption(QStringLiteral("Konto31"), QStringLiteral("414111"));
        p->SetOption(QStringLiteral("Konto32"), QStringLiteral("414121"));
        db::Database& f = *p->Firma;
        // Employee 4 shares bank 205 with employee 3 but isn't permanent. If the status were
        // ignored, that bank's order would be 1299.00 instead of 300.00.
        f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\", \"Sifra banke\") VALUES "
                              "('1', 'stalno zaposlen', '160'), ('2', 'stalno zaposlen', '160'), ('3', 'stalno zaposlen', '205'), "
                              "('4', 'autor', '205')"));
        calc = calculation("Bolovanja preko 30 dana");
        // two employees of bank 160 share one order; the author is no permanent employee
        line(calc.record, "1", 1000.004, 100, 140, 7.5, 51.5, 110);
        // The Record of this line is kept because all three deductions below hang on it.
        const qint64 l2 = line(calc.record, "2", 500.5, 50, 70, 3.75, 25.75, 55);
        line(calc.record, "3", 300, 30, 42, 2.25, 15.45, 33);
        line(calc.record, "4", 999, 0, 0, 0, 0, 0);
        // The two flags sort the deductions into batches: BlnSindikat marks union dues,
        // BlnMereVlade a government measure, and a row with neither is a loan. The third amount
        // has three decimals, to show that 33.333 comes out as 33.33.
        f.exec(QStringLiteral("INSERT INTO ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"StrOpis\", \"CurIznos\", "
                              "\"StrBanka_Sifra\", \"StrBanka_Uplatni_Racun\", \"StrBanka_Broj_Kredita\", \"BlnSindikat\", "
                              "\"BlnMereVlade\") VALUES (:l, 'Kredit', 200, '160', '160-5-55', 'K-7', NULL, NULL), "
                              "(:l, 'Clanarina', 20, 'S1', '840-55-5', '97-11-22', 1, NULL), "
                              "(:l, 'Mera', 33.333, NULL, '840-66-6', '97-33', NULL, 1)"),
               {{QStringLiteral("l"), l2}});
        // Differs from the three accounts of the firm's own record, so finding it on a batch
        // proves that the user's choice was used.
        choice.payerAccount = QStringLiteral("840-999-99");
        choice.creditReference = QStringLiteral("CR-B");
        choice.date = QDate(2024, 4, 10);
    }
    // Stores a calculation head, part 1 of 1 in 2024, and returns the description the generator
    // takes. The period text says March whatever the month, so a test with another month must not
    // check it.
    BenefitCalculation calculation(const char* kind, int month = 3)
    {
        p->Firma->exec(QStringLiteral("INSERT INTO ObracunPrimanjaNaknadeGlavna (\"StrVrsta\", \"IntMesec\", \"IntGodina\", \"IntDeo\", "
                                      "\"IntBrojDelova\") VALUES (:k, :m, 2024, 1, 1)"),
                       {{QStringLiteral("k"), QString::fromLatin1(kind)}, {QStringLiteral("m"), month}});
        // The row id has to be read before anything else is inserted through the same connection.
        return BenefitCalculation{p->Firma->lastInsertRowId(), QString::fromLatin1(kind), month, 2024, 1,
                                  QStringLiteral("mart (01.03.2024-31.03.2024) 2024. godine")};
    }
    // Adds one employee's amounts to a calculation and returns the line's Record, to which
    // deductions can be tied.
    qint64 line(qint64 glava, const char* emp, double neto, double porez, double pio, double zapo, double zdrav, double pioPosl)
    {
        p->Firma->exec(QStringLiteral("INSERT INTO ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", \"StrSifra_Zaposlenog\", \"Neto\", "
                                      "\"Porez\", \"PIO\", \"Zapo\", \"Zdrav\", \"PIOPoslo\") VALUES (:g, :e, :n, :p, :pio, :za, :zd, :pp)"),
                       {{QStringLiteral("g"), glava}, {QStringLiteral("e"), QString::fromLatin1(emp)}, {QStringLiteral("n"), neto},
                        {QStringLiteral("p"), porez}, {QStringLiteral("pio"), pio}, {QStringLiteral("za"), zapo},
                        {QStringLiteral("zd"), zdrav}, {QStringLiteral("pp"), pioPosl}});
        return p->Firma->lastInsertRowId();
    }
    // Turns each stored order into one line of text, with NULL shown as an empty field. Sorting by
    // Record keeps the order of writing, so comparing the lists also checks the sequence of
    // batches and orders.
    QStringList orders()
    {
        QStringList out;
        for (const db::Row& r : p->Godina->select(QStringLiteral(
                 "SELECT g.\"Podvrsta\", s.\"Svrha\", s.\"Iznos\", s.\"Racun\", s.\"Primalac\", coalesce(s.\"Svrha placanja\", ''), "
                 "coalesce(s.\"BrojModelaZad\", '') || '/' || coalesce(s.\"BrojModela\", ''), coalesce(s.\"Poziv na broj odobr\", '') "
                 "FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\" ORDER BY s.\"Record\"")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(r[0].toString(), r[1].toString(), QString::number(r[2].toDouble(), 'f', 2), r[3].toString(),
                            r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString());
        return out;
    }
    BenefitCalculation calc;
    payments::BenefitOrderChoice choice;
};

} // namespace

TEST_F(BenefitOrdersTest, ACalculationMakesItsBatchesWithTheHandFigures)
{
    ASSERT_EQ(payments::GenerateBenefitPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
    const QString m = calc.komNaz;
    // The end shared by all six tax orders; its account is the one stored in the constants for
    // March 2024.
    const QString tax = QStringLiteral("|840-4444-44|Porezi i doprinosi|254|97/97|CR-B");
    const QString e = QStringLiteral(" na naknadu zarade za bolovanje preko 30 dana za period: ") + m;
    // Each tax order adds one column over all the lines: tax 100 + 50 + 30 = 180.00, pension 140 +
    // 70 + 42 = 252.00, unemployment 7.5 + 3.75 + 2.25 = 13.50, health 51.5 + 25.75 + 15.45 =
    // 92.70, employer's pension 110 + 55 + 33 = 198.00. The employer's health order repeats the
    // 92.70 of the employees, as the lines hold no separate amount for it.
    const QStringList expected{
        "(bol. preko 30 dana) po bankama|Uplata bolovanje preko 30 dana po bankama za period: " + m +
            "|1500.50|160-100-10|\"Banka A\"|247|97/97|CR-B",   // 1000.004 + 500.5 = 1500.504
        "(bol. preko 30 dana) po bankama|Uplata bolovanje preko 30 dana po bankama za period: " + m +
            "|300.00|205-200-20|\"Banka B\"|247|97/97|CR-B",
        "(bol. preko 30 dana) - porezi i dopr|Uplata poreza" + e + "|180.00" + tax,
        "(bol. preko 30 dana) - porezi i dopr|Uplata doprinosa PIO (zaposleni)" + e + "|252.00" + tax,
        "(bol. preko 30 dana) - porezi i dopr|Uplata doprinosa za nezaposlene (zaposleni)" + e + "|13.50" + tax,
        "(bol. preko 30 dana) - porezi i dopr|Uplata doprinosa zdravstvo (zaposleni)" + e + "|92.70" + tax,
        "(bol. preko 30 dana) - porezi i dopr|Uplata doprinosa PIO (poslodavac)" + e + "|198.00" + tax,
        "(bol. preko 30 dana) - porezi i dopr|Uplata doprinosa zrdavstvo (poslodavac)" + e + "|92.70" + tax,
        "(bol. preko 30 dana) - krediti|Kredit|200.00|160-5-55|Banka A||97/|K-7",
        "(bol. preko 30 dana) - sindikati|Clanarina|20.00|840-55-5|Sindikat skole||97/|97-11-22",
        "Mere Vlade (smanjenje neto plate)|Mere vlade - umanjenje neto prihoda|33.33|840-66-6|Sredstava po osnovu razlike za "
        "uplatu neto prihoda zaposlenog kod isplatioca prihoda u javnom sektor|253|97/|97-33",
    };
    EXPECT_EQ(orders(), expected);
    db::Database& g = *p->Godina;
    // All the conditions sit in one WHERE, so a batch that is wrong in a single field lowers the
    // count. The five are net pay, taxes, loans, unions and measures; the period reads
    // month/year/part.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'Naknade (bol. preko 30 dana)' AND "
                                      "\"Period\" = '3/2024/1' AND \"Broj obracuna\" = :c AND \"Racun_Duznik\" = '840-999-99' AND "
                                      "\"Datum\" = '2024-04-10' AND \"Mesto\" = 'Beograd, 10.04.2024' AND \"Gen\" = 1"),
                  {{QStringLiteral("c"), calc.record}}),
              5);
    // the sub-economic code of the first kind is 01 for net, loans and unions, 00 for taxes; measures take Konto1
    const auto ref = [](const char* economic, const char* sub) {
        // The expected numbers come from the same function the program offers, so this checks
        // which codes go in, not how the number is composed. 12345 and 912 are the firm's classes
        // set in the base fixture.
        return payments::MakeReferenceNumber(QStringLiteral("12345"), QString::fromLatin1(economic), QString::fromLatin1(sub),
                                             QStringLiteral("01"), QStringLiteral("912"));
    };
    QStringList refs;
    for (const db::Row& r : g.select(QStringLiteral("SELECT \"Poziv na broj zaduz\" FROM virmaniStavke ORDER BY \"Record\"")))
        refs << r[0].toString();
    // Eleven references in the sequence of the orders above: two for net pay, six for taxes, then
    // loan, union and measure.
    EXPECT_EQ(refs, (QStringList{ref("414111", "01"), ref("414111", "01"), ref("414111", "00"), ref("414111", "00"),
                                 ref("414111", "00"), ref("414111", "00"), ref("414111", "00"), ref("414111", "00"),
                                 ref("414111", "01"), ref("414111", "01"), ref("411111", "00")}));
    EXPECT_EQ(count(*p->Firma, QStringLiteral("SELECT count(*) FROM ObracunPrimanjaNaknadeGlavna WHERE \"BlnVirmani\" = 1")), 1);
    // The mark set by the first run stops the second, and the unchanged number of orders shows
    // that nothing was added.
    EXPECT_EQ(payments::GenerateBenefitPaymentOrders(*p, calc, choice), OrdersOutcome::AlreadyMade);
    EXPECT_EQ(orders().size(), expected.size());
}

TEST_F(BenefitOrdersTest, TheLongKindIsStoredCutAndMaternityAndMeasuresKeepTheirDateWhenLeftBlank)
{
    // The stored kind holds 30 characters, and the cut falls just after "(s".
    EXPECT_EQ(payments::BenefitBatchKind(QStringLiteral("Bolovanja preko 30 dana sa 100% naknade")),
              QStringLiteral("Naknade (bol. preko 30 dana (s"));
    // The city kind gets the same batch kind as the plain one, so the batch kind alone can't tell
    // their orders apart; the calculation's number has to.
    EXPECT_EQ(payments::BenefitBatchKind(QStringLiteral("Bolovanja preko 30 dana (grad)")), QStringLiteral("Naknade (bol. preko 30 dana)"));
    // An unknown kind gives an empty text rather than an error.
    EXPECT_TRUE(payments::BenefitBatchKind(QStringLiteral("Regres")).isEmpty());
    // Stays set for all three calculations generated in this test.
    choice.leaveBlank = true;
    ASSERT_EQ(payments::GenerateBenefitPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
    db::Database& g = *p->Godina;
    // the first kind: only the measures batch keeps the date; no order has one, no batch a place
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Datum\" IS NOT NULL")), 1);
    // Together with the count before it, this shows that the single dated batch is the one for the
    // measures.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Datum\" IS NOT NULL AND \"Podvrsta\" LIKE 'Mere Vlade%'")), 1);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Mesto\" IS NOT NULL")), 0);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"Datum\" IS NOT NULL")), 0);
    // maternity: every batch dated; the 100% kind under its cut kind and its tax sub-kind cut to 50
    const BenefitCalculation maternity = calculation("Porodiljsko bolovanja");
    // A line with only net pay and tax and no deductions is enough, as the amounts aren't checked
    // here.
    line(maternity.record, "1", 700, 70, 0, 0, 0, 0);
    ASSERT_EQ(payments::GenerateBenefitPaymentOrders(*p, maternity, choice), OrdersOutcome::Made);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'Naknade (porodiljsko bol.)' AND \"Datum\" IS NULL")), 0);
    const BenefitCalculation full = calculation("Bolovanja preko 30 dana sa 100% naknade");
    // This calculation has no lines at all; it still counts as made and gets its tax batch.
    ASSERT_EQ(payments::GenerateBenefitPaymentOrders(*p, full, choice), OrdersOutcome::Made);
    // Fifty characters end with the space after "i", so the space before the closing quote is part
    // of the stored value.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'Naknade (bol. preko 30 dana (s' AND "
                                      "\"Podvrsta\" = '(bol. preko 30 dana (sa 100% naknade)) - porezi i '")),
              1);
}

TEST_F(BenefitOrdersTest, AMonthWithoutConstantsOrAnotherWorkstationsOrdersMakeNothing)
{
    // The constants cover only March and April, so May has no account to pay the taxes to.
    const BenefitCalculation may = calculation("Bolovanja preko 30 dana", 5);
    EXPECT_THROW(payments::GenerateBenefitPaymentOrders(*p, may, choice), db::Refused);
    // The refusal must leave both databases as they were: no batch in the year's and no mark in
    // the firm's.
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl")), 0);
    EXPECT_EQ(count(*p->Firma, QStringLiteral("SELECT count(*) FROM ObracunPrimanjaNaknadeGlavna WHERE \"BlnVirmani\" = 1")), 0);
    db::testing::OtherWorkstation firm(*p->Firma);
    db::testing::OtherWorkstation year(*p->Godina);
    // The mark is set in the firm's database at the moment the generator starts writing to the
    // year's. Its first check has then already found the mark clear, so only a second check inside
    // the write can notice the change.
    year.atNextWriteOf(*p->Godina, [&firm, this](db::Database&) {
        firm.exec(QStringLiteral("UPDATE ObracunPrimanjaNaknadeGlavna SET \"BlnVirmani\" = 1 WHERE \"Record\" = :r"),
                  {{QStringLiteral("r"), calc.record}});
    });
    EXPECT_EQ(payments::GenerateBenefitPaymentOrders(*p, calc, choice), OrdersOutcome::AlreadyMade);
    // The late discovery must also leave no half-made batch behind.
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl")), 0);
}

TEST_F(BenefitOrdersTest, DeletingACalculationsOrdersLeavesTheOthersAndClearsItsMark)
{
    // Same month, part and batch kind as the first calculation, so a deletion that went by those
    // would take these orders too.
    const BenefitCalculation city = calculation("Bolovanja preko 30 dana (grad)");
    line(city.record, "1", 400, 40, 0, 0, 0, 0);
    ASSERT_EQ(payments::GenerateBenefitPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
    ASSERT_EQ(payments::GenerateBenefitPaymentOrders(*p, city, choice), OrdersOutcome::Made);
    // Counted before the deletion, so that the remaining rows can be compared without a figure
    // worked out by hand.
    const qint64 cityOrders = count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = "
                                                                "s.\"RecGla\" WHERE g.\"Broj obracuna\" = :c"),
                                    {{QStringLiteral("c"), city.record}});
    EXPECT_TRUE(payments::DeleteBenefitPaymentOrders(*p, calc));
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke")), cityOrders);
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Broj obracuna\" = :c"),
                    {{QStringLiteral("c"), calc.record}}),
              0);
    // Both calculations were marked; the one mark left is the city's.
    EXPECT_EQ(count(*p->Firma, QStringLiteral("SELECT count(*) FROM ObracunPrimanjaNaknadeGlavna WHERE \"BlnVirmani\" = 1")), 1);
    // With its orders gone, a second deletion finds nothing and says so by returning false.
    EXPECT_FALSE(payments::DeleteBenefitPaymentOrders(*p, calc));
    // Generating again works only because the deletion cleared the mark; otherwise the answer
    // would be AlreadyMade.
    EXPECT_EQ(payments::GenerateBenefitPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
}

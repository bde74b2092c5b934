// The payment orders of a contract calculation against hand figures: one net
// order per person and posting account (code 249), the bank's account or the
// person's own, one tax order (254) into the contract constants' account, the
// government-measure orders (253) with their model 97 credit reference; a
// firm of enterprises without debit references; the boards' texts; a
// calculation without lines makes nothing; the deletion.
#include "payments/ContractOrders.h"
#include "payments/OrderWriter.h"
#include "platform/db/Errors.h"
#include "shell/Services.h"
#include "tests/payments/PaymentOrdersTest.h"

namespace {

using payments::ContractCalculation;
using payments::OrdersOutcome;

// The tests share one calculation, number 5, whose five lines cover three people, and read the
// made orders back as text. A changed amount here moves the figures expected in the first test; a
// changed set of person and posting account pairs moves the six orders that the second test
// counts.
class ContractOrdersTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a setup that stopped halfway.
        if (HasFatalFailure())
            return;
        // Three routes to an account. A1 has a bank and no current account, so the order goes to
        // the bank's 160-100-10; A2 has a current account, which is used and leaves the recipient
        // empty; A3 has neither, and the partija P3 stands in the account's place.
        p->Firma->exec(QStringLiteral(
            "INSERT INTO Zaposleni (\"Sifra\", \"Status\", \"Prezime\", \"Ime oca\", \"Ime\", \"JMBG\", \"Partija\", \"Sifra banke\", "
            "\"Tekuci racun\") VALUES ('A1', 'autor', 'Petrovic', 'Jovan', 'Petar', '0101990710011', 'P1', '160', NULL), "
            "('A2', 'autor', 'Anic', 'Ilija', 'Ana', '0202990715022', 'P2', '999', '325-1-11'), "
            "('A3', 'autor', 'Maric', 'Luka', 'Mara', '0303990720033', 'P3', NULL, NULL)"));
        p->Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Racun1\", \"StrMereVladeRacun\") VALUES "
                                      "('Konstante', 'autor', '840-7-77', '840-8-88')"));
        db::Database& g = *p->Godina;
        g.exec(QStringLiteral("INSERT INTO ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"Datum isplate\", \"SifraIzvoraFinan\") "
                              "VALUES (5, 'autor', '2024-04-15', '01'), (6, 'autor', '2024-04-16', '04')"));
        // A1's two lines share posting account 5111 and merge into one order: 800 + 200.25 =
        // 1000.25. The deduction of 30 is the only one in the calculation, hence the single
        // measure order.
        line("A1", "5111", 800, 60, 0, 30, 30);
        line("A1", "5111", 200.25, 40, 0, 20, 0);
        line("A2", "5111", 500, 60, 0, 20, 0);
        // A3's lines differ in posting account, so they stay two orders, 100 and 50, although
        // person and recipient account are the same.
        line("A3", "5111", 100, 10, 0, 5, 0);
        line("A3", "5112", 50, 5, 0, 2, 0);
        calc = ContractCalculation{5, QStringLiteral("autor"), QDate(2024, 4, 15), QStringLiteral("01")};
        // The payer account follows from the calculation's source, so calc has to be filled first.
        choice.payerAccount = payments::ContractPayerAccount(*p, calc.source);
        choice.debitReference = QStringLiteral("12-12345-423111-00-01-912");
        choice.creditReference = QStringLiteral("CR-U");
        payments::SetRecipientPlace(QStringLiteral("Beograd"));
    }
    // Adds one line to calculation 5 of kind autor. Both are fixed in the SQL, so a test that
    // needs another kind updates the rows afterwards. The five amounts are all doubles, and two of
    // them swapped would still compile.
    void line(const char* emp, const char* konto, double neto, double porez, double usluge, double pio, double odbitak)
    {
        p->Godina->exec(QStringLiteral("INSERT INTO ugovoriStavke (\"Broj obracuna\", \"VrstaUgovora\", \"Sifra zaposlenog\", \"Konto\", "
                                       "\"Neto\", \"Porez dohodak\", \"PorezUsluge\", \"Doprinos PIO\", \"DblOdbitak\") VALUES "
                                       "(5, 'autor', :e, :k, :n, :p, :u, :pio, :o)"),
                        {{QStringLiteral("e"), QString::fromLatin1(emp)}, {QStringLiteral("k"), QString::fromLatin1(konto)},
                         {QStringLiteral("n"), neto}, {QStringLiteral("p"), porez}, {QStringLiteral("u"), usluge},
                         {QStringLiteral("pio"), pio}, {QStringLiteral("o"), odbitak}});
    }
    // Turns each order into one text with bars between the fields, so that a whole run is compared
    // with one list. Rows come by Record, which makes the sequence of batches and people part of
    // the check. The inner join leaves out an order without a batch, and coalesce makes NULL and
    // empty text look alike.
    QStringList orders()
    {
        QStringList out;
        for (const db::Row& r : p->Godina->select(QStringLiteral(
                 "SELECT g.\"Podvrsta\", s.\"Svrha\", s.\"Iznos\", coalesce(s.\"Racun\", ''), coalesce(s.\"Primalac\", ''), "
                 "s.\"Svrha placanja\", coalesce(s.\"BrojModelaZad\", '') || '/' || coalesce(s.\"Poziv na broj zaduz\", ''), "
                 "coalesce(s.\"BrojModela\", '') || '/' || coalesce(s.\"Poziv na broj odobr\", '') FROM virmaniStavke s "
                 "JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\" ORDER BY s.\"Record\"")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(r[0].toString(), r[1].toString(), QString::number(r[2].toDouble(), 'f', 2), r[3].toString(),
                            r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString());
        return out;
    }
    ContractCalculation calc;
    payments::ContractOrderChoice choice;
};

} // namespace

TEST_F(ContractOrdersTest, ACalculationMakesItsThreeBatchesWithTheHandFigures)
{
    EXPECT_EQ(choice.payerAccount, QStringLiteral("840-111-11"));
    ASSERT_EQ(payments::GenerateContractPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
    const QString debit = QStringLiteral("97/12-12345-423111-00-01-912");
    // 601 and the 13 digits of A1's JMBG make 16 digits, with the check digits put in front. Those
    // come from the shell function, so the test pins where they stand and not how they are
    // computed.
    const QString measure = shell::Mod97CheckDigits(QStringLiteral("6010101990710011")) + QStringLiteral("-6010101990710011");
    const QStringList expected{
        "po autoru|Uplata autorskog honorara broj 5 na ime:Petrovic (Jovan) Petar|1000.25|160-100-10|Banka A|249|" + debit + "|97/CR-U",
        "po autoru|Uplata autorskog honorara broj 5 na ime:Anic (Ilija) Ana|500.00|325-1-11||249|" + debit + "|97/CR-U",
        // two posting accounts: two orders; no bank and no current account: the partija
        "po autoru|Uplata autorskog honorara broj 5 na ime:Maric (Luka) Mara|100.00|P3||249|" + debit + "|97/CR-U",
        "po autoru|Uplata autorskog honorara broj 5 na ime:Maric (Luka) Mara|50.00|P3||249|" + debit + "|97/CR-U",
        // 175 income tax + 77 pension
        "porez i doprinosi zbirno|Uplata poreza i doprinosa za obracun autorskog honorara broj 5|252.00|840-7-77|Jedinstveni racun "
        "za uplatu poreza i doprinosa|254|" + debit + "|97/CR-U",
        "Mere Vlade|Mere vlade - umanjenje neto prihoda: Petrovic (Jovan) Petar|30.00|840-8-88|Sredstava po osnovu razlike za "
        "uplatu neto prihoda zaposlenog kod isplatioca prihoda u javnom sektor|253|" + debit + "|97/" + measure,
    };
    EXPECT_EQ(orders(), expected);
    // Two check digits, a dash and 16 digits make 19, which holds the check digits to exactly two
    // characters.
    EXPECT_EQ(measure.size(), 19);
    db::Database& g = *p->Godina;
    EXPECT_EQ(g.scalar(QStringLiteral("SELECT \"Poziv na broj odobr\" FROM virmaniGl WHERE \"Podvrsta\" = 'po autoru'")).toString(),
              QStringLiteral("P1"));
    // The head of the measure batch holds the bare 16 digits, while its order carries them with
    // the check digits and the dash.
    EXPECT_EQ(g.scalar(QStringLiteral("SELECT \"Poziv na broj odobr\" FROM virmaniGl WHERE \"Podvrsta\" = 'Mere Vlade'")).toString(),
              QStringLiteral("6010101990710011"));
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'autorski honorar' AND \"Broj obracuna\" = 5 "
                                      "AND \"Datum\" = '2024-04-15' AND \"Mesto\" = 'Beograd, 15.04.2024' AND \"Racun_Duznik\" = "
                                      "'840-111-11'")),
              3);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM ugovoriGl WHERE \"Virmani\" = 1")), 1);
    // The second run must add nothing: the deletion below is expected to leave both tables empty
    // after one call.
    EXPECT_EQ(payments::GenerateContractPaymentOrders(*p, calc, choice), OrdersOutcome::AlreadyMade);
    // the deletion clears the mark; the calculation can be generated again
    EXPECT_TRUE(payments::DeleteContractPaymentOrders(*p, calc));
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke")), 0);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl")), 0);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM ugovoriGl WHERE \"Virmani\" = 1")), 0);
    EXPECT_FALSE(payments::DeleteContractPaymentOrders(*p, calc));
}

TEST_F(ContractOrdersTest, AnEnterpriseHasNoDebitReferencesAndItsTaxOrderCarriesTheTaxNumber)
{
    // The chosen debit reference stays in choice, so the firm's type alone must keep it out of the
    // orders. The update has to come before the generation, which writes the references.
    p->Stalni->exec(QStringLiteral("UPDATE Firme SET \"Vrsta firme\" = 'Preduzece ili zadruga'"));
    ASSERT_EQ(payments::GenerateContractPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
    const QList<db::Row> rows = p->Godina->select(QStringLiteral(
        "SELECT s.\"Svrha placanja\", coalesce(s.\"BrojModelaZad\", ''), coalesce(s.\"Poziv na broj zaduz\", '') FROM virmaniStavke s "
        "ORDER BY s.\"Record\""));
    // ASSERT, because an empty list would let the loop pass without checking anything. Six is four
    // net orders, one tax order and one measure order.
    ASSERT_EQ(rows.size(), 6);
    for (const db::Row& r : rows) {
        EXPECT_EQ(r[1].toString(), QString()) << r[0].toString().toStdString();
        // Even the tax order, which has a reference, has no debit model. A null QString equals an
        // empty one, so the coalesced text can be compared with QString().
        EXPECT_EQ(r[2].toString(), r[0].toString() == QLatin1String("254") ? QStringLiteral("100200300") : QString());
    }
}

TEST_F(ContractOrdersTest, TheBoardsTextsAndACalculationWithoutLines)
{
    // A calculation is known by its number and kind together, so the lines, the head and calc.kind
    // all move to delo. Calculation 6 stays autor, as the empty case below names it.
    p->Godina->exec(QStringLiteral("UPDATE ugovoriStavke SET \"VrstaUgovora\" = 'delo'"));
    p->Godina->exec(QStringLiteral("UPDATE ugovoriGl SET \"VrstaUgovora\" = 'delo' WHERE \"Broj obracuna\" = 5"));
    calc.kind = QStringLiteral("delo");
    choice.boards = true;
    ASSERT_EQ(payments::GenerateContractPaymentOrders(*p, calc, choice), OrdersOutcome::Made);
    db::Database& g = *p->Godina;
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'ugovor o delu' AND \"Svrha placanja\" = "
                                      "'Uplata naknade po obracunu (Upravni odbor i Nadzorni odbor) po angazovanim licima' AND "
                                      "\"Podvrsta\" = 'po angazovanom licu'")),
              1);
    // The two spaces before doprinosi belong to the stored value; the comparison is exact, and one
    // space would count 0.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"Sif partnera\" = 'Porezi i  doprinosi' AND \"Svrha\" = "
                                      "'Uplata poreza i doprinosa na druge prihode po obracunu (Upravni odbor i Nadzorni odbor) broj 5'")),
              1);
    // calculation 6 has no lines: nothing is made and it keeps "Ne"
    const ContractCalculation empty{6, QStringLiteral("autor"), QDate(2024, 4, 16), QStringLiteral("04")};
    // The batches of calculation 5 are still in the table, so the check is against this count and
    // not against zero.
    const qint64 before = count(g, QStringLiteral("SELECT count(*) FROM virmaniGl"));
    EXPECT_EQ(payments::GenerateContractPaymentOrders(*p, empty, choice), OrdersOutcome::Empty);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl")), before);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM ugovoriGl WHERE \"Broj obracuna\" = 6 AND \"Virmani\" = 1")), 0);
    EXPECT_EQ(payments::ContractPayerAccount(*p, QStringLiteral("04")), QStringLiteral("840-222-22"));
    EXPECT_EQ(payments::ContractPayerAccount(*p, QStringLiteral("07")), QStringLiteral("840-333-33"));
}

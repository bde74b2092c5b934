// The payment orders of a payroll run against hand figures: net per bank,
// taxes, union dues and levy split between the sources, loans and government
// measures; the run's mark and its orders in one write, checked again there
// against another workstation; the clean-up confined to the run's batches; a
// month without payroll constants refused; the deletion.
#include "payments/OrderWriter.h"
#include "payments/PaymentReference.h"
#include "payments/PayrollOrders.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/payments/PaymentOrdersTest.h"

namespace {

using payments::OrdersOutcome;
using payments::PayrollRunKey;

// Runs the payroll order generator and its deletion on a small payroll for March 2024 and compares
// the results with figures worked out by hand. Payroll rows, deductions and the run's mark live in
// Firma; batches (virmaniGl) and their orders (virmaniStavke) are written to Godina and joined by
// RecGla. SetUp leaves a run key and a choice of settings that a test may change before it
// generates. Where a generation fails or is refused, the tests look at both databases, since mark
// and orders belong together.
class PayrollOrdersTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        // The base SetUp may have failed fatally and returned early; p must not be used then.
        if (HasFatalFailure())
            return;
        db::Database& f = *p->Firma;
        // Both permanent employees share M1, so their levies add up in one order, while their
        // banks differ and give one net order each.
        f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\", \"Sifra banke\", \"Sifra mesne zajednice\") VALUES "
                              "('1', 'stalno zaposlen', '160', 'M1'), ('2', 'stalno zaposlen', '205', 'M1'), "
                              "('3', 'autor', '160', 'M1')"));
        // employee 1 and 2 of part 1; the author's row counts only for taxes; part 2 not at all
        row(1, "1", 1, 1000.005, 0, 100, 0, 140, 7.5, 51.5, 110, 30, 25);
        // Only this row has own-source pay (500) and own-source tax (50), so the own-source net
        // and tax orders rest on it alone.
        row(2, "2", 1, 2000, 500, 200, 50, 280, 15, 103, 220, 20, 25);
        row(3, "3", 1, 999, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        row(4, "1", 2, 777, 0, 7, 0, 0, 0, 0, 0, 0, 25);
        // deductions of employee 1: union dues, a loan (marks never set), a government measure; employee 2: union dues
        f.exec(QStringLiteral(
            "INSERT INTO ObraunStalOdb (\"RecGla\", \"Opis\", \"Iznos\", \"Sindikat\", \"BlnMereVlade\", \"Banka_Sifra_str\", "
            "\"Banka_Uplatni_Racun_str\", \"Banka_Broj_kredita\", \"Sindikat_Sifra_str\") VALUES "
            "(1, 'Sindikat skole', 100, 1, 0, NULL, '840-55-5', NULL, 'S1'), "
            "(2, 'Sindikat skole', 50, 1, NULL, NULL, '840-55-5', NULL, 'S1'), "
            "(1, 'Kredit', 300, NULL, NULL, '160', '160-5-55', 'K-1', NULL), "
            "(1, 'Mera', 45.5, 0, 1, NULL, '840-66-6', '97-123', NULL), "
            "(4, 'Kredit', 9, NULL, NULL, '160', '160-5-55', 'K-1', NULL)"));
        // Month, year and part. An empty kind limits the run to the rows of its part, where kinds
        // 1 and 2 take the whole month.
        run = PayrollRunKey{3, 2024, 1, QString()};
        choice = payments::PayrollOrderDefaults(*p);
        choice.creditReference = QStringLiteral("CR-1");
        choice.date = QDate(2024, 4, 5);
        // The place is set by a free function and not in the choice; it comes back as
        // strPrimalacMesto of each order and, with the date, as Mesto of each batch.
        payments::SetRecipientPlace(QStringLiteral("Beograd"));
    }
    // The caller sets Record because the deductions and later updates refer to rows by it. share
    // goes to 7a and splits dues and levy: own sources pay a / (100 + a), so with 25 a due of 100
    // gives 100 x 25 / 125 = 20 to them and 80 to the budget.
    void row(int rec, const char* emp, int deo, double neto, double sopNeto, double porez, double sopPorez, double pio,
             double zapo, double zdrav, double pioPosl, double samodoprinos, double share)
    {
        p->Firma->exec(QStringLiteral(
                           "INSERT INTO ObraunStal (\"Record\", \"Sif zaposlenog\", \"Mesec\", \"Godina\", \"Deo\", \"St\", "
                           "\"Int1DeoAkontacija\", \"Budzet_Neto_cur\", \"Sopst_Neto_cur\", \"Budzet_Porez_cur\", "
                           "\"Sopst_Porez_cur\", \"PIO_B\", \"Zapo_B\", \"Zdrav_B\", \"DblPIO_BPosl\", \"Samodoprinos\", \"7a\") "
                           "VALUES (:r, :e, 3, 2024, :d, '', 0, :n, :sn, :po, :spo, :pio, :za, :zd, :pp, :sa, :a)"),
                       {{QStringLiteral("r"), rec},           {QStringLiteral("e"), QString::fromLatin1(emp)},
                        {QStringLiteral("d"), deo},           {QStringLiteral("n"), neto},
                        {QStringLiteral("sn"), sopNeto},      {QStringLiteral("po"), porez},
                        {QStringLiteral("spo"), sopPorez},    {QStringLiteral("pio"), pio},
                        {QStringLiteral("za"), zapo},         {QStringLiteral("zd"), zdrav},
                        {QStringLiteral("pp"), pioPosl},      {QStringLiteral("sa"), samodoprinos},
                        {QStringLiteral("a"), share}});
    }
    // "Podvrsta|Svrha|Iznos|Racun|Primalac|code|models|credit reference" of every order, in batch order.
    QStringList orders()
    {
        QStringList out;
        // The inner join leaves out hand orders, which have no batch. Sorting by Record gives the
        // order of writing, on which the expected list relies. coalesce is needed because NULL
        // joined to text is NULL: a missing credit model would blank the debit one too.
        for (const db::Row& r : p->Godina->select(QStringLiteral(
                 "SELECT g.\"Podvrsta\", s.\"Svrha\", s.\"Iznos\", s.\"Racun\", s.\"Primalac\", s.\"Svrha placanja\", "
                 "coalesce(s.\"BrojModelaZad\", '') || '/' || coalesce(s.\"BrojModela\", ''), s.\"Poziv na broj odobr\" "
                 "FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\" ORDER BY s.\"Record\"")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(r[0].toString(), r[1].toString(), QString::number(r[2].toDouble(), 'f', 2), r[3].toString(),
                            r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString());
        return out;
    }
    qint64 marked()
    {
        // Counts the marked rows of every run, so a mark set on another part shows up as well.
        return count(*p->Firma, QStringLiteral("SELECT count(*) FROM ObraunStal WHERE \"virmani\" = 1"));
    }
    PayrollRunKey run;
    payments::PayrollOrderChoice choice;
};

} // namespace

TEST_F(PayrollOrdersTest, ARunMakesItsOrdersByKindWithTheHandFigures)
{
    // made earlier in the year: a hand order of no amount and an empty batch of another kind
    p->Godina->exec(QStringLiteral("INSERT INTO virmaniStavke (\"Vrsta\", \"Iznos\") VALUES ('razno', 0)"));
    // The clean-up removes the run's zero orders; this batch and the zero order above are there to
    // survive it, as they do not belong to the run.
    p->Godina->exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\") VALUES ('Ulazne fakture')"));
    ASSERT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::Made);
    const QString tax = QStringLiteral("|840-4444-44|Jedinstveni racun za uplatu poreza i doprinosa|254|97/97|CR-1");
    // Sums over the rows of part 1: tax 100 + 200 = 300, PIO 140 + 280 = 420, employer's PIO 110 +
    // 220 = 330. Zdrav_B (51.5 + 103 = 154.50) is used twice, for employee and employer. The loan
    // stays at 300 because the 9 hangs on row 4 of part 2. Among the own-source taxes only the
    // 50.00 appears, as row() fills no own-source contributions.
    const QStringList expected{
        // A: per bank; the author's 999 and part 2 are not paid here; 1000.005 rounds to the even 1000.00
        "(zarada) po bankama - budzet|Uplata plata po bankama za period: 3, 2024, deo: 1.|1000.00|160-100-10|\"Banka A\"|240|97/97|CR-1",
        "(zarada) po bankama - budzet|Uplata plata po bankama za period: 3, 2024, deo: 1.|2000.00|205-200-20|\"Banka B\"|240|97/97|CR-1",
        // B: bank 160 has no own-source pay: its zero order goes
        "(zarada) po bankama - sopstveni izvori|Uplata plata po bankama za period: 3, 2024, deo: 1.|500.00|205-200-20|\"Banka B\"|240|97/97|CR-1",
        "(zarada) porezi i doprinosi - budzet|Uplata poreza za period: 3. 2024, deo: 1.|300.00" + tax,
        "(zarada) porezi i doprinosi - budzet|Uplata doprinosa za PIO (zaposleni) za period: 3. 2024, deo: 1.|420.00" + tax,
        "(zarada) porezi i doprinosi - budzet|Uplata doprinosa za nezaposlene (zaposleni) za period: 3. 2024, deo: 1.|22.50" + tax,
        "(zarada) porezi i doprinosi - budzet|Uplata doprinosa za zdravstvo (zaposleni) za period: 3. 2024, deo: 1.|154.50" + tax,
        "(zarada) porezi i doprinosi - budzet|Uplata doprinosa an PIO (poslodavac) za period: 3. 2024, deo: 1.|330.00" + tax,
        "(zarada) porezi i doprinosi - budzet|Uplata doprinosa za zdravstvo (poslodavac) za period: 3. 2024, deo: 1.|154.50" + tax,
        // D: 100 and 50 at 7a = 25: own shares 20 and 10, the budget pays 80 + 40
        "(zarada) sindikat - budzet|Uplata sindikalnih clanarina|120.00|840-55-5|Sindikat skole|241|/|97-11-22",
        // E: levy 30 and 20: own shares 6 and 4
        "(zarada) samodopirnos za mz - budzet|Uplata samodoprinosa za mesnu zajednicu za period: 3. 2024, deo: 1.|40.00|840-77-7|Samodoprinos za mesnu zajenicu \"Centar\"|241|97/97|mz-ref",
        "krediti|Uplata kredita|300.00|160-5-55|Banka A|241|97/|K-1",
        "Mere Vlade|Mere vlade - umanjenje neto prihoda|45.50|840-66-6|Sredstava po osnovu razlike za uplatu neto prihoda zaposlenog kod isplatioca prihoda u javnom sektor|253|97/97|97-123",
        "(zarada) porezi i doprinosi - sopstveni izvori|Uplata poreza za period: 3. 2024, deo: 1.|50.00" + tax,
        "(zarada) sindikat - sopstveni izvori|Uplata sindikalnih clanarina|30.00|840-55-5|Sindikat skole|241|97/|97-11-22",
        "(zarada) samodopirnos za mz - sopstveni izvori|Uplata samodoprinosa za mesnu zajednicu za period: 3. 2024, deo: 1.|10.00|840-77-7|Samodoprinos za mesnu zajenicu \"Centar\"|241|97/97|mz-ref",
    };
    EXPECT_EQ(orders(), expected);
    // every batch of the run: its kind, period, payer, place and date
    db::Database& g = *p->Godina;
    // Ten batches for sixteen orders: the six budget taxes and contributions share one batch, the
    // two budget bank orders another.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'stalno zaposleni' AND \"Period\" = "
                                      "'3/2024/1' AND \"Gen\" = 1 AND \"Duznik\" = 'OS Vuk' AND \"Mesto\" = 'Beograd, "
                                      "05.04.2024' AND \"Datum\" = '2024-04-05'")),
              10);
    // The four own-source batches, for net pay, taxes, union dues and levy, are paid from a
    // different account of the payer.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Racun_Duznik\" = '840-222-22'")), 4);
    // the debit references: source 01 or 04, the employer's contributions under their own posting accounts
    const auto ref = [](const char* economic, const char* source) {
        // Organisational, sub-economic and functional code are the same for the whole run; only
        // the posting account and the source vary.
        return payments::MakeReferenceNumber(QStringLiteral("12345"), QString::fromLatin1(economic), QStringLiteral("00"),
                                             QString::fromLatin1(source), QStringLiteral("912"));
    };
    // Read in the same order as orders(), so index i here is entry i of expected.
    const QList<db::Row> refs = g.select(QStringLiteral(
        "SELECT s.\"Poziv na broj zaduz\", s.\"strPrimalacMesto\", s.\"Valuta\", s.\"Datum\" FROM virmaniStavke s "
        "WHERE s.\"RecGla\" IS NOT NULL ORDER BY s.\"Record\""));
    // Fatal, because refs16 has exactly sixteen entries and the loop below indexes it by row.
    ASSERT_EQ(refs.size(), expected.size());
    // Source 04 belongs to the own-source orders: index 2 for net pay and 13 to 15 for tax, dues
    // and levy. Index 7 is the employer's PIO under 412111, index 8 the employer's health
    // contribution under 412211.
    const QString refs16[] = {ref("411111", "01"), ref("411111", "01"), ref("411111", "04"), ref("411111", "01"),
                              ref("411111", "01"), ref("411111", "01"), ref("411111", "01"), ref("412111", "01"),
                              ref("412211", "01"), ref("411111", "01"), ref("411111", "01"), ref("411111", "01"),
                              ref("411111", "01"), ref("411111", "04"), ref("411111", "04"), ref("411111", "04")};
    for (int i = 0; i < refs.size(); ++i) {
        EXPECT_EQ(refs[i][0].toString(), refs16[i]) << i;
        EXPECT_EQ(refs[i][1].toString(), QStringLiteral("Beograd"));
        EXPECT_EQ(refs[i][2].toString(), QStringLiteral("Din"));
        EXPECT_EQ(refs[i][3].toDate(), QDate(2024, 4, 5));
    }
    // the run is marked, part 2 is not; what was there before stays
    EXPECT_EQ(marked(), 3);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"Vrsta\" = 'razno'")), 1);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'Ulazne fakture'")), 1);
    // a second generation finds the mark and makes nothing
    EXPECT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::AlreadyMade);
    EXPECT_EQ(orders().size(), expected.size());
}

TEST_F(PayrollOrdersTest, TheSecondPartWithKindTwoPaysBothPartsWithItsFactor)
{
    // part 2 with kind "2": the month's rows, factor 2 x Int1DeoAkontacija - 1
    p->Firma->exec(QStringLiteral("UPDATE ObraunStal SET \"Int1DeoAkontacija\" = 1"));
    // With Int1DeoAkontacija at 1 the factor is 2 x 1 - 1 = 1, so the amounts are the plain sums
    // of both parts.
    ASSERT_EQ(payments::GeneratePayrollPaymentOrders(*p, PayrollRunKey{3, 2024, 2, QStringLiteral("2")}, choice),
              OrdersOutcome::Made);
    // Sorting by partner code puts bank 160 before bank 205.
    const QList<db::Row> net = p->Godina->select(QStringLiteral(
        "SELECT s.\"Sif partnera\", s.\"Iznos\" FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\" "
        "WHERE g.\"Podvrsta\" = '(zarada) po bankama - budzet' ORDER BY 1"));
    ASSERT_EQ(net.size(), 2);
    // The sum 1777.005 lies between two cents and goes to the even one, 1777.00.
    EXPECT_DOUBLE_EQ(net[0][1].toDouble(), 1777.00);   // 1000.005 + 777, once each
    EXPECT_DOUBLE_EQ(net[1][1].toDouble(), 2000.00);
    // kind "1" of part 1 takes the whole month with the factor Int1DeoAkontacija
    p->Firma->exec(QStringLiteral("UPDATE ObraunStal SET \"Int1DeoAkontacija\" = 2"));
    // The same rows were just paid under kind 2, yet this run is made: those orders do not count
    // as its own. Rounding comes after the factor: 1777.005 x 2 = 3554.01, while rounding first
    // would give 3554.00.
    ASSERT_EQ(payments::GeneratePayrollPaymentOrders(*p, PayrollRunKey{3, 2024, 1, QStringLiteral("1")}, choice),
              OrdersOutcome::Made);
    // The query needs the period because the batches of the first generation are still in the
    // table.
    EXPECT_DOUBLE_EQ(p->Godina
                         ->scalar(QStringLiteral("SELECT s.\"Iznos\" FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" "
                                                 "= s.\"RecGla\" WHERE g.\"Period\" = '3/2024/1' AND s.\"Sif partnera\" = '160' "
                                                 "AND g.\"Podvrsta\" = '(zarada) po bankama - budzet'"))
                         .toDouble(),
                     3554.01);   // (1000.005 + 777) x 2
}

TEST_F(PayrollOrdersTest, LeavingTheDateBlankLeavesNoDateAndNoPlace)
{
    // The date from SetUp is still in the choice, so this flag has to win over it.
    choice.leaveBlank = true;
    ASSERT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::Made);
    db::Database& g = *p->Godina;
    // Mesto holds place and date in one text, so without the date it stays NULL too.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Datum\" IS NOT NULL OR \"Mesto\" IS NOT NULL")), 0);
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"Datum\" IS NOT NULL")), 0);
    // The two zero counts would also hold with no orders at all; this rules that out.
    EXPECT_GT(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke")), 0);
}

TEST_F(PayrollOrdersTest, AMonthWithoutPayrollConstantsIsRefusedAndNothingIsWritten)
{
    p->Firma->exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Sifrarnik\" = 'Konstante' AND \"Mesec\" = 3"));
    // a copy kept by a calculation is not the month's row
    p->Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"Racun1\", \"BlnKopija\") "
                                  "VALUES ('Konstante', 3, 2024, '840-1-1', 1)"));
    // Caught by hand rather than with EXPECT_THROW, since the message has to name the month and
    // year. An exception of another type passes through and fails the test.
    try {
        payments::GeneratePayrollPaymentOrders(*p, run, choice);
        ADD_FAILURE() << "generated without the month's constants";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("3. mesec 2024"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl")), 0);
    EXPECT_EQ(marked(), 0);
}

TEST_F(PayrollOrdersTest, AFailureHalfWayLeavesNeitherMarkNorOrders)
{
    // the levy (kind E, after A to D are written) beyond the money range
    p->Firma->exec(QStringLiteral("UPDATE ObraunStal SET \"Samodoprinos\" = 400000000000, \"7a\" = 0 WHERE \"Record\" IN (1, 2)"));
    // The two rows make a levy of 800000000000, and 7a = 0 puts all of it on the budget. The
    // orders are in Godina and the mark in Firma, so neither database may keep anything.
    EXPECT_THROW(payments::GeneratePayrollPaymentOrders(*p, run, choice), db::Error);
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl")), 0);
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke")), 0);
    EXPECT_EQ(marked(), 0);
    // mended, it generates
    p->Firma->exec(QStringLiteral("UPDATE ObraunStal SET \"Samodoprinos\" = 30 WHERE \"Record\" IN (1, 2)"));
    // Works only if the failed attempt left no mark; otherwise the outcome would be AlreadyMade.
    EXPECT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::Made);
}

TEST_F(PayrollOrdersTest, TwoWorkstationsGeneratingOneRunMakeItsOrdersOnce)
{
    // the other workstation generates the run at the moment this one takes its write lock
    db::testing::OtherWorkstation firm(*p->Firma);
    db::testing::OtherWorkstation year(*p->Godina);
    // The callback runs inside the generation, when the generator may already have read the run as
    // unmarked. It holds a reference to firm, which therefore has to live until the generation is
    // over.
    year.atNextWriteOf(*p->Godina, [&firm](db::Database& g) {
        firm.exec(QStringLiteral("UPDATE ObraunStal SET \"virmani\" = 1 WHERE \"Mesec\" = 3 AND \"Godina\" = 2024 AND \"Deo\" = 1"));
        // One batch without orders, so the counts below can tell the other workstation's write
        // from this one's.
        g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Period\") VALUES ('stalno zaposleni', '3/2024/1')"));
    });
    // The mark has to be read again once the lock is held: a check made only before it would have
    // found the run free and doubled the orders.
    EXPECT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::AlreadyMade);
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl")), 1);
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke")), 0);
}

TEST_F(PayrollOrdersTest, DeletingARunsOrdersLeavesOtherKindsAndPartsAndClearsTheMark)
{
    ASSERT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::Made);
    ASSERT_EQ(payments::GeneratePayrollPaymentOrders(*p, PayrollRunKey{3, 2024, 2, QString()}, choice), OrdersOutcome::Made);
    db::Database& g = *p->Godina;
    // Same period as the run but another kind, so deleting by Period alone would take it too.
    g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Period\") VALUES ('Naknade (bol. preko 30 dana)', '3/2024/1')"));
    // The id is read while the arguments are built, before this insert runs, so it is still that
    // of the batch above.
    g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Iznos\") VALUES (:b, 5)"), {{QStringLiteral("b"), g.lastInsertRowId()}});
    const qint64 part2 = count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = "
                                                 "s.\"RecGla\" WHERE g.\"Period\" = '3/2024/2'"));
    // Without orders in part 2 the later checks on them would prove nothing.
    ASSERT_GT(part2, 0);
    EXPECT_TRUE(payments::DeletePayrollPaymentOrders(*p, run));
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Vrsta\" = 'stalno zaposleni' AND \"Period\" = '3/2024/1'")), 0);
    // Looks for orders left without their batch. No hand order is entered in this test, so a NULL
    // RecGla would be a leftover as well.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" IS NULL OR \"RecGla\" NOT IN "
                                      "(SELECT \"Record\" FROM virmaniGl)")),
              0);
    // The one extra is the order of 5 in the other kind's batch.
    EXPECT_EQ(count(g, QStringLiteral("SELECT count(*) FROM virmaniStavke")), part2 + 1);
    EXPECT_FALSE(payments::PayrollRunHasOrders(*p, run));
    EXPECT_TRUE(payments::PayrollRunHasOrders(*p, PayrollRunKey{3, 2024, 2, QString()}));
    // the second deletion finds no mark and does nothing; generating again works
    EXPECT_FALSE(payments::DeletePayrollPaymentOrders(*p, run));
    // Possible again because the deletion cleared the mark together with the orders.
    EXPECT_EQ(payments::GeneratePayrollPaymentOrders(*p, run, choice), OrdersOutcome::Made);
}

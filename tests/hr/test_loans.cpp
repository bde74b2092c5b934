// Loans and the deductions that repay them: a new loan starts owed in full, a
// stored instalment lowers it in the loan's currency, editing and deleting give
// the difference back, a deleted loan is never brought back by a deduction.
#include "tests/hr/HrTest.h"

namespace {

// Loans are kept through hr().Kadr_Zapo_Kred, deductions through a separate table, odb. The tests
// post or delete on odb and then read with left() what this did to the loan.
class Loans : public HrTest {
protected:
    void SetUp() override
    {
        HrTest::SetUp();
        employee("Petar", "Petrovic");
        odb = std::make_unique<db::Table>(data().Firma, QStringLiteral("ObraunStalOdb"));
        odb->setObjectName(QStringLiteral("TestOdb"));
        // These rules tie changes in odb to the loan rows, and they are installed before the table
        // is opened.
        hr::InstallDeductionRules(*odb);
        odb->open();
        hr().Kadr_Zapo_Kred->open();
    }
    void TearDown() override
    {
        // The table works on data().Firma, so it is released before the base class tears its part
        // down.
        odb.reset();
        HrTest::TearDown();
    }
    // Sets the total, the instalment count and the rate but not what remains, which the dataset
    // has to fill in. The returned Record is read after the post, from the row just stored.
    qint64 loan(double total, int instalments, double rate = 1)
    {
        db::Dataset& k = *hr().Kadr_Zapo_Kred;
        k.append();
        k[QStringLiteral("Zaposleni_Sifra")] = QStringLiteral("001");
        k[QStringLiteral("Banka_Sifra_str")] = QStringLiteral("001");
        k[QStringLiteral("Broj_kredita_str")] = QStringLiteral("K-1");
        k[QStringLiteral("Ukupan_iznos_kred_cur")].setValue(total);
        k[QStringLiteral("Ukupan_broj_rata_int")].setValue(instalments);
        k[QStringLiteral("Trenutni_kurs_cur")].setValue(rate);
        k.post();
        return k[QStringLiteral("Record")].asInteger();
    }
    // Reads the stored row by SQL, so an unposted edit does not show. A missing loan gives {-1,
    // -1}, which cannot be confused with a fully repaid one at zero.
    std::pair<double, int> left(qint64 rec)
    {
        const QList<db::Row> r = data().Firma->select(
            QStringLiteral("select \"Ostalo_za_naplatu_cur\", \"Preostali_broj_rata\" from Kadr_Zapo_Kred where \"Record\" = :r"),
            {{QStringLiteral("r"), rec}});
        return r.isEmpty() ? std::pair{-1.0, -1} : std::pair{r.first().value(0).toDouble(), r.first().value(1).toInt()};
    }
    // Leaves odb on the row it has just posted; the tests rely on this when they call edit() or
    // deleteRecord() straight afterwards.
    void deduct(qint64 rec, double amount)
    {
        odb->append();
        odb->fieldByName(QStringLiteral("RecGla")).setValue(1);
        odb->fieldByName(QStringLiteral("Kadr_Zapo_Kred_Id_int")).setValue(rec);
        odb->fieldByName(QStringLiteral("Iznos")).setValue(amount);
        odb->post();
    }
    std::unique_ptr<db::Table> odb;
};

} // namespace

TEST_F(Loans, ANewLoanIsOwedInFullAndKnowsItsCreditor)
{
    const qint64 rec = loan(12000, 12);
    EXPECT_EQ(left(rec), (std::pair{12000.0, 12}));
    db::Dataset& k = *hr().Kadr_Zapo_Kred;
    EXPECT_EQ(k[QStringLiteral("Sifra")].asString(), QStringLiteral("001"));
    EXPECT_EQ(k[QStringLiteral("Uplatni_racun_kred_str")].asString(), QStringLiteral("160-1-11"));
    EXPECT_EQ(k[QStringLiteral("Zaposleni_Naziv")].asString(), QStringLiteral("Petar Petrovic"));
    k.edit();
    k[QStringLiteral("Ukupan_iznos_kred_cur")].setValue(15000.0);   // an existing loan keeps what remains
    k[QStringLiteral("Zaposleni_Sifra")] = QStringLiteral("999");   // no such employee
    // An unknown code is cleared as soon as it is assigned, before any post.
    EXPECT_TRUE(k[QStringLiteral("Zaposleni_Sifra")].isNull());
    k[QStringLiteral("Valuta_Sifra_str")] = QStringLiteral("XYZ");
    EXPECT_TRUE(k[QStringLiteral("Valuta_Sifra_str")].isNull());
    k.cancel();
    EXPECT_EQ(left(rec), (std::pair{12000.0, 12}));
}

TEST_F(Loans, InstalmentsChangeTheLoanInItsCurrencyAndGiveItBack)
{
    const qint64 euro = loan(1000, 10, 117.5);
    deduct(euro, 1175.00);
    // The instalment is divided by the loan's rate: 1175 / 117.5 = 10, so 990 and 9 instalments
    // remain. Deleting the row gives back both the 10 and the instalment.
    EXPECT_EQ(left(euro), (std::pair{990.0, 9}));
    odb->deleteRecord();
    EXPECT_EQ(left(euro), (std::pair{1000.0, 10}));

    const qint64 din = loan(10000, 10);
    deduct(din, 1000);
    EXPECT_EQ(left(din), (std::pair{9000.0, 9}));
    odb->edit();
    odb->fieldByName(QStringLiteral("Iznos")).setValue(1200.0);
    odb->post();
    // Raising the instalment from 1000 to 1200 takes only the extra 200 from 9000. The row was
    // already counted when it was inserted, so 9 stays.
    EXPECT_EQ(left(din), (std::pair{8800.0, 9}));   // the difference, the count only once
    // Rows without a loan (union dues, typed deductions) change no loan.
    odb->append();
    odb->fieldByName(QStringLiteral("Iznos")).setValue(500.0);
    odb->fieldByName(QStringLiteral("Sindikat")).setValue(true);
    odb->post();
    odb->deleteRecord();
    EXPECT_EQ(left(din), (std::pair{8800.0, 9}));
}

TEST_F(Loans, ADeletedLoanIsSkippedAndNeverComesBack)
{
    const qint64 rec = loan(5000, 5);
    deduct(rec, 1000);
    // The loan is removed by SQL while odb still stands on its deduction. Editing, deleting and
    // adding deductions must then all go through without an error.
    data().Firma->exec(QStringLiteral("delete from Kadr_Zapo_Kred"));
    odb->edit();
    odb->fieldByName(QStringLiteral("Iznos")).setValue(900.0);
    odb->post();
    odb->deleteRecord();
    deduct(rec, 700);
    EXPECT_EQ(data().Firma->scalar(QStringLiteral("select count(*) from Kadr_Zapo_Kred")).toInt(), 0);
    // The first deduction was deleted and the one of 700 was stored although its loan is gone,
    // which leaves one row.
    EXPECT_EQ(data().Firma->scalar(QStringLiteral("select count(*) from ObraunStalOdb")).toInt(), 1);
}

TEST_F(Loans, AFailedDeductionWriteLeavesTheLoanAsItWas)
{
    const qint64 rec = loan(5000, 5);
    // The trigger makes the database itself refuse the insert, so the failure comes during the
    // write and not from a check on the fields.
    data().Firma->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ObraunStalOdb BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(deduct(rec, 1000), db::Error);
    EXPECT_EQ(left(rec), (std::pair{5000.0, 5}));
    // Drops the row that could not be written, so the table is not left with a pending insert at
    // teardown.
    odb->cancel();
}

TEST_F(Loans, NegativeAmountsAndInstalmentsAreRefusedNamingTheField)
{
    struct Case { const char* field; double value; const char* caption; };
    for (const Case& c : {Case{"Ukupan_iznos_kred_cur", -1000, "Ukupan iznos kredita"},
                          Case{"Ostalo_za_naplatu_cur", -0.01, "Preostalo za naplatu"},
                          Case{"Ukupan_broj_rata_int", -2, "Ukupno rata"},
                          Case{"Preostali_broj_rata", -2, "Preostalo rata za naplatu"}}) {
        // Each case gets a loan of its own, so the values expected at the end do not depend on the
        // earlier cases.
        const qint64 rec = loan(1000, 4);
        db::Dataset& k = *hr().Kadr_Zapo_Kred;
        k.edit();
        k[QString::fromLatin1(c.field)].setValue(c.value);
        // Queued before the post, because the refusal shows its message first and then throws
        // db::Abort.
        ask().button(1);
        EXPECT_THROW(k.post(), db::Abort) << c.field;
        // The message must quote the caption, not the column name. last() is used because messages
        // from earlier cases are still in the list.
        EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.caption))))
            << ask().asked().last().text.toStdString();
        // Discards the refused value and ends the edit, so the next case can append its loan.
        k.cancel();
        EXPECT_EQ(left(rec), (std::pair{1000.0, 4}));
    }
}

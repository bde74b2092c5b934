// The payroll rows as datasets: the post cycle of a new row, its twin, its
// deductions, the constants of the month and the failures that leave nothing.
#include <functional>
#include <gtest/gtest.h>
#include "hr/HrData.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "shell/Messages.h"
#include "tests/payroll/PayrollTest.h"

using payroll::Num;

// The figures below hang together, so a changed rate or rounding shows up in several rows at once.
// The gross is 30000 + 1200 = 31200, the contribution base 31200 - 2139.8 = 29060.2, and the tax
// at 10 % of 14060.2 is 1406.02. Column "24" is the sum of the three contributions, 4068.43 +
// 1496.6 + 217.95 = 5782.98, and "25" is 29060.2 - 1406.02 - 5782.98 = 21871.2.
TEST_F(PayrollTest, NewRowThroughItsWholePostCycleGivesTheWorkedFigures)
{
    aprilRow();
    db::Table& r = *dm->ObracStal;
    // Browse shows that the post has finished and no edit is left pending, so the values read next
    // are those of a stored row.
    EXPECT_EQ(r.state(), db::DataSetState::Browse);
    struct Case { const char* column; const char* value; };
    // Values are compared as text, trailing zeros dropped, so each one is an exact check of the
    // rounding: 30000 / 176 = 170.4545 must come out as 170.45, and 14 % of 29060.2 = 4068.428 as
    // 4068.43. Without deductions "27" equals "25".
    for (const Case& c : {Case{"5", "30000"}, {"51", "170.45"}, {"11s", "176"}, {"1s", "176"}, {"1d", "22"},
                          {"8", "30000"}, {"22", "30000"}, {"12", "1200"}, {"MinRad22", "31200"},
                          {"KorOsn", "2139.8"}, {"OsnovicaDoprinosi", "29060.2"}, {"OsnovicaPorez", "14060.2"},
                          {"23", "1406.02"}, {"24", "5782.98"}, {"Osn2", "1"}, {"PIO", "4068.43"},
                          {"Zdrav", "1496.6"}, {"Zapo", "217.95"}, {"DblPIOPosl", "2906.02"}, {"25", "21871.2"},
                          {"27", "21871.2"}, {"Budzet_Neto_cur", "21871.2"}, {"Sopst_Neto_cur", "0"}})
        EXPECT_EQ(col(c.column), c.value) << c.column;
    // the twin beside it, by the old prices (here the same)
    ASSERT_EQ(count(QStringLiteral("select count(*) from ObraunStalPoStarom")), 1);
    // The twin dataset has its own position, so it is put on April before twinCol reads it. ASSERT
    // stops the test here, because figures read from some other row would mean nothing.
    ASSERT_TRUE(dm->tblObracStalPoStarom->locate(QStringLiteral("Mesec"), 4));
    EXPECT_EQ(twinCol("27"), "21871.2");
    // The column must stay null, not zero: a twin that began to fill it would fail here even with
    // a value of 0.
    EXPECT_TRUE(dm->tblObracStalPoStarom->fieldByName(QStringLiteral("DblZapoPosl")).isNull());
}

// What one post reads inside its write is kept for that post only: the month's
// constants changed and stored between two posts are what the second one uses,
// for the row and its twin.
TEST_F(PayrollTest, ConstantsStoredBetweenTwoPostsAreWhatTheSecondUses)
{
    addEmployee(QStringLiteral("002"), 10);
    aprilRow();
    EXPECT_EQ(col("23"), "1406.02");
    konstSet(QStringLiteral("Porez na dohodak"), 20);
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    db::Table& r = *dm->ObracStal;
    r.edit();
    // Both flags are set after edit() and before the post they are meant for: one has the inputs
    // read again, the other has the deductions built anew.
    dm->RefreshPayrollInputs = true;
    dm->RebuildPayrollDeductions = true;
    dm->PostPayroll();
    // Kept as a copy, since aprilRow("002") below moves the datasets to another employee and col()
    // then reads that row.
    const std::string recalculated = col("23");
    ASSERT_TRUE(dm->tblObracStalPoStarom->locate(QStringLiteral("Mesec"), 4));
    const std::string twin = twinCol("23");
    // the same employee's figures calculated afresh with the new rate
    aprilRow(QStringLiteral("002"));
    // Without this check the two comparisons below would also pass if every post had gone on using
    // the old 10 %.
    EXPECT_NE(col("23"), "1406.02");
    EXPECT_EQ(recalculated, col("23"));
    EXPECT_EQ(twin, col("23"));
}

namespace {

// Sum of a column over an employee's rows of April in the regular table.
Num monthSum(db::Database& firma, const QString& code, const char* column, const char* table = "ObraunStal")
{
    return Num::fromDouble(firma
                               .scalar(QStringLiteral("select money_sum(\"%1\") from %2 where \"Sif zaposlenog\" = :c and "
                                                      "\"Mesec\" = 4")
                                           .arg(QString::fromLatin1(column), QString::fromLatin1(table)),
                                       {{QStringLiteral("c"), code}})
                               .toDouble());
}

} // namespace

// Employee 001 gets April as one row and 002 the same month as two, and the column sums of both
// must agree to the last digit. That holds only if the second part settles whatever rounding the
// first one left over.
TEST_F(PayrollTest, AMonthInTwoPartsEqualsTheSameMonthInOnePart)
{
    addEmployee(QStringLiteral("002"), 10);
    aprilRow(QStringLiteral("001"));
    // The end date is the first day no longer in the part: 1 April to 16 April covers 1 to 15
    // April. In 2024 that is 11 weekdays, as many as in the second part, so the first part's
    // figures are exact halves, for example 31200 / 2 = 15600.
    newRow(QStringLiteral("002"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    // the first half stands alone: its relief, tax base and lowest base are its own half
    EXPECT_EQ(col("MinRad22"), "15600");
    EXPECT_EQ(col("KorOsn"), "1069.9");
    EXPECT_EQ(col("OsnovicaPorez"), "7030.1");
    EXPECT_EQ(col("24"), "2891.49");
    EXPECT_EQ(col("Osn2"), "1");
    newRow(QStringLiteral("002"), 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    // The second part carries the first one's gross with it. It needs that to work out the month
    // as a whole and take its own share as the rest.
    EXPECT_EQ(col("CurRanijeIsplacenBruto"), "15600");
    for (const char* c : {"MinRad22", "KorOsn", "OsnovicaDoprinosi", "OsnovicaPorez", "23", "24", "PIO", "Zdrav",
                          "Zapo", "DblPIOPosl", "25", "27"})
        EXPECT_EQ(monthSum(firma(), QStringLiteral("002"), c).toString(),
                  monthSum(firma(), QStringLiteral("001"), c).toString())
            << c;
    // The loop above compares the two employees only with each other. These absolute values make
    // sure they do not agree on a wrong figure.
    EXPECT_EQ(monthSum(firma(), QStringLiteral("002"), "23").toString(), QStringLiteral("1406.02"));
    EXPECT_EQ(monthSum(firma(), QStringLiteral("002"), "27").toString(), QStringLiteral("21871.2"));
    // the first part carries the month's base class; the twins settle the same way
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStal where \"Sif zaposlenog\" = '002' and \"Osn2\" = 1")), 2);
    // The same sum over the twin table, which has to reach the month's figure through its own two
    // rows.
    EXPECT_EQ(monthSum(firma(), QStringLiteral("002"), "27", "ObraunStalPoStarom").toString(), QStringLiteral("21871.2"));
}

TEST_F(PayrollTest, AMonthInTwoPartsWithAbsencesInBothHalvesEqualsTheSameMonthInOnePart)
{
    // two days of unpaid leave with health insurance in each half (11 weekdays of 88 hours each)
    addEmployee(QStringLiteral("002"), 10);
    // Both employees get identical absences, so that any difference found later comes from
    // splitting the month. The end date is again the day after the last one: 8 to 10 April means 8
    // and 9 April, 2 x 8 = 16 hours, and the two absences together give the 32 hours expected
    // below.
    for (const char* code : {"001", "002"})
        for (auto [from, to] : {std::pair{"2024-04-08", "2024-04-10"}, {"2024-04-22", "2024-04-24"}})
            podaci().Godina->exec(
                QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
                               "\"Br radnih iz rv\") values (:c, 4, 'Neplaceno odsustvo sa zdravstvenim osiguranjem', "
                               ":od, :do, true)"),
                {{QStringLiteral("c"), QString::fromLatin1(code)}, {QStringLiteral("od"), QString::fromLatin1(from)},
                 {QStringLiteral("do"), QString::fromLatin1(to)}});
    aprilRow(QStringLiteral("001"));
    EXPECT_EQ(col("131as"), "32");
    EXPECT_EQ(col("KorOsn"), "1750.75");   // 2139.80 x 144 / 176
    newRow(QStringLiteral("002"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    // the first half takes the relief and the lowest base of its own 72 hours at work
    EXPECT_EQ(col("131as"), "16");
    // 2139.80 x 72 / 176 = 875.3727, rounded to 875.37. Two halves rounded this way would give
    // 1750.74, one hundredth short of the month's 1750.75, which is why the second part takes
    // 1750.75 - 875.37 = 875.38 instead of rounding its own share.
    EXPECT_EQ(col("KorOsn"), "875.37");
    EXPECT_EQ(col("Najniza osnovica"), "10227.27");   // 25000 x 72 / 176
    newRow(QStringLiteral("002"), 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    EXPECT_EQ(col("KorOsn"), "875.38");               // the second half's 72 hours: the month's less the first's
    for (const char* c : {"MinRad22", "KorOsn", "OsnovicaDoprinosi", "OsnovicaPorez", "23", "24", "PIO", "Zdrav",
                          "Zapo", "DblPIOPosl", "25", "27"})
        for (const char* table : {"ObraunStal", "ObraunStalPoStarom"})
            EXPECT_EQ(monthSum(firma(), QStringLiteral("002"), c, table).toString().toStdString(),
                      monthSum(firma(), QStringLiteral("001"), c, table).toString().toStdString())
                << c << " " << table;
    // the closing row holds the month's budget net, the one part's "27"
    EXPECT_EQ(col("Budzet_Neto_cur"), "17894.61");
}

// The second part works with what the first one already used up. An amount entered in "152" of the
// first part must not be taken for part of the second row's own base.
TEST_F(PayrollTest, AnOtherSupplementOfTheFirstPartLeavesTheSecondPartsOwnShareAlone)
{
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    // The amount goes in on the row already stored, so the first part is posted a second time
    // before the second part is made from it.
    dm->ObracStal->edit();
    dm->ObracStal->fieldByName(QStringLiteral("152")).setAsFloat(5000);
    dm->PostPayroll();
    EXPECT_EQ(col("152B"), "5000");
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    // Zero here and the full base in "OsnovicaDoprinosiB" say the same thing from two sides:
    // nothing of the 5000 has moved into the second row's split.
    EXPECT_EQ(col("OsnovicaDoprinosiSO"), "0");
    EXPECT_EQ(col("OsnovicaDoprinosiB"), col("OsnovicaDoprinosi"));
}

// Constants rows and their copies share one table and differ by "BlnKopija". The month's lookup
// has to return the row itself while a copy with the same month and rate lies beside it, and 0
// once the row itself is gone.
TEST_F(PayrollTest, TheMonthsConstantsRowIsNeverACopy)
{
    const qint64 copy = dm->DuplicateKonst(konst);
    EXPECT_NE(copy, konst);
    EXPECT_EQ(dm->MonthKonstRecord(4, kYear), konst);
    // The copy keeps month and rate, so a lookup by month alone would find it too; the mark is
    // what tells the two apart.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici where \"BlnKopija\" is true and \"Mesec\" = 4 and "
                                   "\"Porez na dohodak\" = 10 and \"Record\" = %1")
                        .arg(copy)),
              1);
    // without the month's own row a post refuses with 2062, whatever copies there are
    firma().exec(QStringLiteral("delete from Sifrarnici where \"Record\" = %1").arg(konst));
    EXPECT_EQ(dm->MonthKonstRecord(4, kYear), 0);
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    // The row is filled in by hand here, so that the refused post is the only step that can throw
    // and the dataset can be looked at just as the refusal left it.
    dm->ObracStal->append();
    dm->ObracStal->fieldByName(QStringLiteral("Mesec")).setAsInteger(4);
    dm->ObracStal->fieldByName(QStringLiteral("Od")).setAsDate(QDate(kYear, 4, 1));
    dm->ObracStal->fieldByName(QStringLiteral("Do")).setAsDate(QDate(kYear, 5, 1));
    dm->ObracStal->fieldByName(QStringLiteral("Deo")).setAsInteger(1);
    dm->ObracStal->fieldByName(QStringLiteral("St")).setValue(QStringLiteral("1"));
    try {
        dm->PostPayroll();
        // Reached only when the post did not throw. It records the failure without ending the
        // test, so the checks of state and row count still run.
        ADD_FAILURE() << "posted without constants";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nisu unete konstante")));
    }
    // A refused post leaves the new row in Insert with its typed values, ready to be posted again,
    // and so it has to be cancelled explicitly.
    EXPECT_EQ(dm->ObracStal->state(), db::DataSetState::Insert);
    dm->ObracStal->cancel();
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStal")), 0);
}

// The twin's post must find its regular row by itself. The test moves the regular dataset on to
// May first, so a twin reading the row that happens to be current would pick up May's figures,
// which have neither the percent nor the deduction.
TEST_F(PayrollTest, TheTwinTakesItsInputsAndDeductionsFromItsOwnRegularRow)
{
    aprilRow();
    // a deduction typed by hand (the row is being edited) and an own-source percent on the April row
    dm->ObracStal->edit();
    dm->ObraunStalOdb->append();
    dm->ObraunStalOdb->fieldByName(QStringLiteral("Opis")).setValue(QStringLiteral("Rucni odbitak"));
    dm->ObraunStalOdb->fieldByName(QStringLiteral("Iznos")).setAsFloat(1000);
    dm->ObraunStalOdb->fieldByName(QStringLiteral("blnRucno")).setAsBoolean(true);
    dm->ObraunStalOdb->post();
    // Setting the percent fills the amount beside it: 10 % of 30000 gives the 3000 expected in
    // "6a" of the twin.
    dm->ObracStal->fieldByName(QStringLiteral("7a")).setAsFloat(10);
    dm->ObracStal->post();
    EXPECT_EQ(col("261"), "1000");
    // May is calculated next: the regular dataset stands on the May row when April's twin is posted
    addKonst(5);
    newRow(QStringLiteral("001"), 5, QDate(kYear, 5, 1), QDate(kYear, 6, 1), 1, QStringLiteral("1"));
    // Guards the setup: if the regular dataset stood on April here, the checks below would pass
    // without proving anything.
    ASSERT_EQ(dm->ObracStal->fieldByName(QStringLiteral("Mesec")).asInteger(), 5);
    ASSERT_TRUE(dm->tblObracStalPoStarom->locate(QStringLiteral("Mesec"), 4));
    // An edit posted without a change is enough to make the twin take its inputs and deductions
    // again.
    dm->tblObracStalPoStarom->edit();
    dm->tblObracStalPoStarom->post();
    EXPECT_EQ(twinCol("7a"), "10");
    EXPECT_EQ(twinCol("6a"), "3000");
    EXPECT_EQ(twinCol("261"), "1000");
    // The twin's payout is its own "25" less the 1000 typed by hand on the regular row. It is
    // derived from the twin's value, so the check holds whatever that net is.
    EXPECT_EQ(twinCol("27"), Num(Num::fromCurrency((*dm->tblObracStalPoStarom)[QStringLiteral("25")].asCurrency()) - 1000)
                                 .round2().toString().toStdString());
}

// A recalculation that finds no hours removes what was stored for the month and then gives up the
// post. The hand-typed deduction is there to show that such entries go with the row as well.
TEST_F(PayrollTest, ARecalculatedRowLeftWithoutHoursGoesWithItsDeductionsAndItsTwin)
{
    aprilRow();
    dm->ObracStal->edit();
    dm->ObraunStalOdb->append();
    dm->ObraunStalOdb->fieldByName(QStringLiteral("Opis")).setValue(QStringLiteral("Rucni odbitak"));
    dm->ObraunStalOdb->fieldByName(QStringLiteral("Iznos")).setAsFloat(100);
    dm->ObraunStalOdb->fieldByName(QStringLiteral("blnRucno")).setAsBoolean(true);
    dm->ObraunStalOdb->post();
    // The deduction is already posted on its own, so cancelling the row's edit does not take it
    // back and there is something to remove later.
    dm->ObracStal->cancel();
    // Employment now ends before April begins, which leaves the stored April row without a single
    // hour. The table was changed by plain SQL, so the employee dataset has to be refreshed to
    // show it.
    firma().exec(QStringLiteral("update Zaposleni set \"Kraj radnog odnosa\" = '2024-03-15' where \"Sifra\" = '001'"));
    stal().refresh();
    ask().clear();
    // The answer is queued beforehand for the message the post is about to show; clear() drops
    // earlier messages so that exactly one can be counted.
    ask().button(1);
    dm->ObracStal->edit();
    dm->RefreshPayrollInputs = true;
    // Abort and not Refused: the user has already been told, and the removal has been stored
    // although the post itself ends with an exception.
    EXPECT_THROW(dm->PostPayroll(), db::Abort);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStal")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalOdb")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalPoStarom")), 0);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().first().text.contains(QStringLiteral("nema sati rada")));
}

// Rebuilding deductions also changes the loans they pay off. A second rebuild must first give back
// the instalment the first one took, or the loan would stand at 333.34/1 after two posts instead
// of 666.67/2.
TEST_F(PayrollTest, DeductionsBelongToAStoredRowAndARebuildTwiceGivesTheSameDeductionsAndLoans)
{
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    dm->ObracStal->append();
    // An appended row that is not posted has no stored record for a deduction to belong to, so the
    // append itself is refused.
    EXPECT_THROW(dm->ObraunStalOdb->append(), db::Refused);
    dm->ObracStal->cancel();
    // a union of 1 %, a loan of 1000 in 3 instalments, the government measure
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\", "
                                         "\"Racun1\", \"Racun2\") values ('Sindikati', 'S1', 'Sindikat A', 1, '840-1', "
                                         "'97-11'), ('Banke', 'B1', 'Banka A', null, null, null)"));
    firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra_zaposlenog\", \"Sifra_sindikata\") "
                                "values ('sindikat', '001', 'S1')"));
    firma().exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                "\"Uplatni_racun_kred_str\", \"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", "
                                "\"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", "
                                "\"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values "
                                "('001', 'B1', '160-5', 'K-7', 1000, 1000, 1, 3, 3, 'oba dela', '2024-01-01', "
                                "'Neto zarada')"));
    konstSet(QStringLiteral("MVJ_bln"), true);
    konstSet(QStringLiteral("StrMereVladeRacun"), QStringLiteral("840-2"));
    dm->employeeOverride = [](const QString&, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), 10);
        e.set(QStringLiteral("UkKoef"), 40);   // a net above 80000
    };
    aprilRow();
    // Each deduction becomes one line of text, description, amount with two decimals and
    // reference, so that two whole lists can be compared at once. The union mark is the first sort
    // key, which puts the union last and the loan and the measure before it by name.
    auto deductions = [this] {
        QStringList l;
        for (const db::Row& r : firma().select(QStringLiteral("select \"Opis\", \"Iznos\", \"Sindikat\", "
                                                              "\"Banka_Broj_kredita\" from ObraunStalOdb order by "
                                                              "\"Sindikat\", \"Opis\"")))
            l << r.at(0).toString() + QLatin1Char('|') + QString::number(r.at(1).toDouble(), 'f', 2) + QLatin1Char('|') +
                     r.at(3).toString();
        return l;
    };
    // What is still owed and how many instalments remain, read from the database so that it shows
    // the stored loan and not a dataset's view of it.
    auto loan = [this] {
        const db::Row r = firma().select(QStringLiteral("select \"Ostalo_za_naplatu_cur\", \"Preostali_broj_rata\" from "
                                                        "Kadr_Zapo_Kred")).first();
        return QString::number(r.at(0).toDouble(), 'f', 2) + QLatin1Char('/') + r.at(1).toString();
    };
    const QStringList first = deductions();
    const QString net = QString::fromStdString(col("25"));
    // ASSERT, since the lines below index up to at(2), which must exist.
    ASSERT_EQ(first.size(), 3) << first.join(QStringLiteral("; ")).toStdString();
    // 1000 / 3 = 333.33, and the description counts this instalment as the first of three.
    EXPECT_EQ(first.at(0), QStringLiteral("Banka A (kredit br. K-7) - Rata: 1 od 3|333.33|K-7"));
    EXPECT_TRUE(first.at(1).startsWith(QStringLiteral("Mere Vlade RS u javnom sektoru (umanjenje plate)|")));
    EXPECT_TRUE(first.at(1).endsWith(QStringLiteral("-6010101990710011")));
    EXPECT_TRUE(first.at(2).startsWith(QStringLiteral("Sindikat A|")));
    EXPECT_EQ(loan(), QStringLiteral("666.67/2"));
    // The payout is "25" less the deductions in "261" and the union dues, which are kept apart in
    // "Sin". Counting the dues in both places would break this sum.
    EXPECT_EQ(Num::fromCurrency(dm->ObracStal->fieldByName(QStringLiteral("27")).asCurrency()),
              Num::fromCurrency(dm->ObracStal->fieldByName(QStringLiteral("25")).asCurrency()) -
                  Num::fromCurrency(dm->ObracStal->fieldByName(QStringLiteral("261")).asCurrency()) -
                  Num::fromCurrency(dm->ObracStal->fieldByName(QStringLiteral("Sin")).asCurrency()));
    // the rebuild again, on a recalculation of the row
    dm->ObracStal->edit();
    dm->RebuildPayrollDeductions = true;
    dm->PostPayroll();
    // The whole text must match, so the loan's line still reads "1 od 3": the rebuilt instalment
    // is the same one and not the next.
    EXPECT_EQ(deductions(), first);
    EXPECT_EQ(loan(), QStringLiteral("666.67/2"));
    EXPECT_EQ(QString::fromStdString(col("25")), net);
}

TEST_F(PayrollTest, TheOpenLoanListIsReadOnceAfterTheWriteThatChangedItsLoans)
{
    // three employees with a loan of 1000 in 4 instalments; the loan window's list open
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") values "
                                         "('Banke', 'B1', 'Banka A')"));
    for (const char* c : {"002", "003"})
        addEmployee(QString::fromLatin1(c), 10);
    for (const char* c : {"001", "002", "003"})
        firma().exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                    "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", "
                                    "\"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", "
                                    "\"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values (:c, 'B1', 'K', 1000, "
                                    "1000, 1, 4, 4, 'oba dela', '2024-01-01', 'Neto zarada')"),
                     {{QStringLiteral("c"), QString::fromLatin1(c)}});
    // The test works on the very table object the loan window shows, so it sees the refreshes an
    // open window would get.
    db::Table& loans = *hr::ZaposleniDM()->Kadr_Zapo_Kred;
    if (!loans.active())
        loans.open();
    // The loans were put in by plain SQL, so the list is read now, before the counter is attached.
    // From here on a read is counted only when a post causes it.
    loans.refresh();
    int reads = 0;
    loans.afterRefresh = [&reads](db::Dataset&) { ++reads; };
    // Takes the rows the dataset holds, without going to the database, so it shows old figures if
    // the list was not read again after the write.
    const auto shown = [&] {
        QStringList l;
        for (int r = 0; r < loans.recordCount(); ++r)
            l << QString::number(loans.rowValue(r, loans.fieldByName(QStringLiteral("Ostalo_za_naplatu_cur")).index()).toDouble()) +
                     QLatin1Char('/') +
                     loans.rowValue(r, loans.fieldByName(QStringLiteral("Preostali_broj_rata")).index()).toString();
        return l.join(QLatin1Char(' '));
    };
    {
        // the month of all three in one write, as a run stores it
        payroll::YearAttached year(podaci());
        db::Transaction tx(firma());
        for (const char* c : {"001", "002", "003"})
            aprilRow(QString::fromLatin1(c));
        // Three loans have changed by now, but nothing is committed. A read for each employee
        // would make a run slower and show figures that might still be rolled back.
        EXPECT_EQ(reads, 0);
        tx.commit();
    }
    EXPECT_EQ(reads, 1);
    // Each loan has paid 1000 / 4 = 250 once, leaving 750 and three instalments.
    EXPECT_EQ(shown(), QStringLiteral("750/3 750/3 750/3"));
    // one instalment stored alone: the list follows at once
    dm->ObracStal->edit();
    dm->RebuildPayrollDeductions = true;
    dm->PostPayroll();
    EXPECT_EQ(reads, 2);
    // The rebuild gives the third employee's instalment back and takes it again, so the figures
    // stay as they were while the list is still read once more.
    EXPECT_EQ(shown(), QStringLiteral("750/3 750/3 750/3"));
    // The callback refers to the local counter, and the table belongs to the data module, so it is
    // taken off before the counter goes out of scope.
    loans.afterRefresh = nullptr;
}

// The measure depends on the net alone, so each case writes a chosen net into a stored row and has
// only the deductions built from it.
TEST_F(PayrollTest, GovernmentMeasureFigures)
{
    struct Case { double net; const char* measure; };
    konstSet(QStringLiteral("MVJ_bln"), true);
    for (const Case& c : {Case{60000, ""}, {80000, "4000.00"}, {120000, "13000.00"}}) {
        // Each case starts from empty tables. They are cleared by plain SQL, so the dataset must
        // be refreshed or it would still hold the previous case's row.
        firma().exec(QStringLiteral("delete from ObraunStal"));
        firma().exec(QStringLiteral("delete from ObraunStalOdb"));
        firma().exec(QStringLiteral("delete from ObraunStalPoStarom"));
        dm->ObracStal->refresh();
        dm->employeeOverride = [](const QString&, payroll::Values& e) { e.set(QStringLiteral("radgod"), 0); };
        aprilRow();
        // the net of the row as stored when its deductions are rebuilt
        dm->ObracStal->edit();
        // Without the skip the post would work out "25" anew and overwrite the net typed in below.
        dm->SkipPayrollCalculation = true;
        dm->RebuildPayrollDeductions = true;
        dm->ObracStal->fieldByName(QStringLiteral("25")).setAsFloat(c.net);
        dm->ObracStal->post();
        const QString got = firma()
                                .scalar(QStringLiteral("select \"Iznos\" from ObraunStalOdb where \"BlnMereVlade\" is true"))
                                .toString();
        // At 60000 no deduction is stored at all, so the query yields nothing and the text stays
        // empty. An empty string is therefore expected there, not "0.00".
        EXPECT_EQ(got.isEmpty() ? QString() : QString::number(got.toDouble(), 'f', 2), QString::fromLatin1(c.measure))
            << c.net;
    }
}

TEST_F(PayrollTest, APostThatFailsHalfWayLeavesRowDeductionsLoansAndTwinAsTheyWere)
{
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") "
                                         "values ('Sindikati', 'S1', 'Sindikat A', 1)"));
    firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra_zaposlenog\", \"Sifra_sindikata\") "
                                "values ('sindikat', '001', 'S1')"));
    // The twin is written after the row and its deductions, so a failure at this point leaves the
    // most to be undone.
    dm->tblObracStalPoStarom->whileWriting = [](db::Dataset&) { throw db::Refused(QStringLiteral("disk")); };
    EXPECT_THROW(aprilRow(), db::Refused);
    for (const char* t : {"ObraunStal", "ObraunStalOdb", "ObraunStalPoStarom"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))), 0) << t;
    // After a failed post the dataset may still hold the user's row, and the next aprilRow() needs
    // it out of editing.
    if (dm->ObracStal->isEditing())
        dm->ObracStal->cancel();
    // a recalculation that fails keeps the stored row
    dm->tblObracStalPoStarom->whileWriting = nullptr;
    aprilRow();
    const std::string net = col("27");
    dm->tblObracStalPoStarom->whileWriting = [](db::Dataset&) { throw db::Refused(QStringLiteral("disk")); };
    dm->ObracStal->edit();
    // A changed amount makes sure the failed post would have stored another net, so the comparison
    // below can tell old from new.
    dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
    EXPECT_THROW(dm->PostPayroll(), db::Refused);
    // Read from the database, because the dataset may still show the values of the edit that
    // failed.
    EXPECT_EQ(Num::fromDouble(firma().scalar(QStringLiteral("select \"27\" from ObraunStal")).toDouble()).toString().toStdString(),
              net);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalOdb where \"Sindikat\" is true")), 1);
}

// A plain post() on the dataset, without PostPayroll around it, has to open its own transaction
// and attach the year by itself. The second connection shows what is committed at each moment.
TEST_F(PayrollTest, ABarePostWritesTheRowItsConstantsCopyAndItsDeductionsInOneTransaction)
{
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") "
                                         "values ('Sindikati', 'S1', 'Sindikat A', 1)"));
    firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra_zaposlenog\", \"Sifra_sindikata\") "
                                "values ('sindikat', '001', 'S1')"));
    aprilRow();
    db::testing::OtherWorkstation other(firma());
    // what a workstation sees: the row's net, its union dues, the constants copies
    const auto seen = [](db::Database& d) {
        const auto v = [&](const char* sql) { return d.scalar(QString::fromLatin1(sql)).toString(); };
        return (v("select \"27\" from ObraunStal") + QLatin1Char('/') +
                v("select \"Iznos\" from ObraunStalOdb where \"Sindikat\" is true") + QLatin1Char('/') +
                v("select count(*) from Sifrarnici where \"BlnKopija\" is true"))
            .toStdString();
    };
    const std::string before = seen(firma());
    // a recalculation posted bare (as a grid posts it): new hours and constants
    // copied, the deductions rebuilt and the row posted again with them
    const auto recalculate = [&] {
        dm->ObracStal->edit();
        dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
        dm->RefreshPayrollInputs = true;
        dm->RebuildPayrollDeductions = true;
        dm->ObracStal->post();
    };
    // failing at the second write of the row (after the copy, its first write
    // and the new union dues) leaves everything as it was
    auto own = dm->ObracStal->whileWriting;
    int writes = 0;
    std::string seenByOther;
    dm->ObracStal->whileWriting = [&](db::Dataset& ds) {
        own(ds);
        // The row is written twice in one post, first with its new figures and then with the
        // rebuilt deductions. Failing at the second write comes after the copy of the constants
        // and the new dues are already in.
        if (++writes == 2) {
            seenByOther = seen(other.db());
            throw db::Refused(QStringLiteral("disk"));
        }
    };
    EXPECT_THROW(recalculate(), db::Refused);
    EXPECT_EQ(writes, 2);
    // Taken in the middle of the write: the other workstation still sees the old net, dues and
    // number of copies.
    EXPECT_EQ(seenByOther, before);
    EXPECT_EQ(seen(firma()), before);
    EXPECT_EQ(seen(other.db()), before);
    EXPECT_FALSE(firma().inTransaction());
    // The year was attached for this post, and it must be let go on the failing path too.
    EXPECT_TRUE(firma().attachedAliases().isEmpty());
    if (dm->ObracStal->isEditing())
        dm->ObracStal->cancel();
    // stored: the other workstation sees nothing of it until the commit, then all
    writes = 0;
    dm->ObracStal->whileWriting = [&](db::Dataset& ds) {
        own(ds);
        if (++writes == 2)
            seenByOther = seen(other.db());
    };
    recalculate();
    // The wrapper refers to local variables, so the module's own hook goes back as soon as the
    // last post is done.
    dm->ObracStal->whileWriting = own;
    EXPECT_EQ(seenByOther, before);
    const std::string after = seen(firma());
    EXPECT_NE(after, before);
    EXPECT_EQ(seen(other.db()), after);
    EXPECT_EQ(dm->ObracStal->state(), db::DataSetState::Browse);
    EXPECT_EQ(col("6"), "3000");
    EXPECT_TRUE(firma().attachedAliases().isEmpty());
}

// Attaching the year belongs before the transaction. Each kind of write started the wrong way
// round has to be refused with the same text, and the row found afterwards must be the old one.
TEST_F(PayrollTest, AWriteBegunWithoutTheYearAttachedIsRefusedBeforeItWritesAnything)
{
    aprilRow();
    const QString net = firma().scalar(QStringLiteral("select \"27\" from ObraunStal")).toString();
    // Runs one write in a transaction that has no year attached. The transaction is not committed,
    // so it is rolled back at the end of its block, and the stored net, the row count and the
    // attachments are checked after that. Editing is cancelled last so that the next case starts
    // from Browse.
    const auto refusedInside = [&](const char* what, const std::function<void()>& write) {
        SCOPED_TRACE(what);
        {
            db::Transaction tx(firma());
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const db::Refused& e) {
                // The text is compared as well as the type, since a post can be refused for other
                // reasons, such as missing constants.
                EXPECT_EQ(e.message().toStdString(), payroll::YearAttached::AttachFirstText().toStdString());
            }
        }
        EXPECT_EQ(firma().scalar(QStringLiteral("select \"27\" from ObraunStal")).toString(), net);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStal")), 1);
        EXPECT_TRUE(firma().attachedAliases().isEmpty());
        if (dm->ObracStal->isEditing())
            dm->ObracStal->cancel();
    };
    refusedInside("the year asked for", [&] { payroll::YearAttached year(podaci()); });
    refusedInside("the row with its twin", [&] {
        dm->ObracStal->edit();
        dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
        dm->PostPayroll();
    });
    refusedInside("the row alone", [&] {
        dm->ObracStal->edit();
        dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
        dm->ObracStal->post();
    });
    refusedInside("a new row", [&] {
        newRow(QStringLiteral("001"), 5, QDate(kYear, 5, 1), QDate(kYear, 6, 1), 1, QStringLiteral("1"));
    });
    // attached first, the same write goes in
    {
        payroll::YearAttached year(podaci());
        db::Transaction tx(firma());
        // A nested object finds the year attached and must leave it so when it goes; only the
        // outer one lets it go, as the empty list of aliases after the block shows.
        payroll::YearAttached again(podaci());   // attached already: nothing to do
        dm->ObracStal->edit();
        dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
        dm->PostPayroll();
        tx.commit();
    }
    EXPECT_EQ(col("6"), "3000");
    EXPECT_TRUE(firma().attachedAliases().isEmpty());
}

// An amount and its percent are kept in step from either side, against the base 30000: 1500 gives
// 5 %, and 2.5 % gives 750. The second pair works the same way, 3000 with 10 % and 7 % with 2100.
TEST_F(PayrollTest, PercentagePairsAndCalculatedFields)
{
    aprilRow();
    db::Table& r = *dm->ObracStal;
    r.edit();
    r[QStringLiteral("6")].setAsFloat(1500);
    EXPECT_EQ(col("7"), "5");
    r[QStringLiteral("7")].setAsFloat(2.5);
    EXPECT_EQ(col("6"), "750");
    r[QStringLiteral("6a")].setAsFloat(3000);
    EXPECT_EQ(col("7a"), "10");
    r[QStringLiteral("7a")].setAsFloat(7);
    EXPECT_EQ(col("6a"), "2100");
    // Clearing the percent is taken as zero: the amount becomes 0, and the percent field itself
    // gets a value instead of staying null.
    r[QStringLiteral("7a")].clear();
    EXPECT_EQ(col("6a"), "0");
    EXPECT_FALSE(r[QStringLiteral("7a")].isNull());
    // With a base of zero there is nothing to divide by, so the percent comes out as 0 while the
    // typed amount is accepted. The same is tried for "6a" with "8a" as its base.
    r[QStringLiteral("5")].setAsFloat(0);
    r[QStringLiteral("6")].setAsFloat(100);
    EXPECT_EQ(col("7"), "0");
    r[QStringLiteral("8a")].setAsFloat(0);
    r[QStringLiteral("6a")].setAsFloat(100);
    EXPECT_EQ(col("7a"), "0");
    r.cancel();
    // typing "6" in the twin leaves "7"
    ASSERT_TRUE(dm->tblObracStalPoStarom->locate(QStringLiteral("Mesec"), 4));
    dm->tblObracStalPoStarom->edit();
    (*dm->tblObracStalPoStarom)[QStringLiteral("7")].setAsFloat(3);
    (*dm->tblObracStalPoStarom)[QStringLiteral("6")].setAsFloat(5000);
    EXPECT_EQ(twinCol("7"), "3");
    dm->tblObracStalPoStarom->cancel();
    // calculated fields
    EXPECT_EQ(r[QStringLiteral("komnaz")].value().toString(), QStringLiteral("april (01.04.2024-01.05.2024) 2024. godine"));
    EXPECT_EQ(r[QStringLiteral("Mesec kroz deo")].value().toString(), QStringLiteral("4/1"));
    EXPECT_EQ(col("RanijeIsplaceno"), "0");
    EXPECT_EQ(col("ukupno"), col("27"));
    // The inputs of the calculated fields are set straight in the table. Month 0 stands for
    // December of the year before, hence 2023 in the names. The amounts follow as 10 % of 10000 =
    // 1000, 1400 + 515 + 75 = 1990 and 10000 - 1000 - 1990 = 7010.
    firma().exec(QStringLiteral("update ObraunStal set \"Mesec\" = 0, \"Poro Naknada\" = 10000, \"Poro PIO\" = 1400, "
                                "\"Poro Zdrav\" = 515, \"Poro Zapo\" = 75, \"Proc_porez\" = 10"));
    // Calculated fields work from the values the dataset holds, so the row has to be read again
    // first.
    r.refresh();
    EXPECT_EQ(r[QStringLiteral("komnaz")].value().toString(), QStringLiteral("decembar (01.04.2024-01.05.2024) 2023. godine"));
    EXPECT_EQ(r[QStringLiteral("KomNaz2")].value().toString(), QStringLiteral("decembar 2023. godine (Akontacija)"));
    EXPECT_EQ(col("BrutoNaknade"), "10000");
    EXPECT_EQ(col("PoreziNaknade"), "1000");
    EXPECT_EQ(col("NakandeSocijalno"), "1990");
    EXPECT_EQ(col("NaknadePorBol"), "7010");
}

TEST_F(PayrollTest, ARowWhoseMonthHasAPayrollVoucherDraftIsNotEdited)
{
    aprilRow();
    db::Database& godina = *podaci().Godina;
    if (!godina.tableExists(QStringLiteral("temglava")))
        godina.exec(QStringLiteral("create table temglava (\"Record\" integer primary key, \"Vrsta\" varchar(250), "
                                   "\"Mesec\" integer, \"Deo\" integer, \"Godina\" integer)"));
    // Two near misses: the right kind of voucher for part 2, and another kind for part 1. Neither
    // may block the row, which is part 1 of April.
    godina.exec(QStringLiteral("insert into temglava (\"Vrsta\", \"Mesec\", \"Deo\", \"Godina\") values "
                               "('Isplata zarada', 4, 2, 2024), ('Obracun naknada', 4, 1, 2024)"));
    dm->ObracStal->edit();   // another part and another kind: the row is edited
    EXPECT_EQ(dm->ObracStal->state(), db::DataSetState::Edit);
    dm->ObracStal->cancel();
    godina.exec(QStringLiteral("insert into temglava (\"Vrsta\", \"Mesec\", \"Deo\", \"Godina\") values "
                               "('Obracun zarada', 4, 1, 2024)"));
    ask().button(1);
    // Here the edit is refused with a message and not an exception, so the dataset simply stays in
    // Browse. The answer to the message is queued just before.
    dm->ObracStal->edit();
    EXPECT_EQ(dm->ObracStal->state(), db::DataSetState::Browse);
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2064)"));
}

// Posting the second part also rewrites "Osn2" in the first part's row. Both changes belong to one
// write, so a failure on the second row must take the first row's mark back too.
TEST_F(PayrollTest, TheFirstPartsMarkGoesInWithTheSecondPartsWriteOrNotAtAll)
{
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    const auto mark = [&] {
        return firma().scalar(QStringLiteral("select \"Osn2\" from ObraunStal where \"Deo\" = 1")).toInt();
    };
    const int set = mark();
    // 7 differs from the mark the program writes, so it shows later whether the first row was
    // touched: it must survive the failed post and be replaced by the good one.
    firma().exec(QStringLiteral("update ObraunStal set \"Osn2\" = 7 where \"Deo\" = 1"));
    // a post of the second part alone, outside any transaction, whose write fails
    firma().exec(QStringLiteral("create trigger refuse before update on ObraunStal when new.\"Deo\" = 2 "
                                "begin select raise(abort, 'no'); end"));
    // The edit below must hit the second part; on the first one the trigger would not fire and
    // nothing would be tested.
    ASSERT_EQ(dm->ObracStal->fieldByName(QStringLiteral("Deo")).asInteger(), 2);
    dm->ObracStal->edit();
    dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
    EXPECT_ANY_THROW(dm->ObracStal->post());
    EXPECT_EQ(mark(), 7);
    dm->ObracStal->cancel();
    firma().exec(QStringLiteral("drop trigger refuse"));
    dm->ObracStal->edit();
    dm->ObracStal->post();
    EXPECT_EQ(mark(), set);
}

TEST_F(PayrollTest, NoOtherWorkstationMakesADraftBetweenTheDraftCheckAndTheCommitOfAWrite)
{
    aprilRow();
    db::Database& godina = *podaci().Godina;
    if (!godina.tableExists(QStringLiteral("temglava")))
        godina.exec(QStringLiteral("create table temglava (\"Record\" integer primary key, \"Vrsta\" varchar(250), "
                                   "\"Mesec\" integer, \"Deo\" integer, \"Godina\" integer)"));
    // The short wait is set around the opening of the other workstation, so that its blocked
    // inserts give up after 150 ms and do not hold up the test.
    db::Database::setBusyTimeoutMsForTests(150);
    db::testing::OtherWorkstation other(godina);
    db::Database::setBusyTimeoutMsForTests(0);
    // right after this workstation's own checks, inside its write, the other
    // one tries to make the month's payroll draft
    int tried = 0, blocked = 0;
    // Wraps a dataset's write hook so that the other workstation tries its insert after the
    // module's own checks have run, and returns the original hook for the caller to put back. The
    // original is captured by value, because the local variable is gone by the time the hook runs.
    const auto tryDraftDuring = [&](db::Dataset& ds) {
        auto own = ds.whileWriting;
        ds.whileWriting = [&, own](db::Dataset& d) {
            own(d);
            ++tried;
            try {
                other.exec(QStringLiteral("insert into temglava (\"Vrsta\", \"Mesec\", \"Deo\", \"Godina\") values "
                                          "('Obracun zarada', 4, 1, 2024)"));
            } catch (const db::EngineError&) {
                // The engine's error is the expected outcome: the year is locked from the check to
                // the commit, so the other workstation cannot get a draft in between.
                ++blocked;
            }
        };
        return own;
    };
    struct Case {
        const char* what;
        db::Dataset* written;
        std::function<void()> write;
    };
    // Three ways of writing, each paired with the dataset whose write is watched. A deduction by
    // hand is posted while its row is in edit, and there the draft check has to hold the lock for
    // the deduction's own write.
    const Case cases[] = {
        {"a deduction by hand", dm->ObraunStalOdb,
         [&] {
             dm->ObracStal->edit();
             dm->ObraunStalOdb->append();
             dm->ObraunStalOdb->fieldByName(QStringLiteral("blnRucno")).setAsBoolean(true);
             dm->ObraunStalOdb->fieldByName(QStringLiteral("Iznos")).setAsFloat(100);
             dm->ObraunStalOdb->post();
             dm->ObracStal->cancel();
         }},
        {"the row posted alone", dm->ObracStal,
         [&] {
             dm->ObracStal->edit();
             dm->ObracStal->post();
         }},
        {"the row with its twin", dm->ObracStal,
         [&] {
             dm->ObracStal->edit();
             dm->PostPayroll();
         }},
    };
    for (const Case& c : cases) {
        tried = blocked = 0;
        const auto own = tryDraftDuring(*c.written);
        c.write();
        c.written->whileWriting = own;
        // At least one, since a single post may write the same dataset more than once. Each of
        // these tries must have been blocked.
        EXPECT_GE(tried, 1) << c.what;
        EXPECT_EQ(blocked, tried) << c.what;
        EXPECT_EQ(godina.scalar(QStringLiteral("select count(*) from temglava")).toLongLong(), 0) << c.what;
        EXPECT_TRUE(firma().attachedAliases().isEmpty()) << c.what;   // the year is let go after the write
    }
    // a draft made after the edit began refuses the write itself
    const std::string net = col("27");
    dm->ObracStal->edit();
    dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(3000);
    // The edit has passed its check but no write is running, so this insert goes through. The post
    // then has to look for drafts again and cannot rely on the check made at edit().
    other.exec(QStringLiteral("insert into temglava (\"Vrsta\", \"Mesec\", \"Deo\", \"Godina\") values "
                              "('Isplata zarada', 4, 1, 2024)"));
    try {
        dm->ObracStal->post();
        ADD_FAILURE() << "posted";
    } catch (const db::Refused& e) {
        // In the middle of a write the refusal comes as an exception carrying the text of message
        // 2064, the one edit() shows in a dialog.
        EXPECT_EQ(e.message(), shell::NumberedMessageText(2064));
    }
    EXPECT_EQ(Num::fromDouble(firma().scalar(QStringLiteral("select \"27\" from ObraunStal")).toDouble()).toString().toStdString(),
              net);
    EXPECT_TRUE(dm->ObracStal->isEditing());   // the user's values stay
    dm->ObracStal->cancel();
    EXPECT_TRUE(firma().attachedAliases().isEmpty());
}

// What a post keeps across its own writes (the constants, the employee's stored
// values and union memberships) follows every change made through the same connection between two
// posts, also after a post that failed half-way; the earlier part's payment
// shown beside a second part follows the first part's post.
TEST_F(PayrollTest, WhatAPostKeepsFollowsChangesMadeBetweenPosts)
{
    // Each case pairs a change made by plain SQL with the column that must follow it, so a value
    // kept too long from an earlier post shows up in exactly one column.
    struct Case {
        const char* what;
        const char* sql;
        const char* column;
    };
    const Case cases[] = {
        {"a tax rate", "update Sifrarnici set \"Porez na dohodak\" = 20 where \"Sifrarnik\" = 'Konstante'", "Proc_porez"},
        {"the end of employment", "update Zaposleni set \"Kraj radnog odnosa\" = '2024-04-16' where \"Sifra\" = '001'", "1s"},
        {"a union membership", "insert into Sifrarnici (\"Sifrarnik\", \"Sifra_zaposlenog\", \"Sifra_sindikata\") values "
                               "('sindikat', '001', 'S1')", "Sin"},
    };
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") "
                                         "values ('Sindikati', 'S1', 'Sindikat A', 1)"));
    // The second round puts a failed post before the change: values read during a write that was
    // rolled back must not be used afterwards either.
    for (const bool failedBefore : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (failedBefore ? " after a failed post" : ""));
            // Brings everything back to the state before the first case: 10 % tax, no end of
            // employment, no membership. The copies of the constants go as well, because the tax
            // case's update covers every constants row, copies included.
            firma().exec(QStringLiteral("delete from ObraunStal"));
            firma().exec(QStringLiteral("delete from ObraunStalPoStarom"));
            firma().exec(QStringLiteral("delete from Sifrarnici where \"BlnKopija\" is true"));
            konstSet(QStringLiteral("Porez na dohodak"), 10);
            firma().exec(QStringLiteral("update Zaposleni set \"Kraj radnog odnosa\" = null"));
            firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'sindikat'"));
            firma().exec(QStringLiteral("delete from ObraunStalOdb"));
            dm->ObracStal->refresh();
            aprilRow();
            const auto recalculate = [this] {
                dm->ObracStal->edit();
                dm->RefreshPayrollInputs = true;
                dm->RebuildPayrollDeductions = true;
                dm->PostPayroll();
            };
            recalculate();   // a post that found everything kept
            // Taken after a second post with nothing changed, when stored values could already
            // have been reused. The difference found later is then due to the change alone.
            const std::string before = col(c.column);
            if (failedBefore) {
                dm->tblObracStalPoStarom->whileWriting = [](db::Dataset&) { throw db::Refused(QStringLiteral("disk")); };
                EXPECT_THROW(recalculate(), db::Refused);
                dm->tblObracStalPoStarom->whileWriting = nullptr;
                if (dm->ObracStal->isEditing())
                    dm->ObracStal->cancel();
            }
            firma().exec(QString::fromLatin1(c.sql));
            recalculate();
            EXPECT_NE(col(c.column), before);
            // the same figures as a row calculated afresh
            const std::string kept = col(c.column), net = col("27");
            // Comparing with the old figure only shows that something changed. A row made from
            // nothing under the same conditions shows that the new figure is the right one.
            firma().exec(QStringLiteral("delete from ObraunStal"));
            firma().exec(QStringLiteral("delete from ObraunStalPoStarom"));
            dm->ObracStal->refresh();
            aprilRow();
            EXPECT_EQ(col(c.column), kept);
            EXPECT_EQ(col("27"), net);
        }
    }
    // the second part of a month shows what its first part paid, posted just before
    firma().exec(QStringLiteral("delete from ObraunStal"));
    firma().exec(QStringLiteral("delete from ObraunStalPoStarom"));
    dm->ObracStal->refresh();
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    const std::string first = col("27");
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    // Two zeros would satisfy the comparison below, so the first part must have paid something.
    EXPECT_NE(first, "0");
    EXPECT_EQ(col("RanijeIsplaceno"), first);
}

TEST_F(PayrollTest, AnotherWorkstationChangingTheConstantsRightBeforeAPostIsSeenByIt)
{
    aprilRow();   // the constants are read (and kept while the file stays as it is)
    db::testing::OtherWorkstation other(firma());
    // The change is held back until this workstation begins its next write, which is the latest
    // moment another one can get in. Constants read before that point are out of date by then.
    other.atNextWriteOf(firma(), [this](db::Database& f) {
        f.exec(QStringLiteral("update Sifrarnici set \"Porez na dohodak\" = 20 where \"Record\" = :r"),
               {{QStringLiteral("r"), konst}});
        // The extra row takes the code 500, so a next code worked out before this change could
        // collide with one already in the table; the check for distinct codes further down covers
        // that.
        f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Mesec\", \"Godina\", "
                              "\"BlnKopija\") values ('Konstante', 500, '500', 4, 2024, 1)"));
    });
    dm->ObracStal->edit();
    dm->RefreshPayrollInputs = true;   // a recalculation: new hours and a new copy of the constants
    dm->PostPayroll();
    EXPECT_EQ(col("Proc_porez"), "20");
    // The tax must be worked out with the new rate, not just shown beside it: a base of 14060.2
    // gives 2812.04.
    EXPECT_EQ(Num::fromCurrency(dm->ObracStal->fieldByName(QStringLiteral("23")).asCurrency()),
              (Num::fromDouble(dm->ObracStal->fieldByName(QStringLiteral("OsnovicaPorez")).asFloat()) * 20 / 100).round2());
    EXPECT_EQ(count(QStringLiteral("select count(*) - count(distinct \"Sifra\") from Sifrarnici where "
                                   "\"Sifrarnik\" = 'Konstante'")),
              0);
    // The copies made by the first aprilRow() carry 10 %, and the row the other workstation added
    // has no rate, so neither is counted here.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                                   "\"BlnKopija\" is true and \"Porez na dohodak\" = 20")),
              2);   // the copies of the row and of its twin, taken after the other workstation's change
}

// For this kind of loan the total column holds a percent, and the outstanding amount and the
// instalments are 0. No remaining instalments must therefore not be read as a loan paid off.
TEST_F(PayrollTest, ALoanAsAPercentOfGrossTakesItOfTheContributionBase)
{
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") values "
                                         "('Banke', 'B2', 'Banka B')"));
    firma().exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                "\"Uplatni_racun_kred_str\", \"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", "
                                "\"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", "
                                "\"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values "
                                "('001', 'B2', '170-3', 'P-1', 2, 0, 1, 0, 0, 'oba dela', '2024-01-01', "
                                "'Bruto zarade u procentualnom iznosu'), "
                                "('001', 'B2', '170-3', 'P-2', 5, 0, 1, 0, 0, 'oba dela', '2024-06-01', "
                                "'Bruto zarade u procentualnom iznosu')"));
    aprilRow();
    // 2 % of the contribution base 29060.20; the loan of June has not started
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"Opis\" || '|' || \"Iznos\" from ObraunStalOdb")).toString(),
              QStringLiteral("Banka B|581.2"));
    // "261" is the sum of the deductions, so had the loan of June been taken as well, its 5 %
    // would show here. The payout follows as 21871.2 - 581.2 = 21290.
    EXPECT_EQ(col("261"), "581.2");
    EXPECT_EQ(col("27"), "21290");
}

// The correction calculation as the rule of a payroll row's post: the worked
// month, the first part's mark written with the second part's post and only
// with it, the refusals that store nothing, and the employee code bound in
// the earnings-average query.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/payroll/PayrollTest.h"

using payroll::Num;

namespace {

class CorrectionTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        dm->PayrollCorrection = true;
    }
    void TearDown() override
    {
        dm->PayrollCorrection = false;
        dm->PayrollRunActive = false;
        PayrollTest::TearDown();
    }
    void firstHalf(const QString& code = QStringLiteral("001"))
    {
        newRow(code, 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    }
    void secondHalf(const QString& code = QStringLiteral("001"))
    {
        newRow(code, 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    }
    std::string stored(const char* column, int deo)
    {
        return Num::fromDouble(firma()
                                   .scalar(QStringLiteral("select \"%1\" from ObraunStal where \"Deo\" = :d")
                                               .arg(QString::fromLatin1(column)),
                                           {{QStringLiteral("d"), deo}})
                                   .toDouble())
            .round2()
            .toString()
            .toStdString();
    }
    qint64 rows(int deo)
    {
        return count(QStringLiteral("select count(*) from ObraunStal where \"Deo\" = %1").arg(deo));
    }
    void cancelRow()
    {
        if (dm->ObracStal->isEditing())
            dm->ObracStal->cancel();
    }
};

} // namespace

TEST_F(CorrectionTest, AWholeMonthPostedAsACorrectionGivesTheWorkedFigures)
{
    aprilRow();
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"1s", "176"}, {"5", "30000"}, {"51", "170.45"}, {"MinRad22", "31200"},
                          {"KorOsn", "2139.8"}, {"23", "1406.02"}, {"24", "5782.98"}, {"PIO", "4068.43"},
                          {"Zdrav", "1496.6"}, {"Zapo", "217.95"}, {"25", "21871.2"}, {"27", "21871.2"},
                          {"Koef", "1"}, {"18a", "0"}})
        EXPECT_EQ(col(c.column), c.value) << c.column;
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalPoStarom")), 1);
    // a post while the skip flag is set stores the row as it stands and clears the flag
    dm->ObracStal->edit();
    dm->ObracStal->fieldByName(QStringLiteral("6")).setAsFloat(1000);
    dm->SkipPayrollCalculation = true;
    dm->ObracStal->post();
    EXPECT_FALSE(dm->SkipPayrollCalculation);
    EXPECT_EQ(stored("25", 1), "21871.2");
}

TEST_F(CorrectionTest, TheFirstPartsMarkIsWrittenWithTheSecondPartsPostAndOnlyWithIt)
{
    firstHalf();
    // held at the month's lowest base of 25000: "24" = 19.9% of it
    EXPECT_EQ(stored("24", 1), "4975");
    EXPECT_EQ(stored("Osn2", 1), "0");
    firma().exec(QStringLiteral("update ObraunStal set \"Osn2\" = 9 where \"Deo\" = 1"));

    // the row's own write fails after the mark: the first part keeps its mark
    firma().exec(QStringLiteral("create trigger fail_second before insert on ObraunStal when new.\"Deo\" = 2 "
                                "begin select raise(abort, 'disk full'); end"));
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    db::Table& r = *dm->ObracStal;
    r.append();
    r[QStringLiteral("Mesec")].setAsInteger(4);
    r[QStringLiteral("Od")].setAsDate(QDate(kYear, 4, 16));
    r[QStringLiteral("Do")].setAsDate(QDate(kYear, 5, 1));
    r[QStringLiteral("Deo")].setAsInteger(2);
    r[QStringLiteral("St")].setValue(QStringLiteral("2"));
    r[QStringLiteral("StrVrsta")].setValue(QStringLiteral("Obracun zarada"));
    r[QStringLiteral("Int1DeoAkontacija")].setAsInteger(1);
    EXPECT_ANY_THROW(r.post());
    EXPECT_EQ(stored("Osn2", 1), "9");
    EXPECT_EQ(rows(2), 0);
    cancelRow();
    firma().exec(QStringLiteral("drop trigger fail_second"));

    // the twin's post fails after the row: the whole post goes, the mark with it
    dm->tblObracStalPoStarom->whileWriting = [](db::Dataset&) { throw db::Refused(QStringLiteral("disk")); };
    EXPECT_THROW(secondHalf(), db::Refused);
    EXPECT_EQ(stored("Osn2", 1), "9");
    EXPECT_EQ(rows(2), 0);
    cancelRow();
    dm->tblObracStalPoStarom->whileWriting = nullptr;

    // posted: the month's base of 29060.20 is above the lowest, so the first part is marked 1,
    // and the second part takes the first part's contributions off the month's once
    secondHalf();
    EXPECT_EQ(stored("Osn2", 1), "1");
    EXPECT_EQ(col("Osn2"), "1");
    struct Case { const char* column; const char* value; };
    for (const Case& c : {Case{"24", "807.98"}, {"PIO", "568.43"}, {"Zdrav", "209.1"}, {"Zapo", "30.45"},
                          {"CurRanijeIsplacenBruto", "15600"}, {"MinRad22", "15600"}})
        EXPECT_EQ(col(c.column), c.value) << c.column;
    EXPECT_EQ(Num::fromDouble(firma().scalar(QStringLiteral("select money_sum(\"24\") from ObraunStal")).toDouble())
                  .toString()
                  .toStdString(),
              "5782.98");   // 19.9% of the month's base
}

TEST_F(CorrectionTest, DivisionsTheRulesLeaveOpenRefuseThePostAndStoreNothing)
{
    firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", "
                                "\"Sre\", \"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\") values "
                                "('Radna mesta', '002', 'Vikend', 0, 0, 0, 0, 0, 8, 8, 1)"));
    podaci().DataSet(QStringLiteral("RadMesta"))->refresh();
    addEmployee(QStringLiteral("002"), 10);
    firma().exec(QStringLiteral("update Zaposleni set \"Sifra radno mesto\" = '002' where \"Sifra\" = '002'"));
    stal().refresh();
    try {
        aprilRow(QStringLiteral("002"));
        ADD_FAILURE() << "a month without weekday hours was calculated";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Korektivni obracun zaposlenog 002")))
            << e.what();
    }
    cancelRow();
    // a degree of accelerated service without its rate column
    dm->employeeOverride = [](const QString&, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), 10);
        e.set(QStringLiteral("Beneficirani staz"), 5);
    };
    try {
        aprilRow();
        ADD_FAILURE() << "an accelerated service degree without its rate was calculated";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Bene PIO 5"))) << e.what();
    }
    cancelRow();
    for (const char* t : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))), 0) << t;
}

TEST_F(CorrectionTest, TheEarningsAverageReadsOnlyTheEmployeesOwnMonths)
{
    const QString odd = QStringLiteral("9' or '1'='1");
    addEmployee(odd, 10);
    for (int m = 1; m <= 3; ++m)
        firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Mesec\", \"Godina\", \"Deo\", \"St\", "
                                    "\"8\", \"16\", \"6a\", \"11s\", \"Int1DeoAkontacija\") values ('001', :m, :y, 1, "
                                    "'1', :a, 0, 0, :h, 1)"),
                     {{QStringLiteral("m"), m}, {QStringLiteral("y"), kYear}, {QStringLiteral("a"), 30000},
                      {QStringLiteral("h"), 184 - 8 * m}});
    dm->PayrollRunActive = true;
    aprilRow(odd);
    EXPECT_EQ(col("Prosek3Mes"), "170.45");   // no months of its own: the hourly amount
    EXPECT_TRUE(dm->ObracStal->fieldByName(QStringLiteral("Prosek3MesOK")).asBoolean());
    aprilRow();
    EXPECT_EQ(col("Prosek3Mes"), "178.57");   // 90000 / 504 hours of January to March
    EXPECT_FALSE(dm->ObracStal->fieldByName(QStringLiteral("Prosek3MesOK")).asBoolean());
}

TEST_F(CorrectionTest, ASecondPartReadsItsFirstPartInsideItsOwnWrite)
{
    firstHalf();
    // another workstation recalculates the first part (its contributions 5000) right
    // before this one takes the write lock: the second part settles against that
    db::testing::OtherWorkstation other(firma());
    other.atNextWriteOf(firma(), [](db::Database& f) {
        f.exec(QStringLiteral("update ObraunStal set \"24\" = 5000, \"PIO\" = 3500, \"Zdrav\" = 1287.5, "
                              "\"Zapo\" = 212.5 where \"Deo\" = 1"));
    });
    secondHalf();
    EXPECT_EQ(col("24"), "782.98");   // 5782.98 of the month less the 5000 stored when it was written
    EXPECT_EQ(Num::fromDouble(firma().scalar(QStringLiteral("select money_sum(\"24\") from ObraunStal")).toDouble())
                  .toString()
                  .toStdString(),
              "5782.98");
}

TEST_F(CorrectionTest, LeaveIsPricedWithThePastWorkPercentagesOfThePrecedingMonthsConstants)
{
    podaci().SetOption(QStringLiteral("Naknade_prosek"), true);
    aprilRow();
    auto leave = [&] {
        dm->ObracStal->edit();
        dm->ObracStal->fieldByName(QStringLiteral("124s")).setAsFloat(16);
        dm->ObracStal->fieldByName(QStringLiteral("Prosek3Mes")).setAsFloat(200);
        dm->PostPayroll();
        return col("17");
    };
    EXPECT_EQ(leave(), "3370.62");   // no earlier month: April's 0.4, 16 h x 200 x (0.4% x 13.33 + 1)
    for (int m : {1, 2, 3})
        addKonst(m);
    firma().exec(QStringLiteral("update Sifrarnici set \"Dod minuli\" = 0.6 where \"Sifrarnik\" = 'Konstante' and "
                                "\"Mesec\" in (1, 2, 3)"));
    EXPECT_EQ(leave(), "3455.94");   // January to March at 0.6
}

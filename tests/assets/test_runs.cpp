// The batch depreciation and revaluation runs over the register: hand figures
// of each case, one transaction (a failure half-way leaves nothing), an empty
// run and a second run of the period refused, two workstations making one run,
// and a run document deleted taking its values out of the register again.
#include <gtest/gtest.h>
#include "assets/Runs.h"
#include "platform/core/Rounding.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "tests/assets/AssetsTest.h"

namespace {

class AssetRuns : public AssetsTest {
protected:
    // A register row "Aktivan" with its values, taking part in both runs.
    QString registerAsset(const QString& code, double nab, double otp, const QDate& activated,
                          const QString& group = QStringLiteral("G10"), const QDate& disposed = {})
    {
        firma().exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Sifra Gla\", \"Sifra Suf\", \"Naziv\", \"SifraAmGrupe\", "
                                    "\"Stanje\", \"NabVr\", \"OtpVr\", \"SadVr\", \"DatumAktiviranja\", \"DatumOtudjenja\", "
                                    "\"ObrAmor\", \"ObrReval\") VALUES (:s, :g, '', :s, :a, 'Aktivan', :n, :o, :sv, :d, :od, 1, 1)"),
                     {{QStringLiteral("s"), code},
                      {QStringLiteral("g"), code.toInt()},
                      {QStringLiteral("a"), group},
                      {QStringLiteral("n"), nab},
                      {QStringLiteral("o"), otp},
                      {QStringLiteral("sv"), nab - otp},
                      {QStringLiteral("d"), activated.isValid() ? QVariant(activated) : QVariant()},
                      {QStringLiteral("od"), disposed.isValid() ? QVariant(disposed) : QVariant()}});
        return code;
    }
    // A source item: a line of a document of the kind, by statement.
    void item(const QString& code, const QString& kind, const QDate& booked, double nab, double otp, const QDate& lineActivation = {})
    {
        godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                     "VALUES (:d, (SELECT coalesce(max(\"BrojKnjizenja\"), 0) + 1 FROM OSGla), :k, 1)"),
                      {{QStringLiteral("d"), booked}, {QStringLiteral("k"), kind}});
        godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                     "\"Sifra_popisnog_mesta\", \"DatumAkt\") VALUES (:g, :s, 1, :n, :o, 'P1', :a)"),
                      {{QStringLiteral("g"), godina().lastInsertRowId()},
                       {QStringLiteral("s"), code},
                       {QStringLiteral("n"), nab},
                       {QStringLiteral("o"), otp},
                       {QStringLiteral("a"), lineActivation.isValid() ? QVariant(lineActivation) : QVariant()}});
    }
    db::Row reg(const QString& code)
    {
        return firma()
            .select(QStringLiteral("SELECT \"NabVr\", \"OtpVr\", \"SadVr\", \"DatumAmort\", \"DatReval\", \"Kon\" FROM OS "
                                   "WHERE \"Sifra\" = :s"),
                    {{QStringLiteral("s"), code}})
            .value(0);
    }
    // The run's lines of an asset: K, NabVr, OtpVr, NabVrStvarna, SadVrStvarna,
    // RevalNabvr, RevalOtpVr, Mes, Reval, Datum, DatumAkt.
    QList<db::Row> runLines(qint64 header, const QString& code)
    {
        return godina().select(QStringLiteral("SELECT \"K\", \"NabVr\", \"OtpVr\", \"NabVrStvarna\", \"SadVrStvarna\", "
                                              "\"RevalNabvr\", \"RevalOtpVr\", \"Mes\", \"Reval\", \"Datum\", \"DatumAkt\" "
                                              "FROM OSStavke WHERE \"RecGla\" = :g AND \"SifraOS\" = :s ORDER BY \"Record\""),
                               {{QStringLiteral("g"), header}, {QStringLiteral("s"), code}});
    }
    // Every asset's purchase, written-off and present value.
    QList<db::Row> registerValues()
    {
        return firma().select(QStringLiteral("SELECT \"Sifra\", \"NabVr\", \"OtpVr\", \"SadVr\" FROM OS ORDER BY \"Sifra\""));
    }
    int runHeaders() { return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla WHERE \"Opis\" IS NOT NULL")).toInt(); }
    int allLines() { return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(); }
    assets::RunPeriod yearEnd(bool final = true)
    {
        assets::RunPeriod p;
        p.end = day(12, 31);
        p.final = final;
        return p;
    }
    // The year's coefficients: each set's month m is base + m / 1000.
    void coefficients(double monthly, double toMonthEnd, double toPeriodEnd, bool leaveOneEmpty = false)
    {
        QStringList cols, vals;
        const auto add = [&](const std::array<const char*, 12>& set, double base) {
            for (int m = 1; m <= 12; ++m) {
                cols << QLatin1Char('"') + QString::fromLatin1(set[m - 1]) + QLatin1Char('"');
                vals << (leaveOneEmpty && m == 7 && base == toPeriodEnd ? QStringLiteral("NULL")
                                                                         : QString::number(base + m / 1000.0, 'f', 4));
            }
        };
        add(assets::MonthlyColumns(), monthly);
        add(assets::ToMonthEndColumns(), toMonthEnd);
        add(assets::ToPeriodEndColumns(), toPeriodEnd);
        firma().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Godina\", %1) VALUES "
                                    "('Konstante', 'rev', %2, %3)")
                         .arg(cols.join(QStringLiteral(", ")))
                         .arg(kYear)
                         .arg(vals.join(QStringLiteral(", "))));
    }
    static double d(const QVariant& v) { return v.toDouble(); }
};

TEST_F(AssetRuns, DepreciationBooksEachItemsMonthsIntoTheRegisterCappedAtThePurchaseValue)
{
    const QDate before(kYear - 1, 6, 1);
    registerAsset(QStringLiteral("001"), 12000, 2000, before);   // opening item: 12 months at 10 %
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 12000, 2000);
    registerAsset(QStringLiteral("002"), 4000, 0, day(3, 15), QStringLiteral("G20"));   // put into use in March: 9 months
    item(QStringLiteral("002"), QStringLiteral("010"), day(2, 20), 4000, 0, day(3, 15));
    registerAsset(QStringLiteral("003"), 1000, 950, before);   // capped at its purchase value
    item(QStringLiteral("003"), QStringLiteral("007A"), day(1, 1), 1000, 950);
    registerAsset(QStringLiteral("004"), 500, 0, day(12, 5));   // the end month itself: no line
    item(QStringLiteral("004"), QStringLiteral("010"), day(12, 5), 500, 0, day(12, 5));
    registerAsset(QStringLiteral("005"), 800, 0, before);
    item(QStringLiteral("005"), QStringLiteral("019"), day(1, 1), 800, 0);   // not a source kind
    firma().exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Stanje\", \"NabVr\", \"SadVr\", \"ObrAmor\", \"SifraAmGrupe\") "
                                "VALUES ('006', 'Neaktivan', 100, 100, 1, 'G10'), ('007', 'Aktivan', 100, 100, 0, 'G10')"));
    item(QStringLiteral("006"), QStringLiteral("007A"), day(1, 1), 100, 0);
    item(QStringLiteral("007"), QStringLiteral("007A"), day(1, 1), 100, 0);

    const QList<db::Row> registerBefore = registerValues();
    const assets::RunResult r = assets::RunDepreciation(podaci(), yearEnd());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.assets, 3);
    const db::Row h = godina().select(QStringLiteral("SELECT \"SifraVrstaPromene\", \"Opis\", \"DatumKnjizenja\" FROM OSGla "
                                                     "WHERE \"Record\" = :r"), {{QStringLiteral("r"), r.header}}).value(0);
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("018"));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("amortizacija"));
    EXPECT_EQ(h.value(2).toDate(), day(12, 31));

    struct Expected {
        const char* code;
        double k, otp, sadStvarna, regOtp, regSad;
    };
    for (const Expected& e : {Expected{"001", 0.1, 1200, 8800, 3200, 8800}, Expected{"002", 0.15, 600, 3400, 600, 3400},
                              Expected{"003", 0.1, 100, -50, 1000, 0}}) {
        SCOPED_TRACE(e.code);
        const QList<db::Row> l = runLines(r.header, QString::fromLatin1(e.code));
        ASSERT_EQ(l.size(), 1);
        EXPECT_NEAR(d(l[0].value(0)), e.k, 1e-12);
        EXPECT_DOUBLE_EQ(d(l[0].value(2)), e.otp);   // the line keeps its full amount
        EXPECT_DOUBLE_EQ(d(l[0].value(4)), e.sadStvarna);
        const db::Row a = reg(QString::fromLatin1(e.code));
        EXPECT_DOUBLE_EQ(d(a.value(1)), e.regOtp);
        EXPECT_DOUBLE_EQ(d(a.value(2)), e.regSad);
        EXPECT_EQ(a.value(3).toDate(), day(12, 31));
        EXPECT_TRUE(a.value(5).toBool());   // final
    }
    EXPECT_EQ(runLines(r.header, QStringLiteral("002"))[0].value(9).toDate(), day(2, 20));
    EXPECT_EQ(runLines(r.header, QStringLiteral("002"))[0].value(10).toDate(), day(3, 15));
    for (const char* untouched : {"004", "005", "006", "007"})
        EXPECT_FALSE(reg(QString::fromLatin1(untouched)).value(3).toDate().isValid()) << untouched;

    // the same period again processes nothing and writes nothing
    const int headers = runHeaders(), lines = allLines();
    const assets::RunResult again = assets::RunDepreciation(podaci(), yearEnd());
    EXPECT_FALSE(again.ok());
    EXPECT_TRUE(again.error.contains(QStringLiteral("već obračunata"))) << again.error.toStdString();
    EXPECT_EQ(runHeaders(), headers);
    EXPECT_EQ(allLines(), lines);

    // the run document deleted in its window takes the lines out of the register
    osf->AmorRevGl->setFilter(QStringLiteral("[Opis]='amortizacija'"));
    osf->AmorRevGl->open();
    ASSERT_TRUE(osf->AmorRevGl->locate(QStringLiteral("Record"), r.header));
    osf->AmorRevGl->deleteRecord();
    // exactly what the run added goes: the capped asset 003 is back at 950, not 900
    EXPECT_EQ(registerValues(), registerBefore);
    EXPECT_FALSE(reg(QStringLiteral("001")).value(3).toDate().isValid());
    EXPECT_TRUE(assets::RunDepreciation(podaci(), yearEnd()).ok());
}

TEST_F(AssetRuns, DeletingCappedLinesOneByOneTakesBackWhatEachAdded)
{
    // two items: the first line fits (850 + 100), the second is cut from 91.67 to 50
    registerAsset(QStringLiteral("001"), 1000, 850, QDate(kYear - 1, 6, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1000, 850);
    item(QStringLiteral("001"), QStringLiteral("001"), day(1, 31), 1000, 0, day(1, 31));
    const QList<db::Row> before = registerValues();
    const assets::RunResult r = assets::RunDepreciation(podaci(), yearEnd());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(runLines(r.header, QStringLiteral("001")).size(), 2);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 1000);
    EXPECT_NEAR(d(runLines(r.header, QStringLiteral("001"))[1].value(2)), 91.6667, 1e-9);   // the line keeps its amount

    osf->AmorRevGl->setFilter(QStringLiteral("[Opis]='amortizacija'"));
    osf->AmorRevGl->open();
    ASSERT_TRUE(osf->AmorRevGl->locate(QStringLiteral("Record"), r.header));
    osf->AmorRevStavke->open();
    osf->AmorRevStavke->last();
    osf->AmorRevStavke->deleteRecord();   // the capped line: 50 back
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 950);
    osf->AmorRevStavke->first();
    osf->AmorRevStavke->deleteRecord();
    EXPECT_EQ(registerValues(), before);
}

TEST_F(AssetRuns, ATemporaryRunCancelsEarlierDepreciationLinesAndLeavesTheRunOpen)
{
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    assets::RunPeriod june = yearEnd(false);
    june.end = day(6, 30);
    const assets::RunResult first = assets::RunDepreciation(podaci(), june);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_DOUBLE_EQ(d(runLines(first.header, QStringLiteral("001"))[0].value(2)), 60);   // 6 months
    EXPECT_FALSE(reg(QStringLiteral("001")).value(5).toBool());
    // a later temporary run after the first document is gone: the asset's older lines are cancelled
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                 "VALUES (:d, 99, '018', 9)"), {{QStringLiteral("d"), day(3, 31)}});
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"OtpVr\", \"Storno\") VALUES (:g, '001', 30, 0)"),
                  {{QStringLiteral("g"), godina().lastInsertRowId()}});
    firma().exec(QStringLiteral("UPDATE OS SET \"DatumAmort\" = NULL"));
    const assets::RunResult second = assets::RunDepreciation(podaci(), june);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke WHERE \"Storno\" IS TRUE")).toInt(), 2);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke WHERE \"Storno\" IS TRUE AND \"RecGla\" = :g"),
                              {{QStringLiteral("g"), second.header}}).toInt(), 0);
}

TEST_F(AssetRuns, AnEmptyRunAFailureHalfWayAndTheYearLockWriteNothing)
{
    // nothing to depreciate: said so, no document
    const assets::RunResult empty = assets::RunDepreciation(podaci(), yearEnd());
    EXPECT_FALSE(empty.ok());
    EXPECT_TRUE(empty.error.contains(QStringLiteral("Nema osnovnih sredstava"))) << empty.error.toStdString();
    EXPECT_EQ(runHeaders(), 0);

    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    registerAsset(QStringLiteral("002"), 2400, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("002"), QStringLiteral("007A"), day(1, 1), 2400, 0);
    const int lines = allLines();
    godina().exec(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON main.OSStavke WHEN NEW.\"SifraOS\" = '002' "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    const assets::RunResult failed = assets::RunDepreciation(podaci(), yearEnd());
    godina().exec(QStringLiteral("DROP TRIGGER temp.injected"));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(runHeaders(), 0);
    EXPECT_EQ(allLines(), lines);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 0);   // the first asset's booking went back too
    EXPECT_FALSE(reg(QStringLiteral("001")).value(3).toDate().isValid());

    podaci().SetYearClosed(true);
    EXPECT_EQ(assets::RunDepreciation(podaci(), yearEnd()).error, TOSF::YearLockedText());
    podaci().SetYearClosed(false);

    // the code range: the numbers without suffix, as numbers
    assets::RunPeriod range = yearEnd();
    range.allCodes = false;
    range.fromCode = 2;
    range.toCode = 2;
    const assets::RunResult second = assets::RunDepreciation(podaci(), range);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(second.assets, 1);
    EXPECT_EQ(runLines(second.header, QStringLiteral("002")).size(), 1);
}

TEST_F(AssetRuns, TwoWorkstationsRunningTheSamePeriodMakeOneRun)
{
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    db::testing::OtherWorkstation other(godina());
    const QString firmFolder = firma().folder();
    // the other workstation's run commits right before this one takes its lock
    other.atNextWriteOf(godina(), [firmFolder](db::Database& g) {
        g.attach(QStringLiteral("f"), firmFolder);
        db::inTransaction(g, [&] {
            g.exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", "
                                  "\"Opis\") VALUES ('2024-12-31', 50, '018', 1, 'amortizacija')"));
            g.exec(QStringLiteral("UPDATE f.OS SET \"OtpVr\" = 120, \"SadVr\" = 1080, \"DatumAmort\" = '2024-12-31'"));
        });
        g.detach(QStringLiteral("f"));
    });
    const assets::RunResult here = assets::RunDepreciation(podaci(), yearEnd());
    EXPECT_FALSE(here.ok());
    EXPECT_EQ(runHeaders(), 1);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 120);   // booked once
}

TEST_F(AssetRuns, RevaluationLinesFollowTheActivationAndTheItemsMonths)
{
    // missing coefficients: refused, nothing written
    coefficients(0.1, 0.2, 0.3, true);
    registerAsset(QStringLiteral("001"), 1000, 100, QDate(kYear - 1, 5, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1000, 100);
    EXPECT_EQ(assets::RunRevaluation(podaci(), yearEnd()).error, QStringLiteral("Morate popuniti koeficijente za tekucu godinu"));
    EXPECT_EQ(runHeaders(), 0);
    firma().exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Konstante\" = 'rev'"));
    coefficients(0.1, 0.2, 0.3);   // K2(m) = 0.2 + m/1000, K1(m) = 0.3 + m/1000
    const auto K1 = [](int m) { return 0.3 + m / 1000.0; };
    const auto K2 = [](int m) { return 0.2 + m / 1000.0; };
    // disposed of in September, activated in March of the year: one rev3 line
    registerAsset(QStringLiteral("002"), 2000, 500, day(3, 10), QStringLiteral("G10"), day(9, 30));
    item(QStringLiteral("002"), QStringLiteral("010"), day(3, 10), 2000, 0);
    // activated in April; an opening item, an item dated before the activation, and one after
    registerAsset(QStringLiteral("003"), 3000, 0, day(4, 15));
    item(QStringLiteral("003"), QStringLiteral("007A"), day(1, 1), 1000, 0);
    item(QStringLiteral("003"), QStringLiteral("010"), day(2, 10), 1500, 0);
    item(QStringLiteral("003"), QStringLiteral("011"), day(6, 5), 500, 0);
    // the depreciation booked for the February item
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                 "VALUES (:d, 90, '018', 1)"), {{QStringLiteral("d"), day(12, 31)}});
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"OtpVr\", \"Datum\") VALUES (:g, '003', 40, :d)"),
                  {{QStringLiteral("g"), godina().lastInsertRowId()}, {QStringLiteral("d"), day(2, 10)}});

    const assets::RunResult r = assets::RunRevaluation(podaci(), yearEnd());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();

    // 001: activated before the year, one line per item at K1 of the item's month
    QList<db::Row> l = runLines(r.header, QStringLiteral("001"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_NEAR(d(l[0].value(0)), K1(1), 1e-12);
    EXPECT_NEAR(d(l[0].value(1)), 1000 * K1(1), 1e-4);
    EXPECT_NEAR(d(l[0].value(2)), 100 * K1(1), 1e-4);
    EXPECT_NEAR(d(l[0].value(4)), 900, 1e-4);                    // SadVrStvarna
    EXPECT_NEAR(d(l[0].value(6)), 100 * K1(1) + 100, 1e-4);     // RevalOtpVr
    EXPECT_EQ(l[0].value(7).toString(), QStringLiteral("12"));
    EXPECT_EQ(l[0].value(8).toString(), QStringLiteral("rev5"));
    EXPECT_NEAR(d(reg(QStringLiteral("001")).value(0)), 1000 + 1000 * K1(1), 1e-4);
    EXPECT_EQ(reg(QStringLiteral("001")).value(4).toDate(), day(12, 31));

    // 002: rev3 from the register values, (1 + K2(9)) / (1 + K2(3)) - 1 to three decimals
    l = runLines(r.header, QStringLiteral("002"));
    ASSERT_EQ(l.size(), 1);
    const double f = core::RoundTo((1 + K2(9)) / (1 + K2(3)) - 1, -3);
    EXPECT_NEAR(d(l[0].value(0)), f, 1e-12);
    EXPECT_NEAR(d(l[0].value(1)), 2000 * f, 1e-4);
    EXPECT_NEAR(d(l[0].value(2)), 500 * f, 1e-4);
    EXPECT_EQ(l[0].value(7).toString(), QStringLiteral("6"));
    EXPECT_EQ(l[0].value(8).toString(), QStringLiteral("rev3"));

    // 003: opening item rev4 at round3(K2(4)); February item before the
    // activation rev4 with D = 40; June item rev5 at K1(6); then the closing line
    l = runLines(r.header, QStringLiteral("003"));
    ASSERT_EQ(l.size(), 4);
    EXPECT_NEAR(d(l[0].value(0)), core::RoundTo(K2(4), -3), 1e-12);
    EXPECT_EQ(l[0].value(8).toString(), QStringLiteral("rev4"));
    EXPECT_EQ(l[0].value(7).toString(), QStringLiteral("0"));
    const double f2 = core::RoundTo((1 + K2(4)) / (1 + K2(2)) - 1, -3);
    EXPECT_NEAR(d(l[1].value(0)), f2, 1e-12);
    EXPECT_NEAR(d(l[1].value(2)), f2 * 40, 1e-4);
    EXPECT_NEAR(d(l[1].value(4)), 1500, 1e-4);   // column B: SadVrStvarna is NabVrStvarna
    EXPECT_EQ(l[1].value(7).toString(), QStringLiteral("2"));
    EXPECT_NEAR(d(l[2].value(0)), K1(6), 1e-12);
    EXPECT_EQ(l[2].value(7).toString(), QStringLiteral("7"));
    EXPECT_EQ(l[2].value(8).toString(), QStringLiteral("rev5"));
    // closing: K1(4) on the last column-B item's purchase value (the June one), D of February
    EXPECT_NEAR(d(l[3].value(0)), K1(4), 1e-12);
    EXPECT_NEAR(d(l[3].value(1)), 500 * K1(4), 1e-4);
    EXPECT_NEAR(d(l[3].value(2)), 40 * K1(4), 1e-4);
    EXPECT_NEAR(d(l[3].value(4)), 500 - 40, 1e-4);
    EXPECT_EQ(l[3].value(7).toString(), QStringLiteral("8"));
    EXPECT_EQ(l[3].value(9).toDate(), day(4, 15));
    double nab = 3000, otp = 0;
    for (const db::Row& x : l) {
        nab += d(x.value(1));
        otp += d(x.value(2));
    }
    EXPECT_NEAR(d(reg(QStringLiteral("003")).value(0)), nab, 1e-3);
    EXPECT_NEAR(d(reg(QStringLiteral("003")).value(2)), nab - otp, 1e-3);

    // a second revaluation of the year processes nothing
    EXPECT_FALSE(assets::RunRevaluation(podaci(), yearEnd()).ok());
    EXPECT_EQ(runHeaders(), 1);
}

} // namespace

// The batch depreciation and revaluation runs over the register: hand figures
// of each case, one transaction (a failure half-way leaves nothing), an empty
// run and a second run of the period refused, two workstations making one run,
// and a run document deleted taking its values out of the register again.
#include <gtest/gtest.h>
#include "assets/DocumentRuns.h"
#include "assets/Runs.h"
#include "platform/core/Rounding.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "tests/assets/AssetsTest.h"

namespace {

// Checks the depreciation and revaluation runs, the calculation of a single document and its
// write-off against figures worked out by hand. Tests put register rows into the firm's database
// and source documents into the year's database with plain SQL, which goes round the rules of the
// document windows, then call a run and compare its lines and the register with what was there
// before. A run reads both databases, so a register row without a source item, or one whose values
// disagree with its items, gives other results. Most refusal tests count headers and lines before
// and after, to show that a refused run leaves nothing behind. The second fixture builds on this
// one and adds documents that are calculated one at a time.
class AssetRuns : public AssetsTest {
protected:
    // A register row "Aktivan" with its values, taking part in both runs.
    QString registerAsset(const QString& code, double nab, double otp, const QDate& activated,
                          const QString& group = QStringLiteral("G10"), const QDate& disposed = {})
    {
        // The present value is derived as nab - otp, so a row starts out consistent. The code also
        // goes in as a number with an empty suffix, which is what a run over a code range selects
        // by. Dates that are not valid are stored as NULL, meaning not activated or not disposed
        // of.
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
        // The booking number is one above the highest so far, and 1 in an empty table, so items
        // can be added in whatever order a test needs. Opis is left out, which keeps these
        // documents apart from run documents.
        godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                     "VALUES (:d, (SELECT coalesce(max(\"BrojKnjizenja\"), 0) + 1 FROM OSGla), :k, 1)"),
                      {{QStringLiteral("d"), booked}, {QStringLiteral("k"), kind}});
        // The record number is read while the parameters are built, before this insert runs, so it
        // is still that of the header above.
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
        // The tests read this row by position: 1 written off, 2 present value, 3 depreciated up
        // to, 4 revalued up to, 5 the final mark. An unknown code gives an empty row, whose values
        // read as 0 or as an invalid date.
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
    // Counts documents with Opis filled in. Source items have none, but a calculated document
    // marked "obracun" counts as well as the run documents themselves.
    int runHeaders() { return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla WHERE \"Opis\" IS NOT NULL")).toInt(); }
    int allLines() { return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(); }
    // The code range is left at its default; a test that wants a range sets allCodes to false
    // itself.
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
        // With leaveOneEmpty, July of the to-period-end set becomes NULL. That set is recognised
        // by its base value, so the three bases have to differ, or July would be emptied in more
        // than one set. With bases 0.1, 0.2 and 0.3, month 6 gets 0.106, 0.206 and 0.306.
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
    // 12000 × 10 % = 1200, so the register goes from 2000 to 3200 written off and 8800 is left.
    registerAsset(QStringLiteral("001"), 12000, 2000, before);   // opening item: 12 months at 10 %
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 12000, 2000);
    // The month of activation does not count: April to December makes 9 months, K = 20 % × 9 / 12
    // = 0.15, and 4000 × 0.15 = 600.
    registerAsset(QStringLiteral("002"), 4000, 0, day(3, 15), QStringLiteral("G20"));   // put into use in March: 9 months
    item(QStringLiteral("002"), QStringLiteral("010"), day(2, 20), 4000, 0, day(3, 15));
    // A year's 10 % would be 100, but only 50 is left to write off. The line shows 1000 - 950 -
    // 100 = -50 as present value, while the register stops at 1000 and 0.
    registerAsset(QStringLiteral("003"), 1000, 950, before);   // capped at its purchase value
    item(QStringLiteral("003"), QStringLiteral("007A"), day(1, 1), 1000, 950);
    registerAsset(QStringLiteral("004"), 500, 0, day(12, 5));   // the end month itself: no line
    item(QStringLiteral("004"), QStringLiteral("010"), day(12, 5), 500, 0, day(12, 5));
    registerAsset(QStringLiteral("005"), 800, 0, before);
    item(QStringLiteral("005"), QStringLiteral("019"), day(1, 1), 800, 0);   // not a source kind
    // One asset is not active, the other has depreciation switched off. Both get a proper opening
    // item below, so just these two settings keep them out of the run.
    firma().exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Stanje\", \"NabVr\", \"SadVr\", \"ObrAmor\", \"SifraAmGrupe\") "
                                "VALUES ('006', 'Neaktivan', 100, 100, 1, 'G10'), ('007', 'Aktivan', 100, 100, 0, 'G10')"));
    item(QStringLiteral("006"), QStringLiteral("007A"), day(1, 1), 100, 0);
    item(QStringLiteral("007"), QStringLiteral("007A"), day(1, 1), 100, 0);

    // Taken after the seeding and before the run; deleting the run must bring back exactly this
    // picture.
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
        // The register remembers up to which date the asset was depreciated. A second run of the
        // period passes it over because of this date.
        EXPECT_EQ(a.value(3).toDate(), day(12, 31));
        EXPECT_TRUE(a.value(5).toBool());   // final
    }
    // A line carries two dates from its item: Datum is the booking date of the source document,
    // DatumAkt the activation date.
    EXPECT_EQ(runLines(r.header, QStringLiteral("002"))[0].value(9).toDate(), day(2, 20));
    EXPECT_EQ(runLines(r.header, QStringLiteral("002"))[0].value(10).toDate(), day(3, 15));
    // Without a depreciation date these assets were not touched, whether left out by month,
    // document kind, state or setting.
    for (const char* untouched : {"004", "005", "006", "007"})
        EXPECT_FALSE(reg(QString::fromLatin1(untouched)).value(3).toDate().isValid()) << untouched;

    // the same period again processes nothing and writes nothing
    const int headers = runHeaders(), lines = allLines();
    // The three assets that took part now carry 31 December, so nothing is left to process. The
    // run is refused instead of leaving an empty document.
    const assets::RunResult again = assets::RunDepreciation(podaci(), yearEnd());
    EXPECT_FALSE(again.ok());
    EXPECT_TRUE(again.error.contains(QStringLiteral("već obračunata"))) << again.error.toStdString();
    EXPECT_EQ(runHeaders(), headers);
    EXPECT_EQ(allLines(), lines);

    // the run document deleted in its window takes the lines out of the register
    osf->AmorRevGl->setFilter(QStringLiteral("[Opis]='amortizacija'"));
    osf->AmorRevGl->open();
    // The deletion works on the current record, so the table has to stand on the run's header
    // first.
    ASSERT_TRUE(osf->AmorRevGl->locate(QStringLiteral("Record"), r.header));
    osf->AmorRevGl->deleteRecord();
    // exactly what the run added goes: the capped asset 003 is back at 950, not 900
    EXPECT_EQ(registerValues(), registerBefore);
    // The depreciation date is taken back together with the amounts; if it stayed, the run on the
    // next line would be refused as already done.
    EXPECT_FALSE(reg(QStringLiteral("001")).value(3).toDate().isValid());
    EXPECT_TRUE(assets::RunDepreciation(podaci(), yearEnd()).ok());
}

TEST_F(AssetRuns, DeletingCappedLinesOneByOneTakesBackWhatEachAdded)
{
    // two items: the first line fits (850 + 100), the second is cut from 91.67 to 50
    registerAsset(QStringLiteral("001"), 1000, 850, QDate(kYear - 1, 6, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1000, 850);
    // Booked on 31 January, this item gets 11 months: 1000 × 10 % × 11 / 12 = 91.6667. After the
    // first line only 1000 - 950 = 50 fits.
    item(QStringLiteral("001"), QStringLiteral("001"), day(1, 31), 1000, 0, day(1, 31));
    const QList<db::Row> before = registerValues();
    const assets::RunResult r = assets::RunDepreciation(podaci(), yearEnd());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(runLines(r.header, QStringLiteral("001")).size(), 2);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 1000);
    // The tolerance is far below a fourth decimal, so this also fixes that the line's amount is
    // rounded to four decimals.
    EXPECT_NEAR(d(runLines(r.header, QStringLiteral("001"))[1].value(2)), 91.6667, 1e-9);   // the line keeps its amount

    osf->AmorRevGl->setFilter(QStringLiteral("[Opis]='amortizacija'"));
    osf->AmorRevGl->open();
    ASSERT_TRUE(osf->AmorRevGl->locate(QStringLiteral("Record"), r.header));
    osf->AmorRevStavke->open();
    // The last line is the one that was cut. Taking back the 91.6667 it shows would leave 908.3333
    // instead of 950, so what the line really added has to be known at deletion.
    osf->AmorRevStavke->last();
    osf->AmorRevStavke->deleteRecord();   // the capped line: 50 back
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 950);
    // The remaining line added its full 100, which brings the register from 950 back to 850.
    osf->AmorRevStavke->first();
    osf->AmorRevStavke->deleteRecord();
    EXPECT_EQ(registerValues(), before);
}

TEST_F(AssetRuns, ATemporaryRunCancelsEarlierDepreciationLinesAndLeavesTheRunOpen)
{
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    // Not final and ending in June: 1200 × 10 % × 6 / 12 = 60, and the final mark in the register
    // stays off.
    assets::RunPeriod june = yearEnd(false);
    june.end = day(6, 30);
    const assets::RunResult first = assets::RunDepreciation(podaci(), june);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_DOUBLE_EQ(d(runLines(first.header, QStringLiteral("001"))[0].value(2)), 60);   // 6 months
    EXPECT_FALSE(reg(QStringLiteral("001")).value(5).toBool());
    // a later temporary run after the first document is gone: the asset's older lines are cancelled
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                 "VALUES (:d, 99, '018', 9)"), {{QStringLiteral("d"), day(3, 31)}});
    // A depreciation line written by hand, not yet cancelled, to stand next to the line of the
    // first run.
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"OtpVr\", \"Storno\") VALUES (:g, '001', 30, 0)"),
                  {{QStringLiteral("g"), godina().lastInsertRowId()}});
    // Clears the mark left by the first run; otherwise the second run with the same end date would
    // find nothing to process.
    firma().exec(QStringLiteral("UPDATE OS SET \"DatumAmort\" = NULL"));
    const assets::RunResult second = assets::RunDepreciation(podaci(), june);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    // The two cancelled lines are that of the first run and the one written by hand. The next
    // check makes sure the new run does not cancel its own line.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke WHERE \"Storno\" IS TRUE")).toInt(), 2);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke WHERE \"Storno\" IS TRUE AND \"RecGla\" = :g"),
                              {{QStringLiteral("g"), second.header}}).toInt(), 0);
}

TEST_F(AssetRuns, AnEmptyRunAFailureHalfWayAndTheYearLockWriteNothing)
{
    // nothing to depreciate: said so, no document
    const assets::RunResult empty = assets::RunDepreciation(podaci(), yearEnd());
    // No register rows exist yet, so this is the case of nothing to depreciate, which has another
    // message than a period already done.
    EXPECT_FALSE(empty.ok());
    EXPECT_TRUE(empty.error.contains(QStringLiteral("Nema osnovnih sredstava"))) << empty.error.toStdString();
    EXPECT_EQ(runHeaders(), 0);

    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    registerAsset(QStringLiteral("002"), 2400, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("002"), QStringLiteral("007A"), day(1, 1), 2400, 0);
    const int lines = allLines();
    // Makes the insert for 002 fail while 001 inserts normally, so the run breaks with work
    // already done. The trigger is temporary and belongs to this connection; it has to be dropped
    // before the later runs, the last of which books 002.
    godina().exec(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON main.OSStavke WHEN NEW.\"SifraOS\" = '002' "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    const assets::RunResult failed = assets::RunDepreciation(podaci(), yearEnd());
    godina().exec(QStringLiteral("DROP TRIGGER temp.injected"));
    // The header, the line of 001 and its register values lie in two databases, and all of them
    // must be gone after the failure.
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(runHeaders(), 0);
    EXPECT_EQ(allLines(), lines);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 0);   // the first asset's booking went back too
    EXPECT_FALSE(reg(QStringLiteral("001")).value(3).toDate().isValid());

    // The lock is checked on its own and lifted again, since the range run below needs an open
    // year.
    podaci().SetYearClosed(true);
    EXPECT_EQ(assets::RunDepreciation(podaci(), yearEnd()).error, TOSF::YearLockedText());
    podaci().SetYearClosed(false);

    // the code range: the numbers without suffix, as numbers
    assets::RunPeriod range = yearEnd();
    // The limits take effect once allCodes is off. From 2 to 2 selects code 002 by its number; 001
    // would otherwise qualify too.
    range.allCodes = false;
    range.fromCode = 2;
    range.toCode = 2;
    const assets::RunResult second = assets::RunDepreciation(podaci(), range);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(second.assets, 1);
    EXPECT_EQ(runLines(second.header, QStringLiteral("002")).size(), 1);
}

TEST_F(AssetRuns, AnEndDateOutsideTheYearIsRefusedSoTheYearIsRunOnce)
{
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    // The coefficients are complete, so a revaluation cannot be refused for missing ones and the
    // date is the reason under test.
    coefficients(0.1, 0.2, 0.3);
    // an end in the year before would let the year be run again; one after it pass the asset over for years
    for (const QDate& end : {QDate(kYear - 1, 12, 31), QDate(kYear + 1, 1, 31), QDate()})
        for (const bool revaluation : {false, true}) {
            SCOPED_TRACE(end.toString(Qt::ISODate).toStdString() + (revaluation ? " revaluation" : " depreciation"));
            assets::RunPeriod p = yearEnd();
            p.end = end;
            const assets::RunResult r =
                revaluation ? assets::RunRevaluation(podaci(), p) : assets::RunDepreciation(podaci(), p);
            EXPECT_TRUE(r.error.contains(QStringLiteral("\"... do (ukljucujuci i ovaj dan):\" mora biti u poslovnoj %1. godini")
                                             .arg(kYear)))
                << r.error.toStdString();
        }
    EXPECT_EQ(runHeaders(), 0);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 0);
    EXPECT_FALSE(reg(QStringLiteral("001")).value(3).toDate().isValid());
    // The refused attempts left no mark, so the proper run still goes through, once: 1200 × 10 % =
    // 120, and the repeat leaves it at 120.
    ASSERT_TRUE(assets::RunDepreciation(podaci(), yearEnd()).ok());
    EXPECT_FALSE(assets::RunDepreciation(podaci(), yearEnd()).ok());
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 120);
}

TEST_F(AssetRuns, ARunDocumentAndAChangeDocumentAreEachDeletedByTheirOwnRulesOnly)
{
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    // The item was added by statement and so made no state row. The state is written here to show
    // later that it is left alone.
    godina().exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", "
                                 "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Datum_aktivacije\") VALUES "
                                 "('001', 1, 'P1', 1200, 0, :a)"),
                  {{QStringLiteral("a"), QDate(kYear - 1, 1, 1)}});
    const assets::RunResult run = assets::RunDepreciation(podaci(), yearEnd());
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    const int lines = allLines();
    // the change documents' rules would take the run's lines out of the state, which never held them
    db::Table& documents = *osf->OSGla;
    documents.refresh();
    // OSGla is the table of the change documents and also lists the run's header. The answer to
    // the message has to be queued before the deletion is tried, because the message comes up
    // inside deleteRecord.
    ASSERT_TRUE(documents.locate(QStringLiteral("Record"), run.header));
    ask().button(1);
    EXPECT_THROW(documents.deleteRecord(), db::Abort);
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("\"Amortizacija osnovnih sredstava\""))) << ask().asked().last().text.toStdString();
    db::Table& runLinesOfDocuments = *osf->OSStavke;
    runLinesOfDocuments.refresh();
    // The same refusal has to hold for a single line, or the run could be emptied line by line
    // through the change documents.
    ASSERT_TRUE(runLinesOfDocuments.locate(QStringLiteral("RecGla"), run.header));
    ask().button(1);
    EXPECT_THROW(runLinesOfDocuments.deleteRecord(), db::Abort);
    EXPECT_EQ(allLines(), lines);
    // The state still has nothing written off and its place. Depreciation was booked in the
    // register, not here, so there was nothing to take out.
    EXPECT_EQ(state(QStringLiteral("001")).otpVr, core::Currency());
    EXPECT_EQ(state(QStringLiteral("001")).place, QStringLiteral("P1"));

    // a change document that reads as a run is not taken out of the register by the runs' rules
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", "
                                 "\"Opis\") VALUES (:d, 90, '018', 9, 'amortizacija')"),
                  {{QStringLiteral("d"), day(12, 31)}});
    // Kind and Opis look like a run, but the line added below has no K, unlike the lines a run
    // writes. Filtering by Opis alone therefore shows this document among the runs.
    const qint64 typed = godina().lastInsertRowId();
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                 "\"Sifra_popisnog_mesta\") VALUES (:g, '001', 0, 0, 50, 'P1')"),
                  {{QStringLiteral("g"), typed}});
    db::Table& runs = *osf->AmorRevGl;
    runs.setFilter(QStringLiteral("[Opis]='amortizacija'"));
    runs.setFiltered(true);
    runs.refresh();
    ASSERT_TRUE(runs.locate(QStringLiteral("Record"), typed));
    // The refusal in the other direction: had the runs' rules applied, the 50 of this line would
    // have been taken out of the 120 in the register, where it was not booked.
    ask().button(1);
    EXPECT_THROW(runs.deleteRecord(), db::Abort);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 120);

    // checked inside the write too: a change line the other workstation put on the run meanwhile
    ASSERT_TRUE(runs.locate(QStringLiteral("Record"), run.header));
    db::testing::OtherWorkstation other(godina());
    // The hook fires when this connection next starts to write, after the checks made before the
    // deletion have passed. The added line then has to be found by the check inside the write,
    // which throws Refused where the earlier check threw Abort.
    other.atNextWriteOf(godina(), [&other, h = run.header](db::Database&) {
        other.exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\") "
                                  "VALUES (:g, '001', 0, 0, 1)"),
                   {{QStringLiteral("g"), h}});
    });
    EXPECT_THROW(runs.deleteRecord(), db::Refused);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 120);
    // Removes just the foreign line: it has no K, while the run's own line has one. With it gone
    // the run can be deleted.
    godina().exec(QStringLiteral("DELETE FROM OSStavke WHERE \"RecGla\" = :g AND \"K\" IS NULL"), {{QStringLiteral("g"), run.header}});

    // each in its own window goes, and takes back what it booked
    runs.refresh();
    ASSERT_TRUE(runs.locate(QStringLiteral("Record"), run.header));
    runs.deleteRecord();
    // The run's 120 comes out, back to 0.
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 0);
    documents.refresh();
    ASSERT_TRUE(documents.locate(QStringLiteral("Record"), typed));
    // The hand-written document goes through the change documents' table. The register stays at 0,
    // as its 50 was not booked there.
    documents.deleteRecord();
    EXPECT_EQ(runHeaders(), 0);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 0);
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
    // This run has to look at the register again once it holds the lock. Working from what it read
    // before would book a second 120 and write a second header.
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
    // A single empty month, July of one set, is enough to refuse the whole run.
    EXPECT_EQ(assets::RunRevaluation(podaci(), yearEnd()).error, QStringLiteral("Morate popuniti koeficijente za tekucu godinu"));
    EXPECT_EQ(runHeaders(), 0);
    // The incomplete row is removed first, so that the year has one row of coefficients when the
    // complete set is written.
    firma().exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Konstante\" = 'rev'"));
    coefficients(0.1, 0.2, 0.3);   // K2(m) = 0.2 + m/1000, K1(m) = 0.3 + m/1000
    const auto K1 = [](int m) { return 0.3 + m / 1000.0; };
    const auto K2 = [](int m) { return 0.2 + m / 1000.0; };
    // disposed of in September, activated in March of the year: one rev3 line
    registerAsset(QStringLiteral("002"), 2000, 500, day(3, 10), QStringLiteral("G10"), day(9, 30));
    // The item has nothing written off while the register has 500. The expected 500 × f below
    // shows that this case takes its values from the register, not from the item.
    item(QStringLiteral("002"), QStringLiteral("010"), day(3, 10), 2000, 0);
    // activated in April; an opening item, an item dated before the activation, and one after
    registerAsset(QStringLiteral("003"), 3000, 0, day(4, 15));
    // The three purchases add up to the 3000 in the register. Their dates fall before, before and
    // after the activation on 15 April, so one asset goes through several cases in a single run.
    item(QStringLiteral("003"), QStringLiteral("007A"), day(1, 1), 1000, 0);
    item(QStringLiteral("003"), QStringLiteral("010"), day(2, 10), 1500, 0);
    item(QStringLiteral("003"), QStringLiteral("011"), day(6, 5), 500, 0);
    // the depreciation booked for the February item
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                 "VALUES (:d, 90, '018', 1)"), {{QStringLiteral("d"), day(12, 31)}});
    // Datum repeats the booking date of the February item, 10 February; this ties the 40 to that
    // item.
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"OtpVr\", \"Datum\") VALUES (:g, '003', 40, :d)"),
                  {{QStringLiteral("g"), godina().lastInsertRowId()}, {QStringLiteral("d"), day(2, 10)}});

    const assets::RunResult r = assets::RunRevaluation(podaci(), yearEnd());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();

    // 001: activated before the year, one line per item at K1 of the item's month
    QList<db::Row> l = runLines(r.header, QStringLiteral("001"));
    ASSERT_EQ(l.size(), 1);
    // K1(1) = 0.301, so 301 is added to the purchase value and 30.1 to the written-off value.
    // RevalOtpVr is 130.1, and the register ends at 1301.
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
    // 1.209 / 1.203 - 1 is about 0.00499 and rounds to 0.005: 2000 × 0.005 = 10 and 500 × 0.005 =
    // 2.5. The six months expected below are September less March.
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
    // K2(4) = 0.204, from the activation month, because the opening item was there from the start
    // of the year but came into use in April.
    EXPECT_NEAR(d(l[0].value(0)), core::RoundTo(K2(4), -3), 1e-12);
    EXPECT_EQ(l[0].value(8).toString(), QStringLiteral("rev4"));
    EXPECT_EQ(l[0].value(7).toString(), QStringLiteral("0"));
    // 1.204 / 1.202 - 1 is about 0.00166 and rounds to 0.002, so the written-off part is 0.002 ×
    // 40 = 0.08.
    const double f2 = core::RoundTo((1 + K2(4)) / (1 + K2(2)) - 1, -3);
    EXPECT_NEAR(d(l[1].value(0)), f2, 1e-12);
    EXPECT_NEAR(d(l[1].value(2)), f2 * 40, 1e-4);
    EXPECT_NEAR(d(l[1].value(4)), 1500, 1e-4);   // column B: SadVrStvarna is NabVrStvarna
    EXPECT_EQ(l[1].value(7).toString(), QStringLiteral("2"));
    // From June on, K1(6) = 0.306 applies, and Mes is 7 because June itself counts: 12 - 6 + 1.
    EXPECT_NEAR(d(l[2].value(0)), K1(6), 1e-12);
    EXPECT_EQ(l[2].value(7).toString(), QStringLiteral("7"));
    EXPECT_EQ(l[2].value(8).toString(), QStringLiteral("rev5"));
    // closing: K1(4) on the last column-B item's purchase value (the June one), D of February
    EXPECT_NEAR(d(l[3].value(0)), K1(4), 1e-12);
    // 500 × 0.304 = 152 and 40 × 0.304 = 12.16. The two bases come from different items, June for
    // the purchase value and February for the written-off one, which makes this the line most
    // easily broken when the loop over the items changes.
    EXPECT_NEAR(d(l[3].value(1)), 500 * K1(4), 1e-4);
    EXPECT_NEAR(d(l[3].value(2)), 40 * K1(4), 1e-4);
    EXPECT_NEAR(d(l[3].value(4)), 500 - 40, 1e-4);
    EXPECT_EQ(l[3].value(7).toString(), QStringLiteral("8"));
    EXPECT_EQ(l[3].value(9).toDate(), day(4, 15));
    // Starts from the register values before the run and adds what the lines say, so the register
    // is checked against the run's own lines rather than against a second set of figures.
    double nab = 3000, otp = 0;
    for (const db::Row& x : l) {
        nab += d(x.value(1));
        otp += d(x.value(2));
    }
    EXPECT_NEAR(d(reg(QStringLiteral("003")).value(0)), nab, 1e-3);
    EXPECT_NEAR(d(reg(QStringLiteral("003")).value(2)), nab - otp, 1e-3);

    // a second revaluation of the year processes nothing
    EXPECT_FALSE(assets::RunRevaluation(podaci(), yearEnd()).ok());
    // Still the one header of the successful run; the documents written by statement have no Opis
    // and are not counted.
    EXPECT_EQ(runHeaders(), 1);
}

} // namespace

// ---------------------------------------------------------------- the calculation of one document

class DocumentCalculation : public AssetRuns {
protected:
    // A document of the kind dated d with a line per asset: the line's values by statement.
    qint64 document(const QString& kind, const QDate& d, const QList<std::pair<QString, double>>& lines)
    {
        // Opis stays NULL, which means not yet calculated. The lines have quantity 0 and carry a
        // purchase value only, so a line of 0 names an asset without changing its value.
        godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                     "VALUES (:d, (SELECT coalesce(max(\"BrojKnjizenja\"), 0) + 1 FROM OSGla), :k, 1)"),
                      {{QStringLiteral("d"), d}, {QStringLiteral("k"), kind}});
        // Kept before the loop, because each line inserted changes the last row id.
        const qint64 header = godina().lastInsertRowId();
        for (const auto& [code, nab] : lines)
            godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                         "\"Sifra_popisnog_mesta\") VALUES (:g, :s, 0, :n, 0, 'P1')"),
                          {{QStringLiteral("g"), header}, {QStringLiteral("s"), code}, {QStringLiteral("n"), nab}});
        return header;
    }
    QString opis(qint64 header)
    {
        // A NULL Opis reads as an empty string, so a document not calculated compares equal to
        // QString().
        return godina().scalar(QStringLiteral("SELECT \"Opis\" FROM OSGla WHERE \"Record\" = :r"), {{QStringLiteral("r"), header}}).toString();
    }
    void flags(const QString& code, const char* stanje, bool amor, bool reval)
    {
        // registerAsset makes active assets that take part in both runs; this switches the parts
        // off one by one to reach the other cases.
        firma().exec(QStringLiteral("UPDATE OS SET \"Stanje\" = :s, \"ObrAmor\" = :a, \"ObrReval\" = :r WHERE \"Sifra\" = :c"),
                     {{QStringLiteral("s"), QString::fromLatin1(stanje)}, {QStringLiteral("a"), amor},
                      {QStringLiteral("r"), reval}, {QStringLiteral("c"), code}});
    }
};

TEST_F(DocumentCalculation, DepreciatesToTheDocumentsMonthAndRevaluesEachRowByItsCase)
{
    // At 12 % a year, six months give exactly 0.06, which keeps the expected figures short.
    stalni().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                                 "('Amortizacione grupe', 'G12', 'Namestaj', 12)"));
    coefficients(0.01, 0.02, 0.03);   // T2(m) = 0.02 + m/1000, T1(m) = 0.03 + m/1000
    // in use since last year, an opening item: six months at 12 %, K 0.06
    registerAsset(QStringLiteral("001"), 1000, 100, QDate(kYear - 1, 6, 1), QStringLiteral("G12"));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1000, 100);
    // not active: no depreciation, revalued all the same; its item in the month of its activation
    registerAsset(QStringLiteral("002"), 500, 0, day(3, 15));
    flags(QStringLiteral("002"), "Neaktivan", true, true);
    item(QStringLiteral("002"), QStringLiteral("010"), day(3, 15), 500, 0, day(3, 15));
    // activated in April, bought in February: a rev4 row, then the remainder
    registerAsset(QStringLiteral("003"), 800, 0, day(4, 10));
    flags(QStringLiteral("003"), "Aktivan", false, true);
    item(QStringLiteral("003"), QStringLiteral("001"), day(2, 20), 800, 0, day(2, 20));
    // written off to its purchase value; not revalued
    registerAsset(QStringLiteral("004"), 1000, 950, QDate(kYear - 1, 6, 1), QStringLiteral("G20"));
    flags(QStringLiteral("004"), "Aktivan", true, false);
    item(QStringLiteral("004"), QStringLiteral("007A"), day(1, 1), 1000, 950);
    // acquired in the document's own month: n = 0, no depreciation
    registerAsset(QStringLiteral("005"), 300, 0, day(6, 2));
    flags(QStringLiteral("005"), "Aktivan", true, false);
    item(QStringLiteral("005"), QStringLiteral("010"), day(6, 2), 300, 0, day(6, 2));
    // Code 999 is not in the register. Its line must not stop the calculation, as the successful
    // result below shows. The -100 of 003 gives a negative base, so its later revaluation lines
    // come out negative.
    const qint64 doc = document(QStringLiteral("016"), day(6, 30),
                                {{QStringLiteral("001"), 0}, {QStringLiteral("002"), 0}, {QStringLiteral("003"), -100},
                                 {QStringLiteral("004"), 0}, {QStringLiteral("005"), 0}, {QStringLiteral("999"), 0}});

    const assets::DocumentRun r = assets::CalculateDocument(podaci(), doc);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // This mark on the source document is what refuses a second calculation.
    EXPECT_EQ(opis(doc), QStringLiteral("obracun"));
    const db::Row dh = godina().select(QStringLiteral("SELECT \"SifraVrstaPromene\", \"Opis\", \"DatumKnjizenja\" FROM OSGla "
                                                      "WHERE \"Record\" = :r"), {{QStringLiteral("r"), r.depreciation}}).value(0);
    EXPECT_EQ(dh, (db::Row{QStringLiteral("018"), QStringLiteral("amortizacija"), day(6, 30).toString(Qt::ISODate)}));

    // depreciation: K, OtpVr, NabVrStvarna, SadVrStvarna
    QList<db::Row> l = runLines(r.depreciation, QStringLiteral("001"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_NEAR(d(l[0].value(0)), 0.06, 1e-12);
    // 1000 × 0.06 = 60, and 1000 - 100 - 60 = 840 is left.
    EXPECT_DOUBLE_EQ(d(l[0].value(2)), 60);
    EXPECT_DOUBLE_EQ(d(l[0].value(3)), 1000);
    EXPECT_DOUBLE_EQ(d(l[0].value(4)), 840);
    EXPECT_EQ(l[0].value(9).toDate(), day(1, 1));
    EXPECT_EQ(reg(QStringLiteral("001")).value(3).toDate(), day(6, 30));
    l = runLines(r.depreciation, QStringLiteral("004"));
    ASSERT_EQ(l.size(), 1);
    // 1000 × 20 % × 6 / 12 = 100 on the line, while the register had room for 50.
    EXPECT_DOUBLE_EQ(d(l[0].value(2)), 100);                     // the line keeps its amount
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("004")).value(1)), 1000);   // the register stops at the purchase value
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("004")).value(2)), 0);
    // Left out for three different reasons: 002 is not active, 003 has depreciation switched off,
    // and 005 was acquired in the document's month.
    for (const char* none : {"002", "003", "005"})
        EXPECT_TRUE(runLines(r.depreciation, QString::fromLatin1(none)).isEmpty()) << none;

    // revaluation, per asset in order: K, NabVr, OtpVr, NabVrStvarna, SadVrStvarna, RevalOtpVr, Mes, Reval
    struct Expected {
        const char* code;
        double k, nab, otp, nabStvarna, sadStvarna, revalOtp;
        const char *mes, *reval;
    };
    const Expected expected[] = {
        {"001", 0.031, 31, 4.96, 1000, 840, 164.96, "12", "rev5"},   // e: the opening row with its depreciation 60
        {"001", 0.036, 0, 0, 0, 0, 0, "12", "rev5"},                 // e: the document's own row
        {"002", 0.033, 16.5, 0, 500, 500, 0, "", "rev5"},            // d: the month of its activation
        {"002", 0.036, 0, 0, 0, 0, 0, "7", "rev5"},                  // c
        {"003", 0.002, 1.6, 0, 800, 800, 0, "2", "rev4"},            // b: (1.024 / 1.022 - 1) to 0.001
        {"003", 0.036, -3.6, 0, -100, -100, 0, "7", "rev5"},         // c
        {"003", 0.034, -3.4, 0, 0, -100, 0, "8", "rev5"},            // the remainder at T1(4)
    };
    // Counts the lines already compared for each code, so the order of rows in the table above is
    // the order in which the run must have written them for an asset.
    QHash<QString, int> seen;
    for (const Expected& e : expected) {
        const QString code = QString::fromLatin1(e.code);
        SCOPED_TRACE(std::string(e.code) + " line " + std::to_string(seen.value(code)));
        const QList<db::Row> lines = runLines(r.revaluation, code);
        const int i = seen[code]++;
        // Stops here if the run wrote too few lines, before the index below goes past the end.
        ASSERT_LT(i, lines.size());
        const db::Row& x = lines[i];
        EXPECT_NEAR(d(x.value(0)), e.k, 1e-12);
        EXPECT_NEAR(d(x.value(1)), e.nab, 1e-9);
        EXPECT_NEAR(d(x.value(2)), e.otp, 1e-9);
        EXPECT_NEAR(d(x.value(3)), e.nabStvarna, 1e-9);
        EXPECT_NEAR(d(x.value(4)), e.sadStvarna, 1e-9);
        EXPECT_NEAR(d(x.value(6)), e.revalOtp, 1e-9);
        EXPECT_EQ(x.value(7).toString(), QString::fromLatin1(e.mes));
        EXPECT_EQ(x.value(8).toString(), QString::fromLatin1(e.reval));
    }
    // The loop above would not notice surplus lines; comparing the counts does.
    for (const char* code : {"001", "002", "003"})
        EXPECT_EQ(runLines(r.revaluation, QString::fromLatin1(code)).size(), seen.value(QString::fromLatin1(code))) << code;
    // Revaluation is switched off for 004, although it was depreciated by the same document.
    EXPECT_TRUE(runLines(r.revaluation, QStringLiteral("004")).isEmpty());
    // the register: every line added, the present value what is left
    EXPECT_EQ(registerValues().value(0), (db::Row{QStringLiteral("001"), 1031.0, 164.96, 866.04}));
    EXPECT_EQ(registerValues().value(1), (db::Row{QStringLiteral("002"), 516.5, 0.0, 516.5}));
    // 800 + 1.6 - 3.6 - 3.4 = 794.6: negative lines lower the purchase value. The rows are ordered
    // by code, so index 2 is 003.
    EXPECT_EQ(registerValues().value(2), (db::Row{QStringLiteral("003"), 794.6, 0.0, 794.6}));
    // The date is that of the document, 30 June, not the end of the year.
    EXPECT_EQ(reg(QStringLiteral("003")).value(4).toDate(), day(6, 30));

    // once only: a calculated document is refused and nothing more is written
    const int lines = allLines();
    EXPECT_FALSE(assets::CalculateDocument(podaci(), doc).ok());
    EXPECT_EQ(allLines(), lines);
    // deleting the run documents puts the register back (the capped 004 at 950)
    for (qint64 h : {r.revaluation, r.depreciation}) {
        // The revaluation goes first, in the reverse order of the calculation. Depreciation and
        // revaluation documents are deleted through different tables, hence the choice here.
        db::Table& gla = h == r.depreciation ? *osf->AmorRevGl : *osf->RevGl;
        gla.open();
        ASSERT_TRUE(gla.locate(QStringLiteral("Record"), h));
        gla.deleteRecord();
    }
    // The line of 004 says 100, but 50 was added, and 50 is what comes out: 1000 back to 950.
    EXPECT_EQ(registerValues().value(3), (db::Row{QStringLiteral("004"), 1000.0, 950.0, 50.0}));
    EXPECT_EQ(registerValues().value(0), (db::Row{QStringLiteral("001"), 1000.0, 100.0, 900.0}));
}

TEST_F(DocumentCalculation, MissingCoefficientsAFailureHalfWayAndOtherKindsWriteNothing)
{
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    registerAsset(QStringLiteral("002"), 2400, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("002"), QStringLiteral("007A"), day(1, 1), 2400, 0);
    // The lines take out the full purchase values. The document is made before the picture of
    // lines and register is taken, because it adds two lines of its own.
    const qint64 doc = document(QStringLiteral("012"), day(6, 30), {{QStringLiteral("001"), -1200}, {QStringLiteral("002"), -2400}});
    const QList<db::Row> before = registerValues();
    const int lines = allLines();
    const auto nothingWritten = [&] {
        EXPECT_EQ(allLines(), lines);
        // Covers the mark as well: "obracun" on the document would make this count 1, just as a
        // run header would.
        EXPECT_EQ(runHeaders(), 0);
        EXPECT_EQ(opis(doc), QString());
        EXPECT_EQ(registerValues(), before);
    };

    coefficients(0.01, 0.02, 0.03, true);
    // Depreciation needs no coefficients, yet nothing may be booked for it either when the
    // revaluation cannot follow.
    EXPECT_EQ(assets::CalculateDocument(podaci(), doc).error, QStringLiteral("Morate popuniti koeficijente za tekucu godinu"));
    nothingWritten();
    firma().exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Konstante\" = 'rev'"));
    coefficients(0.01, 0.02, 0.03);

    // the second asset's revaluation fails: the first one's bookings and the mark go back too
    godina().exec(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON main.OSStavke WHEN NEW.\"SifraOS\" = '002' "
                                 "AND NEW.\"Reval\" IS NOT NULL BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    // The trigger asks for Reval to be filled in, so the depreciation lines of both assets go in
    // first and the break comes in the revaluation. That leaves the most to undo: the mark,
    // depreciation lines and register values.
    EXPECT_FALSE(assets::CalculateDocument(podaci(), doc).ok());
    godina().exec(QStringLiteral("DROP TRIGGER temp.injected"));
    nothingWritten();

    const qint64 moved = document(QStringLiteral("021"), day(6, 30), {{QStringLiteral("001"), 0}});
    // Kind "021" is not one that is calculated. Its document added a line, so the comparison with
    // the earlier line count is not repeated after this.
    EXPECT_FALSE(assets::CalculateDocument(podaci(), moved).ok());
    EXPECT_EQ(opis(moved), QString());
    podaci().SetYearClosed(true);
    EXPECT_EQ(assets::CalculateDocument(podaci(), doc).error, TOSF::YearLockedText());
    podaci().SetYearClosed(false);
    // After all the refusals the document can still be calculated, so none of them left the mark
    // behind.
    EXPECT_TRUE(assets::CalculateDocument(podaci(), doc).ok());
}

TEST_F(DocumentCalculation, TwoWorkstationsCalculatingOneDocumentBookItOnce)
{
    coefficients(0.01, 0.02, 0.03);
    registerAsset(QStringLiteral("001"), 1200, 0, QDate(kYear - 1, 1, 1));
    item(QStringLiteral("001"), QStringLiteral("007A"), day(1, 1), 1200, 0);
    const qint64 doc = document(QStringLiteral("016"), day(6, 30), {{QStringLiteral("001"), 0}});
    db::testing::OtherWorkstation other(godina());
    // the other workstation's calculation commits right before this one takes its lock
    other.atNextWriteOf(godina(), [doc](db::Database& g) {
        // Sets only the mark, which is enough: the calculation here has to read it again after
        // getting the lock, not rely on what it saw before.
        g.exec(QStringLiteral("UPDATE OSGla SET \"Opis\" = 'obracun' WHERE \"Record\" = :r"), {{QStringLiteral("r"), doc}});
    });
    const int lines = allLines();
    const assets::DocumentRun here = assets::CalculateDocument(podaci(), doc);
    EXPECT_FALSE(here.ok());
    EXPECT_TRUE(here.error.contains(QStringLiteral("već obračunat"))) << here.error.toStdString();
    // The other workstation wrote no lines, so an unchanged count means that this calculation
    // added none.
    EXPECT_EQ(allLines(), lines);
    EXPECT_DOUBLE_EQ(d(reg(QStringLiteral("001")).value(1)), 0);
}

TEST_F(DocumentCalculation, TheWriteOffTakesTheRegisterValuesOutThroughTheLineChecks)
{
    // two assets with their state, written off by a "016" and a "017" document
    const QString a = asset(QStringLiteral("Sto")), b = asset(QStringLiteral("Racunar"));
    header(QStringLiteral("007"), day(1, 1));
    // Posted through the program, so the state has quantity 2 and the values 1000 and 200, which
    // the write-off later works against.
    ASSERT_TRUE(line(a, V().kol(2).nab(1000).otp(200)));
    ASSERT_TRUE(line(b, V().kol(1).nab(600).otp(100)));
    // The register is set apart from the state on purpose, 1050 and 260 against 1000 and 200 for
    // a, so that the written-off line shows where its values come from. The two estimated values
    // matter for the "017" document only.
    firma().exec(QStringLiteral("UPDATE OS SET \"NabVr\" = 1050, \"OtpVr\" = 260, \"ProcNabVr\" = 100, \"ProcOtpVr\" = 150"));
    const qint64 reduce = document(QStringLiteral("016"), day(5, 31), {{a, 0}});
    const qint64 estimate = document(QStringLiteral("017"), day(5, 31), {{b, 0}});
    // The documents were inserted by statement, so the already open table has to read them in.
    osf->OSGla->refresh();

    const assets::DocumentRun r = assets::WriteOffDocument(*osf, reduce);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const db::Row h = godina().select(QStringLiteral("SELECT \"SifraVrstaPromene\", \"Opis\", \"DatumKnjizenja\" FROM OSGla "
                                                     "WHERE \"Record\" = :r"), {{QStringLiteral("r"), r.writeOff}}).value(0);
    EXPECT_EQ(h, (db::Row{QStringLiteral("020"), QStringLiteral("isknjizavanje"), day(5, 31).toString(Qt::ISODate)}));
    const db::Row l = godina().select(QStringLiteral("SELECT \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", \"Sifra_popisnog_mesta\" "
                                                     "FROM OSStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), r.writeOff}}).value(0);
    // The values are those of the register with the sign turned, -1050 and -260; the quantity -2
    // and the place P1 are those of the state.
    EXPECT_EQ(l, (db::Row{a, -2.0, -1050.0, -260.0, QStringLiteral("P1")}));
    EXPECT_EQ(state(a).otudjenje, day(5, 31));   // disposed of, with the state's quantity
    EXPECT_EQ(state(a).kolicina, 0);

    // "017": down to the estimated values, -950 and -110, which the state (600, 100) cannot take (2096):
    // refused, and nothing is written
    const int lines = allLines();
    // 1050 - 100 = 950 and 260 - 150 = 110 would have to go out, more than the 600 and 100 that b
    // has in its state.
    const assets::DocumentRun refused = assets::WriteOffDocument(*osf, estimate);
    EXPECT_FALSE(refused.ok());
    // The message names the asset, so the user can tell which line of a longer document was
    // refused.
    EXPECT_TRUE(refused.error.contains(b)) << refused.error.toStdString();
    EXPECT_EQ(allLines(), lines);
    // The one header is from the first write-off; the refused one must not leave an empty document
    // of kind "020".
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla WHERE \"SifraVrstaPromene\" = '020'")).toInt(), 1);
    // the written-off document again: the asset is gone (2095), nothing written
    EXPECT_FALSE(assets::WriteOffDocument(*osf, reduce).ok());
    EXPECT_EQ(allLines(), lines);
}

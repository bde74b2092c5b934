// The opening balance from the previous year by the main window's hidden
// commands: the copy per place with its lines placed and the register
// following them, every error reported with nothing written, the deletion
// through the document rules, the repair of lines and state from the
// register (an existing state row updated), and the year lock.
#include <gtest/gtest.h>
#include "assets/YearOpening.h"
#include "platform/db/Database.h"
#include "tests/assets/AssetsTest.h"

namespace {

// Sets up the two sources the copy draws on: last year's documents in a year database of their
// own, and the asset register OS in the firm database. Results are then read from the current year
// and the register.
class YearOpening : public AssetsTest {
protected:
    // Last year's documents: asset, kind, new place of the header, values.
    void previous(const QList<std::tuple<const char*, const char*, const char*, double, double>>& lines)
    {
        const QString folder = makeYear(1, kYear - 1);
        // A session and connection name of its own keep this database apart from the ones the
        // fixture has open. The session is declared first because the database holds a pointer to
        // it and must be destroyed before it.
        db::Session s(QStringLiteral("prev"));
        db::Database d(QStringLiteral("prev"), db::DatabaseKind::Godina, &s);
        d.setFolder(folder);
        // A failed ASSERT leaves this helper but not the calling test, which would run on without
        // last year's documents.
        ASSERT_TRUE(d.connect(db::OpenMode::Create));
        int n = 0;
        for (const auto& [code, kind, place, nab, otp] : lines) {
            // Every tuple gets a header of its own with one line under it. An empty place is
            // stored as NULL, which is how a test says that the document names no place.
            d.exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", "
                                  "\"SifraNPM\") VALUES ('2023-03-01', :b, :k, 1, :m)"),
                   {{QStringLiteral("b"), ++n},
                    {QStringLiteral("k"), QString::fromLatin1(kind)},
                    {QStringLiteral("m"), *place ? QVariant(QString::fromLatin1(place)) : QVariant()}});
            // The header's row id has to be read before the next insert replaces it. The quantity
            // is 1 on every line, even for depreciation and disposal, so a disposal shows in its
            // negative values alone.
            d.exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\") "
                                  "VALUES (:g, :s, 1, :n, :o)"),
                   {{QStringLiteral("g"), d.lastInsertRowId()},
                    {QStringLiteral("s"), QString::fromLatin1(code)},
                    {QStringLiteral("n"), nab},
                    {QStringLiteral("o"), otp}});
        }
    }
    void registerAsset(const char* code, const char* place, const QDate& activated = {})
    {
        // The code doubles as the name. The value columns are not filled, so a non-null value read
        // later was written by the command under test.
        firma().exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Naziv\", \"SifraPopisnoMesto\", \"Stanje\", \"DatumAktiviranja\") "
                                    "VALUES (:s, :s, :m, 'Aktivan', :d)"),
                     {{QStringLiteral("s"), QString::fromLatin1(code)},
                      {QStringLiteral("m"), *place ? QVariant(QString::fromLatin1(place)) : QVariant()},
                      {QStringLiteral("d"), activated.isValid() ? QVariant(activated) : QVariant()}});
    }
    int count(const char* sql) { return godina().scalar(QString::fromLatin1(sql)).toInt(); }
    db::Row registerRow(const char* code)
    {
        // Callers read by position: 0 is NabVr, 1 is OtpVr, 2 is SadVr.
        return firma().select(QStringLiteral("SELECT \"NabVr\", \"OtpVr\", \"SadVr\" FROM OS WHERE \"Sifra\" = :s"),
                              {{QStringLiteral("s"), QString::fromLatin1(code)}}).value(0);
    }
};

TEST_F(YearOpening, TheCopyMakesADocumentPerPlaceAndTheRegisterFollowsItsLines)
{
    // The register says P2 while last year's documents say P1, so the copied line shows which of
    // the two wins.
    registerAsset("001", "P2", QDate(2019, 5, 1));
    registerAsset("002", "P1");
    registerAsset("003", "P1");
    registerAsset("004", "P2");
    previous({{"001", "001", "P1", 1000, 0}, {"001", "018", "P1", 0, 100},   // depreciation counts in the sums
              {"001", "021", "P1", 5000, 0},                                 // a relocation does not
              {"002", "001", "P1", 600, 60},  {"003", "001", "P2", 300, 0}, {"003", "012", "P2", -300, 0},   // disposed of
              {"004", "001", "", 200, 20}});   // no place in the documents: the register's
    const assets::YearOpeningResult r = assets::CopyOpeningBalance(podaci());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Four assets give three lines, because 300 - 300 leaves nothing of 003 to carry over.
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.documents, 2);   // the place without a name, then P1
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSGla WHERE \"SifraVrstaPromene\" = '007A' AND \"DatumKnjizenja\" = '2024-01-01'"), 2);
    const db::Row line = godina()
                             .select(QStringLiteral("SELECT \"NabVr\", \"OtpVr\", \"Sifra_popisnog_mesta\", \"DatumAkt\" FROM "
                                                    "OSStavke WHERE \"SifraOS\" = '001'"))
                             .value(0);
    // 1000 and not 6000, since the 5000 of the relocation stays out of the sum; the 100 written
    // off comes from the separate 018 document.
    EXPECT_DOUBLE_EQ(line.value(0).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(line.value(1).toDouble(), 100);
    EXPECT_EQ(line.value(2).toString(), QStringLiteral("P1"));   // the place of its documents
    // Last year's lines were written without an activation date, so this one can only come from
    // the register.
    EXPECT_EQ(line.value(3).toDate(), QDate(2019, 5, 1));
    // The line of 004 carries the register's place although its document belongs to the group
    // without a place.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Sifra_popisnog_mesta\" FROM OSStavke WHERE \"SifraOS\" = '004'")).toString(),
              QStringLiteral("P2"));
    // The present value is the purchase value less the written-off part: 1000 - 100 = 900.
    EXPECT_DOUBLE_EQ(registerRow("001").value(2).toDouble(), 900);
    EXPECT_TRUE(registerRow("003").value(0).isNull());   // fully disposed of: untouched
    // The copy also enters the new lines into the asset states, not just into the document tables.
    EXPECT_EQ(state(QStringLiteral("002")).nabVr, money(600));
    // A second run must refuse, as it would otherwise double the opening balance.
    EXPECT_EQ(assets::CopyOpeningBalance(podaci()).error, QStringLiteral("Vec je preneto pocetno stanje"));

    // the deletion takes every document and its state back out
    const assets::YearOpeningResult gone = assets::DeleteOpeningBalance(podaci());
    EXPECT_TRUE(gone.ok()) << gone.error.toStdString();
    EXPECT_EQ(gone.documents, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSGla"), 0);
    // The state has to go with the documents, or the asset would still count as held after the
    // deletion.
    EXPECT_FALSE(state(QStringLiteral("002")).exists);
    EXPECT_TRUE(assets::CopyOpeningBalance(podaci()).ok());   // and the copy runs again
}

TEST_F(YearOpening, EveryLineThatCannotBeCopiedIsReportedAndNothingIsWritten)
{
    registerAsset("001", "P1");
    // 777 and 888 have no register row. 001 is in order, so it shows whether a good line slips
    // through when others fail.
    previous({{"001", "001", "P1", 100, 0}, {"777", "001", "P1", 50, 0}, {"888", "001", "P2", 70, 0}});
    const assets::YearOpeningResult r = assets::CopyOpeningBalance(podaci());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("777"))) << r.error.toStdString();
    // Both codes must appear in one message, so the check cannot stop at the first bad line.
    EXPECT_TRUE(r.error.contains(QStringLiteral("888"))) << r.error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSGla"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSStavke"), 0);
    // The values of the good asset stay empty in the register too, not just the year's tables.
    EXPECT_TRUE(registerRow("001").value(0).isNull());

    podaci().SetYearClosed(true);
    // The three commands share one signature, which lets them stand in one list; all of them must
    // answer a locked year with the same text.
    for (const auto& command : {assets::CopyOpeningBalance, assets::DeleteOpeningBalance, assets::RepairFromRegister})
        EXPECT_EQ(command(podaci()).error, TOSF::YearLockedText());
    podaci().SetYearClosed(false);
}

TEST_F(YearOpening, WithoutThePreviousYearTheCopyRefuses)
{
    // No call to previous() comes before this, so last year's database was never made.
    EXPECT_EQ(assets::CopyOpeningBalance(podaci()).error,
              QStringLiteral("Prethodna godina ne postoji. Morate sami uneti pocetno stanje"));
}

TEST_F(YearOpening, TheRepairRebuildsLinesAndStatesFromTheRegister)
{
    registerAsset("001", "P2", QDate(2020, 1, 1));
    registerAsset("002", "P1");
    registerAsset("003", "P1");   // no lines: no state
    // The first row of an empty table gets id 1, which the lines below use as a literal RecGla.
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                                 "VALUES ('2024-01-01', 1, '007A', 1)"));
    // The places are swapped against the register (001 is at P2 there, 002 at P1), so a repaired
    // place can be told from an untouched one.
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", \"DatumAkt\", "
                                 "\"Sifra_popisnog_mesta\") VALUES (1, '001', 1, 500, 50, '2020-01-01', 'P1'), "
                                 "(1, '002', 2, 300, 0, NULL, 'P2')"));
    // 002 already has a state row, of other values: updated, not doubled
    godina().exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Nabavna_vrednost\") "
                                 "VALUES ('002', 9, 9)"));
    const assets::YearOpeningResult r = assets::RepairFromRegister(podaci());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // One row is new for 001 and one is the updated row of 002; 003 has no lines and adds none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSStanje"), 2);
    const assets::AssetState a = state(QStringLiteral("001")), b = state(QStringLiteral("002"));
    // Place and activation date come from the register, while quantity and values come from the
    // lines: registerAsset left the register's values empty, so the 500 cannot stem from there.
    EXPECT_EQ(a.place, QStringLiteral("P2"));
    EXPECT_EQ(a.aktivacija, QDate(2020, 1, 1));
    EXPECT_EQ(a.nabVr, money(500));
    // The old row said 9 and 9. The result is 2 and 300, so the line's figures replace the old
    // ones and are not added to them.
    EXPECT_EQ(b.kolicina, 2);
    EXPECT_EQ(b.nabVr, money(300));
    // The activation mark follows the register's date, which 001 has and 002 lacks, hence one line
    // out of two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSStavke WHERE \"BlnSredstvo_se_aktivira\" IS TRUE AND \"DatDatumAktivacije\" = '2020-01-01'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OSStavke WHERE \"SifraOS\" = '001' AND \"Sifra_popisnog_mesta\" = 'P2'"), 1);
}

} // namespace

// Year-end closings, the opening balance, the transfer of another year's
// journal and the storno of a year.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include "ledger/Analytics.h"
#include "ledger/YearEnd.h"
#include "platform/db/Database.h"
#include "platform/db/testing/Workstations.h"
#include "shell/Tables.h"
#include "tests/ledger/DraftTest.h"
#include "shell/Program.h"

namespace {

using ledger::ClosingKind;

// Writes journal rows straight into a year's database, runs the closing, opening balance, transfer
// and storno functions on them, and compares the drafts they make line by line. A JLine describes
// one row, YearEnd::entry stores a group of them under a new head, and YearEnd::lines reads a
// draft back as text. OpeningBalance adds folders of the previous year, since the opening balance
// is read from the closing draft found there. Failures are checked by counting what is left in
// temglava and temstavke and by the program's yearClosed flag.
struct JLine {
    const char* konto;
    double dug;
    double pot;
    // A null here is stored as NULL, not as empty text, and lines() shows it as "-".
    const char* proj = nullptr;
    const char* izvor = nullptr;
    const char* vez = nullptr;
};

// Fixture for the closings, the transfer and the storno. Its helpers bypass the data modules, so a
// test controls exactly which rows the year holds.
class YearEnd : public DraftTest {
protected:
    void SetUp() override
    {
        DraftTest::SetUp();
        // The closings balance against accounts such as 321111 and 699999. They must be in the
        // chart, or a closing that needs one is refused.
        for (const char* k : {"321111", "699999", "999999"})
            addAccount(QString::fromLatin1(k), QStringLiteral("Ravnoteza"), QStringLiteral("analiticki"));
    }
    // One journal entry of `kind` with the lines, in database d.
    static void entry(db::Database& d, std::initializer_list<JLine> lines, const char* kind = "001",
                      const char* date = "2024-06-01")
    {
        // The database is a parameter so that the transfer test can fill another year with the
        // same helper.
        d.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Sifra dokumenta\") VALUES (:d, :k)"),
               {{QStringLiteral("d"), QString::fromLatin1(date)}, {QStringLiteral("k"), QString::fromLatin1(kind)}});
        // The insert doesn't name its key, so it is read back as the highest one. This holds
        // because nothing else writes to the year in between.
        const qint64 rec = d.scalar(QStringLiteral("SELECT max(\"Record\") FROM finglava")).toLongLong();
        for (const JLine& l : lines)
            d.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                                  "\"SifProj\", \"Sifra_izvora_finan\", \"VezniDokument\", \"Kurs\", \"Opis\") "
                                  "VALUES (:r, :k, :d, :p, :pr, :i, :v, 1, 'opis')"),
                   {{QStringLiteral("r"), rec}, {QStringLiteral("k"), QString::fromLatin1(l.konto)},
                    {QStringLiteral("d"), l.dug}, {QStringLiteral("p"), l.pot},
                    {QStringLiteral("pr"), l.proj ? QVariant(QString::fromLatin1(l.proj)) : QVariant()},
                    {QStringLiteral("i"), l.izvor ? QVariant(QString::fromLatin1(l.izvor)) : QVariant()},
                    {QStringLiteral("v"), l.vez ? QVariant(QString::fromLatin1(l.vez)) : QVariant()}});
    }
    // The lines of a draft as "konto dug pot proj izvor vez", in order.
    QStringList lines(qint64 draft)
    {
        QStringList out;
        // Ordering by key gives the order in which the lines were written, and tests rely on it to
        // find the balancing line after its pass. Amounts pass through double, so 500 prints
        // without decimals.
        for (const db::Row& r : godina().select(
                 QStringLiteral("SELECT \"Sifra konta\", \"Dug\", \"Potrazivanje\", coalesce(\"SifProj\", '-'), "
                                "coalesce(\"Sifra_izvora_finan\", '-'), coalesce(\"VezniDokument\", '-') FROM temstavke "
                                "WHERE \"RecGla\" = :g ORDER BY \"Record\""),
                 {{QStringLiteral("g"), draft}}))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.value(0).toString())
                       .arg(r.value(1).toDouble())
                       .arg(r.value(2).toDouble())
                       .arg(r.value(3).toString(), r.value(4).toString(), r.value(5).toString());
        return out;
    }
    // For lines of one pass, whose order among themselves is not part of what is tested.
    QStringList sorted(QStringList l) { l.sort(); return l; }
};

TEST_F(YearEnd, Classes4And7ReverseEveryBalanceAndBalanceEachPass)
{
    // Lines are netted per account together with analytics, source and linked document. That is
    // why 411111 gives two lines, for F-1 and F-2, and 411114 nets to zero as an account but not
    // per analytic.
    entry(godina(), {{"411111", 500, 0, "P1", "01", "F-1"},
                     {"411111", 0, 200, "P1", "01", "F-2"},
                     {"411112", 0, 120, nullptr, "01"},
                     {"411113", 80, 80},                     // balanced: no line
                     {"411114", 30, 0, "P1"}, {"411114", 0, 30, "P2"},   // analytics differ: two lines
                     {"711111", 50, 0}, {"711112", 0, 50},   // pass balanced: no balancing line
                     {"511111", 99, 0}});                    // other classes are left alone
    const ledger::ClosingResult r = ledger::MakeClosingDraft(podaci(), ClosingKind::Classes47);
    const QStringList got = lines(r.draft);
    // Five lines reverse class 4, one balances it, two reverse class 7: 5 + 1 + 2 = 8. The
    // assertion also stops the test before the positions below are read from a shorter list.
    ASSERT_EQ(got.size(), 8) << got.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sorted(got.mid(0, 5)),
              sorted({QStringLiteral("411111 0 500 P1 01 F-1"), QStringLiteral("411111 200 0 P1 01 F-2"),
                      QStringLiteral("411112 120 0 - 01 -"), QStringLiteral("411114 0 30 P1 - -"),
                      QStringLiteral("411114 30 0 P2 - -")}));
    // The pass nets 500 - 200 - 120 = 180 debit: balanced by a debit on 321111 without analytics.
    EXPECT_EQ(got.at(5), QStringLiteral("321111 180 0 - - -"));
    // Class 7 nets 50 - 50 = 0, so the list ends here without a second line on 321111.
    EXPECT_EQ(sorted(got.mid(6)), sorted({QStringLiteral("711111 0 50 - - -"), QStringLiteral("711112 50 0 - - -")}));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Sifra dokumenta\" || '/' || \"Opis\" FROM temglava")).toString(),
              QStringLiteral("011X3/Zatvarnja klase 4 i 7"));
    // Closing classes 4 and 7 leaves the year open, unlike the closing of classes 0 to 3.
    EXPECT_FALSE(shell::CurrentProgram().yearClosed);
    EXPECT_TRUE(ledger::ClosingDraftExists(podaci(), ClosingKind::Classes47));
}

TEST_F(YearEnd, Classes5To9LeaveTheirBalancingAccountsAlone)
{
    // The 1000 on 699999 and the 5 on 999999 must not be reversed, and 0.004 is too small to count
    // as a balance, so class 9 gives no line at all.
    entry(godina(), {{"611111", 0, 70}, {"699999", 0, 1000}, {"999999", 5, 0}, {"911111", 0, 0.004},
                     {"811111", 10, 0, nullptr, "04"}});
    const ledger::ClosingResult r = ledger::MakeClosingDraft(podaci(), ClosingKind::Classes5689);
    // Class 6 is reversed by 70 debit and balanced by 70 credit on 699999. Class 8 is reversed by
    // 10 credit and balanced by 10 debit on 321111.
    EXPECT_EQ(lines(r.draft), (QStringList{QStringLiteral("611111 70 0 - - -"), QStringLiteral("699999 0 70 - - -"),
                                           QStringLiteral("811111 0 10 - 04 -"), QStringLiteral("321111 10 0 - - -")}));
}

TEST_F(YearEnd, Classes0To3LockTheYearAndReportWhatIsLeftUnbalanced)
{
    entry(godina(), {{"012111", 300, 0, "P1", "01"}, {"121111", 0, 250}});
    const ledger::ClosingResult r = ledger::MakeClosingDraft(podaci(), ClosingKind::Classes0123);
    EXPECT_TRUE(shell::CurrentProgram().yearClosed);
    // 300 debit less 250 credit leaves 50, which is handed back to the caller instead of being
    // written as a line.
    EXPECT_EQ(r.balance, core::Currency::fromDouble(50));
    // Classes 0 to 3 carry the analytics only, and have no balancing line.
    EXPECT_EQ(lines(r.draft), (QStringList{QStringLiteral("012111 0 300 P1 - -"), QStringLiteral("121111 250 0 - - -")}));
}

TEST_F(YearEnd, AClosingThatFailsLeavesTheYearAsItWas)
{
    entry(godina(), {{"012111", 300, 0}, {"121111", 0, 250}});
    // Makes the insert of the line for 121111 fail. In SQLite, ABORT undoes just the failing
    // statement, so the head written before it disappears only if the closing rolls back its whole
    // transaction.
    godina().exec(QStringLiteral("CREATE TRIGGER kvar BEFORE INSERT ON temstavke WHEN NEW.\"Sifra konta\" = '121111' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(ledger::MakeClosingDraft(podaci(), ClosingKind::Classes0123), db::EngineError);
    // This closing locks the year when it succeeds. If the flag stayed set after a failure, the
    // year would be locked with no closing draft in it.
    EXPECT_FALSE(shell::CurrentProgram().yearClosed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke")), 0);
    // With no draft found, the closing can be started again once the cause is gone.
    EXPECT_FALSE(ledger::ClosingDraftExists(podaci(), ClosingKind::Classes0123));
}

TEST_F(YearEnd, AClosingWhoseBalancingAccountIsMissingFromTheChartIsRefusedByName)
{
    // Takes away the account that SetUp added.
    godina().exec(QStringLiteral("DELETE FROM konta WHERE \"Konto\" = '321111'"));
    // Class 4 nets 500 debit and so needs a balancing line on the missing account.
    entry(godina(), {{"411111", 500, 0}, {"711111", 0, 50}});
    try {
        ledger::MakeClosingDraft(podaci(), ClosingKind::Classes47);
        ADD_FAILURE() << "the closing was made";
    } catch (const db::Error& e) {
        // The message has to name the account, so that the user knows what to add to the chart.
        EXPECT_TRUE(e.message().contains(QStringLiteral("nema u kontnom planu: 321111."))) << e.what();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke")), 0);
    // A closing that needs no balancing line does not need the account.
    godina().exec(QStringLiteral("DELETE FROM finstavke"));
    // 50 against 50 nets to zero, so no balancing line is called for and the missing account
    // doesn't matter.
    entry(godina(), {{"411111", 50, 0}, {"411112", 0, 50}});
    EXPECT_NO_THROW(ledger::MakeClosingDraft(podaci(), ClosingKind::Classes47));
}

TEST_F(YearEnd, PostedClosingLinesCarryTheirKindsTableAndFilterAndOldOnesAreRepaired)
{
    chart();
    // Ties the analytic kind 030X3 to the table imenikfirme with an empty filter; these are the
    // two values the posted line should carry.
    podaci().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Tabela\", "
                                        "\"Konstante\") VALUES ('Vrste analitika', '030X3', 'Partneri', 'imenikfirme', '')"));
    podaci().Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\") VALUES ('Z1', 'Most doo')"));
    entry(godina(), {{"411111", 500, 0, "Z1"}, {"611111", 0, 500}});
    // entry() doesn't write the kind of the analytic, so it is set afterwards on the line with Z1.
    godina().exec(QStringLiteral("UPDATE finstavke SET \"SifVrstaAnalitike\" = '030X3' WHERE \"SifProj\" = 'Z1'"));
    const ledger::ClosingResult r = ledger::MakeClosingDraft(podaci(), ClosingKind::Classes47);
    // Posting works on the current draft, so the closing just made has to be located first.
    ASSERT_TRUE(tem->TemG->locate(QStringLiteral("Record"), r.draft));
    const qint64 e = tem->PostCurrentDraft(QDate(2024, 12, 31));
    // Reads table and filter of the Z1 lines in one entry. A dash stands for NULL, so
    // "imenikfirme/" means a filter that was copied and is empty, while "-/-" means nothing was
    // copied.
    const auto copies = [this](qint64 entry) {
        return godina().scalar(QStringLiteral("SELECT group_concat(coalesce(\"Tabela\", '-') || '/' || coalesce(\"Filteri\", '-')) "
                                              "FROM finstavke WHERE \"RecGla\" = :e AND \"SifProj\" = 'Z1'"),
                               {{QStringLiteral("e"), entry}}).toString();
    };
    EXPECT_EQ(copies(e), QStringLiteral("imenikfirme/"));
    // With the copied table the analytic's code can be turned into its name.
    EXPECT_EQ(ledger::LookupAnalyticName(QStringLiteral("imenikfirme"), QString(), false, QStringLiteral("Z1")),
              QStringLiteral("Most doo"));
    // An entry posted before the copies were made: filled when the year is opened, once.
    godina().exec(QStringLiteral("UPDATE finstavke SET \"Tabela\" = NULL, \"Filteri\" = NULL WHERE \"RecGla\" = :e"),
                  {{QStringLiteral("e"), e}});
    // The result is the number of lines filled. Just the Z1 line qualifies, because the balancing
    // line on 321111 has no analytic; the second call finds nothing left and returns 0.
    EXPECT_EQ(ledger::RepairLedgerDraftCopies(godina(), *podaci().Firma), 1);
    EXPECT_EQ(copies(e), QStringLiteral("imenikfirme/"));
    EXPECT_EQ(ledger::RepairLedgerDraftCopies(godina(), *podaci().Firma), 0);
    // Keyed entries are left as they are.
    EXPECT_EQ(copies(1), QStringLiteral("-/-"));
}

TEST_F(YearEnd, AClosingWithoutBalancesMakesAnEmptyDraft)
{
    const ledger::ClosingResult r = ledger::MakeClosingDraft(podaci(), ClosingKind::Classes47);
    // The head is made even when there is nothing to reverse, so the caller still gets a valid
    // key.
    EXPECT_GT(r.draft, 0);
    EXPECT_TRUE(lines(r.draft).isEmpty());
}

// Adds the making of a previous year's folder, with or without the closing draft that an opening
// balance is taken from. The suffix tells the plain folder from the NK one, and a test may make
// both.
class OpeningBalance : public YearEnd {
protected:
    // A previous year with a closing draft of classes 0 to 3.
    void previousYear(const QString& suffix, const char* konto, bool withClosing = true)
    {
        const QString folder = makeYear(1, kYear - 1, suffix);
        // The session and the database are local, so the connection is gone before the code under
        // test opens the same folder. The suffix in their names keeps the two folders apart.
        db::Session s(QStringLiteral("Prethodna") + suffix);
        db::Database prev(QStringLiteral("Prethodna") + suffix, db::DatabaseKind::Godina, &s);
        prev.setFolder(folder);
        // A failed assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(prev.connect());
        if (!withClosing)
            return;
        prev.exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\") VALUES (1, :v)"),
                  {{QStringLiteral("v"), ledger::kClosing0123}});
        // The lines name head 1 directly, which is right because the head above is the first in a
        // fresh database.
        prev.exec(QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"SifProj\") "
                                 "VALUES (1, :k, 0, 300, 'P1'), (1, '121111', 250, 0, NULL)"),
                  {{QStringLiteral("k"), QString::fromLatin1(konto)}});
    }
};

TEST_F(OpeningBalance, ComesFromTheNkFolderFirstWithSidesSwapped)
{
    // No folder of the previous year exists yet, which gives 2084.
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), ledger::PreviousYearFolder(podaci())), 2084);
    // The two folders hold different accounts, so the account in the resulting draft shows which
    // folder was read.
    previousYear(QString(), "012111");
    previousYear(QStringLiteral("NK"), "012999");
    const QString folder = ledger::PreviousYearFolder(podaci());
    EXPECT_TRUE(folder.endsWith(QStringLiteral("NK")));
    ASSERT_EQ(ledger::CheckOpeningBalance(podaci(), folder), 0);
    const qint64 d = ledger::MakeOpeningBalanceDraft(podaci(), folder);
    // The closing had 300 credit and 250 debit; the opening has 300 debit and 250 credit, with the
    // analytic P1 kept.
    EXPECT_EQ(lines(d), (QStringList{QStringLiteral("012999 300 0 P1 - -"), QStringLiteral("121111 0 250 - - -")}));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Vrsta stavke\" || '/' || \"Opis\" FROM temstavke LIMIT 1")).toString(),
              QString::fromUtf8("Izvod/Otvaranje početnog stanja"));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Sifra dokumenta\" FROM temglava")).toString(), QStringLiteral("012X3"));
    // Once made, it is refused.
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), folder), 2086);
}

TEST_F(OpeningBalance, IsRefusedWithoutAClosingOrWithAnOpeningEntry)
{
    // The folder has its tables but no closing draft, which gives 2085 and not 2084.
    previousYear(QString(), "012111", false);
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), ledger::PreviousYearFolder(podaci())), 2085);
    previousYear(QStringLiteral("NK"), "012111");
    const QString folder = ledger::PreviousYearFolder(podaci());
    // A draft of the transfer ("Početno stanje") does not block it; an entry of an opening kind does.
    newDraft(ledger::kTransferOpening, QStringLiteral("012X3"));
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), folder), 0);
    // The mark Pocetno_stanje = 1 is what makes 012X3 an opening kind for the check below.
    podaci().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pocetno_stanje\") "
                                        "VALUES ('Dokument glavna knjige', '012X3', 'Pocetno stanje', 1)"));
    // The entry has no lines: a head of an opening kind is enough to block the opening balance.
    entry(godina(), {}, "012X3");
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), folder), 2086);
}

TEST_F(OpeningBalance, AFolderWithoutTablesIsNoPreviousYear)
{
    // Makes the bare folder, so the check must look for the tables and not just for the directory.
    // The answer is the same as for a missing folder.
    QDir().mkpath(core::joinPath(root(), core::firmFolderName(1), core::yearFolderName(kYear - 1)));
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), ledger::PreviousYearFolder(podaci())), 2084);
}

TEST_F(YearEnd, TransferCopiesAnotherYearsJournalIntoTwoDrafts)
{
    // There is no folder for 2019, and the answer is an empty path, not an error.
    EXPECT_TRUE(ledger::TransferSourceFolder(podaci(), 2019).isEmpty());
    const QString folder = makeYear(1, 2023);
    {
        // The block closes the source year before TransferJournal opens it for itself.
        db::Session s(QStringLiteral("Izvor"));
        db::Database src(QStringLiteral("Izvor"), db::DatabaseKind::Godina, &s);
        src.setFolder(folder);
        ASSERT_TRUE(src.connect());
        // The entry of kind 012X3 should land in the first draft and the ordinary one, of kind
        // 001, in the second.
        entry(src, {{"012111", 10, 0}}, "012X3", "2023-01-01");
        entry(src, {{"411111", 7, 0, "P1"}, {"611111", 0, 7}}, "001", "2023-03-02");
    }
    ASSERT_EQ(ledger::TransferSourceFolder(podaci(), 2023), folder);
    int steps = 0;
    // Progress is reported once per line, with the total as second argument: 1 + 2 = 3 lines, so
    // three calls.
    const QList<qint64> made = ledger::TransferJournal(podaci(), folder, [&](qint64, qint64 n) {
        ++steps;
        EXPECT_EQ(n, 3);
    });
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(lines(made[0]), QStringList{QStringLiteral("012111 10 0 - - -")});
    EXPECT_EQ(lines(made[1]), (QStringList{QStringLiteral("411111 7 0 P1 - -"), QStringLiteral("611111 0 7 - - -")}));
    // Each copied line keeps the date and the account it had in the source year.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Datum_Stari\" || '/' || \"Konto_Stari\" FROM temstavke WHERE \"RecGla\" = :g"),
                              {{QStringLiteral("g"), made[0]}}).toString(),
              QStringLiteral("2023-01-01/012111"));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT group_concat(\"Vrsta\" || ':' || \"Sifra dokumenta\", '|') FROM temglava")).toString(),
              QString::fromUtf8("Početno stanje:012X3|Prenos prometa finansijskih kartica:101PP"));
    // The source year must be detached again when the transfer ends, or its file would stay in use
    // by this connection.
    EXPECT_TRUE(podaci().Godina->attachedAliases().isEmpty());
}

TEST_F(YearEnd, StornoNegatesEveryLineOfTheYear)
{
    entry(godina(), {{"411111", 100, 0, "P1", "01", "F-1"}, {"611111", 0, 100}}, "001", "2024-02-03");
    const qint64 d = ledger::StornoYear(podaci());
    // The amounts stay on their side with the sign turned, 100 debit becoming -100 debit, whereas
    // a closing moves them to the other side. Turnover is thus cancelled along with the balance.
    EXPECT_EQ(lines(d), (QStringList{QStringLiteral("411111 -100 0 P1 01 F-1"), QStringLiteral("611111 0 -100 - - -")}));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Datum_Stari\" || '/' || \"Konto_Stari\" FROM temstavke LIMIT 1")).toString(),
              QStringLiteral("2024-02-03/411111"));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Sifra dokumenta\" || '/' || \"Vrsta\" FROM temglava")).toString(),
              QStringLiteral("100ST/Storniranje godine"));
}

} // namespace

namespace {

// Folders are found whatever the letter case their names were written in.
TEST_F(OpeningBalance, FindsThePreviousYearWhateverTheLetterCase)
{
    previousYear(QStringLiteral("NK"), "012111");
    const QString made = ledger::PreviousYearFolder(podaci());
    // The same name with its letters in other cases. On a file system that tells cases apart, a
    // lookup by the exact name would miss it.
    const QString renamed = QFileInfo(made).dir().filePath(QStringLiteral("GODINA2023nk"));
    ASSERT_TRUE(QDir().rename(made, renamed));
    const QString found = ledger::PreviousYearFolder(podaci());
    // The path has to carry the name as it stands on disk, since the check below opens the folder
    // through it.
    EXPECT_EQ(QFileInfo(found).fileName(), QStringLiteral("GODINA2023nk"));
    EXPECT_EQ(ledger::CheckOpeningBalance(podaci(), found), 0);
}

} // namespace

// Another workstation makes the same draft after this one asked whether it
// exists (before the question) and before it writes: nothing is made twice.
TEST_F(OpeningBalance, AClosingOrOpeningMadeElsewhereMeanwhileIsNotMadeAgain)
{
    // The 100 on 411111 gives the closing something to reverse, so a count of zero lines below
    // means that it wrote nothing.
    entry(godina(), {{"411111", 100, 0}, {"012111", 0, 100}});
    db::testing::OtherWorkstation other(godina());
    // The question is answered "no" before the callback is armed, as it would be for a user who is
    // then asked to confirm.
    ASSERT_FALSE(ledger::ClosingDraftExists(podaci(), ClosingKind::Classes47));
    other.atNextWriteOf(godina(), [](db::Database& o) {
        o.exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\") VALUES (7, :v, :v)"),
               {{QStringLiteral("v"), ledger::kClosing47}});
    });
    const ledger::ClosingResult r = ledger::MakeClosingDraft(podaci(), ClosingKind::Classes47);
    // The caller learns from this flag, not from an exception, that the draft was already there.
    EXPECT_TRUE(r.alreadyMade);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"Vrsta\" = :v"), {{QStringLiteral("v"), ledger::kClosing47}}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke")), 0);

    // The previous year has a closing with two lines to carry over, so here too zero lines can't
    // be due to lack of data.
    previousYear(QString(), "012111");
    const QString folder = ledger::PreviousYearFolder(podaci());
    ASSERT_EQ(ledger::CheckOpeningBalance(podaci(), folder), 0);
    other.atNextWriteOf(godina(), [](db::Database& o) {
        o.exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\", \"Opis\") VALUES (8, :v, :v)"),
               {{QStringLiteral("v"), ledger::kOpeningBalance}});
    });
    // 0 is returned in place of a draft key when the opening balance turns out to exist.
    EXPECT_EQ(ledger::MakeOpeningBalanceDraft(podaci(), folder), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"Vrsta\" = :v"), {{QStringLiteral("v"), ledger::kOpeningBalance}}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke")), 0);
}

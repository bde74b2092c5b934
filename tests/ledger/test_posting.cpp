// Posting a voucher draft into the journal through the voucher-draft window.
#include <csignal>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include "ledger/windows/TemeljniceF.h"
#include "platform/db/Transaction.h"
#include "shell/Passwords.h"
#include "shell/Tables.h"
#include "tests/ledger/DraftTest.h"
#include "shell/Program.h"

namespace {

// Each test makes a draft, presses the window's post button and looks at the tables. The password
// dialog is answered by a hook that reads the fixture's members, so a test sets password, date or
// whileAsked before the click and reads dialogs, proposed or shownUser after it.
class Posting : public DraftTest {
protected:
    void SetUp() override
    {
        DraftTest::SetUp();
        chart();
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
        addKind(QStringLiteral("002UD"), QStringLiteral("Ugovor o delu"));
        // The stored value is a hash, while the dialog is given the plain "tajna"; the
        // supervisor's password under the option US is handled the same way.
        podaci().Root->exec(QStringLiteral("INSERT INTO Korisnici (\"Korisnicko ime\", \"Sifra\") VALUES ('ana', :s)"),
                            {{QStringLiteral("s"), *shell::HashPassword(QStringLiteral("tajna"))}});
        podaci().SetOption(QStringLiteral("Trenutno aktivni korisnik"), QStringLiteral("ana"));
        podaci().SetOption(QStringLiteral("US"), *shell::HashPassword(QStringLiteral("nadzor")));
        // With this option on, an entry not yet locked blocks posting, so it is off except where
        // that rule is tested.
        podaci().SetOption(QStringLiteral("BlnStorno"), false);
        // The hook is static and captures this fixture, so it must be removed before the fixture
        // goes. It notes what the dialog proposes before it changes anything.
        TTemeljniceF::dialogHook = [this](TTemNovF& d) {
            shownUser = d.Edit1->text();
            proposed = d.DateTimePicker1->date();
            d.Edit2->setText(password);
            // An invalid date, the default, leaves the proposed date in place.
            if (date.isValid())
                d.DateTimePicker1->setValue(date);
            // Runs after the fields are filled and before the hook returns, which is the moment
            // when another workstation can act while the dialog is open.
            if (whileAsked)
                whileAsked();
            ++dialogs;
        };
        w = std::make_unique<TTemeljniceF>();
        w->Prepare();
        w->show();
    }
    void TearDown() override
    {
        // The hook goes first because it points to this object, then the window, while the data it
        // works on is still held up by the base fixture.
        TTemeljniceF::dialogHook = nullptr;
        w.reset();
        DraftTest::TearDown();
    }
    // The lines do not balance: debit 100 against credit 60 + 40.5 = 100.5. Posting accepts such a
    // draft, so balance is not one of its conditions.
    qint64 threeLineDraft()
    {
        const qint64 k = newDraft(QStringLiteral("Ugovor o delu"), QStringLiteral("002UD"));
        draftLine(QStringLiteral("411111"), 100, 0, QStringLiteral("P1"));
        draftLine(QStringLiteral("611111"), 0, 60);
        draftLine(QStringLiteral("012111"), 0, 40.5);
        return k;
    }
    // A column name cannot be bound as a parameter, so it is put into the statement as text; it
    // must come from a literal in the test. The record number is bound.
    QVariant draftValue(qint64 k, const char* col)
    {
        return godina().scalar(QStringLiteral("SELECT \"%1\" FROM temglava WHERE \"Record\" = :k").arg(QLatin1String(col)),
                               {{QStringLiteral("k"), k}});
    }
    std::unique_ptr<TTemeljniceF> w;
    QString password = QStringLiteral("tajna");
    QDate date;
    QDate proposed;
    QString shownUser;
    std::function<void()> whileAsked;
    int dialogs = 0;
};

// Follows one draft through the whole posting: the entry's head, the link written back to the
// draft, the copied lines and what the open data sets show afterwards. A second click at the end
// must change nothing.
TEST_F(Posting, ADraftBecomesOneEntryWithItsLinesAndIsLinked)
{
    const qint64 k = threeLineDraft();
    // These columns are not filled by threeLineDraft(), so they are set here to see that values
    // outside account and amounts are copied too.
    godina().exec(QStringLiteral("UPDATE temstavke SET \"Datum_Stari\" = '2023-05-04', \"Konto_Stari\" = '4111', "
                                 "\"Vrsta dokumenta za zatv.\" = 'x', \"SifVrstaAnalitike\" = 'A'"));
    date = QDate(2024, 4, 2);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    EXPECT_EQ(shownUser, QStringLiteral("ana"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 1);
    const QList<db::Row> e = godina().select(QStringLiteral("SELECT \"Record\", \"Datum\", \"Sifra dokumenta\", \"Broj knjizenja\" FROM finglava"));
    EXPECT_EQ(e[0].value(1).toString(), QStringLiteral("2024-04-02"));
    EXPECT_EQ(e[0].value(2).toString(), QStringLiteral("002UD"));
    // The draft keeps both keys of its entry: RecFin holds the record and FinKnj the number of the
    // booking.
    EXPECT_EQ(draftValue(k, "RecFin").toLongLong(), e[0].value(0).toLongLong());
    EXPECT_EQ(draftValue(k, "FinKnj").toLongLong(), e[0].value(3).toLongLong());
    EXPECT_EQ(draftValue(k, "DatumKnj").toString(), QStringLiteral("2024-04-02"));
    // The data set is not refreshed by the test, so the "Da" shows that posting itself brings the
    // draft list up to date.
    EXPECT_EQ(tem->TemG->fieldByName(QStringLiteral("Knji.")).asString(), QStringLiteral("Da"));
    // The journal shows the new entry with its lines.
    EXPECT_EQ(dm->FinDokum->fieldByName(QStringLiteral("Record")).asInteger(), e[0].value(0).toLongLong());
    EXPECT_EQ(dm->FinStavke->recordCount(), 3);
    // Grouping by Record makes each group a single line, so money_sum gives that line's own
    // amount. Ordering by Record keeps the order of the draft: 411111, 611111, 012111.
    const QList<db::Row> lines = godina().select(
        QStringLiteral("SELECT \"RecGla\", \"Sifra konta\", money_sum(\"Dug\"), money_sum(\"Potrazivanje\"), \"SifProj\", "
                       "\"Datum_Stari\", \"Konto_Stari\", \"SifVrstaAnalitike\", \"Kurs\" FROM finstavke GROUP BY \"Record\" "
                       "ORDER BY \"Record\""));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(0).toLongLong(), e[0].value(0).toLongLong());
    EXPECT_EQ(lines[0].value(1).toString(), QStringLiteral("411111"));
    EXPECT_EQ(lines[0].value(2).toDouble(), 100.0);
    EXPECT_EQ(lines[0].value(4).toString(), QStringLiteral("P1"));
    EXPECT_EQ(lines[2].value(3).toDouble(), 40.5);
    EXPECT_EQ(lines[1].value(5).toString(), QStringLiteral("2023-05-04"));
    EXPECT_EQ(lines[1].value(6).toString(), QStringLiteral("4111"));
    EXPECT_EQ(lines[1].value(7).toString(), QStringLiteral("A"));
    EXPECT_EQ(lines[1].value(8).toDouble(), 1.0);

    // Posted: the button does nothing and asks nothing.
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 1);
}

TEST_F(Posting, ADraftWithoutLinesMakesAnEntryWithoutLines)
{
    const qint64 k = newDraft(QStringLiteral("Obracun zarada"));
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 0);
    EXPECT_GT(draftValue(k, "RecFin").toLongLong(), 0);
}

// The three drafts share the same text and differ in their code, so it is the code 002UD that
// makes the stored date count. Without a stored date, or with another code, today is proposed.
TEST_F(Posting, ContractDraftsProposeTheirPreparedDate)
{
    struct Case {
        const char* kind;
        QVariant prepared;
        QDate expected;
    } cases[] = {
        {"002UD", QStringLiteral("2024-02-10"), QDate(2024, 2, 10)},
        {"002UD", QVariant(), QDate::currentDate()},
        {"001", QStringLiteral("2024-02-10"), QDate::currentDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const qint64 k = newDraft(QStringLiteral("Ugovor o delu"), QString::fromLatin1(c.kind));
        godina().exec(QStringLiteral("UPDATE temglava SET \"DatumKnj\" = :d WHERE \"Record\" = :k"),
                      {{QStringLiteral("d"), c.prepared}, {QStringLiteral("k"), k}});
        // The date was written past the data set, so the set is read again and the cursor put back
        // on this draft; ProposedPostingDate() works on the current one.
        tem->TemG->refresh();
        ASSERT_TRUE(tem->TemG->locate(QStringLiteral("Record"), k));
        EXPECT_EQ(tem->ProposedPostingDate(), c.expected);
    }
}

// Each round makes a new draft and types another password. A refused draft stays unposted, so of
// the four drafts two become entries.
TEST_F(Posting, OnlyTheUsersOrTheSupervisorsPasswordPosts)
{
    struct Case {
        const char* typed;
        bool posts;
    } cases[] = {{"pogresna", false}, {"", false}, {"nadzor", true}, {"tajna", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const qint64 k = newDraft(QStringLiteral("Obracun zarada"));
        password = QString::fromLatin1(c.typed);
        if (!c.posts)
            ask().button(1);
        ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
        // An unposted draft has NULL in RecFin, which toLongLong() turns into 0.
        EXPECT_EQ(draftValue(k, "RecFin").toLongLong() > 0, c.posts);
        if (!c.posts) {
            ASSERT_FALSE(ask().asked().isEmpty());
            EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2008)"));
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 2);
}

TEST_F(Posting, AnUnlockedEntryBlocksPostingWhileStornoIsSet)
{
    // BlnZavrsen left at NULL makes this an entry that is not locked.
    godina().exec(QStringLiteral("INSERT INTO finglava (\"Broj knjizenja\", \"BlnZavrsen\") VALUES (1, NULL)"));
    newDraft(QStringLiteral("Obracun zarada"));
    podaci().SetOption(QStringLiteral("BlnStorno"), true);
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("U glavnoj knjizi postoji nalog")));
    // The refusal comes before the password dialog, so the hook has not run.
    EXPECT_EQ(dialogs, 0);
    podaci().SetOption(QStringLiteral("BlnStorno"), false);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    // The entry inserted above and the one posted now that the option is off.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 2);
}

// Another workstation books an entry while the dialog is open: the number is
// taken when the entry is stored, so the two do not share it.
TEST_F(Posting, AnEntryBookedMeanwhileElsewhereGetsItsOwnNumber)
{
    newDraft(QStringLiteral("Obracun zarada"));
    // A session of its own gives a second connection to the same folder, as another computer would
    // have.
    db::Session other(QStringLiteral("Druga"));
    db::Database elsewhere(QStringLiteral("Druga"), db::DatabaseKind::Godina, &other);
    elsewhere.setFolder(godina().folder());
    ASSERT_TRUE(elsewhere.connect());
    // The lambda holds references to local objects; they live until the end of the test, and the
    // click below is what runs it.
    whileAsked = [&] {
        elsewhere.exec(QStringLiteral("INSERT INTO finglava (\"Broj knjizenja\", \"Datum\") VALUES (1, '2024-01-01')"));
    };
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"Broj knjizenja\") FROM finglava")), 2);
    // Number 1 was taken while the dialog was open, so the posted entry has to get 2.
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(\"Broj knjizenja\") FROM finglava")), 2);
}

// A process killed in the middle of posting a large draft leaves neither the
// entry, nor its lines, nor the draft's link.
TEST_F(Posting, AProcessKilledWhilePostingLeavesNothing)
{
    // In the "fast" style the child is a plain fork and inherits the draft and the hook set below.
    // The "threadsafe" style would start the program again and run the test from its beginning.
    GTEST_FLAG_SET(death_test_style, "fast");
    const qint64 k = newDraft(QStringLiteral("Obracun zarada"));
    // The recursion counts from 1 to 5000 and gives one line for each number, with that number as
    // its debit.
    godina().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                 "INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\") "
                                 "SELECT :k, '411111', i, 0, 1 FROM n"),
                  {{QStringLiteral("k"), k}});
    // SIGKILL cannot be caught, so no destructor and no rollback runs in the child, just as in a
    // power cut of the process.
    tem->beforePostingCommit = [] { std::raise(SIGKILL); };
    EXPECT_EXIT(tem->PostCurrentDraft(QDate(2024, 5, 1)), testing::KilledBySignal(SIGKILL), "");
    // The kill happened in the child; this process still has the hook set and would die in the
    // second posting below.
    tem->beforePostingCommit = nullptr;
    // The killed process left its rollback journal; the next reader rolls it back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"RecFin\" IS NOT NULL")), 0);
    tem->TemG->refresh();
    const qint64 e = tem->PostCurrentDraft(QDate(2024, 5, 1));
    // The same draft posts in full afterwards, so the interrupted attempt left nothing that stands
    // in its way.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :e"), {{QStringLiteral("e"), e}}), 5000);
}

// The counterpart of the killed process: here the process lives on, and the exception has to undo
// the entry, the lines and the link before it reaches the caller.
TEST_F(Posting, AFailureWhileCopyingLeavesNeitherEntryNorLink)
{
    const qint64 k = threeLineDraft();
    tem->beforePostingCommit = [] { throw db::EngineError(QStringLiteral("disk I/O error")); };
    EXPECT_THROW(tem->PostCurrentDraft(QDate(2024, 5, 1)), db::EngineError);
    tem->beforePostingCommit = nullptr;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 0);
    EXPECT_TRUE(draftValue(k, "RecFin").isNull());
    // The data set must not stay in edit mode after the failure, or the next move in the window
    // would work on a half-made change.
    EXPECT_EQ(tem->TemG->state(), db::DataSetState::Browse);
}

TEST_F(Posting, LinesOnAccountsMissingFromTheChartAreRefusedByName)
{
    const qint64 k = threeLineDraft();
    // Lines a generator or an old year left on accounts the chart does not hold.
    godina().exec(QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                                 "VALUES (:k, '999999', 1, 0), (:k, '999999', 2, 0), (:k, NULL, 0, 3)"),
                  {{QStringLiteral("k"), k}});
    // Three faulty lines give two names: 999999 is listed once although two lines use it, and the
    // line without an account appears as an empty text, which sorts first.
    EXPECT_EQ(tem->AccountsMissingFromChart(k), (QStringList{QString(), QStringLiteral("999999")}));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1"));
    EXPECT_EQ(dialogs, 0);   // refused before the password is asked
    ASSERT_FALSE(ask().asked().isEmpty());
    // The empty name is shown to the user as "(bez konta)".
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("nema u kontnom planu: (bez konta), 999999.")))
        << ask().asked().last().text.toStdString();
    // The posting itself refuses too, inside its transaction: nothing is written.
    EXPECT_THROW(tem->PostCurrentDraft(QDate(2024, 5, 1)), db::Error);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 0);
    EXPECT_TRUE(draftValue(k, "RecFin").isNull());
    // Once the account is in the chart and the empty line gone, the draft posts.
    addAccount(QStringLiteral("999999"), QStringLiteral("Novo"), QStringLiteral("analiticki"));
    godina().exec(QStringLiteral("DELETE FROM temstavke WHERE \"Sifra konta\" IS NULL"));
    EXPECT_TRUE(tem->AccountsMissingFromChart(k).isEmpty());
    EXPECT_GT(tem->PostCurrentDraft(QDate(2024, 5, 1)), 0);
    // The three lines of the draft and the two on 999999; the line without an account was deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 5);
}

// The closing draft is made first, so first() lands on it and next() on the ordinary one. In a
// closed year the post and delete buttons follow the kind of the current draft.
TEST_F(Posting, TheYearLockLeavesOnlyClosingDraftsPostable)
{
    newDraft(ledger::kClosing47);
    newDraft(QStringLiteral("Obracun zarada"));
    shell::CurrentProgram().yearClosed = true;
    tem->TemG->first();
    // Changing the flag moves no cursor, so the window is told directly to set its buttons again.
    // The moves after it need no such call.
    w->GoreSourceDataChange();
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    tem->TemG->next();
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->BitBtn4->isEnabled());
    tem->TemG->prior();
    EXPECT_TRUE(w->BitBtn4->isEnabled());
    // The flag belongs to the whole program and would close the year for the tests that follow.
    shell::CurrentProgram().yearClosed = false;
}

TEST_F(Posting, SearchShowsDraftsWhoseKindBeginsWithTheText)
{
    newDraft(QStringLiteral("Obracun zarada"));
    newDraft(QStringLiteral("Isplata zarada"));
    newDraft(QStringLiteral("Obracun naknada"));
    ASSERT_TRUE(ui::testing::type(w.get(), "Edit1", QStringLiteral("obr")));
    EXPECT_EQ(ui::testing::gridRows(w.get(), "DBGrid1").size(), 2);
    // The quote and the star are searched for as plain characters, so nothing matches; an empty
    // text brings all three drafts back.
    ASSERT_TRUE(ui::testing::type(w.get(), "Edit1", QStringLiteral("o'*")));
    EXPECT_EQ(ui::testing::gridRows(w.get(), "DBGrid1").size(), 0);
    ASSERT_TRUE(ui::testing::type(w.get(), "Edit1", QString()));
    EXPECT_EQ(ui::testing::gridRows(w.get(), "DBGrid1").size(), 3);
}

// The same click is answered first with No and then with Yes. Deleting the draft must also free
// the invoice that was tied to it.
TEST_F(Posting, DeleteAsksAndReleases)
{
    const qint64 k = newDraft(QStringLiteral("Izlazni racun"));
    // The invoice points to the draft through RecFin. After the deletion it has to remain, with
    // that link set to NULL.
    godina().exec(QStringLiteral("INSERT INTO RacGlava (\"RecFin\") VALUES (:k)"), {{QStringLiteral("k"), k}});
    ask().button(ui::No);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn4"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava")), 1);
    ask().button(ui::Yes);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn4"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"RecFin\" IS NULL")), 1);
}

} // namespace

namespace {

// Runs the action directly and looks for the figures in the recorded preview. The sum "100,50" is
// the credit side, 60 + 40,50, and appears on no single line, so finding it shows that a total was
// calculated.
TEST_F(Posting, F10PreviewsTheDraftWithItsLinesTotalsAndFooter)
{
    podaci().SetOption(QStringLiteral("Footer"), QStringLiteral("Izradio: knjigovodstvo"));
    threeLineDraft();
    w->Action1Execute();
    ASSERT_FALSE(ask().asked().isEmpty());
    const QString text = ask().asked().last().text;
    for (const char* s : {"Prednalog za knjiženje glavne knjige", "411111", "Plate", "100,00", "40,50", "P1",
                          "Ukupno:", "100,50", "Izradio: knjigovodstvo"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

} // namespace

namespace {

// Takes a picture for a person to look at and checks nothing itself. It is skipped unless the
// environment variable is set, whose value is the file to save to.
TEST_F(Posting, WindowLooksRight)
{
    if (qEnvironmentVariableIsEmpty("RULENDO_SHOT"))
        GTEST_SKIP();
    threeLineDraft();
    w->resize(900, 560);
    // Lets the new size reach the layout and the grid before the window is drawn into the picture.
    ui::testing::processEvents();
    w->grab().save(qEnvironmentVariable("RULENDO_SHOT"));
}

} // namespace

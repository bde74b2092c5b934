// Two workstations on one year: the other one writes at the very moment this
// one takes its write lock, after every check this one made before it. What
// guards the write (posted, numbered, used, year locked) is asked again inside
// the write, so neither doubles nor loses anything.
#include <gtest/gtest.h>
#include <QDate>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "shell/PodaciF.h"
#include "shell/Tables.h"
#include "tests/ledger/DraftTest.h"
#include "shell/Program.h"

namespace {

// Puts a write of a second workstation between the checks this program makes and its own write,
// then looks at the outcome here. Each test prepares a draft, entry or account through the data
// modules, lets the other side write, and then posts or deletes locally. The other side writes
// either at once through exec or, through atNextWriteOf, from a callback that waits for the next
// local write. Row counts, sums and data set states then show whether the local write was refused,
// or renumbered, without leaving anything behind.
class WritesRechecked : public DraftTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the chart, the kind and the other workstation are
        // built on the year it prepares.
        DraftTest::SetUp();
        chart();
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
        other = std::make_unique<db::testing::OtherWorkstation>(godina());
    }
    void TearDown() override
    {
        // The second workstation was built on godina(), so it goes before the base class takes the
        // year down.
        other.reset();
        // This flag belongs to the running program, not to the fixture. The test of the locked
        // year leaves it true, and the next test would start locked without this reset.
        shell::CurrentProgram().yearClosed = false;
        DraftTest::TearDown();
    }
    // Makes a balanced draft, 100 debit against 100 credit, and leaves it current in the draft
    // window, which PostCurrentDraft and DeleteCurrentDraft depend on.
    qint64 twoLineDraft()
    {
        const qint64 k = newDraft(QStringLiteral("Obracun zarada"));
        draftLine(QStringLiteral("411111"), 100, 0);
        draftLine(QStringLiteral("012111"), 0, 100);
        return k;
    }
    // The other workstation posts the draft: its entry, its lines, the link.
    static void postsThere(db::Database& o, qint64 draft)
    {
        // Both numbers are fixed at 1, so this works only while the journal has no entry with
        // these numbers; a second call in one test would hit the unique numbers.
        o.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                              "VALUES ('2024-05-01', 1, 1, '001')"));
        const qint64 e = o.scalar(QStringLiteral("SELECT max(\"Record\") FROM finglava")).toLongLong();
        // The lines are copied from the draft itself, so a single posting leaves two lines and 100
        // debit in the journal.
        o.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                              "SELECT :e, \"Sifra konta\", \"Dug\", \"Potrazivanje\" FROM temstavke WHERE \"RecGla\" = :k"),
               {{QStringLiteral("e"), e}, {QStringLiteral("k"), draft}});
        o.exec(QStringLiteral("UPDATE temglava SET \"RecFin\" = :e, \"FinKnj\" = 1 WHERE \"Record\" = :k"),
               {{QStringLiteral("e"), e}, {QStringLiteral("k"), draft}});
    }
    // Sets just the date and the kind; the journal numbers are filled in by the data set. The key
    // is read after the post, when the row is stored.
    qint64 entry(const QString& kind = QStringLiteral("001"))
    {
        db::Query& h = *dm->FinDokum;
        h.append();
        h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 1));
        h[QStringLiteral("Sifra dokumenta")] = kind;
        h.post();
        return h[QStringLiteral("Record")].asInteger();
    }
    // Leaves the new line unposted, so that the caller can expect the post either to succeed or to
    // be refused. The amount goes in as text with a decimal comma, as a user keys it.
    void appendLine(const char* konto, const char* dug)
    {
        db::Table& s = *dm->FinStavke;
        s.append();
        s[QStringLiteral("Sifra konta")] = QString::fromLatin1(konto);
        s[QStringLiteral("Dug")].setAsString(QString::fromLatin1(dug));
    }
    std::unique_ptr<db::testing::OtherWorkstation> other;
};

} // namespace

TEST_F(WritesRechecked, ADraftPostedElsewhereMeanwhileIsNotPostedAgain)
{
    const qint64 k = twoLineDraft();
    // The draft still reads as unposted here, so the refusal below can't come from what this
    // workstation knew beforehand.
    ASSERT_EQ(tem->TemG->fieldByName(QStringLiteral("Knji.")).asString(), QStringLiteral("Ne"));
    // The callback is only armed here; it runs when PostCurrentDraft starts to write. The key is
    // captured by value.
    other->atNextWriteOf(godina(), [k](db::Database& o) { postsThere(o, k); });
    try {
        tem->PostCurrentDraft(QDate(2024, 5, 2));
        ADD_FAILURE() << "posted twice";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Temeljnica je u medjuvremenu proknjizena (na drugom racunaru). "
                                              "Temeljnica nije proknjizena."));
    }
    // One entry and two lines are what the other workstation wrote. A second posting would give 2
    // and 4, and a debit of 200.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 2);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT money_sum(\"Dug\") FROM finstavke")).toDouble(), 100.0);
    EXPECT_EQ(tem->TemG->fieldByName(QStringLiteral("Knji.")).asString(), QStringLiteral("Da"));   // shown as it is
    // A refusal must leave no half-made entry in insert state, for the second half posts through
    // the same data sets.
    EXPECT_EQ(tem->TemG->state(), db::DataSetState::Browse);
    EXPECT_EQ(dm->FinDokum->state(), db::DataSetState::Browse);

    // Deleted there meanwhile: neither an entry nor lines without a draft.
    const qint64 d = twoLineDraft();
    other->atNextWriteOf(godina(), [d](db::Database& o) {
        o.exec(QStringLiteral("DELETE FROM temstavke WHERE \"RecGla\" = :k"), {{QStringLiteral("k"), d}});
        o.exec(QStringLiteral("DELETE FROM temglava WHERE \"Record\" = :k"), {{QStringLiteral("k"), d}});
    });
    EXPECT_THROW(tem->PostCurrentDraft(QDate(2024, 5, 2)), db::Refused);
    // The figures are still those of the first half.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 2);
}

TEST_F(WritesRechecked, APostedDraftTakesNoLineAddedChangedOrDeleted)
{
    const qint64 k = twoLineDraft();
    // 77 is the key of no entry: the link alone makes the draft count as posted.
    other->exec(QStringLiteral("UPDATE temglava SET \"RecFin\" = 77 WHERE \"Record\" = :k"), {{QStringLiteral("k"), k}});
    const QString posted = QStringLiteral("Temeljnica je u medjuvremenu proknjizena (na drugom racunaru).");
    db::Table& s = *tem->TemS;
    s.append();
    s[QStringLiteral("Sifra konta")] = QStringLiteral("611111");
    s[QStringLiteral("Dug")].setValue(5.0);
    try {
        s.post();
        ADD_FAILURE() << "a line added to a posted draft";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), posted + QStringLiteral(" Stavka nije upisana."));
    }
    // The refused line is dropped first, so that the edit below starts from a stored line.
    s.cancel();
    s.first();
    s.edit();
    s[QStringLiteral("Dug")].setValue(999.0);
    EXPECT_THROW(s.post(), db::Refused);
    s.cancel();
    try {
        s.deleteRecord();
        ADD_FAILURE() << "a line deleted from a posted draft";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), posted + QStringLiteral(" Stavka nije obrisana."));
    }
    // Still two lines and 100 debit: the added 5 would have made 105, the edit would have brought
    // in 999, and the deletion would have left one line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke WHERE \"RecGla\" = :k"), {{QStringLiteral("k"), k}}), 2);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT money_sum(\"Dug\") FROM temstavke")).toDouble(), 100.0);
    // Nor is a draft posted there at the moment of its deletion here deleted.
    const qint64 d = twoLineDraft();
    ASSERT_EQ(tem->TemG->fieldByName(QStringLiteral("Knji.")).asString(), QStringLiteral("Ne"));
    other->atNextWriteOf(godina(), [d](db::Database& o) { postsThere(o, d); });
    EXPECT_THROW(tem->DeleteCurrentDraft(), db::Refused);
    // Both drafts are still there, with two lines each.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke")), 4);
}

TEST_F(WritesRechecked, JournalNumbersAreTakenInsideTheWriteAndTheEngineRefusesADuplicate)
{
    entry();
    db::Query& h = *dm->FinDokum;
    h.append();
    h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 2));
    h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
    // The first entry took 1, so the new one shows 2 before it is posted. That number is a
    // proposal until the write.
    ASSERT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 2);
    other->atNextWriteOf(godina(), [](db::Database& o) {
        o.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                              "VALUES ('2024-03-02', 2, 2, '001')"));
    });
    h.post();
    // The other workstation has taken 2 in both series, so the post moves on to 3. The two numbers
    // run alike because the entries are of one kind.
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 3);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"Broj knjizenja\") FROM finglava")), 3);
    // Whatever writes them, two entries never share a number of the year or of their kind.
    EXPECT_THROW(other->exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                                            "VALUES ('2024-03-02', 3, 9, '001')")),
                 db::KeyViolation);
    // The insert above repeats the year's number 3 with a free number of the kind; this one does
    // the reverse. Each therefore meets one of the two unique rules by itself.
    EXPECT_THROW(other->exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                                            "VALUES ('2024-03-02', 9, 3, '001')")),
                 db::KeyViolation);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 3);
}

TEST_F(WritesRechecked, AnAccountUsedElsewhereMeanwhileIsNotDeleted)
{
    addAccount(QStringLiteral("012113"), QStringLiteral("Novo"), QStringLiteral("analiticki"));
    const qint64 e = entry();
    // deleteRecord works on the current row, so the account has to be found first.
    ASSERT_TRUE(dm->Konta->locate(QStringLiteral("Konto"), QStringLiteral("012113")));
    // Until this runs the new account has no lines; one line of 1 debit is enough to make it used.
    other->atNextWriteOf(godina(), [e](db::Database& o) {
        o.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                              "VALUES (:e, '012113', 1, 0)"),
               {{QStringLiteral("e"), e}});
    });
    EXPECT_THROW(dm->Konta->deleteRecord(), db::Refused);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Konta WHERE \"Konto\" = '012113'")), 1);
}

TEST_F(WritesRechecked, AYearLockedElsewhereRefusesTheNextWriteHereWithoutARestart)
{
    const qint64 e = entry();
    // This line is accepted while the year is open, which shows that the later refusals come from
    // the lock.
    appendLine("012111", "10,00");
    dm->FinStavke->post();
    ASSERT_FALSE(shell::CurrentProgram().yearClosed);
    // The other workstation makes the closing of classes 5, 6, 8 and 9.
    other->exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\") VALUES (9, :v)"),
                {{QStringLiteral("v"), ledger::kClosing5689}});
    const QString locked = QStringLiteral("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena).");
    appendLine("012111", "20,00");
    try {
        dm->FinStavke->post();
        ADD_FAILURE() << "a line stored in a locked year";
    } catch (const db::Refused& r) {
        EXPECT_EQ(r.message(), locked + QStringLiteral(" Stavka nije upisana."));
    }
    dm->FinStavke->cancel();
    EXPECT_TRUE(shell::CurrentProgram().yearClosed);   // new windows open locked from now on
    // Changing a stored line is a separate path from adding one, and is refused too.
    dm->FinStavke->first();
    dm->FinStavke->edit();
    dm->FinStavke->fieldByName(QStringLiteral("Dug")).setAsString(QStringLiteral("11,00"));
    EXPECT_THROW(dm->FinStavke->post(), db::Refused);
    dm->FinStavke->cancel();
    db::Query& h = *dm->FinDokum;
    h.append();
    h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 2));
    h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
    EXPECT_THROW(h.post(), db::Refused);
    h.cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 1);
    // One value, the first 10: neither the added 20 nor the change to 11 was stored.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT group_concat(\"Dug\") FROM finstavke")).toString(), QStringLiteral("10"));
    // A draft of another kind is not posted; the entry of a closing draft still takes changes.
    newDraft(QStringLiteral("Obracun zarada"));
    EXPECT_THROW(tem->PostCurrentDraft(QDate(2024, 12, 31)), db::Refused);
    newDraft(ledger::kClosing47);
    draftLine(QStringLiteral("411111"), 0, 10);
    const qint64 closing = tem->PostCurrentDraft(QDate(2024, 12, 31));
    // The entry has to be current before appendLine, because the new line goes to the entry the
    // journal stands on.
    ASSERT_TRUE(h.locate(QStringLiteral("Record"), closing));
    appendLine("611111", "0,00");
    dm->FinStavke->fieldByName(QStringLiteral("Potrazivanje")).setAsString(QStringLiteral("1,00"));
    dm->FinStavke->post();
    // One line came from the draft, the other was keyed just now in the locked year.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :c"), {{QStringLiteral("c"), closing}}), 2);
    EXPECT_NE(closing, e);
}

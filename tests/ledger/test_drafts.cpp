// Voucher drafts: numbering, line defaults, display fields, the deletion that
// releases the source documents, and the year lock.
#include <gtest/gtest.h>
#include "platform/db/Transaction.h"
#include "shell/Tables.h"
#include "tests/ledger/DraftTest.h"
#include "shell/Program.h"

namespace {

using DraftRules = DraftTest;

// The next number is the greatest one plus one, not the count of drafts. A new line gets rate 1
// and zero amounts at append, before anything is stored.
TEST_F(DraftRules, NumbersFollowTheGreatestAndNewLinesStartAtRateOneAndZero)
{
    newDraft(QStringLiteral("Obracun zarada"));
    EXPECT_EQ(tem->TemG->fieldByName(QStringLiteral("Broj")).asInteger(), 1);
    // Raw SQL goes past the open table, so without the refresh below it would still show the old
    // number.
    godina().exec(QStringLiteral("UPDATE temglava SET \"Broj\" = 7"));
    tem->TemG->refresh();
    newDraft(QStringLiteral("Obracun zarada"));
    // 7 + 1 = 8; counting the drafts would give 2.
    EXPECT_EQ(tem->TemG->fieldByName(QStringLiteral("Broj")).asInteger(), 8);
    // "Knji." is shown as "Ne" as long as the header has no "RecFin"; a later test sets that and
    // gets "Da".
    EXPECT_EQ(tem->TemG->fieldByName(QStringLiteral("Knji.")).asString(), QStringLiteral("Ne"));

    db::Table& s = *tem->TemS;
    s.append();
    EXPECT_EQ(s[QStringLiteral("Kurs")].asFloat(), 1.0);
    EXPECT_EQ(s[QStringLiteral("Dug")].asCurrency(), core::Currency());
    // Checks for null by itself, to tell a real zero from a missing amount.
    EXPECT_FALSE(s[QStringLiteral("Potrazivanje")].isNull());
    s.cancel();
}

// The number is taken again when the header is stored, so a draft that
// another workstation stored meanwhile does not share it.
TEST_F(DraftRules, ANumberTakenMeanwhileIsNotReused)
{
    db::Table& g = *tem->TemG;
    g.append();
    // On an empty table the draft is offered number 1 at append, for display until it is stored.
    EXPECT_EQ(g[QStringLiteral("Broj")].asInteger(), 1);
    // Plays the other workstation: it takes number 1 between the append and the post.
    godina().exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\") VALUES (1, 'drugi')"));
    g[QStringLiteral("Vrsta")] = QStringLiteral("Obracun zarada");
    g.post();
    // The post looks up the greatest number again, finds 1 and stores 2, dropping the number
    // offered before.
    EXPECT_EQ(g[QStringLiteral("Broj")].asInteger(), 2);
}

TEST_F(DraftRules, LineShowsAccountAndAnalyticNames)
{
    chart();
    // The projects live in the firm's database and the drafts in the year's, so the display field
    // has to look across the two.
    podaci().Firma->exec(QStringLiteral("INSERT INTO proj (\"Sifra\", \"Naziv projekta\") VALUES ('P1', 'Most')"));
    newDraft(QStringLiteral("Obracun zarada"));
    draftLine(QStringLiteral("411111"), 10, 0, QStringLiteral("P1"));
    db::Table& s = *tem->TemS;
    s.edit();
    s[QStringLiteral("Opis")] = QStringLiteral("plata");
    s.post();
    EXPECT_EQ(s[QStringLiteral("KomNaz")].asString(), QStringLiteral("411111 Plate"));
    // The analytic's code and name go in brackets before the description; "Opis" itself keeps only
    // "plata".
    EXPECT_EQ(s[QStringLiteral("Opis1")].asString(), QStringLiteral("[P1 Most] plata"));
    s.edit();
    // An unknown code does not stop the post. The display drops the whole bracket and does not
    // show the bare code.
    s[QStringLiteral("SifProj")] = QStringLiteral("NEMA");
    s.post();
    EXPECT_EQ(s[QStringLiteral("Opis1")].asString(), QStringLiteral("plata"));
}

// One kind of draft and the source column that holds its key. After the delete, linked less
// released rows must still point to the draft.
struct ReleaseCase {
    // Stored as the draft's kind; it alone decides which table is released.
    const char* vrsta;
    // Table and column are put into the SQL text as names, since names cannot be bound as
    // parameters.
    const char* table;
    const char* column;
    int linked;     // source rows holding the key
    int released;   // of them released
};

// Each kind releases its own source rows by key, whatever filter a window
// holds, in the transaction of the delete; the lines go with the header.
TEST_F(DraftRules, DeletingADraftReleasesItsSourcesPerKind)
{
    // The pairs that differ little matter most: "Ulazni racun" releases one row of three and its
    // "(od-do)" form all three, and the two contract kinds clear different columns of ugovoriGl.
    // "Obracun zarada" has no source, so a row that happens to hold its key stays linked.
    const ReleaseCase cases[] = {
        {"Knjizenje blagajnickog poslovanja", "blagglava", "FinRec", 1, 1},
        {"Izlazni racun - knjizenje placanja", "RacPlacanja", "FinRec", 1, 1},
        {"Ugovor o delu", "ugovoriGl", "RecFin", 1, 1},
        {"Isplata ugovora o delu", "ugovoriGl", "RecFin2", 1, 1},
        {"Trebovanja", "MatRobGlava", "RecFin", 1, 1},
        {"Maloprodaja - knjizenje razduzenja", "MpRac", "RecFin", 1, 1},
        {"Ulazni racun", "UlazRacGla", "RecFin_rac", 3, 1},
        {"Ulazni racun (od-do)", "UlazRacGla", "RecFin_rac", 3, 3},
        {"Ulazni racun - knjizenje placanja", "UlazRacGla", "RecFin_pla", 1, 1},
        {"Izlazni racun", "RacGlava", "RecFin", 1, 1},
        {"Obracun zarada", "RacGlava", "RecFin", 1, 0},
        {"ulazni racun", "UlazRacGla", "RecFin_rac", 1, 0},   // the kind compares letter case
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.vrsta);
        const qint64 k = newDraft(QString::fromLatin1(c.vrsta));
        draftLine(QStringLiteral("411111"), 5, 0);
        const QString t = QString::fromLatin1(c.table), col = QString::fromLatin1(c.column);
        for (int i = 0; i < c.linked; ++i)
            godina().exec(QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (:k)").arg(t, col), {{QStringLiteral("k"), k}});
        // A row linked to some other draft; it must still be linked after the delete, which shows
        // that the release goes by key.
        godina().exec(QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (:k)").arg(t, col), {{QStringLiteral("k"), k + 1000}});
        ASSERT_TRUE(tem->DeleteCurrentDraft());
        const QString left = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"%2\" = :k").arg(t, col);
        // For "Ulazni racun" 3 - 1 = 2 rows stay linked; for the "(od-do)" kind none.
        EXPECT_EQ(count(left, {{QStringLiteral("k"), k}}), c.linked - c.released);
        EXPECT_EQ(count(left, {{QStringLiteral("k"), k + 1000}}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke WHERE \"RecGla\" = :k"), {{QStringLiteral("k"), k}}), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"Record\" = :k"), {{QStringLiteral("k"), k}}), 0);
        // Several kinds share a table. Rows left linked would be counted again if the next draft
        // were given the same key.
        godina().exec(QStringLiteral("DELETE FROM %1").arg(t));
    }
}

// These kinds release two tables at once. The day order leads on to its invoices, while the
// invoice and its delivery note both hold the draft's own key.
TEST_F(DraftRules, DayOrderAndInvoiceWithDeliveryNoteReleaseBoth)
{
    const qint64 k = newDraft(QStringLiteral("Dnevni nalog za ulazni racun"));
    godina().exec(QStringLiteral("INSERT INTO DnNal (\"Record\", \"RecFin\") VALUES (40, :k)"), {{QStringLiteral("k"), k}});
    // The invoices hold 9 and not the draft's key, so they can be reached only through day order
    // 40. The one of order 41 must keep its link, which leaves two released out of three.
    godina().exec(QStringLiteral("INSERT INTO UlazRacGla (\"DnNal\", \"RecFin_rac\") VALUES (40, 9), (40, 9), (41, 9)"));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DnNal WHERE \"RecFin\" IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UlazRacGla WHERE \"RecFin_rac\" IS NULL")), 2);

    // The delivery note is gone: the invoice is released all the same.
    const qint64 k2 = newDraft(QStringLiteral("Izlazni racun - otpremnica"));
    // No row is added to MatRobGlava, so the release of the delivery note finds nothing and must
    // not stop that of the invoice.
    godina().exec(QStringLiteral("INSERT INTO RacGlava (\"RecFin\") VALUES (:k)"), {{QStringLiteral("k"), k2}});
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"RecFin\" IS NULL")), 1);

    // An advance invoice with its delivery note: both are released.
    const qint64 k3 = newDraft(QStringLiteral("Izlazni racun (avans) - otpremnica"));
    godina().exec(QStringLiteral("INSERT INTO RacGlava (\"RecFin\") VALUES (:k)"), {{QStringLiteral("k"), k3}});
    godina().exec(QStringLiteral("INSERT INTO MatRobGlava (\"RecFin\") VALUES (:k)"), {{QStringLiteral("k"), k3}});
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    // Counted by key, because the invoice of the draft before is still in the table with its link
    // cleared.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"RecFin\" = :k"), {{QStringLiteral("k"), k3}}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatRobGlava WHERE \"RecFin\" = :k"), {{QStringLiteral("k"), k3}}), 0);
}

TEST_F(DraftRules, APostedDraftIsRefusedAndKeepsItsLinesAndSources)
{
    const qint64 k = newDraft(QStringLiteral("Izlazni racun"));
    draftLine(QStringLiteral("411111"), 5, 0);
    godina().exec(QStringLiteral("INSERT INTO RacGlava (\"RecFin\") VALUES (:k)"), {{QStringLiteral("k"), k}});
    // A value in "RecFin" is what marks a draft as posted; no journal entry 3 has to exist for
    // that.
    godina().exec(QStringLiteral("UPDATE temglava SET \"RecFin\" = 3"));
    tem->TemG->refresh();
    EXPECT_EQ(tem->TemG->fieldByName(QStringLiteral("Knji.")).asString(), QStringLiteral("Da"));
    ask().button(1);
    // The refusal comes as a message and a false result, not as an exception.
    EXPECT_FALSE(tem->DeleteCurrentDraft());
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2042)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temstavke")), 1);
    // The link is still there, so the check for a posted draft takes effect before any source is
    // released or line deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"RecFin\" = :k"), {{QStringLiteral("k"), k}}), 1);
}

// A failure after the release undoes it: the sources stay linked to the draft.
TEST_F(DraftRules, AFailedDeleteLeavesTheSourcesLinked)
{
    const qint64 k = newDraft(QStringLiteral("Izlazni racun"));
    godina().exec(QStringLiteral("INSERT INTO RacGlava (\"RecFin\") VALUES (:k)"), {{QStringLiteral("k"), k}});
    // The table's own handler is kept and put back below, so that the failure stays within this
    // one delete.
    auto saved = tem->TemG->afterDelete;
    // Runs after the header row is deleted, when the sources are already released: the latest
    // point at which the delete can still fail.
    tem->TemG->afterDelete = [](db::Dataset&) { throw db::EngineError(QStringLiteral("disk full")); };
    // The error must reach the caller after the rollback and not be swallowed.
    EXPECT_THROW(tem->DeleteCurrentDraft(), db::EngineError);
    tem->TemG->afterDelete = saved;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"RecFin\" = :k"), {{QStringLiteral("k"), k}}), 1);
    // The header is back too: release and delete are undone as one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temglava")), 1);
}

// The lock depends on whether a closing draft is left, and each delete works it out anew whatever
// the flag held before.
TEST_F(DraftRules, DeletingADraftRecomputesTheYearLock)
{
    newDraft(ledger::kClosing5689);
    const qint64 other = newDraft(QStringLiteral("Obracun zarada"));
    // Made wrong on purpose: the closing draft exists, so the year counts as closed.
    shell::CurrentProgram().yearClosed = false;
    // The delete takes the current row, so the ordinary draft must be the current one here.
    ASSERT_EQ(tem->TemG->fieldByName(QStringLiteral("Record")).asInteger(), other);
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_TRUE(shell::CurrentProgram().yearClosed);   // set, though it was clear
    // Moves to the closing draft, the only one left; once it is gone nothing keeps the year
    // closed.
    tem->TemG->first();
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_FALSE(shell::CurrentProgram().yearClosed);
}

} // namespace

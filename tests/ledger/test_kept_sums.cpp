// The debit and credit sums every journal entry keeps of its lines: equal to
// the lines after every kind of write, whoever makes it.
#include <gtest/gtest.h>
#include <QDate>
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "ledger/JournalImport.h"
#include "ledger/LedgerTables.h"
#include "tests/ledger/DraftTest.h"

namespace {

class KeptSums : public DraftTest {
protected:
    void SetUp() override
    {
        DraftTest::SetUp();
        chart();
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
    }
    qint64 entry()
    {
        db::Query& h = *dm->FinDokum;
        h.append();
        h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 1));
        h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
        h.post();
        return h[QStringLiteral("Record")].asInteger();
    }
    void line(const char* konto, double dug, double pot)
    {
        db::Table& s = *dm->FinStavke;
        s.append();
        s[QStringLiteral("Sifra konta")] = QString::fromLatin1(konto);
        s[QStringLiteral("Dug")].setValue(dug);
        s[QStringLiteral("Potrazivanje")].setValue(pot);
        s.post();
    }
    // Entries whose kept sums differ from their lines, and the kept sums of one.
    int drifted()
    {
        return godina()
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM finglava g WHERE coalesce(g.\"SumDug4\", 0) <> (SELECT coalesce(sum(CAST(round("
                "s.\"Dug\" * 10000) AS INTEGER)), 0) FROM finstavke s WHERE s.\"RecGla\" = g.\"Record\") OR "
                "coalesce(g.\"SumPot4\", 0) <> (SELECT coalesce(sum(CAST(round(s.\"Potrazivanje\" * 10000) AS INTEGER)), 0) "
                "FROM finstavke s WHERE s.\"RecGla\" = g.\"Record\")"))
            .toInt();
    }
    QString kept(qint64 e)
    {
        return godina()
            .scalar(QStringLiteral("SELECT coalesce(\"SumDug4\", 0) || '/' || coalesce(\"SumPot4\", 0) FROM finglava "
                                   "WHERE \"Record\" = :e"),
                    {{QStringLiteral("e"), e}})
            .toString();
    }
};

} // namespace

TEST_F(KeptSums, FollowTheLinesThroughEveryWrite)
{
    const qint64 a = entry();
    line("411111", 100.25, 0);
    line("611111", 0, 100.2);
    EXPECT_EQ(kept(a), QStringLiteral("1002500.0/1002000.0"));
    // An edited line, a deleted line.
    db::Table& s = *dm->FinStavke;
    s.first();
    s.edit();
    s[QStringLiteral("Dug")].setValue(0.0001);
    s.post();
    s.last();
    s.deleteRecord();
    EXPECT_EQ(kept(a), QStringLiteral("1.0/0.0"));
    EXPECT_EQ(drifted(), 0);

    // A line moved to another entry, and a write rolled back.
    const qint64 b = entry();
    godina().exec(QStringLiteral("UPDATE finstavke SET \"RecGla\" = :b"), {{QStringLiteral("b"), b}});
    EXPECT_EQ(kept(a), QStringLiteral("0.0/0.0"));
    EXPECT_EQ(kept(b), QStringLiteral("1.0/0.0"));
    {
        db::Transaction tx(godina());
        godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                                     "VALUES (:b, '411111', 5, 0)"),
                      {{QStringLiteral("b"), b}});
        // not committed
    }
    EXPECT_EQ(kept(b), QStringLiteral("1.0/0.0"));

    // Another workstation's lines, by statement on its own connection.
    db::Database other(QStringLiteral("Godina"), godina().kind(), godina().session());
    other.setFolder(godina().folder());
    ASSERT_TRUE(other.connect());
    other.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                              "VALUES (:b, '411111', 0, 7.5), (:b, '411111', 3, 0)"),
               {{QStringLiteral("b"), b}});
    EXPECT_EQ(kept(b), QStringLiteral("30001.0/75000.0"));

    // A posted draft's lines, copied by one statement.
    newDraft(QStringLiteral("Obracun zarada"));
    draftLine(QStringLiteral("411111"), 1234.5678, 0);
    draftLine(QStringLiteral("611111"), 0, 1234.5678);
    const qint64 posted = tem->PostCurrentDraft(QDate(2024, 3, 2));
    EXPECT_EQ(kept(posted), QStringLiteral("12345678.0/12345678.0"));
    EXPECT_EQ(drifted(), 0);
}

// An import holds the triggers of its lines and keeps the sums once before it
// commits; a refused import keeps nothing, and the lines keyed after it are
// followed by the triggers again.
TEST_F(KeptSums, AnImportKeepsThemForAllItsLinesAtOnce)
{
    {
        db::Transaction tx(godina());
        EXPECT_TRUE(db::TriggersHeld(godina(), QStringLiteral("finstavke")).held());   // the file's are the declared ones
    }
    const qint64 a = entry();
    line("411111", 1, 0);
    const auto import = [](const char* second) {
        return ledger::ImportLines(ledger::ImportFormat::A, {QStringLiteral("411111~~Finansijska~0,00~2,50~Plata~~~~~~~~~~~~~"),
                                                             QString::fromLatin1(second)});
    };
    EXPECT_EQ(import("611111~~Finansijska~3,25~0,00~Prihod~~~~~~~~~~~~~"), QStringLiteral("Uneseno 2 stavki dnevnika"));
    EXPECT_EQ(kept(a), QStringLiteral("35000.0/32500.0"));
    // a debit on a revenue-only account refuses the whole file
    ask().button(1);
    EXPECT_EQ(import("611111~~Finansijska~0,00~1,00~Prihod~~~~~~~~~~~~~"), QString());
    EXPECT_EQ(kept(a), QStringLiteral("35000.0/32500.0"));
    EXPECT_FALSE(godina().triggersHeld());
    line("411111", 0.5, 0);
    EXPECT_EQ(kept(a), QStringLiteral("40000.0/32500.0"));
    EXPECT_EQ(drifted(), 0);
}

TEST_F(KeptSums, TheUnbalancedListReadsThemAndAFileWithoutThemIsBroughtUpToItsLines)
{
    const qint64 a = entry();
    line("411111", 10, 0);
    line("611111", 0, 9.995);   // differs by half a para: not unbalanced
    const qint64 b = entry();
    line("411111", 10, 0);
    line("611111", 0, 9.99);    // a para short
    const auto unbalanced = [this] {
        return godina().scalar(QStringLiteral("SELECT group_concat(\"Record\") FROM finglava fg "
                                              "WHERE cast(coalesce(fg.\"SumDug4\", 0) - coalesce(fg.\"SumPot4\", 0) as integer) "
                                              "/ 100 <> 0")).toString();
    };
    EXPECT_EQ(unbalanced(), QString::number(b));
    (void)a;
    // A year file made before the sums: no triggers, no sums. Opening it fills them.
    for (const char* t : {"finstavke$sums_ins", "finstavke$sums_del", "finstavke$sums_upd"})
        godina().exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(t)));
    godina().exec(QStringLiteral("UPDATE finglava SET \"SumDug4\" = NULL, \"SumPot4\" = NULL"));
    godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                                 "VALUES (:a, '411111', 1, 0)"),
                  {{QStringLiteral("a"), a}});
    EXPECT_GT(drifted(), 0);
    godina().applySchema();
    EXPECT_EQ(drifted(), 0);
    EXPECT_EQ(unbalanced(), QStringLiteral("%1,%2").arg(a).arg(b));
}

// The check the debug build makes after every write of an entry: it tells an
// entry whose kept sums drifted from its lines, and the next write of that
// entry through the journal ends the debug build naming it.
TEST_F(KeptSums, AnEntryWhoseKeptSumsDriftedIsTold)
{
    const qint64 a = entry();
    line("411111", 10, 0);
    const qint64 b = entry();
    line("611111", 0, 10);
    EXPECT_TRUE(ledger::EntryTotalsMatchLines(godina(), a));
    EXPECT_TRUE(ledger::EntryTotalsMatchLines(godina()));
    godina().exec(QStringLiteral("UPDATE finglava SET \"SumPot4\" = 1 WHERE \"Record\" = :b"), {{QStringLiteral("b"), b}});
    EXPECT_TRUE(ledger::EntryTotalsMatchLines(godina(), a));
    EXPECT_FALSE(ledger::EntryTotalsMatchLines(godina(), b));
    EXPECT_FALSE(ledger::EntryTotalsMatchLines(godina()));
    EXPECT_EQ(drifted(), 1);
#ifndef NDEBUG
    EXPECT_DEATH(line("611111", 0, 1), "Invariant broken: an entry's kept totals equal its lines");
#endif
}

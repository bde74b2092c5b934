// Changing the chart during the year and re-posting lines to new accounts.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include "ledger/windows/ChartTools.h"
#include "platform/core/Paths.h"
#include "platform/ui/PrenosAnim.h"
#include "tests/ledger/LedgerTest.h"

namespace {

// Puts lines straight into finstavke and reads an account column back as one text. "Sifra konta"
// is the account a line stands on now and "Konto_Stari" the one it had before the chart changed;
// the tests follow how the chart change fills the second and how re-posting uses it to find lines.
class ChartTools : public LedgerTest {
protected:
    // The debit of 1 and the entry number 1 are fillers; no header is made, as the tests look at
    // the account columns only.
    void lineOn(const QString& konto, const QString& stari)
    {
        godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Konto_Stari\", \"Dug\", "
                                     "\"Potrazivanje\") VALUES (1, :k, :s, 1, 0)"),
                      {{QStringLiteral("k"), konto}, {QStringLiteral("s"), stari}});
    }
    // The inner SELECT fixes the order by "Record", so the text lists the lines as they were
    // added. group_concat skips NULLs, and a column of nothing but NULLs comes back as an empty
    // text.
    QString accounts(const char* column)
    {
        return godina()
            .scalar(QStringLiteral("SELECT group_concat(\"%1\", ',') FROM (SELECT \"%1\" FROM finstavke ORDER BY \"Record\")")
                        .arg(QString::fromLatin1(column)))
            .toString();
    }
};

} // namespace

TEST_F(ChartTools, RepostingMovesTheLinesOfTheOldAccount)
{
    lineOn(QStringLiteral("411111"), QStringLiteral("411111"));
    // This line tells the two columns apart: it stands on 999999 now but came from 411111, so a
    // search by the current account would miss it.
    lineOn(QStringLiteral("999999"), QStringLiteral("411111"));   // moved before
    lineOn(QStringLiteral("412111"), QStringLiteral("412111"));
    struct Case { const char* oldA; const char* newA; const char* message; };
    // Each case has one defect: a four-digit account where an analytic one is required, or a
    // character that is not a digit. The other account of the pair is valid, so the message can
    // only come from the bad one.
    const Case refused[] = {
        {"4111", "411211", "Stari konto mora biti analitički."},
        {"41111x", "411211", "Nije dobar format starog konta."},
        {"411111", "4112", "Novi konto mora biti analitički."},
        {"411111", "4112 11", "Nije dobar format novog konta."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.oldA);
        // The messages hold letters outside Latin-1, hence fromUtf8 on both sides.
        EXPECT_EQ(ledger::RepostAccount(QString::fromUtf8(c.oldA), QString::fromUtf8(c.newA)), QString::fromUtf8(c.message));
        // A refusal must come before any write, so the lines are compared after every case.
        EXPECT_EQ(accounts("Sifra konta"), QStringLiteral("411111,999999,412111"));
    }
    EXPECT_EQ(ledger::RepostAccount(QStringLiteral("411111"), QStringLiteral("411211")),
              QString::fromUtf8("Ažuriranje uspešno obavljeno"));
    // Both lines that came from 411111 move, the one on 999999 included; 412111 is left alone.
    EXPECT_EQ(accounts("Sifra konta"), QStringLiteral("411211,411211,412111"));
    // The old account stays as it was, so the same lines can be found and re-posted again later.
    EXPECT_EQ(accounts("Konto_Stari"), QStringLiteral("411111,411111,412111"));
    // No line has the old account: the same message.
    EXPECT_EQ(ledger::RepostAccount(QStringLiteral("777777"), QStringLiteral("411211")),
              QString::fromUtf8("Ažuriranje uspešno obavljeno"));
}

TEST_F(ChartTools, TheChartChangeCopiesTheChosenChartAndKeepsTheOldAccounts)
{
    // The year's chart has class 4 and the template class 7, so the accounts found afterwards tell
    // which chart is in place.
    addAccount(QStringLiteral("4"), QStringLiteral("Stara klasa"), QStringLiteral("sinteticki"));
    lineOn(QStringLiteral("411111"), {});
    // A template: its first line names it; its folder holds the chart.
    const QString dir = core::joinPath(root(), QStringLiteral("PraznaFirma"), QStringLiteral("Konta"));
    // The template is a pair with one base name: the text file budzet.kon and the folder budzet
    // beside it, which holds the database.
    QDir().mkpath(core::joinPath(dir, QStringLiteral("budzet")));
    QFile kon(core::joinPath(dir, QStringLiteral("budzet.kon")));
    ASSERT_TRUE(kon.open(QIODevice::WriteOnly));
    kon.write("Budzetski kontni plan\r\n");
    kon.close();
    {
        // The inner block ends this connection before the chart change reads the same folder.
        db::Database t(QStringLiteral("Sablon"), db::DatabaseKind::Godina);
        t.setFolder(core::joinPath(dir, QStringLiteral("budzet")));
        // Create mode has to build the tables as well, since the next statement already writes
        // into Konta.
        ASSERT_TRUE(t.connect(db::OpenMode::Create));
        t.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES ('7', 'Nova klasa', 'sinteticki')"));
    }
    // The empty choice copies nothing but keeps every line's account.
    ask().button(6).pick(0);
    // The answers are queued beforehand: button 6 agrees to the question and pick(0) takes the
    // empty first entry of the list.
    ledger::ChangeChartDuringYear();
    EXPECT_EQ(accounts("Konto_Stari"), QStringLiteral("411111"));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Naziv\" FROM Konta")).toString(), QStringLiteral("Stara klasa"));
    // The bars separate the choices: an empty one first, then the template's name, which makes
    // pick(1) the template.
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Kontni plan:||Budzetski kontni plan"));

    ask().button(6).pick(1);
    ledger::ChangeChartDuringYear();
    // The chart is replaced, not merged: class 4 is gone and only the template's 7 is left.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT group_concat(\"Konto\") FROM Konta")).toString(), QStringLiteral("7"));
    // The open Konta table must show the new chart too, without the test refreshing it.
    EXPECT_EQ(dm->Konta->recordCount(), 1);
    // No to the question: nothing happens.
    godina().exec(QStringLiteral("UPDATE finstavke SET \"Konto_Stari\" = NULL"));
    // Button 7 declines, and nothing is queued for the list because it must not come up.
    ask().button(7);
    ledger::ChangeChartDuringYear();
    // Had the change run, this would read 411111; an empty text means the column is still NULL.
    EXPECT_EQ(accounts("Konto_Stari"), QString());
}

// Over a large year the lines are updated in parts, in one transaction, under
// the progress window of the run.
TEST_F(ChartTools, ALargeYearIsUpdatedInPartsUnderTheProgressWindow)
{
    // Every third line gets 411111, which makes 45000 / 3 = 15000 lines to re-post later.
    // "Konto_Stari" starts as NULL in all of them, so the chart change has to write every line.
    godina().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45000) "
                                 "INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Konto_Stari\", \"Dug\", \"Potrazivanje\") "
                                 "SELECT 1, CASE WHEN i % 3 = 0 THEN '411111' ELSE '412111' END, NULL, i, 0 FROM n"));
    // Both runs report through this one window, so a single connection records them one after the
    // other.
    TPrenosAnim* w = ui::PrenosAnim();
    QStringList seen;
    // Notes title, step and maximum at each change of the bar. Values of 0 are skipped, as they
    // are resets and not finished parts.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
        if (v > 0)
            seen << QStringLiteral("%1 %2/%3").arg(w->windowTitle()).arg(v).arg(w->ProgressBar1->maximum());
    });
    ask().button(6).pick(0);
    ledger::ChangeChartDuringYear();
    // IS NOT also compares NULL, so a line that was left out counts as different; with <> it would
    // drop out of the count unseen.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"Konto_Stari\" IS NOT \"Sifra konta\"")).toInt(), 0);
    EXPECT_EQ(ledger::RepostAccount(QStringLiteral("411111"), QStringLiteral("411211")),
              QString::fromUtf8("Ažuriranje uspešno obavljeno"));
    // The window outlives this test while the lambda refers to the local list, so the connection
    // is cut here.
    QObject::disconnect(w->ProgressBar1, nullptr, w, nullptr);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"Sifra konta\" = '411211'")).toInt(), 15000);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"Sifra konta\" = '411111'")).toInt(), 0);
    // Three parts for each run, in order. The re-posting also takes three, although it changes
    // only a third of the lines.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Promena kontnog plana u toku ... 1/3"),
                                 QStringLiteral("Promena kontnog plana u toku ... 2/3"),
                                 QStringLiteral("Promena kontnog plana u toku ... 3/3"),
                                 QStringLiteral("Preknjizavanje konta u toku ... 1/3"),
                                 QStringLiteral("Preknjizavanje konta u toku ... 2/3"),
                                 QStringLiteral("Preknjizavanje konta u toku ... 3/3")}));
    EXPECT_FALSE(w->isVisible());
}

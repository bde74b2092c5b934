// A workstation killed while it deletes a journal entry of many lines: the
// test binary runs again as that workstation (over the same data root), the
// test kills it with SIGKILL and opens the year again; the entry is whole with
// every line and its draft still linked, or gone with every line and the link.
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include "ledger/FinDM.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/shell/ShellDataTest.h"

namespace {

constexpr int kLines = 30000;
const char* const kBaseVar = "RULENDO_KILLED_DELETE_BASE";
const char* const kEntryVar = "RULENDO_KILLED_DELETE_ENTRY";
const char* const kModeVar = "RULENDO_KILLED_DELETE_MODE";   // "hook": waits inside the delete; "run": runs through

// The other workstation: opens the data root the test made, deletes the entry
// and never returns to the tests.
int deleteAsAnotherWorkstation(const QString& base, qint64 entry, bool waitInside)
{
    ui::testing::ensureApplication();
    core::setProgramFolder(QDir(base).filePath(QStringLiteral("prog")));
    ledger::LedgerSubsystem ledger;
    ledger.declareTables();
    TPodaciF p;
    TdmDorvDataModule dorv(p);
    TOSF osf(p);
    if (!p.OpenRootTables())
        return 3;
    std::vector<std::unique_ptr<QObject>> modules = shell::CreateDataModules(p, {&ledger});
    if (!p.ActivatePermanentData() || !p.ActivateFirmYear(1, 2024, QString()))
        return 3;
    // A small page cache: the delete writes changed pages into the file
    // before it commits, as a large one does on any machine.
    p.Godina->exec(QStringLiteral("PRAGMA cache_size=-256"));
    ledger::TFinDM* dm = ledger::FinDM();
    db::Query& h = *dm->FinDokum;
    if (!dm->OpenJournal() || !h.locate(QStringLiteral("Record"), entry))
        return 4;
    if (waitInside) {
        // The lines are gone and the draft unlinked, the header not yet, nothing committed.
        db::Dataset::Event saved = h.beforeDelete;
        h.beforeDelete = [saved](db::Dataset& ds) {
            saved(ds);
            std::fputs("\nKILLED-DELETE-INSIDE\n", stdout);
            std::fflush(stdout);
            for (int i = 0; i < 1200; ++i)
                usleep(100 * 1000);
            _exit(5);   // nobody came
        };
    }
    std::fputs("\nKILLED-DELETE-START\n", stdout);
    std::fflush(stdout);
    return dm->DeleteCurrentEntry() ? 0 : 6;
}

// The child runs before any test when its variables are set.
class AnotherWorkstation : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString base = qEnvironmentVariable(kBaseVar);
        if (base.isEmpty())
            return;
        int rc = 2;
        try {
            rc = deleteAsAnotherWorkstation(base, qEnvironmentVariable(kEntryVar).toLongLong(),
                                            qEnvironmentVariable(kModeVar) == QLatin1String("hook"));
        } catch (...) {
        }
        std::fflush(stdout);
        _exit(rc);
    }
};
::testing::Environment* const g_child = ::testing::AddGlobalTestEnvironment(new AnotherWorkstation);

class KilledDelete : public ShellDataTest {
protected:
    void SetUp() override
    {
        m_ledger.declareTables();
        ShellDataTest::SetUp();
        open();
        db::Database& g = *podaci().Godina;
        m_journal = g.folder() + QStringLiteral("/") + db::Database::fileName() + QStringLiteral("-journal");
        // The entry of many lines, a small one beside it and the draft posted into the first.
        g.exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                              "VALUES (1, '2024-03-01', 1, 1, '001'), (2, '2024-03-02', 2, 2, '001')"));
        g.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :n) "
                              "INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\", \"Opis\") "
                              "SELECT 1, '4111' || (i % 100), i, 0, 1, printf('Stavka %06d ', i) || hex(randomblob(40)) FROM n"),
               {{QStringLiteral("n"), kLines}});
        g.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\") "
                              "VALUES (2, '411111', 5, 0, 1), (2, '012111', 0, 5, 1)"));
        g.exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"RecFin\") VALUES (1, 1), (2, 2)"));
    }
    void TearDown() override
    {
        close();
        ShellDataTest::TearDown();
    }
    void open()
    {
        m_modules = shell::CreateDataModules(podaci(), {&m_ledger});
        activated();
        ledger::FinDM()->OpenJournal();
    }
    // This workstation lets the databases go (another may hold them exclusively).
    void close()
    {
        m_modules.clear();
        dropModules();
    }
    // Lets the databases go, runs the other workstation until it prints
    // `marker`, waits `delayMs` and kills it; false when it ended before. The
    // caller opens the year again.
    bool killOther(const char* mode, const char* marker, int delayMs, QString* output)
    {
        close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kBaseVar), base());
        env.insert(QString::fromLatin1(kEntryVar), QStringLiteral("1"));
        env.insert(QString::fromLatin1(kModeVar), QString::fromLatin1(mode));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // One test to run, so the environment with the child starts.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledDelete.*")});
        EXPECT_TRUE(child.waitForStarted(60000));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains(marker) && child.state() == QProcess::Running && t.elapsed() < 180000) {
            child.waitForReadyRead(200);
            out += child.readAll();
        }
        if (delayMs > 0)
            usleep(delayMs * 1000);
        // The child may have ended during the wait without QProcess noticing yet: what
        // counts is how it ended, not the state seen before the signal.
        if (child.state() == QProcess::Running)
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(60000);
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        out += child.readAll();
        *output = QString::fromLocal8Bit(out);
        if (!killed) {
            EXPECT_EQ(child.exitCode(), 0) << output->toStdString();
        }
        EXPECT_TRUE(out.contains(marker)) << output->toStdString();
        return killed;
    }
    qint64 count(const QString& sql)
    {
        return podaci().Godina->scalar(sql).toLongLong();
    }
    // The entry as the year holds it now: whole (true) or wholly gone (false).
    bool entryIsWholeOrGone()
    {
        EXPECT_EQ(podaci().Godina->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const qint64 headers = count(QStringLiteral("SELECT COUNT(*) FROM finglava WHERE \"Record\" = 1"));
        const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = 1"));
        const QVariant link = podaci().Godina->scalar(QStringLiteral("SELECT \"RecFin\" FROM temglava WHERE \"Broj\" = 1"));
        // The other entry and its draft are untouched either way.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = 2")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT \"RecFin\" FROM temglava WHERE \"Broj\" = 2")), 2);
        if (headers == 1) {
            EXPECT_EQ(lines, kLines);
            EXPECT_EQ(link.toLongLong(), 1);
            EXPECT_EQ(count(QStringLiteral("SELECT money_sum(\"Dug\") FROM finstavke WHERE \"RecGla\" = 1")),
                      qint64(kLines) * (kLines + 1) / 2);
            return true;
        }
        EXPECT_EQ(headers, 0);
        EXPECT_EQ(lines, 0);
        EXPECT_TRUE(link.isNull());
        return false;
    }
    QString m_journal;

private:
    ledger::LedgerSubsystem m_ledger;
    std::vector<std::unique_ptr<QObject>> m_modules;
};

} // namespace

TEST_F(KilledDelete, KilledAfterTheLinesWentTheEntryIsWhole)
{
    QString out;
    ASSERT_TRUE(killOther("hook", "KILLED-DELETE-INSIDE", 0, &out)) << out.toStdString();
    // It died with its changes written but not committed: the next one to
    // open the year rolls them back.
    EXPECT_TRUE(QFileInfo::exists(m_journal)) << "the killed delete left its rollback journal";
    open();
    EXPECT_TRUE(entryIsWholeOrGone());
    EXPECT_FALSE(QFileInfo::exists(m_journal));
    // And the entry can be deleted here after all.
    ASSERT_TRUE(ledger::FinDM()->FinDokum->locate(QStringLiteral("Record"), 1));
    EXPECT_TRUE(ledger::FinDM()->DeleteCurrentEntry());
    EXPECT_FALSE(entryIsWholeOrGone());
}

TEST_F(KilledDelete, KilledAtAnyMomentTheEntryIsWholeOrGone)
{
    // Killed soon after it starts, later, and not at all.
    for (int delay : {1, 40, 200}) {
        SCOPED_TRACE(delay);
        QString out;
        const bool killed = killOther("run", "KILLED-DELETE-START", delay, &out);
        open();
        const bool whole = entryIsWholeOrGone();
        if (!killed) {
            EXPECT_FALSE(whole) << "a delete that ran through took the entry";
        }
        if (!whole)
            break;
    }
}

// Several workstations on one folder, played by forked processes.
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QThread>
#include "DbFixture.h"

using namespace db;

namespace {

// The unique index on Broj makes a repeated number fail on insert, so in a worker process it would
// also show as an exit code other than 0.
TableDef brojeviDef()
{
    return TableDef::named(QStringLiteral("Brojevi")).autoInc().integer(QStringLiteral("Broj"))
        .integer(QStringLiteral("Proces")).index(QStringLiteral("BR"), {QStringLiteral("Broj")}, true);
}

// Runs f in a child process; returns its pid. The child never returns to the test.
template <class F>
pid_t spawn(F f)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Exit codes: 0 for success, 2 for an exception, and 3 where a worker's pipe call fails.
        int rc = 1;
        try {
            rc = f();
        } catch (...) {
            rc = 2;
        }
        // _exit skips static destructors and exit handlers, and does not flush output buffers
        // copied from the parent. The child's copy of the fixture is not destroyed either, which
        // would remove the shared temporary folder.
        _exit(rc);
    }
    return pid;
}

// Gives -1 for a child ended by a signal; exit codes run from 0 to 255, so the two cannot be
// confused.
int waitExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the file, since openDb uses the default mode, which refuses a missing one. The
        // connection closes at the end of SetUp, before a test forks.
        Database d(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
        d.setFolder(dir.path());
        ASSERT_TRUE(d.connect(db::OpenMode::Create));
        d.ensureTable(brojeviDef());
    }
    // The children call this after the fork, so each works on a connection of its own and not on
    // one inherited from the parent.
    std::unique_ptr<Database> openDb()
    {
        auto d = std::make_unique<Database>(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
        d->setFolder(dir.path());
        d->open();
        d->ensureTable(brojeviDef());
        return d;
    }
    QTemporaryDir dir;
    Session session{QStringLiteral("Radna")};
};

} // namespace

TEST_F(ProcessTest, TwoProcessesTakingNextNumbersGetNoDuplicates)
{
    constexpr int perProcess = 150;
    // The pipe is the starting signal: both workers block in read until the parent writes two
    // bytes, and each takes one.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    auto worker = [&](int id) {
        return spawn([&, id] {
            // With its copy of the write end closed, a worker's read can return 0 and end it if
            // the parent goes away without writing.
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1) return 3;   // start together
            auto d = openDb();
            Table t(d.get(), QStringLiteral("Brojevi"));
            // The hook gives each appended row its number; the loop below sets just Proces.
            t.afterInsert = [](Dataset& ds) { ds[QStringLiteral("Broj")].assignNextKey(); };
            t.open();
            for (int i = 0; i < perProcess; ++i) {
                t.append();
                t[QStringLiteral("Proces")] = id;
                t.post();
            }
            return 0;
        });
    };
    const pid_t a = worker(1), b = worker(2);
    close(go[0]);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    close(go[1]);
    EXPECT_EQ(waitExit(a), 0);
    EXPECT_EQ(waitExit(b), 0);
    auto d = openDb();
    std::set<qint64> seen;
    for (const Row& r : d->select(QStringLiteral("SELECT Broj FROM Brojevi")))
        seen.insert(r.value(0).toLongLong());
    // A set drops repeats, so a lost row and a duplicate would both make it smaller than 300. With
    // 1 as the lowest and 300 as the highest there are no gaps either.
    EXPECT_EQ(seen.size(), size_t(2 * perProcess));   // nothing lost, no duplicates
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 2 * perProcess);
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT count(DISTINCT Proces) FROM Brojevi")).toInt(), 2);
}

// The child commits 10 rows, then adds 4990 in a transaction it leaves open until it is killed.
TEST_F(ProcessTest, AProcessKilledInsideATransactionLeavesNothingHalfWritten)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = spawn([&] {
        close(ready[0]);
        auto d = openDb();
        inTransaction(*d, [&] {
            for (int i = 1; i <= 10; ++i)
                d->exec(QStringLiteral("INSERT INTO Brojevi (Broj) VALUES (:b)"), {{QStringLiteral("b"), i}});
        });
        d->beginTransaction();
        for (int i = 11; i <= 5000; ++i)
            d->exec(QStringLiteral("INSERT INTO Brojevi (Broj) VALUES (:b)"), {{QStringLiteral("b"), i}});
        // Written after the last insert, so the kill arrives while the transaction is open.
        if (write(ready[1], "r", 1) != 1) return 3;
        for (;;)
            pause();
    });
    // Once the parent's write end is closed, the read below returns 0 instead of hanging if the
    // child dies early.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // SIGKILL cannot be caught, so no destructor in the child rolls back; that falls to the next
    // connection that reads the file.
    kill(child, SIGKILL);
    EXPECT_EQ(waitExit(child), -1);
    auto d = openDb();
    EXPECT_EQ(d->scalar(QStringLiteral("SELECT count(*) FROM Brojevi")).toInt(), 10);
    EXPECT_EQ(d->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(ProcessTest, CommittedRowsOfAnotherProcessAppearOnRefreshAndShortLocksAreWaitedFor)
{
    auto d = openDb();
    Table t(d.get(), QStringLiteral("Brojevi"));
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = spawn([&] {
        close(ready[0]);
        auto cd = openDb();
        // Five inserts hold the write lock until commit; the byte goes out while it is held.
        Transaction tx(*cd);
        for (int i = 1; i <= 5; ++i)
            cd->exec(QStringLiteral("INSERT INTO Brojevi (Broj) VALUES (:b)"), {{QStringLiteral("b"), i}});
        if (write(ready[1], "r", 1) != 1) return 3;
        QThread::msleep(400);   // holds the write lock for a while
        tx.commit();
        return 0;
    });
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    QElapsedTimer timer;
    timer.start();
    t.append();
    // Lies outside the child's 1 to 5, which the unique index would refuse a second time.
    t[QStringLiteral("Broj")] = 100;
    t.post();   // waits for the other process instead of failing
    // The lock is held for 400 ms, but the timer starts a little after the child's signal, so the
    // bound is kept lower.
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_EQ(waitExit(child), 0);
    t.refresh();
    // The child's five rows and the one posted here.
    EXPECT_EQ(t.recordCount(), 6);
}

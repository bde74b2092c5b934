// Backups against what goes wrong around them: a database a crashed
// workstation left half-written, the read lock of a database given back on
// every way out (a stop, an archive that cannot be written), threads that end
// with the run, a damaged chunk deep in a restore, and a packing killed half-way.
#include <gtest/gtest.h>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "codelists/BackupFile.h"
#include "tests/codelists/BackupTestFiles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

using namespace codelists;
using namespace backup_test;

namespace {

int threadsOfProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// True when another workstation can write the folder's database at once.
bool writableAtOnce(const QString& folder)
{
    db::Database::setBusyTimeoutMsForTests(1);
    db::Session session(QStringLiteral("Radna"));
    db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    g.setFolder(folder);
    bool ok = g.connect();
    try {
        if (ok)
            g.exec(QStringLiteral("UPDATE stavke SET t = t WHERE x = 0"));
    } catch (const db::Error&) {
        ok = false;
    }
    g.disconnect();
    db::Database::setBusyTimeoutMsForTests(0);
    return ok;
}

class BackupReviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        data = tmp.filePath(QStringLiteral("Data"));
        QDir().mkpath(data);
        arc.BackupTitle = QStringLiteral("Rulendo 3 - BackUpFile");
        arc.Compression = CompressionLevel::clFastest;
        arc.RestoreFullPath = true;
        arc.OnError = [this](int code, const QString& text) { errors << qMakePair(code, text); };
    }
    QString path(const QString& name) const { return tmp.filePath(name); }
    QString restoredOf(const QString& into, const QString& original) const
    {
        return into + LowerAZ(QFileInfo(original).absoluteFilePath());
    }

    QTemporaryDir tmp;
    QString data;
    TBackupFile arc;
    QList<QPair<int, QString>> errors;
};

} // namespace

TEST_F(BackupReviewTest, ADatabaseACrashedWorkstationLeftHalfWrittenIsArchivedAsLastCommitted)
{
    const QString year = data + "/Firma1/godina2024";
    makeDatabase(year, 3000, 1000);
    // The other workstation dies in the middle of a large write: its journal
    // stays beside the file, which already holds some of the new pages.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        db::Session session(QStringLiteral("Radna"));
        db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        g.setFolder(year);
        if (!g.connect())
            _exit(2);
        g.exec(QStringLiteral("PRAGMA cache_size = 20"));
        g.beginTransaction();
        g.exec(QStringLiteral("UPDATE stavke SET t = 'izgubljeno'"));
        _exit(0);   // no commit, no rollback
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo(year + "/rulendo.sqlite-journal").size() > 0);

    for (bool volumes : {false, true}) {
        SCOPED_TRACE(volumes);
        arc.MaxSize = volumes ? (8 << 20) : 0;
        const QString a = path(volumes ? "v.rlk" : "a.rlk");
        errors.clear();
        ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, a)) << (errors.isEmpty() ? "" : errors[0].second.toStdString());
        const QString into = path(volumes ? "Rv" : "Ra");
        ASSERT_TRUE(arc.Restore(a, into));
        db::Session session(QStringLiteral("Radna"));
        db::Database r(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        r.setFolder(restoredOf(into, year));
        ASSERT_TRUE(r.connect());
        EXPECT_EQ(r.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        EXPECT_EQ(r.scalar(QStringLiteral("SELECT count(*) FROM stavke WHERE t = 'izgubljeno'")).toInt(), 0);
        EXPECT_EQ(r.scalar(QStringLiteral("SELECT count(*) FROM stavke")).toInt(), 3000);
        r.disconnect();
    }
}

TEST_F(BackupReviewTest, TheReadLockAndTheThreadsAreGivenBackWhenThePackingStopsOrFails)
{
    const QString year = data + "/Firma1/godina2024";
    makeDatabase(year, 6000, 1000);   // about 6 MB: the archiver holds it over many chunks
    writeFile(data + "/posle.bin", randomBytes(1 << 20, 3));
    const int before = threadsOfProcess();
    arc.Threads = 2;

    // Stopped while the database's pages go into the archive.
    arc.OnProgress = [&](const QString& file, int, bool& cont) {
        if (file.endsWith("rulendo.sqlite"))
            cont = false;
    };
    errors.clear();
    EXPECT_FALSE(arc.Backup({data + "/*.* /s"}, path("stop.rlk")));
    EXPECT_FALSE(QFileInfo::exists(path("stop.rlk")));
    EXPECT_TRUE(writableAtOnce(year));
    EXPECT_EQ(threadsOfProcess(), before);
    arc.OnProgress = nullptr;

    // The archive's disk fills up half-way (a process of its own whose files
    // may not grow past 1 MB).
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &lim);
        TBackupFile b;
        b.Threads = 2;
        b.Compression = CompressionLevel::clNone;
        int code = 0;
        b.OnError = [&](int c, const QString&) { code = c; };
        const bool ok = b.Backup({data + "/*.* /s"}, path("pun.rlk"));
        _exit(ok ? 10 : code == beCannotWriteArchive && !QFileInfo::exists(path("pun.rlk")) && writableAtOnce(year)
                            && threadsOfProcess() == 1 ? 0 : 11);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Restores of archives damaged deep in a file larger than a read batch:
    // a packed chunk that does not inflate, a stored chunk's length that lies.
    QByteArray text;
    for (int i = 0; text.size() < (6 << 20); ++i)
        text += "Konto " + QByteArray::number(i % 977) + " Dug 1.234,56 Potrazuje 0,00\r\n";
    writeFile(data + "/tekst.txt", text);
    ASSERT_TRUE(arc.Backup({data + "/posle.bin"}, path("stored.rlk")));
    ASSERT_TRUE(arc.Backup({data + "/tekst.txt"}, path("packed.rlk")));
    int restored = 0;
    arc.OnFileRestored = [&](QString&, QFile&) { ++restored; };
    EXPECT_TRUE(arc.Restore(path("packed.rlk"), path("R")));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(readFile(restoredOf(path("R"), data + "/tekst.txt")), text);
    QByteArray packed = readFile(path("packed.rlk"));
    packed[int(packed.size() * 7 / 10)] = char(packed[int(packed.size() * 7 / 10)] ^ 0x55);
    writeFile(path("inflate.rlk"), packed);
    QByteArray lying = readFile(path("stored.rlk"));
    const int at = int(lying.size()) - 4 - 4 - (16384 + 4) * 3;   // a stored chunk's length, three from the end
    ASSERT_EQ(lying.mid(at, 4), QByteArray::fromHex("00c0ffff"));
    lying[at + 1] = char(0x7f);
    writeFile(path("length.rlk"), lying);
    for (const char* name : {"inflate.rlk", "length.rlk"}) {
        SCOPED_TRACE(name);
        errors.clear();
        restored = 0;
        const QString target = path(QStringLiteral("X") + name);
        EXPECT_FALSE(arc.Restore(path(name), target));
        EXPECT_EQ(restored, 0);
        EXPECT_TRUE(snapshot(target).isEmpty());
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(threadsOfProcess(), before);
    }
    EXPECT_EQ(threadsOfProcess(), before);
}

TEST_F(BackupReviewTest, APackingKilledHalfWayLeavesNoBackupAndNoLock)
{
    const QString year = data + "/Firma1/godina2024";
    makeDatabase(year, 4000, 1000);
    for (int i = 0; i < 6; ++i)
        writeFile(data + QStringLiteral("/slike/s%1.bin").arg(i), randomBytes(2 << 20, unsigned(i)));
    const QString a = path("rl3bu010124_1.rlk");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TBackupFile b;
        b.Threads = 1;
        b.Compression = CompressionLevel::clMax;
        b.OnProgress = [](const QString&, int, bool&) { usleep(2000); };
        b.Backup({data + "/*.* /s"}, a);
        _exit(0);
    }
    // (the archive is looked for under any name it may be written as)
    auto written = [&] {
        qint64 n = 0;
        for (const QFileInfo& fi : QDir(tmp.path()).entryInfoList({QStringLiteral("*.rlk*")}, QDir::Files | QDir::Hidden))
            n = std::max(n, fi.size());
        return n;
    };
    for (int i = 0; i < 4000 && written() < (3 << 20); ++i)
        usleep(2000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(writableAtOnce(year));
    // What it left is no backup: no *.rlk (the list and the reminder count
    // those), and what there is restores nothing.
    const QStringList archives = QDir(tmp.path()).entryList({QStringLiteral("*.rlk")}, QDir::Files);
    EXPECT_TRUE(archives.isEmpty()) << archives.join(", ").toStdString();
    const QStringList left = QDir(tmp.path()).entryList({QStringLiteral("*.rlk*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    errors.clear();
    EXPECT_FALSE(arc.Restore(path(left[0]), path("R")));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(snapshot(path("R")).isEmpty());
    // The next backup of that name is whole, the part file left over taken in neither.
    ASSERT_TRUE(arc.Backup({tmp.path() + "/*.* /s"}, a));
    EXPECT_FALSE(QFileInfo::exists(path(left[0])));
    ASSERT_TRUE(arc.Restore(a, path("R2")));
    EXPECT_EQ(readFile(restoredOf(path("R2"), data + "/slike/s5.bin")), readFile(data + "/slike/s5.bin"));
}

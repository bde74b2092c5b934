// Backups against what goes wrong around them: a database a crashed
// workstation left half-written, the read lock of a database given back on
// every way out (a stop, an archive that cannot be written), threads that end
// with the run, a damaged chunk deep in a restore, a packing killed half-way
// (in one file or in volumes) and the copy folders a killed backup leaves.
#include <gtest/gtest.h>
#include <csignal>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Sets the modification time of a path and of what it holds (one level) to
// secs ago, without following a link.
void age(const QString& path, int secs)
{
    struct timespec t[2];
    t[0].tv_sec = t[1].tv_sec = time(nullptr) - secs;
    t[0].tv_nsec = t[1].tv_nsec = 0;
    for (const QString& e : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        ::utimensat(AT_FDCWD, QFile::encodeName(path + "/" + e).constData(), t, AT_SYMLINK_NOFOLLOW);
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW);
}

QStringList snapshotsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".rlk-snapshot-*")},
                                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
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

TEST_F(BackupReviewTest, AVolumeBackupKilledHalfWayLeavesNoBackup)
{
    for (int i = 0; i < 4; ++i)
        writeFile(data + QStringLiteral("/slike/s%1.bin").arg(i), randomBytes(1 << 20, unsigned(i)));
    const QString a = path("rl3bu010124_1.rlk");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TBackupFile b;
        b.Threads = 1;
        b.MaxSize = 1 << 20;
        b.OnNeedDisk = [](int, bool&) {};
        b.OnProgress = [](const QString&, int, bool&) { usleep(2000); };
        b.Backup({data + "/*.* /s"}, a);
        _exit(0);
    }
    for (int i = 0; i < 4000 && QFileInfo(path("rl3bu010124_1.003")).size() < (256 << 10); ++i)
        usleep(2000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFileInfo::exists(path("rl3bu010124_1.002")));
    // Its volumes are no backup: no *.rlk for the list or the reminder.
    const QStringList archives = QDir(tmp.path()).entryList({QStringLiteral("*.rlk")}, QDir::Files);
    EXPECT_TRUE(archives.isEmpty()) << archives.join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(a + "-part"));
    // The next backup of that name writes over them and is whole.
    arc.MaxSize = 1 << 20;
    arc.OnNeedDisk = [](int, bool&) {};
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, a));
    EXPECT_FALSE(QFileInfo::exists(a + "-part"));
    ASSERT_TRUE(arc.Restore(a, path("R")));
    for (int i = 0; i < 4; ++i) {
        const QString f = data + QStringLiteral("/slike/s%1.bin").arg(i);
        EXPECT_EQ(readFile(restoredOf(path("R"), f)), readFile(f)) << i;
    }
}

TEST_F(BackupReviewTest, TheCopyFoldersAKilledBackupLeftAreRemovedByTheNextOneAndNoOtherFolder)
{
    makeDatabase(data + "/Firma1/godina2024", 2000, 300);
    writeFile(data + "/slike/s.bin", randomBytes(4 << 20, 3));
    // A backup on another workstation holds its copies (a file list makes them first).
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TBackupFile b;
        b.Threads = 1;
        b.SaveFileID = true;
        b.OnProgress = [](const QString&, int, bool&) { usleep(20000); };
        b.Backup({data + "/*.* /s"}, path("drugi.rlk"));
        _exit(0);
    }
    for (int i = 0; i < 4000 && !QFileInfo::exists(path("drugi.rlk-part")); ++i)
        usleep(2000);
    ASSERT_TRUE(QFileInfo::exists(path("drugi.rlk-part")));
    const QStringList held = snapshotsIn(tmp.path());
    ASSERT_EQ(held.size(), 1);
    const QString copy = path(held.first());
    ASSERT_TRUE(QFileInfo::exists(copy + "/rulendo.sqlite"));
    age(copy, 7200);
    // Lookalikes that are not a stale copy folder of this program, all old.
    const QString outside = path("Outside");
    writeFile(outside + "/.rlk-staging", {});
    writeFile(outside + "/keep.txt", "keep");
    ASSERT_TRUE(QFile::link(outside, path(".rlk-snapshot-Link00")));
    writeFile(path(".rlk-snapshot-Fresh0/.rlk-staging"), {});               // a copy of a moment ago
    writeFile(path(".rlk-snapshot-NoMark/rulendo.sqlite"), "x");            // not the program's
    writeFile(path(".rlk-snapshot-toolong/.rlk-staging"), {});              // not a name it gives
    for (const char* n : {".rlk-snapshot-NoMark", ".rlk-snapshot-toolong"})
        age(path(QString::fromLatin1(n)), 7200);
    age(outside, 7200);

    // A backup here meanwhile leaves the running one's copy alone.
    ASSERT_TRUE(arc.Backup({data + "/slike/*.*"}, path("prvi.rlk")));
    EXPECT_TRUE(QFileInfo::exists(copy + "/rulendo.sqlite"));
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);   // still running
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // A link in the left folder pointing out of it: the file it names stays.
    writeFile(path("elsewhere.txt"), "elsewhere");
    ASSERT_TRUE(QFile::link(path("elsewhere.txt"), copy + "/link"));
    age(copy, 7200);

    ASSERT_TRUE(arc.Backup({data + "/slike/*.*"}, path("treci.rlk")));
    EXPECT_EQ(snapshotsIn(tmp.path()),
              QStringList({".rlk-snapshot-Fresh0", ".rlk-snapshot-Link00", ".rlk-snapshot-NoMark", ".rlk-snapshot-toolong"}));
    EXPECT_EQ(readFile(outside + "/keep.txt"), "keep");
    EXPECT_TRUE(QFileInfo::exists(outside + "/.rlk-staging"));
    EXPECT_EQ(readFile(path("elsewhere.txt")), "elsewhere");
    // The fresh one goes too once it has been left for an hour.
    age(path(".rlk-snapshot-Fresh0"), 7200);
    ASSERT_TRUE(arc.Backup({data + "/slike/*.*"}, path("cetvrti.rlk")));
    EXPECT_FALSE(QFileInfo::exists(path(".rlk-snapshot-Fresh0")));
}

// Backup archives: the layout byte for byte, chunks, volumes, the file-ID list,
// restore names and modes, hostile and broken archives, stopped and killed
// restores, and database files archived from a consistent copy.
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "codelists/BackupFile.h"
#include "tests/codelists/BackupTestFiles.h"
#include "platform/db/Database.h"
#include "platform/ui/core/Interaction.h"

using namespace codelists;
using namespace backup_test;

namespace {

// Repeats one ledger line, varied by a counter that wraps at 97, so the result packs well where
// randomBytes does not. The last line is cut to hit the length exactly: textBytes(16385) ends in
// the middle of a line.
QByteArray textBytes(int n)
{
    QByteArray b;
    // The loop runs on the length reached, not on i, and may overshoot by part of a line; left(n)
    // below trims that.
    for (int i = 0; b.size() < n; ++i)
        b += "Konto 4111" + QByteArray::number(i % 97) + " Dug 1.234,56 Potrazivanje 0,00\r\n";
    return b.left(n);
}


// Paths come back relative to the folder, at any depth. QDir::Hidden matters: the .rlk-restore
// staging folders start with a dot and would otherwise pass unseen through the checks for
// leftovers.
QStringList dirsUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    return out;
}

// An independent writer of the layout, as another program would write it.
struct ArchiveBuilder {
    // The archive so far. Calls append in order and check nothing, so a case can stop after any
    // field or add bytes by hand to get a broken archive.
    QByteArray data;
    // With header(title) the total and the count are those of what follows.
    int autoAt = -1;
    // The running sum of unpacked bytes passed to stored() and packed(), and the number of file
    // entries. The content of a FILE:LIST entry adds to the sum although the entry itself is not
    // counted.
    qint32 autoTotal = 0, autoCount = 0;
    // Writes four bytes, lowest first, by way of quint32 so that shifting a negative value is well
    // defined: 5 gives 05 00 00 00 and -5 gives FB FF FF FF.
    void i32(qint32 v) { for (int k = 0; k < 4; ++k) data.append(char((quint32(v) >> (8 * k)) & 0xff)); }
    // Strings are a length followed by the bytes, with no terminator.
    void str(const QByteArray& s) { i32(qint32(s.size())); data += s; }
    // Declares total and count exactly as given, for cases where the header is meant to disagree
    // with what follows.
    ArchiveBuilder& header(const QByteArray& title, qint32 total, qint32 count) { str(title); i32(total); i32(count); return *this; }
    // Writes zeros for both numbers and remembers where they stand; save() fills them in. For the
    // title "t" the total is at offset 5, after four length bytes and one letter, and the count at
    // offset 9.
    ArchiveBuilder& header(const QByteArray& title) { str(title); autoAt = int(data.size()); i32(0); i32(0); return *this; }
    ArchiveBuilder& entry(const QByteArray& name, qint32 date)
    {
        // The file list and the continuation entry are part of the layout, not archived files, so
        // the declared count leaves them out.
        if (name != "FILE:LIST" && !name.startsWith("NEXT:DISK"))
            ++autoCount;
        str(name);
        i32(date);
        return *this;
    }
    // The length 4 is given because the mark ends in a zero byte, which a plain C string would
    // lose.
    ArchiveBuilder& mark() { data += QByteArray("EC2\0", 4); return *this; }
    // A negative size says the bytes follow as they are: "abc" becomes -3 and then the three
    // letters. The caller keeps a chunk within 16384 bytes; nothing is split here.
    ArchiveBuilder& stored(const QByteArray& bytes) { autoTotal += qint32(bytes.size()); i32(-qint32(bytes.size())); data += bytes; return *this; }
    // A positive size is the length of the zlib stream that follows, while the total grows by the
    // length before packing. 20000 equal letters therefore add 20000 to the total but take few
    // bytes in the archive.
    ArchiveBuilder& packed(const QByteArray& bytes)
    {
        autoTotal += qint32(bytes.size());
        // compressBound gives room for the worst case; compress2 then sets len to the length
        // really used, and the buffer is cut to it.
        uLongf len = compressBound(uLong(bytes.size()));
        QByteArray out(int(len), '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(bytes.constData()),
                  uLong(bytes.size()), 6);
        out.resize(int(len));
        i32(qint32(out.size()));
        data += out;
        return *this;
    }
    // The size field and the bytes need not agree, and the total is left alone. This is how a case
    // builds a chunk that is too large, cut short or damaged.
    ArchiveBuilder& raw(qint32 size, const QByteArray& bytes) { i32(size); data += bytes; return *this; }
    // The same zero has two meanings by position: where a chunk size is expected it ends the
    // file's run, and where a name length is expected it ends the archive.
    ArchiveBuilder& endRun() { i32(0); return *this; }
    ArchiveBuilder& end() { i32(0); return *this; }
    // Patches the numbers into a copy, so the builder itself keeps its zeros and could go on
    // growing. After the three-argument header, or with no header at all, autoAt is still -1 and
    // the bytes are written untouched.
    void save(const QString& path) const
    {
        QByteArray out = data;
        if (autoAt >= 0) {
            for (int k = 0; k < 4; ++k) {
                out[autoAt + k] = char((quint32(autoTotal) >> (8 * k)) & 0xff);
                out[autoAt + 4 + k] = char((quint32(autoCount) >> (8 * k)) & 0xff);
            }
        }
        writeFile(path, out);
    }
};

// An independent reader of the layout.
struct ParsedEntry {
    QString name;
    qint32 date = 0;
    // The size fields as they stand in the archive, sign included: negative for a stored chunk,
    // positive for a packed one.
    QList<qint32> chunkSizes;
    QByteArray content;
};
struct Parsed {
    QByteArray title;
    qint32 total = 0, count = 0;
    QList<ParsedEntry> entries;
    // Set when the closing zero is also the last thing in the file, so trailing bytes leave it
    // false.
    bool complete = false;
};

// Reads a single archive file from header to closing zero and throws std::runtime_error at the
// first thing that does not fit. It knows nothing of continuation entries: a volume ending in
// NEXT:DISK002 throws "short", as no date follows the name.
Parsed parseArchive(const QByteArray& a)
{
    Parsed p;
    int pos = 0;
    auto i32 = [&] {
        // The one bounds check of the reader. bytes() returns less at the end of the data but
        // still moves pos on by the full length, so a cut inside a chunk shows up at the next
        // number read.
        if (pos + 4 > a.size())
            throw std::runtime_error("short");
        const auto* b = reinterpret_cast<const unsigned char*>(a.constData() + pos);
        pos += 4;
        // Each byte is widened to quint32 before shifting, so that a top byte of 0x80 or more does
        // not shift into the sign of an int.
        return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
    };
    auto bytes = [&](int n) { QByteArray s = a.mid(pos, n); pos += n; return s; };
    p.title = bytes(i32());
    p.total = i32();
    p.count = i32();
    for (;;) {
        const qint32 len = i32();
        if (len == 0) {
            p.complete = pos == a.size();
            return p;
        }
        ParsedEntry e;
        e.name = QString::fromLatin1(bytes(len));
        e.date = i32();
        if (bytes(4) != QByteArray("EC2\0", 4))
            throw std::runtime_error("mark");
        // Reads sizes until the zero that ends the run. An empty file has that zero straight after
        // its mark, so the loop body does not run and chunkSizes stays empty.
        for (qint32 n = i32(); n != 0; n = i32()) {
            e.chunkSizes << n;
            if (n < 0) {
                e.content += bytes(-n);
            } else {
                // No chunk may unpack to more than 16384 bytes. With the buffer at exactly that
                // size zlib reports an error for a longer one, which ends up as the "zlib"
                // exception.
                QByteArray out(16384, '\0');
                uLongf outLen = 16384;
                const QByteArray in = bytes(n);
                if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                               reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size())) != Z_OK)
                    throw std::runtime_error("zlib");
                e.content += out.left(int(outLen));
            }
        }
        p.entries << e;
    }
}

// Gives each case a temporary folder with the source in Data, a restore target in Out and archives
// beside them, where masks over Data do not reach them. Errors reported by the archiver are
// collected in errors, so a case that runs it repeatedly clears the list first.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        data = tmp.filePath(QStringLiteral("Data"));
        out = tmp.filePath(QStringLiteral("Out"));
        QDir().mkpath(data);
        QDir().mkpath(out);
        arc.BackupTitle = QStringLiteral("Rulendo 3 - BackUpFile");
        arc.Compression = CompressionLevel::clFastest;
        arc.RestoreFullPath = true;
        // Collects code and text for the cases to compare. Without a handler the archiver asks the
        // user instead, which one case below checks with a scripted answer.
        arc.OnError = [this](int code, const QString& text) { errors << qMakePair(code, text); };
    }
    QString archive(const QString& name = QStringLiteral("a.rlk")) const { return tmp.filePath(name); }

    QTemporaryDir tmp;
    QString data, out;
    TBackupFile arc;
    QList<QPair<int, QString>> errors;
};

} // namespace

// Backs up four files with sizes chosen around the chunk limit, reads the archive with the
// independent reader above, and then restores it and compares the bytes and dates.
TEST_F(BackupTest, TheLayoutByteForByteWithChunksStoredAndPacked)
{
    // With chunks of 16384 bytes these fill exactly one, one plus a single byte, and two plus a
    // tail: 40000 = 16384 + 16384 + 7232.
    const QByteArray text16k = textBytes(16384), text16k1 = textBytes(16385), noise = randomBytes(40000);
    writeFile(data + "/Firma1/Prazan.DB", {});
    writeFile(data + "/Firma1/tacno.db", text16k);
    writeFile(data + "/Firma1/Jedan.Vise", text16k1);
    writeFile(data + "/Slike/sum.bin", noise);
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, archive()));
    EXPECT_TRUE(errors.isEmpty());

    const Parsed p = parseArchive(readFile(archive()));
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.title, "Rulendo 3 - BackUpFile");
    // The declared total counts bytes before packing, 72769 here, whatever the archive's own size
    // is.
    EXPECT_EQ(p.total, 16384 + 16385 + 40000);
    EXPECT_EQ(p.count, 4);
    ASSERT_EQ(p.entries.size(), 4);
    QMap<QString, ParsedEntry> byName;
    for (const ParsedEntry& e : p.entries)
        byName.insert(e.name, e);
    // Names are stored as the absolute path with A to Z lower-cased, so Firma1/Prazan.DB has to be
    // looked up as firma1/prazan.db.
    const QString lower = LowerAZ(QFileInfo(data).absoluteFilePath());
    ASSERT_TRUE(byName.contains(lower + "/firma1/prazan.db"));
    // An empty file still has its entry, just without chunks; that is what lets the restore create
    // it again.
    EXPECT_TRUE(byName[lower + "/firma1/prazan.db"].chunkSizes.isEmpty());
    EXPECT_EQ(byName[lower + "/firma1/tacno.db"].chunkSizes.size(), 1);
    EXPECT_GT(byName[lower + "/firma1/tacno.db"].chunkSizes[0], 0);
    EXPECT_EQ(byName[lower + "/firma1/jedan.vise"].chunkSizes.size(), 2);
    EXPECT_EQ(byName[lower + "/firma1/jedan.vise"].content, text16k1);
    const ParsedEntry& n = byName[lower + "/slike/sum.bin"];
    // The short tail fits its buffer compressed, although it grew.
    ASSERT_EQ(n.chunkSizes.size(), 3);
    // Random bytes do not shrink, so both full chunks are stored raw with a negative size, while
    // the 7232-byte tail is kept packed at a slightly larger size.
    EXPECT_EQ(n.chunkSizes.mid(0, 2), (QList<qint32>{-16384, -16384}));
    EXPECT_GT(n.chunkSizes[2], 7232);
    EXPECT_EQ(n.content, noise);
    EXPECT_EQ(n.date, ToDosDateTime(kStamp));
    // The high half holds the date: years since 1980 from bit 9, the month from bit 5 and the day
    // below. 5 March 2024 is 44 << 9 | 3 << 5 | 5 = 22629.
    EXPECT_EQ(quint32(n.date) >> 16, quint32((2024 - 1980) << 9 | 3 << 5 | 5));
    // The low half holds the time, with seconds halved to fit five bits: 44 becomes 22, so
    // 14:30:44 is 28672 + 960 + 22 = 29654.
    EXPECT_EQ(quint32(n.date) & 0xffff, quint32(14 << 11 | 30 << 5 | 22));
    // Subfolders come before the folder's own files.
    EXPECT_TRUE(p.entries.last().name.startsWith(lower + "/slike") || p.entries.last().name.startsWith(lower + "/firma1"));

    // Restored under the target with the whole path, byte for byte, with the archived date.
    ASSERT_TRUE(arc.Restore(archive(), out));
    const QString base = out + QFileInfo(data).absoluteFilePath().toLower();
    EXPECT_EQ(readFile(base + "/firma1/prazan.db"), QByteArray());
    EXPECT_TRUE(QFileInfo::exists(base + "/firma1/prazan.db"));
    EXPECT_EQ(readFile(base + "/firma1/tacno.db"), text16k);
    EXPECT_EQ(readFile(base + "/firma1/jedan.vise"), text16k1);
    EXPECT_EQ(readFile(base + "/slike/sum.bin"), noise);
    // The time comes back exactly because kStamp has an even number of seconds; an odd one would
    // lose a second in the archive.
    EXPECT_EQ(QFileInfo(base + "/slike/sum.bin").lastModified(), QDateTime(kStamp.date(), QTime(14, 30, 44)));
    EXPECT_EQ(QFileInfo(base + "/firma1/prazan.db").lastModified(), kStamp);
    EXPECT_EQ(arc.FilesDone(), 4);
    EXPECT_TRUE(dirsUnder(out).filter(".rlk-restore").isEmpty());
}

// Restores an archive made by the builder, with drive letters and backslashes in its names, first
// with the whole path below the target and then with the file names alone.
TEST_F(BackupTest, AnArchiveOfAnotherWriterRestoresUnderTheFolderByNameOrWholePath)
{
    const QByteArray konta = textBytes(20000);
    const qint32 date = ToDosDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    ArchiveBuilder b;
    // One run mixes both kinds of chunk: the first 16384 bytes are packed and the remaining 3616
    // stored, so the reader must choose by the sign of each size.
    b.header("Rulendo 3 - BackUpFile", 20000 + 3, 2)
        .entry("c:\\data\\firma1\\konta.db", date).mark().packed(konta.left(16384)).stored(konta.mid(16384)).endRun()
        .entry("c:\\data\\opcije.db", date).mark().stored("abc").endRun()
        .end();
    b.save(archive());

    ASSERT_TRUE(arc.Restore(archive(), out));
    // The drive is dropped and the backslashes become folders: c:\data\firma1\konta.db lands in
    // data/firma1 below the target.
    EXPECT_EQ(readFile(out + "/data/firma1/konta.db"), konta);
    EXPECT_EQ(readFile(out + "/data/opcije.db"), "abc");
    EXPECT_EQ(QFileInfo(out + "/data/firma1/konta.db").lastModified(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));

    // By file name alone both files land directly in the target, and the folders of the archive
    // are not made.
    arc.RestoreFullPath = false;
    const QString flat = tmp.filePath("Flat");
    ASSERT_TRUE(arc.Restore(archive(), flat));
    EXPECT_EQ(readFile(flat + "/konta.db"), konta);
    EXPECT_EQ(readFile(flat + "/opcije.db"), "abc");
    EXPECT_FALSE(arc.Restore(tmp.filePath("nema.rlk"), out));
}

// Checks which files a set of overlapping masks picks up, and that reading them leaves their
// permissions and dates alone.
TEST_F(BackupTest, EachFileOnceAndNeverTheArchiveItself)
{
    writeFile(data + "/Opcije.DB", "o");
    writeFile(data + "/Opcije.PX", "p");
    writeFile(data + "/korisnici.db", "k");
    writeFile(data + "/bez_tacke", "b");
    writeFile(data + "/stara.rlk", "older archive");
    writeFile(data + "/rulendo.sqlite-journal", "hot journal");
    writeFile(data + "/.skriven", "h");
    writeFile(data + "/samo_citanje", "r");
    // A link is never archived: it would take in a file from outside.
    writeFile(tmp.filePath("tudji.db"), "someone else's");
    QFile::link(tmp.filePath("tudji.db"), data + "/veza.db");
    // Taking away the write permission shows that archiving needs to read the file only;
    // SetArchiveFlag is on at the same time and must not disturb the permissions either.
    QFile::setPermissions(data + "/samo_citanje", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    arc.SetArchiveFlag = true;
    const QFileDevice::Permissions permissions = QFile::permissions(data + "/samo_citanje");
    // The archive is created inside the folder being archived, where the first mask would match it
    // too.
    const QString self = data + "/nova.rlk";
    // Opcije.DB and Opcije.PX match the first mask and the second, and the third repeats the
    // second in another case, yet each file must come out once.
    ASSERT_TRUE(arc.Backup({data + "/*.* /s", data + "/opcije.*", data + "/OPCIJE.*", data + "/korisnici.*"}, self));
    const Parsed p = parseArchive(readFile(self));
    QStringList names;
    for (const ParsedEntry& e : p.entries)
        names << QFileInfo(e.name).fileName();
    names.sort();
    // Of all the files made above, three things are absent: the archive being written, the
    // database journal and the link. An older archive in the same folder is an ordinary file and
    // is taken.
    EXPECT_EQ(names, (QStringList{".skriven", "bez_tacke", "korisnici.db", "opcije.db", "opcije.px", "samo_citanje", "stara.rlk"}));
    EXPECT_EQ(p.count, 7);
    // Read-only and hidden files are archived, and archiving changes nothing about them.
    EXPECT_EQ(QFile::permissions(data + "/samo_citanje"), permissions);
    EXPECT_EQ(QFileInfo(data + "/samo_citanje").lastModified(), kStamp);

    // A mask without the switch takes only its own folder.
    writeFile(data + "/Pod/opcije.db", "deeper");
    // Only Opcije.DB and Opcije.PX of the folder itself match; the opcije.db in Pod needs the /s
    // switch.
    ASSERT_TRUE(arc.Backup({data + "/opcije.*"}, archive()));
    EXPECT_EQ(parseArchive(readFile(archive())).entries.size(), 2);
}

// With SaveFileID the archive opens with an entry listing each file's name, date and size, which
// the restore reads but does not write out as a file.
TEST_F(BackupTest, TheFileIdListComesFirstAndIsNeverRestored)
{
    writeFile(data + "/a.db", "12345");
    writeFile(data + "/b.db", {});
    arc.SaveFileID = true;
    // A private folder for temporary files, so that anything the list leaves behind can be seen;
    // in the shared one other programs' files would hide it.
    const QString temp = tmp.filePath("Temp");
    QDir().mkpath(temp);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    // The result is kept and asserted only after TMPDIR is put back: an ASSERT leaves the test at
    // once and would pass the changed variable on to later cases.
    const bool ok = arc.Backup({data + "/*.*"}, archive());
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(QDir(temp).isEmpty());   // the list's temporary file is gone
    const Parsed p = parseArchive(readFile(archive()));
    ASSERT_EQ(p.entries.size(), 3);
    EXPECT_EQ(p.entries[0].name, "FILE:LIST");
    // The list is not counted as a file, yet its bytes are in the total checked below: 5 for a.db,
    // 0 for b.db and the length of the list.
    EXPECT_EQ(p.count, 2);
    const QString lower = LowerAZ(QFileInfo(data).absoluteFilePath());
    const QByteArray list = p.entries[0].content;
    // A line of the list is name, tab, date as a decimal number, equals sign, size, then CR and
    // LF.
    EXPECT_TRUE(list.contains((lower + "/a.db\t" + QString::number(ToDosDateTime(kStamp)) + "=5\r\n").toLatin1()));
    EXPECT_TRUE(list.contains((lower + "/b.db\t" + QString::number(ToDosDateTime(kStamp)) + "=0\r\n").toLatin1()));
    EXPECT_EQ(p.total, 5 + list.size());

    ASSERT_TRUE(arc.Restore(archive(), out));
    EXPECT_EQ(snapshot(out).size(), 2);
}

// Backs up about 130000 bytes into volumes of at most 40000, checks how one volume hands over to
// the next, and restores from all of them.
TEST_F(BackupTest, VolumesContinueAFileInTheNextVolume)
{
    const QByteArray noise = randomBytes(100000, 3), text = textBytes(30000);
    writeFile(data + "/sum.bin", noise);
    writeFile(data + "/tekst.txt", text);
    arc.MaxSize = 40000;
    QList<int> asked;
    // Leaving the bool alone lets the backup go on, as in the other handlers here that ignore it.
    arc.OnNeedDisk = [&](int disk, bool&) { asked << disk; };
    ASSERT_TRUE(arc.Backup({data + "/*.*"}, archive("v.rlk")));
    ASSERT_GE(asked.size(), 2);
    // Volume 1 is written without asking, so the first prompt is for number 2. It keeps the name
    // given and the later ones take their number as extension.
    EXPECT_EQ(asked.first(), 2);
    EXPECT_TRUE(QFileInfo::exists(archive("v.002")));
    EXPECT_TRUE(QFileInfo::exists(archive("v.003")));
    EXPECT_LE(QFileInfo(archive("v.rlk")).size(), 40000);
    EXPECT_LE(QFileInfo(archive("v.002")).size(), 40000);
    // The first volume ends with the continuation entry; the next starts with a run.
    const QByteArray first = readFile(archive("v.rlk"));
    // Sixteen bytes: the length 12, lowest byte first, then the twelve letters of NEXT:DISK002. No
    // date and no closing zero come after it.
    EXPECT_TRUE(first.endsWith(QByteArray("\x0c\0\0\0NEXT:DISK002", 16)));
    // A later volume has no header and repeats neither name nor date; it takes up the interrupted
    // file with a new mark.
    EXPECT_TRUE(readFile(archive("v.002")).startsWith(QByteArray("EC2\0", 4)));

    asked.clear();
    ASSERT_TRUE(arc.Restore(archive("v.rlk"), out));
    EXPECT_EQ(asked.first(), 2);
    const QString base = out + QFileInfo(data).absoluteFilePath().toLower();
    EXPECT_EQ(readFile(base + "/sum.bin"), noise);
    EXPECT_EQ(readFile(base + "/tekst.txt"), text);

    // A volume that is missing and not supplied: the restore stops, nothing written.
    QFile::remove(archive("v.003"));
    const QString other = tmp.filePath("Other");
    int prompts = 0;
    // Agrees to the first two prompts and declines the third, so a restore that keeps asking for
    // the volume comes to an end.
    arc.OnNeedDisk = [&](int, bool& cont) { cont = ++prompts < 3; };
    EXPECT_FALSE(arc.Restore(archive("v.rlk"), other));
    EXPECT_TRUE(snapshot(other).isEmpty());
}

// While further volumes are written the first one is called v.rlk-part, and it becomes v.rlk in
// the last step. The handler plays the user who swaps media in between.
TEST_F(BackupTest, TheFirstVolumeGetsItsNameWhenTheBackupCompletesAndIsAskedForWhenTakenOut)
{
    const QByteArray noise = randomBytes(100000, 5);
    writeFile(data + "/sum.bin", noise);
    arc.MaxSize = 40000;
    const QString part = archive("v.rlk-part"), away = tmp.filePath("disk1.rlk-part");
    QList<int> asked;
    QStringList seen;   // the backups a list of *.rlk would show at each prompt
    // Volume 1 is taken out for volume 2 and another medium with a file of that
    // name (an earlier run's) is in the drive; it comes back when asked for.
    arc.OnNeedDisk = [&](int disk, bool&) {
        asked << disk;
        // Notes which finished backups a listing would show at each prompt; with the first volume
        // still under its -part name there must be none.
        seen << QDir(tmp.path()).entryList({QStringLiteral("*.rlk")}, QDir::Files);
        if (disk == 2) {
            // Takes the real first volume away and puts a file of the same name and other content
            // in its place, so finding a file called v.rlk-part is not enough to finish the
            // backup.
            ASSERT_TRUE(QFile::rename(part, away));
            writeFile(part, randomBytes(40000, 9));
        } else if (disk == 1) {
            ASSERT_TRUE(QFile::remove(part));
            ASSERT_TRUE(QFile::rename(away, part));
        }
    };
    ASSERT_TRUE(arc.Backup({data + "/*.*"}, archive("v.rlk")));
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(asked.first(), 2);
    // After the last data volume the first is asked for again, since it must be there to get its
    // final name.
    EXPECT_EQ(asked.last(), 1);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_TRUE(readFile(archive("v.rlk")).endsWith(QByteArray("\x0c\0\0\0NEXT:DISK002", 16)));
    // The swapping handler is replaced before the restore, where its renames would fail.
    arc.OnNeedDisk = [](int, bool&) {};
    ASSERT_TRUE(arc.Restore(archive("v.rlk"), out));
    EXPECT_EQ(readFile(out + QFileInfo(data).absoluteFilePath().toLower() + "/sum.bin"), noise);

    // Volume 1 not given back: the backup is not completed and leaves no *.rlk.
    asked.clear();
    arc.OnNeedDisk = [&](int disk, bool& cont) {
        asked << disk;
        // This time the first volume is taken away and nothing put in its place. The path held in
        // away is free again, as the run above moved that file back.
        if (disk == 2) {
            ASSERT_TRUE(QFile::rename(archive("w.rlk-part"), away));
        }
        // Agrees to every volume except the return of the first, which makes the backup fail at
        // its final rename.
        cont = disk != 1;
    };
    errors.clear();
    EXPECT_FALSE(arc.Backup({data + "/*.*"}, archive("w.rlk")));
    EXPECT_EQ(asked.last(), 1);
    EXPECT_FALSE(QFileInfo::exists(archive("w.rlk")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first, int(beCannotWriteArchive));
}

// Runs each restore mode against a target file that is absent, a day older or a day newer than the
// archived one, and reads back whose content is there.
TEST_F(BackupTest, RestoreModesChooseWhichFilesAreWritten)
{
    const QDateTime older = kStamp.addDays(-1), newer = kStamp.addDays(1);
    writeFile(data + "/novi", "arch");
    ASSERT_TRUE(arc.Backup({data + "/novi"}, archive()));
    const QString target = out + QFileInfo(data).absoluteFilePath().toLower() + "/novi";
    struct Case { RestoreMode mode; int existing; bool written; };   // existing: 0 none, 1 older, 2 newer
    // rmNewer writes when there is no file or an older one, and rmExistingNewer needs an existing
    // file that is older. For example, rmNewer against a newer file leaves "old" in place.
    const Case cases[] = {
        {RestoreMode::rmAll, 2, true},          {RestoreMode::rmNoOverwrite, 0, true},
        {RestoreMode::rmNoOverwrite, 1, false}, {RestoreMode::rmNewer, 0, true},
        {RestoreMode::rmNewer, 1, true},        {RestoreMode::rmNewer, 2, false},
        {RestoreMode::rmExisting, 0, false},    {RestoreMode::rmExisting, 2, true},
        {RestoreMode::rmExistingNewer, 0, false}, {RestoreMode::rmExistingNewer, 1, true},
        {RestoreMode::rmExistingNewer, 2, false},
    };
    for (const Case& c : cases) {
        // Every row starts from an empty target, so a file written by the previous row cannot
        // count as the existing one.
        QDir(out).removeRecursively();
        if (c.existing)
            writeFile(target, "old", c.existing == 1 ? older : newer);
        arc.Restoring = c.mode;
        // Skipping a file because of the mode is a normal outcome: Restore still returns true.
        EXPECT_TRUE(arc.Restore(archive(), out));
        // Three outcomes are told apart: "arch" from the archive, "old" left as it was, and the
        // "<missing>" that readFile returns when there is no file.
        EXPECT_EQ(readFile(target), c.written ? "arch" : (c.existing ? "old" : "<missing>"))
            << int(c.mode) << " " << c.existing;
    }
    // The handler may rename the target or override the decision.
    arc.Restoring = RestoreMode::rmAll;
    QDir(out).removeRecursively();
    // The handler gets the full target name by reference, so adding to it changes where the file
    // is written.
    arc.OnRestoreFile = [&](QString& name, qint32 date, bool& doIt) {
        EXPECT_EQ(date, ToDosDateTime(kStamp));
        name += ".bak";
        doIt = true;
    };
    EXPECT_TRUE(arc.Restore(archive(), out));
    EXPECT_EQ(readFile(target + ".bak"), "arch");
    // A handler's new name has to stay within the target as well; one that leads elsewhere makes
    // the whole restore fail.
    arc.OnRestoreFile = [&](QString& name, qint32, bool&) { name = "/tmp/elsewhere"; };
    EXPECT_FALSE(arc.Restore(archive(), out));
    EXPECT_EQ(arc.LastError(), beUnsafeName);
}

// Runs a table of archives, each with one fault, and checks four things for each: the restore
// fails, with the expected code, reported once, and with the whole temporary folder unchanged.
TEST_F(BackupTest, HostileAndBrokenArchivesAreRefusedWithNothingWritten)
{
    const qint32 d = ToDosDateTime(kStamp);
    const QByteArray good = textBytes(5000);
    // Adds a valid file. Most cases put one ahead of the fault, so that something could already
    // have been restored when the fault is met; the snapshot then shows it was not.
    auto ok = [&](ArchiveBuilder& b, const QByteArray& name) -> ArchiveBuilder& {
        return b.entry(name, d).mark().stored(good).endRun();
    };
    // A valid zlib stream that unpacks to 20000 bytes, more than a chunk may hold. mid(4) drops
    // the size field that packed() wrote, as raw() adds its own.
    QByteArray inflatesTooFar;
    {
        ArchiveBuilder t;
        t.packed(QByteArray(20000, 'x'));
        inflatesTooFar = t.data.mid(4);
    }
    // live marks the cases restored to the archived paths themselves, with an empty target,
    // instead of into Out.
    struct Case { const char* what; std::function<void(ArchiveBuilder&)> build; int error; bool live; };
    const QString liveOutside = "/etc/passwd";
    // Sizes that cannot be right give beInvalidArchive, data that ends too early
    // beCannotReadArchive, and a broken zlib stream beCompression. INT_MIN has a case of its own
    // because negating it to get a stored length overflows.
    const QList<Case> cases = {
        {"dot-dot in the name", [&](ArchiveBuilder& b) { ok(b, "c:\\data\\a.db"); ok(b, "c:\\data\\..\\..\\..\\x.db"); b.end(); }, beUnsafeName, false},
        {"dot-dot in a relative name", [&](ArchiveBuilder& b) { ok(b, "../x.db"); b.end(); }, beUnsafeName, false},
        {"file name alone is dot-dot", [&](ArchiveBuilder& b) { ok(b, "c:\\data\\a.db"); ok(b, "c:\\data\\.."); b.end(); }, beUnsafeName, false},
        {"chunk above 16384", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().raw(16385, QByteArray(16385, 'a')).endRun().end(); }, beInvalidArchive, false},
        {"stored chunk above 16384", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().raw(-16385, QByteArray(16385, 'a')).endRun().end(); }, beInvalidArchive, false},
        {"smallest size field", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().raw(INT_MIN, {}).end(); }, beInvalidArchive, false},
        {"chunk inflating beyond 16384", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().raw(inflatesTooFar.size(), inflatesTooFar).endRun().end(); }, beInvalidArchive, false},
        {"damaged stream", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().raw(10, "0123456789").endRun().end(); }, beCompression, false},
        {"negative name length", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.i32(-5); }, beInvalidArchive, false},
        {"cut inside a chunk", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().raw(-100, "short"); }, beCannotReadArchive, false},
        {"cut after a run", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); }, beCannotReadArchive, false},
        {"cut inside a name", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.i32(50); b.data += "c:\\x"; }, beCannotReadArchive, false},
        {"a name of an existing folder", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); ok(b, "c:\\sub"); b.end(); }, beCannotReadFile, false},
        {"run without its mark while writing", [&](ArchiveBuilder& b) { ok(b, "c:\\a.db"); b.entry("c:\\b.db", d).data += "XXXX"; }, beCannotReadFile, false},
        {"live restore outside the roots", [&](ArchiveBuilder& b) { ok(b, LowerAZ(data).toUtf8() + "/a.db"); ok(b, liveOutside.toUtf8()); b.end(); }, beUnsafeName, true},
        {"live restore with a drive name", [&](ArchiveBuilder& b) { ok(b, "c:\\data\\a.db"); b.end(); }, beUnsafeName, true},
        {"live restore escaping its root", [&](ArchiveBuilder& b) { ok(b, LowerAZ(data).toUtf8() + "/../escape.db"); b.end(); }, beUnsafeName, true},
    };
    writeFile(data + "/a.db", "live data");
    // Makes the folder that the entry c:\sub collides with.
    QDir().mkpath(out + "/sub");
    // Live cases may write below Data only; the cases with a target restore into Out, which is not
    // in this list.
    arc.AllowedRoots = {data};
    for (const Case& c : cases) {
        ArchiveBuilder b;
        // The counting header declares what the builder really added, so a case fails for its own
        // fault and not for a wrong total.
        b.header("t");
        c.build(b);
        b.save(archive());
        errors.clear();
        // Taken after the archive is saved and over the whole temporary folder, so a file written
        // beside the target or into the live data would show as well.
        const auto before = snapshot(tmp.path());
        EXPECT_FALSE(arc.Restore(archive(), c.live ? QString() : out)) << c.what;
        EXPECT_EQ(arc.LastError(), c.error) << c.what;
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_EQ(errors[0].first, c.error) << c.what;
        EXPECT_EQ(snapshot(tmp.path()), before) << c.what;
        EXPECT_TRUE(dirsUnder(tmp.path()).filter(".rlk-restore").isEmpty()) << c.what;
    }
    EXPECT_TRUE(errors[0].second.startsWith("File name points outside the restore folder"));

    // A header that cannot be read, and a run without its mark outside a written file, reach the caller.
    writeFile(archive(), "xy");
    // Two bytes cannot even hold the length of the title. At this stage the failure is thrown as a
    // BackupException, not reported with a false result, so callers must handle both.
    EXPECT_THROW(arc.Restore(archive(), out), BackupException);
    ArchiveBuilder b;
    // The bad mark belongs to the list, which is read before any file is being written; in the
    // table above the same fault inside a file entry was reported as beCannotReadFile.
    b.header("t", 0, 1).entry("FILE:LIST", d).data += "NOPE";
    b.save(archive());
    try {
        arc.Restore(archive(), out);
        FAIL();
    } catch (const BackupException& e) {
        EXPECT_STREQ(e.what(), "Invalid archive type");
    }
}

// An empty target means restoring to the archived paths, here in two separate folders that both
// have to be in AllowedRoots.
TEST_F(BackupTest, LiveRestoreWritesBackToTheArchivedPathsAcrossRoots)
{
    const QString program = tmp.filePath("Program");
    writeFile(data + "/Firma1/godina2024/konta.db", "konta 1");
    writeFile(data + "/marker.kon", "m");
    writeFile(program + "/korisnici.db", "users 1");
    ASSERT_TRUE(arc.Backup({data + "/*.* /s", program + "/korisnici.*"}, archive()));
    // Content, length and date all change after the backup, so the checks below can tell a real
    // restore from an untouched file.
    writeFile(data + "/Firma1/godina2024/konta.db", "konta 2, changed", kStamp.addDays(3));
    writeFile(program + "/korisnici.db", "users 2");
    writeFile(data + "/posle.db", "made after the backup");

    arc.AllowedRoots = {data, program};
    ASSERT_TRUE(arc.Restore(archive(), QString()));
    EXPECT_EQ(readFile(data + "/Firma1/godina2024/konta.db"), "konta 1");   // the existing mixed-case folders
    EXPECT_EQ(QFileInfo(data + "/Firma1/godina2024/konta.db").lastModified(), kStamp);
    EXPECT_EQ(readFile(program + "/korisnici.db"), "users 1");
    // A restore puts archived files back but does not remove those it knows nothing of.
    EXPECT_EQ(readFile(data + "/posle.db"), "made after the backup");
    EXPECT_TRUE(dirsUnder(tmp.path()).filter(".rlk-restore").isEmpty());

    // Without allowed roots nothing may be written to archived paths.
    arc.AllowedRoots.clear();
    // With the list empty a live restore is refused as a whole, and not taken to mean that any
    // folder will do.
    EXPECT_FALSE(arc.Restore(archive(), QString()));
    EXPECT_EQ(arc.LastError(), beUnsafeName);
}

// Interrupts a restore over live data twice, first through the progress handler and then by ending
// the process, and checks that the files keep their current content both times.
TEST_F(BackupTest, AStoppedOrKilledRestoreLeavesTheLiveDataAsItWas)
{
    // Six files of 60000 bytes with different seeds, so half-way lies between files and mixed-up
    // content would be noticed.
    for (int i = 0; i < 6; ++i)
        writeFile(data + QStringLiteral("/f%1.bin").arg(i), randomBytes(60000, unsigned(i)));
    ASSERT_TRUE(arc.Backup({data + "/*.*"}, archive()));
    for (int i = 0; i < 6; ++i)
        writeFile(data + QStringLiteral("/f%1.bin").arg(i), "changed since");
    const auto live = snapshot(data);
    arc.AllowedRoots = {data};
    arc.Threads = 1;

    // Asks to stop from 50 per cent on; by then several files have been read, and none may have
    // reached its place.
    arc.OnProgress = [](const QString&, int percent, bool& cont) { cont = percent < 50; };
    EXPECT_FALSE(arc.Restore(archive(), QString()));
    EXPECT_EQ(snapshot(data), live);
    // After an orderly stop the staging folder is gone as well, unlike after the sudden end below.
    EXPECT_TRUE(dirsUnder(data).isEmpty());

    // Killed half-way: the staging folder is left behind, the data is untouched,
    // and the next restore clears the leftover.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // _exit ends the child at once, without destructors, so the archiver gets no chance to
        // tidy up. Status 9 tells the parent that the end came half-way.
        arc.OnProgress = [](const QString&, int percent, bool&) {
            if (percent >= 50)
                _exit(9);
        };
        arc.Restore(archive(), QString());
        // Reached only if the restore got past the handler. The child must still leave by _exit:
        // returning would destroy the fixture and delete the temporary folder the parent is using.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(snapshot(data).keys().filter(QRegularExpression("^f\\d.bin$")).size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readFile(data + QStringLiteral("/f%1.bin").arg(i)), "changed since");
    // The data lies directly in Data, so its only subfolder can be the one the killed restore was
    // collecting files in.
    EXPECT_EQ(dirsUnder(data).filter(".rlk-restore").size(), 1);

    arc.OnProgress = nullptr;
    // The same restore run to its end puts the files back and clears the folder left by the killed
    // run.
    ASSERT_TRUE(arc.Restore(archive(), QString()));
    EXPECT_EQ(readFile(data + "/f5.bin"), randomBytes(60000, 5));
    EXPECT_TRUE(dirsUnder(data).isEmpty());
}

// Records the percentages of a backup and a restore, then stops a backup through the same handler.
TEST_F(BackupTest, ProgressStaysWithinBoundsAndStopEndsTheBackup)
{
    // Two empty files make a total of 0 bytes, the case where a percentage worked out by plain
    // division would go wrong.
    writeFile(data + "/a", {});
    writeFile(data + "/b", {});
    QList<int> seen;
    arc.OnProgress = [&](const QString&, int percent, bool&) { seen << percent; };
    ASSERT_TRUE(arc.Backup({data + "/*.*"}, archive()));
    ASSERT_TRUE(arc.Restore(archive(), out));
    ASSERT_FALSE(seen.isEmpty());
    for (int p : seen)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    // seen runs on over both operations, so this is the final report of the restore.
    EXPECT_EQ(seen.last(), 100);

    writeFile(data + "/c", randomBytes(200000));
    // Declines as soon as 30 per cent is reported, with 200000 bytes still giving the archiver
    // something to stop in.
    arc.OnProgress = [&](const QString&, int percent, bool& cont) { cont = percent < 30; };
    EXPECT_FALSE(arc.Backup({data + "/*.*"}, archive("stopped.rlk")));
    EXPECT_FALSE(QFileInfo::exists(archive("stopped.rlk")));   // no half archive looks like a backup
}

// Backs up a database while a transaction on it is open. The archive must hold the last committed
// state, not the half-finished change.
TEST_F(BackupTest, ADatabaseFileIsArchivedFromAConsistentCopy)
{
    db::Session session(QStringLiteral("Radna"));
    const QString year = data + "/Firma1/godina2024";
    QDir().mkpath(year);
    db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    g.setFolder(year);
    ASSERT_TRUE(g.connect(db::OpenMode::Create));
    g.exec(QStringLiteral("CREATE TABLE stavke (x INTEGER, t TEXT)"));
    g.beginTransaction();
    for (int i = 0; i < 500; ++i)
        g.exec(QStringLiteral("INSERT INTO stavke VALUES (:i, :t)"), {{"i", i}, {"t", QString(200, QChar('a' + i % 26))}});
    g.commit();
    // Another workstation is in the middle of a write.
    g.beginTransaction();
    // Removes half of the 500 rows without committing. A plain copy of file and journal at this
    // moment could not simply be opened as a finished state.
    g.exec(QStringLiteral("DELETE FROM stavke WHERE x < 250"));
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, archive()));
    // The transaction stays open until the backup is over; ending it earlier would take away what
    // the case is about.
    g.rollback();
    g.disconnect();

    ASSERT_TRUE(arc.Restore(archive(), out));
    const QString restored = out + QFileInfo(year).absoluteFilePath().toLower();
    EXPECT_FALSE(QFileInfo::exists(restored + "/rulendo.sqlite-journal"));
    db::Database r(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    r.setFolder(restored);
    ASSERT_TRUE(r.connect());
    // 500 means the open delete was not archived; 250 would mean it was.
    EXPECT_EQ(r.scalar(QStringLiteral("SELECT count(*) FROM stavke")).toInt(), 500);
    EXPECT_EQ(r.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
}

// Checks the error path when the archive cannot be created, with and without a handler, and then
// that each further compression level gives a readable archive.
TEST_F(BackupTest, FilesThatCannotBeListedOrWrittenAreReported)
{
    writeFile(data + "/a", "x");
    EXPECT_FALSE(arc.Backup({data + "/*.*"}, tmp.filePath("nema/folder/a.rlk")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, beCannotWriteArchive);
    EXPECT_TRUE(errors[0].second.startsWith("Cannot write to archive"));

    // Without an error handler the text is shown in a box.
    ui::ScriptedInteraction ask;
    ui::ScopedInteraction scoped(ask);
    ask.button(ui::Ok);
    arc.OnError = nullptr;
    EXPECT_FALSE(arc.Backup({data + "/*.*"}, tmp.filePath("nema/folder/a.rlk")));
    ASSERT_EQ(ask.asked().size(), 1);
    EXPECT_TRUE(ask.asked()[0].text.startsWith("Cannot write to archive"));

    // Every level writes archives the others read.
    for (CompressionLevel l : {CompressionLevel::clNone, CompressionLevel::clDefault, CompressionLevel::clMax}) {
        arc.Compression = l;
        writeFile(data + "/t", textBytes(50000));
        ASSERT_TRUE(arc.Backup({data + "/*.*"}, archive()));
        // Two entries, for a and t. parseArchive unpacks every chunk on the way and throws if one
        // cannot be read.
        EXPECT_EQ(parseArchive(readFile(archive())).entries.size(), 2);
    }
}

TEST(BackupFormat, DosDatesAndLowerCase)
{
    // Seconds are kept in steps of two: 7 is halved to 3 and comes back as 6.
    EXPECT_EQ(FromDosDateTime(ToDosDateTime(QDateTime(QDate(2031, 7, 9), QTime(8, 5, 7)))),
              QDateTime(QDate(2031, 7, 9), QTime(8, 5, 6)));
    // The format counts years from 1980, so an earlier date is raised to the first moment it can
    // hold.
    EXPECT_EQ(FromDosDateTime(ToDosDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0)))), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    // Only A to Z change. The letter Š stays as it is, which is why names that differ in its case
    // alone remain two names.
    EXPECT_EQ(LowerAZ(QStringLiteral("C:\\DATA\\Šifre.DB")), QStringLiteral("c:\\data\\Šifre.db"));
    EXPECT_EQ(TBackupFile::Version(), "5.00");
    TBackupFile f;
    // Choosing the incremental mode also switches the archive flag on, without the caller setting
    // it.
    f.SetBackupMode(BackupMode::bmIncremental);
    EXPECT_TRUE(f.SetArchiveFlag);
}

// Damages a good archive in 150 ways and requires each restore either to succeed or to leave the
// target without a single file.
TEST_F(BackupTest, MangledArchivesRestoreWhollyOrNotAtAll)
{
    writeFile(data + "/a.txt", textBytes(40000));
    writeFile(data + "/b.bin", randomBytes(20000));
    writeFile(data + "/pod/c.txt", textBytes(3000));
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, archive("good.rlk")));
    const QByteArray good = readFile(archive("good.rlk"));
    // The fixed seed makes the same damage in every run, so a failing round can be repeated by its
    // number.
    std::mt19937 rng(2024);
    // bad.rlk must exist before the folder is listed in the next step, as the final comparison
    // expects the same names.
    writeFile(archive("bad.rlk"), good);
    const QStringList outside = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    arc.Threads = 3;
    for (int round = 0; round < 150; ++round) {
        QByteArray bad = good;
        // One round in three cuts the archive at a random length, possibly 0; the others overwrite
        // one to four bytes, perhaps with the value already there.
        if (round % 3 == 0)
            bad.truncate(int(rng() % bad.size()));
        else
            for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k)
                bad[int(rng() % bad.size())] = char(rng());
        writeFile(archive("bad.rlk"), bad);
        const QString target = tmp.filePath(QStringLiteral("T%1").arg(round));
        bool ok = false;
        // An unreadable header is thrown rather than returned, and counts as a refusal here. Any
        // other exception would still fail the test.
        try {
            ok = arc.Restore(archive("bad.rlk"), target);
        } catch (const BackupException&) {
        }
        // A restore that reports success is accepted as it is, since damage to a title or a date,
        // for instance, may leave a readable archive.
        if (!ok) {
            EXPECT_TRUE(snapshot(target).isEmpty()) << round;
        }
        EXPECT_TRUE(dirsUnder(target).filter(".rlk-restore").isEmpty()) << round;
        QDir(target).removeRecursively();
    }
    // Beside the targets removed after each round nothing may have appeared, so no name changed by
    // the damage led out of its target.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), outside);
}

namespace {

// An archive rebuilt from its parsed entries with stored chunks, after edit
// has had its say on them.
QByteArray rebuilt(const Parsed& p, const std::function<void(QList<ParsedEntry>&)>& edit)
{
    // edit works on a copy, so the same parsed archive can serve for several altered ones.
    QList<ParsedEntry> entries = p.entries;
    edit(entries);
    ArchiveBuilder b;
    // The header is worked out anew from the edited entries. An edit that changes a file's length
    // therefore agrees with the total and disagrees only with the FILE:LIST content, which is
    // carried over unchanged.
    b.header(p.title);
    for (const ParsedEntry& e : entries) {
        // toLatin1 undoes the fromLatin1 of parseArchive, giving the very bytes of the name in the
        // archive.
        b.entry(e.name.toLatin1(), e.date).mark();
        // Cuts the content into chunks of at most 16384 bytes: 40000 bytes give three. Empty
        // content gives none, as the layout wants.
        for (qsizetype at = 0; at < e.content.size(); at += 16384)
            b.stored(e.content.mid(at, 16384));
        b.endRun();
    }
    b.end();
    QByteArray out = b.data;
    // The same patching as in ArchiveBuilder::save, done on bytes in memory because the caller
    // writes the file.
    for (int k = 0; k < 4; ++k) {
        out[b.autoAt + k] = char((quint32(b.autoTotal) >> (8 * k)) & 0xff);
        out[b.autoAt + 4 + k] = char((quint32(b.autoCount) >> (8 * k)) & 0xff);
    }
    return out;
}

} // namespace

// Backs up folders whose names the archive either cannot store or would store as one and the same,
// and expects a refusal that tells the user which file is meant.
TEST_F(BackupTest, NamesTheArchiveCannotTellApartAreRefusedByNameBeforeAnythingIsWritten)
{
    struct Case { QStringList names; int error; const char* named; };
    // Cyrillic names cannot be stored. The other pairs coincide once letters are lower-cased or a
    // space or dot at the end is disregarded: "b.db " would become "b.db".
    const QList<Case> cases = {
        {{QString::fromUtf8("Плата.db"), QString::fromUtf8("Порез.db")}, beUnstorableName, "Плата.db"},
        {{QString::fromUtf8("Плата.db")}, beUnstorableName, "Плата.db"},
        {{QStringLiteral("Konto.DB"), QStringLiteral("konto.db")}, beSameName, "onto.db"},
        {{QStringLiteral("b.db"), QStringLiteral("b.db ")}, beSameName, "b.db"},
        {{QStringLiteral("c.db"), QStringLiteral("c.db.")}, beSameName, "c.db"},
        {{QStringLiteral("Pod/x.db"), QStringLiteral("pod/x.db")}, beSameName, "x.db"},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each case has its own folder, as a name left over from an earlier one would be refused
        // again.
        const QString folder = data + QStringLiteral("/case%1").arg(++round);
        for (const QString& n : c.names)
            writeFile(folder + "/" + n, n.toUtf8());
        errors.clear();
        const QString target = archive(QStringLiteral("n%1.rlk").arg(round));
        EXPECT_FALSE(arc.Backup({folder + "/*.* /s"}, target)) << c.named;
        ASSERT_EQ(errors.size(), 1) << c.named;
        EXPECT_EQ(errors[0].first, c.error) << c.named;
        for (const QString& n : c.names) {
            // When several names cannot be stored the message must list all of them, so the user
            // can rename them in one go.
            if (c.error == beUnstorableName) {
                EXPECT_TRUE(errors[0].second.contains(n)) << errors[0].second.toStdString();
            }
        }
        EXPECT_TRUE(errors[0].second.contains(QString::fromUtf8(c.named))) << errors[0].second.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << c.named;
        // Working copies are made beside the archive under this name; a refusal must leave none
        // behind.
        EXPECT_TRUE(QDir(tmp.path()).entryList({".rlk-snapshot*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    // Serbian Latin letters are stored as they are, upper and lower case apart.
    const QString latin = data + "/latin";
    writeFile(latin + QString::fromUtf8("/Šifre.db"), "upper");
    writeFile(latin + QString::fromUtf8("/šifre.db"), "lower");
    errors.clear();
    ASSERT_TRUE(arc.Backup({latin + "/*.*"}, archive()));
    ASSERT_TRUE(arc.Restore(archive(), out));
    // LowerAZ is used for the path here since it lower-cases exactly as the archive does.
    const QString base = out + LowerAZ(QFileInfo(latin).absoluteFilePath());
    EXPECT_EQ(readFile(base + QString::fromUtf8("/Šifre.db")), "upper");
    EXPECT_EQ(readFile(base + QString::fromUtf8("/šifre.db")), "lower");
}

// Compares the declared total, the count and the list with the content really stored, using a
// database whose archived copy is shorter than its file.
TEST_F(BackupTest, TheHeaderAndTheFileListDescribeExactlyTheBytesStored)
{
    // A database with free pages: its consistent copy is smaller than the file.
    db::Session session(QStringLiteral("Radna"));
    const QString year = data + "/Firma1/godina2024";
    QDir().mkpath(year);
    {
        db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        g.setFolder(year);
        ASSERT_TRUE(g.connect(db::OpenMode::Create));
        g.exec(QStringLiteral("CREATE TABLE stavke (x INTEGER, t TEXT)"));
        g.beginTransaction();
        for (int i = 0; i < 800; ++i)
            g.exec(QStringLiteral("INSERT INTO stavke VALUES (:i, :t)"), {{"i", i}, {"t", QString(300, QChar('a' + i % 26))}});
        g.commit();
        // Deletes 700 of 800 rows. SQLite keeps the emptied pages in the file, so the file does
        // not shrink but a fresh copy does.
        g.exec(QStringLiteral("DELETE FROM stavke WHERE x >= 100"));
        g.disconnect();
    }
    writeFile(data + "/opcije.db", textBytes(30000));
    arc.SaveFileID = true;
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, archive()));
    const Parsed p = parseArchive(readFile(archive()));
    ASSERT_EQ(p.entries.size(), 3);
    qint64 stored = 0;
    for (const ParsedEntry& e : p.entries)
        stored += e.content.size();
    // The sum runs over all three entries, the list included, while the count below covers the two
    // files.
    EXPECT_EQ(p.total, stored);
    EXPECT_EQ(p.count, 2);
    const QString list = QString::fromLatin1(p.entries[0].content);
    // The size in the list has to be that of the stored copy. Had it been taken from the file on
    // disk, the restore would find fewer bytes than listed.
    for (const ParsedEntry& e : p.entries.mid(1)) {
        EXPECT_TRUE(list.contains(e.name + "\t" + QString::number(e.date) + "=" + QString::number(e.content.size()) + "\r\n"))
            << e.name.toStdString() << "\n" << list.toStdString();
        if (e.name.endsWith("rulendo.sqlite")) {
            EXPECT_LT(e.content.size(), QFileInfo(year + "/rulendo.sqlite").size());
        }
    }
    ASSERT_TRUE(arc.Restore(archive(), out));
}

// The number in NEXT:DISK has three digits, so a backup that would need more volumes is turned
// down before the first is opened.
TEST_F(BackupTest, ABackupNeedingMoreVolumesThanTheLayoutNumbersIsRefusedBeforeWriting)
{
    writeFile(data + "/velika.txt", textBytes(16384 * 1000));
    // A volume of 16884 bytes has room for one stored chunk of 16384 and not for a second, so 1000
    // chunks kept raw would need about 1000 volumes, one more than three digits can number.
    arc.MaxSize = 16484 + 400;
    int asked = 0;
    arc.OnNeedDisk = [&](int, bool&) { ++asked; };
    EXPECT_FALSE(arc.Backup({data + "/*.*"}, archive("v.rlk")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, beTooManyVolumes);
    EXPECT_EQ(asked, 0);
    // The pattern covers v.rlk, v.rlk-part and numbered volumes alike, so not even the start of a
    // first volume may exist.
    EXPECT_TRUE(QDir(tmp.path()).entryList({"v.*"}, QDir::Files).isEmpty());
}

// Places links below the target, or inside the live data, and checks that the restore neither
// writes through them nor alters the folder they lead to.
TEST_F(BackupTest, RestoreFollowsNoSymbolicLinkInsideItsTarget)
{
    const QString outside = tmp.filePath("Outside");
    // The folder the links point to; its a.db has the name that is restored, so a restore that
    // followed a link would overwrite it.
    writeFile(outside + "/keep.txt", "not yours");
    writeFile(outside + "/a.db", "outside a");
    const auto outsideBefore = snapshot(outside);
    const qint32 d = ToDosDateTime(kStamp);
    // Saves an archive with the given names, each file holding size bytes in stored chunks: 5000
    // bytes make one chunk, 300000 make nineteen.
    auto build = [&](const QList<QByteArray>& names, int size = 5000) {
        ArchiveBuilder b;
        b.header("t");
        for (const QByteArray& n : names) {
            b.entry(n, d).mark();
            for (int at = 0; at < size; at += 16384)
                b.stored(textBytes(std::min(16384, size - at)));
            b.endRun();
        }
        b.end();
        b.save(archive());
    };

    // A leftover staging folder that is a link, and one the program did not make, stay as they are.
    QFile::link(outside, out + "/.rlk-restore-AAAAAA");
    // Looks like a leftover by its name but holds a file somebody else put there, so clearing by
    // name alone would lose it.
    writeFile(out + "/.rlk-restore-BBBBBB/someone.txt", "someone else's");
    build({"c:\\data\\a.db"});
    EXPECT_TRUE(arc.Restore(archive(), out));
    EXPECT_EQ(snapshot(outside), outsideBefore);
    EXPECT_TRUE(QFileInfo(out + "/.rlk-restore-AAAAAA").isSymLink());
    EXPECT_EQ(readFile(out + "/.rlk-restore-BBBBBB/someone.txt"), "someone else's");
    QFile::remove(out + "/.rlk-restore-AAAAAA");
    QDir(out + "/.rlk-restore-BBBBBB").removeRecursively();

    // link is where the link is placed, to what it points at, and named the path the error text
    // has to mention.
    struct Case { const char* what; QString link; QString to; QList<QByteArray> names; QString named; bool live; };
    const QList<Case> cases = {
        {"a folder", out + "/firma", outside, {"c:\\firma\\a.db"}, out + "/firma", false},
        {"a deeper folder", out + "/x/firma", outside, {"c:\\x\\firma\\a.db", "c:\\x\\b.db"}, out + "/x/firma", false},
        {"the file itself", out + "/y/a.db", outside + "/keep.txt", {"c:\\y\\a.db"}, out + "/y/a.db", false},
        {"a folder of the live data", data + "/Firma1", outside, {LowerAZ(data).toUtf8() + "/firma1/a.db"}, data + "/Firma1", true},
    };
    arc.AllowedRoots = {data};
    for (const Case& c : cases) {
        // Makes the parent folders for real, so that the link is the one unusual step on the way
        // to the file.
        QDir().mkpath(QFileInfo(c.link).absolutePath());
        ASSERT_TRUE(QFile::link(c.to, c.link)) << c.what;
        build(c.names);
        errors.clear();
        const auto before = snapshot(tmp.path());
        EXPECT_FALSE(arc.Restore(archive(), c.live ? QString() : out)) << c.what;
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_EQ(errors[0].first, beSymbolicLink) << c.what;
        EXPECT_TRUE(errors[0].second.contains(c.named)) << c.what << ": " << errors[0].second.toStdString();
        EXPECT_EQ(snapshot(tmp.path()), before) << c.what;
        EXPECT_EQ(snapshot(outside), outsideBefore) << c.what;
        // Removes the link itself, not what it points to, leaving the target clear for the next
        // case.
        QFile::remove(c.link);
    }

    // A link planted while the archive is read, where no folder was when it began.
    build({"c:\\kasno\\a.db"}, 300000);
    arc.Threads = 1;
    bool planted = false;
    // The link appears at the first progress call, after any check made at the start. The restore
    // therefore has to look at the path again when it puts the files in place.
    arc.OnProgress = [&](const QString&, int, bool&) {
        if (!planted)
            planted = QFile::link(outside, out + "/kasno");
    };
    errors.clear();
    EXPECT_FALSE(arc.Restore(archive(), out));
    // Makes sure the link was really created; without it the refusal above would prove nothing.
    EXPECT_TRUE(planted);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, beSymbolicLink);
    EXPECT_EQ(snapshot(outside), outsideBefore);
}

// Each archive here can be read chunk by chunk, but contradicts its own header, its file list or
// its volume numbers. All must be refused before anything appears in the target.
TEST_F(BackupTest, RestoreRefusesAnArchiveThatDoesNotHoldWhatItDeclares)
{
    const qint32 d = ToDosDateTime(kStamp);
    const QByteArray five = textBytes(5000);
    auto file = [&](ArchiveBuilder& b, const QByteArray& name) -> ArchiveBuilder& {
        return b.entry(name, d).mark().stored(five).endRun();
    };
    // A list that promises a.db and b.db with 5000 bytes each; the cases then deliver a shorter
    // file, leave one out or bring another.
    const QByteArray list = "c:\\a.db\t" + QByteArray::number(d) + "=5000\r\nc:\\b.db\t" + QByteArray::number(d) + "=5000\r\n";
    struct Case { const char* what; std::function<void(ArchiveBuilder&)> build; int error; const char* named; };
    // Where the header is the fault it is given by hand: 6000 bytes declared and 5000 held must
    // report the difference, 1000. Elsewhere the counting header is right, so the disagreement
    // with the list or the volume number is what gets found.
    const QList<Case> cases = {
        {"fewer files than declared", [&](ArchiveBuilder& b) { b.header("t", 5000, 2); file(b, "c:\\a.db").end(); }, beIncomplete, "1 of the 2"},
        {"more files than declared", [&](ArchiveBuilder& b) { b.header("t", 10000, 1); file(b, "c:\\a.db"); file(b, "c:\\b.db").end(); }, beInvalidArchive, "c:\\b.db"},
        {"fewer bytes than declared", [&](ArchiveBuilder& b) { b.header("t", 6000, 1); file(b, "c:\\a.db").end(); }, beIncomplete, "1000"},
        {"more bytes than declared", [&](ArchiveBuilder& b) { b.header("t", 4000, 1); file(b, "c:\\a.db").end(); }, beInvalidArchive, "c:\\a.db"},
        {"a name longer than any", [&](ArchiveBuilder& b) { b.header("t"); file(b, "c:\\a.db"); b.i32(40000); b.data += QByteArray(40000, 'x'); }, beInvalidArchive, ""},
        {"the same name twice", [&](ArchiveBuilder& b) { b.header("t"); file(b, "c:\\a.db"); file(b, "c:\\a.db").end(); }, beSameName, "c:\\a.db"},
        {"a volume that loops", [&](ArchiveBuilder& b) { b.header("t"); file(b, "c:\\a.db").str("NEXT:DISK001"); }, beInvalidArchive, "NEXT:DISK001"},
        {"a volume left out", [&](ArchiveBuilder& b) { b.header("t"); file(b, "c:\\a.db").str("NEXT:DISK003"); }, beInvalidArchive, "NEXT:DISK003"},
        {"a volume without a number", [&](ArchiveBuilder& b) { b.header("t"); file(b, "c:\\a.db").str("NEXT:DISK0x2"); }, beInvalidArchive, "NEXT:DISK0x2"},
        {"a size the list does not give", [&](ArchiveBuilder& b) {
             b.header("t"); b.entry("FILE:LIST", d).mark().stored(list).endRun();
             file(b, "c:\\a.db"); b.entry("c:\\b.db", d).mark().stored(textBytes(4000)).endRun().end(); }, beIncomplete, "c:\\b.db"},
        {"a listed file left out", [&](ArchiveBuilder& b) {
             b.header("t", 5000 + int(list.size()), 1); b.entry("FILE:LIST", d).mark().stored(list).endRun();
             file(b, "c:\\a.db").end(); }, beIncomplete, "c:\\b.db"},
        {"a file the list does not name", [&](ArchiveBuilder& b) {
             b.header("t"); b.entry("FILE:LIST", d).mark().stored(list).endRun();
             file(b, "c:\\a.db"); file(b, "c:\\c.db").end(); }, beInvalidArchive, "c:\\c.db"},
    };
    // A volume that would loop is there to be read.
    ArchiveBuilder v;
    // A volume as the layout has it, starting with a mark, whose end points back to volume 1.
    // Followed blindly, it would be read for ever.
    v.mark().stored("x").endRun().str("NEXT:DISK001");
    v.save(archive("a.001"));
    // Volume 3 exists too, so its refusal after volume 1 has to come from the gap in the numbers
    // and not from a file that cannot be found.
    writeFile(archive("a.003"), v.data);
    int prompts = 0;
    // Gives up at the fifth prompt, which keeps the test finite if a volume is asked for again and
    // again.
    arc.OnNeedDisk = [&](int, bool& cont) { cont = ++prompts < 5; };
    for (const Case& c : cases) {
        ArchiveBuilder b;
        c.build(b);
        b.save(archive());
        errors.clear();
        prompts = 0;
        EXPECT_FALSE(arc.Restore(archive(), out)) << c.what;
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_EQ(errors[0].first, c.error) << c.what << ": " << errors[0].second.toStdString();
        EXPECT_TRUE(errors[0].second.contains(QString::fromLatin1(c.named))) << c.what << ": " << errors[0].second.toStdString();
        EXPECT_TRUE(snapshot(out).isEmpty()) << c.what;
        EXPECT_TRUE(dirsUnder(out).isEmpty()) << c.what;
        // A wrong volume number is recognised from the entry itself, before the user is asked to
        // insert anything.
        EXPECT_EQ(prompts, 0) << c.what;
    }
    // A negative total or count is no header.
    for (auto [total, count] : {std::pair{-5, 1}, std::pair{5000, -1}}) {
        // Both numbers are signed in the file, and a negative one makes the header unreadable,
        // which is thrown as for the two-byte archive above.
        ArchiveBuilder negative;
        negative.header("t", total, count);
        file(negative, "c:\\a.db").end();
        negative.save(archive());
        EXPECT_THROW(arc.Restore(archive(), out), BackupException) << total << " " << count;
        EXPECT_TRUE(snapshot(out).isEmpty());
    }
}

// The archive itself is in order, but its last file cannot be put in place. The two before it must
// then not be left changed or created either.
TEST_F(BackupTest, ARestoreThatCannotPutEveryFileInPlaceLeavesTheTargetAsItWas)
{
    writeFile(out + "/keep/a.db", "old a");
    // A plain file called f stands where the archive needs a folder f for b.db.
    writeFile(out + "/f", "a file where a folder is needed");
    const qint32 d = ToDosDateTime(kStamp);
    ArchiveBuilder b;
    // In this order the restore has one file to replace and one to create in a new folder before
    // it comes to the impossible one.
    b.header("t").entry("c:\\keep\\a.db", d).mark().stored("new a").endRun()
        .entry("c:\\novo\\c.db", d).mark().stored("c").endRun()
        .entry("c:\\f\\b.db", d).mark().stored("b").endRun().end();
    b.save(archive());
    const auto before = snapshot(out);
    EXPECT_FALSE(arc.Restore(archive(), out));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, beCannotReadFile);
    EXPECT_TRUE(errors[0].second.contains(out + "/f")) << errors[0].second.toStdString();
    EXPECT_EQ(snapshot(out), before);
    // novo must not remain as an empty folder; snapshot lists files only and would miss it.
    EXPECT_EQ(dirsUnder(out), QStringList{"keep"});
}

// Uses files of several megabytes, so that reading and unpacking go on over many chunks, and then
// checks their lengths against the list.
TEST_F(BackupTest, FilesLargerThanOneReadBatchRestoreByteForByteAndMatchTheFileList)
{
    const QByteArray noise = randomBytes((4 << 20) + 1, 11);
    // Text followed by random bytes puts packed and stored chunks into one file, changing over in
    // the middle.
    QByteArray mixed = textBytes(5 << 20);
    mixed += randomBytes((4 << 20) + 12345, 12);
    writeFile(data + "/velika/sum.bin", noise);
    writeFile(data + "/velika/mesano.db", mixed);
    writeFile(data + "/mala.txt", "mala");
    arc.SaveFileID = true;
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, archive()));
    ASSERT_TRUE(arc.Restore(archive(), out));
    const QString base = out + LowerAZ(QFileInfo(data).absoluteFilePath());
    // Compared with == inside EXPECT_TRUE, so that a failure does not print megabytes of content.
    EXPECT_TRUE(readFile(base + "/velika/sum.bin") == noise);
    EXPECT_TRUE(readFile(base + "/velika/mesano.db") == mixed);
    EXPECT_EQ(readFile(base + "/mala.txt"), "mala");

    // Stopped inside a file while its next batch is being inflated: nothing written.
    arc.Threads = 2;
    // Stops only while sum.bin is being reported and past 20 per cent, which is in the middle of a
    // file and not between two.
    arc.OnProgress = [](const QString& file, int percent, bool& cont) { cont = !(file.endsWith("sum.bin") && percent > 20); };
    errors.clear();
    EXPECT_FALSE(arc.Restore(archive(), tmp.filePath("Stopped")));
    EXPECT_TRUE(snapshot(tmp.filePath("Stopped")).isEmpty());
    arc.OnProgress = nullptr;

    // The list gives every size: a file that holds one byte less than listed,
    // or one more, is refused by name.
    const Parsed p = parseArchive(readFile(archive()));
    // The list says 4194305 bytes for sum.bin; the edited archives hold 4194304 and 4194306.
    // rebuilt() corrects the header, so the list alone shows the difference.
    for (int delta : {-1, 1}) {
        writeFile(archive("edited.rlk"), rebuilt(p, [&](QList<ParsedEntry>& entries) {
            for (ParsedEntry& e : entries)
                if (e.name.endsWith("sum.bin"))
                    e.content = delta < 0 ? e.content.left(e.content.size() - 1) : e.content + "x";
        }));
        errors.clear();
        const QString other = tmp.filePath(QStringLiteral("Other%1").arg(delta));
        EXPECT_FALSE(arc.Restore(archive("edited.rlk"), other));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].second.contains("sum.bin")) << errors[0].second.toStdString();
        EXPECT_TRUE(snapshot(other).isEmpty());
    }
}

// Changes a file after its size was listed but before it is read. Growth is cut off at the listed
// size, while a loss cannot be made up and ends the backup.
TEST_F(BackupTest, AFileThatChangesWhileItIsArchivedIsStoredAsListedOrRefused)
{
    // Subfolders come first: the big file is archived before the one that
    // changes. The archiver reads ahead of what it writes by well under the
    // big file's size on one thread, so the change comes before the file is read.
    arc.Threads = 1;
    const QByteArray first = randomBytes(4 << 20, 5), second = textBytes(30000);
    writeFile(data + "/pod/prvi.bin", first);
    for (bool shrink : {false, true}) {
        writeFile(data + "/drugi.txt", second);
        // Makes the change happen once per backup, at the first report that names a file.
        bool changed = false;
        arc.OnProgress = [&](const QString& file, int, bool&) {
            if (changed || file.isEmpty())
                return;
            changed = true;
            // Shrinking leaves 10 of the 30000 bytes; growing adds 5000 at the end.
            QFile f(data + "/drugi.txt");
            if (shrink)
                f.resize(10);
            else if (f.open(QIODevice::Append))
                f.write(QByteArray(5000, 'x'));
        };
        errors.clear();
        const QString target = archive(shrink ? "shrunk.rlk" : "grown.rlk");
        const bool ok = arc.Backup({data + "/*.* /s"}, target);
        ASSERT_TRUE(changed);
        if (shrink) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0].first, beCannotReadFile);
            EXPECT_TRUE(errors[0].second.contains("drugi.txt")) << errors[0].second.toStdString();
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            ASSERT_TRUE(ok);
            const Parsed p = parseArchive(readFile(target));
            // The total stays at the listed sizes, 4194304 + 30000, so the 5000 added bytes appear
            // neither here nor in the content below.
            EXPECT_EQ(p.total, first.size() + second.size());
            ASSERT_EQ(p.entries.size(), 2);
            EXPECT_EQ(p.entries[1].content, second);
            arc.OnProgress = nullptr;
            EXPECT_TRUE(arc.Restore(target, out));
        }
        arc.OnProgress = nullptr;
    }

    // Restored by name alone, two files of one name in different folders would
    // be one: the archive is refused by both names.
    const qint32 d = ToDosDateTime(kStamp);
    ArchiveBuilder b;
    b.header("t").entry("c:\\a\\x.db", d).mark().stored("a").endRun().entry("c:\\b\\x.db", d).mark().stored("b").endRun().end();
    b.save(archive());
    // With full paths these two entries would be restored side by side; by name alone the second
    // would overwrite the first.
    arc.RestoreFullPath = false;
    errors.clear();
    const QString flat = tmp.filePath("Flat");
    EXPECT_FALSE(arc.Restore(archive(), flat));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, beSameName);
    EXPECT_TRUE(errors[0].second.contains("c:\\a\\x.db") && errors[0].second.contains("c:\\b\\x.db"));
    EXPECT_TRUE(snapshot(flat).isEmpty());
}

namespace {


} // namespace

// Runs the same mixed data through several thread counts and once through volumes of one megabyte,
// and expects the same files back every time.
TEST_F(BackupTest, ManySmallFilesAndBigOnesStreamThroughTheWorkersAndRestoreByteForByte)
{
    // Sizes around a chunk's, empty files, hundreds of small ones, a file and a
    // database larger than what the archiver reads ahead on few threads.
    const int sizes[] = {0, 1, 100, 16383, 16384, 16385, 32768, 40000};
    for (int i = 0; i < 400; ++i) {
        const int n = sizes[i % 8];
        // Spreads the files over four folders. Every third holds random bytes, so each size occurs
        // both packed and stored.
        writeFile(data + QStringLiteral("/m%1/f%2.txt").arg(i % 4).arg(i), i % 3 ? textBytes(n) : randomBytes(n, unsigned(i)));
    }
    QByteArray big = textBytes(2 << 20);
    big += randomBytes((1 << 20) + 777, 21);
    writeFile(data + "/velika.bin", big);
    makeDatabase(data + "/Firma1/godina2024", 12000);
    const auto source = snapshot(data);
    // 400 small files, the large one and the database. The number also confirms that no journal
    // was left lying beside the database.
    ASSERT_EQ(source.size(), 402);
    QMap<QString, QByteArray> archived;   // as restored: A to Z lower-cased
    for (auto it = source.constBegin(); it != source.constEnd(); ++it)
        archived.insert(LowerAZ(it.key()), it.value());
    ASSERT_GT(QFileInfo(data + "/Firma1/godina2024/rulendo.sqlite").size(), 3 << 20);

    struct Case {
        int threads;
        qint64 volume;
    };
    for (const Case c : {Case{2, 0}, Case{3, 0}, Case{2, 1 << 20}}) {
        SCOPED_TRACE(c.threads);
        SCOPED_TRACE(c.volume);
        arc.Threads = c.threads;
        arc.MaxSize = c.volume;
        arc.OnNeedDisk = [](int, bool&) {};
        const QString target = archive(QStringLiteral("s%1-%2.rlk").arg(c.threads).arg(c.volume));
        ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, target));
        // Skipped for volumes, since parseArchive reads a single file and does not follow
        // continuations.
        if (c.volume == 0) {
            // Entries in listing order, each whole.
            const Parsed p = parseArchive(readFile(target));
            const QStringList listed = arc.ListFiles({data + "/*.* /s"}, target);
            ASSERT_TRUE(p.complete);
            ASSERT_EQ(p.entries.size(), listed.size());
            for (int i = 0; i < listed.size(); ++i) {
                // Several workers may finish out of turn, yet the entries must stand in the order
                // ListFiles gives.
                EXPECT_EQ(p.entries[i].name, LowerAZ(listed[i]));
                EXPECT_TRUE(p.entries[i].content == readFile(listed[i])) << listed[i].toStdString();
            }
        }
        const QString restored = tmp.filePath(QStringLiteral("R%1-%2").arg(c.threads).arg(c.volume));
        ASSERT_TRUE(arc.Restore(target, restored));
        // The database as well: with no writer its committed bytes are the
        // file. In volumes it is archived from a copy, holding the same rows.
        auto back = snapshot(restored + LowerAZ(QFileInfo(data).absoluteFilePath()));
        if (c.volume != 0) {
            db::Session session(QStringLiteral("Radna"));
            db::Database r(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
            r.setFolder(restored + LowerAZ(QFileInfo(data).absoluteFilePath()) + "/firma1/godina2024");
            ASSERT_TRUE(r.connect());
            EXPECT_EQ(r.scalar(QStringLiteral("SELECT count(*) FROM stavke")).toInt(), 12000);
            r.disconnect();
            // The database is checked by its rows above and then left out on both sides, as a copy
            // may hold the same rows in different bytes.
            back.remove("firma1/godina2024/rulendo.sqlite");
            auto files = archived;
            files.remove("firma1/godina2024/rulendo.sqlite");
            EXPECT_TRUE(back == files);
        } else {
            EXPECT_TRUE(back == archived);
        }
    }
    // Last of all, the source must be byte for byte what it was, with nothing added to the folder.
    EXPECT_TRUE(snapshot(data) == source);
}

// A second process keeps booking while three backups are made. Every booking leaves the sum of
// both balances at 0 and the balance of account 2 equal to the number of bookings, so an archived
// state from the middle of one would be noticed.
TEST_F(BackupTest, ADatabaseAnotherWorkstationWritesWhilePackingIsArchivedInOneCommittedState)
{
    const QString year = data + "/Firma1/godina2024";
    makeDatabase(year, 20000);
    // Extra data to archive besides the database, so the backup is busy for longer while the
    // bookings go on.
    writeFile(data + "/pre.bin", randomBytes(2 << 20, 31));
    {
        db::Session session(QStringLiteral("Radna"));
        db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        g.setFolder(year);
        ASSERT_TRUE(g.connect());
        g.exec(QStringLiteral("CREATE TABLE konta (id INTEGER PRIMARY KEY, saldo INTEGER)"));
        g.exec(QStringLiteral("INSERT INTO konta VALUES (1, 0), (2, 0)"));
        g.exec(QStringLiteral("CREATE TABLE knjizenja (n INTEGER, t TEXT)"));
        g.disconnect();
    }
    const QString started = tmp.filePath("started"), stop = tmp.filePath("stop");
    // The other workstation: a process of its own that moves one unit from
    // account 1 to account 2 and books it, transaction after transaction,
    // growing the file, until it is told to stop.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int commits = 0;
        try {
            db::Session session(QStringLiteral("Radna"));
            db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
            g.setFolder(year);
            g.connect();
            // The two processes talk through files: started appears after the first commit, and
            // stop, made by the parent, ends the loop.
            while (!QFileInfo::exists(stop)) {
                g.beginTransaction();
                // Between this statement and the last update the sum is -1, and the wide text row
                // makes the file grow meanwhile.
                g.exec(QStringLiteral("UPDATE konta SET saldo = saldo - 1 WHERE id = 1"));
                g.exec(QStringLiteral("INSERT INTO knjizenja VALUES (:n, :t)"), {{"n", commits}, {"t", QString(3000, QChar('k'))}});
                g.exec(QStringLiteral("UPDATE konta SET saldo = saldo + 1 WHERE id = 2"));
                g.commit();
                if (++commits == 1)
                    QFile(started).open(QIODevice::WriteOnly);
                // A pause as between two bookings: back-to-back commits would
                // keep every reader out for as long as they go on.
                usleep(2000);
            }
        } catch (...) {
            _exit(2);
        }
        // Status 0 requires at least two commits, 1 means too few and 2 an exception. _exit keeps
        // the child from running on into the test program and deleting the shared folder.
        _exit(commits > 1 ? 0 : 1);
    }
    // Waits up to ten seconds, 2000 times 5 ms, for the first booking, so that the backups do not
    // run before there is any writing.
    for (int i = 0; i < 2000 && !QFileInfo::exists(started); ++i)
        usleep(5000);
    // On one thread the database's bytes take a while to read: the other
    // workstation books many times over while they would be read.
    arc.Threads = 1;
    QStringList archives;
    for (int k = 0; k < 3; ++k) {
        archives << archive(QStringLiteral("w%1.rlk").arg(k));
        // EXPECT and not ASSERT: leaving the test here would skip the stop file and the wait for
        // the child.
        EXPECT_TRUE(arc.Backup({data + "/*.* /s"}, archives.last()));
    }
    // Opening for writing is enough to create the file the child is looking for.
    QFile(stop).open(QIODevice::WriteOnly);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    db::Session session(QStringLiteral("Radna"));
    for (const QString& a : archives) {
        SCOPED_TRACE(a.toStdString());
        const QString restored = a + ".out";
        ASSERT_TRUE(arc.Restore(a, restored));
        db::Database r(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        r.setFolder(restored + LowerAZ(QFileInfo(year).absoluteFilePath()));
        ASSERT_TRUE(r.connect());
        EXPECT_EQ(r.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        const int booked = r.scalar(QStringLiteral("SELECT count(*) FROM knjizenja")).toInt();
        // After 40 bookings, say, the balances are -40 and 40 with 40 rows. A state put together
        // from two moments would break one of these equalities.
        EXPECT_EQ(r.scalar(QStringLiteral("SELECT saldo FROM konta WHERE id = 2")).toInt(), booked);
        EXPECT_EQ(r.scalar(QStringLiteral("SELECT sum(saldo) FROM konta")).toInt(), 0);
        EXPECT_EQ(r.scalar(QStringLiteral("SELECT count(*) FROM stavke")).toInt(), 20000);
        r.disconnect();
    }
}

// The database cannot be opened as one, which comes out after other files have been packed.
// Neither a partial archive nor a working copy may remain.
TEST_F(BackupTest, ADatabaseThatCannotBeReadHalfWayLeavesNoArchiveAndNoCopy)
{
    // The folders a, b and c put plenty of good data ahead of the bad file, so writing is likely
    // to be under way when it is reached.
    for (int i = 0; i < 50; ++i)
        writeFile(data + QStringLiteral("/a/f%1.txt").arg(i), textBytes(30000));
    writeFile(data + "/b/velika.bin", randomBytes(3 << 20, 41));
    writeFile(data + "/c/rulendo.sqlite", textBytes(100000));   // not a database
    // Once without and once with the file list, as the list needs each size in advance and the
    // failure may come at another point.
    for (bool withList : {false, true}) {
        arc.SaveFileID = withList;
        errors.clear();
        EXPECT_FALSE(arc.Backup({data + "/*.* /s"}, archive()));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].first, beCannotReadFile);
        EXPECT_TRUE(errors[0].second.contains("/c/rulendo.sqlite")) << errors[0].second.toStdString();
        EXPECT_FALSE(QFileInfo::exists(archive()));
        // The filter catches both a.rlk-part and a leftover .rlk-snapshot folder; QDir::Hidden is
        // needed for the second.
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .filter(".rlk-").isEmpty());
    }
}

// In write-ahead mode committed rows may lie in the -wal file only. An archive of the main file
// alone would then lack them.
TEST_F(BackupTest, ADatabaseInWriteAheadModeIsArchivedWithThePagesOutsideItsFile)
{
    const QString year = data + "/Firma1/godina2024";
    makeDatabase(year, 100);
    db::Session session(QStringLiteral("Radna"));
    db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    g.setFolder(year);
    ASSERT_TRUE(g.connect());
    g.scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Switches off the automatic transfer into the main file, so the rows added next stay in the
    // -wal file.
    g.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    // Copies every row once, from 100 to 200; the second hundred is what the archive must not
    // lose.
    g.exec(QStringLiteral("INSERT INTO stavke SELECT x + 100, t FROM stavke"));
    ASSERT_TRUE(QFileInfo::exists(year + "/rulendo.sqlite-wal"));
    // The connection stays open during the backup. Closing the last one would move the pages into
    // the main file and remove the -wal file, and the case would test nothing.
    ASSERT_TRUE(arc.Backup({data + "/*.* /s"}, archive()));
    g.disconnect();

    ASSERT_TRUE(arc.Restore(archive(), out));
    const QString restored = out + LowerAZ(QFileInfo(year).absoluteFilePath());
    // The restored database needs no companion file: all 200 rows must be in the main file
    // already.
    EXPECT_FALSE(QFileInfo::exists(restored + "/rulendo.sqlite-wal"));
    db::Database r(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    r.setFolder(restored);
    ASSERT_TRUE(r.connect());
    EXPECT_EQ(r.scalar(QStringLiteral("SELECT count(*) FROM stavke")).toInt(), 200);
}

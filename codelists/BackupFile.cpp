#include "codelists/BackupFile.h"
#include "codelists/RestoreTree.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zlib.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/HeldFile.h"
#include "platform/ui/core/Interaction.h"

namespace codelists {

using namespace restore;

namespace {

constexpr int kChunk = 16384;
constexpr int kBatchChunks = 256;          // chunks read and inflated together
constexpr qint32 kMaxName = 32767;
constexpr int kMaxVolume = 999;            // volume numbers have three digits
// A backup's copy folder no run holds locked is stale once nothing in it
// changed for this long; the wait covers another computer whose lock the
// shared folder's file system does not carry.
constexpr qint64 kSnapshotStaleSecs = 3600;
const char kRunMark[4] = {'E', 'C', '2', '\0'};
const QString kFileList = QStringLiteral("FILE:LIST");
const QString kNextDisk = QStringLiteral("NEXT:DISK");

// Ends a run with the run's error code; caught inside Backup/Restore.
struct RunFailed {
    int code;
    QString detail;
};
struct Truncated {};

void putInt(QByteArray& out, qint32 v)
{
    const quint32 u = static_cast<quint32>(v);
    const char b[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
    out.append(b, 4);
}

qint32 getInt(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<qint32>(quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24));
}

int zlibLevel(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::clFastest: return 1;
    case CompressionLevel::clNone: return 0;
    case CompressionLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case CompressionLevel::clMax: return 9;
    }
    return Z_DEFAULT_COMPRESSION;
}

int threadCount(int wanted)
{
    if (wanted > 0)
        return wanted;
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Threads kept for a whole restore: start() hands them a job of n items and
// returns at once, wait() waits until every item ran. Worker indexes are
// 0..threads-1.
class InflatePool {
public:
    explicit InflatePool(int threads)
    {
        try {
            for (int w = 0; w < threads; ++w)
                m_threads.emplace_back([this, w] { loop(w); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~InflatePool() { stop(); }
    InflatePool(const InflatePool&) = delete;
    InflatePool& operator=(const InflatePool&) = delete;

    void start(int n, std::function<void(int, int)> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = std::move(job);
            m_n = n;
            m_next = m_done = 0;
        }
        m_work.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done == m_n; });
    }

private:
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    void loop(int worker)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || m_next < m_n; });
            if (m_stopping)
                return;
            const int i = m_next++;
            lock.unlock();
            m_job(i, worker);
            lock.lock();
            if (++m_done == m_n)
                m_finished.notify_all();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_work, m_finished;
    std::function<void(int, int)> m_job;
    int m_n = 0, m_next = 0, m_done = 0;
    bool m_stopping = false;
};

// One zlib stream per worker, reset for every chunk; End releases a stream that started.
template <int (*End)(z_streamp)>
class ZStreams {
public:
    template <class Init>
    ZStreams(int count, Init init) : m_streams(count)
    {
        for (z_stream& z : m_streams) {
            z = {};
            if (init(z) != Z_OK)
                throw RunFailed{beCompression, {}};
            ++m_ready;
        }
    }
    ~ZStreams()
    {
        for (int i = 0; i < m_ready; ++i)
            End(&m_streams[i]);
    }
    ZStreams(const ZStreams&) = delete;
    ZStreams& operator=(const ZStreams&) = delete;
protected:
    // The worker's stream reset by reset and aimed from in (len bytes) into out (kChunk
    // bytes); nullptr when the reset fails.
    z_stream* aim(int worker, int (*reset)(z_streamp), const char* in, int len, char* out)
    {
        z_stream& z = m_streams[worker];
        if (reset(&z) != Z_OK)
            return nullptr;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        z.avail_in = uInt(len);
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = kChunk;
        return &z;
    }
private:
    std::vector<z_stream> m_streams;
    int m_ready = 0;
};

class Deflaters : public ZStreams<deflateEnd> {
public:
    Deflaters(int count, int level)
        : ZStreams(count, [level](z_stream& z) { return deflateInit(&z, level); }) {}
    // Compresses len bytes into out (kChunk bytes); the stream's size, -1 when it does
    // not fit (stored), or -2 on a zlib error.
    int compress(int worker, const char* in, int len, char* out)
    {
        z_stream* z = aim(worker, deflateReset, in, len, out);
        if (!z)
            return -2;
        const int rc = deflate(z, Z_FINISH);
        if (rc == Z_STREAM_END)
            return int(z->total_out);
        if (rc == Z_OK || rc == Z_BUF_ERROR)
            return -1;
        return -2;
    }
};

class Inflaters : public ZStreams<inflateEnd> {
public:
    explicit Inflaters(int count) : ZStreams(count, [](z_stream& z) { return inflateInit(&z); }) {}
    // Inflates one chunk into out (kChunk bytes): its length, -1 when it would inflate
    // beyond the buffer, -2 when the stream is damaged.
    int inflateChunk(int worker, const char* in, int len, char* out)
    {
        z_stream* z = aim(worker, inflateReset, in, len, out);
        if (!z)
            return -2;
        const int rc = inflate(z, Z_FINISH);
        if (rc == Z_STREAM_END)
            return int(z->total_out);
        if ((rc == Z_BUF_ERROR || rc == Z_OK) && z->avail_out == 0)
            return -1;
        return -2;
    }
};

bool isDatabaseFile(const QString& path)
{
    return QFileInfo(path).fileName().compare(db::Database::fileName(), Qt::CaseInsensitive) == 0;
}

// The journal of a database file is never archived: beside a consistent copy
// it would be rolled back into it when the restored file is opened.
bool isDatabaseJournal(const QString& name)
{
    const QString base = db::Database::fileName();
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (name.compare(base + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A backup's first volume (its only one, in one file) is written under this
// name and gets the archive's own name only when the backup is complete: a run
// killed half-way leaves no *.rlk that the list of backups or the reminder
// would take for one. Later volumes are never taken for a backup and are
// written under their own names.
QString partName(const QString& archive)
{
    return archive + QStringLiteral("-part");
}

QString volumeName(const QString& archive, int volume)
{
    const QString digits = QStringLiteral("00%1").arg(volume).right(3);
    const QFileInfo fi(archive);
    const QString base = fi.suffix().isEmpty() ? fi.filePath() : fi.filePath().left(fi.filePath().size() - fi.suffix().size() - 1);
    return base + QLatin1Char('.') + digits;
}

bool matchesMask(const QString& fileName, const QString& pattern)
{
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

QDateTime fileTime(const QString& path)
{
    return QFileInfo(path).lastModified();
}

struct Listed {
    QString name;    // lower-case full path, as archived
    QString path;    // the file
    qint64 size = 0; // the bytes archived: the file's at listing, a database's copy
    QString source;  // what is read, when not the file: a database's copy
    bool held = false;   // a live database, read under its read lock
};

// What two stored names are alike in: the layout lower-cases A to Z, and a
// name's trailing blanks and dots are lost on the systems that read it.
QString sameNameKey(const QString& stored)
{
    QStringList pieces = stored.split(QLatin1Char('/'));
    for (QString& p : pieces) {
        qsizetype n = p.size();
        while (n > 0 && (p[n - 1] == QLatin1Char(' ') || p[n - 1] == QLatin1Char('.')))
            --n;
        p.truncate(n);
    }
    return pieces.join(QLatin1Char('/'));
}

// Opens a file for writing without following a link at its name.
bool openNoFollow(QFile& f, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd >= 0 && f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

} // namespace

QString BackupErrorText(int code)
{
    switch (code) {
    case beCannotReadFile: return QStringLiteral("Cannot read file");
    case beOverwriteFailed: return QStringLiteral("Overwriting file failed");
    case beCannotReadArchive: return QStringLiteral("Cannot read archive");
    case beCannotWriteArchive: return QStringLiteral("Cannot write to archive");
    case beInvalidArchive: return QStringLiteral("Invalid archive type");
    case beCompression: return QStringLiteral("Compression error");
    case beFileIdList: return QStringLiteral("Cannot create temporary file to save the file IDs");
    case beUnsafeName: return QStringLiteral("File name points outside the restore folder");
    case beUnstorableName: return QStringLiteral("File name cannot be stored in the archive");
    case beSameName: return QStringLiteral("Two files get the same name in the archive");
    case beTooManyVolumes: return QStringLiteral("The backup needs more than 999 volumes");
    case beIncomplete: return QStringLiteral("The archive does not hold all it declares");
    case beSymbolicLink: return QStringLiteral("A symbolic link is in the way of the restore");
    default: return {};
    }
}

qint32 ToDosDateTime(const QDateTime& local)
{
    QDateTime t = local.toLocalTime();
    const QDate d = t.date();
    if (!t.isValid() || d.year() < 1980)
        return qint32((1 << 5 | 1) << 16);   // 1.1.1980 00:00
    const int year = std::min(d.year(), 2107);
    const quint32 date = quint32((year - 1980) << 9 | d.month() << 5 | d.day());
    const QTime tm = t.time();
    const quint32 time = quint32(tm.hour() << 11 | tm.minute() << 5 | tm.second() / 2);
    return static_cast<qint32>(date << 16 | time);
}

QDateTime FromDosDateTime(qint32 dos)
{
    const quint32 u = static_cast<quint32>(dos);
    const quint32 date = u >> 16, time = u & 0xffff;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31));
    const QTime tm(int(time >> 11), int((time >> 5) & 63), int(time & 31) * 2);
    return QDateTime(d.isValid() ? d : QDate(1980, 1, 1), tm.isValid() ? tm : QTime(0, 0));
}

QString LowerAZ(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

void TBackupFile::SetBackupMode(BackupMode mode)
{
    m_mode = mode;
    if (mode == BackupMode::bmIncremental)
        SetArchiveFlag = true;
}

int TBackupFile::ThreadsUsed() const { return threadCount(Threads); }

void TBackupFile::progress(const QString& file)
{
    m_current = file;
    // Pending window messages run between chunks, at most every 20 ms.
    if (QCoreApplication::instance()) {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        if (clock.elapsed() - m_lastEvents >= 20) {
            QCoreApplication::processEvents();
            m_lastEvents = clock.elapsed();
        }
    }
    if (!OnProgress)
        return;
    int percent = 0;
    if (m_total > 0)
        percent = int(std::clamp<qint64>(m_processed * 100 / m_total, 0, 100));
    bool cont = true;
    OnProgress(file, percent, cont);
    if (!cont)
        m_running = false;
}

void TBackupFile::fail(int code, const QString& detail)
{
    m_error = code;
    m_errorText = BackupErrorText(code);
    if (!detail.isEmpty())
        m_errorText += QStringLiteral(": ") + detail;
    m_running = false;
}

void TBackupFile::reportError()
{
    if (m_error == beNone)
        return;
    if (OnError)
        OnError(m_error, m_errorText);
    else
        ui::interaction().message(ui::MessageKind::Error, QString(), m_errorText, ui::Buttons::Ok);
}

bool TBackupFile::needDisk(int disk)
{
    bool cont = true;
    if (OnNeedDisk)
        OnNeedDisk(disk, cont);
    else
        cont = ui::interaction().message(ui::MessageKind::Information, QString(),
                                         QStringLiteral("Please insert disk %1 and click OK to continue.").arg(disk),
                                         ui::Buttons::OkCancel) == ui::Ok;
    if (!cont)
        m_running = false;
    return cont;
}

// ---------------------------------------------------------------- listing

QStringList TBackupFile::ListFiles(const QStringList& fileList, const QString& archiveName) const
{
    QStringList out;
    QSet<QString> seen;
    const QString self = QFileInfo(archiveName).absoluteFilePath(), selfPart = partName(self);
    static const QRegularExpression recursiveSwitch(QStringLiteral("\\s+/s\\s*$"),
                                                    QRegularExpression::CaseInsensitiveOption);
    std::function<void(const QString&, const QString&, bool)> walk =
        [&](const QString& folder, const QString& pattern, bool recursive) {
            QDir dir(folder);
            if (recursive) {
                const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                       QDir::Unsorted);
                for (const QString& s : subs)
                    if (!QFileInfo(dir.filePath(s)).isSymLink())
                        walk(dir.filePath(s), pattern, true);
            }
            // A link is never archived: it would take in a file from outside.
            const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
            for (const QString& f : files) {
                if (!matchesMask(f, pattern) || isDatabaseJournal(f))
                    continue;
                const QString path = QFileInfo(dir.filePath(f)).absoluteFilePath();
                // Each file once; two files whose names are stored alike are
                // both listed, so that the backup refuses them by name.
                if (path == self || path == selfPart || seen.contains(path))
                    continue;
                seen.insert(path);
                out << path;
            }
        };
    for (QString mask : fileList) {
        mask = mask.trimmed();
        bool recursive = false;
        const QRegularExpressionMatch m = recursiveSwitch.match(mask);
        if (m.hasMatch()) {
            recursive = true;
            mask = mask.left(m.capturedStart()).trimmed();
        }
        mask.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const int slash = mask.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : mask.left(slash));
        const QString pattern = mask.mid(slash + 1);
        const QString resolved = core::resolvePath(folder);
        if (QFileInfo(resolved).isDir())
            walk(resolved, pattern, recursive);
    }
    return out;
}

// ---------------------------------------------------------------- backup

namespace {

// A consistent copy of a database file in a fresh folder beside the archive,
// removed with the folder (without following a link) when it goes.
std::unique_ptr<Staging> copyOfDatabase(const Listed& f, const QString& besideArchive, QString& copy)
{
    std::unique_ptr<Staging> dir;
    try {
        dir = makeStaging(besideArchive, kSnapshotPrefix);
    } catch (const RestoreRefused&) {
        throw RunFailed{beCannotWriteArchive, besideArchive};
    }
    copy = joined(joined(besideArchive, dir->name), db::Database::fileName());
    try {
        db::Database::saveCopyOfFile(f.path, copy);
    } catch (const std::exception&) {
        throw RunFailed{beCannotReadFile, f.name};
    }
    return dir;
}

// Reads n bytes of a file from where it is; false when it ends before them.
bool readFully(int fd, char* into, qint64 n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, into, size_t(std::min<qint64>(n, 1 << 30)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        n -= got;
    }
    return true;
}

// One stream over all the files of a backup: a reader thread reads them in
// archive order into a ring of chunk slots, the workers deflate each slot as
// it comes, and the writer takes the slots in order. Small files so keep every
// worker busy as well as big ones, and the ring bounds what is read ahead. A
// live database is read under its read lock (db::HeldFile), held only while
// its bytes go into the ring: the archive gets one committed state of it
// without a copy being written first.
class PackStream {
public:
    struct Slot {
        enum Kind { Begin, Chunk, End, Gone, Failed, Finished } kind = Chunk;
        int file = 0;
        int len = 0;        // a chunk's bytes of the file
        int packed = 0;     // its stream's size; -1: stored as it is; -2: a zlib error
        qint32 date = 0;    // Begin: the file's DOS date
        qint64 size = 0;    // Begin, End: the bytes archived of the file
        RunFailed error;    // Failed
        bool done = false;  // nothing left to deflate
        char* input = nullptr;
        char* output = nullptr;
    };

    // With copyDatabases every live database is read from a consistent copy
    // taken as it comes (a backup in volumes waits for the user between
    // them, and no workstation may wait that long for its write).
    PackStream(const QList<Listed>& files, int threads, int level, const QString& besideArchive, bool copyDatabases)
        : m_files(files), m_besideArchive(besideArchive), m_copyDatabases(copyDatabases), m_ring(std::min(64 * threads + 64, 1024)),
          m_input(size_t(m_ring) * kChunk), m_output(size_t(m_ring) * kChunk), m_slots(size_t(m_ring)),
          m_deflaters(threads, level)
    {
        for (int k = 0; k < m_ring; ++k) {
            m_slots[size_t(k)].input = m_input.data() + size_t(k) * kChunk;
            m_slots[size_t(k)].output = m_output.data() + size_t(k) * kChunk;
        }
        try {
            m_threads.emplace_back([this] { readAll(); });
            for (int w = 0; w < threads; ++w)
                m_threads.emplace_back([this, w] { deflateAll(w); });
        } catch (...) {
            shutDown();
            throw;
        }
    }
    ~PackStream() { shutDown(); }
    PackStream(const PackStream&) = delete;
    PackStream& operator=(const PackStream&) = delete;

    // The writer's next slot, once it is ready.
    const Slot& next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_forWriter.wait(lock, [this] { return m_written < m_filled && slot(m_written).done; });
        return slot(m_written);
    }
    // The writer is done with the slot next() gave.
    void release()
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_written;
            wake = m_readerWants > 0 && m_ring - (m_filled - m_written) >= m_readerWants;
        }
        if (wake)
            m_forReader.notify_one();
    }

private:
    static constexpr int kReadChunks = 16;   // chunks read at once

    Slot& slot(qint64 seq) { return m_slots[size_t(seq % m_ring)]; }

    void shutDown()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_forReader.notify_all();
        m_forWorkers.notify_all();
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }

    // Up to want free slots in a row (never across the ring's end): the first
    // one's number and how many, or -1 when the stream stops.
    qint64 reserve(int want, int& got)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int atLeast = std::min(want, kReadChunks);
        // The writer wakes the reader only once that many slots are free.
        m_readerWants = atLeast;
        m_forReader.wait(lock, [&] { return m_stopping || m_ring - (m_filled - m_written) >= atLeast; });
        m_readerWants = 0;
        if (m_stopping)
            return -1;
        got = int(std::min<qint64>({qint64(want), m_ring - (m_filled - m_written), m_ring - m_filled % m_ring}));
        return m_filled;
    }
    void publish(qint64 first, int count)
    {
        const bool chunks = slot(first).kind == Slot::Chunk;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_filled = first + count;
        }
        if (chunks && count > 1)
            m_forWorkers.notify_all();
        else if (chunks)
            m_forWorkers.notify_one();
        m_forWriter.notify_one();
    }
    // A slot that is not a chunk: what happened to a file.
    bool post(Slot::Kind kind, int file, qint32 date = 0, qint64 size = 0, const RunFailed& error = {})
    {
        int got = 0;
        const qint64 seq = reserve(1, got);
        if (seq < 0)
            return false;
        Slot& s = slot(seq);
        s.kind = kind;
        s.file = file;
        s.date = date;
        s.size = size;
        s.error = error;
        s.done = true;
        publish(seq, 1);
        return true;
    }

    void readAll()
    {
        try {
            for (int i = 0; i < m_files.size(); ++i)
                if (!readFile(i))
                    return;
            post(Slot::Finished, 0);
        } catch (const RunFailed& e) {
            post(Slot::Failed, 0, 0, 0, e);
        } catch (const std::exception& e) {
            post(Slot::Failed, 0, 0, 0, RunFailed{beCannotReadFile, QString::fromLocal8Bit(e.what())});
        }
    }

    // Reads a file's bytes into the ring, exactly its size: one that ends
    // before them changed while it was read. False when the stream stops.
    bool readFile(int i)
    {
        const Listed& f = m_files[i];
        if (!QFileInfo::exists(f.path))
            return post(Slot::Gone, i);
        const qint32 date = ToDosDateTime(fileTime(f.path));
        std::unique_ptr<db::HeldFile> held;
        std::unique_ptr<Staging> copyDir;
        QString source = f.source.isEmpty() ? f.path : f.source;
        qint64 size = f.size;
        if (f.held) {
            try {
                if (!m_copyDatabases)
                    held = std::make_unique<db::HeldFile>(f.path);
            } catch (const std::exception&) {
                throw RunFailed{beCannotReadFile, f.name};
            }
            if (!held || held->writeAhead()) {
                // Its committed pages are not all in its own bytes: a copy.
                held.reset();
                copyDir = copyOfDatabase(f, m_besideArchive, source);
                size = QFileInfo(source).size();
            } else {
                size = held->size();
            }
            if (size > INT_MAX)
                throw RunFailed{beCannotReadFile, f.name + QStringLiteral(" (larger than 2147483647 bytes)")};
        }
        Fd fd;
        if (!held) {
            fd = Fd(::open(encoded(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!fd.valid())
                throw RunFailed{beCannotReadFile, f.name};
        }
        if (!post(Slot::Begin, i, date, size))
            return false;
        for (qint64 offset = 0; offset < size;) {
            int got = 0;
            const qint64 first = reserve(int(std::min<qint64>((size - offset + kChunk - 1) / kChunk, kReadChunks)), got);
            if (first < 0)
                return false;
            const qint64 bytes = std::min<qint64>(qint64(got) * kChunk, size - offset);
            char* into = slot(first).input;
            if (held ? !held->read(offset, into, bytes) : !readFully(fd.get(), into, bytes))
                throw RunFailed{beCannotReadFile, held ? f.name : f.name + QStringLiteral(" (changed while it was archived)")};
            for (int k = 0; k < got; ++k) {
                Slot& s = slot(first + k);
                s.kind = Slot::Chunk;
                s.file = i;
                s.len = int(std::min<qint64>(kChunk, bytes - qint64(k) * kChunk));
                s.done = false;
            }
            offset += bytes;
            publish(first, got);
        }
        held.reset();   // the file's writers go on
        return post(Slot::End, i, 0, size);
    }

    void deflateAll(int worker)
    {
        for (;;) {
            qint64 seq = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                for (;;) {
                    if (m_stopping)
                        return;
                    // Slots the writer took already, or with nothing to deflate, are passed.
                    m_claimed = std::max(m_claimed, m_written);
                    while (m_claimed < m_filled && slot(m_claimed).kind != Slot::Chunk)
                        ++m_claimed;
                    if (m_claimed < m_filled)
                        break;
                    m_forWorkers.wait(lock);
                }
                seq = m_claimed++;
            }
            Slot& s = slot(seq);
            const int n = m_deflaters.compress(worker, s.input, s.len, s.output);
            bool head = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                s.packed = n;
                s.done = true;
                head = seq == m_written;
            }
            if (head)
                m_forWriter.notify_one();
        }
    }

    const QList<Listed>& m_files;
    const QString m_besideArchive;
    const bool m_copyDatabases;
    const int m_ring;
    std::vector<char> m_input, m_output;
    std::vector<Slot> m_slots;
    Deflaters m_deflaters;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_forReader, m_forWorkers, m_forWriter;
    qint64 m_filled = 0;    // slots the reader published
    qint64 m_claimed = 0;   // the next slot for a worker
    qint64 m_written = 0;   // slots the writer is done with
    int m_readerWants = 0;  // free slots the waiting reader needs
    bool m_stopping = false;
};

} // namespace

struct BackupWriter {
    TBackupFile& b;
    QString archiveName;
    std::unique_ptr<QFile> out;
    QByteArray buffer;
    qint64 position = 0;      // in the current volume
    int volume = 1;
    QStringList volumes;
    int threads;
    int level;

    BackupWriter(TBackupFile& owner, const QString& name, int threadCount, int zlibLevel)
        : b(owner), archiveName(name), threads(threadCount), level(zlibLevel)
    {
    }

    // The first volume as it was closed: the same file is looked for at its
    // path when the backup completes (another volume may be in the drive by then).
    struct FileId {
        dev_t dev = 0;
        ino_t ino = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        friend bool operator==(const FileId&, const FileId&) = default;
    };
    std::optional<FileId> firstId;

    static std::optional<FileId> idOf(const struct stat& st)
    {
        if (!S_ISREG(st.st_mode))
            return std::nullopt;
        return FileId{st.st_dev, st.st_ino, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    void open(const QString& path)
    {
        out = std::make_unique<QFile>();
        if (!openNoFollow(*out, path))
            throw RunFailed{beCannotWriteArchive, path};
        volumes << path;
        position = 0;
    }
    void flush()
    {
        if (!buffer.isEmpty() && out->write(buffer) != buffer.size())
            throw RunFailed{beCannotWriteArchive, out->fileName()};
        buffer.clear();
    }
    void close()
    {
        if (!out)
            return;
        flush();
        if (!out->flush())
            throw RunFailed{beCannotWriteArchive, out->fileName()};
        out->close();
        out.reset();
        // looked at by its path, as it is looked for at the end
        struct stat st;
        if (volumes.size() == 1 && ::lstat(QFile::encodeName(volumes.first()).constData(), &st) == 0)
            firstId = idOf(st);
    }

    // The first volume, with its header corrected when fix is given, gets the
    // archive's name. When its file is no longer at its path (its volume was
    // taken out for the next), the user is asked for volume 1; false when the
    // user gives up.
    bool finishFirst(qint64 headerAt, const QByteArray& fix)
    {
        const QString part = volumes.first();
        const QByteArray name = QFile::encodeName(part);
        for (;;) {
            struct stat st;
            if (firstId && ::lstat(name.constData(), &st) == 0 && idOf(st) == firstId)
                break;
            if (volumes.size() == 1 || !b.needDisk(1))
                return false;
        }
        if (!fix.isEmpty()) {
            const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            QFile first;
            if (fd < 0 || !first.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle) || !first.seek(headerAt)
                || first.write(fix) != fix.size() || !first.flush())
                throw RunFailed{beCannotWriteArchive, archiveName};
        }
        // rename() replaces a link at the name, never follows it
        if (::rename(name.constData(), QFile::encodeName(archiveName).constData()) != 0)
            throw RunFailed{beCannotWriteArchive, archiveName};
        volumes.first() = archiveName;
        return true;
    }
    void writeInt(qint32 v) { putInt(buffer, v); position += 4; spill(); }
    void writeBytes(const char* p, qint64 n) { buffer.append(p, n); position += n; spill(); }
    void writeString(const QByteArray& s) { writeInt(qint32(s.size())); writeBytes(s.constData(), s.size()); }
    void spill() { if (buffer.size() >= (1 << 20)) flush(); }

    void nextVolume()
    {
        if (volume >= kMaxVolume)
            throw RunFailed{beTooManyVolumes, archiveName};
        writeInt(0);
        ++volume;
        writeString(kNextDisk.toLatin1() + QStringLiteral("00%1").arg(volume).right(3).toLatin1());
        close();
        if (!b.needDisk(volume))
            return;
        open(volumeName(archiveName, volume));
        writeBytes(kRunMark, 4);
    }

    // Writes every file's entry, its chunk runs exactly its size: true when
    // all were written, false when stopped. stored and storedFiles count what
    // the archive holds; with a file-ID list a file gone since it was listed
    // fails the backup (the list names it).
    bool writeFiles(const QList<Listed>& files, bool withList, qint64& stored, int& storedFiles)
    {
        PackStream stream(files, threads, level, QFileInfo(archiveName).absolutePath(), b.MaxSize != 0);
        const qint64 limit = b.MaxSize - (kChunk + 100);
        for (;;) {
            const PackStream::Slot& s = stream.next();
            if (s.kind == PackStream::Slot::Finished)
                return true;
            if (s.kind == PackStream::Slot::Failed)
                throw s.error;
            const Listed& f = files[s.file];
            switch (s.kind) {
            case PackStream::Slot::Gone:
                if (withList)
                    throw RunFailed{beCannotReadFile, f.name};
                break;
            case PackStream::Slot::Begin:
                writeString(core::toCp1250(f.name));
                writeInt(s.date);
                writeBytes(kRunMark, 4);
                break;
            case PackStream::Slot::Chunk:
                if (s.packed == -2)
                    throw RunFailed{beCompression, f.name};
                if (b.MaxSize != 0 && position >= limit) {
                    nextVolume();
                    if (!b.m_running)
                        return false;
                }
                writeInt(s.packed > 0 ? s.packed : -s.len);
                writeBytes(s.packed > 0 ? s.output : s.input, s.packed > 0 ? s.packed : s.len);
                b.m_processed += s.len;
                b.progress(f.name);
                break;
            case PackStream::Slot::End:
                writeInt(0);
                stored += s.size;
                if (stored > INT_MAX)
                    throw RunFailed{beCannotReadFile, f.name + QStringLiteral(" (the files exceed 2147483647 bytes)")};
                if (f.name != kFileList) {
                    ++storedFiles;
                    ++b.m_filesDone;
                }
                break;
            default:
                break;
            }
            stream.release();
            if (!b.m_running)
                return false;
        }
    }
};

bool TBackupFile::Backup(const QStringList& fileList, const QString& archiveName)
{
    m_busy = true;
    m_running = true;
    m_error = beNone;
    m_errorText.clear();
    m_total = m_processed = 0;
    m_filesDone = 0;
    m_current.clear();
    struct BusyReset {
        bool& busy;
        ~BusyReset() { busy = false; }
    } busyReset{m_busy};
    auto refuse = [this](int code, const QString& detail) {
        fail(code, detail);
        m_busy = false;
        reportError();
        return false;
    };

    const QStringList paths = ListFiles(fileList, archiveName);
    // Names first, before anything is written: each is stored as it is and
    // apart from every other.
    {
        QHash<QString, QString> byKey;
        QStringList unstorable;
        for (const QString& p : paths) {
            const QString name = LowerAZ(p).trimmed();
            if (core::fromCp1250(core::toCp1250(name)) != name)
                unstorable << p;
        }
        if (!unstorable.isEmpty())
            return refuse(beUnstorableName, unstorable.mid(0, 20).join(QStringLiteral(", "))
                                                + (unstorable.size() > 20 ? QStringLiteral(", ...") : QString()));
        for (const QString& p : paths) {
            const QString name = LowerAZ(p).trimmed();
            const QString key = sameNameKey(name);
            const auto other = byKey.constFind(key);
            if (other != byKey.constEnd())
                return refuse(beSameName, *other + QStringLiteral(", ") + p);
            byKey.insert(key, p);
        }
    }
    // Copy folders a killed backup left beside the archive go (only unlocked
    // ones of this program, unchanged for an hour, never through a link).
    removeStaleStaging(QFileInfo(archiveName).absolutePath(), kSnapshotPrefix, kSnapshotStaleSecs);
    QList<Listed> files;
    bool ok = false;
    std::unique_ptr<QTemporaryFile> idFile;
    progress(QString());
    // Sizes first: the header holds their total.
    for (const QString& p : paths) {
        QFile f(p);
        if (!f.exists())
            continue;
        if (!f.open(QIODevice::ReadOnly)) {
            m_busy = false;
            throw BackupException(("Cannot read file " + LowerAZ(p)).toStdString());
        }
        const qint64 size = f.size();
        m_total += size;
        if (size > INT_MAX || m_total > INT_MAX)
            throw BackupException("The files to archive exceed 2147483647 bytes");
        Listed l;
        l.name = LowerAZ(p).trimmed();
        l.path = p;
        l.size = size;
        l.held = isDatabaseFile(p);
        files.append(l);
    }
    const QByteArray title = core::toCp1250(BackupTitle);
    std::unique_ptr<BackupWriter> w;
    std::vector<std::unique_ptr<Staging>> copies;   // the databases' copies for the file-ID list
    qint64 stored = 0;   // the bytes archived, for the header
    int storedFiles = 0;
    try {
        if (SaveFileID) {
            // The list gives every size before the files: each database is
            // copied first, and its copy archived.
            const QString besideArchive = QFileInfo(archiveName).absolutePath();
            for (Listed& f : files)
                if (f.held) {
                    copies.push_back(copyOfDatabase(f, besideArchive, f.source));
                    f.size = QFileInfo(f.source).size();
                    f.held = false;
                    if (f.size > INT_MAX)
                        throw RunFailed{beCannotReadFile, f.name + QStringLiteral(" (larger than 2147483647 bytes)")};
                }
            QByteArray idList;
            for (const Listed& f : files)
                idList += core::toCp1250(f.name + QLatin1Char('\t') + QString::number(ToDosDateTime(fileTime(f.path)))
                                         + QLatin1Char('=') + QString::number(f.size) + QStringLiteral("\r\n"));
            idFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/FIDXXXXXX.tmp"));
            if (!idFile->open() || idFile->write(idList) != idList.size() || !idFile->flush())
                throw RunFailed{beFileIdList, {}};
            idFile->close();
            Listed list;
            list.name = kFileList;
            list.path = idFile->fileName();
            list.size = idList.size();
            files.prepend(list);
            m_total += idList.size();
        }
        // The volumes a backup may need, counted as if nothing compressed:
        // more than three digits number is refused before anything is written.
        if (MaxSize != 0) {
            qint64 bytes = 12 + title.size() + 4, chunks = 0;
            for (const Listed& f : files) {
                const qint64 n = (f.size + kChunk - 1) / kChunk;
                chunks += n;
                bytes += 4 + core::toCp1250(f.name).size() + 8 + 4 + f.size + 4 * n + (n > 0 ? 64 : 0);
            }
            const qint64 perVolume = MaxSize - (kChunk + 100) - 24;   // 24: a volume's end and start
            const qint64 volumes = 1 + (perVolume > 0 ? std::min(chunks, bytes / perVolume) : chunks);
            if (volumes > kMaxVolume)
                throw RunFailed{beTooManyVolumes, QStringLiteral("%1 volumes of %2 bytes").arg(volumes).arg(MaxSize)};
        }
        w = std::make_unique<BackupWriter>(*this, archiveName, threadCount(Threads), zlibLevel(Compression));
        w->open(partName(archiveName));
        w->writeString(title);
        w->writeInt(qint32(m_total));
        w->writeInt(qint32(files.size() - (SaveFileID ? 1 : 0)));
        // The archive attribute does not exist on this system's file systems:
        // every file counts as changed, and there is nothing to clear.
        if (w->writeFiles(files, SaveFileID, stored, storedFiles) && m_running) {
            w->writeInt(0);
            ok = true;
        }
        w->close();
        // The header gives what was stored: a database's bytes differ in size
        // from its file at listing, and a file may have gone since it was listed.
        QByteArray fix;
        if (ok && (stored != m_total || storedFiles != files.size() - (SaveFileID ? 1 : 0))) {
            putInt(fix, qint32(stored));
            putInt(fix, qint32(storedFiles));
        }
        if (ok && !w->finishFirst(4 + title.size(), fix))
            throw RunFailed{beCannotWriteArchive, partName(archiveName)};
    } catch (const RunFailed& e) {
        fail(e.code, e.detail);
        ok = false;
    }
    copies.clear();
    if (!ok && w) {
        // An archive that was not completed is no backup: it is removed, so
        // that neither the list nor the reminder takes it for one.
        w->out.reset();
        for (const QString& v : w->volumes)
            QFile::remove(v);
    }
    idFile.reset();
    m_processed = std::max(m_processed, m_total);
    bool cont = true;
    if (OnProgress)
        OnProgress(m_current, 100, cont);
    m_busy = false;
    reportError();
    return ok;
}

// ---------------------------------------------------------------- restore

namespace {

// What an archive declares it holds, and what was found so far.
struct Declared {
    qint64 total = 0;          // bytes, the file-ID list's among them
    qint64 count = 0;          // files, the file-ID list not counted
    qint64 bytes = 0;          // bytes read
    qint64 files = 0;          // files read
    qint64 entryBytes = 0;     // bytes of the entry being read
    qint64 entryLimit = -1;    // its size in the file-ID list, -1 without one
    QString entry;
};

constexpr qint64 kMaxFileList = 64 << 20;

} // namespace

struct RestoreReader {
    TBackupFile& b;
    QString archiveName;
    std::unique_ptr<QFile> in;
    std::vector<char> buf;
    qint64 bufPos = 0, bufLen = 0;
    int volume = 1;
    Inflaters inflaters;
    // Two batches: one is inflated while the next is read and the one before
    // it written.
    struct Batch {
        std::vector<char> packed = std::vector<char>(size_t(kBatchChunks) * kChunk);
        std::vector<char> plain = std::vector<char>(size_t(kBatchChunks) * kChunk);
        std::vector<int> sizes = std::vector<int>(kBatchChunks);
        std::vector<int> results = std::vector<int>(kBatchChunks);
        int count = 0;
    };
    Batch batches[2];
    Declared declared;
    InflatePool pool;   // last: its threads end before the batches go

    RestoreReader(TBackupFile& owner, const QString& name, int threadCount)
        : b(owner), archiveName(name), buf(1 << 20), inflaters(threadCount), pool(threadCount)
    {
    }

    bool openVolume(const QString& path)
    {
        in = std::make_unique<QFile>(path);
        bufPos = bufLen = 0;
        return in->open(QIODevice::ReadOnly);
    }
    void read(char* dst, qint64 n)
    {
        while (n > 0) {
            if (bufPos == bufLen) {
                bufLen = in->read(buf.data(), qint64(buf.size()));
                bufPos = 0;
                if (bufLen <= 0) {
                    bufLen = 0;
                    throw Truncated{};
                }
            }
            const qint64 take = std::min(n, bufLen - bufPos);
            std::memcpy(dst, buf.data() + bufPos, size_t(take));
            bufPos += take;
            dst += take;
            n -= take;
        }
    }
    qint32 readInt()
    {
        char b4[4];
        read(b4, 4);
        return getInt(b4);
    }
    QByteArray readBytes(qint32 n)
    {
        QByteArray s(n, Qt::Uninitialized);
        read(s.data(), n);
        return s;
    }

    // Reads a run's chunks into batch, up to a batch's worth; ended when its
    // end was read.
    void readBatch(Batch& batch, bool& ended, const QString& name)
    {
        batch.count = 0;
        while (!ended && batch.count < kBatchChunks) {
            const qint32 n = readInt();
            if (n == 0) {
                ended = true;
                break;
            }
            if (n > kChunk || n < -kChunk)
                throw RunFailed{beInvalidArchive, name};
            read(batch.packed.data() + size_t(batch.count) * kChunk, n > 0 ? n : -n);
            batch.sizes[size_t(batch.count)] = n;
            ++batch.count;
        }
    }
    void startInflating(Batch& batch)
    {
        pool.start(batch.count, [this, &batch](int i, int worker) {
            const int n = batch.sizes[size_t(i)];
            batch.results[size_t(i)] = n > 0 ? inflaters.inflateChunk(worker, batch.packed.data() + size_t(i) * kChunk, n,
                                                                      batch.plain.data() + size_t(i) * kChunk)
                                             : -n;
        });
    }

    // Reads one chunk run into the file being restored (out), into the file-ID
    // list (keep), or nowhere (a file not restored). Every chunk is inflated:
    // the bytes are counted against what the archive declares, and no output
    // grows beyond it. A batch is inflated while the next one is read and the
    // one before it written.
    void readRun(QFile* out, QByteArray* keep, const QString& name)
    {
        char mark[4];
        read(mark, 4);
        if (std::memcmp(mark, kRunMark, 4) != 0) {
            if (out)
                throw RunFailed{beCannotReadFile, name};
            throw BackupException("Invalid archive type");
        }
        // The batch being inflated is waited for on every way out.
        struct Waiting {
            InflatePool& pool;
            ~Waiting() { pool.wait(); }
        } waiting{pool};
        bool ended = false;
        int cur = 0;
        readBatch(batches[cur], ended, name);
        if (batches[cur].count > 0)
            startInflating(batches[cur]);
        while (batches[cur].count > 0) {
            Batch& batch = batches[cur];
            Batch& next = batches[1 - cur];
            next.count = 0;
            if (!ended)
                readBatch(next, ended, name);
            pool.wait();
            if (next.count > 0)
                startInflating(next);
            for (int i = 0; i < batch.count; ++i) {
                const int got = batch.results[size_t(i)];
                if (got == -1)
                    throw RunFailed{beInvalidArchive, name};
                if (got < 0)
                    throw RunFailed{beCompression, name};
                declared.bytes += got;
                declared.entryBytes += got;
                if (declared.bytes > declared.total)
                    throw RunFailed{beInvalidArchive, name + QStringLiteral(": more bytes than the archive declares")};
                if (declared.entryLimit >= 0 && declared.entryBytes > declared.entryLimit)
                    throw RunFailed{beInvalidArchive, name + QStringLiteral(": more bytes than the file list gives")};
                const char* src = batch.sizes[size_t(i)] > 0 ? batch.plain.data() + size_t(i) * kChunk
                                                             : batch.packed.data() + size_t(i) * kChunk;
                if (out && out->write(src, got) != got)
                    throw RunFailed{beCannotReadFile, name};
                if (keep) {
                    if (keep->size() + got > kMaxFileList)
                        throw RunFailed{beInvalidArchive, QStringLiteral("the file list is too long")};
                    keep->append(src, got);
                }
                b.m_processed += got;
                b.progress(name);
                if (!b.m_running)
                    return;
            }
            cur = 1 - cur;
        }
        b.progress(name);
    }
};

namespace {

// Splits an archived name into its pieces without the root part ("c:\" or
// "/"); empty when a piece is "..".
std::optional<QStringList> pathPieces(const QString& name, bool stripRoot)
{
    QString rest = name;
    if (stripRoot) {
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
        if (drive.match(rest).hasMatch())
            rest = rest.mid(3);
    }
    QStringList pieces;
    for (const QString& p : rest.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            return std::nullopt;
        if (p != QLatin1String("."))
            pieces << p;
    }
    return pieces;
}

bool inside(const QString& path, const QString& root)
{
    const QString p = QDir::cleanPath(path), r = QDir::cleanPath(root);
    return p.startsWith(r == QLatin1String("/") ? r : r + QLatin1Char('/')) && p.size() > r.size();
}

// The file-ID list: each listed name with its size.
QHash<QString, qint64> parseFileList(const QByteArray& text)
{
    QHash<QString, qint64> out;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.left(line.size() - 1) : line;
        if (l.isEmpty())
            continue;
        const qsizetype tab = l.lastIndexOf('\t'), eq = l.lastIndexOf('=');
        bool ok = false;
        const qint64 size = eq > tab ? l.mid(eq + 1).toLongLong(&ok) : -1;
        if (tab <= 0 || !ok || size < 0)
            throw RunFailed{beInvalidArchive, QStringLiteral("the file list")};
        out.insert(core::fromCp1250(l.left(tab)).trimmed(), size);
    }
    return out;
}

} // namespace

bool TBackupFile::Restore(const QString& archiveName, const QString& targetFolder)
{
    if (!QFileInfo(archiveName).isFile())
        return false;
    m_busy = true;
    m_running = true;
    m_error = beNone;
    m_errorText.clear();
    m_total = m_processed = 0;
    m_filesDone = 0;
    m_current.clear();
    struct BusyReset {
        bool& busy;
        ~BusyReset() { busy = false; }
    } busyReset{m_busy};

    // The folders written into, each with a staging folder of its own.
    QStringList roots;
    if (!targetFolder.isEmpty())
        roots << QDir::cleanPath(QFileInfo(core::resolvePath(targetFolder)).absoluteFilePath());
    else
        for (const QString& r : AllowedRoots)
            if (!r.isEmpty())
                roots << QDir::cleanPath(QFileInfo(core::resolvePath(r)).absoluteFilePath());
    std::sort(roots.begin(), roots.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });

    std::unique_ptr<RestoreReader> reader;
    try {
        reader = std::make_unique<RestoreReader>(*this, archiveName, threadCount(Threads));
    } catch (const RunFailed& e) {   // zlib could not be set up
        fail(e.code, e.detail);
        m_busy = false;
        reportError();
        return false;
    }
    RestoreReader& r = *reader;
    Declared& declared = r.declared;
    if (!r.openVolume(archiveName)) {
        m_busy = false;
        throw BackupException("Cannot read archive");
    }
    try {
        const qint32 titleLen = r.readInt();
        if (titleLen < 0 || titleLen > kMaxName)
            throw Truncated{};
        r.readBytes(titleLen);
        declared.total = r.readInt();
        declared.count = r.readInt();
        if (declared.total < 0 || declared.count < 0)
            throw Truncated{};
        m_total = declared.total;
    } catch (const Truncated&) {
        m_busy = false;
        throw BackupException("Cannot read archive");
    }

    for (const QString& root : roots)
        removeStaleStaging(root);

    std::map<QString, std::unique_ptr<Staging>> staging;
    QList<Staged> staged;
    QHash<QString, QString> targets;   // staged place -> archived name
    QSet<QString> names;
    bool ok = false;
    try {
        std::unique_ptr<QFile> current;   // the staged file being written
        QString currentName;
        bool currentWrites = false;
        bool currentIsList = false;
        qint32 currentDate = 0;
        QString currentTarget;
        QByteArray listText;
        std::optional<QHash<QString, qint64>> listed;
        auto finishFile = [&] {
            if (currentName.isEmpty())
                return;
            if (currentIsList) {
                listed = parseFileList(listText);
                listText.clear();
            } else if (declared.entryLimit >= 0 && declared.entryBytes != declared.entryLimit) {
                throw RunFailed{beIncomplete, QStringLiteral("%1 holds %2 of %3 bytes")
                                                  .arg(currentName).arg(declared.entryBytes).arg(declared.entryLimit)};
            }
            if (current) {
                ++m_filesDone;
                if (OnFileRestored) {
                    QString n = currentTarget;
                    OnFileRestored(n, *current);
                }
                if (!current->flush() || !setDosTime(int(current->handle()), currentDate))
                    throw RunFailed{beCannotReadFile, currentName};
                current->close();
                current.reset();
            }
            currentName.clear();
        };
        while (m_running) {
            const qint32 len = r.readInt();
            if (len == 0) {
                finishFile();
                ok = true;
                break;
            }
            if (len < 0 || len > kMaxName)
                throw RunFailed{beInvalidArchive, QStringLiteral("a name of %1 bytes").arg(len)};
            const QString name = core::fromCp1250(r.readBytes(len));
            if (name.startsWith(kNextDisk)) {
                // Volumes follow one another: the next number, never one seen or skipped.
                const QString digits = name.mid(kNextDisk.size());
                static const QRegularExpression three(QStringLiteral("^[0-9]{3}$"));
                const int next = digits.toInt();
                if (currentName.isEmpty() || !three.match(digits).hasMatch() || next != r.volume + 1)
                    throw RunFailed{beInvalidArchive, QStringLiteral("%1 after volume %2").arg(name).arg(r.volume)};
                r.in.reset();
                for (;;) {
                    if (!needDisk(next))
                        break;
                    if (r.openVolume(volumeName(archiveName, next)))
                        break;
                }
                if (!m_running)
                    break;
                r.volume = next;
                r.readRun(current.get(), currentIsList ? &listText : nullptr, currentName);
                continue;
            }
            finishFile();
            currentName = name;
            currentDate = r.readInt();
            currentWrites = false;
            currentIsList = false;
            currentTarget.clear();
            declared.entry = name;
            declared.entryBytes = 0;
            declared.entryLimit = -1;
            Staging* stagingOfRoot = nullptr;
            Place place;
            if (name == kFileList) {
                if (listed || declared.files > 0)
                    throw RunFailed{beInvalidArchive, QStringLiteral("%1 after the files").arg(name)};
                currentIsList = true;
            } else {
                if (++declared.files > declared.count)
                    throw RunFailed{beInvalidArchive, name + QStringLiteral(": more files than the archive declares")};
                if (names.contains(name))
                    throw RunFailed{beSameName, name};
                names.insert(name);
                if (listed) {
                    const auto it = listed->constFind(name.trimmed());
                    if (it == listed->constEnd())
                        throw RunFailed{beInvalidArchive, name + QStringLiteral(": not in the file list")};
                    declared.entryLimit = *it;
                }
                QString root;
                if (!targetFolder.isEmpty()) {
                    const auto pieces = pathPieces(name, true);
                    if (!pieces || pieces->isEmpty())
                        throw RunFailed{beUnsafeName, name};
                    root = roots.value(0);
                    place.folders = RestoreFullPath ? pieces->mid(0, pieces->size() - 1) : QStringList();
                    place.name = pieces->last();
                } else {
                    const auto pieces = pathPieces(name, false);
                    if (!pieces || !name.startsWith(QLatin1Char('/')))
                        throw RunFailed{beUnsafeName, name};
                    const QString clean = QLatin1Char('/') + pieces->join(QLatin1Char('/'));
                    for (const QString& candidate : roots)
                        if (inside(clean, LowerAZ(candidate)) || inside(clean, candidate)) {
                            root = candidate;
                            const QStringList rest = clean.mid(candidate.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
                            place.folders = rest.mid(0, rest.size() - 1);
                            place.name = rest.last();
                            break;
                        }
                    if (root.isEmpty())
                        throw RunFailed{beUnsafeName, name};
                }
                // The target as it is found now, without following a link.
                auto probe = [&](Place& pl) {
                    Fd rootFd(::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                    if (!rootFd.valid()) {
                        if (errno != ENOENT)
                            throw RunFailed{beCannotReadFile, root};
                        return std::pair{QString(), Found{}};
                    }
                    Walked w = walkDown(rootFd.get(), root, pl.folders, nullptr);
                    if (!w.fd.valid())
                        return std::pair{QString(), Found{}};
                    pl.name = existingName(w.fd.get(), pl.name);
                    const QString path = joined(w.path, pl.name);
                    return std::pair{path, lookAt(w.fd.get(), pl.name, path)};
                };
                auto [path, found] = probe(place);
                if (!found.exists)
                    path = joined(place.folders.isEmpty() ? root : joined(root, place.folders.join(QLatin1Char('/'))), place.name);
                currentTarget = path;
                const bool older = found.exists && quint32(ToDosDateTime(QDateTime::fromSecsSinceEpoch(found.mtime))) < quint32(currentDate);
                switch (Restoring) {
                case RestoreMode::rmAll: currentWrites = true; break;
                case RestoreMode::rmNoOverwrite: currentWrites = !found.exists; break;
                case RestoreMode::rmNewer: currentWrites = !found.exists || older; break;
                case RestoreMode::rmExisting: currentWrites = found.exists; break;
                case RestoreMode::rmExistingNewer: currentWrites = found.exists && older; break;
                }
                if (OnRestoreFile) {
                    const QString before = currentTarget;
                    OnRestoreFile(currentTarget, currentDate, currentWrites);
                    currentTarget = QDir::cleanPath(QFileInfo(currentTarget).absoluteFilePath());
                    if (currentWrites && !inside(currentTarget, root))
                        throw RunFailed{beUnsafeName, currentTarget};
                    if (currentWrites && currentTarget != QDir::cleanPath(before)) {
                        const QStringList rest = currentTarget.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
                        place.folders = rest.mid(0, rest.size() - 1);
                        place.name = rest.last();
                        probe(place);
                    }
                }
                if (currentWrites) {
                    const QString key = QDir::cleanPath(joined(root, (place.folders + QStringList{place.name}).join(QLatin1Char('/'))));
                    const auto other = targets.constFind(key);
                    if (other != targets.constEnd())
                        throw RunFailed{beSameName, *other + QStringLiteral(", ") + name};
                    targets.insert(key, name);
                    std::unique_ptr<Staging>& st = staging[root];
                    if (!st)
                        st = makeStaging(root);
                    stagingOfRoot = st.get();
                }
            }
            if (currentWrites) {
                const QString file = QStringLiteral("f%1").arg(stagingOfRoot->next++);
                const int fd = ::openat(stagingOfRoot->fd.get(), encoded(file).constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                current = std::make_unique<QFile>();
                if (fd < 0 || !current->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                    if (fd >= 0)
                        ::close(fd);
                    throw RunFailed{beCannotReadFile, currentTarget};
                }
                staged.append({stagingOfRoot, file, place, currentTarget, currentDate});
            }
            r.readRun(current.get(), currentIsList ? &listText : nullptr, currentName);
        }
        if (!m_running)
            ok = false;
        // Everything the archive declares was there.
        if (ok && declared.files < declared.count)
            throw RunFailed{beIncomplete, QStringLiteral("the archive holds %1 of the %2 files it declares")
                                              .arg(declared.files).arg(declared.count)};
        if (ok && declared.bytes < declared.total)
            throw RunFailed{beIncomplete, QStringLiteral("the archive holds %1 bytes fewer than it declares")
                                              .arg(declared.total - declared.bytes)};
        if (ok && listed) {
            QStringList missing;
            for (auto it = listed->constBegin(); it != listed->constEnd(); ++it)
                if (!names.contains(it.key()))
                    missing << it.key();
            if (!missing.isEmpty()) {
                missing.sort();
                throw RunFailed{beIncomplete, QStringLiteral("missing ") + missing.mid(0, 10).join(QStringLiteral(", "))};
            }
        }
    } catch (const Truncated&) {
        fail(beCannotReadArchive, QStringLiteral("the archive ends early"));
        ok = false;
    } catch (const RunFailed& e) {
        fail(e.code, e.detail);
        ok = false;
    } catch (const RestoreRefused& e) {
        fail(e.code, e.detail);
        ok = false;
    }
    r.in.reset();

    // The whole archive was read and checked: its files go into place.
    if (ok) {
        try {
            putInPlace(staged);
        } catch (const RestoreRefused& e) {
            fail(e.code, e.detail);
            ok = false;
        }
    }
    staging.clear();   // removes the staging folders with whatever is left in them
    bool cont = true;
    if (OnProgress)
        OnProgress(m_current, 100, cont);
    m_busy = false;
    reportError();
    return ok && m_error == beNone;
}

} // namespace codelists

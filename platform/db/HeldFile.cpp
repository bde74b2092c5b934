#include "platform/db/HeldFile.h"
#include <algorithm>
#include <sqlite3.h>
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

namespace db {

struct HeldFile::Handle {
    sqlite3* h = nullptr;
    sqlite3_file* file = nullptr;
    ~Handle()
    {
        if (h) {
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        }
    }
};

namespace {

qint64 pragmaValue(sqlite3* h, const char* sql, QString* text = nullptr)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    qint64 v = -1;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        v = sqlite3_column_int64(st, 0);
        if (text)
            *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_OK ? v : -1;
}

} // namespace

HeldFile::HeldFile(const QString& databaseFile) : d(std::make_unique<Handle>())
{
    const QByteArray path = databaseFile.toUtf8();
    // Opened for writing where the file allows it: the journal of a write that
    // a crashed workstation left is rolled back by the first read, as any
    // workstation's next read would (a read-only connection refuses the file).
    // Nothing else is written. A symbolic link put in the file's place after
    // the folder was listed is refused, not followed.
    int rc = sqlite3_open_v2(path.constData(), &d->h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    auto failed = [&](const QString& why) {
        const QString msg = d->h ? QString::fromUtf8(sqlite3_errmsg(d->h)) : QString::fromUtf8(sqlite3_errstr(rc));
        throw EngineError(QStringLiteral("Cannot read %1: %2").arg(databaseFile, why.isEmpty() ? msg : why), rc);
    };
    if (rc != SQLITE_OK)
        failed({});
    sqlite3_extended_result_codes(d->h, 1);
    sqlite3_busy_timeout(d->h, Database::busyTimeoutMs());
    // The shared lock is taken by the first read and kept until the end of
    // the transaction: no writer commits to the file while it is held.
    if ((rc = sqlite3_exec(d->h, "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK)
        failed({});
    if ((rc = sqlite3_exec(d->h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)) != SQLITE_OK)
        failed({});
    QString mode;
    const qint64 pages = pragmaValue(d->h, "PRAGMA page_count");
    const qint64 pageSize = pragmaValue(d->h, "PRAGMA page_size");
    pragmaValue(d->h, "PRAGMA journal_mode", &mode);
    if (pages < 0 || pageSize <= 0)
        failed({});
    m_size = pages * pageSize;
    m_writeAhead = mode == QLatin1String("wal");
    rc = sqlite3_file_control(d->h, "main", SQLITE_FCNTL_FILE_POINTER, &d->file);
    if (rc != SQLITE_OK || !d->file || !d->file->pMethods)
        failed(QStringLiteral("no file handle"));
}

HeldFile::~HeldFile() = default;

bool HeldFile::read(qint64 offset, char* into, qint64 n)
{
    if (offset < 0 || n < 0 || offset + n > m_size)
        return false;
    while (n > 0) {
        const int part = int(std::min<qint64>(n, 1 << 30));
        if (d->file->pMethods->xRead(d->file, into, part, offset) != SQLITE_OK)
            return false;
        into += part;
        offset += part;
        n -= part;
    }
    return true;
}

} // namespace db

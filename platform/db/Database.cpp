#include "platform/db/Database.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <QCollator>
#include <QLocale>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include "platform/core/Currency.h"
#include "platform/core/Paths.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatabasePrivate.h"
#include "platform/db/DatasetPrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/SavedQuery.h"
#include "platform/db/Filter.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlUtil.h"

namespace db {

namespace {

// A statement's (and a nested transaction's) undo pages stay in memory, freed
// when it ends. With the engine's 64 KiB threshold one post that split a few
// pages sent every later post of a long write to a temporary file, two writes
// per page; and this engine fails a statement whose undo pages pass a larger
// threshold ("database or disk is full"). Set before the engine starts (when
// the program loads); a program that started it earlier keeps the default.
[[maybe_unused]] const bool kStatementJournalInMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;

QString argText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// sr_lower(x), sr_upper(x): case folding of every letter (č ć š ž đ and capitals).
void srLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // a text of ASCII alone (a status, a code: the usual case, once a row) is
    // folded byte for byte, as the general folding folds it
    const unsigned char* t = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    char small[64];
    if (t && n <= int(sizeof small)) {
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i) {
            ascii = t[i] < 0x80;
            small[i] = char(t[i] >= 'A' && t[i] <= 'Z' ? t[i] + ('a' - 'A') : t[i]);
        }
        if (ascii) {
            sqlite3_result_text(ctx, small, n, SQLITE_TRANSIENT);
            return;
        }
    }
    resultText(ctx, argText(argv[0]).toLower());
}
void srUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toUpper());
}

// year(d), month(d), day(d) of a stored date (ISO text); null when not a date.
template <int Part>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) { sqlite3_result_null(ctx); return; }
    const QDate d = QDate::fromString(argText(argv[0]).left(10), Qt::ISODate);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

// money_sum(x): the sum of money values, each taken at its four-decimal value
// (as a money field reads it) and accumulated exactly in ten-thousandths, so
// totals over many rows do not drift as a sum of binary doubles does. Null
// without values, like sum(); also a window function (running balances).
// SQLite's aggregate memory is 8-byte aligned: the 128-bit total is kept as
// two 64-bit halves.
struct MoneySum {
    std::uint64_t lo;
    std::int64_t hi;
    sqlite3_int64 count;

    __int128 total() const { return (__int128(hi) << 64) | __int128(lo); }
    void setTotal(__int128 t)
    {
        lo = std::uint64_t(t);
        hi = std::int64_t(t >> 64);
    }
};

// The four-decimal value of v in ten-thousandths; false when it is beyond any
// amount (not finite, or more than 10^30).
bool moneyRaw(sqlite3_value* v, __int128& raw)
{
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER) {
        raw = __int128(sqlite3_value_int64(v)) * core::Currency::Scale;
        return true;
    }
    const double d = sqlite3_value_double(v);
    // Fast path: below 2^36 the scaled double lies within 0.17 of the scaled
    // shortest decimal, so a product within 0.25 of an integer is that integer
    // under any rounding of the decimal. Other values take the exact route.
    if (std::fabs(d) < 68719476736.0) {
        const double scaled = d * double(core::Currency::Scale);
        const double r = std::nearbyint(scaled);
        if (std::fabs(scaled - r) < 0.25) {
            raw = __int128(r);
            return true;
        }
    }
    if (std::fabs(d) < 9e14) {   // within Currency
        raw = core::Currency::fromDouble(d).raw();
        return true;
    }
    if (!(std::fabs(d) < 1e30))
        return false;
    raw = __int128(std::nearbyint(static_cast<long double>(d) * core::Currency::Scale));
    return true;
}

MoneySum* moneyState(sqlite3_context* ctx, bool create)
{
    return static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, create ? int(sizeof(MoneySum)) : 0));
}

void moneySumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    MoneySum* s = moneyState(ctx, true);
    if (!s) { sqlite3_result_error_nomem(ctx); return; }
    __int128 raw = 0;
    if (!moneyRaw(argv[0], raw)) { sqlite3_result_error(ctx, "money_sum: amount out of range", -1); return; }
    s->setTotal(s->total() + raw);
    ++s->count;
}

void moneySumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    MoneySum* s = moneyState(ctx, true);
    if (!s) { sqlite3_result_error_nomem(ctx); return; }
    __int128 raw = 0;
    if (!moneyRaw(argv[0], raw)) { sqlite3_result_error(ctx, "money_sum: amount out of range", -1); return; }
    s->setTotal(s->total() - raw);
    --s->count;
}

void moneySumValue(sqlite3_context* ctx)
{
    const MoneySum* s = moneyState(ctx, false);
    if (!s || s->count == 0) { sqlite3_result_null(ctx); return; }
    // one rounding at the end: the nearest double, as a money field stores an
    // amount (exact to the fourth decimal below 2^39 units, like every stored amount)
    const __int128 t = s->total();
    // beyond what a Currency holds the total would be read clamped or wrapped: refused
    if (t > INT64_MAX || t < -INT64_MAX) {
        sqlite3_result_error(ctx, "Zbir iznosa je izvan opsega koji program može da računa "
                                  "(najviše ±922.337.203.685.477,5807).", -1);
        return;
    }
    if (t >= -(__int128(1) << 53) && t <= (__int128(1) << 53))
        sqlite3_result_double(ctx, double(std::int64_t(t)) / double(core::Currency::Scale));
    else
        sqlite3_result_double(ctx, double(static_cast<long double>(t) / core::Currency::Scale));
}

// The collation "serbian": texts in the order of the Serbian alphabet (ICU
// through QCollator), letter case deciding only between otherwise equal texts.
// Texts the alphabet holds equal (canonically equivalent forms, ignorable
// characters) are ordered by their bytes, so distinct texts never compare
// equal: equality stays that of the column, and unique indexes keep every row.
struct SerbianCollator {
    std::unique_ptr<QCollator> collator;   // made on first use: most connections never sort by it
    QCollator& get()
    {
        if (!collator) {
            collator = std::make_unique<QCollator>(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
            collator->setCaseSensitivity(Qt::CaseSensitive);
        }
        return *collator;
    }
};

// A compared text's UTF-16 in a buffer on the stack (a sort compares each
// text many times: no string allocated for it), decoded as QString::fromUtf8
// decodes it (a bad sequence a replacement character).
struct Utf16 {
    QVarLengthArray<QChar, 128> buf;
    QStringView view;
    Utf16(const void* text, int n)
    {
        const auto* p = static_cast<const unsigned char*>(text);
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i)
            ascii = p[i] < 0x80;
        if (ascii) {
            buf.resize(n);
            for (int i = 0; i < n; ++i)
                buf[i] = QChar(char16_t(p[i]));
            view = QStringView(buf.data(), n);
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QByteArrayView bytes(static_cast<const char*>(text), n);
        buf.resize(utf8.requiredSpace(n));
        const QChar* end = utf8.appendToBuffer(buf.data(), bytes);
        view = QStringView(buf.data(), end - buf.data());
    }
};

int serbianCompare(void* state, int n1, const void* a, int n2, const void* b)
{
    const Utf16 s1(a, n1), s2(b, n2);
    if (const int r = static_cast<SerbianCollator*>(state)->get().compare(s1.view, s2.view))
        return r;
    if (const int r = std::memcmp(a, b, size_t(qMin(n1, n2))))
        return r;
    return n1 - n2;
}

void destroyCollator(void* state) { delete static_cast<SerbianCollator*>(state); }

void registerFunctions(sqlite3* h)
{
    sqlite3_create_collation_v2(h, "serbian", SQLITE_UTF8, new SerbianCollator, serbianCompare, destroyCollator);
    // innocuous (no side effect, nothing read but the arguments): the views
    // of a file opened with an untrusted schema may use them too
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(h, "sr_lower", 1, flags, nullptr, srLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "sr_upper", 1, flags, nullptr, srUpper, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "year", 1, flags, nullptr, datePart<0>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "month", 1, flags, nullptr, datePart<1>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "day", 1, flags, nullptr, datePart<2>, nullptr, nullptr, nullptr);
    sqlite3_create_window_function(h, "money_sum", 1, flags, nullptr, moneySumStep, moneySumValue, moneySumValue,
                                   moneySumInverse, nullptr);
}

void execRaw(sqlite3* h, const char* sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        if ((rc & 0xff) == SQLITE_BUSY)
            throw EngineError(busyMessage(), rc);
        throw EngineError(msg, rc);
    }
}

} // namespace

Session::Session(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    setObjectName(name);
}

Database::Database(const QString& name, DatabaseKind kind, Session* session, QObject* parent)
    : QObject(parent), d(std::make_unique<DatabasePrivate>(name, kind, session))
{
    setObjectName(name);
}

Database::~Database()
{
    disconnect();
    for (Dataset* ds : d->datasets)
        ds->d->m_database = nullptr;
}

QString Database::fileName() { return QStringLiteral("rulendo.sqlite"); }

QString Database::name() const { return d->name; }
DatabaseKind Database::kind() const { return d->kind; }
Session* Database::session() const { return d->session; }
QString Database::folder() const { return d->folder; }
QString Database::lastError() const { return d->lastError; }
QStringList Database::schemaWarnings() const { return d->schemaWarnings; }
void Database::setRequirePassword(bool on) { d->requirePassword = on; }
bool Database::isReadOnly() const { return d->readOnly; }
void Database::setApplySchemaOnConnect(bool on) { d->applySchemaOnConnect = on; }
void Database::setTrustedSchema(bool on) { d->trustedSchema = on; }
bool Database::inTransaction() const { return d->txDepth > 0; }
bool Database::isConnected() const { return d->db != nullptr; }

namespace {
int g_busyTimeoutMs = 10000;
}

int Database::busyTimeoutMs() { return g_busyTimeoutMs; }
void Database::setBusyTimeoutMsForTests(int ms) { g_busyTimeoutMs = ms > 0 ? ms : 10000; }

std::pair<qint64, qint64> Database::changeStamp() const
{
    ensureConnected();
    // Asked at every cached read: the statement is kept.
    static const QString sql = QStringLiteral("PRAGMA data_version");
    sqlite3_stmt* st = d->takeStatement(sql);
    if (!st && sqlite3_prepare_v3(d->db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    qint64 others = -1;
    if (st) {
        if (sqlite3_step(st) == SQLITE_ROW)
            others = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        d->returnStatement(sql, st);
    }
    return {others, sqlite3_total_changes64(d->db)};
}

void Database::setFolder(const QString& folder)
{
    if (folder == d->folder)
        return;
    disconnect();
    d->folder = folder;
}

QString Database::filePath() const
{
    if (d->folder == QLatin1String(":memory:"))
        return d->folder;
    // Connected: the file the connection opened (asked at every cached read,
    // it must not look up the folder each time).
    if (d->db && !d->openedPath.isEmpty())
        return d->openedPath;
    return core::resolvePath(core::joinPath(d->folder, fileName()));
}

bool Database::connect(OpenMode mode)
{
    try {
        open(mode);
        return true;
    } catch (const Error& e) {
        d->lastError = e.message();
        return false;
    }
}

sqlite3* nativeHandle(const Database& db) { return DatabasePrivate::of(db).db; }

void Database::open(OpenMode mode)
{
    if (d->db)
        return;
    d->lastError.clear();
    d->schemaWarnings.clear();
    if (d->requirePassword && !(d->session && d->session->hasPassword()))
        throw EngineError(QStringLiteral("The protected-table password of session %1 is not set.")
                              .arg(d->session ? d->session->name() : QString()));
    const bool memory = d->folder == QLatin1String(":memory:");
    if (!memory) {
        const QString dir = core::resolvePath(d->folder);
        if (d->folder.isEmpty() || !QFileInfo(dir).isDir())
            throw EngineError(QStringLiteral("Folder '%1' of database %2 does not exist.").arg(d->folder, d->name));
        // Only those who make databases create one: elsewhere a missing or
        // empty file is a damaged folder, never a new empty year to key into.
        if (mode != OpenMode::Create) {
            const QFileInfo file(filePath());
            if (!file.exists())
                throw EngineError(QStringLiteral("Database file '%1' does not exist.").arg(filePath()), SQLITE_CANTOPEN);
            if (file.isFile() && file.size() == 0)
                throw EngineError(QStringLiteral("Database file '%1' is empty.").arg(filePath()), SQLITE_NOTADB);
        }
    }
    const bool readOnly = mode == OpenMode::ReadOnly;
    sqlite3* h = nullptr;
    d->openedPath.clear();
    const QByteArray path = filePath().toUtf8();
    // a connection is used by one thread only: no per-call mutex
    const int flags = (readOnly ? SQLITE_OPEN_READONLY
                                : SQLITE_OPEN_READWRITE | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0)) |
                      SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.constData(), &h, flags, nullptr);
    if (rc == SQLITE_OK)
        d->openedPath = QString::fromUtf8(path);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        throw EngineError(QStringLiteral("Cannot open %1: %2").arg(filePath(), msg), rc);
    }
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, busyTimeoutMs());
    try {
        // before the schema is read, so that nothing of it runs trusted
        if (!d->trustedSchema) {
            int trusted = 1;
            if (sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK || trusted != 0)
                throw EngineError(QStringLiteral("the file's schema cannot be held untrusted"));
        }
        if (!memory) {
            // Shared folders: a rollback journal, never WAL (a read-only
            // connection keeps the file's own, which the writers set).
            if (!readOnly) {
                execRaw(h, "PRAGMA journal_mode=DELETE");
                execRaw(h, "PRAGMA synchronous=FULL");
            }
            // up to 2 MB of pages per connection: a large year's pages read
            // once are not held for the session (the system's file cache
            // keeps them near); the journal window's actions stay within a
            // few milliseconds at a million lines
            execRaw(h, ("PRAGMA cache_size=-" + QByteArray::number(pageCacheKiB)).constData());
            // a file that is not a database fails here, naming itself
            execRaw(h, "SELECT count(*) FROM sqlite_master");
        }
        registerFunctions(h);
        // LIKE compares letter case, as the original engine's did
        execRaw(h, "PRAGMA case_sensitive_like=ON");
    } catch (const EngineError& e) {
        sqlite3_close_v2(h);
        throw EngineError(QStringLiteral("Cannot open %1: %2").arg(filePath(), e.message()), e.code());
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    d->db = h;
    d->readOnly = readOnly;
    try {
        if (d->applySchemaOnConnect && !readOnly)
            applySchema();
    } catch (...) {
        d->clearStatements();
        sqlite3_close_v2(d->db);
        d->db = nullptr;
        throw;
    }
    emit connectedChanged(true);
}

void Database::disconnect()
{
    if (!d->db)
        return;
    const QList<Dataset*> datasets = d->datasets;
    for (Dataset* ds : datasets) {
        try { ds->close(); } catch (...) {}
    }
    d->clearStatements();
    if (d->txDepth > 0) {
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        d->txDepth = 0;
        d->txLost = false;
    }
    d->transactionEndTasks.clear();   // their connection is gone
    d->triggerHolds = 0;              // a new connection fires the triggers
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    d->attached.clear();
    d->released.clear();
    d->attachedFiles.clear();
    emit connectedChanged(false);
}

void Database::ensureConnected() const
{
    if (!d->db)
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(d->name));
}

sqlite3_stmt* DatabasePrivate::takeStatement(const QString& sql)
{
    const auto it = stmtCache.constFind(sql);
    if (it == stmtCache.constEnd())
        return nullptr;
    const auto kept = *it;
    stmtCache.erase(it);
    sqlite3_stmt* st = kept->st;
    keptStatementBytes -= kept->bytes;
    keptStatements.erase(kept);
    return st;
}

void DatabasePrivate::returnStatement(const QString& sql, sqlite3_stmt* st)
{
    if (statementsNotKept > 0 || stmtCache.contains(sql)) {   // or another user's copy is kept already
        sqlite3_finalize(st);
        return;
    }
    const qint64 bytes = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_MEMUSED, 0);
    keptStatements.push_front({sql, st, bytes});
    stmtCache.insert(sql, keptStatements.begin());
    keptStatementBytes += bytes;
    while (keptStatements.size() > size_t(Database::kKeptStatements)) {
        const KeptStatement& last = keptStatements.back();
        stmtCache.remove(last.sql);
        keptStatementBytes -= last.bytes;
        sqlite3_finalize(last.st);
        keptStatements.pop_back();
    }
}

void DatabasePrivate::releaseKeptStatements()
{
    for (const KeptStatement& kept : keptStatements)
        sqlite3_finalize(kept.st);
    keptStatements.clear();
    stmtCache.clear();
    keptStatementBytes = 0;
}

void DatabasePrivate::clearStatements()
{
    uniqueOver.clear();
    tableShapes.clear();
    filters.clear();
    earlyRows.clear();
    releaseKeptStatements();
}

// ---- schema ----

void Database::applySchema()
{
    d->uniqueOver.clear();
    d->tableShapes.clear();
    const QList<TableDef> defs = d->schema->declaredTables(d->kind);
    if (defs.isEmpty())
        return;
    beginTransaction();
    try {
        for (const TableDef& t : defs)
            ensureTable(t);
        // Triggers last: their statements may name any table of the database.
        for (const TableDef& t : defs)
            ensureTriggers(t);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

static QString indexSqlName(const QString& table, const QString& index)
{
    return quoteIdent(table + QLatin1Char('$') + (index.isEmpty() ? QStringLiteral("key") : index));
}

namespace {

// A value of an index column as a warning shows it: text quoted, null as null.
QString shownValue(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return v.toString();
}

// Why a unique index could not be made over the rows of a table: the values
// that several rows share, as the index compares them. Rows with a null in
// the index never collide (SQLite's unique indexes take any number of them).
QString duplicatesWarning(Database& db, const QString& table, const IndexDef& ix)
{
    QStringList shown, grouped, present;
    for (int i = 0; i < ix.fields.size(); ++i) {
        const QString col = quoteIdent(ix.fields.at(i));
        shown << QStringLiteral("min(%1)").arg(col);
        grouped << col + collateClause(ix.collation(i));
        present << col + QStringLiteral(" IS NOT NULL");
    }
    constexpr int Shown = 10;
    const QList<Row> rows = db.select(QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %3 GROUP BY %4 "
                                                     "HAVING count(*) > 1 ORDER BY %4 LIMIT %5")
                                          .arg(shown.join(QStringLiteral(", ")), quoteIdent(table),
                                               present.join(QStringLiteral(" AND ")),
                                               grouped.join(QStringLiteral(", ")), QString::number(Shown + 1)));
    QStringList groups;
    for (const Row& r : rows.mid(0, Shown)) {
        QStringList vals;
        for (int i = 0; i < ix.fields.size(); ++i)
            vals << shownValue(r.value(i));
        const QString key = vals.size() == 1 ? vals.first() : QLatin1Char('(') + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
        groups << QStringLiteral("%1 (%2 rows)").arg(key).arg(r.value(ix.fields.size()).toLongLong());
    }
    if (rows.size() > Shown)
        groups << QStringLiteral("...");
    const QString what = ix.primary ? QStringLiteral("The key (%1) of table '%2'").arg(ix.fields.join(QStringLiteral(", ")), table)
                                    : QStringLiteral("Index '%1' (%2) of table '%3'").arg(ix.name, ix.fields.join(QStringLiteral(", ")), table);
    return QStringLiteral("%1 was not made: rows of the table share values that it keeps unique: %2. "
                          "The database is used without it until those rows differ.")
        .arg(what, groups.join(QStringLiteral(", ")));
}

// The declared type of a column in the file's CREATE TABLE text: exactly one
// definition of the column followed by a CHAR type of the old width.
QRegularExpression columnTypePattern(const QString& column, int width)
{
    const QString e = QRegularExpression::escape(column);
    const QString name = QStringLiteral("(?:\"%1\"|\\[%2\\]|`%3`|%4)")
                             .arg(QRegularExpression::escape(QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\""))), e, e, e);
    return QRegularExpression(QStringLiteral("([(,]\\s*%1\\s+)((?:VAR)?CHAR\\s*\\(\\s*%2\\s*\\))")
                                  .arg(name, QString::number(width)),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

// A text column declared wider than the file's: the file's declaration of the
// column takes the new width. The width is only the declared type's text (the
// stored values and their TEXT affinity do not depend on it), so the table's
// statement in the schema is changed in place (SQLite's procedure for schema
// changes that leave the stored content alone): rows, row ids, indexes and
// the auto-increment counter stay as they are, and a large table costs no
// copy. Runs inside applySchema's transaction. Returns a warning when the
// file's statement does not say the column plainly (then it keeps its width).
QString Database::widenColumns(const QString& table, const QList<QPair<QString, int>>& widths)
{
    const QList<Row> master = select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                                    "AND name = :t COLLATE NOCASE"),
                                     {{QStringLiteral("t"), table}});
    if (master.size() != 1)
        return QStringLiteral("Table '%1': the widths of its columns could not be changed.").arg(table);
    const QString name = master.first().value(0).toString();
    QString sql = master.first().value(1).toString();
    QStringList kept;
    for (const auto& [column, declared] : widths) {
        const Row col = select(QStringLiteral("SELECT name, type FROM pragma_table_info(:t) WHERE name = :c COLLATE NOCASE"),
                               {{QStringLiteral("t"), name}, {QStringLiteral("c"), column}})
                            .value(0);
        int width = 0;
        typeOfDecl(col.value(1).toString(), width);
        const QRegularExpression re = columnTypePattern(col.value(0).toString(), width);
        QRegularExpressionMatchIterator it = re.globalMatch(sql);
        if (!it.hasNext()) {
            kept << column;
            continue;
        }
        const QRegularExpressionMatch m = it.next();
        if (it.hasNext()) {
            kept << column;
            continue;
        }
        sql.replace(m.capturedStart(2), m.capturedLength(2), sqlType(FieldType::Alpha, declared));
    }
    if (kept.size() < widths.size()) {
        // the new statement must be one SQLite reads before it goes into the file
        sqlite3* scratch = nullptr;
        bool valid = sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (valid) {
            try {
                registerFunctions(scratch);   // the collations a column may name
                valid = sqlite3_exec(scratch, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            } catch (const Error&) {
                valid = false;
            }
        }
        sqlite3_close_v2(scratch);
        if (!valid)
            return QStringLiteral("Table '%1': the widths of its columns could not be changed.").arg(name);
        const qint64 version = scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
        execRaw(d->db, "PRAGMA writable_schema=ON");
        try {
            exec(QStringLiteral("UPDATE sqlite_master SET sql = :sql WHERE type = 'table' AND name = :t"),
                 {{QStringLiteral("sql"), sql}, {QStringLiteral("t"), name}});
            // the new version makes every connection read the schema again
            execRaw(d->db, QStringLiteral("PRAGMA schema_version=%1").arg(version + 1).toUtf8().constData());
        } catch (...) {
            execRaw(d->db, "PRAGMA writable_schema=OFF");
            throw;
        }
        execRaw(d->db, "PRAGMA writable_schema=OFF");
    }
    if (kept.isEmpty())
        return {};
    return QStringLiteral("Table '%1': the file's columns %2 keep their width; their statement could not be changed.")
        .arg(name, kept.join(QStringLiteral(", ")));
}

void Database::schemaWarning(const QString& text)
{
    d->schemaWarnings << text;
    qWarning().noquote() << name() + QStringLiteral(" (") + filePath() + QStringLiteral("): ") + text;
}

std::optional<TableDef> Database::tableDef(const QString& table) const
{
    if (const TableDef* decl = d->schema->declaredTable(d->kind, table))
        return *decl;
    auto it = d->ownDefs.constFind(table.toLower());
    if (it != d->ownDefs.constEnd())
        return *it;
    return std::nullopt;
}

void Database::ensureTable(const TableDef& def)
{
    ensureConnected();
    d->uniqueOver.clear();
    d->tableShapes.clear();
    if (!d->schema->declaredTable(d->kind, def.name))
        d->ownDefs.insert(def.name.toLower(), def);
    if (!tableExists(def.name)) {
        QStringList cols;
        for (const FieldDef& f : def.fields) {
            if (f.type == FieldType::AutoInc)
                cols << quoteIdent(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            else
                cols << quoteIdent(f.name) + QLatin1Char(' ') + sqlType(f.type, f.size);
        }
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(def.name), cols.join(QStringLiteral(", "))));
    } else {
        QHash<QString, QString> have;   // lower-case name -> declared type in the file
        for (const Row& r : select(QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"),
                                   {{QStringLiteral("t"), def.name}}))
            have.insert(r.value(0).toString().toLower(), r.value(1).toString());
        QList<QPair<QString, int>> widen;
        for (const FieldDef& f : def.fields) {
            auto it = have.constFind(f.name.toLower());
            if (it == have.constEnd()) {
                exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(quoteIdent(def.name), quoteIdent(f.name), sqlType(f.type, f.size)));
                continue;
            }
            // A text column follows a wider declaration; a narrower one (an
            // older build on the same folder) leaves it as it is.
            int width = 0;
            if (f.type == FieldType::Alpha && typeOfDecl(*it, width) == FieldType::Alpha &&
                width < (f.size > 0 ? f.size : 255))
                widen.append({f.name, f.size > 0 ? f.size : 255});
        }
        if (!widen.isEmpty()) {
            const QString kept = widenColumns(def.name, widen);
            if (!kept.isEmpty())
                schemaWarning(kept);
        }
    }
    for (const IndexDef& ix : def.indexes) {
        // The auto-increment column as the key is the table's own row id.
        if (ix.primary && ix.fields.size() == 1) {
            const FieldDef* f = def.field(ix.fields.first());
            if (f && f->type == FieldType::AutoInc)
                continue;
        }
        QStringList cols;
        for (int i = 0; i < ix.fields.size(); ++i)
            cols << quoteIdent(ix.fields.at(i)) + collateClause(ix.collation(i));
        const QString create = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                                   .arg((ix.unique || ix.primary) ? QStringLiteral("UNIQUE ") : QString(),
                                        indexSqlName(def.name, ix.primary ? QString() : ix.name),
                                        quoteIdent(def.name), cols.join(QStringLiteral(", ")));
        try {
            exec(ix.where.isEmpty() ? create : create + QStringLiteral(" WHERE ") + ix.where);
        } catch (const KeyViolation&) {
            // Rows made before the index was declared break it: the database
            // opens without it (only this statement was undone), and says so.
            schemaWarning(duplicatesWarning(*this, def.name, ix));
        }
    }
}

void Database::ensureTriggers(const TableDef& def)
{
    for (const TriggerDef& tr : def.triggers) {
        if (scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = :n COLLATE NOCASE"),
                   {{QStringLiteral("n"), tr.name}})
                .isValid())
            continue;
        exec(tr.sql);
        if (!tr.fill.isEmpty())
            exec(tr.fill);
    }
}

bool Database::tableExists(const QString& tableIn) const
{
    ensureConnected();
    QString table = tableIn;
    if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        table.chop(3);
    QString schema = QStringLiteral("main"), name = table;
    // alias.table of an attached database
    const int dot = table.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString alias = table.left(dot);
        for (const QString& a : d->attached)
            if (a.compare(alias, Qt::CaseInsensitive) == 0) { schema = a; name = table.mid(dot + 1); break; }
    }
    Stmt st(const_cast<Database&>(*this),
            QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE")
                .arg(quoteIdent(schema)));
    st.bind({}, {name});
    return st.step();
}

QStringList Database::tableNames() const
{
    QStringList out;
    for (const Row& r : const_cast<Database*>(this)->select(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        out << r.value(0).toString();
    return out;
}

QStringList Database::columnNames(const QString& table) const
{
    ensureConnected();
    QStringList out;
    Stmt st(const_cast<Database&>(*this), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    st.bind({}, {table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? table.chopped(3) : table});
    while (st.step())
        out << st.value(0).toString();
    return out;
}

void Database::dropTable(const QString& table)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(table)));
}

// ---- statements ----

int Database::exec(const QString& sql, const Params& params)
{
    ensureConnected();
    Stmt st(*this, sql);
    st.bind(params);
    while (st.step()) {}
    return sqlite3_changes(d->db);
}

int Database::execValues(const QString& sql, const QVariantList& values)
{
    ensureConnected();
    Stmt st(*this, sql);
    if (sqlite3_bind_parameter_count(st.get()) != values.size())
        throw EngineError(QStringLiteral("The statement takes %1 values, %2 given.")
                              .arg(sqlite3_bind_parameter_count(st.get()))
                              .arg(values.size()));
    st.bind({}, values);
    while (st.step()) {}
    return sqlite3_changes(d->db);
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    ensureConnected();
    Stmt st(*this, sql);
    st.bind(params);
    if (!st.step())
        return {};
    return st.value(0);
}

QList<Row> Database::select(const QString& sql, const Params& params)
{
    ensureConnected();
    Stmt st(*this, sql);
    st.bind(params);
    QList<Row> rows;
    while (st.step()) {
        // counted once it runs: a statement prepared before another workstation
        // added a column is prepared again by its first step (`*` takes it)
        const int n = st.columnCount();
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << st.value(i);
        rows << r;
    }
    return rows;
}

void Database::forEachRow(const QString& sql, const Params& params, const std::function<void(const Row&)>& row)
{
    ensureConnected();
    Stmt st(*this, sql);
    st.bind(params);
    Row r;
    while (st.step()) {
        const int n = st.columnCount();   // as select counts them
        if (r.size() != n)
            r.resize(n);
        for (int i = 0; i < n; ++i)
            r[i] = st.value(i);
        row(r);
    }
}

QList<Row> Database::selectUntrusted(const QString& sql, const Params& params, const QueryLimits& limits)
{
    QList<Row> rows;
    forEachUntrusted(sql, params, limits, [&](const Row& r) { rows << r; });
    return rows;
}

void Database::forEachUntrusted(const QString& sql, const Params& params, const QueryLimits& limits,
                                const std::function<void(const Row&)>& row)
{
    RowReader r(*this, sql, params, limits);
    const int n = r.columnCount();
    Row values(n);
    while (r.next()) {
        for (int i = 0; i < n; ++i)
            values[i] = r.value(i);
        row(values);
    }
}

qint64 Database::lastInsertRowId() const
{
    return d->db ? sqlite3_last_insert_rowid(d->db) : 0;
}

void Database::releaseCachedPages()
{
    if (d->db)
        sqlite3_db_release_memory(d->db);
}

StatementsNotKept::StatementsNotKept(std::initializer_list<Database*> databases)
{
    for (Database* db : databases)
        if (db) {
            ++DatabasePrivate::of(*db).statementsNotKept;
            m_databases.append(db);
        }
}

StatementsNotKept::~StatementsNotKept()
{
    for (Database* db : std::as_const(m_databases))
        --DatabasePrivate::of(*db).statementsNotKept;
}

Database::KeptStatements Database::keptStatements() const
{
    return {int(d->keptStatements.size()), d->keptStatementBytes};
}

bool Database::keepsStatement(const QString& sql) const { return d->stmtCache.contains(sql); }

qint64 Database::nextKey(const QString& tableIn, const QString& field, const QString& extraWhere, const Params& params)
{
    QString table = tableIn;
    if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        table.chop(3);
    QString sql = QStringLiteral("SELECT MAX(T.%1)+1 FROM %2 T").arg(quoteIdent(field), quoteIdent(table));
    if (!extraWhere.trimmed().isEmpty())
        sql += QLatin1Char('\n') + extraWhere;
    const QVariant v = scalar(sql, params);
    return v.isNull() ? 1 : v.toLongLong();
}

// ---- other folders ----

namespace {

// What tells a file from another put under its name since (device and inode);
// empty where unknown, and a released attachment is then never reused.
QByteArray fileIdentity(const QString& file)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0)
        return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
#else
    Q_UNUSED(file);
#endif
    return {};
}

} // namespace

void Database::attach(const QString& alias, const QString& folder)
{
    ensureConnected();
    const QString file = core::resolvePath(core::joinPath(folder, fileName()));
    if (d->txDepth == 0 && d->released.contains(alias.toLower())) {
        const DatabasePrivate::AttachedFile kept = d->attachedFiles.value(alias.toLower());
        if (kept.file == file && !kept.identity.isEmpty() && kept.identity == fileIdentity(file)) {
            d->released.remove(alias.toLower());   // the same file, still attached
            return;
        }
    }
    detach(alias);
    if (!QFileInfo::exists(file))
        throw EngineError(QStringLiteral("No database in folder '%1'.").arg(folder));
    if (QFileInfo(file).size() == 0)   // attaching would make it a new empty database
        throw EngineError(QStringLiteral("Database file '%1' is empty.").arg(file));
    if (d->txDepth > 0)
        throw EngineError(QStringLiteral("Cannot attach a database inside a transaction."));
    const QByteArray identity = fileIdentity(file);
    {
        Stmt st(*this, QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(alias)), false);
        st.bind({}, {file});
        st.step();
    }
    d->attached << alias;
    d->attachedFiles.insert(alias.toLower(), {file, identity});
    d->tableShapes.clear();   // a name with the alias now names its table
}

void Database::detach(const QString& alias)
{
    for (int i = 0; i < d->attached.size(); ++i) {
        if (d->attached.at(i).compare(alias, Qt::CaseInsensitive) == 0) {
            d->clearStatements();
            exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(d->attached.at(i))));
            d->attached.removeAt(i);
            d->released.remove(alias.toLower());
            d->attachedFiles.remove(alias.toLower());
            return;
        }
    }
}

void Database::release(const QString& alias)
{
    for (const QString& a : std::as_const(d->attached))
        if (a.compare(alias, Qt::CaseInsensitive) == 0)
            d->released.insert(a.toLower());
}

void Database::detachReleased()
{
    if (!d->db || d->txDepth > 0)
        return;
    const QStringList aliases = d->attached;
    for (const QString& a : aliases)
        if (d->released.contains(a.toLower()))
            detach(a);
}

QStringList Database::attachedAliases() const
{
    QStringList out;
    for (const QString& a : d->attached)
        if (!d->released.contains(a.toLower()))
            out << a;
    return out;
}

void Database::copyTableFrom(const QString& sourceFolder, const QString& tableIn)
{
    QString table = tableIn;
    if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        table.chop(3);
    const QString alias = QStringLiteral("copysrc");
    attach(alias, sourceFolder);
    try {
        const QList<Row> ddl = select(QStringLiteral(
            "SELECT type, name, sql FROM copysrc.sqlite_master WHERE tbl_name = :t COLLATE NOCASE "
            "AND sql IS NOT NULL ORDER BY type = 'trigger', type = 'index'"), {{QStringLiteral("t"), table}});
        if (ddl.isEmpty())
            throw EngineError(QStringLiteral("Table does not exist: %1 in '%2'").arg(table, sourceFolder));
        const QString name = ddl.first().value(1).toString();
        beginTransaction();
        try {
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(name)));
            // The source's own layout and indexes, the rows as they are, then its
            // triggers: copied rows carry their derived values already.
            for (const Row& r : ddl)
                if (r.value(0).toString() != QLatin1String("trigger"))
                    exec(r.value(2).toString());
            exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM copysrc.%1").arg(quoteIdent(name)));
            for (const Row& r : ddl)
                if (r.value(0).toString() == QLatin1String("trigger"))
                    exec(r.value(2).toString());
            // A source made before a declared trigger: this file gets it at once.
            if (const TableDef* decl = d->schema->declaredTable(d->kind, name))
                ensureTriggers(*decl);
            commit();
        } catch (...) {
            rollback();
            throw;
        }
    } catch (...) {
        detach(alias);
        throw;
    }
    detach(alias);
}

void Database::saveCopyTo(const QString& filePath)
{
    ensureConnected();
    if (QFileInfo::exists(filePath))
        throw EngineError(QStringLiteral("File '%1' exists already.").arg(filePath));
    Stmt st(*this, QStringLiteral("VACUUM INTO ?"), false);
    st.bind({}, {filePath});
    st.step();
}

void Database::saveCopyOfFile(const QString& databaseFile, const QString& copyPath)
{
    if (QFileInfo::exists(copyPath))
        throw EngineError(QStringLiteral("File '%1' exists already.").arg(copyPath));
    sqlite3* h = nullptr;
    const QByteArray path = databaseFile.toUtf8();
    // Writable where the file allows it, so that a journal a crashed writer
    // left is rolled back before the copy is read (see db::HeldFile); a
    // symbolic link in the file's place is refused, not followed.
    int rc = sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(h, busyTimeoutMs());
        registerFunctions(h);   // indexes ordered by the "serbian" collation are rebuilt in the copy
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(h, "VACUUM INTO ?", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray target = copyPath.toUtf8();
            sqlite3_bind_text(st, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
    }
    const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(h);
    if (rc != SQLITE_OK) {
        QFile::remove(copyPath);
        throw EngineError(QStringLiteral("Cannot copy %1: %2").arg(databaseFile, msg), rc);
    }
}

void Database::createView(const QString& name, const QString& selectSql)
{
    ensureConnected();
    QString body = selectSql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    d->clearStatements();
    exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdent(name)));
    exec(QStringLiteral("CREATE VIEW %1 AS\n%2").arg(quoteIdent(name), body));
}

QString Database::createViewFromFile(const QString& sqlFile)
{
    const QString path = core::resolvePath(sqlFile);
    const QString text = readSavedQuery(path, sqlFile);
    const QString name = QFileInfo(path).completeBaseName();
    // The file's statement is checked as any statement from outside, without
    // reading a row: a view of it can then only read.
    QueryLimits limits;
    limits.source = QFileInfo(path).fileName();
    selectUntrusted(QStringLiteral("SELECT * FROM (\n%1\n) LIMIT 0").arg(text), {}, limits);
    createView(name, text);
    return name;
}

QStringList Database::createViewsFromFolder()
{
    QStringList out;
    QDir dir(core::resolvePath(d->folder));
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive))
            out << createViewFromFile(dir.filePath(f));
    return out;
}

// ---- transactions ----

void Database::beginTransaction()
{
    ensureConnected();
    if (d->txDepth == 0) {
        if (beforeWriteLock)
            beforeWriteLock();
        // a file its user let go of takes no lock of this write (one a
        // statement still reads stays, and is locked with it as before)
        if (!d->released.isEmpty()) {
            try {
                detachReleased();
            } catch (const EngineError&) {
            }
        }
        execRaw(d->db, "BEGIN IMMEDIATE");
    } else {
        requireLiveTransaction();
        execRaw(d->db, QStringLiteral("SAVEPOINT sp%1").arg(d->txDepth).toUtf8().constData());
    }
    ++d->txDepth;
}

void Database::requireLiveTransaction()
{
    if (d->txDepth == 0)
        return;
    if (!d->txLost && sqlite3_get_autocommit(d->db))
        d->txLost = true;
    if (d->txLost)
        throw EngineError(QStringLiteral("The transaction was rolled back after an error; none of its changes were saved."));
}

// One level of a transaction that the engine rolled back ends without SQL; the
// datasets show the file again.
void Database::endLostLevel()
{
    if (--d->txDepth == 0)
        d->txLost = false;
    refreshDatasetsAfterRollback();
    if (d->txDepth == 0)
        runTransactionEndTasks();
}

void Database::whenTransactionEnds(std::function<void()> f)
{
    if (!f)
        return;
    if (d->txDepth > 0)
        d->transactionEndTasks.append(std::move(f));
    else
        f();
}

bool Database::holdTriggersOf(const QString& table)
{
    ensureConnected();
    if (d->txDepth == 0)
        throw EngineError(QStringLiteral("The triggers of a file are held only inside a write transaction."));
    if (d->triggerHolds > 0) {
        ++d->triggerHolds;
        return true;
    }
    const std::optional<TableDef> def = tableDef(table);
    if (!def)
        return false;
    for (const Row& r : select(QStringLiteral("SELECT name, tbl_name, sql FROM main.sqlite_master WHERE type = 'trigger'"))) {
        if (r.value(1).toString().compare(table, Qt::CaseInsensitive) != 0)
            return false;
        const auto declared = std::find_if(def->triggers.cbegin(), def->triggers.cend(), [&](const TriggerDef& t) {
            return t.name.compare(r.value(0).toString(), Qt::CaseInsensitive) == 0 && t.sql == r.value(2).toString();
        });
        if (declared == def->triggers.cend())
            return false;
    }
    int on = 1;
    if (sqlite3_db_config(d->db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &on) != SQLITE_OK || on != 0)
        return false;
    d->triggerHolds = 1;
    // a hold never outlives the write it was taken for
    whenTransactionEnds([this] {
        if (d->triggerHolds > 0) {
            d->triggerHolds = 1;
            releaseTriggers();
        }
    });
    return true;
}

void Database::releaseTriggers()
{
    if (d->triggerHolds <= 0 || --d->triggerHolds > 0)
        return;
    if (d->db)
        sqlite3_db_config(d->db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
}

bool Database::triggersHeld() const { return d->triggerHolds > 0; }

Database* Database::readHeldUntilTransactionEnds(const QString& folder)
{
    ensureConnected();
    if (d->txDepth == 0)
        throw EngineError(QStringLiteral("A read held for a write needs the write's transaction."));
    if (!QFileInfo(core::resolvePath(core::joinPath(folder, fileName()))).isFile())
        return nullptr;
    auto held = std::make_shared<Database>(QStringLiteral("Provera"), DatabaseKind::Godina);
    held->setFolder(folder);
    held->open(OpenMode::ReadOnly);
    execRaw(held->d->db, "BEGIN");
    // the file's read lock, kept from here to the end of the write
    held->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    Database* raw = held.get();
    whenTransactionEnds([held] {
        if (!sqlite3_get_autocommit(held->d->db))
            sqlite3_exec(held->d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    return raw;
}

void Database::runTransactionEndTasks()
{
    // the transaction's outcome stands whatever a task does
    while (!d->transactionEndTasks.isEmpty() && d->txDepth == 0) {
        const std::function<void()> task = d->transactionEndTasks.takeFirst();
        try {
            task();
        } catch (const std::exception& e) {
            qWarning("A task after the transaction of %s failed: %s", qUtf8Printable(d->name), e.what());
        } catch (...) {
            qWarning("A task after the transaction of %s failed.", qUtf8Printable(d->name));
        }
    }
}

void Database::commit()
{
    ensureConnected();
    if (d->txDepth <= 0)
        throw EngineError(QStringLiteral("No transaction is active."));
    try {
        requireLiveTransaction();
    } catch (...) {
        endLostLevel();
        throw;
    }
    if (d->txDepth == 1) {
        try {
            execRaw(d->db, "COMMIT");
        } catch (...) {
            sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
            d->txDepth = 0;
            refreshDatasetsAfterRollback();
            runTransactionEndTasks();
            throw;
        }
    } else {
        execRaw(d->db, QStringLiteral("RELEASE sp%1").arg(d->txDepth - 1).toUtf8().constData());
    }
    if (--d->txDepth == 0)
        runTransactionEndTasks();
}

void Database::rollback()
{
    ensureConnected();
    if (d->txDepth <= 0)
        return;
    if (d->txLost || sqlite3_get_autocommit(d->db)) {
        d->txLost = true;
        endLostLevel();
        return;
    }
    if (d->txDepth == 1) {
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        d->txDepth = 0;
        refreshDatasetsAfterRollback();
        runTransactionEndTasks();
    } else {
        const QByteArray n = QByteArray::number(d->txDepth - 1);
        execRaw(d->db, ("ROLLBACK TO sp" + n).constData());
        execRaw(d->db, ("RELEASE sp" + n).constData());
        --d->txDepth;
        refreshDatasetsAfterRollback();
    }
}

// Rows written inside a rolled-back transaction are gone: every dataset of the
// database reads its rows again, whatever its state.
namespace {
int g_rereading = 0;
}

bool Database::rereadingAfterRollback() { return g_rereading > 0; }

void Database::refreshDatasetsAfterRollback()
{
    ++g_rereading;
    struct Done {
        ~Done() { --g_rereading; }
    } done;
    const QList<Dataset*> datasets = d->datasets;
    for (Dataset* ds : datasets) {
        try { ds->rereadAfterRollback(); } catch (...) {}
    }
}

void Database::registerDataset(Dataset* ds)
{
    if (!d->datasets.contains(ds))
        d->datasets << ds;
}

void Database::unregisterDataset(Dataset* ds) { d->datasets.removeAll(ds); }

} // namespace db

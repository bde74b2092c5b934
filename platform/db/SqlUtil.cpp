/*
 * Carries SQL and values between Qt types and SQLite. A statement is taken from the connection's
 * cache or compiled, gets its parameters bound, is stepped, and has its columns read as QVariants
 * or as compact cells whose texts and blobs lie in one byte buffer; afterwards it is reset for
 * reuse or finalized. Errors from compiling and stepping become typed exceptions in throwSqlite.
 * Texts are bound as UTF-8, and dates and times as ISO text that fromText parses on the way back.
 * Scoped objects hold a read transaction or a smaller page cache for as long as they live, and the
 * last functions map field types to declared column types and back.
 */
#include "platform/db/SqlUtil.h"

#include <QDate>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <QDateTime>
#include <QTime>
#include "platform/core/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/DatabasePrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/PageCache.h"

namespace db {

QString busyMessage()
{
    // The timeout is shown in seconds with up to three significant digits: 2500 ms reads as 2.5
    // and 10000 ms as 10.
    return QStringLiteral("Podatke upravo upisuje drugi korisnik (na drugom racunaru ili u drugom prozoru). "
                          "Posle %1 s cekanja upis nije izvrsen; nista od njega nije sacuvano. Pokusajte ponovo.")
        .arg(Database::busyTimeoutMs() / 1000.0, 0, 'g', 3);
}

// Never returns: callers such as stepEnded have no code after it. Without a connection the text
// comes from rc alone. The message belongs to the latest call on the connection, so no other call
// may come between the failure and this one, unless it keeps that error, as sqlite3_reset does.
void throwSqlite(sqlite3* db, int rc, const QString& context)
{
    // The extended code is needed to tell one kind of constraint from another; the plain code is
    // SQLITE_CONSTRAINT for them all.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw KeyViolation(msg);
    // The low byte is the primary code, so the extended kinds of busy are caught too:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    if ((ext & 0xff) == SQLITE_BUSY)
        throw EngineError(busyMessage(), ext);
    if (ext == SQLITE_CONSTRAINT_NOTNULL) {
        // "NOT NULL constraint failed: table.column"
        QString col = msg.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char('.'), 1);
        // From "NOT NULL constraint failed: orders.day" this gives "day"; a message of another
        // form leaves col empty and is passed on whole.
        throw RequiredFieldMissing(col.isEmpty() ? msg : col);
    }
    if (!context.isEmpty())
        msg = msg + QStringLiteral("\n") + context;
    throw EngineError(msg, ext);
}

// Compiles exactly one statement and returns it, never null, for the caller to finalize or hand to
// the cache; every failure throws. The persistent flag tells SQLite that the statement will be
// kept for long.
static sqlite3_stmt* prepareOne(Database& db, const QString& sql, bool persistent)
{
    if (!nativeHandle(db))
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(db.name()));
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // tail will point into utf8, so that buffer has to live until the rest of the text has been
    // looked at.
    const int rc = sqlite3_prepare_v3(nativeHandle(db), utf8.constData(), int(utf8.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &st, &tail);
    if (rc != SQLITE_OK)
        throwSqlite(nativeHandle(db), rc, sql);
    // SQLite reports success with a null statement for a text that is empty or only a comment.
    if (!st)
        throw EngineError(QStringLiteral("Empty statement."));
    // a second statement in the text would be left out silently: refuse it
    for (const char* p = tail; p && *p; ++p) {
        // "SELECT 1; " passes, while "SELECT 1; SELECT 2" is refused, and so is a comment after
        // the semicolon.
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            continue;
        // Nobody else owns the statement yet, so it must go before the throw.
        sqlite3_finalize(st);
        throw EngineError(QStringLiteral("One statement at a time: %1").arg(sql));
    }
    return st;
}

// Lets go of the statement held before, then takes one from the connection's cache when shared, or
// compiles it. m_sql is set last because clear() still needs the old text as the key under which
// the old statement goes back.
void Prepared::prepare(Database& db, const QString& sql)
{
    clear();
    if (m_shared) {
        m_stmt = DatabasePrivate::of(db).takeStatement(sql);
        m_db = &db;
        // The raw handle is remembered as well as the Database, so that clear() can tell whether
        // the object is still on the same connection.
        m_handle = nativeHandle(db);
    }
    if (!m_stmt)
        m_stmt = prepareOne(db, sql, true);
    m_sql = sql;
}

void Prepared::clear()
{
    if (!m_stmt)
        return;
    // back to the cache only of the connection it was prepared on
    if (m_shared && m_db && m_handle && nativeHandle(*m_db) == m_handle) {
        // The next user must find the statement not started and without this one's values.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        DatabasePrivate::of(*m_db).returnStatement(m_sql, m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
    m_stmt = nullptr;
    m_db = nullptr;
    m_handle = nullptr;
}

// Throws when not connected. A cached statement comes from the connection's cache if one is there,
// else it is compiled here; the destructor hands it back under the same text.
Stmt::Stmt(Database& db, const QString& sql, bool cached) : m_db(db), m_sql(sql), m_cached(cached)
{
    if (!nativeHandle(db))
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(db.name()));
    if (cached)
        m_stmt = DatabasePrivate::of(db).takeStatement(sql);
    if (!m_stmt)
        m_stmt = prepareOne(db, sql, cached);
}

// Borrows the statement of kept, which must outlive this object. The text is used only while kept
// is still empty; after that kept's own statement runs, whatever sql says. m_sql stays unset here,
// so an error takes its text from kept through m_prepared.
Stmt::Stmt(Database& db, Prepared& kept, const QString& sql) : m_db(db), m_cached(false), m_kept(true)
{
    if (!nativeHandle(db))
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(db.name()));
    if (kept.isNull())
        kept.prepare(db, sql);
    m_stmt = kept.m_stmt;
    m_prepared = &kept;
}

Stmt::~Stmt()
{
    if (!m_stmt)
        return;
    if (m_kept) {   // its users bind every parameter each time
        // The reset ends the execution, which would otherwise hold its read open; the bound values
        // stay in the statement.
        sqlite3_reset(m_stmt);
        return;
    }
    // A cached statement goes back only while the database is connected; otherwise it is finalized
    // like one that was never cached.
    if (m_cached && nativeHandle(m_db)) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        DatabasePrivate::of(m_db).returnStatement(m_sql, m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

// Bytes of page cache the connection holds now, or 0 when it is not connected or the figure cannot
// be had. The highest mark is asked for only because the call requires it.
qint64 cachedPageBytes(const Database& db)
{
    sqlite3* h = nativeHandle(db);
    int current = 0, highest = 0;
    if (!h || sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK)
        return 0;
    return current;
}

// Makes the connection's page cache smaller for the life of this object. m_h is set only once the
// change has succeeded, and the destructor goes by it, so each early return leaves the setting as
// it was.
PassingRead::PassingRead(Database& db)
{
    sqlite3* h = nativeHandle(db);
    // no write of its own under way: a read transaction holds no changed page
    if (!h || db.inTransaction() || sqlite3_txn_state(h, nullptr) == SQLITE_TXN_WRITE)
        return;
    sqlite3_stmt* st = nullptr;
    // SQLite answers with a negative number for a size in KiB and a positive one for a number of
    // pages: -20000 means 20000 KiB, hence the negation when it is compared below.
    if (sqlite3_prepare_v2(h, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m_cacheSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // a setting of pages (positive) or one already as small is left alone
    if (m_cacheSize >= 0 || -m_cacheSize <= kPassingReadKiB)
        return;
    const QByteArray small = "PRAGMA cache_size=-" + QByteArray::number(kPassingReadKiB);
    if (sqlite3_exec(h, small.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        m_h = h;
}

// Puts back the number read at the start with its sign, so -20000 is again a size in KiB. The
// connection must still be open at this point.
PassingRead::~PassingRead()
{
    if (!m_h)
        return;
    const QByteArray own = "PRAGMA cache_size=" + QByteArray::number(m_cacheSize);
    sqlite3_exec(m_h, own.constData(), nullptr, nullptr, nullptr);
}

// Opens a transaction so that the reads made within the scope see one state of the database. BEGIN
// alone takes no lock; the state is fixed by the first read. Does nothing without a connection or
// when a transaction is already open, including one begun by plain SQL, which the autocommit test
// finds.
ReadScope::ReadScope(Database* db)
{
    sqlite3* h = db ? nativeHandle(*db) : nullptr;
    if (!h || db->inTransaction() || !sqlite3_get_autocommit(h))
        return;
    Stmt st(*db, QStringLiteral("BEGIN"));
    st.step();
    // Set only after BEGIN has succeeded, so the destructor never ends a transaction that belongs
    // to someone else.
    m_db = db;
}

// Ends the transaction this scope opened, unless it has ended already and autocommit is back on.
// It uses raw calls because a Stmt reports failure by throwing, and an exception that leaves a
// destructor ends the program.
ReadScope::~ReadScope()
{
    sqlite3* h = m_db ? nativeHandle(*m_db) : nullptr;
    if (!h || sqlite3_get_autocommit(h))
        return;
    static const QString commit = QStringLiteral("COMMIT");
    sqlite3_stmt* st = DatabasePrivate::of(*m_db).takeStatement(commit);
    if (!st && sqlite3_prepare_v3(h, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    // a read transaction: nothing to lose when it cannot end otherwise
    if (!st || sqlite3_step(st) != SQLITE_DONE)
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (st) {
        // COMMIT has no parameters, so a reset is enough before it goes back to the cache.
        sqlite3_reset(st);
        DatabasePrivate::of(*m_db).returnStatement(commit, st);
    }
}

// Gives every parameter of the statement a value or throws. Nameless ones take the positional
// values in their order, named ones look in params. For "a = ? AND b = :Id" the first gets
// positional[0] and the second the value under "Id", or failing that under "ID" or "id".
// Positional values left over are not looked at.
void Stmt::bind(const QVariantMap& params, const QVariantList& positional)
{
    const int n = sqlite3_bind_parameter_count(m_stmt);
    int pos = 0;
    for (int i = 1; i <= n; ++i) {
        // SQLite counts parameters from 1. The name is null for a plain "?", and otherwise
        // includes its prefix (":", "@" or "$"), which nm + 1 skips.
        const char* nm = sqlite3_bind_parameter_name(m_stmt, i);
        if (!nm || nm[0] == '?') {
            if (pos >= positional.size())
                throw EngineError(QStringLiteral("Too few values for the statement."));
            bindValue(m_stmt, i, positional.at(pos++));
            continue;
        }
        const QString name = QString::fromUtf8(nm + 1);
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            for (auto j = params.constBegin(); j != params.constEnd(); ++j)
                if (j.key().compare(name, Qt::CaseInsensitive) == 0) { it = j; break; }
        }
        if (it == params.constEnd())
            throw EngineError(QStringLiteral("No value for parameter '%1'").arg(name));
        bindValue(m_stmt, i, it.value());
    }
}

// index starts at 1, as SQLite counts parameters, while the columns read by value() start at 0.
void Stmt::bindAt(int index, const QVariant& v) { bindValue(m_stmt, index, v); }

void Stmt::beforeWrite(Database& db)
{
    if (db.inTransaction())
        db.requireLiveTransaction();
}

// True when a row is ready to be read, false at the end; errors are thrown. SQLite counts BEGIN,
// COMMIT and ROLLBACK as read-only, so the check for a live transaction does not stop them.
bool Stmt::step()
{
    // inside a transaction that the engine rolled back, a write would commit on its own
    if (m_db.inTransaction() && !sqlite3_stmt_readonly(m_stmt))
        m_db.requireLiveTransaction();
    const int rc = sqlite3_step(m_stmt);
    return rc == SQLITE_ROW || stepEnded(rc);
}

// A step that gave no row: done (false), else the error thrown.
bool Stmt::stepEnded(int rc)
{
    if (rc == SQLITE_DONE) {
        if (DatabasePrivate& p = DatabasePrivate::of(m_db); p.afterReadForTests && sqlite3_column_count(m_stmt) > 0) [[unlikely]] {
            // The hook is moved out and cleared before it is called, so it runs once and reads
            // made inside it do not start it again.
            const std::function<void()> f = std::move(p.afterReadForTests);
            p.afterReadForTests = nullptr;
            f();
        }
        return false;
    }
    // Takes the statement out of its failed execution before the throw; the reset keeps the step's
    // error on the connection for throwSqlite.
    sqlite3_reset(m_stmt);
    throwSqlite(nativeHandle(m_db), rc, m_prepared ? m_prepared->m_sql : m_sql);
}

void Stmt::reset()
{
    // Bound values survive a reset: another step runs the statement again with them unless they
    // are bound anew.
    sqlite3_reset(m_stmt);
}

// Goes by how the value is stored, not by the column's declared type; NULL gives an invalid
// QVariant. Texts and blobs are copied, since SQLite's pointers hold only until the next step or
// reset.
QVariant Stmt::value(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, col);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)),
                          sqlite3_column_bytes(m_stmt, col));
    default: return {};
    }
}

// Like value(), but a text that is not valid UTF-8 keeps its bytes, so that bindValue can write it
// back unchanged.
QVariant Stmt::storedValue(int col) const
{
    if (sqlite3_column_type(m_stmt, col) != SQLITE_TEXT)
        return value(col);
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const int n = sqlite3_column_bytes(m_stmt, col);
    QString s = QString::fromUtf8(t, n);
    // Bytes that cannot be decoded become U+FFFD, which encodes as EF BF BD; a lone E8 therefore
    // comes back different and the raw bytes are returned.
    if (s.toUtf8() != QByteArrayView(t, n))
        return QVariant::fromValue(StoredText{QByteArray(t, n)});
    return s;
}

// A stored date, time or date-time text as the field reads it: the value, or
// the text itself when it is not one.
static QVariant fromText(FieldType type, const QString& t)
{
    switch (type) {
    case FieldType::Date: {
        // Only the first ten characters count, so "2024-03-05 00:00:00" in a date column still
        // reads as 5 March 2024.
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(t);
    }
    case FieldType::Time: {
        QTime tm = QTime::fromString(t, Qt::ISODateWithMs);
        if (!tm.isValid())
            tm = QTime::fromString(t, Qt::ISODate);
        return tm.isValid() ? QVariant(tm) : QVariant(t);
    }
    case FieldType::DateTime: {
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, Qt::ISODate);
        // When the time part cannot be read but the date can, as in "2024-03-05 ab", the value is
        // the start of that day.
        if (!dt.isValid()) {
            QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (d.isValid())
                dt = d.startOfDay();
        }
        return dt.isValid() ? QVariant(dt) : QVariant(t);
    }
    default:
        return t;
    }
}

static QString textAt(sqlite3_stmt* st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                             sqlite3_column_bytes(st, col));
}

QVariant Stmt::value(int col, FieldType type) const
{
    // Every row read passes here: the column's value is taken once and read
    // with the value functions (a connection is used by one thread only, so
    // its unprotected values are safe to read).
    sqlite3_value* sv = sqlite3_column_value(m_stmt, col);
    // NULL is settled before the field type is looked at, so an empty logical field is invalid
    // rather than false.
    const int ct = sqlite3_value_type(sv);
    if (ct == SQLITE_NULL)
        return {};
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        // The text must be asked for before its size: the call may convert the value, and the size
        // is that of the converted form.
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(sv));
        return QString::fromUtf8(t, sqlite3_value_bytes(sv));
    }
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        // a stored double truncated as SQLite converts it (beyond the range: its end)
        return QVariant(qlonglong(sqlite3_value_int64(sv)));
    case FieldType::Number:
    case FieldType::Money:
        return sqlite3_value_double(sv);
    case FieldType::Logical:
        return sqlite3_value_int64(sv) != 0;
    case FieldType::Date:
        // A date stored as a number or a blob is returned as it is stored, without an attempt to
        // parse it.
        if (ct != SQLITE_TEXT)
            return value(col);
        return fromText(type, textAt(m_stmt, col));
    case FieldType::Time:
    case FieldType::DateTime:
        return fromText(type, textAt(m_stmt, col));
    case FieldType::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)),
                          sqlite3_column_bytes(m_stmt, col));
    }
    return value(col);
}

// Chooses the form in which a column is fetched; cellInto finishes the conversion. Times are thus
// carried as text and logicals as integers until someone asks for the value. A date waits for the
// storage class found in each row.
CellRead cellReadOf(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::Time:
    case FieldType::DateTime: return CellRead::Text;
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
    case FieldType::Logical: return CellRead::Integer;
    case FieldType::Number:
    case FieldType::Money: return CellRead::Real;
    case FieldType::Blob: return CellRead::Bytes;
    case FieldType::Date: return CellRead::AsStored;
    }
    return CellRead::Text;
}

// Reads n columns in a row, starting at first; how[c] and out[c] belong to column first + c. Texts
// and blobs are appended to bytes, and cells hold offsets from base, not pointers, because the
// buffer may move as it grows.
void Stmt::cellsInto(int first, const CellRead* how, qsizetype n, Cell* out, std::string& bytes, size_t base) const
{
    sqlite3_stmt* const st = m_stmt;
    for (qsizetype c = 0; c < n; ++c)
        cellAt(st, first + int(c), how[c], out[c], bytes, base);
}

// A cell cellAt does not read itself: a null text (or one the engine had no
// memory for), a blob, a date.
void Stmt::otherCellAt(sqlite3_stmt* st, int col, CellRead how, Cell& o, std::string& bytes, size_t base)
{
    // With base 100 and 112 bytes already in the buffer, the value gets at = 12. A value of size 0
    // appends nothing but keeps its kind, so an empty text stays distinct from Null.
    auto keep = [&](const void* p, int size, Cell::Kind kind) {
        o.kind = kind;
        o.at = bytes.size() - base;
        o.size = quint32(size);
        if (size > 0)
            bytes.append(static_cast<const char*>(p), size_t(size));
    };
    sqlite3_value* sv = sqlite3_column_value(st, col);
    const int ct = sqlite3_value_type(sv);
    if (ct == SQLITE_NULL) {
        o.kind = Cell::Null;
        return;
    }
    CellRead h = how;
    if (h == CellRead::AsStored)   // a date: its text, else the value as stored
        h = ct == SQLITE_TEXT ? CellRead::Text : ct == SQLITE_INTEGER ? CellRead::Integer
            : ct == SQLITE_FLOAT ? CellRead::Real : CellRead::Bytes;
    switch (h) {
    case CellRead::Integer:
        o.kind = Cell::Integer;
        o.i = sqlite3_value_int64(sv);
        break;
    case CellRead::Real:
        o.kind = Cell::Real;
        o.d = sqlite3_value_double(sv);
        break;
    case CellRead::Text: {
        const unsigned char* t = sqlite3_value_text(sv);
        keep(t, t ? sqlite3_value_bytes(sv) : 0, Cell::Text);   // (no memory for its text: an empty one)
        break;
    }
    default:
        keep(sqlite3_value_blob(sv), sqlite3_value_bytes(sv), Cell::Bytes);
        break;
    }
}

// Turns a cell into the value of its field, overwriting whatever out held. row.bytes must point to
// the base the cell's offset was counted from.
void cellInto(RowRef row, qsizetype column, FieldType type, QVariant& out)
{
    const Cell& c = row.cells[column];
    switch (c.kind) {
    case Cell::Null:
        if (out.isValid())
            out = QVariant();
        return;
    case Cell::Integer:
        if (type == FieldType::Logical)
            out.setValue(c.i != 0);
        else
            out.setValue(qlonglong(c.i));
        return;
    case Cell::Real:
        out.setValue(c.d);
        return;
    case Cell::Text: {
        const char* t = row.bytes + c.at;
        const int n = int(c.size);
        // Dates and times are parsed only here, when the value is wanted; a text that is not one
        // comes out as text.
        if (type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime) {
            out = fromText(type, QString::fromUtf8(t, n));
            return;
        }
        textInto(out, t, n);
        return;
    }
    case Cell::Bytes:
        out.setValue(QByteArray(row.bytes + c.at, qsizetype(c.size)));
        return;
    case Cell::Value:
        // For this kind c.i is the index into row.values that cellOfValue stored, not a number of
        // the field.
        out = row.values ? row.values->value(qsizetype(c.i)) : QVariant();
        return;
    }
}

void newTextInto(QVariant& out, const char* t, int n)
{
    out.setValue(QString::fromUtf8(t, n));
}

QVariant cellValue(RowRef row, qsizetype column, FieldType type)
{
    QVariant v;
    cellInto(row, column, type, v);
    return v;
}

static char* utf8Into(char* out, const char16_t* u, qsizetype n);

// Appends s as UTF-8. At an unpaired surrogate it returns false and leaves bytes as long as it
// was, so the caller can keep the value another way.
bool appendUtf8(std::string& bytes, const QString& s)
{
    const qsizetype n = s.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
    const size_t at = bytes.size();
    bytes.resize(at + size_t(n));   // room for ASCII, the usual text
    char* o = bytes.data() + at;
    qsizetype k = 0;
#ifdef __SSE2__
    // eight units at a time while they are ASCII, their low bytes packed; the
    // last eight of a text of eight or more again where they end (units before
    // them were ASCII: each unit's byte stands at its own index)
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    // Tests units from..from + 7 at once: the mask 0xFF80 leaves zero in a unit below 0x80, and
    // all 16 bytes must compare equal. The target is counted from k, the unit that o stands for,
    // so from may lie before k.
    const auto ascii8 = [&](qsizetype from) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + from));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(x, high), _mm_setzero_si128())) != 0xFFFF)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + (from - k)), _mm_packus_epi16(x, x));
        return true;
    };
    for (; k + 8 <= n && ascii8(k); k += 8)
        o += 8;
    // With 13 ASCII units the loop does 0 to 7 and leaves k = 8; this step takes units 5 to 12,
    // writes them at their own indexes, three of them again, and moves o on by 5. It is skipped
    // when the loop stopped at a non-ASCII unit with eight or more left.
    if (k < n && n >= 8 && k + 8 > n && ascii8(n - 8)) {
        o += n - k;
        k = n;
    }
#endif
    // Takes the ASCII units up to the first other one, and whole texts too short for the step of
    // eight.
    for (; k < n && u[k] < 0x80; ++k)
        *o++ = char(u[k]);
    if (k == n)
        return true;
    // the rest takes up to three bytes a unit
    const size_t done = size_t(o - bytes.data());
    // The resize may move the buffer, so the position was saved as an index and o is not used
    // again. "Šabac" has five units: the buffer grows by 15 bytes, 6 are written, and the rest is
    // cut off below.
    bytes.resize(done + size_t(n - k) * 3);
    char* end = utf8Into(bytes.data() + done, u + k, n - k);
    if (!end) {
        bytes.resize(at);
        return false;
    }
    bytes.resize(size_t(end - bytes.data()));
    return true;
}

// The forms fields store for each type become cells as a read of the file
// would make them; any other value is kept as it was written.
void cellOfValue(const QVariant& v, FieldType type, Cell& c, RowCells& row)
{
    // Values whose type matches the field are read straight from the variant without conversion. A
    // mismatch, such as a string in a number field, leaves the switch and is kept as a whole
    // QVariant.
    const int t = variantType(v);
    switch (t) {
    case QMetaType::UnknownType:
        c.kind = Cell::Null;
        return;
    case QMetaType::QString:
        if (type == FieldType::Alpha || type == FieldType::Memo) {
            const QString& s = *static_cast<const QString*>(v.constData());
            // A null string becomes a Null cell, while an empty one goes on to textCell.
            if (s.isNull()) {
                c.kind = Cell::Null;
                return;
            }
            if (textCell(s, c, row.bytes))
                return;
            // not valid UTF-16: kept as written
        }
        break;
    case QMetaType::LongLong:
        if (type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc) {
            c.kind = Cell::Integer;
            c.i = *static_cast<const qlonglong*>(v.constData());
            return;
        }
        break;
    case QMetaType::Double:
        if (type == FieldType::Number || type == FieldType::Money) {
            c.kind = Cell::Real;
            c.d = *static_cast<const double*>(v.constData());
            return;
        }
        break;
    case QMetaType::Bool:
        if (type == FieldType::Logical) {
            c.kind = Cell::Integer;
            c.i = *static_cast<const bool*>(v.constData()) ? 1 : 0;
            return;
        }
        break;
    default:
        break;
    }
    if (v.isNull()) {
        c.kind = Cell::Null;
        return;
    }
    c.kind = Cell::Value;
    // The size before the append is the index the new value gets, and cellInto finds it by that.
    c.i = row.values.size();
    row.values.append(v);
}

void RowCells::setNulls(qsizetype columns)
{
    // Makes a row of Null cells. The buffer and the kept values are emptied with it, as no cell
    // refers to them any more.
    cells.resize(size_t(columns));
    bytes.clear();
    if (!values.isEmpty())
        values.clear();
    for (Cell& c : cells)
        c.kind = Cell::Null;
}

QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }

QString isoDateTime(const QDateTime& dt)
{
    // Milliseconds are written only when there are some: a quarter past a second ends in ".250", a
    // whole second has no fraction. The time zone is not part of the text.
    return dt.time().msec() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The UTF-8 of n UTF-16 units written at out (room for 3 bytes a unit): the
// end, or nullptr at an unpaired surrogate, which QString::toUtf8 decides
// the form of.
static char* utf8Into(char* out, const char16_t* u, qsizetype n)
{
    char* o = out;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = u[k];
        // Each branch spreads the bits of one character over one to four bytes, with six bits in
        // each byte after the first: U+0161 gives C5 A1.
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xDC00 && k + 1 < n && u[k + 1] >= 0xDC00 && u[k + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[k + 1]) - 0xDC00);
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
            // The pair used up two units; its four bytes fit in the six reserved for them.
            ++k;
        } else {
            return nullptr;
        }
    }
    return o;
}

// Binds a text as UTF-8 made in a buffer the thread keeps (the engine copies
// a transient text when it is bound): no allocation of ours per value. A long
// text (a memo) is not worth keeping a buffer for.
static void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    // Counted in UTF-16 units: a text of exactly 4096 still uses the buffer, which has 12288 bytes
    // for the worst case of three a unit.
    constexpr qsizetype Kept = 4096;
    if (s.size() <= Kept) {
        thread_local char buf[Kept * 3];
        if (char* end = utf8Into(buf, reinterpret_cast<const char16_t*>(s.constData()), s.size())) {
            // SQLITE_TRANSIENT is required, since the next text bound on this thread overwrites
            // buf.
            sqlite3_bind_text(st, i, buf, int(end - buf), SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Binds v to parameter i, counted from 1, choosing the storage class by the variant's own type,
// not by the column's. The commonest types are dealt with first; the rest go through the null test
// and the second switch.
void bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    // the forms fields store, read without a conversion: every write binds them
    switch (v.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, i, *static_cast<const qlonglong*>(v.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(st, i, *static_cast<const double*>(v.constData()));
        return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull())
            break;
        bindText(st, i, s);
        return;
    }
    default:
        break;
    }
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QDate: {
        const QDate d = *static_cast<const QDate*>(v.constData());
        // Only these years have exactly four digits, which the fixed ten bytes rely on; other
        // dates go through isoDate.
        if (d.isValid() && d.year() >= 1 && d.year() <= 9999) {
            // yyyy-MM-dd written here: Qt's formatting was a twentieth of an import's time
            char b[10];
            const int y = d.year(), m = d.month(), day = d.day();
            // Each digit is cut out by division: 2024 gives 2, 20 % 10 = 0, 202 % 10 = 2 and 2024
            // % 10 = 4.
            b[0] = char('0' + y / 1000), b[1] = char('0' + y / 100 % 10), b[2] = char('0' + y / 10 % 10), b[3] = char('0' + y % 10);
            b[4] = '-', b[5] = char('0' + m / 10), b[6] = char('0' + m % 10);
            b[7] = '-', b[8] = char('0' + day / 10), b[9] = char('0' + day % 10);
            sqlite3_bind_text(st, i, b, 10, SQLITE_TRANSIENT);
            return;
        }
        const QByteArray b = isoDate(d).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray b = isoDateTime(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QTime: {
        const QByteArray b = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        break;
    }
    // These two types have no constant to use in a switch, so their meta types are compared. The
    // bytes of a StoredText are bound unchanged, which completes the round trip begun in
    // storedValue.
    if (v.metaType() == QMetaType::fromType<StoredText>()) {
        const QByteArray& b = static_cast<const StoredText*>(v.constData())->bytes;
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    if (v.metaType() == QMetaType::fromType<core::Currency>()) {
        sqlite3_bind_double(st, i, v.value<core::Currency>().toDouble());
        return;
    }
    // Any other type is stored as the text QVariant makes of it.
    const QByteArray b = v.toString().toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The type name to declare a column with. A size matters only for Alpha, where zero or less
// becomes 255. AutoInc and Long share INTEGER, so typeOfDecl reads both back as Long.
QString sqlType(FieldType type, int size)
{
    switch (type) {
    case FieldType::Alpha: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Short: return QStringLiteral("SMALLINT");
    case FieldType::Number: return QStringLiteral("DOUBLE");
    case FieldType::Money: return QStringLiteral("CURRENCY");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Logical: return QStringLiteral("BOOLEAN");
    case FieldType::Memo: return QStringLiteral("TEXT");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::AutoInc: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

// The reverse of sqlType, tolerant of case and outer blanks. size is non-zero only for Alpha:
// "varchar(30)" gives 30, and a missing length gives 255.
FieldType typeOfDecl(const QString& declIn, int& size)
{
    const QString decl = declIn.trimmed().toUpper();
    size = 0;
    if (decl.startsWith(QLatin1String("VARCHAR")) || decl.startsWith(QLatin1String("CHAR"))) {
        const int a = decl.indexOf(QLatin1Char('(')), b = decl.indexOf(QLatin1Char(')'));
        size = (a > 0 && b > a) ? decl.mid(a + 1, b - a - 1).toInt() : 255;
        return FieldType::Alpha;
    }
    // Has to come before the search for "INT", which SMALLINT also contains.
    if (decl == QLatin1String("SMALLINT")) return FieldType::Short;
    if (decl.contains(QLatin1String("INT"))) return FieldType::Long;
    if (decl == QLatin1String("CURRENCY") || decl == QLatin1String("MONEY")) return FieldType::Money;
    if (decl.contains(QLatin1String("DOUB")) || decl.contains(QLatin1String("REAL")) ||
        decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("NUMERIC")))
        return FieldType::Number;
    if (decl == QLatin1String("DATETIME") || decl == QLatin1String("TIMESTAMP")) return FieldType::DateTime;
    if (decl == QLatin1String("DATE")) return FieldType::Date;
    if (decl == QLatin1String("TIME")) return FieldType::Time;
    if (decl == QLatin1String("BOOLEAN") || decl == QLatin1String("LOGICAL")) return FieldType::Logical;
    if (decl == QLatin1String("BLOB")) return FieldType::Blob;
    // SQLite allows a column without a declared type; it is treated as Alpha of 255.
    if (decl.isEmpty()) { size = 255; return FieldType::Alpha; }
    // TEXT ends here, and so does any declaration not recognized above.
    return FieldType::Memo;
}

} // namespace db

#pragma once
// Internal helpers around the SQLite C API: statements, binding, conversions.
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <sqlite3.h>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include "platform/db/RowSource.h"
#include "platform/db/Schema.h"

namespace db {

class Database;

// How a column's value becomes a cell, by the column's field type: texts,
// integers (and logicals), doubles, blobs, or as stored (a date).
enum class CellRead : quint8 { Text, Integer, Real, Bytes, AsStored };
CellRead cellReadOf(FieldType type);

// The connection of a database (null when not connected).
sqlite3* nativeHandle(const Database& db);

// Throws the error kind that matches the connection's last error.
// What the user reads when a write met another's lock for the whole busy time.
QString busyMessage();
[[noreturn]] void throwSqlite(sqlite3* db, int rc, const QString& context = {});

// A statement prepared once and kept by its owner (a row source) for its
// repeated reads and writes, so they pay neither for preparing nor for finding
// the statement by its text. The owner must not outlive the connection's datasets.
// A shared one is taken from the connection's cache of statements when it is
// prepared and goes back there when cleared (the next owner of the same text,
// a dataset opened again, then prepares nothing).
class Prepared {
public:
    Prepared() = default;
    explicit Prepared(bool shared) : m_shared(shared) {}
    ~Prepared() { clear(); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    bool isNull() const { return m_stmt == nullptr; }
    void prepare(Database& db, const QString& sql);   // throws as Stmt does
    // For an owner that steps it itself (as Stmt does: every parameter bound each
    // time, reset when done, an error thrown with throwSqlite after a reset).
    sqlite3_stmt* get() const { return m_stmt; }
    const QString& sql() const { return m_sql; }
    void clear();
private:
    friend class Stmt;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    bool m_shared = false;
    Database* m_db = nullptr;        // shared: the connection it came from
    sqlite3* m_handle = nullptr;
};

// A prepared statement, finalized (or returned to the database's cache) on scope exit.
class Stmt {
public:
    Stmt(Database& db, const QString& sql, bool cached = true);
    // Uses a kept statement (prepared first when null); resets it on scope exit.
    // Its users bind every parameter each time: bindings are not cleared.
    Stmt(Database& db, Prepared& kept, const QString& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    // Binds named parameters from params and plain '?' from positional, in order.
    void bind(const QVariantMap& params, const QVariantList& positional = {});
    void bindAt(int index, const QVariant& v);
    bool step();        // true: a row is ready; false: done. Throws on error.
    // step() of a statement that only reads (a SELECT), without the check
    // before a write: a row is taken at once, the end and errors as step() does.
    bool stepRead()
    {
        const int rc = sqlite3_step(m_stmt);
        return rc == SQLITE_ROW || stepEnded(rc);
    }
    void reset();
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    QVariant value(int col) const;                  // by storage class
    // By storage class, a text exactly as stored: one whose bytes are no
    // valid UTF-8 (another program wrote them) as a StoredText.
    QVariant storedValue(int col) const;
    QVariant value(int col, FieldType type) const;  // converted to a field type
    // The n columns from `first` as cells, each read as `how` says (see Cell),
    // their bytes appended to bytes (a cell counts where they start from base).
    void cellsInto(int first, const CellRead* how, qsizetype n, Cell* out, std::string& bytes, size_t base = 0) const;
    // One column of the statement's row as a cell, as cellsInto reads it:
    // numbers and texts here (a row's loop, the statement held in a register,
    // reads them without a call of its own), the rest out of line.
    [[gnu::always_inline]] static void cellAt(sqlite3_stmt* st, int col, CellRead how, Cell& o, std::string& bytes,
                                              size_t base = 0)
    {
        // A number is read with one call, as the engine converts it (a stored
        // double truncated, a text's number); only a zero can be a null.
        switch (how) {
        case CellRead::Integer:
            o.i = sqlite3_column_int64(st, col);
            o.kind = o.i == 0 && sqlite3_column_type(st, col) == SQLITE_NULL ? Cell::Null : Cell::Integer;
            return;
        case CellRead::Real:
            o.d = sqlite3_column_double(st, col);
            o.kind = o.d == 0 && sqlite3_column_type(st, col) == SQLITE_NULL ? Cell::Null : Cell::Real;
            return;
        case CellRead::Text: {
            // A text (a number or a blob made one, as the engine converts
            // it); only no text at all can be a null.
            sqlite3_value* sv = sqlite3_column_value(st, col);
            if (const unsigned char* t = sqlite3_value_text(sv)) {
                const int size = sqlite3_value_bytes(sv);
                o.kind = Cell::Text;
                o.at = bytes.size() - base;
                o.size = quint32(size);
                if (size > 0)
                    bytes.append(reinterpret_cast<const char*>(t), size_t(size));
                return;
            }
            break;
        }
        default:
            break;
        }
        otherCellAt(st, col, how, o, bytes, base);
    }
    qint64 int64(int col) const { return sqlite3_column_int64(m_stmt, col); }
    // What step() checks before a write that an owner steps itself: inside a
    // transaction the engine rolled back, the write would commit on its own.
    static void beforeWrite(Database& db);
private:
    bool stepEnded(int rc);
    static void otherCellAt(sqlite3_stmt* st, int col, CellRead how, Cell& o, std::string& bytes, size_t base);
    Database& m_db;
    QString m_sql;
    const Prepared* m_prepared = nullptr;   // a kept statement: its text is there
    sqlite3_stmt* m_stmt = nullptr;
    bool m_cached;
    bool m_kept = false;
};

// The reads of one step (opening a dataset: the table's schema version, its
// rows) in one read transaction outside a transaction of the program: the
// file's lock is taken and its header checked once, not at every statement.
// Nothing inside may write or run a handler (its end cannot report a write
// that did not commit).
class ReadScope {
public:
    explicit ReadScope(Database* db);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
private:
    Database* m_db = nullptr;   // set when this scope began the read transaction
};

// A read that passes once over many pages (every row id of a large table):
// meanwhile the connection caches at most kPassingReadKiB of pages, so that
// the read leaves no cache of them in memory (each leaf page is read once
// either way). Outside a write only: a write's changed pages stay as they are.
class PassingRead {
public:
    static constexpr int kPassingReadKiB = 256;
    explicit PassingRead(Database& db);
    ~PassingRead();
    PassingRead(const PassingRead&) = delete;
    PassingRead& operator=(const PassingRead&) = delete;
private:
    sqlite3* m_h = nullptr;
    int m_cacheSize = 0;   // the connection's own setting, given back at the end
};

// A text the file holds whose bytes are no valid UTF-8 (written by another
// program): bound again as these bytes, it compares where the stored text
// stands in an order (its reading as a QString would not).
struct StoredText {
    QByteArray bytes;
    bool operator==(const StoredText&) const = default;
};
// A text of the UTF-8 bytes made anew as the value kept (textInto's rare path).
void newTextInto(QVariant& out, const char* t, int n);
// A value's type id, read from its type without a call into the library (a
// type of the library's own knows its id; others are asked).
inline int variantType(const QVariant& v)
{
    const QtPrivate::QMetaTypeInterface* t = v.data_ptr().typeInterface();
    if (!t)
        return QMetaType::UnknownType;
    const int id = t->typeId.loadRelaxed();
    return id ? id : v.typeId();
}
// Whether a value holds a text (its type asked without a call).
inline bool holdsText(const QVariant& v)
{
    const QtPrivate::QMetaTypeInterface* t = v.data_ptr().typeInterface();
    return t && t->typeId.loadRelaxed() == QMetaType::QString;
}

// Text of plain ASCII written over a text no one else holds, in its own
// storage when it is large enough (a row read into a list used before): no
// allocation per row. False: the caller makes a new text.
inline bool intoText(QString& s, const char* t, int n)
{
    QString::DataPointer& d = s.data_ptr();
    if (d.needsDetach())
        return false;
    if (d.size != n) {   // (texts of a column are mostly of one length)
        // room for n units and the terminating null after them (which Qt's
        // storage always has past its capacity), as QString::resize sees it
        if (n > d.size + d.freeSpaceAtEnd())
            return false;
        d.size = n;
        d.data()[n] = u'\0';
    }
    char16_t* o = d.data();
    int i = 0;
#ifdef __SSE2__
    // eight bytes at a time: widened to UTF-16 units, a byte with its high bit set ends it
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + i));
        if (_mm_movemask_epi8(b) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(b, zero));
    }
    if (i < n && n >= 8) {   // the rest: the last eight bytes, overlapping those done
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + n - 8));
        if (_mm_movemask_epi8(b) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + n - 8), _mm_unpacklo_epi8(b, zero));
        return true;
    }
#endif
    unsigned char high = 0;
    for (; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(t[i]);
        high |= b;
        o[i] = char16_t(b);
    }
    return high < 0x80;   // else the caller makes the text anew
}

// A text cell's bytes (UTF-8) as the value kept by the caller: written over
// its text when that is no one else's, else made anew (a text either way).
inline void textInto(QVariant& out, const char* t, int n)
{
    if (holdsText(out) && !out.data_ptr().is_null && out.isDetached() && intoText(*const_cast<QString*>(static_cast<const QString*>(out.constData())), t, n))
        return;
    newTextInto(out, t, n);
}
// Whether a value holds anything (QVariant::isValid without a call).
inline bool hasType(const QVariant& v) { return v.data_ptr().typeInterface() != nullptr; }
// Whether a value holds a T (a quick test: false may still be one, as the
// general conversion then finds).
template <typename T>
inline bool holdsExactly(const QVariant& v)
{
    return v.data_ptr().typeInterface() == QMetaType::fromType<T>().iface();
}
// A text's UTF-8 appended to bytes; false at an unpaired surrogate (bytes
// then as they were), whose form QString::toUtf8 decides.
bool appendUtf8(std::string& bytes, const QString& s);
// A text cell: the text's UTF-8 appended to bytes; false as appendUtf8 is.
inline bool textCell(const QString& s, Cell& c, std::string& bytes)
{
    const size_t at = bytes.size();
    if (!appendUtf8(bytes, s))
        return false;
    c.kind = Cell::Text;
    c.at = at;
    c.size = quint32(bytes.size() - at);
    return true;
}

// Storage form of a value for SQLite: dates as ISO text, booleans as 0/1.
void bindValue(sqlite3_stmt* st, int index, const QVariant& v);
// Declared column type of a field type ("VARCHAR(20)", "CURRENCY", ...).
QString sqlType(FieldType type, int size);
// Field type of a declared column type; size receives n of VARCHAR(n).
FieldType typeOfDecl(const QString& decl, int& size);

QString isoDate(const QDate& d);
QString isoDateTime(const QDateTime& dt);

} // namespace db

Q_DECLARE_METATYPE(db::StoredText)

#include "platform/db/RowReader.h"

#include <QElapsedTimer>
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlUtil.h"

namespace db {

namespace {

// Actions a statement from outside the program may take: reading.
int untrustedAuthorizer(void* denied, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        if (*static_cast<int*>(denied) == 0)
            *static_cast<int*>(denied) = action;
        return SQLITE_DENY;
    }
}

QString deniedAction(int action)
{
    switch (action) {
    case SQLITE_ATTACH: case SQLITE_DETACH: return QStringLiteral("pridruživanje druge baze (ATTACH)");
    case SQLITE_PRAGMA: return QStringLiteral("podešavanje baze (PRAGMA)");
    case SQLITE_TRANSACTION: case SQLITE_SAVEPOINT: return QStringLiteral("upravljanje transakcijom");
    default: return QStringLiteral("upis ili promenu podataka");
    }
}

struct QueryWatch {
    const QueryLimits* limits;
    QElapsedTimer clock;
    qint64 lastPoll = -1;
    bool cancelled = false;
    bool timedOut = false;
};

int untrustedProgress(void* state)
{
    auto* w = static_cast<QueryWatch*>(state);
    const qint64 t = w->clock.elapsed();
    if (t > w->limits->timeLimitMs) {
        w->timedOut = true;
        return 1;
    }
    // the user's Cancel is asked about a few times a second: it runs pending events
    if (w->limits->cancelled && (w->lastPoll < 0 || t - w->lastPoll >= 50)) {
        w->lastPoll = t;
        if (w->limits->cancelled()) {
            w->cancelled = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

// An untrusted read's guard: its limits, the watch the progress handler keeps,
// and the rows handed over so far; the handler ends with the reader.
struct RowReader::Watch {
    sqlite3* h;
    QString source;
    QueryWatch watch;
    qint64 rows = 0;
    ~Watch() { sqlite3_progress_handler(h, 0, nullptr, nullptr); }
};


RowReader::RowReader(Database& db, const QString& sql, const Params& params, const QueryLimits& limits)
{
    sqlite3* h = nativeHandle(db);
    const QString source = limits.source.isEmpty() ? QStringLiteral("?") : limits.source;
    int denied = 0;
    sqlite3_set_authorizer(h, untrustedAuthorizer, &denied);
    try {
        m_st = std::make_unique<Stmt>(db, sql, false);
    } catch (const Error& e) {
        sqlite3_set_authorizer(h, nullptr, nullptr);
        if (denied)
            throw QueryRefused(QStringLiteral("Upit iz \"%1\" traži %2, što nije dozvoljeno; nije izvršen.")
                                   .arg(source, deniedAction(denied)), SQLITE_AUTH);
        throw QueryRefused(QStringLiteral("Upit iz \"%1\" nije ispravan: %2").arg(source, e.message().section(u'\n', 0, 0)));
    }
    sqlite3_set_authorizer(h, nullptr, nullptr);
    if (!sqlite3_stmt_readonly(m_st->get()))
        throw QueryRefused(QStringLiteral("Upit iz \"%1\" menja podatke; nije izvršen.").arg(source));
    m_st->bind(params);
    m_watch = std::make_unique<Watch>();
    m_watch->h = h;
    m_watch->source = source;
    m_watch->watch.limits = &limits;
    m_watch->watch.clock.start();
    sqlite3_progress_handler(h, 1000, untrustedProgress, &m_watch->watch);
}

RowReader::RowReader(Database& db, const QString& sql, const Params& params) : m_st(std::make_unique<Stmt>(db, sql))
{
    m_st->bind(params);
}

RowReader::~RowReader() = default;   // the statement goes before the watch ends

bool RowReader::next()
{
    // the engine would run a finished statement again
    if (m_ended)
        return false;
    try {
        m_ended = !m_st->stepRead();
    } catch (const Error& e) {
        m_ended = true;
        if (m_watch && m_watch->watch.cancelled)
            throw QueryRefused(QStringLiteral("Upit iz \"%1\" je prekinut na vaš zahtev.").arg(m_watch->source),
                               SQLITE_INTERRUPT);
        if (m_watch && m_watch->watch.timedOut)
            throw QueryRefused(QStringLiteral("Upit iz \"%1\" je prekinut: radio je duže od %2 s.")
                                   .arg(m_watch->source)
                                   .arg((m_watch->watch.limits->timeLimitMs + 999) / 1000),
                               SQLITE_INTERRUPT);
        throw;
    } catch (...) {
        m_ended = true;
        throw;
    }
    if (!m_ended && m_watch && m_watch->rows++ >= m_watch->watch.limits->rowLimit) {
        m_ended = true;
        throw QueryRefused(QStringLiteral("Upit iz \"%1\" vraća više od %2 redova; nije izvršen.")
                               .arg(m_watch->source)
                               .arg(m_watch->watch.limits->rowLimit));
    }
    return !m_ended;
}

int RowReader::columnCount() const { return m_st->columnCount(); }

bool RowReader::isNull(int col) const { return sqlite3_column_type(m_st->get(), col) == SQLITE_NULL; }

bool RowReader::isInteger(int col) const { return sqlite3_column_type(m_st->get(), col) == SQLITE_INTEGER; }

bool RowReader::isText(int col) const { return sqlite3_column_type(m_st->get(), col) == SQLITE_TEXT; }

qint64 RowReader::integer(int col) const { return sqlite3_column_int64(m_st->get(), col); }

double RowReader::number(int col) const { return sqlite3_column_double(m_st->get(), col); }

// (the column's value taken once, then asked for its kind and contents: the
// connection is used by one thread, and the value lives until the next row)
std::optional<double> RowReader::optionalNumber(int col) const
{
    sqlite3_value* v = sqlite3_column_value(m_st->get(), col);
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_value_double(v);
}

core::Currency RowReader::money(int col) const
{
    sqlite3_value* v = sqlite3_column_value(m_st->get(), col);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return core::Currency::fromUnits(sqlite3_value_int64(v));
    default: return core::Currency::fromDouble(sqlite3_value_double(v));
    }
}

QByteArrayView RowReader::utf8(int col) const
{
    // the column's value taken once for its text and its length (a connection
    // is used by one thread only)
    sqlite3_value* v = sqlite3_column_value(m_st->get(), col);
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? QByteArrayView(t, sqlite3_value_bytes(v)) : QByteArrayView();
}

QString RowReader::text(int col) const { return QString::fromUtf8(utf8(col)); }

QDate RowReader::date(int col) const
{
    if (sqlite3_column_type(m_st->get(), col) != SQLITE_TEXT)
        return {};
    const QByteArrayView t = utf8(col);
    // the form dates are stored in, read without a text of its own
    const auto digits = [&t](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);   // invalid when no such day
    }
    return QDate::fromString(QString::fromLatin1(t), Qt::ISODate);
}

QVariant RowReader::value(int col) const { return m_st->value(col); }

} // namespace db

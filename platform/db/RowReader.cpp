#include "platform/db/RowReader.h"

#include "platform/db/Database.h"
#include "platform/db/SqlUtil.h"

namespace db {

RowReader::RowReader(Database& db, const QString& sql, const Params& params) : m_st(std::make_unique<Stmt>(db, sql))
{
    m_st->bind(params);
}

RowReader::~RowReader() = default;

bool RowReader::next()
{
    // the engine would run a finished statement again
    if (m_ended)
        return false;
    try {
        m_ended = !m_st->stepRead();
    } catch (...) {
        m_ended = true;
        throw;
    }
    return !m_ended;
}

int RowReader::columnCount() const { return m_st->columnCount(); }

bool RowReader::isNull(int col) const { return sqlite3_column_type(m_st->get(), col) == SQLITE_NULL; }

qint64 RowReader::integer(int col) const { return sqlite3_column_int64(m_st->get(), col); }

double RowReader::number(int col) const { return sqlite3_column_double(m_st->get(), col); }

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
    sqlite3_stmt* st = m_st->get();
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? QByteArrayView(t, sqlite3_column_bytes(st, col)) : QByteArrayView();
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

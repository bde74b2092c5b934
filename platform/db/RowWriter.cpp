/*
 * Binds typed values straight onto the handle of one prepared SQLite statement and runs it once
 * per row. Each binding method writes to a place of that statement, and run() steps it through a
 * short-lived Stmt that resets it but leaves the bindings, so a caller rebinds only what differs
 * from the row before. Values within range skip the Field code; the others take the slower checked
 * path.
 */
#include "platform/db/RowWriter.h"

#include <cmath>
#include "platform/core/Encoding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/SqlUtil.h"

namespace db {

namespace {

// The ranges a field keeps (Field::coerce); a value outside goes through the
// field's own check, which refuses it with its message.
constexpr std::int64_t kMoneyLimitRaw = std::int64_t(kMoneyLimit) * core::Currency::Scale;
constexpr double kNumberLimit = 1e15;

} // namespace

RowWriter::RowWriter(Database& db, const QString& sql) : m_db(db), m_sql(sql), m_st(std::make_unique<Prepared>(true))
{
    if (!nativeHandle(db))
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(db.name()));
    m_st->prepare(db, sql);
}

RowWriter::~RowWriter() = default;

void RowWriter::null(int place) { sqlite3_bind_null(m_st->get(), place); }

void RowWriter::integer(int place, qint64 v) { sqlite3_bind_int64(m_st->get(), place, v); }

void RowWriter::number(int place, double v, const QString& caption)
{
    // Written as a negated "less than" because a comparison with NaN is false: testing for >=
    // would let NaN through to the file.
    if (!(std::fabs(v) < kNumberLimit)) {   // NaN too
        try {
            v = Field::coerce(v, FieldType::Number, 0, caption).toDouble();
        } catch (const EngineError& e) {
            throw Refused(e.message());
        }
    }
    sqlite3_bind_double(m_st->get(), place, v);
}

void RowWriter::money(int place, const core::Currency& v, const QString& caption)
{
    // Compared in raw units, so no rounding to double can blur the limit; an amount exactly at
    // either limit already goes to moneyToStore.
    const double d = v.raw() < kMoneyLimitRaw && v.raw() > -kMoneyLimitRaw ? v.toDouble() : moneyToStore(v, caption);
    sqlite3_bind_double(m_st->get(), place, d);
}

void RowWriter::text(int place, const QString& v) { bindValue(m_st->get(), place, v); }

void RowWriter::fieldText(int place, const QString& v, int width)
{
    // The size in UTF-16 units is compared first because it is cheap: a text of at most `width`
    // units cannot hold more characters than that, so most texts need no count.
    if (v.isEmpty())
        sqlite3_bind_null(m_st->get(), place);
    else if (width > 0 && v.size() > width && core::charCount(v) > width)
        bindValue(m_st->get(), place, core::leftChars(v, width));
    else
        bindValue(m_st->get(), place, v);
}

void RowWriter::date(int place, const QDate& d)
{
    if (d.isValid())
        bindValue(m_st->get(), place, d);
    else
        sqlite3_bind_null(m_st->get(), place);
}

int RowWriter::run()
{
    Stmt st(m_db, *m_st, m_sql);   // reset when it ends, its values kept
    // Any rows the statement returns are passed over, so that it runs to its end.
    while (st.step()) {
    }
    return sqlite3_changes(nativeHandle(m_db));
}

qint64 RowWriter::lastInsertRowId() const { return m_db.lastInsertRowId(); }

} // namespace db

#include "platform/db/Field.h"

#include <cmath>
#include <cstdint>
#include <QRegularExpression>
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetPrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/RowSource.h"
#include "platform/db/SqlUtil.h"

namespace db {

Field::Field(Dataset* owner, const QString& name, FieldType type, int size, FieldKind kind)
    : m_owner(owner), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
}

QString Field::componentName() const
{
    QString n = m_name;
    n.remove(QLatin1Char(' '));
    return m_owner->objectName() + n;
}

void Field::setVisible(bool v)
{
    if (m_visible == v)
        return;
    m_visible = v;
    emit m_owner->rowsReset();   // grids rebuild their columns
}

QVariant Field::value() const
{
    // a stored field's text (not one being calculated) straight from the
    // record, as a text; any other value by the general path
    const Dataset::Private& p = *m_owner->d;
    if (m_kind == FieldKind::Data && p.m_state != DataSetState::CalcFields)
        if (const QString* s = p.recordText(m_column))
            return QVariant(*s);
    return p.valueCopy(m_column, m_kind);
}

QVariant Field::oldValue() const
{
    if (m_kind == FieldKind::Data && m_owner->state() == DataSetState::Edit)
        return m_owner->d->m_oldBuffer.value(m_column);
    if (m_owner->state() == DataSetState::Insert)
        return {};   // a new record has no stored value yet
    return value();
}

// Typed reads look at the value where the dataset keeps it, without a copy.
bool Field::isNull() const
{
    // (an empty text is made: whether it is null is the value's to say)
    if (const Cell* c = m_owner->d->cellOf(m_column, m_kind))
        if (c->kind != Cell::Text || c->size > 0)
            return c->kind == Cell::Null;
    const QVariant& v = m_owner->d->valueOf(m_column, m_kind);
    return v.isNull() || !v.isValid();
}

static QString trimNumber(QString s)
{
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// kMoneyLimit (Field.h) in ten-thousandths.
constexpr std::int64_t MoneyLimitRaw = std::int64_t(kMoneyLimit) * core::Currency::Scale;
static_assert(kMoneyLimit == double(std::int64_t(1) << 39));
constexpr const char* MoneyLimitText = "±549.755.813.887,9999";
// Numbers (rates, coefficients) stay below 10^15, where a double still holds every unit.
constexpr double NumberLimit = 1e15;

// "yyyy-MM-dd" exactly; an invalid date otherwise.
static QDate parseIsoDate(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(t).hasMatch() ? QDate::fromString(t, Qt::ISODate) : QDate();
}

static QString localeDecimal(QString s)
{
    s.replace(QLatin1Char('.'), core::locale().decimalSeparator);
    return s;
}

FieldText Field::asString() const
{
    return FieldText(localeText(m_owner->d->valueOf(m_column, m_kind)));
}

QString Field::localeText(const QVariant& v) const
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (m_type) {
    case FieldType::Number:
        return localeDecimal(trimNumber(QString::number(v.toDouble(), 'f', 10).left(30)));
    case FieldType::Money:
        return localeDecimal(trimNumber(core::Currency::fromDouble(v.toDouble()).toPlainString()));
    case FieldType::Date:
        return v.typeId() == QMetaType::QDate ? core::formatDate(v.toDate()) : v.toString();
    case FieldType::Time:
        return v.typeId() == QMetaType::QTime ? core::formatTime(v.toTime()) : v.toString();
    case FieldType::DateTime:
        return v.typeId() == QMetaType::QDateTime ? core::formatDateTime(v.toDateTime()) : v.toString();
    case FieldType::Logical:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString Field::displayText() const
{
    if (isNull())
        return {};
    QString fmt = rare().displayFormat;
    if (fmt.isEmpty() && m_type == FieldType::Money)
        fmt = QStringLiteral("#,##0.00");
    if (!fmt.isEmpty()) {
        if (m_type == FieldType::Money)
            return core::formatNumber(fmt, asCurrency());
        if (m_type == FieldType::Number || m_type == FieldType::Long || m_type == FieldType::Short || m_type == FieldType::AutoInc)
            return core::formatNumber(fmt, asFloat());
    }
    return asString();
}

// A made value as an integer (apart: the reads from a cell stay short).
[[gnu::noinline]] static qint64 integerOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(v.constData());   // as stored
    case QMetaType::Double: return qint64(std::nearbyint(v.toDouble()));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (ok) return i;
        throw EngineError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    }
    default: return v.toLongLong();
    }
}

qint64 Field::asInteger() const
{
    // a number not yet made a value is read from its cell as the value would be
    const Dataset::Private& p = *m_owner->d;
    if (const Cell* c = p.cellOf(m_column, m_kind)) {
        switch (c->kind) {
        case Cell::Null: return 0;
        case Cell::Integer: return p.m_types[size_t(m_column)] == FieldType::Logical ? (c->i != 0 ? 1 : 0) : c->i;
        case Cell::Real: return qint64(std::nearbyint(c->d));
        default: break;
        }
    }
    return integerOf(p.keptValue(m_column, m_kind));
}

// A made value as a number (apart, as integerOf).
[[gnu::noinline]] static double floatOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
        if (auto p = core::parseNumber(v.toString())) return *p;
        throw EngineError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    }
    return v.toDouble();
}

double Field::asFloat() const
{
    const Dataset::Private& p = *m_owner->d;
    if (const Cell* c = p.cellOf(m_column, m_kind)) {
        switch (c->kind) {
        case Cell::Null: return 0;
        case Cell::Integer: return p.m_types[size_t(m_column)] == FieldType::Logical ? (c->i != 0 ? 1 : 0) : double(c->i);
        case Cell::Real: return c->d;
        default: break;
        }
    }
    return floatOf(p.keptValue(m_column, m_kind));
}

core::Currency Field::asCurrency() const
{
    const QVariant& v = m_owner->d->valueOf(m_column, m_kind);
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType() == QMetaType::fromType<core::Currency>())
        return v.value<core::Currency>();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return core::Currency::fromUnits(v.toLongLong());
    return core::Currency::fromDouble(asFloat());
}

QDate Field::asDate() const
{
    const QVariant& v = m_owner->d->valueOf(m_column, m_kind);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        if (auto d = core::parseDate(v.toString())) return *d;
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    }
    return {};
}

QTime Field::asTime() const
{
    const QVariant& v = m_owner->d->valueOf(m_column, m_kind);
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    if (v.typeId() == QMetaType::QString) return QTime::fromString(v.toString(), Qt::ISODate);
    return {};
}

QDateTime Field::asDateTime() const
{
    const QVariant& v = m_owner->d->valueOf(m_column, m_kind);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QString) return QDateTime::fromString(v.toString(), Qt::ISODate);
    return {};
}

bool Field::asBoolean() const
{
    const QVariant& v = m_owner->d->valueOf(m_column, m_kind);
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1") ||
               s == QLatin1String("da") || s == QLatin1String("yes");
    }
    return v.toBool();
}

void Field::setValue(const QVariant& v) { m_owner->storeFieldValue(*this, v); }

void Field::setAsString(const QString& s) { setValue(s); }

void Field::setAsCurrency(core::Currency v) { setValue(QVariant::fromValue(v)); }

void Field::assignNextKey(const QString& extraWhere, const Params& params)
{
    Database* db = m_owner->database();
    auto* table = qobject_cast<Table*>(m_owner);
    if (!db || !table || m_owner->state() != DataSetState::Insert)
        throw EngineError(QStringLiteral("Next number of field '%1': the dataset is not a table in insert state").arg(m_name));
    setValue(QVariant::fromValue<qint64>(db->nextKey(table->tableName(), m_name, extraWhere, params)));
    m_nextKey = true;
    Rare& rare = rareToSet();
    rare.nextKeyWhere = extraWhere;
    rare.nextKeyParams = params;
}

void Field::setLookup(Dataset* lookupDataset, const QString& keyFields, const QString& lookupKeyFields,
                      const QString& lookupResultField)
{
    Rare& rare = rareToSet();
    rare.lookupDs = lookupDataset;
    rare.keyFields = keyFields;
    rare.lookupKeyFields = lookupKeyFields;
    rare.lookupResult = lookupResultField;
}

// What code passes most (a text for a text, a number for a number), taken
// before the general checks, straight into the value kept: each gives what the
// general path of coerce gives.
void Field::coerceInto(const QVariant& v, FieldType type, int size, const QString& fieldName, QVariant& out)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        if (type == FieldType::Alpha || type == FieldType::Memo) {
            const QString& text = *static_cast<const QString*>(v.constData());
            if (text.isEmpty()) {   // blank text (a null one too) is no value
                out.clear();
                return;
            }
            if (type == FieldType::Alpha && size > 0 && text.size() > size)
                break;   // cut (or kept) by the general path
            out = v;
            return;
        }
        break;
    case QMetaType::LongLong:
        if (type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc) {
            out = v;
            return;
        }
        break;
    case QMetaType::Int:
        if (type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc) {
            out = QVariant(qlonglong(*static_cast<const int*>(v.constData())));
            return;
        }
        break;
    case QMetaType::Double:
        if (type == FieldType::Money)
            break;   // rounded to four decimals (or refused) by the general path
        if (type == FieldType::Number && std::fabs(*static_cast<const double*>(v.constData())) < NumberLimit) {
            out = v;
            return;
        }
        break;
    default:
        // an amount for a money field: the double of its four decimals (beyond the limit refused below)
        if (type == FieldType::Money && v.metaType() == QMetaType::fromType<core::Currency>()) {
            const core::Currency m = *static_cast<const core::Currency*>(v.constData());
            if (m.raw() < MoneyLimitRaw && m.raw() > -MoneyLimitRaw) {
                out = m.toDouble();
                return;
            }
        }
        break;
    }
    out = coerce(v, type, size, fieldName);
}

// Any other value given to a cell: coerced, then made a cell.
[[gnu::noinline]] static void coercedCell(const QVariant& v, FieldType type, int size, const QString& fieldName, Cell& c,
                                          RowCells& row)
{
    cellOfValue(Field::coerce(v, type, size, fieldName), type, c, row);
}

// The forms coerce gives at once for what code passes most, as their cells.
void Field::coerceCell(const QVariant& v, FieldType type, int size, const QString& fieldName, Cell& c, RowCells& row)
{
    const bool integer = type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc;
    switch (variantType(v)) {
    case QMetaType::Int:
        if (integer) {
            c.kind = Cell::Integer;
            c.i = *static_cast<const int*>(v.constData());
            return;
        }
        break;
    case QMetaType::LongLong:
        if (integer) {
            c.kind = Cell::Integer;
            c.i = *static_cast<const qlonglong*>(v.constData());
            return;
        }
        break;
    case QMetaType::QString:
        if (type == FieldType::Alpha || type == FieldType::Memo) {
            // a text kept as it is (not blank, not cut) is written as given, as its UTF-8
            const QString& text = *static_cast<const QString*>(v.constData());
            if (!text.isEmpty() && !(type == FieldType::Alpha && size > 0 && text.size() > size) &&
                textCell(text, c, row.bytes))
                return;
        }
        break;
    case QMetaType::Double: {
        const double d = *static_cast<const double*>(v.constData());
        if (type == FieldType::Number && std::fabs(d) < NumberLimit) {   // false for NaN
            c.kind = Cell::Real;
            c.d = d;
            return;
        }
        if (type == FieldType::Money && std::fabs(d) < kMoneyLimit) {
            const core::Currency m = core::Currency::fromDouble(d);
            if (m.raw() < MoneyLimitRaw && m.raw() > -MoneyLimitRaw) {
                c.kind = Cell::Real;
                c.d = m.toDouble();
                return;
            }
        }
        break;
    }
    default:
        if (type == FieldType::Money && v.metaType() == QMetaType::fromType<core::Currency>()) {
            const core::Currency m = *static_cast<const core::Currency*>(v.constData());
            if (m.raw() < MoneyLimitRaw && m.raw() > -MoneyLimitRaw) {
                c.kind = Cell::Real;
                c.d = m.toDouble();
                return;
            }
        }
        break;
    }
    coercedCell(v, type, size, fieldName, c, row);
}

QVariant Field::coerce(const QVariant& v, FieldType type, int size, const QString& fieldName)
{
    // What code passes most (a text for a text, a number for a number), taken
    // before the general checks: each gives what the general path below gives.
    switch (v.typeId()) {
    case QMetaType::QString:
        if (type == FieldType::Alpha || type == FieldType::Memo) {
            const QString& text = *static_cast<const QString*>(v.constData());
            if (text.isEmpty()) return {};   // blank text (a null one too) is no value
            if (type == FieldType::Alpha && size > 0 && text.size() > size && core::charCount(text) > size)
                return core::leftChars(text, size);
            return v;
        }
        break;
    case QMetaType::LongLong:
        if (type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc)
            return v;
        break;
    case QMetaType::Int:
        if (type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc)
            return QVariant(qlonglong(*static_cast<const int*>(v.constData())));
        break;
    case QMetaType::Double:
        if (type == FieldType::Money) {
            const double d = *static_cast<const double*>(v.constData());
            if (std::fabs(d) < kMoneyLimit) {   // false for NaN
                const core::Currency c = core::Currency::fromDouble(d);
                if (c.raw() < MoneyLimitRaw && c.raw() > -MoneyLimitRaw)
                    return c.toDouble();
            }
            // refused below, with the general path's message
        } else if (type == FieldType::Number && std::fabs(*static_cast<const double*>(v.constData())) < NumberLimit) {
            return v;
        }
        break;
    default:
        break;
    }
    if (v.isNull() || !v.isValid())
        return {};
    const bool isText = v.typeId() == QMetaType::QString;
    static const QString noText;
    const QString& text = isText ? *static_cast<const QString*>(v.constData()) : noText;
    auto bad = [&]() -> QVariant {
        throw EngineError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), fieldName));
    };
    // (a built-in type is never Currency: its type is looked up only for others)
    const bool isCurrency = v.typeId() >= QMetaType::User && v.metaType() == QMetaType::fromType<core::Currency>();
    // A number beyond the field's range is refused where it is keyed or
    // imported, naming the field, so that no stored value makes a later
    // sum, product or refresh fail.
    auto outOfRange = [&](const QString& limit) -> QVariant {
        const QString shown = isCurrency ? core::formatMoney(v.value<core::Currency>())
                              : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                : v.toString();
        throw EngineError(QStringLiteral("Vrednost \"%1\" je izvan opsega polja \"%2\" (najviše %3); nije upisana.")
                              .arg(shown.trimmed(), fieldName, limit));
    };
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        if (isText) {   // the common case: kept as it is, without a copy
            if (text.isEmpty()) return {};
            // the width counts characters: a pair of UTF-16 units is one, never cut in half
            if (type == FieldType::Alpha && size > 0 && text.size() > size && core::charCount(text) > size)
                return core::leftChars(text, size);
            return v;
        }
        QString s;
        if (isCurrency) s = v.value<core::Currency>().toPlainString();
        else if (v.typeId() == QMetaType::QDate) s = core::formatDate(v.toDate());
        else if (v.typeId() == QMetaType::Double) s = localeDecimal(trimNumber(QString::number(v.toDouble(), 'f', 10)));
        else s = v.toString();
        if (s.isEmpty()) return {};             // blank text is no value
        if (type == FieldType::Alpha && size > 0 && s.size() > size) s = core::leftChars(s, size);
        return s;
    }
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc: {
        // numbers as code passes them, without a conversion
        if (v.typeId() == QMetaType::LongLong) return v;
        if (v.typeId() == QMetaType::Int) return QVariant(qlonglong(*static_cast<const int*>(v.constData())));
        if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            const std::optional<qint64> i = core::parseInteger(t);
            if (!i) return bad();
            // text beyond the column's width is refused, not wrapped
            if (type == FieldType::Long && (*i < INT32_MIN || *i > INT32_MAX))
                return outOfRange(QStringLiteral("±2.147.483.647"));
            if (type == FieldType::Short && (*i < INT16_MIN || *i > INT16_MAX))
                return outOfRange(QStringLiteral("±32.767"));
            return QVariant::fromValue(*i);
        }
        if (isCurrency) return QVariant::fromValue(qint64(std::nearbyint(v.value<core::Currency>().toDouble())));
        if (v.typeId() == QMetaType::Double) {
            const double d = std::nearbyint(v.toDouble());
            // no integer holds it: refused rather than wrapped
            if (!(std::fabs(d) < 9.2e18)) return bad();
            return QVariant::fromValue(qint64(d));
        }
        if (v.typeId() == QMetaType::Bool) return QVariant::fromValue<qint64>(v.toBool() ? 1 : 0);
        bool ok = false;
        const qint64 i = v.toLongLong(&ok);
        if (!ok) return bad();
        return QVariant::fromValue(i);
    }
    case FieldType::Number: {
        if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            const std::optional<double> p = core::parseNumber(t);
            if (!p) return bad();
            if (!(std::fabs(*p) < NumberLimit)) return outOfRange(QStringLiteral("±999.999.999.999.999"));
            return *p;
        }
        if (isCurrency) return v.value<core::Currency>().toDouble();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || std::isnan(d)) return bad();
        // beyond it a number (a rate, a coefficient) no longer holds its units exactly
        if (!(std::fabs(d) < NumberLimit)) return outOfRange(QStringLiteral("±999.999.999.999.999"));
        return d;
    }
    case FieldType::Money: {
        core::Currency c;
        if (isCurrency) c = v.value<core::Currency>();
        else if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            if (auto p = core::parseMoney(t)) c = *p;
            else if (core::parseNumber(t)) return outOfRange(QString::fromUtf8(MoneyLimitText));   // a number, too large
            else return bad();
        } else {
            bool ok = v.typeId() == QMetaType::Double;
            const double d = ok ? *static_cast<const double*>(v.constData()) : v.toDouble(&ok);
            if (!ok || std::isnan(d)) return bad();
            if (!(std::fabs(d) < kMoneyLimit)) return outOfRange(QString::fromUtf8(MoneyLimitText));
            c = core::Currency::fromDouble(d);
        }
        // stored as a double: beyond the limit the fourth decimal would be lost
        if (c.raw() >= MoneyLimitRaw || c.raw() <= -MoneyLimitRaw) return outOfRange(QString::fromUtf8(MoneyLimitText));
        return c.toDouble();   // four decimals
    }
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            if (auto d = core::parseDate(t)) return *d;
            // the storage form, as statements read it back
            if (const QDate d = parseIsoDate(t); d.isValid()) return d;
        }
        return bad();
    }
    case FieldType::Time: {
        // the file holds a time to the second: so does the field
        auto toSecond = [](const QTime& t) { return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : t; };
        if (v.typeId() == QMetaType::QTime) return toSecond(v.toTime());
        if (v.typeId() == QMetaType::QDateTime) return toSecond(v.toDateTime().time());
        if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
            if (!tm.isValid()) tm = QTime::fromString(t, QStringLiteral("H:mm"));
            if (!tm.isValid()) tm = QTime::fromString(t, QStringLiteral("H:mm:ss"));
            if (tm.isValid()) return tm;
        }
        return bad();
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) return v;
        if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
        if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
            if (dt.isValid()) return dt;
            const QString dpart = t.section(QLatin1Char(' '), 0, 0), tpart = t.section(QLatin1Char(' '), 1);
            if (auto d = core::parseDate(dpart)) {
                QTime tm = tpart.isEmpty() ? QTime(0, 0) : QTime::fromString(tpart, QStringLiteral("H:mm:ss"));
                if (!tm.isValid()) tm = QTime::fromString(tpart, QStringLiteral("H:mm"));
                if (tm.isValid()) return QDateTime(*d, tm);
            }
        }
        return bad();
    }
    case FieldType::Logical: {
        if (isText) {
            const QString t = text.trimmed().toLower();
            if (t.isEmpty()) return {};
            if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") || t == QLatin1String("da")) return true;
            if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") || t == QLatin1String("ne")) return false;
            return bad();
        }
        return v.toBool();
    }
    case FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

double moneyToStore(const core::Currency& amount, const QString& caption)
{
    try {
        return Field::coerce(QVariant::fromValue(amount), FieldType::Money, 0, caption).toDouble();
    } catch (const EngineError& e) {
        throw Refused(e.message());   // a rule's refusal: its message reaches the user
    }
}

} // namespace db

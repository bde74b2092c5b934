#pragma once
// The values of a read row as the ledger takes them: an amount (NULL is zero), a date
// (stored as a date or as ISO text), a text (NULL is empty), and a field of a dataset's
// current record as text.
#include <QDate>
#include <QString>
#include <QVariant>
#include "platform/core/Currency.h"
#include "platform/db/Dataset.h"

namespace ledger {

inline core::Currency money(const QVariant& v)
{
    return v.isNull() ? core::Currency() : core::Currency::fromDouble(v.toDouble());
}

inline QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

inline QString str(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

inline QString str(const db::Dataset& ds, const char* name)
{
    return ds[QString::fromUtf8(name)].asString();
}

} // namespace ledger

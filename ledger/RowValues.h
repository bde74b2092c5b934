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
    if (v.typeId() == QMetaType::QString) {
        // "yyyy-MM-dd" read in place (a long list's dates); anything else as ISO text
        const QString& s = *static_cast<const QString*>(v.constData());
        const auto digits = [&s](int from, int n) {
            int x = 0;
            for (int i = from; i < from + n; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                x = x * 10 + (c - u'0');
            }
            return x;
        };
        if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            if (y > 0 && m >= 0 && d >= 0)
                return QDate(y, m, d);
        }
    }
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

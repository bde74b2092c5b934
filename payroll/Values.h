#pragma once
// Named values of one calculation: a payroll row, an employee, a constants row
// or the options record, read from a dataset's fields or set by a test. Names
// match without regard to case, as column names do. Numbers are exact (Num);
// a null number reads as 0, a null flag as false.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include "payroll/Exact.h"

namespace payroll {

// A column name as a key: hashed and compared without regard to letter case,
// with no copy of the text.
struct NameKey {
    QString name;
    friend bool operator==(const NameKey& a, const NameKey& b)
    {
        // column names are ASCII: compared here letter by letter, the rest by Qt
        const qsizetype n = a.name.size();
        if (n != b.name.size())
            return false;
        const QChar* x = a.name.constData();
        const QChar* y = b.name.constData();
        for (qsizetype i = 0; i < n; ++i) {
            char16_t c = x[i].unicode(), d = y[i].unicode();
            if (c == d)
                continue;
            if (c >= 0x80 || d >= 0x80)
                return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (d >= u'A' && d <= u'Z')
                d = char16_t(d + 32);
            if (c != d)
                return false;
        }
        return true;
    }
};
size_t qHash(const NameKey& k, size_t seed = 0) noexcept;

class Values {
public:
    Values() = default;
    // strict: reading a name that was never set throws (a misspelt column
    // would otherwise read as 0)
    explicit Values(bool strict) : m_strict(strict) {}

    bool has(const QString& name) const { return m_values.contains(NameKey{name}); }
    bool isNull(const QString& name) const;
    Num num(const QString& name) const;
    bool flag(const QString& name) const { return !num(name).isZero(); }
    int integer(const QString& name) const;
    QString text(const QString& name) const;
    QDate date(const QString& name) const;

    void set(const QString& name, const Num& v);
    void setFlag(const QString& name, bool v) { set(name, Num(v ? 1 : 0)); }
    void setText(const QString& name, const QString& v);
    void setDate(const QString& name, const QDate& v);
    void setNull(const QString& name);

    // What a name holds, read with one look-up: nullptr when the name is null
    // or was never set.
    const Num* numIfSet(const QString& name) const
    {
        const Entry* e = entry(name);
        return e && !e->null ? &e->n : nullptr;
    }

    // Names set since the last clearChanged(), in the order first set.
    const QStringList& changed() const { return m_changed; }
    void clearChanged() { m_changed.clear(); m_changedKeys.clear(); }
    // While loading, values are set without being counted as changed.
    void setLoading(bool on) { m_loading = on; }
    void reserve(qsizetype n) { m_values.reserve(n); }

private:
    struct Entry {
        Num n;
        QString s;
        QDate d;
        bool null = true;
    };
    const Entry* entry(const QString& name) const;
    Entry& slot(const QString& name);

    QHash<NameKey, Entry> m_values;
    QStringList m_changed;
    QSet<NameKey> m_changedKeys;
    bool m_strict = false;
    bool m_loading = false;
};

} // namespace payroll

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
#include <memory>
#include <vector>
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

// The names of a dataset's fields, in its order: values made for its records
// keep those names in slots by position (no look-up to read or write a field,
// nothing allocated to set one); other names go by their own look-up. Made
// once per dataset and shared by every record's values.
class ValueLayout {
public:
    explicit ValueLayout(const QStringList& names);
    int size() const { return int(m_names.size()); }
    const QString& name(int slot) const { return m_names.at(slot); }
    int slotOf(const QString& name) const { return m_slots.value(NameKey{name}, -1); }

private:
    QStringList m_names;
    QHash<NameKey, int> m_slots;
};

class Values {
public:
    Values() = default;
    // strict: reading a name that was never set throws (a misspelt column
    // would otherwise read as 0)
    explicit Values(bool strict) : m_strict(strict) {}
    explicit Values(std::shared_ptr<const ValueLayout> layout);

    bool has(const QString& name) const { return entry(name, false) != nullptr; }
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
    // The layout's slot of each of changed(), or -1 for a name outside it.
    const std::vector<int>& changedSlots() const { return m_changedSlots; }
    void clearChanged();
    // While loading, values are set without being counted as changed.
    void setLoading(bool on) { m_loading = on; }
    void reserve(qsizetype n) { m_values.reserve(n); }

    // The values of a layout's slot, as read by name.
    const ValueLayout* layout() const { return m_layout.get(); }
    bool isNullAt(int slot) const { return m_slots[size_t(slot)].null; }
    const Num& numAt(int slot) const { return m_slots[size_t(slot)].n; }
    const QString& textAt(int slot) const { return m_slots[size_t(slot)].s; }
    const QDate& dateAt(int slot) const { return m_slots[size_t(slot)].d; }
    // Loading a slot by position (a record's field): not counted as changed.
    void loadAt(int slot, const Num& v) { loaded(slot).n = v; }
    void loadTextAt(int slot, const QString& v);
    void loadDateAt(int slot, const QDate& v);

private:
    struct Entry {
        Num n;
        QString s;
        QDate d;
        bool null = true;
        bool present = false;   // set, even to null
        bool changed = false;
    };
    const Entry* entry(const QString& name, bool strictRead = true) const;
    Entry& slot(const QString& name);
    Entry& loaded(int slot)
    {
        Entry& e = m_slots[size_t(slot)];
        e.present = true;
        e.null = false;
        return e;
    }

    std::shared_ptr<const ValueLayout> m_layout;
    std::vector<Entry> m_slots;   // by the layout's slot
    QHash<NameKey, Entry> m_values;   // names outside the layout
    QStringList m_changed;
    std::vector<int> m_changedSlots;
    QSet<NameKey> m_changedKeys;   // changed names outside the layout
    bool m_strict = false;
    bool m_loading = false;
};

} // namespace payroll

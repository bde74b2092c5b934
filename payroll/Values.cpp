/*
 * Stores the values of one record by name: names known to the layout sit in a vector by position,
 * others in a hash, and both look-ups ignore the case of ASCII letters. Reads go through entry()
 * and fall back to an empty value for a null or unset name; setters go through slot(), which also
 * records what changed. Between setLoading(true) and setLoading(false) setters record nothing, and
 * clearChanged() starts a new record of changes.
 */
#include "payroll/Values.h"

namespace payroll {

size_t qHash(const NameKey& k, size_t seed) noexcept
{
    size_t h = seed ^ 0x9e3779b97f4a7c15ULL;
    for (const QChar c : k.name) {
        char16_t u = c.unicode();
        // Folding A-Z lets "Opis" and "OPIS" hash alike: 'O' is 79 and becomes 111, the code of
        // 'o'.
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        h = (h ^ u) * 0x100000001b3ULL;
    }
    return h;
}

ValueLayout::ValueLayout(const QStringList& names) : m_names(names)
{
    m_slots.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        m_slots.insert(NameKey{names.at(i)}, i);   // a name twice keeps its last slot
}

Values::Values(std::shared_ptr<const ValueLayout> layout) : m_layout(std::move(layout))
{
    if (m_layout)
        m_slots.resize(size_t(m_layout->size()));
}

const Values::Entry* Values::entry(const QString& name, bool strictRead) const
{
    if (m_layout) {
        if (const int i = m_layout->slotOf(name); i >= 0) {
            const Entry& e = m_slots[size_t(i)];
            // A layout name that was not set ends here without a look in m_values, because slot()
            // writes such names to their slot only.
            if (e.present)
                return &e;
            if (m_strict && strictRead)
                throw ArithmeticError(QStringLiteral("Nepoznat podatak obracuna: %1").arg(name));
            return nullptr;
        }
    }
    auto it = m_values.constFind(NameKey{name});
    if (it == m_values.constEnd()) {
        if (m_strict && strictRead)
            throw ArithmeticError(QStringLiteral("Nepoznat podatak obracuna: %1").arg(name));
        return nullptr;
    }
    return &it.value();
}

Values::Entry& Values::slot(const QString& name)
{
    if (m_layout) {
        if (const int i = m_layout->slotOf(name); i >= 0) {
            Entry& e = m_slots[size_t(i)];
            e.present = true;
            // The flag keeps a name in m_changed once, however often it is set, in the spelling of
            // its first change.
            if (!m_loading && !e.changed) {
                e.changed = true;
                m_changed.append(name);
                m_changedSlots.push_back(i);
            }
            return e;
        }
    }
    const NameKey key{name};
    auto it = m_values.find(key);
    if (it == m_values.end())
        it = m_values.insert(key, Entry{});
    it->present = true;
    if (!m_loading && !m_changedKeys.contains(key)) {
        m_changedKeys.insert(key);
        m_changed.append(name);
        // The -1 keeps m_changedSlots in step with m_changed, index for index.
        m_changedSlots.push_back(-1);
    }
    return it.value();
}

void Values::clearChanged()
{
    // Has to run before m_changedSlots is cleared; a flag left on would keep later changes of that
    // name out of the list.
    for (const int i : m_changedSlots)
        if (i >= 0)
            m_slots[size_t(i)].changed = false;
    m_changed.clear();
    m_changedSlots.clear();
    m_changedKeys.clear();
}

void Values::loadTextAt(int slot, const QString& v)
{
    Entry& e = loaded(slot);
    e.s = v;
    // loaded() has just cleared the null flag, so empty text is turned back into null here, as
    // setText does.
    e.null = v.isEmpty();
}

void Values::loadDateAt(int slot, const QDate& v)
{
    Entry& e = loaded(slot);
    e.d = v;
    e.null = !v.isValid();
}

bool Values::isNull(const QString& name) const
{
    const Entry* e = entry(name);
    return !e || e->null;
}

Num Values::num(const QString& name) const
{
    const Entry* e = entry(name);
    return e && !e->null ? e->n : Num();
}

int Values::integer(const QString& name) const
{
    // After rounding the numerator alone is the value; unrounded, 15/2 would read as 15.
    const Num v = num(name).roundWhole();
    return static_cast<int>(v.numerator());
}

QString Values::text(const QString& name) const
{
    const Entry* e = entry(name);
    return e && !e->null ? e->s : QString();
}

QDate Values::date(const QString& name) const
{
    const Entry* e = entry(name);
    return e && !e->null ? e->d : QDate();
}

void Values::set(const QString& name, const Num& v)
{
    Entry& e = slot(name);
    e.n = v;
    e.null = false;
}

void Values::setText(const QString& name, const QString& v)
{
    Entry& e = slot(name);
    e.s = v;
    e.null = v.isEmpty();
}

void Values::setDate(const QString& name, const QDate& v)
{
    Entry& e = slot(name);
    e.d = v;
    e.null = !v.isValid();
}

void Values::setNull(const QString& name)
{
    Entry& e = slot(name);
    e.n = Num();
    e.s.clear();
    e.d = QDate();
    e.null = true;
}

} // namespace payroll

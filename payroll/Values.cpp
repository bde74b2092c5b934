#include "payroll/Values.h"

namespace payroll {

size_t qHash(const NameKey& k, size_t seed) noexcept
{
    size_t h = seed ^ 0x9e3779b97f4a7c15ULL;
    for (const QChar c : k.name) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        h = (h ^ u) * 0x100000001b3ULL;
    }
    return h;
}

const Values::Entry* Values::entry(const QString& name) const
{
    auto it = m_values.constFind(NameKey{name});
    if (it == m_values.constEnd()) {
        if (m_strict)
            throw ArithmeticError(QStringLiteral("Nepoznat podatak obracuna: %1").arg(name));
        return nullptr;
    }
    return &it.value();
}

Values::Entry& Values::slot(const QString& name)
{
    const NameKey key{name};
    auto it = m_values.find(key);
    if (it == m_values.end())
        it = m_values.insert(key, Entry{});
    if (!m_loading && !m_changedKeys.contains(key)) {
        m_changedKeys.insert(key);
        m_changed.append(name);
    }
    return it.value();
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
    e = Entry{};
}

} // namespace payroll

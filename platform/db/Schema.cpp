#include "platform/db/Schema.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>
#include <QDebug>
#include <QHash>
#include <QMutex>

namespace db {

const FieldDef* TableDef::field(const QString& n) const
{
    for (const FieldDef& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TableDef& TableDef::collate(Collation c, const QStringList& only)
{
    if (indexes.isEmpty())
        return *this;
    IndexDef& ix = indexes.last();
    for (int i = 0; i < ix.fields.size(); ++i) {
        bool chosen = only.isEmpty();
        for (const QString& f : only)
            if (f.compare(ix.fields.at(i), Qt::CaseInsensitive) == 0) chosen = true;
        if (!chosen)
            continue;
        while (ix.collations.size() <= i)
            ix.collations.append(ix.collation(int(ix.collations.size())));
        ix.collations[i] = c;
    }
    return *this;
}

QString collateClause(Collation c)
{
    switch (c) {
    case Collation::NoCase: return QStringLiteral(" COLLATE NOCASE");
    case Collation::Serbian: return QStringLiteral(" COLLATE serbian");
    case Collation::Binary: break;
    }
    return {};
}

struct Schema::Data {
    mutable QMutex mutex;
    // each declaration kept in its own allocation: pointers survive the list growing
    std::map<int, std::vector<std::unique_ptr<const TableDef>>> tables;
    std::map<const TableDef*, QString> owners;
    QStringList conflicts;
};

namespace {
thread_local QString t_owner;
std::atomic<Schema*> g_current{nullptr};

QString kindName(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Root: return QStringLiteral("Root");
    case DatabaseKind::Stalni: return QStringLiteral("Stalni");
    case DatabaseKind::Firma: return QStringLiteral("Firma");
    case DatabaseKind::Godina: return QStringLiteral("Godina");
    }
    return {};
}
} // namespace

Schema::Schema() : d(std::make_unique<Data>()) {}

Schema::~Schema()
{
    Schema* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Schema& Schema::processDefault()
{
    static Schema* s = new Schema;   // never destroyed: databases of static lifetime may still ask
    return *s;
}

Schema& Schema::current()
{
    Schema* s = g_current.load();
    return s ? *s : processDefault();
}

void Schema::setCurrent(Schema* schema) { g_current.store(schema); }

void Schema::registerTable(DatabaseKind kind, const TableDef& def)
{
    QMutexLocker lock(&d->mutex);
    auto& list = d->tables[int(kind)];
    for (const auto& t : list) {
        if (t->name.compare(def.name, Qt::CaseInsensitive) != 0)
            continue;
        const QString& owner = d->owners[t.get()];
        if (owner.isEmpty())
            d->owners[t.get()] = t_owner;
        else if (!t_owner.isEmpty() && owner != t_owner) {
            // another owner's table: it is declared by its owner alone
            const QString conflict = QStringLiteral("%1: table %2 of %3 declared again by %4; the first declaration stays")
                                         .arg(kindName(kind), def.name, owner, t_owner);
            d->conflicts << conflict;
            qWarning().noquote() << conflict;
            return;
        }
        if (*t == def)   // the same declaration again (registration run twice)
            return;
        const QString conflict =
            QStringLiteral("%1: table %2 declared twice with different layouts; the first declaration stays")
                .arg(kindName(kind), def.name);
        d->conflicts << conflict;
        qWarning().noquote() << conflict;
        return;
    }
    list.push_back(std::make_unique<const TableDef>(def));
    d->owners[list.back().get()] = t_owner;
}

QString Schema::tableOwner(DatabaseKind kind, const QString& name) const
{
    QMutexLocker lock(&d->mutex);
    auto it = d->tables.find(int(kind));
    if (it != d->tables.end())
        for (const auto& t : it->second)
            if (t->name.compare(name, Qt::CaseInsensitive) == 0) {
                auto o = d->owners.find(t.get());
                return o == d->owners.end() ? QString() : o->second;
            }
    return {};
}

QList<TableDef> Schema::declaredTables(DatabaseKind kind) const
{
    QMutexLocker lock(&d->mutex);
    QList<TableDef> out;
    auto it = d->tables.find(int(kind));
    if (it != d->tables.end())
        for (const auto& t : it->second)
            out << *t;
    return out;
}

const TableDef* Schema::declaredTable(DatabaseKind kind, const QString& name) const
{
    QMutexLocker lock(&d->mutex);
    auto it = d->tables.find(int(kind));
    if (it == d->tables.end())
        return nullptr;
    for (const auto& t : it->second)
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

QStringList Schema::declarationConflicts() const
{
    QMutexLocker lock(&d->mutex);
    return d->conflicts;
}

void registerTable(DatabaseKind kind, const TableDef& def) { Schema::current().registerTable(kind, def); }
QList<TableDef> declaredTables(DatabaseKind kind) { return Schema::current().declaredTables(kind); }
const TableDef* declaredTable(DatabaseKind kind, const QString& name)
{
    return Schema::current().declaredTable(kind, name);
}
QStringList declarationConflicts() { return Schema::current().declarationConflicts(); }
QString tableOwner(DatabaseKind kind, const QString& name) { return Schema::current().tableOwner(kind, name); }

DeclaringOwner::DeclaringOwner(const QString& owner) : m_previous(t_owner) { t_owner = owner; }
DeclaringOwner::~DeclaringOwner() { t_owner = m_previous; }

} // namespace db

#include "platform/db/Schema.h"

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

namespace {
struct Registry {
    QMutex mutex;
    QHash<int, QList<TableDef>> tables;
};
Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

void registerTable(DatabaseKind kind, const TableDef& def)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QList<TableDef>& list = r.tables[int(kind)];
    for (TableDef& t : list) {
        if (t.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            t = def;   // a later declaration replaces the earlier one
            return;
        }
    }
    list.append(def);
}

QList<TableDef> declaredTables(DatabaseKind kind)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.tables.value(int(kind));
}

const TableDef* declaredTable(DatabaseKind kind, const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.tables.find(int(kind));
    if (it == r.tables.end())
        return nullptr;
    for (const TableDef& t : *it)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace db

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

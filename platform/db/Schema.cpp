/*
 * Keeps the declared tables of each database kind and merges into them the columns added by
 * others. registerTable keeps the first declaration of a name, addColumns records columns even for
 * a table not declared yet, and merge() rebuilds the table from its owner's layout plus those
 * additions, so either call may come first. Disagreements are recorded and logged, not thrown, and
 * one mutex guards the data of a Schema. The free functions work on the current Schema, while
 * DeclaringOwner sets, for its own thread, the owner that registerTable records.
 */
#include "platform/db/Schema.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <vector>
#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QSet>

namespace db {

const FieldDef* TableDef::field(const QString& n) const
{
    for (const FieldDef& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Acts on the index added last, so it has to follow the declaration of that index; with no index
// yet it changes nothing. An empty `only` chooses all the index's fields.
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
        // The collations may be fewer than the fields, so the gap is filled before position i is
        // set. With three fields, no collations and only the third chosen, places 0, 1 and 2 are
        // filled from collation(), then place 2 gets c.
        while (ix.collations.size() <= i)
            ix.collations.append(ix.collation(int(ix.collations.size())));
        ix.collations[i] = c;
    }
    return *this;
}

QString collateClause(Collation c)
{
    // The leading space lets the clause be put directly after a column name. NOCASE is built into
    // SQLite; serbian has to be registered on a connection before a statement naming it can be
    // prepared there.
    switch (c) {
    case Collation::NoCase: return QStringLiteral(" COLLATE NOCASE");
    case Collation::Serbian: return QStringLiteral(" COLLATE serbian");
    case Collation::Binary: break;
    }
    return {};
}

struct Schema::Data {
    mutable QMutex mutex;
    // each declaration kept in its own allocation: pointers survive the list
    // growing; it holds the owner's declaration with the added columns merged in
    std::map<int, std::vector<std::unique_ptr<TableDef>>> tables;
    std::map<const TableDef*, QString> owners;
    // Kept apart from the merged table so that each merge starts afresh and a repeated one adds
    // nothing twice.
    std::map<const TableDef*, TableDef> own;   // the owner's declaration alone
    // added columns by kind and lower-case table name, each call's together
    // with its place, in the order added
    struct Added {
        ColumnPlace place;
        QList<FieldDef> fields;
    };
    std::map<std::pair<int, QString>, std::vector<Added>> added;
    QStringList conflicts;

    // Takes no lock itself: it is called with the mutex already held, which is not recursive.
    void conflict(const QString& text)
    {
        conflicts << text;
        qWarning().noquote() << text;
    }
    // The declaration: the owner's columns, then the added ones it lacks;
    // report: an added column the owner declares otherwise is a conflict.
    void merge(DatabaseKind kind, TableDef& t, bool report);
};

namespace {
// Per thread, so declarations running on two threads do not take each other's owner.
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

void Schema::Data::merge(DatabaseKind kind, TableDef& t, bool report)
{
    TableDef merged = own.at(&t);
    // addColumns stores under the lower-case name too; both keys must be made alike or the
    // additions would not be found.
    const auto it = added.find({int(kind), t.name.toLower()});
    if (it == added.end()) {
        t = merged;
        return;
    }
    const auto indexOf = [&merged](const QString& name) {
        for (int i = 0; i < merged.fields.size(); ++i)
            if (merged.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // the column each added column was placed after, lower case
    QHash<QString, QString> placedAfter;
    // Advancing `at` only for a column really inserted keeps the columns of one call side by side
    // and in their order, with no gap for those the table already has.
    const auto insert = [&](const Added& a, int at) {
        for (const FieldDef& f : a.fields) {
            if (const FieldDef* have = merged.field(f.name)) {
                if (report && !(*have == f))
                    conflict(QStringLiteral("%1: column %2 added to table %3 differs from its own; the table's stays")
                                 .arg(kindName(kind), f.name, t.name));
                continue;
            }
            merged.fields.insert(at++, f);
            if (!a.place.after.isEmpty())
                placedAfter.insert(f.name.toLower(), a.place.after.toLower());
        }
    };
    // Placed ones as their places appear (a place may be a column added by
    // another call), the rest at the end in the order added.
    std::vector<const Added*> pending;
    for (const Added& a : it->second)
        pending.push_back(&a);
    // Passes repeat until one places nothing, because a column placed in this pass may be the
    // place another waits for. Each further pass needs at least one entry removed from pending, so
    // places that name each other or an unknown column cannot keep it running.
    for (bool placed = true; placed;) {
        placed = false;
        for (auto p = pending.begin(); p != pending.end();) {
            const Added& a = **p;
            int at = -1;
            if (!a.place.after.isEmpty()) {
                if (const int i = indexOf(a.place.after); i >= 0) {
                    // past the columns placed after it (or after one of those) before
                    QSet<QString> run{a.place.after.toLower()};
                    // Keeps later additions behind earlier ones. With columns A, B and X already
                    // placed after A, the order is A, X, B; for Y after A the walk starts at X,
                    // takes it into the run, stops at B, and Y goes in at 2: A, X, Y, B.
                    for (at = i + 1; at < merged.fields.size(); ++at) {
                        const QString name = merged.fields.at(at).name.toLower();
                        const auto by = placedAfter.constFind(name);
                        if (by == placedAfter.constEnd() || !run.contains(*by))
                            break;
                        run.insert(name);
                    }
                }
            } else if (!a.place.before.isEmpty()) {
                // The position is looked up again for each call, so X and then Y, both placed
                // before B, end up as X, Y, B.
                at = indexOf(a.place.before);
            }
            // Still -1 when no place was given or the named column is not there yet; such an entry
            // waits for the next pass, and in the end goes last.
            if (at < 0) {
                ++p;
                continue;
            }
            insert(a, at);
            p = pending.erase(p);
            placed = true;
        }
    }
    for (const Added* a : pending)
        insert(*a, int(merged.fields.size()));
    // Assigned into the existing object, so pointers from declaredTable stay valid and show the
    // new columns. Pointers from field() point into the replaced list and must not be kept across
    // a merge.
    t = merged;
}

Schema::Schema() : d(std::make_unique<Data>()) {}

Schema::~Schema()
{
    // Clears the current pointer only if it is this schema, so ending an older one does not unset
    // its successor. The local copy is needed because the exchange writes to its first argument
    // when it fails.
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

// Takes no ownership: the schema has to live for as long as it is current. A null pointer brings
// back the process default.
void Schema::setCurrent(Schema* schema) { g_current.store(schema); }

void Schema::registerTable(DatabaseKind kind, const TableDef& def)
{
    QMutexLocker lock(&d->mutex);
    auto& list = d->tables[int(kind)];
    for (const auto& t : list) {
        if (t->name.compare(def.name, Qt::CaseInsensitive) != 0)
            continue;
        const QString& owner = d->owners[t.get()];
        // A table first declared without an owner goes to the next one who declares it again, even
        // if the layouts then turn out to differ.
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
        // Compared with the owner's own layout, not the merged one: columns added meanwhile would
        // make an identical declaration look different.
        if (d->own.at(t.get()) == def)   // the same declaration again (registration run twice)
            return;
        const QString conflict =
            QStringLiteral("%1: table %2 declared twice with different layouts; the first declaration stays")
                .arg(kindName(kind), def.name);
        d->conflicts << conflict;
        qWarning().noquote() << conflict;
        return;
    }
    list.push_back(std::make_unique<TableDef>(def));
    d->owners[list.back().get()] = t_owner;
    // Has to be set before merge(), which reads it with at() and would throw if it were absent.
    d->own.emplace(list.back().get(), def);
    // Brings in columns added before the table was declared. They could not be checked against it
    // then, so conflicts are reported here.
    d->merge(kind, *list.back(), true);
}

void Schema::addColumns(DatabaseKind kind, const QString& table, const QList<FieldDef>& fields,
                        const ColumnPlace& place)
{
    QMutexLocker lock(&d->mutex);
    // Stays null when the table is not declared yet; the columns are then only recorded and wait
    // for registerTable.
    TableDef* declared = nullptr;
    for (const auto& t : d->tables[int(kind)])
        if (t->name.compare(table, Qt::CaseInsensitive) == 0)
            declared = t.get();
    std::vector<Data::Added>& list = d->added[{int(kind), table.toLower()}];
    Data::Added now{place, {}};
    for (const FieldDef& f : fields) {
        const FieldDef* same = nullptr;
        for (const Data::Added& a : list)
            for (const FieldDef& g : a.fields)
                if (g.name.compare(f.name, Qt::CaseInsensitive) == 0)
                    same = &g;
        // The first addition wins as a whole: a column added again keeps its first place too, and
        // a different place alone is not reported.
        if (same) {
            if (!(*same == f))
                d->conflict(QStringLiteral("%1: column %2 of table %3 added twice with different layouts; the first stays")
                                .arg(kindName(kind), f.name, table));
            continue;
        }
        now.fields.append(f);
        // A column the owner already has is still recorded, but merge() leaves it out. The
        // difference is reported here, which is why the merge below is told not to report: it goes
        // through all earlier additions again and would repeat their conflicts.
        if (declared) {
            const FieldDef* have = d->own.at(declared).field(f.name);
            if (have && !(*have == f))
                d->conflict(QStringLiteral("%1: column %2 added to table %3 differs from its own; the table's stays")
                                .arg(kindName(kind), f.name, table));
        }
    }
    if (!now.fields.isEmpty())
        list.push_back(std::move(now));
    if (declared)
        d->merge(kind, *declared, false);
}

QString Schema::tableOwner(DatabaseKind kind, const QString& name) const
{
    QMutexLocker lock(&d->mutex);
    auto it = d->tables.find(int(kind));
    if (it != d->tables.end())
        for (const auto& t : it->second)
            if (t->name.compare(name, Qt::CaseInsensitive) == 0) {
                auto o = d->owners.find(t.get());
                // An empty result means either a table declared without an owner or, as below, no
                // such table.
                return o == d->owners.end() ? QString() : o->second;
            }
    return {};
}

QList<TableDef> Schema::declaredTables(DatabaseKind kind) const
{
    // The copies are made under the lock, so the caller's list is not changed by later additions.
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
// Only the name and the fields of def are used; whatever else it declares, such as indexes, is not
// added to the table.
void addColumns(DatabaseKind kind, const TableDef& def, const ColumnPlace& place)
{
    Schema::current().addColumns(kind, def.name, def.fields, place);
}
QList<TableDef> declaredTables(DatabaseKind kind) { return Schema::current().declaredTables(kind); }
const TableDef* declaredTable(DatabaseKind kind, const QString& name)
{
    return Schema::current().declaredTable(kind, name);
}
QStringList declarationConflicts() { return Schema::current().declarationConflicts(); }
QString tableOwner(DatabaseKind kind, const QString& name) { return Schema::current().tableOwner(kind, name); }

// The previous owner is put back at the end, so scopes can be nested; they must end on the thread
// that began them, in reverse order.
DeclaringOwner::DeclaringOwner(const QString& owner) : m_previous(t_owner) { t_owner = owner; }
DeclaringOwner::~DeclaringOwner() { t_owner = m_previous; }

} // namespace db

#pragma once
// Schema declarations in code: each subsystem declares its tables once; databases
// and the data-root templates are created from these declarations, and opening a
// database adds declared tables and columns that are missing.
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

enum class FieldType {
    Alpha,     // text of at most `size` characters; longer text is cut on store
    Long,      // 32-bit integer
    Short,     // 16-bit integer
    Number,    // double
    Money,     // core::Currency, four decimals
    Date,
    Time,
    DateTime,
    Logical,   // three-state: true, false, NULL
    Memo,      // unbounded text
    Blob,      // binary (graphic)
    AutoInc,   // auto-increment `Record`, readable right after post
};

struct FieldDef {
    QString name;          // as the rules name it, blanks and dots included ("Sif zapos.")
    FieldType type = FieldType::Alpha;
    int size = 0;          // Alpha only
    bool required = false;
    // The value the first row of a one-row table (the options record) starts
    // with where its maker writes one; none: NULL. Not part of the file.
    QVariant initial = {};
    bool operator==(const FieldDef&) const = default;
};

// How an index column orders its text. Codes compare by character codes
// (Binary); texts a user reads (names of people, firms, articles) by the
// Serbian alphabet (c č ć d dž đ ... s š ... z ž), letter case only deciding
// ties. In SQL: `ORDER BY Naziv COLLATE serbian`.
enum class Collation { Binary, NoCase, Serbian };

struct IndexDef {
    QString name;          // "RG", "RF", "SifZap"; empty for the primary key
    QStringList fields;
    bool unique = false;
    bool primary = false;  // the table's key (unique)
    bool caseInsensitive = false;   // every column NOCASE
    QList<Collation> collations;    // per field; missing: Binary (NoCase when caseInsensitive)
    // A partial index: only the rows meeting this SQL condition. The planner
    // uses it only for a statement that states the same condition.
    QString where;

    bool operator==(const IndexDef&) const = default;

    Collation collation(int i) const
    {
        if (i >= 0 && i < collations.size()) return collations.at(i);
        return caseInsensitive ? Collation::NoCase : Collation::Binary;
    }
};

// A trigger the database file keeps for its table, so that every writer -
// another workstation, a statement, a dataset - keeps a derived value in step
// inside its own transaction. `sql` is the whole CREATE TRIGGER statement;
// `fill` brings the derived values up to the rows once, when the trigger is
// made in a file that lacks it.
struct TriggerDef {
    QString name;
    QString sql;
    QString fill;
    bool operator==(const TriggerDef&) const = default;
};

// The SQL collation clause of c (" COLLATE serbian"; empty for Binary).
QString collateClause(Collation c);

struct TableDef {
    QString name;          // without extension ("Firme", "temglava"); matched without regard to case
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    QList<TriggerDef> triggers;   // made after every table of the database exists

    // Starts a declaration: TableDef::named("Firme").integer("Broj")...
    static TableDef named(const QString& n) { TableDef t; t.name = n; return t; }

    // Builder helpers so declarations read like the table layouts.
    TableDef& alpha(const QString& n, int size, bool req = false) { fields.append({n, FieldType::Alpha, size, req}); return *this; }
    TableDef& integer(const QString& n, bool req = false) { fields.append({n, FieldType::Long, 0, req}); return *this; }
    TableDef& shortInt(const QString& n, bool req = false) { fields.append({n, FieldType::Short, 0, req}); return *this; }
    TableDef& number(const QString& n, bool req = false) { fields.append({n, FieldType::Number, 0, req}); return *this; }
    TableDef& money(const QString& n, bool req = false) { fields.append({n, FieldType::Money, 0, req}); return *this; }
    TableDef& date(const QString& n, bool req = false) { fields.append({n, FieldType::Date, 0, req}); return *this; }
    TableDef& time(const QString& n, bool req = false) { fields.append({n, FieldType::Time, 0, req}); return *this; }
    TableDef& dateTime(const QString& n, bool req = false) { fields.append({n, FieldType::DateTime, 0, req}); return *this; }
    TableDef& logical(const QString& n, bool req = false) { fields.append({n, FieldType::Logical, 0, req}); return *this; }
    TableDef& memo(const QString& n) { fields.append({n, FieldType::Memo, 0, false}); return *this; }
    TableDef& blob(const QString& n) { fields.append({n, FieldType::Blob, 0, false}); return *this; }
    TableDef& autoInc(const QString& n = QStringLiteral("Record")) { fields.append({n, FieldType::AutoInc, 0, false}); return *this; }
    // The column declared last starts the first row with v (FieldDef::initial).
    TableDef& initially(const QVariant& v)
    {
        if (!fields.isEmpty())
            fields.last().initial = v;
        return *this;
    }
    TableDef& primaryKey(const QStringList& f) { indexes.append({QString(), f, true, true, false, {}, {}}); return *this; }
    TableDef& index(const QString& n, const QStringList& f, bool unique = false) { indexes.append({n, f, unique, false, false, {}, {}}); return *this; }
    // The index declared last orders these of its fields (all when empty) by c:
    // .index("Naziv", {"Sifrarnik", "Naziv"}).collate(Collation::Serbian, {"Naziv"})
    TableDef& collate(Collation c, const QStringList& fields = {});
    // The index declared last holds only the rows meeting `condition` (SQL).
    TableDef& partial(const QString& condition)
    {
        if (!indexes.isEmpty())
            indexes.last().where = condition;
        return *this;
    }
    TableDef& trigger(const QString& n, const QString& sql, const QString& fill = {})
    {
        triggers.append({n, sql, fill});
        return *this;
    }

    const FieldDef* field(const QString& n) const;   // case-insensitive; nullptr when absent
    bool operator==(const TableDef&) const = default;
};

// The four databases of a data root; each subsystem registers its tables under one.
enum class DatabaseKind { Root, Stalni, Firma, Godina };

// Where added columns go among a table's others (Schema::addColumns).
struct ColumnPlace {
    QString after = {};
    QString before = {};
};

// A registry of declarations: the tables of the four kinds a program's
// subsystems declare at start (before any database is opened); the data-root
// templates are built from it. A table is declared once per kind: the same
// declaration again is ignored, a different one is refused with a warning (the
// first stays) and listed by declarationConflicts(). The pointer declaredTable
// returns stays valid for the life of the schema.
//
// Each running program keeps a schema of its own (the shell's program state
// makes it current); the free functions below and every database made work on
// the current one, which is the process's own default when none was made
// current. A database keeps the schema current when it was made.
class Schema {
public:
    Schema();
    ~Schema();
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    void registerTable(DatabaseKind kind, const TableDef& def);
    // Columns of a table another owner declares (the shared code-list and
    // options tables), kept together as added, also when the table is
    // declared later. Where they go: after `place.after` (past the columns
    // added after it before them), else before `place.before`, else, and when
    // the table lacks that column (a program without the subsystem that adds
    // it), after all the others in the order added. A place names a column of
    // the table's owner or of a subsystem listed above the one adding. The same
    // column again is passed over; one of another layout, or of a column the
    // table has already, is refused as a conflict (the first stays).
    void addColumns(DatabaseKind kind, const QString& table, const QList<FieldDef>& fields,
                    const ColumnPlace& place = {});
    QList<TableDef> declaredTables(DatabaseKind kind) const;
    const TableDef* declaredTable(DatabaseKind kind, const QString& name) const;
    QStringList declarationConflicts() const;
    QString tableOwner(DatabaseKind kind, const QString& name) const;

    // The current schema: the one last made current, else the process default.
    static Schema& current();
    // Makes a schema current (nullptr: the process default again).
    static void setCurrent(Schema* schema);
    // The schema used while none is made current.
    static Schema& processDefault();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The current schema's declarations (Schema::current()).
void registerTable(DatabaseKind kind, const TableDef& def);
// The columns of def (its name the shared table's) added to that table, at
// their place (Schema::addColumns).
void addColumns(DatabaseKind kind, const TableDef& def, const ColumnPlace& place = {});
QList<TableDef> declaredTables(DatabaseKind kind);
const TableDef* declaredTable(DatabaseKind kind, const QString& name);
// One line per refused second declaration ("Stalni: table Firme declared twice ...",
// or "... of Finansijsko declared again by Robno").
QStringList declarationConflicts();

// The owner of the declarations made while it lives (on this thread): a table
// is declared by its owner alone; the same table declared by another owner is
// refused as a conflict. Declarations made outside any owner have none.
class DeclaringOwner {
public:
    explicit DeclaringOwner(const QString& owner);
    ~DeclaringOwner();
    DeclaringOwner(const DeclaringOwner&) = delete;
    DeclaringOwner& operator=(const DeclaringOwner&) = delete;
private:
    QString m_previous;
};
// The owner that declared the table ("" when none or not declared).
QString tableOwner(DatabaseKind kind, const QString& name);

} // namespace db

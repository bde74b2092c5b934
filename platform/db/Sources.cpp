#include "platform/db/Sources.h"

#include <algorithm>
#include <QSet>

#include <algorithm>

#include <optional>
#include <QMap>
#include <QRegularExpression>
#include <sqlite3.h>
#include "platform/core/Encoding.h"
#include "platform/core/Invariant.h"
#include "platform/db/DatabasePrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Filter.h"
#include "platform/db/SqlUtil.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {
constexpr int Block = 64;
constexpr int BlockMax = 256;   // a walk that goes on reads blocks up to this size

bool textType(FieldType t) { return t == FieldType::Alpha || t == FieldType::Memo; }

// The value a field of each type stores (Field::coerce), whose cell a written
// row makes at once; any other value takes the general way (cellOfValue).
enum WriteAs : quint8 { WriteOther, WriteText, WriteInteger, WriteReal };

quint8 writeAsOf(FieldType t)
{
    switch (t) {
    case FieldType::Alpha: case FieldType::Memo: return WriteText;
    case FieldType::Long: case FieldType::Short: case FieldType::AutoInc: return WriteInteger;
    case FieldType::Number: case FieldType::Money: return WriteReal;
    default: return WriteOther;
    }
}

bool valueMatches(const QVariant& have, const QVariant& want, FieldType type, bool ci, bool partial)
{
    if (want.isNull() || !want.isValid())
        return have.isNull() || !have.isValid();
    if (have.isNull() || !have.isValid())
        return false;
    if (textType(type)) {
        const QString h = have.toString(), w = want.toString();
        const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partial ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    switch (type) {
    case FieldType::Long: case FieldType::Short: case FieldType::AutoInc:
        return have.toLongLong() == want.toLongLong();
    case FieldType::Number: case FieldType::Money:
        return have.toDouble() == want.toDouble();
    case FieldType::Logical:
        return have.toBool() == want.toBool();
    default:
        return have == want || have.toString() == want.toString();
    }
}
} // namespace

int RowSource::columnIndex(const QString& name) const
{
    const QList<ColumnInfo>& cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RowSource::findFirst(const QList<int>& cols, const QVariantList& vals, bool ci, bool partial)
{
    const int n = count();
    for (int r = 0; r < n; ++r) {
        const QVariantList row = values(r);
        bool ok = true;
        for (int k = 0; k < cols.size() && ok; ++k)
            ok = valueMatches(row.value(cols.at(k)), vals.value(k), columns().at(cols.at(k)).type, ci, partial);
        if (ok)
            return r;
    }
    return -1;
}

// ---------------- TableSource ----------------

namespace {
// Gives back the room of a vector (or string) filled to less than a quarter of
// it, when that room is over a megabyte.
template <class V>
void giveBackRoom(V& v)
{
    if (v.capacity() * sizeof(*v.data()) > (size_t(1) << 20) && v.size() < v.capacity() / 4)
        v.shrink_to_fit();
}
} // namespace

namespace {
// The schema version of a database of the connection: a change of any table
// or view of it (another workstation's too) changes the number.
qint64 schemaVersion(Database& db, const QString& schema)
{
    Stmt st(db, QStringLiteral("PRAGMA %1.schema_version").arg(quoteIdent(schema)));
    return st.step() ? st.int64(0) : -1;
}

TableShape readShape(Database* db, const QString& name)
{
    TableShape shape;
    shape.view = db->scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = :n COLLATE NOCASE"),
                            {{QStringLiteral("n"), name}}).isValid();
    if (shape.view)
        return shape;
    // "Firme.DB" names the table Firme; "alias.Table" a table of an attached folder
    QString table = name;
    if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        table.chop(3);
    QString schema = QStringLiteral("main");
    const int dot = table.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        for (const QString& a : db->attachedAliases())
            if (a.compare(table.left(dot), Qt::CaseInsensitive) == 0) {
                schema = a;
                table = table.mid(dot + 1);
                break;
            }
    }
    shape.table = table;
    shape.schema = schema;
    shape.sqlName = schema == QLatin1String("main") ? quoteIdent(table) : quoteIdent(schema) + QLatin1Char('.') + quoteIdent(table);
    const std::optional<TableDef> def = db->tableDef(table);
    Stmt st(*db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?)"));
    st.bind({}, {table, schema});
    int keyColumns = 0, integerKey = -1, integerKeyDecl = -1;
    bool autoInteger = false;   // the auto-increment column is a key declared INTEGER
    QList<ColumnInfo>& cols = shape.cols;
    while (st.step()) {
        ColumnInfo c;
        c.name = st.value(0).toString();
        const QString decl = st.value(1).toString();
        c.type = typeOfDecl(decl, c.size);
        if (st.int64(2) > 0) {
            ++keyColumns;
            shape.keyCols << int(cols.size());
            if (decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKeyDecl = int(cols.size());
            // declared auto-increment: made INTEGER PRIMARY KEY AUTOINCREMENT
            const FieldDef* f = def ? def->field(c.name) : nullptr;
            if (f && f->type == FieldType::AutoInc && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKey = int(cols.size());
        }
        if (st.int64(2) == 1 && c.type == FieldType::Long)
            c.autoInc = true;
        if (def) {
            if (const FieldDef* f = def->field(c.name)) {
                c.required = f->required;
                if (f->type == FieldType::AutoInc)
                    c.autoInc = true;
            }
        }
        if (c.autoInc) {
            c.type = FieldType::AutoInc;
            if (shape.autoCol < 0) {
                shape.autoCol = int(cols.size());
                autoInteger = st.int64(2) > 0 && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        cols << c;
    }
    if (cols.isEmpty())
        throw EngineError(QStringLiteral("Table does not exist: %1").arg(name));
    // Only a lone key declared INTEGER is the row id; another (INT, one of
    // several key columns) holds what the file makes of a row without it.
    shape.autoIsRowid = autoInteger && keyColumns == 1;
    if (keyColumns == 1 && integerKeyDecl >= 0)   // a lone INTEGER key is the row id
        shape.keyCols.clear();
    // the key a table declares is kept by a unique index of its own
    if (keyColumns == 0 && def) {
        for (const IndexDef& ix : def->indexes) {
            if (!ix.primary)
                continue;
            for (const QString& f : ix.fields) {
                const FieldDef* fd = def->field(f);
                int at = -1;
                for (int i = 0; i < cols.size() && at < 0; ++i)
                    if (cols.at(i).name.compare(f, Qt::CaseInsensitive) == 0)
                        at = i;
                if (!fd || fd->type == FieldType::AutoInc || at < 0) {   // the row id itself (or not in the file)
                    shape.keyCols.clear();
                    break;
                }
                shape.keyCols << at;
            }
            break;
        }
    }
    QStringList sel;
    for (int i = 0; i < cols.size(); ++i)
        sel << quoteIdent(cols.at(i).name);
    shape.selectList = sel.join(QStringLiteral(", "));
    // A lone INTEGER PRIMARY KEY AUTOINCREMENT is the row id itself: rows are
    // read without asking for the row id again, which costs a column per row.
    if (keyColumns == 1 && integerKey >= 0) {
        shape.rowList = shape.selectList;
        shape.idCell = integerKey;
        shape.firstCell = 0;
    } else {
        shape.rowList = QStringLiteral("rowid, ") + shape.selectList;
    }
    return shape;
}
} // namespace

// What a table is read with is taken from the file once and kept by the
// connection while the schema versions of the databases it depends on stay
// (opening a table again then reads only those versions, not the columns).
std::shared_ptr<const TableShape> tableShape(Database* db, const QString& name)
{
    if (!db || !db->isConnected())
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(db ? db->name() : QString()));
    DatabasePrivate& p = DatabasePrivate::of(*db);
    const QString key = name.toLower();
    const qint64 mainVersion = schemaVersion(*db, QStringLiteral("main"));
    if (const auto it = p.tableShapes.constFind(key); it != p.tableShapes.constEnd()) {
        const TableShape& kept = **it;
        if (kept.mainVersion == mainVersion &&
            (kept.view || kept.schema == QLatin1String("main") || kept.version == schemaVersion(*db, kept.schema)))
            return *it;
    }
    auto shape = std::make_shared<TableShape>(readShape(db, name));
    shape->mainVersion = mainVersion;
    shape->version = shape->view || shape->schema == QLatin1String("main") ? mainVersion : schemaVersion(*db, shape->schema);
    if (p.tableShapes.size() > 500)
        p.tableShapes.clear();
    p.tableShapes.insert(key, shape);
    return shape;
}

// A compiled filter and what it was compiled from. The columns are held, so
// their list stays the same object (the same address) only while it is the
// same list: a source over other columns never finds another's filter.
struct KeptFilter {
    FilterOptions options;
    Params values;
    QList<ColumnInfo> columns;
    CompiledFilter compiled;
};

namespace {
constexpr qsizetype KeptTextMax = 16384;   // longer filters and statements are not kept by their text

// The same values: the same names, types and values (a number is not its text).
bool sameValues(const Params& a, const Params& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.constBegin(), j = b.constBegin(); i != a.constEnd(); ++i, ++j)
        if (i.key() != j.key() || i->metaType() != j->metaType() || i->isNull() != j->isNull() || *i != *j)
            return false;
    return true;
}
} // namespace

CompiledFilter compiledFilter(const RowSource& source, const QString& filter, FilterOptions options, const Params& values)
{
    const QList<ColumnInfo>& cols = source.columns();
    auto compile = [&] {
        return compileFilter(filter, [&source](const QString& name) -> std::optional<FilterField> {
            const int c = source.columnIndex(name);
            if (c < 0)
                return std::nullopt;
            return FilterField{source.columns().at(c).type, source.columnExpr(c), source.columns().at(c).untyped};
        }, options, values);
    };
    Database* db = source.database();
    if (!db || cols.isEmpty())
        return compile();
    QHash<QString, std::shared_ptr<const KeptFilter>>& kept = DatabasePrivate::of(*db).filters;
    if (const auto it = kept.constFind(filter); it != kept.constEnd()) {
        const KeptFilter& k = **it;
        if (k.columns.constData() == cols.constData() && k.options == options && sameValues(k.values, values))
            return k.compiled;
    }
    CompiledFilter compiled = compile();   // a filter that does not compile is not kept
    if (filter.size() > KeptTextMax)        // a long list of codes: compiled each time, never held
        return compiled;
    if (kept.size() >= 64)
        kept.clear();
    kept.insert(filter, std::make_shared<const KeptFilter>(KeptFilter{options, values, cols, compiled}));
    return compiled;
}

TableSource::TableSource(Database* db, const QString& table, const QString& orderBy, const QStringList& orderColumns,
                         bool keysetReads)
    : TableSource(db, tableShape(db, table), orderBy, orderColumns, keysetReads)
{
}

TableSource::TableSource(Database* db, const std::shared_ptr<const TableShape>& shape, const QString& orderBy,
                         const QStringList& orderColumns, bool keysetReads)
    : m_db(db), m_table(shape->table), m_order(orderBy)
{
    m_walkRows = &m_ids;
    if (shape->view)
        throw EngineError(QStringLiteral("%1 is a view, not a table.").arg(shape->table));
    m_schema = shape->schema;
    m_schemaVersion = shape->version;
    m_sqlName = shape->sqlName;
    m_cols = shape->cols;
    for (const ColumnInfo& c : std::as_const(m_cols)) {
        m_reads.push_back(cellReadOf(c.type));
        m_writes.push_back(writeAsOf(c.type));
    }
    m_selectList = shape->selectList;
    m_rowList = shape->rowList;
    m_idCell = shape->idCell;
    m_firstCell = shape->firstCell;
    if (m_firstCell == 0 && m_reads[size_t(m_idCell)] == CellRead::Integer)
        m_idAt = m_idCell;
    m_autoCol = shape->autoCol;
    m_autoIsRowid = shape->autoIsRowid;
    m_keyCols = shape->keyCols;
    m_keyset = keysetReads;
    QStringList desc;
    for (const QString& oc : orderColumns) {
        const int i = columnIndex(oc);
        if (i < 0) { m_keyset = false; break; }
        m_orderCols << i;
        desc << quoteIdent(m_cols.at(i).name) + QStringLiteral(" DESC");
    }
    desc << QStringLiteral("rowid DESC");
    m_orderDesc = desc.join(QStringLiteral(", "));
}

constexpr int SideMax = 4096;     // rows kept away from the window (jumps, locate, writes)

// A full ring takes twice the slots, its rows first in them.
void TableSource::Window::grow()
{
    m_viewer.spill();   // (every slot moves)
    std::rotate(m_slots.begin(), m_slots.begin() + qsizetype(m_head), m_slots.end());
    m_head = 0;
    m_slots.resize(std::max<size_t>(16, 2 * m_slots.size()));
    m_cap = m_slots.size();
    m_mask = m_cap - 1;
}

// A slot (not read) at i, the rows from i on one further.
TableSource::Slot& TableSource::Window::insertAt(int i)
{
    m_viewer.spill();   // (the slots from i on move)
    pushBack();
    for (int k = m_count - 1; k > i; --k)
        std::swap(m_slots[index(k)], m_slots[index(k - 1)]);
    Slot& s = m_slots[index(i)];
    s.row.cells.clear();
    return s;
}

void TableSource::Window::eraseAt(int i)
{
    m_viewer.spill();
    for (int k = i; k + 1 < m_count; ++k)
        std::swap(m_slots[index(k)], m_slots[index(k + 1)]);
    --m_count;
}

// A slot of the window holds its row's id: a row moved by an insert or delete
// elsewhere is then only a miss, never another row's values.
RowRef TableSource::cachedRow(int row, bool* gone) const
{
    if (gone)
        *gone = false;
    const qint64 id = m_ids[size_t(row)];
    if (row < int(m_earlyIds.size()) && m_earlyIds[size_t(row)] == id)
        return earlyRow(row);
    const int i = row - m_win.start();
    if (i >= 0 && i < m_win.size()) {
        const Slot& s = m_win.at(i);
        if (s.id == id && !s.row.cells.empty())
            return s.row.ref();
    }
    if (m_side->isEmpty())
        return {};
    const auto it = m_side->constFind(id);
    if (it == m_side->constEnd())
        return {};
    if (it->cells.empty()) {
        if (gone)
            *gone = true;
        return {};
    }
    return it->ref();
}

RowCells& TableSource::slotForAny(int row, bool asked)
{
    const qint64 id = m_ids[size_t(row)];
    if (!m_side->isEmpty()) {   // (found first: a walk past a row kept at the side copies no hash)
        const auto it = m_side->constFind(id);
        if (it != m_side->constEnd())
            m_side.change().erase(it);
    }
    // a row read at load read again: kept with the rows read since
    if (row < int(m_earlyIds.size()) && m_earlyIds[size_t(row)] == id)
        m_earlyIds[size_t(row)] = -1;
    Window& win = m_win;
    const int start = win.start(), end = win.end();
    if (row >= start && row < end) {
        Slot& s = win.write(row - start);
        s.id = id;
        return s.row;
    }
    if (win.empty() || (asked && row != end && row != start - 1)) {
        win.reset(row);
        Slot& s = win.pushBack();
        s.id = id;
        return s.row;
    }
    if (row == end) {
        if (win.size() >= WindowMax)
            win.popFront();
        Slot& s = win.pushBack();
        s.id = id;
        return s.row;
    }
    if (row == start - 1) {
        if (win.size() >= WindowMax)
            win.popBack();
        Slot& s = win.pushFront();
        s.id = id;
        return s.row;
    }
    makeSideRoom();
    m_sideOrder.push_back(id);
    return m_side.change()[id];
}

void TableSource::storeRow(int row, RowCells& cells, bool asked)
{
    std::swap(slotFor(row, asked), cells);
}

// A row as written (an insert, an update): kept as the file now holds it.
RowCells& TableSource::storeValues(int row, const QVariantList& values)
{
    RowCells& into = slotFor(row, false);
    makeCells(into, values);
    return into;
}

// The cell of a value of the form a field of the column stores (WriteAs),
// made at once; false for any other value (cellOfValue makes its cell).
static inline bool writtenCell(const QVariant& x, quint8 how, Cell& cell, std::string& bytes)
{
    if (!hasType(x)) {
        cell.kind = Cell::Null;
        return true;
    }
    switch (how) {
    case WriteInteger:
        if (!holdsExactly<qlonglong>(x))
            return false;
        cell.kind = Cell::Integer;
        cell.i = *static_cast<const qlonglong*>(x.constData());
        return true;
    case WriteReal:
        if (!holdsExactly<double>(x))
            return false;
        cell.kind = Cell::Real;
        cell.d = *static_cast<const double*>(x.constData());
        return true;
    case WriteText: {
        if (!holdsExactly<QString>(x))
            return false;
        const QString& t = *static_cast<const QString*>(x.constData());
        if (t.isNull()) {
            cell.kind = Cell::Null;
            return true;
        }
        return textCell(t, cell, bytes);
    }
    default:
        return false;
    }
}

// The cells of a row written with these values (what the file holds after the write).
void TableSource::makeCells(RowCells& into, const QVariantList& values) const
{
    const qsizetype nc = m_cols.size();
    if (into.cells.size() != size_t(nc))
        into.cells.resize(size_t(nc));
    into.bytes.clear();
    if (!into.values.isEmpty())
        into.values.clear();
    const qsizetype nv = std::min(nc, values.size());
    const QVariant* v = values.constData();
    Cell* cells = into.cells.data();
    for (qsizetype c = 0; c < nc; ++c) {
        Cell& cell = cells[c];
        if (c >= nv)
            cell.kind = Cell::Null;
        else if (!writtenCell(v[c], m_writes[size_t(c)], cell, into.bytes))
            cellOfValue(v[c], m_cols.at(c).type, cell, into);
    }
}

// Keeps the rows at the side below SideMax: when it is full the oldest goes.
// The order may name rows that went otherwise; it is rebuilt when such names
// make up most of it.
void TableSource::makeSideRoom()
{
    if (m_sideOrder.size() > 2 * size_t(SideMax)) {
        m_sideOrder.clear();
        for (auto it = m_side->keyBegin(); it != m_side->keyEnd(); ++it)
            m_sideOrder.push_back(*it);
    }
    if (m_side->size() < SideMax)
        return;
    QHash<qint64, RowCells>& side = m_side.change();
    while (side.size() >= SideMax && !m_sideOrder.empty()) {
        const auto it = side.find(m_sideOrder.front());
        m_sideOrder.pop_front();
        if (it == side.end())
            continue;
        side.erase(it);
    }
    if (side.size() >= SideMax) {
        side.clear();
        m_sideOrder.clear();
    }
}

// A row asked for that the file no longer holds: kept without cells, so it
// reads as nulls without being asked for again.
void TableSource::storeGone(int row)
{
    dropRow(row);
    makeSideRoom();
    m_side.change()[m_ids[size_t(row)]].cells.clear();
    m_sideOrder.push_back(m_ids[size_t(row)]);
}

void TableSource::dropRow(int row)
{
    const qint64 id = m_ids[size_t(row)];
    const int i = row - m_win.start();
    if (i >= 0 && i < m_win.size() && m_win.at(i).id == id)
        m_win.write(i).row.cells.clear();
    if (row < int(m_earlyIds.size()) && m_earlyIds[size_t(row)] == id)
        m_earlyIds[size_t(row)] = -1;
    if (m_side->contains(id))
        m_side.change().remove(id);
}

// Rows moved by an insert or delete among the rows read at load: those values
// are let go (rows are read again as needed).
void TableSource::clearEarly()
{
    m_earlyIds.clear();
    EarlyRows& early = m_early.change();
    early.cells.clear();
    early.bytes.clear();
    early.base.clear();
}

void TableSource::clearCache()
{
    m_win.reset(0);
    clearEarly();
    m_side.change().clear();
    m_sideOrder.clear();
}

void TableSource::readRow(const Stmt& st, RowCells& into) const
{
    const qsizetype nc = m_cols.size();
    if (into.cells.size() != size_t(nc))
        into.cells.resize(size_t(nc));
    into.bytes.clear();
    if (!into.values.isEmpty())
        into.values.clear();
    Cell* const out = into.cells.data();
    const CellRead* const how = m_reads.data();
    const int first = m_firstCell;
    sqlite3_stmt* const h = st.get();
    for (qsizetype c = 0; c < nc; ++c)
        Stmt::cellAt(h, first + int(c), how[c], out[c], into.bytes);
    into.letGoOfRoom();
}

// A row whose id was read from the statement already: the cell that is the
// row id (an integer, never null) takes it without a second read. Inlined in
// the loops that read a block (its rows, one after another, call nothing of
// their own but the engine's reads).
[[gnu::always_inline]] inline void TableSource::readRow(const Stmt& st, RowCells& into, qint64 id) const
{
    const int k = m_idAt;
    if (k < 0) {
        readRow(st, into);
        return;
    }
    const int nc = int(m_reads.size());
    if (into.cells.size() != size_t(nc))
        into.cells.resize(size_t(nc));
    std::string& bytes = into.bytes;
    bytes.clear();
    if (!into.values.isEmpty())
        into.values.clear();
    Cell* const out = into.cells.data();
    const CellRead* const how = m_reads.data();
    sqlite3_stmt* const h = st.get();
    // (the id is a cell of its own only when the row list is the columns: they start at 0)
    for (int c = 0; c < k; ++c)
        Stmt::cellAt(h, c, how[c], out[c], bytes);
    out[k].i = id;
    out[k].kind = Cell::Integer;
    for (int c = k + 1; c < nc; ++c)
        Stmt::cellAt(h, c, how[c], out[c], bytes);
    into.letGoOfRoom();
}

// Reads the rows next to a row already read with one index seek, as a walk or a
// grid reads on: forwards the rows after row-1 ((order columns, rowid) > those
// of row-1), backwards the rows before row+1. Rows are accepted only while they
// are the ones the dataset expects, so a null order value or rows changed by
// someone else fall back to reading by id.
bool TableSource::fetchByKey(int row, bool forwards, int rows)
{
    const int from = forwards ? row - 1 : row + 1;
    if (!m_keyset || from < m_walkLo || from >= count())
        return false;
    QVariantList key;
    if (!keyValues(from, key))
        return false;
    const int n = count();
    const int step = forwards ? 1 : -1;
    int r = row;
    keysetRead(forwards, key, rows, [&](const Stmt& st, bool) {
        if (r < m_walkLo || r >= n)
            return false;
        const qint64 id = m_ids[size_t(r)];
        if (st.int64(m_idCell) != id)
            return false;
        readRow(st, slotFor(r, r == row), id);
        r += step;
        return true;
    });
    return r != row;
}

// Reads the rows after (forwards) or before the order values and row id of
// key, in the order's sense, at most `rows` of them, each handed to take with
// whether it is the last of them (take says false: no more). One order column
// K: first the rows equal to the key's value beyond its row id (K = ? AND
// rowid > ?), then the rows beyond the value (K > ?), which the engine reads
// as a range of the index from one seek with no test per row (a test of the
// pair, K > ? OR rowid > ?, is paid on every row). Several columns: the rows
// beyond the row value of the key. Returns how many rows came.
template <typename Take>
int TableSource::keysetRead(bool forwards, const QVariantList& key, int rows, Take&& take)
{
    int got = 0;
    auto run = [&](Prepared& kept, KeyPart part, qsizetype keyValues) {
        Stmt st(*m_db, kept, kept.isNull() ? keySql(forwards, part) : QString());
        // the condition's values, the key's and the number of rows, each a '?'
        // (bound in place, no list made; a statement of other parameters as Stmt::bind does)
        const int n = int(m_condValues.size() + keyValues) + 1;
        if (sqlite3_bind_parameter_count(st.get()) == n) {
            int at = 0;
            for (const QVariant& v : std::as_const(m_condValues))
                st.bindAt(++at, v);
            for (qsizetype i = 0; i < keyValues; ++i)
                st.bindAt(++at, key.at(i));
            sqlite3_bind_int(st.get(), n, rows - got);
        } else {
            QVariantList bind = m_condValues;
            for (qsizetype i = 0; i < keyValues; ++i)
                bind << key.at(i);
            bind << (rows - got);
            st.bind({}, bind);
        }
        while (got < rows && st.stepRead()) {
            ++got;
            if (!take(st, got == rows))
                return false;
        }
        return true;
    };
    const int way = forwards ? 0 : 1;
    if (m_orderCols.size() != 1) {
        run(m_keyStmt[way], KeyPart::Row, key.size());
        return got;
    }
    // both in one read of the file (its lock taken and its header checked
    // once; a row another workstation gives the key's value in between is not
    // passed by both)
    const ReadScope reads(m_db);
    if (!run(m_tieStmt[way], KeyPart::Ties, 2) || got >= rows)
        return got;
    run(m_keyStmt[way], KeyPart::Beyond, 1);
    return got;
}

// The statement of a keyset read (keysetRead): in order (backwards: in
// reverse), at most a number of rows, after (or before) the rows of the
// values bound: the ties of a one-column order's value beyond a row id, the
// rows beyond that value, or the rows beyond a row value of several columns
// and the row id.
QString TableSource::keySql(bool forwards, KeyPart part) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(m_rowList, m_sqlName);
    if (!m_cond.isEmpty())
        sql += QLatin1Char('(') + m_cond + QStringLiteral(") AND ");
    const QString way = forwards ? QStringLiteral(">") : QStringLiteral("<");
    if (part != KeyPart::Row) {
        const QString k = quoteIdent(m_cols.at(m_orderCols.first()).name);
        sql += part == KeyPart::Ties ? QStringLiteral("%1 = ? AND rowid %2 ?").arg(k, way)
                                     : QStringLiteral("%1 %2 ?").arg(k, way);
    } else {
        QStringList lhs, ph;
        for (int c : std::as_const(m_orderCols)) {
            lhs << quoteIdent(m_cols.at(c).name);
            ph << QStringLiteral("?");
        }
        lhs << QStringLiteral("rowid");
        ph << QStringLiteral("?");
        sql += QStringLiteral("(%1) %2 (%3)").arg(lhs.join(QLatin1Char(',')), way, ph.join(QLatin1Char(',')));
    }
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(forwards ? m_order : m_orderDesc);
    return sql;
}

// The order values and the row id of a row read, to read on from it; false
// when its values are not held or an order value is null (which compares with nothing).
bool TableSource::keyValues(int from, QVariantList& key) const
{
    const RowRef prev = cachedRow(from);
    if (!prev)
        return false;
    for (int c : std::as_const(m_orderCols)) {
        const Cell& v = prev.cells[c];
        if (v.kind == Cell::Null)
            return false;
        key << cellValue(prev, c, m_cols.at(c).type);
    }
    key << QVariant::fromValue(m_ids[size_t(from)]);
    return true;
}

QString TableSource::columnExpr(int column) const { return quoteIdent(m_cols.at(column).name); }

void TableSource::load(const QString& condition, const QVariantList& values)
{
    m_cond = condition;
    m_condValues = values;
    m_find.clear();
    m_lastFind = nullptr;
    for (Prepared& p : m_keyStmt)
        p.clear();
    for (Prepared& p : m_tieStmt)
        p.clear();
    clearCache();
    forgetPositions();
    m_ceilingKnown = false;
    m_nextVictim = 0;
    m_walk = 0;
    m_walkLo = 0;
    m_walked.clear();
    m_walkKeys.clear();
    if (condition.isEmpty()) {
        // A whole table: only its first row is read. The order of the rows is
        // read when a move, a count or a write needs it (settle); a dataset
        // that is only searched (locate, lookup) never reads it.
        QString sql;
        if (m_firstStmt.isNull())
            sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1").arg(m_rowList, m_sqlName, m_order);
        Stmt st(*m_db, m_firstStmt, sql);
        m_ids.clear();
        m_sorted = true;
        if (st.step()) {
            const qint64 id = st.int64(m_idCell);
            m_ids.push_back(id);
            m_handleOf.insert(id, 0);
            m_provisional = true;
            m_sorted = false;
            readRow(st, slotFor(0, true));
        }
        return;
    }
    // A restricted dataset (filter, range, master) is usually small: read its
    // rows with their values in one pass. Only when it turns out large are the
    // row ids read on their own, keeping the values already read.
    // The values go into one array of cells and one of their bytes, not a list
    // per row.
    std::vector<qint64> early;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                            .arg(m_rowList, m_sqlName, condition, m_order).arg(m_earlyMax + 1);
    const int nc = int(m_cols.size());
    // As many rows as the same statement read the last time are made room for
    // at once (a dataset opened or read again: a window, a detail), not grown
    // into row by row.
    EarlyRows& kept = m_early.change();
    QHash<QString, DatabasePrivate::EarlyRows>& sizes = DatabasePrivate::of(*m_db).earlyRows;
    if (const auto it = sizes.constFind(sql); it != sizes.constEnd()) {
        const size_t rows = size_t(qMin(it->rows, m_earlyMax)) + 1;
        early.reserve(rows);
        kept.cells.reserve(rows * size_t(nc));
        kept.base.reserve(rows + 1);
        kept.bytes.reserve(qMin(it->bytes, size_t(64) << 20));
    }
    kept.base.push_back(0);
    Stmt st(*m_db, sql);
    st.bind({}, values);
    // the row id, when a column is the row id, is taken from its cell (an integer, never null)
    const bool idInCells = m_firstCell == 0 && m_reads[size_t(m_idCell)] == CellRead::Integer;
    // the cells' array grows by many rows at a time (the room made, else
    // doubled), and is cut to the rows read at the end
    size_t used = 0;
    const CellRead* const how = m_reads.data();
    const int first = m_firstCell;
    sqlite3_stmt* const h = st.get();
    while (st.stepRead()) {
        if (int(early.size()) >= m_earlyMax) {
            early.push_back(st.int64(m_idCell));
            break;
        }
        const size_t at = used, base = kept.bytes.size();
        used += size_t(nc);
        if (used > kept.cells.size())
            kept.cells.resize(std::max({kept.cells.capacity(), 2 * kept.cells.size(), used + 63 * size_t(nc)}));
        Cell* const out = kept.cells.data() + at;
        for (int c = 0; c < nc; ++c)
            Stmt::cellAt(h, first + c, how[c], out[c], kept.bytes, base);
        const Cell& idc = kept.cells[at + size_t(m_idCell)];
        early.push_back(idInCells && idc.kind == Cell::Integer ? idc.i : st.int64(m_idCell));
        kept.base.push_back(kept.bytes.size());
    }
    kept.cells.resize(used);
    if (sql.size() <= KeptTextMax) {
        if (sizes.size() >= 256)
            sizes.clear();
        sizes.insert(sql, DatabasePrivate::EarlyRows{int(early.size()), kept.bytes.size()});
    }
    // Room made for a much larger read (the statement's last one, or this
    // dataset's own before) is not held by a small one for as long as it is open.
    giveBackRoom(early);
    giveBackRoom(kept.cells);
    giveBackRoom(kept.base);
    giveBackRoom(kept.bytes);
    if (int(early.size()) <= m_earlyMax) {
        m_ids.swap(early);
        m_sorted = std::is_sorted(m_ids.begin(), m_ids.end());
        m_earlyIds = m_ids;
        m_lastFetch = 0;
        return;
    }
    early.pop_back();
    readIds(std::move(early));
}

// Reads the ordered row ids of the rows the condition keeps; `early`, the
// first of them read with their values, keep those values when the rows are
// still the same.
void TableSource::readIds(std::vector<qint64> early)
{
    QString sql = QStringLiteral("SELECT rowid FROM %1").arg(m_sqlName);
    if (!m_cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_cond;
    sql += QStringLiteral(" ORDER BY ") + m_order;
    Stmt st(*m_db, sql);
    st.bind({}, m_condValues);
    std::vector<qint64> ids;
    ids.reserve(m_ids.size());
    while (st.step())
        ids.push_back(st.int64(0));
    m_ids.swap(ids);
    m_sorted = std::is_sorted(m_ids.begin(), m_ids.end());
    RULENDO_DEBUG_ONLY({
        std::vector<qint64> seen = m_ids;
        std::sort(seen.begin(), seen.end());
        RULENDO_INVARIANT(std::adjacent_find(seen.begin(), seen.end()) == seen.end(), "a dataset holds each row once");
    })
    // the values read first belong to the same rows unless someone wrote meanwhile
    if (!early.empty() && m_ids.size() >= early.size() && std::equal(early.begin(), early.end(), m_ids.begin()))
        m_earlyIds = std::move(early);
    else
        clearEarly();
}

// Reads the order of a provisionally opened table. The rows read so far stay,
// kept by id at the side; `keep`, gone from the file meanwhile, stays in the
// dataset where its row id puts it (first in an order of other columns).
void TableSource::settle(qint64 keep)
{
    if (!provisional())
        return;
    if (keep >= 0 && m_walk != 0 && settleWalk(keep))
        return;
    // A walk that settles goes on as it went: the rows it has passed (up to
    // the kept row, the dataset's) are not met again, though another
    // workstation moved one ahead of it since (its order changed).
    const int walk = keep >= 0 ? m_walk : 0;
    m_walked.clear();
    if (walk != 0) {
        const auto at = std::find(m_ids.begin() + m_walkLo, m_ids.end(), keep);
        if (at == m_ids.end())
            return settle(-1);
        for (auto it = walk > 0 ? m_ids.begin() : at; it != (walk > 0 ? at : m_ids.end()); ++it)
            m_walked.insert(*it);
    }
    endWalk();
    readIds({});
    if (keep >= 0 && rowOf(keep) < 0) {
        const auto at = m_sorted ? std::lower_bound(m_ids.begin(), m_ids.end(), keep) : m_ids.begin();
        m_ids.insert(at, keep);
        m_sorted = std::is_sorted(m_ids.begin(), m_ids.end());
        m_posValid = false;
    }
    if (walk != 0) {
        const auto at = m_ids.begin() + rowOf(keep);
        const auto passed = [this](qint64 id) { return m_walked.contains(id); };
        const auto end = walk > 0 ? m_ids.end() : at;
        const auto cut = std::remove_if(walk > 0 ? at + 1 : m_ids.begin(), end, passed);
        if (cut != end) {
            m_ids.erase(cut, end);
            m_sorted = std::is_sorted(m_ids.begin(), m_ids.end());
            m_posValid = false;
        }
        m_walked.clear();
    }
    placeKept(keep);
}

// The condition of the rows after (or before) the order values and row id of
// key from its field `i` on, nulls first as the order puts them; its values
// are appended to bind in the order of their places.
QString TableSource::beyondKey(const QVariantList& key, qsizetype i, bool after, QVariantList& bind) const
{
    if (i == m_orderCols.size()) {
        bind << key.at(i);
        return after ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?");
    }
    const QString col = quoteIdent(m_cols.at(m_orderCols.at(i)).name);
    const QVariant& k = key.at(i);
    if (k.isNull()) {
        const QString rest = beyondKey(key, i + 1, after, bind);
        return after ? QStringLiteral("(%1 IS NULL AND (%2)) OR %1 IS NOT NULL").arg(col, rest)
                     : QStringLiteral("%1 IS NULL AND (%2)").arg(col, rest);
    }
    bind << k << k;
    const QString rest = beyondKey(key, i + 1, after, bind);
    return after ? QStringLiteral("%1 > ? OR (%1 = ? AND (%2))").arg(col, rest)
                 : QStringLiteral("%1 IS NULL OR %1 < ? OR (%1 = ? AND (%2))").arg(col, rest);
}

// A walk settles on its row `keep`: the rows it has met up to that row stay
// as it met them (a row it or another workstation changed or deleted since
// keeps its place, as in an order read whole), and the rest of the order is
// the file's rows beyond the order values it met that row with, less those
// rows. False when those values are not held.
bool TableSource::settleWalk(qint64 keep)
{
    const auto at = std::find(m_ids.begin() + m_walkLo, m_ids.end(), keep);
    if (at == m_ids.end())
        return false;
    QVariantList key = walkKeyOf(int(at - m_ids.begin()));
    if (key.isEmpty())
        return false;
    if (!m_walkKeys.contains(keep))
        key = storedKey(keep, key);
    const bool forwards = m_walk > 0;
    std::vector<qint64> met(forwards ? m_ids.begin() : at, forwards ? at + 1 : m_ids.end());
    m_walked.clear();
    for (qint64 id : met)
        m_walked.insert(id);
    // forwards: the rows after the key; backwards: those before it, in the
    // order's sense (a null comes before every value)
    QVariantList bind;
    QString cond;
    if (forwards && std::none_of(key.cbegin(), key.cend(), [](const QVariant& v) { return v.isNull(); })) {
        QStringList lhs, ph;   // a range of the order's index
        for (int c : std::as_const(m_orderCols)) {
            lhs << quoteIdent(m_cols.at(c).name);
            ph << QStringLiteral("?");
        }
        lhs << QStringLiteral("rowid");
        ph << QStringLiteral("?");
        cond = QStringLiteral("(%1) > (%2)").arg(lhs.join(QLatin1Char(',')), ph.join(QLatin1Char(',')));
        bind = key;
    } else {
        cond = beyondKey(key, 0, forwards, bind);
    }
    Stmt st(*m_db, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3").arg(m_sqlName, cond, m_order));
    st.bind({}, bind);
    std::vector<qint64> rest;
    while (st.step())
        if (const qint64 id = st.int64(0); !m_walked.contains(id))
            rest.push_back(id);
    m_walked.clear();
    endWalk();
    if (forwards) {
        m_ids.swap(met);
        m_ids.insert(m_ids.end(), rest.begin(), rest.end());
    } else {
        rest.insert(rest.end(), met.begin(), met.end());
        m_ids.swap(rest);
    }
    m_sorted = std::is_sorted(m_ids.begin(), m_ids.end());
    m_posValid = false;
    placeKept(keep);
    return true;
}

// Leaves the walk, its rows kept by id at the side.
void TableSource::endWalk()
{
    leaveNumbers();
    m_walk = 0;
    m_walkLo = 0;
    m_walkKeys.clear();
}

// The kept row (the first row read at open, as a rule) stands in the window
// again where it now is: reading on from it is a walk, and the rows read
// next are not looked for at the side one by one.
void TableSource::placeKept(qint64 keep)
{
    if (keep < 0)
        return;
    const auto found = m_side->constFind(keep);
    const int r = rowOf(keep);
    if (r >= 0 && found != m_side->constEnd() && !found->cells.empty()) {
        QHash<qint64, RowCells>& side = m_side.change();
        const auto it = side.find(keep);
        Window& win = m_win;
        win.reset(r);
        Slot& s = win.pushBack();
        s.id = keep;
        std::swap(s.row, *it);
        side.erase(it);
        m_lastFetch = r;
    }
}

// The order values (nulls too) and the row id of a row held; empty when its
// values are not held.
QVariantList TableSource::orderKey(int row) const
{
    const RowRef v = cachedRow(row);
    if (!v)
        return {};
    QVariantList key;
    key.reserve(m_orderCols.size() + 1);
    for (int c : std::as_const(m_orderCols))
        key << cellValue(v, c, m_cols.at(c).type);
    key << QVariant::fromValue(m_ids[size_t(row)]);
    return key;
}

// The order values the file holds for a row, as stored, when the fields read
// them as `key` has them (the row is as the walk met it): a value stored
// otherwise than its column says then compares where it stands. Else key.
QVariantList TableSource::storedKey(qint64 id, const QVariantList& key) const
{
    if (m_orderCols.isEmpty())
        return key;
    QString sql;
    if (m_storedKeyStmt.isNull()) {
        QStringList cols;
        for (int c : std::as_const(m_orderCols))
            cols << quoteIdent(m_cols.at(c).name);
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1Char(',')), m_sqlName);
    }
    Stmt st(*m_db, m_storedKeyStmt, sql);
    sqlite3_bind_int64(st.get(), 1, id);
    if (!st.step())
        return key;
    QVariantList stored;
    for (qsizetype i = 0; i < m_orderCols.size(); ++i) {
        stored << st.storedValue(int(i));   // (first: a blob read as text is held as a text)
        const QVariant read = st.value(int(i), m_cols.at(m_orderCols.at(i)).type);
        if (read.isNull() != key.at(i).isNull() || read != key.at(i))
            return key;
    }
    stored << key.last();
    return stored;
}

// The order values a walk met a row with: those it held before the dataset
// wrote the row or read it again, else those held.
QVariantList TableSource::walkKeyOf(int row) const
{
    const auto it = m_walkKeys.constFind(m_ids[size_t(row)]);
    return it != m_walkKeys.constEnd() ? *it : orderKey(row);
}

// Before the values held of a row of the walk change (a post, an edit's read):
// the values the walk met it with are kept.
void TableSource::noteWalkKey(int row)
{
    if (m_walk == 0 || row < m_walkLo || row >= count() || m_walkKeys.contains(m_ids[size_t(row)]))
        return;
    // as the file holds them while it holds the row as met (a value stored
    // otherwise than its column says, read as the field reads it, would
    // compare elsewhere in the order than it stands)
    const qint64 id = m_ids[size_t(row)];
    const QVariantList key = orderKey(row);
    if (!key.isEmpty())
        m_walkKeys.insert(id, storedKey(id, key));
}

// Leaves the provisional numbers (or the positions of a walk): the rows read
// so far stay, kept by id at the side.
void TableSource::leaveNumbers()
{
    Window& win = m_win;
    for (int i = 0; i < win.size(); ++i) {
        const Slot& s = win.at(i);
        if (!s.row.cells.empty() && !m_side->contains(s.id)) {
            makeSideRoom();
            std::swap(m_side.change()[s.id], win.write(i).row);
            m_sideOrder.push_back(s.id);
        }
    }
    win.reset(0);
    forgetPositions();
}

// Forgets the numbers rows were given and where reading went on from: the
// next read starts a run of its own.
void TableSource::forgetPositions()
{
    m_lastFetch = -1;
    m_runBlock = Block;
    m_runWay = 0;
    m_provisional = false;
    m_handleOf.clear();
    m_keep = -1;
    m_posValid = false;
    m_pos.clear();
    m_front.clear();
}

bool TableSource::IdSet::insertOther(qint64 id)
{
    const qsizetype n = m_other.size();
    m_other.insert(id);
    return m_other.size() != n;
}

void TableSource::IdSet::grow(size_t word)
{
    m_bits.resize(std::max(word + 1, 2 * m_bits.size()), 0);
}

bool TableSource::IdSet::contains(qint64 id) const
{
    if (id >= 0 && id < DenseMax) {
        const size_t w = size_t(id >> 6);
        return w < m_bits.size() && (m_bits[w] >> (id & 63) & 1);
    }
    return m_other.contains(id);
}

void TableSource::IdSet::clear()
{
    m_bits = {};
    m_other.clear();
}

// A walk from the first row reads the first block of the order and then reads
// on, each block from the last row known (the rows come with their ids): the
// order is known as far as the walk went, and wholly when a block comes back
// short. A walk back from the last row reads the number of rows with the last
// block (one statement: one read of the file), numbers the rows from the end
// and reads back the same way; the file holding more or fewer rows before the
// walk than it did then (another workstation's insert or delete) settles it.
// A row another workstation moved into the part not walked yet (its order
// changed) is not met twice.
int TableSource::walkFrom(bool fromLast)
{
    if (m_walk != 0) {
        if ((m_walk < 0) != fromLast)
            return -2;
        return fromLast ? count() - 1 : 0;
    }
    if (!m_provisional || !m_keyset)
        return -2;
    // Backwards over an order of several fields a keyset read would pass over
    // rows equal on the first fields and null on a later one (they come first
    // among them, and a comparison with null is not true): such a walk back
    // reads the whole order.
    if (fromLast && m_orderCols.size() > 1)
        return -2;
    // The rows read so far are let go: the walk reads its rows anew, and a row
    // it reads is not looked for at the side first.
    clearCache();
    forgetPositions();
    m_ids.clear();
    m_walked.clear();
    m_sorted = false;
    const int nc = int(m_cols.size());
    const int asked = Block;
    QString sql;
    if (m_walkStmt[fromLast ? 1 : 0].isNull())
        sql = fromLast ? QStringLiteral("SELECT %1, (SELECT count(*) FROM %2) FROM %2 ORDER BY %3 LIMIT ?")
                             .arg(m_rowList, m_sqlName, m_orderDesc)
                       : QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT ?").arg(m_rowList, m_sqlName, m_order);
    Stmt st(*m_db, m_walkStmt[fromLast ? 1 : 0], sql);
    sqlite3_bind_int(st.get(), 1, asked);
    int got = 0;
    if (!fromLast) {
        m_walk = 1;
        m_walkLo = 0;
        while (st.stepRead()) {
            ++got;
            const qint64 id = st.int64(m_idCell);
            m_walked.insert(id);
            m_ids.push_back(id);
            if (got == asked)   // a full block: the walk reads on from its last row
                frontFrom(st);
            readRow(st, slotFor(int(m_ids.size()) - 1, got == 1), id);
        }
    } else {
        m_walk = -1;
        while (st.stepRead()) {
            if (got++ == 0) {
                const qint64 n = st.int64(m_firstCell + nc);
                if (n < 1 || n >= std::numeric_limits<int>::max())
                    break;   // more rows than a dataset numbers: the order is read as a whole
                m_ids.assign(size_t(n), Unknown);
                m_walkLo = int(n);
            }
            const qint64 id = st.int64(m_idCell);
            if (m_walkLo == 0 || !m_walked.insert(id))
                break;   // not in one read: cannot happen
            m_ids[size_t(--m_walkLo)] = id;
            if (got == asked)
                frontFrom(st);
            readRow(st, slotFor(m_walkLo, got == 1), id);
        }
        if (got > 0 && (m_ids.empty() || (got < asked && m_walkLo > 0))) {
            settle(-1);
            return count() > 0 ? (fromLast ? count() - 1 : 0) : -1;
        }
    }
    m_lastFetch = fromLast ? count() - 1 : 0;
    if (got < asked)
        walkDone();
    return count() > 0 ? (fromLast ? count() - 1 : 0) : -1;
}

// The walk has read the whole order: its rows are the dataset's.
void TableSource::walkDone()
{
    m_walk = 0;
    m_walkLo = 0;
    m_walked.clear();
    m_front.clear();
    m_walkKeys.clear();
    m_sorted = std::is_sorted(m_ids.begin(), m_ids.end());
    m_posValid = false;
}

// Where the walk reads on from: the order values and the id of the last row of
// a full block, as the file holds them (read as the field reads it, a value
// stored otherwise than its column says, a logical of -1, an integer of a
// fraction, a blob in a text column or a text of bytes that are no UTF-8,
// would compare elsewhere in the order than it stands). Read before the row's
// cells: reading a blob as text makes the engine hold it as a text. An edit of
// the row afterwards does not move the walk.
void TableSource::frontFrom(const Stmt& st)
{
    m_front.clear();
    for (int c : std::as_const(m_orderCols))
        m_front << st.storedValue(c + m_firstCell);
    m_front << QVariant::fromValue(st.int64(m_idCell));
}

int TableSource::walkOn(int row, int way)
{
    if (m_walk == 0 || row < m_walkLo || row >= count())
        return -1;
    const int to = row + way;
    if (to >= m_walkLo && to < count())
        return 1;
    // from the first row on nothing is before it; from the last row back nothing after it
    if ((m_walk > 0) != (way > 0))
        return 0;
    return readOn(way);
}

// Reads the next block of a walk from the last row known that way.
int TableSource::readOn(int way)
{
    const bool forwards = way > 0;
    if (m_front.isEmpty() || std::any_of(m_front.cbegin(), m_front.cend(), [](const QVariant& v) { return v.isNull(); }))
        return -1;   // nothing to read on from, or a null, which compares with nothing
    m_runBlock = m_runWay == way ? qMin(2 * m_runBlock, BlockMax) : Block;
    m_runWay = way;
    // backwards: one row more than the walk has places for, to see whether the file holds more
    const int asked = forwards ? m_runBlock : qMin(m_runBlock, m_walkLo + 1);
    const QVariantList key = m_front;   // (frontFrom sets m_front anew)
    int got = 0, placed = 0;
    bool more = false;
    // Each way its own loop (a block's rows call nothing of their own). A full
    // block: the walk reads on from its last row, met before or not; a row met
    // before, moved ahead by another workstation: read on after it.
    if (forwards) {
        got = keysetRead(true, key, asked, [&](const Stmt& st, bool last) {
            if (last)
                frontFrom(st);
            const qint64 id = st.int64(m_idCell);
            if (m_walked.insert(id)) {
                m_ids.push_back(id);
                readRow(st, slotFor(count() - 1, placed++ == 0), id);
            }
            return true;
        });
    } else {
        got = keysetRead(false, key, asked, [&](const Stmt& st, bool last) {
            if (last)
                frontFrom(st);
            const qint64 id = st.int64(m_idCell);
            if (!m_walked.insert(id))
                return true;
            if (m_walkLo == 0) {
                more = true;   // the file holds more rows than when the walk began
                return false;
            }
            m_ids[size_t(--m_walkLo)] = id;
            readRow(st, slotFor(m_walkLo, placed++ == 0), id);
            return true;
        });
    }
    if (more)
        return -1;
    m_lastFetch = forwards ? count() - 1 : m_walkLo;
    if (got < asked) {
        if (m_walkLo > 0)
            return -1;   // fewer rows than when the walk began
        walkDone();
    }
    if (placed > 0)
        return 1;
    return m_walk == 0 ? 0 : -1;
}

constexpr int ProvisionalMax = 256;   // rows a provisional table numbers at once

// The provisional number of a row found by id: its own when it has one, else a
// new one, or, when ProvisionalMax are given, the oldest other than the kept row's.
int TableSource::handleFor(qint64 id)
{
    const auto it = m_handleOf.constFind(id);
    if (it != m_handleOf.constEnd())
        return *it;
    int slot = int(m_ids.size());
    if (slot < ProvisionalMax) {
        m_ids.push_back(id);
    } else {
        slot = m_nextVictim++ % ProvisionalMax;
        if (slot == m_keep)
            slot = m_nextVictim++ % ProvisionalMax;
        m_handleOf.remove(m_ids[size_t(slot)]);
        m_ids[size_t(slot)] = id;
    }
    m_handleOf.insert(id, slot);
    return slot;
}

// A row of a provisional table by its id: numbered and read when the file holds it.
int TableSource::provisionalRowOf(qint64 id)
{
    const auto it = m_handleOf.constFind(id);
    if (it != m_handleOf.constEnd())
        return *it;
    Stmt st(*m_db, m_oneStmt, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_rowList, m_sqlName));
    sqlite3_bind_int64(st.get(), 1, id);
    if (!st.step())
        return -1;
    const int row = handleFor(id);
    readRow(st, slotFor(row, false));
    return row;
}

int TableSource::rowOf(qint64 id) const
{
    if (m_walk != 0) {   // rare (the dataset settles for bookmarks and searches): the rows known
        const auto it = std::find(m_ids.begin() + m_walkLo, m_ids.end(), id);
        return it != m_ids.end() ? int(it - m_ids.begin()) : -1;
    }
    if (m_provisional)   // the dataset's own source: it is not shared between threads
        return const_cast<TableSource*>(this)->provisionalRowOf(id);
    if (m_sorted) {
        // Ascending ids are mostly dense: a row stands where its id says less the
        // gaps before it, so it is looked for there first and at most up to there
        // (a binary search over all the ids misses the processor's caches at
        // nearly every step on a large table).
        if (m_ids.empty() || id < m_ids.front())
            return -1;
        const size_t dense = size_t(qMin<qint64>(id - m_ids.front(), qint64(m_ids.size()) - 1));
        if (m_ids[dense] == id)
            return int(dense);
        const auto end = m_ids.begin() + qsizetype(dense) + 1;
        const auto it = std::lower_bound(m_ids.begin(), end, id);
        return (it != end && *it == id) ? int(it - m_ids.begin()) : -1;
    }
    if (!m_posValid) {
        // Positions by id: an array over the ids' span when they are dense
        // enough (one look, one cache line), else a hash.
        m_pos.clear();
        m_posDense.clear();
        const auto [lo, hi] = std::minmax_element(m_ids.begin(), m_ids.end());
        if (!m_ids.empty() && *hi - *lo < 2 * qint64(m_ids.size()) + 64) {
            m_posBase = *lo;
            m_posDense.assign(size_t(*hi - *lo + 1), -1);
            for (size_t i = 0; i < m_ids.size(); ++i)
                m_posDense[size_t(m_ids[i] - m_posBase)] = int(i);
        } else {
            m_pos.reserve(qsizetype(m_ids.size()));
            for (size_t i = 0; i < m_ids.size(); ++i)
                m_pos.insert(m_ids[i], int(i));
        }
        m_posValid = true;
    }
    if (!m_posDense.empty()) {
        const qint64 k = id - m_posBase;
        return k >= 0 && k < qint64(m_posDense.size()) ? m_posDense[size_t(k)] : -1;
    }
    return m_pos.value(id, -1);
}

void TableSource::fetchBlock(int row)
{
    // Reading on from the last block, either way (a walk, a grid), fetches a
    // whole block in that direction; a jump (locate, bookmark) only the row.
    if (m_provisional) {   // numbers, not positions: no neighbours to read with it
        fetchOne(row);
        return;
    }
    // Blocks grow while a walk goes on in one direction (fewer statements,
    // each a seek and a read lock of the file).
    const int reach = 2 * m_runBlock;
    const bool forwards = m_lastFetch >= 0 && row > m_lastFetch && row <= m_lastFetch + reach;
    const bool backwards = m_lastFetch >= 0 && row < m_lastFetch && row >= m_lastFetch - reach;
    const int way = forwards ? 1 : backwards ? -1 : 0;
    m_runBlock = way != 0 && way == m_runWay ? qMin(2 * m_runBlock, BlockMax) : Block;
    m_runWay = way;
    m_lastFetch = row;
    if (way != 0 && fetchByKey(row, forwards, m_runBlock))
        return;
    if (forwards)
        fetchByIds(row, row, row + Block - 1);
    else if (backwards)
        fetchByIds(row, row - Block + 1, row);
    else
        fetchOne(row);
}

void TableSource::fetchOne(int row)
{
    Stmt st(*m_db, m_oneStmt, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_rowList, m_sqlName));
    sqlite3_bind_int64(st.get(), 1, m_ids[size_t(row)]);
    if (st.step())
        readRow(st, slotFor(row, true));
    else
        storeGone(row);
}

// Reads the rows of [from, to] not read yet by id, the asked row among them,
// and keeps them from the asked row outwards, so consecutive rows extend the window.
void TableSource::fetchByIds(int asked, int from, int to)
{
    from = qMax(from, m_walkLo);
    to = qMin(to, count() - 1);
    QString sql;
    if (m_idsStmt.isNull()) {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (").arg(m_rowList, m_sqlName);
        for (int i = 0; i < Block; ++i)
            sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        sql += QLatin1Char(')');
    }
    Stmt st(*m_db, m_idsStmt, sql);
    struct Want { int row; bool found; };
    Want want[Block];
    int wanted = 0;
    for (int r = from; r <= to && wanted < Block; ++r) {
        bool gone = false;
        if (r == asked || (!cachedRow(r, &gone) && !gone)) {
            want[wanted++] = Want{r, false};
            sqlite3_bind_int64(st.get(), wanted, m_ids[size_t(r)]);
        }
    }
    for (int i = wanted + 1; i <= Block; ++i)
        sqlite3_bind_null(st.get(), i);
    if (m_scratch.size() < size_t(wanted))
        m_scratch.resize(size_t(wanted));
    while (st.step()) {
        const qint64 id = st.int64(m_idCell);
        for (int k = 0; k < wanted; ++k)
            if (m_ids[size_t(want[k].row)] == id) {
                readRow(st, m_scratch[size_t(k)]);
                want[k].found = true;
                break;
            }
    }
    auto keep = [&](int k) {
        if (want[k].found)
            storeRow(want[k].row, m_scratch[size_t(k)], want[k].row == asked);
        else
            storeGone(want[k].row);
    };
    int at = 0;
    while (at < wanted && want[at].row != asked)
        ++at;
    if (at == wanted)
        return;
    for (int k = at; k < wanted; ++k)
        keep(k);
    for (int k = at; k > 0;)
        keep(--k);
}

RowRef TableSource::cells(int row)
{
    bool gone = false;
    RowRef v = cachedRow(row, &gone);
    if (!v && !gone) {
        fetchBlock(row);
        v = cachedRow(row);
    }
    return v;
}

QVariantList TableSource::values(int row)
{
    const qsizetype nc = m_cols.size();
    QVariantList out(nc);
    // a row deleted by someone else reads as empty until refreshed
    if (const RowRef v = cells(row)) {
        QVariant* o = out.data();
        for (qsizetype c = 0; c < nc; ++c)
            cellInto(v, c, m_cols.at(c).type, o[c]);
    }
    return out;
}

QVariant TableSource::value(int row, int column)
{
    const RowRef v = cells(row);
    return v && column >= 0 && column < m_cols.size() ? cellValue(v, column, m_cols.at(column).type)
                                                      : QVariant();
}

bool TableSource::readCells(int row, RowCells& out)
{
    const void* in = nullptr;
    RowRef v = nearRow(row, in);
    if (!v)
        v = cells(row);
    if (v)
        out.assign(v, m_cols.size());
    else
        out.setNulls(m_cols.size());
    return true;
}

// viewCells of a row not near: read (the record views nothing meanwhile),
// then viewed where it is kept, or copied when it is kept at the side (whose
// rows move as it changes).
bool TableSource::viewRead(int row, RecordCells& out)
{
    m_viewer.record = nullptr;
    m_viewer.in = nullptr;
    const RowRef v = cells(row);
    if (!v) {
        out.own.setNulls(m_cols.size());
        return true;
    }
    const void* in = nullptr;
    if (const RowRef near = nearRow(row, in)) {
        out.view = near;
        out.viewed = m_cols.size();
        m_viewer.record = &out;
        m_viewer.in = in;
    } else {
        out.own.assign(v, m_cols.size());
    }
    return true;
}

void TableSource::Viewer::spillNow()
{
    if (record && record->view)
        record->spill();
    record = nullptr;
    in = nullptr;
}

QVariantList TableSource::heldKey(int row) const
{
    QVariantList key;
    if (m_keyCols.isEmpty())
        return key;
    const RowRef r = cachedRow(row);
    if (!r)
        return key;
    for (const int c : m_keyCols) {
        const Cell& cell = r.cells[c];
        switch (cell.kind) {
        case Cell::Null: key << QVariant(); break;
        case Cell::Integer: key << QVariant(qlonglong(cell.i)); break;
        case Cell::Real: key << QVariant(cell.d); break;
        case Cell::Text: key << QVariant(QString::fromUtf8(r.bytes + cell.at, qsizetype(cell.size))); break;
        case Cell::Bytes: key << QVariant(QByteArray(r.bytes + cell.at, qsizetype(cell.size))); break;
        case Cell::Value: key << r.values->at(qsizetype(cell.i)); break;
        }
    }
    return key;
}

// IS: a key held as null matches only a null key.
QString TableSource::keyCondition(const QVariantList& key) const
{
    QString where;
    for (qsizetype k = 0; k < key.size(); ++k)
        where += QStringLiteral(" AND %1 IS ?").arg(quoteIdent(m_cols.at(m_keyCols.at(k)).name));
    return where;
}

bool TableSource::refetch(int row)
{
    if (row < 0 || row >= count())
        return false;
    const QVariantList key = heldKey(row);
    noteWalkKey(row);
    dropRow(row);
    fetchOne(row);
    // the row read under the id is another: the one held was deleted elsewhere
    if (!key.isEmpty() && heldKey(row) != key)
        return false;
    return bool(cachedRow(row));
}

qint64 TableSource::insertRow(int row, const QVariantList& values)
{
    if (provisional())
        settle(-1);   // the dataset settles first; positions are needed here
    // The row's cells as it will be kept are made first, and its texts are
    // bound from their UTF-8 there, which the engine neither copies nor frees
    // (the statement is the source's own and every insert binds every
    // parameter again): a text is converted once.
    makeCells(m_written, values);
    const qint64 id = insertWritten(row, m_written, false);
    if (m_written.bytes.capacity() > 1 << 20)   // a long memo's: not kept
        m_written = RowCells();
    return id;
}

qint64 TableSource::insertCells(int row, RowCells& cells, bool& kept)
{
    if (provisional())
        settle(-1);
    if (cells.cells.size() != size_t(m_cols.size()))
        throw EngineError(QStringLiteral("Table %1: a row of %2 columns written to %3").arg(m_table).arg(cells.cells.size()).arg(m_cols.size()));
    const qint64 id = insertWritten(row, cells, true);
    kept = m_insertKept;
    return id;
}

// A dataset's writes say OR ABORT: a key of the file's own table declared to
// replace (or ignore) the row it meets would delete a row the dataset still
// shows, or store nothing; they are refused as key violations instead.
QString TableSource::insertSql(bool withAutoInc) const
{
    QStringList cols, ph;
    for (int c = 0; c < m_cols.size(); ++c) {
        if (c == m_autoCol && !withAutoInc)
            continue;
        cols << quoteIdent(m_cols.at(c).name);
        ph << QStringLiteral("?");
    }
    return cols.isEmpty()
        ? QStringLiteral("INSERT OR ABORT INTO %1 DEFAULT VALUES").arg(m_sqlName)
        : QStringLiteral("INSERT OR ABORT INTO %1 (%2) VALUES (%3)").arg(m_sqlName, cols.join(QLatin1Char(',')), ph.join(QLatin1Char(',')));
}

// Inserts the row of these cells (a Value cell binds its value) at `row` and
// keeps them as the stored row: a copy, the new row id put in the
// auto-increment cell of both, or (not copy) the cells themselves, `written`
// getting the storage of the slot used.
qint64 TableSource::insertWritten(int row, RowCells& written, bool copy)
{
    const qsizetype nc = m_cols.size();
    const bool withAutoInc = m_autoCol >= 0 && written.cells[size_t(m_autoCol)].kind != Cell::Null;
    Prepared& kept = m_insertStmt[withAutoInc ? 1 : 0];
    sqlite3* h = nativeHandle(*m_db);
    if (!h) [[unlikely]]
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(m_db->name()));
    if (kept.isNull()) [[unlikely]]
        kept.prepare(*m_db, insertSql(withAutoInc));
    {
        // the source's own statement, stepped here and reset when the insert
        // ends; every insert binds every parameter
        sqlite3_stmt* const ins = kept.get();
        struct Reset {
            sqlite3_stmt* st;
            ~Reset() { sqlite3_reset(st); }
        } reset{ins};
        const Cell* cells = written.cells.data();
        const char* bytes = written.bytes.data();
        int i = 0;
        for (qsizetype c = 0; c < nc; ++c) {
            if (c == m_autoCol && !withAutoInc)
                continue;
            // each cell binds what bindValue would bind for its value
            const Cell& cell = cells[c];
            switch (cell.kind) {
            case Cell::Text:
                sqlite3_bind_text(ins, ++i, bytes + cell.at, int(cell.size), SQLITE_STATIC);
                break;
            case Cell::Integer:
                sqlite3_bind_int64(ins, ++i, cell.i);
                break;
            case Cell::Real:
                sqlite3_bind_double(ins, ++i, cell.d);
                break;
            case Cell::Null:
                sqlite3_bind_null(ins, ++i);
                break;
            case Cell::Bytes:
                sqlite3_bind_blob(ins, ++i, bytes + cell.at, int(cell.size), SQLITE_STATIC);
                break;
            case Cell::Value: [[unlikely]]
                bindValue(ins, ++i, written.values.value(qsizetype(cell.i)));
                break;
            }
        }
        const sqlite3_int64 before = sqlite3_total_changes64(h);
        Stmt::beforeWrite(*m_db);
        if (const int rc = sqlite3_step(ins); rc != SQLITE_DONE) [[unlikely]] {
            sqlite3_reset(ins);
            throwSqlite(h, rc, kept.sql());
        }
        // a trigger of the file that ignores the row stores nothing: not a new row
        if (sqlite3_changes(h) == 0)
            throw EngineError(QStringLiteral("The row was not stored: a trigger of table %1 ignored it.").arg(m_table));
        // A trigger of the file (or a key's action) wrote more than this row:
        // what the file made of the row is read back, not the values written.
        m_insertKept = sqlite3_total_changes64(h) - before == 1;
        // an auto-increment column that is not the row id, not given: the
        // file's row says what it holds
        if (m_autoCol >= 0 && !withAutoInc && !m_autoIsRowid) [[unlikely]]
            m_insertKept = false;
    }
    const qint64 id = sqlite3_last_insert_rowid(h);
    // The id may name a row held already: a table without an auto-increment
    // key gives a new row the largest row id plus one, so the id of a last
    // row deleted since the rows were read (on another workstation, or by a
    // statement) comes back, and so may an id given with the row. That row is
    // gone from the file: it goes from the rows held, the id is the new row's.
    if (const int stale = heldStale(id); stale >= 0) [[unlikely]] {
        forgetRow(stale);
        if (stale < row)
            --row;
    }
    const int n = count();
    row = qBound(0, row, n);
    const bool atEnd = row == n;
    if (atEnd) [[likely]] {   // an append: nothing moves
        if (m_sorted && n > 0 && m_ids.back() > id)
            m_sorted = false;
        m_ids.push_back(id);
    } else {
        placeInserted(row, id);
    }
    // the stored row is what was written, plus its new row id; an append next
    // to the window extends it (as slotFor does)
    RowCells* keptRow;
    if (atEnd && row == m_win.end() && !m_win.empty() && m_side->isEmpty()) {
        Window& win = m_win;
        if (win.size() >= WindowMax)
            win.popFront();
        Slot& slot = win.pushBack();
        slot.id = id;
        keptRow = &slot.row;
    } else {
        keptRow = &slotFor(row, false);
    }
    RowCells& stored = *keptRow;
    if (copy) {
        stored.assign(written.ref(), nc);
    } else {
        // the slot's storage is used for the next insert
        stored.cells.swap(written.cells);
        stored.bytes.swap(written.bytes);
        stored.values.swap(written.values);
    }
    if (m_autoCol >= 0 && !withAutoInc) {
        for (RowCells* r : {&stored, copy ? &written : nullptr}) {
            if (!r)
                continue;
            Cell& c = r->cells[size_t(m_autoCol)];
            c.kind = Cell::Integer;
            c.i = id;
        }
    }
    if (!m_insertKept) [[unlikely]] {
        dropRow(row);
        fetchOne(row);
    }
    if (m_posValid) [[unlikely]]
        notePosition(id, row, atEnd);
    return id;
}

// Positions by id kept while rows are appended; any other insert lets them go
// (they are made again when asked for).
void TableSource::notePosition(qint64 id, int row, bool atEnd)
{
    if (atEnd && m_posDense.empty()) {
        m_pos.insert(id, row);
    } else if (atEnd && id >= m_posBase && id - m_posBase < qint64(m_posDense.size()) + 1024) {
        if (id - m_posBase >= qint64(m_posDense.size()))
            m_posDense.resize(size_t(id - m_posBase + 1), -1);
        m_posDense[size_t(id - m_posBase)] = row;
    } else {
        m_posValid = false;
    }
}

// Where the rows held name the id the file gave a new row; -1 when nowhere
// (as a rule: an id above every id held, looked at once).
int TableSource::heldStale(qint64 id)
{
    if (!m_ceilingKnown) {   // once after each read of the rows (inserts keep it)
        m_idCeiling = m_ids.empty() ? std::numeric_limits<qint64>::min() : *std::max_element(m_ids.begin(), m_ids.end());
        m_ceilingKnown = true;
    }
    if (id > m_idCeiling) [[likely]] {
        m_idCeiling = id;
        return -1;
    }
    // (the positions by id, made once, serve the appends that follow: rows
    // deleted at the end by a statement and written again, an import)
    return rowOf(id);
}

// A row let go of (deleted, here or elsewhere): the rows after it move up one place.
void TableSource::forgetRow(int row)
{
    Window& win = m_win;
    m_side.change().remove(m_ids[size_t(row)]);
    const int i = row - win.start();
    if (i < 0)
        win.shift(-1);
    else if (i < win.size())
        win.eraseAt(i);
    if (row < int(m_earlyIds.size()))
        clearEarly();
    m_ids.erase(m_ids.begin() + row);
    m_posValid = false;
}

// A row inserted before the end: the rows from it on move down one place.
void TableSource::placeInserted(int row, qint64 id)
{
    Window& win = m_win;
    if (row < win.start())
        win.shift(1);
    else if (row < win.end())
        win.insertAt(row - win.start()).id = id;
    if (row < int(m_earlyIds.size()))
        clearEarly();
    m_ids.insert(m_ids.begin() + row, id);
    if (m_sorted && ((row > 0 && m_ids[size_t(row - 1)] > id) || (row + 1 < count() && m_ids[size_t(row + 1)] < id)))
        m_sorted = false;
}

// The row kept by insertRow is made from the values written, the auto-increment
// value the file gave put in: the same values, read with the columns' types.
bool TableSource::keepsWritten(QVariantList& written, qint64 id) const
{
    if (!m_insertKept || written.size() != m_cols.size())
        return false;
    if (m_autoCol >= 0) {
        const QVariant& given = written.at(m_autoCol);
        if (!hasType(given) || (!holdsExactly<qlonglong>(given) && given.typeId() != QMetaType::LongLong && given.isNull()))
            written[m_autoCol] = QVariant(qlonglong(id));
    }
    return true;
}

void TableSource::updateRow(int row, const QVariantList& values, const QList<bool>& changed)
{
    QStringList sets;
    QVariantList vals;
    for (int c = 0; c < m_cols.size(); ++c) {
        if (!changed.value(c))
            continue;
        sets << quoteIdent(m_cols.at(c).name) + QStringLiteral("=?");
        vals << values.value(c);
    }
    const qint64 id = m_ids.at(size_t(row));
    const QVariantList key = heldKey(row);
    noteWalkKey(row);
    dropRow(row);
    if (sets.isEmpty())
        return;
    vals << id << key;
    Stmt st(*m_db, QStringLiteral("UPDATE OR ABORT %1 SET %2 WHERE rowid=?%3").arg(m_sqlName, sets.join(QLatin1Char(',')), keyCondition(key)));
    st.bind({}, vals);
    sqlite3* h = nativeHandle(*m_db);
    const sqlite3_int64 before = sqlite3_total_changes64(h);
    st.step();
    if (sqlite3_changes(h) == 0)   // another workstation deleted it
        throw EngineError(QStringLiteral("Record/Key deleted."));
    // a trigger of the file wrote more than the row: the row is read from the file
    if (sqlite3_total_changes64(h) - before == 1)
        storeValues(row, values);
}

void TableSource::deleteRow(int row)
{
    settle(-1);
    const qint64 id = m_ids.at(size_t(row));
    const QVariantList key = heldKey(row);
    if (!key.isEmpty()) [[unlikely]] {
        Stmt st(*m_db, m_deleteKeyStmt, QStringLiteral("DELETE FROM %1 WHERE rowid=?%2").arg(m_sqlName, keyCondition(key)));
        st.bind({}, QVariantList{id} << key);
        st.step();
        if (sqlite3_changes(nativeHandle(*m_db)) == 0) {
            // deleted elsewhere: gone as before, unless the id was given to another row since
            Stmt held(*m_db, QStringLiteral("SELECT 1 FROM %1 WHERE rowid=?").arg(m_sqlName));
            held.bind({}, {id});
            if (held.step())
                throw EngineError(QStringLiteral("Record/Key deleted."));
        }
    } else {
        Stmt st(*m_db, m_deleteStmt, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_sqlName));
        st.bind({}, {id});
        st.step();
    }
    forgetRow(row);
}

void TableSource::emptyAll()
{
    m_db->exec(QStringLiteral("DELETE FROM %1").arg(m_sqlName));
    m_walk = 0;
    m_walkLo = 0;
    m_walked.clear();
    m_walkKeys.clear();
    m_ids.clear();
    m_sorted = true;
    clearCache();
    m_posValid = false;
    m_provisional = false;
    m_handleOf.clear();
}

int TableSource::findFirst(const QList<int>& cols, const QVariantList& vals, bool ci, bool partial)
{
    if (m_walk != 0)   // positions are known only as far as the walk went
        return -2;
    // the statement depends on the columns, the options and which values are
    // null: prepared once per such shape (until the rows are read again)
    std::string shape;   // short: kept without an allocation
    shape.reserve(size_t(cols.size()) * 3 + 1);
    shape += char((ci ? 1 : 0) | (partial ? 2 : 0));
    for (int k = 0; k < cols.size(); ++k) {
        shape += char(cols.at(k) & 0x7f);
        shape += char(cols.at(k) >> 7);
        shape += vals.value(k).isNull() ? 'n' : 'v';
    }
    // a search repeats the shape of the one before (lookups row after row):
    // its statement is at hand without a look into the map
    if (!m_lastFind || shape != m_lastShape) {
        m_lastFind = &m_find[shape];
        m_lastShape = shape;
    }
    std::unique_ptr<Find>& kept = *m_lastFind;
    QString sql;
    if (!kept) {
        kept = std::make_unique<Find>();
        bool exact = !ci && !partial;
        for (int k = 0; k < cols.size() && exact; ++k)
            exact = !vals.value(k).isNull();
        kept->unique = exact && uniqueOver(cols);
        QStringList conds;
        if (!m_cond.isEmpty())
            conds << QLatin1Char('(') + m_cond + QLatin1Char(')');
        for (int k = 0; k < cols.size(); ++k) {
            const ColumnInfo& c = m_cols.at(cols.at(k));
            const QString col = quoteIdent(c.name);
            if (vals.value(k).isNull()) {
                conds << col + QStringLiteral(" IS NULL");
            } else if (textType(c.type) && (ci || partial)) {
                const QString lhs = ci ? QStringLiteral("sr_lower(%1)").arg(col) : col;
                conds << (partial ? QStringLiteral("substr(%1,1,?) IS ?").arg(lhs) : lhs + QStringLiteral(" IS ?"));
            } else {
                conds << col + QStringLiteral(" = ?");
            }
        }
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(m_rowList, m_sqlName) +
              (conds.isEmpty() ? QStringLiteral("1") : conds.join(QStringLiteral(" AND ")));
    }
    // No ORDER BY: the planner then uses the searched field's index; the first
    // match in the dataset's order is the smallest position among the matches.
    Stmt st(*m_db, kept->stmt, sql);
    // A provisional table has no positions to compare: only a search whose one
    // match ends it is answered (others settle the order first).
    if (m_provisional && !kept->unique)
        return -2;
    int i = 0;
    for (const QVariant& v : std::as_const(m_condValues))
        bindValue(st.get(), ++i, v);
    for (int k = 0; k < cols.size(); ++k) {
        const ColumnInfo& c = m_cols.at(cols.at(k));
        const QVariant& v = vals.at(k);
        if (v.isNull())
            continue;
        if (textType(c.type) && (ci || partial)) {
            const QString s = ci ? v.toString().toLower() : v.toString();
            if (partial)   // SQLite's substr counts characters
                sqlite3_bind_int64(st.get(), ++i, core::charCount(s));
            bindValue(st.get(), ++i, s);
            continue;
        }
        bindValue(st.get(), ++i, v);
    }
    int best = -1;
    if (m_provisional) {
        if (st.step()) {
            best = handleFor(st.int64(m_idCell));
            readRow(st, slotFor(best, false));
        }
        return best;
    }
    while (st.step()) {
        const qint64 id = st.int64(m_idCell);
        const int r = rowOf(id);
        if (r >= 0 && (best < 0 || r < best)) {
            best = r;
            // The found row is read next: the window moves to it, as a jump's
            // read moves it (a row at the side costs a hash entry and, once the
            // side is full, the oldest row's lists, long out of the caches).
            readRow(st, slotFor(r, true));
            if (best == 0 || kept->unique)
                break;
        }
    }
    if (best >= 0) {   // a walk from the found row reads on from it in blocks
        m_lastFetch = best;
        m_runWay = 0;
        m_runBlock = Block;
    }
    return best;
}

// True when a unique index of the file (not a partial one) has only columns
// among `columns`: rows equal on those columns are then one row at most.
bool TableSource::uniqueOver(const QList<int>& columns)
{
    // asked at the first search of every opening: the answer is kept by the connection
    QList<int> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    // by the schema version the table was opened at: an index another
    // workstation drops or makes is asked about again
    QString key = m_schema + QLatin1Char('.') + m_table + QLatin1Char('@') + QString::number(m_schemaVersion) + QLatin1Char(':');
    for (int c : std::as_const(sorted))
        key += m_cols.at(c).name.toLower() + QLatin1Char(',');
    QHash<QString, bool>& known = DatabasePrivate::of(*m_db).uniqueOver;
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    const bool unique = uniqueIndexOver(columns);
    if (known.size() >= 1000)
        known.clear();
    known.insert(key, unique);
    return unique;
}

bool TableSource::uniqueIndexOver(const QList<int>& columns)
{
    Stmt list(*m_db, QStringLiteral("SELECT name FROM pragma_index_list(?, ?) WHERE \"unique\" = 1 AND partial = 0"));
    list.bind({}, {m_table, m_schema});
    QStringList indexes;
    while (list.step())
        indexes << list.value(0).toString();
    for (const QString& index : std::as_const(indexes)) {
        Stmt info(*m_db, QStringLiteral("SELECT name FROM pragma_index_info(?, ?)"));
        info.bind({}, {index, m_schema});
        bool covered = true, any = false;
        while (covered && info.step()) {
            any = true;
            const int c = columnIndex(info.value(0).toString());   // an expression has no name: -1
            covered = c >= 0 && columns.contains(c);
        }
        if (covered && any)
            return true;
    }
    return false;
}

// ---------------- QuerySource ----------------

static QString injectRowId(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        throw EngineError(QStringLiteral("A live query needs a SELECT statement."));
    QString out = sql;
    out.insert(m.capturedEnd(), QStringLiteral(" rowid AS \"__rowid\","));
    return out;
}

static QString firstFromTable(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+(\"([^\"]+)\"|([^\\s,()]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return {};
    QString t = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    if (t.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        t.chop(3);
    return t;
}

QuerySource::QuerySource(Database* db, const QString& sql, const QVariantMap& params, bool live, const QString& updateTable)
    : m_db(db), m_params(params), m_live(live)
{
    if (!db || !db->isConnected())
        throw EngineError(QStringLiteral("Database %1 is not connected.").arg(db ? db->name() : QString()));
    if (sql.trimmed().isEmpty())
        throw EngineError(QStringLiteral("No SQL statement available."));
    m_sql = live ? injectRowId(sql) : sql;
    if (live) {
        m_table = updateTable.isEmpty() ? firstFromTable(sql) : updateTable;
        if (m_table.isEmpty())
            throw EngineError(QStringLiteral("Cannot tell the table of a live query."));
    }
    // Columns from the prepared statement; types of expressions are settled at load.
    // The statement goes back to the connection's cache, where the load (and
    // the next opening of the query) takes it again instead of preparing it.
    Stmt st(*db, m_sql, true);
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
        if (live && m_ridCol < 0 && name == QLatin1String("__rowid")) {
            m_ridCol = i;
            continue;
        }
        ColumnInfo c;
        c.name = name;
        const char* decl = sqlite3_column_decltype(st.get(), i);
        if (decl) {
            c.type = typeOfDecl(QString::fromUtf8(decl), c.size);
            m_typed << true;
        } else {
            c.type = FieldType::Alpha;
            c.size = 255;
            c.untyped = true;
            m_typed << false;
        }
        m_cols << c;
    }
    m_lazy = live && m_ridCol >= 0 && !m_cols.isEmpty() && !m_typed.contains(false) && lazyLookups();
}

namespace {
constexpr int kQueryBlock = 64;     // rows read together on demand
constexpr int kHeld = 4096;         // rows of a lazy query held at most
} // namespace

// True when the statement, asked for one row id, searches one table by it (no
// scan, no join): reading rows on demand by their ids is then cheap and each id
// is one row.
bool QuerySource::lazyLookups()
{
    Stmt plan(*m_db, QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM (\n%1\n) WHERE \"__rowid\" = ?").arg(m_sql), false);
    int steps = 0;
    bool search = false;
    while (plan.step()) {
        ++steps;
        const QString detail = plan.value(3).toString();
        search = detail.startsWith(QLatin1String("SEARCH ")) &&
                 (detail.contains(QLatin1String("INTEGER PRIMARY KEY")) || detail.contains(QLatin1String("rowid=?")));
    }
    return steps == 1 && search;
}

// True when the statement reads one table in row order: one full scan of it, no
// index, no sort, no join.
bool QuerySource::plainScan(const QString& sql)
{
    Stmt plan(*m_db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, false);
    int steps = 0;
    bool scan = false;
    while (plan.step()) {
        ++steps;
        const QString detail = plan.value(3).toString();
        scan = detail.startsWith(QLatin1String("SCAN ")) && !detail.contains(QLatin1String(" USING ")) &&
               !detail.contains(QLatin1String("INDEX"));
    }
    return steps == 1 && scan;
}

QVariantList QuerySource::readValues(const Stmt& st)
{
    QVariantList out;
    out.reserve(m_cols.size());
    int c = 0;
    for (int i = 0; i < st.columnCount(); ++i) {
        if (i == m_ridCol)
            continue;
        if (c >= m_cols.size())
            break;
        out << (m_typed.at(c) ? st.value(i, m_cols.at(c).type) : st.value(i));
        ++c;
    }
    return out;
}

const QVariantList* QuerySource::heldOf(int row) const
{
    if (!m_lazy)
        return &m_rows.at(size_t(row));
    const auto it = m_heldRows.constFind(m_ids.at(size_t(row)));
    return it == m_heldRows.cend() ? nullptr : &*it;
}

void QuerySource::hold(int row, const QVariantList& values)
{
    if (m_lazy)
        m_heldRows.insert(m_ids.at(size_t(row)), values);
    else
        m_rows.at(size_t(row)) = values;
}

// before the row's id goes from m_ids
void QuerySource::letGo(int row)
{
    if (m_lazy)
        m_heldRows.remove(m_ids.at(size_t(row)));
    else
        m_rows.erase(m_rows.begin() + row);
}

const QVariantList& QuerySource::held(int row)
{
    if (!m_lazy)
        return m_rows.at(size_t(row));
    const qint64 id = m_ids.at(size_t(row));
    if (const auto it = m_heldRows.constFind(id); it != m_heldRows.cend())
        return *it;
    const int n = count();
    if (m_heldRows.size() >= kHeld) {
        // let go of all but the rows around this one (a walk reads on from here)
        QHash<qint64, QVariantList> kept;
        for (int i = qMax(0, row - kQueryBlock); i <= qMin(n - 1, row + kQueryBlock); ++i)
            if (const auto it = m_heldRows.constFind(m_ids[size_t(i)]); it != m_heldRows.cend())
                kept.insert(it.key(), *it);
        m_heldRows.swap(kept);
    }
    // the block from this row on; the block before it when the next row is held (a walk back)
    int from = row, to = qMin(n, row + kQueryBlock);
    if (row + 1 < n && m_heldRows.contains(m_ids[size_t(row + 1)])) {
        from = qMax(0, row - kQueryBlock + 1);
        to = row + 1;
    }
    QVariantList ids;
    QSet<qint64> at;
    for (int i = from; i < to; ++i) {
        const qint64 want = m_ids[size_t(i)];
        if (!m_heldRows.contains(want) && !at.contains(want)) {
            ids << want;
            at.insert(want);
        }
    }
    QString marks = QStringLiteral("?");
    for (qsizetype i = 1; i < ids.size(); ++i)
        marks += QStringLiteral(",?");
    Stmt st(*m_db, QStringLiteral("SELECT * FROM (\n%1\n) WHERE \"__rowid\" IN (%2)").arg(m_sql, marks), false);
    st.bind(m_params, ids);
    while (st.step()) {
        const qint64 got = st.int64(m_ridCol);
        if (at.remove(got))
            m_heldRows.insert(got, readValues(st));
    }
    // rows the file no longer holds (deleted on another workstation) read as nulls until the next refresh
    for (const qint64 gone : std::as_const(at)) {
        QVariantList nulls;
        for (qsizetype c = 0; c < m_cols.size(); ++c)
            nulls << QVariant();
        m_heldRows.insert(gone, nulls);
    }
    return *m_heldRows.constFind(id);
}

QString QuerySource::columnExpr(int column) const { return quoteIdent(m_cols.at(column).name); }

void QuerySource::load(const QString& condition, const QVariantList& values)
{
    const QString sql = condition.isEmpty() ? m_sql
                                            : QStringLiteral("SELECT * FROM (\n%1\n) WHERE %2").arg(m_sql, condition);
    Stmt st(*m_db, sql, true);
    st.bind(m_params, values);
    const int raw = st.columnCount();
    std::vector<QVariantList> rows;
    std::vector<qint64> ids;
    // storage classes seen per untyped column
    QList<int> seen(m_cols.size(), 0);   // bit 1 integer, 2 float, 4 text, 8 blob
    QList<int> maxLen(m_cols.size(), 0);
    qint64 ordinal = 0;
    if (m_lazy) {
        // Its row ids alone are kept, in the statement's order. A statement that
        // reads its table in row order gives the ids of a statement that asks for
        // nothing else (the smallest index is read, not every row) in order.
        // Every id of a large table: its pages pass through a small cache.
        const PassingRead passing(*m_db);
        if (plainScan(sql)) {
            Stmt only(*m_db, QStringLiteral("SELECT \"__rowid\" FROM (\n%1\n)").arg(sql), false);
            only.bind(m_params, values);
            while (only.step())
                ids.push_back(only.int64(0));
            std::sort(ids.begin(), ids.end());
        } else {
            while (st.step())
                ids.push_back(st.int64(m_ridCol));
        }
        ids.shrink_to_fit();
        std::vector<QVariantList>().swap(m_rows);
        m_heldRows = {};
        m_ids.swap(ids);
        m_indexCol = -1;
        return;
    }
    while (st.step()) {
        QVariantList vals;
        vals.reserve(m_cols.size());
        int c = 0;
        for (int i = 0; i < raw; ++i) {
            if (i == m_ridCol)
                continue;
            if (c >= m_cols.size())
                break;
            if (m_typed.at(c)) {
                vals << st.value(i, m_cols.at(c).type);
            } else {
                const int t = sqlite3_column_type(st.get(), i);
                seen[c] |= t == SQLITE_INTEGER ? 1 : t == SQLITE_FLOAT ? 2 : t == SQLITE_TEXT ? 4 : t == SQLITE_BLOB ? 8 : 0;
                QVariant v = st.value(i);
                if (t == SQLITE_TEXT)
                    maxLen[c] = qMax(maxLen[c], int(v.toString().size()));
                vals << v;
            }
            ++c;
        }
        rows.push_back(vals);
        ids.push_back(m_ridCol >= 0 ? st.int64(m_ridCol) : ordinal++);
    }
    for (int c = 0; c < m_cols.size(); ++c) {
        if (m_typed.at(c))
            continue;
        ColumnInfo& ci = m_cols[c];
        const int s = seen.at(c);
        if (s & 8) { ci.type = FieldType::Blob; ci.size = 0; }
        else if (s & 4) { ci.type = FieldType::Alpha; ci.size = qMax(1, maxLen.at(c)); }
        else if (s & 2) {
            ci.type = FieldType::Number; ci.size = 0;
            for (QVariantList& r : rows)
                if (!r[c].isNull()) r[c] = r[c].toDouble();
        } else if (s & 1) { ci.type = FieldType::Long; ci.size = 0; }
    }
    m_rows.swap(rows);
    m_heldRows = {};
    m_ids.swap(ids);
    m_nextOrdinal = ordinal;
    m_indexCol = -1;
}

// Lookup fields search a query (often a grouped one) once per row shown: an
// exact search on one column uses a hash of that column, built on first use.
int QuerySource::findFirst(const QList<int>& cols, const QVariantList& vals, bool ci, bool partial)
{
    if (m_lazy && !cols.isEmpty() && !ci && !partial &&
        std::none_of(vals.cbegin(), vals.cend(), [](const QVariant& v) { return v.isNull(); })) {
        // rows not held: the statement finds the matches, the first in order is taken
        QStringList conds;
        for (const int c : cols)
            conds << quoteIdent(m_cols.at(c).name) + QStringLiteral(" = ?");
        Stmt st(*m_db,
                QStringLiteral("SELECT \"__rowid\" FROM (\n%1\n) WHERE %2").arg(m_sql, conds.join(QStringLiteral(" AND "))),
                false);
        st.bind(m_params, vals);
        QSet<qint64> found;
        while (st.step())
            found.insert(st.int64(0));
        if (found.isEmpty())
            return -1;
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (found.contains(m_ids[i]))
                return int(i);
        return -1;
    }
    if (m_lazy || cols.size() != 1 || ci || partial || vals.value(0).isNull())
        return RowSource::findFirst(cols, vals, ci, partial);
    const int c = cols.first();
    const FieldType t = m_cols.at(c).type;
    auto key = [t](const QVariant& v) {
        if (t == FieldType::Number || t == FieldType::Money)
            return QString::number(v.toDouble(), 'g', 17);
        if (t == FieldType::Long || t == FieldType::Short || t == FieldType::AutoInc)
            return QString::number(v.toLongLong());
        return v.toString();
    };
    if (m_indexCol != c) {
        m_index.clear();
        for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
            const QVariant& v = m_rows[size_t(r)].at(c);
            if (!v.isNull())
                m_index.insert(key(v), r);
        }
        m_indexCol = c;
    }
    return m_index.value(key(vals.first()), -1);
}

int QuerySource::rowOf(qint64 id) const
{
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return int(i);
    return -1;
}

QStringList QuerySource::tableColumns()
{
    if (m_tableCols.isEmpty())
        m_tableCols = m_db->columnNames(m_table);
    return m_tableCols;
}

bool QuerySource::reread(qint64 id, QVariantList& out)
{
    Stmt st(*m_db, QStringLiteral("SELECT * FROM (\n%1\n) WHERE \"__rowid\" = ?").arg(m_sql), false);
    QVariantList pos{id};
    st.bind(m_params, pos);
    if (!st.step())
        return false;
    out = readValues(st);
    return true;
}

QString QuerySource::tableColumnOf(int c)
{
    for (const QString& t : tableColumns())
        if (t.compare(m_cols.at(c).name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

bool QuerySource::heldIsGone(int row, const QVariantList& now)
{
    const QVariantList* h = heldOf(row);
    if (!h || h->isEmpty() || now.size() != h->size())
        return false;
    const QVariantList& held = *h;
    const std::shared_ptr<const TableShape> shape = tableShape(m_db, m_table);
    if (!shape || shape->keyCols.isEmpty())
        return false;
    for (const int k : shape->keyCols) {
        const QString& key = shape->cols.at(k).name;
        for (int c = 0; c < m_cols.size(); ++c)
            if (tableColumnOf(c).compare(key, Qt::CaseInsensitive) == 0 && held.at(c) != now.at(c))
                return true;
    }
    return false;
}

// (a row the query no longer lists under the id is not compared: written by the id alone)
bool QuerySource::heldIsGone(int row)
{
    if (const QVariantList* h = heldOf(row); !h || h->isEmpty())
        return false;
    QVariantList now;
    return reread(m_ids.at(size_t(row)), now) && heldIsGone(row, now);
}

qint64 QuerySource::insertRow(int row, const QVariantList& values)
{
    if (!m_live)
        throw EngineError(QStringLiteral("Cannot modify a read-only dataset."));
    QStringList cols, ph;
    QVariantList vals;
    for (int c = 0; c < m_cols.size(); ++c) {
        if (values.value(c).isNull())
            continue;
        const QString t = tableColumnOf(c);
        if (t.isEmpty())
            continue;
        cols << quoteIdent(t);
        ph << QStringLiteral("?");
        vals << values.value(c);
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT OR ABORT INTO %1 DEFAULT VALUES").arg(quoteIdent(m_table))
        : QStringLiteral("INSERT OR ABORT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(m_table), cols.join(QLatin1Char(',')), ph.join(QLatin1Char(',')));
    {
        Stmt st(*m_db, sql);
        st.bind({}, vals);
        st.step();
    }
    // a trigger of the file that ignores the row stores nothing (the last row
    // id is then another insert's)
    if (sqlite3_changes(nativeHandle(*m_db)) == 0)
        throw EngineError(QStringLiteral("The row was not stored: a trigger of table %1 ignored it.").arg(m_table));
    const qint64 id = m_db->lastInsertRowId();
    QVariantList stored;
    if (!reread(id, stored)) {
        // the new row does not match the statement's conditions: show what was written
        stored = values;
        const QString t = m_table;
        for (int c = 0; c < m_cols.size(); ++c) {
            const QString tc = tableColumnOf(c);
            if (tc.isEmpty())
                continue;
            Stmt one(*m_db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(quoteIdent(tc), quoteIdent(t)));
            one.bind({}, {id});
            if (one.step())
                stored[c] = one.value(0, m_cols.at(c).type);
        }
    }
    // a row deleted elsewhere whose id the file gave the new row (a table
    // without an auto-increment key) goes: the id is the new row's
    if (const int stale = rowOf(id); stale >= 0) [[unlikely]] {
        letGo(stale);
        m_ids.erase(m_ids.begin() + stale);
        if (stale < row)
            --row;
    }
    row = qBound(0, row, count());
    m_indexCol = -1;
    if (m_lazy)
        m_heldRows.insert(id, stored);
    else
        m_rows.insert(m_rows.begin() + row, stored);
    m_ids.insert(m_ids.begin() + row, id);
    return id;
}

void QuerySource::updateRow(int row, const QVariantList& values, const QList<bool>& changed)
{
    if (!m_live)
        throw EngineError(QStringLiteral("Cannot modify a read-only dataset."));
    QStringList sets;
    QVariantList vals;
    for (int c = 0; c < m_cols.size(); ++c) {
        if (!changed.value(c))
            continue;
        const QString t = tableColumnOf(c);
        if (t.isEmpty())
            throw EngineError(QStringLiteral("Field '%1' cannot be modified").arg(m_cols.at(c).name));
        sets << quoteIdent(t) + QStringLiteral("=?");
        vals << values.value(c);
    }
    const qint64 id = m_ids.at(size_t(row));
    if (!sets.isEmpty()) {
        std::optional<Transaction> tx;   // the check and the write in one
        if (!m_db->inTransaction())
            tx.emplace(*m_db);
        if (heldIsGone(row))
            throw EngineError(QStringLiteral("Record/Key deleted."));
        vals << id;
        Stmt st(*m_db, QStringLiteral("UPDATE OR ABORT %1 SET %2 WHERE rowid=?").arg(quoteIdent(m_table), sets.join(QLatin1Char(','))));
        st.bind({}, vals);
        st.step();
        if (sqlite3_changes(nativeHandle(*m_db)) == 0)
            throw EngineError(QStringLiteral("Record/Key deleted."));
        if (tx)
            tx->commit();
    }
    hold(row, values);
    m_indexCol = -1;
    refetch(row);
}

void QuerySource::deleteRow(int row)
{
    if (!m_live)
        throw EngineError(QStringLiteral("Cannot modify a read-only dataset."));
    std::optional<Transaction> tx;   // the check and the write in one
    if (!m_db->inTransaction())
        tx.emplace(*m_db);
    if (heldIsGone(row))
        throw EngineError(QStringLiteral("Record/Key deleted."));
    Stmt st(*m_db, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(m_table)));
    st.bind({}, {m_ids.at(size_t(row))});
    st.step();
    if (tx)
        tx->commit();
    m_indexCol = -1;
    letGo(row);
    m_ids.erase(m_ids.begin() + row);
}

void QuerySource::emptyAll()
{
    if (!m_live)
        throw EngineError(QStringLiteral("Cannot modify a read-only dataset."));
    m_db->exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(m_table)));
    m_indexCol = -1;
    m_rows.clear();
    m_heldRows.clear();
    m_ids.clear();
}

bool QuerySource::refetch(int row)
{
    if (row < 0 || row >= count())
        return false;
    if (!m_live)
        return true;
    QVariantList stored;
    if (!reread(m_ids.at(size_t(row)), stored) || heldIsGone(row, stored))
        return false;
    hold(row, stored);
    m_indexCol = -1;
    return true;
}

} // namespace db

/*
 * Turns table names, index choices, ranges, SQL text and master links into the row sources that a
 * Dataset reads, and relays a dataset's signals to its listeners. Table and MemTable derive an
 * ORDER BY from index fields and hand it to a TableSource; Query hands its text and parameters to
 * a QuerySource. A detail listens to its master's DataSource: Table reapplies its condition when
 * the master moves, Query closes and opens again with parameters filled from the master's fields.
 * Settings a source is built from are read in createSource(), so the setters close, reopen or
 * reapply where an open dataset must follow at once, and otherwise wait for the next open.
 */
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetPrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/Sources.h"
#include <QRegularExpression>

namespace db {

// ---------------- Table ----------------

Table::Table(Database* db, const QString& tableName, QObject* parent)
    : Dataset(db, parent), d(std::make_unique<Private>())
{
    d->m_table = tableName;
}

Table::~Table() = default;

QString Table::tableName() const { return d->m_table; }
QString Table::indexName() const { return d->m_indexName; }
QString Table::masterFields() const { return d->m_masterFields; }

void Table::setTableName(const QString& name)
{
    // The same name again leaves an open table open. A new name closes it first, since the present
    // source was built for the old table.
    if (name == d->m_table)
        return;
    close();
    d->m_table = name;
}

// An index name and a list of index fields exclude each other: each setter clears the other's
// value, so the last one called decides the order.
void Table::setIndexName(const QString& name)
{
    d->m_indexName = name;
    d->m_indexFields.clear();
    if (active())
        reopenKeepingPosition();
}

void Table::setIndexFieldNames(const QString& fields)
{
    d->m_indexFields = fields;
    d->m_indexName.clear();
    if (active())
        reopenKeepingPosition();
}

// The order is settled in steps: the explicit field list, then the declared index of that name,
// then an index found in the file, then the primary index. An empty list means no order is known,
// which happens only when no index was asked for; a named index that cannot be found throws
// instead.
QStringList Table::orderFields() const
{
    if (!d->m_indexFields.isEmpty())
        return splitFieldList(d->m_indexFields);
    const std::optional<TableDef> def = database() ? database()->tableDef(d->m_table) : std::nullopt;
    if (!d->m_indexName.isEmpty()) {
        if (def)
            for (const IndexDef& ix : def->indexes)
                if (ix.name.compare(d->m_indexName, Qt::CaseInsensitive) == 0)
                    return ix.fields;
        // an index of the file that is not declared
        if (database() && database()->isConnected()) {
            // The file's index is looked up under the table's name, a dollar sign and the index
            // name: table ORDERS with index ByDate asks for ORDERS$ByDate. An unknown index yields
            // no rows rather than an error, hence the test for an empty list afterwards.
            QStringList out;
            for (const Row& r : database()->select(QStringLiteral("SELECT name FROM pragma_index_info(:ix)"),
                                                   {{QStringLiteral("ix"), d->m_table + QLatin1Char('$') + d->m_indexName}}))
                out << r.value(0).toString();
            if (!out.isEmpty())
                return out;
        }
        throw EngineError(QStringLiteral("%1: Index '%2' not found").arg(objectName(), d->m_indexName));
    }
    if (def)
        for (const IndexDef& ix : def->indexes)
            if (ix.primary)
                return ix.fields;
    return {};
}

// Reports the order in effect, so a table with no index set gives its primary index's fields. A
// getter must not throw here: where orderFields() raises an Error, the answer is an empty text.
QString Table::indexFieldNames() const
{
    try {
        return orderFields().join(QLatin1Char(';'));
    } catch (const Error&) {
        return {};
    }
}

// True for any collation other than Binary on any order field, not just for one that ignores case.
// createSource() relies on this wider meaning when it decides whether reading on by index seek is
// allowed.
bool Table::indexIsCaseInsensitive() const
{
    for (Collation c : orderCollations())
        if (c != Collation::Binary)
            return true;
    return false;
}

// Collation of each order field: the declared index named, or the declared
// index over the same fields as setIndexFieldNames; else Binary.
QList<Collation> Table::orderCollations() const
{
    // The list may be empty or not cover the order: no database, no declared table, or an index
    // known only to the file. Callers therefore read it with value(i, Collation::Binary) and not
    // with at(i).
    QList<Collation> out;
    if (!database())
        return out;
    const std::optional<TableDef> def = database()->tableDef(d->m_table);
    if (!def)
        return out;
    const QStringList fields = d->m_indexFields.isEmpty() ? QStringList() : splitFieldList(d->m_indexFields);
    for (const IndexDef& ix : def->indexes) {
        bool match = false;
        if (!d->m_indexFields.isEmpty()) {
            // The whole list must agree in count and sequence, letter case aside: the fields A;B
            // match neither an index over A alone nor one over B;A. Without a match the order is
            // Binary.
            match = ix.fields.size() == fields.size();
            for (int i = 0; match && i < fields.size(); ++i)
                match = ix.fields.at(i).compare(fields.at(i), Qt::CaseInsensitive) == 0;
        } else if (!d->m_indexName.isEmpty()) {
            match = ix.name.compare(d->m_indexName, Qt::CaseInsensitive) == 0;
        } else {
            match = ix.primary;
        }
        if (match) {
            for (int i = 0; i < ix.fields.size(); ++i)
                out << ix.collation(i);
            return out;
        }
    }
    return out;
}

// Closing with rowid makes the order total: two rows with equal index fields still have a fixed
// sequence. With no order fields the rows come by rowid alone.
QString Table::orderBy() const
{
    const QStringList f = orderFields();
    const QList<Collation> coll = orderCollations();
    QStringList parts;
    for (int i = 0; i < f.size(); ++i)
        parts << quoteIdent(f.at(i)) + collateClause(coll.value(i, Collation::Binary));
    parts << QStringLiteral("rowid");
    return parts.join(QStringLiteral(", "));
}

std::unique_ptr<RowSource> Table::createSource()
{
    if (d->m_table.isEmpty())
        throw EngineError(QStringLiteral("%1: no table name").arg(objectName()));
    // a saved query used as a table: rows of its view, read-only
    const std::shared_ptr<const TableShape> shape = tableShape(database(), d->m_table);
    // The order is built here and not by orderBy(), whose last term is a rowid that a view's rows
    // do not have. With no order fields the ORDER BY is left out and the view's own sequence
    // stands.
    if (shape->view) {
        QString sql = QStringLiteral("SELECT * FROM ") + quoteIdent(d->m_table);
        const QStringList order = orderFields();
        if (!order.isEmpty()) {
            const QList<Collation> coll = orderCollations();
            QStringList cols;
            for (int i = 0; i < order.size(); ++i)
                cols << quoteIdent(order.at(i)) + collateClause(coll.value(i, Collation::Binary));
            sql += QStringLiteral(" ORDER BY ") + cols.join(QStringLiteral(", "));
        }
        return std::make_unique<QuerySource>(database(), sql, Params{}, false, QString());
    }
    const bool collated = indexIsCaseInsensitive();
    // reading on by index seek needs the column's own order (not NOCASE or serbian)
    auto source = std::make_unique<TableSource>(database(), shape, orderBy(), orderFields(), !collated);
    // A negative count means none was set, and the source keeps its own default. The count is held
    // in the table because each open makes a new source.
    if (d->m_earlyRows >= 0)
        source->setRowsReadWithValues(d->m_earlyRows);
    return source;
}

void Table::setRowsReadWithValues(int rows)
{
    // Clamped to 0, so after the first call the count counts as set and goes to later sources too.
    // The cast gives null for a closed table or a view's QuerySource, and then the count just
    // waits.
    d->m_earlyRows = qMax(0, rows);
    if (auto* ts = dynamic_cast<TableSource*>(source()))
        ts->setRowsReadWithValues(d->m_earlyRows);
}

void Table::setRange(const QVariantList& start, const QVariantList& end)
{
    d->m_ranged = true;
    d->m_rangeStart = start;
    d->m_rangeEnd = end;
    reapply();
}

void Table::cancelRange()
{
    if (!d->m_ranged)
        return;
    d->m_ranged = false;
    d->m_rangeStart.clear();
    d->m_rangeEnd.clear();
    reapply();
}

// Builds the condition for the range and the master link, with plain '?' placeholders. Values are
// appended in the order their placeholders appear: range start, range end, master values. A new
// condition must keep text and values in step. An empty result means no restriction.
QString Table::extraCondition(QVariantList& values) const
{
    QStringList conds;
    const QStringList order = orderFields();
    if (d->m_ranged) {
        // The longer of the two bounds sets how many leading order fields are compared, but no
        // more than the order has. With order A;B;C, start {1, 5} and end {3, 2}, n is 2 and the
        // condition is (A,B) >= (?,?) AND (A,B) <= (?,?), with the values 1, 5, 3, 2. Row values
        // compare from the left, so the row A=2, B=0 is inside: B counts only where A ties.
        const int n = int(qMin(order.size(), qMax(d->m_rangeStart.size(), d->m_rangeEnd.size())));
        if (n > 0) {
            // the range follows the order's collation (a name range by the alphabet)
            const QList<Collation> coll = orderCollations();
            QStringList cols;
            for (int i = 0; i < n; ++i)
                cols << quoteIdent(order.at(i)) + collateClause(coll.value(i, Collation::Binary));
            const QString lhs = n == 1 ? cols.first() : QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
            // Does two things at once: returns the placeholders and appends their values. Call it
            // once per placeholder group, in the order the groups stand in the condition.
            auto tuple = [&](const QVariantList& v) {
                QStringList ph;
                for (int i = 0; i < n; ++i) {
                    ph << QStringLiteral("?");
                    values << v.value(i);
                }
                return n == 1 ? ph.first() : QLatin1Char('(') + ph.join(QLatin1Char(',')) + QLatin1Char(')');
            };
            if (!d->m_rangeStart.isEmpty())
                conds << lhs + QStringLiteral(" >= ") + tuple(d->m_rangeStart);
            if (!d->m_rangeEnd.isEmpty())
                conds << lhs + QStringLiteral(" <= ") + tuple(d->m_rangeEnd);
        }
    }
    if (d->m_master && !d->m_masterFields.isEmpty()) {
        const QStringList mf = splitFieldList(d->m_masterFields);
        Dataset* md = d->m_master->dataset();
        // Forgotten before anything else can happen, so that neither a master without a row nor
        // the throw below leaves old values for sameMasterValues() to compare with.
        d->m_readForMaster.reset();
        if (!md || !md->active() || md->recordCount() == 0 || md->state() == DataSetState::Insert) {
            // A constant false condition: without a current master record, or with one still being
            // inserted, the detail shows no rows instead of all of them.
            conds << QStringLiteral("0");
        } else {
            // Collected apart from values because the same list is kept in m_readForMaster. The
            // link goes by position: the first master field is matched with the first order field,
            // whatever their names.
            QVariantList master;
            for (int i = 0; i < mf.size(); ++i) {
                if (i >= order.size())
                    throw EngineError(QStringLiteral("%1: the index has fewer fields than the master link").arg(objectName()));
                conds << quoteIdent(order.at(i)) + QStringLiteral(" = ?");
                master << md->fieldByName(mf.at(i)).value();
            }
            values << master;
            d->m_readForMaster = std::move(master);
        }
    }
    return conds.join(QStringLiteral(" AND "));
}

// Gives a new detail record its master's key values, paired by position as in extraCondition(), so
// that it belongs to the rows shown. Extra master fields are passed over here without an error, as
// are order fields the dataset lacks or that are not of kind Data.
void Table::initNewRecord()
{
    if (!d->m_master || d->m_masterFields.isEmpty())
        return;
    Dataset* md = d->m_master->dataset();
    if (!md || !md->active() || md->recordCount() == 0)
        return;
    const QStringList mf = splitFieldList(d->m_masterFields);
    const QStringList order = orderFields();
    for (int i = 0; i < mf.size() && i < order.size(); ++i) {
        if (Field* f = findField(order.at(i)); f && f->kind() == FieldKind::Data)
            f->setValue(md->fieldByName(mf.at(i)).value());
    }
}

void Table::setMasterSource(DataSource* master)
{
    if (master == d->m_master)
        return;
    // The old master's connections must go first, or its moves would still drive this table.
    for (auto& c : d->m_masterConn)
        QObject::disconnect(c);
    d->m_master = master;
    if (master) {
        d->m_masterConn[0] = connect(master, &DataSource::scrolled, this, [this](int) { masterChanged(); });
        d->m_masterConn[1] = connect(master, &DataSource::dataChanged, this, [this](Field* f) {
            if (!f && sameMasterValues())   // the master's row read again for its own values
                return;
            // A null field stands for the whole record; a named one matters only if it is part of
            // the link, so typing into other fields of the master does not reread the detail.
            if (!f || d->m_masterFieldList.contains(f->fieldName(), Qt::CaseInsensitive))
                masterChanged();
        });
        // a closed master leaves its detail without rows
        d->m_masterConn[2] = connect(master, &DataSource::stateChanged, this, [this](DataSetState s) {
            if (s == DataSetState::Inactive)
                masterChanged();
        });
    }
    if (active())
        reapply();
}

DataSource* Table::masterSource() const { return d->m_master; }

void Table::setMasterFields(const QString& fields)
{
    d->m_masterFields = fields;
    d->m_masterFieldList = splitFieldList(fields);
    if (active())
        reapply();
}

// Tells whether the rows already read still fit the master. True needs all of these: the master
// flagged a refresh of its own values, the table is active, and each link value equals the one
// last put into the condition. Any doubt gives false, which costs one more read but no wrong rows.
bool Table::sameMasterValues() const
{
    const Dataset* md = d->m_master ? d->m_master->dataset() : nullptr;
    if (!md || !md->Dataset::d->m_ownValuesRefreshed || !d->m_readForMaster || !active())
        return false;
    const QStringList mf = splitFieldList(d->m_masterFields);
    if (mf.size() != d->m_readForMaster->size())
        return false;
    for (int i = 0; i < mf.size(); ++i)
        if (md->fieldByName(mf.at(i)).value() != d->m_readForMaster->at(i))
            return false;
    return true;
}

// An edit in progress holds the detail back only while the database rereads after a rollback; at
// other times the detail follows its master even when it is being edited.
void Table::masterChanged()
{
    if (!active() || (isEditing() && Database::rereadingAfterRollback()))
        return;
    // the master moved: the detail follows it
    reapply();
}

// ---------------- Query ----------------

Query::Query(Database* db, QObject* parent) : Dataset(db, parent), d(std::make_unique<Private>()) {}

Query::~Query() = default;

// Changes made through this reference do not close an open query, as setSql() does; they reach the
// source when it is next created.
QStringList& Query::sql() { return d->m_sql; }
const QStringList& Query::sql() const { return d->m_sql; }
void Query::setSql(const QStringList& lines)
{
    close();
    d->m_sql = lines;
}
QString Query::sqlText() const { return d->m_sql.join(QLatin1Char('\n')); }
QString Query::sqlLine(int i) const { return d->m_sql.value(i); }
const Params& Query::params() const { return d->m_params; }
void Query::clearParams() { d->m_params.clear(); }
void Query::setRequestLive(bool live) { d->m_live = live; }
bool Query::requestLive() const { return d->m_live; }
void Query::setUpdateTable(const QString& table) { d->m_updateTable = table; }

void Query::setSqlText(const QString& text)
{
    close();
    QString t = text;
    // Line ends are unified before the split, so no line keeps a trailing carriage return and
    // sqlText() joins them with plain newlines. An empty text becomes one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    d->m_sql = t.split(QLatin1Char('\n'));
}

void Query::setSqlLine(int i, const QString& line)
{
    if (i < 0)
        return;
    close();
    while (d->m_sql.size() <= i)
        d->m_sql << QString();
    d->m_sql[i] = line;
}

// A leading colon is dropped and letter case ignored, so ":ID" overwrites a value stored as "id",
// and the stored spelling stays. Without this, one parameter could be held under two keys.
void Query::setParam(const QString& name, const QVariant& value)
{
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (auto it = d->m_params.begin(); it != d->m_params.end(); ++it)
        if (it.key().compare(n, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    d->m_params.insert(n, value);
}

QVariant Query::param(const QString& name) const
{
    const QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (auto it = d->m_params.begin(); it != d->m_params.end(); ++it)
        if (it.key().compare(n, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString Query::updateTable() const { return d->m_updateTable; }

// Unlike Table::setMasterSource(), this does not refresh an open query; the new master counts from
// its next signal or the next open. Changes to single fields are ignored, since only a null field
// reports the whole record.
void Query::setDataSource(DataSource* master)
{
    if (master == d->m_master)
        return;
    for (auto& c : d->m_masterConn)
        QObject::disconnect(c);
    d->m_master = master;
    if (master) {
        // the master's record changed as a whole: a move, an insert, a post, a cancel
        d->m_masterConn[0] = connect(master, &DataSource::scrolled, this, [this](int) { masterChanged(); });
        d->m_masterConn[1] = connect(master, &DataSource::dataChanged, this, [this](Field* f) {
            if (!f)
                masterChanged();
        });
    }
}

DataSource* Query::dataSource() const { return d->m_master; }

void Query::masterChanged()
{
    if (!active() || (isEditing() && Database::rereadingAfterRollback()))
        return;
    // Opening again builds a new source, and with it the parameters from the master's present
    // record.
    close();
    open();
}

static Params paramsWithMaster(const Params& own, DataSource* master, const QString& sql, Database* db)
{
    Params p = own;
    if (!master || !master->dataset() || !master->dataset()->active())
        return p;
    // The names are found by a text search, not by parsing the SQL. A name must start with a
    // letter or underscore, so the time 12:30 yields none.
    Q_UNUSED(db);
    // every ":name" of the statement without a value of its own comes from the master
    static const QRegularExpression re(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        bool have = false;
        for (auto j = p.constBegin(); j != p.constEnd(); ++j)
            if (j.key().compare(n, Qt::CaseInsensitive) == 0) { have = true; break; }
        // The query's own value wins even when it is null, because only the key is looked for.
        // This also skips the second occurrence of a name the master has already filled. A name
        // found in neither place stays out of the result.
        if (have)
            continue;
        if (Field* f = master->dataset()->findField(n))
            p.insert(n, f->value());
    }
    return p;
}

std::unique_ptr<RowSource> Query::createSource()
{
    const QString sql = sqlText();
    return std::make_unique<QuerySource>(database(), sql, paramsWithMaster(d->m_params, d->m_master, sql, database()),
                                         d->m_live, d->m_updateTable);
}

void Query::beforeReload()
{
    // A reload keeps the source, so its parameters are worked out again here to pick up values set
    // since it was made. The static cast holds because createSource() makes nothing but a
    // QuerySource; with no source it stays null.
    if (auto* qs = static_cast<QuerySource*>(source()))
        qs->setParams(paramsWithMaster(d->m_params, d->m_master, sqlText(), database()));
}

// Runs the statement directly on the database without creating a source. Master fields fill
// missing parameters just as they do for an open query.
int Query::execSql()
{
    if (!database())
        throw EngineError(QStringLiteral("%1: no database").arg(objectName()));
    const QString sql = sqlText();
    return database()->exec(sql, paramsWithMaster(d->m_params, d->m_master, sql, database()));
}

// ---------------- MemTable ----------------

MemTable::MemTable(QObject* parent) : Dataset(nullptr, parent), d(std::make_unique<Private>())
{
    // The base class starts without a database, as this private one can exist only once d does.
    // Each MemTable has its own session and in-memory database, so the fixed table name "mem"
    // cannot clash between two of them.
    d->m_session = std::make_unique<Session>(QStringLiteral("Memory"));
    d->m_mem = std::make_unique<Database>(QStringLiteral("Memory"), DatabaseKind::Root, d->m_session.get());
    d->m_mem->setFolder(QStringLiteral(":memory:"));
    setDatabase(d->m_mem.get());
}

// Merely stored: an open table keeps its order until createSource() runs again.
void MemTable::setIndexFieldNames(const QString& fields) { d->m_indexFields = fields; }
QString MemTable::indexFieldNames() const { return d->m_indexFields; }

// Members are destroyed before the base class, so m_mem is gone when Dataset's destructor runs.
// The dataset is closed and detached from it while it still exists.
MemTable::~MemTable()
{
    close();
    setDatabase(nullptr);
}

QString MemTable::orderBy() const
{
    QStringList parts;
    for (const QString& n : splitFieldList(d->m_indexFields))
        parts << quoteIdent(n);
    parts << QStringLiteral("rowid");
    return parts.join(QStringLiteral(", "));
}

std::unique_ptr<RowSource> MemTable::createSource()
{
    d->m_mem->open();
    // The table is made from the declared fields when it is not there yet. Once it exists it is
    // used as it stands, and fields declared later do not change it.
    if (!d->m_mem->tableExists(QStringLiteral("mem"))) {
        TableDef def = TableDef::named(QStringLiteral("mem"));
        for (Field* f : declaredDataFields())
            def.fields.append({f->fieldName(), f->dataType(), f->size(), f->required()});
        if (def.fields.isEmpty())
            throw EngineError(QStringLiteral("%1: no fields declared").arg(objectName()));
        d->m_mem->ensureTable(def);
    }
    return std::make_unique<TableSource>(d->m_mem.get(), QStringLiteral("mem"), orderBy(), splitFieldList(d->m_indexFields));
}

// ---------------- DataSource ----------------

DataSource::DataSource(Dataset* ds, QObject* parent) : QObject(parent)
{
    setDataset(ds);
}

void DataSource::setDataset(Dataset* ds)
{
    if (ds == m_ds)
        return;
    // Disconnecting first keeps the former dataset from signalling through this object.
    for (auto& c : m_conns)
        QObject::disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (ds) {
        m_conns << connect(ds, &Dataset::stateChanged, this, [this](DataSetState s) {
            // The flag is tested when a signal arrives, so disabling needs no disconnecting, and
            // what happens meanwhile is dropped, not queued. The callback runs before the signal
            // is passed on.
            if (!m_enabled) return;
            if (onStateChange) onStateChange(*this);
            emit stateChanged(s);
        });
        m_conns << connect(ds, &Dataset::dataChanged, this, [this](Field* f) {
            if (!m_enabled) return;
            if (onDataChange) onDataChange(*this, f);
            emit dataChanged(f);
        });
        m_conns << connect(ds, &Dataset::scrolled, this, [this](int row) {
            if (!m_enabled) return;
            // A move to another row also counts as a change of the whole record, so onDataChange
            // gets a null field here although dataChanged is not emitted.
            if (onDataChange) onDataChange(*this, nullptr);
            emit scrolled(row);
        });
        m_conns << connect(ds, &Dataset::rowsReset, this, [this] {
            if (!m_enabled) return;
            emit rowsReset();
        });
        m_conns << connect(ds, &Dataset::rowInserted, this, [this](int r) { if (m_enabled) emit rowInserted(r); });
        m_conns << connect(ds, &Dataset::rowRemoved, this, [this](int r) { if (m_enabled) emit rowRemoved(r); });
        m_conns << connect(ds, &Dataset::updateRecord, this, [this] {
            if (m_enabled && onUpdateData) onUpdateData(*this, nullptr);
        });
    }
    emit datasetChanged(ds);
}

void DataSource::setEnabled(bool e)
{
    if (e == m_enabled)
        return;
    m_enabled = e;
    // Listeners missed whatever happened while this was disabled, so they are told to take the
    // rows, the state and the current row anew. The signals are emitted directly: onStateChange
    // and onDataChange are not called.
    if (e && m_ds) {
        emit rowsReset();
        emit stateChanged(m_ds->state());
        emit scrolled(m_ds->currentRow());
    }
}

} // namespace db

#pragma once
// Datasets: a cursor over rows with an edit buffer, fields and events.
//   Table    - rows of one table, in index order, optionally ranged, filtered or
//              restricted to a master record (master/detail by index fields)
//   Query    - rows of a statement kept as numbered lines; parameters by name;
//              optionally live (editable, rows written back to its table)
//   MemTable - an in-memory table with fields declared in code
// One shared instance per data-module dataset: every window bound to it shares
// cursor, filter and edit state.
//
// Events are plain std::function members, so a handler can be detached and
// restored at run time:
//     auto saved = ds.beforePost; ds.beforePost = nullptr; ...; ds.beforePost = saved;
// A handler throws db::Abort (db::abort()) to stop an operation silently.
// Signals (stateChanged, dataChanged, scrolled, ...) are for data-aware widgets;
// they are held back while controls are disabled.
#include <functional>
#include <memory>
#include <vector>
#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Filter.h"

namespace db {

class DataSource;
class RowSource;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// A remembered position: the row's identity, valid while the row exists.
struct Bookmark {
    qint64 id = -1;
    bool isValid() const { return id >= 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Dataset&)>;
    ~Dataset() override;

    // ---- events (detachable) ----
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event beforeRefresh, afterRefresh;
    Event onNewRecord;     // a new record was set up (before afterInsert)
    Event onCalcFields;    // computes calculated fields of the record being fetched

    // ---- state ----
    void open();
    void close();
    void setActive(bool a) { a ? open() : close(); }
    bool active() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool modified() const { return m_modified; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    // ---- navigation ----
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);      // returns how far it moved
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;       // rows visible (filter, range, master applied)
    int recNo() const;             // 1-based; 0 when empty or inserting
    void setRecNo(int recNo);
    int currentRow() const { return m_row; }   // 0-based; -1 when empty
    // Where the record being inserted will appear (0-based row); -1 unless inserting.
    int insertPosition() const { return m_state == DataSetState::Insert ? m_insertRow : -1; }

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);      // throws EngineError when gone

    // Searches visible rows in order. keyFields "Godina;Mesec;Deo"; values one per
    // field (a single QVariant for one field). locate moves to the first match;
    // lookup returns resultFields of the first match ("a;b" gives a QVariantList)
    // without moving, null when none.
    bool locate(const QString& keyFields, const QVariant& values, LocateOptions options = {});
    QVariant lookup(const QString& keyFields, const QVariant& values, const QString& resultFields);

    // ---- fields ----
    const QList<Field*>& fields() const { return m_fieldList; }
    int fieldCount() const { return int(m_fieldList.size()); }
    Field* findField(const QString& name) const;      // case-insensitive; nullptr when absent
    Field& fieldByName(const QString& name) const;    // throws EngineError "Field 'x' not found"
    Field& operator[](const QString& name) const { return fieldByName(name); }
    Field& field(int index) const { return *m_fieldList.at(index); }
    // Persistent fields declared before open. A data field declared here must
    // exist in the data when the dataset opens; undeclared columns get fields too.
    Field& addField(const QString& name, FieldType type = FieldType::Alpha, int size = 0);
    Field& addCalculated(const QString& name, FieldType type, int size = 0);
    Field& addLookup(const QString& name, FieldType type, int size, Dataset* lookupDataset,
                     const QString& keyFields, const QString& lookupKeyFields,
                     const QString& lookupResultField);
    // Reads field f of visible row `row` without moving the cursor (grids).
    // Calculated and lookup fields are computed for that row (and cached).
    QVariant rowValue(int row, int field) const;

    // ---- editing ----
    void edit();
    void insert();                 // new record before the current one
    void append();                 // new record at the end
    void post();                   // throws Abort, KeyViolation, RequiredFieldMissing, EngineError
    void cancel();
    void deleteRecord();
    void checkBrowseMode();        // posts a modified edit, cancels an unmodified one
    void emptyTable();             // deletes every row of the underlying table
    void refresh();                // re-reads rows, keeps the current row when it still exists

    // ---- filter ----
    // Reapplied when filtered; moves to first. Outside values go in as bound
    // placeholders: setFilter("[Naziv] = :naziv*", {{"naziv", text}}) (see Filter.h).
    // Text alone drops the values.
    void setFilter(const QString& filter);
    void setFilter(const QString& filter, const Params& values);
    QString filter() const { return m_filter; }
    const Params& filterValues() const { return m_filterValues; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setFilterOptions(FilterOptions o);
    FilterOptions filterOptions() const { return m_filterOptions; }

    // ---- controls ----
    void disableControls();
    void enableControls();         // at zero, widgets are told that everything changed
    int controlsDisabled() const { return m_controlsDisabled; }
    bool controlsDisabledNow() const { return m_controlsDisabled > 0; }

    Database* database() const { return m_database; }
    void setDatabase(Database* db);

signals:
    void stateChanged(db::DataSetState state);
    void dataChanged(db::Field* field);   // a field of the current record; nullptr: the whole record
    void scrolled(int row);               // the current row changed
    void rowsReset();                     // rows re-read: open, refresh, filter, range, order
    void rowInserted(int row);
    void rowRemoved(int row);
    void opened();
    void closed();
    void filterChanged();
    // Emitted at the start of post(): editors write pending text to their fields.
    void updateRecord();

protected:
    explicit Dataset(Database* db, QObject* parent);
    // The subclass supplies the row source when the dataset opens.
    virtual std::unique_ptr<RowSource> createSource() = 0;
    // Extra SQL condition of the subclass (range, master link); empty: none.
    virtual QString extraCondition(QVariantList& values) const;
    virtual QString orderBy() const;
    // Values that a new record gets from outside (detail link fields).
    virtual void initNewRecord();
    // Runs before the rows are read again (refresh, filter, range).
    virtual void beforeReload();
    void reopenKeepingPosition();
    void reapply();                       // re-reads rows with the current conditions, moves to first
    void reapplyOrRestore(const std::function<void()>& restore);
    void scrollToEnd(bool toLast);
    RowSource* source() const { return m_source.get(); }
    QList<Field*> declaredDataFields() const;
    friend class Field;
    friend class DataSource;
    friend class Database;

private:
    void notifyState();
    void notifyData(Field* f);
    void notifyScroll();
    void notifyReset();
    void loadCurrent();
    void computeCalc(QVariantList& calc, const QVariantList& data) const;
    QVariant lookupValue(const Field& f, const QVariantList& data) const;
    int findRow(const QString& keyFields, const QVariant& values, LocateOptions options) const;
    void clearRecord();
    Database* writeDatabase() const;
    QVariant fieldValue(const Field& f) const;
    void storeFieldValue(Field& f, const QVariant& v);
    void bindFields();
    void applyFilterAndLoad();
    void doScrollTo(int row);
    void rereadAfterRollback();

    Database* m_database = nullptr;
    std::unique_ptr<RowSource> m_source;
    DataSetState m_state = DataSetState::Inactive;
    QList<Field*> m_fieldList;
    std::vector<std::unique_ptr<Field>> m_fieldStore;
    int m_row = -1;
    bool m_bof = true, m_eof = true;
    bool m_modified = false, m_readOnly = false;
    int m_tag = 0;
    int m_controlsDisabled = 0;
    bool m_pendingNotify = false;
    QString m_filter;
    Params m_filterValues;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    QVariantList m_buffer;        // data columns of the current / edited record
    QVariantList m_oldBuffer;     // as stored, during an edit
    QVariantList m_calc;          // calculated and lookup slots of the current record
    const QVariantList* m_calcData = nullptr;   // record being calculated (CalcFields)
    QVariantList* m_calcSlots = nullptr;
    int m_insertRow = -1;         // where an inserted record will appear
    bool m_appending = false;
    mutable QHash<qint64, QVariantList> m_calcCache;
    int m_calcCount = 0;          // calculated and lookup fields
    std::vector<Field*> m_declared;   // persistent fields in declaration order
};

// A table of a database, by name without extension (matched without regard to case).
class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(Database* db = nullptr, const QString& tableName = {}, QObject* parent = nullptr);
    QString tableName() const { return m_table; }
    void setTableName(const QString& name);

    // Order: a declared index by name ("RG") or a list of fields ("Nivo;Konto").
    // Empty: the primary key, else the row order of the table.
    void setIndexName(const QString& name);
    QString indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const;   // fields of the active order, ';'-separated

    // Range on the leading fields of the active order, both ends inclusive.
    void setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();

    // Master/detail: only rows whose leading index fields equal masterFields of
    // the master's current record; follows the master's cursor; a new detail
    // record gets the link values.
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const;
    void setMasterFields(const QString& fields);
    QString masterFields() const { return m_masterFields; }

protected:
    std::unique_ptr<RowSource> createSource() override;
    QString extraCondition(QVariantList& values) const override;
    QString orderBy() const override;
    void initNewRecord() override;
private:
    void masterChanged();
    QStringList orderFields() const;
    bool indexIsCaseInsensitive() const;          // an order field is not in binary order
    QList<Collation> orderCollations() const;
    QString m_table;
    QString m_indexName;
    QString m_indexFields;
    bool m_ranged = false;
    QVariantList m_rangeStart, m_rangeEnd;
    QPointer<DataSource> m_master;
    QString m_masterFields;
    QMetaObject::Connection m_masterConn[3];
    friend class TableSource;
};

// A statement kept as numbered lines (0-based, like the original's string list;
// handlers replace lines before opening). Parameters by name (":Godina"), a name
// used twice is one value. Parameters not set explicitly are taken from the
// master data source's fields of the same name when one is set.
class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Database* db = nullptr, QObject* parent = nullptr);

    // Changing the statement through setSql/setSqlText/setSqlLine closes an
    // open query, as the original did; lines edited through sql() take effect
    // at the next open (close first).
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines) { close(); m_sql = lines; }
    void setSqlText(const QString& text);     // split into lines
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    QString sqlLine(int i) const { return m_sql.value(i); }
    void setSqlLine(int i, const QString& line);   // grows the list with empty lines when needed

    void setParam(const QString& name, const QVariant& value);   // name without ':'
    void setParam(const QString& name, const FieldText& text) = delete;   // bind field.value()
    QVariant param(const QString& name) const;
    const Params& params() const { return m_params; }
    void clearParams() { m_params.clear(); }

    void setDataSource(DataSource* master);   // parameters from the master; reopened when its record changes (move, insert, post, cancel)
    DataSource* dataSource() const;

    // Live queries: rows are written back to the one table the statement reads
    // ("select * from FinGlava fg" + a where line). The table is taken from the
    // first FROM unless set.
    void setRequestLive(bool live) { m_live = live; }
    bool requestLive() const { return m_live; }
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    QString updateTable() const;

    // Runs a statement that returns no rows (insert, update, delete); returns the
    // number of rows changed.
    int execSql();

protected:
    std::unique_ptr<RowSource> createSource() override;
    void beforeReload() override;
private:
    void masterChanged();
    QStringList m_sql;
    Params m_params;
    bool m_live = false;
    QString m_updateTable;
    QPointer<DataSource> m_master;
    QMetaObject::Connection m_masterConn[2];
    friend class QuerySource;
};

// In-memory dataset (private SQLite memory database): declare fields with
// addField, then open (creates the empty table). Index order and filters work
// as for tables.
class MemTable : public Dataset {
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);
    ~MemTable() override;
    void setIndexFieldNames(const QString& fields) { m_indexFields = fields; }
    QString indexFieldNames() const { return m_indexFields; }
protected:
    std::unique_ptr<RowSource> createSource() override;
    QString orderBy() const override;
private:
    std::unique_ptr<Database> m_mem;
    std::unique_ptr<Session> m_session;
    QString m_indexFields;
};

// Splits "A;B; C" into names.
QStringList splitFieldList(const QString& fields);

} // namespace db

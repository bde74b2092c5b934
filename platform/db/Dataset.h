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
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include "platform/db/Field.h"
#include "platform/db/Filter.h"
#include "platform/db/Values.h"

namespace db {

class Database;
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
    // Runs inside the write transaction of post() and deleteRecord(), right
    // before the row is written (after next numbers are taken again): a check
    // that guards the write is made again here, where no other workstation can
    // change what it reads until the write commits. It must not ask the user
    // (the write lock is held); it refuses by throwing db::Refused (or
    // db::abort()), which rolls the write back and leaves the record as it was.
    Event whileWriting;
    // Runs inside the same write transaction of post(), right after the row
    // was written, with its row id (a new row's auto-increment Record): rows
    // that belong with it (its entries in another table) go in here, so that
    // the row and they are stored together or not at all. A throw rolls the
    // write back and leaves the record in insert or edit with its values.
    std::function<void(Dataset&, qint64 rowId)> afterWriting;

    // ---- bulk writes ----
    // While disabled (counted), calculated and lookup fields are not computed:
    // a field change, an insert or a move leaves them empty and runs no lookup's
    // onChange. Enabling again computes those of the current record. For many
    // rows written through a dataset's rules (an import), whose rules read no
    // calculated field.
    void disableCalcFields();
    void enableCalcFields();

    // ---- state ----
    void open();
    void close();
    void setActive(bool a) { a ? open() : close(); }
    bool active() const;
    DataSetState state() const;
    bool isEditing() const;
    bool modified() const;
    bool readOnly() const;
    void setReadOnly(bool r);
    int tag() const;
    void setTag(int t);

    // ---- navigation ----
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);      // returns how far it moved
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;       // rows visible (filter, range, master applied)
    int recNo() const;             // 1-based; 0 when empty or inserting
    void setRecNo(int recNo);
    int currentRow() const;   // 0-based; -1 when empty
    // Where the record being inserted will appear (0-based row); -1 unless inserting.
    int insertPosition() const;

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
    const QList<Field*>& fields() const;
    int fieldCount() const;
    Field* findField(const QString& name) const;      // case-insensitive; nullptr when absent
    Field& fieldByName(const QString& name) const;    // throws EngineError "Field 'x' not found"
    Field& operator[](const QString& name) const { return fieldByName(name); }
    Field& field(int index) const;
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
    // Re-reads the current row alone (a write changed that row only): its values,
    // calculated fields and details; the other rows stay as read. A row the file
    // no longer holds makes it a refresh. withDetails false: a detail (Table's
    // master link) whose master fields hold the values its rows were read for
    // keeps them (the write changed this row's own values, not its details).
    void refreshRecord(bool withDetails = true);

    // ---- filter ----
    // Reapplied when filtered; moves to first. Outside values go in as bound
    // placeholders: setFilter("[Naziv] = :naziv*", {{"naziv", text}}) (see Filter.h).
    // Text alone drops the values.
    void setFilter(const QString& filter);
    void setFilter(const QString& filter, const Params& values);
    QString filter() const;
    const Params& filterValues() const;
    void setFiltered(bool on);
    bool filtered() const;
    void setFilterOptions(FilterOptions o);
    FilterOptions filterOptions() const;

    // ---- controls ----
    void disableControls();
    void enableControls();         // at zero, widgets are told that everything changed
    int controlsDisabled() const;
    bool controlsDisabledNow() const;

    Database* database() const;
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
    // A dataset nothing ever connected to (a batch's, an import's) skips its
    // per-row signals.
    void connectNotify(const QMetaMethod& signal) override;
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
    RowSource* source() const;
    QList<Field*> declaredDataFields() const;
    friend class Field;
    friend class DataSource;
    friend class Database;
    friend class Table;

private:
    void notifyState();
    void notifyData(Field* f);
    void notifyScroll();
    void notifyReset();
    void loadCurrent();
    void computeCalc(QVariantList& calc, const QVariantList& data) const;
    // The row a lookup finds, kept for the other lookups of one record by the same key.
    struct FoundRow {
        const Dataset* ds;
        const QString* keyFields;
        QVariant key;
        int row;
    };
    QVariant lookupValue(const Field& f, const QVariantList& data, std::vector<FoundRow>* found = nullptr) const;
    int findRow(const QString& keyFields, const QVariant& values, LocateOptions options) const;
    void settleRows() const;
    QVariant valueAt(int row, int field) const;
    void clearRecord();
    Database* writeDatabase() const;
    QVariant fieldValue(const Field& f) const;
    void storeFieldValue(Field& f, const QVariant& v);
    void storeFieldValueChecked(Field& f, const QVariant& v);
    void bindFields();
    void applyFilterAndLoad();
    void doScrollTo(int row);
    void moveQuietly(int row);
    void rereadAfterRollback();

    // The dataset's state lives in a private implementation (DatasetPrivate.h):
    // changing it rebuilds only this layer.
    struct Private;
    std::unique_ptr<Private> d;
};

// A table of a database, by name without extension (matched without regard to case).
class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(Database* db = nullptr, const QString& tableName = {}, QObject* parent = nullptr);
    ~Table() override;
    QString tableName() const;
    void setTableName(const QString& name);

    // Order: a declared index by name ("RG") or a list of fields ("Nivo;Konto").
    // Empty: the primary key, else the row order of the table.
    void setIndexName(const QString& name);
    QString indexName() const;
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
    QString masterFields() const;

    // A restricted table (filter, range, master) reads up to this many rows with
    // their values when it opens (16,384 unless set) and only the row ids of the
    // rest, their values on demand: a grid of a large entry's lines shows a few
    // of them. Takes effect at the next open or reload.
    void setRowsReadWithValues(int rows);

protected:
    std::unique_ptr<RowSource> createSource() override;
    QString extraCondition(QVariantList& values) const override;
    QString orderBy() const override;
    void initNewRecord() override;
private:
    void masterChanged();
    bool sameMasterValues() const;   // refreshRecord(false) of the master: its link's values unchanged
    QStringList orderFields() const;
    bool indexIsCaseInsensitive() const;          // an order field is not in binary order
    QList<Collation> orderCollations() const;
    struct Private;
    std::unique_ptr<Private> d;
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
    ~Query() override;

    // Changing the statement through setSql/setSqlText/setSqlLine closes an
    // open query, as the original did; lines edited through sql() take effect
    // at the next open (close first).
    QStringList& sql();
    const QStringList& sql() const;
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);     // split into lines
    QString sqlText() const;
    QString sqlLine(int i) const;
    void setSqlLine(int i, const QString& line);   // grows the list with empty lines when needed

    void setParam(const QString& name, const QVariant& value);   // name without ':'
    void setParam(const QString& name, const FieldText& text) = delete;   // bind field.value()
    QVariant param(const QString& name) const;
    const Params& params() const;
    void clearParams();

    void setDataSource(DataSource* master);   // parameters from the master; reopened when its record changes (move, insert, post, cancel)
    DataSource* dataSource() const;

    // Live queries: rows are written back to the one table the statement reads
    // ("select * from FinGlava fg" + a where line). The table is taken from the
    // first FROM unless set.
    void setRequestLive(bool live);
    bool requestLive() const;
    void setUpdateTable(const QString& table);
    QString updateTable() const;

    // Runs a statement that returns no rows (insert, update, delete); returns the
    // number of rows changed.
    int execSql();

protected:
    std::unique_ptr<RowSource> createSource() override;
    void beforeReload() override;
private:
    void masterChanged();
    struct Private;
    std::unique_ptr<Private> d;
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
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const;
protected:
    std::unique_ptr<RowSource> createSource() override;
    QString orderBy() const override;
private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Splits "A;B; C" into names.
QStringList splitFieldList(const QString& fields);

} // namespace db

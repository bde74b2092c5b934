#pragma once
// Internal: where a dataset's rows come from. A source keeps the visible rows in
// order (as row ids for tables) and reads values on demand.
#include <cstring>
#include <string>
#include <vector>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include "platform/core/Invariant.h"
#include "platform/db/Schema.h"

namespace db {

class Database;

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;
    bool required = false;
    bool autoInc = false;
    bool untyped = false;   // type not declared: settled from the values read
};

// A value as read from the file, kept compact until a field reads it: a number
// in place, the bytes of a text or blob among the bytes of the row (or of the
// rows read together) that holds it. What each column type keeps: texts
// (alpha, memo, time, date-time) their UTF-8 bytes, integers and logicals an
// integer, numbers and money a double, blobs their bytes, dates their text or,
// when stored otherwise, the value as the file holds it. A row written by the
// dataset keeps a value of another form than these (a date, a text that is no
// valid UTF-16) as it was written, in the row's list of such values (Value).
struct Cell {
    enum Kind : quint8 { Null, Integer, Real, Text, Bytes, Value };
    union {
        qint64 i;     // Integer; Value: its place in the row's list
        double d;
        quint64 at;   // Text, Bytes: where the bytes start
    };
    quint32 size;     // Text, Bytes: how many
    Kind kind;
};

// The cells of one row, their bytes (a cell's bytes start `at` into them) and
// the row's values kept as written; null when not read.
struct RowRef {
    const Cell* cells = nullptr;
    const char* bytes = nullptr;
    size_t byteCount = 0;
    const QVariantList* values = nullptr;
    explicit operator bool() const { return cells != nullptr; }
};

// A row's cells with bytes of their own (used again row after row: clearing
// keeps the storage, so a row read into it allocates nothing).
struct RowCells {
    std::vector<Cell> cells;   // empty: not read
    std::string bytes;
    QVariantList values;       // Value cells
    RowRef ref() const { return {cells.data(), bytes.data(), bytes.size(), &values}; }
    void assign(RowRef from, qsizetype columns)
    {
        if (from.cells == cells.data())   // itself
            return;
        if (cells.size() != size_t(columns))
            cells.resize(size_t(columns));
        std::memcpy(cells.data(), from.cells, size_t(columns) * sizeof(Cell));
        // (the bytes of rows of one table are mostly of one length: no new size to take)
        if (bytes.size() != from.byteCount)
            bytes.resize(from.byteCount);
        const size_t n = from.byteCount;
        if (n >= 8 && n <= 16) {   // (a short text or two, as most rows hold: no call)
            char* o = bytes.data();
            quint64 head, tail;
            std::memcpy(&head, from.bytes, 8);
            std::memcpy(&tail, from.bytes + n - 8, 8);
            std::memcpy(o, &head, 8);
            std::memcpy(o + n - 8, &tail, 8);
        } else if (n > 0) {
            std::memcpy(bytes.data(), from.bytes, n);
        }
        letGoOfRoom();
        if (from.values && !from.values->isEmpty())
            values = *from.values;
        else if (!values.isEmpty())
            values.clear();
    }
    void setNulls(qsizetype columns);
    // The room a long memo's bytes took goes once the row holds short ones
    // (slots are used again: a walk past a few long memos keeps none of it).
    void letGoOfRoom()
    {
        if (bytes.capacity() > (size_t(1) << 20) && bytes.size() < (size_t(1) << 16))
            bytes.shrink_to_fit();
    }
};

// A dataset's record as cells: while it is only browsed, a view of its row's
// cells where the source keeps them (view, set by RowSource::viewCells); its
// own cells otherwise (own). The source that gave the view copies the cells
// to the record's own (spill) before it changes, uses again or moves their
// storage, and when it goes: the record's values stay those of its row as it
// was read. The record lets the view go (drop) when it takes other cells, and
// changes only its own (a new record's, fresh).
struct RecordCells {
    RowCells own;
    RowRef view;              // set: the record's cells are these
    qsizetype viewed = 0;     // how many cells the view has
    RowRef ref() const { return view ? view : own.ref(); }
    const Cell* cells() const { return view ? view.cells : own.cells.data(); }
    const char* bytes() const { return view ? view.bytes : own.bytes.data(); }
    void spill()
    {
        own.assign(view, viewed);
        view = {};
    }
    void drop() { view.cells = nullptr; }
    // The cells of a new record: its own from its blank on, never a view.
    RowCells& fresh()
    {
        RULENDO_INVARIANT(!view, "a new record's cells are its own");
        return own;
    }
};

// The value a field of the type reads from a row's cell (what
// Stmt::value(col, type) gives for the same stored value). Into: over a value
// kept by the caller, a text of the same kind in place.
QVariant cellValue(RowRef row, qsizetype column, FieldType type);
void cellInto(RowRef row, qsizetype column, FieldType type, QVariant& out);
// A value written to a row, as its cell (appended to the row's bytes or values).
void cellOfValue(const QVariant& v, FieldType type, Cell& c, RowCells& row);

class RowSource {
public:
    virtual ~RowSource() = default;
    // Reads the ordered rows; condition/values restrict them (filter, range, master).
    virtual void load(const QString& condition, const QVariantList& values) = 0;
    virtual const QList<ColumnInfo>& columns() const = 0;
    virtual int count() const = 0;
    virtual qint64 rowId(int row) const = 0;
    virtual int rowOf(qint64 id) const = 0;            // -1 when not visible
    virtual QVariantList values(int row) = 0;          // all columns of a row
    // The same into a list the caller keeps (saves building one per row).
    virtual void readInto(int row, QVariantList& out) { out = values(row); }
    virtual QVariant value(int row, int column) = 0;
    // The row's cells copied into out (nulls for a row the file no longer
    // holds); false when the source keeps its rows as values (then readInto).
    virtual bool readCells(int /*row*/, RowCells& /*out*/) { return false; }
    // The same for the record: a source that keeps cells may have it view
    // the row's cells where it keeps them (RecordCells), else copies them.
    virtual bool viewCells(int row, RecordCells& out)
    {
        out.drop();
        return readCells(row, out.own);
    }
    // Writes. insert returns the new row's id; the row is placed at `row`.
    virtual bool canModify() const = 0;
    virtual qint64 insertRow(int row, const QVariantList& values) = 0;
    // After insertRow: true when the row kept is the values written and its new
    // row id, which `written` then gets (the record needs no read); false when
    // the row must be read (a query reads back what the file made of it).
    virtual bool keepsWritten(QVariantList& /*written*/, qint64 /*id*/) const { return false; }
    // A source that writes a row from its cells (takesCells) inserts the cells
    // of a record as insertRow would the values they were made of (cellOfValue
    // of each value with its column's type), and keeps a copy as the stored
    // row. `kept`: true when the row kept is the cells written, the new row id
    // put in the auto-increment cell of both; false when the file's row was
    // read back (a trigger wrote more than the row): the caller reads it. A
    // failed insert leaves the cells as they were.
    virtual bool takesCells() const { return false; }
    virtual qint64 insertCells(int /*row*/, RowCells& /*cells*/, bool& kept) { kept = false; return -1; }
    virtual void updateRow(int row, const QVariantList& values, const QList<bool>& changed) = 0;
    virtual void deleteRow(int row) = 0;
    virtual void emptyAll() = 0;
    // Re-reads the stored values of one row; false when the file no longer holds
    // it (another workstation deleted it).
    virtual bool refetch(int row) = 0;
    // SQL of the rows for filters, locate and lookups: "SELECT ... FROM <from>".
    virtual QString columnExpr(int column) const = 0;
    virtual Database* database() const = 0;
    // First visible row (in order) whose columns equal values; -1 when none.
    // values are already in the columns' storage form.
    virtual int findFirst(const QList<int>& columns, const QVariantList& values,
                          bool caseInsensitive, bool partial);
    // Column index by name without regard to case; -1 when absent.
    int columnIndex(const QString& name) const;

    // A source may open without reading its rows' order (a whole table): its
    // rows are then numbered provisionally, each number standing for the one
    // row found or read (the first row, rows found by locate or by id), and
    // count() is how many such rows it holds. findFirst then answers -2 for a
    // search that needs the order (the dataset settles and searches again).
    // settle() reads the order, keeping the row `keep` (the dataset's current
    // row, which another workstation may have deleted meanwhile: it then reads
    // as nulls until the next refresh); the dataset then finds its row by id.
    virtual bool provisional() const { return false; }
    virtual void settle(qint64 /*keep*/) {}
    // The provisional row the dataset stands on: never given to another row.
    virtual void keepRow(int) {}

    // A provisional source may read its order as a walk goes, from the first
    // row on or from the last row back (walking(): still provisional, the rows
    // known so far numbered by their true positions). walkFrom numbers the first
    // (or the last) row: its number, -1 when there are no rows, -2 when the
    // source cannot walk so (the dataset settles). walkOn says whether the row
    // next to `row` that way (1 or -1) exists, reading on: 1 it does, 0 the walk
    // is at the end, -1 the dataset must settle (the order read so far no
    // longer fits the file, or what is needed to read on is not known).
    bool walking() const { return m_walk != 0; }
    virtual int walkFrom(bool /*fromLast*/) { return -2; }
    virtual int walkOn(int /*row*/, int /*way*/) { return -1; }
    // walkOn's answer when walking (else -1), given without a call where the
    // row next to `row` that way is one the walk has numbered already (1).
    int walkStep(int row, int way)
    {
        if (m_walk == 0)
            return -1;
        const int n = int(m_walkRows->size());
        const int to = row + way;
        if (row >= m_walkLo && row < n && to >= m_walkLo && to < n)
            return 1;
        return row >= 0 ? walkOn(row, way) : -1;
    }

protected:
    // A walk's state: 1 from the first row on, -1 from the last back, 0 not
    // walking; the rows from m_walkLo on are known, as many as *m_walkRows
    // holds (the source's numbered row ids; a source that walks sets it).
    int m_walk = 0;
    int m_walkLo = 0;
    const std::vector<qint64>* m_walkRows = nullptr;
};

} // namespace db

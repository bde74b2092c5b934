#pragma once
// Internal: where a dataset's rows come from. A source keeps the visible rows in
// order (as row ids for tables) and reads values on demand.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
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
    // Writes. insert returns the new row's id; the row is placed at `row`.
    // A source may keep a list of values no one else holds (isDetached) as the
    // new row's own instead of copying it: `values` then holds a list of as
    // many values of no meaning, for the caller to clear. It is taken only
    // once the row is written (a failed write leaves it as it was).
    virtual bool canModify() const = 0;
    virtual qint64 insertRow(int row, QVariantList& values) = 0;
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
    virtual bool walking() const { return false; }
    virtual int walkFrom(bool /*fromLast*/) { return -2; }
    virtual int walkOn(int /*row*/, int /*way*/) { return -1; }
};

} // namespace db

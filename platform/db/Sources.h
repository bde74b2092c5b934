#pragma once
// Internal: the row sources of table, query and memory datasets.
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <QHash>
#include <QSet>
#include "platform/db/Database.h"
#include "platform/db/Filter.h"
#include "platform/db/RowSource.h"
#include "platform/db/SqlUtil.h"

namespace db {

// What the rows of a table (or the name of a view) are read with, from the
// file: kept by the connection (tableShape) while the schema stays as it was.
struct TableShape {
    qint64 mainVersion = -1;   // schema versions it was read at: of main, and of its own database
    qint64 version = -1;
    bool view = false;         // the name is a view of main (nothing else is read)
    QString table, schema, sqlName;
    QList<ColumnInfo> cols;
    QString selectList, rowList;
    int idCell = 0, firstCell = 1, autoCol = -1;
    bool autoIsRowid = false;  // the auto-increment column is the row id (a lone INTEGER PRIMARY KEY)
    QList<int> keyCols;        // the declared key's columns when the key is not the row id
};
std::shared_ptr<const TableShape> tableShape(Database* db, const QString& name);

// A dataset's filter compiled for the columns of its source: kept by the
// connection, so that a dataset opened again (or read again) with the same
// filter, options and values over the same columns compiles nothing.
CompiledFilter compiledFilter(const RowSource& source, const QString& filter, FilterOptions options, const Params& values);

// Rows of one table: the ordered row ids are read at load; values are read on
// demand in blocks and cached.
class TableSource final : public RowSource {
public:
    // orderColumns: the plain columns of orderBy (before rowid), used to read on
    // from the last row with an index seek; empty disables that.
    TableSource(Database* db, const QString& table, const QString& orderBy, const QStringList& orderColumns = {},
                bool keysetReads = true);
    TableSource(Database* db, const std::shared_ptr<const TableShape>& shape, const QString& orderBy,
                const QStringList& orderColumns, bool keysetReads);
    void load(const QString& condition, const QVariantList& values) override;
    const QList<ColumnInfo>& columns() const override { return m_cols; }
    int count() const override { return int(m_ids.size()); }
    qint64 rowId(int row) const override { return m_ids.at(size_t(row)); }
    int rowOf(qint64 id) const override;
    QVariantList values(int row) override;
    QVariant value(int row, int column) override;
    ~TableSource() override { m_viewer.spill(); }
    bool readCells(int row, RowCells& out) override;
    bool viewCells(int row, RecordCells& out) override
    {
        // the row viewed before is let go without a copy; the new one is
        // viewed where it is kept, read first when it is not
        if (m_viewer.record != &out) [[unlikely]]
            m_viewer.spill();
        const void* in = nullptr;
        out.view = nearRow(row, in);
        if (!out.view) [[unlikely]]
            return viewRead(row, out);
        out.viewed = m_cols.size();
        m_viewer.record = &out;
        m_viewer.in = in;
        return true;
    }
    bool canModify() const override { return true; }
    qint64 insertRow(int row, const QVariantList& values) override;
    bool keepsWritten(QVariantList& written, qint64 id) const override;
    bool takesCells() const override { return true; }
    qint64 insertCells(int row, RowCells& cells, bool& kept) override;
    void updateRow(int row, const QVariantList& values, const QList<bool>& changed) override;
    void deleteRow(int row) override;
    void emptyAll() override;
    bool refetch(int row) override;
    QString columnExpr(int column) const override;
    Database* database() const override { return m_db; }
    int findFirst(const QList<int>& columns, const QVariantList& values, bool ci, bool partial) override;
    QString tableName() const { return m_table; }
    void setRowsReadWithValues(int rows) { m_earlyMax = rows; }
    bool provisional() const override { return m_provisional || m_walk != 0; }
    void settle(qint64 keep) override;
    void keepRow(int row) override { m_keep = row; }
    int walkFrom(bool fromLast) override;
    int walkOn(int row, int way) override;

private:
    // The record that views a row kept here (viewCells) and the storage it
    // views: a slot of the window or the rows read at load (a row at the side,
    // whose storage moves as the side changes, is copied). Every write, reuse
    // or move of that storage first copies the view to the record's own cells
    // (spill): the window's slots are written only through the window's own
    // calls, each of which checks the slot it hands out (a move of slots spills
    // any view), and the other kept rows only through Viewed::change.
    struct Viewer {
        RecordCells* record = nullptr;
        const void* in = nullptr;   // null: no view
        void spillIf(const void* storage)
        {
            if (in == storage) [[unlikely]]
                spillNow();
        }
        void spill()
        {
            if (in) [[unlikely]]
                spillNow();
        }
        void spillNow();
    };
    template <class T>
    class Viewed {
    public:
        explicit Viewed(Viewer& viewer) : m_viewer(viewer) {}
        const T& operator*() const { return m_kept; }
        const T* operator->() const { return &m_kept; }
        T& change()
        {
            m_viewer.spillIf(&m_kept);
            return m_kept;
        }
    private:
        Viewer& m_viewer;
        T m_kept;
    };
    // A kept row: its id and its cells (none: not read, or at the side, the
    // file no longer holds it).
    struct Slot {
        qint64 id = 0;
        RowCells row;
    };
    // The rows of the window, consecutive from start(), in a ring of slots
    // used again as the window moves (a walk allocates nothing per row).
    class Window {
    public:
        explicit Window(Viewer& viewer) : m_viewer(viewer) {}
        int start() const { return m_start; }
        int size() const { return m_count; }
        int end() const { return m_start + m_count; }
        bool empty() const { return m_count == 0; }
        const Slot& at(int i) const { return m_slots[index(i)]; }
        // A slot to write (the record's view of it copied out first).
        Slot& write(int i)
        {
            Slot& s = m_slots[index(i)];
            m_viewer.spillIf(&s.row);
            return s;
        }
        // Empty from start: its slots from the first not in use on (a slot a
        // record views is the last to be used again).
        void reset(int start)
        {
            m_head = index(m_count);
            m_count = 0;
            m_start = start;
        }
        void shift(int rows) { m_start += rows; }
        [[gnu::always_inline]] Slot& pushBack()
        {
            if (size_t(m_count) == m_cap)
                grow();
            Slot& s = m_slots[index(m_count)];
            m_viewer.spillIf(&s.row);
            ++m_count;
            return s;
        }
        [[gnu::always_inline]] Slot& pushFront()
        {
            if (size_t(m_count) == m_cap)
                grow();
            m_head = (m_head - 1) & m_mask;
            ++m_count;
            --m_start;
            Slot& s = m_slots[m_head];
            m_viewer.spillIf(&s.row);
            return s;
        }
        void popFront() { m_head = index(1); --m_count; ++m_start; }
        void popBack() { --m_count; }
        Slot& insertAt(int i);
        void eraseAt(int i);
    private:
        // (the ring's slots are a power of two: grow doubles them)
        size_t index(int i) const { return (m_head + size_t(i)) & m_mask; }
        void grow();
        Viewer& m_viewer;
        std::vector<Slot> m_slots;
        size_t m_cap = 0;    // m_slots.size()
        size_t m_mask = 0;   // m_cap - 1
        size_t m_head = 0;
        int m_count = 0;
        int m_start = 0;
    };
    void readIds(std::vector<qint64> early);
    int handleFor(qint64 id);
    int provisionalRowOf(qint64 id);
    void fetchBlock(int row);
    bool fetchByKey(int row, bool forwards, int rows);
    template <typename Take>
    int keysetRead(bool forwards, const QVariantList& key, int rows, Take&& take);
    enum class KeyPart : quint8 { Ties, Beyond, Row };
    QString keySql(bool forwards, KeyPart part) const;
    bool keyValues(int from, QVariantList& key) const;
    int readOn(int way);
    void leaveNumbers();
    void forgetPositions();
    bool settleWalk(qint64 keep);
    QString beyondKey(const QVariantList& key, qsizetype i, bool after, QVariantList& bind) const;
    void endWalk();
    void placeKept(qint64 keep);
    QVariantList orderKey(int row) const;
    QVariantList walkKeyOf(int row) const;
    QVariantList storedKey(qint64 id, const QVariantList& key) const;
    void noteWalkKey(int row);
    void walkDone();
    void frontFrom(const Stmt& st);
    void fetchByIds(int asked, int from, int to);
    void fetchOne(int row);
    void readRow(const Stmt& st, RowCells& into) const;
    void readRow(const Stmt& st, RowCells& into, qint64 id) const;
    void makeSideRoom();
    Database* m_db;
    QString m_table;
    QString m_sqlName;        // quoted, schema-qualified for attached folders
    QString m_order;
    QString m_orderDesc;      // m_order reversed (keyset reads backwards)
    QList<int> m_orderCols;   // column indexes of the order (keyset reads)
    bool m_keyset = false;
    QList<ColumnInfo> m_cols;
    std::vector<CellRead> m_reads;   // how each column is read into a cell
    std::vector<quint8> m_writes;    // which value of a field each column's cell is made from at once (WriteAs)
    QString m_selectList;
    // What a row's read selects: the row id and the columns, or the columns
    // alone when one of them is the row id; where the id and the columns are.
    QString m_rowList;
    int m_idCell = 0;
    int m_firstCell = 1;
    int m_idAt = -1;   // the cell that is the row id, read as an integer; -1: none
    int m_autoCol = -1;       // the auto-increment column (the file's own key), -1: none
    bool m_autoIsRowid = false;   // it is the row id: an insert without it is given the new row id
    QList<int> m_keyCols;         // the declared key when it is not the row id (a freed id comes back)
    QString m_cond;
    QVariantList m_condValues;
    std::vector<qint64> m_ids;
    // No row id held is above it (known once an insert looked, until the rows
    // are read again): an id the file gives a new row above it is no row's held.
    qint64 m_idCeiling = 0;
    bool m_ceilingKnown = false;
    mutable QHash<qint64, int> m_pos;          // positions by id (sparse ids)
    mutable std::vector<int> m_posDense;       // positions by id - m_posBase (dense ids)
    mutable qint64 m_posBase = 0;
    mutable bool m_posValid = false;
    bool m_sorted = false;    // ids ascending (row order): positions by binary search
    // Rows read, as cells: a window of consecutive rows (walks and grids read
    // on, either way), the rows of a restricted dataset read at load, and, by
    // row id, rows read elsewhere (jumps, locate, writes). Every kept row holds
    // its id, so a row moved by an insert or delete is only a miss. A row asked
    // for that the file no longer holds is kept at the side without cells (it
    // reads as nulls).
    // The cells of a row read; null when not read or, with *gone set, when the
    // file no longer held it.
    RowRef cachedRow(int row, bool* gone = nullptr) const;
    // The declared key's values of a row as held (none: no such key, or not
    // held): a write by row id names them too, so that a row another
    // workstation deleted is not taken for the row the file gave its id since.
    QVariantList heldKey(int row) const;
    QString keyCondition(const QVariantList& key) const;
    RowRef cells(int row);   // read when needed
    // Few rows are kept while walking: a large window of values read once crowds
    // the engine's pages out of the processor's caches and slows every read.
    static constexpr int WindowMax = 512;   // consecutive rows kept while walking or scrolling
    // Where a row read is kept: `asked`, the row a read asked for, moves the
    // window to it; a row next to the window extends it; others go to the side.
    // A walk's next row at an end of the window (nothing kept at the side, not
    // a row read at load) is placed here without a call.
    [[gnu::always_inline]] RowCells& slotFor(int row, bool asked)
    {
        Window& win = m_win;
        if (m_side->isEmpty() && size_t(row) >= m_earlyIds.size() && !win.empty()) {
            const int end = win.end();
            Slot* s = nullptr;
            if (row == end) {
                if (win.size() >= WindowMax)
                    win.popFront();
                s = &win.pushBack();
            } else if (row == win.start() - 1) {
                if (win.size() >= WindowMax)
                    win.popBack();
                s = &win.pushFront();
            }
            if (s) {
                s->id = m_ids[size_t(row)];
                return s->row;
            }
        }
        return slotForAny(row, asked);
    }
    RowCells& slotForAny(int row, bool asked);
    [[gnu::noinline]] bool viewRead(int row, RecordCells& out);
    // The cells of a row read at load (its id checked by the caller).
    RowRef earlyRow(int row) const
    {
        const EarlyRows& e = *m_early;
        const size_t r = size_t(row);
        return {e.cells.data() + r * size_t(m_cols.size()), e.bytes.data() + e.base[r], e.base[r + 1] - e.base[r]};
    }
    // A row read at load or one of the window (a walk's, a grid's), found
    // without a call (as cachedRow); null otherwise.
    // `in`: the storage that holds it (Viewer::in).
    // (a row is kept in one of them: one put in the window is no longer
    // taken from the rows read at load)
    RowRef nearRow(int row, const void*& in) const
    {
        const qint64 id = m_ids[size_t(row)];
        const int i = row - m_win.start();
        if (i >= 0 && i < m_win.size()) {
            const Slot& s = m_win.at(i);
            if (s.id == id && !s.row.cells.empty()) {
                in = &s.row;
                return s.row.ref();
            }
        }
        if (row < int(m_earlyIds.size()) && m_earlyIds[size_t(row)] == id) {
            in = &*m_early;
            return earlyRow(row);
        }
        return {};
    }
    void storeRow(int row, RowCells& cells, bool asked = false);   // takes cells (swapped)
    RowCells& storeValues(int row, const QVariantList& values);    // a row as written
    void makeCells(RowCells& into, const QVariantList& values) const;
    qint64 insertWritten(int row, RowCells& written, bool copy);
    QString insertSql(bool withAutoInc) const;
    void placeInserted(int row, qint64 id);
    int heldStale(qint64 id);
    void forgetRow(int row);
    void notePosition(qint64 id, int row, bool atEnd);
    void clearEarly();
    void storeGone(int row);
    void dropRow(int row);
    void clearCache();
    struct EarlyRows {
        std::vector<Cell> cells;     // row after row
        std::string bytes;           // their texts' bytes,
        std::vector<size_t> base;    // where each row's bytes start (and the last end)
    };
    Viewer m_viewer;
    Window m_win{m_viewer};
    std::vector<qint64> m_earlyIds;    // rows 0.. read at load (-1: let go)
    Viewed<EarlyRows> m_early{m_viewer};   // their cells
    Viewed<QHash<qint64, RowCells>> m_side{m_viewer};
    std::deque<qint64> m_sideOrder;   // ids of the side in the order they came
    std::vector<RowCells> m_scratch;  // rows of a read by ids before they are kept
    int m_lastFetch = -1;
    int m_runBlock = 64;      // rows of the last block read on (grows while a walk goes on)
    int m_runWay = 0;         // its direction: 1 forwards, -1 backwards, 0 a jump
    // statements kept for the source's life (those with the condition until the next load)
    Prepared m_oneStmt, m_idsStmt, m_deleteStmt, m_deleteKeyStmt;
    mutable Prepared m_storedKeyStmt;   // a row's order values by its id (storedKey)
    Prepared m_firstStmt{true};   // shared: opening the table again prepares nothing
    Prepared m_keyStmt[2];    // forwards, backwards: beyond the key
    Prepared m_tieStmt[2];    // the same: the ties of a one-column order's key
    RowCells m_written;       // an insert's row, its texts bound in place (outlives the statement)
    bool m_insertKept = true; // the last insert's row is the values written (no trigger wrote more)
    Prepared m_insertStmt[2]; // without / with an explicit auto-increment value
    // Locate statements by shape; unique: an exact search on non-null values
    // over the columns of a unique index of the file, whose one match ends it.
    struct Find {
        Prepared stmt{true};   // shared: the first search of a table opened again prepares nothing
        bool unique = false;
    };
    std::unordered_map<std::string, std::unique_ptr<Find>> m_find;
    std::unique_ptr<Find>* m_lastFind = nullptr;   // the last search's, of the shape m_lastShape
    std::string m_lastShape;
    bool uniqueOver(const QList<int>& columns);
    bool uniqueIndexOver(const QList<int>& columns);
    QString m_schema;
    qint64 m_schemaVersion = -1;   // of the table's database, when it was opened
    int m_earlyMax = 16384;   // rows of a restricted dataset read with their values at open
    // A whole table opens provisionally: m_ids holds the rows found so far (at
    // most ProvisionalMax, the kept row never given away), m_handleOf their numbers.
    bool m_provisional = false;
    QHash<qint64, int> m_handleOf;
    int m_keep = -1;
    int m_nextVictim = 0;
    // The order read as a walk goes (m_walk, m_walkLo, m_walkRows: the base's,
    // m_walkRows the numbered ids m_ids): 1 from the first row on (m_ids its
    // start), -1 from the last row back (m_ids as many as the table held when
    // the walk began, rows from m_walkLo on known, the others Unknown); 0: not
    // walking. m_walked: the ids known, so that a row another workstation moved
    // ahead of the walk (its order changed) is not met twice.
    static constexpr qint64 Unknown = std::numeric_limits<qint64>::min();
    class IdSet {
    public:
        bool insert(qint64 id)   // false when held already
        {
            if (id < 0 || id >= DenseMax)
                return insertOther(id);
            const size_t w = size_t(id >> 6);
            if (w >= m_bits.size())
                grow(w);
            const quint64 bit = quint64(1) << (id & 63);
            const bool had = m_bits[w] & bit;
            m_bits[w] |= bit;
            return !had;
        }
        bool contains(qint64 id) const;
        void clear();
    private:
        bool insertOther(qint64 id);
        void grow(size_t word);
        static constexpr qint64 DenseMax = qint64(1) << 26;   // ids below it: one bit each
        std::vector<quint64> m_bits;
        QSet<qint64> m_other;
    };
    IdSet m_walked;
    QVariantList m_front;   // what the walk reads on from (frontFrom)
    // The order values and the id the walk met a row with, of rows the
    // dataset wrote or read again since: the walk's row keeps its place when
    // the order is read.
    QHash<qint64, QVariantList> m_walkKeys;
    Prepared m_walkStmt[2];   // the first block from the start; the last with the count
};

// Rows of a statement, read at load and kept in memory. A live source also keeps
// the row ids of its table and writes rows back to it.
class QuerySource : public RowSource {
public:
    QuerySource(Database* db, const QString& sql, const QVariantMap& params, bool live, const QString& updateTable);
    void load(const QString& condition, const QVariantList& values) override;
    const QList<ColumnInfo>& columns() const override { return m_cols; }
    int count() const override { return int(m_ids.size()); }
    qint64 rowId(int row) const override { return m_ids.at(size_t(row)); }
    int rowOf(qint64 id) const override;
    QVariantList values(int row) override { return held(row); }
    QVariant value(int row, int column) override { return held(row).value(column); }
    bool canModify() const override { return m_live; }
    qint64 insertRow(int row, const QVariantList& values) override;
    void updateRow(int row, const QVariantList& values, const QList<bool>& changed) override;
    void deleteRow(int row) override;
    void emptyAll() override;
    bool refetch(int row) override;
    QString columnExpr(int column) const override;
    Database* database() const override { return m_db; }
    int findFirst(const QList<int>& columns, const QVariantList& values, bool ci, bool partial) override;
    void setParams(const QVariantMap& params) { m_params = params; }

private:
    bool reread(qint64 id, QVariantList& out);
    // A live query of one table whose columns all have a declared type, and whose
    // statement finds a row by its id, keeps only the row ids at load: values are
    // read on demand, a block of rows at a time, and at most kHeld rows are held
    // (by row id, beside the ids). Other queries hold every row read at load.
    bool lazyLookups();
    bool plainScan(const QString& sql);
    const QVariantList& held(int row);
    // the values held of `row` (null: not read), and their replacing and letting go
    const QVariantList* heldOf(int row) const;
    void hold(int row, const QVariantList& values);
    void letGo(int row);
    QVariantList readValues(const Stmt& st);
    bool m_lazy = false;
    QHash<QString, int> m_index;   // first row per value of m_indexCol (lookups)
    int m_indexCol = -1;
    QStringList tableColumns();
    QString tableColumnOf(int column);
    // The row now in the file under the id of `row` is another than the one
    // held (its declared key differs): a row deleted elsewhere, its id given again.
    bool heldIsGone(int row, const QVariantList& now);
    bool heldIsGone(int row);
    Database* m_db;
    QString m_sql;
    QVariantMap m_params;
    bool m_live;
    QString m_table;
    QList<ColumnInfo> m_cols;
    QList<bool> m_typed;       // column type known from its declaration
    int m_ridCol = -1;         // raw column of the row id (live)
    std::vector<QVariantList> m_rows;          // every row's values, in order (not lazy)
    QHash<qint64, QVariantList> m_heldRows;    // the values of the rows read, by row id (lazy)
    std::vector<qint64> m_ids;
    qint64 m_nextOrdinal = 0;
    QStringList m_tableCols;
};

} // namespace db

#pragma once
// Internal: the state of datasets, apart from Dataset.h so that changing it
// rebuilds only this layer.
#include <memory>
#include <vector>
#include <QHash>
#include <optional>
#include <QMetaObject>
#include <QPointer>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/RowSource.h"
#include "platform/db/SqlUtil.h"

namespace db {

class TableSource;

// The value of a field not bound (made once: a read takes no guard).
inline const QVariant noValue;

struct Dataset::Private {
    // A field's value where it is kept (the record, or the one being
    // calculated), for reads that need no copy; null when not bound.
    const QVariant& valueOf(int column, FieldKind kind) const
    {
        const QVariant& none = noValue;
        if (column < 0)
            return none;
        const bool calc = m_state == DataSetState::CalcFields;
        if (kind == FieldKind::Data) {
            if (calc && m_calcData && m_calcData != &m_buffer)
                return column < m_calcData->size() ? m_calcData->at(column) : none;
            return recordValue(column);
        }
        const QVariantList* list = calc && m_calcSlots ? m_calcSlots : &m_calc;
        return column < list->size() ? list->at(column) : none;
    }
    // A column of the current record; a value of the record read from its
    // row's cells is made at its first read.
    const QVariant& recordValue(int column) const
    {
        if (qsizetype(unsigned(column)) >= m_buffer.size())   // (a column < 0 too)
            return noValue;
        if (m_fromCells && m_made[size_t(column)] != m_madeMark)
            make(column);
        return m_buffer.at(column);
    }
    // A column of the record read from its row's cells whose value is not yet made.
    bool unmade(int column) const
    {
        return m_fromCells && qsizetype(unsigned(column)) < m_buffer.size() && m_made[size_t(column)] != m_madeMark;
    }
    // The record's value of a column when it is a text that can be given as
    // a text (no copy through its type): one made before, or a text cell of
    // plain ASCII (of a column not read as a date or a time) written over the
    // record's text in place, made so. Null for any other (nothing changes
    // but a text not made, written over in part: the general path makes it).
    // No call, so that the reads around it need no registers of their own.
    const QString* recordText(int column) const
    {
        if (qsizetype(unsigned(column)) >= m_buffer.size())
            return nullptr;
        const QVariant& kept = m_buffer.at(column);
        const bool text = holdsText(kept) && !kept.data_ptr().is_null;
        if (!m_fromCells || m_made[size_t(column)] == m_madeMark)
            return text ? static_cast<const QString*>(kept.constData()) : nullptr;
        const Cell& c = m_rec.cells()[column];
        const FieldType type = m_types[size_t(column)];
        if (!text || c.kind != Cell::Text || type == FieldType::Date || type == FieldType::Time ||
            type == FieldType::DateTime || !m_buffer.isDetached() || !kept.isDetached())
            return nullptr;
        QString& s = *const_cast<QString*>(static_cast<const QString*>(kept.constData()));
        if (!intoText(s, m_rec.bytes() + c.at, int(c.size)))
            return nullptr;
        m_made[size_t(column)] = m_madeMark;
        return &s;
    }
    // A field's value, by the general path (out of line: the short reads
    // call it last).
    [[gnu::noinline]] QVariant valueCopy(int column, FieldKind kind) const
    {
        if (kind == FieldKind::Data && m_state != DataSetState::CalcFields) {
            const QVariant& v = recordValue(column);
            if (holdsText(v) && !v.data_ptr().is_null)
                return QVariant(*static_cast<const QString*>(v.constData()));
            return v;
        }
        return valueOf(column, kind);
    }
    [[gnu::noinline]] const QVariant& keptValue(int column, FieldKind kind) const { return valueOf(column, kind); }
    // The cell of a data field not yet made a value (typed reads take numbers
    // from it); null otherwise.
    const Cell* cellOf(int column, FieldKind kind) const
    {
        if (kind != FieldKind::Data || !unmade(column) ||
            (m_state == DataSetState::CalcFields && m_calcData && m_calcData != &m_buffer))
            return nullptr;
        return m_rec.cells() + column;
    }
    void make(int column) const
    {
        cellInto(m_rec.ref(), column, m_types[size_t(column)], m_buffer[column]);
        m_made[size_t(column)] = m_madeMark;
    }
    // Every value of the record made: what edits, posts and compares it reads
    // the list itself.
    void makeAll() const
    {
        if (!m_fromCells)
            return;
        for (qsizetype c = 0; c < m_buffer.size(); ++c)
            if (m_made[size_t(c)] != m_madeMark)
                make(int(c));
        m_fromCells = false;
        m_rec.drop();
    }
    ~Private() { m_source.reset(); }   // (a source lets go of the record's view of its rows)

    Database* m_database = nullptr;
    std::unique_ptr<RowSource> m_source;
    // m_source when it is a table's: the moves call it without a virtual call
    TableSource* m_table = nullptr;
    void setSource(std::unique_ptr<RowSource> source);
    // The current row's record read from the source (the source's type
    // chosen at the call: a table's is called directly).
    template <class Source>
    void readRecord(Source& src, int row);
    // Nothing to do at a move but read the record: a browse with nothing
    // listening or held back, nothing calculated or cached (the dataset
    // checks its own handlers).
    bool quiet() const
    {
        return m_state == DataSetState::Browse && !m_listened && m_controlsDisabled <= 0 && m_calcCount == 0 &&
               m_calc.isEmpty() && m_calcCache.isEmpty();
    }
    DataSetState m_state = DataSetState::Inactive;
    QList<Field*> m_fieldList;
    // m_fieldList by case-folded name and by the name as declared (the first
    // field of each name), made at the first search after the list changed.
    QHash<QString, Field*> m_fieldIndex;
    QHash<QString, Field*> m_fieldNames;
    std::vector<std::unique_ptr<Field>> m_fieldStore;
    int m_row = -1;
    bool m_bof = true, m_eof = true;
    bool m_modified = false, m_readOnly = false;
    int m_tag = 0;
    int m_controlsDisabled = 0;
    int m_calcDisabled = 0;
    bool m_pendingNotify = false;
    bool m_listened = false;      // something connected to a signal (never unset)
    QString m_filter;
    Params m_filterValues;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    // Data columns of the current / edited record. A record read in browse
    // keeps its row's cells (m_rec: a view of them where the source keeps
    // them, or its own) and makes each value when it is first read (m_made);
    // while m_fromCells, m_buffer holds only those made.
    mutable QVariantList m_buffer;
    mutable RecordCells m_rec;   // (makeAll lets its view go)
    // a column is made when its mark is the record's (each record read takes a new one)
    mutable std::vector<quint32> m_made;
    quint32 m_madeMark = 0;
    [[gnu::always_inline]] void newRecord(size_t columns)
    {
        if (m_made.size() != columns || ++m_madeMark == 0) [[unlikely]]
            marksAnew(columns);
    }
    [[gnu::noinline]] void marksAnew(size_t columns)
    {
        m_made.assign(columns, 0);
        m_madeMark = 1;
    }
    mutable bool m_fromCells = false;
    // A new record kept as the cells it will be written as (a source that
    // takes cells): all null, each value made from its cell when read.
    void blankCells(const RowSource& src)
    {
        const QList<ColumnInfo>& cols = src.columns();
        const size_t n = size_t(cols.size());
        m_rec.drop();
        RowCells& own = m_rec.own;
        if (own.cells.size() != n)
            own.cells.resize(n);
        for (Cell& c : own.cells)
            c.kind = Cell::Null;
        own.bytes.clear();
        own.letGoOfRoom();   // a long memo's, given to the last record
        if (!own.values.isEmpty())
            own.values.clear();
        if (m_buffer.size() != qsizetype(n))
            m_buffer.resize(qsizetype(n));
        if (m_types.size() != n) {
            m_types.clear();
            for (const ColumnInfo& c : cols)
                m_types.push_back(c.type);
        }
        newRecord(n);
        m_fromCells = true;
    }
    std::vector<FieldType> m_types;   // of the source's columns (made at open)
    QVariantList m_oldBuffer;     // as stored, during an edit
    QVariantList m_spareBuffer;   // a record's list let go while it shares a row's (new records)
    QVariantList m_calc;          // calculated and lookup slots of the current record
    const QVariantList* m_calcData = nullptr;   // record being calculated (CalcFields)
    QVariantList* m_calcSlots = nullptr;
    int m_insertRow = -1;         // where an inserted record will appear
    bool m_appending = false;
    mutable QHash<qint64, QVariantList> m_calcCache;
    // Set while refreshRecord(false) tells the details: those read for the
    // same master values keep their rows.
    bool m_ownValuesRefreshed = false;
    int m_calcCount = 0;          // calculated and lookup fields
    std::vector<Field*> m_declared;   // persistent fields in declaration order
    // The type and size each declared data field was given, which binding keeps on a
    // column without a type of its own (an expression of a query).
    QHash<const Field*, std::pair<FieldType, int>> m_declaredTypes;
    // The key fields of the last search (until the fields are bound again), and
    // the lists a search passes on, kept for the next one.
    QString m_findKeys;
    QList<Field*> m_findFields;
    QList<int> m_findColumns;
    QVariantList m_findValues;
};

struct Table::Private {
    QString m_table;
    QString m_indexName;
    QString m_indexFields;
    bool m_ranged = false;
    QVariantList m_rangeStart, m_rangeEnd;
    QPointer<DataSource> m_master;
    QString m_masterFields;
    QStringList m_masterFieldList;   // m_masterFields split, for the master's every field change
    QMetaObject::Connection m_masterConn[3];
    // The master's values the rows were last read for (none: not read by them).
    mutable std::optional<QVariantList> m_readForMaster;
    int m_earlyRows = -1;   // -1: the source's own
};

struct Query::Private {
    QStringList m_sql;
    Params m_params;
    bool m_live = false;
    QString m_updateTable;
    QPointer<DataSource> m_master;
    QMetaObject::Connection m_masterConn[2];
};

struct MemTable::Private {
    std::unique_ptr<Database> m_mem;
    std::unique_ptr<Session> m_session;
    QString m_indexFields;
};

} // namespace db

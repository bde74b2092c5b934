/*
 * Shows a dataset as table rows and keeps the view's current row and the dataset's cursor in step.
 * Signals of the data source reach DatasetModel, which resets or repaints and emits
 * currentRowChanged; DBGrid then moves its current row in followCursor. A click goes the other
 * way, through currentChanged to setRecNo. While a record is being inserted the model has one row
 * more than the dataset, so row numbers are translated by datasetRow and modelRow. Cell edits
 * arrive in setData, which puts the dataset in edit mode before it writes.
 */
#include "platform/ui/Grid.h"
#include <cmath>
#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include "platform/core/Locale.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/Interaction.h"

namespace ui {

namespace {
// Decides right alignment, and in gridText which of the remaining types take a display format;
// Number and Money have cases of their own there, which leaves Long, Short and AutoInc.
bool isNumeric(db::FieldType t)
{
    switch (t) {
    case db::FieldType::Long:
    case db::FieldType::Short:
    case db::FieldType::Number:
    case db::FieldType::Money:
    case db::FieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

// A value that already holds a Currency is taken as it is and does not pass through a double;
// anything else is converted from one.
core::Currency toCurrency(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<core::Currency>())
        return v.value<core::Currency>();
    return core::Currency::fromDouble(v.toDouble());
}

QString plainNumber(double v)
{
    // Ten decimals are written, then trailing zeros go and the point with them: 2.5 gives
    // "2.5000000000" and then "2.5". The loop stops once the point is gone, so 100 ends as "100"
    // and not "1". The separator is swapped last because the loop looks for '.'.
    QString s = QString::number(v, 'f', 10);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), core::locale().decimalSeparator);
}
} // namespace

QString gridText(const db::Field& f, const QVariant& v)
{
    // Null has to be caught before the switch, or it would be converted and shown as 0 or False.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (f.dataType()) {
    case db::FieldType::Money:
        return f.displayFormat().isEmpty() ? core::formatMoney(toCurrency(v))
                                           : core::formatNumber(f.displayFormat(), toCurrency(v));
    case db::FieldType::Number: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return QString();
        return f.displayFormat().isEmpty() ? plainNumber(d) : core::formatNumber(f.displayFormat(), d);
    }
    case db::FieldType::Date:
        return core::formatDate(v.toDate());
    case db::FieldType::DateTime:
        return core::formatDateTime(v.toDateTime());
    case db::FieldType::Time:
        return core::formatTime(v.toTime());
    case db::FieldType::Logical:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (!f.displayFormat().isEmpty() && isNumeric(f.dataType()))
            return core::formatNumber(f.displayFormat(), v.toDouble());
        return v.toString();
    }
}

// --------------------------------------------------------------- DatasetModel

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataSource(db::DataSource* source)
{
    // The stored handles cut the lambda slots too. Without this the model would go on reacting to
    // a source it no longer shows.
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_source = source;
    if (source) {
        auto resetter = [this] { reset(); };
        m_conns << connect(source, &db::DataSource::rowsReset, this, resetter);
        m_conns << connect(source, &db::DataSource::rowInserted, this, resetter);
        m_conns << connect(source, &db::DataSource::rowRemoved, this, resetter);
        m_conns << connect(source, &db::DataSource::datasetChanged, this, resetter);
        m_conns << connect(source, &db::DataSource::stateChanged, this, &DatasetModel::stateChanged);
        m_conns << connect(source, &db::DataSource::dataChanged, this, &DatasetModel::fieldChanged);
        m_conns << connect(source, &db::DataSource::scrolled, this, [this](int row) {
            // Only the indicator's old and new rows are repainted.
            const int now = modelRow(row), rows = rowCount();
            for (int r : {m_indicatorRow, now})
                if (r >= 0 && r < rows)
                    emit headerDataChanged(Qt::Vertical, r, r);
            m_indicatorRow = now;
            emit currentRowChanged(now);
        });
        // By the time destroyed is emitted the QPointer m_source is already null, so this reset
        // leaves an empty table instead of one that reads a dead source.
        m_conns << connect(source, &QObject::destroyed, this, resetter);
    }
    reset();
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    reset();
}

void DatasetModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_shown.size())
        return;
    m_shown[column].title = title;
    // m_columns has to change along with m_shown, since the next reset rebuilds m_shown from it.
    if (column < m_columns.size())
        m_columns[column].title = title;
    else {
        // Columns came from the fields: keep the titles by fixing the list.
        m_columns = m_shown;
    }
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QList<GridColumn> DatasetModel::effectiveColumns() const
{
    db::Dataset* ds = dataset();
    // A list set by the window wins, even where it names hidden fields. The visible fields are
    // used only while that list is empty, and are then read again at each reset.
    if (!m_columns.isEmpty() || !ds)
        return m_columns;
    QList<GridColumn> cols;
    for (db::Field* f : ds->fields())
        if (f->visible())
            cols << GridColumn(f->fieldName());
    return cols;
}

// The column list and the insert row are replaced between begin and end, so that a view does not
// meet new columns with its old layout. currentRowChanged comes after the reset because a reset
// drops a view's current index and selection, and DBGrid uses the signal to set them again.
void DatasetModel::reset()
{
    beginResetModel();
    m_shown = effectiveColumns();
    m_shownInsertRow = insertRow();
    endResetModel();
    db::Dataset* ds = dataset();
    if (ds && ds->active())
        emit currentRowChanged(ds->state() == db::DataSetState::Insert ? insertRow() : modelRow(ds->currentRow()));
}

void DatasetModel::stateChanged()
{
    // Entering or leaving an edit keeps the rows (and the user's selection);
    // an insert adds or removes the row of the new record.
    if (insertRow() != m_shownInsertRow)
        reset();
    else
        fieldChanged(nullptr);
}

void DatasetModel::fieldChanged(db::Field*)
{
    // The field passed is ignored and the whole current row is repainted, which is why
    // stateChanged can call this with null.
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || m_shown.isEmpty())
        return;
    const int r = ds->state() == db::DataSetState::Insert ? insertRow() : modelRow(ds->currentRow());
    if (r >= 0 && r < rowCount())
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

db::Field* DatasetModel::columnField(int column) const
{
    db::Dataset* ds = dataset();
    if (!ds || column < 0 || column >= m_shown.size())
        return nullptr;
    return ds->findField(m_shown[column].field);
}

int DatasetModel::insertRow() const
{
    db::Dataset* ds = dataset();
    if (!ds || ds->state() != db::DataSetState::Insert)
        return -1;
    return qBound(0, ds->insertPosition(), ds->recordCount());
}

int DatasetModel::datasetRow(int r) const
{
    // Example with 5 records and an insert at 2: model rows 0 and 1 are dataset rows 0 and 1, row
    // 2 is the new record (-1), and rows 3 to 5 are dataset rows 2 to 4.
    const int ins = insertRow();
    if (ins < 0)
        return r;
    if (r == ins)
        return -1;
    return r > ins ? r - 1 : r;
}

// The inverse of datasetRow for stored records: with the insert at 2, dataset row 2 is at model
// row 3. It never returns the inserted row itself, so callers use insertRow while the dataset is
// in the Insert state.
int DatasetModel::modelRow(int dsRow) const
{
    const int ins = insertRow();
    if (dsRow < 0)
        return -1;
    return ins >= 0 && dsRow >= ins ? dsRow + 1 : dsRow;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    db::Dataset* ds = dataset();
    if (parent.isValid() || !ds || !ds->active())
        return 0;
    return ds->recordCount() + (insertRow() >= 0 ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    db::Dataset* ds = dataset();
    db::Field* f = columnField(index.column());
    if (!ds || !f || !ds->active())
        return {};
    const int dsRow = datasetRow(index.row());
    // The record being inserted or edited is read through its fields, so the cell shows what they
    // hold now; other rows are read by their number.
    const bool current = dsRow < 0 || (ds->state() == db::DataSetState::Edit && dsRow == ds->currentRow());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        QVariant v;
        try {
            v = current ? f->value() : ds->rowValue(dsRow, f->index());
        } catch (const db::Abort&) {   // nothing leaves a model's read
            return {};
        } catch (const db::Error&) {
            return {};
        }
        if (role == Qt::DisplayRole)
            return gridText(*f, v);
        // fieldEditText takes a field and no row, so it can serve just the current record; other
        // rows offer their display text to the editor.
        if (current)
            return fieldEditText(*f);
        return gridText(*f, v);
    }
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = m_shown[index.column()].alignment;
        if (a)
            return int(a | Qt::AlignVCenter);
        return int((isNumeric(f->dataType()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // dsRow is -1 for the record being inserted. The callback expects a dataset row, so that
        // record keeps the default colour.
        if (rowTextColor && dsRow >= 0) {
            const QColor c = rowTextColor(*ds, dsRow);
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::BackgroundRole:
        if (rowBackground && dsRow >= 0) {
            const QColor c = rowBackground(*ds, dsRow);
            if (c.isValid())
                return c;
        }
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical) {
        // The indicator column: a mark at the current record, no row numbers.
        if (role != Qt::DisplayRole)
            return {};
        db::Dataset* ds = dataset();
        if (!ds || !ds->active())
            return QString();
        const int cur = ds->state() == db::DataSetState::Insert ? insertRow() : modelRow(ds->currentRow());
        return section == cur ? QStringLiteral("\u25B8") : QString();
    }
    if (role != Qt::DisplayRole || section < 0 || section >= m_shown.size())
        return QAbstractTableModel::headerData(section, o, role);
    // The column's own title comes first, then the field's label, and the bare field name when the
    // dataset has no such field.
    if (!m_shown[section].title.isEmpty())
        return m_shown[section].title;
    db::Field* f = columnField(section);
    return f ? f->displayLabel() : m_shown[section].field;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    db::Dataset* ds = dataset();
    db::Field* f = columnField(index.column());
    if (!readOnly && ds && f && !ds->readOnly() && !f->readOnly() && !f->isCalculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || readOnly)
        return false;
    db::Dataset* ds = dataset();
    db::Field* f = columnField(index.column());
    if (!ds || !f || !m_source)
        return false;
    const int dsRow = datasetRow(index.row());
    try {
        // The dataset is moved to the edited row first, since the value is written through the
        // field and so to the current record. Record numbers start at 1: dataset row 4 is record
        // 5. The inserted record has row -1 and needs no move.
        if (dsRow >= 0 && dsRow != ds->currentRow())
            ds->setRecNo(dsRow + 1);
        if (!ds->isEditing()) {
            // Without autoEdit a cell edit does not open the record by itself; it is dropped
            // unless the dataset is already editing.
            if (!m_source->autoEdit())
                return false;
            ds->edit();
        }
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        interaction().error(db::userMessage(e));
        return false;
    }
    return setFieldFromText(*f, value.toString());
}

// --------------------------------------------------------------------- DBGrid

namespace {
// Cells of a column with a pick list are edited with a drop-down of its entries.
class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(DatasetModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // value() gives a default column past the end of the list, so columns taken from the
        // fields have no picks and get the standard editor.
        const QStringList items = m_model->columns().value(index.column()).pickList;
        if (items.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->addItems(items);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
private:
    DatasetModel* m_model;
};
} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setItemDelegate(new PickListDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Matches readOnly, which starts as true in the model; setReadOnly changes both together.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QChar(0x25B8)) + 6);
    setWordWrap(false);
    connect(m_model, &DatasetModel::currentRowChanged, this, [this] { followCursor(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
}

void DBGrid::setDataSource(db::DataSource* source)
{
    m_model->setDataSource(source);
    applyWidths();
    followCursor();
}

void DBGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    applyWidths();
}

void DBGrid::setReadOnly(bool r)
{
    m_model->readOnly = r;
    setEditTriggers(r ? QAbstractItemView::NoEditTriggers
                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // A read-only grid selects whole rows; an editable one selects single cells, so that the cell
    // to be edited stands out.
    setSelectionBehavior(r ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DBGrid::setMultiSelect(bool m)
{
    setSelectionMode(m ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::selectedRows() const
{
    QList<int> rows;
    // Qt lists here only rows that are selected in full. The inserted record has no dataset row
    // yet and is left out.
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        const int r = m_model->datasetRow(i.row());
        if (r >= 0)
            rows << r;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DBGrid::setRowTextColor(std::function<QColor(const db::Dataset&, int)> f)
{
    m_model->rowTextColor = std::move(f);
    viewport()->update();
}

void DBGrid::setRowBackground(std::function<QColor(const db::Dataset&, int)> f)
{
    m_model->rowBackground = std::move(f);
    viewport()->update();
}

int DBGrid::contentWidth(int column) const
{
    // The rows a grid shows first (rows are read on demand: a page, not the table).
    const int rows = std::min(m_model->rowCount(), 60);
    int w = 0;
    for (int r = 0; r < rows; ++r)
        w = std::max(w, fontMetrics().horizontalAdvance(m_model->data(m_model->index(r, column), Qt::DisplayRole).toString()));
    return w > 0 ? w + 12 : 0;
}

// Runs after each model reset and sets the columns anew. The given or estimated width is only a
// start: the later steps can widen it but not narrow it.
void DBGrid::applyWidths()
{
    const int charW = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& col = m_model->columns().value(c);
        int w = c < m_model->columns().size() ? col.width : 0;
        if (w <= 0) {
            db::Field* f = m_model->columnField(c);
            int chars = f ? f->displayWidth() : 0;
            // Without a display width, text takes its size held between 4 and 30 characters and
            // other types take 12. A 50-character field counts as 30, which at 7 pixels each plus
            // 8 makes 218, unless the title is wider.
            if (chars <= 0 && f)
                chars = f->dataType() == db::FieldType::Alpha ? qBound(4, f->size(), 30) : 12;
            const int titleW = fontMetrics().horizontalAdvance(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            w = qMax(chars * charW, titleW) + 8;
        }
        // A design width made for a narrower font would cut a date to "15.01.2..."; a
        // date column is at least as wide as a whole date.
        if (db::Field* f = m_model->columnField(c); f && f->dataType() == db::FieldType::Date)
            w = qMax(w, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 8);
        // The title is never cut, and a column of numbers, dates or codes is as wide as
        // the values it shows ("19..." for a five-digit number would be a wrong figure);
        // a long text keeps the width it was given.
        const QString title = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        w = qMax(w, horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12);
        if (db::Field* f = m_model->columnField(c);
            f && (f->dataType() != db::FieldType::Alpha || f->size() <= 25) && f->dataType() != db::FieldType::Memo)
            w = qMax(w, contentWidth(c));
        setColumnWidth(c, w);
    }
}

void DBGrid::followCursor()
{
    // The flag is set while one side moves the other; setCurrentIndex below would otherwise lead
    // through currentChanged back to the dataset.
    if (m_moving)
        return;
    db::Dataset* ds = m_model->dataset();
    if (!ds || !ds->active())
        return;
    const int r = ds->state() == db::DataSetState::Insert ? m_model->insertRow() : m_model->modelRow(ds->currentRow());
    if (r < 0 || r >= m_model->rowCount())
        return;
    // The column is kept, so that moving through the records does not throw the user back to the
    // first cell.
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    m_moving = true;
    const QModelIndex idx = m_model->index(r, qMax(0, col));
    // With multiple selection only the current index moves, as selecting here would clear the rows
    // the user has marked.
    if (selectionMode() == QAbstractItemView::ExtendedSelection)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    m_moving = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_moving || !current.isValid())
        return;
    db::Dataset* ds = m_model->dataset();
    const int r = m_model->datasetRow(current.row());
    if (!ds || !ds->active() || r < 0 || r == ds->currentRow())
        return;
    // The flag holds back followCursor while setRecNo sends its signals. It is cleared before the
    // call at the end, which would otherwise return at once.
    m_moving = true;
    try {
        ds->setRecNo(r + 1);
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        interaction().error(db::userMessage(e));
    }
    m_moving = false;
    followCursor();   // back to where the dataset stands when the move was refused
}

// While a cell editor is open Escape is not taken here; pressed with the editor closed, it cancels
// the record. In a read-only grid the key goes on to the base class.
void DBGrid::keyPressEvent(QKeyEvent* e)
{
    // Escape in an editable grid cancels the record being edited.
    if (e->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
        db::Dataset* ds = m_model->dataset();
        if (!isReadOnly() && ds && ds->isEditing()) {
            ds->cancel();
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

} // namespace ui

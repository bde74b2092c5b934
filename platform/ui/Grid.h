#pragma once
// The data grid: a table model over a dataset (rows read on demand, so a large
// table costs only what is on screen) and a view that follows the dataset's
// cursor and moves it. Columns are chosen and relabelled at run time.
#include <functional>
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>
#include "platform/db/DataSource.h"

namespace ui {

struct GridColumn {
    GridColumn(const QString& fieldName = {}, const QString& columnTitle = {}, int widthPx = 0,
               Qt::Alignment align = {}, const QStringList& picks = {})
        : field(fieldName), title(columnTitle), width(widthPx), alignment(align), pickList(picks)
    {
    }
    QString field;      // field name (case-insensitive)
    QString title;      // empty: the field's display label
    int width = 0;      // pixels; 0: from the field's display width
    Qt::Alignment alignment;        // empty: numbers right, the rest left
    QStringList pickList;           // an editable grid edits the cell with this drop-down list
};

// Display text of a value of field f, as a grid shows it.
QString gridText(const db::Field& f, const QVariant& value);

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_source; }
    db::Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }

    // Empty list: every visible field of the dataset.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    void setColumnTitle(int column, const QString& title);
    db::Field* columnField(int column) const;

    // The row of the record being inserted, or -1.
    int insertRow() const;
    // Dataset row shown at model row r (-1 for the inserted record).
    int datasetRow(int modelRow) const;
    int modelRow(int datasetRow) const;

    bool readOnly = true;
    std::function<QColor(const db::Dataset&, int row)> rowTextColor;   // invalid: default
    std::function<QColor(const db::Dataset&, int row)> rowBackground;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void currentRowChanged(int modelRow);

private:
    void reset();
    void stateChanged();
    void fieldChanged(db::Field* f);
    QList<GridColumn> effectiveColumns() const;
    QPointer<db::DataSource> m_source;
    QList<GridColumn> m_columns;          // as set by the window
    QList<GridColumn> m_shown;            // resolved
    QList<QMetaObject::Connection> m_conns;
    int m_shownInsertRow = -1;            // insert row when the model was last reset
    int m_indicatorRow = -1;              // row marked as current in the indicator column
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_model->dataSource(); }
    DatasetModel* datasetModel() const { return m_model; }

    void setColumns(const QList<GridColumn>& columns);
    void setColumnTitle(int column, const QString& title) { m_model->setColumnTitle(column, title); }
    void setReadOnly(bool r);
    bool isReadOnly() const { return m_model->readOnly; }
    void setMultiSelect(bool m);
    // Dataset rows selected (multi-select), in ascending order.
    QList<int> selectedRows() const;
    // Rows drawn in another colour (e.g. red); return an invalid QColor for the default.
    void setRowTextColor(std::function<QColor(const db::Dataset&, int row)> f);
    void setRowBackground(std::function<QColor(const db::Dataset&, int row)> f);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void followCursor();
    void applyWidths();
    int contentWidth(int column) const;
    DatasetModel* m_model;
    bool m_moving = false;
};

} // namespace ui

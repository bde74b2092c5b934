#pragma once
// Grids and lists that hold their own texts: the string grid with per-cell
// checks, and the check list whose disabled lines stay highlightable.
#include <functional>
#include <QListWidget>
#include <QTableWidget>

namespace ui {

// A grid of texts whose first row holds the column titles (fixed). Row
// numbers in this interface count data rows from 0, below the titles.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    void setTitles(const QStringList& titles);
    void setRowTotal(int rows);
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    void clearCells();
    // False refuses a cell: it cannot be selected or edited.
    std::function<bool(int row, int column)> canSelectCell;
    // Runs after each change of a cell's text while it is edited; returns the
    // text the cell keeps (e.g. the last character removed after a message).
    std::function<QString(int row, int column, const QString& text)> onEditText;
    // Moves the cursor to a cell and focuses the grid.
    void goToCell(int row, int column);
protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    friend class StringGridDelegate;
};

// Check list: each line has a text, a check box and an enabled flag. A
// disabled line is greyed and cannot be (un)checked, but it can still be
// highlighted, so commands that act on the highlighted line still work.
class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);
    int addLine(const QString& text, bool checked = false, bool enabled = true);
    bool isChecked(int line) const;
    void setChecked(int line, bool checked);
    bool isLineEnabled(int line) const;
    void setLineEnabled(int line, bool enabled);
    // Lines that are checked and enabled.
    QList<int> selectedLines() const;
    int highlighted() const { return currentRow(); }   // -1 when none
    // Runs before the user checks or unchecks a line; false vetoes it.
    std::function<bool(int line, bool checked)> canCheck;
signals:
    void lineChecked(int line, bool checked);
private:
    bool m_setting = false;
};

} // namespace ui

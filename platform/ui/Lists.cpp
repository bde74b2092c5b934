/*
 * Two Qt item views whose owner can veto or correct what the user does through optional hooks. In
 * the grid, canSelectCell decides where the cursor may go and what can be edited, and onEditText
 * may rewrite text while it is typed. The check list stores the accepted state of a line beside
 * the visible check mark; a difference between them means the user toggled it, which canCheck may
 * refuse and lineChecked reports. Changes made by code run under m_setting and emit no
 * lineChecked.
 */
#include "platform/ui/Lists.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace ui {

// ---------------------------------------------------------------- StringGrid

class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const int row = index.row(), col = index.column();
            // textEdited comes from the user's typing and not from setText(), so writing the
            // corrected text does not call the hook again.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, row, col](const QString& t) {
                if (!m_grid->onEditText)
                    return;
                const QString kept = m_grid->onEditText(row, col, t);
                // setText() moves the caret to the end, so it is skipped when the hook left the
                // text as it was.
                if (kept != t)
                    edit->setText(kept);
            });
        }
        return w;
    }
private:
    StringGrid* m_grid;
};

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new StringGridDelegate(this));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void StringGrid::setTitles(const QStringList& titles)
{
    setColumnCount(int(titles.size()));
    setHorizontalHeaderLabels(titles);
}

void StringGrid::setRowTotal(int rows) { setRowCount(rows); }

// Adds rows as needed, but no columns: row 7 in a grid of three rows makes eight. Set
// canSelectCell before filling, because the cell's flags are worked out here and stay until the
// cell is set again.
void StringGrid::setCell(int row, int column, const QString& text)
{
    if (row >= rowCount())
        setRowCount(row + 1);
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    it->setText(text);
    Qt::ItemFlags fl = Qt::ItemIsEnabled;
    if (!canSelectCell || canSelectCell(row, column))
        fl |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
    it->setFlags(fl);
}

// A cell that was never set reads as empty text.
QString StringGrid::cell(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

// The column titles stay.
void StringGrid::clearCells()
{
    clearContents();
    setRowCount(0);
}

// A cell refused by canSelectCell is handled in currentChanged().
void StringGrid::goToCell(int row, int column)
{
    setCurrentCell(row, column);
    setFocus(Qt::OtherFocusReason);
}

// Going back calls this method again with the previous cell as current; when that cell is allowed,
// the nested call reaches the base class. The refused move itself does not.
void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid() && canSelectCell && !canSelectCell(current.row(), current.column())) {
        // A refused cell keeps the cursor where it was.
        if (previous.isValid() && previous != current)
            setCurrentIndex(previous);
        return;
    }
    QTableWidget::currentChanged(current, previous);
}

// ----------------------------------------------------------------- CheckList

CheckList::CheckList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (m_setting)
            return;
        const int line = row(it);
        const bool checked = it->checkState() == Qt::Checked;
        // The accepted state lies in UserRole + 1; equal values mean the check mark did not
        // change.
        if (it->data(Qt::UserRole + 1).toBool() == checked)
            return;   // another change of the item (text, colour)
        if (canCheck && !canCheck(line, checked)) {
            // Undoing the tick raises itemChanged again; m_setting keeps that from being taken for
            // a new toggle.
            m_setting = true;
            it->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
            m_setting = false;
            return;
        }
        // Stored before the signal, so a receiver finds both states in step. The itemChanged this
        // raises ends at the comparison above.
        it->setData(Qt::UserRole + 1, checked);
        emit lineChecked(line, checked);
    });
}

// Returns the index of the new line. The stored and the visible state are set together, so the
// first real toggle is recognised.
int CheckList::addLine(const QString& text, bool checked, bool enabled)
{
    auto* it = new QListWidgetItem(text);
    m_setting = true;
    addItem(it);
    it->setData(Qt::UserRole + 1, checked);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_setting = false;
    const int line = count() - 1;
    setLineEnabled(line, enabled);
    return line;
}

// A line outside the list counts as unchecked.
bool CheckList::isChecked(int line) const
{
    const QListWidgetItem* it = item(line);
    return it && it->checkState() == Qt::Checked;
}

// Does not ask canCheck and works on a locked line too.
void CheckList::setChecked(int line, bool checked)
{
    if (QListWidgetItem* it = item(line)) {
        m_setting = true;
        it->setData(Qt::UserRole + 1, checked);
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        m_setting = false;
    }
}

bool CheckList::isLineEnabled(int line) const
{
    const QListWidgetItem* it = item(line);
    return it && (it->flags() & Qt::ItemIsUserCheckable);
}

void CheckList::setLineEnabled(int line, bool enabled)
{
    QListWidgetItem* it = item(line);
    if (!it)
        return;
    // Changing flags and colour raises itemChanged as well.
    m_setting = true;
    // Still enabled and selectable (highlightable); only the check box is locked.
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (enabled)
        fl |= Qt::ItemIsUserCheckable;
    it->setFlags(fl);
    it->setForeground(enabled ? palette().brush(QPalette::Text) : palette().brush(QPalette::Disabled, QPalette::Text));
    m_setting = false;
}

// Means ticked, not highlighted, and leaves out locked lines: with 0, 1 and 3 ticked and 3 locked
// the result is 0, 1.
QList<int> CheckList::selectedLines() const
{
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        if (isChecked(i) && isLineEnabled(i))
            out << i;
    return out;
}

} // namespace ui

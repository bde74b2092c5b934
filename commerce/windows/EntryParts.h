#pragma once
// What the entry windows of invoices and daily reports build alike: bound
// edits, buttons, a caption row of a form, and the delete of a row with its
// two questions.
#include <initializer_list>
#include <QString>

class QCloseEvent;
class QGridLayout;
class QTabWidget;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBEdit;
}

namespace commerce::entry {

ui::DBEdit* Edit(QWidget* parent, db::DataSource* source, const char* name, const char* field, bool readOnly = false);
QPushButton* Button(QWidget* parent, const char* name, const QString& text);
QToolButton* Speed(QWidget* parent, const char* name);
// A row of a form at `column`: the caption (the field's buddy), the field, its
// picker and the picked name beside it.
QLabel* Row(QGridLayout* g, QWidget* parent, int row, const QString& caption, QWidget* field, QWidget* picker = nullptr,
            QWidget* name = nullptr, int column = 0);
// Message 2011 on an empty list, else question 1006; Yes deletes the current row.
void DeleteAsked(db::Table& rows);
// The buttons of a line group following its row's state: accept and cancel
// while it is edited, the others while it is not.
void FollowEditing(bool editing, std::initializer_list<QWidget*> whileEditing, std::initializer_list<QWidget*> otherwise);

// Closing only from the list (its "Povratak" enabled); otherwise refused, the
// detail page shown and the way out in red captions.
void CloseFromListOnly(QCloseEvent* e, QWidget* listReturn, QTabWidget* pages, std::initializer_list<QWidget*> wayOut);
void CaptionsRed(std::initializer_list<QWidget*> buttons, bool red);

} // namespace commerce::entry

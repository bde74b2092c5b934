#pragma once
// What the entry windows build alike: bound edits, buttons, a caption row of a
// form, the delete of a row with its two questions, and the search text set
// aside while the window is inactive.
#include <initializer_list>
#include <QString>

class QCloseEvent;
class QEvent;
class QLayout;
class QLineEdit;
class QGridLayout;
class QTabWidget;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
namespace db {
class DataSource;
class Dataset;
class Table;
}
namespace ui {
class DBEdit;
class PushButton;
class SpeedButton;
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

template <class T>
T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
// An edit bound to the field; a read-only one stays so and shows it.
ui::DBEdit* KeptEdit(QWidget* parent, const char* name, db::DataSource* src, const QString& field,
                     bool readOnly = false);
// A button added to the layout.
ui::PushButton* AddButton(QWidget* parent, QLayout* into, const char* name, const QString& caption);
ui::SpeedButton* Picker(QWidget* parent, const char* name);
// A code with its picker button and its name in one row.
QWidget* CodeRow(QWidget* parent, QWidget* code, QWidget* picker, QWidget* name);
void SetAllEnabled(std::initializer_list<QWidget*> widgets, bool on);
bool Editing(const db::Dataset* ds);
void IntoEdit(db::Dataset& ds);
// Leaving the window sets the search text aside (into `kept`), so the shared
// dataset shows unfiltered elsewhere; coming back puts it back, which filters again.
void ParkSearch(QEvent* e, QLineEdit* search, QLabel* kept);

} // namespace commerce::entry

/*
 * Supplies the small building blocks from which entry windows are put together, along with the
 * behaviour they share. One group creates named widgets, binds edits to a data source and lays
 * them out in rows; the created widgets belong to the parent passed in. The other group works on a
 * window already built: enabling buttons by edit state, refusing to close, deleting a row and
 * setting the search text aside. Nothing is stored here between calls, so each window passes in
 * its own widgets and datasets.
 */
#include "commerce/windows/EntryParts.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QGridLayout>
#include <QTabWidget>
#include <QLabel>
#include <QToolButton>
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/Messages.h"

namespace commerce::entry {

// The field name is read as Latin-1, so a name with other letters needs KeptEdit, which takes a
// QString. Read-only is set here once, with no change of background.
ui::DBEdit* Edit(QWidget* parent, db::DataSource* source, const char* name, const char* field, bool readOnly)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(source, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new ui::PushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QToolButton* Speed(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

// Takes up to four grid columns counted from `column`: with column 4 the caption is in 4, the
// field in 5, the picker in 6 and the name in 7. A missing picker leaves its column empty, so
// names stay aligned between rows.
QLabel* Row(QGridLayout* g, QWidget* parent, int row, const QString& caption, QWidget* field, QWidget* picker,
            QWidget* name, int column)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(field);
    g->addWidget(l, row, column);
    g->addWidget(field, row, column + 1);
    if (picker)
        g->addWidget(picker, row, column + 2);
    if (name)
        g->addWidget(name, row, column + 3);
    return l;
}

void DeleteAsked(db::Table& rows)
{
    if (rows.isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    // 6 is the Yes answer of a message box; any other answer keeps the row.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
        return;
    ui::BusyCursor busy;
    rows.deleteRecord();
}

void FollowEditing(bool editing, std::initializer_list<QWidget*> whileEditing, std::initializer_list<QWidget*> otherwise)
{
    for (QWidget* w : whileEditing)
        w->setEnabled(editing);
    for (QWidget* w : otherwise)
        w->setEnabled(!editing);
}

void CloseFromListOnly(QCloseEvent* e, QWidget* listReturn, QTabWidget* pages, std::initializer_list<QWidget*> wayOut)
{
    // The return button stands in for the window's state, so callers must keep it disabled while
    // something is being edited.
    if (listReturn->isEnabled()) {
        e->accept();
        return;
    }
    e->ignore();
    // The last page is taken as the detail page: with two pages this is index 1. The captions stay
    // red until the caller resets them with CaptionsRed.
    pages->setCurrentIndex(pages->count() - 1);
    CaptionsRed(wayOut, true);
}

void CaptionsRed(std::initializer_list<QWidget*> buttons, bool red)
{
    for (QWidget* b : buttons)
        ui::setCaptionRed(b, red);
}

ui::DBEdit* KeptEdit(QWidget* parent, const char* name, db::DataSource* src, const QString& field, bool readOnly)
{
    auto* e = Named(new ui::DBEdit(parent), name);
    e->bind(src, field);
    if (readOnly) {
        e->setKeptReadOnly(true);
        ui::setReadOnlyBackground(e, true);
    }
    return e;
}

ui::PushButton* AddButton(QWidget* parent, QLayout* into, const char* name, const QString& caption)
{
    auto* b = Named(new ui::PushButton(caption, parent), name);
    into->addWidget(b);
    return b;
}

ui::SpeedButton* Picker(QWidget* parent, const char* name)
{
    return Named(new ui::SpeedButton(QStringLiteral("..."), parent), name);
}

QWidget* CodeRow(QWidget* parent, QWidget* code, QWidget* picker, QWidget* name)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(code);
    if (picker)
        h->addWidget(picker);
    if (name)
        h->addWidget(name, 1);
    return row;
}

void SetAllEnabled(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

// A new row not yet posted counts as editing too; a null dataset does not.
bool Editing(const db::Dataset* ds)
{
    return ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
}

void IntoEdit(db::Dataset& ds)
{
    // Only a browsing dataset is switched. One already in Edit or Insert keeps its state and the
    // values entered so far.
    if (ds.state() == db::DataSetState::Browse)
        ds.edit();
}

// Signals are deliberately left on: the window must have its filter connected to the search box's
// textChanged, as both clearing and restoring rely on it.
void ParkSearch(QEvent* e, QLineEdit* search, QLabel* kept)
{
    if (e->type() == QEvent::WindowDeactivate && !search->text().isEmpty()) {
        kept->setText(search->text());
        search->clear();
    } else if (e->type() == QEvent::WindowActivate && !kept->text().isEmpty()) {
        search->setText(kept->text());
        kept->clear();
    }
}

} // namespace commerce::entry

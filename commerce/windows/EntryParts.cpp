#include "commerce/windows/EntryParts.h"

#include <QCloseEvent>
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
    if (listReturn->isEnabled()) {
        e->accept();
        return;
    }
    e->ignore();
    pages->setCurrentIndex(pages->count() - 1);
    CaptionsRed(wayOut, true);
}

void CaptionsRed(std::initializer_list<QWidget*> buttons, bool red)
{
    for (QWidget* b : buttons)
        ui::setCaptionRed(b, red);
}

} // namespace commerce::entry

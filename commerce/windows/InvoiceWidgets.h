#pragma once
// The pieces the invoicing windows build themselves from: a named button, a
// data-aware edit (read-only ones shaded and out of the tab order) and the
// delete that asks first.
#include <QString>
#include "commerce/Invoices.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"

namespace commerce::windows {

inline ui::PushButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* b = new ui::PushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

inline ui::DBEdit* edit(db::DataSource* src, const char* field, const char* name, QWidget* parent,
                        bool readOnly = false)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(src, QString::fromUtf8(field));
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        ui::setReadOnlyBackground(e, true);
    }
    return e;
}

// "Obriši": message 2011 on an empty list, else message 1006 and on Yes the
// current row is deleted with its rules.
inline void DeleteAfterAsking(db::Dataset& ds)
{
    if (!ds.active() || ds.isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 0);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    RacuniDM()->DeleteCurrent(ds);
}

} // namespace commerce::windows

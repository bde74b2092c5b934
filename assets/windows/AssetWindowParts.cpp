/*
 * Two helpers for windows over a dataset: one lays out a search row and hands its controls back,
 * the other writes a picked code into a field.
 */
#include "assets/windows/AssetWindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Widgets.h"

namespace assets {

// Both controls are children of the panel, so Qt deletes them with it and the caller must not.
ui::Panel* SearchPanel(QWidget* owner, const QStringList& fields, QComboBox*& list, QLineEdit*& text)
{
    auto* panel = new ui::Panel(owner);
    panel->setObjectName(QStringLiteral("pnlSearch"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QString::fromUtf8("Traži:"), panel));
    list = new QComboBox(panel);
    list->setObjectName(QStringLiteral("cmbSearch"));
    list->addItems(fields);
    row->addWidget(list);
    text = new QLineEdit(panel);
    text->setObjectName(QStringLiteral("edSearch"));
    row->addWidget(text, 1);
    return panel;
}

bool PickInto(db::Dataset& ds, const QString& caption, const QString& mode, const QString& field)
{
    if (!ds.active())
        return false;
    auto picker = codelists::NewPicker(caption);
    const auto picked = codelists::RunPicker(*picker, mode);
    picker.reset();
    if (!picked)
        return false;
    // The record is left in edit state, not posted; without a pick this point is not reached and
    // the record stays untouched.
    if (!ds.isEditing())
        ds.edit();
    ds.fieldByName(field).setValue(picked->code);
    return true;
}

} // namespace assets

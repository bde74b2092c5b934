#pragma once
// What the fixed-asset windows share: the search panel and a code picked
// from a code list into a field.
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;
namespace db {
class Dataset;
}
namespace ui {
class Panel;
}

namespace assets {

// The panel "Traži:" with the list of search fields (the first chosen) and
// the search text.
ui::Panel* SearchPanel(QWidget* owner, const QStringList& fields, QComboBox*& list, QLineEdit*& text);

// The code-list picker of the caption in its mode; the code chosen goes into
// the field, the record put into edit first. False when nothing was chosen.
bool PickInto(db::Dataset& ds, const QString& caption, const QString& mode, const QString& field);

} // namespace assets

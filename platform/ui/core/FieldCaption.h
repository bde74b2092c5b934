#pragma once
// The caption the user sees for a field, for the messages that name it: the
// label beside the control that shows the field in an open window (the widget
// layer installs that search), else the field's display label (its name when
// it has none).
#include <functional>
#include <QString>

namespace db {
class Field;
}

namespace ui {

// Finds the caption of a field's control in the open windows; empty when none shows it.
using CaptionFinder = std::function<QString(const db::Field&)>;
void setCaptionFinder(CaptionFinder finder);

QString fieldCaption(const db::Field& f);
// A refusal of the data layer, which names the field by its column ("... polja
// \"Dug\" ..."), as the user reads it: the field named by its caption.
QString withCaption(const QString& message, const db::Field& f);

} // namespace ui

#pragma once
// The search behind ui::fieldCaption (core/FieldCaption.h): the control bound
// to the field in the open windows, the active one first, and the label that
// names it (its buddy label, the label to its left or above it in a grid, the
// label of its form row or before it in a row of controls, a check box's own text).
#include <QString>

class QWidget;

namespace ui {

// The caption of a control as the window shows it ("Strucna sprema:" -> "Strucna sprema"); empty when none.
QString captionOfControl(const QWidget* control);
// Installs the search (installWidgetServices does).
void installCaptionFinder();

} // namespace ui

#pragma once
// Passwords leave memory once used. QtCore only; a password field is emptied by
// ui::wipeLineEdit (platform/ui/Widgets.h).
#include <QString>

namespace ui {

// Overwrites the buffer of a text that held a password (past its last character
// too) and empties it; the buffer is overwritten where it is shared too (a copy
// taken from an edit).
void wipeText(QString& text);

} // namespace ui

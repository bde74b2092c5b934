#pragma once
// Helpers for tests that drive windows offscreen: one application per test
// binary, components found by name, clicks and typing, grid contents, and modal
// windows run under the scripted interaction service.
#include <functional>
#include <QString>
#include <QStringList>
#include "platform/ui/core/Interaction.h"

class QWidget;
class QObject;

namespace ui::testing {

// Creates the QApplication of the test binary on first use (offscreen unless
// QT_QPA_PLATFORM says otherwise) and installs a ScriptedInteraction with an
// empty script, so that an unexpected question fails instead of waiting.
void ensureApplication();
// The scripted service installed by ensureApplication(); cleared per test by
// the test fixture below.
ScriptedInteraction& scripted();

// Finds a component by object name under root (widgets, actions, menus) and
// clicks it: a button is clicked, an action triggered. Fails loudly when absent
// or disabled (returns false, after printing why).
bool click(QObject* root, const QString& name);
// Types text into the named edit (line edit, spin box, combo box, text edit) as
// a user would: focus, select all, key strokes, then focus leaves.
bool type(QObject* root, const QString& name, const QString& text);
// The visible rows of a grid (QTableView), each row the cells' display texts.
QList<QStringList> gridRows(QObject* root, const QString& name);
// Runs a modal window: open() shows it (and blocks in exec()); while it runs,
// whileOpen() is called with the active modal widget, which it must close.
// Returns false when no modal window appeared.
bool runModal(const std::function<void()>& open, const std::function<void(QWidget*)>& whileOpen);
// Lets queued events run (deferred deletes, queued signals).
void processEvents();

} // namespace ui::testing

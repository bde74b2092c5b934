#pragma once
// Errors never end the program. A command, an event handler or a timer that
// throws ends there: a db::Abort silently, any other exception with a message
// (through the error reporter the program installs) while the program, its
// windows and its data stay as they were. QtCore only; the application's event
// delivery (platform/ui/Application.h) runs every event so.
#include <exception>
#include <functional>
#include <QString>

namespace ui {

// The text of an exception as the user reads it.
QString errorText(const std::exception& e);

// Shows an error that ended an operation. The program installs its own (a
// message and a log line); unset, a plain error message through the
// interaction service.
using ErrorReporter = std::function<void(const QString& text)>;
void setErrorReporter(ErrorReporter reporter);
void reportError(const QString& text);

// Runs fn. An exception ends here: db::Abort silently, any other
// std::exception through reportError. True when fn ran to its end. A question
// the scripted test service has no answer for is a fault of the test and goes on.
bool guarded(const std::function<void()>& fn);

// How many key presses and mouse clicks the application has delivered so far:
// tells an error the user ran into again from one an event repeats by itself.
quint64 inputCount();
// One key press or click delivered (ui::Application counts them).
void countInput();

} // namespace ui

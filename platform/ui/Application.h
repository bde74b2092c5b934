#pragma once
// Errors never end the program. A command, an event handler or a timer that
// throws ends there: a db::Abort silently, any other exception with a message
// (through the error reporter the program installs) while the program, its
// windows and its data stay as they were.
#include <exception>
#include <functional>
#include <QAbstractButton>
#include <QApplication>
#include <QString>

class QDialog;

namespace ui {

// Widens a dialog whose title its frame would cut; ui::Application does it for every
// dialog it shows.
void fitDialogTitle(QDialog* dialog);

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

// Connects a button's click to a member of its window, run as guarded() runs a
// function: a refusal or an error ends the command with its message.
template <class W>
void onClickGuarded(QAbstractButton* button, W* window, void (W::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler] { guarded([window, handler] { (window->*handler)(); }); });
}

// How many key presses and mouse clicks the application has delivered so far:
// tells an error the user ran into again from one an event repeats by itself.
quint64 inputCount();

// The application of the program and of the window tests: every event is
// delivered as guarded() runs a function.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui

#pragma once
// The application of the program and of the window tests, and the guarded
// click of a button: every event is delivered as ui::guarded (core/Errors.h)
// runs a function.
#include <exception>
#include <functional>
#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include "platform/ui/core/Errors.h"

class QDialog;

namespace ui {

// Widens a dialog whose title its frame would cut; ui::Application does it for every
// dialog it shows.
void fitDialogTitle(QDialog* dialog);

// Connects a button's click to a member of its window, run as guarded() runs a
// function: a refusal or an error ends the command with its message.
template <class W>
void onClickGuarded(QAbstractButton* button, W* window, void (W::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler] { guarded([window, handler] { (window->*handler)(); }); });
}

// The application of the program and of the window tests: every event is
// delivered as guarded() runs a function. It installs the widget services
// (installWidgetServices, ApplicationInteraction.h).
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui

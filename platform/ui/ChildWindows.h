#pragma once
// Child windows of the main window's MDI area. A child is identified by its
// exact caption (case and blanks included) and its class: one window class
// serves many commands, and the caption is the window's mode.
#include <functional>
#include <QList>
#include <QString>

class QMdiArea;
class QWidget;
struct QMetaObject;

namespace ui {

// The child window (the widget inside its sub-window) with exactly this caption
// whose class is exactly cls; the frontmost when several match; nullptr if none.
QWidget* findChildWindow(QMdiArea* area, const QString& caption, const QMetaObject& cls);

// Brings the matching child to the front, or creates one with create(), gives
// it the caption, runs beforeShow on it (e.g. the year lock) and shows it at
// the top left of the area. Returns the window, which is the active child
// either way; *created tells which happened. A window that is closed is never
// returned: one closed but not yet deleted is not found again (a new one is
// made), and one that closes itself while it is prepared or shown gives null.
QWidget* openChildWindow(QMdiArea* area, const QString& caption, const QMetaObject& cls,
                         const std::function<QWidget*()>& create,
                         const std::function<void(QWidget*)>& beforeShow = {},
                         bool* created = nullptr);

template <class T>
T* openChildWindow(QMdiArea* area, const QString& caption,
                   const std::function<void(QWidget*)>& beforeShow = {}, bool* created = nullptr)
{
    return static_cast<T*>(openChildWindow(
        area, caption, T::staticMetaObject, [] { return new T; }, beforeShow, created));
}

// Runs f every time the window becomes active: as a window of its own, and as
// a child of an MDI area whenever its sub-window is activated (switching
// between child windows). The handler lives as long as the window.
void onActivation(QWidget* window, std::function<void()> f);

// After a child window showed or hid some of its controls: its sub-window grows
// (never shrinks) until every control has its full height, word-wrapped labels at
// the window's width. A sub-window is not held to its child's minimum by Qt, so
// a window whose content grows calls this. Nothing happens outside an MDI area.
void growChildWindow(QWidget* window);

// The child windows, front to back, and the active one.
QList<QWidget*> childWindows(QMdiArea* area);
QWidget* activeChildWindow(QMdiArea* area);

} // namespace ui

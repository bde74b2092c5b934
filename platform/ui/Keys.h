#pragma once
// Keyboard conventions of the windows.
#include <functional>
#include <QKeySequence>
#include <QObject>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace ui {

// Enter anywhere in window clicks its default button (a focused push button
// takes Enter itself; a multi-line memo keeps its Enter). Works for dialogs and
// for child windows alike.
void setDefaultButton(QWidget* window, QAbstractButton* button);
// Escape anywhere in window clicks its cancel button ("Odustani", "Povratak").
void setCancelButton(QWidget* window, QAbstractButton* button);
// A button that gives up the record being keyed ("Odustani"): a data control that loses
// the focus to it does not store its text first, so text that does not convert cannot
// stop the user from giving the record up.
void setGivesUpEditing(QAbstractButton* button);
bool givesUpEditing(const QWidget* widget);
QAbstractButton* defaultButton(QWidget* window);
QAbstractButton* cancelButton(QWidget* window);

// Key preview: the window sees its shortcuts before the focused control does,
// whichever of its controls (or child windows) has the focus. An enabled action
// of the focused child window with the same key is left to that window.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget* window);
    void add(const QKeySequence& key, std::function<void()> handler);
    void remove(const QKeySequence& key);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    QWidget* m_window;
    QList<QPair<QKeySequence, std::function<void()>>> m_keys;
};

// A printable key typed while `from` has the focus moves the focus to `to` and
// is appended to its text, the caret at the end (a list where the user picks a
// name and simply goes on typing the password).
void forwardTyping(QWidget* from, QLineEdit* to);

} // namespace ui

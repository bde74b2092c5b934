#pragma once
// Small widget classes the windows are built from. The year lock tells them
// apart: push buttons placed directly on a panel are locked, speed buttons and
// the controls of embedded frames are not.
#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include "platform/ui/core/Wipe.h"

class QEventLoop;
class QIcon;

namespace ui {

// The program's icon, drawn once: on the main window, the inner windows and the dialogs.
QIcon programIcon();

// A container panel (bevelled by default).
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);
};

// A push button, plain or with a picture.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption = QString(), QWidget* parent = nullptr);
};

// A flat tool-bar style button; never locked by the year lock.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(const QString& caption = QString(), QWidget* parent = nullptr);
};

// A reusable group of controls embedded in a window; it keeps its own state.
class Frame : public QFrame {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
};

// Pages shown one at a time and chosen by name ("30", "Excel"); the commands
// that open a window pick its page this way.
class Notebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit Notebook(QWidget* parent = nullptr);
    // Adds a page (a new empty one when page is nullptr) and returns it.
    QWidget* addPage(const QString& name, QWidget* page = nullptr);
    QWidget* page(const QString& name) const;
    bool setActivePage(const QString& name);   // false when there is no such page
    QString activePage() const;
};

// A password field: typed characters echo as "?". What it holds is kept out of
// freed memory: its text and undo history have room enough for a password from
// the start, so typing never moves them to a larger buffer and leaves the old
// one behind. An input method asking for the text around the caret gets the
// echoed "?" characters.
class PasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr);
    // Overwrites the text and every entry of the undo history, then empties
    // the field. Signals stay quiet.
    void wipe();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void fillHistory(qsizetype entries);
    qsizetype m_length = 0;    // the text's length at the last change
    qsizetype m_entries = 0;   // undo entries the changes since the last wipe can have made, at most
};

// Empties a password field: its text is overwritten first (the whole buffer,
// not only the characters in use), and its undo history, which holds every
// typed character, is dropped and, in a PasswordEdit, overwritten.
void wipeLineEdit(QLineEdit* edit);

// Puts a top-level window in the middle of the available area of its screen
// (or of the primary screen), whether or not its parent is shown.
void centreOnScreen(QWidget* window);

// Shows a window that serves as a picker modally, centred, in dialog form, and
// returns when it quits `loop` (which its close sets and quits); the picker
// keeps its answer itself.
void runAsPicker(QWidget* window, QEventLoop*& loop);

// Colours the windows use.
namespace colors {
inline QColor refused() { return QColor(255, 206, 206); }    // light red: a refused state
inline QColor readOnly() { return QColor(255, 244, 206); }   // light yellow of read-only fields
inline QColor refusedText() { return QColor(Qt::red); }
} // namespace colors

// Paints a button's caption red (a refused close or move) or back to the window
// text colour.
void setCaptionRed(QWidget* button, bool red);
bool isCaptionRed(const QWidget* button);
// Paints a field's background light red, or back to its normal colour.
void setRefusedBackground(QWidget* w, bool refused);
// Read-only look: light yellow background.
void setReadOnlyBackground(QWidget* w, bool on);

} // namespace ui

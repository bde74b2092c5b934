/*
 * Redirects key presses with event filters. ButtonKeys turns Enter and Escape into clicks on a
 * window's default and cancel buttons, KeyPreview runs handlers for registered shortcuts, and
 * TypingForward sends printable typing from one widget to a line edit. The first two filter the
 * whole application, which lets them see a key before the focused control does, but they must sort
 * out other windows themselves. A filter returns true to consume the key and false to let it go
 * on. Each filter object is a child of the widget it serves and goes with it.
 */
#include "platform/ui/Keys.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace ui {

namespace {

// Holds a window's default and cancel buttons and reacts to Enter and Escape
// that reach the window unhandled, or that a line edit would ignore.
class ButtonKeys : public QObject {
public:
    explicit ButtonKeys(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("rulendoButtonKeys"));
        qApp->installEventFilter(this);
    }
    // QPointer turns null when a button is deleted, and the key then passes through.
    QPointer<QAbstractButton> defaultButton, cancelButton;

    // Finds the window's object by name or makes it, so a window has one. Only direct children
    // count: the object of a nested window belongs to that window.
    static ButtonKeys* of(QWidget* window)
    {
        auto* k = window->findChild<ButtonKeys*>(QStringLiteral("rulendoButtonKeys"), Qt::FindDirectChildrenOnly);
        return k ? k : new ButtonKeys(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Qt offers an unhandled key to the parents in turn, and the filter sees every stop.
        // Accepting just the focused widget and the window itself avoids reacting at the stops
        // between.
        if (!w || !(w == m_window || m_window->isAncestorOf(w)) || (w != QApplication::focusWidget() && w != m_window))
            return false;
        // A control of an inner window with keys of its own handles them there.
        for (QWidget* p = w; p && p != m_window; p = p->parentWidget())
            if (p->findChild<ButtonKeys*>(QStringLiteral("rulendoButtonKeys"), Qt::FindDirectChildrenOnly))
                return false;
        // A grid's cell editor keeps Enter and Escape.
        for (QWidget* p = w; p && p != m_window; p = p->parentWidget())
            if (auto* view = qobject_cast<QAbstractItemView*>(p);
                view && view != w)
                return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // Enter on the numeric pad carries the keypad modifier, so that one is allowed; Ctrl+Enter
        // or Shift+Escape pass through.
        if (ke->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (ke->key() == Qt::Key_Escape && clickable(cancelButton)) {
            cancelButton->click();
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // The parent is tested too, for a widget lying directly inside the memo, such as its
            // viewport.
            if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
                || qobject_cast<QTextEdit*>(w->parentWidget()) || qobject_cast<QPlainTextEdit*>(w->parentWidget()))
                return false;
            // Comes before the default button: with the focus on a cancel button, Enter clicks
            // that one.
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isEnabled()) {
                b->click();
                return true;
            }
            if (clickable(defaultButton)) {
                defaultButton->click();
                return true;
            }
        }
        return false;
    }

private:
    // isVisibleTo() also rejects a button on a hidden page of the window, which is not marked
    // hidden itself.
    static bool clickable(QAbstractButton* b) { return b && b->isEnabled() && b->isVisibleTo(b->window()); }
    QWidget* m_window;
};

} // namespace

// A null button removes the default. setDefault() adds Qt's own marking for push buttons; the
// click itself comes from the filter, also outside dialogs.
void setDefaultButton(QWidget* window, QAbstractButton* button)
{
    ButtonKeys::of(window)->defaultButton = button;
    if (auto* pb = qobject_cast<QPushButton*>(button))
        pb->setDefault(true);
}

void setCancelButton(QWidget* window, QAbstractButton* button) { ButtonKeys::of(window)->cancelButton = button; }

// Kept as a dynamic property, so a button of any class can be marked without deriving from it.
void setGivesUpEditing(QAbstractButton* button) { button->setProperty("rulendoGivesUpEditing", true); }

bool givesUpEditing(const QWidget* widget)
{
    return widget && widget->property("rulendoGivesUpEditing").toBool();
}

// Unlike ButtonKeys::of(), asking creates nothing; a window without the filter gives null.
QAbstractButton* defaultButton(QWidget* window)
{
    auto* k = window->findChild<ButtonKeys*>(QStringLiteral("rulendoButtonKeys"), Qt::FindDirectChildrenOnly);
    return k ? k->defaultButton.data() : nullptr;
}

QAbstractButton* cancelButton(QWidget* window)
{
    auto* k = window->findChild<ButtonKeys*>(QStringLiteral("rulendoButtonKeys"), Qt::FindDirectChildrenOnly);
    return k ? k->cancelButton.data() : nullptr;
}

// ---------------------------------------------------------------- key preview

KeyPreview::KeyPreview(QWidget* window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

void KeyPreview::add(const QKeySequence& key, std::function<void()> handler)
{
    // One handler per key: adding a key again replaces the earlier handler.
    remove(key);
    m_keys.append({key, std::move(handler)});
}

void KeyPreview::remove(const QKeySequence& key)
{
    m_keys.removeIf([&](const auto& p) { return p.first == key; });
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride ahead of the key press to ask whether the widget wants the key for
    // itself.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !(w == m_window || m_window->isAncestorOf(w)))
        return false;
    // The window itself counts when nothing has the focus; otherwise a key passed up from a
    // control would be handled a second time there.
    if (w != QApplication::focusWidget() && !(w == m_window && !QApplication::focusWidget()))
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(ke->keyCombination());
    for (const auto& [key, handler] : m_keys) {
        if (key != pressed)
            continue;
        // The focused child window's own enabled shortcut wins.
        for (QWidget* p = w; p && p != m_window; p = p->parentWidget()) {
            // Stops at the widget lying directly in an MDI frame, the child window's content, and
            // looks through its actions.
            if (!qobject_cast<QMdiSubWindow*>(p->parentWidget()))
                continue;
            for (QAction* a : p->findChildren<QAction*>())
                if (a->isEnabled() && a->shortcuts().contains(key))
                    return false;
        }
        // The handler waits for the key press that follows, so it runs once for the two events.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();   // the key press comes to us, not to a shortcut
            return true;
        }
        handler();
        return true;
    }
    return false;
}

// ------------------------------------------------------------- typing forward

namespace {
class TypingForward : public QObject {
public:
    TypingForward(QWidget* from, QLineEdit* to) : QObject(from), m_to(to) {}
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_to)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // Shift is missing from the list on purpose of capitals: Shift+A is forwarded as "A".
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString t = ke->text();
        // Arrows have no text, and Enter, Tab and Backspace carry control characters, so these
        // stay with the list.
        if (t.isEmpty() || !t.at(0).isPrint())
            return false;
        m_to->setFocus(Qt::OtherFocusReason);
        // Inserted at the end in place: a new text would leave the old one,
        // all typed so far, in freed memory.
        m_to->end(false);
        // insert() replaces a selection; end(false) has dropped it, so the characters typed before
        // remain.
        m_to->insert(t);
        return true;
    }
private:
    QPointer<QLineEdit> m_to;
};
} // namespace

void forwardTyping(QWidget* from, QLineEdit* to)
{
    from->installEventFilter(new TypingForward(from, to));
}

} // namespace ui

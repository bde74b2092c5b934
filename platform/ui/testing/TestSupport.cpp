/*
 * Drives real widgets from test code by component name. ensureApplication() has to run first: it
 * creates the application and connects the scripted answers that replace questions to a user. The
 * click, typing and grid helpers then look a component up, and print a warning when they cannot
 * use it. runModal() covers windows that block their caller, by acting from a timer inside the
 * window's own event loop.
 */
#include "platform/ui/testing/TestSupport.h"
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include "platform/report/windows/Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/core/Translation.h"

namespace ui::testing {

namespace {
// QApplication keeps referring to argc and argv for as long as it lives, so they are globals and
// not locals of ensureApplication().
int g_argc = 1;
char g_arg0[] = "rulendo-test";
char* g_argv[] = {g_arg0, nullptr};

// The text goes through "%s" so that a percent sign in a component name is not read as a format.
void warn(const QString& s) { qWarning("%s", qPrintable(s)); }
} // namespace

ScriptedInteraction& scripted()
{
    static ScriptedInteraction s;
    return s;
}

void ensureApplication()
{
    // The platform is chosen while the application is constructed, so the variable must be set
    // before that.
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new Application(g_argc, g_argv);  // lives until the test binary exits
        QApplication::setApplicationName(QStringLiteral("Velmora Rulendo 3"));
    }
    // From here on the steps run on every call, also when the application already existed. The
    // texts need that application, hence the order.
    installSerbianTexts();
    report::installPreviewWindow();
    setInteraction(&scripted());
}

void processEvents()
{
    // processEvents() by itself need not carry out deleteLater() when no event loop is running, so
    // those deletions are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool click(QObject* root, const QString& name)
{
    QObject* o = findComponent(root, name);
    if (!o) {
        warn(QStringLiteral("click: no component named %1").arg(name));
        return false;
    }
    if (!isComponentEnabled(o)) {
        warn(QStringLiteral("click: %1 is disabled").arg(name));
        return false;
    }
    // A button is also a QWidget, so it is tested before the general mouse click. If the click
    // opens a modal window, this call returns only after that window closes.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->click();
        return true;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->trigger();
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        QTest::mouseClick(w, Qt::LeftButton);
        return true;
    }
    warn(QStringLiteral("click: %1 cannot be clicked").arg(name));
    return false;
}

bool type(QObject* root, const QString& name, const QString& text)
{
    auto* w = qobject_cast<QWidget*>(findComponent(root, name));
    if (!w) {
        warn(QStringLiteral("type: no widget named %1").arg(name));
        return false;
    }
    if (!w->isEnabled()) {
        warn(QStringLiteral("type: %1 is disabled").arg(name));
        return false;
    }
    // An editable combo box takes its keys through the inner line edit.
    QWidget* target = w;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        target = c->lineEdit();
    // Focus changes (and so the edits' commit on leaving) need an active window.
    if (!target->window()->isVisible())
        target->window()->show();
    QApplication::setActiveWindow(target->window());
    target->setFocus(Qt::OtherFocusReason);
    if (auto* le = qobject_cast<QLineEdit*>(target))
        le->selectAll();
    else
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        for (const QChar ch : text) {
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::keyClicks(target, QString(ch));
        }
    // The focus leaves, as when the user tabs on: edits commit their text.
    target->clearFocus();
    // If the focus did not really leave, the event is sent by hand so that commit-on-leave code
    // still runs.
    if (target->hasFocus() || QApplication::focusWidget() == target) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(target, &out);
    }
    return true;
}

// Hidden columns are left out, so positions shift: with column 1 of three hidden, cells[1] is
// model column 2.
QList<QStringList> gridRows(QObject* root, const QString& name)
{
    QList<QStringList> rows;
    auto* view = qobject_cast<QTableView*>(findComponent(root, name));
    if (!view || !view->model()) {
        warn(QStringLiteral("gridRows: no grid named %1").arg(name));
        return rows;
    }
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (view->isRowHidden(r))
            continue;
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                cells << m->index(r, c).data(Qt::DisplayRole).toString();
        rows << cells;
    }
    return rows;
}

bool runModal(const std::function<void()>& open, const std::function<void(QWidget*)>& whileOpen)
{
    bool seen = false;
    // Polls until the modal window is up, then hands it to whileOpen.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            // Stopped before whileOpen() runs, because events processed in there could fire the
            // timer again and call it twice.
            timer->stop();
            seen = true;
            whileOpen(m);
        }
    });
    timer->start();
    // Blocks while the window is open; the timer fires inside its event loop.
    open();
    delete timer;
    return seen;
}

} // namespace ui::testing

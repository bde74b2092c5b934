#include "platform/ui/ChildWindows.h"
#include <QLayout>
#include <QMdiArea>
#include <QEvent>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QPointer>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include <QIcon>

namespace ui {

QList<QWidget*> childWindows(QMdiArea* area)
{
    QList<QWidget*> out;
    const auto subs = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if (QWidget* w = (*it)->widget())
            out << w;
    return out;
}

QWidget* activeChildWindow(QMdiArea* area)
{
    QMdiSubWindow* s = area->activeSubWindow();
    return s ? s->widget() : nullptr;
}

namespace {
const char* const kOpenedHere = "rulendoChildWindow";

// A window opened here that was closed (by the user, by code, or by itself
// while it was being prepared or shown) and whose deletion is still pending:
// a close takes the delete-on-close mark off as it schedules the deletion.
bool closed(const QWidget* w)
{
    return w->property(kOpenedHere).toBool() && !w->testAttribute(Qt::WA_DeleteOnClose);
}
} // namespace

QWidget* findChildWindow(QMdiArea* area, const QString& caption, const QMetaObject& cls)
{
    for (QWidget* w : childWindows(area))
        if (w->metaObject() == &cls && w->windowTitle() == caption && !closed(w))
            return w;
    return nullptr;
}

namespace {
// The keys that close a child window reach its frame when nothing inside took
// them: Ctrl+F4 (the desktop's convention for MDI windows) always, Escape when the
// window has no cancel button of its own (one that has lets its button decide).
class CloseKey : public QObject {
public:
    explicit CloseKey(QMdiSubWindow* sub) : QObject(sub), m_sub(sub) { sub->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        const bool ctrlF4 = k->key() == Qt::Key_F4 && mods == Qt::ControlModifier;
        const bool esc = k->key() == Qt::Key_Escape && mods == Qt::NoModifier && m_sub->widget() &&
                         !cancelButton(m_sub->widget());
        if (!ctrlF4 && !esc)
            return false;
        m_sub->close();
        return true;
    }
private:
    QMdiSubWindow* m_sub;
};

// A new window is made wide enough to show the columns of the grids it shows,
// as far as the area allows: its designed width may be narrower than they are.
void fitColumns(QMdiSubWindow* sub, QWidget* w, const QMdiArea* area)
{
    int more = 0;
    for (const QTableView* g : w->findChildren<QTableView*>()) {
        if (!g->isVisibleTo(w) || !g->model())
            continue;
        int need = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
        if (g->verticalHeader()->isVisible())
            need += g->verticalHeader()->width();
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                need += g->columnWidth(c);
        more = std::max(more, need - g->width());
    }
    if (more > 0)
        sub->resize(std::min(sub->width() + more, std::max(sub->width(), area->viewport()->width())), sub->height());
}

} // namespace

QWidget* openChildWindow(QMdiArea* area, const QString& caption, const QMetaObject& cls,
                         const std::function<QWidget*()>& create,
                         const std::function<void(QWidget*)>& beforeShow, bool* created)
{
    if (QWidget* w = findChildWindow(area, caption, cls)) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub) {
            if (sub->isMinimized())
                sub->showNormal();
            area->setActiveSubWindow(sub);
            sub->raise();
        }
        if (created)
            *created = false;
        return w;
    }
    if (created)
        *created = false;
    QPointer<QWidget> w = create();
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setProperty(kOpenedHere, true);
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(programIcon());
    // A window that closes itself ("Povratak", Escape on its cancel button, close()
    // from code) takes its frame along: an empty frame would still count as an open
    // window. Queued, so a frame that is itself going away is not touched.
    QObject::connect(w, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    new CloseKey(sub);
    w->setWindowTitle(caption);
    if (beforeShow)
        beforeShow(w);
    // A window may close itself while it is prepared or shown (nothing to show,
    // a refused activation): it is never handed back, and its frame goes too.
    if (w && !closed(w)) {
        sub->move(0, 0);
        w->show();
        if (w && !closed(w)) {
            sub->show();
            fitColumns(sub, w, area);
            area->setActiveSubWindow(sub);
        }
    }
    if (!w || closed(w)) {
        sub->close();
        return nullptr;
    }
    if (created)
        *created = true;
    return w;
}

namespace {

// Watches a window for its activation and for the sub-window it is put into.
class ActivationWatcher : public QObject {
public:
    ActivationWatcher(QWidget* window, std::function<void()> f) : QObject(window), m_window(window), m_f(std::move(f))
    {
        window->installEventFilter(this);
        follow();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_window) {
            if (e->type() == QEvent::WindowActivate)
                m_f();
            else if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
                follow();
        }
        return false;
    }
private:
    void follow()
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        if (!area || area == m_area)
            return;
        if (m_area)
            QObject::disconnect(m_connection);
        m_area = area;
        m_connection = connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
            if (w == sub)
                m_f();
        });
    }
    QWidget* m_window;
    std::function<void()> m_f;
    QMdiArea* m_area = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace

void onActivation(QWidget* window, std::function<void()> f)
{
    new ActivationWatcher(window, std::move(f));
}

void growChildWindow(QWidget* window)
{
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub || !window->layout())
        return;
    // The controls just shown or hidden change the layout's figures only once it is
    // invalidated; its cached hint is the one from before.
    QLayout* layout = window->layout();
    layout->invalidate();
    layout->activate();
    const QSize hint = sub->sizeHint();
    const int width = std::max(sub->width(), hint.width());
    int height = hint.height();
    if (layout->hasHeightForWidth()) {
        const QSize frame = sub->size() - window->size();
        height = std::max(height, layout->totalHeightForWidth(width - frame.width()) + frame.height());
    }
    // Tall enough to show what its scroll areas hold, as far as the area allows.
    int more = 0;
    for (const QScrollArea* a : window->findChildren<QScrollArea*>())
        if (a->isVisibleTo(window) && a->widget())
            more = std::max(more, a->widget()->sizeHint().height() - a->viewport()->height());
    height = std::max(sub->height(), height) + std::max(more, 0);
    if (const QMdiArea* area = sub->mdiArea())
        height = std::min(height, std::max(sub->height(), area->viewport()->height() - sub->y()));
    sub->resize(width, height);
}

} // namespace ui

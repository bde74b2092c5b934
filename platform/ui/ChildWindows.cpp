#include "platform/ui/ChildWindows.h"
#include <QMdiArea>
#include <QMdiSubWindow>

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

QWidget* findChildWindow(QMdiArea* area, const QString& caption, const QMetaObject& cls)
{
    for (QWidget* w : childWindows(area))
        if (w->metaObject() == &cls && w->windowTitle() == caption)
            return w;
    return nullptr;
}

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
    QWidget* w = create();
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(caption);
    if (beforeShow)
        beforeShow(w);
    sub->move(0, 0);
    w->show();
    sub->show();
    area->setActiveSubWindow(sub);
    if (created)
        *created = true;
    return w;
}

} // namespace ui

/*
 * Finds objects by name in a Qt object tree and switches widgets and actions on or off.
 */
#include "platform/ui/Components.h"
#include <QAction>
#include <QApplication>
#include <QWidget>

namespace ui {

QObject* findComponent(QObject* root, const QString& name)
{
    if (!root || name.isEmpty())
        return nullptr;
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

QObject* findComponent(const QString& name)
{
    // With the same name in several windows, the first in Qt's list of top-level widgets wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QObject* o = findComponent(w, name))
            return o;
    return nullptr;
}

bool setComponentEnabled(QObject* root, const QString& name, bool enabled)
{
    QObject* o = findComponent(root, name);
    // A null result of the search fails both casts and ends in false, as does an object that is
    // neither widget nor action.
    if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setEnabled(enabled);
        return true;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setEnabled(enabled);
        return true;
    }
    return false;
}

bool isComponentEnabled(const QObject* component)
{
    if (auto* w = qobject_cast<const QWidget*>(component))
        return w->isEnabled();
    if (auto* a = qobject_cast<const QAction*>(component))
        return a->isEnabled();
    return false;
}

} // namespace ui

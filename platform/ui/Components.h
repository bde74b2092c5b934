#pragma once
// Components are found by their object names (the component names the access
// rights, captions and commands refer to): buttons, menu items (QAction), menus
// and windows.
#include <QObject>
#include <QString>

namespace ui {

// root itself or the first descendant named name (widgets, actions, menus,
// the child windows of an MDI area); nullptr when there is none.
QObject* findComponent(QObject* root, const QString& name);
// The same over every top-level window of the application.
QObject* findComponent(const QString& name);

template <class T>
T* findComponent(QObject* root, const QString& name)
{
    return qobject_cast<T*>(findComponent(root, name));
}

// Enables or disables a widget or action by name; false when not found.
bool setComponentEnabled(QObject* root, const QString& name, bool enabled);
bool isComponentEnabled(const QObject* component);

} // namespace ui

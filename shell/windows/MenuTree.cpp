/*
 * Turns a static tree of menu definitions into Qt menus and actions of the main window. Top-level
 * entries become menus of the named main menu, and addItems() walks down from there, calling
 * itself for each submenu. Plain items go through TGlavnaF::AddMenuItem(), which ties them to
 * their names.
 */
#include "shell/windows/MenuTree.h"
#include <QAction>
#include <QMenu>
#include "shell/windows/GlavnaF.h"

namespace shell {

namespace {

void addItems(TGlavnaF& main, QMenu* menu, const std::vector<MenuItemDef>& items)
{
    for (const MenuItemDef& d : items) {
        const QString name = QString::fromUtf8(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        QAction* a;
        // The separator test comes first, so child items given to a "-" entry are not built.
        if (caption == QLatin1String("-")) {
            a = menu->addSeparator();
            a->setObjectName(name);
        } else if (!d.items.empty()) {
            QMenu* sub = menu->addMenu(caption);
            // The action keeps the plain name and the menu gets a suffix, so the two objects never
            // share one: "Abc" gives the action "Abc" and the menu "AbcMenu".
            sub->setObjectName(name + QStringLiteral("Menu"));
            a = sub->menuAction();
            a->setObjectName(name);
            addItems(main, sub, d.items);
        } else {
            a = main.AddMenuItem(menu, name, caption);
        }
        // Applied after the branches, so it holds for separators and submenus as well as plain
        // items.
        if (d.visibility == MenuItemDef::Hidden)
            a->setVisible(false);
        else if (d.visibility == MenuItemDef::Disabled)
            main.DisableItem(a);
    }
}

} // namespace

void BuildMenuTree(TGlavnaF& main, const QString& menuName, const MenuTree& tree)
{
    // menuName has to belong to an existing main menu of the window.
    TMainMenu* mm = main.mainMenu(menuName);
    Q_ASSERT(mm);
    for (const MenuItemDef& top : tree) {
        QMenu* m = mm->addMenu(QString::fromUtf8(top.name), QString::fromUtf8(top.caption));
        addItems(main, m, top.items);
        if (top.visibility == MenuItemDef::Hidden)
            m->menuAction()->setVisible(false);
    }
}

void SetCommands(TGlavnaF& main, std::initializer_list<const char*> names, const std::function<void()>& command)
{
    for (const char* n : names)
        main.SetCommand(QString::fromUtf8(n), command);
}

} // namespace shell

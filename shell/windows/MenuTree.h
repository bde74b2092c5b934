#pragma once
// A module menu written as a tree of component names and captions, built into
// a main menu of the main window. Every item is a component of the main window
// under its name (rights and commands find it by that name); an item runs the
// command installed under its name (TGlavnaF::SetCommand) and stays disabled
// while none is installed.
#include <functional>
#include <initializer_list>
#include <vector>
#include <QString>

class QMenu;
class TGlavnaF;

namespace shell {

struct MenuItemDef {
    // Hidden: not shown until something shows it; Disabled: shown, but never
    // enabled by a command or a right.
    enum Visibility { Shown, Hidden, Disabled };
    // caption "-" makes a separator; an item with items is a submenu.
    MenuItemDef(const char* name, const char* caption, std::vector<MenuItemDef> items = {},
                Visibility visibility = Shown)
        : name(name), caption(caption), items(std::move(items)), visibility(visibility)
    {
    }
    MenuItemDef(const char* name, const char* caption, Visibility visibility)
        : name(name), caption(caption), visibility(visibility)
    {
    }
    const char* name;
    const char* caption;   // UTF-8
    std::vector<MenuItemDef> items;
    Visibility visibility = Shown;
};

using MenuTree = std::vector<MenuItemDef>;

// Adds the tree's top-level items to the main menu menuName, in order.
void BuildMenuTree(TGlavnaF& main, const QString& menuName, const MenuTree& tree);

// Installs one command under several component names (twin items of
// several menus that run the same handler).
void SetCommands(TGlavnaF& main, std::initializer_list<const char*> names, const std::function<void()>& command);

} // namespace shell

/*
 * Returns fixed lists that the main window builds its menus, side panel and shortcuts from. The
 * lists refer to each other by name: a button names the menu it opens, and several shortcuts name
 * a button, so a renamed entry must be changed in each list.
 */
#pragma once
// A subsystem of the shell window tests: a few main menus, side-panel buttons
// (one asking its own question first) and shortcuts brought through the plug-in
// point, as the program's subsystems bring theirs.
#include <functional>
#include <QAbstractButton>
#include "shell/Subsystem.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/SubsystemMenus.h"

class PanelModules : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Ploca"); }
    QList<shell::MainMenu> mainMenus() const override
    {
        // The last entry names Blaga, itself a menu of this list, where the other four have an
        // empty text.
        return {{QStringLiteral("Finans"), QString(), 100},
                {QStringLiteral("Sifrarnici"), QString(), 10},
                {QStringLiteral("Robno"), QString(), 70},
                {QStringLiteral("Blaga"), QString(), 110},
                {QStringLiteral("cekovi"), QStringLiteral("Blaga"), 120}};
    }
    QList<shell::ModuleButton> moduleButtons() const override
    {
        // The button's handler keeps this pointer and not a copy of chooser, so a test may set
        // chooser after the menus are installed. The object must therefore outlive the window's
        // use of the button.
        const auto* self = this;
        return {{QStringLiteral("BitBtn2"), QStringLiteral("Šifrarnici"), 120, QStringLiteral("Sifrarnici"), 11},
                {QStringLiteral("BitBtn10"), QStringLiteral("Finansijsko"), 10, QStringLiteral("Finans"), 1},
                {QStringLiteral("BitBtn6"), QStringLiteral("Robno-materijalno"), 50, QStringLiteral("Robno"), 6},
                {QStringLiteral("BitBtn11"), QStringLiteral("Blagajna"), 20, QString(), 0,
                 [self](TGlavnaF& main, QAbstractButton& button) {
                     // the question first; its answer picks the menu
                     const QString menu = self->chooser ? self->chooser() : QStringLiteral("Blaga");
                     // Without a chooser the menu is Blaga. An empty answer leaves the current
                     // module in place, and a chooser that throws leaves before SwitchModule is
                     // reached.
                     if (!menu.isEmpty())
                         main.SwitchModule(&button, menu);
                 }}};
    }
    QList<shell::Shortcut> shortcuts() const override
    {
        // Shortcuts such as Bla name a side-panel button, here BitBtn11, so the key asks the same
        // question as a click.
        return {{QStringLiteral("sifrar"), QStringLiteral("Ctrl+S"), QStringLiteral("BitBtn2")},
                {QStringLiteral("PosPartn"), QStringLiteral("F2"), QStringLiteral("PosPartn"), QStringLiteral("Pravnalicafirme1")},
                {QStringLiteral("Cenovnik"), QStringLiteral("F3"), QStringLiteral("Cenovnik"),
         QStringLiteral("Cenovnikartikalaiusluga1")},
                {QStringLiteral("RobMate"), QStringLiteral("Ctrl+R"), QStringLiteral("BitBtn6")},
                {QStringLiteral("Bla"), QStringLiteral("Ctrl+B"), QStringLiteral("BitBtn11")},
                {QStringLiteral("niv"), QStringLiteral("Ctrl+Alt+T"), QStringLiteral("niv"), QStringLiteral("BitBtn6"), true},
                {QStringLiteral("FunkcOv"), QStringLiteral("Ctrl+Alt+F"), QStringLiteral("FunkcOv"),
                 QStringLiteral("BitBtn6"), true}};
    }
    QList<shell::RightsModule> rightsModules() const override
    {
        // Two of the five main menus are listed for rights, under the same names as in mainMenus.
        return {{QStringLiteral("Finans"), QStringLiteral("Finansijsko"), 10},
                {QStringLiteral("Robno"), QStringLiteral("Robno-materijalno"), 60}};
    }
    // The cash-desk question of BitBtn11: the menu chosen, empty when cancelled.
    std::function<QString()> chooser;
};

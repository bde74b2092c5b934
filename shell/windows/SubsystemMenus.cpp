/*
 * Carries the subsystem list into the main window in two passes, contributions first and menu
 * filling second, then turns what was built into catalogue rows. ComponentRows reads the window's
 * own component list, so it belongs after InstallMenus.
 */
#include "shell/windows/SubsystemMenus.h"

#include "shell/Program.h"
#include "shell/Rights.h"
#include "shell/windows/GlavnaF.h"

namespace shell {

void InstallMenus(TGlavnaF& main, const SubsystemList& subsystems)
{
    // Every main menu first: a subsystem may fill another's.
    for (Subsystem* s : subsystems) {
        for (const MainMenu& m : s->mainMenus())
            main.AddMainMenu(m);
        for (const ModuleButton& b : s->moduleButtons())
            main.AddModuleButton(b);
        for (const Shortcut& k : s->shortcuts())
            main.AddShortcut(k);
        DeclareRightsModules(s->rightsModules());
        // A folder named by two subsystems is kept once, and an empty name adds nothing.
        if (const QString help = s->helpFolder(); !help.isEmpty() && !CurrentProgram().helpFolders.contains(help))
            CurrentProgram().helpFolders.append(help);
    }
    for (Subsystem* s : subsystems)
        s->installMenus(main);
}

QList<KomponRow> ComponentRows(const TGlavnaF& main, const SubsystemList& subsystems)
{
    QList<KomponRow> rows;
    for (const ComponentInfo& c : main.Components())
        rows.append({c.caption, c.tip, c.name, c.modul});
    // Windows carry the fixed text TForm in the place where components have their tip.
    for (Subsystem* s : subsystems)
        for (const FormInfo& f : s->forms())
            rows.append({f.caption, QStringLiteral("TForm"), f.name, f.modul});
    return rows;
}

} // namespace shell

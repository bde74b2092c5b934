#pragma once
// The steps of the subsystem list that work on the main window.
#include <QList>
#include "shell/DataRoot.h"
#include "shell/Subsystem.h"

class TGlavnaF;

namespace shell {

// What each subsystem brings to the main window (main menus, side-panel
// buttons, shortcuts, rights modules; its help folder to the program), then
// each one's menus.
void InstallMenus(TGlavnaF& main, const SubsystemList& subsystems);
// The rows of Kompon.db: the main window's side-panel buttons and menu items as
// built, then the windows of every subsystem.
QList<KomponRow> ComponentRows(const TGlavnaF& main, const SubsystemList& subsystems);

} // namespace shell

// The transport-allowance menu "Prevoz".
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "hr/HrSubsystem.h"
#include "shell/GlavnaF.h"
#include "shell/MenuTree.h"

namespace hr {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

const MenuTree kPrevoz = {
    {"Sifarnici2", "Sifarnici", {
        {"Popiszaposlenih1", "Popis zaposlenih"},
        {"Konstante5", "Konstante"},
        {"Konfiguracija1", "Konfiguracija"},
    }},
    {"Obracun6", "Obracun", {
        {"Obracunprevoza1", "Obracun prevoza"},
    }},
};

} // namespace

void HrSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Prevoz"), kPrevoz);
    InstallHrCommands(main);
    InstallBenefitCommands(main);
}

} // namespace hr

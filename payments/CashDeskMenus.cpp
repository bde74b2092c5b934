// The menus of the main cash desk "Blaga" and of the cheque cash desk "cekovi".
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "payments/PaymentsSubsystem.h"
#include "shell/GlavnaF.h"
#include "shell/MenuTree.h"

namespace payments {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

const MenuTree kBlaga = {
    {"Blagajnickoposlovanje1", "Blagajnicko poslovanje", {
        {"Blagajnickidnevnikuplatniceiisplatnice1", "Blagajnicki dnevnik - uplatnice i isplatnice"},
        {"Vrstepromenaublagajni1", "Vrste promena u blagajni"},
    }},
    {"Izvestaji6", "Izvestaji", {
        {"Dnevnikblagajne2", "Dnevnik blagajne"},
        {"Dnevnikblagajne1", "Blagajnicki izvestaj"},
        {"Uplatniisplatninalog1", "Uplatni / isplatni nalog"},
    }},
};

const MenuTree kCekovi = {
    {"Blagajnacekova2", "Blagajna cekova", {
        {"Blagajnacekova3", "Blagajna cekova"},
        {"Vrstepromenaublagajni2", "Vrste promena u blagajni"},
    }},
    {"Izvestaji13", "Izvestaji", {
        {"Dnevnikblagajne3", "Dnevnik blagajne"},
        {"Blagajnickiizvestaj1", "Blagajnicki izvestaj"},
        {"Uplatniisplatninalogblagajnecekova1", "Uplatni/isplatni nalog blagajne cekova"},
        {"Zbirnaspecifikacijacekovanaloga1", "Specifikacija cekova koji idu na naplatu"},
        {"Specifikacijasvihnenaplacenihcekova1", "Specifikacija svih nenaplacenih cekova"},
    }},
};

} // namespace

void PaymentsSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Blaga"), kBlaga);
    shell::BuildMenuTree(main, QStringLiteral("cekovi"), kCekovi);
}

} // namespace payments

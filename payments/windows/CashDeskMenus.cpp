// The menus of the main cash desk "Blaga" and of the cheque cash desk "cekovi"
// and their commands: the cash-desk window in its two modes and the printouts.
// The change kinds are a list of the code-list catalogue. The payment-order
// commands of the other modules' menus open the windows of payment orders.
#include "payments/windows/BlagF.h"
#include "payments/windows/DorvVirmaniF.h"
#include "payments/windows/ElPlacF.h"
#include "payments/windows/GenerisanjeVirmanaF.h"
#include "payments/windows/IzborBlagajne.h"
#include "payments/windows/VirmanF.h"
#include <QAbstractButton>
#include "payments/CashDeskReports.h"
#include "payments/PaymentsSubsystem.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace payments {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Each entry pairs an item name with its caption. installMenus binds commands by the name, so a
// renamed item must be renamed there too, while a caption can change freely.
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

// SetCommand gets an item name without its menu, so entries that repeat those of kBlaga, such as
// "Dnevnik blagajne", need names of their own here.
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

// Builds the two menus and then attaches the commands by item name. The payment-order items bound
// at the end are in neither tree, as they sit in the menus of other modules.
void PaymentsSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Blaga"), kBlaga);
    shell::BuildMenuTree(main, QStringLiteral("cekovi"), kCekovi);
    // The commands run long after this method has returned, so they keep a pointer to the main
    // window, which has to outlive them.
    TGlavnaF* m = &main;
    const auto set = [m](const char* item, std::function<void()> f) { m->SetCommand(QString::fromLatin1(item), f); };
    set("Blagajnickidnevnikuplatniceiisplatnice1", [m] { OpenCashDesk(*m, false); });
    set("Blagajnacekova3", [m] { OpenCashDesk(*m, true); });
    set("Dnevnikblagajne2", [m] { OpenSheetJournal(*m); });
    set("Dnevnikblagajne3", [m] { OpenSheetJournal(*m); });
    set("Dnevnikblagajne1", [m] { OpenCashierReport(*m, false); });
    set("Blagajnickiizvestaj1", [m] { OpenCashierReport(*m, true); });
    set("Uplatniisplatninalog1", [m] { OpenCashOrder(*m, false); });
    set("Uplatniisplatninalogblagajnecekova1", [m] { OpenCashOrder(*m, true); });
    set("Zbirnaspecifikacijacekovanaloga1", [m] { OpenPayoutCheques(*m); });
    set("Specifikacijasvihnenaplacenihcekova1", [m] { OpenUnpaidCheques(*m); });
    // payment orders, in the menus of the finance, payroll and benefits modules
    set("Kreiranjenalogazaelektronskoplacanje1", [m] { OpenElectronicPayment(*m); });
    set("Ispisvirmana2", [m] { OpenPayrollOrderList(*m); });
    set("Ispisvirmana3", [m] { OpenBenefitOrderList(*m); });
    set("Generisanjevirmana2", [m] { OpenPayrollOrderGeneration(*m, false); });
    set("Specifikacijavirmana1", [m] { OpenPayrollOrderGeneration(*m, true); });
    set("Generisanjevirmana3", [m] { OpenBenefitOrderGeneration(*m, false); });
    set("Specifikacijavirmana2", [m] { OpenBenefitOrderGeneration(*m, true); });
    set("Popisvirmana1", [m] { OpenHandOrders(*m); });
}

// The names given here must be the same as those passed to BuildMenuTree in installMenus and to
// SwitchModule in moduleButtons.
QList<shell::MainMenu> PaymentsSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("Blaga"), QString(), 110},
        {QStringLiteral("cekovi"), QStringLiteral("Blaga"), 120},
    };
}

// BitBtn11 is the button declared in moduleButtons, so the two names have to be kept equal.
QList<shell::Shortcut> PaymentsSubsystem::shortcuts() const
{
    return {
        {QStringLiteral("Bla"), QStringLiteral("Ctrl+B"), QStringLiteral("BitBtn11")},
    };
}

QList<shell::RightsModule> PaymentsSubsystem::rightsModules() const
{
    return {
        {QStringLiteral("Blaga"), QStringLiteral("Blagajna"), 30},
    };
}

// One button serves both cash desks. Its handler asks for the desk, switches to the matching menu
// and then sets the kind, first in the state of the main window and then on the data module.
QList<shell::ModuleButton> PaymentsSubsystem::moduleButtons() const
{
    // "Blagajna" asks which cash desk first; the choice filters the sheets of its kind.
    return {{QStringLiteral("BitBtn11"), QStringLiteral("Blagajna"), 20, QString(), 0,
             [](TGlavnaF& main, QAbstractButton& button) {
                 // An empty result means no desk was chosen, and then the current module and kind
                 // stay untouched.
                 const std::optional<int> chosen = MainWindowDialog<TIzborBlagajne>(main).Execute();
                 // The button is tested after the dialog has closed because it may have been
                 // disabled while the question was open.
                 if (!chosen || !button.isEnabled())
                     return;
                 // Choice 1 is the cheque cash desk; every other value leads to the main one.
                 const bool cheques = *chosen == 1;
                 main.SwitchModule(&button, cheques ? QStringLiteral("cekovi") : QStringLiteral("Blaga"));
                 // The main desk is stored as an empty kind. The choice is kept in the main window
                 // even when BlagajnaDM() gives null, and it is read back from there for SetKind,
                 // so the two agree.
                 main.State<ChosenCashDesk>().kind = cheques ? kChequeDesk : QString();
                 if (TBlagajnaDM* dm = BlagajnaDM())
                     dm->SetKind(main.State<ChosenCashDesk>().kind);
             }}};
}

QList<shell::CodeList> PaymentsSubsystem::codeLists() const
{
    return {
        {QStringLiteral("VrPromenaBlag"), QStringLiteral("Vrste promena u blagajni"), 1270, false},
    };
}

} // namespace payments

// The finance menu "Finans". The fund-import submenu and its separator are shown
// by the sign-in when the option blnVestralaImport is set.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "ledger/windows/AnalyticReportPage.h"
#include "ledger/windows/BalancePage.h"
#include "ledger/windows/AccountReportPage.h"
#include "ledger/windows/AnalyticCardPages.h"
#include "ledger/windows/CodeListPrintPages.h"
#include "ledger/windows/LedgerCardsPage.h"
#include "ledger/windows/ChartTools.h"
#include "ledger/windows/FinanF.h"
#include "ledger/windows/KontoPlanF.h"
#include "ledger/windows/PostingOrderPage.h"
#include "ledger/windows/StavkeF.h"
#include "ledger/windows/LedgerCommands.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/MenuTree.h"

namespace ledger {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Describes the Finans menu as a data tree and connects the ledger to the shell. installMenus
// first turns the tree into menu items, then attaches commands to them by component name, partly
// itself and partly through the Install helpers. The other methods return small tables that
// declare the main menu, its module button, the shortcut, the rights modules and the code lists.
// These tables and the tree are tied together by plain strings such as "Finans" and "BitBtn10", so
// an identifier has to be changed everywhere at once. The two entries marked Hidden are the
// separator and the import submenu.
const MenuTree kFinans = {
    {"Finansijskoknjigovodstvo1", "Finansijsko knjigovodstvo", {
        {"Glavnaknjiga1", "Glavna knjiga"},
        {"Otvorenestavke1", "Otvorene stavke"},
        {"Eksportnalogaizglavneknjige1", "Eksport naloga iz glavne knjige"},
        {"Ekportvirmanazapotrebetrezora1", "Ekport virmana za potrebe trezora"},
        {"Automatskokontiranjeveleprodajnihraunapravljenjetemeljnica1", "Temeljnice"},
    }},
    {"Izvestaji4", "Analize", {
        {"Saldakupacadobavljaca1", "Nalog za knjizenje glavna knjige"},
        {"Karticaglavneknjige1", "Kartice glavne knjige"},
        {"Karticeglavneknjige1", "Kartice glavne knjige (sa analitikama)"},
        {"Svekarticeglavneknjigekojesuimalepromene1", "Sve kartice glavne knjige (koje su imale promene)"},
        {"Uporedjicanjekonta1", "Genericki izvestaj glavne knjige"},
        {"Analitickiizvestaj1", "Analiticki izvestaj"},
        {"Popisotvorenihstavki1", "Popis otvorenih stavki"},
    }},
    {"Bulansi1", "Bilansi", {
        {"BrutobilansDrelk1", "Bruto bilans"},
        {"Brutobilansnasvimnivoima1", "Bruto bilans na svim nivoima"},
        {"Karticeglavneknjigeopseg1", "Kartice glavne knjige (opseg) - sa pocetnim stanjem"},
        {"Izvestajnasedmomnivou1", "Izvestaj na sedmom nivou"},
        {"Planiranje1", "Planiranje"},
    }},
    {"Elektronskoplacanje1", "Elektronsko placanje", {
        {"Kreiranjenalogazaelektronskoplacanje1", "Kreiranje naloga za elektronsko placanje"},
    }},
    {"Obrasci1", "Obrasci", {
        {"Obrazacbr5Izvestajoizvrsenjubudzeta1", "Obrazac br.5 (Izvestaj o izvrsenju budzeta)"},
        {"Otvaranjepocetnogstanja1", "Otvaranje pocetnog stanja"},
        {"Zakljucnaknjizenja1", "Zakljucna knjizenja", {
            {"Zatvaranjeklase4i71", "Zatvaranje konta klasa 4 i 7"},
            {"Zatvaranjekontaklasa568i91", "Zatvaranje konta klasa 5, 6, 8 i 9"},
            {"Zatvaranjeklase012i31", "Zatvaranje konta klasa 0, 1, 2, 3"},
        }},
        {"Operacijepotrebneuslucajupromenekontnogplanautokugodine1", "Operacije potrebne u slucaju promene kontnog plana u toku godine", {
            {"Otvaranjepocetnogstanja2", "Prenos naloga za knjizenje iz prethodne godine"},
            {"Preknjizavanjekonta1", "Preknjizavanje konta"},
            {"Storniranjegodine1", "Storniranje godine"},
            {"Proenakontnogplanautokugodine1", "Promena kontnog plana u toku godine"},
        }},
        {"N78", "-", MenuItemDef::Hidden},
        {"Importpodatakafondsolidarnosti1", "Import podataka (Vestrala)", {
            {"Importfirmi1", "Uvoz firmi"},
            {"Uvozlica1", "Uvoz lica"},
        }, MenuItemDef::Hidden},
    }},
};

} // namespace

// The tree is built before any command is installed, so that the items named in the later calls
// already exist. The commands run long after this method has returned, and most hold the main
// window by reference, so it must outlive them.
void LedgerSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Finans"), kFinans);
    main.SetCommand(QStringLiteral("Glavnaknjiga1"), [&main] {
        // OpenChildForm may yield no window, hence the test. Prepare belongs to the command and
        // not to the constructor, so it runs again each time the item is chosen and a window comes
        // back.
        if (auto* w = main.OpenChildForm<TFinanF>(QStringLiteral("Glavna knjiga")))
            w->Prepare();
    });
    // This helper and the Install calls below take the same main window and must stay after
    // BuildMenuTree, like the direct SetCommand calls between them.
    InstallLedgerCommands(main);
    main.SetCommand(QStringLiteral("Planiranje1"), [&main] {
        if (auto* w = main.OpenChildForm<TfrmFin_KontoPlan>(QStringLiteral("Plan")))
            w->ResetDate();
    });
    InstallCodeListPrintCommands(main);
    InstallBalanceCommands(main);
    InstallPostingOrderCommands(main);
    InstallAnalyticReportCommands(main);
    InstallAccountReportCommands(main);
    InstallAnalyticCardCommands(main);
    InstallLedgerCardCommands(main);
    main.SetCommand(QStringLiteral("Otvorenestavke1"), [&main] {
        shell::SetHelpContext(main.OpenChildForm<TStavkeF>(QStringLiteral("Prikaz otvorenih stavki")), 64);
    });
    // The component name is spelled exactly as in kFinans. Changing the spelling in one place
    // would part the command from its item. The job needs nothing from the main window, so the
    // lambda captures nothing.
    main.SetCommand(QStringLiteral("Proenakontnogplanautokugodine1"), [] { ledger::ChangeChartDuringYear(); });
    main.SetCommand(QStringLiteral("Preknjizavanjekonta1"), [&main] {
        // The busy cursor is a local object and lasts until the lambda ends, on the early return
        // as well.
        ui::BusyCursor busy;
        auto* w = main.OpenChildForm<TPreknjizavanjeF>(QStringLiteral("Preknjizavanje konta"));
        if (!w)
            return;
        // Both fields are emptied on each opening, so a window that was already open does not keep
        // the accounts typed for an earlier run.
        w->Edit1->clear();
        w->Edit2->clear();
    });
}

QList<shell::MainMenu> LedgerSubsystem::mainMenus() const
{
    // The name must be the one installMenus passes to BuildMenuTree.
    return {
        {QStringLiteral("Finans"), QString(), 100},
    };
}

QList<shell::ModuleButton> LedgerSubsystem::moduleButtons() const
{
    // "Finans" refers to the main menu declared above, and "BitBtn10" is the name by which the
    // shortcut finds this button.
    return {
        {QStringLiteral("BitBtn10"), QStringLiteral("Finansijsko"), 10, QStringLiteral("Finans"), 1},
    };
}

QList<shell::Shortcut> LedgerSubsystem::shortcuts() const
{
    // The key sequence points to the button's component name and not to a menu item, so renaming
    // the button in moduleButtons means renaming it here.
    return {
        {QStringLiteral("finan"), QStringLiteral("Ctrl+F"), QStringLiteral("BitBtn10")},
    };
}

QList<shell::RightsModule> LedgerSubsystem::rightsModules() const
{
    // Rights are split in two although there is a single main menu: the ledger itself and the
    // customers and suppliers have separate keys.
    return {
        {QStringLiteral("Finans"), QStringLiteral("Finansijsko"), 10},
        {QStringLiteral("Stavke"), QStringLiteral("Kupci i dobavljaci"), 20},
    };
}

QList<shell::CodeList> LedgerSubsystem::codeLists() const
{
    // Values are matched to the fields of CodeList by position, so a new row must keep this order.
    return {
        {QStringLiteral("VrAnal"), QStringLiteral("Vrste analitika"), 50, false},
        {QStringLiteral("GlKnjDok"), QStringLiteral("Dokument glavna knjige"), 70, false},
        {QStringLiteral("VrsteKnji"), QStringLiteral("Vrste knjizenja"), 1490, true},
    };
}

} // namespace ledger

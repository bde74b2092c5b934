// The menu "Isib" of the request export to the budget information system.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "budget_export/BudgetExportSubsystem.h"
#include "shell/IsibRegister.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace budget_export {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

const MenuTree kIsib = {
    {"Eksport1", "Zahtevi za preuzimanje obaveze", {
        {"Plate1", "Obracun licnih dohodaka"},
        {"Obracunnaknadanaracundrugihisplatioca1", "Obracun naknada na racun drugih isplatioca"},
        {"Obracunprevoza2", "Obracun prevoza"},
        {"Ulaznefakture2", "Ulazni racuni", {
            {"Avansi1", "Avansi"},
            {"Konacniracun1", "Konacni racuni"},
        }},
        {"Primanjafizickihlica1", "Primanja fizickih lica"},
    }},
    {"Zahtevizaplacanje1", "Zahtevi za placanje", {
        {"Plate2", "Obracun licnih dohodaka"},
        {"Obracunnaknadanaracundrugihisplatioca2", "Obracun naknada na racun drugih isplatioca"},
        {"Obracunprevoza3", "Obracun prevoza"},
        {"Ulazniracuni2", "Ulazni racuni", {
            {"Avansi2", "Avansi"},
            {"Konacniracuni1", "Konacni racuni"},
        }},
        {"Primanjafizickihlica2", "Primanja fizickih lica"},
    }},
};

} // namespace

int IsibDocType(const QWidget* exportWindow)
{
    return TGlavnaF::HandedSelector(exportWindow, QStringLiteral("IsibDocType")).toInt();
}

int IsibModuleType(const QWidget* exportWindow)
{
    return TGlavnaF::HandedSelector(exportWindow, QStringLiteral("IsibModuleType")).toInt();
}

void BudgetExportSubsystem::declareTables() { shell::RegisterIsibTables(); }

void BudgetExportSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Isib"), kIsib);
}

QList<shell::MainMenu> BudgetExportSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("Isib"), QString(), 180},
    };
}

QList<shell::ModuleButton> BudgetExportSubsystem::moduleButtons() const
{
    return {
        {QStringLiteral("BitBtn8"), QStringLiteral("ISIB"), 110, QStringLiteral("Isib"), 11},
    };
}

QList<shell::Shortcut> BudgetExportSubsystem::shortcuts() const
{
    return {
        {QStringLiteral("stv"), QStringLiteral("Ctrl+D"), QStringLiteral("BitBtn8")},
    };
}

QList<shell::RightsModule> BudgetExportSubsystem::rightsModules() const
{
    return {
        {QStringLiteral("Isib"), QStringLiteral("ISIB"), 120},
    };
}

} // namespace budget_export

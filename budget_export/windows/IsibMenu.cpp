// The menu "Isib" of the request export to the budget information system:
// each of its twelve commands opens the export window of one request kind and
// one source, under a caption of its own.
#include "budget_export/BudgetExportSubsystem.h"
#include "budget_export/windows/XmlExportIsibF.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/IsibRegister.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/MenuTree.h"

namespace budget_export {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// The item names are the keys by which installMenus attaches commands, so the leaf names of the
// two submenus must differ even where their captions agree: Plate1 and Plate2 both read "Obracun
// licnih dohodaka". Konacniracun1 and Konacniracuni1 differ by a single letter and belong to
// different submenus. Ulaznefakture2 and Ulazniracuni2 only group their children and get no
// command.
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

// The items of one source under each submenu, with the source's name.
struct IsibSource {
    const char* commitmentItem;
    const char* paymentItem;
    // Handed unchanged to Configure, which compares it with Salaries, Transport and the other
    // source constants.
    int moduleType;
    const char* name;
};
// Each row ties a commitment leaf and a payment leaf of kIsib to one source. The item names must
// be spelled exactly as in the tree, and the rows must stay in static storage because the menu
// commands keep references to them.
const IsibSource kSources[] = {
    {"Plate1", "Plate2", 1, "Obracun licnih dohodaka"},
    {"Obracunnaknadanaracundrugihisplatioca1", "Obracunnaknadanaracundrugihisplatioca2", 5,
     "Obracun naknada na racun drugih isplatioca"},
    {"Obracunprevoza2", "Obracunprevoza3", 6, "Obracun prevoza"},
    {"Avansi1", "Avansi2", 11, "Avansi"},
    {"Konacniracun1", "Konacniracuni1", 10, "Konacni racuni"},
    {"Primanjafizickihlica1", "Primanjafizickihlica2", 20, "Primanja fizickih lica"},
};

void openExportWindow(TGlavnaF& main, int docType, const IsibSource& source)
{
    ui::BusyCursor busy;
    // Document type 1 gives the commitment wording and any other value the payment wording. Type 1
    // with the first source gives "Isib: Obracun licnih dohodaka - Eksport u XML zahteva za
    // preuzimanje obaveze".
    const QString caption = QStringLiteral("Isib: %1 - Eksport u XML zahteva za %2")
                                .arg(QString::fromUtf8(source.name),
                                     docType == 1 ? QStringLiteral("preuzimanje obaveze") : QStringLiteral("placanje"));
    auto* w = main.OpenChildForm<TfrmXmlExportIsib>(caption);
    if (!w)
        return;
    // The same two numbers go to the window twice: as selectors, which IsibDocType and
    // IsibModuleType read back from a plain QWidget, and through Configure, which sets the
    // window's own members.
    main.HandSelector(w, QStringLiteral("IsibDocType"), docType);
    main.HandSelector(w, QStringLiteral("IsibModuleType"), source.moduleType);
    shell::SetHelpContext(w, 1401);
    w->Configure(docType, source.moduleType, caption);
}

} // namespace

// Gives 0 when the selector does not convert to a number, which is neither of the document types 1
// and 2.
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
    TGlavnaF* m = &main;
    for (const IsibSource& s : kSources) {
        // The reference stays valid after the loop because it names an element of the static
        // kSources, not a copy made for the turn.
        main.SetCommand(QString::fromLatin1(s.commitmentItem), [m, &s] { openExportWindow(*m, 1, s); });
        main.SetCommand(QString::fromLatin1(s.paymentItem), [m, &s] { openExportWindow(*m, 2, s); });
    }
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
    // The target must equal the button name given in moduleButtons.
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

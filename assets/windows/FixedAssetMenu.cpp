// The fixed-asset menu "OsnovnaSredstva".
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "assets/AssetsSubsystem.h"
#include "assets/windows/FixedAssetEntry.h"
#include "assets/windows/IzvestajiOsnovnaSredstva.h"
#include "assets/windows/OsnovnaSredstvaDokumenti.h"
#include "assets/windows/RevaluationPages.h"
#include "assets/windows/OsnovnaSredstvaPopis.h"
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "assets/windows/OstrelToRL3.h"
#include "assets/windows/YearOpeningCommands.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace assets {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// In each entry the first string is the component name, by which SetCommand finds the item, and
// the second is the text shown. Renaming a component here without its SetCommand call would part
// the item from its command. The names ending in a digit differ on purpose from their namesakes:
// Knjizenjepromenanaosnovnimsredstvima2 stands here, while the one ending in 1 belongs to the menu
// OsnovnaSredstvaVrenk.
const MenuTree kOsnovnaSredstva = {
    {"MenuItem64", "Osnovna sredstva", {
        {"MenuItem65", "Spisak osnovnih sredstava"},
        {"Popisinventara3", "Spisak inventara"},
        {"MenuItem66", "Popisna mesta"},
        {"Pomocnefunkcije1", "Pomocne funkcije", {
            {"update1", "update"},
        }, MenuItemDef::Hidden},
    }},
    {"MenuItem68", "Knjizenje promena", {
        {"Knjizenjepromenanaosnovnimsredstvima2", "Knjizenje promena na osnovnim sredstvima"},
        {"Knjizenjepromenainventara1", "Knjizenje promena inventara"},
        {"UvozpodatakaizOstrelOsnovnihsredstava1", "Uvoz podataka iz Ostrel Osnovnih sredstava"},
        {"Amortizacijaosnovnogsredstva1", "Amortizacija osnovnog sredstva", MenuItemDef::Hidden},
        {"Revalorizacijaosnovnogsredstva1", "Revalorizacija osnovnog sredstva", MenuItemDef::Hidden},
        {"MenuItem69", "Prepis pocetnog stanja", MenuItemDef::Hidden},
        {"Brisanjepocetnogstanja1", "Brisanje pocetnog stanja", MenuItemDef::Hidden},
    }},
    {"MenuItem81", "Popis", {
        {"MenuItem88", "Popisna lista osnovnih sredstava"},
        {"PopisnalistaosnovnihsredstavaExcel1", "Popisna lista osnovnih sredstava (Excel)"},
        {"Unospopisa1", "Unos popisa", MenuItemDef::Hidden},
        {"Popisnalista1", "Popisna lista", MenuItemDef::Hidden},
    }},
    {"MenuItem71", "Sifrarnici", {
        {"MenuItem72", "Amortizacione grupe"},
        {"MenuItem74", "Tipovi osnovnih sredstava"},
        {"MenuItem75", "Vrste promena na osnovnim sredstvima"},
        {"MenuItem76", "Izvori finansiranja osnovnih sredstava"},
        // the constants window's mode (payroll/windows/KonstanteF.h) installs its command
        {"Stoperevalorizacije1", "Stope revalorizacija za osnovna sredstva"},
    }},
    {"MenuItem84", "Izvestaji", {
        {"Osnovnasredstva1", "Osnovna sredstva", {
            {"MenuItem85", "Dokument osnovnog sredstva"},
            {"MenuItem86", "Kartica osnovnog sredstva"},
            {"MenuItem87", "Pregled stanja osnovnih sredstava po kontima"},
            {"Pregledstanjaosnovnihsredstavapotipovima1", "Pregled stanja osnovnih sredstava po tipovima (sumirano)"},
            {"Pregledstanjaosnovnihsredstavapotipovima2", "Pregled stanja osnovnih sredstava po tipovima"},
            {"Pregledstanjaosnovnihsredstavapoizvorimasredstava1", "Pregled stanja osnovnih sredstava po izvorima sredstava"},
            {"MenuItem89", "Pregled amortizacije"},
            {"MenuItem90", "Pregled amortizacije po popisnim mestima"},
            {"MenuItem91", "Pregled amortizacije po kontima"},
            {"Knjigaosnovnihsredstava1", "Knjiga osnovnih sredstava"},
            {"Knjigaosnovnihsredstavapokontima1", "Knjiga osnovnih sredstava po kontima"},
            {"ObrazacREV31", "Obrazac REV-3", MenuItemDef::Hidden},
            {"ObrazacREV41", "Obrazac REV-4", MenuItemDef::Hidden},
            {"ObrazacREV51", "Obrazac REV5", MenuItemDef::Hidden},
            {"Pregledrevalorizacijepokontima1", "Pregled revalorizacije po kontima", MenuItemDef::Hidden},
        }},
        {"Inventar1", "Dokument inventara", {
            {"Dokumentinventara1", "Dokument inventara"},
            {"Popisnalistainventara1", "Popisna lista inventara"},
        }},
        {"Popisinventara1", "Popis inventara", MenuItemDef::Hidden},
    }},
};

} // namespace

// Builds the tree first and then attaches the commands by component name. Some are attached right
// here, the rest by the Install functions, which take the same main window and look for their own
// names.
void AssetsSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("OsnovnaSredstva"), kOsnovnaSredstva);
    InstallYearOpeningCommands(main);
    // The commands keep this pointer and use it at each later click, so the main window has to
    // outlive them.
    TGlavnaF* m = &main;
    // The string given to OpenChildForm is the window's caption and need not equal the item's
    // text; Unospopisa1, for one, opens its window under another caption than its own text.
    main.SetCommand(QStringLiteral("MenuItem65"), [m] {
        m->OpenChildForm<TfrmOsnovnaSredstvaSifrarnik>(QStringLiteral("Spisak osnovnih sredstava"));
    });
    main.SetCommand(QStringLiteral("Popisinventara3"), [m] {
        m->OpenChildForm<TfrmSitanInventarSifrarnik>(QStringLiteral("Spisak inventara"));
    });
    main.SetCommand(QStringLiteral("Knjizenjepromenanaosnovnimsredstvima2"), [m] {
        m->OpenChildForm<TfrmOsnovnaSredstvaDokumenti>(QStringLiteral("Knjizenje promena na osnovnim sredstvima"));
    });
    // This item is marked Hidden in the tree, yet it has its command, so showing the item again
    // needs only the flag removed.
    main.SetCommand(QStringLiteral("Unospopisa1"), [m] {
        m->OpenChildForm<TfrmOsnovnaSredstvaPopis>(QStringLiteral("Popis osnovnih sredstava"));
    });
    main.SetCommand(QStringLiteral("UvozpodatakaizOstrelOsnovnihsredstava1"), [m] {
        m->OpenChildForm<TfrmOstrelToRL3>(QStringLiteral("Uvoz podataka iz Ostrel Osnovnih Sredstava"));
    });
    main.SetCommand(QStringLiteral("Knjizenjepromenainventara1"), [m] {
        m->OpenChildForm<TfrmSIDokument>(QStringLiteral("Knjizenje promena inventara"));
    });
    // The report commands name items of the tree built above, among them the hidden
    // Popisinventara1 and Popisnalista1, so they come after BuildMenuTree.
    InstallAssetReportCommands(main);
    InstallRevaluationCommands(main);
    // Besides its command this call builds a second tree, OsnovnaSredstvaVrenk, which mainMenus
    // announces below.
    InstallFixedAssetEntry(main);
}

// The first string of each entry repeats the name given to BuildMenuTree, here in installMenus and
// in InstallFixedAssetEntry, so a menu has to be renamed in both places. The numbers 170 and 171
// keep the two menus next to each other.
QList<shell::MainMenu> AssetsSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("OsnovnaSredstva"), QString(), 170},
        // the older menu: no side-panel button installs it
        {QStringLiteral("OsnovnaSredstvaVrenk"), QStringLiteral("OsnovnaSredstva"), 171},
    };
}

// The fourth value is the menu's name, the same string as in installMenus and mainMenus; it ties
// the button to the tree OsnovnaSredstva.
QList<shell::ModuleButton> AssetsSubsystem::moduleButtons() const
{
    return {
        {QStringLiteral("BitBtn13"), QStringLiteral("Osnovna sredstva"), 100, QStringLiteral("OsnovnaSredstva"), 10},
    };
}

// The key is again OsnovnaSredstva, the name the menu and the button use, so the module goes by
// one name throughout this class.
QList<shell::RightsModule> AssetsSubsystem::rightsModules() const
{
    return {
        {QStringLiteral("OsnovnaSredstva"), QStringLiteral("Osnovna sredstva"), 110},
    };
}

} // namespace assets

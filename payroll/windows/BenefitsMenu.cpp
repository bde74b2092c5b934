// The benefits menu "Naknade". Its submenu "Kadrovska evidencija" repeats the
// personnel items of "Kadrovska" under names of its own, with the same commands.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "payroll/PayrollSubsystem.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace payroll {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Each entry is a component name, a caption and, for a submenu, its own entries. Captions repeat,
// so they can't identify an item: "Platni spisak" stands on Platnispisak4 to Platnispisak7, where
// 4 and 6 are submenus and 5 and 7 the items inside them. Commands are installed by component
// name, so changing a name here cuts the item off from the code that looks it up, while a caption
// can change freely. The order of the entries is the order written here, and no entry carries a
// command.
const MenuTree kNaknade = {
    {"MenuItem43", "Kadrovska evidencija", {
        {"MenuItem52", "Popis radnika", {
            {"MenuItem53", "Stalno zaposlenih"},
            {"MenuItem54", "Privremeno i povremeno zaposlenih"},
        }},
        {"MenuItem56", "Evidencija prisustva stalno zaposlenih"},
        {"MenuItem57", "Evidencija radnog staza stalno zaposlenih"},
        {"MenuItem58", "Popis obustava"},
        {"MenuItem60", "Popis sindikata"},
        {"MenuItem61", "Prisustvo sindikatima"},
        {"MenuItem63", "Konstante za obracun zarada"},
    }},
    {"N64", "Obracun naknada", {
        {"Obracunzaradazastalnozaposlene1", "Obracun bolovanja preko 30 dana za stalno zaposlene"},
        {"Obracunbolovanjapreko30danazastalnozaposlene35odgrada1", "Obracun bolovanja preko 30 dana za stalno zaposlene (35% od grada)"},
        {"Obracunbolovanjapreko30danazastalnozaposlene1", "Obracun bolovanja preko 30 dana sa 100% naknade za stalno zaposlene"},
        {"Obracunporodiljskogodsustvazastalnozaposlene1", "Obracun porodiljskog odsustva za stalno zaposlene"},
        {"Pravljenjetemeljnicaporodiljkoibolovanjepreko30dana1", "Pravljenje temeljnica (porodiljko i bolovanje preko 30 dana)"},
    }},
    {"Virmani3", "Virmani", {
        {"Generisanjevirmana3", "Generisanje virmana"},
        {"Ispisvirmana3", "Ispis virmana"},
        {"Specifikacijavirmana2", "Specifikacija virmana"},
    }},
    {"Izvestaji16", "Izvestaji", {
        {"Izvestajiporadnimjedinicama1", "Izvestaji po radnim jedinicama", {
            {"ObrazacOZ5", "Obrazac PP OD-1"},
            {"ObrazacPPOPJsaspecifikacijom5", "Obrazac PP OPJ (sa specifikacijom)"},
            {"Platnispisak6", "Platni spisak", {
                {"Platnispisak7", "Platni spisak"},
                {"Platnispisakvar23", "Platni spisak (var. 2)"},
            }},
            {"SpecifikacijaisplateNETOnaknada1", "Specifikacija isplate NETO naknada"},
            {"Rekapitulacijanaknada2", "Rekapitulacija naknada"},
        }},
        {"ObrazacOZ4", "Obrazac OZ"},
        {"ObrazacPPOD12", "Obrazac PP OD-1"},
        {"ObrazacPPOPJ1saspecifikacijom1", "Obrazac PP OPJ (sa specifikacijom)"},
        {"Platnispisak4", "Platni spisak", {
            {"Platnispisak5", "Platni spisak"},
            {"Platnispisakvar22", "Platni spisak (var. 2)"},
        }},
        {"Specifikacijaisplatepobanka1", "Specifikacija isplate NETO naknada"},
        {"Rekapitulacijanaknada1", "Rekapitulacija naknada"},
    }},
};

} // namespace

// Builds the whole tree under the main window's "Naknade" in one call. Commands can be installed
// by component name only after this has run, since the items don't exist before it.
void InstallBenefitsMenu(TGlavnaF& main)
{
    // "Naknade" is passed as the place to build under and is not itself an entry of kNaknade,
    // whose top level starts with the four submenus. The tree is a constant of the file and
    // outlives the call.
    shell::BuildMenuTree(main, QStringLiteral("Naknade"), kNaknade);
}

} // namespace payroll

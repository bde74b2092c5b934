// The return menus: "ppp" (individual tax returns of other payments), "ObrazacPPP"
// (the yearly PPP form of the permanent staff) and "ObrM4" (the M4 and M4K forms).
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "returns/ReturnsSubsystem.h"
#include "returns/windows/ContractPppPage.h"
#include "returns/windows/M4Commands.h"
#include "returns/windows/Obrazac4Commands.h"
#include "returns/windows/PppPdCommands.h"
#include "returns/windows/Izvestaji2006F.h"
#include "returns/windows/PppPoCommands.h"
#include "shell/windows/HelperUnosF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace returns {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

const MenuTree kPpp = {
    {"N63", "Fizicka lica", {
        {"Sifrarnici2", "Sifrarnici"},
    }},
    {"Unos2", "Unos", {
        {"Unospodataka1", "Unos podataka"},
    }},
    {"Izvestaji15", "Izvestaji", {
        {"PPPobrazac1", "PPP-obrazac"},
    }},
    {"EksportuTrezor6", "Eksport u Trezor", {
        {"Obrazac4poslednjipopunjeni5", "Obrazac 4 (poslednji popunjeni)"},
        {"Obrazac4bezsumiranjaposlednjipopunjeni5", "Obrazac 4 bez sumiranja (poslednji popunjeni)"},
        {"Obrazac4rekapitulacijaposlednjipopunjeni5", "Obrazac 4 rekapitulacija (poslednji popunjeni)"},
        {"Automatskopopunjavanjeugovora5", "Automatsko popunjavanje ugovora"},
        {"Inicijalnopopunjavanjedatumaplacanjakodugovora5", "Inicijalno popunjavanje datuma placanja kod  ugovora"},
    }},
    {"PPPPD6", "PPP-PD", {
        {"PPPPDUgovori5", "PPP PD Ugovori"},
    }},
    {"PPPPO11", "PPP_PO", {
        {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja6", "Inicijalno punjenje podataka pre kreiranja izvestaja"},
        {"PPPPO12", "PPP_PO"},
        {"IzvozpodatakaizRulendoauexcel6", "Izvoz podataka iz Rulendo-a u excel"},
    }},
};

const MenuTree kObrazacPPP = {
    {"Unospodataka2", "Unos podataka", {
        {"Unosostalihisptalastalnozaposlenim1", "Unos ostalih isptala stalno zaposlenima"},
    }},
    {"Izvestaji17", "Izvestaji", {
        {"Izvestajiporadnimjedinicama2", "Izvestaji po radnim jedinicama", {
            {"ObrazacPPP2", "Obrazac PPP"},
        }},
        {"ObrazacPPP1", "Obrazac PPP"},
    }},
    {"EksportuTrezor7", "Eksport u Trezor", {
        {"Obrazac4poslednjipopunjeni6", "Obrazac 4 (poslednji popunjeni)"},
        {"Obrazac4bezsumiranjaposlednjipopunjeni6", "Obrazac 4 bez sumiranja (poslednji popunjeni)"},
        {"Obrazac4rekapitulacijaposlednjipopunjeni6", "Obrazac 4 rekapitulacija (poslednji popunjeni)"},
        {"Automatskopopunjvanjeplata3", "Automatsko popunjvanje plata"},
        {"Automatskopopunjvanjeporodiljskoodsustvo3", "Automatsko popunjvanje porodiljsko odsustvo"},
        {"Automatskopopunjvanjebolovanjapreko30dana3", "Automatsko popunjvanje bolovanja preko 30 dana"},
    }},
    {"PPPPD7", "PPP-PD", {
        {"PPPPDPlate2", "PPP PD Plate"},
        {"PPPPDPorodiljskoodsustvo3", "PPP PD Porodiljsko odsustvo"},
        {"PPPPDBolovanjepreko30dana3", "PPP PD Bolovanje preko 30 dana"},
    }},
    {"PPPPO13", "PPP_PO", {
        {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja7", "Inicijalno punjenje podataka pre kreiranja izvestaja"},
        {"PPPPO14", "PPP_PO"},
        {"IzvozpodatakaizRulendoauexcel7", "Izvoz podataka iz Rulendo-a u excel"},
    }},
};

const MenuTree kObrM4 = {
    {"Kadrovskaevidencija2", "Kadrovska evidencija", {
        {"Stalnozaposlenih2", "Popis stalno zaposlenih"},
    }},
    {"Unos3", "Unos", {
        {"Unospodataka3", "Unos podataka"},
    }},
    {"Obrazci1", "Obrasci", {
        {"ObrazacM41", "Obrazac M4"},
        {"ObrazacM4K1", "Obrazac M4K"},
        {"InicijalnopopunjavanjepodatakazaM41", "Inicijalno popunjavanje podataka za M4"},
    }},
};

} // namespace

void ReturnsSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("ppp"), kPpp);
    // The small entry dialog in the mode "ppp" wants the return's number.
    TfrmHelperUnos::RegisterMode(QStringLiteral("ppp"), [](TfrmHelperUnos& d) { return d.CheckReportNumber(); });
    shell::BuildMenuTree(main, QStringLiteral("ObrazacPPP"), kObrazacPPP);
    shell::BuildMenuTree(main, QStringLiteral("ObrM4"), kObrM4);
    InstallPppPdCommands(main);   // also the PPP-PD items of the staff and contract menus
    InstallObrazac4Commands(main);   // also the form 4 items of the staff menu
    InstallM4Commands(main);
    InstallPppPoCommands(main);   // the PPP_PO submenus of the staff, contract and return menus
    InstallStatutoryFormCommands(main);   // the statutory forms window
    InstallContractPppCommand(main);      // "PPP-obrazac": the persons under contract
}

QList<shell::MainMenu> ReturnsSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("ObrazacPPP"), QStringLiteral("Kadrovska"), 40},
        {QStringLiteral("ObrM4"), QStringLiteral("Kadrovska"), 50},
        {QStringLiteral("ppp"), QStringLiteral("Kadrovska"), 160},
    };
}

} // namespace returns

// The three contract menus, one per kind of contract: "Ugovori" (author fees),
// "UgovorDelo" (service contracts) and "ugovorAngazovanje" (engagement
// contracts). Their twin items share one command each (shell::SetCommands);
// a command that depends on the kind reads the main window's ChosenContractKind.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "contracts/ContractsSubsystem.h"
#include "contracts/ContractsDM.h"
#include "contracts/LineCalc.h"
#include "contracts/windows/ContractOrdersF.h"
#include "contracts/windows/IzvestajDrelkF.h"
#include "contracts/windows/UnosAutoriF.h"
#include <QAbstractButton>
#include "shell/windows/Help.h"
#include "shell/windows/IzborComboF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace contracts {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Each entry is a component name, a caption and, for a submenu, its child items. The component
// name is the key by which commands find the item, here and in the form tables of other units, so
// changing one without its command leaves the item disabled; the caption can change freely.
// "Generisanjevirmana1", for instance, is the author-fee twin of "MenuItem15" and "MenuItem37" in
// the next two trees.
const MenuTree kUgovori = {
    {"Autorskihonorari1", "Autorski honorari", {
        {"Popisautora1", "Sifrarnik angazovanih lica po ugovoru"},
        {"StatusosiguranikanaPIO1", "Status osiguranika na PIO"},
        {"KOnstantepotrebnezaobracun1", "Konstante potrebne za obracun"},
    }},
    {"Obracun1", "Obracun", {
        {"Generisanjeautorskoghonorara1", "Generisanje autorskog honorara"},
        {"Pravljenjeprednalogaautorskihonorari1", "Pravljenje prednaloga za obracun (autorski honorari)"},
        {"Pravljenjeprednalogazaisplatuautorskihonorari1", "Pravljenje prednaloga za isplatu(autorski honorari)"},
    }},
    {"Virmani1", "Virmani", {
        {"Generisanjevirmana1", "Generisanje virmana"},
        {"Ispisvirmana1", "Ispis virmana"},
        {"Specifikacijavirman1", "Specifikacija virmana"},
    }},
    {"MenuItem2", "Izvestaji", {
        {"Rekapitulacijapoautorima1", "Zbirna rekapitulacija po autorima"},
        {"Zbirnarekapitulacijapoautorimazaodredjeniperiod1", "Zbirna rekapitulacija po autorima (za odredjeni period)"},
        {"Obracunpoautorima1", "Obracun po autorima"},
        {"OPJ2Obrazac1", "PP OPJ-2 Obrazac"},
        {"ObrazacMUNiliMUNKnovi1", "Obrazac M-UN ili M-UNK"},
        {"SpecifikacijaMUNKobrasca1", "Specifikacija M-UNK obrasca"},
        {"Specifikacijazacelugodinu1", "Specifikacija (lica angazovana po ugovoru - cela godina)"},
    }},
    {"EksportuTrezor3", "Eksport u Trezor", {
        {"Obrazac4poslednjipopunjeni2", "Obrazac 4 (poslednji popunjeni)"},
        {"Obrazac4bezsumiranjaposlednjipopunjeni2", "Obrazac 4 bez sumiranja (poslednji popunjeni)"},
        {"Obrazac4rekapitulacijaposlednjipopunjeni2", "Obrazac 4 rekapitulacija (poslednji popunjeni)"},
        {"Automatskopopunjavanjeugovora2", "Automatsko popunjavanje ugovora"},
        {"Inicijalnopopunjavanjedatumaplacanjakodugovora2", "Inicijalno popunjavanje datuma placanja kod  ugovora"},
    }},
    {"PPPPD3", "PPP-PD", {
        {"PPPPDUgovori2", "PPP PD Ugovori"},
    }},
    {"PPPPO5", "PPP_PO", {
        {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja3", "Inicijalno punjenje podataka pre kreiranja izvestaja"},
        {"PPPPO6", "PPP_PO"},
        {"IzvozpodatakaizRulendoauexcel3", "Izvoz podataka iz Rulendo-a u excel"},
    }},
};

// The numbers in the component names follow no order: "MenuItem13" stands before "MenuItem12".
// Several captions, such as "Ispis virmana", are the same as in the author-fee tree, so only the
// component name tells the twins apart. When an item is added here, give it a name that is not
// used in the other two trees either.
const MenuTree kUgovorDelo = {
    {"MenuItem3", "Ugovori o delu", {
        {"MenuItem4", "Sifrarnik angazovanih lica po ugovoru"},
        {"MenuItem7", "Status osiguranika na PIO"},
        {"MenuItem8", "Konstante potrebne za obracun"},
    }},
    {"MenuItem9", "Obracun", {
        {"MenuItem13", "Generisanje obracuna ugovora o delu"},
        {"MenuItem12", "Pravljenje prednaloga za obracun (ugovori o delu)"},
        {"Pravljenjeprednalogazaisplatuugovoriodelu1", "Pravljenje prednaloga za isplatu(ugovori o delu)"},
    }},
    {"MenuItem14", "Virmani", {
        {"MenuItem15", "Generisanje virmana"},
        {"MenuItem17", "Ispis virmana"},
        {"MenuItem18", "Specifikacija virmana"},
    }},
    {"MenuItem19", "Izvestaji", {
        {"MenuItem31", "Zbirna rekapitulacija lica angazovanih po ugovoru o delu"},
        {"Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1", "Zbirna rekapitulacija lica angazovanih po ugovoru o delu (za odredjeni period)"},
        {"MenuItem32", "Obracun po licima angazovanim po ugovoru o delu"},
        {"MenuItem34", "PP OPJ-6 Obrazac"},
        {"MenuItem26", "Obrazac M-UN ili M-UNK"},
        {"MenuItem27", "Specifikacija M-UNK obrasca"},
        {"MenuItem29", "Specifikacija o primaocima prihoda - autori (za celu godinu)"},
        {"SpecifikacijauzOPJ61", "Specifikacija uz OPJ-6"},
    }},
    {"EksportuTrezor4", "Eksport u Trezor", {
        {"Obrazac4poslednjipopunjeni3", "Obrazac 4 (poslednji popunjeni)"},
        {"Obrazac4bezsumiranjaposlednjipopunjeni3", "Obrazac 4 bez sumiranja (poslednji popunjeni)"},
        {"Obrazac4rekapitulacijaposlednjipopunjeni3", "Obrazac 4 rekapitulacija (poslednji popunjeni)"},
        {"Automatskopopunjavanjeugovora3", "Automatsko popunjavanje ugovora"},
        {"Inicijalnopopunjavanjedatumaplacanjakodugovora3", "Inicijalno popunjavanje datuma placanja kod  ugovora"},
    }},
    {"PPPPD4", "PPP-PD", {
        {"PPPPDUgovori3", "PPP PD Ugovori"},
    }},
    {"PPPPO8", "PPP_PO", {
        {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja4", "Inicijalno punjenje podataka pre kreiranja izvestaja"},
        {"PPPPO9", "PPP_PO"},
        {"IzvozpodatakaizRulendoauexcel4", "Izvoz podataka iz Rulendo-a u excel"},
    }},
};

// Same layout as the service-contract tree, under its own component names. The twins are paired by
// hand in the SetCommands lists of installMenus and, for the report forms, by separate rows in
// kFormCommands. An item added to one tree therefore gets no command in the others by itself.
const MenuTree kUgovorAngazovanje = {
    {"MenuItem10", "Ugovori o angazovanju", {
        {"MenuItem20", "Sifrarnik angazovanih lica po ugovoru"},
        {"MenuItem21", "Status osiguranika na PIO"},
        {"MenuItem22", "Konstante potrebne za obracun"},
    }},
    {"MenuItem24", "Obracun", {
        {"MenuItem30", "Generisanje obracuna (ugovor o angazovanju)"},
        {"MenuItem35", "Pravljenje prednaloga za obracun (ugovor o angazovanju)"},
        {"Pravljenjeprednalogazaisplatu1", "Pravljenje prednaloga za isplatu(ugovori o angazovanju)"},
    }},
    {"MenuItem36", "Virmani", {
        {"MenuItem37", "Generisanje virmana"},
        {"MenuItem39", "Ispis virmana"},
        {"MenuItem40", "Specifikacija virmana"},
    }},
    {"MenuItem41", "Izvestaji", {
        {"MenuItem42", "Zbirna rekapitulacija lica angazovanih po ugovoru o angazovanju"},
        {"Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1", "Zbirna rekapitulacija lica angazovanih po ugovoru o angazovanju (za odredjeni period)"},
        {"MenuItem44", "Obracun po licima angazovanim po ugovoru o angazovanju"},
        {"MenuItem46", "PP OPJ-6 Obrazac"},
        {"MenuItem48", "Obrazac M-UN ili M-UNK"},
        {"MenuItem49", "Specifikacija M-UNK obrasca"},
        {"MenuItem51", "Specifikacija (lica angazovana po ugovoru - cela godina)"},
        {"SpecifikacijauzOPJ62", "Specifikacija uz OPJ-6"},
    }},
    {"EksportuTrezor5", "Eksport u Trezor", {
        {"Obrazac4poslednjipopunjeni4", "Obrazac 4 (poslednji popunjeni)"},
        {"Obrazac4bezsumiranjaposlednjipopunjeni4", "Obrazac 4 bez sumiranja (poslednji popunjeni)"},
        {"Obrazac4rekapitulacijaposlednjipopunjeni4", "Obrazac 4 rekapitulacija (poslednji popunjeni)"},
        {"Automatskopopunjavanjeugovora4", "Automatsko popunjavanje ugovora"},
        {"Inicijalnopopunjavanjedatumaplacanjakodugovora4", "Inicijalno popunjavanje datuma placanja kod  ugovora"},
    }},
    {"PPPPD5", "PPP-PD", {
        {"PPPPDUgovori4", "PPP PD Ugovori"},
    }},
    {"PPPPO7", "PPP_PO", {
        {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja5", "Inicijalno punjenje podataka pre kreiranja izvestaja"},
        {"PPPPO10", "PPP_PO"},
        {"IzvozpodatakaizRulendoauexcel5", "Izvoz podataka iz Rulendo-a u excel"},
    }},
};

} // namespace

// Builds the three trees first and then attaches commands by component name. The commands capture
// a pointer to the main window and run on a click, long after this method has returned, so they
// must not hold references to its locals.
void ContractsSubsystem::installMenus(TGlavnaF& main)
{
    // Gives the data module a way to ask for the chosen kind without knowing the main window. The
    // window is looked up at each call, so the answer follows later choices, and without a main
    // window it is an empty string.
    TUgovoriDM::ChosenKind = [] {
        TGlavnaF* w = TGlavnaF::instance();
        return w ? w->State<ChosenContractKind>().kind : QString();
    };
    // These three menu names, including the small "u" of "ugovorAngazovanje", must stay the same
    // as those in mainMenus() and in the menu column of the table in moduleButtons().
    shell::BuildMenuTree(main, QStringLiteral("Ugovori"), kUgovori);
    shell::BuildMenuTree(main, QStringLiteral("UgovorDelo"), kUgovorDelo);
    shell::BuildMenuTree(main, QStringLiteral("ugovorAngazovanje"), kUgovorAngazovanje);
    TGlavnaF* m = &main;
    // Binds an item to the entry window of one fixed kind. The kind is captured as a bare pointer
    // and turned into a QString only on the click, so callers must pass strings of static
    // lifetime, not text from a temporary.
    const auto entry = [m](const char* item, const char* kind) {
        m->SetCommand(QString::fromLatin1(item), [m, kind] { OpenContractEntry(*m, QString::fromLatin1(kind)); });
    };
    // Here the item itself determines the kind passed on, whatever ChosenContractKind holds at
    // that moment. The payment order commands below work the other way round and read the stored
    // kind.
    entry("Generisanjeautorskoghonorara1", kKindAuthor);
    entry("MenuItem13", kKindService);
    entry("MenuItem30", kKindEngagement);
    entry("Unospodataka1", kKindPpp);   // "Fizicka lica" > "Unos" > "Unos podataka"
    // The flag selects the window's mode: false opens the generation of payment orders, true their
    // specification. The three twins can share one command because OpenContractOrders looks up the
    // chosen kind itself.
    shell::SetCommands(main, {"Generisanjevirmana1", "MenuItem15", "MenuItem37"}, [m] { OpenContractOrders(*m, false); });
    shell::SetCommands(main, {"Specifikacijavirman1", "MenuItem18", "MenuItem40"}, [m] { OpenContractOrders(*m, true); });
    // The kind is read inside the lambda, at the click and not at installation. After "Ugovor o
    // delu" has been chosen, the command passes kKindService, whichever of the three items started
    // it.
    shell::SetCommands(main, {"Ispisvirmana1", "MenuItem17", "MenuItem39"},
                       [m] { OpenContractOrderReview(*m, m->State<ChosenContractKind>().kind); });
    // The other commands are installed by the units that own their windows.
    // InstallContractFormCommands serves items under "Izvestaji" in the trees above, while the
    // item names used by InstallExportCommands are in none of these trees.
    InstallExportCommands(main);
    InstallContractFormCommands(main);
    InstallPeriodRecapCommands(main);
}

QList<shell::FormInfo> ContractsSubsystem::forms() const
{
    return {{QStringLiteral("UnosAutoriF"), QStringLiteral("Obracun autorskih honorara"), QStringLiteral("Kadrovska")}};
}

QList<shell::MainMenu> ContractsSubsystem::mainMenus() const
{
    // One menu for each of the three contract kinds. The chooser in moduleButtons() offers a
    // fourth kind whose menu, "ppp", is not declared here.
    return {
        {QStringLiteral("Ugovori"), QStringLiteral("Kadrovska"), 130},
        {QStringLiteral("UgovorDelo"), QStringLiteral("Kadrovska"), 140},
        {QStringLiteral("ugovorAngazovanje"), QStringLiteral("Kadrovska"), 150},
    };
}

// The handler asks for the kind, switches to that kind's menu and stores the kind for later
// commands. Commands that read ChosenContractKind, and the ChosenKind hook set in installMenus,
// depend on this having run.
QList<shell::ModuleButton> ContractsSubsystem::moduleButtons() const
{
    // The kind of contract first: it picks the main menu and the kind the
    // contract windows and commands work with.
    return {{QStringLiteral("BitBtn12"), QStringLiteral("Primanja fizickih lica"), 80, QString(), 0,
             [](TGlavnaF& main, QAbstractButton& button) {
                 // The chooser comes from the main window and is not created here, so its heading,
                 // lines and preselected line are set again before every Execute.
                 TIzborComboF& chooser = *main.comboChooser();
                 // The choices are matched by text further down, so every line here needs a row
                 // with exactly the same text in the kinds table. A line without one could be
                 // picked, but it would switch nothing. The stored index brings back the previous
                 // selection.
                 chooser.setChoices(QStringLiteral("Vrsta ugovora"),
                                    {QStringLiteral("Autorski honorar"), QStringLiteral("Ugovor o delu"),
                                     QStringLiteral("Ugovor o angazovanju"),
                                     QStringLiteral("Pojedinacna poreska prijava")},
                                    main.State<ChosenContractKind>().index);
                 // No value means that nothing was chosen. A choice is also passed over when the
                 // button is disabled; in both cases the menu and the stored kind stay as they
                 // were.
                 const std::optional<TIzborComboF::Choice> choice = chooser.Execute();
                 if (choice && button.isEnabled()) {
                     // Ties a chooser line to the menu it opens, the kind it stores and a help
                     // topic, where 0 stands for no topic of its own.
                     struct Kind { const char* text; const char* menu; const char* kind; int help; };
                     static const Kind kinds[] = {
                         {"Autorski honorar", "Ugovori", kKindAuthor, 9},
                         {"Ugovor o delu", "UgovorDelo", kKindService, 152},
                         {"Ugovor o angazovanju", "ugovorAngazovanje", kKindEngagement, 154},
                         {"Pojedinacna poreska prijava", "ppp", "ppp", 0},
                     };
                     // Looks for the row with the chosen text and stops at the first match. For
                     // "Ugovor o delu" it passes over the first row, opens "UgovorDelo", stores
                     // kKindService and sets help topic 152.
                     for (const Kind& k : kinds) {
                         if (choice->text != QLatin1String(k.text))
                             continue;
                         // The kind is stored only once SwitchModule has returned, so code that
                         // runs during the switch and asks for the kind still gets the previous
                         // one.
                         main.SwitchModule(&button, QLatin1String(k.menu));
                         main.State<ChosenContractKind>().kind = QLatin1String(k.kind);
                         // A topic of 0, as in the "ppp" row, leaves the main window's help
                         // context untouched here.
                         if (k.help > 0)
                             shell::SetHelpContext(&main, k.help);
                         button.setFocus();
                         break;
                     }
                 }
                 // Runs after a cancelled dialog too, so the index can move while the kind does
                 // not. Use the index only to preselect a line; the kind field is the one that
                 // says what the contract windows work with.
                 main.State<ChosenContractKind>().index = chooser.index();
             }}};
}

} // namespace contracts

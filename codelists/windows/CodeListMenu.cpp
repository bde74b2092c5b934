// The code-list menu "Sifrarnici" and its commands. Most items open a code list
// of the catalogue (Catalogue.cpp), which installs their commands by these names
// here and in the other module menus.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "codelists/CodeListsSubsystem.h"
#include "codelists/windows/KursListaF.h"
#include "codelists/windows/UniverLookups.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/MenuTree.h"

namespace codelists {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Each entry holds a component name, a caption and, for a submenu, its children. The name is the
// key by which SetCommand attaches a command, so a name changed here must change wherever it is
// used, as "Pravnalicafirme1" is in the F2 shortcut; odd spellings such as "elefonskiimenici1" are
// part of the key. Captions may repeat, names may not: "Kontni plan" is Kontniplan1 among the main
// lists and Kontniplan2 among the reports.
const MenuTree kSifrarnici = {
    {"Glavnisifrarnici1", "Glavni sifrarnici", {
        {"elefonskiimenici1", "Telefonski imenici", {
            {"Pravnalicafirme1", "Pravna lica (firme)"},
        }},
        {"Kontniplan1", "Kontni plan"},
        {"Kursnalista1", "Kursna lista"},
        {"Popisartikala1", "Popis proizvoda, materijala i usluga  ", {
            {"Popisartikala2", "Popis materijala i proizvoda"},
            {"Popisusluga1", "Popis usluga"},
            {"Klasifikacijaproizvoda1", "Klasifikacija materijala i proizvoda"},
            {"Klasifikacijausluga1", "Klasifikacija usluga"},
        }},
        {"Popisradnihmesta1", "Popis radnih mesta"},
        {"Popisradnihorganizacionihjedinica1", "Popis radnih (organizacionih) jedinica"},
        {"Cenovnikartikalaiusluga1", "Cenovnik artikala i usluga"},
        {"Popisvirmana1", "Popis virmana"},
    }},
    {"pomo1", "Pomocni sifrarnici", {
        {"Popisvaluta1", "Popis valuta"},
        {"Vrstekuseva1", "Vrste kuseva"},
        {"Popisstru1", "Popis strucnih sprema"},
        {"Popisjedincamera1", "Popis jedinca mera"},
        {"Popisporeza1", "Popis poreza"},
        {"Popisvrstamagacina1", "Popis vrsta magacina"},
        {"Uobicajenitekstovi1", "Uobicajeni tekstovi"},
        {"Popisdokumenataglavneknjige1", "Popis dokumenata glavne knjige"},
        {"Popisprojekata1", "Popis ostalih analitika"},
        {"Vrsteanalitika1", "Vrste analitika"},
        {"Popisbanaka1", "Popis banaka"},
        {"Popisopstina1", "Popis opstina"},
        {"Popismesnihzajednica1", "Popis mesnih zajednica"},
        {"Popisorganizacionihjedinica1", "Popis organizacionih klasifikacija"},
        {"Popis1", "Popis funkcionalnih klasifikacija"},
        {"Popisizvorafinansiranja1", "Popis sifara izvora finansiranja"},
        {"Popissifarapodizvorafinansiranja1", "Popis sifara podizvora finansiranja"},
        {"Popispodekonomskihklasifikacija1", "Popis podekonomskih klasifikacija"},
        {"Popis2", "Popis namena ulaznih racuna"},
        {"Popisstatusazaposlenja1", "Popis statusa zaposlenja"},
        {"Popiszanimanja1", "Popis zanimanja"},
        {"PPPPDVrsteprimaoca1", "PPP_PD Vrste primaoca"},
    }},
    {"I1", "Izvestaji", {
        {"Popisposlovnihpartnera1", "Popis poslovnih partnera"},
        {"Kontniplan2", "Kontni plan"},
        {"Popisartikalauslugairepromaterijala1", "Popis artikala, repro-materijala i usluga"},
        {"Popisradnihmesta2", "Popis radnih mesta"},
        {"Popisradnihorganizacionihjedinica2", "Popis radnih (organizacionih) jedinica"},
        {"Cenovnik1", "Cenovnik"},
        {"Popisvaluta2", "Popis valuta"},
        {"Popisjedincamera2", "Popis jedinca mera"},
        {"Popisdokumenataglavneknjige2", "Popis dokumenata glavne knjige"},
        {"Popisanalitika1", "Popis analitika"},
    }},
};

} // namespace

// Builds the tree under the main menu "Sifrarnici", lets the catalogue install its commands, then
// sets the remaining ones by name. PosPartn has no entry in the tree; the F2 shortcut in
// CodeListsSubsystem::shortcuts names it instead.
void InstallCodeListMenu(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Sifrarnici"), kSifrarnici);
    // The commands run after this function has returned, so each lambda keeps a copy of this
    // pointer. The main window has to live as long as the commands do.
    TGlavnaF* m = &main;
    InstallCatalogueCommands(main);
    main.SetCommand(QStringLiteral("Kursnalista1"), [m] {
        shell::SetHelpContext(m->OpenChildForm<TKursListaF>(QStringLiteral("Kursna lista")), 93);
    });
    // The caption does more than title the window: OpenClasses compares it with this exact text to
    // choose the dataset KlasGlava and help context 96. Changing the wording on one side only
    // would bring up the other classification, KlasGlava1 with context 97.
    main.SetCommand(QStringLiteral("Klasifikacijaproizvoda1"),
                    [m] { OpenClasses(*m, QStringLiteral("Klasifikacija materijala i proizvoda")); });
    // OpenClasses does not test for this caption; it ends at KlasGlava1 and help context 97
    // because the text differs from the one above.
    main.SetCommand(QStringLiteral("Klasifikacijausluga1"), [m] { OpenClasses(*m, QStringLiteral("Klasifikacija usluga")); });
    // F2 opens the partner directory, as its item "Pravna lica (firme)" does.
    main.SetCommand(QStringLiteral("PosPartn"), [m] { OpenCatalogueList(*m, QStringLiteral("Imenik pravnih lica")); });
}

} // namespace codelists

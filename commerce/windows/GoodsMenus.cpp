// The goods menu "Robno" and the production menu "Proizvodnja".
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "commerce/CommerceSubsystem.h"
#include "commerce/windows/CeneF.h"
#include "commerce/windows/MatRobFaktF.h"
#include "commerce/windows/NivelF.h"
#include "commerce/windows/RadNalF.h"
#include "commerce/windows/ReceptiF.h"
#include "commerce/StockMaintenance.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace commerce {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Each entry gives a component name, a caption and, where the braces nest, the items below it. The
// component name is the key that SetCommand() uses, so a renamed entry must be renamed in
// installMenus() too, and in shortcuts() where it is listed there. The digits in names and
// captions do not agree: "N41" is captioned "6. Otpremnica kupcu", and "N5Inventurnimanjak1" is
// number 7 while "N5Internaprijemnica1" is number 5. Look an item up by its full name, not by its
// number.
const MenuTree kRobno = {
    {"Dokumentirobnomaterijalnogknjigovodstva1", "Dokumenti robno-materijalnog knjigovodstva", {
        {"N1Po1", "1. Pocetno stanje"},
        {"N2Kalkulacijaulaza1", "2. Kalkulacija ulaza"},
        {"N3Inventurnivisak1", "3. Inventurni visak"},
        {"N4Povratnicakupaca1", "4. Povratnica kupca"},
        {"N5Internaprijemnica1", "5. Interna prijemnica"},
        {"N41", "6. Otpremnica kupcu"},
        {"N5Inventurnimanjak1", "7. Inventurni manjak"},
        {"N8Povratnicadobavljacu1", "8. Povratnica dobavljacu"},
        {"N9Internaotpremnica1", "9. Interna otpremnica"},
        {"N01", "0. Trebovanje"},
        {"AMedjumagacinskinalog1", "A. Medjumagacinski nalog"},
        {"B1", "B. Storno dokumenti"},
        {"CNalozizanivelaciju1", "C. Nalozi za nivelaciju"},
    }},
    {"Izvestaji1", "Izvestaji", {
        {"Dnevnikrobnomaterijalnogknjigovodstva1", "Dnevnik robno-materijalnog knjigovodstva"},
        {"Otpremnica1", "Dokumenti robno-materijalnog knjigovodstva"},
        {"Lagerlista1", "Lager lista"},
        {"Vrednostrobenadan1", "Vrednost robe"},
        {"Robnakartica1", "Robna kartica"},
        {"Knjigaevidencijeprometa1", "Knjiga evidencije prometa"},
        {"Preglednabavljenerobe1", "Pregled nabavljene robe"},
        {"Pregledprodaterobe1", "Pregled prodate robe"},
        {"Pregledtrebovanerobe1", "Pregled trebovane robe"},
        {"Kalkulacija1", "Kalkulacija maloprodajne cene robe"},
        {"Korekcija1", "Korekcija"},
        {"Brojevinalogaglavneknjigekojisudvaputaknjizenimedjumagacinskinalozi1", "Brojevi naloga glavne knjige koji su dva puta knjizeni (medjumagacinski nalozi)"},
        {"Brojevinalogatemeljnicekojisudvaputaknjizenimedjumagacinskinalozi1", "Brojevi naloga temeljnice koji su dva puta knjizeni (medjumagacinski nalozi)"},
    }},
    {"Prednalozi1", "Prednalozi", {
        {"Pravljenjeprednalogaulaznekalkulacije1", "Pravljenje prednaloga (ulazne kalkulacije)"},
        {"Pravljenjeprednalogainternaprijemnica1", "Pravljenje prednaloga (interna prijemnica)"},
        {"Pravljenjeprednalogaotpremnice1", "Pravljenje prednaloga (otpremnice)"},
        {"Pravljenjeprednalogainternaotpremnica1", "Pravljenje prednaloga (interna otpremnica)"},
        {"Pravljenjeprednalogatrebovanja1", "Pravljenje prednaloga (trebovanja)"},
        {"Pravljenjeprednalogamedjumagacinskinalog1", "Pravljenje prednaloga (medjumagacinski nalog)"},
    }},
    {"Pocetnostanje1", "Pocetno stanje", {
        {"Otvaranjepocetnogstanjazarobnomaterijalno1", "Otvaranje pocetnog stanja za robno materijalno"},
    }},
};

// Commands are addressed by component name alone, without the menu, so the reports group is
// "Izvestaji5" here and "Izvestaji1" in kRobno although both show the same caption.
// "Normativireccepture1" is spelled with a double c, and installMenus() has to repeat that
// spelling exactly.
const MenuTree kProizvodnja = {
    {"MenuItem5", "Proizvodnja", {
        {"MenuItem6", "Popis radnih naloga"},
        {"Normativireccepture1", "Normativi (recepture)"},
    }},
    {"Izvestaji5", "Izvestaji", {
        {"Radninalog1", "Radni nalog"},
        {"Recepture1", "Recepture"},
        {"Pregledutrosenogrepromaterijala1", "Pregled utrosenog repro-materijala"},
    }},
};

} // namespace

// The item trees are built before commands are attached to their names. The commands that capture
// main do so by reference and may therefore run only while that main window exists.
void CommerceSubsystem::installMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Robno"), kRobno);
    shell::BuildMenuTree(main, QStringLiteral("Proizvodnja"), kProizvodnja);
    // This call builds the two remaining menus, "Fakturisanje" and "Porez", and attaches their
    // commands. The next one adds a command for each goods window mode, under the item name the
    // mode carries, which is why the document items of kRobno are not listed one by one here.
    InstallInvoicingMenus(main);
    InstallGoodsDocumentCommands(main);
    // The price list of the code-list menu, also the key F3.
    for (const char* item : {"Cenovnikartikalaiusluga1", "Cenovnik"})
        main.SetCommand(QString::fromLatin1(item), [&main] { OpenPriceList(main); });
    main.SetCommand(QStringLiteral("CNalozizanivelaciju1"), [&main] { OpenLevellingOrders(main); });
    main.SetCommand(QStringLiteral("MenuItem6"), [&main] { OpenWorkOrders(main); });
    main.SetCommand(QStringLiteral("Normativireccepture1"), [&main] { OpenRecipes(main); });
    // The menu item and the key command "rmps" run the same job, so both names are given the same
    // function. PodaciF() is asked when the command runs, not when it is installed, and the
    // command does nothing if it returns null.
    for (const char* item : {"Otvaranjepocetnogstanjazarobnomaterijalno1", "rmps"})
        main.SetCommand(QString::fromLatin1(item), [] {
            if (TPodaciF* p = PodaciF())
                OpenGoodsOpeningBalance(*p);
        });
    // "niv" is not an item of either tree above. It is reached through the Ctrl+Alt+T entry in
    // shortcuts(), whose third value must stay equal to this name.
    main.SetCommand(QStringLiteral("niv"), [] {
        if (TPodaciF* p = PodaciF())
            RebuildStock(*p);
    });
    // Like "niv", this name has no menu item here; the Ctrl+Alt+F entry in shortcuts() refers to
    // it.
    main.SetCommand(QStringLiteral("FunkcOv"), [] {
        if (TPodaciF* p = PodaciF())
            SetStockPricesToPurchasePrice(*p);
    });
}

// The four names are the same strings that installMenus() and InstallInvoicingMenus() hand to
// BuildMenuTree(). A name changed in one place has to change in the other, or the tree is built
// for a menu that is not declared here.
QList<shell::MainMenu> CommerceSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("Fakturisanje"), QString(), 60},
        {QStringLiteral("Robno"), QString(), 70},
        {QStringLiteral("Proizvodnja"), QString(), 80},
        {QStringLiteral("Porez"), QString(), 90},
    };
}

// The fourth value of each button is the name of a main menu from mainMenus(), and the first is
// the name by which shortcuts() refers to the button. For example, Ctrl+R names "BitBtn6", and
// "BitBtn6" names "Robno".
QList<shell::ModuleButton> CommerceSubsystem::moduleButtons() const
{
    return {
        {QStringLiteral("BitBtn9"), QStringLiteral("Obracun PDV"), 30, QStringLiteral("Porez"), 4},
        {QStringLiteral("BitBtn4"), QStringLiteral("Fakturisanje"), 40, QStringLiteral("Fakturisanje"), 5},
        {QStringLiteral("BitBtn6"), QStringLiteral("Robno-materijalno"), 50, QStringLiteral("Robno"), 6},
        {QStringLiteral("BitBtn7"), QStringLiteral("Proizvodnja"), 60, QStringLiteral("Proizvodnja"), 7},
    };
}

// The third value is either a button from moduleButtons(), as in the first four entries, or a
// command installed by installMenus(), as in the last three. For those three a further name
// follows: the button "BitBtn6" for "niv" and "FunkcOv", but the menu item of the opening balance
// for "rmps".
QList<shell::Shortcut> CommerceSubsystem::shortcuts() const
{
    return {
        {QStringLiteral("fakture"), QStringLiteral("Ctrl+A"), QStringLiteral("BitBtn4")},
        {QStringLiteral("RobMate"), QStringLiteral("Ctrl+R"), QStringLiteral("BitBtn6")},
        {QStringLiteral("Proizv"), QStringLiteral("Ctrl+P"), QStringLiteral("BitBtn7")},
        {QStringLiteral("Pore"), QStringLiteral("Ctrl+O"), QStringLiteral("BitBtn9")},
        {QStringLiteral("niv"), QStringLiteral("Ctrl+Alt+T"), QStringLiteral("niv"), QStringLiteral("BitBtn6"), true},
        {QStringLiteral("rmps"), QStringLiteral("Ctrl+Alt+R"), QStringLiteral("rmps"),
         QStringLiteral("Otvaranjepocetnogstanjazarobnomaterijalno1")},
        {QStringLiteral("FunkcOv"), QStringLiteral("Ctrl+Alt+F"), QStringLiteral("FunkcOv"), QStringLiteral("BitBtn6"), true},
    };
}

// The first value repeats a main menu name, but the order differs from mainMenus(): "Porez" comes
// first here and last there. Match the two lists by name, not by position.
QList<shell::RightsModule> CommerceSubsystem::rightsModules() const
{
    return {
        {QStringLiteral("Porez"), QStringLiteral("Obracun poreza"), 40},
        {QStringLiteral("Fakturisanje"), QStringLiteral("Fakturisanje"), 50},
        {QStringLiteral("Robno"), QStringLiteral("Robno-materijalno"), 60},
        {QStringLiteral("Proizvodnja"), QStringLiteral("Proizvodnja"), 70},
    };
}

QList<shell::CodeList> CommerceSubsystem::codeLists() const
{
    return {
        {QStringLiteral("VrsteMagacina"), QStringLiteral("Vrste magacina"), 1860, true},
    };
}

} // namespace commerce

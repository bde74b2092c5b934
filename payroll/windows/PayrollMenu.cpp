// The personnel and payroll menu "Kadrovska" with its payroll reports.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "payroll/PayrollSubsystem.h"
#include "hr/ServiceYears.h"
#include "payroll/windows/KonstanteF.h"
#include "payroll/windows/PayrollWorkbookCommands.h"
#include "payroll/windows/ObracunF.h"
#include "payroll/windows/IzborObracunF.h"
#include <QAbstractButton>
#include <QDate>
#include <QAction>
#include <QMenu>
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/MenuTree.h"

namespace payroll {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// Each entry holds a component name, a caption and, for a submenu, its nested entries, with an
// optional mark that hides it. The component name is the key by which installMenus finds an item,
// so a rename here needs the same change there. Captions cannot serve as keys because they repeat:
// "Obrazac PP OPJ (sa specifikacijom)" stands on ObrazacPPOPJsaspecifikacijom4, on
// ObrazacPPOPJsaspecifikacijom2 and on the latter's child ObrazacPPOPJsaspecifikacijom3. A hidden
// entry keeps its place and its children in the tree, so its names stay taken.
const MenuTree kKadrovska = {
    {"Kadrovskaevidencija1", "Kadrovska evidencija", {
        {"Popisradnika1", "Popis radnika", {
            {"Stalnozaposlenih1", "Stalno zaposlenih"},
            {"Privremenoipovremenozaposlenih1", "Privremeno i povremeno zaposlenih"},
        }},
        {"Evidencijaprisustvastalnozaposlenih1", "Evidencija prisustva stalno zaposlenih"},
        {"Evidencijaradnogstazastalnozaposlenih1", "Evidencija radnog staza stalno zaposlenih"},
        {"Popisobustava1", "Popis obustava"},
        {"Popissindikata1", "Popis sindikata"},
        {"Prisustvosindikatima1", "Prisustvo sindikatima"},
        {"Konstantezaobracunzarada1", "Konstante za obracun zarada"},
        {"Pomocniprogrami1", "Pomocni programi", {
            {"Automatskiprenoskoeficijenata1", "Automatski prenos koeficijenata"},
            {"Rucniprenoskoeficijenata1", "Rucni unos koeficijenata u obracune"},
        }},
    }},
    {"Obracunplata1", "Obracun zarada", {
        {"Obracunplatazastalnozaposlene1", "Obracun zarada za stalno zaposlene"},
        {"Pravljenjetemeljnica1", "Pravljenje temeljnica (zarada)"},
    }},
    {"Virmani2", "Virmani", {
        {"Generisanjevirmana2", "Generisanje virmana"},
        {"Ispisvirmana2", "Ispis virmana"},
        {"Specifikacijavirmana1", "Specifikacija virmana"},
    }},
    {"Izvestaji7", "Izvestaji", {
        {"poradnimjedinicama1", "Izvestaji po radnim jedinicama", {
            {"Rekapitulacijazaradaporadnimjedinicama1", "Rekapitulacija zarada"},
            {"SpecifikacijaisplateNETOzarada4", "Specifikacija isplate NETO zarada", {
                {"SpecifikacijaisplateNETOzarada2", "Specifikacija isplate NETO zarada - budzet"},
                {"SpecifikacijaisplateNETOzaradabudzet1", "Specifikacija isplate NETO zarada - sopstveni izvori"},
            }},
            {"ObrazacOZ3", "Obrazac OZ", {
                {"ObrazacOZporadnimjedinicama1", "Obrazac OZ"},
                {"ObrazacOZporadnimjedinicama2", "Obrazac OZ (sa neto vrednostima)"},
            }},
            {"Platnispisakporadnimjedinicama1", "Platni spisak po radnim jedinicama"},
            {"Spisaklicasaplatamaispodpropisanestopeporadnimjedinicama1", "Spisak lica sa platama ispod propisane stope po radnim jedinicama"},
            {"ObrazacPPODporadnimjedinicama1", "Obrazac PP OD", MenuItemDef::Hidden},
            {"ObrazacPPOD1poradnimjedinicama", "Obrazac PP OD-1", {
                {"ObrazacPPOD1poradnimjedinicama1", "Obrazac PP OD-1"},
                {"ObrazacPPOD1poradnimjedinicama2", "Obrazac PP OD-1 (za porodiljska bolovanja)"},
                {"ObrazacPPOD1poradnimjedinicama3", "Obrazac PP OD-1 (za bolovanja preko 30 dana)"},
                {"ObrazacPPOD1poradnimjedinicama4", "Obrazac PP OD-1 (za bolovanja preko 30 dana (100% naknada)) "},
            }, MenuItemDef::Hidden},
            {"ObrazacPPOPJporadnimjedinicama1", "Obrazac PP OPJ (sa specifikacijom)", MenuItemDef::Hidden},
            {"ObrazacPPOPJporadnimjedinicama", "Obrazac PP OPJ (sa specifikacijom)", {
                {"ObrazacPPOPJporadnimjedinicama2", "Obrazac PP OPJ (sa specifikacijom) (za porodiljska bolovanja)"},
                {"ObrazacPPOPJporadnimjedinicama3", "Obrazac PP OPJ (sa specifikacijom) (za bolovanja preko 30 dana)"},
                {"ObrazacPPOPJporadnimjedinicama4", "Obrazac PP OPJ (sa specifikacijom) (za bolovanja preko 30 dana (100% naknada)) "},
            }, MenuItemDef::Hidden},
        }},
        {"Rekapitulacijeobracunazaradainaknada1", "Rekapitulacije obracuna zarada i naknada", {
            {"Rekapitulacijazarada1", "Rekapitulacija zarada"},
            {"Rekapitulacijazaradaponacinuisplate3", "Rekapitulacija zarada po nacinu isplate", {
                {"Rekapitulacijazaradaponacinuisplate1", "Rekapitulacija zarada po nacinu isplate - budzet"},
                {"Rekapitulacijazaradaponacinuisplatesopstveniizvori1", "Rekapitulacija zarada po nacinu isplate - sopstveni izvori"},
            }},
            {"Rekapitulacijaporezazauplatu3", "Rekapitulacija poreza za uplatu", {
                {"Rekapitulacijaporezazauplatu1", "Rekapitulacija poreza za uplatu - budzet"},
                {"Rekapitulacijaporezazauplatusopstveniizvori1", "Rekapitulacija poreza za uplatu - sopstveni izvori"},
            }},
            {"Rekapitulacijadoprinosazauplatu3", "Rekapitulacija doprinosa za uplatu", {
                {"Rekapitulacijadoprinosazauplatu1", "Rekapitulacija doprinosa za uplatu - budzet"},
                {"Rekapitulacijadoprinosazauplatusopstveniizvori1", "Rekapitulacija doprinosa za uplatu - sopstveni izvori"},
            }},
            {"rekapitulacijanaknade1", "Rekapitulacija naknade"},
            {"Rekapitulacijaneplacenogodsustvasazdravsvenimosiguranjem1", "Rekapitulacija neplacenog odsustva sa zdravsvenim osiguranjem"},
        }},
        {"SpecifikacijaisplateNETOzarada3", "Specifikacija isplate NETO zarada", {
            {"SpecifikacijaisplateNETOzarada1", "Specifikacija isplate NETO zarada - budzet"},
            {"SpecifikacijaisplateNETOzaradasopstveniizvori1", "Specifikacija isplate NETO zarada - sopstveni izvori"},
        }},
        {"ObrazacOZ2", "Obrazac OZ", {
            {"ObrazacOZ1", "Obrazac OZ"},
            {"ObrazacOZsumiran1", "Obrazac OZ (sumiran za oba dela)"},
            {"ObrazacOZsanetovrednostima1", "Obrazac OZ (sa neto vrednostima)"},
            {"Obrazacnaknade1", "Obrazac OZ (za isplatu naknada) - obracunatih u toku 2005. godine"},
        }},
        {"ObrazacOD1", "Obrazac PP OD"},
        {"ObrazacPPOPJsaspecifikacijom4", "Obrazac PP OPJ (sa specifikacijom)"},
        {"ObrazacPPOPJsaspecifikacijom2", "Obrazac PP OPJ (sa specifikacijom)", {
            {"ObrazacPPOPJsaspecifikacijom3", "Obrazac PP OPJ (sa specifikacijom)"},
            {"ObrazacPPOPJzaporodiljskabolovanja1", "Obrazac PP OPJ (sa specifikacijom) (za porodiljska bolovanja)"},
            {"ObrazacPPOPJzabolovanjapreko30dana1", "Obrazac PP OPJ (sa specifikacijom) (za bolovanja preko 30 dana)"},
            {"ObrazacPPOPJzabolovanjapreko30dana100naknada1", "Obrazac PP OPJ (sa specifikacijom) (za bolovanja preko 30 dana (100% naknada)) "},
        }, MenuItemDef::Hidden},
        {"ObrazacPPOD11", "Obrazac PP OD-1", {
            {"ObrazacPPOD1zaporodiljskabolovanja1", "Obrazac PP OD-1 (za porodiljska bolovanja)"},
            {"ObrazacPPOD1zabolovanjapreko30dana1", "Obrazac PP OD-1 (za bolovanja preko 30 dana)"},
            {"ObrazacPPOD1zabolovanjapreko30dana100naknada1", "Obrazac PP OD-1 (za bolovanja preko 30 dana (100% naknada)) "},
        }, MenuItemDef::Hidden},
        {"Platnispisak3", "Platni spisak", {
            {"Platnispisak1", "Platni spisak"},
            {"Platnispisakvar21", "Platni spisak (var. 2)"},
        }},
        {"Novcanikartonradnika1", "Novcani karton radnika"},
        {"Spisaklicasaplatamaispodpropisanestope1", "Spisak lica sa platama ispod propisane stope"},
        {"Platnispisak2", "Potvrda o prosecnoj NETO plati"},
        {"Pregledkredita1", "Pregled kredita"},
        {"Pregledkreditapozaposlenima1", "Pregled kredita po zaposlenima"},
    }},
    {"EksportuTrezor2", "Eksport u Trezor", {
        {"Obrazac4poslednjipopunjeni1", "Obrazac 4 (poslednji popunjeni)"},
        {"Obrazac4bezsumiranjaposlednjipopunjeni1", "Obrazac 4 bez sumiranja (poslednji popunjeni)"},
        {"Obrazac4rekapitulacijaposlednjipopunjeni1", "Obrazac 4 rekapitulacija (poslednji popunjeni)"},
        {"Automatskopopunjvanjeplata2", "Automatsko popunjvanje plata"},
        {"Automatskopopunjvanjeporodiljskoodsustvo2", "Automatsko popunjvanje porodiljsko odsustvo"},
        {"Automatskopopunjvanjebolovanjapreko30dana2", "Automatsko popunjvanje bolovanja preko 30 dana"},
    }},
    {"PPPPD2", "PPP-PD", {
        {"PPPPDPlate1", "PPP PD Plate"},
        {"PPPPDPorodiljskoodsustvo2", "PPP PD Porodiljsko odsustvo"},
        {"PPPPDBolovanjepreko30dana2", "PPP PD Bolovanje preko 30 dana"},
    }},
    {"PPPPO3", "PPP_PO", {
        {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja1", "Inicijalno punjenje podataka pre kreiranja izvestaja"},
        {"PPPPO4", "PPP_PO"},
        {"IzvozpodatakaizRulendoauexcel2", "Izvoz podataka iz Rulendo-a u excel"},
    }},
};

} // namespace

// Builds the tree from kKadrovska first and then attaches behaviour to it by component name. Some
// names given commands below, such as MenuItem63 and Stoperevalorizacije1, are not entries of
// kKadrovska; they belong to other menus of the main window whose items open windows of this
// module.
void PayrollSubsystem::installMenus(TGlavnaF& main)
{
    // Must come before the loop below, which looks up actions that exist only once the tree is
    // built.
    shell::BuildMenuTree(main, QStringLiteral("Kadrovska"), kKadrovska);
    // Three report submenus set the main window's help topic when they open.
    for (const auto& [name, context] : {std::pair{"Rekapitulacijazaradaponacinuisplate3", 111},
                                        std::pair{"SpecifikacijaisplateNETOzarada3", 112},
                                        std::pair{"Rekapitulacijadoprinosazauplatu3", 114}}) {
        // The names in the loop are entries with nested lists in kKadrovska, which is why the
        // action has a menu to connect to. Turning one of them into a plain item means taking it
        // out of this loop as well.
        auto* a = qobject_cast<QAction*>(main.OwnComponent(QString::fromLatin1(name)));
        // The topic is set as the submenu is about to open, before an item in it can be chosen:
        // opening SpecifikacijaisplateNETOzarada3 sets topic 112. The lambda copies the number of
        // its own pass, so the three submenus keep different topics. Passing main as the receiver
        // ends the connection when the main window is destroyed.
        QObject::connect(a->menu(), &QMenu::aboutToShow, &main,
                         [m = &main, context] { shell::SetHelpContext(m, context); });
    }
    InstallBenefitsMenu(main);
    // The command keeps a reference to main, not a copy, so it may run only while this main window
    // exists. The same holds for the other commands set below.
    main.SetCommand(QStringLiteral("Obracunplatazastalnozaposlene1"), [&main] { OpenObracunZarada(main); });
    // These commands go to the payroll window's own pop-up items and keys through
    // SetObracunCommand, not to items of the main menu, so no main window is passed.
    InstallWorkbookCommands();
    // Both items open the same window; only the first is an entry of kKadrovska.
    for (const char* item : {"Konstantezaobracunzarada1", "MenuItem63"})
        main.SetCommand(QString::fromLatin1(item), [&main] { OpenKonstanteZarada(main); });
    // the contract menus' item "Konstante potrebne za obracun"
    for (const char* item : {"KOnstantepotrebnezaobracun1", "MenuItem8", "MenuItem22"})
        main.SetCommand(QString::fromLatin1(item), [&main] { OpenKonstanteAutori(main); });
    // the fixed-asset menu's "Sifrarnici" > "Stope revalorizacija za osnovna sredstva"
    main.SetCommand(QStringLiteral("Stoperevalorizacije1"), [&main] { OpenRevaluationRates(main); });
}

// The menu names are shared keys. "Kadrovska" is also the name passed to BuildMenuTree in
// installMenus, and both names are targets that moduleButtons passes to SwitchModule, so they have
// to be changed together.
QList<shell::MainMenu> PayrollSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("Kadrovska"), QString(), 20},
        {QStringLiteral("Naknade"), QStringLiteral("Kadrovska"), 30},
    };
}

// Ties Ctrl+K to the component name BitBtn3, the name under which moduleButtons declares its
// button. If that button is renamed, the shortcut has to follow.
QList<shell::Shortcut> PayrollSubsystem::shortcuts() const
{
    return {
        {QStringLiteral("kadrovi"), QStringLiteral("Ctrl+K"), QStringLiteral("BitBtn3")},
    };
}

// The button's handler asks first and changes state afterwards. Until the chooser is confirmed,
// neither the stored month nor the active module is touched, so cancelling leaves the user where
// they were.
QList<shell::ModuleButton> PayrollSubsystem::moduleButtons() const
{
    // The month and the kind of calculation first; the kind picks the main menu.
    return {{QStringLiteral("BitBtn3"), QStringLiteral("Kadrovska evidencija\ni obracun zarada"), 70, QString(), 0,
             [](TGlavnaF& main, QAbstractButton& button) {
                 // A call for a disabled button ends here, before the chooser is shown.
                 if (!button.isEnabled())
                     return;
                 TfrmIzborObracun& chooser = MainWindowDialog<TfrmIzborObracun>(main);
                 // Set on each use, so the chooser starts from today's calendar month and not from
                 // the month picked the time before.
                 chooser.setMonth(QDate::currentDate().month());
                 // The order of these four captions is significant: the position of the chosen one
                 // is used below as the index into menus. A kind added, removed or moved here
                 // needs the same change in that list.
                 chooser.setKinds(QStringLiteral("Vrsta obracuna"),
                                  {QStringLiteral("Obracun licnih dohodaka"),
                                   QStringLiteral("Obracun naknada na racun drugih isplatioca"),
                                   QStringLiteral("Obrazac PPP"), QStringLiteral("Obrazac M4/M4K")},
                                  0);
                 // Leaving the chooser without confirming ends the handler with the earlier month
                 // and module still in force.
                 if (!chooser.Execute())
                     return;
                 // Runs parallel to the captions above. Picking the second, "Obracun naknada na
                 // racun drugih isplatioca", gives kind 1 and so the menu "Naknade"; the fourth
                 // gives kind 3 and "ObrM4". The list is static because it does not change between
                 // clicks.
                 static const QStringList menus{QStringLiteral("Kadrovska"), QStringLiteral("Naknade"),
                                                QStringLiteral("ObrazacPPP"), QStringLiteral("ObrM4")};
                 // Stored before the module is switched, so whatever the switch sets off already
                 // reads the newly chosen month.
                 main.State<hr::ChosenPayrollMonth>().month = chooser.month();
                 // QList::value returns its second argument for an index outside the list, so a
                 // kind without a menu name falls back to "Kadrovska" instead of reading past the
                 // end.
                 main.SwitchModule(&button, menus.value(chooser.kind(), menus.first()));
                 // Comes after the switch, so topic 8 is the one left in force whichever kind was
                 // chosen. It lasts until something else sets a topic, for example one of the
                 // three submenus connected in installMenus.
                 shell::SetHelpContext(&main, 8);
             }}};
}

// The lists are told apart by their first value, not by the second: KonstTroskovi, KonstAutori and
// Konst all give "Konstante" as the second. Code that looks for one of them therefore has to use
// the first name.
QList<shell::CodeList> PayrollSubsystem::codeLists() const
{
    // The two entries with CodeNumbering::None state their numbering explicitly, while the other
    // two leave the trailing members at the defaults of shell::CodeList. Changing those defaults
    // would affect only the latter pair here.
    return {
        {QStringLiteral("KonstTroskovi"), QStringLiteral("Konstante"), 1280, false, QStringLiteral("Troskovi"), shell::CodeNumbering::None},
        {QStringLiteral("KonstAutori"), QStringLiteral("Konstante"), 1510, false, QStringLiteral("autor"), shell::CodeNumbering::None},
        {QStringLiteral("tabPPP_VrstePrimaoca"), QStringLiteral("PPP_VrstePrimaoca"), 10, true},
        {QStringLiteral("Konst"), QStringLiteral("Konstante"), 90, false},
    };
}

} // namespace payroll

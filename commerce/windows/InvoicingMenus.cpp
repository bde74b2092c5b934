// The invoicing menu "Fakturisanje" and the VAT menu "Porez". The import book
// (3.4x) item, Knjigaizdatihracunazaizvozdobara2, is shown disabled for everyone,
// also once its command is installed.
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include "commerce/CommerceSubsystem.h"
#include "commerce/windows/PDVFaktF.h"
#include "commerce/windows/ZIzvestajF.h"
#include "commerce/windows/RacuniF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace commerce {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// The nesting goes four levels deep, for example "Izvestaji2", "Knjigaprimljenihracuna1",
// "PreglednabavkisaPDVom1", "Zaprimljeneracune1". Names are a poor guide to what an item shows:
// "Popisprofaktura1" is the list of advance invoices, "Lagerlista2" is "Racun", and
// "Knjigaizdatihracuna2" stands under the received invoices. The caption "Za primljene racune"
// occurs four times, and only the final digit of the name, 1 to 4, tells which review it belongs
// to. Take the exact name from this table when installing a command.
const MenuTree kFakturisanje = {
    {"Ulaznofakturisanje1", "Ulazno fakturisanje", {
        {"Popisulaznihavansnihracuna1", "Popis ulaznih avansnih racuna"},
        {"Popisulaznihavansnihracuna2", "Popis ulaznih racuna"},
        {"Pravljenjeprednalogaulaznefakture1", "Pravljenje prednaloga (ulazne fakture)"},
        {"Formiranjedokumentadnevnogprednaloga1", "Formiranje dokumenta dnevnog prednaloga"},
        {"Pravljenjednevnogprednalogazaulazneracune1", "Pravljenje dnevnog prednaloga za ulazne racune"},
    }},
    {"Izlaznofakturisanje1", "Izlazno fakturisanje", {
        {"EvidenijadnevnihizvestajamaloprodajeZizvestaja1", "Evidenija dnevnih izvestaja maloprodaje (Z-izvestaja)"},
        {"Popisprofaktura1", "Popis avansnih racuna"},
        {"Popisra1", "Popis racuna"},
        {"Popisracunaosnovnihsredstava1", "Izlazno fakturisanje osnovih sredstava"},
        {"Prenosveleprodajnihracunaufinansijskoknjigovodstvo1", "Pravljenje prednaloga (izlazne fakture)"},
        {"Pravljenjeprednalogaizlaznefakture1", "Pravljenje prednaloga (zatvaranje placanja izlazne fakture)"},
        {"Pravljenjeprednalogaizlaznefakture2", "Pravljenje prednaloga (razduzenje maloprodaje)"},
        {"Centralniregistarfaktura1", "Centralni registar faktura"},
    }},
    {"Izvestaji2", "Izvestaji", {
        {"Ulazniracuni1", "Ulazni racuni"},
        {"Predracun1", "Avansni racuni"},
        {"Lagerlista2", "Racun"},
        {"Knjigaprimljenihracuna1", "Knjiga primljenih racuna", {
            {"Knjigaizdatihracuna2", "Knjiga primljenih racuna (3.4x)"},
            {"Knjigaizdatihracunazaprimljeneavansekupaca2", "Knjiga primljenih racuna za date avanse  (3.4x)"},
            {"Knjigaizdatihracunazaizvozdobara2", "Knjiga primljenih racuna za uvoz dobara (3.4x)", MenuItemDef::Disabled},
            {"Knjigaprimljenihracuna3501", "Knjiga primljenih racuna (3.50)"},
            {"Knjigaprimljenihracunazadateavanse3501", "Knjiga primljenih racuna za date avanse  (3.50)"},
            {"PreglednabavkisaPDVom1", "Pregled nabavki sa PDV-om koji se ne može odbiti (cl. 29)", {
                {"Zaprimljeneracune1", "Za primljene racune"},
                {"Zadateavanse1", "Za date avanse"},
            }},
            {"PreglednabavkisaPDVomkojisenemoeodbiticl291", "Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga SA pravom na odbitak prethodnog poreza (cl 30. stav 1)", {
                {"Zaprimljeneracune2", "Za primljene racune"},
                {"Zadateavanse2", "Za date avanse"},
            }},
            {"PreglednabavkisaPDVomkojesunamenjeneprometurobaiuslugasapravomnaodbitakprethodnogporezacl30stav11", "Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga BEZ pravom na odbitak prethodnog poreza (cl 30. stav 1)", {
                {"Zaprimljeneracune3", "Za primljene racune"},
                {"Zadateavanse3", "Za date avanse"},
            }},
            {"PreglednabavkisaPDVomkojesunamenjeneprometurobaiuslugaBEZpravomnaodbitakprethodnogporezacl30stav11", "Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga SA I BEZ pravom na odbitak prethodnog poreza (cl 30. stav 2)", {
                {"Zaprimljeneracune4", "Za primljene racune"},
                {"Zadateavanse4", "Za date avanse"},
            }},
        }},
        {"Knjigaizlaznihracuna1", "Knjiga izdatih racuna", {
            {"Knjigaizdatihracuna1", "Knjiga izdatih racuna"},
            {"Knjigaizdatihracunazaprimljeneavansekupaca1", "Knjiga izdatih racuna za primljene avanse kupaca"},
            {"KnjigaizdatihracunazaprometsaAPKosovoiMetohija1", "Knjiga izdatih racuna za promet sa AP Kosovo i Metohija"},
            {"KnjigaizdatihracunazaprometsaRepublikomCrnomGorom1", "Knjiga izdatih racuna za promet sa Republikom Crnom Gorom"},
            {"Knjigaizdatihracunazaizvozdobara1", "Knjiga izdatih racuna za izvoz dobara"},
        }},
        {"Pregledracunaoddo1", "Pregled racuna od-do"},
        {"Pregledkupaa1", "Pregled kupaca"},
        {"Pregledkupacapokomercijalistima1", "Pregled kupaca po komercijalistima"},
    }},
};

// The group has the caption "Izvestaji" like those of the other menus, but its own component name,
// because a command is looked up by that name without saying which menu is meant.
const MenuTree kPorez = {
    {"Izvestaji14", "Izvestaji", {
        {"Izvetajoukupnoostvarenomprometu1", "Izveštaj o ukupno ostvarenom prometu"},
    }},
};

} // namespace

// CommerceSubsystem::installMenus() calls this after building its own two trees. Both trees here
// are built first, then the commands are attached to item names from kFakturisanje. The commands
// hold main by reference, so it has to outlive them. The two menu names must match those declared
// in CommerceSubsystem::mainMenus().
void InstallInvoicingMenus(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("Fakturisanje"), kFakturisanje);
    shell::BuildMenuTree(main, QStringLiteral("Porez"), kPorez);
    // The two names differ only in their last digit and both speak of advance invoices, but the
    // one ending in 2 is captioned "Popis ulaznih racuna" and opens the ordinary incoming
    // invoices. The one ending in 1 opens the advances. Swapping the digits would open the wrong
    // list without any error.
    main.SetCommand(QStringLiteral("Popisulaznihavansnihracuna2"), [&main] { OpenIncomingInvoices(main); });
    main.SetCommand(QStringLiteral("Popisulaznihavansnihracuna1"), [&main] { OpenIncomingAdvances(main); });
    // The name keeps the spelling "Evidenija" of the table above; a corrected spelling here alone
    // would no longer name that item.
    main.SetCommand(QStringLiteral("EvidenijadnevnihizvestajamaloprodajeZizvestaja1"), [&main] { OpenRetailReports(main); });
    // The outgoing invoice commands are attached by their own function, which also receives the
    // main window and so runs after the trees exist.
    InstallOutgoingInvoiceCommands(main);
}

} // namespace commerce

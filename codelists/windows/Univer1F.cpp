/*
 * Shows and edits code lists in one window: a searchable grid on the first tab, a single-record
 * form on the second. pageDefs describes the form pages as data, buildPages turns them into
 * editors once, and ShowPage then picks a page, attaches a dataset and binds the editors. From
 * there UniverSourceStateChange follows the dataset's state and sets what is writable. The window
 * caption selects special rules for search, focus, deletion and closing, so its exact text
 * matters. As a picker, the window waits in ShowModal's nested event loop until closeEvent ends
 * it, with the answer left by BitBtn8Click.
 */
#include "codelists/windows/Univer1F.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/UniverLookups.h"
#include "codelists/UniverSearch.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/YearLock.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Passwords.h"
#include "shell/windows/PromSifreF.h"
#include "shell/Rights.h"
#include "shell/Services.h"
#include "shell/windows/ZabraF.h"

using codelists::UniverRow;

// One handler serves every window of this class. While it is empty, Action1Execute (F10) does
// nothing.
std::function<void(TUniver1F&)> TUniver1F::printHandler;

namespace {

// Wraps the literals below, some of which carry letters such as š and ž. The text is read as
// UTF-8; fromLatin1 would turn each of those letters into two characters.
QString u(const char* t) { return QString::fromUtf8(t); }

// Kinds of page rows.
enum Kind : char {
    // Also the default in RowDef, so a row given by field and label only, such as Naziv, becomes a
    // plain edit.
    Edit = 'e',       // data edit
    ReadOnly = 'r',   // read-only edit (names looked up)
    // Together with Suffix it sets UniverRow::codePart, by which UniverSourceStateChange opens the
    // editor on an insert and locks it in every other state.
    Code = 'k',       // main code part: writable while inserting
    Suffix = 'u',     // code suffix: upper case, writable while inserting
    Composed = 's',   // the composed code, always read-only
    // The box draws its own caption, so buildPages makes no label for this kind and column 0 of
    // the grid stays empty.
    Check = 'c',
    Memo = 'm',
    Combo = 'd',
    Radio = 'g',
    // The text is handled by hand: usersPageState fills the box with a placeholder or clears it,
    // and BitBtn3Click stores a hash of what was typed in the field Sifra.
    Password = 'p',
};

// One row of a form page before any widget exists. The constructor's defaults let the tables below
// give only what differs: two values make a visible plain edit, while a hidden row has to spell
// out kind and button first, as in Edit, {}, true.
struct RowDef {
    RowDef(QString f, QString l, char k = Edit, QString b = {}, bool h = false, QStringList i = {})
        : field(std::move(f)), label(std::move(l)), kind(k), button(std::move(b)), hidden(h), items(std::move(i))
    {
    }
    // The name bindPage looks up in the dataset, and also the key by which Row() finds the built
    // row, there without regard to case.
    QString field;
    QString label;
    char kind = Edit;
    QString button;      // lookup button's component name
    // Only the starting state. A row hidden here is still built and bound, and
    // UniverRow::setVisible can bring it up for a list that needs it.
    bool hidden = false;
    QStringList items;   // combo and radio items
};

// The code as two typed parts and their composed form. On an insert the first two become writable;
// the composed one stays read-only, because its kind is neither Code nor Suffix.
QList<RowDef> codeRows()
{
    return {{u("Sifra Gla"), u("Broj šifre:"), Code}, {u("Sifra Suf"), u("Sufiks šifre:"), Suffix},
            {u("Sifra"), u("Šifra:"), Composed}};
}

// The pages of the notebook and their rows.
const QList<QPair<QString, QList<RowDef>>>& pageDefs()
{
    // Built on the first call and then shared by every window of the class, so a single window
    // changes visibility and labels on its own UniverRow objects, not here. The order of the rows
    // is their order on the page. Pages are addressed by name and not by position: the numbers
    // have gaps (11 is followed by 14) and the last name is no number at all.
    static const QList<QPair<QString, QList<RowDef>>> pages = [] {
        QList<QPair<QString, QList<RowDef>>> p;
        // The users page. buildPages adds two buttons and a note below these rows, and the
        // commands test for the page name "0" before they apply the rules for users.
        p.append({u("0"),
                  {{u("Ime i prezime korisnika"), u("Ime i prezime:")},
                   {u("Korisnicko ime"), u("Korisnicko ime:")},
                   {u("*password"), u("Šifra:"), Password},
                   {u("Poslednji datum logovanja"), u("Poslednji datum logovanja:"), ReadOnly},
                   {u("Administrator"), u("Administrator"), Check}}});
        // The account code has a single part here, so Konto itself has the kind Code and can be
        // typed on an insert only. The five currency rows at the end start hidden.
        p.append({u("1"),
                  {{u("Konto"), u("Konto:"), Code},
                   {u("Naziv"), u("Naziv:")},
                   {u("Tip konta"), u("Tip konta: "), Radio, {}, false, {u("analiticki"), u("sinteticki")}},
                   {u("Rashod"), u("iskljucivo rashodni konto"), Check},
                   {u("Prihod"), u("iskljucivo prihodni konto"), Check},
                   {u("EvidentiranjePrometa"), u("preko ovog konta se direktno evidentira promet"), Check},
                   {u("Devizni konto"), u("Devizni konto"), Check, {}, true},
                   {u("Sifra valute"), u("Valuta:"), Edit, {}, true},
                   {u("naziv valute"), u("Naziv valute:"), ReadOnly, {}, true},
                   {u("Kurs valute"), u("Kurs:"), Edit, {}, true},
                   {u("Datum kursa value"), u("Datum kursa:"), Edit, {}, true}}});
        QList<RowDef> generic = codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")}, {u("Srk naziv"), u("Skraceni naziv:")}};
        // This page is meant for different lists. The code, the name and the short name start
        // visible, while the rows added from here on start hidden until a caller shows those its
        // list needs. Action2Execute goes the other way and hides Srk naziv.
        generic += {{u("Najmanja osnovica"), u("Najmanja osnovica:"), Edit, {}, true},
                    {u("Procenat"), u("Procenat:"), Edit, {}, true},
                    {u("SifraTipa"), u("Tip:"), Edit, u("SpeedButton5"), true},
                    {u("SifraAmGrupe"), u("Amortizaciona grupa:"), Edit, u("SpeedButton6"), true},
                    {u("SifraJM"), u("Jedinica mere:"), Edit, u("SpeedButton7"), true},
                    {u("Sifra kursa"), u("Radna jedinica:"), Edit, u("SpeedButton5"), true},
                    {u("NazivRJ"), u("Naziv radne jedinice:"), ReadOnly, {}, true},
                    {u("Sifra_namene_ulaza"), u("Ulaz u magacin po nameni:"), Edit, u("SpeedButton5"), true},
                    {u("Naziv_namena_ulaza"), u("Namena:"), ReadOnly, {}, true}};
        // These names reach RunLookup exactly as they are written here, so a name changed in this
        // array has to be changed wherever it is tested.
        const char* const accountButtons[] = {"SpeedButtonk1", "SpeedButtonk2", "SpeedButtonk3",
                                              "SpeedButtonk4", "SpeedButtonk5", "SpeedButtok6"};
        // The account number starts at 1 and the array at 0: Racun1 takes the button at index 0
        // and Racun6 the one at index 5.
        for (int i = 1; i <= 6; ++i)
            generic.append({u("Racun%1").arg(i), u("Racun %1:").arg(i), Edit, QString::fromLatin1(accountButtons[i - 1]), true});
        // The button number is the account number plus 24, so Racun7 gets SpeedButton31 and
        // Racun12 gets SpeedButton36.
        for (int i = 7; i <= 12; ++i)
            generic.append({u("Racun%1").arg(i), u("Podek.klasif:"), Edit, u("SpeedButton%1").arg(24 + i), true});
        // cashAnalyticsRows reads fields of the same six names to decide which rows of page 20 are
        // open for typing.
        for (const char* m : {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"})
            generic.append({QString::fromLatin1(m), u("Analitika"), Check, {}, true});
        p.append({u("2"), generic});
        p.append({u("3"),
                  codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv firme:")},
                                             {u("Web prezentacija"), u("Web strana:")},
                                             {u("Ziro racun"), u("Žiro-racun:")},
                                             {u("Racun 2"), u("Racun 2:")},
                                             {u("Racun 3"), u("Racun 3:")},
                                             {u("Registracioni broj"), u("Registracioni broj:")},
                                             {u("Maticni broj"), u("Maticni broj:")},
                                             {u("Sifra delatnosti"), u("Sifra delatnosti:")},
                                             {u("Kon Adresa"), u("Adresa:")},
                                             {u("Kon PTT broj"), u("PTT broj:")},
                                             {u("Kon Grad"), u("Grad:")},
                                             {u("Kon Opsina"), u("Opština:")},
                                             {u("Kon Drzava"), u("Država:")},
                                             {u("Kon Telefon"), u("Telefon:")},
                                             {u("Kon Email"), u("E-mail:")},
                                             {u("PDV"), u("PDV obveznik"), Check},
                                             {u("PIB"), u("PIB:")},
                                             {u("IsPublicSector"), u("Javni sektor"), Check},
                                             {u("PublicSectorCode"), u("Šifra javnog sektora:")},
                                             {u("Ostalo"), u("Ostalo:"), Memo}}});
        p.append({u("4"),
                  codeRows() + QList<RowDef>{{u("Ime"), u("Ime:")},
                                             {u("Ime oca"), u("Ime oca:")},
                                             {u("Prezime"), u("Prezime:")},
                                             {u("JMBG"), u("JMBG:")},
                                             {u("Broj licne karte"), u("Broj licne karte:")},
                                             {u("Datum rodjenja"), u("Datum rodjenja:")},
                                             {u("Mesto rodjenja"), u("Mesto rodjenja:")},
                                             {u("Kucna adresa"), u("Kucna adresa:")},
                                             {u("Kucni telefon"), u("Kucni telefon:")},
                                             {u("Mob. telefon"), u("Mob. telefon:")},
                                             {u("E-mail"), u("E-mail:")},
                                             {u("Sifra radno mesto"), u("Radno mesto:"), Edit, u("Frame21SpeedButton1")},
                                             {u("Sifra struc spreme"), u("Strucna sprema:"), Edit, u("Frame21SpeedButton2")},
                                             {u("Sifra radne jedinice"), u("Radna jedinica:"), Edit, u("Frame21SpeedButton3")},
                                             {u("Sifra opstine"), u("Opština:"), Edit, u("Frame21SpeedButton4")},
                                             {u("Sifra banke"), u("Banka:"), Edit, u("Frame21SpeedButton5")},
                                             {u("Sifra mesne zajednice"), u("Mesna zajednica:"), Edit, u("Frame21SpeedButton6")},
                                             {u("SifraStatus_str"), u("Status zaposlenja:"), Edit, u("Frame21SpeedButton7")},
                                             {u("SifraZanimanja_str"), u("Zanimanje:"), Edit, u("Frame21SpeedButton8")},
                                             {u("Tekuci racun"), u("Tekuci racun:")},
                                             {u("Partija"), u("Partija:")},
                                             {u("Nacin isplate"), u("Nacin isplate:"), Combo, {}, false,
                                              {u("keš na ruke"), u("preko tekuceg racuna"), u("preko žiro-racuna")}},
                                             {u("Pocetak radnog odnosa"), u("Pocetak radnog odnosa:")},
                                             {u("Kraj radnog odnosa"), u("Kraj radnog odnosa:")},
                                             {u("Ugovorena plata"), u("Ugovorena plata:")},
                                             {u("OsnKoef_flt"), u("Osnovni koeficijent:")},
                                             {u("UkDod_flt"), u("Dodaci na koeficijent:")},
                                             {u("Racun_prevoz"), u("Racun za prevoz:")},
                                             {u("Invalid"), u("Invalid"), Check},
                                             {u("Sindikat"), u("Clan sindikata"), Check}}});
        // Frame31BitBtn3Click fills the seven day fields of this page, Pon to Ned, in one go.
        p.append({u("5"),
                  codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                             {u("Sifra struc spreme"), u("Strucna sprema:"), Edit, u("Frame31SpeedButton2")},
                                             {u("Koeficijent r.m."), u("Koeficijent:")},
                                             {u("Opis radnog mesta"), u("Opis:"), Memo},
                                             {u("Pon"), u("Ponedeljak:")},
                                             {u("Uto"), u("Utorak:")},
                                             {u("Sre"), u("Sreda:")},
                                             {u("Cet"), u("Cetvrtak:")},
                                             {u("Pet"), u("Petak:")},
                                             {u("Sub"), u("Subota:")},
                                             {u("Ned"), u("Nedelja:")},
                                             {u("Dod teren"), u("Dodatak za teren (%):")},
                                             {u("PrekoNorme_flt"), u("Preko norme (%):")},
                                             {u("UkKoefStari"), u("Stari koeficijent:")}}});
        p.append({u("6"),
                  codeRows() + QList<RowDef>{{u("Ime"), u("Ime:")},
                                             {u("Ime oca"), u("Ime oca:")},
                                             {u("Prezime"), u("Prezime:")},
                                             {u("JMBG"), u("JMBG:")},
                                             {u("Broj licne karte"), u("Broj licne karte:")},
                                             {u("Kucna adresa"), u("Kucna adresa:")},
                                             {u("Kucni telefon"), u("Kucni telefon:")},
                                             {u("Nacin isplate"), u("Nacin isplate:"), Combo, {}, false,
                                              {u("keš na ruke"), u("preko tekuceg racuna"), u("preko žiro-racuna")}},
                                             {u("Tekuci racun"), u("Tekuci racun:")},
                                             {u("Ziro racun"), u("Žiro racun:")},
                                             {u("Priv i povr status"), u("Status:"), Combo, {}, false,
                                              {u("zaposlen"), u("nezaposlen"), u("penzioner")}},
                                             {u("Priv i povr NetoBruto"), u("Neto / bruto:"), Combo, {}, false,
                                              {u("Neto"), u("Bruto")}},
                                             {u("Priv i povr iznos"), u("Iznos:")}}});
        p.append({u("7"),
                  codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                             {u("Procenat"), u("Procenat (%):")},
                                             {u("Racun1"), u("Racun za uplatu doprinosa:"), Edit, {}, true},
                                             {u("Racun2"), u("Poziv na broj odobrenja:"), Edit, {}, true}}});
        // Status on this page can be chosen only while a record is being inserted;
        // UniverSourceStateChange disables it in the other states.
        p.append({u("8"),
                  codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                             {u("Status"), u("Vrsta:"), Combo, {}, false,
                                              {u("gotov proizvod"), u("repro-materijal")}},
                                             {u("Sifra jed mere"), u("Jedinica mere:"), Edit, u("Frame61SpeedButton1")},
                                             {u("Naziv jed mere"), u("Naziv jedinice mere:"), ReadOnly},
                                             {u("EAN13 kod"), u("EAN13 kod:")},
                                             {u("Kataloski broj"), u("Kataloški broj:")},
                                             {u("Sifra klase"), u("Klasa:"), Edit, u("Frame61SpeedButton2")},
                                             {u("Sifra proizvodjaca"), u("Proizvodjac:"), Edit, u("Frame61SpeedButton3")},
                                             {u("Sifra uvozinka"), u("Uvoznik:"), Edit, u("Frame61SpeedButton4")},
                                             {u("Opis (sastav)"), u("Opis (sastav):"), Memo}}});
        p.append({u("9"),
                  codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                             {u("Adresa"), u("Adresa:")},
                                             {u("Mesto"), u("Mesto:")},
                                             {u("Telefoni"), u("Telefoni:")},
                                             {u("Vrsta red jed"), u("Vrsta:"), Combo, {}, false,
                                              {u("magacin gotovih proizvoda (magacin robe)"), u("magacin repro-materijala"),
                                               u("konsignacija"), u("proizvodna jedinica"), u("organizaciona jedinica"),
                                               u("maloprodaja"), u("jedinica za pruzanje usluga")}},
                                             {u("SifraVrsteMagacina"), u("Vrsta magacina:"), Edit, u("Frame71SpeedButton1")},
                                             {u("konto0"), u("Konto zaliha:"), Edit, u("Frame71SpeedButton2")},
                                             {u("Konto0ispr1"), u("Konto ispravke 1:"), Edit, u("Frame71SpeedButton3")},
                                             {u("Konto0ispr2"), u("Konto ispravke 2:"), Edit, u("Frame71SpeedButton4")},
                                             {u("Sifra_opstine"), u("Opština:"), Edit, u("Frame71SpeedButton5")}}});
        p.append({u("10"),
                  codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                             {u("Sifra jed mere"), u("Jedinica mere:"), Edit, u("Frame81SpeedButton1")},
                                             {u("Naziv jed mere"), u("Naziv jedinice mere:"), ReadOnly},
                                             {u("Kataloski broj"), u("Kataloški broj:")},
                                             {u("Sifra klase"), u("Klasa:"), Edit, u("Frame81SpeedButton2")},
                                             {u("Opis (sastav)"), u("Opis:"), Memo}}});
        // The name stands above the code rows here, unlike on pages 10 and 14.
        p.append({u("11"), QList<RowDef>{{u("Naziv"), u("Naziv:")}} + codeRows() +
                               QList<RowDef>{{u("Tekst"), u("Tekst:"), Memo}}});
        p.append({u("14"), codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                                      {u("Konto"), u("Konto:"), Edit, u("SpeedButton4")},
                                                      {u("Konto Naziv"), u("Naziv konta:"), ReadOnly},
                                                      {u("Pocetno_stanje"), u("Dokument pocetnog stanja"), Check}}});
        p.append({u("15"), codeRows() + QList<RowDef>{{u("Naziv projekta"), u("Naziv:")},
                                                      {u("Sif zapos."), u("Vrsta analitike:"), Edit, u("Frame171SpeedButton3")},
                                                      {u("Naziv analitike"), u("Naziv vrste:"), ReadOnly},
                                                      {u("Opis projekta"), u("Opis:"), Memo}}});
        p.append({u("16"), codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                                      {u("Racun1"), u("Osnovni racun:")},
                                                      {u("Racun2"), u("Poziv na broj odobrenja:")}}});
        p.append({u("17"), codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                                      {u("Srk naziv"), u("Skraceni naziv:")},
                                                      {u("Racun1"), u("Racun za uplatu doprinosa:"), Edit, {}, true},
                                                      {u("Racun2"), u("Poziv na broj odobrenja:"), Edit, {}, true}}});
        p.append({u("18"),
                  codeRows() + QList<RowDef>{{u("Ime"), u("Ime:")},
                                             {u("Prezime"), u("Prezime:")},
                                             {u("JMBG"), u("JMBG:")},
                                             {u("Broj licne karte"), u("Broj licne karte:")},
                                             {u("Kucna adresa"), u("Adresa:")},
                                             {u("Kucni telefon"), u("Telefon:")},
                                             {u("Nacin isplate"), u("Nacin isplate:"), Combo, {}, false,
                                              {u("keš na ruke"), u("preko tekuceg racuna"), u("preko žiro-racuna")}},
                                             {u("Tekuci racun"), u("Racun:")},
                                             {u("Sifra opstine"), u("Opština:"), Edit, u("Frame201buttonOpstina")},
                                             {u("Sifra banke"), u("Banka:"), Edit, u("Frame201buttonBanka")},
                                             {u("SifraStatusPIO"), u("Status PIO:"), Edit, u("Frame201buttonStatus")},
                                             {u("MestoST"), u("Mesto stanovanja:")},
                                             {u("PB"), u("Poštanski broj:")},
                                             {u("Rezident"), u("Rezident"), Check},
                                             {u("BlnMereVladeIzuzetak"), u("Izuzet od mera Vlade"), Check},
                                             {u("StrPPP_VrstaPrimaocaSifra"), u("Vrsta primaoca (PPP-PD):"), Edit,
                                              u("Frame201SpeedButton2")}}});
        // Six blocks of five rows, numbered 0 to 5. Block 2, for example, holds Konto2,
        // SifVrstaAnalitike2 with SpeedButton12, NazivVrstaAnalitike2, SifAnalitika2 with
        // SpeedButton15, and NazivAnalitika2. setRowEnabled and cashAnalyticsRows rely on this
        // numbering.
        QList<RowDef> cash;
        // Entry i of both button arrays belongs to block i. The numbers follow no formula, so
        // reordering an array would attach buttons to the wrong account.
        const char* const kindButtons[] = {"SpeedButton9", "SpeedButton11", "SpeedButton12",
                                           "SpeedButton13", "SpeedButton17", "SpeedButton19"};
        const char* const analyticButtons[] = {"SpeedButton10", "SpeedButton14", "SpeedButton15",
                                               "SpeedButton16", "SpeedButton18", "SpeedButton20"};
        for (int i = 0; i < 6; ++i) {
            cash.append({u("Konto%1").arg(i), u("Konto:"), ReadOnly});
            cash.append({u("SifVrstaAnalitike%1").arg(i), u("Vrsta analitke:"), Edit, QString::fromLatin1(kindButtons[i])});
            // The name has no caption of its own and reads as a continuation of the code row above
            // it.
            cash.append({u("NazivVrstaAnalitike%1").arg(i), QString(), ReadOnly});
            cash.append({u("SifAnalitika%1").arg(i), u("Analitika:"), Edit, QString::fromLatin1(analyticButtons[i])});
            cash.append({u("NazivAnalitika%1").arg(i), QString(), ReadOnly});
        }
        p.append({u("20"), cash});
        p.append({u("21"), QList<RowDef>{{u("Datum"), u("Datum:")},
                                         {u("Iznos"), u("Iznos:")},
                                         {u("Lice"), u("Lice:")},
                                         {u("Banka"), u("Banka:"), Edit, u("Frame281SpeedButton4")},
                                         {u("NazivBanke"), u("Naziv banke:"), ReadOnly},
                                         {u("BrojRacunaBanke"), u("Racun banke:"), ReadOnly},
                                         {u("SBC"), u("Serijski broj ceka:")},
                                         {u("BTR"), u("Broj tekuceg racuna:")},
                                         {u("BLK"), u("Broj licne karte:")},
                                         {u("MUP"), u("Izdata od:")},
                                         {u("T"), u("Telefon:")}}});
        p.append({u("22"), codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")},
                                                      {u("Konto"), u("Konto:"), Edit, u("SpeedButton22")},
                                                      {u("Naziv konto"), u("Naziv konta:"), ReadOnly},
                                                      {u("Racun1"), u("Racun1:"), Edit, u("SpeedButton8"), true},
                                                      {u("Naziv konto 1"), u("Naziv konta:"), ReadOnly, {}, true},
                                                      {u("Racun2"), u("Racun2:"), Edit, u("SpeedButton37"), true},
                                                      {u("strKonto1UR"), u("Naziv konta:"), ReadOnly, {}, true}}});
        QList<RowDef> tax = codeRows() + QList<RowDef>{{u("Naziv"), u("Naziv:")}, {u("Procenat"), u("Procenat: (%)")}};
        const char* const taxLabels[] = {"PDV u primljenim fakturama:", "PDV u datim avansima:",
                                         "PDV placen pri uvozu\ndobara:", "PDV obracunat na\nusluge inostranih lica:",
                                         "PDV u izdatim fakturama:", "PDV u primljenim avansima:",
                                         "PDV po osnovu\nsopstvene potrošnje:", "PDV po osnovu\nprodaje za gotovinu:"};
        // Entry i belongs to the field Racun(i+1). The last two numbers are not in rising order:
        // Racun7 has SpeedButton30 and Racun8 has SpeedButton29, so they cannot be computed from
        // the index.
        const int taxButtons[] = {23, 24, 25, 26, 27, 28, 30, 29};
        for (int i = 0; i < 8; ++i)
            tax.append({u("Racun%1").arg(i + 1), QString::fromUtf8(taxLabels[i]), Edit, u("SpeedButton%1").arg(taxButtons[i])});
        p.append({u("23"), tax});
        // The field called 19 in this page is a field name and has nothing to do with the page
        // numbers.
        p.append({u("M4Dodatak"), QList<RowDef>{{u("Sif zaposlenog"), u("Ime i prezime:"), Edit, u("buttonZaposleni")},
                                                {u("strZaposleni_Naziv"), QString(), ReadOnly},
                                                {u("Osn"), u("Osnovica:")},
                                                {u("curDopr"), u("Doprinosi:"), ReadOnly},
                                                {u("19"), u("Osnovica naknade:")},
                                                {u("curDoprNakn"), u("Doprinosi naknade:"), ReadOnly},
                                                {u("dblPIOKonst"), u("Dopr za PIO (%):")}}});
        return p;
    }();
    return pages;
}

// Locks or opens an editor according to its type. Line edits and memos become read-only, which
// still lets the user select and copy the text; any other widget, such as a combo box, is disabled
// instead. A null editor passes through without effect.
void setEditorReadOnly(QWidget* w, bool ro)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(ro);
        ui::setReadOnlyBackground(e, ro);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setReadOnly(ro);
    } else if (w) {
        w->setEnabled(!ro);
    }
}

} // namespace

namespace codelists {

// Shows or hides the parts of a row together. A part can be null: a check box row has no label,
// and only rows with a lookup have a button.
void UniverRow::setVisible(bool on)
{
    if (label)
        label->setVisible(on);
    if (editor)
        editor->setVisible(on);
    if (button)
        button->setVisible(on);
}

// A check box carries its caption itself and has no label, so the text goes to the box. The cast
// leaves other editors alone, and a null one too.
void UniverRow::setLabel(const QString& text)
{
    if (label)
        label->setText(text);
    if (auto* c = qobject_cast<QCheckBox*>(editor))
        c->setText(text);
}

} // namespace codelists

TUniver1F::TUniver1F(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Univer1F"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    // Created before the grid and the navigator, which are attached to it below. It has no dataset
    // until ShowPage sets one, so Dataset() can return null and its users have to test for that.
    UniverSource = new ui::DataSource(nullptr, this);
    UniverSource->setObjectName(QStringLiteral("UniverSource"));

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* search = new QHBoxLayout(Panel3);
    search->setContentsMargins(4, 4, 4, 4);
    search->addWidget(new QLabel(u("Traži:"), Panel3));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(u("Polje po kojem se pretrazuje baza podataka"));
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(u("U oznacenom polju trazi se ovde ukucani tekst"));
    search->addWidget(Edit1, 1);
    left->addWidget(Panel3);

    CheckBox1 = new QCheckBox(u("Prikaz samo analitickih konta"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The state counts even while the box is hidden, because Edit1Change passes it to
    // ComposeSearch without asking whether the box is visible.
    CheckBox1->setChecked(true);
    CheckBox1->setVisible(false);
    left->addWidget(CheckBox1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(UniverSource);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 255, 206); }"));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));
    auto* scroll = new QScrollArea(PageControl1);
    // A page can be much taller than the window, whose height is capped at the end of the
    // constructor, so the form is scrolled rather than squeezed.
    scroll->setWidgetResizable(true);
    Notebook1 = new ui::Notebook(scroll);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    scroll->setWidget(Notebook1);
    PageControl1->addTab(scroll, u("Pojedinacni prikaz"));
    left->addWidget(PageControl1, 1);

    ButtonPanel = new ui::Panel(this);
    ButtonPanel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QVBoxLayout(ButtonPanel);
    // Creates a button, stores it in the member passed by reference and adds it to the panel, so
    // the order of the calls below is the order of the buttons on the screen.
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption, const char* hint) {
        b = new ui::PushButton(u(caption), ButtonPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(u(hint));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Novi", "Upis u bazu novog zapisa");
    button(BitBtn2, "BitBtn2", "Izmeni", "Izmena trenutnog zapisa");
    button(BitBtn3, "BitBtn3", "Prihvati", "Prihvatanje promena u novom zapisu");
    button(BitBtn4, "BitBtn4", "Obriši", "Brisanje trenutnog zapisa");
    button(BitBtn5, "BitBtn5", "Odustani", "Odustajanje od promena u trenutnom zapisu");
    ui::setGivesUpEditing(BitBtn5);
    button(BitBtn8, "BitBtn8", "Prenos", "Prenos trenutnog zapisa u odgovarajuce polje");
    // MakePicker brings it back. IsPicker and DBGrid1DblClick read its visibility to tell a picker
    // from an ordinary list window.
    BitBtn8->setVisible(false);
    button(BitBtn6, "BitBtn6", "Povratak", "Izlaz iz ove forme");
    // Twice the height of an ordinary button; MakePicker cuts it to a single height to make room
    // for BitBtn8.
    BitBtn6->setMinimumHeight(2 * BitBtn1->sizeHint().height());
    DBNavigator1 = ui::DBNavigator::moves(ButtonPanel, UniverSource, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(ButtonPanel);

    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(Qt::Key_F10));
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action1);
    Action2 = new QAction(this);
    Action2->setObjectName(QStringLiteral("Action2"));
    Action2->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    Action2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action2);

    // Besides the rows this creates Button1, Button2 and the password box, so it runs before the
    // first UniverSourceStateChange at the end of the constructor.
    buildPages();

    ui::setCancelButton(this, BitBtn6);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Edit1Change(); });
    // The signal activated is sent for the user's own choice only, as is clicked on the check box
    // above. SetSearchChoices can therefore refill the list without starting a search.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TUniver1F::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TUniver1F::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TUniver1F::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TUniver1F::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TUniver1F::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TUniver1F::BitBtn6Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TUniver1F::BitBtn8Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QAbstractItemView::pressed, this, [this] { DBGrid1MouseDown(); });
    connect(Action1, &QAction::triggered, this, &TUniver1F::Action1Execute);
    connect(Action2, &QAction::triggered, this, &TUniver1F::Action2Execute);
    connect(UniverSource, &db::DataSource::stateChanged, this, [this] { UniverSourceStateChange(); });
    // Only a change of the field Tip konta matters here, and a signal without a field is passed
    // over. DBRadioGroup1Change checks the page and the editing state itself.
    connect(UniverSource, &db::DataSource::dataChanged, this, [this](db::Field* f) {
        if (f && f->fieldName().compare(QLatin1String("Tip konta"), Qt::CaseInsensitive) == 0)
            DBRadioGroup1Change();
    });

    // Placement, the grid tab, the hidden filter label emptied.
    resize(436, 562);
    // The width of 436 asked for above is below this minimum, so the window comes out 443 wide and
    // 562 high. The two limits leave the width only 9 pixels of play, up to 452; SetSizeable lifts
    // them.
    setMinimumSize(443, 380);
    setMaximumSize(452, 600);
    PageControl1->setCurrentIndex(0);
    Label1->clear();
    // No dataset is attached yet, so this first run sets the state for Inactive: search and grid
    // enabled, code parts of the active page locked.
    UniverSourceStateChange();
}

TUniver1F::~TUniver1F() = default;

// Turns the rows of pageDefs into widgets once, for all pages, and files them in m_rows under the
// page name. No dataset is involved; bindPage connects the editors later, which lets one page
// serve different datasets.
void TUniver1F::buildPages()
{
    for (const auto& [name, rows] : pageDefs()) {
        QWidget* page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(6, 6, 6, 6);
        // Taken as a reference so that the rows are appended in place; nothing else is added to
        // m_rows until the next page begins.
        QList<UniverRow>& list = m_rows[name];
        int r = 0;
        for (const RowDef& d : rows) {
            UniverRow row;
            row.field = d.field;
            row.codePart = d.kind == Code || d.kind == Suffix;
            // Object names are made of page and field with the spaces taken out: Ziro racun on
            // page 3 gives p3_Ziroracun, and its label p3_Ziroracun_L.
            const QString base = QStringLiteral("p") + name + QLatin1Char('_') + QString(d.field).remove(QLatin1Char(' '));
            if (d.kind == Check) {
                auto* c = new ui::DBCheckBox(d.label, page);
                row.editor = c;
            } else {
                row.label = new QLabel(d.label, page);
                row.label->setWordWrap(true);
                if (d.kind == Memo) {
                    auto* m = new ui::DBMemo(page);
                    m->setMaximumHeight(70);
                    row.editor = m;
                } else if (d.kind == Combo) {
                    auto* c = new ui::DBComboBox(page);
                    c->setItems(d.items);
                    row.editor = c;
                } else if (d.kind == Radio) {
                    auto* g = new ui::DBRadioGroup(d.label, page);
                    g->setObjectName(QStringLiteral("DBRadioGroup1"));
                    // The same words are passed for both lists. DBRadioGroup1Change compares the
                    // field with one of them, sinteticki, so rewording an item here affects that
                    // check.
                    g->setItems(d.items, d.items);
                    row.editor = g;
                    // The group has received the caption itself, so the label beside it is
                    // emptied. It still exists, and UniverRow::setLabel would write to it.
                    row.label->setText(QString());
                } else if (d.kind == Password) {
                    // Kept in a member as well, because usersPageState and BitBtn3Click work with
                    // it directly. Only the users page has a row of this kind, so a single pointer
                    // is enough.
                    m_password = new ui::PasswordEdit(page);
                    row.editor = m_password;
                } else {
                    auto* e = new ui::DBEdit(page);
                    if (d.kind == Suffix)
                        e->setCharCase(ui::CharCase::Upper);
                    // UniverSourceStateChange switches only rows marked codePart, and these kinds
                    // are not, so the lock set here is left in place by it.
                    if (d.kind == ReadOnly || d.kind == Composed)
                        setEditorReadOnly(e, true);
                    e->setMinimumWidth(60);
                    row.editor = e;
                }
            }
            // The radio group was named above and keeps that name; an editor without a name takes
            // the generated one.
            if (row.editor->objectName().isEmpty())
                row.editor->setObjectName(base);
            if (row.label)
                row.label->setObjectName(base + QStringLiteral("_L"));
            if (!d.button.isEmpty()) {
                row.button = new ui::SpeedButton(QStringLiteral("..."), page);
                row.button->setObjectName(d.button);
                const QString b = d.button;
                connect(row.button, &QToolButton::clicked, this, [this, b] { lookupClicked(b); });
                // The key joins page and button name the way LookupButton does. On page 2 three
                // rows share the name SpeedButton5: each sends the same name to lookupClicked, and
                // LookupButton finds the button entered last, that of Sifra_namene_ulaza.
                m_buttons.insert(name + QLatin1Char('/') + d.button, row.button);
            }
            if (row.label)
                grid->addWidget(row.label, r, 0);
            grid->addWidget(row.editor, r, 1);
            if (row.button)
                grid->addWidget(row.button, r, 2);
            // A hidden row keeps its line in the grid, and the layout gives it no height while it
            // is hidden. Shown later, it appears at its own place in the order.
            row.setVisible(!d.hidden);
            list.append(row);
            ++r;
        }
        if (name == QLatin1String("0")) {
            Button1 = new QPushButton(u("Promena šifre"), page);
            Button1->setObjectName(QStringLiteral("Button1"));
            Button2 = new QPushButton(u("Prava pristupa"), page);
            Button2->setObjectName(QStringLiteral("Button2"));
            // Stays off until FormActivate finds an administrator or the supervisor signed in.
            Button2->setEnabled(false);
            grid->addWidget(Button1, r, 0);
            grid->addWidget(Button2, r++, 1);
            auto* note = new QLabel(u("Napomena: samo korisnik koji je označen kao administrator može da menja podatke "
                                      "drugih korisnika. Ostali korisnici mogu da menjaju samo svoje podatke."),
                                    page);
            note->setWordWrap(true);
            grid->addWidget(note, r++, 0, 1, 3);
            connect(Button1, &QPushButton::clicked, this, &TUniver1F::Button1Click);
            connect(Button2, &QPushButton::clicked, this, &TUniver1F::Button2Click);
        }
        if (name == QLatin1String("5")) {
            auto* std = new QPushButton(u("Standardno radno vreme"), page);
            std->setObjectName(QStringLiteral("Frame31BitBtn3"));
            grid->addWidget(std, r++, 1);
            connect(std, &QPushButton::clicked, this, &TUniver1F::Frame31BitBtn3Click);
        }
        // By now r is one past the last used line. Giving this empty line the stretch keeps the
        // rows together at the top of the page.
        grid->setRowStretch(r, 1);
        grid->setColumnStretch(1, 1);
        Notebook1->addPage(name, page);
    }
}

// Connects the editors of one page to the current dataset, which ShowPage has to set beforehand. A
// field the dataset does not have is bound under an empty name, which also replaces a name bound
// for an earlier dataset.
void TUniver1F::bindPage(const QString& name)
{
    db::Dataset* ds = Dataset();
    for (UniverRow& row : m_rows[name]) {
        db::Field* f = ds ? ds->findField(row.field) : nullptr;
        const QString field = f ? row.field : QString();
        if (auto* e = qobject_cast<ui::DBEdit*>(row.editor))
            e->bind(UniverSource, field);
        else if (auto* m = qobject_cast<ui::DBMemo*>(row.editor))
            m->bind(UniverSource, field);
        else if (auto* c = qobject_cast<ui::DBCheckBox*>(row.editor))
            c->bind(UniverSource, field);
        else if (auto* c = qobject_cast<ui::DBComboBox*>(row.editor))
            c->bind(UniverSource, field);
        else if (auto* g = qobject_cast<ui::DBRadioGroup*>(row.editor))
            g->bind(UniverSource, field);
    }
}

// The order matters. page() must already give the new page in case setting the dataset raises a
// state change, and bindPage looks its fields up in the dataset set just before it. The last call
// brings buttons and editors in line even when no state change was raised. A null dataset is
// accepted and leaves the fields unbound.
void TUniver1F::ShowPage(const QString& page, db::Dataset* ds)
{
    Notebook1->setActivePage(page);
    UniverSource->setDataset(ds);
    bindPage(page);
    UniverSourceStateChange();
}

QString TUniver1F::page() const { return Notebook1->activePage(); }

db::Dataset* TUniver1F::Dataset() const { return UniverSource->dataset(); }

void TUniver1F::SetGridColumns(const QList<ui::GridColumn>& columns) { DBGrid1->setColumns(columns); }

void TUniver1F::SetSearchChoices(const QStringList& choices, int selected)
{
    ComboBox1->clear();
    ComboBox1->addItems(choices);
    // The index is forced into the list: with two choices, 5 becomes 1 and -3 becomes 0. An empty
    // list gets -1, no selection, because there is no valid range to clamp to.
    ComboBox1->setCurrentIndex(choices.isEmpty() ? -1 : std::clamp(selected, 0, int(choices.size()) - 1));
}

UniverRow* TUniver1F::Row(const QString& field) { return Row(page(), field); }

// Gives a pointer to this window's own row, so the caller can show, hide or relabel it directly.
// An unknown page or field gives null, which the caller has to test for.
UniverRow* TUniver1F::Row(const QString& page, const QString& field)
{
    // Uses find rather than [], so that asking for an unknown page does not add an empty one to
    // m_rows.
    auto it = m_rows.find(page);
    if (it == m_rows.end())
        return nullptr;
    for (UniverRow& r : *it)
        if (r.field.compare(field, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Looks on the active page only, so the page has to be chosen first; a name that page does not
// have gives null.
ui::SpeedButton* TUniver1F::LookupButton(const QString& name) const
{
    return m_buttons.value(Notebook1->activePage() + QLatin1Char('/') + name);
}

// Replaces the narrow limits set in the constructor. A maxHeight of zero or less means no limit on
// the height. Passing false changes nothing, so it does not bring the old limits back.
void TUniver1F::SetSizeable(bool on, int maxHeight)
{
    if (on) {
        setMinimumSize(300, 200);
        setMaximumSize(QWIDGETSIZE_MAX, maxHeight > 0 ? maxHeight : QWIDGETSIZE_MAX);
    }
}

// Turns an ordinary window into a picker. BitBtn6 is held to the height of one button by both its
// minimum and its maximum, which makes room for BitBtn8.
void TUniver1F::MakePicker()
{
    m_modal = true;
    BitBtn8->setVisible(true);
    BitBtn6->setMinimumHeight(BitBtn4->sizeHint().height());
    BitBtn6->setMaximumHeight(BitBtn4->sizeHint().height());
}

// isVisibleTo tells whether the button would show if this window were shown, so the answer is
// already right before show(); plain isVisible would be false then.
bool TUniver1F::IsPicker() const { return BitBtn8->isVisibleTo(const_cast<TUniver1F*>(this)) || m_modal; }

// Shows the window and returns only when it has been closed. The result is true only if
// BitBtn8Click produced an answer; closing in any other way leaves the false set here. The
// previous answer is dropped first, so a window used again cannot return an old one.
bool TUniver1F::ShowModal()
{
    m_ok = false;
    m_answer.reset();
    // Makes this a top-level window even when it has a parent. Changing the flags hides a widget,
    // so show() has to come afterwards.
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    ui::centreOnScreen(this);
    QEventLoop loop;
    // closeEvent ends the wait through this pointer. It is cleared after exec because the loop
    // lives on this method's stack. A close refused during editing does not quit the loop, so the
    // wait goes on.
    m_loop = &loop;
    show();
    // An activation event leads to the same method through event(). The direct call sets the
    // rights and the analytics rows without depending on that event, and running twice only sets
    // the same states again.
    FormActivate();
    loop.exec();
    m_loop = nullptr;
    return m_ok;
}

// ---------------------------------------------------------------- search

void TUniver1F::Edit1Change()
{
    // Set while this method rewrites the search text below; the textChanged sent by setText would
    // otherwise start the search again from inside itself.
    if (m_searching)
        return;
    // The caption is part of the request along with the text and the chosen column. An empty text
    // is sent as well: that is how closeEvent and ComboBox1Change have the list's own condition
    // put back.
    codelists::SearchRequest r;
    r.caption = windowTitle();
    r.choiceIndex = ComboBox1->currentIndex();
    r.choice = ComboBox1->currentText();
    r.text = Edit1->text();
    r.analyticOnly = CheckBox1->isChecked();
    r.univerFilter = codelists::UniverFilter();
    const codelists::SearchResult s = codelists::ComposeSearch(r);
    // The user is told and the dataset is not touched, so the filter from the previous search
    // stays in force.
    if (!s.message.isEmpty()) {
        ui::interaction().information(s.message);
        return;
    }
    if (!s.applies)
        return;
    // The result can name a dataset of PodaciF that is to be filtered instead of the one shown. If
    // neither way gives a dataset, the search ends without a message.
    db::Dataset* ds = s.dataset.isEmpty() ? Dataset() : (PodaciF() ? PodaciF()->DataSet(s.dataset) : nullptr);
    if (!ds)
        return;
    if (!s.rewrittenText.isEmpty() && s.rewrittenText != Edit1->text()) {
        m_searching = true;
        Edit1->setText(s.rewrittenText);
        m_searching = false;
    }
    // The condition and its values go in before filtering is switched, so the dataset is not
    // filtered by an old condition in between. An empty condition switches filtering off.
    ds->setFilter(s.filter, s.values);
    ds->setFiltered(!s.filter.isEmpty());
}

void TUniver1F::ComboBox1Change()
{
    // Clearing an empty edit sends no textChanged, so the search has to be called directly. With
    // text present, clear() sends the signal and the search runs from there, now for the new
    // column.
    if (Edit1->text().isEmpty())
        Edit1Change();
    else
        Edit1->clear();
}

// ---------------------------------------------------------------- state

void TUniver1F::UniverSourceStateChange()
{
    // Brings the window in line with the dataset. It works everything out anew from state, caption
    // and page, so it can be called at any time and more than once. Without a dataset the state
    // counts as Inactive.
    db::Dataset* ds = Dataset();
    const db::DataSetState st = ds ? ds->state() : db::DataSetState::Inactive;
    const bool editing = st == db::DataSetState::Edit || st == db::DataSetState::Insert;
    const QString title = windowTitle();
    // While a record is open, the user cannot search, move or refilter, which would lead away from
    // the row being edited.
    Panel3->setEnabled(!editing);
    DBNavigator1->setEnabled(!editing);
    DBGrid1->setEnabled(!editing);
    CheckBox1->setEnabled(!editing);
    if (editing) {
        BitBtn1->setEnabled(false);
    } else {
        // New records are barred in a locked year and in two lists recognised by their captions.
        // The other lists get the button back when editing ends.
        BitBtn1->setEnabled(!YearLocked() && title != u("Popis strucnih sprema") &&
                            title != u("Vrste promena na osnovnim sredstvima"));
        // closeEvent turns these captions red when it refuses to close; once editing is over the
        // mark is taken off.
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn5, false);
    }
    // A code can be typed for a new record only. On an existing record it stays locked, also in
    // the Edit state.
    const bool inserting = st == db::DataSetState::Insert;
    for (UniverRow& row : m_rows[page()])
        if (row.codePart)
            setEditorReadOnly(row.editor, !inserting);
    // This row belongs to page 8, whatever page is active. Like the code parts, its value can be
    // chosen on an insert only.
    if (UniverRow* kind = Row(QStringLiteral("8"), QStringLiteral("Status")))
        kind->editor->setEnabled(inserting);
    // Shipped rows of the code-list table cannot be changed, except in the
    // lists whose shipped rows are meant to be adjusted.
    if (st == db::DataSetState::Edit && ds && ds->findField(QStringLiteral("Auto")) &&
        ds->fieldByName(QStringLiteral("Auto")).asBoolean()) {
        // The edit is refused only for a db::Table on Sifrarnici whose object name is not among
        // the four lists. Any other dataset stays in edit even when Auto is set.
        auto* t = qobject_cast<db::Table*>(ds);
        static const QStringList editable = {u("Status"), u("VrsteMagacina"), u("RadMesta"), u("VrUlFakt")};
        if (t && t->tableName().compare(QLatin1String("Sifrarnici"), Qt::CaseInsensitive) == 0 &&
            !editable.contains(ds->objectName(), Qt::CaseInsensitive)) {
            // For the user, BitBtn2 on such a row only opens the form tab. The method ends here
            // because what it worked out above belongs to the state just given up.
            ds->cancel();
            return;
        }
    }
    if (page() == QLatin1String("0"))
        usersPageState();
}

bool TUniver1F::YearLocked() const
{
    // target() gives the stored function only if it was assigned as a plain function pointer of
    // this exact type. A lock installed through a lambda would therefore not be recognised, and
    // LiftYearLock would leave it in place.
    const auto* f = UniverSource->onStateChange.target<void (*)(db::DataSource&)>();
    return f && *f == &ui::yearLockStateChange;
}

void TUniver1F::LiftYearLock()
{
    if (!YearLocked())
        return;
    // Removed before UniverSourceStateChange is called, because that method asks YearLocked() when
    // it decides about BitBtn1.
    UniverSource->onStateChange = nullptr;
    // All five are switched on first; the call after the loop then switches BitBtn1 off again if
    // the state or the caption requires it.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        b->setEnabled(true);
    UniverSourceStateChange();
}

void TUniver1F::Action2Execute()
{
    // The name of a fixed asset from the inventory list.
    db::Dataset* ds = Dataset();
    if (windowTitle() != u("Popis osnovnih sredstava") || !ds || !ds->active())
        return;
    ui::BusyCursor busy;
    auto picker = codelists::NewPicker(u("Spisak inventara"));
    picker->ShowPage(QStringLiteral("2"), PodaciF()->DataSet(QStringLiteral("TOSF.Inventar")));
    if (UniverRow* r = picker->Row(QStringLiteral("Srk naziv")))
        r->setVisible(false);
    // The choices come before the text: setting Edit1 starts a search at once, and that search
    // reads the column chosen here. The text is the name of the current asset, or empty when the
    // list has no rows.
    picker->SetSearchChoices({u("Naziv"), u("Sifra")});
    picker->Edit1->setText(ds->isEmpty() ? QString() : ds->fieldByName(QStringLiteral("Naziv")).asString());
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("inv u OS"));
    if (!picked)
        return;
    // The picker window is destroyed before the asset's record is edited; picked is a separate
    // value and is still used below.
    picker.reset();
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("Naziv")).setValue(picked->code);
}

// Sets the password box for the current state. It is writable only while a user is being inserted;
// otherwise it is read-only, cannot take the focus and holds a placeholder.
void TUniver1F::usersPageState()
{
    if (!m_password)
        return;
    db::Dataset* ds = Dataset();
    const bool inserting = ds && ds->state() == db::DataSetState::Insert;
    m_password->setReadOnly(!inserting);
    m_password->setFocusPolicy(inserting ? Qt::StrongFocus : Qt::NoFocus);
    ui::setReadOnlyBackground(m_password, !inserting);
    // The ten question marks are the same for every user, whatever is stored. On an insert only
    // the placeholder is cleared; a password already typed stays, since this method can run again
    // before the record is posted.
    if (!inserting)
        m_password->setText(QStringLiteral("??????????"));
    else if (m_password->text() == QLatin1String("??????????"))
        m_password->clear();
}

void TUniver1F::FormActivate()
{
    const QString title = windowTitle();
    // UniverSourceStateChange has the same rule, but its first run in the constructor finds no
    // caption yet. A caption set after the last state change is taken into account here.
    if (title == u("Vrste promena na osnovnim sredstvima"))
        BitBtn1->setEnabled(false);
    if (page() == QLatin1String("0")) {
        // Either mark gives the right to set Administrator and to open the access rights. Both
        // controls are set anew at each activation, so a change of the signed-in user is picked
        // up.
        const bool admin = shell::CurrentUser().administrator || shell::CurrentUser().supervisor;
        if (UniverRow* r = Row(QStringLiteral("0"), QStringLiteral("Administrator")))
            r->editor->setEnabled(admin);
        Button2->setEnabled(admin);
    }
    // These rows also depend on the dataset BlagGlava, which no signal connected here reports on,
    // so they are worked out again at each activation.
    if (page() == QLatin1String("20"))
        cashAnalyticsRows();
}

bool TUniver1F::event(QEvent* e)
{
    // The base class handles the event first, and its result is returned whatever FormActivate
    // does.
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return r;
}

void TUniver1F::changeEvent(QEvent* e) { QWidget::changeEvent(e); }

// ---------------------------------------------------------------- commands

namespace {

// The control that takes the focus on "Novi" (insert) and "Izmeni".
QString focusField(const QString& caption, bool insert)
{
    // A caption in this table has the same field for insert and edit; the three lists whose answer
    // differs are handled below it. A caption found nowhere gives an empty string, and focusFor
    // then leaves the focus alone.
    static const QHash<QString, QString> fields = {
        {u("Vrste promena u glavnoj knjizi"), u("Naziv")},
        {u("Popis ostalih analitika"), u("Naziv projekta")},
        {u("Popis mesnih zajednica"), u("Naziv")},
        {u("Popis sindikata"), u("Naziv")},
        {u("Privremeno i povremeno zaposleni"), u("Ime")},
        {u("Stalno zaposleni"), u("Ime")},
        {u("Popis usluga"), u("Naziv")},
        {u("Popis materijala i proizvoda"), u("Naziv")},
        {u("Uobicajeni tekstovi"), u("Naziv")},
        {u("Popis radnih (organizacionih) jedinica"), u("Naziv")},
        {u("Administracija korisnika programa"), u("Korisnicko ime")},
        {u("Popis poreza"), u("Naziv")},
        {u("Izvori finansiranja"), u("Naziv")},
        {u("Podizvori finansiranja"), u("Naziv")},
        {u("Organizacione klasifikacije"), u("Naziv")},
        {u("Funkcionalne klasifikacije"), u("Naziv")},
        {u("Vrste analitika"), u("Naziv")},
        {u("Popis valuta"), u("Naziv")},
        {u("Vrste kurseva"), u("Naziv")},
        {u("Popis jedinica mera"), u("Naziv")},
        {u("Imenik pravnih lica"), u("Naziv")},
        {u("Popis radnih mesta"), u("Naziv")},
        {u("Popis opstina"), u("Naziv")},
        {u("Popis banaka"), u("Naziv")},
    };
    // The account code is writable on an insert only, so on an edit the focus goes to Naziv
    // instead.
    if (caption == u("Kontni plan"))
        return insert ? u("Konto") : u("Naziv");
    // An empty name stands for no field: the form tab opens, but the focus is not moved.
    if (caption == u("Popis namena ulaznih racuna"))
        return insert ? QString() : u("Konto");
    if (caption == u("Sifrarnik angazovanih lica po ugovoru"))
        return insert ? u("Ime") : QString();
    return fields.value(caption);
}

} // namespace

// Opens the form tab in every case, then focuses the field for the current caption if the active
// page has such a row.
void TUniver1F::focusFor(bool insert)
{
    PageControl1->setCurrentIndex(1);
    const QString f = focusField(windowTitle(), insert);
    if (UniverRow* r = f.isEmpty() ? nullptr : Row(f))
        r->editor->setFocus();
}

bool TUniver1F::userRowAllowed(bool inserting)
{
    // Users: an administrator or the supervisor sign-in for every row, anyone
    // else for the own row only (and no new users).
    const shell::SignedInUser& who = shell::CurrentUser();
    if (who.supervisor || who.administrator)
        return true;
    db::Dataset* ds = Dataset();
    // The own row is found by comparing names letter for letter, case included. An empty list has
    // no own row, and someone who is not signed in has none either.
    if (!inserting && ds && !ds->isEmpty() &&
        ds->fieldByName(QStringLiteral("Korisnicko ime")).asString() == who.name && who.signedIn)
        return true;
    // The refusal is reported here, so the callers only have to return on false.
    shell::ShowNumberedMessage(2008, QStringLiteral("Greska"), 1);
    return false;
}

void TUniver1F::BitBtn1Click()
{
    ui::BusyCursor busy;
    db::Dataset* ds = Dataset();
    if (!ds)
        return;
    if (page() == QLatin1String("0") && !userRowAllowed(true))
        return;
    // Clearing the text sends textChanged, and Edit1Change then replaces the search condition
    // before the new record is added. If the text was already empty, nothing is sent.
    Edit1->clear();
    focusFor(true);
    ds->append();
    // Entering the insert state reworks the controls: code editors open for typing and the grid is
    // disabled. The focus is therefore set once more on the final state.
    focusFor(true);
}

void TUniver1F::BitBtn2Click()
{
    ui::BusyCursor busy;
    db::Dataset* ds = Dataset();
    if (!ds || ds->isEmpty())
        return;
    if (page() == QLatin1String("0") && !userRowAllowed(false))
        return;
    // The tab and the focus change before the dataset enters Edit. For a shipped row
    // UniverSourceStateChange can cancel that edit again at once.
    focusFor(false);
    ds->edit();
}

void TUniver1F::BitBtn3Click()
{
    ui::BusyCursor busy;
    db::Dataset* ds = Dataset();
    if (!ds || !ds->isEditing())
        return;
    if (ds->objectName() == QLatin1String("VrPromenaBlag")) {
        // In this list a record needs 1, 3 or 5 accounts among Racun1 to Racun6. With only Racun1
        // and Racun2 filled the count is 2, so the record is not posted and the message names
        // those two; with none filled it says nijedno. A field the dataset does not have is not
        // counted.
        QStringList filled;
        for (int i = 1; i <= 6; ++i)
            if (db::Field* f = ds->findField(QStringLiteral("Racun%1").arg(i)); f && !f->asString().isEmpty())
                filled << QLatin1Char('"') + ui::fieldCaption(*f) + QLatin1Char('"');
        if (filled.size() != 1 && filled.size() != 3 && filled.size() != 5) {
            // The row stays in edit with what was typed, to be mended.
            ui::interaction().information(u("Mozete uneti samo 1 ,3 ili 5 konta") + u("\nPopunjena polja: ") +
                                          (filled.isEmpty() ? u("nijedno") : filled.join(u(", "))) + u("."));
            return;
        }
    }
    if (page() == QLatin1String("0")) {
        // The reserved name of the supervisor sign-in is no user's name.
        if (ds->fieldByName(QStringLiteral("Korisnicko ime")).asString().trimmed().compare(
                QLatin1String("supervisor"), Qt::CaseInsensitive) == 0) {
            // Spaces around the name and letter case make no difference, so " Supervisor" is
            // refused as well. The record stays open, and the user can type another name.
            ui::interaction().error(u("Korisnicko ime \"supervisor\" je rezervisano. Izaberite drugo ime."));
            return;
        }
        // The box is read only for a new user. For an existing one it holds the placeholder, and
        // the password is changed through Button1Click.
        if (ds->state() == db::DataSetState::Insert && m_password) {
            QString typed = m_password->text();
            if (!typed.isEmpty()) {
                const std::optional<QString> stored = shell::HashPassword(typed);
                // The local copy is wiped before the result is tested, so this happens on both
                // ways out. Without a hash the method returns and the record stays in insert, not
                // posted.
                shell::WipeText(typed);
                if (!stored)
                    return;
                ds->fieldByName(QStringLiteral("Sifra")).setValue(*stored);
            }
        }
    }
    // The comma puts both calls under the one if. After a successful post the typed password is
    // wiped from the box and the placeholder returns; after a failed one the box keeps its text,
    // so the user can correct the record and accept again.
    if (shell::SafePost(*ds) && m_password)
        ui::wipeLineEdit(m_password), usersPageState();
}

void TUniver1F::BitBtn4Click()
{
    ui::BusyCursor busy;
    db::Dataset* ds = Dataset();
    if (!ds)
        return;
    if (ds->isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (page() == QLatin1String("0") && !userRowAllowed(false))
        return;
    // Shipped rows cannot be deleted in any list, not even in the four lists where
    // UniverSourceStateChange lets them be edited. A dataset without the field Auto has no such
    // rows.
    if (db::Field* a = ds->findField(QStringLiteral("Auto")); a && a->asBoolean()) {
        shell::ShowNumberedMessage(1010, QStringLiteral("Upozorenje"), 1);
        return;
    }
    const QString title = windowTitle();
    // The caption alone is not enough: findField is asked first, so that fieldByName is called
    // only when the dataset has the column.
    if (title == u("Unos cekova u blagajnu") && ds->findField(QStringLiteral("Poslnanapl")) &&
        ds->fieldByName(QStringLiteral("Poslnanapl")).asString() == QLatin1String("Da")) {
        ui::interaction().information(u("Ovaj cek je vec naplacen, obrisite prvo naplacen cek"));
        return;
    }
    // The question comes after every reason to refuse, so the user does not confirm a deletion
    // that is then turned down. Any answer other than Yes leaves the record alone.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // RecBla of the row being deleted holds the Record number of the cheque in Svicekovi; clearing
    // RecBla there breaks the link. This has to happen before deleteRecord, because the number is
    // read from the row that is about to go.
    if (title == u("Naplata cekova iz blagajne")) {
        // The collected cheque becomes unpaid again.
        if (db::Dataset* all = PodaciF()->DataSet(QStringLiteral("Svicekovi")); all && all->active() &&
            all->locate(QStringLiteral("Record"), ds->fieldByName(QStringLiteral("RecBla")).value())) {
            all->edit();
            all->fieldByName(QStringLiteral("RecBla")).clear();
            all->post();
        }
    }
    ds->deleteRecord();
}

void TUniver1F::BitBtn5Click()
{
    if (db::Dataset* ds = Dataset(); ds && ds->isEditing())
        ds->cancel();
}

// close() leads to closeEvent, which refuses while a record is being edited, so this button does
// not drop unsaved changes.
void TUniver1F::BitBtn6Click() { close(); }

void TUniver1F::BitBtn8Click()
{
    ui::BusyCursor busy;
    // The mode and the current row decide the answer. Without one the picker stays open and m_ok
    // stays false; with one, m_ok is set before close(), since ShowModal returns it once
    // closeEvent has ended the loop.
    m_answer = codelists::AnswerPicker(codelists::UniverMode(), Dataset());
    if (!m_answer)
        return;
    m_ok = true;
    close();
}

// A double click picks the row in a picker and starts an edit in an ordinary window. It leads to
// the same handlers as the buttons, so their checks apply here too.
void TUniver1F::DBGrid1DblClick()
{
    db::Dataset* ds = Dataset();
    if (!ds || ds->isEmpty())
        return;
    if (BitBtn8->isVisibleTo(this))
        BitBtn8Click();
    else
        BitBtn2Click();
}

void TUniver1F::DBRadioGroup1Change()
{
    db::Dataset* ds = Dataset();
    // The signal can also come while rows are only being browsed or on another page with a field
    // of this name, and neither is a change made by the user on the account page.
    if (!ds || !ds->isEditing() || page() != QLatin1String("1"))
        return;
    if (ds->fieldByName(QStringLiteral("Tip konta")).asString() != QLatin1String("sinteticki"))
        return;
    // An account that the year's journal already posts to stays analytic.
    if (!codelists::AccountHasPostings(ds->fieldByName(QStringLiteral("Konto")).asString()))
        return;
    ui::interaction().information(
        u("Na ovaj konto je vec knjizeno. Izbrisite knjizenja pa ga onda prebacite na sinteticki"));
    // This write raises the same signal again. The second run finds analiticki in the field and
    // stops at the check for sinteticki, so the message appears once.
    ds->fieldByName(QStringLiteral("Tip konta")).setValue(QStringLiteral("analiticki"));
}

void TUniver1F::Action1Execute()
{
    if (printHandler)
        printHandler(*this);
}

void TUniver1F::Button1Click()
{
    db::Dataset* ds = Dataset();
    // A record being edited is refused because the callback below does its own edit and post,
    // which would store the other unfinished changes together with the password.
    if (!ds || ds->isEmpty() || ds->isEditing())
        return;
    const QString user = ds->fieldByName(QStringLiteral("Korisnicko ime")).asString();
    // The decision takes in both sides: who is signed in, and whether the user whose password is
    // to change is an administrator.
    if (!shell::MayChangePassword(shell::CurrentUser(), user,
                                  ds->fieldByName(QStringLiteral("Administrator")).asBoolean())) {
        shell::ShowNumberedMessage(2008, QStringLiteral("Greska"), 1);
        return;
    }
    TPromSifreF dialog(this);
    // The callback receives the new value ready for storing and writes it to the current row. The
    // dataset must therefore still stand on the user whose name and Sifra were read here.
    shell::ChangePassword(dialog, user, ds->fieldByName(QStringLiteral("Sifra")).asString(),
                          [ds](const QString& stored) {
                              ds->edit();
                              ds->fieldByName(QStringLiteral("Sifra")).setValue(stored);
                              ds->post();
                          });
}

void TUniver1F::Button2Click()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    TZabraF rights(p->Korisnici, p->KorisniciS, p->Kompon, p->KomponS, p->PPris, p->PPris1, this);
    rights.exec();
}

void TUniver1F::Frame31BitBtn3Click()
{
    db::Dataset* ds = Dataset();
    if (!ds || ds->isEmpty())
        return;
    // The hours are only filled in: 8 for each of five days and 0 for Saturday and Sunday, 40 in
    // all. The record stays in edit until the user accepts it or gives it up.
    if (!ds->isEditing())
        ds->edit();
    for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet"})
        ds->fieldByName(QString::fromLatin1(d)).setAsFloat(8);
    ds->fieldByName(QStringLiteral("Sub")).setAsFloat(0);
    ds->fieldByName(QStringLiteral("Ned")).setAsFloat(0);
}

// Opens or locks both typed fields of one account block on page 20, along with their lookup
// buttons. For row 2 these are SifVrstaAnalitike2 and SifAnalitika2; the looked-up names stay
// read-only.
void TUniver1F::setRowEnabled(int row, bool on)
{
    for (const QString& f : {QStringLiteral("SifVrstaAnalitike%1"), QStringLiteral("SifAnalitika%1")})
        if (UniverRow* r = Row(QStringLiteral("20"), f.arg(row))) {
            setEditorReadOnly(r->editor, !on);
            if (r->button)
                r->button->setEnabled(on);
        }
}

void TUniver1F::cashAnalyticsRows()
{
    db::Dataset* ds = Dataset();
    if (!ds || !ds->active())
        return;
    // The order ties the marks to the blocks of page 20: Anald1 decides block 0, Analp1 block 1,
    // Anald2 block 2, and so on to Analp3 for block 5.
    static const char* const marks[] = {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"};
    bool passed = false;
    // Any value of Raz other than Ne, an empty one included, locks all six blocks. If BlagGlava is
    // not open or has no such field, the marks alone decide.
    if (db::Dataset* gl = PodaciF()->DataSet(QStringLiteral("BlagGlava")); gl && gl->active())
        if (db::Field* raz = gl->findField(QStringLiteral("Raz")))
            passed = raz->asString() != QLatin1String("Ne");
    for (int i = 0; i < 6; ++i) {
        db::Field* m = ds->findField(QString::fromLatin1(marks[i]));
        // A block opens only when its mark exists in the dataset and is set; a field the dataset
        // lacks counts as not set.
        setRowEnabled(i, !passed && m && m->asBoolean());
    }
}

void TUniver1F::DBGrid1MouseDown()
{
    // A press in the grid of this page only locks blocks whose analytics code is empty and opens
    // none. cashAnalyticsRows can open them again at the next activation.
    if (page() != QLatin1String("20") || !Dataset())
        return;
    for (int i = 0; i < 4; ++i)
        if (db::Field* f = Dataset()->findField(QStringLiteral("SifAnalitika%1").arg(i)); f && f->asString().isEmpty())
            setRowEnabled(i, false);
}

// The lookup buttons built from pageDefs all come through here. The name tells RunLookup which one
// was pressed, and the window is passed along so that its page and dataset can be reached.
void TUniver1F::lookupClicked(const QString& button) { codelists::RunLookup(*this, button); }

void TUniver1F::closeEvent(QCloseEvent* e)
{
    // The Analitike dataset belongs to PodaciF and outlives this window, so its filter is taken
    // off here.
    if (windowTitle() == u("Kartica analitike"))
        if (db::Dataset* a = PodaciF() ? PodaciF()->DataSet(QStringLiteral("Analitike")) : nullptr) {
            a->setFilter(QString());
            a->setFiltered(false);
        }
    // An open edit blocks the close. The accept and give-up buttons turn red to show that one of
    // them has to be used first, and UniverSourceStateChange clears the colour when editing ends.
    if (db::Dataset* ds = Dataset(); ds && ds->isEditing()) {
        ui::setCaptionRed(BitBtn5, true);
        ui::setCaptionRed(BitBtn3, true);
        e->ignore();
        return;
    }
    // The list's own condition goes back on the shared dataset.
    if (Edit1->text().isEmpty())
        Edit1Change();
    else
        Edit1->clear();
    e->accept();
    // Reached only after the close has been accepted. In a picker this lets exec() in ShowModal
    // return; a window opened without ShowModal has no loop to end.
    if (m_loop)
        m_loop->quit();
}

/*
 * Holds one table that describes the program's code lists and turns a row of it into a working
 * window. An entry joins a window title with an editor page, a dataset, search choices, menu
 * items, grid columns and a layout function for what the shared page cannot express. Menu commands
 * go through OpenCatalogueList and modal choosing through NewPicker and RunPicker; the first two
 * look the entry up by title and hand it to ConfigureList. ComposeSearch selects its filter by the
 * same title, so renaming a list there and here must go together.
 */
#include <QLabel>
#include <QLineEdit>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"

namespace codelists {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Like show and width, this skips a field the window has no row for, so a misspelled field name
// changes nothing and gives no error.
void hide(TUniver1F& w, const QString& field)
{
    if (UniverRow* r = w.Row(field))
        r->setVisible(false);
}

// An empty label keeps the one the row already has, which is why some calls name just the field.
void show(TUniver1F& w, const QString& field, const QString& label = {})
{
    if (UniverRow* r = w.Row(field)) {
        r->setVisible(true);
        if (!label.isEmpty())
            r->setLabel(label);
    }
}

void width(TUniver1F& w, const QString& field, int px)
{
    if (UniverRow* r = w.Row(field))
        r->editor->setFixedWidth(px);
}

// Leaves BitBtn3 and BitBtn5 as they are; the entry "Vrste promena na osnovnim sredstvima"
// disables those as well.
void readOnlyList(TUniver1F& w)
{
    w.BitBtn1->setEnabled(false);
    w.BitBtn2->setEnabled(false);
    w.BitBtn4->setEnabled(false);
}

void budgetList(TUniver1F& w)
{
    hide(w, u("Srk naziv"));
    hide(w, u("Sifra Suf"));
}

// Gives the Sifra Gla editor 20 pixels more than it asks for: a size hint of 80 makes a minimum of
// 100. As a minimum it still lets the field grow.
void classification(TUniver1F& w)
{
    budgetList(w);
    if (UniverRow* r = w.Row(u("Sifra Gla")))
        r->editor->setMinimumWidth(r->editor->sizeHint().width() + 20);
}

void accounts(TUniver1F& w, const QList<QPair<QString, QString>>& rows)
{
    for (const auto& [field, label] : rows)
        show(w, field, label);
}

// Column sets shared by several entries: field, heading, width. They are copied into the table on
// the first call of Catalogue(), so that call must not come from the static initialisation of
// another file, when they may still be empty.
const QList<ui::GridColumn> kCode = {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Naziv"), 200}};
const QList<ui::GridColumn> kPerson = {{u("Sifra"), u("Šifra"), 55}, {u("Ime"), u("Ime"), 90}, {u("Prezime"), u("Prezime"), 120}};

} // namespace

// The table is built on the first call and never changed afterwards, so pointers into it stay
// valid while the program runs. The values of an entry are positional: "Sifrarnik angazovanih lica
// po ugovoru" starts with search choice 2, Prezime, has help context 130 and belongs to four menu
// items. An empty layout leaves the page as ShowPage made it.
const QList<CatalogueEntry>& Catalogue()
{
    static const QList<CatalogueEntry> entries = [] {
        const QStringList sn = {u("Sifra"), u("Naziv")};
        QList<CatalogueEntry> c;
        c.append({u("Administracija korisnika programa"), u("0"), u("Korisnici"), {u("Korisnicko ime")}, 0, 15,
                  {u("Administracijakorisnikaprograma1")},
                  {{u("Korisnicko ime"), u("Korisnicko ime"), 130}, {u("Ime i prezime korisnika"), u("Ime i prezime"), 180},
                   {u("Poslednji datum logovanja"), u("Poslednji put"), 90}},
                  {}});
        // These choices are labels that ComposeSearch maps to columns by position, so adding or
        // moving one here needs the same change there.
        c.append({u("Imenik pravnih lica"), u("3"), u("ImeFirme"),
                  {u("Naziv firme"), u("Šifra"), u("Žiro-racun"), u("Opština"), u("Grad"), u("Država")}, 0, 91,
                  {u("Pravnalicafirme1")},
                  {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Naziv firme"), 220}, {u("Kon Grad"), u("Grad"), 100}},
                  [](TUniver1F& w) { w.SetSizeable(true); }});
        c.append({u("Kontni plan"), u("1"), u("Konta"), {u("Konto"), u("Naziv")}, 0, 92, {u("Kontniplan1")},
                  {{u("KomNaz"), u("Konta"), 330}}, [](TUniver1F& w) {
                      // ConfigureList calls Edit1Change for this title at the very end, when the
                      // box already has its starting state.
                      w.CheckBox1->setVisible(true);
                      w.CheckBox1->setChecked(true);
                  }});
        // The choices are field names here: ComposeSearch puts the chosen text between square
        // brackets as the column, so rewording one, even to add an accent, would break the search.
        c.append({u("Popis materijala i proizvoda"), u("8"), u("MatRob"),
                  {u("Sifra"), u("Naziv"), u("EAN13 kod"), u("Kataloski broj")}, 0, 94, {u("Popisartikala2")},
                  {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Naziv"), 200}, {u("Status"), u("Vrsta"), 100}}, {}});
        c.append({u("Popis usluga"), u("10"), u("Usluge"), {u("Sifra"), u("Naziv"), u("Kataloski broj")}, 0, 95,
                  {u("Popisusluga1")}, kCode, {}});
        c.append({u("Popis radnih mesta"), u("5"), u("RadMesta"), sn, 0, 98, {u("Popisradnihmesta1")}, kCode,
                  [](TUniver1F& w) { w.SetSizeable(true, 530); }});
        c.append({u("Popis radnih (organizacionih) jedinica"), u("9"), u("RadJed"), sn, 0, 99,
                  {u("Popisradnihorganizacionihjedinica1")}, kCode, {}});
        c.append({u("Popis valuta"), u("2"), u("Valute"), sn, 0, 78, {u("Popisvaluta1")}, kCode, {}});
        c.append({u("Vrste kurseva"), u("2"), u("VrsKurs"), sn, 0, 79, {u("Vrstekuseva1")}, kCode,
                  [](TUniver1F& w) { hide(w, u("Srk naziv")); }});
        c.append({u("Popis strucnih sprema"), u("2"), u("StrucSprem"), sn, 0, 81, {u("Popisstru1")}, kCode, readOnlyList});
        c.append({u("Popis jedinica mera"), u("2"), u("JedMere"), sn, 0, 82, {u("Popisjedincamera1")}, kCode, {}});
        c.append({u("Popis poreza"), u("23"), u("Porezi"), sn, 0, 83, {u("Popisporeza1")},
                  {{u("Sifra"), u("Šifra"), 50}, {u("Naziv"), u("Naziv"), 170}, {u("Procenat"), u("%"), 40}}, {}});
        c.append({u("Popis vrsta magacina"), u("2"), u("VrsteMagacina"), sn, 0, 191, {u("Popisvrstamagacina1")}, kCode,
                  [](TUniver1F& w) {
                      // Page 2 serves many lists, so the rows that this one needs, and their
                      // wording, are set here and not in the page. Naziv_namena_ulaza gets an
                      // empty label and keeps its own.
                      accounts(w, {{u("Sifra_namene_ulaza"), u("Ulaz u magacin po nameni:")},
                                   {u("Naziv_namena_ulaza"), {}},
                                   {u("Racun1"), u("Konto pov./sma. zaliha (klasa 3):")},
                                   {u("Racun2"), u("Konto troška (klasa 4):")},
                                   {u("Racun3"), u("Konto izdatka (klasa 5):")},
                                   {u("Racun4"), u("Konto prihoda (klasa 3):")},
                                   {u("Racun5"), u("Konto primanja (klasa 8):")}});
                  }});
        c.append({u("Uobicajeni tekstovi"), u("11"), u("Tekstovi"), sn, 0, 85, {u("Uobicajenitekstovi1")}, kCode, {}});
        c.append({u("Vrste promena u glavnoj knjizi"), u("14"), u("GlKnjDok"), sn, 0, 86,
                  {u("Popisdokumenataglavneknjige1")}, kCode, {}});
        // "Naziv projekta" must stand in the choices as the field is named, because the search
        // term becomes ([Naziv projekta]=:t*).
        c.append({u("Popis ostalih analitika"), u("15"), u("Proj"), {u("Sifra"), u("Naziv projekta")}, 0, 87,
                  {u("Popisprojekata1")},
                  {{u("Sifra"), u("Šifra"), 60}, {u("Naziv projekta"), u("Naziv"), 200}, {u("Sif zapos."), u("Vrsta"), 60}},
                  {}});
        c.append({u("Vrste analitika"), u("2"), u("VrAnal"), sn, 0, 88, {u("Vrsteanalitika1")}, kCode,
                  [](TUniver1F& w) { hide(w, u("Srk naziv")); }});
        c.append({u("Popis banaka"), u("16"), u("Banke"), sn, 0, 89, {u("Popisbanaka1")}, kCode, {}});
        c.append({u("Popis opstina"), u("17"), u("Opstina"), sn, 0, 90, {u("Popisopstina1")}, kCode, {}});
        c.append({u("Popis mesnih zajednica"), u("7"), u("MesZajed"), sn, 0, 0, {u("Popismesnihzajednica1")}, kCode,
                  [](TUniver1F& w) {
                      show(w, u("Racun1"));
                      show(w, u("Racun2"));
                  }});
        // A dataset of another module is given by a qualified name, with the module before the
        // dot.
        c.append({u("Organizacione klasifikacije"), u("2"), u("TdmDorvDataModule.OrgKlas"), sn, 0, 0,
                  {u("Popisorganizacionihjedinica1")}, kCode, classification});
        c.append({u("Funkcionalne klasifikacije"), u("2"), u("TdmDorvDataModule.FunkcKlas"), sn, 0, 0, {u("Popis1")}, kCode,
                  classification});
        c.append({u("Izvori finansiranja"), u("2"), u("TdmDorvDataModule.IzvFinan"), sn, 0, 0,
                  {u("Popisizvorafinansiranja1")}, kCode, budgetList});
        c.append({u("Podizvori finansiranja"), u("2"), u("TdmDorvDataModule.PodizvFinan"), sn, 0, 0,
                  {u("Popissifarapodizvorafinansiranja1")}, kCode, budgetList});
        c.append({u("Podekonomske klasifikacije"), u("2"), u("TdmDorvDataModule.PodEkoKlas"), sn, 0, 0,
                  {u("Popispodekonomskihklasifikacija1")}, kCode, budgetList});
        c.append({u("Popis namena ulaznih racuna"), u("22"), u("TdmDorvDataModule.VrUlFakt"), sn, 0, 0, {u("Popis2")},
                  kCode, [](TUniver1F& w) {
                      show(w, u("Konto"), u("Konto avansa:"));
                      show(w, u("Racun1"), u("Konto placenih avansa:"));
                      show(w, u("Naziv konto 1"));
                      show(w, u("Racun2"), u("Konto jedinice kod ulaznih faktura:"));
                      show(w, u("strKonto1UR"));
                      // The right is read once, when the window is configured, and not at each
                      // click.
                      w.BitBtn4->setEnabled(shell::CurrentUser().supervisor);
                  }});
        c.append({u("Popis statusa zaposlenja"), u("17"), u("HR_StatusiZap"), sn, 0, 90, {u("Popisstatusazaposlenja1")},
                  kCode, {}});
        c.append({u("Popis zanimanja"), u("17"), u("HR_Zanimanja"), sn, 0, 90, {u("Popiszanimanja1")}, kCode, {}});
        c.append({u("PPP_PD Vrste primaoca"), u("2"), u("tabPPP_VrstePrimaoca"), sn, 0, 78, {u("PPPPDVrsteprimaoca1")},
                  kCode, {}});
        c.append({u("Stalno zaposleni"), u("4"), u("ZaposleniStal"), {u("Sifra"), u("Ime"), u("Prezime")}, 0, 52,
                  {u("Stalnozaposlenih1"), u("MenuItem53"), u("Stalnozaposlenih2"), u("Popiszaposlenih1")}, kPerson,
                  [](TUniver1F& w) { w.SetSizeable(true); }});
        c.append({u("Privremeno i povremeno zaposleni"), u("6"), u("ZaposleniPP"), {u("Sifra"), u("Ime"), u("Prezime")}, 0,
                  0, {u("Privremenoipovremenozaposlenih1"), u("MenuItem54")}, kPerson,
                  [](TUniver1F& w) { w.SetSizeable(true); }});
        c.append({u("Popis sindikata"), u("7"), u("Sindi"), sn, 0, 0, {u("Popissindikata1"), u("MenuItem60")}, kCode,
                  [](TUniver1F& w) {
                      show(w, u("Racun1"));
                      show(w, u("Racun2"));
                  }});
        c.append({u("Sifrarnik angazovanih lica po ugovoru"), u("18"), u("ZaposleniAutori"),
                  {u("Sifra"), u("Ime"), u("Prezime")}, 2, 130,
                  {u("Popisautora1"), u("MenuItem4"), u("MenuItem20"), u("Sifrarnici2")}, kPerson,
                  [](TUniver1F& w) { w.SetSizeable(true); }});
        c.append({u("Status osiguranika na PIO"), u("2"), u("Status"), sn, 0, 131,
                  {u("StatusosiguranikanaPIO1"), u("MenuItem7"), u("MenuItem21")}, kCode, [](TUniver1F& w) {
                      show(w, u("Srk naziv"), u("Kategorija:"));
                      width(w, u("Srk naziv"), 300);
                      show(w, u("Racun1"), u("Osnovni račun:"));
                      width(w, u("Racun1"), 200);
                      // A row need not have a button, so the pointer is tested along with the row.
                      if (UniverRow* r = w.Row(u("Racun1")); r && r->button)
                          r->button->setVisible(false);
                  }});
        c.append({u("Tipovi osnovnih sredstava"), u("2"), u("TOSF.TipOS"), sn, 0, 0, {u("MenuItem74")}, kCode,
                  [](TUniver1F& w) {
                      accounts(w, {{u("Racun1"), u("Konto osn.sred. u pripremi:")},
                                   {u("Racun2"), u("Konto osn.sred. u funkciji:")},
                                   {u("Racun3"), u("Ispravke vrednosti osn.sred.:")},
                                   {u("Racun5"), u("Konto troškova za izgradnju osn. sred.:")},
                                   {u("Racun6"), u("Konto troškova za kupovinu osn.sred.:")},
                                   {u("Racun7"), u("Konto kapitalnog održavanja:")},
                                   {u("Racun4"), u("Konto izvora sredstava:")}});
                      if (UniverRow* r = w.Row(u("Racun7")); r && r->button)
                          r->button->setVisible(false);
                  }});
        c.append({u("Izvori finansiranja osnovnih sredstava"), u("2"), u("TOSF.IzvorOS"), sn, 0, 0, {u("MenuItem76")}, kCode,
                  [](TUniver1F& w) {
                      hide(w, u("Srk naziv"));
                      show(w, u("Racun1"), u("Konto - duguje:"));
                  }});
        c.append({u("Vrste promena na osnovnim sredstvima"), u("2"), u("TOSF.VrstePrOS"), sn, 0, 0, {u("MenuItem75")}, kCode,
                  [](TUniver1F& w) {
                      hide(w, u("Srk naziv"));
                      show(w, u("Racun1"), u("Oznaka:"));
                      if (UniverRow* r = w.Row(u("Racun1")); r && r->button)
                          r->button->setVisible(false);
                      // BitBtn1 is hidden as well as disabled, while the other four stay visible
                      // but disabled. The casts give the braced list the single pointer type that
                      // the loop needs.
                      w.BitBtn1->setVisible(false);
                      w.BitBtn1->setEnabled(false);
                      for (QWidget* b : {static_cast<QWidget*>(w.BitBtn2), static_cast<QWidget*>(w.BitBtn3),
                                         static_cast<QWidget*>(w.BitBtn4), static_cast<QWidget*>(w.BitBtn5)})
                          b->setEnabled(false);
                  }});
        // The choices are labels for Naziv, Racun1 and Racun2 in that order. ComposeSearch goes by
        // position, so Podgrupa, position 2, searches Racun2.
        c.append({u("Amortizacione grupe"), u("2"), u("TOSF.AmorGrupe"), {u("Naziv"), u("Grupa"), u("Podgrupa")}, 0, 0,
                  {u("MenuItem72")},
                  {{u("Naziv"), u("Naziv"), 200}, {u("Racun1"), u("Grupa"), 60}, {u("Racun2"), u("Podgrupa"), 60},
                   {u("Procenat"), u("Stopa"), 50}},
                  [](TUniver1F& w) {
                      show(w, u("Racun1"), u("Grupa:"));
                      width(w, u("Racun1"), 100);
                      show(w, u("Racun2"), u("Podgrupa:"));
                      width(w, u("Racun2"), 100);
                      for (const char* f : {"Racun1", "Racun2"})
                          if (UniverRow* r = w.Row(QString::fromLatin1(f)); r && r->button)
                              r->button->setVisible(false);
                      show(w, u("Procenat"), u("Stopa amortizacije:"));
                  }});
        c.append({u("Popisna mesta"), u("2"), u("TOSF.PopisnaMesta"), sn, 0, 0, {u("MenuItem66")}, kCode,
                  [](TUniver1F& w) {
                      hide(w, u("Srk naziv"));
                      show(w, u("Sifra kursa"), u("Radna jedinica:"));
                      show(w, u("NazivRJ"));
                  }});
        c.append({u("Vrste promena u blagajni"), u("2"), u("VrPromenaBlag"), sn, 0, 190,
                  {u("Vrstepromenaublagajni1"), u("Vrstepromenaublagajni2")}, kCode, [](TUniver1F& w) {
                      // The first six accounts form three pairs: odd numbers get "Konto duguje"
                      // and even ones "Konto potrazuje", so Racun3 and Racun4 are the second pair.
                      // Racun7 to Racun12 share one label, and the Anald and Analp rows keep their
                      // own.
                      for (int i = 1; i <= 6; ++i)
                          show(w, u("Racun%1").arg(i), i % 2 ? u("Konto duguje") : u("Konto potrazuje"));
                      for (int i = 7; i <= 12; ++i)
                          show(w, u("Racun%1").arg(i), u("Podek.klasif"));
                      for (const char* m : {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"})
                          show(w, QString::fromLatin1(m));
                  }});
        // The two blanks after "Unos" belong to the title. The lookup compares exactly, so a
        // caller that writes one blank finds no entry.
        c.append({u("Unos  ostalih podataka za M4 obrazac"), u("M4Dodatak"), u("TdmDorvDataModule.tabM4Dod"), sn, 0, 0,
                  {u("Unospodataka3")},
                  {{u("Sif zaposlenog"), u("Šifra"), 60}, {u("strZaposleni_Naziv"), u("Ime i prezime"), 180},
                   {u("Osn"), u("Osnovica"), 90}},
                  // The other M4 data are entered after the year is closed too.
                  [](TUniver1F& w) { w.LiftYearLock(); }});
        return c;
    }();
    return entries;
}

// Compares the whole title, case and blanks included, and takes the first match. The result points
// into the static table, so the caller must not delete it; null means an unknown title.
const CatalogueEntry* FindCatalogueEntry(const QString& caption)
{
    for (const CatalogueEntry& e : Catalogue())
        if (e.caption == caption)
            return &e;
    return nullptr;
}

// The order matters: the page and its dataset come first, because the layout function adjusts rows
// by field name. The state change and the activation follow when the layout and the search choices
// are in place.
void ConfigureList(TUniver1F& w, const CatalogueEntry& e)
{
    db::Dataset* ds = PodaciF() ? PodaciF()->DataSet(e.dataset) : nullptr;
    w.ShowPage(e.page, ds);
    // A column whose field the dataset lacks is left out. Without a data module or dataset the
    // grid gets no columns at all, and ShowPage is given null.
    QList<ui::GridColumn> columns;
    for (const ui::GridColumn& c : e.columns)
        if (ds && ds->findField(c.field))
            columns.append(c);
    w.SetGridColumns(columns);
    if (e.layout)
        e.layout(w);
    w.SetSearchChoices(e.choices, e.selected);
    // A help context of 0 stands for a list without one, and the window's setting is then left
    // alone.
    if (e.help > 0)
        shell::SetHelpContext(&w, e.help);
    w.UniverSourceStateChange();
    w.FormActivate();
    if (e.caption == u("Kontni plan"))
        w.Edit1Change();
}

// Returns null for a title outside the table and when the main form gives no window, so the result
// must be tested before use. The window is configured on every call that yields one.
TUniver1F* OpenCatalogueList(TGlavnaF& main, const QString& caption)
{
    const CatalogueEntry* e = FindCatalogueEntry(caption);
    if (!e)
        return nullptr;
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TUniver1F>(caption);
    if (w)
        ConfigureList(*w, *e);
    return w;
}

void InstallCatalogueCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    for (const CatalogueEntry& e : Catalogue())
        for (const QString& item : e.menuItems) {
            // The title is copied into the command and looked up again when the command runs. The
            // command also keeps a plain pointer to the main form, which must therefore outlive
            // it. No menu item is named by two entries, so none is given a second command here.
            const QString caption = e.caption;
            main.SetCommand(item, [m, caption] { OpenCatalogueList(*m, caption); });
        }
}

// The caller owns the window, which has no parent. A title outside the table still gives a picker
// with that title, but without the page, columns and search choices of an entry.
std::unique_ptr<TUniver1F> NewPicker(const QString& caption)
{
    auto w = std::make_unique<TUniver1F>();
    w->setWindowTitle(caption);
    if (const CatalogueEntry* e = FindCatalogueEntry(caption))
        ConfigureList(*w, *e);
    w->MakePicker();
    return w;
}

std::optional<PickerAnswer> RunPicker(TUniver1F& picker, const QString& mode)
{
    // The mode is shared state of the current program and must be set before the window opens,
    // because "Prenos" answers by it. It is not put back afterwards, so each run has to name its
    // own.
    UniverMode() = mode;
    // NewPicker has done this already; repeating it lets a window made in another way be run here
    // too.
    picker.MakePicker();
    // The caller may still show a busy cursor, which should not stay over a window that waits for
    // input.
    ui::resetCursor();
    // When the picker is closed without OK the result is empty and Answer() is not asked.
    if (!picker.ShowModal())
        return std::nullopt;
    return picker.Answer();
}

} // namespace codelists

/*
 * Serves the lookup buttons of the code-list window: a press opens another list as a modal picker,
 * and the chosen code goes into a field of the current row. RunLookup sends the analytics buttons
 * to PickAnalytic, where the kind entered in the same row selects the list, and finds other
 * buttons in a fixed table. Either way the answer is written only after the picker has closed, and
 * a picker closed without an answer leaves the field as it was. The picker mode is state shared
 * with the opening window, so some lookups must put it back afterwards. AccountHasPostings stands
 * apart and only queries the year's file.
 */
#include "codelists/windows/UniverLookups.h"

#include <QCheckBox>
#include <QLineEdit>
#include "codelists/windows/KlaseF.h"
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace codelists {

namespace {

// Literals such as "Šifra" and "Država" hold UTF-8 bytes, so they are decoded as UTF-8; read as
// Latin-1 they would not match captions and search choices.
QString u(const char* t) { return QString::fromUtf8(t); }

// One lookup button: which list it picks from and where the code goes.
struct Lookup {
    QStringList buttons;   // component names, one per field of `fields`
    QString ownerCaption;  // only in the window of this caption (empty: any)
    QString caption;       // the picker's caption ("" with K: the class window's)
    // Handed to RunPicker; it decides what "Prenos" answers, so two buttons that open the same
    // list can still need different modes.
    QString mode;
    QStringList fields;    // field written, one per button
    QString page;          // for lists that the catalogue does not configure
    QString dataset;
    QStringList choices;   // empty: the catalogue's
    // Index into `choices`; RunLookup ignores it when `choices` is empty.
    int selected = 0;
    QString namedDataset;  // D and I: the data-module dataset written
    QString restoreMode;   // M
    bool viaEdit = false;  // I
    bool readOnly = false; // R
    bool sizeable = false; // S
    bool classWindow = false;  // K
    // Calls the picker's Edit1Change once before it is shown.
    bool searchOnce = false;
    // After the kind is written, SifAnalitika of the same row number is emptied.
    bool clearsAnalytic = false;   // the kind buttons of page "20"
};

const QString kAccounts = QStringLiteral("Kontni plan");

// Built on the first call and kept for the life of the program, so RunLookup may hold a pointer to
// an entry. The search takes the first entry that fits, so order matters wherever a button name
// occurs more than once.
const QList<Lookup>& lookups()
{
    static const QList<Lookup> l = [] {
        QList<Lookup> t;
        // Adds one chart-of-accounts entry. Buttons and fields pair up by position, so both lists
        // must keep the same length and order: in the entry with SpeedButton22, SpeedButton8 and
        // SpeedButton37, the button SpeedButton8 is at index 1 and writes Racun1.
        const auto acc = [&](QStringList buttons, QStringList fields, QString restore = {}) {
            Lookup x;
            x.buttons = buttons;
            x.caption = kAccounts;
            x.mode = u("kon u gk");
            x.fields = fields;
            x.restoreMode = restore;
            t.append(x);
        };
        acc({u("SpeedButtonk1"), u("SpeedButtonk2"), u("SpeedButtonk3"), u("SpeedButtonk4"), u("SpeedButtonk5"),
             u("SpeedButtok6")},
            {u("Racun1"), u("Racun2"), u("Racun3"), u("Racun4"), u("Racun5"), u("Racun6")});
        acc({u("SpeedButton4")}, {u("Konto")}, u("dok u gk"));
        acc({u("SpeedButton22"), u("SpeedButton8"), u("SpeedButton37")}, {u("Konto"), u("Racun1"), u("Racun2")});
        acc({u("SpeedButton23"), u("SpeedButton24"), u("SpeedButton25"), u("SpeedButton26"), u("SpeedButton27"),
             u("SpeedButton28"), u("SpeedButton30"), u("SpeedButton29")},
            {u("Racun1"), u("Racun2"), u("Racun3"), u("Racun4"), u("Racun5"), u("Racun6"), u("Racun7"), u("Racun8")});
        acc({u("Frame71SpeedButton2"), u("Frame71SpeedButton3"), u("Frame71SpeedButton4")},
            {u("konto0"), u("Konto0ispr1"), u("Konto0ispr2")});
        const auto add = [&](Lookup x) { t.append(x); };
        Lookup x;
        // `x` is reused for entry after entry, and this reset comes before each one. Without it a
        // flag or restoreMode of the previous entry would carry over, for example "OS u unosOS"
        // into a list that has no mode to restore.
        x = {};
        x.buttons = {u("SpeedButton31"), u("SpeedButton32"), u("SpeedButton33"), u("SpeedButton34"), u("SpeedButton35"),
                     u("SpeedButton36")};
        x.caption = u("Podekonomske klasifikacije");
        x.mode = u("sifra");
        x.fields = {u("Racun7"), u("Racun8"), u("Racun9"), u("Racun10"), u("Racun11"), u("Racun12")};
        add(x);
        x = {};
        // SpeedButton5 occurs in three entries with different lists and target fields; only
        // ownerCaption, compared with the window's title, tells them apart. Changing one of those
        // window captions means changing it here too.
        x.buttons = {u("SpeedButton5")};
        x.ownerCaption = u("Popis osnovnih sredstava");
        x.caption = u("Tipovi osnovnih sredstava");
        x.mode = u("tip u OS");
        x.fields = {u("SifraTipa")};
        x.restoreMode = u("OS u unosOS");
        add(x);
        x = {};
        x.buttons = {u("SpeedButton5")};
        x.ownerCaption = u("Popisna mesta");
        x.caption = u("Popis radnih (organizacionih) jedinica");
        x.mode = u("radjed u OS");
        x.fields = {u("Sifra kursa")};
        x.restoreMode = u("PopMesta u unosOS");
        add(x);
        x = {};
        x.buttons = {u("SpeedButton5")};
        x.ownerCaption = u("Popis vrsta magacina");
        x.caption = u("Popis namena ulaznih racuna");
        x.mode = u("sifra");
        x.fields = {u("Sifra_namene_ulaza")};
        add(x);
        x = {};
        x.buttons = {u("SpeedButton6")};
        x.caption = u("Amortizacione grupe");
        x.mode = u("amorGrupa u OS");
        x.fields = {u("SifraAmGrupe")};
        x.restoreMode = u("OS u unosOS");
        add(x);
        x = {};
        x.buttons = {u("SpeedButton7")};
        x.caption = u("Popis jedinica mera");
        x.mode = u("jedm u OS");
        x.fields = {u("SifraJM")};
        x.restoreMode = u("OS u unosOS");
        add(x);
        x = {};
        x.buttons = {u("SpeedButton9"), u("SpeedButton11"), u("SpeedButton12"), u("SpeedButton13"), u("SpeedButton17"),
                     u("SpeedButton19")};
        x.caption = u("Vrste analitika");
        x.mode = u("vrAnal u finan");
        // Gives SifVrstaAnalitike0 to SifVrstaAnalitike5, in button order. The index doubles as
        // the row number when the analytic is cleared: SpeedButton13 is at index 3, so it writes
        // SifVrstaAnalitike3 and empties SifAnalitika3.
        for (int i = 0; i < 6; ++i)
            x.fields.append(u("SifVrstaAnalitike%1").arg(i));
        x.clearsAnalytic = true;
        add(x);
        x = {};
        x.buttons = {u("Frame171SpeedButton3")};
        x.caption = u("Vrste analitika");
        x.mode = u("anal u anal");
        x.fields = {u("Sif zapos.")};
        x.searchOnce = true;
        add(x);
        // Adds a single-button entry. `named` counts only together with viaEdit: then the code
        // goes to that data-module dataset, ZaposleniStal unless another is given, as RadMesta is
        // for Frame31SpeedButton2. Without viaEdit the code goes to the dataset the window is
        // bound to.
        const auto person = [&](const char* button, const char* caption, const char* mode, const char* field,
                                bool viaEdit, bool readOnly, bool sizeable, const char* named = "ZaposleniStal") {
            Lookup p;
            p.buttons = {u(button)};
            p.caption = u(caption);
            p.mode = u(mode);
            p.fields = {u(field)};
            p.viaEdit = viaEdit;
            p.readOnly = readOnly;
            p.sizeable = sizeable;
            if (viaEdit)
                p.namedDataset = u(named);
            t.append(p);
        };
        person("Frame21SpeedButton1", "Popis radnih mesta", "rm u szap", "Sifra radno mesto", true, false, true);
        person("Frame21SpeedButton2", "Popis strucnih sprema", "str sprem u szap", "Sifra struc spreme", true, true, false);
        person("Frame21SpeedButton3", "Popis radnih (organizacionih) jedinica", "radjed u robmat", "Sifra radne jedinice",
               false, false, false);
        person("Frame21SpeedButton4", "Popis opstina", "op u zap", "Sifra opstine", false, false, false);
        person("Frame21SpeedButton5", "Popis banaka", "banka u zap", "Sifra banke", false, false, false);
        person("Frame21SpeedButton6", "Popis mesnih zajednica", "meszajed", "Sifra mesne zajednice", false, false, false);
        person("Frame21SpeedButton7", "Popis statusa zaposlenja", "status u szap", "SifraStatus_str", true, false, false);
        person("Frame21SpeedButton8", "Popis zanimanja", "zanimanja u szap", "SifraZanimanja_str", true, false, false);
        person("Frame31SpeedButton2", "Popis strucnih sprema", "str sprem u rm", "Sifra struc spreme", true, true, false,
               "RadMesta");
        person("Frame71SpeedButton5", "Popis opstina", "op u zap", "Sifra_opstine", false, false, false);
        person("Frame201buttonOpstina", "Popis opstina", "op u zap", "Sifra opstine", false, false, false);
        person("Frame201buttonBanka", "Popis banaka", "banka u zap", "Sifra banke", false, false, false);
        person("Frame201buttonStatus", "Status osiguranika na PIO", "status u aut", "SifraStatusPIO", false, false, false);
        // Adds a single-button entry that always writes to a named dataset. viaEdit stays false,
        // so writeField itself puts that dataset into edit. With classWindow the choice comes from
        // PickClass, and the sizeable flag has no effect.
        const auto goods = [&](const char* button, const char* caption, const char* mode, const char* field,
                               const char* named, bool sizeable, bool classWindow) {
            Lookup g;
            g.buttons = {u(button)};
            g.caption = u(caption);
            g.mode = u(mode);
            g.fields = {u(field)};
            g.namedDataset = u(named);
            g.sizeable = sizeable;
            g.classWindow = classWindow;
            t.append(g);
        };
        goods("Frame61SpeedButton1", "Popis jedinica mera", "jedm u aktikle", "Sifra jed mere", "MatRob", false, false);
        goods("Frame61SpeedButton2", "Klasifikacija materijala i proizvoda", "klase u artikle", "Sifra klase", "MatRob",
              false, true);
        goods("Frame61SpeedButton3", "Imenik pravnih lica", "firma u ufk", "Sifra proizvodjaca", "MatRob", true, false);
        goods("Frame61SpeedButton4", "Imenik pravnih lica", "firma u ufk", "Sifra uvozinka", "MatRob", true, false);
        goods("Frame81SpeedButton1", "Popis jedinica mera", "jedm u aktikle", "Sifra jed mere", "Usluge", false, false);
        goods("Frame81SpeedButton2", "Klasifikacija usluga", "klase u artikle", "Sifra klase", "Usluge", false, true);
        x = {};
        x.buttons = {u("Frame71SpeedButton1")};
        x.caption = u("Popis vrsta magacina");
        x.mode = u("vrstaMag u radJed");
        x.fields = {u("SifraVrsteMagacina")};
        x.searchOnce = true;
        add(x);
        x = {};
        x.buttons = {u("Frame201SpeedButton2")};
        x.caption = u("PPP_PD Vrste primaoca");
        x.page = u("2");
        x.dataset = u("tabPPP_VrstePrimaoca");
        x.choices = {u("Sifra"), u("Naziv")};
        x.mode = u("ppp_pd_pp u zap");
        x.fields = {u("StrPPP_VrstaPrimaocaSifra")};
        add(x);
        x = {};
        x.buttons = {u("Frame281SpeedButton4")};
        x.caption = u("Popis banaka");
        x.mode = u("banka u zap");
        x.fields = {u("Banka")};
        x.restoreMode = u("cek upl");
        add(x);
        x = {};
        x.buttons = {u("buttonZaposleni")};
        x.caption = u("Stalno zaposleni");
        x.choices = {u("Sifra"), u("Ime"), u("Prezime")};
        x.selected = 2;
        x.mode = u("stza");
        x.fields = {u("Sif zaposlenog")};
        add(x);
        return t;
    }();
    return l;
}

// The list of the analytics picker chosen by a kind of analytics.
struct AnalyticList {
    QString caption, page, dataset, mode;
    QStringList choices;
    int selected = 0;
};

// Maps a kind code to its list. Kinds without a case of their own, an empty one included, fall
// through to the Proj list, which PickAnalytic then narrows to that kind. So "002X3" opens Opstina
// on page 17, while "007X3" opens Proj filtered by "007X3".
AnalyticList analyticListFor(const QString& kind)
{
    if (kind == u("001X3") || kind == u("010X3") || kind == u("011X3"))
        return {u("Sifrarnik angazovanih lica po ugovoru"), u("18"), u("ZaposleniAutori"), u("autori u finan"),
                {u("Sifra"), u("Ime"), u("Prezime")}, 2};
    if (kind == u("002X3") || kind == u("004X3"))
        return {u("Popis opstina"), u("17"), u("Opstina"), u("opstine u finan"), {u("Sifra"), u("Naziv")}, 0};
    if (kind == u("003X3"))
        return {u("Stalno zaposleni"), u("4"), u("ZaposleniStal"), u("stalZap u finan"),
                {u("Sifra"), u("Ime"), u("Prezime")}, 0};
    if (kind == u("005X3"))
        return {u("Popis radnih (organizacionih) jedinica"), u("9"), u("RadJed"), u("radjed u fin"),
                {u("Sifra"), u("Naziv")}, 0};
    if (kind == u("006X3"))
        return {u("Imenik pravnih lica"), u("3"), u("ImeFirme"), u("firma u fin"),
                {u("Naziv firme"), u("Šifra"), u("Žiro-racun"), u("Opština"), u("Grad"), u("Država")}, 0};
    return {u("Popis ostalih analitika"), u("15"), u("Proj"), u("proj u finan"), {u("Sifra"), u("Naziv projekta")}, 0};
}

// Does nothing when there is no dataset or it is closed. edit() is called only when the row is not
// being edited yet, so changes already pending in it stay. The row is left unposted for the user
// to accept or cancel.
void writeField(db::Dataset* ds, const QString& field, const QString& value)
{
    if (!ds || !ds->active())
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(field).setValue(value);
}

void runAnalyticPicker(TUniver1F& w, int row)
{
    // The row's own kind, from the kind edit of that row.
    UniverRow* kindRow = w.Row(QStringLiteral("20"), QStringLiteral("SifVrstaAnalitike%1").arg(row));
    auto* kindEdit = kindRow ? qobject_cast<QLineEdit*>(kindRow->editor) : nullptr;
    // Without a kind there is no list to choose, so the user gets the message and no picker opens.
    // A page without such a row, or with another type of control in it, ends the same way.
    if (!kindEdit || kindEdit->text().isEmpty()) {
        shell::ShowNumberedMessage(2065, QStringLiteral("greska"), 1);
        return;
    }
    db::Dataset* lines = PodaciF()->DataSet(QStringLiteral("BlagStavke"));
    db::Dataset* bound = w.Dataset();
    db::Dataset* kindSource = lines && lines->active() ? lines : bound;
    const QString kindField = QStringLiteral("SifVrstaAnalitike%1").arg(row);
    // The kind is read from BlagStavke while that dataset is open, otherwise from the window's own
    // dataset; the edit's text serves only when the source lacks the field. The chosen code is
    // written to the window's dataset in either case.
    const QString kind = kindSource && kindSource->findField(kindField) ? kindSource->fieldByName(kindField).asString()
                                                                        : kindEdit->text();
    if (const auto picked = PickAnalytic(kind))
        writeField(bound, QStringLiteral("SifAnalitika%1").arg(row), picked->code);
}

} // namespace

std::optional<PickerAnswer> PickAnalytic(const QString& kind, AnalyticModes modes)
{
    AnalyticList list = analyticListFor(kind);
    if (modes != AnalyticModes::Ledger) {
        const QString to = modes == AnalyticModes::OpenItems ? QStringLiteral(" u stavke") : QStringLiteral(" u unosAutori");
        // The longer ending must be replaced first, because " u fin" is also the start of " u
        // finan". In OpenItems mode "autori u finan" becomes "autori u stavke"; the other order
        // would give "autori u stavkean". The second call then catches the short form, as in
        // "radjed u fin".
        list.mode.replace(QStringLiteral(" u finan"), to);
        list.mode.replace(QStringLiteral(" u fin"), to);
    }
    ui::BusyCursor busy;
    auto picker = NewPicker(list.caption);
    db::Dataset* ds = PodaciF()->DataSet(list.dataset);
    // NewPicker has already set the page for a caption in the catalogue, so page and dataset from
    // the kind table are used only for captions the catalogue does not know. The search choices
    // below are set in both cases.
    if (!FindCatalogueEntry(list.caption))
        picker->ShowPage(list.page, ds);
    picker->SetSearchChoices(list.choices, list.selected);
    if (list.caption == u("Imenik pravnih lica"))
        picker->SetSizeable(true);
    // Set only for the Proj list. That dataset belongs to the data module and outlives the picker,
    // so a filter left on it would also hide rows from its other users.
    db::Dataset* proj = list.dataset == QLatin1String("Proj") ? ds : nullptr;
    if (proj) {
        // The entries of this kind.
        proj->setFilter(QStringLiteral("[Sif zapos.]=:k"), {{QStringLiteral("k"), kind}});
        proj->setFiltered(true);
    }
    const auto picked = RunPicker(*picker, list.mode);
    // The picker is destroyed before the filter is lifted, so the window is gone by the time the
    // full list comes back.
    picker.reset();
    if (proj) {
        proj->setFilter(QString());
        proj->setFiltered(false);
    }
    return picked;
}

// False also means that the question could not be asked: no data module, no connected year file,
// or no finstavke table in it.
bool AccountHasPostings(const QString& account)
{
    TPodaciF* p = PodaciF();
    if (!p || !p->Godina->isConnected() || !p->Godina->tableExists(QStringLiteral("finstavke")))
        return false;
    // One matching line is enough, hence the limit; an invalid result means that no row was found.
    return p->Godina
        ->scalar(QStringLiteral("select 1 from finstavke where \"Sifra konta\" = :k limit 1"),
                 {{QStringLiteral("k"), account}})
        .isValid();
}

void RunLookup(TUniver1F& w, const QString& button)
{
    static const QStringList analyticButtons = {u("SpeedButton10"), u("SpeedButton14"), u("SpeedButton15"),
                                                u("SpeedButton16"), u("SpeedButton18"), u("SpeedButton20")};
    // The position in the list is the row number on page "20": SpeedButton15 is at index 2, so it
    // reads SifVrstaAnalitike2 and writes SifAnalitika2. Reordering the names would move codes
    // into the wrong row.
    if (const int row = int(analyticButtons.indexOf(button)); row >= 0) {
        runAnalyticPicker(w, row);
        return;
    }
    const Lookup* found = nullptr;
    int index = -1;
    for (const Lookup& l : lookups()) {
        const int i = int(l.buttons.indexOf(button));
        if (i < 0 || (!l.ownerCaption.isEmpty() && l.ownerCaption != w.windowTitle()))
            continue;
        found = &l;
        index = i;
        break;
    }
    // A button with no entry, or one whose entries all belong to windows with other captions, does
    // nothing.
    if (!found)
        return;
    const Lookup& l = *found;
    const QString field = l.fields.value(index);
    db::Dataset* target = l.namedDataset.isEmpty() ? w.Dataset() : PodaciF()->DataSet(l.namedDataset);
    std::optional<PickerAnswer> picked;
    {
        ui::BusyCursor busy;
        if (l.classWindow) {
            picked = PickClass(l.caption);
        } else {
            auto picker = NewPicker(l.caption);
            if (!l.page.isEmpty())
                picker->ShowPage(l.page, PodaciF()->DataSet(l.dataset));
            if (!l.choices.isEmpty())
                picker->SetSearchChoices(l.choices, l.selected);
            // The picker then only offers rows to choose: new, change and delete are switched off.
            if (l.readOnly) {
                picker->BitBtn1->setEnabled(false);
                picker->BitBtn2->setEnabled(false);
                picker->BitBtn4->setEnabled(false);
            }
            // For this list only adding and deleting are switched off; changing a row stays
            // possible.
            if (l.caption == u("Popis namena ulaznih racuna") && l.fields.value(0) == u("Sifra_namene_ulaza")) {
                picker->BitBtn1->setEnabled(false);
                picker->BitBtn4->setEnabled(false);
            }
            if (l.sizeable)
                picker->SetSizeable(true, l.caption == u("Popis radnih mesta") ? 530 : 0);
            if (l.searchOnce)
                picker->Edit1Change();
            picked = RunPicker(*picker, l.mode);
        }
    }
    // RunPicker has overwritten the shared mode. It is put back before the early return below, so
    // the opening window gets its mode again even when nothing was picked.
    if (!l.restoreMode.isEmpty())
        UniverMode() = l.restoreMode;
    if (!picked || !target)
        return;
    // The change is started through the window's own "Izmeni" handler instead of a bare edit() in
    // writeField, and the focus then goes to the field about to be filled. When the dataset is
    // already being edited, both steps are skipped.
    if (l.viaEdit && !target->isEditing()) {
        w.BitBtn2Click();
        if (UniverRow* r = w.Row(field))
            r->editor->setFocus();
    }
    writeField(target, field, picked->code);
    // The old analytic belonged to the previous kind and may not exist in the new kind's list.
    // This comes after writeField, which has put the row into edit.
    if (l.clearsAnalytic)
        target->fieldByName(QStringLiteral("SifAnalitika%1").arg(index)).clear();
}

} // namespace codelists

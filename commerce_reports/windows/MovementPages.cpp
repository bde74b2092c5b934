// The sold, purchased and requisitioned goods pages (MovementPages.h).
#include "commerce_reports/windows/MovementPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "commerce/GoodsData.h"
#include "commerce/WorkOrders.h"
#include "commerce_reports/GoodsMovementReports.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// These texts serve as window captions. For the sold, purchased and requisitioned pages they are
// also written into the title edit at each opening, replacing what was typed there before.
const char* const kSold = "Pregled prodate robe";
const char* const kPurchased = "Pregled nabavljene robe";
const char* const kRequisitioned = "Pregled trebovane robe";
const char* const kUsedMaterials = "Pregled utrosenog repro-materijala";
const char* const kWarehousePurchases = "Pregled nabavljene robe po magacinu";

// The partner search: the field chosen and the typed prefix, bound.
const char* const kSearchFields[][2] = {{"Šifra", "Sifra"},       {"Naziv firme", "Naziv"}, {"Žiro-racun", "Ziro racun"},
                                        {"Opština", "Kon Opsina"}, {"Grad", "Kon Grad"},   {"Država", "Kon Drzava"}};

// One partner dataset stands behind both the page's grid and the search, so a filter set here
// narrows the rows of that dataset itself. Null when PodaciF() gives nothing.
db::Dataset* partners()
{
    TPodaciF* p = PodaciF();
    return p ? p->ImeFirme : nullptr;
}

// findChild searches the whole window, not one page, and gives null when nothing matches both name
// and type. Object names must therefore differ between pages.
template <class W>
W* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<W*>(QString::fromLatin1(name));
}

// The lists of classes and warehouses with their codes beside their names.
void fillLists(QComboBox* classes, QComboBox* warehouses)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // Cleared first because the lists are filled again at each opening; otherwise the entries
    // would double. Refilling also picks up classes and warehouses added since.
    classes->clear();
    // Entry 0 carries no code and means no restriction. choice() relies on this position, not on
    // the text.
    classes->addItem(u("sve klase"));
    // The name comes first and becomes the visible text; the code comes second and is stored as
    // the item's data, where choice() reads it for the print.
    p->Firma->forEachRow(u("SELECT \"Naziv\", \"Sifra\" FROM KlasGlava WHERE \"Vrsta\" = 'Artikli' ORDER BY \"Record\""), {},
                         [&](const db::Row& r) { classes->addItem(r.at(0).toString(), r.at(1)); });
    warehouses->clear();
    warehouses->addItem(u("cela firma"));
    if (commerce::TGoodsDM* g = commerce::TGoodsDM::Of(*p)) {
        // The rows of the warehouse table, read in its order.
        db::Dataset* dm = g->DM;
        // The table may not have been opened yet at this point, and its rows are needed below.
        if (!dm->active())
            dm->open();
        // rowValue takes a field's position, so both positions are looked up once, ahead of the
        // loop.
        const int name = dm->fieldByName(u("Naziv")).index(), code = dm->fieldByName(u("Sifra")).index();
        for (int i = 0; i < dm->recordCount(); ++i)
            warehouses->addItem(dm->rowValue(i, name).toString(), dm->rowValue(i, code));
    }
    // Each opening starts unrestricted, whatever was chosen last time.
    classes->setCurrentIndex(0);
    warehouses->setCurrentIndex(0);
}

// The object names of the controls shared by pages "22" and "48". addCommon creates the controls
// under these names and choice() finds them again, so one table per page keeps the two in
// agreement.
struct Controls {
    const char* title;
    const char* from;
    const char* to;
    const char* classes;
    const char* warehouses;
    const char* summed;
};
const Controls k22 = {"Edit57", "DateTimePicker57", "DateTimePicker58", "ComboBox22", "ComboBox23", "CheckBox22"};
const Controls k48 = {"Edit70", "DateTimePicker70", "DateTimePicker71", "ComboBox70", "ComboBox71", "CheckBox70"};

// Title, period, class, warehouse and "Zbirno" from row 2 of the page's grid; the next free row.
int addCommon(QWidget* p, QGridLayout* grid, const Controls& k)
{
    auto* from = new ui::DatePicker(p);
    from->setObjectName(u(k.from));
    auto* to = new ui::DatePicker(p);
    to->setObjectName(u(k.to));
    ui::linkDateRange(from, to);
    auto* classes = new QComboBox(p);
    classes->setObjectName(u(k.classes));
    auto* warehouses = new QComboBox(p);
    warehouses->setObjectName(u(k.warehouses));
    auto* summed = new QCheckBox(u("Zbirno"), p);
    summed->setObjectName(u(k.summed));
    // A print is summed unless the user unticks this. It is set when the page is built, so a later
    // opening keeps the user's setting.
    summed->setChecked(true);
    grid->addWidget(new QLabel(u("Period od:"), p), 2, 0);
    grid->addWidget(from, 2, 1);
    grid->addWidget(new QLabel(u("do (ne uključujući i ovaj dan):"), p), 3, 0);
    grid->addWidget(to, 3, 1);
    grid->addWidget(new QLabel(u("Klasa:"), p), 4, 0);
    grid->addWidget(classes, 4, 1, 1, 3);
    grid->addWidget(new QLabel(u("Magacin:"), p), 5, 0);
    grid->addWidget(warehouses, 5, 1, 1, 3);
    grid->addWidget(summed, 6, 1);
    // The controls above take rows 2 to 6, so 7 is the first free one. This number has to grow if
    // a row is added.
    return 7;
}

// One page serves both sold and purchased goods. It is built with two print buttons and neutral
// contents, and open22 then adapts the texts and shows the button that fits.
void build22(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("22"), u("Izveštaj: Pregled prodate robe"), u(k22.title), u("BitBtn60"),
                                PrintSoldGoodsPage);
    // DBGrid22 is there once the page has been built, and later openings stop here.
    if (!parts.page || child<QWidget>(w, "DBGrid22"))
        return;
    QWidget* p = parts.page;
    parts.print->setText(u("Ispis"));
    // row starts at 7: the partner check box takes 7, the search line takes 8, and the partner
    // grid ends up in row 9, which stretches.
    int row = addCommon(p, parts.grid, k22);
    auto* all = new QCheckBox(u("Za sve kupce"), p);
    all->setObjectName(u("CheckBox23"));
    all->setChecked(true);
    parts.grid->addWidget(all, row++, 1);
    auto* field = new QComboBox(p);
    field->setObjectName(u("ComboBox24"));
    for (const auto& f : kSearchFields)
        field->addItem(u(f[0]), u(f[1]));
    auto* edit = new QLineEdit(p);
    edit->setObjectName(u("Edit58"));
    auto* kept = new QLabel(p);
    kept->setObjectName(u("Label194"));
    kept->hide();
    parts.grid->addWidget(new QLabel(u("Traži:"), p), row, 0);
    parts.grid->addWidget(field, row, 1);
    parts.grid->addWidget(edit, row++, 2, 1, 2);
    parts.grid->addWidget(kept, row, 3);
    parts.grid->addWidget(DatasetGrid(p, u("DBGrid22"), partners(),
                                      {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Naziv firme"), 240},
                                       {u("Kon Grad"), u("Grad"), 120}}),
                          row, 0, 1, 4);
    parts.grid->setRowStretch(row, 1);
    auto* purchased = new QPushButton(u("Ispis"), p);
    purchased->setObjectName(u("BitBtn61"));
    // Placed in row 20, well below the grid in row 9.
    parts.grid->addWidget(purchased, 20, 3);
    TIzvestaji1F* win = &w;
    QObject::connect(purchased, &QPushButton::clicked, &w,
                     [win] { ui::guarded([win] { PrintPurchasedGoodsPage(*win); }); });
    // A non-empty text filters the partners by the prefix of the chosen column; changing the column clears it.
    auto apply = [field, edit] {
        db::Dataset* ds = partners();
        if (!ds)
            return;
        // An empty text drops the condition, which brings all partners back.
        if (edit->text().isEmpty()) {
            ds->setFilter(QString());
            return;
        }
        // With "Grad" chosen and "Nov" typed, the filter is [Kon Grad] = :t* with t bound to
        // "Nov". The brackets are needed for column names with spaces, and binding keeps quotes or
        // other signs in the typed text out of the filter's syntax.
        ds->setFilter(u("[%1] = :t*").arg(field->currentData().toString()), {{u("t"), edit->text()}});
        ds->setFiltered(true);
    };
    QObject::connect(edit, &QLineEdit::textChanged, &w, apply);
    // Clearing a non-empty edit emits textChanged, so apply runs and removes the old filter.
    // Connected after the combo box is filled, because the first addItem itself changes the index.
    QObject::connect(field, &QComboBox::currentIndexChanged, edit, [edit] { edit->clear(); });
}

void build48(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("48"), u("Izveštaj: Pregled trebovane robe"), u(k48.title), u("BitBtn70"),
                                PrintRequisitionedGoodsPage);
    // This page has no grid, so the class list serves as the sign that it is already built.
    if (!parts.page || child<QComboBox>(w, k48.classes))
        return;
    // addCommon returns 7, the empty row under its last control. Giving that row the stretch lets
    // it take the spare height, so the controls stay together.
    parts.grid->setRowStretch(addCommon(parts.page, parts.grid, k48), 1);
}

// A page of a grid over a dataset and a period below it (pages "25" and "23").
void buildGridPeriod(TIzvestaji1F& w, const char* page, const QString& heading, const char* titleEdit,
                     const QString& title, const char* button, void (*print)(TIzvestaji1F&), const char* gridName,
                     db::Dataset* ds, const QList<ui::GridColumn>& columns, const char* from, const char* to)
{
    PageParts parts = BuildPage(w, u(page), heading, u(titleEdit), u(button), print);
    // Page, grid and title are made once. Later openings return here and leave a typed title in
    // place, while the callers set the period each time.
    if (!parts.page || child<QWidget>(w, gridName))
        return;
    QWidget* p = parts.page;
    parts.title->setText(title);
    parts.grid->addWidget(DatasetGrid(p, u(gridName), ds, columns), 2, 0, 1, 4);
    parts.grid->setRowStretch(2, 1);
    auto* od = new ui::DatePicker(p);
    od->setObjectName(u(from));
    auto* doo = new ui::DatePicker(p);
    doo->setObjectName(u(to));
    ui::linkDateRange(od, doo);
    parts.grid->addWidget(new QLabel(u("Period od:"), p), 3, 0);
    parts.grid->addWidget(od, 3, 1);
    parts.grid->addWidget(new QLabel(u("do (ne uključujući i ovaj dan):"), p), 4, 0);
    parts.grid->addWidget(doo, 4, 1);
}

// The dataset behind the grid of page "25". Null without the work order module, in which case the
// print function returns without printing.
db::Dataset* materialsWarehouses()
{
    commerce::TRadNalDM* r = commerce::RadNalDM();
    return r ? r->UtrM : nullptr;
}

// What both pages share of a print.
std::optional<MovementChoice> choice(TIzvestaji1F& w, const Controls& k, const QString& kind)
{
    // Reads the shared controls at the moment of printing. The caller names the kind of document,
    // and the partner fields are left for print22 to fill.
    auto* from = child<ui::DatePicker>(w, k.from);
    auto* to = child<ui::DatePicker>(w, k.to);
    auto* classes = child<QComboBox>(w, k.classes);
    auto* warehouses = child<QComboBox>(w, k.warehouses);
    auto* summed = child<QCheckBox>(w, k.summed);
    auto* title = child<QLineEdit>(w, k.title);
    // With any control missing there is no choice at all, rather than one with gaps that would
    // print too much.
    if (!from || !to || !classes || !warehouses || !summed || !title)
        return std::nullopt;
    MovementChoice c;
    c.kind = kind;
    c.from = from->date();
    c.to = to->date();
    // Entry 0 is "sve klase", so className and classCode stay unset and do not restrict the
    // report. With entry 2 chosen, its text and its stored code are both taken.
    if (classes->currentIndex() > 0) {
        c.className = classes->currentText();
        c.classCode = classes->currentData().toString();
    }
    // The same rule for warehouses, where entry 0 is "cela firma".
    if (warehouses->currentIndex() > 0) {
        c.warehouseName = warehouses->currentText();
        c.warehouseCode = warehouses->currentData().toString();
    }
    c.summed = summed->isChecked();
    c.title = title->text();
    return c;
}

void print22(TIzvestaji1F& w, const QString& kind)
{
    TPodaciF* p = PodaciF();
    std::optional<MovementChoice> c = choice(w, k22, kind);
    auto* all = child<QCheckBox>(w, "CheckBox23");
    if (!p || !c || !all)
        return;
    // With the box ticked, the partner fields stay unset and the report covers every partner.
    // Unticked, it needs a current row in the partner grid; if the search has filtered all rows
    // out, nothing is printed.
    if (!all->isChecked()) {
        db::Dataset* ds = partners();
        if (!ds || !ds->active() || ds->isEmpty())
            return;
        c->partnerCode = ds->fieldByName(u("Sifra")).asString();
        const QString town = ds->fieldByName(u("Kon Grad")).asString();
        // The town is added only when there is one: "Alfa" in "Novi Sad" gives "Alfa, Novi Sad",
        // and without a town just "Alfa".
        c->partnerName = QString(ds->fieldByName(u("Naziv")).asString()) + (town.isEmpty() ? QString() : u(", ") + town);
    }
    // The preview's deactivation and activation keep the typed partner search.
    TIzvestaji1F::PreviewPending = true;
    // Both captured variables are locals held by reference, so the report has to be made before
    // ShowPreview returns.
    w.ShowPreview([&] { PrintMovement(*p, *c); });
}

// Opens page "22" in one of its two roles. Everything that depends on the role is set at each
// opening, because the page may have been left in the other one.
TIzvestaji1F* open22(TGlavnaF& main, const char* caption, bool purchased)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(caption), u("22"), purchased ? 1130 : 1129);
    if (!w)
        return nullptr;
    build22(*w);
    // Exactly one of the two print buttons is visible. Each has its own handler, so this also
    // fixes which kind of document gets printed.
    child<QPushButton>(*w, "BitBtn60")->setVisible(!purchased);
    child<QPushButton>(*w, "BitBtn61")->setVisible(purchased);
    child<QLineEdit>(*w, k22.title)->setText(u(caption));
    child<QCheckBox>(*w, "CheckBox23")->setText(purchased ? u("Za sve dobavljace") : u("Za sve kupce"));
    // The heading label is looked up by the first button's name with "Naslov" added, and is
    // skipped if it is not there.
    if (auto* h = child<QLabel>(*w, "BitBtn60Naslov"))
        h->setText(u("Izveštaj: ") + u(caption));
    fillLists(child<QComboBox>(*w, k22.classes), child<QComboBox>(*w, k22.warehouses));
    // Selecting an entry that is already current emits nothing, so a search typed under "Šifra"
    // survives a new opening. A search under another column is cleared by the change of index.
    child<QComboBox>(*w, "ComboBox24")->setCurrentIndex(0);
    // The end is exclusive, so tomorrow is passed to include today: opened on 9 March, the period
    // ends before 10 March.
    SetPeriod(child<ui::DatePicker>(*w, k22.from), child<ui::DatePicker>(*w, k22.to), QDate::currentDate().addDays(1));
    return w;
}

} // namespace

// The sold and purchased prints differ only in the kind of document they pass on; page, controls
// and partner choice are the same.
void PrintSoldGoodsPage(TIzvestaji1F& w) { print22(w, u("Otpremnica kupcu")); }
void PrintPurchasedGoodsPage(TIzvestaji1F& w) { print22(w, u("Kalkulacija ulaza")); }

void PrintRequisitionedGoodsPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    std::optional<MovementChoice> c = choice(w, k48, u("Trebovanje"));
    // No partner is filled in, since page "48" has no partner grid.
    if (p && c)
        w.ShowPreview([&] { PrintMovement(*p, *c); });
}

void PrintUsedMaterialsPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* units = materialsWarehouses();
    // The warehouse comes from the current row of the grid's dataset, so an empty or closed
    // dataset leaves nothing to print for.
    if (!p || !units || !units->active() || units->isEmpty())
        return;
    UsedMaterialsChoice c;
    c.warehouseCode = CurrentText(units, "Sifra");
    c.warehouseName = CurrentText(units, "KomNaz");
    c.from = child<ui::DatePicker>(w, "DateTimePicker31")->date();
    c.to = child<ui::DatePicker>(w, "DateTimePicker32")->date();
    c.title = child<QLineEdit>(w, "Edit29")->text();
    w.ShowPreview([&] { PrintUsedMaterials(*p, c); });
}

void PrintWarehousePurchasesPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* dm = GoodsWarehouses();
    if (!p || !dm || !dm->active() || dm->isEmpty())
        return;
    // Uses the same report as page "22" with the same kind, but always for one warehouse. No
    // class, partner or summing is set, so those members keep their initial values.
    MovementChoice c;
    c.kind = u("Kalkulacija ulaza");
    c.warehouseCode = CurrentText(dm, "Sifra");
    c.warehouseName = CurrentText(dm, "Naziv");
    c.from = child<ui::DatePicker>(w, "DateTimePicker30")->date();
    c.to = child<ui::DatePicker>(w, "DateTimePicker42")->date();
    c.title = child<QLineEdit>(w, "Edit27")->text();
    w.ShowPreview([&] { PrintMovement(*p, c); });
}

TIzvestaji1F* OpenWarehousePurchases(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kWarehousePurchases), u("23"), 1130);
    if (!w)
        return nullptr;
    buildGridPeriod(*w, "23", u("Izveštaj: Pregled nabavljene robe"), "Edit27", u("Pregled nabavljene robe"),
                    "BitBtn27", PrintWarehousePurchasesPage, "DBGrid23", GoodsWarehouses(),
                    {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Magacin"), 260}}, "DateTimePicker30",
                    "DateTimePicker42");
    // Runs at each opening, also when the page was built earlier, so the dates start over.
    SetPeriod(child<ui::DatePicker>(*w, "DateTimePicker30"), child<ui::DatePicker>(*w, "DateTimePicker42"),
              QDate::currentDate().addDays(1));
    return w;
}

void InstallMovementCommands(TGlavnaF& main)
{
    // The production menu's used materials: the end starts as today, so today's work orders are left out.
    main.SetCommand(u("Pregledutrosenogrepromaterijala1"), [&main] {
        TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kUsedMaterials), u("25"), 1132);
        if (!w)
            return;
        buildGridPeriod(*w, "25", u("Izveštaj: Pregled utrošenog repro-materijala"), "Edit29",
                        u("Pregled utrošenog repro-materijala"), "BitBtn28", PrintUsedMaterialsPage, "DBGrid25",
                        materialsWarehouses(), {{u("KomNaz"), u("Magacin repro-materijala"), 320}}, "DateTimePicker31",
                        "DateTimePicker32");
        SetPeriod(child<ui::DatePicker>(*w, "DateTimePicker31"), child<ui::DatePicker>(*w, "DateTimePicker32"),
                  QDate::currentDate());
    });
    main.SetCommand(u("Pregledprodaterobe1"), [&main] { open22(main, kSold, false); });
    main.SetCommand(u("Preglednabavljenerobe1"), [&main] { open22(main, kPurchased, true); });
    main.SetCommand(u("Pregledtrebovanerobe1"), [&main] {
        TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kRequisitioned), u("48"), 1131);
        if (!w)
            return;
        // The build has to come first: the lines below look up the controls it creates by name.
        build48(*w);
        child<QLineEdit>(*w, k48.title)->setText(u(kRequisitioned));
        fillLists(child<QComboBox>(*w, k48.classes), child<QComboBox>(*w, k48.warehouses));
        SetPeriod(child<ui::DatePicker>(*w, k48.from), child<ui::DatePicker>(*w, k48.to),
                  QDate::currentDate().addDays(1));
    });
}

} // namespace commerce_reports

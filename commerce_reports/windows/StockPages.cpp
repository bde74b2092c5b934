// The stock pages of the report window (StockPages.h).
#include "commerce_reports/windows/StockPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "codelists/IzvSifF.h"
#include "codelists/windows/Univer1F.h"
#include "commerce/GoodsData.h"
#include "commerce/GoodsTables.h"
#include "commerce/PriceList.h"
#include "commerce_reports/StockReports.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const char* const kStockCaption = "Lager lista";
const char* const kStockValueCaption = "Vrednos robe";
const char* const kPriceListCaption = "Cenovnik";
const char* const kArticlesCaption = "Popis artikala, repromaterijala i usluga";

template <class W>
W* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<W*>(QString::fromLatin1(name));
}

QString title(TIzvestaji1F& w, const char* edit)
{
    auto* e = child<QLineEdit>(w, edit);
    return e ? e->text() : QString();
}

// ------------------------------------------------------------------ page 1: stock list

const char* const kKinds[] = {"gotove proizvode", "repro-materijale"};
// Parallel to kKinds: the index of the chosen caption picks the article status stored in the
// database, so both arrays must keep the same order.
const char* const kStatuses[] = {"gotov proizvod", "repro-materijal"};

// The kind chosen: the classes that have an article of its status, and the
// units (all for finished goods, the materials warehouses for materials).
void fillStockLists(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    auto* kind = child<QComboBox>(w, "ComboBox1");
    auto* classes = child<QComboBox>(w, "ComboBox2");
    auto* units = child<QComboBox>(w, "ComboBox3");
    // The controls exist only after buildStockPage, so a call before it changes nothing.
    if (!p || !kind || !classes || !units)
        return;
    // A combo box with no choice reports -1, which would read before the array; it counts as 0,
    // finished goods.
    const int k = std::max(kind->currentIndex(), 0);
    classes->clear();
    // Entry 0 stands for no restriction. PrintStockListPage relies on this and looks up a code
    // only for an index above 0.
    classes->addItem(u("sve klase"));
    classes->addItems(commerce::ClassesOfStatus(*p->Firma, u(kStatuses[k])));
    units->clear();
    units->addItem(u("celu firmu"));
    // Kind 0 lists every unit and its statement has no parameter; kind 1 binds :k to the materials
    // warehouses. The parameters below follow the same test and must change together with the
    // statement.
    const QString sql = k == 0 ? u("SELECT \"Naziv\" FROM RadJed ORDER BY \"Record\"")
                               : u("SELECT \"Naziv\" FROM RadJed WHERE \"Vrsta red jed\" = :k ORDER BY \"Record\"");
    p->Firma->forEachRow(sql, k == 0 ? db::Params{} : db::Params{{u("k"), commerce::unit_kind::Materials}},
                         [&](const db::Row& r) { units->addItem(r.at(0).toString()); });
    // The old choice may not exist in the new lists, so both return to the unrestricted entry.
    classes->setCurrentIndex(0);
    units->setCurrentIndex(0);
}

void buildStockPage(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("1"), u("Izveštaj: Lager lista"), u("Edit1"), u("BitBtn1"), PrintStockListPage);
    // BuildPage also returns the parts of a page that stands already, so the first combo box tells
    // whether the page's own controls are still to be made.
    if (!parts.page || child<QComboBox>(w, "ComboBox1"))
        return;
    parts.title->setText(u(kStockCaption));
    QWidget* p = parts.page;
    auto* kind = new QComboBox(p);
    kind->setObjectName(u("ComboBox1"));
    for (const char* k : kKinds)
        kind->addItem(u(k));
    auto* classes = new QComboBox(p);
    classes->setObjectName(u("ComboBox2"));
    auto* units = new QComboBox(p);
    units->setObjectName(u("ComboBox3"));
    auto* day = new ui::DatePicker(p);
    day->setObjectName(u("DateTimePicker1"));
    parts.grid->addWidget(new QLabel(u("Lager lista za:"), p), 2, 0);
    parts.grid->addWidget(kind, 2, 1, 1, 3);
    parts.grid->addWidget(new QLabel(u("Klasa:"), p), 3, 0);
    parts.grid->addWidget(classes, 3, 1, 1, 3);
    parts.grid->addWidget(new QLabel(u("Za:"), p), 4, 0);
    parts.grid->addWidget(units, 4, 1, 1, 3);
    parts.grid->addWidget(new QLabel(u("na dan:"), p), 5, 0);
    parts.grid->addWidget(day, 5, 1);
    parts.grid->setRowStretch(6, 1);
    TIzvestaji1F* win = &w;
    // activated is sent only for the user's choice, not for setCurrentIndex. The command that
    // opens the page therefore has to fill the lists itself.
    QObject::connect(kind, &QComboBox::activated, &w, [win] { fillStockLists(*win); });
}

// A name of the list resolved to its code; none when the name is no longer there.
std::optional<QString> codeOf(db::Database& firma, const QString& table, const QString& name)
{
    // The table name is joined into the statement, so it must stay a constant of the program, as
    // with both callers; the name goes in as a bound value. Should two rows bear the same name,
    // the one with the lowest Record wins.
    const QList<db::Row> r = firma.select(u("SELECT \"Sifra\" FROM ") + table +
                                              u(" WHERE \"Naziv\" = :n ORDER BY \"Record\" LIMIT 1"),
                                          {{u("n"), name}});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().at(0).toString();
}

// ------------------------------------------------------------------ page 14: stock value

void buildStockValuePage(TIzvestaji1F& w)
{
    PageParts parts =
        BuildPage(w, u("14"), u("Izveštaj: Vrednost robe"), u("Edit16"), u("BitBtn15"), PrintStockValuePage);
    // The grid marks the finished page, so the controls and the default title are set once and a
    // title typed later is kept.
    if (!parts.page || child<QWidget>(w, "DBGrid14"))
        return;
    parts.title->setText(u("Vrednost robe"));
    QWidget* p = parts.page;
    auto* grid = DatasetGrid(p, u("DBGrid14"), GoodsWarehouses(),
                             {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Magacin"), 260}});
    auto* day = new ui::DatePicker(p);
    day->setObjectName(u("DateTimePicker15"));
    parts.grid->addWidget(grid, 2, 0, 1, 4);
    parts.grid->addWidget(new QLabel(u("na dan:"), p), 3, 0);
    parts.grid->addWidget(day, 3, 1);
    // The grid in row 2 takes the spare height, while the day stays directly under it.
    parts.grid->setRowStretch(2, 1);
}

// ------------------------------------------------------------------ page 40: price list

db::Dataset* priceListUnits()
{
    // Without the price-list module there are no units, and PrintPriceListPage then returns
    // without printing.
    commerce::TCeneDM* c = commerce::CeneDM();
    return c ? c->CenS : nullptr;
}

void buildPriceListPage(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("40"), u("Izveštaj: Cenovnik"), u("Edit49"), u("BitBtn46"), PrintPriceListPage);
    if (!parts.page || child<QWidget>(w, "DBGrid40"))
        return;
    parts.title->setText(u(kPriceListCaption));
    auto* grid = DatasetGrid(parts.page, u("DBGrid40"), priceListUnits(),
                             {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Radna jedinica"), 260}});
    parts.grid->addWidget(grid, 2, 0, 1, 4);
    parts.grid->setRowStretch(2, 1);
}

// ------------------------------------------------------------------ page 20: article list

const char* const kArticleKinds[] = {"gotovih proizvoda", "repro-materijala", "usluga"};
// Goes with kArticleKinds and kArticleStatuses: one index picks the caption, the title and the
// status. Index 2, services, is also tested as a number in the handler below and in
// PrintArticleListPage.
const char* const kArticleTitles[] = {"Popis gotovih proizvoda", "Popis repro-materijala", "Popis usluga"};
const char* const kArticleStatuses[] = {"gotov proizvod", "repro-materijal", "usluga"};

void buildArticlePage(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("20"), u("Izveštaj: Popis artikala, repro-materijala i usluga"), u("Edit23"),
                                u("BitBtn23"), PrintArticleListPage);
    if (!parts.page || child<QComboBox>(w, "ComboBox5"))
        return;
    parts.title->setText(u(kArticleTitles[0]));
    QWidget* p = parts.page;
    auto* kind = new QComboBox(p);
    kind->setObjectName(u("ComboBox5"));
    for (const char* k : kArticleKinds)
        kind->addItem(u(k));
    auto* sheet = new QCheckBox(u("Popisna lista"), p);
    sheet->setObjectName(u("CheckBox5"));
    parts.grid->addWidget(new QLabel(u("Popis:"), p), 2, 0);
    parts.grid->addWidget(kind, 2, 1, 1, 3);
    parts.grid->addWidget(sheet, 3, 1);
    parts.grid->setRowStretch(4, 1);
    QLineEdit* t = parts.title;
    // The user's change of the kind: its title, and no count sheet of services.
    QObject::connect(kind, &QComboBox::activated, &w, [t, sheet](int k) {
        if (k < 0 || k > 2)
            return;
        t->setText(u(kArticleTitles[k]));
        // The tick is removed before the box is disabled, so that services do not show a ticked
        // box the user cannot clear. Going back to another kind enables the box but leaves it
        // unticked.
        if (k == 2)
            sheet->setChecked(false);
        sheet->setEnabled(k != 2);
    });
}

TIzvestaji1F* open(TGlavnaF& main, const char* caption, const char* page, void (*build)(TIzvestaji1F&), int help)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(caption), u(page), help);
    // build runs on every opening and itself skips a finished page; a null window is passed on for
    // the caller to test.
    if (w)
        build(*w);
    return w;
}

} // namespace

void PrintStockListPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    auto* kind = child<QComboBox>(w, "ComboBox1");
    auto* classes = child<QComboBox>(w, "ComboBox2");
    auto* units = child<QComboBox>(w, "ComboBox3");
    auto* day = child<ui::DatePicker>(w, "DateTimePicker1");
    if (!p || !kind || !classes || !units || !day)
        return;
    StockListChoice c;
    // The status comes from the same index as the caption, with no choice read as 0. Index 1 gives
    // "repro-materijal".
    c.status = u(kStatuses[std::max(kind->currentIndex(), 0)]);
    c.day = day->date();
    c.title = title(w, "Edit1");
    // Index 0 is "sve klase", so className and classCode stay as StockListChoice sets them. From
    // index 1 on the entry is a real class name.
    if (classes->currentIndex() > 0) {
        c.className = classes->currentText();
        const std::optional<QString> code = codeOf(*p->Firma, u("KlasGlava"), c.className);
        // The lists were filled when the page was opened or the kind chosen, and the class may
        // have been deleted or renamed since. Stopping with a warning avoids a list for a class
        // that has no code.
        if (!code) {
            ui::interaction().warning(u("Klasa \"%1\" više ne postoji; izaberite vrstu ponovo.").arg(c.className),
                                      u("Upozorenje"));
            return;
        }
        c.classCode = *code;
    }
    // The unit follows the same rule as the class: entry 0 is the whole firm, and any other name
    // must still lead to a code.
    if (units->currentIndex() > 0) {
        c.warehouseName = units->currentText();
        const std::optional<QString> code = codeOf(*p->Firma, u("RadJed"), c.warehouseName);
        if (!code) {
            ui::interaction().warning(
                u("Radna jedinica \"%1\" više ne postoji; izaberite vrstu ponovo.").arg(c.warehouseName),
                u("Upozorenje"));
            return;
        }
        c.warehouseCode = *code;
    }
    // The choice is complete before the preview starts, so both early returns above leave the
    // window as it was.
    w.ShowPreview([&] { PrintStockList(*p, c); });
}

void PrintStockValuePage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* dm = GoodsWarehouses();
    auto* day = child<ui::DatePicker>(w, "DateTimePicker15");
    if (!p || !dm || !day)
        return;
    // The warehouse is the current row of the shared dataset, which the grid moves. When the
    // dataset is closed or empty the texts are empty and the preview is still called.
    const QString code = CurrentText(dm, "Sifra");
    const QString name = CurrentText(dm, "KomNaz");
    w.ShowPreview([&] { PrintStockValue(*p, code, name, day->date(), title(w, "Edit16")); });
}

void PrintPriceListPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* units = priceListUnits();
    if (!p || !units)
        return;
    // Code and name are copied before the preview, so a later move in the dataset does not change
    // what is printed.
    const QString code = CurrentText(units, "Sifra");
    const QString name = CurrentText(units, "Naziv");
    w.ShowPreview([&] { PrintPriceList(*p, code, name, title(w, "Edit49")); });
}

void PrintArticleListPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    commerce::TGoodsDM* g = p ? commerce::TGoodsDM::Of(*p) : nullptr;
    auto* kind = child<QComboBox>(w, "ComboBox5");
    auto* sheet = child<QCheckBox>(w, "CheckBox5");
    if (!g || !kind || !sheet)
        return;
    // Keeps the index within the three statuses: no choice, -1, becomes 0.
    const int k = std::clamp(kind->currentIndex(), 0, 2);
    db::Dataset& view = *g->MatRobUsl;
    if (!view.active())
        view.open();
    // The view belongs to the goods module and is not a copy, so its filter, bound values and
    // switch are noted before they are replaced.
    const QString kept = view.filter();
    const db::Params keptValues = view.filterValues();
    const bool wasFiltered = view.filtered();
    struct Restore {
        db::Dataset& v;
        QString f;
        db::Params values;
        bool on;
        // Restoring in the destructor also covers an exception from the preview. The filter text
        // is put back before the switch, so the old state returns as a whole.
        ~Restore()
        {
            // The view may have been closed during the preview, and a closed view is left as it
            // is.
            if (!v.active())
                return;
            // A filter without bound values goes back through the form that takes the text alone,
            // as it has no values to supply.
            if (values.isEmpty())
                v.setFilter(f);
            else
                v.setFilter(f, values);
            v.setFiltered(on);
        }
    } restore{view, kept, keptValues, wasFiltered};
    // The status is bound as a value instead of being written into the filter. For k = 1 only rows
    // with "repro-materijal" remain.
    view.setFilter(u("([Status]=:s)"), {{u("s"), u(kArticleStatuses[k])}});
    view.setFiltered(true);
    // Services are excluded here as well, because OpenArticleList can choose kind 2 without
    // running the handler that disables the box.
    const bool inventory = k != 2 && sheet->isChecked();
    // Printing must be finished with the view when ShowPreview returns, as the old filter comes
    // back at the end of this function.
    w.ShowPreview([&] { codelists::PrintArticles(view, title(w, "Edit23"), inventory); });
}

// The kind is 0 finished goods, 1 materials or 2 services; a value outside that range is brought
// to the nearest end, so 5 opens services. Null is returned when the window does not open.
TIzvestaji1F* OpenArticleList(TGlavnaF& main, int kind)
{
    TIzvestaji1F* w = open(main, kArticlesCaption, "20", buildArticlePage, 1124);
    if (auto* k = w ? child<QComboBox>(*w, "ComboBox5") : nullptr)
        k->setCurrentIndex(std::clamp(kind, 0, 2));   // the kind's change rule runs only for the user's choice
    return w;
}

void InstallStockCommands(TGlavnaF& main)
{
    main.SetCommand(u("Lagerlista1"), [&main] {
        // Every opening starts afresh: kind 0 is set first because fillStockLists reads it, then
        // the lists are read again from the database and the day becomes today.
        if (TIzvestaji1F* w = open(main, kStockCaption, "1", buildStockPage, 1121)) {
            if (auto* k = child<QComboBox>(*w, "ComboBox1"))
                k->setCurrentIndex(0);
            fillStockLists(*w);
            if (auto* d = child<ui::DatePicker>(*w, "DateTimePicker1"))
                d->setValue(QDate::currentDate());
        }
    });
    main.SetCommand(u("Vrednostrobenadan1"), [&main] {
        // The day is set to today on every opening, not only when the page is built, so a date
        // left from earlier is not kept.
        if (TIzvestaji1F* w = open(main, kStockValueCaption, "14", buildStockValuePage, 1122))
            if (auto* d = child<ui::DatePicker>(*w, "DateTimePicker15"))
                d->setValue(QDate::currentDate());
    });
    // This page has no date or kind to reset, so opening it is enough.
    main.SetCommand(u("Cenovnik1"), [&main] { open(main, kPriceListCaption, "40", buildPriceListPage, 1123); });
    main.SetCommand(u("Popisartikalauslugairepromaterijala1"), [&main] { OpenArticleList(main, 0); });
}

void InstallArticleListPrint()
{
    // The code-list window has one print handler; its article lists come here,
    // every other list goes on to the one installed before.
    auto before = TUniver1F::printHandler;
    // The earlier handler is copied into the new one, so handlers form a chain. Installing this
    // twice does no harm to other lists: they pass through both links to the first handler.
    TUniver1F::printHandler = [before](TUniver1F& list) {
        const QString c = list.windowTitle();
        // The list is known only by its window title, which must match exactly. Materials and
        // products open as kind 0, services as kind 2, and -1 marks a list that is not of
        // articles.
        const int kind = c == u("Popis materijala i proizvoda") ? 0 : c == u("Popis usluga") ? 2 : -1;
        if (kind < 0) {
            if (before)
                before(list);
            return;
        }
        // The list itself is not printed: the report page opens with the kind chosen, and the user
        // prints from there. Without a main window nothing happens.
        if (TGlavnaF* main = TGlavnaF::instance())
            OpenArticleList(*main, kind);
    };
}

} // namespace commerce_reports

/*
 * Shows the fixed-asset and small-inventory reports as pages of one notebook window, most of them
 * built from a table of page definitions. A menu command or an opener calls Open with a caption
 * and a page, then sets the date, title or heading; a click on a page's button collects its
 * controls and the current row of a shared dataset, makes the report inside print and previews it.
 * The Excel page writes a workbook instead. The datasets belong to the TOSF module and are shared
 * with other windows, so the card page's search filter is taken off whenever this window is left
 * or closed.
 */
#include "assets/windows/IzvestajiOsnovnaSredstva.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include "assets/AssetReports.h"
#include "assets/InventoryWorkbook.h"
#include "assets/Osf.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Filter.h"
#include "platform/report/Show.h"
#include "platform/workbook/Output.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace assets {

namespace {

// Captions hold letters outside ASCII, such as š and ž, so they are decoded as UTF-8; component
// and field names are plain ASCII and go through fromLatin1.
QString u(const char* s) { return QString::fromUtf8(s); }

// The order carries meaning: useOf and the tests for index 0 read the position, not the text. A
// page with two choices gets only the first two.
const char* const kUseChoices[] = {"za osnovna sredstva koja su u upotrebi", "za osnovna sredstva koja nisu u upotrebi",
                                   "za sva osnovna sredstva"};
// scopeOf compares the chosen text with entries 1 and 2 of this list, so the texts may change but
// their order may not.
const char* const kScopeChoices[] = {"za izabrano popisno mesto", "za celu firmu, po popisnim mestima", "za celu firmu"};
const char* const kScopeTwo[] = {"za izabrano popisno mesto", "za celu firmu"};

// What a page holds, by its controls' names.
struct PageDef {
    // The page's key: the notebook page, its object name and the lookups by page all use this
    // string.
    const char* name;
    const char* heading;       // "Izveštaj: ..." label
    // An empty title also leaves out the title field, except on PregledpoTipovima, whose field
    // starts empty.
    const char* title;         // default title ("" for none)
    // Pages that name the same dataset share its cursor, so a place picked on one page is the
    // current one on the others too.
    const char* grid;          // the shared dataset under the grid ("" for none)
    int useChoices;            // 0, 2 or 3 choices of use
    int scopeChoices;          // 0, 2 or 3 choices of place
    // date adds the day picker and values the check box for quantities and values.
    bool date, values;
    // Object name of the print button, by which PrintButton finds it on its page.
    const char* printName;
};

// The order here is the order of the notebook's pages, with the Excel page inserted by buildPages
// before KnjigaOsnovnihSredstava. A new entry also needs its slot connected at the end of
// buildPages, or its button does nothing.
const PageDef kPages[] = {
    {"DokumentiOS", "Izveštaj: Dokumenta osnovnih sredstava", "Pocetno stanje", "OSGla", 0, 0, false, false, "btnIspis1"},
    {"KarticaOS", "Izveštaj: Kartica osnovnih sredstava", "Kartica osnovnog sredstva", "OsnovnaSredstva", 0, 0, true, false,
     "btnIspis2"},
    {"PregledPoKontima", "Izveštaj: Pregled osnovnih sredstava po kontima", "Pregled osnovnih sredstava po kontima", "", 2, 0,
     true, false, "btnIspis3"},
    {"PopisnaLista", "Izveštaj: Popisna lista osnovnih sredstava", "Popisna lista", "PopisnaMesta", 3, 3, true, true,
     "btnIspis4"},
    {"AmortizacijaPoKontima", "Izveštaj: Pregled amortizacije po kontima", "Pregled amortizacije po kontima", "AmorRevGl", 0,
     0, false, false, "btnIspis5"},
    {"PregledAmortizacije", "Izveštaj: Pregled amortizacije", "Pregled amortizacije", "AmorRevGl", 0, 0, false, false,
     "btnIspis6"},
    {"AmortizacijePoPopisnimMestima", "Izveštaj: Pregled amortizacije po popisnim mestima",
     "Pregled amortizacije po popisnim mestima", "AmorRevGl", 0, 0, false, false, "btnIspis7"},
    {"Popis", "Izveštaj: Popis osnovnih sredstava", "Popis osnovnih sredstava", "PopisnaMesta", 0, 2, false, false,
     "btnIspis8"},
    {"PopisInventara", "Izveštaj: Spisak inventara", "", "PopisnaMesta", 0, 0, false, false, "BitBtn12"},
    {"PregledpoTipovima", "Izveštaj: Pregled stanja osnovnih sredstava po tipovima", "", "", 0, 0, false, false, "Button1"},
    {"DokumentiSI", "Izveštaj: Dokumenta inventara", "Pocetno stanje", "SIGla", 0, 0, false, false, "BitBtn1"},
    {"PopisnaListaSI", "Izveštaj: Popisna lista inventara", "Popisna lista inventara", "PopisnaMesta", 0, 3, true, true,
     "BitBtn2"},
    {"KnjigaOsnovnihSredstava", "Izveštaj: Knjiga osnovnih sredstava", "Knjiga osnovnih sredstava", "PopisnaMesta", 3, 3, true,
     false, "Button3"},
    {"KnjigaOsnovnihSredstavaPoKontima", "Izveštaj: Knjiga osnovnih sredstava po kontima",
     "Knjiga osnovnih sredstava po kontima", "", 2, 0, true, false, "Button4"},
};

// Turns the table's dataset name into the module's dataset. The result is null without the module
// or for an unknown name, so callers test it or pass it to text, which does. The dataset stays the
// module's own and must not be deleted.
db::Dataset* shared(const char* name)
{
    TOSF* osf = OSF();
    if (!osf)
        return nullptr;
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String("OSGla")) return osf->OSGla;
    if (n == QLatin1String("SIGla")) return osf->SIGla;
    if (n == QLatin1String("OsnovnaSredstva")) return osf->OsnovnaSredstva;
    if (n == QLatin1String("PopisnaMesta")) return osf->PopisnaMesta;
    if (n == QLatin1String("AmorRevGl")) return osf->AmorRevGl;
    return nullptr;
}

// The three document datasets share one set of columns; whatever is not named here, in practice
// PopisnaMesta, gets code and name.
QList<ui::GridColumn> columnsOf(const QString& grid)
{
    if (grid == QLatin1String("OSGla") || grid == QLatin1String("SIGla") || grid == QLatin1String("AmorRevGl"))
        return {{QStringLiteral("BrojKnjizenja"), u("Broj knjiženja"), 80},
                {QStringLiteral("DatumKnjizenja"), QStringLiteral("Datum"), 80},
                {QStringLiteral("KomNazPromena"), QStringLiteral("Vrsta promene"), 200},
                {QStringLiteral("Broj"), QStringLiteral("Broj"), 50},
                {QStringLiteral("Opis"), QStringLiteral("Opis"), 160}};
    if (grid == QLatin1String("OsnovnaSredstva"))
        return {{QStringLiteral("Sifra"), QStringLiteral("Sifra"), 80},
                {QStringLiteral("InvBroj"), QStringLiteral("Inventurni broj"), 100},
                {QStringLiteral("Naziv"), QStringLiteral("Naziv"), 260}};
    return {{QStringLiteral("Sifra"), QStringLiteral("Sifra"), 80}, {QStringLiteral("Naziv"), QStringLiteral("Naziv"), 300}};
}

// Gives an empty string for a missing, closed or empty dataset, so the print slots can ask for the
// current row without testing first.
QString text(db::Dataset* ds, const char* f)
{
    return ds && ds->active() && !ds->isEmpty() ? ds->fieldByName(QString::fromLatin1(f)).asString() : QString();
}

assets::Heading headingOf(const QString& title, const QString& date = QString())
{
    return {ledger::ProgramFirmBlock(), title, date};
}

// A page without this box counts as index 2 and so covers all assets, which is how the
// small-inventory list gets its value.
Use useOf(QComboBox* c)
{
    const int i = c ? c->currentIndex() : 2;
    return i == 0 ? Use::InUse : i == 1 ? Use::NotInUse : Use::All;
}

// Goes by the text because the whole firm stands at index 2 in the list of three but at index 1 in
// the list of two. A missing box or any other text means one place.
PlaceScope scopeOf(QComboBox* c)
{
    const QString t = c ? c->currentText() : QString();
    if (t == u(kScopeChoices[1]))
        return PlaceScope::ByPlaces;
    if (t == u(kScopeChoices[2]))
        return PlaceScope::WholeFirm;
    return PlaceScope::OnePlace;
}

// The depreciation document under the grid cursor (posting number 0 when none).
DepreciationDocument depreciationDocument()
{
    DepreciationDocument d;
    db::Dataset* ds = shared("AmorRevGl");
    if (ds && ds->active() && !ds->isEmpty()) {
        d.brojKnjizenja = ds->fieldByName(QStringLiteral("BrojKnjizenja")).asInteger();
        d.datum = ds->fieldByName(QStringLiteral("DatumKnjizenja")).value().toDate();
        d.opis = ds->fieldByName(QStringLiteral("Opis")).asString();
    }
    return d;
}

} // namespace

// ------------------------------------------------------------------ window

TfrmIzvestajiOsnovnaSredstva::TfrmIzvestajiOsnovnaSredstva(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmIzvestajiOsnovnaSredstva"));
    // Closing destroys the window, so a pointer to it must not be kept past that; the next opening
    // builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    Notebook1 = new ui::Notebook(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    lay->addWidget(Notebook1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnPovratak = new QPushButton(QStringLiteral("Povratak"), this);
    btnPovratak->setObjectName(QStringLiteral("btnPovratak"));
    bottom->addWidget(btnPovratak);
    lay->addLayout(bottom);
    connect(btnPovratak, &QPushButton::clicked, this, &TfrmIzvestajiOsnovnaSredstva::btnPovratakClick);
    ui::setCancelButton(this, btnPovratak);
    buildPages();
    setMinimumSize(560, 420);
    resize(560, 460);
}

TfrmIzvestajiOsnovnaSredstva::~TfrmIzvestajiOsnovnaSredstva() = default;

// Runs once, from the constructor, after Notebook1 exists. A first pass builds the pages and a
// second connects the print buttons, which have to exist by then.
void TfrmIzvestajiOsnovnaSredstva::buildPages()
{
    for (const PageDef& d : kPages) {
        // Twelve table pages come before this one, so the Excel page gets index 12 counted from
        // zero and the two book pages get 13 and 14.
        if (QString::fromLatin1(d.name) == QLatin1String("KnjigaOsnovnihSredstava"))
            buildExcelPage();   // page 12 of the notebook
        QWidget* page = Notebook1->addPage(QString::fromLatin1(d.name));
        page->setObjectName(QString::fromLatin1(d.name));
        auto* grid = new QGridLayout(page);
        // Counts the layout rows used so far; it moves on only for the parts a page has, so pages
        // without a grid or a date leave no gaps.
        int row = 0;
        auto* heading = new QLabel(u(d.heading), page);
        // Names such as Naslov, Datum and Mesto repeat from page to page, so a control has to be
        // looked up within its page and not in the whole window.
        heading->setObjectName(QStringLiteral("Naslov"));
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        grid->addWidget(heading, row++, 0, 1, 2);
        if (QString::fromLatin1(d.name) == QLatin1String("KarticaOS")) {
            // The label goes in without moving the row on, so the search fields land beside it in
            // the same row.
            grid->addWidget(new QLabel(u("Traži:"), page), row, 0);
            auto* search = new QHBoxLayout;
            // ComboBox4 and Edit4 are set only here, yet the activation and closing code uses them
            // without a null test; the KarticaOS entry therefore has to stay in the table.
            ComboBox4 = new QComboBox(page);
            ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
            ComboBox4->addItems({QStringLiteral("Sifra"), QStringLiteral("Inventurni broj")});
            Edit4 = new QLineEdit(page);
            Edit4->setObjectName(QStringLiteral("Edit4"));
            search->addWidget(ComboBox4);
            search->addWidget(Edit4, 1);
            grid->addLayout(search, row++, 1);
            // textChanged also fires when the code sets or clears the text, and FormActivate and
            // FormDeactivate rely on that to put the filter back or take it off.
            connect(Edit4, &QLineEdit::textChanged, this, &TfrmIzvestajiOsnovnaSredstva::Edit4Change);
            connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TfrmIzvestajiOsnovnaSredstva::ComboBox4Change);
        }
        if (*d.grid) {
            // Without the data module the page is still built, only without its grid.
            if (db::Dataset* ds = shared(d.grid)) {
                auto* g = new ui::DBGrid(page);
                g->setObjectName(QStringLiteral("DBGrid"));
                g->setReadOnly(true);
                // The grid is the data source's parent, so both go together when the page is
                // destroyed.
                auto* source = new db::DataSource(ds, g);
                g->setDataSource(source);
                g->setColumns(columnsOf(QString::fromLatin1(d.grid)));
                if (QString::fromLatin1(d.name) == QLatin1String("PopisInventara"))
                    grid->addWidget(new QLabel(QStringLiteral("Za popisno mesto:"), page), row++, 0, 1, 2);
                else if (QString::fromLatin1(d.grid) == QLatin1String("AmorRevGl"))
                    grid->addWidget(new QLabel(QStringLiteral("Amortizacije:"), page), row++, 0, 1, 2);
                grid->addWidget(g, row++, 0, 1, 2);
                // The counter has already moved past the grid: on DokumentiOS the heading takes
                // row 0 and the grid row 1, the counter is then 2, and row 1 gets the spare
                // height.
                grid->setRowStretch(row - 1, 1);
                // the document pages' titles follow their documents
                if (QString::fromLatin1(d.name) == QLatin1String("DokumentiOS") ||
                    QString::fromLatin1(d.name) == QLatin1String("DokumentiSI")) {
                    const QString pageName = QString::fromLatin1(d.name);
                    // The title field is looked up when the row changes because it is built only
                    // further down. Moving to another document overwrites a title typed by hand; a
                    // kind named Nabavka with number 12 gives "Nabavka 12". With this window as
                    // context the connection ends when the window is destroyed.
                    connect(ds, &db::Dataset::scrolled, this, [this, pageName, ds] {
                        if (QLineEdit* t = Title(pageName); t && ds->active() && !ds->isEmpty())
                            t->setText(ds->fieldByName(QStringLiteral("NazivVrstaPromene")).asString() + QLatin1Char(' ') +
                                       ds->fieldByName(QStringLiteral("Broj")).asString());
                    });
                }
            }
        }
        // Adding the first item to an empty box also selects it, so pages start with the chosen
        // place and with the assets in use.
        const auto choices = [&](const char* name, const char* const* items, int n) {
            auto* c = new QComboBox(page);
            c->setObjectName(QString::fromLatin1(name));
            for (int i = 0; i < n; ++i)
                c->addItem(u(items[i]));
            grid->addWidget(c, row++, 0, 1, 2);
        };
        // The number is also the count of items read from the array, so only 0, 2 and 3 are valid
        // here.
        if (d.scopeChoices)
            choices("Mesto", d.scopeChoices == 2 ? kScopeTwo : kScopeChoices, d.scopeChoices);
        if (d.useChoices)
            choices("Upotreba", kUseChoices, d.useChoices);
        if (d.values) {
            auto* values = new QCheckBox(QStringLiteral("sa kolicinama i vrednostima"), page);
            values->setObjectName(QStringLiteral("SaVrednostima"));
            // Checked from the start, so a list shows quantities and values unless the user turns
            // them off.
            values->setChecked(true);
            grid->addWidget(values, row++, 0, 1, 2);
        }
        if (d.date) {
            grid->addWidget(new QLabel(QString::fromLatin1(d.name) == QLatin1String("KarticaOS")
                                           ? QStringLiteral("Na dan (uknjucujuci i izabrani dan):")
                                           : QStringLiteral("Na dan (ukljucujuci i izabrani dan):"),
                                       page),
                            row, 0);
            auto* date = new ui::DatePicker(page);
            date->setObjectName(QStringLiteral("Datum"));
            // Only a starting value: the commands that open dated pages replace it with a day
            // inside the business year.
            date->setValue(QDate::currentDate());
            grid->addWidget(date, row++, 1);
        }
        // PregledpoTipovima has no default title but still needs the field, which Button1Click
        // reads. PopisInventara gets none, and its slot prints a fixed title.
        if (*d.title || QString::fromLatin1(d.name) == QLatin1String("PregledpoTipovima")) {
            grid->addWidget(new QLabel(QStringLiteral("Naslov:"), page), row, 0);
            auto* title = new QLineEdit(u(d.title), page);
            title->setObjectName(QStringLiteral("NaslovIzvestaja"));
            grid->addWidget(title, row++, 1);
        }
        auto* print = new QPushButton(QStringLiteral("Ispis"), page);
        print->setObjectName(QString::fromLatin1(d.printName));
        grid->addWidget(print, row++, 1, Qt::AlignRight);
        // Without a grid nothing else takes the spare height, so the empty row below the button
        // does and the controls stay at the top.
        if (!*d.grid)
            grid->setRowStretch(row, 1);
    }
    // Finds the button through the page name; for a name missing from the table PrintButton gives
    // null and no connection is made.
    const auto on = [this](const char* page, void (TfrmIzvestajiOsnovnaSredstva::*slot)()) {
        connect(PrintButton(QString::fromLatin1(page)), &QPushButton::clicked, this, slot);
    };
    on("DokumentiOS", &TfrmIzvestajiOsnovnaSredstva::btnIspis1Click);
    on("KarticaOS", &TfrmIzvestajiOsnovnaSredstva::btnIspis2Click);
    on("PregledPoKontima", &TfrmIzvestajiOsnovnaSredstva::btnIspis3Click);
    on("PopisnaLista", &TfrmIzvestajiOsnovnaSredstva::btnIspis4Click);
    on("AmortizacijaPoKontima", &TfrmIzvestajiOsnovnaSredstva::btnIspis5Click);
    on("PregledAmortizacije", &TfrmIzvestajiOsnovnaSredstva::btnIspis6Click);
    on("AmortizacijePoPopisnimMestima", &TfrmIzvestajiOsnovnaSredstva::btnIspis7Click);
    on("Popis", &TfrmIzvestajiOsnovnaSredstva::btnIspis8Click);
    on("PopisInventara", &TfrmIzvestajiOsnovnaSredstva::BitBtn12Click);
    on("PregledpoTipovima", &TfrmIzvestajiOsnovnaSredstva::Button1Click);
    on("DokumentiSI", &TfrmIzvestajiOsnovnaSredstva::BitBtn1Click);
    on("PopisnaListaSI", &TfrmIzvestajiOsnovnaSredstva::BitBtn2Click);
    on("KnjigaOsnovnihSredstava", &TfrmIzvestajiOsnovnaSredstva::Button3Click);
    on("KnjigaOsnovnihSredstavaPoKontima", &TfrmIzvestajiOsnovnaSredstva::Button4Click);
}

// Built apart from the table because this page has two export buttons and neither a title field
// nor a preview. Its day picker is named Datum like the others, so Date works for it as well.
void TfrmIzvestajiOsnovnaSredstva::buildExcelPage()
{
    QWidget* page = Notebook1->addPage(QStringLiteral("Excel"));
    page->setObjectName(QStringLiteral("Excel"));
    auto* grid = new QGridLayout(page);
    auto* heading = new QLabel(QStringLiteral("Popisna lista osnovnih sredstava (Excel)"), page);
    heading->setObjectName(QStringLiteral("Naslov"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    grid->addWidget(heading, 0, 0, 1, 2);
    auto* label = new QLabel(QStringLiteral("Na dan (ukljucujuci i izabrani dan):"), page);
    label->setObjectName(QStringLiteral("Label"));
    grid->addWidget(label, 1, 0);
    auto* date = new ui::DatePicker(page);
    date->setObjectName(QStringLiteral("Datum"));
    date->setValue(QDate::currentDate());
    grid->addWidget(date, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* full = new QPushButton(QStringLiteral("Izvoz"), page);
    full->setObjectName(QStringLiteral("btnIzvoz1"));
    auto* simple = new QPushButton(QStringLiteral("Izvoz jednostavan"), page);
    simple->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(full);
    buttons->addWidget(simple);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(full, &QPushButton::clicked, this, &TfrmIzvestajiOsnovnaSredstva::btnIzvoz1Click);
    connect(simple, &QPushButton::clicked, this, &TfrmIzvestajiOsnovnaSredstva::Button2Click);
}

QWidget* TfrmIzvestajiOsnovnaSredstva::pageWidget(const QString& page) const { return Notebook1->page(page); }
bool TfrmIzvestajiOsnovnaSredstva::SelectPage(const QString& page) { return Notebook1->setActivePage(page); }
QString TfrmIzvestajiOsnovnaSredstva::ActivePage() const { return Notebook1->activePage(); }
ui::DatePicker* TfrmIzvestajiOsnovnaSredstva::Date(const QString& page) const
{
    return Control<ui::DatePicker>(page, QStringLiteral("Datum"));
}
QLineEdit* TfrmIzvestajiOsnovnaSredstva::Title(const QString& page) const
{
    return Control<QLineEdit>(page, QStringLiteral("NaslovIzvestaja"));
}
QLabel* TfrmIzvestajiOsnovnaSredstva::Heading(const QString& page) const
{
    return Control<QLabel>(page, QStringLiteral("Naslov"));
}
// Looks the page up in the table, ignoring case, and then finds the button by its printName within
// that page. The Excel page is not in the table, so it is handled separately and answers with the
// full export's button. An unknown page gives null.
QPushButton* TfrmIzvestajiOsnovnaSredstva::PrintButton(const QString& page) const
{
    QWidget* p = pageWidget(page);
    if (!p)
        return nullptr;
    for (const PageDef& d : kPages)
        if (page.compare(QString::fromLatin1(d.name), Qt::CaseInsensitive) == 0)
            return p->findChild<QPushButton*>(QString::fromLatin1(d.printName));
    if (page.compare(QLatin1String("Excel"), Qt::CaseInsensitive) == 0)
        return p->findChild<QPushButton*>(QStringLiteral("btnIzvoz1"));
    return nullptr;
}

// Keeps the day inside the business year. With today 10 March 2025, the year 2024 gives 31
// December 2024 and the year 2026 gives 1 January 2026. A missing, empty or non-numeric option
// reads as 0 and leaves today as it is.
QDate TfrmIzvestajiOsnovnaSredstva::ClampedToday()
{
    const QDate today = QDate::currentDate();
    TPodaciF* p = PodaciF();
    const int year = p ? p->Option(QStringLiteral("Tren akt god")).toInt() : 0;
    if (year <= 0)
        return today;
    return std::clamp(today, QDate(year, 1, 1), QDate(year, 12, 31));
}

// The caption does more than label the window: btnIspis3Click and FormActivate decide by it. The
// page is selected at every call, since commands with one caption may want different pages. The
// result is null when no window was opened.
TfrmIzvestajiOsnovnaSredstva* TfrmIzvestajiOsnovnaSredstva::Open(TGlavnaF& main, const QString& caption, const QString& page,
                                                                  int helpContext)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TfrmIzvestajiOsnovnaSredstva>(caption);
    if (!w)
        return nullptr;
    w->SelectPage(page);
    shell::SetHelpContext(w, helpContext);
    return w;
}

// Common path of all print buttons: make reads the page's controls and builds the report while the
// buttons are off. It is called before print returns, so a slot may capture its own local
// variables by reference.
void TfrmIzvestajiOsnovnaSredstva::print(const QString& page, const std::function<AssetReport()>& make)
{
    QPushButton* button = PrintButton(page);
    // closeEvent refuses to close while this button is off, so the window cannot be destroyed
    // while its report is being made.
    btnPovratak->setEnabled(false);
    if (button)
        button->setEnabled(false);
    const auto enable = [this, button] {
        btnPovratak->setEnabled(true);
        if (button)
            button->setEnabled(true);
    };
    // Declared outside the try block, as the preview below still needs it.
    AssetReport a;
    try {
        // The busy cursor ends with the try block, before the preview takes over.
        ui::BusyCursor busy;
        a = make();
    } catch (...) {
        // The buttons have to come back on an error too, or the window could no longer be closed.
        enable();
        throw;
    }
    // the buttons are back before the preview opens
    enable();
    // make has to return a report, because it is used here without a null test.
    report::preview(*a.report, a.report->title);
}


namespace {

// The current document of the book's headers as its print shows it (the
// small inventory's shows no linked document, funding source or partner).
DocumentHeading currentDocument(Book book)
{
    // The book decides which header table is read; its current row is the one chosen in the grid
    // of that book's document page.
    db::Dataset* g = shared(book == Book::FixedAssets ? "OSGla" : "SIGla");
    DocumentHeading d;
    // Without a current row the heading keeps its default values.
    if (!g || !g->active() || g->isEmpty())
        return d;
    d.record = g->fieldByName(QStringLiteral("Record")).asInteger();
    d.kind = text(g, "SifraVrstaPromene");
    d.brojKnjizenja = text(g, "BrojKnjizenja");
    d.datum = text(g, "DatumKnjizenja");
    d.opis = text(g, "Opis");
    if (book == Book::FixedAssets) {
        d.brojDokumenta = text(g, "BrojDokumenta");
        d.izvor = text(g, "NazivIzvFin");
        d.komitent = text(g, "KomNazKomitent");
    }
    return d;
}

} // namespace

// The title and the current document are read inside the callable, so they are those of the moment
// of the click.
void TfrmIzvestajiOsnovnaSredstva::btnIspis1Click()
{
    print(QStringLiteral("DokumentiOS"), [this] {
        return DocumentReport(ReportSources::fromProgram(), Book::FixedAssets,
                              headingOf(Title(QStringLiteral("DokumentiOS"))->text()), currentDocument(Book::FixedAssets));
    });
}

void TfrmIzvestajiOsnovnaSredstva::BitBtn1Click()
{
    print(QStringLiteral("DokumentiSI"), [this] {
        return DocumentReport(ReportSources::fromProgram(), Book::SmallInventory,
                              headingOf(Title(QStringLiteral("DokumentiSI"))->text()), currentDocument(Book::SmallInventory));
    });
}

void TfrmIzvestajiOsnovnaSredstva::btnIspis2Click()
{
    print(QStringLiteral("KarticaOS"), [this] {
        // The card is for the register's current row, which the search on this page may have
        // narrowed; the code is empty when no row is left.
        const QString asset = text(shared("OsnovnaSredstva"), "Sifra");
        const QDate day = Date(QStringLiteral("KarticaOS"))->date();
        const assets::Heading h = headingOf(Title(QStringLiteral("KarticaOS"))->text(), core::formatDate(day));
        return CardReport(ReportSources::fromProgram(), h, asset, day);
    });
}

// Several commands open this page under different captions, and the caption picks the grouping.
// The strings have to match those in InstallAssetReportCommands exactly; with any other caption
// the button does nothing.
void TfrmIzvestajiOsnovnaSredstva::btnIspis3Click()
{
    const QString c = windowTitle();
    Grouping g;
    // The title typed on the page is used for the overview by account; the other two groupings set
    // their own.
    QString title = Title(QStringLiteral("PregledPoKontima"))->text();
    if (c == QLatin1String("Pregled stanja osnovnih sredstava")) {
        g = Grouping::Account;
    } else if (c == QLatin1String("Pregled stanja osnovnih sredstava po izvorima sredstava")) {
        g = Grouping::Source;
        title = QStringLiteral("Pregled osnovnih sredstava po izvorima finansiranja");
    } else if (c == QLatin1String("Pregled stanja osnovnih sredstava po tipovima")) {
        g = Grouping::Type;
        title = QStringLiteral("Pregled osnovnih sredstava po tipovima");
    } else {
        return;
    }
    print(QStringLiteral("PregledPoKontima"), [&] {
        const QDate day = Date(QStringLiteral("PregledPoKontima"))->date();
        // The page offers two choices, so anything but index 0 means assets not in use.
        const bool inUse = Control<QComboBox>(QStringLiteral("PregledPoKontima"), QStringLiteral("Upotreba"))->currentIndex() == 0;
        const assets::Heading h = headingOf(title, core::formatDate(day));
        return OverviewReport(ReportSources::fromProgram(), h, g, inUse, day);
    });
}

// Uses the same report function as the overview by account, with true as the last argument, which
// btnIspis3Click does not pass.
void TfrmIzvestajiOsnovnaSredstva::Button4Click()
{
    print(QStringLiteral("KnjigaOsnovnihSredstavaPoKontima"), [this] {
        const QString page = QStringLiteral("KnjigaOsnovnihSredstavaPoKontima");
        const QDate day = Date(page)->date();
        const bool inUse = Control<QComboBox>(page, QStringLiteral("Upotreba"))->currentIndex() == 0;
        const assets::Heading h = headingOf(Title(page)->text(), core::formatDate(day));
        return OverviewReport(ReportSources::fromProgram(), h, Grouping::Account, inUse, day, true);
    });
}

namespace {

// Reads the options shared by the list and book pages. The page must have a day picker, but the
// boxes for use and values may be missing: use then covers all assets and values keeps the default
// of ListOptions.
ListOptions listOptions(const TfrmIzvestajiOsnovnaSredstva& w, const QString& page)
{
    ListOptions o;
    o.scope = scopeOf(w.Control<QComboBox>(page, QStringLiteral("Mesto")));
    // The current place is filled in even for the whole firm; scope tells which of the two counts.
    o.place = text(shared("PopisnaMesta"), "Sifra");
    o.use = useOf(w.Control<QComboBox>(page, QStringLiteral("Upotreba")));
    o.day = w.Date(page)->date();
    if (auto* values = w.Control<QCheckBox>(page, QStringLiteral("SaVrednostima")))
        o.values = values->isChecked();
    return o;
}

} // namespace

void TfrmIzvestajiOsnovnaSredstva::btnIspis4Click()
{
    print(QStringLiteral("PopisnaLista"), [this] {
        const ListOptions o = listOptions(*this, QStringLiteral("PopisnaLista"));
        // The heading's date comes from the same options as the report's day, so the two cannot
        // differ.
        const assets::Heading h = headingOf(Title(QStringLiteral("PopisnaLista"))->text(), core::formatDate(o.day));
        return InventoryListReport(ReportSources::fromProgram(), h, o);
    });
}

void TfrmIzvestajiOsnovnaSredstva::Button3Click()
{
    print(QStringLiteral("KnjigaOsnovnihSredstava"), [this] {
        const ListOptions o = listOptions(*this, QStringLiteral("KnjigaOsnovnihSredstava"));
        const assets::Heading h = headingOf(Title(QStringLiteral("KnjigaOsnovnihSredstava"))->text(), core::formatDate(o.day));
        return AssetBookReport(ReportSources::fromProgram(), h, o);
    });
}

// This page has no box for use, so o.use is Use::All here.
void TfrmIzvestajiOsnovnaSredstva::BitBtn2Click()
{
    print(QStringLiteral("PopisnaListaSI"), [this] {
        const ListOptions o = listOptions(*this, QStringLiteral("PopisnaListaSI"));
        const assets::Heading h = headingOf(Title(QStringLiteral("PopisnaListaSI"))->text(), core::formatDate(o.day));
        return SmallInventoryListReport(ReportSources::fromProgram(), h, o);
    });
}

// The three depreciation slots differ only in their page and report function. Each takes the
// document under the cursor of the one shared dataset, so a document picked on one page is also
// the current one on the others.
void TfrmIzvestajiOsnovnaSredstva::btnIspis5Click()
{
    print(QStringLiteral("AmortizacijaPoKontima"), [this] {
        const DepreciationDocument d = depreciationDocument();
        // No date is given to the heading, since the document brings its own posting date with it.
        const assets::Heading h = headingOf(Title(QStringLiteral("AmortizacijaPoKontima"))->text());
        return DepreciationByAccountReport(ReportSources::fromProgram(), h, d);
    });
}

void TfrmIzvestajiOsnovnaSredstva::btnIspis6Click()
{
    print(QStringLiteral("PregledAmortizacije"), [this] {
        const DepreciationDocument d = depreciationDocument();
        const assets::Heading h = headingOf(Title(QStringLiteral("PregledAmortizacije"))->text());
        return DepreciationByAssetReport(ReportSources::fromProgram(), h, d);
    });
}

void TfrmIzvestajiOsnovnaSredstva::btnIspis7Click()
{
    print(QStringLiteral("AmortizacijePoPopisnimMestima"), [this] {
        const DepreciationDocument d = depreciationDocument();
        const assets::Heading h = headingOf(Title(QStringLiteral("AmortizacijePoPopisnimMestima"))->text());
        return DepreciationByPlaceReport(ReportSources::fromProgram(), h, d);
    });
}

void TfrmIzvestajiOsnovnaSredstva::btnIspis8Click()
{
    print(QStringLiteral("Popis"), [this] {
        // The page has the list of two, where index 0 is the chosen place and index 1 the whole
        // firm.
        const bool onePlace = Control<QComboBox>(QStringLiteral("Popis"), QStringLiteral("Mesto"))->currentIndex() == 0;
        db::Dataset* places = shared("PopisnaMesta");
        // For the whole firm the code stays empty, the text says so in words, and the report gets
        // true as !onePlace.
        const QString place = onePlace ? text(places, "Sifra") : QString();
        const QString placeText = onePlace ? text(places, "KomNaz") : QStringLiteral("za celu firmu");
        const assets::Heading h = headingOf(Title(QStringLiteral("Popis"))->text());
        return CountListReport(ReportSources::fromProgram(), h, !onePlace, place, placeText);
    });
}

void TfrmIzvestajiOsnovnaSredstva::BitBtn12Click()
{
    // This page has neither a title field nor a day picker, so the title is fixed and the date is
    // the actual current day, not moved into the business year.
    print(QStringLiteral("PopisInventara"), [] {
        db::Dataset* places = shared("PopisnaMesta");
        const QString place = text(places, "Sifra"), placeText = text(places, "KomNaz");
        const assets::Heading h = headingOf(QStringLiteral("Inventar"), core::formatDate(QDate::currentDate()));
        return PlaceInventoryReport(ReportSources::fromProgram(), h, place, placeText);
    });
}

void TfrmIzvestajiOsnovnaSredstva::Button1Click()
{
    print(QStringLiteral("PregledpoTipovima"), [this] {
        // Only the title goes into the heading; this report takes no day.
        const assets::Heading h = headingOf(Title(QStringLiteral("PregledpoTipovima"))->text());
        return StateByTypeReport(ReportSources::fromProgram(), h);
    });
}

// ------------------------------------------------------------------ the inventory-list workbooks

void TfrmIzvestajiOsnovnaSredstva::btnIzvoz1Click() { exportList(false); }
// true asks for the simple workbook; btnIzvoz1Click passes false for the full one.
void TfrmIzvestajiOsnovnaSredstva::Button2Click() { exportList(true); }

// Writes the workbook for the day on the Excel page. Switching btnPovratak off also makes
// closeEvent refuse, so the window lasts until the export ends.
void TfrmIzvestajiOsnovnaSredstva::exportList(bool simple)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // the buttons are off while it runs and as they were afterwards (a locked year keeps them off)
    QList<std::pair<QPushButton*, bool>> buttons;
    for (QPushButton* b : {btnPovratak, Control<QPushButton>(QStringLiteral("Excel"), QStringLiteral("btnIzvoz1")),
                           Control<QPushButton>(QStringLiteral("Excel"), QStringLiteral("Button2"))}) {
        // The state is noted before the button is switched off; in the other order every button
        // would be recorded as off.
        buttons.append({b, b->isEnabled()});
        b->setEnabled(false);
    }
    const auto restore = [&buttons] {
        for (const auto& [b, on] : buttons)
            b->setEnabled(on);
    };
    InventoryListResult r;
    try {
        ui::BusyCursor busy;
        // The file goes to OutputFolder when that is set and otherwise to the user's documents
        // folder.
        r = ExportInventoryList(*p, simple ? InventoryListKind::Simple : InventoryListKind::Full, Date(QStringLiteral("Excel"))->date(),
                                workbook::templatesFolder(),
                                OutputFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                                       : OutputFolder);
    } catch (...) {
        // The error goes on to the caller, but only after the buttons have their earlier state
        // back.
        restore();
        throw;
    }
    restore();
    // A failure is shown as an error; a success with an empty message shows nothing.
    if (r.failed)
        ui::interaction().error(r.message);
    else if (!r.message.isEmpty())
        ui::interaction().information(r.message);
}

// ------------------------------------------------------------------ search, activation, closing

void TfrmIzvestajiOsnovnaSredstva::Edit4Change()
{
    db::Dataset* os = shared("OsnovnaSredstva");
    if (!os)
        return;
    const QString t = Edit4->text();
    // An empty search takes the filter off altogether instead of filtering by an empty value.
    if (t.isEmpty()) {
        os->setFilter(QString());
        os->setFilterOptions({});
        return;
    }
    // the typed text is a bound value, never filter text
    const QString field = ComboBox4->currentIndex() == 1 ? QStringLiteral("InvBroj") : QStringLiteral("Sifra");
    os->setFilterOptions(db::FilterOption::CaseInsensitive);
    // Typing 12 with the first field chosen sets the filter [Sifra] = :tekst* with tekst bound to
    // 12. Only the field name, one of two fixed words, is put into the filter text.
    os->setFilter(QStringLiteral("[%1] = :tekst*").arg(field), {{QStringLiteral("tekst"), t}});
    // Switched on last, once the options and the text of the filter are both in place.
    os->setFiltered(true);
}

// Clearing a filled field already runs Edit4Change through textChanged, but clearing an empty one
// sends no signal; the direct call covers that case and repeats the reset harmlessly in the other.
void TfrmIzvestajiOsnovnaSredstva::ComboBox4Change()
{
    Edit4->clear();
    Edit4Change();
}

void TfrmIzvestajiOsnovnaSredstva::FormActivate()
{
    // Only the asset card window takes its search up again, and only when FormDeactivate kept one.
    if (windowTitle() != QLatin1String("Kartica osnovnih sredstava") || m_keptSearch.isEmpty())
        return;
    // Setting the text fires textChanged, which puts the filter back on the register; the kept
    // copy is then dropped so that it is used once.
    Edit4->setText(m_keptSearch);
    m_keptSearch.clear();
}

void TfrmIzvestajiOsnovnaSredstva::FormDeactivate()
{
    // the shared register shows its whole list to the other windows
    if (Edit4->text().isEmpty())
        return;
    // The text has to be kept before the field is cleared; clearing fires textChanged, and
    // Edit4Change then removes the filter.
    m_keptSearch = Edit4->text();
    Edit4->clear();
}

void TfrmIzvestajiOsnovnaSredstva::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The MDI frame is the parent only once the window has been placed in the area, so the
    // connection is made at showing and not in the constructor.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Show events can come repeatedly; the remembered frame keeps the handler from being connected
    // twice.
    if (!area || sub == m_sub)
        return;
    m_sub = sub;
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
        // Null means the area has no active window any more, not that another one took over, so
        // the search stays. While the window closes, closeEvent does the cleaning up.
        if (!w || m_closed)
            return;
        // m_active turns repeated signals into one call per change: FormActivate on coming in,
        // FormDeactivate when another window becomes active.
        if (w == sub && !m_active) {
            m_active = true;
            FormActivate();
        } else if (w != sub && m_active) {
            m_active = false;
            FormDeactivate();
        }
    });
    // Takes the state at showing, so a window that is already active does not count as newly
    // activated.
    m_active = area->activeSubWindow() == sub;
}

void TfrmIzvestajiOsnovnaSredstva::closeEvent(QCloseEvent* e)
{
    // closing waits while a report is being prepared
    if (!btnPovratak->isEnabled()) {
        e->ignore();
        return;
    }
    // The cleanup runs once even if the close event comes again.
    if (!m_closed) {
        m_closed = true;
        // Cut off first, so that later changes of the search field no longer touch the register's
        // filter.
        disconnect(Edit4, nullptr, this, nullptr);
        // An empty field means no filter of this window is set: it was never typed, or
        // FormDeactivate has already removed it.
        if (!Edit4->text().isEmpty())
            if (db::Dataset* os = shared("OsnovnaSredstva")) {
                os->setFilter(QString());
                os->setFilterOptions({});
            }
    }
    QWidget::closeEvent(e);
}

// Within the MDI area the frame is closed and passes the close on to this widget, so closeEvent
// can still refuse; outside it the widget closes itself.
void TfrmIzvestajiOsnovnaSredstva::btnPovratakClick()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// ------------------------------------------------------------------ openers

namespace {

// Accepts the null that Open may return and pages without a day picker, so openers can pass their
// result straight in.
void dated(TfrmIzvestajiOsnovnaSredstva* w, const QString& page)
{
    if (w)
        if (ui::DatePicker* d = w->Date(page))
            d->setValue(TfrmIzvestajiOsnovnaSredstva::ClampedToday());
}

} // namespace

void PrintAssetCard(TGlavnaF& main)
{
    TOSF* osf = OSF();
    if (!osf || !osf->OsnovnaSredstva->active() || osf->OsnovnaSredstva->isEmpty())
        return;
    // The record is noted before Open, because activating a card window can put a kept search back
    // and so move the register's cursor; locate afterwards returns to the asset.
    const QVariant record = osf->OsnovnaSredstva->fieldByName(QStringLiteral("Record")).value();
    // The caption has to equal the one of MenuItem86 and the one FormActivate tests, or the window
    // would not take up its kept search.
    auto* w = TfrmIzvestajiOsnovnaSredstva::Open(main, QStringLiteral("Kartica osnovnih sredstava"), QStringLiteral("KarticaOS"), 1007);
    if (!w)
        return;
    osf->OsnovnaSredstva->locate(QStringLiteral("Record"), record);
    w->Heading(QStringLiteral("KarticaOS"))->setText(u("Izveštaj: Kartica osnovnih sredstava"));
    dated(w, QStringLiteral("KarticaOS"));
}

// Prints from the current row of either book's header table; without the module or a current row
// it does nothing.
void PrintChangeDocument(TGlavnaF& main, bool smallInventory)
{
    TOSF* osf = OSF();
    db::Table* g = osf ? (smallInventory ? osf->SIGla : osf->OSGla) : nullptr;
    if (!g || !g->active() || g->isEmpty())
        return;
    const QVariant record = g->fieldByName(QStringLiteral("Record")).value();
    const QString page = smallInventory ? QStringLiteral("DokumentiSI") : QStringLiteral("DokumentiOS");
    // The captions are those of the menu commands MenuItem85 and Dokumentinventara1 for the same
    // pages.
    auto* w = TfrmIzvestajiOsnovnaSredstva::Open(
        main, smallInventory ? QStringLiteral("Dokumenta inventara") : QStringLiteral("Dokumenta osnovnih sredstava"), page,
        smallInventory ? 0 : 1006);
    if (!w)
        return;
    // Puts the shared cursor back on the document that was current before the window opened.
    g->locate(QStringLiteral("Record"), record);
    w->Heading(page)->setText(smallInventory ? u("Izveštaj: Dokumenta inventara") : u("Izveštaj: Dokumenta osnovnih sredstava"));
}

// Called by the F10 handler of the code-list window of the inventory places; it uses the caption
// and page of MenuItem88.
void PrintPlaceList(TGlavnaF& main)
{
    dated(TfrmIzvestajiOsnovnaSredstva::Open(main, QStringLiteral("Popisna lista osnovnih sredstava"), QStringLiteral("PopisnaLista")),
          QStringLiteral("PopisnaLista"));
}

// Commands that only open a page, with or without a date, come from the table; those that also set
// a title, heading or special date follow one by one.
void InstallAssetReportCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    using W = TfrmIzvestajiOsnovnaSredstva;
    struct Command {
        // Component name of the menu item, which has to match the menu tree.
        const char* item;
        // The window's caption, often different from the item's text; for PregledPoKontima it also
        // picks the grouping.
        const char* caption;
        const char* page;
        int help;
        // Whether the page's day is set to today kept within the business year; true only for
        // pages that have a day picker.
        bool date;
    };
    // Static because each command keeps a reference to its row and uses it long after this
    // function has returned.
    static const Command kCommands[] = {
        {"MenuItem86", "Kartica osnovnih sredstava", "KarticaOS", 1007, true},
        {"MenuItem87", "Pregled stanja osnovnih sredstava", "PregledPoKontima", 1006, true},
        {"MenuItem89", "Popis amortizacije", "PregledAmortizacije", 1006, false},
        {"MenuItem90", "Pregled amortizacije po popisnim mestima", "AmortizacijePoPopisnimMestima", 1006, false},
        {"MenuItem91", "Pregled amortizacije po kontima", "AmortizacijaPoKontima", 1006, false},
        {"Knjigaosnovnihsredstava1", "Knjiga osnovnih sredstava", "KnjigaOsnovnihSredstava", 1006, true},
        {"Knjigaosnovnihsredstavapokontima1", "Knjiga osnovnih sredstava po kontima", "KnjigaOsnovnihSredstavaPoKontima", 1006,
         true},
        {"Popisnalistainventara1", "Popisna lista inventara", "PopisnaListaSI", 1006, true},
        {"MenuItem88", "Popisna lista osnovnih sredstava", "PopisnaLista", 1006, true},
        {"Popisinventara1", "Spisak inventara", "PopisInventara", 0, false},
        {"Popisnalista1", "Popis osnovnih sredstava", "Popis", 1006, false},
    };
    for (const Command& c : kCommands)
        main.SetCommand(QString::fromLatin1(c.item), [m, &c] {
            // the depreciation pages list the documents as they are now
            const QString page = QString::fromLatin1(c.page);
            // The prefix covers AmortizacijaPoKontima and AmortizacijePoPopisnimMestima;
            // PregledAmortizacije begins differently and is named separately. The refresh comes
            // before Open, so the window shows current rows from the start.
            if (TOSF* osf = OSF(); osf && (page.startsWith(QLatin1String("Amortiz")) || page == QLatin1String("PregledAmortizacije")))
                osf->AmorRevGl->refresh();
            W* w = W::Open(*m, QString::fromLatin1(c.caption), QString::fromLatin1(c.page), c.help);
            if (w && c.date)
                dated(w, QString::fromLatin1(c.page));
        });
    main.SetCommand(QStringLiteral("MenuItem85"), [m] {
        if (W* w = W::Open(*m, QStringLiteral("Dokumenta osnovnih sredstava"), QStringLiteral("DokumentiOS")))
            w->Heading(QStringLiteral("DokumentiOS"))->setText(u("Izveštaj: Dokumenta osnovnih sredstava"));
    });
    main.SetCommand(QStringLiteral("Dokumentinventara1"), [m] {
        if (W* w = W::Open(*m, QStringLiteral("Dokumenta inventara"), QStringLiteral("DokumentiSI"), 0))
            w->Heading(QStringLiteral("DokumentiSI"))->setText(u("Izveštaj: Dokumenta inventara"));
    });
    main.SetCommand(QStringLiteral("PopisnalistaosnovnihsredstavaExcel1"), [m] {
        if (W* w = W::Open(*m, QStringLiteral("Popisna lista (Excel)"), QStringLiteral("Excel"), 0)) {
            // today, lowered to the end of the business year
            TPodaciF* p = PodaciF();
            const int year = p ? p->Option(QStringLiteral("Tren akt god")).toInt() : 0;
            const QDate today = QDate::currentDate();
            // Unlike ClampedToday this only lowers the day. With today 10 March 2025, the year
            // 2024 gives 31 December 2024, while the year 2026 leaves today unchanged.
            w->Date(QStringLiteral("Excel"))->setValue(year > 0 && today > QDate(year, 12, 31) ? QDate(year, 12, 31) : today);
        }
    });
    // the two commands of one caption share its window; the last chooses the page
    const QString byType = QStringLiteral("Pregled stanja osnovnih sredstava po tipovima");
    main.SetCommand(QStringLiteral("Pregledstanjaosnovnihsredstavapotipovima1"), [m, byType] {
        if (W* w = W::Open(*m, byType, QStringLiteral("PregledpoTipovima")))
            w->Title(QStringLiteral("PregledpoTipovima"))->setText(byType);
    });
    // The caption makes btnIspis3Click group by type. The title and heading are set as well
    // because the page's own defaults speak of accounts.
    main.SetCommand(QStringLiteral("Pregledstanjaosnovnihsredstavapotipovima2"), [m, byType] {
        if (W* w = W::Open(*m, byType, QStringLiteral("PregledPoKontima"))) {
            dated(w, QStringLiteral("PregledPoKontima"));
            w->Title(QStringLiteral("PregledPoKontima"))->setText(QStringLiteral("Pregled osnovnih sredstava po tipovima"));
            w->Heading(QStringLiteral("PregledPoKontima"))->setText(QStringLiteral("Izvestaj: Pregled osnovnih sredstava po tipovima"));
        }
    });
    // Uses the same page as the overview by account; this caption leads btnIspis3Click to group by
    // source.
    main.SetCommand(QStringLiteral("Pregledstanjaosnovnihsredstavapoizvorimasredstava1"), [m] {
        if (W* w = W::Open(*m, QStringLiteral("Pregled stanja osnovnih sredstava po izvorima sredstava"),
                           QStringLiteral("PregledPoKontima"))) {
            dated(w, QStringLiteral("PregledPoKontima"));
            w->Title(QStringLiteral("PregledPoKontima"))->setText(QStringLiteral("Pregled osnovnih sredstava po izvorima finansiranja"));
            w->Heading(QStringLiteral("PregledPoKontima"))
                ->setText(QStringLiteral("Izvestaj: Pregled osnovnih sredstava po izvorima finansiranja"));
        }
    });
}

} // namespace assets

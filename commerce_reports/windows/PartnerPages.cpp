/*
 * Opens, fills and prints the partner pages of the report window. A menu command calls an opener,
 * which brings up the window on its page, builds the controls on first use and, where the page has
 * a period, sets its dates on every opening. The print functions keep no state of their own: they
 * read the choices back from the window by object name, fetch the rows, make a layout and hand it
 * to the preview. The names given while building must therefore match those used while printing.
 * The card and the partner list also share one dataset of partners, whose current row decides
 * whose card is printed.
 */
#include "commerce_reports/windows/PartnerPages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "codelists/IzvSifF.h"
#include "commerce_reports/PartnerReports.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/PartnerQueries.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace commerce_reports {

using ledger::SavedOpenItems;
using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr int kHelp = 1143;

// Finds a control by object name and type anywhere in the window, and gives null until the page
// that holds it has been built.
template <class T> T* child(const TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// The shared dataset may be missing or closed, so the openers and print functions test it before
// they use it.
db::Dataset* partners() { return TIzvestaji1F::Shared(QStringLiteral("ImeFirme")); }

// A row of the page below its title: a caption and its control, or a control across.
struct Rows {
    // The row counter starts at 2, under the heading and the title line, and each call uses up one
    // row. On the balances page the group takes row 2 and the two dates rows 3 and 4.
    PageParts parts;
    int row = 2;
    void add(QWidget* w) { parts.grid->addWidget(w, row++, 0, 1, 4); }
    ui::DatePicker* date(const char* name, const QString& caption)
    {
        auto* d = new ui::DatePicker(parts.page);
        d->setObjectName(QString::fromLatin1(name));
        parts.grid->addWidget(new QLabel(caption, parts.page), row, 0);
        parts.grid->addWidget(d, row++, 1);
        return d;
    }
};

// The page once: heading, "Naslov:" with its default, "Ispis"; false when it stands already.
bool page(TIzvestaji1F& w, const char* name, const QString& heading, const char* title, const QString& text,
          const char* button, void (*print)(TIzvestaji1F&), Rows& rows)
{
    // The test comes before BuildPage, which would return the old parts as if they were new; the
    // caller would then add its controls a second time and the default title would replace the
    // user's text.
    if (w.findChild<QPushButton*>(QString::fromLatin1(button)))
        return false;
    rows.parts = BuildPage(w, QString::fromLatin1(name), heading, QString::fromLatin1(title), QString::fromLatin1(button), print);
    if (!rows.parts.page)
        return false;
    rows.parts.title->setText(text);
    return true;
}

// "Vrsta partnera:": the four kinds, the first chosen.
void kindGroup(Rows& b, const char* name)
{
    auto* box = new QGroupBox(u("Vrsta partnera:"), b.parts.page);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    // The button group is an object without a face, named apart from the box so that chosenKind
    // can find it: "RadioGroup1" gives "RadioGroup1Group".
    group->setObjectName(QString::fromLatin1(name) + QStringLiteral("Group"));
    int id = 0;
    // The order of the captions fixes the ids 0 to 3, which chosenKind maps to the saved queries.
    // Reordering them here alone would print another kind of partner under the chosen caption.
    for (const char* text : {"domaci dobavljaci", "strani dobavljaci", "domaci kupci", "strani kupci"}) {
        auto* r = new QRadioButton(u(text), box);
        r->setObjectName(QString::fromLatin1(name) + QString::number(id));
        group->addButton(r, id++);
        layout->addWidget(r);
    }
    // One button is checked from the start, and a QButtonGroup is exclusive by default, so a built
    // group has an id from 0 to 3.
    group->button(0)->setChecked(true);
    b.add(box);
}

SavedOpenItems chosenKind(const TIzvestaji1F& w, const char* name)
{
    auto* group = w.findChild<QButtonGroup*>(QString::fromLatin1(name) + QStringLiteral("Group"));
    // A missing group and a group with nothing checked both give -1 and end in the exception, so
    // no query runs for a kind nobody chose.
    switch (group ? group->checkedId() : -1) {
    case 0: return SavedOpenItems::DomesticSuppliers;
    case 1: return SavedOpenItems::ForeignSuppliers;
    case 2: return SavedOpenItems::DomesticCustomers;
    case 3: return SavedOpenItems::ForeignCustomers;
    default: break;
    }
    throw std::logic_error("no partner kind");
}

// The period's opening dates: 1 January of the active year and `end`.
void setPeriod(TIzvestaji1F& w, const char* from, const char* to, const QDate& end)
{
    // Both pickers must exist, as they are used without a test; the openers build the page first.
    auto* od = child<ui::DatePicker>(w, from);
    auto* doo = child<ui::DatePicker>(w, to);
    // The linked pickers limit each other, so limits left from an earlier choice could refuse the
    // new dates. With an end of 1 February left over, a later start would not be accepted;
    // widening both first removes that dependence.
    od->setMaximumDate(QDate(9999, 12, 31));
    doo->setMinimumDate(QDate(100, 1, 1));
    SetPeriod(od, doo, end);
}

void buildOpenItems(TIzvestaji1F& w)
{
    Rows b;
    // Only a page built just now gets the group; on later openings the user's last choice stands.
    if (page(w, "4", u("Izveštaj: Pregled otvorenih stavki"), "Edit4", u("Pregled otvorenih stavki"), "BitBtn4",
             PrintOpenItems, b))
        kindGroup(b, "RadioGroup1");
}

void buildBalances(TIzvestaji1F& w)
{
    Rows b;
    if (!page(w, "6", u("Izveštaj: Salda kupaca/dobavljača"), "Edit6", u("Salda"), "BitBtn5", PrintBalances, b))
        return;
    kindGroup(b, "RadioGroup2");
    // The first date is made in its own statement so that it takes the upper row; the second is
    // made inside the call that links the two.
    ui::DatePicker* od = b.date("DateTimePicker8", u("od:"));
    ui::linkDateRange(od, b.date("DateTimePicker9", u("do (neuključujući i ovaj dan):")));
}

void buildCard(TIzvestaji1F& w)
{
    Rows b;
    if (!page(w, "11", u("Izveštaj: Kartica kupaca"), "Edit11", u("Kartica kupaca"), "BitBtn11", PrintPartnerCard, b))
        return;
    b.add(DatasetGrid(b.parts.page, QStringLiteral("DBGrid11"), partners(),
                      {{QStringLiteral("Sifra"), u("Šifra"), 60}, {QStringLiteral("KomNaz"), u("Naziv i sedište firme"), 320}}));
    // b.row already points past the grid, so row - 1 is the grid's own row, here 3 - 1 = 2. It
    // takes the spare height and the dates below keep theirs.
    b.parts.grid->setRowStretch(b.row - 1, 1);
    ui::DatePicker* od = b.date("DateTimePicker18", u("od:"));
    ui::linkDateRange(od, b.date("DateTimePicker19", u("do (neuključujući i ovaj dan):")));
}

void buildList(TIzvestaji1F& w)
{
    Rows b;
    page(w, "19", u("Izveštaj: Popis poslovnih partnera"), "Edit19", u("Popis poslovnih partnera"), "BitBtn19",
         PrintPartnerList, b);
}

void preview(TIzvestaji1F& w, GoodsLayout& l)
{
    // The callback holds the layout by reference, so it may run only while the caller's layout
    // lives, that is, before ShowPreview returns.
    w.ShowPreview([&l] { report::preview(l.report); });
}

QString title(const TIzvestaji1F& w, const char* name) { return child<QLineEdit>(w, name)->text(); }

} // namespace

TIzvestaji1F* OpenOpenItems(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Pregled otvorenih stavki"), QStringLiteral("4"), kHelp);
    if (w)
        buildOpenItems(*w);
    return w;
}

TIzvestaji1F* OpenBalances(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Salda kupaca/dobavaljaca"), QStringLiteral("6"), kHelp);
    if (!w)
        return nullptr;
    buildBalances(*w);
    // The end day is not part of the period, so tomorrow is needed to take in today: opened on 5
    // March, the period ends before 6 March.
    setPeriod(*w, "DateTimePicker8", "DateTimePicker9", QDate::currentDate().addDays(1));
    return w;
}

TIzvestaji1F* OpenPartnerCard(TGlavnaF& main, bool supplier, const std::optional<QString>& partner)
{
    // The caption does more than name the window: PrintPartnerCard compares the window title with
    // kCustomerCard to choose between customer and supplier.
    TIzvestaji1F* w = TIzvestaji1F::Open(main, supplier ? kSupplierCard : kCustomerCard, QStringLiteral("11"), kHelp);
    if (!w)
        return nullptr;
    buildCard(*w);
    // Customers and suppliers share the page, and BuildPage sets the heading only once, so heading
    // and title are written on every opening. A title typed by the user is lost here, unlike on
    // the other partner pages.
    child<QLabel>(*w, "BitBtn11Naslov")->setText(supplier ? u("Izveštaj: Kartica dobavljača") : u("Izveštaj: Kartica kupaca"));
    child<QLineEdit>(*w, "Edit11")->setText(supplier ? u("Kartica dobavljača") : u("Kartica kupaca"));
    // From the open-items window the card runs to today, from a menu to tomorrow.
    setPeriod(*w, "DateTimePicker18", "DateTimePicker19", QDate::currentDate().addDays(partner ? 0 : 1));
    // The refresh comes before the search, so that a partner added meanwhile can be found and the
    // search sets the final row. From a menu no partner is given and no search is made.
    if (db::Dataset* ds = partners(); ds && ds->active()) {
        ds->refresh();
        if (partner)
            ds->locate(QStringLiteral("Sifra"), *partner);
    }
    return w;
}

TIzvestaji1F* OpenPartnerList(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Popis poslovnih partnera"), QStringLiteral("19"), kHelp);
    if (w)
        buildList(*w);
    return w;
}

void PrintOpenItems(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // The kind is read before the busy cursor and the query, so a missing choice throws before any
    // work is done.
    const SavedOpenItems kind = chosenKind(w, "RadioGroup1");
    // The saved files come from outside the program: the data layer refuses one that
    // writes and stops one past its time or row limit. Any error is shown by the
    // button's handler, and nothing is previewed.
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        const QList<ledger::OpenItemRow> rows =
            ledger::otvStavkeKup2(*p->Godina, *p->Stalni, kind, QDate::currentDate());
        l = OtvStavkeDrelk(rows, kind, PrintHeading::fromProgram(), title(w, "Edit4"));
    }
    preview(w, *l);
}

void PrintBalances(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const SavedOpenItems kind = chosenKind(w, "RadioGroup2");
    // The layout is declared outside the inner block because it must outlive it: the block ends
    // the busy cursor before the preview opens.
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        const QList<ledger::SavedBalanceRow> rows = ledger::SaldoKup2(*p->Godina, *p->Stalni, kind);
        // The two dates go to the layout only; the saved query above is chosen by year folder and
        // kind.
        l = SaldaKupDobDrelk(rows, kind, child<ui::DatePicker>(w, "DateTimePicker8")->date(),
                             child<ui::DatePicker>(w, "DateTimePicker9")->date(), PrintHeading::fromProgram(),
                             title(w, "Edit6"));
    }
    preview(w, *l);
}

void PrintPartnerCard(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* ds = partners();
    // The card needs a current partner row, so with no program data or no partners the button does
    // nothing.
    if (!p || !ds || !ds->active() || ds->isEmpty())
        return;
    // Any title other than exactly kCustomerCard counts as the supplier card, so a change of that
    // caption must go through the constant.
    const bool supplier = w.windowTitle() != kCustomerCard;
    const QString code = ds->fieldByName(QStringLiteral("Sifra")).asString();
    db::Field* name = ds->findField(QStringLiteral("KomNaz"));
    const QDate from = child<ui::DatePicker>(w, "DateTimePicker18")->date();
    const QDate to = child<ui::DatePicker>(w, "DateTimePicker19")->date();
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        const QList<ledger::PartnerCardRow> rows =
            supplier ? ledger::KarDob(*p->Godina, code, from, to) : ledger::KarKup(*p->Godina, code, from, to);
        // The partner's name heads the card, and the code stands in when the dataset has no field
        // KomNaz.
        l = KarKupDob(rows, supplier ? ledger::PartnerSide::Supplier : ledger::PartnerSide::Customer,
                      name ? QString(name->asString()) : code, from, to, PrintHeading::fromProgram(), title(w, "Edit11"));
    }
    preview(w, *l);
}

void PrintPartnerList(TIzvestaji1F& w)
{
    // The list is printed straight from the shared dataset, with no query or layout made here; a
    // closed dataset prints nothing.
    if (db::Dataset* ds = partners(); ds && ds->active())
        w.ShowPreview([&] { codelists::PrintPartners(*ds, title(w, "Edit19")); });
}

void InstallPartnerCommands(TGlavnaF& main)
{
    // The open items' menu: no side-panel button installs it. Its statement of
    // open items has no command, for page "21" prints nothing.
    shell::BuildMenuTree(main, QStringLiteral("Stavke"),
                         {{"Izvestaji3", "Izvestaji", {
                             {"Pregledotvorenihstavki1", "Pregled otvorenih stavki"},
                             {"Saldakupacadobavljaca2", "Salda kupaca/dobavljaca"},
                             {"Karticakupaca1", "Kartica kupaca"},
                             {"Karticadobavljaca1", "Kartica dobavljaca"},
                             {"Izvodotvorenihstavkikupaca1", "Izvod otvorenih stavki kupaca"},
                         }}});
    // The keys repeat the item names of the tree above, so a name must be changed in both places.
    // The handlers hold main by reference and must not outlive it.
    main.SetCommand(QStringLiteral("Pregledotvorenihstavki1"), [&main] { OpenOpenItems(main); });
    main.SetCommand(QStringLiteral("Saldakupacadobavljaca2"), [&main] { OpenBalances(main); });
    main.SetCommand(QStringLiteral("Karticakupaca1"), [&main] { OpenPartnerCard(main, false); });
    main.SetCommand(QStringLiteral("Karticadobavljaca1"), [&main] { OpenPartnerCard(main, true); });
    main.SetCommand(QStringLiteral("Popisposlovnihpartnera1"), [&main] { OpenPartnerList(main); });
    // F10 of the open-items window: the customer card of the current row's partner.
    main.SetCommand(QStringLiteral("StavkeF.F10"), [&main] {
        db::Dataset* items = TIzvestaji1F::Shared(QStringLiteral("OtvoreneStavke"));
        // The partner stays empty when the open items are closed, empty or lack the field. It is
        // still passed on, and an empty text counts as a partner given, so the card ends today in
        // that case too.
        QString partner;
        if (items && items->active() && !items->isEmpty())
            if (db::Field* f = items->findField(QStringLiteral("SifProj")))
                partner = f->asString();
        // The title of the active window decides the side, and it is read before OpenPartnerCard
        // brings up the report window. Creditors' items give the supplier card, any other window
        // the customer card.
        OpenPartnerCard(main, main.ActiveChild() && main.ActiveChild()->windowTitle() ==
                                                        QStringLiteral("Zatvaranje stavki poverioca"),
                        partner);
    });
}

} // namespace commerce_reports

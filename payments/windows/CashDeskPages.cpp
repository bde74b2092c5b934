// The cash-desk pages of the report window ("29", "33", "34", "52", "53") and
// the menu commands that open them.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include "ledger/windows/Izvestaji1F.h"
#include "payments/CashDesk.h"
#include "payments/CashDeskReports.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/windows/Preview.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace payments {

namespace {

using ledger::TIzvestaji1F;

QString u(const char* s) { return QString::fromUtf8(s); }

// The page's own controls, made once per window.
QWidget* pageWidget(TIzvestaji1F& w, const QString& page, bool& made)
{
    QWidget* p = w.Page(page);
    made = false;
    // Without such a page there is nowhere to put controls. The callers test for null and give up
    // quietly.
    if (!p)
        return nullptr;
    // The container is found again by its name, for example CashPage29 for page "29". Callers see
    // made as false and do not create the controls and their connections a second time.
    if (auto* existing = p->findChild<QWidget*>(QStringLiteral("CashPage") + page))
        return existing;
    auto* c = new QWidget(p);
    c->setObjectName(QStringLiteral("CashPage") + page);
    // The page may have a layout already, and a widget can hold only one, so a new one is made
    // only when there is none.
    if (!p->layout())
        new QVBoxLayout(p);
    p->layout()->addWidget(c);
    made = true;
    return c;
}

QPushButton* printButton(QWidget* parent, const char* name, const QString& caption = u("Ispis"))
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The grid shows the shared BlagGlava dataset through a data source of its own. Choosing a row
// therefore moves the current sheet for the whole program, and the reports rely on that when they
// read the current sheet. The parent owns both objects.
ui::DBGrid* sheetsGrid(QWidget* parent, const char* name)
{
    auto* src = new db::DataSource(BlagajnaDM()->BlagGlava, parent);
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(src);
    g->setColumns({{u("KomNaz"), u("Blagajna"), 200}, {u("Broj dnevnika"), {}, 80}, {u("Od"), {}, 76}, {u("Do"), {}, 76},
                   {u("Raz"), u("Raz."), 40}});
    return g;
}

// Works like sheetsGrid but on the shared BlagStavke, so a filter set by itemSearch or by the
// payout page shows in this grid at once.
ui::DBGrid* itemsGrid(QWidget* parent, const char* name)
{
    auto* src = new db::DataSource(BlagajnaDM()->BlagStavke, parent);
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(src);
    g->setColumns({{u("SkrNaz"), u("Dok."), 40}, {u("Broj"), {}, 44}, {u("Datum"), {}, 76}, {u("Iznos"), {}, 90},
                   {u("NazivPromene"), u("Naziv promene"), 180}});
    return g;
}

// The callback holds the report by reference and the callers pass a local variable, so ShowPreview
// has to run it before it returns.
void preview(TIzvestaji1F& w, CashReport& c)
{
    w.ShowPreview([&] { report::preview(*c.report, c.report->title); });
}

// Filters the shared items by document number and kind. A blank text takes the filter off, which
// is how the pages undo a search.
void itemSearch(QComboBox* choice, QLineEdit* edit)
{
    db::Table& s = *BlagajnaDM()->BlagStavke;
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        s.setFilter(QString());
        s.setFiltered(false);
        return;
    }
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // With "12" and the first choice this finds receipt number 12, and with the second choice
    // payout number 12. A text such as "12a" is no whole number and gets record -1 instead, so the
    // grid does not keep the previous result.
    if (ok)
        s.setFilter(QStringLiteral("[Broj]=:n and [Vrsta dokumenta]=:v"),
                    {{QStringLiteral("n"), n}, {QStringLiteral("v"), choice->currentIndex() == 0 ? kReceipt : kPayout}});
    else
        s.setFilter(QStringLiteral("[Record]=:n"), {{QStringLiteral("n"), -1}});
    s.setFiltered(true);
}

// Filters the windows' pages set on the shared datasets go when the window goes.
void clearOnClose(TIzvestaji1F& w, bool items)
{
    // The handler captures only the flag because the window is already being destroyed. The data
    // module is tested since it may be gone before the window when the program ends.
    QObject::connect(&w, &QObject::destroyed, [items] {
        if (TBlagajnaDM* d = BlagajnaDM()) {
            // The kind is handed back its present value, so closing the window does not change
            // which cash desk is in use.
            d->SetKind(d->Kind);
            if (items) {
                d->BlagStavke->setFilter(QString());
                d->BlagStavke->setFiltered(false);
            }
        }
    });
}

// Runs f(true) whenever the report window becomes the active child window and
// f(false) when another one does (closing clears the filters, clearOnClose).
void whileActive(TGlavnaF& main, TIzvestaji1F& w, const std::function<void(bool)>& f)
{
    // Outside a child window of the main window there is no activation to follow, and f is then
    // not called at all.
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    QMdiArea* area = main.mdiArea();
    if (!sub || !area)
        return;
    // The report window is the context object, so the connection ends with it and the stored sub
    // pointer is not used afterwards.
    QObject::connect(area, &QMdiArea::subWindowActivated, &w, [sub, f](QMdiSubWindow* now) {
        // Qt sends null when no child window is active any more. This is not a change to another
        // window, so the state is left as it was.
        if (now)
            f(now == sub);
    });
    // The window may have been activated before the connection was made, so f is called once for
    // the present state.
    f(area->activeSubWindow() == sub);
}

} // namespace

// The controls are built on the first opening only, while the list of desks and the two dates are
// set again on every opening. The cheques flag does no more than narrow the list of desks.
void OpenCashierReport(TGlavnaF& main, bool cheques)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Blagajnicki izvestaj"), QStringLiteral("29"), 123);
    if (!w)
        return;
    bool made = false;
    QWidget* p = pageWidget(*w, QStringLiteral("29"), made);
    if (!p)
        return;
    // On a later opening the box is looked up by its object name, so the name set below must match
    // this one. The same goes for the two date pickers.
    auto* desks = made ? new QComboBox(p) : p->findChild<QComboBox*>(QStringLiteral("DnevBlagDok"));
    if (made) {
        desks->setObjectName(QStringLiteral("DnevBlagDok"));
        auto* from = new ui::DatePicker(p);
        from->setObjectName(QStringLiteral("DateTimePicker35"));
        auto* to = new ui::DatePicker(p);
        to->setObjectName(QStringLiteral("DateTimePicker36"));
        ui::linkDateRange(from, to);
        auto* title = new QLineEdit(u("Blagajnieki izvestaj"), p);
        title->setObjectName(QStringLiteral("Edit35"));
        auto* print = printButton(p, "BitBtn30");
        auto* g = new QGridLayout(p);
        g->addWidget(new QLabel(u("Blagajna:"), p), 0, 0);
        g->addWidget(desks, 0, 1, 1, 3);
        g->addWidget(new QLabel(u("...od (uključujući i ovaj dan):"), p), 1, 0);
        g->addWidget(from, 1, 1);
        g->addWidget(new QLabel(u("...do (neuključujući i ovaj dan):"), p), 1, 2);
        g->addWidget(to, 1, 3);
        g->addWidget(new QLabel(u("Naslov:"), p), 2, 0);
        g->addWidget(title, 2, 1, 1, 3);
        g->addWidget(print, 3, 3);
        g->setRowStretch(4, 1);
        // The options are read at the click, so the report follows what the page shows then. An
        // empty list of desks gives an empty code and nothing is printed.
        QObject::connect(print, &QPushButton::clicked, w, [w, desks, from, to, title] {
            const QString sif = desks->currentData().toString();
            if (sif.isEmpty())
                return;
            JournalOptions o;
            {
                // The cursor is busy only while the options are gathered. The block ends before
                // the report is made and its preview opens.
                ui::BusyCursor busy;
                o.title = title->text();
                o.sifDokumenta = sif;
                o.blagajna = BlagajnaDM()->CashDeskName(sif);
                o.from = from->date();
                o.end = to->date();
                o.openingBefore = o.from;
                // The number is taken from the current sheet of the shared dataset, not from the
                // chosen period. With no sheet it is 1.
                o.brojDnevnika = BlagajnaDM()->HasSheet()
                                     ? int(BlagajnaDM()->BlagGlava->fieldByName(u("Broj dnevnika")).asInteger())
                                     : 1;
                // The end date is not part of the period, so the balance is dated one day earlier:
                // a period from 01.03.2024 to 08.03.2024 closes on 07.03.2024.
                o.closingCaption = u("Saldo na dan ") + core::formatDate(o.end.addDays(-1)) + u(":");
            }
            CashReport c = JournalReport(o);
            preview(*w, c);
        });
    }
    // The cash desks that have sheets (of the cheque cash desk only, from its menu).
    desks->clear();
    TBlagajnaDM& d = *BlagajnaDM();
    const QString sql = cheques ? QStringLiteral("SELECT DISTINCT \"Sif dokumenta\" FROM blagglava WHERE \"Vrsta\" = "
                                                 "'cekovi' ORDER BY 1")
                                : QStringLiteral("SELECT DISTINCT \"Sif dokumenta\" FROM blagglava ORDER BY 1");
    // The item shows the code with the name of the desk but carries the bare code as its data, and
    // the print handler reads that data.
    for (const db::Row& r : d.podaci.Godina->select(sql)) {
        const QString sif = r.value(0).toString();
        desks->addItem(sif + QLatin1Char(' ') + d.CashDeskName(sif), sif);
    }
    p->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker35"))->setValue(QDate::currentDate());
    // The end day is left out of the period, so today and tomorrow together make a report of today
    // alone.
    p->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker36"))->setValue(QDate::currentDate().addDays(1));
}

// Shows the sheets and their items and prints the order of the current item. The page is built
// once per window, and its grids follow the shared datasets without further work here.
void OpenCashOrder(TGlavnaF& main, bool cheques)
{
    const QString caption = cheques ? u("Uplatni/isplatni nalog cekova") : u("Uplatni/isplatni nalog");
    TBlagajnaDM& d = *BlagajnaDM();
    // The kind is set before the page is looked up, so it also takes effect when the window is
    // already open. From the menu of the main desk the kind is left as it is.
    if (cheques)
        d.SetKind(kChequeDesk);
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("33"), 124);
    if (!w)
        return;
    bool made = false;
    QWidget* p = pageWidget(*w, QStringLiteral("33"), made);
    if (!p || !made)
        return;
    auto* g = new QGridLayout(p);
    g->addWidget(sheetsGrid(p, "DBGrid26"), 0, 0, 1, 4);
    auto* choice = new QComboBox(p);
    choice->setObjectName(QStringLiteral("ComboBox11"));
    choice->addItems({u("Broj uplatnice"), u("Broj isplatnice")});
    auto* search = new QLineEdit(p);
    search->setObjectName(QStringLiteral("Edit38"));
    g->addWidget(new QLabel(u("Traži:"), p), 1, 0);
    g->addWidget(choice, 1, 1);
    g->addWidget(search, 1, 2, 1, 2);
    g->addWidget(itemsGrid(p, "DBGrid27"), 2, 0, 1, 4);
    auto* title = new QLineEdit(u("Uplatni / isplatni nalog"), p);
    title->setObjectName(QStringLiteral("Edit39"));
    g->addWidget(new QLabel(u("Naslov:"), p), 3, 0);
    g->addWidget(title, 3, 1, 1, 2);
    auto* print = printButton(p, cheques ? "BitBtn58" : "BitBtn34");
    g->addWidget(print, 3, 3);
    // A number typed for one kind of document is not carried over to the other. Clearing the text
    // also removes the filter, through textChanged.
    QObject::connect(choice, &QComboBox::currentIndexChanged, search, [search] { search->clear(); });
    QObject::connect(search, &QLineEdit::textChanged, search, [choice, search] { itemSearch(choice, search); });
    // The search text waits aside while the window is inactive, so that other
    // windows see every item.
    auto* kept = new QLabel(p);
    kept->setObjectName(QStringLiteral("Label38"));
    kept->hide();
    whileActive(main, *w, [search, kept](bool active) {
        if (active && !kept->text().isEmpty()) {
            // Setting the text fires textChanged, and itemSearch puts the filter back.
            search->setText(kept->text());
            kept->clear();
        } else if (!active && !search->text().isEmpty()) {
            // The text has to be saved before it is cleared. Clearing runs itemSearch with an
            // empty text, which shows all the items to the other windows.
            kept->setText(search->text());
            search->clear();
        }
    });
    // The title names the current item.
    auto* items = new db::DataSource(d.BlagStavke, p);
    // For receipt 12 the title becomes "Nalog za uplatu broj: 12". With no item the title stays as
    // it is, and a title typed by hand lasts until this runs again.
    const auto retitle = [title] {
        db::Dataset& s = *BlagajnaDM()->BlagStavke;
        if (!s.active() || s.isEmpty())
            return;
        const bool receipt = s.fieldByName(u("Vrsta dokumenta")).asString() == kReceipt;
        title->setText((receipt ? u("Nalog za uplatu broj: ") : u("Nalog za isplatu broj: ")) +
                       QString(s.fieldByName(u("Broj")).asString()));
    };
    // A given field means that one field of the item has changed, and the title is then left
    // alone. It is rebuilt only when no field is named.
    items->onDataChange = [retitle](db::DataSource&, db::Field* f) {
        if (!f)
            retitle();
    };
    // Sets the title for the item that is current already, without waiting for the next change.
    retitle();
    QObject::connect(print, &QPushButton::clicked, w, [w, title, cheques] {
        CashReport c = cheques ? ChequeOrderReport(title->text()) : CashOrderReport(title->text());
        preview(*w, c);
    });
    clearOnClose(*w, true);
}

// Prints the journal of the sheet selected in the grid. Both menus open this same page and the
// kind is not set here, so the sheets listed are those the data module holds at the moment.
void OpenSheetJournal(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Dnevnik blagajne"), QStringLiteral("34"), 122);
    if (!w)
        return;
    bool made = false;
    QWidget* p = pageWidget(*w, QStringLiteral("34"), made);
    if (!p || !made)
        return;
    auto* g = new QGridLayout(p);
    g->addWidget(sheetsGrid(p, "DBGrid28"), 0, 0, 1, 3);
    auto* title = new QLineEdit(u("Dnevnik blagajne"), p);
    title->setObjectName(QStringLiteral("Edit40"));
    g->addWidget(new QLabel(u("Naslov:"), p), 1, 0);
    g->addWidget(title, 1, 1);
    auto* print = printButton(p, "BitBtn35");
    g->addWidget(print, 1, 2);
    QObject::connect(print, &QPushButton::clicked, w, [w, title] {
        TBlagajnaDM& d = *BlagajnaDM();
        // All the options below come from the current sheet, so without one there is nothing to
        // print.
        if (!d.HasSheet())
            return;
        JournalOptions o;
        o.title = title->text();
        // The sheet is given by its record, and from and end are left unset, unlike in the cashier
        // report, which goes by desk and dates.
        o.sheet = d.SheetRecord();
        o.sifDokumenta = d.BlagGlava->fieldByName(u("Sif dokumenta")).asString();
        o.blagajna = d.BlagGlava->fieldByName(u("Naziv dokumenta")).asString();
        o.brojDnevnika = int(d.BlagGlava->fieldByName(u("Broj dnevnika")).asInteger());
        o.openingBefore = d.BlagGlava->fieldByName(u("Od")).asDate();
        // The balance is dated with the "Do" day of the sheet itself. No day is taken off, as the
        // cashier report has to do with its excluded end date.
        o.closingCaption = u("Saldo na dan ") + core::formatDate(d.BlagGlava->fieldByName(u("Do")).asDate()) + u(":");
        o.showDates = false;
        CashReport c = JournalReport(o);
        preview(*w, c);
    });
}

// Going down the page narrows the choice: a sheet, then one of its payouts, then a cheque with its
// bank. The two buttons report on the payout that is current when they are clicked.
void OpenPayoutCheques(TGlavnaF& main)
{
    TBlagajnaDM& d = *BlagajnaDM();
    d.SetKind(kChequeDesk);
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Specifikacija cekova koji idu na naplatu"), QStringLiteral("52"));
    if (!w)
        return;
    // While the window is active its items are the payouts.
    const auto payouts = [](bool active) {
        // This sets the filter on the items all windows share, so it has to come off whenever
        // another window is active, or that window would miss its receipts.
        db::Table& s = *BlagajnaDM()->BlagStavke;
        if (active)
            s.setFilter(QStringLiteral("[Vrsta dokumenta]=:v"), {{QStringLiteral("v"), kPayout}});
        else
            s.setFilter(QString());
        s.setFiltered(active);
    };
    bool made = false;
    QWidget* p = pageWidget(*w, QStringLiteral("52"), made);
    if (!p)
        return;
    // The page exists already and whileActive was connected when it was made, so only the filter
    // is set again, without counting on a new activation signal.
    if (!made) {
        payouts(true);
        return;
    }
    // Connected before the grids are made, and whileActive calls payouts at once, so in an active
    // window the grids start with payouts only.
    whileActive(main, *w, payouts);
    auto* g = new QGridLayout(p);
    g->addWidget(new QLabel(u("Izaberite blagajnu"), p), 0, 0);
    g->addWidget(sheetsGrid(p, "DBGrid40"), 1, 0, 1, 2);
    g->addWidget(new QLabel(u("Izaberite  isplatnicu tj. cekove koji idu na naplatu"), p), 2, 0);
    g->addWidget(itemsGrid(p, "DBGrid41"), 3, 0, 1, 2);
    g->addWidget(new QLabel(u("Banke"), p), 4, 0);
    auto* banks = new ui::DBGrid(p);
    banks->setObjectName(QStringLiteral("DBGrid42"));
    banks->setDataSource(new db::DataSource(d.Cekuplata, p));
    banks->setColumns({{u("Banka"), {}, 50}, {u("NazivBanke"), u("Naziv banke"), 180}, {u("SBC"), u("Serijski broj"), 110},
                       {u("Iznos"), {}, 90}});
    g->addWidget(banks, 5, 0, 1, 2);
    auto* summary = printButton(p, "SpeedButton1", u("Zbirna specifikacija"));
    auto* byAccount = printButton(p, "SpeedButton2", u("Specifikacija po tekucim racunima"));
    g->addWidget(summary, 6, 0);
    g->addWidget(byAccount, 6, 1);
    // The payout is named by its record and the date is left empty. The page of unpaid cheques
    // calls the same report the other way round, with record 0 and a date.
    QObject::connect(summary, &QPushButton::clicked, w, [w] {
        CashReport c = ChequeSummaryReport(BlagajnaDM()->ItemRecord(), {});
        preview(*w, c);
    });
    QObject::connect(byAccount, &QPushButton::clicked, w, [w] {
        TBlagajnaDM& d = *BlagajnaDM();
        // The bank is taken from the current cheque row, so a closed or empty table leaves nothing
        // to report on.
        if (!d.Cekuplata->active() || d.Cekuplata->isEmpty())
            return;
        CashReport c = ChequeSpecificationReport(d.ItemRecord(), {}, d.Cekuplata->fieldByName(u("Banka")).asString());
        preview(*w, c);
    });
    clearOnClose(*w, true);
}

// Reports on the cheques still unpaid up to a chosen day. It sets no filter on the shared
// datasets, so it needs neither whileActive nor clearOnClose.
void OpenUnpaidCheques(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Specifikacija svih nenaplacenih cekova"), QStringLiteral("53"));
    if (!w)
        return;
    bool made = false;
    QWidget* p = pageWidget(*w, QStringLiteral("53"), made);
    if (!p)
        return;
    auto* banks = made ? new QComboBox(p) : p->findChild<QComboBox*>(QStringLiteral("CS"));
    // Like the box of banks, the picker is found by its object name once the page exists, so both
    // names must stay equal to those set below.
    ui::DatePicker* day = made ? new ui::DatePicker(p) : p->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker42"));
    if (made) {
        banks->setObjectName(QStringLiteral("CS"));
        day->setObjectName(QStringLiteral("DateTimePicker42"));
        auto* g = new QGridLayout(p);
        g->addWidget(new QLabel(u("Do datuma ukljucujuci i ovaj dan:"), p), 0, 0);
        g->addWidget(day, 0, 1);
        g->addWidget(new QLabel(u("Banke"), p), 1, 0);
        g->addWidget(banks, 1, 1);
        auto* summary = printButton(p, "SpeedButton3", u("Zbirna specifikacija"));
        auto* byAccount = printButton(p, "SpeedButton4", u("Specifikacija po tekucim racunima"));
        g->addWidget(summary, 2, 0);
        g->addWidget(byAccount, 2, 1);
        g->setRowStretch(3, 1);
        // The summary takes only the day. The bank chosen in the box matters only to the
        // specification by account.
        QObject::connect(summary, &QPushButton::clicked, w, [w, day] {
            CashReport c = ChequeSummaryReport(0, day->date());
            preview(*w, c);
        });
        QObject::connect(byAccount, &QPushButton::clicked, w, [w, day, banks] {
            // Without a chosen bank there is no code to report on, so the click does nothing.
            if (banks->currentData().toString().isEmpty())
                return;
            CashReport c = ChequeSpecificationReport(0, day->date(), banks->currentData().toString());
            preview(*w, c);
        });
    }
    // The banks of the unpaid cheques.
    banks->clear();
    // Cheques are read from the Firma database, while the sheets of the cashier report come from
    // Godina. An empty RecBla marks an unpaid cheque, the same test the chooser of unpaid cheques
    // uses.
    for (const db::Row& r : BlagajnaDM()->podaci.Firma->select(QStringLiteral(
             "SELECT DISTINCT \"Banka\" FROM blagcek WHERE \"RecBla\" IS NULL ORDER BY 1")))
        banks->addItem(r.value(0).toString() + QLatin1Char(' ') + BlagajnaDM()->BankName(r.value(0).toString()),
                       r.value(0));
    // Runs on every opening, so a day chosen earlier is replaced by today, and the list of banks
    // above is read afresh as well.
    day->setValue(QDate::currentDate());
}

} // namespace payments

/*
 * Runs one window class that serves several jobs on three pages: printing contract forms, making a
 * day order or exporting ledger vouchers, and exporting payment orders for the treasury. The
 * Install functions at the end bind menu items to lambdas that open the window under a caption,
 * pick a page and show or hide its controls. The check lists keep a record number in each line's
 * Qt::UserRole; the handlers collect those numbers and pass them to the functions in namespace
 * contracts that do the work. On page 1 the flag ExportMode decides which job the shared button
 * does.
 */
#include "contracts/windows/IzvestajDrelkF.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include "contracts/ContractForms.h"
#include "contracts/ContractsDM.h"
#include "contracts/DayOrder.h"
#include "contracts/TreasuryExport.h"
#include "contracts/VoucherExport.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace contracts {

namespace {

// The literals contain letters such as "č" and "š", so they are converted as UTF-8.
QString u(const char* t) { return QString::fromUtf8(t); }

// For handlers that cannot work without the shared data module: it throws instead of returning
// null, so they need no check of their own. The constructor calls PodaciF() directly, because the
// window can be built without it.
TPodaciF& podaci()
{
    TPodaciF* p = PodaciF();
    if (!p)
        throw std::runtime_error("Podaci nisu aktivirani.");
    return *p;
}

// Reads one column of the active firm's row. A table that is missing, closed or empty, or an
// unknown column, gives an empty string, so the export goes on with a blank value instead of
// stopping.
QString firmText(const char* column)
{
    db::Table* a = podaci().AktFirma;
    if (!a || !a->active() || a->isEmpty())
        return {};
    db::Field* f = a->findField(u(column));
    return f ? f->value().toString() : QString();
}

// Returns the widget it was given, so that creating, naming and storing it fit into one statement.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The records of the checked lines, in list order.
QList<qint64> checkedRecords(const ui::CheckList& list)
{
    QList<qint64> records;
    // The record number is the one put into Qt::UserRole when the list was filled. Code that adds
    // lines must set it, as a line without it would be passed on as record 0.
    for (int line : list.selectedLines())
        records.append(list.item(line)->data(Qt::UserRole).toLongLong());
    return records;
}

} // namespace

// Creates all three pages whatever the window is opened for. Controls that only some commands need
// start hidden, and the command that opens the window shows them.
TIzvestajDrelkF::TIzvestajDrelkF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IzvestajDrelkF"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    setFont(f);
    resize(416, 407);
    setMinimumSize(416, 240);

    Notebook1 = named(new ui::Notebook(this), "Notebook1");

    QWidget* p0 = Notebook1->addPage(QStringLiteral("0"));
    TPodaciF* p = PodaciF();
    TUgovoriDM* d = UgovoriDM();
    // Without the data modules the sources have no dataset; BitBtn1Click and closeEvent check for
    // that before they read.
    univerDS = named(new db::DataSource(d ? d->ugovoriGlTable : nullptr, this), "univerDS");
    StatusS = named(new db::DataSource(p ? p->DataSet(u("Status")) : nullptr, this), "StatusS");
    Label1 = named(new QLabel(p0), "Label1");
    Label1->setStyleSheet(QStringLiteral("font-weight: bold"));
    DBGrid1 = named(new ui::DBGrid(p0), "DBGrid1");
    DBGrid1->setDataSource(univerDS);
    // The order matters: hiddenColumn in kFormCommands counts these columns from 0, so 1 is
    // "DatumObracuna" and 2 is "Datum isplate".
    DBGrid1->setColumns({{u("Broj obracuna"), u("Broj obračuna"), 90},
                         {u("DatumObracuna"), u("Datum obračuna"), 100},
                         {u("Datum isplate"), u("Datum isplate"), 100}});
    DBGrid1->setMinimumHeight(120);
    Label3 = named(new QLabel(u("Vrsta doprinosa na PIO:"), p0), "Label3");
    Label3->hide();
    DBGrid2 = named(new ui::DBGrid(p0), "DBGrid2");
    DBGrid2->setDataSource(StatusS);
    DBGrid2->setColumns({{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Naziv"), 250}});
    DBGrid2->setFixedHeight(100);
    DBGrid2->hide();
    Label2 = named(new QLabel(u("Naslov:"), p0), "Label2");
    Edit1 = named(new QLineEdit(p0), "Edit1");
    ComboBox1 = named(new QComboBox(p0), "ComboBox1");
    ComboBox1->hide();
    CheckBox1 = named(new QCheckBox(u("OPJ podeljen po statusu osiguranika na PIO"), p0), "CheckBox1");
    CheckBox1->hide();
    BitBtn1 = named(new ui::PushButton(u("Ispis"), p0), "BitBtn1");
    auto* l0 = new QVBoxLayout(p0);
    l0->addWidget(Label1);
    l0->addWidget(DBGrid1, 1);
    l0->addWidget(Label3);
    l0->addWidget(DBGrid2);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(Label2);
    titleRow->addWidget(Edit1, 1);
    l0->addLayout(titleRow);
    l0->addWidget(ComboBox1);
    auto* b0 = new QHBoxLayout;
    b0->addWidget(CheckBox1);
    b0->addStretch();
    b0->addWidget(BitBtn1);
    l0->addLayout(b0);

    QWidget* p1 = Notebook1->addPage(QStringLiteral("1"));
    Label4 = named(new QLabel(u("Izvestaj: formiranje dokumenta dnevnog prednaloga"), p1), "Label4");
    Label5 = named(new QLabel(u("Datum placanja ulaznog racuna:"), p1), "Label5");
    DateTimePicker1 = named(new ui::DatePicker(p1), "DateTimePicker1");
    Label6 = named(new QLabel(u("Cekirajte ulazne racune koje zelite u prednalog:"), p1), "Label6");
    CheckListBox1 = named(new ui::CheckList(p1), "CheckListBox1");
    CheckBox2 = named(new QCheckBox(u("Svi nalozi"), p1), "CheckBox2");
    CheckBox2->hide();
    BitBtn3 = named(new ui::PushButton(u("Formiranje dokumenta dnevnog naloga"), p1), "BitBtn3");
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(Label4);
    auto* date = new QHBoxLayout;
    date->addWidget(Label5);
    date->addWidget(DateTimePicker1);
    date->addStretch();
    l1->addLayout(date);
    l1->addWidget(Label6);
    l1->addWidget(CheckListBox1, 1);
    auto* b1 = new QHBoxLayout;
    b1->addWidget(CheckBox2);
    b1->addStretch();
    b1->addWidget(BitBtn3);
    l1->addLayout(b1);

    QWidget* p2 = Notebook1->addPage(QStringLiteral("2"));
    Label7 = named(new QLabel(u("Eksportovanje virmana za potrebe trezora"), p2), "Label7");
    CheckListBox2 = named(new ui::CheckList(p2), "CheckListBox2");
    // The popup menu is built from the list's own actions, so adding the action and setting the
    // ActionsContextMenu policy are both needed.
    VratiustanjeNeeksportovan1 = named(new QAction(u("Vrati u stanje Neeksportovan"), CheckListBox2),
                                       "VratiustanjeNeeksportovan1");
    CheckListBox2->addAction(VratiustanjeNeeksportovan1);
    CheckListBox2->setContextMenuPolicy(Qt::ActionsContextMenu);
    CheckBox3 = named(new QCheckBox(u("svi virmani"), p2), "CheckBox3");
    BitBtn4 = named(new ui::PushButton(u("Eksportuj selektovane virmane"), p2), "BitBtn4");
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(Label7);
    l2->addWidget(CheckListBox2, 1);
    auto* b2 = new QHBoxLayout;
    b2->addWidget(CheckBox3);
    b2->addStretch();
    b2->addWidget(BitBtn4);
    l2->addLayout(b2);

    BitBtn6 = named(new ui::PushButton(u("Povratak"), this), "BitBtn6");
    BitBtn6->setToolTip(u("Izlaz iz ove forme"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(Notebook1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn6);
    main->addLayout(bottom);
    ui::setCancelButton(this, BitBtn6);

    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    ui::onClickGuarded(BitBtn1, this, &TIzvestajDrelkF::BitBtn1Click);
    // textActivated comes only from a choice made by the user. When openForm selects the first
    // line itself, the title already placed in Edit1 stays.
    connect(ComboBox1, &QComboBox::textActivated, Edit1, &QLineEdit::setText);
    ui::onClickGuarded(BitBtn3, this, &TIzvestajDrelkF::BitBtn3Click);
    ui::onClickGuarded(BitBtn4, this, &TIzvestajDrelkF::ExportTreasuryPayments);
    ui::onClickGuarded(CheckBox2, this, &TIzvestajDrelkF::CheckBox2Click);
    ui::onClickGuarded(CheckBox3, this, &TIzvestajDrelkF::CheckBox3Click);
    // Unlike a click, dateChanged also fires when code sets the date, so a caller that does not
    // want the list filled has to block the signal.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { ui::guarded([this] { DateTimePicker1Change(); }); });
    connect(VratiustanjeNeeksportovan1, &QAction::triggered, this,
            [this] { ui::guarded([this] { VratiustanjeNeeksportovan1Click(); }); });
    // With every order listed the marks change only through the popup command.
    CheckListBox2->canCheck = [this](int, bool) {
        // Decided at each attempt to change a mark: with CheckBox3 off the user selects freely,
        // with it on the change is refused and the message points to the popup command.
        if (!CheckBox3->isChecked())
            return true;
        ui::interaction().information(u("Status se menja preko popup menija (desni klik mišem)"));
        return false;
    };
}

// Gathers what the form needs into a FormRequest and leaves the choice of form to
// PrintContractForm. The command and the kind come from the main window, while the calculation,
// status, title and split come from this window's controls.
void TIzvestajDrelkF::BitBtn1Click()
{
    ui::BusyCursor busy;
    TPodaciF& p = podaci();
    TGlavnaF* main = TGlavnaF::instance();
    FormRequest q;
    q.command = main ? main->ReportCommand : QString();
    q.kind = main ? main->State<ChosenContractKind>().kind : QString();
    // Without a current calculation the request goes on with its calculation number unset.
    if (db::Dataset* h = univerDS->dataset(); h && h->active() && !h->isEmpty()) {
        q.calculation = (*h)[u("Broj obracuna")].asInteger();
        // Counts the lines by number and kind together, so that lines stored under the same number
        // for another kind do not count. A count of 0 makes hasLines false.
        q.hasLines = p.Godina->scalar(u("SELECT COUNT(*) FROM ugovoriStavke WHERE \"Broj obracuna\" = :b "
                                        "AND \"VrstaUgovora\" = :k"),
                                      {{u("b"), *q.calculation}, {u("k"), q.kind}})
                         .toLongLong() > 0;
    }
    // Takes the current status row even when the status grid is hidden, so a status in the request
    // does not mean that the user picked one.
    if (db::Dataset* st = StatusS->dataset(); st && st->active() && !st->isEmpty()) {
        q.status = QString((*st)[u("Sifra")].asString());
        // KomNaz is looked up with findField because the list may lack it; statusText then keeps
        // its initial value.
        if (db::Field* k = st->findField(u("KomNaz")))
            q.statusText = QString(k->asString());
    }
    q.title = Edit1->text();
    q.split = CheckBox1->isChecked();
    PrintContractForm(p, q);
}

// The two titles are the captions of the kFormCommands rows with statusGrid 1, the only ones for
// which openForm sets the narrower filter. A new row of that sort under another caption must be
// added to this test, or the shared list stays narrowed after the window closes.
void TIzvestajDrelkF::closeEvent(QCloseEvent* e)
{
    // The M-UN windows narrow the shared list of PIO statuses: closing puts it back.
    if (windowTitle() == u("Specifikacija M-UN/K obrasca") || windowTitle() == u("M-UN obrazac novi"))
        if (db::Dataset* st = StatusS->dataset())
            st->setFilter(u("([Sifrarnik]='Status PIO')"));
    QWidget::closeEvent(e);
}

// Clearing the list also drops the user's marks, so they do not survive a switch of "Svi nalozi".
void TIzvestajDrelkF::RefreshVoucherList(bool all)
{
    ui::BusyCursor busy;
    CheckListBox1->clear();
    for (const VoucherEntry& e : VoucherList(podaci(), all))
        CheckListBox1->item(CheckListBox1->addLine(e.text))->setData(Qt::UserRole, e.record);
}

void TIzvestajDrelkF::RefreshPaymentOrderList()
{
    ui::BusyCursor busy;
    CheckListBox2->clear();
    // The initial mark shows whether the order has been exported, so it is a state read from the
    // data and not yet a selection by the user.
    for (const PaymentOrderEntry& e : PaymentOrderList(*podaci().Godina, CheckBox3->isChecked()))
        CheckListBox2->item(CheckListBox2->addLine(e.text, e.exported))->setData(Qt::UserRole, e.record);
}

void TIzvestajDrelkF::BitBtn3Click()
{
    // Page 1 serves two commands with the same button. The command that opened the window has set
    // the flag.
    if (ExportMode)
        ExportLedgerVouchers();
    else
        MakeDayOrder();
}

void TIzvestajDrelkF::DateTimePicker1Change()
{
    ui::BusyCursor busy;
    CheckListBox1->clear();
    // The invoices arrive already checked, so the user removes those that should stay out. Every
    // change of date fills the list again and discards such changes.
    for (const IncomingInvoiceEntry& e : InvoicesForDayOrder(*podaci().Godina, DateTimePicker1->date()))
        CheckListBox1->item(CheckListBox1->addLine(e.text, true))->setData(Qt::UserRole, e.record);
}

void TIzvestajDrelkF::MakeDayOrder()
{
    // The window opens with today's date but an empty list. Pressing the button before the date
    // has been changed therefore ends here, with no day order made.
    if (CheckListBox1->count() == 0)
        throw db::Refused(u("Za izabrani datum nema ulaznih računa za dnevni prednalog."));
    ui::BusyCursor busy;
    // The contracts:: prefix is needed: inside the class the plain name means this member
    // function, which hides the free function. The two export methods below do the same.
    const DayOrderResult r = contracts::MakeDayOrder(*podaci().Godina, DateTimePicker1->date(),
                                                     checkedRecords(*CheckListBox1));
    ui::announce(u("Formiran je dnevni prednalog broj %1: %2 računa, ukupno %3.")
                     .arg(r.number)
                     .arg(r.invoices)
                     .arg(core::formatMoney(r.total)));
}

void TIzvestajDrelkF::CheckBox2Click() { RefreshVoucherList(CheckBox2->isChecked()); }

void TIzvestajDrelkF::CheckBox3Click()
{
    // With all orders listed, the marks show which ones have been exported and do not stand for a
    // selection, so the export button is hidden for as long as CheckBox3 is on.
    BitBtn4->setVisible(!CheckBox3->isChecked());
    RefreshPaymentOrderList();
}

void TIzvestajDrelkF::VratiustanjeNeeksportovan1Click()
{
    // Works on the highlighted line, which need not be a checked one; a negative index means that
    // no line is highlighted.
    const int line = CheckListBox2->highlighted();
    if (line < 0) {
        ui::interaction().information(u("Morate selektovati neku stavku."));
        return;
    }
    // The mark is cleared only when UnmarkPaymentOrder reports success, so the list keeps showing
    // the stored state. The list is not read again and the line stays in place.
    if (UnmarkPaymentOrder(*podaci().Godina, CheckListBox2->item(line)->data(Qt::UserRole).toLongLong()))
        CheckListBox2->setChecked(line, false);
}

void TIzvestajDrelkF::ExportLedgerVouchers()
{
    const QString path = ui::interaction().saveFile(
        {u("Eksport naloga"), QDir::homePath(), u("Eksport.csv"), u("*.csv"), u("csv"), true});
    // An empty path means that the user gave up. The list is tested only after the file dialog, so
    // with no lines the dialog still appears but nothing is written.
    if (path.isEmpty() || CheckListBox1->count() == 0)
        return;
    ui::BusyCursor busy;
    contracts::ExportLedgerVouchers(*podaci().Godina, checkedRecords(*CheckListBox1), path);
    ui::announceSaved(path);
}

void TIzvestajDrelkF::ExportTreasuryPayments()
{
    const QString path = ui::interaction().saveFile(
        {u("Eksport virmana"), QDir::homePath(), u("Eksport.txt"), u("*.txt"), u("txt"), true});
    if (path.isEmpty() || CheckListBox2->count() == 0)
        return;
    TreasuryPayer payer;
    payer.account = ui::interaction().inputBox(u("Broj racuna podnosioca:"), u("Unesite broj racuna podnosioca"),
                                               QString()).trimmed();
    // An answer that is empty after trimming falls back to the active firm's "Ziro racun". An
    // account typed here replaces only the account: name and place come from the firm in either
    // case.
    if (payer.account.isEmpty())
        payer.account = firmText("Ziro racun");
    payer.name = firmText("Naziv firme");
    payer.place = firmText("Mesto sedista");
    // Set after both questions have been answered, so the busy cursor covers only the export
    // itself.
    ui::BusyCursor busy;
    const TreasuryExportResult r = contracts::ExportTreasuryPayments(
        *podaci().Godina, checkedRecords(*CheckListBox2), payer, QDate::currentDate(), path);
    ui::announceSaved(r.textPath);
    ui::announceSaved(r.jsonPath);
    // The export produces three files: the text and JSON files are announced, the workbook is
    // handed over to be opened. If that fails, the user is told where it is, since it has already
    // been saved.
    if (workbook::handOver(r.workbookPath).opened == workbook::Opened::Failed)
        ui::interaction().information(u("Radna sveska je sačuvana, ali je nijedan program nije otvorio: ") +
                                      r.workbookPath);
}

namespace {

// A page-0 command: its window, its report command and how it sets the window up.
struct FormCommand {
    // One row per menu item, so a report offered in several menus is repeated. The rows of
    // "MenuItem26" and "MenuItem48" differ in nothing but this name.
    const char* item;
    const char* caption;
    // Goes into the main window's ReportCommand, which BitBtn1Click passes on as the request's
    // command. The caption names the window, so two rows may share a caption or a command
    // independently.
    const char* command;       // nullptr: the caption
    const char* heading;       // after "Izveštaj: "
    const char* title;         // nullptr: the command
    int hiddenColumn;          // of the calculation grid, -1 none
    bool split;                // OPJ forms
    int statusGrid;            // 0 hidden, 1 shown with its label and the DUN filter, 2 shown alone
    // Fill in both or neither: openForm tests only the first and then adds the two. The first must
    // equal the title, because the combo starts on it while Edit1 gets its text from the title.
    const char* combo[2];      // the two title variants, or none
    int help;
};

// "MenuItem34", traced through openForm: ReportCommand becomes "OPJ-6 obrazac", column 2 ("Datum
// isplate") is hidden, CheckBox1 is checked, the title is "Ugovor o delu" with "Upravni i nadzorni
// odbor" as the other choice in the combo, and no help topic is set. The installed commands keep
// references to these rows, so the table must keep its static lifetime.
const FormCommand kFormCommands[] = {
    {"OPJ2Obrazac1", "OPJ-2 obrazac", "OPJ-2 obrazac", "OPJ-2 Obrazac", "OPJ-2 Obrazac", 2, true, 0, {}, 140},
    {"Rekapitulacijapoautorima1", "Zbirna rekapitulacija po autorima", nullptr, "Zbirna rekapitulacija po autorima",
     nullptr, 1, false, 0, {}, 151},
    {"Obracunpoautorima1", "Rekapitulacija po autorima", nullptr, "Obračun po autorima", "Obračun po autorima", 1,
     false, 0, {}, 139},
    {"ObrazacMUNiliMUNKnovi1", "M-UN obrazac novi", "MUN obrazac novi", "M-UN ili M-UNK obrazac novi",
     "M-UN obrazac novi", -1, false, 1, {}, 0},   // from the author-fee menu: the window's own page
    {"MenuItem26", "M-UN obrazac novi", "MUN obrazac novi", "M-UN ili M-UNK obrazac novi", "M-UN obrazac novi", -1,
     false, 1, {}, 141},
    {"MenuItem48", "M-UN obrazac novi", "MUN obrazac novi", "M-UN ili M-UNK obrazac novi", "M-UN obrazac novi", -1,
     false, 1, {}, 141},
    {"SpecifikacijaMUNKobrasca1", "Specifikacija M-UN/K obrasca", nullptr, "Specifikacija M-UN/K obrasca", nullptr,
     -1, false, 1, {}, 142},
    {"MenuItem27", "Specifikacija M-UN/K obrasca", nullptr, "Specifikacija M-UN/K obrasca", nullptr, -1, false, 1, {},
     142},
    {"MenuItem49", "Specifikacija M-UN/K obrasca", nullptr, "Specifikacija M-UN/K obrasca", nullptr, -1, false, 1, {},
     142},
    {"MenuItem31", "Zbirna rekapitulacija po licima angazovanim po ugovoru o delu", nullptr,
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o delu", "Rekapitulacija obracuna (ugovor o delu)", 1,
     false, 0, {"Rekapitulacija obracuna (ugovor o delu)", "Rekapitulacija obracuna (Upravni odbor i nadzorni odbor)"}, 0},
    {"MenuItem32", "Rekapitulacija po licima angazovanim po ugovoru o delu", nullptr,
     "Obračun po licima angazovanim po ugovoru o delu", "Izveštaj o obracunatom i uplacenom honoraru (ugovor o delu)", 1,
     false, 0,
     {"Izveštaj o obracunatom i uplacenom honoraru (ugovor o delu)",
      "Izveštaj o obracunatom i uplacenom honoraru (Upravni odbor i nadzorni odbor)"},
     0},
    {"MenuItem34", "OPJ-6 obrazac", "OPJ-6 obrazac", "OPJ-6 Obrazac", "Ugovor o delu", 2, true, 0,
     {"Ugovor o delu", "Upravni i nadzorni odbor"}, 0},   // the window's own page (topic 153 is the module's)
    {"MenuItem46", "OPJ-6 obrazac", "OPJ-6 obrazac", "OPJ-6 Obrazac", "OPJ-6 Obrazac", 2, true, 0, {}, 0},
    {"MenuItem42", "Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju", nullptr,
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju", nullptr, 1, false, 0, {}, 0},
    {"MenuItem44", "Rekapitulacija po licima angazovanim po ugovoru o angazovanju", nullptr,
     "Obračun po licima angazovanim po ugovoru o angazovanju", "Obračun po licima angazovanim po ugovoru o angazovanju",
     1, false, 0, {}, 0},
    {"SpecifikacijauzOPJ61", "Specifikacija OPJ-6", "Specifikacija OPJ-6 obrazac", "Specifikacija uz OPJ-6",
     "Specifikacija OPJ-6 obrazac", -1, false, 2, {}, 0},
    {"SpecifikacijauzOPJ62", "Specifikacija OPJ-6", "Specifikacija OPJ-6 obrazac", "Specifikacija uz OPJ-6",
     "Specifikacija OPJ-6 obrazac", -1, false, 2, {}, 0},
};

// Sets up page 0 from one table row. Zero, null and -1 values leave the matching control as it is
// and do not reset it.
void openForm(TGlavnaF& m, const FormCommand& f)
{
    const QString caption = u(f.caption);
    // Set before the window is opened, because the title below may fall back on it.
    // "Rekapitulacijapoautorima1" has neither command nor title, so its caption serves for all
    // three.
    m.ReportCommand = f.command ? u(f.command) : caption;
    auto* w = m.OpenChildForm<TIzvestajDrelkF>(caption);
    if (!w)
        return;
    w->Notebook1->setActivePage(u("0"));
    w->Label1->setText(u("Izveštaj: ") + u(f.heading));
    w->Edit1->setText(f.title ? u(f.title) : m.ReportCommand);
    // Can only switch the box on: a row without split keeps whatever state the box already has.
    w->CheckBox1->setChecked(f.split || w->CheckBox1->isChecked());
    if (f.hiddenColumn >= 0)
        w->DBGrid1->setColumnHidden(f.hiddenColumn, true);
    if (f.statusGrid) {
        w->DBGrid2->show();
        // With statusGrid 2 the label keeps its present visibility, which is hidden in a newly
        // built window.
        w->Label3->setVisible(f.statusGrid == 1 || w->Label3->isVisible());
        if (f.statusGrid == 1)
            if (db::Dataset* st = w->StatusS->dataset()) {
                // This filters the status list itself and not just this grid, so it reaches
                // everything else that uses the list until closeEvent widens it again.
                st->setFilter(u("([Sifrarnik]='Status PIO') and ([Racun8]='DUN')"));
                st->setFiltered(true);
            }
    }
    if (f.combo[0]) {
        // Emptied first, so that setting up a window that already has the two titles does not list
        // them twice.
        w->ComboBox1->clear();
        w->ComboBox1->addItems({u(f.combo[0]), u(f.combo[1])});
        w->ComboBox1->setCurrentIndex(0);
        w->ComboBox1->show();
    }
    if (f.help > 0)
        shell::SetHelpContext(w, f.help);
    ui::growChildWindow(w);
}

} // namespace

void InstallContractFormCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    // Each lambda refers to its row in kFormCommands and does not copy it. This holds only because
    // the loop variable is a reference into a static table; taken by value, it would be gone by
    // the time of the click.
    for (const FormCommand& f : kFormCommands)
        m->SetCommand(u(f.item), [m, &f] { openForm(*m, f); });
}

// Installs three commands that share the window class: the day order and the ledger export both
// use page 1, the treasury export uses page 2. Each opens the window under its own caption and
// stops if it gets none.
void InstallExportCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    m->SetCommand(u("Formiranjedokumentadnevnogprednaloga1"), [m] {
        auto* w = m->OpenChildForm<TIzvestajDrelkF>(u("Formiranje dokumenta dnevnog prednaloga-ulazne fakture"));
        if (!w)
            return;
        w->Notebook1->setActivePage(u("1"));
        // Today, without filling the list: only the user's change of the date does.
        const QSignalBlocker quiet(w->DateTimePicker1);
        w->DateTimePicker1->setValue(QDate::currentDate());
        // Makes BitBtn3 form a day order; the next command sets the flag to true for the voucher
        // export.
        w->ExportMode = false;
    });
    m->SetCommand(u("Eksportnalogaizglavneknjige1"), [m] {
        auto* w = m->OpenChildForm<TIzvestajDrelkF>(u("Eksport naloga iz glavne knjige"));
        if (!w)
            return;
        w->setMinimumWidth(650);
        w->Notebook1->setActivePage(u("1"));
        // Turns the day order page into the voucher page: the date controls go, "Svi nalozi"
        // appears and the texts change. What the constructor set for the day order has to be
        // replaced here item by item.
        w->CheckBox2->show();
        w->Label5->hide();
        w->DateTimePicker1->hide();
        w->BitBtn3->setText(u("Eksport"));
        w->Label6->setText(u("Čekirajte naloge koje želite da eksportujete."));
        w->Label4->setText(u("Eksport naloga glavne knjige"));
        // There is no date here whose change would fill the list, so it is filled at once, with
        // the same argument as when "Svi nalozi" is off.
        w->RefreshVoucherList(false);
        w->ExportMode = true;
        ui::growChildWindow(w);
    });
    m->SetCommand(u("Ekportvirmanazapotrebetrezora1"), [m] {
        auto* w = m->OpenChildForm<TIzvestajDrelkF>(u("Eksport virmana za potrebe trezora"));
        if (!w)
            return;
        w->Notebook1->setActivePage(u("2"));
        // Setting the box from code does not count as a click, so the export button and the list,
        // which CheckBox3Click would otherwise handle, are set here directly. The box comes first
        // because the refresh reads it.
        w->CheckBox3->setChecked(false);
        w->BitBtn4->show();
        w->RefreshPaymentOrderList();
        w->ExportMode = true;
    });
}

} // namespace contracts

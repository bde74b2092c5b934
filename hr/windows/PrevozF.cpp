/*
 * Builds the windows of the transport allowance over the tables of one shared data module. Each
 * window's constructor opens or refreshes its tables, puts data sources over them, binds the
 * controls and routes button clicks through ui::guarded to the BitBtn methods. Constants and net
 * amounts are edited in place and then posted or cancelled. A new calculation passes from the
 * dialog's month and date to hr::CalculateTransport, after which the header table is reread and
 * placed on the new run. The data module must exist before a window is constructed, and a window
 * does not close while its checked table is being edited.
 */
#include "hr/windows/PrevozF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include "hr/PrevozDM.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/Services.h"

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Turns an absent data module into db::Refused, so callers can dereference the result without a
// check of their own. The close handlers ask hr::PrevozDM() directly instead, since they must work
// without the module too.
hr::TPrevozDM& dm()
{
    hr::TPrevozDM* d = hr::PrevozDM();
    if (!d)
        throw db::Refused(u("Modul prevoza nije otvoren."));
    return *d;
}

// The button panel of a transport window.
ui::Panel* buttonPanel(QWidget* w, QVBoxLayout* outer, std::initializer_list<std::pair<ui::PushButton**, const char*>> buttons)
{
    auto* panel = new ui::Panel(w);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    // Names go to the buttons by position, so a list may hold at most three entries; a fourth
    // would read past this array. The loop also stores each new button in the window's member
    // through the pointer, which is why the constructors call this before they connect the clicks.
    const char* const names[] = {"BitBtn7", "BitBtn9", "BitBtn10"};
    for (const auto& [b, caption] : buttons) {
        *b = new ui::PushButton(u(caption), panel);
        (*b)->setObjectName(QString::fromLatin1(names[i++]));
        row->addWidget(*b);
    }
    row->addStretch(1);
    outer->addWidget(panel);
    return panel;
}

// Closing is refused while the dataset is edited; the two action buttons turn red.
bool refuseClose(QCloseEvent* e, db::Dataset* ds, ui::PushButton* a, ui::PushButton* b)
{
    // A null dataset counts as not edited, so it never holds a window open. On true the event has
    // already been ignored; on false the caller still has to accept it.
    if (ds && ds->isEditing()) {
        ui::setCaptionRed(a, true);
        ui::setCaptionRed(b, true);
        e->ignore();
        return true;
    }
    return false;
}

// The rewind applies only to a table that was already active: it may stand on whatever row an
// earlier window left. A table opened here stays where open() puts it.
void openOrRefresh(db::Dataset& ds, bool rewind)
{
    if (!ds.active())
        ds.open();
    else {
        ds.refresh();
        if (rewind)
            ds.first();
    }
}

} // namespace

// ---- constants ----

TfrmPrevozKonst::TfrmPrevozKonst(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrevozKonst"));
    hr::TPrevozDM& d = dm();
    openOrRefresh(*d.tabPrevozKonst, false);
    dsPrevozKonst = new ui::DataSource(d.tabPrevozKonst, this);
    dsPrevozKonst->setObjectName(QStringLiteral("dsPrevozKonst"));
    auto* outer = new QVBoxLayout(this);
    // Each tuple gives the object name, the field and the label, in that order. All the edits
    // share dsPrevozKonst, so they work on the same current record and are posted or cancelled
    // together.
    const auto group = [&](const char* caption, std::initializer_list<std::tuple<const char*, const char*, const char*>> edits) {
        auto* g = new QGroupBox(u(caption), this);
        auto* f = new QFormLayout(g);
        for (const auto& [name, field, label] : edits) {
            auto* e = new ui::DBEdit(g);
            e->setObjectName(QString::fromLatin1(name));
            e->bind(dsPrevozKonst, QString::fromLatin1(field));
            e->setMaximumWidth(220);
            f->addRow(u(label), e);
        }
        outer->addWidget(g);
    };
    group("Knjizenja", {{"DBEdit1", "Konto4Bruto", "Konto Bruto (4):"},
                        {"DBEdit2", "Konto2Neto", "Konto Neto (2):"},
                        {"DBEdit3", "Konto2Porez", "Konto Prevoz (2):"}});
    group("Ostele konstante", {{"DBEdit4", "Racun", "Racun Porez:"},
                               {"DBEdit5", "PorezProc", "Porez (%):"},
                               {"DBEdit6", "NeoporIznos", "Neoporezivi iznos"}});
    outer->addStretch(1);
    Panel1 = buttonPanel(this, outer, {{&BitBtn7, "Prihvati"}, {&BitBtn9, "Odustani"}, {&BitBtn10, "Povratak"}});
    ui::setCancelButton(this, BitBtn10);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn7Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn9Click(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn10Click(); }); });
    // Takes back the red that a refused close put on the two buttons, once the table has left the
    // edit state by post or cancel. While editing goes on, the colour stays.
    dsPrevozKonst->onStateChange = [this](db::DataSource& s) {
        if (!s.dataset() || !s.dataset()->isEditing()) {
            ui::setCaptionRed(BitBtn7, false);
            ui::setCaptionRed(BitBtn9, false);
        }
    };
}

void TfrmPrevozKonst::BitBtn7Click()
{
    ui::BusyCursor busy;
    shell::SafePost(*dm().tabPrevozKonst);
}

void TfrmPrevozKonst::BitBtn9Click()
{
    db::Dataset& k = *dm().tabPrevozKonst;
    // With no edit pending there is nothing to give up, and the click does nothing.
    if (k.isEditing())
        k.cancel();
}

void TfrmPrevozKonst::BitBtn10Click() { close(); }

void TfrmPrevozKonst::closeEvent(QCloseEvent* e)
{
    // dm() would throw here if the module were gone. Passing null instead lets refuseClose return
    // false, and the window closes.
    if (!refuseClose(e, hr::PrevozDM() ? hr::PrevozDM()->tabPrevozKonst : nullptr, BitBtn7, BitBtn9))
        e->accept();
}

// ---- configuration: the net amount of every person ----

TfrmPrevozKonf::TfrmPrevozKonf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrevozKonf"));
    hr::TPrevozDM& d = dm();
    // Rewinds a table that is already open, so the list of persons begins at its first row.
    openOrRefresh(*d.tabPrevozKonf, true);
    dsPrevozKonf = new ui::DataSource(d.tabPrevozKonf, this);
    dsPrevozKonf->setObjectName(QStringLiteral("dsPrevozKonf"));
    auto* outer = new QVBoxLayout(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPrevozKonf);
    DBGrid1->setColumns({{u("ImeIPrezime"), u("Ime i prezime"), 330}, {u("PrevozNeto"), u("Prevoz NETO"), 120}});
    // The grid is the only editor in this window: amounts are typed in its cells, then Prihvati
    // posts the row and Odustani cancels it.
    DBGrid1->setReadOnly(false);
    outer->addWidget(DBGrid1, 1);
    Panel1 = buttonPanel(this, outer, {{&BitBtn7, "Prihvati"}, {&BitBtn9, "Odustani"}, {&BitBtn10, "Povratak"}});
    ui::setCancelButton(this, BitBtn10);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn7Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn9Click(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn10Click(); }); });
}

void TfrmPrevozKonf::BitBtn7Click()
{
    ui::BusyCursor busy;
    shell::SafePost(*dm().tabPrevozKonf);
}

void TfrmPrevozKonf::BitBtn9Click()
{
    db::Dataset& k = *dm().tabPrevozKonf;
    if (k.isEditing())
        k.cancel();
}

void TfrmPrevozKonf::BitBtn10Click() { close(); }

void TfrmPrevozKonf::closeEvent(QCloseEvent* e)
{
    if (!refuseClose(e, hr::PrevozDM() ? hr::PrevozDM()->tabPrevozKonf : nullptr, BitBtn7, BitBtn9))
        e->accept();
}

// ---- the dialog of a new calculation ----

TfrmPrevozNovObracun::TfrmPrevozNovObracun(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrevozNovObracun"));
    setWindowTitle(u("Novi obracun prevoza"));
    auto* form = new QFormLayout(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position is the month index handed to hr::CalculateTransport: 0 is December of the
    // previous year, 1 to 12 are January to December, so "Mart" is 3. Inserting or reordering
    // items would shift the month that is calculated.
    ComboBox1->addItems({u("Decembar (prosle godine)"), u("Januar"), u("Februar"), u("Mart"), u("April"), u("Maj"),
                         u("Jun"), u("Jul"), u("Avgust"), u("Septembar"), u("Oktobar"), u("Novembar"), u("Decembar")});
    form->addRow(u("Mesec:"), ComboBox1);
    DateTimePicker1 = new ui::DatePicker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    form->addRow(u("Datum isplate:"), DateTimePicker1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    // The buttons only end exec() with a result. The dialog calculates nothing; the caller reads
    // its controls afterwards.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPrevozNovObracun& frmPrevozNovObracun()
{
    return MainWindowDialog<TfrmPrevozNovObracun>();   // the run's dialog, with its last values
}

// ---- calculations ----

TfrmPrevozObracun::TfrmPrevozObracun(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrevozObracun"));
    hr::TPrevozDM& d = dm();
    // The net amounts and the constants are opened as well, though no control of this window shows
    // them. They keep their current row, while the headers and lines shown in the grids are
    // rewound.
    openOrRefresh(*d.tabPrevozKonf, false);
    openOrRefresh(*d.tabPrevozKonst, false);
    openOrRefresh(*d.tabPrevozGla, true);
    openOrRefresh(*d.tabPrevozStavke, true);
    dsPrevozGla = new ui::DataSource(d.tabPrevozGla, this);
    dsPrevozGla->setObjectName(QStringLiteral("dsPrevozGla"));
    dsPrevozStavke = new ui::DataSource(d.tabPrevozStavke, this);
    dsPrevozStavke->setObjectName(QStringLiteral("dsPrevozStavke"));
    auto* outer = new QVBoxLayout(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPrevozGla);
    DBGrid1->setColumns({{u("BrojObracuna"), u("Broj obracuna"), 100}, {u("MesecDispl"), u("Mesec"), 110}, {u("Datum"), u("Datum"), 90}});
    outer->addWidget(DBGrid1, 1);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(dsPrevozStavke);
    DBGrid2->setColumns({{u("Zaposleni"), u("Zaposleni"), 260},
                         {u("Bruto"), u("Bruto"), 100},
                         {u("Neto"), u("Neto"), 100},
                         {u("Porez"), u("Porez"), 100}});
    outer->addWidget(DBGrid2, 2);
    // The same three members serve other actions here: BitBtn7 starts a calculation and BitBtn9
    // deletes one, where the two editing windows post and cancel with them.
    Panel1 = buttonPanel(this, outer, {{&BitBtn7, "Novi"}, {&BitBtn9, "Obrisi"}, {&BitBtn10, "Povratak"}});
    ui::setCancelButton(this, BitBtn10);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn7Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn9Click(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn10Click(); }); });
}

void TfrmPrevozObracun::BitBtn7Click()
{
    TfrmPrevozNovObracun& dlg = frmPrevozNovObracun();
    // QDate::month() runs from 1 to 12 and fits the list without an offset: a day in March gives
    // 3, "Mart". December of the previous year, index 0, is therefore never preselected and has to
    // be picked by hand. Month and date are set anew at each click, over the values the dialog
    // kept.
    dlg.ComboBox1->setCurrentIndex(QDate::currentDate().month());
    dlg.DateTimePicker1->setValue(QDate::currentDate());
    if (dlg.exec() != QDialog::Accepted)
        return;
    CalculateTransport();
}

// Takes its input from the dialog, not from parameters, so it depends on frmPrevozNovObracun()
// returning the same instance that BitBtn7Click has just run.
void TfrmPrevozObracun::CalculateTransport()
{
    ui::BusyCursor busy;
    TfrmPrevozNovObracun& dlg = frmPrevozNovObracun();
    // The hr:: qualifier is needed: inside this method the plain name would find the method
    // itself.
    const hr::TransportResult r = hr::CalculateTransport(dlg.ComboBox1->currentIndex(), dlg.DateTimePicker1->date());
    db::Table& gla = *dm().tabPrevozGla;
    // The run was written outside this table's loaded rows, so the refresh has to come before
    // locate can find the new header by its Record value.
    gla.refresh();
    gla.locate(QStringLiteral("Record"), r.header);
}

void TfrmPrevozObracun::BitBtn9Click()
{
    db::Table& gla = *dm().tabPrevozGla;
    // Without a current header there is no Record to delete, so the question is not even asked.
    if (!gla.active() || gla.isEmpty())
        return;
    // Only the answer 6 goes on to the deletion; any other result leaves the run in place.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
        return;
    ui::BusyCursor busy;
    hr::DeleteTransport(gla[QStringLiteral("Record")].asInteger());
}

void TfrmPrevozObracun::BitBtn10Click() { close(); }

void TfrmPrevozObracun::closeEvent(QCloseEvent* e)
{
    // The header table decides whether this window may close. The buttons come in the other order
    // than in the windows above, which makes no difference, as both are coloured alike.
    if (!refuseClose(e, hr::PrevozDM() ? hr::PrevozDM()->tabPrevozGla : nullptr, BitBtn9, BitBtn7))
        e->accept();
}

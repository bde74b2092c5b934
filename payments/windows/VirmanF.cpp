/*
 * Lets the user keep payment orders by hand, in a grid and on a single-order page bound to the
 * same table of the payments data module. The buttons put that table into edit, post, cancel or
 * delete, and the pickers write their choice into the current order without posting it. The
 * table's state drives the rest: it colours the captions of "Prihvati" and "Odustani" and keeps
 * the window open while an order is being edited. F9 and F10 preview the printed forms.
 */
#include "payments/windows/VirmanF.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "payments/OrderWriter.h"
#include "payments/PaymentOrderModule.h"
#include "payments/PaymentOrderPrints.h"
#include "payments/windows/BiranjeF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/report/Show.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Dereferences the data module without a test, so it must exist before a window is made;
// OpenHandOrders checks this.
db::Table& orders() { return *payments::VirmaniDM()->VirmaniRazno; }

// The current order in edit (a browsed one put into edit); false when there is none.
bool editCurrent()
{
    db::Table& v = orders();
    if (v.isEditing())
        return true;
    if (v.isEmpty())
        return false;
    v.edit();
    return true;
}

ui::DBEdit* dbEdit(QWidget* parent, db::DataSource* source, const char* field, bool readOnly = false)
{
    auto* e = new ui::DBEdit(parent);
    // The object name is the field name without spaces, so "Sif partnera" becomes
    // "DBEditSifpartnera".
    e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field).remove(QLatin1Char(' ')));
    e->bind(source, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

QToolButton* speed(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace

TVirmanF::TVirmanF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VirmanF"));
    VirmaniRaznoS = new db::DataSource(&orders(), this);
    VirmaniRaznoS->setObjectName(QStringLiteral("VirmaniRaznoS"));
    // The table is the module's and may have been opened elsewhere already.
    if (!orders().active())
        orders().open();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(VirmaniRaznoS);
    PageControl1->addTab(DBGrid1, QStringLiteral("Tabelarni prikaz"));
    auto* one = new QWidget;
    PageControl1->addTab(one, QStringLiteral("Pojedinacni prikaz"));
    auto* payer = new QLabel(payments::ActiveFirm(*PodaciF()).naziv, one);
    payer->setObjectName(QStringLiteral("LabelPayer"));
    payer->setWordWrap(true);
    Filter = dbEdit(one, VirmaniRaznoS, "Filter");
    SifPartnera = dbEdit(one, VirmaniRaznoS, "Sif partnera");
    SpeedButton1 = speed(one, "SpeedButton1");
    // Read-only because the name is not typed here; PartnerClick also writes just the partner's
    // code and account.
    Naziv = dbEdit(one, VirmaniRaznoS, "Naziv", true);
    Racun = dbEdit(one, VirmaniRaznoS, "Racun");
    PozivZaduz = dbEdit(one, VirmaniRaznoS, "Poziv na broj zaduz");
    SpeedButton2 = speed(one, "SpeedButton2");
    PozivOdobr = dbEdit(one, VirmaniRaznoS, "Poziv na broj odobr");
    SpeedButton3 = speed(one, "SpeedButton3");
    Svrha = new ui::DBMemo(one);
    Svrha->setObjectName(QStringLiteral("DBMemoSvrha"));
    Svrha->bind(VirmaniRaznoS, QStringLiteral("Svrha"));
    Svrha->setMaximumHeight(52);
    Iznos = dbEdit(one, VirmaniRaznoS, "Iznos");
    Datum = dbEdit(one, VirmaniRaznoS, "Datum");
    SvrhaPlacanja = dbEdit(one, VirmaniRaznoS, "Svrha placanja");
    BrojModelaZad = dbEdit(one, VirmaniRaznoS, "BrojModelaZad");
    BrojModela = dbEdit(one, VirmaniRaznoS, "BrojModela");
    auto* g = new QGridLayout(one);
    int row = 0;
    // Each call fills one grid row and moves the counter on. The thirteen calls below take rows 0
    // to 12, so the stretch set after them falls on the empty row 13 and pushes the fields to the
    // top.
    const auto put = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(caption, one), row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
        ++row;
    };
    put(u("Nalogodavac:"), payer);
    put(u("Račun nalogodavca:"), Filter);
    put(QStringLiteral("Sifra partnera:"), SifPartnera, SpeedButton1);
    put(QStringLiteral("Naziv partnera:"), Naziv);
    put(u("Račun primaoca:"), Racun);
    put(QStringLiteral("Poziv na broj (zaduzenje):"), PozivZaduz, SpeedButton2);
    put(QStringLiteral("Poziv na broj (odobrenje):"), PozivOdobr, SpeedButton3);
    put(QStringLiteral("Svrha:"), Svrha);
    put(QStringLiteral("Iznos:"), Iznos, new QLabel(QStringLiteral("Din."), one));
    put(QStringLiteral("Datum:"), Datum);
    put(u("Šifra plaćanja:"), SvrhaPlacanja);
    put(QStringLiteral("Broj modela (zaduzenje):"), BrojModelaZad);
    put(QStringLiteral("Broj modela (odobrenje):"), BrojModela);
    g->setRowStretch(row, 1);

    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    const auto button = [panel](const char* name, const QString& text) {
        auto* b = new ui::PushButton(text, panel);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BitBtnNovi = button("BitBtn1", QStringLiteral("Novi"));
    BitBtnIzmeni = button("BitBtn2", QStringLiteral("Izmeni"));
    BitBtnPrihvati = button("BitBtn3", QStringLiteral("Prihvati"));
    BitBtnOdustani = button("BitBtn4", QStringLiteral("Odustani"));
    BitBtnObrisi = button("BitBtn5", u("Obriši"));
    BitBtnSvi = button("BitBtn7", QStringLiteral("Brisanje svih"));
    BitBtnPovratak = button("BitBtn6", QStringLiteral("Povratak"));
    auto* pl = new QHBoxLayout(panel);
    for (QPushButton* b : {BitBtnNovi, BitBtnIzmeni, BitBtnPrihvati, BitBtnOdustani, BitBtnObrisi, BitBtnSvi})
        pl->addWidget(b);
    pl->addStretch();
    pl->addWidget(BitBtnPovratak);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(panel);
    resize(760, 560);

    connect(BitBtnNovi, &QPushButton::clicked, this, [this] { ui::guarded([this] { NoviClick(); }); });
    connect(BitBtnIzmeni, &QPushButton::clicked, this, [this] { ui::guarded([this] { IzmeniClick(); }); });
    connect(BitBtnPrihvati, &QPushButton::clicked, this, [this] { ui::guarded([this] { PrihvatiClick(); }); });
    connect(BitBtnOdustani, &QPushButton::clicked, this, [this] { ui::guarded([this] { OdustaniClick(); }); });
    connect(BitBtnObrisi, &QPushButton::clicked, this, [this] { ui::guarded([this] { ObrisiClick(false); }); });
    connect(BitBtnSvi, &QPushButton::clicked, this, [this] { ui::guarded([this] { ObrisiClick(true); }); });
    connect(BitBtnPovratak, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ui::guarded([this] { PartnerClick(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ui::guarded([this] { ReferenceClick(true); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ui::guarded([this] { ReferenceClick(false); }); });
    // The table belongs to the module and not to this window, so the window is given as context:
    // Qt then drops the connection when the window is destroyed. The direct call that follows sets
    // the captions for the state the table is in already.
    connect(&orders(), &db::Dataset::stateChanged, this, [this] { followState(); });
    followState();
}

// Red captions show that an order is waiting to be accepted or cancelled, and they go back once
// the table leaves the edit state.
void TVirmanF::followState()
{
    const bool editing = orders().isEditing();
    ui::setCaptionRed(BitBtnPrihvati, editing);
    ui::setCaptionRed(BitBtnOdustani, editing);
}

// Refuses to close while an order is being edited, so the user has to choose "Prihvati" or
// "Odustani" first. "Povratak" calls close() and so passes through here as well.
void TVirmanF::closeEvent(QCloseEvent* e)
{
    if (orders().isEditing()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TVirmanF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_F9) {
        // Both keys print the same orders; F10 asks for the laser form and F9 for the other one.
        const bool laser = e->key() == Qt::Key_F10;
        ui::guarded([this, laser] { Print(laser); });
        return;
    }
    QWidget::keyPressEvent(e);
}

void TVirmanF::NoviClick()
{
    // The grid may be the page in front, so the single-order page is brought up before the focus
    // goes to a field on it.
    PageControl1->setCurrentIndex(1);
    Svrha->setFocus();
    orders().append();
}

void TVirmanF::IzmeniClick()
{
    // There is no order to edit in an empty table, so the page is not switched either.
    if (orders().isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    Svrha->setFocus();
    orders().edit();
}

void TVirmanF::PrihvatiClick()
{
    ui::BusyCursor busy;
    // Without an edit in progress there is nothing to post, and the click has no effect.
    if (orders().isEditing())
        shell::SafePost(orders());
}

void TVirmanF::OdustaniClick()
{
    if (orders().isEditing())
        orders().cancel();
}

// Deletes the current order, or every order in the table when all is true. Both ways share the
// test for an empty table and the question, which come before anything is changed.
void TVirmanF::ObrisiClick(bool all)
{
    db::Table& v = orders();
    if (v.isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    // Only the answer 6 continues; any other result leaves the orders as they are.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
        return;
    if (!all) {
        v.deleteRecord();
        return;
    }
    ui::BusyCursor busy;
    // all of them or none: a failure half-way rolls back what went before
    db::inTransaction(*v.database(), [&v] {
        // The loop never moves on by itself: it relies on the table standing on a remaining order
        // after each deletion. With three orders it runs three times and ends when the table is
        // empty.
        v.first();
        while (!v.isEmpty())
            v.deleteRecord();
    });
}

void TVirmanF::PartnerClick()
{
    auto picker = codelists::NewPicker(QStringLiteral("Imenik pravnih lica"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("firma u ufk"));
    // The picker window is destroyed before the order is touched; the choice lives on in picked.
    picker.reset();
    if (!picked)
        return;
    // The order is put into edit only after a partner was chosen, so cancelling the picker does
    // not leave the window in the edit state. The values set below wait for "Prihvati" to be
    // posted.
    if (!editCurrent())
        return;
    db::Table& v = orders();
    v[QStringLiteral("Sif partnera")].setValue(picked->code);
    v[QStringLiteral("Racun")].setValue(picked->value2);
}

// Serves both reference buttons: debit selects the field of the debit reference, otherwise the
// credit one is filled. As with the partner, a cancelled dialog leaves the order out of edit.
void TVirmanF::ReferenceClick(bool debit)
{
    const std::optional<QString> reference = MainWindowDialog<TBiranjeF>().AskReference(true);
    if (!reference)
        return;
    if (!editCurrent())
        return;
    orders()[debit ? QStringLiteral("Poziv na broj zaduz") : QStringLiteral("Poziv na broj odobr")].setValue(*reference);
}

void TVirmanF::Print(bool laser)
{
    // The rows are fetched through HandOrderRows from the Godina database and not from the current
    // row of the grid, so the preview is not limited to the selected order.
    payments::OrderPrint p =
        payments::PaymentOrderForms(payments::HandOrderRows(*PodaciF()->Godina, payments::ActiveFirm(*PodaciF()).naziv), laser);
    report::preview(*p.report);
}

namespace payments {

void OpenHandOrders(TGlavnaF& main)
{
    // The window's constructor uses the module's table at once, so without the module no window is
    // opened.
    if (!VirmaniDM())
        return;
    if (auto* w = main.OpenChildForm<TVirmanF>(QStringLiteral("Popis virmana")))
        shell::SetHelpContext(w, 101);
}

} // namespace payments

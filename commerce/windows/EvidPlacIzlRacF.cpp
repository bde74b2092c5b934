/*
 * Lets the user record, change and delete the payments of one issued invoice in a modal-style
 * dialog with a table page and a single-record page. The invoice on top is read-only; the payments
 * below come from EvidPlacRacSta, and its state decides which buttons work. New and edit lead to
 * the record page, storing or giving up leads back to the table. While a payment is being edited
 * the dialog cannot be left, and every way out ends as accepted.
 */
#include "commerce/windows/EvidPlacIzlRacF.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>
#include "commerce/Invoices.h"
#include "commerce/windows/InvoiceWidgets.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"

namespace commerce {

namespace {

using windows::button;
using windows::edit;

// Captions such as "Obriši" are UTF-8 in the source and need this decoding.
QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

// RacuniDM() is used without a check throughout the dialog, so the data module must exist before
// it is created and for as long as it is open.
TfrmEvidPlacIzlRac::TfrmEvidPlacIzlRac(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEvidPlacIzlRac"));
    setWindowTitle(u("Evidentiranje placanja"));
    TRacuniDM& dm = *RacuniDM();
    // Two sources: this one feeds the heading with the invoice, DoleS feeds the grid, the
    // navigator and the editable fields with its payments.
    EvidPlacRacS = new db::DataSource(dm.EvidPlacRac, this);
    EvidPlacRacS->setObjectName(QStringLiteral("EvidPlacRacS"));
    DoleS = new db::DataSource(dm.EvidPlacRacSta, this);
    DoleS->setObjectName(QStringLiteral("DoleS"));

    auto* root = new QVBoxLayout(this);
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    BitBtn1 = button("Novi", "BitBtn1", Panel1);
    BitBtn2 = button("Izmeni", "BitBtn2", Panel1);
    BitBtn3 = button("Obriši", "BitBtn3", Panel1);
    BitBtn4 = button("Povratak", "BitBtn4", Panel1);
    DBNavigator1 = new ui::DBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DoleS);
    // Only the moving buttons are shown; adding, changing and deleting go through the dialog's own
    // buttons and their checks.
    DBNavigator1->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    BitBtn5 = button("Prihvati", "BitBtn5", Panel1);
    BitBtn6 = button("Odustani", "BitBtn6", Panel1);
    ui::setGivesUpEditing(BitBtn6);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn2, BitBtn3, BitBtn4, DBNavigator1, BitBtn5, BitBtn6})
        p1->addWidget(w);
    root->addWidget(Panel1);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(u("Racun broj:"), this), 0, 0);
    DBEdit1 = edit(EvidPlacRacS, "UkupnoZaUplatu", "DBEdit1", this, true);
    head->addWidget(DBEdit1, 0, 1);
    head->addWidget(new QLabel(u("Kupac:"), this), 1, 0);
    DBEdit2 = edit(EvidPlacRacS, "Naziv partnera", "DBEdit2", this, true);
    head->addWidget(DBEdit2, 1, 1);
    head->setColumnStretch(1, 1);
    root->addLayout(head);

    PageControl1 = new ui::Notebook(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QWidget* table = PageControl1->addPage(u("Tabelarni prikaz"));
    auto* tl = new QVBoxLayout(table);
    DBGrid1 = new ui::DBGrid(table);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DoleS);
    DBGrid1->setColumns({{u("KP"), u("K.Pl."), 40}, {u("Datum"), {}, 90}, {u("Iznos"), {}, 110}});
    tl->addWidget(DBGrid1);
    QWidget* one = PageControl1->addPage(u("Pojedinacni prikaz"));
    auto* ol = new QGridLayout(one);
    DBEdit3 = edit(DoleS, "Datum", "DBEdit3", one, false);
    DBEdit4 = edit(DoleS, "Iznos", "DBEdit4", one, false);
    ol->addWidget(new QLabel(u("Datum:"), one), 0, 0);
    ol->addWidget(DBEdit3, 0, 1);
    ol->addWidget(new QLabel(u("Iznos:"), one), 1, 0);
    ol->addWidget(DBEdit4, 1, 1);
    ol->setRowStretch(2, 1);
    root->addWidget(PageControl1, 1);

    ui::onClickGuarded(BitBtn1, this, &TfrmEvidPlacIzlRac::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TfrmEvidPlacIzlRac::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TfrmEvidPlacIzlRac::BitBtn3Click);
    ui::onClickGuarded(BitBtn5, this, &TfrmEvidPlacIzlRac::BitBtn5Click);
    ui::onClickGuarded(BitBtn6, this, &TfrmEvidPlacIzlRac::BitBtn6Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::accept);
    // Connected before the refresh and before any editing, so each later change of state reaches
    // the buttons.
    connect(DoleS, &db::DataSource::stateChanged, this, [this] { updateStates(); });
    dm.EvidPlacRacSta->refresh();
    PageControl1->setActivePage(u("Tabelarni prikaz"));
    updateStates();
    resize(460, 320);
}

// Splits the buttons into two groups that are never enabled together: accept and give up during
// editing, the rest otherwise. "Povratak" is in the second group, which matches the refusals in
// closeEvent and reject.
void TfrmEvidPlacIzlRac::updateStates()
{
    const bool editing = RacuniDM()->EvidPlacRacSta->isEditing();
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn2, BitBtn3, BitBtn4, DBNavigator1})
        w->setEnabled(!editing);
    BitBtn5->setEnabled(editing);
    BitBtn6->setEnabled(editing);
}

// The record page is shown before the focus is set, as the amount field is on it. The focus goes
// to the amount, not to the date above it.
void TfrmEvidPlacIzlRac::BitBtn1Click()
{
    PageControl1->setActivePage(u("Pojedinacni prikaz"));
    RacuniDM()->EvidPlacRacSta->append();
    DBEdit4->setFocus();
}

void TfrmEvidPlacIzlRac::BitBtn2Click()
{
    db::Table& p = *RacuniDM()->EvidPlacRacSta;
    // With no payment there is nothing to edit, and the table page stays in view.
    if (p.isEmpty())
        return;
    // Called before the page is changed, so a refusal that throws leaves the user on the table.
    p.edit();   // a booked payment is refused here (message 2042)
    PageControl1->setActivePage(u("Pojedinacni prikaz"));
    DBEdit4->setFocus();
}

void TfrmEvidPlacIzlRac::BitBtn3Click() { windows::DeleteAfterAsking(*RacuniDM()->EvidPlacRacSta); }

void TfrmEvidPlacIzlRac::BitBtn5Click()
{
    ui::BusyCursor busy;
    // The guard may refuse and put the largest amount in: a second press stores it.
    if (RacuniDM()->Store(*RacuniDM()->EvidPlacRacSta))
        PageControl1->setActivePage(u("Tabelarni prikaz"));
}

void TfrmEvidPlacIzlRac::BitBtn6Click()
{
    ui::BusyCursor busy;
    // The check lets the button work as a plain return to the table when nothing is being edited.
    if (RacuniDM()->EvidPlacRacSta->isEditing())
        RacuniDM()->EvidPlacRacSta->cancel();
    PageControl1->setActivePage(u("Tabelarni prikaz"));
}

// When nothing is being edited, QDialog::closeEvent calls reject(), which is overridden below, so
// closing by the title bar also ends as accepted.
void TfrmEvidPlacIzlRac::closeEvent(QCloseEvent* e)
{
    if (RacuniDM()->EvidPlacRacSta->isEditing())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// Escape arrives here as well. During editing it is ignored, so a payment half entered is not
// lost; the user has to choose "Prihvati" or "Odustani" first.
void TfrmEvidPlacIzlRac::reject()
{
    if (!RacuniDM()->EvidPlacRacSta->isEditing())
        QDialog::accept();   // leaving while "Povratak" is enabled ends with OK
}

} // namespace commerce

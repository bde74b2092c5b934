/*
 * Shows the levelling orders of a warehouse with the rows each order collected, and lets the user
 * add or delete an order. The three grids read the tables of the shared data module, and the
 * buttons act on the module's current order, not on a copy held here. A new order is appended
 * first and only then shown in the small dialog. The dialog's fields are bound to that same
 * inserting row, so posting or cancelling the row decides what becomes of the order.
 */
#include "commerce/windows/NivelF.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include "commerce/windows/MatRobFaktF.h"
#include "commerce/Levelling.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

TNivelNovF::TNivelNovF(db::DataSource* orders, QWidget* parent) : QDialog(parent), m_orders(orders)
{
    setObjectName(u("NivelNovF"));
    setWindowTitle(u("Novi nalog za nivelaciju"));
    auto* form = new QFormLayout(this);
    DBEdit1 = new ui::DBDateEdit(this);
    DBEdit1->setObjectName(u("DBEdit1"));
    DBEdit1->bind(orders, u("Zakljucno sa"));
    form->addRow(u("Datum (uključujući i ovaj dan):"), DBEdit1);
    DBEdit2 = new ui::DBEdit(this);
    DBEdit2->setObjectName(u("DBEdit2"));
    DBEdit2->bind(orders, u("Opis"));
    form->addRow(u("Opis:"), DBEdit2);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new ui::PushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(u("BitBtn1"));
    BitBtn2 = new ui::PushButton(u("Odustani"), this);
    BitBtn2->setObjectName(u("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    ui::setDefaultButton(this, BitBtn1);
    ui::setCancelButton(this, BitBtn2);
    ui::onClickGuarded(BitBtn1, this, &TNivelNovF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TNivelNovF::BitBtn2Click);
}

// Closes the dialog only when the post succeeded and the row has left its editing state. With no
// dataset the dialog stays open.
void TNivelNovF::BitBtn1Click()
{
    db::Dataset* ds = m_orders->dataset();
    ui::BusyCursor busy;
    // A refused post keeps the order inserting with what was typed.
    if (ds && shell::SafePost(*ds) && !ds->isEditing())
        accept();
}

void TNivelNovF::BitBtn2Click()
{
    // The row was appended before the dialog opened, so it has to be cancelled here; a row no
    // longer being edited is left alone.
    if (db::Dataset* ds = m_orders->dataset(); ds && ds->isEditing())
        ds->cancel();
    reject();
}

// Builds the window even without the data module: the three sources then get a null dataset, and
// the handlers for a new order and for deletion return early.
TNivelF::TNivelF(QWidget* parent) : QWidget(parent)
{
    setObjectName(u("NivelF"));
    setMinimumSize(760, 560);
    // F10: the goods document of the current order on page "8" of the report window.
    (new ui::KeyPreview(this))->add(QKeySequence(Qt::Key_F10), [] {
        // The module is looked up at each key press instead of being captured. A missing module, a
        // closed table or an empty list makes the key do nothing.
        commerce::TNivelDM* n = commerce::NivelDM();
        db::Dataset* o = n ? n->NID : nullptr;
        if (o && o->active() && !o->isEmpty())
            commerce::PrintGoodsDocument(QString(o->fieldByName(u("Sifra magacina")).asString()),
                                         o->fieldByName(u("RecRob")).asInteger());
    });
    commerce::TNivelDM* d = commerce::NivelDM();
    NIMS = new db::DataSource(d ? d->NIM : nullptr, this);
    NIDS = new db::DataSource(d ? d->NID : nullptr, this);
    NISS = new db::DataSource(d ? d->NIS : nullptr, this);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);
    // Creates a grid, stores it in the member passed by reference and returns it, so that it can
    // go straight into the layout. Each column gives the field, the heading and the width.
    const auto grid = [&](ui::DBGrid*& g, const char* name, db::DataSource* src, const QList<ui::GridColumn>& cols) {
        g = new ui::DBGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(src);
        g->setColumns(cols);
        return g;
    };
    left->addWidget(new QLabel(u("Magacini:"), this));
    left->addWidget(grid(DBGrid1, "DBGrid1", NIMS, {{u("KomNaz"), u("Magacin"), 250}, {u("Mesto"), u("Mesto"), 120}}));
    DBGrid1->setMaximumHeight(130);
    left->addWidget(new QLabel(u("Nalozi za nivelaciju:"), this));
    left->addWidget(grid(DBGrid2, "DBGrid2", NIDS,
                         {{u("Broj"), u("Broj"), 50},
                          {u("Zakljucno sa"), u("Datum"), 80},
                          {u("Opis"), u("Opis"), 250},
                          {u("Naziv magacina"), u("Magacin"), 150},
                          {u("Knj"), u("Tem"), 35}}),
                    1);
    left->addWidget(new QLabel(u("Stavke naloga:"), this));
    left->addWidget(grid(DBGrid3, "DBGrid3", NISS,
                         {{u("KomNaz"), u("Artikl"), 250},
                          {u("Kolicina"), u("Kolieina"), 70},
                          {u("Stara cena"), u("Stara cena"), 80},
                          {u("Nova cena"), u("Nova cena"), 80},
                          {u("Datum"), u("Datum"), 80}}),
                    1);

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(u("Panel1"));
    auto* buttons = new QVBoxLayout(Panel1);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Novi");
    button(BitBtn2, "BitBtn2", "Obriši");
    button(BitBtn3, "BitBtn3", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(Panel1, NIDS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(u("DBNavigator1"));
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(Panel1);
    ui::setCancelButton(this, BitBtn3);
    ui::onClickGuarded(BitBtn1, this, &TNivelF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TNivelF::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TNivelF::BitBtn3Click);
}

void TNivelF::BitBtn1Click()
{
    commerce::TNivelDM* d = commerce::NivelDM();
    if (!d || d->Warehouse().isEmpty())
        return;
    // The insert has to start before the dialog is shown, because the dialog writes into the
    // current row of the orders table.
    d->NID->append();
    TNivelNovF dialog(NIDS, this);
    ui::centreOnScreen(&dialog);
    dialog.exec();
    // The dialog can also be closed without its buttons, so an insert still open is dropped here;
    // after an accepted post there is nothing to cancel.
    if (d->NID->isEditing())
        d->NID->cancel();
    // The collected rows are read again so that the lowest grid fits the order that is now
    // current.
    if (d->NIS->active())
        d->NIS->refresh();
}

void TNivelF::BitBtn2Click()
{
    commerce::TNivelDM* d = commerce::NivelDM();
    if (!d || !d->NID->active() || d->NID->isEmpty())
        return;
    // The question comes after the checks, so it is not asked when there is no order to delete. An
    // answer other than Yes leaves the order untouched.
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    ui::BusyCursor busy;
    d->DeleteOrder();
}

void TNivelF::BitBtn3Click() { close(); }

namespace commerce {

void OpenLevellingOrders(TGlavnaF& main)
{
    if (auto* w = main.OpenChildForm<TNivelF>(u("Nalog za nivelaciju")))
        shell::SetHelpContext(w, 172);
}

} // namespace commerce

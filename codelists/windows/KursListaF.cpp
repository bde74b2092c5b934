/*
 * Shows currencies, rate kinds and exchange rates in three grids and lets the user edit the rates
 * only. The constructor takes all three datasets from the shared data module and wires every
 * control, so the window needs no separate binding step. The buttons act on the dataset behind
 * KursnaListaS, and its state signal runs StateChange, which locks the lists during editing. The
 * window sets no filter of its own on the rates. It cannot be closed until an edit is stored or
 * cancelled.
 */
#include "codelists/windows/KursListaF.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Keys.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

TKursListaF::TKursListaF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KursListaF"));
    TPodaciF* p = PodaciF();
    // Without the data module the sources are created empty, which is why each handler checks the
    // dataset for null before using it.
    ValuteS = new ui::DataSource(p ? p->Valute : nullptr, this);
    VrsKursS = new ui::DataSource(p ? p->VrsKurs : nullptr, this);
    KursnaListaS = new ui::DataSource(p ? p->KursnaLista : nullptr, this);
    ValuteS->setObjectName(QStringLiteral("ValuteS"));
    VrsKursS->setObjectName(QStringLiteral("VrsKursS"));
    KursnaListaS->setObjectName(QStringLiteral("KursnaListaS"));

    auto* outer = new QHBoxLayout(this);
    auto* lists = new QVBoxLayout;
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ValuteS);
    // The second column has an empty title, so "Valute" serves as the heading for code and name
    // together.
    DBGrid1->setColumns({{u("Sifra"), u("Valute"), 60}, {u("Naziv"), QString(), 140}});
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(VrsKursS);
    DBGrid2->setColumns({{u("Sifra"), u("Vrste kurseva"), 60}, {u("Naziv"), QString(), 140}});
    lists->addWidget(DBGrid1);
    lists->addWidget(DBGrid2);
    outer->addLayout(lists, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid3 = new ui::DBGrid(PageControl1);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataSource(KursnaListaS);
    DBGrid3->setColumns({{u("Datum"), u("Datum"), 90}, {u("Kurs"), u("Kurs"), 90}});
    PageControl1->addTab(DBGrid3, u("Tabelarni prikaz"));
    auto* record = new QWidget(PageControl1);
    auto* form = new QFormLayout(record);
    DBEdit1 = new ui::DBEdit(record);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(KursnaListaS, QStringLiteral("Datum"));
    DBEdit2 = new ui::DBEdit(record);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->bind(KursnaListaS, QStringLiteral("Kurs"));
    form->addRow(u("Datum:"), DBEdit1);
    form->addRow(u("Kurs:"), DBEdit2);
    PageControl1->addTab(record, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QVBoxLayout(panel);
    // Creates a button in the side panel and stores it in the member passed by reference; the
    // order of the calls below is the order on screen.
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Novi");
    button(BitBtn2, "BitBtn2", "Izmeni");
    button(BitBtn3, "BitBtn3", "Prihvati");
    button(BitBtn4, "BitBtn4", "Obriši");
    button(BitBtn5, "BitBtn5", "Odustani");
    ui::setGivesUpEditing(BitBtn5);
    button(BitBtn6, "BitBtn6", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(panel, KursnaListaS);
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(panel);

    ui::setCancelButton(this, BitBtn6);
    connect(BitBtn1, &QPushButton::clicked, this, &TKursListaF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TKursListaF::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TKursListaF::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TKursListaF::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TKursListaF::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TKursListaF::BitBtn6Click);
    // Double-click on a rate works like Izmeni and does nothing when the list is empty.
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] {
        if (KursnaListaS->dataset() && !KursnaListaS->dataset()->isEmpty())
            BitBtn2Click();
    });
    connect(KursnaListaS, &db::DataSource::stateChanged, this, [this] { StateChange(); });
    PageControl1->setCurrentIndex(0);
    // Sets the enabled state once by hand, since no state signal has reached the window yet.
    StateChange();
}

// While a rate is edited, the grids, the navigator and Novi are disabled, so the user cannot move
// to another currency, rate kind or rate from here before finishing. Prihvati and Odustani stay
// enabled all the time and test the editing state themselves. Once editing ends, the red captions
// set by closeEvent are taken back.
void TKursListaF::StateChange()
{
    db::Dataset* ds = KursnaListaS->dataset();
    const bool editing = ds && ds->isEditing();
    for (QWidget* w : {static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(DBGrid2), static_cast<QWidget*>(DBGrid3),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(BitBtn1)})
        w->setEnabled(!editing);
    if (!editing) {
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn5, false);
    }
}

// Needs an open dataset, but not a filled one: the first rate can be added to an empty list.
void TKursListaF::BitBtn1Click()
{
    db::Dataset* ds = KursnaListaS->dataset();
    if (!ds || !ds->active())
        return;
    // The record page must be in front before the focus is set, because DBEdit2 lies on it. The
    // focus goes to the rate, not to the date.
    PageControl1->setCurrentIndex(1);
    ds->append();
    DBEdit2->setFocus();
}

// Unlike Novi this needs an existing record, so an empty list is left alone.
void TKursListaF::BitBtn2Click()
{
    db::Dataset* ds = KursnaListaS->dataset();
    if (!ds || ds->isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    ds->edit();
    DBEdit2->setFocus();
}

// Does nothing outside editing. The outcome of SafePost is not needed here: as long as the record
// remains in editing, the lists stay locked and closeEvent refuses to close.
void TKursListaF::BitBtn3Click()
{
    ui::BusyCursor busy;
    if (db::Dataset* ds = KursnaListaS->dataset(); ds && ds->isEditing())
        shell::SafePost(*ds);
}

// An empty list gets message 2011 and no question; otherwise only Yes to message 1011 deletes the
// current rate.
void TKursListaF::BitBtn4Click()
{
    db::Dataset* ds = KursnaListaS->dataset();
    if (!ds)
        return;
    if (ds->isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1011, QStringLiteral("Upozorenje"), 2) == ui::Yes)
        ds->deleteRecord();
}

// Drops the changes; for a new rate that means the record is not added. Outside editing it has no
// effect.
void TKursListaF::BitBtn5Click()
{
    if (db::Dataset* ds = KursnaListaS->dataset(); ds && ds->isEditing())
        ds->cancel();
}

void TKursListaF::BitBtn6Click() { close(); }

// Refuses to close during an edit and marks in red the two buttons that can end it, Prihvati and
// Odustani. Povratak takes the same path, since it only calls close().
void TKursListaF::closeEvent(QCloseEvent* e)
{
    if (db::Dataset* ds = KursnaListaS->dataset(); ds && ds->isEditing()) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        e->ignore();
        return;
    }
    e->accept();
}

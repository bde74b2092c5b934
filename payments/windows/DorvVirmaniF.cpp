/*
 * Shows payment-order batches in a grid with the orders of the current batch below, and lets the
 * user correct, delete, round and print them. The tables and the batch filter live in the payments
 * data module, not in the window, so a filter set by one opening function stays on the table after
 * that function returns. Button handlers only change table state; the order table's stateChanged
 * signal then runs followState, which switches the controls between browsing and editing. The
 * opening functions at the end test that the module exists, because everything else here
 * dereferences it without a test.
 */
#include "payments/windows/DorvVirmaniF.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include "payments/PaymentOrderModule.h"
#include "payments/PaymentOrderPrints.h"
#include "payments/windows/BiranjeF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Dereferences the module pointer unchecked, so call it only where VirmaniDM() is known to be
// non-null. The opening functions make that test before they touch a filter or create the window.
payments::TVirmaniDM& dm() { return *payments::VirmaniDM(); }

const QString kPayrollCaption = QStringLiteral("Ispis virmana - stalno zaposleni");
const QString kBenefitCaption = QStringLiteral("Ispis virmana  - naknade - stalno zaposleni");
// The activation handler compares this text with the table's current filter, so setting and
// checking must go on using this one constant.
const QString kPayrollFilter = QStringLiteral("Vrsta='stalno zaposleni'");
// Each kind is compared as a whole literal. The second, which ends in an open "(s", is a value of
// its own and not a prefix match on the first.
const QString kBenefitFilter = QStringLiteral("([Vrsta]='Naknade (bol. preko 30 dana)') or ([Vrsta]='Naknade (bol. preko 30 dana (s') "
                                              "or ([Vrsta]='Naknade (porodiljsko bol.)')");

// The object name is built from the field name with its spaces removed: "Svrha placanja" gives
// "DBEditSvrhaplacanja". Renaming a field therefore also renames the widget for anything that
// looks it up by name.
ui::DBEdit* dbEdit(QWidget* parent, ui::DataSource* source, const char* field, bool readOnly = false)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field).remove(QLatin1Char(' ')));
    e->bind(source, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

// Sets the filter before opening, so a closed table opens already narrowed to the wanted kind. A
// table that is already open stays open and just takes the new filter.
void setBatchFilter(const QString& filter)
{
    db::Table& g = *dm().VirmaniGl;
    g.setFilter(filter);
    g.setFiltered(true);
    if (!g.active())
        g.open();
}

} // namespace

TfrmDorvVirmani::TfrmDorvVirmani(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDorvVirmani"));
    VirmaniGlS = new ui::DataSource(dm().VirmaniGl, this);
    VirmaniGlS->setObjectName(QStringLiteral("VirmaniGlS"));
    VirmaniS = new ui::DataSource(dm().Virmani, this);
    VirmaniS->setObjectName(QStringLiteral("VirmaniS"));
    // The payroll and benefit openers have already opened the batch table through setBatchFilter,
    // so it is skipped here. The invoice opener creates the window first, and then this loop may
    // be what opens it.
    for (db::Table* t : {dm().VirmaniGl, dm().Virmani})
        if (!t->active())
            t->open();

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(VirmaniGlS);
    // The grid shows VrstaPrikaz, while the batch filters test the field Vrsta itself.
    DBGrid1->setColumns({{QStringLiteral("VrstaPrikaz"), QStringLiteral("Vrsta"), 330},
                         {QStringLiteral("Podvrsta"), {}, 260},
                         {QStringLiteral("Ukupan iznos")}});
    auto* top = new ui::Panel(this);
    top->setObjectName(QStringLiteral("Panel1"));
    DBNavigator1 = ui::DBNavigator::moves(top, VirmaniGlS, {QStringLiteral("Prvi"), QStringLiteral("Prethodni"),
                                                            QStringLiteral("Sledeci"), QStringLiteral("Poslednji")});
    BitBtnPovratak = new ui::PushButton(QStringLiteral("Povratak"), top);
    BitBtnPovratak->setObjectName(QStringLiteral("BitBtn6"));
    auto* tl = new QHBoxLayout(top);
    tl->addWidget(DBNavigator1);
    tl->addStretch();
    tl->addWidget(BitBtnPovratak);

    Panel2 = new ui::Panel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // The order panel mixes two tables. Duznik, Racun_Duznik and Mesto are bound to the batch, so
    // a change there applies to the batch record and not just to the order on screen; the other
    // fields belong to the current order. This is why PrihvatiClick has two tables to post.
    Duznik = dbEdit(Panel2, VirmaniGlS, "Duznik", true);
    Primalac = dbEdit(Panel2, VirmaniS, "Primalac");
    Svrha = new ui::DBMemo(Panel2);
    Svrha->setObjectName(QStringLiteral("DBMemoSvrha"));
    Svrha->bind(VirmaniS, QStringLiteral("Svrha"));
    Svrha->setMaximumHeight(48);
    SvrhaPlacanja = dbEdit(Panel2, VirmaniS, "Svrha placanja");
    Valuta = dbEdit(Panel2, VirmaniS, "Valuta");
    Iznos = dbEdit(Panel2, VirmaniS, "Iznos");
    RacunDuznik = dbEdit(Panel2, VirmaniGlS, "Racun_Duznik");
    BrojModelaZad = dbEdit(Panel2, VirmaniS, "BrojModelaZad");
    PozivZaduz = dbEdit(Panel2, VirmaniS, "Poziv na broj zaduz");
    Racun = dbEdit(Panel2, VirmaniS, "Racun");
    BrojModela = dbEdit(Panel2, VirmaniS, "BrojModela");
    PozivOdobr = dbEdit(Panel2, VirmaniS, "Poziv na broj odobr");
    Mesto = dbEdit(Panel2, VirmaniGlS, "Mesto");
    PrimalacMesto = dbEdit(Panel2, VirmaniS, "strPrimalacMesto");
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    auto* g = new QGridLayout(Panel2);
    int row = 0;
    // Adds one grid row per call: caption, field and up to two extra widgets. The row counter is
    // captured by reference, so the order of the calls below is the order on screen.
    const auto put = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr, QWidget* extra2 = nullptr) {
        g->addWidget(new QLabel(caption, Panel2), row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
        if (extra2)
            g->addWidget(extra2, row, 3);
        ++row;
    };
    put(u("Dužnik:"), Duznik);
    put(QStringLiteral("Primalac:"), Primalac);
    put(QStringLiteral("Svrha:"), Svrha);
    put(u("Šifra plaćanja:"), SvrhaPlacanja);
    put(QStringLiteral("Valuta:"), Valuta);
    put(QStringLiteral("Iznos:"), Iznos);
    put(u("Račun dužnika:"), RacunDuznik);
    put(QStringLiteral("Model i poziv na broj (zaduzenje):"), BrojModelaZad, PozivZaduz, SpeedButton1);
    put(u("Račun primaoca:"), Racun);
    put(QStringLiteral("Model i poziv na broj (odobrenje):"), BrojModela, PozivOdobr, SpeedButton2);
    put(QStringLiteral("Mesto i datum:"), Mesto);
    put(QStringLiteral("Mesto primaoca:"), PrimalacMesto);

    auto* orderButtons = new ui::Panel(this);
    orderButtons->setObjectName(QStringLiteral("Panel3"));
    BitBtnIzmeni = new ui::PushButton(QStringLiteral("Izmeni"), orderButtons);
    BitBtnIzmeni->setObjectName(QStringLiteral("BitBtn2"));
    BitBtnPrihvati = new ui::PushButton(QStringLiteral("Prihvati"), orderButtons);
    BitBtnPrihvati->setObjectName(QStringLiteral("BitBtn3"));
    BitBtnOdustani = new ui::PushButton(QStringLiteral("Odustani"), orderButtons);
    BitBtnOdustani->setObjectName(QStringLiteral("BitBtn4"));
    BitBtnObrisi = new ui::PushButton(u("Obriši"), orderButtons);
    BitBtnObrisi->setObjectName(QStringLiteral("BitBtn5"));
    BitBtnZaokruzi = new ui::PushButton(QStringLiteral("Zaokruzi iznose virmana"), orderButtons);
    BitBtnZaokruzi->setObjectName(QStringLiteral("BitBtn7"));
    DBNavigator2 = ui::DBNavigator::moves(orderButtons, VirmaniS, {QStringLiteral("Prvi"), QStringLiteral("Prethodni"),
                                                                    QStringLiteral("Sledeci"), QStringLiteral("Poslednji")});
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    auto* ol = new QHBoxLayout(orderButtons);
    // The list type is spelled out because buttons and a navigator have different pointer types,
    // from which no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnIzmeni, BitBtnPrihvati, BitBtnOdustani, BitBtnObrisi, DBNavigator2})
        ol->addWidget(w);
    ol->addStretch();
    ol->addWidget(BitBtnZaokruzi);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(top);
    layout->addWidget(Panel2);
    layout->addWidget(orderButtons);
    resize(860, 680);

    connect(BitBtnPovratak, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnIzmeni, &QPushButton::clicked, this, [this] { ui::guarded([this] { IzmeniClick(); }); });
    connect(BitBtnPrihvati, &QPushButton::clicked, this, [this] { ui::guarded([this] { PrihvatiClick(); }); });
    connect(BitBtnOdustani, &QPushButton::clicked, this, [this] { ui::guarded([this] { OdustaniClick(); }); });
    connect(BitBtnObrisi, &QPushButton::clicked, this, [this] { ui::guarded([this] { ObrisiClick(); }); });
    connect(BitBtnZaokruzi, &QPushButton::clicked, this, [this] { ui::guarded([this] { ZaokruziClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ui::guarded([this] { ReferenceClick(true); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ui::guarded([this] { ReferenceClick(false); }); });
    // Following the table's signal, rather than calling followState in each handler, also covers
    // edits begun or ended elsewhere. Passing this as context drops the connection with the
    // window, which matters because the table belongs to the module.
    connect(dm().Virmani, &db::Dataset::stateChanged, this, [this] { followState(); });
    // the payroll list puts its filter back whenever it is activated
    ui::onActivation(this, [this] {
        // The window title tells the payroll list from the other two, so the caption handed over
        // by OpenPayrollOrderList has to remain this same constant. Comparing the filters first
        // avoids setting an unchanged one on every activation.
        if (windowTitle() == kPayrollCaption && dm().VirmaniGl->filter() != kPayrollFilter)
            setBatchFilter(kPayrollFilter);
    });
    // No state change has been signalled yet, so the controls get their first state here.
    followState();
}

// Keeps two opposite groups of controls. While an order is being edited, the grid and both
// navigators are off, so the user cannot move away from the record with changes pending; outside
// editing, the order panel is disabled and its fields cannot be typed in.
void TfrmDorvVirmani::followState()
{
    const bool editing = dm().Virmani->isEditing();
    for (QWidget* w : std::initializer_list<QWidget*>{DBGrid1, BitBtnIzmeni, BitBtnObrisi, BitBtnPovratak, DBNavigator1, DBNavigator2})
        w->setEnabled(!editing);
    Panel2->setEnabled(editing);
    BitBtnPrihvati->setEnabled(editing);
    BitBtnOdustani->setEnabled(editing);
}

void TfrmDorvVirmani::closeEvent(QCloseEvent* e)
{
    // The enabled state of the return button stands for "no order is being edited". Testing it
    // here also stops a close from the title bar, which does not go through the button.
    if (!BitBtnPovratak->isEnabled()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TfrmDorvVirmani::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_F9) {
        const bool laser = e->key() == Qt::Key_F10;
        ui::guarded([this, laser] { Print(laser); });
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmDorvVirmani::IzmeniClick()
{
    db::Table& v = *dm().Virmani;
    if (v.isEmpty())
        return;
    // Must come before setFocus: the state change enables Panel2 through followState, and a
    // disabled field cannot take the focus.
    v.edit();
    Iznos->setFocus();
}

// Posts the batch before the order. If the batch cannot be posted the method stops, and the order
// stays in edit mode with what was typed still there.
void TfrmDorvVirmani::PrihvatiClick()
{
    ui::BusyCursor busy;
    if (dm().VirmaniGl->isEditing() && !shell::SafePost(*dm().VirmaniGl))
        return;
    if (dm().Virmani->isEditing())
        shell::SafePost(*dm().Virmani);
}

void TfrmDorvVirmani::OdustaniClick()
{
    if (dm().Virmani->isEditing())
        dm().Virmani->cancel();
}

void TfrmDorvVirmani::ObrisiClick()
{
    db::Table& v = *dm().Virmani;
    if (v.isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    // Only the answer 6 goes on to delete; every other result leaves the order as it was.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
        return;
    v.deleteRecord();
    // The batch list is read again after the deletion. The position is saved first and checked
    // afterwards, since the row may no longer be there once the list is refreshed.
    const db::Bookmark at = dm().VirmaniGl->bookmark();
    dm().VirmaniGl->refresh();
    if (dm().VirmaniGl->bookmarkValid(at))
        dm().VirmaniGl->gotoBookmark(at);
}

void TfrmDorvVirmani::ZaokruziClick()
{
    ui::BusyCursor busy;
    db::Table& g = *dm().VirmaniGl;
    if (g.isEmpty())
        return;
    // Rounding works on the year database by batch number, not through the open tables, so both
    // have to be refreshed before the window shows the new amounts.
    payments::RoundBatchAmounts(*PodaciF()->Godina, g[QStringLiteral("Record")].asInteger());
    dm().Virmani->refresh();
    dm().Virmani->last();
    const db::Bookmark at = g.bookmark();
    g.refresh();
    if (g.bookmarkValid(at))
        g.gotoBookmark(at);
}

// Fills one model and reference pair from the dialog: true writes BrojModelaZad and "Poziv na broj
// zaduz", false writes BrojModela and "Poziv na broj odobr". A dialog left without a choice
// changes nothing. The values stay pending until PrihvatiClick posts them or OdustaniClick drops
// them.
void TfrmDorvVirmani::ReferenceClick(bool debit)
{
    TBiranjeF& d = MainWindowDialog<TBiranjeF>();
    const std::optional<QString> reference = d.AskReference(false);
    if (!reference)
        return;
    db::Table& v = *dm().Virmani;
    if (v.isEmpty())
        return;
    if (!v.isEditing())
        v.edit();
    v[debit ? QStringLiteral("BrojModelaZad") : QStringLiteral("BrojModela")].setValue(QStringLiteral("97"));
    v[debit ? QStringLiteral("Poziv na broj zaduz") : QStringLiteral("Poziv na broj odobr")].setValue(*reference);
}

void TfrmDorvVirmani::Print(bool laser)
{
    db::Table& g = *dm().VirmaniGl;
    // With no batch listed, the number 0 is passed on instead of returning early, so the preview
    // is still called.
    const qint64 batch = g.isEmpty() ? 0 : g[QStringLiteral("Record")].asInteger();
    payments::OrderPrint p = payments::PaymentOrderForms(payments::BatchOrderRows(*PodaciF()->Godina, batch), laser);
    report::preview(*p.report);
}

namespace payments {

void OpenPayrollOrderList(TGlavnaF& main)
{
    if (!VirmaniDM())
        return;
    // The filter is set before the window is created, so its tables open on the right batches.
    setBatchFilter(kPayrollFilter);
    main.OpenChildForm<TfrmDorvVirmani>(kPayrollCaption);
}

void OpenBenefitOrderList(TGlavnaF& main)
{
    if (!VirmaniDM())
        return;
    setBatchFilter(kBenefitFilter);
    main.OpenChildForm<TfrmDorvVirmani>(kBenefitCaption);
}

// Works in the opposite order to the other two: the window comes first, and if none is obtained
// the filter is left alone. The search for the batch has to come last, because it can only find a
// row that the filter lets through.
void OpenInvoiceOrderList(TGlavnaF& main, qint64 batch)
{
    if (!VirmaniDM())
        return;
    auto* w = main.OpenChildForm<TfrmDorvVirmani>(QStringLiteral("Ispis virmana"));
    if (!w)
        return;
    w->DBGrid1->setReadOnly(false);
    setBatchFilter(QStringLiteral("Vrsta='Ulazne fakture'"));
    dm().VirmaniGl->locate(QStringLiteral("Record"), batch);
}

} // namespace payments

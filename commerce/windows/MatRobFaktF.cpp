/*
 * Serves every kind of goods document with one window, whose kind is set by Configure(). The
 * window is in one of three phases, browsing, header entry or line entry, kept in m_browse,
 * m_header and m_items and switched by the Enable...Controls() methods. "Novi" or "Izmeni" leads
 * from browsing to the header, "Prihvati" from the header to the lines, and "Povratak" back to
 * browsing; internal documents tied to a work order skip line entry. Changes of dataset state and
 * data come back through signals and readjust which fields are shown and writable. The same window
 * also serves as a modal picker of dispatch notes through PickDispatch().
 */
#include "commerce/windows/MatRobFaktF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "commerce/GoodsData.h"
#include "commerce/GoodsDocumentExport.h"
#include "commerce/GoodsRules.h"
#include "commerce/windows/CeneF.h"
#include "commerce/windows/MatRobBrisanjeF.h"
#include "commerce/windows/RadNalF.h"
#include "commerce/WorkOrders.h"
#include "commerce/windows/EntryParts.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Filter.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
using commerce::GoodsKind;
using K = commerce::GoodsKind;

// These two kinds are handled together throughout: they share the retail unit as partner, the VAT
// fields and the possible link to a work order.
bool isInternal(K k) { return k == K::InternaPrijemnica || k == K::InternaOtpremnica; }
}

// Builds the controls and connections only. The header and line sources have no dataset yet, so
// Configure() has to run before the window can show documents.
TMatRobFaktF::TMatRobFaktF(QWidget* parent) : QWidget(parent)
{
    setObjectName(u("MatRobFaktF"));
    setMinimumSize(900, 640);
    // F10: the print of the current document on page "8" of the report window.
    (new ui::KeyPreview(this))->add(QKeySequence(Qt::Key_F10), [this] {
        // No print is started while the header is being edited, since the document is passed on by
        // its record number and unsaved input would not be part of it.
        db::Dataset* h = headers();
        if (h && h->active() && !h->isEmpty() && !h->isEditing())
            commerce::PrintGoodsDocument(warehouse(), h->fieldByName(u("Record")).asInteger());
    });
    // The window owns its sources and points them at the datasets of the chosen kind later.
    // goresource and DataSource1 get the same header dataset: the first reports state changes, the
    // second data changes. DoleSource does both for the lines.
    goresource = new db::DataSource(nullptr, this);
    goresource->setObjectName(u("goresource"));
    DoleSource = new db::DataSource(nullptr, this);
    DoleSource->setObjectName(u("DoleSource"));
    DataSource1 = new db::DataSource(nullptr, this);
    DataSource1->setObjectName(u("DataSource1"));
    MatRobInfoS = new db::DataSource(PodaciF() ? PodaciF()->DataSet(u("MatRobInfo")) : nullptr, this);
    MatRobInfoS->setObjectName(u("MatRobInfoS"));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(u("Panel3"));
    auto* search = new QHBoxLayout(Panel3);
    search->addWidget(new QLabel(u("Traži:"), Panel3));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(u("ComboBox1"));
    // The order matters: Edit1Change() takes index 1 to mean the booking number.
    ComboBox1->addItems({u("Broj dok."), u("Broj knji.")});
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(u("Edit1"));
    search->addWidget(Edit1);
    Label18 = new QLabel(Panel3);
    Label18->setObjectName(u("Label18"));
    Label18->setVisible(false);
    top->addWidget(Panel3);
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(u("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    // The helper receives the member pointer by reference and fills it, so each call both creates
    // a button and sets the field that later code uses.
    const auto button = [](ui::PushButton*& b, QWidget* parent, QBoxLayout* into, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        into->addWidget(b);
    };
    button(BitBtn1, Panel1, buttons, "BitBtn1", "Novi");
    button(BitBtn2, Panel1, buttons, "BitBtn2", "Izmeni");
    button(BitBtn4, Panel1, buttons, "BitBtn4", "Obriši");
    button(BitBtn8, Panel1, buttons, "BitBtn8", "Prenos");
    // Hidden in normal use. PickDispatch() shows it, and the double click on the grid tells the
    // two uses apart by this.
    BitBtn8->setVisible(false);
    button(BitBtn6, Panel1, buttons, "BitBtn6", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(Panel1, goresource, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(u("DBNavigator1"));
    buttons->addWidget(DBNavigator1);
    top->addWidget(Panel1, 1);

    Panel4 = new ui::Panel(this);
    Panel4->setObjectName(u("Panel4"));
    auto* wh = new QVBoxLayout(Panel4);
    DBGrid2 = new ui::DBGrid(Panel4);
    DBGrid2->setObjectName(u("DBGrid2"));
    DBGrid2->setMaximumHeight(110);
    wh->addWidget(DBGrid2);
    outer->addWidget(Panel4);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u("PageControl1"));
    auto* table = new QWidget(PageControl1);
    auto* tableLayout = new QVBoxLayout(table);
    DBGrid1 = new ui::DBGrid(table);
    DBGrid1->setObjectName(u("DBGrid1"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid3 = new ui::DBGrid(table);
    DBGrid3->setObjectName(u("DBGrid3"));
    tableLayout->addWidget(DBGrid1, 3);
    tableLayout->addWidget(DBGrid3, 2);
    PageControl1->addTab(table, u("Tabelarni prikaz"));

    auto* single = new QWidget(PageControl1);
    auto* singleLayout = new QVBoxLayout(single);
    auto* headerBox = new QGroupBox(u("Dokument"), single);
    auto* hf = new QGridLayout(headerBox);
    const auto edit = [](ui::DBEdit*& e, QWidget* parent, const char* name) {
        e = new ui::DBEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    DBEdit1 = new ui::DBDateEdit(headerBox);
    DBEdit1->setObjectName(u("DBEdit1"));
    hf->addWidget(new QLabel(u("Datum:"), headerBox), 0, 0);
    hf->addWidget(DBEdit1, 0, 1);
    hf->addWidget(new QLabel(u("Broj knjiženja:"), headerBox), 0, 2);
    hf->addWidget(edit(DBEdit2, headerBox, "DBEdit2"), 0, 3);
    hf->addWidget(new QLabel(u("Broj dok.:"), headerBox), 0, 4);
    hf->addWidget(edit(DBEdit3, headerBox, "DBEdit3"), 0, 5);
    hf->addWidget(new QLabel(u("Vrsta dokumenta:"), headerBox), 1, 0);
    hf->addWidget(edit(DBEdit4, headerBox, "DBEdit4"), 1, 1, 1, 2);
    // EnableHeaderControls() enables this field along with the others of the header, so being
    // display-only has to be set separately. The partner name and the date beside the linked
    // number are treated the same way.
    DBEdit4->setKeptReadOnly(true);
    DBComboBox1 = new ui::DBComboBox(headerBox);
    DBComboBox1->setObjectName(u("DBComboBox1"));
    hf->addWidget(DBComboBox1, 1, 3, 1, 3);
    hf->addWidget(new QLabel(u("Opis:"), headerBox), 2, 0);
    hf->addWidget(edit(DBEdit5, headerBox, "DBEdit5"), 2, 1, 1, 5);
    Label5 = new QLabel(u("Partner:"), headerBox);
    Label5->setObjectName(u("Label5"));
    hf->addWidget(Label5, 3, 0);
    hf->addWidget(edit(DBEdit6, headerBox, "DBEdit6"), 3, 1);
    SpeedButton3 = new ui::SpeedButton(u("..."), headerBox);
    SpeedButton3->setObjectName(u("SpeedButton3"));
    hf->addWidget(SpeedButton3, 3, 2);
    hf->addWidget(edit(DBEdit7, headerBox, "DBEdit7"), 3, 3, 1, 3);
    DBEdit7->setKeptReadOnly(true);
    Label19 = new QLabel(u("Broj \"veznog\" dokumenta:"), headerBox);
    Label19->setObjectName(u("Label19"));
    hf->addWidget(Label19, 4, 0);
    hf->addWidget(edit(DBEdit8, headerBox, "DBEdit8"), 4, 1);
    SpeedButton2 = new ui::SpeedButton(u("..."), headerBox);
    SpeedButton2->setObjectName(u("SpeedButton2"));
    hf->addWidget(SpeedButton2, 4, 2);
    hf->addWidget(edit(DBEdit9, headerBox, "DBEdit9"), 4, 3);
    DBEdit9->setKeptReadOnly(true);
    BitBtn10 = new ui::PushButton(u("Učitaj iz radnog naloga"), headerBox);
    BitBtn10->setObjectName(u("BitBtn10"));
    hf->addWidget(BitBtn10, 4, 4);
    auto* hb = new QHBoxLayout;
    button(BitBtn7, headerBox, hb, "BitBtn7", "Prihvati");
    button(BitBtn9, headerBox, hb, "BitBtn9", "Odustani");
    ui::setGivesUpEditing(BitBtn9);
    hb->addStretch(1);
    hf->addLayout(hb, 5, 0, 1, 6);
    singleLayout->addWidget(headerBox);

    auto* lineBox = new QGroupBox(u("Stavka"), single);
    auto* lf = new QGridLayout(lineBox);
    lf->addWidget(new QLabel(u("Artikl:"), lineBox), 0, 0);
    lf->addWidget(edit(DBEdit10, lineBox, "DBEdit10"), 0, 1);
    DBEdit10->setCharCase(ui::CharCase::Upper);
    SpeedButton1 = new ui::SpeedButton(u("..."), lineBox);
    SpeedButton1->setObjectName(u("SpeedButton1"));
    lf->addWidget(SpeedButton1, 0, 2);
    lf->addWidget(edit(DBEdit11, lineBox, "DBEdit11"), 0, 3, 1, 3);
    DBEdit11->setKeptReadOnly(true);
    lf->addWidget(new QLabel(u("Kolieina:"), lineBox), 1, 0);
    lf->addWidget(edit(DBEdit17, lineBox, "DBEdit17"), 1, 1);
    lf->addWidget(new QLabel(u("Jedinica mere:"), lineBox), 1, 2);
    lf->addWidget(edit(DBEdit13, lineBox, "DBEdit13"), 1, 3);
    DBEdit13->setKeptReadOnly(true);
    lf->addWidget(new QLabel(u("Nabavna cena:"), lineBox), 2, 0);
    lf->addWidget(edit(DBEdit12, lineBox, "DBEdit12"), 2, 1);
    Label14 = new QLabel(u("Prodajna cena bez PDV:"), lineBox);
    lf->addWidget(Label14, 2, 2);
    lf->addWidget(edit(DBEdit14, lineBox, "DBEdit14"), 2, 3);
    Label15 = new QLabel(u("PDV stopa:"), lineBox);
    lf->addWidget(Label15, 3, 0);
    lf->addWidget(edit(DBEdit15, lineBox, "DBEdit15"), 3, 1);
    DBEdit15->setKeptReadOnly(true);
    Label16 = new QLabel(u("Prodajna cena sa PDV:"), lineBox);
    lf->addWidget(Label16, 3, 2);
    lf->addWidget(edit(DBEdit16, lineBox, "DBEdit16"), 3, 3);
    auto* lb = new QHBoxLayout;
    DBNavigator2 = ui::DBNavigator::moves(lineBox, DoleSource, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator2->setObjectName(u("DBNavigator2"));
    lb->addWidget(DBNavigator2);
    button(BitBtn11, lineBox, lb, "BitBtn11", "Novi");
    button(BitBtn12, lineBox, lb, "BitBtn12", "Obriši");
    button(BitBtn13, lineBox, lb, "BitBtn13", "Prihvati");
    button(BitBtn14, lineBox, lb, "BitBtn14", "Odustani");
    ui::setGivesUpEditing(BitBtn14);
    button(BitBtn15, lineBox, lb, "BitBtn15", "Povratak");
    lb->addStretch(1);
    lf->addLayout(lb, 4, 0, 1, 6);
    singleLayout->addWidget(lineBox);

    GroupBox1 = new QGroupBox(u("Trenunte vrednosti:"), single);
    GroupBox1->setObjectName(u("GroupBox1"));
    auto* sf = new QHBoxLayout(GroupBox1);
    // Unlike the header and line fields, these are bound right here, because MatRobInfoS keeps its
    // dataset for the life of the window and only the filter on it changes.
    const auto card = [&](ui::DBEdit*& e, const char* name, const char* label, const char* field) {
        sf->addWidget(new QLabel(u(label), GroupBox1));
        e = new ui::DBEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(MatRobInfoS, u(field));
        e->setKeptReadOnly(true);
        sf->addWidget(e);
    };
    card(DBEdit18, "DBEdit18", "Stanje u mag.:", "Kolicina");
    card(DBEdit19, "DBEdit19", "Prosecna nabavna cena:", "Prosecna nabavna cena");
    card(DBEdit20, "DBEdit20", "Planirana prodajna cena:", "Planirana prodajna cena");
    singleLayout->addWidget(GroupBox1);
    singleLayout->addStretch(1);
    PageControl1->addTab(single, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, BitBtn6);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    // A text typed for one kind of number makes no sense for the other. Clearing it also removes
    // the old filter, because the change of text runs Edit1Change().
    connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->clear(); });
    ui::onClickGuarded(BitBtn1, this, &TMatRobFaktF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TMatRobFaktF::BitBtn2Click);
    ui::onClickGuarded(BitBtn4, this, &TMatRobFaktF::BitBtn4Click);
    ui::onClickGuarded(BitBtn6, this, &TMatRobFaktF::BitBtn6Click);
    ui::onClickGuarded(BitBtn7, this, &TMatRobFaktF::BitBtn7Click);
    ui::onClickGuarded(BitBtn8, this, &TMatRobFaktF::BitBtn8Click);
    ui::onClickGuarded(BitBtn9, this, &TMatRobFaktF::BitBtn9Click);
    ui::onClickGuarded(BitBtn11, this, &TMatRobFaktF::BitBtn11Click);
    ui::onClickGuarded(BitBtn12, this, &TMatRobFaktF::BitBtn12Click);
    ui::onClickGuarded(BitBtn13, this, &TMatRobFaktF::BitBtn13Click);
    ui::onClickGuarded(BitBtn14, this, &TMatRobFaktF::BitBtn14Click);
    ui::onClickGuarded(BitBtn15, this, &TMatRobFaktF::BitBtn15Click);
    ui::onClickGuarded(SpeedButton1, this, &TMatRobFaktF::SpeedButton1Click);
    ui::onClickGuarded(SpeedButton3, this, &TMatRobFaktF::SpeedButton3Click);
    ui::onClickGuarded(SpeedButton2, this, &TMatRobFaktF::SpeedButton2Click);
    ui::onClickGuarded(BitBtn10, this, &TMatRobFaktF::BitBtn10Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        ui::guarded([this] {
            // A double click picks the document while "Prenos" is shown and opens it for editing
            // otherwise.
            if (!BitBtn8->isHidden())
                BitBtn8Click();
            else if (headers() && !headers()->isEmpty())
                BitBtn2Click();
        });
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* exportAction = menu.addAction(u("Izvoz u Excel (pregled)"));
        exportAction->setObjectName(u("IzvozuExcelpregled1"));
        if (menu.exec(DBGrid1->viewport()->mapToGlobal(at)) == exportAction)
            ui::guarded([this] { ExportWorkbook(); });
    });
    connect(goresource, &db::DataSource::stateChanged, this, [this] { headerStateChanged(); });
    connect(DataSource1, &db::DataSource::dataChanged, this, [this] { linkedKindChanged(); });
    connect(DoleSource, &db::DataSource::dataChanged, this, [this] { lineDataChanged(); });
    connect(DoleSource, &db::DataSource::stateChanged, this, [this] { lineStateChanged(); });
    // The choice is written to the header at once instead of when the box loses focus, so that the
    // fields depending on the linked kind can follow it. It also marks the link as changed, which
    // makes BitBtn7Click() reload the lines of a work order document.
    connect(DBComboBox1, &QComboBox::activated, this, [this] {
        if (DBComboBox1->isEnabled()) {
            DBComboBox1->commit();
            m_linkedDocChanged = true;
        }
    });
    // textEdited is emitted for typing only, not when the text is set by the program, so moving
    // from document to document does not mark the link as changed.
    connect(DBEdit8, &QLineEdit::textEdited, this, [this] { m_linkedDocChanged = true; });
    PageControl1->setCurrentIndex(0);
}

TMatRobFaktF::~TMatRobFaktF() = default;

db::Dataset* TMatRobFaktF::headers() const { return goresource->dataset(); }
db::Dataset* TMatRobFaktF::lines() const { return DoleSource->dataset(); }
db::Dataset* TMatRobFaktF::warehouses() const { return m_warehousesS ? m_warehousesS->dataset() : nullptr; }

// Gives the code of the current warehouse, or an empty string when there is none. Callers have to
// deal with the empty result, as DBEdit10Change() and BitBtn8Click() do.
QString TMatRobFaktF::warehouse() const
{
    db::Dataset* w = warehouses();
    return w && w->active() && !w->isEmpty() ? QString(w->fieldByName(u("Sifra")).asString()) : QString();
}

QString TMatRobFaktF::linkedKind() const
{
    db::Dataset* h = headers();
    // A first document being inserted has its kind too.
    return h && h->active() && (!h->isEmpty() || h->state() == db::DataSetState::Insert)
               ? QString(h->fieldByName(u("Vrsta veznog dokumenta")).asString())
               : QString();
}

// Ties the window to one document kind. Only the address of the mode is kept, so the mode must
// outlive the window, and OpenGoodsDocuments() compares that address to see whether the window is
// already set up. The mode is stored first because the methods called below read it.
void TMatRobFaktF::Configure(const commerce::GoodsWindowMode& mode)
{
    m_mode = &mode;
    commerce::TGoodsDM* g = PodaciF() ? commerce::TGoodsDM::Of(*PodaciF()) : nullptr;
    if (!g)
        return;
    const commerce::GoodsKindSets& s = g->sets(mode.kind);
    // Starts in the browsing phase with both entry areas off.
    EnableBrowseControls(true);
    EnableHeaderControls(false);
    EnableItemControls(false);
    // Set before DBEdit10Change() is called below, which needs the warehouse code for the stock
    // card filter.
    m_warehousesS = s.warehousesS;
    DBGrid2->setDataSource(s.warehousesS);
    DBGrid2->setColumns({{u("KomNaz"), u("Magacin"), 260}, {u("Mesto"), u("Mesto"), 140}});
    BindHeaderSource(s.headersS);
    BindItemsSource(s.linesS);
    DBEdit10Change();
    DBComboBox1->setItems(mode.linkedKinds);
    if (mode.help > 0)
        shell::SetHelpContext(this, mode.help);
    DBEdit12->setKeptReadOnly(mode.purchaseReadOnly);
    ui::setReadOnlyBackground(DBEdit12, mode.purchaseReadOnly);
    if (isInternal(mode.kind))
        Label5->setText(u("Maloprodajni obj.:"));
    else if (mode.kind == K::MedjumagacinskiNalog)
        Label5->setText(u("Magacin:"));
    if (mode.kind == K::StornoDokument) {
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
    }
    applyVisibility();
}

// Besides enabling the controls this records the phase: closeEvent() refuses to close and
// BitBtn8Click() refuses to pick while m_browse is false. The table tab is disabled with the rest,
// so the user cannot move to another document in the middle of an entry.
void TMatRobFaktF::EnableBrowseControls(bool enable)
{
    m_browse = enable;
    PageControl1->setTabEnabled(0, enable);
    for (QWidget* w : {static_cast<QWidget*>(Panel3), static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn6),
                       static_cast<QWidget*>(BitBtn8), static_cast<QWidget*>(DBNavigator1),
                       static_cast<QWidget*>(DBGrid2)})
        w->setEnabled(enable);
    // Reversal documents can be browsed but neither added nor changed here, so "Novi" and "Izmeni"
    // stay off for them even while browsing.
    const bool entry = enable && !(m_mode && m_mode->kind == K::StornoDokument);
    BitBtn1->setEnabled(entry);
    BitBtn2->setEnabled(entry);
}

// The loop treats all header controls alike, and the two calls at the end restore the exceptions.
// For an existing document, for example, the date field is enabled by the loop and then disabled
// again by headerStateChanged(), because it may be set only during an insert.
void TMatRobFaktF::EnableHeaderControls(bool enable)
{
    m_header = enable;
    for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(DBEdit3),
                       static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit6),
                       static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(DBEdit7), static_cast<QWidget*>(DBEdit8),
                       static_cast<QWidget*>(DBEdit9), static_cast<QWidget*>(DBComboBox1), static_cast<QWidget*>(BitBtn7),
                       static_cast<QWidget*>(BitBtn9), static_cast<QWidget*>(SpeedButton2),
                       static_cast<QWidget*>(BitBtn10)})
        w->setEnabled(enable);
    applyVisibility();
    headerStateChanged();
}

// BitBtn11 is not in the loop: whether a new line may be started depends also on the state of the
// lines, which lineStateChanged() takes into account. That call also corrects SpeedButton1, which
// the loop has just set.
void TMatRobFaktF::EnableItemControls(bool enable)
{
    m_items = enable;
    for (QWidget* w : {static_cast<QWidget*>(DBEdit10), static_cast<QWidget*>(DBEdit11), static_cast<QWidget*>(DBEdit17),
                       static_cast<QWidget*>(DBEdit12), static_cast<QWidget*>(DBEdit14), static_cast<QWidget*>(DBEdit13),
                       static_cast<QWidget*>(DBEdit18), static_cast<QWidget*>(DBEdit19), static_cast<QWidget*>(DBEdit20),
                       static_cast<QWidget*>(DBEdit15), static_cast<QWidget*>(DBEdit16), static_cast<QWidget*>(BitBtn12),
                       static_cast<QWidget*>(BitBtn13), static_cast<QWidget*>(BitBtn14), static_cast<QWidget*>(BitBtn15),
                       static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(DBNavigator2)})
        w->setEnabled(enable);
    lineStateChanged();
}

// Points the header fields and the grid at the dataset of the kind. Some fields exist only in some
// datasets, so these are looked for with findField() before anything is bound to them or a column
// is added.
void TMatRobFaktF::BindHeaderSource(db::DataSource* source)
{
    db::Dataset* ds = source ? source->dataset() : nullptr;
    goresource->setDataset(ds);
    DataSource1->setDataset(ds);
    DBEdit1->bind(goresource, u("Datum"));
    DBEdit2->bind(goresource, u("Broj kjnizenja"));
    DBEdit3->bind(goresource, u("Broj"));
    DBEdit4->bind(goresource, u("Vrsta dokumenta"));
    DBEdit5->bind(goresource, u("Opis"));
    DBEdit6->bind(goresource, u("Sifra partnera"));
    DBEdit7->bind(goresource, u("Naziv partnera"));
    DBEdit8->bind(goresource, u("Broj dokumenta"));
    if (m_mode && isInternal(m_mode->kind) && ds && ds->findField(u("Datum dokumenta")))
        DBEdit9->bind(goresource, u("Datum dokumenta"));
    // The linked kind is bound for more kinds than show it: for OtpremnicaKupcu and
    // KalkulacijaUlaza the box is bound here, but applyVisibility() keeps it hidden.
    const bool linkedList = m_mode && (isInternal(m_mode->kind) || m_mode->kind == K::OtpremnicaKupcu ||
                                       m_mode->kind == K::Trebovanje || m_mode->kind == K::KalkulacijaUlaza);
    if (linkedList)
        DBComboBox1->bind(goresource, u("Vrsta veznog dokumenta"));
    QList<ui::GridColumn> columns = {{u("KomNaz"), u("Vrsta i broj dokumenta"), 200}, {u("Broj kjnizenja"), u("Br. knji."), 60},
                                     {u("Datum"), u("Datum"), 80}, {u("Opis"), u("Opis"), 200}};
    // The partner column is left out for the kinds listed, even where their dataset has the field.
    if (ds && ds->findField(u("Naziv partnera")) && m_mode &&
        !(m_mode->kind == K::PocetnoStanje || m_mode->kind == K::InventurniVisak ||
          m_mode->kind == K::InventurniManjak || m_mode->kind == K::StornoDokument || m_mode->kind == K::Trebovanje))
        columns.append({u("Naziv partnera"), u("Partner"), 160});
    columns.append({u("Stornirano"), u("Stor."), 40});
    if (ds && ds->findField(u("knj")))
        columns.append({u("knj"), u("Tem"), 35});
    DBGrid1->setDataSource(goresource);
    DBGrid1->setColumns(columns);
}

void TMatRobFaktF::BindItemsSource(db::DataSource* source)
{
    DoleSource->setDataset(source ? source->dataset() : nullptr);
    DBEdit10->bind(DoleSource, u("Sifra artikla"));
    DBEdit11->bind(DoleSource, u("Naziv artikla"));
    DBEdit17->bind(DoleSource, u("Kolicina"));
    DBEdit12->bind(DoleSource, u("Nabavna cena"));
    DBEdit14->bind(DoleSource, u("Prodajna cena"));
    DBEdit13->bind(DoleSource, u("Naziv jed mere"));
    // The same kinds for which applyVisibility() may show the VAT fields. For the others DBEdit15
    // and DBEdit16 are not bound here and stay hidden, so the two conditions have to change
    // together.
    const bool vat = m_mode && (isInternal(m_mode->kind) || m_mode->kind == K::Trebovanje);
    if (vat) {
        DBEdit15->bind(DoleSource, u("PDV_stopa"));
        DBEdit16->bind(DoleSource, u("Prodajna_cena_sa_PDV"));
    }
    QList<ui::GridColumn> columns = {{u("KomNaz"), u("Artikl"), 260}, {u("Kolicina"), u("Kolieina"), 70},
                                     {u("Naziv jed mere"), u("JM"), 40}, {u("Nabavna cena"), u("Nabavna cena"), 90},
                                     {u("Prodajna cena"), u("Prodajna cena"), 90}};
    if (vat)
        columns.append({{u("PDV_stopa"), u("PDV"), 40}, {u("Prodajna_cena_sa_PDV"), u("Cena sa PDV"), 90}});
    DBGrid3->setDataSource(DoleSource);
    DBGrid3->setColumns(columns);
}

// Filters the stock card to the article of the current line in the current warehouse, which feeds
// the three values under "Trenunte vrednosti:". It is called after the line or the stock may have
// changed: on new line data, after saving or deleting a line, after deleting a document and after
// loading from a work order.
void TMatRobFaktF::DBEdit10Change()
{
    db::Dataset* info = MatRobInfoS->dataset();
    db::Dataset* l = lines();
    if (!info || !l || !m_mode)
        return;
    // Without a current line the article stays empty, and the filter then gets the control
    // character 1 in its place, as it does for an empty warehouse. A card stored with an empty
    // code is therefore not matched by mistake.
    const QString article = l->active() && !l->isEmpty() ? QString(l->fieldByName(u("Sifra artikla")).asString()) : QString();
    // Both codes bound: a quote in a code is a character, never a changed filter.
    info->setFilter(u("([Sifra artikla]=:a) and ([Sifra magacina]=:m)"),
                    {{u("a"), article.isEmpty() ? u("\x01") : article},
                     {u("m"), warehouse().isEmpty() ? u("\x01") : warehouse()}});
    info->setFiltered(true);
    // Opened only after the filter is in place, and only once; later calls just change the filter.
    if (!info->active() && PodaciF())
        PodaciF()->OpenDataSet(*info);
}

// Works out from scratch which fields the document kind, the linked kind and the current line call
// for, so it can be called at any time and in any phase. It changes visibility only; whether a
// field can be used is left to the Enable...Controls() and ...StateChanged() methods.
void TMatRobFaktF::applyVisibility()
{
    if (!m_mode)
        return;
    const K k = m_mode->kind;
    bool partner = false, linked = false, list = false;
    switch (k) {
    case K::Trebovanje: list = true; break;
    case K::KalkulacijaUlaza: case K::OtpremnicaKupcu: case K::PovratnicaKupca: case K::PovratnicaDobavljacu:
    case K::MedjumagacinskiNalog: partner = true; break;
    // For internal documents the fields follow the chosen linked kind. With the first entry of
    // linkedKinds, or none chosen, the partner is shown and the linked number hidden. With the
    // second entry, the work order, it is the other way round. Any further entry would show both.
    // The order of linkedKinds therefore carries meaning and must not be changed alone.
    case K::InternaPrijemnica: case K::InternaOtpremnica: {
        list = true;
        const QString kind = linkedKind();
        const QStringList& entries = m_mode->linkedKinds;
        linked = !kind.isEmpty() && kind != entries.value(0);
        partner = kind != entries.value(1);
        break;
    }
    default: break;
    }
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(DBEdit6), static_cast<QWidget*>(SpeedButton3),
                       static_cast<QWidget*>(DBEdit7)})
        w->setVisible(partner);
    for (QWidget* w : {static_cast<QWidget*>(Label19), static_cast<QWidget*>(DBEdit8), static_cast<QWidget*>(DBEdit9),
                       static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(BitBtn10)})
        w->setVisible(linked);
    DBComboBox1->setVisible(list);
    // VAT fields and the selling price by the linked kind.
    const bool vat = isInternal(k) || k == K::Trebovanje;
    bool showVat = vat, showSelling = true;
    // With the work order chosen, an internal document shows neither VAT nor a selling price.
    if (isInternal(k) && linkedKind() == m_mode->linkedKinds.value(1)) {
        showVat = false;
        showSelling = false;
    }
    // A requisition with the second linked kind loses only the VAT fields; the selling price is
    // still decided by the article below.
    if (k == K::Trebovanje && linkedKind() == m_mode->linkedKinds.value(1))
        showVat = false;
    for (QWidget* w : {static_cast<QWidget*>(Label15), static_cast<QWidget*>(DBEdit15), static_cast<QWidget*>(Label16),
                       static_cast<QWidget*>(DBEdit16)})
        w->setVisible(showVat);
    // A material's selling price is its purchase price: hidden, except on an
    // internal issue towards retail.
    db::Dataset* l = lines();
    if (l && l->active() && !l->isEmpty() && l->findField(u("Status artikla")) &&
        l->fieldByName(u("Status artikla")).asString() == u("repro-materijal") &&
        !(k == K::InternaOtpremnica && linkedKind() == m_mode->linkedKinds.value(0)))
        showSelling = false;
    Label14->setVisible(showSelling);
    DBEdit14->setVisible(showSelling);
}

void TMatRobFaktF::linkedKindChanged() { applyVisibility(); }

// Runs when the current line or its contents change. The article status can hide the selling
// price, and the stock card has to follow the article.
void TMatRobFaktF::lineDataChanged()
{
    applyVisibility();
    DBEdit10Change();
}

// The date and both numbers can be entered only while a new document is being inserted; on an
// existing one they are fixed. The date also needs the header phase, since it is switched by
// enabling and would otherwise become usable while browsing.
void TMatRobFaktF::headerStateChanged()
{
    db::Dataset* h = headers();
    const bool inserting = h && h->state() == db::DataSetState::Insert;
    DBEdit1->setEnabled(m_header && inserting);
    DBEdit2->setKeptReadOnly(!inserting);
    DBEdit3->setKeptReadOnly(!inserting);
    // For a transfer between warehouses the partner is the other warehouse, and it too is fixed
    // once the document exists.
    if (m_mode && m_mode->kind == K::MedjumagacinskiNalog)
        DBEdit6->setKeptReadOnly(!inserting);
}

// Keeps line entry to one line at a time: "Novi" is available only when no line is being entered,
// and the article can be chosen only for a new line.
void TMatRobFaktF::lineStateChanged()
{
    db::Dataset* l = lines();
    const bool editing = l && l->isEditing();
    BitBtn11->setEnabled(m_items && !editing);
    DBEdit10->setKeptReadOnly(l && l->state() == db::DataSetState::Edit);
    SpeedButton1->setEnabled(m_items && !(l && l->state() == db::DataSetState::Edit));
    // Lines are never edited here: an edit begun while the lines are open is given up.
    if (m_items && l && l->state() == db::DataSetState::Edit)
        QTimer::singleShot(0, this, [this] {
            // The cancel waits until control is back in the event loop, because this method runs
            // inside the state change that began the edit. By then the phase or state may be
            // different, so both are checked again. With this window as the context, the call is
            // dropped if the window is destroyed first.
            if (db::Dataset* now = lines(); m_items && now && now->state() == db::DataSetState::Edit)
                now->cancel();
        });
}

// The text of the document kind is passed along with the search text, so a search stays within the
// documents of this window's kind.
void TMatRobFaktF::Edit1Change()
{
    db::Dataset* h = headers();
    if (!h || !m_mode)
        return;
    commerce::FilterGoodsHeaders(*h, commerce::KindInfo(m_mode->kind).text, ComboBox1->currentIndex() == 1,
                                 Edit1->text());
}

// Starts a new document in the current warehouse, and does nothing if there is no warehouse or the
// kind is a reversal. It also does nothing while the current document is marked "Auto".
void TMatRobFaktF::BitBtn1Click()
{
    db::Dataset* h = headers();
    db::Dataset* w = warehouses();
    if (!h || !w || !w->active() || w->isEmpty() || !m_mode || m_mode->kind == K::StornoDokument)
        return;
    if (h->active() && !h->isEmpty() && h->fieldByName(u("Auto")).asBoolean())
        return;
    // The controls are enabled and the single view is brought up before focus is set, because a
    // disabled or hidden field cannot take it. The append comes last, and its change of state
    // makes headerStateChanged() open the date and the numbers.
    EnableBrowseControls(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    DBEdit5->setFocus();
    h->append();
}

// The checks run in a fixed order, and the first that fails decides the message: 2037 for an
// automatic transfer, 2036 for a document whose "Stornirano" is not "Ne", then 2064.
void TMatRobFaktF::BitBtn2Click()
{
    db::Dataset* h = headers();
    if (!h || !m_mode || m_mode->kind == K::StornoDokument)
        return;
    const bool any = h->active() && !h->isEmpty();
    if (m_mode->kind == K::MedjumagacinskiNalog && any && h->fieldByName(u("Auto")).asBoolean()) {
        shell::ShowNumberedMessage(2037, u("Greska"), 1);
        return;
    }
    if (any && h->fieldByName(u("Stornirano")).asString() != u("Ne")) {
        shell::ShowNumberedMessage(2036, u("Greska"), 1);
        return;
    }
    const bool free = m_mode->kind == K::PocetnoStanje || m_mode->kind == K::PovratnicaKupca ||
                      m_mode->kind == K::InventurniVisak;
    // Three kinds are exempt from this check. For the rest a RecFin of 0 lets the edit go on,
    // while 1 or more, or an empty list, ends with message 2064. An empty list of an exempt kind
    // gets no message and stops at the next check.
    if (!free && (!any || h->fieldByName(u("RecFin")).asInteger() >= 1)) {
        shell::ShowNumberedMessage(2064, u("Greska"), 1);
        return;
    }
    if (!any)
        return;
    EnableBrowseControls(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    DBEdit5->setFocus();
    h->edit();
}

void TMatRobFaktF::BitBtn4Click()
{
    commerce::TGoodsDM* g = PodaciF() ? commerce::TGoodsDM::Of(*PodaciF()) : nullptr;
    if (!g || !m_mode)
        return;
    // The dialog is handed over as a function, so it is built and shown only if DeleteOrReverse()
    // gets as far as asking.
    commerce::DeleteOrReverse(*g, m_mode->kind, [this] { return TMatRobBrisanjeF(this).Choose(); });
    DBEdit10Change();
}

void TMatRobFaktF::BitBtn6Click() { close(); }

// Saves the header and decides what follows. Ordinary documents go on to line entry with the focus
// on "Novi"; a document tied to a work order goes straight back to browsing. The header may
// already be saved at this point, and then only the second part runs.
void TMatRobFaktF::BitBtn7Click()
{
    db::Dataset* h = headers();
    if (!h || !m_mode)
        return;
    ui::setCaptionRed(BitBtn9, false);
    ui::setCaptionRed(BitBtn15, false);
    const bool workOrder = isInternal(m_mode->kind) && linkedKind() == m_mode->linkedKinds.value(1);
    // BitBtn10Click() disables "Odustani" after loading lines, so it is made available again here.
    // If the save is then refused, the user can still give up the header.
    BitBtn9->setEnabled(true);
    if (h->isEditing())
        shell::SafePost(*h);
    if (h->isEditing())
        return;   // refused: the header keeps what was typed
    EnableHeaderControls(false);
    if (workOrder) {
        // Lines of such a document come only from its work order.
        if (m_linkedDocChanged)
            BitBtn10Click();
        // Cleared whether or not the loading succeeded, so that accepting the next document does
        // not reload lines because of this one.
        m_linkedDocChanged = false;
        EnableItemControls(false);
        EnableBrowseControls(true);
        return;
    }
    // Browsing stays off during line entry, which keeps the lines tied to the document just saved
    // and makes closeEvent() hold the window open until "Povratak".
    EnableBrowseControls(false);
    EnableItemControls(true);
    BitBtn11->setFocus();
}

// Gives up unsaved header input and returns to browsing. The red captions are reset because
// closeEvent() may have set them on a refused close.
void TMatRobFaktF::BitBtn9Click()
{
    ui::setCaptionRed(BitBtn9, false);
    ui::setCaptionRed(BitBtn15, false);
    if (db::Dataset* h = headers(); h && h->isEditing())
        h->cancel();
    EnableHeaderControls(false);
    EnableBrowseControls(true);
}

// A second line cannot be started while one is still being entered, which would otherwise leave
// the fate of the first to the dataset.
void TMatRobFaktF::BitBtn11Click()
{
    db::Dataset* l = lines();
    if (!l || !m_items || l->isEditing())
        return;
    l->append();
    DBEdit10->setFocus();
}

// An empty list is reported with message 2011, and a deletion needs a Yes to message 1006. The
// stock card is filtered again afterwards, as the current line is now another one.
void TMatRobFaktF::BitBtn12Click()
{
    db::Dataset* l = lines();
    if (!l)
        return;
    if (!l->active() || l->isEmpty()) {
        shell::ShowNumberedMessage(2011, u("Greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    ui::BusyCursor busy;
    l->deleteRecord();
    DBEdit10Change();
}

// Checks the date order, then saves the line. The check needs the article now in the line, the
// warehouse and date of the header, and whether the document is a receipt or an issue.
void TMatRobFaktF::BitBtn13Click()
{
    db::Dataset* l = lines();
    db::Dataset* h = headers();
    TPodaciF* p = PodaciF();
    if (!l || !h || !p || !l->isEditing())
        return;
    // Editors write what is typed before the date order is read.
    l->updateRecord();
    const bool receipt = h->fieldByName(u("Vrsta promene")).asString() == commerce::kUlaz;
    const QString refused = commerce::LineDateRefusal(*p->Godina, h->fieldByName(u("Sifra magacina")).asString(),
                                                      l->fieldByName(u("Sifra artikla")).asString(),
                                                      h->fieldByName(u("Datum")).asDate(), receipt);
    // A refusal leaves the line in entry with its values, so the user can correct it or give it
    // up.
    if (!refused.isEmpty()) {
        ui::interaction().information(refused);
        return;
    }
    ui::BusyCursor busy;
    shell::SafePost(*l);
    // If the line is still being edited after the save, it was refused; the focus then stays where
    // it is and red captions are kept. After a successful save the focus goes to "Novi", ready for
    // the next line.
    if (!l->isEditing()) {
        ui::setCaptionRed(BitBtn13, false);
        ui::setCaptionRed(BitBtn14, false);
        BitBtn11->setFocus();
    }
    DBEdit10Change();
}

void TMatRobFaktF::BitBtn14Click()
{
    ui::setCaptionRed(BitBtn13, false);
    ui::setCaptionRed(BitBtn14, false);
    if (db::Dataset* l = lines(); l && l->isEditing())
        l->cancel();
}

// Ends line entry only when no line is pending. Otherwise "Prihvati" and "Odustani" of the line
// turn red to show what has to be decided first, and the window stays as it is.
void TMatRobFaktF::BitBtn15Click()
{
    if (db::Dataset* l = lines(); l && l->isEditing()) {
        ui::setCaptionRed(BitBtn13, true);
        ui::setCaptionRed(BitBtn14, true);
        return;
    }
    EnableItemControls(false);
    EnableBrowseControls(true);
    // Covers "Odustani" of the header and this button too, which closeEvent() may have turned red.
    for (ui::PushButton* b : {BitBtn9, BitBtn15, BitBtn13, BitBtn14})
        ui::setCaptionRed(b, false);
}

void TMatRobFaktF::SpeedButton1Click()
{
    db::Dataset* l = lines();
    db::Dataset* w = warehouses();
    if (!l || !w || !w->active() || w->isEmpty())
        return;
    commerce::ArticlePickRequest request;
    request.caption = u("Popis repro-materijala, gotovih proizvoda i usluga");
    request.mode = u("art u matrob");
    // A warehouse of materials is offered both finished goods and materials, with index 1, the
    // materials, selected first. Every other warehouse is offered finished goods only, at index 0.
    // The index refers to the order in which the kinds are added below.
    const bool materials = w->fieldByName(u("Vrsta red jed")).asString() == commerce::unit_kind::Materials;
    request.kinds = {u("gotovih proizvod")};
    if (materials)
        request.kinds.append(u("repro-materijal"));
    request.selected = materials ? 1 : 0;
    request.warehouse = warehouse();
    const std::optional<commerce::ArticlePick> picked = commerce::PickArticle(request);
    // Only a line being inserted takes the picked article, in line with the rule that saved lines
    // are not changed here.
    if (!picked || l->state() != db::DataSetState::Insert)
        return;
    l->fieldByName(u("Sifra artikla")).setValue(picked->code);
    DBEdit17->setFocus();
}

// Chooses the partner from one of two lists: organisational units for transfers and internal
// documents, legal persons for all other kinds.
void TMatRobFaktF::SpeedButton3Click()
{
    db::Dataset* h = headers();
    if (!h || !m_mode)
        return;
    const K k = m_mode->kind;
    const QString own = warehouse();
    QString caption, mode, filter;
    if (k == K::MedjumagacinskiNalog || isInternal(k)) {
        caption = u("Popis radnih (organizacionih) jedinica");
        mode = u("radjed u robmat");
        // A document must not name its own warehouse as the other side. The code goes through
        // filterQuote(), so a quote inside it cannot end the text early and alter the filter.
        const QString notOwn = u("([Sifra]<>") + db::filterQuote(own) + u(")");
        db::Dataset* w = warehouses();
        const bool materials = w && w->active() && !w->isEmpty() &&
                               w->fieldByName(u("Vrsta red jed")).asString() == commerce::unit_kind::Materials;
        // Internal documents go to retail units only. A transfer from a materials warehouse may go
        // to the two warehouse kinds, and one from any other warehouse also to retail and
        // consignment.
        if (isInternal(k))
            filter = u("(([Vrsta red jed]='maloprodaja') and ") + notOwn + u(")");
        else if (materials)
            filter = u("((([Vrsta red jed]='magacin repro-materijala') or ([Vrsta red jed]='magacin gotovih proizvoda "
                       "(magacin robe)')) and ") + notOwn + u(")");
        else
            filter = u("((([Vrsta red jed]='magacin repro-materijala') or ([Vrsta red jed]='magacin gotovih proizvoda "
                       "(magacin robe)') or ([Vrsta red jed]='maloprodaja') or ([Vrsta red jed]='konsignacija')) and ") +
                     notOwn + u(")");
    } else {
        caption = u("Imenik pravnih lica");
        mode = u("firma u robmat");
    }
    auto picker = codelists::NewPicker(caption);
    // The filter is shared state outside this window, set before the search is run so that the
    // list is restricted from the start. It is cleared and the search run again before the picker
    // goes away, also when nothing was picked; otherwise the restriction would remain for the next
    // user of that list.
    codelists::UniverFilter() = filter;
    picker->Edit1Change();
    const auto picked = codelists::RunPicker(*picker, mode);
    codelists::UniverFilter().clear();
    picker->Edit1Change();
    picker.reset();
    if (!picked)
        return;
    if (!h->isEditing())
        h->edit();
    h->fieldByName(u("Sifra partnera")).setValue(picked->code);
    // A new partner counts as a change of the link as well, so accepting a work order document
    // loads its lines again.
    m_linkedDocChanged = true;
}

// Picks a work order for the two internal kinds; the second argument tells a receipt from an
// issue. Both its record and its number go into the header, and the link is marked as changed so
// that the lines are reloaded on "Prihvati".
void TMatRobFaktF::SpeedButton2Click()
{
    db::Dataset* h = headers();
    if (!h || !m_mode || !isInternal(m_mode->kind))
        return;
    const std::optional<TRadNalF::Picked> picked =
        commerce::PickWorkOrder(warehouse(), m_mode->kind == K::InternaPrijemnica);
    if (!picked)
        return;
    if (!h->isEditing())
        h->edit();
    // The work order itself first, so that its number names it among those of other units.
    h->fieldByName(u("RecGla")).setValue(picked->record);
    h->fieldByName(u("Broj dokumenta")).setValue(picked->number);
    m_linkedDocChanged = true;
}

// Fills the document with the lines of its work order. It is run by its own button during header
// entry and by BitBtn7Click() after the header is saved.
void TMatRobFaktF::BitBtn10Click()
{
    commerce::TGoodsDM* g = PodaciF() ? commerce::TGoodsDM::Of(*PodaciF()) : nullptr;
    commerce::TRadNalDM* w = commerce::RadNalDM();
    if (!g || !w || !m_mode || !isInternal(m_mode->kind))
        return;
    // A number still being typed has to reach the header before the work order is looked up. Once
    // the header is saved there is nothing left to write.
    if (db::Dataset* h = headers(); h && h->isEditing())
        DBEdit8->commit();
    // On success the flag is cleared, so "Prihvati" does not load the same lines a second time,
    // and "Odustani" is disabled until BitBtn7Click() runs. On failure both stay as they were.
    if (w->LoadDocumentLines(*g, m_mode->kind)) {
        m_linkedDocChanged = false;
        BitBtn9->setEnabled(false);
    }
    DBEdit10Change();
}

// Writes the current document with the lines as displayed, and returns the path of the file, or an
// empty string when there is no current document. A document without open lines still gives a
// workbook, just with no lines in it.
QString TMatRobFaktF::ExportWorkbook()
{
    db::Dataset* h = headers();
    db::Dataset* l = lines();
    if (!h || !l || !h->active() || h->isEmpty())
        return {};
    QList<commerce::ShownLine> shown;
    if (l->active()) {
        // Reading all lines moves the current one, which the grid and the entry fields share, so
        // the position is remembered and restored.
        const db::Bookmark at = l->bookmark();
        for (l->first(); !l->eof(); l->next())
            shown.append({l->fieldByName(u("Sifra artikla")).displayText(), l->fieldByName(u("Naziv artikla")).displayText(),
                          l->fieldByName(u("Kolicina")).displayText(), l->fieldByName(u("Nabavna cena")).displayText(),
                          l->fieldByName(u("Prodajna cena")).displayText()});
        l->gotoBookmark(at);
    }
    workbook::Workbook wb = commerce::GoodsDocumentWorkbook(h->fieldByName(u("KomNaz")).asString(), shown);
    // A slash in the document name would be taken as a folder separator, so it becomes a dash:
    // "12/3" gives "12-3.xlsx".
    const workbook::Handed handed = workbook::saveForUser(
        wb, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        h->fieldByName(u("KomNaz")).asString().replace(QLatin1Char('/'), QLatin1Char('-')) + u(".xlsx"));
    // The file exists even if no program opened it, so the path is shown to the user and still
    // returned.
    if (handed.opened == workbook::Opened::Failed)
        ui::interaction().information(u("Radna sveska je sačuvana, ali je nijedan program nije otvorio: ") + handed.path);
    return handed.path;
}

bool TMatRobFaktF::event(QEvent* e)
{
    commerce::entry::ParkSearch(e, Edit1, Label18);
    return QWidget::event(e);
}

// Refuses to close during header or line entry. Instead it brings up the single view and turns red
// the two buttons that lead out of those phases, "Odustani" of the header and "Povratak" of the
// lines.
void TMatRobFaktF::closeEvent(QCloseEvent* e)
{
    if (!m_browse) {
        PageControl1->setCurrentIndex(1);
        ui::setCaptionRed(BitBtn9, true);
        ui::setCaptionRed(BitBtn15, true);
        e->ignore();
        return;
    }
    // The header dataset is not owned by this window, so a search left in place would go on hiding
    // documents. Clearing the text removes it through Edit1Change().
    if (!Edit1->text().isEmpty())
        Edit1->clear();
    Label18->clear();
    e->accept();
    // Present only when the window runs as a picker; ending the loop lets PickDispatch() return.
    if (m_loop)
        m_loop->quit();
}

// Turns the window into a modal picker and returns the chosen dispatch, or nothing if the window
// was closed without a choice. It expects Configure() to have been called.
std::optional<commerce::DispatchPick> TMatRobFaktF::PickDispatch()
{
    if (!m_mode)
        return std::nullopt;
    // A copy is extended, because the list in the mode is shared by all windows of the kind and
    // must not gain the extra entry.
    QStringList kinds = m_mode->linkedKinds;
    kinds << u("nalog magacinu");
    DBComboBox1->setItems(kinds);
    // "Povratak" takes the place of "Obriši", which it covers.
    if (auto* row = qobject_cast<QBoxLayout*>(Panel1->layout())) {
        row->removeWidget(BitBtn6);
        row->insertWidget(row->indexOf(BitBtn4), BitBtn6);
    }
    BitBtn4->hide();
    BitBtn8->show();
    // Reset before the window is shown, so that closing it cannot return an earlier pick.
    m_picked.reset();
    ui::runAsPicker(this, m_loop);
    return m_picked;
}

// Notes the warehouse and the number of the document, then closes, which ends the picker's loop.
// Without a current document it still closes, and the caller gets no pick.
void TMatRobFaktF::BitBtn8Click()
{
    db::Dataset* h = headers();
    if (!m_browse)
        return;
    if (h && h->active() && !h->isEmpty() && !warehouse().isEmpty())
        m_picked = commerce::DispatchPick{warehouse(), h->fieldByName(u("Broj")).asInteger()};
    close();
}

namespace commerce {

// Moves the shared warehouse and document datasets to the requested document and then runs the
// print command. It returns false if the data or the main window is missing, or if either record
// is not found. The datasets stay at the new position afterwards.
bool PrintGoodsDocument(const QString& warehouse, qint64 document)
{
    TPodaciF* p = PodaciF();
    TGoodsDM* g = p ? TGoodsDM::Of(*p) : nullptr;
    TGlavnaF* main = TGlavnaF::instance();
    if (!g || !main)
        return false;
    for (db::Dataset* ds : {static_cast<db::Dataset*>(g->DM), static_cast<db::Dataset*>(g->DD)})
        if (!ds->active())
            ds->open();
    // The warehouse is located first, and the document only if that succeeded.
    if (!g->DM->locate(u("Sifra"), warehouse) || !g->DD->locate(u("Record"), document))
        return false;
    return main->RunCommand(kPrintGoodsDocumentCommand);
}

} // namespace commerce

namespace commerce {

TMatRobFaktF* OpenGoodsDocuments(TGlavnaF& main, const GoodsWindowMode& mode)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TMatRobFaktF>(mode.caption);
    // OpenChildForm() can hand back a window that is already set up. Configuring it again would
    // put it back into the browsing phase, so this is done only when its mode is a different one.
    if (w && w->Mode() != &mode)
        w->Configure(mode);
    return w;
}

std::optional<DispatchPick> PickCustomerDispatch()
{
    const GoodsWindowMode* mode = GoodsWindowModeOf(u("Otpremnica kupcu"));
    if (!mode || !PodaciF() || !TGoodsDM::Of(*PodaciF()))
        return std::nullopt;
    // The window lives on the stack for the length of the call, so it must not be set to delete
    // itself on closing. The pick is returned by value and outlasts it.
    TMatRobFaktF w;
    w.setWindowTitle(mode->caption);
    w.Configure(*mode);
    return w.PickDispatch();
}

void InstallGoodsDocumentCommands(TGlavnaF& main)
{
    // Each command keeps a reference to its mode, not a copy, so the list from GoodsWindowModes()
    // has to last as long as the commands. The address also has to stay the same, since
    // OpenGoodsDocuments() recognises a window by it.
    for (const GoodsWindowMode& mode : GoodsWindowModes())
        main.SetCommand(mode.item, [&main, &mode] { OpenGoodsDocuments(main, mode); });
}

} // namespace commerce

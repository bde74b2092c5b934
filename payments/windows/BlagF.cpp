/*
 * Runs the cash desk journal window: sheets in the upper pane, the receipts and payouts of the
 * current sheet in the lower one, both bound to datasets of the shared data module. Callbacks on
 * the two data sources drive the controls: a state change leads to updateStates, a move to another
 * sheet to sheetMoved, and both refresh the balance. New and edit handlers open a dataset for
 * keying, and the accept handlers commit the edit boxes and then call Store. An item reaches Store
 * once PromptNextAnalytic finds no further slot to ask for, with m_slot and m_complete keeping its
 * progress between clicks. OpenCashDesk opens the window and then calls Prepare, which turns on
 * the cheque variant.
 */
#include "payments/windows/BlagF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "payments/CashDesk.h"
#include "payments/windows/CashDeskDialogs.h"
#include "payments/CashDeskReports.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace payments {

namespace {

using core::Currency;

// Window titles; OpenCashDesk passes one of them to OpenChildForm, depending on whether the cheque
// desk was asked for.
const char kMain[] = "Blagajnicki dnevnik - uplatnice i isplatnice";
const char kChequesCaption[] = "Blagajna cekova";

// Captions and field names go through UTF-8 because some carry letters outside ASCII, such as
// "Obriši"; fromLatin1 would garble them.
QString u(const char* s) { return QString::fromUtf8(s); }

// A null dataset counts as not being edited. Both Edit and Insert are meant to pass here, so code
// that cares about the difference asks state() as well.
bool editing(const db::Dataset* ds) { return ds && ds->isEditing(); }

// The caller passes the member's own name as the object name, so the widget can be found by it.
// The parent owns the button, and without a hint no tooltip is set.
ui::PushButton* button(const QString& caption, const char* name, QWidget* parent, const QString& hint = {})
{
    auto* b = new ui::PushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Binds the box to one field of the source. The read-only form serves values the user doesn't key,
// such as looked-up names: it also refuses the focus, so Tab runs straight from one editable field
// to the next.
ui::DBEdit* edit(db::DataSource* src, const QString& field, const char* name, QWidget* parent, bool readOnly = false)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(src, field);
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        ui::setReadOnlyBackground(e, true);
    }
    return e;
}

// The small "..." button beside a code field. Without a focus policy a click on it does not itself
// pull the focus out of the field being keyed.
ui::SpeedButton* speed(const char* name, QWidget* parent)
{
    auto* b = new ui::SpeedButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Field holding the analytic's name for a slot. Slot 0 is spelled differently from the rest: 0
// gives "NazivAnalitika0", while 1 gives "NazivAnalitike1". Building the name with arg() alone
// would miss the first one.
QString slotName(int slot)
{
    return slot == 0 ? QStringLiteral("NazivAnalitika0") : QStringLiteral("NazivAnalitike%1").arg(slot);
}

// Flags saying whether a slot needs an analytic, indexed by slot number 0 to 5. The order must
// match the numbered fields: slot 3, for example, reads "Analp2" here and keeps its code in
// "SifAnalitika3".
const char* const kFlags[] = {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"};

} // namespace

// Dereferences without a null check, so the data module must exist before the window is built; the
// constructor already uses it. Places that may run without the module call BlagajnaDM() and test
// the pointer themselves.
TBlagajnaDM& TBlagF::dm() const { return *BlagajnaDM(); }

// Builds both panes by hand, then wires the signals and data source callbacks, and sets the
// opening state last. The callbacks touch labels, buttons and edits of both panes, so they are
// installed after all of those exist.
TBlagF::TBlagF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BlagF"));
    // Once a close is accepted Qt deletes the window, so no pointer to it may be kept past that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    // The sources belong to this window, but the datasets behind them belong to the module and are
    // shared. Filters or edits made here are therefore visible to other users of the same
    // datasets.
    BlagGlavaS = new db::DataSource(dm().BlagGlava, this);
    BlagGlavaS->setObjectName(QStringLiteral("BlagGlavaS"));
    blagstavkes = new db::DataSource(dm().BlagStavke, this);
    blagstavkes->setObjectName(QStringLiteral("blagstavkes"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // ---- the sheets
    auto* sheets = new QGroupBox(u("Blagajnicki dnevnik"), this);
    auto* sl = new QVBoxLayout(sheets);
    Panel1 = new ui::Panel(sheets);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1v = new QVBoxLayout(Panel1);
    p1v->setContentsMargins(4, 4, 4, 4);
    auto* p1 = new QHBoxLayout;
    auto* p1s = new QHBoxLayout;
    p1v->addLayout(p1);
    p1v->addLayout(p1s);
    BitBtn1 = button(u("Novi"), "BitBtn1", Panel1, u("Upis u bazu novog zapisa"));
    BitBtn2 = button(u("Izmeni"), "BitBtn2", Panel1, u("Izmena trenutnog zapisa"));
    BitBtn3 = button(u("Prihvati"), "BitBtn3", Panel1, u("Pamcenje zapisa"));
    BitBtn4 = button(u("Obriši"), "BitBtn4", Panel1, u("Brisanje trenutnog zapisa"));
    BitBtn5 = button(u("Odustani"), "BitBtn5", Panel1, u("Odustajanje od izmena"));
    ui::setGivesUpEditing(BitBtn5);
    BitBtn6 = button(u("Povratak"), "BitBtn6", Panel1, u("Izlaz iz ove forme"));
    DBNavigator1 = new ui::DBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(BlagGlavaS);
    DBNavigator1->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    DBNavigator1->setHints({u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, DBNavigator1})
        p1->addWidget(w);
    p1->addStretch();
    p1->addWidget(BitBtn6);
    p1s->addWidget(new QLabel(u("Traži:"), Panel1));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({u("Sif dokumenta"), u("Broj dnevnika")});
    p1s->addWidget(ComboBox2);
    Edit2 = new QLineEdit(Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    p1s->addWidget(Edit2, 1);
    sl->addWidget(Panel1);
    PageControl1 = new ui::Notebook(sheets);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QWidget* sheetGrid = PageControl1->addPage(u("Tabelarni prikaz"));
    auto* sgl = new QVBoxLayout(sheetGrid);
    DBGrid1 = new ui::DBGrid(sheetGrid);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(BlagGlavaS);
    DBGrid1->setColumns({{u("KomNaz"), u("Blagajna"), 170},
                         {u("KomNaz Konto"), u("Konto"), 150},
                         {u("Broj dnevnika"), u("Broj"), 50},
                         {u("Od"), {}, 80},
                         {u("Do"), {}, 80},
                         {u("Raz"), u("Raz."), 36}});
    DBGrid1->setMinimumHeight(60);
    DBGrid1->setMaximumHeight(84);
    sgl->addWidget(DBGrid1);
    QWidget* sheetOne = PageControl1->addPage(u("Pojedinacni prikaz"));
    auto* sg = new QGridLayout(sheetOne);
    DBEdit1 = edit(BlagGlavaS, u("Sif dokumenta"), "DBEdit1", sheetOne);
    DBEdit1->setCharCase(ui::CharCase::Upper);
    SpeedButton1 = speed("SpeedButton1", sheetOne);
    DBEdit2 = edit(BlagGlavaS, u("Naziv dokumenta"), "DBEdit2", sheetOne, true);
    DBEdit3 = edit(BlagGlavaS, u("KomNaz Konto"), "DBEdit3", sheetOne, true);
    DBEdit4 = edit(BlagGlavaS, u("Broj dnevnika"), "DBEdit4", sheetOne);
    // The start date is shown but cannot be keyed; of the sheet's fields, the desk code, the sheet
    // number and the end date are editable, and BitBtn3Click commits those three.
    DBEdit5 = edit(BlagGlavaS, u("Od"), "DBEdit5", sheetOne, true);
    DBEdit6 = edit(BlagGlavaS, u("Do"), "DBEdit6", sheetOne);
    sg->addWidget(new QLabel(u("Blagajna:"), sheetOne), 0, 0);
    sg->addWidget(DBEdit1, 0, 1);
    sg->addWidget(SpeedButton1, 0, 2);
    sg->addWidget(DBEdit2, 0, 3, 1, 3);
    sg->addWidget(new QLabel(u("Konto:"), sheetOne), 1, 0);
    sg->addWidget(DBEdit3, 1, 1, 1, 5);
    sg->addWidget(new QLabel(u("Broj dnevnika:"), sheetOne), 2, 0);
    sg->addWidget(DBEdit4, 2, 1);
    sg->addWidget(new QLabel(u("Od dana (uključujući i ovaj dan):"), sheetOne), 3, 0);
    sg->addWidget(DBEdit5, 3, 1);
    sg->addWidget(new QLabel(u("do (uključujući ovaj dan):"), sheetOne), 3, 3);
    sg->addWidget(DBEdit6, 3, 4);
    sg->setColumnStretch(3, 1);
    sg->setRowStretch(4, 1);
    sl->addWidget(PageControl1, 1);
    root->addWidget(sheets, 0);

    // ---- the items
    auto* items = new QGroupBox(u("Uplatnice i isplatnice"), this);
    auto* il = new QVBoxLayout(items);
    Panel2 = new ui::Panel(items);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2v = new QVBoxLayout(Panel2);
    p2v->setContentsMargins(4, 4, 4, 4);
    auto* p2 = new QHBoxLayout;
    auto* p2s = new QHBoxLayout;
    p2v->addLayout(p2);
    p2v->addLayout(p2s);
    BitBtn7 = button(u("Novi"), "BitBtn7", Panel2, u("Upis u bazu novog zapisa"));
    BitBtn8 = button(u("Izmeni"), "BitBtn8", Panel2, u("Izmena trenutnog zapisa"));
    BitBtn9 = button(u("Prihvati"), "BitBtn9", Panel2, u("Pamcenje zapisa"));
    BitBtn10 = button(u("Obriši"), "BitBtn10", Panel2, u("Brisanje trenutnog zapisa"));
    BitBtn11 = button(u("Odustani"), "BitBtn11", Panel2, u("Odustajanje od izmena"));
    ui::setGivesUpEditing(BitBtn11);
    DBNavigator2 = new ui::DBNavigator(Panel2);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(blagstavkes);
    DBNavigator2->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    DBNavigator2->setHints({u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn7, BitBtn8, BitBtn9, BitBtn10, BitBtn11, DBNavigator2})
        p2->addWidget(w);
    p2->addStretch();
    p2s->addWidget(new QLabel(u("Traži:"), Panel2));
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({u("Broj uplatnice"), u("Broj isplatnice")});
    p2s->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    p2s->addWidget(Edit1, 1);
    // Never shown: this label is the store for the item search text while the window is inactive.
    // deactivate writes it and activate reads it back.
    Label20 = new QLabel(Panel2);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->hide();
    il->addWidget(Panel2);
    PageControl2 = new ui::Notebook(items);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    QWidget* itemGrid = PageControl2->addPage(u("Tabelarni prikaz"));
    auto* igl = new QVBoxLayout(itemGrid);
    DBGrid2 = new ui::DBGrid(itemGrid);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(blagstavkes);
    DBGrid2->setColumns({{u("SkrNaz"), u("Dok."), 36},
                         {u("Broj"), {}, 40},
                         {u("Datum"), {}, 76},
                         {u("Iznos"), {}, 90},
                         {u("NazivPromene"), u("Naziv promene"), 170},
                         {u("Opis stavke"), u("Opis"), 200}});
    igl->addWidget(DBGrid2);
    QWidget* itemOne = PageControl2->addPage(u("Pojedinacni prikaz"));
    auto* ig = new QGridLayout(itemOne);
    ig->setVerticalSpacing(2);
    ig->setContentsMargins(6, 4, 6, 2);
    DBRadioGroup1 = new ui::DBRadioGroup(QString(), itemOne);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->bind(blagstavkes, u("Vrsta dokumenta"));
    // Captions and stored values are the same two constants. Code elsewhere compares "Vrsta
    // dokumenta" with kReceipt and kPayout, so the values must stay equal to those constants even
    // if the captions change.
    DBRadioGroup1->setItems({kReceipt, kPayout}, {kReceipt, kPayout});
    // Side by side: the item page stays low enough for the lower half.
    if (auto* box = qobject_cast<QBoxLayout*>(DBRadioGroup1->layout())) {
        box->setDirection(QBoxLayout::LeftToRight);
        box->setContentsMargins(4, 0, 4, 0);
    }
    DBRadioGroup1->setMinimumHeight(DBRadioGroup1->sizeHint().height());
    DBEdit8 = edit(blagstavkes, u("Broj"), "DBEdit8", itemOne);
    DBEdit9 = edit(blagstavkes, u("Datum"), "DBEdit9", itemOne);
    DBEdit7 = edit(blagstavkes, u("Iznos"), "DBEdit7", itemOne);
    DBEdit7->setAlignment(Qt::AlignRight);
    LabelSrk = new QLabel(itemOne);
    LabelSrk->setObjectName(QStringLiteral("LabelSrk"));
    // Read-only, because the callback on the item source fills its text from the amount and the
    // rate while the amount is keyed.
    DBEdit11 = edit(blagstavkes, u("Din Protv"), "DBEdit11", itemOne, true);
    DBEdit11->setAlignment(Qt::AlignRight);
    Label12 = new QLabel(u("Dinarska protivvrednost:"), itemOne);
    Label12->setObjectName(QStringLiteral("Label12"));
    // Hidden by default; Prepare shows it in the cheque variant, where it takes the place of the
    // local-currency box.
    SpeedButton6 = speed("SpeedButton6", itemOne);
    SpeedButton6->hide();
    DBEdit10 = edit(blagstavkes, u("SifraPromene"), "DBEdit10", itemOne);
    DBEdit10->setCharCase(ui::CharCase::Upper);
    SpeedButton4 = speed("SpeedButton4", itemOne);
    DBEdit12 = edit(blagstavkes, u("NazivPromene"), "DBEdit12", itemOne, true);
    DBEdit17 = edit(blagstavkes, u("Opis stavke"), "DBEdit17", itemOne);
    DBEdit18 = edit(blagstavkes, u("Blagajnik"), "DBEdit18", itemOne);
    DBEdit19 = edit(blagstavkes, u("Upl.primio"), "DBEdit19", itemOne);
    // These two are bound but placed in no grid cell, so they have to stay hidden; shown, they
    // would float over the other controls of the page.
    DBEdit18->hide();
    DBEdit19->hide();
    ig->addWidget(new QLabel(u("Vrsta dokumenta: "), itemOne), 0, 0);
    ig->addWidget(DBRadioGroup1, 0, 1, 1, 2);
    ig->addWidget(new QLabel(u("Broj:"), itemOne), 0, 3);
    ig->addWidget(DBEdit8, 0, 4);
    ig->addWidget(new QLabel(u("Datum:"), itemOne), 1, 0);
    ig->addWidget(DBEdit9, 1, 1);
    ig->addWidget(new QLabel(u("Isnos:"), itemOne), 1, 3);
    ig->addWidget(DBEdit7, 1, 4);
    ig->addWidget(LabelSrk, 1, 5);
    ig->addWidget(Label12, 2, 3);
    auto* protv = new QHBoxLayout;
    protv->addWidget(DBEdit11, 1);
    protv->addWidget(SpeedButton6);
    ig->addLayout(protv, 2, 4);
    ig->addWidget(new QLabel(u("Naziv promene:"), itemOne), 3, 0);
    ig->addWidget(DBEdit10, 3, 1);
    ig->addWidget(SpeedButton4, 3, 2);
    ig->addWidget(DBEdit12, 3, 3, 1, 3);
    // The analytics prompt.
    Label13 = new QLabel(itemOne);
    Label13->setObjectName(QStringLiteral("Label13"));
    {
        QFont f = Label13->font();
        f.setBold(true);
        Label13->setFont(f);
        QPalette pal = Label13->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        Label13->setPalette(pal);
    }
    Label14 = new QLabel(u("Vrsta analitike:"), itemOne);
    Label15 = new QLabel(u("Analitika:"), itemOne);
    // The prompt controls start out bound to slot 0, but there is one set of them for all six
    // slots: bindPrompt points them at another slot's fields when needed.
    DBEdit13 = edit(blagstavkes, u("SifVrstaAnalitike0"), "DBEdit13", itemOne);
    DBEdit13->setCharCase(ui::CharCase::Upper);
    DBEdit14 = edit(blagstavkes, u("NazivVrstaAnalitike0"), "DBEdit14", itemOne, true);
    DBEdit15 = edit(blagstavkes, u("SifAnalitika0"), "DBEdit15", itemOne);
    DBEdit16 = edit(blagstavkes, u("NazivAnalitika0"), "DBEdit16", itemOne, true);
    DBEdit20 = edit(blagstavkes, u("Konto0"), "DBEdit20", itemOne, true);
    DBEdit20->hide();
    SpeedButton2 = speed("SpeedButton2", itemOne);
    SpeedButton3 = speed("SpeedButton3", itemOne);
    ig->addWidget(Label13, 4, 0, 1, 6);
    ig->addWidget(Label14, 5, 0);
    ig->addWidget(DBEdit13, 5, 1);
    ig->addWidget(SpeedButton2, 5, 2);
    ig->addWidget(DBEdit14, 5, 3, 1, 3);
    ig->addWidget(Label15, 6, 0);
    ig->addWidget(DBEdit15, 6, 1);
    ig->addWidget(SpeedButton3, 6, 2);
    ig->addWidget(DBEdit16, 6, 3, 1, 3);
    ig->addWidget(new QLabel(u("Opis:"), itemOne), 7, 0);
    ig->addWidget(DBEdit17, 7, 1, 1, 5);
    ig->setColumnStretch(5, 1);
    ig->setRowStretch(8, 1);
    il->addWidget(PageControl2, 1);

    // ---- the balance and the voucher panel
    auto* bottom = new QHBoxLayout;
    auto* balance = new QGroupBox(u("Stanje blagajne"), items);
    balance->setObjectName(QStringLiteral("GroupBox1"));
    auto* bl = new QGridLayout(balance);
    bl->setContentsMargins(6, 2, 6, 2);
    bl->setVerticalSpacing(2);
    // Adds a caption and a framed amount label to the balance grid, two pairs to a row. The index
    // 0 to 3 becomes row index / 2 and pair index % 2: index 3 gives row 1, pair 1, so its caption
    // lands in grid column 2 and its amount in column 3.
    const auto amount = [&](const char* caption, const char* name, int column) {
        const int row = column / 2;
        column %= 2;
        bl->addWidget(new QLabel(u(caption), balance), row, column * 2);
        auto* l = new QLabel(balance);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(100);
        l->setFrameShape(QFrame::StyledPanel);
        bl->addWidget(l, row, column * 2 + 1);
        return l;
    };
    LabelPrethodni = amount("Prethodni saldo:", "LabelPrethodni", 0);
    LabelUplate = amount("Uplate:", "LabelUplate", 1);
    LabelIsplate = amount("Isplate:", "LabelIsplate", 2);
    LabelSaldo = amount("Saldo:", "LabelSaldo", 3);
    bottom->addWidget(balance, 1);
    // The voucher panel: on a panel, so that a locked year holds it.
    auto* Panel3 = new ui::Panel(items);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    BitBtn13 = new ui::PushButton(u("Pravljenje\ntemeljnice"), Panel3);
    BitBtn13->setObjectName(QStringLiteral("BitBtn13"));
    BitBtn12 = new ui::PushButton(u("Pregled analitike"), Panel3);
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    auto* voucher = new QVBoxLayout(Panel3);
    voucher->setContentsMargins(2, 2, 2, 2);
    voucher->addWidget(BitBtn13);
    voucher->addWidget(BitBtn12);
    bottom->addWidget(Panel3);
    il->addLayout(bottom);
    root->addWidget(items, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TBlagF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TBlagF::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TBlagF::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TBlagF::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TBlagF::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TBlagF::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TBlagF::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TBlagF::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TBlagF::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TBlagF::BitBtn10Click);
    connect(BitBtn11, &QPushButton::clicked, this, &TBlagF::BitBtn11Click);
    connect(BitBtn12, &QPushButton::clicked, this, &TBlagF::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, &TBlagF::BitBtn13Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TBlagF::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TBlagF::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TBlagF::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TBlagF::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TBlagF::SpeedButton6Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TBlagF::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TBlagF::Edit2Change);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TBlagF::ComboBox1Change);
    // Switching the sheet search field repeats the search with the text already typed, whereas
    // switching the item search field clears its text through ComboBox1Change.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { Edit2Change(); });
    // A double click acts as the edit button, and only when that button is enabled, so the grid
    // can't get round the rules set in updateStates.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (dm().HasSheet() && BitBtn2->isEnabled())
            BitBtn2Click();
    });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] {
        if (!dm().BlagStavke->isEmpty() && BitBtn8->isEnabled())
            BitBtn8Click();
    });
    // Typing or leaving the change code computes the prompt.
    connect(DBEdit10, &QLineEdit::editingFinished, this, [this] {
        // PromptNextAnalytic reads the dataset and not the edit box, so the typed code must be
        // committed first. If the commit is refused, the prompt stays as it is.
        if (editing(dm().BlagStavke) && DBEdit10->commit())
            PromptNextAnalytic();
    });

    // Handlers that start, store or cancel an edit don't set the button states themselves; they
    // rely on this callback to run updateStates.
    BlagGlavaS->onStateChange = [this](db::DataSource&) { updateStates(); };
    BlagGlavaS->onDataChange = [this](db::DataSource&, db::Field* f) {
        // A null field is taken as a change of the whole record, such as a cursor move. A change
        // of a single sheet field doesn't touch the lock on the item controls.
        if (!f)
            sheetMoved();
    };
    blagstavkes->onStateChange = [this](db::DataSource&) { updateStates(); };
    blagstavkes->onDataChange = [this](db::DataSource&, db::Field* f) {
        // Of the single fields only the amount and the kind of document enter the balance; changes
        // to the others skip the recalculation.
        if (!f || f->fieldName() == QLatin1String("Iznos") || f->fieldName() == QLatin1String("Vrsta dokumenta"))
            showBalance();
        // The local-currency value follows the amount as it is keyed.
        db::Table& s = *dm().BlagStavke;
        // Updates the text of the box and not the field behind it. A missing rate field or a rate
        // of 0 counts as no conversion: an amount of 10 shows as 10 then, and as 1170 with a rate
        // of 117.
        if (f && f->fieldName() == QLatin1String("Iznos") && s.isEditing()) {
            const double rate = s.findField(u("Kurs valute")) ? s.fieldByName(u("Kurs valute")).asFloat() : 0;
            const Currency iznos = s.fieldByName(u("Iznos")).asCurrency();
            DBEdit11->setText(core::formatMoney(rate == 0 ? iznos : Currency::fromDouble(rate) * iznos));
        }
        // The field is looked up first and the dataset must be open and non-empty before the value
        // is read; in the other cases the currency label is blank.
        LabelSrk->setText(dm().BlagStavke->findField(u("Srk naziv")) && dm().BlagStavke->active() &&
                                  !dm().BlagStavke->isEmpty()
                              ? QString(dm().BlagStavke->fieldByName(u("Srk naziv")).asString())
                              : QString());
    };

    m_keys = new ui::KeyPreview(this);
    m_keys->add(QKeySequence(Qt::Key_F10), [this] { F10(); });
    ui::setCancelButton(this, BitBtn6);

    Label20->clear();
    ComboBox1->setCurrentIndex(0);
    PageControl1->setActivePage(u("Tabelarni prikaz"));
    PageControl2->setActivePage(u("Tabelarni prikaz"));
    hidePrompt();
    shell::SetHelpContext(this, 121);
    resize(660, 600);
    // Called once by hand, so that the buttons match the datasets at opening without waiting for
    // the first state change.
    updateStates();
}

// The item filter sits on the shared dataset and would outlive the window. The pointer is tested
// here because, unlike in the other methods, the module is not taken for granted at destruction.
TBlagF::~TBlagF()
{
    if (TBlagajnaDM* d = BlagajnaDM()) {
        // Other windows see the items unfiltered.
        d->BlagStavke->setFilter(QString());
        d->BlagStavke->setFiltered(false);
    }
}

// Second step of opening, called by OpenCashDesk once the window exists. For cheques the amount
// cannot be keyed, since SpeedButton6Click sets it to the sum of the item's cheques, and the
// local-currency box gives way to the button that opens them.
void TBlagF::Prepare(bool cheques)
{
    m_cheques = cheques;
    ComboBox2->setCurrentIndex(0);
    if (cheques) {
        DBEdit7->setEnabled(false);
        DBEdit11->hide();
        SpeedButton6->show();
        Label12->setText(u("Unos cekova"));
        DBRadioGroup1->setEnabled(false);
    }
    // Run after m_cheques is set, as sheetMoved has its own overrides for the cheque variant.
    sheetMoved();
}

// ------------------------------------------------------------------ states

void TBlagF::updateStates()
{
    TBlagajnaDM& d = dm();
    const bool sheetEdit = editing(d.BlagGlava);
    const bool itemEdit = editing(d.BlagStavke);
    const bool browse = !sheetEdit && !itemEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn2, BitBtn4, DBNavigator1, ComboBox2, Edit2})
        w->setEnabled(browse);
    BitBtn3->setEnabled(sheetEdit);
    BitBtn5->setEnabled(sheetEdit);
    for (QWidget* w : {DBEdit1, DBEdit4, DBEdit6})
        w->setEnabled(sheetEdit);
    SpeedButton1->setEnabled(sheetEdit);
    DBGrid1->setEnabled(browse);
    // The items wait while the sheet is keyed.
    if (sheetEdit)
        PageControl2->setActivePage(u("Tabelarni prikaz"));
    // Besides going back to the grid, the item pages are disabled as a whole while the sheet is
    // keyed, whatever the single controls on them say.
    PageControl2->setEnabled(!sheetEdit);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn7, BitBtn8, BitBtn10, DBNavigator2, ComboBox1, Edit1})
        w->setEnabled(browse);
    BitBtn9->setEnabled(itemEdit);
    BitBtn11->setEnabled(itemEdit);
    DBGrid2->setEnabled(browse);
    // refuseWhileEditing paints these captions red; the marks go as soon as the edit that caused
    // them has ended.
    if (!sheetEdit) {
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn5, false);
    }
    if (!itemEdit) {
        ui::setCaptionRed(BitBtn9, false);
        ui::setCaptionRed(BitBtn11, false);
    }
    // The kind of document can be chosen for a new item only. The cheque button works the other
    // way round: it is off during an insert, because cheques are summed by the item's record and
    // SpeedButton6Click turns an inserted item away.
    if (m_cheques) {
        DBEdit7->setEnabled(false);
        DBRadioGroup1->setEnabled(itemEdit && d.BlagStavke->state() == db::DataSetState::Insert);
        SpeedButton6->setEnabled(!itemEdit || d.BlagStavke->state() != db::DataSetState::Insert);
    }
    showBalance();
}

// Whenever the sheet cursor moves: the items of a booked sheet are read-only.
void TBlagF::sheetMoved()
{
    TBlagajnaDM& d = dm();
    // No sheet, a sheet being inserted, or "Raz" equal to "Ne" leaves the item fields open;
    // another value in "Raz" locks them. The order matters: the field is read only after the first
    // test has found a sheet.
    const bool open = !d.HasSheet() || d.BlagGlava->state() == db::DataSetState::Insert ||
                      d.BlagGlava->fieldByName(u("Raz")).asString() == QLatin1String("Ne");
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit9, DBEdit7, DBEdit8, DBRadioGroup1, SpeedButton4, DBEdit10,
                                                      DBEdit12, DBEdit11})
        w->setEnabled(open);
    if (!open)
        hidePrompt();
    // Must follow the loop above, which would otherwise enable the amount and the kind of document
    // in the cheque variant too.
    if (m_cheques) {
        DBEdit7->setEnabled(false);
        DBRadioGroup1->setEnabled(editing(d.BlagStavke) && d.BlagStavke->state() == db::DataSetState::Insert);
    }
    showBalance();
}

// Totals for the four labels. It starts from the stored totals of the module and corrects them for
// an item under edit, so the user sees the effect before accepting.
TBlagF::Balance TBlagF::ShownBalance() const
{
    TBlagajnaDM& d = dm();
    const TBlagajnaDM::SheetTotals t = d.CurrentSheetTotals();
    Balance b{t.opening, t.receipts, t.payouts, {}};
    // The item being keyed counts as typed, not as stored.
    db::Table& s = *d.BlagStavke;
    if (s.isEditing()) {
        const auto side = [&](const QVariant& kind, Currency v) {
            if (kind.toString() == kReceipt)
                b.receipts += v;
            else if (kind.toString() == kPayout)
                b.payouts += v;
        };
        // An edited item is already in the stored totals, so its old amount is taken out under its
        // old kind before the new one is added. With receipts of 1000 and an item changed from 200
        // to 250 this gives 1000 - 200 + 250 = 1050. If a receipt of 200 becomes a payout,
        // receipts fall by 200 and payouts rise by 200. An inserted item has no old part and is
        // just added.
        if (s.state() == db::DataSetState::Edit)
            side(s.fieldByName(u("Vrsta dokumenta")).oldValue(),
                 -Currency::fromDouble(s.fieldByName(u("Iznos")).oldValue().toDouble()));
        side(s.fieldByName(u("Vrsta dokumenta")).value(), s.fieldByName(u("Iznos")).asCurrency());
    }
    // The closing balance is recomputed from the corrected sums; with 500 opening, 1050 received
    // and 300 paid out it is 1250.
    b.closing = b.opening + b.receipts - b.payouts;
    return b;
}

// Reached from data source callbacks as well as from handlers, so it tests for the module before
// ShownBalance dereferences it.
void TBlagF::showBalance()
{
    if (!BlagajnaDM())
        return;
    const Balance b = ShownBalance();
    LabelPrethodni->setText(core::formatMoney(b.opening));
    LabelUplate->setText(core::formatMoney(b.receipts));
    LabelIsplate->setText(core::formatMoney(b.payouts));
    LabelSaldo->setText(core::formatMoney(b.closing));
}

// Returns true when an open edit forbids the action, and shows the user why: it brings up the page
// being keyed and marks its accept and cancel buttons red. With itemOnly the sheet isn't looked
// at. Both tests run one after the other, so the item is still checked after the sheet has
// refused.
bool TBlagF::refuseWhileEditing(bool itemOnly)
{
    TBlagajnaDM& d = dm();
    bool refused = false;
    if (!itemOnly && editing(d.BlagGlava)) {
        PageControl1->setActivePage(u("Pojedinacni prikaz"));
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        refused = true;
    }
    if (editing(d.BlagStavke)) {
        PageControl2->setActivePage(u("Pojedinacni prikaz"));
        ui::setCaptionRed(BitBtn9, true);
        ui::setCaptionRed(BitBtn11, true);
        refused = true;
    }
    return refused;
}

// Ignoring the event keeps the window open until the edit is accepted or cancelled. On the way out
// deactivate clears the search box, and that lifts the item filter from the shared dataset.
void TBlagF::closeEvent(QCloseEvent* e)
{
    if (BlagajnaDM() && refuseWhileEditing(false)) {
        e->ignore();
        return;
    }
    deactivate();
    e->accept();
}

void TBlagF::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // A window can be shown many times; remembering the area keeps the activation signal from
    // being connected again for the same one.
    if (area && area != m_area) {
        m_area = area;
        connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
            // Activation of another subwindow, or a null pointer when none is active, takes the
            // second branch and releases the item filter.
            if (w == sub)
                activate();
            else
                deactivate();
        });
    }
    activate();
}

// The item search lives in the window: while it is inactive the text waits
// in the hidden label and other windows see the items unfiltered.
void TBlagF::activate()
{
    if (m_active)
        return;
    m_active = true;
    if (!Label20->text().isEmpty()) {
        // Setting the text fires Edit1Change, which puts the item filter back. An empty label
        // means there was no search to restore.
        Edit1->setText(Label20->text());
        Label20->clear();
    }
    // A prompt belonging to an item still being keyed has to survive a switch to another window
    // and back.
    if (!editing(dm().BlagStavke))
        hidePrompt();
    DBEdit20->hide();
}

void TBlagF::deactivate()
{
    // Without this guard a second call would copy the already cleared box into the label and lose
    // the parked search.
    if (!m_active)
        return;
    m_active = false;
    // The text has to be saved before the clear. The clear fires Edit1Change with an empty text,
    // which removes the filter from the items.
    Label20->setText(Edit1->text());
    Edit1->clear();
}

// ------------------------------------------------------------------ sheets

void TBlagF::BitBtn1Click()
{
    ui::BusyCursor busy;
    PageControl1->setActivePage(u("Pojedinacni prikaz"));
    dm().BlagGlava->append();
    DBEdit1->setFocus();
}

void TBlagF::BitBtn2Click()
{
    TBlagajnaDM& d = dm();
    // A booked sheet can't be changed: the user gets the numbered message and the dataset is never
    // put into edit.
    if (d.SheetBooked()) {
        shell::ShowNumberedMessage(2042, u("Greska"), 0);
        return;
    }
    if (!d.HasSheet())
        return;
    d.BlagGlava->edit();
    PageControl1->setActivePage(u("Pojedinacni prikaz"));
    DBEdit1->setFocus();
}

void TBlagF::BitBtn3Click()
{
    ui::BusyCursor busy;
    // Commits the editable boxes before storing, so that text still waiting in a box is not left
    // out. The first refusal ends the method with the sheet still in edit.
    for (ui::DBEdit* e : {DBEdit1, DBEdit4, DBEdit6})
        if (!e->commit())
            return;
    if (dm().Store(*dm().BlagGlava)) {
        PageControl1->setActivePage(u("Tabelarni prikaz"));
        // Works out the lock on the item fields again for the record as it now stands in the
        // table.
        sheetMoved();
    }
}

void TBlagF::BitBtn5Click()
{
    if (editing(dm().BlagGlava))
        dm().BlagGlava->cancel();
    PageControl1->setActivePage(u("Tabelarni prikaz"));
}

// Deletes the current sheet after the checks. One receipt with handed-over cheques is enough to
// refuse the whole sheet, and the question to the user comes last, so nobody confirms a deletion
// that would be refused anyway.
void TBlagF::BitBtn4Click()
{
    TBlagajnaDM& d = dm();
    if (d.HasSheet()) {
        const qint64 rec = d.SheetRecord();
        d.BlagGlava->locate(u("Record"), rec);
        // The items are read with a query of their own and not from BlagStavke, because an item
        // search may have filtered that dataset and would hide receipts from this check.
        for (const db::Row& r : d.podaci.Godina->select(
                 QStringLiteral("SELECT \"Record\", \"Vrsta dokumenta\" FROM blagstavke WHERE \"RecG\" = :r"),
                 {{QStringLiteral("r"), rec}}))
            if (r.value(1).toString() == kReceipt && d.ReceiptHasHandedOverCheques(r.value(0).toLongLong())) {
                ui::interaction().information(u("Za ovu uplatnicu su vec naplaceni cekovi, prvo obrisite naplacene "
                                                "cekove pa onda uplatnicu"));
                return;
            }
    }
    if (!d.HasSheet()) {
        shell::ShowNumberedMessage(2011, u("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    ui::BusyCursor busy;
    d.DeleteCurrentSheet();
}

void TBlagF::BitBtn6Click()
{
    // Only the item is tested here. An open sheet edit is caught by closeEvent, which the close
    // below goes through.
    if (refuseWhileEditing(true))
        return;
    BitBtn13->setEnabled(true);
    // Inside the main window the MDI frame has to be closed; Qt then asks the widget in it, so
    // closeEvent can still refuse. Outside an MDI area the widget closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Lets the user pick the desk code from a code list. Cancelling the picker changes nothing, and an
// entry with an empty value2 is turned down with a message before its code is written.
void TBlagF::SpeedButton1Click()
{
    auto picker = codelists::NewPicker(u("Vrste promena u glavnoj knjizi"));
    const auto picked = codelists::RunPicker(*picker, u("dok u gk"));
    picker.reset();
    if (!picked)
        return;
    db::Table& g = *dm().BlagGlava;
    if (!g.isEditing())
        g.edit();
    if (picked->value2.isEmpty()) {
        ui::interaction().information(u("Morate definisati konto!"));
        return;
    }
    g.fieldByName(u("Sif dokumenta")).setValue(picked->code);
}

// Rebuilds the sheet filter as the user types. The condition on "Vrsta" is part of it even when
// the text is empty, so the sheets of the other kind of desk don't show up. Searching by number,
// "12" filters on "Broj dnevnika" = 12, while "12a" is no number and filters on "Record" = -1.
void TBlagF::Edit2Change()
{
    db::Table& g = *dm().BlagGlava;
    const QString text = Edit2->text();
    QString filter = QStringLiteral("[Vrsta]=:v");
    db::Params values{{QStringLiteral("v"), dm().Kind}};
    if (!text.isEmpty()) {
        if (ComboBox2->currentIndex() == 0) {
            filter += QStringLiteral(" and [Sif dokumenta]=:t*");
            values.insert(QStringLiteral("t"), text);
        } else {
            // A text that is no number finds nothing.
            bool ok = false;
            const qint64 n = text.trimmed().toLongLong(&ok);
            filter += ok ? QStringLiteral(" and [Broj dnevnika]=:t") : QStringLiteral(" and [Record]=:t");
            values.insert(QStringLiteral("t"), ok ? n : -1);
        }
    }
    g.setFilterOptions(db::FilterOption::CaseInsensitive);
    g.setFilter(filter, values);
    g.setFiltered(true);
}

// ------------------------------------------------------------------ items

void TBlagF::BitBtn7Click()
{
    TBlagajnaDM& d = dm();
    if (d.SheetBooked()) {
        shell::ShowNumberedMessage(2042, u("Greska"), 0);
        return;
    }
    if (!d.HasSheet())
        return;
    ui::BusyCursor busy;
    PageControl2->setActivePage(u("Pojedinacni prikaz"));
    releasePrompt();
    BitBtn13->setEnabled(false);
    d.BlagStavke->append();
    if (m_cheques) {
        DBRadioGroup1->setEnabled(true);
        SpeedButton6->setEnabled(false);
    }
    DBEdit9->setFocus();
}

// Opens the current item for change. The filled analytics are cleared, so accepting leads the user
// through the flagged slots again; this has to follow edit(), as it writes to the fields.
void TBlagF::BitBtn8Click()
{
    TBlagajnaDM& d = dm();
    if (d.SheetBooked()) {
        shell::ShowNumberedMessage(2042, u("Greska"), 0);
        return;
    }
    if (d.BlagStavke->isEmpty())
        return;
    d.BlagStavke->edit();
    PageControl2->setActivePage(u("Pojedinacni prikaz"));
    releasePrompt();
    BitBtn13->setEnabled(false);
    clearAnalytics(true);
    DBEdit9->setFocus();
}

// Empties the kind and code of the six slots. With onlyFilled a slot without a code is skipped,
// which leaves a kind that was set there alone in place.
void TBlagF::clearAnalytics(bool onlyFilled)
{
    db::Table& s = *dm().BlagStavke;
    for (int i = 0; i < 6; ++i) {
        db::Field& code = s.fieldByName(QStringLiteral("SifAnalitika%1").arg(i));
        if (onlyFilled && code.isNull())
            continue;
        s.fieldByName(QStringLiteral("SifVrstaAnalitike%1").arg(i)).clear();
        code.clear();
    }
}

// Accepts the item, usually in several clicks. If slots 0 and 1 are flagged and empty, the first
// click shows slot 0, the second moves on to slot 1 once slot 0 is filled, and the third finds
// nothing left and goes on to Store. Between the clicks the item stays in edit.
void TBlagF::BitBtn9Click()
{
    TBlagajnaDM& d = dm();
    db::Table& s = *d.BlagStavke;
    if (!editing(&s))
        return;
    ui::BusyCursor busy;
    for (ui::DBEdit* e : {DBEdit9, DBEdit7, DBEdit8, DBEdit10, DBEdit13, DBEdit15, DBEdit17})
        if (e->isVisible() && !e->commit())
            return;
    BitBtn13->setEnabled(false);
    BitBtn12->setEnabled(false);
    // With a prompt on screen its slot must have both kind and code before the search for the next
    // slot goes on. Without one the search starts right away.
    if (m_slot >= 0 && Label13->isVisible()) {
        if (s.fieldByName(QStringLiteral("SifVrstaAnalitike%1").arg(m_slot)).isNull() ||
            s.fieldByName(QStringLiteral("SifAnalitika%1").arg(m_slot)).isNull())
            ui::interaction().information(u("Morate uneti analitiku za zadati konto"));
        else
            PromptNextAnalytic();
    } else {
        PromptNextAnalytic();
    }
    // False while a slot is still being asked for, both when the slot on screen is unfilled and
    // when a new one has just been shown.
    if (!m_complete)
        return;
    // The name is tested, not the code, so a change code for which no name was found is refused
    // too.
    if (s.fieldByName(u("NazivPromene")).isNull()) {
        ui::interaction().information(u("Morate uneti vrstu promene"));
        return;
    }
    if (!d.Store(s))
        return;
    hidePrompt();
    if (m_cheques)
        DBRadioGroup1->setEnabled(false);
    releasePrompt();
    BitBtn13->setEnabled(true);
    BitBtn12->setEnabled(true);
    SpeedButton6->setEnabled(true);
    PageControl2->setActivePage(u("Tabelarni prikaz"));
    showBalance();
}

// Drops the item's changes and resets the prompt, so the next item starts its search at slot 0.
// The cancel is skipped when nothing is being edited; the page and buttons are put back in either
// case.
void TBlagF::BitBtn11Click()
{
    if (editing(dm().BlagStavke))
        dm().BlagStavke->cancel();
    if (m_cheques)
        DBRadioGroup1->setEnabled(false);
    releasePrompt();
    BitBtn13->setEnabled(true);
    PageControl2->setActivePage(u("Tabelarni prikaz"));
}

void TBlagF::BitBtn10Click()
{
    TBlagajnaDM& d = dm();
    if (d.SheetBooked()) {
        shell::ShowNumberedMessage(2042, u("Greska"), 0);
        return;
    }
    const qint64 item = d.ItemRecord();
    // A record of 0 stands for no item and skips the cheque test, so the field isn't read without
    // a record; the empty case gets its own message further down.
    if (item && d.BlagStavke->fieldByName(u("Vrsta dokumenta")).asString() == kReceipt &&
        d.ReceiptHasHandedOverCheques(item)) {
        ui::interaction().information(
            u("Za ovu uplatnicu su vec naplaceni cekovi, prvo obrisite naplacene cekove pa onda uplatnicu"));
        return;
    }
    if (d.BlagStavke->isEmpty()) {
        shell::ShowNumberedMessage(2011, u("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    ui::BusyCursor busy;
    d.DeleteCurrentItem();
    showBalance();
}

// Picks the kind of change for the item. The picker is released before the dataset is touched, and
// a cancelled pick leaves the item as it was.
void TBlagF::SpeedButton4Click()
{
    auto picker = codelists::NewPicker(kChangeKinds);
    const auto picked = codelists::RunPicker(*picker, u("vrpromena u blg"));
    picker.reset();
    if (!picked)
        return;
    TBlagajnaDM& d = dm();
    db::Table& s = *d.BlagStavke;
    if (!s.isEditing())
        s.edit();
    // The pick supplies the change code from value6, while the item's account comes from the desk
    // code of the sheet. Analytics keyed for the earlier choice no longer apply, so all six slots
    // are emptied and the prompt starts over from the first flagged one.
    s.fieldByName(u("SifraPromene")).setValue(picked->value6);
    s.fieldByName(u("Sifra konta")).setValue(d.CashAccount(d.BlagGlava->fieldByName(u("Sif dokumenta")).asString()));
    clearAnalytics(false);
    releasePrompt();
    PromptNextAnalytic();
}

// Filters the items by number and kind: "15" with the first choice finds receipts numbered 15.
// Blanks are trimmed first, so a box with nothing but spaces lifts the filter. Also the way
// activate and deactivate restore and release the filter, through the text change they cause.
void TBlagF::Edit1Change()
{
    db::Table& s = *dm().BlagStavke;
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        s.setFilter(QString());
        s.setFiltered(false);
        return;
    }
    // A text that is no number finds nothing.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        s.setFilter(QStringLiteral("[Broj]=:n and [Vrsta dokumenta]=:v"),
                    {{QStringLiteral("n"), n}, {QStringLiteral("v"), ComboBox1->currentIndex() == 0 ? kReceipt : kPayout}});
    else
        s.setFilter(QStringLiteral("[Record]=:n"), {{QStringLiteral("n"), -1}});
    s.setFiltered(true);
}

// Clearing the box fires Edit1Change when there was text, which removes the filter built for the
// previous kind.
void TBlagF::ComboBox1Change() { Edit1->clear(); }

// ------------------------------------------------------------------ analytics

void TBlagF::bindPrompt(int slot)
{
    m_slot = slot;
    DBEdit20->bind(blagstavkes, QStringLiteral("Konto%1").arg(slot));
    DBEdit13->bind(blagstavkes, QStringLiteral("SifVrstaAnalitike%1").arg(slot));
    DBEdit14->bind(blagstavkes, QStringLiteral("NazivVrstaAnalitike%1").arg(slot));
    DBEdit15->bind(blagstavkes, QStringLiteral("SifAnalitika%1").arg(slot));
    DBEdit16->bind(blagstavkes, slotName(slot));
    Label13->setText(u("Unos analitike za konto:") + dm().BlagStavke->fieldByName(QStringLiteral("Konto%1").arg(slot)).asString());
    for (QWidget* w : std::initializer_list<QWidget*>{Label13, Label14, Label15, DBEdit13, DBEdit14, DBEdit15, DBEdit16,
                                                      SpeedButton2, SpeedButton3})
        w->show();
}

// Changes visibility alone: m_slot and m_complete keep their values. DBEdit20 is in this list but
// not in the one bindPrompt shows, so it stays out of sight.
void TBlagF::hidePrompt()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label13, Label14, Label15, DBEdit13, DBEdit14, DBEdit15, DBEdit16,
                                                      SpeedButton2, SpeedButton3, DBEdit20})
        w->hide();
}

// Hides the prompt and also forgets its progress. With m_slot at -1 no slot counts as already
// shown, and with m_complete false an item can't be stored before PromptNextAnalytic has run
// again.
void TBlagF::releasePrompt()
{
    hidePrompt();
    Label13->setText(u("Unos analitike za konta je zavrsen"));
    m_slot = -1;
    m_complete = false;
}

// Looks for the first slot that is flagged, has no code and isn't the one already bound, and shows
// it. When there is none, m_complete becomes true, which BitBtn9Click needs before storing. Reads
// the dataset, so typed values must be committed beforehand.
void TBlagF::PromptNextAnalytic()
{
    db::Table& s = *dm().BlagStavke;
    const auto flag = [&](int i) {
        // A dataset without the flag field is treated as not needing that slot.
        db::Field* f = s.findField(QString::fromLatin1(kFlags[i]));
        return f && f->asBoolean();
    };
    const auto empty = [&](const QString& f, int i) { return s.fieldByName(f.arg(i)).isNull(); };
    for (int i = 0; i < 5; ++i)
        if (flag(i) && empty(QStringLiteral("SifAnalitika%1"), i) && m_slot != i) {
            bindPrompt(i);
            m_complete = false;
            return;
        }
    // The last slot has a stricter test than the others: it is asked for only if the kind and the
    // code are both empty, while for slots 0 to 4 an empty code is enough.
    if (flag(5) && empty(QStringLiteral("SifVrstaAnalitike%1"), 5) && empty(QStringLiteral("SifAnalitika%1"), 5) &&
        m_slot != 5) {
        bindPrompt(5);
        m_complete = false;
        return;
    }
    Label13->setText(u("Unos analitike za konta je zavrsen"));
    m_complete = true;
}

// Picks the kind of analytic for the slot on screen. Does nothing when no slot is bound, as the
// field names are built from m_slot.
void TBlagF::SpeedButton2Click()
{
    if (m_slot < 0)
        return;
    auto picker = codelists::NewPicker(u("Vrste analitika"));
    const auto picked = codelists::RunPicker(*picker, u("vrAnal u finan"));
    picker.reset();
    if (picked) {
        db::Table& s = *dm().BlagStavke;
        if (!s.isEditing())
            s.edit();
        s.fieldByName(QStringLiteral("SifVrstaAnalitike%1").arg(m_slot)).setValue(picked->code);
        // The code was chosen within the old kind, so a new kind empties it and the user has to
        // pick again.
        s.fieldByName(QStringLiteral("SifAnalitika%1").arg(m_slot)).clear();
    }
    // Binds the same slot again so that the boxes show the current values; done after a cancelled
    // pick as well.
    bindPrompt(m_slot);
}

// Picks the analytic itself. The kind must come first, because it decides which list PickAnalytic
// opens.
void TBlagF::SpeedButton3Click()
{
    if (m_slot < 0)
        return;
    if (DBEdit13->text().isEmpty()) {
        shell::ShowNumberedMessage(2065, u("greska"), 1);
        return;
    }
    db::Table& s = *dm().BlagStavke;
    const QString kind = s.fieldByName(QStringLiteral("SifVrstaAnalitike%1").arg(m_slot)).asString();
    if (const auto picked = codelists::PickAnalytic(kind)) {
        if (!s.isEditing())
            s.edit();
        s.fieldByName(QStringLiteral("SifAnalitika%1").arg(m_slot)).setValue(picked->code);
    }
    bindPrompt(m_slot);
}

// ------------------------------------------------------------------ cheques

void TBlagF::SpeedButton6Click()
{
    TBlagajnaDM& d = dm();
    if (d.BlagStavke->isEmpty() || d.BlagStavke->state() == db::DataSetState::Insert)
        return;
    const bool booked = d.SheetBooked();
    const bool receipt = d.BlagStavke->fieldByName(u("Vrsta dokumenta")).asString() == kReceipt;
    if (!d.Cekuplata->active())
        d.Cekuplata->open();
    TUniver1F w;
    w.setWindowTitle(receipt ? u("Unos cekova u blagajnu") : u("Naplata cekova iz blagajne"));
    w.ShowPage(receipt ? u("21") : u("22"), d.Cekuplata);
    w.SetSearchChoices({u("Datum"), u("Iznos"), u("Sifra banke"), u("Lice"), u("SERIJSKI BROJ CEKA"),
                        u("BROJ TEKUCEG RACUNA")});
    w.SetGridColumns({{u("Datum"), {}, 72},
                      {u("Iznos"), {}, 90},
                      {u("Banka"), {}, 50},
                      {u("NazivBanke"), u("Naziv banke"), 150},
                      {u("Lice"), u("Donosioc"), 140},
                      {u("SBC"), u("Serijski broj ceka"), 110},
                      {u("BTR"), u("Broj tekuceg racuna"), 120},
                      {u("Poslnanapl"), u("Naplaceno"), 60}});
    w.MakePicker();
    w.BitBtn6->hide();
    if (receipt) {
        // The buttons for new, edit and delete are switched off along with accept and cancel,
        // which leaves a booked receipt's cheques for viewing.
        if (booked)
            for (QWidget* b : std::initializer_list<QWidget*>{w.BitBtn1, w.BitBtn2, w.BitBtn3, w.BitBtn4, w.BitBtn5})
                b->setEnabled(false);
    } else {
        if (auto* tabs = w.PageControl1; tabs && tabs->count() > 1)
            tabs->setTabVisible(1, false);
        // For a payout cheques aren't keyed by hand: the added button opens a chooser instead, and
        // BitBtn4 is the one button of the row left usable, provided the sheet isn't booked.
        for (QWidget* b : std::initializer_list<QWidget*>{w.BitBtn1, w.BitBtn2, w.BitBtn3, w.BitBtn5})
            b->setEnabled(false);
        auto* unpaid = new QPushButton(u("Neisplaceni cekovi"), w.ButtonPanel);
        unpaid->setObjectName(QStringLiteral("SpeedButton21"));
        if (w.ButtonPanel->layout())
            w.ButtonPanel->layout()->addWidget(unpaid);
        unpaid->setVisible(!booked);
        if (booked)
            w.BitBtn4->setEnabled(false);
        // The dialog is the context of the connection and owns the button through its panel, so
        // both end with it and the captured reference cannot outlive it.
        connect(unpaid, &QPushButton::clicked, &w, [&w] {
            TNeisplaceniCekoviF chooser(&w);
            chooser.exec();
        });
    }
    codelists::UniverMode() = u("cek upl");
    const bool ok = w.ShowModal();
    if (!ok || booked)
        return;
    // The item's amount is the sum of its cheques.
    db::Table& s = *d.BlagStavke;
    // Writes the sum into the item and leaves it in edit, with the page open for the user to
    // accept. Two cheques of 100 and 250 give an amount of 350, and the change of the field also
    // refreshes the balance.
    if (!s.isEditing())
        s.edit();
    s.fieldByName(u("Iznos")).setAsCurrency(d.ChequeSum(d.ItemRecord()));
    PageControl2->setActivePage(u("Pojedinacni prikaz"));
}

// ------------------------------------------------------------------ other

void TBlagF::BitBtn12Click()
{
    TBlagajnaDM& d = dm();
    if (refuseWhileEditing(false))
        return;
    if (d.BlagStavke->isEmpty())
        return;
    TUniver1F w;
    w.setWindowTitle(u("Pregled analitke za unesena konta"));
    w.ShowPage(u("20"), d.BlagStavke);
    for (QWidget* b : std::initializer_list<QWidget*>{w.DBNavigator1, w.BitBtn1, w.BitBtn2, w.BitBtn4})
        b->hide();
    // Hiding the parent takes the whole search row away, not just the combo box.
    if (w.ComboBox1->parentWidget())
        w.ComboBox1->parentWidget()->hide();
    w.ShowModal();
}

// Makes the voucher for the current sheet. It needs a sheet that is not booked and no open edit,
// so the voucher is built from stored items; leaving the dialog without accepting changes nothing.
void TBlagF::BitBtn13Click()
{
    TBlagajnaDM& d = dm();
    if (!d.HasSheet() || refuseWhileEditing(false))
        return;
    if (d.SheetBooked())
        return;
    d.BlagStavke->first();
    TFinansiranje& f = Finansiranje();
    ui::centreOnScreen(&f);
    if (f.exec() != QDialog::Accepted)
        return;
    ui::BusyCursor busy;
    // Only the unbalanced result is reported here, so the other outcomes of MakeVoucher pass
    // without a message.
    if (d.MakeVoucher(f.Edit1->text().trimmed(), f.Edit2->text().trimmed()) == TBlagajnaDM::Voucher::Unbalanced)
        ui::interaction().information(u("Konta nisu u ravnotezi, temeljnica ne moze da se napravi"));
    // Reads "Raz" again, so that the item fields lock at once if the sheet now counts as booked.
    sheetMoved();
}

// The focus decides what F10 opens: the cash order when the item grid has it, the journal of the
// sheet in other cases.
void TBlagF::F10()
{
    TGlavnaF* main = TGlavnaF::instance();
    if (!main)
        return;
    if (DBGrid2->hasFocus())
        OpenCashOrder(*main, false);
    else
        OpenSheetJournal(*main);
}

// Entry point for both desks. It stops if there is no data module, since the window's constructor
// would dereference it.
void OpenCashDesk(TGlavnaF& main, bool cheques)
{
    ui::BusyCursor busy;
    TBlagajnaDM* d = BlagajnaDM();
    if (!d)
        return;
    main.State<ChosenCashDesk>().kind = cheques ? kChequeDesk : QString();
    // For cheques the kind is set before the window is built, so it opens on the cheque desk's
    // sheets; for the ordinary desk the kind is reset after OpenChildForm.
    if (cheques)
        d->SetKind(kChequeDesk);
    main.OpenChildForm<TBlagF>(u(cheques ? kChequesCaption : kMain));
    if (!cheques)
        d->SetKind(QString());
    // The cast gives null when the active child is some other window, and Prepare is then skipped.
    if (auto* w = qobject_cast<TBlagF*>(main.ActiveChild()))
        w->Prepare(cheques);
}

} // namespace payments

/*
 * Runs the entry of outgoing invoices and advance invoices: a shared base window holds the list,
 * the header and the lines, and two derived windows add what differs. Control follows a state:
 * Browsing shows the list, Header takes the header, and once that is stored headerAccepted chooses
 * the next segment. Invoices go to Advances and then to Lines or back to the list; advance
 * invoices go straight to Lines. Values live in the data module's tables, so a button works on the
 * table's current row, and the window closes only from Browsing.
 */
#include "commerce/windows/RacuniF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "commerce/Invoices.h"
#include "commerce/windows/CeneF.h"
#include "commerce/windows/EvidPlacIzlRacF.h"
#include "commerce/windows/InvoiceWidgets.h"
#include "commerce/windows/JsonExportCrfF.h"
#include "commerce/windows/MatRobFaktF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "platform/ui/core/Errors.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace commerce {

namespace {

using windows::button;
using windows::DeleteAfterAsking;
using windows::edit;

// Captions and texts here hold letters such as Š and ž, so the literals are read as UTF-8; plain
// ASCII field names come through unchanged.
QString u(const char* s) { return QString::fromUtf8(s); }

const char kInvoices[] = "Popis racuna";
const char kAssetInvoices[] = "Popis racuna osnovnih sredstava";
const char kAdvances[] = "Popis avansnih izlaznih racuna";
// The title TProfaktF gets when PickAdvance opens it to choose an advance invoice, in place of
// kAdvances, which the menu command gives it.
const char kAdvancePicker[] = "Popis predracuna";

// A picker button takes no focus, so clicking it leaves the cursor in the field the user was
// filling in.
ui::SpeedButton* speed(const char* name, QWidget* parent)
{
    auto* b = new ui::SpeedButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// This navigator only moves between rows. Adding, deleting and storing stay with the window's own
// buttons, because these also switch the state and go through the module's Store.
ui::DBNavigator* navigator(db::DataSource* src, const char* name, QWidget* parent)
{
    auto* n = new ui::DBNavigator(parent);
    n->setObjectName(QString::fromLatin1(name));
    n->setDataSource(src);
    n->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next, ui::DBNavigator::Last});
    n->setHints({u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    return n;
}

// Puts the dataset in edit for a value a picker gave.
db::Dataset& editing(db::Dataset& ds)
{
    // A row already in entry is left as it is, so one picker after another can add its value to
    // the same unsaved row.
    if (!ds.isEditing())
        ds.edit();
    return ds;
}

// Opens a code list by its caption; the mode string goes to the picker as it stands. An empty
// result means that nothing was chosen, and the callers then return before calling editing, so a
// cancelled picker does not put the row in edit.
std::optional<shell::PickerAnswer> pick(const char* caption, const char* mode)
{
    auto picker = codelists::NewPicker(u(caption));
    return codelists::RunPicker(*picker, u(mode));
}

} // namespace

// ==================================================================== shared

TInvoiceListF::TInvoiceListF(bool advance, QWidget* parent) : QWidget(parent), m_advance(advance)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The advance flag selects the pair of tables: ProfD with ProfS for advance invoices, RacD
    // with RacS for invoices. The controls below are bound by field names, so a name used without
    // a test of advance has to exist in both pairs.
    GoreSource = new db::DataSource(advance ? dm().ProfD : dm().RacD, this);
    GoreSource->setObjectName(QStringLiteral("GoreSource"));
    DoleSource = new db::DataSource(advance ? dm().ProfS : dm().RacS, this);
    DoleSource->setObjectName(QStringLiteral("DoleSource"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    BitBtn1 = button("Novi", "BitBtn1", Panel1);
    BitBtn2 = button("Izmeni", "BitBtn2", Panel1);
    BitBtn4 = button("Obriši", "BitBtn4", Panel1);
    BitBtn8 = button("Prenos", "BitBtn8", Panel1);
    // Hidden unless PickModal shows it, and its visibility doubles as the mark of picker mode: the
    // double click, F10 and TProfaktF ask isHidden. They don't ask isVisible, which would also be
    // false while the whole window is not shown.
    BitBtn8->hide();
    BitBtn6 = button("Povratak", "BitBtn6", Panel1);
    DBNavigator1 = navigator(GoreSource, "DBNavigator1", Panel1);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn2, BitBtn4, BitBtn8, BitBtn6, DBNavigator1})
        p1->addWidget(w);
    p1->addSpacing(12);
    p1->addWidget(new QLabel(u("Traži:"), Panel1));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(u("Broj dok."));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    p1->addWidget(ComboBox1);
    p1->addWidget(Edit1, 1);
    root->addWidget(Panel1);

    TabBar1 = new QTabBar(this);
    TabBar1->setObjectName(QStringLiteral("TabBar1"));
    TabBar1->addTab(u("Tabelarni prikaz"));
    TabBar1->addTab(u("Pojedinacni prikaz"));
    root->addWidget(TabBar1);
    PageControl1 = new ui::Notebook(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    connect(TabBar1, &QTabBar::currentChanged, this, [this](int i) {
        PageControl1->setActivePage(i == 0 ? u("Tabelarni prikaz") : u("Pojedinacni prikaz"));
    });
    QWidget* table = PageControl1->addPage(u("Tabelarni prikaz"));
    auto* tl = new QVBoxLayout(table);
    DBGrid1 = new ui::DBGrid(table);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(GoreSource);
    QList<ui::GridColumn> headerColumns = {{u("Broj"), u("Broj"), 50},
                                           {u("Datum"), {}, 80},
                                           {u("Datum_dospeca"), u("Dospece"), 80},
                                           {u("Sifra partnera"), u("Partner"), 60},
                                           {u("Naziv partnera"), u("Naziv"), 200},
                                           {u("Poreska osnovica"), u("Osnovica"), 90},
                                           {u("PDV"), u("PDV"), 80}};
    // The two header tables keep their final amount under different names, so the last amount
    // column depends on the kind of window.
    headerColumns << (advance ? ui::GridColumn(u("Ukupna naknada"), u("Ukupno"), 90)
                              : ui::GridColumn(u("Za uplatu"), u("Za uplatu"), 90));
    headerColumns << ui::GridColumn(u("knji"), u("K.R."), 30);
    DBGrid1->setColumns(headerColumns);
    DBGrid2 = new ui::DBGrid(table);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DoleSource);
    const QList<ui::GridColumn> lineColumns = {{u("Sifra artikla"), u("Sifra"), 60},
                                               {u("Naziv artikla"), u("Naziv"), 220},
                                               {u("Kolicina"), {}, 60},
                                               {u("Skr naz jed mere"), u("JM"), 30},
                                               {u("Prodajna cena"), u("Cena"), 80},
                                               {u("PDV_stopa"), u("PDV %"), 40},
                                               {u("Prodajna_cena_sa_PDV"), u("Cena sa PDV"), 80},
                                               {u("Iznos2"), u("Iznos sa PDV"), 90}};
    DBGrid2->setColumns(lineColumns);
    tl->addWidget(DBGrid1, 3);
    tl->addWidget(DBGrid2, 2);

    // ---- one header with its segments, in a scrolled page
    m_single = PageControl1->addPage(u("Pojedinacni prikaz"));
    auto* sl = new QVBoxLayout(m_single);
    // Kept in a member because setState scrolls it to the segment being entered.
    auto* scroll = m_scroll = new QScrollArea(m_single);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("Frame9"));
    auto* il = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    sl->addWidget(scroll);

    HeaderFrame = new ui::Frame(inner);
    HeaderFrame->setObjectName(QStringLiteral("HeaderFrame"));
    auto* hg = m_headerGrid = new QGridLayout(HeaderFrame);
    DBEdit1 = edit(GoreSource, "Datum", "DBEdit1", HeaderFrame, advance);
    DBEdit2 = edit(GoreSource, "Broj", "DBEdit2", HeaderFrame, advance);
    DBEdit3 = edit(GoreSource, "Datum_dospeca", "DBEdit3", HeaderFrame);
    DBEdit4 = edit(GoreSource, "Sifra partnera", "DBEdit4", HeaderFrame);
    DBEdit4->setCharCase(ui::CharCase::Upper);
    SpeedButton1 = speed("SpeedButton1", HeaderFrame);
    DBEdit5 = edit(GoreSource, "Naziv partnera", "DBEdit5", HeaderFrame, true);
    DBEdit6 = edit(GoreSource, "KomNaz Adresa", "DBEdit6", HeaderFrame, true);
    DBEdit7 = edit(GoreSource, "PIB_partner", "DBEdit7", HeaderFrame, true);
    auto* budget = new ui::DBCheckBox(u("Budzetski korisnik"), HeaderFrame);
    budget->setObjectName(QStringLiteral("DBCheckBox1"));
    budget->bind(GoreSource, u("IsPublicSector"));
    // Disabled on its own, so it stays a display even while setState enables the whole
    // HeaderFrame.
    budget->setEnabled(false);
    DBEdit8 = edit(GoreSource, "PublicSectorCode", "DBEdit8", HeaderFrame, true);
    DBEdit9 = edit(GoreSource, "Sifra_valute", "DBEdit9", HeaderFrame, true);
    DBEdit10 = edit(GoreSource, "Sifra_valute", "DBEdit10", HeaderFrame, true);
    DBEdit10->hide();
    DBEdit11 = edit(GoreSource, "Kurs", "DBEdit11", HeaderFrame, true);
    DBMemo1 = new ui::DBMemo(HeaderFrame);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(GoreSource, u("Tekst pre stavki"));
    DBMemo1->setMaximumHeight(48);
    SpeedButton2 = speed("SpeedButton2", HeaderFrame);
    DBMemo2 = new ui::DBMemo(HeaderFrame);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->bind(GoreSource, u("Tekst posle stavki"));
    DBMemo2->setMaximumHeight(48);
    SpeedButton3 = speed("SpeedButton3", HeaderFrame);
    DBEdit12 = edit(GoreSource, "Opis", "DBEdit12", HeaderFrame, advance);
    DBEdit13 = edit(GoreSource, "Sifra_podekonomske_klas", "DBEdit13", HeaderFrame);
    SpeedButton4 = speed("SpeedButton4", HeaderFrame);
    DBEdit14 = edit(GoreSource, advance ? "Naziv podeko klas" : "Naziv podekonomske klas", "DBEdit14", HeaderFrame, true);
    DBEdit15 = edit(GoreSource, "Ek4", "DBEdit15", HeaderFrame);
    SpeedButton5 = speed("SpeedButton5", HeaderFrame);
    DBEdit16 = edit(GoreSource, "Ek4Displ", "DBEdit16", HeaderFrame, true);
    DBEdit17 = edit(GoreSource, "Ek2", "DBEdit17", HeaderFrame);
    SpeedButton6 = speed("SpeedButton6", HeaderFrame);
    DBEdit18 = edit(GoreSource, "Ek2Displ", "DBEdit18", HeaderFrame, true);
    HeaderPrihvati = button("Prihvati", "BitBtn10", HeaderFrame);
    HeaderOdustani = button("Odustani", "BitBtn11", HeaderFrame);
    ui::setGivesUpEditing(HeaderOdustani);
    // The last widget placed in a grid row raises row, so a new field goes in before that
    // increment, and a new row needs an increment of its own.
    int row = 0;
    const auto label = [&](const char* text, int r, int c) { hg->addWidget(new QLabel(u(text), HeaderFrame), r, c); };
    label("Datum:", row, 0);
    hg->addWidget(DBEdit1, row, 1);
    label("Broj racuna:", row, 2);
    hg->addWidget(DBEdit2, row, 3);
    label("Datum dospeca:", row, 4);
    hg->addWidget(DBEdit3, row++, 5);
    label("Partner:", row, 0);
    hg->addWidget(DBEdit4, row, 1);
    hg->addWidget(SpeedButton1, row, 2);
    hg->addWidget(DBEdit5, row++, 3, 1, 3);
    hg->addWidget(DBEdit6, row, 1, 1, 3);
    label("PIB:", row, 4);
    hg->addWidget(DBEdit7, row++, 5);
    hg->addWidget(budget, row, 1, 1, 2);
    hg->addWidget(DBEdit8, row++, 3);
    // Four rows stand above, numbered 0 to 3, so this one is 4 and the currency goes to row 5. The
    // advance window puts nothing here.
    m_headerRowOfDispatch = row++;   // the invoice window puts the dispatch here
    label("Valuta:", row, 0);
    hg->addWidget(DBEdit9, row, 1);
    label("Kurs:", row, 2);
    hg->addWidget(DBEdit11, row++, 3);
    label("Tekst pre stavki:", row, 0);
    hg->addWidget(DBMemo1, row, 1, 1, 4);
    hg->addWidget(SpeedButton2, row++, 5, Qt::AlignLeft);
    label("Tekst posle stavki:", row, 0);
    hg->addWidget(DBMemo2, row, 1, 1, 4);
    hg->addWidget(SpeedButton3, row++, 5, Qt::AlignLeft);
    label("Opis:", row, 0);
    hg->addWidget(DBEdit12, row++, 1, 1, 5);
    label("Šifra podekonomske klasifikacije:", row, 0);
    hg->addWidget(DBEdit13, row, 1);
    hg->addWidget(SpeedButton4, row, 2);
    hg->addWidget(DBEdit14, row++, 3, 1, 3);
    label("Ekonomska klasifikacija (klasa 4)", row, 0);
    hg->addWidget(DBEdit15, row, 1);
    hg->addWidget(SpeedButton5, row, 2);
    hg->addWidget(DBEdit16, row++, 3, 1, 3);
    label("Ekonomska klasifikacija (klasa 2)", row, 0);
    hg->addWidget(DBEdit17, row, 1);
    hg->addWidget(SpeedButton6, row, 2);
    hg->addWidget(DBEdit18, row++, 3, 1, 3);
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(HeaderPrihvati);
    hb->addWidget(HeaderOdustani);
    hg->addLayout(hb, row, 0, 1, 6);
    // The fields stand in the odd columns and take the spare width; the labels in 0, 2 and 4 keep
    // their own size.
    for (int c : {1, 3, 5})
        hg->setColumnStretch(c, 1);
    il->addWidget(HeaderFrame);
    // Kept so that TRacuniF can put its own segment between the header and the lines.
    m_segments = il;

    LinesFrame = new ui::Frame(inner);
    LinesFrame->setObjectName(QStringLiteral("LinesFrame"));
    auto* lg = new QGridLayout(LinesFrame);
    LineCode = edit(DoleSource, "Sifra artikla", "LineCode", LinesFrame);
    LineCode->setCharCase(ui::CharCase::Upper);
    LineArticle = speed("SpeedButton7", LinesFrame);
    LineTax = speed("SpeedButton9", LinesFrame);
    // Shown only by MakeFixedAssetSale; TRacuniF also connects its click.
    LineTax->hide();
    LineName = edit(DoleSource, "Naziv artikla", "LineName", LinesFrame, true);
    LineQuantity = edit(DoleSource, "Kolicina", "LineQuantity", LinesFrame);
    LineUnit = edit(DoleSource, "Skr naz jed mere", "LineUnit", LinesFrame, true);
    LinePrice = edit(DoleSource, "Prodajna cena", "LinePrice", LinesFrame);
    LineAmount = edit(DoleSource, "Iznos1", "LineAmount", LinesFrame, true);
    LineNote = edit(DoleSource, "Opis", "LineNote", LinesFrame);
    LinePriceVat = edit(DoleSource, "Prodajna_cena_sa_PDV", "LinePriceVat", LinesFrame);
    LineRate = edit(DoleSource, "PDV_stopa", "LineRate", LinesFrame, advance);
    LineAmountVat = edit(DoleSource, "Iznos2", "LineAmountVat", LinesFrame, true);
    LinesNovi = button("Novi", "BitBtn12", LinesFrame);
    LinesObrisi = button("Obriši", "BitBtn13", LinesFrame);
    LinesPrihvati = button("Prihvati", "BitBtn14", LinesFrame);
    LinesOdustani = button("Odustani", "BitBtn15", LinesFrame);
    ui::setGivesUpEditing(LinesOdustani);
    LinesPovratak = button("Povratak", "BitBtn16", LinesFrame);
    DBNavigator2 = navigator(DoleSource, "DBNavigator2", LinesFrame);
    DBGrid3 = new ui::DBGrid(LinesFrame);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataSource(DoleSource);
    DBGrid3->setColumns(lineColumns);
    DBGrid3->setMinimumHeight(120);
    row = 0;
    LineCodeLabel = new QLabel(u("Šifra artikla (usluge):"), LinesFrame);
    lg->addWidget(LineCodeLabel, row, 0);
    lg->addWidget(LineCode, row, 1);
    // The pickers have a layout of their own within one grid cell, so a derived window can insert
    // another one without moving the grid.
    m_linePickers = new QHBoxLayout;
    m_linePickers->addWidget(LineArticle);
    m_linePickers->addWidget(LineTax);
    lg->addLayout(m_linePickers, row, 2);
    lg->addWidget(LineName, row++, 3, 1, 3);
    // Puts the label in column c and its field in c + 1, so the pairs stand in columns 0 and 1 and
    // in 3 and 4. Column 2 belongs to the pickers of the first row, and column 4 takes the spare
    // width.
    const auto lline = [&](const char* text, QWidget* w, int r, int c) {
        lg->addWidget(new QLabel(u(text), LinesFrame), r, c);
        lg->addWidget(w, r, c + 1);
    };
    lline("Kolicina:", LineQuantity, row, 0);
    lline("Jedinica mere:", LineUnit, row++, 3);
    lline("Cena po jedinice mere (bez PDV):", LinePrice, row, 0);
    lline("Iznos za celu kolicinu (bez PDV):", LineAmount, row++, 3);
    lline("Cena po jedinice mere (sa PDV):", LinePriceVat, row, 0);
    lline("PDV stopa:", LineRate, row++, 3);
    lline("Napomene:", LineNote, row, 0);
    lline("Iznos za celu kolicinu (sa PDV):", LineAmountVat, row++, 3);
    auto* lb = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{LinesNovi, LinesObrisi, LinesPrihvati, LinesOdustani, DBNavigator2})
        lb->addWidget(w);
    lb->addStretch();
    lb->addWidget(LinesPovratak);
    lg->addLayout(lb, row++, 0, 1, 6);
    lg->addWidget(DBGrid3, row, 0, 1, 6);
    lg->setColumnStretch(4, 1);
    il->addWidget(LinesFrame);
    root->addWidget(PageControl1, 1);

    auto* bottom = new ui::Panel(this);
    bottom->setObjectName(QStringLiteral("Panel3"));
    auto* bl = new QHBoxLayout(bottom);
    BitBtn7 = button("Evidentiranje placanja", "BitBtn7", bottom);
    bl->addWidget(BitBtn7);
    bl->addStretch();
    root->addWidget(bottom);

    ui::onClickGuarded(BitBtn1, this, &TInvoiceListF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TInvoiceListF::BitBtn2Click);
    ui::onClickGuarded(BitBtn4, this, &TInvoiceListF::BitBtn4Click);
    ui::onClickGuarded(BitBtn7, this, &TInvoiceListF::BitBtn7Click);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    ui::onClickGuarded(HeaderPrihvati, this, &TInvoiceListF::HeaderAccept);
    ui::onClickGuarded(HeaderOdustani, this, &TInvoiceListF::HeaderCancel);
    ui::onClickGuarded(LinesNovi, this, &TInvoiceListF::LineNew);
    ui::onClickGuarded(LinesObrisi, this, &TInvoiceListF::LineDelete);
    ui::onClickGuarded(LinesPrihvati, this, &TInvoiceListF::LineAccept);
    ui::onClickGuarded(LinesOdustani, this, &TInvoiceListF::LineCancel);
    ui::onClickGuarded(LinesPovratak, this, &TInvoiceListF::LinesBack);
    ui::onClickGuarded(SpeedButton1, this, &TInvoiceListF::pickPartner);
    ui::onClickGuarded(LineArticle, this, &TInvoiceListF::pickArticle);
    ui::onClickGuarded(SpeedButton4, this, &TInvoiceListF::pickClass);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ui::guarded([this] { pickText(true); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ui::guarded([this] { pickText(false); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { ui::guarded([this] { pickAccount(true); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { ui::guarded([this] { pickAccount(false); }); });
    // Clearing a text that isn't empty fires textChanged, so Edit1Change also lifts the number
    // filter.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, [this] {
        // A double click edits the row only outside picker mode. BitBtn2 is enabled just for an
        // unbooked header while browsing, so asking it repeats both of these tests.
        if (BitBtn8->isHidden() && BitBtn2->isEnabled())
            ui::guarded([this] { BitBtn2Click(); });
    });
    // A notice that names a field concerns that value alone and is passed over; without a field
    // the current row itself may be another, so the buttons are set again.
    connect(GoreSource, &db::DataSource::dataChanged, this, [this](db::Field* f) {
        if (!f)
            headerMoved();
    });
    // After the rows are replaced the current one may be another or none at all, so whether it is
    // booked has to be read again.
    connect(&headers(), &db::Dataset::rowsReset, this, [this] { headerMoved(); });
    // While a line is in entry, neither New nor moving to another row is offered. When the entry
    // ends, by Accept or by Cancel, the red marks that LinesBack set have no more meaning and go
    // out.
    connect(DoleSource, &db::DataSource::stateChanged, this, [this] {
        const bool editingLine = lines().isEditing();
        LinesNovi->setEnabled(m_state == State::Lines && !editingLine);
        DBNavigator2->setEnabled(m_state == State::Lines && !editingLine);
        if (!editingLine) {
            ui::setCaptionRed(LinesPrihvati, false);
            ui::setCaptionRed(LinesOdustani, false);
        }
    });

    // F10: the print of the current header, which the commercial reports install.
    auto* keys = new ui::KeyPreview(this);
    // Prints only from the list, never from the picker, and only with a current header. The
    // command is called by name, so these two names have to match those under which the reports
    // register it.
    keys->add(QKeySequence(Qt::Key_F10), [this] {
        if (m_state != State::Browsing || !BitBtn8->isHidden() || !headers().active() || headers().isEmpty())
            return;
        if (TGlavnaF* main = TGlavnaF::instance())
            main->RunCommand(m_advance ? QStringLiteral("ProfaktF.F10") : QStringLiteral("RacuniF.F10"));
    });

    showPage(0);
    // Inside this constructor a virtual call reaches only the base class, so the stateChanged of
    // TRacuniF does not run from here; that class calls it at the end of its own constructor.
    setState(State::Browsing);
    setMinimumSize(880, 600);
}

// Sets the tab and the page separately: when the tab already stands on the index, QTabBar sends no
// currentChanged and the notebook would not follow. It works on a disabled tab bar too, which
// setState needs when it leaves the list.
void TInvoiceListF::showPage(int page)
{
    TabBar1->setCurrentIndex(page);
    PageControl1->setActivePage(page == 0 ? u("Tabelarni prikaz") : u("Pojedinacni prikaz"));
}

// The module is fetched and dereferenced at each call, so it has to exist for as long as a window
// does.
TRacuniDM& TInvoiceListF::dm() const { return *RacuniDM(); }
// Must choose the same tables as the constructor gave to the two sources; otherwise the buttons
// would act on other rows than the ones the user sees.
db::Table& TInvoiceListF::headers() const { return m_advance ? *dm().ProfD : *dm().RacD; }
db::Table& TInvoiceListF::lines() const { return m_advance ? *dm().ProfS : *dm().RacS; }

// Enables one part of the window at a time: the list, the header, the advances or the lines. In
// Advances both frames known here are disabled, and the stateChanged of TRacuniF enables the frame
// in the middle. A return to Browsing also reads the tables again, so any open entry has to be
// stored or cancelled before the call.
void TInvoiceListF::setState(State s)
{
    // Set before anything else, because the refreshes below can send notices whose handlers read
    // m_state.
    m_state = s;
    const bool browsing = s == State::Browsing;
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn6, BitBtn8, DBNavigator1, ComboBox1, Edit1, BitBtn7,
                                                      DBGrid1})
        w->setEnabled(browsing);
    PageControl1->page(u("Tabelarni prikaz"))->setEnabled(browsing);
    TabBar1->setEnabled(browsing);
    if (browsing)
        showPage(0);
    else
        showPage(1);
    // The segment being entered in view: the header at the top, the lines at the bottom.
    if (s == State::Header)
        m_scroll->ensureVisible(0, 0);
    else if (s == State::Lines)
        m_scroll->ensureWidgetVisible(LinesFrame);
    HeaderFrame->setEnabled(s == State::Header);
    LinesFrame->setEnabled(s == State::Lines);
    // Entering Lines does not by itself change the state of the lines table, so the handler of
    // DoleSource may not run; the same condition is therefore applied here.
    LinesNovi->setEnabled(s == State::Lines && !lines().isEditing());
    if (browsing) {
        // Back to the list: the totals and the VAT summary read again.
        for (db::Dataset* d : {static_cast<db::Dataset*>(&lines()), static_cast<db::Dataset*>(&headers())})
            if (d->active())
                d->refresh();
        for (db::Dataset* q : {static_cast<db::Dataset*>(m_advance ? dm().ProfPorSQL : dm().RacPorSQL)})
            if (q->active()) {
                // Closing and opening runs the summary query again; one that was never opened
                // stays closed.
                q->close();
                q->open();
            }
    }
    stateChanged();
    headerMoved();
}

// Offers Edit and Delete only in the list and only for a header that is not booked, then lets the
// derived window adjust its own controls to the current row.
void TInvoiceListF::headerMoved()
{
    const bool browsing = m_state == State::Browsing;
    // RecFin of 1 or more counts as booked: with 0 both buttons are on, with 1 they are off. A
    // closed or empty table and a row still being inserted count as not booked, so the buttons
    // stay on over an empty list and BitBtn2Click makes its own test.
    const bool booked = headers().active() && !headers().isEmpty() && headers().state() != db::DataSetState::Insert &&
                        headers().fieldByName(u("RecFin")).asInteger() >= 1;
    BitBtn2->setEnabled(browsing && !booked);
    BitBtn4->setEnabled(browsing && !booked);
    stateChanged();
}

// Narrows the list to one invoice number while the kind of document stays in the filter in every
// case. A blank text gives all of the kind, "125" gives number 125, and "12a" becomes -1. The
// choice in ComboBox1 is not read, since it offers only the number. The values are passed as
// parameters and not written into the condition.
void TInvoiceListF::Edit1Change()
{
    const QString text = Edit1->text().trimmed();
    db::Table& h = headers();
    const QString kind = m_advance ? kAdvance : kInvoice;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (text.isEmpty())
        h.setFilter(u("[Vrsta_racuna]=:v"), {{u("v"), kind}});
    else   // a text that is no whole number finds nothing
        h.setFilter(u("[Vrsta_racuna]=:v and [Broj]=:b"), {{u("v"), kind}, {u("b"), ok ? number : qint64(-1)}});
    h.setFiltered(true);
}

void TInvoiceListF::BitBtn1Click()
{
    ui::BusyCursor busy;
    setState(State::Header);
    showPage(1);
    headers().append();
    // The cast gives null in the advance window, which leaves Namena alone. In the fixed-asset
    // window the purpose is written while the new row is still in entry, so it is stored together
    // with the rest of the header.
    if (auto* r = qobject_cast<TRacuniF*>(this); r && r->FixedAssetSale())
        headers().fieldByName(u("Namena")).setValue(kFixedAssetSale);
    DBEdit4->setFocus();
}

// The table is put in edit before the state changes, so a refused header leaves the window in the
// list. An empty list is tested here because the button stays enabled over it.
void TInvoiceListF::BitBtn2Click()
{
    if (!headers().active() || headers().isEmpty())
        return;
    ui::BusyCursor busy;
    headers().edit();   // a booked header is refused here (message 2042)
    setState(State::Header);
    showPage(1);
    DBEdit4->setFocus();
}

void TInvoiceListF::BitBtn4Click() { DeleteAfterAsking(headers()); }

// Opens the payments of the current header, found by its Record. When LocatePayments returns false
// no dialog opens. After the dialog only this one header is read again, so the list keeps its
// place.
void TInvoiceListF::BitBtn7Click()
{
    if (!headers().active() || headers().isEmpty())
        return;
    if (!dm().LocatePayments(headers().fieldByName(u("Record")).asInteger()))
        return;
    TfrmEvidPlacIzlRac w(this);
    w.exec();
    headers().refreshRecord(false);
}

void TInvoiceListF::HeaderAccept()
{
    ui::BusyCursor busy;
    if (!dm().Store(headers()))
        return;   // the rule said why; the header stays in entry
    // The derived window moves on first, because for an invoice with a dispatch this step copies
    // the dispatch's lines; the refresh after it then shows them.
    headerAccepted();
    lines().refresh();
}

// The entry is dropped before the state changes, because Browsing refreshes the headers and must
// not meet a row still being edited. The red marks go as well, since the window can be closed
// again.
void TInvoiceListF::HeaderCancel()
{
    if (headers().isEditing())
        headers().cancel();
    resetRedMarks();
    setState(State::Browsing);
}

void TInvoiceListF::LineNew()
{
    lines().append();
    LineCode->setFocus();
}

void TInvoiceListF::LineDelete() { DeleteAfterAsking(lines()); }

// The result of Store needs no branch here: the window stays in Lines either way. Once the line
// has left entry, the handler of DoleSource offers New again.
void TInvoiceListF::LineAccept()
{
    ui::BusyCursor busy;
    dm().Store(lines());
}

// Drops only the line in entry; the window stays in Lines, and LinesBack is the way out to the
// list.
void TInvoiceListF::LineCancel()
{
    if (lines().isEditing())
        lines().cancel();
}

// Refuses to leave while a line is in entry and turns its Accept and Cancel red to show what has
// to be done first. With no line open it goes back to the list, where setState reads the totals
// again.
void TInvoiceListF::LinesBack()
{
    if (lines().isEditing()) {
        ui::setCaptionRed(LinesPrihvati, true);
        ui::setCaptionRed(LinesOdustani, true);
        return;
    }
    resetRedMarks();
    setState(State::Browsing);
}

void TInvoiceListF::resetRedMarks()
{
    for (QWidget* b : std::initializer_list<QWidget*>{HeaderOdustani, LinesPovratak, LinesPrihvati, LinesOdustani})
        ui::setCaptionRed(b, false);
}

void TInvoiceListF::redLeaveButtons()
{
    ui::setCaptionRed(HeaderOdustani, true);
    ui::setCaptionRed(LinesPovratak, true);
}

// Only the list can be closed. In any other state the close is refused, the entry page is brought
// up and the buttons that leave the entry turn red, so a half-entered document isn't lost by
// closing the window.
void TInvoiceListF::closeEvent(QCloseEvent* e)
{
    if (m_state == State::Browsing) {
        e->accept();
        return;
    }
    e->ignore();
    showPage(1);
    redLeaveButtons();
}

void TInvoiceListF::pickPartner()
{
    const auto picked = pick("Imenik pravnih lica", "firma u rac");
    if (picked)
        editing(headers()).fieldByName(u("Sifra partnera")).setValue(picked->code);
}

void TInvoiceListF::pickArticle()
{
    // The price list as the picker: the code goes to the line, whose rules
    // give the rate (and on advance invoices the planned price).
    const auto picked = PickArticle({u("Cenocnik artikala i usluga"), m_advance ? u("art u racun") : u("art u fakt"),
                                     {u("gotovih proizvod"), u("usluga")}, 0, {}});
    if (!picked)
        return;
    editing(lines()).fieldByName(u("Sifra artikla")).setValue(picked->code);
    (m_advance ? LineQuantity : LineNote)->setFocus();
}

void TInvoiceListF::pickClass()
{
    const auto picked = pick("Podekonomske klasifikacije", "sifra");
    if (picked)
        editing(headers()).fieldByName(u("Sifra_podekonomske_klas")).setValue(picked->code);
}

// The picker's answer tells only that a choice was made; the text itself comes from the current
// row of Tekstovi. It replaces what the field held and isn't added to it. True fills the text
// before the lines, false the one after them.
void TInvoiceListF::pickText(bool before)
{
    const auto picked = pick("Uobicajeni tekstovi", "tekst u racun");
    if (!picked)
        return;
    // The list stands on the chosen text.
    db::Dataset* texts = PodaciF()->DataSet(u("Tekstovi"));
    // Without a current row there is no text to take, and the header is not even put in edit.
    if (!texts || !texts->active() || texts->isEmpty())
        return;
    editing(headers()).fieldByName(before ? u("Tekst pre stavki") : u("Tekst posle stavki"))
        .setValue(texts->fieldByName(u("Tekst")).value());
}

// One code list serves two fields: true writes the chosen code to Ek4, false to Ek2.
void TInvoiceListF::pickAccount(bool class4)
{
    const auto picked = pick("Kontni plan", "kon u gk");
    if (picked)
        editing(headers()).fieldByName(class4 ? u("Ek4") : u("Ek2")).setValue(picked->code);
}

// ==================================================================== invoices

TRacuniF::TRacuniF(QWidget* parent) : TInvoiceListF(false, parent)
{
    setObjectName(QStringLiteral("RacuniF"));
    // The middle segment works on a third table, RacAvans, of which the base window knows nothing;
    // this class therefore handles its buttons and its state by itself.
    SredinaSource = new db::DataSource(dm().RacAvans, this);
    SredinaSource->setObjectName(QStringLiteral("SredinaSource"));

    // The dispatch the invoice is made from, in the header.
    DBEdit19 = edit(GoreSource, "Otpremnica_broj", "DBEdit19", HeaderFrame);
    DispatchPicker = speed("SpeedButton7", HeaderFrame);
    DBEdit20 = edit(GoreSource, "KomNaz Otp", "DBEdit20", HeaderFrame, true);
    auto* magacin = edit(GoreSource, "KomNaz_Otp_magacin", "DBEdit21", HeaderFrame, true);
    headerGrid()->addWidget(new QLabel(u("Otpremnica:"), HeaderFrame), m_headerRowOfDispatch, 0);
    headerGrid()->addWidget(DBEdit19, m_headerRowOfDispatch, 1);
    headerGrid()->addWidget(DispatchPicker, m_headerRowOfDispatch, 2);
    headerGrid()->addWidget(DBEdit20, m_headerRowOfDispatch, 3);
    headerGrid()->addWidget(magacin, m_headerRowOfDispatch, 4, 1, 2);

    // Takes the same parent as the header frame, so that it scrolls together with the other
    // segments.
    AdvancesFrame = new ui::Frame(HeaderFrame->parentWidget());
    AdvancesFrame->setObjectName(QStringLiteral("AdvancesFrame"));
    auto* ag = new QGridLayout(AdvancesFrame);
    AdvanceNumber = edit(SredinaSource, "Broj_avansnog_racun", "AdvanceNumber", AdvancesFrame);
    AdvancePicker = speed("SpeedButton8", AdvancesFrame);
    AdvanceText = edit(SredinaSource, "KomNaz", "AdvanceText", AdvancesFrame, true);
    AdvancesNovi = button("Novi", "BitBtn17", AdvancesFrame);
    AdvancesObrisi = button("Obriši", "BitBtn18", AdvancesFrame);
    AdvancesPrihvati = button("Prihvati", "BitBtn19", AdvancesFrame);
    AdvancesOdustani = button("Odustani", "BitBtn20", AdvancesFrame);
    ui::setGivesUpEditing(AdvancesOdustani);
    AdvancesNastavi = button("Nastavi", "BitBtn21", AdvancesFrame);
    DBGrid4 = new ui::DBGrid(AdvancesFrame);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setDataSource(SredinaSource);
    DBGrid4->setColumns({{u("KomNaz"), u("Avansni racun"), 220},
                         {u("Avans_bez_PDV"), u("Bez PDV"), 90},
                         {u("PDV"), u("PDV"), 80},
                         {u("Ukupna_naknada"), u("Ukupno"), 90}});
    DBGrid4->setMaximumHeight(90);
    ag->addWidget(new QLabel(u("Avansni racun:"), AdvancesFrame), 0, 0);
    ag->addWidget(AdvanceNumber, 0, 1);
    ag->addWidget(AdvancePicker, 0, 2);
    ag->addWidget(AdvanceText, 0, 3);
    auto* ab = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{AdvancesNovi, AdvancesObrisi, AdvancesPrihvati, AdvancesOdustani})
        ab->addWidget(w);
    ab->addStretch();
    ab->addWidget(AdvancesNastavi);
    ag->addLayout(ab, 1, 0, 1, 4);
    ag->addWidget(DBGrid4, 2, 0, 1, 4);
    ag->setColumnStretch(3, 1);
    // The layout holds the header at 0 and the lines at 1, so inserting at 1 puts the advances
    // between them and moves the lines to 2.
    m_segments->insertWidget(1, AdvancesFrame);

    ui::onClickGuarded(AdvancesNovi, this, &TRacuniF::AdvanceNew);
    ui::onClickGuarded(AdvancesObrisi, this, &TRacuniF::AdvanceDelete);
    ui::onClickGuarded(AdvancesPrihvati, this, &TRacuniF::AdvanceAccept);
    ui::onClickGuarded(AdvancesOdustani, this, &TRacuniF::AdvanceCancel);
    ui::onClickGuarded(AdvancesNastavi, this, &TRacuniF::AdvanceContinue);
    ui::onClickGuarded(AdvancePicker, this, &TRacuniF::PickAdvance);
    ui::onClickGuarded(DispatchPicker, this, &TRacuniF::PickDispatch);
    ui::onClickGuarded(LineTax, this, &TRacuniF::pickTaxRate);
    LineAsset = speed("SpeedButton10", LinesFrame);
    LineAsset->hide();
    // Index 1 lies between LineArticle and LineTax. Since MakeFixedAssetSale hides the first, the
    // asset picker then stands next to the code field.
    m_linePickers->insertWidget(1, LineAsset);
    ui::onClickGuarded(LineAsset, this, &TRacuniF::pickAsset);
    connect(SredinaSource, &db::DataSource::stateChanged, this, [this] { stateChanged(); });
    // The calls made by the base constructor could not reach this class, so its controls get their
    // first state here, once all of them exist.
    stateChanged();
}

// Turns the window into the sale of fixed assets, and nothing here turns it back. The line then
// takes an asset's code in place of an article's, neither price can be typed, and the tax rate
// gets a picker. BitBtn1Click asks FixedAssetSale to mark each new header.
void TRacuniF::MakeFixedAssetSale()
{
    m_assets = true;
    LinePrice->setReadOnly(true);
    LinePriceVat->setReadOnly(true);
    ui::setReadOnlyBackground(LinePrice, true);
    ui::setReadOnlyBackground(LinePriceVat, true);
    LineCodeLabel->setText(u("Sifra osn sredstva"));
    LineArticle->hide();
    LineAsset->show();
    LineTax->show();
}

// Brings the advances segment in line with the window's state, the state of RacAvans and the
// current header. It is called by setState, by headerMoved and on each state change of
// SredinaSource, so it only sets controls and changes no data.
void TRacuniF::stateChanged()
{
    // A notice from the header table can arrive while the constructor is still at work; before the
    // frame is made there is nothing to set.
    if (!AdvancesFrame)
        return;
    const bool here = CurrentState() == State::Advances;
    const bool editingAdvance = dm().RacAvans->isEditing();
    AdvancesFrame->setEnabled(here);
    AdvancesNovi->setEnabled(here && !editingAdvance);
    if (!editingAdvance) {
        ui::setCaptionRed(AdvancesPrihvati, false);
        ui::setCaptionRed(AdvancesOdustani, false);
    }
    const bool dispatch = dm().RacD->active() && !dm().RacD->isEmpty() &&
                          !dm().RacD->fieldByName(u("Otpremnica_broj")).isNull();
    // This caption is more than a text: AdvanceContinue compares it to decide where to go. With a
    // dispatch number the button reads "Povratak" and leads to the list, without one "Nastavi" and
    // leads to the lines. A change of either word has to be made in both places.
    AdvancesNastavi->setText(dispatch ? u("Povratak") : u("Nastavi"));
}

void TRacuniF::resetRedMarks()
{
    TInvoiceListF::resetRedMarks();
    if (AdvancesNastavi)
        ui::setCaptionRed(AdvancesNastavi, false);
}

// Comes after HeaderAccept has stored the header, so the copied lines and the advances have a
// stored invoice to belong to. HeaderAccept refreshes the lines once this returns.
void TRacuniF::headerAccepted()
{
    // An invoice made from a dispatch takes the dispatch's lines, in place of its own.
    if (!dm().RacD->fieldByName(u("Otpremnica_broj")).isNull())
        dm().CopyDispatchLines();
    dm().RacAvans->refresh();
    setState(State::Advances);
    AdvanceNumber->setFocus();
}

void TRacuniF::AdvanceNew()
{
    dm().RacAvans->append();
    AdvanceNumber->setFocus();
}

void TRacuniF::AdvanceDelete() { DeleteAfterAsking(*dm().RacAvans); }

// As with the lines, the window stays in this segment whatever Store returns; AdvanceContinue is
// the way on.
void TRacuniF::AdvanceAccept()
{
    ui::BusyCursor busy;
    dm().Store(*dm().RacAvans);
}

void TRacuniF::AdvanceCancel()
{
    if (dm().RacAvans->isEditing())
        dm().RacAvans->cancel();
}

// Leaves the advances only when none is in entry; otherwise it turns Accept and Cancel red, and
// stateChanged takes the colour off when the entry ends.
void TRacuniF::AdvanceContinue()
{
    if (dm().RacAvans->isEditing()) {
        ui::setCaptionRed(AdvancesPrihvati, true);
        ui::setCaptionRed(AdvancesOdustani, true);
        return;
    }
    // Read before setState, because that runs stateChanged, which sets the caption anew.
    const bool dispatch = AdvancesNastavi->text() == u("Povratak");
    resetRedMarks();
    if (dispatch) {
        setState(State::Browsing);   // a dispatch's lines come only from the dispatch
        BitBtn1->setFocus();
    } else {
        setState(State::Lines);
        LinesPovratak->setFocus();
    }
}

// Opens the advance-invoice window as a picker and takes over the number it returns. An empty
// result means it was closed without a transfer, and the advance row then stays as it was.
void TRacuniF::PickAdvance()
{
    auto picker = std::make_unique<TProfaktF>();
    picker->setWindowTitle(u(kAdvancePicker));
    shell::SetHelpContext(picker.get(), 46);
    const std::optional<qint64> picked = picker->PickModal();
    picker.reset();
    if (!picked)
        return;
    db::Dataset& a = editing(*dm().RacAvans);
    // 0 (an empty list) names no advance invoice: the rule clears it.
    a.fieldByName(u("Broj_avansnog_racun")).setValue(*picked);
}

void TRacuniF::PickDispatch()
{
    // Cleared first: closing the picker otherwise leaves the invoice without a dispatch.
    editing(*dm().RacD).fieldByName(u("Otpremnica_broj")).clear();
    const std::optional<DispatchPick> picked = PickCustomerDispatch();
    if (!picked)
        return;
    // The picker has run in the meantime, so the header is put in edit again if it is no longer in
    // entry.
    db::Dataset& h = editing(*dm().RacD);
    // Written before the number: setting the number runs the rules, and they then find the
    // warehouse of the same dispatch already in the row.
    h.fieldByName(u("Optremnica_magacin")).setValue(picked->warehouse);
    h.fieldByName(u("Otpremnica_broj")).setValue(picked->number);   // the rules take the dispatch's buyer
}

// Offers the fixed assets in place of the price list, with a search by code or by name. Without
// the asset data set no picker opens. The chosen code goes to the same field as an article's code.
void TRacuniF::pickAsset()
{
    db::Dataset* assets = PodaciF()->DataSet(u("TOSF.OsnovnaSredstva"));
    if (!assets)
        return;
    auto picker = codelists::NewPicker(u("Popis osnovnih sredstava"));
    picker->ShowPage(u("2"), assets);
    picker->SetSearchChoices({u("Sifra"), u("Naziv")});
    const auto picked = codelists::RunPicker(*picker, u("OS u unosOS"));
    picker.reset();
    if (!picked)
        return;
    editing(*dm().RacS).fieldByName(u("Sifra artikla")).setValue(picked->code);
    ui::interaction().information(picked->code);
}

// Takes the rate out of the answer and not the code as the other pickers do, because the line
// keeps the percentage itself.
void TRacuniF::pickTaxRate()
{
    const auto picked = pick("Popis poreza", "porez u racun");
    if (picked)
        editing(*dm().RacS).fieldByName(u("PDV_stopa")).setValue(picked->rate);
}

// ==================================================================== advance invoices

TProfaktF::TProfaktF(QWidget* parent) : TInvoiceListF(true, parent)
{
    setObjectName(QStringLiteral("ProfaktF"));
    // The base window creates this button but connects no action to it; the transfer exists only
    // for advance invoices.
    ui::onClickGuarded(BitBtn8, this, &TProfaktF::BitBtn8Click);
    // The counterpart of the base window's double-click handler: that one acts while BitBtn8 is
    // hidden, this one while it is shown. Both are connected, yet a double click does one thing
    // only, edit in the list or transfer in the picker.
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, [this] {
        if (!BitBtn8->isHidden())
            BitBtn8Click();
    });
}

// This window has no middle segment, so a stored header leads straight to its lines.
void TProfaktF::headerAccepted()
{
    setState(State::Lines);
    LinesNovi->setFocus();
}

// Showing BitBtn8 turns on the picker behaviour, and the earlier choice is cleared so that closing
// by any other way returns an empty result. The call then waits in m_loop until closeEvent ends
// it.
std::optional<qint64> TProfaktF::PickModal()
{
    BitBtn8->show();
    m_picked.reset();
    ui::runAsPicker(this, m_loop);
    return m_picked;
}

void TProfaktF::BitBtn8Click()
{
    db::Table& h = *dm().ProfD;
    // Set before close, which ends the wait in PickModal. A current row gives its number, for
    // instance 12; an empty list gives 0, which is a transfer of nothing and differs from the
    // empty result of a window merely closed.
    m_picked = h.active() && !h.isEmpty() ? h.fieldByName(u("Broj")).asInteger() : 0;
    close();
}

void TProfaktF::closeEvent(QCloseEvent* e)
{
    TInvoiceListF::closeEvent(e);
    // The loop ends only when the base window accepted the close. Were it ended on a refused one,
    // PickModal would return while a document is still in entry. Opened from the menu the window
    // has no loop to end.
    if (e->isAccepted() && m_loop)
        m_loop->quit();
}

// The search text is kept aside while another window is active, so the shared
// advance invoices lose their number filter meanwhile.
bool TProfaktF::event(QEvent* e)
{
    // Changing the text is enough: textChanged runs Edit1Change, which sets or lifts the number
    // filter. The kept text is cleared after it is put back, so a later activation doesn't
    // overwrite what the user has typed since.
    if (e->type() == QEvent::WindowActivate && !m_keptSearch.isEmpty()) {
        Edit1->setText(m_keptSearch);
        m_keptSearch.clear();
    } else if (e->type() == QEvent::WindowDeactivate && !Edit1->text().isEmpty() && !m_loop) {
        // Kept before the field is cleared, or it would be lost. While the window runs as a picker
        // m_loop is set and the search stays in place.
        m_keptSearch = Edit1->text();
        Edit1->clear();
    }
    return TInvoiceListF::event(e);
}

// ==================================================================== commands

void InstallOutgoingInvoiceCommands(TGlavnaF& main)
{
    main.SetCommand(u("Popisra1"), [&main] {
        // When no window comes back there is none to give a help context to; the other commands
        // make the same test.
        if (auto* w = main.OpenChildForm<TRacuniF>(u(kInvoices)))
            shell::SetHelpContext(w, 30);
    });
    main.SetCommand(u("Popisracunaosnovnihsredstava1"), [&main] {
        if (auto* w = main.OpenChildForm<TRacuniF>(u(kAssetInvoices))) {
            // The same class serves both invoice commands, and this switch makes it the
            // fixed-asset one. A window that has already been switched is left as it is.
            if (!w->FixedAssetSale())
                w->MakeFixedAssetSale();
            shell::SetHelpContext(w, 30);
        }
    });
    main.SetCommand(u("Popisprofaktura1"), [&main] {
        if (auto* w = main.OpenChildForm<TProfaktF>(u(kAdvances)))
            shell::SetHelpContext(w, 46);
    });
    main.SetCommand(u("Centralniregistarfaktura1"), [&main] {
        if (auto* w = main.OpenChildForm<TfrmJsonExportCrf>(u("CRF - Eksport u JSON"))) {
            w->Label7->setText(u("CRF - Eksport u JSON"));
            // Fills the list each time the command runs, so it is read again even if the window
            // was already there.
            w->RefreshInvoiceList();
        }
    });
}

} // namespace commerce

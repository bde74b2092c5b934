/*
 * Enters incoming invoices, final and advance, with their VAT lines, links to advance invoices,
 * payment date and payment order. One window class serves three modes; the mode picks the header
 * and line tables of the shared data module, the row filter and the visible controls. Work passes
 * through three stages: the list, the header being edited, and the lines of the posted header.
 * Signals of the data sources call the follow methods, which set the buttons from the current
 * rows. The advance picker is the same window placed in a dialog, and it hands back the chosen
 * invoice number.
 */
#include "commerce/windows/PDVFaktF.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "commerce/IncomingInvoices.h"
#include "commerce/windows/EntryParts.h"
#include "payments/OrderWriter.h"
#include "payments/windows/DorvVirmaniF.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"

namespace {

using commerce::entry::Button;
using commerce::entry::Edit;
using commerce::entry::Speed;

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kFinalCaption = QStringLiteral("Ulazne fakture");
const QString kAdvancesCaption = QStringLiteral("Popis avansnih ulaznih racuna");
const QString kPickerCaption = QStringLiteral("Popis avansnih racuna");

// A closed table counts as not editing, so callers can ask this before cancel() or when setting
// buttons without first checking that the table is open.
bool editing(const db::Dataset& ds) { return ds.active() && ds.isEditing(); }




} // namespace

// ---- the dialogs

TfrmEvidPlac::TfrmEvidPlac(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEvidPlac"));
    setWindowTitle(QStringLiteral("Evidencija placanja"));
    // These hints keep the title but drop the system menu and the close button. The dialog is left
    // by its two buttons or by Esc, which QDialog treats as a rejection.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DateTimePicker1 = new ui::DatePicker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // Today is preset, so accepting at once gives the current date.
    DateTimePicker1->setValue(QDate::currentDate());
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("Prihvati"));
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("Odustani"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Datum placanja:"), this), 0, 0);
    g->addWidget(DateTimePicker1, 0, 1);
    g->addWidget(BitBtn1, 1, 0);
    g->addWidget(BitBtn2, 1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs the dialog modally. An empty result means that the user backed out, and PaymentClick then
// records nothing.
std::optional<QDate> TfrmEvidPlac::Execute()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return DateTimePicker1->date();
}

TfrmIzborRacuna::TfrmIzborRacuna(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIzborRacuna"));
    setWindowTitle(QStringLiteral("Izbor racuna"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The box is editable, so an account other than the offered ones can be typed. Execute returns
    // the text as it stands, which may be empty.
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(220);
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("Prihvati"));
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("Odustani"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Racun:"), this), 0, 0);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(BitBtn1, 1, 0);
    g->addWidget(BitBtn2, 1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Offers the firm's three accounts with ziroRacun preselected. The box is cleared first because
// PaymentOrderClick calls this before each run, and without that a dialog used again would list
// the accounts twice.
void TfrmIzborRacuna::FillAccounts()
{
    const payments::FirmRecord firm = payments::ActiveFirm(*PodaciF());
    ComboBox1->clear();
    ComboBox1->addItems({firm.ziroRacun, firm.sopstvenaSredstva, firm.posebneNamene});
    ComboBox1->setCurrentIndex(0);
}

std::optional<QString> TfrmIzborRacuna::Execute()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return ComboBox1->currentText();
}

// ---- the window

// The data sources go with the window's children, after this part of it is gone: the kind
// box they refill must not call back into it then.
TPDVFaktF::~TPDVFaktF()
{
    disconnect(ComboVrsta, nullptr, this, nullptr);
}

// Builds the widgets for all modes at once and leaves the differences to SetMode. The data module
// must exist, since its tables are read straight away; the two opening functions at the end check
// for it first.
TPDVFaktF::TPDVFaktF(QWidget* parent, Mode mode) : QWidget(parent), m_dm(commerce::UlazRacDM())
{
    setObjectName(QStringLiteral("PDVFaktF"));
    // GoreSource and DoleSource start on the final invoices and are pointed to the tables of the
    // mode by SetMode. DoleSource1 stays on the advance links in every mode.
    GoreSource = new db::DataSource(m_dm->UlazRacGla, this);
    GoreSource->setObjectName(QStringLiteral("GoreSource"));
    DoleSource = new db::DataSource(m_dm->UlazRacPor, this);
    DoleSource->setObjectName(QStringLiteral("DoleSource"));
    DoleSource1 = new db::DataSource(m_dm->UlazRacAvs, this);
    DoleSource1->setObjectName(QStringLiteral("DoleSource1"));

    // Top panel.
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = Button(Panel1, "BitBtn1", QStringLiteral("Novi"));
    BitBtn2 = Button(Panel1, "BitBtn2", QStringLiteral("Izmeni"));
    BitBtn3 = Button(Panel1, "BitBtn3", u("Obriši"));
    BitBtn4 = Button(Panel1, "BitBtn4", QStringLiteral("Povratak"));
    BitBtnPrenos = Button(Panel1, "BitBtnPrenos", QStringLiteral("Prenos"));
    BitBtnPrenos->hide();
    DBNavigator1 = ui::DBNavigator::moves(Panel1, GoreSource, {QStringLiteral("Prvi"), QStringLiteral("Predhodni"),
                                                               QStringLiteral("Sledeci"), QStringLiteral("Poslednji")});
    CheckBox1 = new QCheckBox(QStringLiteral("Iskljucivi prikaz rac. koji nemaju prednalog"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* top = new QHBoxLayout(Panel1);
    // The casts give the list a single element type, which cannot be deduced from pointers to
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(BitBtnPrenos), static_cast<QWidget*>(DBNavigator1),
                       static_cast<QWidget*>(CheckBox1)})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(BitBtn4);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent, since addTab hands the grid over to the tab widget.
    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(GoreSource);
    PageControl1->addTab(DBGrid1, QStringLiteral("Tabelarni prikaz"));

    // The detail page: the header group.
    auto* detail = new QWidget;
    PageControl1->addTab(detail, QStringLiteral("Pojedinacni prikaz"));
    // The header fields sit in one group box, so EnableHeaderControls can lock or open them with a
    // single call.
    HeaderGroup = new QGroupBox(detail);
    HeaderGroup->setObjectName(QStringLiteral("GroupBox1"));
    QWidget* h = HeaderGroup;
    EditBroj = Edit(h, GoreSource, "DBEdit1", "Broj", true);
    EditDatum = Edit(h, GoreSource, "DBEdit2", "Datum_racuna");
    EditBrojUlaznog = Edit(h, GoreSource, "DBEdit3", "Broj_ulaznog_racuna");
    EditDospece = Edit(h, GoreSource, "DBEdit4", "Datum_dospeca");
    EditPlacanje = Edit(h, GoreSource, "DBEdit5", "Datum_placanja", true);
    LabelPlacanje = new QLabel(QStringLiteral("Datum placanja:"), h);
    ComboVrsta = new ui::DBComboBox(h);
    ComboVrsta->setObjectName(QStringLiteral("DBComboBox1"));
    ComboVrsta->bind(GoreSource, QStringLiteral("Vrsta_prometa"));
    ComboVrsta->setItems({QStringLiteral("promet dobara"), QStringLiteral("promet usluga")});
    ComboPodvrsta = new ui::DBComboBox(h);
    ComboPodvrsta->setObjectName(QStringLiteral("DBComboBox2"));
    // No items are given here, because they depend on the choice in ComboVrsta; rebuildSubKinds
    // fills the list.
    ComboPodvrsta->bind(GoreSource, QStringLiteral("Podvrsta_promata"));
    EditDobavljac = Edit(h, GoreSource, "DBEdit6", "Sifra_dobavljaca");
    SpeedDobavljac = Speed(h, "SpeedButton1");
    EditNazivDob = Edit(h, GoreSource, "DBEdit7", "Naziv_dobavljaca", true);
    EditPIB = Edit(h, GoreSource, "DBEdit8", "PIB", true);
    CheckPDV = new ui::DBCheckBox(QStringLiteral("PDV obveznik"), h);
    CheckPDV->setObjectName(QStringLiteral("DBCheckBox1"));
    CheckPDV->bind(GoreSource, QStringLiteral("PDV_obveznik"));
    // The box shows the flag of the row but cannot be clicked. PrihvatiHeaderClick reads the same
    // field to decide whether VAT lines follow the header.
    CheckPDV->setEnabled(false);
    EditNamena = Edit(h, GoreSource, "DBEdit9", "Sifra_namene_fakture");
    SpeedNamena = Speed(h, "SpeedButton2");
    EditNazivNamene = Edit(h, GoreSource, "DBEdit10", "Naziv_namene_fakture", true);
    EditEk4 = Edit(h, GoreSource, "DBEdit11", "Ek4");
    SpeedEk4 = Speed(h, "SpeedButton3");
    EditEk4Naziv = Edit(h, GoreSource, "DBEdit12", "Ek4Displ", true);
    EditEk2 = Edit(h, GoreSource, "DBEdit13", "Ek2");
    SpeedEk2 = Speed(h, "SpeedButton4");
    EditEk2Naziv = Edit(h, GoreSource, "DBEdit14", "Ek2Displ", true);
    EditIzvor = Edit(h, GoreSource, "DBEdit15", "Sifra_izvora_finansiranja");
    SpeedIzvor = Speed(h, "SpeedButton5");
    EditNazivIzvora = Edit(h, GoreSource, "DBEdit16", "Naziv_izvora_finansiranja", true);
    EditPodizvor = Edit(h, GoreSource, "DBEdit17", "Sifra_podizvora_finan");
    SpeedPodizvor = Speed(h, "SpeedButton6");
    EditNazivPodizvora = Edit(h, GoreSource, "DBEdit18", "Naziv_podizvora_finan", true);
    EditIznos = Edit(h, GoreSource, "DBEdit19", "Iznos_za_uplatu");
    EditOpis = Edit(h, GoreSource, "DBEdit20", "Opis");
    EditSvega = Edit(h, GoreSource, "DBEdit21", "Svega", true);
    BitBtnPrihvati = Button(h, "BitBtn5", QStringLiteral("Prihvati"));
    BitBtnOdustani = Button(h, "BitBtn6", QStringLiteral("Odustani"));
    auto* g = new QGridLayout(h);
    // Lays out one labelled field: the label in col, the field in col + 1, an optional button in
    // col + 2 and an optional name across three columns from col + 3. With col 0 the name covers
    // columns 3 to 5, so such a row has no room for a second field at column 4.
    const auto put = [g, h](int row, int col, const QString& caption, QWidget* w, QWidget* extra = nullptr,
                            QWidget* name = nullptr) {
        auto* l = new QLabel(caption, h);
        l->setBuddy(w);
        g->addWidget(l, row, col);
        g->addWidget(w, row, col + 1);
        if (extra)
            g->addWidget(extra, row, col + 2);
        if (name)
            g->addWidget(name, row, col + 3, 1, 3);
        return l;
    };
    put(0, 0, QStringLiteral("Broj:"), EditBroj);
    put(0, 4, QStringLiteral("Datum racuna:"), EditDatum);
    put(1, 0, QStringLiteral("Broj ulaznog racuna:"), EditBrojUlaznog);
    put(1, 4, QStringLiteral("Datum dospeca:"), EditDospece);
    g->addWidget(LabelPlacanje, 2, 4);
    g->addWidget(EditPlacanje, 2, 5);
    LabelPlacanje->setBuddy(EditPlacanje);
    put(2, 0, QStringLiteral("Vrsta prometa:"), ComboVrsta);
    put(3, 0, QStringLiteral("Podvrsta prometa:"), ComboPodvrsta, nullptr, nullptr);
    // Adding a widget again to its layout moves it: the box gives up its single cell and covers
    // columns 1 to 3, while the label made by put() stays. The description in row 12 is widened
    // the same way, to columns 1 to 5.
    g->addWidget(ComboPodvrsta, 3, 1, 1, 3);
    put(4, 0, u("Dobavljač:"), EditDobavljac, SpeedDobavljac, EditNazivDob);
    put(5, 0, QStringLiteral("PIB:"), EditPIB, nullptr, CheckPDV);
    put(6, 0, QStringLiteral("Namena fakture:"), EditNamena, SpeedNamena, EditNazivNamene);
    put(7, 0, QStringLiteral("Ekonomska klasifikacija (klasa 4):"), EditEk4, SpeedEk4, EditEk4Naziv);
    put(8, 0, QStringLiteral("Ekonomska klasifikacija (klasa 2):"), EditEk2, SpeedEk2, EditEk2Naziv);
    put(9, 0, QStringLiteral("Izvor finansiranja:"), EditIzvor, SpeedIzvor, EditNazivIzvora);
    put(10, 0, QStringLiteral("Podizvor finansiranja:"), EditPodizvor, SpeedPodizvor, EditNazivPodizvora);
    put(11, 0, QStringLiteral("Fakturisani iznos (bez PDV):"), EditIznos);
    put(12, 0, QStringLiteral("Opis:"), EditOpis);
    g->addWidget(EditOpis, 12, 1, 1, 5);
    put(13, 0, QStringLiteral("Iznos za uplatu (sa PDV):"), EditSvega);
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(BitBtnPrihvati);
    hb->addWidget(BitBtnOdustani);
    g->addLayout(hb, 14, 0, 1, 8);

    // The line group: VAT lines and advance links.
    PageControl2 = new QTabWidget(detail);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto* tabPor = new QWidget;
    PageControl2->addTab(tabPor, QStringLiteral("Porez na dodatu vrednost"));
    EditPorez = Edit(tabPor, DoleSource, "DBEdit22", "Sifra_poreza");
    SpeedPorez = Speed(tabPor, "SpeedButton7");
    EditKomNaz = Edit(tabPor, DoleSource, "DBEdit23", "KomNaz", true);
    EditIznosPor = Edit(tabPor, DoleSource, "DBEdit24", "Iznos");
    CheckOdbitak = new ui::DBCheckBox(u("podleže oslobodjenju (cl. 29. ili 30)"), tabPor);
    CheckOdbitak->setObjectName(QStringLiteral("DBCheckBox2"));
    CheckOdbitak->bind(DoleSource, QStringLiteral("Moze_se_odbiti"));
    EditKlas = Edit(tabPor, DoleSource, "DBEdit25", "Sifra_ekonomske_klas");
    SpeedKlas = Speed(tabPor, "SpeedButton8");
    EditNazivKlas = Edit(tabPor, DoleSource, "DBEdit26", "Naziv podekonomske klas", true);
    DBNavigator2 = ui::DBNavigator::moves(tabPor, DoleSource);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBGrid2 = new ui::DBGrid(tabPor);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DoleSource);
    DBGrid2->setColumns({{QStringLiteral("Iznos"), QStringLiteral("Iznos"), 90}, {QStringLiteral("KomNaz"), QStringLiteral("Porez"), 220}});
    LineNovi = Button(tabPor, "BitBtn7", QStringLiteral("Novi"));
    LineObrisi = Button(tabPor, "BitBtn8", u("Obriši"));
    LinePrihvati = Button(tabPor, "BitBtn9", QStringLiteral("Prihvati"));
    LineOdustani = Button(tabPor, "BitBtn10", QStringLiteral("Odustani"));
    auto* gp = new QGridLayout(tabPor);
    commerce::entry::Row(gp, tabPor, 0, QStringLiteral("Porez:"), EditPorez, SpeedPorez, EditKomNaz);
    commerce::entry::Row(gp, tabPor, 1, QStringLiteral("Iznos:"), EditIznosPor);
    gp->addWidget(CheckOdbitak, 2, 1, 1, 3);
    // This label is kept in a member because followDeductible enables and disables it together
    // with its field.
    LabelKlas = commerce::entry::Row(gp, tabPor, 3, QStringLiteral("Podeko. klasifikacija"), EditKlas, SpeedKlas, EditNazivKlas);
    LabelKlas->setObjectName(QStringLiteral("LabelKlas"));
    auto* lb = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(DBNavigator2), static_cast<QWidget*>(LineNovi),
                       static_cast<QWidget*>(LineObrisi), static_cast<QWidget*>(LinePrihvati),
                       static_cast<QWidget*>(LineOdustani)})
        lb->addWidget(w);
    lb->addStretch();
    gp->addLayout(lb, 4, 0, 1, 4);
    gp->addWidget(DBGrid2, 5, 0, 1, 4);

    // This has to stay the second tab added to PageControl2, since SetMode shows and hides it by
    // index 1.
    TabAvansi = new QWidget;
    TabAvansi->setObjectName(QStringLiteral("TabAvansi"));
    PageControl2->addTab(TabAvansi, QStringLiteral("Avansni racuni"));
    EditAvans = Edit(TabAvansi, DoleSource1, "DBEdit27", "Broj_avansnog_racuna");
    SpeedAvans = Speed(TabAvansi, "SpeedButton9");
    DBGrid3 = new ui::DBGrid(TabAvansi);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataSource(DoleSource1);
    DBGrid3->setColumns({{QStringLiteral("Broj_avansnog_racuna"), QStringLiteral("Br. avansnog rae."), 100},
                         {QStringLiteral("Datum_racuna"), QStringLiteral("Datum"), 80},
                         {QStringLiteral("Iznos_bez_PDV"), QStringLiteral("Izn. bez PDV"), 90},
                         {QStringLiteral("moze se odbiti"), QStringLiteral("PDV (za odb.)"), 90},
                         {QStringLiteral("nemoze se odbiti"), QStringLiteral("PDV (za ne odb.)"), 90},
                         {QStringLiteral("Svega"), QStringLiteral("Ukupno uplaaeno"), 90}});
    LinkNovi = Button(TabAvansi, "BitBtn11", QStringLiteral("Novi"));
    LinkObrisi = Button(TabAvansi, "BitBtn12", u("Obriši"));
    LinkPrihvati = Button(TabAvansi, "BitBtn13", QStringLiteral("Prihvati"));
    LinkOdustani = Button(TabAvansi, "BitBtn14", QStringLiteral("Odustani"));
    auto* ga = new QGridLayout(TabAvansi);
    commerce::entry::Row(ga, TabAvansi, 0, QStringLiteral("Avansni racun broj:"), EditAvans, SpeedAvans);
    auto* ab = new QHBoxLayout;
    for (QWidget* w : {LinkNovi, LinkObrisi, LinkPrihvati, LinkOdustani})
        ab->addWidget(w);
    ab->addStretch();
    ga->addLayout(ab, 1, 0, 1, 4);
    ga->addWidget(DBGrid3, 2, 0, 1, 4);
    BitBtnPovratakLines = Button(detail, "BitBtn15", QStringLiteral("Povratak"));
    auto* dl = new QVBoxLayout(detail);
    dl->addWidget(HeaderGroup);
    dl->addWidget(PageControl2, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    pb->addWidget(BitBtnPovratakLines);
    dl->addLayout(pb);

    // The payment and search panels.
    PanelPayment = new ui::Panel(this);
    PanelPayment->setObjectName(QStringLiteral("Panel2"));
    BitBtnPlacanje = Button(PanelPayment, "BitBtn16", QStringLiteral("Evidentiranje placanja"));
    BitBtnVirman = Button(PanelPayment, "BitBtn17", QStringLiteral("Pravljenje virmana"));
    PanelSearch = new ui::Panel(this);
    PanelSearch->setObjectName(QStringLiteral("Panel3"));
    ComboSearch = new QComboBox(PanelSearch);
    ComboSearch->setObjectName(QStringLiteral("ComboBox1"));
    // SearchChanged goes by position: 0 searches the invoice number, 1 the payment date and 2 the
    // invoice date. Reordering the entries would change which column is searched.
    ComboSearch->addItems({QStringLiteral("Broj racuna"), QStringLiteral("Datum placanja"), QStringLiteral("Datum racuna")});
    EditSearch = new QLineEdit(PanelSearch);
    EditSearch->setObjectName(QStringLiteral("Edit1"));
    auto* sl = new QHBoxLayout(PanelSearch);
    auto* sLabel = new QLabel(u("Traži:"), PanelSearch);
    sLabel->setBuddy(EditSearch);
    sl->addWidget(sLabel);
    sl->addWidget(ComboSearch);
    sl->addWidget(EditSearch, 1);
    auto* bottom = new QHBoxLayout;
    auto* pl = new QHBoxLayout(PanelPayment);
    pl->addWidget(BitBtnPlacanje);
    pl->addWidget(BitBtnVirman);
    bottom->addWidget(PanelPayment);
    bottom->addWidget(PanelSearch, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(980, 680);

    // Connects a click to a member function without arguments and runs it through ui::guarded. It
    // takes a QAbstractButton, so the check box can use it as well as the push buttons.
    const auto on = [this](QAbstractButton* b, void (TPDVFaktF::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { ui::guarded([this, f] { (this->*f)(); }); });
    };
    on(BitBtn1, &TPDVFaktF::NoviClick);
    on(BitBtn2, &TPDVFaktF::IzmeniClick);
    on(BitBtn3, &TPDVFaktF::ObrisiClick);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    on(BitBtnPrenos, &TPDVFaktF::PrenosClick);
    on(BitBtnPrihvati, &TPDVFaktF::PrihvatiHeaderClick);
    on(BitBtnOdustani, &TPDVFaktF::OdustaniHeaderClick);
    on(LineNovi, &TPDVFaktF::LineNoviClick);
    on(LinePrihvati, &TPDVFaktF::LinePrihvatiClick);
    on(LineOdustani, &TPDVFaktF::LineOdustaniClick);
    on(LineObrisi, &TPDVFaktF::LineObrisiClick);
    on(LinkNovi, &TPDVFaktF::LinkNoviClick);
    on(LinkPrihvati, &TPDVFaktF::LinkPrihvatiClick);
    on(LinkOdustani, &TPDVFaktF::LinkOdustaniClick);
    on(LinkObrisi, &TPDVFaktF::LinkObrisiClick);
    on(BitBtnPovratakLines, &TPDVFaktF::LinesPovratakClick);
    on(BitBtnPlacanje, &TPDVFaktF::PaymentClick);
    on(BitBtnVirman, &TPDVFaktF::PaymentOrderClick);
    on(SpeedAvans, &TPDVFaktF::AdvancePickerClick);
    on(CheckBox1, &TPDVFaktF::FilterClick);
    connect(EditSearch, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { SearchChanged(); }); });
    // The signal can come from a choice of the user or from the data source showing another row;
    // in both cases the sub-kinds have to fit the new kind.
    connect(ComboVrsta, &QComboBox::currentTextChanged, this, [this] { rebuildSubKinds(); });
    // In the picker a double click on a row does the same as the Prenos button; in the other modes
    // it has no effect here.
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, [this] {
        if (m_mode == Mode::AdvancePicker)
            ui::guarded([this] { PrenosClick(); });
    });

    // The pickers of the header and the lines.
    connect(SpeedDobavljac, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Imenik pravnih lica"), QStringLiteral("firma u ufk"), headers(), "Sifra_dobavljaca", EditIznos); });
    });
    connect(SpeedNamena, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Popis namena ulaznih racuna"), QStringLiteral("sifra"), headers(), "Sifra_namene_fakture"); });
    });
    connect(SpeedIzvor, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Izvori finansiranja"), QStringLiteral("sifra"), headers(), "Sifra_izvora_finansiranja"); });
    });
    connect(SpeedPodizvor, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Podizvori finansiranja"), QStringLiteral("sifra"), headers(), "Sifra_podizvora_finan"); });
    });
    connect(SpeedEk4, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Kontni plan"), QStringLiteral("kon u gk"), headers(), "Ek4"); });
    });
    connect(SpeedEk2, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Kontni plan"), QStringLiteral("kon u gk"), headers(), "Ek2"); });
    });
    connect(SpeedPorez, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Popis poreza"), QStringLiteral("por u klase"), lines(), "Sifra_poreza", EditIznosPor); });
    });
    connect(SpeedKlas, &QToolButton::clicked, this, [this] {
        ui::guarded([this] { pick(QStringLiteral("Podekonomske klasifikacije"), QStringLiteral("sifra"), lines(), "Sifra_ekonomske_klas"); });
    });

    // The header buttons depend on which row is current, on its values and on its state, so all
    // four signals lead to the same method. It changes nothing in the table, so being called
    // several times for one event gives the same result.
    connect(GoreSource, &db::DataSource::dataChanged, this, [this] { followHeader(); });
    connect(GoreSource, &db::DataSource::stateChanged, this, [this] { followHeader(); });
    connect(GoreSource, &db::DataSource::scrolled, this, [this] { followHeader(); });
    connect(GoreSource, &db::DataSource::rowsReset, this, [this] { followHeader(); });
    // A state change sets the line buttons, while a changed value or a move to another line
    // matters only for the classification fields. followLines itself ends with followDeductible,
    // so a state change covers both.
    connect(DoleSource, &db::DataSource::stateChanged, this, [this] { followLines(); });
    connect(DoleSource, &db::DataSource::dataChanged, this, [this] { followDeductible(); });
    connect(DoleSource, &db::DataSource::scrolled, this, [this] { followDeductible(); });
    connect(DoleSource1, &db::DataSource::stateChanged, this, [this] { followLinks(); });

    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    // This comes last because SetMode repoints the sources and runs the follow methods, which need
    // the widgets built above.
    SetMode(mode);
}

// Both advance modes share one pair of tables and only Final uses the other. The answer follows
// m_mode, so a reference taken before SetMode may belong to the former mode's table.
db::Table& TPDVFaktF::headers() const { return *m_dm->Headers(m_mode != Mode::Final); }
db::Table& TPDVFaktF::lines() const { return *m_dm->Lines(m_mode != Mode::Final); }
db::Table& TPDVFaktF::links() const { return *m_dm->UlazRacAvs; }
// This is the value that the filters of the window compare with the field Vrsta.
QString TPDVFaktF::kind() const { return m_mode == Mode::Final ? commerce::kFinalInvoice : commerce::kAdvanceInvoice; }

// Turns the window to a mode and returns it to the list. It may run on a window already in use, as
// OpenIncomingAdvances shows, so each visibility is set both ways: what one mode hides, another
// has to show again.
void TPDVFaktF::SetMode(Mode mode)
{
    m_mode = mode;
    const bool advances = mode != Mode::Final;
    GoreSource->setDataset(&headers());
    DoleSource->setDataset(&lines());
    // The tables belong to the data module and may already be open for another window, so only
    // closed ones are opened.
    for (db::Table* t : {&headers(), &lines(), &links()})
        if (!t->active())
            t->open();
    DBGrid1->setColumns([&] {
        QList<ui::GridColumn> c = {{QStringLiteral("KnjiRac"), QStringLiteral("K.R.")},
                                   {QStringLiteral("KnjiPla"), QStringLiteral("K.Pl.")},
                                   {QStringLiteral("Broj_ulaznog_racuna"), QStringLiteral("Broj racuna"), 90},
                                   {QStringLiteral("Datum_racuna"), QStringLiteral("Dat. izd.")},
                                   {QStringLiteral("Datum_dospeca"), QStringLiteral("Dat. dos.")},
                                   {QStringLiteral("Datum_placanja"), QStringLiteral("Dat. plac.")},
                                   {QStringLiteral("Naziv_dobavljaca"), QStringLiteral("Naziv"), 200},
                                   {QStringLiteral("Svega"), QStringLiteral("Ukupna naknada sa PDV")},
                                   {QStringLiteral("moze se odbiti"), QStringLiteral("PDV za odbitak")},
                                   {QStringLiteral("nemoze se odbiti"), QStringLiteral("PDV bez odbitka")}};
        if (!advances)
            c << ui::GridColumn(QStringLiteral("DnNal"), QStringLiteral("DnNal"));
        c << ui::GridColumn(QStringLiteral("Ek4")) << ui::GridColumn(QStringLiteral("Ek2"))
          << ui::GridColumn(QStringLiteral("Ek4Displ"), QStringLiteral("Klasa 4"), 150)
          << ui::GridColumn(QStringLiteral("Ek2Displ"), QStringLiteral("Klasa 2"), 150);
        return c;
    }());
    PageControl2->setTabVisible(1, !advances);
    // Advance invoices have no purpose.
    for (QWidget* w : {static_cast<QWidget*>(EditNamena), static_cast<QWidget*>(EditNazivNamene),
                       static_cast<QWidget*>(SpeedNamena)})
        w->setVisible(!advances);
    // The label of the purpose row was not kept when put() made it, so it is found by its cell.
    // The position (6, 0) must stay in step with the row of "Namena fakture:" in the constructor.
    if (auto* l = qobject_cast<QGridLayout*>(HeaderGroup->layout()))
        if (QLayoutItem* it = l->itemAtPosition(6, 0); it && it->widget())
            it->widget()->setVisible(!advances);
    PanelPayment->setVisible(mode != Mode::AdvancePicker);
    PanelSearch->setVisible(mode == Mode::Final);
    LabelPlacanje->setVisible(mode != Mode::AdvancePicker);
    EditPlacanje->setVisible(mode != Mode::AdvancePicker);
    BitBtnPrenos->setVisible(mode == Mode::AdvancePicker);
    applyKindFilter();
    // The list stage is set once the tables and the filter are in place, because SetBrowseMode
    // looks at the current row through followHeader. The two calls after it lock the header and
    // the lines, and the follow calls at the end match the buttons to the data.
    SetBrowseMode(true);
    EnableHeaderControls(false);
    EnableLineControls(false);
    rebuildSubKinds();
    followHeader();
    followLinks();
}

// Switches between the list and the entry page. When off, the list tab is hidden and the navigator
// disabled, so the user cannot move to another invoice while a header or its lines are being
// entered.
void TPDVFaktF::SetBrowseMode(bool on)
{
    PageControl1->setTabVisible(0, on);
    if (on)
        PageControl1->setCurrentIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(DBNavigator1),
                       static_cast<QWidget*>(BitBtnPlacanje), static_cast<QWidget*>(BitBtnPrenos)})
        w->setEnabled(on);
    // The loop has just enabled all its buttons, and followHeader takes back those that do not fit
    // the row, such as Izmeni for a booked invoice. It must run after the loop, because it reads
    // the state of BitBtn1.
    if (on)
        followHeader();
}

void TPDVFaktF::EnableHeaderControls(bool on)
{
    HeaderGroup->setEnabled(on);
}

void TPDVFaktF::EnableLineControls(bool on)
{
    // The flag tells followLines and followLinks whether the line stage is on; outside it they
    // leave BitBtnPovratakLines as it is.
    m_lineMode = on;
    for (QWidget* w : {static_cast<QWidget*>(EditPorez), static_cast<QWidget*>(SpeedPorez),
                       static_cast<QWidget*>(EditKomNaz), static_cast<QWidget*>(EditIznosPor),
                       static_cast<QWidget*>(CheckOdbitak), static_cast<QWidget*>(DBNavigator2),
                       static_cast<QWidget*>(DBGrid2), static_cast<QWidget*>(LineNovi), static_cast<QWidget*>(LineObrisi),
                       static_cast<QWidget*>(LinePrihvati), static_cast<QWidget*>(LineOdustani),
                       static_cast<QWidget*>(BitBtnPovratakLines)})
        w->setEnabled(on);
    // Everything was enabled regardless of the table's state, so followLines now corrects the
    // buttons. followDeductible runs when switching off too, because its result depends on whether
    // EditIznosPor is enabled, which the loop has just changed.
    if (on)
        followLines();
    followDeductible();
}

// Sets the payment button, Izmeni and Obriši from the current header. A row still being inserted
// counts as no row, so it cannot be marked as paid and its booking marks are taken as empty.
void TPDVFaktF::followHeader()
{
    db::Table& h = headers();
    if (!h.active())
        return;
    const bool rows = !h.isEmpty() && h.state() != db::DataSetState::Insert;
    const QString knjiRac = rows ? QString(h[QStringLiteral("KnjiRac")].asString()) : QString();
    const QString knjiPla = rows ? QString(h[QStringLiteral("KnjiPla")].asString()) : QString();
    // Within this window only SetBrowseMode switches BitBtn1, so its state serves as the sign that
    // the list stage is on.
    const bool browsing = BitBtn1->isEnabled();
    // Without a payment date the button offers to record one. With a date and KnjiPla "Ne" it
    // offers to delete the payment; with a date and KnjiPla "Da" it shows the same caption but
    // stays disabled. PaymentClick tests the same field, so caption and action agree.
    if (!rows || h[QStringLiteral("Datum_placanja")].isNull()) {
        BitBtnPlacanje->setText(QStringLiteral("Evidentiranje placanja"));
        BitBtnPlacanje->setEnabled(browsing && rows);
    } else {
        BitBtnPlacanje->setText(QStringLiteral("Brisanje placanja"));
        BitBtnPlacanje->setEnabled(browsing && knjiPla == QLatin1String("Ne"));
    }
    // One mark is enough to lock the invoice: KnjiRac "Da" with KnjiPla "Ne" still disables Izmeni
    // and Obriši. In an empty list both marks are empty and the buttons stay on, which is why
    // IzmeniClick checks for a row itself.
    const bool booked = knjiRac == QLatin1String("Da") || knjiPla == QLatin1String("Da");
    BitBtn2->setEnabled(browsing && !booked);
    BitBtn3->setEnabled(browsing && !booked);
}

// Runs at each state change of the VAT lines. Outside the line stage the buttons keep the state
// that EnableLineControls gave them.
void TPDVFaktF::followLines()
{
    const bool edit = editing(lines());
    if (m_lineMode) {
        commerce::entry::FollowEditing(edit, {LinePrihvati, LineOdustani}, {LineNovi, LineObrisi, DBNavigator2, DBGrid2});
        // The way back is open only when neither the lines nor the links have an unfinished edit.
        // followLinks makes the same test from its side, since either table can be the last to
        // finish.
        BitBtnPovratakLines->setEnabled(!edit && !editing(links()));
    }
    followDeductible();
}

void TPDVFaktF::followLinks()
{
    const bool edit = editing(links());
    commerce::entry::FollowEditing(edit, {LinkPrihvati, LinkOdustani}, {LinkNovi, LinkObrisi, DBGrid3});
    if (m_lineMode)
        BitBtnPovratakLines->setEnabled(!edit && !editing(lines()));
}

// The classification is asked only of a deductible line.
void TPDVFaktF::followDeductible()
{
    db::Table& l = lines();
    // The insert state is tested apart from isEmpty() so that a first line, not yet posted, counts
    // too. The field is read last, because the chain stops earlier when there is no row to read.
    const bool deductible = l.active() && (l.state() == db::DataSetState::Insert || !l.isEmpty()) &&
                            l[QStringLiteral("Moze_se_odbiti")].asBoolean();
    // EditIznosPor stands for the line stage, as EnableLineControls switches it. A deductible line
    // merely looked at from the list therefore leaves the classification disabled.
    const bool on = deductible && EditIznosPor->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(LabelKlas), static_cast<QWidget*>(EditKlas),
                       static_cast<QWidget*>(EditNazivKlas), static_cast<QWidget*>(SpeedKlas)})
        w->setEnabled(on);
}

// Fills the sub-kind box to fit the kind of trade: two entries are common to both kinds, and three
// more follow for goods or for services. The chosen text is read before the refill and put back
// after it.
void TPDVFaktF::rebuildSubKinds()
{
    const QString current = ComboPodvrsta->currentText();
    QStringList items{QStringLiteral("domaci oporezivi promet"), QStringLiteral("promet iz AP Kosovo i Metohija")};
    // Either the first position or the text itself means goods. Anything else, a box with nothing
    // chosen included, gets the entries for services.
    if (ComboVrsta->currentIndex() == 0 || ComboVrsta->currentText() == QLatin1String("promet dobara"))
        items << QStringLiteral("uvoz dobara") << QStringLiteral("nabavka od lica koji nisu obveznici PDV")
              << QStringLiteral("nabavka od poljoprivrednika");
    else
        items << QStringLiteral("usluge od inostranih lica") << QStringLiteral("usluge od lica koji nisu obveznici PDV")
              << QStringLiteral("usluge od poljoprivrednika");
    // The refill can change the text of the box for a moment; with its signals blocked, listeners
    // do not take that for a choice of the user.
    const QSignalBlocker block(ComboPodvrsta);
    ComboPodvrsta->setItems(items);
    ComboPodvrsta->setCurrentText(current);
}

void TPDVFaktF::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The event arrives both when the window gains and when it loses activation; isActiveWindow()
    // lets only the first through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        rebuildSubKinds();
}

// Turns off the red of the same two captions that closeEvent hands to CloseFromListOnly. The steps
// that accept or cancel the header, or leave the lines, call it.
void TPDVFaktF::resetColours() { commerce::entry::CaptionsRed({BitBtnOdustani, BitBtnPovratakLines}, false); }

void TPDVFaktF::closeEvent(QCloseEvent* e)
{
    commerce::entry::CloseFromListOnly(e, BitBtn4, PageControl1, {BitBtnOdustani, BitBtnPovratakLines});
}

// ---- the header

void TPDVFaktF::NoviClick()
{
    // The list stage ends before the append, so followHeader, called by the table's signals, finds
    // BitBtn1 disabled and keeps Izmeni and Obriši off. The header group is enabled before the
    // focus is set, because a disabled field cannot take it.
    SetBrowseMode(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    headers().append();
    EditBrojUlaznog->setFocus();
}

void TPDVFaktF::IzmeniClick()
{
    if (headers().isEmpty())
        return;
    SetBrowseMode(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    headers().edit();
    EditBrojUlaznog->setFocus();
}

void TPDVFaktF::ObrisiClick()
{
    commerce::entry::DeleteAsked(headers());
    // After a deletion another row, or none, is current, so the buttons are set anew.
    followHeader();
}

// Posts the header and chooses the next stage. After a refused post the header group stays
// enabled, so the user can correct the entry and accept again.
void TPDVFaktF::PrihvatiHeaderClick()
{
    ui::BusyCursor busy;
    resetColours();
    db::Table& h = headers();
    if (!shell::SafePost(h))
        return;
    EnableHeaderControls(false);
    // With the VAT flag set, the lines are opened and the list stays locked until
    // LinesPovratakClick. Without it the invoice is finished and the list returns at once. In both
    // branches the controls are enabled before the focus is set on one of them.
    if (h[QStringLiteral("PDV_obveznik")].asBoolean()) {
        EnableLineControls(true);
        LineNovi->setFocus();
    } else {
        SetBrowseMode(true);
        EnableLineControls(false);
        BitBtn1->setFocus();
    }
}

void TPDVFaktF::OdustaniHeaderClick()
{
    resetColours();
    // The edit is dropped first, so that followHeader, called from SetBrowseMode, reads the row as
    // it is after the cancel.
    if (editing(headers()))
        headers().cancel();
    SetBrowseMode(true);
    EnableHeaderControls(false);
}

// ---- the VAT lines and advance links

void TPDVFaktF::LineNoviClick()
{
    lines().append();
    EditPorez->setFocus();
}

// A saved line moves the focus to Novi, ready for the next one. After a refused post the focus is
// not moved.
void TPDVFaktF::LinePrihvatiClick()
{
    ui::BusyCursor busy;
    if (shell::SafePost(lines()))
        LineNovi->setFocus();
}

void TPDVFaktF::LineOdustaniClick()
{
    if (editing(lines()))
        lines().cancel();
}

void TPDVFaktF::LineObrisiClick() { commerce::entry::DeleteAsked(lines()); }

void TPDVFaktF::LinkNoviClick()
{
    links().append();
    EditAvans->setFocus();
}

void TPDVFaktF::LinkPrihvatiClick()
{
    ui::BusyCursor busy;
    if (shell::SafePost(links()))
        LinkNovi->setFocus();
}

void TPDVFaktF::LinkOdustaniClick()
{
    if (editing(links()))
        links().cancel();
}

void TPDVFaktF::LinkObrisiClick() { commerce::entry::DeleteAsked(links()); }

// Ends the line stage and returns to the list. An open line edit stops it at once, so an unposted
// line is not left behind on a locked page.
void TPDVFaktF::LinesPovratakClick()
{
    if (editing(lines()))
        return;
    db::Table& h = headers();
    const core::Currency implied = commerce::ImpliedBase(*PodaciF()->Godina, h[QStringLiteral("Record")].asInteger());
    // Only an amount below the implied base raises the question: 900.00 against 1000.00 asks,
    // while 1000.00 against 1000.00 passes without it. Any answer other than 6 keeps the user on
    // the lines.
    if (h[QStringLiteral("Iznos_za_uplatu")].asCurrency() < implied &&
        shell::ShowNumberedMessage(1017, QStringLiteral("Greska"), 2) != 6)
        return;
    // The VAT tab is put in front again, so the next invoice does not open on the advance links.
    PageControl2->setCurrentIndex(0);
    EnableLineControls(false);
    SetBrowseMode(true);
    resetColours();
}

// ---- payment date, payment order, advance picker, filter and search

void TPDVFaktF::PaymentClick()
{
    db::Table& h = headers();
    if (h.isEmpty())
        return;
    // The empty date decides between recording and clearing, so one button serves both. Backing
    // out of the date dialog changes nothing, while clearing asks no question in this method.
    if (h[QStringLiteral("Datum_placanja")].isNull()) {
        TfrmEvidPlac dialog(this);
        const std::optional<QDate> paid = dialog.Execute();
        if (paid)
            m_dm->RecordPayment(h, *paid);
    } else {
        m_dm->ClearPayment(h);
    }
    followHeader();
}

void TPDVFaktF::PaymentOrderClick()
{
    db::Table& h = headers();
    // An invoice still being inserted is refused, because its header has not been posted yet.
    if (h.isEmpty() || h.state() == db::DataSetState::Insert)
        return;
    ui::BusyCursor busy;
    TfrmIzborRacuna& dialog = MainWindowDialog<TfrmIzborRacuna>();
    dialog.FillAccounts();
    const std::optional<QString> account = dialog.Execute();
    if (!account)
        return;
    // The order is made before the main window is looked up. Without a main window the call has
    // still been made, and only the list of the batch is not opened.
    const qint64 batch = m_dm->MakePaymentOrder(h, *account);
    if (TGlavnaF* main = TGlavnaF::instance())
        payments::OpenInvoiceOrderList(*main, batch);
}

// Lets the user choose an advance invoice in a second window of this class, run inside a modal
// dialog, and puts its number into a link row.
void TPDVFaktF::AdvancePickerClick()
{
    db::Table& finals = *m_dm->UlazRacGla;
    // The picker works on the same data module as this window, so the place in the final invoices
    // is noted here. It is restored after the dialog whether a choice was made or not, provided
    // the bookmark is still valid.
    const db::Bookmark kept = finals.bookmark();
    QDialog host(this);
    host.setObjectName(QStringLiteral("AdvancePicker"));
    host.setWindowTitle(kPickerCaption);
    auto* picker = new TPDVFaktF(&host, Mode::AdvancePicker);
    auto* l = new QVBoxLayout(&host);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(picker);
    connect(picker, &QObject::destroyed, &host, [] {});
    host.resize(picker->size());
    ui::centreOnScreen(&host);
    const bool ok = host.exec() == QDialog::Accepted;
    // The number is copied while the picker is alive; it goes with the host dialog when this
    // method ends. It is used only if the dialog was accepted.
    const QString chosen = picker->m_picked;
    if (kept.isValid() && finals.bookmarkValid(kept))
        finals.gotoBookmark(kept);
    if (!ok)
        return;
    db::Table& a = links();
    // A link just started with Novi is already being edited and simply receives the number.
    // Otherwise an empty list gets a new row, and a list with rows has its current row changed.
    // Nothing is posted here; the focus moves to LinkPrihvati for that.
    if (!a.isEditing())
        a.isEmpty() ? a.append() : a.edit();
    a[QStringLiteral("Broj_avansnog_racuna")].setValue(chosen);
    LinkPrihvati->setFocus();
}

void TPDVFaktF::PrenosClick()
{
    db::Table& h = headers();
    if (h.isEmpty())
        return;
    m_picked = QString(h[QStringLiteral("Broj_ulaznog_racuna")].asString());
    // In the picker, window() is the host dialog of AdvancePickerClick, and accepting it ends the
    // exec() there. When the top window is not a dialog, the cast gives null and only m_picked is
    // set.
    if (auto* d = qobject_cast<QDialog*>(window()))
        d->accept();
}

// Runs a code-list picker and writes the chosen code into one field of the target's current row.
// Without a choice neither the table nor the focus is touched, and the change is left unposted for
// the user to accept.
void TPDVFaktF::pick(const QString& caption, const QString& mode, db::Table& target, const char* field, QWidget* focus)
{
    auto picker = codelists::NewPicker(caption);
    const auto picked = codelists::RunPicker(*picker, mode);
    picker.reset();
    if (!picked)
        return;
    // A row already in insert or edit keeps that state, so a new invoice stays an insert; only a
    // row at rest is put into edit.
    if (!target.isEditing())
        target.edit();
    target[QString::fromLatin1(field)].setValue(picked->code);
    if (focus)
        focus->setFocus();
}

// Limits the headers to the kind of the mode, and the check box puts a further condition in front.
// With it, a row stays when RecFin_rac or RecFin_pla is null or 0: the values 12 and 0 keep it, 12
// and 15 remove it.
void TPDVFaktF::applyKindFilter()
{
    ui::BusyCursor busy;
    const QString restriction = QStringLiteral("([Vrsta]=:vrsta)");
    const QString prefix = CheckBox1->isChecked()
                               ? QStringLiteral("(([RecFin_rac] is null) or ([RecFin_rac]=0) or ([RecFin_pla]=0) or "
                                                "([RecFin_pla] is null)) and ")
                               : QString();
    headers().setFilter(prefix + restriction, {{QStringLiteral("vrsta"), kind()}});
    headers().setFiltered(true);
}

void TPDVFaktF::FilterClick() { applyKindFilter(); }

// Narrows the final invoices while the text is being typed. Each filter set here names the kind
// again, because the expression is given whole and rows of another kind could otherwise appear.
void TPDVFaktF::SearchChanged()
{
    if (m_mode != Mode::Final)
        return;
    const QString text = EditSearch->text();
    db::Table& h = headers();
    const db::Params kindValue{{QStringLiteral("vrsta"), kind()}};
    if (text.isEmpty()) {
        h.setFilter(QStringLiteral("([Vrsta]=:vrsta)"), kindValue);
        return;
    }
    // An index of -1, with nothing chosen, is treated as a search by invoice number too.
    if (ComboSearch->currentIndex() <= 0) {
        h.setFilter(QStringLiteral("([Vrsta]=:vrsta) and ([Broj_ulaznog_racuna]=:t*)"),
                    {{QStringLiteral("vrsta"), kind()}, {QStringLiteral("t"), text}});
        return;
    }
    // A date is looked at only at its full ten characters: "05.03.202" has nine and leaves the
    // last filter in force, while "05.03.2024" goes on to be parsed.
    if (text.size() != 10)
        return;
    const std::optional<QDate> date = core::parseDate(text);
    if (!date || !date->isValid()) {
        ui::interaction().information(QStringLiteral("Niste dobro ukucali datum"));
        return;
    }
    {
        // The date is written back in one form with the signals blocked; otherwise setText could
        // emit textChanged and run this method again from within itself. The block ends with the
        // braces, so later typing is noticed.
        const QSignalBlocker block(EditSearch);
        EditSearch->setText(date->toString(QStringLiteral("dd.MM.yyyy")));
    }
    const QString column = ComboSearch->currentIndex() == 1 ? QStringLiteral("Datum_placanja") : QStringLiteral("Datum_racuna");
    h.setFilter(QStringLiteral("([Vrsta]=:vrsta) and ([%1]=:d)").arg(column), {{QStringLiteral("vrsta"), kind()}, {QStringLiteral("d"), *date}});
}

namespace commerce {

void OpenIncomingInvoices(TGlavnaF& main)
{
    // The window's constructor uses the module's tables without a check of its own, so no window
    // is opened when the module is missing.
    if (!UlazRacDM())
        return;
    main.OpenChildForm<TPDVFaktF>(kFinalCaption);
}

void OpenIncomingAdvances(TGlavnaF& main)
{
    if (!UlazRacDM())
        return;
    // A window already in this mode is left alone, since SetMode would send it back to the list in
    // the middle of an entry. A window in another mode is switched after it has opened.
    if (auto* w = main.OpenChildForm<TPDVFaktF>(kAdvancesCaption); w && w->mode() != TPDVFaktF::Mode::Advances)
        w->SetMode(TPDVFaktF::Mode::Advances);
}

} // namespace commerce

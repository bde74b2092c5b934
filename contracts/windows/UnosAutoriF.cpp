/*
 * One window class edits several kinds of header and line records: contract calculations, posting
 * schemes, payment-order batches and fixed-asset documents. Prepare takes a contract, scheme or
 * order kind and chooses the data and the editor page for it; the button handlers are shared and
 * ask the mode for their controls. Work moves from the list to the header editor, on to the line
 * editor and back, with m_masterOn and m_detailOn recording the stage. The contract datasets are
 * common to several windows, so applyKind has to restore this window's kind before they are used.
 */
#include "contracts/windows/UnosAutoriF.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "contracts/ContractsDM.h"
#include "payments/PaymentOrderModule.h"
#include "payments/PaymentOrderPrints.h"
#include "platform/report/Show.h"
#include "shell/windows/HelperUnosF.h"
#include "platform/db/DataSource.h"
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
#include "shell/Program.h"
#include "shell/Rights.h"

namespace contracts {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// One row per kind the window can be opened with: kind is the key given to Prepare, caption the
// text EntryCaption returns for it, and help the topic set by Prepare, where 0 leaves the help
// context alone.
struct Mode {
    const char* kind;
    const char* caption;
    int help;
};
// The modes of the window, one per kind of contract.
const Mode kModes[] = {
    {kKindAuthor, "Obracun autorskih honorara", 132},
    {kKindService, "Obracun ugovora o delu", 0},
    {kKindEngagement, "Obracun ugovora o angazovanju", 0},
    {kKindPpp, "Unos  ostalih ugovora za PPP-obrazac", 0},
    {"knjizenja", "Knjizenja", 0},
    {"virmani autor", "Ispis virmana - autorski honorari", 0},
    {"virmani delo", "Ispis virmana - ugovori o delu", 0},
    {"virmani angazovanje", "Ispis virmana - ugovori o angazovanju", 0},
};
const char* const kKindSchemes = "knjizenja";

// The payment-order modes: the kind of contract and the kind of its batches.
struct OrderModeKind {
    // mode is the key of the window, contract the kind that a caller of OpenContractOrderReview
    // passes, and vrsta the text kept in the column Vrsta of a batch, by which applyOrderFilter
    // selects and with which buttonNoviClick marks a new batch.
    const char *mode, *contract, *vrsta;
};
const OrderModeKind kOrderModes[] = {{"virmani autor", kKindAuthor, "autorski honorar"},
                                     {"virmani delo", kKindService, "ugovor o delu"},
                                     {"virmani angazovanje", kKindEngagement, "ugovor o angazovanju"}};

bool editing(const db::Dataset& ds)
{
    return ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert;
}

ui::PushButton* button(const char* caption, const char* name, QWidget* parent, const char* hint)
{
    auto* b = new ui::PushButton(u(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(u(hint));
    return b;
}

// Writes the field text of a data control into its field; false when the text
// does not convert (the control says so).
bool commit(QWidget* w)
{
    if (auto* e = qobject_cast<ui::DBEdit*>(w))
        return e->commit();
    if (auto* c = qobject_cast<ui::DBComboBox*>(w))
        return c->commit();
    // Other controls have no text to write, so they count as done and a loop over a mixed list of
    // fields can go on.
    return true;
}

// Prepare hides and retitles these columns by index, so their order matters: 2 to 5 are
// DatumObracuna, Proc norm troskova, VrstaUgovora and Vrsta obracuna, 6 is Opis, 8 is Iznos norm
// troskova and 11 is PorezUsluge. A column inserted in between shifts those numbers, and Prepare
// must then follow.
QList<ui::GridColumn> headerColumns()
{
    return {{QStringLiteral("Broj obracuna"), QStringLiteral("Broj"), 50},
            {QStringLiteral("Datum isplate"), QStringLiteral("Datum isplate"), 75},
            {QStringLiteral("DatumObracuna"), QStringLiteral("Datum obracuna"), 75},
            {QStringLiteral("Proc norm troskova"), QStringLiteral("% norm."), 40},
            {QStringLiteral("VrstaUgovora"), QStringLiteral("Vrsta"), 45},
            {QStringLiteral("Vrsta obracuna"), QStringLiteral("Troskovi"), 70},
            {QStringLiteral("Opis"), {}, 100},
            {QStringLiteral("Bruto"), {}, 85},
            {QStringLiteral("Iznos norm troskova"), QStringLiteral("Norm. troskovi"), 85},
            {QStringLiteral("Porez dohodak"), QStringLiteral("Porez"), 75},
            {QStringLiteral("Doprinos PIO"), QStringLiteral("PIO"), 75},
            {QStringLiteral("PorezUsluge"), QStringLiteral("Zdravstvo"), 75},
            {QStringLiteral("Neto"), {}, 85},
            {QStringLiteral("knji"), QStringLiteral("Knjizeno"), 50},
            {QStringLiteral("knji1"), QStringLiteral("Knjiz. isplata"), 50},
            {QStringLiteral("knji2"), QStringLiteral("Virmani"), 50}};
}

QList<ui::GridColumn> childColumns()
{
    return {{QStringLiteral("Broj Dokumenta"), QStringLiteral("Br.Dok"), 36},
            {QStringLiteral("Zaposleni"), QStringLiteral("Ime i prezime"), 150},
            {QStringLiteral("Iznos"), {}, 76},
            {QStringLiteral("Bruto"), {}, 76},
            {QStringLiteral("Porez dohodak"), QStringLiteral("Porez"), 66},
            {QStringLiteral("Doprinos PIO"), QStringLiteral("PIO"), 66},
            {QStringLiteral("PorezUsluge"), QStringLiteral("Zdravstvo"), 66},
            {QStringLiteral("Neto"), {}, 76},
            {QStringLiteral("Vrsta isplate"), QStringLiteral("Vr.isplate"), 110},
            {QStringLiteral("Broj ugovora"), QStringLiteral("Br. ugovora"), 70},
            {QStringLiteral("Sifra zaposlenog"), u("Šifra"), 50}};
}

} // namespace

// An unknown kind gives an empty caption, which OpenContractEntry takes as the sign to open
// nothing.
QString EntryCaption(const QString& kind)
{
    for (const Mode& m : kModes)
        if (kind == QLatin1String(m.kind))
            return u(m.caption);
    return {};
}

// Builds the controls of the different modes at once, binds the editors and connects the shared
// handlers. No kind is set yet, so both editors end up disabled until Prepare runs. A missing data
// module gives a source without a dataset, which is why handlers that may run early test
// goreS->dataset() first.
TUnosAutoriF::TUnosAutoriF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UnosAutoriF"));
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    setFont(f);
    TUgovoriDM* d = UgovoriDM();
    goreS = new db::DataSource(d ? d->ugovoriGlTable : nullptr, this);
    goreS->setObjectName(QStringLiteral("goreS"));
    UniverDS = new db::DataSource(d ? d->UgovoriStavkeTable : nullptr, this);
    UniverDS->setObjectName(QStringLiteral("UniverDS"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // ---- search and the buttons of the list
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(u("Trazi:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    comboFilter = new QComboBox(this);
    comboFilter->setObjectName(QStringLiteral("comboFilter"));
    comboFilter->setToolTip(u("Polje po kojem se pretrazuje baza podataka"));
    editFilter = new QLineEdit(this);
    editFilter->setObjectName(QStringLiteral("editFilter"));
    editFilter->setToolTip(u("U oznacenom polju trazi se ovde ukucani tekst"));
    top->addWidget(Label1);
    top->addWidget(comboFilter);
    top->addWidget(editFilter, 1);
    SpeedButtonPretraga = new ui::SpeedButton(QStringLiteral("..."), this);
    SpeedButtonPretraga->setObjectName(QStringLiteral("SpeedButtonPretraga"));
    SpeedButtonPretraga->setToolTip(u("Izbor vrste promene za pretragu"));
    SpeedButtonPretraga->setFocusPolicy(Qt::NoFocus);
    SpeedButtonPretraga->setVisible(false);
    top->addWidget(SpeedButtonPretraga);
    root->addLayout(top);

    PanelTop = new ui::Panel(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* pt = new QHBoxLayout(PanelTop);
    pt->setContentsMargins(2, 2, 2, 2);
    buttonNovi = button("Novi", "buttonNovi", PanelTop, "Upis u bazu novog zapisa");
    buttonIzmeni = button("Izmeni", "buttonIzmeni", PanelTop, "Izmena trenutnog zapisa");
    buttonObrisi = button("Obriši", "buttonObrisi", PanelTop, "Brisanje trenutnog zapisa");
    buttonPovratak = button("Povratak", "buttonPovratak", PanelTop, "Izlaz iz ove forme");
    navigator = new ui::DBNavigator(PanelTop);
    navigator->setObjectName(QStringLiteral("navigator"));
    navigator->setDataSource(goreS);
    // The navigator only moves between records. Adding, changing and deleting must go through the
    // buttons, which apply the rights, the year lock and the test for a record keyed in another
    // window.
    navigator->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                  ui::DBNavigator::Last});
    navigator->setHints({u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    for (QWidget* w : {static_cast<QWidget*>(buttonNovi), static_cast<QWidget*>(buttonIzmeni),
                       static_cast<QWidget*>(buttonObrisi), static_cast<QWidget*>(buttonPovratak),
                       static_cast<QWidget*>(navigator)})
        pt->addWidget(w);
    pt->addStretch(1);
    root->addWidget(PanelTop);

    // ---- the two tabs
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, u("Tabelarni prikaz"));
    PageControl1->addTab(TabSheet2, u("Pojedinacni prikaz"));
    root->addWidget(PageControl1, 1);

    auto* t1 = new QVBoxLayout(TabSheet1);
    t1->setContentsMargins(2, 2, 2, 2);
    NotebookGrid = new ui::Notebook(TabSheet1);
    NotebookGrid->setObjectName(QStringLiteral("NotebookGrid"));
    Frame241 = new TFrame24;
    NotebookGrid->addPage(QStringLiteral("2 Grid"), Frame241);
    t1->addWidget(NotebookGrid);
    Frame241->gridMaster->setDataSource(goreS);
    Frame241->gridMaster->setColumns(headerColumns());
    Frame241->gridChild->setDataSource(UniverDS);
    Frame241->gridChild->setColumns(childColumns());

    auto* t2 = new QVBoxLayout(TabSheet2);
    t2->setContentsMargins(2, 2, 2, 2);
    NotebookPolja = new ui::Notebook(TabSheet2);
    NotebookPolja->setObjectName(QStringLiteral("NotebookPolja"));
    Frame221 = new TFrame22;
    Frame301 = new TFrame30;
    NotebookPolja->addPage(QStringLiteral("Unos Autori"), Frame221);
    NotebookPolja->addPage(QStringLiteral("5"), Frame301);
    FrameKnj1 = new TFrameKnj;
    NotebookPolja->addPage(QStringLiteral("Knjizenja"), FrameKnj1);
    FrameVir1 = new TFrameVir;
    NotebookPolja->addPage(QStringLiteral("2"), FrameVir1);
    FrameOS1 = new TFrameOS;
    NotebookPolja->addPage(QStringLiteral("3"), FrameOS1);
    t2->addWidget(NotebookPolja);
    Frame221->Bind(goreS, UniverDS);
    Frame301->Bind(goreS, UniverDS);
    // The posting schemes and their lines, the sources of the mode "Knjizenja".
    m_contractHeads = goreS;
    // The contract pair is kept under its own names because prepareOrders and prepareSchemes point
    // goreS and UniverDS at other pairs, while the handlers and the destructor still have to reach
    // them all. The contract branch of Prepare does not set goreS back, so a window used for
    // schemes or orders has to stay with them.
    m_contractLines = UniverDS;
    m_schemeHeads = new db::DataSource(PodaciF() ? PodaciF()->DataSet(QStringLiteral("VrsteKnji")) : nullptr, this);
    m_schemeLines = new db::DataSource(PodaciF() ? PodaciF()->DataSet(QStringLiteral("knj")) : nullptr, this);
    FrameKnj1->Bind(m_schemeLines);
    // The payment-order batches and their orders, of the payment-order modes.
    payments::TVirmaniDM* vdm = payments::VirmaniDM();
    m_orderHeads = new db::DataSource(vdm ? vdm->VirmaniGl : nullptr, this);
    m_orderLines = new db::DataSource(vdm ? vdm->Virmani : nullptr, this);
    FrameVir1->Bind(m_orderHeads, m_orderLines);

    // ---- the context menu of the list
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Promenedatumplacanja1 = PopupMenu1->addAction(u("Promeni datum placanja"));
    Promenedatumplacanja1->setObjectName(QStringLiteral("Promenedatumplacanja1"));
    Promenidatumisplate1 = PopupMenu1->addAction(u("Promeni datum isplate"));
    Promenidatumisplate1->setObjectName(QStringLiteral("Promenidatumisplate1"));
    PopupMenu1->addSeparator();
    Kreirajduplikatugovora1 = PopupMenu1->addAction(u("Kreiraj duplikat ugovora"));
    Kreirajduplikatugovora1->setObjectName(QStringLiteral("Kreirajduplikatugovora1"));
    connect(Promenedatumplacanja1, &QAction::triggered, this, [this] { Promenedatumplacanja1Click(); });
    connect(Promenidatumisplate1, &QAction::triggered, this, [this] { Promenidatumisplate1Click(); });
    connect(Kreirajduplikatugovora1, &QAction::triggered, this, [this] { Kreirajduplikatugovora1Click(); });
    Frame241->gridMaster->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu changes records, so it opens just for the three calculation kinds, in an unlocked
    // year and while the list is enabled, that is, outside the editors. Qt reports the menu
    // position of a scroll area in viewport coordinates, hence the mapping through viewport().
    connect(Frame241->gridMaster, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (ContractMode() && !m_yearLocked && Frame241->gridMaster->isEnabled())
            PopupMenu1->popup(Frame241->gridMaster->viewport()->mapToGlobal(at));
    });

    // ---- the four shortcuts
    const auto action = [this](const char* name, QKeySequence key, void (TUnosAutoriF::*f)()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // With this context a key works while the focus is inside this window, so several windows
        // of this class open together do not compete for the same F9 or F10.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
        return a;
    };
    Action1 = action("Action1", QKeySequence(Qt::Key_F10), &TUnosAutoriF::Action1Execute);
    Action2 = action("Action2", QKeySequence(Qt::Key_F9), &TUnosAutoriF::Action2Execute);
    Action3 = action("Action3", QKeySequence(Qt::CTRL | Qt::Key_U), &TUnosAutoriF::Action3Execute);
    Action4 = action("Action4", QKeySequence(Qt::CTRL | Qt::Key_D), &TUnosAutoriF::Action4Execute);

    // ---- handlers
    connect(comboFilter, &QComboBox::currentIndexChanged, this, [this] { comboFilterChange(); });
    connect(editFilter, &QLineEdit::textChanged, this, [this] { editFilterChange(); });
    connect(buttonNovi, &QPushButton::clicked, this, &TUnosAutoriF::buttonNoviClick);
    connect(buttonIzmeni, &QPushButton::clicked, this, &TUnosAutoriF::buttonIzmeniClick);
    connect(buttonObrisi, &QPushButton::clicked, this, &TUnosAutoriF::buttonObrisiClick);
    connect(buttonPovratak, &QPushButton::clicked, this, &QWidget::close);
    // A double click is a second way to the change button and asks whether that button is enabled,
    // so the rights and the year lock hold for it as well.
    connect(Frame241->gridMaster, &QAbstractItemView::doubleClicked, this, [this] {
        if (buttonIzmeni->isEnabled())
            buttonIzmeniClick();
    });
    // The frames have the same buttons, so one set of handlers serves them; a handler finds its
    // datasets and controls from the mode, not from the button pressed. The values in each tuple
    // must stand in the order of the names bound here: all seven have the same type, so the
    // compiler would not notice a swap.
    for (auto [accept, cancel, novi, obrisi, prihvati, odustani, povratak] :
         {std::tuple{Frame221->BitBtnPrihvatiGl, Frame221->BitBtnOdustaniGl, Frame221->BitBtnNovi,
                     Frame221->BitBtnObrisi, Frame221->BitBtnPrihvati, Frame221->BitBtnOdustani,
                     Frame221->BitBtnPovratak},
          std::tuple{Frame301->BitBtnPrihvatiGl, Frame301->BitBtnOdustaniGl, Frame301->BitBtnNovi,
                     Frame301->BitBtnObrisi, Frame301->BitBtnPrihvati, Frame301->BitBtnOdustani,
                     Frame301->BitBtnPovratak},
          std::tuple{FrameVir1->BitBtnPrihvatiGl, FrameVir1->BitBtnOdustaniGl, FrameVir1->BitBtnNovi,
                     FrameVir1->BitBtnObrisi, FrameVir1->BitBtnPrihvati, FrameVir1->BitBtnOdustani,
                     FrameVir1->BitBtnPovratak},
          std::tuple{static_cast<ui::PushButton*>(nullptr), static_cast<ui::PushButton*>(nullptr),
                     FrameKnj1->BitBtnNovi, FrameKnj1->BitBtnObrisi, FrameKnj1->BitBtnPrihvati,
                     FrameKnj1->BitBtnOdustani, FrameKnj1->BitBtnPovratak}}) {
        if (accept)
            connect(accept, &QPushButton::clicked, this, &TUnosAutoriF::headerAccept);
        if (cancel)
            connect(cancel, &QPushButton::clicked, this, &TUnosAutoriF::headerCancel);
        connect(novi, &QPushButton::clicked, this, &TUnosAutoriF::lineNew);
        connect(obrisi, &QPushButton::clicked, this, &TUnosAutoriF::lineDelete);
        connect(prihvati, &QPushButton::clicked, this, &TUnosAutoriF::lineAccept);
        connect(odustani, &QPushButton::clicked, this, &TUnosAutoriF::lineCancel);
        connect(povratak, &QPushButton::clicked, this, &TUnosAutoriF::lineBack);
    }
    connect(Frame221->SpeedButtonSifra, &QToolButton::clicked, this, &TUnosAutoriF::pickPerson);
    connect(Frame301->SpeedButtonSifra, &QToolButton::clicked, this, &TUnosAutoriF::pickPerson);
    connect(Frame221->SpeedButtonKonto, &QToolButton::clicked, this, &TUnosAutoriF::pickAccount);
    connect(FrameKnj1->SpeedButtonKonto, &QToolButton::clicked, this, &TUnosAutoriF::pickAccount);
    connect(Frame221->SpeedButtonVrAnal, &QToolButton::clicked, this, &TUnosAutoriF::pickKindOfAnalytics);
    connect(Frame221->SpeedButtonAnalitika, &QToolButton::clicked, this, &TUnosAutoriF::pickAnalytic);
    connect(Frame221->SpeedButtonPodekonom, &QToolButton::clicked, this, &TUnosAutoriF::pickSubClassification);
    connect(Frame221->SpeedButtonIzvor, &QToolButton::clicked, this, &TUnosAutoriF::pickSource);
    connect(Frame221->SpeedButtonPodizvor, &QToolButton::clicked, this, &TUnosAutoriF::pickSubSource);
    connect(Frame221->DBComboVrstaObracuna, &QComboBox::currentIndexChanged, this, [this] { ShowCostFields(); });
    // the fixed-asset mode's editor (page "3")
    {
        TFrameOS* f = FrameOS1;
        connect(f->BitBtnPrihvatiGl, &QPushButton::clicked, this, &TUnosAutoriF::headerAccept);
        connect(f->BitBtnOdustaniGl, &QPushButton::clicked, this, &TUnosAutoriF::headerCancel);
        connect(f->BitBtnNovi, &QPushButton::clicked, this, &TUnosAutoriF::lineNew);
        connect(f->BitBtnObrisi, &QPushButton::clicked, this, &TUnosAutoriF::lineDelete);
        // an item posted or given up paints "Odustani" and "Povratak" black again
        for (auto [b, f2] : {std::pair{f->BitBtnPrihvati, &TUnosAutoriF::lineAccept},
                             std::pair{f->BitBtnOdustani, &TUnosAutoriF::lineCancel}})
            connect(b, &QPushButton::clicked, this, [this, f, handler = f2] {
                (this->*handler)();
                if (!editing(lines()))
                    ui::setCaptionRed(f->BitBtnPovratak, false);
            });
        connect(f->BitBtnPovratak, &QPushButton::clicked, this, &TUnosAutoriF::osLineBack);
        connect(f->BitBtn22, &QPushButton::clicked, this, &TUnosAutoriF::BitBtn22Click);
        connect(f->BitBtn23, &QPushButton::clicked, this, &TUnosAutoriF::BitBtn23Click);
        const QString kinds = u("Vrste promena na osnovnim sredstvima"), places = u("Popisna mesta"),
                      placeMode = u("PopMesta u unosOS");
        // Each row holds the button, the caption and the mode of the picker, whether the code goes
        // into the item line, and the field it fills. SpeedButtonSifraOS is the one that serves
        // the lines; the others serve the header.
        const std::tuple<ui::SpeedButton*, QString, QString, bool, QString> pickers[] = {
            {f->SpeedButtonVrsta, kinds, u("vrstaPr u unosOS"), false, u("SifraVrstaPromene")},
            {f->SpeedButtonMesto, places, placeMode, false, u("SifraPopisnoMesto")},
            {f->SpeedButtonNPM, places, placeMode, false, u("SifraNPM")},
            {f->SpeedButtonIzvor, u("Izvori finansiranja osnovnih sredstava"), u("izvori u unosOS"), false,
             u("SifraIzvorFin")},
            {f->SpeedButtonKomitent, u("Imenik pravnih lica"), u("imeFirme u unosOS"), false, u("SifraKomitent")},
            {f->SpeedButtonSifraOS, u("Popis osnovnih sredstava"), u("OS u unosOS"), true, u("SifraOS")}};
        for (const auto& [b, caption, mode, item, field] : pickers)
            connect(b, &QToolButton::clicked, this,
                    [this, caption, mode, item, field] { osPick(caption, mode, item, field); });
        connect(SpeedButtonPretraga, &QToolButton::clicked, this, &TUnosAutoriF::osPickSearchKind);
        connect(f->DBEditVrsta, &QLineEdit::textEdited, f, [f](const QString& kind) { f->ShowKind(kind); });
        connect(f->DBEditVrsta, &QLineEdit::editingFinished, f, [f] { f->ShowKind(f->DBEditVrsta->text()); });
        connect(editFilter, &QLineEdit::editingFinished, this, [this] {
            if (FixedAssetMode())
                osSearch(true);
        });
    }

    // The same handlers go on the heads of the three pairs, whichever is in use, and work on goreS
    // rather than on the source that called. The number fields follow the dataset state here
    // because headerControls lists them whether the record is new or not.
    for (db::DataSource* h : {m_contractHeads, m_schemeHeads, m_orderHeads}) {
        h->onStateChange = [this](db::DataSource&) {
            // The number of a calculation is typed only while it is new.
            const bool inserting = goreS->dataset() && goreS->dataset()->state() == db::DataSetState::Insert;
            Frame221->DBEditBroj->setEnabled(m_masterOn && inserting && ContractMode());
            Frame301->DBEditBroj->setEnabled(m_masterOn && inserting && PppMode());
            FrameVir1->DBEditBroj->setEnabled(m_masterOn && inserting && OrderMode());
        };
        h->onDataChange = [this](db::DataSource&, db::Field*) { goreSDataChange(); };
    }
    for (db::DataSource* l : {m_contractLines, m_schemeLines, m_orderLines}) {
        l->onStateChange = [this](db::DataSource&) { UniverDSStateChange(); };
        l->onDataChange = [this](db::DataSource&, db::Field*) {
            Frame221->ShowNames();
            Frame301->ShowNames();
            FrameKnj1->ShowNames();
            FrameVir1->ShowNames();
        };
    }
    for (QWidget* w : Frame221->headerOrder + Frame221->lineOrder + Frame301->headerOrder + Frame301->lineOrder +
                          FrameKnj1->lineOrder + FrameVir1->headerOrder + FrameVir1->lineOrder + FrameOS1->headerOrder +
                          FrameOS1->lineOrder)
        w->installEventFilter(this);

    // Each window shows and writes its own kind, also when another window of
    // the contracts was active meanwhile.
    ui::onActivation(this, [this] { applyKind(); });

    PageControl1->setCurrentIndex(0);
    EnableMasterControls(false);
    EnableDetailControls(false);
    resize(840, 640);
}

TUnosAutoriF::~TUnosAutoriF()
{
    // The controls and sources go after this part of the window: nothing they
    // signal while they go reaches it.
    for (db::DataSource* src : {m_contractHeads, m_contractLines, m_schemeHeads, m_schemeLines, m_orderHeads,
                                m_orderLines, m_osHeads, m_osLines}) {
        // The fixed-asset sources need this test because the constructor does not create them.
        if (!src)
            continue;
        src->onStateChange = nullptr;
        src->onDataChange = nullptr;
    }
    // Qt deletes the child widgets in the QWidget destructor, when this class's part of the object
    // is already gone; a focus or index change signalled then would otherwise call a handler on a
    // half destroyed window.
    for (QObject* c : findChildren<QObject*>())
        disconnect(c, nullptr, this, nullptr);
}

// headers() and lines() dereference the dataset without a test, so code that can run with a source
// that has no dataset must ask goreS->dataset() or UniverDS->dataset() first.
db::Dataset& TUnosAutoriF::headers() const { return *goreS->dataset(); }
db::Dataset& TUnosAutoriF::lines() const { return *UniverDS->dataset(); }
// The three kinds edited in Frame221. The PPP kind works on the same datasets but is left out,
// because its editor is Frame301 and its amounts are typed.
bool TUnosAutoriF::ContractMode() const
{
    return m_kind == QLatin1String(kKindAuthor) || m_kind == QLatin1String(kKindService) ||
           m_kind == QLatin1String(kKindEngagement);
}
bool TUnosAutoriF::PppMode() const { return m_kind == QLatin1String(kKindPpp); }
bool TUnosAutoriF::SchemeMode() const { return m_kind == QLatin1String(kKindSchemes); }
bool TUnosAutoriF::OrderMode() const { return !OrderKind().isEmpty(); }
// Maps the window's kind to the kind of its batches, for example "virmani delo" to "ugovor o
// delu". An empty result means another mode, and OrderMode rests on that.
QString TUnosAutoriF::OrderKind() const
{
    for (const OrderModeKind& k : kOrderModes)
        if (m_kind == QLatin1String(k.mode))
            return QString::fromLatin1(k.vrsta);
    return {};
}

// The payment-order modes: the batches of the kind (the number of their
// calculation shown), the orders of the current one; the editor of page "2".
void TUnosAutoriF::prepareOrders(const QString& kind)
{
    m_kind = kind;
    m_yearLocked = shell::CurrentProgram().yearClosed;
    goreS = m_orderHeads;
    UniverDS = m_orderLines;
    for (db::DataSource* src : {m_orderHeads, m_orderLines})
        if (src->dataset() && !src->dataset()->active())
            src->dataset()->open();
    NotebookPolja->setActivePage(QStringLiteral("2"));
    NotebookGrid->setActivePage(QStringLiteral("2 Grid"));
    {
        // Without the blocker, clear and addItem would raise currentIndexChanged, and
        // comboFilterChange would wipe the search text and filter while the mode is half set up.
        const QSignalBlocker block(comboFilter);
        comboFilter->clear();
        comboFilter->addItem(QStringLiteral("Broj obracuna"));
    }
    Frame241->gridMaster->setDataSource(goreS);
    Frame241->gridMaster->setColumns({{QStringLiteral("Broj obracuna"), QStringLiteral("Broj obracuna"), 80},
                                      {QStringLiteral("Datum"), QStringLiteral("Datum isplate"), 80},
                                      {QStringLiteral("Podvrsta"), {}, 160},
                                      {QStringLiteral("Svrha placanja"), {}, 260},
                                      {QStringLiteral("Ukupan iznos"), {}, 100}});
    Frame241->gridChild->setDataSource(UniverDS);
    Frame241->gridChild->setColumns({{QStringLiteral("KomNaz"), QStringLiteral("Naziv"), 220},
                                     {QStringLiteral("Iznos"), {}, 90},
                                     {QStringLiteral("Racun"), {}, 150},
                                     {QStringLiteral("Svrha placanja"), u("Šifra"), 45},
                                     {QStringLiteral("Poziv na broj odobr"), u("Poziv na broj"), 160}});
    navigator->setDataSource(goreS);
    applyOrderFilter();
    EnableMasterControls(false);
    EnableDetailControls(false);
    EnableBrowseControls(true);
    FrameVir1->ShowNames();
}

// The batches of the mode's kind, of the calculation whose number is typed.
void TUnosAutoriF::applyOrderFilter()
{
    db::Dataset* g = m_orderHeads->dataset();
    if (!g || !OrderMode() || editing(*g))
        return;
    // With "12" typed in the window for service contracts the filter becomes [Vrsta]=:v and [Broj
    // obracuna]=:b, with 12 for b. With "12a" the field takes the refused colour and the number is
    // left out, so the batches of the whole kind show. An empty field shows the whole kind too,
    // but without the colour.
    const QString typed = editFilter->text().trimmed();
    bool number = false;
    const qint64 n = typed.toLongLong(&number);
    ui::setRefusedBackground(editFilter, !typed.isEmpty() && !number);
    db::Params values{{QStringLiteral("v"), OrderKind()}};
    QString filter = QStringLiteral("[Vrsta]=:v");
    if (number) {
        filter += QStringLiteral(" and [Broj obracuna]=:b");
        values.insert(QStringLiteral("b"), n);
    }
    g->setFilter(filter, values);
    g->setFiltered(true);
}

// Prints the orders of the current batch, with laser choosing between the two forms of print. An
// empty or closed list passes 0 as the batch, and the busy cursor ends before the preview opens.
void TUnosAutoriF::printOrders(bool laser)
{
    db::Dataset* g = m_orderHeads->dataset();
    TPodaciF* p = PodaciF();
    if (!g || !p || !p->Godina)
        return;
    payments::OrderPrint print;
    {
        ui::BusyCursor busy;
        const qint64 batch = g->active() && !g->isEmpty() ? g->fieldByName(QStringLiteral("Record")).asInteger() : 0;
        print = payments::PaymentOrderForms(payments::BatchOrderRows(*p->Godina, batch), laser);
    }
    report::preview(*print.report);
}

// The mode "Knjizenja": the posting schemes in the list, the lines of the
// current one in the editor. The schemes themselves are kept in the code list
// "Vrste knjizenja"; here only their lines change.
void TUnosAutoriF::prepareSchemes()
{
    m_kind = QString::fromLatin1(kKindSchemes);
    m_yearLocked = false;   // permanent data, not the business year's
    goreS = m_schemeHeads;
    UniverDS = m_schemeLines;
    NotebookPolja->setActivePage(QStringLiteral("Knjizenja"));
    NotebookGrid->setActivePage(QStringLiteral("2 Grid"));
    {
        const QSignalBlocker block(comboFilter);
        comboFilter->clear();
        comboFilter->addItem(QString());
    }
    Frame241->gridMaster->setDataSource(goreS);
    Frame241->gridMaster->setColumns({{QStringLiteral("Sifra"), u("Šifra"), 60}, {QStringLiteral("Naziv"), {}, 300}});
    Frame241->gridChild->setDataSource(UniverDS);
    Frame241->gridChild->setColumns({{QStringLiteral("Broj"), {}, 40},
                                     {QStringLiteral("dug"), QStringLiteral("Duguje"), 70},
                                     {QStringLiteral("potrazivanje"), u("Potražuje"), 70},
                                     {QStringLiteral("Naziv konta"), {}, 220},
                                     {QStringLiteral("ZatvaranjeKonto"), QStringLiteral("Konto zatv."), 70},
                                     {QStringLiteral("Opis"), {}, 200}});
    navigator->setDataSource(goreS);
    EnableMasterControls(false);
    EnableDetailControls(false);
    EnableBrowseControls(true);
}

// Sets the window up for a kind and may be called again on an open window. Schemes and payment
// orders have their own set-up and return early; the rest serves the calculation kinds and the PPP
// kind. m_kind has to be set before the filters and the Enable methods run, because the mode tests
// they use read it.
void TUnosAutoriF::Prepare(const QString& kind)
{
    if (m_kind == kind && (m_masterOn || m_detailOn)) {
        applyKind();   // brought to the front while keying: it stays as it is
        return;
    }
    if (kind == QLatin1String(kKindSchemes)) {
        prepareSchemes();
        return;
    }
    for (const OrderModeKind& k : kOrderModes)
        if (kind == QLatin1String(k.mode)) {
            prepareOrders(kind);
            return;
        }
    m_kind = kind;
    m_yearLocked = shell::CurrentProgram().yearClosed;
    NotebookPolja->setActivePage(PppMode() ? QStringLiteral("5") : QStringLiteral("Unos Autori"));
    NotebookGrid->setActivePage(QStringLiteral("2 Grid"));
    for (const Mode& m : kModes)
        if (kind == QLatin1String(m.kind) && m.help > 0)
            shell::SetHelpContext(this, m.help);
    {
        const QSignalBlocker block(comboFilter);
        comboFilter->clear();
        if (PppMode())
            comboFilter->addItem(QString());
        else
            comboFilter->addItems(TUgovoriDM::SearchColumns());
        comboFilter->setCurrentIndex(0);
    }
    ui::DBGrid* grid = Frame241->gridMaster;
    grid->setColumns(headerColumns());
    if (PppMode()) {
        // The payment date, the percentage and the kind say nothing here.
        for (int c : {2, 3, 4, 5})
            grid->setColumnHidden(c, true);
        grid->setColumnTitle(8, QStringLiteral("Troskovi"));
        grid->setColumnTitle(11, QStringLiteral("Zdravstvo"));
        Frame241->gridChild->hide();
        resize(width(), 650);
    } else {
        grid->setColumnHidden(6, true);
    }
    // The engagement contracts are calculated with normalized costs only.
    Frame221->DBComboVrstaObracuna->setItems(m_kind == QLatin1String(kKindEngagement)
                                                 ? QStringList{u(kMethodNormalized)}
                                                 : QStringList{u(kMethodNormalized), QStringLiteral("stvarni")});
    // From here on the shared datasets should hold this window's kind, since the calls below read
    // the current record. The state handler is then called by hand, because the dataset may not
    // have changed its state and so may not have called it.
    applyKind();
    goreS->onStateChange(*goreS);
    EnableMasterControls(false);
    EnableDetailControls(false);
    EnableBrowseControls(true);
    ShowCostFields();
    goreSDataChange();
}

// The contract datasets are shared by every contract window: while another
// window keys a contract, this one starts nothing that would store or drop it.
bool TUnosAutoriF::keyedElsewhere() const
{
    // A flag set in this window means that it is the one keying, so an open record is its own.
    // Without the flags the record belongs to another window: if the author window is inserting a
    // header and "Novi" is clicked in the service window, both flags are off here, the shared
    // dataset is in Insert, and the command is refused with a message.
    if (m_masterOn || m_detailOn || !goreS->dataset())
        return false;
    if (!editing(headers()) && !editing(lines()))
        return false;
    ui::interaction().information(FixedAssetMode() ? u("U drugom prozoru se upravo unosi dokument. Završite ili odustanite "
                                                       "od unosa u tom prozoru.")
                                                   : u("U drugom prozoru se upravo unosi ugovor. Završite ili odustanite od "
                                                       "unosa u tom prozoru."));
    return true;
}

// Brings the shared data back to this window's kind, on activation and before a command that
// depends on it. Schemes and fixed assets need nothing from here, and payment orders just have
// their filter renewed.
void TUnosAutoriF::applyKind()
{
    if (OrderMode()) {
        applyOrderFilter();   // the shared batch list shows this window's kind again
        return;
    }
    TUgovoriDM* d = UgovoriDM();
    if (!d || m_kind.isEmpty() || SchemeMode() || FixedAssetMode())
        return;
    if (d->Kind() == m_kind)
        return;
    if (editing(headers()) || editing(lines()))
        return;   // another window of the kind is keying; its filter stays
    d->SetKind(m_kind);
    // The search text belongs to this window while the filter is shared, so the search is run
    // again after another window's kind was in force.
    if (!editFilter->text().isEmpty())
        editFilterChange();
}

// ---------------------------------------------------------------- states

void TUnosAutoriF::EnableBrowseControls(bool enable)
{
    // A flag set in the rights row takes a right away: with izmena set the change button stays off
    // even while browsing, and a row without a flag restricts nothing.
    const shell::RightRow r = shell::FormRights(objectName());
    const bool row = r.anySet();
    // A window opened in a locked year changes nothing: only its lists and "Povratak".
    const bool locked = m_yearLocked;
    Frame241->gridMaster->setEnabled(enable);
    if (PppMode())
        Frame241->gridChild->setVisible(false);
    else
        Frame241->gridChild->setEnabled(enable);
    comboFilter->setEnabled(enable && !PppMode() && !SchemeMode());
    editFilter->setEnabled(enable && !PppMode() && !SchemeMode());
    buttonIzmeni->setEnabled(enable && !locked && !(row && r.izmena));
    buttonPovratak->setEnabled(enable);
    // Schemes are added and deleted in their code list, so this button and the delete button stay
    // off in that mode whatever the rights say, while the change button still leads to the lines
    // of the scheme.
    buttonNovi->setEnabled(enable && !locked && !(row && r.unos) && !SchemeMode());
    buttonObrisi->setEnabled(enable && !locked && !(row && r.brisanje) && !SchemeMode());
    navigator->setEnabled(enable);
    SpeedButtonPretraga->setEnabled(enable && FixedAssetMode());
}

// What EnableMasterControls turns on for the mode: fields, pickers and the two header buttons. The
// path of the Enter key comes from editorHeaderOrder instead, so a new control may have to go into
// both. Schemes have no header editor and give an empty list.
QList<QWidget*> TUnosAutoriF::headerControls() const
{
    if (SchemeMode())
        return {};
    if (FixedAssetMode()) {
        TFrameOS* f = FrameOS1;
        QList<QWidget*> out = f->headerOrder;
        out << f->DBCheckAktiv << f->SpeedButtonVrsta << f->SpeedButtonMesto << f->SpeedButtonNPM
            << f->SpeedButtonKomitent << f->SpeedButtonIzvor << f->BitBtnPrihvatiGl << f->BitBtnOdustaniGl;
        return out;
    }
    if (OrderMode())   // the date of a batch is not changed here
        return {FrameVir1->DBEditBroj, FrameVir1->DBEditSvrha, FrameVir1->DBEditDuznik, FrameVir1->DBEditRacunDuznik,
                FrameVir1->BitBtnPrihvatiGl, FrameVir1->BitBtnOdustaniGl};
    if (PppMode())
        return {Frame301->DBEditBroj, Frame301->DBEditDatumIsplate, Frame301->DBEditOpis, Frame301->BitBtnPrihvatiGl,
                Frame301->BitBtnOdustaniGl};
    TFrame22* f = Frame221;
    QList<QWidget*> out{f->DBEditBroj,      f->DBEditDatumObracuna, f->DBEditDatumIsplate, f->DBEditOVP,
                        f->DBEditIzvor,     f->DBEditPodizvor,      f->SpeedButtonIzvor,   f->SpeedButtonPodizvor,
                        f->BitBtnPrihvatiGl, f->BitBtnOdustaniGl};
    // Engagement contracts have one method, so the combo stays disabled for them, and the
    // percentage is typed for author fees alone. EnableMasterControls has already disabled both
    // controls for the kinds that do not add them here.
    if (m_kind != QLatin1String(kKindEngagement))
        out << f->DBComboVrstaObracuna;
    if (m_kind == QLatin1String(kKindAuthor))
        out << f->DBEditProcenat;
    return out;
}

// The line counterpart of headerControls. The navigator and the buttons are in the list too, so
// the whole line editor stays off until EnableDetailControls(true) follows an accepted header or,
// for schemes, the change button.
QList<QWidget*> TUnosAutoriF::lineControls() const
{
    if (FixedAssetMode()) {
        TFrameOS* f = FrameOS1;
        QList<QWidget*> out = f->lineOrder;
        out << f->SpeedButtonSifraOS << f->DBNavigatorSt << f->BitBtnNovi << f->BitBtnObrisi << f->BitBtnPrihvati
            << f->BitBtnOdustani << f->BitBtnPovratak;
        return out;
    }
    if (OrderMode()) {
        TFrameVir* f = FrameVir1;
        QList<QWidget*> out = f->lineOrder;
        out << f->DBNavigatorSt << f->BitBtnNovi << f->BitBtnObrisi << f->BitBtnPrihvati << f->BitBtnOdustani
            << f->BitBtnPovratak;
        return out;
    }
    if (SchemeMode()) {
        TFrameKnj* f = FrameKnj1;
        QList<QWidget*> out = f->lineOrder;
        out << f->SpeedButtonKonto << f->DBNavigatorSt << f->BitBtnNovi << f->BitBtnObrisi << f->BitBtnPrihvati
            << f->BitBtnOdustani << f->BitBtnPovratak;
        return out;
    }
    if (PppMode()) {
        TFrame30* f = Frame301;
        QList<QWidget*> out = f->lineOrder;
        out << f->DBEditBrDok << f->SpeedButtonSifra << f->DBNavigatorSt << f->BitBtnNovi << f->BitBtnObrisi
            << f->BitBtnPrihvati << f->BitBtnOdustani << f->BitBtnPovratak;
        return out;
    }
    TFrame22* f = Frame221;
    QList<QWidget*> out = f->lineOrder;
    out << f->DBEditBrDok << f->SpeedButtonSifra << f->SpeedButtonKonto << f->SpeedButtonVrAnal
        << f->SpeedButtonAnalitika << f->SpeedButtonPodekonom << f->DBNavigatorSt << f->BitBtnNovi << f->BitBtnObrisi
        << f->BitBtnPrihvati << f->BitBtnOdustani << f->BitBtnPovratak;
    return out;
}

// Gives a button of the mode's line editor by position: 0 new, 1 delete, 2 accept, 3 cancel, 4
// back. The shared handlers rely on these numbers instead of the names in the frames, so the lists
// must keep the same order and the index must stay within 0 to 4.
ui::PushButton* TUnosAutoriF::lineButton(int i) const
{
    if (FixedAssetMode())
        return QList<ui::PushButton*>{FrameOS1->BitBtnNovi, FrameOS1->BitBtnObrisi, FrameOS1->BitBtnPrihvati,
                                      FrameOS1->BitBtnOdustani, FrameOS1->BitBtnPovratak}
            .at(i);
    if (OrderMode())
        return QList<ui::PushButton*>{FrameVir1->BitBtnNovi, FrameVir1->BitBtnObrisi, FrameVir1->BitBtnPrihvati,
                                      FrameVir1->BitBtnOdustani, FrameVir1->BitBtnPovratak}
            .at(i);
    if (SchemeMode())
        return QList<ui::PushButton*>{FrameKnj1->BitBtnNovi, FrameKnj1->BitBtnObrisi, FrameKnj1->BitBtnPrihvati,
                                      FrameKnj1->BitBtnOdustani, FrameKnj1->BitBtnPovratak}
            .at(i);
    const QList<ui::PushButton*> b =
        PppMode() ? QList<ui::PushButton*>{Frame301->BitBtnNovi, Frame301->BitBtnObrisi, Frame301->BitBtnPrihvati,
                                           Frame301->BitBtnOdustani, Frame301->BitBtnPovratak}
                  : QList<ui::PushButton*>{Frame221->BitBtnNovi, Frame221->BitBtnObrisi, Frame221->BitBtnPrihvati,
                                           Frame221->BitBtnOdustani, Frame221->BitBtnPovratak};
    return b.at(i);
}

// The header fields of the mode's editor, and its header buttons.
QList<QWidget*> TUnosAutoriF::editorHeaderOrder() const
{
    if (SchemeMode())
        return {};
    if (FixedAssetMode())
        return FrameOS1->headerOrder;
    return OrderMode() ? FrameVir1->headerOrder : PppMode() ? Frame301->headerOrder : Frame221->headerOrder;
}

// Schemes have no header buttons and would get those of Frame221, so callers ask for one just
// while a header is being edited.
ui::PushButton* TUnosAutoriF::headerButton(bool accept) const
{
    if (FixedAssetMode())
        return accept ? FrameOS1->BitBtnPrihvatiGl : FrameOS1->BitBtnOdustaniGl;
    if (OrderMode())
        return accept ? FrameVir1->BitBtnPrihvatiGl : FrameVir1->BitBtnOdustaniGl;
    if (PppMode())
        return accept ? Frame301->BitBtnPrihvatiGl : Frame301->BitBtnOdustaniGl;
    return accept ? Frame221->BitBtnPrihvatiGl : Frame221->BitBtnOdustaniGl;
}

// The fields Enter walks through in the header. Disabled and hidden ones are dropped, so the
// number of a stored calculation or the cost field of the other method does not stop the walk.
QList<QWidget*> TUnosAutoriF::headerOrder() const
{
    QList<QWidget*> out;
    for (QWidget* w : editorHeaderOrder())
        if (w->isEnabled() && w->isVisibleTo(this))
            out << w;
    return out;
}

// Disabled fields stay in this list, unlike in headerOrder: eventFilter steps over them itself,
// and lineAccept commits whatever is visible.
QList<QWidget*> TUnosAutoriF::lineOrder() const
{
    QList<QWidget*> out;
    for (QWidget* w : FixedAssetMode() ? FrameOS1->lineOrder
                      : OrderMode()    ? FrameVir1->lineOrder
                      : SchemeMode() ? FrameKnj1->lineOrder
                      : PppMode()    ? Frame301->lineOrder
                                     : Frame221->lineOrder)
        if (w->isVisibleTo(this))
            out << w;
    return out;
}

void TUnosAutoriF::EnableMasterControls(bool enable)
{
    // The flag is more than a mirror of the controls: keyedElsewhere, the Escape key, closeEvent
    // and the number fields read it to know that the header stage is open in this window.
    m_masterOn = enable;
    // Everything of the header editors off first, then the mode's own on.
    for (QWidget* w : {static_cast<QWidget*>(Frame221->DBEditBroj), static_cast<QWidget*>(Frame221->DBEditDatumObracuna),
                       static_cast<QWidget*>(Frame221->DBEditDatumIsplate), static_cast<QWidget*>(Frame221->DBEditOVP),
                       static_cast<QWidget*>(Frame221->DBEditIzvor), static_cast<QWidget*>(Frame221->DBEditPodizvor),
                       static_cast<QWidget*>(Frame221->SpeedButtonIzvor),
                       static_cast<QWidget*>(Frame221->SpeedButtonPodizvor),
                       static_cast<QWidget*>(Frame221->BitBtnPrihvatiGl),
                       static_cast<QWidget*>(Frame221->BitBtnOdustaniGl),
                       static_cast<QWidget*>(Frame221->DBComboVrstaObracuna),
                       static_cast<QWidget*>(Frame221->DBEditProcenat), static_cast<QWidget*>(Frame301->DBEditBroj),
                       static_cast<QWidget*>(Frame301->DBEditDatumIsplate), static_cast<QWidget*>(Frame301->DBEditOpis),
                       static_cast<QWidget*>(Frame301->BitBtnPrihvatiGl),
                       static_cast<QWidget*>(Frame301->BitBtnOdustaniGl),
                       static_cast<QWidget*>(FrameVir1->DBEditBroj), static_cast<QWidget*>(FrameVir1->DBEditSvrha),
                       static_cast<QWidget*>(FrameVir1->DBEditDuznik),
                       static_cast<QWidget*>(FrameVir1->DBEditRacunDuznik),
                       static_cast<QWidget*>(FrameVir1->BitBtnPrihvatiGl),
                       static_cast<QWidget*>(FrameVir1->BitBtnOdustaniGl)})
        w->setEnabled(false);
    for (QWidget* w : FrameOS1->headerOrder + QList<QWidget*>{FrameOS1->DBCheckAktiv, FrameOS1->SpeedButtonVrsta,
                                                             FrameOS1->SpeedButtonMesto, FrameOS1->SpeedButtonNPM,
                                                             FrameOS1->SpeedButtonKomitent, FrameOS1->SpeedButtonIzvor,
                                                             FrameOS1->BitBtnPrihvatiGl, FrameOS1->BitBtnOdustaniGl})
        w->setEnabled(false);
    if (m_kind.isEmpty())
        return;
    for (QWidget* w : headerControls())
        w->setEnabled(enable);
    // Runs last because the loop above has just enabled the number field along with the rest, and
    // the state handler corrects that. For a change the dataset is already in Edit and the number
    // goes off again; for a new record it stays off until the append that follows puts the dataset
    // into Insert.
    goreS->onStateChange(*goreS);
}

void TUnosAutoriF::EnableDetailControls(bool enable)
{
    m_detailOn = enable;
    for (TFrame22* f : {Frame221})
        for (QWidget* w : f->lineOrder + QList<QWidget*>{f->DBEditBrDok, f->SpeedButtonSifra, f->SpeedButtonKonto,
                                                         f->SpeedButtonVrAnal, f->SpeedButtonAnalitika,
                                                         f->SpeedButtonPodekonom, f->DBNavigatorSt, f->BitBtnNovi,
                                                         f->BitBtnObrisi, f->BitBtnPrihvati, f->BitBtnOdustani,
                                                         f->BitBtnPovratak})
            w->setEnabled(false);
    for (QWidget* w : Frame301->lineOrder + QList<QWidget*>{Frame301->DBEditBrDok, Frame301->SpeedButtonSifra,
                                                            Frame301->DBNavigatorSt, Frame301->BitBtnNovi,
                                                            Frame301->BitBtnObrisi, Frame301->BitBtnPrihvati,
                                                            Frame301->BitBtnOdustani, Frame301->BitBtnPovratak})
        w->setEnabled(false);
    for (QWidget* w : FrameKnj1->lineOrder + QList<QWidget*>{FrameKnj1->SpeedButtonKonto, FrameKnj1->DBNavigatorSt,
                                                             FrameKnj1->BitBtnNovi, FrameKnj1->BitBtnObrisi,
                                                             FrameKnj1->BitBtnPrihvati, FrameKnj1->BitBtnOdustani,
                                                             FrameKnj1->BitBtnPovratak})
        w->setEnabled(false);
    for (QWidget* w : FrameVir1->lineOrder + QList<QWidget*>{FrameVir1->DBNavigatorSt, FrameVir1->BitBtnNovi,
                                                             FrameVir1->BitBtnObrisi, FrameVir1->BitBtnPrihvati,
                                                             FrameVir1->BitBtnOdustani, FrameVir1->BitBtnPovratak})
        w->setEnabled(false);
    for (QWidget* w : FrameOS1->lineOrder + QList<QWidget*>{FrameOS1->SpeedButtonSifraOS, FrameOS1->DBNavigatorSt,
                                                           FrameOS1->BitBtnNovi, FrameOS1->BitBtnObrisi,
                                                           FrameOS1->BitBtnPrihvati, FrameOS1->BitBtnOdustani,
                                                           FrameOS1->BitBtnPovratak})
        w->setEnabled(false);
    if (m_kind.isEmpty())
        return;
    for (QWidget* w : lineControls())
        w->setEnabled(enable);
    // A line being keyed has to be accepted or given up before the next one, so the button for a
    // new line stays off meanwhile.
    if (enable)
        lineButton(0)->setEnabled(!editing(lines()));
}

// Shows either the percentage or the amount of the costs, depending on the method of calculation.
// It applies to author fees and service contracts; the engagement kind has one method, so its
// fields are left as they are.
void TUnosAutoriF::ShowCostFields()
{
    if (m_kind != QLatin1String(kKindAuthor) && m_kind != QLatin1String(kKindService))
        return;
    TFrame22* f = Frame221;
    // The combo comes first because it shows the user's choice before the record takes it; the
    // stored value serves when the combo is empty. With "stvarni" the percentage and its label
    // disappear and the costs field appears.
    QString method = f->DBComboVrstaObracuna->currentText();
    if (method.isEmpty() && goreS->dataset() && headers().active() && (!headers().isEmpty() || editing(headers())))
        method = headers()[QStringLiteral("Vrsta obracuna")].asString();
    const bool normalized = method == QLatin1String(kMethodNormalized);
    f->LabelProcenat->setVisible(normalized);
    f->DBEditProcenat->setVisible(normalized);
    f->LabelTroskovi->setVisible(!normalized);
    f->DBEditTroskovi->setVisible(!normalized);
}

// ---------------------------------------------------------------- the list

void TUnosAutoriF::buttonNoviClick()
{
    if (SchemeMode())
        return;   // the schemes are kept in the code list "Vrste knjizenja"
    if (keyedElsewhere())
        return;
    // Clearing the text runs the search again and lifts its filter while nothing is keyed yet;
    // once a batch is in Insert, applyOrderFilter refuses to change the filter.
    editFilter->clear();
    if (FixedAssetMode()) {
        EnableBrowseControls(false);
        EnableMasterControls(true);
        EnableDetailControls(false);
        PageControl1->setCurrentIndex(1);
        headers().append();
        FrameOS1->DBEditDatum->setFocus();
        return;
    }
    if (OrderMode()) {
        // A new batch is of the window's kind, so it stays in the list.
        EnableBrowseControls(false);
        EnableMasterControls(true);
        EnableDetailControls(false);
        PageControl1->setCurrentIndex(1);
        // Comes after EnableMasterControls: the switch to Insert calls the state handler, which
        // enables the number field if m_masterOn is set, and a disabled field would not take the
        // focus below.
        headers().append();
        headers()[QStringLiteral("Vrsta")].setValue(OrderKind());
        FrameVir1->DBEditBroj->setFocus();
        return;
    }
    if (ContractMode()) {
        // The constants of the calculation must be there first.
        db::Dataset* k = PodaciF() ? PodaciF()->DataSet(QStringLiteral("KonstAutori")) : nullptr;
        // Tested before the controls change, so a refusal leaves the window browsing. The PPP kind
        // passes without these constants, since its amounts are typed into the lines.
        if (!k || !k->active() || k->isEmpty() || k->fieldByName(QStringLiteral("AutoriPD")).isNull() ||
            k->fieldByName(QStringLiteral("AutoriPIO")).isNull()) {
            shell::ShowNumberedMessage(2062, QStringLiteral("Greska"), 1);
            return;
        }
    }
    applyKind();
    EnableBrowseControls(false);
    EnableMasterControls(true);
    EnableDetailControls(false);
    PageControl1->setCurrentIndex(1);
    UgovoriDM()->InsertHeader(m_kind);
    if (ContractMode()) {
        // headerAccept refuses a calculation without source and sub-source, so a new one starts
        // with a code in both, which the user may change.
        headers()[QStringLiteral("SifraIzvoraFinan")].setValue(QStringLiteral("01"));
        headers()[QStringLiteral("SifraPodizvoraFinan")].setValue(QStringLiteral("01"));
        Frame221->DBEditDatumObracuna->setFocus();
    } else {
        Frame301->DBEditDatumIsplate->setFocus();
    }
    ShowCostFields();
}

// Opens the current record for change. Contracts, batches and fixed-asset documents go to the
// header editor, while a scheme goes straight to its lines. The refusals come before edit(), so
// the dataset is not left in Edit when the window stays in browse mode.
void TUnosAutoriF::buttonIzmeniClick()
{
    if (keyedElsewhere())
        return;
    db::Dataset& h = headers();
    if (!h.active() || h.isEmpty())
        return;
    if (SchemeMode()) {
        // Straight to the lines of the current scheme.
        EnableBrowseControls(false);
        EnableMasterControls(false);
        EnableDetailControls(true);
        PageControl1->setCurrentIndex(1);
        lineButton(0)->setFocus();
        return;
    }
    applyKind();
    // A contract from which a voucher draft was made takes no change here.
    if (!OrderMode() && !FixedAssetMode() && h[QStringLiteral("knji")].asString() == QLatin1String("Da") && !UgovoriDM()->AllowLockedEdit) {
        EnableMasterControls(false);
        EnableDetailControls(false);
        EnableBrowseControls(true);
        shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 1);
        return;
    }
    // The record goes into Edit first, so that EnableMasterControls finds that state and its call
    // of the state handler keeps the number field off.
    h.edit();
    EnableBrowseControls(false);
    EnableMasterControls(true);
    EnableDetailControls(false);
    PageControl1->setCurrentIndex(1);
    if (FixedAssetMode())
        FrameOS1->DBEditDatum->setFocus();
    else if (OrderMode())
        FrameVir1->DBEditSvrha->setFocus();
    else if (ContractMode())
        Frame221->DBEditDatumObracuna->setFocus();
    else
        Frame301->DBEditDatumIsplate->setFocus();
    if (m_kind == QLatin1String(kKindAuthor))
        ShowCostFields();
}

// Deletes the current record after a confirmation. The test for keying elsewhere comes first,
// because the dataset is shared and the record may be the one another window has open.
void TUnosAutoriF::buttonObrisiClick()
{
    if (SchemeMode())
        return;
    if (keyedElsewhere())
        return;
    ui::BusyCursor busy;
    db::Dataset& h = headers();
    if (!h.active() || h.isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // Only Abort is caught here, the quiet way in which a rule of the dataset refuses; another
    // database error passes on to the caller.
    try {
        h.deleteRecord();
    } catch (const db::Abort&) {
        // The rule said why (payment orders or a voucher draft).
    }
    goreSDataChange();
}

// clear() signals textChanged only when there was text, so the direct call covers a change of
// column with an empty search field.
void TUnosAutoriF::comboFilterChange()
{
    editFilter->clear();
    editFilterChange();
}

void TUnosAutoriF::editFilterChange()
{
    if (FixedAssetMode()) {
        osSearch(false);
        return;
    }
    if (OrderMode()) {
        applyOrderFilter();
        return;
    }
    TUgovoriDM* d = UgovoriDM();
    if (!d || PppMode() || SchemeMode() || m_kind.isEmpty())
        return;
    // The module may still hold the kind of another window; a search without this would look
    // through the wrong contracts.
    if (d->Kind() != m_kind)
        d->SetKind(m_kind);
    const bool ok = d->SearchHeaders(comboFilter->currentText(), editFilter->text());
    // A number column takes digits only: the text turns red and the list shows every contract of the kind.
    ui::setRefusedBackground(editFilter, !ok);
}

// Runs when the current header or one of its values changes, and refreshes what the editors show
// beside the fields: the cost fields and the names of source and sub-source. Fixed assets take
// their own path, and schemes and orders stop before the names, which belong to contract headers.
void TUnosAutoriF::goreSDataChange()
{
    if (FixedAssetMode()) {
        osShowDocument();
        return;
    }
    ShowCostFields();
    if (!goreS->dataset() || SchemeMode() || OrderMode())
        return;
    db::Dataset& h = headers();
    const bool any = h.active() && (!h.isEmpty() || editing(h));
    // Turns a code of the header into its name from a code list. A missing or closed list, an
    // empty code or no record gives an empty label, so no name is left over from the previous
    // record.
    const auto name = [&](const char* list, const char* field) {
        if (!any)
            return QString();
        db::Dataset* ds = PodaciF() ? PodaciF()->DataSet(QString::fromLatin1(list)) : nullptr;
        const QString code = h[QString::fromLatin1(field)].asString();
        if (!ds || !ds->active() || code.isEmpty())
            return QString();
        return ds->lookup(QStringLiteral("Sifra"), code, QStringLiteral("Naziv")).toString();
    };
    Frame221->LabelIzvor->setText(name("TdmDorvDataModule.IzvFinan", "SifraIzvoraFinan"));
    Frame221->LabelPodizvor->setText(name("TdmDorvDataModule.PodizvFinan", "SifraPodizvoraFinan"));
}

// Follows the lines into and out of keying. When a line starts to be keyed, the list and its
// buttons go off; when it ends they come back, but just if neither editor is open, since browsing
// has to stay off for the whole header and line stage.
void TUnosAutoriF::UniverDSStateChange()
{
    if (!UniverDS->dataset() || m_kind.isEmpty())
        return;
    const bool keyed = editing(lines());
    if (keyed)
        EnableBrowseControls(false);
    else if (!m_masterOn && !m_detailOn)
        EnableBrowseControls(true);
    if (m_detailOn)
        lineButton(0)->setEnabled(!keyed);
}

// ---------------------------------------------------------------- header editor

void TUnosAutoriF::headerAccept()
{
    db::Dataset& h = headers();
    // Writes the typed text into the record before the tests below read it. The first field whose
    // text does not convert ends the accept, and the window stays in the header.
    for (QWidget* w : editorHeaderOrder())
        if (w->isEnabled() && !commit(w))
            return;
    if (ContractMode()) {
        TFrame22* f = Frame221;
        const QString method =
            f->DBComboVrstaObracuna->currentText().isEmpty() ? h[QStringLiteral("Vrsta obracuna")].asString()
                                                             : f->DBComboVrstaObracuna->currentText();
        if (method == QLatin1String(kMethodNormalized) && h[QStringLiteral("Proc norm troskova")].isNull()) {
            ui::interaction().message(ui::MessageKind::Warning, QStringLiteral("Upozorenje"),
                                      u("Morate popuniti i procenat normiranih troskova"), ui::Buttons::Ok);
            f->DBEditProcenat->setFocus();
            return;
        }
        if (h[QStringLiteral("SifraIzvoraFinan")].isNull() || h[QStringLiteral("SifraPodizvoraFinan")].isNull()) {
            ui::interaction().message(ui::MessageKind::Warning, QStringLiteral("Upozorenje"),
                                      u("Morate popuniti i izvor i podizvor finansiranja"), ui::Buttons::Ok);
            (h[QStringLiteral("SifraIzvoraFinan")].isNull() ? f->DBEditIzvor : f->DBEditPodizvor)->setFocus();
            return;
        }
    } else if (PppMode() && editing(h)) {
        // The PPP editor enables no field for the method or the percentage, so the fixed pair,
        // normalized costs with 40, is written at each accept of a new or changed header.
        h[QStringLiteral("Vrsta obracuna")].setValue(u(kMethodNormalized));
        h[QStringLiteral("Proc norm troskova")].setValue(40);
    } else if (FixedAssetMode() && editing(h) && h[QStringLiteral("SifraVrstaPromene")].asString() == QLatin1String("007")) {
        // For the kind of change "007" the typed posting date is replaced by 1 January of the
        // program's year.
        h[QStringLiteral("DatumKnjizenja")].setValue(QDate(shell::CurrentProgram().year, 1, 1));
    }
    // SafePost can report failure, and a record still in editing counts as refused as well; in
    // both cases the header stage stays open. A header that was not being edited needs no post and
    // goes on to the lines.
    if (editing(h) && (!TGlavnaF::SafePost(h) || editing(h)))
        return;
    // Moves from the header stage to the line stage. The browse controls stay off so that the list
    // cannot move to another header while lines are being entered for this one.
    EnableBrowseControls(false);
    EnableMasterControls(false);
    EnableDetailControls(true);
    lineButton(0)->setFocus();
}

// Gives up the header and returns to the list. A header that is not being edited is left as it is,
// and the labels are refreshed at the end because the cancel may have changed the current record.
void TUnosAutoriF::headerCancel()
{
    if (editing(headers()))
        headers().cancel();
    EnableMasterControls(false);
    EnableDetailControls(false);
    EnableBrowseControls(true);
    PageControl1->setCurrentIndex(0);
    Frame241->gridMaster->setFocus();
    goreSDataChange();
}

// ---------------------------------------------------------------- line editor

QWidget* TUnosAutoriF::firstLineEdit() const
{
    if (FixedAssetMode())
        return FrameOS1->DBEditSifraOS;
    if (SchemeMode())
        return FrameKnj1->DBEditKonto;
    if (OrderMode())
        return FrameVir1->DBEditIznos;
    return PppMode() ? static_cast<QWidget*>(Frame301->DBEditSifra) : static_cast<QWidget*>(Frame221->DBEditSifra);
}

void TUnosAutoriF::lineNew()
{
    db::Dataset& h = headers();
    // A line needs a stored header to belong to, so nothing happens without one or while it is
    // still being keyed.
    if (!h.active() || h.isEmpty() || editing(h))
        return;
    lineButton(0)->setEnabled(false);
    firstLineEdit()->setFocus();
    lines().append();
}

// Deletes the current line without asking. A line still in Insert was never stored and is just
// cancelled, while a changed or browsed one is deleted from the dataset, where a rule may refuse
// with Abort.
void TUnosAutoriF::lineDelete()
{
    db::Dataset& s = lines();
    if (!s.active() || (s.isEmpty() && !editing(s)))
        return;
    if (s.state() == db::DataSetState::Insert) {
        s.cancel();
    } else {
        try {
            s.deleteRecord();
        } catch (const db::Abort&) {
            // The rule said why (a voucher draft was made).
        }
    }
    lineButton(0)->setEnabled(!editing(s));
}

// Stores the line: text into the fields, then the derived amounts of the PPP kind, then the post.
// A failure in one of these steps ends the accept and leaves the line open for correction.
void TUnosAutoriF::lineAccept()
{
    db::Dataset& s = lines();
    for (QWidget* w : lineOrder())
        if (!commit(w))
            return;
    if (editing(s)) {
        if (PppMode()) {
            // The recognised costs and the net follow from the amounts typed.
            const char* const needed[] = {"Bruto", "Porez dohodak", "Doprinos PIO", "PorezUsluge"};
            // A zero is an amount and passes; a null stops the accept, because a deduction that
            // was never entered would give a net that looks final but is too high.
            for (const char* f : needed)
                if (s[QString::fromLatin1(f)].isNull()) {
                    ui::interaction().message(
                        ui::MessageKind::Error, QStringLiteral("Greska"),
                        u("Neto se ne može izračunati: unesite bruto, porez, PIO i zdravstvo (makar 0)."),
                        ui::Buttons::Ok);
                    Frame301->DBEditBruto->setFocus();
                    return;
                }
            const core::Currency bruto = s[QStringLiteral("Bruto")].asCurrency();
            // With a gross of 1000 and a taxable income of 600 the recognised costs are 400.
            s[QStringLiteral("Iznos norm troskova")].setAsCurrency(bruto -
                                                                   s[QStringLiteral("Oporezivi prihod")].asCurrency());
            // With the same gross of 1000, tax 120, PIO 150 and health 30, the net is 700. The
            // recognised costs do not lower it; they are just the part of the gross that is not
            // taxable.
            s[QStringLiteral("Neto")].setAsCurrency(bruto - s[QStringLiteral("Porez dohodak")].asCurrency() -
                                                    s[QStringLiteral("Doprinos PIO")].asCurrency() -
                                                    s[QStringLiteral("PorezUsluge")].asCurrency());
        }
        if (!TGlavnaF::SafePost(s) || editing(s)) {
            firstLineEdit()->setFocus();
            return;
        }
    }
    lineButton(0)->setEnabled(true);
    ui::setCaptionRed(lineButton(2), false);
    ui::setCaptionRed(lineButton(3), false);
    lineButton(0)->setFocus();
}

void TUnosAutoriF::lineCancel()
{
    if (editing(lines()))
        lines().cancel();
    lineButton(0)->setEnabled(true);
    ui::setCaptionRed(lineButton(2), false);
    ui::setCaptionRed(lineButton(3), false);
    lineButton(0)->setFocus();
}

void TUnosAutoriF::lineBack()
{
    // A line still being keyed is neither stored nor dropped by going back: accept and cancel turn
    // red to show the choice, and the window stays where it is.
    if (editing(lines())) {
        ui::setCaptionRed(lineButton(2), true);
        ui::setCaptionRed(lineButton(3), true);
        return;
    }
    EnableMasterControls(false);
    EnableDetailControls(false);
    EnableBrowseControls(true);
    PageControl1->setCurrentIndex(0);
    Frame241->gridMaster->setFocus();
}

// ---------------------------------------------------------------- shortcuts

// F10 and F9 print the orders of the current batch (laser, matrix) in the
// payment-order modes; the other modes have nothing on them.
void TUnosAutoriF::Action1Execute()
{
    if (FixedAssetMode() && m_osCommands.print)
        m_osCommands.print();
    if (OrderMode())
        printOrders(true);
}

void TUnosAutoriF::Action2Execute()
{
    if (OrderMode())
        printOrders(false);
}

void TUnosAutoriF::Action3Execute()
{
    if (m_kind != QLatin1String(kKindAuthor))
        return;
    TFrame22* f = Frame221;
    // The code may have been typed but not yet written to the record, since the field can still
    // have the focus; without this the number would be looked up for the old person.
    f->DBEditSifra->commit();
    db::Dataset& s = lines();
    const QString person =
        s.active() && (editing(s) || !s.isEmpty()) ? QString(s[QStringLiteral("Sifra zaposlenog")].asString()) : QString();
    if (person.isEmpty()) {
        ui::interaction().information(u("Morate da fokusirate pravo polje, ili nije popunjeno vazno polje za prenos"));
        return;
    }
    if (!editing(s))
        return;   // a line only browsed takes nothing
    s[QStringLiteral("Broj ugovora")].setValue(UgovoriDM()->LastContractNumber(person));
}

void TUnosAutoriF::Action4Execute() {}

// ---------------------------------------------------------------- keyboard and closing

bool TUnosAutoriF::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, e);
    // The field is looked up in the header list and then in the line list; its text is written
    // first, and the focus goes to the next enabled field. After the last header field the accept
    // button of the header is clicked, after the last line field button 2, which accepts the line.
    // A control in neither list keeps its normal Enter.
    auto* w = qobject_cast<QWidget*>(watched);
    // Enter moves on to the next field; on the last it accepts.
    for (int part = 0; part < 2; ++part) {
        const QList<QWidget*> order = part == 0 ? headerOrder() : lineOrder();
        const int i = int(order.indexOf(w));
        if (i < 0)
            continue;
        // Text that does not convert keeps the focus where it is, and the key is swallowed so that
        // the control does not act on it as well.
        if (!commit(w))
            return true;
        int next = i + 1;
        // The line list may hold disabled fields, and they are passed over. With fields 0 to 3 in
        // the list and 2 disabled, Enter on 1 goes to 3; with 2 and 3 both disabled, next reaches
        // 4, the size of the list, and the line is accepted.
        while (next < order.size() && !order.at(next)->isEnabled())
            ++next;
        if (next < order.size())
            order.at(next)->setFocus();
        else if (part == 0)
            headerButton(true)->click();
        else
            lineButton(2)->click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Escape gives up what is being keyed: the header, the line, the lines (as
// their "Povratak"), and in browse mode the window.
void TUnosAutoriF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The header flag is asked first, then the lines. With a line being keyed Escape gives it up
    // through button 3, so a second Escape, with nothing keyed, reaches button 4 and returns to
    // the list.
    QPushButton* b = m_masterOn ? headerButton(false)
                     : m_detailOn ? (editing(lines()) ? lineButton(3) : lineButton(4))
                                  : buttonPovratak;
    if (b->isEnabled())
        b->click();
    e->accept();
}

// Refuses to close while a record is keyed or an editor is open, and paints the buttons that
// settle it: the two of the header, accept and cancel of the line, or "Povratak" when no line is
// open. On a real close it takes this window's search off the shared data.
void TUnosAutoriF::closeEvent(QCloseEvent* e)
{
    const bool keyed = goreS->dataset() && (editing(headers()) || editing(lines()));
    if (keyed || m_masterOn || m_detailOn) {
        // Nothing keyed is dropped by closing: accept it or give it up first.
        PageControl1->setCurrentIndex(1);
        if (m_masterOn) {
            ui::setCaptionRed(headerButton(true), true);
            ui::setCaptionRed(headerButton(false), true);
        } else if (editing(lines())) {
            ui::setCaptionRed(lineButton(2), true);
            ui::setCaptionRed(lineButton(3), true);
        } else {
            ui::setCaptionRed(lineButton(4), true);
        }
        e->ignore();
        return;
    }
    {
        // Blocked so that emptying the field does not start a search; the shared filters are reset
        // explicitly below, for the mode they belong to.
        const QSignalBlocker block(editFilter);
        editFilter->clear();
    }
    if (db::Dataset* g = FixedAssetMode() ? m_osHeads->dataset() : nullptr) {
        g->setFiltered(false);
        g->setFilter(QString());
    }
    // The search is reset just if the module still holds this window's kind. With another kind in
    // force the search belongs to another window and has to stay.
    if (TUgovoriDM* d = UgovoriDM(); d && !m_kind.isEmpty() && d->Kind() == m_kind)
        d->SearchHeaders(QString(), QString());
    e->accept();
}

// ---------------------------------------------------------------- pickers

bool TUnosAutoriF::pick(const QString& caption, const QString& mode, db::Dataset& target, const QString& field)
{
    // Runs a code picker and writes the chosen code into a field of the given dataset. True means
    // that the field was written; a cancelled picker or a closed dataset gives false and changes
    // nothing. The caption selects the code list, and the mode goes to RunPicker.
    std::unique_ptr<TUniver1F> picker;
    {
        ui::BusyCursor busy;
        picker = codelists::NewPicker(caption);
    }
    // The two index values point at the same column: Prezime is 0 in the order of the calculation
    // kinds and 2 in the PPP order Sifra, Ime, Prezime.
    if (caption == QLatin1String("Sifrarnik angazovanih lica po ugovoru"))
        picker->SetSearchChoices(PppMode() ? QStringList{u("Sifra"), u("Ime"), u("Prezime")}
                                           : QStringList{u("Prezime"), u("Ime"), u("Sifra")},
                                 PppMode() ? 2 : 0);
    const auto picked = codelists::RunPicker(*picker, mode);
    picker.reset();
    if (!picked || !target.active())
        return false;
    // A record only browsed is put into editing first. For a line this change of state reaches
    // UniverDSStateChange, which turns the list and the button for a new line off.
    if (!editing(target))
        target.edit();
    target[field].setValue(picked->code);
    return true;
}

void TUnosAutoriF::pickPerson()
{
    pick(u("Sifrarnik angazovanih lica po ugovoru"), u("autori u UnosAut"), lines(), u("Sifra zaposlenog"));
}

void TUnosAutoriF::pickAccount()
{
    pick(u("Kontni plan"), u("konta u UnosAut"), lines(), u("Konto"));
}

void TUnosAutoriF::pickKindOfAnalytics()
{
    // A new kind, even the same one again, leaves the line without its analytic.
    if (pick(u("Vrste analitika"), u("vrAnal u unosAutori"), lines(), u("SifraVrstaAnalitike")))
        lines()[QStringLiteral("SifraAnalitika")].clear();
}

void TUnosAutoriF::pickAnalytic()
{
    // The analytics offered depend on the kind in the line, so a kind typed but not yet written
    // has to reach the record before it is read.
    Frame221->DBEditVrAnal->commit();
    db::Dataset& s = lines();
    const QString kind = s.active() && (editing(s) || !s.isEmpty())
                             ? QString(s[QStringLiteral("SifraVrstaAnalitike")].asString())
                             : QString();
    if (kind.isEmpty()) {
        shell::ShowNumberedMessage(2065, QStringLiteral("greska"), 1);
        return;
    }
    const auto picked = codelists::PickAnalytic(kind, codelists::AnalyticModes::ContractLines);
    if (!picked || !s.active())
        return;
    if (!editing(s))
        s.edit();
    s[QStringLiteral("SifraAnalitika")].setValue(picked->code);
}

void TUnosAutoriF::pickSubClassification()
{
    pick(u("Podekonomske klasifikacije"), u("sifra"), lines(), u("SifraPodekonomKlas"));
}

void TUnosAutoriF::pickSource()
{
    // The source and the sub-source belong to the calculation as a whole and go into the header,
    // whereas the pickers above write to the current line.
    pick(u("Izvori finansiranja"), u("sifra"), headers(), u("SifraIzvoraFinan"));
}

void TUnosAutoriF::pickSubSource()
{
    pick(u("Podizvori finansiranja"), u("sifra"), headers(), u("SifraPodizvoraFinan"));
}

// ---------------------------------------------------------------- context commands

void TUnosAutoriF::changeDate(const QString& column, const QString& caption)
{
    // Asks for a date in the common dialog and hands it to the module for the given column of the
    // current header; the header editor is not opened. Both refusals come before the dialog is
    // touched.
    if (keyedElsewhere())
        return;
    db::Dataset& h = headers();
    if (!h.active() || h.isEmpty()) {
        ui::interaction().information(u("Morate izabrati neki ugovor."));
        return;
    }
    TfrmHelperUnos* dialog = frmHelperUnos();
    // The dialog is shared: what is changed for the date is put back afterwards.
    QList<QPair<QWidget*, bool>> shown;
    for (QWidget* w : dialog->findChildren<QWidget*>())
        shown.append({w, w->isVisibleTo(dialog)});
    const QString title = dialog->windowTitle();
    const QString label = dialog->Label1->text();
    dialog->ShowDateOnly(caption, u("Datum:"), QDate::currentDate());
    const bool ok = dialog->Execute();
    const QDate date = dialog->DateTimePicker1->date();
    for (const auto& [w, visible] : shown)
        w->setVisible(visible);
    // The two panels are set last and override what the loop restored for them: Panel1 ends hidden
    // and Panel3 shown, whatever they were before.
    dialog->Panel1->setVisible(false);
    dialog->Panel3->setVisible(true);
    dialog->setWindowTitle(title);
    dialog->Label1->setText(label);
    if (!ok)
        return;
    UgovoriDM()->ChangeHeaderDate(column, date);
    goreSDataChange();
}

void TUnosAutoriF::Promenedatumplacanja1Click()
{
    // The menu text says "datum placanja", but the column changed is DatumObracuna; the column
    // Datum isplate has its own command below.
    changeDate(QStringLiteral("DatumObracuna"), u("Promeni datum placanja"));
}

void TUnosAutoriF::Promenidatumisplate1Click()
{
    changeDate(QStringLiteral("Datum isplate"), u("Promeni datum isplate"));
}

void TUnosAutoriF::Kreirajduplikatugovora1Click()
{
    if (keyedElsewhere())
        return;
    ui::BusyCursor busy;
    // Duplicate takes no kind, so the shared module must first be on the kind of this window.
    applyKind();
    UgovoriDM()->Duplicate();
}

// ---------------------------------------------------------------- opening

void OpenPostingSchemeEntry(TGlavnaF& main)
{
    TPodaciF* podaci = PodaciF();
    // Tested before opening, since the constructor accepts missing datasets but headers() and
    // lines() dereference them.
    if (!podaci || !podaci->DataSet(QStringLiteral("knj")) || !podaci->DataSet(QStringLiteral("VrsteKnji")))
        return;
    ui::BusyCursor busy;
    if (auto* w = main.OpenChildForm<TUnosAutoriF>(EntryCaption(QString::fromLatin1(kKindSchemes))))
        w->Prepare(QString::fromLatin1(kKindSchemes));
}

// The caller gives the kind of contract, and the window opens under the order mode that belongs to
// it: the author kind, for instance, leads to "virmani autor" and the title "Ispis virmana -
// autorski honorari". A kind without a row in kOrderModes opens nothing.
void OpenContractOrderReview(TGlavnaF& main, const QString& kind)
{
    if (!payments::VirmaniDM())
        return;
    for (const OrderModeKind& k : kOrderModes)
        if (kind == QLatin1String(k.contract)) {
            ui::BusyCursor busy;
            const QString mode = QString::fromLatin1(k.mode);
            if (auto* w = main.OpenChildForm<TUnosAutoriF>(EntryCaption(mode)))
                w->Prepare(mode);
        }
}

// Opens the window under the title that EntryCaption gives for the kind and then lets Prepare set
// the mode, so title and mode come from the same key. An unknown kind or a missing contract module
// opens nothing.
void OpenContractEntry(TGlavnaF& main, const QString& kind)
{
    const QString caption = EntryCaption(kind);
    if (caption.isEmpty() || !UgovoriDM())
        return;
    ui::BusyCursor busy;
    if (auto* w = main.OpenChildForm<TUnosAutoriF>(caption))
        w->Prepare(kind);
}

} // namespace contracts

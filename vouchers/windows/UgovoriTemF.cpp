/*
 * Implements the window that turns source documents into voucher drafts, and also starts and
 * deletes the fixed-asset runs. An Open function opens a child window under a mode caption and
 * calls the matching Show method, which binds DBGrid37 to that mode's data. From then on the
 * caption is the state that decides behaviour: both main handlers compare windowTitle() with the
 * caption constants and functions, so a caption must be built the same way for opening and for
 * dispatching. Draft jobs take the Record of the current row, pass it to a vouchers::Make function
 * and read the grid again afterwards. ChooseCostCentre uses the same window differently, as a
 * modal picker whose event loop ends when the window closes.
 */
#include "vouchers/windows/UgovoriTemF.h"
#include "shell/Messages.h"
#include "commerce/Invoices.h"
#include "vouchers/OutgoingInvoiceDrafts.h"

#include <QCloseEvent>
#include <QEventLoop>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "commerce/GoodsData.h"
#include "commerce/IncomingInvoices.h"
#include "commerce/RetailReports.h"
#include "platform/ui/core/Interaction.h"
#include "platform/db/Database.h"
#include "vouchers/ContractDrafts.h"
#include "vouchers/GoodsDrafts.h"
#include "vouchers/InvoiceDrafts.h"
#include "assets/Osf.h"
#include "assets/Runs.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Progress.h"
#include "platform/db/Errors.h"
#include "vouchers/windows/AccountDialogs.h"
#include "vouchers/windows/AmorRevF.h"
#include "vouchers/windows/WindowParts.h"

using commerce::GoodsKind;
using vouchers::ContractKind;

namespace {

// One contract mode: the kind together with the stage, where payment false means the draft for the
// calculation and true the draft for the payout.
struct ContractMode {
    ContractKind kind;
    bool payment;
};

// The contract captions in the dispatcher's order.
const QList<ContractMode>& contractModes()
{
    // BitBtn8Click finds a contract mode by building the caption of each pair here and comparing
    // it with the window title. A pair left out of this list would still open its window, but the
    // main button would make no draft there.
    static const QList<ContractMode> modes = {
        {ContractKind::Author, false},  {ContractKind::Author, true},     {ContractKind::Service, false},
        {ContractKind::Service, true},  {ContractKind::Engagement, false}, {ContractKind::Engagement, true},
    };
    return modes;
}

QString kindWords(ContractKind k)
{
    // Engagement breaks out to the return below the switch, which therefore also gives the words
    // for a value outside the three cases.
    switch (k) {
    case ContractKind::Author: return QStringLiteral("autorski honorari");
    case ContractKind::Service: return QStringLiteral("ugovori o delu");
    case ContractKind::Engagement: break;
    }
    return QStringLiteral("ugovori o angazovanju");
}

// The goods modes: caption words and the page of their documents.
struct GoodsMode {
    // The kind is the lookup key, words end the window caption and page is the tab title. Both
    // texts are read with fromLatin1, so they must stay within Latin-1.
    GoodsKind kind;
    const char *words, *page;
};
// This table serves both opening and dispatching: goodsMode looks a kind up in it, and
// BitBtn8Click walks it to recognise the caption. The words must differ between entries, since the
// first entry with a matching caption is the one used.
const GoodsMode kGoodsModes[] = {
    {GoodsKind::KalkulacijaUlaza, "ulazne kalkulacije", "Ulazne kalkulacije"},
    {GoodsKind::OtpremnicaKupcu, "otpremnice", "Otpremnice"},
    {GoodsKind::Trebovanje, "trebovanja", "Trebovanja"},
    {GoodsKind::MedjumagacinskiNalog, "medjumagacinski nalog", "Medjumagacinski nalog"},
    {GoodsKind::InternaOtpremnica, "interna otpremnica", "Interna otpremnica"},
    {GoodsKind::InternaPrijemnica, "interna prijemnica", "Interna prijemnica"},
};
const GoodsMode& goodsMode(GoodsKind k)
{
    for (const GoodsMode& m : kGoodsModes)
        if (m.kind == k)
            return m;
    // A kind without an entry gets the incoming calculations' words and page, so a new kind needs
    // its own entry or its window would carry the caption of KalkulacijaUlaza.
    return kGoodsModes[0];
}

} // namespace

namespace vouchers {

QString GoodsDraftsCaption(GoodsKind kind)
{
    // For OtpremnicaKupcu this gives "Pravljenje prednaloga - otpremnice", the same text
    // BitBtn8Click later compares with the window title.
    return QStringLiteral("Pravljenje prednaloga - ") + QString::fromLatin1(goodsMode(kind).words);
}

void OpenRetailDischargeDrafts(TGlavnaF& main)
{
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(kRetailDischargeCaption)) {
        w->ShowRetailReports();
        shell::SetHelpContext(w, 1205);
    }
}

void OpenOutgoingInvoiceDrafts(TGlavnaF& main)
{
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(kOutgoingInvoicesCaption))
        w->ShowOutgoingInvoices();
}

void OpenInvoicePaymentDrafts(TGlavnaF& main)
{
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(kInvoicePaymentsCaption))
        w->ShowInvoicePayments();
}

void OpenGoodsDrafts(TGlavnaF& main, GoodsKind kind)
{
    // The kind is not stored in the window. It reaches the dispatcher through the caption, and the
    // documents through the parameters that ShowGoodsDocuments sets.
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(GoodsDraftsCaption(kind))) {
        w->ShowGoodsDocuments(kind);
        shell::SetHelpContext(w, 1205);
    }
}

QString ContractDraftsCaption(ContractKind kind, bool payment)
{
    // The two-argument arg fills both places in one pass. Service with payment true gives
    // "Pravljenje prednaloga - ugovori o delu (za isplatu)", and with false the ending is "(za
    // obracun)".
    return QStringLiteral("Pravljenje prednaloga - %1 (%2)")
        .arg(kindWords(kind), payment ? QStringLiteral("za isplatu") : QStringLiteral("za obracun"));
}

void OpenContractDrafts(TGlavnaF& main, ContractKind kind, bool payment)
{
    // The caption carries kind and stage, so the calculation and payout drafts of one kind are
    // separate modes with separate titles.
    auto* w = main.OpenChildForm<TUgovoriTemF>(ContractDraftsCaption(kind, payment));
    if (!w)
        return;
    w->ShowContractCalculations(kind, payment);
    shell::SetHelpContext(w, 133);
}

void OpenIncomingInvoiceDrafts(TGlavnaF& main)
{
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(kIncomingInvoicesCaption)) {
        w->ShowIncomingInvoices();
        shell::SetHelpContext(w, 1203);
    }
}

void OpenDailyOrderDrafts(TGlavnaF& main)
{
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(kDailyOrdersCaption)) {
        w->ShowDailyOrders();
        shell::SetHelpContext(w, 1204);
    }
}

void OpenAssetRuns(TGlavnaF& main, bool revaluation)
{
    if (auto* w = main.OpenChildForm<TUgovoriTemF>(revaluation ? kRevaluationRunsCaption : kDepreciationRunsCaption))
        w->ShowRuns(revaluation);
}

} // namespace vouchers

// Builds the queries and widgets of all modes at once but opens no dataset; the Show method of the
// mode does that. Everything is parented to the window or one of its panels, so Qt deletes it
// together with the window.
TUgovoriTemF::TUgovoriTemF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UgovoriTemF"));
    Obracuni = new db::Query(PodaciF()->Godina, this);
    Obracuni->setObjectName(QStringLiteral("Obracuni"));
    // One query serves the three contract kinds. ShowContractCalculations sets :k before opening
    // it, and both stages read the same rows, differing in the columns shown.
    Obracuni->setSqlText(QStringLiteral("select * from ugovoriGl where \"VrstaUgovora\" = :k order by \"Broj obracuna\""));
    for (const char* mark : {"knji", "knji1"})
        Obracuni->addCalculated(QString::fromLatin1(mark), db::FieldType::Alpha, 4);
    // Turns the two draft references into readable marks: RecFin belongs to the calculation draft
    // and RecFin2 to the payout draft. A row with RecFin 15 and RecFin2 0 shows "Da" in knji and
    // "Ne" in knji1.
    Obracuni->onCalcFields = [](db::Dataset& ds) {
        const auto yes = [](bool b) { return b ? QStringLiteral("Da") : QStringLiteral("Ne"); };
        ds[QStringLiteral("knji")].setValue(yes(ds[QStringLiteral("RecFin")].asInteger() > 0));
        ds[QStringLiteral("knji1")].setValue(yes(ds[QStringLiteral("RecFin2")].asInteger() > 0));
    };
    ObracuniS = new db::DataSource(Obracuni, this);
    DNalog = new db::Query(PodaciF()->Godina, this);
    DNalog->setObjectName(QStringLiteral("DNalog"));
    DNalog->setSqlText(QStringLiteral("select \"Broj\", \"Record\", \"Datum\", \"Dug\", \"Potr\", \"RecFin\" from DnNal "
                                      "order by \"Broj\""));
    DNalog->addCalculated(QStringLiteral("Knji"), db::FieldType::Alpha, 4);
    // The same rule for the daily orders, which have a single draft reference: a RecFin above zero
    // shows "Da".
    DNalog->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("Knji")].setValue(ds[QStringLiteral("RecFin")].asInteger() > 0 ? QStringLiteral("Da")
                                                                                         : QStringLiteral("Ne"));
    };
    DNds = new db::DataSource(DNalog, this);
    DNds->setObjectName(QStringLiteral("DNds"));
    // the documents of the kind and warehouse (Sifra of the upper grid's row), with their mark
    Dokumenti = new db::Query(PodaciF()->Godina, this);
    Dokumenti->setObjectName(QStringLiteral("Dokumenti"));
    // Here the marks are computed in SQL. The coalesce makes a null RecFin count as 0 and so show
    // "Ne", while strKnjenable is "Da" exactly when RecGla is null. NOCASE lets the stored
    // document kind differ from :vrsta in letter case.
    Dokumenti->setSqlText(QStringLiteral("select \"Record\", \"Broj\", \"Datum\", \"Sifra partnera\", \"Vrsta veznog dokumenta\", "
                                         "\"RecFin\", \"RecGla\", case when coalesce(\"RecFin\", 0) < 1 then 'Ne' else 'Da' end "
                                         "as \"knj\", case when \"RecGla\" is null then 'Da' else 'Ne' end as \"strKnjenable\" "
                                         "from MatRobGlava where \"Sifra magacina\" = :Sifra and \"Vrsta dokumenta\" = :vrsta "
                                         "COLLATE NOCASE order by \"Broj\""));
    DokumentiS = new db::DataSource(Dokumenti, this);

    Label1 = new QLabel(QStringLiteral(".. za magacin:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    // The warehouse label and grid start hidden because ShowGoodsDocuments alone needs them, and
    // it shows them itself.
    Label1->hide();
    DBGrid1->hide();
    Panel4 = new ui::Panel(this);   // the search bar of the modes that have one
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->hide();

    // GridPage also supplies DBGrid37, so this must come before any code that binds the grid.
    PageControl1 = vouchers::GridPage(this, DBGrid37);

    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // This text is a starting value. The modes that show Panel3 set their own first: "Brisanje"
    // for daily orders and "Obrisi" for runs.
    BitBtn1 = vouchers::NamedButton(Panel3, "BitBtn1", QStringLiteral("Brisanje virmana"));
    auto* l3 = new QHBoxLayout(Panel3);
    l3->addWidget(BitBtn1);
    l3->addStretch();
    Panel3->hide();
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn8 = vouchers::NamedButton(Panel1, "BitBtn8", QStringLiteral("Pravljenje prednaloga"));
    BitBtn6 = vouchers::NamedButton(Panel1, "BitBtn6", QStringLiteral("Povratak"));
    auto* l1 = new QHBoxLayout(Panel1);
    l1->addWidget(BitBtn8);
    l1->addStretch();
    l1->addWidget(BitBtn6);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(DBGrid1, 1);
    layout->addLayout(top);
    layout->addWidget(Panel4);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel3);
    layout->addWidget(Panel1);
    setMinimumSize(560, 360);
    // The action is created in every window but not attached to the button here;
    // ShowIncomingInvoices does that, which keeps the command out of the other modes.
    Pravljenjetemeljnicezaracuneoddo1 =
        new QAction(QStringLiteral("Pravljenje temeljnice za konacne racune sa datumom placanja (od-do)"), this);
    Pravljenjetemeljnicezaracuneoddo1->setObjectName(QStringLiteral("Pravljenjetemeljnicezaracuneoddo1"));
    connect(Pravljenjetemeljnicezaracuneoddo1, &QAction::triggered, this,
            [this] { ui::guarded([this] { Pravljenjetemeljnicezaracuneoddo1Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
    // Closes without running a job. In the cost-centre picker this also ends the wait in
    // closeEvent, and since nothing was chosen the caller gets an empty result.
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

void TUgovoriTemF::ShowContractCalculations(ContractKind kind, bool payment)
{
    const QString pages[] = {QStringLiteral("Isplaceni autorski honorari"), QStringLiteral("Isplaceni ugovori o delu"),
                             QStringLiteral("Isplaceni ugovori o angazovanju")};
    // The tab title is picked by the numeric value of the enum, so this array must keep the order
    // of ContractKind and grow with it.
    PageControl1->setTabText(0, pages[int(kind)]);
    // Closed first so that the open below runs the query with the new kind, also when the window
    // was already showing another one.
    Obracuni->close();
    Obracuni->setParam(QStringLiteral("k"), vouchers::ContractKindCode(kind));
    Obracuni->open();
    DBGrid37->setDataSource(ObracuniS);
    // The stage decides the mark and the date: payment shows knji1 with "Datum isplate",
    // calculation shows knji with "DatumObracuna". The number column is common to both.
    DBGrid37->setColumns({payment ? ui::GridColumn(QStringLiteral("knji1"), QStringLiteral("Knji."), 50)
                                  : ui::GridColumn(QStringLiteral("knji"), QStringLiteral("Knji."), 50),
                          {QStringLiteral("Broj obracuna"), QStringLiteral("Broj obracuna"), 110},
                          payment ? ui::GridColumn(QStringLiteral("Datum isplate"), QStringLiteral("Datum isplate"), 110)
                                  : ui::GridColumn(QStringLiteral("DatumObracuna"), QStringLiteral("Datum obracuna"), 110)});
    BitBtn8->setText(payment ? QStringLiteral("Prednalog za isplatu") : QStringLiteral("Prednalog za obracun"));
    Panel3->hide();
}

void TUgovoriTemF::ShowIncomingInvoices()
{
    PageControl1->setTabText(0, QStringLiteral("Ulazne fakture"));
    commerce::TUlazRacDM* dm = commerce::UlazRacDM();
    if (!dm)
        return;
    // The table belongs to the data module and may already be open from elsewhere, in which case
    // it is read again so that the marks and amounts are current.
    if (!dm->KnjiUlazRac->active())
        dm->KnjiUlazRac->open();
    else
        dm->KnjiUlazRac->refresh();
    DBGrid37->setDataSource(dm->KnjiUlazRacS);
    DBGrid37->setColumns({{QStringLiteral("KnjiRac"), QStringLiteral("K.R."), 40},
                          {QStringLiteral("KnjiPla"), QStringLiteral("K.Pl."), 40},
                          {QStringLiteral("Vrsta"), QStringLiteral("Vrsta"), 70},
                          {QStringLiteral("Broj"), QStringLiteral("Broj"), 50},
                          {QStringLiteral("Broj_ulaznog_racuna"), QStringLiteral("Broj racuna"), 100},
                          {QStringLiteral("Datum_placanja"), QStringLiteral("Datum placanja"), 90},
                          {QStringLiteral("Naziv_dobavljaca"), QStringLiteral("Dobavljac"), 180},
                          {QStringLiteral("Iznos_za_uplatu"), QStringLiteral("Iznos"), 90}});
    // the range command in the popup menu of the main button, in this mode alone
    BitBtn8->addAction(Pravljenjetemeljnicezaracuneoddo1);
    // Qt shows a widget's actions as its context menu only under this policy; adding the action
    // alone would leave a right click on the button without the range command.
    BitBtn8->setContextMenuPolicy(Qt::ActionsContextMenu);
    Panel3->hide();
}

void TUgovoriTemF::ShowDailyOrders()
{
    PageControl1->setTabText(0, QStringLiteral("Dnevni prednalozi ulazne fakture"));
    // Refresh works on whatever dataset the grid is bound to. When DNalog is already open, this
    // relies on the grid still showing DNds from the earlier call.
    if (DNalog->active())
        Refresh();
    else
        DNalog->open();
    DBGrid37->setDataSource(DNds);
    DBGrid37->setColumns({{QStringLiteral("Knji"), QStringLiteral("Knji"), 40},
                          {QStringLiteral("Broj"), QStringLiteral("Broj"), 60},
                          {QStringLiteral("Record"), QStringLiteral("Record"), 60},
                          {QStringLiteral("Datum"), QStringLiteral("Datum"), 90},
                          {QStringLiteral("Dug"), QStringLiteral("Dug"), 100},
                          {QStringLiteral("Potr"), QStringLiteral("Potr"), 100},
                          {QStringLiteral("RecFin"), QStringLiteral("RecFin"), 60}});
    BitBtn1->setText(QStringLiteral("Brisanje"));
    Panel3->show();
}

void TUgovoriTemF::ShowGoodsDocuments(GoodsKind kind)
{
    const GoodsMode& mode = goodsMode(kind);
    PageControl1->setTabText(0, QString::fromLatin1(mode.page));
    commerce::TGoodsDM* dm = commerce::TGoodsDM::Of(*PodaciF());
    if (!dm)
        return;
    const commerce::GoodsKindSets& sets = dm->sets(kind);
    // The warehouses are opened or read again before the documents, because the document query
    // below takes its warehouse from their current row.
    if (!sets.warehouses->active())
        sets.warehouses->open();
    else
        sets.warehouses->refresh();
    Label1->show();
    DBGrid1->show();
    DBGrid1->setDataSource(sets.warehousesS);
    DBGrid1->setColumns({{QStringLiteral("Sifra"), QStringLiteral("Sifra"), 60}, {QStringLiteral("Naziv"), QStringLiteral("Naziv"), 240}});
    // The kind is set by hand, while :Sifra comes from the warehouse source given as the query's
    // master. Closing first makes the open use both new values.
    Dokumenti->close();
    Dokumenti->setParam(QStringLiteral("vrsta"), commerce::KindInfo(kind).text);
    Dokumenti->setDataSource(sets.warehousesS);
    Dokumenti->open();
    DBGrid37->setDataSource(DokumentiS);
    QList<ui::GridColumn> columns{{QStringLiteral("knj"), QStringLiteral("Knji."), 50}};
    // These three kinds show the kind of the linked document in place of a partner. Trebovanje
    // gets Knji., Vrsta, Broj and Datum; OtpremnicaKupcu gets Knji., Broj, Datum and Partner.
    const bool byLinkedKind = kind == GoodsKind::Trebovanje || kind == GoodsKind::InternaOtpremnica ||
                              kind == GoodsKind::InternaPrijemnica;
    if (byLinkedKind)
        columns.append({QStringLiteral("Vrsta veznog dokumenta"), QStringLiteral("Vrsta"), 80});
    if (kind == GoodsKind::MedjumagacinskiNalog)
        columns.append({QStringLiteral("strKnjenable"), QStringLiteral("Dozvola"), 60});
    // Columns appear in the order of appending, so the optional ones above stand between the mark
    // and the number. MedjumagacinskiNalog ends up as Knji., Dozvola, Broj, Datum and "Odredisni
    // magacin", the last reading the field "Sifra partnera".
    columns.append({QStringLiteral("Broj"), QStringLiteral("Broj"), 60});
    columns.append({QStringLiteral("Datum"), QStringLiteral("Datum"), 90});
    if (!byLinkedKind)
        columns.append({QStringLiteral("Sifra partnera"),
                        kind == GoodsKind::MedjumagacinskiNalog ? QStringLiteral("Odredisni magacin") : QStringLiteral("Partner"), 140});
    DBGrid37->setColumns(columns);
    Panel3->hide();
}

void TUgovoriTemF::ShowRetailReports()
{
    PageControl1->setTabText(0, vouchers::kRetailDischargeCaption);
    commerce::TMpRacDM* dm = commerce::MpRacDM();
    if (!dm)
        return;
    if (!dm->MpRac->active())
        dm->MpRac->open();
    else
        dm->MpRac->refresh();
    DBGrid37->setDataSource(dm->MpRacS);
    DBGrid37->setColumns({{QStringLiteral("RecFin"), QStringLiteral("Prednalog"), 70},
                          {QStringLiteral("Broj_dnevnog_isecka"), QStringLiteral("Broj"), 60},
                          {QStringLiteral("Datum"), QStringLiteral("Datum"), 90},
                          {QStringLiteral("Sifra_maloprodajnog_obj"), QStringLiteral("Objekat"), 80},
                          {QStringLiteral("Iznos_maloprodajna_cena"), QStringLiteral("Iznos"), 110}});
    Panel3->hide();
}

void TUgovoriTemF::ShowRuns(bool revaluation)
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    PageControl1->setTabText(0, revaluation ? vouchers::kRevaluationRunsCaption : vouchers::kDepreciationRunsCaption);
    db::Table* runs = revaluation ? osf->RevGl : osf->AmorRevGl;
    // Closed before the filter changes so the open reads just the runs whose Opis names this sort.
    // The filter is set on the table held by OSF, not on a copy owned by the window.
    runs->close();
    runs->setFilter(QStringLiteral("[Opis]='%1'").arg(revaluation ? assets::kRevaluationRun : assets::kDepreciationRun));
    runs->setFiltered(true);
    runs->open();
    DBGrid37->setDataSource(revaluation ? osf->RevGlS : osf->AmorRevGlS);
    DBGrid37->setColumns({{QStringLiteral("BrojKnjizenja"), QStringLiteral("Broj knjiz."), 80},
                          {QStringLiteral("SifraVrstaPromene"), QStringLiteral("Vrsta"), 60},
                          {QStringLiteral("Broj"), QStringLiteral("Broj prom."), 70},
                          {QStringLiteral("DatumKnjizenja"), QStringLiteral("Datum"), 90},
                          {QStringLiteral("Opis"), QStringLiteral("Opis"), 160}});
    BitBtn8->setText(QStringLiteral("Novi"));
    BitBtn1->setText(QStringLiteral("Obrisi"));
    Panel3->show();
}

void TUgovoriTemF::RunDepreciation() { run(false); }
void TUgovoriTemF::RunRevaluation() { run(true); }

// Does one whole run: asks for the period, computes with a progress display, then brings the open
// tables up to date. The guard name is shared by depreciation and revaluation, so the two exclude
// each other as well as themselves.
void TUgovoriTemF::run(bool revaluation)
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    ui::ReentryGuard guard(QStringLiteral("AmortizacijaRevalorizacija"));
    if (!guard)
        return;
    std::optional<assets::RunPeriod> period;
    {
        ui::BusyCursor busy;
        TPodaciF& p = *PodaciF();
        // The check applies to revaluation alone, as depreciation uses no coefficients here. It
        // comes before the dialog so the user is not asked for a period that could not be
        // processed.
        if (revaluation && assets::ReadRevaluationCoefficients(p, p.ActivatedYear()).missing) {
            ui::interaction().information(QStringLiteral("Morate popuniti koeficijente za tekucu godinu"));
            return;
        }
        TAmorRevF& d = MainWindowDialog<TAmorRevF>();
        period = d.Execute(revaluation ? QStringLiteral("Revalorizacija osnovnih sredstava za period:")
                                       : QStringLiteral("Amortizacija osnovnih sredstava za period:"),
                           p.ActivatedYear());
    }
    // An empty period means the dialog gave none, and the run ends before anything is computed.
    if (!period)
        return;
    ui::BusyCursor busy;
    assets::RunResult r;
    {
        ui::Progress progress(100, nullptr, revaluation ? QStringLiteral("Revalorizacija...") : QStringLiteral("Amortizacija..."));
        // Moves the bar at every 200th item and at the last one. With 450 items it shows 44 at
        // 200, 88 at 400 and 100 at 450. A total of zero is skipped to avoid dividing by it, and
        // qint64 keeps done * 100 from overflowing an int.
        const auto step = [&progress](int done, int total) {
            if (total > 0 && (done % 200 == 0 || done == total))
                progress.setPosition(int(qint64(done) * 100 / total));
        };
        r = revaluation ? assets::RunRevaluation(*PodaciF(), *period, step) : assets::RunDepreciation(*PodaciF(), *period, step);
    }
    db::Table* runs = revaluation ? osf->RevGl : osf->AmorRevGl;
    // The run list is read again whatever the outcome, and before the locate below, because a new
    // header must be among the rows before the grid can stand on it.
    if (runs->active())
        runs->refresh();
    if (r.ok() && runs->active())
        runs->locate(QStringLiteral("Record"), r.header);
    // The asset register is read again only while browsing, so a row being edited or inserted
    // elsewhere is not disturbed.
    if (osf->OsnovnaSredstva->active() && osf->OsnovnaSredstva->state() == db::DataSetState::Browse)
        vouchers::RefreshKeepingRow(*osf->OsnovnaSredstva);
    // The error is shown last, when the tables already reflect the state after the failed run.
    if (!r.ok())
        ui::interaction().information(r.error);
}

// Common path for modes whose table lives in a data module: title the tab, open or reread the
// table, bind it through a source owned by this window, set the columns and hide the delete panel.
void TUgovoriTemF::showTable(const QString& tab, db::Table* table, const QString& sourceName,
                             const QList<ui::GridColumn>& columns)
{
    PageControl1->setTabText(0, tab);
    if (!table->active())
        table->open();
    else
        table->refresh();
    // The source is looked up by name among the window's children, so calling the mode again
    // reuses it instead of adding another. The name must therefore stay unique to one table within
    // the window.
    auto* source = findChild<db::DataSource*>(sourceName);
    if (!source) {
        source = new db::DataSource(table, this);
        source->setObjectName(sourceName);
    }
    DBGrid37->setDataSource(source);
    DBGrid37->setColumns(columns);
    Panel3->hide();
}

void TUgovoriTemF::ShowOutgoingInvoices()
{
    commerce::TRacuniDM* dm = commerce::RacuniDM();
    if (!dm)
        return;
    showTable(QStringLiteral("Racuni veleprodaje"), dm->KnjiRac, QStringLiteral("KnjiRacS"),
              {{QStringLiteral("K.R."), QStringLiteral("K.R."), 40},
               {QStringLiteral("KnjiOtp"), QStringLiteral("K.O."), 40},
               {QStringLiteral("Vrsta_racuna"), QStringLiteral("Vrsta"), 60},
               {QStringLiteral("Broj"), QStringLiteral("Broj"), 60},
               {QStringLiteral("Datum"), QStringLiteral("Datum"), 90},
               {QStringLiteral("Sifra partnera"), QStringLiteral("Partner"), 90},
               {QStringLiteral("Svega"), QStringLiteral("Svega"), 110}});
}

void TUgovoriTemF::ShowInvoicePayments()
{
    commerce::TRacuniDM* dm = commerce::RacuniDM();
    if (!dm)
        return;
    // the payments' lookups read the invoices, as they are now
    if (!dm->EvidPlacRac->active())
        dm->EvidPlacRac->open();
    else
        dm->EvidPlacRac->refresh();
    showTable(QStringLiteral("Uplate po racunima veleprodaje"), dm->KnjiPlacUR, QStringLiteral("KnjiPlacURS"),
              {{QStringLiteral("KP"), QStringLiteral("K.Pl."), 40},
               {QStringLiteral("Vrsta_racuna"), QStringLiteral("Vrsta"), 60},
               {QStringLiteral("Broj racuna"), QStringLiteral("Racun"), 60},
               {QStringLiteral("Sifra partnera"), QStringLiteral("Partner"), 90},
               {QStringLiteral("Datum"), QStringLiteral("Datum uplate"), 90},
               {QStringLiteral("Iznos"), QStringLiteral("Iznos"), 110}});
}

void TUgovoriTemF::BitBtn1Click()
{
    // Runs are handled first, and every path inside a matching caption returns, so a run window
    // never reaches the daily-order code below.
    for (const bool revaluation : {false, true})
        if (windowTitle() == (revaluation ? vouchers::kRevaluationRunsCaption : vouchers::kDepreciationRunsCaption)) {
            TOSF* osf = OSF();
            db::Table* runs = osf ? (revaluation ? osf->RevGl : osf->AmorRevGl) : nullptr;
            if (!runs || !runs->active() || runs->isEmpty())
                return;
            // at once, without a question; the delete rules take the lines out of the register
            ui::BusyCursor busy;
            runs->deleteRecord();
            // Deleting a run changes the register, so it is read again on its current row, unless
            // it is in the middle of an edit.
            if (osf->OsnovnaSredstva->active() && osf->OsnovnaSredstva->state() == db::DataSetState::Browse)
                vouchers::RefreshKeepingRow(*osf->OsnovnaSredstva);
            return;
        }
    // Windows of the remaining modes stop here, as does a daily-order window with no rows, since
    // there is no current Record to delete.
    if (windowTitle() != vouchers::kDailyOrdersCaption || !DNalog->active() || DNalog->isEmpty())
        return;
    // an order with a draft stays, without a message
    if (vouchers::DeleteDailyOrder(*PodaciF(), (*DNalog)[QStringLiteral("Record")].asInteger()))
        DNalog->refresh();
}

void TUgovoriTemF::Pravljenjetemeljnicezaracuneoddo1Click()
{
    // The action is attached in the incoming-invoice mode alone, and the caption is checked again
    // because this method is public and can be called directly.
    if (windowTitle() != vouchers::kIncomingInvoicesCaption)
        return;
    TfrmPravPred d(this);
    const std::optional<std::pair<QDate, QDate>> range = d.Execute(QDate::currentDate());
    if (!range)
        return;
    // Created after the range is known, so a cancelled dialog causes no rereading, and before the
    // generator, so the grid is refreshed once the drafts are made.
    const vouchers::AtScopeEnd refreshed([this] { Refresh(); });
    vouchers::MakeIncomingRangeDraft(*PodaciF(), range->first, range->second);
}

void TUgovoriTemF::Refresh()
{
    // Does nothing when the grid has no source or its dataset is closed, as happens when a Show
    // method returned early for want of its data module.
    if (db::Dataset* ds = DBGrid37->dataSource() ? DBGrid37->dataSource()->dataset() : nullptr; ds && ds->active())
        vouchers::RefreshKeepingRow(*ds);
}

// Fills an in-memory table from the rows, binds it to the grid and waits until the window closes.
// BitBtn8Click stores the choice in m_costCentre; closing in another way leaves it empty. Setting
// the title first is what sends the main button to the picking branch.
std::optional<commerce::CostCentreRow> TUgovoriTemF::ChooseCostCentre(const QList<commerce::CostCentreRow>& rows)
{
    setWindowTitle(vouchers::kCostCentreCaption);
    PageControl1->setTabText(0, vouchers::kCostCentreCaption);
    auto* balances = new db::MemTable(this);
    balances->setObjectName(QStringLiteral("anaProiz"));
    // The account is kept as a hidden field because the visible KomNaz joins account and name:
    // 5120 with the name Materijal shows as "5120 Materijal". BitBtn8Click needs the bare account
    // to find the row.
    balances->addField(QStringLiteral("konto"), db::FieldType::Alpha, 10).setVisible(false);
    balances->addField(QStringLiteral("KomNaz"), db::FieldType::Alpha, 100);
    balances->addField(QStringLiteral("iznos"), db::FieldType::Money);
    balances->open();
    for (const commerce::CostCentreRow& r : rows) {
        balances->append();
        (*balances)[QStringLiteral("konto")].setValue(r.account);
        (*balances)[QStringLiteral("KomNaz")].setValue(r.account + QLatin1Char(' ') + r.accountName);
        (*balances)[QStringLiteral("iznos")].setValue(r.amount.toDouble());
        balances->post();
    }
    // Appending leaves the cursor on the last row, so it is moved back and "Prenos" starts from
    // the first account.
    balances->first();
    DBGrid37->setDataSource(new db::DataSource(balances, this));
    DBGrid37->setColumns({{QStringLiteral("KomNaz"), QStringLiteral("Konto"), 320},
                          {QStringLiteral("iznos"), QStringLiteral("Iznos"), 120}});
    BitBtn8->setText(QStringLiteral("Prenos"));
    Panel3->hide();
    // The original rows are kept so the caller gets back a complete CostCentreRow, with its amount
    // as passed in and not the double written to the grid.
    m_costCentreRows = rows;
    // Must happen before the loop starts, otherwise a choice left from an earlier call would be
    // returned after a plain close.
    m_costCentre.reset();
    ui::runAsPicker(this, m_loop);
    return m_costCentre;
}

void TUgovoriTemF::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // m_loop is null unless the window runs as a picker. Quitting it lets ChooseCostCentre go on
    // and return its result; without this the caller would keep waiting after the window is gone.
    if (m_loop)
        m_loop->quit();
}

// Compares the caption with each mode in turn. The order matters: runs need no current row, the
// picker's table has no Record field and contract modes have their own query, so all three are
// settled before the common code reads Record.
void TUgovoriTemF::BitBtn8Click()
{
    // Runs come before the empty-grid check below because "Novi" must also work when there is no
    // run yet.
    if (windowTitle() == vouchers::kDepreciationRunsCaption) {
        RunDepreciation();
        return;
    }
    if (windowTitle() == vouchers::kRevaluationRunsCaption) {
        RunRevaluation();
        return;
    }
    if (windowTitle() == vouchers::kCostCentreCaption) {
        db::Dataset* ds = DBGrid37->dataSource() ? DBGrid37->dataSource()->dataset() : nullptr;
        if (!ds || !ds->active() || ds->isEmpty())
            return;
        const QString account = (*ds)[QStringLiteral("konto")].asString();
        // The lookup is by account, so the rows are expected to hold each account once; if one is
        // repeated, the first is taken.
        for (const commerce::CostCentreRow& r : m_costCentreRows)
            if (r.account == account) {
                m_costCentre = r;
                break;
            }
        // Closing fires closeEvent, which ends the picker's loop, so m_costCentre has to be set
        // before this.
        close();
        return;
    }
    for (const auto& m : contractModes())
        if (windowTitle() == vouchers::ContractDraftsCaption(m.kind, m.payment)) {
            makeContractDraft(m.kind, m.payment);
            return;
        }
    // From here on the modes share one pattern: a dataset that is open and has a current row, its
    // Record, and a refresh when the method ends.
    db::Dataset* ds = DBGrid37->dataSource() ? DBGrid37->dataSource()->dataset() : nullptr;
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    // Read before the generator runs, so the job keeps its document even if the grid's row moves
    // in the meantime.
    const qint64 record = (*ds)[QStringLiteral("Record")].asInteger();
    const vouchers::AtScopeEnd refreshed([this] { Refresh(); });
    if (windowTitle() == vouchers::kIncomingInvoicesCaption)
        vouchers::MakeIncomingInvoiceDraft(*PodaciF(), record, [this]() -> std::optional<vouchers::AccountChoice> {
            // The dialog is built inside the callback, so it appears only if the generator asks
            // for an account. An empty result tells the generator that none was chosen.
            TfrmKonRashoda d(this);
            d.EnableAll();
            return d.Execute();
        });
    else if (windowTitle() == vouchers::kDailyOrdersCaption)
        vouchers::MakeDailyOrderDraft(*PodaciF(), record);
    else if (windowTitle() == vouchers::kOutgoingInvoicesCaption)
        vouchers::MakeOutgoingInvoiceDraft(*PodaciF(), record,
                                           [] { return shell::ShowNumberedMessage(1020, QStringLiteral("Upozorenje"), 2) == 6; });
    else if (windowTitle() == vouchers::kInvoicePaymentsCaption)
        vouchers::MakeInvoicePaymentDraft(*PodaciF(), record, [this](const QString& offered) -> std::optional<vouchers::AccountChoice> {
            TfrmKonRashoda d(this);
            d.EnableAll();
            d.setWindowTitle(QStringLiteral("Konto prihoda"));
            d.Label1->setText(QStringLiteral("Konto prihoda:"));
            // Puts in the account offered by the generator. Setting the text from code does not
            // count as leaving the field, so the exit handler is called by hand, and the focus
            // then goes to the field for the user to confirm or change.
            d.Edit1->setText(offered);
            d.Edit1Exit();
            d.Edit1->setFocus();
            return d.Execute();
        });
    else if (windowTitle() == vouchers::kRetailDischargeCaption)
        vouchers::MakeRetailDischargeDraft(*PodaciF(), record, [this]() -> std::optional<vouchers::AccountChoice> {
            TfrmKonRashoda d(this);
            d.Label1->setText(QStringLiteral("Konto prihoda:"));
            d.EnableAll();
            return d.Execute();
        });
    else
        for (const GoodsMode& m : kGoodsModes)
            if (windowTitle() == vouchers::GoodsDraftsCaption(m.kind) && ds == Dokumenti) {
                // a document with a draft is passed over by the generator, without a message
                vouchers::MakeGoodsDraft(*PodaciF(), record, [](const QString& warehouse, bool withoutVat) {
                    return vouchers::AskRequisitionAccounts(warehouse, withoutVat);
                });
                // Captions differ between the goods kinds, so one match is enough and the rest of
                // the table need not be compared.
                break;
            }
    // a caption of no built mode does nothing
}

void TUgovoriTemF::makeContractDraft(ContractKind kind, bool payment)
{
    // Works on Obracuni directly and not on the grid's dataset, since both contract stages use
    // this query. An empty list has no Record to take.
    if (!Obracuni->active() || Obracuni->isEmpty())
        return;
    // The reread after the draft recomputes knji and knji1, so the row's mark changes without
    // reopening the window.
    const vouchers::AtScopeEnd refreshed([this] { Refresh(); });
    vouchers::MakeContractDraft(*PodaciF(), kind, (*Obracuni)[QStringLiteral("Record")].asInteger(), payment);
}

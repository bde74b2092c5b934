/*
 * Handles entry of daily retail reports: a header record in MpRac with its tax lines in MpPor,
 * both taken from the shared MpRacDM. Work goes from the list to the header and then to the lines.
 * Novi or Izmeni opens the header, Prihvati stores it and unlocks the lines, and the lines'
 * Povratak returns to the list; Odustani returns straight from the header. SetBrowseMode,
 * EnableHeaderControls and EnableLineControls together set the phase. Within the line phase, state
 * changes of DoleSource decide through followLines() which buttons can be used.
 */
#include "commerce/windows/ZIzvestajF.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "commerce/RetailReports.h"
#include "commerce/windows/EntryParts.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/Messages.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"

namespace {

using commerce::entry::Button;
using commerce::entry::Edit;
using commerce::entry::Speed;

// Needed here for captions with letters outside ASCII, such as "Obriši"; the other texts use
// QStringLiteral directly.
QString u(const char* s) { return QString::fromUtf8(s); }





} // namespace

// The data module is used without a null test, so it has to exist before the form is created;
// OpenRetailReports() checks that.
TfrmZIzvestaj::TfrmZIzvestaj(QWidget* parent) : QWidget(parent), m_dm(commerce::MpRacDM())
{
    setObjectName(QStringLiteral("frmZIzvestaj"));
    GoreSource = new db::DataSource(m_dm->MpRac, this);
    GoreSource->setObjectName(QStringLiteral("GoreSource"));
    DoleSource = new db::DataSource(m_dm->MpPor, this);
    DoleSource->setObjectName(QStringLiteral("DoleSource"));
    // The tables belong to the shared module and may already be open, so only an inactive one is
    // opened. Headers come before their lines.
    for (db::Table* t : {m_dm->MpRac, m_dm->MpPor})
        if (!t->active())
            t->open();

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = Button(Panel1, "BitBtn1", QStringLiteral("Novi"));
    BitBtn2 = Button(Panel1, "BitBtn2", QStringLiteral("Izmeni"));
    BitBtn3 = Button(Panel1, "BitBtn3", u("Obriši"));
    BitBtn4 = Button(Panel1, "BitBtn4", QStringLiteral("Povratak"));
    DBNavigator1 = ui::DBNavigator::moves(Panel1, GoreSource, {QStringLiteral("Prvi"), QStringLiteral("Predhodni"),
                                                               QStringLiteral("Sledeci"), QStringLiteral("Poslednji")});
    auto* top = new QHBoxLayout(Panel1);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(DBNavigator1)})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(BitBtn4);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent because addTab() below makes the tab widget its owner; the detail
    // page and LineGroup are handled the same way.
    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(GoreSource);
    DBGrid1->setColumns({{QStringLiteral("KnjiRac"), QStringLiteral("K.R.")},
                         {QStringLiteral("Datum"), QStringLiteral("Datum")},
                         {QStringLiteral("Broj_dnevnog_isecka"), QStringLiteral("Broj dnev. isecka")},
                         {QStringLiteral("Broj_kase"), QStringLiteral("Broj kase"), 70},
                         {QStringLiteral("Iznos_nabavna_cena"), QStringLiteral("Nabavna vrednost")},
                         {QStringLiteral("Porez"), QStringLiteral("Porez")},
                         {QStringLiteral("Iznos_maloprodajna_cena"), QStringLiteral("Prodajna vrednost")},
                         {QStringLiteral("Naziv_maloprodajnog_obj"), QStringLiteral("Maloprodajni objekat"), 200}});
    PageControl1->addTab(DBGrid1, QStringLiteral("Tabelarni prikaz"));
    auto* detail = new QWidget;
    PageControl1->addTab(detail, QStringLiteral("Pojedinacni prikaz"));

    HeaderGroup = new QGroupBox(detail);
    // Object names differ from the member names: a search by name finds this box as GroupBox1 and
    // EditKasa as DBEdit1.
    HeaderGroup->setObjectName(QStringLiteral("GroupBox1"));
    EditKasa = Edit(HeaderGroup, GoreSource, "DBEdit1", "Broj_kase");
    EditDatum = Edit(HeaderGroup, GoreSource, "DBEdit2", "Datum");
    EditBroj = Edit(HeaderGroup, GoreSource, "DBEdit3", "Broj_dnevnog_isecka");
    EditObjekat = Edit(HeaderGroup, GoreSource, "DBEdit4", "Sifra_maloprodajnog_obj");
    SpeedObjekat = Speed(HeaderGroup, "SpeedButton1");
    EditNazivObjekta = Edit(HeaderGroup, GoreSource, "DBEdit5", "Naziv_maloprodajnog_obj", true);
    EditVrednost = Edit(HeaderGroup, GoreSource, "DBEdit6", "Iznos_maloprodajna_cena");
    BitBtnPrihvati = Button(HeaderGroup, "BitBtn5", QStringLiteral("Prihvati"));
    BitBtnOdustani = Button(HeaderGroup, "BitBtn6", QStringLiteral("Odustani"));
    auto* gh = new QGridLayout(HeaderGroup);
    commerce::entry::Row(gh, HeaderGroup, 0, QStringLiteral("Broj kase:"), EditKasa);
    commerce::entry::Row(gh, HeaderGroup, 1, QStringLiteral("Datum:"), EditDatum);
    commerce::entry::Row(gh, HeaderGroup, 2, QStringLiteral("Broj dnevnog isecka:"), EditBroj);
    commerce::entry::Row(gh, HeaderGroup, 3, QStringLiteral("Maloprodajni objekat:"), EditObjekat, SpeedObjekat, EditNazivObjekta);
    commerce::entry::Row(gh, HeaderGroup, 4, QStringLiteral("Maloprodajna vrednost prodate robe:"), EditVrednost);
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(BitBtnPrihvati);
    hb->addWidget(BitBtnOdustani);
    // Row 5 comes right under field rows 0 to 4, and the span of 4 covers columns 0 to 3.
    gh->addLayout(hb, 5, 0, 1, 4);

    PageControl2 = new QTabWidget(detail);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    LineGroup = new QWidget;
    PageControl2->addTab(LineGroup, QStringLiteral("Porez na dodatu vrednost"));
    EditPorez = Edit(LineGroup, DoleSource, "DBEdit7", "Sifra_poreza");
    SpeedPorez = Speed(LineGroup, "SpeedButton2");
    EditNazivPoreza = Edit(LineGroup, DoleSource, "DBEdit8", "KomNaz", true);
    EditIznos = Edit(LineGroup, DoleSource, "DBEdit9", "Iznos");
    DBGrid2 = new ui::DBGrid(LineGroup);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DoleSource);
    DBGrid2->setColumns({{QStringLiteral("Iznos"), QStringLiteral("Iznos"), 90}, {QStringLiteral("KomNaz"), QStringLiteral("Porez"), 220}});
    DBNavigator2 = ui::DBNavigator::moves(LineGroup, DoleSource);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    LineNovi = Button(LineGroup, "BitBtn7", QStringLiteral("Novi"));
    LineObrisi = Button(LineGroup, "BitBtn8", u("Obriši"));
    LinePrihvati = Button(LineGroup, "BitBtn9", QStringLiteral("Prihvati"));
    LineOdustani = Button(LineGroup, "BitBtn10", QStringLiteral("Odustani"));
    auto* gl = new QGridLayout(LineGroup);
    commerce::entry::Row(gl, LineGroup, 0, QStringLiteral("Porez:"), EditPorez, SpeedPorez, EditNazivPoreza);
    commerce::entry::Row(gl, LineGroup, 1, QStringLiteral("Iznos:"), EditIznos);
    auto* lb = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(DBNavigator2), static_cast<QWidget*>(LineNovi),
                       static_cast<QWidget*>(LineObrisi), static_cast<QWidget*>(LinePrihvati),
                       static_cast<QWidget*>(LineOdustani)})
        lb->addWidget(w);
    lb->addStretch();
    gl->addLayout(lb, 2, 0, 1, 4);
    // Fields take rows 0 and 1 and the buttons row 2, so the grid goes to row 3.
    gl->addWidget(DBGrid2, 3, 0, 1, 4);
    // A child of the detail page, not of LineGroup, so disabling that group does not reach it;
    // EnableLineControls() has to switch it separately.
    BitBtnPovratakLines = Button(detail, "BitBtn11", QStringLiteral("Povratak"));
    auto* dl = new QVBoxLayout(detail);
    dl->addWidget(HeaderGroup);
    dl->addWidget(PageControl2, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    pb->addWidget(BitBtnPovratakLines);
    dl->addLayout(pb);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);
    resize(820, 560);

    // Connects a button to a member function and runs it inside ui::guarded, so each handler below
    // gets the same error treatment.
    const auto on = [this](QAbstractButton* b, void (TfrmZIzvestaj::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { ui::guarded([this, f] { (this->*f)(); }); });
    };
    on(BitBtn1, &TfrmZIzvestaj::NoviClick);
    on(BitBtn2, &TfrmZIzvestaj::IzmeniClick);
    on(BitBtn3, &TfrmZIzvestaj::ObrisiClick);
    // Connected straight to close(), as closeEvent() decides whether the form may go.
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    on(BitBtnPrihvati, &TfrmZIzvestaj::PrihvatiClick);
    on(BitBtnOdustani, &TfrmZIzvestaj::OdustaniClick);
    on(LineNovi, &TfrmZIzvestaj::LineNoviClick);
    on(LinePrihvati, &TfrmZIzvestaj::LinePrihvatiClick);
    on(LineOdustani, &TfrmZIzvestaj::LineOdustaniClick);
    on(LineObrisi, &TfrmZIzvestaj::LineObrisiClick);
    on(BitBtnPovratakLines, &TfrmZIzvestaj::LinesPovratakClick);
    // Only retail outlets are offered.
    connect(SpeedObjekat, &QToolButton::clicked, this, [this] {
        ui::guarded([this] {
            auto picker = codelists::NewPicker(QStringLiteral("Popis radnih (organizacionih) jedinica"));
            // The filter is shared with other users of the unit list. It has to be set before
            // Edit1Change() refreshes the picker.
            codelists::UniverFilter() = QStringLiteral("([Vrsta red jed]='maloprodaja')");
            picker->Edit1Change();
            const auto picked = codelists::RunPicker(*picker, QStringLiteral("radjed u robmat"));
            // Cleared before the test for a cancelled pick, so the filter is gone either way. The
            // picker is refreshed once more and only then destroyed.
            codelists::UniverFilter().clear();
            picker->Edit1Change();
            picker.reset();
            if (!picked)
                return;
            // A record already being edited or appended is left in that state; otherwise editing
            // starts before the code is written.
            if (!reports().isEditing())
                reports().edit();
            reports()[QStringLiteral("Sifra_maloprodajnog_obj")].setValue(picked->code);
        });
    });
    connect(SpeedPorez, &QToolButton::clicked, this, [this] {
        ui::guarded([this] {
            auto picker = codelists::NewPicker(QStringLiteral("Popis poreza"));
            const auto picked = codelists::RunPicker(*picker, QStringLiteral("por u klase"));
            picker.reset();
            if (!picked)
                return;
            if (!lines().isEditing())
                lines().edit();
            lines()[QStringLiteral("Sifra_poreza")].setValue(picked->code);
            // Once the tax is chosen, only the amount is left to type.
            EditIznos->setFocus();
        });
    });
    // Starting, storing or cancelling a line changes the state of the source, so the handlers need
    // not update the line buttons themselves.
    connect(DoleSource, &db::DataSource::stateChanged, this, [this] { followLines(); });

    PageControl1->setCurrentIndex(0);
    // The form starts in the list with the header and the lines locked.
    SetBrowseMode(true);
    EnableHeaderControls(false);
    EnableLineControls(false);
}

db::Table& TfrmZIzvestaj::reports() const { return *m_dm->MpRac; }
db::Table& TfrmZIzvestaj::lines() const { return *m_dm->MpPor; }

// Hides the list page during entry instead of just disabling it. On the way back the tab has to be
// visible again before it is selected.
void TfrmZIzvestaj::SetBrowseMode(bool on)
{
    PageControl1->setTabVisible(0, on);
    if (on)
        PageControl1->setCurrentIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(DBNavigator1)})
        w->setEnabled(on);
}

// Disabling a group box disables its children in Qt, so the header's own Prihvati and Odustani go
// with the fields.
void TfrmZIzvestaj::EnableHeaderControls(bool on) { HeaderGroup->setEnabled(on); }

void TfrmZIzvestaj::EnableLineControls(bool on)
{
    LineGroup->setEnabled(on);
    BitBtnPovratakLines->setEnabled(on);
    // Enabling the group makes its buttons available at once, so they are matched to the current
    // line state right away. When locking, the disabled group already covers them.
    if (on)
        followLines();
}

// Passes on the line state with two sets of controls: those that finish a line, and those that
// have to wait until it is finished.
void TfrmZIzvestaj::followLines()
{
    // State changes can arrive outside the line phase. Without this test they could switch
    // BitBtnPovratakLines, which lies outside the disabled group.
    if (!LineGroup->isEnabled())
        return;
    commerce::entry::FollowEditing(lines().isEditing(), {LinePrihvati, LineOdustani},
                                   {LineNovi, LineObrisi, DBNavigator2, DBGrid2, BitBtnPovratakLines});
}

void TfrmZIzvestaj::resetColours() { commerce::entry::CaptionsRed({BitBtnOdustani, BitBtnPovratakLines}, false); }

// Both Povratak and the window's close button come through here, so one rule covers them.
void TfrmZIzvestaj::closeEvent(QCloseEvent* e)
{
    commerce::entry::CloseFromListOnly(e, BitBtn4, PageControl1, {BitBtnOdustani});
}

// Opens an empty report on the detail page. The switch to that page comes before the focus is set,
// because the fields are disabled until then.
void TfrmZIzvestaj::NoviClick()
{
    SetBrowseMode(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    reports().append();
    // The new record may already carry a register number. If it is null, typing starts there;
    // otherwise that field is skipped and the focus goes to the slip number.
    if (reports()[QStringLiteral("Broj_kase")].isNull())
        EditKasa->setFocus();
    else
        EditBroj->setFocus();
}

void TfrmZIzvestaj::IzmeniClick()
{
    if (reports().isEmpty())
        return;
    // Comes before the controls switch, so a refusal leaves the form in the list.
    reports().edit();   // a booked report is refused here
    SetBrowseMode(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    EditVrednost->setFocus();
}

void TfrmZIzvestaj::ObrisiClick() { commerce::entry::DeleteAsked(reports()); }

// Stores the header and unlocks the lines. The list stays hidden, because the report counts as in
// progress until the lines' Povratak.
void TfrmZIzvestaj::PrihvatiClick()
{
    ui::BusyCursor busy;
    resetColours();
    // A refused post leaves the header enabled with what was typed, and the lines stay locked.
    if (!shell::SafePost(reports()))
        return;
    EnableHeaderControls(false);
    EnableLineControls(true);
    LineNovi->setFocus();
}

// Drops a pending header and returns to the list. The lines need no locking here, since they are
// unlocked only after Prihvati.
void TfrmZIzvestaj::OdustaniClick()
{
    resetColours();
    if (reports().isEditing())
        reports().cancel();
    SetBrowseMode(true);
    EnableHeaderControls(false);
}

// The append changes the state of DoleSource, which brings followLines() into play.
void TfrmZIzvestaj::LineNoviClick()
{
    lines().append();
    EditPorez->setFocus();
}

void TfrmZIzvestaj::LinePrihvatiClick()
{
    ui::BusyCursor busy;
    // The focus moves to Novi for the next tax line only after a successful post; otherwise it
    // stays with the refused line.
    if (shell::SafePost(lines()))
        LineNovi->setFocus();
}

void TfrmZIzvestaj::LineOdustaniClick()
{
    if (lines().isEditing())
        lines().cancel();
}

void TfrmZIzvestaj::LineObrisiClick() { commerce::entry::DeleteAsked(lines()); }

// Ends the report and returns to the list, but only with no line in progress: an open line has to
// be stored or cancelled first.
void TfrmZIzvestaj::LinesPovratakClick()
{
    if (lines().isEditing())
        return;
    PageControl2->setCurrentIndex(0);
    // Selects the list page as well, so no separate page change is needed.
    SetBrowseMode(true);
    EnableLineControls(false);
    resetColours();
}

namespace commerce {

void OpenRetailReports(TGlavnaF& main)
{
    // The form's constructor dereferences the module, so without one nothing is opened.
    if (!MpRacDM())
        return;
    main.OpenChildForm<TfrmZIzvestaj>(QStringLiteral("Evidenija dnevnih izvestaja maloprodaje (Z-izvestaja)"));
}

} // namespace commerce

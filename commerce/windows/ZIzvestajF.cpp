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

QString u(const char* s) { return QString::fromUtf8(s); }

ui::DBEdit* edit(QWidget* parent, db::DataSource* source, const char* name, const char* field, bool readOnly = false)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(source, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new ui::PushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QToolButton* speed(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

QLabel* put(QGridLayout* g, QWidget* parent, int row, const QString& caption, QWidget* w, QWidget* extra = nullptr,
            QWidget* name = nullptr)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(w);
    g->addWidget(l, row, 0);
    g->addWidget(w, row, 1);
    if (extra)
        g->addWidget(extra, row, 2);
    if (name)
        g->addWidget(name, row, 3);
    return l;
}

} // namespace

TfrmZIzvestaj::TfrmZIzvestaj(QWidget* parent) : QWidget(parent), m_dm(commerce::MpRacDM())
{
    setObjectName(QStringLiteral("frmZIzvestaj"));
    GoreSource = new db::DataSource(m_dm->MpRac, this);
    GoreSource->setObjectName(QStringLiteral("GoreSource"));
    DoleSource = new db::DataSource(m_dm->MpPor, this);
    DoleSource->setObjectName(QStringLiteral("DoleSource"));
    for (db::Table* t : {m_dm->MpRac, m_dm->MpPor})
        if (!t->active())
            t->open();

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("Novi"));
    BitBtn2 = button(Panel1, "BitBtn2", QStringLiteral("Izmeni"));
    BitBtn3 = button(Panel1, "BitBtn3", u("Obriši"));
    BitBtn4 = button(Panel1, "BitBtn4", QStringLiteral("Povratak"));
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
    HeaderGroup->setObjectName(QStringLiteral("GroupBox1"));
    EditKasa = edit(HeaderGroup, GoreSource, "DBEdit1", "Broj_kase");
    EditDatum = edit(HeaderGroup, GoreSource, "DBEdit2", "Datum");
    EditBroj = edit(HeaderGroup, GoreSource, "DBEdit3", "Broj_dnevnog_isecka");
    EditObjekat = edit(HeaderGroup, GoreSource, "DBEdit4", "Sifra_maloprodajnog_obj");
    SpeedObjekat = speed(HeaderGroup, "SpeedButton1");
    EditNazivObjekta = edit(HeaderGroup, GoreSource, "DBEdit5", "Naziv_maloprodajnog_obj", true);
    EditVrednost = edit(HeaderGroup, GoreSource, "DBEdit6", "Iznos_maloprodajna_cena");
    BitBtnPrihvati = button(HeaderGroup, "BitBtn5", QStringLiteral("Prihvati"));
    BitBtnOdustani = button(HeaderGroup, "BitBtn6", QStringLiteral("Odustani"));
    auto* gh = new QGridLayout(HeaderGroup);
    put(gh, HeaderGroup, 0, QStringLiteral("Broj kase:"), EditKasa);
    put(gh, HeaderGroup, 1, QStringLiteral("Datum:"), EditDatum);
    put(gh, HeaderGroup, 2, QStringLiteral("Broj dnevnog isecka:"), EditBroj);
    put(gh, HeaderGroup, 3, QStringLiteral("Maloprodajni objekat:"), EditObjekat, SpeedObjekat, EditNazivObjekta);
    put(gh, HeaderGroup, 4, QStringLiteral("Maloprodajna vrednost prodate robe:"), EditVrednost);
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(BitBtnPrihvati);
    hb->addWidget(BitBtnOdustani);
    gh->addLayout(hb, 5, 0, 1, 4);

    PageControl2 = new QTabWidget(detail);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    LineGroup = new QWidget;
    PageControl2->addTab(LineGroup, QStringLiteral("Porez na dodatu vrednost"));
    EditPorez = edit(LineGroup, DoleSource, "DBEdit7", "Sifra_poreza");
    SpeedPorez = speed(LineGroup, "SpeedButton2");
    EditNazivPoreza = edit(LineGroup, DoleSource, "DBEdit8", "KomNaz", true);
    EditIznos = edit(LineGroup, DoleSource, "DBEdit9", "Iznos");
    DBGrid2 = new ui::DBGrid(LineGroup);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DoleSource);
    DBGrid2->setColumns({{QStringLiteral("Iznos"), QStringLiteral("Iznos"), 90}, {QStringLiteral("KomNaz"), QStringLiteral("Porez"), 220}});
    DBNavigator2 = ui::DBNavigator::moves(LineGroup, DoleSource);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    LineNovi = button(LineGroup, "BitBtn7", QStringLiteral("Novi"));
    LineObrisi = button(LineGroup, "BitBtn8", u("Obriši"));
    LinePrihvati = button(LineGroup, "BitBtn9", QStringLiteral("Prihvati"));
    LineOdustani = button(LineGroup, "BitBtn10", QStringLiteral("Odustani"));
    auto* gl = new QGridLayout(LineGroup);
    put(gl, LineGroup, 0, QStringLiteral("Porez:"), EditPorez, SpeedPorez, EditNazivPoreza);
    put(gl, LineGroup, 1, QStringLiteral("Iznos:"), EditIznos);
    auto* lb = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(DBNavigator2), static_cast<QWidget*>(LineNovi),
                       static_cast<QWidget*>(LineObrisi), static_cast<QWidget*>(LinePrihvati),
                       static_cast<QWidget*>(LineOdustani)})
        lb->addWidget(w);
    lb->addStretch();
    gl->addLayout(lb, 2, 0, 1, 4);
    gl->addWidget(DBGrid2, 3, 0, 1, 4);
    BitBtnPovratakLines = button(detail, "BitBtn11", QStringLiteral("Povratak"));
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

    const auto on = [this](QAbstractButton* b, void (TfrmZIzvestaj::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { ui::guarded([this, f] { (this->*f)(); }); });
    };
    on(BitBtn1, &TfrmZIzvestaj::NoviClick);
    on(BitBtn2, &TfrmZIzvestaj::IzmeniClick);
    on(BitBtn3, &TfrmZIzvestaj::ObrisiClick);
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
            codelists::UniverFilter() = QStringLiteral("([Vrsta red jed]='maloprodaja')");
            picker->Edit1Change();
            const auto picked = codelists::RunPicker(*picker, QStringLiteral("radjed u robmat"));
            codelists::UniverFilter().clear();
            picker->Edit1Change();
            picker.reset();
            if (!picked)
                return;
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
            EditIznos->setFocus();
        });
    });
    connect(DoleSource, &db::DataSource::stateChanged, this, [this] { followLines(); });

    PageControl1->setCurrentIndex(0);
    SetBrowseMode(true);
    EnableHeaderControls(false);
    EnableLineControls(false);
}

db::Table& TfrmZIzvestaj::reports() const { return *m_dm->MpRac; }
db::Table& TfrmZIzvestaj::lines() const { return *m_dm->MpPor; }

void TfrmZIzvestaj::SetBrowseMode(bool on)
{
    PageControl1->setTabVisible(0, on);
    if (on)
        PageControl1->setCurrentIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(DBNavigator1)})
        w->setEnabled(on);
}

void TfrmZIzvestaj::EnableHeaderControls(bool on) { HeaderGroup->setEnabled(on); }

void TfrmZIzvestaj::EnableLineControls(bool on)
{
    LineGroup->setEnabled(on);
    BitBtnPovratakLines->setEnabled(on);
    if (on)
        followLines();
}

void TfrmZIzvestaj::followLines()
{
    if (!LineGroup->isEnabled())
        return;
    const bool edit = lines().isEditing();
    LinePrihvati->setEnabled(edit);
    LineOdustani->setEnabled(edit);
    for (QWidget* w : {static_cast<QWidget*>(LineNovi), static_cast<QWidget*>(LineObrisi),
                       static_cast<QWidget*>(DBNavigator2), static_cast<QWidget*>(DBGrid2)})
        w->setEnabled(!edit);
    BitBtnPovratakLines->setEnabled(!edit);
}

void TfrmZIzvestaj::resetColours()
{
    ui::setCaptionRed(BitBtnOdustani, false);
    ui::setCaptionRed(BitBtnPovratakLines, false);
}

void TfrmZIzvestaj::closeEvent(QCloseEvent* e)
{
    if (BitBtn4->isEnabled()) {
        QWidget::closeEvent(e);
        return;
    }
    e->ignore();
    PageControl1->setCurrentIndex(PageControl1->count() - 1);
    ui::setCaptionRed(BitBtnOdustani, true);
}

void TfrmZIzvestaj::NoviClick()
{
    SetBrowseMode(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    reports().append();
    if (reports()[QStringLiteral("Broj_kase")].isNull())
        EditKasa->setFocus();
    else
        EditBroj->setFocus();
}

void TfrmZIzvestaj::IzmeniClick()
{
    if (reports().isEmpty())
        return;
    reports().edit();   // a booked report is refused here
    SetBrowseMode(false);
    EnableHeaderControls(true);
    PageControl1->setCurrentIndex(1);
    EditVrednost->setFocus();
}

void TfrmZIzvestaj::ObrisiClick()
{
    if (reports().isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
        return;
    ui::BusyCursor busy;
    reports().deleteRecord();
}

void TfrmZIzvestaj::PrihvatiClick()
{
    ui::BusyCursor busy;
    resetColours();
    if (!shell::SafePost(reports()))
        return;
    EnableHeaderControls(false);
    EnableLineControls(true);
    LineNovi->setFocus();
}

void TfrmZIzvestaj::OdustaniClick()
{
    resetColours();
    if (reports().isEditing())
        reports().cancel();
    SetBrowseMode(true);
    EnableHeaderControls(false);
}

void TfrmZIzvestaj::LineNoviClick()
{
    lines().append();
    EditPorez->setFocus();
}

void TfrmZIzvestaj::LinePrihvatiClick()
{
    ui::BusyCursor busy;
    if (shell::SafePost(lines()))
        LineNovi->setFocus();
}

void TfrmZIzvestaj::LineOdustaniClick()
{
    if (lines().isEditing())
        lines().cancel();
}

void TfrmZIzvestaj::LineObrisiClick()
{
    if (lines().isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == 6)
        lines().deleteRecord();
}

void TfrmZIzvestaj::LinesPovratakClick()
{
    if (lines().isEditing())
        return;
    PageControl2->setCurrentIndex(0);
    SetBrowseMode(true);
    EnableLineControls(false);
    resetColours();
}

namespace commerce {

void OpenRetailReports(TGlavnaF& main)
{
    if (!MpRacDM())
        return;
    main.OpenChildForm<TfrmZIzvestaj>(QStringLiteral("Evidenija dnevnih izvestaja maloprodaje (Z-izvestaja)"));
}

} // namespace commerce

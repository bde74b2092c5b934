/*
 * A form that browses and edits the records of one dataset held by the employee data module, as a
 * grid on the first tab and as single fields on the second. The record handlers fetch that dataset
 * anew through payments() and leave it alone when there is none. They do not enable or disable
 * buttons themselves: dsGoreSource reports each change of state, and dsGoreSourceStateChange sets
 * what can be used. closeEvent relies on the same result, so an open edit must be posted or
 * cancelled before the window can close.
 */
#include "hr/windows/UnosPodZaPPPStalZaposF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "hr/HrData.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Asked for on each call and not kept, since the data module may not exist; callers must test for
// null.
db::Dataset* payments()
{
    hr::TZaposleniDM* dm = hr::ZaposleniDM();
    return dm ? dm->tabOstalaPrimanjaStalnoZaposlenih : nullptr;
}

} // namespace

// dsGoreSource is made first because the navigator, the grid and the field editors bind to it. The
// search box, the buttons and the data source are connected only after all widgets exist, so their
// handlers cannot meet an unset pointer.
TfrmUnosPodZaPPPStalZapos::TfrmUnosPodZaPPPStalZapos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUnosPodZaPPPStalZapos"));
    dsGoreSource = new ui::DataSource(payments(), this);
    dsGoreSource->setObjectName(QStringLiteral("dsGoreSource"));
    auto* outer = new QVBoxLayout(this);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(u("Traži:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(u("Šifra lica"));
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    search->addWidget(Edit1, 1);
    outer->addLayout(search);

    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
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
    DBNavigator1 = ui::DBNavigator::moves(panel, dsGoreSource, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(panel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsGoreSource);
    DBGrid1->setColumns({{u("KomNazZaposlenog"), u("Zaposleni"), 220},
                         {u("DatDatum_isplate"), u("Datum isplate"), 85},
                         {u("StrOsnov_isplate"), u("Osnov isplate"), 160},
                         {u("CurBruto_prihod"), u("Bruto prihod"), 95},
                         {u("CurBruto"), u("Osnovica"), 95},
                         {u("CurPorez"), u("Porez"), 85},
                         {u("StrSVP"), u("SVP"), 50}});
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));

    auto* record = new QWidget(PageControl1);
    auto* grid = new QGridLayout(record);
    int row = 0;
    // row is captured by reference, so each call lands on the row reached so far. The label takes
    // col and the editor col + 1: Porez, with col 2 in row 4, has its label in column 2 and its
    // editor in column 3.
    const auto edit = [&](const char* label, const char* field, int col, bool readOnly = false) {
        auto* e = new ui::DBEdit(record);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->bind(dsGoreSource, QString::fromLatin1(field));
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            ui::setReadOnlyBackground(e, true);
        }
        grid->addWidget(new QLabel(u(label), record), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    {
        grid->addWidget(new QLabel(u("Zaposleni:"), record), row, 0);
        auto* line = new QHBoxLayout;
        edSifra = new ui::DBEdit(record);
        edSifra->setObjectName(QStringLiteral("edSifra"));
        edSifra->bind(dsGoreSource, QStringLiteral("StrSifra_Zaposlenog"));
        edSifra->setCharCase(ui::CharCase::Upper);
        edSifra->setMaximumWidth(90);
        auto* pick = new ui::SpeedButton(QStringLiteral("..."), record);
        pick->setObjectName(QStringLiteral("btnKred"));
        connect(pick, &QAbstractButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::btnKredClick);
        auto* name = new ui::DBEdit(record);
        name->bind(dsGoreSource, QStringLiteral("StrNaziv_Zaposlenog"));
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        ui::setReadOnlyBackground(name, true);
        line->addWidget(edSifra);
        line->addWidget(pick);
        line->addWidget(name, 1);
        grid->addLayout(line, row, 1, 1, 3);
        ++row;
    }
    edit("Datum isplate:", "DatDatum_isplate", 0);
    edit("Broj isplate:", "IntBrojOsnova_isplate", 2);
    ++row;
    edOsnov = edit("Osnov isplate:", "StrOsnov_isplate", 0);
    edit("Sifra vrste primanja:", "StrSVP", 2);
    ++row;
    edBrutoPrihod = edit("Bruto prihod:", "CurBruto_prihod", 0);
    edit("Priznati troskovi:", "CurPriznati_troskovi", 2);
    ++row;
    edit("Osnovica:", "CurBruto", 0, true);
    edit("Porez:", "CurPorez", 2);
    ++row;
    edit("PIO zaposleni:", "CurPIO", 0);
    edit("PIO poslodavac:", "CurPIOPosl", 2);
    ++row;
    edit("Zdravstveno zaposleni:", "CurZdr", 0);
    edit("Zdravstveno poslodavac:", "CurZdrPosl", 2);
    ++row;
    edit("Nezaposlenost zaposleni:", "CurZapo", 0);
    edit("Nezaposlenost poslodavac:", "CurZapoPosl", 2);
    ++row;
    // row is 8 here, one past the last filled row, so this empty row takes the spare height and
    // the fields stay together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    PageControl1->addTab(record, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, BitBtn6);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn6Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TfrmUnosPodZaPPPStalZapos::Edit1Change);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmUnosPodZaPPPStalZapos::BitBtn2Click);
    connect(dsGoreSource, &db::DataSource::stateChanged, this, &TfrmUnosPodZaPPPStalZapos::dsGoreSourceStateChange);
    PageControl1->setCurrentIndex(0);
    // Called once by hand, since no signal reports the state the dataset was already in when the
    // form was built.
    dsGoreSourceStateChange();
    setMinimumSize(860, 460);
    DBGrid1->setFocus();
}

// Each change of the text replaces the whole filter, so both branches have to repeat the year
// condition. With the box empty only the year remains. If the dataset is closed or PodaciF() gives
// null, the filter stays as it was.
void TfrmUnosPodZaPPPStalZapos::Edit1Change()
{
    db::Dataset* ds = payments();
    TPodaciF* p = PodaciF();
    if (!ds || !ds->active() || !p)
        return;
    // The year of the firm's activation always stays; the code is a value.
    const QVariant year = p->Option(QStringLiteral("Tren akt god"));
    if (Edit1->text().isEmpty())
        ds->setFilter(QStringLiteral("([IntGodina]=:g)"), {{QStringLiteral("g"), year}});
    else
        ds->setFilter(QStringLiteral("([IntGodina]=:g) and ([StrSifra_Zaposlenog]=:s*)"),
                      {{QStringLiteral("g"), year}, {QStringLiteral("s"), Edit1->text()}});
    ds->setFiltered(true);
}

void TfrmUnosPodZaPPPStalZapos::BitBtn1Click()
{
    db::Dataset* ds = payments();
    if (!ds || !ds->active())
        return;
    // The record tab is opened before the append, because the state change that follows disables
    // the grid tab, and edOsnov sits on the record tab.
    PageControl1->setCurrentIndex(1);
    ds->append();
    edOsnov->setFocus();
}

void TfrmUnosPodZaPPPStalZapos::BitBtn2Click()
{
    db::Dataset* ds = payments();
    // The same handler serves a double click in the grid, so it must do nothing on an empty list
    // or during an edit.
    if (!ds || !ds->active() || ds->isEmpty() || ds->isEditing())
        return;
    PageControl1->setCurrentIndex(1);
    ds->edit();
    edBrutoPrihod->setFocus();
}

void TfrmUnosPodZaPPPStalZapos::BitBtn3Click()
{
    ui::BusyCursor busy;
    // The buttons are not switched here: if the record is still being edited after SafePost, they
    // keep their editing state too.
    if (db::Dataset* ds = payments(); ds && ds->isEditing())
        shell::SafePost(*ds);
}

// An empty list gets message 2011 and no question; otherwise the record is deleted only when the
// answer to 1006 is ui::Yes.
void TfrmUnosPodZaPPPStalZapos::BitBtn4Click()
{
    db::Dataset* ds = payments();
    if (!ds || !ds->active())
        return;
    if (ds->isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("Greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == ui::Yes)
        ds->deleteRecord();
}

void TfrmUnosPodZaPPPStalZapos::BitBtn5Click()
{
    if (db::Dataset* ds = payments(); ds && ds->isEditing())
        ds->cancel();
}

// close() goes through closeEvent, so this button and the window frame obey the same rule.
void TfrmUnosPodZaPPPStalZapos::BitBtn6Click()
{
    close();
}

void TfrmUnosPodZaPPPStalZapos::btnKredClick()
{
    db::Dataset* ds = payments();
    if (!ds || !ds->active())
        return;
    auto picker = codelists::NewPicker(QStringLiteral("Stalno zaposleni"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("stalZap u finan"));
    // The picker is gone before the record is touched; picked is read afterwards, so it must not
    // depend on the picker.
    picker.reset();
    if (!picked)
        return;
    // A record already being added or changed keeps its state; a browsed one is put into edit
    // before the field is written. The user still has to post the change.
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("StrSifra_Zaposlenog")).setValue(picked->code);
}

// A missing dataset counts as not editing. During an edit only BitBtn3 and BitBtn5 of the six
// buttons work, and the navigator and grid tab are closed, so the user stays on the record until
// the edit ends.
void TfrmUnosPodZaPPPStalZapos::dsGoreSourceStateChange()
{
    db::Dataset* ds = payments();
    const bool editing = ds && ds->isEditing();
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn4),
                       static_cast<QWidget*>(BitBtn6), static_cast<QWidget*>(DBNavigator1)})
        w->setEnabled(!editing);
    BitBtn3->setEnabled(editing);
    BitBtn5->setEnabled(editing);
    PageControl1->setTabEnabled(0, !editing);
    // Takes back the red that closeEvent put on the captions, once the edit has ended.
    if (!editing) {
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn5, false);
    }
}

// BitBtn6 is disabled exactly while an edit is open, so it serves as the flag here; changing when
// that button is enabled also changes when the window may close. A refused close marks the two
// buttons that can end the edit.
void TfrmUnosPodZaPPPStalZapos::closeEvent(QCloseEvent* e)
{
    if (!BitBtn6->isEnabled()) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        e->ignore();
        return;
    }
    // Clearing a filled box fires Edit1Change, which sets the filter back to the year alone. The
    // dataset is not owned by this form and would otherwise keep the search after the window
    // closes.
    Edit1->clear();   // the search goes with the window
    e->accept();
}

/*
 * Shows and edits one of two registers in the same window; the Book value decides the table, the
 * card's fields and the grid's columns. build() binds the grid and the card to one data source, so
 * both follow the same current row, while a second source feeds the read-only state box. The
 * buttons change the table's state, and the source's stateChanged signal leads to stateChange(),
 * which enables and locks the controls to match. Pick() runs the window inside a modal dialog and
 * returns the chosen code. The search filter lies on the register table itself, so it has to be
 * removed when the window or the dialog ends.
 */
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "assets/windows/IzvestajiOsnovnaSredstva.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include "assets/Osf.h"
#include "assets/windows/AssetWindowParts.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Filter.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Services.h"

using assets::Book;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Everything below branches on this test, so a Book other than FixedAssets is handled as the small
// inventory.
bool fixedAssets(Book b) { return b == Book::FixedAssets; }

} // namespace

// ------------------------------------------------------------------ the card

TfreOsnovnaSredstvaSifrarnik::TfreOsnovnaSredstvaSifrarnik(db::DataSource* reg, db::DataSource* state, Book book,
                                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("freOsnovnaSredstvaSifrarnik1"));
    const bool fixed = fixedAssets(book);
    auto* form = new QFormLayout(this);
    // A width of 0 leaves the field free to grow. Read-only fields also refuse focus, so Tab
    // passes from one typed field to the next.
    const auto edit = [&](db::DataSource* src, const char* field, int width, bool readOnly) {
        auto* e = new ui::DBEdit(this);
        e->bind(src, QString::fromUtf8(field));
        if (width)
            e->setMaximumWidth(width);
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            ui::setReadOnlyBackground(e, true);
        }
        return e;
    };
    const auto named = [](ui::DBEdit* e, const char* name) {
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    {
        auto* row = new QHBoxLayout;
        // The two code parts are typed, while the whole code beside them is only displayed. The
        // parts are created writable here; the window's stateChange() locks them except while a
        // new row is being entered.
        DBEdit1 = named(edit(reg, "Sifra Gla", 70, false), "DBEdit1");
        DBEdit2 = named(edit(reg, "Sifra Suf", 50, false), "DBEdit2");
        DBEdit3 = named(edit(reg, "Sifra", 110, true), "DBEdit3");
        row->addWidget(DBEdit1);
        row->addWidget(DBEdit2);
        row->addWidget(DBEdit3);
        row->addStretch(1);
        form->addRow(u("Šifra:"), row);
    }
    edNaziv = named(edit(reg, "Naziv", 0, false), "edNaziv");
    form->addRow(u("Naziv:"), edNaziv);
    // Builds a row of typed code, "..." button and read-only name. The button goes back through
    // the reference because the card opens no picker itself: the window connects the click later.
    const auto withPicker = [&](ui::DBEdit* code, ui::SpeedButton*& b, const char* button, const char* nameField) {
        auto* row = new QHBoxLayout;
        code->setCharCase(ui::CharCase::Upper);
        row->addWidget(code);
        b = new ui::SpeedButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(button));
        row->addWidget(b);
        row->addWidget(edit(reg, nameField, 0, true), 1);
        return row;
    };
    // The small inventory skips the block below, so these stay null for it. The window tests
    // SpeedButton1 and SpeedButton2 before connecting them, and any new use of edTip, edGrupa or
    // edInvBroj needs the same test.
    SpeedButton1 = SpeedButton2 = SpeedButton3 = nullptr;
    edTip = edGrupa = edInvBroj = nullptr;
    if (fixed) {
        edTip = named(edit(reg, "SifraTipa", 90, false), "edTip");
        form->addRow(u("Tip osnovnog sredstva:"), withPicker(edTip, SpeedButton1, "SpeedButton1", "TipOSNaziv"));
        edGrupa = named(edit(reg, "SifraAmGrupe", 90, false), "edGrupa");
        form->addRow(u("Amortizaciona grupa:"), withPicker(edGrupa, SpeedButton2, "SpeedButton2", "KomNazGrupa"));
        form->addRow(u("Grupa:"), edit(reg, "Grupa", 160, true));
        form->addRow(u("Podgrupa:"), edit(reg, "Podgrupa", 300, true));
        edInvBroj = named(edit(reg, "InvBroj", 200, false), "edInvBroj");
        form->addRow(u("Inventurni broj:"), edInvBroj);
    }
    // The field name differs in its last letter between the two registers, SifraIzF against
    // SifraIzf; keep both spellings.
    edIzvor = named(edit(reg, fixed ? "SifraIzF" : "SifraIzf", 90, false), "edIzvor");
    form->addRow(u("Izvor finansiranja:"), withPicker(edIzvor, SpeedButton3, "SpeedButton3", "IzFDispl"));
    if (!fixed)
        SpeedButton3->hide();   // the small inventory's source is typed

    auto* box = new QGroupBox(u(" Podaci o osnovnom sredstvu: "), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* data = new QFormLayout(box);
    // Like edit() above, but bound to the state source and always read-only: these figures come
    // from the state dataset and cannot be changed on the card.
    const auto stateEdit = [&](const char* field, int width) {
        auto* e = new ui::DBEdit(box);
        e->bind(state, QString::fromUtf8(field));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        ui::setReadOnlyBackground(e, true);
        if (width)
            e->setMaximumWidth(width);
        return e;
    };
    // The activation date and the written-off value are shown for fixed assets only.
    if (fixed)
        data->addRow(u("Datum aktivacije osnovnog sredstva:"), stateEdit("Datum_aktivacije", 110));
    data->addRow(u("Nabavna vrednost:"), stateEdit("Nabavna_vrednost", 150));
    if (fixed)
        data->addRow(u("Otpisana vrednost:"), stateEdit("Otpisana_vrednost", 150));
    data->addRow(u("Kolicina:"), stateEdit("Kolicina", 90));
    data->addRow(fixed ? u("Popisno mesto u kojem se osnovno sredstvo nalazi:") : u("Popisno mesto u kojem se inventar nalazi:"),
                 stateEdit("Naziv_popisnog_mesta", 0));
    form->addRow(box);
}

// ------------------------------------------------------------------ the window

TfrmOsnovnaSredstvaSifrarnik::TfrmOsnovnaSredstvaSifrarnik(QWidget* parent)
    : TfrmOsnovnaSredstvaSifrarnik(Book::FixedAssets, parent)
{
}

TfrmSitanInventarSifrarnik::TfrmSitanInventarSifrarnik(QWidget* parent)
    : TfrmOsnovnaSredstvaSifrarnik(Book::SmallInventory, parent)
{
    // Replaces the name the base constructor has just set, so this line has to stay in the body,
    // after the base is built.
    setObjectName(QStringLiteral("frmSitanInventarSifrarnik"));
}

TfrmOsnovnaSredstvaSifrarnik::TfrmOsnovnaSredstvaSifrarnik(Book book, QWidget* parent) : QWidget(parent), m_book(book)
{
    setObjectName(QStringLiteral("frmOsnovnaSredstvaSifrarnik"));
    build();
    // F10: the card of the current asset (the small inventory's register prints nothing)
    auto* keys = new ui::KeyPreview(this);
    // Both conditions are tested at the key press, not when the key is registered: Pick() sets
    // m_picking only after this constructor has finished.
    keys->add(QKeySequence(Qt::Key_F10), [this] {
        if (m_book == Book::FixedAssets && !m_picking)
            if (TGlavnaF* main = TGlavnaF::instance())
                assets::PrintAssetCard(*main);
    });
}

TfrmOsnovnaSredstvaSifrarnik::~TfrmOsnovnaSredstvaSifrarnik() = default;

// Looks the table up anew at each call and returns null when OSF() gives nothing, so every caller
// has to test the result before using it.
db::Table* TfrmOsnovnaSredstvaSifrarnik::registar() const
{
    TOSF* osf = OSF();
    if (!osf)
        return nullptr;
    return fixedAssets(m_book) ? osf->OsnovnaSredstva : osf->SI;
}

void TfrmOsnovnaSredstvaSifrarnik::build()
{
    TOSF* osf = OSF();
    const bool fixed = fixedAssets(m_book);
    UniverSource = new ui::DataSource(registar(), this);
    UniverSource->setObjectName(QStringLiteral("UniverSource"));
    StanjeS = new ui::DataSource(osf ? (fixed ? osf->OSStanjeSifrarnik : osf->SIStanjeSifrarnik) : nullptr, this);
    StanjeS->setObjectName(QStringLiteral("StanjeS"));
    auto* outer = new QVBoxLayout(this);

    // The entries double as field names in the search filter, except "Inventurni broj", which
    // edSearchChange() turns into InvBroj. An added entry must be a real field name or get its own
    // translation there.
    const QStringList fields = fixed ? QStringList{u("Inventurni broj"), u("Naziv"), u("Sifra")} : QStringList{u("Sifra"), u("Naziv")};
    pnlSearch = assets::SearchPanel(this, fields, cmbSearch, edSearch);
    outer->addWidget(pnlSearch);

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(btnNovi, "btnNovi", "Novi");
    button(btnIzmeni, "btnIzmeni", "Izmeni");
    button(btnPrihvati, "btnPrihvati", "Prihvati");
    button(btnObrisi, "btnObrisi", "Obriši");
    button(btnOdustani, "btnOdustani", "Odustani");
    ui::setGivesUpEditing(btnOdustani);
    button(btnPovratak, "btnPovratak", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(Panel1, UniverSource, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    button(btnPrenos, "btnPrenos", "Prenos");
    // Only Pick() shows this button again. Its visibility also decides what a double click in the
    // grid does.
    btnPrenos->hide();
    buttons->addStretch(1);
    outer->addWidget(Panel1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(UniverSource);
    if (fixed)
        DBGrid1->setColumns({{u("Sifra"), u("Šifra"), 60},
                             {u("Naziv"), u("Naziv"), 260},
                             {u("InvBroj"), u("Inventurni broj"), 110},
                             {u("TipOSNaziv"), u("Tip"), 160},
                             {u("NazivAmorGrupe"), u("Amortizaciona grupa"), 160},
                             {u("Stopa"), u("Stopa"), 50},
                             {u("IzFDispl"), u("Izvor finansiranja"), 160}});
    else
        DBGrid1->setColumns({{u("Sifra"), u("Šifra"), 60},
                             {u("Naziv"), u("Naziv"), 300},
                             {u("InvBroj"), u("Inventurni broj"), 110},
                             {u("IzFDispl"), u("Izvor finansiranja"), 200}});
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));
    freOsnovnaSredstvaSifrarnik1 = new TfreOsnovnaSredstvaSifrarnik(UniverSource, StanjeS, m_book, PageControl1);
    PageControl1->addTab(freOsnovnaSredstvaSifrarnik1, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, btnPovratak);
    // The search starts afresh when the column changes. Clearing a filled box fires textChanged,
    // which runs edSearchChange(); an empty box would fire nothing, so the method is called
    // directly.
    connect(cmbSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (edSearch->text().isEmpty())
            edSearchChange();
        else
            edSearch->clear();
    });
    connect(edSearch, &QLineEdit::textChanged, this, &TfrmOsnovnaSredstvaSifrarnik::edSearchChange);
    ui::onClickGuarded(btnNovi, this, &TfrmOsnovnaSredstvaSifrarnik::btnNoviClick);
    ui::onClickGuarded(btnIzmeni, this, &TfrmOsnovnaSredstvaSifrarnik::btnIzmeniClick);
    ui::onClickGuarded(btnPrihvati, this, &TfrmOsnovnaSredstvaSifrarnik::btnPrihvatiClick);
    ui::onClickGuarded(btnObrisi, this, &TfrmOsnovnaSredstvaSifrarnik::btnObrisiClick);
    ui::onClickGuarded(btnOdustani, this, &TfrmOsnovnaSredstvaSifrarnik::btnOdustaniClick);
    // the picker's dialog, or the child window itself
    connect(btnPovratak, &QPushButton::clicked, this, [this] {
        // Inside Pick() the parent is the dialog, and rejecting it ends exec() with no choice.
        // Closing only this widget would leave the dialog open and empty.
        if (auto* dialog = qobject_cast<QDialog*>(parentWidget()))
            dialog->reject();
        else
            close();
    });
    ui::onClickGuarded(btnPrenos, this, &TfrmOsnovnaSredstvaSifrarnik::btnPrenosClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { DBGrid1DblClick(); }); });
    connect(UniverSource, &db::DataSource::stateChanged, this, &TfrmOsnovnaSredstvaSifrarnik::stateChange);
    TfreOsnovnaSredstvaSifrarnik* card = freOsnovnaSredstvaSifrarnik1;
    if (card->SpeedButton1)
        connect(card->SpeedButton1, &QAbstractButton::clicked, this, [this] {
            pick(u("Tipovi osnovnih sredstava"), QStringLiteral("tip u OS"), QStringLiteral("SifraTipa"));
        });
    if (card->SpeedButton2)
        connect(card->SpeedButton2, &QAbstractButton::clicked, this, [this] {
            pick(u("Amortizacione grupe"), QStringLiteral("amorGrupa u OS"), QStringLiteral("SifraAmGrupe"));
        });
    // Tests the book rather than the pointer: SpeedButton3 exists for both books and is merely
    // hidden for the small inventory.
    if (fixed)
        connect(card->SpeedButton3, &QAbstractButton::clicked, this, [this] {
            pick(u("Izvori finansiranja osnovnih sredstava"), QStringLiteral("izvor u OS"), QStringLiteral("SifraIzF"));
        });

    // Tables that are already active are left as they are; only a closed register or state dataset
    // is opened.
    if (db::Table* t = registar(); t && !t->active() && PodaciF())
        PodaciF()->OpenDataSet(*t);
    if (db::Dataset* s = StanjeS->dataset(); s && !s->active() && PodaciF())
        PodaciF()->OpenDataSet(*s);
    PageControl1->setCurrentIndex(0);
    // Called once by hand, since a register that was already open need not signal a change, and
    // the buttons would keep their initial enabled state.
    stateChange();
    setMinimumSize(900, 480);
}

// Runs at each change of the search text and rebuilds the filter from scratch. Empty text removes
// it, which is how closeEvent() and Pick() restore the full register: they just clear the box.
void TfrmOsnovnaSredstvaSifrarnik::edSearchChange()
{
    db::Table* t = registar();
    if (!t || !t->active())
        return;
    const QString text = edSearch->text();
    if (text.isEmpty()) {
        t->setFilter(QString());
        t->setFiltered(false);
        return;
    }
    QString column = cmbSearch->currentText();
    if (column == u("Inventurni broj"))
        column = QStringLiteral("InvBroj");
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    // Only the column name is written into the expression; the typed text travels as the parameter
    // t. With "Inventurni broj" chosen and 12 typed, the filter is ([InvBroj]=:t*) with t = "12".
    t->setFilter(QStringLiteral("([%1]=:t*)").arg(column), {{QStringLiteral("t"), text}});
    t->setFiltered(true);
}

void TfrmOsnovnaSredstvaSifrarnik::btnNoviClick()
{
    ui::BusyCursor busy;
    db::Table* t = registar();
    if (!t || !t->active())
        return;
    // The card comes to the front before append(), because the insert state makes stateChange()
    // disable the grid's tab.
    PageControl1->setCurrentIndex(1);
    t->append();
    freOsnovnaSredstvaSifrarnik1->edNaziv->setFocus();
}

void TfrmOsnovnaSredstvaSifrarnik::btnIzmeniClick()
{
    ui::BusyCursor busy;
    db::Table* t = registar();
    // An empty register has no row to edit, and a row already being edited or inserted is left
    // alone.
    if (!t || !t->active() || t->isEmpty() || t->isEditing())
        return;
    PageControl1->setCurrentIndex(1);
    t->edit();
    freOsnovnaSredstvaSifrarnik1->edNaziv->setFocus();
}

void TfrmOsnovnaSredstvaSifrarnik::btnPrihvatiClick()
{
    ui::BusyCursor busy;
    // Nothing here touches the buttons: once the table leaves the edit state, the signal runs
    // stateChange(), which resets them.
    if (db::Table* t = registar(); t && t->isEditing())
        shell::SafePost(*t);
}

void TfrmOsnovnaSredstvaSifrarnik::btnOdustaniClick()
{
    // Cancelling gives up the changes of an edited row, or the whole row if it was being inserted.
    if (db::Table* t = registar(); t && t->isEditing())
        t->cancel();
}

void TfrmOsnovnaSredstvaSifrarnik::btnObrisiClick()
{
    db::Table* t = registar();
    if (!t || !t->active() || t->isEmpty())
        return;
    // Only the answer Yes deletes. The busy cursor is created after the question, so it does not
    // show while the user is deciding.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == ui::Yes) {
        ui::BusyCursor busy;
        t->deleteRecord();
    }
}

void TfrmOsnovnaSredstvaSifrarnik::btnPrenosClick()
{
    db::Table* t = registar();
    if (!m_picking || !t || !t->active() || t->isEmpty())
        return;
    // The code is stored before accept(), which ends the dialog's exec(); Pick() then reads it
    // from m_picked.
    m_picked = t->fieldByName(QStringLiteral("Sifra")).asString();
    if (auto* dialog = qobject_cast<QDialog*>(parentWidget()))
        dialog->accept();
}

void TfrmOsnovnaSredstvaSifrarnik::DBGrid1DblClick()
{
    db::Table* t = registar();
    if (!t || !t->active() || t->isEmpty())
        return;
    // In the picker a double click chooses the row; in the ordinary window it opens the row for
    // editing.
    if (btnPrenos->isVisible())
        btnPrenosClick();
    else
        btnIzmeniClick();
}

// Shared by the three "..." buttons. The field names the register column concerned, for example
// SifraTipa for the asset type; without a register the click does nothing.
void TfrmOsnovnaSredstvaSifrarnik::pick(const QString& caption, const QString& mode, const QString& field)
{
    if (db::Table* t = registar())
        assets::PickInto(*t, caption, mode, field);
}

// Sets every control from the table's state. Browsing enables the navigation, search and Novi
// group and disables Prihvati and Odustani; editing or inserting reverses this. A missing table
// counts as browsing.
void TfrmOsnovnaSredstvaSifrarnik::stateChange()
{
    db::Table* t = registar();
    const bool editing = t && t->isEditing();
    const bool inserting = t && t->state() == db::DataSetState::Insert;
    // While a row is being edited the grid page is closed off, so the user cannot move to another
    // row from there.
    PageControl1->setTabEnabled(0, !editing);
    for (QWidget* w : {static_cast<QWidget*>(btnNovi), static_cast<QWidget*>(btnIzmeni), static_cast<QWidget*>(btnObrisi),
                       static_cast<QWidget*>(btnPovratak), static_cast<QWidget*>(btnPrenos),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(pnlSearch)})
        w->setEnabled(!editing);
    btnPrihvati->setEnabled(editing);
    btnOdustani->setEnabled(editing);
    // The code parts can be typed only in a new row; an existing asset keeps its code even while
    // its other fields are edited.
    freOsnovnaSredstvaSifrarnik1->DBEdit1->setReadOnly(!inserting);
    freOsnovnaSredstvaSifrarnik1->DBEdit2->setReadOnly(!inserting);
    // Takes back the red captions that a refused close may have set, as soon as the edit has
    // ended.
    if (!editing) {
        ui::setCaptionRed(btnPrihvati, false);
        ui::setCaptionRed(btnOdustani, false);
    }
}

void TfrmOsnovnaSredstvaSifrarnik::closeEvent(QCloseEvent* e)
{
    // An unfinished edit blocks the close. The two red captions show the ways out: accept the row
    // or give it up, then close again.
    if (db::Table* t = registar(); t && t->isEditing()) {
        ui::setCaptionRed(btnPrihvati, true);
        ui::setCaptionRed(btnOdustani, true);
        e->ignore();
        return;
    }
    edSearch->clear();   // the register shows every row again
    e->accept();
}

std::optional<QString> TfrmOsnovnaSredstvaSifrarnik::Pick(Book book, QWidget* parent)
{
    // The dialog lives on the stack and owns the window created below, so both are destroyed on
    // return; the result is a copy of the code.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AssetPicker"));
    dialog.setWindowTitle(fixedAssets(book) ? u("Spisak osnovnih sredstava") : u("Spisak inventara"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    TfrmOsnovnaSredstvaSifrarnik* w = fixedAssets(book) ? new TfrmOsnovnaSredstvaSifrarnik(&dialog)
                                                         : new TfrmSitanInventarSifrarnik(&dialog);
    layout->addWidget(w);
    // Must be set before exec(): btnPrenosClick() returns without doing anything while m_picking
    // is false, and F10 would still print the card.
    w->m_picking = true;
    // The picker searches by code and name only. Refilling the combo fires its index signal, which
    // with an empty search box merely removes the filter.
    w->cmbSearch->clear();
    w->cmbSearch->addItems({u("Sifra"), u("Naziv")});
    w->btnPrenos->show();
    ui::centreOnScreen(&dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Ending the dialog does not send the inner window a close event, so closeEvent() cannot do
    // this; without it the register would stay filtered by the picker's search.
    w->edSearch->clear();
    // A dismissed dialog and a chosen row with an empty code give the caller the same answer, no
    // value.
    if (!chosen || w->m_picked.isEmpty())
        return std::nullopt;
    return w->m_picked;
}

/*
 * Drives the recipe window and the dialog that makes a work order from the current recipe, both on
 * the datasets of the shared TRadNalDM. The window has three phases: browsing, editing the recipe
 * header and editing its lines. Each phase is set by the three Enable...Controls methods, and
 * m_browse records whether browsing is on. Accepting the header leads to the lines; the header's
 * Odustani or the lines' Povratak leads back to browsing. The dialog opens once InsertFromRecipe
 * has succeeded, edits RadNalD through bound fields, and has to post that record before
 * AddRecipeLines runs.
 */
#include "commerce/windows/ReceptiF.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "commerce/GoodsTables.h"
#include "commerce/WorkOrders.h"
#include "commerce/windows/CeneF.h"
#include "commerce/windows/EntryParts.h"
#include "commerce/windows/RadNalF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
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
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace {

// Captions such as "Obriši" hold letters outside ASCII, so literals are decoded explicitly as
// UTF-8.
QString u(const char* t) { return QString::fromUtf8(t); }

namespace entry = commerce::entry;

// Callers test the result for null; the constructors then build their data sources without a
// dataset.
commerce::TRadNalDM* dm() { return commerce::RadNalDM(); }

} // namespace

// ---- the new work order of a recipe ----

TReNovRadNalF::TReNovRadNalF(qint64 recipe, QWidget* parent) : QDialog(parent), m_recipe(recipe)
{
    setObjectName(u("ReNovRadNalF"));
    setWindowTitle(u("Pravljenje novog radnog naloga"));
    commerce::TRadNalDM* d = dm();
    // Without a data module the source gets a null dataset, which pick() and BitBtn1Click() test
    // for before doing anything.
    RadNalDS = new db::DataSource(d ? d->RadNalD : nullptr, this);
    auto* form = new QFormLayout(this);
    DBEdit1 = entry::KeptEdit(this, "DBEdit1", RadNalDS, u("Sifra proizvodne jedinice"));
    SpeedButton1 = entry::Picker(this, "SpeedButton1");
    DBEdit2 = entry::KeptEdit(this, "DBEdit2", RadNalDS, u("Naziv proizvodne jedinice"), true);
    form->addRow(u("Proizvodna jed.::"), entry::CodeRow(this, DBEdit1, SpeedButton1, DBEdit2));
    DBEdit3 = entry::Named(new ui::DBDateEdit(this), "DBEdit3");
    DBEdit3->bind(RadNalDS, u("Datum"));
    // The date is shown for information only; a disabled edit takes no input.
    DBEdit3->setEnabled(false);
    form->addRow(u("Datum:"), DBEdit3);
    DBEdit4 = entry::KeptEdit(this, "DBEdit4", RadNalDS, u("Broj"));
    form->addRow(u("Broj radnog naloga:"), DBEdit4);
    DBEdit5 = entry::KeptEdit(this, "DBEdit5", RadNalDS, u("Magacin materijala"));
    SpeedButton2 = entry::Picker(this, "SpeedButton2");
    DBEdit6 = entry::KeptEdit(this, "DBEdit6", RadNalDS, u("Naziv mag materijala"), true);
    form->addRow(u("Mag. materijala:"), entry::CodeRow(this, DBEdit5, SpeedButton2, DBEdit6));
    DBEdit7 = entry::KeptEdit(this, "DBEdit7", RadNalDS, u("Magacin gotovih proizvoda"));
    SpeedButton3 = entry::Picker(this, "SpeedButton3");
    DBEdit8 = entry::KeptEdit(this, "DBEdit8", RadNalDS, u("Naziv mag gotovih"), true);
    form->addRow(u("Mag. got. proizvoda:"), entry::CodeRow(this, DBEdit7, SpeedButton3, DBEdit8));
    DBEdit9 = entry::KeptEdit(this, "DBEdit9", RadNalDS, u("KomNaz"), true);
    form->addRow(u("Artikl:"), DBEdit9);
    DBEdit10 = entry::KeptEdit(this, "DBEdit10", RadNalDS, u("Kolicina"));
    form->addRow(u("Kolicina:"), DBEdit10);
    DBEdit11 = entry::KeptEdit(this, "DBEdit11", RadNalDS, u("Skr naz jed mere"), true);
    form->addRow(u("Jedinica mere:"), DBEdit11);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = entry::AddButton(this, buttons, "BitBtn1", u("Prihvati"));
    BitBtn2 = entry::AddButton(this, buttons, "BitBtn2", u("Odustani"));
    form->addRow(buttons);
    ui::setDefaultButton(this, BitBtn1);
    ui::setCancelButton(this, BitBtn2);
    ui::onClickGuarded(BitBtn1, this, &TReNovRadNalF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TReNovRadNalF::BitBtn2Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton3Click(); }); });
    DBEdit1->setFocus();
}

// An order still being edited when the dialog goes away is cancelled here, so the shared RadNalD
// is not left in edit state. After a stored order or Odustani the dataset is no longer editing and
// nothing happens.
TReNovRadNalF::~TReNovRadNalF()
{
    if (commerce::TRadNalDM* d = dm(); d && entry::Editing(d->RadNalD))
        d->RadNalD->cancel();
}

// Lets the user choose a unit of one kind and writes its code into the given field of the order.
// The three picker buttons differ only in the kind and field they pass. If nothing is picked, the
// order stays untouched.
void TReNovRadNalF::pick(const QString& kind, const QString& field)
{
    db::Dataset* o = RadNalDS->dataset();
    if (!o)
        return;
    auto p = codelists::NewPicker(u("Popis radnih (organizacionih) jedinica"));
    // The filter is shared state outside the picker, so it has to be set before Edit1Change()
    // refreshes the list. filterQuote turns the kind into a literal of the filter expression.
    codelists::UniverFilter() = u("([Vrsta red jed]=") + db::filterQuote(kind) + u(")");
    p->Edit1Change();
    const auto picked = codelists::RunPicker(*p, u("mag u radnal"));
    // Cleared before the result is looked at, so a cancelled pick also leaves no filter behind for
    // the next user of the list. The second Edit1Change() needs the picker alive, hence the reset
    // comes after it.
    codelists::UniverFilter().clear();
    p->Edit1Change();
    p.reset();
    if (!picked)
        return;
    entry::IntoEdit(*o);
    o->fieldByName(field).setValue(picked->code);
}

void TReNovRadNalF::SpeedButton1Click() { pick(commerce::unit_kind::Production, u("Sifra proizvodne jedinice")); }
void TReNovRadNalF::SpeedButton2Click() { pick(commerce::unit_kind::Materials, u("Magacin materijala")); }
void TReNovRadNalF::SpeedButton3Click() { pick(commerce::unit_kind::Goods, u("Magacin gotovih proizvoda")); }

// Stores the order, adds the recipe's material lines to it, then shows the work orders and closes
// the dialog. The steps depend on each other and cannot be swapped.
void TReNovRadNalF::BitBtn1Click()
{
    commerce::TRadNalDM* d = dm();
    db::Dataset* o = RadNalDS->dataset();
    if (!d || !o)
        return;
    o->updateRecord();
    {
        // The inner block ends the busy cursor before the message below waits for the user.
        ui::BusyCursor busy;
        // Lines may follow only a stored order, so a failed post and a record still in edit state
        // both stop short of AddRecipeLines.
        if (!shell::SafePost(*o) || entry::Editing(o))
            return;   // refused: the dialog stays with what was typed
        d->AddRecipeLines(m_recipe);
    }
    shell::ShowNumberedMessage(1013, u("Upozorenje"), 1);
    // Without a main window the list is not opened, but the dialog still closes as accepted.
    if (TGlavnaF* main = TGlavnaF::instance())
        commerce::OpenWorkOrders(*main);
    accept();
}

void TReNovRadNalF::BitBtn2Click()
{
    if (db::Dataset* o = RadNalDS->dataset(); entry::Editing(o))
        o->cancel();
    // The base class is named on purpose: the reject() of this class calls BitBtn2Click(), so an
    // unqualified call would recurse without end.
    QDialog::reject();
}

// Qt sends Esc and the dialog's close button here, so these cancel the order record just as
// Odustani does.
void TReNovRadNalF::reject() { BitBtn2Click(); }

// ---- the recipes ----

TReceptiF::TReceptiF(QWidget* parent) : QWidget(parent)
{
    setObjectName(u("ReceptiF"));
    setMinimumSize(860, 560);
    commerce::TRadNalDM* d = dm();
    // Both pages are bound to this one pair of sources. A recipe or line chosen in a grid or
    // navigator is therefore the same one the single page edits.
    RecGS = new db::DataSource(d ? d->RecG : nullptr, this);
    RecSS = new db::DataSource(d ? d->RecS : nullptr, this);
    auto* outer = new QHBoxLayout(this);
    auto* centre = new QVBoxLayout;
    outer->addLayout(centre, 1);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(u("Traži:"), this));
    ComboBox1 = entry::Named(new QComboBox(this), "ComboBox1");
    // The item text itself is passed to SearchRecipes as the column to search, so rewording an
    // item changes the search. The items are added before the signal is connected, because the
    // first one already changes the current index.
    ComboBox1->addItems({u("Sifra"), u("Naziv"), u("EAN13 kod"), u("Kataloski broj")});
    search->addWidget(ComboBox1);
    Edit1 = entry::Named(new QLineEdit(this), "Edit1");
    search->addWidget(Edit1, 1);
    Label18 = entry::Named(new QLabel(this), "Label18");
    // Never shown to the user; event() hands it to ParkSearch together with Edit1.
    Label18->hide();
    centre->addLayout(search);

    PageControl1 = entry::Named(new QTabWidget(this), "PageControl1");
    centre->addWidget(PageControl1, 1);
    auto* list = new QWidget(PageControl1);
    auto* lv = new QVBoxLayout(list);
    DBGrid1 = entry::Named(new ui::DBGrid(list), "DBGrid1");
    DBGrid1->setDataSource(RecGS);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{u("KomNaz"), u("(Polu)proizvod"), 320}, {u("Naziv jed mere"), u("Jed.mere"), 70}});
    lv->addWidget(DBGrid1, 1);
    DBGrid2 = entry::Named(new ui::DBGrid(list), "DBGrid2");
    DBGrid2->setDataSource(RecSS);
    DBGrid2->setReadOnly(true);
    // Used by both line grids, so the list page and the single page keep the same columns.
    const QList<ui::GridColumn> lineColumns = {{u("KomNaz"), u("Artikl"), 300},
                                               {u("Kolicina"), u("Kolicina"), 80},
                                               {u("Naziv jed mere"), u("Jed.mere"), 70},
                                               {u("ProsNabCena"), u("Cena"), 90}};
    DBGrid2->setColumns(lineColumns);
    lv->addWidget(DBGrid2, 1);
    PageControl1->addTab(list, u("Tabelarni prikaz"));

    auto* single = new QWidget(PageControl1);
    auto* sv = new QVBoxLayout(single);
    auto* hf = new QFormLayout;
    DBEdit1 = entry::KeptEdit(single, "DBEdit1", RecGS, u("Sifra artikla"));
    SpeedButton1 = entry::Picker(single, "SpeedButton1");
    DBEdit2 = entry::KeptEdit(single, "DBEdit2", RecGS, u("Naziv artikla"), true);
    hf->addRow(u("(Polu)proizvod:"), entry::CodeRow(single, DBEdit1, SpeedButton1, DBEdit2));
    DBEdit3 = entry::KeptEdit(single, "DBEdit3", RecGS, u("Naziv jed mere"), true);
    hf->addRow(u("Jedinica mere:"), DBEdit3);
    // A fixed label, not a field: the line quantities are amounts for one unit of the product.
    hf->addRow(u("Kolicina:"), new QLabel(u("1"), single));
    DBMemo1 = entry::Named(new ui::DBMemo(single), "DBMemo1");
    DBMemo1->bind(RecGS, u("Recept"));
    DBMemo1->setMaximumHeight(90);
    hf->addRow(u("Recept:"), DBMemo1);
    sv->addLayout(hf);
    auto* hb = new QHBoxLayout;
    BitBtn6 = entry::AddButton(single, hb, "BitBtn6", u("Prihvati"));
    BitBtn7 = entry::AddButton(single, hb, "BitBtn7", u("Odustani"));
    hb->addStretch(1);
    sv->addLayout(hb);
    DBGrid3 = entry::Named(new ui::DBGrid(single), "DBGrid3");
    DBGrid3->setDataSource(RecSS);
    DBGrid3->setReadOnly(true);
    DBGrid3->setColumns(lineColumns);
    sv->addWidget(DBGrid3, 1);
    auto* lf = new QFormLayout;
    DBEdit4 = entry::KeptEdit(single, "DBEdit4", RecSS, u("Sifra artikla"));
    SpeedButton2 = entry::Picker(single, "SpeedButton2");
    DBEdit5 = entry::KeptEdit(single, "DBEdit5", RecSS, u("Naziv artikla"), true);
    lf->addRow(u("Artikl:"), entry::CodeRow(single, DBEdit4, SpeedButton2, DBEdit5));
    DBEdit6 = entry::KeptEdit(single, "DBEdit6", RecSS, u("Kolicina"));
    lf->addRow(u("Kolicina:"), DBEdit6);
    DBEdit7 = entry::KeptEdit(single, "DBEdit7", RecSS, u("Naziv jed mere"), true);
    lf->addRow(u("Jedinica mere:"), DBEdit7);
    DBEdit8 = entry::KeptEdit(single, "DBEdit8", RecSS, u("ProsNabCena"), true);
    lf->addRow(u("Cena:"), DBEdit8);
    sv->addLayout(lf);
    auto* lb = new QHBoxLayout;
    BitBtn8 = entry::AddButton(single, lb, "BitBtn8", u("Novi"));
    BitBtn9 = entry::AddButton(single, lb, "BitBtn9", u("Prihvati"));
    BitBtn10 = entry::AddButton(single, lb, "BitBtn10", u("Obriši"));
    BitBtn11 = entry::AddButton(single, lb, "BitBtn11", u("Odustani"));
    BitBtn12 = entry::AddButton(single, lb, "BitBtn12", u("Povratak"));
    DBNavigator2 = ui::DBNavigator::moves(single, RecSS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator2->setObjectName(u("DBNavigator2"));
    lb->addWidget(DBNavigator2);
    lb->addStretch(1);
    sv->addLayout(lb);
    PageControl1->addTab(single, u("Pojedinacni prikaz"));

    auto* panel = new QVBoxLayout;
    outer->addLayout(panel);
    BitBtn1 = entry::AddButton(this, panel, "BitBtn1", u("Novi"));
    BitBtn2 = entry::AddButton(this, panel, "BitBtn2", u("Izmeni"));
    BitBtn3 = entry::AddButton(this, panel, "BitBtn3", u("Obriši"));
    BitBtn5 = entry::AddButton(this, panel, "BitBtn5", u("Pravljenje novog radnog naloga"));
    BitBtn4 = entry::AddButton(this, panel, "BitBtn4", u("Povratak"));
    DBNavigator1 = ui::DBNavigator::moves(this, RecGS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(u("DBNavigator1"));
    panel->addWidget(DBNavigator1);
    panel->addStretch(1);

    auto* action1 = entry::Named(new QAction(u("Recepture"), this), "Action1");
    action1->setShortcut(Qt::Key_F10);
    // F10 acts only while the focus is in this window or one of its children, which leaves the key
    // free for other windows.
    action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action1);
    connect(action1, &QAction::triggered, this, [this] { ui::guarded([this] { Action1Execute(); }); });

    ui::setCancelButton(this, BitBtn4);
    ui::onClickGuarded(BitBtn1, this, &TReceptiF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TReceptiF::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TReceptiF::BitBtn3Click);
    ui::onClickGuarded(BitBtn4, this, &TReceptiF::BitBtn4Click);
    ui::onClickGuarded(BitBtn5, this, &TReceptiF::BitBtn5Click);
    ui::onClickGuarded(BitBtn6, this, &TReceptiF::BitBtn6Click);
    ui::onClickGuarded(BitBtn7, this, &TReceptiF::BitBtn7Click);
    ui::onClickGuarded(BitBtn8, this, &TReceptiF::BitBtn8Click);
    ui::onClickGuarded(BitBtn9, this, &TReceptiF::BitBtn9Click);
    ui::onClickGuarded(BitBtn10, this, &TReceptiF::BitBtn10Click);
    ui::onClickGuarded(BitBtn11, this, &TReceptiF::BitBtn11Click);
    ui::onClickGuarded(BitBtn12, this, &TReceptiF::BitBtn12Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton2Click(); }); });
    // Double click is a second way to Izmeni; on an empty list it does nothing.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (recipes() && !recipes()->isEmpty())
            ui::guarded([this] { BitBtn2Click(); });
    });
    // Clearing text that was typed for the old column fires textChanged, which runs Edit1Change()
    // with an empty text. If the box was already empty, no signal comes and no search runs.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    connect(RecSS, &db::DataSource::stateChanged, this, [this] { lineStateChanged(); });
    // The starting phase is browsing. These calls touch the widgets built above, so they have to
    // stay at the end.
    EnableBrowseControls(true);
    EnableEditControls(false);
    EnableLineControls(false);
}

// Gives the shared datasets back without this window's pending edits or search.
TReceptiF::~TReceptiF()
{
    // Disconnected first, so that state changes caused by the cancels below no longer reach
    // lineStateChanged() in a window being destroyed.
    disconnect(RecSS, nullptr, this, nullptr);
    // The line goes before its recipe, so a pending line is dropped while its header is still as
    // it was.
    for (db::Dataset* ds : {lines(), recipes()})
        if (entry::Editing(ds))
            ds->cancel();
    if (commerce::TRadNalDM* d = dm())
        d->SearchRecipes(QString(), QString());
}

// Null when the window was built without a data module; the handlers test for that.
db::Dataset* TReceptiF::recipes() const { return RecGS->dataset(); }
db::Dataset* TReceptiF::lines() const { return RecSS->dataset(); }

// Besides the controls this locks the list tab, so the user cannot leave a recipe in progress by
// switching pages. m_browse is what closeEvent() consults.
void TReceptiF::EnableBrowseControls(bool enable)
{
    m_browse = enable;
    PageControl1->setTabEnabled(0, enable);
    entry::SetAllEnabled({ComboBox1, Edit1, BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, DBNavigator1, DBGrid1}, enable);
}

void TReceptiF::EnableEditControls(bool enable)
{
    entry::SetAllEnabled({DBEdit1, SpeedButton1, DBMemo1, BitBtn6, BitBtn7}, enable);
}

// Switches the whole line group, then lets lineStateChanged() correct Novi, which must stay off
// while a line is being edited.
void TReceptiF::EnableLineControls(bool enable)
{
    entry::SetAllEnabled({DBEdit4, SpeedButton2, DBEdit6, BitBtn8, BitBtn9, BitBtn10, BitBtn11, BitBtn12, DBNavigator2, DBGrid3},
             enable);
    lineStateChanged();
}

// Keeps Novi in step with the state of the lines dataset. Starting a line makes busy true and
// turns Novi off; storing or cancelling it makes busy false and turns Novi on again, provided
// BitBtn12 is enabled, which marks the line phase.
void TReceptiF::lineStateChanged()
{
    const bool busy = entry::Editing(lines());
    // BitBtn9 is tested too because Novi is itself off during an edit; testing Novi alone would
    // never turn it on again. Outside the line phase both are off and the step is skipped.
    if (BitBtn9->isEnabled() || BitBtn8->isEnabled())
        BitBtn8->setEnabled(!busy && BitBtn12->isEnabled());
    // The red captions point at an unfinished line, so they go as soon as no line is being edited.
    if (!busy) {
        ui::setCaptionRed(BitBtn9, false);
        ui::setCaptionRed(BitBtn11, false);
    }
}

void TReceptiF::Edit1Change()
{
    if (commerce::TRadNalDM* d = dm(); d && d->RecG->active())
        d->SearchRecipes(ComboBox1->currentText(), Edit1->text());
}

// The record is appended before the controls switch, so an exception from append() leaves the
// window browsing. Enabling has to come before setFocus(), since Qt gives no focus to a disabled
// widget.
void TReceptiF::BitBtn1Click()
{
    db::Dataset* r = recipes();
    if (!r)
        return;
    r->append();
    EnableBrowseControls(false);
    EnableEditControls(true);
    PageControl1->setCurrentIndex(1);
    DBEdit1->setFocus();
}

// Same path as Novi, but on the current recipe; with no recipe there is nothing to edit and the
// window keeps browsing.
void TReceptiF::BitBtn2Click()
{
    db::Dataset* r = recipes();
    if (!r || !r->active() || r->isEmpty())
        return;
    r->edit();
    EnableBrowseControls(false);
    EnableEditControls(true);
    PageControl1->setCurrentIndex(1);
    DBEdit1->setFocus();
}

void TReceptiF::BitBtn3Click()
{
    db::Dataset* r = recipes();
    if (!r)
        return;
    if (!r->active() || r->isEmpty()) {
        shell::ShowNumberedMessage(2011, u("greska"), 1);
        return;
    }
    // Any answer but Yes keeps the recipe. The busy cursor starts only after the question has been
    // answered.
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    ui::BusyCursor busy;
    r->deleteRecord();
}

// Leaving is decided in closeEvent(), which also handles the window's own close button.
void TReceptiF::BitBtn4Click() { close(); }

void TReceptiF::BitBtn5Click()
{
    db::Dataset* r = recipes();
    commerce::TRadNalDM* d = dm();
    if (!r || !d || !r->active() || r->isEmpty())
        return;
    // Read before InsertFromRecipe(), so the dialog keeps the number of the recipe that was
    // current at the click and later passes it to AddRecipeLines.
    const qint64 recipe = r->fieldByName(u("Record")).asInteger();
    if (!d->InsertFromRecipe())
        return;
    // Lives on the stack, so its destructor runs when this handler ends and cancels an order still
    // being edited.
    TReNovRadNalF dialog(recipe, this);
    ui::centreOnScreen(&dialog);
    dialog.exec();
}

// Stores the header and moves on to the line phase; browsing stays off until the lines' Povratak.
void TReceptiF::BitBtn6Click()
{
    db::Dataset* r = recipes();
    if (!r)
        return;
    ui::setCaptionRed(BitBtn7, false);
    ui::setCaptionRed(BitBtn12, false);
    entry::IntoEdit(*r);
    r->updateRecord();
    shell::SafePost(*r);
    // The dataset state decides, not the result of SafePost: a header still in edit state was not
    // stored, so the fields stay open for correction.
    if (entry::Editing(r))
        return;
    EnableBrowseControls(false);
    EnableEditControls(false);
    EnableLineControls(true);
    BitBtn8->setFocus();
}

// Drops the header changes and returns to browsing. The single page stays in front, but the list
// tab can be chosen again.
void TReceptiF::BitBtn7Click()
{
    ui::setCaptionRed(BitBtn7, false);
    ui::setCaptionRed(BitBtn12, false);
    if (db::Dataset* r = recipes(); entry::Editing(r))
        r->cancel();
    EnableBrowseControls(true);
    EnableEditControls(false);
}

void TReceptiF::BitBtn8Click()
{
    db::Dataset* l = lines();
    // One line at a time: a line in progress has to be stored or cancelled before another is
    // appended.
    if (!l || entry::Editing(l))
        return;
    l->append();
    DBEdit4->setFocus();
}

void TReceptiF::BitBtn9Click()
{
    db::Dataset* l = lines();
    if (!entry::Editing(l))
        return;
    l->updateRecord();
    shell::SafePost(*l);
    // After a successful post the focus goes to Novi, ready for the next line. A refused line
    // stays in edit state and keeps the focus where it was.
    if (!entry::Editing(l))
        BitBtn8->setFocus();
}

void TReceptiF::BitBtn10Click()
{
    db::Dataset* l = lines();
    if (!l)
        return;
    if (!l->active() || l->isEmpty()) {
        shell::ShowNumberedMessage(2011, u("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    l->deleteRecord();
}

// Ending the edit changes the dataset state, and lineStateChanged() then removes the red captions.
void TReceptiF::BitBtn11Click()
{
    if (db::Dataset* l = lines(); entry::Editing(l))
        l->cancel();
}

// Ends the line phase. With a line still open it refuses and colours the two buttons that can
// finish that line, Prihvati and Odustani.
void TReceptiF::BitBtn12Click()
{
    if (entry::Editing(lines())) {
        ui::setCaptionRed(BitBtn9, true);
        ui::setCaptionRed(BitBtn11, true);
        return;
    }
    EnableLineControls(false);
    EnableBrowseControls(true);
    // Also resets BitBtn7 and BitBtn12, which a refused close may have coloured.
    for (ui::PushButton* b : {BitBtn7, BitBtn12, BitBtn9, BitBtn11})
        ui::setCaptionRed(b, false);
}

// Both article kinds are offered here and for the lines, so an article can head one recipe and be
// a material in another. The two requests differ only in the order of the kinds.
void TReceptiF::SpeedButton1Click()
{
    db::Dataset* r = recipes();
    if (!r)
        return;
    commerce::ArticlePickRequest q;
    q.caption = u("Popis repro-materijala, gotovih proizvoda i usluga");
    q.mode = u("art u fakt");
    q.kinds = {u("gotovih proizvod"), u("repro-materijal")};
    const std::optional<commerce::ArticlePick> picked = commerce::PickArticle(q);
    if (!picked)
        return;
    entry::IntoEdit(*r);
    r->fieldByName(u("Sifra artikla")).setValue(picked->code);
}

void TReceptiF::SpeedButton2Click()
{
    db::Dataset* l = lines();
    if (!l)
        return;
    commerce::ArticlePickRequest q;
    q.caption = u("Popis repro-materijala, gotovih proizvoda i usluga");
    q.mode = u("art u fakt");
    q.kinds = {u("repro-materijal"), u("gotovih proizvod")};
    const std::optional<commerce::ArticlePick> picked = commerce::PickArticle(q);
    if (!picked)
        return;
    entry::IntoEdit(*l);
    l->fieldByName(u("Sifra artikla")).setValue(picked->code);
    // With the article known, the quantity is the next thing to type.
    DBEdit6->setFocus();
}

void TReceptiF::Action1Execute()
{
    if (TGlavnaF* main = TGlavnaF::instance())
        ledger::TIzvestaji1F::Open(*main, u("Recepture"), u("37"));
}

// ParkSearch sees every event before the base class and returns nothing, so the normal handling
// always follows.
bool TReceptiF::event(QEvent* e)
{
    commerce::entry::ParkSearch(e, Edit1, Label18);
    return QWidget::event(e);
}

// Refuses to close outside browsing and shows the way out instead. BitBtn7 ends the header phase
// and BitBtn12 the line phase; both are coloured, though only the one of the current phase is
// enabled.
void TReceptiF::closeEvent(QCloseEvent* e)
{
    if (!m_browse) {
        PageControl1->setCurrentIndex(1);
        ui::setCaptionRed(BitBtn7, true);
        ui::setCaptionRed(BitBtn12, true);
        e->ignore();
        return;
    }
    // Clearing a typed search fires Edit1Change() once more, now with an empty text.
    Edit1->clear();
    Label18->clear();
    e->accept();
}

namespace commerce {

TReceptiF* OpenRecipes(TGlavnaF& main)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TReceptiF>(u("Normativi (recepture)"));
    // The result may be null, so the phase and the help context are set only on a window that was
    // really obtained.
    if (w) {
        w->EnableBrowseControls(true);
        w->EnableEditControls(false);
        shell::SetHelpContext(w, 156);
    }
    return w;
}

} // namespace commerce

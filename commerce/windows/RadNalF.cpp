/*
 * Builds two windows on the shared datasets of the module that RadNalDM() returns: one lists and
 * edits work orders, the other is a modal dialog for the materials, services or costs of the
 * current order. The order window is switched between browsing and editing by its handlers, while
 * the dialog follows the state of its dataset. OpenLines() joins them: it stores the order, runs
 * the dialog, then rereads the order and puts it back in edit. The order window can also run as a
 * picker, with a filter set on the shared module and cleared again afterwards.
 */
#include "commerce/windows/RadNalF.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "commerce/GoodsTables.h"
#include "commerce/WorkOrders.h"
#include "commerce/windows/CeneF.h"
#include "commerce/windows/EntryParts.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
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

// The literals hold letters such as "š" and "ž" as UTF-8, and field names go through here as well,
// so this source has to stay saved as UTF-8.
QString u(const char* t) { return QString::fromUtf8(t); }

namespace entry = commerce::entry;

// Can be null, so callers test the result before using it. It is asked for again at each use
// instead of being kept in the windows.
commerce::TRadNalDM* dm() { return commerce::RadNalDM(); }

} // namespace

// ---- the lines window ----

TRadNalDF::TRadNalDF(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(u("RadNalDF"));
    const bool costs = kind == Kind::Costs;
    setWindowTitle(kind == Kind::Materials ? u("Potreban materijal") : kind == Kind::Services ? u("Usluge") : u("Troskovi"));
    setMinimumSize(720, 420);
    commerce::TRadNalDM* d = dm();
    // The kind picks the table once, for the life of the window. Without the module the source
    // gets a null table, which is why the handlers test lines() before using it.
    db::Table* t = !d ? nullptr : kind == Kind::Materials ? d->RadNalMat : kind == Kind::Services ? d->RadNalUsl : d->RadNalTros;
    Lines = new db::DataSource(t, this);
    Lines->setObjectName(u("Lines"));

    auto* outer = new QHBoxLayout(this);
    PageControl1 = entry::Named(new QTabWidget(this), "PageControl1");
    outer->addWidget(PageControl1, 1);
    DBGrid1 = entry::Named(new ui::DBGrid(PageControl1), "DBGrid1");
    DBGrid1->setDataSource(Lines);
    DBGrid1->setReadOnly(true);
    // Costs reuse the field "Nabavna cena" for the whole amount of the cost, so it is headed
    // "Iznos" here. For materials and services the same field is the price per unit, and "Iznos"
    // is a field of its own.
    if (costs)
        DBGrid1->setColumns({{u("Opis"), u("Opis"), 200},
                             {u("Nabavna cena"), u("Iznos"), 90},
                             {u("Procenat"), u("Procenat"), 60},
                             {u("KomNaz2"), u("Konto | Vrsta analitike | Analitika"), 280}});
    else
        DBGrid1->setColumns({{u("KomNaz"), kind == Kind::Materials ? u("Materijali") : u("Usluge"), 260},
                             {u("Kolicina"), u("Kolicina"), 70},
                             {u("Naziv jed mere"), u("Jed.mere"), 60},
                             {u("Nabavna cena"), u("Cena"), 90},
                             {u("Iznos"), u("Iznos"), 90}});
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));

    // Both pages are built whatever the kind, and only the starting index below differs. All the
    // edit and button pointers are therefore set, and stateChanged() can enable them without
    // asking for the kind.
    Pages = entry::Named(new QStackedWidget(PageControl1), "Pages");
    PageControl1->addTab(Pages, u("Pojedinacni prikaz"));
    auto* articlePage = new QWidget(Pages);
    auto* af = new QFormLayout(articlePage);
    Label1 = new QLabel(kind == Kind::Services ? u("Usluga:") : u("Artikl:"), articlePage);
    DBEdit1 = entry::KeptEdit(articlePage, "DBEdit1", Lines, u("Sifra artikla"));
    SpeedButton1 = entry::Named(new ui::SpeedButton(u("..."), articlePage), "SpeedButton1");
    DBEdit2 = entry::KeptEdit(articlePage, "DBEdit2", Lines, costs ? QString() : u("Naziv artikla"), true);
    af->addRow(Label1, entry::CodeRow(articlePage, DBEdit1, SpeedButton1, DBEdit2));
    DBEdit3 = entry::KeptEdit(articlePage, "DBEdit3", Lines, u("Kolicina"));
    af->addRow(u("Kolicina:"), DBEdit3);
    DBEdit4 = entry::KeptEdit(articlePage, "DBEdit4", Lines, costs ? QString() : u("Naziv jed mere"), true);
    af->addRow(u("Jedinica mere:"), DBEdit4);
    // A material's price comes from its card: shown, not typed.
    DBEdit5 = entry::KeptEdit(articlePage, "DBEdit5", Lines, u("Nabavna cena"), kind == Kind::Materials);
    af->addRow(u("Cena:"), DBEdit5);
    Pages->addWidget(articlePage);

    auto* costPage = new QWidget(Pages);
    auto* cf = new QFormLayout(costPage);
    DBEdit6 = entry::KeptEdit(costPage, "DBEdit6", Lines, u("Opis"));
    cf->addRow(u("Opis:"), DBEdit6);
    DBEdit7 = entry::KeptEdit(costPage, "DBEdit7", Lines, u("Nabavna cena"));
    cf->addRow(u("Iznos:"), DBEdit7);
    DBEdit8 = entry::KeptEdit(costPage, "DBEdit8", Lines, costs ? u("SifVrstaAnalitike") : QString());
    SpeedButton2 = entry::Named(new ui::SpeedButton(u("..."), costPage), "SpeedButton2");
    DBEdit9 = entry::KeptEdit(costPage, "DBEdit9", Lines, costs ? u("NazivVrstaAnalitike") : QString(), true);
    cf->addRow(u("Vrsta analitike:"), entry::CodeRow(costPage, DBEdit8, SpeedButton2, DBEdit9));
    DBEdit10 = entry::KeptEdit(costPage, "DBEdit10", Lines, costs ? u("SifAnalitika") : QString());
    SpeedButton3 = entry::Named(new ui::SpeedButton(u("..."), costPage), "SpeedButton3");
    DBEdit11 = entry::KeptEdit(costPage, "DBEdit11", Lines, costs ? u("NazivAnalitika") : QString(), true);
    cf->addRow(u("Analitika:"), entry::CodeRow(costPage, DBEdit10, SpeedButton3, DBEdit11));
    DBEdit12 = entry::KeptEdit(costPage, "DBEdit12", Lines, u("Procenat"));
    cf->addRow(u("Procenat:"), DBEdit12);
    DBEdit13 = entry::KeptEdit(costPage, "DBEdit13", Lines, u("Konto"));
    cf->addRow(u("Konto:"), DBEdit13);
    DateTimePicker1 = entry::Named(new ui::DatePicker(costPage), "DateTimePicker1");
    DateTimePicker2 = entry::Named(new ui::DatePicker(costPage), "DateTimePicker2");
    ui::linkDateRange(DateTimePicker1, DateTimePicker2);
    cf->addRow(u("Stanje mesta troska od:"), DateTimePicker1);
    cf->addRow(u("do (neukljucujuci i ovaj dan):"), DateTimePicker2);
    BitBtn7 = entry::Named(new ui::PushButton(u("Analitika mesta troska"), costPage), "BitBtn7");
    cf->addRow(BitBtn7);
    Pages->addWidget(costPage);
    Pages->setCurrentIndex(costs ? 1 : 0);
    if (costs) {
        // The period: from 1 January of the active year to tomorrow.
        const int year = PodaciF() ? PodaciF()->Option(u("Tren akt god")).toInt() : 0;
        // A missing, zero or non-numeric year option gives 0 and falls back to the calendar year.
        // An option of 2023 gives 1 January 2023, even when today lies in a later year.
        DateTimePicker1->setValue(QDate(year > 0 ? year : QDate::currentDate().year(), 1, 1));
        // The end day is exclusive, as its label says, so tomorrow is what brings today's entries
        // into the period.
        DateTimePicker2->setValue(QDate::currentDate().addDays(1));
    }

    auto* panel = new QVBoxLayout;
    outer->addLayout(panel);
    BitBtn1 = entry::AddButton(this, panel, "BitBtn1", u("Novi"));
    BitBtn2 = entry::AddButton(this, panel, "BitBtn2", u("Izmeni"));
    BitBtn3 = entry::AddButton(this, panel, "BitBtn3", u("Prihvati"));
    BitBtn4 = entry::AddButton(this, panel, "BitBtn4", u("Odustani"));
    BitBtn5 = entry::AddButton(this, panel, "BitBtn5", u("Obriši"));
    BitBtn6 = entry::AddButton(this, panel, "BitBtn6", u("Povratak"));
    DBNavigator1 = ui::DBNavigator::moves(this, Lines, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(u("DBNavigator1"));
    panel->addWidget(DBNavigator1);
    panel->addStretch(1);

    ui::setCancelButton(this, BitBtn6);
    ui::onClickGuarded(BitBtn1, this, &TRadNalDF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TRadNalDF::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TRadNalDF::BitBtn3Click);
    ui::onClickGuarded(BitBtn4, this, &TRadNalDF::BitBtn4Click);
    ui::onClickGuarded(BitBtn5, this, &TRadNalDF::BitBtn5Click);
    ui::onClickGuarded(BitBtn6, this, &TRadNalDF::BitBtn6Click);
    ui::onClickGuarded(BitBtn7, this, &TRadNalDF::BitBtn7Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton3Click(); }); });
    // A double click on a line acts as "Izmeni". On an empty list it does nothing.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (lines() && !lines()->isEmpty())
            ui::guarded([this] { BitBtn2Click(); });
    });
    // The handlers below never enable controls themselves. They change the dataset, and this
    // signal brings the buttons and edits into line, so a post that fails and leaves the edit open
    // also leaves the right buttons enabled.
    connect(Lines, &db::DataSource::stateChanged, this, [this] { stateChanged(); });
    shell::SetHelpContext(this, 0);
    setProperty("helpTopic", windowTitle());
    PageControl1->setCurrentIndex(0);
    // The signal reports later changes only, so the starting state has to be applied by hand,
    // after all the controls exist.
    stateChanged();
}

TRadNalDF::~TRadNalDF()
{
    // The shared lines outlive the window: no edit of this window is left behind.
    disconnect(Lines, nullptr, this, nullptr);
    // The signal is disconnected before this point, so the state change caused by the cancel
    // cannot call stateChanged() on a window that is being destroyed. Closing is refused during an
    // edit, so this matters when the window is destroyed in some other way.
    if (db::Dataset* l = lines(); entry::Editing(l))
        l->cancel();
}

db::Dataset* TRadNalDF::lines() const { return Lines->dataset(); }

// Enables either the browsing controls or the editing controls, depending on whether the lines are
// being edited. "Povratak" is in neither list: it stays usable during an edit so that it can point
// the user to "Prihvati" and "Odustani".
void TRadNalDF::stateChanged()
{
    const bool busy = entry::Editing(lines());
    entry::SetAllEnabled({DBNavigator1, BitBtn1, DBGrid1}, !busy);
    entry::SetAllEnabled({BitBtn3, BitBtn4}, busy);
    entry::SetAllEnabled({DBEdit1, DBEdit3, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit10, DBEdit12, DBEdit13, SpeedButton1,
                   SpeedButton2, SpeedButton3, BitBtn7},
                  busy);
    // The red captions set by a refused close last until the edit ends, by storing or by
    // cancelling.
    if (!busy) {
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn4, false);
    }
}

void TRadNalDF::BitBtn1Click()
{
    db::Dataset* l = lines();
    if (!l || entry::Editing(l))
        return;
    PageControl1->setCurrentIndex(1);
    // The append has to come before the focus: the edits are enabled by the state change it
    // causes, and Qt gives no focus to a disabled widget. Costs start at the description, the
    // other kinds at the article code.
    l->append();
    (m_kind == Kind::Costs ? static_cast<QWidget*>(DBEdit6) : DBEdit1)->setFocus();
}

void TRadNalDF::BitBtn2Click()
{
    db::Dataset* l = lines();
    if (!l || l->isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    l->edit();
    (m_kind == Kind::Costs ? static_cast<QWidget*>(DBEdit6) : DBEdit1)->setFocus();
}

void TRadNalDF::BitBtn3Click()
{
    if (db::Dataset* l = lines(); entry::Editing(l)) {
        // Brings what the controls still hold into the record before it is posted. The result of
        // the post is not looked at here, because the buttons follow the dataset state anyway.
        l->updateRecord();
        shell::SafePost(*l);
    }
}

void TRadNalDF::BitBtn4Click()
{
    if (db::Dataset* l = lines(); entry::Editing(l))
        l->cancel();
}

// An inactive or empty list is answered with a message instead of being passed over silently as in
// "Izmeni". The deletion runs only when the question is answered with Yes.
void TRadNalDF::BitBtn5Click()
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

// Leaves the window only when no line is being edited. Otherwise it marks "Prihvati" and
// "Odustani" in red, so the user has to decide about the line first.
void TRadNalDF::BitBtn6Click()
{
    if (entry::Editing(lines())) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn4, true);
        return;
    }
    accept();
}

// Escape and QDialog's own close handling arrive here. Passing them on to "Povratak" gives the
// same refusal during an edit, and otherwise ends in accept(), so the dialog result does not tell
// how the window was closed. OpenLines() does not use that result.
void TRadNalDF::reject() { BitBtn6Click(); }

void TRadNalDF::closeEvent(QCloseEvent* e)
{
    // Tested here as well as in BitBtn6Click(), so that the close event itself is ignored before
    // QDialog handles it. Without an edit, the base class calls reject() and so reaches
    // BitBtn6Click().
    if (entry::Editing(lines())) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn4, true);
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Picks the article of a material or service line. The warehouse comes from the current work
// order, not from the line: materials are looked up in its materials warehouse, services in its
// production unit.
void TRadNalDF::SpeedButton1Click()
{
    db::Dataset* l = lines();
    commerce::TRadNalDM* d = dm();
    if (!l || !d || m_kind == Kind::Costs)
        return;
    commerce::ArticlePickRequest r;
    r.mode = u("art u radnal");
    if (m_kind == Kind::Materials) {
        r.caption = u("Popis repro-materijala, gotovih proizvoda i usluga");
        r.kinds = {u("repro-materijal"), u("gotovih proizvod")};
        r.warehouse = d->RadNalD->fieldByName(u("Magacin materijala")).asString();
    } else {
        r.caption = u("Cenovnik artikala i usluga");
        r.kinds = {u("usluga")};
        r.warehouse = d->RadNalD->fieldByName(u("Sifra proizvodne jedinice")).asString();
    }
    const std::optional<commerce::ArticlePick> picked = commerce::PickArticle(r);
    if (!picked)
        return;
    // Edit mode is ensured only after a choice has been made, so leaving the picker without one
    // changes nothing in the line. The other pickers here keep the same order.
    entry::IntoEdit(*l);
    l->fieldByName(u("Sifra artikla")).setValue(picked->code);
    // A material takes the picker's price (its average purchase price there).
    if (m_kind == Kind::Materials)
        l->fieldByName(u("Nabavna cena")).setValue(picked->price.toDouble());
    DBEdit3->setFocus();
}

void TRadNalDF::SpeedButton2Click()
{
    db::Dataset* l = lines();
    if (!l || m_kind != Kind::Costs)
        return;
    auto picker = codelists::NewPicker(u("Vrste analitika"));
    const auto picked = codelists::RunPicker(*picker, u("vrAnal u finan"));
    picker.reset();
    if (!picked)
        return;
    entry::IntoEdit(*l);
    l->fieldByName(u("SifVrstaAnalitike")).setValue(picked->code);
    // An analytic is picked within its kind, so the old code could not be relied on under a new
    // one. It is cleared even when the same kind is picked again, and has to be chosen anew.
    l->fieldByName(u("SifAnalitika")).clear();
}

void TRadNalDF::SpeedButton3Click()
{
    db::Dataset* l = lines();
    if (!l || m_kind != Kind::Costs)
        return;
    const QString kind = l->fieldByName(u("SifVrstaAnalitike")).asString();
    // The kind decides which list PickAnalytic() offers, so without one there is nothing to choose
    // from and the user gets a message.
    if (kind.isEmpty()) {
        shell::ShowNumberedMessage(2065, u("greska"), 1);
        return;
    }
    const auto picked = codelists::PickAnalytic(kind);
    if (!picked)
        return;
    entry::IntoEdit(*l);
    l->fieldByName(u("SifAnalitika")).setValue(picked->code);
}

// Fills a cost line from the balance of a cost centre: it reads the balances for the chosen
// analytic and period, lets the user choose one row, then writes the given percentage of its
// amount and its account. Leaving the choice without a row changes nothing.
void TRadNalDF::BitBtn7Click()
{
    db::Dataset* l = lines();
    TPodaciF* p = PodaciF();
    if (!l || !p || m_kind != Kind::Costs)
        return;
    // Kind, analytic and percentage are all needed for the calculation and must be filled in
    // first. Only null is refused: a percentage of 0 passes and gives an amount of 0.
    if (l->fieldByName(u("SifVrstaAnalitike")).isNull() || l->fieldByName(u("SifAnalitika")).isNull() ||
        l->fieldByName(u("Procenat")).isNull()) {
        shell::ShowNumberedMessage(2068, u("greska"), 1);
        return;
    }
    QList<commerce::CostCentreRow> rows;
    {
        // The inner block ends the busy cursor before the chooser opens, so the user does not
        // choose a row under a wait cursor.
        ui::BusyCursor busy;
        rows = commerce::CostCentreBalances(*p->Godina, l->fieldByName(u("SifVrstaAnalitike")).asString(),
                                            l->fieldByName(u("SifAnalitika")).asString(), DateTimePicker1->date(),
                                            DateTimePicker2->date());
    }
    // The window that shows the rows is installed from outside as a callable. While none is
    // installed, the click ends here and the line stays as it was.
    const commerce::CostCentreChooser& choose = commerce::CostCentreChooserInstalled();
    if (!choose)
        return;
    const std::optional<commerce::CostCentreRow> row = choose(rows);
    if (!row)
        return;
    entry::IntoEdit(*l);
    // The percentage is a whole-number style value, so the product is divided by 100: a balance of
    // 12000 at 25 percent gives 12000 * 25 / 100 = 3000. The result replaces any amount typed
    // before, just as the row's account replaces "Konto".
    const core::Currency share =
        row->amount * core::Currency::fromDouble(l->fieldByName(u("Procenat")).asFloat()) / core::Currency::fromUnits(100);
    l->fieldByName(u("Nabavna cena")).setValue(share.toDouble());
    l->fieldByName(u("Konto")).setValue(row->account);
}

// ---- the work-order window ----

TRadNalF::TRadNalF(QWidget* parent) : QWidget(parent)
{
    setObjectName(u("RadNalF"));
    setMinimumSize(900, 560);
    commerce::TRadNalDM* d = dm();
    // Without the module both sources get a null dataset and the window still builds, so handlers
    // have to test orders() or dm() before use.
    RadNalMS = new db::DataSource(d ? d->RadNalM : nullptr, this);
    RadNalDS = new db::DataSource(d ? d->RadNalD : nullptr, this);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left);
    left->addWidget(new QLabel(u("Proizvodne jedinice:"), this));
    DBGrid1 = entry::Named(new ui::DBGrid(this), "DBGrid1");
    DBGrid1->setDataSource(RadNalMS);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{u("Naziv"), u("Naziv"), 160}, {u("Mesto"), u("Mesto"), 90}});
    DBGrid1->setMinimumWidth(270);
    left->addWidget(DBGrid1, 1);

    auto* centre = new QVBoxLayout;
    outer->addLayout(centre, 1);
    Panel3 = entry::Named(new ui::Panel(this), "Panel3");
    auto* search = new QHBoxLayout(Panel3);
    search->addWidget(new QLabel(u("Traži:"), Panel3));
    ComboBox1 = entry::Named(new QComboBox(Panel3), "ComboBox1");
    ComboBox1->addItem(u("Broj radnog naloga"));
    search->addWidget(ComboBox1);
    Edit1 = entry::Named(new QLineEdit(Panel3), "Edit1");
    search->addWidget(Edit1, 1);
    Label18 = entry::Named(new QLabel(Panel3), "Label18");
    Label18->hide();
    centre->addWidget(Panel3);

    PageControl1 = entry::Named(new QTabWidget(this), "PageControl1");
    centre->addWidget(PageControl1, 1);
    DBGrid2 = entry::Named(new ui::DBGrid(PageControl1), "DBGrid2");
    DBGrid2->setDataSource(RadNalDS);
    DBGrid2->setReadOnly(true);
    DBGrid2->setColumns({{u("Zad."), u("Zad."), 35},
                         {u("Raz."), u("Raz."), 35},
                         {u("Datum"), u("Datum"), 80},
                         {u("Broj"), u("Broj"), 50},
                         {u("KomNaz"), u("(Polu)proizvod"), 220},
                         {u("Kolicina"), u("Kolicina"), 70},
                         {u("Nabavna cena"), u("Nabavna cena"), 90},
                         {u("Prodajna cena"), u("Prodajna cena"), 90}});
    PageControl1->addTab(DBGrid2, u("Tabelarni prikaz"));

    auto* single = new QWidget(PageControl1);
    auto* form = new QFormLayout(single);
    DBEdit1 = entry::Named(new ui::DBDateEdit(single), "DBEdit1");
    DBEdit1->bind(RadNalDS, u("Datum"));
    form->addRow(u("Datum:"), DBEdit1);
    DBEdit2 = entry::KeptEdit(single, "DBEdit2", RadNalDS, u("Broj"));
    form->addRow(u("Broj radnog naloga:"), DBEdit2);
    DBEdit3 = entry::KeptEdit(single, "DBEdit3", RadNalDS, u("Magacin materijala"));
    SpeedButton1 = entry::Named(new ui::SpeedButton(u("..."), single), "SpeedButton1");
    DBEdit4 = entry::KeptEdit(single, "DBEdit4", RadNalDS, u("Naziv mag materijala"), true);
    form->addRow(u("Mag. materijala:"), entry::CodeRow(single, DBEdit3, SpeedButton1, DBEdit4));
    DBEdit5 = entry::KeptEdit(single, "DBEdit5", RadNalDS, u("Magacin gotovih proizvoda"));
    SpeedButton2 = entry::Named(new ui::SpeedButton(u("..."), single), "SpeedButton2");
    DBEdit6 = entry::KeptEdit(single, "DBEdit6", RadNalDS, u("Naziv mag gotovih"), true);
    form->addRow(u("Mag. got. proizvoda:"), entry::CodeRow(single, DBEdit5, SpeedButton2, DBEdit6));
    DBMemo1 = entry::Named(new ui::DBMemo(single), "DBMemo1");
    DBMemo1->bind(RadNalDS, u("Opis"));
    DBMemo1->setMaximumHeight(70);
    form->addRow(u("Opis posla:"), DBMemo1);
    DBEdit7 = entry::KeptEdit(single, "DBEdit7", RadNalDS, u("Sifra artikla"));
    SpeedButton3 = entry::Named(new ui::SpeedButton(u("..."), single), "SpeedButton3");
    DBEdit8 = entry::KeptEdit(single, "DBEdit8", RadNalDS, u("Naziv"), true);
    form->addRow(u("Artikl:"), entry::CodeRow(single, DBEdit7, SpeedButton3, DBEdit8));
    DBEdit9 = entry::KeptEdit(single, "DBEdit9", RadNalDS, u("Kolicina"));
    form->addRow(u("Kolicina:"), DBEdit9);
    DBEdit12 = entry::KeptEdit(single, "DBEdit12", RadNalDS, u("Skr naz jed mere"), true);
    form->addRow(u("Jedinica mere:"), DBEdit12);
    // Read-only: the purchase price is shown, not typed. The selling price below can be typed, and
    // OpenLines() also has the module propose one after the lines have been visited.
    DBEdit10 = entry::KeptEdit(single, "DBEdit10", RadNalDS, u("Nabavna cena"), true);
    form->addRow(u("Nabavna cena:"), DBEdit10);
    DBEdit11 = entry::KeptEdit(single, "DBEdit11", RadNalDS, u("Prodajna cena"));
    form->addRow(u("Prodajna cena:"), DBEdit11);
    auto* lineButtons = new QHBoxLayout;
    BitBtn8 = entry::AddButton(single, lineButtons, "BitBtn8", u("Potreban materijal"));
    BitBtn9 = entry::AddButton(single, lineButtons, "BitBtn9", u("Usluge"));
    BitBtn10 = entry::AddButton(single, lineButtons, "BitBtn10", u("Troškovi"));
    form->addRow(lineButtons);
    PageControl1->addTab(single, u("Pojedinacni prikaz"));

    auto* panel = new QVBoxLayout;
    outer->addLayout(panel);
    BitBtn1 = entry::AddButton(this, panel, "BitBtn1", u("Novi"));
    BitBtn2 = entry::AddButton(this, panel, "BitBtn2", u("Izmeni"));
    BitBtn3 = entry::AddButton(this, panel, "BitBtn3", u("Obriši"));
    BitBtn4 = entry::AddButton(this, panel, "BitBtn4", u("Povratak"));
    BitBtn5 = entry::AddButton(this, panel, "BitBtn5", u("Prenos"));
    // "Prenos" hands the chosen order to a caller, so it stays hidden until Pick() shows it.
    BitBtn5->hide();
    DBNavigator1 = ui::DBNavigator::moves(this, RadNalDS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(u("DBNavigator1"));
    panel->addWidget(DBNavigator1);
    panel->addSpacing(20);
    BitBtn6 = entry::AddButton(this, panel, "BitBtn6", u("Prihvati"));
    BitBtn7 = entry::AddButton(this, panel, "BitBtn7", u("Odustani"));
    panel->addStretch(1);

    auto* action1 = entry::Named(new QAction(u("Radni nalog"), this), "Action1");
    action1->setShortcut(Qt::Key_F10);
    // Limits F10 to the time when the focus is in this window or in one of its children, so other
    // open windows can use the key for themselves.
    action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action1);
    connect(action1, &QAction::triggered, this, [this] { ui::guarded([this] { Action1Execute(); }); });

    ui::setCancelButton(this, BitBtn4);
    ui::onClickGuarded(BitBtn1, this, &TRadNalF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TRadNalF::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TRadNalF::BitBtn3Click);
    ui::onClickGuarded(BitBtn4, this, &TRadNalF::BitBtn4Click);
    ui::onClickGuarded(BitBtn5, this, &TRadNalF::BitBtn5Click);
    ui::onClickGuarded(BitBtn6, this, &TRadNalF::BitBtn6Click);
    ui::onClickGuarded(BitBtn7, this, &TRadNalF::BitBtn7Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { SpeedButton3Click(); }); });
    connect(BitBtn8, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { OpenLines(TRadNalDF::Kind::Materials); }); });
    connect(BitBtn9, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { OpenLines(TRadNalDF::Kind::Services); }); });
    connect(BitBtn10, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { OpenLines(TRadNalDF::Kind::Costs); }); });
    // A double click does what the window was opened for: as a picker it hands over the order,
    // otherwise it opens the order for editing.
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] {
        ui::guarded([this] {
            if (m_picking)
                BitBtn5Click();
            else
                BitBtn2Click();
        });
    });
    // Clearing the text also fires textChanged when there was any, so the search is reset along
    // with the criterion.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    EnableBrowseControls(true);
    EnableEditControls(false);
}

TRadNalF::~TRadNalF()
{
    // The shared work orders outlive the window: its search and edit go with it.
    if (commerce::TRadNalDM* d = dm()) {
        // The edit is cancelled before the filter and search are reset, so that Search() does not
        // meet a half-edited order.
        if (entry::Editing(d->RadNalD))
            d->RadNalD->cancel();
        d->RadNalFilter.clear();
        d->Search(QString());
    }
}

db::Dataset* TRadNalF::orders() const { return RadNalDS->dataset(); }

// Counterpart of EnableEditControls(): the two are called together with opposite values. It also
// keeps m_browse, which closeEvent() and "Prenos" read to tell whether an edit is open. Disabling
// the first tab keeps the user on the single-order page while editing.
void TRadNalF::EnableBrowseControls(bool enable)
{
    m_browse = enable;
    PageControl1->setTabEnabled(0, enable);
    entry::SetAllEnabled({DBGrid1, Panel3, BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, DBNavigator1, DBGrid2}, enable);
}

// Reads the dataset state, so it must be called after append() or edit(), not before. Called
// earlier on a new order, it would not yet see the Insert state and would leave the number locked.
void TRadNalF::EnableEditControls(bool enable)
{
    entry::SetAllEnabled({DBEdit1, DBEdit3, DBEdit5, DBMemo1, DBEdit7, DBEdit9, DBEdit11, SpeedButton1, SpeedButton2,
                SpeedButton3, BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn10},
               enable);
    // The number is typed only while a new work order is inserted.
    const bool inserting = enable && orders() && orders()->state() == db::DataSetState::Insert;
    // On an existing order the number is enabled but read-only. The same holds for a new order
    // once OpenLines() has stored it, since it comes back in Edit rather than Insert.
    DBEdit2->setEnabled(enable);
    DBEdit2->setKeptReadOnly(!inserting);
}

// Runs on each change of the search text. An inactive orders table is left alone.
void TRadNalF::Edit1Change()
{
    if (commerce::TRadNalDM* d = dm(); d && d->RadNalD->active())
        d->Search(Edit1->text());
}

void TRadNalF::BitBtn1Click()
{
    commerce::TRadNalDM* d = dm();
    // A new order needs a production unit, so with no units listed the click does nothing.
    if (!d || !d->RadNalM->active() || d->RadNalM->isEmpty())
        return;
    d->RadNalD->append();
    EnableBrowseControls(false);
    EnableEditControls(true);
    PageControl1->setCurrentIndex(1);
    DBEdit3->setFocus();
}

void TRadNalF::BitBtn2Click()
{
    db::Dataset* o = orders();
    if (!o || !o->active() || o->isEmpty())
        return;
    o->edit();
    EnableBrowseControls(false);
    EnableEditControls(true);
    PageControl1->setCurrentIndex(1);
    DBEdit3->setFocus();
}

void TRadNalF::BitBtn3Click()
{
    db::Dataset* o = orders();
    if (!o)
        return;
    if (!o->active() || o->isEmpty()) {
        shell::ShowNumberedMessage(2011, u("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != ui::Yes)
        return;
    // Set after the question has been answered, so the wait cursor covers just the deletion.
    ui::BusyCursor busy;
    o->deleteRecord();
}

// The check for an open edit is in closeEvent(), so this button and the window's own close control
// behave alike.
void TRadNalF::BitBtn4Click() { close(); }

void TRadNalF::BitBtn5Click()
{
    db::Dataset* o = orders();
    if (!m_picking || !m_browse || !o || !o->active() || o->isEmpty())
        return;
    // The choice has to be stored before close(): closing ends the picker's loop, and Pick() then
    // returns m_picked.
    m_picked = Picked{o->fieldByName(u("Record")).asInteger(), o->fieldByName(u("Broj")).asInteger()};
    close();
}

void TRadNalF::BitBtn6Click()
{
    db::Dataset* o = orders();
    if (!o)
        return;
    ui::setCaptionRed(BitBtn7, false);
    entry::IntoEdit(*o);
    o->updateRecord();
    {
        ui::BusyCursor busy;
        shell::SafePost(*o);
    }
    // A failed post can leave the order in edit. The controls then stay in editing mode, so the
    // user can correct the entry or press "Odustani".
    if (!entry::Editing(o)) {
        EnableBrowseControls(true);
        EnableEditControls(false);
    }
}

void TRadNalF::BitBtn7Click()
{
    db::Dataset* o = orders();
    ui::setCaptionRed(BitBtn7, false);
    // The state has to be read before cancel(), which ends the Insert state. That state shows that
    // the order was never stored, and only then are leftover lines dropped.
    if (o && o->state() == db::DataSetState::Insert)
        if (commerce::TRadNalDM* d = dm())
            d->DropOrphanLines();
    // This undoes only what was changed since the last post. If OpenLines() has already stored the
    // order, the order and its lines stay, and only later changes are lost.
    if (entry::Editing(o))
        o->cancel();
    EnableBrowseControls(true);
    EnableEditControls(false);
}

// Lets the user pick an organizational unit of one kind and writes its code into the given field
// of the order. Both warehouse buttons use it, each with its own kind and field.
void TRadNalF::pickUnit(const QString& kind, const QString& field)
{
    db::Dataset* o = orders();
    if (!o)
        return;
    auto picker = codelists::NewPicker(u("Popis radnih (organizacionih) jedinica"));
    // This filter is shared by the code list windows, not owned by the picker. It is set just for
    // this run and cleared right after it, or later pickers would stay limited to one kind of
    // unit. Edit1Change() after each change makes the picker's list follow.
    codelists::UniverFilter() = u("([Vrsta red jed]=") + db::filterQuote(kind) + u(")");
    picker->Edit1Change();
    const auto picked = codelists::RunPicker(*picker, u("mag u radnal"));
    codelists::UniverFilter().clear();
    picker->Edit1Change();
    picker.reset();
    if (!picked)
        return;
    entry::IntoEdit(*o);
    o->fieldByName(field).setValue(picked->code);
}

void TRadNalF::SpeedButton1Click() { pickUnit(commerce::unit_kind::Materials, u("Magacin materijala")); }
void TRadNalF::SpeedButton2Click() { pickUnit(commerce::unit_kind::Goods, u("Magacin gotovih proizvoda")); }

void TRadNalF::SpeedButton3Click()
{
    db::Dataset* o = orders();
    if (!o)
        return;
    commerce::ArticlePickRequest r;
    r.caption = u("Popis repro-materijala, gotovih proizvoda i usluga");
    r.mode = u("art u radnal");
    r.kinds = {u("gotovih proizvod"), u("repro-materijal")};
    // The product is looked up in the finished-goods warehouse of the order, so that field is best
    // filled in first. Only the article code is taken over here, not the picker's price as for a
    // material line.
    r.warehouse = o->fieldByName(u("Magacin gotovih proizvoda")).asString();
    const std::optional<commerce::ArticlePick> picked = commerce::PickArticle(r);
    if (!picked)
        return;
    entry::IntoEdit(*o);
    o->fieldByName(u("Sifra artikla")).setValue(picked->code);
    DBEdit9->setFocus();
}

// Opens the lines of one kind for the current order. The order goes through three steps: stored,
// lines edited in the modal window, then reread and returned to edit, where "Prihvati" or
// "Odustani" ends it.
void TRadNalF::OpenLines(TRadNalDF::Kind kind)
{
    db::Dataset* o = orders();
    commerce::TRadNalDM* d = dm();
    if (!o || !d)
        return;
    // The lines belong to a stored work order; what is typed is stored first.
    if (entry::Editing(o)) {
        o->updateRecord();
        ui::BusyCursor busy;
        // When the order cannot be stored, the lines window does not open and the order stays in
        // edit with what was typed.
        if (!shell::SafePost(*o) || entry::Editing(o))
            return;
    }
    if (o->isEmpty())
        return;
    {
        // The block destroys the lines window before the order is reread, so a line edit still
        // open has been cancelled by its destructor by then.
        TRadNalDF lines(kind, this);
        ui::centreOnScreen(&lines);
        lines.exec();
    }
    // Back in edit with the new total: the user confirms with "Prihvati".
    o->refreshRecord();
    // The edit starts after the refresh, so it begins from the reread record, and before the price
    // proposal, which then belongs to an edit the user can still cancel.
    o->edit();
    d->ProposeSellingPrice();
    EnableBrowseControls(false);
    EnableEditControls(true);
}

void TRadNalF::Action1Execute()
{
    if (TGlavnaF* main = TGlavnaF::instance())
        ledger::TIzvestaji1F::Open(*main, u("Radni nalog"), u("36"));
}

// Runs this window as a picker and returns only when it has been closed. The result is empty
// unless "Prenos" or a double click chose an order.
std::optional<TRadNalF::Picked> TRadNalF::Pick(const QString& filter)
{
    commerce::TRadNalDM* d = dm();
    if (!d)
        return std::nullopt;
    m_picking = true;
    // "Povratak" takes the place of "Obriši".
    BitBtn3->hide();
    BitBtn5->show();
    // Setting the filter does not change the list by itself; the Search() after it applies both
    // filter and search text. The same pair after the loop gives the shared module its full list
    // back.
    d->RadNalFilter = filter;
    d->Search(Edit1->text());
    m_picked.reset();
    // Blocks until closeEvent() quits m_loop. A refused close, during an edit, does not quit the
    // loop, so the picker then stays open.
    ui::runAsPicker(this, m_loop);
    d->RadNalFilter.clear();
    d->Search(QString());
    return m_picked;
}

bool TRadNalF::event(QEvent* e)
{
    // Moves the search text between the edit and the hidden label as the window loses and regains
    // activity. The event still goes on to QWidget, so normal handling is unaffected.
    commerce::entry::ParkSearch(e, Edit1, Label18);
    return QWidget::event(e);
}

void TRadNalF::closeEvent(QCloseEvent* e)
{
    // During an edit the close is refused, the page with the order is brought forward and
    // "Odustani" turns red. BitBtn6Click() and BitBtn7Click() both remove the red again.
    if (!m_browse) {
        PageControl1->setCurrentIndex(1);
        ui::setCaptionRed(BitBtn7, true);
        e->ignore();
        return;
    }
    // Clearing the text runs Edit1Change(), so the list is no longer narrowed by the old search
    // when the window closes.
    Edit1->clear();
    Label18->clear();
    e->accept();
    if (m_loop)
        m_loop->quit();
}

namespace commerce {

TRadNalF* OpenWorkOrders(TGlavnaF& main)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TRadNalF>(u("Popis radnih naloga"));
    // OpenChildForm() may give no window, in which case null goes back to the caller.
    if (w) {
        w->EnableBrowseControls(true);
        w->EnableEditControls(false);
    }
    return w;
}

std::optional<TRadNalF::Picked> PickWorkOrder(const QString& warehouse, bool receipt)
{
    if (!RadNalDM())
        return std::nullopt;
    const QString w = db::filterQuote(warehouse);
    // A local window without a parent, destroyed on return. Its destructor resets the module's
    // filter and search once more.
    TRadNalF picker;
    picker.setWindowTitle(u("Popis radnih naloga"));
    // An issue goes by the materials warehouse, a receipt mainly by the finished-goods one. An
    // order with materials from 5 and goods to 7 is offered for an issue of 5 and a receipt of 7,
    // but not for a receipt of 5: the materials warehouse counts for a receipt only when the goods
    // warehouse is blank.
    return picker.Pick(receipt ? u("(([Magacin materijala]=") + w + u(") and ([Magacin gotovih proizvoda]='')) or "
                                                                     "([Magacin gotovih proizvoda]=") + w + u(")")
                               : u("([Magacin materijala]=") + w + u(")"));
}

} // namespace commerce

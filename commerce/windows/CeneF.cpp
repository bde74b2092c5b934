/*
 * Shows articles or services of one kind for the current warehouse, lets the user change prices on
 * that warehouse's stock card, and doubles as a modal picker that returns an article. The kind,
 * class and search boxes all end in applySearch, which filters the shared article list and then
 * has the data module follow the current article. Edit state comes from the card behind
 * UniverSource: its stateChanged signal runs CardStateChange, which locks the lists and search
 * while a card is open. As a picker, MakePicker must run before ShowModal, and closeEvent ends the
 * modal loop.
 */
#include "commerce/windows/CeneF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/windows/GlavnaF.h"

namespace {
// Captions hold letters such as "ž" and "č" in UTF-8, so they are decoded here and not as Latin-1.
QString u(const char* t) { return QString::fromUtf8(t); }
// First entry of the class box; applySearch recognises it by index 0, not by this text, so it must
// stay first.
const char* const kAllClasses = "sve klase";
const char* const kCaption = "Cenovnik artikala i usluga";
}

TCeneF::TCeneF(QWidget* parent) : QWidget(parent)
{
    setObjectName(u("CeneF"));
    // F10: the price list of the current unit, the report window's page "40".
    (new ui::KeyPreview(this))->add(QKeySequence(Qt::Key_F10), [] {
        if (TGlavnaF* main = TGlavnaF::instance())
            main->RunCommand(u("Cenovnik1"));
    });
    // Without the data module the sources are still created, on no dataset, so the rest of the
    // constructor can bind to them; the handlers check dm() again for themselves.
    commerce::TCeneDM* d = dm();
    CenSS = new db::DataSource(d ? d->CenS : nullptr, this);
    CenSS->setObjectName(u("CenSS"));
    CenMatRobuslS = new db::DataSource(d ? d->CenMatRobusl : nullptr, this);
    CenMatRobuslS->setObjectName(u("CenMatRobuslS"));
    UniverSource = new db::DataSource(d ? d->CenD : nullptr, this);
    UniverSource->setObjectName(u("UniverSource"));

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(u("DBGrid2"));
    DBGrid2->setDataSource(CenSS);
    DBGrid2->setColumns({{u("Naziv"), u("Magacin"), 200}, {u("Mesto"), u("Mesto"), 120}});
    DBGrid2->setMaximumHeight(130);
    left->addWidget(DBGrid2);

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(u("Panel1"));
    auto* search = new QHBoxLayout(Panel1);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(u("ComboBox2"));
    ComboBox2->addItems({u("gotovih proizvod"), u("usluga")});
    ComboBox3 = new QComboBox(Panel1);
    ComboBox3->setObjectName(u("ComboBox3"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(u("ComboBox1"));
    ComboBox1->addItems(commerce::PriceListSearchFields());
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(u("Edit1"));
    Label16 = new QLabel(Panel1);
    Label16->setObjectName(u("Label16"));
    Label16->setVisible(false);
    search->addWidget(new QLabel(u("Vrsta:"), Panel1));
    search->addWidget(ComboBox2);
    search->addWidget(new QLabel(u("Klasa:"), Panel1));
    search->addWidget(ComboBox3, 1);
    search->addWidget(new QLabel(u("Traži:"), Panel1));
    search->addWidget(ComboBox1);
    search->addWidget(Edit1, 1);
    left->addWidget(Panel1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(u("DBGrid1"));
    DBGrid1->setDataSource(CenMatRobuslS);
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));

    auto* record = new QWidget(PageControl1);
    auto* form = new QFormLayout(record);
    // Creates one bound edit of the record page. The read-only ones show article data from
    // CenMatRobuslS or the average purchase price; only the planned and the retail price, both on
    // the card, are left writable.
    const auto edit = [&](ui::DBEdit*& e, const char* name, db::DataSource* src, const char* field, bool readOnly) {
        e = new ui::DBEdit(record);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(src, u(field));
        e->setKeptReadOnly(readOnly);
        return e;
    };
    form->addRow(u("Šifra:"), edit(DBEdit1, "DBEdit1", CenMatRobuslS, "Sifra", true));
    form->addRow(u("Naziv:"), edit(DBEdit2, "DBEdit2", CenMatRobuslS, "Naziv", true));
    form->addRow(u("Jedinica mere:"), edit(DBEdit3, "DBEdit3", CenMatRobuslS, "Naziv jed mere", true));
    form->addRow(u("EAN13 kod:"), edit(DBEdit4, "DBEdit4", CenMatRobuslS, "EAN13 kod", true));
    form->addRow(u("Kataloški broj:"), edit(DBEdit5, "DBEdit5", CenMatRobuslS, "Kataloski broj", true));
    // This row and the average price row are both built, but ComboBox2Change shows just one of
    // them, depending on the kind.
    LabelPlanned = new QLabel(u("Prodajna cena (bez PDV):"), record);
    form->addRow(LabelPlanned, edit(DBEdit6, "DBEdit6", UniverSource, "Planirana prodajna cena", false));
    LabelAverage = new QLabel(u("Prosečna nabavna cena:"), record);
    form->addRow(LabelAverage, edit(DBEdit7, "DBEdit7", UniverSource, "Prosecna nabavna cena", true));
    Label13 = new QLabel(u("Maloprodajna cena:"), record);
    Label13->setObjectName(u("Label13"));
    form->addRow(Label13, edit(DBEdit10, "DBEdit10", UniverSource, "MaloprodajnaCena", false));
    form->addRow(u("Poreska stopa:"), edit(DBEdit12, "DBEdit12", CenMatRobuslS, "Por opterecenje", true));
    form->addRow(u("Porez:"), edit(DBEdit8, "DBEdit8", CenMatRobuslS, "Porez", true));
    form->addRow(u("Marža:"), edit(DBEdit9, "DBEdit9", CenMatRobuslS, "Marza", true));
    form->addRow(u("Cena sa PDV:"), edit(DBEdit11, "DBEdit11", CenMatRobuslS, "Prodajana cena sa PDV", true));
    SpeedButton3 = new ui::SpeedButton(u("Kartica artikla..."), record);
    SpeedButton3->setObjectName(u("SpeedButton3"));
    form->addRow(QString(), SpeedButton3);
    PageControl1->addTab(record, u("Pojedinacni prikaz"));
    left->addWidget(PageControl1, 1);
    // Retail price starts hidden. OpenPriceList sets it from the options afterwards, while
    // PickArticle leaves it hidden.
    ShowRetailPrice(false);

    Panel2 = new ui::Panel(this);
    Panel2->setObjectName(u("Panel2"));
    auto* buttons = new QVBoxLayout(Panel2);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), Panel2);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Izmeni");
    button(BitBtn2, "BitBtn2", "Prihvati");
    button(BitBtn3, "BitBtn3", "Odustani");
    ui::setGivesUpEditing(BitBtn3);
    button(BitBtn8, "BitBtn8", "Prenos");
    // Visible only after MakePicker. DBGrid1DblClick reads this visibility to tell the picker from
    // the plain price list.
    BitBtn8->setVisible(false);
    button(BitBtn6, "BitBtn6", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(Panel2, CenMatRobuslS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(u("DBNavigator1"));
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(Panel2);

    ui::setDefaultButton(this, BitBtn2);
    ui::setCancelButton(this, BitBtn6);
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    connect(ComboBox3, &QComboBox::activated, this, [this] { Edit1Change(); });
    // Changing the search field drops the old text, since it was typed for another field. Clearing
    // a non-empty box emits textChanged, which refilters through Edit1Change; with an empty box
    // there is nothing to refilter.
    connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->clear(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    ui::onClickGuarded(BitBtn1, this, &TCeneF::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TCeneF::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TCeneF::BitBtn3Click);
    ui::onClickGuarded(BitBtn6, this, &TCeneF::BitBtn6Click);
    ui::onClickGuarded(BitBtn8, this, &TCeneF::BitBtn8Click);
    ui::onClickGuarded(SpeedButton3, this, &TCeneF::SpeedButton3Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { DBGrid1DblClick(); }); });
    // The one place where the widgets learn that a card went into or out of editing, so the click
    // handlers need not enable or disable anything themselves.
    connect(UniverSource, &db::DataSource::stateChanged, this, [this] { CardStateChange(); });

    // Opened with the first warehouse, the first kind and the table page.
    if (d) {
        TPodaciF* p = PodaciF();
        // The datasets belong to the data module and may already be open for another window; one
        // that is active is left as it stands.
        for (db::Dataset* ds : {static_cast<db::Dataset*>(d->CenS), static_cast<db::Dataset*>(d->CenMatRobusl)})
            if (!ds->active() && p)
                p->OpenDataSet(*ds);
        d->ReloadCards();
        d->FollowArticle();
    }
    PageControl1->setCurrentIndex(0);
    // The activated signal comes from user choices only, so the first fill of classes, columns and
    // filter has to be called directly.
    ComboBox2Change();
    CardStateChange();
}

TCeneF::~TCeneF() = default;

// Fetched afresh at each use and possibly null, which is why callers test it before going on.
commerce::TCeneDM* TCeneF::dm() const { return commerce::CeneDM(); }

// The kind is looked up from the visible text of the box, so the entries given to MakePicker must
// be texts that KindOfEntry knows.
const commerce::ArticleKind& TCeneF::kind() const { return commerce::KindOfEntry(ComboBox2->currentText()); }

void TCeneF::ShowRetailPrice(bool on)
{
    Label13->setVisible(on);
    DBEdit10->setVisible(on);
}

// Rebuilds everything that depends on the kind: class list, price rows, grid columns and, last,
// the filter. The class goes back to the first entry, because a class of the previous kind would
// make no sense under the new status. The search text is kept and applied again by the closing
// Edit1Change.
void TCeneF::ComboBox2Change()
{
    const commerce::ArticleKind& k = kind();
    {
        QSignalBlocker block(ComboBox3);
        ComboBox3->clear();
        ComboBox3->addItem(u(kAllClasses));
        // With no connection to the firm's database the box holds just the "all classes" entry,
        // and the window still works.
        if (TPodaciF* p = PodaciF(); p && p->Firma->isConnected())
            ComboBox3->addItems(commerce::ClassesOfStatus(*p->Firma, k.status));
        ComboBox3->setCurrentIndex(0);
    }
    // Materials get no planned price: the average purchase price is shown instead.
    CardStateChange();
    LabelPlanned->setVisible(k.plannedPrice);
    DBEdit6->setVisible(k.plannedPrice);
    LabelAverage->setVisible(!k.plannedPrice);
    DBEdit7->setVisible(!k.plannedPrice);
    // Both kinds get four columns; only the third differs. A kind with a planned price shows
    // "Planirana prodajna cena" there, any other "Prosecna nabavna cena", matching the row shown
    // on the record page.
    QList<ui::GridColumn> columns = {{u("KomNaz"), u("Artikl (usluga)"), 260}, {u("Kolicina"), u("Kolieina"), 70}};
    if (k.plannedPrice)
        columns.append({u("Planirana prodajna cena"), u("Plan. prod. cena"), 90});
    else
        columns.append({u("Prosecna nabavna cena"), u("Pros. nab. cena"), 90});
    columns.append({u("Prodajana cena sa PDV"), u("Cena sa PDV"), 90});
    DBGrid1->setColumns(columns);
    Edit1Change();
}

// Takes the text as a parameter instead of reading Edit1, so that event() can lift the text filter
// while the user's text is set aside. Kind, class and search field are read from the boxes.
void TCeneF::applySearch(const QString& text)
{
    commerce::TCeneDM* d = dm();
    TPodaciF* p = PodaciF();
    if (!d || !p)
        return;
    QString classCode;
    // Index 0 means no class restriction and leaves classCode empty. For a real class the name is
    // turned into its code, and the class table, if open, is moved to the same class.
    if (ComboBox3->currentIndex() > 0) {
        classCode = commerce::ClassCode(*p->Firma, ComboBox3->currentText());
        if (db::Dataset* klase = p->DataSet(u("KlasGlava")); klase && klase->active())
            klase->locate(u("Sifra"), classCode);
    }
    commerce::FilterArticles(*d->CenMatRobusl, kind().status, classCode, ComboBox1->currentText(), text);
    // Filtering can leave a different article current, so the card is brought in line only after
    // it.
    d->FollowArticle();
}

void TCeneF::Edit1Change() { applySearch(Edit1->text()); }

// Derives the enabled state of the widgets from the card's state and the kind. During editing the
// search, navigator, both grids and the table tab are locked, so the user cannot move off the
// article whose card is open. It sets every state outright, so calling it repeatedly does no harm.
void TCeneF::CardStateChange()
{
    db::Dataset* card = UniverSource->dataset();
    const bool editing = card && card->isEditing();
    const bool planned = kind().plannedPrice;
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(DBNavigator1),
                       static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(!editing);
    // A warehouse fixed by MakePicker keeps this grid disabled even when no card is being edited.
    DBGrid2->setEnabled(!editing && !m_warehouseFixed);
    PageControl1->setTabEnabled(0, !editing);
    BitBtn1->setEnabled(planned && !editing);
    BitBtn2->setEnabled(planned && editing);
    BitBtn3->setEnabled(planned && editing);
    DBEdit6->setEnabled(planned);
    // Red captions are set by a refused close; they go back to normal once editing has ended,
    // whether by posting or cancelling.
    if (!editing) {
        ui::setCaptionRed(BitBtn2, false);
        ui::setCaptionRed(BitBtn3, false);
    }
}

// Opens the card of the current article for editing. The conditions are tested here as well as
// through the button's enabled state, because a double click in the grid calls this method
// directly.
void TCeneF::BitBtn1Click()
{
    commerce::TCeneDM* d = dm();
    if (!d || !kind().plannedPrice || !d->CenMatRobusl->active() || d->CenMatRobusl->isEmpty() || d->Warehouse().isEmpty())
        return;
    // The record page comes first because the price edit is on it, and because going into editing
    // disables the table tab.
    PageControl1->setCurrentIndex(1);
    DBEdit6->setFocus();
    d->FollowArticle();
    d->CenD->edit();   // a warehouse without a card of the article gets one
}

// Does nothing unless a card is being edited, so a stray call posts nothing. On success the state
// change unlocks the lists.
void TCeneF::BitBtn2Click()
{
    ui::BusyCursor busy;
    if (db::Dataset* card = UniverSource->dataset(); card && card->isEditing())
        shell::SafePost(*card);
}

void TCeneF::BitBtn3Click()
{
    if (db::Dataset* card = UniverSource->dataset(); card && card->isEditing())
        card->cancel();
}

void TCeneF::BitBtn6Click() { close(); }

void TCeneF::BitBtn8Click()
{
    commerce::TCeneDM* d = dm();
    if (!d)
        return;
    // An empty pick leaves the window open for another choice. The answer is stored before
    // close(), since closing ends the loop in which ShowModal is waiting.
    if (auto pick = d->Pick(m_mode)) {
        m_answer = pick;
        close();
    }
}

// In the picker a double click takes the article; in the price list it starts editing the price.
void TCeneF::DBGrid1DblClick()
{
    commerce::TCeneDM* d = dm();
    if (!d || !d->CenMatRobusl->active() || d->CenMatRobusl->isEmpty())
        return;
    if (BitBtn8->isVisible())
        BitBtn8Click();
    else
        BitBtn1Click();
}

// Opens the code list of services or of materials and products on the current article, then
// returns to the article the user left it on. For example, with article A current and the list
// left on B, the price list ends up looking for B.
void TCeneF::SpeedButton3Click()
{
    commerce::TCeneDM* d = dm();
    TPodaciF* p = PodaciF();
    if (!d || !p)
        return;
    const bool services = kind().status == u("usluga");
    const QString caption = services ? u("Popis usluga") : u("Popis materijala i proizvoda");
    db::Dataset* list = p->DataSet(services ? u("Usluge") : u("MatRob"));
    // Remembered before the picker opens; it serves both to position the list and as the fallback
    // if the list has no row afterwards.
    const QString current =
        d->CenMatRobusl->active() && !d->CenMatRobusl->isEmpty() ? d->CenMatRobusl->fieldByName(u("Sifra")).asString() : QString();
    auto card = codelists::NewPicker(caption);
    if (list && list->active() && !current.isEmpty())
        list->locate(u("Sifra"), current);
    card->ShowModal();
    const QString shown = list && list->active() && !list->isEmpty() ? list->fieldByName(u("Sifra")).asString() : current;
    card.reset();
    // Reads the classes and filters anew, which may move the current row, so the locate has to
    // come after it.
    ComboBox2Change();
    if (d->CenMatRobusl->active() && !shown.isEmpty())
        d->CenMatRobusl->locate(u("Sifra"), shown);
}

void TCeneF::MakePicker(const QString& mode, const QStringList& kinds, int selected, const QString& warehouse)
{
    m_mode = mode;
    {
        QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        ComboBox2->addItems(kinds);
        // An index out of range is pulled to the nearest entry: with three kinds, 5 selects index
        // 2 and -1 selects index 0. The list of kinds is expected to have at least one entry.
        ComboBox2->setCurrentIndex(qBound(0, selected, int(kinds.size()) - 1));
    }
    // Without a warehouse the grid stays usable and the user may change it.
    if (commerce::TCeneDM* d = dm(); d && !warehouse.isEmpty()) {
        d->CenS->locate(u("Sifra"), warehouse);
        m_warehouseFixed = true;
    }
    BitBtn8->setVisible(true);
    ComboBox2Change();
    CardStateChange();
}

std::optional<commerce::ArticlePick> TCeneF::ShowModal()
{
    // Clears the answer of an earlier run, so that it cannot be returned again.
    m_answer.reset();
    ui::runAsPicker(this, m_loop);
    return m_answer;
}

bool TCeneF::event(QEvent* e)
{
    // Leaving the window sets the search text aside, so the shared article list
    // is not filtered by it elsewhere; coming back filters again.
    if (e->type() == QEvent::WindowDeactivate && !Edit1->text().isEmpty()) {
        // The text is saved in Label16 before the box is cleared. Signals are blocked so that the
        // filter runs once, through the explicit applySearch, and not also through textChanged.
        Label16->setText(Edit1->text());
        QSignalBlocker block(Edit1);
        Edit1->clear();
        applySearch(QString());
    } else if (e->type() == QEvent::WindowActivate && !Label16->text().isEmpty()) {
        // Signals are not blocked here: textChanged is what applies the restored filter.
        Edit1->setText(Label16->text());
        Label16->clear();
    }
    return QWidget::event(e);
}

// Refuses to close while a card is being edited: it shows the record page and marks "Prihvati" and
// "Odustani" in red as the two ways out.
void TCeneF::closeEvent(QCloseEvent* e)
{
    if (db::Dataset* card = UniverSource->dataset(); card && card->isEditing()) {
        PageControl1->setCurrentIndex(1);
        ui::setCaptionRed(BitBtn2, true);
        ui::setCaptionRed(BitBtn3, true);
        e->ignore();
        return;
    }
    // Text set aside earlier is dropped too, otherwise the next activation would bring back the
    // search of a closed window.
    Label16->clear();
    if (!Edit1->text().isEmpty()) {
        QSignalBlocker block(Edit1);
        Edit1->clear();
    }
    e->accept();
    // Set only for a modal run; as an ordinary child window there is no loop to end.
    if (m_loop)
        m_loop->quit();
}

namespace commerce {

// Runs the whole picker in one call. The window lives on the stack, so it is gone when the answer
// is returned; without the data module no window opens and the result is the same as no choice.
std::optional<ArticlePick> PickArticle(const ArticlePickRequest& request)
{
    if (!CeneDM())
        return std::nullopt;
    TCeneF w;
    w.setWindowTitle(request.caption);
    w.MakePicker(request.mode, request.kinds, request.selected, request.warehouse);
    return w.ShowModal();
}

void OpenPriceList(TGlavnaF& main)
{
    ui::BusyCursor busy;
    if (auto* w = main.OpenChildForm<TCeneF>(u(kCaption))) {
        TPodaciF* p = PodaciF();
        // The option is read at each opening, so a changed setting takes effect the next time the
        // command is used. Without PodaciF the retail price stays hidden.
        w->ShowRetailPrice(p && p->Option(u("Mal")).toBool());
    }
}

} // namespace commerce

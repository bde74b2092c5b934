/*
 * Shows the classes of one kind in a grid and a record page, edits them and, when run as a picker,
 * hands back the code of the chosen class. Widgets, buttons and searches all reach the records
 * through the data source KlaseS, which has no dataset until BindDataSource supplies one. Its
 * state signal runs StateChange, the one place that switches controls between browsing and
 * editing. As a picker the window goes through BindDataSource, MakePicker and ShowModal;
 * BitBtn5Click keeps the answer, and closeEvent ends the modal loop. The window title selects the
 * kind used in the filter, so it must be set before the first search.
 */
#include "codelists/windows/KlaseF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "platform/ui/core/Interaction.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Keys.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
const QString kArticles = QStringLiteral("Klasifikacija materijala i proizvoda");
}

TKlaseF::TKlaseF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KlaseF"));
    KlaseS = new ui::DataSource(nullptr, this);
    KlaseS->setObjectName(QStringLiteral("KlaseS"));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* search = new QHBoxLayout(Panel1);
    search->addWidget(new QLabel(u("Traži:"), Panel1));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    search->addWidget(Edit1, 1);
    left->addWidget(Panel1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(KlaseS);
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));
    auto* record = new QWidget(PageControl1);
    auto* form = new QFormLayout(record);
    // Creates a bound edit on the record page and stores it in the member passed by reference. A
    // null label leaves the edit out of the form rows, and the caller must then place it itself,
    // as is done for the two tax fields.
    const auto edit = [&](ui::DBEdit*& e, const char* name, const char* label, const char* field) {
        e = new ui::DBEdit(record);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(KlaseS, u(field));
        if (label)
            form->addRow(u(label), e);
        return e;
    };
    edit(DBEdit1, "DBEdit1", "Šifra:", "Sifra Gla");
    edit(DBEdit2, "DBEdit2", "Sufiks:", "Sifra Suf")->setCharCase(ui::CharCase::Upper);
    edit(DBEdit3, "DBEdit3", "Šifra klase:", "Sifra")->setReadOnly(true);
    edit(DBEdit4, "DBEdit4", "Naziv:", "Naziv");
    DBCheckBox1 = new ui::DBCheckBox(u("Osl. promet bez prava na odbitak preth. poreza (clan 25. Zakona)"), record);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->bind(KlaseS, QStringLiteral("Akcizni proizvod"));
    form->addRow(DBCheckBox1);
    auto* tax = new QHBoxLayout;
    edit(DBEdit5, "DBEdit5", nullptr, "Sifra_poreza");
    edit(DBEdit6, "DBEdit6", nullptr, "Naziv_poreza")->setReadOnly(true);
    SpeedButton1 = new ui::SpeedButton(QStringLiteral("..."), record);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    tax->addWidget(DBEdit5);
    tax->addWidget(DBEdit6, 1);
    tax->addWidget(SpeedButton1);
    form->addRow(u("Porez:"), tax);
    PageControl1->addTab(record, u("Pojedinacni prikaz"));
    left->addWidget(PageControl1, 1);

    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* buttons = new QVBoxLayout(panel);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Novi");
    button(BitBtn2, "BitBtn2", "Izmeni");
    button(BitBtn6, "BitBtn6", "Prihvati");
    button(BitBtn3, "BitBtn3", "Obriši");
    button(BitBtn7, "BitBtn7", "Odustani");
    ui::setGivesUpEditing(BitBtn7);
    button(BitBtn5, "BitBtn5", "Prenos");
    // Hidden unless MakePicker shows it; DBGrid1DblClick also reads this visibility to tell
    // picking from plain editing.
    BitBtn5->setVisible(false);
    button(BitBtn4, "BitBtn4", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(panel, KlaseS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(panel);

    ui::setCancelButton(this, BitBtn4);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    // activated fires only on a choice by the user, so filling the box in BindDataSource starts no
    // search. The explicit Edit1Change is needed because clearing an already empty edit sends no
    // textChanged.
    connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->clear(); Edit1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TKlaseF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TKlaseF::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TKlaseF::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TKlaseF::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TKlaseF::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TKlaseF::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TKlaseF::BitBtn7Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TKlaseF::SpeedButton1Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(KlaseS, &db::DataSource::stateChanged, this, [this] { StateChange(); });
    PageControl1->setCurrentIndex(0);
    // No dataset is bound yet, so this puts the buttons in their browsing state.
    StateChange();
}

// Attaches the dataset, binds the fields again and sets up the grid and the search choices. It
// sets no filter; that first happens on a search or on closing.
void TKlaseF::BindDataSource(db::Dataset* ds)
{
    KlaseS->setDataset(ds);
    // These field names repeat those given in the constructor, so a renamed field must be changed
    // in both places.
    for (auto* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6})
        e->bind(KlaseS, e == DBEdit1 ? u("Sifra Gla") : e == DBEdit2 ? u("Sifra Suf") : e == DBEdit3 ? u("Sifra")
                        : e == DBEdit4 ? u("Naziv") : e == DBEdit5 ? u("Sifra_poreza") : u("Naziv_poreza"));
    DBCheckBox1->bind(KlaseS, QStringLiteral("Akcizni proizvod"));
    QList<ui::GridColumn> cols = {{u("KomNaz"), u("Klase"), 230}, {u("Por opterecenje"), u("Por. opt."), 60},
                                  {u("Naziv_poreza"), u("Porez"), 120}};
    // The "Akc." column is added only for a dataset that has the field Akciza; without it the grid
    // keeps three columns.
    if (ds && ds->findField(QStringLiteral("Akciza")))
        cols.append({u("Akciza"), u("Akc."), 40});
    DBGrid1->setColumns(cols);
    ComboBox1->clear();
    ComboBox1->addItems({u("Sifra"), u("Naziv")});
    ComboBox1->setCurrentIndex(0);
    StateChange();
}

void TKlaseF::MakePicker() { BitBtn5->setVisible(true); }

// Runs the window in a local event loop and returns true only if BitBtn5Click set m_ok. The
// earlier answer is dropped first, so a reused window cannot return an old choice. Flags and
// modality are set before show(), since Qt does not apply a modality change to a window already
// visible.
bool TKlaseF::ShowModal()
{
    m_ok = false;
    m_answer.reset();
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    ui::centreOnScreen(this);
    QEventLoop loop;
    // closeEvent ends the loop through this pointer. It points to a local object, so it is reset
    // as soon as exec() returns.
    m_loop = &loop;
    show();
    loop.exec();
    m_loop = nullptr;
    return m_ok;
}

// Any title other than kArticles counts as services, so the caption must match that text exactly.
QString TKlaseF::kindCondition() const
{
    return windowTitle() == kArticles ? QStringLiteral("([Vrsta]='Artikli')") : QStringLiteral("([Vrsta]='Usluge')");
}

// Filters the dataset by kind and, when there is text, by the field chosen in ComboBox1. With
// "Sifra" chosen, the text "12" and the articles title, the filter is ([Sifra]=:t*) and
// ([Vrsta]='Artikli') with t = "12". The text travels as a parameter, so quotes in it cannot break
// the expression, but the entries of ComboBox1 go in as they are and must be real field names.
void TKlaseF::applySearch(const QString& text)
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds)
        return;
    if (text.isEmpty())
        ds->setFilter(kindCondition());
    else
        ds->setFilter(QStringLiteral("([") + ComboBox1->currentText() + QStringLiteral("]=:t*) and ") + kindCondition(),
                      {{QStringLiteral("t"), text}});
    ds->setFiltered(true);
}

void TKlaseF::Edit1Change() { applySearch(Edit1->text()); }

// Editing enables only Prihvati and Odustani among the buttons and locks search and navigation, so
// the current record cannot be changed under the user.
void TKlaseF::StateChange()
{
    db::Dataset* ds = KlaseS->dataset();
    const bool editing = ds && ds->isEditing();
    const bool inserting = ds && ds->state() == db::DataSetState::Insert;
    BitBtn6->setEnabled(editing);
    BitBtn7->setEnabled(editing);
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(DBNavigator1),
                       static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn5)})
        w->setEnabled(!editing);
    // The grid tab disappears during editing, which leaves the record page as the only one.
    PageControl1->setTabVisible(0, !editing);
    // Both parts of the code can be typed only into a new record; in Edit state they stay
    // read-only.
    DBEdit1->setReadOnly(!inserting);
    DBEdit2->setReadOnly(!inserting);
    if (!editing) {
        ui::setCaptionRed(BitBtn6, false);
        ui::setCaptionRed(BitBtn7, false);
    }
}

// The record page is selected before append(), because the change of state then hides the grid
// tab.
void TKlaseF::BitBtn1Click()
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds)
        return;
    PageControl1->setCurrentIndex(1);
    DBEdit4->setFocus();
    ds->append();
}

void TKlaseF::BitBtn2Click()
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds || ds->isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    DBEdit4->setFocus();
    ds->edit();
}

// An empty list gets message 2011; otherwise the record is deleted only after Yes to message 1006.
void TKlaseF::BitBtn3Click()
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds)
        return;
    if (ds->isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == ui::Yes)
        ds->deleteRecord();
}

void TKlaseF::BitBtn4Click() { close(); }

// The code is copied before close(), since closeEvent changes the filter and the current record
// may move with it.
void TKlaseF::BitBtn5Click()
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds || ds->isEmpty())
        return;
    m_answer.emplace();
    m_answer->code = ds->fieldByName(QStringLiteral("Sifra")).asString();
    m_ok = true;
    close();
}

void TKlaseF::BitBtn6Click()
{
    ui::BusyCursor busy;
    if (db::Dataset* ds = KlaseS->dataset(); ds && ds->isEditing())
        shell::SafePost(*ds);
}

void TKlaseF::BitBtn7Click()
{
    if (db::Dataset* ds = KlaseS->dataset(); ds && ds->isEditing())
        ds->cancel();
}

// The tax picker runs before edit(), so giving it up leaves the class untouched. A choice puts a
// browsed record into editing, and the user must still store it with Prihvati.
void TKlaseF::SpeedButton1Click()
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds || !ds->active())
        return;
    auto picker = codelists::NewPicker(QStringLiteral("Popis poreza"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("por u klase"));
    if (!picked)
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("Sifra_poreza")).setValue(picked->code);
}

// Double-click transfers the class in a picker and opens it for editing otherwise.
void TKlaseF::DBGrid1DblClick()
{
    db::Dataset* ds = KlaseS->dataset();
    if (!ds || ds->isEmpty())
        return;
    if (BitBtn5->isVisibleTo(this))
        BitBtn5Click();
    else
        BitBtn2Click();
}

bool TKlaseF::event(QEvent* e)
{
    // Leaving the window sets the search text aside, so the shared classes are
    // not filtered by it elsewhere; coming back filters again.
    if (e->type() == QEvent::WindowDeactivate && !Edit1->text().isEmpty()) {
        m_parked = Edit1->text();
        // Blocks textChanged so that clearing does not run the search as well; the filter is reset
        // by the direct call below.
        QSignalBlocker block(Edit1);
        Edit1->clear();
        applySearch(QString());
    } else if (e->type() == QEvent::WindowActivate && !m_parked.isEmpty()) {
        // Signals are not blocked here: textChanged is what applies the filter again.
        Edit1->setText(m_parked);
        m_parked.clear();
    }
    return QWidget::event(e);
}

// An unfinished edit refuses the close, shows the record page and turns Prihvati and Odustani red
// until StateChange sees the editing end. In a modal run the loop then simply continues.
void TKlaseF::closeEvent(QCloseEvent* e)
{
    if (db::Dataset* ds = KlaseS->dataset(); ds && ds->isEditing()) {
        PageControl1->setCurrentIndex(1);
        ui::setCaptionRed(BitBtn6, true);
        ui::setCaptionRed(BitBtn7, true);
        e->ignore();
        return;
    }
    // Without this a later activation would bring the old search text back.
    m_parked.clear();
    if (!Edit1->text().isEmpty())
        Edit1->clear();
    // The shared dataset is left with the kind condition only, also when Edit1 was already empty
    // and sent no signal.
    applySearch(QString());
    e->accept();
    if (m_loop)
        m_loop->quit();
}

namespace codelists {

// Picks the dataset by caption: KlasGlava for articles, KlasGlava1 for any other caption. The
// result is empty when there is no data module, no dataset or no choice.
std::optional<PickerAnswer> PickClass(const QString& caption)
{
    TPodaciF* p = PodaciF();
    db::Dataset* ds = p ? p->DataSet(caption == kArticles ? QStringLiteral("KlasGlava") : QStringLiteral("KlasGlava1"))
                        : nullptr;
    if (!ds)
        return std::nullopt;
    TKlaseF w;
    w.setWindowTitle(caption);
    w.BindDataSource(ds);
    w.MakePicker();
    UniverMode() = QStringLiteral("klase u artikle");
    ui::resetCursor();
    if (!w.ShowModal())
        return std::nullopt;
    // Answer() refers to a member of the local window; the return value is a copy, so it outlives
    // the window.
    return w.Answer();
}

} // namespace codelists

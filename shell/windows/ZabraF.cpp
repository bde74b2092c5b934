/*
 * Edits the rights rows of one user. The category and module choices filter the component grid,
 * and four check boxes show the flags of the rights row that goes with the current component. A
 * click runs through flagClicked, which adds or edits that row, posts it and refreshes the second
 * rights table, the one hasRights reads to colour the grid. Dataset signals and each change of
 * filter bring the boxes back in line through readFlags.
 */
#include "shell/windows/ZabraF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "shell/Rights.h"
#include "shell/Services.h"

namespace {
// Field names in the order of DBCheckBox1 to DBCheckBox4. The constructor and readFlags pair them
// with the boxes by index, so reordering one list alone would store a flag under another box's
// field.
const char* const kFlags[] = {"Nedostupno", "Unos", "Izmena", "Brisanje"};
}

// ppris, kompon and korisniciS are dereferenced here and must not be null. The two data sources
// are used only during construction; the tables are kept as plain pointers and have to outlive the
// window.
TZabraF::TZabraF(db::Table* korisnici, db::DataSource* korisniciS, db::Table* kompon, db::DataSource* komponS,
                 db::Table* ppris, db::Table* ppris1, QWidget* parent)
    : QDialog(parent), m_korisnici(korisnici), m_kompon(kompon), m_ppris(ppris), m_ppris1(ppris1)
{
    setObjectName(QStringLiteral("ZabraF"));
    setWindowTitle(QStringLiteral("ZabraF"));
    // A title bar without a close button: the ways out are BitBtn1 and the Esc key, which arrives
    // in reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    shell::InstallRightsRules(*ppris, *kompon, *korisniciS);

    auto* top = new ui::Panel(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("Odredjivanje prava pristupa za korisnika:"), top));
    DBEdit1 = new QLineEdit(top);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    ui::setReadOnlyBackground(DBEdit1, true);
    topLayout->addWidget(DBEdit1, 1);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Pristup modulima"), QStringLiteral("Pristup menijima"),
                         QStringLiteral("Funkcije")});
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(shell::ModuleCaptions());
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(komponS);
    DBGrid1->setColumns({{QStringLiteral("Caption"), QString(), 380}});
    DBGrid1->setReadOnly(true);
    // The row comes as a number and need not be the current record, so its Name is read through
    // rowValue. Red depends on a rights row being there, not on its flags: a row with all four off
    // is red too.
    DBGrid1->setRowTextColor([this](const db::Dataset& ds, int row) {
        const int f = ds.fieldByName(QStringLiteral("Name")).index();
        return hasRights(ds.rowValue(row, f).toString()) ? QColor(Qt::red) : QColor();
    });
    DBGrid1->setMinimumSize(420, 260);

    GroupBox1 = new QGroupBox(QStringLiteral("Zabrana: "), this);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Pristupa"), GroupBox1);
    DBCheckBox2 = new QCheckBox(QStringLiteral("Unosa novih podataka"), GroupBox1);
    DBCheckBox3 = new QCheckBox(QStringLiteral("Izmene podataka"), GroupBox1);
    DBCheckBox4 = new QCheckBox(QStringLiteral("Brisanja podataka"), GroupBox1);
    auto* flags = new QVBoxLayout(GroupBox1);
    QCheckBox* boxes[] = {DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4};
    for (int i = 0; i < 4; ++i) {
        boxes[i]->setObjectName(QStringLiteral("DBCheckBox%1").arg(i + 1));
        flags->addWidget(boxes[i]);
        const QString field = QLatin1String(kFlags[i]);
        QCheckBox* b = boxes[i];
        // clicked, unlike toggled, is not emitted by setChecked, so readFlags can set the boxes
        // without storing anything. Box and field are captured by value because both locals end
        // with each pass of the loop.
        connect(b, &QCheckBox::clicked, this, [this, b, field] { flagClicked(b, field); });
    }
    flags->addStretch();

    BitBtn1 = new ui::PushButton(QStringLiteral("Povratak"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Izlaz iz ove forme"));
    BitBtn1->setStatusTip(BitBtn1->toolTip());
    connect(BitBtn1, &QPushButton::clicked, this, &TZabraF::BitBtn1Click);
    // activated is emitted for the user's choices only. setCurrentIndex does not raise it, which
    // is why showEvent and ComboBox1Change call the handlers themselves.
    connect(ComboBox1, &QComboBox::activated, this, &TZabraF::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TZabraF::ComboBox2Change);

    // The check boxes follow the rights row of the current component.
    connect(ppris, &db::Dataset::rowsReset, this, &TZabraF::readFlags);
    connect(ppris, &db::Dataset::scrolled, this, &TZabraF::readFlags);
    connect(ppris, &db::Dataset::dataChanged, this, &TZabraF::readFlags);
    connect(ppris, &db::Dataset::stateChanged, this, &TZabraF::readFlags);

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("Kategorija:"), this), 0, 0);
    choice->addWidget(ComboBox1, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("Modul:"), this), 1, 0);
    choice->addWidget(ComboBox2, 1, 1);
    choice->setColumnStretch(2, 1);
    ComboBox1->setMinimumWidth(240);
    ComboBox2->setMinimumWidth(240);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Raspoložive opcije:"), this));
    left->addWidget(DBGrid1, 1);
    middle->addLayout(left, 1);
    middle->addWidget(GroupBox1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addLayout(choice);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
}

// Searches the second rights table, so the one behind the check boxes keeps its position. A
// missing or closed table and an empty name count as no rights row.
bool TZabraF::hasRights(const QString& componentName) const
{
    if (!m_ppris1 || !m_ppris1->active() || componentName.isEmpty())
        return false;
    return !m_ppris1->lookup(QStringLiteral("Name"), componentName, QStringLiteral("Name")).isNull();
}

// Each showing starts afresh with the present user's name, the first category and the first
// module. The name stays blank when the user table is closed or empty.
void TZabraF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DBEdit1->setText(m_korisnici->active() && !m_korisnici->isEmpty()
                         ? (*m_korisnici)[QStringLiteral("Korisnicko ime")].asString()
                         : QString());
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    ComboBox1Change();
}

// The category decides which flags can be set: 0 and 1 leave only the access box usable, any other
// only the three data boxes. Category 0 has no module choice, and its filter gets -1 in place of a
// module.
void TZabraF::ComboBox1Change()
{
    ComboBox2->setEnabled(false);
    const int category = ComboBox1->currentIndex();
    if (category == 0) {
        m_kompon->setFilter(shell::ComponentFilter(0, -1));
        m_kompon->setFiltered(true);
        DBCheckBox1->setEnabled(true);
        for (QCheckBox* b : {DBCheckBox2, DBCheckBox3, DBCheckBox4})
            b->setEnabled(false);
    } else if (category == 1) {
        ComboBox2->setEnabled(true);
        ComboBox2->setCurrentIndex(0);
        ComboBox2Change();
        DBCheckBox1->setEnabled(true);
        for (QCheckBox* b : {DBCheckBox2, DBCheckBox3, DBCheckBox4})
            b->setEnabled(false);
    } else {
        DBCheckBox1->setEnabled(false);
        for (QCheckBox* b : {DBCheckBox2, DBCheckBox3, DBCheckBox4})
            b->setEnabled(true);
        ComboBox2->setEnabled(true);
        ComboBox2->setCurrentIndex(0);
        // Narrows the list to module 0 for a moment. The wider filter has to be set after this
        // call, or the list would open with the first module only.
        ComboBox2Change();
        // All windows until a module is chosen.
        m_kompon->setFilter(shell::ComponentFilter(2, -1));
        m_kompon->setFiltered(true);
    }
    readFlags();
}

// The position in ComboBox2 is passed on as the module number, so it relies on the order of
// ModuleCaptions(). Category 1 with the third module gives ComponentFilter(1, 2); category 2 with
// the same module gives ComponentFilter(2, 2).
void TZabraF::ComboBox2Change()
{
    m_kompon->setFilter(shell::ComponentFilter(ComboBox1->currentIndex() == 1 ? 1 : 2, ComboBox2->currentIndex()));
    m_kompon->setFiltered(true);
    readFlags();
}

// No rights row means nothing is forbidden, so all four boxes are cleared. m_reading makes
// flagClicked ignore a call that comes while they are being set.
void TZabraF::readFlags()
{
    m_reading = true;
    QCheckBox* boxes[] = {DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4};
    const bool row = m_ppris->active() && !m_ppris->isEmpty();
    for (int i = 0; i < 4; ++i)
        boxes[i]->setChecked(row && (*m_ppris)[QLatin1String(kFlags[i])].asBoolean());
    m_reading = false;
}

void TZabraF::flagClicked(QCheckBox* box, const QString& field)
{
    if (m_reading || !m_ppris->active() || !m_kompon->active() || m_kompon->isEmpty())
        return;
    // Read before the dataset moves: its notifications redraw the boxes.
    const bool on = box->isChecked();
    // Clearing a box needs no row when there is none; only a new ban creates one.
    if (m_ppris->isEmpty()) {
        if (!on)
            return;
        m_ppris->append();   // the new row takes the component's name and kind
    } else if (!m_ppris->isEditing()) {
        // A row already being edited or inserted is carried on with, so its earlier changes go
        // into the same post.
        m_ppris->edit();
    }
    (*m_ppris)[field].setAsBoolean(on);
    shell::SafePost(*m_ppris);
    // The second rights table is a dataset of its own and needs reading again before the repaint,
    // or hasRights would colour from the old rows.
    if (m_ppris1->active())
        m_ppris1->refresh();
    DBGrid1->viewport()->update();
    // Leaves the boxes showing what the dataset holds, not what was clicked.
    readFlags();
}

// Posts a row still being edited before the window closes, so leaving never drops a change without
// trying to store it.
void TZabraF::BitBtn1Click()
{
    if (m_ppris->isEditing())
        shell::SafePost(*m_ppris);
    accept();
}

// Esc takes the button's path as well, so a pending edit is posted and the dialog ends as
// accepted.
void TZabraF::reject() { BitBtn1Click(); }

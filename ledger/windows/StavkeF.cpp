/*
 * Shows the open items in a grid and narrows them by linked document, kind of analytics and
 * analytic. The search text and the codes chosen through the pickers meet in Edit1Change, which
 * builds one filter from them. That filter sits on the OtvoreneStavke dataset of the finance data
 * module, which outlives the window. The search text is therefore taken out when the window loses
 * activation or closes, and put back when it becomes active again.
 */
#include "ledger/windows/StavkeF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "ledger/Analytics.h"
#include "ledger/FinDM.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace {

// The finance data module must exist before the window is made; the pointer is used without a
// test, here and in the constructor.
db::Dataset& items()
{
    return *ledger::FinDM()->OtvoreneStavke;
}

// Used for codes and names that come from the pickers and are not typed by hand.
QLineEdit* readOnlyEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    ui::setReadOnlyBackground(e, true);
    return e;
}

} // namespace

TStavkeF::TStavkeF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StavkeF"));
    setAttribute(Qt::WA_DeleteOnClose);
    DataSource1 = new db::DataSource(ledger::FinDM()->OtvoreneStavke, this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QString::fromUtf8("Traži:"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("Vezni dokument"));
    g->addWidget(ComboBox1, 0, 1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    g->addWidget(Edit1, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Vrsta analitike:"), this), 1, 0);
    Edit3 = readOnlyEdit("Edit3", this);
    Edit4 = readOnlyEdit("Edit4", this);
    SpeedButton3 = new ui::SpeedButton(QStringLiteral("..."), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    g->addWidget(Edit3, 1, 1);
    g->addWidget(Edit4, 1, 2);
    g->addWidget(SpeedButton3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Analitika:"), this), 2, 0);
    Edit5 = readOnlyEdit("Edit5", this);
    Edit6 = readOnlyEdit("Edit6", this);
    SpeedButton5 = new ui::SpeedButton(QStringLiteral("..."), this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    g->addWidget(Edit5, 2, 1);
    g->addWidget(Edit6, 2, 2);
    g->addWidget(SpeedButton5, 2, 3);
    SpeedButton1 = new ui::SpeedButton(QStringLiteral("Poništi"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    g->addWidget(SpeedButton1, 3, 3);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns({{QStringLiteral("veznidokument"), QStringLiteral("Vezni dok."), 90},
                         {QStringLiteral("Naziv vrsta analitike"), QStringLiteral("Vrsta analitike"), 110},
                         {QStringLiteral("Naziv analitike"), QStringLiteral("Analitika"), 150},
                         {QStringLiteral("sumDug"), QStringLiteral("Dug"), 90},
                         {QStringLiteral("sumPotr"), QStringLiteral("Potrazivanje"), 90},
                         {QStringLiteral("razlika"), QStringLiteral("Saldo"), 90},
                         {QStringLiteral("KomNazKonto"), QStringLiteral("Konto"), 150}});
    g->addWidget(DBGrid1, 4, 0, 1, 4);
    auto* panel = new ui::Panel(this);
    auto* pl = new QHBoxLayout(panel);
    DBNavigator1 = new ui::DBNavigator(panel);
    DBNavigator1->setDataSource(DataSource1);
    // The navigator offers moves only, with no buttons for inserting, deleting or editing rows.
    DBNavigator1->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    BitBtn8 = new ui::PushButton(QStringLiteral("Povratak"), panel);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    pl->addWidget(DBNavigator1);
    pl->addStretch(1);
    pl->addWidget(BitBtn8);
    g->addWidget(panel, 5, 0, 1, 4);

    // This signal also fires when code sets or clears the text. The combo box, changeEvent and
    // closeEvent depend on it to refresh the filter without calling Edit1Change themselves.
    connect(Edit1, &QLineEdit::textChanged, this, &TStavkeF::Edit1Change);
    connect(ComboBox1, &QComboBox::currentIndexChanged, Edit1, &QLineEdit::clear);
    connect(SpeedButton1, &QToolButton::clicked, this, &TStavkeF::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TStavkeF::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TStavkeF::SpeedButton5Click);
    connect(BitBtn8, &QPushButton::clicked, this, &QWidget::close);
    // F10: the card of the current row's partner, which the commercial reports install.
    auto* keys = new ui::KeyPreview(this);
    // The command is looked up by name when the key is pressed, so this window needs no knowledge
    // of the card it opens.
    keys->add(QKeySequence(Qt::Key_F10), [] {
        if (TGlavnaF* main = TGlavnaF::instance())
            main->RunCommand(QStringLiteral("StavkeF.F10"));
    });
    // The list as the journal stands now (lines posted by statement included).
    if (TPodaciF* p = PodaciF(); p && !items().active())
        p->OpenDataSet(items());
    else
        items().refresh();
    resize(760, 420);
}

// Rebuilds the whole filter from the current fields, so it can be called after any change. With
// kind 3, analytic 25 and no search text the filter is ([SifVrstaAnalitike]=:k) and
// ([SifProj]=:a), with k and a bound to 3 and 25. A search text adds a third condition.
void TStavkeF::Edit1Change()
{
    // Every value is bound: an apostrophe is searched as typed.
    QStringList conditions;
    db::Params values;
    const QString s = Edit1->text(), k = Edit3->text(), a = Edit5->text();
    if (!k.isEmpty()) {
        conditions << QStringLiteral("([SifVrstaAnalitike]=:k)");
        values.insert(QStringLiteral("k"), k);
        // An analytic counts only together with its kind, so its code is ignored while the kind is
        // empty.
        if (!a.isEmpty()) {
            conditions << QStringLiteral("([SifProj]=:a)");
            values.insert(QStringLiteral("a"), a);
        }
    }
    if (!s.isEmpty()) {
        conditions << QStringLiteral("([VezniDokument]=:s*)");
        values.insert(QStringLiteral("s"), s);
        if (k.isEmpty())
            conditions = {conditions.last()};
    }
    db::Dataset& d = items();
    // With nothing to search for, the filter is emptied and switched off, which brings the full
    // list back.
    if (conditions.isEmpty()) {
        d.setFilter(QString());
        d.setFiltered(false);
        return;
    }
    d.setFilter(conditions.join(QStringLiteral(" and ")), values);
    d.setFiltered(true);
}

void TStavkeF::SpeedButton1Click()
{
    for (QLineEdit* e : {Edit3, Edit4, Edit5, Edit6})
        e->clear();
    // The filter is taken off directly, because Edit1Change would build it again from any text
    // still in Edit1.
    items().setFilter(QString());
    items().setFiltered(false);
}

void TStavkeF::SpeedButton3Click()
{
    // The analytic was picked within the previous kind, so its code and name are dropped before
    // another kind is chosen.
    Edit5->clear();
    Edit6->clear();
    auto picker = codelists::NewPicker(QStringLiteral("Vrste analitika"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("vrAnal u stavke"));
    // The picker is destroyed before its result is used, so the result must hold its own values
    // and not refer to the picker.
    picker.reset();
    if (!picked)
        return;
    Edit3->setText(picked->code);
    Edit4->setText(picked->value2);
    items().refresh();
    // Edit3 and Edit5 have no change handler, so the filter must be rebuilt by hand after they are
    // set.
    Edit1Change();
}

void TStavkeF::SpeedButton5Click()
{
    if (const auto picked = codelists::PickAnalytic(Edit3->text(), true)) {
        Edit5->setText(picked->code);
        // If the picker returns no name, it is looked up from the kind and the code.
        Edit6->setText(picked->value2.isEmpty() ? ledger::AnalyticName(Edit3->text(), picked->code, false)
                                                : picked->value2);
        items().refresh();
    }
    Edit1Change();
}

// Lends the shared dataset to other windows without the search. If 12 is typed and the window
// loses activation, 12 goes to m_kept and Edit1 is cleared, which drops that condition; on return,
// setting the text applies it again. A picker in its own window triggers the same exchange.
void TStavkeF::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        if (!m_kept.isEmpty())
            Edit1->setText(m_kept);
    } else if (!Edit1->text().isEmpty()) {
        // The text must be saved before the clearing, which would otherwise lose it.
        m_kept = Edit1->text();
        Edit1->clear();
    }
}

void TStavkeF::closeEvent(QCloseEvent* e)
{
    m_kept = Edit1->text();
    // Clearing a non-empty text runs Edit1Change while the window still exists, so the search
    // condition does not remain on the dataset after it closes.
    Edit1->clear();
    e->accept();
}

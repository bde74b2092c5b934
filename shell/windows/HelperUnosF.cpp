/*
 * Builds one modal entry dialog and hands the same instance to whoever asks for it. It starts with
 * the month and part shown and the date panel and check boxes hidden; a caller changes what is
 * visible, may set Mode, runs Execute and then reads the controls directly. Accepting goes through
 * a check looked up by Mode in a table that the whole process shares. Controls are not put back
 * after a run, so a caller has to set up whatever it depends on.
 */
#include "shell/windows/HelperUnosF.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/ui/DataAware.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// QPointer turns null when the dialog is deleted, for instance together with its parent window, so
// the next call to frmHelperUnos builds a new one and does not return a dangling pointer.
QPointer<TfrmHelperUnos> g_dialog;

} // namespace

TfrmHelperUnos* frmHelperUnos()
{
    if (!g_dialog)
        g_dialog = new TfrmHelperUnos(TGlavnaF::instance());
    return g_dialog;
}

TfrmHelperUnos::TfrmHelperUnos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelperUnos"));
    auto* outer = new QVBoxLayout(this);

    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* mp = new QGridLayout(Panel3);
    Label2 = new QLabel(u("Mesec:"), Panel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The row is the month less one, from 0 for januar to 11 for decembar. Row 12 is December of
    // the previous year, so row + 1 is not a month number there.
    ComboBox1->addItems({u("januar"), u("februar"), u("mart"), u("april"), u("maj"), u("jun"), u("jul"), u("avgust"),
                         u("septembar"), u("oktobar"), u("novembar"), u("decembar"), u("decembar (prosla godina)")});
    Label3 = new QLabel(u("Deo:"), Panel3);
    Label3->setObjectName(QStringLiteral("Label3"));
    ComboBox2 = new QComboBox(Panel3);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({u("Prvi deo"), u("Drugi deo"), u("Oba dela ili plata iz jednog dela")});
    mp->addWidget(Label2, 0, 0);
    mp->addWidget(ComboBox1, 0, 1);
    mp->addWidget(Label3, 1, 0);
    mp->addWidget(ComboBox2, 1, 1);
    mp->setColumnStretch(1, 1);
    outer->addWidget(Panel3);

    CheckBox1 = new QCheckBox(u("ukljuci 199"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setVisible(false);
    outer->addWidget(CheckBox1);
    CheckBox2 = new QCheckBox(u("mesecni"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setVisible(false);
    outer->addWidget(CheckBox2);

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* dp = new QGridLayout(Panel1);
    Label1 = new QLabel(u("Datum:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = new ui::DatePicker(Panel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d. MMMM yyyy."));
    Label4 = new QLabel(u("Broj prijave:"), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label5 = new QLabel(u("Potpis:"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Edit2 = new QLineEdit(Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    dp->addWidget(Label1, 0, 0);
    dp->addWidget(DateTimePicker1, 0, 1);
    dp->addWidget(Label4, 1, 0);
    dp->addWidget(Edit1, 1, 1);
    dp->addWidget(Label5, 2, 0);
    dp->addWidget(Edit2, 2, 1);
    dp->setColumnStretch(1, 1);
    // These four are hidden on their own besides the panel, so showing Panel1 brings up the date
    // alone; a caller that wants the number or the signatory must show those controls too. The
    // casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(Edit2)})
        w->setVisible(false);
    Panel1->setVisible(false);
    outer->addWidget(Panel1);
    CheckBox3 = new QCheckBox(u("posle"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setVisible(false);
    outer->addWidget(CheckBox3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button it also takes Enter pressed in a text field, so that route runs the
    // check of the mode as well.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmHelperUnos::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmHelperUnos::BitBtn2Click);
    // toggled also fires when code changes the state with setChecked, so a preset by a caller
    // updates the month controls too; setting the state it already has does nothing.
    connect(CheckBox2, &QCheckBox::toggled, this, &TfrmHelperUnos::CheckBox2Click);
    setMinimumWidth(320);
}

bool TfrmHelperUnos::Execute()
{
    // The shared dialog may have been sized for another set of controls, so it is fitted again to
    // those shown now.
    adjustSize();
    return exec() == QDialog::Accepted;
}

bool TfrmHelperUnos::CheckReportNumber()
{
    // Blanks alone count as no number. The content is not checked further, and the text stays
    // untrimmed in the field.
    if (!Edit1->text().trimmed().isEmpty())
        return true;
    ui::interaction().information(u("Morate uneti broj."));
    Edit1->setFocus();
    return false;
}

namespace {
// A static inside a function exists from the first call on, so a mode can be registered even while
// other static objects are still being set up.
QHash<QString, std::function<bool(TfrmHelperUnos&)>>& modes()
{
    static QHash<QString, std::function<bool(TfrmHelperUnos&)>> m;
    return m;
}
} // namespace

void TfrmHelperUnos::RegisterMode(const QString& mode, std::function<bool(TfrmHelperUnos&)> check)
{
    modes().insert(mode, std::move(check));
}

void TfrmHelperUnos::BitBtn1Click()
{
    // An unregistered mode yields an empty function, which tests false, and the dialog closes
    // unchecked. value() returns a copy, so a check that registers its own mode again does not
    // destroy itself while running.
    if (const auto check = modes().value(Mode); check && !check(*this))
        return;
    accept();
}

void TfrmHelperUnos::BitBtn2Click()
{
    reject();
}

// With the part in use the panel stays and just the month row comes and goes; with the part hidden
// the whole panel follows the box, so no empty frame is left. isHidden reads the control's own
// state, which hiding Panel3 does not change.
void TfrmHelperUnos::CheckBox2Click()
{
    const bool on = CheckBox2->isChecked();
    Label2->setVisible(on);
    ComboBox1->setVisible(on);
    // with the part hidden the panel holds the month alone
    if (ComboBox2->isHidden())
        Panel3->setVisible(on);
    adjustSize();
}

// Prepares the dialog without running it; Execute is still up to the caller. The controls are
// hidden one by one because an earlier use may have left some of them visible. The title, the
// label text and the hidden Panel3 stay that way for the next use.
void TfrmHelperUnos::ShowDateOnly(const QString& caption, const QString& label, const QDate& date)
{
    setWindowTitle(caption);
    Panel3->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox3),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(Edit2)})
        w->setVisible(false);
    Panel1->setVisible(true);
    Label1->setText(label);
    DateTimePicker1->setValue(date);
}

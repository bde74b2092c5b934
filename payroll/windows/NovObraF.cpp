/*
 * Builds the dialog in code and turns a chosen month into a proposed period. The month logic asks
 * the firm's database for the latest stored end of that month, then fills the start field and the
 * end list; the payroll window reads both back through the getters after the dialog is accepted.
 * Because the dialog object is shared, what one command leaves in its fields is what the next one
 * finds. A caller that sets the month by code has to run the month logic itself before it reads
 * the period.
 */
#include "payroll/windows/NovObraF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include "hr/ServiceYears.h"
#include "payroll/PayrollDM.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/Interaction.h"
#include "shell/windows/GlavnaF.h"
#include "payroll/windows/IzborObracunF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The main window owns the dialog; the QPointer turns null when the dialog is destroyed with it,
// so the next NovObraF() makes a new one instead of returning a dead pointer.
QPointer<TNovObraF> g_dialog;

} // namespace

TNovObraF* NovObraF()
{
    if (!g_dialog)
        g_dialog = new TNovObraF(TGlavnaF::instance());
    return g_dialog;
}

TNovObraF::TNovObraF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NovObraF"));
    setWindowTitle(u("Obracun zarada"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaximumWidth(80);
    form->addRow(u("Sopstveni izvori (procenat):"), MaskEdit1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(140);
    form->addRow(u("Sopstveni izvori (iznos):"), Edit1);
    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(80);
    form->addRow(u("Broj sati drz. ili ver. praznika:"), Edit2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(PayrollMonthNames());
    form->addRow(u("Mesec:"), ComboBox1);
    DateTimePicker1 = new ui::DatePicker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    form->addRow(u("Datum isplate:"), DateTimePicker1);
    auto* mr = new QHBoxLayout;
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateTimePicker2 = new ui::DatePicker(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    mr->addWidget(CheckBox1);
    mr->addWidget(DateTimePicker2, 1);
    form->addRow(u("Datum MR:"), mr);
    outer->addLayout(form);
    outer->addWidget(new QLabel(u("Obracun zarada za period:"), this));
    auto* period = new QFormLayout;
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    period->addRow(u("...od:"), Edit3);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    period->addRow(u("...do (neukljucujuci i ovaj dan):"), ComboBox2);
    outer->addLayout(period);
    CheckBox2 = new QCheckBox(u("korekcija"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setVisible(false);
    outer->addWidget(CheckBox2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);

    // activated fires for a pick by the user and not for setCurrentIndex(), so code that sets the
    // month must call ComboBox1Change() itself.
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TNovObraF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TNovObraF::BitBtn2Click);
    // FormCreate: the own-source fields start empty of any share.
    FormShow();
    setMinimumWidth(420);
}

// Run by the constructor and by Execute(), not by a show event. The mask is set before the text
// because the text has to fit it; both use the locale's decimal separator, which parseNumber()
// meets again in ownSourcePercent().
void TNovObraF::FormShow()
{
    const QString sep = QString(core::locale().decimalSeparator);
    MaskEdit1->setInputMask(QStringLiteral("#0") + sep + QStringLiteral("00"));
    MaskEdit1->setText(QStringLiteral("00") + sep + QStringLiteral("00"));
    Edit1->setText(QStringLiteral("0"));
}

bool TNovObraF::Execute()
{
    FormShow();
    return exec() == QDialog::Accepted;
}

void TNovObraF::ComboBox1Change()
{
    // A nested call returns at once. The local struct below clears the flag on every way out, an
    // exception from the query included; a flag left set would switch the month logic off for
    // good.
    if (m_inMonthLogic)
        return;
    m_inMonthLogic = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{m_inMonthLogic};
    TPodaciF* p = PodaciF();
    const int year = p ? p->Option(QStringLiteral("Tren akt god")).toInt() : QDate::currentDate().year();
    // With nothing chosen currentIndex() is -1, which becomes 0 here.
    int i = qBound(0, ComboBox1->currentIndex(), 12);
    // The last end of the month's calculations paid in two parts.
    QDate lastEnd;
    if (p && p->Firma->isConnected() && p->Firma->tableExists(QStringLiteral("ObraunStal"))) {
        const QVariant v = p->Firma->scalar(QStringLiteral("select max(\"Do\") from ObraunStal where \"St\" = '2' and "
                                                           "\"Godina\" = :g and \"Mesec\" = :m"),
                                            {{QStringLiteral("g"), year}, {QStringLiteral("m"), i}});
        lastEnd = QDate::fromString(v.toString(), Qt::ISODate);
    }
    // A last end equal to the month's own end means nothing is left to pay, so the choice moves
    // one month on. The period below is then worked out for the new month.
    if (lastEnd.isValid() && lastEnd == hr::PayrollMonthEnd(i, year) && !AllowExistingMonth) {
        shell::ShowNumberedMessage(2060, QStringLiteral("Greska"), 1);
        if (i < 12) {
            ++i;
            ComboBox1->setCurrentIndex(i);
        }
    }
    const QDate start = hr::PayrollMonthStart(i, year);
    MonthStart = start;
    // The period continues where the last one ended: a month starting 1 March with a stored end of
    // 16 March proposes 16 March. After a move to the next month the old end does not lie past the
    // new start, so the start is proposed.
    const QDate proposed = lastEnd.isValid() && lastEnd > start ? lastEnd : start;
    Edit3->setText(core::formatDate(proposed));
    ComboBox2->clear();
    // Fifteen days after the start: 1 March gives 16 March. Ends are exclusive, so the first part
    // then covers the 1st to the 15th.
    const QDate sixteenth = start.addDays(15);
    const QDate next = hr::PayrollMonthEnd(i, year);
    if (proposed >= sixteenth && !AllowExistingMonth) {
        ComboBox2->addItem(core::formatDate(next));
    } else {
        ComboBox2->addItems({u("Akontacija"), core::formatDate(sixteenth), core::formatDate(next)});
        // The permission lasts for one run of the month logic. While it is set this branch is the
        // one taken, so it is sure to be cleared here and must be set again before the next call.
        AllowExistingMonth = false;
    }
    ComboBox2->setCurrentIndex(0);
}

// Checks the hours in three steps and keeps the dialog open, with the focus on the field, at the
// first that fails. An empty field is not a number and is refused; 12 fails the division by eight,
// 16 passes it.
void TNovObraF::BitBtn1Click()
{
    bool whole = false;
    const int hours = Edit2->text().trimmed().toInt(&whole);
    if (!whole) {
        ui::interaction().information(u("Nepravilan unos broja sati."));
        Edit2->setFocus();
        return;
    }
    if (hours % 8 != 0) {
        ui::interaction().information(u("Broj sati mora biti deljiv sa osam"));
        Edit2->setFocus();
        return;
    }
    TPodaciF* p = PodaciF();
    const int year = p ? p->Option(QStringLiteral("Tren akt god")).toInt() : QDate::currentDate().year();
    if (const QString refused = payroll::HolidayHoursRefusal(ComboBox1->currentIndex(), year, hours,
                                                             u("Broj sati drz. ili ver. praznika"));
        !refused.isEmpty()) {
        ui::interaction().information(refused);
        Edit2->setFocus();
        return;
    }
    // Stored before accept(), because the payroll window reads the correction mode from here as
    // soon as Execute() returns.
    if (p)
        p->PayrollCorrection = CheckBox2->isChecked();
    accept();
}

void TNovObraF::BitBtn2Click()
{
    reject();
}

int TNovObraF::month() const
{
    return ComboBox1->currentIndex();
}

QDate TNovObraF::periodStart() const
{
    // Text that is no date gives an invalid QDate, so the caller has to check isValid().
    return core::parseDate(Edit3->text()).value_or(QDate());
}

QString TNovObraF::periodEndText() const
{
    return ComboBox2->currentText();
}

QDate TNovObraF::periodEnd(int entry) const
{
    return core::parseDate(ComboBox2->itemText(entry)).value_or(QDate());
}

int TNovObraF::holidayHours() const
{
    return Edit2->text().trimmed().toInt();
}

double TNovObraF::ownSourcePercent() const
{
    // Input that cannot be parsed counts as no share, 0, and raises no message.
    return core::parseNumber(MaskEdit1->text().trimmed()).value_or(0);
}

double TNovObraF::ownSourceAmount() const
{
    return core::parseNumber(Edit1->text().trimmed()).value_or(0);
}

/*
 * Asks for the dates, the kind of run and the range of asset codes, and returns them as a
 * RunPeriod. Execute resets the heading, dates and kind before each showing, but leaves the check
 * box and the range as they were last used. BitBtn1Click decides whether the dialog may close, and
 * Execute relies on that check when it converts the range to numbers.
 */
#include "vouchers/windows/AmorRevF.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "platform/ui/core/Interaction.h"
#include "vouchers/windows/WindowParts.h"

namespace {

// Returns the widget with its own type, so a member can be created, named and assigned in one
// expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Surrounding spaces are allowed. Empty text, "12a" and a number too large for 64 bits all fail,
// so a code with a suffix is refused.
bool wholeNumber(const QLineEdit* e)
{
    bool ok = false;
    e->text().trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

TAmorRevF::TAmorRevF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AmorRevF"));
    setWindowTitle(QStringLiteral("Obracun"));
    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("... od:"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("... do (ukljucujuci i ovaj dan):"), this), "Label3");
    DateTimePicker1 = named(new QDateTimeEdit(this), "DateTimePicker1");
    DateTimePicker2 = named(new QDateTimeEdit(this), "DateTimePicker2");
    for (QDateTimeEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy."));
        d->setCalendarPopup(true);
    }
    RadioGroup1 = named(new QGroupBox(QStringLiteral("Vrsta obracuna:"), this), "RadioGroup1");
    // Both buttons have RadioGroup1 as parent, which makes them exclude each other; with different
    // parents both could be checked.
    Privremeni = named(new QRadioButton(QStringLiteral("Privremeni obracun"), RadioGroup1), "Privremeni");
    Konacni = named(new QRadioButton(QStringLiteral("Konacni obracun"), RadioGroup1), "Konacni");
    auto* kinds = new QVBoxLayout(RadioGroup1);
    kinds->addWidget(Privremeni);
    kinds->addWidget(Konacni);
    CheckBox1 = named(new QCheckBox(QStringLiteral("sve sifre osnovnih sredstava"), this), "CheckBox1");
    CheckBox1->setChecked(true);
    Panel1 = named(new QGroupBox(QStringLiteral("Opseg (samo broj sifre - sifra bez sufiksa)"), this), "Panel1");
    Edit1 = named(new QLineEdit(Panel1), "Edit1");
    Edit2 = named(new QLineEdit(Panel1), "Edit2");
    auto* range = new QFormLayout(Panel1);
    range->addRow(QStringLiteral("... od sifre"), Edit1);
    range->addRow(QStringLiteral("... do sifre"), Edit2);
    // Hidden by hand because the check box was set before its toggled signal was connected below,
    // so the handler has not run yet.
    Panel1->hide();
    BitBtn1 = vouchers::NamedButton(this, "BitBtn1", QStringLiteral("Prihvati"));
    BitBtn1->setDefault(true);
    BitBtn2 = vouchers::NamedButton(this, "BitBtn2", QStringLiteral("Odustani"));

    auto* dates = new QFormLayout;
    dates->addRow(Label2, DateTimePicker1);
    dates->addRow(Label3, DateTimePicker2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(dates);
    layout->addWidget(RadioGroup1);
    layout->addWidget(CheckBox1);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool all) {
        Panel1->setHidden(all);
        adjustSize();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TAmorRevF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TAmorRevF::BitBtn1Click()
{
    const bool kind = Privremeni->isChecked() || Konacni->isChecked();
    // With all codes chosen the range is not looked at, so text left in the hidden fields cannot
    // block the dialog.
    const bool first = CheckBox1->isChecked() || wholeNumber(Edit1);
    const bool second = CheckBox1->isChecked() || wholeNumber(Edit2);
    if (kind && first && second) {
        accept();
        return;
    }
    ui::interaction().information(QStringLiteral("Pravilno popunite sva polja"));
    if (!second)
        Edit2->setFocus();
    else if (!first)
        Edit1->setFocus();
}

std::optional<assets::RunPeriod> TAmorRevF::Execute(const QString& heading, int year)
{
    Label1->setText(heading);
    // the run books into the active year only
    for (QDateTimeEdit* d : {DateTimePicker1, DateTimePicker2})
        d->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    DateTimePicker1->setDate(QDate(year, 1, 1));
    DateTimePicker2->setDate(QDate(year, 12, 31));
    Konacni->setChecked(true);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    assets::RunPeriod p;
    p.end = DateTimePicker2->date();
    p.final = Konacni->isChecked();
    p.allCodes = CheckBox1->isChecked();
    // For all codes fromCode and toCode keep their initial values, so a caller must look at
    // allCodes first. Otherwise the conversion cannot fail, as wholeNumber has already accepted
    // both texts: " 120 " gives 120.
    if (!p.allCodes) {
        p.fromCode = Edit1->text().trimmed().toLongLong();
        p.toCode = Edit2->text().trimmed().toLongLong();
    }
    return p;
}

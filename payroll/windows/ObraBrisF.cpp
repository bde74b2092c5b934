/*
 * Shows the month and part of a payroll run and returns the user's answer through accept() or
 * reject(). It deletes nothing itself: the caller fills it with Show(), runs exec() and acts on
 * the result.
 */
#include "payroll/windows/ObraBrisF.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "payroll/windows/IzborObracunF.h"

namespace payroll {

TObraBrisF::TObraBrisF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ObraBrisF"));
    setWindowTitle(QStringLiteral("Brisanje obracuna"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(PayrollMonthNames());
    ComboBox1->setEnabled(false);
    form->addRow(QStringLiteral("Mesec:"), ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaximumWidth(60);
    form->addRow(QStringLiteral("Deo:"), Edit1);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TObraBrisF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TObraBrisF::BitBtn2Click);
    setMinimumWidth(320);
}

// Fills the fields without opening the window, despite its name; exec() is still up to the caller.
// The month is an index into the month list, held within 0 to 12, so 13 would show entry 12. The
// part is shown as given.
void TObraBrisF::Show(int month, int part)
{
    ComboBox1->setCurrentIndex(qBound(0, month, 12));
    Edit1->setText(QString::number(part));
}

void TObraBrisF::BitBtn1Click() { accept(); }

void TObraBrisF::BitBtn2Click() { reject(); }

} // namespace payroll

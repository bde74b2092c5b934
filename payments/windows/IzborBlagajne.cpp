/*
 * Asks the user in a small modal dialog which of two kinds of cash desk to work with. The
 * constructor builds the widgets and ties the buttons to accept and reject; Execute runs the
 * dialog and turns its outcome into an index or nothing.
 */
#include "payments/windows/IzborBlagajne.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TIzborBlagajne::TIzborBlagajne(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IzborBlagajne"));
    setWindowTitle(QStringLiteral("Izbor blagajne"));
    // CustomizeWindowHint switches off the default title bar buttons, so only the title remains;
    // Esc still rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Label1 = new QLabel(QStringLiteral("Izaberite vrstu blagajne:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Execute returns the position in this list, so reordering the entries changes the meaning of
    // its result.
    ComboBox1->addItems({QStringLiteral("Blagajna"), QStringLiteral("Blagajna cekova")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setMinimumWidth(220);
    BitBtn1 = new QPushButton(QStringLiteral("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the dialog's size to its contents, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<int> TIzborBlagajne::Execute()
{
    ComboBox1->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return ComboBox1->currentIndex();
}

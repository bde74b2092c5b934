/*
 * Builds a small modal dialog from a label, a combo box and two buttons, and hands back the entry
 * the user accepted. The caller loads it with setChoices(), may size it with setWidths(), then
 * calls Execute(). The widgets live as long as the dialog, so a later Execute() without
 * setChoices() shows the previous list and selection. The button pair comes from a free function
 * that depends only on QDialog.
 */
#include "shell/windows/IzborComboF.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Hands the new buttons back through the two reference parameters, so that a dialog can pass its
// own members. The dialog d owns them, and its accept() and reject() end the exec() loop.
void AddChooserButtons(QDialog* d, QPushButton*& ok, QPushButton*& cancel, QBoxLayout* into)
{
    ok = new QPushButton(QStringLiteral("Prihvati"), d);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    ok->setToolTip(QStringLiteral("Prihvatanje izmena"));
    ok->setStatusTip(ok->toolTip());
    cancel = new QPushButton(QStringLiteral("Odustani"), d);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setToolTip(QStringLiteral("Odbijanje izmena"));
    cancel->setStatusTip(cancel->toolTip());
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    into->addSpacing(8);
    into->addLayout(row);
}

TIzborComboF::TIzborComboF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IzborComboF"));
    setWindowTitle(QStringLiteral("Izbor"));
    // CustomizeWindowHint drops the default title bar buttons and leaves the title alone. Escape
    // still reaches reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    // Every caller gives the label and the list (setChoices).
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    AddChooserButtons(this, BitBtn1, BitBtn2, layout);
    // Ties the dialog to the size its contents ask for, so it follows a longer label or list entry
    // set later.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<TIzborComboF::Choice> TIzborComboF::Execute()
{
    ComboBox1->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting with an empty list gives index -1 and an empty text, not nullopt.
    return Choice{ComboBox1->currentIndex(), ComboBox1->currentText()};
}

void TIzborComboF::setChoices(const QString& label, const QStringList& items, int selected)
{
    Label1->setText(label);
    ComboBox1->clear();
    ComboBox1->addItems(items);
    // A selection outside the list falls back to the first entry: 5 with three items selects 0.
    // With no items the combo box stays at -1.
    ComboBox1->setCurrentIndex(selected >= 0 && selected < items.size() ? selected : 0);
}

void TIzborComboF::setWidths(int dialogWidth, int listWidth)
{
    if (listWidth > 0)
        ComboBox1->setFixedWidth(listWidth);
    if (dialogWidth > 0) {
        // The fixed-size constraint would set the width back to the natural one at the next layout
        // pass, so it is released before the width is fixed. A later call with 0 does not bring it
        // back.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        setFixedWidth(dialogWidth);
    }
}

int TIzborComboF::index() const { return ComboBox1->currentIndex(); }

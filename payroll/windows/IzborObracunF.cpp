/*
 * Asks for a payroll month and a kind of calculation in a modal dialog of fixed size. Both answers
 * are list positions, so the caller sets the kinds and the starting month first, runs Execute, and
 * uses month() and kind() when it returns true.
 */
#include "payroll/windows/IzborObracunF.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "shell/windows/IzborComboF.h"

const QStringList& PayrollMonthNames()
{
    // Thirteen entries: January to December sit at 1 to 12 and the extra December at 0, so a
    // change of order changes what month() means.
    static const QStringList m{
        QStringLiteral("Decembar (prosle godine)"), QStringLiteral("Januar"), QStringLiteral("Februar"),
        QStringLiteral("Mart"), QStringLiteral("April"), QStringLiteral("Maj"), QStringLiteral("Jun"),
        QStringLiteral("Jul"), QStringLiteral("Avgust"), QStringLiteral("Septembar"),
        QStringLiteral("Oktobar"), QStringLiteral("Novembar"), QStringLiteral("Decembar")};
    return m;
}

TfrmIzborObracun::TfrmIzborObracun(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIzborObracun"));
    setWindowTitle(QStringLiteral("Izbor"));
    // CustomizeWindowHint with just the title hint leaves out the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    lblMesec = new QLabel(QStringLiteral("Mesec:"), this);
    cbMesec = new QComboBox(this);
    cbMesec->setObjectName(QStringLiteral("cbMesec"));
    cbMesec->addItems(PayrollMonthNames());
    cbMesec->setMinimumWidth(300);
    lblVrsta = new QLabel(QStringLiteral("Vrsta obracuna"), this);
    cbVrsta = new QComboBox(this);
    cbVrsta->setObjectName(QStringLiteral("cbVrsta"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMesec);
    layout->addWidget(cbMesec);
    layout->addWidget(lblVrsta);
    layout->addWidget(cbVrsta);
    AddChooserButtons(this, btnPrihvati, btnOdustani, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmIzborObracun::Execute()
{
    cbMesec->setFocus();
    return exec() == QDialog::Accepted;
}

void TfrmIzborObracun::setKinds(const QString& label, const QStringList& kinds, int selected)
{
    lblVrsta->setText(label);
    // The old list goes first, so repeated calls do not pile up kinds; a selected of -1 leaves
    // none chosen.
    cbVrsta->clear();
    cbVrsta->addItems(kinds);
    cbVrsta->setCurrentIndex(selected);
}

void TfrmIzborObracun::setMonth(int index) { cbMesec->setCurrentIndex(index); }
int TfrmIzborObracun::month() const { return cbMesec->currentIndex(); }
int TfrmIzborObracun::kind() const { return cbVrsta->currentIndex(); }

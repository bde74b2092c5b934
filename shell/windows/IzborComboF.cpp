#include "shell/windows/IzborComboF.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void makeButtons(QDialog* d, QPushButton*& ok, QPushButton*& cancel, QBoxLayout* into)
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

} // namespace

TIzborComboF::TIzborComboF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IzborComboF"));
    setWindowTitle(QStringLiteral("Izbor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Label1 = new QLabel(QStringLiteral("Vrsta ugovora:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Autorski honorar"), QStringLiteral("Ugovor o delu"),
                         QStringLiteral("Ugovor o angazovanju")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    makeButtons(this, BitBtn1, BitBtn2, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<TIzborComboF::Choice> TIzborComboF::Execute()
{
    ComboBox1->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Choice{ComboBox1->currentIndex(), ComboBox1->currentText()};
}

void TIzborComboF::setChoices(const QString& label, const QStringList& items, int selected)
{
    Label1->setText(label);
    ComboBox1->clear();
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(selected >= 0 && selected < items.size() ? selected : 0);
}

void TIzborComboF::setWidths(int dialogWidth, int listWidth)
{
    if (listWidth > 0)
        ComboBox1->setFixedWidth(listWidth);
    if (dialogWidth > 0) {
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        setFixedWidth(dialogWidth);
    }
}

int TIzborComboF::index() const { return ComboBox1->currentIndex(); }

const QStringList& PayrollMonthNames()
{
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
    makeButtons(this, btnPrihvati, btnOdustani, layout);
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
    cbVrsta->clear();
    cbVrsta->addItems(kinds);
    cbVrsta->setCurrentIndex(selected);
}

void TfrmIzborObracun::setMonth(int index) { cbMesec->setCurrentIndex(index); }
int TfrmIzborObracun::month() const { return cbMesec->currentIndex(); }
int TfrmIzborObracun::kind() const { return cbVrsta->currentIndex(); }

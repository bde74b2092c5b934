/*
 * Asks for one of three outcomes and returns it as a DeleteChoice. The first two buttons end the
 * dialog with their own result code, and Choose() translates the code after the modal loop ends.
 */
#include "commerce/windows/MatRobBrisanjeF.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The codes start at 1 because QDialog uses 0 for a rejected dialog, which has to remain distinct
// from both choices.
enum { Deleting = 1, Reversing = 2 };
}

TMatRobBrisanjeF::TMatRobBrisanjeF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MatRobBrisanjeF"));
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(200);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Brisanje dokumenta"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Storniranje dokumenta"));
    BitBtn3 = button("BitBtn3", QStringLiteral("Odustajanje"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Deleting); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Reversing); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        layout->addWidget(b);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Focus is put back on the first button at each call, so the dialog can be reused. Every result
// other than the two codes, such as 0 from Esc, becomes Cancel, so nothing is deleted by default.
commerce::DeleteChoice TMatRobBrisanjeF::Choose()
{
    BitBtn1->setFocus();
    switch (exec()) {
    case Deleting: return commerce::DeleteChoice::Delete;
    case Reversing: return commerce::DeleteChoice::Reverse;
    default: return commerce::DeleteChoice::Cancel;
    }
}

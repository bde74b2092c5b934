// The caption a message names a field by: the label the window shows beside
// the field's control, wherever the layout puts it.
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "platform/ui/FieldCaptions.h"
#include "platform/ui/testing/WindowTest.h"

using ui::captionOfControl;

TEST(FieldCaptions, TheLabelBesideTheControlInEachLayout)
{
    ui::testing::ensureApplication();
    QWidget w;
    auto* grid = new QGridLayout(&w);
    auto* left = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Promena:")), 0, 0);
    grid->addWidget(left, 0, 1);
    // in a row of its own with a picker button, the row in the grid
    auto* nested = new QLineEdit;
    auto* row = new QHBoxLayout;
    row->addWidget(nested);
    row->addWidget(new QLabel(QStringLiteral("naziv")));
    grid->addWidget(new QLabel(QStringLiteral("&Sifra podekonomske klasifikacije")), 1, 0);
    grid->addLayout(row, 1, 1);
    // the label above it
    auto* below = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Iznos *")), 2, 2);
    grid->addWidget(below, 3, 2);
    // a form
    auto* form = new QFormLayout;
    auto* inForm = new QLineEdit;
    form->addRow(QStringLiteral("Opština:"), inForm);
    grid->addLayout(form, 4, 0, 1, 3);
    // a buddy anywhere, a check box by its text, none at all
    auto* buddied = new QLineEdit;
    auto* buddy = new QLabel(QStringLiteral("Banka:"));
    buddy->setBuddy(buddied);
    grid->addWidget(buddy, 5, 2);
    grid->addWidget(buddied, 6, 0);
    auto* check = new QCheckBox(QStringLiteral("Clan sindikata"));
    grid->addWidget(check, 7, 1);
    auto* alone = new QLineEdit;
    grid->addWidget(alone, 8, 0);

    EXPECT_EQ(captionOfControl(left), QStringLiteral("Promena"));
    EXPECT_EQ(captionOfControl(nested), QStringLiteral("Sifra podekonomske klasifikacije"));
    EXPECT_EQ(captionOfControl(below), QStringLiteral("Iznos"));
    EXPECT_EQ(captionOfControl(inForm), QString::fromUtf8("Opština"));
    EXPECT_EQ(captionOfControl(buddied), QStringLiteral("Banka"));
    EXPECT_EQ(captionOfControl(check), QStringLiteral("Clan sindikata"));
    EXPECT_EQ(captionOfControl(alone), QString());
    EXPECT_EQ(captionOfControl(nullptr), QString());
}

// The choice of "Obrisi" in the goods window.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include "commerce/windows/MatRobBrisanjeF.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/ui/testing/WindowTest.h"

using commerce::DeleteChoice;

class DeleteChoiceDialog : public ui::testing::WindowTest {};

TEST_F(DeleteChoiceDialog, ItsThreeButtonsAnswerAndEscapeIsCancel)
{
    struct Case {
        const char* button;   // nullptr: Escape
        DeleteChoice answer;
    } cases[] = {{"BitBtn1", DeleteChoice::Delete},
                 {"BitBtn2", DeleteChoice::Reverse},
                 {"BitBtn3", DeleteChoice::Cancel},
                 {nullptr, DeleteChoice::Cancel}};
    for (const Case& c : cases) {
        // A new dialog for each case, so no answer or focus is carried over from the case before.
        TMatRobBrisanjeF d;
        // Starts as Delete, so the Reverse and Cancel cases can pass only if Choose() really
        // returned that answer.
        DeleteChoice got = DeleteChoice::Delete;
        // Choose() blocks until the dialog closes, so the click or key has to come from the second
        // callback, which is given the open window.
        ui::testing::runModal([&] { got = d.Choose(); }, [&](QWidget* w) {
            ASSERT_EQ(w, &d);
            EXPECT_TRUE(d.BitBtn1->hasFocus() || d.BitBtn1->isDefault());
            if (c.button)
                w->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(got, c.answer) << (c.button ? c.button : "Esc");
    }
    // The captions are read without showing the dialog, so they must be set by the time it is
    // constructed.
    TMatRobBrisanjeF d;
    EXPECT_EQ(d.BitBtn1->text(), QStringLiteral("Brisanje dokumenta"));
    EXPECT_EQ(d.BitBtn2->text(), QStringLiteral("Storniranje dokumenta"));
    EXPECT_EQ(d.BitBtn3->text(), QStringLiteral("Odustajanje"));
}

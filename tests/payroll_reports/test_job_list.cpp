// Page 35: the list of job positions from the code-list menu.
#include <QLineEdit>
#include "ledger/windows/Izvestaji1F.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

// Opens page 35 from its menu item, prints it under a typed title and reads the text of the last
// preview, in which the cells of a row are joined by " | ".
TEST_F(PayrollReportsTest, TheJobListCountsThePermanentStaffOfEachPlaceUnderThePagesTitle)
{
    main().show();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem("Popisradnihmesta2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ispis popisa radnih mesta"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("35"));
    // The title is changed before printing, so finding it in the preview shows that the page's
    // edit field supplies the heading.
    w->findChild<QLineEdit*>(QStringLiteral("Edit40"))->setText(QString::fromUtf8("Radna mesta škole"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn36")));
    // Stops the test when nothing was previewed, because last() needs a list that is not empty.
    ASSERT_FALSE(ask().asked().isEmpty());
    const QString t = ask().asked().last().text;
    for (const char* s : {"Radna mesta škole", "Radno mesto: | Potrebna strucna sprema: | Broj izvršilaca:",
                          "Pola radnog vremena", "Ukupno zaposlenih: | 3", "Podnozje izvestaja"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // one employee on the part-time place
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Pola radnog vremena[^\\n]* \\| 1\\n")))) << t.toStdString();
}

// Takes the second way to page 35, from the code-list window. The action is triggered directly, so
// the result does not depend on which widget has the keyboard focus.
TEST_F(PayrollReportsTest, F10OfTheCodeListWindowOfWorkPlacesOpensPageThirtyFive)
{
    main().show();
    QWidget* list = openItem("Popisradnihmesta1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Popis radnih mesta"));
    auto* f10 = list->findChild<QAction*>(QStringLiteral("Action1"));
    ASSERT_NE(f10, nullptr);
    f10->trigger();
    // Lets pending events run before the active child is read, so the window that the action
    // opened is the one found.
    ui::testing::processEvents();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ispis popisa radnih mesta"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("35"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn36")));
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Pola radnog vremena")));
}

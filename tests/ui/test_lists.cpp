// The string grid with per-cell checks and the check list with disabled lines.
#include <QLineEdit>
#include <QTest>
#include "platform/core/Locale.h"
#include "platform/ui/Lists.h"
#include "platform/ui/testing/WindowTest.h"

using namespace ui;
using ui::testing::WindowTest;

TEST_F(WindowTest, StringGridRefusesCellsAndChecksTypedText)
{
    StringGrid g;
    g.setTitles({"Konto", "Izvor finan", "Podizvor finan", "iznos"});
    g.canSelectCell = [](int, int col) { return col == 3; };
    int messages = 0;
    g.onEditText = [&](int, int, const QString& t) {
        if (!t.isEmpty() && !core::parseNumber(t)) {
            ++messages;
            return t.left(t.size() - 1);
        }
        return t;
    };
    g.setCell(0, 0, "4111");
    g.setCell(0, 3, "");
    g.setCell(1, 0, "4112");
    g.setCell(1, 3, "12,5");
    g.resize(500, 200);
    g.show();
    EXPECT_EQ(g.horizontalHeaderItem(3)->text(), "iznos");

    g.goToCell(0, 3);
    g.setCurrentCell(1, 0);   // a refused cell keeps the cursor where it was
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.currentColumn(), 3);
    EXPECT_FALSE(g.item(1, 0)->flags() & Qt::ItemIsEditable);

    g.editItem(g.item(0, 3));
    auto* editor = g.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "12,x");
    EXPECT_EQ(editor->text(), "12,");
    EXPECT_EQ(messages, 1);
    QTest::keyClick(editor, Qt::Key_Return);
    ui::testing::processEvents();   // the delegate commits on the next turn of the loop
    EXPECT_EQ(g.cell(0, 3), "12,");
}

TEST_F(WindowTest, CheckListDisabledLinesStayHighlightable)
{
    CheckList list;
    list.addLine("Obracun 1", false, true);
    list.addLine("Obracun 2", true, false);   // processed: checked and disabled
    list.addLine("Obracun 3", true, true);
    list.resize(300, 200);
    list.show();

    list.setCurrentRow(1);
    EXPECT_EQ(list.highlighted(), 1) << "a disabled line can be highlighted";
    EXPECT_TRUE(list.item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(list.isLineEnabled(1));

    // Clicking the check box of a disabled line leaves it checked.
    const QRect r = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    EXPECT_TRUE(list.isChecked(1));
    EXPECT_EQ(list.selectedLines(), QList<int>({2})) << "selected means checked and enabled";

    // A vetoed check is undone.
    list.canCheck = [](int line, bool) { return line != 0; };
    list.item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(list.isChecked(0));
    list.item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(list.isChecked(2));
    EXPECT_TRUE(list.selectedLines().isEmpty());
}

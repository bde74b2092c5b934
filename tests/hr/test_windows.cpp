// The windows of the personnel module, worked as a user works them.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include "hr/EvidPrisF.h"
#include "shell/Help.h"
#include "platform/ui/Components.h"
#include "tests/hr/HrTest.h"
#include "tests/hr/Shots.h"

namespace {

class HrWindows : public HrTest {
protected:
    void SetUp() override
    {
        HrTest::SetUp();
        main().resize(1200, 800);
        main().show();
    }
    QWidget* openItem(const char* item)
    {
        auto* a = ui::findComponent<QAction>(&main(), QString::fromLatin1(item));
        EXPECT_NE(a, nullptr) << item;
        if (!a)
            return nullptr;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        ui::testing::processEvents();
        return main().ActiveChild();
    }
};

} // namespace

TEST_F(HrWindows, AttendanceIsKeyedForTheMonthAndTheSearchBelongsToTheWindow)
{
    employee("Petar", "Petrovic");
    employee("Pera", "Peric");
    employee("Ana", "Anic");
    main().PayrollMonth = 0;
    auto* w = qobject_cast<TEvidPrisF*>(openItem("Evidencijaprisustvastalnozaposlenih1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Evidencija prisustva stalno zaposlenih"));
    EXPECT_EQ(shell::HelpContext(w), 53);
    EXPECT_FALSE(w->DBComboBox2->isVisibleTo(w));
    // Search by surname: the register shows permanent staff starting with "Pe".
    w->ComboBox1->setCurrentIndex(2);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit1"), QStringLiteral("pe")));
    EXPECT_EQ(stal().recordCount(), 2);
    // A text with a quote is a value, not a filter.
    w->Edit1->setText(QStringLiteral("O'N"));
    EXPECT_EQ(stal().recordCount(), 0);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));   // no employee: nothing happens
    EXPECT_FALSE(hr().EvidPris->isEditing());
    w->Edit1->setText(QStringLiteral("Pe"));
    // A new row of month 0 before any typing.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    db::Dataset& e = *hr().EvidPris;
    ASSERT_EQ(e.state(), db::DataSetState::Insert);
    EXPECT_EQ(e[QStringLiteral("Mesec")].asInteger(), 0);
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear - 1, 12, 1));
    EXPECT_FALSE(w->ComboBox2->isEnabled());
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit5"), QStringLiteral("3")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit6"), QStringLiteral("24")));
    shot(w, QStringLiteral("evidpris-record"));
    // It cannot close while the row is being keyed.
    w->close();
    ui::testing::processEvents();
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));   // Prihvati
    EXPECT_FALSE(e.isEditing());
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear - 1, 12, 4));
    EXPECT_TRUE(w->ComboBox2->isEnabled());
    w->PageControl1->setCurrentIndex(0);
    shot(w, QStringLiteral("evidpris-table"));
    // Another window sees the whole register; coming back restores the search.
    auto* s = qobject_cast<TEvidPrisF*>(openItem("Evidencijaradnogstazastalnozaposlenih1"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s, w);
    EXPECT_EQ(stal().recordCount(), 3);
    EXPECT_TRUE(s->Panel5->isVisibleTo(s));
    EXPECT_EQ(shell::HelpContext(s), 51);
    shot(s, QStringLiteral("evidpris-service"));
    s->close();
    ui::testing::processEvents();
    openItem("Evidencijaprisustvastalnozaposlenih1");
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("Pe"));
    EXPECT_EQ(stal().recordCount(), 2);
    // Deleting asks first.
    ask().button(ui::No);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(e.recordCount(), 1);
    w->close();
    ui::testing::processEvents();
    EXPECT_EQ(stal().recordCount(), 3);
}

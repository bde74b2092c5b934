// An error thrown by a command, a shortcut, a button or any event handler ends
// that operation with a message and a log line; the program goes on.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "FakeShellData.h"
#include "PanelModules.h"
#include "ShellTest.h"
#include "platform/db/Errors.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"

namespace {

class Errors : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main = std::make_unique<TGlavnaF>();
        shell::InstallMenus(*main, {&modules});
        main->setShellData(&data);
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        ShellTest::TearDown();
    }
    QAction* item(const QString& name)
    {
        QMenu* top = main->mainMenu(QStringLiteral("Finans"))->addMenu(QStringLiteral("Finansijsko1"),
                                                                        QStringLiteral("Finansijsko"));
        auto* a = new QAction(name, top);
        a->setObjectName(name);
        top->addAction(a);
        return a;
    }
    // The one message shown, and the log's last line.
    void expectReported(const QString& text)
    {
        ASSERT_EQ(ask().asked().size(), 1);
        EXPECT_EQ(ask().asked().first().kind, ui::AskKind::Message);
        EXPECT_EQ(ask().asked().first().text, text);
        EXPECT_TRUE(logText().endsWith(QStringLiteral(") | Greska: ") + text + QStringLiteral("\r\n")))
            << logText().toStdString();
        ask().clear();
    }
    FakeShellData data;
    PanelModules modules;
    std::unique_ptr<TGlavnaF> main;
};

} // namespace

TEST_F(Errors, AMenuCommandThatThrowsEndsWithItsMessage)
{
    const QString locked = QStringLiteral("database is locked");
    int runs = 0;
    QAction* a = item(QStringLiteral("Nalozi1"));
    main->SetCommand(QStringLiteral("Nalozi1"), [&] {
        ++runs;
        if (runs == 1)
            throw db::EngineError(locked, 5);
    });
    main->ModuleButton(QStringLiteral("BitBtn10"))->click();
    ask().button(1);
    a->trigger();
    expectReported(locked);
    // The item still works.
    a->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(ask().asked().isEmpty());
}

TEST_F(Errors, ACommandWithoutAnItemRunsByNameAndThrowsLikeAnyOther)
{
    const QString locked = QStringLiteral("database is locked");
    EXPECT_FALSE(main->RunCommand(QStringLiteral("RacuniF.F10")));   // nothing installed yet
    int runs = 0;
    main->SetCommand(QStringLiteral("RacuniF.F10"), [&] {
        if (++runs == 2)
            throw db::EngineError(locked, 5);
    });
    EXPECT_TRUE(main->RunCommand(QStringLiteral("RacuniF.F10")));
    EXPECT_EQ(runs, 1);
    ask().button(1);
    EXPECT_TRUE(main->RunCommand(QStringLiteral("RacuniF.F10")));
    expectReported(locked);
    main->SetCommand(QStringLiteral("RacuniF.F10"), {});
    EXPECT_FALSE(main->RunCommand(QStringLiteral("RacuniF.F10")));
    EXPECT_EQ(runs, 2);
}

TEST_F(Errors, AnAbortStaysSilent)
{
    main->SetCommand(QStringLiteral("Slaganjeprozora1"), [] { db::abort(); });
    main->RunShortcut(QStringLiteral("SlaganjeProzora"));   // not the menu item: F12 tiles on
    QAction* a = nullptr;
    for (QMenu* m : main->mainMenu(QStringLiteral("ServisPrograma"))->menus())
        for (QAction* x : m->actions())
            if (x->objectName() == QLatin1String("Slaganjeprozora1"))
                a = x;
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_TRUE(ask().asked().isEmpty());
}

TEST_F(Errors, ShortcutsAndButtonsThatThrowEndWithTheirMessage)
{
    const QString full = QStringLiteral("database or disk is full");
    data.refreshThrows = full;
    ask().button(1);
    main->RunShortcut(QStringLiteral("OsvezBaza"));   // F5
    expectReported(full);
    // The side-panel buttons: a button's chooser that fails, by its button and its shortcut.
    int tries = 0;
    modules.chooser = [&tries]() -> QString { throw std::runtime_error("filter " + std::to_string(++tries)); };
    ask().button(1);
    main->ModuleButton(QStringLiteral("BitBtn11"))->click();
    expectReported(QStringLiteral("filter 1"));
    ask().button(1);
    main->RunShortcut(QStringLiteral("Bla"));
    expectReported(QStringLiteral("filter 2"));
}

TEST_F(Errors, AnEventHandlerThatThrowsEndsAtTheEventLoop)
{
    const QString text = QStringLiteral("disk I/O error");
    bool after = false;
    QTimer::singleShot(0, main.get(), [&] { throw db::EngineError(text, 10); });
    QTimer::singleShot(0, main.get(), [&] { after = true; });
    ask().button(1);
    ui::testing::processEvents();
    expectReported(text);
    EXPECT_TRUE(after);
}

TEST_F(Errors, AnErrorRepeatedByTheSameEventIsShownOnce)
{
    // A window that fails on every repaint: the first failure is shown, its
    // repetitions only logged; another error is shown again.
    const QString locked = QStringLiteral("database is locked");
    for (int i = 0; i < 3; ++i)
        QTimer::singleShot(0, main.get(), [&] { throw db::EngineError(locked, 5); });
    ask().button(1);
    ui::testing::processEvents();
    EXPECT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(logText().count(QStringLiteral("Greska: ") + locked), 3);
    // The user who tries again at once is told again.
    ask().clear();
    data.refreshThrows = locked;
    ask().button(1);
    main->activateWindow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);   // the key reaches the focused control
    expectReported(locked);
    data.refreshThrows = QStringLiteral("disk I/O error");
    ask().button(1);
    main->RunShortcut(QStringLiteral("OsvezBaza"));
    expectReported(QStringLiteral("disk I/O error"));
}

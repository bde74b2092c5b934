// The main window: child windows, year lock, modules, choosers, tips, help.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include "FakeShellData.h"
#include "PanelModules.h"
#include "ShellTest.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/MenuTree.h"
#include "shell/Rights.h"
#include "shell/windows/IzborComboF.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/windows/IzlazF.h"
#include "shell/windows/NajavnaF.h"
#include "shell/windows/PromSifreF.h"
#include <QScreen>

// Two child window classes with a panel of buttons.
class TJournalF : public QWidget {
    Q_OBJECT
public:
    // The captions carry meaning here: under the year lock a window's Prihvati button is expected
    // to be disabled and its Povratak button to stay enabled. The panel is a child of the window
    // and owns both buttons, so the raw pointers last as long as the window does.
    TJournalF()
    {
        auto* panel = new ui::Panel(this);
        auto* l = new QVBoxLayout(panel);
        save = new ui::PushButton(QStringLiteral("Prihvati"), panel);
        back = new ui::PushButton(QStringLiteral("Povratak"), panel);
        l->addWidget(save);
        l->addWidget(back);
    }
    QPushButton* save;
    QPushButton* back;
};

// An empty class with a meta-object of its own, so that a window can share its caption with a
// TJournalF and still differ from it by class.
class TOtherF : public QWidget {
    Q_OBJECT
};

namespace {

// Gives each test a fresh main window over fresh fakes. The window gets data and modules by
// address, and tests change them afterwards (options, chooser) and expect the window to notice, so
// both have to outlive it.
class MainWindow : public ShellTest {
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
        // The lock is lifted through the window, so this has to come before the reset. The window
        // then goes before the base fixture takes down what it set up.
        main->setYearClosed(false);
        main.reset();
        ShellTest::TearDown();
    }
    FakeShellData data;
    PanelModules modules;
    // Declared after data and modules, so that it would be destroyed before them even without the
    // reset in TearDown.
    std::unique_ptr<TGlavnaF> main;
};

} // namespace

// A child window is identified by its class together with its exact caption. A request that
// matches both brings the open window to the front, and any other request creates a new one.
TEST_F(MainWindow, OpenChildFormByCaptionAndClass)
{
    auto* a = main->OpenChildForm<TJournalF>(QStringLiteral("Nalozi"));
    // This caption starts with the first one, so a lookup by prefix would wrongly hand back a
    // window that is already open.
    auto* b = main->OpenChildForm<TJournalF>(QStringLiteral("Nalozi za knjizenje"));
    EXPECT_NE(a, b);
    EXPECT_EQ(main->ActiveChild(), b);
    EXPECT_EQ(main->OpenChildForm<TJournalF>(QStringLiteral("Nalozi")), a);
    EXPECT_EQ(main->ActiveChild(), a);
    auto* c = main->OpenChildForm<TOtherF>(QStringLiteral("Nalozi"));
    // The two classes are unrelated, so their pointers can be compared only through the common
    // base QWidget.
    EXPECT_NE(static_cast<QWidget*>(c), static_cast<QWidget*>(a));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Nalozi"));
    // The three are a, b and c; asking for the first caption again added none.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 3);
    // Caption is compared exactly.
    EXPECT_NE(main->OpenChildForm<TJournalF>(QStringLiteral("nalozi")), a);
}

// Selectors handed to a window take effect at once and are also remembered for that window, so
// that activating it applies them again. Through the test docType goes 0, 1, 2, 1, 2, and
// ReportCommand changes along with it.
TEST_F(MainWindow, AWindowBroughtBackToTheFrontHandsBackItsOwnSelectors)
{
    int docType = 0;
    // The callback is how a handed value reaches its target. ReportCommand needs no registration
    // here, since its value is read from the main window's own member.
    main->RegisterSelector(QStringLiteral("IsibDocType"), [&docType](const QVariant& v) { docType = v.toInt(); });
    auto* commit = main->OpenChildForm<TJournalF>(QStringLiteral("Zahtevi za preuzimanje obaveze"));
    main->HandSelector(commit, QStringLiteral("IsibDocType"), 1);
    main->HandSelector(commit, QStringLiteral("ReportCommand"), QStringLiteral("Generisanje virmana - stalno zaposleni"));
    EXPECT_EQ(docType, 1);
    auto* pay = main->OpenChildForm<TJournalF>(QStringLiteral("Zahtevi za placanje"));
    main->HandSelector(pay, QStringLiteral("IsibDocType"), 2);
    main->HandSelector(pay, QStringLiteral("ReportCommand"), QStringLiteral("Specifikacija virmana - obracun plate"));
    auto* other = main->OpenChildForm<TOtherF>(QStringLiteral("Bez izbora"));
    // A window without selectors of its own changes none.
    EXPECT_EQ(docType, 2);
    EXPECT_EQ(main->ReportCommand, QStringLiteral("Specifikacija virmana - obracun plate"));
    // Brought to the front by the user or by its command, the first window works on its own kind again.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(commit->parentWidget()));
    // Nothing was handed over since the other windows opened, so this 1 can only come from what
    // was remembered for commit.
    EXPECT_EQ(docType, 1);
    EXPECT_EQ(main->ReportCommand, QStringLiteral("Generisanje virmana - stalno zaposleni"));
    // Reopening by caption takes the other route to the front, through OpenChildForm instead of
    // the MDI area, and has to restore the selectors just the same.
    EXPECT_EQ(main->OpenChildForm<TJournalF>(QStringLiteral("Zahtevi za placanje")), pay);
    EXPECT_EQ(docType, 2);
    EXPECT_EQ(main->ReportCommand, QStringLiteral("Specifikacija virmana - obracun plate"));
    (void)other;
}

// The year lock is applied when a window is created. A window opened earlier keeps its buttons,
// both when the year is closed and when it is asked for again.
TEST_F(MainWindow, YearLockOnNewWindowsOnly)
{
    auto* before = main->OpenChildForm<TJournalF>(QStringLiteral("Otvoren ranije"));
    main->setYearClosed(true);
    auto* locked = main->OpenChildForm<TJournalF>(QStringLiteral("Nalozi"));
    EXPECT_FALSE(locked->save->isEnabled());
    EXPECT_TRUE(locked->back->isEnabled());
    // Same class and same closed year as the locked window, yet its save button stays enabled: the
    // caption makes the exception. Keep the two spaces after "Unos" as they are, since captions
    // are matched as text.
    auto* m4 = main->OpenChildForm<TJournalF>(QStringLiteral("Unos  ostalih podataka za M4 obrazac"));
    EXPECT_TRUE(m4->save->isEnabled());
    EXPECT_TRUE(before->save->isEnabled());
    // Bringing an open window to the front does not lock it.
    EXPECT_EQ(main->OpenChildForm<TJournalF>(QStringLiteral("Otvoren ranije")), before);
    EXPECT_TRUE(before->save->isEnabled());
}

// Choosing a module changes four things together: the current menu, the menu bar's contents, the
// window's help context and the text colour of the chosen button.
TEST_F(MainWindow, ModuleButtonsInstallMenusAndHelp)
{
    // No module has been chosen yet, so there is no menu to show.
    EXPECT_FALSE(main->menuBar()->isVisible());
    main->BitBtn1->click();
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("ServisPrograma"));
    EXPECT_TRUE(main->menuBar()->isVisible());
    ASSERT_EQ(main->menuBar()->actions().size(), 3);
    EXPECT_EQ(main->menuBar()->actions()[0]->text(), QStringLiteral("Servis programa"));
    EXPECT_EQ(shell::HelpContext(main.get()), 12);
    // This colour marks the chosen module's button. The loop below checks that BitBtn1 loses it
    // once another module is chosen.
    EXPECT_EQ(main->BitBtn1->palette().color(QPalette::ButtonText), QColor(0xCA, 0x9C, 0x00));

    struct Case { const char* button; const char* menu; int help; };
    // Each row gives a button, the menu it should install and the help context it should set. The
    // last row leaves Sifrarnici and context 11 in place, which the shortcut check below starts
    // from.
    const Case cases[] = {{"BitBtn10", "Finans", 1}, {"BitBtn6", "Robno", 6}, {"BitBtn2", "Sifrarnici", 11}};
    for (const Case& c : cases) {
        main->ModuleButton(QLatin1String(c.button))->click();
        EXPECT_EQ(main->currentMenuName(), QLatin1String(c.menu));
        EXPECT_EQ(shell::HelpContext(main.get()), c.help) << c.menu;
        EXPECT_NE(main->BitBtn1->palette().color(QPalette::ButtonText), QColor(0xCA, 0x9C, 0x00));
    }
    // A disabled button's shortcut only sets the help topic.
    main->ModuleButton(QStringLiteral("BitBtn6"))->setEnabled(false);
    // RobMate stands for BitBtn6. With the button disabled the menu stays at Sifrarnici from the
    // last case, while the help context still moves from 11 to 6.
    main->RunShortcut(QStringLiteral("RobMate"));
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("Sifrarnici"));
    EXPECT_EQ(shell::HelpContext(main.get()), 6);
}

// The subsystems' buttons, menus and shortcuts take their places among the
// shell's own, whatever order they were added in; a name added again keeps its first.
TEST_F(MainWindow, WhatSubsystemsBringTakesItsPlace)
{
    // This list follows the child objects and serves only as a count for the duplicate check
    // further down. The places on the panel are read from the layout instead.
    QStringList panel;
    for (QPushButton* b : main->SidePanel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        panel.append(b->objectName());
    QStringList order;
    auto* side = main->SidePanel->layout();
    // The layout may also hold items that are no buttons, such as spacers, whose widget() is null;
    // qobject_cast passes null through and the loop skips them.
    for (int i = 0; i < side->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(side->itemAt(i)->widget()))
            order.append(b->objectName());
    EXPECT_EQ(order, (QStringList{QStringLiteral("BitBtn10"), QStringLiteral("BitBtn11"), QStringLiteral("BitBtn6"),
                                  QStringLiteral("BitBtn2"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn5")}));
    QStringList catalogue;
    for (const ComponentInfo& c : main->Components())
        if (c.tip == QLatin1String("TBitBtn"))
            catalogue.append(c.name);
    // The catalogue has to list the module buttons in the same order as the panel shows them.
    EXPECT_EQ(catalogue, order);

    const int before = int(panel.size());
    // BitBtn10 exists already, so the call returns the existing button, adds nothing to the panel
    // and ignores the new caption "Drugo".
    EXPECT_EQ(main->AddModuleButton({QStringLiteral("BitBtn10"), QStringLiteral("Drugo"), 0, QStringLiteral("Robno")}),
              main->ModuleButton(QStringLiteral("BitBtn10")));
    EXPECT_EQ(int(main->SidePanel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size()), before);
    EXPECT_EQ(main->ModuleButton(QStringLiteral("BitBtn10"))->text(), QStringLiteral("Finansijsko"));
    EXPECT_EQ(main->ModuleButton(QStringLiteral("BitBtn1")), main->BitBtn1);
    // A name that belongs to no module button gives null, so callers can test for it.
    EXPECT_EQ(main->ModuleButton(QStringLiteral("Label1")), nullptr);

    // Items of a menu are catalogued under its module key, menus by place.
    shell::BuildMenuTree(*main, QStringLiteral("cekovi"), {{"Cekovi1", "Cekovi", {{"Cek1", "Cek"}}}});
    // Built after the cekovi menu but expected before it in the catalogue: the place of the module
    // decides, not the order of the calls.
    shell::BuildMenuTree(*main, QStringLiteral("Sifrarnici"), {{"Sifre1", "Sifre", {{"Sifra1", "Sifra"}}}});
    QStringList menus;
    // The shell's own service menu is left out, so that the list holds just the items built by the
    // two calls above.
    for (const ComponentInfo& c : main->Components())
        if (c.tip == QLatin1String("TMenuItem") && c.modul != QLatin1String("ServisPrograma"))
            menus.append(c.name + QLatin1Char('/') + c.modul);
    // The menu is named "cekovi" but its items are listed under "Blaga": a menu's name and its
    // module key can differ, and the catalogue uses the key.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Sifre1/Sifrarnici"), QStringLiteral("Sifra1/Sifrarnici"),
                                  QStringLiteral("Cekovi1/Blaga"), QStringLiteral("Cek1/Blaga")}));
    // The rights window's modules: the declared ones and the shell's, by place.
    EXPECT_EQ(shell::ModuleKeys(), (QStringList{QStringLiteral("Finans"), QStringLiteral("Robno"),
                                                QStringLiteral("ServisPrograma")}));
}

// A button's own question comes first; cancelling it changes nothing.
TEST_F(MainWindow, AButtonAsksItsQuestionFirst)
{
    // Starts from a known menu, so that the cancelled question below can be seen to leave it in
    // place.
    main->BitBtn1->click();
    // An empty string from the chooser means the question was cancelled; any other string names
    // the menu to install.
    modules.chooser = [] { return QString(); };
    main->ModuleButton(QStringLiteral("BitBtn11"))->click();
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("ServisPrograma"));
    modules.chooser = [] { return QStringLiteral("cekovi"); };
    // Bla is the shortcut of BitBtn11 and goes through the same question, so the chooser's answer
    // decides the menu here too.
    main->RunShortcut(QStringLiteral("Bla"));
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("cekovi"));
}

// The chooser keeps its label, entries and selection from one Execute to the next, so the second
// use below needs no new setChoices.
TEST_F(MainWindow, ComboChooserKeepsItsEntriesBetweenUses)
{
    main->comboChooser()->setWidths(650, 540);
    main->comboChooser()->setChoices(QStringLiteral("Operacija:"),
                                     {QStringLiteral("Prenos koeficijenata iz popisa radnih mesta u popis stalno zaposlenih"),
                                      QStringLiteral("Drugo")}, 1);
    // runModal runs its first function, which blocks in the dialog, and calls the second with that
    // dialog once it is open. The second one has to close the dialog, or Execute would not return.
    ui::testing::runModal([&] { EXPECT_FALSE(main->comboChooser()->Execute()); }, [](QWidget* w) {
        auto* d = qobject_cast<TIzborComboF*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Operacija:"));
        d->ComboBox1->setCurrentIndex(0);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The selection began at 1, was moved to 0 and the dialog was then cancelled. Execute reports
    // no choice, yet the chooser still remembers 0.
    EXPECT_EQ(main->comboChooser()->index(), 0);
    std::optional<TIzborComboF::Choice> choice;
    ui::testing::runModal([&] { choice = main->comboChooser()->Execute(); },
                          [](QWidget* w) { qobject_cast<TIzborComboF*>(w)->BitBtn1->click(); });
    // Confirming without touching the list returns the entry remembered from the cancelled run,
    // index 0.
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->text, QStringLiteral("Prenos koeficijenata iz popisa radnih mesta u popis stalno zaposlenih"));
}

// The option is read in FormActivate. Setting it later has no effect that this test relies on
// until FormActivate runs again.
TEST_F(MainWindow, TipsFollowTheOption)
{
    main->FormActivate();
    EXPECT_TRUE(main->TipsLabel->isHidden());
    EXPECT_FALSE(main->tipsRunning());
    data.options.insert(QStringLiteral("Kratki saveti"), true);
    main->FormActivate();
    EXPECT_FALSE(main->TipsLabel->isHidden());
    EXPECT_TRUE(main->tipsRunning());
    ASSERT_TRUE(main->currentTip().startsWith(QStringLiteral("Savet:\n\r")));
    // mid(8) cuts off the heading: the six characters of "Savet:" plus the line feed and the
    // carriage return.
    EXPECT_TRUE(TGlavnaF::Tips().contains(main->currentTip().mid(8)));
    EXPECT_EQ(TGlavnaF::Tips().size(), 13);
    // In milliseconds, so a tip stays up for ten seconds.
    EXPECT_EQ(main->findChild<QTimer*>(QStringLiteral("Saveti"))->interval(), 10000);
}

TEST_F(MainWindow, RefreshArrangeAndHelp)
{
    main->RunShortcut(QStringLiteral("OsvezBaza"));
    EXPECT_EQ(data.refreshes, 1);
    QStringList opened;
    // Help pages go to this function instead of a real window, so the test can see which path
    // would be opened.
    shell::SetHelpOpener([&](const QString& p) { opened << p; });
    main->ModuleButton(QStringLiteral("BitBtn10"))->click();   // context 1, no topic yet
    main->RunShortcut(QStringLiteral("Help"));
    EXPECT_TRUE(opened.isEmpty());
    QDir(folder()).mkpath(QStringLiteral("Pomoc"));
    // The file name comes from the help context: context 1, set by BitBtn10, leads to
    // Pomoc/1.html.
    QFile topic(folder() + QStringLiteral("/Pomoc/1.html"));
    // An empty file is enough, because what counts here is whether the topic exists. Without the
    // file the same shortcut opened nothing.
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.close();
    main->RunShortcut(QStringLiteral("Help"));
    EXPECT_EQ(opened, QStringList{topic.fileName()});
    // The opener is set by a free function and outlives the window, and the lambda refers to a
    // local list, so it has to be removed before the test ends.
    shell::SetHelpOpener({});
    main->OpenChildForm<TJournalF>(QStringLiteral("A"));
    main->OpenChildForm<TJournalF>(QStringLiteral("B"));
    main->RunShortcut(QStringLiteral("SlaganjeProzora"));
}

// The niv shortcut asks for confirmation before it runs its command, and a closed year stops the
// command altogether.
TEST_F(MainWindow, DataChangingShortcutsAskAndRespectTheYearLock)
{
    int runs = 0;
    main->SetCommand(QStringLiteral("niv"), [&] { ++runs; });
    // Answers are queued before the call that asks. Here 7 declines and the command does not run;
    // 6 below confirms and it runs once.
    ask().button(7);
    main->RunShortcut(QStringLiteral("niv"));
    EXPECT_EQ(runs, 0);
    ask().button(6);
    main->RunShortcut(QStringLiteral("niv"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1024)"));
    main->setYearClosed(true);
    ask().button(1);
    main->RunShortcut(QStringLiteral("niv"));
    // The count is still 1, so with the year closed the command did not run.
    EXPECT_EQ(runs, 1);
    // Without an installed command nothing is asked.
    main->RunShortcut(QStringLiteral("FunkcOv"));
}

TEST_F(MainWindow, ServiceMenuItemsAndComponentCatalogue)
{
    auto* refresh = main->findChild<QAction*>(QStringLiteral("ObnavljanjeRefreshbaza1"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->isEnabled());
    refresh->trigger();
    EXPECT_EQ(data.refreshes, 1);
    // An item without a command is disabled. This one needs a supervisor as well, so installing
    // the command below does not enable it yet.
    EXPECT_FALSE(main->findChild<QAction*>(QStringLiteral("Direktanpristupbazama1"))->isEnabled());
    EXPECT_FALSE(main->findChild<QAction*>(QStringLiteral("Opcije1"))->isEnabled());   // no command yet

    // Direct table access is offered after a supervisor sign-in only, never to a user so named.
    auto* direct = main->findChild<QAction*>(QStringLiteral("Direktanpristupbazama1"));
    main->SetCommand(QStringLiteral("Direktanpristupbazama1"), [] {});
    EXPECT_FALSE(direct->isEnabled());
    // Both users signed in here carry the same name and differ in their flags, so the item's state
    // cannot come from the name.
    shell::SetCurrentUser({true, true, false, 0, QStringLiteral("supervisor")});
    // The list of rights is empty and denies nothing, so the item's state depends on who is signed
    // in. The call is repeated after each change of user to bring the menu up to date.
    main->ApplyUserRights({});
    EXPECT_TRUE(direct->isEnabled());
    shell::SetCurrentUser({true, false, true, 3, QStringLiteral("supervisor")});
    main->ApplyUserRights({});
    EXPECT_FALSE(direct->isEnabled());
    // The current user is set through a free function, not on the window, so it has to be put back
    // for the tests that follow.
    shell::SetCurrentUser({});

    const QList<ComponentInfo> all = main->Components();
    // A name that is not in the catalogue gives an empty entry, so the comparisons below fail with
    // a readable message instead of reading past the list.
    auto find = [&](const QString& name) {
        for (const ComponentInfo& c : all)
            if (c.name == name)
                return c;
        return ComponentInfo{};
    };
    EXPECT_EQ(find(QStringLiteral("BitBtn10")).tip, QStringLiteral("TBitBtn"));
    EXPECT_EQ(find(QStringLiteral("BitBtn10")).caption, QStringLiteral("Finansijsko"));
    const ComponentInfo opcije = find(QStringLiteral("Opcije1"));
    EXPECT_EQ(opcije.tip, QStringLiteral("TMenuItem"));
    // An item's caption is catalogued with the menu above it in front, while a top-level menu, as
    // Servisprograma1 below, carries just its own.
    EXPECT_EQ(opcije.caption, QStringLiteral("Servis programa - Opcije..."));
    EXPECT_EQ(opcije.modul, QStringLiteral("ServisPrograma"));
    EXPECT_EQ(find(QStringLiteral("Servisprograma1")).caption, QStringLiteral("Servis programa"));
    int buttons = 0;
    // Each comparison adds 1 or 0, which makes the sum the number of module buttons.
    for (const ComponentInfo& c : all)
        buttons += c.tip == QLatin1String("TBitBtn");
    EXPECT_EQ(buttons, 6);
    EXPECT_TRUE(TGlavnaF::ComponentNames().contains(QStringLiteral("Eksportsve1")));
}

TEST_F(MainWindow, ShortcutKeysReachTheirButtons)
{
    // shortcuts go to the active window: wait until the main window is it
    // again (a window an earlier case showed may still hold the activation)
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* child = main->OpenChildForm<TJournalF>(QStringLiteral("Nalozi"));
    // The focus sits inside a child window on purpose: the keys have to reach the main window's
    // shortcuts from there. Ctrl+E and Ctrl+S choose modules and F5 refreshes the data.
    child->save->setFocus();
    QTest::keyClick(child->save, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("ServisPrograma"));
    QTest::keyClick(child->save, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("Sifrarnici"));
    QTest::keyClick(child->save, Qt::Key_F5);
    EXPECT_EQ(data.refreshes, 1);
}

TEST_F(MainWindow, ClosingAsksAndCancelKeepsTheWindow)
{
    // qWait keeps the event loop running for 50 ms after close(), which leaves time for a question
    // that is shown from the loop and not from within close() itself.
    ui::testing::runModal([&] { main->close(); QTest::qWait(50); }, [](QWidget* w) {
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));   // "Povratak u program"
    });
    EXPECT_TRUE(main->isVisible());
    // Only the end of the log is compared, because each line begins with the time of writing.
    EXPECT_TRUE(logText().endsWith(QStringLiteral(") | Odustajanje od napustanja programa.\r\n")));
}

// Items and commands find each other by the item's object name. Three orders are tried: item
// before command, command before item, and item named after it was added to its menu.
TEST_F(MainWindow, MenuItemsRunTheirCommandHoweverTheyWereMade)
{
    TMainMenu* mm = main->mainMenu(QStringLiteral("Finans"));
    QMenu* top = mm->addMenu(QStringLiteral("Finansijsko1"), QStringLiteral("Finansijsko"));
    QStringList ran;
    // The pattern of the notes: the item first, then its command.
    auto* item = new QAction(QStringLiteral("Nalozi"), top);
    item->setObjectName(QStringLiteral("Nalozi1"));
    top->addAction(item);
    EXPECT_FALSE(item->isEnabled());   // no command yet
    main->SetCommand(QStringLiteral("Nalozi1"), [&] { ran << QStringLiteral("Nalozi1"); });
    // The command first, the item later, in a submenu made by the menu itself.
    main->SetCommand(QStringLiteral("Kartice1"), [&] { ran << QStringLiteral("Kartice1"); });
    QMenu* sub = top->addMenu(QStringLiteral("Izvestaji"));
    QAction* cards = sub->addAction(QStringLiteral("Kartice"));
    // At the moment of addAction the item had no name yet. Its waiting command can be matched only
    // once this name is set, so the change of name has to be noticed as well.
    cards->setObjectName(QStringLiteral("Kartice1"));
    // An item named after it was added.
    QAction* late = top->addAction(QStringLiteral("Bruto bilans"));
    late->setObjectName(QStringLiteral("Brutobilans1"));
    main->SetCommand(QStringLiteral("Brutobilans1"), [&] { ran << QStringLiteral("Brutobilans1"); });
    // Makes the Finans menu the current one before the items are checked and triggered.
    main->ModuleButton(QStringLiteral("BitBtn10"))->click();
    for (QAction* a : {item, cards, late}) {
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    // The list shows that each command ran once and in the order of the triggers, so no item is
    // tied to another one's command.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("Nalozi1"), QStringLiteral("Kartice1"), QStringLiteral("Brutobilans1")}));
    // Taking the command away disables the item.
    main->SetCommand(QStringLiteral("Nalozi1"), {});
    EXPECT_FALSE(item->isEnabled());
}

// RunCommand returns whether the command ran: false when none is installed and also when the
// rights deny the menu item of the same name.
TEST_F(MainWindow, ACommandRunsByNameWithoutAnItemUnlessTheRightsDenyItsItem)
{
    int runs = 0;
    EXPECT_FALSE(main->RunCommand(QStringLiteral("IspisDokumenta"))) << "none installed";
    main->SetCommand(QStringLiteral("IspisDokumenta"), [&] { ++runs; });
    EXPECT_TRUE(main->RunCommand(QStringLiteral("IspisDokumenta")));
    EXPECT_EQ(runs, 1);
    // The command of an item the user may not reach runs neither from its item nor by name.
    main->SetCommand(QStringLiteral("Opcije1"), [&] { ++runs; });
    // A row holds the component's type, its name and whether it is denied.
    main->ApplyUserRights({{QStringLiteral("TMenuItem"), QStringLiteral("Opcije1"), true}});
    EXPECT_FALSE(main->RunCommand(QStringLiteral("Opcije1")));
    EXPECT_EQ(runs, 1);
    // The rows of each call replace those of the call before, so an empty list lifts the denial.
    // The command stayed installed meanwhile and runs again at once.
    main->ApplyUserRights({});
    EXPECT_TRUE(main->RunCommand(QStringLiteral("Opcije1")));
    EXPECT_EQ(runs, 2);
}

TEST_F(MainWindow, RightsApplyToTheMainWindowsOwnComponentsOnly)
{
    // Without a command Opcije1 would be disabled anyway, and the checks below could not tell that
    // from a denial.
    main->SetCommand(QStringLiteral("Opcije1"), [] {});
    // A child window with controls named like the main window's.
    auto* child = main->OpenChildForm<TJournalF>(QStringLiteral("Nalozi"));
    auto* print = new QAction(QStringLiteral("Opcije"), child);
    print->setObjectName(QStringLiteral("Opcije1"));
    child->addAction(print);
    child->save->setObjectName(QStringLiteral("BitBtn1"));
    main->ApplyUserRights({{QStringLiteral("TMenuItem"), QStringLiteral("Opcije1"), true},
                           {QStringLiteral("TBitBtn"), QStringLiteral("BitBtn1"), true}});
    // Looked up through the service menu itself: findChild on the main window searches the child
    // windows too and could return the action of the same name made above.
    QAction* own = nullptr;
    for (QMenu* m : main->mainMenu(QStringLiteral("ServisPrograma"))->menus())
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String("Opcije1"))
                own = a;
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isEnabled());
    EXPECT_FALSE(main->BitBtn1->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(child->save->isEnabled());
    // The next sign-in without rows gives both back.
    main->ApplyUserRights({});
    EXPECT_TRUE(own->isEnabled());
    EXPECT_TRUE(main->BitBtn1->isEnabled());
}

// The sign-in, exit, password and splash windows keep a title bar but offer no system menu or
// buttons on it.
TEST_F(MainWindow, WindowsWithoutBorderIconsHaveNone)
{
    TNajavnaF splash;
    TIzlazF exit(main.get());
    TPromSifreF password;
    const QList<QWidget*> windows = {&splash, main->signIn(), &exit, &password};
    // A mask of all the icons that must be missing; testing it with & fails as soon as a single
    // one of them is set.
    const Qt::WindowFlags icons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint;
    for (QWidget* w : windows) {
        w->show();
        // Without this flag Qt adds the default title bar buttons by itself, whichever hints are
        // left out.
        EXPECT_TRUE(w->windowFlags() & Qt::CustomizeWindowHint) << w->objectName().toStdString();
        EXPECT_TRUE(w->windowFlags() & Qt::WindowTitleHint) << w->objectName().toStdString();
        EXPECT_FALSE(w->windowFlags() & icons) << w->objectName().toStdString();
        // The native window exists only once the widget has been shown, which is why show() comes
        // first. Its flags are checked as well, since they are what the platform acts on.
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_FALSE(w->windowHandle()->flags() & icons) << w->objectName().toStdString();
        w->hide();
    }
}

TEST_F(MainWindow, SupervisorLabelFitsItsPanel)
{
    main->setSupervisorVisible(true);
    main->resize(1024, 768);
    ui::testing::processEvents();
    // The label is written with wide gaps between its letters, so its width has to be held against
    // what the panel leaves after its margins.
    const int room = main->SidePanel->contentsRect().width() - 10;   // the panel's margins
    EXPECT_LE(main->SupervisorLabel->sizeHint().width(), room);
    // A layout does not normally squeeze a widget below its minimum hint, so a larger one would
    // push the panel wider.
    EXPECT_LE(main->SupervisorLabel->minimumSizeHint().width(), room);
    EXPECT_EQ(main->SupervisorLabel->text(), QStringLiteral("S  U  P  E  R  V  I  S  O  R"));
    EXPECT_TRUE(main->SupervisorLabel->font().bold());
}

TEST_F(MainWindow, TheFirstSignInIsCentredLikeTheLaterOnes)
{
    // At start-up the main window is not shown yet.
    main->hide();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QPoint first, later;
    // The position is taken while the dialog is open; BitBtn2 then closes it so that Run returns.
    ui::testing::runModal([&] { main->signIn()->Run(); }, [&](QWidget* w) {
        first = w->frameGeometry().center();
        qobject_cast<TIdentifikacijaF*>(w)->BitBtn2->click();
    });
    main->showMaximized();
    ui::testing::runModal([&] { main->signIn()->Run(); }, [&](QWidget* w) {
        later = w->frameGeometry().center();
        qobject_cast<TIdentifikacijaF*>(w)->BitBtn2->click();
    });
    // The horizontal and vertical distances are added, so 2 pixels off in both directions still
    // passes; this allows for rounding and the window frame.
    EXPECT_LE((first - centre).manhattanLength(), 4) << first.x() << "," << first.y();
    EXPECT_LE((later - centre).manhattanLength(), 4) << later.x() << "," << later.y();
}

#include "test_mainwindow.moc"

// A shortcut honours the right of the menu item or button that does the same:
// F2 opens the partner directory only while its item may be reached.
TEST_F(MainWindow, ShortcutsHonourTheRightsOfTheirItemAndButton)
{
    // Three levels deep on the partner side: Glavni sifrarnici, Telefonski imenici, Pravna lica.
    // The price list hangs directly under the top menu, so denying the middle level must leave it
    // reachable.
    shell::BuildMenuTree(*main, QStringLiteral("Sifrarnici"),
                         {{"Glavnisifrarnici1", "Glavni sifrarnici", {
                              {"elefonskiimenici1", "Telefonski imenici", {{"Pravnalicafirme1", "Pravna lica (firme)"}}},
                              {"Cenovnikartikalaiusluga1", "Cenovnik artikala i usluga"}}}});
    int partners = 0, prices = 0, stock = 0;
    // The item's command and the shortcut's own count in the same variable, so a 1 means a single
    // run by whichever name.
    main->SetCommand(QStringLiteral("Pravnalicafirme1"), [&] { ++partners; });
    main->SetCommand(QStringLiteral("PosPartn"), [&] { ++partners; });
    main->SetCommand(QStringLiteral("Cenovnik"), [&] { ++prices; });
    main->SetCommand(QStringLiteral("niv"), [&] { ++stock; });
    struct Case { QList<shell::RightRow> rows; int partners, prices, stock; };
    // The numbers are the expected runs of PosPartn, Cenovnik and niv. Denying a menu denies what
    // lies below it: elefonskiimenici1 stops the partners alone (0, 1, 1), while Glavnisifrarnici1
    // stops partners and prices (0, 0, 1). niv depends on BitBtn6, so no menu row touches it.
    const Case cases[] = {
        {{}, 1, 1, 1},
        {{{QStringLiteral("TMenuItem"), QStringLiteral("Pravnalicafirme1"), true}}, 0, 1, 1},
        {{{QStringLiteral("TMenuItem"), QStringLiteral("elefonskiimenici1"), true}}, 0, 1, 1},   // its submenu
        {{{QStringLiteral("TMenuItem"), QStringLiteral("Glavnisifrarnici1"), true}}, 0, 0, 1},
        {{{QStringLiteral("TMenuItem"), QStringLiteral("Cenovnikartikalaiusluga1"), true}}, 1, 0, 1},
        {{{QStringLiteral("TBitBtn"), QStringLiteral("BitBtn6"), true}}, 1, 1, 0},               // the goods module
        {{{QStringLiteral("TMenuItem"), QStringLiteral("Pravnalicafirme1"), false, true}}, 1, 1, 1},  // no entry only
    };
    for (const Case& c : cases) {
        // Replaces the rows of the previous case, so the denials do not add up.
        main->ApplyUserRights(c.rows);
        partners = prices = stock = 0;
        main->RunShortcut(QStringLiteral("PosPartn"));
        main->RunShortcut(QStringLiteral("Cenovnik"));
        // An answer is queued only where the question is expected. Otherwise it would be left over
        // and could answer a question in a later case.
        if (c.stock)
            ask().button(ui::Yes);
        main->RunShortcut(QStringLiteral("niv"));
        EXPECT_EQ(partners, c.partners) << c.rows.size();
        EXPECT_EQ(prices, c.prices);
        EXPECT_EQ(stock, c.stock);
    }
    // The cash-desk button's shortcut asks nothing when the button is denied.
    main->ApplyUserRights({{QStringLiteral("TBitBtn"), QStringLiteral("BitBtn11"), true}});
    // Drops the questions of the loop above, so that an empty list afterwards means Bla itself
    // asked nothing.
    ask().clear();
    main->RunShortcut(QStringLiteral("Bla"));
    EXPECT_TRUE(ask().asked().isEmpty());
    main->ApplyUserRights({});
}

TEST_F(MainWindow, F1InADialogOrThePreviewShowsItsOwnTopicAndEscClosesTheHelp)
{
    QDir(folder()).mkpath(QStringLiteral("Pomoc"));
    // Writes a small help page and returns its full path; the file is closed when f goes out of
    // scope.
    const auto page = [&](const char* name) {
        QFile f(folder() + QStringLiteral("/Pomoc/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Tema</title></head><body>Tema</body></html>");
        return f.fileName();
    };
    // Pages are found in two ways: by context number, as 14.html, or by topic name in lower case
    // with a hyphen for the space, as "Pregled izvestaja" becomes pregled-izvestaja.html.
    const QString own = page("14.html"), preview = page("pregled-izvestaja.html"), mainTopic = page("1.html");
    main->ModuleButton(QStringLiteral("BitBtn10"))->click();   // the main window's topic: context 1
    QStringList opened;
    shell::SetHelpOpener([&](const QString& p) { opened << p; });
    struct Case {
        int context;
        const char* topic;
        QString expected;
    };
    // The dialog's own context comes first, then its topic name. With neither (0 and an empty
    // name) F1 falls back to the main window's topic, page 1.
    for (const Case& c : {Case{14, "", own}, Case{0, "Pregled izvestaja", preview}, Case{0, "", mainTopic}}) {
        opened.clear();
        QDialog d(main.get());
        shell::SetHelpContext(&d, c.context);
        d.setProperty("helpTopic", QString::fromLatin1(c.topic));
        auto* edit = new QLineEdit(&d);
        ui::testing::runModal([&] { d.exec(); }, [&](QWidget*) {
            // F1 is pressed in a field inside the dialog, so the topic has to be found from the
            // widget outwards. reject() then ends exec().
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F1);
            d.reject();
        });
        EXPECT_EQ(opened, QStringList{c.expected}) << c.context << c.topic;
    }
    // Removes the opener before the list it refers to goes out of scope.
    shell::SetHelpOpener({});

    // The help window itself: Escape closes it.
    ASSERT_TRUE(ui::showHelpPage(own));
    ui::HelpWindow* h = ui::HelpWindow::current();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    QTest::keyClick(h, Qt::Key_Escape);
    // h is still read after the Escape, so closing must hide the window and not delete it at once.
    EXPECT_FALSE(h->isVisible());
}

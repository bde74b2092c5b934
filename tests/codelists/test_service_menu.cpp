// The service menu's commands and the backup reminder, in the real start-up.
#include <QDir>
#include "codelists/windows/BackUpF.h"
#include "codelists/CodeListsSubsystem.h"
#include "codelists/windows/DirektBazaF.h"
#include "codelists/windows/OpcijeF.h"
#include "codelists/windows/PregledLogaF.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include "platform/db/Database.h"
#include "shell/PodaciF.h"

// Runs the real start-up over the data from ShellDataTest. The subsystem is a member, so it
// outlives the Startup that each test makes on its stack and hands a pointer to it.
class ServiceMenuTest : public ShellDataTest {
protected:
    void TearDown() override
    {
        // The signed-in user is global state; without this reset the next test would begin with
        // the rights set here.
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    codelists::CodeListsSubsystem sub;
};

TEST_F(ServiceMenuTest, TheServiceItemsOpenTheirWindowsByCaption)
{
    shell::Startup s({&sub});
    // Stands in for the sign-in, so Run() gets to the main window without asking for a user.
    s.signIn = [] { return true; };
    ASSERT_TRUE(s.Run());
    TGlavnaF& main = *s.MainWindow();
    main.BitBtn1->click();   // "Servis programa"

    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Opcije1")));
    auto* opcije = qobject_cast<TOpcijeF*>(main.ActiveChild());
    ASSERT_NE(opcije, nullptr);
    EXPECT_EQ(opcije->windowTitle(), QStringLiteral("Opcije..."));
    EXPECT_EQ(shell::HelpContext(opcije), 16);
    opcije->close();
    // Lets the events queued by the close run, so the next ActiveChild() does not meet the closed
    // window.
    ui::testing::processEvents();

    shell::WriteLog(QStringLiteral("Red za pregled"));
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("PregledLogfajla1")));
    auto* log = qobject_cast<TPregledLogaF*>(main.ActiveChild());
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->RichEdit1->toPlainText().contains(QStringLiteral("Red za pregled")));

    // Switching to another window and back reloads the log.
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Opcije1")));
    QWidget* other = main.ActiveChild();
    ASSERT_NE(other, nullptr);
    shell::WriteLog(QStringLiteral("Red posle promene prozora"));
    // The open window does not follow the file: the new line appears when activation loads the log
    // again.
    EXPECT_FALSE(log->RichEdit1->toPlainText().contains(QStringLiteral("Red posle promene prozora")));
    // The log window sits inside a QMdiSubWindow, and that wrapper is what the MDI area activates.
    main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(log->parentWidget()));
    ui::testing::processEvents();
    EXPECT_EQ(main.ActiveChild(), log);
    EXPECT_TRUE(log->RichEdit1->toPlainText().contains(QStringLiteral("Red posle promene prozora")));
    other->close();

    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Pakovanjepodataka1")));
    auto* pack = qobject_cast<TBackUpF*>(main.ActiveChild());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(shell::HelpContext(pack), 18);
    EXPECT_TRUE(pack->BitBtn1->isEnabled());
    EXPECT_FALSE(pack->BitBtn3->isEnabled());
    // The same class serves both commands, but as a second window: the pack window is still open,
    // and the enabled buttons tell the two modes apart.
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("raspakivanjepodataka1")));
    auto* unpack = qobject_cast<TBackUpF*>(main.ActiveChild());
    ASSERT_NE(unpack, nullptr);
    EXPECT_NE(unpack, pack);
    EXPECT_FALSE(unpack->BitBtn1->isEnabled());
    EXPECT_TRUE(unpack->BitBtn3->isEnabled());
    EXPECT_TRUE(unpack->GroupBox2->isVisibleTo(unpack));

    // Direct access is for the supervisor sign-in only.
    shell::SetCurrentUser({true, false, true, 1, QStringLiteral("supervisor")});
    // The user is named "supervisor" both times; the flags beside the name decide. ApplyUserRights
    // follows each change of user, so that the menu is brought in line with the new rights before
    // the click.
    main.ApplyUserRights({});
    EXPECT_FALSE(ui::testing::click(&main, QStringLiteral("Direktanpristupbazama1")));
    EXPECT_EQ(qobject_cast<TDirektBazaF*>(main.ActiveChild()), nullptr);
    shell::SetCurrentUser({true, true, false, 0, QStringLiteral("supervisor")});
    main.ApplyUserRights({});
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Direktanpristupbazama1")));
    auto* direct = qobject_cast<TDirektBazaF*>(main.ActiveChild());
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->windowTitle(), QStringLiteral("Direktan pristup bazama"));
    EXPECT_EQ(shell::HelpContext(&main), 21);
}

TEST_F(ServiceMenuTest, TheBackupReminderArchivesAtOnceOnYes)
{
    shell::Startup s({&sub});
    s.signIn = [] { return true; };
    ASSERT_TRUE(s.Run());
    TGlavnaF& main = *s.MainWindow();
    const QString backups = base() + QStringLiteral("/Arhive");
    s.Podaci()->SetOption(QStringLiteral("Put do BackUp-a"), backups);
    s.Podaci()->SetOption(QStringLiteral("Podsetnih backup"), true);
    // The answer is queued before the call, since RemindBackup asks its question and packs before
    // it returns.
    ask().button(ui::Yes);
    main.RemindBackup();
    EXPECT_EQ(ask().asked().first().title, QStringLiteral("Upozorenje (kod: 0001)"));
    EXPECT_EQ(QDir(backups).entryList({QStringLiteral("*.rlk")}).size(), 1);
    // Whatever part of the close is left to the event queue has to be done before the active
    // window is checked.
    ui::testing::processEvents();
    EXPECT_EQ(main.ActiveChild(), nullptr);   // the window closed after packing
}

TEST_F(ServiceMenuTest, ARestoreOverTheLiveDataLetsGoOfTheDatabasesAndEndsTheProgram)
{
    shell::Startup s({&sub});
    s.signIn = [] { return true; };
    ASSERT_TRUE(s.Run());
    TGlavnaF& main = *s.MainWindow();
    TPodaciF& p = *s.Podaci();
    p.SetOption(QStringLiteral("Put do BackUp-a"), base() + QStringLiteral("/Arhive"));
    int ended = 0;
    // Takes the place of ending the program, so the test goes on and can count the calls.
    main.endProgramHook = [&] { ++ended; };
    main.BitBtn1->click();
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("raspakivanjepodataka1")));
    auto* w = qobject_cast<TBackUpF*>(main.ActiveChild());
    ASSERT_NE(w, nullptr);
    // The method is called directly because the pack button is disabled in a restore window. The
    // archive is made before "posle" is written, so it holds a null KontoAH.
    ASSERT_TRUE(w->BitBtn1Click());
    p.Godina->exec(QStringLiteral("UPDATE opcije SET \"KontoAH\" = 'posle'"));

    w->RadioButton1->setChecked(true);
    ask().button(ui::Yes).button(ui::Yes).button(ui::Ok);   // the last: what was restored
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_EQ(ended, 1);
    // A connection left open would still be on the files that were replaced, so all four have to
    // be let go.
    for (db::Database* d : {p.Root, p.Stalni, p.Firma, p.Godina})
        EXPECT_FALSE(d->isConnected()) << d->name().toStdString();
    ASSERT_TRUE(p.Godina->connect());
    // Null is the value from the archive; "posle" would mean that the live file had not been
    // replaced.
    EXPECT_TRUE(p.Godina->scalar(QStringLiteral("SELECT \"KontoAH\" FROM opcije")).isNull());
}

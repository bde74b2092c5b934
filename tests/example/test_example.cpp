// The example subsystem plugged into the real start-up: its table in the year,
// its dataset opened with the firm and year, its menu item opening its window,
// its components in Kompon.db and its rights.
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include "app/Subsystems.h"
#include "beleske/BeleskeSubsystem.h"
#include "beleske/windows/BeleskeF.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/DbShellData.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "shell/windows/SubsystemMenus.h"
#include "tests/shell/ShellDataTest.h"

namespace {

using namespace beleske;

class ExampleSubsystem : public ShellDataTest {
protected:
    // The start-up with the example plugged in; the sign-in applies rows as
    // the sign-in window does.
    bool start(shell::Startup& s, const QList<shell::RightRow>& rights = {})
    {
        s.signIn = [&s, rights] {
            s.MainWindow()->ApplyUserRights(rights);
            return true;
        };
        return s.Run();
    }
    QStringList komponRows(TPodaciF& p)
    {
        QStringList out;
        for (const db::Row& r : p.Root->select(QStringLiteral(
                 "SELECT \"Tip\", \"Name\", \"Modul\", \"Caption\" FROM Kompon WHERE \"Name\" LIKE 'Belesk%' "
                 "ORDER BY \"Name\"")))
            out << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() + QLatin1Char(' ') +
                       r.value(2).toString() + QStringLiteral(": ") + r.value(3).toString();
        return out;
    }
    BeleskeSubsystem beleske;
};

} // namespace

TEST_F(ExampleSubsystem, PlugsIntoTheStartUpAndItsWindowStoresANote)
{
    shell::Startup s({&beleske});
    ASSERT_TRUE(start(s));
    TPodaciF& p = *s.Podaci();
    EXPECT_TRUE(p.UnlistedDatasets().isEmpty()) << p.UnlistedDatasets().join(QLatin1Char(' ')).toStdString();
    ASSERT_NE(BeleskeDM(), nullptr);
    EXPECT_TRUE(BeleskeDM()->Beleske->active());
    EXPECT_EQ(p.DataSet(QStringLiteral("TBeleskeDM.Beleske")), BeleskeDM()->Beleske);
    EXPECT_EQ(beleske.activations, 1);
    EXPECT_EQ(komponRows(p), (QStringList{
                                 QStringLiteral("TMenuItem Beleske1 ServisPrograma: Beleske"),
                                 QStringLiteral("TForm BeleskeF ServisPrograma: Beleske poslovne godine"),
                                 QStringLiteral("TMenuItem Beleskegodine1 ServisPrograma: Beleske - Beleske poslovne godine"),
                             }));

    TGlavnaF& main = *s.MainWindow();
    main.BitBtn1->click();   // "Servis programa" installs the menu with the item
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Beleskegodine1")));
    auto* w = qobject_cast<TBeleskeF*>(main.ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Beleske poslovne godine"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit1"), QStringLiteral("Popis 31.12.")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    EXPECT_EQ(p.Godina->scalar(QStringLiteral("SELECT \"Broj\" || ' ' || \"Tekst\" FROM Beleske")).toString(),
              QStringLiteral("1 Popis 31.12."));
    // The second opening brings the same window to the front.
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Beleskegodine1")));
    EXPECT_EQ(main.ActiveChild(), w);
}

TEST_F(ExampleSubsystem, RightsRestrictItsMenuItemAndItsWindow)
{
    shell::Startup s({&beleske});
    ASSERT_TRUE(start(s, {{QStringLiteral("TMenuItem"), QStringLiteral("Beleske1"), true},
                          {QStringLiteral("TForm"), QStringLiteral("BeleskeF"), false, true}}));
    TGlavnaF& main = *s.MainWindow();
    EXPECT_FALSE(main.OwnComponent(QStringLiteral("Beleske1"))->property("enabled").toBool());
    main.OpenChildForm<TBeleskeF>(QStringLiteral("Beleske poslovne godine"));
    auto* w = qobject_cast<TBeleskeF*>(main.ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->BitBtn1->isEnabled());   // no entry of new notes
    EXPECT_TRUE(w->BitBtn2->isEnabled());
}

TEST_F(ExampleSubsystem, KomponFollowsTheMenusAsBuilt)
{
    {
        shell::Startup s({&beleske});
        ASSERT_TRUE(start(s));
        // A rights row on the item outlives the catalogue's update.
        s.Podaci()->Root->exec(QStringLiteral("INSERT INTO Korisnici1 (\"RecGla\", \"Tip\", \"Name\", \"Nedostupno\") "
                                              "VALUES (1, 'TMenuItem', 'Beleskegodine1', 1)"));
        s.Podaci()->Root->exec(QStringLiteral("UPDATE Kompon SET \"Caption\" = 'stari naziv' WHERE \"Name\" = 'Beleske1'"));
    }
    const auto record = [this](TPodaciF& p) {
        return p.Root->scalar(QStringLiteral("SELECT \"Record\" FROM Kompon WHERE \"Name\" = 'Beleskegodine1'"));
    };
    QVariant before;
    {
        shell::Startup s({&beleske});
        ASSERT_TRUE(start(s));
        EXPECT_EQ(komponRows(*s.Podaci()).value(0), QStringLiteral("TMenuItem Beleske1 ServisPrograma: Beleske"));
        before = record(*s.Podaci());
        const int all = s.Podaci()->Kompon->recordCount();
        EXPECT_EQ(all, int(shell::ComponentRows(*s.MainWindow(), {&beleske}).size()));
    }
    {
        // Started again without the subsystem: its rows go, the others stay.
        shell::Startup s;
        ASSERT_TRUE(start(s));
        EXPECT_TRUE(komponRows(*s.Podaci()).isEmpty());
        EXPECT_GT(s.Podaci()->Kompon->recordCount(), 20);   // the shell's own
        EXPECT_EQ(s.Podaci()->Root->scalar(QStringLiteral("SELECT COUNT(*) FROM Korisnici1")).toInt(), 1);
    }
    shell::Startup s({&beleske});
    ASSERT_TRUE(start(s));
    EXPECT_EQ(komponRows(*s.Podaci()).size(), 3);
    EXPECT_NE(record(*s.Podaci()), before);   // a new row; the rights row names it by name
}

// Plugged in as docs/architecture.md says: the folder beleske/ (its
// CMakeLists.txt one line, rulendo_subsystem(beleske ...)) and its line in
// this test's subsystems.txt, read after the program's own list. app::Subsystems()
// of this binary is the program's list with the example last, and the real
// start-up over it shows the example's menu item and opens its dataset.
TEST_F(ExampleSubsystem, OneFolderAndOneLinePlugItIntoTheProgramsList)
{
    const shell::SubsystemList& all = app::Subsystems();
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all.first()->name(), QStringLiteral("Sifrarnici"));
    EXPECT_NE(dynamic_cast<BeleskeSubsystem*>(all.last()), nullptr);
    EXPECT_EQ(&app::Subsystems(), &all);   // one object of each, for the whole run

    shell::Startup s(all);
    ASSERT_TRUE(start(s));
    EXPECT_TRUE(s.Podaci()->UnlistedDatasets().isEmpty());
    ASSERT_NE(BeleskeDM(), nullptr);
    EXPECT_TRUE(BeleskeDM()->Beleske->active());
    EXPECT_EQ(komponRows(*s.Podaci()).value(0), QStringLiteral("TMenuItem Beleske1 ServisPrograma: Beleske"));
    ASSERT_NE(s.MainWindow()->OwnComponent(QStringLiteral("Beleskegodine1")), nullptr);
}

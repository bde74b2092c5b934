/*
 * Runs the real start-up with the full subsystem list for each test, with a sign-in that simply
 * succeeds, and switches the main window to the fixed-asset module. Tables are declared before the
 * base SetUp runs. At the end the child windows close before the Startup that owns the main window
 * and the data modules is released.
 */
#pragma once
// The running program over a fresh data root with the fixed-asset module
// switched on: its windows are opened from their menu items.
#include <memory>
#include <QAction>
#include <QMdiArea>
#include "app/Subsystems.h"
#include "assets/Osf.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class AssetsProgramTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        for (shell::Subsystem* s : app::Subsystems())
            s->declareTables();
        ShellDataTest::SetUp();
        startup = std::make_unique<shell::Startup>(app::Subsystems());
        startup->signIn = [] { return true; };
        ASSERT_TRUE(startup->Run());
        main = startup->MainWindow();
        main->SwitchModule(nullptr, QStringLiteral("OsnovnaSredstva"));
        osf = OSF();
        ASSERT_NE(osf, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs after a failed SetUp too, and main is still null when the start-up did not
        // get through.
        if (main)
            main->mdiArea()->closeAllSubWindows();
        ui::testing::processEvents();
        startup.reset();
        ShellDataTest::TearDown();
    }
    // Rows of the permanent code-list table, then its datasets read again.
    void permanentRows(const QString& valuesSql)
    {
        // The text follows VALUES directly, so it holds one or more bracketed rows of four values.
        // The insert goes past the datasets, hence the refresh below.
        p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES ") +
                         valuesSql);
        for (const char* n : {"TOSF.PopisnaMesta", "TOSF.AmorGrupe", "TOSF.TipOS", "TOSF.VrstePrOS", "TOSF.VrstePrSI"})
            p().DataSet(QString::fromLatin1(n))->refresh();
    }
    // The window the menu item opens.
    template <class W>
    W* open(const char* item)
    {
        auto* a = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(item)));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a)
            return nullptr;
        // Qt ignores the trigger of a disabled action; the result is then whichever child was
        // already active, or null if that is not a W.
        a->trigger();
        ui::testing::processEvents();
        return qobject_cast<W*>(main->ActiveChild());
    }
    TPodaciF& p() { return *startup->Podaci(); }
    db::Database& godina() { return *p().Godina; }
    std::unique_ptr<shell::Startup> startup;
    TGlavnaF* main = nullptr;
    TOSF* osf = nullptr;
};

#pragma once
// A fresh data root with the ledger's tables, its data module over the
// central one, and the demo firm's year activated; or the whole running
// program over such a root (LedgerProgramTest).
#include <memory>
#include <QAction>
#include <QMdiArea>
#include "app/Subsystems.h"
#include "ledger/FinDM.h"
#include "ledger/windows/Izvestaji1F.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class LedgerTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        m_ledger.declareTables();
        ShellDataTest::SetUp();
        TPodaciF& p = podaci();
        m_modules = shell::CreateDataModules(p, {&m_ledger});
        activated();
        dm = ledger::FinDM();
        ASSERT_NE(dm, nullptr);
        // the journal as its window opens it, again after every activation
        dm->OpenJournal(&m_journalWindow);
    }
    void TearDown() override
    {
        m_modules.clear();
        ShellDataTest::TearDown();
    }
    db::Database& godina() { return *podaci().Godina; }
    void addAccount(const QString& konto, const QString& naziv, const QString& tip, bool prihod = false,
                    bool rashod = false, QVariant kurs = {})
    {
        godina().exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\", \"Prihod\", \"Rashod\", "
                                     "\"Kurs valute\") VALUES (:k, :n, :t, :p, :r, :ku)"),
                      {{QStringLiteral("k"), konto}, {QStringLiteral("n"), naziv}, {QStringLiteral("t"), tip},
                       {QStringLiteral("p"), prihod}, {QStringLiteral("r"), rashod}, {QStringLiteral("ku"), kurs}});
        dm->Konta->refresh();
    }
    // A document kind of the general ledger.
    void addKind(const QString& sifra, const QString& naziv, bool autoKind = false)
    {
        podaci().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Auto\") "
                                            "VALUES ('Dokument glavna knjige', :s, :n, :a)"),
                             {{QStringLiteral("s"), sifra}, {QStringLiteral("n"), naziv}, {QStringLiteral("a"), autoKind}});
        podaci().DataSet(QStringLiteral("GlKnjDok"))->refresh();
    }
    // The usual chart: classes 0 and 4 with analytic accounts below them.
    void chart()
    {
        for (const char* k : {"0", "01", "012", "4", "41", "411", "6", "61", "611"})
            addAccount(QString::fromLatin1(k), QStringLiteral("Grupa ") + QString::fromLatin1(k),
                       QStringLiteral("sinteticki"));
        addAccount(QStringLiteral("012111"), QStringLiteral("Oprema"), QStringLiteral("analiticki"));
        addAccount(QStringLiteral("411111"), QStringLiteral("Plate"), QStringLiteral("analiticki"), false, true);
        addAccount(QStringLiteral("611111"), QStringLiteral("Prihodi"), QStringLiteral("analiticki"), true, false);
        addAccount(QStringLiteral("012112"), QStringLiteral("Devizno"), QStringLiteral("analiticki"), false, false, 117.25);
    }
    ledger::TFinDM* dm = nullptr;

private:
    ledger::LedgerSubsystem m_ledger;
    std::vector<std::unique_ptr<QObject>> m_modules;
    QObject m_journalWindow;
};

// The running program: every subsystem's tables, a signed-in start and its main
// window. SetUp switches to the Finance module; a fixture that must do more
// before or after the switch calls startProgram() from its own SetUp.
class LedgerProgramTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        startProgram();
        if (HasFatalFailure())
            return;
        main->SwitchModule(nullptr, QStringLiteral("Finans"));
        ask().clear();
    }
    void TearDown() override
    {
        if (main)
            main->mdiArea()->closeAllSubWindows();
        ui::testing::processEvents();
        startup.reset();
        ShellDataTest::TearDown();
    }
    void startProgram()
    {
        for (shell::Subsystem* s : app::Subsystems())
            s->declareTables();
        ShellDataTest::SetUp();
        startup = std::make_unique<shell::Startup>(app::Subsystems());
        startup->signIn = [] { return true; };
        ASSERT_TRUE(startup->Run());
        main = startup->MainWindow();
    }
    TPodaciF& p() { return *startup->Podaci(); }
    db::Database& godina() { return *startup->Podaci()->Godina; }
    // Triggers the main window's menu command `item`, which must be there and enabled.
    bool run(const char* item)
    {
        auto* a = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(item)));
        EXPECT_NE(a, nullptr) << item;
        if (!a)
            return false;
        EXPECT_TRUE(a->isEnabled()) << item;
        if (!a->isEnabled())
            return false;
        a->trigger();
        ui::testing::processEvents();
        return true;
    }
    // The report window a command opened or brought forward.
    ledger::TIzvestaji1F* open(const char* item) { return run(item) ? reportWindow() : nullptr; }
    ledger::TIzvestaji1F* reportWindow() { return qobject_cast<ledger::TIzvestaji1F*>(main->ActiveChild()); }
    std::unique_ptr<shell::Startup> startup;
    TGlavnaF* main = nullptr;
};

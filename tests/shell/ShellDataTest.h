#pragma once
// Fixture of the data-module tests: a program folder and a demo data root made
// by the data-root builder in a temporary folder, the data modules over them,
// and the scripted interaction service.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Errors.h"
#include "platform/ui/testing/WindowTest.h"
#include "assets/AssetsSubsystem.h"
#include "assets/Osf.h"
#include "codelists/CodeListsSubsystem.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "shell/Program.h"

class ShellDataTest : public ui::testing::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        assets::AssetsSubsystem().declareTables();   // the tables of TOSF's datasets
        core::setProgramFolder(program());
        shell::ResetLogWriteFailed();
        QString error;
        ASSERT_TRUE(shell::MakeDataRoot(root(), &error)) << error.toStdString();
        ASSERT_EQ(shell::MakeDemoFirm(root(), kYear, &error), 1) << error.toStdString();
        ASSERT_TRUE(shell::MakeProgramFolder(program(), root(), 1, kYear, {}, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        dropModules();
        WindowTest::TearDown();
        core::setProgramFolder(QString());
    }

    // The central data module with the protected tables open and, unless
    // withCodeListModules is false, the code lists' and fixed assets' modules
    // of the second and fixed-asset data (which their subsystems make at start-up).
    TPodaciF& podaci(bool withCodeListModules = true)
    {
        if (!m_podaci) {
            m_podaci = std::make_unique<TPodaciF>();
            if (withCodeListModules) {
                // with what their subsystems declare of them
                codelists::CodeListsSubsystem codeLists;
                assets::AssetsSubsystem fixedAssets;
                for (shell::Subsystem* s : {static_cast<shell::Subsystem*>(&codeLists),
                                            static_cast<shell::Subsystem*>(&fixedAssets)}) {
                    m_podaci->DeclareDatasets(s->datasets());
                    m_podaci->DeclareFirmCodePicks(s->firmCodePicks());
                    m_podaci->DeclareRefreshedModules(s->refreshedModules());
                }
                for (shell::Subsystem* s : codeListOwners)
                    m_podaci->DeclareCodeLists(s->codeLists());
                m_dorv = std::make_unique<TdmDorvDataModule>(*m_podaci);
                m_osf = std::make_unique<TOSF>(*m_podaci);
            }
            EXPECT_TRUE(m_podaci->OpenRootTables());
        }
        return *m_podaci;
    }
    TdmDorvDataModule& dorv() { podaci(); return *m_dorv; }
    // Subsystems whose code lists of the shared table the central module makes
    // with the code-list modules (a test of the program's lists sets it).
    shell::SubsystemList codeListOwners;
    void dropModules()
    {
        m_osf.reset();
        m_dorv.reset();
        m_podaci.reset();
    }
    // Permanent data and the demo firm's year, activated.
    TPodaciF& activated()
    {
        TPodaciF& p = podaci();
        EXPECT_TRUE(p.ActivatePermanentData());
        EXPECT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
        return p;
    }
    // A year folder made from the year template.
    QString makeYear(int firm, int year, const QString& suffix = {})
    {
        const QString f = core::joinPath(root(), core::firmFolderName(firm));
        const QString y = core::joinPath(f, core::yearFolderName(year, suffix));
        QDir().mkpath(y);
        QFile::copy(core::joinPath(root(), QStringLiteral("PraznaFirma"), QStringLiteral("rulendo.sqlite")),
                    core::joinPath(f, QStringLiteral("rulendo.sqlite")));
        QFile::copy(core::joinPath(root(), QStringLiteral("PraznaGodina"), QStringLiteral("rulendo.sqlite")),
                    core::joinPath(y, QStringLiteral("rulendo.sqlite")));
        return y;
    }
    QString logText() const
    {
        QFile f(shell::LogFilePath());
        return f.open(QIODevice::ReadOnly) ? core::fromCp1250(f.readAll()) : QString();
    }
    QString program() const { return m_dir.filePath(QStringLiteral("prog")); }
    QString root() const { return m_dir.filePath(QStringLiteral("data")); }
    QString base() const { return m_dir.path(); }

    static constexpr int kYear = 2024;

    // The program of the test's workstation: its user, firm and year, year lock.
    shell::Program& workstation() { return m_program; }

private:
    shell::Program m_program;   // before everything the test makes
    QTemporaryDir m_dir;
    std::unique_ptr<TPodaciF> m_podaci;
    std::unique_ptr<TdmDorvDataModule> m_dorv;
    std::unique_ptr<TOSF> m_osf;
};

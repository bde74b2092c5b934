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
#include "shell/DataModules.h"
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

    // The data modules as start-up creates them, with the protected tables open.
    TPodaciF& podaci()
    {
        if (!m_podaci) {
            m_podaci = std::make_unique<TPodaciF>();
            m_dorv = std::make_unique<TdmDorvDataModule>(*m_podaci);
            m_osf = std::make_unique<TOSF>(*m_podaci);
            EXPECT_TRUE(m_podaci->OpenRootTables());
        }
        return *m_podaci;
    }
    TdmDorvDataModule& dorv() { podaci(); return *m_dorv; }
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

#pragma once
// Fixture of the shell window tests: the offscreen application, the scripted
// service, and a program folder of its own so that log.txt lands there.
#include <QFile>
#include <QTemporaryDir>
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/ui/testing/WindowTest.h"
#include "shell/Messages.h"
#include "shell/Program.h"

class ShellTest : public ui::testing::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        core::setProgramFolder(m_dir.path());
        shell::ResetLogWriteFailed();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        core::setProgramFolder(QString());
    }
    QString folder() const { return m_dir.path(); }
    QByteArray logBytes() const
    {
        QFile f(shell::LogFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString logText() const { return core::fromCp1250(logBytes()); }

private:
    shell::Program m_program;   // the test's own user, year lock and main window
    QTemporaryDir m_dir;
};

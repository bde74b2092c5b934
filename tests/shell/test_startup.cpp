// The start-up from the splash to the sign-in, and each way it ends.
#include <gtest/gtest.h>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <iostream>
#include "app/Subsystems.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/NajavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"
#include "shell/Jpeg.h"
#include "shell/Program.h"

// Each test queues its scripted answers first, then lets a Startup run against them. The signedIn
// flag and the titles asked afterwards tell how far the run got.
class StartupTest : public ShellDataTest {
protected:
    // Runs the start-up with a sign-in that succeeds at once.
    bool run(shell::Startup& s)
    {
        // The flag is set inside the callback, so signedIn stays false when Run ends before it
        // reaches the sign-in. The callback has to be in place before Run is called.
        s.signIn = [this] { signedIn = true; return true; };
        return s.Run();
    }
    void setOption(const QString& column, const QVariant& value)
    {
        // The option is written through the fixture's own module, which is given up straight
        // after. Call this before creating the Startup under test, and do not use p past
        // dropModules.
        TPodaciF& p = podaci();
        p.SetOption(column, value);
        dropModules();
    }
    QStringList titles() const
    {
        // The titles keep the order in which things were asked, and folder choices are listed
        // along with the messages. The cast is there because this method is const while ask() is
        // reached on a non-const fixture.
        QStringList t;
        for (const auto& a : const_cast<StartupTest*>(this)->ask().asked())
            t << a.title;
        return t;
    }
    bool signedIn = false;
};

TEST_F(StartupTest, StartsFromTheDemoDataRootMadeByTheTool)
{
    shell::Startup s;
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(run(s));
    // The time is printed for information; no limit is checked, so a slow machine does not fail
    // the test.
    std::cout << "[ figure ] start-up to sign-in: " << t.elapsed() << " ms\n";
    EXPECT_TRUE(signedIn);
    EXPECT_TRUE(ask().asked().isEmpty());
    // The whole list is compared, so a status that is added, dropped, reworded or moved fails
    // here.
    EXPECT_EQ(s.Statuses(), (QStringList{QStringLiteral("ucitavanje glavne forme i menija..."),
                                         QStringLiteral("ucitavanje ostalih formi..."),
                                         QStringLiteral("provera sistemskih podesavanja..."),
                                         QStringLiteral("ucitavam baze podataka..."),
                                         QStringLiteral("aktiviranje neophodnih baza..."),
                                         QStringLiteral("provera putanja..."),
                                         QStringLiteral("aktiviranje radnih baza podataka...")}));
    // This is not the reading of the bar: a fresh splash sent to 200 stands at 105, as
    // SplashShowsOurPicture checks, while the figure here is 120.
    EXPECT_EQ(s.ProgressReached(), 120);
    EXPECT_EQ(s.Splash(), nullptr);
    EXPECT_TRUE(s.Program().startupFinished);
    EXPECT_TRUE(core::locale().currencySymbol.isEmpty());
    EXPECT_EQ(s.MainWindow()->windowTitle(), QStringLiteral("Rulendo 3 - brindal edition (verzija 6.67)"));
    // The application has a name but no display name of its own: the window
    // system would append a display name to every window title.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velmora Rulendo 3"));
    // Qt falls back to the application name when no display name was set. Changing the name for a
    // moment shows that the fallback is in use; a display name set anywhere would not follow to
    // "probe".
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    // The name belongs to the whole process, so it is put back for the tests that run after this
    // one.
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Rulendo 3"));
    EXPECT_TRUE(s.Podaci()->Godina->isConnected());
    EXPECT_TRUE(QDir(core::joinPath(root(), QStringLiteral("Temp"))).exists());
}

TEST_F(StartupTest, RootTablesThatDoNotOpenEndWith2002)
{
    // Without the protected-table password the program folder does not open.
    QSettings(shell::SettingsFilePath(), QSettings::IniFormat).remove(QStringLiteral("ProtectedTablePassword"));
    // Closes the one message expected. Answers must be queued before Run, which does not return
    // until the start-up has ended.
    ask().button(1);
    shell::Startup s;
    EXPECT_FALSE(run(s));
    EXPECT_FALSE(signedIn);
    // One message that names the settings file, not one box per table or a
    // question about local sharing.
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Greska (kod: 2002)")});
    EXPECT_TRUE(ask().asked().last().text.contains(shell::SettingsFilePath() + QStringLiteral(": ")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("ProtectedTablePassword")));
    EXPECT_EQ(s.Splash(), nullptr);
}

TEST_F(StartupTest, DataRootLoop)
{
    setOption(QStringLiteral("Put do podataka"), QString());
    // This folder exists but holds no data, so the first choice is refused for what it lacks and
    // not for being a bad path.
    const QString empty = core::joinPath(base(), QStringLiteral("prazno"));
    QDir().mkpath(empty);
    // 1003 Yes, a folder without the marker; 1003 Yes, the data root.
    ask().button(6).text(empty).button(6).text(root());
    shell::Startup s;
    ASSERT_TRUE(run(s));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Greska (kod: 1003)"),
                                     QStringLiteral("Izaberite folder u kojem se nalaze baze podataka..."),
                                     QStringLiteral("Greska (kod: 1003)"),
                                     QStringLiteral("Izaberite folder u kojem se nalaze baze podataka...")}));
    // The folder picked in the second round was also stored as the option, replacing the empty
    // value set above.
    EXPECT_EQ(s.Podaci()->Option(QStringLiteral("Put do podataka")).toString(), root());
}

TEST_F(StartupTest, DecliningTheDataRootSearchEndsWith2002)
{
    setOption(QStringLiteral("Put do podataka"), QStringLiteral("/nema/takvog"));
    struct Case { const char* name; std::function<void(ui::ScriptedInteraction&)> script; };
    // In these scripts 6 is Yes, 7 is No and 1 closes the final message. The second case answers
    // Yes, cancels the folder choice, is asked again and then says No, so a cancelled choice leads
    // back to the question.
    const Case cases[] = {
        {"No at once", [](ui::ScriptedInteraction& a) { a.button(7).button(1); }},
        {"cancelled browser, then No", [](ui::ScriptedInteraction& a) { a.button(6).cancel().button(7).button(1); }},
    };
    for (const Case& c : cases) {
        // Clearing drops the titles of the case before, so that last() below belongs to this one.
        // The last title is compared because the two cases ask a different number of questions.
        ask().clear();
        c.script(ask());
        shell::Startup s;
        EXPECT_FALSE(run(s)) << c.name;
        EXPECT_EQ(titles().last(), QStringLiteral("Greska (kod: 2002)")) << c.name;
        EXPECT_FALSE(signedIn);
    }
}

TEST_F(StartupTest, FirmAndYearLoop)
{
    setOption(QStringLiteral("Tren akt fir br"), 7);
    {
        // No, and Yes while the firm-and-year window is not there, both end.
        for (int answer : {7, 6}) {
            ask().clear();
            ask().button(answer).button(1);
            shell::Startup s;
            EXPECT_FALSE(run(s));
            EXPECT_EQ(titles(), (QStringList{QStringLiteral("Upozorenje (kod: 1004)"), QStringLiteral("Greska (kod: 2002)")}));
        }
    }
    // Yes with the window: the switch made there lets start-up go on.
    ask().clear();
    ask().button(6);
    shell::Startup s;
    int shown = 0;
    // The callback runs inside Run and replaces firm 7 with firm 1 before the firm is tried again.
    // One answer is queued and shown ends at 1, so the second try passes without another question.
    s.firmYearWindow = [&] {
        ++shown;
        s.Podaci()->SetOption(QStringLiteral("Tren akt fir br"), 1);
    };
    ASSERT_TRUE(run(s));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(s.Podaci()->Firma->isConnected());
}

TEST_F(StartupTest, LocalShareCheck)
{
    // The temporary QSettings object is destroyed at the end of this statement, which writes the
    // value to the file before CheckLocalShare reads it.
    QSettings(shell::SettingsFilePath(), QSettings::IniFormat).setValue(QStringLiteral("LocalShare"), QStringLiteral("false"));
    ask().button(7);
    EXPECT_FALSE(shell::CheckLocalShare());
    EXPECT_FALSE(shell::LocalShareSetting());
    // Yes turns the setting on, yet this call still returns false. The next call finds it on and
    // returns true without asking, so three calls leave two 1001 titles.
    ask().button(6);
    EXPECT_FALSE(shell::CheckLocalShare());
    EXPECT_TRUE(shell::LocalShareSetting());
    EXPECT_TRUE(shell::CheckLocalShare());
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Upozorenje (kod: 1001)"), QStringLiteral("Upozorenje (kod: 1001)")}));
}

TEST_F(StartupTest, DecliningLocalSharingGoesOn)
{
    shell::SetLocalShareSetting(false);
    ask().button(7);
    shell::Startup s;
    ASSERT_TRUE(run(s));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Upozorenje (kod: 1001)")});
    // SQLite reports the locking mode as "normal" or "exclusive". After No the year database must
    // not be held exclusively, although the start-up goes on to the sign-in.
    EXPECT_NE(s.Podaci()->Godina->scalar(QStringLiteral("PRAGMA locking_mode")).toString(), QStringLiteral("exclusive"));
    EXPECT_TRUE(signedIn);
}

TEST_F(StartupTest, SplashShowsOurPicture)
{
    // The program folder's picture, decoded by our JPEG reader.
    QDir().mkpath(core::joinPath(program(), QStringLiteral("Slike")));
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made first. The
    // picture must be there before the splash is constructed, since nothing later asks it to load
    // one.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_DATA_DIR "/Slike/Najava.jpg"),
                            core::joinPath(program(), QStringLiteral("Slike"), QStringLiteral("Najava.jpg"))));
    TNajavnaF splash;
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Hvala na poverenju i srecan rad!"));
    auto* picture = splash.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(480, 260));
    // Asking for 200 leaves the bar at 105, so a step that is too large does not carry it further.
    splash.Advance(200);
    EXPECT_EQ(splash.ProgressBar1()->value(), 105);
}

// A picture past its bounds is not read or decoded: a header that claims
// 60,000 pixels a side, a file of gigabytes.
TEST(Pictures, APictureBeyondItsBoundsIsNotDecoded)
{
    QFile real(QStringLiteral(RULENDO_DATA_DIR "/Slike/Najava.jpg"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray good = real.readAll();
    // The untouched file decodes, so the null result further down comes from the changed size
    // alone.
    EXPECT_EQ(shell::DecodeJpeg(good).size(), QSize(480, 260));
    QByteArray huge = good;
    // FF C0 is the marker of a baseline JPEG frame header. After its two bytes come a two-byte
    // length and one byte of precision, which puts the height at offset 5 and the width at offset
    // 7.
    const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int i : {5, 7}) {   // height, width
        // Sizes are stored high byte first: EA 60 is 0xEA60, or 60,000. Writing to huge detaches
        // it from good, which keeps its real size.
        huge[sof + i] = char(0xEA);
        huge[sof + i + 1] = char(0x60);
    }
    EXPECT_TRUE(shell::DecodeJpeg(huge).isNull());
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("Najava.jpg"));
    ASSERT_TRUE(QFile::copy(real.fileName(), big));
    // The shift gives 2,147,483,648 bytes and would overflow a 32-bit int, hence qint64. The file
    // still begins with the real picture, so its length is what has to stop the reading.
    ASSERT_TRUE(QFile::resize(big, qint64(2) << 30));   // sparse
    EXPECT_TRUE(shell::LoadJpeg(big).isNull());
}

TEST(StartupFromTool, TheToolsDemoDataRootStartsToTheSignIn)
{
    // There is no fixture here to create the application object, which Qt needs before any window
    // is built.
    ui::testing::ensureApplication();
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Rulendo3"));
    const QString demo = dir.filePath(QStringLiteral("demo-data"));
    QProcess tool;
    tool.start(QStringLiteral(RULENDO_MAKE_DATA_ROOT), {QStringLiteral("--program"), program, QStringLiteral("--demo"), demo});
    // False means that the tool did not start or was still running after 60 seconds; its own
    // failures show in the exit code checked next.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(core::joinPath(demo, QStringLiteral("Rulendo3.kon"))));
    EXPECT_TRUE(QFileInfo::exists(core::joinPath(demo, QStringLiteral("Firma1"),
                                                 core::yearFolderName(QDate::currentDate().year()))));
    // Startup is created after this, so it works on the folder the tool made. The inner block
    // destroys it again before the folder is reset, as that setting is shared by the process.
    core::setProgramFolder(program);
    {
        shell::Startup s(app::Subsystems());
        QString signedInAs;
        s.signIn = [&] {
            // The name is read during the sign-in itself, from the record Korisnici stands on at
            // that moment.
            signedInAs = s.Podaci()->Korisnici->fieldByName(QStringLiteral("Korisnicko ime")).asString();
            return true;
        };
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(signedInAs, QStringLiteral("Administrator"));
        EXPECT_TRUE(s.Podaci()->Korisnici->fieldByName(QStringLiteral("Sifra")).isNull());
        EXPECT_GT(s.Podaci()->Kompon->recordCount(), 0);   // generated from the main window
        EXPECT_EQ(s.Podaci()->Option(QStringLiteral("Put do podataka")).toString(), demo);
        EXPECT_EQ(s.Podaci()->AktFirma->fieldByName(QStringLiteral("Broj")).asInteger(), 1);
    }
    core::setProgramFolder(QString());
}

TEST_F(StartupTest, FilesWithSecretsAreReadableByOwnerAndGroupOnly)
{
    // rulendo.ini holds the protected-table password, the Root database the
    // users and their password hashes.
    for (const QString& file : {shell::SettingsFilePath(), core::joinPath(program(), db::Database::fileName())}) {
        const QFileDevice::Permissions perms = QFileInfo(file).permissions();
        EXPECT_TRUE(perms & QFileDevice::ReadOwner) << file.toStdString();
        EXPECT_TRUE(perms & QFileDevice::ReadGroup) << file.toStdString();
        EXPECT_FALSE(perms & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther))
            << file.toStdString();
    }
    // Running the tool again over a folder whose files were opened up closes them again.
    QFile::setPermissions(shell::SettingsFilePath(), QFileDevice::Permissions(0x6644));
    QString error;
    // The folder already exists from the fixture, so this call must succeed over existing files as
    // well as tighten them.
    ASSERT_TRUE(shell::MakeProgramFolder(program(), root(), 1, kYear, {}, &error)) << error.toStdString();
    // The mode set above included the 0x0004 bit, which is ReadOther in Qt, so this fails if the
    // second run leaves old permissions alone.
    EXPECT_FALSE(QFileInfo(shell::SettingsFilePath()).permissions() & QFileDevice::ReadOther);
}

TEST(RunScript, WithoutADisplaySaysSoInOneLine)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A developer's desktop usually sets some of these, so they are removed from a copy of the
    // environment to make the script find no display. The test's own environment stays as it is.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(RULENDO_SOURCE_DIR "/scripts/run"), {});
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_NE(run.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    // Exactly one line break means one finished line, with no shell trace or Qt output around it.
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("needs a display"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("--xvfb"))) << err.toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
}

// Engine errors on the real data modules end the operation with their message
// and a log line; records and the program stay as they were.
#include <gtest/gtest.h>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "platform/db/Database.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/CodeListRules.h"
#include "shell/DbShellData.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

namespace {

// SQLite's own text for a refused write. The tests look for it as a part of the message and of the
// log line, so both must carry the engine's wording unchanged.
const QString kReadOnly = QStringLiteral("attempt to write a readonly database");

class EngineErrors : public ShellDataTest {
protected:
    QString log() const
    {
        // A log that cannot be opened reads as an empty string, so a test then fails on its
        // expectation with the empty text shown.
        QFile f(shell::LogFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Counts messages and leaves other kinds of question out, so an expected 1 proves both that
    // the error was shown and that it was not shown twice.
    int messagesWith(const QString& text)
    {
        int n = 0;
        for (const auto& a : ask().asked())
            n += a.kind == ui::AskKind::Message && a.text.contains(text);
        return n;
    }
};

} // namespace

TEST_F(EngineErrors, RefreshWithARecordInInsertStateKeepsTheRecord)
{
    TPodaciF& p = activated();
    shell::DbShellData data(p);
    TGlavnaF main;
    main.setShellData(&data);
    main.show();
    db::Dataset& valute = *p.Valute;
    const int rows = valute.recordCount();
    valute.append();
    valute.fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Evro"));
    // query_only makes this SQLite connection refuse writes while reads go on, so storing the
    // appended record is the step that fails.
    p.Stalni->exec(QStringLiteral("PRAGMA query_only = ON"));   // the data root turned read-only
    ask().button(1);
    QTest::keyClick(&main, Qt::Key_F5);
    EXPECT_EQ(messagesWith(kReadOnly), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("| Greska: ") + kReadOnly)) << log().toStdString();
    EXPECT_EQ(valute.state(), db::DataSetState::Insert);
    EXPECT_EQ(valute.fieldByName(QStringLiteral("Naziv")).asString(), QStringLiteral("Evro"));
    // Once the data root can be written again the same key stores the record.
    p.Stalni->exec(QStringLiteral("PRAGMA query_only = OFF"));
    QTest::keyClick(&main, Qt::Key_F5);
    EXPECT_EQ(valute.state(), db::DataSetState::Browse);
    EXPECT_EQ(valute.recordCount(), rows + 1);
}

TEST_F(EngineErrors, SignInWithAReadOnlyProgramFolderShowsWhyAndStaysOpen)
{
    shell::SetCurrentUser({});
    shell::Startup s;
    // Starts true, so the EXPECT_FALSE below can hold only if Run() itself returned false.
    bool result = true;
    bool stillOpen = false;
    s.signIn = [&] {
        s.Podaci()->Root->exec(QStringLiteral("PRAGMA query_only = ON"));
        ui::testing::runModal([&] { result = s.MainWindow()->signIn()->Run(); }, [&](QWidget* w) {
            auto* d = qobject_cast<TIdentifikacijaF*>(w);
            ASSERT_NE(d, nullptr);
            d->selectUser(QStringLiteral("Administrator"));
            d->BitBtn1->click();
            // Read between the two clicks: the failed sign-in must leave the dialog up, and
            // BitBtn2 then dismisses it so that the modal run can end.
            stillOpen = d->isVisible();
            d->BitBtn2->click();
        });
        return result;
    };
    ask().button(1);
    EXPECT_FALSE(s.Run());
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(result);
    EXPECT_EQ(messagesWith(kReadOnly), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("| Greska: ") + kReadOnly)) << log().toStdString();
    EXPECT_FALSE(shell::CurrentUser().signedIn);
    // The options record is as stored: not in edit, no user recorded.
    EXPECT_EQ(s.Podaci()->Opcije->state(), db::DataSetState::Browse);
    EXPECT_TRUE(s.Podaci()->Option(QStringLiteral("Trenutno aktivni korisnik")).toString().isEmpty());
}

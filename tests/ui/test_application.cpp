// Guarded operations and the application's event delivery: an exception ends
// the operation, never the program.
#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include "platform/db/Errors.h"
#include "platform/report/Show.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationInteraction.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/testing/WindowTest.h"

using ui::testing::WindowTest;

using GuardedTest = WindowTest;

TEST_F(GuardedTest, ErrorsAreReportedAbortsAreSilent)
{
    ASSERT_NE(dynamic_cast<ui::Application*>(QCoreApplication::instance()), nullptr);
    struct Case {
        const char* name;
        std::function<void()> fn;
        bool ran;
        QString reported;
    };
    const Case cases[] = {
        {"done", [] {}, true, {}},
        {"abort", [] { db::abort(); }, false, {}},
        {"engine", [] { throw db::EngineError(QStringLiteral("database is locked"), 5); }, false,
         QStringLiteral("database is locked")},
        // a duplicate key and a full disk are told in Serbian, naming what was not stored
        {"key", [] { throw db::KeyViolation(); }, false,
         QStringLiteral("Zapis nije upisan: već postoji zapis sa istim ključem.")},
        {"key of a table", [] { throw db::KeyViolation(QStringLiteral("UNIQUE constraint failed: Konta.Konto")); }, false,
         QStringLiteral("Zapis nije upisan u tabelu \"Konta\": već postoji zapis sa istom vrednošću polja \"Konto\".")},
        {"full", [] { throw db::EngineError(QStringLiteral("database or disk is full\nINSERT INTO \"FinStavke\" (a) VALUES (?)"), 13); },
         false, QStringLiteral("Podaci nisu upisani u tabelu \"FinStavke\": disk je pun. Oslobodite prostor na disku sa podacima i ponovite upis.")},
        {"std", [] { throw std::runtime_error("Čitanje nije uspelo"); }, false, QStringLiteral("Čitanje nije uspelo")},
    };
    for (const Case& c : cases) {
        ask().clear();
        if (!c.reported.isEmpty())
            ask().button(1);
        EXPECT_EQ(ui::guarded(c.fn), c.ran) << c.name;
        ASSERT_EQ(ask().asked().size(), c.reported.isEmpty() ? 0 : 1) << c.name;
        if (!c.reported.isEmpty()) {
            EXPECT_EQ(ask().asked().first().text, c.reported) << c.name;
            EXPECT_EQ(ask().asked().first().kind, ui::AskKind::Message) << c.name;
        }
    }
    // A question the test did not script is the test's fault and reaches it.
    EXPECT_THROW(ui::guarded([] { ui::interaction().question(QStringLiteral("?")); }), ui::UnscriptedQuestion);
}

TEST_F(GuardedTest, TheProgramsReporterReplacesTheMessage)
{
    QStringList seen;
    ui::setErrorReporter([&](const QString& text) { seen << text; });
    QTimer::singleShot(0, [] { throw db::EngineError(QStringLiteral("disk I/O error"), 10); });
    bool after = false;
    QTimer::singleShot(0, [&] { after = true; });
    ui::testing::processEvents();
    ui::setErrorReporter({});
    EXPECT_EQ(seen, QStringList{QStringLiteral("disk I/O error")});
    EXPECT_TRUE(after);
}

// The widget-free services get their widgets from the application: the real
// dialogs once no service is installed, a progress window for a loop given no
// bar, and the preview window of report::preview.
TEST_F(GuardedTest, TheApplicationInstallsTheWidgetsOfTheServices)
{
    ui::Interaction* scripted = ui::setInteraction(nullptr);
    EXPECT_NE(dynamic_cast<ui::ApplicationInteraction*>(&ui::interaction()), nullptr);
    ui::setInteraction(scripted);
    {
        ui::Progress p(10, nullptr, QStringLiteral("Obrada..."));
        ASSERT_NE(p.bar(), nullptr);
        p.step();
        EXPECT_EQ(p.bar()->value(), 1);
        EXPECT_EQ(p.bar()->maximum(), 10);
        EXPECT_NE(qobject_cast<ui::ProgressWindow*>(p.bar()->window()), nullptr);
    }
    report::PreviewWindow* window = report::setPreviewWindow(nullptr);
    EXPECT_NE(window, nullptr);
    report::setPreviewWindow(window);
}

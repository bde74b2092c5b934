// The program's main window starts and leaves cleanly offscreen, through the
// exit dialog that closing the window shows.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include "platform/core/Paths.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IzlazF.h"
#include "platform/ui/ApplicationInteraction.h"

TEST(Smoke, MainWindowStartsAndLeavesThroughExitDialog)
{
    int argc = 1;
    char arg0[] = "test_app";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    QTemporaryDir dir;
    core::setProgramFolder(dir.path());
    TGlavnaF w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora Rulendo 3"));
    ASSERT_NE(w.mdiArea(), nullptr);
    QTimer::singleShot(0, &w, &QWidget::close);
    // Answer the exit dialog with "Izlaz iz programa" once it is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TIzlazF*>(QApplication::activeModalWidget())) {
            poll.stop();
            d->BitBtn3->click();
        }
    });
    poll.start(20);
    QTimer::singleShot(5000, &app, [&] { QCoreApplication::exit(1); });
    EXPECT_EQ(app.exec(), 0);
    EXPECT_FALSE(w.isVisible());
    QFile log(dir.path() + QStringLiteral("/log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith(") | Izlaz iz programa.\r\n"));
    core::setProgramFolder(QString());
}

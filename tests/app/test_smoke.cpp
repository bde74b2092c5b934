// The program's main window starts and closes cleanly offscreen.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include "shell/GlavnaF.h"

TEST(Smoke, MainWindowStartsAndCloses)
{
    int argc = 1;
    char arg0[] = "test_app";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    TGlavnaF w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora Rulendo 3"));
    ASSERT_NE(w.mdiArea(), nullptr);
    QTimer::singleShot(0, &w, &QWidget::close);
    QTimer::singleShot(50, &app, &QApplication::quit);
    EXPECT_EQ(app.exec(), 0);
    EXPECT_FALSE(w.isVisible());
}

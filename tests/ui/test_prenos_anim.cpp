// The progress window of the run: one instance, shown by its callers with a
// caption of their own, its bar following them, the animation running while
// it is active.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/testing/WindowTest.h"

using namespace ui;
using ui::testing::WindowTest;

TEST_F(WindowTest, PrenosAnimIsOneDialogWithoutTitleBarButtons)
{
    TPrenosAnim* w = PrenosAnim();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PrenosAnim(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pakovanje podataka u toku ..."));
    EXPECT_EQ(w->ProgressBar1->objectName(), QStringLiteral("ProgressBar1"));
    EXPECT_EQ(w->ProgressBar1->maximum(), TPrenosAnim::kDefaultMaximum);
    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    for (Qt::WindowType b : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                             Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(f & b) << b;
    EXPECT_FALSE(w->isModal());
}

TEST_F(WindowTest, PrenosAnimFollowsItsCallerAndHidesAtTheEnd)
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    CreatePrenosAnim(&owner);
    TPrenosAnim* w = PrenosAnim();
    ASSERT_EQ(w->parentWidget(), &owner);
    w->ProgressBar1->setValue(150);   // left over from an earlier run
    {
        Progress p(0, *w, QStringLiteral("Storniranje godine ..."));
        ui::testing::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Storniranje godine ..."));
        EXPECT_EQ(w->ProgressBar1->value(), 0) << "showing it starts the bar at 0";
        EXPECT_EQ(w->ProgressBar1->maximum(), TPrenosAnim::kDefaultMaximum) << "no total yet";
        EXPECT_LE((w->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 8)
            << "centred on its owner";
        // The caller sets the maximum and steps; a second part of the work starts again.
        p.setTotal(4);
        for (int i = 1; i <= 4; ++i) {
            p.setPosition(i);
            EXPECT_EQ(w->ProgressBar1->value(), i);
        }
        p.setTotal(2);
        p.setPosition(1);
        if (qEnvironmentVariableIsSet("RULENDO_SHOT")) {   // a look at it on a real display
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 700)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            w->screen()->grabWindow(0).save(qEnvironmentVariable("RULENDO_SHOT"));
        }
        EXPECT_EQ(w->ProgressBar1->maximum(), 2);
        EXPECT_EQ(w->ProgressBar1->value(), 1);
        p.step();
        EXPECT_EQ(w->ProgressBar1->value(), 2);
        p.step();
        EXPECT_EQ(w->ProgressBar1->value(), 2) << "never past its maximum";
        // Escape and a close from the window system leave it to its caller.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_EQ(PrenosAnim(), w) << "it lives on for the next caller";
}

TEST_F(WindowTest, PrenosAnimAnimatesOnlyWhileActive)
{
    TPrenosAnim* w = PrenosAnim();
    w->FormActivate();
    EXPECT_TRUE(w->Animate1->running());
    const int frame = w->Animate1->frame();
    QElapsedTimer t;
    t.start();
    while (w->Animate1->frame() == frame && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(w->Animate1->frame(), frame) << "frames move on";
    w->FormDeactivate();
    EXPECT_FALSE(w->Animate1->running());
    // Activation by the window system starts it, hiding stops it.
    w->show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    EXPECT_TRUE(w->Animate1->running());
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &deactivate);
    EXPECT_FALSE(w->Animate1->running());
    QApplication::sendEvent(w, &activate);
    w->hide();
    EXPECT_FALSE(w->Animate1->running());
}

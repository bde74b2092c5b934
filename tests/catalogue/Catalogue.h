#pragma once
// The program as a user meets it: every subsystem started over a demo data root,
// signed in, and every menu item that opens a child window found by triggering it.
#include <memory>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include "app/Subsystems.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/Components.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class CatalogueTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        ShellDataTest::SetUp();
        m_startup = std::make_unique<shell::Startup>(app::Subsystems());
        m_startup->signIn = [] { return true; };
        ASSERT_TRUE(m_startup->Run());
        main().resize(1200, 900);
        main().show();
        activateMain();
        // A window's own modal loop is never part of these tests: whatever modal
        // window comes up is closed again.
        m_modals.setInterval(30);
        QObject::connect(&m_modals, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
        });
        m_modals.start();
    }
    void TearDown() override
    {
        m_modals.stop();
        m_startup.reset();
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    TGlavnaF& main() { return *m_startup->MainWindow(); }
    // The main window takes the keys again (its shortcuts see them first). Waits
    // for the main window itself to be the application's active window: a
    // dialog of it that was closed before its own activation came through (the
    // modal closer below) still counts as the main window's for
    // qWaitForWindowActive, and would keep the keys.
    void activateMain()
    {
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &main(); }));
    }
    QMdiArea* area() { return main().mdiArea(); }

    // Triggers a menu item; questions it asks end it. True when it opened or
    // brought up a child window, which is then the active one.
    bool trigger(QAction* a)
    {
        ask().clear();
        try {
            a->trigger();
            ui::testing::processEvents();
        } catch (const ui::UnscriptedQuestion&) {
        }
        ask().clear();
        return ui::activeChildWindow(area()) != nullptr;
    }

    // Runs f on every window the enabled menu items open, once per window (class
    // and caption), right after the item opened it; every window is closed after.
    void forEachWindow(const std::function<void(QAction* item, QWidget* window)>& f)
    {
        QSet<QString> seen;
        for (const ComponentInfo& c : main().Components()) {
            if (c.tip != QLatin1String("TMenuItem"))
                continue;
            auto* a = ui::findComponent<QAction>(&main(), c.name);
            if (!a || a->menu() || !a->isEnabled())
                continue;
            if (trigger(a)) {
                QWidget* w = ui::activeChildWindow(area());
                const QString key = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('|') + w->windowTitle();
                if (!seen.contains(key)) {
                    seen.insert(key);
                    ++m_windows;
                    activateMain();
                    f(a, w);
                }
            }
            closeAll();
        }
    }
    int windowsSeen() const { return m_windows; }
    // Whether a modal window that comes up is closed (the default) or left to the case.
    void closeModals(bool on) { on ? m_modals.start() : m_modals.stop(); }
    // Presses a key where the user's typing goes: the focused control of the window
    // (its first control that takes the focus when none has it yet).
    // The keys reach a control only while its window is the active one: a dialog
    // that came up and was closed a moment ago can still hold the activation on a
    // loaded machine, and the focus set meanwhile would not take.
    static void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* top = w->window();
        if (QApplication::activeWindow() != top && !QApplication::activeModalWidget()) {
            top->activateWindow();
            (void)QTest::qWaitFor([top] { return QApplication::activeWindow() == top; }, 2000);
        }
        const auto inside = [w] {
            QWidget* f = QApplication::focusWidget();
            return f && w->isAncestorOf(f);
        };
        if (!inside()) {
            for (QWidget* c : w->findChildren<QWidget*>())
                if (c->focusPolicy() != Qt::NoFocus && c->isVisible() && c->isEnabled()) {
                    c->setFocus();
                    break;
                }
            (void)QTest::qWaitFor(inside, 2000);
        }
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f && w->isAncestorOf(f) ? f : w, key, mods);
    }
    void closeAll()
    {
        for (QMdiSubWindow* s : area()->subWindowList())
            s->close();
        ui::testing::processEvents();
    }

private:
    std::unique_ptr<shell::Startup> m_startup;
    QTimer m_modals;
    int m_windows = 0;
};

// Child windows by caption and class, the year lock, progress loops and the
// keyboard conventions.
#include <QHBoxLayout>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include "platform/ui/ChildWindows.h"
#include "platform/ui/Components.h"
#include "platform/ui/Keys.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/YearLock.h"
#include "platform/ui/testing/WindowTest.h"

using namespace ui;
using ui::testing::WindowTest;

namespace {
// Drives real widgets with simulated keys, clicks and close calls and checks what is left, active
// or enabled afterwards. The child window tests share a fixture with an MDI area in a shown main
// window; there openChildWindow either brings a matching window forward or builds a new one.
// Windows are matched by caption and metaobject, so the small widget classes need Q_OBJECT:
// without it they would share QWidget's metaobject. Deletion and activation may wait for the event
// loop, so processEvents usually runs before the result is checked. The other tests build their
// own small widget trees.
class TWinA : public QWidget {
    Q_OBJECT
};
class TWinB : public QWidget {
    Q_OBJECT
};
// A window that finds nothing to show and closes itself as it is shown.
class TWinClosing : public QWidget {
    Q_OBJECT
protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // This runs while openChildWindow is still showing the window, so the window is already
        // closed before that call can return it.
        close();
    }
};
} // namespace

// Gives each test an empty MDI area in a visible main window.
class ChildWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(900, 600);
        main->show();
    }
    std::unique_ptr<QMainWindow> main;
    // Owned by main through Qt's parent link, so it goes away with the main window and must not be
    // deleted separately.
    QMdiArea* area = nullptr;
};

TEST_F(ChildWindowsTest, OneWindowPerCaptionAndClass)
{
    int locks = 0;
    // Stands in for the set-up step of a new window and counts its runs: two windows are created
    // with it and one is brought forward, so the count ends at 2.
    auto lock = [&](QWidget*) { ++locks; };
    bool created = false;
    QWidget* a1 = openChildWindow<TWinA>(area, "Glavna knjiga", lock, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(a1->windowTitle(), "Glavna knjiga");
    QWidget* other = openChildWindow<TWinA>(area, "Obrazac 5", lock);
    EXPECT_NE(other, a1) << "another caption on the same class is another window";
    EXPECT_EQ(activeChildWindow(area), other);

    // Same caption and class as a1, so no window is built, created is set back to false and the
    // set-up step is skipped.
    QWidget* again = openChildWindow<TWinA>(area, "Glavna knjiga", lock, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again, a1);
    EXPECT_EQ(activeChildWindow(area), a1) << "brought to the front";
    EXPECT_EQ(locks, 2) << "a window brought to the front is not set up again";

    QWidget* b = openChildWindow<TWinB>(area, "Glavna knjiga");
    EXPECT_NE(b, a1) << "the same caption on two classes gives two windows";
    // Two captions of TWinA and one of TWinB.
    EXPECT_EQ(childWindows(area).size(), 3);

    // Captions compare exactly: case and double blanks count.
    EXPECT_EQ(findChildWindow(area, "glavna knjiga", TWinA::staticMetaObject), nullptr);
    EXPECT_EQ(findChildWindow(area, "Glavna  knjiga", TWinA::staticMetaObject), nullptr);
    EXPECT_EQ(findChildWindow(area, "Glavna knjiga", TWinA::staticMetaObject), a1);

    // A closed window is gone; opening again creates a new one.
    a1->parentWidget()->close();
    // Closing may leave the deletion pending; running the events completes it before the lookup.
    ui::testing::processEvents();
    EXPECT_EQ(findChildWindow(area, "Glavna knjiga", TWinA::staticMetaObject), nullptr);
    // An empty set-up function is accepted.
    openChildWindow<TWinA>(area, "Glavna knjiga", {}, &created);
    EXPECT_TRUE(created);
}

// A window that is closed is never handed back: not one closed while it was
// prepared or shown, nor one closed earlier whose deletion is still pending.
TEST_F(ChildWindowsTest, AClosedWindowIsNeverReturned)
{
    // Starts as true so that the check below proves the flag is written even when no window is
    // returned.
    bool created = true;
    // The set-up step itself closes the window here, before the caller gets it; the next call
    // covers a window closed by its own show event.
    EXPECT_EQ(openChildWindow<TWinA>(area, "Kursna lista", [](QWidget* w) { w->close(); }, &created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(openChildWindow<TWinClosing>(area, "Pregled Log fajla"), nullptr);
    ui::testing::processEvents();
    EXPECT_TRUE(childWindows(area).isEmpty()) << "their frames went with them";
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // QPointer turns null when the widget is deleted, which lets the test tell a closed window
    // that still exists from one that is gone.
    QPointer<QWidget> a = openChildWindow<TWinA>(area, "Glavna knjiga");
    ASSERT_TRUE(a);
    a->close();   // its deletion is pending until the events run
    QWidget* b = openChildWindow<TWinA>(area, "Glavna knjiga", {}, &created);
    EXPECT_TRUE(created);
    // The old window still occupies its memory at this point, so a different address really means
    // a different window.
    EXPECT_NE(b, a.data());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    ui::testing::processEvents();
    EXPECT_FALSE(a);
    // With the old window deleted, the same caption finds b, and nothing is created.
    EXPECT_EQ(openChildWindow<TWinA>(area, "Glavna knjiga", {}, &created), b);
    EXPECT_FALSE(created);
}

TEST_F(ChildWindowsTest, ActivationRunsWheneverAChildWindowComesToTheFront)
{
    QWidget* a = openChildWindow<TWinA>(area, "Pregled Log fajla");
    int activations = 0;
    onActivation(a, [&] { ++activations; });
    QWidget* b = openChildWindow<TWinB>(area, "Opcije...");
    ui::testing::processEvents();
    EXPECT_EQ(activeChildWindow(area), b);
    // Opening the windows may already have caused activations, so the checks count from here.
    const int before = activations;
    openChildWindow<TWinA>(area, "Pregled Log fajla");   // back to the front
    ui::testing::processEvents();
    EXPECT_EQ(activations, before + 1);
    // Two switches, but just the second brings a to the front, so the count rises by one, from
    // before + 1 to before + 2.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    ui::testing::processEvents();
    EXPECT_EQ(activations, before + 2);
}

TEST_F(ChildWindowsTest, ComponentsAreFoundByNameAcrossWindowsAndMenus)
{
    QMenu* menu = main->menuBar()->addMenu("Servis programa");
    menu->setObjectName("Servisprograma1");
    QAction* item = menu->addAction("Opcije...");
    item->setObjectName("Opcije1");
    auto* button = new PushButton("Finansijsko", main.get());
    button->setObjectName("BitBtn10");
    // Shares its caption with the menu action above. The lookups use object names, so "Opcije1"
    // and "TOpcijeF" stay distinct.
    QWidget* child = openChildWindow<TWinA>(area, "Opcije...");
    child->setObjectName("TOpcijeF");
    auto* inner = new PushButton("Prihvati", child);
    inner->setObjectName("BitBtn1");

    EXPECT_EQ(findComponent(main.get(), "Opcije1"), item);
    EXPECT_EQ(findComponent(main.get(), "Servisprograma1"), menu);
    EXPECT_EQ(findComponent(main.get(), "BitBtn10"), button);
    EXPECT_EQ(findComponent(main.get(), "TOpcijeF"), child);
    // This button sits inside a child window, so the search has to go down through the MDI area
    // and the frame.
    EXPECT_EQ(findComponent(main.get(), "BitBtn1"), inner);
    EXPECT_EQ(findComponent("BitBtn1"), inner) << "over all top-level windows";
    EXPECT_EQ(findComponent(main.get(), "Nema"), nullptr);

    EXPECT_TRUE(setComponentEnabled(main.get(), "Opcije1", false));
    EXPECT_TRUE(setComponentEnabled(main.get(), "BitBtn10", false));
    // The result tells whether a component of that name was found, not what state it had before.
    EXPECT_FALSE(setComponentEnabled(main.get(), "Nema", false));
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(ui::testing::click(main.get(), "BitBtn10")) << "a disabled button cannot be clicked";
}


TEST_F(ChildWindowsTest, AWindowWhoseControlsGrowGrowsItsSubWindowAndNeverShrinksIt)
{
    QWidget* w = openChildWindow<TWinA>(area, "Bruto bilans");
    auto* lay = new QVBoxLayout(w);
    auto* first = new QLineEdit(w);
    lay->addWidget(first);
    QList<QLineEdit*> more;
    for (int i = 0; i < 12; ++i) {
        more << new QLineEdit(w);
        // A hidden widget takes no room in a layout, so the sub-window can start small.
        more.back()->hide();
        lay->addWidget(more.back());
    }
    // The ten characters are repeated 30 times. At 300 characters the label has to wrap, and its
    // height then depends on the width it gets.
    auto* note = new QLabel(QString("Napomena: ").repeated(30), w);
    note->setWordWrap(true);
    note->hide();
    lay->addWidget(note);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->resize(300, 120);
    ui::testing::processEvents();
    // The hidden controls come up: the sub-window alone would keep its size and squash them.
    for (QLineEdit* e : more)
        e->show();
    note->show();
    // Called after the controls are shown, since hidden ones would not count towards the size
    // needed.
    growChildWindow(w);
    ui::testing::processEvents();
    for (QLineEdit* e : more)
        EXPECT_GE(e->height(), e->minimumSizeHint().height());
    // For a wrapped label the minimum must be taken at its actual width: a narrower label needs
    // more lines and so more height.
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the wrapped label at its width";
    // Fewer controls, or a window the user made larger: it keeps its size.
    sub->resize(500, 700);
    for (QLineEdit* e : more)
        e->hide();
    growChildWindow(w);
    // Hiding the twelve fields lowers the size needed, yet the frame keeps exactly the 500 by 700
    // set above.
    EXPECT_EQ(sub->size(), QSize(500, 700));
    QWidget alone;
    // A widget without a sub-window around it, and null on the next line, must be accepted; the
    // test just needs both calls to return.
    growChildWindow(&alone);
    growChildWindow(nullptr);
}
TEST_F(WindowTest, YearLockDisablesPanelButtonsExceptPovratak)
{
    QWidget w;
    auto* top = new Panel(&w);
    auto* novi = new PushButton("Novi", top);
    // The mnemonic's ampersand is part of the caption, so the exception has to hold for
    // "&Povratak" as well.
    auto* povratak = new PushButton("&Povratak", top);
    auto* speed = new SpeedButton("...", top);
    // A panel on a panel: its button is locked like those on the outer one.
    auto* nested = new Panel(top);
    auto* nestedBtn = new PushButton("Obriši", nested);
    // The button's direct parent counts. This plain widget lies on a panel, but the button on it
    // is not locked.
    auto* deeper = new QWidget(top);          // not directly on a panel
    auto* deepBtn = new PushButton("Ispis", deeper);
    auto* loose = new PushButton("Izmeni", &w);   // not on a panel at all
    // The button here does sit directly on a panel, but that panel lies in a frame, which keeps it
    // out of the lock.
    auto* frame = new Frame(&w);
    auto* framePanel = new Panel(frame);
    auto* frameBtn = new PushButton("Novi", framePanel);
    auto* qtButton = new QPushButton("Prihvati", top);   // any push button counts

    applyYearLock(&w);

    EXPECT_FALSE(novi->isEnabled());
    EXPECT_FALSE(nestedBtn->isEnabled());
    EXPECT_FALSE(qtButton->isEnabled());
    EXPECT_TRUE(povratak->isEnabled());
    EXPECT_TRUE(speed->isEnabled());
    EXPECT_TRUE(deepBtn->isEnabled());
    EXPECT_TRUE(loose->isEnabled());
    EXPECT_TRUE(frameBtn->isEnabled());
}

TEST_F(WindowTest, RefusedButtonsTurnRedAndBack)
{
    QWidget w;
    auto* b = new PushButton("Prihvati", &w);
    auto* box = new QLineEdit(&w);
    // Taken before the first change, so that the test can prove that switching the red off
    // restores the former colour.
    const QColor normal = b->palette().color(QPalette::ButtonText);
    setCaptionRed(b, true);
    setRefusedBackground(box, true);
    EXPECT_TRUE(isCaptionRed(b));
    EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 206, 206));
    setCaptionRed(b, false);
    EXPECT_FALSE(isCaptionRed(b));
    EXPECT_EQ(b->palette().color(QPalette::ButtonText), normal);
    // A disabled button looks disabled, whether it was red or not.
    const QColor disabled = w.palette().color(QPalette::Disabled, QPalette::ButtonText);
    for (bool red : {true, false}) {
        setCaptionRed(b, red);
        EXPECT_EQ(b->palette().color(QPalette::Disabled, QPalette::ButtonText), disabled);
    }
}

TEST_F(WindowTest, ProgressLoopIsNotReentered)
{
    QProgressBar bar;
    int runs = 0, refused = 0;
    // A std::function rather than auto, because the body refers to the loop by name in order to
    // queue it again.
    std::function<void()> loop = [&] {
        // The guard is keyed by its name and holds until this call returns. A nested call gets a
        // guard that tests false.
        ReentryGuard guard("Obrada");
        if (!guard) {
            ++refused;
            // A refused call leaves before it queues anything, so each queued call ends here and
            // the number of refusals stays at one per step.
            return;
        }
        ++runs;
        Progress p(5, &bar);
        for (int i = 0; i < 5; ++i) {
            // A click that arrives between records tries to start the loop again.
            QMetaObject::invokeMethod(&bar, loop, Qt::QueuedConnection);
            // Handles pending events, so the call queued just above runs inside this step. Five
            // steps give five refusals while runs stays at 1.
            p.step();
            EXPECT_EQ(bar.value(), i + 1);
        }
    };
    loop();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(refused, 5) << "pending events ran between records, and were refused";
    EXPECT_FALSE(ReentryGuard::isRunning("Obrada"));
    ReentryGuard after("Obrada");
    EXPECT_TRUE(after) << "once the loop has ended it can run again";
}

TEST_F(WindowTest, ProgressWindowShowsAndCloses)
{
    QPointer<QProgressBar> bar;
    {
        // Without a bar of the caller's, Progress provides one in a window of its own, which lasts
        // as long as this object.
        Progress p(3, nullptr, "Obrada");
        bar = p.bar();
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->window()->isVisible());
        EXPECT_TRUE(bar->window()->windowFlags() & Qt::WindowStaysOnTopHint);
        p.step("1");
        EXPECT_EQ(bar->value(), 1);
    }
    // The scope has ended Progress; running the events lets a deletion that was merely posted take
    // place before the pointer is checked.
    ui::testing::processEvents();
    EXPECT_TRUE(bar.isNull());
}

TEST_F(WindowTest, EnterClicksDefaultAndEscapeClicksCancel)
{
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* edit = new QLineEdit(&w);
    auto* ok = new PushButton("Prihvati", &w);
    auto* other = new PushButton("Ispis", &w);
    auto* back = new PushButton("Povratak", &w);
    lay->addWidget(edit);
    lay->addWidget(ok);
    lay->addWidget(other);
    lay->addWidget(back);
    setDefaultButton(&w, ok);
    setCancelButton(&w, back);
    int oks = 0, backs = 0, others = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(back, &QPushButton::clicked, [&] { ++backs; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    w.show();
    // Keyboard focus needs an active window, so this comes before setFocus.
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);   // a focused button takes Enter itself
    // Disabled after the first Escape has been counted, so the second one must leave backs at 1.
    back->setEnabled(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);    // a disabled cancel button does nothing
    // Two Return and two Escape keys were sent. One Return went to the default button and one to
    // the focused button, and just the first Escape took effect.
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(others, 1);
}

TEST_F(WindowTest, KeyPreviewRunsShortcutsWhateverHasTheFocus)
{
    QMainWindow w;
    auto* area = new QMdiArea(&w);
    w.setCentralWidget(area);
    w.show();
    QApplication::setActiveWindow(&w);
    // Declared after the window it watches, so it is destroyed before it.
    KeyPreview preview(&w);
    int f5 = 0, ctrlI = 0;
    preview.add(QKeySequence(Qt::Key_F5), [&] { ++f5; });
    preview.add(QKeySequence(Qt::CTRL | Qt::Key_I), [&] { ++ctrlI; });

    QWidget* child = openChildWindow<TWinA>(area, "Sifrarnik");
    // The focus lies in a field of a child window, well below the main window that holds the
    // shortcuts.
    auto* edit = new QLineEdit(child);
    edit->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(f5, 1);
    EXPECT_EQ(ctrlI, 1);

    // The focused child window's own shortcut for the same key wins.
    auto* own = new QAction(child);
    own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // A shortcut works through the widgets its action has been added to; being the action's parent
    // is not enough.
    child->addAction(own);
    int ownHits = 0;
    QObject::connect(own, &QAction::triggered, [&] { ++ownHits; });
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    // Still 1 from the first press: the key must not run both handlers.
    EXPECT_EQ(ctrlI, 1);
    EXPECT_EQ(ownHits, 1);
}

TEST_F(WindowTest, KeyTypedInListGoesToTheOtherField)
{
    QWidget w;
    auto* list = new QListWidget(&w);
    list->addItems({"Ana", "Petar"});
    auto* pass = new PasswordEdit(&w);
    pass->setText("x");
    // From here on, text typed in the list is to end up in the password field.
    forwardTyping(list, pass);
    w.show();
    QApplication::setActiveWindow(&w);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);     // moving in the list stays in the list
    // Both keys are sent to the list itself, even after the focus has moved: "x" becomes "xa" and
    // then "xab". If taking the focus selected the old text, typing would overwrite the "x".
    QTest::keyClicks(list, "ab");
    EXPECT_EQ(pass->text(), "xab");
    EXPECT_EQ(pass->cursorPosition(), 3);
    EXPECT_TRUE(pass->hasFocus());
}


TEST_F(WindowTest, NotebookPagesAreChosenByName)
{
    Notebook nb;
    QWidget* p30 = nb.addPage("30");
    nb.addPage("31");
    EXPECT_TRUE(nb.setActivePage("31"));
    EXPECT_EQ(nb.activePage(), "31");
    // The result tells whether the page exists, so callers can detect a wrong name.
    EXPECT_FALSE(nb.setActivePage("99"));
    EXPECT_EQ(nb.activePage(), "31") << "an unknown page leaves the notebook as it is";
    EXPECT_TRUE(nb.setActivePage("30"));
    EXPECT_EQ(nb.currentWidget(), p30);
}

TEST_F(WindowTest, ANotebookIsAsWideAsItsActivePage)
{
    Notebook nb;
    // Pages as windows build them: a layout with controls.
    const auto page = [&](const char* name, int width) {
        QWidget* p = nb.addPage(name);
        auto* l = new QHBoxLayout(p);
        auto* child = new QWidget(p);
        // The layout passes this minimum on to the page, so the page needs at least this width
        // plus the layout's margins.
        child->setMinimumWidth(width);
        l->addWidget(child);
    };
    page("1", 100);
    page("2", 900);
    ASSERT_TRUE(nb.setActivePage("1"));
    // A stack that sized itself over all its pages would report at least 900 here because of page
    // "2".
    EXPECT_LT(nb.minimumSizeHint().width(), 900);
    ASSERT_TRUE(nb.setActivePage("2"));
    EXPECT_GE(nb.minimumSizeHint().width(), 900);
    // Going back must make the notebook narrow again, so a width remembered from the wide page
    // would fail.
    ASSERT_TRUE(nb.setActivePage("1"));
    EXPECT_LT(nb.minimumSizeHint().width(), 900);
}


namespace {
// A child window closed from inside: "Povratak" (and Escape, its cancel button) call close().
class TClosing : public QWidget {
    Q_OBJECT
public:
    TClosing()
    {
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        povratak = new ui::PushButton(QStringLiteral("Povratak"), this);
        l->addWidget(edit);
        l->addWidget(povratak);
        // The button closes this widget and not the frame around it, so the frame has to follow by
        // itself.
        connect(povratak, &QPushButton::clicked, this, &QWidget::close);
        // Escape clicks this button and so takes the same path through close().
        ui::setCancelButton(this, povratak);
    }
    // Makes closeEvent turn the request down, as a window with unfinished work might.
    bool refuse = false;
    QLineEdit* edit;
    ui::PushButton* povratak;
protected:
    // An ignored event stops the closing and leaves the window open, whether the request came from
    // the widget or from its frame.
    void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
};
} // namespace

TEST_F(ChildWindowsTest, EveryWayOfClosingAChildTakesItsFrameAlong)
{
    // Each entry pairs a name, used in the failure messages, with one way to close the window.
    // Some start at the widget and others at its frame or the keyboard.
    const std::vector<std::pair<const char*, std::function<void(TClosing*)>>> ways = {
        {"Povratak", [](TClosing* w) { w->povratak->click(); }},
        {"Escape", [](TClosing* w) { w->edit->setFocus(); QTest::keyClick(w->edit, Qt::Key_Escape); }},
        {"the border icon", [](TClosing* w) { w->parentWidget()->close(); }},
        {"Ctrl+F4", [](TClosing* w) { w->edit->setFocus(); QTest::keyClick(w->edit, Qt::Key_F4, Qt::ControlModifier); }},
        {"close() from code", [](TClosing* w) { w->close(); }},
    };
    main->activateWindow();
    // The keyboard entries depend on focus, which needs an active window, so the test stops here
    // if main does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    for (const auto& [name, close] : ways) {
        auto* w = openChildWindow<TClosing>(area, QStringLiteral("Prozor"));
        auto* other = openChildWindow<TWinA>(area, QStringLiteral("Drugi"));
        // Opening the second window brought it to the front, so the one to be closed must be
        // activated again.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        ui::testing::processEvents();
        ASSERT_EQ(activeChildWindow(area), w) << name;
        close(w);
        ui::testing::processEvents();
        // Two frames were open and one must be left. A frame that outlived its contents would make
        // this 2.
        EXPECT_EQ(area->subWindowList().size(), 1) << name << ": no empty frame is left";
        EXPECT_EQ(childWindows(area), QList<QWidget*>{other}) << name;
        // Each round starts from an empty area; a window left over would be found by its caption
        // and reused.
        other->parentWidget()->close();
        ui::testing::processEvents();
        EXPECT_TRUE(area->subWindowList().isEmpty()) << name;
    }

    // A window that refuses to close keeps its frame, whichever way it is asked.
    auto* w = openChildWindow<TClosing>(area, QStringLiteral("Prozor"));
    w->refuse = true;
    w->povratak->click();
    // Asks through the frame, after the button has asked through the widget; both must be refused.
    w->parentWidget()->close();
    ui::testing::processEvents();
    ASSERT_EQ(childWindows(area), QList<QWidget*>{w});
    EXPECT_TRUE(w->isVisible());
    w->refuse = false;
    // With the refusal lifted the same window closes normally, so the refused attempts left
    // nothing blocked.
    w->close();
    ui::testing::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // Escape closes a window without a cancel button; a disabled cancel button keeps it.
    auto* plain = openChildWindow<TWinA>(area, QStringLiteral("Bez dugmeta"));
    QTest::keyClick(plain, Qt::Key_Escape);
    ui::testing::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    w = openChildWindow<TClosing>(area, QStringLiteral("Prozor"));
    w->povratak->setEnabled(false);
    w->edit->setFocus();
    // The disabled button swallows the key: Escape must not fall back to closing the window
    // directly, as it does where no cancel button is set.
    QTest::keyClick(w->edit, Qt::Key_Escape);
    ui::testing::processEvents();
    EXPECT_EQ(childWindows(area), QList<QWidget*>{w});
}

TEST_F(ChildWindowsTest, InnerWindowsCarryTheProgramsIconAndDialogsTheirWholeTitle)
{
    QWidget* w = openChildWindow<TWinA>(area, QStringLiteral("Prozor"));
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowIcon().cacheKey(), ui::programIcon().cacheKey());
    // Two empty icons would also have equal keys, so this makes sure there is a real picture
    // behind the comparison.
    EXPECT_FALSE(ui::programIcon().pixmap(16, 16).isNull());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), ui::programIcon().cacheKey()) << "ui::Application sets it";

    QDialog d;
    d.setWindowTitle(QStringLiteral("Velmora Rulendo 3 - Promena firme i poslovne godine (izbor kontnog plana)"));
    // Far narrower than the title, so the width checked below cannot come from this call.
    d.resize(120, 80);
    d.show();   // ui::Application widens it as it shows
    QFont bold = d.font();
    bold.setBold(true);
    EXPECT_GE(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()));
    d.hide();
}

#include "test_windows.moc"

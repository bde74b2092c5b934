// The report window's frame: pages by caption, one window per caption, search texts parked
// while another child window is active and kept across a preview, Esc as "Povratak".
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"

using ledger::TIzvestaji1F;

namespace {

// Four account codes chosen so that the prefixes give different counts: "4" leaves three rows,
// "41" two, "42" one, and no filter all four.
struct Accounts {
    db::MemTable t;
    Accounts()
    {
        t.addField("Sifra konta", db::FieldType::Alpha, 10);
        t.open();
        for (const char* k : {"4111", "4112", "4211", "1201"}) {
            t.append();
            t["Sifra konta"] = QString::fromLatin1(k);
            t.post();
        }
    }
};

class ReportWindow : public ::testing::Test {
protected:
    // PreviewPending is static and would carry over from an earlier test, so it is reset here. The
    // application must exist before the QMdiArea, as Qt allows no widget without it.
    void SetUp() override
    {
        ui::testing::ensureApplication();
        ui::testing::scripted().clear();
        TIzvestaji1F::PreviewPending = false;
        areaPtr = std::make_unique<QMdiArea>();
        areaPtr->resize(900, 700);
        areaPtr->show();
    }
    TIzvestaji1F* open(const QString& caption)
    {
        return ui::openChildWindow<TIzvestaji1F>(areaPtr.get(), caption);
    }
    // A plain child window. addSubWindow() wraps the widget in a QMdiSubWindow that becomes its
    // parent, and activate() relies on that parent.
    QWidget* other()
    {
        auto* w = new QWidget;
        w->setWindowTitle("Druga");
        QMdiSubWindow* sub = area().addSubWindow(w);
        sub->show();
        return w;
    }
    void activate(QWidget* w)
    {
        area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        // Lets pending events run, so that parking and restoring are finished before the caller
        // checks them.
        ui::testing::processEvents();
    }
    std::unique_ptr<QMdiArea> areaPtr;
    QMdiArea& area() { return *areaPtr; }
};

} // namespace

TEST_F(ReportWindow, PagesAreChosenByCaptionAndACaptionHasOneWindow)
{
    TIzvestaji1F* w = open("Kartice glavne knjige");
    // Numbers 1 to 56 without 24 make 55 pages, so page numbers cannot serve as notebook indexes.
    EXPECT_EQ(w->Notebook1->count(), 55);
    EXPECT_EQ(w->Page("24"), nullptr);
    for (const char* p : {"1", "9", "23", "25", "56"})
        EXPECT_TRUE(w->SelectPage(p)) << p;
    // An unknown number is refused and leaves the page as it was, 56 from the end of the loop.
    EXPECT_FALSE(w->SelectPage("57"));
    EXPECT_EQ(w->ActivePage(), "56");
    EXPECT_EQ(w->ReportVariant, "");
    EXPECT_FALSE(w->ByWorkUnits);
    EXPECT_FALSE(w->FromBudget);
    // A value of our own, to show that opening the same caption again returns this window without
    // resetting it.
    w->ReportVariant = "Obrazac OZ RJ";
    EXPECT_EQ(open("Kartice glavne knjige"), w);                 // brought to the front
    EXPECT_EQ(w->ReportVariant, "Obrazac OZ RJ");
    EXPECT_NE(open("Bruto bilans"), w);                          // another report, another window
    EXPECT_EQ(area().subWindowList().size(), 2);
}

TEST_F(ReportWindow, TheWindowOpensWithTheClientAreaItsPagesAreLaidOutFor)
{
    TIzvestaji1F* w = open("Kartice glavne knjige");
    ui::testing::processEvents();
    EXPECT_GE(w->width(), 432);
    EXPECT_GE(w->height(), 420);
}

TEST_F(ReportWindow, SearchTextsAreParkedWhileAnotherWindowIsActive)
{
    Accounts a;
    TIzvestaji1F* w = open("Kartice glavne knjige");
    ledger::SearchPanel* s = w->AddSearchPanel("9", &a.t, "Edit28", "Label106", {"Sifra konta"});
    ASSERT_TRUE(s);
    s->Edit->setText("41");
    EXPECT_EQ(a.t.recordCount(), 2);
    s->Edit->setText("4'1");                                      // typed text is a value, not filter text
    EXPECT_EQ(a.t.recordCount(), 0);
    s->Edit->setText("41");
    QWidget* o = other();
    activate(o);
    EXPECT_EQ(a.t.recordCount(), 4);                              // no filter while the window is inactive
    // The text waits in the hidden Kept label while the edit is empty, and activating the window
    // puts it back.
    EXPECT_EQ(s->Edit->text(), "");
    EXPECT_EQ(s->Kept->text(), "41");
    EXPECT_TRUE(s->Kept->isHidden());
    activate(w);
    EXPECT_EQ(s->Edit->text(), "41");
    EXPECT_EQ(a.t.recordCount(), 2);
    // Printing with the text kept: the preview leaves text and filter in place, and the
    // flag is consumed by the activation after it.
    TIzvestaji1F::PreviewPending = true;
    // Starting at -1 tells a callback that never ran from one that saw no rows.
    int seen = -1;
    w->ShowPreview([&] { seen = a.t.recordCount(); });
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(TIzvestaji1F::PreviewPending);
    EXPECT_EQ(s->Edit->text(), "41");
    EXPECT_EQ(a.t.recordCount(), 2);
    activate(o);                                                  // and the next switch parks it again
    EXPECT_EQ(a.t.recordCount(), 4);
    activate(w);
    EXPECT_EQ(a.t.recordCount(), 2);
}

TEST_F(ReportWindow, EscapeIsPovratakAndClosingRemovesTheFilters)
{
    Accounts a;
    TIzvestaji1F* w = open("Kartice glavne knjige (sa analitikama)");
    ledger::SearchPanel* s = w->AddSearchPanel("44", &a.t, "Edit53", "Label175", {"Sifra konta"});
    s->Edit->setText("42");
    EXPECT_EQ(a.t.recordCount(), 1);
    // The window is deleted when it closes, so w must not be used after Esc; the QPointer turns
    // null instead of dangling.
    QPointer<TIzvestaji1F> alive(w);
    w->BitBtn6->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to a button inside the window, because Esc has to work while a control holds the focus.
    QApplication::sendEvent(w->BitBtn6, &esc);
    ui::testing::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(a.t.recordCount(), 4);
    EXPECT_TRUE(area().subWindowList().isEmpty());
}

TEST_F(ReportWindow, EverySearchTextIsKeptBeforeAnyIsCleared)
{
    // The analytics card: clearing the account search clears the analytics search.
    Accounts a, b;
    TIzvestaji1F* w = open("Kartice glavne knjige (sa analitikama)");
    ledger::SearchPanel* accounts = w->AddSearchPanel("44", &a.t, "Edit53", "Label175", {"Sifra konta"});
    ledger::SearchPanel* analytics = w->AddSearchPanel("44", &b.t, "Edit54", "Label179", {"Sifra konta"});
    // Any change of the account text now clears the analytics text. Parking one panel at a time
    // would lose "42" as soon as the accounts edit was emptied, and on return the analytics text
    // has to be put back after the account text.
    QObject::connect(accounts->Edit, &QLineEdit::textChanged, analytics->Edit, &QLineEdit::clear);
    // The account text is typed first, since typing it second would wipe the analytics text.
    accounts->Edit->setText("4");
    analytics->Edit->setText("42");
    activate(other());
    EXPECT_EQ(accounts->Kept->text(), "4");
    EXPECT_EQ(analytics->Kept->text(), "42");
    EXPECT_EQ(b.t.recordCount(), 4);
    activate(w);
    EXPECT_EQ(accounts->Edit->text(), "4");
    EXPECT_EQ(analytics->Edit->text(), "42");
    EXPECT_EQ(a.t.recordCount(), 3);
    EXPECT_EQ(b.t.recordCount(), 1);
}

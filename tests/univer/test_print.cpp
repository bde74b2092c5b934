// F10 of the code-list window: the lists with a print open the report window on their page,
// whose "Ispis" previews the list under the page's title.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include "ledger/windows/Izvestaji1F.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/univer/UniverTest.h"

namespace {
// The expected texts hold letters such as the one in "Izveštaj", so the literals are decoded as
// UTF-8; Latin-1 would garble them and the comparisons would fail.
QString u(const char* s) { return QString::fromUtf8(s); }
}

// For each list the chain runs from the list window to the report window to the preview, which
// arrives as a scripted message whose title and text can be checked.
TEST_F(UniverTest, F10OpensTheReportPageOfTheListAndItsPrintShowsTheList)
{
    // A null heading means that the text of the preview is not checked for that list.
    struct Case { const char* list; const char* window; const char* page; const char* label; const char* title;
                  const char* button; const char* heading; };
    const Case cases[] = {
        {"Popis valuta", "Ispis popisa valuta", "32", "Izveštaj: Popis valuta", "Popis valuta", "BitBtn33", "Valuta"},
        {"Popis jedinica mera", "Ispis popisa jedinica mera", "32", "Izveštaj: Popis jedinica mera",
         "Popis jedinica mera", "BitBtn33", "Jedinice mera"},
        {"Vrste promena u glavnoj knjizi", "Ispis popisa dokumenata glavne knjige", "32",
         "Izveštaj: Vrste promena u glavnoj knjizi", "Vrste promena u glavnoj knjizi", "BitBtn33",
         "Dokumenti glavne knjige"},
        {"Popis radnih (organizacionih) jedinica", "Ispis popisa radnih (organizacionih) jedinica", "32",
         "Izveštaj: Popis radnih (organizacionih) jedinica", "Popis radnih (organizacionih) jedinica", "BitBtn33",
         nullptr},
        {"Kontni plan", "Ispis kontnog plana", "27", "Izveštaj: Kontni plan", "Kontni plan", "BitBtn28", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TUniver1F* list = open(u(c.list));
        ASSERT_NE(list, nullptr);
        list->Action1Execute();
        // The report window takes over as active child; had F10 opened nothing, the list would
        // still be active and the cast would give null.
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u(c.window));
        EXPECT_EQ(w->ActivePage(), QString::fromLatin1(c.page));
        // Page 27 has its own label and title edit. The other cases share page 32, where the title
        // is what tells the lists apart.
        const bool chart = QString::fromLatin1(c.page) == QStringLiteral("27");
        auto* label = w->findChild<QLabel*>(chart ? QStringLiteral("Label110") : QStringLiteral("Label131"));
        auto* title = w->findChild<QLineEdit*>(chart ? QStringLiteral("Edit30") : QStringLiteral("Edit36"));
        ASSERT_TRUE(label && title);
        EXPECT_EQ(label->text(), u(c.label));
        EXPECT_EQ(title->text(), u(c.title));
        // Messages from earlier steps are dropped, so the single entry expected below must come
        // from the print button.
        ui::testing::scripted().clear();
        ASSERT_TRUE(ui::testing::click(w, QString::fromLatin1(c.button)));
        // This refers to the live record of messages, so it is read before the next round clears
        // it.
        const auto& asked = ui::testing::scripted().asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, u(c.title));
        if (c.heading) {
            EXPECT_TRUE(asked[0].text.contains(u(c.heading)));
        }
        // The report goes before the list it came from, and the events are run so that the next
        // round starts without leftovers.
        w->close();
        list->close();
        ui::testing::processEvents();
    }
}

TEST_F(UniverTest, F10OfAListWithoutAPrintOpensNothing)
{
    TUniver1F* list = open(u("Popis poreza"));
    ASSERT_NE(list, nullptr);
    list->Action1Execute();
    // The list itself stays the active child, which shows that no report window was put in front
    // of it.
    EXPECT_EQ(main().ActiveChild(), list);
}

// The menu route needs no open list. Its window captions are its own: the ledger document kinds
// open as "Ispis vrsta promena u glavnoj knjizi" here, but as "Ispis popisa dokumenata glavne
// knjige" through F10.
TEST_F(UniverTest, ThePrintItemsOfTheCodeListMenuOpenTheirPages)
{
    struct Case { const char* item; const char* window; const char* page; const char* title; int help; };
    const Case cases[] = {
        {"Kontniplan2", "Ispis kontnog plana", "27", "Kontni plan", 69},
        {"Popisvaluta2", "Ispis popisa valuta", "32", "Popis valuta", 74},
        {"Popisjedincamera2", "Ispis popisa jedinica mera", "32", "Popis jedinica mera", 75},
        {"Popisdokumenataglavneknjige2", "Ispis vrsta promena u glavnoj knjizi", "32",
         "Vrste promena u glavnoj knjizi", 76},
        {"Popisradnihorganizacionihjedinica2", "Ispis popisa radnih (organizacionih) jedinica", "32",
         "Popis radnih (organizacionih) jedinica", 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto* item = qobject_cast<QAction*>(main().OwnComponent(QString::fromLatin1(c.item)));
        ASSERT_NE(item, nullptr);
        // Triggering a disabled action does nothing in Qt, so this check gives the plain reason
        // before a missing window would.
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u(c.window));
        EXPECT_EQ(w->ActivePage(), QString::fromLatin1(c.page));
        // The title edit depends on the page, as in the F10 test: Edit30 on page 27, Edit36 on
        // page 32.
        auto* title = w->findChild<QLineEdit*>(QString::fromLatin1(c.page) == QStringLiteral("27") ? QStringLiteral("Edit30") : QStringLiteral("Edit36"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), u(c.title));
        w->close();
        ui::testing::processEvents();
    }
}

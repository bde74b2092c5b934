// The menu items that open the report pages of the tax forms' variants, and
// form OZ from the payroll window's F10.
#include <QAction>
#include <QLabel>
#include "ledger/windows/Izvestaji1F.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Shows the main window before each test, since the tests open report windows from its menu and
// press their buttons.
class Openers : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        main().resize(1200, 800);
        main().show();
    }
    // Prints the first run of the list (page 50: for the unit 002); the preview's text.
    QString print(ledger::TIzvestaji1F* w, const QString& page)
    {
        // The list of runs is a dataset shared by the report windows, so its current row is set
        // here instead of in the window's grid.
        db::Dataset* od = ledger::TIzvestaji1F::Shared(QStringLiteral("OD"));
        EXPECT_TRUE(od && od->active());
        od->first();
        // Page 50 prints for one work unit, so the unit's row has to be current before the button
        // is pressed.
        if (page == QStringLiteral("50")) {
            EXPECT_TRUE(ds("RadJed").locate(QStringLiteral("Sifra"), QStringLiteral("002")));
        }
        // Exactly one new preview must follow the click. Otherwise an empty text is returned and
        // the caller's search fails, instead of finding the words in the preview of an earlier
        // case.
        const int before = int(ask().asked().size());
        EXPECT_TRUE(ui::testing::click(w, page == QStringLiteral("50") ? QStringLiteral("BitBtn54")
                                                                      : QStringLiteral("BitBtn32")));
        return int(ask().asked().size()) == before + 1 ? ask().asked().last().text : QString();
    }
};

} // namespace

// Runs every case through the same path: menu item, window, page, print. A missing window ends the
// whole test, while a failed expectation names its item and the loop goes on.
TEST_F(Openers, EachVariantsItemOpensItsWindowAndPageAndPrintsItsForm)
{
    // One row per menu item: the item's name, the window title, the page number, the label that
    // names the report, and a text that the print must contain.
    struct Case { const char* item; const char* caption; const char* page; const char* label; const char* printed; };
    // The caption alone does not identify a case: "Obrazac OPJ" appears on page 31 for the whole
    // firm and on page 50 by work unit, so the page and the printed text are compared as well.
    const Case cases[] = {
        {"ObrazacPPOPJsaspecifikacijom3", "Obrazac OPJ", "31", "Label129", "Specifikacija uz poresku prijavu"},
        {"ObrazacPPOPJzaporodiljskabolovanja1", "Obrazac OPJ Por", "31", "Label129", "Specifikacija uz poresku prijavu"},
        {"ObrazacPPOPJzabolovanjapreko30dana1", "Obrazac OPJ Bol", "31", "Label129", "Specifikacija uz poresku prijavu"},
        {"ObrazacPPOPJzabolovanjapreko30dana100naknada1", "Obrazac OPJ 30Bol100", "31", "Label129",
         "Specifikacija uz poresku prijavu"},
        {"ObrazacPPOD1zaporodiljskabolovanja1", "Obrazac OD-1 por", "31", "Label129", "NA TERET DRUGIH ISPLATIOCA"},
        {"ObrazacPPOD1zabolovanjapreko30dana1", "Obrazac OD-1 bol", "31", "Label129", "NA TERET DRUGIH ISPLATIOCA"},
        {"ObrazacPPOD1zabolovanjapreko30dana100naknada1", "Obrazac OD-1 30bol100", "31", "Label129",
         "NA TERET DRUGIH ISPLATIOCA"},
        {"ObrazacPPODporadnimjedinicama1", "Obrazac OD", "50", "Label206", "(002 Skola)"},
        {"ObrazacPPOD1poradnimjedinicama1", "Obrazac OD-1", "50", "Label206", "GODINE   (002 Skola)"},
        {"ObrazacPPOD1poradnimjedinicama4", "Obrazac OD-1 30bol100", "50", "Label206", "GODINE   (002 Skola)"},
        {"ObrazacPPOPJporadnimjedinicama1", "Obrazac OPJ", "50", "Label206", "(002 Skola)"},
        {"ObrazacPPOPJporadnimjedinicama3", "Obrazac OPJ Bol", "50", "Label206", "(002 Skola)"},
    };
    for (const Case& c : cases) {
        // the items stay hidden in the menu; shown, they work
        if (auto* a = ui::findComponent<QAction>(&main(), QString::fromLatin1(c.item)))
            a->setVisible(true);
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem(c.item));
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_EQ(w->windowTitle(), u(c.caption)) << c.item;
        EXPECT_EQ(w->ActivePage(), QString::fromLatin1(c.page)) << c.item;
        const QString label = w->findChild<QLabel*>(QString::fromLatin1(c.label))->text();
        EXPECT_TRUE(label.startsWith(u("Izveštaj: Obrazac"))) << c.item;
        // The flag must be set for the items of page 50 and clear for those of page 31, since one
        // window class serves both.
        EXPECT_EQ(w->ByWorkUnits, QString::fromLatin1(c.page) == QStringLiteral("50")) << c.item;
        const QString t = print(w, QString::fromLatin1(c.page));
        EXPECT_TRUE(t.contains(u(c.printed))) << c.item << "\n" << t.toStdString();
        // Closes the window so that the next item does not start with this one still open.
        w->close();
    }
}

// The payroll window works on two datasets, the staff and their payroll rows. Both are placed on
// employee 003 before F10, and the form must be that employee's.
TEST_F(Openers, F10OfThePayrollWindowOpensFormOzOfTheCurrentRow)
{
    QWidget* p = openItem("Obracunplatazastalnozaposlene1");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("003")));
    // Chooses the payroll row of April's first part; the staff row alone does not say which run is
    // meant.
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record("003", 4, 1)));
    auto* f10 = p->findChild<QAction*>(QStringLiteral("Action1"));
    ASSERT_NE(f10, nullptr);
    // trigger() bypasses the keyboard, so the binding to F10 is checked separately.
    EXPECT_EQ(f10->shortcut(), QKeySequence(Qt::Key_F10));
    f10->trigger();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Obrazac OZ"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("30"));
    // Opening the report window must not move the staff dataset: it still has to stand on 003 when
    // the print button is pressed.
    EXPECT_EQ(stal().fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn31")));
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_TRUE(ask().asked().last().text.contains(u("Ime (ime oca) prezime: | Vesna Vesic")));
}

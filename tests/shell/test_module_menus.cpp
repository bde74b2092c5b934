// The module menus of the program's subsystems: every item under its component
// name and caption in its place, no shortcut keys, only the fund-import submenu
// hidden, each item a row of Kompon.db under its module, rights disabling items
// by name, and every item that has a command running it without an error.
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTextStream>
#include "app/Subsystems.h"
#include "budget_export/BudgetExportSubsystem.h"
#include "codelists/windows/KlaseF.h"
#include "contracts/LineCalc.h"
#include "hr/ServiceYears.h"
#include "payments/CashDesk.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/db/Database.h"
#include "platform/workbook/Output.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/SubsystemMenus.h"
#include "shell/windows/Help.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/windows/IzborComboF.h"
#include "payments/windows/IzborBlagajne.h"
#include "payroll/windows/IzborObracunF.h"
#include <QDate>
#include <QTest>
#include "platform/ui/testing/TestSupport.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"
#include "shell/Subsystem.h"
#include "tests/shell/ShellDataTest.h"

namespace {

// One item of a module menu: "depth|name|caption".
using Rows = QStringList;

// The expected items of each module menu, in order (tests/fixtures/module_menus.tsv:
// menu, depth, component name, caption; tab-separated).
QList<std::pair<QString, Rows>> expectedMenus()
{
    QFile f(QStringLiteral(RULENDO_TEST_FIXTURES "/module_menus.tsv"));
    // EXPECT and not ASSERT, because the fatal macros of GoogleTest need a function that returns
    // void. Without the file the list stays empty, and the counts in the tests that use it fail as
    // well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<std::pair<QString, Rows>> out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char('\t'));
        // A line that does not split into exactly four cells, such as a blank one, is passed over
        // without a failure; the totals checked by the tests are what reveal a damaged row.
        if (cells.size() != 4)
            continue;
        // A new menu begins whenever the first cell differs from the previous one, so the rows of
        // one menu must stand together in the fixture. A menu split in two places would give two
        // entries of the same name and raise the menu count.
        if (out.isEmpty() || out.last().first != cells[0])
            out.append({cells[0], {}});
        // Drops the menu cell and joins the rest in the form that builtRows produces: the cells
        // "Finans", "1", "X", "Y" become "1|X|Y".
        out.last().second.append(cells.mid(1).join(QLatin1Char('|')));
    }
    return out;
}

// Goes depth first, each item before the items of its submenu, which is the order of the fixture.
// Separators go into actions but not into rows, so the two lists can differ in length and must not
// be paired by index.
void walk(QMenu* menu, int depth, Rows& rows, QList<QAction*>& actions)
{
    for (QAction* a : menu->actions()) {
        actions.append(a);
        if (a->isSeparator())
            continue;
        // The name and the caption are put in by one two-argument arg() call, so a percent sign
        // followed by a digit in the name is not taken for a placeholder when the caption is
        // filled in.
        rows.append(QStringLiteral("%1|%2|%3").arg(depth).arg(a->objectName(), a->text()));
        if (a->menu())
            walk(a->menu(), depth + 1, rows, actions);
    }
}

// The items of a main menu as built, and every action under it (separators too).
Rows builtRows(const TGlavnaF& main, const QString& menu, QList<QAction*>* all = nullptr)
{
    Rows rows;
    QList<QAction*> actions;
    // The titles on the menu bar are depth 0 and their items start at 1. A title's own action is
    // added here because walk() sees just the actions inside a menu.
    for (QMenu* m : main.mainMenu(menu)->menus()) {
        actions.append(m->menuAction());
        rows.append(QStringLiteral("0|%1|%2").arg(m->menuAction()->objectName(), m->title()));
        walk(m, 1, rows, actions);
    }
    // Replaces the caller's list and does not append to it, so a list used again holds the actions
    // of one menu.
    if (all)
        *all = actions;
    return rows;
}

// Starts the program with the sign-in dialog replaced by a function, so a test can set rights
// without going through the window. The tests about menu structure alone skip start() and install
// the menus on a bare TGlavnaF.
class ModuleMenus : public ShellDataTest {
protected:
    void TearDown() override
    {
        // The current user is set through a free function and not held by the fixture, so it is
        // cleared here to keep one test's user from reaching the next.
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    // The start-up with the program's subsystems; the sign-in runs before and
    // applies the rights rows as the sign-in window does.
    bool start(shell::Startup& s, const QList<shell::RightRow>& rights = {},
               const std::function<void(TGlavnaF&)>& before = {})
    {
        // The function is kept in s and called from s.Run(), so it holds s by reference and its
        // own copies of rights and before. The hook runs ahead of ApplyUserRights, which lets a
        // test install commands that the rights must then overrule.
        s.signIn = [&s, rights, before] {
            if (before)
                before(*s.MainWindow());
            s.MainWindow()->ApplyUserRights(rights);
            return true;
        };
        return s.Run();
    }
};

} // namespace

TEST_F(ModuleMenus, EveryMenuHoldsItsItemsInOrderWithoutShortcutsAndOnlyTheFundImportAndTaxFormVariantsHidden)
{
    TGlavnaF main;
    shell::InstallMenus(main, app::Subsystems());
    const auto expected = expectedMenus();
    // Fatal, because a short or empty list would let the loop below pass with little or nothing
    // compared.
    ASSERT_EQ(expected.size(), 19);
    for (const auto& [menu, rows] : expected) {
        SCOPED_TRACE(menu.toStdString());
        ASSERT_NE(main.mainMenu(menu), nullptr);
        QList<QAction*> actions;
        // One comparison covers names, captions, depth and order; the same call also hands back
        // the actions, separators included, for the checks of single items.
        EXPECT_EQ(builtRows(main, menu, &actions), rows);
        for (QAction* a : actions) {
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
            const bool fundImport = a->objectName() == QLatin1String("Importpodatakafondsolidarnosti1") ||
                                    a->objectName() == QLatin1String("N78");
            // the payroll tax forms' variants stay in the menu, hidden
            static const QStringList hiddenForms{
                QStringLiteral("ObrazacPPODporadnimjedinicama1"), QStringLiteral("ObrazacPPOD1poradnimjedinicama"),
                QStringLiteral("ObrazacPPOPJporadnimjedinicama1"), QStringLiteral("ObrazacPPOPJporadnimjedinicama"),
                QStringLiteral("ObrazacPPOPJsaspecifikacijom2"), QStringLiteral("ObrazacPPOD11"),
                // and the fixed-asset count entry and the two lists, shown only by the older menu,
                // and the batch runs, hidden in the standard menus
                QStringLiteral("Unospopisa1"), QStringLiteral("Popisnalista1"), QStringLiteral("Popisinventara1"),
                QStringLiteral("ObrazacREV31"), QStringLiteral("ObrazacREV41"), QStringLiteral("ObrazacREV51"),
                QStringLiteral("Pregledrevalorizacijepokontima1"),
                QStringLiteral("Amortizacijaosnovnogsredstva1"), QStringLiteral("Revalorizacijaosnovnogsredstva1"),
                // and the opening-balance commands (the repair in a hidden submenu)
                QStringLiteral("MenuItem69"), QStringLiteral("Brisanjepocetnogstanja1"), QStringLiteral("Pomocnefunkcije1")};
            // Works in both directions: a listed item must be hidden and an unlisted one must be
            // visible. For MenuItem69 the right side is !false && !true, which is false, so a
            // visible MenuItem69 fails. A newly hidden item has to be added to the list above.
            EXPECT_EQ(a->isVisible(), !fundImport && !hiddenForms.contains(a->objectName()))
                << a->objectName().toStdString();
            // The only separator is the fund import's, the one the sign-in shows with it.
            if (a->isSeparator()) {
                EXPECT_EQ(a->objectName(), QStringLiteral("N78"));
            }
        }
    }
    auto* separator = qobject_cast<QAction*>(main.findChild<QAction*>(QStringLiteral("N78")));
    ASSERT_NE(separator, nullptr);
    // Switched on and then off again, so the submenu and its separator are shown to follow the
    // setting both ways and not just to keep their initial state.
    main.SetVestralaImportVisible(true);
    EXPECT_TRUE(separator->isVisible());
    EXPECT_TRUE(qobject_cast<QAction*>(main.OwnComponent(QStringLiteral("Importpodatakafondsolidarnosti1")))->isVisible());
    main.SetVestralaImportVisible(false);
    EXPECT_FALSE(separator->isVisible());
    EXPECT_FALSE(qobject_cast<QAction*>(main.OwnComponent(QStringLiteral("Importpodatakafondsolidarnosti1")))->isVisible());
}

TEST_F(ModuleMenus, EveryItemIsAComponentOfItsModuleInKompon)
{
    shell::Startup s(app::Subsystems());
    ASSERT_TRUE(start(s));
    TPodaciF& p = *s.Podaci();
    // Joins the three columns into one text so that a case is a single comparison: "TMenuItem",
    // "Finans" and "Obrasci - Uvoz firmi" become "TMenuItem Finans: Obrasci - Uvoz firmi".
    const auto row = [&p](const QString& name) {
        const db::Row r = p.Root->select(QStringLiteral("SELECT \"Tip\", \"Modul\", \"Caption\" FROM Kompon "
                                                        "WHERE \"Name\" = :n"),
                                         {{QStringLiteral("n"), name}})
                              .value(0);
        return r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() + QStringLiteral(": ") +
               r.value(2).toString();
    };
    int items = 0;
    for (const auto& [menu, rows] : expectedMenus())
        for (const QString& r : rows) {
            ++items;
            // Takes the middle one of the three parts, the component name: "1|X|Y" gives "X".
            const QString name = r.section(QLatin1Char('|'), 1, 1);
            // Exactly one row is required: none would leave the item out of the component table,
            // and two would make a lookup by name ambiguous.
            EXPECT_EQ(p.Root->scalar(QStringLiteral("SELECT COUNT(*) FROM Kompon WHERE \"Name\" = :n"),
                                     {{QStringLiteral("n"), name}})
                          .toInt(),
                      1)
                << name.toStdString();
        }
    // Fixes the total over the menus, since a fixture that lost rows would otherwise just give the
    // loop fewer names to check.
    EXPECT_EQ(items, 540);
    const struct {
        const char* name;
        const char* row;
    } cases[] = {
        {"Finansijskoknjigovodstvo1", "TMenuItem Finans: Finansijsko knjigovodstvo"},
        {"Glavnaknjiga1", "TMenuItem Finans: Finansijsko knjigovodstvo - Glavna knjiga"},
        {"Zatvaranjeklase4i71", "TMenuItem Finans: Obrasci - Zatvaranje konta klasa 4 i 7"},
        {"Importfirmi1", "TMenuItem Finans: Obrasci - Uvoz firmi"},   // hidden, still protectable
        {"Popisartikala1", "TMenuItem Sifrarnici: Glavni sifrarnici - Popis proizvoda, materijala i usluga  "},
        {"Blagajnacekova3", "TMenuItem Blaga: Blagajna cekova - Blagajna cekova"},
        {"MenuItem56", "TMenuItem Kadrovska: Kadrovska evidencija - Evidencija prisustva stalno zaposlenih"},
        {"MenuItem30", "TMenuItem Kadrovska: Obracun - Generisanje obracuna (ugovor o angazovanju)"},
        {"Unospodataka3", "TMenuItem Kadrovska: Unos - Unos podataka"},
        {"Avansi2", "TMenuItem Isib: Zahtevi za placanje - Avansi"},
        {"MenuItem88", "TMenuItem OsnovnaSredstva: Popis - Popisna lista osnovnih sredstava"},
        {"Izvetajoukupnoostvarenomprometu1", "TMenuItem Porez: Izvestaji - Izveštaj o ukupno ostvarenom prometu"},
    };
    // The expected rows are read as UTF-8 because a caption may hold a letter outside ASCII, as
    // "Izveštaj" does. The comparison is exact, so the two blanks that end the caption of
    // Popisartikala1 count too.
    for (const auto& c : cases)
        EXPECT_EQ(row(QString::fromLatin1(c.name)), QString::fromUtf8(c.row));
    // The separator is an action with a name but has no row, so it cannot be reached through the
    // component table.
    EXPECT_EQ(p.Root->scalar(QStringLiteral("SELECT COUNT(*) FROM Kompon WHERE \"Name\" = 'N78'")).toInt(), 0);
}

TEST_F(ModuleMenus, RightsDisableItemsAndSubmenusByNameAtSignInAndTheImportBookStaysDisabled)
{
    // Gives five items an empty command before the rights are applied. Whatever is disabled
    // afterwards is therefore disabled in spite of having a command.
    const auto probe = [](TGlavnaF& m) {
        for (const char* n : {"Glavnaknjiga1", "Otvorenestavke1", "MenuItem56", "Knjigaizdatihracuna2",
                              "Knjigaizdatihracunazaizvozdobara2"})
            m.SetCommand(QString::fromLatin1(n), [] {});
    };
    shell::Startup s(app::Subsystems());
    // Four kinds of row: an item, a submenu (Bulansi1), a name written in other letter case
    // (menuitem56 must still disable MenuItem56), and a row whose flag is false, which must leave
    // its item enabled.
    ASSERT_TRUE(start(s,
                      {{QStringLiteral("TMenuItem"), QStringLiteral("Glavnaknjiga1"), true},
                       {QStringLiteral("TMenuItem"), QStringLiteral("Bulansi1"), true},
                       {QStringLiteral("TMenuItem"), QStringLiteral("menuitem56"), true},
                       {QStringLiteral("TMenuItem"), QStringLiteral("Otvorenestavke1"), false}},
                      probe));
    TGlavnaF& main = *s.MainWindow();
    const auto enabled = [&main](const char* n) {
        QObject* o = main.OwnComponent(QString::fromLatin1(n));
        EXPECT_NE(o, nullptr) << n;
        // EXPECT_NE does not stop the lambda, so the null test is needed before the property is
        // read. A missing component then counts as disabled, next to the failure already reported
        // with its name.
        return o && o->property("enabled").toBool();
    };
    EXPECT_FALSE(enabled("Glavnaknjiga1"));
    EXPECT_FALSE(enabled("Bulansi1"));
    EXPECT_FALSE(enabled("MenuItem56"));
    EXPECT_TRUE(enabled("Otvorenestavke1"));
    // An item with neither a rights row nor a command from the hook, as a check that the rows do
    // not reach beyond the names they give.
    EXPECT_TRUE(enabled("Izvestaji4"));
    // The import book (3.4x) is shown disabled for everyone, its command installed or not.
    EXPECT_TRUE(enabled("Knjigaizdatihracuna2"));
    EXPECT_FALSE(enabled("Knjigaizdatihracunazaizvozdobara2"));
    main.ModuleButton(QStringLiteral("BitBtn10"))->click();   // installing the menu keeps what the rights decided
    EXPECT_FALSE(enabled("Glavnaknjiga1"));
    // The next sign-in without those rows gives them back.
    main.ApplyUserRights({});
    // An empty list must undo the earlier rows and not merely add nothing to them, otherwise one
    // user's limits would pass to the next. The import book does not depend on the rows, so it
    // stays disabled below.
    EXPECT_TRUE(enabled("Glavnaknjiga1"));
    EXPECT_TRUE(enabled("Bulansi1"));
    EXPECT_TRUE(enabled("MenuItem56"));
    EXPECT_FALSE(enabled("Knjigaizdatihracunazaizvozdobara2"));
    main.ModuleButton(QStringLiteral("BitBtn4"))->click();   // "Fakturisanje"
    // Opening the menu of another module must not enable the item either.
    EXPECT_FALSE(enabled("Knjigaizdatihracunazaizvozdobara2"));
}

// Triggers the commands for real, one after another in the same program, so windows opened by
// earlier items are still there when later ones run. An item passes if it asks nothing unexpected,
// and the log is checked once at the end.
TEST_F(ModuleMenus, EveryEnabledItemRunsWithoutAnError)
{
    shell::Startup s(app::Subsystems());
    ASSERT_TRUE(start(s));
    TGlavnaF& main = *s.MainWindow();
    // the form 4 workbooks lay out the template of the program folder
    QDir().mkpath(workbook::templatesFolder());
    // QFile::copy does not overwrite, so a template already in the folder is kept. The folder has
    // to exist first, because copy does not create it.
    QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/3_13_Obrazac_ZapFinansije.xlsx"),
                workbook::templatesFolder() + QStringLiteral("/3_13_Obrazac_ZapFinansije.xlsx"));
    // Commands that ask before they act (year-end closings and year tools);
    // their subsystem's tests run them.
    const QStringList asksFirst = {
        QStringLiteral("Zatvaranjeklase4i71"),      QStringLiteral("Zatvaranjekontaklasa568i91"),
        QStringLiteral("Zatvaranjeklase012i31"),    QStringLiteral("Otvaranjepocetnogstanja1"),
        QStringLiteral("Otvaranjepocetnogstanja2"), QStringLiteral("Storniranjegodine1"),
        QStringLiteral("Otvaranjepocetnogstanjazarobnomaterijalno1"),
        QStringLiteral("Automatskiprenoskoeficijenata1"),   // the operation chooser first
        // the PPP-PD returns: the period dialog first
        QStringLiteral("PPPPDPlate1"), QStringLiteral("PPPPDPlate2"),
        QStringLiteral("PPPPDPorodiljskoodsustvo2"), QStringLiteral("PPPPDPorodiljskoodsustvo3"),
        QStringLiteral("PPPPDBolovanjepreko30dana2"), QStringLiteral("PPPPDBolovanjepreko30dana3"),
        QStringLiteral("PPPPDUgovori2"), QStringLiteral("PPPPDUgovori3"), QStringLiteral("PPPPDUgovori4"),
        QStringLiteral("PPPPDUgovori5"),
        // Treasury form 4 from salaries and benefits: the period dialog first
        QStringLiteral("Automatskopopunjvanjeplata2"), QStringLiteral("Automatskopopunjvanjeplata3"),
        QStringLiteral("Automatskopopunjvanjeporodiljskoodsustvo2"), QStringLiteral("Automatskopopunjvanjeporodiljskoodsustvo3"),
        QStringLiteral("Automatskopopunjvanjebolovanjapreko30dana2"), QStringLiteral("Automatskopopunjvanjebolovanjapreko30dana3"),
        QStringLiteral("Automatskopopunjavanjeugovora2"), QStringLiteral("Automatskopopunjavanjeugovora3"),
        QStringLiteral("Automatskopopunjavanjeugovora4"), QStringLiteral("Automatskopopunjavanjeugovora5"),
        // the contract date repair: its message after
        QStringLiteral("Inicijalnopopunjavanjedatumaplacanjakodugovora2"),
        QStringLiteral("Inicijalnopopunjavanjedatumaplacanjakodugovora3"),
        QStringLiteral("Inicijalnopopunjavanjedatumaplacanjakodugovora4"),
        QStringLiteral("Inicijalnopopunjavanjedatumaplacanjakodugovora5"),
        // the PPP-PO fill: tells its end (tests/returns)
        QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja1"),
        QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja3"),
        QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja4"),
        QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja5"),
        QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja6"),
        QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja7"),
        // the imports of firms and persons: the file dialog first (tests/exchange)
        QStringLiteral("Importfirmi1"), QStringLiteral("Uvozlica1"),
    };
    int ran = 0;
    for (const auto& [menu, rows] : expectedMenus()) {
        // The menu is made the current one before its items are triggered, as it would be for a
        // user who picks from it.
        main.SwitchModule(nullptr, menu);
        QList<QAction*> actions;
        // Called for the actions it hands back; the returned rows are not needed here.
        builtRows(main, menu, &actions);
        for (QAction* a : actions) {
            // A submenu's action is skipped because it opens a menu and runs no command of its
            // own. Disabled actions are skipped because trigger() does nothing on them, and they
            // would be counted in ran as if they had worked.
            if (a->isSeparator() || a->menu() || !a->isEnabled() || !a->isVisible() ||
                asksFirst.contains(a->objectName()))
                continue;
            SCOPED_TRACE(a->objectName().toStdString());
            // Commands that begin with a question by design: answered No.
            const bool asks = a->objectName() == QLatin1String("Proenakontnogplanautokugodine1");
            // Queued ahead of trigger(), since the command may ask its question before trigger()
            // returns.
            if (asks)
                ask().button(7);
            a->trigger();
            // Lets posted events run while the trace still names this item, so a late message is
            // charged to the command that caused it.
            ui::testing::processEvents();
            ++ran;
            // An error message would raise the count above what is expected, so this is also the
            // check that the command did not fail visibly. The text uses value(0), which gives an
            // empty entry when the one expected question never came.
            EXPECT_EQ(ask().asked().size(), asks ? 1 : 0) << ask().asked().value(0).title.toStdString() << ": "
                                                          << ask().asked().value(0).text.toStdString();
            // Emptied for each item, so that the count above starts from zero every time.
            ask().clear();
        }
    }
    // Catches an error that was logged without a message on the screen. It covers the whole run,
    // so the log text is needed to tell which command wrote it.
    EXPECT_FALSE(logText().contains(QStringLiteral("Greska"))) << logText().toStdString();
    main.mdiArea()->closeAllSubWindows();
    // Guards against a run in which each item was skipped. The number itself is not fixed but goes
    // into the GoogleTest report through RecordProperty.
    EXPECT_GT(ran, 0);
    RecordProperty("items_run", ran);
}

TEST_F(ModuleMenus, ThreePayrollReportSubmenusSetTheHelpTopicWhenOpened)
{
    TGlavnaF main;
    shell::InstallMenus(main, app::Subsystems());
    // Sends the signal that Qt emits before a menu is shown, without showing it, and then reads
    // the topic from the main window, where opening a submenu is expected to leave it.
    const auto open = [&main](const char* name) {
        emit qobject_cast<QAction*>(main.OwnComponent(QString::fromLatin1(name)))->menu()->aboutToShow();
        return shell::HelpContext(&main);
    };
    EXPECT_EQ(open("Rekapitulacijazaradaponacinuisplate3"), 111);
    EXPECT_EQ(open("SpecifikacijaisplateNETOzarada3"), 112);
    EXPECT_EQ(open("Rekapitulacijadoprinosazauplatu3"), 114);
    // Depends on the order of these lines: the submenu leaves the topic of the one opened before
    // it in place. Moved directly after the first line, it would give 111.
    EXPECT_EQ(open("Rekapitulacijaporezazauplatu3"), 114);   // has no topic of its own
}

// The windows of one class are told apart by their caption. Running the command again must bring
// back the open window and set it up again without piling up what the first run had put there.
TEST_F(ModuleMenus, ACodeListCommandRunAgainAppliesItsSettingsToItsOpenWindow)
{
    shell::Startup s(app::Subsystems());
    ASSERT_TRUE(start(s));
    TGlavnaF& main = *s.MainWindow();
    main.ModuleButton(QStringLiteral("BitBtn2"))->click();   // "Sifrarnici"
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Klasifikacijausluga1")));
    // The cast gives null when another kind of window came to the front, so the assertion after it
    // checks the class as well as that a window opened.
    auto* services = qobject_cast<TKlaseF*>(main.ActiveChild());
    ASSERT_NE(services, nullptr);
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Klasifikacijaproizvoda1")));
    auto* products = qobject_cast<TKlaseF*>(main.ActiveChild());
    ASSERT_NE(products, nullptr);
    EXPECT_NE(products, services);   // one class, two captions: two windows
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Klasifikacijausluga1")));
    // Third click, second time for this item: the same pointer shows that the open window was
    // brought forward and no new one made.
    EXPECT_EQ(main.ActiveChild(), services);
    QStringList choices;
    for (int i = 0; i < services->ComboBox1->count(); ++i)
        choices << services->ComboBox1->itemText(i);
    // If the second run added the choices without clearing them first, the list would read Sifra,
    // Naziv, Sifra, Naziv.
    EXPECT_EQ(choices, (QStringList{QStringLiteral("Sifra"), QStringLiteral("Naziv")}));
    EXPECT_EQ(services->ComboBox1->currentText(), QStringLiteral("Sifra"));
    // The topic belongs to the window and not to its class, so running the services command again
    // must not change the topic of the products window.
    EXPECT_EQ(shell::HelpContext(services), 97);
    EXPECT_EQ(shell::HelpContext(products), 96);

    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Kursnalista1")));
    EXPECT_EQ(shell::HelpContext(main.ActiveChild()), 93);
    EXPECT_EQ(main.ActiveChild()->windowTitle(), QStringLiteral("Kursna lista"));

    // F2: the partner directory, the window of its menu item.
    main.RunShortcut(QStringLiteral("PosPartn"));
    QWidget* partners = main.ActiveChild();
    ASSERT_NE(partners, nullptr);
    EXPECT_EQ(partners->windowTitle(), QStringLiteral("Imenik pravnih lica"));
    ASSERT_TRUE(ui::testing::click(&main, QStringLiteral("Pravnalicafirme1")));
    // The shortcut and the menu item must arrive at one shared window, so the click after the
    // shortcut may not open a second one.
    EXPECT_EQ(main.ActiveChild(), partners);
    // Closes the child windows while the start-up object, with its main window and data module,
    // still exists.
    main.mdiArea()->closeAllSubWindows();
}

// Ties the catalogue of code lists to the menus: an entry whose item name is not in a menu would
// have a command that no user could reach.
TEST_F(ModuleMenus, EveryItemThatOpensACodeListIsInTheMenusAndEnabled)
{
    TGlavnaF main;
    shell::InstallMenus(main, app::Subsystems());
    // A QSet of QString compares letter case, so a catalogue name that differs from the menu's
    // just in case is reported.
    QSet<QString> names;
    for (const ComponentInfo& c : main.Components())
        names.insert(c.name);   // exactly: commands are installed by the exact name
    int items = 0;
    for (const codelists::CatalogueEntry& e : codelists::Catalogue())
        for (const QString& item : e.menuItems) {
            ++items;
            EXPECT_TRUE(names.contains(item)) << item.toStdString() << " (" << e.caption.toStdString() << ")";
            // A missing name was already reported by the line above; the null test lets the loop
            // go on and report the other names too.
            if (auto* a = qobject_cast<QAction*>(main.OwnComponent(item))) {
                EXPECT_TRUE(a->isEnabled()) << item.toStdString();
            }
        }
    // Keeps the test from passing on an empty or nearly empty catalogue.
    EXPECT_GT(items, 40);
}

TEST_F(ModuleMenus, EachExportWindowOfEachMainWindowKeepsItsOwnRequestKindAndSource)
{
    // Two main windows stand for two workstations in one process.
    TGlavnaF first;
    TGlavnaF second;
    first.show();
    second.show();
    shell::InstallMenus(first, app::Subsystems());
    shell::InstallMenus(second, app::Subsystems());
    // Opens a plain QWidget as the child window and hands it the two numbers. That is enough here,
    // because the values are looked up by the window pointer and not by its class.
    const auto open = [](TGlavnaF& main, const QString& caption, int kind, int source) {
        QWidget* w = main.OpenChildForm<QWidget>(caption);
        main.HandSelector(w, QStringLiteral("IsibDocType"), kind);
        main.HandSelector(w, QStringLiteral("IsibModuleType"), source);
        return w;
    };
    QWidget* commitment = open(first, QStringLiteral("Isib: Avansi - Eksport u XML zahteva za preuzimanje obaveze"), 1, 11);
    QWidget* transport = open(first, QStringLiteral("Isib: Obracun prevoza - Eksport u XML zahteva za placanje"), 2, 6);
    QWidget* salaries = open(second, QStringLiteral("Isib: Obracun licnih dohodaka - Eksport u XML zahteva za placanje"), 2, 1);
    // Makes the first window active although transport was opened after it. The values read below
    // must come from the window passed in, whichever one is in front. The parent of a widget
    // placed in a QMdiArea is its QMdiSubWindow, hence the cast.
    first.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(commitment->parentWidget()));
    EXPECT_EQ(budget_export::IsibDocType(commitment), 1);
    EXPECT_EQ(budget_export::IsibModuleType(commitment), 11);
    EXPECT_EQ(budget_export::IsibDocType(transport), 2);
    EXPECT_EQ(budget_export::IsibModuleType(transport), 6);
    // The same kind as transport but another source, held in the other main window: a value shared
    // by the process would give both windows the numbers handed over last.
    EXPECT_EQ(budget_export::IsibDocType(salaries), 2);
    EXPECT_EQ(budget_export::IsibModuleType(salaries), 1);
    // Handed again by its command, a window takes the new kind; the others keep theirs.
    second.HandSelector(salaries, QStringLiteral("IsibDocType"), 1);
    // The kind of salaries goes from 2 to 1 while transport, in the other main window, stays at 2.
    EXPECT_EQ(budget_export::IsibDocType(salaries), 1);
    EXPECT_EQ(budget_export::IsibDocType(transport), 2);
    // A null window gives 0, a value that none of the windows above was handed.
    EXPECT_EQ(budget_export::IsibDocType(nullptr), 0);
    first.mdiArea()->closeAllSubWindows();
    second.mdiArea()->closeAllSubWindows();
}

// Uses the real sign-in dialog where the other tests of this fixture call ApplyUserRights
// directly, so it covers the path from the stored row to the disabled item.
TEST_F(ModuleMenus, TheSignInAppliesTheUsersRowsAndShowsTheFundImportByTheOption)
{
    shell::Startup s(app::Subsystems());
    bool signedIn = false;
    // Runs inside s.Run(), when the data module and the main window are there but nobody has
    // signed in. The row and the option must be stored before the dialog runs, since signing in is
    // what applies them.
    s.signIn = [&] {
        TGlavnaF& main = *s.MainWindow();
        main.SetCommand(QStringLiteral("Glavnaknjiga1"), [] {});
        main.SetCommand(QStringLiteral("Otvorenestavke1"), [] {});
        s.Podaci()->Root->exec(QStringLiteral("INSERT INTO Korisnici1 (\"RecGla\", \"Tip\", \"Name\", \"Nedostupno\") "
                                              "VALUES (1, 'TMenuItem', 'Glavnaknjiga1', 1)"));
        s.Podaci()->SetOption(QStringLiteral("blnVestralaImport"), true);
        // The second function works the dialog while the first is blocked in Run(). An ASSERT in
        // it leaves just that function and not the whole test.
        ui::testing::runModal([&] { signedIn = main.signIn()->Run(); }, [](QWidget* w) {
            auto* d = qobject_cast<TIdentifikacijaF*>(w);
            ASSERT_NE(d, nullptr);
            d->selectUser(QStringLiteral("Administrator"));
            d->BitBtn1->click();
        });
        return signedIn;
    };
    // Set up before Run(), because the question comes during the start-up and has to find its
    // answer ready.
    ask().then([](const ui::ScriptedInteraction::Asked&) { return QStringLiteral("7"); });   // the backup reminder
    ASSERT_TRUE(s.Run());
    TGlavnaF& main = *s.MainWindow();
    // Both items have a command, so the difference between them comes from the one stored row.
    EXPECT_FALSE(main.OwnComponent(QStringLiteral("Glavnaknjiga1"))->property("enabled").toBool());
    EXPECT_TRUE(main.OwnComponent(QStringLiteral("Otvorenestavke1"))->property("enabled").toBool());
    EXPECT_TRUE(qobject_cast<QAction*>(main.OwnComponent(QStringLiteral("Importpodatakafondsolidarnosti1")))->isVisible());
    // The separator has to appear together with the submenu, so both are checked.
    EXPECT_TRUE(main.findChild<QAction*>(QStringLiteral("N78"))->isVisible());
}

// The side panel, its shortcuts and the modules of the rights window, as the
// program's subsystems bring them: the user meets them as before they moved
// out of the shell.
TEST_F(ModuleMenus, TheSidePanelShortcutsAndRightsModulesOfTheProgram)
{
    TGlavnaF main;
    shell::InstallMenus(main, app::Subsystems());
    // Picks the buttons out of the components by type and keeps their order, so the comparison
    // fixes the order on the panel as well as names and captions.
    QStringList panel;
    for (const ComponentInfo& c : main.Components())
        if (c.tip == QLatin1String("TBitBtn"))
            panel.append(c.name + QLatin1Char('|') + c.caption);
    EXPECT_EQ(panel, (QStringList{
                         QStringLiteral("BitBtn10|Finansijsko"), QStringLiteral("BitBtn11|Blagajna"),
                         QStringLiteral("BitBtn9|Obracun PDV"), QStringLiteral("BitBtn4|Fakturisanje"),
                         QStringLiteral("BitBtn6|Robno-materijalno"), QStringLiteral("BitBtn7|Proizvodnja"),
                         QStringLiteral("BitBtn3|Kadrovska evidencija i obracun zarada"),
                         QStringLiteral("BitBtn12|Primanja fizickih lica"), QStringLiteral("BitBtn15|Prevoz"),
                         QStringLiteral("BitBtn13|Osnovna sredstva"), QStringLiteral("BitBtn8|ISIB"),
                         QString::fromUtf8("BitBtn2|Šifrarnici"), QStringLiteral("BitBtn1|Servis programa"),
                         QStringLiteral("BitBtn5|Izlaz iz programa")}));
    EXPECT_EQ(main.ModuleButton(QStringLiteral("BitBtn3"))->minimumHeight(), 40);

    struct Case { const char* button; const char* menu; int help; };
    // The buttons that open a chooser first, BitBtn11 and BitBtn12, are left out, because a click
    // on them would wait in a modal dialog; the next test handles them. The last three cases
    // expect the same topic, 11.
    const Case cases[] = {
        {"BitBtn10", "Finans", 1}, {"BitBtn9", "Porez", 4}, {"BitBtn4", "Fakturisanje", 5},
        {"BitBtn6", "Robno", 6}, {"BitBtn7", "Proizvodnja", 7}, {"BitBtn13", "OsnovnaSredstva", 10},
        {"BitBtn8", "Isib", 11}, {"BitBtn2", "Sifrarnici", 11}, {"BitBtn15", "Prevoz", 11},
    };
    for (const Case& c : cases) {
        main.ModuleButton(QLatin1String(c.button))->click();
        EXPECT_EQ(main.currentMenuName(), QLatin1String(c.menu));
        EXPECT_EQ(shell::HelpContext(&main), c.help) << c.menu;
    }

    QStringList keys;
    for (const shell::Shortcut& k : main.Shortcuts())
        keys.append(k.action + QLatin1Char('=') + k.key);
    // Sorted so that the order in which the subsystems bring their shortcuts does not matter. The
    // sort compares letter case, which puts capitals first: SlaganjeProzora comes before fakture.
    keys.sort();
    EXPECT_EQ(keys.join(QLatin1Char(' ')),
              QStringLiteral("Bla=Ctrl+B Cenovnik=F3 FunkcOv=Ctrl+Alt+F Help=F1 Izlaz=Ctrl+I OsvezBaza=F5 "
                             "Pore=Ctrl+O PosPartn=F2 Proizv=Ctrl+P RobMate=Ctrl+R SerProg=Ctrl+E SlaganjeProzora=F12 "
                             "fakture=Ctrl+A finan=Ctrl+F kadrovi=Ctrl+K niv=Ctrl+Alt+T rmps=Ctrl+Alt+R "
                             "sifrar=Ctrl+S stv=Ctrl+D"));
    // The loop above ended on the Prevoz menu, so finding Isib afterwards proves that the shortcut
    // switched it.
    main.RunShortcut(QStringLiteral("stv"));
    EXPECT_EQ(main.currentMenuName(), QStringLiteral("Isib"));

    // This list and the captions below run in parallel, 13 entries each, so position links a key
    // to its caption: Stavke and "Kupci i dobavljaci" are both second. A module added to one
    // belongs at the same place in the other.
    EXPECT_EQ(shell::ModuleKeys(),
              (QStringList{QStringLiteral("Finans"), QStringLiteral("Stavke"), QStringLiteral("Blaga"),
                           QStringLiteral("Porez"), QStringLiteral("Fakturisanje"), QStringLiteral("Robno"),
                           QStringLiteral("Proizvodnja"), QStringLiteral("Kadrovska"), QStringLiteral("Sifrarnici"),
                           QStringLiteral("ServisPrograma"), QStringLiteral("OsnovnaSredstva"), QStringLiteral("Isib"),
                           QStringLiteral("Prevoz")}));
    EXPECT_EQ(shell::ModuleCaptions(),
              (QStringList{QStringLiteral("Finansijsko"), QStringLiteral("Kupci i dobavljaci"),
                           QStringLiteral("Blagajna"), QStringLiteral("Obracun poreza"), QStringLiteral("Fakturisanje"),
                           QStringLiteral("Robno-materijalno"), QStringLiteral("Proizvodnja"),
                           QStringLiteral("Kadrvoska evidencija"), QStringLiteral("Sifrarnici"),
                           QStringLiteral("Servis programa"), QStringLiteral("Osnovna sredstva"), QStringLiteral("ISIB"),
                           QStringLiteral("Prevoz")}));
}

// Each chooser is followed through the menu it leads to and the choice it leaves in the main
// window's State. The steps build on one another, since each expects the menu left by the one
// before.
TEST_F(ModuleMenus, TheChoosersOfTheCashDeskContractAndPayrollButtons)
{
    TGlavnaF main;
    shell::InstallMenus(main, app::Subsystems());
    main.show();
    // Puts a known menu in place first, so that the Escape below can be seen to leave it alone.
    main.BitBtn1->click();
    QPushButton* cash = main.ModuleButton(QStringLiteral("BitBtn11"));
    // First opening, cancelled: the dialog must be the cash desk chooser, and dismissing it must
    // not switch the menu.
    ui::testing::runModal([&] { cash->click(); }, [](QWidget* w) {
        ASSERT_NE(qobject_cast<TIzborBlagajne*>(w), nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(main.currentMenuName(), QStringLiteral("ServisPrograma"));
    // Second opening, accepted with entry 1: the menu and the stored kind must both become
    // "cekovi".
    ui::testing::runModal([&] { cash->click(); }, [](QWidget* w) {
        auto* d = qobject_cast<TIzborBlagajne*>(w);
        d->ComboBox1->setCurrentIndex(1);
        d->BitBtn1->click();
    });
    EXPECT_EQ(main.currentMenuName(), QStringLiteral("cekovi"));
    EXPECT_EQ(main.State<payments::ChosenCashDesk>().kind, QStringLiteral("cekovi"));

    // The contract chooser: Escape keeps the menu, the index is kept either
    // way, and another caller's entries of the shared chooser are replaced.
    main.comboChooser()->setChoices(QStringLiteral("Operacija:"), {QStringLiteral("Prenos koeficijenata")}, 0);
    QPushButton* contracts = main.ModuleButton(QStringLiteral("BitBtn12"));
    // The chooser was just filled with a single entry under another label, so four entries and the
    // label "Vrsta ugovora" prove that the button sets it up anew. Entry 2 is then picked and the
    // dialog dismissed.
    ui::testing::runModal([&] { contracts->click(); }, [](QWidget* w) {
        auto* d = qobject_cast<TIzborComboF*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Vrsta ugovora"));
        EXPECT_EQ(d->ComboBox1->count(), 4);
        EXPECT_EQ(d->ComboBox1->itemText(3), QStringLiteral("Pojedinacna poreska prijava"));
        d->ComboBox1->setCurrentIndex(2);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(main.currentMenuName(), QStringLiteral("cekovi"));
    // Escape discards the switch of menu but not the picked index, which is why the next opening
    // starts from 2.
    EXPECT_EQ(main.State<contracts::ChosenContractKind>().index, 2);
    ui::testing::runModal([&] { contracts->click(); }, [](QWidget* w) {
        auto* d = qobject_cast<TIzborComboF*>(w);
        // Nothing is picked this time: accepting the remembered entry 2 is what leads to the kind
        // "angazovanje" and its menu.
        EXPECT_EQ(d->ComboBox1->currentIndex(), 2);
        d->BitBtn1->click();
    });
    EXPECT_EQ(main.currentMenuName(), QStringLiteral("ugovorAngazovanje"));
    EXPECT_EQ(main.State<contracts::ChosenContractKind>().kind, QStringLiteral("angazovanje"));
    EXPECT_EQ(shell::HelpContext(&main), 154);

    // The payroll chooser: the month and the kind, which picks the menu.
    ui::testing::runModal([&] { main.RunShortcut(QStringLiteral("kadrovi")); }, [](QWidget* w) {
        auto* d = qobject_cast<TfrmIzborObracun*>(w);
        ASSERT_NE(d, nullptr);
        // The dialog opens on the current month, counted from 1 as QDate does.
        EXPECT_EQ(d->month(), QDate::currentDate().month());
        EXPECT_EQ(d->lblVrsta->text(), QStringLiteral("Vrsta obracuna"));
        d->cbMesec->setCurrentIndex(0);
        d->cbVrsta->setCurrentIndex(3);
        d->btnPrihvati->click();
    });
    // The first entry of the month list is stored as 0 and not as 1, so code that reads this state
    // must be ready for a month outside 1 to 12.
    EXPECT_EQ(main.State<hr::ChosenPayrollMonth>().month, 0);
    // Entry 3 of the kinds selects this menu; the month has no part in the choice of menu.
    EXPECT_EQ(main.currentMenuName(), QStringLiteral("ObrM4"));
    EXPECT_EQ(shell::HelpContext(&main), 8);
}

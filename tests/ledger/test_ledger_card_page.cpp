// Page "9" of the report window in the running program: the two Finance menu commands
// that open it, the card of the list's current account, the search over the account list
// (kept across a preview), all cards of the period, and the two workbooks.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include "app/Subsystems.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Output.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/Startup.h"
#include "tests/ledger/LedgerTest.h"

using ledger::TIzvestaji1F;

namespace {

// Decodes as UTF-8, so that letters such as the "š" in "Izveštaj" compare equal to the text in the
// window; fromLatin1 would split each of them into two wrong characters.
QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kCard = "Kartice glavne knjige";
const char* const kAll = "Sve kartice glavne knjige (koje su imale promene)";

// Every test starts from the same small year and works through the real main window. A click moves
// data from the year's tables into the shared list data set, and from there into a preview
// recorded by ask() or a workbook on disk. The expected figures all come from the lines booked in
// year(), so changing an amount there changes sums in several tests.
class LedgerCardPage : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be checked here before main is used.
        if (HasFatalFailure())
            return;
        main->show();                 // report windows follow their activations once shown
        // PreviewPending is static and outlives a window, so a value left by an earlier test in
        // the same process must not reach this one.
        TIzvestaji1F::PreviewPending = false;
        year();
    }
    // The list the page shows. Its current record decides which account the card and the journal
    // are made for, so tests call locate() on it before they click.
    db::Dataset& list() { return *startup->Podaci()->DataSet(QStringLiteral("IzvKarGlKnji")); }
    // The chart of accounts. The search test reads its filter to see that the active window sets
    // it and an inactive one takes it away.
    db::Dataset& konta() { return *startup->Podaci()->DataSet(QStringLiteral("Konta")); }

    // A chart, the firm's ledger document kind and three vouchers; 4111 and 611111 have no lines.
    void year()
    {
        // Three of these eight accounts must stay out of the list: 1 and 4111 because they are
        // "sinteticki", 611111 because nothing is booked on it. The other five are the list the
        // tests expect.
        const char* chart[][3] = {
            {"1", "Imovina", "sinteticki"}, {"121111", "Materijal", "analiticki"},
            {"241111", "Dobavljaci u zemlji", "analiticki"}, {"241112", "Dobavljaci u inostranstvu", "analiticki"},
            {"4111", "Zarade", "sinteticki"}, {"411111", "Plate", "analiticki"},
            {"611111", "Prihodi bez prometa", "analiticki"}, {"791111", "Prihodi iz budzeta", "analiticki"}};
        for (const auto& k : chart)
            godina().exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\") values (:k, :n, :t)"),
                          {{"k", u(k[0])}, {"n", u(k[1])}, {"t", u(k[2])}});
        // The document kind goes into the firm's database and not into the year's; the previews
        // join it to the voucher as "NAL Nalog za knjizenje".
        startup->Podaci()->Firma->exec(QStringLiteral(
            "insert into Sifrarnici (Sifrarnik, Sifra, Naziv) values ('Dokument glavna knjige', 'NAL', 'Nalog za knjizenje')"));
        // Each voucher balances: 1000 + 500,25 against 1500,25, then 200,10 on both sides, then 40
        // on both sides. Debit and credit of the whole year therefore both come to 1.740,35.
        // Account 241111 is in all three vouchers, which makes it the one to test filters and
        // running balances on.
        header(1, "2024-01-01");
        line(1, "121111", 1000, 0);
        line(1, "241111", 500.25, 0);
        line(1, "241112", 0, 1500.25);
        header(2, "2024-03-15");
        line(2, "411111", 200.10, 0, "01");
        line(2, "241111", 0, 200.10, "01");
        header(3, "2024-05-10");
        line(3, "241111", 40, 0, "01", "006X3");
        line(3, "791111", 0, 40, "01");
    }
    // One number serves as Record, "Broj knjizenja" and Broj, so the lines of voucher r are tied
    // to it by passing the same r to line().
    void header(int r, const char* datum)
    {
        godina().exec(QStringLiteral("insert into finglava (Record, Datum, \"Broj knjizenja\", Broj, \"Sifra dokumenta\") "
                                     "values (:r, :d, :r, :r, 'NAL')"),
                      {{"r", r}, {"d", u(datum)}});
    }
    // An empty izvor or vrsta is stored as NULL, not as an empty text. A vrsta also brings the
    // analytic P1 with it, so a line has both parts of its analytics or neither; "bez analitika"
    // is tested against that difference.
    void line(int g, const char* konto, double dug, double pot, const char* izvor = "", const char* vrsta = "")
    {
        godina().exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Sifra_izvora_finan, "
                                     "SifVrstaAnalitike, SifProj, \"Vrsta stavke\", Opis) "
                                     "values (:g, :k, :d, :p, :i, :v, :pr, 'Finansijska', :o)"),
                      {{"g", g}, {"k", u(konto)}, {"d", dug}, {"p", pot},
                       {"i", *izvor ? QVariant(u(izvor)) : QVariant()}, {"v", *vrsta ? QVariant(u(vrsta)) : QVariant()},
                       {"pr", *vrsta ? QVariant(QStringLiteral("P1")) : QVariant()}, {"o", QStringLiteral("Nalog %1").arg(g)}});
    }
    TIzvestaji1F* card() { return open("Karticaglavneknjige1"); }
    TIzvestaji1F* all() { return open("Svekarticeglavneknjigekojesuimalepromene1"); }
    // Finds a control by its object name at any depth below w. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value; the name is added to the message,
    // since the line number is the same for every caller.
    template <class T> static T* get(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // isHidden() reports the state of the control itself, whereas isVisible() would also depend on
    // whether its parents are on screen.
    static bool shown(QWidget* w, const char* name) { return !get<QWidget>(w, name)->isHidden(); }
    // The first column of the account grid, row by row in the order shown. These are the rows left
    // after the filter, so the result tests the search as well as the query.
    QStringList accounts()
    {
        QStringList out;
        for (const QStringList& r : ui::testing::gridRows(main, QStringLiteral("DBGrid6")))
            out << r.value(0);
        return out;
    }
    // The lines of the last preview that begin with `start`.
    QStringList previewLines(const QString& start)
    {
        // A preview is recorded by ask() in the same way as a message, with its cells joined by "
        // | ". The last entry is the one read, so a test that prints twice clears the record in
        // between; otherwise a second click without a preview would be judged by the first one's
        // text.
        const auto& asked = ask().asked();
        // last() needs a list that is not empty. With no preview the caller gets an empty list and
        // fails on its comparison.
        if (asked.isEmpty())
            return {};
        QStringList out;
        for (const QString& l : asked.last().text.split(u'\n'))
            if (l.startsWith(start))
                out << l;
        return out;
    }
};

} // namespace

// Both commands lead to the same page, so the table holds just what differs between them: title,
// check box caption, hint and the two workbook buttons. The second half repeats each command on an
// open window and checks what is reset and what is kept.
TEST_F(LedgerCardPage, EachCaptionOpensFromItsMenuItemWithItsSettings)
{
    // The end day is excluded from the period, so a default end of tomorrow is what takes in the
    // lines booked today.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // The member hint stands for Label251, and buttons stands for Button2 and Button3, which write
    // the workbooks.
    struct Case { const char* item; const char* caption; const char* title; const char* check; bool hint, buttons; };
    const Case cases[] = {
        {"Karticaglavneknjige1", kCard, "Kartica glavna knjige", "bez analitika", true, false},
        {"Svekarticeglavneknjigekojesuimalepromene1", kAll, "Sve kartice glavne knjige koje su imale promene",
         "Sva konta", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TIzvestaji1F* w = open(c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u(c.caption));
        EXPECT_EQ(w->ActivePage(), QStringLiteral("9"));
        EXPECT_EQ(shell::HelpContext(w), 42);
        EXPECT_EQ(get<QLabel>(w, "Label31")->text(), u("Izveštaj: Kartica glavna knjige"));
        EXPECT_EQ(get<QLineEdit>(w, "Edit9")->text(), u(c.title));
        EXPECT_EQ(get<ui::DatePicker>(w, "DateTimePicker8")->date(), QDate(2024, 1, 1));
        EXPECT_EQ(get<ui::DatePicker>(w, "DateTimePicker9")->date(), tomorrow);
        EXPECT_EQ(get<ui::DatePicker>(w, "DateTimePicker8")->maximumDate(), tomorrow);
        EXPECT_EQ(get<QComboBox>(w, "ComboBox9")->currentText(), QStringLiteral("Konto"));
        EXPECT_EQ(get<QCheckBox>(w, "CheckBox15")->text(), u(c.check));
        for (const char* n : {"CheckBox15", "Label250", "Edit77", "Edit78", "Label249", "Edit76", "Edit28", "BitBtn10"})
            EXPECT_TRUE(shown(w, n)) << n;
        EXPECT_EQ(shown(w, "Label251"), c.hint);
        EXPECT_EQ(shown(w, "Button2"), c.buttons);
        EXPECT_EQ(shown(w, "Button3"), c.buttons);
        EXPECT_TRUE(get<QLabel>(w, "Label106")->isHidden());
        // The accounts with lines, posting accounts only, in code order.
        EXPECT_EQ(accounts(), (QStringList{"121111 Materijal", "241111 Dobavljaci u zemlji",
                                           "241112 Dobavljaci u inostranstvu", "411111 Plate", "791111 Prihodi iz budzeta"}));
    }
    // The loop closes nothing, so each command has made a window of its own.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);

    // The same command again: the window comes to the front with the opener's settings.
    TIzvestaji1F* w = card();
    ASSERT_NE(w, nullptr);
    // The source and the start date are changed so that the next card() has something to undo.
    get<QLineEdit>(w, "Edit77")->setText("01");
    get<ui::DatePicker>(w, "DateTimePicker8")->setValue(QDate(2024, 3, 1));
    // Voucher 4 gives 611111 its first line. The account can then appear in the grid only if the
    // list is read again when the window is reopened.
    header(4, "2024-06-01");
    line(4, "611111", 5, 0);
    // The same pointer and an unchanged count of two show that the open window was reused.
    EXPECT_EQ(card(), w);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(get<QLineEdit>(w, "Edit77")->text(), QString());
    EXPECT_EQ(get<ui::DatePicker>(w, "DateTimePicker8")->date(), QDate(2024, 1, 1));
    EXPECT_TRUE(accounts().contains(QStringLiteral("611111 Prihodi bez prometa")));   // the list was read again
    // "Sve kartice" keeps the texts of its filter edits.
    TIzvestaji1F* a = all();
    get<QLineEdit>(a, "Edit76")->setText("4111");
    EXPECT_EQ(all(), a);
    EXPECT_EQ(get<QLineEdit>(a, "Edit76")->text(), QStringLiteral("4111"));
}

// One account is printed three times under different filters. The lines and the "Ukupno:" row are
// checked together, because a filter that reached the lines but not the sums would still give a
// card that looks right.
TEST_F(LedgerCardPage, TheCardOfTheCurrentAccountHonoursItsFiltersInLinesAndTotals)
{
    TIzvestaji1F* w = card();
    ASSERT_NE(w, nullptr);
    // The button prints the account on which the list's cursor stands, so the cursor is placed
    // first.
    ASSERT_TRUE(list().locate(QStringLiteral("Konto"), QStringLiteral("241111")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn10")));
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_EQ(ask().asked()[0].title, u("Kartica glavna knjige"));
    EXPECT_EQ(previewLines(QStringLiteral("za konto:")), QStringList{"za konto: | 241111 Dobavljaci u zemlji"});
    EXPECT_EQ(previewLines(QStringLiteral("od datuma:")),
              QStringList{u("od datuma: | 01.01.2024 | do: | ") + QDate::currentDate().addDays(1).toString("dd.MM.yyyy")});
    // The running balance after voucher 3 is 500,25 - 200,10 + 40,00 = 340,15.
    EXPECT_EQ(previewLines(QStringLiteral("10.05.2024")), QStringList{"10.05.2024 | 3 | NAL Nalog za knjizenje | Nalog 3 | 40,00 | 0,00 | 340,15 | "});
    // The debit is 500,25 + 40,00 = 540,25, the credit is the 200,10 of voucher 2, and their
    // difference equals the last running balance.
    EXPECT_EQ(previewLines(QStringLiteral("Ukupno:")), QStringList{"Ukupno: | 540,25 | 200,10 | 340,15"});

    // Source 01 and no lines with analytics: the line of voucher 3 and its amount are gone.
    get<QLineEdit>(w, "Edit77")->setText("01");
    get<QCheckBox>(w, "CheckBox15")->setChecked(true);
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn10")));
    // Fields 0 to 3 are "od datuma:", the start, "do:" and the end, so section 4 onwards is the
    // text added for the source. Cutting there keeps today's date out of the comparison.
    EXPECT_EQ(previewLines(QStringLiteral("od datuma:")).value(0).section(QStringLiteral(" | "), 4),
              QStringLiteral("za izvor finansiranja 01"));
    EXPECT_TRUE(previewLines(QStringLiteral("10.05.2024")).isEmpty());
    // The line of voucher 1 has no source and the line of voucher 3 has analytics, so the credit
    // of voucher 2 is left alone: 0,00 - 200,10 = -200,10.
    EXPECT_EQ(previewLines(QStringLiteral("Ukupno:")), QStringList{"Ukupno: | 0,00 | 200,10 | -200,10"});

    // The end day is excluded: ending on 15 March leaves voucher 2 out.
    get<QLineEdit>(w, "Edit77")->clear();
    // The source and the check box are put back first, so that the end date alone decides the next
    // card.
    get<QCheckBox>(w, "CheckBox15")->setChecked(false);
    get<ui::DatePicker>(w, "DateTimePicker9")->setValue(QDate(2024, 3, 15));
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn10")));
    // Voucher 3 lies after the end and voucher 2 on the excluded day, which leaves the 500,25 of
    // voucher 1.
    EXPECT_EQ(previewLines(QStringLiteral("Ukupno:")), QStringList{"Ukupno: | 500,25 | 0,00 | 500,25"});
}

// Three things have to move together as windows change: the text in Edit28, the filter on the list
// and the filter on the chart. The data sets are shared by the windows, so a filter left behind by
// an inactive window would narrow the list of the other one.
TEST_F(LedgerCardPage, TheSearchIsBoundAndKeptAcrossAPreviewAndParkedWhileInactive)
{
    TIzvestaji1F* w = card();
    ASSERT_NE(w, nullptr);
    const QString posting = u("[tip konta]='analiticki'");
    EXPECT_EQ(konta().filter(), posting);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit28"), QStringLiteral("24'")));
    EXPECT_TRUE(accounts().isEmpty());                     // a quote is a character searched for
    // Setting the text from code is enough to run the search; it does not depend on key events.
    get<QLineEdit>(w, "Edit28")->setText(QStringLiteral("24"));
    EXPECT_EQ(accounts(), (QStringList{"241111 Dobavljaci u zemlji", "241112 Dobavljaci u inostranstvu"}));

    // A card printed with the search text: text, list filter and chart filter all stay.
    ASSERT_TRUE(list().locate(QStringLiteral("Konto"), QStringLiteral("241112")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn10")));
    EXPECT_EQ(previewLines(QStringLiteral("Ukupno:")), QStringList{"Ukupno: | 0,00 | 1.500,25 | -1.500,25"});
    // The flag must be down again once the preview is over, while the search text and both filters
    // are still in place.
    EXPECT_FALSE(TIzvestaji1F::PreviewPending);
    EXPECT_EQ(get<QLineEdit>(w, "Edit28")->text(), QStringLiteral("24"));
    EXPECT_EQ(accounts().size(), 2);
    EXPECT_EQ(konta().filter(), posting);

    // Another window active: no filter anywhere; back: text and filter again.
    TIzvestaji1F* other = all();
    ASSERT_NE(other, w);
    // The second window sees all five accounts, although the first was narrowed to two.
    EXPECT_EQ(accounts().size(), 5);
    EXPECT_EQ(konta().filter(), QString());
    // The edit of the inactive window is emptied, but its text is kept aside and comes back with
    // the activation below.
    EXPECT_EQ(get<QLineEdit>(w, "Edit28")->text(), QString());
    // The window sits inside a QMdiSubWindow, and that wrapper, its parent widget, is what the MDI
    // area can activate. Events are processed next so that the activation has taken effect before
    // the checks.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    ui::testing::processEvents();
    EXPECT_EQ(get<QLineEdit>(w, "Edit28")->text(), QStringLiteral("24"));
    EXPECT_EQ(accounts().size(), 2);
    EXPECT_EQ(konta().filter(), posting);

    // By name, without regard to case; choosing the field empties the text.
    get<QComboBox>(w, "ComboBox9")->setCurrentIndex(1);
    EXPECT_EQ(get<QLineEdit>(w, "Edit28")->text(), QString());
    EXPECT_EQ(accounts().size(), 5);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit28"), QStringLiteral("dob")));
    EXPECT_EQ(accounts(), (QStringList{"241111 Dobavljaci u zemlji", "241112 Dobavljaci u inostranstvu"}));

    // A list narrowed to nothing prints nothing and says why.
    get<QLineEdit>(w, "Edit28")->setText(QStringLiteral("zzz"));
    // The record still holds the card printed above, so it is cleared for the count of one below
    // to mean the message alone.
    ask().clear();
    // The answer is given before the click, because the message appears while the click is still
    // being handled.
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn10")));
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_TRUE(ask().asked()[0].text.contains(u("nema konta")));

    // Closing takes the filters away.
    w->close();
    ui::testing::processEvents();
    EXPECT_EQ(list().filter(), QString());
}

// Typing in Edit28 leaves the list at five accounts here, and the print covers all five as well.
// The cards are checked by their sums, by one voucher that falls on two of them and by the grand
// total.
TEST_F(LedgerCardPage, AllCardsPrintEveryAccountOfThePeriodAndTheirSearchFiltersNothing)
{
    TIzvestaji1F* w = all();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit28"), QStringLiteral("24")));
    EXPECT_EQ(accounts().size(), 5);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn10")));
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_EQ(ask().asked()[0].title, u("Sve kartice glavne knjige koje su imale promene"));
    // The sums run in account order. Their debits, 1.000,00 + 540,25 + 200,10, and their credits,
    // 200,10 + 1.500,25 + 40,00, both give the 1.740,35 checked below.
    EXPECT_EQ(previewLines(QStringLiteral("Suma:")),
              (QStringList{"Suma: Ekonomska klasifikacija <121111> : | 1.000,00 | 0,00",
                           "Suma: Ekonomska klasifikacija <241111> : | 540,25 | 200,10",
                           "Suma: Ekonomska klasifikacija <241112> : | 0,00 | 1.500,25",
                           "Suma: Ekonomska klasifikacija <411111> : | 200,10 | 0,00",
                           "Suma: Ekonomska klasifikacija <791111> : | 0,00 | 40,00"}));
    // Voucher 3 shows up on two cards, 241111 and 791111. The balance starts from zero on each
    // account, hence 340,15 on the first and -40,00 on the second.
    EXPECT_EQ(previewLines(QStringLiteral("3-3-NAL")), (QStringList{"3-3-NAL | 10.05.2024 | Nalog 3 | 40,00 | 0,00 | 340,15",
                                                                    "3-3-NAL | 10.05.2024 | Nalog 3 | 0,00 | 40,00 | -40,00"}));
    EXPECT_EQ(previewLines(QStringLiteral("Ukupno:")), QStringList{"Ukupno: | 1.740,35 | 1.740,35"});
    EXPECT_FALSE(TIzvestaji1F::PreviewPending);
}

// Real files are written, so the home folder is moved to a temporary one for the length of the
// test. The first two workbooks are saved with opening switched off; the third is saved with it on
// and an opener that fails.
TEST_F(LedgerCardPage, TheTwoWorkbooksAreSavedForTheUser)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // On Linux the Documents folder can be redirected by user-dirs.dirs in the configuration
    // folder, so moving HOME alone might not be enough.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    const QString docs = home.filePath(QStringLiteral("Documents"));
    TIzvestaji1F* w = all();
    ASSERT_NE(w, nullptr);

    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("Button2")));
    const QString izvoz = docs + QStringLiteral("/Izvoz glavne knjige.xlsx");
    ASSERT_TRUE(QFile::exists(izvoz));
    {
        workbook::Workbook wb = workbook::Workbook::open(izvoz);
        const workbook::Sheet& s = wb.sheet(1);
        EXPECT_EQ(s.name(), QStringLiteral("Izvoz glavne knjige"));
        EXPECT_EQ(s.displayText(2, 4), QStringLiteral("NAL Nalog za knjizenje"));
        EXPECT_EQ(s.displayText(5, 2), QStringLiteral("121111 : Materijal"));
        // A block is the lines of its voucher plus five rows, counting the empty one at its end: 3
        // + 5, 2 + 5 and 2 + 5 make 22, less the last empty row 21.
        EXPECT_EQ(s.lastRow(), 21);   // blocks of 8, 7 and 7 rows, the last without its empty row
    }

    // The journal of the list's current account and source 01 only.
    ASSERT_TRUE(list().locate(QStringLiteral("Konto"), QStringLiteral("241111")));
    get<QLineEdit>(w, "Edit77")->setText(QStringLiteral("01"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("Button3")));
    const QString dnevnik = docs + QStringLiteral("/Dnevnik glavne knjige.xlsx");
    ASSERT_TRUE(QFile::exists(dnevnik));
    {
        workbook::Workbook wb = workbook::Workbook::open(dnevnik);
        const workbook::Sheet& s = wb.sheet(1);
        // Account 241111 has two lines of source 01, in rows 3 and 4: the credit of voucher 2 in
        // column 7 and the debit of voucher 3 in column 8.
        EXPECT_EQ(s.lastRow(), 4);
        EXPECT_EQ(s.displayText(3, 7), QStringLiteral("200,10"));
        EXPECT_EQ(s.displayText(4, 8), QStringLiteral("40,00"));
        EXPECT_EQ(s.displayText(4, 10), QStringLiteral("01"));
    }
    // "Sva konta": every line of source 01, in a second file beside the first.
    get<QCheckBox>(w, "CheckBox15")->setChecked(true);
    // Opening for the user is switched on together with an opener that reports failure, so the
    // path for a computer without a spreadsheet program runs without starting anything.
    workbook::setOpenForUser(true);
    workbook::setOpener([](const QString&) { return false; });
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("Button3")));
    // The opener and the switch belong to the workbook module, not to this fixture, so they are
    // put back for the tests that follow.
    workbook::setOpener({});
    workbook::setOpenForUser(false);
    const QString second = docs + QStringLiteral("/Dnevnik glavne knjige (2).xlsx");
    ASSERT_TRUE(QFile::exists(second));
    // Vouchers 2 and 3 have two lines each with source 01, so four lines fill rows 3 to 6.
    EXPECT_EQ(workbook::Workbook::open(second).sheet(1).lastRow(), 6);
    // The record was not cleared during this test, so a count of one also shows that the two
    // earlier saves asked nothing.
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_TRUE(ask().asked()[0].text.startsWith(u("Unable to link with MS Excel, it seems as it is not installed on this system.")));
    EXPECT_TRUE(ask().asked()[0].text.contains(second));

    qputenv("HOME", oldHome);
    // qgetenv() returns an empty array for a variable that was not set, and putting that back
    // would leave it set but empty.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

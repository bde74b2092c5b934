// Page "10" of the report window in the running program: each caption opened from
// its menu item, "Ispis" of each report on the fixture year read back as text, the
// range checks, the range cards, form 5 and the yearly contract payments list.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include "platform/ui/Widgets.h"
#include "app/Subsystems.h"
#include "ledger/windows/BalancePage.h"
#include "ledger/windows/Izvestaji1F.h"
#include "ledger/Obrazac5.h"
#include "platform/core/Paths.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/Startup.h"
#include "tests/ledger_reports/FixtureYear.h"
#include "tests/ledger/LedgerTest.h"

using ledger::BalancePage;
using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The tests open page 10 through the real menu, set its edits and pickers and press its buttons.
// The preview is not drawn but recorded by ask() as text, with " | " between the columns, and the
// expectations compare whole lines of it.
class Page10 : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // setup would go on with a program that did not start.
        if (HasFatalFailure())
            return;
        // Whatever these tables hold is removed first, so that the totals in the tests come from
        // the rows of FillYear alone.
        for (const char* t : {"finstavke", "finglava", "Konta"})
            godina().exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
        ledgertest::FillYear(godina());
    }
    // A window that did not open gives a null page, which a test can assert on.
    BalancePage* page(TIzvestaji1F* w) { return w ? ledger::Page10(*w) : nullptr; }
    // "Ispis" (or another button) and the lines of the preview it showed.
    QStringList print(TIzvestaji1F* w, const char* button = "BitBtn11", int messages = 0)
    {
        // Old answers and records go first, so a test can count exactly what this one click asked.
        ask().clear();
        // Each message box the click is expected to bring up needs an answer queued beforehand.
        for (int i = 0; i < messages; ++i)
            ask().button(1);
        EXPECT_TRUE(ui::testing::click(w, QString::fromLatin1(button)));
        // An empty list means that the last thing shown was not a preview. The tests of refused
        // input rely on this: they expect an empty list and then look at the message in ask().
        if (ask().asked().empty() || ask().asked().back().kind != ui::AskKind::Preview)
            return {};
        return ask().asked().back().text.split(u'\n');
    }
    static QString starting(const QStringList& lines, const QString& start, int nth = 0)
    {
        // The count goes down only on lines that match, because the prefix is tested first: nth 1
        // with "Ukupno:" gives the second total. If there are too few matches the result is an
        // empty string, which the tests use to show that a row is absent.
        for (const QString& l : lines)
            if (l.startsWith(start) && nth-- == 0)
                return l;
        return {};
    }
};

} // namespace

TEST_F(Page10, EachCaptionOpensPage10FromItsMenuItemWithItsControls)
{
    struct Case {
        const char* item; const char* caption; const char* label; const char* title; int help;
        bool period; const char* shown; const char* hidden;
    };
    // One window class serves all six reports, so a control left over from another caption is the
    // likely mistake. Each row therefore lists controls that must be hidden as well as those that
    // must be seen; names are parted by single spaces, as the split below needs.
    const Case cases[] = {
        {"BrutobilansDrelk1", "Bruto bilans", "Izveštaj: Bruto bilans", "Bruto bilans", 66, false,
         "Edit32 UpDown1 Label114 Edit63 UpDown3 Label215 Label216 CheckBox12 Label246 Label248 Label96 Edit73 Edit74 Edit75",
         "DateTimePicker29 Label97 CheckBox11 Edit65 Edit68 BitBtn60 Panel11"},
        {"Brutobilansnasvimnivoima1", "Bruto bilans na svim nivoima", "Izveštaj: Bruto bilans na svim nivoima",
         "Bruto bilans na svim nivoima", 67, false, "Edit32 UpDown1 CheckBox12",
         "DateTimePicker29 Edit63 CheckBox11 Edit73 Edit65 BitBtn60"},
        {"Karticeglavneknjigeopseg1", "Kartice glavne knjige - opseg", "Izveštaj: Kartice glavne knjige - opseg",
         "Kartice glavne knjige - opseg", 68, true,
         "DateTimePicker29 Label97 Edit32 Edit63 UpDown3 CheckBox11 CheckBox12 Label246 Label96 Label248 Edit73 Edit74 "
         "Edit75 Edit65 Edit66 Edit67 Edit68 Edit69 Edit70 LabelKontoOd1 LabelKontoDo3 BitBtn60",
         "Panel11"},
        {"Izvestajnasedmomnivou1", "Bruto bilans na 7 nivou", "Izveštaj: Bruto bilans na 7 nivou",
         "Bruto bilans na 7 nivou", 67, false, "Edit32 UpDown1 Label114", "DateTimePicker29 CheckBox12 Edit73 BitBtn60"},
        {"Obrazacbr5Izvestajoizvrsenjubudzeta1", "Obrazac 5", "Izveštaj: Obrazac br.5 (Izvestaj o izvrsenju budzeta)",
         "Obrazac br.5 (Izvestaj o izvrsenju budzeta)", 1008, true, "DateTimePicker29 Label97 Panel11",
         "Label114 Label115 Edit32 UpDown1 Edit73 BitBtn60"},
        {"Specifikacijazacelugodinu1", "Specifikacija (lica angazovana po ugovoru - cela godina)",
         "Izveštaj: Specifikacija (lica angazovana po ugovoru - cela godina)",
         "Specifikacija (lica angazovana po ugovoru - cela godina)", 143, false, "DateTimePicker10",
         "Label114 Label115 Edit32 UpDown1 DateTimePicker29 Panel11"},
    };
    const QDate today = QDate::currentDate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TIzvestaji1F* w = open(c.item);
        ASSERT_NE(w, nullptr);
        BalancePage* p = page(w);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(w->windowTitle(), u(c.caption));
        EXPECT_EQ(w->ActivePage(), QStringLiteral("10"));
        EXPECT_EQ(p->Label36->text(), u(c.label));
        EXPECT_EQ(p->Edit10->text(), u(c.title));
        EXPECT_EQ(shell::HelpContext(w), c.help);
        // isHidden asks whether the widget itself was hidden, not whether it can be seen on the
        // screen, so the answer does not depend on its parents being shown.
        for (const QString& n : QString::fromLatin1(c.shown).split(u' '))
            EXPECT_FALSE(w->findChild<QWidget*>(n)->isHidden()) << n.toStdString();
        for (const QString& n : QString::fromLatin1(c.hidden).split(u' '))
            EXPECT_TRUE(w->findChild<QWidget*>(n)->isHidden()) << n.toStdString();
        // Reports over a period start at the first day of the business year, 2024, and end today.
        // The others take a single day, which starts as today.
        if (c.period) {
            EXPECT_EQ(p->DateTimePicker10->date(), QDate(2024, 1, 1));
            EXPECT_EQ(p->DateTimePicker29->date(), today);
        } else {
            EXPECT_EQ(p->DateTimePicker10->date(), today);
            EXPECT_GT(p->DateTimePicker10->maximumDate(), today.addYears(1));   // a single day is not limited
        }
        EXPECT_EQ(p->Edit32->text(), QStringLiteral("6"));
    }
    // The two twins of the contract menus bring up the same window.
    TIzvestaji1F* first = open("Specifikacijazacelugodinu1");
    EXPECT_EQ(open("MenuItem29"), first);
    EXPECT_EQ(open("MenuItem51"), first);
    // The range report's level controls follow "sa analitikama"; the seventh level's label.
    TIzvestaji1F* range = open("Karticeglavneknjigeopseg1");
    EXPECT_EQ(page(range)->Label34->text(), QStringLiteral("Od(ukljucujuci i ovaj dan):"));
    // Ticking the box hides the level edit and its label, and the second click must bring them
    // back.
    page(range)->CheckBox11->click();
    EXPECT_TRUE(page(range)->Edit32->isHidden());
    EXPECT_TRUE(page(range)->Label114->isHidden());
    page(range)->CheckBox11->click();
    EXPECT_FALSE(page(range)->Edit32->isHidden());
    EXPECT_EQ(page(open("Izvestajnasedmomnivou1"))->Label114->text(), QStringLiteral("Pocev od:"));
    // The up-down's arrows step the edit's number within 1..11.
    BalancePage* seventh = page(main->ActiveChild() ? qobject_cast<TIzvestaji1F*>(main->ActiveChild()) : nullptr);
    // The edit starts at 6, so one step gives 7. Setting 20 is cut to the upper limit, 11, and the
    // edit must show the cut number.
    seventh->UpDown1->stepUp();
    EXPECT_EQ(seventh->Edit32->text(), QStringLiteral("7"));
    seventh->UpDown1->setValue(20);
    EXPECT_EQ(seventh->Edit32->text(), QStringLiteral("11"));
    // The pickers limit each other.
    BalancePage* p = page(range);
    // The start day becomes the earliest end day, and the end day the latest start day, so a
    // period cannot be turned round with the pickers.
    p->DateTimePicker10->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(p->DateTimePicker29->minimumDate(), QDate(2024, 3, 1));
    p->DateTimePicker29->setDate(QDate(2024, 5, 1));
    EXPECT_EQ(p->DateTimePicker10->maximumDate(), QDate(2024, 5, 1));
}

TEST_F(Page10, TrialBalanceOnTheDayWithItsFiltersAndSubtotals)
{
    TIzvestaji1F* w = open("BrutobilansDrelk1");
    ASSERT_NE(w, nullptr);
    BalancePage* p = page(w);
    p->DateTimePicker10->setValue(QDate(2024, 6, 30));   // the day is included
    QStringList lines = print(w);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(ask().asked().back().title, QStringLiteral("Bruto bilans"));
    // The columns are opening debit and credit, turnover debit and credit, their sums, and the
    // balance: 500,25 + 300,00 = 800,25, 0,00 + 250,15 = 250,15, and 800,25 - 250,15 = 550,10.
    EXPECT_EQ(starting(lines, "241111"),
              QStringLiteral("241111 Dobavljaci u zemlji | 500,25 | 0,00 | 300,00 | 250,15 | 800,25 | 250,15 | 550,10"));
    // The name is cut to fit the column; the report on all levels prints it whole, ending in "cene
    // rada".
    EXPECT_EQ(starting(lines, "411111"),
              QStringLiteral("411111 Plate po osnovu cene ra | 0,00 | 0,00 | 250,15 | 0,00 | 250,15 | 0,00 | 250,15"));
    // The two spaces after the digit pick the subtotal of the group and not an account starting
    // with 2. A credit balance is printed with a minus: 800,25 - 1.750,40 = -950,15.
    EXPECT_EQ(starting(lines, "2  "),
              QStringLiteral("2  Obaveze | 500,25 | 1.500,25 | 300,00 | 250,15 | 800,25 | 1.750,40 | -950,15"));
    EXPECT_EQ(starting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 1.500,25 | 1.500,25 | 550,15 | 550,15 | 2.050,40 | 2.050,40 | 0,00"));

    // Source 01, level 3, subtotals on two characters, the balance in two columns; a title typed.
    p->Edit73->setText(QStringLiteral("01"));
    // Level 3 shortens the accounts to three digits, so 241111 is counted in the row 241. The
    // blank after the number in the searches below keeps longer accounts from matching.
    p->Edit32->setText(QStringLiteral("3"));
    p->Edit63->setText(QStringLiteral("2"));
    p->CheckBox12->setChecked(true);
    p->Edit10->setText(QStringLiteral("Bilans izvora 01"));
    lines = print(w);
    EXPECT_EQ(ask().asked().back().title, QStringLiteral("Bilans izvora 01"));
    EXPECT_TRUE(lines.contains(QStringLiteral("za izvor finansiranja 01"))) << lines.join(u'\n').toStdString();
    // With the box ticked the balance goes into the column of its side and the other stays blank:
    // 300,00 - 200,10 = 99,90 is a debit. The opening amounts are zero here, as only source 01 is
    // taken.
    EXPECT_EQ(starting(lines, "241 "),
              QStringLiteral("241 Obaveze prema dobavljacima | 0,00 | 0,00 | 300,00 | 200,10 | 300,00 | 200,10 | 99,90 | "));
    EXPECT_EQ(starting(lines, "411 "), QStringLiteral("411 Plate | 0,00 | 0,00 | 200,10 | 0,00 | 200,10 | 0,00 | 200,10 | "));
    // The two balance columns are added up separately: the debit side is 99,90 + 200,10 = 300,00.
    // Taking the difference of the totals, 500,10 - 500,10, would give zero instead.
    EXPECT_EQ(starting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 0,00 | 0,00 | 500,10 | 500,10 | 500,10 | 500,10 | 300,00 | 300,00"));
    EXPECT_TRUE(starting(lines, "121 ").isEmpty());   // no line of source 01

    // A level that is not a whole number stops the print with a message.
    p->Edit32->setText(QStringLiteral("3a"));
    EXPECT_TRUE(print(w, "BitBtn11", 1).isEmpty());
    // Exactly one record means that the message came alone, with no preview after it.
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_TRUE(ask().asked().back().text.contains(QStringLiteral("'3a'")));
}

TEST_F(Page10, RangeReportOverThePeriodAndRangesAndPerAnalytic)
{
    TIzvestaji1F* w = open("Karticeglavneknjigeopseg1");
    ASSERT_NE(w, nullptr);
    BalancePage* p = page(w);
    p->DateTimePicker29->setValue(QDate(2024, 6, 30));   // both ends included
    // Ranges 1 and 3; range 2 empty.
    p->Edit65->setText(QStringLiteral("2"));
    // The ranges are the pairs Edit65 and Edit68, Edit66 and Edit69, Edit67 and Edit70. The middle
    // pair stays empty, which is allowed: it selects nothing but is still printed in the heading
    // as "[Konto od  do ]".
    p->Edit68->setText(QStringLiteral("2999"));
    p->Edit67->setText(QStringLiteral("7"));
    p->Edit70->setText(QStringLiteral("7999"));
    QStringList lines = print(w);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("od: 01.01.2024 do: 30.06.2024"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Opseg ([Konto od 2 do 2999][Konto od  do ][Konto od 7 do 7999])")));
    EXPECT_EQ(starting(lines, "241111"),
              QStringLiteral("241111 Dobavljaci u zemlji | 500,25 | 0,00 | 300,00 | 250,15 | 800,25 | 250,15 | 550,10"));
    EXPECT_TRUE(starting(lines, "121111").isEmpty());
    EXPECT_TRUE(starting(lines, "411111").isEmpty());
    // The total covers only the chosen ranges, so it need not balance: 800,25 - 2.050,40 =
    // -1.250,15. Range 3 brings the part of the credit turnover that 241111 lacks, 550,15 - 250,15
    // = 300,00.
    EXPECT_EQ(starting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 500,25 | 1.500,25 | 300,00 | 550,15 | 800,25 | 2.050,40 | -1.250,15"));

    // A period that ends before 30.06: that day's vouchers are left out.
    p->DateTimePicker29->setValue(QDate(2024, 6, 29));
    lines = print(w);
    // Without the last day the 300,00 debit and 50,05 of the credit are gone: 250,15 - 50,05 =
    // 200,10, and the balance is 500,25 - 200,10 = 300,15.
    EXPECT_EQ(starting(lines, "241111"),
              QStringLiteral("241111 Dobavljaci u zemlji | 500,25 | 0,00 | 0,00 | 200,10 | 500,25 | 200,10 | 300,15"));

    // Per analytic, with the financing source: a row per account and analytic.
    p->DateTimePicker29->setValue(QDate(2024, 6, 30));
    p->CheckBox11->click();
    p->Edit73->setText(QStringLiteral("01"));
    lines = print(w);
    EXPECT_TRUE(lines.contains(QStringLiteral("Izvor finansiranja: 01"))) << lines.join(u'\n').toStdString();
    // The wide gap after the account is the place of the analytic, empty for this row. Source 01
    // leaves out the 50,05 of the other source, so the credit is 200,10 and the balance 99,90.
    EXPECT_EQ(starting(lines, "241111 "),
              QStringLiteral("241111        Dobavljaci u zeml | 0,00 | 0,00 | 300,00 | 200,10 | 300,00 | 200,10 | 99,90"));
    EXPECT_EQ(starting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 0,00 | 0,00 | 300,00 | 500,10 | 300,00 | 500,10 | -200,10"));

    // No range at all: every account.
    p->CheckBox11->click();
    p->Edit73->clear();
    // Only these four were filled in; the middle pair has been empty all along. With every range
    // empty the choice falls away altogether, and the total balances again at 0,00.
    for (QLineEdit* e : {p->Edit65, p->Edit67, p->Edit68, p->Edit70})
        e->clear();
    lines = print(w);
    EXPECT_FALSE(starting(lines, "121111").isEmpty());
    EXPECT_EQ(starting(lines, "Ukupno:"),
              QStringLiteral("Ukupno: | 1.500,25 | 1.500,25 | 550,15 | 550,15 | 2.050,40 | 2.050,40 | 0,00"));
}

TEST_F(Page10, TheRangeCheckSaysWhatIsWrongAndFocusesTheEdit)
{
    TIzvestaji1F* w = open("Karticeglavneknjigeopseg1");
    ASSERT_NE(w, nullptr);
    BalancePage* p = page(w);
    // The edits are held as pointers into the open page, so the table is good only while this
    // window lives. The last member is the edit that must get the focus: the first of the pair if
    // one end is missing, otherwise the one with the bad text.
    struct Case { QLineEdit* from; QLineEdit* to; const char* a; const char* b; const char* message; QLineEdit* focus; };
    const Case cases[] = {
        {p->Edit66, p->Edit69, "4", "", "Morate uneti konto od - do", p->Edit66},
        {p->Edit67, p->Edit70, "", "7999", "Morate uneti konto od - do", p->Edit67},
        {p->Edit65, p->Edit68, "4 1", "4999", "Unos konta nije pravilan", p->Edit65},
        {p->Edit66, p->Edit69, "4", "49x", "Unos konta nije pravilan", p->Edit69},
    };
    // The report and the cards share the rules, so both buttons go through every case.
    for (const char* button : {"BitBtn11", "BitBtn60"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(button) + " " + c.a + "/" + c.b);
            // All six edits are cleared, or the bad pair of the previous case would be reported in
            // place of this one.
            for (QLineEdit* e : {p->Edit65, p->Edit66, p->Edit67, p->Edit68, p->Edit69, p->Edit70})
                e->clear();
            c.from->setText(QString::fromLatin1(c.a));
            c.to->setText(QString::fromLatin1(c.b));
            EXPECT_TRUE(print(w, button, 1).isEmpty());   // nothing printed
            ASSERT_EQ(ask().asked().size(), 1u);
            EXPECT_EQ(ask().asked()[0].text, QString::fromLatin1(c.message));
            // focusWidget gives the child that last took the focus within this window, so the
            // check works even when the window is not the active one.
            EXPECT_EQ(w->focusWidget(), c.focus);
        }
    }
}

TEST_F(Page10, AllLevelsAndTheSeventhLevel)
{
    TIzvestaji1F* w = open("Brutobilansnasvimnivoima1");
    ASSERT_NE(w, nullptr);
    page(w)->DateTimePicker10->setValue(QDate(2024, 6, 30));
    QStringList lines = print(w);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(ask().asked().back().title, QStringLiteral("Bruto bilans na svim nivoima"));
    // Here the account is padded with zeros to six digits, so group 2 is printed as 200000. Its
    // amounts equal those of the subtotal for group 2 in the plain trial balance.
    EXPECT_EQ(starting(lines, "200000  Obaveze"),
              QStringLiteral("200000  Obaveze | 500,25 | 1.500,25 | 300,00 | 250,15 | 800,25 | 1.750,40 | -950,15"));
    EXPECT_EQ(starting(lines, "411111  Plate"),
              QStringLiteral("411111  Plate po osnovu cene rada | 0,00 | 0,00 | 250,15 | 0,00 | 250,15 | 0,00 | 250,15"));
    // Every amount appears once on each level, so adding all rows would count it several times
    // over. The total must come out the same as in the plain trial balance.
    EXPECT_EQ(starting(lines, "Ukupno:"),   // the level-1 rows only
              QStringLiteral("Ukupno: | 1.500,25 | 1.500,25 | 550,15 | 550,15 | 2.050,40 | 2.050,40 | 0,00"));
    EXPECT_TRUE(page(w)->Panel11->isHidden());   // the progress panel goes with the preview

    w = open("Izvestajnasedmomnivou1");
    page(w)->DateTimePicker10->setValue(QDate(2024, 6, 30));
    lines = print(w);
    EXPECT_EQ(ask().asked().back().title, QStringLiteral("Bruto bilans na 7 nivou"));
    // The heading row of a group carries the sum of its rows, here the single 50,05 of account
    // 4111111 printed below it.
    EXPECT_EQ(starting(lines, "1 |"), QStringLiteral("1 | 50,05 | 0,00"));
    EXPECT_EQ(starting(lines, "            4111111 Plate"),
              QStringLiteral("            4111111 Plate - izvor 04 | 50,05 | 0,00"));   // indented as the chart shows it
    // The group whose only line is after the day sums as its rows do: nothing.
    EXPECT_EQ(starting(lines, "2 |"), QStringLiteral("2 | 0,00 | 0,00"));
    // Group 3 keeps its row, with blanks for the amounts where group 2 has 0,00.
    EXPECT_EQ(starting(lines, "3"), QStringLiteral("3 |  | "));
}

TEST_F(Page10, RangeCardsRunToTheEndDayWithTheirTotals)
{
    TIzvestaji1F* w = open("Karticeglavneknjigeopseg1");
    ASSERT_NE(w, nullptr);
    BalancePage* p = page(w);
    p->DateTimePicker29->setValue(QDate(2024, 6, 30));
    p->Edit66->setText(QStringLiteral("241111"));
    p->Edit69->setText(QStringLiteral("241112"));
    p->Edit10->setText(QStringLiteral("Kartice dobavljaca"));
    const QStringList lines = print(w, "BitBtn60");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(ask().asked().back().title, QStringLiteral("Kartice dobavljaca"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Kartice dobavljaca")));
    // The second line of that day is the last on the card, so its running balance is also the
    // balance in the total: 250,10 before it plus 300,00 makes 550,10.
    EXPECT_EQ(starting(lines, "30.06.2024", 1), QStringLiteral("30.06.2024 | 4 | NAL | Nalog 4 | 300,00 | 0,00 | 550,10 | "));
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 800,25 | 250,15 | 550,10"));
    EXPECT_EQ(starting(lines, "Ukupno:", 1), QStringLiteral("Ukupno: | 0,00 | 1.500,25 | -1.500,25"));
    // Two accounts, two totals: a third would mean a further card or a grand total, and neither is
    // expected.
    EXPECT_TRUE(starting(lines, "Ukupno:", 2).isEmpty());
    // A range that holds no account with lines says so instead of printing an empty page.
    p->Edit66->setText(QStringLiteral("9"));
    // Both ends are well formed, so the range check lets them pass, but no account lies from 9 up
    // to 1.
    p->Edit69->setText(QStringLiteral("1"));
    EXPECT_TRUE(print(w, "BitBtn60", 1).isEmpty());
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_EQ(ask().asked()[0].text, QStringLiteral("U zadatim opsezima nema konta sa prometom: nema kartica za štampu."));
    // Any other caption prints no cards.
    TIzvestaji1F* bilans = open("BrutobilansDrelk1");
    ask().clear();
    // The button is hidden for this caption, so the handler is called directly. It must return
    // without a message or a preview.
    page(bilans)->BitBtn60Click();
    EXPECT_TRUE(ask().asked().empty());
}

TEST_F(Page10, RangeCardsCoverEveryAccountWithLinesAndHonourBezAnalitika)
{
    // 241111 has lines only in the first half; one of 241112's lines carries an analytic.
    godina().exec(QStringLiteral("update finstavke set \"SifVrstaAnalitike\" = '050X3', \"SifProj\" = 'A1' "
                                 "where \"Sifra konta\" = '241112' and \"RecGla\" = 5"));
    TIzvestaji1F* w = open("Karticeglavneknjigeopseg1");
    ASSERT_NE(w, nullptr);
    BalancePage* p = page(w);
    // The second half of the year only: what was posted before 1 July is not carried into the
    // totals, so 241111 ends at 0,00 although its card to 30 June ends at 550,10.
    p->DateTimePicker10->setValue(QDate(2024, 7, 1));
    p->DateTimePicker29->setValue(QDate(2024, 12, 31));
    p->Edit66->setText(QStringLiteral("241111"));
    p->Edit69->setText(QStringLiteral("241112"));
    QStringList lines = print(w, "BitBtn60");
    ASSERT_FALSE(lines.isEmpty());
    // Both accounts get a card; the first has no line in the period.
    EXPECT_FALSE(starting(lines, "za konto: | 241111 Dobavljaci u zemlji").isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00 | 0,00"));
    EXPECT_EQ(starting(lines, "Ukupno:", 1), QStringLiteral("Ukupno: | 0,00 | 99,99 | -99,99"));
    // "bez analitika" of page 9 leaves the line with the analytic off the card.
    auto* bez = w->findChild<QCheckBox*>(QStringLiteral("CheckBox15"));
    ASSERT_NE(bez, nullptr);
    // The box sits on another page of the same window but still governs these cards. The 99,99
    // line is the one given an analytic above, so the total drops to zero.
    bez->setChecked(true);
    lines = print(w, "BitBtn60");
    EXPECT_EQ(starting(lines, "Ukupno:", 1), QStringLiteral("Ukupno: | 0,00 | 0,00 | 0,00"));
}

TEST_F(Page10, Form5FillsACopyInTheOutputFolderAndAMissingTemplateIsReported)
{
    // The form is filled by four-digit accounts, so the chart gets a 4111 above the posted 411111;
    // that number is looked up in the finished workbook below.
    godina().exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\") values ('4111', 'Plate', 'sinteticki')"));
    ledgertest::Line(godina(), 2, "411111", 12345678, 0, "01");
    const QString templates = core::joinPath(program(), QStringLiteral("Obrasci"));
    // The template is looked for in the folder Obrasci of the program, so the test puts the
    // shipped file there under the name the report asks for.
    QDir().mkpath(templates);
    const QString shipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/") + ledger::Obrazac5TemplateName();
    ASSERT_TRUE(QFile::copy(shipped, core::joinPath(templates, ledger::Obrazac5TemplateName())));
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The output goes to Documents under the home folder, so HOME points to a temporary one and
    // the user's own files stay untouched. The settings folder is unset too, since on Linux it may
    // name another place for Documents.
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");

    TIzvestaji1F* w = open("Obrazacbr5Izvestajoizvrsenjubudzeta1");
    ASSERT_NE(w, nullptr);
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn11")));
    EXPECT_TRUE(ask().asked().empty());
    const QString out = core::joinPath(home.path(), QStringLiteral("Documents"), QStringLiteral("Obrazac_br5.xlsx"));
    ASSERT_TRUE(QFile::exists(out));
    workbook::Workbook wb = workbook::Workbook::open(out);
    QString row;
    // The second column holds the account and columns 6 to 11, F to K, the amounts by source. The
    // texts are joined over all matching rows, so a second row for 4111 would make the string
    // longer and fail the comparison.
    for (int n = 1; n <= 400; ++n)
        if (wb.sheet(1).displayText(n, 2) == QStringLiteral("4111"))
            for (int c = 6; c <= 11; ++c)
                row += wb.sheet(1).displayText(n, c) + u' ';
    // F: source 01 (200,10 + 12.345.678,00 in thousands); K: 04 and no source.
    EXPECT_EQ(row, QStringLiteral("12.346 0 0 0 0 0 "));
    // The second sheet shows the first day of the period, which is the picker's starting value as
    // the test does not change it.
    EXPECT_EQ(wb.sheet(2).displayText(QStringView(u"R25")), QStringLiteral("01.01.2024"));
    // The progress bar has to be back at zero once the form is written.
    EXPECT_EQ(page(w)->ProgressBar1->value(), 0);

    // The same window is used again without its template. The answer is queued first because the
    // click now brings up a message.
    QFile::remove(core::joinPath(templates, ledger::Obrazac5TemplateName()));
    ask().clear();
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn11")));
    ASSERT_EQ(ask().asked().size(), 1u);
    EXPECT_TRUE(ask().asked()[0].text.startsWith(u("Ne postoji šablon obrasca br. 5")));
    qputenv("HOME", oldHome);
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(Page10, YearlyListOfThePersonsPaidUnderContracts)
{
    db::Database& firma = *startup->Podaci()->Firma;
    struct Person { const char* sifra; const char* status; const char* prezime; const char* ime; const char* jmbg; };
    const Person persons[] = {
        {"A02", "autor", "Živković", "Ana", "0101980710001"},
        {"A01", "autor", "Zorić", "Marko", "0202975710002"},
        {"S01", "stalno zaposlen", "Antić", "Pera", "0303970710003"},
        {"A03", "autor", "Babić", "Iva", "0404985710004"},   // no lines
    };
    // Persons live in the database of the firm and their payments in that of the year, so the list
    // has to bring the two together by the person's code.
    for (const Person& p : persons)
        firma.exec(QStringLiteral("insert into Zaposleni (Sifra, Status, Prezime, Ime, \"Ime oca\", JMBG, \"Kucna adresa\") "
                                  "values (:s, :st, :p, :i, 'Otac', :j, 'Ulica 1')"),
                   {{"s", QString::fromUtf8(p.sifra)}, {"st", QString::fromUtf8(p.status)},
                    {"p", QString::fromUtf8(p.prezime)}, {"i", QString::fromUtf8(p.ime)}, {"j", QString::fromUtf8(p.jmbg)}});
    struct Line { const char* sifra; const char* datum; double op, pd, pio; };
    const Line lines[] = {
        {"A01", "2024-03-01", 1000.00, 100.00, 190.00},
        {"A01", "2024-06-30", 500.50, 50.05, 95.10},    // the day itself counts
        {"A01", "2024-07-01", 9999.00, 999.00, 999.00}, // after the day
        {"A02", "2024-05-10", 800.00, 80.00, 152.00},
        {"S01", "2024-05-10", 700.00, 70.00, 133.00},   // not a person under contract
    };
    int n = 0;
    // The one amount fills the sum, the gross and the taxable income alike, so the test does not
    // tell which of the three is printed. The lines are numbered from 1 by the counter.
    for (const Line& l : lines)
        godina().exec(QStringLiteral("insert into ugovoriStavke (\"Broj Dokumenta\", Datum, \"Sifra zaposlenog\", "
                                     "\"Broj ugovora\", Iznos, \"Broj obracuna\", VrstaUgovora, Bruto, \"Oporezivi prihod\", "
                                     "\"Porez dohodak\", \"Doprinos PIO\", Neto) "
                                     "values (:n, :d, :s, 'U1', :op, 1, 'autor', :op, :op, :pd, :pio, 0)"),
                      {{"n", ++n}, {"d", QString::fromLatin1(l.datum)}, {"s", QString::fromLatin1(l.sifra)},
                       {"op", l.op}, {"pd", l.pd}, {"pio", l.pio}});
    TIzvestaji1F* w = open("Specifikacijazacelugodinu1");
    ASSERT_NE(w, nullptr);
    // The day cuts off the July payment, so the first person has 1.000,00 + 500,50 = 1.500,50, tax
    // 100,00 + 50,05 = 150,05 and contribution 190,00 + 95,10 = 285,10.
    page(w)->DateTimePicker10->setValue(QDate(2024, 6, 30));
    const QStringList out = print(w);
    ASSERT_FALSE(out.isEmpty());
    const QString title = u("Specifikacija  o primaocima prihoda van radnog odnosa - svi ugovori (2024.god.)");
    EXPECT_EQ(ask().asked().back().title, title);
    EXPECT_TRUE(out.contains(title));
    // By surname in the Serbian alphabet: Zorić before Živković; each person once.
    EXPECT_EQ(starting(out, "1."), u("1. | 0202975710002 | Marko (Otac) Zorić | Ulica 1 -  | 1.500,50 | 150,05 | 285,10"));
    EXPECT_EQ(starting(out, "2."), u("2. | 0101980710001 | Ana (Otac) Živković | Ulica 1 -  | 800,00 | 80,00 | 152,00"));
    // The person without payments and the permanently employed one are both left out, so the
    // numbering ends at 2.
    EXPECT_TRUE(starting(out, "3.").isEmpty());
    // The total adds the printed persons only: 1.500,50 + 800,00 = 2.300,50. The 700,00 of the
    // employee would show here if it slipped in.
    EXPECT_EQ(starting(out, "Ukupno:"), QStringLiteral("Ukupno: | 2.300,50 | 230,05 | 437,10"));
}

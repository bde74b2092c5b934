// The journal window, keyed as an accountant keys it: by keyboard only.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <tuple>
#include <QLineEdit>
#include <QKeyEvent>
#include "codelists/windows/Univer1F.h"
#include "ledger/windows/FinanF.h"
#include "shell/windows/HelperUnosF.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/PodaciF.h"
#include "tests/ledger/LedgerTest.h"

namespace {

using C = core::Currency;

// Fixture that opens a real TFinanF over a small chart of accounts and drives it with synthetic
// key events. The keys go to whichever widget has the focus, so the tests also pin down the tab
// order: a field that is skipped or added shifts every value after it. The helpers stack up: press
// sends one key, keys types a field, keyHeader and keyLine fill a whole form. Message boxes and
// file dialogs are answered from ask(), whose answers are queued before the action that raises
// them.
class JournalWindow : public LedgerTest {
protected:
    // The accounts and the kind must exist before Prepare, which readies the window on them.
    // Showing and activating come first as well, because without an active window there is no
    // focus widget to send keys to.
    void SetUp() override
    {
        LedgerTest::SetUp();
        chart();
        // The synthetic groups 2, 24 and 241 are the prefixes above the analytic account 241111,
        // which carries the counter-entry in most tests.
        for (const char* k : {"2", "24", "241"})
            addAccount(QString::fromLatin1(k), QStringLiteral("Grupa"), QStringLiteral("sinteticki"));
        addAccount(QStringLiteral("241111"), QStringLiteral("Racun"), QStringLiteral("analiticki"));
        addAccount(QStringLiteral("013"), QStringLiteral("Grupa"), QStringLiteral("sinteticki"));
        // The trailing true sets 013111 apart from 241111: it is the revenue-only account on which
        // a debit must be refused with message 2044.
        addAccount(QStringLiteral("013111"), QStringLiteral("Prihod"), QStringLiteral("analiticki"), true);
        // The name matters too: the analytic card test expects "Izvodi" inside the description it
        // builds.
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
        w = new TFinanF;
        w->resize(760, 640);
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        w->Prepare();
        // Activation and focus changes arrive as events, so they are delivered before a test reads
        // focus().
        ui::testing::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. Deleting it sends no close event,
        // so a test may end with an entry the window would refuse to leave.
        delete w;
        LedgerTest::TearDown();
    }
    // Null when no window of the application is active.
    QWidget* focus() { return QApplication::focusWidget(); }
    // Sends press and release to the widget focused at the start, even if the press itself moves
    // the focus. The events are then processed, so the next call sees the new focus. A failed
    // assertion returns from this helper alone; the test goes on.
    void press(int key, const QString& text = {})
    {
        QWidget* f = focus();
        ASSERT_NE(f, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(f, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(f, &up);
        ui::testing::processEvents();
    }
    void enter() { press(Qt::Key_Return); }
    // Types text into the focused field, then Enter.
    void keys(const QString& text)
    {
        // The line edit inserts the event's text, so the key code needs to be right for digits
        // only: '7' becomes Key_0 + 7, while a comma or a letter goes out as Key_A with its own
        // character. An empty text sends nothing but the Enter and leaves the field as it is.
        for (QChar c : text)
            press(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
        enter();
    }
    // A line keyed field by field: account, kind, analytic, debit, credit, description,
    // source, sub-source, sub-economic class; Enter after each accepts it.
    void keyLine(const QString& konto, const QString& dug, const QString& pot, const QString& opis)
    {
        // The focus must already be on BitBtn11, where an accepted header or line leaves it. Calls
        // can therefore follow one another directly, and a line that was not accepted shows up
        // here at the next call.
        ASSERT_EQ(focus(), w->BitBtn11);
        enter();                               // "Novi"
        ASSERT_EQ(focus(), w->DBEdit5);
        keys(konto);
        // These two Enters pass over kind and analytic. With the five keyed values and the three
        // closing Enters they make the nine stops of a line.
        enter();
        enter();
        keys(dug);
        keys(pot);
        keys(opis);
        enter();
        enter();
        enter();                               // the last field accepts the line
    }
    // A new entry keyed from "Novi" to its first line.
    void keyHeader(const QString& datum, const QString& kind)
    {
        // Takes the focus itself, so it works from anywhere as long as BitBtn1 is enabled, that
        // is, outside line mode.
        w->BitBtn1->setFocus();
        enter();
        ASSERT_EQ(focus(), w->DBEdit1);
        keys(datum);
        // The two stops between date and kind keep what the window put there.
        enter();
        enter();
        keys(kind);                            // the last header field accepts the header
    }
    // Created in SetUp without a parent and deleted in TearDown.
    TFinanF* w = nullptr;
};

} // namespace

// Keys five debit and credit pairs, then a line the rules refuse, and leaves the balanced entry.
// Totals are checked in the window and in the table, since either could be right without the
// other.
TEST_F(JournalWindow, AVoucherOfTenLinesKeyedByKeyboard)
{
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    ASSERT_EQ(focus(), w->BitBtn11);
    for (int i = 1; i <= 5; ++i) {
        // Pass i gives i * 100 plus 0,25 on both sides: 100,25, 200,25 and so on to 500,25. Five
        // passes add up to 1500 + 5 * 0,25 = 1501,25.
        keyLine(QStringLiteral("012111"), QStringLiteral("%1,25").arg(i * 100), {}, QStringLiteral("Oprema %1").arg(i));
        EXPECT_EQ(w->DBEdit15->text(), w->DBEdit16->text() == QString() ? QString() : w->DBEdit15->text());
        keyLine(QStringLiteral("241111"), {}, QStringLiteral("%1,25").arg(i * 100), QStringLiteral("Placanje %1").arg(i));
    }
    // The running totals show at once.
    EXPECT_EQ(w->DBEdit15->text(), QStringLiteral("1.501,25"));
    EXPECT_EQ(w->DBEdit16->text(), QStringLiteral("1.501,25"));
    // DBEdit17 shows the difference between the two totals; leaving the lines depends on it being
    // zero.
    EXPECT_EQ(w->DBEdit17->text(), QStringLiteral("0,00"));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 10);
    // Compared as currency, not as doubles. The raw value counts ten-thousandths, so 1501,25 is
    // 15012500.
    EXPECT_EQ(C::fromDouble(godina().scalar(QStringLiteral("SELECT money_sum(\"Dug\") FROM finstavke")).toDouble()),
              C::fromRaw(15012500));

    // A debit on a revenue-only account is refused before it is stored.
    ask().button(1);
    // The refused line takes the same nine stops as keyLine, with 5 as the debit and credit and
    // description left empty. The message appears on the last Enter, when the line is accepted,
    // not when the account or the amount is keyed.
    w->BitBtn11->setFocus();
    enter();
    keys(QStringLiteral("013111"));
    enter();
    enter();
    keys(QStringLiteral("5"));
    keys(QString());
    keys(QString());
    enter();
    enter();
    enter();
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2044")));
    // The refused line stays open for correction, so its values are not lost, and the table still
    // holds ten lines.
    EXPECT_TRUE(w->DoleS->dataset()->isEditing());
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 10);
    // The variable's value is the path the picture is saved to. It is taken here because the
    // refused line is still on screen.
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT"))
        w->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
    // The open line has to be given up first: "Povratak" does not leave while a line is in edit.
    w->BitBtn14->click();   // Odustani

    // Balanced: "Povratak" leaves the lines.
    w->BitBtn15->setFocus();
    enter();
    // An enabled BitBtn1 is the sign used throughout that the window is back from the lines to the
    // entries.
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
}

// An entry 0,01 out of balance holds the window in line mode until the option RavnotezaFin lets it
// go. The entry then serves as the one row the unbalanced view must find.
TEST_F(JournalWindow, AnUnbalancedEntryKeepsTheLinesOpenAndTheWindowRefusesToClose)
{
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    keyLine(QStringLiteral("012111"), QStringLiteral("10,01"), {}, QStringLiteral("A"));
    keyLine(QStringLiteral("241111"), {}, QStringLiteral("10"), QStringLiteral("B"));
    EXPECT_EQ(w->DBEdit17->text(), QStringLiteral("0,01"));
    w->BitBtn15->click();
    EXPECT_FALSE(w->BitBtn1->isEnabled());   // still in line mode
    // close() returns false when the window ignores the close event, so the window is still there
    // for the steps below.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn15));
    // A line in edit: "Povratak" paints accept and cancel red.
    w->BitBtn11->click();
    w->BitBtn15->click();
    // With a line in edit the buttons that must be pressed first are marked, not "Povratak"
    // itself.
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn13));
    w->BitBtn14->click();
    // With the option that allows it, the entry can be left unbalanced and the
    // unbalanced view lists it.
    TPodaciF& p = podaci();
    // The option is written straight to its dataset and Prepare is not called again, so the next
    // click on "Povratak" has to read the current value.
    p.OpcijeGod->edit();
    p.OpcijeGod->fieldByName(QStringLiteral("RavnotezaFin")).setAsBoolean(true);
    p.OpcijeGod->post();
    w->BitBtn15->click();
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    // A second entry, balanced at 5 to 5, gives the filter something to leave out.
    keyHeader(QStringLiteral("02.03.2024"), QStringLiteral("001"));
    keyLine(QStringLiteral("012111"), QStringLiteral("5"), {}, QStringLiteral("C"));
    keyLine(QStringLiteral("241111"), {}, QStringLiteral("5"), QStringLiteral("D"));
    w->BitBtn15->click();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 2);
    w->CheckBox1->click();
    // What remains is the first entry, 10,01 against 10.
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    w->CheckBox1->click();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 2);
}

// Three entries, numbered 1 to 3, are searched by different fields. Text that is no number finds
// nothing, and an empty text lifts the search.
TEST_F(JournalWindow, SearchTextsAreNumbersOrNothing)
{
    for (int i = 0; i < 3; ++i) {
        keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
        // An entry without lines has a difference of zero, so it can be left at once.
        w->BitBtn15->click();
    }
    struct Case { int field; const char* text; int rows; };
    // The text with quotes must give 0 rows; if it reached the condition as SQL, '1'='1' would
    // hold for every entry and give 3.
    const Case cases[] = {{0, "2", 1}, {0, "", 3}, {0, "2' or '1'='1", 0}, {0, "abc", 0}, {2, "3", 1}, {2, "x'", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w->ComboBox1->setCurrentIndex(c.field);
        w->Edit1->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), c.rows);
    }
    // The last case found nothing, so changing the field must bring the three entries back and not
    // keep the old condition.
    w->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 3);
    w->ComboBox2->setCurrentIndex(1);
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 3);
    // Empty entries do not hold the window open, unlike the unbalanced one in the test above.
    EXPECT_TRUE(w->close());
}

// With the option BlnStorno on, an entry is locked, and undone by a second entry with negative
// amounts. The reversal is tried twice: once with a line the account rules refuse, then with the
// rule lifted.
TEST_F(JournalWindow, LockedEntriesAreReversedWholeOrNotAtAll)
{
    podaci().SetOption(QStringLiteral("BlnStorno"), true);
    // The fixture has already prepared the window, so it is prepared again to take up the option.
    w->Prepare();
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    keyLine(QStringLiteral("012111"), QStringLiteral("7,5"), {}, QStringLiteral("A"));
    keyLine(QStringLiteral("241111"), {}, QStringLiteral("7,5"), QStringLiteral("B"));
    w->BitBtn15->click();
    // An unlocked entry exists: "Novi" refuses.
    ask().button(1);
    w->BitBtn1->click();
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("U glavnoj knjizi postoji nalog")));
    ask().button(6);
    // Locking changes what the window offers for the entry: BitBtn4 becomes "Storno" and BitBtn2
    // disappears.
    w->Button2->click();
    EXPECT_EQ(w->BitBtn4->text(), QStringLiteral("Storno"));
    EXPECT_FALSE(w->BitBtn2->isVisible());

    // A line that the rules refuse rolls the whole reversal back.
    godina().exec(QStringLiteral("UPDATE Konta SET \"Rashod\" = 1 WHERE \"Konto\" = '241111'"));
    // The update went past the dataset by SQL; without a refresh the rule would still see the old
    // flag.
    dm->Konta->refresh();
    // The reversal date is asked in the shared date dialog.
    const auto reverseOn = [this](const QDate& date) {
        // The click does not return while the dialog is open, so the second callback works the
        // dialog from inside. The outer assertion fails if no dialog came up.
        ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn4->click(); }, [&](QWidget* m) {
            auto* d = qobject_cast<TfrmHelperUnos*>(m);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Storno"));
            EXPECT_FALSE(d->Panel3->isVisibleTo(d));
            d->DateTimePicker1->setValue(date);
            d->BitBtn1->click();
        }));
    };
    // Two answers: the first for the question before the reversal, the second for the message
    // about the refused line. The successful run below needs just the first.
    ask().button(6).button(1);
    reverseOn(QDate(2024, 3, 15));
    // A reversal left half done would show as a second header or a third line.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 1);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 2);
    // dm outlives the reversal, so the flag must be back to false after a failure too, or it would
    // stay set for later lines.
    EXPECT_FALSE(dm->SkipAccountRule);

    godina().exec(QStringLiteral("UPDATE Konta SET \"Rashod\" = 0 WHERE \"Konto\" = '241111'"));
    dm->Konta->refresh();
    ask().button(6);
    reverseOn(QDate(2024, 3, 15));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 2);
    db::Dataset& h = *w->GoreS->dataset();
    // The window now stands on the reversal, which took the next number, 2.
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 2);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 2);
    // The amounts keep their sides and change sign: debit 7,5 becomes debit -7,5, which is -75000
    // raw, and not credit 7,5.
    EXPECT_EQ(h[QStringLiteral("PromDug")].asCurrency(), C::fromRaw(-75000));
    EXPECT_EQ(h[QStringLiteral("PromPotr")].asCurrency(), C::fromRaw(-75000));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :r"),
                              {{QStringLiteral("r"), h[QStringLiteral("Record")].value()}}).toInt(), 2);
    // The locked entry keeps its lines; a line change on it is refused.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"BlnZavrsen\" FROM finglava WHERE \"Record\" = 1")).toInt(), 1);
}

// First the buttons on a journal without entries, then a class-4 line refused twice: once with the
// financing source empty, once with a code that does not exist. The two refusals must read
// differently.
TEST_F(JournalWindow, EmptyJournalAndFinancingSources)
{
    ask().button(1);
    w->BitBtn4->click();
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2011")));
    // No answer is queued, and BitBtn1 staying enabled shows that no edit began.
    w->BitBtn2->click();   // nothing to edit
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    // A class-4 line without financing source and sub-source: 1019, unposted.
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    ask().button(1);
    keyLine(QStringLiteral("411111"), QStringLiteral("3"), {}, QStringLiteral("Plata"));
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("1019")));
    EXPECT_TRUE(ask().asked().last().text.endsWith(QStringLiteral(
        "\nKonto 411111: Nedostaje sifra izvora finansiranja. Nedostaje sifra podizvora finansiranja.")))
        << ask().asked().last().text.toStdString();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 0);
    // A source typed that names nothing is not forgotten in silence: 1019 names it.
    EXPECT_EQ(focus(), w->DBEdit12);
    // The refusal left the focus on the source field, so "99" lands there. Its Enter and the two
    // below pass source, sub-source and sub-economic class, and the last one tries to accept the
    // line again.
    ask().button(1);
    keys(QStringLiteral("99"));
    enter();
    enter();
    // Message 2011 and the two refusals with 1019.
    ASSERT_GE(ask().asked().size(), 3);
    EXPECT_TRUE(ask().asked().last().text.endsWith(QStringLiteral(
        "\nKonto 411111: Uneta sifra izvora finansiranja \"99\" ne postoji u listi izvora finansiranja. "
        "Nedostaje sifra podizvora finansiranja.")))
        << ask().asked().last().text.toStdString();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 0);
    w->BitBtn14->click();
}

// Each picker is opened from the line and its current row taken over. Besides the code itself, the
// fields that depend on it are checked: rate, analytic and analytic name.
TEST_F(JournalWindow, PickersWriteTheChosenCodesIntoTheLine)
{
    TPodaciF& p = podaci();
    p.Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra Suf\", \"Sifra\", \"Naziv\", \"Tabela\") "
                                 "VALUES ('Vrste analitika', 50, 'X3', '050X3', 'Projekti', NULL)"));
    // P2 belongs to another kind, so the analytic picker has something to leave out.
    p.Firma->exec(QStringLiteral("INSERT INTO proj (\"Sifra\", \"Naziv projekta\", \"Sif zapos.\") VALUES "
                                 "('P1', 'Most', '050X3'), ('P2', 'Put', '051X3')"));
    // The rows were inserted by SQL, so the datasets must be read again before the pickers show
    // them.
    for (const char* n : {"VrAnal", "Proj"})
        p.DataSet(QString::fromLatin1(n))->refresh();
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    w->BitBtn11->click();
    // Confirms the picker without moving in it, so the row taken is the one it opens on.
    const auto take = [](QWidget* m) {
        auto* picker = qobject_cast<TUniver1F*>(m);
        ASSERT_NE(picker, nullptr);
        picker->BitBtn8->click();   // Prenos
    };
    ASSERT_TRUE(ui::testing::runModal([&] { w->SpeedButton1->click(); }, take));
    db::Dataset& s = *w->DoleS->dataset();
    EXPECT_EQ(s[QStringLiteral("Sifra konta")].asString(), QStringLiteral("012111"));
    EXPECT_DOUBLE_EQ(s[QStringLiteral("Kurs")].asFloat(), 1.0);
    // The analytic picker needs a kind first.
    ask().button(1);
    w->SpeedButton3->click();
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2065")));
    // A leftover analytic of no known kind; choosing a kind must clear it, since an analytic is
    // valid within its kind only.
    s[QStringLiteral("SifProj")] = QStringLiteral("STARO");
    ASSERT_TRUE(ui::testing::runModal([&] { w->SpeedButton5->click(); }, take));
    EXPECT_EQ(s[QStringLiteral("SifVrstaAnalitike")].asString(), QStringLiteral("050X3"));
    EXPECT_TRUE(s[QStringLiteral("SifProj")].isNull());
    db::Dataset& proj = *p.DataSet(QStringLiteral("Proj"));
    ASSERT_TRUE(ui::testing::runModal([&] { w->SpeedButton3->click(); }, [&](QWidget* m) {
        EXPECT_EQ(proj.recordCount(), 1);   // the other analytics of this kind only
        take(m);
    }));
    // The picker narrows the shared Proj dataset itself, so the narrowing must be lifted on
    // closing: 1 row inside, 2 after.
    EXPECT_EQ(proj.recordCount(), 2);
    EXPECT_EQ(s[QStringLiteral("SifProj")].asString(), QStringLiteral("P1"));
    EXPECT_EQ(s[QStringLiteral("Naziv analitike")].asString(), QStringLiteral("Most"));
    // Leaving the kind field with a code that names no kind empties kind and analytic.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit6"), QStringLiteral("999X3")));
    // The check runs when the field loses the focus, so the focus is moved on and the events
    // processed.
    w->DBEdit8->setFocus();
    ui::testing::processEvents();
    EXPECT_TRUE(s[QStringLiteral("SifVrstaAnalitike")].isNull());
    EXPECT_TRUE(s[QStringLiteral("SifProj")].isNull());
    w->BitBtn14->click();
}

// Runs the three file formats one after another into the same entry, so the line count carries
// over: 0 after the refused file, then 2, 4 and 6.
TEST_F(JournalWindow, ImportsAddLinesToTheCurrentEntryAndStopAtARefusedLine)
{
    // Writes a file under the test's own folder and returns its path, which is queued as the
    // answer to the file dialog. The QFile closes as the lambda returns, so the content is
    // complete before the import opens it.
    const auto file = [this](const char* name, const QByteArray& text) {
        const QString path = base() + QLatin1Char('/') + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    podaci().Firma->exec(QStringLiteral("INSERT INTO proj (\"Sifra\", \"Naziv projekta\", \"Sif zapos.\") VALUES ('A1', 'Most', '050X3')"));
    // Without an entry the imports stay off.
    EXPECT_FALSE(w->Button1->isEnabled());
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    ASSERT_TRUE(w->Button1->isEnabled());
    const auto count = [this] { return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(); };

    // Format A: both amounts given, the debit stays; the third line posts debit on a
    // revenue-only account: the import stores none of its lines and names the line.
    const QByteArray good = "012111~~Finansijska~5,00~10,00~Oprema~~~1~~~~~IZ-1~~~~05.01.2023~012100\r\n"
                            "241111~~Finansijska~10,00~0,00~Placanje~~~~~~~~~~~~~\r\n";
    // In format A the fourth column is the credit and the fifth the debit, so 0,00~3,00 debits
    // 013111 with 3. The line after it must not be reached.
    ask().text(file("a.csv", good + "013111~~Finansijska~0,00~3,00~Prihod~~~~~~~~~~~~~\r\n"
                                    "241111~~Finansijska~1,00~0,00~Nije uneto~~~~~~~~~~~~~\r\n"))
        .button(1);
    w->Button1->click();
    // Two good lines came before the refused one; zero shows that they were taken back.
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2044")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Red 3 datoteke")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("nijedna stavka nije upisana")));
    EXPECT_FALSE(w->DoleS->dataset()->isEditing());
    ask().text(file("a1.csv", good)).button(1);
    w->Button1->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Uneseno 2 stavki dnevnika"));
    EXPECT_EQ(count(), 2);
    // The line had credit 5,00 and debit 10,00: the debit stays and the credit becomes 0. The last
    // two columns fill Datum_Stari, turned from 05.01.2023 to 2023-01-05, and Konto_Stari.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Dug\" || '/' || \"Potrazivanje\" || '/' || \"Konto_Stari\" || '/' || "
                                             "\"Datum_Stari\" || '/' || \"Opis\" FROM finstavke WHERE \"Sifra konta\" = '012111'"))
                  .toString(),
              QStringLiteral("10/0/012100/2023-01-05/Oprema"));

    // Format B: framed lines; the analytic gives its kind; an unknown one none.
    podaci().SetOption(QStringLiteral("blnVestralaImport"), true);
    w->Prepare();
    // Six fields where the good file below has seven: the analytic at the end is absent, so the
    // file is not of this format.
    ask().text(file("bad.csv", "[1~2~3~100,00~0,00~241111]\r\n")).button(1);
    w->BitBtn3->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Neispravan fajl"));
    ask().text(file("b.csv", "[1~2~3~100,00~0,00~241111~A1]\r\n[~~~0,00~100,00~012111~ZZ]\r\n")).button(1);
    w->BitBtn3->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Unseno 2 stavki dnevnika"));
    // ZZ keeps its code but gets no kind. The coalesce is needed because joining text to NULL
    // gives NULL, which group_concat would leave out. Lines from format A have no analytic and are
    // filtered off.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT group_concat(coalesce(\"SifVrstaAnalitike\", '-') || ':' || "
                                             "\"SifProj\", ',') FROM finstavke WHERE \"SifProj\" IS NOT NULL"))
                  .toString(),
              QStringLiteral("050X3:A1,-:ZZ"));

    // Format C: an account missing from the chart is reported and skipped.
    podaci().SetOption(QStringLiteral("BlnOvPlate"), true);
    w->Prepare();
    ask().text(file("c.txt", "241111;x;y;Plata za mart;1500,00;0,00;\r\n999999;x;y;Nema;1,00;0,00;\r\n012111;;;Isto;0,00;7,00;\r\n"))
        .button(1)
        .button(1);
    w->BitBtn5->click();
    // the missing account names itself, its line and the file
    EXPECT_EQ(ask().asked().at(ask().asked().size() - 2).text,
              QStringLiteral("Konto 999999 ne postoji u kontonom planu.\nRed 2 datoteke \"%1\" nije upisan.")
                  .arg(base() + QStringLiteral("/c.txt")));
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Unseno 2 stavki dnevnika"));
    EXPECT_EQ(count(), 6);
    // A line open in the window: the payroll file waits.
    w->BitBtn11->click();
    EXPECT_FALSE(w->BitBtn5->isEnabled());
    // The open line blocks the payroll button alone; format A stays available.
    EXPECT_TRUE(w->Button1->isEnabled());
    w->BitBtn14->click();
    // A line without an amount stops with the required-field message.
    ask().text(file("a2.csv", "241111~~Finansijska~~~Bez iznosa~~~~~~~~~~~~~\r\n")).button(1);
    w->Button1->click();
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2015")));
    // A cancelled file dialog changes nothing.
    ask().cancel();
    w->Button1->click();
    // Still 6, which covers both the file without an amount and the cancelled dialog.
    EXPECT_EQ(count(), 6);
}

// Amounts follow one rule whatever the locale: a single comma or point is the decimal sign.
// Anything else stops the import, and the message leads the user to the exact place in the file.
TEST_F(JournalWindow, ImportsReadAmountsByTheFilesOwnNumberRule)
{
    const auto file = [this](const char* name, const QByteArray& text) {
        const QString path = base() + QLatin1Char('/') + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    podaci().SetOption(QStringLiteral("BlnOvPlate"), true);
    w->Prepare();
    // The inner query sorts by Record, so the debits are joined in the order they were stored.
    const auto debits = [this] {
        return godina().scalar(QStringLiteral("SELECT group_concat(\"Dug\", '/') FROM (SELECT \"Dug\" FROM finstavke "
                                              "ORDER BY \"Record\")")).toString();
    };
    // A point is a decimal point, as a comma is; neither groups thousands.
    ask().text(file("p.txt", "241111;x;y;Osmina;2.125;0;\r\n241111;;;Zarez;12,500;0;\r\n241111;;;Tacka;12.500;0;\r\n"))
        .button(1);
    w->BitBtn5->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Unseno 3 stavki dnevnika"));
    // 12,500 and 12.500 both mean twelve and a half, not twelve thousand five hundred.
    EXPECT_EQ(debits(), QStringLiteral("2.125/12.5/12.5"));

    // Grouped, exponent and foreign forms stop the import at their line, naming line and column.
    struct Case { const char* line; const char* shown; };
    for (const Case& c : {Case{"241111;;;Grupisano;1.234,50;0;", "\"1.234,50\" u redu 2, kolona 5"},
                          Case{"241111;;;Eksponent;0;1e3;", "\"1e3\" u redu 2, kolona 6"},
                          Case{"241111;;;Dve tacke;1.234.500;0;", "\"1.234.500\" u redu 2, kolona 5"},
                          Case{"241111;;;Slovo;12a;0;", "\"12a\" u redu 2, kolona 5"}}) {
        SCOPED_TRACE(c.line);
        ask().text(file("g.txt", QByteArray("241111;x;y;Prvi;1;0;\r\n") + c.line + "\r\n")).button(1);
        w->BitBtn5->click();
        EXPECT_TRUE(ask().asked().last().text.contains(QString::fromLatin1(c.shown))) << ask().asked().last().text.toStdString();
    }
    EXPECT_EQ(debits(), QStringLiteral("2.125/12.5/12.5"));   // nothing of the refused files

    // Every refusal names the file, the line and the column, in Serbian: an
    // amount beyond its field's range and a value that does not convert.
    // The field is named by its caption in the window, never by its column.
    struct Range { const char* line; const char* shown; const char* range; };
    // Both amounts are well formed and pass the number rule; it is the field that refuses them, so
    // the message needs a caption as well as a place.
    for (const Range& c : {Range{"241111;;;Prevelik;600000000000,00;0;", "u redu 2, kolona 5 (polje Duguje) datoteke",
                                 "izvan opsega polja \"Duguje\""},
                           Range{"241111;;;Prevelik;0;99999999999999;", "u redu 2, kolona 6 (polje Potražuje) datoteke",
                                 "izvan opsega polja \"Potražuje\""}}) {
        SCOPED_TRACE(c.line);
        ask().text(file("r.txt", QByteArray("241111;x;y;Prvi;1;0;\r\n") + c.line + "\r\n")).button(1);
        w->BitBtn5->click();
        const QString shown = ask().asked().last().text;
        // Read as UTF-8 because "Potražuje" has a letter outside ASCII.
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(base() + QStringLiteral("/r.txt"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.range))) << shown.toStdString();
        // Guards against an English conversion error reaching the user.
        EXPECT_FALSE(shown.contains(QStringLiteral("not a valid"))) << shown.toStdString();
    }
    EXPECT_EQ(debits(), QStringLiteral("2.125/12.5/12.5"));   // nor of these

    // The fields no control of the window shows are named by their captions too.
    struct Hidden { int column; const char* value; const char* shown; const char* name; };
    // The last text of a case is the column name that must not appear. For the rate it is written
    // with its brackets, because the caption "Kurs valute" contains "Kurs" itself.
    for (const Hidden& c : {Hidden{8, "1,5", "\"1,5\" u redu 1, kolona 8 (polje Transakcija za zatvaranje) datoteke",
                                   "Rec zatv trans"},
                            Hidden{9, "1.234,5", "\"1.234,5\" u redu 1, kolona 9 (polje Kurs valute) datoteke", "(polje Kurs)"},
                            Hidden{18, "sutra", "\"sutra\" u redu 1, kolona 18 (polje Stari datum) datoteke", "Datum_Stari"}}) {
        SCOPED_TRACE(c.column);
        QList<QByteArray> fields = QByteArray("241111~~Finansijska~0,00~1,00~Skriveno~~~~~~~~~~~~~").split('~');
        // Six values and thirteen closing separators make 19 fields; a wrong count would put the
        // bad value in another column.
        ASSERT_EQ(fields.size(), 19);
        // Columns are counted from 1 in the messages, from 0 in the list.
        fields[c.column - 1] = c.value;
        ask().text(file("h.csv", fields.join('~') + "\r\n")).button(1);
        w->Button1->click();
        const QString shown = ask().asked().last().text;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QString::fromUtf8(c.name))) << shown.toStdString();
    }
    EXPECT_EQ(debits(), QStringLiteral("2.125/12.5/12.5"));

    // An empty file is no file of any format.
    ask().text(file("e.csv", "")).button(1);
    w->Button1->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Neispravan fajl"));
    // Blank lines do not count as content, so this file is as empty as the one before.
    ask().text(file("e.txt", "\r\n\r\n")).button(1);
    w->BitBtn5->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Neispravan fajl"));
}

// What is no journal file is refused before a line is read, naming the file
// (and the line): a huge file, a line of megabytes, a file in UTF-8.
TEST_F(JournalWindow, ImportsRefuseWhatIsNoJournalFileUnread)
{
    const auto file = [this](const char* name, const QByteArray& text) {
        const QString path = base() + QLatin1Char('/') + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    // A valid first line, so a refusal cannot be put down to the start of the file, and any line
    // stored before the check would show in the count below.
    const QByteArray good = "241111~~Finansijska~10,00~0,00~Placanje~~~~~~~~~~~~~\r\n";
    const QString huge = file("veliki.csv", good);
    // 2 * 2^30 bytes is 2048 MB. The cast comes before the shift because the result does not fit a
    // 32-bit int.
    ASSERT_TRUE(QFile::resize(huge, qint64(2) << 30));   // sparse: nothing written
    struct Case {
        QString path;
        const char* shown;
    };
    // The long line has 5 * 2^20 = 5242880 letters plus 43 characters around them, 5242923 without
    // the line end. In the third file the bytes C4 87 are one letter in UTF-8; the literal is
    // split after them because the "a" that follows would be read as another hex digit.
    for (const Case& c : {Case{huge, "Datoteka \"veliki.csv\" ima 2048 MB, a datoteka za uvoz najviše 64 MB"},
                          Case{file("dug.csv", good + "241111~~Finansijska~1,00~0,00~" + QByteArray(5 << 20, 'x') + "~~~~~~~~~~~~~\r\n"),
                               "Red 2 datoteke \"dug.csv\" ima 5242923 znakova, a red za uvoz najviše 4096"},
                          Case{file("utf8.csv", good + "241111~~Finansijska~1,00~0,00~Pla\xC4\x87" "anje~~~~~~~~~~~~~\r\n"),
                               "Datoteka \"utf8.csv\" je zapisana u kodnom rasporedu UTF-8 (prvi takav znak u redu 2)"}}) {
        SCOPED_TRACE(c.shown);
        ask().text(c.path).button(1);
        w->Button1->click();
        EXPECT_TRUE(ask().asked().last().text.startsWith(QString::fromUtf8(c.shown))) << ask().asked().last().text.toStdString();
    }
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 0);
    EXPECT_FALSE(w->DoleS->dataset()->isEditing());
}

// Three earlier lines are put in by SQL, and the card picker then fills a new line with what
// closes the chosen document.
TEST_F(JournalWindow, TheAnalyticCardClosesALinkedDocument)
{
    keyHeader(QStringLiteral("01.03.2024"), QStringLiteral("001"));
    const qint64 rec = w->GoreS->dataset()->fieldByName(QStringLiteral("Record")).asInteger();
    // R-1 has debit 200 and credit 50, so 150 is open. S-9 has the same kind and analytic and
    // differs by document alone.
    for (auto [vez, dug, pot] : {std::tuple{"R-1", 200.0, 0.0}, {"R-1", 0.0, 50.0}, {"S-9", 80.0, 0.0}})
        godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"VezniDokument\", \"SifProj\", "
                                     "\"SifVrstaAnalitike\", \"Dug\", \"Potrazivanje\") VALUES (:r, '012111', :v, 'F1', '006X3', :d, :p)"),
                      {{QStringLiteral("r"), rec}, {QStringLiteral("v"), QString::fromLatin1(vez)},
                       {QStringLiteral("d"), dug}, {QStringLiteral("p"), pot}});
    w->BitBtn11->click();
    db::Dataset& s = *w->DoleS->dataset();
    // The account differs from the 012111 of the stored lines, yet the card must find them, so it
    // may not narrow by account. "R-" is just the beginning of the document number.
    s[QStringLiteral("Sifra konta")] = QStringLiteral("241111");
    s[QStringLiteral("SifVrstaAnalitike")] = QStringLiteral("006X3");
    s[QStringLiteral("SifProj")] = QStringLiteral("F1");
    s[QStringLiteral("VezniDokument")] = QStringLiteral("R-");
    ASSERT_TRUE(ui::testing::runModal([&] { w->SpeedButton4->click(); }, [&](QWidget* m) {
        auto* picker = qobject_cast<TUniver1F*>(m);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->Dataset()->recordCount(), 2);   // the lines of R-1, not S-9
        picker->BitBtn8->click();
    }));
    // The open 150 is on the debit side, so the closing amount goes to the credit: 200 - 50 = 150.
    EXPECT_EQ(s[QStringLiteral("Potrazivanje")].asCurrency(), C::fromUnits(150));
    // The partial "R-" is replaced by the full number from the chosen row.
    EXPECT_EQ(s[QStringLiteral("VezniDokument")].asString(), QStringLiteral("R-1"));
    EXPECT_EQ(s[QStringLiteral("Opis")].asString(), QStringLiteral("Dokument: Izvodi, Vez.dokument: R-1"));
    w->BitBtn14->click();
}

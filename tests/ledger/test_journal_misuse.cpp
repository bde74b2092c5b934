// The journal window used the way a hurried user uses it: clicks while an
// import runs, keys a wrong line, leaves the window mid-edit.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include "ledger/windows/FinanF.h"
#include "ledger/VoucherDrafts.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/ProgressWindow.h"
#include <QProgressBar>
#include <QPushButton>
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/ledger/LedgerTest.h"

namespace {

// Opens the real journal window over a small chart and drives it by its own buttons. Entries are
// made through newEntry() and import files through file(); the results are read from the database
// with lines(), so a window that merely looks right is not enough.
class JournalMisuse : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        chart();
        // The groups above 241111 are added first, so that the analytic account has its parents in
        // the chart.
        for (const char* k : {"2", "24", "241"})
            addAccount(QString::fromLatin1(k), QStringLiteral("Grupa"), QStringLiteral("sinteticki"));
        addAccount(QStringLiteral("241111"), QStringLiteral("Racun"), QStringLiteral("analiticki"));
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
        w = new TFinanF;
        w->resize(760, 640);
        w->show();
        // Some tests ask for the focused widget, which Qt reports only for the active window.
        QApplication::setActiveWindow(w);
        w->Prepare();
        ui::testing::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base class takes down the databases its tables are read from.
        delete w;
        LedgerTest::TearDown();
    }
    // A new entry through the window, left in line mode.
    qint64 newEntry()
    {
        w->BitBtn1->click();
        db::Dataset& h = *w->GoreS->dataset();
        h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 1));
        h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
        // Stores the header and goes on to the lines; the key is read only after that, once the
        // entry exists.
        w->BitBtn7->click();
        return h[QStringLiteral("Record")].asInteger();
    }
    // Writes the bytes as they are, so the \r\n in the texts reaches the importer unchanged. The
    // file is closed on return, before any import opens it.
    QString file(const char* name, const QByteArray& text)
    {
        const QString path = base() + QLatin1Char('/') + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Counts in the table and not in the window's grid, which could be filtered or stale.
    int lines(qint64 rec)
    {
        return godina()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}})
            .toInt();
    }
    TFinanF* w = nullptr;
};

} // namespace

// An import handles events while it runs, so clicks can arrive between two lines. All of them must
// still go to the entry it was started on.
TEST_F(JournalMisuse, ClicksDuringAnImportCannotMoveItsLinesToAnotherEntry)
{
    const qint64 first = newEntry();
    // Leaves line mode, without which the next entry could not be started.
    w->BitBtn15->click();
    const qint64 second = newEntry();
    ASSERT_NE(first, second);
    QByteArray text;
    // The fourth field is credit and the fifth debit, so the lines alternate between 1 credit on
    // 012111 and 1 debit on 241111; 200 lines make 100 on each side.
    for (int i = 0; i < 200; ++i)
        text += i % 2 ? "241111~~Finansijska~0,00~1,00~Placanje~~~~~~~~~~~~~\r\n"
                      : "012111~~Finansijska~1,00~0,00~Oprema~~~~~~~~~~~~~\r\n";
    // The user clicks "Povratak", then "first entry", then the import again,
    // whenever one of them can be clicked while the lines go in.
    QTimer meddle;
    QObject::connect(&meddle, &QTimer::timeout, [&] {
        // The order is the harmful one: leave the lines, move to the first entry, start the import
        // again. The check for enabled and visible keeps to what a user could really click.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(w->BitBtn15),
                                   w->DBNavigator1->button(ui::DBNavigator::First),
                                   static_cast<QAbstractButton*>(w->Button1)})
            if (b && b->isEnabled() && b->isVisible())
                b->click();
    });
    // An interval of 0 fires each time events are handled, so it also fires inside the import.
    meddle.start(0);
    // Queued before the click: the file name for the file dialog and the button for the message at
    // the end.
    ask().text(file("a.csv", text)).button(1);
    w->Button1->click();
    meddle.stop();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Uneseno 200 stavki dnevnika"));
    EXPECT_EQ(lines(second), 200);
    EXPECT_EQ(lines(first), 0);
    // Afterwards the window works again, in line mode on the imported entry.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->BitBtn11->isEnabled());
    // The current entry must still be the second one; being on the first would mean that a click
    // on the navigator got through.
    EXPECT_EQ(w->GoreS->dataset()->fieldByName(QStringLiteral("Record")).asInteger(), second);
    w->BitBtn15->click();
    EXPECT_TRUE(w->BitBtn1->isEnabled());
}

namespace {

// Keys sent to whatever has the focus, as the keyboard sends them.
void press(int key, const QString& text = {})
{
    // Looked up again for every key, because the key before may have moved the focus. The ASSERT
    // leaves only this helper, not the test that calls it.
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(f, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(f, &up);
    ui::testing::processEvents();
}

void type(const QString& text)
{
    // Digits get their own key code and everything else passes as Key_A. The text sent along
    // carries the real character, so the dots of a date arrive as dots.
    for (QChar c : text)
        press(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

} // namespace

// Escape goes back one step at a time: first the text of the field, then the record, then line
// mode, and last the window. Focus and stored rows are checked on the way.
TEST_F(JournalMisuse, EscapeLeavesEachModeAndTakesNothingHalfKeyed)
{
    w->BitBtn1->setFocus();
    press(Qt::Key_Return);                     // "Novi": a header is keyed
    ASSERT_EQ(QApplication::focusWidget(), w->DBEdit1);
    type(QStringLiteral("01.03.2024"));
    press(Qt::Key_Escape);                     // the typed date goes back
    press(Qt::Key_Escape);                     // the header is given up
    EXPECT_EQ(QApplication::focusWidget(), w->BitBtn1);
    EXPECT_FALSE(w->GoreS->dataset()->isEditing());
    // Giving up the header must leave no empty entry behind.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 0);

    const qint64 rec = newEntry();
    w->BitBtn11->setFocus();
    press(Qt::Key_Return);                     // the lines' "Novi"
    ASSERT_EQ(QApplication::focusWidget(), w->DBEdit5);
    type(QStringLiteral("012111"));
    // The three Returns move on from the account to a later field, so Escape meets a line that is
    // partly filled in.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type(QStringLiteral("12"));
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);                     // the line is given up
    EXPECT_FALSE(w->DoleS->dataset()->isEditing());
    // The entry itself remains; only its half-keyed line is gone.
    EXPECT_EQ(lines(rec), 0);
    EXPECT_TRUE(w->BitBtn11->isEnabled());
    press(Qt::Key_Escape);                     // the lines' "Povratak": browse mode
    EXPECT_EQ(QApplication::focusWidget(), w->BitBtn1);   // ready for the next entry
    EXPECT_TRUE(w->isVisible());
    press(Qt::Key_Escape);                     // the window's "Povratak"
    EXPECT_FALSE(w->isVisible());
}

// A refused file must leave both table and totals as they were, and a good one must bring the
// totals up to date without the user moving to another entry.
TEST_F(JournalMisuse, AfterAnImportTheTotalsShowEveryStoredLine)
{
    const qint64 rec = newEntry();
    // Credit comes before debit in the file. The third line, a debit on a
    // revenue-only account, is refused, and none of the file is stored.
    const QByteArray two = "012111~~Finansijska~0,00~7,25~Oprema~~~~~~~~~~~~~\r\n"
                           "241111~~Finansijska~2,00~0,00~Placanje~~~~~~~~~~~~~\r\n";
    // The two good lines stand before the bad one, so they show whether lines already taken are
    // undone.
    ask().text(file("a.csv", two + "611111~~Finansijska~0,00~1,00~Prihod~~~~~~~~~~~~~\r\n")).button(1);
    w->Button1->click();
    EXPECT_EQ(lines(rec), 0);
    EXPECT_FALSE(w->DoleS->dataset()->isEditing());
    EXPECT_EQ(w->DBEdit15->text(), QStringLiteral("0,00"));
    ask().text(file("a1.csv", two)).button(1);
    w->Button1->click();
    EXPECT_EQ(lines(rec), 2);
    // Debit 7,25 and credit 2,00 leave a difference of 5,25.
    EXPECT_EQ(w->DBEdit15->text(), QStringLiteral("7,25"));
    EXPECT_EQ(w->DBEdit16->text(), QStringLiteral("2,00"));
    EXPECT_EQ(w->DBEdit17->text(), QStringLiteral("5,25"));
    // A whole file: the totals follow at its end.
    ask().text(file("b.csv", "241111~~Finansijska~5,25~0,00~Placanje~~~~~~~~~~~~~\r\n")).button(1);
    w->Button1->click();
    // Credit grows from 2,00 to 2,00 + 5,25 = 7,25 and so meets the debit, which brings the
    // difference to 0,00.
    EXPECT_EQ(w->DBEdit16->text(), QStringLiteral("7,25"));
    EXPECT_EQ(w->DBEdit17->text(), QStringLiteral("0,00"));
}

TEST_F(JournalMisuse, APayrollLineWithoutItsClosingSemicolonKeepsItsWholeCredit)
{
    // The option is set after SetUp has prepared the window, so Prepare has to run again before
    // the payroll import is used.
    podaci().SetOption(QStringLiteral("BlnOvPlate"), true);
    w->Prepare();
    const qint64 rec = newEntry();
    // The last two values are debit and credit. The second line ends right after 125, without a
    // semicolon; taking the last character for a separator would leave 12.
    ask().text(file("c.txt", "241111;x;y;Plata;0,00;1500,00;\r\n012111;x;y;Isto;0,00;125\r\n")).button(1);
    w->BitBtn5->click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Unseno 2 stavki dnevnika"));
    EXPECT_EQ(godina()
                  .scalar(QStringLiteral("SELECT group_concat(\"Potrazivanje\", '/') FROM finstavke WHERE \"RecGla\" = :r"),
                          {{QStringLiteral("r"), rec}})
                  .toString(),
              QStringLiteral("1500/125"));
}

// The window still lists an entry that is gone from the database. The edit has to notice that,
// tell the user and go back to browse mode.
TEST_F(JournalMisuse, EditingAnEntryAnotherWorkstationDeletedSaysSoAndStaysInTheList)
{
    const qint64 rec = newEntry();
    w->BitBtn15->click();
    newEntry();
    w->BitBtn15->click();
    w->GoreS->dataset()->locate(QStringLiteral("Record"), rec);
    // A second connection to the same folder, so the delete goes past the window's own tables as
    // another workstation's would.
    db::Database other(QStringLiteral("Godina"), godina().kind(), godina().session());
    other.setFolder(godina().folder());
    ASSERT_TRUE(other.connect());
    other.exec(QStringLiteral("DELETE FROM finglava WHERE \"Record\" = :r"), {{QStringLiteral("r"), rec}});
    ask().button(1);
    // The first entry is current but no longer stored, so this click is where the window finds
    // out.
    w->BitBtn2->click();   // "Izmeni"
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Nalog je u medjuvremenu obrisan (na drugom racunaru)."));
    EXPECT_TRUE(w->BitBtn1->isEnabled());   // browse mode
    EXPECT_FALSE(w->GoreS->dataset()->isEditing());
    // Of the two entries only the second is left, so the list was read again.
    EXPECT_EQ(w->GoreS->dataset()->recordCount(), 1);
}

namespace {

// The progress window of the running import.
ui::ProgressWindow* progressWindow()
{
    // Looks through the open windows, as the import hands out no pointer. Hidden ones do not
    // count, so a null result means that no import is showing its progress.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ui::ProgressWindow*>(t); p && p->isVisible())
            return p;
    return nullptr;
}

// Lines alternate between the two accounts with 1 on each side, so an even n gives a balanced
// file.
QByteArray manyLines(int n)
{
    QByteArray text;
    for (int i = 0; i < n; ++i)
        text += i % 2 ? "241111~~Finansijska~0,00~1,00~Placanje~~~~~~~~~~~~~\r\n"
                      : "012111~~Finansijska~1,00~0,00~Oprema~~~~~~~~~~~~~\r\n";
    return text;
}

} // namespace

TEST_F(JournalMisuse, PrekiniInTheProgressWindowStoresNoneOfTheImport)
{
    const qint64 rec = newEntry();
    bool stopShown = false;
    // Fires once, when the import first handles events, because the click on Button1 holds up the
    // test until the import is over. If no progress window with a stop button is up by then,
    // stopShown stays false and the test fails.
    QTimer::singleShot(0, [&] {
        if (ui::ProgressWindow* p = progressWindow(); p && p->stopButton()) {
            stopShown = p->isModal();
            p->stopButton()->click();
        }
    });
    ask().text(file("a.csv", manyLines(3000))).button(1);
    w->Button1->click();
    EXPECT_TRUE(stopShown);   // modal: no other window takes a click meanwhile
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("Uvoz je prekinut.")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("nijedna stavka nije upisana")));
    // The lines taken before the stop are undone as well.
    EXPECT_EQ(lines(rec), 0);
    EXPECT_FALSE(w->DoleS->dataset()->isEditing());
    // The progress window must also go after a stop; being modal, it would block the journal if it
    // stayed.
    EXPECT_EQ(progressWindow(), nullptr);
}

// While the lines go in, a draft posted from "Popis temeljnica" of the same
// program is refused (it took most of the imported lines into its own entry),
// and another workstation's write waits for the whole import, then says so.
TEST_F(JournalMisuse, NothingElseWritesIntoTheJournalWhileAnImportRuns)
{
    const qint64 rec = newEntry();
    ledger::TTemDM* tem = ledger::TemDM();
    ASSERT_NE(tem, nullptr);
    db::Table& g = *tem->TemG;
    // The draft is stored before the import begins, so the posting alone is what gets tried during
    // the import.
    g.append();
    g[QStringLiteral("Vrsta")] = QStringLiteral("Obracun zarada");
    g[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
    g.post();
    // The 200 ms wait is in force only while the other workstation's connection is made. A long
    // wait would gain nothing: the write below is called from inside the import, which cannot go
    // on until it returns.
    db::Database::setBusyTimeoutMsForTests(200);
    db::testing::OtherWorkstation other(godina());
    db::Database::setBusyTimeoutMsForTests(0);
    QString posting, elsewhere;
    QTimer meddle;
    QObject::connect(&meddle, &QTimer::timeout, [&] {
        // Waits for the progress window and then acts once, as posting is filled by the first
        // attempt whatever its outcome.
        if (!progressWindow() || !posting.isEmpty())
            return;
        // Both errors are caught here and kept as text, since an exception must not leave a slot
        // called by Qt. "posted" or "stored" would mean that the write got through, and the checks
        // below would fail.
        try {
            tem->PostCurrentDraft(QDate(2024, 3, 2));
            posting = QStringLiteral("posted");
        } catch (const db::Error& e) {
            posting = e.message();
        }
        try {
            // Aimed at the entry being imported, so a write that got through would make 2001
            // lines.
            other.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                                      "VALUES (:r, '012111', 5, 0)"),
                       {{QStringLiteral("r"), rec}});
            elsewhere = QStringLiteral("stored");
        } catch (const db::Error& e) {
            elsewhere = e.message();
        }
    });
    meddle.start(0);
    ask().text(file("a.csv", manyLines(2000))).button(1);
    w->Button1->click();
    meddle.stop();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Uneseno 2000 stavki dnevnika"));
    EXPECT_EQ(posting, QStringLiteral("U toku je uvoz stavki u dnevnik glavne knjige. Temeljnica nije proknjizena."));
    EXPECT_TRUE(elsewhere.startsWith(QStringLiteral("Podatke upravo upisuje drugi korisnik"))) << elsewhere.toStdString();
    // Exactly the file's lines: none taken away by the draft and none added from elsewhere.
    EXPECT_EQ(lines(rec), 2000);
    // Still only the entry made above, so the refused posting left no header behind.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 1);
    // Afterwards the draft posts as usual.
    tem->TemG->refresh();
    ASSERT_TRUE(tem->TemG->locate(QStringLiteral("Vrsta"), QStringLiteral("Obracun zarada")));
    // A greater key means that the draft got a new entry of its own and did not join the imported
    // one.
    EXPECT_GT(tem->PostCurrentDraft(QDate(2024, 3, 2)), rec);
}

// The interaction service: numbered boxes, plain messages and dialogs answered
// from a script, with every question recorded.
#include <QLineEdit>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/WindowTest.h"

using namespace ui;
using ui::testing::WindowTest;

using InteractionTest = WindowTest;

// Each row runs one numbered box from script to log. Kind 2 is the one answered with both Yes and
// No here, the other kinds with Ok, and the title is always the caption plus the number, as in
// "Greska (kod: 2070)".
TEST_F(InteractionTest, NumberedMessagesGiveTitleAnswerAndLogLine)
{
    struct Case { int number; QString caption; QString text; int kind; int scripted; int answer; QString title; };
    const Case cases[] = {
        {2070, "Greska", "Nepoznata greska!!!", 1, Ok, Ok, "Greska (kod: 2070)"},
        {1006, "Upozorenje", "Brisanjem trajno gubite podatke", 2, Yes, Yes, "Upozorenje (kod: 1006)"},
        {1006, "Upozorenje", "Brisanjem trajno gubite podatke", 2, No, No, "Upozorenje (kod: 1006)"},
        {1009, "Upozorenje", "Uspesno ste promenili sifru.", 3, Ok, Ok, "Upozorenje (kod: 1009)"},
        {1009, "Upozorenje", "Uspesno ste promenili sifru.", 0, Ok, Ok, "Upozorenje (kod: 1009)"},
    };
    for (const Case& c : cases) {
        // Emptying the record before each row is what lets the count of one question below hold
        // for every row.
        ask().clear();
        ask().button(c.scripted);
        // The cursor is set busy first, otherwise the check after the box would pass even if the
        // box never touched it.
        setBusyCursor();
        QString log;
        EXPECT_EQ(showNumbered(c.number, c.caption, c.text, c.kind, &log), c.answer);
        EXPECT_FALSE(isBusyCursor()) << "a numbered message resets the cursor";
        ASSERT_EQ(ask().asked().size(), 1);
        const auto& q = ask().asked().first();
        EXPECT_EQ(q.kind, AskKind::Numbered);
        EXPECT_EQ(q.title, c.title);
        EXPECT_EQ(q.text, c.text);
        // The answer is logged as its number: for the Yes row the line ends in " | Odgovor:6", and
        // for the No row in "7".
        EXPECT_EQ(log, c.title + " : " + c.text + " | Odgovor:" + QString::number(c.answer));
    }
}

TEST_F(InteractionTest, AnswerThatDoesNotFitTheBoxFailsLoudly)
{
    ask().button(Yes);  // an OK box cannot be answered Yes
    EXPECT_THROW(showNumbered(2000, "Greska", "x", 1), UnscriptedQuestion);
    // This box would accept a Yes, so its throw also shows that the misfitting answer above was
    // used up by the first call and not kept for the next question.
    EXPECT_THROW(showNumbered(1006, "Upozorenje", "y", 2), UnscriptedQuestion) << "nothing scripted";
    // Both questions are recorded although both calls threw.
    ASSERT_EQ(ask().asked().size(), 2);
    EXPECT_EQ(ask().asked()[1].answer, "<unscripted>");
}

// Answers are used in the order they were scripted. A cancelled input box returns its default, so
// the caller cannot tell it from an accepted "2007"; only the record says "cancel".
TEST_F(InteractionTest, InputBoxCancelReturnsTheDefaultText)
{
    ask().cancel().text("2023");
    EXPECT_EQ(interaction().inputBox("Izaberite godinu", "Izaberite godinu", "2007"), "2007");
    EXPECT_EQ(interaction().inputBox("Izaberite godinu", "Izaberite godinu", "2007"), "2023");
    EXPECT_EQ(ask().asked()[0].answer, "cancel");
    EXPECT_EQ(ask().asked()[1].text, "Izaberite godinu");
}

TEST_F(InteractionTest, DialogsAndChoicesAreRecorded)
{
    // One answer for each of the seven calls below, in the same order. A cancel comes back as an
    // empty optional from the password and choice dialogs, but as an empty string from the file
    // dialog.
    ask().text("secret").cancel().text("/tmp/a.xml").cancel().pick(1).cancel().button(No);
    EXPECT_EQ(interaction().password("Promena sifre", "Sifra:").value(), "secret");
    EXPECT_FALSE(interaction().password("Promena sifre", "Sifra:").has_value());
    EXPECT_EQ(interaction().saveFile({"Snimi", "/tmp", "a.xml", "*.xml", "xml", true}), "/tmp/a.xml");
    EXPECT_EQ(interaction().openFile({"Otvori", "/tmp", {}, "Excel files (*.csv)", {}, true}), QString());
    const ChoiceRequest blag{"Izbor blagajne", "Izaberite vrstu blagajne:", {"Blagajna", "Blagajna cekova"}, 0, 0, 0};
    EXPECT_EQ(interaction().choose(blag).value(), 1);
    EXPECT_FALSE(interaction().choose(blag).has_value());
    EXPECT_FALSE(interaction().question("Da li zelite?", "Upozorenje"));
    const auto& a = ask().asked();
    ASSERT_EQ(a.size(), 7);
    EXPECT_EQ(a[0].answer, "ok") << "a typed password is never recorded";
    // A choice is recorded as its prompt and options joined by "|", so one string shows everything
    // that was offered.
    EXPECT_EQ(a[4].text, "Izaberite vrstu blagajne:|Blagajna|Blagajna cekova");
    EXPECT_EQ(a[6].kind, AskKind::Message);
    EXPECT_EQ(a[6].answer, "7");
}

TEST_F(InteractionTest, PreviewsNeedNoAnswerAndKeepTheirText)
{
    // Nothing is scripted here, yet no UnscriptedQuestion is thrown as it would be for a numbered
    // box.
    interaction().preview({"Glavna knjiga", {}, "Strana 1", {}});
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].kind, AskKind::Preview);
    EXPECT_EQ(ask().asked()[0].text, "Strana 1");
}

TEST_F(InteractionTest, CallbackSeesTheQuestionBeforeAnswering)
{
    QString seen;
    // The callback returns its answer as text, and "6" is the number of Yes. It is given the
    // finished title, with the number already added.
    ask().then([&](const ScriptedInteraction::Asked& q) { seen = q.title; return QStringLiteral("6"); });
    EXPECT_EQ(showNumbered(1018, "Upozorenje", "t", 2), Yes);
    EXPECT_EQ(seen, "Upozorenje (kod: 1018)");
}

TEST_F(InteractionTest, PasswordFieldEchoesQuestionMarks)
{
    PasswordEdit e;
    EXPECT_EQ(e.echoMode(), QLineEdit::Password);
    // The mask character comes from the style, not from the echo mode, so the style is asked with
    // the field itself as the widget.
    EXPECT_EQ(e.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &e), int('?'));
}

TEST_F(InteractionTest, AWipedPasswordFieldKeepsNothing)
{
    PasswordEdit e;
    e.show();
    e.setFocus();
    // A character deleted at the start stays before the text: Qt moves the
    // text's beginning instead of the characters.
    QTest::keyClicks(&e, QStringLiteral("Xtajna"));
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_Delete);
    // The copy keeps the buffer alive, so the characters can still be read after the wipe. It also
    // means the wipe has to write into shared data; detaching first would leave the old text
    // behind.
    QString taken = e.text();   // a copy that shares the field's characters
    ASSERT_EQ(taken, QStringLiteral("tajna"));
    ASSERT_EQ(taken.data_ptr().freeSpaceAtBegin(), 1);
    // Points one place before the text, at the deleted X. constData is used because data() would
    // detach and point to a fresh copy.
    const QChar* chars = taken.constData() - 1;
    ASSERT_EQ(chars[0], QLatin1Char('X'));
    // Wiping must not emit textChanged, so slots connected to the field do not run for it.
    QSignalSpy changes(&e, &QLineEdit::textChanged);
    ui::wipeLineEdit(&e);
    EXPECT_TRUE(e.text().isEmpty());
    EXPECT_EQ(changes.count(), 0);
    // Six places: the deleted X and the five letters of "tajna".
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(chars[i], QChar()) << i;
    // The field works on as before.
    QTest::keyClicks(&e, QStringLiteral("ab"));
    EXPECT_EQ(e.text(), QStringLiteral("ab"));
    ui::wipeLineEdit(&e);
    // Nothing comes back through the undo history either.
    e.setEchoMode(QLineEdit::Normal);
    // Qt restricts undo in the password modes, so the field is switched to Normal first; otherwise
    // the empty result would prove little.
    e.undo();
    EXPECT_TRUE(e.text().isEmpty()) << e.text().toStdString();
    QString literal = QStringLiteral("stalna");
    // The characters of a QStringLiteral are constant static data, so they must not be overwritten
    // in place.
    ui::wipeText(literal);   // a literal is only emptied
    EXPECT_TRUE(literal.isEmpty());
}

TEST_F(InteractionTest, BusyCursorIsOneFlatState)
{
    {
        BusyCursor outer;
        EXPECT_TRUE(isBusyCursor());
        {
            BusyCursor inner;
        }
        // Busy is a flag and not a depth count: the outer object is still alive here, but the
        // cursor is already the arrow. Work that follows a nested BusyCursor therefore runs
        // without the busy cursor.
        EXPECT_FALSE(isBusyCursor()) << "the inner handler's end resets the arrow";
    }
    EXPECT_FALSE(isBusyCursor());
}

TEST(Announcements, SizesAndTheStatusLine)
{
    EXPECT_EQ(ui::sizeText(12), QStringLiteral("12 bajtova"));
    // 3482 / 1024 is about 3.40, and below 5 MB + 300 KB is about 5.29 MB, shown as 5,3. Both use
    // a decimal comma.
    EXPECT_EQ(ui::sizeText(3482), QStringLiteral("3,4 KB"));
    EXPECT_EQ(ui::sizeText(5 * 1024 * 1024 + 300 * 1024), QStringLiteral("5,3 MB"));
    QStringList shown;
    ui::setStatusHandler([&](const QString& t) { shown << t; });
    ui::announce(QStringLiteral("Gotovo"));
    // The handler holds a reference to the local list, so it has to be removed before the test
    // ends.
    ui::setStatusHandler({});
    ui::announce(QStringLiteral("Bez prozora"));   // no handler: only remembered
    EXPECT_EQ(shown, QStringList{QStringLiteral("Gotovo")});
    EXPECT_EQ(ui::lastAnnouncement(), QStringLiteral("Bez prozora"));
}

// A process no user watches: a box is told on stderr and the process ends at
// once, whatever it asks, instead of waiting for an answer.
TEST(UnattendedInteraction, EveryBoxEndsTheProcessWithItsTextOnStderr)
{
    // The threadsafe style starts the test program anew for each death check instead of only
    // forking it, so the child does not inherit a process whose other threads are gone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Interaction& u = unattendedInteraction();
    // The expected texts are regular expressions, hence the escaped brackets and question marks.
    // The first case also shows that "\r" in a message is written as a line break, and that a box
    // without a title leaves the rest of its first line empty.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { u.error(QStringLiteral("Error:\rTable: [Godina (MpRac)] MpRac.DB\rno such table")); },
         "no user to answer \\(message\\): \nError:\nTable: \\[Godina \\(MpRac\\)\\] MpRac.DB\nno such table"},
        {[&] { u.messageBox(QStringLiteral("Upozorenje (kod: 1006)"), QStringLiteral("Nastaviti?"), 2); },
         "no user to answer \\(numbered\\): Upozorenje \\(kod: 1006\\)\nNastaviti\\?"},
        {[&] { u.inputBox(QStringLiteral("Godina"), QStringLiteral("Izaberite godinu"), QStringLiteral("2024")); },
         "no user to answer \\(input\\): Godina\nIzaberite godinu"},
        {[&] {
             FileDialogRequest r;
             r.title = QStringLiteral("Snimanje");
             r.fileName = QStringLiteral("Eksport.csv");
             u.saveFile(r);
         },
         "no user to answer \\(save file\\): Snimanje\nEksport.csv"},
    };
    // Each call runs in a child process, so the loop goes on after every exit. Both the exit code
    // and the text on stderr must match.
    for (const auto& [ask, told] : cases)
        EXPECT_EXIT(ask(), ::testing::ExitedWithCode(kUnattendedExitCode), told);
}

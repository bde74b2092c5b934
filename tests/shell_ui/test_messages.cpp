// Numbered messages and the log file.
#include <QDir>
#include <QRegularExpression>
#include "ShellTest.h"

using Messages = ShellTest;

// The text expected for numbers that have no message of their own.
const QString kUnknown = QStringLiteral(
    "Nepoznata greska!!! Ukoliko se ova poruka redovno pojavljuje, pozovite podrsku.");

// ShowNumberedMessage adds the number to the title, looks up the text, returns the button pressed
// and logs all of it in one line. The answer is queued first, because the call does not return
// until it has one.
TEST_F(Messages, UnknownNumberShowsFixedTextAndLogsAnswer)
{
    ask().button(1);
    EXPECT_EQ(shell::ShowNumberedMessage(2070, QStringLiteral("Greska"), 1), 1);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, QStringLiteral("Greska (kod: 2070)"));
    EXPECT_EQ(ask().asked()[0].text, kUnknown);
    EXPECT_TRUE(logText().endsWith(QStringLiteral(") | Greska (kod: 2070) : ") + kUnknown
                                   + QStringLiteral(" | Odgovor:1\r\n")));
}

// Kind 2 is a question, whose answers 6 and 7 are returned as given; kinds 0, 1 and 3 return 1.
TEST_F(Messages, KindsOtherThanTwoGiveOk)
{
    for (int kind : {0, 1, 3}) {
        ask().clear();
        ask().button(1);
        EXPECT_EQ(shell::ShowNumberedMessage(1009, QStringLiteral("Upozorenje"), kind), 1) << kind;
    }
    ask().clear();
    ask().button(6);
    EXPECT_EQ(shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2), 6);
    ask().button(7);
    EXPECT_EQ(shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2), 7);
    EXPECT_TRUE(logText().contains(QStringLiteral("Upozorenje (kod: 1006) : Brisanjem trajno gubite")));
}

TEST_F(Messages, TableTexts)
{
    struct Case { int number; QString text; };
    // Numbers without an entry give the fallback text, whether they lie between used ones (1002,
    // 2069) or below them (999). Texts are compared exactly, including spelling, trailing spaces
    // and the mix of \r and \r\n. Add new rows at the end, since cases[6] is used by position
    // below.
    const Case cases[] = {
        {1000, QStringLiteral("Greska pri kopiranju fajla.")},
        {1002, kUnknown},
        {1027, kUnknown},
        {2001, kUnknown},
        {2099, kUnknown},
        {999, kUnknown},
        {2096, QStringLiteral("Nabavna vrednost osnovnog sredstva ne sme biti manja od ukupne otpisane vrednosti tog sredstva.")},
        {2095, shell::NumberedMessageText(2088)},
        {2097, shell::NumberedMessageText(2090)},
        {1022, QStringLiteral("Da li želite da ponovite izabrani obračun?")},
        {2067, QStringLiteral("Otpisana vrednost ne moze biti manja od trenutne vrednosti osnovnog sredstva\r\nOperacija nije izvrsena. ")},
        {2087, QStringLiteral("Za izabran mesec, obracunata je akontacija, tako da ovaj izvestaj nije relevantan.\rRelevantan je izvestaj: \"Obrazac OZ\" sa izabranim drugim delom plate.")},
        {2016, QStringLiteral("Nepostoji odgovarajuci \"visi\" konto, odnosno klasa, koja bi odgovarala kontu koji zelite da unesete. Pamcenje zapisa nije izvrseno.")},
        {2018, QStringLiteral("Konto koji zelite da obrisete ime podkonta. Brisanje nije izvrseno")},
        {2065, QStringLiteral("Niste izabrali vrstu analitike")},
        {2066, QStringLiteral("Na osnovu ovog naloga su generisani virmani, tako da je njegova izmena, odnosno brisanje zabranjeno.\r\nAko zelite da obrisete (izmenite) nalog prvo obrisite virmane.\r\nOperacija nije izvrsena. ")},
        {2081, QStringLiteral("Program trenutno nije u mogucnosti da arhivira podatke.\rProverite setovanja i pokusajte ponovo.\rOperacija nije izvrsena!")},
        {2098, QStringLiteral("Sredstvo nije aktivirano ili je otudjeno ili je količina smanjenja veća od količine koja postoji.")},
        {2069, kUnknown},
        {2078, kUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::NumberedMessageText(c.number), c.text) << c.number;
    ask().button(1);
    shell::ShowNumberedMessage(2096, QStringLiteral("Greska"), 1);
    // Counting from 0, row 6 is number 2096: the message shown has to carry the same text as the
    // table lookup.
    EXPECT_EQ(ask().asked()[0].text, cases[6].text);
}

TEST_F(Messages, LogLineLayoutEncodingAndCurrentFolder)
{
    // Writing the log must not change the program's current folder.
    const QString before = QDir::currentPath();
    shell::WriteLog(QStringLiteral("Uspesna identifikacija. Korisnicko ime: Đorđe Šćepić"));
    shell::WriteLog(QStringLiteral("drugi"));
    EXPECT_EQ(QDir::currentPath(), before);
    const QByteArray bytes = logBytes();
    // The log is written with one byte per letter in Windows-1250, as \x8A\xE6 for Š and ć. The
    // literal is split before "e" because e is a hex digit and would be read as part of \xF0.
    EXPECT_TRUE(bytes.contains("\xD0or\xF0" "e \x8A\xE6" "epi\xE6\r\n")) << bytes.constData();
    const QStringList lines = logText().split(QStringLiteral("\r\n"));
    // Two lines give three parts, since the last \r\n leaves an empty string behind it.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QRegularExpression layout(QStringLiteral(R"(^\(\d\d\.\d\d\.\d{4}-\d\d:\d\d:\d\d\) \| drugi$)"));
    EXPECT_TRUE(layout.match(lines[1]).hasMatch()) << lines[1].toStdString();
}

TEST_F(Messages, FailedLogWriteIsReportedOnceAndMessageGoesOn)
{
    // The folder does not exist, so the log file cannot be created there.
    core::setProgramFolder(folder() + QStringLiteral("/missing/folder"));
    ask().button(6);
    ask().button(1);   // the report of the failed write
    // The queued 6 goes to the message and the 1 to the report that follows it. The caller still
    // gets 6, so the report does not replace the user's answer.
    EXPECT_EQ(shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2), 6);
    ask().button(1);
    EXPECT_EQ(shell::ShowNumberedMessage(1009, QStringLiteral("Upozorenje"), 1), 1);
    // This write fails too but asks nothing: the failure stays noted after the first report, which
    // keeps the total at three.
    shell::WriteLog(QStringLiteral("x"));
    EXPECT_TRUE(shell::LogWriteFailed());
    // Two messages and one report of the failure.
    ASSERT_EQ(ask().asked().size(), 3);
    EXPECT_TRUE(ask().asked()[1].text.contains(QStringLiteral("log fajl")));
}

TEST_F(Messages, ControlCharactersOfALoggedTextCannotForgeLines)
{
    // The text holds a line break followed by something that looks like a complete log line. It
    // has to stay within one line, with the break written out as \r\n.
    shell::WriteLog(QStringLiteral("Pogresna sifra! Korisnicko ime: x\r\n(01.01.2024-10:00:00) | Uspesna identifikacija"));
    // Tab, escape, delete, U+0085 and U+2028 are written out as visible codes; the backslash and n
    // at the end are ordinary characters already and pass through unchanged.
    shell::WriteLog(QString::fromUtf16(u"a\tb\x1b[2Jc\x7f\x85\u2028d\\n"));
    ask().button(1);
    shell::ShowNumberedMessage(2081, QStringLiteral("Greska"), 1);
    const QStringList lines = logText().split(QStringLiteral("\r\n"));
    // Three entries and the empty rest after the last \r\n; any break left in a text would raise
    // the count.
    ASSERT_EQ(lines.size(), 4) << logText().toStdString();
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral(") | Pogresna sifra! Korisnicko ime: x\\r\\n(01.01.2024-10:00:00) | Uspesna identifikacija")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(") | a\\tb\\x1B[2Jc\\x7F\\x85\\u2028d\\n"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("podatke.\\rProverite setovanja i pokusajte ponovo.\\rOperacija")))
        << lines[2].toStdString();
}

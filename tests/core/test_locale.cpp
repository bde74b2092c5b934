// Locale formatting and parsing, encodings and case-insensitive paths.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"

using core::Currency;

TEST(Locale, FormatsMasksHalfAwayFromZero)
{
    // 2.675 and 1.005 lie slightly below the tie in binary, yet must round up as they are written.
    // 999.5 carries into a new thousands group, and -0.001 rounds to zero and loses its minus. A
    // second mask section replaces the minus sign, as in (5,00), and a third one serves zero, here
    // with empty text.
    struct { const char* mask; double v; const char* out; } cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"}, {"#,##0.00", 2.675, "2,68"}, {"#,##0.00", 1.005, "1,01"},
        {"#,##0.00", -1234.5, "-1.234,50"}, {"#,##0.00", 0, "0,00"}, {"#,##0.00", -0.001, "0,00"},
        {"0.00", 1234.5, "1234,50"}, {"#,##0", 999.5, "1.000"}, {"0.0000", 1.23456, "1,2346"},
        {"#.##", 0.5, ",5"}, {"#,##0.00;-#,##0.00;''", 0, ""}, {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"0.00 'din'", 3, "3,00 din"}, {"#,##0.00", 123, "123,00"}, {"#,##0.00", 1000, "1.000,00"},
    };
    for (auto& c : cases)
        EXPECT_EQ(core::formatNumber(QString::fromLatin1(c.mask), c.v), QString::fromUtf8(c.out)) << c.mask << " " << c.v;
    Currency c;
    // Currency::parse reads a decimal point, unlike parseMoney, which follows the locale. 1406.025
    // is held exactly, so this is a true tie, and it goes away from zero on both sides: 1.406,03
    // and -1.406,03.
    ASSERT_TRUE(Currency::parse(QStringLiteral("1406.025"), c));
    EXPECT_EQ(core::formatMoney(c), QStringLiteral("1.406,03"));
    EXPECT_EQ(core::formatMoney(-c), QStringLiteral("-1.406,03"));
}

TEST(Locale, InjectedSettingsReplaceTheDefault)
{
    {
        core::LocaleSettings us;
        us.decimalSeparator = QLatin1Char('.');
        us.thousandSeparator = QLatin1Char(',');
        us.shortDateFormat = QStringLiteral("MM/dd/yyyy");
        // In force only until the inner block closes. The checks after the block depend on that,
        // as they expect the default format again.
        core::ScopedLocale scoped(us);
        EXPECT_EQ(core::formatNumber(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
        EXPECT_EQ(core::formatDate(QDate(2024, 3, 5)), QStringLiteral("03/05/2024"));
        EXPECT_EQ(core::parseDate(QStringLiteral("03/05/2024")), QDate(2024, 3, 5));
    }
    EXPECT_EQ(core::formatDate(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_TRUE(core::locale().currencySymbol.isEmpty());
}

TEST(Locale, DatesAndTimes)
{
    EXPECT_EQ(core::formatTime(QTime(8, 4, 9)), QStringLiteral("08:04:09"));
    EXPECT_EQ(core::formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0))), QStringLiteral("31.12.2024 23:59:00"));
    // An invalid date formats as empty text, not as zeros or an error.
    EXPECT_EQ(core::formatDate(QDate()), QString());
    // One-digit days and months, a single closing dot and outer spaces are accepted. A two-digit
    // year gets its century: 24 becomes 2024 and 99 becomes 1999.
    struct { const char* text; QDate d; } ok[] = {
        {"05.03.2024", QDate(2024, 3, 5)}, {"5.3.2024", QDate(2024, 3, 5)}, {"05.03.2024.", QDate(2024, 3, 5)},
        {"1.1.24", QDate(2024, 1, 1)}, {"31.12.99", QDate(1999, 12, 31)}, {" 29.02.2024 ", QDate(2024, 2, 29)},
    };
    for (auto& c : ok) EXPECT_EQ(core::parseDate(QString::fromLatin1(c.text)), c.d) << c.text;
    // Refused are days that do not exist (29.02.2023), signs, spaces inside, a second closing dot,
    // year 0000, and years of one, three or five digits. Day and month take at most two digits, so
    // 001 fails as well.
    for (const char* bad : {"", "29.02.2023", "32.01.2024", "2024-01-01", "1.2", "a.b.c", "1.1.-5", "1.1.+5",
                            "-1.1.2024", "1.-1.2024", "1.1.5", "1.1.202", "1.1.20245", "001.1.2024", "1. 1.2024",
                            "1.1.2024..", "0.1.2024", "1.0.2024", "1.1.0000", "1.1.2024 x", "1,1,2024"})
        EXPECT_FALSE(core::parseDate(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Locale, ParsesTypedNumbers)
{
    // The dot is the thousands separator here, so "1.234" is 1234 and not a fraction. Either side
    // of the comma may be empty, but not both: ",5" and "5," are numbers, while "," is refused
    // below. Leading zeros pass only without grouping: "007" is read and "01.234" is not.
    struct { const char* text; double v; } ok[] = {
        {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"-5", -5}, {"1.234", 1234}, {"0,125", 0.125},
        {"1.234.567", 1234567}, {" 3,5 ", 3.5}, {"+7", 7}, {",5", 0.5}, {"5,", 5}, {"-1.234,5", -1234.5},
        {"007", 7}, {"123.456.789,0001", 123456789.0001},
    };
    // A refused text yields nothing, which -999 turns into a plain mismatch; no case expects that
    // value.
    for (auto& c : ok) EXPECT_DOUBLE_EQ(core::parseNumber(QString::fromLatin1(c.text)).value_or(-999), c.v) << c.text;
    // the thousands separator only in groups of three, one decimal separator, nothing else
    for (const char* bad : {"", "abc", "1,2,3", "--1", "0.125", "1.2,5", "1.2.3", "12.5", "1.23", "1234.567",
                            ".123", "1..234", "1.234.", "1.234,5.6", "1 234", "1e5", ",", "-", "+-1", "1-",
                            "0.123,4", "01.234", "1,2.345", "12,5 x", "0x10", "inf", "nan"})
        EXPECT_FALSE(core::parseNumber(QString::fromLatin1(bad)).has_value()) << bad;
    // raw() counts ten-thousandths, so 1.406,025 is 14060250.
    EXPECT_EQ(core::parseMoney(QStringLiteral("1.406,025"))->raw(), 14060250);
    EXPECT_EQ(core::parseMoney(QStringLiteral("0,00005"))->raw(), 0);     // four decimals, ties to even
    // -0,00015 is -1.5 ten-thousandths and goes to the even -2, as 0.5 above goes to 0. This
    // differs from formatting, which rounds ties away from zero.
    EXPECT_EQ(core::parseMoney(QStringLiteral("-0,00015"))->raw(), -2);
    EXPECT_FALSE(core::parseMoney(QStringLiteral("0.125")).has_value());
    // an amount beyond what money holds is refused, never clamped
    EXPECT_EQ(core::parseMoney(QStringLiteral("922.337.203.685.477,5807"))->raw(), INT64_MAX);
    // The first is one ten-thousandth above the largest amount, 922.337.203.685.477,5807, which is
    // INT64_MAX in raw units.
    for (const char* bad : {"922.337.203.685.477,5808", "1.000.000.000.000.000", "99999999999999999999"})
        EXPECT_FALSE(core::parseMoney(QString::fromLatin1(bad)).has_value()) << bad;
    // 400 nines exceed the largest double, about 1.8e308, and would turn into infinity.
    EXPECT_FALSE(core::parseNumber(QString(400, QLatin1Char('9'))).has_value());   // not finite
}

TEST(Locale, ParsingFollowsAnInjectedLocale)
{
    core::LocaleSettings us;
    us.decimalSeparator = QLatin1Char('.');
    us.thousandSeparator = QLatin1Char(',');
    us.currencySymbol = QStringLiteral("$");
    // Stays in force to the end of the test, so the texts below are read with the separators
    // swapped: "1.234,56", valid by default, is now refused.
    core::ScopedLocale scoped(us);
    // The currency symbol may stand before or after the number, with or without a space. Alone, or
    // between digits, it makes the text invalid.
    struct { const char* text; double v; } ok[] = {
        {"1,234.56", 1234.56}, {"0.125", 0.125}, {"1,234", 1234}, {"$ 12.5", 12.5}, {"12.5$", 12.5},
    };
    for (auto& c : ok) EXPECT_DOUBLE_EQ(core::parseNumber(QString::fromLatin1(c.text)).value_or(-999), c.v) << c.text;
    for (const char* bad : {"1,2.5", "1.234,56", "12,5", "1,2,3", "$", "1$2"})
        EXPECT_FALSE(core::parseNumber(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Encoding, Windows1250RoundTrip)
{
    const QString text = QString::fromUtf8("šćčžđ ŠĆČŽĐ Računovodstvo");
    const QByteArray bytes = core::toCp1250(text);
    // The bytes are spelled out because a round trip alone would also pass if both directions had
    // the same wrong table.
    const QByteArray expected("\x9a\xe6\xe8\x9e\xf0 \x8a\xc6\xc8\x8e\xd0 Ra\xe8unovodstvo");
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(core::fromCp1250(bytes), text);
}

TEST(Encoding, ACharacterTheCodePageLacksIsOneQuestionMark)
{
    struct Case {
        const char* utf8;
        QByteArray cp1250;
    };
    // Counted by character, not by byte or unit: ñ is two bytes in UTF-8 and the emoji two units
    // in UTF-16, yet each gives a single question mark.
    for (const Case& c : {Case{"\xE2\x82\xAC \xC3\xA4", QByteArray("\x80 \xe4")},   // both in the code page
                          Case{"ni\xC3\xB1o", QByteArray("ni?o")},                        // a letter it lacks
                          Case{"a\xF0\x9F\x98\x80" "b", QByteArray("a?b")}})             // one character, two units
        EXPECT_EQ(core::toCp1250(QString::fromUtf8(c.utf8)), c.cp1250) << c.utf8;
    EXPECT_EQ(core::toCp1250(QString(QChar(0xD800)) + QLatin1Char('x')), QByteArray("?x"));   // a lone surrogate
    // Works on one UTF-16 unit at a time and so cannot see pairs: 0xD83D, the first half of the
    // emoji above, gives a question mark by itself. Joining the halves into one mark is left to
    // toCp1250.
    const core::Cp1250Bytes code;
    EXPECT_EQ(code(QChar(0x161)), '\x9a');   // š
    EXPECT_EQ(code(QChar(0xD83D)), '?');
}

TEST(Encoding, CutsCountCharactersAndNeverSplitAPair)
{
    const QString g = QString::fromUtf8("\xF0\x9D\x84\x9E");   // one character, two UTF-16 units
    // Four characters in six units: a, a pair, b, a pair. The two counts differ from the second
    // character on, which tells leftChars and leftUnits apart.
    const QString s = QStringLiteral("a") + g + QStringLiteral("b") + g;
    EXPECT_EQ(core::charCount(s), 4);
    EXPECT_EQ(core::charCount(QString(g.at(0))), 1);            // a lone half counts as one
    // Two characters here are three units, since the pair counts as one.
    EXPECT_EQ(core::leftChars(s, 2), QStringLiteral("a") + g);
    EXPECT_EQ(core::leftChars(s, 4), s);
    EXPECT_EQ(core::leftChars(s, 0), QString());
    // Two units would end inside the pair, so the cut falls back to one unit. The result may be
    // shorter than asked but is never half a character; a limit above the length gives the whole
    // text.
    EXPECT_EQ(core::leftUnits(s, 2), QStringLiteral("a"));       // the pair is not split
    EXPECT_EQ(core::leftUnits(s, 3), QStringLiteral("a") + g);
    EXPECT_EQ(core::leftUnits(s, 9), s);
}

TEST(Paths, BuildsAndResolvesWithoutRegardToCase)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Firma1/godina2024NK")));
    // The file has to exist, because resolvePath finds the true spelling of a name by what is on
    // disk.
    QFile f(root + QStringLiteral("/Firma1/godina2024NK/opcije.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // Backslashes become slashes, and separators at the ends of a part are not doubled.
    EXPECT_EQ(core::joinPath(QStringLiteral("/data"), QStringLiteral("\\Firma1\\"), QStringLiteral("godina2024NK")),
              QStringLiteral("/data/Firma1/godina2024NK"));
    EXPECT_EQ(core::joinPath(root, core::firmFolderName(1), core::yearFolderName(2024, QStringLiteral("NK"))),
              root + QStringLiteral("/Firma1/godina2024NK"));
    // Every part is given in the wrong case and with backslashes; the answer carries the spelling
    // on disk, which matters where the file system tells cases apart.
    EXPECT_EQ(core::resolvePath(root + QStringLiteral("\\FIRMA1\\GODINA2024nk\\Opcije.DB")),
              root + QStringLiteral("/Firma1/godina2024NK/opcije.db"));
    // Missing pieces are kept as written so that they can be created.
    EXPECT_EQ(core::resolvePath(root + QStringLiteral("/firma1/Novo/x.db")), root + QStringLiteral("/Firma1/Novo/x.db"));

    // A folder set here replaces the default for the whole program, so it is cleared again below;
    // otherwise later tests would be left with a temporary folder that is deleted when this one
    // ends.
    core::setProgramFolder(root);
    EXPECT_EQ(core::programFolder(), root);
    core::setProgramFolder(QString());
    EXPECT_FALSE(core::programFolder().isEmpty());
}

// Numbers in words: every language, gender and count forms, fractions, signs.
#include <gtest/gtest.h>
#include <limits>
#include "codelists/NumberToText.h"
#include "platform/ui/testing/WindowTest.h"   // readable QString values


using codelists::NumberLanguage;
using codelists::TNumberToText;

namespace {

// Builds a fresh converter on each call, so no setting or number from one table row can leak into
// the next. The language goes first, because SetLanguage also fills in words that Text() reads.
QString words(NumberLanguage lang, long double number, bool ignoreOne = false)
{
    TNumberToText n;
    n.SetLanguage(lang);
    n.IgnoreOne = ignoreOne;
    n.Number = number;
    return n.Text();
}

// One number with its expected words in the two Serbian spellings, without and with diacritics.
// ignoreOne drops the word for one at the front: 1000 reads "jedna hiljada" without it and
// "hiljadu" with it.
struct Case {
    long double number;
    bool ignoreOne;
    const char* serbian;
    const char* serbianFont;
};

} // namespace

TEST(NumberToText, SerbianInBothScripts)
{
    // The rows sit on the turning points of the grammar. The end of the count picks the form of
    // the order word, but the teens do not follow their last digit: 21000 is "dvadeset jedna
    // hiljada", 11000 "jedanaest hiljada". Thousands are feminine, so 2000 gives "dve" while 1002
    // ends in "dva". In 1001000 with ignoreOne the leading one goes and the one before "hiljada"
    // stays. 12.34 is a double widened to long double, and its tiny error must not show as extra
    // digits.
    const Case cases[] = {
        {0, false, "nula", "nula"},
        {4, false, "cetiri", "četiri"},
        {14, false, "cetrnaest", "četrnaest"},
        {15, false, "petnaest", "petnaest"},
        {16, false, "sesnaest", "šesnaest"},
        {46, false, "cetrdeset sest", "četrdeset šest"},
        {60, false, "sezdeset", "šezdeset"},
        {400, false, "cetiristo", "četiristo"},
        {600, false, "seststo", "šeststo"},
        {999, false, "devetsto devedeset devet", "devetsto devedeset devet"},
        {1000, false, "jedna hiljada", "jedna hiljada"},
        {1000, true, "hiljadu", "hiljadu"},
        {1002, false, "jedna hiljada dva", "jedna hiljada dva"},
        {2000, false, "dve hiljade", "dve hiljade"},
        {5000, false, "pet hiljada", "pet hiljada"},
        {11000, false, "jedanaest hiljada", "jedanaest hiljada"},
        {12000, false, "dvanaest hiljada", "dvanaest hiljada"},
        {14000, false, "cetrnaest hiljada", "četrnaest hiljada"},
        {15000, false, "petnaest hiljada", "petnaest hiljada"},
        {21000, false, "dvadeset jedna hiljada", "dvadeset jedna hiljada"},
        {22000, false, "dvadeset dve hiljade", "dvadeset dve hiljade"},
        {24000, false, "dvadeset cetiri hiljade", "dvadeset četiri hiljade"},
        {101000, false, "sto jedna hiljada", "sto jedna hiljada"},
        {200000, false, "dvesta hiljada", "dvesta hiljada"},
        {300000, false, "trista hiljada", "trista hiljada"},
        {200, false, "dvesto", "dvesto"},
        {1000000, false, "jedan milion", "jedan milion"},
        {1000000, true, "milion", "milion"},
        {3000000, false, "tri miliona", "tri miliona"},
        {1001000, true, "milion jedna hiljada", "milion jedna hiljada"},
        {2000000000, false, "dve milijarde", "dve milijarde"},
        {5000000000.0L, false, "pet milijardi", "pet milijardi"},
        {1000000000, true, "milijardu", "milijardu"},
        {-7, false, "minus sedam", "minus sedam"},
        {-0.5L, false, "minus nula zarez pet", "minus nula zarez pet"},
        {0.05L, false, "nula zarez nula pet", "nula zarez nula pet"},
        {0.1L, false, "nula zarez jedan", "nula zarez jedan"},
        {12.5L, false, "dvanaest zarez pet", "dvanaest zarez pet"},
        {12.34, false, "dvanaest zarez tri cetiri", "dvanaest zarez tri četiri"},
        {1234567.89L, false,
         "jedan milion dvesta trideset cetiri hiljade petsto sezdeset sedam zarez osam devet",
         "jedan milion dvesta trideset četiri hiljade petsto šezdeset sedam zarez osam devet"},
        {3000000000000000000.0L, false, "tri triliona", "tri triliona"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(NumberLanguage::Serbian, c.number, c.ignoreOne), QString::fromUtf8(c.serbian))
            << static_cast<double>(c.number);
        EXPECT_EQ(words(NumberLanguage::SerbianFont, c.number, c.ignoreOne), QString::fromUtf8(c.serbianFont))
            << static_cast<double>(c.number);
    }
}

TEST(NumberToText, EnglishUsAndBritish)
{
    // 1e9 is where the two scales part, "billion" against "milliard", so 1e12 is a US trillion and
    // a British billion.
    struct E { long double number; bool ignoreOne; const char* us; const char* british; };
    // 1e18 has no order word of its own here, so the count before the highest one grows past 999:
    // 1e18 / 1e15 = 1000 gives "one thousand quadrillion".
    const E cases[] = {
        {0, false, "zero", "zero"},
        {345, false, "three hundred forty five", "three hundred forty five"},
        {1000, true, "thousand", "thousand"},
        {1e9L, false, "one billion", "one milliard"},
        {1e12L, false, "one trillion", "one billion"},
        {2e15L, false, "two quadrillion", "two billiard"},
        {-0.25L, false, "minus zero point two five", "minus zero point two five"},
        {1e18L, false, "one thousand quadrillion", "one thousand billiard"},
    };
    for (const E& c : cases) {
        EXPECT_EQ(words(NumberLanguage::EnglishUS, c.number, c.ignoreOne), QString::fromUtf8(c.us));
        EXPECT_EQ(words(NumberLanguage::EnglishBritish, c.number, c.ignoreOne), QString::fromUtf8(c.british));
    }
}

TEST(NumberToText, DefaultsSeparatorAndCustomTables)
{
    // One object goes through all the steps below, so each step starts from the language, tables
    // and number the earlier ones left.
    TNumberToText n;
    EXPECT_EQ(n.Language(), NumberLanguage::EnglishUS);
    EXPECT_EQ(n.Text(), "zero");
    n.SetLanguage(NumberLanguage::Serbian);
    EXPECT_EQ(n.DecimalSeparator, "zarez");
    EXPECT_EQ(n.MinusName, "minus");
    n.Separator = "-";
    n.Number = 21000;
    EXPECT_EQ(n.Text(), "dvadeset-jedna-hiljada");

    // Custom keeps the tables in use; a missing order word is reported by name.
    n.Separator = " ";
    n.SetLanguage(NumberLanguage::Custom);
    EXPECT_EQ(n.Text(), "dvadeset jedna hiljada");
    // Replaces the order for 10^3 with one that has no names. Number is still 21000, which needs
    // that word, so Text() must throw instead of leaving a gap.
    n.Orders()[0] = {3, true, {}, {}, {}, {}};
    try {
        (void)n.Text();
        FAIL();
    } catch (const codelists::NumberToTextError& e) {
        EXPECT_STREQ(e.what(), "NumberToText() Name of the order 3 is not set.");
    }
    // Without an entry for 0 there is nothing to read the number 0 from, and this too must end in
    // an exception rather than an empty text.
    n.Names().removeIf([](const codelists::NumberName& x) { return x.Value == 0; });
    n.Number = 0;
    EXPECT_THROW((void)n.Text(), codelists::NumberToTextError);

    try {
        n.SetText("x");
    } catch (const codelists::NumberToTextError& e) {
        EXPECT_STREQ(e.what(), "TNumberToText.SetText() Unsupported feature.");
    }
    n.SetLanguage(NumberLanguage::Serbian);
    n.Number = 1e19L;
    EXPECT_THROW((void)n.Text(), codelists::NumberToTextError);
}

TEST(NumberToText, TheWholeRangeOfTheWholePart)
{
    TNumberToText n;
    n.SetLanguage(NumberLanguage::Serbian);
    // Both ends of the qint64 range share these words and differ in the last digit, 8 below zero
    // and 7 above, so the tail ends in a space and the last word is added at the comparison.
    const QString tail = "devet triliona dvesta dvadeset tri bilijarde tristo sedamdeset dva biliona trideset sest "
                         "milijardi osamsto pedeset cetiri miliona sedamsto sedamdeset pet hiljada osamsto ";
    // The magnitude 9223372036854775808 is one more than a positive qint64 can hold, so negating
    // the value in that type would overflow.
    n.Number = static_cast<long double>(std::numeric_limits<qint64>::min());
    EXPECT_EQ(n.Text(), "minus " + tail + "osam");
    n.Number = static_cast<long double>(std::numeric_limits<qint64>::max());
    EXPECT_EQ(n.Text(), tail + "sedam");
    // One step past each end. Telling these from the limits needs a long double with a 64-bit
    // mantissa; a 53-bit one would round max() up to 2^63, a value refused here.
    for (long double outside : {-9223372036854775809.0L, 9223372036854775808.0L}) {
        n.Number = outside;
        EXPECT_THROW((void)n.Text(), codelists::NumberToTextError);
    }
    // The free function is given 18446744073709551615, past what the class accepts. "osamnaest
    // triliona" is exactly 18 characters long, hence left(18).
    EXPECT_EQ(NumberToText(n.Names(), n.Orders(), "minus", false, false, " ", 0, 0, "zarez",
                           std::numeric_limits<quint64>::max()).left(18), "osamnaest triliona");
}

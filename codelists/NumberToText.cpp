/*
 * Spells a number in words from tables of number names and of orders such as thousand and million.
 * SetLanguage fills the tables; GetText splits the number into sign, whole part, zeros after the
 * decimal point and remaining digits, and NumberToText joins their words. The whole part is
 * spelled recursively, order by order, while the fraction is read digit by digit. A name that the
 * tables lack ends the work with a NumberToTextError.
 */
#include "codelists/NumberToText.h"
#include <cmath>

namespace codelists {

namespace {

// Empty parts are skipped together with their separator, so an empty minus word leaves no stray
// separator at the front.
void join(QString& result, const QString& separator, const QString& part)
{
    if (part.isEmpty())
        return;
    if (!result.isEmpty())
        result += separator;
    result += part;
}

// 10^19 is the largest power that fits in 64 unsigned bits; the caller rejects greater exponents.
quint64 pow10(int exponent)
{
    quint64 v = 1;
    for (int i = 0; i < exponent; ++i)
        v *= 10;
    return v;
}

// Finds the largest name not above the value, or with exact only the name of that very value;
// nullptr if there is none. Negative entries are dropped before the cast, which would turn them
// into huge numbers.
const NumberName* nameFor(const NumberNames& names, quint64 value, bool exact)
{
    const NumberName* best = nullptr;
    for (const NumberName& n : names) {
        if (n.Value < 0 || static_cast<quint64>(n.Value) > value)
            continue;
        if (exact && static_cast<quint64>(n.Value) != value)
            continue;
        if (!best || n.Value > best->Value)
            best = &n;
    }
    return best;
}

[[noreturn]] void missingName(quint64 value)
{
    throw NumberToTextError("NumberToText() Name of the number " + std::to_string(value) + " is not set.");
}

struct Speller {
    const NumberNames& names;
    const NumberOrders& orders;
    const QString& separator;

    // Takes the greatest order that fits, spells how many of it there are, adds the order's word
    // and goes on with the remainder. In Serbian with a space as separator, 2345 gives "dve
    // hiljade", then 345 gives "tristo cetrdeset pet".
    void words(QString& out, quint64 v, bool feminine, bool leaveOutOne) const
    {
        const NumberOrder* order = nullptr;
        quint64 divisor = 0;
        for (const NumberOrder& o : orders) {
            if (o.Exponent <= 0 || o.Exponent > 19)
                continue;
            const quint64 d = pow10(o.Exponent);
            const quint64 q = v / d;
            if (q >= 1 && q < v && (!order || o.Exponent > order->Exponent)) {
                order = &o;
                divisor = d;
            }
        }
        if (!order) {
            // Below every order the largest fitting name is subtracted again and again: 345 is
            // 300, 40 and 5. A name worth 0 would never reduce v, so it counts as missing.
            while (v > 0) {
                const NumberName* n = nameFor(names, v, false);
                if (!n || n->Value <= 0)
                    missingName(v);
                join(out, separator, feminine && !n->FeminineName.isEmpty() ? n->FeminineName : n->Name);
                v -= static_cast<quint64>(n->Value);
            }
            return;
        }
        const quint64 q = v / divisor;
        const quint64 r = v % divisor;
        // Only the leading one can be left out, as the remainder is spelled with leaveOutOne off:
        // 1001000 becomes "milion jedna hiljada".
        const bool one = q == 1 && leaveOutOne;
        QString word;
        // The word follows the count's last two digits: 5 to 20 take the plural, so 11 and 111 do
        // too, while 21 takes the singular and 22 the paucal.
        if (q % 100 >= 5 && q % 100 <= 20)
            word = order->PluralName;
        else {
            switch (q % 10) {
            case 1: word = one ? order->BareName : order->SingularName; break;
            case 2: case 3: case 4: word = order->PaucalName; break;
            default: word = order->PluralName; break;
            }
        }
        // Orders with a single form, like the English ones, fill only BareName and reach it
        // through these fallbacks.
        if (word.isEmpty())
            word = order->SingularName;
        if (word.isEmpty())
            word = order->BareName;
        if (word.isEmpty())
            throw NumberToTextError("NumberToText() Name of the order " + std::to_string(order->Exponent)
                                    + " is not set.");
        // The count agrees with the gender of its order, hence "dve hiljade" but "dva miliona".
        if (!one)
            words(out, q, order->Feminine, leaveOutOne);
        join(out, separator, word);
        if (r > 0)
            words(out, r, false, false);
    }
};

// Names stop at ninety, because hundred is an order here. Compounds come from the subtraction: 21
// is "twenty" and "one".
NumberNames englishNames()
{
    static const char* const small[] = {"zero", "one", "two", "three", "four", "five", "six",
                                        "seven", "eight", "nine", "ten", "eleven", "twelve",
                                        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                        "eighteen", "nineteen", "twenty"};
    static const char* const tens[] = {"thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    NumberNames out;
    for (int i = 0; i <= 20; ++i)
        out.append({i, QString::fromLatin1(small[i]), {}});
    for (int i = 0; i < 7; ++i)
        out.append({30 + 10 * i, QString::fromLatin1(tens[i]), {}});
    return out;
}

// The feminine flag has no effect in English, since englishNames gives no feminine forms. The two
// variants part at 10^9: "billion" or "milliard".
NumberOrders englishOrders(bool british)
{
    auto bare = [](int e, bool f, const char* name) {
        return NumberOrder{e, f, QString::fromLatin1(name), {}, {}, {}};
    };
    return {bare(2, true, "hundred"), bare(3, true, "thousand"), bare(6, false, "million"),
            bare(9, true, british ? "milliard" : "billion"), bare(12, false, british ? "billion" : "trillion"),
            bare(15, true, british ? "billiard" : "quadrillion")};
}

NumberNames serbianNames(bool diacritics)
{
    // Where the two scripts differ: plain c and s, or č and š.
    auto s = [diacritics](const char* plain, const char* font) {
        return QString::fromUtf8(diacritics ? font : plain);
    };
    // Unlike in English, the hundreds are names of their own, so serbianOrders begins at 10^3. An
    // empty feminine form means that the plain name serves both genders.
    return {
        {0, s("nula", "nula"), {}},
        {1, s("jedan", "jedan"), s("jedna", "jedna")},
        {2, s("dva", "dva"), s("dve", "dve")},
        {3, s("tri", "tri"), {}},
        {4, s("cetiri", "četiri"), {}},
        {5, s("pet", "pet"), {}},
        {6, s("sest", "šest"), {}},
        {7, s("sedam", "sedam"), {}},
        {8, s("osam", "osam"), {}},
        {9, s("devet", "devet"), {}},
        {10, s("deset", "deset"), {}},
        {11, s("jedanaest", "jedanaest"), {}},
        {12, s("dvanaest", "dvanaest"), {}},
        {13, s("trinaest", "trinaest"), {}},
        {14, s("cetrnaest", "četrnaest"), {}},
        {15, s("petnaest", "petnaest"), {}},
        {16, s("sesnaest", "šesnaest"), {}},
        {17, s("sedamnaest", "sedamnaest"), {}},
        {18, s("osamnaest", "osamnaest"), {}},
        {19, s("devetnaest", "devetnaest"), {}},
        {20, s("dvadeset", "dvadeset"), {}},
        {30, s("trideset", "trideset"), {}},
        {40, s("cetrdeset", "četrdeset"), {}},
        {50, s("pedeset", "pedeset"), {}},
        {60, s("sezdeset", "šezdeset"), {}},
        {70, s("sedamdeset", "sedamdeset"), {}},
        {80, s("osamdeset", "osamdeset"), {}},
        {90, s("devedeset", "devedeset"), {}},
        {100, s("sto", "sto"), {}},
        {200, s("dvesto", "dvesto"), s("dvesta", "dvesta")},
        {300, s("tristo", "tristo"), s("trista", "trista")},
        {400, s("cetiristo", "četiristo"), {}},
        {500, s("petsto", "petsto"), {}},
        {600, s("seststo", "šeststo"), {}},
        {700, s("sedamsto", "sedamsto"), {}},
        {800, s("osamsto", "osamsto"), {}},
        {900, s("devetsto", "devetsto"), {}},
    };
}

NumberOrders serbianOrders()
{
    // The bare form is for a left-out one: 1000 is "hiljadu" with IgnoreOne and "jedna hiljada"
    // without it.
    auto o = [](int e, bool f, const char* bare, const char* one, const char* few, const char* many) {
        return NumberOrder{e, f, QString::fromLatin1(bare), QString::fromLatin1(one),
                           QString::fromLatin1(few), QString::fromLatin1(many)};
    };
    return {o(3, true, "hiljadu", "hiljada", "hiljade", "hiljada"),
            o(6, false, "milion", "milion", "miliona", "miliona"),
            o(9, true, "milijardu", "milijarda", "milijarde", "milijardi"),
            o(12, false, "bilion", "bilion", "biliona", "biliona"),
            o(15, true, "bilijardu", "bilijarda", "bilijarde", "bilijardi"),
            o(18, false, "trilion", "trilion", "triliona", "triliona")};
}

} // namespace

QString NumberToText(const NumberNames& names, const NumberOrders& orders, const QString& minusName,
                     bool negative, bool ignoreOne, const QString& separator, int leadingZeros,
                     quint64 fractionDigits, const QString& decimalSeparator, quint64 whole)
{
    const Speller sp{names, orders, separator};
    // Needs an exact match, because zeros and single digits are not composed from smaller names.
    auto nameOf = [&](quint64 v) {
        const NumberName* n = nameFor(names, v, true);
        if (!n)
            missingName(v);
        return n->Name;
    };
    QString result;
    if (negative)
        join(result, separator, minusName);
    // Speller adds no words for 0, so zero is named separately.
    if (whole != 0)
        sp.words(result, whole, false, ignoreOne);
    else
        join(result, separator, nameOf(0));
    // With no digits the fraction is dropped, leading zeros included. One leading zero and the
    // digits 5 read "point zero five".
    if (fractionDigits > 0) {
        QString fraction;
        join(fraction, separator, decimalSeparator);
        for (int i = 0; i < leadingZeros; ++i)
            join(fraction, separator, nameOf(0));
        const QString digits = QString::number(fractionDigits);
        for (QChar c : digits)
            join(fraction, separator, nameOf(static_cast<quint64>(c.digitValue())));
        join(result, separator, fraction);
    }
    return result;
}

TNumberToText::TNumberToText() { SetLanguage(NumberLanguage::EnglishUS); }

// Every language but Custom overwrites the tables, the decimal word and the minus word, so changes
// to those come after this call. Custom keeps what is there.
void TNumberToText::SetLanguage(NumberLanguage language)
{
    m_language = language;
    switch (language) {
    case NumberLanguage::EnglishUS:
    case NumberLanguage::EnglishBritish:
        m_names = englishNames();
        m_orders = englishOrders(language == NumberLanguage::EnglishBritish);
        DecimalSeparator = QStringLiteral("point");
        MinusName = QStringLiteral("minus");
        break;
    case NumberLanguage::Serbian:
    case NumberLanguage::SerbianFont:
        m_names = serbianNames(language == NumberLanguage::SerbianFont);
        m_orders = serbianOrders();
        DecimalSeparator = QStringLiteral("zarez");
        MinusName = QStringLiteral("minus");
        break;
    case NumberLanguage::Custom:
        break;
    }
}

QString TNumberToText::GetText() const
{
    const long double whole = std::trunc(Number);
    // The whole part is a 64-bit integer: from -2^63 (the lowest value, whose
    // magnitude has no positive 64-bit counterpart) to 2^63 - 1.
    if (!std::isfinite(Number) || whole < -9223372036854775808.0L || whole >= 9223372036854775808.0L)
        throw NumberToTextError("NumberToText() The number is out of range.");
    const qint64 w = static_cast<qint64>(whole);
    long double f = std::fabs(Number - whole);
    int zeros = 0;
    // Counts the zeros after the decimal point: 0.05 becomes 0.5 with one zero. The tolerance
    // stops a value like 0.1, stored slightly too low, from gaining a zero.
    while (f > 0 && 1 - f * 10 > 1e-12L) {
        f *= 10;
        ++zeros;
    }
    // Keeps twelve digits after those zeros, which rounds away binary noise, then strips the
    // trailing zeros: 0.5 becomes 500000000000 and then 5.
    quint64 digits = static_cast<quint64>(std::llround(f * 1e12L));
    while (digits != 0 && digits % 10 == 0)
        digits /= 10;
    // Negated as unsigned, so that -2^63 gives 2^63 without signed overflow.
    const quint64 magnitude = w < 0 ? 0 - static_cast<quint64>(w) : static_cast<quint64>(w);
    // The sign comes from Number, not from the whole part, which is 0 for -0.5 and would lose the
    // minus.
    return NumberToText(m_names, m_orders, MinusName, Number < 0, IgnoreOne, Separator, zeros, digits,
                        DecimalSeparator, magnitude);
}

// The conversion runs one way only; setting the text always throws.
void TNumberToText::SetText(const QString&)
{
    throw NumberToTextError("TNumberToText.SetText() Unsupported feature.");
}

} // namespace codelists

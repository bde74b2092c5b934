/*
 * Formats and parses dates, times and numbers by one shared set of locale settings. Both
 * formatNumber forms turn their value into decimal digits with an exponent, and formatDec lays
 * these out by the mask section that fits the sign or a zero. In the other direction
 * parseLocaleDec checks the text and yields the same digit form, which parseNumber, parseMoney and
 * parseInteger convert to their own types, refusing what does not fit. The settings are read at
 * each call, so setLocale takes effect from the next one.
 */
#include "platform/core/Locale.h"
#include "platform/core/Decimal.h"
#include <cmath>
#include <QStringList>

namespace core {

namespace {

LocaleSettings& current()
{
    static LocaleSettings s;
    return s;
}

// One parsed mask section: literal text around the number, and the digit counts that shape it.
// "#,##0.0#" gives grouping, intZeros 1, fracZeros 1 (decimals always shown) and fracMax 2
// (decimals rounded to).
struct MaskSection {
    QString prefix, suffix;
    bool grouping = false;
    int intZeros = 0;
    int fracZeros = 0;
    int fracMax = 0;
};

// Splits a FormatFloat mask into its ';' sections, ignoring ';' inside quotes.
QStringList splitSections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            // The quotes stay in the section, because parseSection still needs them to tell
            // literal text from placeholders.
            cur += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

MaskSection parseSection(const QString& sec)
{
    MaskSection m;
    bool seenPlaceholder = false, afterDot = false;
    QChar quote;
    for (QChar c : sec) {
        if (!quote.isNull()) {
            if (c == quote) { quote = QChar(); continue; }
            (seenPlaceholder ? m.suffix : m.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { quote = c; continue; }
        const bool placeholder = c == QLatin1Char('#') || c == QLatin1Char('0') ||
                                 c == QLatin1Char(',') || c == QLatin1Char('.');
        // Once a suffix has begun, placeholder characters are plain text: in "0 x 0" the suffix is
        // " x 0".
        if (placeholder && m.suffix.isEmpty()) {
            seenPlaceholder = true;
            if (c == QLatin1Char(',')) m.grouping = true;
            else if (c == QLatin1Char('.')) afterDot = true;
            else if (afterDot) { ++m.fracMax; if (c == QLatin1Char('0')) m.fracZeros = m.fracMax; }
            else if (c == QLatin1Char('0')) ++m.intZeros;
        } else {
            (seenPlaceholder ? m.suffix : m.prefix) += c;
        }
    }
    return m;
}

QString formatDec(const detail::Dec& value, const QString& mask)
{
    const QStringList sections = splitSections(mask);
    detail::Dec v = value;
    MaskSection m = parseSection(sections.value(0));
    bool minus = false;
    // A negative section brings its own sign as literal text, so the value's sign is dropped here
    // to avoid a second minus. Without such a section the first one serves and the minus is added
    // at the end.
    if (v.negative && sections.size() > 1 && !sections[1].isEmpty()) {
        m = parseSection(sections[1]);
        v.negative = false;
    }
    // Rounding comes before the zero test, so 0.004 under a two-decimal mask counts as zero and
    // takes the third section, if there is one.
    v = detail::roundDec(v, -m.fracMax, detail::TieRule::AwayFromZero);
    if (v.digits == "0" && sections.size() > 2) {
        m = parseSection(sections[2]);
        v.negative = false;
        v = detail::roundDec(v, -m.fracMax, detail::TieRule::AwayFromZero);
    }
    // A negative value that rounded to zero loses its minus: -0.004 under "0.00" gives "0,00".
    minus = v.negative && v.digits != "0";
    // Split into integer and fraction digit strings.
    std::string digits = v.digits;
    int exp = v.exponent;
    std::string intPart, fracPart;
    if (exp >= 0) {
        intPart = digits + std::string(exp, '0');
    } else {
        const int fracLen = -exp;
        // Too few digits for an integer part: "5" with exponent -2 becomes the fraction "05". In
        // the other branch "12345" with -2 splits into "123" and "45".
        if (int(digits.size()) <= fracLen) {
            fracPart = std::string(fracLen - digits.size(), '0') + digits;
        } else {
            intPart = digits.substr(0, digits.size() - fracLen);
            fracPart = digits.substr(digits.size() - fracLen);
        }
    }
    // A lone zero is removed so that the mask alone decides whether it shows: 0.5 gives ",50"
    // under "#.00" and "0,50" under "0.00". The fraction is first filled up to fracMax and then
    // stripped of trailing zeros down to fracZeros, so 1.5 under "0.0#" ends as "1,5".
    if (intPart == "0") intPart.clear();
    while (int(intPart.size()) < m.intZeros) intPart.insert(intPart.begin(), '0');
    while (int(fracPart.size()) < m.fracMax) fracPart += '0';
    while (int(fracPart.size()) > m.fracZeros && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();

    const LocaleSettings& loc = current();
    QString out;
    for (int i = 0; i < int(intPart.size()); ++i) {
        // Counts the digits still to come, so groups are formed from the right: 1234567 gets
        // separators before 2 and 5.
        if (m.grouping && i > 0 && (intPart.size() - i) % 3 == 0) out += loc.thousandSeparator;
        out += QLatin1Char(intPart[i]);
    }
    if (!fracPart.empty()) {
        out += loc.decimalSeparator;
        out += QString::fromLatin1(fracPart.c_str());
    }
    return (minus ? QStringLiteral("-") : QString()) + m.prefix + out + m.suffix;
}

detail::Dec decOf(Currency c)
{
    detail::Dec d;
    std::int64_t raw = c.raw();
    d.negative = raw < 0;
    // The magnitude is taken in unsigned arithmetic, because the lowest 64-bit value has no
    // positive counterpart and negating it as signed would overflow.
    const unsigned long long a = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw)
                                         : static_cast<unsigned long long>(raw);
    d.digits = std::to_string(a);
    // Raw counts ten-thousandths, so -12.5 is raw -125000: digits "125000", exponent -4, negative.
    d.exponent = -4;
    return d;
}

} // namespace

// The reference is to the live settings, so it shows later changes; to restore a locale
// afterwards, keep a copy, as ScopedLocale does.
const LocaleSettings& locale() { return current(); }
void setLocale(const LocaleSettings& s) { current() = s; }
void resetLocale() { current() = LocaleSettings(); }

QString formatDate(const QDate& d) { return d.isValid() ? d.toString(current().shortDateFormat) : QString(); }
QString formatTime(const QTime& t) { return t.isValid() ? t.toString(current().longTimeFormat) : QString(); }
QString formatDateTime(const QDateTime& dt)
{
    return dt.isValid() ? formatDate(dt.date()) + QLatin1Char(' ') + formatTime(dt.time()) : QString();
}

std::optional<QDate> parseDate(const QString& text)
{
    // The short date of the locale, strictly: its separator, day and month of one
    // or two digits, a year of two (00-49 -> 20xx) or four digits, an optional
    // trailing separator. Nothing else (no signs, blanks or other lengths).
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    const QString fmt = current().shortDateFormat;
    QChar sep = QLatin1Char('.');
    for (QChar c : fmt) if (!c.isLetter()) { sep = c; break; }
    // Removes one trailing separator only; a second one leaves a fourth part and the text is
    // refused.
    if (s.endsWith(sep)) s.chop(1);
    const QStringList parts = s.split(sep);
    if (parts.size() != 3) return std::nullopt;
    // Order of day, month and year as the format gives them.
    QList<QChar> order;
    for (QChar c : fmt) {
        const QChar l = c.toLower();
        // Repeated letters count once, so "dd.MM.yyyy" yields d, m, y.
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l)) order << l;
    }
    if (order.size() != 3) return std::nullopt;
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        const bool year = order[i] == QLatin1Char('y');
        // The length limits also keep the digit sum below from overflowing.
        if (year ? (p.size() != 2 && p.size() != 4) : (p.isEmpty() || p.size() > 2)) return std::nullopt;
        int n = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
            n = n * 10 + (c.unicode() - '0');
        }
        if (order[i] == QLatin1Char('d')) d = n;
        else if (order[i] == QLatin1Char('m')) m = n;
        else y = p.size() == 2 ? n + (n < 50 ? 2000 : 1900) : n;
    }
    // QDate checks the calendar, so 29.2.2023 is refused although its parts are well formed.
    const QDate r(y, m, d);
    if (!r.isValid()) return std::nullopt;
    return r;
}

QString formatNumber(const QString& mask, double value)
{
    // Infinity and NaN are shown as zero, and so also take the mask's zero section.
    if (!std::isfinite(value)) value = 0;
    return formatDec(detail::shortestDecimal(value), mask);
}

QString formatNumber(const QString& mask, Currency value) { return formatDec(decOf(value), mask); }

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A number in the locale form, strictly: an optional sign, digits whose
// thousands separators (if any) stand between groups of three after a first
// group of one to three digits without a leading zero, an optional decimal
// separator with digits, and the currency symbol before or after. Anything else
// (a second decimal separator, other groupings, exponents, inner blanks) is
// refused. Empty optional when the text is not such a number.
std::optional<detail::Dec> parseLocaleDec(const QString& text)
{
    const LocaleSettings& loc = current();
    QString s = text.trimmed();
    if (!loc.currencySymbol.isEmpty()) {
        // The symbol is taken from one end only, and before the sign is read, so a minus in front
        // of a leading symbol is refused.
        if (s.startsWith(loc.currencySymbol)) s = s.mid(loc.currencySymbol.size()).trimmed();
        else if (s.endsWith(loc.currencySymbol)) s = s.chopped(loc.currencySymbol.size()).trimmed();
    }
    const QChar dec = loc.decimalSeparator, th = loc.thousandSeparator;
    detail::Dec d;
    int i = 0;
    const int n = int(s.size());
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) { d.negative = s[i] == QLatin1Char('-'); ++i; }
    std::string digits;
    // integer part
    int group = 0;            // digits in the current group
    int groups = 0;           // separators seen
    bool leadingZero = false; // the first group starts with 0
    for (; i < n && s[i] != dec; ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            // Matters only if a separator follows: "0.125" is refused, while "0125" is read as
            // 125.
            if (groups == 0 && group == 0 && c == QLatin1Char('0')) leadingZero = true;
            digits += char(c.unicode());
            ++group;
            continue;
        }
        if (c != th || th == dec) return std::nullopt;
        // a separator closes a group: the first of one to three digits, the others of three
        if (groups == 0 ? (group < 1 || group > 3 || leadingZero) : group != 3) return std::nullopt;
        ++groups;
        group = 0;
    }
    // The last group has no separator to close it, so it is checked here; this refuses "12.5".
    if (groups > 0 && group != 3) return std::nullopt;
    const int intDigits = int(digits.size());
    int frac = 0;
    if (i < n) {   // the decimal separator
        for (++i; i < n; ++i) {
            if (!isDigit(s[i])) return std::nullopt;
            digits += char(s[i].unicode());
            ++frac;
        }
    }
    // Refuses a text without digits, such as a lone sign or decimal separator.
    if (intDigits + frac == 0) return std::nullopt;
    // Drops leading zeros but keeps one digit: "0,05" has collected "005" and becomes "5" with
    // exponent -2.
    std::size_t z = 0;
    while (z + 1 < digits.size() && digits[z] == '0') ++z;
    d.digits = digits.substr(z);
    d.exponent = -frac;
    if (d.digits == "0") d.negative = false;
    return d;
}

} // namespace

std::optional<double> parseNumber(const QString& text)
{
    const std::optional<detail::Dec> d = parseLocaleDec(text);
    if (!d) return std::nullopt;
    const double v = detail::toDouble(*d);
    // A very long row of digits can exceed the range of double.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<Currency> parseMoney(const QString& text)
{
    const std::optional<detail::Dec> d = parseLocaleDec(text);
    std::int64_t raw = 0;
    // Scaling by four decimals gives the raw amount: "1.234,56" becomes 12345600.
    if (!d || !detail::toScaledIntChecked(*d, 4, raw)) return std::nullopt;
    return Currency::fromRaw(raw);
}

std::optional<qint64> parseInteger(const QString& text)
{
    const std::optional<detail::Dec> d = parseLocaleDec(text);
    std::int64_t v = 0;
    // The exponent counts typed decimals, so "5,0" is refused although its value is whole.
    if (!d || d->exponent != 0 || !detail::toScaledIntChecked(*d, 0, v)) return std::nullopt;
    return v;
}

} // namespace core

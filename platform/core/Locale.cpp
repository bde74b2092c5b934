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
    if (v.negative && sections.size() > 1 && !sections[1].isEmpty()) {
        m = parseSection(sections[1]);
        v.negative = false;
    }
    v = detail::roundDec(v, -m.fracMax, detail::TieRule::AwayFromZero);
    if (v.digits == "0" && sections.size() > 2) {
        m = parseSection(sections[2]);
        v.negative = false;
        v = detail::roundDec(v, -m.fracMax, detail::TieRule::AwayFromZero);
    }
    minus = v.negative && v.digits != "0";
    // Split into integer and fraction digit strings.
    std::string digits = v.digits;
    int exp = v.exponent;
    std::string intPart, fracPart;
    if (exp >= 0) {
        intPart = digits + std::string(exp, '0');
    } else {
        const int fracLen = -exp;
        if (int(digits.size()) <= fracLen) {
            fracPart = std::string(fracLen - digits.size(), '0') + digits;
        } else {
            intPart = digits.substr(0, digits.size() - fracLen);
            fracPart = digits.substr(digits.size() - fracLen);
        }
    }
    if (intPart == "0") intPart.clear();
    while (int(intPart.size()) < m.intZeros) intPart.insert(intPart.begin(), '0');
    while (int(fracPart.size()) < m.fracMax) fracPart += '0';
    while (int(fracPart.size()) > m.fracZeros && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();

    const LocaleSettings& loc = current();
    QString out;
    for (int i = 0; i < int(intPart.size()); ++i) {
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
    const unsigned long long a = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw)
                                         : static_cast<unsigned long long>(raw);
    d.digits = std::to_string(a);
    d.exponent = -4;
    return d;
}

} // namespace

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
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    QDate exact = QDate::fromString(s, current().shortDateFormat);
    if (exact.isValid()) return exact;
    // Lenient forms of the short date: d.M.yyyy, a trailing separator, two-digit years.
    const QString fmt = current().shortDateFormat;
    QChar sep = QLatin1Char('.');
    for (QChar c : fmt) if (!c.isLetter()) { sep = c; break; }
    if (s.endsWith(sep)) s.chop(1);
    const QStringList parts = s.split(sep);
    if (parts.size() != 3) return std::nullopt;
    // Order of day, month and year as the format gives them.
    QList<QChar> order;
    for (QChar c : fmt) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l)) order << l;
    }
    if (order.size() != 3) return std::nullopt;
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok || parts[i].isEmpty()) return std::nullopt;
        if (order[i] == QLatin1Char('d')) d = n;
        else if (order[i] == QLatin1Char('m')) m = n;
        else {
            y = n;
            if (parts[i].size() <= 2) y += n < 50 ? 2000 : 1900;
        }
    }
    const QDate r(y, m, d);
    if (!r.isValid()) return std::nullopt;
    return r;
}

QString formatNumber(const QString& mask, double value)
{
    if (!std::isfinite(value)) value = 0;
    return formatDec(detail::shortestDecimal(value), mask);
}

QString formatNumber(const QString& mask, Currency value) { return formatDec(decOf(value), mask); }

namespace {

// Brings locale-typed text to the plain form "-1234.56"; empty when not a number.
QString normalizeNumber(const QString& text)
{
    const LocaleSettings& loc = current();
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    if (!loc.currencySymbol.isEmpty()) s.remove(loc.currencySymbol);
    if (s.isEmpty()) return {};
    const QChar dec = loc.decimalSeparator, th = loc.thousandSeparator;
    if (s.contains(dec)) {
        s.remove(th);
        s.replace(dec, QLatin1Char('.'));
    } else if (th == QLatin1Char('.') && s.contains(th)) {
        // Dots only: groups of three after each dot are thousands, anything else a decimal point.
        const QStringList groups = s.split(th);
        bool thousands = groups.size() > 1;
        for (int i = 1; i < groups.size(); ++i) if (groups[i].size() != 3) thousands = false;
        if (thousands || groups.size() > 2) s.remove(th);
    } else {
        s.remove(th);
    }
    return s;
}

} // namespace

std::optional<double> parseNumber(const QString& text)
{
    const QString s = normalizeNumber(text);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<Currency> parseMoney(const QString& text)
{
    const QString s = normalizeNumber(text);
    Currency c;
    if (s.isEmpty() || !Currency::parse(s, c)) return std::nullopt;
    return c;
}

} // namespace core

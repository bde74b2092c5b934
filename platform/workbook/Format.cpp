// Displayed text: a value shown through its number format code, as a spreadsheet shows it,
// with the locale's decimal and thousands separators.
#include "platform/workbook/Internal.h"
#include "platform/core/Decimal.h"
#include "platform/core/Locale.h"
#include <cmath>

namespace workbook {

namespace {

using core::detail::Dec;

// Turns stored cell values into the text a user sees. displayText picks a path by the kind of
// cell: numbers, dates and currency go through formatNumberAs, texts through the section meant for
// text. formatNumberAs splits the code at its semicolons, chooses a section by the sign of the
// value and passes it to the general, date or number formatter. Quotes, backslashes and brackets
// are left in the sections by the split, so each later scan has to step over them itself.
QStringList splitSections(const QString& code)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    // A semicolon inside quotes, inside brackets or after a backslash does not split: "a;b"0 stays
    // one section.
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') quoted = !quoted;
        else if (!quoted && c == u'\\' && i + 1 < code.size()) { cur += c; cur += code[++i]; continue; }
        else if (!quoted && c == u'[') ++bracket;
        else if (!quoted && c == u']') --bracket;
        else if (!quoted && !bracket && c == u';') { out << cur; cur.clear(); continue; }
        cur += c;
    }
    // Added even when empty, so the list has at least one section and callers may take the first
    // without a check.
    out << cur;
    return out;
}

// Digits of |d| rounded to `decimals` places: integer part and fraction part.
void digitsOf(double v, int decimals, QString& intPart, QString& fracPart)
{
    Dec d = core::detail::shortestDecimal(std::fabs(v));
    // Ties go away from zero: 2.5 with no decimals gives 3. The sign is gone by now, and callers
    // put it back.
    d = core::detail::roundDec(d, -decimals, core::detail::TieRule::AwayFromZero);
    std::string all = d.digits;
    int exp = d.exponent;
    // Digits 12 with exponent 3 become 12000, with no fraction.
    if (exp > 0) { all.append(std::size_t(exp), '0'); exp = 0; }
    const int fracDigits = -exp;
    // Adds zeros in front so that at least one integer digit is left to split off: digit 5 with
    // exponent -2 becomes 005, giving 0 and 05.
    if (int(all.size()) <= fracDigits) all.insert(0, std::size_t(fracDigits - int(all.size()) + 1), '0');
    intPart = QString::fromLatin1(all.substr(0, all.size() - std::size_t(fracDigits)));
    fracPart = QString::fromLatin1(all.substr(all.size() - std::size_t(fracDigits)));
    while (fracPart.size() < decimals) fracPart += u'0';
    // A lone zero is dropped so that a code such as #.## can show nothing before the separator.
    // Callers add the zeros they need.
    if (intPart == QLatin1String("0")) intPart.clear();
}

QString general(double v)
{
    // Zero has to leave here, since the logarithm below has no value for it.
    if (v == 0) return QStringLiteral("0");
    const QChar dec = core::locale().decimalSeparator;
    const double a = std::fabs(v);
    if (a >= 1e15 || a < 1e-9) {
        QString s = QString::number(v, 'E', 5);            // 1.23457E+11
        const int e = s.indexOf(u'E');
        QString mant = s.left(e);
        while (mant.contains(u'.') && (mant.endsWith(u'0') || mant.endsWith(u'.'))) mant.chop(1);
        QString ex = s.mid(e + 1);
        const QChar sign = ex[0];
        ex = ex.mid(1);
        while (ex.size() > 2 && ex.startsWith(u'0')) ex.remove(0, 1);
        // Done after the trimming, which looks for a point. 1.5e20 comes as 1.50000E+20, is
        // trimmed to 1.5 and gets its exponent back.
        mant.replace(u'.', dec);
        return mant + u'E' + sign + ex;
    }
    // Up to fifteen significant digits, as a column wide enough shows them.
    const int magnitude = int(std::floor(std::log10(a)));
    QString ip, fp;
    // Fraction digits are what remains of fifteen: 123.456 has magnitude 2, so 12 decimals follow
    // its 3 integer digits. This also hides binary noise: 0.1 + 0.2 shows as 0.3.
    digitsOf(v, std::max(0, 14 - magnitude), ip, fp);
    while (fp.endsWith(u'0')) fp.chop(1);
    QString s = (v < 0 ? QStringLiteral("-") : QString()) + (ip.isEmpty() ? QStringLiteral("0") : ip);
    if (!fp.isEmpty()) s += dec + fp;
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// One date or time letter outside quotes, escapes and brackets makes the section a date.
bool isDateSection(const QString& sec)
{
    bool quoted = false;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i].toLower();
        if (sec[i] == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == u'\\') { ++i; continue; }
        if (c == u'[') {
            const int e = sec.indexOf(u']', i);
            const QString in = sec.mid(i + 1, e - i - 1).toLower();
            // Brackets count just when they hold hours, minutes or seconds. Others are skipped
            // whole, or the d in [Red] would turn a number into a date.
            if (in == QLatin1String("h") || in == QLatin1String("hh") || in == QLatin1String("m") || in == QLatin1String("mm") || in == QLatin1String("s") || in == QLatin1String("ss"))
                return true;
            i = e < 0 ? sec.size() : e;
            continue;
        }
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's') return true;
    }
    return false;
}

// Expects a serial that is not negative; formatNumberAs stops the others before this call.
QString formatDateSection(const QString& sec, double serial)
{
    const double day = std::floor(serial);
    double frac = serial - day;
    qint64 secs = std::llround(frac * 86400.0);
    QDate date = fromSerial(day);
    // Rounding to whole seconds can reach a full day: 0.999999 gives 86400 seconds, which is shown
    // as 0:00:00 of the next day.
    if (secs >= 86400) { secs -= 86400; date = date.addDays(1); }
    const int hh = int(secs / 3600), mi = int(secs / 60 % 60), ss = int(secs % 60);
    // Looked up ahead, because the hours normally stand before the AM/PM mark that changes how
    // they are shown.
    bool ampm = sec.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out;
    // Tells a following m that it means minutes.
    bool lastWasHour = false;
    for (int i = 0; i < sec.size();) {
        const QChar c = sec[i];
        const QChar l = c.toLower();
        if (c == u'"') { int e = sec.indexOf(u'"', i + 1); if (e < 0) e = sec.size(); out += sec.mid(i + 1, e - i - 1); i = e + 1; continue; }
        if (c == u'\\') { if (i + 1 < sec.size()) out += sec[i + 1]; i += 2; continue; }
        if (c == u'[') { int e = sec.indexOf(u']', i); i = e < 0 ? sec.size() : e + 1; continue; }
        if (c == u'_') { out += u' '; i += 2; continue; }
        if (c == u'*') { i += 2; continue; }
        // Must come before the letter runs, or the M would be read as a month.
        if (sec.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) { out += hh < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); i += 5; continue; }
        // Length of the run of one letter, upper and lower case alike; it selects the short,
        // padded or named form.
        int n = 1;
        while (i + n < sec.size() && sec[i + n].toLower() == l) ++n;
        if (l == u'y') { out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0') : QString::number(date.year()); }
        else if (l == u'd') {
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += QString::number(date.day()).rightJustified(2, u'0');
            else out += QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia).dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (l == u'm') {
            // Minutes right after hours or before seconds; months otherwise.
            int k = i + n;
            while (k < sec.size() && !sec[k].isLetter()) ++k;
            // In h:mm the hour came just before, in mm:ss the next letter is s, so both are
            // minutes. In dd.mm.yyyy neither holds and the month is shown.
            const bool minutes = lastWasHour || (k < sec.size() && sec[k].toLower() == u's');
            if (minutes) out += n == 1 ? QString::number(mi) : QString::number(mi).rightJustified(2, u'0');
            else if (n == 1) out += QString::number(date.month());
            else if (n == 2) out += QString::number(date.month()).rightJustified(2, u'0');
            else out += QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia).monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (l == u'h') {
            // On the 12-hour clock 0 and 12 both show as 12, and 13 as 1.
            int h = ampm ? (hh % 12 == 0 ? 12 : hh % 12) : hh;
            out += n == 1 ? QString::number(h) : QString::number(h).rightJustified(2, u'0');
        } else if (l == u's') {
            out += n == 1 ? QString::number(ss) : QString::number(ss).rightJustified(2, u'0');
        } else if (c == u'/') {
            // The date separator of the locale, as in the spreadsheet.
            QChar sep = u'.';
            // The first character of the locale's short date that is not a letter; a point if
            // there is none.
            for (QChar ch : core::locale().shortDateFormat) if (!ch.isLetter()) { sep = ch; break; }
            out += QString(n, sep);
        } else {
            out += sec.mid(i, n);
        }
        // Punctuation leaves the flag alone, so the colon in h:mm does not part the minutes from
        // their hour.
        if (l.isLetter()) lastWasHour = l == u'h';
        i += n;
    }
    return out;
}

// Works in two passes over the section: the first counts placeholders and finds the scaling, the
// second copies the literals and puts the finished number among them. showMinus is false when the
// section was chosen for negative values and carries its own sign.
QString formatNumberSection(const QString& sec, double v, bool showMinus)
{
    const core::LocaleSettings& loc = core::locale();
    // Pass 1: the shape of the number.
    int intZeros = 0, intPlaces = 0, decPlaces = 0, percent = 0, scaleCommas = 0;
    bool grouping = false, seenPoint = false, seenDigit = false, exponent = false;
    int lastDigitPos = -1;
    QString decPattern;
    bool quoted = false;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (c == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        // The character after these marks is a literal or a filler, so a 0 there must not count as
        // a placeholder.
        if (c == u'\\' || c == u'_' || c == u'*') { ++i; continue; }
        if (c == u'[') { const int e = sec.indexOf(u']', i); i = e < 0 ? sec.size() : e; continue; }
        // Stops the scan, so zeros of the exponent are not taken for decimals.
        if (c == u'E' || c == u'e') { if (i + 1 < sec.size() && (sec[i + 1] == u'+' || sec[i + 1] == u'-')) exponent = true; break; }
        if (c == u'0' || c == u'#' || c == u'?') {
            seenDigit = true;
            lastDigitPos = i;
            if (seenPoint) { ++decPlaces; decPattern += c; }
            else { ++intPlaces; if (c == u'0') ++intZeros; }
        } else if (c == u'.') seenPoint = true;
        else if (c == u',') {
            // A comma groups thousands when a placeholder stands on both sides, as in #,##0.
            // Commas after the last placeholder are counted separately below.
            if (seenDigit && !seenPoint && i + 1 < sec.size() && (sec[i + 1] == u'0' || sec[i + 1] == u'#' || sec[i + 1] == u'?')) grouping = true;
        } else if (c == u'%') ++percent;
    }
    // Commas right after the last digit placeholder divide by a thousand each.
    if (lastDigitPos >= 0) for (int i = lastDigitPos + 1; i < sec.size() && sec[i] == u','; ++i) ++scaleCommas;
    // Scaling comes before rounding: 0.256 under 0% becomes 25.6 and shows as 26%, and 1234567
    // under 0.0,, shows 1.2 with the locale's separator.
    double x = std::fabs(v);
    for (int i = 0; i < percent; ++i) x *= 100;
    for (int i = 0; i < scaleCommas; ++i) x /= 1000;
    // The exponent form returns the number alone; the second pass and its literals are not
    // reached.
    if (exponent) {
        QString s = QString::number(x, 'E', decPlaces);
        s.replace(u'.', loc.decimalSeparator);
        return (showMinus && v < 0 ? QStringLiteral("-") : QString()) + s;
    }
    QString ip, fp;
    digitsOf(x, decPlaces, ip, fp);
    // Optional decimals ('#') drop trailing zeros, '?' turn them to blanks.
    for (int k = decPattern.size() - 1; k >= 0 && fp.size() > k && fp[k] == u'0' && decPattern[k] != u'0'; --k)
        fp[k] = decPattern[k] == u'?' ? u' ' : u'\x01';
    // The mark held the place of dropped digits while the loop compared positions. Under 0.0## the
    // value 1.5 has decimals 500, of which 5 remains.
    fp.remove(u'\x01');
    while (ip.size() < intZeros) ip.prepend(u'0');
    // Runs after the zeros are filled in, so they are grouped as well: 5 under 0,000 becomes 0005
    // and then 0, separator, 005.
    if (grouping) {
        QString g;
        for (int i = 0; i < ip.size(); ++i) {
            if (i && (ip.size() - i) % 3 == 0) g += loc.thousandSeparator;
            g += ip[i];
        }
        ip = g;
    }
    // Asks whether the shown digits are all zero, not the value: -0.001 under 0.00 shows 0.00
    // without a minus.
    bool isZero = ip.isEmpty() || ip.count(u'0') + ip.count(loc.thousandSeparator) == ip.size();
    for (QChar ch : fp) if (ch >= u'1' && ch <= u'9') isZero = false;
    // Pass 2: the literal parts around the number, the number where its placeholders stand.
    QString out;
    bool numberDone = false;
    quoted = false;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (c == u'"') { int e = sec.indexOf(u'"', i + 1); if (e < 0) e = sec.size(); out += sec.mid(i + 1, e - i - 1); i = e; continue; }
        if (c == u'\\') { if (i + 1 < sec.size()) out += sec[++i]; continue; }
        if (c == u'_') { out += u' '; ++i; continue; }
        if (c == u'*') { ++i; continue; }
        if (c == u'[') { const int e = sec.indexOf(u']', i); i = e < 0 ? sec.size() : e; continue; }
        if (c == u'0' || c == u'#' || c == u'?' || c == u'.' || (c == u',' && seenDigit)) {
            // The whole number goes in at the first placeholder, and the other placeholders are
            // passed over.
            if (!numberDone) {
                out += ip;
                if (!fp.isEmpty()) out += loc.decimalSeparator + fp;
                numberDone = true;
            }
            continue;
        }
        out += c;
    }
    // The minus goes before any literal text at the start of the section.
    if (showMinus && v < 0 && !isZero) out.prepend(u'-');
    return out;
}

} // namespace

// The first section decides for the whole code; the other sections are not looked at.
bool isDateFormat(const QString& code)
{
    if (code.isEmpty() || code == QLatin1String("General") || code == QLatin1String("@")) return false;
    return isDateSection(splitSections(code).first());
}

// Two sections give negatives the second one, and a third is for zero. Under 0;(0) the value -5
// shows as (5); under 0;; both negatives and zero show nothing.
QString formatNumberAs(const QString& codeIn, double v)
{
    const QString code = codeIn.trimmed();
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || code == QLatin1String("@"))
        return general(v);
    const QStringList sections = splitSections(code);
    QString sec = sections[0];
    bool showMinus = true;
    // The section for negatives writes its own sign, so none is added.
    if (sections.size() >= 2 && v < 0) { sec = sections[1]; showMinus = false; }
    else if (sections.size() >= 3 && v == 0) sec = sections[2];
    if (sec.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        const QString g = general(showMinus ? v : std::fabs(v));
        return g;
    }
    // A negative value has no date, so a row of # signs stands for it.
    if (isDateSection(sec)) return v < 0 ? QStringLiteral("#######") : formatDateSection(sec, v);
    return formatNumberSection(sec, v, showMinus);
}

namespace {
// The section of a format code that shows a text: the fourth, or one with '@'
// (empty: the text is shown as it is).
QString textSection(const QString& code)
{
    if (code == QLatin1String("@")) return {};
    const QStringList secs = splitSections(code);
    // A fourth section wins. Otherwise the first serves, if it has a place for the text.
    return secs.size() >= 4 ? secs[3] : (secs[0].contains(u'@') ? secs[0] : QString());
}
} // namespace

bool showsTextAsIs(const QString& code) { return textSection(code).isEmpty(); }

// A position with no cell gives an empty string. Errors and booleans are shown without their
// number format.
QString Sheet::displayText(int row, int col) const
{
    const CellRec* c = d->find(row, col);
    if (!c) return {};
    const QString& code = m_wb->styles[c->style].numberFormat;
    // Each @ in the section is replaced by the text and quoted parts lose their quotes, so "No. "@
    // shows 12 as No. 12.
    auto textThrough = [&code](const QString& text) {
        const QString sec = textSection(code);
        if (sec.isEmpty()) return text;
        QString out;
        for (int i = 0; i < sec.size(); ++i) {
            if (sec[i] == u'@') out += text;
            else if (sec[i] == u'"') { int e = sec.indexOf(u'"', i + 1); if (e < 0) e = sec.size(); out += sec.mid(i + 1, e - i - 1); i = e; }
            else if (sec[i] == u'\\' && i + 1 < sec.size()) out += sec[++i];
            else out += sec[i];
        }
        return out;
    };
    switch (c->kind) {
    case CellKind::Empty: return {};
    case CellKind::Text: {
        QString t = m_wb->strings.qstring(c->text);
        return textThrough(t);
    }
    case CellKind::Error: return m_wb->strings.qstring(c->text);
    case CellKind::Bool: return c->number != 0 ? QStringLiteral("TAČNO") : QStringLiteral("NETAČNO");
    case CellKind::Number:
    case CellKind::Date: return formatNumberAs(code, c->number);
    // The raw currency amount becomes a double here, so it follows the same rounding and sections
    // as other numbers.
    case CellKind::Currency: return formatNumberAs(code, core::Currency::fromRaw(c->currency).toDouble());
    case CellKind::Formula: {
        // A formula without a saved result shows nothing; it is not calculated here.
        if (c->f.cached == StringPool::None) return {};
        const QString cached = m_wb->strings.qstring(c->f.cached);
        if (c->flags & CachedNumber) return formatNumberAs(code, cached.toDouble());
        if (c->flags & CachedBool) return cached == QLatin1String("1") ? QStringLiteral("TAČNO") : QStringLiteral("NETAČNO");
        return cached;
    }
    }
    return {};
}

} // namespace workbook

/*
 * Turns values into the text of a request document and checks the finished result. Numbers, dates
 * and amounts get fixed text forms, and XmlLines collects the document line by line as UTF-8 bytes
 * ending in CR LF. A value known only after its line was written is filled in by bytes(), which
 * swaps recorded placeholders for what replace() was given. CheckWellFormed then parses the
 * complete bytes. IdOfLine and WholeNumber go the other way, from list lines and typed text to
 * numbers.
 */
#include "budget_export/IsibText.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <pugixml.hpp>
#include "platform/core/Rounding.h"

namespace budget_export {

// A number wider than the width is kept whole: at width 6, 42 gives 000042 and 1234567 stays as it
// is.
QString ZeroPad(qint64 n, int width)
{
    QString s = QString::number(n);
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char('0')));
    return s;
}

// Each letter is replaced by exactly one, so the length stays the same: "Čačak" becomes "Cacak",
// and Đ becomes D, not Dj.
QString FoldToAscii(const QString& text)
{
    // most texts hold none of the letters: those are handed back as they are
    qsizetype first = 0;
    // The range runs from the lowest to the highest of the ten letters. Other characters inside it
    // also end the scan, but the switch below leaves them unchanged.
    while (first < text.size() && (text[first].unicode() < 0x0106 || text[first].unicode() > 0x017E))
        ++first;
    if (first == text.size())
        return text;
    QString out = text;
    for (QChar* p = out.data() + first, *end = out.data() + out.size(); p != end; ++p) {
        QChar& c = *p;
        switch (c.unicode()) {
        case 0x0160: c = QLatin1Char('S'); break;   // Š
        case 0x017D: c = QLatin1Char('Z'); break;   // Ž
        case 0x0161: c = QLatin1Char('s'); break;   // š
        case 0x017E: c = QLatin1Char('z'); break;   // ž
        case 0x0106: c = QLatin1Char('C'); break;   // Ć
        case 0x010C: c = QLatin1Char('C'); break;   // Č
        case 0x0110: c = QLatin1Char('D'); break;   // Đ
        case 0x0107: c = QLatin1Char('c'); break;   // ć
        case 0x010D: c = QLatin1Char('c'); break;   // č
        case 0x0111: c = QLatin1Char('d'); break;   // đ
        default: break;
        }
    }
    return out;
}

// Works on the raw units alone, with no floating point and no locale, so the decimal sign is a
// point. 12345000 units give 1234.5.
QString AmountText(core::Currency amount)
{
    std::int64_t raw = amount.raw();
    // at most 15 significant digits: the amount is held to four decimals, so
    // only amounts past 10^11 lose decimals (rounded half to even)
    std::int64_t scale = 1;
    // Each digit beyond fifteen multiplies scale by ten, at most up to one whole unit of currency.
    // 1234567890123456 units give scale 10.
    for (std::int64_t a = raw < 0 ? -raw : raw; a >= 1000000000000000LL && scale < core::Currency::Scale; a /= 10)
        scale *= 10;
    if (scale > 1) {
        const std::int64_t q = raw / scale, r = raw % scale;
        std::int64_t rounded = q;
        const std::int64_t twice = 2 * (r < 0 ? -r : r);
        // On a tie only an odd quotient moves, away from zero. For 1234567890123456 the remainder
        // is 6, twice that exceeds 10, and the result is 123456789012.346.
        if (twice > scale || (twice == scale && (q % 2 != 0)))
            rounded += raw < 0 ? -1 : 1;
        raw = rounded * scale;
    }
    // the decimal form without trailing zeros, written from the units
    const bool negative = raw < 0;
    // Negating in unsigned arithmetic cannot overflow, even for the lowest 64-bit value.
    std::uint64_t a = negative ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    std::uint64_t fraction = a % std::uint64_t(core::Currency::Scale);
    int decimals = 4;
    while (decimals > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    // Digits are written from the end of the buffer backwards. Counting decimals, instead of
    // stopping when fraction reaches 0, keeps zeros after the point: 500 units leave fraction 5
    // with two decimals, written as 0.05.
    for (int i = 0; i < decimals; ++i, fraction /= 10)
        *--p = char('0' + fraction % 10);
    if (decimals > 0)
        *--p = '.';
    a /= std::uint64_t(core::Currency::Scale);
    // A do loop, so that an amount below one still gets its 0 before the point.
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

core::Currency R2(core::Currency amount) { return core::RoundTo(amount, -2); }

// An invalid date gives an empty string here and in CompactDate.
QString IsoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString CompactDate(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// Reads between the first equals sign and the next comma, so "ID=12, Obracun prevoza" gives 12.
// Later signs in the description do not matter; a line lacking either sign, or with no number
// between them, gives nothing.
std::optional<qint64> IdOfLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    const qsizetype comma = line.indexOf(QLatin1Char(','), eq + 1);
    if (comma < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 id = line.mid(eq + 1, comma - eq - 1).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Empty text is refused like any other non-number, and the message carries the text as typed.
// Surrounding spaces and leading zeros are accepted.
qint64 WholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        throw std::runtime_error(QStringLiteral("'%1' nije ispravan ceo broj (0 ili veci).").arg(text).toStdString());
    return n;
}

namespace {

// Characters XML 1.0 allows: tab, line feed, carriage return, U+0020..U+D7FF,
// U+E000..U+FFFD and the supplementary planes.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

namespace {

// Whether the text holds anything XmlEscaped changes (most texts hold nothing).
bool needsEscaping(const QString& text, bool attribute)
{
    // Surrogates count as needing work because only the decoded character can be tested against
    // the allowed ranges.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u < 0x20 || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE ||
            (attribute && u == '"'))
            return true;
    }
    return false;
}

} // namespace

// Characters XML does not allow are dropped without a message, so the result can be shorter than
// the text. Quotes are replaced only in attributes.
QString XmlEscaped(const QString& text, bool attribute)
{
    if (!needsEscaping(text, attribute))
        return text;
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        if (!allowedInXml(c))
            continue;
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\n':
        case '\r':
        case '\t':
            if (attribute)   // an attribute value keeps them only as references
                out += QStringLiteral("&#%1;").arg(int(c));
            else
                out += QChar(char16_t(c));
            break;
        default: out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

namespace {

// Appends v as UTF-8: ASCII byte for byte, the rest through the codec.
void appendUtf8(QByteArray& out, QStringView v)
{
    // Room is taken for one byte per UTF-16 unit, which is exact only for ASCII.
    const qsizetype start = out.size();
    out.resize(start + v.size());
    char* p = out.data() + start;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v[i].unicode();
        if (c >= 0x80) {
            // Keeps the i bytes already written and encodes the rest. For "Niš" two bytes stay and
            // š adds two more, four in all.
            out.truncate(start + i);
            out.append(v.sliced(i).toUtf8());
            return;
        }
        p[i] = char(c);
    }
}

} // namespace

// Writes n spaces, the parts and CR LF. The parts are not escaped here; that is left to the
// callers.
void XmlLines::line(int n, std::initializer_list<QStringView> parts)
{
    // the line's room taken once; ASCII byte for byte, the rest through the codec
    qsizetype units = n + 2;
    for (const QStringView p : parts)
        units += p.size();
    const qsizetype start = m_text.size();
    m_text.resize(start + units);
    char* o = m_text.data() + start;
    std::memset(o, ' ', size_t(qMax(n, 0)));
    o += qMax(n, 0);
    for (const QStringView p : parts)
        for (const QChar c : p) {
            if (c.unicode() >= 0x80) [[unlikely]] {
                // A character outside ASCII makes the reserved size wrong, so the line is dropped
                // and built again from its beginning.
                m_text.truncate(start);
                if (n > 0)
                    m_text.append(n, ' ');
                for (const QStringView q : parts)
                    appendUtf8(m_text, q);
                m_text.append("\r\n", 2);
                return;
            }
            *o++ = char(c.unicode());
        }
    *o++ = '\r';
    *o = '\n';
}

void XmlLines::declaration(const QString& encoding)
{
    line(0, {u"<?xml version=\"1.0\" encoding=\"", encoding, u"\"?>"});
}

void XmlLines::open(int n, const QString& tag, const QString& attributes)
{
    if (attributes.isEmpty())
        line(n, {u"<", tag, u">"});
    else
        line(n, {u"<", tag, u" ", attributes, u">"});
}

void XmlLines::close(int n, const QString& tag) { line(n, {u"</", tag, u">"}); }

// Only texts shaped like a placeholder are recorded: 8 to 11 characters, a capital first, no
// space. The offset skips the indent, the tag and its two brackets; with n 4 and a tag of six
// letters it lies 12 bytes after the line's start. It has to be taken before line() lengthens
// m_text.
void XmlLines::element(int n, const QString& tag, const QString& text)
{
    // a placeholder may stand here (its byte offset: the tags are ASCII)
    if (text.size() >= 8 && text.size() <= 11 && text.at(0).isUpper() && !text.contains(QLatin1Char(' ')))
        m_placeholders.append({m_text.size() + n + tag.size() + 2, text});
    line(n, {u"<", tag, u">", XmlEscaped(text), u"</", tag, u">"});
}

void XmlLines::emptyElement(int n, const QString& tag) { line(n, {u"<", tag, u"/>"}); }

void XmlLines::blank() { line(0, {}); }

// Only stores the value; the text is changed in the copy that bytes() makes, so the call may come
// before or after the element is written.
void XmlLines::replace(const QString& placeholder, const QString& value) { m_values.insert(placeholder, value); }

// Offsets were recorded while m_text only grew, so they ascend and one pass from front to back is
// enough.
QByteArray XmlLines::bytes() const
{
    QByteArray all;
    all.reserve(m_text.size() + 64);
    qsizetype from = 0;
    for (const auto& [at, text] : m_placeholders) {
        const auto v = m_values.constFind(text);
        // An ordinary text that merely looked like a placeholder has no value. It is skipped
        // without moving from, and so is copied unchanged with the next piece.
        if (v == m_values.constEnd())
            continue;
        all.append(QByteArrayView(m_text).sliced(from, at - from));
        appendUtf8(all, *v);
        from = at + text.toUtf8().size();
    }
    all.append(QByteArrayView(m_text).sliced(from));
    return all;
}

// Returns quietly for a good document and throws otherwise. SaveAndMark calls it before opening
// the file, so a rejected document never reaches the disk.
void CheckWellFormed(const QByteArray& bytes)
{
    // The parser finds what is not well formed alike with or without its
    // conversions (entities and line ends, which it takes leniently either
    // way), so the check runs without them.
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_minimal,
                                                     pugi::encoding_utf8);
    if (!r)
        throw std::runtime_error(QStringLiteral("Dokument zahteva nije ispravan XML (%1, bajt %2).")
                                     .arg(QString::fromUtf8(r.description()))
                                     .arg(r.offset)
                                     .toStdString());
    // the parser takes several top elements; a document has one
    int elements = 0;
    // The comparison adds 1 for each element node and 0 for other kinds, so two elements side by
    // side at the top are refused.
    for (const pugi::xml_node& n : doc.children())
        elements += n.type() == pugi::node_element;
    if (elements != 1)
        throw std::runtime_error(QStringLiteral("Dokument zahteva nije ispravan XML (%1 osnovnih elemenata).")
                                     .arg(elements)
                                     .toStdString());
}

} // namespace budget_export

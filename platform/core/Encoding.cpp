/*
 * Converts text between UTF-16 and Windows-1250, tells UTF-8 bytes from other encodings, and
 * counts or cuts text without splitting surrogate pairs. Encoding looks each unit up in one table,
 * built on first use from Qt's own decoder and shared by appendCp1250 and Cp1250Bytes. The
 * counting and cutting functions work on the QString itself and need no table.
 */
#include "platform/core/Encoding.h"
#include <array>
#include <QStringDecoder>

namespace core {

namespace {

// The Windows-1250 byte of every character of the basic plane, '?' where the
// code page has none; made once from the code page's own 256 bytes.
const std::array<char, 0x10000>& cp1250Bytes()
{
    // A function-local static: built once, even with several threads, and kept until the program
    // ends, so Cp1250Bytes can hold a bare pointer to it.
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> t;
        t.fill('?');
        for (int b = 0; b < 0x80; ++b)
            t[size_t(b)] = char(b);
        QStringDecoder dec("windows-1250");
        // The upper half is decoded byte by byte and stored in reverse: 0x8A decodes to U+0160, so
        // entry 0x160 holds 0x8A. A byte that decodes to the replacement character is skipped, and
        // surrogate entries keep their '?'.
        for (int b = 0x80; b < 0x100; ++b) {
            const char c = char(b);
            const QString u = dec.decode(QByteArrayView(&c, 1));
            if (u.size() == 1 && u[0] != QChar::ReplacementCharacter)
                t[u[0].unicode()] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

Cp1250Bytes::Cp1250Bytes() : m_table(cp1250Bytes().data()) {}

void appendCp1250(QByteArray& out, QStringView text)
{
    const std::array<char, 0x10000>& bytes = cp1250Bytes();
    const qsizetype start = out.size();
    // One byte per UTF-16 unit is the most that can be needed. Pairs take fewer, so the surplus is
    // cut at the end: a letter, a pair and a letter are four units but three bytes.
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;   // a character outside the basic plane: one '?'
        *p++ = bytes[c.unicode()];
    }
    out.truncate(p - out.constData());
}

QByteArray toCp1250(const QString& text)
{
    QByteArray out;
    appendCp1250(out, text);
    return out;
}

QString fromCp1250(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1250");
    return dec.decode(bytes);
}

// `first` is written only when the result is Utf8; for the other results the caller's variable
// keeps its value. Empty input counts as Ascii.
Utf8Kind utf8Kind(QByteArrayView bytes, qsizetype* first)
{
    qsizetype found = -1;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned int code = 0;
        // C0 and C1 could only start overlong forms, and 80 to BF only continue a character, so
        // they fall through to Other. For the bytes C4 8D the lead gives 4 and the next 0D,
        // together 0x10D, the letter č.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return Utf8Kind::Other;
        }
        for (int k = 1; k <= more; ++k) {
            // A sequence cut off by the end of the input is Other too, so pass whole text, not a
            // block that may end inside a character.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return Utf8Kind::Other;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // overlong forms, surrogates and values past the last character are no UTF-8
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return Utf8Kind::Other;
        if (found < 0)
            found = i;
        i += more + 1;
    }
    if (found < 0)
        return Utf8Kind::Ascii;
    if (first)
        *first = found;
    return Utf8Kind::Utf8;
}

qsizetype charCount(QStringView text)
{
    qsizetype n = text.size();
    // Only a complete pair is counted as one; a lone surrogate remains a character of its own.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

QString leftChars(const QString& text, qsizetype chars)
{
    if (chars <= 0)
        return {};
    qsizetype i = 0;
    // Steps two units over a pair and one over anything else, so i always rests on a character
    // boundary.
    for (qsizetype c = 0; i < text.size() && c < chars; ++c)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return i >= text.size() ? text : text.left(i);
}

QString leftUnits(const QString& text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    if (units <= 0)
        return {};
    // The text is longer than `units` here, so both indexes exist. With a limit of 2, a letter
    // followed by a pair is cut to the letter alone.
    const bool split = text[units - 1].isHighSurrogate() && text[units].isLowSurrogate();
    return text.left(split ? units - 1 : units);
}

} // namespace core

#pragma once
// Windows-1250, the encoding of the program's text files and outside files.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace core {

// One byte a character: a character the code page lacks (one outside the basic
// plane too) becomes '?'.
QByteArray toCp1250(const QString& text);
void appendCp1250(QByteArray& out, QStringView text);
// The byte of one UTF-16 unit ('?' for a unit the code page lacks, a surrogate
// too), looked up in place: for text built a character at a time.
class Cp1250Bytes {
public:
    Cp1250Bytes();
    char operator()(QChar c) const { return m_table[c.unicode()]; }

private:
    const char* m_table;
};
QString fromCp1250(const QByteArray& bytes);

// How bytes read as UTF-8: nothing past ASCII, UTF-8 with a character past
// ASCII (`first`: where the first one starts), or no UTF-8 at all (a text of
// another code page: Windows-1250 with its letters č, ć, š, ž, đ is never one).
enum class Utf8Kind { Ascii, Utf8, Other };
Utf8Kind utf8Kind(QByteArrayView bytes, qsizetype* first = nullptr);

// Widths and cuts count characters, not UTF-16 units: a character outside the
// basic plane (a surrogate pair) is one character and is never cut in half.
qsizetype charCount(QStringView text);
QString leftChars(const QString& text, qsizetype chars);   // the first `chars` characters
// At most `units` UTF-16 units (a format's limit in units), a pair never split.
QString leftUnits(const QString& text, qsizetype units);

} // namespace core

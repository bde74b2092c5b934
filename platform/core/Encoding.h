#pragma once
// Windows-1250, the encoding of the program's text files and outside files.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace core {

QByteArray toCp1250(const QString& text);     // unmappable characters become '?'
QString fromCp1250(const QByteArray& bytes);

// Widths and cuts count characters, not UTF-16 units: a character outside the
// basic plane (a surrogate pair) is one character and is never cut in half.
qsizetype charCount(QStringView text);
QString leftChars(const QString& text, qsizetype chars);   // the first `chars` characters
// At most `units` UTF-16 units (a format's limit in units), a pair never split.
QString leftUnits(const QString& text, qsizetype units);

} // namespace core

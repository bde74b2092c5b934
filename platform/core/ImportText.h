#pragma once
// The text of a file from outside (an import of another program's lines), read
// in Windows-1250 within bounds: what is no such text is refused, naming the
// file and the line, before any line is read.
#include <QString>

namespace core {

struct ImportText {
    QString text;
    QString error;   // empty when the file was read
};

// Refuses a path that is missing or no plain file, a file of more than
// `maxBytes` (never more is read, however the file grows meanwhile), an
// unreadable file, a NUL byte, a line (ended by CR LF, LF or CR) of more than
// `maxLineChars` characters, and a text in UTF-8 with a character past ASCII
// (a file of another code page, whose letters would be stored garbled).
ImportText readImportText(const QString& path, qint64 maxBytes, int maxLineChars);

} // namespace core

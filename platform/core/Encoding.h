#pragma once
// Windows-1250, the encoding of the program's text files and outside files.
#include <QByteArray>
#include <QString>

namespace core {

QByteArray toCp1250(const QString& text);     // unmappable characters become '?'
QString fromCp1250(const QByteArray& bytes);

} // namespace core

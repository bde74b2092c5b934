#include "platform/core/Encoding.h"
#include <QStringDecoder>
#include <QStringEncoder>

namespace core {

QByteArray toCp1250(const QString& text)
{
    // the first 128 characters are the same bytes in Windows-1250
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    // One encoder a thread: making one costs more than encoding a line.
    thread_local QStringEncoder enc("windows-1250", QStringEncoder::Flag::Default);
    enc.resetState();
    return enc.encode(text);
}

QString fromCp1250(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1250");
    return dec.decode(bytes);
}

qsizetype charCount(QStringView text)
{
    qsizetype n = text.size();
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
    const bool split = text[units - 1].isHighSurrogate() && text[units].isLowSurrogate();
    return text.left(split ? units - 1 : units);
}

} // namespace core

#include "platform/core/Encoding.h"
#include <QStringDecoder>
#include <QStringEncoder>

namespace core {

QByteArray toCp1250(const QString& text)
{
    QStringEncoder enc("windows-1250", QStringEncoder::Flag::Default);
    QByteArray out = enc.encode(text);
    return out;
}

QString fromCp1250(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1250");
    return dec.decode(bytes);
}

} // namespace core

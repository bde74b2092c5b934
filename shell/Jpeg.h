#pragma once
// JPEG pictures of the program (splash, main window), decoded with libjpeg.
#include <QImage>
#include <QString>

namespace shell {

// A null image when the file is missing or not a readable JPEG.
QImage LoadJpeg(const QString& path);
QImage DecodeJpeg(const QByteArray& data);

} // namespace shell

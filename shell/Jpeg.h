#pragma once
// JPEG pictures of the program (splash, main window), decoded with libjpeg.
#include <QImage>
#include <QString>

namespace shell {

// Bounds of a picture: a file past them is not read, a header claiming more
// is not decoded (both give a null image).
constexpr qint64 kMaxJpegBytes = 16 * 1024 * 1024;
constexpr unsigned kMaxJpegSide = 8192;

// A null image when the file is missing, past the bounds or not a readable JPEG.
QImage LoadJpeg(const QString& path);
QImage DecodeJpeg(const QByteArray& data);

} // namespace shell

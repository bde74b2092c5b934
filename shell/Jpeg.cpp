#include "shell/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <QFile>
#include <QFileInfo>
#include <jpeglib.h>

namespace shell {

namespace {
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void onMessage(j_common_ptr) {}
} // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = onMessage;
    // Only plain data lives across the jump: the image is built after it.
    QImage* volatile image = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // A header may claim any size up to 65,500 pixels a side from a few bytes:
    // a picture beyond the bound is no picture of the program.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxJpegSide ||
        cinfo.image_height > kMaxJpegSide) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    image = new QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (image->isNull()) {   // no memory for it
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return {};
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    QImage result = *image;
    delete image;
    return result;
}

QImage LoadJpeg(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || f.size() > kMaxJpegBytes || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.read(kMaxJpegBytes + 1);
    return data.size() > kMaxJpegBytes ? QImage() : DecodeJpeg(data);
}

} // namespace shell

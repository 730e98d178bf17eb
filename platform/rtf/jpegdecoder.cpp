#include "platform/rtf/jpegdecoder.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// The decoder's own working memory (the coefficients of a progressive file); a file that
// needs more fails instead of growing without bound.
constexpr long kMaxWorkingMemory = 64L * 1024 * 1024;

// The byte order of QImage::Format_RGB32, alpha written as 0xFF.
constexpr J_COLOR_SPACE kRgb32 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void silent(j_common_ptr) {}

// Stops progressive files whose scans never end from taking minutes.
void progress(j_common_ptr info) {
    if (info->is_decompressor) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (decompress->input_scan_number > 200)
            errorExit(info);
    }
}

// All work that can fail runs here, called after setjmp, so that no C++ object is
// created or changed between setjmp and a longjmp in the frame that called setjmp.
bool decodeInto(jpeg_decompress_struct* info, const QByteArray* bytes, qint64 maxPixels,
                QImage* image) {
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (qint64(info->image_width) * info->image_height > maxPixels || info->image_width == 0 ||
        info->image_height == 0)
        return false;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    // Straight into the format a pane draws from, so that showing it copies nothing.
    info->out_color_space = cmyk ? JCS_CMYK : kRgb32;
    jpeg_start_decompress(info);
    const int width = static_cast<int>(info->output_width);
    const int height = static_cast<int>(info->output_height);
    *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    // Freed by jpeg_destroy_decompress, so a longjmp leaks nothing.
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(width) * 4, 1);
    while (info->output_scanline < info->output_height) {
        const int y = static_cast<int>(info->output_scanline);
        if (cmyk) {
            jpeg_read_scanlines(info, row, 1);
            auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Adobe writes inverted CMYK.
                const int c = row[0][x * 4], m = row[0][x * 4 + 1], yy = row[0][x * 4 + 2],
                          k = row[0][x * 4 + 3];
                out[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
            }
        } else {
            unsigned char* rowPointer = image->scanLine(y);
            jpeg_read_scanlines(info, &rowPointer, 1);
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& bytes, qint64 maxPixels) {
    QImage image;
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr monitor;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = errorExit;
    errors.base.output_message = silent;
    monitor.progress_monitor = progress;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxWorkingMemory;
    info.progress = &monitor;
    const bool ok = decodeInto(&info, &bytes, maxPixels, &image);
    jpeg_destroy_decompress(&info);
    if (!ok)
        return QImage();
    return image;
}

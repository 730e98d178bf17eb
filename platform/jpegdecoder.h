#pragma once

#include <QByteArray>
#include <QImage>

// Decodes JPEG bytes with libjpeg. Returns a null image for anything that is not a
// readable JPEG, or whose size exceeds maxPixels; never aborts or prints.
QImage decodeJpeg(const QByteArray& bytes, qint64 maxPixels = 64 * 1024 * 1024);

#pragma once

#include <QByteArray>
#include <QImage>

// Decodes JPEG bytes with libjpeg into a Format_RGB32 image. Returns a null image for
// anything that is not a readable JPEG, whose size exceeds maxPixels, or that needs more
// than a bounded working memory to decode; never aborts or prints.
QImage decodeJpeg(const QByteArray& bytes, qint64 maxPixels = 64 * 1024 * 1024);

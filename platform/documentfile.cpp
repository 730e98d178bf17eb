#include "platform/documentfile.h"

#include "platform/atomicfile.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace {

QString megabytes(qint64 bytes) {
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MB").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 bytes").arg(bytes);
}

QString kilobytes(qint64 bytes) {
    return bytes % 1024 == 0 ? QStringLiteral("%1 KB").arg(bytes / 1024)
                             : QStringLiteral("%1 bytes").arg(bytes);
}

// The longest run of bytes without CR or LF.
qint64 longestLine(const QByteArray& bytes) {
    qint64 longest = 0;
    qint64 run = 0;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    return std::max(longest, run);
}

// A pipe or a socket: opening one for reading could wait for a writer for ever.
bool isPipeOrSocket(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

} // namespace

DecodedText readDocument(const QString& path, const DocumentLimits& limits) {
    QFile file(path);
    if (path.isEmpty() || isPipeOrSocket(path) || !file.open(QIODevice::ReadOnly))
        throw FileOpenFailure(path);
    const QString tooLarge = QStringLiteral("File %1 is too large to edit: ").arg(path);
    const QString larger = tooLarge + QStringLiteral("it is larger than %1");
    if (file.size() > limits.maxBytes)
        throw DocumentTooLarge(larger.arg(megabytes(limits.maxBytes)));
    // Read in pieces, so that a device that reports no size is read only up to the limit.
    QByteArray bytes;
    bytes.reserve(file.size());
    char piece[65536];
    qint64 got = 0;
    while (bytes.size() <= limits.maxBytes && (got = file.read(piece, sizeof piece)) > 0)
        bytes.append(piece, got);
    if (got < 0 || file.error() != QFileDevice::NoError)
        throw InOutFailure(QStringLiteral("Cannot read file %1").arg(path));
    if (bytes.size() > limits.maxBytes)
        throw DocumentTooLarge(larger.arg(megabytes(limits.maxBytes)));
    if (longestLine(bytes) > limits.maxLineLength)
        throw DocumentTooLarge(
            tooLarge +
            QStringLiteral("it has a line longer than %1").arg(kilobytes(limits.maxLineLength)));

    DecodedText decoded = decodeText(bytes);
    decoded.text = normaliseLineEnds(decoded.text);
    return decoded;
}

TextEncoding encodeDocument(const QString& text, TextEncoding encoding, QByteArray& out) {
    // Encoded first and given its CR LF line ends afterwards, so that no second copy of the
    // text is made.
    QByteArray bytes;
    if (!encodeText(text, encoding, bytes)) {
        encoding = TextEncoding::Utf8;
        encodeText(text, encoding, bytes);
    }
    out = toCrLf(bytes);
    return encoding;
}

TextEncoding writeDocument(const QString& path, const QString& text, TextEncoding encoding) {
    QByteArray bytes;
    const TextEncoding written = encodeDocument(text, encoding, bytes);
    if (!writeFileAtomically(path, bytes))
        throw FileCreateFailure(path);
    return written;
}

#include "platform/documentfile.h"

#include "platform/atomicfile.h"

#include <QFile>
#include <cstring>
#include <sys/stat.h>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// Copies `piece` to `out` with each LF as CR LF; returns the end of what was written.
char* copyWithCrLf(QByteArrayView piece, char* out) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* const stop = lineFeed ? lineFeed : end;
        std::memcpy(out, p, stop - p);
        out += stop - p;
        if (!lineFeed)
            break;
        *out++ = '\r';
        *out++ = '\n';
        p = lineFeed + 1;
    }
    return out;
}

} // namespace

DocumentText readDocument(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 ||
        S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        throw FileOpenFailure(path); // a pipe could keep Open waiting for a writer for ever
    const QString refused = QStringLiteral("File %1 is too large to edit: ").arg(path);
    if (!S_ISREG(status.st_mode))
        throw DocumentRefused(QStringLiteral("File %1 is a device, not a file").arg(path));
    if (status.st_size > kMaxDocumentBytes)
        throw DocumentRefused(refused + QStringLiteral("it is larger than 1 GB"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOpenFailure(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw InOutFailure(QStringLiteral("Cannot read file %1").arg(path));
    if (bytes.size() > kMaxDocumentBytes) // it grew since
        throw DocumentRefused(refused + QStringLiteral("it is larger than 1 GB"));

    DocumentText document;
    if (isValidUtf8(bytes)) {
        if (bytes.startsWith(kUtf8Bom)) {
            document.encoding = TextEncoding::Utf8WithBom;
            bytes.remove(0, kUtf8Bom.size());
        }
        document.utf8 = normaliseLineEnds(std::move(bytes));
    } else {
        document.encoding = TextEncoding::Windows1252;
        document.utf8 = windows1252ToUtf8(normaliseLineEnds(std::move(bytes)));
    }
    return document;
}

TextEncoding encodeDocument(QByteArrayView first, QByteArrayView second, TextEncoding encoding,
                            QByteArray& out) {
    if (encoding == TextEncoding::Windows1252) {
        // Rare and small: through a text.
        QByteArray bytes;
        if (encodeText(QString::fromUtf8(first) + QString::fromUtf8(second), encoding, bytes)) {
            out = toCrLf(bytes);
            return encoding;
        }
        encoding = TextEncoding::Utf8;
    }
    const QByteArrayView bom = encoding == TextEncoding::Utf8WithBom ? kUtf8Bom : QByteArrayView();
    const qsizetype breaks = first.count('\n') + second.count('\n');
    out.resize(bom.size() + first.size() + second.size() + breaks);
    char* end = out.data();
    std::memcpy(end, bom.data(), bom.size());
    end = copyWithCrLf(second, copyWithCrLf(first, end + bom.size()));
    Q_ASSERT(end == out.constData() + out.size());
    return encoding;
}

TextEncoding encodeDocument(const QString& text, TextEncoding encoding, QByteArray& out) {
    if (encoding == TextEncoding::Windows1252) {
        QByteArray bytes;
        if (encodeText(text, encoding, bytes)) {
            out = toCrLf(bytes);
            return encoding;
        }
        encoding = TextEncoding::Utf8;
    }
    return encodeDocument(text.toUtf8(), QByteArrayView(), encoding, out);
}

void writeDocumentBytes(const QString& path, const QByteArray& bytes) {
    if (!writeFileAtomically(path, bytes))
        throw FileCreateFailure(path);
}

TextEncoding writeDocument(const QString& path, const QString& text, TextEncoding encoding) {
    QByteArray bytes;
    const TextEncoding written = encodeDocument(text, encoding, bytes);
    writeDocumentBytes(path, bytes);
    return written;
}

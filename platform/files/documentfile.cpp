#include "platform/files/documentfile.h"

#include "platform/files/atomicfile.h"
#include "platform/files/freememory.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <sys/stat.h>

namespace {

// Pieces handed to a sink: big enough that each costs little, small enough to stay in the
// processor's caches and never to need fresh pages from the system.
constexpr qsizetype kPieceSize = 1024 * 1024;

// Gathers bytes into pieces for a sink, each LF of the text given as CR LF.
class CrLfWriter {
public:
    explicit CrLfWriter(const ByteSink& sink)
        : m_sink(sink)
        , m_piece(kPieceSize, Qt::Uninitialized) {}

    bool add(QByteArrayView bytes) {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end && m_ok) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* const stop = lineFeed ? lineFeed : end;
            copy(p, stop - p);
            if (!lineFeed)
                break;
            copy("\r\n", 2);
            p = lineFeed + 1;
        }
        return m_ok;
    }
    bool finish() {
        if (m_ok && m_used > 0)
            m_ok = m_sink(QByteArrayView(m_piece.constData(), m_used));
        m_used = 0;
        return m_ok;
    }

private:
    void copy(const char* bytes, qsizetype size) {
        while (size > 0 && m_ok) {
            const qsizetype room = std::min(size, m_piece.size() - m_used);
            std::memcpy(m_piece.data() + m_used, bytes, room);
            m_used += room;
            bytes += room;
            size -= room;
            if (m_used == m_piece.size()) {
                m_ok = m_sink(QByteArrayView(m_piece.constData(), m_used));
                m_used = 0;
            }
        }
    }

    const ByteSink& m_sink;
    QByteArray m_piece;
    qsizetype m_used = 0;
    bool m_ok = true;
};

} // namespace

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileOpenFailure(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileOpenFailure(path);
    return bytes;
}

DocumentText readDocument(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 ||
        S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        throw FileOpenFailure(path); // a pipe could keep Open waiting for a writer for ever
    const QString refused = QStringLiteral("File %1 is too large to edit: ").arg(path);
    if (!S_ISREG(status.st_mode))
        throw DocumentRefused(QStringLiteral("File %1 is a device, not a file").arg(path));
    if (status.st_size > kMaxDocumentBytes)
        throw DocumentRefused(refused + QStringLiteral("it is larger than 2 GB"));
    const qint64 needed = status.st_size * kMemoryPerDocumentByte;
    const qint64 free = freeMemory();
    if (free >= 0 && needed > free) {
        constexpr qint64 kMegabyte = 1000 * 1000;
        throw DocumentRefused(refused +
                              QStringLiteral("it needs about %1 MB of memory and %2 MB are free")
                                  .arg((needed + kMegabyte - 1) / kMegabyte)
                                  .arg(free / kMegabyte));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOpenFailure(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw InOutFailure(QStringLiteral("Cannot read file %1").arg(path));
    if (bytes.size() > kMaxDocumentBytes) // it grew since
        throw DocumentRefused(refused + QStringLiteral("it is larger than 2 GB"));

    DocumentText document;
    document.encoding = detectEncoding(bytes);
    if (document.encoding == TextEncoding::Utf8WithBom)
        bytes.remove(0, kUtf8Bom.size());
    if (document.encoding != TextEncoding::Windows1252) {
        document.utf8 = normaliseLineEnds(std::move(bytes));
    } else {
        document.utf8 = windows1252ToUtf8(normaliseLineEnds(std::move(bytes)));
        if (document.utf8.size() > kMaxDocumentBytes) // each byte can take up to three
            throw DocumentRefused(refused + QStringLiteral("its text is larger than 2 GB"));
    }
    return document;
}

TextEncoding encodeDocument(QByteArrayView first, QByteArrayView second, TextEncoding encoding,
                            const ByteSink& sink) {
    CrLfWriter writer(sink);
    if (encoding == TextEncoding::Windows1252) {
        // Rare and small: through a text.
        QByteArray bytes;
        if (encodeText(QString::fromUtf8(first) + QString::fromUtf8(second), encoding, bytes)) {
            writer.add(bytes) && writer.finish();
            return encoding;
        }
        encoding = TextEncoding::Utf8;
    }
    if (encoding == TextEncoding::Utf8WithBom)
        writer.add(kUtf8Bom);
    writer.add(first) && writer.add(second) && writer.finish();
    return encoding;
}

TextEncoding writeDocument(const QString& path,
                           const std::function<TextEncoding(const ByteSink&)>& produce) {
    AtomicFile file(path);
    if (!file.open())
        throw FileCreateFailure(path);
    const TextEncoding written =
        produce([&file](QByteArrayView bytes) { return file.write(bytes); });
    if (!file.commit())
        throw FileCreateFailure(path);
    return written;
}

TextEncoding writeDocument(const QString& path, const QString& text, TextEncoding encoding) {
    const QByteArray utf8 = text.toUtf8();
    return writeDocument(path, [&](const ByteSink& sink) {
        return encodeDocument(utf8, QByteArrayView(), encoding, sink);
    });
}

#pragma once

#include "platform/errors/errors.h"
#include "platform/files/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// The document on disk: the editing pane's text read from and written to a file.

// A document as the editing pane holds it: UTF-8 with every line end as LF, no byte-order
// mark, and the encoding the file was written in, for saving it back the same way.
struct DocumentText {
    QByteArray utf8;
    TextEncoding encoding = TextEncoding::Utf8;
};

// The longest text the editing pane can hold: it addresses its text with 32-bit positions.
// Below it, the memory free when the file is opened decides.
inline constexpr qint64 kMaxDocumentBytes = (qint64(1) << 31) - 1;

// Memory a document may take while it is loaded, per byte of the file: the bytes read, the
// editor's text and its styling bytes, with room to spare (about 3.1 is measured).
inline constexpr int kMemoryPerDocumentByte = 4;

// A file Open refuses with a message ("File ... is too large to edit: ...").
class DocumentRefused : public Failure {
public:
    using Failure::Failure;
};

// Reads a document. Throws FileOpenFailure when the file cannot be opened (an empty name,
// a missing file, a folder, a pipe or a socket), DocumentRefused for a device, a text
// longer than kMaxDocumentBytes or a file too large for the free memory, InOutFailure when
// it cannot be read to the end.
DocumentText readDocument(const QString& path);

// Reads a whole ordinary file as it stands, for a pane that shows it. Throws
// FileOpenFailure(path) when it cannot be opened or read: a device or a pipe, which could
// be read for ever, is not opened.
QByteArray readWholeFile(const QString& path);

// Receives a document's bytes in order, a piece at a time; false stops the writing.
using ByteSink = std::function<bool(QByteArrayView)>;

// The bytes of a document held as UTF-8 (in two pieces, as an editor's buffer may be),
// handed to `sink` in pieces of up to a megabyte: every "\n" as CR LF, nothing added, in
// `encoding`. A text holding a character the single-byte encoding has no byte for is
// written as UTF-8, so that no character is lost. Returns the encoding used.
TextEncoding encodeDocument(QByteArrayView first, QByteArrayView second, TextEncoding encoding,
                            const ByteSink& sink);

// Writes a document through an AtomicFile, so that a failed write leaves an old file as it
// was; a symbolic link is written through to its target. `produce` hands the bytes to the
// sink it is given and returns their encoding, which writeDocument returns. Throws
// FileCreateFailure(path).
TextEncoding writeDocument(const QString& path,
                           const std::function<TextEncoding(const ByteSink&)>& produce);
// Encodes a text and writes it. Returns the encoding written.
TextEncoding writeDocument(const QString& path, const QString& text, TextEncoding encoding);

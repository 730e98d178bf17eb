#pragma once

#include "platform/errors.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QString>

// The document on disk: the editing pane's text read from and written to a file.

// What the editing pane can hold without freezing the program for more than a moment:
// filling the pane costs time in proportion to the text, and drawing a line in
// proportion to its length.
struct DocumentLimits {
    qint64 maxBytes;      // size of the file
    qint64 maxLineLength; // bytes between two line ends
};
inline constexpr DocumentLimits kDocumentLimits{8 * 1024 * 1024, 16 * 1024};
// No limit: for measuring.
inline constexpr DocumentLimits kNoDocumentLimits{qint64(1) << 40, qint64(1) << 40};

// A file too large for the editing pane ("File ... is too large to edit: ...").
class DocumentTooLarge : public Failure {
public:
    using Failure::Failure;
};

// Reads a document: its bytes decoded (UTF-8, or Windows-1252 byte for byte) and every
// line end as "\n". Throws FileOpenFailure when the file cannot be opened (an empty name
// included), InOutFailure when it cannot be read to the end, DocumentTooLarge when it
// exceeds the limits. Reads no more than the size limit allows.
DecodedText readDocument(const QString& path, const DocumentLimits& limits = kDocumentLimits);

// The bytes of a document: every "\n" as CR LF, nothing added, in `encoding`. A text
// holding a character the single-byte encoding has no byte for is written as UTF-8, so
// that no character is lost. Returns the encoding used.
TextEncoding encodeDocument(const QString& text, TextEncoding encoding, QByteArray& out);

// Writes a document through an AtomicFile, so that a failed write leaves an old file as it
// was; a symbolic link is written through to its target. Throws FileCreateFailure(path).
// Returns the encoding written.
TextEncoding writeDocument(const QString& path, const QString& text, TextEncoding encoding);

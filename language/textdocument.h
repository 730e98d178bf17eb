#pragma once

#include "language/documentclasses.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <utility>
#include <vector>

// How the client counts the characters of a position in its line: in UTF-16 code units, as
// the protocol has it unless both sides agree on bytes of UTF-8.
enum class PositionEncoding { Utf16, Utf8 };

// A line and a character in it, from 0, as the protocol counts them.
struct TextPosition {
    qsizetype line = 0;
    qsizetype character = 0;
};

// The text of a document the client has open, in UTF-8, with where its lines begin: lines
// end at LF, CR LF or CR, as the protocol and the editor count them. It changes a range at
// a time, and its lines are kept current with it, the lines after a change moved, not
// counted again. It gives its lines to the class index (DocumentLines).
class TextDocument : public DocumentLines {
public:
    explicit TextDocument(QByteArray text = QByteArray());

    const QByteArray& text() const { return m_text; }

    qsizetype lineCount() const override { return qsizetype(m_starts.size()); }
    QByteArrayView line(qsizetype line) const override;
    qsizetype lineStart(qsizetype line) const override { return m_starts[size_t(line)]; }
    qsizetype lineOf(qsizetype position) const override;
    std::pair<QByteArrayView, QByteArrayView> pieces() const override {
        return {QByteArrayView(m_text), QByteArrayView()};
    }
    // Where line `line` ends, before its line end.
    qsizetype lineEnd(qsizetype line) const;

    // The byte a position stands at. A character past the end of its line stands for the
    // line's end, and one inside a character for that character's start; a line after the
    // last is outside the document (nothing), but for the line just after it at character
    // 0, which some clients give for the end of the text.
    std::optional<qsizetype> offsetOf(const TextPosition& position,
                                      PositionEncoding encoding) const;
    // The position of byte `offset`.
    TextPosition positionOf(qsizetype offset, PositionEncoding encoding) const;

    // Replaces the bytes [from, to) with `inserted`.
    void replace(qsizetype from, qsizetype to, QByteArrayView inserted);

private:
    // Whether a line begins at `position` of the text: after an LF, or after a CR that no
    // LF follows.
    bool beginsLine(qsizetype position) const;

    // A buffer of `size` bytes for the changed text: the one of an earlier text once no
    // reading holds it any more, else a new one.
    QByteArray spareBuffer(qsizetype size);

    QByteArray m_text;
    std::vector<qsizetype> m_starts; // of each line; the first is 0
    // The text before the last change, kept while a reading holds it, then for the next
    // change: rewriting memory already in use is much faster than touching new pages.
    QByteArray m_spare;
};

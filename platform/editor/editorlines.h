#pragma once

#include "language/documentclasses.h"

#include <QByteArray>

class QsciScintillaBase;

// A code editor's text, line by line, read where it lies in the editor's buffer: a line
// is copied only when it lies across the buffer's gap, and reading never moves the gap.
class EditorLines : public DocumentLines {
public:
    explicit EditorLines(const QsciScintillaBase& editor)
        : m_editor(editor) {}

    qsizetype lineCount() const override;
    QByteArrayView line(qsizetype line) const override;
    qsizetype lineStart(qsizetype line) const override;
    qsizetype lineOf(qsizetype position) const override;
    std::pair<QByteArrayView, QByteArrayView> pieces() const override;

private:
    const QsciScintillaBase& m_editor;
    mutable QByteArray m_across; // a line that lies across the gap
};

#include "platform/editor/editorlines.h"

#include "platform/editor/editorbuffer.h"

#include <Qsci/qsciscintillabase.h>

using Sci = QsciScintillaBase;

qsizetype EditorLines::lineCount() const {
    return m_editor.SendScintilla(Sci::SCI_GETLINECOUNT);
}

qsizetype EditorLines::lineStart(qsizetype line) const {
    return m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

qsizetype EditorLines::lineOf(qsizetype position) const {
    return m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
}

QByteArrayView EditorLines::line(qsizetype line) const {
    const qsizetype start = lineStart(line);
    const qsizetype length =
        m_editor.SendScintilla(Sci::SCI_LINELENGTH, static_cast<unsigned long>(line));
    const auto [first, second] = bufferPieces(m_editor);
    if (start + length <= first.size())
        return first.sliced(start, length);
    if (start >= first.size())
        return second.sliced(start - first.size(), length);
    m_across = first.sliced(start).toByteArray();
    m_across.append(second.first(start + length - first.size()));
    return m_across;
}

std::pair<QByteArrayView, QByteArrayView> EditorLines::pieces() const {
    return bufferPieces(m_editor);
}

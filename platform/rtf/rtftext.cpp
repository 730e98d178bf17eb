#include "platform/rtf/rtftext.h"

#include <utility>

namespace {

// Characters that QTextCursor::insertText turns into a block break: line ends, the
// paragraph separator and the two that mark where a frame begins and ends.
bool breaksBlock(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == u'\xFDD0' ||
           c == u'\xFDD1';
}

} // namespace

void RtfTextCollector::expect(qsizetype bytes) {
    // The text of a file of lists is about half its bytes: growing a text of megabytes by
    // doubling would leave copies of it behind.
    m_text.reserve(bytes / 2);
}

QString RtfTextCollector::takeText() {
    m_text.squeeze();
    return std::exchange(m_text, QString());
}

void RtfTextCollector::unsure() {
    m_sure = false;
    m_text = QString();
}

void RtfTextCollector::text(const QString& text, const RtfCharFormat&) {
    if (!m_sure)
        return;
    for (const QChar c : text) {
        if (breaksBlock(c)) {
            unsure();
            return;
        }
    }
    m_text += text;
}

void RtfTextCollector::picture(const RtfPicture&, const RtfCharFormat&) {
    if (m_sure)
        m_text += QChar::ObjectReplacementCharacter;
}

void RtfTextCollector::paragraphEnd(const RtfParaFormat&) {
    if (m_sure)
        m_text += u'\n';
}

// A table's cells read back with the frame characters of the grid or as lines with tabs,
// as the builder decides on the way.
void RtfTextCollector::cellStart(int, int) {
    unsure();
}

void RtfTextCollector::cellEnd(const RtfParaFormat&) {
    unsure();
}

void RtfTextCollector::rowEnd() {
    unsure();
}

void RtfTextCollector::tableEnd() {
    unsure();
}

void RtfTextCollector::finish(const RtfParaFormat&) {}

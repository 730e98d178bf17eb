/*
 * Walks the document's blocks once, in the constructor, and sorts what it finds into lists of
 * positions: breaks that stand for a character, breaks that were only added, and blocks whose line
 * separators end paragraphs. The text and position methods then work from those lists alone, so
 * they hold only for the document as it was at that moment. Only added breaks change the length of
 * the text, which is why the two position methods look at m_added and nothing else.
 */
#include "platform/rtf/rtfpieces.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

RtfPieceBreaks::RtfPieceBreaks(const QTextDocument& document) {
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // The break before a block takes the position just ahead of the block's first character.
        // For the first block this gives -1, which the test below rules out.
        const int breakAt = block.position() - 1;
        if (format.hasProperty(kRtfPieceProperty) && breakAt >= 0) {
            const int character = format.intProperty(kRtfPieceProperty);
            if (character > 0 && character <= 0xFFFF) {
                m_replacing.push_back(breakAt);
                m_characters.push_back(char16_t(character));
            } else {
                // 0, or a value that does not fit one UTF-16 unit, makes the break one to remove.
                m_added.push_back(breakAt);
            }
        }
        // block.length() counts the block's own closing separator, hence the 1 taken off.
        if (format.boolProperty(kRtfJoinedProperty))
            m_joined.emplace_back(block.position(), block.length() - 1);
    }
}

QString RtfPieceBreaks::shownText(QString raw) const {
    for (const auto& [start, length] : m_joined) {
        const qsizetype end = std::min<qsizetype>(start + length, raw.size());
        for (qsizetype i = start; i < end; ++i) {
            if (raw[i] == QChar::LineSeparator)
                raw[i] = u'\n';
        }
    }
    // One character replaces another here, so the positions in m_added still fit `raw` when the
    // breaks are cut out below.
    for (size_t i = 0; i < m_replacing.size(); ++i) {
        if (m_replacing[i] < raw.size())
            raw[m_replacing[i]] = QChar(m_characters[i]);
    }
    if (m_added.empty())
        return raw;
    QString shown;
    shown.reserve(raw.size());
    qsizetype from = 0;
    for (const int at : m_added) {
        if (at >= raw.size())
            break;
        shown.append(QStringView(raw).mid(from, at - from));
        from = at + 1;
    }
    shown.append(QStringView(raw).mid(from));
    return shown;
}

int RtfPieceBreaks::textPosition(int position) const {
    // Each added break before the position takes one off.
    const auto before = std::lower_bound(m_added.begin(), m_added.end(), position);
    return position - int(before - m_added.begin());
}

int RtfPieceBreaks::documentPosition(int position) const {
    // The k-th added break (from 0) lies at document position m_added[k], just before
    // shown position m_added[k] - k; every break at or before the shown position counts.
    int lo = 0;
    int hi = int(m_added.size());
    // m_added[k] - k never falls as k grows, so the search can halve the range. With added breaks
    // at 3 and 7 the values are 3 and 6: shown position 5 has one break before it and maps to 6,
    // shown position 6 has two and maps to 8.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_added[size_t(mid)] - mid <= position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return position + lo;
}

#include "platform/rtf/rtfnotes.h"

void RtfNotes::record(qsizetype begin, qsizetype end) {
    m_notes.push_back({begin, end, m_pendingMark});
    m_pendingMark = 0;
}

int RtfNotes::markNumber() {
    if (m_replayed >= 0)
        return m_notes[static_cast<size_t>(m_replayed)].number;
    return m_pendingMark = ++m_count;
}

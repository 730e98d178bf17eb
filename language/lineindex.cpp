#include "language/lineindex.h"

#include <algorithm>
#include <cstring>

LineIndex::LineIndex(QByteArrayView text, const Cancellation& cancellation)
    : m_text(text) {
    m_starts.push_back(0);
    const char* s = text.data();
    const qsizetype n = text.size();
    CancellationCheck<1u << 20> often(cancellation);
    for (qsizetype i = 0; i < n; ++i) {
        often.step();
        const char c = s[i];
        if (c == '\n') {
            m_starts.push_back(i + 1);
        } else if (c == '\r') {
            if (i + 1 < n && s[i + 1] == '\n')
                ++i;
            m_starts.push_back(i + 1);
        }
    }
}

qsizetype LineIndex::lineOf(qsizetype position) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return qsizetype(after - m_starts.begin()) - 1;
}

qsizetype LineIndex::columnOf(qsizetype position) const {
    const qsizetype start = lineStart(lineOf(position));
    qsizetype column = 0;
    const qsizetype end = std::min(position, m_text.size());
    for (qsizetype i = start; i < end; ++i)
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) // not a continuation byte
            ++column;
    return column;
}

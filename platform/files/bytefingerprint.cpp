#include "platform/files/bytefingerprint.h"

#include <QtEndian>
#include <cstring>

void ByteFingerprint::add(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype n = bytes.size();
    m_size += n;
    // A word left unfinished by the last piece is finished first.
    while (n > 0 && m_pending > 0) {
        m_word |= quint64(*p++) << (8 * m_pending);
        --n;
        if (++m_pending == 8) {
            mix(m_word);
            m_word = 0;
            m_pending = 0;
        }
    }
    while (n >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        mix(qFromLittleEndian(word));
        p += 8;
        n -= 8;
    }
    while (n > 0) {
        m_word |= quint64(*p++) << (8 * m_pending++);
        --n;
    }
}

ByteFingerprint ByteFingerprint::of(QByteArrayView bytes) {
    ByteFingerprint fingerprint;
    fingerprint.add(bytes);
    return fingerprint;
}

quint64 ByteFingerprint::hash() const {
    ByteFingerprint last = *this;
    last.mix(m_word ^ (quint64(m_pending) << 56));
    last.mix(quint64(m_size));
    return last.m_state;
}

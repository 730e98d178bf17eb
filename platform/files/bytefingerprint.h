#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// A cheap fingerprint of a run of bytes: its size and a 64-bit hash, built from pieces as
// they stream by, whatever their boundaries. Tells whether a text is still the one last
// loaded or saved without keeping a copy of it; not meant to stand up to a crafted collision.
class ByteFingerprint {
public:
    void add(QByteArrayView bytes);
    static ByteFingerprint of(QByteArrayView bytes);

    qint64 size() const { return m_size; }
    quint64 hash() const;

    friend bool operator==(const ByteFingerprint& a, const ByteFingerprint& b) {
        return a.m_size == b.m_size && a.hash() == b.hash();
    }

private:
    void mix(quint64 word) {
        m_state = (m_state ^ word) * 0x9E3779B97F4A7C15ULL;
        m_state ^= m_state >> 29;
    }

    qint64 m_size = 0;
    quint64 m_state = 0x243F6A8885A308D3ULL;
    quint64 m_word = 0; // bytes of an unfinished 8-byte word, lowest first
    int m_pending = 0;  // how many
};

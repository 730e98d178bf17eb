#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A sequence with a gap where it was last changed, so that inserting and removing elements
// near the same place costs little however long it is: what the editor keeps per line of a
// document, one element a line, changed where the author types.
template <typename T> class GapVector {
public:
    size_t size() const { return m_data.size() - (m_gapEnd - m_gapStart); }

    T at(size_t i) const { return m_data[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)]; }
    void set(size_t i, T value) {
        m_data[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)] = value;
    }

    // `count` elements of `value` before element `at` (at == size(): at the end).
    void insert(size_t at, size_t count, T value) {
        if (count == 0)
            return;
        moveGap(at);
        if (m_gapEnd - m_gapStart < count) {
            // Room for what is asked and as much again as there is, so that growing a
            // line at a time costs a copy only now and then.
            const size_t grow = std::max(count, size() / 2 + 64);
            m_data.insert(m_data.begin() + ptrdiff_t(m_gapEnd), grow, T());
            m_gapEnd += grow;
        }
        std::fill(m_data.begin() + ptrdiff_t(m_gapStart),
                  m_data.begin() + ptrdiff_t(m_gapStart + count), value);
        m_gapStart += count;
    }

    // Removes `count` elements from element `at` on.
    void erase(size_t at, size_t count) {
        if (count == 0)
            return;
        moveGap(at);
        m_gapEnd += count;
    }

    void assign(size_t count, T value) {
        m_data.assign(count, value);
        m_data.shrink_to_fit();
        m_gapStart = m_gapEnd = count;
    }

private:
    // Puts the gap before element `at`.
    void moveGap(size_t at) {
        const size_t gap = m_gapEnd - m_gapStart;
        if (at < m_gapStart) {
            std::move_backward(m_data.begin() + ptrdiff_t(at),
                               m_data.begin() + ptrdiff_t(m_gapStart),
                               m_data.begin() + ptrdiff_t(m_gapEnd));
        } else if (at > m_gapStart) {
            std::move(m_data.begin() + ptrdiff_t(m_gapEnd), m_data.begin() + ptrdiff_t(at + gap),
                      m_data.begin() + ptrdiff_t(m_gapStart));
        }
        m_gapStart = at;
        m_gapEnd = at + gap;
    }

    std::vector<T> m_data;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
};

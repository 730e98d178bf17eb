#pragma once

#include <atomic>
#include <thread>

// Threads that read a code editor's buffer in place, while the editor goes on: a worker
// that checks the document reads its text without a copy. Before the text changes, or the
// buffer moves, the editor asks them to stop and waits until they have; they look at the
// request often (a Cancellation on `stopAsked()`), so the wait is short.
class BufferReaders {
public:
    // A reader is about to be handed the text (on the editor's thread).
    void enter() {
        m_stop.store(false, std::memory_order_relaxed);
        m_count.fetch_add(1, std::memory_order_relaxed);
    }
    // The reader has read its last byte (on its own thread).
    void leave() { m_count.fetch_sub(1, std::memory_order_release); }
    const std::atomic<bool>* stopAsked() const { return &m_stop; }

    // Asks every reader to stop and waits until none reads any more (on the editor's thread).
    void stopAll() {
        if (m_count.load(std::memory_order_acquire) == 0)
            return;
        m_stop.store(true, std::memory_order_relaxed);
        while (m_count.load(std::memory_order_acquire) > 0)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
};

#pragma once

#include <atomic>
#include <exception>

// Reading given up: thrown where a Cancellation was asked for.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "the reading was given up"; }
};

// A request, from another thread, to give up a reading: the text read may be about to
// change. The reading looks at it often enough to stop within a fraction of a millisecond.
class Cancellation {
public:
    Cancellation() = default; // never asked for
    // Asked for when either flag is set.
    explicit Cancellation(const std::atomic<bool>* asked, const std::atomic<bool>* also = nullptr)
        : m_asked(asked)
        , m_also(also) {}

    bool asked() const {
        return (m_asked && m_asked->load(std::memory_order_relaxed)) ||
               (m_also && m_also->load(std::memory_order_relaxed));
    }
    // Throws Cancelled when asked for.
    void check() const {
        if (asked())
            throw Cancelled();
    }

private:
    const std::atomic<bool>* m_asked = nullptr;
    const std::atomic<bool>* m_also = nullptr;
};

// Looks at a Cancellation every `Every` steps of a loop.
template <unsigned Every = 65536> class CancellationCheck {
public:
    explicit CancellationCheck(Cancellation cancellation)
        : m_cancellation(cancellation) {}
    void step() {
        if (--m_left == 0) {
            m_left = Every;
            m_cancellation.check();
        }
    }

private:
    Cancellation m_cancellation;
    unsigned m_left = Every;
};

#pragma once

#include <QString>
#include <functional>

// Runs `write` in a child process whose file size limit is `limitBytes`, as when a disk
// fills up part-way through a write. Returns the message of the Failure it threw, or an
// empty string when it threw nothing; "(child process failed)" when the child did not end
// normally.
QString failureUnderFileSizeLimit(long limitBytes, const std::function<void()>& write);

// Limits the size of every file this process writes to `limitBytes` while it lives (a write
// past it fails instead of ending the process), as when the disk is full: for driving the
// real window through a save that fails. Restores the limit and the signal on destruction.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(long limitBytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long long m_oldLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

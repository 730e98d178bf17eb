#pragma once

#include <QString>
#include <functional>

// Runs `write` in a child process whose file size limit is `limitBytes`, as when a disk
// fills up part-way through a write. Returns the message of the Failure it threw, or an
// empty string when it threw nothing; "(child process failed)" when the child did not end
// normally.
QString failureUnderFileSizeLimit(long limitBytes, const std::function<void()>& write);

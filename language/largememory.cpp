#include "language/largememory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace LargeMemory {

namespace {
constexpr size_t kHugePage = 2 * 1024 * 1024;
}

void* allocate(size_t bytes) {
    void* memory = nullptr;
    if (bytes >= kHugePage) {
        memory = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
#ifdef MADV_HUGEPAGE
        if (memory)
            madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    } else {
        memory = std::malloc(bytes > 0 ? bytes : 1);
    }
    if (!memory)
        throw std::bad_alloc();
    std::memset(memory, 0, bytes);
    return memory;
}

void release(void* memory) {
    std::free(memory);
}

} // namespace LargeMemory

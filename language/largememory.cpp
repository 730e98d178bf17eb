#include "language/largememory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace LargeMemory {

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;
// Arrays from this size on are mapped on their own, on large pages: rounding up to a whole
// page wastes less than the faults of small pages would cost.
constexpr size_t kLarge = kHugePage / 2;

// Before each array: how it was made, for release. It keeps the array aligned as malloc
// would.
struct alignas(std::max_align_t) Header {
    void* mapping; // null: from malloc
    size_t mappedBytes;
};

} // namespace

void* allocate(size_t bytes) {
    if (bytes > SIZE_MAX / 2)
        throw std::bad_alloc();
    const size_t total = bytes + sizeof(Header);
    if (total < kLarge) {
        void* memory = std::calloc(1, total);
        if (!memory)
            throw std::bad_alloc();
        auto* header = static_cast<Header*>(memory);
        header->mapping = nullptr;
        return header + 1;
    }
    // Mapped afresh, so already zero-filled; a page more, so that the large pages can lie
    // on their 2 MB boundaries wherever the mapping begins.
    const size_t mapped = (total + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(mapping, mapped, MADV_HUGEPAGE);
#endif
    auto* header = static_cast<Header*>(mapping);
    header->mapping = mapping;
    header->mappedBytes = mapped;
    return header + 1;
}

void release(void* memory) {
    if (!memory)
        return;
    Header* header = static_cast<Header*>(memory) - 1;
    if (header->mapping)
        munmap(header->mapping, header->mappedBytes);
    else
        std::free(header);
}

} // namespace LargeMemory

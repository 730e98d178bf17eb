#include "language/largememory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace LargeMemory {

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kSmallPage = 4096;

// Before each array: how it was made, for release.
struct Header {
    void* mapping; // null: from malloc
    size_t mappedBytes;
};
constexpr size_t kHeaderRoom = 64; // keeps the array aligned as malloc would

} // namespace

void* allocate(size_t bytes) {
    if (bytes > SIZE_MAX / 4)
        throw std::bad_alloc();
    if (bytes < kLarge) {
        void* memory = std::calloc(1, bytes + kHeaderRoom);
        if (!memory)
            throw std::bad_alloc();
        auto* header = static_cast<Header*>(memory);
        header->mapping = nullptr;
        return static_cast<char*>(memory) + kHeaderRoom;
    }
    // Mapped afresh, so already zero-filled, with room to put the array on a 2 MB boundary:
    // a large page holds its first 2 MB, not the tail of the header's page and a part of
    // the array. The header lies in the small page before it.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    const size_t mapped = rounded + kHugePage + kSmallPage;
    void* mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapping) + kSmallPage;
    auto* array = reinterpret_cast<char*>((start + kHugePage - 1) / kHugePage * kHugePage);
#ifdef MADV_HUGEPAGE
    madvise(array, rounded, MADV_HUGEPAGE);
#endif
    auto* header = reinterpret_cast<Header*>(array - kHeaderRoom);
    header->mapping = mapping;
    header->mappedBytes = mapped;
    return array;
}

void release(void* memory) {
    if (!memory)
        return;
    auto* header = reinterpret_cast<Header*>(static_cast<char*>(memory) - kHeaderRoom);
    if (header->mapping)
        munmap(header->mapping, header->mappedBytes);
    else
        std::free(header);
}

} // namespace LargeMemory

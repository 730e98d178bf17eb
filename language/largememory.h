#pragma once

#include <cstddef>
#include <memory>

// Memory for large arrays that are read at random places: on pages of 2 MB where the system
// gives them, so that the processor finds its places without walking the page tables each
// time (in a virtual machine each walk costs many reads). Smaller arrays come from malloc.
// The memory is zero-filled.
namespace LargeMemory {

void* allocate(size_t bytes); // throws std::bad_alloc
void release(void* memory);

struct Release {
    void operator()(void* memory) const { release(memory); }
};
// An array of `count` T, zero-filled; T must be trivially constructible.
template <typename T> using Array = std::unique_ptr<T[], Release>;
template <typename T> Array<T> array(size_t count) {
    return Array<T>(static_cast<T*>(allocate(count * sizeof(T))));
}

} // namespace LargeMemory

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Memory for large arrays: on pages of 2 MB where the system gives them. Fresh memory on
// pages of 4 KB costs a fault for every page first touched, which in a virtual machine is
// slow (about 6 ms a megabyte was measured here, against a tenth of that on large pages),
// and an array read at random places costs a walk of the page tables for most reads.
// Smaller arrays come from malloc. The memory is zero-filled.
namespace LargeMemory {

void* allocate(size_t bytes); // throws std::bad_alloc
void release(void* memory);

struct Release {
    void operator()(void* memory) const { release(memory); }
};
// An array of `count` T, zero-filled; T must be an aggregate of plain values.
template <typename T> using Array = std::unique_ptr<T[], Release>;
template <typename T> Array<T> array(size_t count) {
    return Array<T>(static_cast<T*>(allocate(count * sizeof(T))));
}

// An allocator for standard containers that may grow large.
template <typename T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(LargeMemory::allocate(count * sizeof(T))); }
    void deallocate(T* memory, size_t) { release(memory); }
    template <typename U> bool operator==(const Allocator<U>&) const { return true; }
};
template <typename T> using Vector = std::vector<T, Allocator<T>>;

} // namespace LargeMemory

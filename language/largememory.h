#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Memory for large arrays: on pages of 2 MB where the system gives them. Fresh memory on
// pages of 4 KB costs a fault for every page first touched, which in a virtual machine is
// slow (about 6 ms a megabyte was measured here, against a tenth of that on large pages),
// and an array read at random places costs a walk of the page tables for most reads.
// Smaller arrays come from malloc. The memory is zero-filled.
namespace LargeMemory {

// Arrays from this size on are mapped on their own, on large pages.
inline constexpr size_t kLarge = 2 * 1024 * 1024;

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

namespace LargeMemory {

// A growing array that never copies what it has: its items live in chunks, small ones first
// (4,096 items, then twice as many each time) so that a small array takes little, then
// chunks of one large page each, filled with as many items as it holds. T must be an
// aggregate of plain values.
template <typename T> class ChunkedArray {
public:
    static constexpr std::uint32_t kFirstBits = 12;
    // The small chunks end where the next would take more than a large page: at the most
    // items of a power of two that 2 MB holds.
    static constexpr std::uint32_t kBigBits = std::bit_width(kLarge / sizeof(T)) - 1;
    static constexpr std::uint32_t kBigStart = 1u << kBigBits; // where the big chunks begin
    // Items of a big chunk: a whole large page of them (for most sizes of item not a power
    // of two, so a division by a constant finds the chunk).
    static constexpr std::uint32_t kBigItems = std::uint32_t(kLarge / sizeof(T));

    T& operator[](std::uint32_t i) { return *at(i); }
    const T& operator[](std::uint32_t i) const { return *const_cast<ChunkedArray*>(this)->at(i); }
    std::uint32_t size() const { return m_size; }
    std::uint32_t push_back(const T& item) {
        if (m_size == m_capacity)
            grow();
        *at(m_size) = item;
        return m_size++;
    }
    // Keeps the first `size` items; the chunks stay for what comes next.
    void shrink(std::uint32_t size) {
        if (size < m_size)
            m_size = size;
    }
    // Memory held, in bytes.
    size_t capacityBytes() const { return size_t(m_capacity) * sizeof(T); }

private:
    T* at(std::uint32_t i) {
        if (i < kBigStart) {
            const std::uint32_t chunk = std::uint32_t(std::bit_width(i >> kFirstBits));
            const std::uint32_t first = chunk == 0 ? 0 : (1u << (kFirstBits + chunk - 1));
            return &m_chunks[chunk][i - first];
        }
        const std::uint32_t past = i - kBigStart;
        return &m_chunks[kBigBits - kFirstBits + 1 + past / kBigItems][past % kBigItems];
    }
    void grow() {
        const size_t chunk = m_chunks.size();
        const bool big = m_capacity >= kBigStart;
        const std::uint32_t items =
            big ? kBigItems : (chunk == 0 ? (1u << kFirstBits) : m_capacity);
        m_chunks.push_back(
            Array<T>(static_cast<T*>(allocate(big ? kLarge : size_t(items) * sizeof(T)))));
        m_capacity += items;
    }

    std::vector<Array<T>> m_chunks;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};

} // namespace LargeMemory

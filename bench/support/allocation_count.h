// Counts every allocation of a benchmark program by replacing the global allocation functions. Include it in
// exactly one source file of a program (each benchmark program is one file).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace allocation_count_detail {
inline std::atomic<std::uint64_t> count{0};
}  // namespace allocation_count_detail

// Allocations made so far by the whole program.
inline std::uint64_t AllocationCount() {
    return allocation_count_detail::count.load(std::memory_order_relaxed);
}

// GCC takes the malloc/free pair inside the replacements for a mismatch once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocation_count_detail::count.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

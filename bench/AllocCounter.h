// Heap allocation counter for the benchmark binary: AllocBench.cpp replaces the global
// operator new/delete with versions that count every allocation, so a benchmark can show that
// a steady frame allocates nothing.
#pragma once

#include <atomic>
#include <cstdint>

namespace bench {

extern std::atomic<uint64_t> g_allocations;

inline uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace bench

// Counting replacements of the global allocation functions (the whole benchmark binary uses
// them), and a benchmark that checks the counter itself sees allocations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "AllocCounter.h"

namespace bench {
std::atomic<uint64_t> g_allocations{0};
}

namespace {

void* Allocate(std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (size == 0) size = a;
    size = (size + a - 1) / a * a;  // aligned_alloc wants a multiple of the alignment
    if (void* p = std::aligned_alloc(a, size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Sanity check of the counter: a vector that grows must be seen allocating.
void BM_AllocCounterSeesAllocations(benchmark::State& state) {
    uint64_t seen = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        std::vector<int> v;
        for (int i = 0; i < 100; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
        seen += bench::Allocations() - before;
    }
    state.counters["allocs_per_iter"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
    if (seen == 0) state.SkipWithError("the allocation counter saw nothing: the replacement is not linked");
}
BENCHMARK(BM_AllocCounterSeesAllocations);

}  // namespace

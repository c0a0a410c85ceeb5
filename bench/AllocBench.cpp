// Counting replacements of the global allocation functions (the whole benchmark binary uses
// them), and a benchmark that checks the counter itself sees allocations.
//
// The count is taken at the C allocator: Bullet (btAlignedAlloc, and the class-level operator
// new of its objects), Detour (dtAlloc) and the C libraries call malloc directly, and a count
// of operator new alone would not see them. operator new goes through malloc, so it is counted
// once there. Under the address sanitizer, which owns malloc itself, operator new and
// Bullet's allocation hook are counted instead.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>

#include "AllocCounter.h"

namespace bench {
std::atomic<uint64_t> g_allocations{0};
}

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
#define DEADYARD_COUNT_IN_NEW 1
namespace {
void* CountedBulletAlloc(std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountedBulletFree(void* p) { std::free(p); }
const bool kBulletCounted = [] {
    btAlignedAllocSetCustom(&CountedBulletAlloc, &CountedBulletFree);
    return true;
}();
}  // namespace
#else
#define DEADYARD_COUNT_IN_NEW 0
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

void* Allocate(std::size_t size) {
    if (DEADYARD_COUNT_IN_NEW) bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (DEADYARD_COUNT_IN_NEW) bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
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

// And an allocation inside a library (Detour's default is a plain malloc), counted once.
// Bullet's are not a test of the counter: the engine recycles them.
void BM_AllocCounterSeesLibraryMalloc(benchmark::State& state) {
    uint64_t seen = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        void* p = dtAlloc(64, DT_ALLOC_TEMP);
        benchmark::DoNotOptimize(p);
        dtFree(p);
        seen += bench::Allocations() - before;
    }
    state.counters["allocs_per_iter"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
    if (seen < static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the allocation counter missed a malloc inside a library");
}
BENCHMARK(BM_AllocCounterSeesLibraryMalloc);

}  // namespace

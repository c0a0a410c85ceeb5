// Bullet's recycling allocator: see BulletAllocator.h.
//
// Small requests are rounded up to a 16-byte class and carved from 32 KiB slabs, one class per
// slab; a freed block goes on its class's list. A pointer is known to be ours by the slab it
// lies in (a sorted table of slab addresses), so nothing is written before a block and blocks
// from elsewhere are simply handed to free(). Everything here is plain data that needs no
// destructor: Bullet objects outliving other statics can still free into it at exit.
//
// Under the address sanitizer Bullet keeps its default allocator, so the sanitizer still sees
// each block's life.
#include "engine/physics/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine::detail {

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kMaxSmall = 1024;
constexpr int kClasses = static_cast<int>(kMaxSmall / kGranule);
constexpr size_t kSlabSize = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Slab {
    char* begin;
    int cls;
};

struct State {
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    FreeBlock* freeLists[kClasses] = {};
    char* bump[kClasses] = {};  // next uncarved block of the class's newest slab
    char* bumpEnd[kClasses] = {};
    Slab* slabs = nullptr;  // sorted by address
    size_t slabCount = 0;
    size_t slabCapacity = 0;
    BulletAllocatorStats stats;
};

State g_state;

struct Guard {
    Guard() {
        while (g_state.lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Guard() { g_state.lock.clear(std::memory_order_release); }
};

// The slab holding p, or null.
const Slab* FindSlab(const void* p) {
    const char* c = static_cast<const char*>(p);
    size_t lo = 0, hi = g_state.slabCount;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (g_state.slabs[mid].begin <= c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return nullptr;
    const Slab& s = g_state.slabs[lo - 1];
    return c < s.begin + kSlabSize ? &s : nullptr;
}

bool AddSlab(int cls) {
    if (g_state.slabCount == g_state.slabCapacity) {
        const size_t cap = g_state.slabCapacity ? g_state.slabCapacity * 2 : 64;
        void* grown = std::realloc(g_state.slabs, cap * sizeof(Slab));
        if (!grown) return false;
        g_state.slabs = static_cast<Slab*>(grown);
        g_state.slabCapacity = cap;
    }
    char* mem = static_cast<char*>(std::malloc(kSlabSize));
    if (!mem) return false;
    size_t at = g_state.slabCount;
    while (at > 0 && g_state.slabs[at - 1].begin > mem) {
        g_state.slabs[at] = g_state.slabs[at - 1];
        --at;
    }
    g_state.slabs[at] = Slab{mem, cls};
    ++g_state.slabCount;
    g_state.stats.slabBytes += kSlabSize;
    g_state.bump[cls] = mem;
    g_state.bumpEnd[cls] = mem + kSlabSize;
    return true;
}

void* Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kMaxSmall) {
        void* p = std::calloc(1, size);
        Guard g;
        ++g_state.stats.large;
        return p;
    }
    const int cls = static_cast<int>((size + kGranule - 1) / kGranule) - 1;
    const size_t blockSize = static_cast<size_t>(cls + 1) * kGranule;
    void* p = nullptr;
    {
        Guard g;
        if (FreeBlock* b = g_state.freeLists[cls]) {
            g_state.freeLists[cls] = b->next;
            ++g_state.stats.recycled;
            p = b;
        } else {
            if (!g_state.bump[cls] || g_state.bump[cls] + blockSize > g_state.bumpEnd[cls])
                if (!AddSlab(cls)) return nullptr;
            p = g_state.bump[cls];
            g_state.bump[cls] += blockSize;
        }
        ++g_state.stats.fromSlabs;
    }
    std::memset(p, 0, blockSize);
    return p;
}

void Free(void* p) {
    if (!p) return;
    {
        Guard g;
        if (const Slab* s = FindSlab(p)) {
            FreeBlock* b = static_cast<FreeBlock*>(p);
            b->next = g_state.freeLists[s->cls];
            g_state.freeLists[s->cls] = b;
            return;
        }
    }
    std::free(p);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUse = false;
#else
constexpr bool kUse = true;
#endif

// Before main, so no block of Bullet's default allocator is still to be freed by this one
// (any that were would be recognised as foreign and freed by free() anyway).
const bool g_installed = [] {
    if (!kUse) return false;
    btAlignedAllocSetCustom(&Allocate, &Free);
    return true;
}();

}  // namespace

bool BulletAllocatorInstalled() { return g_installed; }

void* BulletAlignedAlloc(size_t size, int alignment) { return btAlignedAlloc(size, alignment); }
void BulletAlignedFree(void* p) { btAlignedFree(p); }

BulletAllocatorStats GetBulletAllocatorStats() {
    Guard g;
    return g_state.stats;
}

}  // namespace engine::detail

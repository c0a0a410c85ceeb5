// Recycled routine frames: see RoutineFrames.h.
//
// A frame's size comes back with it when it is freed (the coroutine's sized operator delete),
// so the class is known without writing anything beside the block. A free block holds the
// link to the next one in its own first bytes. Each pooled block is a heap block of its class's
// full size, so any block on a list fits every frame of that class.
#include "engine/core/RoutineFrames.h"

#include <atomic>
#include <new>

namespace engine::detail {

namespace {

static_assert(kMaxRecycledFrame % kRoutineFrameGranule == 0);
constexpr size_t kClasses = kMaxRecycledFrame / kRoutineFrameGranule;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};

// Plain data with no destructor: frames freed during exit still find it.
struct State {
    std::atomic_flag lock;
    FreeFrame* lists[kClasses] = {};
    size_t counts[kClasses] = {};
    RoutineFrameStats stats;
};

constinit State g_state;

struct Guard {
    Guard() {
        while (g_state.lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Guard() { g_state.lock.clear(std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

bool Recycled(size_t size) { return kRecycle && size <= kMaxRecycledFrame; }

size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / kRoutineFrameGranule; }

size_t ClassBytes(size_t cls) { return (cls + 1) * kRoutineFrameGranule; }

}  // namespace

void* AllocRoutineFrame(size_t size) {
    if (!Recycled(size)) {
        void* p = ::operator new(size);
        Guard g;
        ++g_state.stats.made;
        ++g_state.stats.fromHeap;
        return p;
    }
    const size_t cls = ClassOf(size);
    {
        Guard g;
        ++g_state.stats.made;
        if (FreeFrame* f = g_state.lists[cls]) {
            g_state.lists[cls] = f->next;
            --g_state.counts[cls];
            ++g_state.stats.recycled;
            --g_state.stats.cachedFrames;
            g_state.stats.cachedBytes -= ClassBytes(cls);
            return f;
        }
        ++g_state.stats.fromHeap;
    }
    // Outside the guard: operator new may throw, and the frame's creation reports that.
    return ::operator new(ClassBytes(cls));
}

void FreeRoutineFrame(void* frame, size_t size) noexcept {
    if (!frame) return;
    if (!Recycled(size)) {
        ::operator delete(frame);
        return;
    }
    const size_t cls = ClassOf(size);
    Guard g;
    g_state.lists[cls] = ::new (frame) FreeFrame{g_state.lists[cls]};
    ++g_state.counts[cls];
    ++g_state.stats.cachedFrames;
    g_state.stats.cachedBytes += ClassBytes(cls);
}

RoutineFrameStats GetRoutineFrameStats() {
    Guard g;
    return g_state.stats;
}

size_t CachedRoutineFrames(size_t size) {
    if (!Recycled(size)) return 0;
    Guard g;
    return g_state.counts[ClassOf(size)];
}

bool RoutineFramesRecycled() { return kRecycle; }

}  // namespace engine::detail

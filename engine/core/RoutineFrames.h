// Storage for routine coroutine frames. Every StartRoutine makes a frame; taking each one from
// the heap would be an allocation per hit, per wave, per blink in an otherwise steady frame.
// Instead a finished or stopped routine's frame goes on a free list for its size class (16-byte
// steps), and the next routine of that size takes it back. Frames of one coroutine function all
// have the same size, so after the first of each has run, starting routines allocates nothing.
// The lists only keep what was freed: the memory held is the most frames of each size that
// were alive at once.
//
// Frames come aligned as operator new gives them. Frames over kMaxRecycledFrame bytes go to
// the heap and back. The lists are plain data living for the whole process, so a frame may be
// destroyed after its world (or during exit). Routines run on the game thread; a spin guard
// keeps the lists whole should a frame ever be made or freed elsewhere.
//
// Under the address sanitizer every frame goes to the global operator new and back, so the
// sanitizer still sees each frame's life (a routine used after it was destroyed is caught).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::detail {

inline constexpr size_t kRoutineFrameGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
inline constexpr size_t kMaxRecycledFrame = 4096;

void* AllocRoutineFrame(size_t size);
void FreeRoutineFrame(void* frame, size_t size) noexcept;

struct RoutineFrameStats {
    uint64_t made = 0;        // frames handed out, of every size
    uint64_t recycled = 0;    // of those, taken back from a free list
    uint64_t fromHeap = 0;    // of those, new heap blocks (large frames included)
    size_t cachedFrames = 0;  // freed frames waiting on the lists
    size_t cachedBytes = 0;
};

RoutineFrameStats GetRoutineFrameStats();
// Freed frames waiting on the list that a frame of `size` bytes is taken from (0 for frames
// that are not recycled).
size_t CachedRoutineFrames(size_t size);
// False under the address sanitizer: every frame is a heap block of its own.
bool RoutineFramesRecycled();

}  // namespace engine::detail

// The allocator under Bullet (installed through btAlignedAllocSetCustom when the program
// starts): small blocks are recycled from size-class free lists instead of going back to the
// C heap, so the objects Bullet makes and frees over and over (broadphase proxies and tree
// nodes as objects enter, leave or move between the tree's stages; constraint lists of bodies
// made again; collision algorithms' arrays as contact pairs begin and end) stop allocating once
// the peak was seen. Bullet offers no other way to give it that storage short of patching it.
//
// Blocks come zero-filled, as from Bullet's own default. Big blocks (and any block the default
// allocator handed out before this one was installed) go to malloc and free directly. Single
// lock, no threads assumed but none excluded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::detail {

struct BulletAllocatorStats {
    uint64_t fromSlabs = 0;  // small blocks handed out (recycled or new)
    uint64_t recycled = 0;   // of those, taken from a free list
    uint64_t large = 0;      // blocks passed to malloc
    size_t slabBytes = 0;    // held in slabs (never given back)
};

// True once the allocator is Bullet's (from static initialisation of the physics module).
bool BulletAllocatorInstalled();
BulletAllocatorStats GetBulletAllocatorStats();
// An allocation as Bullet makes it (btAlignedAlloc / btAlignedFree), for tests.
void* BulletAlignedAlloc(size_t size, int alignment);
void BulletAlignedFree(void* p);

}  // namespace engine::detail

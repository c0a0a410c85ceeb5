// Handle to a running timed routine (see Routine.h); stays cheap to copy and goes stale when
// the routine ends or is stopped.
#pragma once

#include <cstdint>

namespace engine {

struct RoutineHandle {
    uint32_t index = 0;       // slot in the world's routine table (0: none)
    uint32_t generation = 0;
    bool IsNull() const { return index == 0; }
    explicit operator bool() const { return index != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.index == b.index && a.generation == b.generation; }
};

}  // namespace engine

// Real-time waiting for timed routines: goes on while the game is paused (time scale 0).
#pragma once

#include "engine/core/Routine.h"

namespace engine {
class World;
}

class CorotuineExtensions {
public:
    CorotuineExtensions() = delete;

    // Records the world's unscaled time, then waits frame by frame until it reaches
    // start + delay; ends on the first frame at or after that moment.
    //     co_await CorotuineExtensions::WaitForRealSeconds(GetWorld(), 2.0f);
    static engine::Routine WaitForRealSeconds(engine::World& world, float delay);
};

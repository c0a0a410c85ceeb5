// Real-time wait: polls the unscaled clock once per frame.
#include "game/core/CorotuineExtensions.h"

#include "engine/core/World.h"

engine::Routine CorotuineExtensions::WaitForRealSeconds(engine::World& world, float delay) {
    const engine::Time& time = world.GetTime();
    const double end = time.RealTime() + static_cast<double>(delay);
    while (time.RealTime() < end) co_await engine::NextFrame();
}

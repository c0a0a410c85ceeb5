// A World with an exact clock for tests (engine and game) and benchmarks: frames are stepped
// with fixed real deltas, never with the wall clock. The default delta is one fixed step
// (0.02 s), so each frame runs exactly one fixed step.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/World.h"

namespace engine {

class TestWorld : public World {
public:
    static constexpr float kDefaultDt = 0.02f;

    explicit TestWorld(uint64_t seed = 1) : World(seed) {}

    // n frames of dt real seconds each.
    void StepFrames(int n, float dt = kDefaultDt) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    // Enough frames of dt to cover s real seconds (the last may overshoot by less than dt);
    // returns the number of frames stepped.
    int StepSeconds(float s, float dt = kDefaultDt) {
        if (dt <= 0.0f || s <= 0.0f) return 0;
        const int n = static_cast<int>(std::ceil(static_cast<double>(s) / dt - 1e-6));
        StepFrames(n, dt);
        return n;
    }
    // Steps frames until pred() holds or maxFrames have passed; returns whether it held.
    template <class P>
    bool StepUntil(P&& pred, int maxFrames = 10000, float dt = kDefaultDt) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step(dt);
        }
        return pred();
    }
};

}  // namespace engine

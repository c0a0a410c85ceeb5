// RepeatingTimer: a Timer that starts over after each call, so it stays in its owner's list
// until it is paused or stopped. Random-position waves spawn on one.
#pragma once

#include "game/level/Timer.h"

namespace VEZID {

class RepeatingTimer : public Timer {
public:
    RepeatingTimer(float newTime, Callback onElapsed, bool immediately = false)
        : Timer(newTime, std::move(onElapsed), immediately) {}

    // Counts and fires like a Timer; after firing the count starts again from 0 (any overshoot
    // is dropped). Never finished.
    bool Tick(float deltaTime) override;
    std::string ToString() const override;
};

}  // namespace VEZID

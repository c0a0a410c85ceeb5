// TimedBehaviour: a component base that ticks a list of running timers every frame with the
// game's scaled frame time. A plain Timer fires once and leaves the list with its count back
// at 0; a RepeatingTimer stays until paused or stopped. Waves derive from it.
//
// Timers are shared: the code that made one keeps it to pause, stop or restart it, and the
// list holds it while it runs. A timer counts from the frame after the one it was started in:
// that frame's delta had passed before it existed (whether it was started before or after
// this behaviour's own update in the frame).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/level/Timer.h"

namespace VEZID {

class TimedBehaviour : public engine::Component {
public:
    // Adds the timer to the running ones; one already running gets the warning
    // "Timer already exists!" and nothing changes.
    void StartTimer(const std::shared_ptr<Timer>& timer);
    // Takes the timer out of the running ones (logging the new count); its counted time
    // stays, so starting it again goes on from there.
    void PauseTimer(const std::shared_ptr<Timer>& timer);
    // Counted time back to 0, then PauseTimer.
    void StopTimer(const std::shared_ptr<Timer>& timer);

    bool IsRunning(const Timer* timer) const;
    int ActiveTimerCount() const { return static_cast<int>(m_ActiveTimers.size()); }

    // Ticks every running timer, last started first. A timer whose tick says it is finished
    // is stopped: the timer that fired, whatever its callback did to the list. A callback may
    // start, pause and stop timers; one it takes out is not ticked later in the same walk,
    // and one it starts gets its first tick next frame. Derived classes that override this
    // call it.
    void OnFrame() override;

protected:
    TimedBehaviour() = default;
    // Running timers stay with the original (their callbacks point at it).
    TimedBehaviour(const TimedBehaviour& o) : engine::Component(o) {}

    struct ActiveTimer {
        std::shared_ptr<Timer> timer;
        uint64_t startedFrame = 0;  // the world frame it was started in
    };
    std::vector<ActiveTimer> m_ActiveTimers;

private:
    const ActiveTimer* Find(const Timer* timer) const;

    // The list as the walk began, reused every frame.
    std::vector<ActiveTimer> m_Walk;
};

}  // namespace VEZID

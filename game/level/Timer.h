// Timer: a countdown that calls its callback when the time it was given has been counted.
// Timers count whatever deltas they are ticked with; a TimedBehaviour ticks its timers with
// the game's scaled frame time, so they stand still while the game is paused. Waves pace their
// spawning with them.
#pragma once

#include <functional>
#include <string>

namespace VEZID {

class Timer {
public:
    using Callback = std::function<void()>;

    // A period of 0 or less would fire every frame; this stands in for it.
    static constexpr float kMinTime = 0.1f;
    // Frame deltas summed in float drift by a few ulps; a timer counts as elapsed this close
    // to its period, so it fires in the frame an engine wait of the same length ends.
    static constexpr float kElapsedEpsilon = 1e-5f;

    // `immediately` starts the count full, so the first tick fires.
    Timer(float newTime, Callback onElapsed, bool immediately = false);
    virtual ~Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Counts deltaTime; true when the timer is finished and its owner may drop it.
    virtual bool Tick(float deltaTime);
    // Counts deltaTime; when the period is reached writes "FireEvent: " and this timer's text,
    // fires, and returns true.
    bool AssessTime(float deltaTime);
    void FireEvent();
    void Reset() { m_CurrentTime = 0.0f; }
    // A new period (0 or less: kMinTime); the time counted so far stays.
    void SetTime(float newTime);
    // Counted time over the period, within 0 .. 1.
    float normalizedProgress() const;

    float GetTime() const { return m_Time; }
    float GetCurrentTime() const { return m_CurrentTime; }
    // Text form for log lines.
    virtual std::string ToString() const;

protected:
    Callback m_Callback;
    float m_Time = kMinTime;
    float m_CurrentTime = 0.0f;
};

}  // namespace VEZID

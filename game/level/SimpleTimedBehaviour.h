// SimpleTimedBehaviour: a component with one built-in countdown, counted in the game's scaled
// frame time. A repeating one starts over after each call; a non-repeating one keeps calling
// on every frame after its time until it is paused or reset. Like the timers of a
// TimedBehaviour it counts from the frame after the one it was started in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/level/Timer.h"

namespace VEZID {

class SimpleTimedBehaviour : public engine::Component {
public:
    struct Settings {
        bool repeating = false;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    bool active = false;

    SimpleTimedBehaviour() = default;
    // A copy keeps the period and the repeat flag, not the callbacks or the running state.
    SimpleTimedBehaviour(const SimpleTimedBehaviour& o)
        : engine::Component(o), settings(o.settings), m_Time(o.m_Time) {}

    // Period newTime (0 or less: 0.1), count full when `immediately`, else 0; onElapsed joins
    // the callbacks already there (each call adds one more); then it runs.
    void StartTimer(float newTime, std::function<void()> onElapsed, bool repeating = false, bool immediately = false);
    void SetTime(float newTime);
    void Reset() { m_CurrentTime = 0.0f; }
    void PauseTimer() { active = false; }
    // Runs again; the argument is not used.
    void ResumeTimer(const Timer* timer = nullptr);
    // Calls every callback. One added by a callback is first called on the next firing.
    void FireEvent();
    // Counts deltaTime; fires and returns true once the period is reached.
    bool AssessTime(float deltaTime);

    float GetTime() const { return m_Time; }
    float GetCurrentTime() const { return m_CurrentTime; }
    int CallbackCount() const { return static_cast<int>(m_Callback.size() + m_Added.size()); }

    void OnFrame() override;

private:
    std::vector<std::function<void()>> m_Callback;
    std::vector<std::function<void()>> m_Added;  // added while firing, joined after
    float m_Time = Timer::kMinTime;
    float m_CurrentTime = 0.0f;
    bool m_Firing = false;
    uint64_t m_StartedFrame = 0;
};

}  // namespace VEZID

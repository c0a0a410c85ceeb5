// The single built-in countdown.
#include "game/level/SimpleTimedBehaviour.h"

#include <utility>

#include "engine/core/World.h"

namespace VEZID {

void SimpleTimedBehaviour::StartTimer(float newTime, std::function<void()> onElapsed, bool repeat, bool immediately) {
    m_Time = newTime <= 0.0f ? Timer::kMinTime : newTime;
    m_CurrentTime = immediately ? m_Time : 0.0f;  // full: the period in use
    if (onElapsed) (m_Firing ? m_Added : m_Callback).push_back(std::move(onElapsed));
    settings.repeating = repeat;
    active = true;
    m_StartedFrame = GetWorld().GetTime().Frame();
}

void SimpleTimedBehaviour::SetTime(float newTime) { m_Time = newTime <= 0.0f ? Timer::kMinTime : newTime; }

void SimpleTimedBehaviour::ResumeTimer(const Timer*) { active = true; }

void SimpleTimedBehaviour::FireEvent() {
    if (m_Firing) return;  // a callback that fires again would call itself for ever
    // Callbacks are called in place; ones they add wait in m_Added so the list does not move
    // under the call in progress.
    m_Firing = true;
    for (auto& cb : m_Callback) cb();
    m_Firing = false;
    for (auto& cb : m_Added) m_Callback.push_back(std::move(cb));
    m_Added.clear();
}

bool SimpleTimedBehaviour::AssessTime(float deltaTime) {
    m_CurrentTime += deltaTime;
    if (m_Time <= m_CurrentTime + Timer::kElapsedEpsilon) {
        FireEvent();
        return true;
    }
    return false;
}

void SimpleTimedBehaviour::OnFrame() {
    const engine::Time& time = GetWorld().GetTime();
    if (!active || time.Frame() == m_StartedFrame) return;
    if (AssessTime(time.DeltaTime()) && settings.repeating) m_CurrentTime = 0.0f;
}

}  // namespace VEZID

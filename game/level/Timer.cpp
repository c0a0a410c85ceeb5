// The one-shot countdown.
#include "game/level/Timer.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace VEZID {

Timer::Timer(float newTime, Callback onElapsed, bool immediately)
    : m_Callback(std::move(onElapsed)),
      m_Time(newTime <= 0.0f ? kMinTime : newTime),
      // Full means the period in use, so an immediate timer with a period of 0 or less still
      // fires on its first tick.
      m_CurrentTime(immediately ? m_Time : 0.0f) {}

bool Timer::Tick(float deltaTime) { return AssessTime(deltaTime); }

bool Timer::AssessTime(float deltaTime) {
    m_CurrentTime += deltaTime;
    if (m_Time <= m_CurrentTime + kElapsedEpsilon) {
        engine::Log::Info("FireEvent: " + ToString());
        FireEvent();
        return true;
    }
    return false;
}

void Timer::FireEvent() {
    if (m_Callback) m_Callback();
}

void Timer::SetTime(float newTime) { m_Time = newTime <= 0.0f ? kMinTime : newTime; }

float Timer::normalizedProgress() const { return std::clamp(m_CurrentTime / m_Time, 0.0f, 1.0f); }

std::string Timer::ToString() const { return fmt::format("VEZID.Timer ({:.2f} of {:.2f} s)", m_CurrentTime, m_Time); }

}  // namespace VEZID

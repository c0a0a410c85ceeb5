// The running-timer list and its per-frame walk.
#include "game/level/TimedBehaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace VEZID {

const TimedBehaviour::ActiveTimer* TimedBehaviour::Find(const Timer* timer) const {
    for (const ActiveTimer& t : m_ActiveTimers)
        if (t.timer.get() == timer) return &t;
    return nullptr;
}

bool TimedBehaviour::IsRunning(const Timer* timer) const { return Find(timer) != nullptr; }

void TimedBehaviour::StartTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    if (IsRunning(timer.get())) {
        engine::Log::Warn("Timer already exists!");
        return;
    }
    m_ActiveTimers.push_back(ActiveTimer{timer, GetWorld().GetTime().Frame()});
}

void TimedBehaviour::PauseTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    for (size_t i = 0; i < m_ActiveTimers.size(); ++i)
        if (m_ActiveTimers[i].timer == timer) {
            m_ActiveTimers.erase(m_ActiveTimers.begin() + static_cast<std::ptrdiff_t>(i));
            engine::Log::Info("PauseTimer m_ActiveTimers.Count: {}", m_ActiveTimers.size());
            return;
        }
}

void TimedBehaviour::StopTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    timer->Reset();
    PauseTimer(timer);
}

void TimedBehaviour::OnFrame() {
    if (m_ActiveTimers.empty()) return;
    const engine::Time& time = GetWorld().GetTime();
    const float dt = time.DeltaTime();
    const uint64_t frame = time.Frame();
    // Walk a copy: callbacks change the list, and the copy keeps each timer alive through its
    // own tick even when the callback drops the last other reference to it.
    m_Walk.assign(m_ActiveTimers.begin(), m_ActiveTimers.end());
    for (size_t i = m_Walk.size(); i-- > 0;) {
        const std::shared_ptr<Timer>& timer = m_Walk[i].timer;
        // Paused or stopped earlier in this walk, or started anew this frame.
        const ActiveTimer* entry = Find(timer.get());
        if (!entry || entry->startedFrame == frame) continue;
        if (timer->Tick(dt)) StopTimer(timer);
    }
    m_Walk.clear();
}

}  // namespace VEZID

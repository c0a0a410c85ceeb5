// Advancing the clock by one frame.
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::BeginFrame(float realDt) {
    if (!(realDt > 0.0f) || !std::isfinite(realDt)) realDt = 0.0f;
    ++m_frame;
    m_realDeltaTime = realDt;
    m_realTime += realDt;
    m_deltaTime = std::min(realDt, kMaxDeltaTime) * m_timeScale;
    m_gameTime += m_deltaTime;

    const double step = kFixedStep;
    m_fixedAccumulator += m_deltaTime;
    // A hair of tolerance, so deltas that add up to a whole step in float do not miss it.
    const double eps = 1e-7;
    int steps = static_cast<int>(std::floor((m_fixedAccumulator + eps) / step));
    if (steps > kMaxFixedStepsPerFrame) {
        // Too far behind: run the cap, drop the whole steps beyond it, keep the fraction.
        steps = kMaxFixedStepsPerFrame;
        m_fixedAccumulator -= step * std::floor((m_fixedAccumulator + eps) / step);
    } else {
        m_fixedAccumulator -= step * steps;
    }
    if (m_fixedAccumulator < 0.0) m_fixedAccumulator = 0.0;
    m_stepsThisFrame = steps;
}

}  // namespace engine

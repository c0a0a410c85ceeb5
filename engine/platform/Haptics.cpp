// Impacts as rumble patterns, passed to the device when there is one.
#include "engine/platform/Haptics.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Maps an impact to fixed motor strengths and a duration, then sends it down the same path as a
// direct rumble, which counts the request, limits the values and hands them to the device if one
// is set.
Haptics::Pattern Haptics::PatternOf(HapticImpact impact) {
    switch (impact) {
    case HapticImpact::Light: return {0.15f, 0.35f, 40};
    case HapticImpact::Medium: return {0.4f, 0.6f, 70};
    case HapticImpact::Heavy: return {0.8f, 1.0f, 120};
    }
    return {0.0f, 0.0f, 0};
}

void Haptics::Impact(HapticImpact impact) {
    const Pattern p = PatternOf(impact);
    Rumble(p.low, p.high, p.milliseconds);
}

void Haptics::Rumble(float low, float high, int milliseconds) {
    if (!enabled) return;
    ++m_requests;
    if (!m_device) return;
    // std::clamp would let NaN through, so strengths that aren't finite, infinity included, become
    // 0.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    if (m_device->Rumble(unit(low), unit(high), std::clamp(milliseconds, 0, 5000))) ++m_played;
}

}  // namespace engine

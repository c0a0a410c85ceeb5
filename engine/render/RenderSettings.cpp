// Fog factors on the CPU, the same formulas the shaders use.
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {

float RenderSettings::FogAmount(float distance) const {
    if (!fog) return 0.0f;
    const float d = std::max(distance, 0.0f);
    float visible = 1.0f;  // share of the surface colour that survives
    switch (fogMode) {
    case FogMode::Linear: {
        const float span = fogEnd - fogStart;
        visible = span > 0.0f ? (fogEnd - d) / span : (d < fogStart ? 1.0f : 0.0f);
        break;
    }
    case FogMode::Exponential:
        visible = std::exp(-fogDensity * d);
        break;
    case FogMode::ExponentialSquared:
        visible = std::exp(-(fogDensity * d) * (fogDensity * d));
        break;
    }
    return 1.0f - std::clamp(visible, 0.0f, 1.0f);
}

}  // namespace engine

// Scene-wide look of the world's rendering: ambient light and fog
// (world.Module<engine::RenderSettings>()). Plain values that game code sets (the day and night
// clock, a level's mood); the renderer reads them every frame, and headless runs keep them
// without drawing anything.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/World.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public WorldModule {
public:
    explicit RenderSettings(World&) {}

    // Ambient light as a hemisphere: surfaces facing up get the sky colour, those facing down
    // the ground colour, the ones in between a blend. Times ambientIntensity.
    glm::vec3 ambientSky{0.42f, 0.45f, 0.52f};
    glm::vec3 ambientGround{0.18f, 0.17f, 0.16f};
    float ambientIntensity = 1.0f;

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    glm::vec4 fogColor{0.5f, 0.55f, 0.6f, 1.0f};
    float fogDensity = 0.02f;  // the exponential modes
    float fogStart = 10.0f;    // Linear
    float fogEnd = 100.0f;     // Linear

    // How much of the fog colour a surface at `distance` metres from the camera shows (0 none,
    // 1 all), exactly as the shaders work it out; 0 while fog is off.
    float FogAmount(float distance) const;
};

}  // namespace engine

// The level's light through the day: the level clock's time of day (0 midnight, 0.5 noon)
// turns the sun across the sky from east to west and, after dusk, the dimmer blue moon; it
// sets their colour and strength, the ambient sky and ground colours, the fog and the main
// camera's sky colour. Night is dark but never black, so the yard stays playable.
//
// Look() is the whole rule as a pure function of the time of day; the component only applies
// it each frame (a handful of assignments, the same headless and in a window).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DayAndNightControl;

namespace engine {
class Light;
}

struct DayNightLook {
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light shines (unit)
    glm::vec4 lightColor{1.0f};
    float lightIntensity = 1.0f;
    bool moon = false;  // the light is the moon's
    glm::vec3 ambientSky{0.5f};
    glm::vec3 ambientGround{0.2f};
    glm::vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogDensity = 0.01f;
};

class DayNightLighting : public engine::Component {
public:
    struct Settings {
        engine::Ref<DayAndNightControl> clock;  // empty: the time stays at fixedTime
        engine::Ref<engine::Light> sun;         // turned and coloured; empty: only the scene's look
        float fixedTime = 0.5f;
        bool colorCameraSky = true;  // the main camera clears to the fog colour
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The look at a time of day; times outside 0..1 wrap.
    static DayNightLook Look(float dayFraction);

    // The time of day being shown.
    float TimeOfDay() const;

    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
};

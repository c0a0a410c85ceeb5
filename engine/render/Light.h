// A light. The renderer uses the brightest enabled directional light (the sun or moon, whose
// colour and intensity the day and night clock drives) and the spot and point lights nearest
// the camera (the flashlight), up to Renderer::kMaxLocalLights. A light shines along its
// entity's +Z.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    enum class Type { Directional, Spot, Point };

    struct Settings {
        Type type = Type::Directional;
        glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
        float intensity = 1.0f;
        // Spot and point: metres after which it adds nothing.
        float range = 10.0f;
        // Spot: the whole cone's angle in degrees; the edge softens over the outer fifth.
        float spotAngle = 30.0f;
        bool operator==(const Settings&) const = default;
    };

    Light() = default;
    explicit Light(Type t) { settings.type = t; }
    Light(const Light& o) = default;

    void OnEnabled() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Colour times intensity, what the shaders add.
    glm::vec3 Radiance() const { return glm::vec3(settings.color) * settings.intensity; }
};

}  // namespace engine

// A mark laid on a surface: a quad in its entity's local XY plane, drawn over what lies under
// it (blood on a wall, a scorch on the floor). The entity's +Z points into the surface, so
// OrientTo(hit normal) is the rotation to give it; parented to a bone it follows the body.
//
// With no texture the renderer draws a soft irregular splat shaped by `seed`. A decal with a
// lifetime fades out over its last `fadeTime` seconds of game time and then destroys itself
// (the component, or the whole entity with destroyEntity).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "engine/core/Component.h"

namespace engine {

class Decal : public Component {
public:
    struct Settings {
        glm::vec2 size{0.3f, 0.3f};
        glm::vec4 color{0.45f, 0.02f, 0.02f, 0.9f};
        std::string texture;    // a TextureLibrary name; empty draws the procedural splat
        float seed = 0.0f;      // varies the procedural splat's outline
        float lifetime = 0.0f;  // game seconds; 0 lasts until destroyed
        float fadeTime = 1.0f;
        bool destroyEntity = false;
        bool operator==(const Settings&) const = default;
    };

    Decal() = default;
    // The settings and its age, so a mark on a cloned limb fades with the original's.
    Decal(const Decal& o) = default;

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Game seconds since it started (0 before its first frame).
    float Age() const;
    // Its colour's alpha times the fade-out share still showing.
    float Opacity() const;

    // The rotation that lays a decal on a surface with that normal, turned `spinDegrees` about
    // the normal (vary it so repeated splats do not line up).
    static glm::quat OrientTo(const glm::vec3& surfaceNormal, float spinDegrees = 0.0f);

private:
    double m_startTime = -1.0;
};

}  // namespace engine

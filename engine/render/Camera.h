// A view of the world: a perspective projection (vertical field of view in degrees, near and
// far planes) from its entity's position and rotation, drawn into a part of the screen (the
// viewport, in fractions of the screen) after the cameras of lower depth.
//
// Left-handed, Y up: the camera looks along its transform's +Z, +X is screen right. Clip depth
// runs -1 (near) to 1 (far), as OpenGL wants. A projection set by hand (the AR camera image's)
// replaces the one worked out from the field of view until ResetProjectionMatrix().
//
// Screen points are pixels from the bottom-left corner, y up (the input module's convention),
// on the world's Screen.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class World;

class Camera : public Component {
public:
    enum class ClearFlags { Color, DepthOnly, Nothing };

    struct Settings {
        float fieldOfView = 60.0f;  // vertical, degrees
        float nearClip = 0.3f;
        float farClip = 1000.0f;
        // x, y, width, height as fractions of the screen, from the bottom-left.
        glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
        // Lower depth draws first; a weapon camera above the world camera clears only depth.
        float depth = 0.0f;
        ClearFlags clearFlags = ClearFlags::Color;
        glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
        // Layers it draws (bit i for layer i).
        uint32_t cullingMask = 0xFFFFFFFFu;
        bool operator==(const Settings&) const = default;
    };

    Camera() = default;
    // The settings and a projection set by hand (the AR camera image's).
    Camera(const Camera& o) = default;

    void OnEnabled() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Viewport in pixels of the world's screen, and its aspect ratio.
    glm::vec4 PixelRect() const;
    float PixelWidth() const { return PixelRect().z; }
    float PixelHeight() const { return PixelRect().w; }
    float Aspect() const;

    glm::mat4 ProjectionMatrix() const;
    void SetProjectionMatrix(const glm::mat4& m);
    void ResetProjectionMatrix() { m_customProjection = false; }
    bool HasCustomProjection() const { return m_customProjection; }
    // World to camera space: the inverse of the entity's position and rotation (scale ignored).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // Screen pixels (x, y) and the distance in front of the camera (z); z < 0 behind it.
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    // Through a screen pixel from the near plane.
    Ray ScreenRay(const glm::vec2& screen) const;
    // Through a viewport point (0..1 across the camera's own viewport, 0.5, 0.5 the centre).
    Ray ViewportRay(const glm::vec2& viewport) const;

    // The enabled camera on an entity tagged "MainCamera" (the first enabled one when none is
    // tagged), or null.
    static Camera* Main(World& world);

private:
    glm::mat4 m_projection{1.0f};
    bool m_customProjection = false;
};

}  // namespace engine

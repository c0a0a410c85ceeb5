// A camera at the player's eyes for a level that brings none of its own: it follows the
// entity tagged "Player" (its place and its heading) and stands down, disabling its camera,
// whenever another camera is enabled (the player's own view, the AR camera). So the yard can
// always be seen, and never through two cameras at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Entity;
}  // namespace engine

class LevelViewCamera : public engine::Component {
public:
    struct Settings {
        float eyeHeight = 1.6f;
        float pitchDegrees = 8.0f;  // looking a little down, at the yard
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The camera it added (on its own entity), or null.
    engine::Camera* ViewCamera() const;
    // Another enabled camera exists, so this one is off.
    bool StoodDown() const { return m_stoodDown; }

    void OnCreate() override;
    void OnAfterFrame() override;

private:
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::Entity> m_player;
    bool m_stoodDown = false;
};

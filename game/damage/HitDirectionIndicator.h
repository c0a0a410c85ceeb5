// HitDirectionIndicator: where a hit came from, when the player could not see it. A hit
// whose source (the hub message "PlayerHit" with the source's world position) lies outside
// the main camera's horizontal field of view lights two red marks on a ring around the screen
// centre, on the side of the source: a wide one (arc) and a short one beyond it (tip), so the
// pair reads as a wedge pointing at it. They follow the source as the player turns, stay full
// for holdSeconds and fade out over fadeSeconds of game time. A hit from within the view
// changes nothing: the player sees who struck. The marks belong to the view that was hit:
// when another camera takes over (the death view), they go.
//
// Angles are measured on the ground plane, clockwise from straight ahead: 90 is right, 180
// behind, -90 left.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

class HitDirectionIndicator : public engine::Component {
public:
    static constexpr const char* kMessage = "PlayerHit";

    struct Settings {
        engine::Ref<engine::Image> arc;
        engine::Ref<engine::Image> tip;
        float radius = 250.0f;     // canvas units from the centre to the arc
        float tipOffset = 34.0f;   // the tip's distance beyond the arc
        float holdSeconds = 0.6f;
        float fadeSeconds = 0.8f;
        glm::vec4 color{0.9f, 0.05f, 0.03f, 0.9f};
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    HitDirectionIndicator() = default;
    // The settings; the copy listens from its own enabling.
    HitDirectionIndicator(const HitDirectionIndicator& o) : engine::Component(o), settings(o.settings) {}

    // A hit from `source`: shown when the source lies outside the view. Returns whether it is.
    bool ShowHitFrom(const glm::vec3& source);

    // The angle of `source` seen from `camera` (see above), and whether it lies outside the
    // camera's horizontal field of view.
    static float AngleFrom(const engine::Camera& camera, const glm::vec3& source);
    static bool OutsideView(const engine::Camera& camera, const glm::vec3& source);

    bool IsShowing() const { return m_age >= 0.0f && Alpha() > 0.0f; }
    float Angle() const { return m_angle; }
    // 1 while held, falling to 0 over the fade.
    float Alpha() const;

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    void Place();
    void Hide();

    glm::vec3 m_source{0.0f};
    float m_angle = 0.0f;
    float m_age = -1.0f;  // seconds since the hit shown; below 0: none
    engine::Ref<engine::Camera> m_camera;  // the view the marks were shown in
    engine::EventToken m_listener;
};

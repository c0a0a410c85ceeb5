// KillCam: the player's death view, on the player object next to its controller. During play
// the third-person camera object and the full-body model are inactive and the first-person
// and weapon cameras draw; StartDeadBody switches to the death view (the body seen from
// outside, the first-person cameras off), ResetDeadBody back to first person. While the death
// view shows, the kill camera keeps clear of what it runs into and turns towards lookAt.
//
// The kill-camera sequence (StartKillCam) drives the camera that way for three seconds of
// frame time and then calls OnComplete; ResetDeadBody does not cancel it.
//
// The body goes back to where it stood when the death view began only after a death view:
// a restart while alive leaves it where it is. The kill camera's own place under the player
// is restored with it, so every death view starts from the same spot.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class Collider;
class Entity;
}  // namespace engine

namespace VEZID {

class KillCam : public engine::Component {
public:
    static constexpr const char* kRoutine = "CoUpdateKillCam";
    static constexpr float kSequenceSeconds = 3.0f;
    // How fast the camera backs off an obstacle (metres per second, and the reach of its step)
    // and turns towards lookAt (share of the way per second).
    static constexpr float kPushSpeed = 5.0f;
    static constexpr float kPushReach = 5.0f;
    static constexpr float kTurnRate = 2.0f;

    struct Settings {
        engine::Ref<engine::Camera> fpsCamera;
        engine::Ref<engine::Camera> weaponCamera;  // may be empty: the first-person camera draws the weapon
        engine::Ref<engine::Entity> killCamera;
        float radius = 0.3f;
        float minDistance = 0.5f;
        engine::Ref<engine::Entity> bodyModel;
        engine::Ref<engine::Entity> fpsModel;
        engine::Ref<engine::Entity> lookAt;
        // First-person pieces of the screen (the crosshair) put away while the death view shows.
        std::vector<engine::Ref<engine::Entity>> hideInDeathView;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Called when the kill-camera sequence ends; the player's controller sets it.
    std::function<void()> OnComplete;

    KillCam() = default;
    // The settings; the copy's callback is set by its own player.
    KillCam(const KillCam& o) : engine::Component(o), settings(o.settings) {}

    engine::Entity* Camera() const { return settings.killCamera.Get(); }
    void SetCamera(engine::Entity* e);
    float Radius() const { return settings.radius; }
    void SetRadius(float r) { settings.radius = r; }
    engine::Entity* BodyModel() const { return settings.bodyModel.Get(); }
    void SetBodyModel(engine::Entity* e);

    void StartDeadBody();
    void ResetDeadBody();
    bool InDeathView() const { return m_deathView; }
    // Where the body stood when the death view began.
    const glm::vec3& Origin() const { return _origin; }

    void StartKillCam();

    virtual void _StartKillCam();
    // One frame of camera motion: off the colliders within radius, then towards lookAt.
    virtual void UpdateKillCam();
    virtual void Reset();
    virtual void DisableComponents();
    virtual void EnableComponents();

    void OnFrame() override;

private:
    engine::Routine CoUpdateKillCam();
    void SetBodyAnimator(bool enabled);

    glm::vec3 _origin{0.0f};
    std::vector<engine::Collider*> m_near;  // the overlap's scratch, kept between frames
    bool m_deathView = false;
    glm::vec3 m_cameraLocalPosition{0.0f};
    glm::quat m_cameraLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace VEZID

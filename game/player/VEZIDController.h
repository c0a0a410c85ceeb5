// The first-person controller on the player object. In AR the device pose moves and turns the
// camera and this only keeps the pause flag. In plain 3D it turns the body (yaw) and the camera
// (pitch) with its MouseLook every frame unless paused, and walks the body on every physics
// step from the facade's "Horizontal" and "Vertical" at walkSpeed in the body's own axes. The
// walk slides along what it meets: the body's capsule is swept ahead on the blocking layers and
// stops short of walls, crates and the car.
//
// Running and crouching, the same from the keys and the on-screen controls:
//   - running doubles the forward walk: the on-screen RUN adds a full stick forward to
//     "Vertical" (the touch answerer does that), and with mouse and keys "Run" held (left
//     Shift) doubles "Vertical" while it points forward. Not while crouching.
//   - crouching is a toggle: "Crouch" pressed (C) with mouse and keys, the on-screen C
//     button's toggle in touch play. Crouched, the view eases down by crouchDrop and the walk
//     slows to k_Half of its speed. The body's capsule keeps its height: zombies strike at a
//     standing player's height, and a crouch that put the player out of their reach would be
//     a way never to be hurt, not a way to take cover.
// The mouse look's speed and inverted pitch follow the player's settings on the game manager
// (applied every frame, so a change in the settings screen shows at once).
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/HeadBob.h"
#include "game/player/MouseLook.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class CapsuleShape;
}  // namespace engine

namespace VEZID {

// The jump bob's settings (a landing dip eased in and out); kept with the templates.
struct LerpControlledBob {
    float BobDuration = 0.2f;
    float BobAmount = 0.1f;
    bool operator==(const LerpControlledBob&) const = default;
};

class VEZIDController : public engine::Component {
public:
    static constexpr float k_Half = 0.5f;

    struct Settings {
        MouseLook m_MouseLook;
        bool m_UseHeadBob = false;
        HeadBob m_HeadBob;
        LerpControlledBob m_JumpBob;
        float m_StepInterval = 5.0f;
        std::vector<std::shared_ptr<const engine::AudioClip>> m_FootstepSounds;
        // Metres per second at full "Vertical" / "Horizontal".
        float walkSpeed = 5.0f;
        // Layers the walk is stopped by (triggers never stop it).
        uint32_t collisionMask = 0xFFFFFFFFu;
        // The capsule stops this far short of what it meets.
        float skinWidth = 0.02f;
        // Metres the view drops crouched, and how fast it goes down and up, metres per second.
        float crouchDrop = 0.6f;
        float crouchEaseSpeed = 3.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Run-time switches: paused, and the mode and controls read at creation.
    bool isPaused = false;
    bool isAR = false;
    bool useMouseInput = false;

    void SetPause(bool flag);
    bool IsPaused() const { return isPaused; }
    // Turns and walks the player in plain 3D, from mouse and keys or the on-screen controls
    // alike (the facade decides which). In AR the device pose alone moves the view: on the
    // desktop's simulated room the mouse and keys already steer that pose.
    bool DrivesPlayer() const { return !isAR; }

    engine::Camera* GetCamera() const;
    const glm::vec3& OriginalCameraPosition() const { return m_OriginalCameraPosition; }
    // The last physics step's requested move, world metres.
    const glm::vec3& LastMove() const { return m_Move; }
    bool IsCrouching() const { return m_Crouching; }
    // Running applies to this step's walk (asked for, and not crouching).
    bool IsRunning() const { return m_Running; }
    // How far the view is down from its standing height now (0 standing, crouchDrop crouched).
    float ViewDrop() const { return m_viewDrop; }

    // Moves the body by `offset` (world metres, horizontal), sliding along what blocks it.
    // Returns where it ended.
    glm::vec3 MoveBody(const glm::vec3& offset);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnDestroying() override;

private:
    engine::Ref<engine::Camera> m_Camera;
    glm::vec3 m_OriginalCameraPosition{0.0f};
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    bool m_Jumping = false;
    engine::Ref<engine::AudioSource> m_AudioSource;
    glm::vec3 m_Move{0.0f};
    float m_YRotation = 0.0f;
    float m_CapsuleHeight = 0.0f;
    glm::vec3 m_CapsuleCenter{0.0f};
    engine::Ref<engine::CapsuleShape> m_Capsule;
    bool m_Crouching = false;
    bool m_Running = false;
    float m_viewDrop = 0.0f;

    void UpdateCrouch(float dt);
    void ApplyLookSettings();
};

}  // namespace VEZID

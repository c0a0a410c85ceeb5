// The fallback view: follow the player, give way to any other camera.
#include "game/environment/LevelViewCamera.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"

// Finds or adds a camera on its own entity at creation, then after each frame settles whether that
// camera may show. While it may, the pose is rebuilt from the player's transform, so no error
// builds up between frames.
engine::Camera* LevelViewCamera::ViewCamera() const { return m_camera.Get(); }

void LevelViewCamera::OnCreate() {
    engine::Camera* cam = GetEntity().Get<engine::Camera>();
    if (!cam) cam = GetEntity().Add<engine::Camera>();
    cam->settings.nearClip = 0.1f;
    cam->settings.farClip = 200.0f;
    cam->settings.fieldOfView = 65.0f;
    m_camera = cam->RefThis<engine::Camera>();
}

void LevelViewCamera::OnAfterFrame() {
    engine::Camera* cam = m_camera.Get();
    if (!cam) return;
    // Any other enabled camera wins; come back if they all go.
    bool other = false;
    for (const engine::Camera* c : GetWorld().Module<engine::RenderScene>().Cameras())
        if (c != cam) other = true;
    // Acts only when the answer changes, so SetEnabled is not called every frame.
    if (other != m_stoodDown) {
        m_stoodDown = other;
        cam->SetEnabled(!other);
    }
    if (m_stoodDown) return;

    engine::Entity* player = m_player.Get();
    // The tag search runs only while the reference is empty, so a player that appears later is
    // still found.
    if (!player) {
        player = GetWorld().FindTagged("Player");
        if (player) m_player = player->RefThis();
    }
    if (!player) return;
    const engine::Transform& p = player->GetTransform();
    // The heading only: the body's yaw, the view's own pitch.
    const glm::vec3 forward = p.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Facing +z gives 0, facing +x gives 90 degrees.
    const float yaw = std::atan2(forward.x, forward.z);
    // Pitch applies first, then yaw about the vertical; swapped, the view would roll as the player
    // turns.
    const glm::quat rotation = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
                               glm::angleAxis(glm::radians(settings.pitchDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 eye = p.Position() + glm::vec3(0.0f, settings.eyeHeight, 0.0f);
    GetEntity().GetTransform().SetPositionAndRotation(eye, rotation);
}

// The first-person look.
#include "game/player/MouseLook.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Cursor.h"
#include "game/core/Input.h"

namespace VEZID {

void MouseLook::Init(const engine::Transform& character, const engine::Transform& camera) {
    m_CharacterTargetRot = character.LocalRotation();
    m_CameraTargetRot = camera.LocalRotation();
}

// 1. yaw and pitch in degrees from the tilt or the look axes (the latter scaled and perhaps
// inverted by the player's settings); 2. the character's target turns
// about the vertical axis, the camera's about its sideways axis (negative pitch: a positive
// look-up value raises the view); 3. the pitch is clamped; 4. both local rotations move to
// their targets, eased when smooth; 5. the cursor lock follows Escape and the left button.
void MouseLook::LookRotation(engine::Transform& character, engine::Transform& camera) {
    float yRot = 0.0f;
    float xRot = 0.0f;
    if (useAccelerator) {
        const glm::vec3 a = Input::acceleration();
        yRot = a.x * XSensitivity;
        xRot = -a.z * YSensitivity;
    } else {
        yRot = Input::GetAxis(xAxisName) * XSensitivity * m_lookScale;
        xRot = Input::GetAxis(yAxisName) * YSensitivity * m_lookScale;
        if (m_invertPitch) xRot = -xRot;
    }

    // Made unit again each frame: thousands of small products drift off length 1, and a
    // rotation that is not unit scales the body and shortens the view's forward.
    m_CharacterTargetRot =
        glm::normalize(m_CharacterTargetRot * glm::angleAxis(glm::radians(yRot), glm::vec3(0.0f, 1.0f, 0.0f)));
    m_CameraTargetRot =
        glm::normalize(m_CameraTargetRot * glm::angleAxis(glm::radians(-xRot), glm::vec3(1.0f, 0.0f, 0.0f)));
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);

    if (smooth) {
        const float t = std::clamp(smoothTime * character.GetEntity().GetWorld().GetTime().DeltaTime(), 0.0f, 1.0f);
        character.SetLocalRotation(glm::slerp(character.LocalRotation(), m_CharacterTargetRot, t));
        camera.SetLocalRotation(glm::slerp(camera.LocalRotation(), m_CameraTargetRot, t));
    } else {
        character.SetLocalRotation(m_CharacterTargetRot);
        camera.SetLocalRotation(m_CameraTargetRot);
    }

    UpdateCursorLock(character.GetEntity().GetWorld());
}

void MouseLook::SetCursorLock(engine::World& world, bool value) {
    lockCursor = value;
    if (!lockCursor) {
        m_cursorIsLocked = false;
        world.Module<engine::Cursor>().SetLocked(false);
    }
}

// Only the two edges write the cursor: between them whoever else manages it (the desktop's
// play loop locks it while a level is played) is left alone.
void MouseLook::UpdateCursorLock(engine::World& world) {
    if (!lockCursor) return;
    if (Input::GetKeyUp(engine::Key::Escape)) {
        m_cursorIsLocked = false;
        world.Module<engine::Cursor>().SetLocked(false);
    } else if (Input::GetMouseButtonUp(0)) {
        m_cursorIsLocked = true;
        world.Module<engine::Cursor>().SetLocked(true);
    }
}

// The rotation is brought to w = 1, so its x part is tan(angle / 2) of the pitch about x.
glm::quat MouseLook::ClampRotationAroundXAxis(glm::quat q) const {
    if (std::fabs(q.w) < 1e-6f) return q;  // a half turn: no pitch to read
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angleX = 2.0f * glm::degrees(std::atan(q.x));
    angleX = std::clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * glm::radians(angleX));
    return glm::normalize(q);
}

}  // namespace VEZID

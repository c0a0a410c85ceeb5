// The first-person look: turns the character about the vertical axis and pitches the camera
// about its sideways axis from the look axes (or the device's tilt), with the pitch clamped,
// optional smoothing, and the cursor lock that first-person play wants.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace VEZID {

class MouseLook {
public:
    // Editor-set values.
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;  // camera pitch limits, degrees
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;
    bool lockCursor = true;
    // Turn by the device's accelerometer (x yaws, z pitches) instead of the look axes.
    bool useAccelerator = true;
    // The facade axes that turn the view when the accelerometer does not.
    const char* xAxisName = "Mouse X";
    const char* yAxisName = "Mouse Y";

    // The targets start from the current local rotations.
    void Init(const engine::Transform& character, const engine::Transform& camera);
    // One frame of turning (see the steps in the source).
    void LookRotation(engine::Transform& character, engine::Transform& camera);
    // false unlocks and shows the cursor at once.
    void SetCursorLock(engine::World& world, bool value);
    // The player's own settings on top of the editor-set ones: a factor on both sensitivities
    // and an upside-down pitch. They apply to the look axes, not to the device's tilt.
    void SetPlayerLook(float sensitivityScale, bool invertPitch) {
        m_lookScale = sensitivityScale;
        m_invertPitch = invertPitch;
    }
    float LookScale() const { return m_lookScale; }
    bool InvertsPitch() const { return m_invertPitch; }
    // Releasing Escape unlocks, releasing the left mouse button locks (only while lockCursor);
    // nothing else touches the cursor.
    void UpdateCursorLock(engine::World& world);

    // A pitch rotation about x with its angle clamped to MinimumX..MaximumX.
    glm::quat ClampRotationAroundXAxis(glm::quat q) const;

    // The same values; the turn in progress, the player's settings and the cursor state are not
    // part of them.
    bool operator==(const MouseLook& o) const {
        return XSensitivity == o.XSensitivity && YSensitivity == o.YSensitivity &&
               clampVerticalRotation == o.clampVerticalRotation && MinimumX == o.MinimumX && MaximumX == o.MaximumX &&
               smooth == o.smooth && smoothTime == o.smoothTime && lockCursor == o.lockCursor &&
               useAccelerator == o.useAccelerator && SameName(xAxisName, o.xAxisName) &&
               SameName(yAxisName, o.yAxisName);
    }

    const glm::quat& CharacterTargetRot() const { return m_CharacterTargetRot; }
    const glm::quat& CameraTargetRot() const { return m_CameraTargetRot; }
    bool CursorIsLocked() const { return m_cursorIsLocked; }

private:
    static bool SameName(const char* a, const char* b) {
        return a == b || (a && b && std::string_view(a) == std::string_view(b));
    }

    glm::quat m_CharacterTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat m_CameraTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_cursorIsLocked = true;
    float m_lookScale = 1.0f;
    bool m_invertPitch = false;
};

}  // namespace VEZID

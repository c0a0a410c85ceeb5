// The AR pose on the player: in AR mode the device's pose moves and turns the player object
// (the session hands it over each frame before the frame's updates), and a camera frame's
// projection, when handed to it, goes onto the player's camera. In plain 3D mode it does
// nothing; the first-person controller moves the camera there.
#pragma once

#include "engine/ar/ARTrackers.h"
#include "engine/ar/ARPoseDriver.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class ARHandler : public engine::ARPoseDriver {
public:
    ARHandler() = default;

    struct Settings {
        engine::Ref<engine::Camera> m_Camera;
        engine::Ref<engine::CameraFeed> m_CameraManager;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return engine::ARPoseDriver::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    // In AR, with a projection matrix in the frame, the camera takes it. It makes no
    // subscription of its own (ARCameraHandler does that).
    void OnCameraFrameReceived(const engine::ARCameraFrame& frame);

protected:
    void SetLocalTransform(const glm::vec3& newPosition, const glm::quat& newRotation, uint32_t flags) override;
};

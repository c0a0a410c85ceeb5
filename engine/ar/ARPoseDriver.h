// Follows the device: each frame the world's ARSession hands every enabled driver the latest
// device pose (before any OnFrame), and the driver's step puts it on its object's local
// position and rotation, as far as its tracking type and the pose's valid parts allow.
// A derived class may replace that step (SetLocalTransform).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

#include "engine/ar/ARTypes.h"
#include "engine/core/Component.h"

namespace engine {

class ARPoseDriver : public Component {
public:
    enum class TrackingType { RotationAndPosition, RotationOnly, PositionOnly };

    struct Settings {
        TrackingType trackingType = TrackingType::RotationAndPosition;
        bool operator==(const Settings&) const = default;
    };

    ARPoseDriver() = default;
    // The settings; the count of poses starts again.
    ARPoseDriver(const ARPoseDriver& o) : Component(o), settings(o.settings) {}

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    void OnEnabled() override;
    void OnDisabled() override;

    // Session use: this frame's device pose.
    void ApplyDevicePose(const ARPose& pose, uint32_t flags) { SetLocalTransform(pose.position, pose.rotation, flags); }
    uint64_t PosesApplied() const { return m_posesApplied; }

protected:
    // The driver's own step: rotation when valid and tracked, position likewise.
    virtual void SetLocalTransform(const glm::vec3& newPosition, const glm::quat& newRotation, uint32_t flags);
    bool TracksRotation() const { return settings.trackingType != TrackingType::PositionOnly; }
    bool TracksPosition() const { return settings.trackingType != TrackingType::RotationOnly; }

private:
    uint64_t m_posesApplied = 0;
};

}  // namespace engine

// The scene objects of what the session tracks, made and kept up to date by the managers on
// the session origin's object: a detected plane (ARPlane) and an anchor (ARAnchor). Each sits
// as a child of the origin's object at its session-space pose.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/ar/ARTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class ARPlane : public Component {
public:
    ARPlane() = default;

    ARTrackableId TrackableId() const { return m_data.id; }
    // Centre and half size, in the plane's parent space (the session origin's object) and the
    // plane's own x / z.
    const glm::vec3& Center() const { return m_data.pose.position; }
    const glm::quat& Rotation() const { return m_data.pose.rotation; }
    glm::vec2 Extents() const { return m_data.extents; }
    glm::vec2 Size() const { return m_data.extents * 2.0f; }
    glm::vec3 Normal() const;
    const std::vector<glm::vec2>& Boundary() const { return m_data.boundary; }
    ARTrackingState TrackingState() const { return m_data.trackingState; }
    // The plane this one was merged into, or null.
    ARPlane* SubsumedBy() const { return m_subsumedBy.Get(); }

    // Raised when the centre, extents or boundary changed.
    Event<ARPlane&> boundaryChanged;

    // Manager use: takes the session's data; places the object at the centre.
    void Apply(const ARPlaneData& data, ARPlane* subsumedBy);

private:
    ARPlaneData m_data;
    Ref<ARPlane> m_subsumedBy;
};

class ARAnchor : public Component {
public:
    ARAnchor() = default;

    ARTrackableId TrackableId() const { return m_data.id; }
    const ARPose& Pose() const { return m_data.pose; }
    ARTrackingState TrackingState() const { return m_data.trackingState; }

    // Manager use: takes the session's data; places the object at the pose.
    void Apply(const ARAnchorData& data);

private:
    ARAnchorData m_data;
};

}  // namespace engine

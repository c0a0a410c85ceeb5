// Plane and anchor objects follow the session's data.
#include "engine/ar/ARTrackables.h"

#include "engine/core/Transform.h"

namespace engine {

// Scene planes and anchors take a copy of the session's data and move their local transform to its
// pose; a plane's normal is that pose's rotated +Y.
glm::vec3 ARPlane::Normal() const { return m_data.pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f); }

void ARPlane::Apply(const ARPlaneData& data, ARPlane* subsumedBy) {
    // Compared before m_data is overwritten, or nothing would ever differ; a change of rotation
    // alone does not count.
    const bool boundaryMoved = data.pose.position != m_data.pose.position || data.extents != m_data.extents ||
                               data.boundary != m_data.boundary;
    m_data.id = data.id;
    m_data.pose = data.pose;
    m_data.extents = data.extents;
    m_data.boundary.assign(data.boundary.begin(), data.boundary.end());
    m_data.trackingState = data.trackingState;
    m_data.subsumedBy = data.subsumedBy;
    m_subsumedBy = subsumedBy;
    GetTransform().SetLocalPositionAndRotation(data.pose.position, data.pose.rotation);
    // Raised last, so handlers read the new data and transform.
    if (boundaryMoved) boundaryChanged.Invoke(*this);
}

void ARAnchor::Apply(const ARAnchorData& data) {
    m_data = data;
    GetTransform().SetLocalPositionAndRotation(data.pose.position, data.pose.rotation);
}

}  // namespace engine

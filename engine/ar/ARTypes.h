// Plain data the AR layer passes around: session and tracking states, poses in session space,
// camera frames, and the detected planes and anchors as the session keeps them. Session space
// is the space of the scene object that carries the AR session origin: metres, Y up, its
// origin where the device was when tracking began.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class ARSessionState {
    None,                   // no session, or it is switched off
    Unsupported,            // the device cannot run one
    CheckingAvailability,
    Ready,                  // could run, not started
    SessionInitializing,    // running, looking for the world (also while tracking is lost)
    SessionTracking,        // running and tracking
};
// "SessionTracking" and so on, for log lines.
std::string_view ARSessionStateName(ARSessionState state);

enum class ARTrackingState { None, Limited, Tracking };
std::string_view ARTrackingStateName(ARTrackingState state);

// 0 is no trackable.
using ARTrackableId = uint64_t;

struct ARPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Which parts of a device pose are valid.
enum ARPoseFlags : uint32_t {
    ARPoseNone = 0,
    ARPosePosition = 1u << 0,
    ARPoseRotation = 1u << 1,
};

struct ARCameraFrame {
    bool hasProjectionMatrix = false;
    glm::mat4 projectionMatrix{1.0f};  // matches the camera image (the engine's clip convention)
    int imageWidth = 0;                // pixels of the camera image
    int imageHeight = 0;
    double timestamp = 0.0;            // session seconds
};

// A detected flat surface. Its pose is in session space; the boundary polygon and the extents
// are in the plane's own space (x and z of the pose, the plane's normal its +Y).
struct ARPlaneData {
    ARTrackableId id = 0;
    ARPose pose;
    glm::vec2 extents{0.0f};           // half the size along x and z
    std::vector<glm::vec2> boundary;   // convex, clockwise seen from above
    ARTrackingState trackingState = ARTrackingState::None;
    ARTrackableId subsumedBy = 0;      // the plane this one was merged into, or 0
};

struct ARAnchorData {
    ARTrackableId id = 0;
    ARPose pose;
    ARTrackingState trackingState = ARTrackingState::None;
};

// What changed in one frame (ids into the session's lists; removed ones are gone already).
struct ARTrackablesChanged {
    std::vector<ARTrackableId> added;
    std::vector<ARTrackableId> updated;
    std::vector<ARTrackableId> removed;
    bool Empty() const { return added.empty() && updated.empty() && removed.empty(); }
    void Clear() {
        added.clear();
        updated.clear();
        removed.clear();
    }
};

}  // namespace engine

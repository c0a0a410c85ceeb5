// The world's AR session (world.Module<engine::ARSession>()): its state and the state-changed
// event, the device pose, camera frames with their projection matrix and image size, the
// detected planes and the anchors, all in session space. A backend (ARSessionBackend) feeds
// it; without one, or while it is not running, it does nothing at all.
//
// Per frame, in the world's FrameStart phase right after input: the backend updates, then
// the batched plane and anchor changes are announced, then every enabled ARPoseDriver gets the
// latest device pose, so the whole frame (OnFrame included) sees the same pose.
//
// Scene objects reach it through components: ARSessionComponent (switches it on and off with
// its object), PlaneTracker, AnchorTracker and CameraFeed on the session origin's
// object, ARPoseDriver on whatever follows the device.
#pragma once

#include <memory>
#include <vector>

#include "engine/ar/ARSessionBackend.h"
#include "engine/ar/ARTypes.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {

class ARPoseDriver;

class ARSession : public WorldModule {
public:
    explicit ARSession(World& world);
    ~ARSession() override;
    ARSession(const ARSession&) = delete;
    ARSession& operator=(const ARSession&) = delete;

    World& GetWorld() const { return m_world; }

    // Replaces the backend; what the old one reported is forgotten (planes and anchors are
    // announced as removed, the state returns to None, the camera image size to 0). A running
    // session starts the new backend at once.
    void SetBackend(std::unique_ptr<ARSessionBackend> backend);
    ARSessionBackend* Backend() const { return m_backend.get(); }
    template <class B>
    B* BackendAs() const {
        return dynamic_cast<B*>(m_backend.get());
    }

    // Switched by ARSessionComponent; running without a backend does nothing.
    void SetRunning(bool running);
    bool Running() const { return m_running; }

    ARSessionState State() const { return m_state; }
    // The state of the world's session without making one (None when there is none).
    static ARSessionState CurrentState(const World& world);
    // Raised with the new state on every change.
    Event<ARSessionState> stateChanged;

    // Camera frames: raised once per frame the backend delivers one.
    Event<const ARCameraFrame&> frameReceived;
    const ARCameraFrame& LastFrame() const { return m_lastFrame; }
    // Pixel size of the camera image; 0 x 0 before the first frame.
    int CameraImageWidth() const { return m_lastFrame.imageWidth; }
    int CameraImageHeight() const { return m_lastFrame.imageHeight; }
    uint64_t FramesReceived() const { return m_framesReceived; }

    // The latest device pose and which parts of it are valid (none while not tracking).
    const ARPose& DevicePose() const { return m_devicePose; }
    uint32_t DevicePoseFlags() const { return m_devicePoseFlags; }

    // Detected planes (removed ones are gone; subsumed ones stay, marked).
    const std::vector<ARPlaneData>& Planes() const { return m_planes; }
    const ARPlaneData* FindPlane(ARTrackableId id) const;
    // Raised once per frame in which planes were added, updated or removed.
    Event<const ARTrackablesChanged&> planesChanged;

    // Anchors: kept at their session pose and tracked while the session tracks. Added ones
    // are announced with the frame's changes; RemoveAnchor announces at once.
    ARTrackableId AddAnchor(const ARPose& pose);
    bool RemoveAnchor(ARTrackableId id);
    const std::vector<ARAnchorData>& Anchors() const { return m_anchors; }
    const ARAnchorData* FindAnchor(ARTrackableId id) const;
    Event<const ARTrackablesChanged&> anchorsChanged;

    // Backend use.
    void SetState(ARSessionState state);
    void SetDevicePose(const ARPose& pose, uint32_t flags);
    void SubmitFrame(const ARCameraFrame& frame);
    // Adds a plane (id not known yet) or updates it.
    void AddOrUpdatePlane(const ARPlaneData& plane);
    void RemovePlane(ARTrackableId id);
    // Every plane and anchor at once (tracking lost or regained).
    void SetTrackablesTracking(ARTrackingState state);
    void SetAnchorPose(ARTrackableId id, const ARPose& pose);
    // Ids for planes a backend makes (shared with anchors, so they never clash).
    ARTrackableId NewTrackableId() { return ++m_lastId; }

    // Component use (ARPoseDriver when enabled / disabled).
    void AddPoseDriver(ARPoseDriver* driver);
    void RemovePoseDriver(ARPoseDriver* driver);

    // Engine use: the FrameStart step.
    void Update();

private:
    void ForgetAll();
    void Flush();
    static void Mark(std::vector<ARTrackableId>& list, ARTrackableId id);

    World& m_world;
    int m_systemId = -1;
    std::unique_ptr<ARSessionBackend> m_backend;
    bool m_running = false;
    bool m_started = false;  // the backend's Start ran since the last Stop
    ARSessionState m_state = ARSessionState::None;
    ARCameraFrame m_lastFrame;
    uint64_t m_framesReceived = 0;
    ARPose m_devicePose;
    uint32_t m_devicePoseFlags = ARPoseNone;
    std::vector<ARPlaneData> m_planes;
    std::vector<ARAnchorData> m_anchors;
    ARTrackablesChanged m_planeChanges;   // batched for this frame
    ARTrackablesChanged m_anchorChanges;
    ARTrackablesChanged m_announcing;     // the batch being announced
    std::vector<ARPoseDriver*> m_drivers;
    ARTrackableId m_lastId = 0;
};

}  // namespace engine

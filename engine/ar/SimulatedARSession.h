// The desktop's and the tests' AR session: a synthetic room (SimulatedRoom) seen by a device
// that the mouse and keys move, or a recorded pose track, or a test sets directly.
//
// Time is the world's game time, as the session hands it over each frame:
//   start ................ SessionInitializing (camera frames begin after cameraStartSeconds;
//                          before that the camera image is 0 x 0)
//   initializingSeconds .. SessionTracking; the device pose is valid from here
//   then, counted in tracked seconds: the floor plane is found after floorDetectSeconds and
//   grows to the whole floor over floorGrowSeconds; the table top after tableDetectSeconds,
//   growing over tableGrowSeconds. Growth is reported every planeUpdateSeconds.
// LoseTracking() puts the session back to SessionInitializing (planes and anchors Limited,
// no device pose) until RegainTracking(); on the desktop F8 toggles it.
//
// Mouse and keys (through the world's Input): the mouse turns the device while the pointer is
// locked or the right button is held; W A S D or the arrows walk it over the floor, Q and E
// lower and raise it, Left Shift hurries.
#pragma once

#include <string>

#include "engine/ar/ARPoseTrack.h"
#include "engine/ar/ARSessionBackend.h"
#include "engine/ar/ARTypes.h"
#include "engine/ar/SimulatedRoom.h"

namespace engine {

struct SimulatedARConfig {
    SimulatedRoom room;
    ARPose startPose;  // where the device is when tracking begins (the session origin)
    float cameraStartSeconds = 0.1f;
    float initializingSeconds = 0.5f;
    float floorDetectSeconds = 0.5f;
    float floorGrowSeconds = 2.5f;
    float tableDetectSeconds = 1.5f;
    float tableGrowSeconds = 1.0f;
    float planeUpdateSeconds = 0.25f;
    // Camera image: 0 takes the world's Screen size.
    int imageWidth = 0;
    int imageHeight = 0;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500.0f;
    // A recorded pose track (JSON, see ARPoseTrack.h); empty, missing or malformed: mouse
    // and keys.
    std::string poseTrackPath;
    bool mouseAndKeys = true;
    float walkSpeed = 1.5f;           // metres per second
    float lookDegreesPerPixel = 0.15f;
};

class SimulatedARSession : public ARSessionBackend {
public:
    // Loads the pose track when one is named; a bad one logs one line and the mouse drives.
    explicit SimulatedARSession(SimulatedARConfig config = {});

    const char* Name() const override { return "simulated room"; }
    void Start(ARSession& session) override;
    void Stop(ARSession& session) override;
    void Update(ARSession& session, float dt) override;

    const SimulatedARConfig& Config() const { return m_config; }
    bool UsesPoseTrack() const { return m_useTrack; }
    const ARPoseTrack& PoseTrack() const { return m_track; }

    // Scripting (tests, and F8 on the desktop).
    void LoseTracking() { m_lost = true; }
    void RegainTracking() { m_lost = false; }
    bool TrackingLost() const { return m_lost; }
    // From now on the device sits at this pose (mouse, keys and track no longer move it).
    void SetScriptedPose(const ARPose& pose);
    // Seconds since Start, and seconds spent tracking.
    float SessionSeconds() const { return m_time; }
    float TrackedSeconds() const { return m_trackedTime; }
    ARTrackableId FloorPlaneId() const { return m_floorId; }
    ARTrackableId TablePlaneId() const { return m_tableId; }

private:
    void DrivePose(ARSession& session, float dt);
    void UpdatePlanes(ARSession& session);
    void ReportGrowing(ARSession& session, ARTrackableId& id, float detect, float grow, const glm::vec3& center,
                       glm::vec2 fullSize);
    void ReportPlane(ARSession& session, ARTrackableId& id, const glm::vec3& center, glm::vec2 fullSize,
                     float grownFraction);
    void SubmitFrame(ARSession& session);

    SimulatedARConfig m_config;
    ARPoseTrack m_track;
    bool m_useTrack = false;
    bool m_scripted = false;
    ARPose m_scriptedPose;
    bool m_lost = false;
    float m_time = 0.0f;
    float m_trackedTime = 0.0f;
    float m_nextPlaneReport = 0.0f;
    // Mouse-and-keys device.
    glm::vec3 m_position{0.0f};
    float m_yaw = 0.0f;    // degrees about +Y
    float m_pitch = 0.0f;  // degrees, positive looks down
    ARTrackableId m_floorId = 0;
    ARTrackableId m_tableId = 0;
    ARPlaneData m_scratch;  // reused for plane reports
    ARCameraFrame m_frame;
};

}  // namespace engine

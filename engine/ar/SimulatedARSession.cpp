// The simulated AR session: the synthetic room seen by a device moved by mouse and keys, a
// pose track or a test.
#include "engine/ar/SimulatedARSession.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/ar/ARSession.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Cursor.h"
#include "engine/render/Screen.h"

namespace engine {

// Plays the part of a tracking device: it keeps time, sends camera frames, switches between
// searching and tracking, moves the device and lets planes grow into view. Two clocks drive it.
// One runs on every update and times the camera start and the initializing phase; the other runs
// only while tracking and drives the pose track and the planes, so both pause when tracking is
// lost. The pose comes from a scripted pose if one was set, else from a loaded track, else from
// mouse and keys.
SimulatedARSession::SimulatedARSession(SimulatedARConfig config) : m_config(std::move(config)) {
    if (!m_config.poseTrackPath.empty()) {
        LoadResult<ARPoseTrack> loaded = ARPoseTrack::Load(m_config.poseTrackPath);
        if (loaded.Ok()) {
            m_track = std::move(loaded.value);
            m_useTrack = true;
        } else {
            // The problems are logged already, naming the file; this line says what they cost.
            Log::Warn("[ARSession] pose track not used; the device pose follows the mouse and keys");
        }
    }
    m_scratch.boundary.reserve(4);
}

// The scripted pose outranks the track and the input from the next tracked update on, and Start
// leaves it in place.
void SimulatedARSession::SetScriptedPose(const ARPose& pose) {
    m_scripted = true;
    m_scriptedPose = pose;
}

void SimulatedARSession::Start(ARSession& session) {
    // The clocks restart, but the lost switch and the plane ids carry over, so a plane the session
    // still holds keeps its id.
    m_time = 0.0f;
    m_trackedTime = 0.0f;
    m_nextPlaneReport = 0.0f;
    m_position = m_config.startPose.position;
    const glm::vec3 euler = glm::degrees(glm::eulerAngles(m_config.startPose.rotation));
    m_pitch = euler.x;
    m_yaw = euler.y;
    session.SetState(ARSessionState::SessionInitializing);
}

void SimulatedARSession::Stop(ARSession&) {}

void SimulatedARSession::Update(ARSession& session, float dt) {
    m_time += dt;
    if (m_config.mouseAndKeys)
        if (const Input* input = session.GetWorld().FindModule<Input>())
            if (input->KeyPressed(Key::F8)) m_lost = !m_lost;
    // Sent before the tracking check, so the camera image keeps coming while tracking is lost or
    // not yet begun.
    if (m_time >= m_config.cameraStartSeconds) SubmitFrame(session);

    const bool tracking = !m_lost && m_time >= m_config.initializingSeconds;
    if (!tracking) {
        // Must come before SetState: the old state shows that tracking ended just now, so the
        // planes and anchors are marked once and not on every lost frame.
        if (session.State() == ARSessionState::SessionTracking) session.SetTrackablesTracking(ARTrackingState::Limited);
        session.SetState(ARSessionState::SessionInitializing);
        // Hands back the last pose with no valid parts, so pose drivers leave their objects where
        // they are.
        session.SetDevicePose(session.DevicePose(), ARPoseNone);
        return;
    }
    // The frame that begins tracking advances neither the tracked clock nor the input, as a dt of
    // 0 makes DrivePose skip mouse and keys. After a loss at 3 tracked seconds, a pose track picks
    // up again at 3, however long the loss lasted.
    if (session.State() != ARSessionState::SessionTracking) {
        // The device pose is valid before the state change is announced, so handlers of the
        // change see where tracking began.
        DrivePose(session, 0.0f);
        session.SetTrackablesTracking(ARTrackingState::Tracking);
        session.SetState(ARSessionState::SessionTracking);
    } else {
        m_trackedTime += dt;
        DrivePose(session, dt);
    }
    UpdatePlanes(session);
}

void SimulatedARSession::DrivePose(ARSession& session, float dt) {
    ARPose pose;
    if (m_scripted) {
        pose = m_scriptedPose;
    } else if (m_useTrack) {
        pose = m_track.Sample(m_trackedTime);
    } else {
        const Input* input = m_config.mouseAndKeys ? session.GetWorld().FindModule<Input>() : nullptr;
        if (input && dt > 0.0f) {
            const Cursor* cursor = session.GetWorld().FindModule<Cursor>();
            // Looking around needs a locked cursor or the held button; moving with the keys works
            // without either.
            if ((cursor && cursor->IsLocked()) || input->MouseHeld(1)) {
                const glm::vec2 d = input->MouseDelta();
                m_yaw += d.x * m_config.lookDegreesPerPixel;
                // A positive pitch tips the view down. The clamp stops it short of straight up or
                // down.
                m_pitch = std::clamp(m_pitch - d.y * m_config.lookDegreesPerPixel, -85.0f, 85.0f);
            }
            glm::vec3 move(0.0f);
            if (input->KeyHeld(Key::W) || input->KeyHeld(Key::UpArrow)) move.z += 1.0f;
            if (input->KeyHeld(Key::S) || input->KeyHeld(Key::DownArrow)) move.z -= 1.0f;
            if (input->KeyHeld(Key::D) || input->KeyHeld(Key::RightArrow)) move.x += 1.0f;
            if (input->KeyHeld(Key::A) || input->KeyHeld(Key::LeftArrow)) move.x -= 1.0f;
            if (input->KeyHeld(Key::E)) move.y += 1.0f;
            if (input->KeyHeld(Key::Q)) move.y -= 1.0f;
            if (move != glm::vec3(0.0f)) {
                const float speed = m_config.walkSpeed * (input->KeyHeld(Key::LeftShift) ? 2.5f : 1.0f);
                const glm::quat yaw = glm::angleAxis(glm::radians(m_yaw), glm::vec3(0, 1, 0));
                // Only the x and z part is turned by the yaw, and pitch is left out, so walking
                // stays level while looking up or down. At a yaw of 90, W moves along +X. E and Q
                // move along the vertical axis whatever the heading.
                m_position += (yaw * glm::vec3(move.x, 0.0f, move.z) + glm::vec3(0.0f, move.y, 0.0f)) * speed * dt;
            }
        }
        pose.position = m_position;
        // Pitch is applied first and yaw second, about the upright axis, which keeps the horizon
        // level.
        pose.rotation = glm::angleAxis(glm::radians(m_yaw), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(m_pitch), glm::vec3(1, 0, 0));
    }
    session.SetDevicePose(pose, ARPosePosition | ARPoseRotation);
}

void SimulatedARSession::SubmitFrame(ARSession& session) {
    int w = m_config.imageWidth, h = m_config.imageHeight;
    // One unusable value replaces both: 640 x 0 takes the screen's width as well as its height, so
    // the two always belong together.
    if (w <= 0 || h <= 0) {
        const Screen* screen = session.GetWorld().FindModule<Screen>();
        w = screen ? screen->Width() : Screen::kDefaultWidth;
        h = screen ? screen->Height() : Screen::kDefaultHeight;
    }
    m_frame.imageWidth = w;
    m_frame.imageHeight = h;
    m_frame.timestamp = m_time;
    m_frame.hasProjectionMatrix = true;
    // The aspect comes from the same w and h the frame reports, so matrix and image agree. LH_NO
    // means left-handed with clip depth from -1 to 1.
    m_frame.projectionMatrix = glm::perspectiveLH_NO(glm::radians(m_config.fieldOfView), float(w) / float(h),
                                                     m_config.nearClip, m_config.farClip);
    session.SubmitFrame(m_frame);
}

// A rectangle on the floor or the table top, reported as a fraction of its full size.
void SimulatedARSession::ReportPlane(ARSession& session, ARTrackableId& id, const glm::vec3& center,
                                     glm::vec2 fullSize, float grownFraction) {
    // The new id is written back through the reference to the caller's member, so later reports
    // update this plane instead of adding another.
    if (id == 0) id = session.NewTrackableId();
    // Extents are half sizes: a 4 x 6 plane at a fraction of 0.2 gives 0.4 x 0.6.
    const glm::vec2 e = fullSize * 0.5f * std::clamp(grownFraction, 0.0f, 1.0f);
    m_scratch.id = id;
    m_scratch.pose.position = center;
    m_scratch.pose.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    m_scratch.extents = e;
    m_scratch.boundary.clear();
    // The corners run clockwise seen from above, the order ARPlaneData asks for.
    m_scratch.boundary.push_back({-e.x, -e.y});
    m_scratch.boundary.push_back({-e.x, e.y});
    m_scratch.boundary.push_back({e.x, e.y});
    m_scratch.boundary.push_back({e.x, -e.y});
    m_scratch.trackingState = ARTrackingState::Tracking;
    m_scratch.subsumedBy = 0;
    session.AddOrUpdatePlane(m_scratch);
}

// A plane is first seen at a fifth of its size and grows to the whole of it; once whole (or
// removed by someone else) it is not reported again.
void SimulatedARSession::ReportGrowing(ARSession& session, ARTrackableId& id, float detect, float grow,
                                       const glm::vec3& center, glm::vec2 fullSize) {
    const float t = m_trackedTime;
    if (t < detect) return;
    const ARPlaneData* known = id ? session.FindPlane(id) : nullptr;
    if (id && !known) return;
    // Exact comparison works because ReportPlane computes the same product when the fraction is 1.
    // If one expression changes, the other must change with it, or a whole plane would be reported
    // again and again.
    if (known && known->extents == fullSize * 0.5f * 1.0f) return;
    // With detect 1 and grow 4, t = 3 is halfway and gives 0.2 + 0.8 * 0.5 = 0.6. A grow time of 0
    // shows the whole plane at once.
    const float f = grow > 0.0f ? std::min(1.0f, 0.2f + 0.8f * (t - detect) / grow) : 1.0f;
    ReportPlane(session, id, center, fullSize, f);
}

void SimulatedARSession::UpdatePlanes(ARSession& session) {
    if (m_trackedTime < m_nextPlaneReport) return;
    // Counted from now and not from the time it was due, so reports are at least this far apart
    // and a long frame causes no burst. Detection times are noticed only on a report: with a step
    // of 0.5, a plane due at 1.2 appears at about 1.5.
    m_nextPlaneReport = m_trackedTime + m_config.planeUpdateSeconds;
    const SimulatedRoom& room = m_config.room;
    ReportGrowing(session, m_floorId, m_config.floorDetectSeconds, m_config.floorGrowSeconds,
                  glm::vec3(0.0f, room.floorY, 0.0f), room.floorSize);
    ReportGrowing(session, m_tableId, m_config.tableDetectSeconds, m_config.tableGrowSeconds,
                  glm::vec3(room.tableCenter.x, room.TableTopY(), room.tableCenter.z), room.tableSize);
}

}  // namespace engine

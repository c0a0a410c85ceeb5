// The world's AR session: state, device pose, frames, planes and anchors fed by a backend.
#include "engine/ar/ARSession.h"

#include <algorithm>

#include "engine/ar/ARPoseDriver.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

// Stores what a backend reports and passes it on to listeners and pose drivers. In each running
// frame Update lets the backend report, then Flush announces the batched plane and anchor ids,
// then the drivers get the device pose. State changes, camera frames and anchor removals skip the
// batch and are announced at once. Batches carry ids only, so listeners read the data through
// FindPlane and FindAnchor.
std::string_view ARSessionStateName(ARSessionState state) {
    switch (state) {
        case ARSessionState::None: return "None";
        case ARSessionState::Unsupported: return "Unsupported";
        case ARSessionState::CheckingAvailability: return "CheckingAvailability";
        case ARSessionState::Ready: return "Ready";
        case ARSessionState::SessionInitializing: return "SessionInitializing";
        case ARSessionState::SessionTracking: return "SessionTracking";
    }
    return "Unknown";
}

std::string_view ARTrackingStateName(ARTrackingState state) {
    switch (state) {
        case ARTrackingState::None: return "None";
        case ARTrackingState::Limited: return "Limited";
        case ARTrackingState::Tracking: return "Tracking";
    }
    return "Unknown";
}

ARSession::ARSession(World& world) : m_world(world) {
    // The input module's FrameStart step must come first, so a pose driven by the mouse reads
    // this frame's input: making it now puts its system ahead of ours.
    world.Module<Input>();
    m_systemId = world.AddSystem(SystemPhase::FrameStart, [this](World&) { Update(); });
    m_planeChanges.added.reserve(8);
    m_planeChanges.updated.reserve(8);
    m_anchorChanges.added.reserve(8);
    m_anchorChanges.updated.reserve(8);
}

// The system's lambda holds this pointer, so it must not outlive the session.
ARSession::~ARSession() { m_world.RemoveSystem(m_systemId); }

ARSessionState ARSession::CurrentState(const World& world) {
    const ARSession* s = world.FindModule<ARSession>();
    return s ? s->State() : ARSessionState::None;
}

// The old backend is stopped while it is still installed, then its data is forgotten, and only
// then is the new one started. Starting it before ForgetAll would wipe whatever it reports from
// Start. A null backend leaves an empty session.
void ARSession::SetBackend(std::unique_ptr<ARSessionBackend> backend) {
    if (m_backend && m_started) m_backend->Stop(*this);
    m_started = false;
    m_backend = std::move(backend);
    ForgetAll();
    if (m_running && m_backend) {
        m_started = true;
        m_backend->Start(*this);
    }
}

// m_running is what the caller asked for, m_started whether the backend has been started. Running
// without a backend is thus remembered, and SetBackend starts the next one.
void ARSession::SetRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    if (!m_backend) return;
    if (running && !m_started) {
        m_started = true;
        m_backend->Start(*this);
    } else if (!running && m_started) {
        m_started = false;
        m_backend->Stop(*this);
        // Without this, a restart would hand drivers the old pose until the backend set a new one.
        m_devicePoseFlags = ARPoseNone;
        SetTrackablesTracking(ARTrackingState::None);
        SetState(ARSessionState::None);
        // Update returns early once running is false, so the changed tracking states must go out
        // here. The planes and anchors themselves are kept.
        Flush();
    }
}

// Drops everything the previous backend reported, telling the managers what went.
void ARSession::ForgetAll() {
    m_planeChanges.Clear();
    m_anchorChanges.Clear();
    // This can include ids whose adding was never announced; the managers pass over ids they have
    // no object for.
    for (const ARPlaneData& p : m_planes) m_planeChanges.removed.push_back(p.id);
    for (const ARAnchorData& a : m_anchors) m_anchorChanges.removed.push_back(a.id);
    m_planes.clear();
    m_anchors.clear();
    m_lastFrame = ARCameraFrame{};
    m_framesReceived = 0;
    m_devicePose = ARPose{};
    m_devicePoseFlags = ARPoseNone;
    SetState(ARSessionState::None);
    Flush();
}

void ARSession::SetState(ARSessionState state) {
    if (state == m_state) return;
    // Stored before the event, so a handler that sets the same state again stops at the check
    // above instead of recursing.
    m_state = state;
    stateChanged.Invoke(state);
}

// Only stored; Update gives it to the drivers, again each frame until it is replaced or its flags
// are cleared.
void ARSession::SetDevicePose(const ARPose& pose, uint32_t flags) {
    m_devicePose = pose;
    m_devicePoseFlags = flags;
}

void ARSession::SubmitFrame(const ARCameraFrame& frame) {
    m_lastFrame = frame;
    ++m_framesReceived;
    frameReceived.Invoke(m_lastFrame);
}

// Keeps each id once per list, however often it changes between two announcements.
void ARSession::Mark(std::vector<ARTrackableId>& list, ARTrackableId id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// The pointer leads into m_planes, so adding or removing planes can invalidate it; look it up
// again rather than keep it.
const ARPlaneData* ARSession::FindPlane(ARTrackableId id) const {
    for (const ARPlaneData& p : m_planes)
        if (p.id == id) return &p;
    return nullptr;
}

void ARSession::AddOrUpdatePlane(const ARPlaneData& plane) {
    if (plane.id == 0) {
        Log::Warn("[ARSession] a plane without an id was ignored");
        return;
    }
    // Rises to the highest plane id seen and does not fall: from 3, plane 7 makes it 7 and a later
    // plane 5 leaves it there.
    m_lastId = std::max(m_lastId, plane.id);
    for (ARPlaneData& p : m_planes)
        if (p.id == plane.id) {
            p.pose = plane.pose;
            p.extents = plane.extents;
            p.boundary.assign(plane.boundary.begin(), plane.boundary.end());  // keeps its capacity
            p.trackingState = plane.trackingState;
            p.subsumedBy = plane.subsumedBy;
            // A plane not yet announced stays in the added list only; its listeners will read the
            // newest data anyway.
            if (std::find(m_planeChanges.added.begin(), m_planeChanges.added.end(), plane.id) ==
                m_planeChanges.added.end())
                Mark(m_planeChanges.updated, plane.id);
            return;
        }
    m_planes.push_back(plane);
    Mark(m_planeChanges.added, plane.id);
}

// The data goes at once but the id waits for the next Flush, so FindPlane already gives null when
// listeners hear of it.
void ARSession::RemovePlane(ARTrackableId id) {
    for (size_t i = 0; i < m_planes.size(); ++i)
        if (m_planes[i].id == id) {
            m_planes.erase(m_planes.begin() + static_cast<long>(i));
            Mark(m_planeChanges.removed, id);
            return;
        }
}

// Marks only the entries whose state really changes, and leaves the announcing to a later Flush.
void ARSession::SetTrackablesTracking(ARTrackingState state) {
    for (ARPlaneData& p : m_planes)
        if (p.trackingState != state) {
            p.trackingState = state;
            Mark(m_planeChanges.updated, p.id);
        }
    for (ARAnchorData& a : m_anchors)
        if (a.trackingState != state) {
            a.trackingState = state;
            Mark(m_anchorChanges.updated, a.id);
        }
}

const ARAnchorData* ARSession::FindAnchor(ARTrackableId id) const {
    for (const ARAnchorData& a : m_anchors)
        if (a.id == id) return &a;
    return nullptr;
}

ARTrackableId ARSession::AddAnchor(const ARPose& pose) {
    ARAnchorData a;
    a.id = NewTrackableId();
    a.pose = pose;
    a.trackingState = m_state == ARSessionState::SessionTracking ? ARTrackingState::Tracking : ARTrackingState::Limited;
    m_anchors.push_back(a);
    Mark(m_anchorChanges.added, a.id);
    // Told last, so the backend can already find the anchor or set its pose from inside this call.
    if (m_backend) m_backend->OnAnchorAdded(*this, a.id, pose);
    return a.id;
}

bool ARSession::RemoveAnchor(ARTrackableId id) {
    for (size_t i = 0; i < m_anchors.size(); ++i)
        if (m_anchors[i].id == id) {
            m_anchors.erase(m_anchors.begin() + static_cast<long>(i));
            // Takes the id out of the waiting batch, so no later announcement lists an anchor that
            // is already gone.
            auto drop = [id](std::vector<ARTrackableId>& v) { v.erase(std::remove(v.begin(), v.end(), id), v.end()); };
            drop(m_anchorChanges.added);
            drop(m_anchorChanges.updated);
            // Its own list: a handler may remove another anchor while this is announced.
            ARTrackablesChanged gone;
            gone.removed.push_back(id);
            // The data is erased by now, so handlers get null from FindAnchor for this id.
            anchorsChanged.Invoke(gone);
            return true;
        }
    return false;
}

void ARSession::SetAnchorPose(ARTrackableId id, const ARPose& pose) {
    for (ARAnchorData& a : m_anchors)
        if (a.id == id) {
            a.pose = pose;
            Mark(m_anchorChanges.updated, id);
            return;
        }
}

// The list does not own the drivers, so each must be taken off before it is destroyed. Adding one
// twice has no effect.
void ARSession::AddPoseDriver(ARPoseDriver* driver) {
    if (std::find(m_drivers.begin(), m_drivers.end(), driver) == m_drivers.end()) m_drivers.push_back(driver);
}

void ARSession::RemovePoseDriver(ARPoseDriver* driver) {
    auto it = std::find(m_drivers.begin(), m_drivers.end(), driver);
    if (it != m_drivers.end()) m_drivers.erase(it);
}

// Announces the frame's batched changes. Each batch is swapped out first, so a handler that
// adds an anchor lands in a fresh batch (announced next) instead of the list being read.
void ARSession::Flush() {
    if (!m_planeChanges.Empty()) {
        std::swap(m_planeChanges, m_announcing);
        // Swapping reuses the two batches' storage instead of allocating new lists for each
        // announcement.
        m_planeChanges.Clear();
        planesChanged.Invoke(m_announcing);
        m_announcing.Clear();
    }
    // Repeats so that anchors added by plane or anchor handlers go out in the same Flush. The
    // limit stops a handler that adds an anchor on every announcement from looping forever: it
    // gets four batches now, and the fifth waits for the next Flush.
    for (int round = 0; round < 4 && !m_anchorChanges.Empty(); ++round) {
        std::swap(m_anchorChanges, m_announcing);
        m_anchorChanges.Clear();
        anchorsChanged.Invoke(m_announcing);
        m_announcing.Clear();
    }
}

void ARSession::Update() {
    if (!m_running || !m_backend) return;
    // The backend reports first, so its changes and pose are used in this same frame. Flushing
    // before the drivers move lets listeners handle new planes and anchors first.
    m_backend->Update(*this, m_world.GetTime().DeltaTime());
    Flush();
    // With no valid part the drivers are not called, and their objects stay where they were.
    if (m_devicePoseFlags == ARPoseNone) return;
    // A driver disabled by another driver's step leaves the list; walk it by index.
    for (size_t i = 0; i < m_drivers.size(); ++i) m_drivers[i]->ApplyDevicePose(m_devicePose, m_devicePoseFlags);
}

}  // namespace engine

// What a platform's AR session (the desktop's simulated room now, a phone's camera tracking
// later) provides to the engine's ARSession. The backend is driven once per frame while the
// session runs and reports what it sees through the session's backend calls (state, device
// pose, camera frames, planes, anchor tracking).
#pragma once

#include "engine/ar/ARTypes.h"

namespace engine {

class ARSession;

class ARSessionBackend {
public:
    virtual ~ARSessionBackend() = default;
    // For log lines ("simulated room").
    virtual const char* Name() const = 0;
    // The session was switched on (again): begin looking for the world.
    virtual void Start(ARSession& session) = 0;
    // Switched off: stop tracking; Start may follow later.
    virtual void Stop(ARSession& session) = 0;
    // Once per frame while running, after input, with the frame's game seconds.
    virtual void Update(ARSession& session, float dt) = 0;
    // An anchor was added at a session-space pose; a backend that refines anchors keeps it.
    virtual void OnAnchorAdded(ARSession&, ARTrackableId /*id*/, const ARPose&) {}
};

}  // namespace engine

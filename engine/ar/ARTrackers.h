// The components on the session origin's object that turn the world's ARSession into scene
// objects and events: PlaneTracker (an object per detected plane), AnchorTracker (adds and
// removes anchors, an object per anchor) and CameraFeed (the camera frames). Trackable
// objects are children of the origin's object, which maps session space into the world.
// Managers listen only while enabled; on enabling they catch up with what the session holds.
#pragma once

#include <functional>
#include <vector>

#include "engine/ar/ARTrackables.h"
#include "engine/ar/ARTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class ARSession;

template <class T>
struct ARTrackableRefsChanged {
    std::vector<Ref<T>> added;
    std::vector<Ref<T>> updated;
    std::vector<Ref<T>> removed;  // still readable during the call; destroyed at the frame's end
    void Clear() {
        added.clear();
        updated.clear();
        removed.clear();
    }
};
using ARPlanesChangedArgs = ARTrackableRefsChanged<ARPlane>;
using ARAnchorsChangedArgs = ARTrackableRefsChanged<ARAnchor>;

class PlaneTracker : public Component {
public:
    struct Settings {
        // Called for each new plane object right after its ARPlane is on it (the game adds its
        // drawing and visualizer here).
        std::function<void(Entity&)> planeBuilder;
        // A function has no ==: the same when both are empty or both hold a callable of the
        // same type (a copy of the builder is that).
        bool operator==(const Settings& o) const {
            return static_cast<bool>(planeBuilder) == static_cast<bool>(o.planeBuilder) &&
                   planeBuilder.target_type() == o.planeBuilder.target_type();
        }
    };

    PlaneTracker() = default;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    Event<const ARPlanesChangedArgs&> planesChanged;
    const std::vector<Ref<ARPlane>>& Trackables() const { return m_planes; }
    ARPlane* GetPlane(ARTrackableId id) const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnSessionPlanes(const ARTrackablesChanged& changes);
    void CatchUp();
    ARPlane* Make(const ARPlaneData& data);

    EventToken m_token;
    std::vector<Ref<ARPlane>> m_planes;
    ARPlanesChangedArgs m_args;  // reused
};

class AnchorTracker : public Component {
public:
    AnchorTracker() = default;

    // Adds an anchor at a session-space pose; its object is a child of this object.
    ARAnchor* AddAnchor(const ARPose& pose);
    // Stops tracking it: announced (removed) at once, its object destroyed at the frame's end.
    // False when it is not one of this manager's.
    bool RemoveAnchor(ARAnchor* anchor);
    ARAnchor* GetAnchor(ARTrackableId id) const;
    const std::vector<Ref<ARAnchor>>& Trackables() const { return m_anchors; }

    Event<const ARAnchorsChangedArgs&> anchorsChanged;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroying() override;

private:
    void OnSessionAnchors(const ARTrackablesChanged& changes);
    void Drop(ARTrackableId id);

    EventToken m_token;
    std::vector<Ref<ARAnchor>> m_anchors;
    ARAnchorsChangedArgs m_args;
};

class CameraFeed : public Component {
public:
    CameraFeed() = default;

    // Each camera frame the session receives while this is enabled.
    Event<const ARCameraFrame&> frameReceived;
    // The camera image's pixel size; 0 before the first frame.
    int ImageWidth() const;
    int ImageHeight() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    EventToken m_token;
};

}  // namespace engine

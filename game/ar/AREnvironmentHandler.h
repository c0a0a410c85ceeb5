// Pins the level's arena to the real world: each time the AR session starts tracking (again),
// an anchor is added at the session's origin (where the device was when tracking began) and
// the arena's root is moved under it, so it follows the anchor as tracking refines it. Only
// in AR mode, with a game manager whose session origin carries an anchor manager.
//
// Anchors and the session are held weakly: the subscription ends with this component, and
// when the anchor the arena hangs under is removed the arena goes back where the scene had
// it (keeping its world placement) instead of going with the anchor's object. A regain of
// tracking makes a new anchor and leaves the old one where it is.
#pragma once

#include <vector>

#include "engine/ar/ARTrackers.h"
#include "engine/ar/ARTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class AREnvironmentHandler : public engine::Component {
public:
    AREnvironmentHandler() = default;
    // The settings; the anchors and the session listeners start afresh.
    AREnvironmentHandler(const AREnvironmentHandler& o)
        : engine::Component(o), settings(o.settings) {}

    struct Settings {
        engine::Ref<engine::Entity> plane;         // no behaviour here
        engine::Ref<engine::Entity> refrenceAxis;  // the arena's root, pinned to the anchor
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnStart() override;
    void OnDestroying() override;

    void OnARSessionStateChanged(engine::ARSessionState state);

    // Read access (tests, diagnostics).
    engine::ARAnchor* Anchor() const { return _anchor.Get(); }
    engine::AnchorTracker* AnchorManager() const { return _anchorManager.Get(); }
    bool IsAR() const { return _isAR; }
    const std::vector<engine::Ref<engine::ARAnchor>>& Anchors() const { return m_Anchors; }
    bool Listening() const { return m_stateToken.Active(); }

private:
    void WatchAnchors(engine::AnchorTracker* manager);
    void OnAnchorsChanged(const engine::ARAnchorsChangedArgs& args);

    engine::Ref<engine::AnchorTracker> _anchorManager;
    engine::Ref<engine::ARAnchor> _anchor;
    bool _isAR = false;
    std::vector<engine::Ref<engine::ARAnchor>> m_Anchors;  // made empty at start; nothing is added

    engine::EventToken m_stateToken;
    engine::EventToken m_anchorsToken;
    engine::Ref<engine::AnchorTracker> m_watched;  // the manager m_anchorsToken listens to
    // Where the scene had the arena before the first pin: its parent (none: a root).
    engine::Ref<engine::Entity> m_axisHome;
    bool m_axisHomeKnown = false;
};

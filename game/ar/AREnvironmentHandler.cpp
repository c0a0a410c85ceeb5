// Pinning the arena to an anchor at the AR session's origin.
#include "game/ar/AREnvironmentHandler.h"

#include "engine/ar/ARSession.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/Store.h"

// Hangs the arena's reference axis under an anchor once the AR session is tracking. The session
// event finds the anchor manager, adds an anchor, watches for removals and reparents the axis. If
// that anchor is later removed, the axis goes back to the parent remembered from before the first
// anchoring.
void AREnvironmentHandler::OnStart() {
    m_Anchors.clear();
    m_stateToken = GetWorld().Module<engine::ARSession>().stateChanged.Subscribe(
        [this](engine::ARSessionState s) { OnARSessionStateChanged(s); });
}

void AREnvironmentHandler::OnDestroying() {
    // Leaving the scene: the arena goes with it, so it need not be rescued from the anchor.
    m_anchorsToken.Reset();
    engine::AnchorTracker* manager = _anchorManager.Get();
    engine::ARAnchor* anchor = _anchor.Get();
    if (manager && anchor) manager->RemoveAnchor(anchor);
    m_stateToken.Reset();
}

void AREnvironmentHandler::OnARSessionStateChanged(engine::ARSessionState state) {
    if (state != engine::ARSessionState::SessionTracking) return;
    Velmora::GameManager* gm = Store::Get<Velmora::GameManager>(Store::GameManager);
    if (!gm) return;
    engine::Entity* origin = gm->ARGameManager::settings.ARSessionOrigin.Get();
    // The tracker is looked up on the session origin at each tracking event, and is null when no
    // origin is set.
    _anchorManager = origin ? origin->Get<engine::AnchorTracker>() : nullptr;
    _isAR = Velmora::GameManager::IsAR();
    engine::AnchorTracker* manager = _anchorManager.Get();
    if (!manager || !_isAR) return;

    // A default pose puts the anchor at the session's origin.
    engine::ARAnchor* anchor = manager->AddAnchor(engine::ARPose{});
    _anchor = anchor;
    // Runs before the axis check, so removals are watched even when no axis is set.
    WatchAnchors(manager);
    engine::Entity* axis = settings.refrenceAxis.Get();
    if (!axis) return;
    engine::Transform& t = axis->GetTransform();
    // Remembered only once: at a later tracking event the parent may already be an anchor, which
    // must not be taken for the home.
    if (!m_axisHomeKnown) {
        m_axisHome = axis->ParentEntity();
        m_axisHomeKnown = true;
    }
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetParent(&anchor->GetTransform(), true);
}

void AREnvironmentHandler::WatchAnchors(engine::AnchorTracker* manager) {
    // Tracking can be reported repeatedly; an active subscription to the same manager is kept.
    if (m_watched == manager && m_anchorsToken.Active()) return;
    m_watched = manager;
    m_anchorsToken =
        manager->anchorsChanged.Subscribe([this](const engine::ARAnchorsChangedArgs& a) { OnAnchorsChanged(a); });
}

// The anchor the arena hangs under is going: the arena stays with the scene, where it is.
void AREnvironmentHandler::OnAnchorsChanged(const engine::ARAnchorsChangedArgs& args) {
    engine::Entity* axis = settings.refrenceAxis.Get();
    if (!axis || args.removed.empty()) return;
    engine::Entity* parent = axis->ParentEntity();
    for (const engine::Ref<engine::ARAnchor>& r : args.removed) {
        engine::ARAnchor* gone = r.Get();
        // The axis hangs under the anchor's entity, so entities are compared; removals of other
        // anchors are ignored.
        if (!gone || &gone->GetEntity() != parent) continue;
        engine::Entity* home = m_axisHome.Get();
        // With no home, or one being destroyed, the axis becomes a root.
        axis->GetTransform().SetParent(home && !home->IsDying() ? &home->GetTransform() : nullptr, true);
        engine::Log::Info("[AREnvironmentHandler] the arena's anchor was removed; the arena stays in place");
        return;
    }
}

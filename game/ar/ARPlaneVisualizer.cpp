// Showing and sizing a detected plane.
#include "game/ar/ARPlaneVisualizer.h"

#include "engine/ar/ARSession.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshView.h"

// Keeps an object's transform and renderer in step with the ARPlane on the same object. Creation
// looks the plane up; enabling subscribes to its boundary changes and applies the current
// boundary. From then on events drive the transform, while each frame works out the visibility
// again or, once another plane has subsumed this one, shuts the component down.
void ARPlaneVisualizer::OnCreate() {
    m_mesh = std::make_shared<engine::Mesh>();
    m_Plane = Get<engine::ARPlane>();
}

void ARPlaneVisualizer::OnEnabled() {
    if (engine::ARPlane* plane = m_Plane.Get()) {
        m_boundaryToken = plane->boundaryChanged.Subscribe([this](engine::ARPlane& p) { OnBoundaryChanged(p); });
        UpdateVisibility();
        // Called by hand because the subscription only reports later changes.
        OnBoundaryChanged(*plane);
    } else {
        UpdateVisibility();
    }
}

void ARPlaneVisualizer::OnDisabled() {
    m_boundaryToken.Reset();
    UpdateVisibility();
}

void ARPlaneVisualizer::OnFrame() {
    engine::ARPlane* plane = m_Plane.Get();
    if (plane && plane->SubsumedBy())
        DisableComponents();
    else
        UpdateVisibility();
}

void ARPlaneVisualizer::OnBoundaryChanged(engine::ARPlane& plane) {
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(plane.Center());
    // The extents are two-dimensional and their y goes to the local z axis: extents (2, 3) give
    // the scale (2, 1, 3).
    t.SetLocalScale(glm::vec3(plane.Extents().x, 1.0f, plane.Extents().y));
}

void ARPlaneVisualizer::UpdateVisibility() {
    const engine::ARPlane* plane = m_Plane.Get();
    const engine::ARSessionState state = engine::ARSession::CurrentState(GetWorld());
    const bool sessionUp =
        state == engine::ARSessionState::SessionInitializing || state == engine::ARSessionState::SessionTracking;
    const bool visible = IsEnabledInTree() && plane && plane->TrackingState() != engine::ARTrackingState::None &&
                         sessionUp && !plane->SubsumedBy();
    SetVisible(visible);
}

void ARPlaneVisualizer::SetVisible(bool visible) {
    m_visible = visible;
    // m_visible is recorded even when there is no renderer to switch.
    if (engine::MeshView* r = Get<engine::MeshView>())
        if (r->Enabled() != visible) r->SetEnabled(visible);
}

void ARPlaneVisualizer::DisableComponents() {
    SetEnabled(false);
    if (engine::Collider* c = Get<engine::Collider>()) c->SetEnabled(false);
    UpdateVisibility();
}

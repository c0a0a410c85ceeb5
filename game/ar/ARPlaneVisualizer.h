// Draws a detected plane while it is tracked: sits on each plane object the session origin's
// plane manager makes, places and sizes the object by the plane's centre and extents, and
// shows its renderer only while the plane is tracked, the session is initializing or
// tracking, and no other plane has taken it over. A plane merged into another hides itself
// and switches its collider off for good.
#pragma once

#include <memory>

#include "engine/ar/ARTrackables.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

class ARPlaneVisualizer : public engine::Component {
public:
    ARPlaneVisualizer() = default;

    // An empty mesh made at creation.
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

    void OnBoundaryChanged(engine::ARPlane& plane);
    void UpdateVisibility();
    void SetVisible(bool visible);
    void DisableComponents();

    bool Visible() const { return m_visible; }

private:
    std::shared_ptr<engine::Mesh> m_mesh;
    engine::Ref<engine::ARPlane> m_Plane;
    engine::EventToken m_boundaryToken;
    bool m_visible = false;
};

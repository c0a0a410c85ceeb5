// The HUD compass: markers placed by bearing.
#include "game/ui/HudCompass.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "game/ui/CompassMarker.h"

// Keeps pairs of an element and its marker and, after every frame, turns each element's bearing
// into a horizontal position on the strip. Register and Unregister edit the list, and OnAfterFrame
// also drops a pair once either half is gone, so an entry can vanish without a call to Unregister.
// Replacing, unregistering or losing the element destroys the marker's entity, while registering
// the same marker again for its element keeps it.
void HudCompass::Register(engine::Ref<engine::Entity> element, CompassMarker* marker) {
    if (!element || !marker) return;
    for (Entry& e : m_entries)
        if (e.element == element) {
            if (CompassMarker* old = e.marker.Get(); old && old != marker) GetWorld().Destroy(&old->GetEntity());
            e.marker = marker;
            return;
        }
    m_entries.push_back({element, marker});
}

void HudCompass::Unregister(engine::Ref<engine::Entity> element) {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].element == element) {
            if (CompassMarker* m = m_entries[i].marker.Get()) GetWorld().Destroy(&m->GetEntity());
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

CompassMarker* HudCompass::MarkerOf(const engine::Entity* element) const {
    for (const Entry& e : m_entries)
        if (e.element.Get() == element) return e.marker.Get();
    return nullptr;
}

engine::Entity* HudCompass::MarkerParent() {
    engine::Entity* p = settings.markerParent.Get();
    return p ? p : &GetEntity();
}

engine::Entity* HudCompass::Viewer() {
    if (engine::Entity* v = settings.viewer.Get()) return v;
    return GetWorld().FindTagged("Player");
}

float HudCompass::Bearing(const engine::Transform& viewer, const glm::vec3& target) {
    const glm::vec3 f = viewer.Forward();
    const glm::vec3 d = target - viewer.Position();
    // Left-handed, Y up: +X is to the right of +Z.
    const float cross = d.x * f.z - d.z * f.x;
    const float dot = d.x * f.x + d.z * f.z;
    // Both are zero when the target is straight above or below the viewer; such a target counts as
    // dead ahead.
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    // Only the ratio matters, so neither vector is normalised: facing +Z with a target 3 right and
    // 3 ahead, cross and dot are both 3 and the result is 45.
    return glm::degrees(std::atan2(cross, dot));
}

void HudCompass::OnAfterFrame() {
    engine::Entity* v = Viewer();
    if (!v) return;
    const engine::UiRect* strip = Get<engine::UiRect>();
    const float halfWidth = strip ? strip->Size().x * 0.5f : 0.0f;
    // A field of view of zero or less falls back to 90 degrees each side, which also keeps the
    // division below away from zero.
    const float halfView = settings.fieldOfView > 0.0f ? settings.fieldOfView * 0.5f : 90.0f;
    for (size_t i = 0; i < m_entries.size();) {
        Entry& e = m_entries[i];
        CompassMarker* marker = e.marker.Get();
        engine::Entity* element = e.element.Get();
        if (!marker || !element) {
            // The element went without unregistering, or its marker was destroyed by hand.
            if (marker) GetWorld().Destroy(&marker->GetEntity());
            // The index stays put, because erasing moves the next entry into this slot.
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float bearing = Bearing(v->GetTransform(), element->GetTransform().Position());
        const bool inView = std::abs(bearing) <= halfView;
        if (marker->GetEntity().IsActive() != inView) marker->GetEntity().Activate(inView);
        if (engine::UiRect* r = marker->Get<engine::UiRect>()) {
            glm::vec2 pos = r->AnchoredPosition();
            // With a half view of 90 and a strip 400 wide, a bearing of 45 gives 45 / 90 * 200 =
            // 100.
            pos.x = bearing / halfView * halfWidth;
            r->SetAnchoredPosition(pos);
        }
        ++i;
    }
}

void HudCompass::OnDestroying() { m_entries.clear(); }

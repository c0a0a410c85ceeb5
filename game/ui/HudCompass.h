// The HUD compass: a horizontal strip on which each registered scene object has a marker,
// placed by the object's bearing from the viewer (left of the strip's centre when the object
// is to the viewer's left). Markers of objects outside the strip's field of view are hidden.
// Registering hands the marker to the compass; unregistering destroys it.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CompassMarker;

namespace engine {
class Entity;
class Transform;
}  // namespace engine

class HudCompass : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Entity> viewer;  // whose heading the strip follows; empty: the "Player"
        float fieldOfView = 180.0f;           // degrees across the strip's width
        engine::Ref<engine::Entity> markerParent;  // where markers go; empty: this entity
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The marker follows `element` until Unregister. A second registration of the same element
    // replaces its marker.
    void Register(engine::Ref<engine::Entity> element, CompassMarker* marker);
    void Unregister(engine::Ref<engine::Entity> element);
    CompassMarker* MarkerOf(const engine::Entity* element) const;
    int MarkerCount() const { return static_cast<int>(m_entries.size()); }
    engine::Entity* MarkerParent();

    // Places the markers after the frame's movement.
    void OnAfterFrame() override;
    void OnDestroying() override;

    // Signed bearing in degrees of `target` from `viewer`'s position and heading on the ground
    // plane: 0 ahead, positive to the right, in (-180, 180].
    static float Bearing(const engine::Transform& viewer, const glm::vec3& target);

private:
    struct Entry {
        engine::Ref<engine::Entity> element;
        engine::Ref<CompassMarker> marker;
    };
    engine::Entity* Viewer();

    std::vector<Entry> m_entries;
};

// An off-mesh link placed in a scene: from startPoint to endPoint (local to the entity), baked
// into the navmesh with the entity's placement at bake time. Agents walk it on their own.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavTypes.h"

namespace engine {

class NavLink : public Component {
public:
    struct Settings {
        glm::vec3 startPoint{0.0f, 0.0f, 0.0f};
        glm::vec3 endPoint{0.0f, 0.0f, 1.0f};
        float radius = 0.5f;
        bool bidirectional = true;
        int area = NavArea::kJump;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    glm::vec3 WorldStart() const;
    glm::vec3 WorldEnd() const;
    NavOffMeshLink AsLink() const;
};

}  // namespace engine

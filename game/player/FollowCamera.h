// Keeps its object at a fixed offset from the player: the offset is taken at start, and the
// position follows after all per-frame updates (so it sees the frame's final player position).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FollowCamera : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Entity> player;
        glm::vec3 offset{0.0f};
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnStart() override;
    void OnAfterFrame() override;
};

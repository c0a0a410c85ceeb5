// DamagePopup: a floating number (the damage a shot dealt, "+10" for a pick-up) in the world.
// Set up with its text and colour (white when none is given), it turns to read the right way
// round from the main camera, rises by moveYSpeed metres a second, and after disappearTime
// seconds fades out by fadeOutSpeed of alpha a second; at no alpha it destroys its object.
// With the defaults a popup rises for 0.5 s and is gone 0.2 s later.
#pragma once

#include <glm/vec4.hpp>

#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
class WorldText;
}  // namespace engine

class DamagePopup : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::WorldText> textMesh;  // found on the object or below it when empty
        float disappearTime = 0.5f;
        float fadeOutSpeed = 5.0f;  // alpha per second
        float moveYSpeed = 1.0f;    // metres per second
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    DamagePopup() = default;
    // The settings; the copy is set up afresh.
    DamagePopup(const DamagePopup& o) : engine::Component(o), settings(o.settings) {}

    void SetUp(std::string_view amount, std::optional<glm::vec4> colour = std::nullopt);

    const glm::vec4& TextColor() const { return textColor; }

    // After all the frame's updates, so it faces the camera where the camera ended up.
    void OnAfterFrame() override;

private:
    glm::vec4 textColor{1.0f};
    engine::Ref<engine::Entity> playerTransform;  // the main camera's object
};

// HealthBar: the HUD's read-out of the player's health, a bar and the number on it. It follows
// the player's health value on the hub (its message name, "PlayerHealth"; the payload is the
// new value), starts from the player's own Health when there is one, turns to its low colour
// under a fraction of the maximum, and flashes each time the value drops, so a player sees
// every hit, even one that takes little. The flash runs on real time: it also fades out when
// a fatal hit freezes the game.
#pragma once

#include <glm/vec4.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace VEZID {

class HealthBar : public engine::Component {
public:
    struct Settings {
        std::string eventName = "PlayerHealth";
        engine::Ref<engine::Image> fill;     // a filled image: its fill shows value / maximum
        engine::Ref<engine::Text> valueText;  // the value as a whole number
        engine::Ref<engine::Image> frame;    // lights up with the flash; may be empty
        float maxValue = 100.0f;             // taken from the player's Health when it has one
        float lowFraction = 0.3f;            // below this share of the maximum the bar is low
        float flashSeconds = 0.4f;
        glm::vec4 color{0.20f, 0.78f, 0.30f, 1.0f};
        glm::vec4 lowColor{0.90f, 0.20f, 0.15f, 1.0f};
        glm::vec4 flashColor{1.0f, 1.0f, 1.0f, 1.0f};
        glm::vec4 frameColor{0.0f, 0.0f, 0.0f, 0.55f};
        glm::vec4 frameFlashColor{0.85f, 0.10f, 0.08f, 0.9f};
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    HealthBar() = default;
    // The settings; the copy listens from its own enabling and reads the player again.
    HealthBar(const HealthBar& o) : engine::Component(o), settings(o.settings) {}

    float Value() const { return m_value; }
    // 1 right after a drop, falling to 0 over flashSeconds.
    float Flash() const { return m_flash; }
    int Drops() const { return m_drops; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;
    void OnFrame() override;

    // Shows `value` (a drop from the value shown starts the flash).
    void SetValue(float value);

private:
    void Show();

    float m_value = 100.0f;
    float m_flash = 0.0f;
    int m_drops = 0;
    int m_shownNumber = -1;
    engine::EventToken m_listener;
};

}  // namespace VEZID

// PainFader: the red flash of a hit. A full-screen image on the HUD (the object tagged
// "PainFade") is shown in its own colour when the hub message "PainFader" arrives and fades to
// nothing over about a second of game time; another "PainFader" during the flash starts it
// again at full colour. The player's hits send the message.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class PainFader : public engine::Component {
public:
    static constexpr const char* kMessage = "PainFader";

    struct Settings {
        engine::Ref<engine::Image> damageImage;
        glm::vec4 flashColour{1.0f, 0.0f, 0.0f, 0.5f};  // replaced at start by the image's colour
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    PainFader() = default;
    // The settings; the copy listens from its own enabling.
    PainFader(const PainFader& o) : engine::Component(o), settings(o.settings) {}

    // One step of the fade (every frame while a flash runs).
    void ShowDamageSprite();
    // Starts a flash, as the message does.
    void Flash();

    bool IsDamaged() const { return damaged; }
    float Progress() const { return t; }

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    bool damaged = false;
    float t = 0.0f;
    engine::EventToken m_listener;
};

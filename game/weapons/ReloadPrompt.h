// ReloadPrompt: a line of the HUD that tells the player what an empty magazine needs. It
// follows the magazine ("CurrentAmmo") and the reserve ("Ammo") on the hub while enabled: with
// the magazine empty it shows reloadText while rounds are left in reserve and noAmmoText when
// none are; otherwise, and for a weapon without ammunition (reserve -1), it is hidden.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class ReloadPrompt : public engine::Component {
public:
    enum class Shown { Nothing, Reload, NoAmmo };

    struct Settings {
        engine::Ref<engine::Text> text;  // activated and deactivated with what it says
        std::string reloadText = "R: Reload";
        std::string noAmmoText = "No ammo";
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    ReloadPrompt() = default;
    // The settings; the copy listens from its own enabling.
    ReloadPrompt(const ReloadPrompt& o) : engine::Component(o), settings(o.settings) {}

    Shown Showing() const { return m_shown; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;

private:
    void Update();

    float m_magazine = -1.0f;  // not heard yet
    float m_reserve = -1.0f;
    Shown m_shown = Shown::Nothing;
    std::vector<engine::EventToken> m_listeners;
};

// The player's HUD: shown while playing with the coin balance written in, faded out in every
// other screen state (through the view-model base's canvas-group fades).
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/ViewModel.h"

namespace engine {
class Entity;
class Text;
}  // namespace engine

class PlayerUIHandler : public Core::ViewModel {
public:
    struct Settings {
        engine::Ref<engine::Text> fundsText;               // may be missing
        std::vector<engine::Ref<engine::Entity>> hideOnMenu;  // no behaviour here
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    PlayerUIHandler() = default;

    void OnGameStateChanged(const Core::GameState& message) override;
};

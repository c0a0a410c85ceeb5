// The player's profile panel: coin balance, total score, the Story day and kills and the best
// Survival run. Filled at start when the ledger exists, and again on every ledger update while
// the panel is enabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class ProfileViewModel : public engine::Component {
public:
    struct Settings {
        // A missing one is skipped.
        engine::Ref<engine::Text> score;
        engine::Ref<engine::Text> coinValue;
        engine::Ref<engine::Text> campainDay;
        engine::Ref<engine::Text> campainKilled;
        engine::Ref<engine::Text> survivalDay;
        engine::Ref<engine::Text> survivalKilled;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;

    // Fills every label from the ledger and the player statistics.
    void Refresh();

private:
    engine::EventToken m_ledgerUpdates;
};

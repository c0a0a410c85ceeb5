// The level's end screen, for a win ("Survived!", the level's coins and the next-level button)
// and for a loss ("Defeat", no coins and the continue button), with the run's score, date,
// kills, the continue price and the coin balance. Opening the shop from it hides it at once;
// coming back shows it again as it was, without recomputing the labels. The coin balance
// follows the ledger while the screen is enabled.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/ViewModel.h"

namespace engine {
class Entity;
class Text;
class UiAnimator;
}  // namespace engine

namespace VEZID {
class LevelManager;
}

class CompleteViewModel : public Core::ViewModel {
public:
    static constexpr const char* kFadeInState = "CanvasFadeIn";
    static constexpr const char* kFadeOutState = "CanvasFadeOut";
    static constexpr const char* kWinTitle = "Survived!";
    static constexpr const char* kLossTitle = "Defeat";

    struct Settings {
        // A missing one skips the steps that need it.
        engine::Ref<engine::Text> Title;
        engine::Ref<engine::Text> score;
        engine::Ref<engine::Text> time;
        engine::Ref<engine::Text> killed;
        engine::Ref<engine::Text> coins;
        engine::Ref<engine::Text> continueFunds;
        engine::Ref<engine::Text> fundsText;
        engine::Ref<engine::Entity> ButtonContinue;
        engine::Ref<engine::Entity> ButtonNext;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    CompleteViewModel() = default;
    // The settings; the level manager, the animator and the ledger listener are taken again.
    CompleteViewModel(const CompleteViewModel& o) : Core::ViewModel(o), settings(o.settings) {}

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;
    void OnGameStateChanged(const Core::GameState& message) override;

    VEZID::LevelManager* LevelManager() const;

private:
    void FillLabels(Core::GameState::SubState sub);
    void RefreshFunds();
    void SetAnimatorEnabled(bool enabled);

    engine::Ref<VEZID::LevelManager> _levelManager;  // found at start
    engine::Ref<engine::UiAnimator> _animator;      // found at creation
    engine::EventToken m_ledgerUpdates;
};

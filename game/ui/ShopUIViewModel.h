// Opens the shop with the game state: "paused" with the sub-state "shop" shows the pause
// screen (from the HUD or the end screen it may be hidden) with its "Shop" panel current and
// rebuilds the shop; any state but "paused" hides it again. On the pause screen's root, beside
// its PauseViewModel and TopPanelHandler.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/ViewModel.h"

namespace engine {
class UiAnimator;
}
class TopPanelHandler;

class ShopUIViewModel : public Core::ViewModel {
public:
    static constexpr const char* kFadeIn = "CanvasFadeIn";
    static constexpr const char* kFadeOut = "CanvasFadeOut";

    struct Settings {
        int shopPanelIndex = 1;  // the "Shop" panel among the top panels
        bool operator==(const Settings&) const = default;
    };
    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnCreate() override;
    void OnGameStateChanged(const Core::GameState& message) override;

private:
    engine::Ref<TopPanelHandler> _topPanelHandler;
    engine::Ref<engine::UiAnimator> _animator;
};

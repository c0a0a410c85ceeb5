// The shop follows the game state.
#include "game/ui/ShopUIViewModel.h"

#include "engine/core/Entity.h"
#include "engine/ui/UiAnimator.h"
#include "game/ui/TopPanelHandler.h"

void ShopUIViewModel::OnCreate() {
    Core::ViewModel::OnCreate();
    _topPanelHandler = Get<TopPanelHandler>();
    _animator = Get<engine::UiAnimator>();
}

void ShopUIViewModel::OnGameStateChanged(const Core::GameState& message) {
    using State = Core::GameState::State;
    engine::UiAnimator* a = _animator.Get();
    if (message.Current() != State::Paused) {
        if (a && Alpha() > 0.0f) {
            a->SetEnabled(true);
            a->Play(kFadeOut);
        }
        return;
    }
    if (message.Sub() != Core::GameState::SubState::Shop) return;
    if (Alpha() < 1.0f) {
        if (a) {
            a->SetEnabled(true);
            if (!a->Play(kFadeIn)) ShowAtOnce();
        } else {
            ShowAtOnce();
        }
    }
    // Onto the shop panel from another one is a switch (the old panel fades out); on it
    // already, the panels are set up again from scratch. Either way the shop is rebuilt.
    if (TopPanelHandler* top = _topPanelHandler.Get()) {
        if (top->settings.currentPanelIndex != settings.shopPanelIndex)
            top->PanelAnim(settings.shopPanelIndex);
        else
            top->Init();
    }
}

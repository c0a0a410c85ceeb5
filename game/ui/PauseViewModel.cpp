// The pause screen's reaction to the game state.
#include "game/ui/PauseViewModel.h"

#include "engine/core/Entity.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiAnimator.h"

// Turns each game-state message into a switch of the pause button and, where the state calls for
// it, a fade. Both fades try the animator taken here first and fall back to the inherited instant
// change when there is none or it refuses the state.
void PauseViewModel::OnCreate() {
    Core::ViewModel::OnCreate();
    animator = Get<engine::UiAnimator>();
}

void PauseViewModel::SetPauseButton(bool shown) {
    if (engine::Entity* b = settings.pauseButton.Get()) b->Activate(shown);
}

void PauseViewModel::FadeIn() {
    engine::CanvasGroup* g = canvasGroup.Get();
    // A canvas already at full alpha is left alone, so a repeated pause message doesn't restart
    // the fade.
    if (!g || g->Alpha() >= 1.0f) return;
    if (engine::UiAnimator* a = animator.Get()) {
        a->SetEnabled(true);
        if (a->Play(kFadeInState)) return;
    }
    ShowAtOnce();
}

void PauseViewModel::FadeOut() {
    engine::CanvasGroup* g = canvasGroup.Get();
    if (!g || g->Alpha() <= 0.0f) return;
    if (engine::UiAnimator* a = animator.Get()) {
        a->SetEnabled(true);
        if (a->Play(kFadeOutState)) return;
    }
    HideAtOnce();
}

void PauseViewModel::OnGameStateChanged(const Core::GameState& message) {
    using State = Core::GameState::State;
    if (message.Current() == State::Normal) {
        SetPauseButton(true);
        FadeOut();
    } else if (message.Current() == State::Paused) {
        SetPauseButton(false);
        // Paused for the shop (or a popup): the shop shows itself, this screen stays as it is.
        if (message.Sub() == Core::GameState::SubState::Pause) FadeIn();
    } else {
        // Any state besides Normal and Paused lands here.
        SetPauseButton(false);
        FadeOut();
    }
}

// The end screen's reaction to the game state, and its labels.
#include "game/ui/CompleteViewModel.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/core/GameServices.h"
#include "game/core/Store.h"
#include "game/level/LevelManager.h"

namespace {
// Drives the end screen from the game state: it fades the view in or out, fills the labels from
// the level manager and the purchase ledger, and chooses between the next and continue buttons.
// The animator is looked up at creation and the level manager at start, and the code copes with
// either being absent. While the screen is enabled, a ledger subscription refreshes the coin
// balance alone.
void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}
void SetLabel(const engine::Ref<engine::Text>& label, long long value) {
    if (engine::Text* t = label.Get()) t->SetInt(value);
}
void SetShown(const engine::Ref<engine::Entity>& e, bool shown) {
    if (engine::Entity* entity = e.Get()) entity->Activate(shown);
}
}  // namespace

void CompleteViewModel::OnCreate() {
    Core::ViewModel::OnCreate();
    _animator = Get<engine::UiAnimator>();
}

void CompleteViewModel::OnEnabled() {
    // The handler holds a plain this, so the subscription is kept in a token that OnDisabled
    // resets. Without a ledger there is nothing to follow and the token stays empty.
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        m_ledgerUpdates = ledger->DataUpdated.Subscribe([this](const std::string&) { RefreshFunds(); });
}

void CompleteViewModel::OnDisabled() { m_ledgerUpdates.Reset(); }

void CompleteViewModel::OnStart() { _levelManager = Store::Get<VEZID::LevelManager>(Store::LevelManager); }

VEZID::LevelManager* CompleteViewModel::LevelManager() const { return _levelManager.Get(); }

void CompleteViewModel::SetAnimatorEnabled(bool enabled) {
    if (engine::UiAnimator* a = _animator.Get()) a->SetEnabled(enabled);
}

void CompleteViewModel::OnGameStateChanged(const Core::GameState& message) {
    using State = Core::GameState::State;
    using SubState = Core::GameState::SubState;
    // Read before any branch starts a fade, so the tests below see the view as it was when the
    // message came.
    const float alpha = Alpha();

    if (message.Current() == State::Paused && message.Sub() == SubState::Shop) {
        // The shop opens from this screen: out of the way at once.
        SetAnimatorEnabled(false);
        Core::ViewModel::FadeOut();
        return;
    }
    // Must come before the plain GameOver test, which would also match and fill the labels again.
    if (message.Current() == State::GameOver && message.Old() == State::Paused) {
        // Back from the shop: shown again with the labels it had.
        SetAnimatorEnabled(false);
        Core::ViewModel::FadeIn();
        return;
    }
    if (message.Current() == State::GameOver) {
        // A view already at alpha 1 does not replay its fade, but its labels are still filled
        // below. At 0.4, halfway through a fade, it plays the fade in.
        if (alpha >= 0.0f && alpha < 1.0f) {
            if (engine::Entity* v = view.Get()) v->Activate(true);
            if (engine::UiAnimator* a = _animator.Get()) {
                a->SetEnabled(true);
                a->Play(kFadeInState);
            } else {
                ShowAtOnce();
            }
        }
        FillLabels(message.Sub());
        return;
    }
    // Reached for the states not handled above. At alpha 0 the screen is already hidden, so no
    // fade out is played.
    if (alpha > 0.0f) {
        if (engine::Entity* v = view.Get()) v->Activate(false);
        if (engine::UiAnimator* a = _animator.Get()) {
            a->SetEnabled(true);
            a->Play(kFadeOutState);
        } else {
            HideAtOnce();
        }
    }
}

// Any sub-state other than Complete counts as a loss. Without a level manager the score, date,
// kills and continue price keep their earlier text, while the title, buttons and balance are still
// set.
void CompleteViewModel::FillLabels(Core::GameState::SubState sub) {
    if (const VEZID::LevelManager* lm = _levelManager.Get()) {
        SetLabel(settings.score, lm->LevelScore());
        SetLabel(settings.time, lm->GetLevelDate());
        SetLabel(settings.killed, lm->LevelKilled());
        SetLabel(settings.continueFunds, lm->ContinueFunds());
    } else {
        engine::Log::Warn("[CompleteViewModel] no level manager: the run's results are not shown");
    }
    RefreshFunds();
    if (sub != Core::GameState::SubState::Complete) {
        SetLabel(settings.Title, std::string(kLossTitle));
        SetLabel(settings.coins, std::string("0"));
        SetShown(settings.ButtonNext, false);
        SetShown(settings.ButtonContinue, true);
    } else {
        SetLabel(settings.Title, std::string(kWinTitle));
        // The coins come from the level manager, so without one this label is left as it was,
        // unlike the loss case, which writes a fixed 0.
        if (const VEZID::LevelManager* lm = _levelManager.Get()) SetLabel(settings.coins, lm->LevelCoins());
        SetShown(settings.ButtonNext, true);
        SetShown(settings.ButtonContinue, false);
    }
}

void CompleteViewModel::RefreshFunds() {
    if (const engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        SetLabel(settings.fundsText, ledger->GetFunds(engine::PurchaseLedger::kCoins));
}

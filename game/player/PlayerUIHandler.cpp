// The player's HUD follows the screen state and shows the coins on entering play.
#include "game/player/PlayerUIHandler.h"

#include <string>

#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Text.h"
#include "game/core/GameServices.h"

void PlayerUIHandler::OnGameStateChanged(const Core::GameState& message) {
    if (message.Current() != Core::GameState::State::Normal) {
        FadeOut();
        return;
    }
    if (engine::Text* text = settings.fundsText.Get()) {
        const engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger;
        text->SetText(std::to_string(ledger ? ledger->GetFunds(engine::PurchaseLedger::kCoins) : 0));
    }
    FadeIn();
}

// The level's pause key.
#include "game/ui/PauseKey.h"

#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"
#include "game/core/Input.h"

// Turns a press of the pause button into one call on the game UI manager, chosen by its main and
// sub state; other states, or no manager, ignore the press.
void PauseKey::OnFrame() {
    if (!VEZID::Input::GetButtonDown(kButton)) return;
    Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
    if (!ui) return;
    using State = Core::GameState::State;
    using Sub = Core::GameState::SubState;
    if (ui->stateMain() == State::Normal)
        ui->OnPauseButton();
    else if (ui->stateMain() == State::Paused && ui->stateSub() == Sub::Pause)
        ui->OnResumeButton();
    else if (ui->stateMain() == State::Paused && ui->stateSub() == Sub::Shop)
        ui->OnShopReturnButton();
}

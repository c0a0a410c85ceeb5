// The on-screen controls follow the game state.
#include "game/ui/InputUIHandler.h"

void InputUIHandler::OnGameStateChanged(const Core::GameState& message) {
    if (message.Current() == Core::GameState::State::Normal)
        FadeIn();
    else
        FadeOut();
}

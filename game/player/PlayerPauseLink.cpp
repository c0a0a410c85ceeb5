// Interim pause link of the first-person controller.
#include "game/player/PlayerPauseLink.h"

#include "engine/core/World.h"
#include "game/core/GameState.h"
#include "game/core/ViewModel.h"
#include "game/player/VEZIDController.h"

namespace VEZID {

// Turns each screen-state message into a pause or resume of the controller on the same object. The
// controller is fetched per message, and SetPause runs only when the wanted state differs from the
// current one, so repeats do nothing.
void PlayerPauseLink::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(Core::ViewModel::kGameStateMessage, [this](const engine::HubMessage& m) {
        const Core::GameState* state = m.payload.AsPtr<Core::GameState>();
        VEZIDController* controller = GetComponent<VEZIDController>();
        if (!state || !controller) return;
        const bool pause = state->Current() != Core::GameState::State::Normal;
        if (pause != controller->IsPaused()) controller->SetPause(pause);
    });
}

void PlayerPauseLink::OnDisabled() { m_listener.Reset(); }

}  // namespace VEZID

// The on-screen controls: shown while playing, hidden in every other state. They fade with
// the view-model base (the canvas-group clips, or at once).
#pragma once

#include "game/core/ViewModel.h"

class InputUIHandler : public Core::ViewModel {
public:
    void OnGameStateChanged(const Core::GameState& message) override;
};

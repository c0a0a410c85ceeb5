// The zombie attacking the player in its melee zone: it faces the player and draws a new
// attack every frame; the blow itself is dealt by its hand triggers while the attack
// animation holds their parameter up. A player that leaves the zone is chased again; one that
// is no longer seen leaves the zombie alerted or idle (even chance).
#pragma once

#include "game/ai/AIZombieState.h"

namespace Morvane {

class AIZombieState_Attack : public AIZombieState {
public:
    struct Settings {
        float _speed = 0.0f;
        float _stoppingDistance = 1.0f;
        float _slerpSpeed = 5.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Attack() = default;

    AIStateType GetStateType() const override { return AIStateType::Attack; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnExitState() override;
};

}  // namespace Morvane

// The zombie standing: it waits a random while, then turns towards its next waypoint (through
// Alerted, which hands over to Patrol); seeing the player or food starts a pursuit, seeing a
// light or hearing a sound alerts it.
#pragma once

#include <glm/vec2.hpp>

#include "game/ai/AIZombieState.h"

namespace Morvane {

class AIZombieState_Idle : public AIZombieState {
public:
    struct Settings {
        // Bounds of the idle time in seconds.
        glm::vec2 _idleTimeRange{10.0f, 30.0f};
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Idle() = default;
    // The settings; the idle clock starts afresh.
    AIZombieState_Idle(const AIZombieState_Idle& o) : AIZombieState(o), settings(o.settings) {}

    AIStateType GetStateType() const override { return AIStateType::Idle; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;

    float idleTime() const { return _idleTime; }
    float timer() const { return _timer; }

private:
    float _idleTime = 0.0f;
    float _timer = 0.0f;
};

}  // namespace Morvane

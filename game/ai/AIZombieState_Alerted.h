// The zombie on its guard: it stands and turns on the spot, searching. It turns towards a
// sound (by its intelligence, else at random), chases it once it faces it, hands over to
// Patrol once its waypoint lies ahead, and may scream when it sees the player (at most once a
// visit and once every _screamFrequency seconds) before giving chase.
#pragma once

#include "game/ai/AIZombieState.h"

namespace Morvane {

class AIZombieState_Alerted : public AIZombieState {
public:
    struct Settings {
        float _maxDuration = 10.0f;            // replaced on every entry
        float _waypointAngleThreshold = 90.0f;  // degrees
        float _threatAngleThreshold = 10.0f;    // degrees
        float _directionChangeTime = 1.5f;      // seconds between turn decisions
        float _slerpSpeed = 45.0f;              // degrees per second of turning on the spot
        float _screamFrequency = 120.0f;        // seconds between screams
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Alerted() = default;
    // The settings; the visit's clocks start afresh.
    AIZombieState_Alerted(const AIZombieState_Alerted& o);

    AIStateType GetStateType() const override { return AIStateType::Alerted; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;

    float timer() const { return _timer; }
    float screamChance() const { return _screamChance; }
    float nextScream() const { return _nextScream; }

private:
    // The next waypoint made the target and the agent's destination; false (with a log line
    // once) when there is none to have.
    bool RequestWaypoint(bool increment);
    // Degrees off the nose under which a waypoint sends the zombie back to Patrol.
    float ResumePatrolAngle() const;

    float _timer = 0.0f;
    float _directionChangeTimer = 0.0f;
    float _screamChance = 0.0f;
    float _nextScream = 0.0f;
};

}  // namespace Morvane

// The zombie chasing its target over the navmesh with a gait drawn on entry (walk, jog or
// run; no running before day 5). It re-paths to a moving target at a pace that grows with the
// distance, slows once when it gets within 3 units, attacks when the player is in its melee
// zone, feeds at food it reaches, and gives up after _maxDuration seconds.
//
// The target is usually the threat slot's own record (that is how the calm states hand over),
// so its position always equals the slot's and tells nothing of a move. A player in sight is
// therefore compared with where the agent is headed: once the player stands farther than
// kRepathTolerance from the agent's destination (on the ground plane), the next re-path the
// pace allows goes to the player.
#pragma once

#include <array>

#include "game/ai/AIZombieState.h"

namespace engine {
class NavAgent;
}

namespace Morvane {

class AIZombieState_Pursuit : public AIZombieState {
public:
    // Within this many units the zombie slows down once.
    static constexpr float kSlowDownDistance = 3.0f;
    // The day from which a zombie may run.
    static constexpr int kRunningDay = 5;
    // A seen player this far (metres, on the ground plane) from the agent's destination has
    // moved: the destination lies on the navmesh, a little off the player's own point.
    static constexpr float kRepathTolerance = 0.25f;

    struct Settings {
        float _speed = 1.0f;  // gait, chosen on entry: 1 walk, 2 jog, 3 run
        float _slerpSpeed = 5.0f;
        float _repathDistanceMultiplier = 0.035f;
        float _repathVisualMinDuration = 0.05f;
        float _repathVisualMaxDuration = 5.0f;
        float _repathAudioMinDuration = 0.25f;
        float _repathAudioMaxDuration = 5.0f;
        float _maxDuration = 40.0f;
        std::array<float, 3> rateTable1{0.7f, 0.2f, 0.1f};  // target nearer than 10
        std::array<float, 3> rateTable2{0.1f, 0.4f, 0.5f};  // otherwise
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    AIZombieState_Pursuit() = default;
    // The settings; the chase's clocks start afresh.
    AIZombieState_Pursuit(const AIZombieState_Pursuit& o);

    AIStateType GetStateType() const override { return AIStateType::Pursuit; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;

    float gait() const { return settings._speed; }
    float modifiedSpeed() const { return _modifiedSpeed; }
    float timer() const { return _timer; }
    float repathTimer() const { return _repathTimer; }
    // How many times this visit set a new destination after the one taken on entry.
    int repaths() const { return m_repaths; }

private:
    void Repath(const glm::vec3& position);
    // The agent's destination lies farther than kRepathTolerance from `position`.
    static bool HeadedAwayFrom(const engine::NavAgent* agent, const glm::vec3& position);

    float _timer = 0.0f;
    float _repathTimer = 0.0f;
    float _modifiedSpeed = 0.0f;
    int m_repaths = 0;
    bool m_giveUp = false;  // nothing to chase was found on entry
};

}  // namespace Morvane

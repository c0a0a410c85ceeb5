// A stand-in enemy for tests of the level's machinery (spawners, pools, counts): an Agent with
// a Health on a pooled template ("TestZombie"). It does nothing by itself; a test kills it with
// Die() (it counts itself out and goes back to the pool 3 s later, like a dead zombie).
// TestWalker builds on it with a body that walks up to the player.
#pragma once

#include "engine/core/Routine.h"
#include "game/level/Agent.h"

namespace engine {
class Templates;
}

namespace VEZID {

class TestAgent : public Agent {
public:
    static constexpr const char* kTemplateName = "TestZombie";
    // Seconds a dead test agent lies before it goes back to the pool.
    static constexpr float kDespawnDelay = 3.0f;

    TestAgent() = default;
    TestAgent(const TestAgent& o) : Agent(o) {}

    void Initialize() override;
    // Dies in play: health to 0, counted out (Uninitialize(false)), back to the pool after
    // kDespawnDelay seconds of game time. A second call does nothing.
    virtual void Die();
    bool IsDead() const { return m_dead; }
    // Game seconds since it entered play.
    float AliveTime() const;

    // Registers the "TestZombie" template: a root "TestZombie" (tag "AI Entity") with a
    // TestAgent and a Health of 100, and a child "Body".
    static void RegisterTemplate(engine::Templates& templates);

protected:
    engine::Routine DespawnLater();

    float m_enteredAt = 0.0f;
    bool m_dead = false;
};

}  // namespace VEZID

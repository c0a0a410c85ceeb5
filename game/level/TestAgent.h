// A stand-in enemy for tests and headless runs until the real zombies exist: an Agent with a
// Health on a pooled template ("TestZombie"). It does nothing by itself; the interim
// auto-player kills it (it counts itself out and goes back to the pool 3 s later, like a dead
// zombie) and lets it bite the player once it has been alive long enough.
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
    void Die();
    bool IsDead() const { return m_dead; }
    // Game seconds since it entered play.
    float AliveTime() const;
    // Bites that have come due since the last call for an agent that bites first after
    // `delay` seconds alive and then every `interval` seconds; counts them as dealt.
    int TakeDueBites(float delay, float interval);

    // Registers the "TestZombie" template: a root "TestZombie" (tag "AI Entity") with a
    // TestAgent and a Health of 100, and a child "Body".
    static void RegisterTemplate(engine::Templates& templates);

private:
    engine::Routine DespawnLater();

    float m_enteredAt = 0.0f;
    int m_bitesDealt = 0;
    bool m_dead = false;
};

}  // namespace VEZID

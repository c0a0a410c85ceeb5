// A stand-in enemy for tests and headless runs until the real zombies exist: an Agent with a
// Health on a pooled template ("TestZombie"). It does nothing by itself; the interim
// auto-player kills it (it counts itself out and goes back to the pool 3 s later, like a dead
// zombie) and lets it bite the player once its bite clock has run long enough (for this one:
// the time it has been alive, as if it could reach the player from anywhere). TestWalker
// builds on it with a body that walks up to the player.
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
    // Seconds its bites are counted from: its time alive here. Negative: it cannot bite now.
    virtual float BiteClock() const { return AliveTime(); }
    // Whether it has to walk up to the player before it can bite (its bite clock starts there).
    virtual bool WalksUp() const { return false; }
    // Bites that have come due since the last call for an agent that bites first once its bite
    // clock passes `delay` seconds and then every `interval` seconds; counts them as dealt.
    int TakeDueBites(float delay, float interval);

    // Registers the "TestZombie" template: a root "TestZombie" (tag "AI Entity") with a
    // TestAgent and a Health of 100, and a child "Body".
    static void RegisterTemplate(engine::Templates& templates);

protected:
    engine::Routine DespawnLater();

    float m_enteredAt = 0.0f;
    int m_bitesDealt = 0;
    bool m_dead = false;
};

}  // namespace VEZID

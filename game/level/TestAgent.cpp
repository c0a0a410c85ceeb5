// Stand-in enemy for tests and headless runs, and its pooled template.
#include "game/level/TestAgent.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/player/Health.h"

namespace VEZID {

void TestAgent::Initialize() {
    // Pooled copies are reused: with the flag left set, Die would return at once and TakeDueBites
    // would give 0.
    m_dead = false;
    m_bitesDealt = 0;
    m_enteredAt = GetWorld().GetTime().TimeSinceStart();
    if (Health* h = GetComponent<Health>()) h->Fill(false);
    Agent::Initialize();
}

float TestAgent::AliveTime() const { return GetWorld().GetTime().TimeSinceStart() - m_enteredAt; }

int TestAgent::TakeDueBites(float delay, float interval) {
    const float clock = BiteClock();
    if (m_dead || clock < 0.0f || clock <= delay || interval <= 0.0f) return 0;
    // The first bite falls due just past the delay, hence the + 1: with delay 2, interval 1.5 and
    // clock 5.2, floor(3.2 / 1.5) + 1 = 3 are due; with 1 dealt before, 2 are returned.
    const int due = static_cast<int>(std::floor((clock - delay) / interval)) + 1;
    const int fresh = due - m_bitesDealt;
    // Stored even when lower, as after a bite clock that started over: that call returns 0.
    m_bitesDealt = due;
    return fresh > 0 ? fresh : 0;
}

void TestAgent::Die() {
    if (m_dead) return;
    // Set first, so a second call neither counts the agent out again nor starts another despawn.
    m_dead = true;
    if (Health* h = GetComponent<Health>()) h->SetValue(0);
    Uninitialize(false);
    StartRoutine(DespawnLater(), "Despawn");
}

engine::Routine TestAgent::DespawnLater() {
    co_await engine::Seconds(kDespawnDelay);
    GetWorld().GetPool().Despawn(GetEntity().Root());
}

void TestAgent::RegisterTemplate(engine::Templates& templates) {
    templates.Register(kTemplateName, [](engine::World& world) {
        engine::Entity* root = world.CreateEntity(kTemplateName);
        root->SetTag("AI Entity");
        root->AddComponent<TestAgent>();
        Health* health = root->AddComponent<Health>();
        health->m_HealthValue.m_Value = 100.0f;
        health->m_HealthValue.m_MaxValue = 100.0f;
        world.CreateEntity("Body", root);
        return root;
    });
}

}  // namespace VEZID

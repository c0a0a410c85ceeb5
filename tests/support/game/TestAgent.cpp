// Stand-in enemy for tests of the level machinery, and its pooled template.
#include "tests/support/game/TestAgent.h"

#include "engine/core/World.h"
#include "game/damage/Health.h"

namespace VEZID {

// Called again when a pooled agent is reused, so the death flag, the entry time and the health are
// all reset here, or it would come back dead.
void TestAgent::Initialize() {
    m_dead = false;
    m_enteredAt = GetWorld().GetTime().TimeSinceStart();
    if (Health* h = Get<Health>()) h->Fill(false);
    Agent::Initialize();
}

float TestAgent::AliveTime() const { return GetWorld().GetTime().TimeSinceStart() - m_enteredAt; }

// The flag is set before anything else, so a repeated call neither counts the agent out twice nor
// starts a second despawn.
void TestAgent::Die() {
    if (m_dead) return;
    m_dead = true;
    if (Health* h = Get<Health>()) h->SetValue(0);
    Uninitialize(false);
    StartRoutine(DespawnLater(), "Despawn");
}

// Waits in game time, then hands back the root object, which is what the template made, with its
// "Body" child.
engine::Routine TestAgent::DespawnLater() {
    co_await engine::Seconds(kDespawnDelay);
    GetWorld().GetPool().Despawn(GetEntity().Root());
}

void TestAgent::RegisterTemplate(engine::Templates& templates) {
    templates.Register(kTemplateName, [](engine::World& world) {
        engine::Entity* root = world.CreateEntity(kTemplateName);
        root->SetTag("AI Entity");
        root->Add<TestAgent>();
        Health* health = root->Add<Health>();
        health->settings.m_HealthValue.m_Value = 100.0f;
        health->settings.m_HealthValue.m_MaxValue = 100.0f;
        world.CreateEntity("Body", root);
        return root;
    });
}

}  // namespace VEZID

// Agents and the shared agent manager: binding for the agent's life, the enter / death
// announcements, going back to the spawn point, removal by the level, and the test agent with
// its pooled template.
#include "game/level/Agent.h"

#include "tests/support/engine/TestWorld.h"
#include "game/core/Binder.h"
#include "game/damage/Health.h"
#include "game/level/IAgentManager.h"
#include "tests/support/game/TestAgent.h"
#include "game/damage/Health.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using VEZID::Agent;
using VEZID::IAgentManager;
using VEZID::TestAgent;

// Fixture whose world has the TestAgent template registered before a test body runs, so spawning
// by that template's name works from the first line. The two vectors hold, in order of arrival,
// the agents the manager announces once Listen has been called.
class AgentTest : public ::testing::Test {
protected:
    AgentTest() { TestAgent::RegisterTemplate(world.GetTemplates()); }

    // Spawns through the pool, not by creating an entity directly, so the despawn and reuse tests
    // see the pool's own counts. Gives null if the spawn yields no entity.
    TestAgent* SpawnAt(const glm::vec3& pos) {
        engine::Entity* e = world.GetPool().Spawn(TestAgent::kTemplateName, pos, glm::quat(1, 0, 0, 0));
        return e ? e->Get<TestAgent>() : nullptr;
    }

    // Records the manager's callbacks.
    void Listen(IAgentManager& m) {
        m_created = m.OnCreated.Subscribe([this](Agent* a) { created.push_back(a); });
        m_destroyed = m.OnDestroyed.Subscribe([this](Agent* a) { destroyed.push_back(a); });
    }

    engine::TestWorld world;
    std::vector<Agent*> created;
    std::vector<Agent*> destroyed;

private:
    // Declared after the world and the vectors, so the tokens are destroyed before the vectors
    // their callbacks write to.
    engine::EventToken m_created;
    engine::EventToken m_destroyed;
};

TEST_F(AgentTest, AgentsShareOneManagerWhileAnyOfThemLives) {
    // The binding is shared beyond one world, so a manager left bound by an earlier test would
    // spoil the counts below.
    ASSERT_FALSE(Binder<IAgentManager>::Has());
    engine::Entity* e1 = world.CreateEntity("A");
    Agent* a = e1->Add<Agent>();
    Agent* b = world.CreateEntity("B")->Add<Agent>();
    ASSERT_NE(a->Manager(), nullptr);
    EXPECT_EQ(a->Manager(), b->Manager());
    // The count follows living agents, not managers: two agents hold one shared instance, and it
    // is unbound only when the second agent goes.
    EXPECT_EQ(Binder<IAgentManager>::Count(), 2);
    world.DestroyNow(e1);
    EXPECT_EQ(Binder<IAgentManager>::Count(), 1);
    world.DestroyNow(&b->GetEntity());
    EXPECT_FALSE(Binder<IAgentManager>::Has());
}

TEST_F(AgentTest, InitializeAnnouncesAndRemembersWhereUninitializeAnnouncesOnlyDeaths) {
    TestAgent* a = SpawnAt(glm::vec3(3.0f, 1.0f, -2.0f));
    ASSERT_NE(a, nullptr);
    Listen(*a->Manager());
    a->Initialize();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], a);
    EXPECT_EQ(a->Origin(), glm::vec3(3.0f, 1.0f, -2.0f));

    // The flag decides whether the end is announced: true leaves quietly, false reports a death.
    a->Uninitialize(true);
    EXPECT_TRUE(destroyed.empty());
    a->Uninitialize(false);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], a);
}

TEST_F(AgentTest, ResetGoesBackToTheSpawnPointKeepingTheHeight) {
    TestAgent* a = SpawnAt(glm::vec3(3.0f, 1.0f, -2.0f));
    a->Initialize();
    a->GetTransform().SetPosition(glm::vec3(-7.0f, 4.0f, 9.0f));
    a->Reset();
    // Only x and z return to the spawn point. The height 4 comes from where the agent stood, not
    // the 1 it was spawned at.
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(3.0f, 4.0f, -2.0f));
}

TEST_F(AgentTest, KillSelfReturnsTheWholeObjectToThePoolWithoutAnnouncing) {
    TestAgent* a = SpawnAt(glm::vec3(0.0f));
    Listen(*a->Manager());
    a->Initialize();
    a->KillSelf();
    EXPECT_TRUE(destroyed.empty());
    EXPECT_FALSE(a->GetEntity().IsActive());
    EXPECT_EQ(world.GetPool().SpawnedCount(TestAgent::kTemplateName), 0);
    EXPECT_EQ(world.GetPool().AvailableCount(TestAgent::kTemplateName), 1);
    // The copy is reused by the next spawn.
    EXPECT_EQ(SpawnAt(glm::vec3(1.0f)), a);
}

// The agent sits on the child "Brain" while the pool tracks "Nested", so KillSelf has to reach the
// spawned root, not just its own entity.
TEST_F(AgentTest, KillSelfOnAChildAgentDespawnsItsRoot) {
    world.GetTemplates().Register("Nested", [](engine::World& w) {
        engine::Entity* root = w.CreateEntity("Nested");
        w.CreateEntity("Brain", root)->Add<Agent>();
        return root;
    });
    engine::Entity* root = world.GetPool().Spawn("Nested", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    Agent* a = root->FindInChildren<Agent>();
    ASSERT_NE(a, nullptr);
    a->KillSelf();
    EXPECT_FALSE(root->IsActive());
    EXPECT_EQ(world.GetPool().SpawnedCount("Nested"), 0);
}

TEST_F(AgentTest, TestZombieTemplateCarriesAnAgentAndFullHealth) {
    TestAgent* a = SpawnAt(glm::vec3(0.0f));
    ASSERT_NE(a, nullptr);
    engine::Entity& root = a->GetEntity();
    EXPECT_EQ(root.Name(), TestAgent::kTemplateName);
    EXPECT_EQ(root.Tag(), "AI Entity");
    VEZID::Health* h = root.Get<VEZID::Health>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Value(), 100);
    EXPECT_NE(root.FindChild("Body"), nullptr);
}

TEST_F(AgentTest, TestAgentDiesOnceAndGoesBackToThePoolThreeSecondsLater) {
    TestAgent* a = SpawnAt(glm::vec3(0.0f));
    Listen(*a->Manager());
    a->Initialize();
    world.StepSeconds(2.0f);
    EXPECT_NEAR(a->AliveTime(), 2.0f, 0.03f);
    a->Die();
    // The second call must change nothing, or the death would be announced twice.
    a->Die();
    EXPECT_TRUE(a->IsDead());
    EXPECT_EQ(destroyed.size(), 1u);
    EXPECT_FALSE(a->Get<VEZID::Health>()->IsAlive());
    // 2.9 s after death the body is still there; 0.2 s more makes 3.1 s, past the three second
    // delay.
    world.StepSeconds(2.9f);
    EXPECT_TRUE(a->GetEntity().IsActive());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(a->GetEntity().IsActive());

    // Reused: alive again with full health.
    TestAgent* again = SpawnAt(glm::vec3(0.0f));
    // The pool hands back the very same object, so the dead flag and the emptied health must have
    // been reset by the time Initialize returns.
    ASSERT_EQ(again, a);
    a->Initialize();
    EXPECT_FALSE(a->IsDead());
    EXPECT_EQ(a->Get<VEZID::Health>()->Value(), 100);
    EXPECT_EQ(created.size(), 2u);
}

}  // namespace

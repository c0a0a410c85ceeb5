// The behaviour on the real zombie template (skeleton, animator on the "Zombie" controller,
// hand triggers): it comes at a player standing in the yard, attacks it in reach, and its
// hands hurt the stand-in player through "TakeDamage".
#include "AIBehaviourTestSupport.h"

#include <glm/geometric.hpp>

#include "game/player/PlayerHandler.h"

namespace {

using namespace behaviour_test;

engine::Entity* SpawnZombie(YardWorld& y, const glm::vec3& at, float yaw) {
    return y.world.GetTemplates().Make("Zombie_A", at, Yaw(yaw));
}

TEST(AIBehaviourZombie, ComesAtAStandingPlayerAndItsHandsHurtIt) {
    YardWorld y(13);
    VEZID::ZombieTemplate::Register(y.world.GetTemplates(), "Zombie_A", 0);
    VEZID::TestPlayer* p = y.MakePlayer({0, 0, 0}, 180.0f);
    engine::Entity* z = SpawnZombie(y, {0, 0, 7}, 180.0f);
    ASSERT_NE(z, nullptr);
    auto* brain = z->Get<AIZombieStateMachine>();
    ASSERT_NE(brain, nullptr);
    VEZID::Health* hp = p->Get<VEZID::Health>();

    ASSERT_TRUE(y.world.StepUntil([&] { return brain->currentStateType() == AIStateType::Pursuit; }, 100))
        << "it sees the player";
    ASSERT_TRUE(y.world.StepUntil([&] { return brain->currentStateType() == AIStateType::Attack; }, 1500))
        << "it reaches the player";
    EXPECT_LT(glm::distance(z->GetTransform().Position(), glm::vec3(0)), 2.0f);
    ASSERT_TRUE(y.world.StepUntil([&] { return hp->settings.m_HealthValue.m_Value < 100.0f; }, 1500)) << "a blow lands";
    EXPECT_TRUE(p->Handler()->IsAlive());
}

}  // namespace

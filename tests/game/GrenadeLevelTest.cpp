// A grenade in a real Story day: the player's G throws the grenade along the view into a group
// of the day's zombies, and its blast knocks them over (into their ragdolls) and kills the
// nearest, the kills credited to the player.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

#include "engine/navigation/NavAgent.h"
#include "engine/render/Camera.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/player/VEZIDController.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/explosionForce.h"
#include "game/weapons/grenade.h"

namespace {

using level_test::GameRun;
using level_test::LivingZombies;
using Velmora::GamePlayMode;

using test_support::KnockedOver;

TEST(GrenadeLevel, GThrowsAGrenadeIntoAZombieGroupThatKnocksThemOver) {
    GameRun run(3);
    engine::ScriptedInputSource* input = run.AddInput();
    ASSERT_TRUE(run.Play(GamePlayMode::Story, 1));
    run.PassIntro();
    ASSERT_TRUE(run.world.StepUntil([] { return LivingZombies().size() >= 3; }, 60 * 60, GameRun::kFrame))
        << "the day's zombies did not come";
    VEZID::PlayerHandler* player = GameRun::Player();
    ASSERT_NE(player->GetWeaponManager(), nullptr);
    ASSERT_TRUE(run.world.StepUntil([&] { return !player->GetWeaponManager()->IsSwitching(); }, 120, GameRun::kFrame));

    // Three of them gathered ahead of the player, where a grenade thrown along the view lands.
    std::vector<VEZID::ZombieHandler*> group = LivingZombies();
    group.resize(3);
    test_support::GatherAhead(*player, group, 9.0f, 0.8f);
    for (VEZID::ZombieHandler* z : group) ASSERT_FALSE(KnockedOver(*z));

    const int score = GameRun::LM()->LevelScore();
    const int grenades = player->Inventory()->grenade();
    ASSERT_GE(grenades, 1);
    input->Press("Grenade");
    run.world.StepFrames(2, GameRun::kFrame);
    input->Release("Grenade");
    EXPECT_EQ(player->Inventory()->grenade(), grenades - 1);
    ASSERT_TRUE(run.world.StepUntil([&] { return run.world.FindComponent<explosionForce>() != nullptr; }, 4 * 60,
                                    GameRun::kFrame))
        << "no blast";
    const glm::vec3 blast = run.world.FindComponent<explosionForce>()->GetTransform().Position();
    run.world.StepSeconds(0.5f, GameRun::kFrame);
    int over = 0;
    for (VEZID::ZombieHandler* z : group) {
        const float d = glm::length(z->GetTransform().Position() - blast);
        over += KnockedOver(*z) ? 1 : 0;
        EXPECT_LT(d, 5.0f) << "the group was in reach of the blast";
    }
    EXPECT_GE(over, 2) << "the blast knocked the group over";
    EXPECT_GT(GameRun::LM()->LevelScore(), score) << "and the kills are the player's";
}

}  // namespace

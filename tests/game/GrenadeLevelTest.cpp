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

bool KnockedOver(VEZID::ZombieHandler& z) {
    const Morvane::AIZombieStateMachine* m = z.Get<Morvane::AIZombieStateMachine>();
    return z._deathHandled || (m && m->boneControlType() != Morvane::AIBoneControlType::Animated);
}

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
    const engine::Transform& eye = player->Get<VEZID::VEZIDController>()->GetCamera()->GetTransform();
    glm::vec3 ahead = eye.Forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const glm::vec3 side(ahead.z, 0.0f, -ahead.x);
    const glm::vec3 base = player->GetTransform().Position() + ahead * 9.0f;
    std::vector<VEZID::ZombieHandler*> group = LivingZombies();
    group.resize(3);
    const float offsets[] = {-0.8f, 0.0f, 0.8f};
    for (size_t i = 0; i < group.size(); ++i) {
        const glm::vec3 at = base + side * offsets[i];
        if (engine::NavAgent* agent = group[i]->Get<engine::NavAgent>()) agent->Teleport(at);
        group[i]->GetTransform().SetPosition(at);
        ASSERT_FALSE(KnockedOver(*group[i]));
    }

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

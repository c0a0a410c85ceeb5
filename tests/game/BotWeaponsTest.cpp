// The bot's grenade and melee: it throws only at a group of zombies coming at middle range with
// a grenade left, never twice within its interval, and strikes only a zombie at arm's length
// while the magazine is empty.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

namespace {

using level_test::GameRun;
using Velmora::GamePlayMode;

constexpr float kFrame = GameRun::kFrame;

float Ground(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    d.y = 0.0f;
    return glm::length(d);
}

// The largest number of living zombies within `radius` of one of them that stands between
// `near` and `far` metres from the eye.
int LargestGroupInRange(const glm::vec3& eye, float near, float far, float radius) {
    const std::vector<VEZID::ZombieHandler*> zombies = level_test::LivingZombies();
    int best = 0;
    for (const VEZID::ZombieHandler* lead : zombies) {
        const float d = glm::distance(eye, lead->GetTransform().Position());
        if (d < near - 1.0f || d > far + 1.0f) continue;  // aimed at its head, not its feet
        int group = 0;
        for (const VEZID::ZombieHandler* z : zombies)
            if (Ground(z->GetTransform().Position(), lead->GetTransform().Position()) <= radius + 0.5f) ++group;
        best = std::max(best, group);
    }
    return best;
}

TEST(BotWeapons, GrenadesGoOnlyAtGroupsAtMiddleRangeAndNotTwiceWithinTheInterval) {
    GameRun run(1);
    VEZID::Bot* bot = run.AddBot();
    ASSERT_TRUE(run.Play(GamePlayMode::Story, 5));
    // A save with grenades bought.
    GameRun::Player()->Inventory()->ModifyGrenade(5);
    const VEZID::Bot::Settings& s = bot->settings;
    float lastThrow = -1.0e9f;
    int throws = 0;
    run.world.StepUntil(
        [&] {
            VEZID::PlayerHandler* player = GameRun::Player();
            const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
            if (!player || !lm) return true;
            const VEZID::LevelState state = lm->GetLevelState();
            if (state == VEZID::LevelState::Win || state == VEZID::LevelState::Lose) return true;
            if (bot->LastSight().throwing) {
                ++throws;
                const float now = run.world.GetTime().TimeSinceStart();
                EXPECT_GE(now - lastThrow, s.grenadeInterval - 1e-3f);
                lastThrow = now;
                const engine::Camera* eye = player->GetEntity().FindInChildren<engine::Camera>();
                EXPECT_GE(LargestGroupInRange(eye->GetTransform().Position(), s.grenadeMinRange, s.grenadeMaxRange,
                                              s.groupRadius),
                          s.grenadeGroup)
                    << "a throw at " << now << " s with no group in range";
                EXPECT_FALSE(bot->LastSight().firing) << "a throw is not also a shot";
            }
            return false;
        },
        GameRun::kFrameCap, kFrame);
    EXPECT_EQ(throws, bot->GrenadesThrown());
    EXPECT_GT(throws, 0) << "day 5's zombies come in pairs now and then";
}

// With the magazine and the reserve emptied, the bot strikes the zombie that reaches it, and
// only while one is at arm's length in front of it.
TEST(BotWeapons, WithAnEmptyGunAZombieAtArmsLengthIsStruck) {
    GameRun run(1);
    VEZID::Bot* bot = run.AddBot();
    bot->settings.grenadeGroup = 1000;  // no throws here
    ASSERT_TRUE(run.Play(GamePlayMode::Story, 1));
    VEZID::PlayerHandler* player = GameRun::Player();
    VEZID::Health* health = player->GetHealth();
    health->settings.m_HealthValue.m_MaxValue = 100000.0f;
    health->SetValue(100000);
    int strikes = 0;
    bool struckAtArmsLength = false;
    run.world.StepUntil(
        [&] {
            if (WeaponManager* m = player->GetWeaponManager())
                if (VEZID::WeaponHandler* w = m->CurrentWeapon()) {
                    w->settings.m_CurrentAmmo.Set(0.0f);
                    w->settings.m_Ammo.Set(0.0f);
                }
            if (bot->LastSight().striking) {
                ++strikes;
                float nearest = 1.0e9f;
                for (const VEZID::ZombieHandler* z : level_test::LivingZombies())
                    nearest = std::min(nearest, Ground(z->GetTransform().Position(), player->GetTransform().Position()));
                EXPECT_LE(nearest, bot->settings.meleeRange + 0.5f);
                struckAtArmsLength = true;
            }
            return strikes >= 3;
        },
        60 * 120, kFrame);
    EXPECT_TRUE(struckAtArmsLength) << "no strike in two minutes of zombies biting";
    EXPECT_EQ(strikes, bot->Strikes());
}

}  // namespace

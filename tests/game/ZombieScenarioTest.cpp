// A Story day 1 against the real zombies: the level's spawners draw the zombie template under
// the enemy collection's names, each zombie is shot in the head along a weapon's ray (the hit
// goes through the hit call to the zombie's handler, which reports the kill to the player),
// and the day is won, scored with the head-shot bonus and saved. Once with the shots scripted
// by the test, once played by the bot through the player's own weapon.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/level/SpawnManager.h"

namespace {

using level_test::GameRun;
using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

constexpr float kFrame = GameRun::kFrame;
const char* const kNames[] = {"Zombie_A", "Zombie_B", "Zombie_C"};
// A kill scores 10, and 5 more when it was a head shot.
constexpr int kKillScore = 10;
constexpr int kHeadShotBonus = 5;

class ZombieScenarioTest : public ::testing::Test, public GameRun {
protected:
    ZombieScenarioTest() : GameRun(11) {}

    // Won with all five of day 1 killed, the result saved as scored.
    void ExpectWonAndSaved() {
        const LevelManager* lm = LevelManager::instance();
        ASSERT_EQ(lm->GetLevelState(), LevelState::Win);
        EXPECT_EQ(lm->settings.spawnManager->Spawned(), 5);
        EXPECT_EQ(lm->LevelKilled(), 5);
        EXPECT_EQ(lm->NumberOfEnemies(), 0);
        const nlohmann::json saved = SavedRecord();
        ASSERT_EQ(saved["completedLevels"].size(), 1u);
        EXPECT_EQ(saved["completedLevels"][0]["killed"], 5);
        EXPECT_EQ(saved["completedLevels"][0]["score"], lm->LevelScore());
    }
};

}  // namespace

TEST_F(ZombieScenarioTest, StoryDayOneWonByHeadShotsOnTheRealZombiesIsScoredAndSaved) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    for (const char* name : kNames) {
        engine::Entity* probe = world.GetTemplates().Make(name);
        ASSERT_NE(probe, nullptr);
        EXPECT_NE(probe->Get<VEZID::ZombieHandler>(), nullptr) << name << " is a real zombie";
        world.DestroyNow(probe);
    }

    int shot = 0;
    const bool over = world.StepUntil(
        [&] {
            const std::vector<VEZID::ZombieHandler*> living = level_test::LivingZombies();
            if (!living.empty()) {
                VEZID::ZombieHandler* z = living.front();
                EXPECT_TRUE(world.GetPool().IsSpawned(z->GetEntity()));
                if (ShootHead(*z)) {
                    ++shot;
                    EXPECT_TRUE(z->_deathHandled) << "one head shot of 100 kills";
                }
            }
            return LevelOver();
        },
        kFrameCap, kFrame);
    ASSERT_TRUE(over);
    EXPECT_EQ(shot, 5);
    ExpectWonAndSaved();
    EXPECT_EQ(LevelManager::instance()->LevelScore(), 5 * (kKillScore + kHeadShotBonus));

    // The fallen go back to the pool.
    world.StepSeconds(3.1f, kFrame);
    for (const char* name : kNames) EXPECT_EQ(world.GetPool().SpawnedCount(name), 0) << name;
}

// The bot's shots come out of the player's pistol along its real ray: every kill scores 10
// and a head shot 5 more, so the day's score tells the head shots from the others.
TEST_F(ZombieScenarioTest, TheBotWinsDayOneAgainstTheRealZombiesWithThePlayersWeapon) {
    AddBot();
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    ASSERT_TRUE(PlayToTheEnd());
    ExpectWonAndSaved();
    const int score = LevelManager::instance()->LevelScore();
    EXPECT_GE(score, 5 * kKillScore);
    EXPECT_LE(score, 5 * (kKillScore + kHeadShotBonus));
    EXPECT_EQ((score - 5 * kKillScore) % kHeadShotBonus, 0) << "whole head-shot bonuses only: " << score;
    EXPECT_GT(bot->ShotsHeldFrames(), 0);
    EXPECT_TRUE(Player()->IsAlive());
}

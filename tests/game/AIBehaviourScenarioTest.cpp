// Story day 3 played headless against the real zombies (the zombie template under the enemy
// collection's names) by the level's own player: with nobody at the controls it stands still
// and never fires, the zombies spawn, find it, attack and the level is lost; with the bot at
// the controls, shooting each zombie it sees through the player's weapon, the level is won.
#include "LevelTestSupport.h"

#include "game/ai/AIZombieStateMachine.h"
#include "game/level/SpawnManager.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using level_test::GameRun;
using Morvane::AIStateType;
using Morvane::AIZombieStateMachine;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

class AIBehaviourScenario : public ::testing::Test, public GameRun {
protected:
    AIBehaviourScenario() : GameRun(5) {}

    // Every frame until the level ends: the zombies' states seen, and the most attacking at once.
    bool PlayWatchingTheZombies() {
        return world.StepUntil(
            [&] {
                std::vector<AIZombieStateMachine*> zombies;
                world.FindComponents(zombies);
                int attacking = 0;
                for (AIZombieStateMachine* z : zombies) {
                    seen.insert(z->currentStateType());
                    attacking += z->currentStateType() == AIStateType::Attack;
                }
                attackers = std::max(attackers, attacking);
                if (VEZID::WeaponHandler* w = Player() && Player()->GetWeaponManager()
                                            ? Player()->GetWeaponManager()->CurrentWeapon()
                                            : nullptr;
                    w && Player()->IsAlive()) {
                    lowestMagazine = std::min(lowestMagazine, static_cast<int>(w->settings.m_CurrentAmmo.Value()));
                    clipSize = w->settings.ClipSize;
                }
                return LevelOver();
            },
            kFrameCap, kFrame);
    }

    std::set<AIStateType> seen;
    int attackers = 0;
    int lowestMagazine = 1 << 30;
    int clipSize = 0;
};

TEST_F(AIBehaviourScenario, StandingStillNeverFiringTheLevelIsLost) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 3));
    PassIntro();
    VEZID::WeaponHandler* weapon = Player()->GetWeaponManager()->CurrentWeapon();
    ASSERT_NE(weapon, nullptr) << "the player holds a weapon it never fires";
    const int magazine = static_cast<int>(weapon->settings.m_CurrentAmmo.Value());
    ASSERT_GT(magazine, 0);
    ASSERT_TRUE(PlayWatchingTheZombies()) << "twenty minutes of play";
    RecordProperty("lost_after_seconds", std::to_string(world.GetTime().TimeSinceStart()));
    EXPECT_EQ(LevelManager::instance()->GetLevelState(), LevelState::Lose);
    EXPECT_TRUE(seen.count(AIStateType::Pursuit)) << "they found the player";
    EXPECT_GE(attackers, 1) << "and attacked it";
    EXPECT_EQ(lowestMagazine, magazine) << "no shot was fired";
    EXPECT_EQ(LevelManager::instance()->LevelKilled(), 0);
    EXPECT_FALSE(Player()->IsAlive());
}

// Day 3 sends fifteen zombies: the player comes with the rounds a player buys between days.
TEST_F(AIBehaviourScenario, FiringAtEachZombieInSightTheLevelIsWon) {
    services.SaveStore().Save(VEZID::PlayerInventory::kSaveKey,
                              nlohmann::json::array({{{"id", "ammo_pistol"}, {"refId", ""}, {"usage", 108}}}));
    AddBot();
    ASSERT_TRUE(Play(GamePlayMode::Story, 3));
    ASSERT_TRUE(PlayWatchingTheZombies());
    const LevelManager* lm = LevelManager::instance();
    EXPECT_EQ(lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(lm->LevelKilled(), VEZID::SpawnManager::SpawnCountFor(3));
    EXPECT_EQ(lm->LevelKilled(), lm->settings.spawnManager->Spawned());
    EXPECT_GT(bot->ShotsHeldFrames(), 0);
    EXPECT_LT(lowestMagazine, clipSize) << "the kills came out of the player's weapon";
    EXPECT_TRUE(Player()->IsAlive());
}

}  // namespace

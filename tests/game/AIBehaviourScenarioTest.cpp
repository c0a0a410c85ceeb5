// Story day 3 played headless against the real zombies (the zombie template under the enemy
// collection's names) by the stand-in player: standing still and never firing, the zombies
// spawn, find it, attack and the level is lost; firing scripted hits at each zombie in sight,
// the level is won.
#include "AIBehaviourTestSupport.h"

#include "engine/core/TestWorld.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/player/PlayerHandler.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;
using namespace behaviour_test;

constexpr float kFrame = 1.0f / 60.0f;

class AIBehaviourScenario : public ::testing::Test {
protected:
    AIBehaviourScenario() : world(5) {
        SceneOptions options;
        options.autoPlayer = false;
        options.realZombies = true;
        RegisterScenes(world, options);
    }

    // Splash, then Story day 3 with the level's player outfitted as the stand-in.
    VEZID::TestPlayer* PlayDayThree() {
        world.GetScenes().Load(SceneNames::Splash);
        world.StepFrames(2, kFrame);
        GameManager* gm = GameManager::instance();
        if (!gm) return nullptr;
        gm->PlayGame(GamePlayMode::Story, 3);
        if (!world.StepUntil([&] { return LevelManager::instance() != nullptr; }, 200, kFrame)) return nullptr;
        engine::Entity* player = world.FindWithTag("Player");
        return player ? VEZID::TestPlayer::Outfit(*player) : nullptr;
    }

    bool LevelOver() {
        const LevelManager* lm = LevelManager::instance();
        return lm && (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose);
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
};

TEST_F(AIBehaviourScenario, StandingStillNeverFiringTheLevelIsLost) {
    VEZID::TestPlayer* p = PlayDayThree();
    ASSERT_NE(p, nullptr);
    std::set<Morvane::AIStateType> seen;
    int attackers = 0;
    const bool over = world.StepUntil(
        [&] {
            std::vector<AIZombieStateMachine*> zombies;
            world.FindComponents(zombies);
            int attacking = 0;
            for (AIZombieStateMachine* z : zombies) {
                seen.insert(z->currentStateType());
                attacking += z->currentStateType() == AIStateType::Attack;
            }
            attackers = std::max(attackers, attacking);
            return LevelOver();
        },
        60 * 60 * 20, kFrame);
    ASSERT_TRUE(over) << "twenty minutes of play";
    RecordProperty("lost_after_seconds", std::to_string(world.GetTime().TimeSinceStart()));
    EXPECT_EQ(LevelManager::instance()->GetLevelState(), LevelState::Lose);
    EXPECT_TRUE(seen.count(AIStateType::Pursuit)) << "they found the player";
    EXPECT_GE(attackers, 1) << "and attacked it";
    EXPECT_EQ(p->ShotsFired(), 0);
    EXPECT_FALSE(p->Handler()->IsAlive());
}

TEST_F(AIBehaviourScenario, FiringAtEachZombieInSightTheLevelIsWon) {
    VEZID::TestPlayer* p = PlayDayThree();
    ASSERT_NE(p, nullptr);
    p->fireAtZombiesInSight = true;
    const bool over = world.StepUntil([&] { return LevelOver(); }, 60 * 60 * 20, kFrame);
    ASSERT_TRUE(over);
    const LevelManager* lm = LevelManager::instance();
    EXPECT_EQ(lm->GetLevelState(), LevelState::Win);
    EXPECT_GT(lm->LevelKilled(), 0);
    EXPECT_EQ(lm->LevelKilled(), lm->spawnManager->Spawned());
    EXPECT_GT(p->HitsLanded(), 0);
    EXPECT_TRUE(p->Handler()->IsAlive());
}

}  // namespace

// A Story day 1 against the real zombies: the level's spawners draw the zombie template under
// the enemy collection's names, each zombie is shot in the head along a weapon's ray (the hit
// goes through the hit call to the zombie's handler, which reports the kill to the player),
// and the day is won, scored with the head-shot bonus and saved. Once with the shots scripted
// by the test, once played by the headless auto-player.
#include "GameTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/ObjectPool.h"
#include "game/content/SceneBuilders.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/GameManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/HitRouting.h"
#include "game/enemies/ZombieHandler.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/player/PlayerHandler.h"

namespace {

using nlohmann::json;
using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrameCap = 60 * 60 * 10;
const char* const kNames[] = {"Zombie_A", "Zombie_B", "Zombie_C"};

SceneOptions RealZombies(bool autoPlayer) {
    SceneOptions o;
    o.autoPlayer = autoPlayer;
    o.realZombies = true;
    return o;
}

class ZombieScenarioTest : public ::testing::Test {
protected:
    explicit ZombieScenarioTest(bool autoPlayer = false) : world(11) { RegisterScenes(world, RealZombies(autoPlayer)); }

    GameManager* PlayDayOne() {
        world.GetScenes().Load(SceneNames::Splash);
        world.StepFrames(2, kFrame);
        GameManager* gm = GameManager::instance();
        if (!gm) return nullptr;
        gm->PlayGame(GamePlayMode::Story, 1);
        world.StepUntil([&] { return LevelManager::instance() != nullptr; }, 100, kFrame);
        return gm;
    }
    bool LevelOver() {
        const LevelManager* lm = LevelManager::instance();
        return lm && (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose);
    }
    void ExpectWonAndSaved(int score) {
        const LevelManager* lm = LevelManager::instance();
        ASSERT_EQ(lm->GetLevelState(), LevelState::Win);
        EXPECT_EQ(lm->spawnManager->Spawned(), 5);
        EXPECT_EQ(lm->LevelKilled(), 5);
        EXPECT_EQ(lm->LevelScore(), score);
        EXPECT_EQ(lm->NumberOfEnemies(), 0);
        const engine::SaveStore::LoadResult r = services.SaveStore().Load("GameData");
        ASSERT_TRUE(r.Ok()) << r.error;
        ASSERT_EQ(r.value["completedLevels"].size(), 1u);
        EXPECT_EQ(r.value["completedLevels"][0]["killed"], 5);
        EXPECT_EQ(r.value["completedLevels"][0]["score"], score);
    }

    // A head shot along a weapon's ray: from 3 m in front of the head, on the "Enemy" layer.
    bool HeadShot(VEZID::ZombieHandler& z, Dispatcher* shooter) {
        engine::Entity* head =
            VEZID::ZombieTemplate::Bones(z.GetEntity())[static_cast<size_t>(engine::HumanBodyBones::Head)].Get();
        if (!head || !head->GetComponent<engine::Collider>()) return false;
        const glm::vec3 aim = head->GetComponent<engine::Collider>()->Bounds().Center();
        const glm::vec3 from = aim + z.GetTransform().Forward() * 3.0f + glm::vec3(0.0f, 0.05f, 0.0f);
        const glm::vec3 dir = glm::normalize(aim - from);
        std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(
            world, from, dir, 10.0f, engine::LayerBit(PhysicsLayer::ENEMY), engine::QueryTriggers::Ignore);
        if (!hit || !hit->rigidbody || hit->rigidbody->GetEntity().Tag() != "Head") return false;
        return VEZID::HitRouting::RouteBulletHit(*hit, shooter, 100.0f, 100.0f, dir * 5.0f, from,
                                                 glm::quat(1, 0, 0, 0), dir) == VEZID::HitChannel::HitCall;
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
};

}  // namespace

TEST_F(ZombieScenarioTest, StoryDayOneWonByHeadShotsOnTheRealZombiesIsScoredAndSaved) {
    GameManager* gm = PlayDayOne();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(LevelManager::instance(), nullptr);
    VEZID::PlayerHandler* player = gm->player();
    ASSERT_NE(player, nullptr);
    for (const char* name : kNames) {
        engine::Entity* probe = world.GetTemplates().Instantiate(name);
        ASSERT_NE(probe, nullptr);
        EXPECT_NE(probe->GetComponent<VEZID::ZombieHandler>(), nullptr) << name << " is a real zombie";
        world.DestroyImmediate(probe);
    }

    int shot = 0;
    const bool over = world.StepUntil(
        [&] {
            LevelManager* lm = LevelManager::instance();
            for (const engine::Ref<VEZID::Agent>& ref : lm->Agents()) {
                auto* z = dynamic_cast<VEZID::ZombieHandler*>(ref.Get());
                if (!z || z->_deathHandled) continue;
                EXPECT_TRUE(world.GetPool().IsSpawned(z->GetEntity()));
                if (HeadShot(*z, player)) {
                    ++shot;
                    EXPECT_TRUE(z->_deathHandled) << "one head shot of 100 kills";
                }
                break;
            }
            return LevelOver();
        },
        kFrameCap, kFrame);
    ASSERT_TRUE(over);
    EXPECT_EQ(shot, 5);
    ExpectWonAndSaved(5 * (10 + 5));  // each kill's score carries the head-shot bonus

    // The fallen go back to the pool.
    world.StepSeconds(3.1f, kFrame);
    for (const char* name : kNames) EXPECT_EQ(world.GetPool().SpawnedCount(name), 0) << name;
}

class AutoPlayedZombieScenarioTest : public ZombieScenarioTest {
protected:
    AutoPlayedZombieScenarioTest() : ZombieScenarioTest(true) {}
};

TEST_F(AutoPlayedZombieScenarioTest, TheHeadlessAutoPlayerWinsDayOneAgainstTheRealZombies) {
    ASSERT_NE(PlayDayOne(), nullptr);
    ASSERT_TRUE(world.StepUntil([&] { return LevelOver(); }, kFrameCap, kFrame));
    ExpectWonAndSaved(5 * (10 + 5));
}

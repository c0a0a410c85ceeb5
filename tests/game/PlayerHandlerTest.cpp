// The player controller as the level uses it today: calls by name, the death sequence, the
// restart, and the auto-player that plays whole levels in headless runs against stand-ins that
// bite from anywhere and walkers that bite only within reach.
#include "LevelTestSupport.h"

#include "engine/navigation/NavAgent.h"
#include "game/level/TestWalker.h"

#include <gtest/gtest.h>

namespace {

using namespace level_test;

class PlayerHandlerTest : public ::testing::Test {
protected:
    LevelWorld L;
};

TEST_F(PlayerHandlerTest, RegistersAsThePlayerAndAnswersByName) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    EXPECT_EQ(Velmora::GameManager::Player(), &L.player->GetEntity());
    EXPECT_EQ(Velmora::GameManager::PlayerHandler(), L.player.Get());

    EXPECT_TRUE(Dispatcher::DispatchOn(&L.player->GetEntity(), "OnEnemyKilled", {2, 20}));
    EXPECT_EQ(L.lm->LevelScore(), 20);
    EXPECT_EQ(L.lm->LevelKilled(), 1);

    engine::LogCapture log;
    EXPECT_FALSE(L.player->Dispatch("OnEnemyKilled", {2}));
    EXPECT_GE(log.Count(engine::LogLevel::Error, "OnEnemyKilled"), 1);
    EXPECT_EQ(L.lm->LevelKilled(), 1);
}

// The damage is a rate: 20 per second of contact, whatever the frame rate.
TEST_F(PlayerHandlerTest, TakeDamageIsARatePerSecond) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    for (float dt : {0.01f, 0.05f}) {
        L.player->Restart();
        const int frames = static_cast<int>(1.0f / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            L.world.Step(dt);
            // Humanoid enemies pass an integer damage; it is accepted as the float rate.
            EXPECT_TRUE(L.player->Dispatch("TakeDamage", {engine::Value(&L.lm->GetEntity()), 20, true, true}));
        }
        EXPECT_NEAR(L.player->GetHealth()->Value(), 80, 1) << "dt " << dt;
    }
}

TEST_F(PlayerHandlerTest, DeathReportsToTheLevelThreeSecondsLaterAndRestartRevives) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.player->GetHealth()->SetValue(0);
    L.world.Step(kDt);
    EXPECT_TRUE(L.player->IsDead());
    // Hits on a dead player change nothing.
    L.player->TakeDamage({}, 50.0f, true, true);
    EXPECT_EQ(L.player->GetHealth()->Value(), 0);
    L.world.StepSeconds(2.9f);
    EXPECT_NE(L.lm->GetLevelState(), LevelState::Lose);
    L.world.StepSeconds(0.2f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);

    L.player->Restart();
    EXPECT_FALSE(L.player->IsDead());
    EXPECT_TRUE(L.player->IsAlive());
    EXPECT_EQ(L.player->GetHealth()->Value(), 100);
}

TEST_F(PlayerHandlerTest, ARestartCancelsAPendingDeathReport) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.player->GetHealth()->SetValue(0);
    L.world.StepSeconds(1.0f);
    L.gm->RestartLevel();
    L.world.StepSeconds(5.0f);
    EXPECT_NE(L.lm->GetLevelState(), LevelState::Lose);
    EXPECT_EQ(L.Heard(LevelMessage::Failed), 0);
}

TEST_F(PlayerHandlerTest, AutoPlayerWinsStoryDayOne) {
    L.options.spawnManager = true;
    L.options.autoPlay = true;
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    ASSERT_TRUE(L.world.StepUntil([&] { return L.lm->GetLevelState() == LevelState::Win; }, 60 * 50));
    EXPECT_EQ(L.lm->LevelKilled(), 5);
    EXPECT_EQ(L.lm->LevelScore(), 50);
    EXPECT_EQ(L.player->GetHealth()->Value(), 100);
    EXPECT_EQ(L.Heard(LevelMessage::Failed), 0);
    EXPECT_EQ(L.Player().storyKilled, 5);
    EXPECT_EQ(L.Coins(), 20);
    // The end screen freezes the game, so the dead lie where they fell; once play goes on they
    // go back to the pool after 3 s of game time.
    EXPECT_EQ(L.world.GetTime().TimeScale(), 0.0f);
    L.world.StepSeconds(3.1f);
    EXPECT_GT(L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName), 0);
    L.world.GetTime().SetTimeScale(1.0f);
    L.world.StepSeconds(3.1f);
    EXPECT_EQ(L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName), 0);
}

TEST_F(PlayerHandlerTest, AutoPlayerLosesSurvivalInTheEnd) {
    L.options.spawnManager = true;
    L.options.autoPlay = true;
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    ASSERT_TRUE(L.world.StepUntil([&] { return L.lm->GetLevelState() == LevelState::Lose; }, 50 * 60 * 20));
    // Day 1 sends one every 2 s while fewer than five live: the stand-ins bite long before
    // the player can shoot many.
    EXPECT_GT(L.lm->LevelKilled(), 2);
    EXPECT_EQ(L.Player().survivalKilled, L.lm->LevelKilled());
    EXPECT_GT(L.Player().survivalDay, 1.0f);
    EXPECT_EQ(L.Heard(LevelMessage::Failed), 1);
}

TEST_F(PlayerHandlerTest, AgentsBiteOnlyAfterEightSecondsAndEveryFour) {
    L.options.quickStart = true;
    L.options.autoPlay = true;
    L.options.killInterval = 1000.0f;  // nobody is shot
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.Spawn();                           // damage 10
    L.world.StepSeconds(7.9f);
    EXPECT_EQ(L.player->GetHealth()->Value(), 100);
    L.world.StepSeconds(0.2f);  // the first bite, at 8 s
    EXPECT_NEAR(L.player->GetHealth()->Value(), 90, 1);
    L.world.StepSeconds(3.7f);  // to 11.8 s: nothing more
    EXPECT_NEAR(L.player->GetHealth()->Value(), 90, 1);
    L.world.StepSeconds(0.4f);  // the second, at 12 s
    EXPECT_NEAR(L.player->GetHealth()->Value(), 80, 1);
    L.world.StepSeconds(20.0f);  // and at 16, 20, 24, 28 and 32 s
    EXPECT_NEAR(L.player->GetHealth()->Value(), 30, 1);
}

// Walkers bite only while within reach: the first bite a second after coming within reach,
// then every four seconds; stepping away starts the clock afresh.
TEST_F(PlayerHandlerTest, WalkersBiteOnlyWithinReach) {
    L.options.quickStart = true;
    L.options.autoPlay = true;
    L.options.killInterval = 1000.0f;  // nobody is shot
    VEZID::TestWalker::RegisterTemplate(L.world.GetTemplates(), "Walker");
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    auto spawn = [&](const glm::vec3& at) {
        engine::Entity* e = L.world.GetPool().Spawn("Walker", at, glm::quat(1, 0, 0, 0));
        auto* w = e->GetComponent<VEZID::TestWalker>();
        w->Initialize();
        return w;
    };
    VEZID::TestWalker* far = spawn(glm::vec3(10.0f, 0.0f, 0.0f));  // no mesh here: it stays away
    VEZID::TestWalker* near = spawn(glm::vec3(1.0f, 0.0f, 0.5f));
    L.world.Step(kDt);
    EXPECT_FALSE(far->InReach());
    EXPECT_TRUE(near->InReach());
    L.world.StepSeconds(0.9f);
    EXPECT_EQ(L.player->GetHealth()->Value(), 100);
    L.world.StepSeconds(0.2f);  // 1 s within reach
    EXPECT_NEAR(L.player->GetHealth()->Value(), 90, 1);
    L.world.StepSeconds(4.0f);
    EXPECT_NEAR(L.player->GetHealth()->Value(), 80, 1);

    near->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 3.0f));  // stepped back out of reach
    L.world.StepSeconds(10.0f);
    EXPECT_NEAR(L.player->GetHealth()->Value(), 80, 1);
    EXPECT_LT(far->BiteClock(), 0.0f);
    near->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 1.2f));
    L.world.StepSeconds(0.9f);
    EXPECT_NEAR(L.player->GetHealth()->Value(), 80, 1);
    L.world.StepSeconds(0.2f);
    EXPECT_NEAR(L.player->GetHealth()->Value(), 70, 1);

    // A dead walker bites no more and stands still until it goes back to the pool.
    near->Die();
    L.world.StepSeconds(2.0f);
    EXPECT_NEAR(L.player->GetHealth()->Value(), 70, 1);
    EXPECT_FALSE(near->InReach());
    EXPECT_TRUE(near->Nav()->IsStopped());
    L.world.StepSeconds(1.1f);
    EXPECT_FALSE(near->GetEntity().ActiveSelf());
}

TEST_F(PlayerHandlerTest, TheAutoPlayerShootsWalkersOldestFirst) {
    L.options.quickStart = true;
    L.options.autoPlay = true;
    L.options.killInterval = 2.0f;
    VEZID::TestWalker::RegisterTemplate(L.world.GetTemplates(), "Walker");
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    std::vector<VEZID::TestWalker*> walkers;
    for (int i = 0; i < 3; ++i) {
        engine::Entity* e = L.world.GetPool().Spawn("Walker", glm::vec3(5.0f + i, 0.0f, 5.0f), glm::quat(1, 0, 0, 0));
        walkers.push_back(e->GetComponent<VEZID::TestWalker>());
        walkers.back()->Initialize();
    }
    L.world.StepSeconds(2.1f);
    EXPECT_TRUE(walkers[0]->IsDead());
    EXPECT_FALSE(walkers[1]->IsDead());
    L.world.StepSeconds(2.0f);
    EXPECT_TRUE(walkers[1]->IsDead());
    EXPECT_FALSE(walkers[2]->IsDead());
    EXPECT_EQ(L.lm->LevelKilled(), 2);
    EXPECT_EQ(L.lm->LevelScore(), 20);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 1);
}

}  // namespace

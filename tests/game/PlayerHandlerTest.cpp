// The player controller: calls by name, the death sequence and the restart on a bare level;
// then in the whole game against the real zombies, kill credits and the day they win, a
// Survival run they end, their bites (only from within reach, never from the dead), and kills
// counted out one by one.
#include "LevelTestSupport.h"

#include <glm/geometric.hpp>

#include "game/ai/AIZombieStateMachine.h"
#include "game/core/GameUIManager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace level_test;
constexpr float kFrame = GameRun::kFrame;
constexpr int kFrameCap = GameRun::kFrameCap;

class PlayerHandlerTest : public ::testing::Test {
protected:
    LevelWorld L;
};

TEST_F(PlayerHandlerTest, RegistersAsThePlayerAndAnswersByName) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    EXPECT_EQ(Velmora::GameManager::Player(), &L.player->GetEntity());
    EXPECT_EQ(VEZID::PlayerHandler::Current(), L.player.Get());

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

// ---- The whole game against the real zombies ----

class PlayerInTheGameTest : public ::testing::Test, public GameRun {};

// The zombie's handler credits each kill to the player who fired, and the player hands its
// score to the level: five head shots (10 each and 5 for the head) win the day.
TEST_F(PlayerInTheGameTest, HeadShotKillsAreCreditedAndWinTheDay) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    int shot = 0;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            shot += ShootEveryZombie();
            return LevelOver();
        },
        kFrameCap, kFrame));
    ASSERT_EQ(LM()->GetLevelState(), LevelState::Win);
    EXPECT_EQ(shot, 5);
    EXPECT_EQ(LM()->LevelKilled(), 5);
    EXPECT_EQ(LM()->LevelScore(), 75);
    EXPECT_EQ(Player()->GetHealth()->Value(), 100);
    EXPECT_EQ(Heard(LevelMessage::Failed), 0);
    EXPECT_EQ(Velmora::GameManager::PlayerData().storyKilled, 5);
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f) << "the end screen freezes the game";
}

// A frozen game (the end screen, the pause) keeps the dead lying where they fell; once play
// goes on they go back to the pool after 3 s of game time.
TEST_F(PlayerInTheGameTest, TheDeadWaitOutAFrozenGameBeforeGoingBackToThePool) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    ASSERT_TRUE(world.StepUntil([] { return level_test::LivingZombies().size() >= 2; }, kFrameCap, kFrame));
    const std::vector<VEZID::ZombieHandler*> dead = level_test::LivingZombies();
    ASSERT_EQ(ShootEveryZombie(), static_cast<int>(dead.size()));
    world.Step(kFrame);
    Velmora::GameUIManager::instance()->OnPauseButton();
    world.Step(kFrame);
    ASSERT_EQ(world.GetTime().TimeScale(), 0.0f);
    world.StepSeconds(3.1f, kFrame);
    for (const VEZID::ZombieHandler* z : dead) EXPECT_TRUE(world.GetPool().IsSpawned(z->GetEntity())) << "frozen";
    Velmora::GameUIManager::instance()->OnResumeButton();
    world.StepSeconds(2.8f, kFrame);
    for (const VEZID::ZombieHandler* z : dead) EXPECT_TRUE(world.GetPool().IsSpawned(z->GetEntity()));
    world.StepSeconds(0.3f, kFrame);
    for (const VEZID::ZombieHandler* z : dead) EXPECT_FALSE(world.GetPool().IsSpawned(z->GetEntity()));
}

// Survival: the player shoots the first three that come, then stands; the zombies kill it and
// the run is lost with the three kills kept.
TEST_F(PlayerInTheGameTest, ASurvivalRunIsLostWhenTheZombiesKillThePlayer) {
    ASSERT_TRUE(Play(GamePlayMode::Survival, 1));
    int shot = 0;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            if (shot < 3)
                for (VEZID::ZombieHandler* z : level_test::LivingZombies())
                    if (shot < 3 && ShootHead(*z)) ++shot;
            return LevelOver();
        },
        kFrameCap, kFrame));
    EXPECT_EQ(LM()->GetLevelState(), LevelState::Lose);
    EXPECT_EQ(shot, 3);
    EXPECT_EQ(LM()->LevelKilled(), 3);
    EXPECT_EQ(Velmora::GameManager::PlayerData().survivalKilled, 3);
    EXPECT_GT(Velmora::GameManager::PlayerData().survivalDay, 1.0f);
    EXPECT_EQ(Heard(LevelMessage::Failed), 1);
    EXPECT_TRUE(Player()->IsDead());
    EXPECT_EQ(Player()->GetHealth()->Value(), 0);
}

// A zombie hurts the player only once it has come within reach and attacked; one shot dead
// hurts no more and goes back to the pool 3 s later.
TEST_F(PlayerInTheGameTest, ZombiesBiteOnlyFromWithinReachAndTheDeadBiteNoMore) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    const int full = Player()->GetHealth()->Value();
    VEZID::ZombieHandler* biter = nullptr;  // the nearest zombie at the first wound
    float nearest = 1.0e9f;
    std::set<const VEZID::ZombieHandler*> attacked;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            nearest = 1.0e9f;
            for (VEZID::ZombieHandler* z : level_test::LivingZombies()) {
                glm::vec3 d = z->GetTransform().Position() - Player()->GetTransform().Position();
                d.y = 0.0f;
                const auto* brain = z->Get<Morvane::AIZombieStateMachine>();
                if (brain && brain->currentStateType() == Morvane::AIStateType::Attack) attacked.insert(z);
                if (glm::length(d) < nearest) {
                    nearest = glm::length(d);
                    biter = z;
                }
            }
            return Player()->GetHealth()->Value() < full;
        },
        kFrameCap, kFrame));
    ASSERT_NE(biter, nullptr);
    EXPECT_LT(nearest, 2.5f) << "the nearest zombie was " << nearest << " m away at the first wound";
    EXPECT_TRUE(attacked.count(biter)) << "the wound came from a zombie that went into its attack";

    // Every zombie that comes near enough to bite is shot dead (a shot that another one blocks
    // is fired again the next frame); the wounds stop.
    float biterDiedAt = -1.0f;
    auto shootTheNear = [&] {
        bool missed = false;
        for (VEZID::ZombieHandler* z : level_test::LivingZombies()) {
            glm::vec3 d = z->GetTransform().Position() - Player()->GetTransform().Position();
            d.y = 0.0f;
            if (glm::length(d) < 4.0f && !ShootHead(*z)) missed = true;
        }
        if (biter->_deathHandled && biterDiedAt < 0.0f) biterDiedAt = world.GetTime().TimeSinceStart();
        return !missed;
    };
    ASSERT_TRUE(shootTheNear() || world.StepUntil(shootTheNear, 300, kFrame));
    ASSERT_GE(biterDiedAt, 0.0f);
    world.Step(kFrame);
    const int wounded = Player()->GetHealth()->Value();
    while (world.GetTime().TimeSinceStart() < biterDiedAt + 2.9f) {
        world.Step(kFrame);
        shootTheNear();
    }
    EXPECT_EQ(Player()->GetHealth()->Value(), wounded) << "the dead bite no more";
    EXPECT_TRUE(world.GetPool().IsSpawned(biter->GetEntity()));
    world.StepSeconds(0.2f, kFrame);
    EXPECT_FALSE(world.GetPool().IsSpawned(biter->GetEntity())) << "back in the pool 3 s after its death";
}

// Each kill counts one zombie out of the level: two shot of the three out leave one.
TEST_F(PlayerInTheGameTest, ShotZombiesAreCountedOutOneByOne) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    ASSERT_TRUE(world.StepUntil([] { return level_test::LivingZombies().size() >= 3; }, kFrameCap, kFrame));
    std::vector<VEZID::ZombieHandler*> zombies = level_test::LivingZombies();
    const int enemies = LM()->NumberOfEnemies();
    ASSERT_EQ(enemies, static_cast<int>(zombies.size()));
    ASSERT_TRUE(ShootHead(*zombies[0]));
    EXPECT_EQ(LM()->LevelKilled(), 1);
    EXPECT_EQ(LM()->NumberOfEnemies(), enemies - 1);
    EXPECT_FALSE(zombies[1]->_deathHandled);
    ASSERT_TRUE(ShootHead(*zombies[1]));
    EXPECT_TRUE(zombies[0]->_deathHandled);
    EXPECT_TRUE(zombies[1]->_deathHandled);
    EXPECT_FALSE(zombies[2]->_deathHandled);
    EXPECT_EQ(LM()->LevelKilled(), 2);
    EXPECT_EQ(LM()->LevelScore(), 30);
    EXPECT_EQ(LM()->NumberOfEnemies(), enemies - 2);
}

}  // namespace

// The level manager: rewards by level, the intro, counting enemies and the win after the
// last death, losses and paid continues, restarts, the records written at the end of a run,
// and the faults it must not have (a stale wrap-up winning a new run, a continue that cannot
// be won, a run's score counted twice, log10 of level 0).
#include "LevelTestSupport.h"

#include "game/level/LootItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace level_test;
using engine::LogCapture;
using ::testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so each starts with its own LevelWorld. Values in
// L.options are set before Play, which puts the scene together from them. The parameterised suites
// below derive from TestWithParam instead and make a local LevelWorld in the test body.
class LevelManagerTest : public ::testing::Test {
protected:
    LevelWorld L;
};

// ---------------------------------------------------------------------------------------------
// Rewards by level.

struct RewardCase {
    int level;
    // 20 for a one-digit level and 10 more for each further digit: level 12 gives 20 + 10 = 30,
    // level 100 gives 20 + 20 = 40. In the cases below the enemy value is 10 less than the coins.
    int coins;
    int agentValue;  // score and damage stamped on each registered enemy
};

class LevelRewardTest : public ::testing::TestWithParam<RewardCase> {};

// Plays one level per case and reads the reward from both ends: the coins held by the manager, and
// the values it stamps on an enemy when that enemy registers. The cases sit on both sides of each
// digit change (9 and 10, 99 and 100), where a rounding slip in the logarithm would show.
TEST_P(LevelRewardTest, CoinsAndAgentValuesFollowTheDigitsOfTheLevel) {
    const RewardCase c = GetParam();
    LevelWorld L;
    ASSERT_TRUE(L.Play(GamePlayMode::Story, c.level));
    // The level number itself is kept as given, even 0 or -3; just the rewards are worked out as
    // if it were 1.
    EXPECT_EQ(L.lm->CurrentLevel(), c.level);
    EXPECT_EQ(L.lm->LevelCoins(), c.coins);
    VEZID::TestAgent* a = L.Spawn();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->score, c.agentValue);
    EXPECT_EQ(a->damage, c.agentValue);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 1);
}

// Levels below 1 would take log10 of 0 or less; they are paid as level 1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelRewardTest,
                         ::testing::Values(RewardCase{1, 20, 10}, RewardCase{9, 20, 10}, RewardCase{10, 30, 20},
                                           RewardCase{12, 30, 20}, RewardCase{99, 30, 20}, RewardCase{100, 40, 30},
                                           RewardCase{999, 40, 30}, RewardCase{0, 20, 10}, RewardCase{-3, 20, 10}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a GoogleTest name, so -3 becomes
                             // "LevelMinus3" and 12 becomes "Level12".
                             const int l = info.param.level;
                             return (l < 0 ? "LevelMinus" : "Level") + std::to_string(l < 0 ? -l : l);
                         });

// ---------------------------------------------------------------------------------------------
// Creation, start and the intro.

TEST_F(LevelManagerTest, RegistersItselfAndStartsTheIntroDialog) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 12));
    EXPECT_EQ(Store::Get<VEZID::LevelManager>(Store::LevelManager), L.lm.Get());
    EXPECT_EQ(VEZID::LevelManager::TimeController(), L.tc.Get());
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    EXPECT_EQ(L.ui->DialogCount(), 1);
    EXPECT_EQ(L.ui->DialogTitle(), "Day 12");
    EXPECT_EQ(L.ui->DialogText(), "Zombie is comming");
    EXPECT_EQ(L.tc->settings.currentDay, 12);
    EXPECT_FALSE(L.tc->start());
    EXPECT_TRUE(L.heard.empty());
    // Taken straight after Play, while the dialog has just opened, so that the length of the intro
    // can be measured against StartTime below.
    const float introAt = L.world.GetTime().TimeSinceStart();

    // Play begins when the 2 s dialog closes.
    L.world.StepSeconds(1.9f);
    // 0.1 s short of the dialog's 2 s. Together with the few steps allowed next, this brackets the
    // start from both sides.
    EXPECT_EQ(L.Heard(LevelMessage::Start), 0);
    ASSERT_TRUE(L.world.StepUntil([&] { return L.Heard(LevelMessage::Start) == 1; }, 10));
    EXPECT_THAT(L.heard, ElementsAre(LevelMessage::Start));
    EXPECT_TRUE(L.tc->start());
    EXPECT_FLOAT_EQ(L.lm->StartTime(), L.world.GetTime().TimeSinceStart());
    // The dialog can close only on a step, so the start may come up to one kDt late; the extra
    // 0.001 takes up float rounding.
    EXPECT_NEAR(L.lm->StartTime() - introAt, 2.0f, kDt + 0.001f);
    EXPECT_EQ(L.ui->stateMain(), Core::GameState::State::Normal);
}

// The floors below the level read the clock from the registry: the same clock, for as long as
// the instance lives, and none once it is gone even while the clock itself stays.
TEST_F(LevelManagerTest, TheClockIsInTheRegistryWhileTheInstanceLives) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 3));
    EXPECT_EQ(Store::Find<DayAndNightControl>(Store::LevelClock), L.tc.Get());
    EXPECT_EQ(Store::Find<DayAndNightControl>(Store::LevelClock), VEZID::LevelManager::TimeController());

    // Destroys the manager component alone. The check that the clock still exists comes first, so
    // the two null results below prove that the manager withdrew its registration and not that the
    // clock died with it.
    L.world.DestroyNow(L.lm.Get());
    ASSERT_NE(L.tc.Get(), nullptr);
    EXPECT_EQ(VEZID::LevelManager::TimeController(), nullptr);
    EXPECT_EQ(Store::Find<DayAndNightControl>(Store::LevelClock), nullptr);
}

TEST_F(LevelManagerTest, SurvivalIntroAndClockStartOnDayOne) {
    // Level 4 is passed in, but Survival counts its days from the clock, which begins at 1. In
    // Story the clock's day is the level number.
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 4));
    EXPECT_EQ(L.ui->DialogTitle(), "Survival!");
    EXPECT_EQ(L.tc->settings.currentDay, 1);
}

TEST_F(LevelManagerTest, QuickStartSkipsTheDialog) {
    // Must be set before Play. With no dialog to wait for, Start has already been heard when Play
    // returns, with no step of the world in between in this test.
    L.options.quickStart = true;
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 3));
    EXPECT_EQ(L.ui->DialogCount(), 0);
    EXPECT_THAT(L.heard, ElementsAre(LevelMessage::Start));
}

TEST_F(LevelManagerTest, WithoutAUIManagerPlayBeginsAtOnce) {
    // Normally the closing dialog is what begins play. Without a UI manager there is no dialog to
    // close, so the manager has to begin by itself or the level would stay in its intro for good.
    L.options.uiManager = false;
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 3));
    EXPECT_THAT(L.heard, ElementsAre(LevelMessage::Start));
}

TEST_F(LevelManagerTest, StoryStartSizesTheSwarmWhenPlayBegins) {
    L.options.spawnManager = true;
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 12));
    // The spawn data is filled in during Play, but SpawnCount stays 0 until the intro has passed:
    // preparing the swarm and setting it going are two separate steps.
    EXPECT_TRUE(L.sm->settings.IsDynamic);
    EXPECT_EQ(L.sm->GetSpawnData().delayToSpawn, 4);
    EXPECT_EQ(L.sm->GetSpawnData().spawnFields.size(), 5u);  // 2 x 12 covers all five fields
    EXPECT_EQ(L.sm->SpawnCount(), 0);
    L.PassIntro();
    EXPECT_EQ(L.sm->SpawnCount(), 70);
    EXPECT_EQ(L.sm->DelayToSpawn(), 4);
    EXPECT_TRUE(L.sm->IsSpawning());
    // No spawner message is sent by hand here; the state moves with the spawn manager at work in
    // the scene.
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
}

TEST_F(LevelManagerTest, RunsWithoutAGameManagerWithTheRegistryWarning) {
    LogCapture log;
    ASSERT_TRUE(L.PlayWithoutGameManager());
    // The level manager and the game UI manager each look it up once at start.
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "GameManager not exist!!!"), 2);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    // With no game manager to give a level, the reward is that of level 1.
    EXPECT_EQ(L.lm->LevelCoins(), 20);
    L.PassIntro();
    EXPECT_EQ(L.Heard(LevelMessage::Start), 1);
    L.SendSpawner("OnSpawnStarted");
    L.SendSpawner("OnSpawnCompleted");
    // The whole path to a win works without a game manager: no enemy was registered, so the
    // completion report wins at once. ContinueFunds is then 0, against 50 when a game manager is
    // present.
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 1);
    EXPECT_EQ(L.lm->ContinueFunds(), 0);
}

TEST_F(LevelManagerTest, LevelDateReadsTheClock) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 12));
    // The time is a fraction of the day, and the date text is made from the clock's present
    // values, so setting the field is enough to change it.
    L.tc->settings.currentTime = 0.3f;
    EXPECT_EQ(L.lm->GetLevelDate(), "Day 12 Morning");
    EXPECT_EQ(L.lm->ContinueFunds(), 50);
}

// ---------------------------------------------------------------------------------------------
// Spawner messages, counting and the win.

TEST_F(LevelManagerTest, CompletionWithNoEnemyAliveWinsAtOnce) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 2));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
    // Nobody is alive, so the win comes inside this call, without the 1.5 s wait that follows a
    // last death.
    L.SendSpawner("OnSpawnCompleted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    // Even an instant win passes through AllEnemiesSpawned first, and that step is what OldState
    // remembers.
    EXPECT_EQ(L.lm->OldState(), LevelState::AllEnemiesSpawned);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 1);
    EXPECT_EQ(L.ui->stateMain(), Core::GameState::State::GameOver);
    EXPECT_EQ(L.ui->stateSub(), Core::GameState::SubState::Complete);
    EXPECT_EQ(L.Coins(), 20);
    // Completed levels are stored at level - 1, so winning day 2 in a new save makes a list of two
    // with the result at index 1.
    ASSERT_EQ(L.gm->DataStore().completedLevels.size(), 2u);
    EXPECT_EQ(L.gm->DataStore().completedLevels[1].index, 2);
    EXPECT_EQ(L.gm->DataStore().level, 2);
    EXPECT_FALSE(L.tc->start());
}

// A win needs two things: the spawner has reported completion, and the count of enemies has
// reached zero. The last death then starts a 1.5 s wrap-up, and the win comes when that runs out.
TEST_F(LevelManagerTest, WinComesOneAndAHalfSecondsAfterTheLastDeath) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    VEZID::TestAgent* a = L.Spawn();
    VEZID::TestAgent* b = L.Spawn();
    L.SendSpawner("OnSpawnStarted");
    L.SendSpawner("OnSpawnCompleted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    a->Die();
    EXPECT_EQ(L.lm->NumberOfEnemies(), 1);
    // Twice the length of the wrap-up with one enemy still alive: the first death must not have
    // started it.
    L.world.StepSeconds(3.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    b->Die();
    EXPECT_EQ(L.lm->NumberOfEnemies(), 0);
    EXPECT_TRUE(L.lm->Agents().empty());
    // 1.4 s and then 0.2 s more put the two checks on either side of the 1.5 s mark.
    L.world.StepSeconds(1.4f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    L.world.StepSeconds(0.2f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 1);
}

// Die tells the manager that an enemy was beaten, while KillSelf takes the agent away without
// counting it out. The count therefore stays at 2 and no wrap-up begins, though the spawner has
// finished.
TEST_F(LevelManagerTest, DespawnsByKillSelfAreNotDeaths) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    VEZID::TestAgent* a = L.Spawn();
    VEZID::TestAgent* b = L.Spawn();
    L.SendSpawner("OnSpawnCompleted");
    a->KillSelf();
    b->KillSelf();
    EXPECT_EQ(L.lm->NumberOfEnemies(), 2);
    L.world.StepSeconds(3.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 0);
}

TEST_F(LevelManagerTest, AgentsAreKeptInRegistrationOrderAndCountedOut) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    VEZID::TestAgent* a = L.Spawn();
    VEZID::TestAgent* b = L.Spawn();
    VEZID::TestAgent* c = L.Spawn();
    ASSERT_EQ(L.lm->Agents().size(), 3u);
    EXPECT_EQ(L.lm->Agents()[0].Get(), a);
    EXPECT_EQ(L.lm->Agents()[2].Get(), c);
    // Removing the middle agent shows that the rest close up in order, [a, b, c] becoming [a, c].
    // The order matters because a continue keeps the agents at the front of this list.
    b->Die();
    ASSERT_EQ(L.lm->Agents().size(), 2u);
    EXPECT_EQ(L.lm->Agents()[0].Get(), a);
    EXPECT_EQ(L.lm->Agents()[1].Get(), c);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 2);
}

TEST_F(LevelManagerTest, NegativeCountIsLoggedAndClamped) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    VEZID::TestAgent* a = L.Spawn();
    // Puts the count out of step with the one living agent on purpose: its death would take the
    // count from 0 to -1, which is logged once and held at 0. The capture starts after this, so it
    // hears just the death.
    L.lm->SetNumberOfEnemies(0);
    LogCapture log;
    a->Die();
    EXPECT_EQ(log.Count("[LEVEL] There should never be a negative number of enemies. Something broke!"), 1);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 0);
}

// Three filters are tried in turn: a message under another type, the right type while the
// component is disabled, and an unknown event under the right type. None of them moves the state;
// the one accepted message between them proves that the listener works.
TEST_F(LevelManagerTest, SpawnerMessagesAreHeardOnlyWhileEnabledAndOnlyUnderTheirType) {
    L.options.spawnerName = "Swarm";
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted", "Spawner");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    L.lm->SetEnabled(false);
    L.SendSpawner("OnSpawnStarted", "Swarm");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    L.lm->SetEnabled(true);
    L.SendSpawner("OnSpawnStarted", "Swarm");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
    L.SendSpawner("SomethingElse", "Swarm");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
}

TEST_F(LevelManagerTest, ScoreAndKillsAreAnnounced) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    std::vector<std::pair<float, int>> seen;
    // OnScoreChanged belongs to the class and not to one manager, and the lambda writes to a local
    // vector, so the subscription must not outlive this test. Listeners are given running totals:
    // after scores of 10 and 20 the second call carries (30, 2), not (20, 1).
    engine::EventToken t =
        VEZID::LevelManager::OnScoreChanged.Subscribe([&](float s, int k) { seen.emplace_back(s, k); });
    L.lm->HandlePlayerScore(10);
    L.lm->HandlePlayerScore(20);
    EXPECT_EQ(L.lm->LevelScore(), 30);
    EXPECT_EQ(L.lm->LevelKilled(), 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::pair<float, int>(30.0f, 2)));
}

// ---------------------------------------------------------------------------------------------
// Losing, continuing and restarting.

TEST_F(LevelManagerTest, DeathLosesPausesAndFails) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 3));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    L.world.StepSeconds(10.0f);
    L.lm->OnPlayerDeath();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);
    EXPECT_EQ(L.lm->OldState(), LevelState::SpawningEnemies);
    // The order is part of the contract: the pause goes out before the failure.
    EXPECT_THAT(L.heard, ElementsAre(LevelMessage::Start, LevelMessage::Pause, LevelMessage::Failed));
    EXPECT_FLOAT_EQ(L.lm->EndTime(), L.world.GetTime().TimeSinceStart());
    EXPECT_FLOAT_EQ(L.lm->LevelTime(), L.lm->EndTime() - L.lm->StartTime());
    // LevelTime runs from the start of play, not from the scene's start. If the 2 s intro were
    // counted the value would be about 12 and fail the upper bound; the 0.2 s of slack covers the
    // steps around the start of play.
    EXPECT_GT(L.lm->LevelTime(), 10.0f);
    EXPECT_LT(L.lm->LevelTime(), 10.2f);
    EXPECT_FALSE(L.tc->start());
    EXPECT_EQ(L.ui->stateSub(), Core::GameState::SubState::Fail);
    L.lm->OnPlayerDeath();  // the death view's second report
    EXPECT_EQ(L.Heard(LevelMessage::Failed), 1);
}

// A continue trims the crowd to the first five agents in registration order, and of those sends
// back the ones standing close to the player, so that the revived player is not struck at once.
// The rest return to the pool.
TEST_F(LevelManagerTest, ContinueKeepsFiveAgentsAndSendsTheNearOnesBack) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 3));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    std::vector<VEZID::TestAgent*> agents;
    // Each agent gets its own x, 10 + i, so a position further down tells which spawn point it
    // came from: agent 3 belongs at x = 13.
    for (int i = 0; i < 8; ++i) agents.push_back(L.Spawn(glm::vec3(10.0f + i, 0.0f, 10.0f)));
    // Agents 1, 3 and 6 walk up to the player (at the origin); 4 stops 6 m away.
    for (int i : {1, 3, 6}) agents[i]->GetTransform().SetPosition(glm::vec3(1.0f, 0.5f, 1.0f));
    // Far enough away not to count as near, so this one is expected to stay exactly here.
    agents[4]->GetTransform().SetPosition(glm::vec3(6.0f, 0.0f, 0.0f));
    // Goes through the player's health rather than OnPlayerDeath, so the real death sequence
    // reports the loss and the continue has a dead player to revive.
    L.player->GetHealth()->SetValue(0);
    L.world.StepSeconds(3.1f);  // the player's death sequence
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Lose);

    // 60 coins less the price of 50 leaves 10.
    L.services.Ledger().SetFunds("coins", 60);
    L.gm->ContinueLevel();
    EXPECT_EQ(L.Coins(), 10);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 5);
    ASSERT_EQ(L.lm->Agents().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(L.lm->Agents()[i].Get(), agents[i]);
    // Dropped agents are switched off and handed back to the pool, not destroyed, so the pointers
    // can still be read. Agent 6 was near the player but goes all the same, because the limit of
    // five comes before distance.
    for (int i = 5; i < 8; ++i) EXPECT_FALSE(agents[i]->GetEntity().IsActive()) << i;
    EXPECT_EQ(L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName), 5);
    // Near ones back at their spawn points (height kept), the others where they were.
    EXPECT_EQ(agents[1]->GetTransform().Position(), glm::vec3(11.0f, 0.5f, 10.0f));
    // x and z come from the spawn point and y from where the agent stood: (1, 0.5, 1) becomes (13,
    // 0.5, 10).
    EXPECT_EQ(agents[3]->GetTransform().Position(), glm::vec3(13.0f, 0.5f, 10.0f));
    EXPECT_EQ(agents[4]->GetTransform().Position(), glm::vec3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(agents[0]->GetTransform().Position(), glm::vec3(10.0f, 0.0f, 10.0f));
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
    EXPECT_EQ(L.heard.back(), LevelMessage::Continue);
    EXPECT_TRUE(L.player->IsAlive());
    EXPECT_EQ(L.player->GetHealth()->Value(), 100);
    EXPECT_EQ(L.ui->stateMain(), Core::GameState::State::Normal);
}

TEST_F(LevelManagerTest, ContinueOutsideALossChangesNothing) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 3));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    LogCapture log;
    // Called while the run is still going. Only a loss can be continued, so the call is refused
    // with a warning and no message goes out.
    L.lm->OnContinueLevel();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
    EXPECT_EQ(L.Heard(LevelMessage::Continue), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "OnContinueLevel ignored"), 1);
}

// A pause during the intro holds it: the day does not start and the game stays paused however
// long the pause lasts; after the resume the rest of the 2 s runs out and play begins.
TEST_F(LevelManagerTest, APauseDuringTheIntroHoldsItUntilTheResume) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 2));
    L.world.StepSeconds(1.0f);
    L.ui->OnPauseButton();
    // The time scale is 0 during the pause, so these ten seconds of steps do not use up the second
    // that the intro has left.
    L.world.StepSeconds(10.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    EXPECT_EQ(L.Heard(LevelMessage::Start), 0);
    EXPECT_EQ(L.ui->stateMain(), Core::GameState::State::Paused) << "the pause is not lifted by itself";
    EXPECT_EQ(L.world.GetTime().TimeScale(), 0.0f);
    EXPECT_TRUE(L.ui->DialogShowing());
    EXPECT_FALSE(L.tc->start());

    L.ui->OnResumeButton();
    // 1.0 s before the pause and 0.9 s after it make 1.9 s of intro, still short of 2.
    L.world.StepSeconds(0.9f);
    EXPECT_EQ(L.Heard(LevelMessage::Start), 0);
    ASSERT_TRUE(L.world.StepUntil([&] { return L.Heard(LevelMessage::Start) == 1; }, 20));
    EXPECT_EQ(L.ui->stateMain(), Core::GameState::State::Normal);
    EXPECT_TRUE(L.tc->start());
}

TEST_F(LevelManagerTest, RestartDuringTheIntroShowsNoSecondDialog) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 5));
    L.world.StepSeconds(0.5f);
    // The dialog already on screen serves the restarted run too; a second one would bring a second
    // closing and so a second Start.
    L.gm->RestartLevel();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    EXPECT_EQ(L.ui->DialogCount(), 1);
    L.world.StepSeconds(2.0f);
    EXPECT_EQ(L.Heard(LevelMessage::Start), 1);
}

// In contrast to a continue, a restart keeps nothing of the run: score, kills, count and agent
// list go back to zero, living agents are switched off and the player is healed. Because the first
// dialog had closed, the intro is shown again, which makes the dialog count 2.
TEST_F(LevelManagerTest, RestartAfterALossClearsTheRunAndIntroducesItAgain) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 5));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    VEZID::TestAgent* a = L.Spawn();
    L.Spawn();
    L.lm->HandlePlayerScore(10);
    L.player->GetHealth()->SetValue(0);
    L.world.StepSeconds(3.1f);
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Lose);

    L.gm->RestartLevel();
    EXPECT_EQ(L.heard.back(), LevelMessage::StopSpawn);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    EXPECT_EQ(L.ui->DialogCount(), 2);
    EXPECT_EQ(L.lm->LevelScore(), 0);
    EXPECT_EQ(L.lm->LevelKilled(), 0);
    EXPECT_EQ(L.lm->NumberOfEnemies(), 0);
    EXPECT_TRUE(L.lm->Agents().empty());
    EXPECT_FALSE(a->GetEntity().IsActive());
    EXPECT_EQ(L.player->GetHealth()->Value(), 100);
}

TEST_F(LevelManagerTest, NextLevelStartsTheFollowingDayInTheSameScene) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 12));
    L.PassIntro();
    L.SendSpawner("OnSpawnCompleted");
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
    // The same manager object carries on: it takes the new level number, resets its state to Intro
    // and sets the clock's day, with no scene load.
    L.gm->NextLevel();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    EXPECT_EQ(L.lm->CurrentLevel(), 13);
    EXPECT_EQ(L.ui->DialogTitle(), "Day 13");
    EXPECT_EQ(L.tc->settings.currentDay, 13);
}

TEST_F(LevelManagerTest, MainMenuStopsTheSpawning) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.lm->OnMainMenu();
    EXPECT_THAT(L.heard, ElementsAre(LevelMessage::StopSpawn));
}

// ---------------------------------------------------------------------------------------------
// Records at the end of a run.

TEST_F(LevelManagerTest, LostStoryLevelAddsItsScoreWonLevelThroughItsSave) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 4));
    // Totals other than zero, so that adding to them can be told from overwriting them: 100 + 20 =
    // 120 points and 7 + 2 = 9 kills after the loss.
    L.Player().score = 100;
    L.Player().storyKilled = 7;
    L.PassIntro();
    L.lm->HandlePlayerScore(10);
    L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    EXPECT_EQ(L.Player().score, 120);
    EXPECT_EQ(L.Player().storyKilled, 9);
    EXPECT_EQ(L.Player().storyDay, 4);
    EXPECT_EQ(L.Coins(), 0);
    EXPECT_TRUE(L.gm->DataStore().completedLevels.empty());

    L.gm->RestartLevel();
    L.PassIntro();
    // The restart cleared the run's score, so this win adds 30 and not 50: 120 + 30 = 150 points,
    // 9 + 3 = 12 kills. Coins and the completed-level entry come with the win alone.
    for (int i = 0; i < 3; ++i) L.lm->HandlePlayerScore(10);
    L.SendSpawner("OnSpawnCompleted");
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.Player().score, 150);
    EXPECT_EQ(L.Player().storyKilled, 12);
    ASSERT_EQ(L.gm->DataStore().completedLevels.size(), 4u);
    EXPECT_EQ(L.gm->DataStore().completedLevels[3], Velmora::LevelSaveData(4, 30, L.lm->LevelTime(), 3));
    EXPECT_EQ(L.Coins(), 20);

    // Saved, not only in memory.
    const engine::SaveStore::Record saved = L.services.SaveStore().Load("GameData");
    // Reads the record back through the save store, because the checks above would also pass if
    // the totals had changed in memory and had not been written.
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(saved.value["playerData"]["score"], 150);
    EXPECT_EQ(saved.value["playerData"]["storyKilled"], 12);
}

struct SurvivalCase {
    const char* name;
    int endDay;
    int kills;
    // Whether the run should replace the stored best.
    bool recorded;
};

class SurvivalRecordTest : public ::testing::TestWithParam<SurvivalCase> {};

// Stored best: 3.4 days with 50 kills. A record needs both more days and more kills.
TEST_P(SurvivalRecordTest, BestRunNeedsTheDayAndTheKills) {
    const SurvivalCase c = GetParam();
    LevelWorld L;
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    L.Player().survivalDay = 3.4f;
    L.Player().survivalKilled = 50;
    L.PassIntro();
    // Sets the clock directly instead of playing for days. Nothing steps the world before the
    // death, so the recorded day is exactly endDay + 0.25.
    L.tc->settings.currentDay = c.endDay;
    L.tc->settings.currentTime = 0.25f;
    for (int i = 0; i < c.kills; ++i) L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    if (c.recorded) {
        EXPECT_FLOAT_EQ(L.Player().survivalDay, static_cast<float>(c.endDay) + 0.25f);
        EXPECT_EQ(L.Player().survivalKilled, c.kills);
    } else {
        EXPECT_FLOAT_EQ(L.Player().survivalDay, 3.4f);
        EXPECT_EQ(L.Player().survivalKilled, 50);
    }
    // Survival keeps its own record; the Story totals stay as they were.
    EXPECT_EQ(L.Player().storyKilled, 0);
    // The player's total score grows in Survival as well, record or not: 60 kills at 10 points
    // give 600.
    EXPECT_EQ(L.Player().score, c.kills * 10);
}

// One winner and one failure for each half of the rule. 4.25 days with 60 kills beats 3.4 and 50;
// 3.25 days fails on the days despite 60 kills; 5.25 days fails on the kills with 40.
INSTANTIATE_TEST_SUITE_P(Runs, SurvivalRecordTest,
                         ::testing::Values(SurvivalCase{"Day4Kills60", 4, 60, true},
                                           SurvivalCase{"Day3Kills60", 3, 60, false},
                                           SurvivalCase{"Day5Kills40", 5, 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, SurvivalDaysFollowTheClock) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    L.PassIntro();
    ASSERT_TRUE(L.tc->start());
    // Just short of the day's end, so one second carries the clock over it. Survival rolls on into
    // day 2 with the clock still running, whereas a Story day stops there.
    L.tc->settings.currentTime = 0.999f;
    L.world.StepSeconds(1.0f);
    EXPECT_EQ(L.tc->settings.currentDay, 2);
    EXPECT_TRUE(L.tc->start());
}

struct NewRunCase {
    const char* name;
    GamePlayMode mode;
    bool next;      // the next day, else a restart
    bool startDay;  // the clock starts its days in the morning
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const NewRunCase& c, std::ostream* os) { *os << c.name; }

class LevelClockNewRunTest : public ::testing::TestWithParam<NewRunCase> {};

// Each new run starts the clock at the start of its day, stopped until the intro is over: the
// clock kept the time the last run left (a restarted Survival run began part-way through the
// day, and its record overstated the day).
TEST_P(LevelClockNewRunTest, StartsTheClockAtTheStartOfTheDay) {
    const NewRunCase c = GetParam();
    LevelWorld L;
    L.options.startDay = c.startDay;
    ASSERT_TRUE(L.Play(c.mode, 3));
    L.PassIntro();
    // A clock that starts its days in the morning begins at 0.3 of the day, the other at 0.
    const float dayStart = c.startDay ? 0.3f : 0.0f;
    EXPECT_NEAR(L.tc->settings.currentTime, dayStart, 0.01f);
    // A leftover far from both possible starts, so a clock that was not reset cannot pass by
    // chance.
    L.tc->settings.currentTime = 0.6f;
    // As the player does it: the end screen's button.
    if (c.next) {
        L.SendSpawner("OnSpawnCompleted");
        ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
        L.ui->OnNextButton();
    } else {
        L.player->GetHealth()->SetValue(0);
        L.world.StepSeconds(3.1f);
        ASSERT_EQ(L.lm->GetLevelState(), LevelState::Lose);
        L.ui->OnRestartButton();
    }
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    // Compared exactly, since a stopped clock cannot have moved. The checks after PassIntro allow
    // 0.01 because the clock is running by then.
    EXPECT_FLOAT_EQ(L.tc->settings.currentTime, dayStart);
    EXPECT_FALSE(L.tc->start()) << "stopped through the intro";
    L.PassIntro();
    EXPECT_TRUE(L.tc->start());
    EXPECT_NEAR(L.tc->settings.currentTime, dayStart, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Runs, LevelClockNewRunTest,
                         ::testing::Values(NewRunCase{"SurvivalRestart", GamePlayMode::Survival, false, false},
                                           NewRunCase{"SurvivalRestartFromMorning", GamePlayMode::Survival, false, true},
                                           NewRunCase{"StoryRestart", GamePlayMode::Story, false, false},
                                           NewRunCase{"StoryNextDay", GamePlayMode::Story, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The record of a restarted Survival run that ends at once is its first day, not the part of
// the day the last run had reached.
TEST_F(LevelManagerTest, ARestartedSurvivalRunRecordsItsOwnDay) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    L.PassIntro();
    L.tc->settings.currentTime = 0.8f;
    L.lm->OnPlayerDeath();
    L.ui->OnRestartButton();
    // With the stored best cleared, the short second run can become the record: it needs more than
    // 0 days and more than 0 kills, hence the single kill below. A clock left at 0.8 would give a
    // day of about 1.8 instead of 1.0.
    L.Player().survivalDay = 0.0f;
    L.Player().survivalKilled = 0;
    L.PassIntro();
    L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    EXPECT_NEAR(L.Player().survivalDay, 1.0f, 0.01f);
    EXPECT_EQ(L.Player().survivalKilled, 1);
}

TEST_F(LevelManagerTest, StoryDayEndsWithTheClockStopped) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 6));
    L.PassIntro();
    L.tc->settings.currentTime = 0.999f;
    L.world.StepSeconds(1.0f);
    // The day number stays at 6: a Story level is one day long, and the next day comes with the
    // next level and not from the clock.
    EXPECT_EQ(L.tc->settings.currentDay, 6);
    EXPECT_FALSE(L.tc->start());
}

// ---------------------------------------------------------------------------------------------
// The wrap-up before a win must not outlive the situation it was started in.

TEST_F(LevelManagerTest, WrapUpIsCancelledByARestart) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    VEZID::TestAgent* a = L.Spawn();
    L.SendSpawner("OnSpawnCompleted");
    a->Die();
    // The last enemy has died and the spawner is finished, so the 1.5 s wait is running; the
    // restart has to end it.
    EXPECT_TRUE(L.lm->WrapUpPending());
    L.world.StepSeconds(0.5f);
    L.gm->RestartLevel();
    EXPECT_FALSE(L.lm->WrapUpPending());
    L.world.StepSeconds(1.9f);  // the new intro has just started play
    L.SendSpawner("OnSpawnStarted");
    // By now 4.9 s have passed since the restart, while the old wrap-up had 1.0 s left. Had it
    // survived, its Complete would have been heard.
    L.world.StepSeconds(3.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::SpawningEnemies);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 0);
}

TEST_F(LevelManagerTest, WrapUpIsCancelledByALossAndNoWinFollows) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    VEZID::TestAgent* a = L.Spawn();
    L.SendSpawner("OnSpawnCompleted");
    a->Die();
    // A third of the wrap-up has gone, so the loss falls inside it. The 3 s stepped afterwards
    // would be enough for a forgotten timer to turn the loss into a win.
    L.world.StepSeconds(0.5f);
    L.lm->OnPlayerDeath();
    EXPECT_FALSE(L.lm->WrapUpPending());
    L.world.StepSeconds(3.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 0);
}

TEST_F(LevelManagerTest, WrapUpWinsOnlyIfNobodyCameBackMeanwhile) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    VEZID::TestAgent* a = L.Spawn();
    L.SendSpawner("OnSpawnCompleted");
    a->Die();
    L.world.StepSeconds(0.5f);
    VEZID::TestAgent* late = L.Spawn();  // e.g. a wave placed by hand
    // Now 2.5 s after the first death: the first wrap-up's time is over, but with one enemy alive
    // it brought no win. The later death has to start a full wait of its own, and Complete is
    // still heard once.
    L.world.StepSeconds(2.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    late->Die();
    L.world.StepSeconds(1.6f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 1);
}

TEST_F(LevelManagerTest, ContinueAfterALossDuringTheWrapUpWinsOnceWithoutAStaleTimer) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    VEZID::TestAgent* a = L.Spawn();
    L.SendSpawner("OnSpawnCompleted");
    a->Die();
    L.world.StepSeconds(0.5f);
    L.lm->OnPlayerDeath();
    // A continue goes back to the state held before the loss, here AllEnemiesSpawned. With nobody
    // alive no further death could start a wrap-up, so the win has to be decided inside this call
    // or the run could not end.
    L.lm->OnContinueLevel();
    EXPECT_FALSE(L.lm->WrapUpPending());
    // Back to "all spawned, nobody alive": won on the spot, and Complete is the last word.
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    // Continue has to go out before Complete. In the other order the UI would be put back into
    // normal play on top of a finished level.
    EXPECT_EQ(L.heard.back(), LevelMessage::Complete);
    EXPECT_EQ(L.ui->stateMain(), Core::GameState::State::GameOver);
    L.world.StepSeconds(3.0f);
    EXPECT_EQ(L.Heard(LevelMessage::Complete), 1);
}

TEST_F(LevelManagerTest, DeathAfterAWinIsIgnored) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 2));
    L.PassIntro();
    L.lm->HandlePlayerScore(10);
    L.SendSpawner("OnSpawnCompleted");
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
    // Taken after the win has added its points, so any change would mean that the ignored death
    // had added the run again.
    const int score = L.Player().score;
    L.lm->OnPlayerDeath();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.Heard(LevelMessage::Pause), 0);
    EXPECT_EQ(L.Heard(LevelMessage::Failed), 0);
    EXPECT_EQ(L.Player().score, score);
}

// ---------------------------------------------------------------------------------------------
// Spawner reports after the end only move the state a continue returns to.

TEST_F(LevelManagerTest, CompletionDuringALossIsRememberedSoTheContinueCanBeWon) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    VEZID::TestAgent* a = L.Spawn();
    L.lm->OnPlayerDeath();
    const size_t heardAtLoss = L.heard.size();
    L.SendSpawner("OnSpawnCompleted");  // the paused swarm ran out its count
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);
    // The report goes into the remembered state and leaves Lose in place. Without this the
    // continue would return to SpawningEnemies and wait for a completion that had already been
    // sent.
    EXPECT_EQ(L.lm->OldState(), LevelState::AllEnemiesSpawned);
    EXPECT_EQ(L.heard.size(), heardAtLoss);

    L.lm->OnContinueLevel();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    // This enemy lived through both the loss and the continue and is still counted, so its death
    // starts the usual wrap-up.
    a->Die();
    L.world.StepSeconds(1.6f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
}

TEST_F(LevelManagerTest, CompletionDuringALossWithNobodyLeftWinsOnTheContinue) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    L.lm->OnPlayerDeath();
    L.SendSpawner("OnSpawnCompleted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);
    L.lm->OnContinueLevel();
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
}

TEST_F(LevelManagerTest, SpawnerReportsAfterAWinChangeOnlyTheRememberedState) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.SendSpawner("OnSpawnCompleted");
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
    // Messages and coins are noted before the late reports, to show that a second completion
    // neither announces the win again nor pays for it twice.
    const size_t heardAtWin = L.heard.size();
    const int coins = L.Coins();
    L.SendSpawner("OnSpawnStarted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.lm->OldState(), LevelState::SpawningEnemies);
    L.SendSpawner("OnSpawnCompleted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.lm->OldState(), LevelState::AllEnemiesSpawned);
    EXPECT_EQ(L.heard.size(), heardAtWin);
    EXPECT_EQ(L.Coins(), coins);
}

TEST_F(LevelManagerTest, StartReportDuringALossDoesNotBringPlayBack) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    // No spawn report has come yet, so the run is lost while the state is still Intro. The report
    // that follows replaces that remembered Intro, and play does not resume.
    L.lm->OnPlayerDeath();
    L.SendSpawner("OnSpawnStarted");
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);
    EXPECT_EQ(L.lm->OldState(), LevelState::SpawningEnemies);
    EXPECT_EQ(L.Heard(LevelMessage::Continue), 0);
}

// ---------------------------------------------------------------------------------------------
// A run that ends more than once adds each result once.

TEST_F(LevelManagerTest, WinAfterAPaidContinueAddsOnlyWhatTheLossDidNot) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 2));
    L.Player().score = 1000;
    L.Player().storyKilled = 40;
    L.PassIntro();
    L.SendSpawner("OnSpawnStarted");
    for (int i = 0; i < 3; ++i) L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    EXPECT_EQ(L.Player().score, 1030);
    EXPECT_EQ(L.Player().storyKilled, 43);

    L.lm->OnContinueLevel();
    // The loss has already added 30 points and 3 kills, so the win adds the difference: 50 - 30 =
    // 20 points, giving 1050, and 5 - 3 = 2 kills, giving 45. The level's own entry holds the full
    // 50 and 5.
    for (int i = 0; i < 2; ++i) L.lm->HandlePlayerScore(10);
    L.SendSpawner("OnSpawnCompleted");
    ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(L.Player().score, 1050);
    EXPECT_EQ(L.Player().storyKilled, 45);
    // The level's own result is the whole run.
    ASSERT_EQ(L.gm->DataStore().completedLevels.size(), 2u);
    EXPECT_EQ(L.gm->DataStore().completedLevels[1].score, 50);
    EXPECT_EQ(L.gm->DataStore().completedLevels[1].killed, 5);
}

TEST_F(LevelManagerTest, SecondLossOfTheSameRunAddsOnlyTheNewScore) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 2));
    L.PassIntro();
    L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    L.lm->OnContinueLevel();
    L.lm->HandlePlayerScore(10);
    L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    // 10 from the first loss and 20 from the second; adding the whole run each time would give 10
    // + 30 = 40.
    EXPECT_EQ(L.Player().score, 30);
    EXPECT_EQ(L.Player().storyKilled, 3);

    // A restart is a new run: its loss counts in full.
    L.lm->OnRestartLevel();
    L.PassIntro();
    L.lm->HandlePlayerScore(10);
    L.lm->OnPlayerDeath();
    // The restart also clears the note of what has been added. Were it kept, the new run's 10
    // points would look already counted and the total would stay at 30.
    EXPECT_EQ(L.Player().score, 40);
    EXPECT_EQ(L.Player().storyKilled, 4);
}

// The last life's pick-ups lie in the yard after a loss; a continue keeps them (the same run
// goes on), a restart starts the day with none.
TEST_F(LevelManagerTest, ARestartClearsTheLastLifesLootAndAContinueKeepsIt) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    engine::Entity* floor = L.world.CreateEntity("Floor");
    floor->SetLayer(PhysicsLayer::FLOOR);
    // The box is 0.5 high and centred at -0.25, so its top lies at y = 0, one metre below where
    // the loot is dropped.
    floor->GetTransform().SetPosition(glm::vec3(0.0f, -0.25f, 0.0f));
    floor->Add<engine::BoxShape>(glm::vec3(20.0f, 0.5f, 20.0f));
    auto drop = [&](const char* name) {
        engine::Entity* e = L.world.CreateEntity(name);
        e->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
        e->Add<LootItem>();
        // Returns a Ref and not a pointer: it turns false once the entity is destroyed, so the
        // checks below can ask whether the loot is gone without touching freed memory.
        return e->RefThis();
    };
    engine::Ref<engine::Entity> first = drop("Loot1");
    L.lm->OnPlayerDeath();
    L.world.Step(kDt);
    L.lm->OnContinueLevel();
    L.world.Step(kDt);
    EXPECT_TRUE(first) << "a continue is the same run";
    // A second piece from the life after the continue: the restart must clear what both lives
    // left, not just the latest.
    engine::Ref<engine::Entity> second = drop("Loot2");
    L.lm->OnPlayerDeath();
    L.world.Step(kDt);
    L.lm->OnRestartLevel();
    L.world.Step(kDt);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // Searches the whole world as well, so loot that neither Ref follows would also be found.
    std::vector<LootItem*> left;
    L.world.FindComponents(left);
    EXPECT_TRUE(left.empty());
}

// ---------------------------------------------------------------------------------------------
// Destruction.

TEST_F(LevelManagerTest, DestructionRemovesItsCallbacksAndReleasesTheSharedManager) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    VEZID::TestAgent* a = L.Spawn();
    // Reached through the agent, which holds the same shared manager. That hold keeps the object
    // alive after the level manager is gone, so its listener lists can still be read.
    VEZID::IAgentManager* shared = a->Manager();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->OnCreated.ListenerCount(), 1u);
    const int holders = Binder<VEZID::IAgentManager>::Count();
    L.world.DestroyNow(&L.lm->GetEntity());
    // Exactly one holder fewer: the level manager gives up its own hold and leaves the others
    // alone.
    EXPECT_EQ(Binder<VEZID::IAgentManager>::Count(), holders - 1);
    EXPECT_EQ(shared->OnCreated.ListenerCount(), 0u);
    EXPECT_EQ(shared->OnDestroyed.ListenerCount(), 0u);
    // A callback left behind would run here on a destroyed object, so the death is sent after the
    // listener counts have been checked.
    a->Die();  // nobody counts it, nothing breaks
    EXPECT_EQ(Store::Get<VEZID::LevelManager>(Store::LevelManager), nullptr);
}

}  // namespace

// The spawn manager as the level uses it today: the Story sizes and paces, the spawning
// routine's timing and reports, and its answers to the level messages.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace level_test;
using VEZID::SpawnManager;

struct SizeCase {
    int level;
    int count;
    int delay;
};

class SpawnSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SpawnSizeTest, CountAndPaceGrowWithTheLevel) {
    const SizeCase c = GetParam();
    EXPECT_EQ(SpawnManager::SpawnCountFor(c.level), c.count);
    EXPECT_EQ(SpawnManager::GetDelayToSpawn(c.level), c.delay);
}

INSTANTIATE_TEST_SUITE_P(Levels, SpawnSizeTest,
                         ::testing::Values(SizeCase{1, 5, 5}, SizeCase{5, 25, 5}, SizeCase{9, 45, 5},
                                           SizeCase{10, 60, 4}, SizeCase{12, 70, 4}, SizeCase{20, 110, 3},
                                           SizeCase{30, 160, 2}, SizeCase{49, 255, 2}, SizeCase{50, 260, 1},
                                           SizeCase{100, 520, 1}, SizeCase{0, 5, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class SpawnManagerTest : public ::testing::Test {
protected:
    SpawnManagerTest() {
        L.options.spawnManager = true;
        m_reports = L.world.Hub().Subscribe("Spawner", [this](const engine::HubMessage& m) {
            reports.push_back({m.filter, L.world.GetTime().TimeSinceStart()});
        });
    }
    struct Report {
        std::string filter;
        float at;
    };
    int Spawned() { return L.world.GetPool().SpawnedCount(VEZID::TestAgent::kTemplateName); }

    LevelWorld L;
    std::vector<Report> reports;

private:
    engine::EventToken m_reports;
};

// Level 1: five spawns 5 s apart from 3 s after the start, completion one wait after the last.
TEST_F(SpawnManagerTest, StoryDayOneSpawnsFiveAndCompletesAt28Seconds) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.world.StepUntil([&] { return L.Heard(LevelMessage::Start) == 1; });
    const float start = L.world.GetTime().TimeSinceStart();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].filter, "OnSpawnStarted");

    std::vector<float> spawnTimes;
    int seen = 0;
    while (L.world.GetTime().TimeSinceStart() - start < 30.0f) {
        L.world.Step(kDt);
        if (Spawned() > seen) {
            seen = Spawned();
            spawnTimes.push_back(L.world.GetTime().TimeSinceStart() - start);
        }
    }
    ASSERT_EQ(spawnTimes.size(), 5u);
    const float expected[] = {3.0f, 8.0f, 13.0f, 18.0f, 23.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(spawnTimes[i], expected[i], 0.05f) << i;
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].filter, "OnSpawnCompleted");
    EXPECT_NEAR(reports[1].at - start, 28.0f, 0.05f);
    // Every copy was initialised: the level counted all five.
    EXPECT_EQ(L.lm->NumberOfEnemies(), 5);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::AllEnemiesSpawned);
    for (const auto& a : L.lm->Agents()) EXPECT_EQ(a->score, 10);
}

TEST_F(SpawnManagerTest, PausedRoundsUseUpTheirPlacesAndContinueResumes) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.world.StepSeconds(3.5f);  // the first copy is out
    ASSERT_EQ(Spawned(), 1);
    L.lm->OnPlayerDeath();      // Pause
    EXPECT_TRUE(L.sm->IsPaused());
    L.world.StepSeconds(12.0f);
    EXPECT_EQ(Spawned(), 1);
    L.lm->OnContinueLevel();    // Continue
    EXPECT_FALSE(L.sm->IsPaused());
    L.world.StepSeconds(30.0f);
    // Two of the five rounds passed while paused: three copies in all.
    EXPECT_EQ(Spawned(), 3);
    EXPECT_EQ(L.sm->Spawned(), 3);
    ASSERT_EQ(reports.back().filter, "OnSpawnCompleted");
}

TEST_F(SpawnManagerTest, StopEndsTheRoutineWithoutCompletionAndEndCompletes) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.world.StepSeconds(4.0f);
    L.lm->OnMainMenu();  // StopSpawn
    EXPECT_FALSE(L.sm->IsSpawning());
    L.world.StepSeconds(30.0f);
    EXPECT_EQ(Spawned(), 1);
    EXPECT_EQ(reports.size(), 1u);

    L.sm->OnLevelStateChanged(LevelMessage::End);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].filter, "OnSpawnCompleted");
}

TEST_F(SpawnManagerTest, ARestartStartsAFreshSwarm) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.PassIntro();
    L.world.StepSeconds(9.0f);
    ASSERT_EQ(Spawned(), 2);
    L.gm->RestartLevel();  // the level clears its agents back into the pool
    EXPECT_EQ(Spawned(), 0);
    L.PassIntro();
    L.world.StepSeconds(3.5f);
    EXPECT_EQ(Spawned(), 1);
    EXPECT_EQ(L.sm->Spawned(), 1);
}

TEST_F(SpawnManagerTest, SurvivalSpawnsOnAndHoldsAtTheCap) {
    ASSERT_TRUE(L.Play(GamePlayMode::Survival, 1));
    L.PassIntro();
    L.world.StepSeconds(3.5f);
    EXPECT_EQ(Spawned(), 1);
    L.world.StepSeconds(100.0f);
    EXPECT_EQ(Spawned(), L.sm->maxSpawn);
    EXPECT_EQ(L.lm->NumberOfEnemies(), L.sm->maxSpawn);
    // It never completes.
    for (const Report& r : reports) EXPECT_NE(r.filter, "OnSpawnCompleted");
    EXPECT_TRUE(L.sm->IsSpawning());
}

TEST_F(SpawnManagerTest, OnlyTheNoneSeriesStartsAnything) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    L.sm->seriesType = SpawnManager::SeriesType::Random;
    L.PassIntro();
    EXPECT_FALSE(L.sm->IsSpawning());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SpawnManagerTest, EmptyCollectionSpawnsNothingAndSaysSo) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    VEZID::ZombieCollection empty;
    L.sm->GenerateSpawnData(1, empty);
    L.sm->InstantiateSpawnSystem();
    engine::LogCapture log;
    L.PassIntro();
    L.world.StepSeconds(30.0f);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "the zombie collection is empty"), 5);
    EXPECT_EQ(reports.back().filter, "OnSpawnCompleted");
    // Nothing was ever alive, so the completion won the level.
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Win);
}

}  // namespace

// Whole runs: the game's scenes from the splash into the level (the yard with its navigation
// mesh), played headless by the interim auto-player, or by the test itself, against walking
// test enemies from the object pool, checked through the saved record and the coin balance;
// and the built program, run as a user would run it.
#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/core/GameUIManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/level/TestAgent.h"
#include "game/level/TestWalker.h"
#include "game/player/Health.h"
#include "game/player/PlayerHandler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

constexpr float kFrame = 1.0f / 60.0f;
// Ten simulated minutes: far beyond what a day-1 win or a survival loss takes.
constexpr int kFrameCap = 60 * 60 * 10;

class ScenarioTest : public ::testing::Test {
protected:
    explicit ScenarioTest(uint64_t seed = 7, SceneOptions options = {}) : world(seed) { RegisterScenes(world, options); }

    // Splash, then the manager's start; returns the persistent manager.
    GameManager* Boot() {
        world.GetScenes().Load(SceneNames::Splash);
        world.StepFrames(2, kFrame);
        return GameManager::instance();
    }

    bool LevelOver() {
        const LevelManager* lm = LevelManager::instance();
        return lm && (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose);
    }

    json SavedRecord() {
        const engine::SaveStore::LoadResult r = services.SaveStore().Load("GameData");
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.value;
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
};

TEST_F(ScenarioTest, SplashMakesTheManagerFromTheContent) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(GameManager::IsAR());
    EXPECT_EQ(gm->gameMixer, &services.Mixer());
    EXPECT_EQ(gm->masterVolumeParameter, "MasterVolume");
    EXPECT_EQ(gm->sfxVolumeParameter, "SFXVolume");
    EXPECT_EQ(gm->musicVolumeParameter, "MusicVolume");
    EXPECT_FALSE(gm->LevelList().empty());
    EXPECT_EQ(gm->LevelList()[0].SceneName, "LevelAR");
    EXPECT_EQ(GameManager::GameConfig().ContinueFunds, 50);
    EXPECT_NE(GameManager::GameConfig().FindItemById("pistol"), nullptr);
    // The stored volumes (defaults on a first run) reach the mixer.
    float master = -1.0f;
    ASSERT_TRUE(services.Mixer().GetFloat("MasterVolume", master));
    EXPECT_NEAR(master, 0.0f, 1e-3f);
}

TEST_F(ScenarioTest, LevelSceneHoldsTheLevelPiecesAndTheManagerSurvivesIt) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    gm->PlayGame(GamePlayMode::Story);
    world.StepFrames(engine::Scenes::kAsyncLoadFrames + 3, kFrame);
    ASSERT_EQ(world.GetScenes().ActiveScene(), "LevelAR");
    EXPECT_EQ(GameManager::instance(), gm);

    LevelManager* lm = LevelManager::instance();
    ASSERT_NE(lm, nullptr);
    EXPECT_NE(lm->GetComponent<DayAndNightControl>(), nullptr);
    EXPECT_EQ(lm->spawnManager.Get(), lm->GetComponent<VEZID::SpawnManager>());
    EXPECT_NE(Velmora::GameUIManager::instance(), nullptr);

    engine::Entity* player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<VEZID::Health>(), nullptr);
    EXPECT_EQ(player->GetComponent<VEZID::Health>()->Value(), 100);
    EXPECT_NE(player->GetComponent<VEZID::PlayerHandler>(), nullptr);
    // The manager picked the player up on the scene load.
    EXPECT_EQ(GameManager::Player(), player);
    EXPECT_EQ(gm->player(), player->GetComponent<VEZID::PlayerHandler>());

    // The spawn manager hands out the yard's spawn fields, all along its edges, inside the walls.
    const VEZID::SpawnManager* sm = lm->spawnManager.Get();
    ASSERT_EQ(sm->spawnFields.size(), ArenaBuilder::Spawns().size());
    for (const engine::Ref<SpawnField>& f : sm->spawnFields) {
        ASSERT_NE(f.Get(), nullptr);
        const glm::vec3 p = f->GetTransform().Position();
        EXPECT_GE(std::max(std::abs(p.x), std::abs(p.z)), 10.0f) << f->GetEntity().Name();
        EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), ArenaBuilder::kHalfSize) << f->GetEntity().Name();
    }
    EXPECT_LT(glm::length(player->GetTransform().Position()), 2.0f) << "the player starts near the centre";
    // The yard's mesh was baked when the scene loaded, and the player stands on it.
    const engine::NavMesh* mesh = world.FindModule<engine::NavMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->IsBaked());
    EXPECT_TRUE(mesh->SamplePosition(player->GetTransform().Position(), 0.3f).has_value());

    // Home: the menu scene, the level's objects are gone, the manager stays.
    gm->LoadHome();
    world.StepFrames(2, kFrame);
    EXPECT_EQ(world.GetScenes().ActiveScene(), "MainMenu");
    EXPECT_EQ(LevelManager::instance(), nullptr);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(GameManager::instance(), gm);
    EXPECT_NE(world.Find("MainMenu"), nullptr);

    world.GetScenes().Load(SceneNames::SelectLevel);
    world.StepFrames(1, kFrame);
    EXPECT_EQ(world.GetScenes().ActiveScene(), "SelectLevel");
    EXPECT_EQ(GameManager::instance(), gm);
}

TEST_F(ScenarioTest, ZombieCollectionNamesAreServedByWalkingTestEnemies) {
    engine::Templates& templates = world.GetTemplates();
    EXPECT_TRUE(templates.Has(VEZID::TestAgent::kTemplateName));
    ASSERT_NE(Boot(), nullptr);
    for (const std::string& name : GameManager::GameConfig().ZombieCollection.Collection()) {
        ASSERT_TRUE(templates.Has(name)) << name;
        engine::Entity* e = templates.Instantiate(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->Name(), name);
        EXPECT_NE(e->GetComponent<VEZID::TestWalker>(), nullptr) << name;
        EXPECT_NE(e->GetComponent<VEZID::Health>(), nullptr) << name;
        EXPECT_NE(e->GetComponent<engine::NavAgent>(), nullptr) << name;
        EXPECT_EQ(e->Tag(), "AI Entity") << name;
    }
    // The collection of the shipped tables: three kinds.
    EXPECT_EQ(GameManager::GameConfig().ZombieCollection.Collection(),
              (std::vector<std::string>{"Zombie_A", "Zombie_B", "Zombie_C"}));
}

TEST_F(ScenarioTest, StoryLevelPlayedToAWinSavesTheResultAndPaysCoins) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(services.Ledger().SetFunds("coins", 5));
    gm->PlayGame(GamePlayMode::Story);
    ASSERT_TRUE(world.StepUntil([&] { return LevelOver(); }, kFrameCap, kFrame));

    const LevelManager* lm = LevelManager::instance();
    ASSERT_EQ(lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(lm->CurrentLevel(), 1);
    EXPECT_EQ(lm->NumberOfEnemies(), 0);
    EXPECT_EQ(lm->spawnManager->Spawned(), VEZID::SpawnManager::SpawnCountFor(1));
    EXPECT_EQ(lm->LevelKilled(), VEZID::SpawnManager::SpawnCountFor(1));
    EXPECT_GT(lm->LevelScore(), 0);
    EXPECT_GT(lm->LevelTime(), 0.0f);

    const json saved = SavedRecord();
    EXPECT_EQ(saved["level"], 1);
    ASSERT_EQ(saved["completedLevels"].size(), 1u);
    const json& entry = saved["completedLevels"][0];
    EXPECT_EQ(entry["index"], 1);
    EXPECT_EQ(entry["score"], lm->LevelScore());
    EXPECT_EQ(entry["killed"], lm->LevelKilled());
    EXPECT_FLOAT_EQ(entry["time"].get<float>(), lm->LevelTime());
    EXPECT_EQ(saved["playerData"]["score"], lm->LevelScore());
    EXPECT_EQ(saved["playerData"]["storyDay"], 1);
    EXPECT_EQ(saved["playerData"]["storyKilled"], lm->LevelKilled());
    EXPECT_EQ(saved["playerData"]["primaryWeapon"], "pistol");
    EXPECT_EQ(gm->LevelList()[0].score, lm->LevelScore());

    // Day 1 pays 20 coins on top of what the player had.
    EXPECT_EQ(lm->LevelCoins(), 20);
    EXPECT_EQ(services.Ledger().GetFunds("coins"), 25);
}

// The test plays the player's gun itself: every enemy is checked where it stands and shot.
class HandPlayedScenarioTest : public ScenarioTest {
protected:
    HandPlayedScenarioTest() : ScenarioTest(11, ManualPlayer()) {}
    static SceneOptions ManualPlayer() {
        SceneOptions o;
        o.autoPlayer = false;
        return o;
    }
};

TEST_F(HandPlayedScenarioTest, StoryDayOneSpawnsFivePooledWalkersOnTheMeshAndIsWonWhenAllFall) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    gm->PlayGame(GamePlayMode::Story, 1);
    ASSERT_TRUE(world.StepUntil([&] { return LevelManager::instance() != nullptr; }, 100, kFrame));
    const engine::NavMesh* mesh = world.FindModule<engine::NavMesh>();
    engine::Entity* player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);

    int shot = 0;
    std::vector<std::string> kinds;
    const bool over = world.StepUntil(
        [&] {
            LevelManager* lm = LevelManager::instance();
            for (const engine::Ref<VEZID::Agent>& ref : lm->Agents()) {
                auto* w = dynamic_cast<VEZID::TestWalker*>(ref.Get());
                if (!w || w->IsDead() || w->AliveTime() < 2.0f) continue;
                // Two seconds after it came: pooled, on the mesh, walking towards the player.
                EXPECT_TRUE(world.GetPool().IsSpawned(w->GetEntity()));
                EXPECT_TRUE(w->Nav()->IsOnNavMesh());
                const glm::vec3 at = w->GetTransform().Position();
                const std::optional<engine::NavHit> on = mesh->SamplePosition(at, 0.1f);
                EXPECT_TRUE(on.has_value());
                EXPECT_LT(glm::distance(player->GetTransform().Position(), at),
                          glm::distance(player->GetTransform().Position(), w->Origin()) - 1.0f)
                    << "it walked towards the player";
                kinds.push_back(w->GetEntity().Name());
                gm->player()->OnEnemyKilled(w->type, w->score);
                w->Die();
                ++shot;
                break;
            }
            return lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose;
        },
        kFrameCap, kFrame);
    ASSERT_TRUE(over);

    const LevelManager* lm = LevelManager::instance();
    EXPECT_EQ(lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(shot, 5);
    EXPECT_EQ(lm->spawnManager->Spawned(), 5);
    EXPECT_EQ(lm->LevelKilled(), 5);
    EXPECT_EQ(lm->LevelScore(), 50);
    EXPECT_EQ(lm->NumberOfEnemies(), 0);
    int pooled = 0;
    for (const char* name : {"Zombie_A", "Zombie_B", "Zombie_C"}) pooled += world.GetPool().TotalCount(name);
    EXPECT_GE(pooled, 1);
    EXPECT_LE(pooled, 5) << "copies are reused, never more than were out";
    for (size_t i = 1; i < kinds.size(); ++i) EXPECT_NE(kinds[i], kinds[i - 1]) << "no kind twice in a row";
    EXPECT_EQ(player->GetComponent<VEZID::Health>()->Value(), 100) << "none lived long enough to bite";

    const json saved = SavedRecord();
    ASSERT_EQ(saved["completedLevels"].size(), 1u);
    EXPECT_EQ(saved["completedLevels"][0]["killed"], 5);
    EXPECT_EQ(saved["completedLevels"][0]["score"], 50);
    EXPECT_EQ(services.Ledger().GetFunds("coins"), 20);

    // The fallen go back to the pool.
    world.StepSeconds(3.1f, kFrame);
    for (const char* name : {"Zombie_A", "Zombie_B", "Zombie_C"}) EXPECT_EQ(world.GetPool().SpawnedCount(name), 0);
}

TEST_F(ScenarioTest, SurvivalRunPlayedToALossKeepsTheRecordRun) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    gm->PlayGame(GamePlayMode::Survival);
    ASSERT_TRUE(world.StepUntil([&] { return LevelOver(); }, kFrameCap, kFrame));

    const LevelManager* lm = LevelManager::instance();
    ASSERT_EQ(lm->GetLevelState(), LevelState::Lose);
    ASSERT_GT(lm->LevelKilled(), 0);
    const DayAndNightControl* clock = LevelManager::TimeController();
    ASSERT_NE(clock, nullptr);

    const Velmora::PlayerData& pd = GameManager::PlayerData();
    EXPECT_EQ(pd.survivalKilled, lm->LevelKilled());
    EXPECT_FLOAT_EQ(pd.survivalDay, static_cast<float>(clock->currentDay) + clock->currentTime);
    EXPECT_GE(pd.survivalDay, 1.0f);
    EXPECT_EQ(pd.score, lm->LevelScore());
    EXPECT_EQ(pd.storyKilled, 0);

    const json saved = SavedRecord();
    EXPECT_EQ(saved["playerData"]["survivalKilled"], lm->LevelKilled());
    EXPECT_FLOAT_EQ(saved["playerData"]["survivalDay"].get<float>(), pd.survivalDay);
    EXPECT_EQ(saved["playerData"]["score"], lm->LevelScore());
    // Survival is no Story progress and pays nothing.
    EXPECT_EQ(saved["level"], 0);
    EXPECT_TRUE(saved["completedLevels"].empty());
    EXPECT_EQ(services.Ledger().GetFunds("coins"), 0);
    EXPECT_EQ(gm->CurrentLevel(), 1);
}

// ---------------------------------------------------------------------------------------------
// The built program.

struct ProgramResult {
    int exitCode = -1;
    std::string out;
};

// Runs the program with `args` (after `env` assignments, if any); stdout is captured, and
// stderr with it when asked, else dropped.
ProgramResult RunProgram(const std::string& args, const std::string& env = "", bool keepStderr = false) {
    ProgramResult r;
    const std::string command = (env.empty() ? "" : "env " + env + " ") + std::string(DEADYARD_BIN_DIR) +
                                "/deadyard " + args + (keepStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(DEADYARD_BIN_DIR) + "/deadyard"))
            GTEST_SKIP() << "the deadyard program is not built";
    }
    game_test::TempDir dir;
};

TEST_F(ProgramTest, HeadlessStoryRunPrintsOneJsonLine) {
    const ProgramResult r =
        RunProgram("--headless --mode story --level 1 --frames 3000 --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "exactly one line: " << r.out;

    const json j = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    for (const char* key :
         {"mode", "level", "outcome", "frames", "seconds", "enemiesSpawned", "enemiesAlive", "score", "kills", "coins"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["mode"], "story");
    EXPECT_EQ(j["level"], 1);
    EXPECT_LE(j["frames"].get<int>(), 3000);
    EXPECT_NEAR(j["seconds"].get<double>(), j["frames"].get<double>() / 60.0, 1e-3);
    // Day 1 is won by the auto-player well within 3000 frames, and pays 20 coins into a new save.
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(j["enemiesAlive"], 0);
    EXPECT_EQ(j["enemiesSpawned"], j["kills"]);
    EXPECT_GT(j["score"].get<int>(), 0);
    EXPECT_EQ(j["coins"], 20);
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "deadyard.log"));

    // The next run plays the day after the one completed.
    const ProgramResult again = RunProgram("--headless --mode story --frames 10 --data-dir " + dir.Path().string());
    ASSERT_EQ(again.exitCode, 0);
    const json k = json::parse(again.out, nullptr, false);
    ASSERT_FALSE(k.is_discarded()) << again.out;
    EXPECT_EQ(k["level"], 2);
    EXPECT_EQ(k["outcome"], "running");
    EXPECT_EQ(k["frames"], 10);
    EXPECT_EQ(k["coins"], 20);
}

TEST_F(ProgramTest, WithoutADataDirSavesGoUnderXdgDataHome) {
    const ProgramResult r = RunProgram("--headless --frames 5", "XDG_DATA_HOME=" + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "deadyard" / "save.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "deadyard" / "deadyard.log"));
}

TEST_F(ProgramTest, WithoutADisplayTheWindowedRunPointsToHeadless) {
    const ProgramResult r = RunProgram("--frames 5 --data-dir " + dir.Path().string(), "-u DISPLAY -u WAYLAND_DISPLAY",
                                       /*keepStderr=*/true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"outcome\""), std::string::npos) << "no headless run instead: " << r.out;
}

TEST_F(ProgramTest, SameSeedReplaysTheSameRun) {
    game_test::TempDir other;
    const std::string args = "--headless --mode survival --seed 42 --data-dir ";
    const ProgramResult a = RunProgram(args + dir.Path().string());
    const ProgramResult b = RunProgram(args + other.Path().string());
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(b.exitCode, 0);
    const json j = json::parse(a.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << a.out;
    EXPECT_EQ(j["outcome"], "lose");
    EXPECT_EQ(a.out, b.out);
}

TEST_F(ProgramTest, BadOptionsExitWithTwo) {
    for (const char* args : {"--bogus", "--mode sideways", "--level 0", "--level x", "--frames -3", "--mode"}) {
        const ProgramResult r = RunProgram(std::string("--headless ") + args + " --data-dir " + dir.Path().string());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db")) << "a bad command line runs nothing";
    EXPECT_EQ(RunProgram("--help").exitCode, 0);
}

TEST_F(ProgramTest, SaveFileThatIsNotADatabaseIsLeftAloneAndTheRunGoesOn) {
    const std::string garbage(5000, '#');
    game_test::WriteFile(dir / "save.db", garbage);
    const ProgramResult r =
        RunProgram("--headless --mode story --level 1 --frames 3000 --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0);
    const json j = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(game_test::ReadFile(dir / "save.db"), garbage);
    EXPECT_NE(game_test::ReadFile(dir / "deadyard.log").find("without saving"), std::string::npos);
}

}  // namespace

// Whole runs: the game's scenes from the splash into the level (the yard with its navigation
// mesh), played headless against the real zombies from the object pool, by the bot or by the
// test's own head shots, checked through the saved record and the coin balance; and the built
// program, run as a user would run it.
#include "LevelTestSupport.h"

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/content/ArenaBuilder.h"
#include "game/core/GameUIManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/SpawnManager.h"
#include "tests/support/game/TestPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using level_test::GameRun;
using nlohmann::json;
using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

// Checks the game at two levels. The in-process tests drive one shared world through GameRun: a
// boot makes the persistent manager, a play call brings up the level, frames are stepped until it
// is decided, and the result is then read from the level manager, the saved record and the coin
// ledger. The program tests go through RunProgram instead, which starts the built binary in a
// shell and hands back its exit code and output, so they see the one JSON line, the save file and
// the log. The frame length is taken from GameRun so that hand-stepped frames and its own have the
// same size.
constexpr float kFrame = GameRun::kFrame;

// GoogleTest builds a new fixture object for each test, so the world, the services and the bot
// that come with GameRun start afresh and no test sees another's save or coins.
class ScenarioTest : public ::testing::Test, public GameRun {};

TEST_F(ScenarioTest, SplashMakesTheManagerFromTheContent) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(GameManager::IsAR());
    EXPECT_EQ(gm->settings.gameMixer, &services.Mixer());
    EXPECT_EQ(gm->settings.masterVolumeParameter, "MasterVolume");
    EXPECT_EQ(gm->settings.sfxVolumeParameter, "SFXVolume");
    EXPECT_EQ(gm->settings.musicVolumeParameter, "MusicVolume");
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
    // Behind the loading screen, which holds until it has faded in.
    ASSERT_TRUE(world.StepUntil([&] { return world.GetScenes().ActiveScene() == "LevelAR"; }, 60, kFrame));
    EXPECT_EQ(GameManager::instance(), gm);

    LevelManager* lm = LevelManager::instance();
    ASSERT_NE(lm, nullptr);
    EXPECT_NE(lm->Get<DayAndNightControl>(), nullptr);
    EXPECT_EQ(lm->settings.spawnManager.Get(), lm->Get<VEZID::SpawnManager>());
    EXPECT_NE(Velmora::GameUIManager::instance(), nullptr);

    engine::Entity* player = world.FindTagged("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->Get<VEZID::Health>(), nullptr);
    EXPECT_EQ(player->Get<VEZID::Health>()->Value(), 100);
    EXPECT_NE(player->Get<VEZID::PlayerHandler>(), nullptr);
    // The manager picked the player up on the scene load.
    EXPECT_EQ(GameManager::Player(), player);
    EXPECT_EQ(VEZID::PlayerHandler::Current(), player->Get<VEZID::PlayerHandler>());

    // The spawn manager hands out the yard's spawn fields, all along its edges, inside the walls.
    const VEZID::SpawnManager* sm = lm->settings.spawnManager.Get();
    ASSERT_EQ(sm->settings.spawnFields.size(), ArenaBuilder::Spawns().size());
    for (const engine::Ref<SpawnField>& f : sm->settings.spawnFields) {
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
    EXPECT_TRUE(mesh->NearestPoint(player->GetTransform().Position(), 0.3f).has_value());

    // Home: the menu scene, the level's objects are gone, the manager stays.
    gm->LoadHome();
    world.StepFrames(2, kFrame);
    EXPECT_EQ(world.GetScenes().ActiveScene(), "MainMenu");
    EXPECT_EQ(LevelManager::instance(), nullptr);
    EXPECT_EQ(world.FindTagged("Player"), nullptr);
    EXPECT_EQ(GameManager::instance(), gm);
    EXPECT_NE(world.Find("MainMenu"), nullptr);

    world.GetScenes().Load(SceneNames::SelectLevel);
    world.StepFrames(1, kFrame);
    EXPECT_EQ(world.GetScenes().ActiveScene(), "SelectLevel");
    EXPECT_EQ(GameManager::instance(), gm);
}

TEST_F(ScenarioTest, ZombieCollectionNamesAreServedByTheZombieTemplate) {
    engine::Templates& templates = world.GetTemplates();
    // The stand-ins are the tests' own: the shipped game registers neither.
    EXPECT_FALSE(templates.Has(VEZID::TestAgent::kTemplateName));
    EXPECT_FALSE(templates.Has(VEZID::TestPlayer::kTemplateName));
    ASSERT_NE(Boot(), nullptr);
    for (const std::string& name : GameManager::GameConfig().ZombieCollection.Collection()) {
        ASSERT_TRUE(templates.Has(name)) << name;
        engine::Entity* e = templates.Make(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->Name(), name);
        EXPECT_NE(e->Get<VEZID::ZombieHandler>(), nullptr) << name;
        EXPECT_NE(e->Get<Morvane::AIZombieStateMachine>(), nullptr) << name;
        EXPECT_NE(e->Get<VEZID::Health>(), nullptr) << name;
        EXPECT_NE(e->Get<engine::NavAgent>(), nullptr) << name;
        EXPECT_EQ(e->Tag(), "AI Entity") << name;
        world.DestroyNow(e);
    }
    // The collection of the shipped tables: three kinds.
    EXPECT_EQ(GameManager::GameConfig().ZombieCollection.Collection(),
              (std::vector<std::string>{"Zombie_A", "Zombie_B", "Zombie_C"}));
}

TEST_F(ScenarioTest, StoryLevelWonByTheBotSavesTheResultAndPaysCoins) {
    AddBot();
    ASSERT_NE(Boot(), nullptr);
    GameManager* gm = GameManager::instance();
    ASSERT_TRUE(services.Ledger().SetFunds("coins", 5));
    ASSERT_TRUE(Play(GamePlayMode::Story));
    ASSERT_TRUE(PlayToTheEnd());

    const LevelManager* lm = LevelManager::instance();
    ASSERT_EQ(lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(lm->CurrentLevel(), 1);
    EXPECT_EQ(lm->NumberOfEnemies(), 0);
    EXPECT_EQ(lm->settings.spawnManager->Spawned(), VEZID::SpawnManager::SpawnCountFor(1));
    EXPECT_EQ(lm->LevelKilled(), VEZID::SpawnManager::SpawnCountFor(1));
    EXPECT_GT(lm->LevelScore(), 0);
    EXPECT_GT(lm->LevelTime(), 0.0f);
    EXPECT_GT(bot->ShotsHeldFrames(), 0) << "the kills came from the bot's trigger";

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

    // Day 1 pays 20 coins on top of what the player had (the 5, and any picked up in play).
    EXPECT_EQ(lm->LevelCoins(), 20);
    EXPECT_GE(coinsBeforeTheEnd, 5);
    EXPECT_EQ(services.Ledger().GetFunds("coins"), coinsBeforeTheEnd + 20);
}

// The test fires the player's shots itself: every zombie is checked on its way and shot in the
// head once it has come a good way towards the player.
class HandPlayedScenarioTest : public ScenarioTest {};

TEST_F(HandPlayedScenarioTest, StoryDayOneSpawnsFivePooledZombiesOnTheMeshThatComeAndIsWonWhenAllFall) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    const engine::NavMesh* mesh = world.FindModule<engine::NavMesh>();
    ASSERT_NE(mesh, nullptr);
    engine::Entity* player = world.FindTagged("Player");
    ASSERT_NE(player, nullptr);
    const glm::vec3 home = player->GetTransform().Position();
    // Metres a zombie has to come towards the player before it is shot.
    constexpr float kApproach = 3.0f;

    int shot = 0;
    std::vector<std::string> kinds;
    std::map<const VEZID::ZombieHandler*, glm::vec3> cameFrom;
    const bool over = world.StepUntil(
        [&] {
            for (VEZID::ZombieHandler* z : level_test::LivingZombies()) {
                const glm::vec3 at = z->GetTransform().Position();
                auto [it, first] = cameFrom.emplace(z, at);
                if (first) {
                    // As it comes: pooled, on the mesh.
                    EXPECT_TRUE(world.GetPool().IsSpawned(z->GetEntity()));
                    EXPECT_TRUE(z->Get<engine::NavAgent>()->IsOnNavMesh());
                    EXPECT_TRUE(mesh->NearestPoint(at, 0.3f).has_value());
                    kinds.push_back(z->GetEntity().Name());
                }
                if (glm::distance(home, at) > glm::distance(home, it->second) - kApproach) continue;
                // It walked towards the player over the mesh.
                EXPECT_TRUE(z->Get<engine::NavAgent>()->IsOnNavMesh());
                if (ShootHead(*z)) {
                    ++shot;
                    EXPECT_TRUE(z->_deathHandled) << "one head shot of 100 kills";
                    cameFrom.erase(z);
                }
            }
            return LevelOver();
        },
        kFrameCap, kFrame);
    ASSERT_TRUE(over);

    const LevelManager* lm = LevelManager::instance();
    EXPECT_EQ(lm->GetLevelState(), LevelState::Win);
    EXPECT_EQ(shot, 5);
    EXPECT_EQ(lm->settings.spawnManager->Spawned(), 5);
    EXPECT_EQ(lm->LevelKilled(), 5);
    EXPECT_EQ(lm->LevelScore(), 5 * (10 + 5)) << "each kill's score carries the head-shot bonus";
    EXPECT_EQ(lm->NumberOfEnemies(), 0);
    int pooled = 0;
    for (const char* name : {"Zombie_A", "Zombie_B", "Zombie_C"}) pooled += world.GetPool().TotalCount(name);
    EXPECT_GE(pooled, 1);
    EXPECT_LE(pooled, 5) << "copies are reused, never more than were out";
    ASSERT_EQ(kinds.size(), 5u);
    for (size_t i = 1; i < kinds.size(); ++i) EXPECT_NE(kinds[i], kinds[i - 1]) << "no kind twice in a row";
    EXPECT_EQ(player->Get<VEZID::Health>()->Value(), 100) << "none came close enough to bite";

    const json saved = SavedRecord();
    ASSERT_EQ(saved["completedLevels"].size(), 1u);
    EXPECT_EQ(saved["completedLevels"][0]["killed"], 5);
    EXPECT_EQ(saved["completedLevels"][0]["score"], 75);
    EXPECT_EQ(services.Ledger().GetFunds("coins"), 20);

    // The fallen go back to the pool once play goes on (the end screen froze the game).
    world.GetTime().SetTimeScale(1.0f);
    world.StepSeconds(3.1f, kFrame);
    for (const char* name : {"Zombie_A", "Zombie_B", "Zombie_C"}) EXPECT_EQ(world.GetPool().SpawnedCount(name), 0);
}

TEST_F(ScenarioTest, SurvivalRunPlayedByTheBotToALossKeepsTheRecordRun) {
    // No knife: the run is lost once the rounds are gone (the knife alone would hold out long).
    AddBot()->settings.meleeRange = 0.0f;
    ASSERT_TRUE(Play(GamePlayMode::Survival));
    ASSERT_TRUE(PlayToTheEnd());

    const LevelManager* lm = LevelManager::instance();
    ASSERT_EQ(lm->GetLevelState(), LevelState::Lose);
    ASSERT_GT(lm->LevelKilled(), 0);
    const DayAndNightControl* clock = LevelManager::TimeController();
    ASSERT_NE(clock, nullptr);

    const Velmora::PlayerData& pd = GameManager::PlayerData();
    EXPECT_EQ(pd.survivalKilled, lm->LevelKilled());
    EXPECT_FLOAT_EQ(pd.survivalDay, static_cast<float>(clock->settings.currentDay) + clock->settings.currentTime);
    EXPECT_GE(pd.survivalDay, 1.0f);
    EXPECT_EQ(pd.score, lm->LevelScore());
    EXPECT_EQ(pd.storyKilled, 0);

    const json saved = SavedRecord();
    EXPECT_EQ(saved["playerData"]["survivalKilled"], lm->LevelKilled());
    EXPECT_FLOAT_EQ(saved["playerData"]["survivalDay"].get<float>(), pd.survivalDay);
    EXPECT_EQ(saved["playerData"]["score"], lm->LevelScore());
    // Survival is no Story progress and pays nothing: the coins are those picked up in play.
    EXPECT_EQ(saved["level"], 0);
    EXPECT_TRUE(saved["completedLevels"].empty());
    EXPECT_EQ(services.Ledger().GetFunds("coins"), coinsBeforeTheEnd);
    EXPECT_EQ(GameManager::instance()->CurrentLevel(), 1);
}

// ---------------------------------------------------------------------------------------------
// The built program.

struct ProgramResult {
    // Stays at -1 when the pipe cannot be opened or the program dies from a signal. Real exit
    // codes run from 0 to 255, so -1 matches no expected value.
    int exitCode = -1;
    std::string out;
};

// Runs the program with `args` (after `env` assignments, if any); stdout is captured, and
// stderr with it when asked, else dropped.
ProgramResult RunProgram(const std::string& args, const std::string& env = "", bool keepStderr = false) {
    ProgramResult r;
    // The line is handed to a shell, so both strings are split at blanks and must already be in
    // command-line form. `env` takes options as well as assignments, which lets a caller remove
    // variables with -u. A call with "A=b" and "--help" runs: env A=b <bin>/deadyard --help
    // 2>/dev/null.
    const std::string command = (env.empty() ? "" : "env " + env + " ") + std::string(DEADYARD_BIN_DIR) +
                                "/deadyard " + args + (keepStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Reads until fread returns 0, so the output is drained before pclose waits; a program blocked
    // on a full pipe would otherwise never finish.
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    // pclose returns a wait status, not the exit code itself, so the code has to be unpacked with
    // the macros, and just for a normal exit.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so a build without the program reports
    // these tests as skipped and not as failed.
    void SetUp() override {
        if (!std::filesystem::exists(std::string(DEADYARD_BIN_DIR) + "/deadyard"))
            GTEST_SKIP() << "the deadyard program is not built";
    }
    // A directory for each test, so a save left by one run is seen by another only where a test
    // starts the program twice with it on purpose.
    game_test::TempDir dir;
};

TEST_F(ProgramTest, HeadlessStoryRunPrintsOneJsonLine) {
    const ProgramResult r =
        RunProgram("--headless --mode story --level 1 --bot --seed 1 --frames 3000 --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_FALSE(r.out.empty());
    // The first line break must be the last character. A missing one gives npos and a second line
    // puts it earlier, and both fail. The check for empty output has to come first: there size() -
    // 1 wraps round to npos and would match.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "exactly one line: " << r.out;

    // The last argument turns exceptions off, so bad text gives a discarded value that the next
    // line can report together with the output.
    const json j = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    for (const char* key :
         {"mode", "level", "outcome", "frames", "seconds", "enemiesSpawned", "enemiesAlive", "score", "kills", "coins"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["mode"], "story");
    EXPECT_EQ(j["level"], 1);
    EXPECT_LE(j["frames"].get<int>(), 3000);
    // The run counts 60 frames to the second whatever the real time taken: 1500 frames must be
    // reported as 25 seconds.
    EXPECT_NEAR(j["seconds"].get<double>(), j["frames"].get<double>() / 60.0, 1e-3);
    // Day 1 is won by the bot well within 3000 frames, and pays 20 coins into a new save (on
    // top of any coins the bot shot loose from the fallen and picked up).
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(j["enemiesAlive"], 0);
    EXPECT_EQ(j["enemiesSpawned"], j["kills"]);
    EXPECT_GT(j["score"].get<int>(), 0);
    EXPECT_GE(j["coins"].get<int>(), 20);
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "deadyard.log"));

    // The next run plays the day after the one completed.
    const ProgramResult again = RunProgram("--headless --mode story --frames 10 --data-dir " + dir.Path().string());
    ASSERT_EQ(again.exitCode, 0);
    const json k = json::parse(again.out, nullptr, false);
    ASSERT_FALSE(k.is_discarded()) << again.out;
    // No --level is given, so the program takes it from the save in the same directory: day 1 is
    // done, which makes it day 2. Ten frames are too few to decide the day, hence "running" below.
    EXPECT_EQ(k["level"], 2);
    EXPECT_EQ(k["outcome"], "running");
    EXPECT_EQ(k["frames"], 10);
    EXPECT_EQ(k["coins"], j["coins"]) << "the balance was kept";
}

// Without --bot nobody is at the controls: the player just stands, fires no shot, and the
// zombies win the day.
TEST_F(ProgramTest, WithoutTheBotNobodyPlaysAndTheZombiesWinTheDay) {
    // There is no --frames limit, so the run goes on until the day is decided. The exit code stays
    // 0 on a loss: it tells that the run worked, and the outcome is in the JSON.
    const ProgramResult r = RunProgram("--headless --mode story --level 1 --seed 1 --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const json j = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["outcome"], "lose");
    EXPECT_EQ(j["kills"], 0);
    EXPECT_EQ(j["score"], 0);
    EXPECT_GT(j["enemiesAlive"].get<int>(), 0);
    EXPECT_EQ(j["coins"], 0);
}

TEST_F(ProgramTest, WithoutADataDirSavesGoUnderXdgDataHome) {
    const ProgramResult r = RunProgram("--headless --frames 5", "XDG_DATA_HOME=" + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0);
    // The program adds its own folder below the XDG directory, while a directory given with
    // --data-dir is used as it is.
    EXPECT_TRUE(std::filesystem::exists(dir / "deadyard" / "save.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "deadyard" / "deadyard.log"));
}

TEST_F(ProgramTest, WithoutADisplayTheWindowedRunPointsToHeadless) {
    const ProgramResult r = RunProgram("--frames 5 --data-dir " + dir.Path().string(), "-u DISPLAY -u WAYLAND_DISPLAY",
                                       /*keepStderr=*/true);
    // 1 stands for a run that could not start its window, apart from the 2 for a bad command line.
    // The hint is looked for in stderr too, which is why it is kept for this call.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"outcome\""), std::string::npos) << "no headless run instead: " << r.out;
}

TEST_F(ProgramTest, SameSeedReplaysTheSameRun) {
    game_test::TempDir other;
    const std::string args = "--headless --mode survival --seed 42 --data-dir ";
    const ProgramResult a = RunProgram(args + dir.Path().string());
    // The second run gets a directory of its own. Sharing one would start it from the first run's
    // save and coins, and the two lines could differ for that reason alone.
    const ProgramResult b = RunProgram(args + other.Path().string());
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(b.exitCode, 0);
    const json j = json::parse(a.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << a.out;
    EXPECT_EQ(j["outcome"], "lose");
    // Compares the raw text, so every reported number must agree to the last digit.
    EXPECT_EQ(a.out, b.out);
}

TEST_F(ProgramTest, BadOptionsExitWithTwo) {
    // Covers an unknown option, an unknown mode, a level below 1, a level that is no number, a
    // negative frame count and a mode left out. In the last case --data-dir follows --mode
    // directly, so no mode name is there to be read.
    for (const char* args : {"--bogus", "--mode sideways", "--level 0", "--level x", "--frames -3", "--mode"}) {
        const ProgramResult r = RunProgram(std::string("--headless ") + args + " --data-dir " + dir.Path().string());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db")) << "a bad command line runs nothing";
    EXPECT_EQ(RunProgram("--help").exitCode, 0);
}

// The lines of a program's output, each parsed.
std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(json::parse(out.substr(start, end - start), nullptr, false));
        start = end + 1;
    }
    return lines;
}

// A campaign plays its days one after another in one save, a line each and one for the whole;
// the save then holds the next day, where the next campaign starts.
TEST_F(ProgramTest, ACampaignPlaysDayAfterDayInOneSave) {
    for (const int seed : {1, 2}) {
        game_test::TempDir save;
        const std::string common = " --seed " + std::to_string(seed) + " --data-dir " + save.Path().string();
        const ProgramResult r = RunProgram("--headless --bot --campaign 1" + common);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const std::vector<json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        ASSERT_FALSE(lines[0].is_discarded()) << r.out;
        EXPECT_EQ(lines[0]["mode"], "story");
        EXPECT_EQ(lines[0]["level"], 1) << "seed " << seed;
        EXPECT_EQ(lines[0]["outcome"], "win") << "seed " << seed << ": " << r.out;
        const json& total = lines[1];
        EXPECT_EQ(total["campaign"], 1);
        EXPECT_EQ(total["daysWon"], 1);
        EXPECT_EQ(total["coins"], lines[0]["coins"]);
        EXPECT_GT(total["frames"].get<int64_t>(), lines[0]["frames"].get<int64_t>()) << "the menus take frames too";

        // The next campaign goes on in the same save: home after day 2's end, then day 3 with
        // the coins won (stopped by its frame limit during day 3, or earlier at day 2's tries).
        const ProgramResult next = RunProgram("--headless --bot --campaign 5 --frames 6000" + common);
        const std::vector<json> more = JsonLines(next.out);
        ASSERT_GE(more.size(), 2u) << next.out;
        EXPECT_EQ(more[0]["level"], 2) << next.out;
        int day = 2;
        for (size_t i = 0; i + 1 < more.size(); ++i) {
            EXPECT_EQ(more[i]["level"], day) << next.out;
            if (more[i]["outcome"] == "win") ++day;  // a lost day comes again, a won one is followed by the next
        }
        EXPECT_EQ(more.back()["daysWon"], day - 2);
        EXPECT_GE(more.back()["coins"].get<int>(), total["coins"].get<int>());
    }
}

// Nobody at the controls: the first day is lost, restarted and lost again until its tries are
// used up; the campaign ends there, having won nothing.
TEST_F(ProgramTest, ALostCampaignDayIsPlayedAgainUntilItsTriesAreUsedUp) {
    const ProgramResult r = RunProgram("--headless --campaign 3 --seed 1 --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["level"], 1) << "the lost day is played again, not skipped";
        EXPECT_EQ(lines[i]["outcome"], "lose");
        EXPECT_EQ(lines[i]["kills"], 0) << "each try starts afresh";
    }
    EXPECT_EQ(lines[3]["daysWon"], 0);
    EXPECT_EQ(lines[3]["coins"], 0);
}

// The bot's campaign from day 1 to day 10 in one save: it shops between the days with what
// they pay (rounds, a better gun, grenades) and wins every day without a second try.
class CampaignProgramTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(CampaignProgramTest, TheBotWinsDaysOneToTenInOneSaveBuyingWhatItNeeds) {
    const ProgramResult r = RunProgram("--headless --bot --campaign 10 --seed " + std::to_string(GetParam()) +
                                       " --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 11u) << r.out;
    for (int day = 1; day <= 10; ++day) {
        EXPECT_EQ(lines[day - 1]["level"], day) << r.out;
        EXPECT_EQ(lines[day - 1]["outcome"], "win") << r.out;
    }
    EXPECT_EQ(lines[10]["daysWon"], 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CampaignProgramTest, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

// The README's route to day 5: the campaign wins days 1 to 5 for the other seeds too.
class CampaignToDayFiveTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(CampaignToDayFiveTest, TheBotWinsDaysOneToFive) {
    const ProgramResult r = RunProgram("--headless --bot --campaign 5 --seed " + std::to_string(GetParam()) +
                                       " --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["daysWon"], 5) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CampaignToDayFiveTest, ::testing::Values(5, 6, 7, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

TEST_F(ProgramTest, ACampaignRunsHeadlessAndInStoryOnly) {
    for (const char* args : {"--campaign 2", "--headless --campaign 2 --mode survival", "--headless --campaign 0"}) {
        const ProgramResult r = RunProgram(std::string(args) + " --data-dir " + dir.Path().string());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
    }
}

TEST_F(ProgramTest, SaveFileThatIsNotADatabaseIsLeftAloneAndTheRunGoesOn) {
    const std::string garbage(5000, '#');
    game_test::WriteFile(dir / "save.db", garbage);
    const ProgramResult r =
        RunProgram("--headless --mode story --level 1 --bot --seed 1 --frames 3000 --data-dir " + dir.Path().string());
    ASSERT_EQ(r.exitCode, 0);
    const json j = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["outcome"], "win");
    // Compared in full: the file must keep its 5000 characters, neither replaced by a new database
    // nor added to.
    EXPECT_EQ(game_test::ReadFile(dir / "save.db"), garbage);
    EXPECT_NE(game_test::ReadFile(dir / "deadyard.log").find("without saving"), std::string::npos);
}

}  // namespace

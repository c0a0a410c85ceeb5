// The headless run: saves, world, splash, main menu, a press of the mode's play button, the
// loading screen, the level, exact clock, summary.
#include "apps/deadyard/HeadlessRun.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Button.h"
#include "game/content/ContentDir.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/SceneLoader.h"
#include "game/core/Store.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

namespace {

const char* ModeName(Velmora::GamePlayMode mode) {
    return mode == Velmora::GamePlayMode::Survival ? "survival" : "story";
}

// The data dir for saves and the log; the log file is added when the dir can be made.
std::string PrepareDataDir(const std::string& requested) {
    std::string dir = requested.empty() ? engine::DefaultDataDir().string() : requested;
    if (dir.empty()) return dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::Log::Warn("Data directory {} cannot be made ({})", dir, ec.message());
        return dir;
    }
    engine::Log::AddFileSink((std::filesystem::path(dir) / "deadyard.log").string());
    return dir;
}

// The splash goes on to the menu in its second frame; this is far more than it needs.
constexpr int64_t kMenuFrames = 60;

bool LevelOver(const VEZID::LevelManager* lm) {
    if (!lm) return false;
    const VEZID::LevelState s = lm->GetLevelState();
    return s == VEZID::LevelState::Win || s == VEZID::LevelState::Lose;
}

}  // namespace

RunSummary RunHeadless(const RunOptions& options) {
    RunSummary summary;
    summary.mode = ModeName(options.mode);
    engine::Log::SetConsoleLevel(engine::LogLevel::Warn);

    const std::string dataDir = PrepareDataDir(options.dataDir);
    GameServiceHost host;
    host.OpenSaves(dataDir);
    host.LoadMixer(ContentDir() + "/audio/GameMixer.json");
    GameServicesScope services(host.Services());
    Store::Clear();

    Core::SceneLoader::ClearLoadedLevels();
    engine::World world(options.seed);
    RegisterScenes(world);
    world.GetScenes().Load(SceneNames::Splash);

    const int64_t limit = options.frames > 0 ? options.frames : RunOptions::kMaxFrames;
    int64_t frame = 0;
    auto step = [&] {
        world.Step(RunOptions::kFrameSeconds);
        ++frame;
    };
    // Frame 1 builds the splash; the game manager starts (loads the record) in frame 2, when
    // the splash also goes on to the menu.
    step();
    Velmora::GameManager* gm = Velmora::GameManager::instance();
    if (!gm) {
        summary.error = "the splash scene made no game manager";
        return summary;
    }
    summary.started = true;
    while (frame < limit && frame < kMenuFrames && world.GetScenes().ActiveScene() != SceneNames::MainMenu) step();

    // The player's part: the play button of the chosen mode, pressed through the menu's UI.
    if (frame < limit) {
        engine::Button* play = FindButton(world, SceneNames::MainMenu,
                                          options.mode == Velmora::GamePlayMode::Survival ? MenuNames::Survival
                                                                                          : MenuNames::Story);
        if (!play) {
            summary.started = false;
            summary.error = "the main menu did not come up with its play buttons";
            return summary;
        }
        // Play moves on one level from the last one played.
        if (options.level > 0) gm->SetCurrentLevel(options.level - 1);
        if (!play->Click()) {
            summary.started = false;
            summary.error = "the main menu's play button did not take the press";
            return summary;
        }
    }
    while (frame < limit && !LevelOver(VEZID::LevelManager::instance())) step();
    if (frame >= limit && options.frames <= 0 && !LevelOver(VEZID::LevelManager::instance()))
        engine::Log::Warn("Headless run stopped at the safety cap of {} frames", RunOptions::kMaxFrames);

    summary.level = gm->CurrentLevel();
    summary.frames = frame;
    summary.seconds = world.GetTime().RealTime();
    if (const VEZID::LevelManager* lm = VEZID::LevelManager::instance()) {
        if (lm->GetLevelState() == VEZID::LevelState::Win) summary.outcome = "win";
        if (lm->GetLevelState() == VEZID::LevelState::Lose) summary.outcome = "lose";
        summary.level = lm->CurrentLevel();
        summary.enemiesAlive = lm->NumberOfEnemies();
        summary.score = lm->LevelScore();
        summary.kills = lm->LevelKilled();
        if (const VEZID::SpawnManager* spawner = lm->spawnManager.Get()) summary.enemiesSpawned = spawner->Spawned();
    }
    if (engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger)
        summary.coins = ledger->GetFunds(engine::PurchaseLedger::kCoins);
    Store::Clear();
    Core::SceneLoader::ClearLoadedLevels();
    return summary;
}

std::string SummaryJson(const RunSummary& s) {
    nlohmann::ordered_json j;
    j["mode"] = s.mode;
    j["level"] = s.level;
    j["outcome"] = s.outcome;
    j["frames"] = s.frames;
    j["seconds"] = s.seconds;
    j["enemiesSpawned"] = s.enemiesSpawned;
    j["enemiesAlive"] = s.enemiesAlive;
    j["score"] = s.score;
    j["kills"] = s.kills;
    j["coins"] = s.coins;
    return j.dump();
}

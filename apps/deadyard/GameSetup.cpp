// The run's shared setup: data dir, services, world and scenes; the play button press.
#include "apps/deadyard/GameSetup.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Button.h"
#include "game/core/ContentDir.h"
#include "game/core/GameManager.h"
#include "game/core/SceneLoader.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/core/Store.h"

#include <filesystem>
#include <system_error>

namespace {

// The data dir for saves and the log; the log file is added when the dir can be made.
std::string PrepareDataDir(const std::string& requested) {
    // With an empty request and no default directory either, the empty string comes back at once:
    // nothing is created and no log file is added.
    std::string dir = requested.empty() ? engine::DefaultDataDir().string() : requested;
    if (dir.empty()) return dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error_code overload reports an existing directory as no error, so a second run on the
    // same data passes here. A real failure is not fatal: the path is still returned for
    // OpenSaves, and the run just has no log file.
    if (ec) {
        engine::Log::Warn("Data directory {} cannot be made ({})", dir, ec.message());
        return dir;
    }
    engine::Log::AddFileSink((std::filesystem::path(dir) / "deadyard.log").string());
    return dir;
}

}  // namespace

// The order matters: m_host gets its saves and mixer before the scope installs its services, and
// the services stand before the world is made. Load only asks for the splash, so callers step the
// world once before they look for the game manager.
GameSetup::GameSetup(const RunOptions& options, const SceneOptions& scenes) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warn);
    m_host.OpenSaves(PrepareDataDir(options.dataDir));
    m_host.LoadMixer(ContentDir() + "/audio/GameMixer.json");
    m_services = std::make_unique<GameServicesScope>(m_host.Services());
    // The store and the loaded levels are static state that outlives a GameSetup, so they are
    // emptied here as well as in the destructor.
    Store::Clear();
    Core::SceneLoader::ClearLoadedLevels();
    m_world = std::make_unique<engine::World>(options.seed);
    RegisterScenes(*m_world, scenes);
    m_world->GetScenes().Load(SceneNames::Splash);
}

// A destructor's body runs before its members go, so without the explicit reset the two registries
// would be cleared under a living world. m_host, declared first, is destroyed last.
GameSetup::~GameSetup() {
    m_world.reset();
    Store::Clear();
    Core::SceneLoader::ClearLoadedLevels();
    m_services.reset();
}

bool MainMenuShowing(engine::World& world) {
    return world.GetScenes().ActiveScene() == SceneNames::MainMenu;
}

// `error` is written only on failure. The level must be set before the click, since the click is
// what starts play.
bool PressPlay(engine::World& world, const RunOptions& options, std::string& error) {
    Velmora::GameManager* gm = Velmora::GameManager::instance();
    if (!gm) {
        error = "the splash scene made no game manager";
        return false;
    }
    engine::Button* play = FindButton(world, SceneNames::MainMenu,
                                      options.mode == Velmora::GamePlayMode::Survival ? MenuNames::Survival
                                                                                      : MenuNames::Story);
    if (!play) {
        error = "the main menu did not come up with its play buttons";
        return false;
    }
    // Play moves on one level from the last one played.
    if (options.level > 0) gm->SetCurrentLevel(options.level - 1);
    // With --level 5 the game manager now stands at 4 and the press leads to day 5; with 0 the
    // saved level is left as it was.
    if (!play->Click()) {
        error = "the main menu's play button did not take the press";
        return false;
    }
    return true;
}

// Null counts as not over, so the callers' wait loops keep stepping through the menu and loading
// screen while no level manager exists.
bool LevelOver(const VEZID::LevelManager* lm) {
    if (!lm) return false;
    const VEZID::LevelState s = lm->GetLevelState();
    return s == VEZID::LevelState::Win || s == VEZID::LevelState::Lose;
}

// Outcome is overwritten only by a win or a loss, so a level cut off by the frame limit keeps the
// summary's default "running". The game manager's level stands in when there is no level manager.
void SummariseLevel(const Velmora::GameManager& gm, RunSummary& summary) {
    summary.level = gm.CurrentLevel();
    if (const VEZID::LevelManager* lm = VEZID::LevelManager::instance()) {
        if (lm->GetLevelState() == VEZID::LevelState::Win) summary.outcome = "win";
        if (lm->GetLevelState() == VEZID::LevelState::Lose) summary.outcome = "lose";
        summary.level = lm->CurrentLevel();
        summary.enemiesAlive = lm->NumberOfEnemies();
        summary.score = lm->LevelScore();
        summary.kills = lm->LevelKilled();
        if (const VEZID::SpawnManager* spawner = lm->settings.spawnManager.Get()) summary.enemiesSpawned = spawner->Spawned();
    }
    summary.coins = Coins();
}

// Reads whichever services are current, so call it while the run's GameSetup is still alive.
int Coins() {
    engine::PurchaseLedger* ledger = GameServices::Current().purchaseLedger;
    return ledger ? ledger->GetFunds(engine::PurchaseLedger::kCoins) : 0;
}

SceneOptions HeadlessScenes(const RunOptions& options) {
    SceneOptions scenes;
    scenes.arSim = options.arSim;
    scenes.arPoseTrack = options.arTrack;
    scenes.startAtMorning = options.morning;
    // With --touch the level answers its input names from the on-screen controls (the bot's
    // names still reach it).
    scenes.touchControls = options.touch;
    scenes.debug = options.debug;
    return scenes;
}

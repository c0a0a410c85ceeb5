// A headless Story day 5 played by the bot against the real zombies, start to end, as the
// program's headless run plays it: simulated seconds per wall-clock second for the whole run
// (menu, loading, the level to its end), and the process's peak memory after it. The player
// comes with the rounds a player buys between days, so the day is played to a win.
//
// Counters: sim_per_wall (x real time), sim_seconds, wall_seconds, frames, outcome (1 win,
// 0 lose, -1 neither), kills, peak_rss_mb.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/SaveStore.h"
#include "game/bot/Bot.h"
#include "game/content/SceneBuilders.h"
#include "game/core/ContentDir.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/Input.h"
#include "game/level/LevelManager.h"
#include "game/weapons/PlayerInventory.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int64_t kFrameCap = 60 * 60 * 30;  // half an hour of play

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool Over() {
    const VEZID::LevelManager* lm = VEZID::LevelManager::instance();
    return lm && (lm->GetLevelState() == VEZID::LevelState::Win || lm->GetLevelState() == VEZID::LevelState::Lose);
}

void BM_BotStoryDay5(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    for (auto _ : state) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "deadyard_botbench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        GameServiceHost host;
        host.OpenSaves(dir.string());
        host.LoadMixer(ContentDir() + "/audio/GameMixer.json");
        GameServicesScope services(host.Services());
        // Eight boxes of pistol rounds (288), what days 1 to 4 pay for at 20 coins a day and
        // 10 a box: enough for the day's 25 zombies.
        if (engine::SaveStore* store = GameServices::Current().saveStore)
            store->Save(VEZID::PlayerInventory::kSaveKey,
                        nlohmann::json::array({{{"id", "ammo_pistol"}, {"refId", ""}, {"usage", 288}}}));

        int64_t frames = 0;
        double simSeconds = 0.0;
        int outcome = -1;
        int kills = 0;
        const auto start = std::chrono::steady_clock::now();
        {
            engine::World world(1);
            SceneOptions options;
            RegisterScenes(world, options);
            VEZID::Bot::Create(world);
            world.GetScenes().Load(SceneNames::Splash);
            world.Step(kFrame);
            world.Step(kFrame);
            frames = 2;
            if (Velmora::GameManager* gm = Velmora::GameManager::instance()) gm->PlayGame(Velmora::GamePlayMode::Story, 5);
            while (frames < kFrameCap && !Over()) {
                world.Step(kFrame);
                ++frames;
            }
            simSeconds = world.GetTime().TimeSinceStart();
            if (const VEZID::LevelManager* lm = VEZID::LevelManager::instance()) {
                outcome = lm->GetLevelState() == VEZID::LevelState::Win    ? 1
                          : lm->GetLevelState() == VEZID::LevelState::Lose ? 0
                                                                           : -1;
                kills = lm->LevelKilled();
            }
            VEZID::Input::Detach(world);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["sim_per_wall"] = wall > 0.0 ? simSeconds / wall : 0.0;
        state.counters["sim_seconds"] = simSeconds;
        state.counters["wall_seconds"] = wall;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["outcome"] = outcome;
        state.counters["kills"] = kills;
        state.counters["peak_rss_mb"] = PeakRssMb();
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_BotStoryDay5)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

// The headless run: the shared setup, splash, main menu, a press of the mode's play button,
// the loading screen, the level, exact clock, summary.
#include "apps/deadyard/HeadlessRun.h"

#include "apps/deadyard/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/bot/Bot.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"

#include <nlohmann/json.hpp>

namespace {

const char* ModeName(Velmora::GamePlayMode mode) {
    return mode == Velmora::GamePlayMode::Survival ? "survival" : "story";
}

// The splash goes on to the menu in its second frame; this is far more than it needs.
constexpr int64_t kMenuFrames = 60;

}  // namespace

RunSummary RunHeadless(const RunOptions& options) {
    RunSummary summary;
    summary.mode = ModeName(options.mode);

    // With --bot the bot plays; without it nobody is at the controls and the player just stands
    // while the zombies come.
    GameSetup setup(options, HeadlessScenes(options));
    engine::World& world = setup.World();
    if (options.bot) VEZID::Bot::Create(world);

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
    while (frame < limit && frame < kMenuFrames && !MainMenuShowing(world)) step();

    // The player's part: the play button of the chosen mode, pressed through the menu's UI.
    if (frame < limit && !PressPlay(world, options, summary.error)) {
        summary.started = false;
        return summary;
    }
    while (frame < limit && !LevelOver(VEZID::LevelManager::instance())) step();
    if (frame >= limit && options.frames <= 0 && !LevelOver(VEZID::LevelManager::instance()))
        engine::Log::Warn("Headless run stopped at the safety cap of {} frames", RunOptions::kMaxFrames);

    summary.frames = frame;
    summary.seconds = world.GetTime().RealTime();
    SummariseLevel(*gm, summary);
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

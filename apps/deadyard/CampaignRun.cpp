// The headless Story campaign: one save, day after day through the game's own screens (the
// main menu's Story button, the end screen's Home and Restart buttons), as a player who plays on would.
#include "apps/deadyard/HeadlessRun.h"

#include "apps/deadyard/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/bot/Bot.h"
#include "game/bot/BotShopper.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"

#include <nlohmann/json.hpp>

namespace {

// Far more than the splash, the menu's fade or the end screen's need.
constexpr int64_t kScreenFrames = 600;

}  // namespace

CampaignSummary RunCampaign(const RunOptions& options, const std::function<void(const RunSummary&)>& onDay) {
    CampaignSummary campaign;
    campaign.lastDay = options.campaignTo;
    RunOptions story = options;
    story.mode = Velmora::GamePlayMode::Story;

    GameSetup setup(story, HeadlessScenes(story));
    engine::World& world = setup.World();
    // The bot shops between days (in the day's pause screen, once play has begun).
    if (story.bot) VEZID::Bot::Create(world)->GetEntity().Add<VEZID::BotShopper>();

    const int64_t limit = story.frames > 0 ? story.frames : RunOptions::kMaxFrames * options.campaignTo;
    int64_t frame = 0;
    const auto step = [&] {
        world.Step(RunOptions::kFrameSeconds);
        ++frame;
    };
    const auto stepUntil = [&](auto done, int64_t most) {
        for (int64_t i = 0; i < most && frame < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    };

    step();
    Velmora::GameManager* gm = Velmora::GameManager::instance();
    if (!gm) {
        campaign.error = "the splash scene made no game manager";
        return campaign;
    }
    campaign.started = true;

    int tries = 0;
    int lastLevel = 0;
    bool playing = false;  // a restarted day is already under way
    while (frame < limit) {
        if (!playing) {
            if (!stepUntil([&] { return MainMenuShowing(world); }, kScreenFrames)) {
                campaign.error = "the main menu did not come back";
                break;
            }
            // Only the first press picks the day; the Story button plays on from there.
            RunOptions press = story;
            if (!campaign.days.empty()) press.level = 0;
            if (!PressPlay(world, press, campaign.error)) break;
        }
        playing = false;

        const int64_t dayStart = frame;
        const double secondsStart = world.GetTime().RealTime();
        stepUntil([] { return LevelOver(VEZID::LevelManager::instance()); }, limit);
        RunSummary day;
        day.started = true;
        day.mode = "story";
        day.frames = frame - dayStart;
        day.seconds = world.GetTime().RealTime() - secondsStart;
        SummariseLevel(*gm, day);
        campaign.days.push_back(day);
        if (onDay) onDay(day);
        if (day.outcome == "running") {
            engine::Log::Warn("Campaign stopped at its frame limit on day {}", day.level);
            break;
        }

        tries = day.level == lastLevel ? tries + 1 : 1;
        lastLevel = day.level;
        if (day.outcome == "win") {
            ++campaign.daysWon;
            if (day.level >= options.campaignTo) break;
        } else if (tries >= CampaignSummary::kTriesPerDay) {
            engine::Log::Warn("Campaign ends: day {} lost {} times", day.level, tries);
            break;
        }

        // A won day goes home, as a player who visits the menu between days; a lost one is
        // restarted (the menu's Story button would play on past it).
        const bool won = day.outcome == "win";
        const char* name = won ? "ButtonHome" : "ButtonRestart";
        engine::Button* button = nullptr;
        const bool shown = stepUntil(
            [&] {
                button = FindButton(world, Screens::kGameUIManager, name);
                return button && button->IsInteractable();
            },
            kScreenFrames);
        if (!shown || !button->Click()) {
            campaign.error = std::string("the end screen's ") + name + " button did not take the press";
            break;
        }
        if (!won) {
            const bool again = stepUntil([] { return !LevelOver(VEZID::LevelManager::instance()); }, kScreenFrames);
            if (!again) {
                campaign.error = "the restarted day did not begin";
                break;
            }
            playing = true;
        }
    }
    campaign.coins = Coins();
    campaign.frames = frame;
    return campaign;
}

std::string CampaignJson(const CampaignSummary& s) {
    nlohmann::ordered_json j;
    j["campaign"] = s.lastDay;
    j["daysWon"] = s.daysWon;
    j["coins"] = s.coins;
    j["frames"] = s.frames;
    return j.dump();
}

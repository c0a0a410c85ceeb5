// One headless run of the game: opens the saves in the data dir, builds the world with the
// game's scenes and steps the exact clock at 1/60 s through the splash to the main menu,
// presses the chosen mode's play button there, and goes on through the loading screen into the
// level until it is won or lost (or a frame limit), then sums the run up.
#pragma once

#include "game/core/GameDataStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RunOptions {
    bool headless = false;
    Velmora::GamePlayMode mode = Velmora::GamePlayMode::Story;
    int level = 0;          // 0: the level after the last completed one
    uint64_t seed = 1;
    int64_t frames = 0;     // 0: until the level ends (capped at kMaxFrames)
    std::string dataDir;    // empty: the default data dir
    // The simulated AR room instead of plain 3D (the scenes get it as SceneOptions::arSim).
    bool arSim = false;
    // A recorded device-pose track for the simulated AR room (empty: mouse and keys).
    std::string arTrack;
    // The level's clock starts each run at morning (07:12, by daylight) instead of midnight.
    bool morning = false;
    // Desktop: play with the on-screen controls, the mouse standing in for a finger.
    bool touch = false;
    // The bot plays (through the scripted input source); without it nobody is at the controls.
    bool bot = false;
    // Desktop: the frame-time overlay shown from the start (F3 toggles it).
    bool frameTimes = false;
    // The developer's switch: the debug hit keys (H, Shift+H) and their overlay line.
    bool debug = false;
    // Desktop: after `frames` frames (kScreenshotFrames without --frames) the picture is
    // written here and the program ends.
    std::string screenshot;
    // Desktop: --mode or --level was given, so the run presses the menu's play button itself.
    bool playAtOnce = false;
    // Headless Story campaign: play day after day in one save, from the saved next day (or
    // `level`) up to this day; 0: a single run.
    int campaignTo = 0;

    static constexpr int64_t kScreenshotFrames = 120;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    // Safety cap for runs without a frame limit: one simulated hour.
    static constexpr int64_t kMaxFrames = 60 * 60 * 60;
};

struct RunSummary {
    bool started = false;  // false: the run could not begin (see error)
    std::string error;
    std::string mode;      // "story" | "survival"
    int level = 0;
    std::string outcome = "running";  // "win" | "lose" | "running"
    int64_t frames = 0;
    double seconds = 0.0;  // simulated
    int enemiesSpawned = 0;
    int enemiesAlive = 0;
    int score = 0;
    int kills = 0;
    int coins = 0;         // the player's coin balance at the end
};

RunSummary RunHeadless(const RunOptions& options);

// The summary as one line of JSON, keys in the order above.
std::string SummaryJson(const RunSummary& summary);

// A Story campaign in one save: every day played is one summary (a lost day is played again,
// up to kTriesPerDay times), then the campaign's own totals.
struct CampaignSummary {
    bool started = false;  // false: the run could not begin (see error)
    std::string error;
    std::vector<RunSummary> days;  // in the order played
    int lastDay = 0;               // the campaign's last day
    int daysWon = 0;
    int coins = 0;                 // the coin balance at the end
    int64_t frames = 0;            // over the whole campaign

    static constexpr int kTriesPerDay = 3;
};

// Plays from the main menu's Story button, day after day: a won day goes home and presses
// Story again (which plays the next day), a lost one is played again. Ends after the last
// day is won, after a day lost kTriesPerDay times, or at the frame limit.
// `onDay` hears each day's summary as the day ends.
CampaignSummary RunCampaign(const RunOptions& options, const std::function<void(const RunSummary&)>& onDay = {});

// The campaign's last line: {"campaign", "daysWon", "coins", "frames"}.
std::string CampaignJson(const CampaignSummary& summary);

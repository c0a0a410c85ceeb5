// The deadyard program: reads the command line and runs the game, in a window (DesktopRun) or
// headless (HeadlessRun). CLI11 lives in this file only (it is slow to compile).
#include "apps/deadyard/DesktopRun.h"
#include "apps/deadyard/HeadlessRun.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

// Parses into one RunOptions, turns down combinations that cannot work, then hands over to the
// desktop, campaign or single headless run. Exit codes: 2 for a bad command line, 1 for a run that
// failed, 0 otherwise. In headless runs the JSON goes to stdout and the error messages to stderr,
// so a script can read stdout line by line.
int main(int argc, char** argv) {
    RunOptions options;
    std::string mode = "story";

    // Each option is bound by reference and filled in during parse; one that is not given keeps
    // its default from RunOptions.
    CLI::App app{"Deadyard: a first-person zombie shooter.", "deadyard"};
    app.add_flag("--headless", options.headless, "Run without a window and print a JSON summary");
    // The option pointer is kept because the value alone cannot tell an explicit "--mode story"
    // from the default; count() can.
    CLI::Option* modeOption = app.add_option("--mode", mode, "Play mode (on the desktop: straight into play)")
        ->type_name("MODE")
        ->check(CLI::IsMember({"story", "survival"}))
        ->default_str("story");
    CLI::Option* levelOption =
        app.add_option("--level", options.level, "The level to play (default: the one after the last completed)")
        ->type_name("N")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--seed", options.seed, "Seed for the world's random numbers")->type_name("S");
    // The range starts at 1 because 0 is the internal value for "no limit given"; --level and
    // --campaign keep 0 free in the same way.
    app.add_option("--frames", options.frames, "Stop after at most N frames of 1/60 s (default: when the level ends)")
        ->type_name("N")
        ->check(CLI::Range(int64_t{1}, std::numeric_limits<int64_t>::max()));
    app.add_option("--data-dir", options.dataDir, "Keep the save database and the log in DIR")->type_name("DIR");
    app.add_flag("--ar-sim", options.arSim, "Play in the simulated AR room instead of plain 3D");
    app.add_option("--ar-track", options.arTrack,
                   "With --ar-sim: drive the device from a recorded pose track (JSON) instead of mouse and keys")
        ->type_name("PATH");
    app.add_flag("--bot", options.bot, "The bot plays (aiming, firing, reloading and changing weapons like a player)");
    app.add_flag("--morning", options.morning, "Start the level's clock at morning (07:12) instead of midnight");
    app.add_flag("--touch", options.touch, "Desktop: play with the on-screen controls, the mouse as a finger");
    app.add_flag("--frame-times", options.frameTimes,
                 "Desktop: show frame, simulation and render milliseconds from the start (F3 toggles them)");
    app.add_flag("--debug", options.debug,
                 "Developer keys: H deals a hit along the crosshair (Shift+H a hard one), its line on the F3 overlay");
    app.add_option("--campaign", options.campaignTo,
                   "Headless: play Story days in one save from the next day (or --level) up to day N, "
                   "a line per day and one for the campaign")
        ->type_name("N")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--screenshot", options.screenshot,
                   "Desktop: write the picture after --frames frames (default 120) to PATH, then exit")
        ->type_name("PATH");

    // CLI11 also reports --help by throwing. Both help types derive from ParseError, so they must
    // be caught first; otherwise asking for help would end with 2 instead of the 0 that exit()
    // returns for it.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the reason; a bad command line always exits 2 so scripts can tell it
        // from a failed run.
        app.exit(e);
        return 2;
    }

    // IsMember has already refused other words, so anything but "survival" is "story" here.
    options.mode = mode == "survival" ? Velmora::GamePlayMode::Survival : Velmora::GamePlayMode::Story;
    // Goes by presence, not value: "--mode story" on the desktop goes straight into play, while a
    // bare start waits at the menu.
    options.playAtOnce = modeOption->count() > 0 || levelOption->count() > 0;
    // Has to come before the desktop branch below, because RunDesktop does not look at campaignTo
    // and would open an ordinary game.
    if (options.campaignTo > 0 && !options.headless) {
        std::cerr << "deadyard: --campaign runs headless; add --headless.\n";
        return 2;
    }
    if (!options.headless) return RunDesktop(options);
    if (!options.screenshot.empty()) {
        std::cerr << "deadyard: --screenshot needs the window; a headless run draws nothing.\n";
        return 2;
    }

    if (options.campaignTo > 0) {
        if (modeOption->count() > 0 && options.mode != Velmora::GamePlayMode::Story) {
            std::cerr << "deadyard: --campaign plays Story days; it takes no --mode survival.\n";
            return 2;
        }
        // Each day's line is printed as the day ends, and std::endl flushes it, so a reader on a
        // pipe can follow a long campaign.
        const CampaignSummary campaign =
            RunCampaign(options, [](const RunSummary& day) { std::cout << SummaryJson(day) << std::endl; });
        if (!campaign.started) {
            std::cerr << "deadyard: " << campaign.error << "\n";
            return 1;
        }
        // A campaign that began but broke off still prints its totals after the days already
        // shown, then returns 1. Losing is no error: a day lost three times ends the campaign with
        // an empty error and returns 0.
        if (!campaign.error.empty()) std::cerr << "deadyard: " << campaign.error << "\n";
        std::cout << CampaignJson(campaign) << std::endl;
        return campaign.error.empty() ? 0 : 1;
    }
    const RunSummary summary = RunHeadless(options);
    // `started` is also false when the play button could not be pressed. A lost level still
    // returns 0, so scripts must read "outcome" from the JSON.
    if (!summary.started) {
        std::cerr << "deadyard: " << summary.error << "\n";
        return 1;
    }
    std::cout << SummaryJson(summary) << std::endl;
    return 0;
}

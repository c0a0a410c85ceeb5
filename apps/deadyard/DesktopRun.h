// The desktop run: the game in a window (plain 3D, or the simulated AR room with --ar-sim),
// played with mouse and keys. DesktopGame is the whole composition (the shared setup, the bot
// when asked for, the window's loop and what the program does around the game each frame), so
// the program and the window tests run the same thing; RunDesktop drives it for the program.
#pragma once

#include "apps/deadyard/GameSetup.h"
#include "apps/deadyard/HeadlessRun.h"
#include "engine/platform/DesktopLoop.h"

#include <memory>
#include <string>

class DesktopPlay;

class DesktopGame {
public:
    // Builds the world for `options` (splash first); the window opens in Open(). A run with a
    // screenshot is unattended: it presses play itself and draws offscreen without a display.
    explicit DesktopGame(const RunOptions& options);
    // The loop closes (freeing the GL objects) before the world goes.
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // What Open() will use; may be changed before it (a test draws offscreen, say).
    engine::DesktopSettings& Settings() { return m_settings; }
    // Opens the window; false with Error() (for the player) when it cannot.
    bool Open();
    const std::string& Error() const { return m_loop->Error(); }

    // One frame of realDt seconds (1/60 s steps the clock exactly); false once the run should
    // end (the window closed, the menu's Quit, the frame limit or the screenshot taken).
    bool Frame(float realDt) { return m_loop->Frame(realDt); }

    engine::World& World() { return m_setup.World(); }
    engine::DesktopLoop& Loop() { return *m_loop; }
    const RunOptions& Options() const { return m_options; }

private:
    RunOptions m_options;
    GameSetup m_setup;
    engine::DesktopSettings m_settings;
    std::unique_ptr<engine::DesktopLoop> m_loop;
    std::unique_ptr<DesktopPlay> m_play;
    int m_system = -1;
};

// 0 when the window closed normally (or the screenshot was written); 1 when the window could
// not open (the reason is printed, with the hint to use --headless) or the screenshot could
// not be written.
int RunDesktop(const RunOptions& options);

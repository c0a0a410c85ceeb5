// The desktop game's frame loop for one World: owns the window, puts the SDL input source
// into the world's input module (and makes it the haptics device), makes the renderer and the
// UI drawer, and steps the world with the wall clock (the only place in the program that
// reads it).
//
// Each frame: window events -> input source, UI pointers (the mouse, or finger 0 while the
// Cursor module simulates touches; not while the mouse is captured) and the loop's own keys
// -> the Cursor module's lock applied to the window -> world.Step (the renderer draws in its
// Render phase) -> the UI and the overlay -> a requested screenshot -> swap.
//
// Keys of the loop (the game sees them too): F3 shows or hides the frame-time overlay
// (frame, simulation and render milliseconds), F11 toggles fullscreen, Escape frees a captured
// mouse (the game decides whether that pauses).
//
// Make the world first and the loop second, so the loop goes first: closing releases the
// renderer's GL objects before the window and its context go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/UiDrawer.h"

namespace engine {

class World;
class Renderer;
class SdlInputSource;

struct DesktopSettings {
    WindowSettings window;
    UiDrawerSettings ui;
    // --screenshot: after this many frames the frame is written to the path and Run() ends.
    std::string screenshotPath;
    int screenshotAfterFrames = 60;
    // Run() ends after this many frames (0: when the window is closed or Quit() is called).
    int64_t maxFrames = 0;
    bool showFrameTimes = false;
};

class DesktopLoop {
public:
    explicit DesktopLoop(World& world);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Opens the window and makes everything; false with Error() (for the player) on failure.
    bool Open(const DesktopSettings& settings);
    void Close();
    bool IsOpen() const;
    const std::string& Error() const;

    // Frames on the wall clock until the window closes, Quit() is called, maxFrames pass or
    // the screenshot is taken. Returns the exit status: 0, or 1 when a screenshot asked for
    // could not be written.
    int Run();
    // One frame of realDt seconds (tests step it exactly); false once the loop should end.
    bool Frame(float realDt);
    void Quit() { m_quit = true; }

    // Written at the end of the next frame, before the swap.
    void RequestScreenshot(const std::filesystem::path& file);
    // Whether the last screenshot was written (false before any).
    bool LastScreenshotOk() const { return m_shotOk; }

    void SetSpriteResolver(UiSpriteResolver resolver);
    void SetShowFrameTimes(bool on) { m_showTimes = on; }
    bool ShowsFrameTimes() const { return m_showTimes; }
    // Averaged over the last frames, as the overlay shows them.
    const FrameTimes& LastFrameTimes() const { return m_times; }
    uint64_t FramesRun() const { return m_frames; }

    Window& GetWindow() { return m_window; }
    UiDrawer& Ui() { return m_ui; }
    // Null while closed.
    SdlInputSource* Input() const { return m_input; }
    Renderer* GetRenderer() const { return m_renderer; }

private:
    void HandleEvent(const WindowEvent& e);
    void FeedPointer(const WindowEvent& e);
    void SyncScreenSize();
    bool Fail(std::string message);

    World& m_world;
    Window m_window;
    UiDrawer m_ui;
    SdlInputSource* m_input = nullptr;  // owned by the world's input module
    Renderer* m_renderer = nullptr;     // a module of the world
    DesktopSettings m_settings;
    std::string m_error;
    int m_markRenderStart = -1;
    int m_markRenderEnd = -1;
    double m_renderStart = 0.0;
    double m_renderEnd = 0.0;
    bool m_open = false;
    bool m_quit = false;
    bool m_showTimes = false;
    std::string m_overlayText;
    std::filesystem::path m_shotPath;
    bool m_shotPending = false;
    bool m_shotOk = false;
    bool m_shotFailed = false;
    bool m_pointerDown = false;
    int m_pointerId = 0;
    glm::vec2 m_pointerPosition{0.0f};
    uint64_t m_frames = 0;
    FrameTimes m_times;
    FrameTimes m_sum;
    int m_sumCount = 0;
    double m_lastFrameStart = -1.0;
};

}  // namespace engine

// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its event pump, and the
// game controllers it has opened. One per program.
//
// Open() fails with a message the player can act on:
//   - no display (neither X11 nor Wayland, and offscreen not asked for): says so and points
//     to --headless;
//   - no OpenGL 3.3 core context (old driver, software GL too old): says what was offered.
// With `offscreen` SDL draws through EGL into memory with no display at all (screenshots on a
// build machine, the window test); everything else works the same.
//
// Sizes: the window size is in screen units, the drawable size in pixels (they differ on
// high-density screens); the engine works in drawable pixels everywhere.
#pragma once

#include <glm/vec2.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"
#include "engine/platform/WindowEvent.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Deadyard";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool resizable = true;
    bool fullscreen = false;  // borderless at the desktop's size
    // Draw without a display (SDL's offscreen video driver, EGL).
    bool offscreen = false;
    // Multisampling (0 off, 2, 4, 8); falls back to none when the driver refuses.
    int msaaSamples = 4;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current; on failure Error() says why and the
    // window stays closed (it may be opened again).
    bool Open(const WindowSettings& settings);
    void Close();
    bool IsOpen() const { return m_window != nullptr; }
    const std::string& Error() const { return m_error; }

    // Takes every waiting event, acts on the ones that concern the window itself (resize,
    // quit, controllers coming and going), and returns them all in the engine's terms. The
    // span stays valid until the next call.
    std::span<const WindowEvent> PumpEvents();
    bool QuitRequested() const { return m_quit; }
    void RequestQuit() { m_quit = true; }

    void SwapBuffers();

    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    void SetTitle(std::string_view title);
    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    // Relative mouse mode: the pointer is hidden and held, movement is still reported.
    void SetMouseCaptured(bool captured);
    bool IsMouseCaptured() const { return m_captured; }
    bool SetVsync(bool on);

    // What was opened, for the log and the frame-time overlay.
    const std::string& VideoDriver() const { return m_driver; }
    const std::string& GlVersion() const { return m_glVersion; }
    const std::string& GlRenderer() const { return m_glRenderer; }

    // Game controllers: rumble on every open controller that has motors.
    bool Rumble(float low, float high, int milliseconds);
    bool CanRumble() const;
    int GamepadCount() const { return static_cast<int>(m_pads.size()); }

    // Puts events into the platform's queue as a real device would (tests, bots, recorded
    // input); PumpEvents() then reports them like any other. Positions are drawable pixels
    // from the bottom-left.
    // `delta` is the movement the event reports (drawable pixels, x right, y up), as a
    // captured mouse reports it for looking.
    void PushMouseMove(glm::vec2 position, glm::vec2 delta = glm::vec2(0.0f));
    void PushMouseButton(glm::vec2 position, int button, bool down);
    void PushKey(Key key, bool down);
    void PushQuit();

    // A display server is there to talk to (DISPLAY or WAYLAND_DISPLAY is set).
    static bool HasDisplay();

    // Engine use: the platform window (the UI drawer's backend needs it).
    SDL_Window* Handle() const { return m_window; }

private:
    struct PadHandle {
        void* controller = nullptr;  // SDL_GameController*
        int id = -1;
    };

    bool Fail(std::string message);
    int OpenPad(int deviceIndex);  // the instance id, -1 when it could not be opened
    void ClosePad(int instanceId);
    glm::vec2 ToDrawable(int x, int y) const;
    glm::vec2 ScaleToDrawable(float dx, float dy) const;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_sdlStarted = false;
    bool m_padsStarted = false;
    bool m_quit = false;
    bool m_captured = false;
    std::string m_error;
    std::string m_driver;
    std::string m_glVersion;
    std::string m_glRenderer;
    std::vector<WindowEvent> m_events;
    std::vector<PadHandle> m_pads;
};

}  // namespace engine

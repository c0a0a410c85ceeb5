// The window test harness: the program's own desktop game (DesktopGame) in a real SDL window
// (SDL's offscreen driver and Mesa when the machine has no display), stepped one exact frame of
// 1/60 s at a time and played only through synthetic events pushed into SDL's own event queue
// (SDL_PushEvent: keys by scancode, relative mouse motion, button presses at screen positions),
// the way a person's keyboard and mouse reach the game. Nothing here writes the input module or
// the game's input facade.
//
// It reads what a player would read: the interface's texts as the engine's UI model lays them
// out (only the ones shown: active, on an enabled canvas, not faded out, on the screen), the
// on-screen rectangles of buttons to click, and the game state to compare them with. Each Shot()
// writes a screenshot under the test's own folder; a failing test keeps the folder and prints
// the pictures' paths, a passing one removes it.
#pragma once

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Rect2D.h"

class DesktopGame;

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace window_test {

// One image of the interface as it is shown: its path, the share a filled image shows (1 for
// any other), the colour it is drawn with and where it is on the screen.
struct ShownImage {
    std::string path;
    float fill = 1.0f;
    glm::vec4 color{1.0f};
    engine::Rect2D screen;
};

// One text of the interface as it is shown: its path of entity names from the canvas root
// ("GameUIManager/MobileInputUI/Funds"), its plain text and where it is on the screen.
struct ShownText {
    std::string path;
    std::string text;
    engine::Rect2D screen;
};

class WindowPlay {
public:
    struct Options {
        uint64_t seed = 1;
        int width = 1280;
        int height = 720;
        // Extra command-line options of a run (e.g. the bot plays); none by default.
        bool bot = false;
    };

    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Opens the window over a fresh data dir under `folder` (the saves, the log, the pictures).
    WindowPlay(const std::filesystem::path& folder, const Options& options);
    ~WindowPlay();
    WindowPlay(const WindowPlay&) = delete;
    WindowPlay& operator=(const WindowPlay&) = delete;

    // False with Error() when the window did not open.
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }

    engine::World& World();
    DesktopGame& Game() { return *m_game; }
    int64_t Frames() const { return m_frames; }
    // Game seconds since the world began (the clock is stepped exactly).
    double Seconds() const { return static_cast<double>(m_frames) * kFrameSeconds; }

    // ---- The clock ----
    // One frame (or n): the events pushed so far are read at its start. False once the run ended.
    bool Step(int frames = 1);
    // Steps until `done` holds (checked after each frame) or `maxFrames` pass; true when it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);

    // ---- Keyboard and mouse, through SDL's event queue ----
    void KeyDown(SDL_Scancode key);
    void KeyUp(SDL_Scancode key);
    bool IsKeyDown(SDL_Scancode key) const;
    // Down for `frames` frames, then up (and one more frame).
    void TapKey(SDL_Scancode key, int frames = 2);
    // A relative movement in window pixels, x right and y down (SDL's), as a captured mouse
    // reports it; the pointer's position stays where it is.
    void MoveMouseBy(float dx, float dy);
    // Moves the pointer to a screen point (drawable pixels, bottom-left origin, y up).
    void MoveMouseTo(glm::vec2 screen);
    // A mouse button (SDL_BUTTON_LEFT...) at the pointer's position.
    void MouseButton(uint8_t button, bool down);
    bool IsMouseDown(uint8_t button) const;
    // Moves there, presses and lets go of the left button over two frames.
    void ClickAt(glm::vec2 screen);
    // Clicks the middle of the button at `path` under the root entity `canvas`, where it is on
    // the screen. False with the reason in Error() when it is not shown there.
    bool ClickButton(std::string_view canvas, std::string_view path);
    // Lets go of every key and button still held.
    void ReleaseAll();

    // ---- What is on the screen ----
    // Every text shown now, in draw order.
    std::vector<ShownText> ShownTexts();
    // The shown text whose path ends with `path` (whole names), if any.
    std::optional<ShownText> FindText(std::string_view path);
    // Its text, "" when it is not shown.
    std::string Text(std::string_view path);
    // The shown image whose path ends with `path` (whole names), if any.
    std::optional<ShownImage> FindImage(std::string_view path);
    // Whether some shown text contains `needle` (case sensitive).
    bool Shows(std::string_view needle);
    // Where an entity's rect is on the screen (drawable pixels), when it is laid out and shown.
    std::optional<engine::Rect2D> ScreenRect(const engine::Entity& entity);
    // The shown texts as lines "path: text" (for failure messages).
    std::string Describe();

    // ---- Pictures ----
    // Writes the next frame to "<n>-<name>.png" (steps that frame) and returns the path.
    std::filesystem::path Shot(const std::string& name);
    const std::vector<std::filesystem::path>& Shots() const { return m_shots; }

private:
    glm::vec2 ToWindow(glm::vec2 screen) const;
    Uint32 WindowId() const;

    std::filesystem::path m_folder;
    std::unique_ptr<DesktopGame> m_game;
    bool m_ok = false;
    std::string m_error;
    int64_t m_frames = 0;
    std::vector<std::filesystem::path> m_shots;
    std::vector<SDL_Scancode> m_keysDown;
    uint32_t m_buttonsDown = 0;
    glm::vec2 m_pointer{0.0f};  // window pixels, top-left origin
    bool m_running = true;
};

// A folder per test under the temp dir, kept (and its pictures listed) when the test failed,
// or always with DEADYARD_KEEP_SHOTS=1 in the environment.
class ShotFolder {
public:
    ShotFolder();
    ~ShotFolder();
    ShotFolder(const ShotFolder&) = delete;
    ShotFolder& operator=(const ShotFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace window_test

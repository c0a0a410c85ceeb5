// The desktop's input source: keyboard, mouse, game controllers, touches simulated from the
// mouse and a simulated accelerometer, built from the events of the SDL window (see
// WindowEvent.h) and handed to the input module once per frame.
//
// Events are gathered between polls, so a key or button pressed and let go within one frame
// still counts as held for that frame. Losing the window's focus lets go of everything.
//
// Game controllers answer by the input map's names through a mapping (sticks to "Horizontal"
// and "Vertical", triggers to "Fire1" and "Aim", pad buttons to "Jump", "Reload" ...); the
// right stick turns the view by adding to the mouse movement, so it goes through the map's
// mouse sensitivity like the mouse does. A stick inside the dead zone leaves the keyboard's
// answer alone.
//
// With touch simulation on, the left mouse button is a finger (id 0): it begins where the
// button goes down, moves with the mouse and ends where it comes up, and the left button
// itself reads as not held.
//
// It is also the haptics device: Rumble() plays on the controllers through the window.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <bitset>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/WindowEvent.h"

namespace engine {

class Window;

struct GamepadAxisBinding {
    GamepadAxis axis = GamepadAxis::LeftX;
    std::string name;  // the input map's axis or button
    float scale = 1.0f;
    // Above 0: the axis holds `name` as a button while its value reaches this (triggers).
    float buttonThreshold = 0.0f;
};

struct GamepadButtonBinding {
    GamepadButton button = GamepadButton::South;
    std::string name;  // the input map's button; empty to press `key` instead
    Key key = Key::None;
};

struct GamepadMapping {
    std::vector<GamepadAxisBinding> axes;
    std::vector<GamepadButtonBinding> buttons;
    float deadZone = 0.2f;  // sticks read 0 inside it and rise from 0 at its edge
    // The right stick fully over turns the view as a mouse moving this many pixels a second.
    float lookPixelsPerSecond = 900.0f;

    // The game's layout: left stick moves, right stick looks, right trigger fires, left
    // trigger aims, South jumps, West reloads, North changes weapon, East strikes, the right
    // shoulder throws a grenade, Back opens the inventory and Start is Escape.
    static GamepadMapping Defaults();
};

class SdlInputSource : public InputSource, public HapticsDevice {
public:
    // The window plays rumbles; without one Rumble() does nothing.
    explicit SdlInputSource(Window* window = nullptr);

    // Takes one event of the window (the desktop loop passes each on).
    void HandleEvent(const WindowEvent& e);
    void Poll(InputFrame& frame) override;

    // The real length of the frame about to run (the right stick's look is a rate).
    void SetFrameTime(float realDt) { m_frameTime = realDt > 0.0f ? realDt : 0.0f; }

    void SetTouchSimulation(bool on);
    bool TouchSimulation() const { return m_touchSim; }

    // The simulated accelerometer, in g. Until one of these is called the source reports no
    // accelerometer (the input module reads 0).
    void SetAcceleration(const glm::vec3& g);
    // The device tilted from upright (landscape, screen towards the player): pitch tips the
    // top away (degrees), roll tips it to the right. Upright reads (0, -1, 0).
    void SetTilt(float pitchDegrees, float rollDegrees);

    // The mapping's names must stay as they are while the source is polled; setting a new
    // mapping is fine between frames.
    void SetGamepadMapping(GamepadMapping mapping) { m_mapping = std::move(mapping); }
    const GamepadMapping& GetGamepadMapping() const { return m_mapping; }
    int GamepadCount() const { return static_cast<int>(m_pads.size()); }

    // Lets go of every key, button, finger and stick.
    void ReleaseAll();

    bool Rumble(float low, float high, int milliseconds) override;
    bool CanRumble() const override;

private:
    struct Pad {
        int id = -1;
        float axes[kGamepadAxisCount] = {};
        std::bitset<kGamepadButtonCount> buttons, taps;
    };
    struct Finger {
        bool down = false;
        bool began = false;
        bool moved = false;
        bool ending = false;
        glm::vec2 position{0.0f};
        glm::vec2 lastReported{0.0f};
    };

    Pad* FindPad(int id);
    float StickValue(float raw) const;

    Window* m_window;
    GamepadMapping m_mapping;
    std::bitset<kKeyCount> m_keys, m_keyTaps;
    std::bitset<kMouseButtonCount> m_mouse, m_mouseTaps;
    glm::vec2 m_mousePosition{0.0f};
    glm::vec2 m_mouseDelta{0.0f};
    float m_scroll = 0.0f;
    bool m_touchSim = false;
    Finger m_finger;
    bool m_hasAcceleration = false;
    glm::vec3 m_acceleration{0.0f};
    std::vector<Pad> m_pads;
    float m_frameTime = 1.0f / 60.0f;
};

}  // namespace engine

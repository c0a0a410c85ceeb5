// The desktop's input source: keyboard, mouse, game controllers, touches simulated from the
// mouse and a simulated accelerometer, built from the events of the SDL window (see
// WindowEvent.h) and handed to the input module once per frame.
//
// Events are gathered between polls, so a key or button pressed and let go within one frame
// still counts as held for that frame. Losing the window's focus lets go of everything.
//
// Game controllers are handed on raw: each stick, trigger and button as it stands (the input
// map binds them to names, with its dead zones). Of several pads, each axis reads the one
// pushed furthest and a button is held while any pad holds it; a button pressed and let go
// within one frame still counts as held for that frame.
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
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/WindowEvent.h"

namespace engine {

class Window;

class SdlInputSource : public InputSource, public HapticsDevice {
public:
    // The window plays rumbles; without one Rumble() does nothing.
    explicit SdlInputSource(Window* window = nullptr);

    // Takes one event of the window (the desktop loop passes each on).
    void HandleEvent(const WindowEvent& e);
    void Poll(InputFrame& frame) override;

    void SetTouchSimulation(bool on);
    bool TouchSimulation() const { return m_touchSim; }

    // The simulated accelerometer, in g. Until one of these is called the source reports no
    // accelerometer (the input module reads 0).
    void SetAcceleration(const glm::vec3& g);
    // The device tilted from upright (landscape, screen towards the player): pitch tips the
    // top away (degrees), roll tips it to the right. Upright reads (0, -1, 0).
    void SetTilt(float pitchDegrees, float rollDegrees);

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

    Window* m_window;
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
};

}  // namespace engine

// Where input comes from. The input module polls each of its sources once per frame, at the
// start of the frame; a source writes what its device holds right now into an InputFrame.
// The desktop's keyboard and mouse, touches simulated from the mouse, and the scripted source
// of tests and bots all sit behind this one interface, so game code never knows which it is.
//
// Several sources add up: keys and buttons held by any source count as held, mouse movement
// and wheel steps are summed, touches are appended, a controller axis reads the one pushed
// furthest, and a mouse position or acceleration written by a later source replaces an
// earlier one.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <bitset>
#include <cmath>
#include <string_view>

#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

constexpr int kMouseButtonCount = 5;  // 0 left, 1 right, 2 middle, 3 and 4 the side buttons

// One frame of device state. Fixed-size, so polling never allocates.
struct InputFrame {
    static constexpr int kMaxTouches = 10;
    static constexpr int kMaxOverrides = 32;

    // A value given for a named axis or button directly, past the map's bindings (bots, and
    // on-screen controls that answer by name).
    struct Override {
        std::string_view name;  // must stay valid until the source is polled again
        float value = 0.0f;     // the axis value, or 1 / 0 for a button held / not held
        bool button = false;
    };

    std::bitset<kKeyCount> keys;                   // keys held now
    std::bitset<kMouseButtonCount> mouseButtons;   // mouse buttons held now
    glm::vec2 mousePosition{0.0f};  // pixels from the bottom-left, y up; starts as last frame's
    glm::vec2 mouseDelta{0.0f};     // pixels moved since the last poll, x right, y up
    float scrollDelta = 0.0f;       // wheel steps since the last poll, positive away from the user
    glm::vec3 acceleration{0.0f};   // device acceleration in g; starts as last frame's
    // Game controllers, raw (dead zones are the input map's): sticks -1..1 with y up,
    // triggers 0..1; of several pads, each axis reads the one pushed furthest.
    float padAxes[kGamepadAxisCount] = {};
    std::bitset<kGamepadButtonCount> padButtons;
    Touch touches[kMaxTouches];
    int touchCount = 0;
    Override overrides[kMaxOverrides];
    int overrideCount = 0;

    void PressKey(Key key) {
        if (key != Key::None && static_cast<int>(key) < kKeyCount) keys.set(static_cast<size_t>(key));
    }
    void PressMouseButton(int button) {
        if (button >= 0 && button < kMouseButtonCount) mouseButtons.set(static_cast<size_t>(button));
    }
    void MovePadAxis(GamepadAxis axis, float value) {
        const int i = static_cast<int>(axis);
        if (i < 0 || i >= kGamepadAxisCount || !std::isfinite(value)) return;
        if (std::fabs(value) > std::fabs(padAxes[i])) padAxes[i] = value;
    }
    void PressPadButton(GamepadButton button) {
        const int i = static_cast<int>(button);
        if (i >= 0 && i < kGamepadButtonCount) padButtons.set(static_cast<size_t>(i));
    }
    // False when the frame is full (the extra finger or override is dropped).
    bool AddTouch(const Touch& touch) {
        if (touchCount >= kMaxTouches) return false;
        touches[touchCount++] = touch;
        return true;
    }
    bool OverrideAxis(std::string_view name, float value) { return AddOverride(name, value, false); }
    bool OverrideButton(std::string_view name, bool held) { return AddOverride(name, held ? 1.0f : 0.0f, true); }

    // Clears what is per poll; the mouse position and acceleration carry over.
    void BeginPoll() {
        keys.reset();
        mouseButtons.reset();
        mouseDelta = glm::vec2(0.0f);
        scrollDelta = 0.0f;
        touchCount = 0;
        overrideCount = 0;
        for (float& a : padAxes) a = 0.0f;
        padButtons.reset();
    }

private:
    bool AddOverride(std::string_view name, float value, bool button) {
        if (overrideCount >= kMaxOverrides) return false;
        overrides[overrideCount++] = Override{name, value, button};
        return true;
    }
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame, before any game code of the frame runs. Adds this source's state
    // to `frame` (see the rules at the top of this file).
    virtual void Poll(InputFrame& frame) = 0;
};

}  // namespace engine

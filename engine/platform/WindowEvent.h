// What the desktop window reports, in the engine's own terms: quitting, resizing, focus, keys
// (as engine::Key), mouse buttons, movement and wheel, and game controllers. The window turns
// its platform's events into these, so the input source, the UI feed and the loop never see
// SDL types, and tests can feed them by hand.
//
// Positions are drawable pixels from the bottom-left corner, y up (the input module's
// convention); movements are pixels, x right, y up.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

namespace engine {

struct WindowEvent {
    enum class Type : uint8_t {
        Quit,
        Resized,      // size: the new drawable size
        FocusGained,
        FocusLost,
        KeyDown,      // key, repeat
        KeyUp,        // key
        MouseMove,    // position, delta
        MouseDown,    // mouseButton, position
        MouseUp,      // mouseButton, position
        MouseWheel,   // wheel (steps, positive away from the user)
        GamepadAdded,    // gamepad
        GamepadRemoved,  // gamepad
        GamepadAxisMoved,   // gamepad, axis, axisValue (sticks -1..1 with y up, triggers 0..1)
        GamepadButtonDown,  // gamepad, button
        GamepadButtonUp,    // gamepad, button
    };

    Type type = Type::Quit;
    Key key = Key::None;
    bool repeat = false;
    int mouseButton = 0;  // 0 left, 1 right, 2 middle, 3 and 4 the side buttons
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    float wheel = 0.0f;
    glm::ivec2 size{0};
    int gamepad = -1;  // the controller's instance id
    GamepadAxis axis = GamepadAxis::LeftX;
    float axisValue = 0.0f;
    GamepadButton button = GamepadButton::South;
};

}  // namespace engine

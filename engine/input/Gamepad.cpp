// Controller element names: one table per kind in enum order, searched linearly (a map asset
// is read once).
#include "engine/input/Gamepad.h"

namespace engine {
namespace {

// Converts controller elements to names and back by position: entry i of a table names enum value
// i. A string out of place would therefore rename elements in both directions, and a missing one
// would leave an empty name at the end.
constexpr std::string_view kAxisNames[kGamepadAxisCount] = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

constexpr std::string_view kButtonNames[kGamepadButtonCount] = {
    "South", "East", "West", "North",
    "Back", "Guide", "Start",
    "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};

}  // namespace

std::string_view GamepadAxisName(GamepadAxis axis) {
    const int i = static_cast<int>(axis);
    // The bound also turns away the Count value, which would otherwise index one past the table.
    return i >= 0 && i < kGamepadAxisCount ? kAxisNames[i] : std::string_view();
}

std::string_view GamepadButtonName(GamepadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kGamepadButtonCount ? kButtonNames[i] : std::string_view();
}

bool GamepadAxisFromName(std::string_view name, GamepadAxis& out) {
    for (int i = 0; i < kGamepadAxisCount; ++i)
        if (kAxisNames[i] == name) {
            // `out` is written only on a match, so a caller's preset survives an unknown name.
            out = static_cast<GamepadAxis>(i);
            return true;
        }
    return false;
}

bool GamepadButtonFromName(std::string_view name, GamepadButton& out) {
    for (int i = 0; i < kGamepadButtonCount; ++i)
        if (kButtonNames[i] == name) {
            out = static_cast<GamepadButton>(i);
            return true;
        }
    return false;
}

}  // namespace engine

// Game controller elements by the engine's own names: the two sticks and two triggers, and the
// buttons by their place on the pad (South is the bottom face button whatever it is labelled).
// The desktop's source reports controllers in these terms and input maps bind them by these
// names ("LeftX", "RightTrigger", "South", "Start").
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Sticks read -1..1 with x right and y up; triggers 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Positions on the pad, not labels: South is A on one maker's pads and a cross on another's.
enum class GamepadButton : uint8_t {
    South, East, West, North,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);
constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

// The element's name ("" for a value out of range).
std::string_view GamepadAxisName(GamepadAxis axis);
std::string_view GamepadButtonName(GamepadButton button);
// Exact, case-sensitive lookups; false (and `out` untouched) for an unknown name.
bool GamepadAxisFromName(std::string_view name, GamepadAxis& out);
bool GamepadButtonFromName(std::string_view name, GamepadButton& out);

}  // namespace engine

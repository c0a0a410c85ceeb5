// The input map: the named axes and buttons that game code asks for ("Horizontal", "Fire1"),
// and which keys, mouse buttons, mouse movements and controller elements drive each. It comes from a data asset
// (content/input/InputMap.json); the built-in defaults hold the same bindings, so a missing
// or broken asset still leaves the game playable.
//
// Asset form:
//   { "axes": [ { "name": "Horizontal", "source": "Keys",
//                 "positive": ["D", "RightArrow"], "negative": ["A", "LeftArrow"],
//                 "sensitivity": 3, "gravity": 3, "deadZone": 0.001, "snap": true,
//                 "invert": false }, ... ],
//                 "invert": false,
//                 "pad": { "axis": "LeftX", "deadZone": 0.2, "scale": 1 } }, ... ],
//     "buttons": [ { "name": "Fire1", "keys": ["LeftCtrl"], "mouseButtons": [0],
//                    "pad": ["RightTrigger"] }, ... ] }
// "source" is "Keys" (the default), "MouseX", "MouseY" or "MouseWheel"; key names are those of
// Key.h, controller elements those of Gamepad.h; mouse buttons are 0 (left) to 4. Only "name"
// is required besides one binding.
//
// Controllers: an axis's "pad" stick reads 0 inside its dead zone and rises from 0 at its edge
// to `scale` at full travel. On a Keys axis a stick out of its dead zone is read as it stands
// (no easing) in place of the keys. On a mouse axis it is a rate, `scale` axis units per
// second, added to the mouse's movement, so the view turns steadily while the stick is held. A
// button's "pad" names buttons and axes; an axis holds the button from kPadPressThreshold on
// (a trigger pulled halfway).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadResult.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

namespace engine {

enum class AxisSource { Keys, MouseX, MouseY, MouseWheel };

// A controller axis bound to a button holds it from this value on.
constexpr float kPadPressThreshold = 0.5f;

struct PadAxisBinding {
    GamepadAxis axis = GamepadAxis::LeftX;
    float deadZone = 0.2f;
    float scale = 1.0f;  // Keys axes: the value at full travel; mouse axes: units per second

    bool operator==(const PadAxisBinding&) const = default;
};

struct InputAxis {
    std::string name;
    AxisSource source = AxisSource::Keys;
    std::vector<Key> positive;  // Keys: held pushes towards +1
    std::vector<Key> negative;  // Keys: held pushes towards -1
    // Keys: how fast the value moves towards the pressed direction, per second.
    // Mouse and wheel: the factor from pixels (steps) to axis units.
    float sensitivity = 3.0f;
    float gravity = 3.0f;     // Keys: how fast the value falls back to 0, per second
    float deadZone = 0.001f;  // a smoothed value closer to 0 than this reads 0
    bool snap = false;        // Keys: pressing the opposite direction jumps to 0 first
    bool invert = false;
    std::optional<PadAxisBinding> pad;

    bool operator==(const InputAxis&) const = default;
};

struct InputButton {
    std::string name;
    std::vector<Key> keys;
    std::vector<int> mouseButtons;
    std::vector<GamepadButton> padButtons;
    std::vector<GamepadAxis> padAxes;  // held from kPadPressThreshold on

    bool operator==(const InputButton&) const = default;
};

class InputMap {
public:
    std::vector<InputAxis> axes;
    std::vector<InputButton> buttons;

    // The game's bindings, built in (the shipped asset says the same).
    static InputMap Defaults();

    // Reads a map asset. A map with any problem is refused whole: its errors (each naming the
    // file and the field) are logged and returned, and the value is Defaults().
    static LoadResult<InputMap> Load(const std::filesystem::path& file);
    // The same from text; `source` names the asset in errors.
    static LoadResult<InputMap> Parse(std::string_view text, std::string_view source);

    // Empty when the map is usable; else "<field>: <what>" for the first problem (empty or
    // repeated names, an axis or button without bindings, a sensitivity not above 0, a
    // negative gravity, a dead zone outside [0, 1), a mouse button outside 0..4, a controller
    // scale of 0).
    std::string Validate() const;

    // Lookups by exact name; nullptr when absent.
    const InputAxis* FindAxis(std::string_view name) const;
    const InputButton* FindButton(std::string_view name) const;

    bool operator==(const InputMap&) const = default;
};

std::string_view AxisSourceName(AxisSource source);

}  // namespace engine

// The built-in bindings and the input map asset loader. The loader reports every bad field,
// naming the file and the field, and refuses the map if there was any; it never throws.
#include "engine/input/InputMap.h"

#include "engine/data/JsonReader.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Json = JsonReader::Json;
using Need = JsonReader::Need;

// Builds a keyboard axis that eases at 3 per second both ways, so a held key takes a third of a
// second to go from 0 to 1 and as long to fall back. Snap is on here, while InputAxis itself
// starts with it off.
InputAxis KeyAxis(std::string name, std::vector<Key> positive, std::vector<Key> negative) {
    InputAxis a;
    a.name = std::move(name);
    a.positive = std::move(positive);
    a.negative = std::move(negative);
    a.sensitivity = 3.0f;
    a.gravity = 3.0f;
    a.deadZone = 0.001f;
    a.snap = true;
    return a;
}

// Turns pixels (or wheel steps) into axis units at 0.1 each, so 50 pixels in a frame read as 5.
// The dead zone is 0 so that the smallest movement still counts.
InputAxis MouseAxis(std::string name, AxisSource source) {
    InputAxis a;
    a.name = std::move(name);
    a.source = source;
    a.sensitivity = 0.1f;
    a.gravity = 0.0f;
    a.deadZone = 0.0f;
    return a;
}

// Takes the axis by value and hands it back with a stick added, so it can wrap KeyAxis or
// MouseAxis in one expression. The stick's dead zone stays at PadAxisBinding's 0.2. On a mouse
// axis the scale is a rate: 90 units per second equals 900 pixels per second at MouseAxis's 0.1.
InputAxis WithPad(InputAxis a, GamepadAxis axis, float scale) {
    PadAxisBinding pad;
    pad.axis = axis;
    pad.scale = scale;
    a.pad = pad;
    return a;
}

// The lists are positional: a button with a trigger but no controller buttons must pass an empty
// list before it, as "Fire1" does in Defaults.
InputButton Button(std::string name, std::vector<Key> keys, std::vector<int> mouseButtons = {},
                   std::vector<GamepadButton> padButtons = {}, std::vector<GamepadAxis> padAxes = {}) {
    InputButton b;
    b.name = std::move(name);
    b.keys = std::move(keys);
    b.mouseButtons = std::move(mouseButtons);
    b.padButtons = std::move(padButtons);
    b.padAxes = std::move(padAxes);
    return b;
}

// Key names under `key`; a name that is not a key is reported and left out.
void ReadKeys(JsonReader& r, const Json& object, const std::string& field, const char* key,
              std::vector<Key>& out) {
    const Json* list = r.Array(object, key, field);
    if (!list) return;
    const std::string where = JsonReader::Field(field, key);
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = JsonReader::Index(where, i);
        std::string name;
        // A bad element is skipped instead of ending the loop, so one load can report every bad
        // name in the list.
        if (!r.AsString((*list)[i], at, name)) continue;
        Key parsed = Key::None;
        // Key::None is refused even if the lookup accepts its name: InputFrame::PressKey ignores
        // it, so such a binding could never be held.
        if (!KeyFromName(name, parsed) || parsed == Key::None)
            r.Error(at, fmt::format("unknown key \"{}\"", name));
        else
            out.push_back(parsed);
    }
}

// Mouse button numbers; their range is the map's Validate's to check.
void ReadMouseButtons(JsonReader& r, const Json& object, const std::string& field, std::vector<int>& out) {
    const Json* list = r.Array(object, "mouseButtons", field);
    if (!list) return;
    const std::string where = JsonReader::Field(field, "mouseButtons");
    for (size_t i = 0; i < list->size(); ++i) {
        int b = 0;
        // Dropping an unreadable entry shifts the later ones down, but Validate's mouseButtons
        // index still matches the asset, because Parse calls Validate only when nothing was
        // dropped.
        if (r.AsInt((*list)[i], JsonReader::Index(where, i), b)) out.push_back(b);
    }
}

// An axis's controller stick: {"axis": "LeftX", "deadZone": 0.2, "scale": 1}.
void ReadPadAxis(JsonReader& r, const Json& a, const std::string& field, InputAxis& axis) {
    const Json* pad = r.Object(a, "pad", field);
    if (!pad) return;
    const std::string where = JsonReader::Field(field, "pad");
    r.RejectUnknown(*pad, where, {"axis", "deadZone", "scale"});
    PadAxisBinding binding;
    std::string name;
    // The name is looked up only if it could be read, so one missing or mistyped field isn't
    // reported a second time as an unknown axis.
    if (r.String(*pad, "axis", where, name, Need::Required) && !GamepadAxisFromName(name, binding.axis))
        r.Error(JsonReader::Field(where, "axis"), fmt::format("unknown controller axis \"{}\"", name));
    r.Float(*pad, "deadZone", where, binding.deadZone);
    r.Float(*pad, "scale", where, binding.scale);
    // Stored even if a field above was bad. Parse then replaces the whole map, so a half-read
    // binding never leaves it.
    axis.pad = binding;
}

// A button's controller elements: button names and axis names in one list.
void ReadPadElements(JsonReader& r, const Json& b, const std::string& field, InputButton& button) {
    const Json* list = r.Array(b, "pad", field);
    if (!list) return;
    const std::string where = JsonReader::Field(field, "pad");
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = JsonReader::Index(where, i);
        std::string name;
        if (!r.AsString((*list)[i], at, name)) continue;
        // These starting values only give the lookups somewhere to write; neither reaches the
        // button unless its lookup succeeds.
        GamepadButton pb = GamepadButton::South;
        GamepadAxis pa = GamepadAxis::LeftX;
        // Buttons are tried first, so a name known to both lookups would bind as a button. A name
        // found only among the axes goes to padAxes, where kPadPressThreshold decides when it is
        // held.
        if (GamepadButtonFromName(name, pb))
            button.padButtons.push_back(pb);
        else if (GamepadAxisFromName(name, pa))
            button.padAxes.push_back(pa);
        else
            r.Error(at, fmt::format("unknown controller button or axis \"{}\"", name));
    }
}

// Expects a freshly made InputAxis: optional fields left out of the asset keep the values it
// starts with, such as a sensitivity of 3 and snap off.
void ReadAxis(JsonReader& r, const Json& a, const std::string& field, InputAxis& axis) {
    r.RejectUnknown(a, field,
                    {"name", "source", "positive", "negative", "sensitivity", "gravity", "deadZone", "snap", "invert",
                     "pad"});
    r.String(a, "name", field, axis.name, Need::Required);
    // The same order as AxisSource.
    const int source = r.OneOf(a, "source", field, {"Keys", "MouseX", "MouseY", "MouseWheel"});
    // OneOf's result is the position in the list, cast straight to the enum: "MouseY" is 2 in
    // both. A new source must take the same place in each, and needs a case in AxisSourceName. A
    // negative result leaves the source at Keys.
    if (source >= 0) axis.source = static_cast<AxisSource>(source);
    ReadKeys(r, a, field, "positive", axis.positive);
    ReadKeys(r, a, field, "negative", axis.negative);
    r.Float(a, "sensitivity", field, axis.sensitivity);
    r.Float(a, "gravity", field, axis.gravity);
    r.Float(a, "deadZone", field, axis.deadZone);
    r.Bool(a, "snap", field, axis.snap);
    r.Bool(a, "invert", field, axis.invert);
    ReadPadAxis(r, a, field, axis);
}

// Here "pad" is a list of element names, while for an axis it is an object with its own dead zone
// and scale.
void ReadButton(JsonReader& r, const Json& b, const std::string& field, InputButton& button) {
    r.RejectUnknown(b, field, {"name", "keys", "mouseButtons", "pad"});
    r.String(b, "name", field, button.name, Need::Required);
    ReadKeys(r, b, field, "keys", button.keys);
    ReadMouseButtons(r, b, field, button.mouseButtons);
    ReadPadElements(r, b, field, button);
}

}  // namespace

std::string_view AxisSourceName(AxisSource source) {
    switch (source) {
        case AxisSource::Keys: return "Keys";
        case AxisSource::MouseX: return "MouseX";
        case AxisSource::MouseY: return "MouseY";
        case AxisSource::MouseWheel: return "MouseWheel";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new source is left out.
    return "";
}

// Load and Parse hand this map out without running Validate on it, so an edit here must keep
// Validate's rules by hand, above all that no name repeats across axes and buttons.
InputMap InputMap::Defaults() {
    InputMap m;
    using P = GamepadButton;
    using A = GamepadAxis;
    // A stick fully over turns as fast as the mouse moving 900 (across) or 600 (up and down)
    // pixels a second.
    m.axes = {
        WithPad(KeyAxis("Horizontal", {Key::D, Key::RightArrow}, {Key::A, Key::LeftArrow}), A::LeftX, 1.0f),
        WithPad(KeyAxis("Vertical", {Key::W, Key::UpArrow}, {Key::S, Key::DownArrow}), A::LeftY, 1.0f),
        WithPad(MouseAxis("Mouse X", AxisSource::MouseX), A::RightX, 90.0f),
        WithPad(MouseAxis("Mouse Y", AxisSource::MouseY), A::RightY, 60.0f),
        MouseAxis("Mouse ScrollWheel", AxisSource::MouseWheel),
    };
    // Only names must be unique, not bindings: "Grenade" and "ThrowGrenade" share the G key and
    // the right shoulder, so both are held together.
    m.buttons = {
        Button("Jump", {Key::Space}, {}, {P::South}),
        Button("Fire1", {Key::LeftCtrl}, {0}, {}, {A::RightTrigger}),
        Button("Aim", {}, {1}, {}, {A::LeftTrigger}),
        Button("Reload", {Key::R}, {}, {P::West}),
        Button("Change", {Key::Q}, {}, {P::North}),
        Button("Grenade", {Key::G}, {}, {P::RightShoulder}),
        Button("Melee", {Key::V}, {}, {P::East}),
        Button("ThrowGrenade", {Key::G}, {}, {P::RightShoulder}),
        Button("Inventory", {Key::Tab, Key::I}, {}, {P::Back}),
        Button("Run", {Key::LeftShift}, {}, {P::LeftStick}),
        Button("Crouch", {Key::C}, {}, {P::RightStick}),
        Button("Pause", {Key::Escape}, {}, {P::Start}),
    };
    return m;
}

// Stops at the first problem, checking axes before buttons, and returns its text without logging
// anything.
std::string InputMap::Validate() const {
    // Axes and buttons answer one set of names, so a name may appear once across both.
    std::vector<std::string_view> seen;
    // Records each accepted name as a view into this map's own strings, which stay put during the
    // call. The return type is spelled out because the empty result is written as bare braces.
    const auto checkName = [&](const std::string& name, const std::string& field) -> std::string {
        if (name.empty()) return field + ".name: must not be empty";
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return fmt::format("{}.name: \"{}\" is used twice", field, name);
        seen.push_back(name);
        return {};
    };
    for (size_t i = 0; i < axes.size(); ++i) {
        const InputAxis& a = axes[i];
        const std::string field = fmt::format("axes[{}]", i);
        if (std::string e = checkName(a.name, field); !e.empty()) return e;
        // The pad counts as a binding for a Keys axis, so a stick-only axis is valid. A mouse axis
        // needs no binding, since its source already supplies the movement.
        if (a.source == AxisSource::Keys) {
            if (a.positive.empty() && a.negative.empty() && !a.pad)
                return field + ": a Keys axis needs positive or negative keys, or a pad stick";
        } else if (!a.positive.empty() || !a.negative.empty()) {
            return field + ": only a Keys axis takes positive and negative keys";
        }
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too; infinity needs the separate test.
        if (!(a.sensitivity > 0.0f) || !std::isfinite(a.sensitivity)) return field + ".sensitivity: must be above 0";
        if (!(a.gravity >= 0.0f) || !std::isfinite(a.gravity)) return field + ".gravity: must not be negative";
        // The upper bound already shuts out infinity, so no isfinite is needed here.
        if (!(a.deadZone >= 0.0f && a.deadZone < 1.0f)) return field + ".deadZone: must be at least 0 and below 1";
        if (a.pad) {
            // At 1 there would be no travel left between the edge of the dead zone and the end of
            // the stick.
            if (!(a.pad->deadZone >= 0.0f && a.pad->deadZone < 1.0f))
                return field + ".pad.deadZone: must be at least 0 and below 1";
            // Negative scales pass, and turn the stick's direction round. NaN is not equal to 0,
            // so isfinite is what catches it.
            if (a.pad->scale == 0.0f || !std::isfinite(a.pad->scale)) return field + ".pad.scale: must not be 0";
        }
    }
    // The seen names carry over from the axes, so a button called "Horizontal" is refused if an
    // axis already has that name.
    for (size_t i = 0; i < buttons.size(); ++i) {
        const InputButton& b = buttons[i];
        const std::string field = fmt::format("buttons[{}]", i);
        if (std::string e = checkName(b.name, field); !e.empty()) return e;
        if (b.keys.empty() && b.mouseButtons.empty() && b.padButtons.empty() && b.padAxes.empty())
            return field + ": needs keys, mouseButtons or pad";
        // The 0 to 4 range mirrors kMouseButtonCount in InputSource.h and must change with it.
        for (size_t j = 0; j < b.mouseButtons.size(); ++j)
            if (b.mouseButtons[j] < 0 || b.mouseButtons[j] > 4)
                return fmt::format("{}.mouseButtons[{}]: {} is not a mouse button (0 to 4)", field, j, b.mouseButtons[j]);
    }
    return {};
}

// Scans in order and returns the first match. The pointer refers into the axes vector, so adding
// or removing axes, or replacing the map, can leave it dangling.
const InputAxis* InputMap::FindAxis(std::string_view name) const {
    for (const InputAxis& a : axes)
        if (a.name == name) return &a;
    return nullptr;
}

// The same scan over the buttons, with the same limit on how long the pointer stays valid.
const InputButton* InputMap::FindButton(std::string_view name) const {
    for (const InputButton& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

LoadResult<InputMap> InputMap::Load(const std::filesystem::path& file) {
    LoadResult<InputMap> result = LoadAssetFile<InputMap>(
        file, [](const std::string& text, const std::string& fileName) { return Parse(text, fileName); });
    // Parse already puts the defaults in for bad text; this covers a load that fails without
    // getting as far as Parse.
    if (!result.Ok()) result.value = Defaults();
    return result;
}

LoadResult<InputMap> InputMap::Parse(std::string_view text, std::string_view source) {
    LoadResult<InputMap> result;
    // The reader reports into result.errors, which is why result.Ok() further down tells whether
    // any field was bad.
    JsonReader r{std::string(source), result.errors};
    Json root;
    if (r.ParseObject(text, root)) {
        r.RejectUnknown(root, "", {"axes", "buttons"});
        InputMap& map = result.value;
        if (const Json* axes = r.Array(root, "axes", "")) {
            for (size_t i = 0; i < axes->size(); ++i) {
                const std::string field = JsonReader::Index("axes", i);
                InputAxis axis;
                // An entry that isn't an object is skipped and the rest are still read. Field
                // names use the asset's index, so later messages stay correct.
                if (!r.IsObject((*axes)[i], field)) continue;
                ReadAxis(r, (*axes)[i], field, axis);
                map.axes.push_back(std::move(axis));
            }
        }
        if (const Json* buttons = r.Array(root, "buttons", "")) {
            for (size_t i = 0; i < buttons->size(); ++i) {
                const std::string field = JsonReader::Index("buttons", i);
                InputButton button;
                if (!r.IsObject((*buttons)[i], field)) continue;
                ReadButton(r, (*buttons)[i], field, button);
                map.buttons.push_back(std::move(button));
            }
        }
        // The whole-map checks only make sense on a map read without problems.
        if (result.Ok()) {
            // Validate passes an empty map, as its loops have nothing to check, so that case is
            // caught here. A map with only axes or only buttons is accepted.
            if (map.axes.empty() && map.buttons.empty())
                r.FileError("names no axes and no buttons");
            else if (std::string problem = map.Validate(); !problem.empty())
                r.FileError(problem);
        }
    }
    // A map with any problem is not used: the built-in bindings stand in whole.
    if (!result.Ok()) result.value = Defaults();
    return result;
}

}  // namespace engine

// The built-in bindings and the input map asset loader. The loader checks every field and
// names the first bad one with its file; it never throws.
#include "engine/input/InputMap.h"

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

using nlohmann::json;

// Builds input maps, either from fixed bindings or from JSON text, and checks that they are
// usable. Load reads the file and hands its text to Parse, which uses a Reader to check field
// types and fill axes and buttons, then runs Validate for the rules on values and names. The first
// problem ends the parse: its message is logged, placed in the result, and no map is set.
InputAxis KeyAxis(std::string name, std::vector<Key> positive, std::vector<Key> negative) {
    InputAxis a;
    a.name = std::move(name);
    a.positive = std::move(positive);
    a.negative = std::move(negative);
    // At 3 per second, a full swing from 0 to 1 takes a third of a second, or about 20 frames of
    // 1/60 s at 0.05 each. Gravity returns it at the same pace.
    a.sensitivity = 3.0f;
    a.gravity = 3.0f;
    a.deadZone = 0.001f;
    a.snap = true;
    return a;
}

InputAxis MouseAxis(std::string name, AxisSource source) {
    InputAxis a;
    a.name = std::move(name);
    a.source = source;
    // Scales movement directly: 20 pixels read as 2. Gravity plays no part for mouse axes, and a
    // dead zone of 0 lets the smallest movement through.
    a.sensitivity = 0.1f;
    a.gravity = 0.0f;
    a.deadZone = 0.0f;
    return a;
}

InputButton Button(std::string name, std::vector<Key> keys, std::vector<int> mouseButtons = {}) {
    InputButton b;
    b.name = std::move(name);
    b.keys = std::move(keys);
    b.mouseButtons = std::move(mouseButtons);
    return b;
}

// Fails with "<source>: <field>: <what>".
struct Reader {
    // A view, not a copy, so the caller's text must outlive the reader. Load's temporary file name
    // lasts until Parse returns.
    std::string_view source;
    std::string error;

    // Returns false whatever the message, so a check can fail with a single return statement and
    // the callers can chain checks with ||.
    bool Fail(const std::string& field, const std::string& what) {
        error = fmt::format("{}: {}: {}", source, field, what);
        return false;
    }

    // Optional fields that are absent raise no error, so without this check a misspelt "gravty"
    // would be silently ignored and the default used.
    bool OnlyKnownFields(const json& object, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                return Fail(field, fmt::format("unknown field \"{}\"", it.key()));
        return true;
    }

    // The only required field. Empty text passes here and is refused later by Validate.
    bool Name(const json& object, const std::string& field, std::string& out) {
        const auto it = object.find("name");
        if (it == object.end()) return Fail(field + ".name", "missing");
        if (!it->is_string()) return Fail(field + ".name", "must be text");
        out = it->get<std::string>();
        return true;
    }

    // An absent key leaves out as it was, so the struct's own default stands. Whole numbers are
    // accepted too; ranges are left to Validate.
    bool Number(const json& object, const std::string& field, const char* key, float& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number()) return Fail(field + "." + key, "must be a number");
        out = it->get<float>();
        return true;
    }

    bool Flag(const json& object, const std::string& field, const char* key, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return Fail(field + "." + key, "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // Appends to out in file order. An error names the exact element, for example
    // axes[0].positive[2].
    bool Keys(const json& object, const std::string& field, const char* key, std::vector<Key>& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        const std::string where = field + "." + key;
        if (!it->is_array()) return Fail(where, "must be a list of key names");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& k = (*it)[i];
            const std::string at = fmt::format("{}[{}]", where, i);
            if (!k.is_string()) return Fail(at, "must be a key name");
            Key parsed = Key::None;
            // A name that maps to Key::None is refused as well, since Input ignores that key and
            // the binding could not fire.
            if (!KeyFromName(k.get<std::string>(), parsed) || parsed == Key::None)
                return Fail(at, fmt::format("unknown key \"{}\"", k.get<std::string>()));
            out.push_back(parsed);
        }
        return true;
    }

    bool MouseButtons(const json& object, const std::string& field, std::vector<int>& out) {
        const auto it = object.find("mouseButtons");
        if (it == object.end()) return true;
        const std::string where = field + ".mouseButtons";
        if (!it->is_array()) return Fail(where, "must be a list of mouse button numbers");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& b = (*it)[i];
            // The JSON library stores 1.0 as a floating-point number, so it is refused here while
            // 1 is accepted.
            if (!b.is_number_integer()) return Fail(fmt::format("{}[{}]", where, i), "must be a whole number");
            out.push_back(b.get<int>());
        }
        return true;
    }

    bool Source(const json& object, const std::string& field, AxisSource& out) {
        const auto it = object.find("source");
        if (it == object.end()) return true;
        if (it->is_string()) {
            const std::string s = it->get<std::string>();
            // Compares against AxisSourceName, so the accepted spellings match the names given
            // there. The comparison is case-sensitive, and a value that is not text falls through
            // to the same error.
            for (AxisSource a : {AxisSource::Keys, AxisSource::MouseX, AxisSource::MouseY, AxisSource::MouseWheel})
                if (AxisSourceName(a) == s) {
                    out = a;
                    return true;
                }
        }
        return Fail(field + ".source", "must be \"Keys\", \"MouseX\", \"MouseY\" or \"MouseWheel\"");
    }
};

}  // namespace

std::string_view AxisSourceName(AxisSource source) {
    switch (source) {
        case AxisSource::Keys: return "Keys";
        case AxisSource::MouseX: return "MouseX";
        case AxisSource::MouseY: return "MouseY";
        case AxisSource::MouseWheel: return "MouseWheel";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

InputMap InputMap::Defaults() {
    InputMap m;
    m.axes = {
        KeyAxis("Horizontal", {Key::D, Key::RightArrow}, {Key::A, Key::LeftArrow}),
        KeyAxis("Vertical", {Key::W, Key::UpArrow}, {Key::S, Key::DownArrow}),
        MouseAxis("Mouse X", AxisSource::MouseX),
        MouseAxis("Mouse Y", AxisSource::MouseY),
        MouseAxis("Mouse ScrollWheel", AxisSource::MouseWheel),
    };
    // Two buttons may share a key, as Grenade and ThrowGrenade do with G: both go down together.
    // Only names must be unique.
    m.buttons = {
        Button("Jump", {Key::Space}),
        Button("Fire1", {Key::LeftCtrl}, {0}),
        Button("Aim", {}, {1}),
        Button("Reload", {Key::R}),
        Button("Change", {Key::Q}),
        Button("Grenade", {Key::G}),
        Button("Melee", {Key::V}),
        Button("ThrowGrenade", {Key::G}),
        Button("Inventory", {Key::Tab, Key::I}),
    };
    return m;
}

// Returns an empty string for a usable map, otherwise the first problem with its field path. It
// does not log, so Parse and Input::SetMap each add their own context.
std::string InputMap::Validate() const {
    // Axes and buttons answer one set of names, so a name may appear once across both.
    std::vector<std::string_view> seen;
    // Each accepted name is remembered as a view into this map's own strings, which stay unchanged
    // during the call.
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
        if (a.source == AxisSource::Keys) {
            // One direction is enough: an axis with only positive keys is valid and moves between
            // 0 and 1, or 0 and -1 when inverted.
            if (a.positive.empty() && a.negative.empty()) return field + ": a Keys axis needs positive or negative keys";
        } else if (!a.positive.empty() || !a.negative.empty()) {
            // Input never looks at the keys of a mouse axis, so accepting them would hide a
            // mistake in the map.
            return field + ": only a Keys axis takes positive and negative keys";
        }
        // Written as a negated comparison because every comparison with NaN is false, so NaN is
        // refused too. Infinity needs the separate test.
        if (!(a.sensitivity > 0.0f) || !std::isfinite(a.sensitivity)) return field + ".sensitivity: must be above 0";
        if (!(a.gravity >= 0.0f) || !std::isfinite(a.gravity)) return field + ".gravity: must not be negative";
        // The upper bound also shuts out infinity. A Keys axis stays within -1 to 1, so a dead
        // zone above 1 would make it always read 0.
        if (!(a.deadZone >= 0.0f && a.deadZone < 1.0f)) return field + ".deadZone: must be at least 0 and below 1";
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        const InputButton& b = buttons[i];
        const std::string field = fmt::format("buttons[{}]", i);
        if (std::string e = checkName(b.name, field); !e.empty()) return e;
        if (b.keys.empty() && b.mouseButtons.empty()) return field + ": needs keys or mouseButtons";
        for (size_t j = 0; j < b.mouseButtons.size(); ++j)
            if (b.mouseButtons[j] < 0 || b.mouseButtons[j] > 4)
                return fmt::format("{}.mouseButtons[{}]: {} is not a mouse button (0 to 4)", field, j, b.mouseButtons[j]);
    }
    return {};
}

// The pointer leads into the axes list, so it is valid only until that list changes. A missing
// name gives null.
const InputAxis* InputMap::FindAxis(std::string_view name) const {
    for (const InputAxis& a : axes)
        if (a.name == name) return &a;
    return nullptr;
}

const InputButton* InputMap::FindButton(std::string_view name) const {
    for (const InputButton& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

InputMap::LoadResult InputMap::Load(const std::filesystem::path& file) {
    std::string text;
    LoadResult result;
    if (!ReadTextFile(file, text, result.error)) {
        // Only a read failure is logged here, because Parse logs its own errors.
        Log::Error("Input map {}", result.error);
        return result;
    }
    return Parse(text, file.string());
}

InputMap::LoadResult InputMap::Parse(std::string_view text, std::string_view source) {
    LoadResult result;
    Reader r{source, {}};
    // The single way out for errors: copies the reader's message into the result and logs it once.
    // The reader's error must be set before the call.
    const auto fail = [&] {
        result.error = r.error;
        Log::Error("Input map {}", result.error);
        return result;
    };

    // The last argument turns exceptions off, so malformed text gives a discarded value to test
    // for instead of a throw.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        r.Fail("(file)", "not valid JSON");
        return fail();
    }
    if (!root.is_object()) {
        r.Fail("(file)", "must be a JSON object");
        return fail();
    }
    if (!r.OnlyKnownFields(root, "(file)", {"axes", "buttons"})) return fail();

    InputMap map;
    // Either list may be absent, but a file that yields no axis and no button at all is refused
    // further down.
    const auto axes = root.find("axes");
    if (axes != root.end()) {
        if (!axes->is_array()) {
            r.Fail("axes", "must be a list");
            return fail();
        }
        for (size_t i = 0; i < axes->size(); ++i) {
            const json& a = (*axes)[i];
            const std::string field = fmt::format("axes[{}]", i);
            if (!a.is_object()) {
                r.Fail(field, "must be an object");
                return fail();
            }
            InputAxis axis;
            // The chain stops at the first failing check, so the reader holds that check's
            // message. Fields the file leaves out keep the defaults of the fresh axis.
            if (!r.OnlyKnownFields(a, field,
                                   {"name", "source", "positive", "negative", "sensitivity", "gravity", "deadZone",
                                    "snap", "invert"}) ||
                !r.Name(a, field, axis.name) || !r.Source(a, field, axis.source) ||
                !r.Keys(a, field, "positive", axis.positive) || !r.Keys(a, field, "negative", axis.negative) ||
                !r.Number(a, field, "sensitivity", axis.sensitivity) || !r.Number(a, field, "gravity", axis.gravity) ||
                !r.Number(a, field, "deadZone", axis.deadZone) || !r.Flag(a, field, "snap", axis.snap) ||
                !r.Flag(a, field, "invert", axis.invert))
                return fail();
            map.axes.push_back(std::move(axis));
        }
    }
    const auto buttons = root.find("buttons");
    if (buttons != root.end()) {
        if (!buttons->is_array()) {
            r.Fail("buttons", "must be a list");
            return fail();
        }
        for (size_t i = 0; i < buttons->size(); ++i) {
            const json& b = (*buttons)[i];
            const std::string field = fmt::format("buttons[{}]", i);
            if (!b.is_object()) {
                r.Fail(field, "must be an object");
                return fail();
            }
            InputButton button;
            if (!r.OnlyKnownFields(b, field, {"name", "keys", "mouseButtons"}) || !r.Name(b, field, button.name) ||
                !r.Keys(b, field, "keys", button.keys) || !r.MouseButtons(b, field, button.mouseButtons))
                return fail();
            map.buttons.push_back(std::move(button));
        }
    }
    if (map.axes.empty() && map.buttons.empty()) {
        r.Fail("(file)", "names no axes and no buttons");
        return fail();
    }
    // Validate knows only field paths, so the source is put in front here to give the same form as
    // the reader's messages.
    if (std::string problem = map.Validate(); !problem.empty()) {
        r.error = fmt::format("{}: {}", source, problem);
        return fail();
    }
    // The map is set only after every check has passed, so a caller never receives a partly read
    // one.
    result.map = std::move(map);
    return result;
}

}  // namespace engine

// The input module's frame update and queries.
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Polls the input sources once a frame and turns what they report into the named axes and buttons
// of the current map. Update runs as a FrameStart system: it keeps the previous device state,
// takes the new one, applies overrides and then works out every mapped axis and button. Queries
// read these stored results, so answers hold steady between updates, and a press or release is the
// difference between two updates. The state arrays match the map's lists index by index, so a new
// map must come with a reset.
float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

// Nothing inside the dead zone, then 0..1 across the rest of the travel.
float StickValue(float raw, float deadZone) {
    // The 0.95 cap keeps the divisor below at 0.05 or more. With a dead zone of 0.2, a raw 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5, so the output starts from 0 at the
    // zone's edge without a jump.
    const float dz = std::clamp(deadZone, 0.0f, 0.95f);
    const float a = std::abs(raw);
    if (a <= dz) return 0.0f;
    return std::copysign(std::min((a - dz) / (1.0f - dz), 1.0f), raw);
}

}  // namespace

// The states are sized before the system is registered because Update indexes them by the map. The
// system captures `this`, so the object must stay at its address, and the world must outlive it
// for the destructor to remove the system.
Input::Input(World& world) : m_world(world), m_map(InputMap::Defaults()) {
    ResetStates();
    m_systemId = world.AddSystem(SystemPhase::FrameStart,
                                 [this](World& w) { Update(w.GetTime().RealDeltaTime()); });
}

Input::~Input() { m_world.RemoveSystem(m_systemId); }

// A map that fails validation changes nothing: the old bindings and their states stay in use.
bool Input::SetMap(InputMap map) {
    if (std::string problem = map.Validate(); !problem.empty()) {
        Log::Error("Input map refused: {}", problem);
        return false;
    }
    m_map = std::move(map);
    // Fresh states count as not held, so a button still down across the swap reads as pressed
    // again on the next Update.
    ResetStates();
    return true;
}

LoadResult<InputMap> Input::LoadMap(const std::filesystem::path& file) {
    LoadResult<InputMap> result = InputMap::Load(file);
    // A refused map comes back as the defaults.
    if (!result.Ok()) Log::Warn("Input map {} not used; the built-in bindings stand in", file.string());
    // Applied even when the load failed, so the map used before does not stay; the caller learns
    // of the failure from the returned errors.
    SetMap(result.value);
    return result;
}

// Finds the source by address, not by value. Must not be called from inside a source's Poll, since
// the erase would invalidate the loop in Update.
bool Input::RemoveSource(const InputSource& source) {
    for (size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].get() == &source) {
            m_sources.erase(m_sources.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

void Input::ResetStates() {
    m_axes.assign(m_map.axes.size(), AxisState{});
    m_buttons.assign(m_map.buttons.size(), ButtonState{});
}

void Input::Update(float realDt) {
    // A negative or NaN step becomes 0, which leaves eased axes where they are for the frame.
    const float dt = realDt > 0.0f ? realDt : 0.0f;

    m_frame.BeginPoll();
    for (auto& source : m_sources) source->Poll(m_frame);

    // Each previous set is saved before the new one overwrites it. A second Update in the same
    // frame would make the two sets equal and lose the presses.
    m_prevKeys = m_keys;
    m_keys = m_frame.keys;
    m_prevMouse = m_mouse;
    m_mouse = m_frame.mouseButtons;
    m_mousePosition = m_frame.mousePosition;
    m_mouseDelta = m_frame.mouseDelta;
    m_scrollDelta = m_frame.scrollDelta;
    m_acceleration = m_frame.acceleration;
    m_touchCount = m_frame.touchCount;
    // Entries past the count keep old touches; TouchAt checks the count so that they are not
    // handed out.
    for (int i = 0; i < m_touchCount; ++i) m_touches[i] = m_frame.touches[i];
    for (int i = 0; i < kGamepadAxisCount; ++i)
        m_padAxes[i] = std::isfinite(m_frame.padAxes[i]) ? std::clamp(m_frame.padAxes[i], -1.0f, 1.0f) : 0.0f;
    m_prevPadButtons = m_padButtons;
    m_padButtons = m_frame.padButtons;

    // Has to come after the polling, which fills the override list, and before the loops below,
    // which read the flags it sets.
    ApplyOverrides();

    for (size_t i = 0; i < m_map.axes.size(); ++i) UpdateAxis(m_map.axes[i], m_axes[i], dt);
    for (size_t i = 0; i < m_map.buttons.size(); ++i) {
        const InputButton& def = m_map.buttons[i];
        ButtonState& s = m_buttons[i];
        // Any one binding is enough to hold the button. Letting go of a key while a bound pad
        // button is still down therefore gives no release.
        bool held = s.overridden || AnyHeld(def.keys);
        for (int b : def.mouseButtons)
            if (b >= 0 && b < kMouseButtonCount && m_mouse.test(static_cast<size_t>(b))) held = true;
        for (GamepadButton b : def.padButtons)
            if (static_cast<int>(b) < kGamepadButtonCount && m_padButtons.test(static_cast<size_t>(b))) held = true;
        for (GamepadAxis a : def.padAxes)
            if (static_cast<int>(a) < kGamepadAxisCount && m_padAxes[static_cast<int>(a)] >= kPadPressThreshold)
                held = true;
        s.wasHeld = s.held;
        s.held = held;
    }
}

// Gives the stick after dead zone and scale, but neither inverted nor clamped; UpdateAxis does
// that where it applies. A raw 0.6 with dead zone 0.2 and scale 2 gives 1.0.
float Input::PadStick(const InputAxis& def) const {
    if (!def.pad || static_cast<int>(def.pad->axis) >= kGamepadAxisCount) return 0.0f;
    return StickValue(m_padAxes[static_cast<int>(def.pad->axis)], def.pad->deadZone) * def.pad->scale;
}

// Overrides name their axis or button; an unknown name warns once like a query would.
void Input::ApplyOverrides() {
    // Flags are cleared each frame, so an override lasts only as long as a source keeps giving it.
    for (AxisState& s : m_axes) s.overridden = false;
    for (ButtonState& s : m_buttons) s.overridden = false;
    for (int i = 0; i < m_frame.overrideCount; ++i) {
        const InputFrame::Override& o = m_frame.overrides[i];
        const Entry e = Find(o.name);
        if (e.kind == Entry::Axis) {
            AxisState& s = m_axes[static_cast<size_t>(e.index)];
            s.overridden = true;
            // When several overrides name the same axis, the last one wins. For a button, any
            // non-zero one holds it and a later 0 does not undo that.
            s.overrideValue = o.value;
        } else if (e.kind == Entry::Button) {
            // A button given an axis value is held while the value is not 0.
            if (o.value != 0.0f) m_buttons[static_cast<size_t>(e.index)].overridden = true;
        }
    }
}

// Uses Lookup rather than Find, so asking about an unknown name logs nothing. A button given the
// value 0 counts as not given.
bool Input::Given(std::string_view name) const {
    const Entry e = Lookup(name);
    if (e.kind == Entry::Axis) return m_axes[static_cast<size_t>(e.index)].overridden;
    if (e.kind == Entry::Button) return m_buttons[static_cast<size_t>(e.index)].overridden;
    return false;
}

float Input::GivenValue(std::string_view name) const {
    const Entry e = Lookup(name);
    if (e.kind == Entry::Axis) {
        const AxisState& s = m_axes[static_cast<size_t>(e.index)];
        return s.overridden ? s.overrideValue : 0.0f;
    }
    // A button's given value is not kept, only that it was non-zero: an override of 0.3 comes back
    // as 1.
    if (e.kind == Entry::Button) return m_buttons[static_cast<size_t>(e.index)].overridden ? 1.0f : 0.0f;
    return 0.0f;
}

void Input::UpdateAxis(const InputAxis& def, AxisState& s, float dt) {
    s.wasHeld = s.held;
    // Mouse and scroll axes carry this frame's movement, with no easing and no clamp to -1..1.
    if (def.source != AxisSource::Keys) {
        float v = 0.0f;
        if (def.source == AxisSource::MouseX) v = m_mouseDelta.x;
        else if (def.source == AxisSource::MouseY) v = m_mouseDelta.y;
        else v = m_scrollDelta;
        v *= def.sensitivity;
        // A stick is a rate: this frame's share of it.
        v += PadStick(def) * dt;
        if (def.invert) v = -v;
        // Replaces the value after sensitivity and inversion, so neither alters what was given.
        if (s.overridden) v = s.overrideValue;
        s.raw = v;
        s.value = v;
        // These axes never count as held, so Held, Pressed and Released stay false for them.
        s.held = false;
        return;
    }

    const bool pos = AnyHeld(def.positive);
    const bool neg = AnyHeld(def.negative);
    s.held = pos || neg;
    // Opposite keys cancel to a target of 0, yet the axis still counts as held.
    float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (def.invert) target = -target;
    // Given directly (a bot, an on-screen stick): read as given, and eased back from there once
    // it ends. A controller stick out of its dead zone: read as it stands. Inside the dead zone
    // the keys answer.
    const float stick = s.overridden ? 0.0f : PadStick(def);
    if (s.overridden || stick != 0.0f) {
        // Inversion applies to the stick but not to an override. The clamp matters for both, as a
        // pad scale above 1 can push the stick past the end.
        const float v = std::clamp(s.overridden ? s.overrideValue : (def.invert ? -stick : stick), -1.0f, 1.0f);
        s.raw = v;
        s.value = v;
        s.held = s.held || v != 0.0f;
        // Remembers which of the two drove the value, because a released stick drops to 0 while an
        // ended override eases back.
        s.padDriven = !s.overridden;
        return;
    }
    // A stick let go reads its own centre: it stops at once, as it does under the thumb.
    if (s.padDriven) s.value = 0.0f;
    s.padDriven = false;
    s.raw = target;
    if (target != 0.0f) {
        // With snap, pressing right at -0.6 restarts from 0; without it the value first has to
        // climb back through -0.6. At sensitivity 3 and a 0.02 s frame each step is 0.06.
        if (def.snap && s.value * target < 0.0f) s.value = 0.0f;
        s.value = MoveTowards(s.value, target, def.sensitivity * dt);
    } else {
        // Gravity sets only the speed of the return: at 3, a full 1 takes a third of a second to
        // reach 0.
        s.value = MoveTowards(s.value, 0.0f, def.gravity * dt);
    }
}

bool Input::AnyHeld(const std::vector<Key>& keys) const {
    for (Key k : keys)
        if (k != Key::None && static_cast<int>(k) < kKeyCount && m_keys.test(static_cast<size_t>(k))) return true;
    return false;
}

// Axes are searched first, so an axis hides a button of the same name. The index is good only
// until the map is replaced.
Input::Entry Input::Lookup(std::string_view name) const {
    for (size_t i = 0; i < m_map.axes.size(); ++i)
        if (m_map.axes[i].name == name) return Entry{Entry::Axis, static_cast<int>(i)};
    for (size_t i = 0; i < m_map.buttons.size(); ++i)
        if (m_map.buttons[i].name == name) return Entry{Entry::Button, static_cast<int>(i)};
    return {};
}

Input::Entry Input::Find(std::string_view name) const {
    const Entry e = Lookup(name);
    // Each unknown name is logged once, since queries tend to repeat every frame. The list
    // outlives a map change, so a name already reported stays quiet under the next map.
    if (e.kind == Entry::None &&
        std::find(m_warnedNames.begin(), m_warnedNames.end(), name) == m_warnedNames.end()) {
        m_warnedNames.emplace_back(name);
        Log::Warn("Input: no axis or button named \"{}\"; it reads 0", name);
    }
    return e;
}

float Input::Axis(std::string_view name) const {
    const Entry e = Find(name);
    if (e.kind == Entry::Button) return m_buttons[static_cast<size_t>(e.index)].held ? 1.0f : 0.0f;
    if (e.kind != Entry::Axis) return 0.0f;
    const float v = m_axes[static_cast<size_t>(e.index)].value;
    // The dead zone affects only the answer, not the stored value, so easing carries on
    // underneath: with 0.1, a stored 0.05 reads 0.
    return std::abs(v) < m_map.axes[static_cast<size_t>(e.index)].deadZone ? 0.0f : v;
}

float Input::AxisRaw(std::string_view name) const {
    const Entry e = Find(name);
    if (e.kind == Entry::Button) return m_buttons[static_cast<size_t>(e.index)].held ? 1.0f : 0.0f;
    if (e.kind != Entry::Axis) return 0.0f;
    // Skips easing and the dead zone: keys give -1, 0 or 1 at once. Mouse and scroll axes still
    // include their sensitivity.
    return m_axes[static_cast<size_t>(e.index)].raw;
}

bool Input::Held(std::string_view name) const {
    const Entry e = Find(name);
    if (e.kind == Entry::Button) return m_buttons[static_cast<size_t>(e.index)].held;
    if (e.kind == Entry::Axis) return m_axes[static_cast<size_t>(e.index)].held;
    return false;
}

bool Input::Pressed(std::string_view name) const {
    const Entry e = Find(name);
    if (e.kind == Entry::Button) {
        const ButtonState& s = m_buttons[static_cast<size_t>(e.index)];
        return s.held && !s.wasHeld;
    }
    if (e.kind == Entry::Axis) {
        const AxisState& s = m_axes[static_cast<size_t>(e.index)];
        // Held covers both directions of an axis, so going from the negative to the positive key
        // with no frame between them is not a new press.
        return s.held && !s.wasHeld;
    }
    return false;
}

bool Input::Released(std::string_view name) const {
    const Entry e = Find(name);
    if (e.kind == Entry::Button) {
        const ButtonState& s = m_buttons[static_cast<size_t>(e.index)];
        return !s.held && s.wasHeld;
    }
    if (e.kind == Entry::Axis) {
        const AxisState& s = m_axes[static_cast<size_t>(e.index)];
        return !s.held && s.wasHeld;
    }
    return false;
}

namespace {
bool ValidKey(Key k) { return k != Key::None && static_cast<int>(k) < kKeyCount; }
}  // namespace

bool Input::KeyHeld(Key key) const { return ValidKey(key) && m_keys.test(static_cast<size_t>(key)); }
bool Input::KeyPressed(Key key) const {
    return ValidKey(key) && m_keys.test(static_cast<size_t>(key)) && !m_prevKeys.test(static_cast<size_t>(key));
}
bool Input::KeyReleased(Key key) const {
    return ValidKey(key) && !m_keys.test(static_cast<size_t>(key)) && m_prevKeys.test(static_cast<size_t>(key));
}

// On failure `key` is not to be used; the callers' && stops before reading it.
bool Input::ParseKey(std::string_view keyName, Key& key) const {
    if (KeyFromName(keyName, key)) return true;
    if (std::find(m_warnedKeys.begin(), m_warnedKeys.end(), keyName) == m_warnedKeys.end()) {
        m_warnedKeys.emplace_back(keyName);
        Log::Warn("Input: no key named \"{}\"; it reads as not pressed", keyName);
    }
    return false;
}

bool Input::KeyHeld(std::string_view keyName) const {
    Key k = Key::None;
    return ParseKey(keyName, k) && KeyHeld(k);
}
bool Input::KeyPressed(std::string_view keyName) const {
    Key k = Key::None;
    return ParseKey(keyName, k) && KeyPressed(k);
}
bool Input::KeyReleased(std::string_view keyName) const {
    Key k = Key::None;
    return ParseKey(keyName, k) && KeyReleased(k);
}

bool Input::AnyKeyHeld() const { return m_keys.any() || m_mouse.any() || m_padButtons.any(); }
bool Input::AnyKeyPressed() const {
    // Masks out what was already down, so a new key counts even while others are held: from {A} to
    // {A, B} leaves B.
    return (m_keys & ~m_prevKeys).any() || (m_mouse & ~m_prevMouse).any() || (m_padButtons & ~m_prevPadButtons).any();
}

float Input::PadAxis(GamepadAxis axis) const {
    const int i = static_cast<int>(axis);
    // The clamped device value, before any dead zone, scale or inversion from the map.
    return i >= 0 && i < kGamepadAxisCount ? m_padAxes[i] : 0.0f;
}

bool Input::PadButtonHeld(GamepadButton button) const {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kGamepadButtonCount && m_padButtons.test(static_cast<size_t>(i));
}

bool Input::PadButtonPressed(GamepadButton button) const {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kGamepadButtonCount && m_padButtons.test(static_cast<size_t>(i)) &&
           !m_prevPadButtons.test(static_cast<size_t>(i));
}

bool Input::MouseHeld(int button) const {
    if (button < 0 || button >= kMouseButtonCount) {
        // One flag serves all bad indices, so only the first is ever logged.
        if (!m_warnedMouseButton) {
            m_warnedMouseButton = true;
            Log::Warn("Input: no mouse button {}; buttons are 0 to {}", button, kMouseButtonCount - 1);
        }
        return false;
    }
    return m_mouse.test(static_cast<size_t>(button));
}
bool Input::MousePressed(int button) const {
    // MouseHeld goes first because its range check keeps a bad index away from the previous set.
    return MouseHeld(button) && !m_prevMouse.test(static_cast<size_t>(button));
}
bool Input::MouseReleased(int button) const {
    // Needs its own range check: MouseHeld returns false both for a bad index and for a button
    // that is up.
    if (button < 0 || button >= kMouseButtonCount) return MouseHeld(button);  // warns once, false
    return !m_mouse.test(static_cast<size_t>(button)) && m_prevMouse.test(static_cast<size_t>(button));
}

const Touch& Input::TouchAt(int index) const {
    // Static so that the returned reference stays valid. A reference to a real touch points into
    // storage that the next Update overwrites, so copy it to keep it.
    static const Touch kNoTouch{};
    if (index < 0 || index >= m_touchCount) {
        if (!m_warnedTouch) {
            m_warnedTouch = true;
            Log::Warn("Input: touch {} asked for with {} touch(es) down", index, m_touchCount);
        }
        return kNoTouch;
    }
    return m_touches[index];
}

}  // namespace engine

// The input module: one per world (world.Module<engine::Input>()). At the start of every frame,
// right after the clock advances and before any OnStart or OnFrame, it polls its sources and
// works out this frame's answers, so every component sees the same input for the whole frame
// (fixed steps included).
//
// Game code asks by name: axes ("Horizontal", "Mouse X") and buttons ("Fire1", "Jump") from the
// input map (keys, mouse and game controllers behind them); keys by Key; mouse buttons by
// number (0 left, 1 right, 2 middle); controller elements; touches; the accelerometer. A Down
// or Up edge is true for exactly the one frame in which the state changed. An unknown name
// logs one warning per name and reads 0 / false.
//
// Axes and buttons share one set of names, and either kind answers both kinds of question: a
// button read as an axis is 1 while held, and a Keys axis reads as a button held while any of
// its keys is.
//
// Smoothing runs on real time, so menus on a paused game ease the same way. A steady frame
// allocates nothing.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <bitset>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

class Input : public WorldModule {
public:
    explicit Input(World& world);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The map in use; the built-in defaults until another is set.
    const InputMap& Map() const { return m_map; }
    // Refuses an invalid map (error log line, false): the current map stays. Axis and button
    // states start over.
    bool SetMap(InputMap map);
    // Reads a map asset. On any problem the errors (naming the file and the field) are logged
    // and returned, and the built-in defaults stand in.
    LoadResult<InputMap> LoadMap(const std::filesystem::path& file);

    // Sources are owned by the module and polled in the order they were added.
    template <class S, class... A>
    S& AddSource(A&&... args) {
        auto source = std::make_unique<S>(std::forward<A>(args)...);
        S& ref = *source;
        m_sources.push_back(std::move(source));
        return ref;
    }
    // False when the source is not one of this module's.
    bool RemoveSource(const InputSource& source);
    int SourceCount() const { return static_cast<int>(m_sources.size()); }

    // Engine use (the world's FrameStart phase calls it): polls every source, then moves the
    // edges on and the smoothed axes by realDt.
    void Update(float realDt);

    // Smoothed value: Keys axes move towards the pressed direction at `sensitivity` per second
    // and back to 0 at `gravity`; mouse axes are this frame's movement times `sensitivity`.
    float Axis(std::string_view name) const;
    // Unsmoothed: -1, 0 or 1 for a Keys axis, the movement times `sensitivity` for a mouse axis.
    float AxisRaw(std::string_view name) const;
    bool Held(std::string_view name) const;
    bool Pressed(std::string_view name) const;
    bool Released(std::string_view name) const;
    // Whether a source gave this axis or button by name this frame (a bot's or a test's
    // scripted source), past the map's keys, mouse and controllers; and the value it gave (1
    // for a button held). An unknown name reads false / 0 without a warning.
    bool Given(std::string_view name) const;
    float GivenValue(std::string_view name) const;

    bool KeyHeld(Key key) const;
    bool KeyPressed(Key key) const;
    bool KeyReleased(Key key) const;
    // By key name ("Space", "Digit3"); an unknown name warns once and reads false.
    bool KeyHeld(std::string_view keyName) const;
    bool KeyPressed(std::string_view keyName) const;
    bool KeyReleased(std::string_view keyName) const;
    // Any key, mouse button or controller button held / pressed this frame.
    bool AnyKeyHeld() const;
    bool AnyKeyPressed() const;

    bool MouseHeld(int button) const;
    bool MousePressed(int button) const;
    bool MouseReleased(int button) const;
    // Pixels from the bottom-left corner, y up.
    glm::vec2 MousePosition() const { return m_mousePosition; }
    // This frame's movement in pixels (x right, y up) and wheel steps.
    glm::vec2 MouseDelta() const { return m_mouseDelta; }
    float MouseScrollDelta() const { return m_scrollDelta; }

    // Game controllers, raw (no dead zone): sticks -1..1 with y up, triggers 0..1.
    float PadAxis(GamepadAxis axis) const;
    bool PadButtonHeld(GamepadButton button) const;
    bool PadButtonPressed(GamepadButton button) const;

    int TouchCount() const { return m_touchCount; }
    // Index 0 .. TouchCount() - 1; another index warns once and reads a finger with id -1.
    const Touch& TouchAt(int index) const;

    // Device acceleration in g (0 without an accelerometer).
    glm::vec3 Acceleration() const { return m_acceleration; }

private:
    struct AxisState {
        float value = 0.0f;  // smoothed
        float raw = 0.0f;
        bool held = false;  // any of its keys (or an override) this frame
        bool wasHeld = false;
        bool overridden = false;
        float overrideValue = 0.0f;
        bool padDriven = false;  // last frame's value came from a controller stick
    };
    struct ButtonState {
        bool held = false;
        bool wasHeld = false;
        bool overridden = false;
    };
    struct Entry {
        enum Kind { None, Axis, Button } kind = None;
        int index = -1;
    };

    // The axis or button of that name; warns once per unknown name.
    Entry Find(std::string_view name) const;
    Entry Lookup(std::string_view name) const;
    bool ParseKey(std::string_view keyName, Key& key) const;
    void ResetStates();
    void ApplyOverrides();
    void UpdateAxis(const InputAxis& def, AxisState& s, float dt);
    bool AnyHeld(const std::vector<Key>& keys) const;
    // The axis's controller stick past its dead zone, times its scale (0 without one).
    float PadStick(const InputAxis& def) const;

    World& m_world;
    int m_systemId = 0;
    InputMap m_map;
    std::vector<AxisState> m_axes;      // parallel to m_map.axes
    std::vector<ButtonState> m_buttons;  // parallel to m_map.buttons
    std::vector<std::unique_ptr<InputSource>> m_sources;

    InputFrame m_frame;  // reused every poll
    std::bitset<kKeyCount> m_keys, m_prevKeys;
    std::bitset<kMouseButtonCount> m_mouse, m_prevMouse;
    glm::vec2 m_mousePosition{0.0f};
    glm::vec2 m_mouseDelta{0.0f};
    float m_scrollDelta = 0.0f;
    Touch m_touches[InputFrame::kMaxTouches];
    int m_touchCount = 0;
    glm::vec3 m_acceleration{0.0f};
    float m_padAxes[kGamepadAxisCount] = {};
    std::bitset<kGamepadButtonCount> m_padButtons, m_prevPadButtons;

    // Names already warned about, so a query in a loop logs once.
    mutable std::vector<std::string> m_warnedNames;
    mutable std::vector<std::string> m_warnedKeys;
    mutable bool m_warnedTouch = false;
    mutable bool m_warnedMouseButton = false;
};

}  // namespace engine

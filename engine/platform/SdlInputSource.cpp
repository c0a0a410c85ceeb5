// The desktop input source: window events gathered into one frame of device state.
#include "engine/platform/SdlInputSource.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/platform/Window.h"

namespace engine {

// Gathers window events into held state and per-frame changes, which Poll merges into an
// InputFrame. HandleEvent may run many times between polls: held keys, buttons and axes persist,
// while taps and movement build up and are cleared once Poll has reported them. With touch
// simulation on, the left button drives a single finger whose began, moved and ending flags Poll
// turns into touch phases. Rumble requests go straight to the window.
SdlInputSource::SdlInputSource(Window* window) : m_window(window) {
    m_pads.reserve(4);
}

// The pointer is good only until m_pads grows or shrinks, so callers use it at once. Null means an
// unknown id, and events for such a pad are dropped.
SdlInputSource::Pad* SdlInputSource::FindPad(int id) {
    for (Pad& p : m_pads)
        if (p.id == id) return &p;
    return nullptr;
}

void SdlInputSource::HandleEvent(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
    case T::KeyDown:
        if (e.key != Key::None && static_cast<int>(e.key) < kKeyCount) {
            m_keys.set(static_cast<size_t>(e.key));
            // Remembers the press until the next Poll. If the key goes down and up between two
            // polls, m_keys is clear again but the tap still shows it as pressed for one frame.
            m_keyTaps.set(static_cast<size_t>(e.key));
        }
        break;
    case T::KeyUp:
        if (e.key != Key::None && static_cast<int>(e.key) < kKeyCount) m_keys.reset(static_cast<size_t>(e.key));
        break;
    case T::MouseMove:
        m_mousePosition = e.position;
        // Added up, not overwritten like the position, so several moves in one frame all count.
        m_mouseDelta += e.delta;
        if (m_finger.down) {
            m_finger.position = e.position;
            m_finger.moved = true;
        }
        break;
    case T::MouseDown:
        m_mousePosition = e.position;
        if (m_touchSim && e.mouseButton == 0) {
            if (!m_finger.down) {
                m_finger = Finger{};
                m_finger.down = m_finger.began = true;
                // Starting both at the press point makes the first reported delta cover only
                // movement since the press.
                m_finger.position = m_finger.lastReported = e.position;
            }
        } else if (e.mouseButton >= 0 && e.mouseButton < kMouseButtonCount) {
            m_mouse.set(static_cast<size_t>(e.mouseButton));
            m_mouseTaps.set(static_cast<size_t>(e.mouseButton));
        }
        break;
    case T::MouseUp:
        m_mousePosition = e.position;
        // Tests the finger, not m_touchSim, so a press that began as a finger also ends as one
        // after simulation is switched off.
        if (e.mouseButton == 0 && m_finger.down) {
            m_finger.position = e.position;
            // Only marked here; the finger stays down until Poll has reported it as Ended.
            m_finger.ending = true;
        } else if (e.mouseButton >= 0 && e.mouseButton < kMouseButtonCount) {
            m_mouse.reset(static_cast<size_t>(e.mouseButton));
        }
        break;
    case T::MouseWheel:
        m_scroll += e.wheel;
        break;
    case T::GamepadAdded:
        // A repeated add for a known id is ignored, which keeps that pad's held buttons and axes.
        if (!FindPad(e.gamepad)) {
            Pad p;
            p.id = e.gamepad;
            m_pads.push_back(p);
        }
        break;
    case T::GamepadRemoved:
        for (size_t i = 0; i < m_pads.size(); ++i)
            if (m_pads[i].id == e.gamepad) {
                m_pads.erase(m_pads.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        break;
    case T::GamepadAxisMoved:
        // Values are clamped, so 1.2 becomes 1.0. Non-finite ones become 0 first, since clamp
        // would let a NaN through.
        if (Pad* p = FindPad(e.gamepad))
            if (static_cast<int>(e.axis) < kGamepadAxisCount)
                p->axes[static_cast<int>(e.axis)] = std::isfinite(e.axisValue) ? std::clamp(e.axisValue, -1.0f, 1.0f) : 0.0f;
        break;
    case T::GamepadButtonDown:
        if (Pad* p = FindPad(e.gamepad))
            if (static_cast<int>(e.button) < kGamepadButtonCount) {
                p->buttons.set(static_cast<size_t>(e.button));
                p->taps.set(static_cast<size_t>(e.button));
            }
        break;
    case T::GamepadButtonUp:
        if (Pad* p = FindPad(e.gamepad))
            if (static_cast<int>(e.button) < kGamepadButtonCount) p->buttons.reset(static_cast<size_t>(e.button));
        break;
    case T::FocusLost:
        // Keys let go while another window has the focus never send their up event here.
        ReleaseAll();
        break;
    case T::Quit:
    case T::Resized:
    case T::FocusGained:
        break;
    }
}

// Keys, buttons and movement are merged into what the frame already holds, while the mouse
// position is overwritten. Taps and deltas are used up here, so a second call in the same frame
// would find them empty.
void SdlInputSource::Poll(InputFrame& frame) {
    frame.keys |= m_keys | m_keyTaps;
    frame.mouseButtons |= m_mouse | m_mouseTaps;
    m_keyTaps.reset();
    m_mouseTaps.reset();
    frame.mousePosition = m_mousePosition;
    frame.mouseDelta += m_mouseDelta;
    frame.scrollDelta += m_scroll;
    m_mouseDelta = glm::vec2(0.0f);
    m_scroll = 0.0f;
    // Until SetAcceleration has been called, the frame's own value is left as it is.
    if (m_hasAcceleration) frame.acceleration = m_acceleration;

    if (m_finger.down) {
        Touch t;
        t.fingerId = 0;
        t.position = m_finger.position;
        t.delta = m_finger.position - m_finger.lastReported;
        // Began comes before Ended. Press at (10, 10), drag to (14, 10) and release before one
        // poll: this poll reports Began at (14, 10) with delta (4, 0), the next reports Ended with
        // delta (0, 0), and then the finger is cleared.
        if (m_finger.began) t.phase = TouchPhase::Began;
        else if (m_finger.ending) t.phase = TouchPhase::Ended;
        else if (m_finger.moved && t.delta != glm::vec2(0.0f)) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        frame.AddTouch(t);
        m_finger.lastReported = m_finger.position;
        m_finger.moved = false;
        // A tap within one frame still reports Began; its Ended comes in the next frame.
        if (m_finger.began) m_finger.began = false;
        else if (m_finger.ending) m_finger = Finger{};
    }

    // All pads feed one shared set of axes and buttons, so a button counts as pressed if it is
    // down on any of them.
    for (Pad& p : m_pads) {
        for (int a = 0; a < kGamepadAxisCount; ++a) frame.MovePadAxis(static_cast<GamepadAxis>(a), p.axes[a]);
        frame.padButtons |= p.buttons | p.taps;
        p.taps.reset();
    }
}

void SdlInputSource::SetTouchSimulation(bool on) {
    // The loop calls this every frame; without the early return, the reset below would run each
    // time instead of only on a change.
    if (on == m_touchSim) return;
    m_touchSim = on;
    if (!on && m_finger.down) m_finger.ending = true;
    // The left button held as a button must not stay stuck when it becomes a finger.
    if (on) m_mouse.reset(0);
}

void SdlInputSource::SetAcceleration(const glm::vec3& g) {
    m_acceleration = g;
    m_hasAcceleration = true;
}

void SdlInputSource::SetTilt(float pitchDegrees, float rollDegrees) {
    const float p = glm::radians(pitchDegrees);
    const float r = glm::radians(rollDegrees);
    // The result always has length 1. No tilt gives (0, -1, 0), a roll of 90 degrees gives (1, 0,
    // 0) and a pitch of 90 degrees gives (0, 0, -1), apart from rounding.
    SetAcceleration({std::sin(r) * std::cos(p), -std::cos(r) * std::cos(p), -std::sin(p)});
}

// Taps are kept, so a key pressed just before the focus went still shows for one frame. The finger
// is marked as ending, not erased, so the game receives its Ended.
void SdlInputSource::ReleaseAll() {
    m_keys.reset();
    m_mouse.reset();
    if (m_finger.down) m_finger.ending = true;
    for (Pad& p : m_pads) {
        p.buttons.reset();
        for (float& a : p.axes) a = 0.0f;
    }
}

bool SdlInputSource::Rumble(float low, float high, int milliseconds) {
    return m_window && m_window->Rumble(low, high, milliseconds);
}

bool SdlInputSource::CanRumble() const { return m_window && m_window->CanRumble(); }

}  // namespace engine

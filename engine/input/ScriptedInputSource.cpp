// The scripted input source: state set by hand, handed to the input module at each poll.
#include "engine/input/ScriptedInputSource.h"

#include "engine/core/Log.h"

namespace engine {

// Keeps hand-set input between polls and merges it into the frame given to Poll. The setters only
// change members; Poll is where they reach an InputFrame. Held state lasts until it is released,
// while one-shot state (taps, mouse movement, wheel steps, finger movement) is cleared once Poll
// has delivered it. Names and finger ids are found by linear search in short lists, and a name's
// entry stays in its list after release, ready for reuse.
ScriptedInputSource::ScriptedInputSource() {
    // Room for the usual number of names and fingers, so a driven frame does not allocate.
    m_axes.reserve(16);
    m_buttons.reserve(16);
    m_fingers.reserve(InputFrame::kMaxTouches);
}

// The pointer leads into the vector, so it is good only until that list next grows.
ScriptedInputSource::Named* ScriptedInputSource::FindNamed(std::vector<Named>& list, std::string_view name) {
    for (Named& n : list)
        if (n.name == name) return &n;
    return nullptr;
}

void ScriptedInputSource::SetAxis(std::string_view name, float value) {
    Named* n = FindNamed(m_axes, name);
    if (!n) {
        m_axes.push_back(Named{std::string(name)});
        // Taken after push_back, which may have moved the whole list.
        n = &m_axes.back();
    }
    n->value = value;
    n->held = true;
}

void ScriptedInputSource::ClearAxis(std::string_view name) {
    // The entry stays but Poll skips it, so whatever value the frame already has for this axis
    // stands.
    if (Named* n = FindNamed(m_axes, name)) n->held = false;
}

void ScriptedInputSource::Press(std::string_view name) {
    Named* n = FindNamed(m_buttons, name);
    if (!n) {
        m_buttons.push_back(Named{std::string(name)});
        n = &m_buttons.back();
    }
    n->held = true;
    // Survives a Release before the next poll: held is then false, tapped still true, and Poll
    // reports one frame down.
    n->tapped = true;
}

void ScriptedInputSource::Release(std::string_view name) {
    if (Named* n = FindNamed(m_buttons, name)) n->held = false;
}

void ScriptedInputSource::PressKey(Key key) {
    // bitset::set throws for an index past its size, so such values are dropped here.
    if (key == Key::None || static_cast<int>(key) >= kKeyCount) return;
    m_keys.set(static_cast<size_t>(key));
    m_keyTaps.set(static_cast<size_t>(key));
}

void ScriptedInputSource::ReleaseKey(Key key) {
    if (key == Key::None || static_cast<int>(key) >= kKeyCount) return;
    // The tap bit is left alone, so a key pressed and released between polls is still seen once.
    m_keys.reset(static_cast<size_t>(key));
}

void ScriptedInputSource::PressMouseButton(int button) {
    // Negative values are caught before the cast, which would turn -1 into a huge index.
    if (button < 0 || button >= kMouseButtonCount) return;
    m_mouse.set(static_cast<size_t>(button));
    m_mouseTaps.set(static_cast<size_t>(button));
}

void ScriptedInputSource::ReleaseMouseButton(int button) {
    if (button < 0 || button >= kMouseButtonCount) return;
    m_mouse.reset(static_cast<size_t>(button));
}

void ScriptedInputSource::MoveMouse(float dx, float dy) {
    // Calls add up: (3, 0) then (2, 1) gives the next frame a delta of (5, 1).
    m_mouseDelta += glm::vec2(dx, dy);
    m_mousePosition += glm::vec2(dx, dy);
    m_positionSet = true;
}

void ScriptedInputSource::SetMousePosition(float x, float y) {
    m_mousePosition = glm::vec2(x, y);
    m_positionSet = true;
}

void ScriptedInputSource::Scroll(float steps) { m_scroll += steps; }

ScriptedInputSource::Finger* ScriptedInputSource::FindFinger(int fingerId) {
    for (Finger& f : m_fingers)
        if (f.touch.fingerId == fingerId) return &f;
    return nullptr;
}

void ScriptedInputSource::BeginTouch(int fingerId, glm::vec2 position) {
    // A finger whose end is not yet reported is still listed, so its id is free again only after
    // the poll that reports it.
    if (FindFinger(fingerId)) {
        Log::Warn("ScriptedInputSource: finger {} is already down", fingerId);
        return;
    }
    Finger f;
    f.touch.fingerId = fingerId;
    f.touch.position = position;
    f.touch.phase = TouchPhase::Began;
    f.began = true;
    m_fingers.push_back(f);
}

void ScriptedInputSource::MoveTouch(int fingerId, glm::vec2 position) {
    Finger* f = FindFinger(fingerId);
    if (!f || f->ending) {
        Log::Warn("ScriptedInputSource: finger {} is not down", fingerId);
        return;
    }
    // Measured from the last given position, so several moves before one poll report their total.
    f->touch.delta += position - f->touch.position;
    f->touch.position = position;
    f->moved = true;
}

void ScriptedInputSource::EndTouch(int fingerId) {
    Finger* f = FindFinger(fingerId);
    if (!f || f->ending) {
        Log::Warn("ScriptedInputSource: finger {} is not down", fingerId);
        return;
    }
    // Only marked here; Poll erases the finger after reporting this phase.
    f->ending = true;
    f->endPhase = TouchPhase::Ended;
}

void ScriptedInputSource::CancelTouch(int fingerId) {
    Finger* f = FindFinger(fingerId);
    if (!f || f->ending) {
        Log::Warn("ScriptedInputSource: finger {} is not down", fingerId);
        return;
    }
    f->ending = true;
    f->endPhase = TouchPhase::Canceled;
}

void ScriptedInputSource::SetAcceleration(glm::vec3 acceleration) {
    m_acceleration = acceleration;
    m_accelerationSet = true;
}

void ScriptedInputSource::ReleaseAll() {
    for (Named& n : m_axes) n.held = false;
    for (Named& n : m_buttons) n.held = n.tapped = false;
    m_keys.reset();
    m_keyTaps.reset();
    m_mouse.reset();
    m_mouseTaps.reset();
    m_fingers.clear();
}

void ScriptedInputSource::Poll(InputFrame& frame) {
    // OR-ed in, so bits already set in the frame stay set.
    frame.keys |= m_keys | m_keyTaps;
    m_keyTaps.reset();
    frame.mouseButtons |= m_mouse | m_mouseTaps;
    m_mouseTaps.reset();

    for (Named& n : m_buttons) {
        if (n.held || n.tapped) frame.OverrideButton(n.name, true);
        n.tapped = false;
    }
    for (const Named& n : m_axes)
        if (n.held) frame.OverrideAxis(n.name, n.value);

    frame.mouseDelta += m_mouseDelta;
    m_mouseDelta = glm::vec2(0.0f);
    frame.scrollDelta += m_scroll;
    m_scroll = 0.0f;
    if (m_positionSet) frame.mousePosition = m_mousePosition;
    if (m_accelerationSet) frame.acceleration = m_acceleration;

    // A finger that began and ended before one frame still shows its Began frame; the end
    // follows on the next.
    for (size_t i = 0; i < m_fingers.size();) {
        Finger& f = m_fingers[i];
        if (f.began)
            f.touch.phase = TouchPhase::Began;
        else if (f.ending)
            f.touch.phase = f.endPhase;
        else
            f.touch.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        frame.AddTouch(f.touch);
        // Worked out before began is cleared, so a finger reporting Began survives this poll even
        // when its end is already waiting.
        const bool gone = !f.began && f.ending;
        f.began = false;
        f.moved = false;
        f.touch.delta = glm::vec2(0.0f);
        // Erasing shifts the next finger into slot i, so i advances only when nothing was erased.
        if (gone)
            m_fingers.erase(m_fingers.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

}  // namespace engine

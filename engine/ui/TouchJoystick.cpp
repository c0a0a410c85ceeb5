// On-screen stick.
#include "engine/ui/TouchJoystick.h"

#include <glm/geometric.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

// Turns the drag of one finger into a vector no longer than 1 and moves the knob with it. The
// first finger down is held by its id until it lifts or the stick is disabled. Moves are measured
// from its press point, and SetOffset stores the result.
TouchJoystick::TouchJoystick() { RequireRect(); }

void TouchJoystick::OnPress(const UiPointerEvent& e) {
    if (m_pointer != kNoPointer) return;
    m_pointer = e.pointerId;
    m_press = e.position;
    SetOffset(glm::vec2(0.0f));
}

void TouchJoystick::OnRelease(const UiPointerEvent& e) {
    if (e.pointerId != m_pointer) return;
    m_pointer = kNoPointer;
    SetOffset(glm::vec2(0.0f));
}

void TouchJoystick::OnDrag(const UiPointerEvent& e) {
    if (e.pointerId == m_pointer) SetOffset(e.position - m_press);
}

void TouchJoystick::OnDisabled() {
    UiComponent::OnDisabled();
    m_pointer = kNoPointer;
    SetOffset(glm::vec2(0.0f));
}

void TouchJoystick::SetOffset(glm::vec2 offset) {
    // The floor keeps a zero or negative radius out of the division.
    const float r = settings.radius > 1e-3f ? settings.radius : 1e-3f;
    glm::vec2 v = offset / r;
    const float len = glm::length(v);
    // With radius 100, an offset of (300, 400) gives (3, 4) of length 5, cut to (0.6, 0.8).
    if (len > 1.0f) v /= len;
    m_value = len < settings.deadZone ? glm::vec2(0.0f) : v;
    if (UiRect* k = settings.knob.Get()) k->SetAnchoredPosition(m_value * r);
}

}  // namespace engine

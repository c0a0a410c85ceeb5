// On-screen look pad.
#include "engine/ui/TouchLookPad.h"

#include "engine/core/World.h"

namespace engine {

// Sums the drag of one finger per frame and hands out the previous frame's sum, scaled by the
// sensitivity. The first finger down owns the pad until it lifts or the pad is disabled; other
// fingers are ignored.
TouchLookPad::TouchLookPad() { RequireRect(); }

glm::vec2 TouchLookPad::LookDelta() const { return m_drag.Sum(GetWorld().GetTime().Frame()) * settings.sensitivity; }

void TouchLookPad::OnPress(const UiPointerEvent& e) {
    if (m_pointer == kNoPointer) m_pointer = e.pointerId;
}

void TouchLookPad::OnRelease(const UiPointerEvent& e) {
    if (e.pointerId == m_pointer) m_pointer = kNoPointer;
}

void TouchLookPad::OnDrag(const UiPointerEvent& e) {
    if (e.pointerId == m_pointer) m_drag.Add(GetWorld().GetTime().Frame(), e.delta);
}

void TouchLookPad::OnDisabled() {
    UiComponent::OnDisabled();
    m_pointer = kNoPointer;
    // Drops movement not yet read, so the view stops turning at once.
    m_drag.Clear();
}

}  // namespace engine

// On-screen touch button.
#include "engine/ui/TouchButton.h"

#include "engine/core/World.h"

namespace engine {

TouchButton::TouchButton() { RequireRect(); }

uint64_t TouchButton::Now() const { return GetWorld().GetTime().Frame(); }

bool TouchButton::Released() const { return m_lifts.Marked(Now()); }

glm::vec2 TouchButton::DragDelta() const { return m_drag.Sum(Now()) * settings.dragSensitivity; }

void TouchButton::OnPress(const UiPointerEvent& e) {
    if (Pressed()) return;  // a second finger on a held button changes nothing
    m_pointer = e.pointerId;
    m_toggle = !m_toggle;
}

void TouchButton::OnRelease(const UiPointerEvent& e) {
    if (e.pointerId != m_pointer) return;
    m_pointer = kNoPointer;
    m_lifts.Mark(Now());
}

void TouchButton::OnDrag(const UiPointerEvent& e) {
    if (e.pointerId == m_pointer) m_drag.Add(Now(), e.delta);
}

void TouchButton::OnDisabled() {
    UiComponent::OnDisabled();
    // A hidden button lets go without a release: nobody lifted a finger from it.
    m_pointer = kNoPointer;
    m_drag.Clear();
}

}  // namespace engine

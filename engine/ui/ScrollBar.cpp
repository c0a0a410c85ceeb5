// Scroll bar: stepped value, handle placement and dragging.
#include "engine/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps a value in 0..1 and shows it by anchoring the handle rect along the track. Both setters
// and the pointer handlers end in Set(), which cleans the value through Clamp(), drops it if
// nothing changed, and otherwise moves the handle before telling the listeners. Size and direction
// changes only redraw the handle.
void ScrollBar::OnEnabled() {
    UiSelectable::OnEnabled();
    UpdateVisuals();
}

float ScrollBar::Clamp(float v) const {
    // std::clamp would let NaN through, and NaN never equals the stored value, so Set() would
    // report a change on each call.
    if (std::isnan(v)) v = 0.0f;
    v = std::clamp(v, 0.0f, 1.0f);
    const int steps = m_settings.numberOfSteps;
    // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25.
    if (steps > 1) v = std::round(v * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    return v;
}

void ScrollBar::Set(float v, bool notify) {
    v = Clamp(v);
    // Compared after snapping, so a drag within one step stays silent.
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

void ScrollBar::SetValue(float v) { Set(v, true); }

void ScrollBar::SetValueQuietly(float v) { Set(v, false); }

void ScrollBar::SetDirection(Direction d) {
    if (d == m_settings.direction) return;
    m_settings.direction = d;
    UpdateVisuals();
}

void ScrollBar::SetSize(float s) {
    if (std::isnan(s)) s = 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    if (s == m_settings.size) return;
    m_settings.size = s;
    UpdateVisuals();
}

void ScrollBar::SetNumberOfSteps(int n) {
    n = std::max(n, 0);
    if (n == m_settings.numberOfSteps) return;
    m_settings.numberOfSteps = n;
    // Snaps the current value to the new steps and notifies if that moves it: 0.3 with 3 steps
    // becomes 0.5.
    Set(m_value, true);
}

void ScrollBar::UpdateVisuals() {
    UiRect* handle = m_settings.handleRect.Get();
    if (!handle) return;
    const Direction d = m_settings.direction;
    const bool horizontal = d == Direction::LeftToRight || d == Direction::RightToLeft;
    const bool reversed = d == Direction::RightToLeft || d == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    // The handle's near edge travels over what its size leaves free. TopToBottom with value 0 and
    // size 0.2 gives 0.8 to 1.0, the top of the track.
    const float start = reversed ? (1.0f - m_value) * (1.0f - m_settings.size) : m_value * (1.0f - m_settings.size);
    glm::vec2 lo(0.0f), hi(1.0f);
    lo[axis] = start;
    hi[axis] = start + m_settings.size;
    handle->SetAnchors(lo, hi);
}

// The handle centres on the pointer, as far as the track allows.
void ScrollBar::SetFromPointer(glm::vec2 canvasPos) {
    UiRect* rect = OwnRect();
    if (!rect || !IsInteractable()) return;
    const Rect2D r = rect->Rect();
    const Direction d = m_settings.direction;
    const bool horizontal = d == Direction::LeftToRight || d == Direction::RightToLeft;
    const bool reversed = d == Direction::RightToLeft || d == Direction::TopToBottom;
    const float len = horizontal ? r.Width() : r.Height();
    const float free = len * (1.0f - m_settings.size);
    // A handle that fills the track has nowhere to go, so the value stays.
    if (free <= 0.0f) return;
    const float along = horizontal ? canvasPos.x - r.min.x : canvasPos.y - r.min.y;
    // On a track of 200 with size 0.2, a pointer at 100 gives (100 - 20) / 160 = 0.5.
    float n = std::clamp((along - len * m_settings.size * 0.5f) / free, 0.0f, 1.0f);
    SetValue(reversed ? 1.0f - n : n);
}

void ScrollBar::OnPress(const UiPointerEvent& e) {
    UiSelectable::OnPress(e);
    SetFromPointer(e.position);
}

void ScrollBar::OnDrag(const UiPointerEvent& e) { SetFromPointer(e.position); }

}  // namespace engine

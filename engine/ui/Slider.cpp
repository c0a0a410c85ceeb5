// Slider: clamping, rounding, notification and pointer dragging.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider::Slider(const Slider& o)
    : UiSelectable(o),
      fillRect(o.fillRect),
      handleRect(o.handleRect),
      m_direction(o.m_direction),
      m_min(o.m_min),
      m_max(o.m_max),
      m_wholeNumbers(o.m_wholeNumbers),
      m_value(o.m_value) {}

void Slider::OnEnabled() {
    UiSelectable::OnEnabled();
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    if (std::isnan(v)) v = m_min;
    const float lo = std::min(m_min, m_max);
    const float hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueQuietly(float v) { Set(v, false); }

void Slider::SetDirection(Direction d) {
    if (d == m_direction) return;
    m_direction = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    if (v == m_min || std::isnan(v)) return;
    m_min = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == m_max || std::isnan(v)) return;
    m_max = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == m_wholeNumbers) return;
    m_wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (m_max == m_min) return 0.0f;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    SetValue(m_min + (m_max - m_min) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool horizontal = m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft;
    const bool reversed = m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (UiRect* fill = fillRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        if (reversed)
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (UiRect* handle = handleRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(glm::vec2 canvasPos) {
    UiRect* rect = OwnRect();
    if (!rect || !IsInteractable()) return;
    const Rect2D r = rect->Rect();
    const bool horizontal = m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft;
    const bool reversed = m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    const float len = horizontal ? r.Width() : r.Height();
    if (len <= 0.0f) return;
    float n = horizontal ? (canvasPos.x - r.min.x) / len : (canvasPos.y - r.min.y) / len;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::OnPress(const UiPointerEvent& e) {
    UiSelectable::OnPress(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(const UiPointerEvent& e) { SetFromPointer(e.position); }

}  // namespace engine

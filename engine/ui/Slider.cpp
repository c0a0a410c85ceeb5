// Slider: clamping, rounding, notification and pointer dragging.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps a number inside a range, turns it into a 0 to 1 fraction and lays out the fill and handle
// from that fraction. Values from code, from range changes and from the pointer all end in Set,
// which clamps, stores, redraws and then notifies. A pointer position first becomes a fraction
// along the slider's rect, turned round for the reversed directions. UpdateVisuals works from the
// stored value and settings, so it has to run after a change to either.
void Slider::OnEnabled() {
    UiSelectable::OnEnabled();
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // NaN has to go first: std::clamp would let it through, and since NaN never equals itself, Set
    // would see a change on every call.
    if (std::isnan(v)) v = m_settings.minValue;
    // The bounds may be given in reverse (min 10, max 0). std::clamp requires lo <= hi, so they
    // are sorted here.
    const float lo = std::min(m_settings.minValue, m_settings.maxValue);
    const float hi = std::max(m_settings.minValue, m_settings.maxValue);
    v = std::clamp(v, lo, hi);
    if (m_settings.wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // Compared after clamping, so pushing past an end stays silent: at 1 in a range of 0 to 1,
    // SetValue(5) becomes 1 and returns here.
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetFillRect(UiRect* rect) {
    m_settings.fillRect = Ref<UiRect>(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(UiRect* rect) {
    m_settings.handleRect = Ref<UiRect>(rect);
    UpdateVisuals();
}

void Slider::SetValueQuietly(float v) { Set(v, false); }

void Slider::SetDirection(Direction d) {
    if (d == m_settings.direction) return;
    m_settings.direction = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    if (v == m_settings.minValue || std::isnan(v)) return;
    m_settings.minValue = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == m_settings.maxValue || std::isnan(v)) return;
    m_settings.maxValue = v;
    Set(m_value, true);
    // Needed even when the value stands, because its fraction changes: 5 is half of 0 to 10 but a
    // quarter of 0 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == m_settings.wholeNumbers) return;
    m_settings.wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (m_settings.maxValue == m_settings.minValue) return 0.0f;
    // A reversed range works too, as both differences change sign: min 10, max 0 and value 7 give
    // -3 / -10 = 0.3.
    return std::clamp((m_value - m_settings.minValue) / (m_settings.maxValue - m_settings.minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    SetValue(m_settings.minValue + (m_settings.maxValue - m_settings.minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const Direction d = m_settings.direction;
    const bool horizontal = d == Direction::LeftToRight || d == Direction::RightToLeft;
    const bool reversed = d == Direction::RightToLeft || d == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (UiRect* fill = m_settings.fillRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // At n = 0.3 the fill covers 0 to 0.3 along the axis, or 0.7 to 1 when reversed.
        if (reversed)
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
        // Edges on the anchors: whatever size the fill was made with, it covers its part only.
        fill->SetSizeDelta(glm::vec2(0.0f));
        fill->SetAnchoredPosition(glm::vec2(0.0f));
    }
    if (UiRect* handle = m_settings.handleRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // Equal anchors pin the handle to one point along the axis; across it they stay at 0 and
        // 1.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
        // Centred on the value and as tall (or wide) as the slider; its length is its own.
        glm::vec2 size = handle->SizeDelta();
        size[1 - axis] = 0.0f;
        handle->SetSizeDelta(size);
        handle->SetAnchoredPosition(glm::vec2(0.0f));
    }
}

void Slider::SetFromPointer(glm::vec2 canvasPos) {
    UiRect* rect = OwnRect();
    if (!rect || !IsInteractable()) return;
    const Rect2D r = rect->Rect();
    const Direction d = m_settings.direction;
    const bool horizontal = d == Direction::LeftToRight || d == Direction::RightToLeft;
    const bool reversed = d == Direction::RightToLeft || d == Direction::TopToBottom;
    const float len = horizontal ? r.Width() : r.Height();
    if (len <= 0.0f) return;
    // With a rect 200 wide starting at x = 100, a press at x = 150 gives 0.25, which right to left
    // becomes 0.75.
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

// A value between minValue and maxValue, set from code or by pressing and dragging along the
// slider's rect. wholeNumbers rounds to integers. onValueChanged fires once for each change of
// the value (never for a set that leaves it unchanged, never for SetValueQuietly).
// The optional fill and handle rects are anchored to show the value.
// A copy made by World::Clone still points at the original's fill and handle rects: set them again.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSelectable.h"

namespace engine {

class Slider : public UiSelectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider& o);

    void OnEnabled() override;

    Event<float> onValueChanged;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;

    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction d);
    float MinValue() const { return m_min; }
    float MaxValue() const { return m_max; }
    // Changing the range or rounding re-clamps the value (and notifies when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool v);

    float Value() const { return m_value; }
    void SetValue(float v);
    void SetValueQuietly(float v);
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    bool TakesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void OnPress(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 canvasPos);

    Direction m_direction = Direction::LeftToRight;
    float m_min = 0.0f;
    float m_max = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
};

}  // namespace engine

// A scroll bar: value 0..1 is the handle's place along the track, size 0..1 the handle's share
// of it (a progress bar uses the size). numberOfSteps above 1 snaps the value to that many
// evenly spaced positions. onValueChanged fires once for each change of the value.
// A copy made by World::Clone still points at the original's handle rect: set them again.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSelectable.h"

namespace engine {

class ScrollBar : public UiSelectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    ScrollBar() = default;
    ScrollBar(const ScrollBar& o);

    void OnEnabled() override;

    Event<float> onValueChanged;
    Ref<UiRect> handleRect;

    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction d);
    float Value() const { return m_value; }
    void SetValue(float v);
    void SetValueQuietly(float v);
    float Size() const { return m_size; }
    void SetSize(float s);  // clamped to 0..1
    int NumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int n);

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
    float m_value = 0.0f;
    float m_size = 0.2f;
    int m_steps = 0;
};

}  // namespace engine

// A value between minValue and maxValue, set from code or by pressing and dragging along the
// slider's rect. wholeNumbers rounds to integers. onValueChanged fires once for each change of
// the value (never for a set that leaves it unchanged, never for SetValueQuietly).
// The optional fill and handle rects are placed to show the value: the slider owns their
// placement. The fill spans exactly the filled part of the slider's rect (its anchors follow the
// value, its offsets are zero), so a fill made with any default size never spills over the
// slider's neighbours; the handle sits at the value, across the whole rect, and keeps only its
// own length along the axis.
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

    // Read and set through the methods below.
    struct Settings {
        Direction direction = Direction::LeftToRight;
        float minValue = 0.0f;
        float maxValue = 1.0f;
        bool wholeNumbers = false;
        Ref<UiRect> fillRect;
        Ref<UiRect> handleRect;
        bool operator==(const Settings&) const = default;
    };

    Slider() = default;
    // The settings of both levels and the value; not the listeners.
    Slider(const Slider& o) : UiSelectable(o), m_settings(o.m_settings), m_value(o.m_value) {}

    // The slider's own; the widget's are UiSelectable::settings.
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return UiSelectable::SameSettings(other) && SettingsMatch(*this, other);
    }

    void OnEnabled() override;

    Event<float> onValueChanged;
    // The rects placed to show the value (either may be null); placed at once, then on every
    // change of the value or the direction and on enabling.
    UiRect* FillRect() const { return m_settings.fillRect.Get(); }
    void SetFillRect(UiRect* rect);
    UiRect* HandleRect() const { return m_settings.handleRect.Get(); }
    void SetHandleRect(UiRect* rect);

    Direction GetDirection() const { return m_settings.direction; }
    void SetDirection(Direction d);
    float MinValue() const { return m_settings.minValue; }
    float MaxValue() const { return m_settings.maxValue; }
    // Changing the range or rounding re-clamps the value (and notifies when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_settings.wholeNumbers; }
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

    Settings m_settings;
    float m_value = 0.0f;
};

}  // namespace engine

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

    // Read and set through the methods below.
    struct Settings {
        Direction direction = Direction::LeftToRight;
        float size = 0.2f;
        int numberOfSteps = 0;
        Ref<UiRect> handleRect;
        bool operator==(const Settings&) const = default;
    };

    ScrollBar() = default;
    // The settings of both levels and the value; not the listeners.
    ScrollBar(const ScrollBar& o) : UiSelectable(o), m_settings(o.m_settings), m_value(o.m_value) {}

    // The bar's own; the widget's are UiSelectable::settings.
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return UiSelectable::SameSettings(other) && SettingsMatch(*this, other);
    }

    void OnEnabled() override;

    Event<float> onValueChanged;
    // The rect anchored to show the value and size (may be null); it follows them from their
    // next change or the next enabling.
    UiRect* HandleRect() const { return m_settings.handleRect.Get(); }
    void SetHandleRect(UiRect* rect) { m_settings.handleRect = Ref<UiRect>(rect); }

    Direction GetDirection() const { return m_settings.direction; }
    void SetDirection(Direction d);
    float Value() const { return m_value; }
    void SetValue(float v);
    void SetValueQuietly(float v);
    float Size() const { return m_settings.size; }
    void SetSize(float s);  // clamped to 0..1
    int NumberOfSteps() const { return m_settings.numberOfSteps; }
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

    Settings m_settings;
    float m_value = 0.0f;
};

}  // namespace engine

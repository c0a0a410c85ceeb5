// An on-screen stick: a finger pressed on its area and dragged away from the press point
// gives a move vector (x sideways, z forward, inside the unit circle) that holds while the
// finger stays, and returns to zero when it lifts. The knob, when set, follows the finger.
// Needs a raycast-target graphic on its entity.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class UiRect;

class TouchJoystick : public UiComponent, public UiPointerHandler {
public:
    struct Settings {
        // Canvas units from the press point to full deflection.
        float radius = 100.0f;
        // Below this fraction of full deflection the stick reads zero.
        float deadZone = 0.05f;
        Ref<UiRect> knob;
        bool operator==(const Settings&) const = default;
    };

    TouchJoystick();
    // The settings; not the finger on it.
    TouchJoystick(const TouchJoystick& o) : UiComponent(o), UiPointerHandler(o), settings(o.settings) {}

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    glm::vec3 MoveInput() const { return glm::vec3(m_value.x, 0.0f, m_value.y); }
    bool IsTouched() const { return m_pointer != kNoPointer; }

    bool TakesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void OnPress(const UiPointerEvent& e) override;
    void OnRelease(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnDisabled() override;

private:
    static constexpr int kNoPointer = -1000;
    void SetOffset(glm::vec2 offset);

    int m_pointer = kNoPointer;
    glm::vec2 m_press{0.0f};
    glm::vec2 m_value{0.0f};
};

}  // namespace engine

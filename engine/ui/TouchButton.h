// An on-screen button for touch play: held while a finger is on it, "released" for the one
// frame after the finger is lifted, a toggle flipped by each press, and the finger's drag
// across it (a fire button that also aims). Needs a raycast-target graphic on its entity to
// be hit. Pointer events are read as TouchFrameLatch.h says.
#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/TouchFrameLatch.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class TouchButton : public UiComponent, public UiPointerHandler {
public:
    struct Settings {
        // Drag delta per canvas unit moved.
        float dragSensitivity = 0.1f;
        bool operator==(const Settings&) const = default;
    };

    TouchButton();
    // The settings; not the finger on it or the toggle.
    TouchButton(const TouchButton& o) : UiComponent(o), UiPointerHandler(o), settings(o.settings) {}

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    bool Pressed() const { return m_pointer != kNoPointer; }
    bool Released() const;
    bool Toggle() const { return m_toggle; }
    glm::vec2 DragDelta() const;

    bool TakesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void OnPress(const UiPointerEvent& e) override;
    void OnRelease(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnDisabled() override;

private:
    static constexpr int kNoPointer = -1000;
    uint64_t Now() const;

    int m_pointer = kNoPointer;
    bool m_toggle = false;
    TouchFrameLatch m_lifts;
    TouchFrameLatch m_drag;
};

}  // namespace engine

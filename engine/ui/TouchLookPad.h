// An on-screen area that turns the view: a finger dragged on it gives a look delta per frame
// (x right, y up) in canvas units times `sensitivity`. Needs a raycast-target graphic on its
// entity. Pointer events are read as TouchFrameLatch.h says.
#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/TouchFrameLatch.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class TouchLookPad : public UiComponent, public UiPointerHandler {
public:
    struct Settings {
        float sensitivity = 0.1f;
        bool operator==(const Settings&) const = default;
    };

    TouchLookPad();
    // The settings; not the finger on it.
    TouchLookPad(const TouchLookPad& o) : UiComponent(o), UiPointerHandler(o), settings(o.settings) {}

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    glm::vec2 LookDelta() const;
    bool IsTouched() const { return m_pointer != kNoPointer; }

    bool TakesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void OnPress(const UiPointerEvent& e) override;
    void OnRelease(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnDisabled() override;

private:
    static constexpr int kNoPointer = -1000;
    int m_pointer = kNoPointer;
    TouchFrameLatch m_drag;
};

}  // namespace engine

// Pointer events of the UI model and the interface of the components that take them. Any
// component on a UI entity may implement UiPointerHandler (the widgets do; so can game code,
// for a joystick or a look pad). The UI system hands a press to the nearest handler at or
// above the element that was hit and that takes presses, and a drag to the nearest one that
// takes drags; when a drag starts on a different handler than the press, the press is
// cancelled, so swiping a strip of buttons clicks none of them.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct UiPointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // canvas units on the canvas the press started on
    glm::vec2 delta{0.0f};          // canvas units moved since the last event of this pointer
    glm::vec2 pressPosition{0.0f};  // canvas units where it went down
    glm::vec2 screenPosition{0.0f};
};

class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;

    // Which events it takes: down / up / click, and begin / drag / end.
    virtual bool TakesPress() const { return true; }
    virtual bool TakesDrag() const { return false; }
    // A drag that should begin with the press (a slider), not after the drag threshold.
    virtual bool DragsAtOnce() const { return false; }

    virtual void OnHoverBegin(const UiPointerEvent&) {}
    virtual void OnHoverEnd(const UiPointerEvent&) {}
    virtual void OnPress(const UiPointerEvent&) {}
    // Also sent, without a click after it, when a press is cancelled by a drag elsewhere.
    virtual void OnRelease(const UiPointerEvent&) {}
    // Up over the same handler that took the down.
    virtual void OnClick(const UiPointerEvent&) {}
    virtual void OnDragBegin(const UiPointerEvent&) {}
    virtual void OnDrag(const UiPointerEvent&) {}
    virtual void OnDragEnd(const UiPointerEvent&) {}
};

}  // namespace engine

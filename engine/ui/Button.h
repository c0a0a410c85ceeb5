// A push button: onClick fires on Click() and on a pointer that goes down and comes up over
// it, but only while the button is interactable (its flag, active and enabled, and the canvas
// groups above it).
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/UiSelectable.h"

namespace engine {

class Button : public UiSelectable {
public:
    Button() = default;
    // Listeners are not copied: a cloned button starts with none.
    Button(const Button& o) : UiSelectable(o) {}

    Event<> onClick;

    // Presses the button from code (tests, bots, key shortcuts); returns whether onClick fired.
    bool Click();

    void OnClick(const UiPointerEvent&) override { Click(); }
};

}  // namespace engine

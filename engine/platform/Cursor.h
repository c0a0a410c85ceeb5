// The mouse pointer as game code sees it (world.Module<engine::Cursor>()): locked (hidden and
// held in the window, movement still read, as first-person play wants) or free (for menus),
// and whether the mouse stands in for a finger so the touch controls can be played on the
// desktop. The desktop loop applies these to the window every frame; Escape frees a locked
// pointer on its own, and the game reads IsLocked() to notice. Headless runs just keep the
// values.
#pragma once

#include "engine/core/World.h"

namespace engine {

class Cursor : public WorldModule {
public:
    explicit Cursor(World&) {}

    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }

    // While on, left-button presses and drags are reported as one finger (id 0) instead of
    // the left mouse button, and the UI receives them as that finger.
    bool SimulatesTouches() const { return m_touches; }
    void SetSimulatesTouches(bool on) { m_touches = on; }

private:
    bool m_locked = false;
    bool m_touches = false;
};

}  // namespace engine

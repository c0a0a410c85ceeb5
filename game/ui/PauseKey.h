// The pause key of a level: "Pause" (Escape, a controller's Start) pressed while playing pauses
// the level as its pause button does, and pressed again on the pause menu resumes it; in the
// shop it goes back to the pause menu. The end screens and the intro ignore it. A controller
// has no pointer for the pause menu's Resume, so the same key must undo what it did.
#pragma once

#include "engine/core/Component.h"

class PauseKey : public engine::Component {
public:
    static constexpr const char* kButton = "Pause";

    void OnFrame() override;
};

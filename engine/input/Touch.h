// One finger on the screen as the input module reports it for a frame. Positions are in
// pixels from the bottom-left corner of the screen, y up.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // moved since the last frame
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine

// Scrolls the texture of the image on its entity: every frame its texture rectangle moves by
// Speed x the frame's (game) duration in the chosen direction, so a tiled background drifts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class ImageClamp : public engine::Component {
public:
    enum class Direction : int { Left = 0, Right = 1, Up = 2, Down = 3 };

    // Editor-set.
    Direction m_Direction = Direction::Right;
    float Speed = 0.0f;  // texture widths per second

    // Finds the image.
    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<engine::Image> m_Image;
};

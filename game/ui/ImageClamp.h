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

    struct Settings {
        Direction m_Direction = Direction::Right;
        float Speed = 0.0f;  // texture widths per second
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Finds the image.
    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<engine::Image> m_Image;
};

// The size of the screen the world is drawn on, in pixels, as one small per-world module
// (world.Module<engine::Screen>()). The desktop loop sets it from the window's drawable size;
// headless runs keep the default, so cameras and the scan line of the AR view still have an
// aspect ratio to work with.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/World.h"

namespace engine {

class Screen : public WorldModule {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    explicit Screen(World&) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    glm::vec2 Size() const { return glm::vec2(static_cast<float>(m_width), static_cast<float>(m_height)); }
    float Aspect() const { return static_cast<float>(m_width) / static_cast<float>(m_height); }
    // Sizes below 1 pixel are refused with a warning (a minimised window reports 0).
    bool SetSize(int width, int height);

private:
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
};

}  // namespace engine

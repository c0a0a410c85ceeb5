// A sprite as the interface draws it: a name, a tint and, when it comes from an atlas, the
// atlas rectangle in pixels. An empty name means "no sprite" (what a failed lookup returns).
#pragma once

#include <glm/vec4.hpp>

#include <string>

struct UISprite {
    std::string name;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA, 0..1
    bool hasRect = false;
    glm::vec4 rect{0.0f};  // x, y, width, height in atlas pixels; only meaningful with hasRect

    bool Empty() const { return name.empty(); }
};

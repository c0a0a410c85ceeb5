// An axis-aligned rectangle in 2D UI space (canvas units or screen pixels, origin at the
// bottom-left corner, y up). Plain value type shared by the layout, hit tests and drawing.
#pragma once

#include <glm/vec2.hpp>

#include <algorithm>
#include <limits>

namespace engine {

struct Rect2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Rect2D FromMinSize(glm::vec2 min, glm::vec2 size) { return {min, min + size}; }
    // Contains everything: the clip rect of elements that nothing clips.
    static Rect2D Infinite() {
        const float inf = std::numeric_limits<float>::infinity();
        return {glm::vec2(-inf), glm::vec2(inf)};
    }

    glm::vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so a point on the border of two neighbours hits both tests; the
    // hit test then takes the one drawn on top.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool IsEmpty() const { return !(max.x > min.x && max.y > min.y); }
    Rect2D Intersect(const Rect2D& o) const {
        return {glm::vec2(std::max(min.x, o.min.x), std::max(min.y, o.min.y)),
                glm::vec2(std::min(max.x, o.max.x), std::min(max.y, o.max.y))};
    }

    friend bool operator==(const Rect2D& a, const Rect2D& b) { return a.min == b.min && a.max == b.max; }
};

}  // namespace engine

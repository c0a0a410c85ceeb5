// Frame bookkeeping shared by the touch controls. Pointer events reach a control between
// frames (the desktop feeds them before the step) or late in a frame (the UI's Animation pass
// reads the touches after the game's per-frame code has run). Either way, what arrived while
// the clock read frame N is what game code sees during frame N + 1, for exactly that frame.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine {

class TouchFrameLatch {
public:
    // Adds a movement that arrived while the clock read `now`.
    void Add(uint64_t now, glm::vec2 d) {
        Roll(now);
        m_sum += d;
    }
    // Marks an event (a lift) that arrived while the clock read `now`.
    void Mark(uint64_t now) {
        Roll(now);
        m_marked = true;
    }
    // What arrived during the frame before `now`.
    glm::vec2 Sum(uint64_t now) const {
        if (m_frame + 1 == now) return m_sum;
        if (m_lastFrame + 1 == now) return m_lastSum;
        return glm::vec2(0.0f);
    }
    bool Marked(uint64_t now) const {
        if (m_frame + 1 == now) return m_marked;
        if (m_lastFrame + 1 == now) return m_lastMarked;
        return false;
    }
    void Clear() { *this = TouchFrameLatch{}; }

private:
    void Roll(uint64_t now) {
        if (now == m_frame) return;
        m_lastFrame = m_frame;
        m_lastSum = m_sum;
        m_lastMarked = m_marked;
        m_frame = now;
        m_sum = glm::vec2(0.0f);
        m_marked = false;
    }

    static constexpr uint64_t kNever = ~uint64_t{0} - 1;  // never one frame before a real one
    uint64_t m_frame = kNever;
    glm::vec2 m_sum{0.0f};
    bool m_marked = false;
    uint64_t m_lastFrame = kNever;
    glm::vec2 m_lastSum{0.0f};
    bool m_lastMarked = false;
};

}  // namespace engine

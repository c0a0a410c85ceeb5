// WeaponMotion: the small moves every weapon in hand makes towards its poses.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

// `from` moved straight towards `to` by at most `maxStep`, landing on it when closer.
inline glm::vec3 MoveTowardsPoint(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

// Bearings: the heading and elevation of a direction in degrees, and a turn wrapped to the
// short way round; what the bot (and the window tests' person-like player) aims with.
#pragma once

#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace bearings {

// Heading about the vertical axis: a turn by +a degrees about +Y adds a to it.
inline float Heading(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
// Elevation of a unit direction above the horizontal.
inline float Elevation(const glm::vec3& v) { return glm::degrees(std::asin(std::clamp(v.y, -1.0f, 1.0f))); }
// An angle brought into [-180, 180].
inline float Wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

}  // namespace bearings

// What OnContactBegin hands a component: the other collider of a collision that just began,
// where the two touch and how fast they met. Seen from the receiving side: the normal points
// from the other collider towards this one, the relative velocity is this body's velocity minus
// the other's, both taken just before the step in which the contact began.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Entity;
class RigidBody;

struct ContactPoint {
    glm::vec3 point{0.0f};   // world position, midway between the two surfaces
    glm::vec3 normal{0.0f};  // from the other collider towards this one
    float separation = 0.0f;  // negative while they overlap
};

struct Contact {
    static constexpr int kMaxPoints = 4;

    Collider* thisCollider = nullptr;  // the receiving side's collider
    Collider* collider = nullptr;      // the other collider
    Entity* entity = nullptr;          // the other collider's entity
    RigidBody* rigidbody = nullptr;    // the other collider's body; null when it is static
    glm::vec3 normal{0.0f};            // of the first point
    glm::vec3 relativeVelocity{0.0f};
    int pointCount = 0;
    ContactPoint points[kMaxPoints];
};

}  // namespace engine

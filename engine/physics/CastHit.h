// Query types shared by the physics casts: the hit record, the trigger option and the layer-mask
// constants. Pointers in a hit are valid for the call that produced it; keep a Ref to hold on.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Collider;
class Entity;
class RigidBody;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// Bit i stands for layer i.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

struct CastHit {
    Collider* collider = nullptr;
    Entity* entity = nullptr;        // the collider's entity
    RigidBody* rigidbody = nullptr;  // the body the collider belongs to; null for static colliders
    Transform* transform = nullptr;  // the collider's entity's transform
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;  // along the ray (for a sphere cast: how far the sphere travelled)
    int triangleIndex = -1;  // mesh colliders: the triangle hit
};

}  // namespace engine

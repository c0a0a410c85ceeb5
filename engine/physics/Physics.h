// The casts as a static short form for component code: Physics::Raycast(GetWorld(), ...).
// Each forwards to the world's PhysicsWorld module (made on first use); see PhysicsWorld.h for
// what they answer.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Gives code that holds only a World short access to that world's PhysicsWorld module. The calls
// that take a World go through Of and pass their arguments on unchanged, so results, input checks
// and shared query state all live in the module and nothing is stored here. IgnoreCollision takes
// no World and finds it through a collider instead.
class World;
class Collider;

class Physics {
public:
    // PrepareCast clamps longer requests to this same value, so an infinite distance casts exactly
    // as far as the default.
    static constexpr float kMaxQueryDistance = PhysicsWorld::kMaxQueryDistance;

    static PhysicsWorld& Of(World& world) { return world.Module<PhysicsWorld>(); }

    static std::optional<RaycastHit> Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = kMaxQueryDistance, uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide) {
        return Of(world).Raycast(origin, direction, maxDistance, layerMask, triggers);
    }
    // The list is cleared first and the return value is its final size, so one vector can serve
    // many calls and keep its storage.
    static int RaycastAll(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          uint32_t layerMask, QueryTriggers triggers, std::vector<RaycastHit>& out) {
        return Of(world).RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
    }
    static std::optional<RaycastHit> SphereCast(World& world, const glm::vec3& origin, float radius,
                                                const glm::vec3& direction, float maxDistance = kMaxQueryDistance,
                                                uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide) {
        return Of(world).SphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
    }
    // Colliders come in the order Bullet reports them, not sorted by distance.
    static int OverlapSphere(World& world, const glm::vec3& center, float radius, uint32_t layerMask,
                             QueryTriggers triggers, std::vector<Collider*>& out) {
        return Of(world).OverlapSphere(center, radius, layerMask, triggers, out);
    }
    // Only a is asked for its world, so that world's module records the pair.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static int LayerFromName(World& world, std::string_view name) { return Of(world).LayerFromName(name); }
};

}  // namespace engine

// The casts as a static short form for component code: Physics::CastRay(GetWorld(), ...).
// Each forwards to the world's PhysicsWorld module (made on first use); see PhysicsWorld.h for
// what they answer.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/CastHit.h"

namespace engine {

// Turns static calls into calls on one world's physics module, so a caller needs its World and no
// pointer to the module. The casts and the layer lookup go through Of, which fetches the module
// afresh for each call; no state is held here. IgnorePair takes no World and finds it through its
// first collider.
class World;
class Collider;

class Physics {
public:
    static constexpr float kMaxQueryDistance = PhysicsWorld::kMaxQueryDistance;

    static PhysicsWorld& Of(World& world) { return world.Module<PhysicsWorld>(); }

    // Triggers count as hits unless the caller passes QueryTriggers::Ignore.
    static std::optional<CastHit> CastRay(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = kMaxQueryDistance, uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide) {
        return Of(world).CastRay(origin, direction, maxDistance, layerMask, triggers);
    }
    // `out` comes last, so mask and trigger option have no defaults here and must be given. The
    // vector is emptied first, then filled nearest first.
    static int CastRayAll(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          uint32_t layerMask, QueryTriggers triggers, std::vector<CastHit>& out) {
        return Of(world).CastRayAll(origin, direction, maxDistance, layerMask, triggers, out);
    }
    static std::optional<CastHit> CastSphere(World& world, const glm::vec3& origin, float radius,
                                                const glm::vec3& direction, float maxDistance = kMaxQueryDistance,
                                                uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide) {
        return Of(world).CastSphere(origin, radius, direction, maxDistance, layerMask, triggers);
    }
    static int Overlap(World& world, const glm::vec3& center, float radius, uint32_t layerMask,
                             QueryTriggers triggers, std::vector<Collider*>& out) {
        return Of(world).Overlap(center, radius, layerMask, triggers, out);
    }
    // Defined in Physics.cpp, which includes Collider's full definition; here the class is just
    // declared.
    static void IgnorePair(Collider& a, Collider& b, bool ignore = true);
    static int LayerFromName(World& world, std::string_view name) { return Of(world).LayerFromName(name); }
};

}  // namespace engine

// The world's physics module (world.Module<PhysicsWorld>()): the Bullet simulation behind the
// colliders, bodies and joints of one World, the 32 named layers with their collision matrix,
// ignored collider pairs, and the casts (Physics.h has the same casts as a static short form).
//
// Each fixed step (a FixedStep system, after every OnFixedStep) it:
//   1. picks up what moved: kinematic bodies and static colliders follow their Transforms,
//      dynamic bodies whose Transform was set are teleported, changed shapes are rebuilt;
//   2. steps the simulation by exactly one fixed step (0.02 s);
//   3. writes dynamic bodies back to their Transforms;
//   4. delivers the step's contacts and triggers: OnTriggerBegin / OnTriggerStay (every step
//      of the overlap) / OnTriggerEnd and OnContactBegin, to the live components of both
//      sides' entities (a collider's entity, then its body's entity when that is another one),
//      first side then second, pairs in a fixed order. DeltaTime reads the fixed step.
//      Hooks may disable or destroy anything meanwhile; what a hook ended is not delivered.
// A collider leaving the simulation (disabled, its entity deactivated or destroyed) ends its
// trigger overlaps at once: the other side gets OnTriggerEnd, and so does the collider's own
// side while its entity stays active and alive. Coming back inside the volume begins them
// again at the next step; a teleport out of a volume ends the overlap at the next step. No
// hook ever reaches a destroyed or disabled component.
//
// A collider or body leaving while its entity stays (deactivated, disabled: a pooled object)
// keeps its Bullet shapes, compound and object storage for its return, so coming back builds
// nothing unless a shape setting or the scale changed meanwhile; it moves exactly as a fresh
// one would. Bullet's own allocations are recycled (BulletAllocator.h).
//
// Queries see the Transforms as they are now: moved objects are picked up before a cast
// (cheap when nothing moved). Distances are capped at kMaxQueryDistance.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CastHit.h"

namespace engine {

class Collider;

namespace detail {
struct PhysicsImpl;
}

class PhysicsWorld : public WorldModule {
public:
    static constexpr int kLayerCount = 32;
    static constexpr float kMaxQueryDistance = 1000.0f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& GetWorld() const { return m_world; }

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& g);  // default (0, -9.81, 0)

    // Layers: 0 is "Default"; the others have no name until given one. Every pair of layers
    // collides until SetLayerCollision says otherwise (symmetric).
    void SetLayerName(int layer, std::string name);
    const std::string& LayerName(int layer) const;  // "" when unnamed or out of range
    int LayerFromName(std::string_view name) const;  // -1 when no layer has that name
    // Mask of the named layers; unknown names are skipped with a warning.
    uint32_t LayerBits(std::initializer_list<std::string_view> names) const;
    template <class... N>
    uint32_t LayerBits(const N&... names) const {
        return LayerBits({std::string_view(names)...});
    }
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // The two colliders neither collide nor report triggers to each other (until undone or
    // one of them is destroyed).
    void IgnorePair(Collider& a, Collider& b, bool ignore = true);
    bool IsPairIgnored(const Collider& a, const Collider& b) const;

    // Casts. layerMask: bit i admits layer i. A ray starting inside a collider does not hit it;
    // neither does a sphere cast that starts overlapping one.
    std::optional<CastHit> CastRay(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kMaxQueryDistance, uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider the ray crosses (the nearest hit of each), nearest first, into `out`
    // (cleared first; give it capacity to keep the call allocation-free). Returns the count.
    int CastRayAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, std::vector<CastHit>& out);
    std::optional<CastHit> CastSphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance = kMaxQueryDistance, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider touching the sphere, each once, into `out` (cleared first). Returns the count.
    int Overlap(const glm::vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                      std::vector<Collider*>& out);

    // One fixed step as described above. The world's FixedStep system calls it; nothing else
    // should.
    void Step();

    // Diagnostics.
    int BodyCount() const;
    int ColliderCount() const;
    int JointCount() const;  // formed joints
    // Bullet shapes built so far (colliders' shapes and bodies' compounds); one kept while its
    // object was inactive and used again is not built again.
    uint64_t ShapeBuilds() const;

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;
    friend struct detail::PhysicsImpl;

    World& m_world;
    std::unique_ptr<detail::PhysicsImpl> m_impl;
    int m_systemId = 0;
};

}  // namespace engine

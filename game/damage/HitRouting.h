// How a hit reaches what it hit. There are two channels:
//   1. the hit call "OnHit" through the nearest Dispatcher on the hit object or an ancestor,
//      with the seven hit arguments in this order:
//        dispatcher (the shooter's Dispatcher, a component ref or none), damage (float),
//        force (vec3), hit (the engine::CastHit, passed with engine::Value::Ptr),
//        origin (vec3), rot (quat), direction (vec3);
//   2. the engine message "Damage" with one float, to the hit object alone or to it and its
//      ancestors; an object without a receiver ignores it.
// A receiver declares `void OnHit(Dispatcher*, float, glm::vec3, const engine::CastHit*,
// glm::vec3, glm::quat, glm::vec3)` in its dispatch table. Explosions call "OnExplosion" with
// eleven arguments: dispatcher, damage, force, hitBodyPart (entity), hitParent (entity),
// point, hitNormal, origin, rot, direction, rigidbody (component ref or none).
//
// The Route* functions are the rules senders follow; each says which channel it used.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Value.h"

class Dispatcher;

namespace engine {
class Collider;
class Entity;
struct CastHit;
}  // namespace engine

namespace VEZID {

enum class HitChannel { None, HitCall, DamageMessage };

struct HitRouting {
    static constexpr const char* kHitCall = "OnHit";
    static constexpr const char* kExplosionCall = "OnExplosion";
    static constexpr const char* kDamageMessage = "Damage";
    static constexpr const char* kKillReport = "OnEnemyKilled";
    // What a melee hit without a receiver deals through the damage message.
    static constexpr float kMeleeMessageDamage = 100.0f;

    // The nearest Dispatcher on `e` or one of its active ancestors; null when none.
    static Dispatcher* FindHitReceiver(engine::Entity* e);

    // The hit call's arguments in order. `hit` must outlive the call made with them.
    static std::vector<engine::Value> HitArguments(Dispatcher* dispatcher, float damage, const glm::vec3& force,
                                                   const engine::CastHit& hit, const glm::vec3& origin,
                                                   const glm::quat& rot, const glm::vec3& direction);
    static std::vector<engine::Value> ExplosionArguments(Dispatcher* dispatcher, float damage, const glm::vec3& force,
                                                         engine::Entity* hitBodyPart, engine::Entity* hitParent,
                                                         const glm::vec3& point, const glm::vec3& hitNormal,
                                                         const glm::vec3& origin, const glm::quat& rot,
                                                         const glm::vec3& direction, engine::Component* rigidbody);

    // The damage message to `target` (and its ancestors when `upwards`); never requires a
    // receiver. Returns whether any component took it.
    static bool SendDamage(engine::Entity* target, float damage, bool upwards);

    // A bullet ray: the hit call on the nearest receiver with `damage`; without one, the damage
    // message with `baseDamage` to the hit object alone.
    static HitChannel RouteBulletHit(const engine::CastHit& hit, Dispatcher* dispatcher, float damage,
                                     float baseDamage, const glm::vec3& force, const glm::vec3& origin,
                                     const glm::quat& rot, const glm::vec3& direction);
    // A melee ray: the hit call as for a bullet; without a receiver the hit body (if any) is
    // pushed with `force` at the hit point, then the damage message with 100 goes to the hit
    // object and its ancestors.
    static HitChannel RouteMeleeHit(const engine::CastHit& hit, Dispatcher* dispatcher, float damage,
                                    const glm::vec3& force, const glm::vec3& origin, const glm::quat& rot,
                                    const glm::vec3& direction);
    // An explosion reaching `collider`: "OnExplosion" on its receiver, else the damage message
    // to its object and ancestors.
    static HitChannel RouteExplosionHit(engine::Collider& collider, Dispatcher* dispatcher, float damage,
                                        const glm::vec3& force, const glm::vec3& point, const glm::vec3& hitNormal,
                                        const glm::vec3& origin, const glm::quat& rot, const glm::vec3& direction);
    // A damaging particle: the damage message to the object and its ancestors.
    static bool RouteParticleHit(engine::Entity* target, float damage) { return SendDamage(target, damage, true); }
};

}  // namespace VEZID

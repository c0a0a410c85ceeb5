// The routing rules of a hit: receiver lookup, argument lists and the damage message.
#include "game/damage/HitRouting.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"

namespace VEZID {

// Delivers a hit by one of two channels and reports which one was used. The Route methods search
// upwards from the struck entity for a dispatcher; if there is one, it gets a call with a full
// argument list, otherwise the damage goes out as a bare message through SendDamage. The two list
// builders fix the order in which a receiver finds its arguments. Nothing is kept between hits.
Dispatcher* HitRouting::FindHitReceiver(engine::Entity* e) {
    if (!e) return nullptr;
    return e->FindInParents<Dispatcher>();
}

// A missing shooter is sent as an empty value, which keeps the other six arguments in their
// places. The hit goes as a pointer to the caller's object, so a receiver that needs it after the
// call must copy what it wants.
std::vector<engine::Value> HitRouting::HitArguments(Dispatcher* dispatcher, float damage, const glm::vec3& force,
                                                    const engine::CastHit& hit, const glm::vec3& origin,
                                                    const glm::quat& rot, const glm::vec3& direction) {
    return {dispatcher ? engine::Value(dispatcher) : engine::Value(),
            damage,
            force,
            engine::Value::Ptr(&hit),
            origin,
            rot,
            direction};
}

// Here the hit is spelled out as part, parent, point and normal in places 4 to 7, and the rigid
// body comes last. Shooter, part, parent and body may each be null and then become empty values,
// so the list always has 11 entries.
std::vector<engine::Value> HitRouting::ExplosionArguments(Dispatcher* dispatcher, float damage,
                                                          const glm::vec3& force, engine::Entity* hitBodyPart,
                                                          engine::Entity* hitParent, const glm::vec3& point,
                                                          const glm::vec3& hitNormal, const glm::vec3& origin,
                                                          const glm::quat& rot, const glm::vec3& direction,
                                                          engine::Component* rigidbody) {
    return {dispatcher ? engine::Value(dispatcher) : engine::Value(),
            damage,
            force,
            hitBodyPart ? engine::Value(hitBodyPart) : engine::Value(),
            hitParent ? engine::Value(hitParent) : engine::Value(),
            point,
            hitNormal,
            origin,
            rot,
            direction,
            rigidbody ? engine::Value(rigidbody) : engine::Value()};
}

// Returns what the notification reports. The Route methods ignore it, so HitChannel::DamageMessage
// says that no receiver was found, not that anything took the damage.
bool HitRouting::SendDamage(engine::Entity* target, float damage, bool upwards) {
    if (!target) return false;
    const engine::Value v(damage);
    return upwards ? target->NotifyUpwards(kDamageMessage, v, false) : target->Notify(kDamageMessage, v, false);
}

HitChannel HitRouting::RouteBulletHit(const engine::CastHit& hit, Dispatcher* dispatcher, float damage,
                                      float baseDamage, const glm::vec3& force, const glm::vec3& origin,
                                      const glm::quat& rot, const glm::vec3& direction) {
    if (!hit.entity) return HitChannel::None;
    if (Dispatcher* receiver = FindHitReceiver(hit.entity)) {
        receiver->Dispatch(kHitCall, HitArguments(dispatcher, damage, force, hit, origin, rot, direction));
        return HitChannel::HitCall;
    }
    // Without a receiver the message carries baseDamage instead of damage, is not sent upwards,
    // and the force is not applied.
    SendDamage(hit.entity, baseDamage, false);
    return HitChannel::DamageMessage;
}

HitChannel HitRouting::RouteMeleeHit(const engine::CastHit& hit, Dispatcher* dispatcher, float damage,
                                     const glm::vec3& force, const glm::vec3& origin, const glm::quat& rot,
                                     const glm::vec3& direction) {
    if (!hit.entity) return HitChannel::None;
    if (Dispatcher* receiver = FindHitReceiver(hit.entity)) {
        receiver->Dispatch(kHitCall, HitArguments(dispatcher, damage, force, hit, origin, rot, direction));
        return HitChannel::HitCall;
    }
    // Unlike a bullet, a melee blow without a receiver pushes the body itself, at the hit point.
    // The damage argument then goes unused, and the fixed kMeleeMessageDamage is sent instead.
    if (hit.rigidbody) hit.rigidbody->PushAt(force, hit.point, engine::PushKind::Force);
    SendDamage(hit.entity, kMeleeMessageDamage, true);
    return HitChannel::DamageMessage;
}

HitChannel HitRouting::RouteExplosionHit(engine::Collider& collider, Dispatcher* dispatcher, float damage,
                                         const glm::vec3& force, const glm::vec3& point, const glm::vec3& hitNormal,
                                         const glm::vec3& origin, const glm::quat& rot,
                                         const glm::vec3& direction) {
    engine::Entity* part = &collider.GetEntity();
    if (Dispatcher* receiver = FindHitReceiver(part)) {
        receiver->Dispatch(kExplosionCall,
                           ExplosionArguments(dispatcher, damage, force, part, part->ParentEntity(), point, hitNormal,
                                              origin, rot, direction, collider.GetRigidBody()));
        return HitChannel::HitCall;
    }
    // The message carries the explosion's own damage; the force reaches receivers only.
    SendDamage(part, damage, true);
    return HitChannel::DamageMessage;
}

}  // namespace VEZID

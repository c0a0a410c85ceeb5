// The hit contracts as types: a receiver of the hit call, and a damage handler that also takes
// plain damage and rewards. The game's own hit receivers are reached by name through the
// Dispatcher ("OnHit") and need not implement these; they exist for code that wants a typed
// handle on something hittable.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class Dispatcher;

namespace engine {
struct CastHit;
class Transform;
}  // namespace engine

namespace VEZID {

class IHittable {
public:
    virtual ~IHittable() = default;
    // The hit call's arguments without the push.
    virtual void OnHit(Dispatcher* dispatcher, float damage, const engine::CastHit& hit, glm::vec3 origin,
                       glm::quat rot, glm::vec3 direction) = 0;
};

class IDamageHandler : public IHittable {
public:
    virtual void TakeDamage(float damage) = 0;
    virtual void TakeReward(float damage) = 0;
    virtual engine::Transform* GetTransform() = 0;
    virtual bool IsAlive() = 0;
};

}  // namespace VEZID

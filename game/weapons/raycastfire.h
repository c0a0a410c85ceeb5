// raycastfire: the ray firer every firearm aims with. A node on the weapon (muzzle or camera
// centre) whose forward axis is the line of fire. A shot casts `projectilecount` identical
// rays; a ray that hits something with a hit receiver (the nearest Dispatcher on the object or
// its ancestors) makes the hit call "OnHit" with damage and push fallen off with distance
// (doubled on a "Head"); anything else gets the raw damage by the "Damage" message and an
// impact effect chosen by its surface tag. The melee ray is the same with a fixed reach of 3.
// The hit object is the rigid body's object when the collider belongs to one (a bone whose
// collider sits on a child), else the collider's own object.
//
// The curves read the hit distance over `range` (0 … 1). Impact effects are template names;
// an empty name skips its effect.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/physics/CastHit.h"

class Dispatcher;

namespace engine {
class Entity;
}

namespace VEZID {

class raycastfire : public engine::Component {
public:
    static constexpr float kMeleeReach = 3.0f;
    static constexpr float kMeleePush = 500.0f;

    struct Settings {
        float force = 500.0f;  // push at zero distance; the firearm overwrites it when made ready
        float damage = 50.0f;  // damage at zero distance; overwritten likewise
        float range = 100.0f;  // ray length, and the distance where the curves reach their end
        float headShotMultiplier = 2.0f;
        engine::FloatCurve _damageAttenuation;  // damage factor over distance / range
        engine::FloatCurve _forceAttenuation;   // force factor over distance / range
        uint32_t mask = engine::kAllLayers;     // layers the rays can hit
        int projectilecount = 1;                // rays per shot
        std::string impactnormal, impactconcrete, impactwood, impactblood, impactwater, impactmetal, impactglass,
            impactdust, impactmeleenormal;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    float inaccuracy = 0.1f;  // written by the firearms every frame; the rays are not deviated by it

    raycastfire() = default;
    // The settings and the spread written by the firearm; the counters start again.
    raycastfire(const raycastfire& o);

    // One shot of `projectilecount` bullet rays; `shooter` (may be null) is passed on to what is hit.
    void fire(Dispatcher* shooter);
    // One melee ray.
    void fireMelee(Dispatcher* shooter);

    // Damage after fall-off at `distance`, times the head-shot factor when `tag` is "Head",
    // truncated towards zero.
    int GetAttentuatedDamage(float distance, std::string_view tag) const;
    // 0 when `force` is 0; otherwise the force curve at distance / range times `force`.
    float GetAttentuatedForce(float distance) const;

    // The effect template a bullet (or a melee strike) spawns on a surface with `tag`, and
    // whether the copy is parented to the hit object; empty for none.
    const std::string& BulletImpactFor(std::string_view tag, bool& parented) const;
    const std::string& MeleeImpactFor(std::string_view tag) const;

    // Counters for tests and diagnostics.
    int ShotCount() const { return m_shots; }

private:
    void FireRay(Dispatcher* shooter, float length, bool melee);
    void SpawnImpact(const std::string& name, const engine::CastHit& hit, engine::Entity* parent);

    int m_shots = 0;
};

}  // namespace VEZID

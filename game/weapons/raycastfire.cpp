// raycastfire: bullet and melee rays, fall-off and impact effects.
#include "game/weapons/raycastfire.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"
#include "game/damage/HitRouting.h"

namespace VEZID {

namespace {

// The impact lookups return references, so "no effect" needs a string that outlives the call.
const std::string kNone;


// The shortest turn that takes unit vector `from` onto unit vector `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float c = glm::dot(from, to);
    // Near opposite, both 1 + c and the cross product approach zero, and the general formula below
    // would normalise a quaternion of almost no length.
    if (c < -0.9999f) {
        // Opposite: half a turn about any axis square to `from`.
        glm::vec3 axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), from);
        // When `from` lies along X the first cross product vanishes, so Y serves instead.
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(from, to);
    // 1 + c with the cross product is the half-angle quaternion before scaling. For a quarter turn
    // c is 0, giving (1, axis), which normalises to 0.707 and 0.707 times the axis.
    return glm::normalize(glm::quat(1.0f + c, axis.x, axis.y, axis.z));
}

}  // namespace

raycastfire::raycastfire(const raycastfire& o)
    : engine::Component(o),
      settings(o.settings),
      inaccuracy(o.inaccuracy) {}

int raycastfire::GetAttentuatedDamage(float distance, std::string_view tag) const {
    const float t = settings.range > 0.0f ? std::clamp(distance / settings.range, 0.0f, 1.0f) : 1.0f;
    float factor = settings.damage;
    if (tag == "Head") factor *= settings.headShotMultiplier;
    return static_cast<int>(settings._damageAttenuation.Evaluate(t) * factor);
}

float raycastfire::GetAttentuatedForce(float distance) const {
    if (settings.force == 0.0f) return 0.0f;
    const float t = settings.range > 0.0f ? std::clamp(distance / settings.range, 0.0f, 1.0f) : 1.0f;
    return settings._forceAttenuation.Evaluate(t) * settings.force;
}

const std::string& raycastfire::BulletImpactFor(std::string_view tag, bool& parented) const {
    parented = true;
    if (tag == "Untagged") return settings.impactnormal;
    if (tag == "dirt") return settings.impactdust;
    if (tag == "concrete") return settings.impactconcrete;
    if (tag == "metal") return settings.impactmetal;
    if (tag == "wood") return settings.impactwood;
    if (tag == "water") return settings.impactwater;
    if (tag == "glass") return settings.impactglass;
    parented = false;
    if (tag == "flesh") return settings.impactblood;
    return kNone;
}

const std::string& raycastfire::MeleeImpactFor(std::string_view tag) const {
    if (tag == "flesh") return settings.impactblood;
    if (tag == "Untagged" || tag == "metal" || tag == "wood") return settings.impactmeleenormal;
    if (tag == "dirt") return settings.impactdust;
    if (tag == "concrete") return settings.impactconcrete;
    return kNone;
}

void raycastfire::fire(Dispatcher* shooter) {
    engine::Log::Debug("[raycastfire/fire]");
    ++m_shots;
    for (int i = 0; i < settings.projectilecount; ++i) FireRay(shooter, settings.range, false);
}

// Does not raise the shot count. Fall-off still divides by `range`, not by the melee reach: a
// strike at 3 with range 100 reads the curves at 0.03.
void raycastfire::fireMelee(Dispatcher* shooter) { FireRay(shooter, kMeleeReach, true); }

void raycastfire::FireRay(Dispatcher* shooter, float length, bool melee) {
    if (!melee) engine::Log::Debug("firebullet");
    engine::Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 direction = t.Forward();
    // Triggers (sensor volumes, attack zones) are not surfaces a bullet stops at.
    std::optional<engine::CastHit> found =
        engine::Physics::CastRay(GetWorld(), origin, direction, length, settings.mask, engine::QueryTriggers::Ignore);
    if (!found || !found->entity) return;
    const engine::CastHit hit = *found;
    // The hit object is the body the collider belongs to (a bone whose collider sits on a
    // child), else the collider's own object: its tag names the body part and the surface.
    engine::Entity* object = hit.rigidbody ? &hit.rigidbody->GetEntity() : hit.entity;

    if (Dispatcher* receiver = HitRouting::FindHitReceiver(hit.entity)) {
        const float d = static_cast<float>(GetAttentuatedDamage(hit.distance, object->Tag()));
        const glm::vec3 push = direction * GetAttentuatedForce(hit.distance);
        receiver->Dispatch(HitRouting::kHitCall,
                           HitRouting::HitArguments(shooter, d, push, hit, origin, rotation, direction));
        return;
    }

    // The tag is read before the message: a receiver may change or remove the object.
    const std::string tag = object->Tag();
    engine::Ref<engine::Entity> target = object->RefThis();
    if (melee) {
        if (hit.rigidbody)
            hit.rigidbody->PushAt(direction * kMeleePush, hit.point, engine::PushKind::Force);
        HitRouting::SendDamage(object, HitRouting::kMeleeMessageDamage, true);
        if (target) SpawnImpact(MeleeImpactFor(tag), hit, target.Get());
    } else {
        HitRouting::SendDamage(object, settings.damage, false);
        bool parented = false;
        const std::string& effect = BulletImpactFor(tag, parented);
        if (!parented)
            SpawnImpact(effect, hit, nullptr);
        else if (target)
            SpawnImpact(effect, hit, target.Get());
    }
}

void raycastfire::SpawnImpact(const std::string& name, const engine::CastHit& hit, engine::Entity* parent) {
    if (name.empty()) return;
    // The effect's back faces the surface: its -Z turns onto the normal.
    const glm::quat rot = FromToRotation(glm::vec3(0.0f, 0.0f, -1.0f), glm::normalize(hit.normal));
    GetWorld().GetTemplates().Make(name, hit.point, rot, parent);
}

}  // namespace VEZID

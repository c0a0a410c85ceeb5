// The explosion's blast: its sound, then one reach into the sphere around it.
#include "game/weapons/explosionForce.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"
#include "game/damage/HitRouting.h"

namespace {

// Closer than this a collider sits on the centre and has no direction of its own: it goes up.
constexpr float kCentreDistance = 1.0e-4f;
constexpr size_t kFoundReserve = 256;

}  // namespace

explosionForce::explosionForce() { m_found.reserve(kFoundReserve); }

explosionForce::explosionForce(const explosionForce& o) : engine::Component(o), settings(o.settings) {
    m_found.reserve(kFoundReserve);
}

Dispatcher* explosionForce::Owner() const { return _owner.Get(); }

void explosionForce::SetOwner(Dispatcher* owner) { _owner = owner ? engine::Ref<Dispatcher>(owner) : engine::Ref<Dispatcher>(); }

void explosionForce::OnStart() {
    engine::World& world = GetWorld();
    myaudio = Get<engine::AudioSource>();
    world.Destroy(&GetEntity(), kLifetime);
    if (engine::AudioSource* source = myaudio.Get(); source && settings.explodeSound) {
        source->settings.pitch = 0.8f + 0.2f * world.GetRandom().Value();
        source->PlayOnce(settings.explodeSound);
    }
    StartRoutine(Blast(), "blast");
}

float explosionForce::Falloff(float distance, float radius) {
    if (radius <= 0.0f) return 0.0f;
    return std::clamp(1.0f - distance / radius, 0.0f, 1.0f);
}

int explosionForce::DrawCount(int n, engine::Random& random) {
    if (n <= 0) return 0;
    // Range answers its lower bound when the bounds are equal (or the range is empty).
    return random.Range(n / 3, 2 * n / 3);
}

engine::Entity* explosionForce::Spawn(engine::World& world, const std::string& name, const glm::vec3& position,
                                      Dispatcher* owner) {
    if (name.empty() || !world.GetTemplates().Has(name)) {
        engine::Log::Error("[explosion] no explosion template '{}': nothing explodes", name);
        return nullptr;
    }
    engine::Entity* e = world.GetTemplates().Make(name, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (e)
        if (explosionForce* blast = e->Get<explosionForce>()) blast->SetOwner(owner);
    return e;
}

engine::Routine explosionForce::Blast() {
    engine::Log::Debug("[hit] Explodeforce");
    co_await engine::Seconds(settings.waitTime);
    Detonate();
}

int explosionForce::Detonate() {
    m_detonated = true;
    engine::World& world = GetWorld();
    const glm::vec3 centre = GetTransform().Position();
    const int n = engine::Physics::Overlap(world, centre, settings.radius, settings._layerMask,
                                           engine::QueryTriggers::Ignore, m_found);
    // A generator of the blast's own, seeded from the world's, so a replay draws the same.
    engine::Random random(world.GetRandom().NextU64());
    const int count = DrawCount(n, random);
    engine::Log::Debug("[hit]: colliders: {}, count: {}", n, count);
    Dispatcher* owner = _owner.Get();
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = m_found[static_cast<size_t>(random.Range(0, n))];
        engine::Entity& part = collider->GetEntity();
        // An earlier draw may have ended it (a kill can take its parts away this frame).
        if (part.IsDying() || !collider->IsEnabledInTree()) continue;
        const engine::Transform& t = part.GetTransform();
        const glm::vec3 point = t.Position();
        const glm::vec3 direction = centre - point;
        const float distance = glm::length(direction);
        const float factor = Falloff(distance, settings.radius);
        if (factor <= 0.0f) continue;
        const glm::vec3 away = distance > kCentreDistance ? -direction / distance : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 force = away * (settings.power * factor);
        const float damage = settings.damage * factor;
        const glm::quat rot = glm::quatLookAtLH(-away, glm::abs(away.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f)
                                                                               : glm::vec3(0.0f, 1.0f, 0.0f));
        const VEZID::HitChannel channel = VEZID::HitRouting::RouteExplosionHit(
            *collider, owner, damage, force, point, t.Forward(), centre, rot, direction);
        // A receiver pushes its own bodies (a zombie's bones); anything else is pushed here.
        if (channel == VEZID::HitChannel::DamageMessage)
            if (engine::RigidBody* body = collider->GetRigidBody(); body && !body->IsKinematic())
                body->Push(force, engine::PushKind::Impulse);
    }
    return count;
}

// DebugHitRay: one hit along the crosshair ray per key press.
#include "game/damage/DebugHitRay.h"

#include <fmt/format.h>

#include <optional>

#include "engine/core/DiagnosticLines.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/core/Dispatcher.h"
#include "game/core/GameManager.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/HitRouting.h"

namespace VEZID {

// Turns a key press into one ray cast and one routed hit. OnFrame polls the key and calls Fire,
// which casts from Eye, hands a hit to HitRouting in Shooter's name and leaves a line of text and
// a count; Report then puts both on the diagnostics overlay. Fire does not refresh the overlay
// itself, so a direct call shows there only after the next Report.
DebugHitRay::DebugHitRay(const DebugHitRay& o)
    : engine::Component(o), settings(o.settings) {}

engine::Entity* DebugHitRay::Eye() const {
    if (engine::Entity* e = settings.eye.Get()) return e;
    if (engine::Camera* cam = engine::Camera::Main(GetWorld())) return &cam->GetEntity();
    return nullptr;
}

Dispatcher* DebugHitRay::Shooter() const {
    // Player is asked only once an instance exists. Without a player or its dispatcher the hit is
    // still dealt, with no shooter, which the routing accepts.
    if (!Velmora::GameManager::instance()) return nullptr;
    engine::Entity* player = Velmora::GameManager::Player();
    return player ? player->Get<Dispatcher>() : nullptr;
}

void DebugHitRay::OnStart() { Report(); }

void DebugHitRay::OnFrame() {
    const engine::Input& input = GetWorld().Module<engine::Input>();
    if (!input.KeyPressed(settings.key)) return;
    Fire(input.KeyHeld(settings.hardModifier));
    Report();
}

// The overlay shows the key and what its last press did.
void DebugHitRay::Report() {
    GetWorld().Module<engine::DiagnosticLines>().Set(
        "DebugHitRay", fmt::format("debug hit [{}]: {} (hits {})", engine::KeyName(settings.key), m_lastHit, m_hits));
}

bool DebugHitRay::Fire(bool hard) {
    engine::Entity* from = Eye();
    if (!from) {
        m_lastHit = "no eye (camera) to cast from";
        return false;
    }
    const engine::Transform& t = from->GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::vec3 direction = t.Forward();
    // Only the enemy layer is tested, so geometry on other layers neither stops the ray nor counts
    // as a hit.
    std::optional<engine::CastHit> hit =
        engine::Physics::CastRay(GetWorld(), origin, direction, settings.range, engine::LayerBit(PhysicsLayer::ENEMY),
                                 engine::QueryTriggers::Ignore);
    if (!hit || !hit->entity) {
        m_lastHit = "missed";
        return false;
    }
    // The modifier changes the push alone: with the defaults 150 instead of 40 along the ray, at
    // 25 damage either way.
    const glm::vec3 push = direction * (hard ? settings.hardForce : settings.force);
    const float damage = settings.damage;
    // The same figure serves as the damage for a receiver and as the base damage for the plain
    // message.
    HitRouting::RouteBulletHit(*hit, Shooter(), damage, damage, push, origin, t.Rotation(), direction);
    ++m_hits;
    const engine::Entity* root = hit->entity->Root();
    const std::string part = hit->rigidbody ? hit->rigidbody->GetEntity().Tag() : hit->entity->Tag();
    m_lastHit = fmt::format("{} {} {} ({}) {:.0f} dmg", hard ? "hard hit" : "hit", root ? root->Name() : "?",
                            hit->entity->Name(), part, settings.damage);
    return true;
}

}  // namespace VEZID

// The stand-in player: its object, the noise of its shots and the scripted gun.
#include "tests/support/game/TestPlayer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/core/Templates.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/MeleeZoneTrigger.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/HitRouting.h"
#include "game/damage/Health.h"
#include "game/player/PlayerHandler.h"

namespace VEZID {
namespace {

constexpr const char* kZombieTag = "AI Entity";
constexpr const char* kHeadBone = "Head";
constexpr float kChestHeight = 1.2f;

// Looks at direct children only and returns the first with that name. A child found this way keeps
// the components it already has, which is why Outfit still checks it for a sphere before adding
// one.
engine::Entity* FindOrMakeChild(engine::World& world, engine::Entity& parent, const char* name) {
    for (int i = 0; i < parent.GetTransform().ChildCount(); ++i) {
        engine::Entity& child = parent.GetTransform().Child(i)->GetEntity();
        if (child.Name() == name) return &child;
    }
    return world.CreateEntity(name, &parent);
}

// The shot's ray sees bodies and walls but not the zombies' own capsules and triggers (their
// "AI Entity" layer), where a hit would find no body part, nor the player's own layer.
uint32_t ShotMask(engine::World& world) {
    uint32_t mask = engine::kAllLayers & ~engine::LayerBit(PhysicsLayer::PLAYER);
    const int entityLayer = engine::Physics::LayerFromName(world, "AI Entity");
    // A negative index means there is no such layer to take out; shifting by it would be invalid,
    // so the mask then lacks just the player's layer.
    if (entityLayer >= 0) mask &= ~engine::LayerBit(entityLayer);
    return mask;
}

// An object without a Health counts as not alive, so it is never picked as a target.
bool ZombieAlive(const engine::Entity& zombie) {
    const Health* h = zombie.Get<Health>();
    return h && h->IsAlive();
}

glm::vec3 AimPoint(const engine::Entity& zombie) {
    if (engine::Entity* head = zombie.FindChild(kHeadBone)) return head->GetTransform().Position();
    return zombie.GetTransform().Position() + glm::vec3(0.0f, kChestHeight, 0.0f);
}

}  // namespace

// Copies the tuning values only. The emitter and handler references, the shot counters and the
// noise state start at their defaults, and OnStart looks the references up again on the copy's own
// object.
TestPlayer::TestPlayer(const TestPlayer& o)
    : engine::Component(o),
      walkRadius(o.walkRadius),
      gunshotRadius(o.gunshotRadius),
      noiseDecay(o.noiseDecay),
      fireAtZombiesInSight(o.fireAtZombiesInSight),
      fireInterval(o.fireInterval),
      sightRange(o.sightRange),
      shotDamage(o.shotDamage),
      shotForce(o.shotForce) {}

AISoundEmitter* TestPlayer::Emitter() const { return m_emitter.Get(); }
PlayerHandler* TestPlayer::Handler() const { return m_handler.Get(); }

glm::vec3 TestPlayer::EyePosition() const { return GetTransform().Position() + glm::vec3(0.0f, kEyeHeight, 0.0f); }

void TestPlayer::OnStart() {
    m_handler = Get<PlayerHandler>();
    m_emitter = GetEntity().FindInChildren<AISoundEmitter>(true);
    if (!m_emitter) engine::Log::Warn("[TestPlayer] {} has no sound emitter; its shots are silent", GetEntity().Name());
    if (AISoundEmitter* emitter = m_emitter.Get()) emitter->SetRadius(walkRadius, true);
    // The first scripted shot is due at once, without waiting for an interval.
    m_nextShot = GetWorld().GetTime().TimeSinceStart();
}

// The shot is counted even when there is no emitter. The frame number is kept so that OnFrame lets
// the noise go in a later frame, not in the one that raised it.
void TestPlayer::Fire() {
    ++m_shots;
    if (AISoundEmitter* emitter = m_emitter.Get()) {
        emitter->SetRadius(gunshotRadius, false);
        m_shotFrame = GetWorld().GetTime().Frame();
        m_noisy = true;
    }
}

// Fires first and aims afterwards, so each early return below still leaves a counted, audible
// shot; only a hit that gets routed adds to m_hits.
bool TestPlayer::FireAt(engine::Entity& zombie) {
    Fire();
    const glm::vec3 from = EyePosition();
    const glm::vec3 to = AimPoint(zombie);
    const glm::vec3 along = to - from;
    const float length = glm::length(along);
    if (length <= 0.0f) return false;
    const glm::vec3 dir = along / length;
    // The ray runs 0.5 past the aim point, so a collider whose surface lies slightly behind that
    // point is still reached: a head 10 away is cast at with 10.5.
    std::optional<engine::CastHit> hit = engine::Physics::CastRay(GetWorld(), from, dir, length + 0.5f,
                                                                     ShotMask(GetWorld()), engine::QueryTriggers::Ignore);
    // Roots are compared because the ray may strike any body part of the zombie, not just the one
    // aimed at. Anything else struck first means the shot was blocked.
    if (!hit || !hit->entity || &hit->entity->GetTransform().Root() != &zombie.GetTransform().Root()) return false;
    const glm::quat rot = glm::quatLookAtLH(dir, glm::vec3(0.0f, 1.0f, 0.0f));
    const HitChannel channel = HitRouting::RouteBulletHit(*hit, m_handler.Get(), shotDamage, shotDamage,
                                                          dir * shotForce, from, rot, dir);
    if (channel == HitChannel::None) return false;
    ++m_hits;
    return true;
}

engine::Entity* TestPlayer::NearestZombieInSight() {
    std::vector<engine::Entity*> zombies;
    GetWorld().FindAllTagged(kZombieTag, zombies);
    const glm::vec3 eye = EyePosition();
    const uint32_t mask = ShotMask(GetWorld());
    engine::Entity* best = nullptr;
    // Doubles as the range limit and the best distance so far. With 30 and visible zombies at 12,
    // 20 and 8 in that order, 12 is taken, 20 is skipped without a ray and 8 replaces 12. A
    // blocked zombie leaves it unchanged, so a farther visible one can still win.
    float bestDistance = sightRange;
    for (engine::Entity* z : zombies) {
        // Only top-level objects count as zombies; a child carrying the same tag is passed over.
        if (z->ParentEntity() || !ZombieAlive(*z)) continue;
        const glm::vec3 along = AimPoint(*z) - eye;
        const float d = glm::length(along);
        if (d <= 0.0f || d > bestDistance) continue;
        std::optional<engine::CastHit> hit =
            engine::Physics::CastRay(GetWorld(), eye, along / d, d + 0.5f, mask, engine::QueryTriggers::Ignore);
        if (!hit || !hit->entity || &hit->entity->GetTransform().Root() != &z->GetTransform().Root()) continue;
        best = z;
        bestDistance = d;
    }
    return best;
}

void TestPlayer::OnFrame() {
    // The frame after a shot the noise is let go, so it fades over the emitter's decay.
    if (m_noisy && GetWorld().GetTime().Frame() > m_shotFrame) {
        if (AISoundEmitter* emitter = m_emitter.Get()) emitter->SetRadius(walkRadius, false);
        m_noisy = false;
    }
    // The noise is let go before this check, so shots a test fires by hand fade as well.
    if (!fireAtZombiesInSight) return;
    PlayerHandler* handler = m_handler.Get();
    if (handler && handler->IsDead()) return;
    const float now = GetWorld().GetTime().TimeSinceStart();
    if (now < m_nextShot) return;
    // The next shot is scheduled only when a target was found, so after a quiet spell the first
    // zombie in sight is shot at in that frame. A shot at 2.0 s with an interval of 0.5 allows the
    // next from 2.5 s, whether or not it hit.
    if (engine::Entity* zombie = NearestZombieInSight()) {
        FireAt(*zombie);
        m_nextShot = now + fireInterval;
    }
}

// Tag and layer are set every time, but each component is added only when missing, so a second
// call adds no duplicates and leaves an existing Health with its own values.
TestPlayer* TestPlayer::Outfit(engine::Entity& player) {
    engine::World& world = player.GetWorld();
    engine::World::BuildScope build(world);
    player.SetTag("Player");
    player.SetLayer(PhysicsLayer::PLAYER);
    if (!player.Get<engine::RigidBody>()) {
        engine::RigidBody* body = player.Add<engine::RigidBody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    // The centre is raised by half the height, 0.9, so the capsule spans 0 to 1.8 above the
    // object's origin, which therefore lies at the feet.
    if (!player.Get<engine::CapsuleShape>())
        player.Add<engine::CapsuleShape>(kCapsuleRadius, kCapsuleHeight, engine::CapsuleShape::Y,
                                                     glm::vec3(0.0f, kCapsuleHeight * 0.5f, 0.0f));
    if (!player.Get<Health>()) {
        Health* health = player.Add<Health>();
        health->settings.m_HealthValue.Initialize("PlayerHealth");
        health->settings.m_HealthValue.m_Value = 100.0f;
        health->settings.m_HealthValue.m_MaxValue = 100.0f;
        health->settings.m_HealthValue.m_MinValue = 0.0f;
    }
    if (!player.Get<PlayerHandler>()) player.Add<PlayerHandler>();

    // Fetched before the emitter is built, because the emitter takes its radius and decay from
    // this script's fields.
    TestPlayer* script = player.Get<TestPlayer>();
    if (!script) script = player.Add<TestPlayer>();

    // A player that already carries a noise emitter or a melee zone keeps its own.
    if (!player.FindInChildren<AISoundEmitter>(true)) {
        engine::Entity* emitter = FindOrMakeChild(world, player, kEmitterName);
        emitter->SetTag("AI Sound Emitter");
        emitter->SetLayer(PhysicsLayer::PLAYER);
        emitter->GetTransform().SetLocalPosition(glm::vec3(0.0f, kEyeHeight, 0.0f));
        if (!emitter->Get<engine::SphereShape>())
            emitter->Add<engine::SphereShape>(script->walkRadius)->SetIsTrigger(true);
        // The decay is copied once, here, so changing noiseDecay on the script afterwards does not
        // reach the emitter, while walkRadius and gunshotRadius are read again at each shot.
        emitter->Add<AISoundEmitter>()->settings._decayRate = script->noiseDecay;
    }
    if (!player.FindInChildren<Morvane::MeleeZoneTrigger>(true)) {
        engine::Entity* zone = FindOrMakeChild(world, player, kMeleeZoneName);
        zone->SetLayer(PhysicsLayer::PLAYER);
        // Centred at 0.9 with radius 1.0, the zone reaches from 0.1 below the feet to 0.1 above
        // the capsule's top.
        zone->GetTransform().SetLocalPosition(glm::vec3(0.0f, kCapsuleHeight * 0.5f, 0.0f));
        if (!zone->Get<engine::SphereShape>())
            zone->Add<engine::SphereShape>(kMeleeZoneRadius)->SetIsTrigger(true);
        zone->Add<Morvane::MeleeZoneTrigger>();
    }
    return script;
}

engine::Entity* TestPlayer::Build(engine::World& world) {
    engine::Entity* player = world.CreateEntity("Player");
    Outfit(*player);
    return player;
}

void TestPlayer::RegisterTemplate(engine::Templates& templates) { templates.Register(kTemplateName, Build); }

}  // namespace VEZID

// ZombieHandler: hits into the state machine, head shots, blood, kill reports, pooled life.
#include "game/enemies/ZombieHandler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIStateMachine.h"
#include "game/audio/AudioManager.h"
#include "game/damage/DamangePopupManager.h"
#include "game/damage/Health.h"
#include "game/damage/HitRouting.h"

namespace VEZID {
namespace {

// Turns hits and explosions that arrive by name into damage, blood, a floating number, a kill
// report and death. Both paths put the damage through ApplyHit before HandleKill reads Health, and
// that order decides whether the hit counts as the killing one. Dead combines _deathHandled with
// Health and keeps later hits on a corpse from being processed as new ones. Since the object is
// pooled, Initialize restores both for the next life, while Uninitialize clears the decals and
// stops the state machine on the way out.
constexpr float kHeadshotVolume = 0.486f;
constexpr float kHeadshotEffectLifetime = 0.5f;
constexpr float kBloodEffectLifetime = 1.0f;

engine::Entity* ParentOf(engine::Entity* e) { return e ? e->ParentEntity() : nullptr; }

}  // namespace

ZombieHandler::ZombieHandler(const ZombieHandler& o)
    : EnemyHandler(o), settings(o.settings) {}

Morvane::AIStateMachine* ZombieHandler::StateMachine() const { return _stateMachine.Get(); }
SkinnedDecalSystem* ZombieHandler::DecalSystem() const { return _sds.Get(); }

// The names are bound to typed methods, so changing the parameters of OnHit or OnExplosion also
// changes what a sender has to pass.
void ZombieHandler::DeclareDispatch(DispatchTable& t) {
    EnemyHandler::DeclareDispatch(t);
    t.Add(HitRouting::kHitCall, &ZombieHandler::OnHit);
    t.Add(HitRouting::kExplosionCall, &ZombieHandler::OnExplosion);
}

void ZombieHandler::OnCreate() {
    EnemyHandler::OnCreate();
    _stateMachine = Get<Morvane::AIStateMachine>();
    _sds = Get<SkinnedDecalSystem>();
}

void ZombieHandler::OnStart() {
    const std::string& name = GetEntity().Name();
    if (!_animator) engine::Log::Warn("[ZombieHandler] {} has no animator: no animation, no hit reactions", name);
    if (!Get<engine::NavAgent>())
        engine::Log::Warn("[ZombieHandler] {} has no navigation agent: it cannot walk", name);
    if (!_audioSource) engine::Log::Warn("[ZombieHandler] {} has no audio source: it makes no sound", name);
    Morvane::AIStateMachine* sm = _stateMachine.Get();
    // The checks further down read through the machine, so a missing one ends the list of warnings
    // here.
    if (!sm) {
        engine::Log::Warn("[ZombieHandler] {} has no state machine: hits go straight to its Health", name);
        return;
    }
    if (!sm->settings._sensorTrigger) engine::Log::Warn("[ZombieHandler] {} has no sensor: it perceives nothing", name);
    if (sm->bodyParts().empty())
        engine::Log::Warn("[ZombieHandler] {} has no body parts: hits go straight to its Health, no ragdoll", name);
}

void ZombieHandler::Initialize() {
    Agent::Initialize();
    // The same object lives again after pooling, so the mark of its last death has to go. Dead
    // relies on it alone when there is no Health.
    _deathHandled = false;
    if (Health* h = _health.Get()) h->Fill(false);
    if (Morvane::AIStateMachine* sm = _stateMachine.Get()) sm->ResetState(Morvane::AIStateType::Idle);
}

void ZombieHandler::Uninitialize(bool self) {
    // HandleDead comes through here as well, so the decals vanish at the moment of death and not
    // when the corpse is despawned.
    if (SkinnedDecalSystem* sds = _sds.Get()) sds->Clear();
    if (Morvane::AIStateMachine* sm = _stateMachine.Get()) sm->Disable();
    Agent::Uninitialize(self);
}

void ZombieHandler::Reset() {
    // Hit points and _deathHandled are not restored by this method's own steps; Initialize does
    // that for a new life.
    Agent::Reset();
    if (Morvane::AIStateMachine* sm = _stateMachine.Get()) sm->ResetState(Morvane::AIStateType::Idle);
}

bool ZombieHandler::Dead() const {
    const Health* h = _health.Get();
    // Both conditions count: a zombie at zero points whose death is not yet handled is not Dead,
    // which leaves HandleKill room to finish the job.
    return _deathHandled && (!h || !h->IsAlive());
}

void ZombieHandler::ApplyHit(const glm::vec3& point, const glm::vec3& force, float damage, engine::RigidBody* body) {
    Morvane::AIStateMachine* sm = _stateMachine.Get();
    // Without body parts the machine cannot tell where a hit landed and would take no damage
    // at all: such a zombie loses its hit points plainly.
    if (sm && !sm->bodyParts().empty()) {
        // The cast drops the fraction, so 9.7 takes 9 points and 0.8 takes none, whereas the
        // Health branch below passes the fraction on.
        sm->TakeDamage(point, force, static_cast<int>(damage), body, this, 0);
    } else if (Health* h = _health.Get()) {
        h->ApplyDamage(damage);
    }
}

void ZombieHandler::HandleKill(Dispatcher* dispatcher) {
    const Health* h = _health.Get();
    // Relies on the damage having been applied already. With a score of 10 and the default bonus
    // of 5, the report below carries 15.
    if (h && h->IsAlive()) return;
    // The bonus goes on every kill, head shot or not.
    if (dispatcher)
        dispatcher->Dispatch(HitRouting::kKillReport, {Agent::settings.type, score + settings.headshotScore});
    HandleDead(true);
    PlaySFX(States::dead);
}

void ZombieHandler::OnHit(Dispatcher* dispatcher, float damage, glm::vec3 force, const engine::CastHit* hit,
                          glm::vec3 origin, glm::quat rot, glm::vec3 direction) {
    if (Dead()) return;
    // Without a hit record the zombie's own position stands in. Damage, number and kill check
    // still run, but there is no blood and no head shot.
    const glm::vec3 point = hit ? hit->point : GetTransform().Position();
    engine::RigidBody* body = hit ? hit->rigidbody : nullptr;
    ApplyHit(point, force, damage, body);
    ShowDamage(damage, hit ? hit->entity : nullptr);
    // The tag is read from the rigid body's entity, not from hit->entity. A true result also
    // implies that hit is not null, which the burst at the end depends on.
    const bool headShot = hit && body && body->GetEntity().HasTag("Head");
    if (hit) {
        if (headShot) {
            HandleHeadShot(*hit, origin, direction);
        } else {
            HitEffect(hit->entity, ParentOf(hit->entity), hit->point, hit->normal, origin, rot, direction);
        }
    }
    // Comes after the effects, because a death clears the decals and one projected later would
    // escape that. It comes before the burst check, because Dead needs the flag that HandleDead
    // sets.
    HandleKill(dispatcher);
    // A head shot that kills bursts the head.
    if (headShot && Dead() && !settings.headshotKillEffect.empty() &&
        GetWorld().GetTemplates().Has(settings.headshotKillEffect))
        GetWorld().GetTemplates().Make(settings.headshotKillEffect, hit->point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ZombieHandler::OnExplosion(Dispatcher* dispatcher, float damage, glm::vec3 force, engine::Entity* hitBodyPart,
                                engine::Entity* hitParent, glm::vec3 point, glm::vec3 hitNormal, glm::vec3 origin,
                                glm::quat rot, glm::vec3 direction, engine::RigidBody* rigidbody) {
    // Kinematic bodies do not react to impulses, so the push is kept for simulated ones. A corpse
    // gets no damage, number or second report.
    if (Dead()) {
        // The body still flies from a blast, limb by limb.
        if (rigidbody && !rigidbody->IsKinematic()) rigidbody->Push(force, engine::PushKind::Impulse);
        return;
    }
    // A blast has no head-shot branch: even a struck head gets the ordinary blood for its tag.
    HitEffect(hitBodyPart, hitParent, point, hitNormal, origin, rot, direction);
    ApplyHit(point, force, damage, rigidbody);
    ShowDamage(damage, hitBodyPart);
    HandleKill(dispatcher);
}

void ZombieHandler::ShowDamage(float damage, engine::Entity* at) {
    // The whole points the hit took off, rising from the part it struck.
    const int points = static_cast<int>(damage);
    // Damage of 0.8 truncates to 0 and shows nothing; 7.9 shows 7.
    if (points <= 0) return;
    // Sixteen characters hold the ten digits of the largest 32-bit value and the terminator. Show
    // gets a view into this local buffer, so the text is gone once this method returns.
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", points);
    DamangePopupManager::Show(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0), at ? at : &GetEntity());
}

void ZombieHandler::HandleHeadShot(const engine::CastHit& hit, const glm::vec3& origin,
                                   const glm::vec3& direction) {
    // An unset clip or effect name is skipped by the helpers, so the decal is still tried without
    // them.
    PlayOnce(settings.headshotClip, kHeadshotVolume);
    SpawnEffect(settings.headshotEffect, hit.point, hit.normal, ParentOf(hit.entity), kHeadshotEffectLifetime);
    // Severable limbs take head shots in place of the decal; this zombie has none yet.
    ProjectDecal(origin, direction, hit.normal);
}

void ZombieHandler::HitEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                              const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& rot,
                              const glm::vec3& direction) {
    const bool onlyBody = false;  // true once a severable limb has taken the hit
    // An empty list skips the decal as well, since BloodEffect is what projects it on this path.
    if (!EnemyHandler::settings.hitEffect.empty())
        BloodEffect(hitBodyPart, hitParent, hitPoint, hitNormal, origin, rot, direction, onlyBody);
}

int ZombieHandler::BloodEffectIndex(const std::string& tag, bool onlyBody) {
    // The match is exact, so "body" in lower case falls through to 1. "LeftForearm" gives 0 and
    // "Head" gives 1.
    if (tag == "Body") return 2;
    if (onlyBody) return -1;
    std::string lower(tag);
    // Going through unsigned char matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("arm") != std::string::npos ? 0 : 1;
}

void ZombieHandler::BloodEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                                const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& /*rot*/,
                                const glm::vec3& direction, bool onlyBodby) {
    // The conditional makes a temporary string, and binding it to a const reference keeps it alive
    // to the end of the method. No body part means an empty tag, hence index 1.
    const std::string& tag = hitBodyPart ? hitBodyPart->Tag() : std::string();
    const int index = BloodEffectIndex(tag, onlyBodby);
    // A short list has no effect for this part: skip it.
    const std::vector<std::string>& effects = EnemyHandler::settings.hitEffect;
    // With two templates listed, a "Body" hit asks for index 2 and spawns nothing.
    if (index >= 0 && static_cast<size_t>(index) < effects.size())
        SpawnEffect(effects[static_cast<size_t>(index)], hitPoint, hitNormal, hitParent, kBloodEffectLifetime);
    // Projected whether or not a blood effect was found, with the surface normal passed as the
    // decal's up vector.
    ProjectDecal(origin, direction, hitNormal);
}

void ZombieHandler::ProjectDecal(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& up) {
    SkinnedDecalSystem* sds = _sds.Get();
    // Leaving on an empty list comes before the draw, which would otherwise have no valid index to
    // return.
    if (!sds || settings.skinnedDecal.empty()) return;
    const int i = GetWorld().GetRandom().Range(0, static_cast<int>(settings.skinnedDecal.size()));
    sds->CreateDecal(settings.skinnedDecal[static_cast<size_t>(i)], origin, direction, up);
}

}  // namespace VEZID

// EnemyHandler: sounds, blood, death and the way back to the pool.
#include "game/enemies/EnemyHandler.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/audio/AudioCollection.h"
#include "game/audio/AudioManager.h"
#include "game/damage/Health.h"
#include "game/level/LootManager.h"

namespace VEZID {
namespace {

// Gives enemies their shared sounds, blood and death. OnCreate caches the components that the
// death, sound and getter methods read, so it has to run before them. HandleDead takes the enemy
// out of play at once and leaves the return to the pool to a routine, so the corpse stays in the
// world in between. Blood goes through SpawnEffect and most sounds through PlayOnce; both quietly
// do nothing when the template, clip or audio manager is missing.
constexpr const char* kEnemyTrack = "Zombies";
constexpr float kEffectLifetime = 0.5f;
constexpr float kClipVolume = 0.5f;

// A rotation whose forward (+Z) runs along `dir`.
glm::quat LookAlong(const glm::vec3& dir) {
    // Normalizing a zero vector would divide by zero, so a missing direction gives the identity
    // rotation, which faces +Z.
    if (glm::length(dir) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(dir);
    // An up vector parallel to the view direction leaves the rotation undefined. A floor hit with
    // normal (0, 1, 0) therefore takes Z as its up.
    const glm::vec3 up = std::abs(f.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::quatLookAtLH(f, up);
}

// Switches every object of the effect off and on again so its particles start over.
void Restart(engine::Entity& e) {
    e.Activate(false);
    e.Activate(true);
}

}  // namespace

// Run-time state keeps its defaults in the copy, so one made from a dead enemy does not start with
// _deathHandled set.
EnemyHandler::EnemyHandler(const EnemyHandler& o)
    : Agent(o), settings(o.settings) {}

void EnemyHandler::OnCreate() {
    Agent::OnCreate();
    _animator = Get<engine::Animator>();
    _audioSource = Get<engine::AudioSource>();
    _health = Get<Health>();
    _lootManager = Get<LootManager>();
    if (!_health) engine::Log::Warn("[EnemyHandler] {} has no Health: it cannot be hurt", GetEntity().Name());
}

Health* EnemyHandler::GetHealth() const { return _health.Get(); }
engine::Animator* EnemyHandler::GetAnimator() const { return _animator.Get(); }

void EnemyHandler::HandleDead(bool destory) {
    _deathHandled = true;
    // This is a virtual call: for a ZombieHandler it also clears the decals and disables the state
    // machine.
    Uninitialize(false);
    if (LootManager* loot = _lootManager.Get()) loot->OnLoot();
    if (destory) StartRoutine(RoutineDespawn(), kDespawnRoutine);
}

engine::Routine EnemyHandler::RoutineDespawn() {
    co_await engine::Seconds(kDespawnDelay);
    // The root goes back, so the whole hierarchy is despawned even if this handler sits on a
    // child.
    GetWorld().GetPool().Despawn(GetEntity().Root());
}

engine::Entity* EnemyHandler::SpawnEffect(const std::string& name, const glm::vec3& point, const glm::vec3& normal,
                                          engine::Entity* parent, float lifetime) {
    if (name.empty()) return nullptr;
    engine::Templates& templates = GetWorld().GetTemplates();
    if (!templates.Has(name)) return nullptr;
    engine::Entity* fx = templates.Make(name, point, LookAlong(normal), parent);
    if (!fx) return nullptr;
    Restart(*fx);
    // The caller gets a pointer to an object already due for destruction and must not keep it past
    // the lifetime.
    GetWorld().Destroy(fx, lifetime);
    return fx;
}

void EnemyHandler::HitEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                             const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& rot,
                             const glm::vec3& direction) {
    BloodEffect(hitBodyPart, hitParent, hitPoint, hitNormal, origin, rot, direction, false);
}

void EnemyHandler::BloodEffect(engine::Entity* /*hitBodyPart*/, engine::Entity* hitParent, const glm::vec3& hitPoint,
                               const glm::vec3& hitNormal, const glm::vec3& /*origin*/, const glm::quat& /*rot*/,
                               const glm::vec3& /*direction*/, bool /*onlyBodby*/) {
    // An empty list has no index to draw. With three templates the draw below gives 0, 1 or 2.
    if (settings.hitEffect.empty()) return;
    const int i = GetWorld().GetRandom().Range(0, static_cast<int>(settings.hitEffect.size()));
    SpawnEffect(settings.hitEffect[static_cast<size_t>(i)], hitPoint, hitNormal, hitParent, kEffectLifetime);
}

void EnemyHandler::PlayOnce(const engine::AudioClipPtr& clip, float volume) {
    if (!clip) return;
    Morvane::AudioManager* audio = Morvane::AudioManager::instance(GetWorld());
    if (!audio) return;
    // The last two arguments are the spatial blend and the priority, which the death sound takes
    // from its collection instead.
    audio->PlayOneShotSound(kEnemyTrack, clip, GetTransform().Position(), volume, 1.0f, 128);
}

void EnemyHandler::PlaySFX(States soundState) {
    const EnemySFX* s = settings.sfx.get();
    if (!s) return;
    engine::Random& random = GetWorld().GetRandom();
    engine::AudioClipPtr clip;
    switch (soundState) {
        case States::idle:
        case States::walk:
            clip = s->GetRandomAudio("Idle", random);
            break;
        case States::attack: {
            engine::Animator* animator = _animator.Get();
            // A blend of exactly 0.5, or no animator, picks clip 0. A blend of 0.8 picks clip 1;
            // if the list holds one clip, nothing plays.
            const size_t pick = animator && animator->GetFloat("AttackBlend") > 0.5f ? 1 : 0;
            if (pick < s->attack.size()) clip = s->attack[pick];
            break;
        }
        case States::hit:
            clip = s->GetRandomAudio("Hit", random);
            break;
        // Death returns without reaching PlayOnce, because the collection brings its own group,
        // volume, blend and priority.
        case States::dead: {
            const Morvane::AudioCollection* dead = s->dead.get();
            if (!dead) return;
            const engine::AudioClipPtr& c = dead->GetClip(0, random);
            Morvane::AudioManager* audio = Morvane::AudioManager::instance(GetWorld());
            if (!c || !audio) return;
            audio->PlayOneShotSound(dead->audioGroup(), c, GetTransform().Position(), dead->volume(),
                                    dead->spatialBlend(), dead->priority());
            return;
        }
        case States::run:
        case States::arise:
            return;
    }
    // The clip may still be null here after an empty draw; PlayOnce drops it.
    PlayOnce(clip, kClipVolume);
}

}  // namespace VEZID

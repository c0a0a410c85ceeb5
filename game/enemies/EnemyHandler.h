// EnemyHandler: the shared base of the enemy controllers. It is the agent the spawner takes
// from the object pool and counts, and it plays the enemy's sounds, shows blood at hits and
// returns a dead enemy to the pool 3 s after its death.
//
// Effects are template names (engine::Templates); an empty name or a name that is not
// registered skips the effect. Every list it indexes is bounds-checked: a short list skips the
// effect rather than read past its end.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/enemies/EnemySFX.h"
#include "game/enemies/States.h"
#include "game/level/Agent.h"

namespace engine {
class Animator;
class AudioSource;
class Entity;
}  // namespace engine

namespace Velmora {
class GameManager;
}

class LootManager;

namespace VEZID {

class Health;
class PlayerHandler;

class EnemyHandler : public Agent {
public:
    // Seconds a dead enemy lies before it goes back to the pool.
    static constexpr float kDespawnDelay = 3.0f;
    static constexpr const char* kDespawnRoutine = "RoutineDespawn";

    struct Settings {
        std::vector<std::string> hitEffect;  // blood effect templates
        EnemySFXPtr sfx;
        float AttackDistance = 1.5f;
        float attackTolerance = 0.5f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return Agent::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    // Run-time state.
    bool _deathHandled = false;
    engine::Ref<PlayerHandler> m_TargetHandler;
    engine::Ref<Velmora::GameManager> gameManager;

    EnemyHandler() = default;
    // The settings of every level; the parts are taken again at creation.
    EnemyHandler(const EnemyHandler& o);

    // The agent's creation, then the animator, audio source, Health and loot manager of the
    // same object.
    void OnCreate() override;

    // Dead: counted out (Uninitialize(false)), its loot dropped; with `destory` back to the
    // pool after 3 s.
    virtual void HandleDead(bool destory);
    virtual void HitEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                           const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& rot,
                           const glm::vec3& direction);
    virtual void BloodEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                             const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& rot,
                             const glm::vec3& direction, bool onlyBodby);
    void PlaySFX(States soundState);

    Health* GetHealth() const;
    engine::Animator* GetAnimator() const;

protected:
    engine::Routine RoutineDespawn();
    // A copy of the effect template `name` at `point`, facing along `normal`, under `parent`,
    // restarted, destroyed after `lifetime` seconds. Null when the name is empty or unknown.
    engine::Entity* SpawnEffect(const std::string& name, const glm::vec3& point, const glm::vec3& normal,
                                engine::Entity* parent, float lifetime);
    // A one-shot on the "Zombies" track at this enemy.
    void PlayOnce(const engine::AudioClipPtr& clip, float volume);

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<Health> _health;
    engine::Ref<LootManager> _lootManager;  // may be absent
};

}  // namespace VEZID

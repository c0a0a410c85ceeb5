// ZombieHandler: the zombie's controller as the rest of the game sees it. Weapons reach it by
// name ("OnHit", "OnExplosion"); it passes every hit to the zombie state machine on the same
// object (which splits damage by body part and decides hit reactions, ragdoll and death), adds
// head shots, blood and decals, credits the kill to the attacker ("OnEnemyKilled" with the
// agent's type and score plus the head-shot bonus, for every kill) and returns the dead zombie
// to the object pool after 3 s.
//
// A template missing its animator, navigation agent, sensor, body parts or audio source gets
// one warning per missing piece when it starts; the steps that need them are skipped and the
// zombie still dies and goes back to the pool.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/ai/IDeathHandler.h"
#include "game/damage/SkinnedDecalSystem.h"
#include "game/enemies/EnemyHandler.h"

namespace engine {
struct CastHit;
class RigidBody;
}  // namespace engine

namespace Morvane {
class AIStateMachine;
}

namespace VEZID {

class ZombieHandler : public EnemyHandler, public Morvane::IDeathHandler {
public:
    struct Settings {
        std::string deadEffect;      // not used
        std::string headshotEffect;  // effect template at a head shot
        engine::AudioClipPtr headshotClip;
        int headshotScore = 5;  // added to the score of every kill report
        std::vector<DecalKind> skinnedDecal;
        bool canDismember = true;
        float damageAmount = 10.0f;  // what a severable limb takes from a hit
        float forceAmount = 0.0f;    // not used
        std::string headshotKillEffect;  // template at the head when a head shot kills (gibs)
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return EnemyHandler::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    ZombieHandler() = default;
    // The settings of every level; the parts are taken again at creation.
    ZombieHandler(const ZombieHandler& o);

    void DeclareDispatch(DispatchTable& table) override;
    // The enemy's creation, then the state machine and decal system of the same object.
    void OnCreate() override;
    // Names what the template lacks, once.
    void OnStart() override;
    // The enemy's death, also as the state machine's death handler.
    void HandleDead(bool destroy) override { EnemyHandler::HandleDead(destroy); }

    // Enters play: counted in, full hit points (quietly), the state machine revived into Idle.
    void Initialize() override;
    // Leaves play: decals off, the state machine disabled, then the agent's leave.
    void Uninitialize(bool self) override;
    // Back to the spawn point and into Idle.
    void Reset() override;

    // The hit call (see game/damage/HitRouting.h for the argument order). Ignored after a
    // handled death.
    void OnHit(Dispatcher* dispatcher, float damage, glm::vec3 force, const engine::CastHit* hit,
               glm::vec3 origin, glm::quat rot, glm::vec3 direction);
    void OnExplosion(Dispatcher* dispatcher, float damage, glm::vec3 force, engine::Entity* hitBodyPart,
                     engine::Entity* hitParent, glm::vec3 point, glm::vec3 hitNormal, glm::vec3 origin,
                     glm::quat rot, glm::vec3 direction, engine::RigidBody* rigidbody);
    void HandleHeadShot(const engine::CastHit& hit, const glm::vec3& origin, const glm::vec3& direction);

    void HitEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                   const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& rot,
                   const glm::vec3& direction) override;
    void BloodEffect(engine::Entity* hitBodyPart, engine::Entity* hitParent, const glm::vec3& hitPoint,
                     const glm::vec3& hitNormal, const glm::vec3& origin, const glm::quat& rot,
                     const glm::vec3& direction, bool onlyBodby) override;

    Morvane::AIStateMachine* StateMachine() const;
    SkinnedDecalSystem* DecalSystem() const;
    // Which blood effect index a body part's tag asks for: 2 "Body", 0 a tag containing "arm"
    // in any case, 1 anything else; -1 (none) for other tags when only the body counts.
    static int BloodEffectIndex(const std::string& tag, bool onlyBody);

private:
    bool Dead() const;
    // Damage through the state machine (truncated to whole points) or straight off Health.
    void ApplyHit(const glm::vec3& point, const glm::vec3& force, float damage, engine::RigidBody* body);
    // Hit points gone: the kill report (with a dispatcher), death, the death sound.
    void HandleKill(Dispatcher* dispatcher);
    // The damage dealt as a floating number at `at` (the part hit), when a popup manager runs.
    void ShowDamage(float damage, engine::Entity* at);
    void ProjectDecal(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& up);

    engine::Ref<Morvane::AIStateMachine> _stateMachine;
    engine::Ref<SkinnedDecalSystem> _sds;
};

}  // namespace VEZID

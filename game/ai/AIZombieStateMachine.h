// The zombie's brain: the AI framework specialised with the zombie's personality (field of
// view, sight, hearing, intelligence, hunger), the animator parameters it publishes every
// frame, damage split into head, upper-body and lower-body damage (limping from 30, crawling
// from 90 leg damage), hit reactions, and the switch between animation and ragdoll: a strong
// hit, a leg hit or a fatal head hit throws it into a ragdoll; after a wait it blends from the
// ragdoll pose into a stand-up animation and resumes Alerted. It can scream, which spawns a
// sound emitter that alerts the others. One that has gone a minute without seeing the player or
// coming within reach is sent to where the player stands, so no level waits on it for good.
//
// Animator names it binds: floats "Speed", "Screaming" (read); bool "Feeding", "Crawling",
// "Lower Body Damaged"; ints "Seeking", "Attack", "State", "Lower Body Damage", "Upper Body
// Damage", "HitType"; triggers "Hit", "Scream", "Reanimate From Back", "Reanimate From Front";
// layers "Lower Body", "Upper Body", "Cinematic". A controller lacking some of them is named
// once and the steps that need them are skipped. Ragdoll bodies are tagged "Head", "Body" or
// "Leg" and lie on the "Enemy" layer under the root bone.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/physics/CastHit.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/BodyPartSnapshot.h"
#include "game/ai/IDeathHandler.h"
#include "game/audio/AudioLayer.h"

namespace VEZID {
class Health;
}  // namespace VEZID

namespace Morvane {

enum class AIScreamPosition { Entity = 0, Player = 1 };

class AIZombieStateMachine;
using ZombieGenericEvent = engine::Event<AIZombieStateMachine&>;

class AIZombieStateMachine : public AIStateMachine {
public:
    static constexpr const char* kReanimateRoutine = "Reanimate";

    struct Settings {
        // Personality and tuning.
        float _fov = 50.0f;
        float _sight = 0.5f;
        float _hearing = 1.0f;
        float _aggression = 0.5f;
        float _intelligence = 0.5f;
        float _satisfaction = 1.0f;
        float _replenishRate = 0.5f;
        float _depletionRate = 0.1f;
        int _lowerBodyDamage = 0;
        int _upperBodyDamage = 0;
        int _upperBodyThreshold = 30;
        int _limpThreshold = 30;
        int _crawlThreshold = 90;
        int _predictionBase = 5;
        int _predictionIntelligenceScale = 10;
        float _screamChance = 1.0f;
        float _screamRadius = 20.0f;
        AIScreamPosition _screamPosition = AIScreamPosition::Entity;
        std::string _screamPrefab;  // template name of the scream's sound emitter
        bool _reanimate = true;
        float _reanimationBlendTime = 1.5f;
        float _reanimationWaitTime = 3.0f;
        float _headFeetHeightError = 0.18f;
        uint32_t _geometryLayers = 0;  // ground for re-placing a standing-up zombie
        AudioCollectionPtr _ragdollCollection;  // bank 0: falling, bank 1: a ragdoll being hit
        int _noCrawlingNavAreaIndex = -1;
        // Seconds a zombie may go without seeing the player or standing within reach before it
        // is sent to where the player is (0: never). No level waits on a zombie lost in a corner.
        float _lostPlayerSeconds = 60.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override {
        return AIStateMachine::SameSettings(other) && engine::SettingsMatch(*this, other);
    }

    // Notifications (listeners are bound by whoever builds the zombie).
    FreshOnCopy<ZombieGenericEvent> OnTakenDamage;
    FreshOnCopy<ZombieGenericEvent> OnRagdoll;
    FreshOnCopy<ZombieGenericEvent> OnDeath;

    AIZombieStateMachine() = default;
    // The settings of both levels and the rest as it stands, as the base's copy; the health and
    // the handler are taken again at creation.
    AIZombieStateMachine(const AIZombieStateMachine&) = default;

    // Properties.
    float fov() const { return settings._fov; }
    float sight() const { return settings._sight; }
    float hearing() const { return settings._hearing; }
    float intelligence() const { return settings._intelligence; }
    float replenishRate() const { return settings._replenishRate; }
    float screamChance() const { return settings._screamChance; }
    bool crawling() const { return _crawling; }
    float satisfaction() const { return settings._satisfaction; }
    void setSatisfaction(float v) { settings._satisfaction = v; }
    float aggression() const { return settings._aggression; }
    void setAggression(float v) { settings._aggression = v; }
    int attackType() const { return _attackType; }
    void setAttackType(int v) { _attackType = v; }
    bool feeding() const { return _feeding; }
    void setFeeding(bool v) { _feeding = v; }
    int seeking() const { return _seeking; }
    void setSeeking(int v) { _seeking = v; }
    float speed() const { return _speed; }
    void setSpeed(float v) { _speed = v; }
    float speedOverride() const { return _speedOverride; }
    void setSpeedOverride(float v) { _speedOverride = v; }
    float currentLookAtWeight() const { return _currentLookAtWeight; }
    void setCurrentLookAtWeight(float v) { _currentLookAtWeight = v; }
    const glm::vec3& currentLookAtPosition() const { return _currentLookAtPosition; }
    void setCurrentLookAtPosition(const glm::vec3& v) { _currentLookAtPosition = v; }
    bool isCrawling() const { return settings._lowerBodyDamage >= settings._crawlThreshold; }
    bool isScreaming() const { return _isScreaming > 0.1f; }
    virtual bool isTrackingPlayer() const { return _playerTrackingTimer > 0.0f; }
    int lowerBodyDamage() const { return settings._lowerBodyDamage; }
    int upperBodyDamage() const { return settings._upperBodyDamage; }
    float ragdollEndTime() const { return _ragdollEndTime; }
    bool isReanimating() const;
    // Seconds since it last saw the player or stood within reach (see _lostPlayerSeconds).
    float lostPlayerTimer() const { return m_lostPlayerTimer; }
    VEZID::Health* health() const;

    // The hit: `damage` whole points at `position` with impulse `force` on `bodyPart` (may be
    // null); `hitDirection` -1 left, 1 right, 0 from the hit point. `enemyHandler` is the
    // handler reporting it (the zombie's own).
    void TakeDamage(const glm::vec3& position, const glm::vec3& force, int damage, engine::RigidBody* bodyPart,
                    engine::Component* enemyHandler, int hitDirection) override;
    // Full revival (spawn and reset): enabled, animated with kinematic bones in the bind pose,
    // no damage, fed, in `state`.
    void ResetState(AIStateType state) override;
    // True while screaming or when a scream starts now.
    bool Scream();
    virtual void StartPlayerTracking();
    virtual void StopTrackingPlayer();
    // Counts requests that the zombie must not stand up again (true adds one, false removes).
    void DontReanimate(bool reanimate);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;

protected:
    void UpdateAnimatorDamage();
    // The zombie's handler (its death handler) names what its object lacks; without one the
    // machine does.
    bool NamesMissingPieces() const override;

private:
    // The parameters and layers the zombie sets; a bit per parameter present in the controller.
    enum Param {
        PSpeed, PSeeking, PFeeding, PAttack, PCrawling, PScreaming, PScream, PHit, PHitType, PLowerBodyDamage,
        PUpperBodyDamage, PLowerBodyDamaged, PReanimateFromBack, PReanimateFromFront, PState, PCount
    };
    static const char* ParamName(int p);
    bool Has(Param p) const { return (m_presentParams & (1u << p)) != 0; }
    void CheckController();

    int HitPoints() const;
    void SetHitPoints(int hp);
    void GoRagdoll(const glm::vec3& position, const glm::vec3& force, float magnitude, engine::RigidBody* bodyPart,
                   int earlierHitPoints);
    void PlayRagdollSound(int bank, const glm::vec3& position);
    void SetBodiesKinematic(bool kinematic);
    engine::Routine Reanimate();
    void PlaceOnGround();
    glm::vec3 BonePosition(engine::HumanBone bone) const;
    bool HasBone(engine::HumanBone bone) const;
    void WarnOnce(const char* piece, const std::string& line);
    void HeadForALostPlayer(float dt);

    engine::Ref<VEZID::Health> _health;
    engine::Ref<IDeathHandler> _deathHandler;
    int _seeking = 0;
    bool _feeding = false;
    bool _crawling = false;
    int _attackType = 0;
    float _speed = 0.0f;
    float _speedOverride = -1.0f;
    float _isScreaming = 0.0f;
    float _nextRagdollSoundTime = 0.0f;
    float _currentLookAtWeight = 0.0f;
    glm::vec3 _currentLookAtPosition{0.0f};
    float _playerTrackingTimer = 0.0f;
    float m_lostPlayerTimer = 0.0f;
    int _dontReanimateOverride = 0;
    std::vector<BodyPartSnapshot> _bodyPartSnapShots;
    std::vector<BodyPartSnapshot> _originSnapShots;
    std::vector<glm::quat> m_blendScratch;  // animated rotations read before any bone is turned
    float _ragdollEndTime = std::numeric_limits<float>::lowest();
    glm::vec3 _ragdollHipPosition{0.0f};
    glm::vec3 _ragdollFeetPosition{0.0f};
    glm::vec3 _ragdollHeadPosition{0.0f};
    engine::RoutineHandle _reanimationCoroutine;
    float _mecanimTransitionTime = 0.1f;
    int _upperBodyLayer = -1;
    int _lowerBodyLayer = -1;
    int m_hashes[PCount] = {};
    uint32_t m_presentParams = 0;
    uint32_t m_originalAreaMask = 0xFFFFFFFFu;
    std::vector<engine::CastHit> m_groundHits;
    std::vector<const char*> m_zombieWarned;

public:
    float timeEllapsed = 0.0f;  // not read
};

}  // namespace Morvane

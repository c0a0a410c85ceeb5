// The generic brain of an AI character: one component per character that owns the table of
// its state components (by state type), runs the current state every frame, keeps one current
// target and two threat slots (visual and audio), counts the animation states that want root
// motion, picks waypoints, forwards the sensor sphere's contacts to the current state, and
// registers the character's audio source with the audio manager as a layered source.
//
// Frame order: every physics step the threat slots are cleared before the sensor reports the
// step's contacts; every frame the current state updates; in the root-motion pass the current
// state applies root motion; in the IK pass it may turn the head.
//
// Template expectations: an Idle state, a sensor sphere (trigger) carrying an AISensor, and a
// target trigger sphere. The sensor and the target trigger should each carry their own
// kinematic RigidBody (or sit on layers that do not collide with the character's colliders), so
// their contacts are not also reported as the character's own.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/core/Ref.h"
#include "game/ai/AIState.h"
#include "game/ai/AITarget.h"
#include "game/ai/AIWaypointNetwork.h"
#include "game/ai/AITypes.h"
#include "game/audio/AudioLayer.h"
#include "game/audio/ILayeredAudioSource.h"

namespace Morvane {

class AIStateMachine;

using OnAnimatorMoveEvent = engine::Event<AIStateMachine&, engine::Animator&>;
using OnAnimatorIKEvent = engine::Event<AIStateMachine&, int, engine::Animator&>;

class AIStateMachine : public engine::Component {
public:
    // Nearest stimuli of the current physics step (the sensor's states fill them).
    AITarget VisualThreat;
    AITarget AudioThreat;

    struct Settings {
        AIStateType _currentStateType = AIStateType::Idle;  // initial state
        engine::Ref<engine::Entity> _rootBone;              // hip bone of the skeleton
        AIBoneAlignmentType _rootBoneAlignment = AIBoneAlignmentType::ZAxis;
        engine::Ref<engine::SphereShape> _targetTrigger;  // moved onto the target to detect arrival
        engine::Ref<engine::SphereShape> _sensorTrigger;  // perception sphere, carries an AISensor
        engine::Ref<AIWaypointNetwork> _waypointNetwork;
        bool _randomPatrol = false;
        int _currentWaypoint = -1;
        float _stoppingDistance = 1.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Invoked at every root-motion pass with (this, animator); at every IK pass with (this,
    // layer, animator).
    FreshOnCopy<OnAnimatorMoveEvent> AnimatorMoveEvent;
    FreshOnCopy<OnAnimatorIKEvent> AnimatorIKEvent;

    // Makes sure the framework's animation-state links can be created by name.
    AIStateMachine();
    // The settings and the rest as it stands, but for the fields kept FreshOnCopy (the current
    // state, the target, the listeners); the parts and the state table are taken again at
    // creation and start.
    AIStateMachine(const AIStateMachine&) = default;
    ~AIStateMachine() override;

    // Properties.
    bool isTargetReached() const { return _isTargetReached; }
    bool inMeleeRange() const { return _inMeleeRange; }
    void setInMeleeRange(bool v) { _inMeleeRange = v; }
    engine::Animator* animator() const { return _animator.Get(); }
    engine::NavAgent* navAgent() const { return _navAgent.Get(); }
    engine::RigidBody* rigidbody() const { return _rigidbody.Get(); }
    engine::Collider* TriggerCollider() const { return _collider.Get(); }
    float TargetDistance() const { return target().distance(); }
    glm::vec3 DesiredVelocity() const;
    glm::vec3 sensorPosition() const;
    float sensorRadius() const;
    bool useRootPosition() const { return _rootPositionRefCount > 0; }
    bool useRootRotation() const { return _rootRotationRefCount > 0; }
    int rootPositionRefCount() const { return _rootPositionRefCount; }
    int rootRotationRefCount() const { return _rootRotationRefCount; }
    int rootMotionRequestCount() const { return static_cast<int>(_animatiorRootMotion.size()); }
    AITargetType targetType() const { return target().type(); }
    glm::vec3 targetPosition() const { return target().position(); }
    // Object id index of the target's collider; -1 when it has none.
    int targetColliderID() const;
    float stoppingDistance() const { return settings._stoppingDistance; }
    AIBoneControlType boneControlType() const { return _boneControlType; }
    float speedModifier() const { return _speedModifier; }
    void setSpeedModifier(float v) { _speedModifier = v; }
    int aiBodyPartLayer() const { return _aiBodyPartLayer; }
    const std::vector<engine::Ref<engine::RigidBody>>& bodyParts() const { return _bodyParts; }
    ILayeredAudioSource* layeredAudioSource() const;

    // The current target record (possibly one of the threat slots).
    AITarget& target() { return _target.value ? *_target.value : m_ownTarget; }
    const AITarget& target() const { return _target.value ? *_target.value : m_ownTarget; }
    AIState* currentState() const { return _currentState->Get(); }
    AIStateType currentStateType() const { return settings._currentStateType; }
    // The state of that type in the table, or null.
    AIState* FindState(AIStateType type) const;

    // Switches at once unless `state` is already the recorded type or has no state.
    void SetStateOverride(AIStateType state);
    // Revives the character into `state` (the enemy handler, on spawn and reset).
    virtual void ResetState(AIStateType state);
    // Clears the target, leaves the current state, disables animator, main collider and agent.
    void Disable();

    // The next waypoint (or a point near the player without a network), made the target.
    // Zero, target unchanged, when there is nothing to choose from.
    glm::vec3 GetWaypointPosition(bool increment);

    void SetTarget(AITargetType t, engine::Collider* c, const glm::vec3& p, float d);
    void SetTarget(AITargetType t, engine::Collider* c, const glm::vec3& p, float d, float s);
    // Makes `t` itself the target (no copy): it must outlive its use as the target, as the
    // machine's own threat slots do.
    void SetTarget(AITarget& t);
    void ClearTarget();

    // Whether the navigation agent moves the position / turns the object.
    void NavAgentControl(bool positionUpdate, bool rotationUpdate);
    // Positive values to add a request, the negated values (add false) to remove one.
    void AddRootMotionRequest(int rootPosition, int rootRotation, bool add);
    // Drops every root-motion request. An animator switched off and on again starts its layers
    // afresh and enters their states once more without having left them, so the requests those
    // states made before are stale: whoever switches the animator back on drops them first.
    void ForgetRootMotionRequests();

    void SetLayerActive(std::string_view layerName, bool active);
    bool IsLayerActive(std::string_view layerName) const;

    // Forward to the layered audio source; false / nothing without one.
    bool PlayAudio(const AudioCollectionPtr& clipPool, int bank, int layer, bool looping = true);
    void StopAudio(int layer);
    void MuteAudio(bool mute);

    // From the AISensor: forwarded to the current state.
    virtual void OnTriggerEvent(AITriggerEventType type, engine::Collider& other);
    // Hit from the enemy handler; nothing here (the zombie overrides it).
    virtual void TakeDamage(const glm::vec3& position, const glm::vec3& force, int damage, engine::RigidBody* bodyPart,
                            engine::Component* enemyHandler, int hitDirection);

    void OnCreate() override;
    void OnStart() override;
    void OnFixedStep() override;
    void OnFrame() override;
    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnd(engine::Collider& other) override;
    void OnRootMotion() override;
    void OnIKPass(int layer) override;
    void OnDestroying() override;

protected:
    // Whether this machine names the pieces its object lacks at start (sensor, animator, agent,
    // audio source, body parts). A subclass whose controller already names them says no, so
    // each missing piece is told once.
    virtual bool NamesMissingPieces() const { return true; }
    // Enters `state` (from the table) in place of the current one.
    void SwitchTo(AIState* state, AIStateType type);
    // One warning per machine and missing piece.
    void WarnMissing(const char* piece, const char* consequence);
    bool HasWarned(const char* piece) const;

    FreshOnCopy<engine::Ref<AIState>> _currentState;
    std::array<engine::Ref<AIState>, kAIStateTypeCount> _states{};
    FreshOnCopy<AITarget*> _target;  // null: m_ownTarget
    AITarget m_ownTarget;
    AITarget m_waypointTarget;
    int _rootPositionRefCount = 0;
    int _rootRotationRefCount = 0;
    std::vector<std::pair<int, int>> _animatiorRootMotion;
    bool _isTargetReached = false;
    std::vector<engine::Ref<engine::RigidBody>> _bodyParts;
    int _aiBodyPartLayer = -1;
    float _speedModifier = 1.0f;
    std::vector<std::pair<std::string, bool>> _animLayersActive;
    engine::Ref<ILayeredAudioSource> _layeredAudioSource;
    engine::Ref<engine::AudioSource> m_audioSource;
    AIBoneControlType _boneControlType = AIBoneControlType::Animated;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::NavAgent> _navAgent;
    engine::Ref<engine::RigidBody> _rigidbody;
    engine::Ref<engine::Collider> _collider;
    bool _inMeleeRange = false;
    glm::vec3 _currentWayPoint{0.0f};
    std::vector<const char*> m_warned;
};

}  // namespace Morvane

// Base of the zombie's behaviour states. Besides binding to the zombie's state machine, it
// turns the sensor sphere's contacts into the machine's two threat slots: the player and food
// it sees, and the noises it hears. The machine clears both slots at the start of every
// physics step and the sensor reports every overlapping collider after that, so each slot ends
// the step holding the nearest stimulus of its kind (the player wins over food).
//
// Sight casts no ray: anything inside the sensor sphere counts as seen (see
// ColliderIsVisible), which is how the zombies find the player as soon as it comes near.
//
// The states talk to the zombie only through its state machine: they set speed, seeking,
// feeding and the attack type (which the machine hands the animator), steer its navigation
// agent, and return the state they want next.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

#include "engine/physics/CastHit.h"
#include "game/ai/AIState.h"

namespace Morvane {

class AIZombieStateMachine;

class AIZombieState : public AIState {
public:
    AIZombieState() = default;
    AIZombieState(const AIZombieState& o) : AIState(o) {}

    AIZombieStateMachine* zombieStateMachine() const { return _zombieStateMachine; }
    int playerLayerMask() const { return _playerLayerMask; }
    int visualLayerMask() const { return _visualLayerMask; }
    int bodyPartLayer() const { return _bodyPartLayer; }

    // Binds only to a machine that is exactly an AIZombieStateMachine; any other leaves the
    // state unbound (it then ignores perception).
    void SetStateMachine(AIStateMachine* stateMachine) override;
    // Root motion as the base, with the animation's speed scaled by the machine's modifier.
    void OnAnimatorUpdated() override;
    // Perception (see the top of the file).
    void OnTriggerEvent(AITriggerEventType eventType, engine::Collider& other) override;
    // Whether `other` is seen. No ray is cast and the mask is not used: hitInfo is cleared and
    // the answer is false only when that cleared hit's distance (0) exceeds the zombie's
    // sight and `other` lies outside half the field of view, so with a sight of 0 or more
    // everything inside the sensor is visible.
    virtual bool ColliderIsVisible(engine::Collider& other, engine::CastHit& hitInfo, int layerMask);
    // Head look at the target (the IK pass).
    void OnAnimatorIKUpdated() override;

    void OnCreate() override;

protected:
    // `next`, after a once-per-zombie log line when the zombie has no state of that type (the
    // machine then falls back to Idle, or stays where it is without one).
    AIStateType Next(AIStateType next);
    // What Idle and Patrol do first, highest threat first: a light seen alerts, the player seen is
    // pursued, a noise heard alerts. Takes that threat as the target and writes the next state
    // to `next`; false when none of the three is there.
    bool AnswerCalmThreat(AIStateType& next);
    // Once per zombie and `what`: a warning naming the zombie. Returns whether it was written.
    bool WarnOnce(uint32_t what, std::string_view text);
    // The zombie's forward direction, flattened onto the ground plane (zero when it looks
    // straight up or down).
    glm::vec3 FlatForward() const;
    // Sends the navigation agent to the navmesh point nearest `p` (as far off the mesh as a
    // target may lie); false, with one log line per zombie, when there is no such point, no
    // agent, or the agent cannot plan from where it stands.
    bool SetDestinationOnMesh(const glm::vec3& p);
    // Turns the zombie at once to face `point` horizontally.
    void FaceAtOnce(const glm::vec3& point);
    // Turns the zombie towards facing `point` horizontally by slerp with factor t.
    void FaceTowards(const glm::vec3& point, float t);

    // One bit per kind of bad input the zombie has already reported.
    enum Warning : uint32_t {
        kWarnOffMeshPlayer = 1u << 0,
        kWarnNoWaypoints = 1u << 1,
        kWarnFoodWithoutCollider = 1u << 2,
        kWarnNoPath = 1u << 3,
        kWarnNoRise = 1u << 4,
        kWarnMissingStateBase = 1u << 8,  // + the state type
    };

    int _playerLayerMask = -1;
    int _bodyPartLayer = -1;
    int _visualLayerMask = -1;
    AIZombieStateMachine* _zombieStateMachine = nullptr;

private:
    uint32_t m_warned = 0;  // on the zombie's first state; see WarnOnce
};

}  // namespace Morvane

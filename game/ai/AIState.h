// Base of every AI state component. A state sits on the character's object beside its state
// machine, which owns the table of states and calls the current one: OnUpdate every frame
// (returning the state type wanted next), OnAnimatorUpdated in the root-motion pass,
// OnAnimatorIKUpdated in the IK pass, and the sensor, arrival and enter/exit notifications.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "game/ai/AITypes.h"

namespace engine {
class Collider;
class SphereShape;
}  // namespace engine

namespace Morvane {

class AIStateMachine;

class AIState : public engine::Component {
public:
    AIState() = default;
    AIState(const AIState& o) : engine::Component(o), _pause(o._pause) {}

    bool pause() const { return _pause; }
    void setPause(bool p) { _pause = p; }
    AIStateMachine* stateMachine() const { return _stateMachine; }

    // In slot order.
    virtual void SetStateMachine(AIStateMachine* stateMachine) { _stateMachine = stateMachine; }
    virtual void OnEnterState() {}
    virtual void OnExitState() {}
    virtual void OnAnimatorIKUpdated() {}
    virtual void OnTriggerEvent(AITriggerEventType /*eventType*/, engine::Collider& /*other*/) {}
    virtual void OnDestinationReached(bool /*isReached*/) {}
    virtual AIStateType GetStateType() const = 0;
    virtual AIStateType OnUpdate() = 0;
    // Root-motion pass: with root position wanted, the navigation agent's velocity becomes the
    // animation's motion over the frame; with root rotation wanted, the object takes the
    // animation's rotation.
    virtual void OnAnimatorUpdated();

    // World centre and radius of a sphere (scale applied: the largest axis); zero and 0 for
    // null.
    static void ConvertSphereColliderToWorldSpace(const engine::SphereShape* col, glm::vec3& pos, float& radius);
    // Degrees from `from` to `to` about the vertical, signed by the y of their cross product
    // (0 counts as positive). 0 for equal vectors and when either is zero.
    static float FindSignedAngle(const glm::vec3& fromVector, const glm::vec3& toVector);

protected:
    // Owner; a copy of the component is bound again by its own machine at start.
    AIStateMachine* _stateMachine = nullptr;
    bool _pause = false;
};

}  // namespace Morvane

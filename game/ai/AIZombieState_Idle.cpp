// Idle: the random wait and the hand-over to the waypoint turn.
#include "game/ai/AIZombieState_Idle.h"

#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIZombieStateMachine.h"

namespace Morvane {

void AIZombieState_Idle::OnEnterState() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    _idleTime = GetWorld().GetRandom().Range(settings._idleTimeRange.x, settings._idleTimeRange.y);
    _timer = 0.0f;
    zsm->NavAgentControl(true, false);
    zsm->setSpeed(0.0f);
    zsm->setSeeking(0);
    zsm->setFeeding(false);
    zsm->setAttackType(0);
    zsm->ClearTarget();
    if (engine::Collider* c = zsm->TriggerCollider()) c->SetEnabled(true);
}

AIStateType AIZombieState_Idle::OnUpdate() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Idle;

    if (AIStateType next; AnswerCalmThreat(next)) return next;
    if (zsm->VisualThreat.type() == AITargetType::Visual_Food) {
        zsm->SetTarget(zsm->VisualThreat);
        return Next(AIStateType::Pursuit);
    }

    _timer += GetWorld().GetTime().DeltaTime();
    if (_timer <= _idleTime) return AIStateType::Idle;

    if (engine::NavAgent* agent = zsm->navAgent()) {
        const glm::vec3 waypoint = zsm->GetWaypointPosition(false);
        // Nowhere to go (an empty waypoint network, no player to wander round): keep standing
        // rather than walk to the world's origin.
        if (zsm->targetType() != AITargetType::Waypoint) {
            WarnOnce(kWarnNoWaypoints, "has no waypoint to go to; stays idle");
            _timer = 0.0f;
            return AIStateType::Idle;
        }
        agent->SetDestination(waypoint);
        agent->SetIsStopped(true);
    }
    return Next(AIStateType::Alerted);
}

}  // namespace Morvane

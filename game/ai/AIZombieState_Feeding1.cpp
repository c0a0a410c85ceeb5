// Feeding: the meal, the head settling onto the food and the ways out.
#include "game/ai/AIZombieState_Feeding1.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/ai/AIZombieStateMachine.h"

using Morvane::AIStateType;
using Morvane::AITargetType;

// The names are hashed once here, so OnUpdate compares plain integers each frame.
AIZombieState_Feeding1::AIZombieState_Feeding1()
    : _eatingStateHash(engine::Animator::HashName("Feeding State")),
      _crawlEatingStateHash(engine::Animator::HashName("Crawl Feeding State")) {}

// The layer index stays at -1 in a copy, which makes it look the layer up in its own animator on
// first entry.
AIZombieState_Feeding1::AIZombieState_Feeding1(const AIZombieState_Feeding1& o)
    : Morvane::AIZombieState(o),
      settings(o.settings),
      _eatingStateHash(o._eatingStateHash),
      _crawlEatingStateHash(o._crawlEatingStateHash) {}

void AIZombieState_Feeding1::OnEnterState() {
    Morvane::AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    // Retried on each entry until found. While it stays -1 the zombie can still feed, but its
    // satisfaction doesn't grow.
    if (_eatingLayerIndex == -1)
        if (engine::Animator* animator = zsm->animator()) _eatingLayerIndex = animator->GetLayerIndex("Cinematic");
    _timer = 0.0f;
    zsm->setFeeding(true);
    zsm->setSeeking(0);
    zsm->setSpeed(0.0f);
    zsm->setAttackType(0);
    zsm->NavAgentControl(true, false);
}

AIStateType AIZombieState_Feeding1::OnUpdate() {
    Morvane::AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Feeding;
    const float dt = GetWorld().GetTime().DeltaTime();
    _timer += dt;

    if (zsm->satisfaction() > kSatisfied) {
        // Called for its effect on the target, not for the position: the food gives way to a
        // waypoint, if there is one, for Alerted to search towards.
        zsm->GetWaypointPosition(false);
        return Next(AIStateType::Alerted);
    }
    if (zsm->VisualThreat.type() != AITargetType::None && zsm->VisualThreat.type() != AITargetType::Visual_Food) {
        zsm->SetTarget(zsm->VisualThreat);
        return Next(AIStateType::Alerted);
    }
    if (zsm->AudioThreat.type() == AITargetType::Audio) {
        zsm->SetTarget(zsm->AudioThreat);
        return Next(AIStateType::Alerted);
    }
    // The meal is gone from under it (or never had a body): nothing to settle onto.
    if (zsm->targetType() != AITargetType::Visual_Food || !zsm->target().collider()) {
        WarnOnce(kWarnFoodWithoutCollider, "feeds on food that has no collider; patrols instead");
        return Next(AIStateType::Patrol);
    }

    engine::Animator* animator = zsm->animator();
    if (animator && _eatingLayerIndex >= 0) {
        const engine::StatePlayback info = animator->CurrentState(_eatingLayerIndex);
        // Only time spent in one of the two eating animations counts. At a replenish rate of 0.5
        // the gain is 0.005 a second, so rising from 0.8 past 0.9 takes a little over 20 seconds.
        if (info.shortNameHash == _eatingStateHash || info.shortNameHash == _crawlEatingStateHash)
            zsm->setSatisfaction(std::min(zsm->satisfaction() + dt * zsm->replenishRate() / 100.0f, 1.0f));
    }

    if (!zsm->useRootRotation()) FaceTowards(zsm->targetPosition(), dt * settings._slerpSpeed);

    // Settle the head onto the food.
    if (animator)
        if (engine::Transform* head = animator->Bone(engine::HumanBone::Head)) {
            engine::Transform& t = GetTransform();
            // The place where the body would have to stand for the head to be on the food: the
            // body is shifted by the head's remaining offset, height included.
            const glm::vec3 goal = t.Position() + (zsm->targetPosition() - head->Position());
            // Covers a share of the remaining way equal to the frame time, 2% for 0.02 s, so the
            // approach slows as it nears. The clamp keeps a frame longer than a second from
            // overshooting.
            t.SetPosition(t.Position() + (goal - t.Position()) * std::clamp(dt, 0.0f, 1.0f));
        }
    return AIStateType::Feeding;
}

// Clears the flag whichever way the meal ended, so the update's several exits needn't each do it.
void AIZombieState_Feeding1::OnExitState() {
    if (_zombieStateMachine) _zombieStateMachine->setFeeding(false);
}

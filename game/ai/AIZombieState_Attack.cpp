// Attack: standing off, facing the player and drawing the attacks.
#include "game/ai/AIZombieState_Attack.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/World.h"
#include "game/ai/AIZombieStateMachine.h"

namespace Morvane {
namespace {

// Attack animations are picked by a number in [1, 99].
int DrawAttack(engine::Random& rng) { return rng.Range(1, 100); }

}  // namespace

void AIZombieState_Attack::OnEnterState() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    zsm->NavAgentControl(true, false);
    zsm->setSeeking(0);
    zsm->setFeeding(false);
    zsm->setAttackType(DrawAttack(GetWorld().GetRandom()));
    zsm->setSpeed(settings._speed);
}

AIStateType AIZombieState_Attack::OnUpdate() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Attack;
    engine::World& world = GetWorld();
    const float dt = world.GetTime().DeltaTime();

    const float d = glm::distance(GetTransform().Position(), zsm->targetPosition());
    const float stop = settings._stoppingDistance;
    // Also stands still just outside the stopping distance, so it doesn't flicker between walking
    // and standing at the edge: with 1.0 it halts at anything under about 1.1.
    zsm->setSpeed(d < stop || std::abs(d - stop) < 0.1f ? 0.0f : settings._speed);

    if (zsm->VisualThreat.type() == AITargetType::Visual_Player) {
        zsm->SetTarget(zsm->VisualThreat);
        if (!zsm->inMeleeRange()) return Next(AIStateType::Pursuit);
        // Turns by script only while no animation holds a claim on root rotation, otherwise both
        // would rotate the body.
        if (zsm->rootRotationRefCount() == 0) FaceTowards(zsm->targetPosition(), dt * settings._slerpSpeed);
        zsm->setAttackType(DrawAttack(world.GetRandom()));
        return AIStateType::Attack;
    }

    // The player is out of sight and the state is about to end, so there are no later frames for a
    // gradual turn; it faces the last target in one step.
    if (zsm->rootRotationRefCount() == 0) FaceAtOnce(zsm->targetPosition());
    return world.GetRandom().Value() < 0.5f ? Next(AIStateType::Alerted) : Next(AIStateType::Idle);
}

// Zero lies outside the drawn range of 1 to 99, so no attack number outlives the state.
void AIZombieState_Attack::OnExitState() {
    if (_zombieStateMachine) _zombieStateMachine->setAttackType(0);
}

}  // namespace Morvane

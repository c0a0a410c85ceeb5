// Alerted: the search timer, the turn decisions, the scream and the hand-overs.
#include "game/ai/AIZombieState_Alerted.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/ai/AIZombieState_Patrol.h"

namespace Morvane {
namespace {

// Zero counts as positive, so a turn decision yields 1 or -1 and never 0, which would leave the
// zombie standing without turning.
int SignOf(float v) { return v >= 0.0f ? 1 : -1; }

// Drops the height, so a target on another floor or a slope doesn't distort the heading angles
// measured below.
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

// The clocks and _nextScream keep their in-class zeros, so a copy doesn't inherit the source's
// wait between screams.
AIZombieState_Alerted::AIZombieState_Alerted(const AIZombieState_Alerted& o)
    : AIZombieState(o), settings(o.settings) {}

void AIZombieState_Alerted::OnEnterState() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    engine::Random& rng = GetWorld().GetRandom();
    zsm->NavAgentControl(true, false);
    zsm->setSpeed(0.0f);
    zsm->setSeeking(0);
    zsm->setFeeding(false);
    zsm->setAttackType(0);
    // The draw overwrites the setting itself, because OnUpdate refills _timer from it; one visit
    // thus keeps the same search length throughout.
    settings._maxDuration = rng.Range(1.0f, 60.0f);
    _timer = settings._maxDuration;
    _directionChangeTimer = 0.0f;
    // Above zero only when the draw falls below the zombie's chance: 0.3 against a draw of 0.2
    // leaves 0.1 and permits a scream, while a draw of 0.7 leaves -0.4 and keeps it silent for the
    // visit. _nextScream is deliberately left alone here, since its wait spans visits.
    _screamChance = zsm->screamChance() - rng.Range(0.0f, 1.0f);
}

bool AIZombieState_Alerted::RequestWaypoint(bool increment) {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    // The call is also what makes the waypoint the target, so it must come before the type check,
    // which is how failure is noticed.
    const glm::vec3 waypoint = zsm->GetWaypointPosition(increment);
    if (zsm->targetType() != AITargetType::Waypoint) {
        WarnOnce(kWarnNoWaypoints, "has no waypoint to search towards");
        return false;
    }
    if (engine::NavAgent* agent = zsm->navAgent()) agent->SetDestination(waypoint);
    return true;
}

// Patrol hands a corner sharper than its own turn threshold back here, so patrolling resumes
// only inside both angles: between the two the zombie would swap states every frame, never
// turning and never walking.
float AIZombieState_Alerted::ResumePatrolAngle() const {
    float angle = settings._waypointAngleThreshold;
    if (_stateMachine)
        if (const auto* patrol = dynamic_cast<const AIZombieState_Patrol*>(_stateMachine->FindState(AIStateType::Patrol)))
            angle = std::min(angle, patrol->settings._turnOnSpotThreshold);
    return angle;
}

AIStateType AIZombieState_Alerted::OnUpdate() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Alerted;
    engine::World& world = GetWorld();
    engine::Random& rng = world.GetRandom();
    engine::NavAgent* agent = zsm->navAgent();
    const float dt = world.GetTime().DeltaTime();
    const float now = world.GetTime().TimeSinceStart();

    _timer -= dt;
    _directionChangeTimer += dt;

    // When the search runs out, the current waypoint replaces the target, and the update carries
    // on, so the waypoint branch below can hand over to Patrol in the same frame.
    if (_timer <= 0.0f) {
        // A fresh search needs somewhere to search; without one the zombie stands down.
        if (!RequestWaypoint(false)) return Next(AIStateType::Idle);
        if (agent) agent->SetIsStopped(false);
        _timer = settings._maxDuration;
    }

    // Unlike the timeout above, this asks for the following waypoint. Success ends the frame
    // before threats are looked at; with no waypoint to be had, the update goes on to them.
    if (agent && (agent->IsPathStale() || !agent->HasPath() || agent->PathStatus() != engine::NavPathStatus::Complete))
        if (RequestWaypoint(true)) return AIStateType::Alerted;

    if (zsm->VisualThreat.type() == AITargetType::Visual_Player) {
        zsm->SetTarget(zsm->VisualThreat);
        // Scream() stands last because calling it can start a scream; the chance and the wait must
        // already have passed.
        if (_screamChance > 0.0f && now > _nextScream && zsm->Scream()) {
            // The lowest float bars a second scream this visit, and _nextScream bars one in later
            // visits until the wait is over. Pursuit then follows on a later update that still
            // sees the player.
            _screamChance = std::numeric_limits<float>::lowest();
            _nextScream = now + settings._screamFrequency;
            return AIStateType::Alerted;
        }
        return Next(AIStateType::Pursuit);
    }
    if (zsm->AudioThreat.type() == AITargetType::Audio) {
        zsm->SetTarget(zsm->AudioThreat);
        _timer = settings._maxDuration;
    }
    // Checked after the sound, so a light seen in the same frame takes over as target. Either one
    // refills the timer, so the search only expires after a quiet spell.
    if (zsm->VisualThreat.type() == AITargetType::Visual_Light) {
        zsm->SetTarget(zsm->VisualThreat);
        _timer = settings._maxDuration;
    }
    if (zsm->AudioThreat.IsEmpty() && zsm->VisualThreat.type() == AITargetType::Visual_Food &&
        zsm->targetType() == AITargetType::None) {
        zsm->SetTarget(zsm->VisualThreat);
        return Next(AIStateType::Pursuit);
    }

    const AITargetType type = zsm->targetType();
    const glm::vec3 forward = Flat(GetTransform().Forward());
    const glm::vec3 here = GetTransform().Position();
    const bool turnDue = _directionChangeTimer > settings._directionChangeTime;
    // A sound or light already reached falls through to the last branch, where the zombie turns at
    // random.
    if ((type == AITargetType::Audio || type == AITargetType::Visual_Light) && !zsm->isTargetReached()) {
        const float a = FindSignedAngle(forward, Flat(zsm->targetPosition() - here));
        // Only a sound is chased; a light is merely turned towards. With the threshold at 10, a
        // sound 8 degrees off starts the chase and one 25 degrees off calls for more turning.
        if (type == AITargetType::Audio && std::abs(a) < settings._threatAngleThreshold)
            return Next(AIStateType::Pursuit);
        if (turnDue) {
            // A clever zombie turns towards the noise; a dull one picks a side.
            if (rng.Value() < zsm->intelligence())
                zsm->setSeeking(SignOf(a));
            else
                zsm->setSeeking(SignOf(rng.Range(-1.0f, 1.0f)));
            _directionChangeTimer = 0.0f;
        }
    } else if (type == AITargetType::Waypoint && agent && !agent->PathPending() && agent->HasPath()) {
        // Measured to the point the agent steers for next, not to the waypoint itself, which may
        // lie round a corner.
        const float a = FindSignedAngle(forward, Flat(agent->SteeringTarget() - here));
        if (std::abs(a) < ResumePatrolAngle()) return Next(AIStateType::Patrol);
        if (turnDue) {
            zsm->setSeeking(SignOf(a));
            _directionChangeTimer = 0.0f;
        }
    } else if (turnDue) {
        zsm->setSeeking(SignOf(rng.Range(-1.0f, 1.0f)));
        _directionChangeTimer = 0.0f;
    }

    if (zsm->rootRotationRefCount() > 0) return AIStateType::Alerted;
    // At 45 degrees a second, a 0.02 s frame with seeking at 1 turns 0.9 degrees; seeking at 0, as
    // on entry, turns nothing.
    const float degrees = dt * settings._slerpSpeed * static_cast<float>(zsm->seeking());
    if (degrees != 0.0f)
        GetTransform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) *
                                   GetTransform().Rotation());
    return AIStateType::Alerted;
}

}  // namespace Morvane

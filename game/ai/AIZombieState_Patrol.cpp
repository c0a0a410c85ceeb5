// Patrol: walking the waypoints, the turn-on-the-spot hand-over and the random glance.
#include "game/ai/AIZombieState_Patrol.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "game/ai/AIZombieStateMachine.h"

namespace Morvane {
namespace {

// Unsigned degrees between two directions on the ground plane (0 when either is nothing).
float FlatAngle(glm::vec3 a, glm::vec3 b) {
    // The vectors are by-value copies, so flattening them leaves the caller's alone. Without it a
    // steep corner straight ahead would count as a turn.
    a.y = 0.0f;
    b.y = 0.0f;
    const float la = glm::length(a), lb = glm::length(b);
    // A vector this short has no usable direction, and dividing by its length would blow up. The
    // answer 0 means "no turn", so a steering target at the zombie's own feet never hands over to
    // Alerted.
    if (la < 1e-6f || lb < 1e-6f) return 0.0f;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
    // hence the clamp. Forward (0,0,1) against (1,0,0) gives a dot of 0 and so 90 degrees, above
    // the default threshold of 80.
    return glm::degrees(std::acos(std::clamp(glm::dot(a / la, b / lb), -1.0f, 1.0f)));
}

}  // namespace

AIZombieState_Patrol::AIZombieState_Patrol() = default;

AIZombieState_Patrol::AIZombieState_Patrol(const AIZombieState_Patrol& o)
    : AIZombieState(o), settings(o.settings) {}

// Puts the state machine into its walking setup and asks for a route. The glance timer is not
// reset here, so its rhythm carries on from the last visit, unlike the warm-up.
void AIZombieState_Patrol::OnEnterState() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    zsm->NavAgentControl(true, false);
    zsm->setSeeking(0);
    zsm->setFeeding(false);
    zsm->setAttackType(0);
    _warmupTimer = 0.0f;
    // Asked for before the target type is tested below, so that the test sees the target as this
    // call leaves it. OnUpdate and OnDestinationReached keep the same order.
    const glm::vec3 waypoint = zsm->GetWaypointPosition(false);
    if (engine::NavAgent* agent = zsm->navAgent()) {
        // Without a waypoint there is nowhere to walk; the first update notices and stands.
        if (zsm->targetType() == AITargetType::Waypoint) agent->SetDestination(waypoint);
        // The empty-path branch of OnUpdate can leave the agent stopped when it hands over to
        // Idle; this releases it for the new visit.
        agent->SetIsStopped(false);
    }
}

// The order matters: first the path is checked, then threats and food, and only then is the zombie
// moved. A threat is thus answered even while a path is still being computed.
AIStateType AIZombieState_Patrol::OnUpdate() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Patrol;
    engine::NavAgent* agent = zsm->navAgent();
    const float dt = GetWorld().GetTime().DeltaTime();
    const bool pending = agent && agent->PathPending();

    // A pending path has no corners yet worth reading; it is waited for below.
    if (!pending) {
        // Without an agent the count is 0 as well, so such a zombie leaves through the branch
        // below, to Idle or to Alerted.
        const int corners = agent ? agent->GetPathCorners(_cornersPreAlloc.data(), kMaxCorners) : 0;
        if (corners == 0) {
            if (agent) {
                // The agent is halted and its old path dropped before a new one is asked for. The
                // halt is lifted only if a waypoint is found; on the way to Idle it stays.
                agent->SetIsStopped(true);
                agent->ResetPath();
            }
            const glm::vec3 waypoint = zsm->GetWaypointPosition(false);
            zsm->setSpeed(0.0f);
            if (zsm->targetType() != AITargetType::Waypoint) {
                WarnOnce(kWarnNoWaypoints, "has no waypoint to patrol to; stays idle");
                return Next(AIStateType::Idle);
            }
            // The destination is set before the hand-over, so the route is already requested when
            // Alerted takes over.
            if (agent) {
                agent->SetDestination(waypoint);
                agent->SetIsStopped(false);
            }
            return Next(AIStateType::Alerted);
        }
    }

    // next holds a value worth reading only when the call returns true.
    if (AIStateType next; AnswerCalmThreat(next)) return next;
    // A full zombie ignores food; a starving one goes for any inside its sensor.
    if (zsm->VisualThreat.type() == AITargetType::Visual_Food) {
        const float radius = zsm->sensorRadius();
        // Hunger is 1 minus satisfaction and must exceed the food's share of the sensor radius.
        // With satisfaction 0.4 and radius 10, food at 5 (0.6 > 0.5) is chased and food at 7 (0.6
        // < 0.7) is not. At satisfaction 1 even food at distance 0 is left. The radius test guards
        // the division.
        if (radius > 0.0f && 1.0f - zsm->satisfaction() > zsm->VisualThreat.distance() / radius) {
            zsm->SetTarget(zsm->VisualThreat);
            return Next(AIStateType::Pursuit);
        }
    }

    _warmupTimer += dt;
    if (pending || _warmupTimer < 0.0f) {
        // While the path is pending the zombie stands still but stays in Patrol, and returns
        // before the steering target is read.
        zsm->setSpeed(0.0f);
        return AIStateType::Patrol;
    }
    zsm->setSpeed(settings._speed);
    if (!agent) return AIStateType::Patrol;

    const glm::vec3 here = GetTransform().Position();
    // With the default threshold a corner 90 degrees to the side goes to Alerted, while one at 45
    // degrees is turned into while walking, by the slerp below.
    if (FlatAngle(GetTransform().Forward(), agent->SteeringTarget() - here) > settings._turnOnSpotThreshold)
        return Next(AIStateType::Alerted);

    // The transform is turned here only while no one holds a root rotation reference; otherwise
    // two sources would turn the zombie at once.
    if (zsm->rootRotationRefCount() == 0) {
        glm::vec3 desired = agent->DesiredVelocity();
        // Removing the height keeps the zombie upright on slopes. The length test that follows
        // protects normalize from a zero vector, which would give a NaN rotation.
        desired.y = 0.0f;
        if (glm::length(desired) > 1e-4f) {
            const glm::quat goal = glm::quatLookAtLH(glm::normalize(desired), glm::vec3(0.0f, 1.0f, 0.0f));
            // Each frame covers a share of the remaining turn: at 0.02 s and speed 5 that is a
            // tenth. A frame of 0.5 s would give 2.5, which the clamp cuts to 1, so the turn ends
            // on the goal and not past it.
            GetTransform().SetRotation(
                glm::slerp(GetTransform().Rotation(), goal, std::clamp(dt * settings._slerpSpeed, 0.0f, 1.0f)));
        }
    }

    // Pending frames have already returned, so a path that is missing or incomplete here is not
    // one still being computed. The waypoint is asked for with true, as on arrival, whereas entry
    // and the empty-path branch pass false.
    if (agent->IsPathStale() || !agent->HasPath() || agent->PathStatus() != engine::NavPathStatus::Complete) {
        const glm::vec3 waypoint = zsm->GetWaypointPosition(true);
        if (zsm->targetType() == AITargetType::Waypoint) agent->SetDestination(waypoint);
    }
    return AIStateType::Patrol;
}

// Reacts only to an arrival, and only while the target is a waypoint; reaching any other kind of
// target changes nothing here. The next leg starts without leaving Patrol.
void AIZombieState_Patrol::OnDestinationReached(bool isReached) {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm || !isReached || zsm->targetType() != AITargetType::Waypoint) return;
    const glm::vec3 waypoint = zsm->GetWaypointPosition(true);
    if (engine::NavAgent* agent = zsm->navAgent())
        if (zsm->targetType() == AITargetType::Waypoint) agent->SetDestination(waypoint);
}

// Every few seconds the glance is dropped and, with _randomHeadLookChance, a new point just
// ahead and to one side is picked for the targeter; while one is set the head follows the
// targeter, otherwise it looks at the target as every zombie state does.
void AIZombieState_Patrol::OnAnimatorIKUpdated() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    engine::Animator* animator = zsm->animator();
    engine::Entity* targeter = settings._randomLookTargeter.Get();
    // Both are needed for a glance: the animator to turn the head and the targeter to hold the
    // point. Lacking either, the base head look takes over.
    if (!animator || !targeter) {
        AIZombieState::OnAnimatorIKUpdated();
        return;
    }
    const float dt = GetWorld().GetTime().DeltaTime();
    engine::Random& rng = GetWorld().GetRandom();
    // The timer starts at 0, so the first pass with a targeter draws at once and later draws are
    // kGlanceInterval apart.
    _nextHeadLookTimer -= dt;
    if (_nextHeadLookTimer <= 0.0f) {
        _nextHeadLookTimer = kGlanceInterval;
        // The zero vector marks "no glance"; it stays if the draw below fails, and the test
        // further down then falls back to the base head look.
        _randomLookAtPosition = glm::vec3(0.0f);
        if (rng.Value() < settings._randomHeadLookChance) {
            glm::vec3 dir(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
            // Three draws close to 0 give a vector that cannot be normalised, so a fixed sideways
            // direction replaces it.
            dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(1.0f, 0.0f, 0.0f);
            engine::Transform* head = animator->Bone(engine::HumanBone::Head);
            const float headHeight = head ? head->Position().y : GetTransform().Position().y + 1.6f;
            // A unit vector added to the forward direction gives a point from 0 to 2 units ahead,
            // never behind. Its height is then replaced by the head's, or by 1.6 above the origin
            // when there is no head bone, so the glance is level.
            _randomLookAtPosition = GetTransform().Position() + dir + GetTransform().Forward();
            _randomLookAtPosition.y = headHeight;
            targeter->GetTransform().SetPosition(_randomLookAtPosition);
        }
    }
    if (_randomLookAtPosition == glm::vec3(0.0f)) {
        AIZombieState::OnAnimatorIKUpdated();
        return;
    }
    // Read back from the targeter and not from the stored point, so the head follows the targeter
    // if it is moved between draws.
    const glm::vec3 look = targeter->GetTransform().Position();
    const glm::vec3 to = look - GetTransform().Position();
    const float len = glm::length(to);
    const float angle =
        len > 0.0f ? glm::degrees(std::acos(std::clamp(glm::dot(to / len, GetTransform().Forward()), -1.0f, 1.0f)))
                   : 0.0f;
    // The weight falls with the angle from straight ahead: 1 at 0 degrees, 0.5 at 60, and 0 from
    // 120 on, so the head does not strain to look behind.
    const float wanted = 1.0f - std::clamp(angle / 120.0f, 0.0f, 1.0f);
    // Position and weight close a share dt of their gap each pass, about 2 percent at 0.02 s, so
    // the head drifts to the point instead of snapping. Both values live in the state machine and
    // so outlast this state.
    const glm::vec3 pos = zsm->currentLookAtPosition() + (look - zsm->currentLookAtPosition()) * dt;
    const float weight = zsm->currentLookAtWeight() + (wanted - zsm->currentLookAtWeight()) * dt;
    zsm->setCurrentLookAtPosition(pos);
    zsm->setCurrentLookAtWeight(weight);
    animator->LookAt(pos);
    animator->SetLookWeight(weight);
}

}  // namespace Morvane

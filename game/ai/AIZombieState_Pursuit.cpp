// Pursuit: the gait table, re-path pacing, the slow-down, facing and the target refresh.
#include "game/ai/AIZombieState_Pursuit.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/core/Store.h"
#include "game/environment/DayAndNightControl.h"

namespace Morvane {

AIZombieState_Pursuit::AIZombieState_Pursuit(const AIZombieState_Pursuit& o)
    : AIZombieState(o), settings(o.settings) {}

// Draws the gait, starts the clocks and asks for the first path. Entry cannot itself change state,
// so a failure is noted in m_giveUp and the first OnUpdate goes to Patrol.
void AIZombieState_Pursuit::OnEnterState() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    zsm->NavAgentControl(true, false);
    zsm->setSeeking(0);
    zsm->setFeeding(false);
    zsm->setAttackType(0);

    // The gait: the first entry whose running sum reaches the draw (entries of 0 never win).
    const float r = GetWorld().GetRandom().Value();
    const std::array<float, 3>& table = zsm->TargetDistance() < 10.0f ? settings.rateTable1 : settings.rateTable2;
    float sum = 0.0f;
    // With rateTable1 and a draw of 0.75 the sum is 0.7, too small, then 0.9, so index 1 wins and
    // the speed is 2. If a table's sum never reaches the draw, _speed keeps its earlier value.
    for (size_t i = 0; i < table.size(); ++i) {
        sum += table[i];
        if (table[i] > 0.0f && sum >= r) {
            settings._speed = static_cast<float>(i + 1);
            break;
        }
    }
    // No running in the first days. Without a level clock the zombie counts as in its first day.
    const DayAndNightControl* clock = Store::Find<DayAndNightControl>(Store::LevelClock);
    const int day = clock ? clock->settings.currentDay : 1;
    // Only a drawn 3 is changed, to 2; walk and jog pass through.
    if (day < kRunningDay) settings._speed = std::min(2.0f, settings._speed);

    // Being equal to _speed means "not slowed down yet"; OnUpdate relies on this to draw the
    // slower speed.
    _modifiedSpeed = settings._speed;
    _timer = 0.0f;
    _repathTimer = 0.0f;
    m_repaths = 0;
    m_giveUp = false;
    if (zsm->targetType() == AITargetType::None) {
        WarnOnce(kWarnNoPath, "has nothing to chase (its target is empty or off the navmesh); patrols instead");
        m_giveUp = true;
        return;
    }
    // The agent is released only once a destination was accepted; otherwise the visit ends with
    // the next update.
    if (!SetDestinationOnMesh(zsm->targetPosition())) {
        m_giveUp = true;
        return;
    }
    if (engine::NavAgent* agent = zsm->navAgent()) agent->SetIsStopped(false);
}

// Without an agent the answer is false, so no re-path is asked for.
bool AIZombieState_Pursuit::HeadedAwayFrom(const engine::NavAgent* agent, const glm::vec3& position) {
    if (!agent) return false;
    const glm::vec3 d = agent->Destination() - position;
    // Squares are compared to save a root. Offsets of 0.2 and 0.2 give 0.08, above 0.0625, so the
    // player has moved; 0.1 and 0.2 give 0.05, which is still within tolerance.
    return d.x * d.x + d.z * d.z > kRepathTolerance * kRepathTolerance;
}

// The clock restarts even if no destination could be set, so a failed try also waits out the full
// pace before the next one.
void AIZombieState_Pursuit::Repath(const glm::vec3& position) {
    SetDestinationOnMesh(position);
    _repathTimer = 0.0f;
    ++m_repaths;
}

// Checks run from ending the chase to steering it: time limit, attack, arrival, broken path, then
// speed, facing and finally the choice of target. Each earlier return skips the later steps for
// that frame.
AIStateType AIZombieState_Pursuit::OnUpdate() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Pursuit;
    if (m_giveUp) return Next(AIStateType::Patrol);
    engine::World& world = GetWorld();
    engine::NavAgent* agent = zsm->navAgent();
    const float dt = world.GetTime().DeltaTime();

    _timer += dt;
    _repathTimer += dt;
    if (_timer > settings._maxDuration) return Next(AIStateType::Patrol);

    // Tested before arrival, so food without a collider never reaches Feeding.
    if (zsm->targetType() == AITargetType::Visual_Food && !zsm->target().collider()) {
        WarnOnce(kWarnFoodWithoutCollider, "chases food that has no collider; patrols instead");
        return Next(AIStateType::Patrol);
    }
    if (zsm->targetType() == AITargetType::Visual_Player && zsm->inMeleeRange()) return Next(AIStateType::Attack);

    // Read once and used for both the arrival and the facing below, so one frame does not work
    // with two answers.
    const bool reached = zsm->isTargetReached();
    if (reached) {
        const AITargetType t = zsm->targetType();
        // The place of a sound or light has been reached, so the target is cleared before Alerted
        // takes over. A reached player matches neither test and goes on to the facing step.
        if (t == AITargetType::Audio || t == AITargetType::Visual_Light) {
            zsm->ClearTarget();
            return Next(AIStateType::Alerted);
        }
        if (t == AITargetType::Visual_Food) return Next(AIStateType::Feeding);
    }

    const bool pending = agent && agent->PathPending();
    // A pending path is excused from the last two tests, since it may have no route or final
    // status yet. Without that, a re-path could throw the zombie out of the chase.
    if (!agent || agent->IsPathStale() || (!agent->HasPath() && !pending) ||
        (!pending && agent->PathStatus() != engine::NavPathStatus::Complete))
        return Next(AIStateType::Alerted);

    if (pending) {
        zsm->setSpeed(0.0f);
    } else if (zsm->TargetDistance() > kSlowDownDistance) {
        // Getting beyond kSlowDownDistance again restores the gait, so the next approach draws a
        // slower speed anew.
        _modifiedSpeed = settings._speed;
        zsm->setSpeed(settings._speed);
    } else {
        // Draws only while the speed still equals the gait; once a different value is drawn it is
        // kept until the target gets away. A runner at 3 drops to 1.5 with a chance of 0.8,
        // otherwise to 1.
        if (_modifiedSpeed == settings._speed)
            _modifiedSpeed = world.GetRandom().Value() < 0.8f ? settings._speed * 0.5f : 1.0f;
        zsm->setSpeed(_modifiedSpeed);
    }

    if (!pending) {
        const bool rootTurns = zsm->rootRotationRefCount() > 0;
        // The slot is checked as well as the target: a player who is the target but no longer seen
        // is not turned to at once.
        if (!rootTurns && zsm->targetType() == AITargetType::Visual_Player &&
            zsm->VisualThreat.type() == AITargetType::Visual_Player && reached) {
            FaceAtOnce(zsm->targetPosition());
        } else if (!rootTurns && !reached) {
            // Until arrival the zombie turns gradually along the agent's wanted velocity, kept
            // flat so that it stays upright.
            glm::vec3 desired = agent->DesiredVelocity();
            desired.y = 0.0f;
            if (glm::length(desired) > 1e-4f) {
                const glm::quat goal = glm::quatLookAtLH(glm::normalize(desired), glm::vec3(0.0f, 1.0f, 0.0f));
                GetTransform().SetRotation(
                    glm::slerp(GetTransform().Rotation(), goal, std::clamp(dt * settings._slerpSpeed, 0.0f, 1.0f)));
            }
        } else if (reached) {
            // Arrived, but either root rotation is in charge or there is no player in sight to
            // face, so Alerted takes over.
            return Next(AIStateType::Alerted);
        }
    }

    // The type is copied before any SetTarget below, so the branches judge the target this frame
    // began with. The two slots are references into the state machine.
    const AITargetType targetType = zsm->targetType();
    AITarget& visual = zsm->VisualThreat;
    AITarget& audio = zsm->AudioThreat;
    if (visual.type() == AITargetType::Visual_Player) {
        // The target is the visual slot's own record, so it always equals the player: whether
        // the player moved is told by where the agent is headed.
        const bool same = !HeadedAwayFrom(agent, visual.position());
        // Done before the re-path, which reads the position back from the target.
        zsm->SetTarget(visual);
        // The wait grows with distance but is held within bounds. By default a player at 20 gives
        // 0.7 s, one at 1 gives 0.035, raised to 0.05, and one at 200 gives 7, cut to 5.
        if (!same &&
            std::clamp(visual.distance() * settings._repathDistanceMultiplier, settings._repathVisualMinDuration,
                       settings._repathVisualMaxDuration) < _repathTimer)
            Repath(zsm->targetPosition());
        return AIStateType::Pursuit;
    }
    // The player was lost from sight: the zombie keeps heading for its last destination, and
    // neither lights nor sounds distract it.
    if (targetType == AITargetType::Visual_Player) return AIStateType::Pursuit;
    if (visual.type() != AITargetType::Visual_Light) {
        if (audio.type() != AITargetType::Audio) return AIStateType::Pursuit;
        if (targetType == AITargetType::Audio) {
            // The same pacing with the audio bounds: a sound at distance 4 gives 0.14 s, raised to
            // the default minimum of 0.25.
            if (zsm->targetPosition() != audio.position() &&
                std::clamp(audio.distance() * settings._repathDistanceMultiplier, settings._repathAudioMinDuration,
                           settings._repathAudioMaxDuration) < _repathTimer)
                Repath(audio.position());
            zsm->SetTarget(audio);
            return AIStateType::Pursuit;
        }
        // A sound outranks food: it becomes the target, and Alerted takes over.
        if (targetType == AITargetType::Visual_Food) {
            zsm->SetTarget(audio);
            return Next(AIStateType::Alerted);
        }
        return AIStateType::Pursuit;
    }
    // A light in sight.
    if (targetType == AITargetType::Visual_Food || targetType == AITargetType::Audio) {
        // A light outranks both food and sound.
        zsm->SetTarget(visual);
        return Next(AIStateType::Alerted);
    }
    if (targetType == AITargetType::Visual_Light) {
        // The collider's index tells whether this is the light already being chased; -1 stands for
        // a light without one. The same light is followed on, while a different one becomes the
        // target and goes through Alerted first.
        const int lightId = visual.collider() ? static_cast<int>(visual.collider()->Id().index) : -1;
        if (zsm->targetColliderID() == lightId) {
            if (zsm->targetPosition() != visual.position() &&
                std::clamp(visual.distance() * settings._repathDistanceMultiplier, settings._repathVisualMinDuration,
                           settings._repathVisualMaxDuration) < _repathTimer)
                Repath(visual.position());
            zsm->SetTarget(visual);
            return AIStateType::Pursuit;
        }
        zsm->SetTarget(visual);
        return Next(AIStateType::Alerted);
    }
    return AIStateType::Pursuit;
}

}  // namespace Morvane

// Zombie state base: binding, root motion with the speed modifier, perception, head look and
// the shared helpers of the states.
#include "game/ai/AIZombieState.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/core/PhysicsLayer.h"

namespace Morvane {
namespace {

constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kSoundEmitterTag = "AI Sound Emitter";
constexpr std::string_view kFoodTag = "AI Food";

// The layer's number by name, else the game's fixed number for it (worlds that never named
// their layers), -1 when there is neither.
int LayerOr(engine::World& world, std::string_view name, int fallback) {
    // A negative result counts as an unknown name. The fallback is returned as given, so a caller
    // passing -1 must be ready to get -1 back.
    const int layer = engine::Physics::LayerFromName(world, name);
    return layer >= 0 ? layer : fallback;
}

// Turns a layer number into its mask bit, for example 3 into 8. Numbers outside 0 to 31 give 0, so
// an absent layer adds nothing to a mask and the shift stays defined.
int Bit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }

const char* StateName(AIStateType t) {
    switch (t) {
        case AIStateType::None: return "None";
        case AIStateType::Idle: return "Idle";
        case AIStateType::Alerted: return "Alerted";
        case AIStateType::Patrol: return "Patrol";
        case AIStateType::Attack: return "Attack";
        case AIStateType::Feeding: return "Feeding";
        case AIStateType::Pursuit: return "Pursuit";
        case AIStateType::Dead: return "Dead";
        case AIStateType::Rise: return "Rise";
    }
    // Reached only by a value outside the enumeration, so log text gets a printable name in every
    // case.
    return "?";
}

}  // namespace

// Resolves the layers once at creation and keeps them as masks; layers named later are not picked
// up. The trailing 1 in both masks is layer 0. The visual mask differs from the player mask only
// by the aggravator layer, which has no fallback number and drops out when the world does not name
// it.
void AIZombieState::OnCreate() {
    engine::World& world = GetWorld();
    const int player = LayerOr(world, "Player", PhysicsLayer::PLAYER);
    const int enemy = LayerOr(world, "Enemy", PhysicsLayer::ENEMY);
    const int aggravator = LayerOr(world, "Visual Aggravator", -1);
    _bodyPartLayer = enemy;
    _playerLayerMask = Bit(player) | Bit(enemy) | 1;
    _visualLayerMask = Bit(player) | Bit(enemy) | Bit(aggravator) | 1;
}

// Binds only to a machine whose exact type is AIZombieStateMachine; a null, a base machine or a
// further subclass leaves both the base pointer and the typed one as they were. The exact test is
// what makes the static_cast valid. The other methods here test for a missing machine before using
// it.
void AIZombieState::SetStateMachine(AIStateMachine* stateMachine) {
    if (stateMachine && typeid(*stateMachine) == typeid(AIZombieStateMachine)) {
        AIState::SetStateMachine(stateMachine);
        _zombieStateMachine = static_cast<AIZombieStateMachine*>(stateMachine);
    }
}

// Root motion reaches the character by two routes: position as a velocity for the navigation
// agent, rotation written straight to the transform. Each applies only while at least one
// animation state has requested it.
void AIZombieState::OnAnimatorUpdated() {
    if (!_zombieStateMachine) return;
    engine::Animator* animator = _zombieStateMachine->animator();
    if (!animator) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    // The root delta is a distance per frame, so it is divided by the frame time to get a
    // velocity; a zero frame time would divide by zero. A delta of 0.03 in 0.02 s with a speed
    // modifier of 2 gives 3 units per second.
    if (_zombieStateMachine->useRootPosition() && dt > 0.0f)
        if (engine::NavAgent* agent = _zombieStateMachine->navAgent())
            agent->SetVelocity(animator->RootDeltaPosition() / dt * _zombieStateMachine->speedModifier());
    if (_zombieStateMachine->useRootRotation()) _zombieStateMachine->GetTransform().SetRotation(animator->RootRotation());
}

// Sorts one sensor contact into the machine's visual or audio slot, keeping the nearest of its
// kind. A player outranks other visual threats, and food is taken only when neither a player, a
// light nor a sound is present. Exit needs no handling: the slots are cleared every physics step,
// so a contact that has ended is simply not written again.
void AIZombieState::OnTriggerEvent(AITriggerEventType eventType, engine::Collider& other) {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm || eventType == AITriggerEventType::Exit) return;
    // Most of what a sensor touches in a crowd is other zombies: sort by tag before any sums.
    const engine::Entity& e = other.GetEntity();
    const bool player = e.HasTag(kPlayerTag);
    const bool noise = !player && e.HasTag(kSoundEmitterTag);
    if (!player && !noise && !e.HasTag(kFoodTag)) return;
    engine::World& world = GetWorld();
    const AITargetType visualType = zsm->VisualThreat.type();
    const glm::vec3 sensor = zsm->sensorPosition();

    if (player) {
        const glm::vec3 at = other.GetTransform().Position();
        const float d = glm::distance(sensor, at);
        // A player replaces a light or food at any distance; only against another player does the
        // nearer one win.
        if (visualType != AITargetType::Visual_Player || d < zsm->VisualThreat.distance()) {
            engine::CastHit hit;
            // Tracking short-circuits the visibility test, so a player already being tracked is
            // noticed outside the view cone too.
            if (zsm->isTrackingPlayer() || ColliderIsVisible(other, hit, _playerLayerMask)) {
                zsm->VisualThreat.Set(world, AITargetType::Visual_Player, &other, at, d);
                // Set empties the slot when the player stands too far from the navigation mesh, so
                // an empty slot here means the sighting was refused.
                if (zsm->VisualThreat.IsEmpty())
                    WarnOnce(kWarnOffMeshPlayer,
                             fmt::format("sees the player at ({:.1f}, {:.1f}, {:.1f}) off the navmesh and ignores it",
                                         at.x, at.y, at.z));
                zsm->StartPlayerTracking();
            }
        }
        return;
    }

    if (noise) {
        // Loudness is read from the sphere's radius, so other shapes cannot act as sound emitters;
        // the check also guards the cast below.
        if (other.Shape() != engine::ColliderShape::Sphere) return;
        glm::vec3 centre(0.0f);
        float radius = 0.0f;
        ConvertSphereColliderToWorldSpace(static_cast<const engine::SphereShape*>(&other), centre, radius);
        // The radius is a divisor below.
        if (radius <= 0.0f) return;
        const float d = glm::distance(sensor, centre);
        // Reaches r / (2 - hearing): the whole radius with hearing 1, half of it with 0.
        const float q = d / radius;
        // With hearing 0.5 and radius 12, a sound 6 away gives 0.5 + 0.25 = 0.75 and is heard,
        // while one 9 away gives 0.75 + 0.375 = 1.125 and is not. The limit is 12 / 1.5 = 8.
        if (q + q * (1.0f - zsm->hearing()) > 1.0f) return;
        if (d < zsm->AudioThreat.distance()) zsm->AudioThreat.Set(world, AITargetType::Audio, &other, centre, d);
        // A zombie that hears something does not go for food, whichever contact came first.
        if (!zsm->AudioThreat.IsEmpty() && zsm->VisualThreat.type() == AITargetType::Visual_Food) zsm->VisualThreat.Clear();
        return;
    }

    // Food.
    if (visualType == AITargetType::Visual_Player || visualType == AITargetType::Visual_Light) return;
    // This is the other half of the sound-over-food rule: a sound already recorded blocks food
    // here, and a sound arriving later clears it above.
    if (zsm->satisfaction() > 1.0f || !zsm->AudioThreat.IsEmpty()) return;
    const glm::vec3 at = other.GetTransform().Position();
    const float d = glm::distance(at, sensor);
    engine::CastHit hit;
    // The cheap distance comparison comes first, so the angle is worked out only for food nearer
    // than what the slot holds. An empty slot has infinite distance and lets the first food
    // through.
    if (d < zsm->VisualThreat.distance() && ColliderIsVisible(other, hit, _visualLayerMask))
        zsm->VisualThreat.Set(world, AITargetType::Visual_Food, &other, at, d);
}

bool AIZombieState::ColliderIsVisible(engine::Collider& other, engine::CastHit& hitInfo, int /*layerMask*/) {
    if (!_zombieStateMachine) return false;
    hitInfo = engine::CastHit{};
    const glm::vec3 to = other.GetTransform().Position() - _zombieStateMachine->sensorPosition();
    const glm::vec3 forward = GetTransform().Forward();
    float angle = 0.0f;
    const float len = glm::length(to);
    // At zero distance there is no direction, so the angle stays 0, as if dead ahead. The clamp
    // keeps rounding from pushing the dot product just past 1, where acos returns NaN.
    if (len > 0.0f) angle = glm::degrees(std::acos(std::clamp(glm::dot(to / len, forward), -1.0f, 1.0f)));
    // Deliberately no line-of-sight ray: only a negative sight with the other outside the
    // cone makes it invisible.
    if (hitInfo.distance > _zombieStateMachine->sight() && angle > _zombieStateMachine->fov() * 0.5f) return false;
    return true;
}

// Looks at the target at head height, easing both the point and the weight by the frame's
// delta; the weight fades out as the target swings to 120 degrees off the nose.
void AIZombieState::OnAnimatorIKUpdated() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    engine::Animator* animator = zsm->animator();
    if (!animator) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    // Without a target these two starting values stand: the weight eases towards 0 while the look
    // point stays where it was, so the head relaxes without swinging elsewhere.
    float wanted = 0.0f;
    glm::vec3 look = zsm->currentLookAtPosition();
    if (zsm->targetType() != AITargetType::None) {
        engine::Transform* head = animator->Bone(engine::HumanBone::Head);
        // A skeleton without a head bone is treated as having its head 1.6 units above the
        // character's origin.
        const float headHeight = head ? head->Position().y : GetTransform().Position().y + 1.6f;
        const glm::vec3 target = zsm->targetPosition();
        look = glm::vec3(target.x, headHeight, target.z);
        const glm::vec3 to = look - GetTransform().Position();
        const float len = glm::length(to);
        const float angle =
            len > 0.0f ? glm::degrees(std::acos(std::clamp(glm::dot(to / len, GetTransform().Forward()), -1.0f, 1.0f)))
                       : 0.0f;
        // A target 30 degrees off gives 1 - 0.25 = 0.75, one at 60 gives 0.5, and anything from
        // 120 degrees on gives 0.
        wanted = 1.0f - std::clamp(angle / 120.0f, 0.0f, 1.0f);
    }
    // Each frame closes a fraction dt of the remaining gap. At 0.02 s a weight of 0 heading for
    // 0.75 moves to 0.015. The results are stored on the machine, so the easing carries on when
    // the current state changes.
    const glm::vec3 pos = zsm->currentLookAtPosition() + (look - zsm->currentLookAtPosition()) * dt;
    const float weight = zsm->currentLookAtWeight() + (wanted - zsm->currentLookAtWeight()) * dt;
    zsm->setCurrentLookAtPosition(pos);
    zsm->setCurrentLookAtWeight(weight);
    animator->LookAt(pos);
    animator->SetLookWeight(weight);
}

// Picks the reaction to a light, a player or a sound, with sight before sound; food is left to the
// caller. On true the threat slot itself has become the target, not a copy, so later changes to
// the slot show in the target. On false neither the target nor next is touched.
bool AIZombieState::AnswerCalmThreat(AIStateType& next) {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return false;
    if (zsm->VisualThreat.type() == AITargetType::Visual_Light) {
        zsm->SetTarget(zsm->VisualThreat);
        next = Next(AIStateType::Alerted);
        return true;
    }
    if (zsm->VisualThreat.type() == AITargetType::Visual_Player) {
        zsm->SetTarget(zsm->VisualThreat);
        next = Next(AIStateType::Pursuit);
        return true;
    }
    if (zsm->AudioThreat.type() == AITargetType::Audio) {
        zsm->SetTarget(zsm->AudioThreat);
        next = Next(AIStateType::Alerted);
        return true;
    }
    return false;
}

// Returns the requested type on every path; its only effect is a warning when the table has no
// such state. Asking for the current type skips the lookup.
AIStateType AIZombieState::Next(AIStateType next) {
    if (!_stateMachine || next == _stateMachine->currentStateType()) return next;
    if (_stateMachine->FindState(next)) return next;
    // Shifting by the state number gives each missing state its own bit, so a warning about
    // Pursuit does not silence a later one about Feeding.
    const uint32_t bit = kWarnMissingStateBase << static_cast<int>(next);
    if (_stateMachine->FindState(AIStateType::Idle))
        WarnOnce(bit, fmt::format("has no {} state; falls back to Idle", StateName(next)));
    else
        WarnOnce(bit, fmt::format("has no {} state and no Idle state; stays in {}", StateName(next),
                                  StateName(GetStateType())));
    return next;
}

// The zombie's first state keeps the record for all of them, so a zombie reports each kind of
// bad input once whichever of its states meets it.
bool AIZombieState::WarnOnce(uint32_t what, std::string_view text) {
    AIZombieState* keeper = Get<AIZombieState>();
    if (!keeper) keeper = this;
    if (keeper->m_warned & what) return false;
    keeper->m_warned |= what;
    engine::Log::Warn("[AI] {} {}", GetEntity().Name(), text);
    return true;
}

// Moves the agent towards the mesh point nearest to p and returns whether a destination was set.
// The three failures below share one warning bit, so only the first of them is logged for a
// zombie.
bool AIZombieState::SetDestinationOnMesh(const glm::vec3& p) {
    engine::NavAgent* agent = _zombieStateMachine ? _zombieStateMachine->navAgent() : nullptr;
    if (!agent) return false;
    const engine::NavMesh* mesh = GetWorld().FindModule<engine::NavMesh>();
    if (!mesh || !mesh->IsBaked()) {
        WarnOnce(kWarnNoPath, "has no navmesh to walk on");
        return false;
    }
    // The search is limited to areas this agent may walk, whereas AITarget::Set accepts any area.
    // A target can therefore be accepted and still be refused here.
    const std::optional<engine::NavHit> on =
        mesh->NearestPoint(p, AITarget::kNavMeshAcceptDistance, agent->settings.areaMask);
    if (!on) {
        WarnOnce(kWarnNoPath, fmt::format("cannot reach ({:.1f}, {:.1f}, {:.1f}): off the navmesh", p.x, p.y, p.z));
        return false;
    }
    if (agent->SetDestination(on->position)) return true;
    WarnOnce(kWarnNoPath, "cannot plan a path from where it stands");
    return false;
}

// Returns a unit vector in the ground plane, or zero when the character points straight up or
// down; callers must allow for the zero.
glm::vec3 AIZombieState::FlatForward() const {
    glm::vec3 f = GetTransform().Forward();
    f.y = 0.0f;
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : glm::vec3(0.0f);
}

void AIZombieState::FaceAtOnce(const glm::vec3& point) {
    engine::Transform& t = GetTransform();
    glm::vec3 to = point - t.Position();
    // Dropping the height difference keeps the character upright when the point is above or below
    // it.
    to.y = 0.0f;
    // A point directly overhead or underfoot leaves no heading, and normalizing a zero vector
    // would give NaN, so the rotation is kept.
    if (glm::length(to) < 1e-6f) return;
    t.SetRotation(glm::quatLookAtLH(glm::normalize(to), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// Turns a fraction t of the way to the point, measured from the present rotation: with 90 degrees
// to go, t = 0.5 turns 45 and t = 1 faces it fully. Clamping stops a large t from overshooting.
void AIZombieState::FaceTowards(const glm::vec3& point, float t) {
    engine::Transform& tr = GetTransform();
    glm::vec3 to = point - tr.Position();
    to.y = 0.0f;
    if (glm::length(to) < 1e-6f) return;
    const glm::quat goal = glm::quatLookAtLH(glm::normalize(to), glm::vec3(0.0f, 1.0f, 0.0f));
    tr.SetRotation(glm::slerp(tr.Rotation(), goal, std::clamp(t, 0.0f, 1.0f)));
}

}  // namespace Morvane

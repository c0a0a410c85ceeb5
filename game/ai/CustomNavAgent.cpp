// The rigid-body navigation agent: fixed agent answers, a navmesh path planned at once, the
// avoidance turn and the touching-another-character flag.
#include "game/ai/CustomNavAgent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameManager.h"
#include "game/core/Store.h"

namespace Morvane {
namespace {

constexpr const char* kAIEntityTag = "AI Entity";
// How far beyond the capsule's surface a touch still counts when checking whether a
// collision has ended (the solver keeps resting bodies a hair apart).
constexpr float kTouchSkin = 0.03f;

// Degrees about the vertical of a rotation's forward direction (0 along +Z, 90 along +X).
float YawDegrees(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

glm::quat YawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

// Uniform point inside the unit circle.
glm::vec2 InsideUnitCircle(engine::Random& rng) {
    const float angle = rng.Range(0.0f, 6.2831853f);
    const float r = std::sqrt(rng.Value());
    return glm::vec2(std::cos(angle), std::sin(angle)) * r;
}

}  // namespace

CustomNavAgent::CustomNavAgent() { m_path.corners.reserve(kMaxCorners); }

CustomNavAgent::CustomNavAgent(const CustomNavAgent& o)
    : engine::Component(o),
      settings(o.settings),
      _inteligence(o._inteligence),
      _destination(o._destination),
      _isStopped(o._isStopped) {
    m_path.corners.reserve(kMaxCorners);
}

void CustomNavAgent::OnStart() {
    _gameManager = Store::Get<Velmora::GameManager>(Store::GameManager);
    _rigidbody = Get<engine::RigidBody>();
    _collider = Get<engine::CapsuleShape>();
}

void CustomNavAgent::SetDestination(const glm::vec3& position) {
    _destination = position;
    m_path.Clear();
    engine::NavMesh* mesh = GetWorld().FindModule<engine::NavMesh>();
    if (!mesh || !mesh->IsBaked()) return;
    // Planned here and now: whoever reads the corners next sees this destination's path.
    if (!mesh->FindPath(GetTransform().Position(), position, engine::NavArea::kAllAreas, m_path))
        engine::Log::Warn("[ai] {}: no navmesh path to ({}, {}, {})", GetEntity().Name(), position.x, position.y,
                          position.z);
}

engine::NavPathStatus CustomNavAgent::pathStatus() const {
    return glm::distance(_destination, GetTransform().Position()) < kCompleteDistance ? engine::NavPathStatus::Complete
                                                                                     : engine::NavPathStatus::Partial;
}

glm::vec3 CustomNavAgent::steeringTarget() const {
    const glm::vec3 here = GetTransform().Position();
    for (const glm::vec3& c : m_path.corners) {
        glm::vec3 d = c - here;
        d.y = 0.0f;
        if (glm::length(d) > kCompleteDistance) return c;
    }
    return m_path.corners.empty() ? here : m_path.corners.back();
}

glm::vec3 CustomNavAgent::ColliderPosition() const {
    engine::CapsuleShape* capsule = _collider.Get();
    if (!capsule) capsule = Get<engine::CapsuleShape>();
    if (!capsule) return GetTransform().Position();
    return capsule->GetTransform().ToWorld(capsule->Center());
}

glm::vec3 CustomNavAgent::Velocity() const {
    engine::RigidBody* rb = _rigidbody.Get();
    return rb ? rb->Velocity() : glm::vec3(0.0f);
}

void CustomNavAgent::SetVelocity(const glm::vec3& v) {
    if (engine::RigidBody* rb = _rigidbody.Get()) rb->SetVelocity(v);
}

float CustomNavAgent::Radius() const {
    engine::RigidBody* rb = _rigidbody.Get();
    if (!rb) return -1.0f;
    engine::CapsuleShape* capsule = _collider.Get();
    const float r = capsule ? capsule->Radius() : 0.0f;
    const glm::vec3 s = rb->GetTransform().LocalScale();
    return r * std::max({s.x, s.y, s.z});
}

// The player's position, plus half the spread ahead of the player, plus a random
// offset within the spread; the spread is 6 units for a dull agent and 4 for a clever one.
glm::vec3 CustomNavAgent::GetRandomWaypointPosition() {
    const float r = (1.0f - _inteligence) * 2.0f + 4.0f;
    glm::vec3 origin(0.0f), forward(0.0f, 0.0f, 1.0f);
    engine::Entity* player = nullptr;
    if (Velmora::GameManager::instance()) player = Velmora::GameManager::Player();
    if (player) {
        origin = player->GetTransform().Position();
        forward = player->GetTransform().Forward();
    } else {
        engine::Log::Warn("[ai] {}: no player to pick a waypoint around; using the origin", GetEntity().Name());
    }
    const glm::vec2 c = InsideUnitCircle(GetWorld().GetRandom());
    return origin + forward * r * 0.5f + glm::vec3(c.x * r, 0.0f, c.y * r);
}

void CustomNavAgent::OnFixedStep() {
    if (engine::RigidBody* rb = _rigidbody.Get()) {
        const glm::vec3 v = rb->Velocity();
        engine::Log::Debug("[ai] velocity: ({}, {}, {})", v.x, v.y, v.z);
    }
    Avoid();
    if (isColliding && !StillTouchingAnotherCharacter()) isColliding = false;
}

// Casts a sphere a short way ahead of the moving body. Another character's body in the way
// (a hit with a rigid body whose root is not ours; walls and our own parts do not count)
// turns the body a quarter turn from its current heading, eased by _slerpSpeed. The turn
// goes to the left while the heading points towards -X and to the right otherwise.
void CustomNavAgent::Avoid() {
    engine::RigidBody* rb = _rigidbody.Get();
    if (!rb || glm::length(rb->Velocity()) <= kMinAvoidSpeed) return;

    const glm::vec3 forward = GetTransform().Forward();
    // Triggers (sensor spheres, sound emitters) are not obstacles.
    std::optional<engine::CastHit> hit = engine::Physics::CastSphere(
        GetWorld(), ColliderPosition(), kAvoidRadius, forward, kAvoidDistance, settings.avoidLayerMask,
        engine::QueryTriggers::Ignore);
    if (!hit || !hit->rigidbody) return;
    if (&hit->rigidbody->GetTransform().Root() == &GetTransform().Root()) return;

    const glm::vec3 right = glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat current = rb->Rotation();
    const float currentYaw = YawDegrees(current);
    // A quarter turn from where the body is heading now.
    const float angle = (right.z < 0.0f ? -90.0f : 90.0f) + currentYaw;
    const glm::quat goal = YawRotation(angle);

    engine::Log::Debug("[ai] hit name: {}", hit->entity ? hit->entity->Name() : std::string());
    engine::Log::Debug("[ai] right: ({}, {}, {}), angle:{}", right.x, right.y, right.z, angle);
    engine::Log::Debug("[ai] rotation: {} -> {}", currentYaw, angle);

    const float t = std::clamp(GetWorld().GetTime().DeltaTime() * settings._slerpSpeed, 0.0f, 1.0f);
    rb->TurnTo(glm::slerp(current, goal, t));
}

void CustomNavAgent::OnContactBegin(const engine::Contact& contact) {
    if (!contact.entity || !contact.entity->HasTag(kAIEntityTag)) return;
    isColliding = true;
    engine::Log::Debug("[ai] colliding with {}", contact.entity->Name());
}

// The engine reports only the start of a collision, so its end is found by looking: any
// collider tagged "AI Entity" outside our own hierarchy within a hair of the capsule's two
// end spheres means we still touch.
bool CustomNavAgent::StillTouchingAnotherCharacter() {
    engine::CapsuleShape* capsule = _collider.Get();
    if (!capsule) return false;
    const engine::Transform& t = capsule->GetTransform();
    const glm::vec3 s = t.WorldScale();
    const int axis = capsule->Direction();
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::abs(s[i]));
    const float radius = capsule->Radius() * across;
    const float half = std::max(0.0f, capsule->Height() * std::abs(s[axis]) * 0.5f - radius);
    glm::vec3 axisDir(0.0f);
    axisDir[axis] = 1.0f;
    const glm::vec3 centre = t.ToWorld(capsule->Center());
    const glm::vec3 along = t.ToWorldDirection(axisDir) * half;
    const engine::Transform& root = GetTransform().Root();
    for (const glm::vec3& end : {centre - along, centre + along}) {
        engine::Physics::Overlap(GetWorld(), end, radius + kTouchSkin, engine::kAllLayers,
                                       engine::QueryTriggers::Ignore, m_overlaps);
        for (engine::Collider* c : m_overlaps)
            if (c->GetEntity().HasTag(kAIEntityTag) && &c->GetTransform().Root() != &root) return true;
    }
    return false;
}

}  // namespace Morvane

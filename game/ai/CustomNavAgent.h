// A navigation agent for a character that moves by its own rigid body instead of the engine's
// crowd agent. It answers the questions a state asks of an agent (destination, stopped flag,
// path status, desired velocity) and does one thing on its own: every physics step, while the
// body moves, it casts a sphere ahead and turns the body a quarter turn away from another
// character's body in the way. A destination also gets a path over the navmesh, computed at
// once, so the corners are ready the moment SetDestination returns (never pending).
//
// The zombies walk with the engine's agent; this component acts only where a template
// carries it.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavTypes.h"
#include "engine/physics/CastHit.h"

namespace engine {
class CapsuleShape;
class Collider;
class RigidBody;
struct Contact;
}  // namespace engine

namespace Velmora {
class GameManager;
}

namespace Morvane {

class CustomNavAgent : public engine::Component {
public:
    // Cast geometry of the avoidance look-ahead.
    static constexpr float kAvoidRadius = 0.5f;
    static constexpr float kAvoidDistance = 0.5f;
    // Below this speed the body counts as resting and never turns.
    static constexpr float kMinAvoidSpeed = 0.1f;
    // A destination closer than this to the object counts as reached (path complete).
    static constexpr float kCompleteDistance = 0.5f;
    // Corners of a path kept without allocating.
    static constexpr int kMaxCorners = 256;

    struct Settings {
        uint32_t avoidLayerMask = ~engine::LayerBit(2);  // every layer but 2
        float _slerpSpeed = 5.0f;
        // Carried by templates; nothing reads them.
        bool updatePosition = true;
        bool updateRotation = true;
        float slopeLimit = 80.0f;
        uint32_t groundCheckMask = ~engine::LayerBit(2);
        glm::vec3 wallNormal{0.0f};
        glm::vec3 movementNormal{0.0f, 1.0f, 0.0f};
        float spherecastOffset = 0.051f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // True while touching another AI character (a collider tagged "AI Entity").
    bool isColliding = false;

    CustomNavAgent();
    // The settings, the destination, the stopped flag and the intelligence; the path is planned
    // again.
    CustomNavAgent(const CustomNavAgent& o);

    // Stores the destination and plans a path to it over the navmesh from the object's
    // position (when a mesh is baked and both ends lie near it).
    void SetDestination(const glm::vec3& position);
    const glm::vec3& destination() const { return _destination; }
    bool isStopped() const { return _isStopped; }
    void setIsStopped(bool stopped) { _isStopped = stopped; }
    // Fixed answers: the body needs no planning of the engine's kind.
    bool hasPath() const { return true; }
    bool isPathStale() const { return false; }
    bool pathPending() const { return false; }
    glm::vec3 desiredVelocity() const { return glm::vec3(0.0f); }
    // Complete when the destination is less than 0.5 from the object, otherwise partial.
    engine::NavPathStatus pathStatus() const;

    // The navmesh path planned by the last SetDestination (status Invalid when none could be
    // planned). Corners run from the object's position at that time to the destination.
    const engine::NavPath& path() const { return m_path; }
    // The first corner of that path still more than 0.5 (horizontally) from the object; the
    // object's position without a path.
    glm::vec3 steeringTarget() const;

    // World position of the capsule's centre (the object's position without a capsule).
    glm::vec3 ColliderPosition() const;
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    // Capsule radius times the largest component of the body object's local scale; -1
    // without a rigid body.
    float Radius() const;

    // Scales the random waypoint's spread; nothing in the game sets it, so it stays 0.
    float inteligence() const { return _inteligence; }
    void SetInteligence(float v) { _inteligence = v; }

    // A point 4 to 6 units around the point ahead of the player (see the source).
    glm::vec3 GetRandomWaypointPosition();
    // The avoidance turn; called every physics step.
    void Avoid();

    void OnStart() override;
    void OnFixedStep() override;
    void OnContactBegin(const engine::Contact& contact) override;

private:
    // Whether a collider tagged "AI Entity" of another character still touches the capsule.
    bool StillTouchingAnotherCharacter();

    float _inteligence = 0.0f;
    glm::vec3 _destination{0.0f};
    bool _isStopped = true;
    engine::Ref<Velmora::GameManager> _gameManager;
    engine::Ref<engine::RigidBody> _rigidbody;
    engine::Ref<engine::CapsuleShape> _collider;
    engine::NavPath m_path;
    std::vector<engine::Collider*> m_overlaps;  // reused by the contact-end check
};

}  // namespace Morvane

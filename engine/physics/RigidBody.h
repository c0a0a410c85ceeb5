// A body that physics moves: mass, gravity, drag, velocities, forces, per-axis freezes and
// sleep. Its colliders are the ones on its entity and on child entities that have no body of
// their own. A kinematic body is moved by its Transform (or MoveTo / TurnTo) and
// pushes dynamic bodies with the velocity of that motion; a dynamic body writes its pose back
// to the Transform after every step. Switching kinematic on and off at run time is cheap and
// keeps joints (the ragdoll switches between animated and simulated).
//
// The body's frame is its entity's position and rotation; the centre of mass sits there.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class Collider;

namespace detail {
struct BodyState;
struct PhysicsImpl;
}

enum class PushKind {
    Force,           // newtons, over the next step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
    Acceleration,    // metres per second squared, over the next step, whatever the mass
};

// World-axis freezes.
enum RigidBodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class RigidBody : public Component {
public:
    // Read and set through the methods below.
    struct Settings {
        float mass = 1.0f;
        bool isKinematic = false;
        bool useGravity = true;
        float drag = 0.0f;
        float angularDrag = 0.05f;
        bool detectCollisions = true;
        uint32_t constraints = FreezeNone;
        bool operator==(const Settings&) const = default;
    };

    RigidBody() = default;
    // A copy (World::Clone) takes the settings and the velocities (a limb cloned in flight
    // flies on), never the physics state.
    RigidBody(const RigidBody& o)
        : Component(o), m_settings(o.m_settings), m_velocity(o.m_velocity), m_angularVelocity(o.m_angularVelocity) {}
    ~RigidBody() override;

    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    float Mass() const { return m_settings.mass; }
    void SetMass(float kg);  // values below 1e-4 are raised to it
    bool IsKinematic() const { return m_settings.isKinematic; }
    // Turning kinematic off starts the body from rest.
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return m_settings.useGravity; }
    void SetUseGravity(bool use);
    // Linear drag: the velocity loses drag x dt of itself per step (0: none).
    float Drag() const { return m_settings.drag; }
    void SetDrag(float d);
    float AngularDrag() const { return m_settings.angularDrag; }
    void SetAngularDrag(float d);
    // Off: the body's colliders touch nothing and report no contacts or triggers (casts still
    // see them).
    bool DetectCollisions() const { return m_settings.detectCollisions; }
    void SetDetectCollisions(bool detect);
    uint32_t Constraints() const { return m_settings.constraints; }
    void SetConstraints(uint32_t freezeFlags);

    // World-space velocities. A kinematic body reports the velocity of its last step's motion
    // and ignores SetVelocity / SetAngularVelocity.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& w);

    // Where physics has the body (the Transform between steps, unless it was moved since).
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Kinematic: moves there during the next step (pushing what is in the way). Dynamic: a
    // teleport that keeps the velocity.
    void MoveTo(const glm::vec3& p);
    void TurnTo(const glm::quat& q);

    // Forces wake a sleeping body; kinematic bodies ignore them.
    void Push(const glm::vec3& f, PushKind mode = PushKind::Force);
    void PushLocal(const glm::vec3& localF, PushKind mode = PushKind::Force);
    void Twist(const glm::vec3& t, PushKind mode = PushKind::Force);
    void TwistLocal(const glm::vec3& localT, PushKind mode = PushKind::Force);
    void PushAt(const glm::vec3& f, const glm::vec3& worldPoint, PushKind mode = PushKind::Force);
    // A push away from an explosion at `position`: the direction runs from the explosion point
    // (lowered by upwardsModifier) to the body; the size falls off linearly from `force` at
    // the body's colliders (distance 0) to nothing at `radius` (radius 0: no fall-off). Applied
    // at the point of the body's bounds nearest to the explosion, so it also spins the body.
    void ApplyBlast(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           PushKind mode = PushKind::Force);

    void Sleep();
    void Wake();
    bool IsSleeping() const;

    // Registered with physics (enabled, entity active) right now.
    bool IsInSimulation() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class Collider;
    friend class PhysicsWorld;
    friend struct detail::PhysicsImpl;

    Settings m_settings;
    // Held while the body is not in the simulation; handed over when it joins.
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    detail::BodyState* m_state = nullptr;  // made on first registration, kept until destruction
};

}  // namespace engine

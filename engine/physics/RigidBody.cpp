// Rigid bodies: settings that reach Bullet at once when the body is in the simulation (and wait
// in the component until it is), velocities, forces and moves.
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

// The state block belongs to this component and outlives a disable: OnDisabled only unregisters
// it, and it is freed here. The registered check keeps a body that is already out from being
// unregistered twice.
RigidBody::~RigidBody() {
    if (m_state) {
        if (m_state->registered && m_state->impl) m_state->impl->UnregisterBody(*this);
        delete m_state;
    }
}

void RigidBody::OnEnabled() { GetWorld().Module<PhysicsWorld>().m_impl->RegisterBody(*this); }

void RigidBody::OnDisabled() {
    if (m_state && m_state->registered && m_state->impl) m_state->impl->UnregisterBody(*this);
}

bool RigidBody::IsInSimulation() const { return m_state && m_state->registered; }

namespace {

// The Bullet body while in the simulation, else null.
btRigidBody* Live(const RigidBody& b, const detail::BodyState* st) {
    (void)b;
    // A state block can exist while the body is out of the simulation, so the pointer alone is not
    // enough. Callers rely on a non-null result to use m_state without checking it again.
    return st && st->registered ? st->rb : nullptr;
}

}  // namespace

void RigidBody::SetMass(float kg) {
    // The floor matters because Bullet takes a mass of zero to mean a static body; SetMass(0)
    // stores 0.0001 instead.
    m_settings.mass = std::max(kg, 1e-4f);
    if (Live(*this, m_state)) m_state->impl->ApplyBodySettings(*this);
}

void RigidBody::SetIsKinematic(bool kinematic) {
    // Without this return, a repeated SetIsKinematic(false) on a moving dynamic body would reach
    // the code below and stop it dead.
    if (kinematic == m_settings.isKinematic) return;
    m_settings.isKinematic = kinematic;
    btRigidBody* rb = Live(*this, m_state);
    if (!rb) return;
    m_state->impl->ApplyBodySettings(*this);
    // A body let go starts from rest: its kinematic velocity came from however its Transform
    // was moved, teleports included.
    if (!kinematic) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Concave meshes under the body switch between mesh and hull.
    for (Collider* c : m_state->object.children)
        if (c && c->Shape() == ColliderShape::Mesh && !static_cast<MeshShape*>(c)->Convex()) {
            // One concave mesh is enough to mark the whole body, so the search ends at the first.
            m_state->impl->MarkBodyDirty(*this);
            break;
        }
}

void RigidBody::SetUseGravity(bool use) {
    if (use == m_settings.useGravity) return;
    m_settings.useGravity = use;
    if (Live(*this, m_state)) m_state->impl->ApplyBodySettings(*this);
}

void RigidBody::SetDrag(float d) {
    m_settings.drag = std::max(0.0f, d);
    if (Live(*this, m_state)) m_state->impl->ApplyBodySettings(*this);
}

void RigidBody::SetAngularDrag(float d) {
    m_settings.angularDrag = std::max(0.0f, d);
    if (Live(*this, m_state)) m_state->impl->ApplyBodySettings(*this);
}

void RigidBody::SetDetectCollisions(bool detect) {
    if (detect == m_settings.detectCollisions) return;
    m_settings.detectCollisions = detect;
    // Takes the dirty path, as the mesh switch in SetIsKinematic does, where the other setters
    // call ApplyBodySettings.
    if (Live(*this, m_state)) m_state->impl->MarkBodyDirty(*this);
}

void RigidBody::SetConstraints(uint32_t freezeFlags) {
    // Bits outside FreezeAll are dropped before they are stored.
    m_settings.constraints = freezeFlags & FreezeAll;
    if (Live(*this, m_state)) m_state->impl->ApplyBodySettings(*this);
}

// In the simulation this is Bullet's current value, with gravity and contacts in it; outside, it
// is the stored m_velocity.
glm::vec3 RigidBody::Velocity() const {
    if (btRigidBody* rb = Live(*this, m_state)) return ToGlm(rb->getLinearVelocity());
    return m_velocity;
}

void RigidBody::SetVelocity(const glm::vec3& v) {
    // Stored before the checks, so a value set while the body is out is remembered. On a live
    // kinematic body it is only stored, and Velocity() goes on reporting Bullet's value.
    m_velocity = v;
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    rb->setLinearVelocity(ToBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, and a sleeping body is not
    // moved.
    rb->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
    if (btRigidBody* rb = Live(*this, m_state)) return ToGlm(rb->getAngularVelocity());
    return m_angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    m_angularVelocity = w;
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    rb->setAngularVelocity(ToBt(w));
    rb->activate(true);
}

glm::vec3 RigidBody::Position() const {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb) return GetTransform().Position();
    // Transform changes are picked up first; a move still pending after that wins over the body's
    // own pose.
    m_state->impl->SyncIfNeeded();
    if (m_state->hasMovePosition) return m_state->movePosition;
    return ToGlm(rb->getWorldTransform().getOrigin());
}

glm::quat RigidBody::Rotation() const {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb) return GetTransform().Rotation();
    m_state->impl->SyncIfNeeded();
    if (m_state->hasMoveRotation) return m_state->moveRotation;
    return ToGlm(rb->getWorldTransform().getRotation());
}

// In the simulation this only records a target and raises the dirty flag, so a second call before
// it is consumed replaces the first. TurnTo has its own flag, so either can be pending alone.
void RigidBody::MoveTo(const glm::vec3& p) {
    if (!Live(*this, m_state)) {
        GetTransform().SetPosition(p);
        return;
    }
    m_state->hasMovePosition = true;
    m_state->movePosition = p;
    m_state->impl->dirty = true;
}

void RigidBody::TurnTo(const glm::quat& q) {
    if (!Live(*this, m_state)) {
        GetTransform().SetRotation(q);
        return;
    }
    m_state->hasMoveRotation = true;
    m_state->moveRotation = q;
    m_state->impl->dirty = true;
}

// Forces act over the next step, impulses change the velocity at once. With mass 2 and f = 6 along
// a free axis, one 0.02 s step of Force adds 0.06 m/s and Acceleration 0.12, while Impulse adds 3
// m/s and VelocityChange 6.
void RigidBody::Push(const glm::vec3& f, PushKind mode) {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    rb->activate(true);
    switch (mode) {
    case PushKind::Force: rb->applyCentralForce(ToBt(f)); break;
    case PushKind::Acceleration: rb->applyCentralForce(ToBt(f * m_settings.mass)); break;
    case PushKind::Impulse: rb->applyCentralImpulse(ToBt(f)); break;
    case PushKind::VelocityChange: rb->applyCentralImpulse(ToBt(f * m_settings.mass)); break;
    }
}

// Turns the vector into world space and hands it to Push, which does the kinematic check and the
// scaling by mode.
void RigidBody::PushLocal(const glm::vec3& localF, PushKind mode) {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb) return;
    m_state->impl->SyncIfNeeded();  // the rotation as the Transform has it now
    Push(ToGlm(rb->getWorldTransform().getBasis() * ToBt(localF)), mode);
}

void RigidBody::Twist(const glm::vec3& t, PushKind mode) {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    rb->activate(true);
    switch (mode) {
    case PushKind::Force: rb->applyTorque(ToBt(t)); break;
    case PushKind::Impulse: rb->applyTorqueImpulse(ToBt(t)); break;
    case PushKind::Acceleration:
    case PushKind::VelocityChange: {
        // Whatever the inertia: scale by the inertia tensor so the change is exactly t.
        const btMatrix3x3& invI = rb->getInvInertiaTensorWorld();
        // The inverse below divides by this determinant, so a tensor that cannot be inverted gets
        // no torque.
        if (std::fabs(invI.determinant()) < 1e-12f) break;
        // Bullet multiplies a torque by the inverse inertia, which cancels this factor: with 0.5
        // on an axis and t = 3, scaled is 6 and the change is 0.5 * 6 = 3.
        const btVector3 scaled = invI.inverse() * ToBt(t);
        if (mode == PushKind::Acceleration)
            rb->applyTorque(scaled);
        else
            rb->applyTorqueImpulse(scaled);
        break;
    }
    }
}

void RigidBody::TwistLocal(const glm::vec3& localT, PushKind mode) {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb) return;
    m_state->impl->SyncIfNeeded();  // the rotation as the Transform has it now
    Twist(ToGlm(rb->getWorldTransform().getBasis() * ToBt(localT)), mode);
}

void RigidBody::PushAt(const glm::vec3& f, const glm::vec3& worldPoint, PushKind mode) {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    m_state->impl->SyncIfNeeded();
    rb->activate(true);
    // The offset is in world axes from the body's origin, hence the sync above: a stale pose would
    // give the wrong lever arm. The mass scaling below fixes only the change at the centre; the
    // spin still depends on the inertia.
    const btVector3 rel = ToBt(worldPoint) - rb->getWorldTransform().getOrigin();
    switch (mode) {
    case PushKind::Force: rb->applyForce(ToBt(f), rel); break;
    case PushKind::Acceleration: rb->applyForce(ToBt(f * m_settings.mass), rel); break;
    case PushKind::Impulse: rb->applyImpulse(ToBt(f), rel); break;
    case PushKind::VelocityChange: rb->applyImpulse(ToBt(f * m_settings.mass), rel); break;
    }
}

void RigidBody::ApplyBlast(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  PushKind mode) {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    m_state->impl->SyncIfNeeded();
    btVector3 mn, mx;
    // Distance is measured to the world box around the shape, not to the centre, so a large body
    // is reached as soon as its box is.
    rb->getCollisionShape()->getAabb(rb->getWorldTransform(), mn, mx);
    const Aabb bounds{ToGlm(mn), ToGlm(mx)};
    const glm::vec3 nearest = bounds.ClosestPoint(position);
    const float distance = glm::length(nearest - position);
    float scale = 1.0f;
    // A radius of zero or less means no limit and no falloff.
    if (radius > 0.0f) {
        if (distance >= radius) return;
        // Linear falloff: with radius 10 and distance 4 the scale is 0.6, so a force of 500
        // becomes 300.
        scale = 1.0f - distance / radius;
    }
    const glm::vec3 centre = ToGlm(rb->getWorldTransform().getOrigin());
    // Lowering the source tilts the push upwards without touching the falloff. Centre (3, 0, 0),
    // blast at the origin and modifier 4 give (3, 4, 0), normalized to (0.6, 0.8, 0).
    glm::vec3 dir = centre - (position - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float len = glm::length(dir);
    // A source right on the centre has no direction to normalize, so the push goes straight up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // Applied at the nearest point instead of the centre, so an off-centre blast also spins the
    // body.
    PushAt(dir * (force * scale), nearest, mode);
}

// The velocities are cleared as well, so a body woken later starts from rest instead of resuming
// its old motion.
void RigidBody::Sleep() {
    btRigidBody* rb = Live(*this, m_state);
    if (!rb || m_settings.isKinematic) return;
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::Wake() {
    if (btRigidBody* rb = Live(*this, m_state))
        if (!m_settings.isKinematic) rb->activate(true);
}

// False for a kinematic body and for one outside the simulation. A body Bullet has only marked as
// wanting to deactivate still counts as awake.
bool RigidBody::IsSleeping() const {
    btRigidBody* rb = Live(*this, m_state);
    return rb && !m_settings.isKinematic && rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine

// Joints: Bullet cone-twist and hinge constraints formed between two bodies once both are in the
// simulation, dropped while either is out, formed again with the rest frame measured the first
// time.
#include "engine/physics/Joint.h"

#include <cmath>
#include <new>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using detail::ToBt;

// Unregistering has to come before the delete: UnregisterJoint reads m_state and takes this
// joint's pointer out of the list that would otherwise keep it.
Joint::~Joint() {
    if (m_state) {
        if (m_state->registered && m_state->impl) m_state->impl->UnregisterJoint(*this);
        delete m_state;
    }
}

void Joint::OnEnabled() { GetWorld().Module<PhysicsWorld>().m_impl->RegisterJoint(*this); }

void Joint::OnDisabled() {
    if (m_state && m_state->registered && m_state->impl) m_state->impl->UnregisterJoint(*this);
}

bool Joint::IsFormed() const { return m_state && m_state->constraint; }

// Forgets the rest frame first, even for an unregistered joint, so the next forming measures it
// from the poses the bodies have then. A registered joint stays in the list; only its constraint
// goes.
void Joint::Rebuild() {
    m_restFrameKnown = false;
    if (!m_state || !m_state->registered || !m_state->impl) return;
    m_state->impl->BreakJoint(*this);
    m_state->impl->jointsDirty = true;
    m_state->impl->dirty = true;
}

// The cast holds because FormJoint builds a btHingeConstraint for each HingeJoint. The result is
// in radians; 0 also stands for a joint that is not formed.
float HingeJoint::Angle() const {
    if (!IsFormed()) return 0.0f;
    return static_cast<btHingeConstraint*>(m_state->constraint)->getHingeAngle();
}

namespace detail {

namespace {

// A frame whose column `primary` is `dir` (made unit), the next column as close to `hint` as a
// right angle allows.
btMatrix3x3 FrameBasis(const glm::vec3& dir, const glm::vec3& hint, int primary) {
    glm::vec3 a = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(1, 0, 0);
    glm::vec3 h = hint - a * glm::dot(hint, a);
    // The hint is parallel to the axis, so another one is needed. With dir and hint both (1,0,0),
    // h comes out zero and (0,1,0) takes over; the 0.9 test keeps the substitute from being nearly
    // parallel too.
    if (glm::length(h) < 1e-4f) {
        const glm::vec3 other = std::fabs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        h = other - a * glm::dot(other, a);
    }
    h = glm::normalize(h);
    const glm::vec3 third = glm::cross(a, h);
    glm::vec3 cols[3];
    // Filling the columns cyclically keeps the basis right-handed. For primary 2, dir (0,1,0) and
    // hint (1,0,0), columns 0 to 2 are (1,0,0), (0,0,-1) and (0,1,0).
    cols[primary] = a;
    cols[(primary + 1) % 3] = h;
    cols[(primary + 2) % 3] = third;
    return btMatrix3x3(cols[0].x, cols[1].x, cols[2].x, cols[0].y, cols[1].y, cols[2].y, cols[0].z, cols[1].z,
                       cols[2].z);
}

}  // namespace

// Only queues the joint: the constraint is made later by FormJoint. The registered check keeps a
// joint from being listed twice.
void PhysicsImpl::RegisterJoint(Joint& j) {
    if (!j.m_state) j.m_state = new JointState();
    JointState& js = *j.m_state;
    if (js.registered) return;
    js.impl = this;
    js.registered = true;
    joints.push_back(&j);
    jointsDirty = true;
    dirty = true;
}

// The state and the rest frame survive, so a joint enabled again returns to its first pose.
void PhysicsImpl::UnregisterJoint(Joint& j) {
    JointState* js = j.m_state;
    if (!js || !js->registered) return;
    BreakJoint(j);
    joints.erase(std::remove(joints.begin(), joints.end(), &j), joints.end());
    js->registered = false;
}

void PhysicsImpl::BreakJoint(Joint& j) {
    JointState* js = j.m_state;
    if (!js || !js->constraint) return;
    // Bullet must let go of the constraint before it is destroyed, and the dynamic_cast needs the
    // object still alive. The destructor is called by hand so that the memory stays as spare for
    // FormJoint.
    dynamics.removeConstraint(js->constraint);
    btAlignedFree(js->spare);
    js->spareIsHinge = dynamic_cast<btHingeConstraint*>(js->constraint) != nullptr;
    js->constraint->~btTypedConstraint();
    js->spare = js->constraint;
    js->constraint = nullptr;
    js->bodyA = js->bodyB = nullptr;
    --formedJoints;
}

void PhysicsImpl::FormJoint(Joint& j) {
    JointState& js = *j.m_state;
    if (js.constraint) return;
    Entity& e = j.GetEntity();
    RigidBody* a = e.Get<RigidBody>();
    if (!a || !a->m_state || !a->m_state->registered || !a->m_state->object.inWorld) return;  // waits for its body
    RigidBody* b = j.settings.connectedBody.Get();
    if (b) {
        if (!b->m_state || !b->m_state->registered || !b->m_state->object.inWorld) return;  // waits for the other
    } else if (Entity* parent = e.ParentEntity()) {
        b = FindBody(*parent);
        if (b && !b->m_state->object.inWorld) return;
    }
    // Only an explicit connectedBody or a parent lookup that leads back to this body gets here; b
    // may be null, which means the joint is fixed to the world.
    if (b == a) {
        Log::Error("Joint on '{}': connected to its own body; not formed", e.Name());
        return;
    }
    btRigidBody& ra = *a->m_state->rb;
    btRigidBody& rb = b ? *b->m_state->rb : btTypedConstraint::getFixedBody();
    const bool hinge = dynamic_cast<HingeJoint*>(&j) != nullptr;
    const ConeTwistJoint* cone = dynamic_cast<ConeTwistJoint*>(&j);
    // Bullet twists about a cone-twist frame's X axis and hinges about a hinge frame's Z axis.
    btTransform frameA;
    // The anchor is scaled by hand because a Bullet body transform carries no scale: anchor
    // (1,0,0) under scale (2,1,1) sits at (2,0,0).
    frameA.setOrigin(ToBt(j.settings.anchor * glm::abs(e.GetTransform().WorldScale())));
    frameA.setBasis(hinge ? FrameBasis(j.settings.axis, glm::vec3(1, 0, 0), 2)
                          : FrameBasis(j.settings.axis, cone ? cone->settings.swingAxis : glm::vec3(0, 1, 0), 0));
    // Stores the joint frame as seen from b, or in world space without one. With unrotated bodies
    // at x = 5 and x = 3 and a zero anchor, restB lies at x = 2. Later formings reuse it, even if
    // the bodies have moved apart.
    if (!j.m_restFrameKnown) {
        const btTransform world = ra.getWorldTransform() * frameA;
        js.restB = b ? rb.getWorldTransform().inverse() * world : world;
        j.m_restFrameKnown = true;
    }
    // Kept storage of the other kind is no use here.
    void* place = js.spare && js.spareIsHinge == hinge ? js.spare : nullptr;
    if (js.spare && !place) btAlignedFree(js.spare);
    // From here the constraint owns the storage; a spare still pointing at it would be freed by
    // BreakJoint while in use.
    js.spare = nullptr;
    btTypedConstraint* c = nullptr;
    if (hinge) {
        const HingeJoint& h = static_cast<const HingeJoint&>(j);
        btHingeConstraint* hc = place ? new (place) btHingeConstraint(ra, rb, frameA, js.restB, false)
                                      : new btHingeConstraint(ra, rb, frameA, js.restB, false);
        if (h.settings.useLimits) hc->setLimit(h.settings.lowLimit, h.settings.highLimit);
        c = hc;
    } else if (cone) {
        btConeTwistConstraint* cc = place ? new (place) btConeTwistConstraint(ra, rb, frameA, js.restB)
                                          : new btConeTwistConstraint(ra, rb, frameA, js.restB);
        cc->setLimit(cone->settings.swingLimit1, cone->settings.swingLimit2, cone->settings.twistLimit);
        c = cc;
    } else {
        btAlignedFree(place);
        Log::Error("Joint on '{}': unknown joint kind; not formed", e.Name());
        return;
    }
    // Bullet's flag disables collisions between the linked bodies, hence the negation.
    dynamics.addConstraint(c, !j.settings.enableCollision);
    js.constraint = c;
    js.bodyA = a;
    js.bodyB = b;
    ++formedJoints;
    // A sleeping body would not respond to the new constraint.
    if (!a->m_settings.isKinematic) ra.activate(true);
    if (b && !b->m_settings.isKinematic) rb.activate(true);
}

}  // namespace detail

}  // namespace engine

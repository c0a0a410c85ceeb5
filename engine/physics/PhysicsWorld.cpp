// The physics module: Bullet world setup, layers and ignored pairs, registration of colliders
// and bodies, and keeping Bullet in line with the Transforms. The step's contacts and triggers
// are in PhysicsEvents.cpp, the casts in PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace detail {

namespace {

// Bullet's damping is a fraction lost per second; ours is the fraction lost per step, as
// drag x dt, so the same drag slows the same way at the fixed step.
float DampingFromDrag(float drag) {
    // Zero or negative drag means no damping, so a negative setting cannot speed a body up.
    if (drag <= 0.0f) return 0.0f;
    const float dt = Time::kFixedStep;
    // Bullet multiplies velocity by (1 - damping)^dt, so the damping returned must satisfy (1 -
    // damping)^dt = 1 - drag x dt. With a step of 0.02 s and drag 5, keepPerStep is 0.9 and the
    // damping is 1 - 0.9^50, about 0.995; Bullet's power of 0.02 then brings back 0.9. Drag of
    // 1/dt or more gives keepPerStep 0 and damping 1, a full stop in one step.
    const float keepPerStep = std::max(0.0f, 1.0f - drag * dt);
    return std::clamp(1.0f - std::pow(keepPerStep, 1.0f / dt), 0.0f, 1.0f);
}

// Counts the ancestors: 0 for a root, 2 for a grandchild. RegisterBody sorts the bodies by this
// number.
int Depth(const Entity& e) {
    int d = 0;
    for (const Entity* p = e.ParentEntity(); p; p = p->ParentEntity()) ++d;
    return d;
}

// Equality with a tolerance, so that rounding in ChildLocal does not make Sync update a compound
// whose child has not really moved.
bool SameTransform(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // The quaternions q and -q are the same rotation, so the sign of the dot is dropped. The dot
    // is the cosine of half the angle between the two, so 1e-5 lets through a turn of up to about
    // half a degree.
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < eps;
}

template <class T>
void EraseValue(std::vector<T>& v, const T& x) {
    // Takes out each occurrence and keeps the order of the rest; a value that is not in the list
    // changes nothing.
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

ColliderState::~ColliderState() {
    // The shape goes before the mesh array, because a Bullet mesh shape points into its array and
    // does not own it. spareCo is bare memory whose object was already destroyed in
    // UnregisterCollider, so it is freed without a destructor call.
    delete keptShape;
    delete keptMesh;
    btAlignedFree(spareCo);
}

BodyState::~BodyState() {
    // Deleting a compound leaves its child shapes alone; those belong to the colliders. spareRb is
    // memory whose rigid body UnregisterBody has already destroyed.
    delete keptCompound;
    btAlignedFree(spareRb);
}

// Child shapes of compounds carry their collider, so layers and ignored pairs hold per
// collider inside a compound too. The hook is global in Bullet; it only reads the shapes.
bool PhysicsImpl::ChildShapePairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // The user pointer of a shape must be null or a Collider, as the cast cannot check it. When a
    // collider or its module is not known, the pair is let through.
    const Collider* a = static_cast<const Collider*>(s0->getUserPointer());
    const Collider* b = static_cast<const Collider*>(s1->getUserPointer());
    if (!a || !b || !a->m_state || !b->m_state || !a->m_state->impl) return true;
    return a->m_state->impl->CollidersInteract(*a, *b);
}

// Position and rotation without scale, since a Bullet pose must be rigid; scale goes into the
// shapes instead, see builtScale.
btTransform EntityPose(const Entity& e) {
    const Transform& t = e.GetTransform();
    return btTransform(ToBt(glm::normalize(t.Rotation())), ToBt(t.Position()));
}

// The origin is the collider's centre taken through its Transform, not the entity's own position,
// so shapes can be built around their own origin.
btTransform ColliderWorldPose(const Collider& c) {
    const Transform& t = c.GetTransform();
    return btTransform(ToBt(glm::normalize(t.Rotation())), ToBt(t.ToWorld(c.Center())));
}

// The collider's pose in its body's frame (the body entity's position and rotation).
static btTransform ChildLocal(const Collider& c, const RigidBody& body) {
    // Inverse body pose times collider pose. With an unrotated body at (10, 0, 0) and a collider
    // centred at (12, 1, 0), the result is (2, 1, 0).
    const btTransform bodyPose = EntityPose(body.GetEntity());
    return bodyPose.inverse() * ColliderWorldPose(c);
}

// The narrow phase's test for pairs already in the cache, where needBroadphaseCollision decides
// which get in. The layer masks are tested again here, so a pair cached under older masks makes no
// contacts.
bool PhysDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysObject* oa = static_cast<const PhysObject*>(a->getUserPointer());
    const PhysObject* ob = static_cast<const PhysObject*>(b->getUserPointer());
    if (oa && ob) {
        // Ignored pairs never reach the pair cache (the broadphase filter refuses them, and
        // IgnorePair drops one that is there), so the set lookup is left to the filter:
        // this runs for every overlapping pair every step.
        if (!m_impl->ObjectsMayPair(*oa, *ob, false)) return false;
        // Kinematic or static against kinematic or static: nothing to push, nothing to report.
        const bool dynA = !a->isStaticOrKinematicObject(), dynB = !b->isStaticOrKinematicObject();
        // A trigger is let through even when neither side is dynamic, so a kinematic body still
        // overlaps a static trigger.
        if (!dynA && !dynB && !oa->isTrigger && !ob->isTrigger) return false;
    }
    // Statics are put to ISLAND_SLEEPING when registered, so a sleeping body resting on a static
    // costs no contact work here.
    if (!a->isActive() && !b->isActive()) return false;
    // Bullet's own exclusions, such as two bodies linked by a constraint that turns their
    // collision off. Either object may hold the exclusion, so both are asked.
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
    return true;
}

// Bullet asks this when two boxes are about to enter the pair cache. Pairs decided earlier are not
// looked at again just because the rules changed, which is why rule changes go through Repair. An
// object without a user pointer is let through.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const btCollisionObject* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const btCollisionObject* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const PhysObject* oa = static_cast<const PhysObject*>(a->getUserPointer());
    const PhysObject* ob = static_cast<const PhysObject*>(b->getUserPointer());
    if (!oa || !ob) return true;
    return impl->ObjectsMayPair(*oa, *ob);
}

PhysicsImpl::PhysicsImpl(PhysicsWorld& o)
    : owner(o),
      world(o.GetWorld()),
      dispatcher(&config, this),
      dynamics(&dispatcher, &broadphase, &solver, &config) {
    // Links the recycling allocator in (it installs itself before main).
    (void)BulletAllocatorInstalled();
    filter.impl = this;
    // With a callback set, Bullet asks it instead of comparing filter groups and masks, so the
    // groups given in AddObject do not decide the pairs. It must be in place before the first
    // object is added.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(ToBt(gravity));
    // Static objects do not move unless we move them (and then we update them ourselves).
    dynamics.setForceUpdateAllAabbs(false);
    queryObject.setCollisionShape(&querySphere);
    // Both hooks are needed: one serves a compound against a plain shape, the other a compound
    // against a compound. The function is static and finds its module through the collider, so
    // several worlds can share the hooks.
    gCompoundChildShapePairCallback = &PhysicsImpl::ChildShapePairAllowed;
    gCompoundCompoundChildShapePairCallback = &PhysicsImpl::ChildShapePairAllowed;
    layerNames[0] = "Default";
    // A row holds the layers that its layer collides with, one bit each. All bits set means that
    // each layer starts out colliding with each other and with itself.
    for (uint32_t& row : matrix) row = 0xFFFFFFFFu;
    colliders.reserve(256);
    bodies.reserve(128);
    candidates.reserve(256);
    pairs.reserve(256);
    nextPairs.reserve(256);
    events.reserve(256);
    contacts.reserve(64);
}

// Colliders go before bodies: UnregisterBody registers a body's colliders again as statics or
// under the next body up, and with none left there is nothing to hand over.
PhysicsImpl::~PhysicsImpl() {
    // Components unregister before the module goes; this is only a safety net.
    for (Joint* j : joints)
        if (j->m_state && j->m_state->constraint) BreakJoint(*j);
    while (!colliders.empty()) UnregisterCollider(*colliders.back());
    while (!bodies.empty()) UnregisterBody(*bodies.back());
    // Unregistering put shapes here for the next Sync, which will not come any more. By now no
    // Bullet object uses them.
    for (btCollisionShape* s : deadShapes) delete s;
    for (btTriangleIndexVertexArray* m : deadMeshes) delete m;
}

// Hands out a cleared list from a pool used as a stack, so that nested calls get a list each and
// steady use allocates nothing. The lists are held by pointer, so a reference stays good when the
// pool grows. Give them back in reverse order of taking them.
std::vector<Component*>& PhysicsImpl::AcquireReceivers() {
    if (receiverDepth == receiverPool.size()) {
        receiverPool.push_back(std::make_unique<std::vector<Component*>>());
        receiverPool.back()->reserve(16);
    }
    std::vector<Component*>& v = *receiverPool[receiverDepth++];
    v.clear();
    return v;
}

// The same stack scheme as AcquireReceivers. UnregisterCollider holds one of these while hooks
// run, and a hook may unregister another collider and take the next one.
std::vector<uint32_t>& PhysicsImpl::AcquireIndices() {
    if (indexDepth == indexPool.size()) {
        indexPool.push_back(std::make_unique<std::vector<uint32_t>>());
        indexPool.back()->reserve(16);
    }
    std::vector<uint32_t>& v = *indexPool[indexDepth++];
    v.clear();
    return v;
}

// The same stack scheme again, for RegisterBody and UnregisterBody, which hold a list while
// re-registering colliders may run hooks.
std::vector<Collider*>& PhysicsImpl::AcquireColliders() {
    if (colliderDepth == colliderPool.size()) {
        colliderPool.push_back(std::make_unique<std::vector<Collider*>>());
        colliderPool.back()->reserve(32);
    }
    std::vector<Collider*>& v = *colliderPool[colliderDepth++];
    v.clear();
    return v;
}

// ---------------------------------------------------------------------------------------------
// Filtering

bool PhysicsImpl::Ignored(const Collider& a, const Collider& b) const {
    // Both counts must be above zero for the pair to be in the set, so the common case ends here
    // without a lookup. IgnorePair keeps the counts in step with the set.
    if (!a.m_state || !b.m_state || a.m_state->ignoreCount == 0 || b.m_state->ignoreCount == 0) return false;
    ObjectId ia = a.Id(), ib = b.Id();
    // The key holds the smaller id first, so ids with index 7 and 3 are looked up as (3, 7)
    // whichever way round they come. IgnorePair orders its key the same way; the two must agree.
    if (ib.index < ia.index || (ib.index == ia.index && ib.generation < ia.generation)) std::swap(ia, ib);
    return ignores.count(IgnoreKey{ia, ib}) != 0;
}

// The rule between two colliders, used where objects are made of several. The tests run from cheap
// to dear, with the set lookup last.
bool PhysicsImpl::CollidersInteract(const Collider& a, const Collider& b) const {
    const ColliderState* sa = a.m_state;
    const ColliderState* sb = b.m_state;
    if (!sa || !sb) return true;
    // One row is enough, because SetLayerCollision writes both directions of the matrix.
    if ((matrix[sa->layer & 31] & LayerBit(sb->layer)) == 0) return false;
    // Colliders of one body never meet each other; this includes its triggers, which also have the
    // body set.
    if (sa->body && sa->body == sb->body) return false;
    return !Ignored(a, b);
}

// The rule between whole objects. A compound's masks are the union over its colliders, so this may
// pass when just one child can meet the other object. Say a compound has layers 2 and 5 and the
// other object is on layer 3: if only 5 collides with 3, the pair is let in and
// ChildShapePairAllowed sorts out the children.
bool PhysicsImpl::ObjectsMayPair(const PhysObject& a, const PhysObject& b, bool checkIgnores) const {
    if (&a == &b) return false;
    if (a.noContacts || b.noContacts) return false;
    if (a.IsStatic() && b.IsStatic()) return false;
    // A body's triggers are objects of their own with attached set to that body, so they do not
    // overlap the body or one another.
    if (a.attached && a.attached == b.attached) return false;
    if ((a.collideMask & b.layerBits) == 0) return false;
    if (!checkIgnores) return true;
    // An ignored pair can refuse the objects only when each stands for a single collider.
    // Otherwise other children may still have to collide, and CollidersInteract decides per child.
    const Collider* ca = a.Sole();
    const Collider* cb = b.Sole();
    if (ca && cb && Ignored(*ca, *cb)) return false;
    return true;
}

// Builds both masks from nothing out of the present layers. An object without colliders ends with
// zeros and pairs with nothing. Call it before AddObject or Repair, because the filter reads the
// masks while the object goes in.
void PhysicsImpl::RefreshMasks(PhysObject& o) {
    o.layerBits = 0;
    o.collideMask = 0;
    auto add = [&](const Collider* c) {
        // UnregisterCollider leaves null slots in the children until the body is rebuilt.
        if (!c || !c->m_state) return;
        o.layerBits |= LayerBit(c->m_state->layer);
        o.collideMask |= matrix[c->m_state->layer & 31];
    };
    if (o.single) add(o.single);
    for (const Collider* c : o.children) add(c);
}

// ---------------------------------------------------------------------------------------------
// Bullet objects

void PhysicsImpl::AddObject(PhysObject& o) {
    // Adding twice, or before the Bullet object exists, does nothing; inWorld must be changed here
    // and in RemoveObject alone to stay true.
    if (o.inWorld || !o.co) return;
    if (o.body)
        dynamics.addRigidBody(static_cast<btRigidBody*>(o.co));
    else
        dynamics.addCollisionObject(o.co, o.IsStatic() ? int(btBroadphaseProxy::StaticFilter)
                                                       : int(btBroadphaseProxy::KinematicFilter),
                                    int(btBroadphaseProxy::AllFilter));
    o.inWorld = true;
}

// Bullet drops the object's cached pairs and their contacts as it leaves. Do this while the Bullet
// object and its shape are still alive.
void PhysicsImpl::RemoveObject(PhysObject& o) {
    if (!o.inWorld || !o.co) return;
    if (o.body)
        dynamics.removeRigidBody(static_cast<btRigidBody*>(o.co));
    else
        dynamics.removeCollisionObject(o.co);
    o.inWorld = false;
}

// Out of the broadphase and back in, so pairs refused under old rules are looked at again.
void PhysicsImpl::Repair(PhysObject& o) {
    // Contacts the object had start over, so use this for changed rules and not for mere moves. An
    // object outside the world needs nothing: it is filtered when it goes in.
    if (!o.inWorld) return;
    RemoveObject(o);
    AddObject(o);
}

// Wakes by box and not by exact shape, so a body near the box but not touching may wake too.
// Without this a sleeping body would hang in the air when its support goes.
void PhysicsImpl::WakeBodiesIn(const btVector3& min, const btVector3& max) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            btCollisionObject* co = static_cast<btCollisionObject*>(p->m_clientObject);
            if (btRigidBody* rb = btRigidBody::upcast(co))
                if (!rb->isStaticOrKinematicObject()) rb->activate(true);
            // Returning true keeps the search going through the other objects in the box.
            return true;
        }
    } waker;
    broadphase.aabbTest(min, max, waker);
}

RigidBody* PhysicsImpl::FindBody(const Entity& from) const {
    // Starts at the entity itself, so a body on the collider's own entity wins over one further
    // up. Bodies not registered here are passed over, which is how UnregisterBody finds the next
    // body up for its colliders.
    for (const Entity* e = &from; e; e = e->ParentEntity()) {
        RigidBody* rb = e->Get<RigidBody>();
        if (rb && rb->m_state && rb->m_state->registered && rb->m_state->impl == this) return rb;
    }
    return nullptr;
}

void PhysicsImpl::MarkBodyDirty(RigidBody& b) {
    BodyState& bs = *b.m_state;
    // shapeDirty also says that the body is already in dirtyBodies, so several changes before a
    // Sync lead to one rebuild.
    if (!bs.shapeDirty) {
        bs.shapeDirty = true;
        dirtyBodies.push_back(&b);
    }
    dirty = true;
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsImpl::RegisterCollider(Collider& c) {
    // Ends in one of three ways: no shape (registered but inert), a child in the body's object, or
    // an object of its own for triggers and for colliders with no body. The state outlives
    // registration and carries the kept shape, the spare memory and the ignore count.
    if (!c.m_state) c.m_state = new ColliderState();
    ColliderState& st = *c.m_state;
    if (st.registered) return;
    Entity& e = c.GetEntity();
    const Transform& t = e.GetTransform();
    st.impl = this;
    st.registered = true;
    st.serial = nextSerial++;
    st.layer = e.Layer();
    // The position in the list, so that UnregisterCollider can remove the collider without
    // searching.
    st.listIndex = static_cast<int>(colliders.size());
    colliders.push_back(&c);
    st.shapeDirty = false;
    RigidBody* body = FindBody(e);
    st.body = body;
    // Records the Transform as already seen, so that the next Sync does not take the first
    // placement for a move. builtScale must be set before ShapeFor, which reads it.
    st.lastMatrix = t.LocalToWorld();
    st.builtScale = t.WorldScale();
    // True for a solid collider on a dynamic body. It matters for concave meshes, which are then
    // built as hulls.
    const bool hullOnly = body && !c.m_settings.isTrigger && !body->m_settings.isKinematic;
    st.shape = ShapeFor(c, hullOnly);
    dirty = true;
    if (!st.shape) {
        st.object = nullptr;  // nothing to collide with (an empty mesh); stays registered
        return;
    }
    if (body && !c.m_settings.isTrigger) {
        PhysObject& o = body->m_state->object;
        st.object = &o;
        // The body's compound is not touched here: the collider joins the list, and RebuildBody
        // puts it into Bullet at the next Sync.
        st.childIndex = static_cast<int>(o.children.size());
        o.children.push_back(&c);
        st.childLocal = ChildLocal(c, *body);
        MarkBodyDirty(*body);
        return;
    }
    PhysObject& o = st.own;
    // Builds the object in the memory left from its last registration, so that switching a
    // collider off and on allocates no new one.
    if (st.spareCo) {
        o.co = new (st.spareCo) btCollisionObject();
        st.spareCo = nullptr;
    } else {
        o.co = new btCollisionObject();
    }
    o.body = nullptr;
    // Null for a static. For a trigger on a body it ties the two together in ObjectsMayPair.
    o.attached = body;
    o.single = &c;
    o.compound = nullptr;
    o.children.clear();
    o.isTrigger = c.m_settings.isTrigger;
    o.noContacts = false;
    o.inWorld = false;
    o.co->setCollisionShape(st.shape);
    // The pair filter reaches the PhysObject through this pointer, so it must be set before
    // AddObject.
    o.co->setUserPointer(&o);
    const btTransform pose = ColliderWorldPose(c);
    o.co->setWorldTransform(pose);
    o.co->setInterpolationWorldTransform(pose);
    // Triggers report overlaps, but the solver must not push anything on their account.
    const int noResponse = c.m_settings.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (body) {
        // Carried by a body: moves every step, so it stays awake.
        o.co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | noResponse);
        o.co->forceActivationState(DISABLE_DEACTIVATION);
        body->m_state->triggers.push_back(&c);
    } else {
        o.co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | noResponse);
        // Counts as inactive in needsCollision, so a static does not keep a pair with a sleeping
        // body going.
        o.co->forceActivationState(ISLAND_SLEEPING);
    }
    st.object = &o;
    RefreshMasks(o);
    AddObject(o);
    // A new static may have appeared inside or against sleeping bodies, which must wake to react
    // to it.
    if (!body) {
        btVector3 mn, mx;
        o.co->getCollisionShape()->getAabb(pose, mn, mx);
        WakeBodiesIn(mn, mx);
    }
}

void PhysicsImpl::UnregisterCollider(Collider& c) {
    ColliderState* stp = c.m_state;
    if (!stp || !stp->registered) return;
    ColliderState& st = *stp;
    // Overlaps it was in end now; the hooks run once it is out of Bullet.
    std::vector<uint32_t>& ended = AcquireIndices();
    for (size_t i = 0; i < pairs.size(); ++i) {
        PairRecord& r = pairs[i];
        // The record is marked Dead and not erased, so the indices gathered in `ended` stay good
        // for the deliveries below.
        if (r.state == PairRecord::Dead || (r.a != &c && r.b != &c)) continue;
        // An end is owed for a trigger overlap when at least one side was told of its beginning.
        if (r.trigger && (r.begunA || r.begunB)) ended.push_back(static_cast<uint32_t>(i));
        r.state = PairRecord::Dead;
    }
    // Taken now, because st.body is cleared before the hooks run.
    Entity* ownBodyEntity = st.body ? &st.body->GetEntity() : nullptr;

    if (st.object == &st.own) {
        if (st.own.inWorld) {
            // The box is read before removal, while the object still has its shape and pose.
            btVector3 mn, mx;
            st.own.co->getCollisionShape()->getAabb(st.own.co->getWorldTransform(), mn, mx);
            RemoveObject(st.own);
            // Bodies resting on it fall now.
            if (st.own.IsStatic() && !c.m_settings.isTrigger) WakeBodiesIn(mn, mx);
        }
        // The repair list holds bare pointers; a leftover entry would have Sync repair an object
        // without a Bullet object.
        EraseValue(repairs, &st.own);
        // Ends the object but keeps its memory in spareCo for the next RegisterCollider.
        st.own.co->~btCollisionObject();
        st.spareCo = st.own.co;
        st.own.co = nullptr;
        st.own.single = nullptr;
        if (st.body && st.body->m_state) EraseValue(st.body->m_state->triggers, &c);
    } else if (st.object && st.body) {
        PhysObject& o = *st.object;
        // The slot is set to null and not erased, so the childIndex of the other children stays
        // right until RebuildBody closes the gap.
        if (st.childIndex >= 0 && st.childIndex < static_cast<int>(o.children.size())) o.children[static_cast<size_t>(st.childIndex)] = nullptr;
        MarkBodyDirty(*st.body);
    }
    // Leaving for a while (deactivated, disabled): the shape waits for its return. A shape
    // whose settings changed, or a collider whose entity is being destroyed, lets it go (a
    // collider destroyed on its own drops it in OnDestroying).
    if (st.shape && !c.GetEntity().IsDying() && !st.shapeDirty && !st.discardOnLeave) {
        KeepShape(c);
    } else {
        // Not deleted at once: the body's compound may point at the shape until the next Sync
        // rebuilds it.
        if (st.shape) deadShapes.push_back(st.shape);
        if (st.meshArray) deadMeshes.push_back(st.meshArray);
    }
    st.discardOnLeave = false;
    st.shape = nullptr;
    st.meshArray = nullptr;
    st.shapeStamp = 0;
    if (st.shapeDirty) {
        EraseValue(dirtyColliders, &c);
        st.shapeDirty = false;
    }
    const int idx = st.listIndex;
    if (idx >= 0 && idx < static_cast<int>(colliders.size())) {
        // The last collider takes the freed place. When this one is itself the last, the
        // assignments change nothing and pop_back removes it; listIndex becomes -1 only after
        // that.
        colliders[static_cast<size_t>(idx)] = colliders.back();
        colliders[static_cast<size_t>(idx)]->m_state->listIndex = idx;
        colliders.pop_back();
    }
    st.listIndex = -1;
    st.registered = false;
    st.serial = 0;
    st.object = nullptr;
    st.body = nullptr;
    st.childIndex = -1;
    dirty = true;

    // The hooks come last, when the collider is fully out, so that a hook may register, move or
    // destroy things against a consistent state.
    if (!ended.empty()) {
        Time::FixedScope scope(world.GetTime());
        for (uint32_t i : ended) {
            const PairRecord& r = pairs[i];
            const bool mineIsA = r.a == &c;
            Collider* other = mineIsA ? r.b : r.a;
            // The two sides have their own flags, and an end goes only to a side that had its
            // begin. Both are copied before the first hook runs.
            const bool otherBegun = mineIsA ? r.begunB : r.begunA;
            const bool selfBegun = mineIsA ? r.begunA : r.begunB;
            if (otherBegun) DeliverSide(HookTriggerEnd, *other, nullptr, c, -1, nullptr);
            if (selfBegun) DeliverSide(HookTriggerEnd, c, ownBodyEntity, *other, -1, nullptr);
        }
    }
    ReleaseIndices();
}

void PhysicsImpl::ReregisterCollider(Collider& c) {
    // Unregistering may run trigger hooks, and a hook may destroy the collider or its entity;
    // hence the check before it goes back in.
    UnregisterCollider(c);
    if (c.IsLive() && !c.GetEntity().IsDying()) RegisterCollider(c);
}

// Puts a collider's own object where its Transform is; a moved static wakes what it touches.
void PhysicsImpl::PlaceOwnObject(Collider& c) {
    ColliderState& st = *c.m_state;
    const btTransform pose = ColliderWorldPose(c);
    st.own.co->setWorldTransform(pose);
    st.own.co->setInterpolationWorldTransform(pose);
    if (!st.own.inWorld) return;
    // Forced box updates are switched off for the world, so a moved object must have its box
    // updated here, or the broadphase would go on finding it at the old place.
    dynamics.updateSingleAabb(st.own.co);
    if (st.own.IsStatic()) {
        btVector3 mn, mx;
        st.own.co->getCollisionShape()->getAabb(pose, mn, mx);
        WakeBodiesIn(mn, mx);
    }
}

void PhysicsImpl::RebuildColliderShape(Collider& c) {
    ColliderState& st = *c.m_state;
    // Cleared before anything else: with the flag down, UnregisterCollider leaves dirtyColliders
    // alone, and Sync may be walking that list right now.
    st.shapeDirty = false;
    if (!st.registered) return;
    const bool wasInert = st.object == nullptr;
    const bool hullOnly = st.body && !c.m_settings.isTrigger && !st.body->m_settings.isKinematic;
    // A collider should have an object of its own exactly when it has no body or is a trigger. If
    // one in a body has just become a trigger, its object is still the body's: the left side is
    // false, the right side true, and it must register afresh. An inert one gets another try the
    // same way.
    if (wasInert || (st.object == &st.own) != (!st.body || c.m_settings.isTrigger)) {
        // shapeDirty is already down, so this flag is what tells UnregisterCollider to drop the
        // old shape. Without it ShapeFor could take the outdated shape back, since the scale may
        // be unchanged.
        st.discardOnLeave = true;
        ReregisterCollider(c);
        return;
    }
    st.builtScale = c.GetTransform().WorldScale();
    // A sphere changes in place: its Bullet shape keeps its identity, so contacts carry on.
    if (c.m_shape == ColliderShape::Sphere && st.shape && st.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const SphereShape& s = static_cast<const SphereShape&>(c);
        static_cast<btSphereShape*>(st.shape)->setUnscaledRadius(std::max(1e-4f, s.WorldRadius()));
        // The pointer stays the same when the radius changes, so the new stamp is the only thing
        // by which CompoundFor can see the difference.
        st.shapeStamp = nextShapeStamp++;  // a compound holding it is built again
        if (st.object == &st.own) {
            PlaceOwnObject(c);
        } else if (st.body) {
            MarkBodyDirty(*st.body);
        }
        return;
    }
    btCollisionShape* old = st.shape;
    btTriangleIndexVertexArray* oldMesh = st.meshArray;
    // Detached first, so that the old array is not lost when the build sets a new one.
    st.meshArray = nullptr;
    btCollisionShape* shape = BuildColliderShape(c, st, st.builtScale, hullOnly);
    if (!shape) {
        // Now empty: drop out of Bullet but stay registered.
        st.shape = old;
        // The old shape and array go back into the state, so that UnregisterCollider finds them
        // and hands them on for deletion.
        st.meshArray = oldMesh;
        st.discardOnLeave = true;
        ReregisterCollider(c);
        return;
    }
    ++shapeBuilds;
    st.shapeStamp = nextShapeStamp++;
    st.shape = shape;
    // Held until the end of the Sync, as the body's compound may still contain the old shape.
    if (old) deadShapes.push_back(old);
    if (oldMesh) deadMeshes.push_back(oldMesh);
    if (st.object == &st.own) {
        st.own.co->setCollisionShape(shape);
        // The cached pairs hold collision algorithms chosen for the old shape. Cleaning them makes
        // Bullet choose again for the new one.
        if (st.own.inWorld)
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(st.own.co->getBroadphaseHandle(), &dispatcher);
        PlaceOwnObject(c);
    } else if (st.body) {
        MarkBodyDirty(*st.body);
    }
}

// Gives the shape kept from the last registration if it still fits, else builds one. The caller
// sets builtScale first and stores the result in st.shape.
btCollisionShape* PhysicsImpl::ShapeFor(Collider& c, bool hullOnly) {
    ColliderState& st = *c.m_state;
    if (st.keptShape) {
        // A concave mesh is built as a hull under a dynamic body only.
        const bool sameKind = c.m_shape != ColliderShape::Mesh || static_cast<const MeshShape&>(c).Convex() ||
                              st.builtAsHull == hullOnly;
        // The scale must match exactly, as it is built into the shape. A kept shape returns with
        // its old stamp, so a kept compound that holds it can be used again too.
        if (sameKind && st.keptScale == st.builtScale) {
            btCollisionShape* shape = st.keptShape;
            st.meshArray = st.keptMesh;
            st.shapeStamp = st.keptStamp;
            st.keptShape = nullptr;
            st.keptMesh = nullptr;
            st.keptStamp = 0;
            return shape;
        }
        DropKeptShape(st);
    }
    btCollisionShape* shape = BuildColliderShape(c, st, st.builtScale, hullOnly);
    if (shape) {
        ++shapeBuilds;
        st.shapeStamp = nextShapeStamp++;
    } else {
        // Zero stands for no shape; built shapes take their stamps from the counter.
        st.shapeStamp = 0;
    }
    return shape;
}

void PhysicsImpl::KeepShape(Collider& c) {
    ColliderState& st = *c.m_state;
    // One shape at most is kept, so an older one goes first. The pointers are only copied here;
    // UnregisterCollider clears st.shape straight afterwards, which leaves the kept slot as the
    // sole owner.
    DropKeptShape(st);
    st.keptShape = st.shape;
    st.keptMesh = st.meshArray;
    st.keptStamp = st.shapeStamp;
    st.keptScale = st.builtScale;
}

// Until the next sync is over: a body's compound may still hold it.
void PhysicsImpl::DropKeptShape(ColliderState& st) {
    if (st.keptShape) deadShapes.push_back(st.keptShape);
    if (st.keptMesh) deadMeshes.push_back(st.keptMesh);
    st.keptShape = nullptr;
    st.keptMesh = nullptr;
    st.keptStamp = 0;
    // Makes the next SyncIfNeeded run, and with it the deletion.
    dirty = true;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsImpl::RegisterBody(RigidBody& b) {
    if (!b.m_state) b.m_state = new BodyState();
    BodyState& bs = *b.m_state;
    if (bs.registered) return;
    Entity& e = b.GetEntity();
    bs.impl = this;
    bs.registered = true;
    // The list runs from the root down, and a body goes in after those of equal depth: into depths
    // 0, 1, 1, 3 a new 1 goes just before the 3. WriteBack relies on parents coming before their
    // children.
    bs.depth = Depth(e);
    auto at = std::upper_bound(bodies.begin(), bodies.end(), bs.depth,
                               [](int d, const RigidBody* x) { return d < x->m_state->depth; });
    bodies.insert(at, &b);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->m_state->listIndex = static_cast<int>(i);

    const float mass = b.m_settings.mass;
    // The body starts with an empty shape until RebuildBody gives it one. mass / 6 is the inertia
    // of a solid cube with side 1, so mass 12 gives 2 on each axis.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &emptyShape, btVector3(mass, mass, mass) / 6.0f);
    if (bs.spareRb) {
        bs.rb = new (bs.spareRb) btRigidBody(info);
        bs.spareRb = nullptr;
    } else {
        bs.rb = new btRigidBody(info);
    }
    PhysObject& o = bs.object;
    o.co = bs.rb;
    o.body = &b;
    o.attached = &b;
    o.single = nullptr;
    o.compound = nullptr;
    o.children.clear();
    o.isTrigger = false;
    // Stays out of contacts until RebuildBody has real shapes for it.
    o.noContacts = true;
    o.inWorld = false;
    bs.rb->setUserPointer(&o);
    const btTransform pose = EntityPose(e);
    bs.rb->setWorldTransform(pose);
    bs.rb->setInterpolationWorldTransform(pose);
    bs.lastMatrix = e.GetTransform().LocalToWorld();
    bs.awake = true;
    bs.hasMovePosition = bs.hasMoveRotation = bs.writeAfterStep = false;
    bs.triggers.clear();
    ApplyBodySettings(b);
    // UnregisterBody saved these velocities, so a body that was switched off and on carries on
    // moving as before.
    if (!b.m_settings.isKinematic) {
        bs.rb->setLinearVelocity(ToBt(b.m_velocity));
        bs.rb->setAngularVelocity(ToBt(b.m_angularVelocity));
    }
    MarkBodyDirty(b);
    jointsDirty = true;

    // Colliders below that belonged to a body further up (or were static) are ours now.
    std::vector<Collider*>& below = AcquireColliders();
    e.FindAllInChildren<Collider>(below);
    for (Collider* c : below) {
        if (!bs.registered) break;  // a hook took us out again
        // Takes over just those colliders whose nearest body is now this one; a collider below a
        // nearer body stays with that body.
        if (c->m_state && c->m_state->registered && c->m_state->body != &b && FindBody(c->GetEntity()) == &b)
            ReregisterCollider(*c);
    }
    ReleaseColliders();
}

void PhysicsImpl::UnregisterBody(RigidBody& b) {
    BodyState* bsp = b.m_state;
    if (!bsp || !bsp->registered) return;
    BodyState& bs = *bsp;
    // Read back while the Bullet body still exists; RegisterBody puts them in again.
    if (!b.m_settings.isKinematic) {
        b.m_velocity = ToGlm(bs.rb->getLinearVelocity());
        b.m_angularVelocity = ToGlm(bs.rb->getAngularVelocity());
    }
    // A constraint points at its rigid bodies, so it must be gone before this one is destroyed.
    // jointsDirty then lets the next Sync try the broken joints again.
    for (Joint* j : joints) {
        JointState* js = j->m_state;
        if (js && js->constraint && (js->bodyA == &b || js->bodyB == &b)) BreakJoint(*j);
    }
    jointsDirty = true;

    // A copy, because UnregisterCollider changes both the children and the triggers while the loop
    // runs.
    std::vector<Collider*>& leaving = AcquireColliders();
    for (Collider* c : bs.object.children)
        if (c) leaving.push_back(c);
    for (Collider* c : bs.triggers) leaving.push_back(c);
    // A collider that would stand alone for a moment (no body further up) but whose entity is
    // leaving too is not handed over below; it still wakes what rests on it, as it did.
    const Entity* up = b.GetEntity().ParentEntity();
    if (!up || !FindBody(*up))
        for (Collider* c : leaving) {
            const ColliderState& st = *c->m_state;
            if (!st.shape || !c->IsLive() || c->GetEntity().IsDying()) continue;
            // Those still active are registered again below, and a collider that becomes static
            // wakes its surroundings there.
            if (c->Enabled() && c->GetEntity().IsActiveInTree()) continue;
            btVector3 mn, mx;
            st.shape->getAabb(ColliderWorldPose(*c), mn, mx);
            WakeBodiesIn(mn, mx);
        }
    for (Collider* c : leaving) UnregisterCollider(*c);

    RemoveObject(bs.object);
    EraseValue(repairs, &bs.object);
    if (bs.object.compound) {
        // Kept for the body's return, like its colliders' shapes (used again only for the
        // same shapes); a body going for good lets it go.
        if (!b.GetEntity().IsDying()) {
            if (bs.keptCompound) deadShapes.push_back(bs.keptCompound);
            bs.keptCompound = bs.object.compound;
        } else {
            deadShapes.push_back(bs.object.compound);
        }
    }
    bs.object.compound = nullptr;
    bs.object.children.clear();
    bs.object.co = nullptr;
    // Only the object ends here; its memory waits in spareRb for the next RegisterBody.
    bs.rb->~btRigidBody();
    bs.spareRb = bs.rb;
    bs.rb = nullptr;
    bs.triggers.clear();
    if (bs.shapeDirty) {
        EraseValue(dirtyBodies, &b);
        bs.shapeDirty = false;
    }
    EraseValue(bodies, &b);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->m_state->listIndex = static_cast<int>(i);
    // Must come before the colliders are registered again, or FindBody would give them back to
    // this body.
    bs.registered = false;
    bs.listIndex = -1;
    dirty = true;

    // Its colliders go to the next body up, or become static. Those whose own entity is being
    // deactivated in this same pass are about to leave anyway: handing them over only to take
    // them back would build (and free) a shape and a collision object for nothing.
    for (Collider* c : leaving) {
        // Trigger hooks ran while the colliders were leaving, so one may by now be destroyed or
        // already registered again.
        if (!c->m_state || c->m_state->registered || !c->IsLive() || c->GetEntity().IsDying()) continue;
        if (c->Enabled() && c->GetEntity().IsActiveInTree()) {
            RegisterCollider(*c);
        }
    }
    ReleaseColliders();
}

// Brings the Bullet body in line with the component's settings. It can be called again at any time
// while the Bullet body exists; RebuildBody does so after a shape change, because the inertia
// depends on the shape.
void PhysicsImpl::ApplyBodySettings(RigidBody& b) {
    BodyState& bs = *b.m_state;
    btRigidBody* rb = bs.rb;
    if (!rb) return;
    if (b.m_settings.isKinematic) {
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = rb->getCollisionShape();
        if (shape && shape != &emptyShape && !bs.object.children.empty())
            shape->calculateLocalInertia(b.m_settings.mass, inertia);
        else
            inertia = btVector3(b.m_settings.mass, b.m_settings.mass, b.m_settings.mass) / 6.0f;
        // Bullet reads an inertia of exactly zero as an axis that cannot turn, so a tiny floor
        // keeps the axes free. Locking is left to the angular factor below.
        inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
        rb->setMassProps(b.m_settings.mass, inertia);
    }
    rb->updateInertiaTensor();
    // Bullet marks a massless body static, which would keep it out of the simulated list for
    // good; a kinematic body must be able to turn dynamic again.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.m_settings.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);

    int bodyFlags = rb->getFlags();
    if (b.m_settings.useGravity && !b.m_settings.isKinematic) {
        rb->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
    } else {
        // Bullet gives its world gravity to a body as it is added, unless this flag is set. That
        // is why the flag must be right before AddObject and not only the gravity itself.
        rb->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setDamping(DampingFromDrag(b.m_settings.drag), DampingFromDrag(b.m_settings.angularDrag));
    // A factor of 0 cancels the velocity change on that world axis. With FreezePositionY alone the
    // linear factor is (1, 0, 1).
    const uint32_t k = b.m_settings.constraints;
    rb->setLinearFactor(btVector3((k & FreezePositionX) ? 0.0f : 1.0f, (k & FreezePositionY) ? 0.0f : 1.0f,
                                  (k & FreezePositionZ) ? 0.0f : 1.0f));
    rb->setAngularFactor(btVector3((k & FreezeRotationX) ? 0.0f : 1.0f, (k & FreezeRotationY) ? 0.0f : 1.0f,
                                   (k & FreezeRotationZ) ? 0.0f : 1.0f));

    if (b.m_settings.isKinematic) {
        // Moved by its Transform: always awake, and its velocity measured from here on.
        rb->forceActivationState(DISABLE_DEACTIVATION);
        // Bullet measures a kinematic body's velocity from the gap between these two poses; making
        // them equal starts it at zero.
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
    } else {
        // activate cannot lift DISABLE_DEACTIVATION, so a body that was kinematic must be forced
        // out of it, or it would never sleep again.
        if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
}

// Takes the body out, gives it a shape from its present colliders and puts it back. The order
// matters: children first, then shape, then settings that need the shape, and masks before the
// filter sees it.
void PhysicsImpl::RebuildBody(RigidBody& b) {
    BodyState& bs = *b.m_state;
    bs.shapeDirty = false;
    if (!bs.registered || !bs.rb) return;
    PhysObject& o = bs.object;
    // Concave meshes collide as hulls while the body is dynamic.
    for (Collider* c : o.children)
        if (c && c->m_shape == ColliderShape::Mesh && !static_cast<MeshShape*>(c)->Convex() &&
            c->m_state->builtAsHull != !b.m_settings.isKinematic) {
            ColliderState& st = *c->m_state;
            btTriangleIndexVertexArray* oldMesh = st.meshArray;
            st.meshArray = nullptr;
            btCollisionShape* shape = BuildColliderShape(*c, st, st.builtScale, !b.m_settings.isKinematic);
            if (shape) {
                deadShapes.push_back(st.shape);
                if (oldMesh) deadMeshes.push_back(oldMesh);
                st.shape = shape;
                st.shapeStamp = nextShapeStamp++;
                ++shapeBuilds;
            } else {
                // The build gave nothing, so the collider keeps its old shape, and that shape
                // still needs its array.
                st.meshArray = oldMesh;
            }
        }
    // Closes the gaps left by UnregisterCollider: [A, null, C] becomes [A, C], and C's childIndex
    // goes from 2 to 1. The indices must match the compound's child order, as Sync uses them to
    // move children.
    size_t w = 0;
    for (size_t i = 0; i < o.children.size(); ++i) {
        Collider* c = o.children[i];
        if (!c) continue;
        c->m_state->childIndex = static_cast<int>(w);
        o.children[w++] = c;
    }
    o.children.resize(w);

    // Out before the shape changes, so that no cached pair outlives the shape it was made for.
    RemoveObject(o);
    // The compound in use, or else the one kept since the body last left, is the candidate for
    // reuse. If both exist, the kept one goes.
    btCompoundShape* previous = o.compound ? o.compound : bs.keptCompound;
    if (o.compound && bs.keptCompound) deadShapes.push_back(bs.keptCompound);
    o.compound = nullptr;
    bs.keptCompound = nullptr;
    btCollisionShape* shape = &emptyShape;
    // A single centred collider on the body's own entity has the same pose as the body, so its
    // shape serves directly and no compound is needed.
    if (o.children.size() == 1 && &o.children[0]->GetEntity() == &b.GetEntity() &&
        o.children[0]->Center() == glm::vec3(0.0f)) {
        shape = o.children[0]->m_state->shape;
        o.children[0]->m_state->childLocal.setIdentity();
        if (previous) deadShapes.push_back(previous);
    } else if (!o.children.empty()) {
        o.compound = CompoundFor(b, previous);
        shape = o.compound;
    } else if (previous) {
        deadShapes.push_back(previous);
    }
    o.noContacts = o.children.empty() || !b.m_settings.detectCollisions;
    for (Collider* t : bs.triggers) {
        PhysObject& own = t->m_state->own;
        // The body's triggers follow detectCollisions as well, but are re-entered only when the
        // answer changed, since that restarts their overlaps.
        if (own.noContacts != !b.m_settings.detectCollisions) {
            own.noContacts = !b.m_settings.detectCollisions;
            Repair(own);
        }
    }
    RefreshMasks(o);
    // Before ApplyBodySettings, which takes the inertia from this shape.
    bs.rb->setCollisionShape(shape);
    ApplyBodySettings(b);
    if (!o.children.empty()) {
        // Fast small bodies (grenades, shells) sweep instead of passing through thin walls.
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = (mx - mn) * 0.5f;
        // The sweep starts when a body moves further in one step than its smallest half extent. A
        // box of 0.2 x 0.4 x 1.0 has half extents 0.1, 0.2 and 0.5, so the threshold is 0.1 and
        // the swept sphere 0.08, margins aside. The floor of 0.005 keeps the threshold above zero,
        // which Bullet takes as no sweeping.
        const float smallest = std::max(0.005f, std::min(half.x(), std::min(half.y(), half.z())));
        bs.rb->setCcdMotionThreshold(smallest);
        bs.rb->setCcdSweptSphereRadius(smallest * 0.8f);
    }
    AddObject(o);
}

// The body's compound for its present colliders: `previous` (its last one) when it holds the
// same shapes in the same order, with the children re-placed where they moved; else a new one.
// A compound re-placed that way is the one a fresh build gives, except for the child tree of a
// big compound (more than four children), which would not be built the same: that one is used
// again only when nothing moved.
btCompoundShape* PhysicsImpl::CompoundFor(RigidBody& b, btCompoundShape* previous) {
    BodyState& bs = *b.m_state;
    PhysObject& o = bs.object;
    const size_t n = o.children.size();
    // The local poses are refreshed first, as both the comparison and a new build read them.
    for (Collider* c : o.children) c->m_state->childLocal = ChildLocal(*c, b);
    bool same = previous && static_cast<size_t>(previous->getNumChildShapes()) == n && bs.compoundStamps.size() == n;
    for (size_t i = 0; same && i < n; ++i) {
        const ColliderState& st = *o.children[i]->m_state;
        // Both tests count: the stamp catches a sphere resized in place, whose pointer did not
        // change, and the pointer makes sure that the compound really holds this very shape.
        same = bs.compoundStamps[i] == st.shapeStamp && previous->getChildShape(static_cast<int>(i)) == st.shape;
    }
    // With a child tree, a single moved child is enough to refuse reuse.
    if (same && previous->getDynamicAabbTree())
        for (size_t i = 0; same && i < n; ++i)
            same = previous->getChildTransform(static_cast<int>(i)) == o.children[i]->m_state->childLocal;
    if (same) {
        bool moved = false;
        for (size_t i = 0; i < n; ++i) {
            const btTransform& local = o.children[i]->m_state->childLocal;
            if (previous->getChildTransform(static_cast<int>(i)) == local) continue;
            // The false puts off the compound's own box, which is then worked out once after the
            // loop and not once per child.
            previous->updateChildTransform(static_cast<int>(i), local, false);
            moved = true;
        }
        if (moved) previous->recalculateLocalAabb();
        return previous;
    }
    if (previous) deadShapes.push_back(previous);
    // Five children get a tree, four do not. The stamps are stored in the order the children are
    // added, so the two lists can be compared by index next time.
    btCompoundShape* compound = new btCompoundShape(n > 4, static_cast<int>(n));
    ++shapeBuilds;
    bs.compoundStamps.clear();
    for (Collider* c : o.children) {
        compound->addChildShape(c->m_state->childLocal, c->m_state->shape);
        bs.compoundStamps.push_back(c->m_state->shapeStamp);
    }
    return compound;
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet in line

void PhysicsImpl::SyncIfNeeded() {
    // For callers between steps: costs a comparison when nothing changed. The syncing test stops a
    // hook that runs inside a Sync from starting another.
    if (!syncing && (dirty || Transform::ChangeCount() != syncedChanges)) Sync(false);
}

// Works in a fixed order: filter repairs, collider shapes, bodies, joints, then poses, and
// deletions at the very end. Shapes go before bodies because a new shape marks its body, and
// joints come after the bodies they link are rebuilt. `full` is set for the step and adds the
// layer check and waiting MovePosition requests even when no Transform changed.
void PhysicsImpl::Sync(bool full) {
    if (syncing) return;
    syncing = true;
    if (repairAll) {
        repairAll = false;
        // The loops below cover these objects too, so repairing them singly would be double work.
        repairs.clear();
        for (Collider* c : colliders)
            if (c->m_state->object == &c->m_state->own) {
                RefreshMasks(c->m_state->own);
                Repair(c->m_state->own);
            }
        for (RigidBody* b : bodies) {
            RefreshMasks(b->m_state->object);
            Repair(b->m_state->object);
        }
    }
    for (size_t i = 0; i < repairs.size(); ++i) {
        RefreshMasks(*repairs[i]);
        Repair(*repairs[i]);
    }
    repairs.clear();
    // Rebuilding may mark more (a collider's shape dirties its body): walk by index.
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider* c = dirtyColliders[i];
        // An entry may have been dealt with or unregistered since it was listed; the flag tells.
        if (c->m_state && c->m_state->shapeDirty) RebuildColliderShape(*c);
    }
    dirtyColliders.clear();
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        RigidBody* b = dirtyBodies[i];
        if (b->m_state && b->m_state->shapeDirty) RebuildBody(*b);
    }
    dirtyBodies.clear();
    if (jointsDirty) {
        jointsDirty = false;
        for (size_t i = 0; i < joints.size(); ++i)
            if (joints[i]->m_state && !joints[i]->m_state->constraint) FormJoint(*joints[i]);
    }

    if (full || Transform::ChangeCount() != syncedChanges) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            RigidBody& b = *bodies[i];
            BodyState& bs = *b.m_state;
            btRigidBody* rb = bs.rb;
            Transform& t = b.GetTransform();
            if (bs.hasMovePosition || bs.hasMoveRotation) {
                // Starts from the body's present pose, so a request for just the position keeps
                // the rotation, and the other way round.
                btTransform tr = rb->getWorldTransform();
                if (bs.hasMovePosition) tr.setOrigin(ToBt(bs.movePosition));
                if (bs.hasMoveRotation) tr.setRotation(ToBt(glm::normalize(bs.moveRotation)));
                bs.hasMovePosition = bs.hasMoveRotation = false;
                rb->setWorldTransform(tr);
                if (b.m_settings.isKinematic) {
                    // The interpolation pose is left where it was, so Bullet sees the move as
                    // velocity and pushes what stands in the way.
                    bs.writeAfterStep = true;  // the Transform follows once the step made the move
                } else {
                    rb->setInterpolationWorldTransform(tr);
                    rb->activate(true);
                    t.SetPositionAndRotation(ToGlm(tr.getOrigin()), ToGlm(tr.getRotation()));
                    // Recorded so that this write is not read back as a move from outside.
                    bs.lastMatrix = t.LocalToWorld();
                }
                if (bs.object.inWorld) dynamics.updateSingleAabb(rb);
                // A move request wins over a Transform change made in the same interval.
                continue;
            }
            const glm::mat4& m = t.LocalToWorld();
            // A comparison of the bits, so any change counts, however small. lastMatrix must
            // therefore be copied from the Transform and not worked out from the Bullet pose.
            if (std::memcmp(&m, &bs.lastMatrix, sizeof(glm::mat4)) == 0) continue;
            bs.lastMatrix = m;
            const btTransform pose = EntityPose(b.GetEntity());
            rb->setWorldTransform(pose);
            if (!b.m_settings.isKinematic) {
                // Set from outside: a teleport that keeps the velocity.
                rb->setInterpolationWorldTransform(pose);
                rb->activate(true);
            }
            if (bs.object.inWorld) dynamics.updateSingleAabb(rb);
        }
        // After the bodies, because a move request above may have written a Transform and so moved
        // the colliders below it.
        for (size_t i = 0; i < colliders.size(); ++i) {
            Collider& c = *colliders[i];
            ColliderState& st = *c.m_state;
            Entity& e = c.GetEntity();
            if (full && e.Layer() != st.layer) {
                st.layer = e.Layer();
                if (st.object) {
                    RefreshMasks(*st.object);
                    Repair(*st.object);
                }
            }
            if (!st.object) continue;
            const Transform& t = e.GetTransform();
            const glm::mat4& m = t.LocalToWorld();
            if (std::memcmp(&m, &st.lastMatrix, sizeof(glm::mat4)) == 0) continue;
            st.lastMatrix = m;
            if (t.WorldScale() != st.builtScale) {
                RebuildColliderShape(c);
                // The list of dirty bodies was already walked, so the body is rebuilt here;
                // otherwise this step would run with the old shape.
                if (st.body && st.body->m_state->shapeDirty) RebuildBody(*st.body);
                // The rebuild may have registered the collider afresh or left it without a shape.
                if (!st.registered || !st.object) continue;
            }
            if (st.object == &st.own) {
                PlaceOwnObject(c);
            } else if (st.body && st.object->compound && &e != &st.body->GetEntity()) {
                // A collider on a child entity of its body moved relative to the body. One on
                // the body's own entity moves with it (its offset changes only with the scale,
                // which rebuilt the body above).
                const btTransform local = ChildLocal(c, *st.body);
                if (!SameTransform(local, st.childLocal)) {
                    st.childLocal = local;
                    // childIndex is valid here because RebuildBody set it in the compound's order.
                    // The true has the compound's box worked out again at once, which
                    // updateSingleAabb then needs.
                    st.object->compound->updateChildTransform(st.childIndex, local, true);
                    if (st.object->inWorld) dynamics.updateSingleAabb(st.object->co);
                }
            }
        }
    }
    // Read at the end, since this Sync writes Transforms itself and should not be set off by its
    // own changes.
    syncedChanges = Transform::ChangeCount();
    // After the rebuilds, when the new compounds no longer point at these. Shapes go before the
    // mesh arrays they refer to.
    for (btCollisionShape* s : deadShapes) delete s;
    deadShapes.clear();
    for (btTriangleIndexVertexArray* m : deadMeshes) delete m;
    deadMeshes.clear();
    dirty = false;
    syncing = false;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsImpl::Step() {
    Sync(true);
    // Stored before the solver changes it, so the speed a body had going into a contact is still
    // known after the step.
    for (RigidBody* b : bodies)
        if (!b->m_settings.isKinematic) b->m_state->preVelocity = ToGlm(b->m_state->rb->getLinearVelocity());
    // With zero substeps Bullet advances once by exactly this dt and keeps no remainder, so one
    // call is one fixed step.
    dynamics.stepSimulation(Time::kFixedStep, 0);
    // Before the pairs are collected and the hooks run, so that hooks read the Transforms as they
    // are after this step.
    WriteBack();
    CollectPairs();
    Deliver();
}

void PhysicsImpl::WriteBack() {
    // Parents come first in this list. Writing a parent drags its child entities along, and a
    // child body written after it is put back to its own simulated pose.
    for (size_t i = 0; i < bodies.size(); ++i) {
        RigidBody& b = *bodies[i];
        BodyState& bs = *b.m_state;
        btRigidBody* rb = bs.rb;
        if (b.m_settings.isKinematic) {
            // A kinematic body follows its Transform, so it is written only when a MovePosition or
            // MoveRotation request led the way.
            if (!bs.writeAfterStep) continue;
            bs.writeAfterStep = false;
        } else {
            // A body that fell asleep in this step still moved in it.
            const bool active = rb->isActive();
            // awake holds the state after the previous step. A body that falls asleep in step 11
            // is still written then, and from step 12 on it is skipped.
            if (!active && !bs.awake) continue;
            bs.awake = active;
        }
        const btTransform& tr = rb->getWorldTransform();
        Transform& t = b.GetTransform();
        t.SetPositionAndRotation(ToGlm(tr.getOrigin()), ToGlm(tr.getRotation()));
        // Without this the next Sync would take the result for a move from outside, and would
        // teleport and wake the body each step.
        bs.lastMatrix = t.LocalToWorld();
    }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The module's public face

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m_impl(std::make_unique<detail::PhysicsImpl>(*this)) {
    m_systemId = world.AddSystem(SystemPhase::FixedStep, [this](World&) { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    // The system's callback holds `this` and uses m_impl, so it must go before m_impl does.
    m_world.RemoveSystem(m_systemId);
    m_impl.reset();
}

void PhysicsWorld::Step() { m_impl->Step(); }

glm::vec3 PhysicsWorld::Gravity() const { return m_impl->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    detail::PhysicsImpl& p = *m_impl;
    p.gravity = g;
    p.dynamics.setGravity(detail::ToBt(g));
    // Bullet passes a new world gravity on to active bodies only. The loop reaches the sleeping
    // ones as well, and wakes them so they start to fall the new way.
    for (RigidBody* b : p.bodies)
        if (b->m_settings.useGravity && !b->m_settings.isKinematic) {
            b->m_state->rb->setGravity(detail::ToBt(g));
            b->m_state->rb->activate(true);
        }
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Warn("SetLayerName: layer {} is outside 0..31", layer);
        return;
    }
    m_impl->layerNames[layer] = std::move(name);
}

const std::string& PhysicsWorld::LayerName(int layer) const {
    // Returned by reference, so it must outlive the call; hence static.
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return m_impl->layerNames[layer];
}

int PhysicsWorld::LayerFromName(std::string_view name) const {
    // Unnamed layers have empty names, so an empty query would otherwise match the first of them.
    // When two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (m_impl->layerNames[i] == name) return i;
    return -1;
}

// Names on layers 0 and 3 give 1 + 8 = 9. An unknown name is logged and adds nothing, and an empty
// list gives 0, which matches no layer.
uint32_t PhysicsWorld::LayerBits(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int l = LayerFromName(n);
        if (l < 0)
            Log::Warn("LayerBits: no layer is named '{}'", n);
        else
            mask |= LayerBit(l);
    }
    return mask;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Warn("SetLayerCollision: layers {} and {} must be within 0..31", a, b);
        return;
    }
    detail::PhysicsImpl& p = *m_impl;
    // Both rows are written so that the matrix stays symmetric; the filters test one direction and
    // rely on it.
    if (collide) {
        p.matrix[a] |= LayerBit(b);
        p.matrix[b] |= LayerBit(a);
    } else {
        p.matrix[a] &= ~LayerBit(b);
        p.matrix[b] &= ~LayerBit(a);
    }
    // Every object's collideMask is out of date now. The work waits for the next Sync, so changing
    // many layer pairs in a row costs one pass.
    p.repairAll = true;
    p.dirty = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (m_impl->matrix[a] & LayerBit(b)) != 0;
}

void PhysicsWorld::IgnorePair(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (&a.GetWorld() != &m_world || &b.GetWorld() != &m_world) {
        Log::Error("IgnorePair: '{}' and '{}' must both belong to this world", a.Name(), b.Name());
        return;
    }
    detail::PhysicsImpl& p = *m_impl;
    // The count needs a place even when the collider has not been registered yet; RegisterCollider
    // uses the same state later.
    if (!a.m_state) a.m_state = new detail::ColliderState();
    if (!b.m_state) b.m_state = new detail::ColliderState();
    ObjectId ia = a.Id(), ib = b.Id();
    if (ib.index < ia.index || (ib.index == ia.index && ib.generation < ia.generation)) std::swap(ia, ib);
    const detail::IgnoreKey key{ia, ib};
    if (ignore) {
        // Already ignored: returning here keeps the counts equal to the number of entries in the
        // set.
        if (!p.ignores.insert(key).second) return;
        ++a.m_state->ignoreCount;
        ++b.m_state->ignoreCount;
        // Drop a contact they are in now; a trigger overlap ends at the next step.
        detail::PhysObject* oa = a.m_state->registered ? a.m_state->object : nullptr;
        detail::PhysObject* ob = b.m_state->registered ? b.m_state->object : nullptr;
        // The whole pair can be dropped only when each object stands for that one collider. Inside
        // a compound other children may be touching, and the child hook refuses just this pair.
        if (oa && ob && oa != ob && oa->inWorld && ob->inWorld && oa->Sole() == &a && ob->Sole() == &b)
            p.broadphase.getOverlappingPairCache()->removeOverlappingPair(oa->co->getBroadphaseHandle(),
                                                                           ob->co->getBroadphaseHandle(), &p.dispatcher);
    } else {
        if (p.ignores.erase(key) == 0) return;
        --a.m_state->ignoreCount;
        --b.m_state->ignoreCount;
        // Re-entering one of the two is enough, because the filter is asked again about it and its
        // neighbours, the other collider among them.
        if (a.m_state->registered && a.m_state->object) p.repairs.push_back(a.m_state->object);
        p.dirty = true;
    }
}

bool PhysicsWorld::IsPairIgnored(const Collider& a, const Collider& b) const { return m_impl->Ignored(a, b); }

int PhysicsWorld::BodyCount() const { return static_cast<int>(m_impl->bodies.size()); }
int PhysicsWorld::ColliderCount() const { return static_cast<int>(m_impl->colliders.size()); }
int PhysicsWorld::JointCount() const { return m_impl->formedJoints; }
// Counts shapes and compounds actually built. Reused ones and spheres resized in place do not add
// to it, so it shows whether reuse works.
uint64_t PhysicsWorld::ShapeBuilds() const { return m_impl->shapeBuilds; }

}  // namespace engine

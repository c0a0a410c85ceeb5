// Private to engine/physics: the Bullet objects behind colliders, bodies and joints, and the
// module's state. Only engine/physics/*.cpp include this (it pulls in Bullet).
#pragma once

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {
class Component;
}

namespace engine::detail {

struct PhysicsImpl;

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// One Bullet collision object: a body (its colliders as a compound or one direct shape), or a
// collider of its own (static colliders and every trigger). The collision object's user
// pointer points here.
struct PhysObject {
    btCollisionObject* co = nullptr;  // a btRigidBody for body objects
    RigidBody* body = nullptr;        // body objects: the component
    RigidBody* attached = nullptr;    // body objects: the body; triggers: their carrier; statics: null
    Collider* single = nullptr;       // collider objects: the collider
    btCompoundShape* compound = nullptr;
    std::vector<Collider*> children;  // body objects, in compound order; null where one left
    uint32_t layerBits = 0;           // layers of its colliders
    uint32_t collideMask = 0;         // layers those collide with
    bool isTrigger = false;
    bool noContacts = false;  // a body without solid colliders, or with collision detection off
    bool inWorld = false;

    bool IsStatic() const { return attached == nullptr; }
    // The collider a Bullet child/part index stands for (-1 or any index for one-collider
    // objects); null when that collider has left.
    Collider* ColliderAt(int index) const {
        if (single) return single;
        if (!compound) return children.empty() ? nullptr : children[0];
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<size_t>(index)] : nullptr;
    }
    // The only collider, when the object stands for exactly one.
    Collider* Sole() const {
        if (single) return single;
        return children.size() == 1 ? children[0] : nullptr;
    }
};

struct ColliderState {
    ColliderState() = default;
    ColliderState(const ColliderState&) = delete;
    ColliderState& operator=(const ColliderState&) = delete;
    ~ColliderState();

    PhysicsImpl* impl = nullptr;  // while registered
    PhysObject own;               // used by static colliders and triggers
    void* spareCo = nullptr;      // the last own object's storage, kept for the next one
    btCollisionShape* shape = nullptr;
    btTriangleIndexVertexArray* meshArray = nullptr;
    uint32_t shapeStamp = 0;  // which build `shape` is (unique in the module); 0: none
    // The shape of the last registration, kept while out of the simulation (a pooled object
    // deactivated) so coming back builds nothing; dropped when a shape setting changes, and
    // only taken again at the scale it was built for.
    btCollisionShape* keptShape = nullptr;
    btTriangleIndexVertexArray* keptMesh = nullptr;
    uint32_t keptStamp = 0;
    glm::vec3 keptScale{1.0f};
    std::vector<glm::vec3> meshVertices;  // Bullet's copy, so SetMesh cannot pull it away
    std::vector<int> meshIndices;
    PhysObject* object = nullptr;  // &own, or the body's object
    RigidBody* body = nullptr;     // owner (solid) or carrier (trigger)
    int childIndex = -1;
    uint32_t serial = 0;  // 0 while not registered; never reused
    int listIndex = -1;
    bool registered = false;
    bool shapeDirty = false;
    bool builtAsHull = false;  // a concave mesh built as its hull (under a dynamic body)
    bool discardOnLeave = false;  // leaving to be built again: do not keep the shape
    int layer = 0;
    glm::mat4 lastMatrix{0.0f};
    glm::vec3 builtScale{1.0f};
    btTransform childLocal = btTransform::getIdentity();  // pose in the body's frame
    int ignoreCount = 0;
    uint32_t queryStamp = 0;
};

struct BodyState {
    BodyState() = default;
    BodyState(const BodyState&) = delete;
    BodyState& operator=(const BodyState&) = delete;
    ~BodyState();

    PhysicsImpl* impl = nullptr;
    PhysObject object;
    btRigidBody* rb = nullptr;
    // The storage of the last btRigidBody, destroyed but kept, so a body taken out and put back
    // (a pooled zombie) builds a fresh one in place instead of going to the heap.
    void* spareRb = nullptr;
    // The compound of the last life, kept while out of the simulation, and the builds of the
    // child shapes the current (or kept) compound holds, in its order: a compound is used
    // again only for the same shapes.
    btCompoundShape* keptCompound = nullptr;
    std::vector<uint32_t> compoundStamps;
    bool registered = false;
    bool shapeDirty = false;
    bool awake = true;  // was active at the last write-back
    int depth = 0;
    int listIndex = -1;
    glm::mat4 lastMatrix{0.0f};
    glm::vec3 preVelocity{0.0f};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool writeAfterStep = false;  // a kinematic MoveTo / TurnTo to show after the step
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Collider*> triggers;  // triggers this body carries
};

struct JointState {
    JointState() = default;
    JointState(const JointState&) = delete;
    JointState& operator=(const JointState&) = delete;
    ~JointState() { btAlignedFree(spare); }

    PhysicsImpl* impl = nullptr;
    btTypedConstraint* constraint = nullptr;
    // The last constraint's storage, kept once broken so forming it again (a pooled zombie's
    // ragdoll) builds the new one in place; which kind it held.
    void* spare = nullptr;
    bool spareIsHinge = false;
    RigidBody* bodyA = nullptr;
    RigidBody* bodyB = nullptr;  // null: tied to the world
    btTransform restB = btTransform::getIdentity();
    bool registered = false;
};

// Narrow phase filter: layers, ignored pairs, and no work for pairs that cannot report anything.
class PhysDispatcher : public btCollisionDispatcher {
public:
    PhysDispatcher(btCollisionConfiguration* c, PhysicsImpl* impl) : btCollisionDispatcher(c), m_impl(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    PhysicsImpl* m_impl;
};

// Broadphase filter: which pairs are worth keeping at all.
struct PairFilter : public btOverlapFilterCallback {
    PhysicsImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct IgnoreKey {
    ObjectId a, b;
    bool operator==(const IgnoreKey& o) const { return a == o.a && b == o.b; }
};
struct IgnoreKeyHash {
    size_t operator()(const IgnoreKey& k) const noexcept {
        uint64_t h = (uint64_t(k.a.index) << 32) ^ k.a.generation;
        h ^= ((uint64_t(k.b.index) << 32) ^ k.b.generation) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// A touching collider pair of the current step; `a` has the lower serial.
struct PairRecord {
    enum State : uint8_t { Live, Ending, Dead };
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    uint8_t state = Live;
    bool begunA = false;  // side a was told it began (so it is owed an end)
    bool begunB = false;
};

struct PairCandidate {
    uint64_t key;
    Collider* a;
    Collider* b;
    bool trigger;
    const btPersistentManifold* manifold;
};

struct ContactData {
    ContactPoint points[Contact::kMaxPoints];  // as seen by side a
    int count = 0;
    glm::vec3 relativeVelocity{0.0f};  // a minus b
};

struct PairEvent {
    enum Type : uint8_t { Begin, Stay, End, ContactBegin };
    Type type;
    uint32_t pair;
    int contact;  // ContactData index, or -1
};

struct PhysicsImpl {
    explicit PhysicsImpl(PhysicsWorld& owner);
    ~PhysicsImpl();

    PhysicsWorld& owner;
    World& world;

    btDefaultCollisionConfiguration config;
    PhysDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    PairFilter filter;
    btEmptyShape emptyShape;
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::string layerNames[PhysicsWorld::kLayerCount];
    uint32_t matrix[PhysicsWorld::kLayerCount];  // bit j of row i: layers i and j collide
    std::unordered_set<IgnoreKey, IgnoreKeyHash> ignores;

    std::vector<Collider*> colliders;  // registered
    std::vector<RigidBody*> bodies;    // registered, parents before children
    std::vector<Joint*> joints;        // registered (formed or waiting)
    std::vector<Collider*> dirtyColliders;
    std::vector<RigidBody*> dirtyBodies;
    std::vector<PhysObject*> repairs;  // objects to take out of the broadphase and put back
    std::vector<btCollisionShape*> deadShapes;
    std::vector<btTriangleIndexVertexArray*> deadMeshes;
    bool repairAll = false;
    bool jointsDirty = false;
    bool dirty = true;
    bool syncing = false;  // hooks raised while syncing must not sync again
    uint64_t syncedChanges = ~uint64_t(0);
    uint32_t nextSerial = 1;
    uint32_t nextShapeStamp = 1;
    uint64_t shapeBuilds = 0;  // shapes and compounds built (diagnostics)
    uint32_t queryStamp = 0;
    int formedJoints = 0;

    std::vector<PairCandidate> candidates;
    std::vector<PairRecord> pairs;
    std::vector<PairRecord> nextPairs;
    std::vector<PairEvent> events;
    std::vector<ContactData> contacts;
    std::vector<std::unique_ptr<std::vector<Component*>>> receiverPool;
    std::vector<std::unique_ptr<std::vector<uint32_t>>> indexPool;
    std::vector<std::unique_ptr<std::vector<Collider*>>> colliderPool;
    size_t colliderDepth = 0;
    size_t receiverDepth = 0;
    size_t indexDepth = 0;

    // Registration (from the components' OnEnabled / OnDisabled).
    void RegisterCollider(Collider& c);
    void UnregisterCollider(Collider& c);
    void ReregisterCollider(Collider& c);
    void RegisterBody(RigidBody& b);
    void UnregisterBody(RigidBody& b);
    void RegisterJoint(Joint& j);
    void UnregisterJoint(Joint& j);
    void BreakJoint(Joint& j);
    void FormJoint(Joint& j);

    // Bringing Bullet in line with the components and Transforms.
    void SyncIfNeeded();
    void Sync(bool full);
    void RebuildColliderShape(Collider& c);
    // A new shape for the collider from its settings, or its kept one when still good.
    btCollisionShape* ShapeFor(Collider& c, bool hullOnly);
    void KeepShape(Collider& c);
    void DropKeptShape(ColliderState& st);
    btCompoundShape* CompoundFor(RigidBody& b, btCompoundShape* previous);
    void PlaceOwnObject(Collider& c);
    void RebuildBody(RigidBody& b);
    void ApplyBodySettings(RigidBody& b);
    void Repair(PhysObject& o);
    void AddObject(PhysObject& o);
    void RemoveObject(PhysObject& o);
    void WakeBodiesIn(const btVector3& min, const btVector3& max);
    void RefreshMasks(PhysObject& o);
    void MarkBodyDirty(RigidBody& b);
    RigidBody* FindBody(const Entity& from) const;

    // Filtering.
    bool ObjectsMayPair(const PhysObject& a, const PhysObject& b, bool checkIgnores = true) const;
    bool CollidersInteract(const Collider& a, const Collider& b) const;
    bool Ignored(const Collider& a, const Collider& b) const;

    // The step.
    void Step();
    void WriteBack();
    void CollectPairs();
    void Deliver();
    void FillContact(const PairCandidate& c, ContactData& out) const;
    void EndPairsOf(Collider& c);
    // Calls `hook` on the live components of self's entity and of its body's entity (given, or
    // taken from self's state when null). With pairIndex >= 0 it stops once that pair is no
    // longer live.
    void DeliverSide(Hook hook, Collider& self, Entity* selfBodyEntity, Collider& other, int pairIndex,
                     const Contact* contact);

    static bool ChildShapePairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);
    static glm::vec3 BodyVelocity(const Collider& c);
    // True the first time a collider is seen by the query with this stamp.
    static bool FirstInQuery(Collider& c, uint32_t stamp) {
        if (c.m_state->queryStamp == stamp) return false;
        c.m_state->queryStamp = stamp;
        return true;
    }

    std::vector<Component*>& AcquireReceivers();
    void ReleaseReceivers() { --receiverDepth; }
    std::vector<uint32_t>& AcquireIndices();
    void ReleaseIndices() { --indexDepth; }
    // Collider lists for (re-entrant) body registration, kept so a pooled zombie's bodies
    // coming and going do not allocate them each time.
    std::vector<Collider*>& AcquireColliders();
    void ReleaseColliders() { --colliderDepth; }
};

// Shapes (Collider.cpp).
btCollisionShape* BuildColliderShape(const Collider& c, ColliderState& st, const glm::vec3& scale, bool hullOnly);
// Where a collider's shape sits in the world (its entity's pose, offset by its centre).
btTransform ColliderWorldPose(const Collider& c);
btTransform EntityPose(const Entity& e);

}  // namespace engine::detail
